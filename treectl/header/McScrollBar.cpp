// Scroll bar: construction, properties, range and position, the scroll
// information, geometry and colours.
#include "treectl/header/McScrollBar.h"

#include "treectl/support/McGuiUtils.h"
#include "treectl/support/McHintWindow.h"

#include "foundation/Restore.h"
#include "platform/system/SystemMetrics.h"

#include <QtGui/QResizeEvent>

#include <algorithm>

// Holds the bar's state and turns changes to it into a thumb position, a repaint and, through
// SetPosition, a scroll event. A typical setter stores its field, lets Recompute derive thumbPos_
// from a fresh Geometry() snapshot, then calls update(). SetScrollInfo writes the same range
// fields but raises no event. Between BeginLoad and Loaded the range setters keep raw values, and
// Loaded then brings range, page and position into order. EventType registers its number with Qt
// on the first call and returns the same one afterwards.
QEvent::Type TMcScrollMessage::EventType() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

TCustomMcScrollBar::TCustomMcScrollBar(QWidget* parent)
    : QWidget(parent), color_(clBtnFace), barColor_(clBtnShadow), arrowColor_(clBtnText),
      arrowHotTrackColor_(clHighlight) {
    repeatTimer_.setSingleShot(false);
    QObject::connect(&repeatTimer_, &QTimer::timeout, this, [this] { RepeatTick(); });
    resize(121, sys::GetSystemMetrics(sys::SM_CYHSCROLL));
    ApplySizePolicy();
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not erase the background for an opaque widget, so painting has to cover the whole
    // area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends move events only while a button is held, and hot tracking needs
    // them at other times too.
    setMouseTracking(true);
    // Both setters return early on an unchanged value, and both fields default to true. Clearing
    // them first makes the setters do their work.
    blendBackground_ = false;
    SetBlendBackground(true);
    useSystemMetrics_ = false;
    SetUseSystemMetrics(true);
    BuildBlendPattern();
}

// Defined here because trackHint_ is a unique_ptr to a class the header only declares; deleting it
// needs the full type.
TCustomMcScrollBar::~TCustomMcScrollBar() = default;

// ---- geometry

TMcScrollGeometry TCustomMcScrollBar::Geometry() const {
    TMcScrollGeometry g;
    g.length = Length();
    g.cross = Vertical() ? width() : height();
    g.showStartArrows = showLeftArrows_;
    g.showEndArrows = showRightArrows_;
    g.secondaryButtons = secondaryButtons_;
    // With system metrics on, the stored buttonSize_ is bypassed and the current system size is
    // read on each call.
    g.buttonBase = useSystemMetrics_ ? sys::GetSystemMetrics(Vertical() ? sys::SM_CYVSCROLL : sys::SM_CXHSCROLL)
                                     : buttonSize_;
    g.thumbMode = thumbMode_;
    g.systemThumb = sys::GetSystemMetrics(Vertical() ? sys::SM_CYVTHUMB : sys::SM_CXHTHUMB);
    g.fixedThumb = useSystemMetrics_ ? g.systemThumb : thumbSize_;
    g.minThumb = minThumbSize_;
    g.min = min_;
    g.max = max_;
    g.page = page_;
    g.position = position_;
    return g;
}

TMcScrollBarPart TCustomMcScrollBar::PartAt(int32_t x, int32_t y) const {
    const QPoint p(x, y);
    // Tests against the stored thumbPos_ rather than one derived from position_, so the hit
    // matches where the thumb currently stands.
    return Geometry().PartAt(Along(p), Vertical() ? x : y, thumbPos_);
}

// Scrolling needs a range larger than the page: 0 to 100 with page 101 gives 100 >= 101, so
// neither direction is open. The 64-bit difference keeps extreme ranges from overflowing.
bool TCustomMcScrollBar::CanScrollBack() const {
    return position_ > min_ && int64_t{max_} - min_ >= page_;
}

