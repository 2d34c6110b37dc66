/*
 * Implements a box held as centre, size and angle in millimetres, with a fill, a pen and four
 * inner margins. Painting and bounds turn the corners and convert them to device points, while hit
 * tests turn the mouse point back and compare it with an upright box. The tracker gets the
 * geometry from SyncTracker and returns changes through callbacks that set the fields and repaint.
 * Reading, loading and assigning take the line's part first, then the box's, and end by rebuilding
 * Transform. The last methods draw the frame and text of rich-text boxes.
 */
#include "figures/Rechteck.h"

#include "document/EtikettFiler.h"
#include "document/MMWindowBase.h"
#include "figures/FigureDialogs.h"
#include "figures/FigureStream.h"
#include "figures/RTFDrawer.h"
#include "figures/TextFrame.h"
#include "figures/Tracker.h"
#include "foundation/FillData.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/ScaleCanvas.h"

#include <algorithm>
#include <cmath>
#include <span>

TRechteck::TRechteck(TChildBase* owner) : TLinie(owner), Fill(std::make_unique<TFillData>()) {
    Kind = TFigureKind::Rechteck;
    // The qualified call builds this class's tracker; a virtual call from a constructor could not
    // reach a derived class's version either.
    TRechteck::CreateTracker();
}

TRechteck::~TRechteck() = default;

// ---- geometry

void TRechteck::UpdateTransform() {
    Transform.Reset();
    Transform.Rotate(Angle);
    Transform.SetCenter(CenterX, CenterY);
}

void TRechteck::SetAngle(double v) {
    const double old = Angle;
    TFigure::SetAngle(v);
    // The fill turns with the box by the same difference: from 30 to 45 degrees, a fill angle of
    // 10 becomes 25. The old angle has to be read before the base class changes it.
    Fill->SetWinkel(static_cast<float>(Fill->Winkel() + (v - old)));
}

// The two points may be any opposite corners: X1 = 40 and X2 = 10 give centre 25 and width 30. The
// result is always an unturned box.
void TRechteck::SetFromPixelRect(TPoint p1, TPoint p2) {
    const TMouseRect r = SnappedMouseRect(p1, p2);
    CenterX = (r.X1 + r.X2) / 2;
    CenterY = (r.Y1 + r.Y2) / 2;
    Width = std::fabs(r.X1 - r.X2);
    Height = std::fabs(r.Y1 - r.Y2);
    Angle = 0;
    UpdateTransform();
}

// Builds its own transform from the present fields, so the corners are right even before
// UpdateTransform has run. The corners are turned in millimetres and only then converted; the
// fifth point repeats the first to close a polyline.
void TRechteck::GetCornerPoints(const TCustomScaler& scaler, std::array<TPoint, 5>& points, TRect& bounds) const {
    TTransform turn;
    turn.Rotate(Angle);
    turn.SetCenter(CenterX, CenterY);
    const double l = GetLeft(), t = GetTop(), r = GetRight(), b = GetBottom();
    const TDoublePoint corners[4] = {turn.TransformPoint(l, t), turn.TransformPoint(r, t), turn.TransformPoint(r, b),
                                     turn.TransformPoint(l, b)};
    for (int i = 0; i < 4; ++i) points[static_cast<size_t>(i)] = {DevX(scaler, corners[i].X), DevY(scaler, corners[i].Y)};
    points[4] = points[0];
    bounds = BoundsOfPoints(std::span<const TPoint>(points).first(4));
    // Both far edges move out by one pixel, so 50 becomes 51. The sum is made in 64 bits so that
    // an edge at the int32 limit saturates instead of overflowing.
    bounds.right = gdi::Saturated(int64_t{bounds.right} + 1);
    bounds.bottom = gdi::Saturated(int64_t{bounds.bottom} + 1);
}

TRect TRechteck::GetExtent(const TCustomScaler& scaler) const {
    std::array<TPoint, 5> points;
    TRect bounds;
    GetCornerPoints(scaler, points, bounds);
    return bounds;
}

TRect TRechteck::GetBoundsRect() {
    // At least one pixel is added, even for a pen that comes to none.
    const int32_t grow = std::max(1, PenPixels(WindowCanvas()));
    return GetPixelExtent().Inflated(grow, grow);
}

void TRechteck::Invalidate() {
    const int32_t pen = PenPixels(WindowCanvas());
    // Reaches further than GetBoundsRect: a pen of 3 pixels grows the extent by 18 here and by 3
    // there.
    InvalidateDeviceRect(GetPixelExtent().Inflated(15, 15).Inflated(pen, pen));
}

// ---- drawing

