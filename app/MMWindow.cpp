/*
 * Turns a world measured in millimetres into scrolled, zoomed pixels and passes mouse, wheel and
 * key events on to handlers. Zoom and offsets live twice, in bufferCanvas_ and windowCanvas_, and
 * changes go through both so that rendering and hit positions agree. Invalidation collects in
 * pending_; a paint event renders its bounding rectangle into the buffer, copies it into frame_
 * and draws the frame on the viewport. Scroll bar moves end in ScrollBarMoved, which updates the
 * offsets first and then shifts the frame or invalidates it. Zooms and resizes recompute the
 * ranges first, which centres both bars, and then set the wanted position.
 */
#include "app/MMWindow.h"

#include "app/Cursors.h"
#include "figures/widgets/TrackerDragLoop.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Sizes beyond this many millimetres (100 m) are taken as this.
constexpr float kMaxWorldMM = 100000.0f;
constexpr int kWheelNotch = 120;
// The world reaches at least this far beyond the client area.
constexpr int kWorldOverhang = 100;

// NaN and infinity keep the previous size, since clamp would let a NaN through. Finite values are
// limited: -5 becomes 0 and 250000 becomes 100000.
float SaneSize(float mm, float previous) {
    if (!std::isfinite(mm)) return previous;
    return std::clamp(mm, 0.0f, kMaxWorldMM);
}

// TRect excludes its right and bottom edges while the two-point QRect includes them, hence the -
// 1: left 10 and right 20 give the columns 10 to 19, width 10.
QRect NormalizedQRect(const TRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)).normalized(); }

// Uses left + width because QRect::right() is the last column inside the rectangle, one less than
// the edge TRect wants.
TRect ToTRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

struct StandardCursor {
    int32_t id;
    Qt::CursorShape shape;
};

// The standard cursor constants of the class library.
constexpr StandardCursor kStandardCursors[] = {
    {-1, Qt::BlankCursor},       {-2, Qt::ArrowCursor},         {-3, Qt::CrossCursor},
    {-4, Qt::IBeamCursor},       {-5, Qt::SizeAllCursor},       {-6, Qt::SizeBDiagCursor},
    {-7, Qt::SizeVerCursor},     {-8, Qt::SizeFDiagCursor},     {-9, Qt::SizeHorCursor},
    {-10, Qt::UpArrowCursor},    {-11, Qt::WaitCursor},         {-12, Qt::DragMoveCursor},
    {-13, Qt::ForbiddenCursor},  {-14, Qt::SplitHCursor},       {-15, Qt::SplitVCursor},
    {-16, Qt::DragCopyCursor},   {-17, Qt::WaitCursor},         {-18, Qt::ForbiddenCursor},
    {-19, Qt::BusyCursor},       {-20, Qt::WhatsThisCursor},    {-21, Qt::PointingHandCursor},
    {-22, Qt::SizeAllCursor},
};

// Negative ids are looked up in the table, and one without an entry, such as -23, gives the arrow.
// From 0 up the order of the tests matters: 0 is the default, 1 to 99 go to ScreenCursor and the
// rest to the cursor resources.
QCursor CursorOf(int32_t id) {
    if (id < 0) {
        for (const StandardCursor& c : kStandardCursors)
            if (c.id == id) return QCursor(c.shape);
        return QCursor(Qt::ArrowCursor);
    }
    if (id == 0) return QCursor(Qt::ArrowCursor);
    if (id < 100) return ScreenCursor(id);
    return LoadCursorResource(id);
}

// The hourglass while a zoom recomputes the view.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so this push needs exactly one pop. The destructor
    // does it on every way out of the scope, and copying is deleted because a copy would pop a
    // second time.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Moves the pixels of the image by (dx, dy); what is uncovered keeps its old pixels.
