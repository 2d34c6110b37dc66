// TRtRTFTextPaint: scrolling the view with a repaint of the uncovered strip
// only, the scroll-bar requests, keeping the cursor in view, and the caret's
// place and size.
#include "richtext/layout/RtRTFTextPaint.h"

#include "foundation/Restore.h"
#include "platform/gdi/Canvas.h"

#include "richtext/layout/FlagScope.h"

#include "richtext/model/TextHeader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kScrollStep = 16;            // screen pixels for a line step
constexpr int32_t kScrollToEnd = 16777215;     // screen pixels: to the end, limits apply
// Screen pixels past the view's right edge where the editor still draws the
// caret, in the view's last column.
constexpr int32_t kCaretPastEdge = 4;

// The largest count from `start` down whose conversion stays within `limit`:
// a pixel holds several layout units, and each way of converting rounds.
template <typename Convert>
int32_t LargestWithin(int32_t start, int32_t limit, Convert convert) {
    while (start > 0 && convert(start) > limit) --start;
    return start;
}

}  // namespace

bool TRtRTFTextPaint::ScrollingBlocked() const {
    return (PaintModes & pmNoNotify) || ScrollLocked;
}

// A box of limited height, or one that passes its text on, never scrolls up and down.
bool TRtRTFTextPaint::VerticalScrollBlocked() const {
    return ScrollingBlocked() || (EditBoxModes & (rtemLimitTextHeight | rtemCheckTextFlow));
}


int32_t TRtRTFTextPaint::GetLineTop(const TLine* line) const { return line ? line->yPos : 0; }

// The part of the window that scrolls: the view inset rectangle when one is set.
gdi::Rect TRtRTFTextPaint::ScrollArea() const {
    return InsetSet ? ViewInset : gdi::Rect{0, 0, VisibleWidth, VisibleHeight};
}

// Moves the window's pixels by the device when the host can, and paints the
// strip that came into view; everything otherwise. The text positions are
// not whole pixels: lines moved by one distance move by two pixel counts. The
// pixels move by the count most of the lines shown moved, and the lines that
// moved by the other are painted where a paint puts them. Lines changed and
// not yet painted again are painted first, where the view stood, and move
// with the pixels. Rows of tables in view are painted whole unless every
// place moves by the same whole pixels. Sideways every run's place rounds
// to the pixel on its own: the pixels move only by a distance that is a
// whole number of pixels at every place.
void TRtRTFTextPaint::ScrollView(int32_t dx, int32_t dy) {
    const int32_t sy = ScaleByZoom(dy);
    const gdi::Rect area = ScrollArea();
    const int32_t areaWidth = area.right - area.left;
    const int32_t areaHeight = area.bottom - area.top;
    const int32_t height = UnscaleByZoom(Host ? Host->ClientHeight() : VisibleHeight);
    const std::optional<int32_t> sideways = dx == 0     ? std::optional<int32_t>(0)
                                            : NoCanvas() ? std::nullopt
                                                         : WholePixelsSideways(-dx);
    const int32_t sx = sideways ? -*sideways : ScaleByZoom(dx);
    // Lines changed and not yet painted again stand where the view stood
    // only up and down: sideways (the view following the caret while a key
    // changes lines) the whole view is painted.
    bool full = !sideways || (sx != 0 && changedFrom_ != INT32_MAX) || std::abs(sy) >= std::min(VisibleHeight, areaHeight) ||
                std::abs(sx) >= std::min(VisibleWidth, areaWidth) || FixedBackground() || PaintLocked || formatting_ ||
                (sy != 0 && LinesWaitAbove(VertScroll + height + FullPageGap + PageGapHalf));
    std::vector<TMovedLine> lines;
    int32_t shift = -sy;
    // A move of less than a pixel moves no pixels, but may move lines by one.
    if (!full && dy != 0 && !NoCanvas()) {
        if (changedFrom_ != INT32_MAX) {
            TRestore<int32_t> view(VertScroll, VertScroll - dy);
            RepaintChangedLines();
            ChangedLinesPaintedByScroll = true;
        }
        lines = MovedLinesShown(-height, -dy, height, true);
        std::erase_if(lines, [](const TMovedLine& m) { return m.y + m.line->height + m.line->spaceBelow < 0; });
        shift = CommonShift(lines, -sy);
        // A row's borders and cells stand on the row's edges, not on its
        // lines' rows: they move with them only where every place does.
        full = !MovesByWholePixels(-dy, shift) &&
               std::any_of(lines.begin(), lines.end(), [](const TMovedLine& m) { return m.par->IsCell(); });
    }
    full = full || !HostOrNone().ScrollWindow(-sx, shift, area);
    if (full) {
        RepaintAll();
        return;
    }
    const int32_t saved = BeginInsetClip();
    // Lines move on before the strips are painted: a strip's paint draws the
    // lines it meets whole, over rows that then no longer hold the moved pixels.
    const TRows moved = sx == 0 ? MovedRows(area.top, area.bottom, area, shift) : TRows{};
    std::vector<TBand> askew = lines.empty() ? std::vector<TBand>{} : MoveLinesAskew(lines, -dy, shift, moved);
    // A row more than the pixels uncovered: the row where they meet may round
    // either way. The strip's paint keeps to its rows: ink of the lines it
    // meets that reaches past them is there already, moved with the pixels.
    if (shift < 0) PaintRows(area.bottom + shift - 1, area.bottom);
    if (shift > 0) PaintRows(area.top, area.top + shift + 1);
    // Sideways the pixels move exactly, and the strip keeps to its columns.
    if (sx > 0) PaintColumns(area.right - sx, area.right);
    if (sx < 0) PaintColumns(area.left, area.left - sx);
    if (!askew.empty()) PaintBands(std::move(askew), WindowLayoutWidth());
    // But not that of the lines at the bottom that the move brought in
    // (never painted) or took out (a paint of the view may no longer draw
    // them): their ink above their tops is painted.
    if (sy != 0) {
        const int32_t stripTop = shift < 0 ? LayoutYAtRow(area.bottom + shift - 1) : height;
        PaintBand(InkTopNearBottom(stripTop, dy), height, WindowLayoutWidth());
    }
    EndInsetClip(saved);
    PartialScrollDone = true;
}

