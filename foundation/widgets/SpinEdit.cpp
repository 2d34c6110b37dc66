/*
 * An integer line edit with an up/down spin button inside it, and the parts that button is built
 * from. Clicks, timer repeats, strip drags and the arrow keys end in one handler per direction,
 * which in the edit steps the number read from the text and writes it back within the limits. The
 * text is the only store of the value, so it can be unreadable or out of range while the user
 * types. Typed, pasted and dropped characters are checked one by one; the number as a whole is
 * judged when the focus leaves or the owner asks to close.
 */
#include "foundation/widgets/SpinEdit.h"

#include "foundation/Localizer.h"
#include "foundation/widgets/CancelButton.h"
#include "foundation/widgets/InputHint.h"
#include "foundation/widgets/NumberEntry.h"
#include "foundation/widgets/NumberText.h"
#include "foundation/widgets/TypedChar.h"

#include <QtCore/QTimer>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFocusRect>
#include <QtWidgets/QStylePainter>

#include <algorithm>
#include <limits>

namespace {

// The strip between the two buttons of a spin button: dragging on it
// changes the value.
class SpinStrip : public QWidget {
public:
    explicit SpinStrip(TQNSpinButton* owner) : QWidget(owner), owner_(owner) {
        setCursor(Qt::SizeVerCursor);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) owner_->StripPressed(OwnerY(event));
    }
    // A move event carries no single button, so the held buttons are tested instead.
    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() & Qt::LeftButton) owner_->StripDragged(OwnerY(event));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) owner_->StripReleased();
    }

private:
    // Press and move both convert to the spin button's coordinates, so that the positions
    // StripDragged compares share one origin.
    int OwnerY(const QMouseEvent* event) const { return mapToParent(event->position().toPoint()).y(); }

    TQNSpinButton* owner_;
};

// False for the spin button inside TQNSpinEdit, which is set to NoFocus; a press there puts the
// focus in the edit instead.
bool TakesTabFocus(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled(); }

}  // namespace

// ---- TQNTimerSpeedButton

TQNTimerSpeedButton::TQNTimerSpeedButton(QWidget* parent) : QToolButton(parent) { setFocusPolicy(Qt::NoFocus); }

// The base class runs first, since it marks the button as down, which the timer checks. Starting
// with the first delay also resets the shorter interval a previous repeat left behind.
void TQNTimerSpeedButton::mousePressEvent(QMouseEvent* event) {
    QToolButton::mousePressEvent(event);
    if (!(state_ & tbAllowTimer) || event->button() != Qt::LeftButton) return;
    if (!timer_) {
        timer_ = new QTimer(this);
        connect(timer_, &QTimer::timeout, this, &TQNTimerSpeedButton::RepeatTimerExpired);
    }
    timer_->start(kFirstDelay);
}

void TQNTimerSpeedButton::mouseReleaseEvent(QMouseEvent* event) {
    // Stopped before the base class emits the click of the release, so a handler that runs its own
    // event loop gets no repeats meanwhile.
    if (timer_) timer_->stop();
    QToolButton::mouseReleaseEvent(event);
}

void TQNTimerSpeedButton::RepeatTimerExpired() {
    if (!timer_) return;
    timer_->setInterval(kRepeatDelay);
    // The button is up while the mouse is held outside it. The timer keeps running, so the repeats
    // resume when the pointer comes back.
    if (!isDown()) return;
    try {
        emit clicked();
    } catch (...) {
        // A handler that throws would otherwise be called again at the next tick and fail over and
        // over.
        timer_->stop();
        throw;
    }
}

void TQNTimerSpeedButton::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    if (!(state_ & tbFocusRect)) return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(3, 3, -3, -3);
    if (isDown()) option.rect.translate(1, 1);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

// ---- TQNSpinButton

TQNSpinButton::TQNSpinButton(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumWidth(kMinimumWidth);
    strip_ = new SpinStrip(this);
    up_ = CreateButton(Qt::UpArrow);
    down_ = CreateButton(Qt::DownArrow);
    // Space and the focus events use this pointer unchecked, so it must name a button from the
    // start.
    focused_ = up_;
    resize(sizeHint());
}

TQNTimerSpeedButton* TQNSpinButton::CreateButton(Qt::ArrowType arrow) {
    auto* button = new TQNTimerSpeedButton(this);
    button->SetTimeBtnState(TQNTimerSpeedButton::tbAllowTimer);
    button->setArrowType(arrow);
    // The filter sees a press before the button does, so the focus has moved before the first
    // click or repeat changes a value.
    button->installEventFilter(this);
    connect(button, &QAbstractButton::clicked, this, [this, button] { ButtonClicked(button); });
    return button;
}

