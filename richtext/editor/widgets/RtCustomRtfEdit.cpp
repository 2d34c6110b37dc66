#include "richtext/editor/widgets/RtCustomRtfEdit.h"

#include "richtext/editor/widgets/RtFindDialog.h"
#include "richtext/editor/widgets/RtFrameObjectWindow.h"
#include "richtext/editor/widgets/RtHyperlinkBox.h"
#include "richtext/editor/widgets/RtPrintDialogs.h"
#include "richtext/editor/widgets/RtTableSelect.h"

#include "foundation/Localizer.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/gdi/BitmapCanvas.h"
#include "richtext/layout/RtKeyInput.h"
#include "richtext/layout/RtObjectEnv.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/RtObject.h"
#include "richtext/model/RtObjectClasses.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QDrag>
#include <QtGui/QGuiApplication>
#include <QtGui/QImageReader>
#include <QtGui/QInputMethod>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QRegion>
#include <QtGui/QStyleHints>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>

#include <utility>

namespace {

constexpr int kBlinkMs = 530;
constexpr int kAutoScrollMs = 50;

// A bar whose range, steps or value change without moving its handle or
// changing its look keeps its pixels: a line more in a long text changes
// the range with every wrap, and the handle moves by less than a pixel.
// A key sets them several times, one after another, and passes through
// looks the bar never shows (the range grown before the view followed the
// cursor down): the bar looks once the key is done, before the window's
// repaint (which comes after events of normal priority).
class TViewScrollBar : public QScrollBar {
public:
    explicit TViewScrollBar(Qt::Orientation orientation) : QScrollBar(orientation) {}

protected:
    void sliderChange(SliderChange change) override {
        if (change == SliderOrientationChange) {
            QScrollBar::sliderChange(change);
            return;
        }
        if (std::exchange(lookPending_, true)) return;
        QMetaObject::invokeMethod(this, [this] { ShowNewLook(); }, Qt::QueuedConnection);
    }
    void paintEvent(QPaintEvent* event) override {
        shown_ = Look();
        QScrollBar::paintEvent(event);
    }

private:
    // A handle that only moved is painted where it stood and where it
    // stands (a tall bar paints slowly), with the arrow at an end it came
    // to or left (which looks pressable or not); other changes paint the
    // bar whole.
    void ShowNewLook() {
        lookPending_ = false;
        const TLook look = Look();
        if (look == shown_) return;
        const bool handleOnly = look.enabled == shown_.enabled && shown_.handle.isValid() &&
                                !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this);
        if (!handleOnly) {
            QScrollBar::sliderChange(SliderValueChange);
            return;
        }
        constexpr int kEdge = 2;  // the handle's frame and shading
        QRegion changed = QRegion(shown_.handle.adjusted(-kEdge, -kEdge, kEdge, kEdge)) +
                          look.handle.adjusted(-kEdge, -kEdge, kEdge, kEdge);
        if (look.atStart != shown_.atStart) changed += Part(QStyle::SC_ScrollBarSubLine);
        if (look.atEnd != shown_.atEnd) changed += Part(QStyle::SC_ScrollBarAddLine);
        update(changed);
    }
    QRect Part(QStyle::SubControl part) const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, part, this);
    }
    // What the bar's paint shows of its range and value.
    // (The arrows look pressable or not at the range's ends.)
    struct TLook {
        QRect handle;
        bool enabled = false;
        bool atStart = false;
        bool atEnd = false;
        bool operator==(const TLook&) const = default;
    };
    TLook Look() const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                option.minimum < option.maximum, option.sliderValue == option.minimum,
                option.sliderValue == option.maximum};
    }
    // Never equal to a look before the first paint.
    TLook shown_{QRect(-1, -1, 0, 0), false, false, false};
    bool lookPending_ = false;
};

}  // namespace

bool TRtCustomRtfEdit::ExecuteCommandFrom(const QWidget* sender, uint8_t& code, int32_t group, int32_t index,
                                          const std::string& text) {
    const QPointer<const QWidget> outer = std::exchange(commandSender_, sender);
    try {
        const bool done = commands_.ExecuteCommand(code, group, index, text);
        commandSender_ = outer;
        return done;
    } catch (...) {
        commandSender_ = outer;
        throw;
    }
}