// The whole pixels that a move of the layout x by `by` moves every place by;
// none where it moves some by a pixel more than others.
std::optional<int32_t> TRtRTFTextPaint::WholePixelsSideways(int32_t by) {
    PrepareCanvasMapping(false);
    const double pixels = double(by) * canvas_->LogicalToDevice().eM11;
    if (std::abs(pixels - std::round(pixels)) >= 1e-6) return std::nullopt;
    return int32_t(std::lround(pixels));
}

// Paints the window's rows from `top` to `bottom` (device rows), nothing beside them.
void TRtRTFTextPaint::PaintRows(int32_t top, int32_t bottom) {
    PaintBand(LayoutYAtRow(top), LayoutYAtRow(bottom), UnscaleByZoom(VisibleWidth));
}

// Paints the window's columns from `left` to `right` (device columns) from
// its top to its bottom, nothing beside them.
void TRtRTFTextPaint::PaintColumns(int32_t left, int32_t right) {
    if (right <= left) return;
    PrepareCanvasMapping(false);
    const int32_t height = UnscaleByZoom(Host ? Host->ClientHeight() : VisibleHeight) + 1;
    const int32_t width = WindowLayoutWidth();
    const gdi::Rect columns{canvas_->DPtoLP({left, 0}).x, 0, canvas_->DPtoLP({right, 0}).x, height};
    const gdi::Rect wasRect = clipRect_;
    const bool wasActive = std::exchange(clipActive_, true);
    clipRect_ = wasActive ? gdi::Rect{std::max(columns.left, wasRect.left), std::max(columns.top, wasRect.top),
                                      std::min(columns.right, wasRect.right), std::min(columns.bottom, wasRect.bottom)}
                          : columns;
    // What the paint reports keeps to the columns the clip lets through.
    TRestore<int32_t> reportedLeft(reportedLeft_, canvas_->LPtoDP({columns.left, 0}).x - 1);
    TRestore<int32_t> reportedRight(reportedRight_, canvas_->LPtoDP({columns.right, 0}).x + 1);
    const int32_t saved = Canvas()->SaveDC();
    Canvas()->IntersectClipRect(columns.left, columns.top, columns.right, columns.bottom);
    PaintArea(0, 0, height, width);
    Canvas()->RestoreDC(saved);
    clipActive_ = wasActive;
    clipRect_ = wasRect;
}