// A null pixmap brings the arrow back. With a glyph the arrow type must be NoArrow, because a tool
// button shows its arrow in place of the icon.
void TQNSpinButton::SetUpGlyph(const QPixmap& glyph) {
    upGlyph_ = glyph;
    up_->setArrowType(glyph.isNull() ? Qt::UpArrow : Qt::NoArrow);
    up_->setIcon(QIcon(glyph));
}

void TQNSpinButton::SetDownGlyph(const QPixmap& glyph) {
    downGlyph_ = glyph;
    down_->setArrowType(glyph.isNull() ? Qt::DownArrow : Qt::NoArrow);
    down_->setIcon(QIcon(glyph));
}

// One click per pixel, and at most one of the loops runs: from 20 to 17 gives three up clicks,
// then from 17 to 22 five down clicks.
void TQNSpinButton::StripDragged(int y) {
    for (int i = y; i < dragY_; ++i) ButtonClicked(up_);
    for (int i = dragY_; i < y; ++i) ButtonClicked(down_);
    dragY_ = y;
}

void TQNSpinButton::ButtonClicked(TQNTimerSpeedButton* button) {
    const std::function<void()>& handler = button == up_ ? onUpClick_ : onDownClick_;
    if (handler) handler();
}

void TQNSpinButton::ButtonPressed(TQNTimerSpeedButton* button) {
    // The pressed button is remembered before the focus moves, so the focus rectangle appears on
    // the right one when focusInEvent redraws it.
    if (TakesTabFocus(this)) SetFocusedButton(button);
    if (focusControl_ && TakesTabFocus(focusControl_) && !focusControl_->hasFocus()) {
        focusControl_->setFocus(Qt::MouseFocusReason);
    } else if (TakesTabFocus(this) && !hasFocus()) {
        setFocus(Qt::MouseFocusReason);
    }
}

// The choice outlives the loss of focus; just the rectangle goes. Both focus events call this with
// the unchanged button to switch the rectangle on or off.
void TQNSpinButton::SetFocusedButton(TQNTimerSpeedButton* button) {
    focused_ = button;
    for (TQNTimerSpeedButton* b : {up_, down_}) {
        const bool focusRect = b == focused_ && hasFocus();
        b->SetTimeBtnState(focusRect ? b->TimeBtnState() | TQNTimerSpeedButton::tbFocusRect
                                     : b->TimeBtnState() & ~TQNTimerSpeedButton::tbFocusRect);
        b->update();
    }
}

bool TQNSpinButton::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == up_ || watched == down_) ButtonPressed(static_cast<TQNTimerSpeedButton*>(watched));
    }
    // The press is observed, not consumed: the button still has to go down and start its timer.
    return QWidget::eventFilter(watched, event);
}

void TQNSpinButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
        ButtonClicked(focused_);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        TQNTimerSpeedButton* button = event->key() == Qt::Key_Up ? up_ : down_;
        SetFocusedButton(button);
        ButtonClicked(button);
        break;
    }
    default:
        QWidget::keyPressEvent(event);
        // Returns past the accept below, so that keys not used here, such as Enter, can travel on
        // to the parent.
        return;
    }
    event->accept();
}

void TQNSpinButton::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    SetFocusedButton(focused_);
}

void TQNSpinButton::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    SetFocusedButton(focused_);
}

void TQNSpinButton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutParts();
}

// The strip was created first and lies beneath the buttons, so only the gap between them shows. At
// height 18 the buttons take rows 1 to 8 and 10 to 17, leaving row 9 to drag on; at height 19 the
// gap is two rows.
void TQNSpinButton::LayoutParts() {
    const int w = std::max(width(), kMinimumWidth);
    const int h = height();
    const int half = h / 2;
    up_->setGeometry(0, 1, w, half - 1);
    down_->setGeometry(0, h - half + 1, w, half - 1);
    strip_->setGeometry(0, half, w + 1, h - half + 1);
}

void TQNSpinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
}

// ---- TQNSpinEdit

TQNSpinEdit::TQNSpinEdit(QWidget* parent) : QLineEdit(parent) {
    button_ = new TQNSpinButton(this);
    button_->setFocusPolicy(Qt::NoFocus);
    // The width set here lasts, as LayoutButton reads it back; the height is replaced there.
    button_->resize(15, 18);
    button_->setCursor(Qt::ArrowCursor);
    button_->SetFocusControl(this);
    button_->SetOnUpClick([this] { UpClick(); });
    button_->SetOnDownClick([this] { DownClick(); });
    setMinimumHeight(MinimumHeight());
    setText(QStringLiteral("0"));
    LayoutButton();
}

