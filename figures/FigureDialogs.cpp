/*
 * Holds one replaceable function for each dialog a figure can ask for, plus one for warnings, and
 * forwards requests to them. The accessors in the unnamed namespace each own one slot; a Set
 * function moves a callable into its slot, and the matching Run function calls whatever lies there
 * at that moment. An empty slot answers false, just as a declined dialog does, so callers need a
 * single test. The slots are shared by the whole program and carry no lock.
 */
#include "figures/FigureDialogs.h"

#include "foundation/Debug.h"

#include <utility>

namespace {
// The slot is a local static, built on the first call, so a dialog can be installed even while
// other globals are still being initialised.
TPositionDialogFunc& PositionDialog() {
    static TPositionDialogFunc dialog;
    return dialog;
}

TBarcodeDialogFunc& BarcodeDialog() {
    static TBarcodeDialogFunc dialog;
    return dialog;
}

TRTFTableDialogFunc& RTFTableDialog() {
    static TRTFTableDialogFunc dialog;
    return dialog;
}

TTrackTableDialogFunc& TrackTableDialog() {
    static TTrackTableDialogFunc dialog;
    return dialog;
}

TWordartDialogFunc& WordartDialog() {
    static TWordartDialogFunc dialog;
    return dialog;
}

TCharSymbolDialogFunc& CharSymbolDialog() {
    static TCharSymbolDialogFunc dialog;
    return dialog;
}

TDirTreeDialogFunc& DirTreeDialog() {
    static TDirTreeDialogFunc dialog;
    return dialog;
}

TOutlineDialogFunc& OutlineDialog() {
    static TOutlineDialogFunc dialog;
    return dialog;
}

TFigureWarningFunc& FigureWarning() {
    static TFigureWarningFunc warning;
    return warning;
}
}  // namespace

// Replaces the earlier function; passing an empty one uninstalls the dialog.
void SetPositionDialog(TPositionDialogFunc dialog) {
    PositionDialog() = std::move(dialog);
}

bool RunPositionDialog(TPositionValues& values) {
    const TPositionDialogFunc& dialog = PositionDialog();
    // The test must come first: calling an empty std::function throws std::bad_function_call.
    return dialog && dialog(values);
}

void SetBarcodeDialog(TBarcodeDialogFunc dialog) {
    BarcodeDialog() = std::move(dialog);
}

bool RunBarcodeDialog(TZRBarcode& barcode, TDataSet* dataSet, const TBarcodeLabel& label) {
    const TBarcodeDialogFunc& dialog = BarcodeDialog();
    return dialog && dialog(barcode, dataSet, label);
}

void SetTrackTableDialog(TTrackTableDialogFunc dialog) {
    TrackTableDialog() = std::move(dialog);
}

bool RunTrackTableDialog(TZRTrackTabelleData& tracks) {
    const TTrackTableDialogFunc& dialog = TrackTableDialog();
    return dialog && dialog(tracks);
}

void SetRTFTableDialog(TRTFTableDialogFunc dialog) { RTFTableDialog() = std::move(dialog); }

bool RunRTFTableDialog(TRTFTabelleData& table) {
    const TRTFTableDialogFunc& dialog = RTFTableDialog();
    return dialog && dialog(table);
}

// Lets a caller tell a missing dialog from a cancelled one, since RunRTFTableDialog answers false
// for both.
bool RTFTableDialogInstalled() { return static_cast<bool>(RTFTableDialog()); }

void SetDirTreeDialog(TDirTreeDialogFunc dialog) {
    DirTreeDialog() = std::move(dialog);
}

bool RunDirTreeDialog(TZRTreeData& listing, const TListingPlace& place) {
    const TDirTreeDialogFunc& dialog = DirTreeDialog();
    return dialog && dialog(listing, place);
}

void SetOutlineDialog(TOutlineDialogFunc dialog) {
    OutlineDialog() = std::move(dialog);
}

bool RunOutlineDialog(TOutlineValues& values) {
    const TOutlineDialogFunc& dialog = OutlineDialog();
    return dialog && dialog(values);
}

void SetFigureWarning(TFigureWarningFunc warning) {
    FigureWarning() = std::move(warning);
}

void ShowFigureWarning(const QString& text) {
    // Unlike a dialog request, a warning is not dropped when its slot is empty.
    if (const TFigureWarningFunc& warning = FigureWarning())
        warning(text);
    else
        Debug().Log(text);
}

void SetWordartDialog(TWordartDialogFunc dialog) {
    WordartDialog() = std::move(dialog);
}

bool RunWordartDialog(TPixelWordart& wordart, const TWordartLook& look) {
    const TWordartDialogFunc& dialog = WordartDialog();
    return dialog && dialog(wordart, look);
}

void SetCharSymbolDialog(TCharSymbolDialogFunc dialog) {
    CharSymbolDialog() = std::move(dialog);
}

bool PickCharSymbol(TKonturList& outline, float& ratio) {
    const TCharSymbolDialogFunc& dialog = CharSymbolDialog();
    return dialog && dialog(outline, ratio);
}