TRtCustomRtfEdit::TRtCustomRtfEdit(QWidget* parent) : QAbstractScrollArea(parent) {
    core_.SetWindow(this);
    attrs_.Commands = &commands_;
    commands_.OnCreateTable = [this] { ShowTablePicker(this, commandSender_.data(), core_); };
    commands_.OnFindDialog = [this] { TRtFindDialog::Show(this); };
    commands_.OnReplaceDialog = [this] { TRtReplaceDialog::Show(this); };
    commands_.OnAskHyperlinkTarget = [this](std::string& target) { return AskHyperlinkTarget(this, target); };
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setInputMethodHints(Qt::ImhMultiLine);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setVerticalScrollBar(new TViewScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new TViewScrollBar(Qt::Horizontal));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    blink_.setInterval(kBlinkMs);
    connect(&blink_, &QTimer::timeout, this, [this] {
        caretOn_ = !caretOn_;
        viewport()->update(QRegion(shownCaret_) + CaretShown());
    });
    autoScroll_.setInterval(kAutoScrollMs);
    connect(&autoScroll_, &QTimer::timeout, this, [this] { AutoScrollStep(); });
    tripleClick_.setSingleShot(true);
    core_.OnChange = [this] { emit Changed(); };
    core_.OnLettersLeftOut = [this](int64_t count) { emit LettersLeftOut(count); };
    core_.OnPasteRefused = [this](bool webPageOnly) { emit PasteRefused(webPageOnly); };
    core_.SetViewSize(viewport()->width(), viewport()->height());
    objects_ = std::make_unique<TRtObjectEnv>(core_.Text());
    // Objects are moved, sized and deleted only while keys may change the text.
    objects_->CanEdit = [this] { return !core_.ReadOnly() && !RtEngine().EditLock; };
    objects_->OnViewChanged = [this] { ScrollBarsChanged(); };
    objects_->OnObjectChanged = [this](TTextObj* reference, bool moved) {
        core_.Changed();
        if (moved && core_.OnTextObjectMove) core_.OnTextObjectMove(reference);
    };
    objects_->LoadTextObject = [this](std::unique_ptr<TRtObject>& object, bool& done) {
        core_.LoadTextObject(*object, kLoadAfterRead);
        done = object->Loaded;
    };
    // A double click on an object's frame opens it.
    objects_->OnTextObjectEdit = [this](TTextObj* reference, bool) { core_.ObjectClick(reference, true); };
    frameWindow_ = new TRtFrameObjectWindow(*objects_, viewport());
    connect(QGuiApplication::inputMethod(), &QInputMethod::localeChanged, this,
            [this] { InputLanguageChanged(QGuiApplication::inputMethod()->locale()); });
}

TRtCustomRtfEdit::~TRtCustomRtfEdit() {
    delete frameWindow_;
    core_.SetWindow(nullptr);
}

// ================= painting

void TRtCustomRtfEdit::PaintView(QPainter& painter, const QRegion& area) {
    UpdateBackdrop();
    const gdi::BitmapCanvas& buffer = core_.PaintBuffer();
    for (const QRect& r : area) painter.drawImage(r, buffer.bitmap().image(), r);
    shownCaret_ = CaretShown();
    if (!shownCaret_.isEmpty()) {
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(shownCaret_, Qt::white);
    }
}

QRect TRtCustomRtfEdit::CaretShown() const {
    if (!hasFocus() || !caretOn_ || !core_.CaretVisible()) return {};
    int32_t x = 0, y = 0, w = 0, h = 0;
    core_.CaretRect(x, y, w, h);
    return QRect(x, y, w, h);
}

void TRtCustomRtfEdit::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    PaintView(painter, event->region());
}

