#pragma once
// The OK and "Abbrechen" buttons of the dialogs: OK is the default button and
// accepts the dialog, or calls onOk when one is given; "Abbrechen" rejects it.
// The small dialogs take them as a button box (object names OKBtn and
// CancelBtn); the figure dialogs as a right-aligned row at the end of their
// layout (BtnOK and BtnAbbrechen). The names are the keys of their texts.
//
// A cancel button drops what the dialog's fields hold, so leaving a field for
// it checks nothing: the button closes the dialog at once. Dialogs that make
// their cancel button themselves mark it as such.

#include <functional>

class QAbstractButton;
class QBoxLayout;
class QDialog;
class QDialogButtonBox;
class QPushButton;
class QWidget;

QDialogButtonBox* CreateOkCancelButtons(QDialog* dialog, std::function<void()> onOk = {});
void AddOkCancel(QDialog* dialog, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel);

void MarkAsCancelButton(QAbstractButton* button);
// A button marked as cancel, or one in the reject role of a button box.
bool IsCancelButton(const QWidget* widget);