// With the editor disabled the text cannot be typed, but the buttons and arrow keys still step it.
// Read-only stops both.
void TQNSpinEdit::SetEditorEnabled(bool enabled) {
    editorEnabled_ = enabled;
    UpdateEditable();
}

void TQNSpinEdit::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    UpdateEditable();
}

// The line edit itself refuses typing, pasting, cutting and deleting.
void TQNSpinEdit::UpdateEditable() { QLineEdit::setReadOnly(readOnly_ || !editorEnabled_); }

// Text that is no number counts as the minimum. A readable number is returned as typed, even
// beyond the limits; callers that need it inside use CheckValue.
int32_t TQNSpinEdit::GetValue() const {
    int32_t value = 0;
    return ParseInteger(text(), value) ? value : minValue_;
}

void TQNSpinEdit::SetValue(int32_t value) { setText(QString::number(CheckValue(value))); }

// The limits may be set in either order: with minimum 10 and maximum 5, 12 becomes 10 and 7 stays.
// The sorting matters because std::clamp requires lower <= upper.
int32_t TQNSpinEdit::CheckValue(int32_t value) const {
    if (!Limited()) return value;
    return std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
}

// Looks at one character without its place, so "1-2" gets through and is refused later as a whole.
// Control characters other than carriage return pass, which keeps backspace working; a disabled
// editor refuses that too.
bool TQNSpinEdit::IsValidChar(QChar key) const {
    const char16_t code = key.unicode();
    bool valid = key == QLatin1Char('+') || key == QLatin1Char('-') || (code >= u'0' && code <= u'9') ||
                 (code < 32 && code != 13);
    if (!editorEnabled_ && (code == 8 || code >= 32)) valid = false;
    return valid;
}

void TQNSpinEdit::UpClick() {
    // Tests the field's own flag, not isReadOnly(), which is also true when just the editor is
    // disabled and stepping is still allowed.
    if (readOnly_) {
        Beep();
    } else {
        Step(increment_);
    }
}

void TQNSpinEdit::DownClick() {
    if (readOnly_) {
        Beep();
    } else {
        // Widened before the negation, since the smallest 32-bit value has no positive counterpart
        // in 32 bits.
        Step(-int64_t(increment_));
    }
}

// A step past the 32-bit range stops at its end.
void TQNSpinEdit::Step(int64_t delta) {
    // Cuts to the 32-bit range before the narrowing; SetValue then applies the limits. Unreadable
    // text steps from the minimum: with minimum 1 and increment 1, up gives 2.
    const int64_t value = std::clamp<int64_t>(int64_t(GetValue()) + delta, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max());
    SetValue(int32_t(value));
}

void TQNSpinEdit::Beep() { QApplication::beep(); }

void TQNSpinEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        if (event->key() == Qt::Key_Up) {
            UpClick();
        } else {
            DownClick();
        }
        event->accept();
        return;
    }
    // Checked ahead of the base class, which would insert the clipboard at once. A refused paste
    // is accepted as an event so that it goes no further.
    if (event->matches(QKeySequence::Paste) && !TakesPastedText(QGuiApplication::clipboard()->text())) {
        event->accept();
        return;
    }
    const QChar key = TypedChar(*event);
    if (!key.isNull() && !IsValidChar(key)) {
        Refuse(key);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TQNSpinEdit::Refuse(QChar key) {
    Beep();
    // A control character cannot be shown in the message, and with the editor disabled no
    // character would be right, so those cases just beep.
    if (key.isPrint() && editorEnabled_) ShowInputHint(this, LocalizedFormat("IDS_ZRFalscherBuchstabe", {QString(key)}));
}

// All or nothing: "12a4b" is refused at the "a" and none of it is inserted. Empty text passes.
bool TQNSpinEdit::TakesPastedText(const QString& text) {
    for (const QChar c : text) {
        if (IsValidChar(c)) continue;
        Refuse(c);
        return false;
    }
    return true;
}

namespace {

// The paste item of a line edit's standard menu: named so in later versions
// of Qt, and always shown with the paste keys after a tab.
QAction* PasteItem(const QMenu& menu) {
    // Built from the platform's own paste shortcut, so the match does not depend on the language
    // of the menu text.
    const QString keys = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* item : menu.actions())
        if (item->objectName() == QLatin1String("edit-paste") || item->text().endsWith(keys)) return item;
    return nullptr;
}

}  // namespace