QImage TRtCustomRtfEdit::Grab() {
    QImage image(viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    PaintView(painter, QRegion(image.rect()));
    return image;
}

// Only the caret's old and new places are shown again, beside the areas
// the text painted, unless all of the picture may have changed or it shows
// a backdrop.
void TRtCustomRtfEdit::ViewChanged() {
    if (frameWindow_) frameWindow_->FollowView();
    RestartBlink();
    if (core_.TakeWholeChange() || core_.Transparent()) {
        viewport()->update();
    } else {
        viewport()->update(QRegion(shownCaret_) + CaretShown());
    }
    // Input methods follow the cursor (their candidate lists stand beside
    // it), once it stands where a composition put it.
    if (hasFocus() && !core_.InputMethodNewsWait()) updateMicroFocus();
}

void TRtCustomRtfEdit::AreaChanged(const gdi::Rect& area) {
    viewport()->update(QRect(area.left, area.top, area.right - area.left, area.bottom - area.top));
}

// The shown pixels move as the picture's did, and only what came into view
// is painted, as a scroll area scrolls. The caret, drawn over the picture,
// is shown again where it stood and where its pixels went. A backdrop or a
// window over the area shows the area again instead.
void TRtCustomRtfEdit::AreaMoved(const gdi::Rect& area, int32_t dx, int32_t dy) {
    const QRect rect(area.left, area.top, area.right - area.left, area.bottom - area.top);
    if (core_.Transparent() || ChildOver(rect)) {
        viewport()->update(rect);
        return;
    }
    const QRegion over(shownCaret_);
    viewport()->scroll(dx, dy, rect);
    viewport()->update(over + over.translated(dx, dy));
}

bool TRtCustomRtfEdit::ChildOver(const QRect& rect) const {
    for (const QWidget* child : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && child->geometry().intersects(rect)) return true;
    }
    return false;
}

void TRtCustomRtfEdit::RestartBlink() {
    caretOn_ = true;
    if (hasFocus()) blink_.start();
}

void TRtCustomRtfEdit::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    core_.SetViewSize(viewport()->width(), viewport()->height());
    ScrollBarsChanged();
    // A burst of size changes zooms once, after the last of them.
    if (core_.AutoZoom() != rtAutoZoomOff && !zoomPosted_) {
        zoomPosted_ = true;
        QTimer::singleShot(0, this, [this] {
            zoomPosted_ = false;
            if (core_.AutoZoom() != rtAutoZoomOff) core_.ApplyAutoZoom(true, core_.AutoZoom() == rtAutoZoomFullPage);
        });
    }
}

// The inner part also changes size when a scroll bar comes or goes while the
// window keeps its size; the view follows it.
bool TRtCustomRtfEdit::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) core_.SetViewSize(viewport()->width(), viewport()->height());
    if (event->type() == QEvent::Leave) core_.Text().UpdateHotStyle(nullptr, nullptr, 0);  // no hot text left lit
    return QAbstractScrollArea::viewportEvent(event);
}

// ================= scroll bars

void TRtCustomRtfEdit::ScrollBarsChanged() {
    if (syncingBars_) return;
    syncingBars_ = true;
    const TRtScrollStyle bars = core_.ScrollBars();
    const bool vertical = bars == TRtScrollStyle::ssVertical || bars == TRtScrollStyle::ssBoth;
    const bool horizontal = bars == TRtScrollStyle::ssHorizontal || bars == TRtScrollStyle::ssBoth;
    const Qt::ScrollBarPolicy vPolicy = vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    const Qt::ScrollBarPolicy hPolicy = horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    const int vMax = core_.VertScrollMaximum();
    const int hMax = std::max(0, core_.ContentWidth() - core_.ViewWidth());
    // Setting a policy lays the bars and the view out at once, where a range
    // that comes to or leaves zero shows or hides its bar only later: the
    // view's size must follow before the text lays out again. Otherwise
    // nothing in the layout changes, and laying it out costs.
    const bool layOut = vPolicy != verticalScrollBarPolicy() || hPolicy != horizontalScrollBarPolicy() ||
                        (vMax > 0) != (v->maximum() > 0) || (hMax > 0) != (h->maximum() > 0) || !barsLaidOut_;
    v->setRange(0, vMax);
    v->setPageStep(core_.ViewHeight());
    v->setSingleStep(16);
    v->setValue(core_.VertPosition());
    h->setRange(0, hMax);
    h->setPageStep(core_.ViewWidth());
    h->setSingleStep(16);
    h->setValue(core_.HorzPosition());
    if (layOut) {
        barsLaidOut_ = isVisible();
        setVerticalScrollBarPolicy(vPolicy);
        setHorizontalScrollBarPolicy(hPolicy);
    }
    syncingBars_ = false;
    ScrollBarsUpdated();
}

