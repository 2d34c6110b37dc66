#pragma once
// The small dialogs that figures open, reached through functions that the
// dialog layer installs at start-up (InstallFigureDialogs in
// figures/widgets/FigureDialogs.h), so that the model stays free of
// widgets. Without an installed dialog the request ends as if cancelled.

#include "content/barcode/BarcodeFrame.h"
#include "foundation/Font.h"
#include "platform/gdi/GdiTypes.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>

class TDataSet;
class TFillData;
class TKonturList;
class TPixelWordart;
class TRTFTabelleData;
class TZRBarcode;
class TZRTrackTabelleData;
class TZRTreeData;
class TZROutlDataList;

// Bits of the position dialog's flags.
inline constexpr uint8_t kPositionEditable = 1;
inline constexpr uint8_t kSizeEditable = 2;
inline constexpr uint8_t kSizeProportional = 4;
inline constexpr uint8_t kAngleEditable = 8;

struct TPositionValues {
    uint8_t Flags = 0;
    double CenterX = 0, CenterY = 0;
    double Width = 0, Height = 0;
    double Angle = 0;
};

// Shows the values (each rounded to 1 decimal) and, on OK, hands back what
// was entered; true on OK.
using TPositionDialogFunc = std::function<bool(TPositionValues& values)>;
void SetPositionDialog(TPositionDialogFunc dialog);
bool RunPositionDialog(TPositionValues& values);

// Edits the barcode's settings (symbology, text, add-on, options, data
// field) with the fields of the data set to choose from (none: no field
// row); on OK the settings are taken over and the answer is true. The
// barcode's position box is its frame on the label, which the dialog may
// tell the symbol reaches past.
using TBarcodeDialogFunc = std::function<bool(TZRBarcode& barcode, TDataSet* dataSet, const TBarcodeLabel& label)>;
void SetBarcodeDialog(TBarcodeDialogFunc dialog);
bool RunBarcodeDialog(TZRBarcode& barcode, TDataSet* dataSet, const TBarcodeLabel& label = {});
// Edits the track table's tracks and columns; on OK the table takes the
// dialog's content and the answer is true.
using TTrackTableDialogFunc = std::function<bool(TZRTrackTabelleData& tracks)>;
void SetTrackTableDialog(TTrackTableDialogFunc dialog);
bool RunTrackTableDialog(TZRTrackTabelleData& tracks);
// Edits a rich-text table (cells, sizes, columns and rows); on OK the
// table holds the result and the answer is true.
using TRTFTableDialogFunc = std::function<bool(TRTFTabelleData& table)>;
void SetRTFTableDialog(TRTFTableDialogFunc dialog);
bool RunRTFTableDialog(TRTFTabelleData& table);
bool RTFTableDialogInstalled();
// Edits the WordArt's text, font, alignment, spacing, layout and effect
// (not its handles), previewed in the figure's fill and pen; on OK the
// values are taken over and the answer is true.
struct TWordartLook {
    const TFillData& Fill;
    gdi::Pen Pen;  // the figure's pen colour and style
};
using TWordartDialogFunc = std::function<bool(TPixelWordart& wordart, const TWordartLook& look)>;
void SetWordartDialog(TWordartDialogFunc dialog);
bool RunWordartDialog(TPixelWordart& wordart, const TWordartLook& look);
// The symbol dialog: on OK the list holds the chosen character's outline in
// the unit square, ratio its width-to-height ratio, and the answer is true.
using TCharSymbolDialogFunc = std::function<bool(TKonturList& outline, float& ratio)>;
void SetCharSymbolDialog(TCharSymbolDialogFunc dialog);
bool PickCharSymbol(TKonturList& outline, float& ratio);
// The directory-listing wizard on a listing; on OK the listing takes the
// wizard's content and the answer is true. The place is where the listing
// prints: its figure's box (mm) and font.
struct TListingPlace {
    float Width = 0, Height = 0;
    TFont Font;
};
using TDirTreeDialogFunc = std::function<bool(TZRTreeData& listing, const TListingPlace& place)>;
void SetDirTreeDialog(TDirTreeDialogFunc dialog);
bool RunDirTreeDialog(TZRTreeData& listing, const TListingPlace& place);
// The older directory-tree wizard: the folders (empty for a new list), the
// three print options and the column choice (0 to 2); on OK they hold what
// was chosen and the answer is true.
struct TOutlineValues {
    TZROutlDataList* Entries = nullptr;
    bool PrintPlusSigns = true, PrintFolderSymbols = true, PrintLines = true;
    int32_t ColumnIndex = 0;
};
using TOutlineDialogFunc = std::function<bool(TOutlineValues& values)>;
void SetOutlineDialog(TOutlineDialogFunc dialog);
bool RunOutlineDialog(TOutlineValues& values);
// A warning with an OK button (a picture that cannot be loaded); without an
// installed one the text goes to the trace output.
using TFigureWarningFunc = std::function<void(const QString& text)>;
void SetFigureWarning(TFigureWarningFunc warning);
void ShowFigureWarning(const QString& text);
