#pragma once
// TRtFrameObjectWindow: the window that shows an object's sizing frame
// (TRtFrameObject) over the editor's view. It follows the frame's bounds and
// visibility, paints it, shows the sizing cursor over the handles and hands
// the mouse to the frame in pixels of the view.

#include "richtext/layout/RtFrameObject.h"

#include <QtWidgets/QWidget>

class TRtObjectEnv;

class TRtFrameObjectWindow : public QWidget, public TRtFrameWindow {
public:
    // A child of the editor's view.
    TRtFrameObjectWindow(TRtObjectEnv& env, QWidget* view);
    ~TRtFrameObjectWindow() override;

    // The editor's part (points in the view): a press on an embedded object
    // selects it and one elsewhere drops the selection; Delete and Backspace
    // delete the selected object, Escape drops it, other keys drop it first.
    // True when the press or key was used up.
    bool PressInView(int32_t x, int32_t y);
    bool KeyInView(int key);
    // The view changed (zoom, layout): a shown frame goes where its object is now.
    void FollowView();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TRtObjectEnv& env_;
    bool followPending_ = false;

    TRtFrameObject& Frame();
    QPoint InView(QMouseEvent* event) const;
    void ShowCursorFor(int32_t handle);

    // TRtFrameWindow
    void FrameChanged() override;
    void FrameRepaint() override { update(); }
    void MovePointer(int32_t dx, int32_t dy) override;
};