void ShiftPixels(gdi::BitmapCanvas& canvas, int dx, int dy) {
    const int w = canvas.bitmap().Width();
    const int h = canvas.bitmap().Height();
    // Pixels of a row that stay in view. With w = 100, dx = 30 keeps 70 and copies from column 0
    // to column 30; dx = -30 copies from column 30 to column 0. When nothing stays in view the
    // image is left as it is.
    const int keep = w - std::abs(dx);
    if (keep <= 0 || std::abs(dy) >= h) return;
    const int srcX = std::max(0, -dx);
    const int dstX = std::max(0, dx);
    auto moveRow = [&](int y) {
        uint32_t* dst = canvas.ScanLine(y);
        const uint32_t* src = canvas.ScanLine(y - dy);
        // memmove and not memcpy: with dy = 0 source and target are the same row and overlap.
        std::memmove(dst + dstX, src + srcX, static_cast<size_t>(keep) * sizeof(uint32_t));
    };
    // Row y is read from row y - dy. Moving down, the rows go from the bottom up, and moving up
    // from the top down, so that no source row is overwritten before it has been read.
    if (dy > 0) {
        for (int y = h - 1; y >= dy; --y) moveRow(y);
    } else {
        for (int y = 0; y < h + dy; ++y) moveRow(y);
    }
}

}  // namespace

// Collects the repaints of a zoom or resize into one.
class TMMWindow::RedrawOff {
public:
    // A counter and not a flag, because scopes can nest: a resize that re-applies a fit runs
    // ZoomAt inside its own scope. While it is above 0 ScrollContent shifts no pixels, and the
    // outermost scope invalidates everything at its end.
    explicit RedrawOff(TMMWindow& w) : w_(w) { ++w_.redrawOff_; }
    ~RedrawOff() {
        if (--w_.redrawOff_ == 0) w_.InvalidateAll();
    }
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    TMMWindow& w_;
};

// frame_ is declared before windowCanvas_, so it exists when the canvas receives its address. The
// callbacks set here capture this; the destructor stops the timer so that no tick arrives during
// the teardown.
TMMWindow::TMMWindow(QWidget* parent)
    : QAbstractScrollArea(parent),
      windowCanvas_(&frame_),
      color_(gdi::ResolveColor(gdi::SystemColor(gdi::COLOR_BTNFACE))),
      autoScrollTimer_(std::make_unique<TQtViewTimer>()) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers the exposed region with pixels of the frame, so Qt need not erase it
    // first; erasing would flicker.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setAutoFillBackground(false);
    // Without tracking Qt reports moves only while a button is held, and OnMouseMove would miss
    // plain hovering.
    viewport()->setMouseTracking(true);
    bufferCanvas_.Reset(kResetScreen);
    windowCanvas_.Reset(kResetScreen);
    // Drawing that goes directly into the frame reports the touched rectangle, which is then shown
    // without rendering it again.
    frame_.OnTouched = [this](const gdi::Rect& r) { ShowFeedback(r); };
    for (int bar : {kHorizontal, kVertical}) {
        Bar(bar)->setSingleStep(kLineStep);
        connect(Bar(bar), &QScrollBar::valueChanged, this, [this, bar](int value) { ScrollBarMoved(bar, value); });
    }
    autoScrollTimer_->OnTimeout = [this] { AutoScrollTick(); };
    CursorPosition = [this] { return viewport()->mapFromGlobal(QCursor::pos()); };
    SizeImages();
    UpdateScrollRanges(true);
}

TMMWindow::~TMMWindow() {
    autoScrollTimer_->Stop();
    // Releases the grab only when this viewport holds it, so that another widget's grab survives.
    if (HasMouseCapture()) viewport()->releaseMouse();
}

// ---- sizes

void TMMWindow::ChangeSize(float& size, float mm) {
    // The old value goes in as the fallback for a number that is not finite.
    size = SaneSize(mm, size);
    UpdateScrollRanges(true);
    InvalidateAll();
}

