/*
 * Lets the user drag the handles of a figure. MouseDown finds the handle, TrackFromHandle sets
 * Mode, and Track runs the surface's drag loop, whose events become TrackMove calls and at the end
 * EndTrack or AbandonTrack; TRectTracker and TLineTracker supply these steps. Feedback is drawn
 * with an inverting pen, so each shape must be drawn a second time with the same geometry to
 * remove it, before the geometry changes. New geometry is computed from the state saved at the
 * start of the drag, so rounding does not build up from move to move.
 */
#include "figures/Tracker.h"

#include "foundation/PointHelpers.h"

#include "foundation/ScaleCanvas.h"

#include <algorithm>
#include <array>

namespace {

// The values are in the order 0xBBGGRR, as in a Windows COLORREF: kRed is 0x0000FF, and
// kFrameColor is therefore blue.
constexpr gdi::Color kFeedbackColor = 0xFF8080;
constexpr gdi::Color kFrameColor = 0xFF0000;
constexpr gdi::Color kRotationLineColor = 0xC0C0FF;
constexpr gdi::Color kBlack = 0x000000;
constexpr gdi::Color kSilver = 0xC0C0C0;
constexpr gdi::Color kWhite = 0xFFFFFF;
constexpr gdi::Color kLime = 0x00FF00;
constexpr gdi::Color kRed = 0x0000FF;
constexpr gdi::Color kYellow = 0x00FFFF;

TRect BoundsOf(std::span<const TPoint> points) {
    // Right and bottom are outside a rectangle; one more pixel for the pen.
    return BoundsOfPoints(points).Inflated(2, 2);
}

// The canvas state of one drawing step, given back however the step ends:
// a figure's feedback callback that fails must not leave the view drawing
// with the inverting mix.
class SavedState {
public:
    explicit SavedState(gdi::Canvas& dc) : dc_(dc), level_(dc.SaveDC()) {}
    ~SavedState() { dc_.RestoreDC(level_); }
    // A copy would restore the same level a second time.
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    gdi::Canvas& dc_;
    int32_t level_;
};

// Thin inverting lines: drawing the same ones again restores the pixels.
void PrepareInverting(gdi::Canvas& dc, gdi::Color color) {
    // Without a brush, closed shapes drawn by a feedback callback leave their interior alone.
    dc.brush().style = gdi::BrushStyle::Null;
    dc.SetPen(gdi::Pen{});
    dc.pen().width = 1;
    dc.pen().color = color;
    // The result is NOT(pixel XOR pen). A channel of 0xFF with pen 0x80 becomes 0x80, and the
    // second pass turns it back into 0xFF; on white the line thus shows in its own colour.
    dc.SetROP2(gdi::Rop2::NotXorPen);
}

void SetHandleLook(gdi::Canvas& dc, bool active, gdi::Color activeBrush) {
    dc.SetPen(gdi::Pen{});
    dc.pen().color = active ? kBlack : kSilver;
    dc.SetBrush(gdi::Brush{});
    dc.brush().color = active ? activeBrush : kWhite;
}

// v + d, stopping at the ends of the range (the handles of far-off figures).
int32_t Shifted(int32_t v, int32_t d) {
    // The sum is formed in 64 bits, so INT32_MAX + 4 can be cut back to INT32_MAX instead of
    // overflowing.
    return gdi::Saturated(int64_t{v} + d);
}

void DrawDiamond(gdi::Canvas& dc, TPoint p) {
    const TPoint corners[] = {{Shifted(p.x, -4), p.y}, {p.x, Shifted(p.y, -4)}, {Shifted(p.x, 4), p.y},
                              {p.x, Shifted(p.y, 4)}};
    dc.Polygon(corners);
}

// The 7 x 7 pixel box of a handle.
TRect HandleBox(TPoint p) {
    // Right and bottom are excluded: for p.x = 10 the box runs from 7 to 14 and covers pixels 7 to
    // 13.
    return {Shifted(p.x, -3), Shifted(p.y, -3), Shifted(p.x, 4), Shifted(p.y, 4)};
}

// Whether a handle at one of the points may show: the boxes and diamonds
// (4 pixels each way) around them meet what the view repaints and the
// canvas's clip. A paint of part of the view draws only the handles there.
bool AnyHandleShows(const TScaleCanvas& canvas, std::span<const TPoint> points) {
    // One box around all the points makes this a coarse test: a view that shows just the middle of
    // a large figure still passes, and the drawing is then clipped as usual.
    const TRect box = BoundsOfPoints(points);
    const TRect reach{Shifted(box.left, -4), Shifted(box.top, -4), Shifted(box.right, 5), Shifted(box.bottom, 5)};
    const TRect shown = gdi::IntersectRect(canvas.VisibleRect, canvas.Canvas().GetClipBox());
    return !gdi::IntersectRect(reach, shown).IsEmpty();
}

}  // namespace

