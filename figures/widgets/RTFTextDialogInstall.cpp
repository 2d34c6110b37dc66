/*
 * Runs the two rich-text dialogs behind plain functions: each fills a dialog from the caller's
 * struct, runs it modally and writes the struct back only after acceptance, while
 * InstallRTFTextDialogs registers both functions for code that knows no widgets.
 */
#include "figures/widgets/RTFTextDialogInstall.h"

#include "figures/RTFTextDialogs.h"
#include "figures/widgets/DlgRTFRotText.h"
#include "figures/widgets/DlgRTFText.h"

#include <QtWidgets/QApplication>

namespace {

bool RunDlgRTFText(TRTFTextDlgProperties& values) {
    TDlgRTFText dialog(QApplication::activeWindow());
    dialog.SetProperties(values);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.GetProperties(values);
    return true;
}

bool RunDlgRTFRotText(TRTFRotTextValues& values) {
    TDlgRTFRotText dialog(QApplication::activeWindow());
    dialog.SetKerning(values.Kerning);
    dialog.Properties = values.Properties;
    dialog.SetRTF(values.RTF);
    dialog.SetPlacement(values.Placement);
    dialog.SetAlignment(values.Alignment);
    if (dialog.exec() != QDialog::Accepted) return false;
    values.Kerning = dialog.Kerning;
    values.RTF = dialog.TakeRTF();
    values.Properties = dialog.Properties;
    // The placement comes back as one of two numbers: 1 for the bottom, 0 for anything else.
    values.Placement = dialog.IsBottomPlacement() ? 1 : 0;
    values.Alignment = dialog.GetAlignment();
    return true;
}

}  // namespace

void InstallRTFTextDialogs() {
    SetRTFTextDialog(RunDlgRTFText);
    SetRTFRotTextDialog(RunDlgRTFRotText);
}