void TMMWindow::SetTemplateWidth(float w) { ChangeSize(templateWidth_, w); }
void TMMWindow::SetTemplateHeight(float h) { ChangeSize(templateHeight_, h); }
void TMMWindow::SetWorldWidth(float w) { ChangeSize(worldWidth_, w); }
void TMMWindow::SetWorldHeight(float h) { ChangeSize(worldHeight_, h); }

void TMMWindow::SetColor(gdi::Color c) {
    color_ = c;
    InvalidateAll();
}

// ---- scroll ranges and positions

QScrollBar* TMMWindow::Bar(int bar) const { return bar == kHorizontal ? horizontalScrollBar() : verticalScrollBar(); }

int TMMWindow::ClientWidth() const { return viewport()->width(); }
int TMMWindow::ClientHeight() const { return viewport()->height(); }
QRect TMMWindow::ClientRect() const { return viewport()->rect(); }

// Zoom and offsets must be changed through here. Positions are computed with windowCanvas_ but
// figures are painted with bufferCanvas_, so a change to one alone would draw them away from where
// the mouse finds them.
void TMMWindow::ForBothCanvases(const std::function<void(TScaleCanvas&)>& change) {
    change(bufferCanvas_);
    change(windowCanvas_);
}

// Reading one canvas is enough as both carry the same offset. It still holds the previous position
// when a scroll bar has just moved, and ScrollBarMoved depends on that.
int TMMWindow::DeviceOffset(int bar) const {
    return bar == kHorizontal ? windowCanvas_.DeviceOffsetX : windowCanvas_.DeviceOffsetY;
}

void TMMWindow::SetDeviceOffset(int bar, int offset) {
    ForBothCanvases([bar, offset](TScaleCanvas& c) {
        if (bar == kHorizontal) {
            c.SetDeviceOffsetX(offset);
        } else {
            c.SetDeviceOffsetY(offset);
        }
    });
}

int TMMWindow::ScrollPosition(int bar) const { return Bar(bar)->value(); }
int TMMWindow::ScrollMaximum(int bar) const { return Bar(bar)->maximum(); }

int TMMWindow::PageStep(int rangeMin, int rangeMax, int clientExtent) {
    // Range 1600 and client 800 give min(266, 160) = 160; range 100 gives 16, which is raised to
    // 60.
    return std::max(60, std::min((rangeMax - rangeMin) / 6, clientExtent / 5));
}

void TMMWindow::UpdateScrollRanges(bool redraw) {
    // Qt's scroll bars repaint themselves, so redraw needs no handling here.
    UpdateAxisRange(kHorizontal, worldWidth_, templateWidth_, ClientWidth(), redraw);
    UpdateAxisRange(kVertical, worldHeight_, templateHeight_, ClientHeight(), redraw);
}

// Example: a world of 2400 pixels, a client of 800 and a template of 400 give range 1600 and
// position 800. The physical offset is (400 - 2400) / 2 = -1000, the template's left edge lying
// 1000 pixels inside the world.
void TMMWindow::UpdateAxisRange(int bar, float worldMM, float templateMM, int clientExtent, bool) {
    const int world = std::max(windowCanvas_.MMToPixel(worldMM), clientExtent + kWorldOverhang);
    const int range = std::max(0, world - clientExtent);
    QScrollBar* b = Bar(bar);
    {
        // With signals on, setRange and setValue would enter ScrollBarMoved halfway through, shift
        // the frame and call OnScroll. The device offset is set directly below instead.
        const QSignalBlocker block(b);
        b->setRange(0, range);
        b->setValue(range / 2);
        b->setPageStep(PageStep(0, range, clientExtent));
        b->setEnabled(range > 0);
    }
    const int physical = (windowCanvas_.MMToPixel(templateMM) - world) / 2;
    SetDeviceOffset(bar, range / 2);
    ForBothCanvases([bar, physical](TScaleCanvas& c) {
        if (bar == kHorizontal) {
            c.SetPhysicalOffsetX(physical);
        } else {
            c.SetPhysicalOffsetY(physical);
        }
    });
}

