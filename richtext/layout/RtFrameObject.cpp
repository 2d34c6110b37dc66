/*
 * Shows an object inside a border with eight handles and turns mouse input into resizing or moving
 * it. A handle drag runs StartHandleDrag, HandleDrag, EndHandleDrag: the first two leave the
 * object's size alone, the last converts the frame's pixels into it within an undo group. A move
 * runs MouseDown, MouseMove, MouseUp, with TrackDropTarget noting the paragraph and index that
 * MouseUp hands on. Both paths share bounds_ and origin_, and end by hiding and showing the frame
 * again through the environment.
 */
#include "richtext/layout/RtFrameObject.h"

#include "platform/gdi/Canvas.h"
#include "richtext/layout/RtObjectEnv.h"
#include "richtext/layout/RtRTFTextInput.h"
#include "richtext/model/EngineMessages.h"
#include "richtext/model/RtOHorzLine.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObject.h"
#include "richtext/model/ScribenUndoObject.h"
#include "richtext/model/TextOptions.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace {

// Handle factors in the order top-left, top, top-right, right, bottom-right, bottom, bottom-left, left.
constexpr int8_t kHandleFactors[8][2] = {{-1, -1}, {0, 1}, {-1, -1}, {1, 0}, {-1, -1}, {0, 1}, {-1, -1}, {1, 0}};

// Indexes follow kHandleFactors: top-left, bottom-left and left. For the others HandleDrag shifts
// the right edge, which the top and bottom handles leave in place because their dx is 0.
bool MovesLeftEdge(int32_t handle) { return handle == 0 || handle == 6 || handle == 7; }
bool MovesTopEdge(int32_t handle) { return handle == 0 || handle == 1 || handle == 2; }

// Zero counts as positive; in HandleDrag the common amount is 0 then, so the sign has no effect.
int32_t SignOf(int32_t v) { return v < 0 ? -1 : 1; }

}  // namespace

TRtFrameObject::TRtFrameObject(TRtObjectEnv& env) : env_(env) {
    for (size_t i = 0; i < handles_.size(); ++i) {
        handles_[i].xFactor = kHandleFactors[i][0];
        handles_[i].yFactor = kHandleFactors[i][1];
    }
}

