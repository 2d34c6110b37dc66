/*
 * Runs four text dialogs behind plain functions, which InstallTextDialogs registers for code that
 * knows no widgets. Each function fills its dialog, runs it modally and returns false on cancel,
 * before anything is written to the caller's values. Strings are turned from the code page into
 * Unicode on the way in and back again on the way out.
 */
#include "figures/widgets/TextDialogs.h"

#include "document/FeldListe.h"
#include "figures/TextDialogs.h"
#include "figures/widgets/DlgRotText.h"
#include "figures/widgets/DlgTextField.h"
#include "figures/widgets/DlgTextNeu.h"
#include "figures/widgets/ZaehlerfeldDlg.h"
#include "controls/ValidateEdit.h"
#include "foundation/Codepage1252.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>

namespace {

// Texts keep their line breaks as CR LF; the memo shows them as lines.
QString MemoTextOf(const std::string& text) {
    return AnsiToUnicode(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::string TextOfMemo(const QString& memo) {
    QString text = memo;
    // Expects bare line feeds, as toPlainText gives them. A text that already had CR LF would come
    // out with CR CR LF.
    return UnicodeToAnsi(text.replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
}

// The default arrow while the dialog runs, whatever cursor the view shows.
class ArrowCursorScope {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
    // provides it on every way out of the dialog function, and copying is barred because a copy
    // would restore twice.
    ArrowCursorScope() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowCursorScope() { QApplication::restoreOverrideCursor(); }
    ArrowCursorScope(const ArrowCursorScope&) = delete;
    ArrowCursorScope& operator=(const ArrowCursorScope&) = delete;
};

bool RunDlgTextNeu(std::string& text) {
    QWidget* main = QApplication::activeWindow();
    TDlgTextNeu dialog(main, main);
    dialog.Memo1->setPlainText(MemoTextOf(text));
    // Puts the cursor behind the existing text, so typing continues it.
    dialog.Memo1->moveCursor(QTextCursor::End);
    const ArrowCursorScope arrow;
    if (dialog.exec() != QDialog::Accepted) return false;
    text = TextOfMemo(dialog.Memo1->toPlainText());
    return true;
}

bool RunDlgRotText(TCircleTextValues& values) {
    TDlgRotText dialog(QApplication::activeWindow());
    dialog.SetSpacing(values.Spacing);
    dialog.edText->setText(AnsiToUnicode(values.Text));
    dialog.SetStyle(values.Style);
    if (dialog.exec() != QDialog::Accepted) return false;
    values.Spacing = dialog.Spacing;
    values.Text = UnicodeToAnsi(dialog.edText->text());
    values.Style = dialog.Style;
    return true;
}

bool RunDlgTextField(const TFeldListe& fields, TFieldChoice& choice) {
    TDlgTextField dialog(QApplication::activeWindow());
    dialog.SetFieldList(&fields);
    // An index outside the list, such as -1, leaves the row as the dialog set it. The list has to
    // be given first, since the test uses its count.
    if (choice.FieldIndex >= 0 && choice.FieldIndex < dialog.lbFields->count())
        dialog.lbFields->setCurrentRow(choice.FieldIndex);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Called by hand before the text is read, because accepting with Enter does not take the focus
    // out of the edit.
    dialog.edDataExit();
    // The row is -1 when no field is selected, so callers must expect that even after acceptance.
    // Value is only written here; an incoming one is not shown.
    choice.FieldIndex = dialog.lbFields->currentRow();
    choice.Value = UnicodeToAnsi(dialog.edData->text());
    return true;
}

bool RunZaehlerfeldDlg(TCounterValues& values) {
    TZaehlerfeldDlg dialog(QApplication::activeWindow());
    dialog.edPrefix->setText(AnsiToUnicode(values.Prefix));
    dialog.edPostfix->setText(AnsiToUnicode(values.Postfix));
    dialog.edStartwert->SetValue(values.Counter);
    dialog.edInkrement->SetValue(values.Increment);
    dialog.edStellenzahl->SetValue(values.Digits);
    dialog.cbStartwertAktualisieren->setChecked(values.UpdateAfterPrint);
    if (dialog.exec() != QDialog::Accepted) return false;
    values.Prefix = UnicodeToAnsi(dialog.edPrefix->text());
    values.Postfix = UnicodeToAnsi(dialog.edPostfix->text());
    values.Counter = dialog.edStartwert->GetValue();
    values.Increment = dialog.edInkrement->GetValue();
    values.Digits = dialog.edStellenzahl->GetValue();
    values.UpdateAfterPrint = dialog.cbStartwertAktualisieren->isChecked();
    return true;
}

}  // namespace

void InstallTextDialogs() {
    SetCounterDialog(RunZaehlerfeldDlg);
    SetTextEntryDialog(RunDlgTextNeu);
    SetCircleTextDialog(RunDlgRotText);
    SetFieldDialog(RunDlgTextField);
}