// After an edit the lines below it move on the screen as they moved in the text.
// `moved` takes the rows that hold the moved lines' pixels of before.
bool TRtRTFTextPaint::MoveLinesBelow(int32_t from, int32_t by, int32_t bottom, int32_t shift, TRows* moved) {
    const gdi::Rect window = ScrollArea();
    const int32_t areaTop = std::max(window.top, DeviceY(std::min(from, from + by)));
    const gdi::Rect area{window.left, areaTop, window.right, std::min(window.bottom, DeviceY(bottom))};
    if (area.bottom <= area.top || !canvas_->MovePixels(area, shift)) return false;
    if (Host) Host->AreaMoved(area, shift);
    if (moved) *moved = MovedRows(std::max(area.top, DeviceY(from)), area.bottom, area, shift);
    return true;
}

// The rows that hold pixels of the rows from `top` to `bottom` after the
// pixels of `area` moved by `shift`.
TRtRTFTextPaint::TRows TRtRTFTextPaint::MovedRows(int32_t top, int32_t bottom, const gdi::Rect& area, int32_t shift) {
    const int32_t movingTop = shift > 0 ? area.top : area.top - shift;
    const int32_t movingBottom = shift > 0 ? area.bottom - shift : area.bottom;
    return {std::max(top, movingTop) + shift, std::min(bottom, movingBottom) + shift};
}

// Painting stays inside the view inset rectangle until EndInsetClip; nothing
// happens without an inset. The result goes to EndInsetClip.
int32_t TRtRTFTextPaint::BeginInsetClip() {
    if (!InsetSet || NoCanvas()) return 0;
    PrepareCanvasMapping(false);
    const int32_t saved = Canvas()->SaveDC();
    clipRect_ = {UnscaleByZoom(ViewInset.left), UnscaleByZoom(ViewInset.top), UnscaleByZoom(ViewInset.right),
                 UnscaleByZoom(ViewInset.bottom)};
    Canvas()->IntersectClipRect(clipRect_.left, clipRect_.top, clipRect_.right, clipRect_.bottom);
    clipActive_ = true;
    return saved;
}

void TRtRTFTextPaint::EndInsetClip(int32_t saved) {
    if (saved == 0) return;
    clipActive_ = false;
    Canvas()->RestoreDC(saved);
}

void TRtRTFTextPaint::ScrollDown(int32_t dy) {
    if (VerticalScrollBlocked()) return;
    TFlagScope scope(scrolling_);
    const int32_t before = VertScroll;
    int32_t d = UnscaleByZoom(dy);
    if (d < 0) d = std::max(d, -VertScroll);
    VertScroll = std::max(0, VertScroll + d);
    if (dy > VisibleHeight) {
        // A long jump lands on a line; at the end of the text the last line stands two thirds down.
        TParagraph* par = nullptr;
        TLine* line = nullptr;
        FindLineAtPos(par, line, 0, VertScroll + 1);
        if (line && (line->next || par->next)) {
            VertScroll = line->yPos;
        } else if (line) {
            VertScroll = std::max(0, line->yPos - line->spaceAbove - VisibleLayoutHeight / 3 * 2);
        }
    }
    FinishVerticalScroll(before);
}

// The distance goes to pixels and back, which may round it a unit further
// than the place asked for: a place no lower than the text's end allows
// (the bar's end) leaves the view no lower either.
void TRtRTFTextPaint::ScrollDownTo(int32_t position) {
    ScrollDown(ScaleByZoom(position - VertScroll));
    if (const int32_t lowest = LowestViewTop(); position <= lowest) KeepViewAboveTextEnd(lowest);
}

void TRtRTFTextPaint::ScrollUp(int32_t dy) {
    if (VerticalScrollBlocked() || VertScroll == 0) return;
    TFlagScope scope(scrolling_);
    const int32_t before = VertScroll;
    VertScroll = std::max(0, VertScroll - UnscaleByZoom(dy));
    FinishVerticalScroll(before);
}

void TRtRTFTextPaint::FinishVerticalScroll(int32_t before) {
    const int32_t moved = VertScroll - before;
    if (moved == 0) return;
    ScrollObjectFrame(0, -moved);
    const bool caretShown = HostOrNone().HideCaret();
    ScrollView(0, moved);
    HostOrNone().VertExtentChanged();
    if (caretShown) HostOrNone().ShowCaret();
    ShowCursor();
}