// ---- TCustomTracker

TCustomTracker::TCustomTracker(TTrackerSurface& surface) : surface_(surface) {
    LoadCursors();
}

void TCustomTracker::LoadCursors() {
    surface_.LoadCursors(kCursorIds);
}

void TCustomTracker::SetVisible(bool visible) {
    if (visible == Visible) return;
    // Set before the handles are shown or hidden, because TRectTracker::DrawHandles asks it when
    // the repaint comes.
    Visible = visible;
    if (visible)
        ShowHandles();
    else
        HideHandles();
}

// The empty rectangle at p grown by 5 covers p - 5 to p + 4, enough for the handle box and for the
// 4 pixel reach of a diamond.
void TCustomTracker::InvalidateAround(TPoint p) {
    // Saturated: a handle of a far-off figure lies at the end of the range.
    surface_.InvalidateRect(TRect{p.x, p.y, p.x, p.y}.Inflated(5, 5));
}

// Returns false at once when no handle was hit. Otherwise the whole drag runs inside this call,
// and Mode goes back to kTrackNone afterwards, also when the drag throws.
bool TCustomTracker::TrackFromHandle(int32_t mode, int32_t x, int32_t y) {
    Mode = mode;
    if (mode == kTrackNone) return false;
    struct ModeReset {
        int32_t& mode;
        ~ModeReset() { mode = kTrackNone; }
    } reset{Mode};
    Track(x, y);
    return true;
}

void TCustomTracker::Track(int32_t x, int32_t y) {
    const uint32_t shift = surface_.KeyboardShiftState();
    const int32_t savedCursor = surface_.GetCursor();
    // Starting from the press, a drag that is cancelled or loses the capture before its first move
    // still ends at a valid point.
    lastPoint_ = {x, y};
    lastShift_ = shift;
    dragEnded_ = false;
    Abandoned = false;
    try {
        // Comes before BeginTrack saves the geometry, so a change the handler makes to it counts
        // as the starting state.
        if (OnBeginTrack) OnBeginTrack(*this);
        BeginTrack(x, y, shift);
        surface_.RunDragLoop([this](const TDragEvent& e) { return HandleDragEvent(e); });
        // A surface that stops without a word ends the drag like a lost capture.
        if (!dragEnded_) HandleDragEvent({TDragEvent::Kind::CaptureLost, lastPoint_, lastShift_});
    } catch (...) {
        // A drag that fails leaves neither the mouse grab nor its cursor
        // behind; the caller reports the error.
        dragEnded_ = true;
        surface_.ReleaseMouseCapture();
        surface_.SetCursor(savedCursor);
        throw;
    }
    surface_.SetCursor(savedCursor);
    // Also called after an abandoned drag, where Abandoned tells the handler so, but not after one
    // that threw.
    if (OnEndTrack) OnEndTrack(*this);
}

