#pragma once
// The base of on-page manipulators of a turned element: handles drawn on the
// view over the selected figure that change it by dragging. It keeps the
// element's centre, size and angle (mm, degrees) and the two matrices
// between the element's unturned frame and the page. The host calls the
// mouse operations before its own mouse handling and skips that when they
// answer true. X and Y are device pixels of the view.

#include "foundation/Matrix.h"
#include "foundation/PointHelpers.h"

#include <QtCore/Qt>

#include <cstdint>
#include <functional>

class TElementManipulator {
public:
    TElementManipulator();
    virtual ~TElementManipulator() = default;

    virtual bool MouseDown(Qt::MouseButton button, uint32_t shift, int32_t x, int32_t y);
    virtual bool MouseMove(uint32_t shift, int32_t x, int32_t y);
    virtual bool MouseUp(Qt::MouseButton button, uint32_t shift, int32_t x, int32_t y);
    virtual void DrawHandles() {}
    virtual void InvalidateHandles() {}
    // The device area the manipulator and its element cover; the base gives
    // the empty rectangle.
    virtual void GetBounds(TRect& bounds);
    // True, with the cursor, over something the manipulator drags.
    virtual bool GetCursor(int32_t x, int32_t y, int32_t& cursor);

    // Matrix turns by +Angle about the centre (unturned frame to page),
    // InverseMatrix by -Angle.
    void UpdateMatrices();

    // The snap step of drags (mm).
    float Step = 0.01f;
    TMatrix3 Matrix{};
    TMatrix3 InverseMatrix{};
    // Just before the manipulator changes the element.
    std::function<void(TElementManipulator& sender)> OnChanging;
    float CenterX = 0;
    float CenterY = 0;
    float Width = 0;
    float Height = 0;
    float Angle = 0;
};