// The signal is blocked and ScrollBarMoved called by hand, so that it runs exactly once, even when
// the bar already has that value and Qt would emit nothing. After UpdateAxisRange this also brings
// the offset in line with the bar.
void TMMWindow::ScrollTo(int bar, int position) {
    QScrollBar* b = Bar(bar);
    const int clamped = std::clamp(position, b->minimum(), b->maximum());
    {
        const QSignalBlocker block(b);
        b->setValue(clamped);
    }
    ScrollBarMoved(bar, clamped);
}

// The old offset has to be read before it is replaced, as the shift is their difference. Going
// from 100 to 120 moves the content by -20, to the left or upwards.
void TMMWindow::ScrollBarMoved(int bar, int position) {
    const int old = DeviceOffset(bar);
    SetDeviceOffset(bar, position);
    if (bar == kHorizontal) {
        ScrollContent(old - position, 0);
    } else {
        ScrollContent(0, old - position);
    }
    if (OnScroll) OnScroll();
}

void TMMWindow::ScrollContent(int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    const QRect client = ClientRect();
    // Shifting pays only when part of the old picture stays in view. Within a RedrawOff scope the
    // frame is due for a full repaint, so its pixels are not worth moving.
    if (!OptimizedScroll || redrawOff_ > 0 || std::abs(dx) >= client.width() || std::abs(dy) >= client.height()) {
        InvalidateAll();
        return;
    }
    ShiftPixels(frame_, dx, dy);
    // Areas still waiting to be rendered moved along with the pixels, so pending_ moves too;
    // otherwise stale pixels would stay at the new place.
    pending_.translate(dx, dy);
    // Adds the uncovered strip: in a client 800 wide, dx = -20 leaves the columns 780 to 799 to be
    // rendered. The update below covers the whole viewport because every shown pixel may have
    // changed.
    pending_ += QRegion(client).subtracted(QRegion(client.translated(dx, dy)));
    pending_ &= client;
    viewport()->update();
}

// ---- zoom

float TMMWindow::GetZoom() const { return painting_ ? bufferCanvas_.Zoom : windowCanvas_.Zoom; }

// Sets the zoom, rebuilds the ranges for it and then scrolls. That order is needed because
// UpdateScrollRanges computes new physical offsets, which both target positions below use.
void TMMWindow::ZoomAt(double zoom, float x, float y) {
    if (!(zoom >= kMinZoom)) zoom = kMinZoom;  // also a zoom that is not a number
    zoom = std::min(zoom, kMaxZoom);
    {
        const WaitCursor wait;
        const RedrawOff off(*this);
        ForBothCanvases([zoom](TScaleCanvas& c) { c.SetZoom(static_cast<float>(zoom)); });
        UpdateScrollRanges(true);
        // Millimetre to pixel without offsets, less the physical offset, gives the position in the
        // world; half the client less brings it to the middle. With a physical offset of -1000, a
        // client of 800 and a point at pixel 200 this is 200 + 1000 - 400 = 800.
        ScrollTo(kHorizontal, windowCanvas_.MMToPixel(x) - windowCanvas_.PhysicalOffsetX - ClientWidth() / 2);
        ScrollTo(kVertical, windowCanvas_.MMToPixel(y) - windowCanvas_.PhysicalOffsetY - ClientHeight() / 2);
    }
    // A zoom of its own ends a fit, so a later resize keeps the scroll position. FitTo sets its
    // mode again after this call.
    fitMode_ = kFitNone;
    if (OnScroll) OnScroll();
}

void TMMWindow::ZoomCentered(double zoom) {
    // The middle must be converted to millimetres before the zoom changes, or it would name
    // another point.
    const float x = windowCanvas_.PixelToMMX(ClientWidth() / 2);
    const float y = windowCanvas_.PixelToMMY(ClientHeight() / 2);
    ZoomAt(zoom, x, y);
}