bool TCustomMcScrollBar::CanScrollForward() const {
    // With altDisablingArrows_ the end is reached once the last page is in view: for 0 to 100 and
    // page 10 that is position 91. Otherwise it is max_ itself.
    const bool before = altDisablingArrows_ ? int64_t{position_} < int64_t{max_} - page_ + 1 : position_ < max_;
    return before && int64_t{max_} - min_ >= page_;
}

// thumbPos_ is kept rather than derived on each read, so code that changes anything Geometry()
// feeds into the thumb's place must call this before repainting.
void TCustomMcScrollBar::Recompute() { thumbPos_ = ThumbFromPosition(); }

void TCustomMcScrollBar::ApplySizePolicy() {
    if (Vertical()) setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    else setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // sizeHint depends on the kind, so the layout has to be told to ask again.
    updateGeometry();
}

void TCustomMcScrollBar::Redraw() {
    if (CanRedraw()) update();
}

// ---- range and position

void TCustomMcScrollBar::SetPosition(int32_t value) {
    if (value == position_) return;
    // A handler that answers the report by asking for the reported value
    // again, one that the range cut, would be told again without end.
    if (reportedPosition_ == value) return;
    int32_t requested = value;
    if (loading_) {
        // The range may not have been read yet, so the value is stored uncut; Loaded clamps it.
        position_ = value;
    } else {
        const int32_t old = position_;
        // std::clamp requires its lower bound not to exceed the upper one, hence the std::max.
        position_ = std::clamp(value, min_, std::max(min_, max_));
        Recompute();
        if (CanRedraw() && old != position_) {
            auto inner = [this](int32_t p) { return min_ + 1 <= p && p <= max_ - 1; };
            if (noDisableButtons_ || inner(old) == inner(position_)) InvalidateTrack();
            else update();
        }
    }
    const TRestore<std::optional<int32_t>> reporting(reportedPosition_, requested);
    bool doChange = true;
    // The handler gets the value asked for, not the clamped one. What it writes back to either
    // argument is not applied here.
    DoScroll(TMcScrollCode::scPosition, requested, doChange);
}

void TCustomMcScrollBar::SetMax(int32_t value) {
    max_ = value;
    if (!loading_) {
        // The minimum wins: a maximum at or below it leaves a range of one value.
        if (min_ >= max_) max_ = min_;
        // The page may not exceed the number of values: 0 to 9 with page 20 gives page 10. The
        // count is taken in 64 bits because it can pass INT32_MAX.
        page_ = static_cast<int32_t>(std::min<int64_t>(page_, int64_t{max_} - min_ + 1));
        Recompute();
        update();
    }
    // Going through SetPosition also reports the forced move to OnScroll.
    if (position_ > max_) SetPosition(max_);
    else Redraw();
}

void TCustomMcScrollBar::SetMin(int32_t value) {
    min_ = value;
    if (!loading_) {
        // Here too the minimum wins, so a new minimum above the maximum pulls the maximum up with
        // it.
        if (min_ >= max_) max_ = min_;
        page_ = static_cast<int32_t>(std::min<int64_t>(page_, int64_t{max_} - min_ + 1));
        Recompute();
        update();
    }
    if (position_ < min_) SetPosition(min_);
    else Redraw();
}

void TCustomMcScrollBar::SetPage(int32_t value) {
    // A negative page is ignored. Zero is valid and makes an automatic thumb take the system's
    // thumb size.
    if (value < 0) return;
    page_ = value;
    if (loading_) return;
    Recompute();
    update();
}

void TCustomMcScrollBar::SetKind(TScrollBarKind value) {
    if (value == kind_) return;
    kind_ = value;
    if (loading_) return;
    // Swaps length and thickness. kind_ is already the new one, so the steps below measure along
    // the new direction.
    resize(height(), width());
    ApplySizePolicy();
    if (useSystemMetrics_) {
        // Clearing the flag gets past the setter's early return, so the sizes are fetched again
        // for the new direction.
        useSystemMetrics_ = false;
        SetUseSystemMetrics(true);
    } else {
        Recompute();
        update();
    }
}

