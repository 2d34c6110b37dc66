/*
 * Paints and drives a slider with a number field at its right, either linear from -100 to 100 or
 * logarithmic from 0.1 to 10. Keys and mouse go through SetPosition, which clamps, stores,
 * rewrites the field and signals. Typed text goes through EditTextChanged, which rewrites the
 * field only when the stored value differs from the typed one. Both ways end in SignalChange,
 * which calls OnChange at once or after a delay. The geometry starts from EditRect: the track
 * takes the room left of the field, and thumb, ticks and mouse positions follow from the track.
 */
#include "pictures/widgets/FilterSlider.h"

#include "controls/ControlPainting.h"
#include "foundation/FormatText.h"
#include "foundation/Localizer.h"
#include "foundation/Rounding.h"
#include "foundation/ViewTimer.h"
#include "foundation/widgets/CancelButton.h"
#include "foundation/widgets/InputHint.h"
#include "foundation/widgets/NumberEntry.h"
#include "foundation/widgets/NumberText.h"

#include <QtCore/QLocale>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kTrackLeft = 6;
constexpr int kTrackTop = 4;
// Serves both the painted knob and the hit test in mousePressEvent, which must agree.
constexpr int kThumbHalfWidth = 3;
constexpr int kTickTop = 6;  // below the track's top

bool IsDecimalSign(QChar c) { return c == QLatin1Char(',') || c == QLatin1Char('.'); }

}  // namespace

TFilterSlider::TFilterSlider(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), timer_(std::make_unique<TQtViewTimer>()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    timer_->OnTimeout = [this] { FireChange(); };
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textChanged, this, [this] { EditTextChanged(); });
    resize(300, 40);
    FitHeightToFont();
    WriteEditText();
}

TFilterSlider::~TFilterSlider() = default;

// The new timer must not be null. It needs its own OnTimeout, because the callback set in the
// constructor belongs to the timer replaced here.
void TFilterSlider::SetChangeTimer(std::unique_ptr<TViewTimer> timer) {
    timer_ = std::move(timer);
    timer_->OnTimeout = [this] { FireChange(); };
}

// ---- values

float TFilterSlider::Minimum() const { return mode_ == TSliderMode::smLinear ? -100.0f : 0.1f; }
float TFilterSlider::Maximum() const { return mode_ == TSliderMode::smLinear ? 100.0f : 10.0f; }
float TFilterSlider::Neutral() const { return mode_ == TSliderMode::smLinear ? 0.0f : 1.0f; }

float TFilterSlider::Clamped(float value) const {
    // Only NaN is unequal to itself. std::clamp would hand it through, and it would then reach the
    // thumb's position and the text.
    if (!(value == value)) return Neutral();
    return std::clamp(value, Minimum(), Maximum());
}

// Stores and schedules a repaint, nothing more: clamping, the field's text and the signal are left
// to the callers.
void TFilterSlider::StorePosition(float value) {
    if (value == position_) return;
    position_ = value;
    update();
}

// Signals even when the clamped value equals the old one, for example on End at the maximum.
void TFilterSlider::SetPosition(float value) {
    StorePosition(Clamped(value));
    WriteEditText();
    SignalChange();
}

void TFilterSlider::SetSliderMode(TSliderMode value) {
    mode_ = value;
    // The old value may lie outside the new range: -30 from the linear mode becomes 0.1 in the
    // logarithmic one. OnChange is not called for this.
    position_ = Clamped(position_);
    WriteEditText();  // the text's form follows the mode
    update();
}

void TFilterSlider::SetChangeDelay(int milliseconds) {
    changeDelay_ = std::max(0, milliseconds);
    if (changeDelay_ == 0) timer_->Stop();
}

// ---- change signalling

void TFilterSlider::SignalChange() {
    if (changeDelay_ == 0) {
        FireChange();
        return;
    }
    // Each change restarts the wait, so a quick series ends in one call: with a delay of 200 ms,
    // changes at 0 and 150 ms fire once, at about 350 ms.
    timer_->Stop();
    timer_->Start(changeDelay_);
}

void TFilterSlider::FireChange() {
    // Stopping here makes each start good for one call, and drops a waiting timeout when the call
    // comes directly.
    timer_->Stop();
    // Painted at once, not by update(), so that the slider shows its new position before a
    // possibly slow handler runs.
    repaint();
    if (OnChange) OnChange(*this);
}

// ---- the edit field

QString TFilterSlider::PositionText() const {
    if (mode_ == TSliderMode::smLinear) return QString::number(Round(position_));
    return FormatText(u"%.2f", {position_});
}

void TFilterSlider::WriteEditText() {
    const QString text = PositionText();
    // Equal text is not set again, which would move the cursor to the end.
    if (edit_->text() == text) return;
    // setText emits textChanged before it returns. Without the flag the rounded text would be read
    // back as typing: a position of 1.234 shows as 1.23 and would then become 1.23.
    writingEdit_ = true;
    edit_->setText(text);
    writingEdit_ = false;
}