int32_t TRtRTFTextPaint::ScreenContentHeight() const {
    return ScaleByZoom(std::max(TotalHeight, GetTextHeight()) + TopInset * 2);
}

// The view's top shown in whole pixels stays within the scroll bar's range.
int32_t TRtRTFTextPaint::LowestViewTop() const {
    const int32_t beyond = ScreenContentHeight() - VisibleHeight;
    if (beyond <= 0) return 0;
    return LargestWithin(UnscaleByZoom(beyond), beyond, [this](int32_t top) { return ScaleByZoom(top); });
}

// The most screen pixels that scroll no further than a layout distance.
int32_t TRtRTFTextPaint::PixelsWithin(int32_t distance) const {
    return LargestWithin(ScaleByZoom(distance), distance, [this](int32_t pixels) { return UnscaleByZoom(pixels); });
}

void TRtRTFTextPaint::KeepViewAboveTextEnd(int32_t lowest) {
    if (VertScroll <= lowest || VerticalScrollBlocked()) return;
    MoveViewTo(lowest);
}

void TRtRTFTextPaint::MoveViewTo(int32_t top) {
    TFlagScope scope(scrolling_);
    const int32_t before = VertScroll;
    VertScroll = top;
    FinishVerticalScroll(before);
}

// A line or a page step down stops where the text's end reaches the view's
// bottom: the view never shows the blank past it.
void TRtRTFTextPaint::StepDown(int32_t dy) {
    const int32_t lowest = LowestViewTop();
    if (VertScroll >= lowest || VerticalScrollBlocked()) return;
    if (UnscaleByZoom(dy) < lowest - VertScroll) {
        ScrollDown(dy);
    } else {
        MoveViewTo(lowest);
    }
}

int32_t TRtRTFTextPaint::TextRightEnd() const { return HorzScroll + ContentRight(); }

// The page views scroll as far as the page's right margin that they show.
int32_t TRtRTFTextPaint::ContentRight() const {
    const int32_t margin = (LayoutFlags & lyShowRightMargin) && !Printing ? Header().RightMarginPx : 0;
    return LeftInset + TextLeft() + TextAreaWidth() + EditorPageGap + margin;
}

void TRtRTFTextPaint::ScrollRight(int32_t dx) {
    if (ScrollingBlocked() || (EditBoxModes & rtemLimitTextWidth)) return;
    const int32_t amount = std::min(UnscaleByZoom(dx), TextRightEnd() - VisibleLayoutWidth);
    if (amount <= 0) return;
    FinishHorizontalScroll(-amount);
}

void TRtRTFTextPaint::ScrollLeft(int32_t dx) {
    if (ScrollingBlocked() || (EditBoxModes & rtemLimitTextWidth)) return;
    const int32_t amount = std::min(UnscaleByZoom(dx), -HorzScroll);
    if (amount <= 0) return;
    FinishHorizontalScroll(amount);
}

void TRtRTFTextPaint::KeepHorzScrollInRange() {
    const int32_t least = std::min(0, VisibleLayoutWidth - ContentRight());
    if (HorzScroll < least && !ScrollingBlocked()) FinishHorizontalScroll(least - HorzScroll);
}

// offset: the change of the horizontal offset (negative when the view moves right).
void TRtRTFTextPaint::FinishHorizontalScroll(int32_t offset) {
    TFlagScope scope(scrolling_);
    const bool caretShown = HostOrNone().HideCaret();
    ScrollObjectFrame(offset, 0);
    HorzScroll += offset;
    ScrollView(-offset, 0);
    if (caretShown) HostOrNone().ShowCaret();
    HostOrNone().HorzExtentChanged();
    PostChangeNotification(8);
    ShowCursor();
}

void TRtRTFTextPaint::VertScrollRequest(int32_t code, int32_t position) {
    if (Printing) return;
    switch (code) {
        case 0: ScrollUp(kScrollStep); break;
        case 1: StepDown(kScrollStep); break;
        case 2: ScrollUp(VisibleHeight); break;
        case 3: StepDown(VisibleHeight); break;
        case 4:
        case 5:
            if (position > VertScroll) ScrollDownTo(position);
            if (position < VertScroll) ScrollUp(ScaleByZoom(VertScroll - position));
            break;
        case 6: ScrollUp(ScaleByZoom(VertScroll)); break;
        case 7: ScrollDown(kScrollToEnd); break;
        default: break;
    }
}

