/*
 * Shows the frame around a selected object as a child widget of the editor's view and feeds it the
 * mouse. The frame object keeps the bounds, the handles and the drag state; this widget follows
 * its geometry, paints it and translates events. The view hands its own presses and keys to
 * PressInView and KeyInView first, and true from them means the event is used up.
 */
#include "richtext/editor/widgets/RtFrameObjectWindow.h"

#include "platform/gdi/BitmapCanvas.h"
#include "richtext/layout/RtObjectEnv.h"
#include "richtext/layout/RtRTFTextInput.h"
#include "richtext/model/TextOptions.h"

#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

namespace {

// The sizing cursors of the handles, top-left first and clockwise.
constexpr Qt::CursorShape kHandleCursors[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                               Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                               Qt::SizeBDiagCursor, Qt::SizeHorCursor};

}  // namespace

TRtFrameObjectWindow::TRtFrameObjectWindow(TRtObjectEnv& env, QWidget* view) : QWidget(view), env_(env) {
    // paintEvent covers the whole widget, so Qt needn't erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves must arrive with no button down too, or the cursor wouldn't change over the handles.
    setMouseTracking(true);
    Frame().Window = this;
    FrameChanged();
}

TRtFrameObjectWindow::~TRtFrameObjectWindow() {
    // Another window may have taken over the frame by now, and its link must stay. The environment
    // has to outlive this widget, since it is used here.
    if (Frame().Window == this) Frame().Window = nullptr;
}

TRtFrameObject& TRtFrameObjectWindow::Frame() { return env_.Frame(); }

void TRtFrameObjectWindow::FrameChanged() {
    const gdi::Rect& b = Frame().Bounds();
    setGeometry(b.left, b.top, b.Width(), b.Height());
    setVisible(Frame().Visible());
    if (Frame().Visible()) raise();
    update();
}

// A press beside any object, or with object selecting switched off, drops the current selection
// and goes on to the view as an ordinary click.
bool TRtFrameObjectWindow::PressInView(int32_t x, int32_t y) {
    TRtRTFTextInput& t = env_.Text();
    TTextObj* ref = t.HasEditOption(rtObjectSelecting) ? t.ObjectRefAtPoint(x, y) : nullptr;
    if (!ref) {
        if (t.SelectedObjectRef || env_.SelectedReference()) t.SelectObject(nullptr, false);
        return false;
    }
    t.SelectObject(ref, true);
    t.RepaintAll();
    return true;
}

bool TRtFrameObjectWindow::KeyInView(int key) {
    TRtRTFTextInput& t = env_.Text();
    if (!env_.SelectedReference()) return false;
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        // A modifier alone is no command yet, so the object stays selected.
        case Qt::Key_Meta: return false;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            // A refused deletion still uses up the key, or the view would go on to handle it as
            // text editing. An unset CanEdit counts as permission.
            if (!t.HasEditOption(rtObjectDeletion) || (env_.CanEdit && !env_.CanEdit())) return true;
            env_.DeleteSelectedObject();
            return true;
        case Qt::Key_Escape:
            t.SelectObject(nullptr, false);
            t.RepaintAll();
            return true;
        default:
            t.SelectObject(nullptr, false);
            return false;
    }
}

// Later, from the event loop: the view may change in the middle of an edit.
void TRtFrameObjectWindow::FollowView() {
    // Several changes in one edit lead to a single update.
    if (followPending_ || !Frame().Visible()) return;
    followPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared first, so a request made during ShowObjectFrame is queued and not lost. The
        // frame is tested again because it may have been hidden or grabbed since.
        followPending_ = false;
        if (Frame().Visible() && !Frame().Moving() && !Frame().HandleDragging()) env_.ShowObjectFrame();
    });
}

void TRtFrameObjectWindow::MovePointer(int32_t dx, int32_t dy) { QCursor::setPos(QCursor::pos() + QPoint(dx, dy)); }

void TRtFrameObjectWindow::paintEvent(QPaintEvent*) {
    gdi::BitmapCanvas canvas(width(), height(), 96);
    Frame().Paint(canvas);
    QPainter painter(this);
    painter.drawImage(0, 0, canvas.bitmap().image());
}

// The frame moves under the pointer while it is dragged, so points are taken in the view.
QPoint TRtFrameObjectWindow::InView(QMouseEvent* event) const { return pos() + event->position().toPoint(); }

void TRtFrameObjectWindow::ShowCursorFor(int32_t handle) {
    if (handle >= 0) {
        setCursor(kHandleCursors[handle]);
    } else {
        setCursor(env_.Text().HasEditOption(rtObjectMoving) ? Qt::SizeAllCursor : Qt::ArrowCursor);
    }
}

void TRtFrameObjectWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint local = event->position().toPoint();
    const QPoint p = InView(event);
    // Handles are looked up in widget coordinates, drags run in view coordinates: with the widget
    // at (100, 50), a press at (10, 5) starts the drag at (110, 55).
    const int32_t handle = Frame().HandleAt(local.x(), local.y());
    if (handle >= 0) {
        Frame().StartHandleDrag(handle, p.x(), p.y());
    } else {
        Frame().MouseDown(p.x(), p.y());
    }
}

void TRtFrameObjectWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = InView(event);
    if (Frame().HandleDragging()) {
        Frame().HandleDrag(p.x(), p.y());
        return;
    }
    if (Frame().Moving()) {
        Frame().MouseMove(p.x(), p.y());
        return;
    }
    const QPoint local = event->position().toPoint();
    ShowCursorFor(Frame().HandleAt(local.x(), local.y()));
}

void TRtFrameObjectWindow::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing another button must not end a drag made with the left one.
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = InView(event);
    if (Frame().HandleDragging()) {
        Frame().EndHandleDrag();
    } else {
        Frame().MouseUp(p.x(), p.y());
    }
}

void TRtFrameObjectWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends this in place of the second press, so the release that follows reaches MouseUp
    // without a new MouseDown.
    if (event->button() == Qt::LeftButton) Frame().DblClick();
}
