/*
 * Draws, edits, restyles and streams a table whose box comes from TRechteck and whose grid and
 * cells live in TableData. Column widths and row heights are kept adding up to Width and Height: a
 * changed box stretches the table, the table dialog resizes the box, and loading stretches only
 * sizes that do not fit. Font changes rewrite the cell texts through a hidden editor and then
 * rebuild the cell drawers, because painting and GetFont work from the drawers and not from the
 * texts.
 */
#include "figures/RTFTabelle.h"

#include "document/EtikettFiler.h"
#include "figures/FigureDialogs.h"
#include "figures/FigureRecords.h"
#include "figures/RTFDrawer.h"
#include "figures/RTFText.h"
#include "figures/RTFTabelleData.h"
#include "foundation/Exceptions.h"
#include "foundation/FillData.h"
#include "foundation/Localizer.h"
#include "foundation/Matrix.h"
#include "foundation/ScaleCanvas.h"
#include "foundation/Stream.h"
#include "richtext/editor/RtEditorCore.h"
#include "richtext/editor/RtSetModeControl.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace {

constexpr gdi::Color kTableScreenGridColor = 0xC0C0C0;

}  // namespace

TRTFTabelle::TRTFTabelle(TChildBase* owner) : TRechteck(owner), TableData(std::make_unique<TRTFTabelleData>()) {
    Kind = TFigureKind::RTFTabelle;
}

TRTFTabelle::~TRTFTabelle() = default;

// ---- geometry

void TRTFTabelle::UpdateTransform() {
    TRechteck::UpdateTransform();
    if (!TableData) return;
    // Three columns of 20 mm in a box now 90 mm wide get the factor 90 / 60 = 1.5 and become 30 mm
    // each.
    TableData->StretchTo(Width, Height);
}

void TRTFTabelle::FitReadTable() {
    // The base version is named on purpose: this class's override would stretch the sizes
    // unconditionally.
    TRechteck::UpdateTransform();
    // Scaled again, sizes that fit already would change their last bits on
    // every load, and a document would not save as it was read.
    TableData->FitReadSizes(Width, Height);
}

bool TRTFTabelle::HitTest(TPoint p) { return HitTestBox(p, true); }

// ---- drawing

void TRTFTabelle::DrawTable(TScaleCanvas& canvas, bool onScreen) {
    ApplyPen(canvas);
    std::array<TPoint, 5> points;
    TRect bounds;
    GetCornerPoints(canvas, points, bounds);
    Fill->FillPolygon(canvas.Canvas(), std::span<const TPoint>(points).first(4));
    // TableData->Draw leaves the rules out under a null pen, so the screen grid needs a visible
    // one. It is set after the fill, which is still painted with the figure's own pen.
    if (onScreen && PenStyle == kPenClear) {
        gdi::Pen& pen = canvas.Pen();
        pen.style = gdi::PenStyle::Dot;
        pen.color = kTableScreenGridColor;
        pen.width = 1;
        canvas.Brush().style = gdi::BrushStyle::Null;
    }
    TableData->Draw(canvas, SingleOf(CenterX), SingleOf(CenterY), SingleOf(Width), SingleOf(Height), SingleOf(Angle));
    // The dotted style set above would otherwise carry over to whatever is drawn next on this
    // canvas.
    canvas.Pen().style = gdi::PenStyle::Solid;
    ResetPenWidth(canvas);
}

void TRTFTabelle::DrawOn(TScaleCanvas& canvas) { DrawTable(canvas, false); }

void TRTFTabelle::Paint() {
    std::array<TPoint, 5> corners;
    if (BeginWindowPaint(corners)) DrawTable(WindowCanvas(), true);
}

void TRTFTabelle::Invalidate() {
    // A pen of 3 pixels gives a margin of 2 * 3 + 2 = 8 on every side. The sum is formed in 64
    // bits and then saturated, so a huge pen width cannot overflow.
    const int32_t pen = gdi::Saturated(2 * int64_t{PenPixels(WindowCanvas())} + 2);
    InvalidateDeviceRect(GetPixelExtent().Inflated(pen, pen));
}

// ---- the table dialog

bool TRTFTabelle::EditTable() {
    // Copied before the dialog runs, because Edit overwrites the table on OK. Comparing the lists
    // also notices added or deleted columns and rows.
    const std::vector<float> widths = TableData->ColWidths;
    const std::vector<float> heights = TableData->RowHeights;
    if (!TableData->Edit()) return false;
    // Columns and rows the dialog left as they were fill the box already.
    if (TableData->ColWidths == widths && TableData->RowHeights == heights) return true;
    const double w = TableData->TotalWidth();
    const double h = TableData->TotalHeight();
    // The new centre lies where the old top-left corner puts it, turned with the figure.
    TMatrix3 turn;
    MatrixIdentity(turn);
    MatrixRotateAbout(turn, SingleOf(Angle), SingleOf(CenterX), SingleOf(CenterY));
    float x = 0, y = 0;
    // A box with its left edge at 10 and a width of 60 has its centre at x = 40. If the table
    // grows to 80, the unturned centre moves to 50; for a figure turned by half a circle it lands
    // at 30 instead. The figure's fields are set only afterwards, since the turn and the corner
    // rest on the old box.
    MatrixTransformPoint(turn, SingleOf(GetLeft() + w / 2), SingleOf(GetTop() + h / 2), x, y);
    CenterX = x;
    CenterY = y;
    Width = w;
    Height = h;
    // The box was just taken from the table's totals, so only its transform is due; stretching
    // again could change the sizes by rounding.
    TRechteck::UpdateTransform();
    return true;
}

// ---- the tool bar's font on every cell