void TRtRTFTextPaint::ScrollLineSteps(int32_t steps) {
    if (Printing || steps == 0 || VerticalScrollBlocked()) return;
    const int64_t distance = int64_t(steps) * UnscaleByZoom(kScrollStep);
    if (steps < 0) {
        if (VertScroll > 0) MoveViewTo(int32_t(std::max<int64_t>(0, VertScroll + distance)));
        return;
    }
    const int32_t lowest = LowestViewTop();
    if (VertScroll < lowest) MoveViewTo(int32_t(std::min<int64_t>(lowest, VertScroll + distance)));
}

void TRtRTFTextPaint::HorzScrollRequest(int32_t code, int32_t position) {
    if (Printing) return;
    const int32_t page = VisibleWidth - VisibleWidth / 4;
    switch (code) {
        case 0: ScrollLeft(kScrollStep); break;
        case 1: ScrollRight(kScrollStep); break;
        case 2: ScrollLeft(page); break;
        case 3: ScrollRight(page); break;
        case 4:
        case 5:
            if (position > -HorzScroll) ScrollRight(ScaleByZoom(position + HorzScroll));
            if (position < -HorzScroll) ScrollLeft(ScaleByZoom(-HorzScroll - position));
            break;
        case 6: ScrollLeft(ScaleByZoom(-HorzScroll)); break;
        case 7: ScrollRight(kScrollToEnd); break;
        default: break;
    }
}

// ---- the cursor and the caret

// The view's height in layout units is rounded: at 400 % a view of 486
// pixels holds 121.5 units, taken as 122, so a line can end in the units
// the view holds and still past its last pixel.
bool TRtRTFTextPaint::BelowViewInPixels(const TLine* line) const {
    return ScaleByZoom(TopInset + line->yPos + line->height - VertScroll) > VisibleHeight;
}

// The layout units below the view's top that its whole pixels show: the
// view's height in layout units may be rounded up past its last pixel.
int32_t TRtRTFTextPaint::ShownLayoutHeight() const {
    return LargestWithin(UnscaleByZoom(VisibleHeight) - TopInset + 1, VisibleHeight,
                         [this](int32_t height) { return ScaleByZoom(TopInset + height); });
}

void TRtRTFTextPaint::ScrollToCursor() {
    // Without a visible area (no window yet) there is nothing to scroll.
    if (Printing || PaintLocked || NoCanvas() || !Cursor.line || VisibleLayoutHeight <= 0) return;
    EnsurePagesUpTo(Cursor.par);
    const int32_t lowest = LowestViewTop();
    KeepViewAboveTextEnd(lowest);
    TLine* line = Cursor.line;
    const int32_t top = line->yPos - line->spaceAbove;
    const bool fits = line->height + line->spaceAbove <= VisibleLayoutHeight || VerticalScrollBlocked();
    if (fits && !PutCursorAtTop) {
        if (top < VertScroll) {
            if (VertScroll - top >= VisibleLayoutHeight) {
                VertScroll = std::max(0, top);
                RepaintAll();
            } else {
                ScrollUp(ScaleByZoom(VertScroll - top));
            }
        } else if (line->yPos + line->height > VertScroll + VisibleLayoutHeight || BelowViewInPixels(line)) {
            // One line more than the cursor's shows below it, as far as the text
            // reaches and as long as the cursor's line keeps its top in view.
            const int32_t toEnd = lowest - VertScroll;
            const int32_t distance = std::min(
                {line->yPos + 2 * line->height - (VertScroll + VisibleLayoutHeight) + 2 + UnscaleByZoom(4), toEnd,
                 top - VertScroll});
            if (distance >= VisibleLayoutHeight) {
                VertScroll += distance;
                RepaintAll();
            } else if (distance > 0 && distance == toEnd) {
                // Whole pixels may stop short of the text's end by a part of
                // one, which would cut the last line off: the view moves to
                // the end itself, and lines that round to another row than
                // the pixels are painted.
                if (!VerticalScrollBlocked()) MoveViewTo(lowest);
            } else if (distance > 0) {
                ScrollDown(PixelsWithin(distance));
            }
        }
    } else if (const int32_t wanted = TallLineViewTop(line); wanted != VertScroll) {
        VertScroll = wanted;
        RepaintAll();
    }
    PutCursorAtTop = false;
    UpdateCaretPos();
    // The caret's x already holds the horizontal offset.
    const int32_t onScreen = CaretX + LeftInset;
    if (WordWrap) {
        FollowCaretPastWrapEdge();
    } else if (onScreen < 0) {
        ScrollLeft(ScaleByZoom(VisibleLayoutWidth / 3 - onScreen));
    } else if (onScreen > VisibleLayoutWidth - UnscaleByZoom(4)) {
        ScrollRight(ScaleByZoom(VisibleLayoutWidth / 3 + onScreen - VisibleLayoutWidth));
        FollowCaretPastTextEnd();
    } else {
        ComeBackToTextEnd();
    }
    TRtLayoutHost& host = HostOrNone();
    host.CaretPositionChanged();
    host.HorzExtentChanged();
    host.VertExtentChanged();
    PostChangeNotification(3);
    if (loading_) return;
    if (CaretY != lastCaretY_) {
        lastCaretY_ = CaretY;
        if (OnYPosChanged) OnYPosChanged(CaretY);
    }
    if (CaretX != lastCaretX_) {
        lastCaretX_ = CaretX;
        if (OnXPosChanged) OnXPosChanged(CaretX);
    }
}