// The smaller of the two quotients lets both sides fit. With a client width of 910 there are 800
// usable pixels; 100 mm at 4 pixels per mm need 400, so zx is 2. A side without extent counts as
// 5.0, which avoids a division by zero. The edges are expected in order.
void TMMWindow::ZoomToRect(float left, float top, float right, float bottom) {
    const double zx = right == left ? 5.0 : (ClientWidth() - kFitMargin) / ((right - left) * double{windowCanvas_.ResolutionX});
    const double zy = bottom == top ? 5.0 : (ClientHeight() - kFitMargin) / ((bottom - top) * double{windowCanvas_.ResolutionY});
    ZoomAt(std::min(zy, zx), (left + right) / 2, (top + bottom) / 2);
}

void TMMWindow::ZoomToPixelRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    ZoomToRect(windowCanvas_.PixelToMMX(x1), windowCanvas_.PixelToMMY(y1), windowCanvas_.PixelToMMX(x2),
               windowCanvas_.PixelToMMY(y2));
}

// A template side of 0 passes SaneSize; the quotient is then infinite or not a number, and ZoomAt
// brings it into its range.
double TMMWindow::TemplateFitZoom(bool width, bool height) const {
    const double zx = (ClientWidth() - kFitMargin) / (double{windowCanvas_.ResolutionX} * templateWidth_);
    const double zy = (ClientHeight() - kFitMargin) / (double{windowCanvas_.ResolutionY} * templateHeight_);
    if (width && height) return std::min(zx, zy);
    return width ? zx : zy;
}

void TMMWindow::FitTo(double zoom, uint8_t mode) {
    ZoomAt(zoom, templateWidth_ / 2, templateHeight_ / 2);
    // Set after ZoomAt, which clears the mode. OnScroll handlers called during the zoom therefore
    // still see kFitNone.
    fitMode_ = mode;
}

void TMMWindow::FitTemplate() { FitTo(TemplateFitZoom(true, true), kFitTemplate); }
void TMMWindow::FitTemplateWidth() { FitTo(TemplateFitZoom(true, false), kFitTemplateWidth); }
void TMMWindow::FitTemplateHeight() { FitTo(TemplateFitZoom(false, true), kFitTemplateHeight); }

void TMMWindow::ApplyFit() {
    switch (fitMode_) {
    case kFitTemplate: FitTemplate(); break;
    case kFitTemplateWidth: FitTemplateWidth(); break;
    case kFitTemplateHeight: FitTemplateHeight(); break;
    default: break;
    }
}

// ---- painting

TScaleCanvas& TMMWindow::GetScaleCanvas() {
    if (painting_) return bufferCanvas_;
    return windowCanvas_;
}

TRect TMMWindow::UpdateRect() const { return painting_ ? updateRect_ : ToTRect(ClientRect()); }

const QImage& TMMWindow::PresentedFrame() const { return frame_.bitmap().image(); }

void TMMWindow::SizeImages() {
    // At least one pixel, so that a viewport collapsed to nothing still has valid images.
    const int w = std::max(1, ClientWidth());
    const int h = std::max(1, ClientHeight());
    // Both are painted whole after a change of size (ClientResized
    // invalidates everything), so nothing in them is kept, filled or copied.
    if (bufferCanvas_.Bitmap().Width() != w || bufferCanvas_.Bitmap().Height() != h) {
        bufferCanvas_.SetSizeForRepaint(w, h);
        frame_.SetSizeForRepaint(w, h);
    }
    bufferCanvas_.VisibleRect = {0, 0, w, h};
    windowCanvas_.VisibleRect = {0, 0, w, h};
}