// The menu's paste takes the clipboard as the keys do.
void TQNSpinEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    // popup() returns while the menu is still open, so the menu has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (QAction* pasteItem = PasteItem(*menu)) {
        // Cuts the line edit's own paste from the item; left connected, it would insert the text
        // unchecked and a good text twice.
        disconnect(pasteItem, &QAction::triggered, nullptr, nullptr);
        connect(pasteItem, &QAction::triggered, this, [this] {
            if (TakesPastedText(QGuiApplication::clipboard()->text())) paste();
        });
    }
    menu->popup(event->globalPos());
}

void TQNSpinEdit::dropEvent(QDropEvent* event) {
    // A field that cannot be edited, or a drop without text, goes straight to the base class with
    // no beep or hint.
    if (!isReadOnly() && event->mimeData()->hasText() && !TakesPastedText(event->mimeData()->text())) {
        event->ignore();
        return;
    }
    QLineEdit::dropEvent(event);
}

// The middle button pastes the selection of the system's clipboard.
void TQNSpinEdit::mouseReleaseEvent(QMouseEvent* event) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && !isReadOnly() && clipboard->supportsSelection() &&
        !TakesPastedText(clipboard->text(QClipboard::Selection))) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TQNSpinEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // When a left click brings the focus, the text is not selected, so the click can place the
    // cursor.
    if (autoSelect_ && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) selectAll();
}

void TQNSpinEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Switching windows or opening a menu is not leaving the field; the half-typed entry must
    // still be there afterwards.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    // A button acts on the entry as typed: OK refuses a value beyond the
    // limits, cancel drops it.
    if (LeftForButton(QApplication::focusWidget())) return;
    ClampOnLeaving();
}

// Unreadable text reads as the minimum, which lies within the limits, so it stays as typed for
// OwnerCloseQuery to refuse. With limits 1 to 100, "250" becomes 100 and the hint names the range.
void TQNSpinEdit::ClampOnLeaving() {
    const int32_t value = GetValue();
    if (CheckValue(value) == value) return;
    SetValue(value);
    ShowInputHint(this, WholeRangeMessage(std::min(minValue_, maxValue_), std::max(minValue_, maxValue_)));
}

void TQNSpinEdit::OwnerCloseQuery(QObject*, bool& canClose) {
    // Another field has already refused; returning here leaves the focus and hint with that one.
    if (!canClose) return;
    const bool limited = Limited();
    // Without limits the full 32-bit range is passed, so that only unreadable text or a number too
    // large to read is refused.
    const int32_t lower = limited ? std::min(minValue_, maxValue_) : std::numeric_limits<int32_t>::min();
    const int32_t upper = limited ? std::max(minValue_, maxValue_) : std::numeric_limits<int32_t>::max();
    const QString refusal = WholeNumberRefusal(*this, text(), lower, upper);
    if (refusal.isEmpty()) return;
    canClose = false;
    setFocus(Qt::OtherFocusReason);
    selectAll();
    ShowInputHint(this, refusal);
}

// With a font 16 pixels high and a system font of 13 this gives 16 + 3 + 4 + 2 = 25. A font change
// alters the result, so changeEvent sets the minimum height again.
int TQNSpinEdit::MinimumHeight() const {
    const int fontHeight = fontMetrics().height();
    const int systemHeight = QFontMetrics(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).height();
    constexpr int kBorderHeight = 1;
    return fontHeight + std::min(fontHeight, systemHeight) / 4 + 4 * kBorderHeight + 2;
}

QSize TQNSpinEdit::minimumSizeHint() const {
    const QSize size = QLineEdit::minimumSizeHint();
    // The button's width is added so that the text keeps its minimum room beside it.
    return {size.width() + button_->width(), std::max(size.height(), MinimumHeight())};
}

QSize TQNSpinEdit::sizeHint() const {
    const QSize size = QLineEdit::sizeHint();
    return {size.width(), std::max(size.height(), MinimumHeight())};
}

void TQNSpinEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    LayoutButton();
}

void TQNSpinEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) setMinimumHeight(MinimumHeight());
}

// The buttons sit inside the frame at the right; the text ends two pixels
// before them.
void TQNSpinEdit::LayoutButton() {
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int buttonWidth = button_->width();
    // For a field 100 by 24 with frame 2 and button width 15, the button sits at x 83, is 20 high,
    // and the text margin is 17.
    button_->setGeometry(width() - buttonWidth - frame, frame, buttonWidth, height() - 2 * frame);
    setTextMargins(0, 0, buttonWidth + 2, 0);
}