// Returns true once the drag is over. The ending cases set dragEnded_ before they call anything
// else, so a capture-lost event raised by ReleaseMouseCapture itself finds the drag finished and
// does not end it twice.
bool TCustomTracker::HandleDragEvent(const TDragEvent& e) {
    if (dragEnded_) return true;
    switch (e.kind) {
    case TDragEvent::Kind::Move:
        lastPoint_ = e.point;
        lastShift_ = e.shift;
        TrackMove(e.point.x, e.point.y, e.shift);
        return false;
    case TDragEvent::Kind::KeyState: {
        // Key events that leave the modifiers as they were, such as auto-repeat, cause no redraw.
        if ((e.shift & kModifierKeys) == (lastShift_ & kModifierKeys)) return false;
        // Replaces the modifier bits and keeps the others. The move is then repeated at the last
        // point, so pressing Shift or Ctrl acts without waiting for the mouse.
        lastShift_ = (lastShift_ & ~kModifierKeys) | (e.shift & kModifierKeys);
        TrackMove(lastPoint_.x, lastPoint_.y, lastShift_);
        return false;
    }
    case TDragEvent::Kind::ButtonUp:
        lastPoint_ = e.point;
        dragEnded_ = true;
        EndTrack(e.point.x, e.point.y, e.shift);
        surface_.ReleaseMouseCapture();
        return true;
    // Cancel goes through EndTrack and so applies what the drag has reached; Abandon is the case
    // that puts the old state back.
    case TDragEvent::Kind::Cancel:
        dragEnded_ = true;
        EndTrack(lastPoint_.x, lastPoint_.y, lastShift_);
        surface_.ReleaseMouseCapture();
        return true;
    case TDragEvent::Kind::CaptureLost:
        // The capture is already gone here, so there is none to release.
        dragEnded_ = true;
        EndTrack(lastPoint_.x, lastPoint_.y, lastShift_);
        return true;
    case TDragEvent::Kind::Abandon:
        dragEnded_ = true;
        Abandoned = true;
        AbandonTrack();
        surface_.ReleaseMouseCapture();
        return true;
    }
    return false;
}

// ---- TRectTracker

TRectTracker::TRectTracker(TTrackerSurface& surface) : TCustomTracker(surface) {}

// Callers test Mode >= kTrackAdjust first and then this, so an adjust mode whose entry is no
// longer in use does nothing instead of being taken for a sizing mode.
bool TRectTracker::IsAdjustMode() const {
    return Mode >= kTrackAdjust && AdjustIndex() < AdjustHandles.UsedCount();
}

void TRectTracker::UpdateHandles() {
    handles_ = ComputeRectHandles(Geometry, AdjustHandles, Canvas());
}

void TRectTracker::ShowHandles() {
    UpdateHandles();
    InvalidateHandles();
}

// Works on handles_ as last computed, so a call before UpdateHandles reaches the places the
// handles are leaving.
void TRectTracker::InvalidateHandles() {
    for (const TPoint& p : handles_.Rotated) InvalidateAround(p);
    for (int i = 0; i < handles_.AdjustCount; ++i) InvalidateAround(handles_.Adjust[i]);
}

int32_t TRectTracker::HitHandle(int32_t x, int32_t y) {
    return HitRectHandle(handles_, HandleFlags, {x, y}, grabOffset_);
}

bool TRectTracker::MouseDown(int32_t x, int32_t y) {
    UpdateHandles();
    return TrackFromHandle(HitHandle(x, y), x, y);
}

int32_t TRectTracker::GetCursor(int32_t x, int32_t y) {
    UpdateHandles();
    // Hovering must not overwrite grabOffset_, which belongs to the drag.
    TPoint unused;
    const int32_t mode = HitRectHandle(handles_, HandleFlags, {x, y}, unused);
    return RectHandleCursor(handles_, DeviceCenter(Geometry, Canvas()), mode);
}

void TRectTracker::BeginTrack(int32_t x, int32_t y, uint32_t shift) {
    DragStartBounds = handles_.Bounds;
    if (Mode >= kTrackAdjust) {
        if (!IsAdjustMode()) return;
        savedAdjust_ = AdjustHandles.Entries[AdjustIndex()];
        // The calls of OnAdjustMove come in pairs for the inverting feedback: this one draws it,
        // and TrackAdjust calls once with the old entry to erase and once with the new one to
        // draw.
        if (OnAdjustMove) OnAdjustMove(*this, AdjustIndex(), savedAdjust_);
        return;
    }
    SavedGeometry = Geometry;
    startPoint_ = currentPoint_ = {x, y};
    // Turned back by the box's angle, mouse distances run along its own width and height: with a
    // quarter turn, a vertical mouse movement changes the width.
    startUnrotated_ = RotateIntPoint(startPoint_, DeviceCenter(Geometry, Canvas()), -double(Geometry.Angle));
    DrawFeedback(Geometry);
    if (Mode == kTrackRotate) DrawRotationLine(Geometry);
}