void TMMWindow::RenderPending() {
    // One rectangle is rendered for all that is pending: two small areas in opposite corners
    // repaint everything between them.
    const QRect area = (pending_ & ClientRect()).boundingRect();
    // Emptied before OnPaint runs, so that what a handler invalidates while painting is kept for
    // the next paint and not lost.
    pending_ = QRegion();
    requested_ = QRect();
    if (area.isEmpty()) return;
    // The destructor leaves painting mode even when OnPaint throws; otherwise later feedback would
    // be drawn into the buffer and never appear.
    struct PaintScope {
        TMMWindow& w;
        ~PaintScope() {
            w.painting_ = false;
            w.bufferCanvas_.VisibleRect = ToTRect(w.ClientRect());
        }
    };
    {
        const PaintScope scope{*this};
        painting_ = true;
        updateRect_ = ToTRect(area);
        bufferCanvas_.VisibleRect = updateRect_;
        gdi::Canvas& canvas = bufferCanvas_.Canvas();
        // A clip region left over from earlier drawing would cut off the fill and the figures.
        canvas.SelectClipRgn(nullptr);
        canvas.FillRect(updateRect_, gdi::SolidBrush(color_));
        if (OnPaint) OnPaint();
    }
    const gdi::Bitmap& rendered = bufferCanvas_.Bitmap();
    const size_t bytes = static_cast<size_t>(area.width()) * sizeof(uint32_t);
    // Copies the rendered rows only, so the frame keeps its pixels outside the area.
    // QRect::bottom() is the last row inside, hence <=.
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memcpy(frame_.ScanLine(y) + area.left(), rendered.ScanLine(y) + area.left(), bytes);
}

void TMMWindow::paintEvent(QPaintEvent* event) {
    // With nothing pending this returns at once and the frame is drawn as it stands; feedback
    // reaches the screen that way.
    RenderPending();
    QPainter painter(viewport());
    const QImage& frame = PresentedFrame();
    for (const QRect& r : event->region()) painter.drawImage(r.topLeft(), frame, r);
}

bool TMMWindow::viewportEvent(QEvent* event) {
    const bool result = QAbstractScrollArea::viewportEvent(event);
    // Handled after the base class has seen the event; the viewport already has its new size by
    // then.
    if (event->type() == QEvent::Resize) ClientResized();
    return result;
}

void TMMWindow::ClientResized() {
    SizeImages();
    // Saved before UpdateScrollRanges moves both positions to the middle. Without a fit they are
    // restored, kept within the new range.
    const int oldX = DeviceOffset(kHorizontal);
    const int oldY = DeviceOffset(kVertical);
    const RedrawOff off(*this);
    UpdateScrollRanges(false);
    if (fitMode_ == kFitNone) {
        ScrollTo(kHorizontal, oldX);
        ScrollTo(kVertical, oldY);
    } else {
        ApplyFit();
    }
}

// ---- invalidation and the presented frame

void TMMWindow::InvalidateRect(const TRect& r) {
    const QRect area = NormalizedQRect(r) & ClientRect();
    if (area.isEmpty()) return;
    // The next paint renders the bounding rectangle of what is pending: kept
    // as that one rectangle, the invalidations of many figures (an undo over
    // thousands) cost no region arithmetic.
    const QRect pending = pending_.boundingRect();
    const QRect bounds = pending.united(area);
    // A pending rectangle that holds the area already stays (figures by the
    // thousand invalidate within it).
    if (bounds != pending || pending_.rectCount() > 1) pending_ = QRegion(bounds);
    if (requested_.contains(area)) return;  // the view repaints it already
    requested_ = bounds;
    viewport()->update(bounds);
}

void TMMWindow::InvalidateAll() {
    pending_ = QRegion(ClientRect());
    requested_ = ClientRect();
    viewport()->update();
}

// Leaves pending_ alone, so the paint event copies frame pixels and does not call OnPaint for this
// rectangle.
void TMMWindow::ShowFeedback(const TRect& r) { viewport()->update(NormalizedQRect(r)); }