void TRechteck::DrawOn(TScaleCanvas& canvas) {
    std::array<TPoint, 5> points;
    TRect bounds;
    GetCornerPoints(canvas, points, bounds);
    // The fill goes first, since drawn later it would cover the inner half of the outline.
    Fill->FillPolygon(canvas.Canvas(), std::span<const TPoint>(points).first(4));
    ApplyPen(canvas);
    canvas.Canvas().Polyline(points);
    ResetPenWidth(canvas);
}

// Sets neither pen nor raster mode; the caller chooses them, as DrawInvertedMask does.
void TRechteck::DrawMask(TScaleCanvas& canvas) {
    std::array<TPoint, 5> points;
    TRect bounds;
    GetCornerPoints(canvas, points, bounds);
    canvas.Canvas().Polyline(points);
}

// ---- hit test

void TRechteck::UnturnedHitBox(TPoint p, TPoint& q, TRect& box) const {
    const TScaleCanvas& canvas = WindowCanvas();
    TTransform turn;
    turn.Rotate(Angle);
    turn.SetCenter(DevX(canvas, CenterX), DevY(canvas, CenterY));
    q = turn.InverseTransformPoint(p);
    box = {gdi::Saturated(int64_t{DevX(canvas, GetLeft())} - 1), gdi::Saturated(int64_t{DevY(canvas, GetTop())} - 1),
           DevX(canvas, GetRight()), DevY(canvas, GetBottom())};
}

bool TRechteck::HitTest(TPoint p) {
    // A box without fill is hit only near its edges, so figures seen through it can still be
    // picked.
    return HitTestBox(p, Fill->Kind() != fkNone);
}

bool TRechteck::HitTestBox(TPoint p, bool filled) const {
    const TScaleCanvas& canvas = WindowCanvas();
    TPoint q;
    TRect box;
    UnturnedHitBox(p, q, box);
    if (filled && box.Contains(q)) return true;
    // Half the pen width, but at least 5 pixels, so that thin lines can be caught with the mouse.
    const int32_t tolerance = std::max(DevLength(canvas, PenWidth / 2.0), 5);
    const TPoint tl{box.left, box.top}, tr{box.right, box.top}, br{box.right, box.bottom}, bl{box.left, box.bottom};
    return PointNearLine(q, tl, tr, tolerance) || PointNearLine(q, tr, br, tolerance) ||
           PointNearLine(q, br, bl, tolerance) || PointNearLine(q, bl, tl, tolerance);
}

// ---- fill

bool TRechteck::SetFillColor(gdi::Color color) {
    if (IsNoColor(color)) {
        // Only the kind changes; the fill's colour is not set here.
        Fill->SetKind(fkNone);
    } else {
        Fill->SetKind(fkColor);
        Fill->SetColor(color);
    }
    Invalidate();
    return true;
}

bool TRechteck::SetBrushStyle(uint8_t style) {
    // Every style but the clear one becomes a plain colour fill, in the colour the fill already
    // has.
    Fill->SetKind(style == kClearBrush ? fkNone : fkColor);
    Invalidate();
    return true;
}

bool TRechteck::SetFillData(const TFillData& fill) {
    Fill->Assign(fill);
    Invalidate();
    return true;
}

bool TRechteck::EditPosition() {
    return EditPositionWith(kPositionEditable | kSizeEditable | kAngleEditable, 5000);
}

// ---- tracker

TRectTracker& TRechteck::RectTracker() const {
    // The cast is unchecked: whatever replaces Tracker in a derived class must still be a
    // TRectTracker.
    return static_cast<TRectTracker&>(*Tracker);
}

void TRechteck::CreateTracker() {
    auto tracker = std::make_unique<TRectTracker>(*Window);
    tracker->HandleFlags = kHandleCorners | kHandleEdges | kHandleRotation;
    // The callbacks capture this figure, so the tracker must not be used after the figure is gone.
    tracker->OnBeginTrack = [this](TCustomTracker&) { BeginTrack(); };
    tracker->OnApply = [this](TRectTracker& t, const TTrackGeometry& g) { ApplyTrackResult(t, g); };
    tracker->OnFeedback = [this](TRectTracker& t, TTrackGeometry& g, bool& handled) { DrawTrackFeedback(t, g, handled); };
    Tracker = std::move(tracker);
}

void TRechteck::SyncTracker() {
    RectTracker().SetGeometry({SingleOf(CenterX), SingleOf(CenterY), SingleOf(Width), SingleOf(Height),
                               SingleOf(Angle), kTrackNone});
}

