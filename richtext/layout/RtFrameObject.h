#pragma once
// TRtFrameObject: the frame shown around a selected embedded object, with a
// hatched border, the object painted inside and up to eight sizing handles.
// Dragging a handle resizes the object (corners keep its aspect ratio),
// dragging the frame moves it (an inline object to another text position, a
// positioned one to another place on the page), a double click opens the
// object. This class holds the frame's state and behaviour; a window of the
// editor (TRtFrameWindow) shows it. All points and bounds are pixels of the
// editor's view.

#include "platform/gdi/GdiTypes.h"

#include <array>
#include <cstdint>
#include <functional>

namespace gdi {
class Canvas;
}
class TRtObject;
class TRtObjectEnv;
struct TParagraph;
struct TTextObj;

// What the frame asks of the window that shows it.
class TRtFrameWindow {
public:
    virtual ~TRtFrameWindow() = default;
    // Bounds, visibility or the shown handles changed: the window follows.
    virtual void FrameChanged() {}
    virtual void FrameRepaint() {}
    virtual void CaptureMouse(bool on) {}
    // The pointer moves with the view while a frame drag scrolls it.
    virtual void MovePointer(int32_t dx, int32_t dy) {}
};

// The handles in the order top-left, top, top-right, right, bottom-right,
// bottom, bottom-left, left. A non-zero factor moves that axis; a negative
// one marks a corner.
struct TRtFrameHandle {
    int8_t xFactor = 0;
    int8_t yFactor = 0;
    bool visible = false;
    gdi::Rect bounds;  // in the frame
};

class TRtFrameObject {
public:
    static constexpr int32_t kHandleSize = 7;
    static constexpr int32_t kMinSize = 16;
    static constexpr int32_t kMinLineHeight = 8;  // a horizontal line
    static constexpr int64_t kDoubleClickGuardMs = 300;

    explicit TRtFrameObject(TRtObjectEnv& env);

    // ---- state
    const gdi::Rect& Bounds() const { return bounds_; }
    // Never smaller than twice the border; the handles follow unless one is dragged.
    void SetBounds(const gdi::Rect& bounds);
    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    int32_t BorderWidth = 4;
    TRtObject* Object = nullptr;
    TTextObj* Reference = nullptr;
    gdi::Color FrameColor = gdi::Rgb(0, 0, 0);
    const std::array<TRtFrameHandle, 8>& Handles() const { return handles_; }
    void ShowHandles(bool width, bool height, bool corners);
    bool HandleDragging() const { return handleDrag_ >= 0; }
    bool Moving() const { return moving_; }
    // The visible handle under a point of the frame; -1 for none.
    int32_t HandleAt(int32_t x, int32_t y) const;
    TRtFrameWindow* Window = nullptr;
    // Milliseconds of a steady clock (tests set their own).
    std::function<int64_t()> Clock;

    // ---- behaviour (points in view pixels)
    void LayoutHandles();
    void StartHandleDrag(int32_t handle, int32_t x, int32_t y);
    void HandleDrag(int32_t x, int32_t y);
    void EndHandleDrag();
    // A press outside the handles starts a frame move (with rtObjectMoving).
    void MouseDown(int32_t x, int32_t y);
    void MouseMove(int32_t x, int32_t y);
    void MouseUp(int32_t x, int32_t y);
    void DblClick();
    // Paints the frame in its own coordinates (0, 0 at its top-left).
    void Paint(gdi::Canvas& canvas);

private:
    TRtObjectEnv& env_;
    gdi::Rect bounds_{-1000, -1000, -900, -900};
    bool visible_ = false;
    std::array<TRtFrameHandle, 8> handles_;
    int32_t handleDrag_ = -1;
    bool keepRatio_ = false;
    bool layingOut_ = false;
    gdi::Point origin_;
    int64_t guardUntil_ = 0;
    bool skipNextMove_ = false;
    bool moving_ = false;
    bool moved_ = false;  // a press without a move drops nothing
    TParagraph* dropPar_ = nullptr;
    int32_t dropIndex_ = 0;

    int64_t Now() const;
    double ShownRatio() const;
    void Changed();
    gdi::Point InnerTopLeftAt100() const;
    void MovePositioned();
    void TrackDropTarget();
    void AutoScroll();
};