void TFilterSlider::EditTextChanged() {
    if (writingEdit_) return;
    double typed = 0;
    int stop = 0;
    // Text that does not parse, such as a half-typed number, leaves the position alone and signals
    // nothing.
    if (!ParseDecimal(edit_->text(), typed, stop)) return;
    const float clamped = Clamped(static_cast<float>(typed));
    StorePosition(clamped);
    // Typing 250 in the linear mode stores 100 and corrects the text. Otherwise the text stays as
    // typed, so the cursor does not jump; the tolerance absorbs float rounding, as with 0.1, which
    // is off by about 1.5e-9.
    if (std::fabs(clamped - typed) >= 1e-6) WriteEditText();
    SignalChange();
}

// Typed characters: digits, the minus sign and the decimal sign, "," or "."
// (and backspace); others are refused with a note. Enter hands the focus to
// the slider.
bool TFilterSlider::EditKey(QKeyEvent* key) {
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Moving the focus makes the field lose it, so EditLeft checks and rewrites the text.
        // Returning true ends the key's way here.
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    const QString text = key->text();
    // Arrow keys carry no text, and Ctrl or Alt combinations are commands; both go on to the field
    // unchecked.
    if (text.isEmpty() || key->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier)) return false;
    const QChar c = text.front();
    if (c.unicode() < 0x20 && c != QLatin1Char('\b')) return false;  // other control keys keep their work
    const bool allowed = c == QLatin1Char('\b') || c == QLatin1Char('-') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                         IsDecimalSign(c);
    if (!allowed) ShowInputHint(edit_, LocalizedFormat("IDS_ZRFalscherBuchstabe", {QString(c)}));
    return !allowed;
}

// Empty means the text is a number. Leaving the field and closing the dialog share this test.
QString TFilterSlider::EditRefusal() const {
    double typed = 0;
    int stop = 0;
    if (ParseDecimal(edit_->text(), typed, stop)) return QString();
    return RefusedEntryMessage(edit_->text(), stop, FieldCaption(*this));
}

// A number is written back in the slider's form; what is no number stays
// and is named, unless the dialog is being cancelled.
void TFilterSlider::EditLeft(const QFocusEvent& event) {
    const QString refusal = EditRefusal();
    if (refusal.isEmpty()) {
        WriteEditText();
        return;
    }
    // Switching windows or opening a popup menu is no real leaving, so neither brings up the note.
    const bool leaving = event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
    if (leaving && !IsCancelButton(QApplication::focusWidget())) ShowInputHint(edit_, refusal);
}

void TFilterSlider::OwnerCloseQuery(QObject*, bool& canClose) {
    // A refusal by another handler stands; this method only ever turns canClose to false.
    if (!canClose) return;
    const QString refusal = EditRefusal();
    if (refusal.isEmpty()) return;
    canClose = false;
    edit_->setFocus(Qt::OtherFocusReason);
    edit_->selectAll();
    ShowInputHint(edit_, refusal);
}

bool TFilterSlider::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_) {
        if (event->type() == QEvent::KeyPress && EditKey(static_cast<QKeyEvent*>(event))) return true;
        // Not swallowed: the field still needs the event for its own focus handling.
        if (event->type() == QEvent::FocusOut) EditLeft(*static_cast<QFocusEvent*>(event));
    }
    return QWidget::eventFilter(watched, event);
}

// ---- geometry

void TFilterSlider::FitHeightToFont() {
    setFixedHeight(fontMetrics().height() + 10);
    PlaceEdit();
}

// From the size itself: a hidden control learns of its resizing only when shown.
QRect TFilterSlider::EditRect() const {
    // The field ends 2 pixels before the right edge. With a width of 300 and a text width of 30 it
    // starts at 258 and is 40 wide.
    const int t = fontMetrics().horizontalAdvance(QStringLiteral("10,00"));
    return {width() - t - 12, 2, t + 10, height() - 4};
}

void TFilterSlider::PlaceEdit() { edit_->setGeometry(EditRect()); }

QRect TFilterSlider::TrackRect() const {
    // Continuing that example, the track runs from 6 to 246 and is 240 wide. A very narrow slider
    // gives a width of zero or less, which the users of this rectangle must expect.
    const int right = EditRect().left() - 12;
    const int bottom = height() - 3;
    return {kTrackLeft, kTrackTop, right - kTrackLeft, bottom - kTrackTop};
}

// On a track 240 wide, linear 50 lies at 6 + 150 / 200 * 240 = 186. In the logarithmic mode 0.1, 1
// and 10 lie at 6, 126 and 246. The logarithm needs a position above zero, which Clamped ensures.
int TFilterSlider::ThumbX() const {
    const QRect track = TrackRect();
    const int width = track.width();
    if (mode_ == TSliderMode::smLinear) return track.left() + Round((position_ + 100.0) / 200.0 * width);
    return track.left() + Round((std::log10(double(position_)) + 1.0) * width / 2.0);
}