void TRtCustomRtfEdit::scrollContentsBy(int, int) {
    if (syncingBars_) return;
    syncingBars_ = true;
    core_.ScrollVertTo(verticalScrollBar()->value());
    core_.ScrollHorzTo(horizontalScrollBar()->value());
    syncingBars_ = false;
    // A long jump lands on a line's top: the bar shows where the view landed.
    if (verticalScrollBar()->value() != core_.VertPosition()) ScrollBarsChanged();
    ScrollBarsUpdated();
}

// A notch of the wheel scrolls three lines. Fine wheels and touch pads send
// parts of a notch: they add up until they make one.
void TRtCustomRtfEdit::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if ((delta > 0 && wheelRest_ < 0) || (delta < 0 && wheelRest_ > 0)) wheelRest_ = 0;
    wheelRest_ += delta;
    const int steps = wheelRest_ / 120;
    wheelRest_ -= steps * 120;
    event->accept();
    if (steps != 0) core_.WheelSteps(-3 * steps);
}

void TRtCustomRtfEdit::ZoomChanged() {
    ScrollBarsChanged();
    emit ZoomingChanged(core_.Zooming());
}

// ================= keys and input methods

void TRtCustomRtfEdit::keyPressEvent(QKeyEvent* event) {
    // While the engine is locked no key reaches the text or its objects.
    if (RtEngine().EditLock) {
        event->accept();
        return;
    }
    // A key that the input method lets through while it composes (Ctrl+B,
    // Ctrl+Z, Ctrl+V) works on the text without the composition's letters,
    // as a command does; the composition goes on, shown at the cursor again,
    // until the input method changes or ends it.
    const TRtEditorCore::TPreeditAside aside(core_);
    // A key between a double click and the next press makes that press no
    // triple click (a modifier held for the press does not).
    const int key = event->key();
    if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta) tripleClick_.stop();
    // A selected object stays selected while it is copied; a cut takes it away.
    const bool copyKey = event->matches(QKeySequence::Copy);
    if (core_.SelectedObject() && (copyKey || event->matches(QKeySequence::Cut))) {
        copyKey ? core_.CopyToClipboard() : core_.CutToClipboard();
        event->accept();
        return;
    }
    if (frameWindow_->KeyInView(event->key())) {
        event->accept();
        return;
    }
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && !WantTabs) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (core_.KeyDown(event->key(), event->modifiers())) {
        event->accept();
        RestartBlink();
        return;
    }
    if (tab) {
        event->ignore();
        return;
    }
    const std::u16string chars = EngineCharsForKey(event->key(), event->modifiers(), event->text());
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (chars.empty() || command) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    core_.TypeText(chars);
    event->accept();
    RestartBlink();
}

void TRtCustomRtfEdit::inputMethodEvent(QInputMethodEvent* event) {
    core_.ApplyInputMethodEvent(*event);
    event->accept();
    RestartBlink();
}

QVariant TRtCustomRtfEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled: return isEnabled() && !core_.ReadOnly();
        case Qt::ImReadOnly: return core_.ReadOnly();
        case Qt::ImCursorRectangle:
        case Qt::ImAnchorRectangle: {
            // The caret (in a composition its own cursor), in the control's pixels.
            int32_t x = 0, y = 0, w = 0, h = 0;
            core_.CaretRect(x, y, w, h);
            return QRect(x, y, w, h).translated(viewport()->pos());
        }
        case Qt::ImHints:
        case Qt::ImInputItemClipRectangle: return QAbstractScrollArea::inputMethodQuery(query);
        default: return core_.InputMethodQuery(query);
    }
}

// While an input method composes, a press is its own where it falls on the
// composition as Qt's editor tells it (PreeditIndexAt: the composition's
// edges, and the text's end below the last line, count), and its release
// is the input method's click there, which it may take to commit. A press
// elsewhere asks the input method to commit first, and what it leaves of
// the composition goes; the press is then the editor's.
bool TRtCustomRtfEdit::PressOnPreedit(QMouseEvent* event) {
    pressOnPreedit_ = false;
    if (!core_.Preediting()) return false;
    const QPoint p = event->position().toPoint();
    if (OnPreedit(p)) {
        pressOnPreedit_ = true;
        preeditPress_ = p;
        return true;
    }
    EndPreeditForMouse();
    return false;
}