void TRectTracker::TrackMove(int32_t x, int32_t y, uint32_t shift) {
    if (Mode >= kTrackAdjust) {
        if (IsAdjustMode()) TrackAdjust(x, y);
        return;
    }
    if (Mode < kTrackTopLeft || Mode > kTrackRotate) return;
    // Erases the old line, which ends at currentPoint_, so it must come before that point is
    // updated.
    if (Mode == kTrackRotate) DrawRotationLine(Geometry);
    const TTrackGeometry previous = Geometry;
    currentPoint_ = {x, y};
    const TPoint centre = DeviceCenter(SavedGeometry, Canvas());
    currentUnrotated_ = RotateIntPoint(currentPoint_, centre, -double(SavedGeometry.Angle));
    if (Mode == kTrackRotate) {
        TRotationDrag drag;
        drag.Mouse = currentPoint_;
        drag.GrabOffset = grabOffset_;
        drag.Start = startPoint_;
        drag.DeviceCenter = centre;
        drag.ScreenWidth = Surface().ScreenWidth();
        drag.Ctrl = (shift & kCtrlKey) != 0;
        drag.Shift = (shift & kShiftKey) != 0;
        float step = 0;
        Geometry = RotateTrackGeometry(SavedGeometry, drag, Canvas(), &step);
        Surface().SetCursor(RotationStepCursor(step));
    } else {
        const float du = Canvas().PixelToMM(currentUnrotated_.x - startUnrotated_.x);
        const float dv = Canvas().PixelToMM(currentUnrotated_.y - startUnrotated_.y);
        Geometry = SizeTrackGeometry(SavedGeometry, Mode, du, dv, (shift & kShiftKey) != 0);
    }
    Geometry.Mode = Mode;
    // Redrawing an unchanged frame would just flicker. The first call needs exactly the geometry
    // drawn last, or remains of the old frame stay on the screen.
    if (!SameGeometry(Geometry, previous)) {
        DrawFeedback(previous);
        DrawFeedback(Geometry);
    }
    // Drawn even when the geometry stayed the same, since the line follows the mouse and was
    // erased above.
    if (Mode == kTrackRotate) DrawRotationLine(Geometry);
}

void TRectTracker::TrackAdjust(int32_t x, int32_t y) {
    const int32_t index = AdjustIndex();
    THotTrackEntry& entry = AdjustHandles.Entries[index];
    Surface().SetCursor(kCursorAdjust);
    if (OnAdjustMove) OnAdjustMove(*this, index, entry);
    // Takes off the distance between mouse and handle at the press, so the handle does not jump:
    // grabbed 2 pixels to its right, a mouse at 50 means a handle at 48.
    const TPoint handle = SubtractPoints({x, y}, grabOffset_);
    entry = TrackAdjustEntry(entry, {Canvas().PixelToMMX(handle.x), Canvas().PixelToMMY(handle.y)}, Geometry);
    if (OnAdjustMove) OnAdjustMove(*this, index, entry);
}

// The point passed in is not used; the result is what the last TrackMove left in Geometry.
void TRectTracker::EndTrack(int32_t x, int32_t y, uint32_t shift) {
    if (Mode >= kTrackAdjust) {
        if (IsAdjustMode() && OnAdjustEnd) OnAdjustEnd(*this, AdjustIndex(), AdjustHandles.Entries[AdjustIndex()]);
    } else if (Mode >= kTrackTopLeft) {
        if (Mode == kTrackRotate) DrawRotationLine(Geometry);
        // The frame goes whatever the figure makes of the result.
        DrawFeedback(Geometry);
        Geometry.Mode = Mode;
        if (OnApply) OnApply(*this, Geometry);
    }
    // Both are called because OnApply may have changed Geometry: the handles must vanish at their
    // old places and appear at the new ones.
    HideHandles();
    ShowHandles();
}

