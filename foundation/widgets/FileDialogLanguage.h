#pragma once
// The program's own file dialogs (Open, Save As) in the program's language:
// the file list's sizes, types and dates follow the language that the user
// chose, not the system's, and the size, type and date columns are as wide
// as their texts, so that no value is cut.

#include <QtCore/QString>

class QFileDialog;
class QModelIndex;

void ShowFilesInProgramLanguage(QFileDialog& dialog);

// The object name of the cells' delegate of such a dialog.
inline constexpr const char* kFilesInProgramLanguage = "filesInProgramLanguage";

// The text of a cell of the dialog's file list: the size, type and date of a
// file in the program's language, the model's own text in other cells.
QString FileListCellText(const QModelIndex& index);