bool TRTFTabelle::RestyleCells(const std::function<void(TRtEditorCore&, TRtSetModeControl&)>& change) {
    TRtEditorCore editor;
    TRtSetModeControl attributes(editor);
    // Every cell is restyled before any takes its new text: a cell the
    // editor cannot read whole would be stored as what it did read.
    std::vector<std::string> restyled;
    restyled.reserve(static_cast<size_t>(TableData->RowCount()) * static_cast<size_t>(TableData->ColCount()));
    for (int32_t row = 0; row < TableData->RowCount(); ++row) {
        for (int32_t col = 0; col < TableData->ColCount(); ++col) {
            editor.Clear();
            if (!LoadRTFIntoEditor(editor, TableData->GetCellText(col, row))) {
                ShowFigureWarning(LocalizedText("IDS_TEXTUNREADABLE"));
                return false;
            }
            // The attribute object reports the look of the cell's first character.
            editor.CancelSelection();
            editor.KeyDown(Qt::Key_Home, Qt::ControlModifier);
            editor.UpdateInsertAttr();
            // Selected only after the attributes were refreshed at the first character, so that
            // the change covers the whole text.
            editor.SelectAll();
            change(editor, attributes);
            restyled.push_back(editor.GetText());
        }
    }
    // Both loops must run row by row: with three columns, the second cell of the second row is
    // entry 1 * 3 + 1 = 4.
    auto next = restyled.begin();
    for (int32_t row = 0; row < TableData->RowCount(); ++row)
        for (int32_t col = 0; col < TableData->ColCount(); ++col) TableData->SetCellText(col, row, std::move(*next++));
    // The drawers hold the parsed form of the old texts; without this the figure would go on
    // painting, and GetFont reporting, the former look.
    TableData->UpdateCellDrawers();
    UpdateTransform();
    Invalidate();
    return true;
}

bool TRTFTabelle::SetFontName(const std::string& name) {
    return RestyleCells([&](TRtEditorCore&, TRtSetModeControl& attributes) { attributes.SetFontName(name); });
}

bool TRTFTabelle::SetFontSize(int32_t points) {
    return RestyleCells([&](TRtEditorCore&, TRtSetModeControl& attributes) { attributes.SetSize(points); });
}

bool TRTFTabelle::SetFontStyle(TFontStyles style, int32_t part) {
    return RestyleCells([&](TRtEditorCore&, TRtSetModeControl& attributes) { ApplyToolbarFontStyle(attributes, style, part); });
}

bool TRTFTabelle::SetFontColor(gdi::Color color) {
    // Turned away before the editor starts, so no cell is rewritten.
    if (color == kNoColorAlt) return false;
    return RestyleCells([&](TRtEditorCore&, TRtSetModeControl& attributes) { ApplyToolbarFontColor(attributes, color); });
}

bool TRTFTabelle::GetFont(TFont& font) const {
    for (int32_t row = 0; row < TableData->RowCount(); ++row) {
        for (int32_t col = 0; col < TableData->ColCount(); ++col) {
            const TRTFTokenList& tokens = TableData->CellDrawer(col, row).Tokens;
            for (const TRTFTokenList::Record& token : tokens.Records()) {
                // Cells without a word token are passed over, and the next one in row order
                // decides. If no cell has one, font is left untouched.
                if (token.Kind != kTokenWord) continue;
                const TRTFSave& look = tokens.Style(token).Font;
                font.SetName(TRTFBasicDrawer::DrawnFaceName(look.FontName));
                font.SetSize(look.FontSize);
                font.SetStyle(look.FontStyle);
                font.SetColor(look.FontColor);
                return true;
            }
        }
    }
    return false;
}

void TRTFTabelle::AddTextLooks(TTextLookSet& looks) const {
    for (int32_t row = 0; row < TableData->RowCount(); ++row)
        for (int32_t col = 0; col < TableData->ColCount(); ++col) TableData->CellDrawer(col, row).AddTextLooks(looks);
}

// ---- records, snapshots, copies

void TRTFTabelle::WriteData(TEtikettFiler& filer) {
    TRechteck::WriteData(filer);
    TableData->SaveToStream(*filer.Stream);
}

void TRTFTabelle::ReadData(TEtikettFiler& filer) {
    TRechteck::ReadData(filer);
    try {
        TableData->LoadFromStream(*filer.Stream);
    } catch (const EReadError&) {
        // The table reads its stream whole before taking anything over, so a damaged one leaves
        // the former cells and sizes in place, though the box has been read already.
        RaiseRecordError(filer);
    }
    // Needs both parts read: the box from the base record and the sizes from the table.
    FitReadTable();
}

void TRTFTabelle::SaveToStream(TStream& stream) const {
    TRechteck::SaveToStream(stream);
    TableData->SaveToStream(stream);
}

void TRTFTabelle::LoadFromStream(TStream& stream) {
    TRechteck::LoadFromStream(stream);
    // Unlike in ReadData, a read error goes to the caller as it is.
    TableData->LoadFromStream(stream);
    FitReadTable();
}

void TRTFTabelle::Assign(const TFigure& source) {
    const auto* table = dynamic_cast<const TRTFTabelle*>(&source);
    // Raised before anything is copied, so this figure stays unchanged.
    if (!table) throw EInvalidCast("Invalid class typecast");
    TRechteck::Assign(source);
    TableData->Assign(*table->TableData);
    // The copied sizes are not stretched, so the copy keeps them bit for bit.
    TRechteck::UpdateTransform();
}

std::unique_ptr<TFigure> TRTFTabelle::Clone() const {
    // The constructor's three by three table is only a start; Assign replaces it with the
    // source's.
    auto copy = std::make_unique<TRTFTabelle>(Owner);
    copy->Assign(*this);
    return copy;
}
