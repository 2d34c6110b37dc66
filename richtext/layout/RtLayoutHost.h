#pragma once
// What the layout asks of the window it lays a text out for: the caret, the
// scroll extents, repainting, the posted change notification and the size of
// an edit box. Every operation has a harmless default, so a text lays out
// without any window (tests, printing); the editor control implements it.

#include "platform/gdi/GdiTypes.h"

#include <cstdint>

class TRtLayoutHost {
public:
    virtual ~TRtLayoutHost() = default;
    // Hides the caret; whether it was shown.
    virtual bool HideCaret() { return false; }
    virtual void ShowCaret() {}
    virtual void CaretPositionChanged() {}
    virtual void HorzExtentChanged() {}
    // True when the visible width changed (a scroll bar appeared or went).
    virtual bool VertExtentChanged() { return false; }
    virtual void Invalidate() {}
    // The layout painted this part of the window (window pixels) into the
    // window's picture; the window shows it with its next update.
    virtual void AreaPainted(const gdi::Rect& area) {}
    // The layout moved the rows of this part of the window's picture by dy
    // (what moved out of it is dropped); the window moves what it shows of
    // them alike, or shows the part again.
    virtual void AreaMoved(const gdi::Rect& area, int32_t dy) { AreaPainted(area); }
    // Moves the window's pixels inside area (screen pixels of the window) by
    // (dx, dy); pixels moved out of the area are dropped, those outside it
    // stay. False when it cannot, and the whole window is repainted instead.
    virtual bool ScrollWindow(int32_t dx, int32_t dy, const gdi::Rect& area) { return false; }
    // Kinds collect until the window handles them: 1 layout, 4 selection, 8 horizontal view.
    virtual void PostChangeNotification(int32_t kind) {}
    virtual int32_t ClientWidth() const { return 0; }
    virtual int32_t ClientHeight() const { return 0; }
    // Resizes an edit box (screen pixels); false when the window cannot be resized.
    virtual bool ResizeBox(int32_t width, int32_t height) { return false; }
    virtual bool IsDesigning() const { return false; }
    // The width lines wrap at or the page size may have changed.
    virtual void PageSizeChanged() {}
};
