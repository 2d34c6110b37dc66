/*
 * Turns lines of text into glyph contours, bends them with a named transform and fits them into a
 * rotated box as polygons. OutlineDirty marks the text contours as stale and Dirty the polygons;
 * Rebuild runs only when Dirty is set, so whatever sets the first flag has to set the second as
 * well. Moving, resizing or bending thus reuses the contours, and the reading methods rebuild on
 * demand.
 */
#include "shapes/PixelWordart.h"

#include "foundation/FillData.h"
#include "platform/gdi/Canvas.h"
#include "shapes/TTFConverter.h"

TPixelWordart::TPixelWordart() : Transform(WATransformFactory().CreateTransform("")) {
    Font.SetName("Arial");
    // Also catches changes made directly to Font. The callback keeps this, so it must not be
    // called after the object is gone.
    Font.OnChange = [this] { OutlineChanged(); };
}

void TPixelWordart::OutlineChanged() {
    OutlineDirty = true;
    Dirty = true;
}

void TPixelWordart::RebuildIfDirty() {
    if (Dirty) Rebuild();
}

void TPixelWordart::PlaceRenderer() {
    renderMan_.CenterX = static_cast<float>(CenterX);
    renderMan_.CenterY = static_cast<float>(CenterY);
    renderMan_.Width = static_cast<float>(Width);
    renderMan_.Height = static_cast<float>(Height);
    renderMan_.Angle = Angle;
}

// A failed conversion leaves OutlineDirty set, so the next read tries again.
void TPixelWordart::Rebuild() {
    if (OutlineDirty) {
        TTTFConverter converter;
        converter.SetFont(Font);
        converter.SetAlignment(alignment_);
        converter.LineFactor = lineSpacing_;
        converter.SetVertical(vertical_);
        // Cleared before the conversion, so a failure leaves no contours, while polygons_ and
        // bounds_ keep their last state. OutlineBuilds also counts failed attempts.
        konturen_.Clear();
        ++OutlineBuilds;
        converter.TextToKonturList(konturen_, lines_);
        OutlineDirty = false;
    }
    PlaceRenderer();
    renderMan_.Render(konturen_, polygons_, Transform.get());
    bounds_ = polygons_.GetBounds();
    Dirty = false;
}

const TPolyPolygonData& TPixelWordart::Polygons() {
    RebuildIfDirty();
    return polygons_;
}

TRect TPixelWordart::GetBounds() {
    RebuildIfDirty();
    return bounds_;
}

// The null brush limits this to the lines, so DrawFilled can call it on top of its fill.
void TPixelWordart::DrawOutline(gdi::Canvas& canvas) {
    RebuildIfDirty();
    if (polygons_.PolygonCount() == 0) return;
    canvas.brush().style = gdi::BrushStyle::Null;
    polygons_.DrawPolygons(canvas);
}

void TPixelWordart::DrawFilled(gdi::Canvas& canvas, TFillData& fill) {
    RebuildIfDirty();
    if (polygons_.PolygonCount() == 0) return;
    fill.FillPolyPolygon(canvas, polygons_.Points(), polygons_.Counts());
    DrawOutline(canvas);
}

bool TPixelWordart::HitTest(int32_t x, int32_t y, int32_t tolerance, bool outlineOnly) {
    RebuildIfDirty();
    return polygons_.HitTest(x, y, tolerance, outlineOnly);
}

void TPixelWordart::SetAdjustHandle(int32_t index, const THotTrackEntry& entry) {
    Dirty = true;
    Transform->SetHotTrack(index, entry);
}

namespace {

// A NaN angle never equals itself, so setting one marks the polygons stale each time.
template <class T>
void ChangeWordartValue(T& field, T value, bool& dirty) {
    if (field == value) return;
    field = value;
    dirty = true;
}

}  // namespace

void TPixelWordart::SetCenterX(int32_t v) { ChangeWordartValue(CenterX, v, Dirty); }
void TPixelWordart::SetCenterY(int32_t v) { ChangeWordartValue(CenterY, v, Dirty); }
void TPixelWordart::SetWidth(int32_t v) { ChangeWordartValue(Width, v, Dirty); }
void TPixelWordart::SetHeight(int32_t v) { ChangeWordartValue(Height, v, Dirty); }
void TPixelWordart::SetAngle(float v) { ChangeWordartValue(Angle, v, Dirty); }

void TPixelWordart::SetTransformName(const std::string& name) {
    if (name == transformName_) return;
    transformName_ = name;
    // Handle values live in the transform and go with the old one, so set the name before the
    // handles. Transform is used without a null check and must not be null.
    Transform = WATransformFactory().CreateTransform(name);
    Dirty = true;
}

void TPixelWordart::SetFont(const TFont& font) {
    Font.Assign(font);
    OutlineChanged();
}

void TPixelWordart::SetLines(const std::vector<std::string>& lines) {
    lines_ = lines;
    OutlineChanged();
}

void TPixelWordart::SetAlignment(uint8_t alignment) {
    alignment_ = alignment;
    // With a single horizontal line the contours are kept; the stored alignment takes effect at
    // the next conversion.
    if (lines_.size() > 1 || vertical_) OutlineDirty = true;
    Dirty = true;
}

void TPixelWordart::SetLineSpacing(float spacing) {
    lineSpacing_ = spacing;
    if (lines_.size() > 1) OutlineDirty = true;
    Dirty = true;
}

void TPixelWordart::SetVertical(bool vertical) {
    vertical_ = vertical;
    OutlineChanged();
}

void TPixelWordart::SetHotTrackData(const THotTrackData& data) {
    Transform->SetHotTrackData(data);
    Dirty = true;
}

// Sends the outline of the unit square through the current transform without touching the text's
// polygons or flags. PlaceRenderer is called here because the box may have changed since the last
// Rebuild.
void TPixelWordart::DrawTransformPreview(gdi::Canvas& canvas) {
    TKonturList frame;
    TKontur& k = frame.AddKontur();
    k.MoveTo(0, 0);
    for (const TFloatPoint p : {TFloatPoint{0.4f, 0}, {1, 0}, {1, 1}, {0.6f, 1}, {0, 1}, {0, 0}}) k.LineTo(p.X, p.Y);
    PlaceRenderer();
    TPolyPolygonData preview;
    renderMan_.Render(frame, preview, Transform.get());
    canvas.brush().style = gdi::BrushStyle::Null;
    preview.DrawPolylines(canvas);
    previewBounds_ = preview.GetBounds();
}