// Lines wrapped at the window end at its right edge, where the editor draws
// a caret a few pixels past it in the view's last column. A cell narrower
// than a letter holds a letter a line, which may reach further: the view
// moves sideways just far enough to show the caret there, and back to the
// text's left edge once the caret stands where the view shows it unmoved.
void TRtRTFTextPaint::FollowCaretPastWrapEdge() {
    // A text without a window's width (laid out headless) has no edge to follow past.
    if (ScrollingBlocked() || VisibleWidth <= 0 || VisibleLayoutWidth <= 0) return;
    const int32_t unmoved = LeftInset + CaretX - HorzScroll;
    const int32_t wanted = ScaleByZoom(unmoved) > VisibleWidth + kCaretPastEdge
                               ? std::min(0, VisibleLayoutWidth - UnscaleByZoom(kCaretPastEdge) - unmoved - CaretWidth)
                               : 0;
    if (wanted == HorzScroll) return;
    FinishHorizontalScroll(wanted - HorzScroll);
    UpdateCaretPos();
}

// Scrolling right stops at the text's right end; a cell narrower than a
// letter holds a letter a line, which may reach further: the view moves on
// just far enough to show the caret in its last columns.
void TRtRTFTextPaint::FollowCaretPastTextEnd() {
    if (ScrollingBlocked() || (EditBoxModes & rtemLimitTextWidth) || VisibleWidth <= 0 || VisibleLayoutWidth <= 0) return;
    UpdateCaretPos();
    if (ScaleByZoom(LeftInset + CaretX) <= VisibleWidth + kCaretPastEdge) return;
    const int32_t unmoved = LeftInset + CaretX - HorzScroll;
    const int32_t wanted = VisibleLayoutWidth - UnscaleByZoom(kCaretPastEdge) - unmoved - CaretWidth;
    if (wanted >= HorzScroll) return;
    FinishHorizontalScroll(wanted - HorzScroll);
    UpdateCaretPos();
}

// A view moved past the text's right end to show the caret there comes
// back once the caret stands further left: as far as the text's end, or
// where the caret still shows in the view's last columns.
void TRtRTFTextPaint::ComeBackToTextEnd() {
    const int32_t least = std::min(0, VisibleLayoutWidth - ContentRight());
    if (HorzScroll >= least || ScrollingBlocked() || VisibleWidth <= 0 || VisibleLayoutWidth <= 0) return;
    const int32_t unmoved = LeftInset + CaretX - HorzScroll;
    const int32_t caretShown = VisibleLayoutWidth - UnscaleByZoom(kCaretPastEdge) - unmoved - CaretWidth;
    const int32_t wanted = std::min(least, caretShown);
    if (wanted <= HorzScroll) return;
    FinishHorizontalScroll(wanted - HorzScroll);
    UpdateCaretPos();
}

void TRtRTFTextPaint::ShowCursor() {
    if (loading_ || PaintLocked || Printing || NoCanvas() || !Cursor.line) return;
    UpdateCaretPos();
    const TLine* line = Cursor.line;
    const bool inRange = CaretY + line->height >= VertScroll && VertScroll + VisibleLayoutHeight >= line->yPos;
    const int32_t x = CaretX + LeftInset;
    if (inRange && x >= 0 && x <= VisibleLayoutWidth + UnscaleByZoom(4)) {
        HostOrNone().CaretPositionChanged();
        if (!scrolling_) HostOrNone().ShowCaret();
    } else {
        HostOrNone().HideCaret();
    }
}