bool TRtCustomRtfEdit::OnPreedit(QPoint at) {
    const int32_t index = core_.PreeditIndexAt(at.x(), at.y());
    return index >= 0 && index <= int32_t(core_.PreeditText().size());
}

void TRtCustomRtfEdit::EndPreeditForMouse() {
    QGuiApplication::inputMethod()->commit();
    core_.DropPreedit();
}

bool TRtCustomRtfEdit::ReleaseOnPreedit(QMouseEvent* event) {
    pressOnPreedit_ = false;
    const QPoint p = event->position().toPoint();
    if (!core_.Preediting() || !OnPreedit(p)) return false;
    QGuiApplication::inputMethod()->invokeAction(QInputMethod::Click, core_.PreeditIndexAt(p.x(), p.y()));
    return true;
}

// A drag from a press on the composition ends the composition once the
// pointer reaches another place, and the cursor goes to the press's place;
// the drag selects nothing.
void TRtCustomRtfEdit::DragFromPreedit(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (!core_.Preediting() || core_.PointsAtOnePlace(p.x(), p.y(), preeditPress_.x(), preeditPress_.y())) return;
    pressOnPreedit_ = false;
    EndPreeditForMouse();
    core_.PutCursorAtPoint(preeditPress_.x(), preeditPress_.y());
}

bool TRtCustomRtfEdit::event(QEvent* event) {
    // Tab types a tab or steps through table cells; a Tab the editor does not
    // take (Shift+Tab and Ctrl+Tab outside tables without their events) moves the focus on.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !(key->modifiers() & Qt::AltModifier) &&
            WantTabs) {
            // Through the (overridable) key handling; what it leaves moves the focus.
            key->ignore();
            keyPressEvent(key);
            if (!key->isAccepted()) focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            key->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// ================= mouse

void TRtCustomRtfEdit::ShowMouseShape() {
    switch (core_.MouseShape()) {
        case TRtMouseShape::Arrow: viewport()->setCursor(Qt::ArrowCursor); break;
        case TRtMouseShape::ColumnBorder: viewport()->setCursor(Qt::SplitHCursor); break;
        case TRtMouseShape::Hyperlink: viewport()->setCursor(HyperLinkCursor.value_or(Qt::IBeamCursor)); break;
        case TRtMouseShape::Object: viewport()->setCursor(TextObjectCursor.value_or(Qt::IBeamCursor)); break;
        case TRtMouseShape::Text: viewport()->setCursor(Qt::IBeamCursor); break;
    }
}

template <typename Handler> void TRtCustomRtfEdit::RunMouseHandler(Handler&& handler) {
    inMouseHandler_ = true;
    try {
        handler();
    } catch (...) {
        inMouseHandler_ = false;
        throw;
    }
    inMouseHandler_ = false;
    if (focusLostInHandler_) SettleAfterFocusLoss();
}

void TRtCustomRtfEdit::mousePressEvent(QMouseEvent* event) {
    if (mouseSuppressed_ || PressOnPreedit(event)) return;
    if (swallowNextPress_) {
        swallowNextPress_ = false;
        TakeFocus();
        return;
    }
    const QPoint p = event->position().toPoint();
    RunMouseHandler([&] { core_.TextObjectMouse(0, p.x(), p.y(), event->modifiers(), event->button()); });
    if (mouseSuppressed_ || swallowNextPress_) return;
    if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        RunMouseHandler([&] { core_.RightMouseDown(p.x(), p.y(), event->modifiers()); });
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (!shift) {
        if (TTextObj* object = core_.ObjectAtPoint(p.x(), p.y())) {
            RunMouseHandler([&] { core_.ObjectClick(object, false); });
            TakeFocus();
            return;
        }
        frameWindow_->PressInView(p.x(), p.y());  // drops a selected object
    }
    if (PressIsTripleClick(p)) {
        tripleClick_.stop();
        TakeFocus();
        bool selected = false;
        RunMouseHandler([&] { selected = core_.TripleClick(); });
        if (selected) return;
    }
    const bool onBorder = core_.MouseShape() == TRtMouseShape::ColumnBorder;
    if (!shift && !onBorder && core_.DragAndDropSupport && !core_.ReadOnly() && core_.PointInSelection(p.x(), p.y())) {
        dragCandidate_ = true;
        dragStart_ = p;
        TakeFocus();
        return;
    }
    RunMouseHandler([&] { core_.MouseDown(p.x(), p.y(), shift, false); });
}

void TRtCustomRtfEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || mouseSuppressed_) return;
    // A double click ends a composition, wherever it falls, and selects in the text the input method left.
    pressOnPreedit_ = false;
    if (core_.Preediting()) EndPreeditForMouse();
    if (swallowNextPress_) {
        swallowNextPress_ = false;
        TakeFocus();
        return;
    }
    const QPoint p = event->position().toPoint();
    RunMouseHandler([&] { core_.MouseDown(p.x(), p.y(), event->modifiers() & Qt::ShiftModifier, true); });
    tripleClickAt_ = p;
    tripleClick_.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

