/*
 * Edits, draws and stores a symbol whose shape is a vector outline in the unit square. Outline is
 * the source, and Rebuild renders it into Polygons, in device pixels, for the scaler at hand.
 * Drawing, the drag mask and the hit test each call Rebuild first and then use the same cached
 * Polygons. Code that replaces Outline has to call OutlineChanged, because the cached position
 * knows nothing of the shape.
 */
#include "figures/CharSymbol.h"

#include "document/EtikettFiler.h"
#include "figures/FigureDialogs.h"
#include "figures/FigureRecords.h"
#include "foundation/Exceptions.h"
#include "foundation/FillData.h"
#include "foundation/ScaleCanvas.h"

#include <algorithm>
#include <cmath>

namespace {

// A stored outline lies in the unit square; points far outside it or not
// finite come from a damaged document and would make huge polygons.
float SaneSymbolCoordinate(float v) {
    // Tested before the clamp, because NaN fails every comparison and would pass through it.
    // Infinite values also become 0, while 3.5 becomes 2 and -7 becomes -1.
    if (!std::isfinite(v)) return 0;
    return std::clamp(v, -1.0f, 2.0f);
}

}  // namespace

void KeepOutlineNearUnitSquare(TKonturList& outline) {
    for (int32_t k = 0; k < outline.Count(); ++k) {
        TKontur& kontur = outline.Items(k);
        for (int32_t i = 0; i < kontur.Count(); ++i) {
            // The points are changed in a local copy, so ReplaceStroke is needed to bring them
            // back into the outline.
            TStroke stroke = kontur.Strokes(i);
            for (TFloatPoint& p : stroke.Points) p = {SaneSymbolCoordinate(p.X), SaneSymbolCoordinate(p.Y)};
            kontur.ReplaceStroke(i, stroke);
        }
    }
}

TCharSymbol::TCharSymbol(TChildBase* owner) : TRechteck(owner) {
    Kind = TFigureKind::CharSymbol;
}

TCharSymbol::~TCharSymbol() = default;

// ---- the dialog

bool TCharSymbol::EditSymbol() {
    // Read before the dialog can fill the outline: only a figure that had no symbol is fitted, and
    // a later change of symbol keeps the frame.
    const bool wasEmpty = Outline.Count() == 0;
    float ratio = 1.0f;
    const bool ok = PickCharSymbol(Outline, ratio);
    // FitToRatio divides by the ratio, so a cancelled dialog or an unusable value falls back to 1,
    // a square.
    if (!ok || !std::isfinite(ratio) || ratio <= 0) ratio = 1.0f;
    if (wasEmpty) FitToRatio(ratio);
    if (ok) {
        OutlineChanged();
        Invalidate();
    }
    return ok;
}

// The ratio is width to height, and only the side that is too long shrinks. A 40 by 20 frame with
// ratio 1 becomes 20 by 20; a 40 by 30 frame with ratio 2 becomes 40 by 20.
void TCharSymbol::FitToRatio(float ratio) {
    const double fittedWidth = Width / ratio;
    if (fittedWidth >= Height)
        SetWidth(ratio * Height);
    else
        SetHeight(fittedWidth);
}

// ---- geometry and drawing

void TCharSymbol::Rebuild(const TCustomScaler& scaler) {
    PixPos.SetX(DevX(scaler, CenterX));
    PixPos.SetY(DevY(scaler, CenterY));
    PixPos.SetWidth(scaler.MMToPixelH(SingleOf(Width)));
    PixPos.SetHeight(scaler.MMToPixelH(SingleOf(Height)));
    PixPos.SetAngle(SingleOf(Angle));
    // The cache is keyed by pixel values, not by the scaler, so going from window to printer
    // renders again as soon as the values differ.
    if (!PixPos.Changed) return;
    PixPos.Changed = false;
    ++Rebuilds;
    RenderMan.CenterX = static_cast<float>(PixPos.X);
    RenderMan.CenterY = static_cast<float>(PixPos.Y);
    RenderMan.Width = static_cast<float>(PixPos.Width);
    RenderMan.Height = static_cast<float>(PixPos.Height);
    RenderMan.Angle = PixPos.Angle;
    RenderMan.Render(Outline, Polygons, nullptr);
}

void TCharSymbol::DrawOn(TScaleCanvas& canvas) {
    Rebuild(canvas);
    // Left before ApplyPen, so there is no pen width to reset.
    if (Polygons.PolygonCount() == 0) return;
    ApplyPen(canvas);
    Fill->FillPolyPolygon(canvas.Canvas(), Polygons.Points(), Polygons.Counts());
    // The interior is already filled; the outline pass must not paint over it with a brush.
    canvas.Canvas().brush().style = gdi::BrushStyle::Null;
    Polygons.DrawPolygons(canvas.Canvas());
    ResetPenWidth(canvas);
}

void TCharSymbol::DrawMask(TScaleCanvas& canvas) {
    canvas.Pen().width = 1;
    canvas.Pen().style = gdi::PenStyle::Solid;
    Rebuild(canvas);
    canvas.Canvas().brush().style = gdi::BrushStyle::Null;
    Polygons.DrawPolygons(canvas.Canvas());
}

bool TCharSymbol::HitTest(TPoint p) {
    Rebuild(WindowCanvas());
    const bool filled = Fill->Kind() != fkNone;
    // An unfilled symbol is tested once with the last flag set. A filled one is tested without it
    // and then with it, and either hit counts.
    if (Polygons.HitTest(p.x, p.y, 5, !filled)) return true;
    return filled && Polygons.HitTest(p.x, p.y, 5, true);
}

void TCharSymbol::DrawTrackFeedback(TRectTracker&, TTrackGeometry& g, bool& handled) {
    handled = true;
    FollowTrackWithMask(g);
}

// ---- records, snapshots, copies

void TCharSymbol::WriteData(TEtikettFiler& filer) {
    TRechteck::WriteData(filer);
    Outline.SaveToStream(*filer.Stream);
}

void TCharSymbol::ReadData(TEtikettFiler& filer) {
    TRechteck::ReadData(filer);
    // Called before the load, so the old polygons are dropped even when reading fails halfway.
    OutlineChanged();
    try {
        Outline.LoadFromStream(*filer.Stream);
    } catch (const EReadError&) {
        // A stream that ends too early is reported as a damaged record, like other faults in the
        // document.
        RaiseRecordError(filer);
    }
    KeepOutlineNearUnitSquare(Outline);
}

void TCharSymbol::SaveToStream(TStream& stream) const {
    TRechteck::SaveToStream(stream);
    Outline.SaveToStream(stream);
}

void TCharSymbol::LoadFromStream(TStream& stream) {
    TRechteck::LoadFromStream(stream);
    Outline.LoadFromStream(stream);
    // Snapshots get the same limits as records, before the next Rebuild can render the points.
    KeepOutlineNearUnitSquare(Outline);
    OutlineChanged();
}

void TCharSymbol::Assign(const TFigure& source) {
    const auto* other = dynamic_cast<const TCharSymbol*>(&source);
    if (!other) throw EInvalidCast("Invalid class typecast");
    TRechteck::Assign(source);
    Outline.Assign(other->Outline);
    OutlineChanged();
}

std::unique_ptr<TFigure> TCharSymbol::Clone() const {
    auto copy = std::make_unique<TCharSymbol>(Owner);
    copy->Assign(*this);
    return copy;
}