void TRectTracker::AbandonTrack() {
    if (Mode >= kTrackAdjust) {
        if (IsAdjustMode()) {
            THotTrackEntry& entry = AdjustHandles.Entries[AdjustIndex()];
            if (OnAdjustMove) OnAdjustMove(*this, AdjustIndex(), entry);  // erases the feedback
            entry = savedAdjust_;
        }
    } else if (Mode >= kTrackTopLeft) {
        if (Mode == kTrackRotate) DrawRotationLine(Geometry);
        DrawFeedback(Geometry);
        // Restored after the erasing, which needs the geometry last drawn. OnApply is not called.
        Geometry = SavedGeometry;
    }
    HideHandles();
    ShowHandles();
}

void TRectTracker::DrawFeedback(TTrackGeometry g) {
    g.Mode = Mode;
    const std::array<TPoint, 5> box = RotatedBoxPoints(g, Canvas());
    {
        gdi::Canvas& dc = Canvas().Canvas();
        const SavedState saved(dc);
        PrepareInverting(dc, kFeedbackColor);
        // A callback that leaves this false gets the turned frame drawn in addition to its own
        // feedback.
        bool handled = false;
        if (OnFeedback) OnFeedback(*this, g, handled);
        if (!handled) {
            dc.pen().color = kFrameColor;
            dc.Polyline(box);
        }
    }
    Surface().ShowFeedback(BoundsOf(box));
}

void TRectTracker::DrawRotationLine(const TTrackGeometry& g) {
    const TPoint from = DeviceCenter(g, Canvas());
    const TPoint to = SubtractPoints(currentPoint_, grabOffset_);
    {
        gdi::Canvas& dc = Canvas().Canvas();
        const SavedState saved(dc);
        PrepareInverting(dc, kRotationLineColor);
        dc.MoveTo(from.x, from.y);
        dc.LineTo(to.x, to.y);
    }
    const TPoint ends[] = {from, to};
    Surface().ShowFeedback(BoundsOf(ends));
}

void TRectTracker::DrawHandles() {
    if (!Visible) return;
    UpdateHandles();
    // Sized for the largest number of adjust handles; the span below ends after those in use.
    std::array<TPoint, std::tuple_size_v<decltype(handles_.Rotated)> + kHotTrackEntries> points;
    const auto adjust = std::copy(handles_.Rotated.begin(), handles_.Rotated.end(), points.begin());
    const auto end = std::copy_n(handles_.Adjust.begin(), handles_.AdjustCount, adjust);
    if (!AnyHandleShows(Canvas(), std::span(points.begin(), end))) return;
    gdi::Canvas& dc = Canvas().Canvas();
    const SavedState saved(dc);
    dc.SetROP2(gdi::Rop2::CopyPen);
    for (int i = 0; i < 8; ++i) {
        // Handles 0 to 3 are the corners and 4 to 7 the edges. A kind missing from HandleFlags is
        // still drawn, but in grey and white.
        const bool active = (HandleFlags & (i < 4 ? kHandleCorners : kHandleEdges)) != 0;
        SetHandleLook(dc, active, kLime);
        const TPoint p = handles_.Rotated[i];
        const TRect box = HandleBox(p);
        dc.Rectangle(box.left, box.top, box.right, box.bottom);
    }
    SetHandleLook(dc, (HandleFlags & kHandleRotation) != 0, kRed);
    const TPoint r = handles_.Rotated[kTrackRotate];
    const TRect box = HandleBox(r);
    dc.Ellipse(box.left, box.top, box.right, box.bottom);
    SetHandleLook(dc, true, kYellow);
    for (int i = 0; i < handles_.AdjustCount; ++i) DrawDiamond(dc, handles_.Adjust[i]);
}

// ---- TLineTracker