// As Qt's editor tells one: the press comes while the double click's time
// runs (its timer still going, which a test's events sent one after the
// other see so too) and lies near the double click.
bool TRtCustomRtfEdit::PressIsTripleClick(QPoint at) const {
    return tripleClick_.isActive() && (at - tripleClickAt_).manhattanLength() < QGuiApplication::styleHints()->startDragDistance();
}

void TRtCustomRtfEdit::mouseMoveEvent(QMouseEvent* event) {
    if (mouseSuppressed_) return;
    const QPoint p = event->position().toPoint();
    RunMouseHandler([&] { core_.TextObjectMouse(1, p.x(), p.y(), event->modifiers(), event->button()); });
    if (mouseSuppressed_) return;
    if (pressOnPreedit_ && (event->buttons() & Qt::LeftButton)) DragFromPreedit(event);
    if (dragCandidate_) {
        if ((p - dragStart_).manhattanLength() > 6) {
            dragCandidate_ = false;
            StartDrag();
        }
        return;
    }
    if (!core_.Selecting()) core_.Text().UpdateHotStyleAt(p.x(), p.y());  // hot text follows the mouse
    core_.MouseMove(p.x(), p.y(), event->modifiers() & Qt::ControlModifier);
    ShowMouseShape();
    lastMouse_ = p;
    if (core_.Selecting() && (event->buttons() & Qt::LeftButton) && !viewport()->rect().contains(p)) {
        if (!autoScroll_.isActive()) autoScroll_.start();
    } else {
        autoScroll_.stop();
    }
}

// The cursor follows the mouse beyond the view once more, and the view with it.
void TRtCustomRtfEdit::AutoScrollStep() {
    if (!core_.Selecting() || mouseSuppressed_ || !isVisible()) {
        autoScroll_.stop();
        return;
    }
    const int32_t before = core_.VertPosition();
    core_.MouseMove(lastMouse_.x(), lastMouse_.y());
    // Where the mouse points at no text (the gap between pages) the view moves on by itself.
    const bool below = lastMouse_.y() >= viewport()->height();
    if ((below || lastMouse_.y() < 0) && core_.VertPosition() == before) {
        core_.VertScroll(below ? 1 : 0);
        core_.MouseMove(lastMouse_.x(), lastMouse_.y());
    }
}

void TRtCustomRtfEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (mouseSuppressed_ || ReleaseOnPreedit(event)) return;
    const QPoint p = event->position().toPoint();
    RunMouseHandler([&] { core_.TextObjectMouse(2, p.x(), p.y(), event->modifiers(), event->button()); });
    if (event->button() != Qt::LeftButton || mouseSuppressed_) return;
    autoScroll_.stop();
    if (dragCandidate_) {
        // No drag after all: the press counts where it happened, in window pixels.
        dragCandidate_ = false;
        core_.MouseDown(dragStart_.x(), dragStart_.y(), false, false);
    }
    RunMouseHandler([&] { core_.MouseUp(p.x(), p.y(), event->modifiers() & Qt::ShiftModifier); });
    ShowMouseShape();
    core_.CanPaste();
}

// ================= drag and drop

namespace {
// The editor a drag event's source or target belongs to: the editor itself or its viewport.
TRtCustomRtfEdit* RtfEditOfDragObject(QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (auto* edit = qobject_cast<TRtCustomRtfEdit*>(widget)) return edit;
    return qobject_cast<TRtCustomRtfEdit*>(widget->parentWidget());
}
}  // namespace