int32_t TCustomMcScrollBar::SetScrollInfo(const TMcScrollBarInfo& info, bool redraw) {
    if (info.cbSize < 28) return position_;
    // nPage is unsigned; capping it keeps a huge value from turning negative in page_.
    const int32_t page = static_cast<int32_t>(std::min<uint32_t>(info.nPage, INT32_MAX));
    bool stored = false;
    if (info.fMask & SIF_RANGE) {
        if (info.nMax >= info.nMin) {
            if (info.fMask & SIF_POS) {
                // A position outside the range goes to its nearer end.
                position_ = std::clamp(info.nPos, info.nMin, info.nMax);
                min_ = info.nMin;
                max_ = info.nMax;
                if (info.fMask & SIF_PAGE) page_ = page;
            } else if (position_ >= info.nMin && position_ <= info.nMax) {
                min_ = info.nMin;
                max_ = info.nMax;
                if (info.fMask & SIF_PAGE) page_ = page;
            }
            stored = true;
        }
    } else if (info.fMask & SIF_POS) {
        // A position sent without a range is refused when outside, not clamped, and a page sent
        // with it is then dropped as well.
        if (info.nPos >= min_ && info.nPos <= max_) {
            position_ = info.nPos;
            if (info.fMask & SIF_PAGE) page_ = page;
            stored = true;
        }
    } else if (info.fMask & SIF_PAGE) {
        page_ = page;
        stored = true;
    }
    if (stored) {
        Recompute();
        if (redraw) update();
    }
    return position_;
}

// Writes just the fields named in fMask; the others keep what the caller had in them.
bool TCustomMcScrollBar::GetScrollInfo(TMcScrollBarInfo& info) const {
    if (info.cbSize < 28) return false;
    if (info.fMask & SIF_PAGE) info.nPage = static_cast<uint32_t>(std::max(0, page_));
    if (info.fMask & SIF_POS) info.nPos = position_;
    // Read back from the thumb's pixel place, so rounding can make it differ from position_.
    if (info.fMask & SIF_TRACKPOS) info.nTrackPos = PositionFromThumb();
    if (info.fMask & SIF_RANGE) {
        info.nMin = min_;
        info.nMax = max_;
    }
    return true;
}

void TCustomMcScrollBar::Loaded() {
    // Must come first, since SetUseSystemMetrics skips its sizing while loading_ is set.
    loading_ = false;
    if (min_ >= max_) max_ = min_;
    page_ = static_cast<int32_t>(std::min<int64_t>(page_, int64_t{max_} - min_ + 1));
    // Needs the range put in order above, as std::clamp requires min_ <= max_. The field is
    // written directly, so no scroll event follows.
    position_ = std::clamp(position_, min_, max_);
    if (useSystemMetrics_) {
        useSystemMetrics_ = false;
        SetUseSystemMetrics(true);
    }
    Recompute();
    update();
}

// ---- sizes

void TCustomMcScrollBar::SetUseSystemMetrics(bool value) {
    if (value == useSystemMetrics_) return;
    useSystemMetrics_ = value;
    // Switching off leaves buttonSize_ and the widget's size as they are.
    if (loading_ || !value) return;
    if (Vertical()) {
        buttonSize_ = sys::GetSystemMetrics(sys::SM_CYVSCROLL);
        resize(sys::GetSystemMetrics(sys::SM_CYHSCROLL), height());
    } else {
        buttonSize_ = sys::GetSystemMetrics(sys::SM_CXHSCROLL);
        resize(width(), sys::GetSystemMetrics(sys::SM_CXVSCROLL));
    }
    Recompute();
    update();
}

