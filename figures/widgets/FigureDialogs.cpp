/*
 * Connects the figure code to the real dialogs: each adapter here has the signature that a
 * figure's request expects and is registered as its handler. The adapters use the window active at
 * the time of the request as parent and return true when the user accepted. Installing sets the
 * handlers, and removing sets the same hooks to null.
 */
#include "figures/widgets/FigureDialogs.h"

#include "cd/lookup/CDDBConnect.h"
#include "cd/widgets/CddbDialogs.h"
#include "cd/widgets/DlgTrackTabelle.h"
#include "content/widgets/BarcodeDlg.h"
#include "controls/ValidateEdit.h"
#include "figures/FigureDialogs.h"
#include "figures/RTFTextDialogs.h"
#include "figures/TextDialogs.h"
#include "figures/widgets/DlgDirTree.h"
#include "figures/widgets/DlgOutline.h"
#include "figures/widgets/DlgPosition.h"
#include "figures/widgets/RTFTableDlg.h"
#include "figures/widgets/RTFTextDialogInstall.h"
#include "figures/widgets/TextDialogs.h"
#include "foundation/ZROutlData.h"
#include "foundation/GeneralHelpers.h"
#include "shapes/widgets/DlgCharSymbol.h"
#include "shapes/widgets/DlgWordart.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

namespace {

// The record is written only after OK, so a cancelled dialog leaves all five values of the figure
// untouched.
bool RunDlgPosition(TPositionValues& v) {
    TDlgPosition dialog(QApplication::activeWindow());
    dialog.SetFlags(v.Flags);
    dialog.edHori->SetValue(v.CenterX);
    dialog.edVert->SetValue(v.CenterY);
    dialog.edWidth->SetValue(v.Width);
    dialog.edHeight->SetValue(v.Height);
    dialog.edWinkel->SetValue(v.Angle);
    if (dialog.exec() != QDialog::Accepted) return false;
    v.CenterX = dialog.edHori->Value();
    v.CenterY = dialog.edVert->Value();
    v.Width = dialog.edWidth->Value();
    v.Height = dialog.edHeight->Value();
    v.Angle = dialog.edWinkel->Value();
    return true;
}

bool RunBarcodeDlg(TZRBarcode& barcode, TDataSet* dataSet, const TBarcodeLabel& label) {
    return EditBarcodeDialog(barcode, dataSet, label, QApplication::activeWindow());
}

bool RunTrackTableDlg(TZRTrackTabelleData& tracks) {
    return EditTrackTable(tracks, QApplication::activeWindow());
}

bool RunRTFTableDlg(TRTFTabelleData& table) {
    return EditRTFTableDialog(table, QApplication::activeWindow());
}

// Splits the look into fill and pen, which the dialog function takes separately.
bool RunWordartDlg(TPixelWordart& wordart, const TWordartLook& look) {
    return EditWordartDialog(wordart, look.Fill, look.Pen, QApplication::activeWindow());
}

bool RunCharSymbolDlg(TKonturList& outline, float& ratio) {
    return RunCharSymbolDialog(outline, ratio, QApplication::activeWindow());
}

bool RunDirTreeDlg(TZRTreeData& listing, const TListingPlace& place) {
    return EditDirectoryTree(listing, place, QApplication::activeWindow());
}

// The entry list must exist, as it is dereferenced without a check. The options and the column are
// written back only on acceptance, together with the entries.
bool RunDlgOutline(TOutlineValues& v) {
    TDlgOutline dialog(QApplication::activeWindow());
    dialog.cbPlusMinus->setChecked(v.PrintPlusSigns);
    dialog.cbFolder->setChecked(v.PrintFolderSymbols);
    dialog.cbLines->setChecked(v.PrintLines);
    dialog.SetColumnIndex(v.ColumnIndex);
    // With an empty list the dialog is left with the data it starts with.
    if (v.Entries->Count() > 0) dialog.SetData(*v.Entries);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The entries are assigned into the caller's list rather than pointed to, because the dialog
    // and its data end with this function.
    v.Entries->Assign(dialog.Data());
    v.PrintPlusSigns = dialog.cbPlusMinus->isChecked();
    v.PrintFolderSymbols = dialog.cbFolder->isChecked();
    v.PrintLines = dialog.cbLines->isChecked();
    v.ColumnIndex = dialog.ColumnIndex();
    return true;
}

void ShowWarningBox(const QString& text) {
    QMessageBox::warning(QApplication::activeWindow(), ApplicationTitle(), text, QMessageBox::Ok);
}

}  // namespace

// Some hooks are set directly and others through the three nested installers. A dialog added here
// also needs its line in RemoveFigureDialogs, or its request would still open a window after
// removal.
void InstallFigureDialogs() {
    SetPositionDialog(RunDlgPosition);
    SetDirTreeDialog(RunDirTreeDlg);
    SetOutlineDialog(RunDlgOutline);
    SetBarcodeDialog(RunBarcodeDlg);
    SetTrackTableDialog(RunTrackTableDlg);
    SetRTFTableDialog(RunRTFTableDlg);
    SetWordartDialog(RunWordartDlg);
    SetCharSymbolDialog(RunCharSymbolDlg);
    InstallCddbDialogs();
    SetFigureWarning(ShowWarningBox);
    InstallTextDialogs();
    InstallRTFTextDialogs();
}

// The hooks behind the nested installers are cleared one by one, so a hook added to one of those
// installers needs its own line here.
void RemoveFigureDialogs() {
    SetPositionDialog(nullptr);
    SetDirTreeDialog(nullptr);
    SetOutlineDialog(nullptr);
    SetBarcodeDialog(nullptr);
    SetTrackTableDialog(nullptr);
    SetRTFTableDialog(nullptr);
    SetWordartDialog(nullptr);
    SetCharSymbolDialog(nullptr);
    SetCddbMatchChooser(nullptr);
    SetFigureWarning(nullptr);
    SetCounterDialog(nullptr);
    SetTextEntryDialog(nullptr);
    SetCircleTextDialog(nullptr);
    SetFieldDialog(nullptr);
    SetRTFTextDialog(nullptr);
    SetRTFRotTextDialog(nullptr);
}