void TRtCustomRtfEdit::StartDrag() {
    if (!core_.CopyAllowed()) return;
    std::unique_ptr<QMimeData> data = core_.CopyToMime();
    if (!data) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data.release());
    // While the engine is locked the text only lends a copy.
    const Qt::DropActions actions = RtEngine().EditLock ? Qt::CopyAction : Qt::CopyAction | Qt::MoveAction;
    const Qt::DropAction action = drag->exec(actions, RtEngine().EditLock ? Qt::CopyAction : Qt::MoveAction);
    // A move to another place takes the text away here; a move inside this editor did it all.
    // Another editor took its copy or move from this one itself.
    const bool elsewhere = drag->target() && drag->target() != viewport() && drag->target() != this &&
                           !RtfEditOfDragObject(drag->target());
    if (action == Qt::MoveAction && elsewhere) {
        core_.ClearSelection();
    } else if (action == Qt::CopyAction && elsewhere) {
        core_.CancelSelection();  // copied into another control: only the marking goes
    }
    core_.DragLeave();
}

namespace {
// The first URL of a drop: the only file the editor takes.
QUrl FirstUrl(const QMimeData* data) { return data && data->hasUrls() ? data->urls().value(0) : QUrl(); }
}  // namespace

// Files from the desktop only with AcceptFiles; a file is never taken as its
// name's text, and a file URL that names no file of this machine is refused
// as one that cannot be read.
bool TRtCustomRtfEdit::Accepts(const QMimeData* data) const {
    if (!data || core_.ReadOnly() || !core_.DragAndDropSupport) return false;
    if (clipboard::ExamineDroppedUrl(FirstUrl(data)) != clipboard::DroppedUrl::NoFile) return core_.AcceptFiles;
    return core_.CanPasteFrom(data) || data->hasUrls();
}

// The editor's answer as OnDragOver leaves it.
bool TRtCustomRtfEdit::AskDragOver(QDropEvent* event, TRtDragState state, bool accept) {
    if (OnDragOver) {
        const QPoint p = event->position().toPoint();
        OnDragOver(event->source(), core_.ToLayout(p.x()), core_.ToLayout(p.y()), state, accept);
    }
    return accept;
}

void TRtCustomRtfEdit::dragEnterEvent(QDragEnterEvent* event) {
    dragAccepted_ = dragOwn_ = false;
    // Without an own answer the drag is still followed while OnDragOver may take it.
    if (Accepts(event->mimeData()) || OnDragOver) event->acceptProposedAction();
}