// Renders even when the viewport is hidden, which keeps PresentedFrame current; only the repaint
// on the screen depends on visibility.
void TMMWindow::UpdateNow() {
    RenderPending();
    if (viewport()->isVisible()) viewport()->repaint();
}

// ---- mouse, wheel and keys

bool TMMWindow::HasMouseCapture() const { return QWidget::mouseGrabber() == viewport(); }

void TMMWindow::ReleaseMouseCapture() {
    if (HasMouseCapture()) viewport()->releaseMouse();
}

void TMMWindow::SetCursor(int32_t id) {
    cursorId_ = id;
    viewport()->setCursor(CursorOf(id));
}

TPoint TMMWindow::ClientToScreen(TPoint p) const {
    const QPoint s = viewport()->mapToGlobal(QPoint(p.x, p.y));
    return {s.x(), s.y()};
}

uint32_t TMMWindow::KeyboardShiftState() const { return CurrentShiftState(); }

int32_t TMMWindow::ScreenWidth() const {
    const QScreen* s = screen();
    return s ? s->geometry().width() : gdi::ScreenCaps().horzRes;
}

void TMMWindow::RunDragLoop(const std::function<bool(const TDragEvent&)>& handler) {
    RunWidgetDragLoop(viewport(), handler);
}

void TMMWindow::mousePressEvent(QMouseEvent* event) { MouseDown(event, 0); }

void TMMWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends a double click in place of the second press, so it also goes through MouseDown,
    // after OnDblClick has run.
    if (OnDblClick) OnDblClick();
    MouseDown(event, kDoubleClick);
}

void TMMWindow::MouseDown(QMouseEvent* event, uint32_t extraShift) {
    if (focusPolicy() & Qt::TabFocus) setFocus(Qt::MouseFocusReason);
    // Keeps moves and the release coming while the pointer is outside the viewport, which
    // automatic scrolling needs.
    viewport()->grabMouse();
    if (event->button() == Qt::LeftButton) leftDown_ = true;
    // A handler may run a drag of its own that takes the button's release
    // and gives the mouse back; the press has then ended.
    struct PressEnd {
        TMMWindow& w;
        ~PressEnd() {
            if (!w.HasMouseCapture()) {
                w.leftDown_ = false;
                w.autoScrollTimer_->Stop();
            }
        }
    } end{*this};
    const QPoint p = event->position().toPoint();
    if (OnMouseDown) OnMouseDown(event->button(), ShiftStateOf(event->modifiers(), event->buttons()) | extraShift, p.x(), p.y());
}

void TMMWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (OnMouseMove) OnMouseMove(ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
    // Only a drag with the left button scrolls. The handler has run first, so a setting it changes
    // counts for this move.
    if (leftDown_) CheckAutoScroll(p);
}

void TMMWindow::mouseReleaseEvent(QMouseEvent* event) {
    struct ReleaseEnd {
        TMMWindow& w;
        QMouseEvent* e;
        // Runs after OnMouseUp, also when that throws. The capture lasts until the last button is
        // up: releasing the left button while the right one is held stops automatic scrolling but
        // keeps the mouse.
        ~ReleaseEnd() {
            if (e->button() == Qt::LeftButton) {
                w.leftDown_ = false;
                w.autoScrollTimer_->Stop();
            }
            if (e->buttons() == Qt::NoButton) w.ReleaseMouseCapture();
        }
    } end{*this, event};
    const QPoint p = event->position().toPoint();
    if (OnMouseUp) OnMouseUp(event->button(), ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TMMWindow::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        event->ignore();
        return;
    }
    event->accept();
    // Fine-grained wheels send parts of a notch; each whole notch counts once.
    wheelRest_ += delta;
    const uint32_t shift = ShiftStateOf(event->modifiers(), event->buttons());
    const QPoint p = event->position().toPoint();
    // Two turns of 80 add up to 160: one notch is handled and 40 stay in wheelRest_ for the next
    // event. A fast turn of 240 runs the loop twice.
    while (std::abs(wheelRest_) >= kWheelNotch) {
        const bool towardsUser = wheelRest_ < 0;
        wheelRest_ += towardsUser ? kWheelNotch : -kWheelNotch;
        if (event->modifiers() & Qt::ControlModifier) {
            // Towards the user enlarges by 1.2 per notch and away divides by the same factor, so
            // opposite notches cancel out within the zoom limits.
            SetZoom(towardsUser ? GetZoom() * 1.2 : GetZoom() / 1.2);
            continue;
        }
        const auto& handler = towardsUser ? OnMouseWheelDown : OnMouseWheelUp;
        if (handler && handler(shift, p)) continue;
        ScrollTo(kVertical, ScrollPosition(kVertical) + (towardsUser ? kLineStep : -kLineStep));
    }
}