// A line taller than the view shows from its top, unless the caret stands
// further down in it than the view reaches (a cell's line is as high as its
// row, and its text may stand at the row's bottom): the view then ends below
// the caret. Either way the view starts no lower than the text's end allows
// (a bottom cell's line may reach past the end).
int32_t TRtRTFTextPaint::TallLineViewTop(const TLine* line) {
    int32_t top = line->yPos - (PutCursorAtTop ? line->spaceAbove : 0);
    UpdateCaretPos();
    // The caret's last pixel row too: the view's height in layout units may
    // be rounded up past the view's last pixel.
    const int32_t shown = ShownLayoutHeight();
    const int32_t caretBottom = CaretY + CaretHeight;
    if (caretBottom > top + shown) top = caretBottom - shown;
    return std::max(0, std::min(top, LowestViewTop()));
}

void TRtRTFTextPaint::UpdateCaretPos() {
    if (PaintLocked || !Cursor.par || !Cursor.line) return;
    EnsurePagesUpTo(Cursor.par);
    TParagraph* par = Cursor.par;
    TLine* line = Cursor.line;
    CaretX = CaretXHeldAtEdge(par, line, CharIndexToX(par, line, Cursor.offset));
    SelectCharFont(nullptr);
    const int32_t tableAscent = MeasureTable()[kMeasureBaseLine];
    int32_t height = line->baseLine && line->baseLine < tableAscent ? line->baseLine : tableAscent;
    CaretWidth = OnePixel;
    const bool onChar = line->HasAttrs() && Cursor.offset >= 0 && Cursor.offset < int32_t(line->Length());
    if (onChar) {
        const TAttr a = GetAttr(line, Cursor.offset);
        if (a.style & afsIsObject) {
            height = a.baseLine;
            CaretWidth = 2 * OnePixel;
            // The caret straddles the object's left edge, but an object at the
            // text's left edge leaves no pixel before it that the view shows.
            CaretX = std::max(CaretX - OnePixel, TextLeft() + HorzScroll);
        } else if (a.width != 0) {
            const int32_t size = a.size ? a.size : 10;
            height = std::min<int32_t>(size * Header().LayoutResY / 100 + a.baseLine, a.height);
            CaretWidth = InsertMode ? OnePixel : a.width;
        }
    }
    CaretY = std::max(line->yPos, line->yPos + line->baseLine - height);
    // Blanks that hang past a line's end take no room in it, however large:
    // the caret on one reaches no lower than its line, which the view keeps in.
    CaretHeight = line->height > 0 ? std::min(height, line->yPos + line->height - CaretY) : height;
    if (par->Has(pfHeaderBand | pfFooterBand)) {
        CaretX = LeftInset + EditorPageGap;
        CaretY = line->yPos;
        CaretWidth = VisibleLayoutWidth;
        CaretHeight = line->height;
    }
}

// Blanks and tabs never wrap: they hang past the right edge where a line's
// letters end, where no view need reach. A caret after them is held at that
// edge (or after the last letter before them, when that lies further right).
int32_t TRtRTFTextPaint::CaretXHeldAtEdge(TParagraph* par, TLine* line, int32_t x) {
    TRestore<int32_t> spacing(LastBorderSpacing, 0);
    const int32_t right = GetParRight(par) - GetRightIndentPixels(par);
    const int32_t edge = right - 2 * LastBorderSpacing - (par->IsCell() ? OnePixel : 0);
    if (x <= edge) return x;
    const auto blank = [line](int32_t i) {
        const char ch = line->CharAt(uint32_t(i));
        return ch == ' ' || ch == kTabChar;
    };
    int32_t letters = std::clamp(Cursor.offset, 0, int32_t(line->Length()));
    while (letters > 0 && blank(letters - 1)) --letters;
    return letters == Cursor.offset ? x : std::max(edge, CharIndexToX(par, line, letters));
}

void TRtRTFTextPaint::SkipZeroWidthAtCursor() {
    TLine* line = Cursor.line;
    if (!line || !line->HasAttrs()) return;
    while (Cursor.offset < int32_t(line->Length()) && GetAttr(line, Cursor.offset).width == 0) ++Cursor.offset;
}