void TRtCustomRtfEdit::dragMoveEvent(QDragMoveEvent* event) {
    const QPoint p = event->position().toPoint();  // the viewport's
    const bool fromSelf = event->source() == this || event->source() == viewport();
    const bool own = Accepts(event->mimeData()) && core_.DragOver(p.x(), p.y(), fromSelf);
    dragOwn_ = own;
    dragAccepted_ = AskDragOver(event, TRtDragState::dsDragMove, own);
    if (!dragAccepted_) {
        if (own) core_.DragLeave();
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void TRtCustomRtfEdit::dragLeaveEvent(QDragLeaveEvent*) {
    core_.DragLeave();
    dragAccepted_ = false;
    if (OnDragOver) {
        bool accept = false;
        OnDragOver(nullptr, 0, 0, TRtDragState::dsDragLeave, accept);
    }
}

void TRtCustomRtfEdit::dropEvent(QDropEvent* event) {
    const QPoint p = event->position().toPoint();  // the viewport's
    const QMimeData* data = event->mimeData();
    const bool accepted = dragAccepted_;
    const bool own = dragOwn_;
    dragAccepted_ = dragOwn_ = false;
    core_.DragLeave();  // the mark goes, whoever takes the drop
    // What the editor does not take itself goes to OnDragDrop (OnDragOver took it).
    if (!Accepts(data) || (accepted && !own)) {
        if (OnDragDrop && accepted) {
            OnDragDrop(event->source(), core_.ToLayout(p.x()), core_.ToLayout(p.y()));
            event->acceptProposedAction();
        }
        return;
    }
    // A file from the desktop: only the first one, and only a text file, is read in.
    const QUrl url = FirstUrl(data);
    if (clipboard::ExamineDroppedUrl(url) == clipboard::DroppedUrl::Refused) {
        ShowFileError(LocalizedFormat("IDS_RTCANNOTREAD", {clipboard::DroppedUrlText(url)}));
        return;
    }
    if (const QString file = clipboard::DroppedFilePath(url); !file.isEmpty()) {
        const std::string path = QFileInfo(file).absoluteFilePath().toStdString();
        if (core_.DropFile(path, p.x(), p.y()) || DropPictureFile(file, p)) {
            event->acceptProposedAction();
        } else if (core_.AcceptFiles && !core_.ReadOnly() && core_.CanEdit() && !QFileInfo(file).isReadable()) {
            ShowFileError(LocalizedFormat("IDS_RTCANNOTREAD", {file}));
        }
        return;
    }
    auto* source = qobject_cast<QWidget*>(event->source());
    TRtCustomRtfEdit* sourceEdit = RtfEditOfDragObject(source);
    const bool fromSelf = sourceEdit == this;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (sourceEdit && !fromSelf) {
        if (core_.DropFromEditor(sourceEdit->Core(), p.x(), p.y(), ctrl)) {
            event->setDropAction(core_.MovesFromOtherEditors(ctrl) ? Qt::MoveAction : Qt::CopyAction);
            event->accept();
            setFocus();
        }
        return;
    }
    // Text from other controls of the program comes as plain text.
    const bool fromOtherControl = source && !fromSelf;
    if (core_.DropData(*data, p.x(), p.y(), fromSelf, ctrl, fromOtherControl)) {
        event->setDropAction(ctrl ? Qt::CopyAction : Qt::MoveAction);
        event->accept();
        setFocus();
    }
}

void TRtCustomRtfEdit::ShowFileError(const QString& message) { ShowRichTextError(this, message); }

// ================= pictures

namespace {
constexpr qint64 kMaxPictureFileBytes = 64 * 1024 * 1024;
}

bool TRtCustomRtfEdit::InsertPictureFile(const QString& fileName) {
    if (core_.ReadOnly() || !core_.CanEdit()) return false;
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty() || !CreateObjectForExtension("." + suffix.toUpper().toStdString())) return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPictureFileBytes) return false;
    const QByteArray bytes = file.readAll();
    TRtGraphic graphic;
    graphic.bytes.assign(bytes.begin(), bytes.end());
    graphic.extension = "." + suffix.toUpper().toStdString();
    QBuffer buffer;
    buffer.setData(bytes);
    if (!QImageReader(&buffer).canRead()) return false;  // bytes that are no picture
    try {
        if (objects_->InsertGraphic(graphic, "", "", 0, 0, 0) == 0) return false;
    } catch (const std::exception&) {
        return false;  // no picture class takes it, or its bytes are no picture
    }
    emit Changed();
    viewport()->update();
    return true;
}

// A picture file dropped from the desktop goes in at the drop point.
bool TRtCustomRtfEdit::DropPictureFile(const QString& fileName, QPoint at) {
    if (!core_.AcceptFiles || core_.ReadOnly() || !core_.CanEdit()) return false;
    const int32_t index = core_.IndexAtPoint(at.x(), at.y());
    if (index >= 0) core_.Text().SetCursorToIndex(index);
    core_.Text().UpdateSelection(nullptr, nullptr, false, 0, 0);
    if (!InsertPictureFile(fileName)) return false;
    setFocus();
    return true;
}

// ================= focus and clipboard

void TRtCustomRtfEdit::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    core_.CanPaste();
    RestartBlink();
    viewport()->update();
}

void TRtCustomRtfEdit::focusOutEvent(QFocusEvent* event) {
    if (inMouseHandler_) focusLostInHandler_ = true;
    // What the input method took as done it committed before the focus went.
    core_.DropPreedit();
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    viewport()->update();
}

void TRtCustomRtfEdit::TakeFocus() {
    if (isVisible() && isEnabled()) setFocus(Qt::MouseFocusReason);
}

void TRtCustomRtfEdit::PutOnClipboard(QMimeData* data) { QGuiApplication::clipboard()->setMimeData(data); }

const QMimeData* TRtCustomRtfEdit::ClipboardData() const { return QGuiApplication::clipboard()->mimeData(); }