// The reverse of ThumbX. The result is not clamped, as a drag may run past the track; SetPosition
// does that.
float TFilterSlider::PositionFromX(int x) const {
    const int a = x - kTrackLeft;
    int w = TrackRect().width();
    // An even width puts the neutral value on a whole pixel: 241 becomes 242, and offset 121 gives
    // exactly 0, or 1 in the logarithmic mode.
    if (w % 2 != 0) ++w;
    if (w <= 0) return position_;
    if (mode_ == TSliderMode::smLinear) return static_cast<float>(double(a) / w * 200.0 - 100.0);
    return static_cast<float>(std::pow(10.0, 2.0 * a / w - 1.0));
}

void TFilterSlider::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceEdit();
}

void TFilterSlider::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitHeightToFont();
}

// ---- painting

void TFilterSlider::PaintTicks(QPainter& painter, const QRect& track) const {
    const QColor shadow = ButtonShadow(palette());
    const int top = track.top() + kTickTop;
    const int full = track.bottom() + 1 - top;
    auto tick = [&](int x, int height) { painter.fillRect(QRect(x, top, 1, height), shadow); };
    const int width = track.width();
    if (mode_ == TSliderMode::smExpo) {
        constexpr std::array<double, 11> kValues = {0.1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        // Ticks crowd towards 10, as the values do: on a width of 240, the tick for 2 lies 156
        // pixels from the left, the one for 1 at 120.
        for (double value : kValues) tick(track.left() + Round(width / 2.0 + width / 2.0 * std::log10(value)), full);
        return;
    }
    // One tick for every 10 units; those at -100, -50, 0, 50 and 100 have the full height.
    for (int i = 0; i <= 20; ++i) tick(track.left() + MulDiv(i, width, 20), i % 5 == 0 ? full : full / 2);
}

void TFilterSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), ButtonFace(colours));
    const QRect track = TrackRect();
    if (track.width() > 0 && track.height() > 0) {
        DrawSunkenEdge(painter, QRect(track.left(), track.top(), track.width(), 4), colours);
        // The middle is the neutral value in both modes, so the bar shows how far and to which
        // side the position departs from it.
        const int middle = track.left() + track.width() / 2;
        const int thumb = ThumbX();
        painter.fillRect(QRect(std::min(middle, thumb), track.top() + 1, std::abs(thumb - middle), 2),
                         colours.color(QPalette::Highlight));
        PaintTicks(painter, track);
        // Painted after the ticks, so the knob covers those beneath it.
        const QRect knob(thumb - kThumbHalfWidth, track.top(), 2 * kThumbHalfWidth, track.height());
        painter.fillRect(knob, ButtonFace(colours));
        DrawRaisedEdge(painter, knob, colours);
        painter.fillRect(knob.adjusted(2, 2, -2, -2), colours.color(QPalette::Highlight));
    }
    if (focused_) DrawFocusFrame(painter, rect());
}

// ---- keyboard, mouse and focus

void TFilterSlider::keyPressEvent(QKeyEvent* event) {
    const bool linear = mode_ == TSliderMode::smLinear;
    const float small = linear ? 1.0f : 0.1f;
    const float large = linear ? 10.0f : 1.0f;
    switch (event->key()) {
    case Qt::Key_End: SetPosition(Maximum()); break;
    case Qt::Key_Home: SetPosition(Minimum()); break;
    case Qt::Key_Left:
    // Steps may overshoot, as SetPosition clamps them: 9.5 plus a large step of 1 ends at 10.
    case Qt::Key_Up: SetPosition(position_ - small); break;
    case Qt::Key_PageUp: SetPosition(position_ - large); break;
    case Qt::Key_Right:
    case Qt::Key_Down: SetPosition(position_ + small); break;
    case Qt::Key_PageDown: SetPosition(position_ + large); break;
    case Qt::Key_R: SetPosition(Neutral()); break;
    // Returns before accept(), leaving the key to the base class.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void TFilterSlider::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const QRect track = TrackRect();
    if (!track.contains(at)) return;
    dragging_ = true;
    const int thumb = ThumbX();
    // A press on the thumb starts a drag without a jump. The range is half open like the painted
    // knob: a thumb at 126 covers 123 to 128.
    if (at.x() >= thumb - kThumbHalfWidth && at.x() < thumb + kThumbHalfWidth) return;  // on the thumb: it stays
    SetPosition(PositionFromX(at.x()));
}

void TFilterSlider::mouseMoveEvent(QMouseEvent* event) {
    // Qt keeps sending moves while the button is held, even outside the widget, so x can lie
    // beyond either end of the track.
    if (dragging_) SetPosition(PositionFromX(event->position().toPoint().x()));
}

void TFilterSlider::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

void TFilterSlider::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    focused_ = true;
    update();
}

void TFilterSlider::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    focused_ = false;
    update();
}