void TRechteck::ApplyTrackResult(TRectTracker&, const TTrackGeometry& g) {
    SetCenterX(g.CenterX);
    SetCenterY(g.CenterY);
    SetWidth(g.Width);
    SetHeight(g.Height);
    SetAngle(g.Angle);
    // Both the former area and the new one are invalidated; with the new one alone, the old image
    // would remain on the window.
    InvalidateDeviceRect(OldBounds);
    UpdateTransform();
    Invalidate();
}

void TRechteck::DrawTrackFeedback(TRectTracker&, TTrackGeometry&, bool& handled) {
    handled = false;
}

// Writes the tracked geometry into the figure itself, not into a copy, and then draws the mask
// once at the new place.
void TRechteck::FollowTrackWithMask(const TTrackGeometry& g) {
    SetCenterX(g.CenterX);
    SetCenterY(g.CenterY);
    SetWidth(g.Width);
    SetHeight(g.Height);
    SetAngle(g.Angle);
    UpdateTransform();
    DrawInvertedMask(0xFF0000);
}

void TRechteck::DrawInvertedMask(gdi::Color color) {
    TScaleCanvas& canvas = WindowCanvas();
    // In this mode a second drawing with the same colour and geometry restores the pixels, so a
    // mask has to be erased before the fields change. The raster mode is set back afterwards, the
    // pen colour is not.
    canvas.Canvas().SetROP2(gdi::Rop2::NotXorPen);
    canvas.Pen().color = color;
    DrawMask(canvas);
    canvas.Canvas().SetROP2(gdi::Rop2::CopyPen);
}

void TRechteck::HookAdjustHandles() {
    TRectTracker& tracker = RectTracker();
    tracker.OnAdjustMove = [this](TRectTracker&, int32_t index, const THotTrackEntry& e) { TrackHandleFeedback(index, e); };
    tracker.OnAdjustEnd = [this](TRectTracker&, int32_t index, const THotTrackEntry& e) { ApplyHandle(index, e); };
    tracker.OnEndTrack = [this](TCustomTracker& t) {
        // Handles are put back only when a track of an adjust handle was given up. The comparison
        // needs the adjust modes to be numbered from kTrackAdjust upwards.
        if (!t.Abandoned || t.Mode < kTrackAdjust) return;
        RestoreHandles(RectTracker().AdjustHandles);
        Invalidate();
    };
}

// ---- records, snapshots, copies

TInnerMargins TRechteck::Margins() const {
    return {MarginLeft, MarginTop, MarginRight, MarginBottom};
}

void TRechteck::TakeMargins(const TInnerMargins& m) {
    MarginLeft = m.Left;
    MarginTop = m.Top;
    MarginRight = m.Right;
    MarginBottom = m.Bottom;
}

void TRechteck::ReadRechteckPart(TEtikettFiler& filer) {
    // Starts from the present margins, so one that the record reader does not set keeps its value.
    TInnerMargins margins = Margins();
    ReadRechteckRecord(filer, *Fill, margins);
    TakeMargins(margins);
}

void TRechteck::WriteData(TEtikettFiler& filer) {
    TLinie::WriteData(filer);
    // The box's part follows the line's; ReadData must take them in the same order.
    WriteRechteckRecord(filer, *Fill, Margins());
}

void TRechteck::ReadData(TEtikettFiler& filer) {
    TLinie::ReadData(filer);
    ReadRechteckPart(filer);
    UpdateTransform();
}

void TRechteck::SaveRechteckSnapshot(TStream& stream) const {
    Fill->SaveToStream(stream);
    // Left, top, right, bottom, with no tags between them: LoadRechteckSnapshot relies on this
    // order.
    for (const double m : {MarginLeft, MarginTop, MarginRight, MarginBottom}) WriteStreamDouble(stream, m);
}

void TRechteck::LoadRechteckSnapshot(TStream& stream) {
    Fill->LoadFromStream(stream);
    MarginLeft = ReadStreamDouble(stream);
    MarginTop = ReadStreamDouble(stream);
    MarginRight = ReadStreamDouble(stream);
    MarginBottom = ReadStreamDouble(stream);
}

void TRechteck::SaveToStream(TStream& stream) const {
    TLinie::SaveToStream(stream);
    SaveRechteckSnapshot(stream);
}

void TRechteck::LoadFromStream(TStream& stream) {
    TLinie::LoadFromStream(stream);
    LoadRechteckSnapshot(stream);
    // The transform is not in the snapshot and is derived again from the centre and angle loaded.
    UpdateTransform();
}

void TRechteck::AssignRechteck(const TRechteck& source) {
    // Copies the contents into this figure's own fill object, so the two figures share none.
    Fill->Assign(*source.Fill);
    MarginLeft = source.MarginLeft;
    MarginTop = source.MarginTop;
    MarginRight = source.MarginRight;
    MarginBottom = source.MarginBottom;
}