void TMMWindow::keyPressEvent(QKeyEvent* event) {
    if (OnKeyDown) {
        OnKeyDown(*event);
    } else {
        // An ignored key event goes on to the parent widget.
        event->ignore();
    }
}

void TMMWindow::keyReleaseEvent(QKeyEvent* event) {
    if (OnKeyUp) {
        OnKeyUp(*event);
    } else {
        event->ignore();
    }
}

// The view takes Tab and the arrow keys itself.
bool TMMWindow::focusNextPrevChild(bool) { return false; }

// ---- automatic scroll

void TMMWindow::SetAutoScrollTimer(std::unique_ptr<TViewTimer> timer) {
    autoScrollTimer_->Stop();
    autoScrollTimer_ = std::move(timer);
    autoScrollTimer_->OnTimeout = [this] { AutoScrollTick(); };
}

QRect TMMWindow::AutoScrollZone() const {
    return ClientRect().adjusted(kAutoScrollBorder, kAutoScrollBorder, -kAutoScrollBorder, -kAutoScrollBorder);
}

void TMMWindow::CheckAutoScroll(QPoint p) {
    if (!AutoScroll) {
        autoScrollTimer_->Stop();
        return;
    }
    const bool outside = !AutoScrollZone().contains(p);
    // A running timer is not started again, since every mouse move would then put off its tick.
    if (!autoScrollTimer_->IsActive()) {
        if (outside) autoScrollTimer_->Start(kAutoScrollInterval);
    } else if (!outside) {
        autoScrollTimer_->Stop();
    }
}

void TMMWindow::AutoScrollTick() {
    // Stopped first and started again at the end, so that slow painting cannot pile up ticks. Once
    // the pointer is back in the zone it stays off until a mouse move outside starts it.
    autoScrollTimer_->Stop();
    if (!AutoScroll) return;
    const QPoint p = CursorPosition();
    const QRect zone = AutoScrollZone();
    if (zone.contains(p)) return;
    if (OnBeforeAutoScroll) OnBeforeAutoScroll();
    // The axes are tested separately, so a pointer in a corner scrolls both ways. right() and
    // bottom() still belong to the zone.
    if (p.x() < zone.left()) ScrollTo(kHorizontal, ScrollPosition(kHorizontal) - kLineStep);
    if (p.x() > zone.right()) ScrollTo(kHorizontal, ScrollPosition(kHorizontal) + kLineStep);
    if (p.y() < zone.top()) ScrollTo(kVertical, ScrollPosition(kVertical) - kLineStep);
    if (p.y() > zone.bottom()) ScrollTo(kVertical, ScrollPosition(kVertical) + kLineStep);
    // Renders the scrolled content now, so that what OnAfterAutoScroll draws into the frame is not
    // overwritten by this rendering.
    UpdateNow();
    if (OnAfterAutoScroll) OnAfterAutoScroll();
    autoScrollTimer_->Start(kAutoScrollInterval);
}