// The steady clock does not jump when the system time is set, so the guard time that DblClick
// stores stays comparable in MouseUp.
int64_t TRtFrameObject::Now() const {
    if (Clock) return Clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TRtFrameObject::Changed() {
    if (Window) Window->FrameChanged();
}

// The frame keeps room for the border on both sides: with a border of 4, a frame at left 10 gets a
// right edge of at least 18. During a handle drag the handles are left alone, as HandleDrag lays
// them out itself.
void TRtFrameObject::SetBounds(const gdi::Rect& bounds) {
    gdi::Rect r = bounds;
    r.right = std::max(r.right, r.left + 2 * BorderWidth);
    r.bottom = std::max(r.bottom, r.top + 2 * BorderWidth);
    bounds_ = r;
    if (!HandleDragging()) LayoutHandles();
    Changed();
}

void TRtFrameObject::SetVisible(bool on) {
    if (visible_ == on) return;
    visible_ = on;
    Changed();
}

void TRtFrameObject::ShowHandles(bool width, bool height, bool corners) {
    for (TRtFrameHandle& h : handles_) {
        // A corner has both factors set; with one factor, the left and right handles follow
        // `width`, the top and bottom ones `height`.
        const bool corner = h.xFactor != 0 && h.yFactor != 0;
        h.visible = corner ? corners : (h.xFactor != 0 ? width : height);
    }
    Changed();
}

// Takes coordinates relative to the frame's top-left corner, as LayoutHandles places the handles.
// Right and bottom edges are exclusive, and where handles overlap in a small frame the lower index
// wins. Returns -1 when no visible handle is hit.
int32_t TRtFrameObject::HandleAt(int32_t x, int32_t y) const {
    for (size_t i = 0; i < handles_.size(); ++i) {
        const gdi::Rect& r = handles_[i].bounds;
        if (handles_[i].visible && x >= r.left && x < r.right && y >= r.top && y < r.bottom) return int32_t(i);
    }
    return -1;
}

void TRtFrameObject::LayoutHandles() {
    // While this is set HandleDrag returns at once, so placing the handles cannot start another
    // resize step.
    layingOut_ = true;
    const int32_t a = kHandleSize;
    const int32_t w = bounds_.Width();
    const int32_t h = bounds_.Height();
    const gdi::Point at[8] = {{0, 0},         {(w - a) / 2, 0},     {w - a, 0}, {w - a, (h - a) / 2},
                              {w - a, h - a}, {(w - a) / 2, h - a}, {0, h - a}, {0, (h - a) / 2}};
    for (size_t i = 0; i < handles_.size(); ++i) handles_[i].bounds = {at[i].x, at[i].y, at[i].x + a, at[i].y + a};
    layingOut_ = false;
}

// ================= resizing with a handle

// The proportions the object is shown in: its reference's (which an undo
// brings back), else the object's own; 0 without a height.
double TRtFrameObject::ShownRatio() const {
    if (Reference && Reference->width > 0 && Reference->height > 0) return double(Reference->width) / Reference->height;
    if (Object && Object->HeightTW() != 0) return double(Object->WidthTW()) / Object->HeightTW();
    return 0;
}

void TRtFrameObject::StartHandleDrag(int32_t handle, int32_t x, int32_t y) {
    if (HandleDragging() || handle < 0 || handle >= int32_t(handles_.size())) return;
    if (Window) Window->CaptureMouse(true);
    handleDrag_ = handle;
    keepRatio_ = false;
    origin_ = {x, y};
    // Cleared for the new drag; HandleDrag sets it once the left or top edge moves, and
    // EndHandleDrag reads it.
    env_.FrameMoved = false;
}

void TRtFrameObject::HandleDrag(int32_t x, int32_t y) {
    if (layingOut_ || !HandleDragging()) return;
    const TRtFrameHandle& h = handles_[size_t(handleDrag_)];
    int32_t dx = h.xFactor ? x - origin_.x : 0;
    int32_t dy = h.yFactor ? y - origin_.y : 0;
    double ratio = 0;
    if (h.xFactor && h.yFactor) {
        keepRatio_ = true;
        ratio = ShownRatio();
        // Both axes move by the smaller amount, each in its own direction.
        const int32_t m = std::min(std::abs(dx), std::abs(dy));
        // A pointer move of 10 right and 4 up gives m = 4, so dx becomes 4 and dy -4.
        dx = SignOf(dx) * m;
        dy = SignOf(dy) * m;
    }
    // origin_ stays unchanged on this return, so slow movement adds up: two steps of one pixel
    // count as 2 and pass.
    if (std::abs(dx) <= 1 && std::abs(dy) < 2) return;
    const bool left = MovesLeftEdge(handleDrag_);
    const bool top = MovesTopEdge(handleDrag_);
    gdi::Rect r = bounds_;
    (left ? r.left : r.right) += dx;
    (top ? r.top : r.bottom) += dy;
    if ((left && dx) || (top && dy)) env_.FrameMoved = true;
    const int32_t minWidth = kMinSize;
    // A horizontal line has its own minimum height, apart from the other objects.
    const int32_t minHeight = dynamic_cast<TRtOHorzLine*>(Object) ? kMinLineHeight : kMinSize;
    if (r.Width() < minWidth) (left ? r.left = r.right - minWidth : r.right = r.left + minWidth);
    if (r.Height() < minHeight) (top ? r.top = r.bottom - minHeight : r.bottom = r.top + minHeight);
    if (ratio > 0) {
        // The opposite edge stays where it is.
        const int32_t b = BorderWidth;
        // The ratio is that of the object without its border, so the border comes off the height
        // and is added to the width again. With ratio 2, border 4 and height 58, the inner height
        // is 50 and the width 100 + 8 = 108.
        const int32_t width = int32_t(std::lround(ratio * (r.Height() - 2 * b))) + 2 * b;
        (left ? r.left = r.right - width : r.right = r.left + width);
    }
    bounds_ = r;
    // Advances by the movement used, not to the pointer. After a corner step of 4 out of a pointer
    // move of 10 and 4, the other 6 pixels still count in the next call.
    origin_ = {origin_.x + dx, origin_.y + dy};
    LayoutHandles();
    Changed();
    if (Window) Window->FrameRepaint();
}

// Applies the dragged size to the object, or drops it when there is no object or reference or the
// text may not be edited. In both cases the frame is hidden and shown again. If applying throws,
// the frame is hidden and the exception passed on.
void TRtFrameObject::EndHandleDrag() {
    if (!HandleDragging()) return;
    TRtRTFTextInput& t = env_.Text();
    TRtFreshUndoGroup group(t);
    // Both scroll positions are put back before the repaint, so the view stays where it was
    // whatever the calls between do to them.
    const int32_t vert = t.VertScroll;
    const int32_t horz = t.HorzScroll;
    if (Window) Window->CaptureMouse(false);
    handleDrag_ = -1;
    // A text that may not be changed keeps the object's size; the frame goes back around it.
    const bool sized = Object && Reference && env_.MayEdit();
    // Kept for OnObjectChanged, which runs after the frame has been hidden and shown again.
    TTextObj* reference = Reference;
    try {
        if (sized) {
            // Must come before the new width and height are set, while the object still has its
            // old size.
            t.SaveObjectUndo(Reference, nullptr, meutChangeGraphic, uakObjectSize);
            const double ratio = keepRatio_ ? ShownRatio() : 0;
            // Pixels per inch at the current zoom, used to turn pixels into twips (1440 to the
            // inch). At 96 dpi and 150 % this is 144, so an inner height of 72 pixels becomes 720
            // twips.
            const double perInch = double(std::max(1, t.ScreenResolution)) * std::max(1, t.Zoom) / 100.0;
            const int32_t b = BorderWidth;
            const int32_t height = std::max(10, int32_t(std::lround((bounds_.Height() - 2 * b) * 1440.0 / perInch)));
            int32_t width = std::max(10, int32_t(std::lround((bounds_.Width() - 2 * b) * 1440.0 / perInch)));
            // After a corner drag the width follows from the height in twips, so the pixel
            // rounding of the frame's width does not disturb the proportions: ratio 1.5 and height
            // 720 give 1080.
            if (ratio > 0) width = std::max(10, int32_t(std::lround(ratio * height)));
            if (env_.FrameMoved && Reference->kind == tokParRelative) MovePositioned();
            Object->SetWidthTW(width);
            Object->SetHeightTW(height);
            env_.UpdateObjectSizes(Object);
            t.NotifyChange();
        }
    } catch (...) {
        env_.HideObjectFrame();
        throw;
    }
    env_.HideObjectFrame();
    t.InvalidateVisiblePars();
    t.VertScroll = vert;
    t.HorzScroll = horz;
    t.RepaintAll();
    t.ShowCursor();
    // The object stays selected: the frame comes back around its new size.
    env_.ShowObjectFrame();
    if (env_.OnViewChanged) env_.OnViewChanged();
    if (sized && env_.OnObjectChanged) env_.OnObjectChanged(reference, false);
}

// ================= moving the frame

gdi::Point TRtFrameObject::InnerTopLeftAt100() const {
    // The object's top-left corner, inside the border, with scrolling and zoom taken out.
    // HorzScroll is subtracted and VertScroll added because the view adds the first and subtracts
    // the second, as TCaret::UpdatePosition does. At zoom 150, unscrolled and without inset, left
    // 146 and border 4 give 150 * 100 / 150 = 100.
    const TRtRTFTextInput& t = env_.Text();
    const int32_t zoom = std::max(1, t.Zoom);
    const int32_t x = (bounds_.left + BorderWidth - t.ScaleByZoom(t.HorzScroll) - t.ScaleByZoom(t.LeftInset)) * 100 / zoom;
    const int32_t y = (t.ScaleByZoom(t.VertScroll) + bounds_.top + BorderWidth) * 100 / zoom;
    return {x, y};
}

// A handler, when set, replaces the built-in move. The two take different units: the handler gets
// the corner at 100 % zoom, MovePositionedObject gets it in the frame's own pixels.
void TRtFrameObject::MovePositioned() {
    if (env_.OnMovePositionedObject) {
        const gdi::Point p = InnerTopLeftAt100();
        env_.OnMovePositionedObject(Reference, p.x, p.y);
    } else {
        env_.MovePositionedObject(Reference, bounds_.left + BorderWidth, bounds_.top + BorderWidth);
    }
}

void TRtFrameObject::MouseDown(int32_t x, int32_t y) {
    if (moving_ || !env_.Text().HasEditOption(rtObjectMoving)) return;
    moving_ = true;
    // Stays false until MouseMove sees a real shift, so a plain click does not move the object.
    // The drop target is reset as well, so none is left over from an earlier drag.
    moved_ = false;
    origin_ = {x, y};
    if (Window) Window->CaptureMouse(true);
    dropPar_ = nullptr;
    dropIndex_ = 0;
}

void TRtFrameObject::MouseMove(int32_t x, int32_t y) {
    // AutoScroll has moved the pointer itself and already corrected origin_; the mouse move this
    // causes must not shift the frame.
    if (skipNextMove_) {
        skipNextMove_ = false;
        return;
    }
    if (!moving_ || !visible_) return;
    const int32_t dx = x - origin_.x;
    const int32_t dy = y - origin_.y;
    if (dx == 0 && dy == 0) return;
    moved_ = true;
    // The size stays the same and the handles are placed relative to the frame, so they need no
    // new layout.
    bounds_ = {bounds_.left + dx, bounds_.top + dy, bounds_.right + dx, bounds_.bottom + dy};
    origin_ = {x, y};
    Changed();
    TrackDropTarget();
    AutoScroll();
    env_.Text().ShowCursor();
}

// The text position under the frame's top-left corner becomes the drop
// target and the cursor; the line is found a border's width below the
// object's top: the frame's border, and an object a little taller than its
// line's ascent, reach above the line the object stands in.
void TRtFrameObject::TrackDropTarget() {
    TRtRTFTextInput& t = env_.Text();
    TParagraph* par = nullptr;
    TLine* line = nullptr;
    const int32_t lx = t.UnscaleByZoom(bounds_.left) - t.LeftInset;
    const int32_t ly = t.UnscaleByZoom(bounds_.top + 2 * BorderWidth) - t.TopInset + t.VertScroll;
    t.FindLineAtPos(par, line, lx, ly);
    const bool inFlow = Reference && Reference->kind == tokInFlow;
    TRtPosition own;
    const int32_t id = inFlow ? t.ObjRefs().FindObjectId(Reference) : 0;
    const bool ownFound = id != 0 && t.FindObjectChar(id, own);
    if (!par || !line) return;
    dropPar_ = par;
    // An object outside the text flow needs just a paragraph to belong to, so the index is 0 and
    // the cursor goes to the paragraph's start.
    if (!inFlow) {
        dropIndex_ = 0;
        t.Cursor = {par, par->firstLine, 0};
    } else {
        const int32_t index = t.CharIndexAtX(par, line, lx);
        // Behind the object in its own line the text moves left by the
        // object's width once the object leaves: the object lands where the
        // frame stands in the line as it will be.
        int32_t target = index;
        // Say characters are 10 wide and the object, 40 wide, stands at offset 3, from x 30 to 70.
        // For lx 80 the index is 5, but the character at x 120, index 9, will stand at 80 once the
        // object is gone, so the target is 9. The index still counts the object itself.
        if (ownFound && own.line == line && index > own.offset) {
            const int32_t width = t.CharIndexToX(par, line, own.offset + 1) - t.CharIndexToX(par, line, own.offset);
            target = std::max(index, t.CharIndexAtX(par, line, lx + width));
        }
        // dropIndex_ counts from the paragraph's start, with each earlier line adding its length
        // plus one. After lines of 10 and 8, target 4 gives 11 + 9 + 4 = 24.
        int32_t before = 0;
        for (TLine* l = par->firstLine; l && l != line; l = l->next) before += int32_t(l->Length()) + 1;
        dropIndex_ = before + target;
        // The cursor takes the index under the frame in the line as it stands now, not the shifted
        // target.
        t.Cursor = {par, line, index};
    }
    t.UpdateCaretPos();
}

// A frame dragged out of the window scrolls the view; the pointer moves along.
void TRtFrameObject::AutoScroll() {
    TRtRTFTextInput& t = env_.Text();
    const int32_t before = t.VertScroll;
    const int32_t height = bounds_.Height();
    if (bounds_.top < 0) {
        t.ScrollUp(-bounds_.top);
    } else if (height < t.VisibleHeight && bounds_.bottom > t.VisibleHeight) {
        t.ScrollDown(bounds_.bottom - t.VisibleHeight);
    }
    // Measured from VertScroll rather than from the amount asked for, as the scroll may have moved
    // less. The pointer and origin_ shift by the same pixels, so the distance between them is
    // kept: 20 units down at 150 % move both up by 30.
    const int32_t moved = t.ScaleByZoom(t.VertScroll - before);
    if (moved == 0) return;
    origin_.y -= moved;
    if (Window) Window->MovePointer(0, -moved);
    skipNextMove_ = true;
}

void TRtFrameObject::MouseUp(int32_t x, int32_t y) {
    TRtRTFTextInput& t = env_.Text();
    if (!moving_) return;
    moving_ = false;
    if (Window) Window->CaptureMouse(false);
    // Nothing is dropped without a real move, or within the guard time after a double click, whose
    // last button release also arrives here.
    if (moved_ && Now() >= guardUntil_ && Reference) {
        const bool positioned = Reference->kind == tokParRelative || Reference->kind == tokPageRelative;
        if (positioned) env_.FrameMoved = true;
        // Without a CanEdit handler the move is allowed.
        if (!env_.CanEdit || env_.CanEdit()) {
            t.SetDropMark(nullptr, nullptr, 0, 0);
            if (positioned) {
                MovePositioned();
            } else if (dropPar_) {
                if (env_.OnMoveInlineObject) {
                    env_.OnMoveInlineObject(Reference, dropPar_, dropIndex_);
                } else {
                    env_.MoveInlineObject(Reference, dropPar_, dropIndex_);
                }
            }
        }
    }
    env_.FrameMoved = false;
    // Runs after a refused drop or a plain click too, so the frame is set up afresh around the
    // object instead of staying where it was dragged.
    env_.HideObjectFrame();
    env_.ShowObjectFrame();
    if (env_.OnViewChanged) env_.OnViewChanged();
}

void TRtFrameObject::DblClick() {
    if (!Object || !Reference) return;
    // Copies, so the calls below do not depend on the members should Activate change them.
    TTextObj* reference = Reference;
    TRtObject* object = Object;
    object->Activate();
    const bool activatable = object->IsActivatable();
    if (env_.OnTextObjectEdit) env_.OnTextObjectEdit(reference, activatable);
    env_.HideObjectFrame();
    // Taken after the edit handler returns, so time spent in the handler does not use up the
    // guard.
    guardUntil_ = Now() + kDoubleClickGuardMs;
}

// ================= painting

void TRtFrameObject::Paint(gdi::Canvas& canvas) {
    TRtRTFTextInput& t = env_.Text();
    const int32_t w = bounds_.Width();
    const int32_t h = bounds_.Height();
    const int32_t b = BorderWidth;
    const gdi::Rect strips[4] = {{0, 0, w, b}, {0, 0, b, h}, {w - b, 0, w, h}, {0, h - b, w, h}};
    const bool thin = t.ViewOptions & rtThinObjectFrames;
    for (const gdi::Rect& s : strips) {
        // The background goes under the hatching; a thin frame keeps the plain background and gets
        // a dotted outline below.
        canvas.FillRect(s, gdi::SolidBrush(t.GetBackgroundColor()));
        if (!thin) canvas.FillRect(s, gdi::HatchBrush(gdi::HatchStyle::BDiagonal, FrameColor));
    }
    const gdi::Rect inner{b, b, w - b, h - b};
    // The object is drawn here only when there is room inside the border and the selection holds.
    if (Object && !inner.IsEmpty() && env_.SelectionHolds()) {
        canvas.FillRect(inner, gdi::SolidBrush(t.GetBackgroundColor()));
        const int32_t saved = canvas.SaveDC();
        canvas.IntersectClipRect(inner.left, inner.top, inner.right, inner.bottom);
        try {
            Object->PaintTo(canvas, inner);
        } catch (...) {
            // An object that cannot paint leaves its room empty; the text marks it.
        }
        // Reached after a failed PaintTo too, as the exception is caught; otherwise the clip to
        // the inner area would cut off the outline and handles drawn next.
        canvas.RestoreDC(saved);
    }
    gdi::Pen pen;
    pen.style = thin ? gdi::PenStyle::Dot : gdi::PenStyle::Solid;
    pen.color = FrameColor;
    canvas.SetPen(pen);
    canvas.SetBrush(gdi::NullBrush());
    // One pixel outside the inner area, so the outline falls on the border; the null brush keeps
    // it from filling over the object.
    canvas.Rectangle(inner.left - 1, inner.top - 1, inner.right + 1, inner.bottom + 1);
    gdi::Pen handlePen;
    handlePen.color = FrameColor;
    canvas.SetPen(handlePen);
    canvas.SetBrush(gdi::SolidBrush(gdi::SysColor(gdi::COLOR_WINDOW)));
    // The handles come last so that they lie on top of the border and the outline.
    for (const TRtFrameHandle& handle : handles_) {
        if (!handle.visible) continue;
        canvas.Rectangle(handle.bounds.left, handle.bounds.top, handle.bounds.right, handle.bounds.bottom);
    }
}