void TRechteck::Assign(const TFigure& source) {
    const auto* box = dynamic_cast<const TRechteck*>(&source);
    // Checked before anything is copied, so a source of the wrong class leaves this figure as it
    // was. A figure derived from the box is accepted, but only its box part is taken.
    if (!box) throw EInvalidCast("Invalid class typecast");
    TFigure::Assign(source);
    AssignLinie(*box);
    AssignRechteck(*box);
    UpdateTransform();
}

std::unique_ptr<TFigure> TRechteck::Clone() const {
    // The constructor gives the copy a tracker and fill of its own. A derived class needs its own
    // Clone, since this one makes a plain box.
    auto copy = std::make_unique<TRechteck>(Owner);
    copy->Assign(*this);
    return copy;
}

// ---- rich-text boxes

TRect TRechteck::DrawTextBox(TScaleCanvas& canvas, TRTFDrawer& drawer, const TTextBoxLook& look) {
    if (Fill->Kind() != fkNone || PenStyle != kPenClear) {
        const std::vector<TPoint> outline =
            TextFrameOutline(canvas, CenterX, CenterY, Width, Height, Angle, look.FrameKind, look.CornerSize);
        if (outline.size() >= 2) {
            Fill->FillPolygon(canvas.Canvas(), outline);
            ApplyPen(canvas);
            // The fill is already painted, so the outline is drawn with an empty brush.
            canvas.Brush().style = gdi::BrushStyle::Null;
            canvas.Canvas().Polyline(outline);
            canvas.Pen().width = 1;
        }
    }
    // The centre moves by half the difference of opposite margins. In an unturned box 50 wide,
    // margins of 4 left and 2 right leave a text area 44 wide with its centre 1 mm to the right.
    const double cx = CenterX + (MarginLeft - MarginRight) / 2;
    const double cy = CenterY + (MarginTop - MarginBottom) / 2;
    // Alignments out of range are brought down to the highest accepted: 3 across, which is
    // justified, and 2 down.
    return drawer.DrawInRect(canvas, std::min<uint8_t>(look.HAlign, 3), SingleOf(cx), SingleOf(cy),
                             SingleOf(Width - MarginLeft - MarginRight), SingleOf(Height - MarginTop - MarginBottom),
                             SingleOf(Angle), std::min<uint8_t>(look.VAlign, 2));
}

// The corners are filled in either case, but the clip ring is selected only when the box meets the
// area to be painted.
bool TRechteck::BeginWindowPaint(std::array<TPoint, 5>& corners) {
    TRect bounds;
    GetCornerPoints(WindowCanvas(), corners, bounds);
    if (!Meets(bounds, OwnerUpdateRect())) return false;
    SelectClipRing();
    return true;
}

void TRechteck::DrawScreenFrame(TScaleCanvas& canvas, uint32_t color) const {
    std::array<TPoint, 5> points;
    TRect bounds;
    GetCornerPoints(canvas, points, bounds);
    gdi::Pen& pen = canvas.Pen();
    pen.style = gdi::PenStyle::Dot;
    pen.color = color;
    pen.width = 1;
    canvas.Brush().style = gdi::BrushStyle::Null;
    canvas.Canvas().Polyline(points);
    // The canvas is left with a solid pen of colour 0 and a solid brush, not with what it had
    // before; the pen width stays 1.
    pen.style = gdi::PenStyle::Solid;
    pen.color = 0;
    canvas.Brush().style = gdi::BrushStyle::Solid;
}

TRect TRechteck::PaintTextBox(TRTFDrawer& drawer, const TTextBoxLook& look) {
    static constexpr gdi::Color kInvisibleTextBoxColor = 0xD0D0D0;
    TScaleCanvas& canvas = WindowCanvas();
    const bool invisible = Fill->Kind() == fkNone && PenStyle == kPenClear;
    const uint8_t style = PenStyle;
    const gdi::Color color = PenColor;
    const float width = PenWidth;
    // A box with neither fill nor line would get no frame from DrawTextBox, so it borrows a grey
    // pen for this one drawing. The pen fields belong to the figure and must be put back, or the
    // grey frame would be stored and copied with it.
    if (invisible) {
        PenStyle = 2;
        PenColor = kInvisibleTextBoxColor;
        PenWidth = 0;
    }
    SelectClipRing();
    TRect drawn;
    try {
        drawn = DrawTextBox(canvas, drawer, look);
    } catch (...) {
        // The figure gets its own pen back on failure too, before the exception goes on.
        PenStyle = style, PenColor = color, PenWidth = width;
        throw;
    }
    PenStyle = style, PenColor = color, PenWidth = width;
    canvas.Pen().style = gdi::PenStyle::Solid;
    return drawn;
}