void TCustomMcScrollBar::SetButtonSize(int32_t value) {
    // Two buttons must fit: a bar 30 long refuses 16, which would need 32.
    if (value <= 0 || Length() < 2 * value) return;
    buttonSize_ = value;
    Recompute();
    update();
}

void TCustomMcScrollBar::SetThumbMode(TMcScrollThumbMode value) {
    if (value == thumbMode_) return;
    thumbMode_ = value;
    if (useSystemMetrics_ && value == TMcScrollThumbMode::etmFixed) {
        // Copies the system size so that the fixed thumb has a size of its own once system metrics
        // are switched off.
        thumbSize_ = sys::GetSystemMetrics(Vertical() ? sys::SM_CYVTHUMB : sys::SM_CXHTHUMB);
    }
    Recompute();
    update();
}

void TCustomMcScrollBar::SetThumbSize(int32_t value) {
    if (value <= 0 || value == thumbSize_) return;
    thumbSize_ = value;
    Recompute();
    update();
}

void TCustomMcScrollBar::SetMinThumbSize(int32_t value) {
    if (value <= 0 || value == minThumbSize_) return;
    minThumbSize_ = value;
    Recompute();
    // A fixed thumb ignores the minimum, so there is nothing to repaint in that mode.
    if (thumbMode_ == TMcScrollThumbMode::etmAuto) update();
}

// ---- parts and look

void TCustomMcScrollBar::SetShowLeftArrows(bool value) {
    if (value == showLeftArrows_) return;
    showLeftArrows_ = value;
    Recompute();
    update();
}

void TCustomMcScrollBar::SetShowRightArrows(bool value) {
    if (value == showRightArrows_) return;
    showRightArrows_ = value;
    Recompute();
    update();
}

void TCustomMcScrollBar::SetSecondaryButtons(bool value) {
    if (value == secondaryButtons_) return;
    secondaryButtons_ = value;
    Recompute();
    update();
}

void TCustomMcScrollBar::SetSecondBtnKind(TMcSecButtonsKind value) {
    if (value == secondBtnKind_) return;
    secondBtnKind_ = value;
    if (secondaryButtons_) update();
}

void TCustomMcScrollBar::SetColor(gdi::Color value) {
    if (value == color_) return;
    color_ = value;
    // A colour set while blending is off is picked up later, as SetBlendBackground rebuilds the
    // pattern when switched on.
    if (blendBackground_) BuildBlendPattern();
    update();
}

void TCustomMcScrollBar::SetFlat(bool value) {
    if (value == flat_) return;
    flat_ = value;
    Redraw();
}

void TCustomMcScrollBar::SetActiveFlat(bool value) {
    if (value == activeFlat_) return;
    activeFlat_ = value;
    if (mouseInside_ || hasFocus()) update();
}

void TCustomMcScrollBar::SetDrawFrames(bool value) {
    if (value == drawFrames_) return;
    drawFrames_ = value;
    // Arrow frames go off with the frames and do not return when the frames are switched on again.
    if (!value) drawArrowFrames_ = false;
    update();
}

void TCustomMcScrollBar::SetNoSunkenThumb(bool value) {
    if (value == noSunkenThumb_) return;
    noSunkenThumb_ = value;
    if (pressedPart_ == TMcScrollBarPart::sbpThumb) update();
}

void TCustomMcScrollBar::SetBlendBackground(bool value) {
    if (value == blendBackground_) return;
    blendBackground_ = value;
    if (value) BuildBlendPattern();
    update();
}

namespace {

// For fields that Geometry() does not read: the thumb stays where it is, so a repaint is enough. A
// setter whose field affects the layout must call Recompute instead of using this.
template <typename T>
void StoreAndRepaint(QWidget& widget, T& field, T value) {
    if (field == value) return;
    field = value;
    widget.update();
}

}  // namespace