void TLineTracker::UpdateHandles() {
    p1_ = {Canvas().MMToPixelX(Line.X1), Canvas().MMToPixelY(Line.Y1)};
    p2_ = {Canvas().MMToPixelX(Line.X2), Canvas().MMToPixelY(Line.Y2)};
}

void TLineTracker::ShowHandles() {
    UpdateHandles();
    InvalidateHandles();
}

void TLineTracker::InvalidateHandles() {
    InvalidateAround(p1_);
    InvalidateAround(p2_);
}

int32_t TLineTracker::HitHandle(int32_t x, int32_t y) {
    // Where both ends lie together the first one is taken. The result, 0 or 1, becomes Mode and
    // tells DragLineEnd which end moves.
    if (NearHandle({x, y}, p1_)) return 0;
    if (NearHandle({x, y}, p2_)) return 1;
    return kTrackNone;
}

bool TLineTracker::MouseDown(int32_t x, int32_t y) {
    UpdateHandles();
    return TrackFromHandle(HitHandle(x, y), x, y);
}

int32_t TLineTracker::GetCursor(int32_t x, int32_t y) {
    UpdateHandles();
    return HitHandle(x, y) != kTrackNone ? kCursorAdjust : 0;
}

void TLineTracker::BeginTrack(int32_t x, int32_t y, uint32_t shift) {
    // The ends may lie in any order: (80, 10) and (20, 50) give the rectangle 20, 10, 80, 50.
    DragStartBounds = TRect{p1_.x, p1_.y, p2_.x, p2_.y}.Normalized();
    SavedLine = Line;
    startPoint_ = {x, y};
    DrawFeedback(Line);
}

void TLineTracker::TrackMove(int32_t x, int32_t y, uint32_t shift) {
    DrawFeedback(Line);
    // Measured from the press and added to SavedLine, so the end keeps its distance from the mouse
    // without a grab offset.
    const float du = Canvas().PixelToMM(x - startPoint_.x);
    const float dv = Canvas().PixelToMM(y - startPoint_.y);
    Line = DragLineEnd(SavedLine, Mode, du, dv);
    DrawFeedback(Line);
}

void TLineTracker::EndTrack(int32_t x, int32_t y, uint32_t shift) {
    DrawFeedback(Line);  // the feedback goes whatever the figure makes of the result
    Line.Mode = Mode;
    if (OnApply) OnApply(*this, Line);
    HideHandles();
    ShowHandles();
}

void TLineTracker::AbandonTrack() {
    // Must precede the restoring of Line, as it erases the line at its dragged position.
    DrawFeedback(Line);
    Line = SavedLine;
    HideHandles();
    ShowHandles();
}

void TLineTracker::DrawFeedback(TLineTrackGeometry line) {
    line.Mode = Mode;
    const TPoint ends[] = {{Canvas().MMToPixelX(line.X1), Canvas().MMToPixelY(line.Y1)},
                           {Canvas().MMToPixelX(line.X2), Canvas().MMToPixelY(line.Y2)}};
    {
        gdi::Canvas& dc = Canvas().Canvas();
        const SavedState saved(dc);
        PrepareInverting(dc, kFeedbackColor);
        bool handled = false;
        if (OnFeedback) OnFeedback(*this, line, handled);
        if (!handled) {
            dc.MoveTo(ends[0].x, ends[0].y);
            dc.LineTo(ends[1].x, ends[1].y);
        }
    }
    Surface().ShowFeedback(BoundsOf(ends));
}

void TLineTracker::DrawHandles() {
    UpdateHandles();
    if (const TPoint ends[] = {p1_, p2_}; !AnyHandleShows(Canvas(), ends)) return;
    gdi::Canvas& dc = Canvas().Canvas();
    const SavedState saved(dc);
    // Handles overwrite the pixels, unlike the inverting feedback, so painting them twice does no
    // harm.
    dc.SetROP2(gdi::Rop2::CopyPen);
    SetHandleLook(dc, true, kLime);
    DrawDiamond(dc, p1_);
    DrawDiamond(dc, p2_);
}
