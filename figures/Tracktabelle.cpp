/*
 * Adds a track table to the box, font, pen and fill of the base class and leaves drawing the table
 * and storing its records to that object. Window painting runs through DrawOn, which fills the
 * turned box before the table is drawn over it. The dialog and Assign replace the table's contents
 * by copying, so each figure keeps its own table object.
 */
#include "figures/Tracktabelle.h"

#include "cd/lookup/TrackTabelleData.h"
#include "document/EtikettFiler.h"
#include "figures/FigureDialogs.h"
#include "figures/FigureRecords.h"
#include "figures/FigureStream.h"
#include "foundation/FillData.h"
#include "foundation/ScaleCanvas.h"

#include <span>

namespace {

constexpr gdi::Color kScreenFrameColor = 0xC0C0C0;

}  // namespace

TTracktabelle::TTracktabelle(TChildBase* owner)
    : TFontBoxFigure(owner, 10), TrackData(std::make_unique<TZRTrackTabelleData>()) {
    Kind = TFigureKind::Tracktabelle;
}

TTracktabelle::~TTracktabelle() = default;

// ---- drawing

void TTracktabelle::DrawOn(TScaleCanvas& canvas) {
    ApplyPen(canvas);
    canvas.AssignFont(Font);
    std::array<TPoint, 5> points;
    TRect bounds;
    GetCornerPoints(canvas, points, bounds);
    Fill->FillPolygon(canvas.Canvas(), std::span<const TPoint>(points).first(4));
    TrackData->DrawTable(canvas, SingleOf(CenterX), SingleOf(CenterY), SingleOf(Width), SingleOf(Height), SingleOf(Angle));
    ResetPenWidth(canvas);
}

void TTracktabelle::Paint() {
    std::array<TPoint, 5> corners;
    if (!BeginWindowPaint(corners)) return;
    DrawOn(WindowCanvas());
    // The frame is drawn here and not in DrawOn, so drawing through DrawOn alone leaves it out.
    if (Fill->Kind() == fkNone && PenStyle == kPenClear) DrawScreenFrame(WindowCanvas(), kScreenFrameColor);
}

void TTracktabelle::Invalidate() {
    TScaleCanvas& canvas = WindowCanvas();
    const int32_t pen = gdi::Saturated(2 * int64_t{PenPixels(canvas)} + 2);
    // The font has to be selected before the text height is measured, or the margin would fit
    // another font.
    canvas.AssignFont(Font);
    const int32_t text = canvas.MMToPixel(canvas.TextHeightMM("\xDCy"));
    InvalidateDeviceRect(GetPixelExtent().Inflated(pen, pen).Inflated(text, text));
}

bool TTracktabelle::HitTest(TPoint p) { return HitTestBox(p, true); }

// ---- the dialog

bool TTracktabelle::EditTracks() {
    // The dialog edits a copy, so cancelling leaves the figure's table untouched.
    TZRTrackTabelleData edited;
    edited.CopyFrom(*TrackData);
    if (!RunTrackTableDialog(edited)) return false;
    TrackData->CopyFrom(edited);
    Invalidate();
    return true;
}

// ---- records, snapshots, copies

void TTracktabelle::SaveListData(TStream& stream) const { TrackData->SaveToStream(stream); }

void TTracktabelle::LoadListData(TStream& stream) { TrackData->LoadFromStream(stream); }

void TTracktabelle::Assign(const TFigure& source) {
    const auto* table = dynamic_cast<const TTracktabelle*>(&source);
    // Checked before anything is copied, so a figure of another class changes nothing here.
    if (!table) throw EInvalidCast("Invalid class typecast");
    TRechteck::Assign(source);
    // TRechteck::Assign is called directly, past the font box class, so the font is copied here.
    Font.Assign(table->Font);
    TrackData->CopyFrom(*table->TrackData);
    UpdateTransform();
}

std::unique_ptr<TFigure> TTracktabelle::Clone() const {
    auto copy = std::make_unique<TTracktabelle>(Owner);
    copy->Assign(*this);
    return copy;
}