void TCustomMcScrollBar::SetThinFrames(bool value) { StoreAndRepaint(*this, thinFrames_, value); }
void TCustomMcScrollBar::SetDrawArrowFrames(bool value) { StoreAndRepaint(*this, drawArrowFrames_, value); }
void TCustomMcScrollBar::SetDrawBars(bool value) { StoreAndRepaint(*this, drawBars_, value); }
void TCustomMcScrollBar::SetBarOffset(uint32_t value) { StoreAndRepaint(*this, barOffset_, value); }
void TCustomMcScrollBar::SetBarColor(gdi::Color value) { StoreAndRepaint(*this, barColor_, value); }
void TCustomMcScrollBar::SetArrowColor(gdi::Color value) { StoreAndRepaint(*this, arrowColor_, value); }
void TCustomMcScrollBar::SetArrowHotTrackColor(gdi::Color value) { StoreAndRepaint(*this, arrowHotTrackColor_, value); }
void TCustomMcScrollBar::SetSystemBkColor(bool value) { StoreAndRepaint(*this, systemBkColor_, value); }
void TCustomMcScrollBar::SetNoDisableButtons(bool value) { StoreAndRepaint(*this, noDisableButtons_, value); }
void TCustomMcScrollBar::SetAltDisablingArrows(bool value) { StoreAndRepaint(*this, altDisablingArrows_, value); }
void TCustomMcScrollBar::SetOwnerDraw(bool value) { StoreAndRepaint(*this, ownerDraw_, value); }

// ---- colours

gdi::Color TCustomMcScrollBar::DarkenColor() const {
    // The system face colour has a matching system shade; other colours lose a quarter of their
    // lightness, so 100 becomes 75.
    if (color_ == clBtnFace) return clBtnShadow;
    const gdi::Color hls = RGBtoHLS(color_);
    const int32_t l = LightnessOf(hls);
    return HLStoRGB(HueOf(hls), l - l / 4, SaturationOf(hls));
}

gdi::Color TCustomMcScrollBar::LightenColor() const {
    if (color_ == clBtnFace) return clBtnHighlight;
    const gdi::Color hls = RGBtoHLS(color_);
    const int32_t l = LightnessOf(hls);
    // Capped at the top of the scale. Black has lightness 0, so it stays black.
    return HLStoRGB(HueOf(hls), std::min(kHlsMax, l + l / 4), SaturationOf(hls));
}

void TCustomMcScrollBar::BuildBlendPattern() {
    // System colours are resolved to fixed values here, so the pattern goes stale when the palette
    // changes; changeEvent rebuilds it.
    const gdi::Color even = gdi::ResolveColor(LightenColor()), odd = gdi::ResolveColor(color_);
    for (int32_t y = 0; y < 8; ++y) {
        // A checkerboard: pixel (0,0) gets the lighter shade, (1,0) the bar's colour.
        for (int32_t x = 0; x < 8; ++x) blendPattern_.SetPixel(x, y, (x + y) % 2 ? odd : even);
    }
}

// ---- events

void TCustomMcScrollBar::DoChange() {
    if (OnChange) OnChange(this);
}

void TCustomMcScrollBar::DoScroll(TMcScrollCode code, int32_t& scrollPos, bool& doChange) {
    // Set before the handler runs, so a caller's earlier value does not count and without a
    // handler the answer is true.
    doChange = true;
    if (OnScroll) OnScroll(this, code, scrollPos, doChange);
}

void TCustomMcScrollBar::DoScrollHintNeeded(int32_t trackPosition, std::string& hint) {
    if (OnScrollHintNeeded) OnScrollHintNeeded(this, trackPosition, hint);
}

void TCustomMcScrollBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // thumbPos_ is in pixels, so a new length moves the thumb even when the position stays.
    Recompute();
    update();
}

void TCustomMcScrollBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
        if (blendBackground_) BuildBlendPattern();
        update();
    } else if (event->type() == QEvent::EnabledChange) {
        update();
    }
}
