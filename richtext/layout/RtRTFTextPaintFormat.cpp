// TRtRTFTextPaint: bringing the layout up to date: the full pass after a
// zoom, resolution or attribute change, the incremental pass over the
// paragraphs marked as changed, header and footer texts, the page-layout
// hook, and the printed width of a line.
#include "richtext/layout/RtRTFTextPaint.h"

#include "foundation/Restore.h"
#include "platform/gdi/Canvas.h"
#include "richtext/layout/FlagScope.h"
#include "richtext/layout/LinesInBand.h"

#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtSpecialTextProperty.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kProgressThreshold = 100;
// How far a border reaches past its row's edge, in screen pixels.
constexpr int32_t kBorderReachPixels = 8;
// How many lines below one whose pixels move on their own are asked whether their letters reach up into it.
constexpr int32_t kLinesReachingUp = 8;
// The lines whose ink is kept at most: the window's lines many times over.
constexpr size_t kLinesInkKept = 4096;

}  // namespace

void TRtRTFTextPaint::RepaintAll() {
    changedFrom_ = movedFrom_ = INT32_MAX;
    ChangedLinesPaintedByScroll = false;
    HostOrNone().Invalidate();
}

void TRtRTFTextPaint::RepaintChangedLines() {
    const int32_t from = std::exchange(changedFrom_, INT32_MAX);
    const int32_t moved = std::exchange(movedFrom_, INT32_MAX);
    const int32_t by = std::exchange(movedBy_, 0);
    changedBandPainted_ = {0, 0};
    if (from == INT32_MAX || NoCanvas() || PaintLocked) return;
    const int32_t height = UnscaleByZoom(Host ? Host->ClientHeight() : VisibleHeight);
    const int32_t width = WindowLayoutWidth();
    if (TopInset + from - VertScroll >= height) return;
    const int32_t saved = BeginInsetClip();
    // Lines that only moved are moved as pixels: the changed ones above them
    // are painted, and the strip that moving up uncovers at the bottom. Lines
    // that wait in the window get their places when it is painted, not
    // necessarily `by` below their old ones: they are painted, not moved.
    const bool waitingShown = LinesWaitAbove(VertScroll + height + FullPageGap + PageGapHalf);
    const int32_t movedTop = moved == INT32_MAX || waitingShown ? INT32_MAX : TopInset + moved - VertScroll;
    // The changed lines' ink may reach into the line above them: that line is painted there again.
    const int32_t inkTop = InkTopOfLines(from, std::min(movedTop, height) - TopInset + VertScroll);
    const int32_t top = std::max(0, TopInset + inkTop - VertScroll);
    std::vector<TMovedLine> lines;
    int32_t shift = 0;
    if (movedTop < height && by != 0) {
        lines = MovedLinesShown(movedTop, by, height);
        shift = CommonShift(lines, DeviceY(movedTop) - DeviceY(movedTop - by));
    }
    // The band painted whole, from the changed lines' ink down.
    const auto paintWhole = [&](int32_t bottom) {
        PaintBand(top, bottom, width);
        changedBandPainted_ = {top, PaintBandBottom(bottom)};
    };
    if (movedTop < height && by == 0) {
        paintWhole(movedTop);
    } else if (TRows moved; movedTop < height && MoveLinesBelow(movedTop - by, by, height, shift, &moved)) {
        // The pixels took the shift most lines took, which may differ by a
        // row from the shift of the moved lines' top: the rows between the
        // changed lines and the moved pixels are painted with the changed
        // lines, and those the move uncovered at the bottom with the strip there.
        const gdi::Rect window = ScrollArea();
        const int32_t movedRowsTop = std::max(window.top, DeviceY(movedTop - by)) + shift;
        const int32_t changedBottom = std::max(movedTop, LayoutYAtRow(movedRowsTop));
        paintWhole(changedBottom);
        // Rows painted here hold no pixels of before.
        moved.top = std::max(moved.top, DeviceY(changedBottom) + 1);
        int32_t stripTop = height;
        if (by < 0) {
            const int32_t movedRowsBottom = std::min(window.bottom, DeviceY(height)) + shift;
            stripTop = std::min(height + by, LayoutYAtRow(movedRowsBottom + 1) - 1);
        }
        // The lines at the bottom that the move brought in (never painted)
        // or took out (a paint of the view may no longer draw them) show
        // their ink above their tops as a paint does.
        stripTop = std::max(movedTop, InkTopNearBottom(stripTop, by));
        if (stripTop < height) {
            PaintBand(stripTop, height, width);
            moved.bottom = std::min(moved.bottom, DeviceY(stripTop) - 1);
        }
        PaintLinesMovedAskew(lines, by, shift, width, moved);
    } else {
        // Clipped to the band: the lines above it whose ink does not reach it keep their pixels.
        paintWhole(height);
    }
    EndInsetClip(saved);
}

std::vector<TRtRTFTextPaint::TMovedLine> TRtRTFTextPaint::MovedLinesShown(int32_t movedTop, int32_t by,
                                                                          int32_t height, bool reachingIn) {
    std::vector<TMovedLine> lines;
    // The cells of a table row stand side by side: a cell's lines below the
    // view end only that cell, and the row's next cell starts above them again.
    for (TParagraph* par = WalkStartAt(movedTop + VertScroll, paintStart_); par && !WaitsFrom(par); par = par->next) {
        const bool rowGoesOn = par->IsCell() && par->Has(pfPrevCell);
        if (!rowGoesOn && TopInset + WalkTop(par) - VertScroll >= height) break;
        for (TLine* line = LineWalkStart(par, movedTop + VertScroll - TopInset); line; line = line->next) {
            const int32_t y = TopInset + line->yPos - VertScroll;
            if (y - line->spaceAbove >= height) break;
            const bool reaches = reachingIn && y + line->height + line->spaceBelow > movedTop;
            if (y >= movedTop || reaches) lines.push_back({par, line, y, TextShift(line, y, by)});
        }
    }
    return lines;
}

// The text positions are not whole pixels: the lines moved by one distance
// move by two pixel counts. The pixels move by the count most of them moved.
int32_t TRtRTFTextPaint::CommonShift(const std::vector<TMovedLine>& lines, int32_t fallback) {
    std::map<int32_t, int32_t> counts;
    for (const TMovedLine& moved : lines) ++counts[moved.shift];
    int32_t shift = fallback;
    int32_t most = 0;
    for (const auto& [count, lineCount] : counts) {
        if (lineCount > most) std::tie(shift, most) = std::tie(count, lineCount);
    }
    return shift;
}

// The pixels moved by `shift`, while a line's own place may round to the
// pixel beside: such a line's pixels move on by the difference where its
// letters keep to its own rows and nothing beside reaches into them, else
// it is painted where a paint puts it, with the rows its accents and
// descenders reach. Where one moved line ends and the next begins, the row
// between them may have moved by another count than the pixels (the last
// row of a descender then shows in the line below, or the line below's
// first row over it): the rows on both sides are painted. Bands that meet
// are painted once.
void TRtRTFTextPaint::PaintLinesMovedAskew(const std::vector<TMovedLine>& lines, int32_t by, int32_t shift,
                                           int32_t width, TRows moved) {
    PaintBands(MoveLinesAskew(lines, by, shift, moved), width);
}

// The moves of PaintLinesMovedAskew; the bands it would paint.
std::vector<TRtRTFTextPaint::TBand> TRtRTFTextPaint::MoveLinesAskew(const std::vector<TMovedLine>& lines, int32_t by,
                                                                   int32_t shift, TRows moved) {
    std::vector<TBand> bands;
    struct TOwnMove {
        const TMovedLine* line;
        TRows rows;
        int32_t by;
    };
    std::vector<TOwnMove> own;
    std::vector<int32_t> paperRows;
    for (size_t k = 0; k < lines.size(); ++k) {
        const TMovedLine& m = lines[k];
        if (m.shift != shift || !FillsMoveAlike(m.par, m.line, m.y, by, shift) ||
            !ObjectsMoveAlike(m.line, m.y, by, shift) || !MarksMoveAlike(m.line, by, shift)) {
            const TRows rows = m.shift != shift ? OwnMoveRows(lines, k, by, shift, moved) : TRows{};
            if (rows.bottom > rows.top) {
                own.push_back({&m, rows, m.shift - shift});
            } else {
                bands.push_back(BandOfLine(m.line, m.y));
            }
        }
        const int32_t end = m.y + m.line->height + m.line->spaceBelow;
        const int32_t row = DeviceY(end);
        if (row - DeviceY(end - by) != shift) NoteMeetRows(lines, k, row - DeviceY(end - by), bands, paperRows);
    }
    // Each move reads rows no move before it wrote: downward from the bottom up, then upward from the top down.
    std::sort(own.begin(), own.end(), [](const TOwnMove& a, const TOwnMove& b) {
        if ((a.by > 0) != (b.by > 0)) return a.by > 0;
        return a.by > 0 ? a.rows.top > b.rows.top : a.rows.top < b.rows.top;
    });
    const gdi::Rect window = ScrollArea();
    std::vector<TRows> written;
    for (const TOwnMove& o : own) {
        const TRows from{o.rows.top - o.by, o.rows.bottom - o.by};
        const bool read = std::any_of(written.begin(), written.end(),
                                      [&](const TRows& w) { return w.top < from.bottom && from.top < w.bottom; });
        const gdi::Rect area{window.left, std::min(from.top, o.rows.top), window.right,
                             std::max(from.bottom, o.rows.bottom)};
        if (read || !canvas_->MovePixels(area, o.by)) {
            bands.push_back(BandOfLine(o.line->line, o.line->y));
            continue;
        }
        if (Host) Host->AreaMoved(area, o.by);
        written.push_back(o.rows);
        // The rows of the line's ground that the move did not fill.
        const int32_t groundTop = std::max<int32_t>(window.top, DeviceY(o.line->y));
        const int32_t groundBottom = std::min<int32_t>(window.bottom, DeviceY(o.line->y + o.line->line->height));
        NoteOwnGroundRows(*o.line, groundTop, o.rows.top, bands, paperRows);
        NoteOwnGroundRows(*o.line, o.rows.bottom, groundBottom, bands, paperRows);
    }
    FillPaperRows(paperRows, WindowLayoutWidth());
    return bands;
}

// A line draws on its own rows alone when nothing but its ground and its
// letters stands there: no space above or below it (page gaps), cell,
// border, object, rule or band.
bool TRtRTFTextPaint::DrawsOnlyOnItsGround(TParagraph* par, TLine* line) {
    return line->height > 0 && !line->spaceAbove && !line->spaceBelow && !par->IsCell() &&
           !(par->border.flags & bfOn) && !(line->flags & lfHasObjects) &&
           !par->Has(pfHidden | pfTabRules | pfHeaderBand | pfFooterBand) && !GetParBand(*par) &&
           !PaintsBeyondLines() && !HasSelection() && !dropMark_.par;
}

// A line of the window whose letters moved by another pixel count than the
// pixels did shows the same pixels in its own rows, moved by its own count,
// where a paint fills those rows with its ground and its letters alone: its
// letters reached no higher than its top row where it stood and where it
// stands (a line's letters below its rows are covered by the next line's
// ground, painted after it), nor did the next line's, and no line further
// down reaches up into it. Its rows of before must be among those the
// pixels moved.
TRtRTFTextPaint::TRows TRtRTFTextPaint::OwnMoveRows(const std::vector<TMovedLine>& lines, size_t k, int32_t by,
                                                    int32_t shift, TRows moved) {
    if (moved.bottom <= moved.top || k + 1 >= lines.size()) return {};
    const TMovedLine& m = lines[k];
    const TMovedLine& n = lines[k + 1];
    const int32_t end = m.y + m.line->height;
    if (n.y != end || !DrawsOnlyOnItsGround(m.par, m.line) || !DrawsOnlyOnItsGround(n.par, n.line)) return {};
    if (!FillsMoveAlike(m.par, m.line, m.y, by, m.shift) || !ObjectsMoveAlike(m.line, m.y, by, m.shift) ||
        !MarksMoveAlike(m.line, by, m.shift)) {
        return {};
    }
    const int32_t toOwn = m.shift - shift;
    const gdi::Rect window = ScrollArea();
    const TRows rows{std::max({DeviceY(m.y), DeviceY(m.y - by) + m.shift, moved.top + toOwn, window.top}),
                     std::min({DeviceY(end), DeviceY(end - by) + m.shift, moved.bottom + toOwn, window.bottom})};
    if (rows.bottom - rows.top < 2) return {};
    TParagraph* par = n.par;
    const TLine* after = n.line;
    for (int32_t count = 0; count < kLinesReachingUp; ++count) {
        after = after->next ? after->next : (par = par->next) ? par->firstLine : nullptr;
        if (!after || WaitsFrom(par)) break;
        if (TopInset + after->yPos - after->spaceAbove - VertScroll - InkReach(after).above < end) return {};
    }
    const bool inOwnRows = InkWithinOwnRows(m.par, m.line, m.y) && InkWithinOwnRows(m.par, m.line, m.y - by) &&
                           InkWithinOwnRows(n.par, n.line, n.y) && InkWithinOwnRows(n.par, n.line, n.y - by);
    return inOwnRows ? rows : TRows{};
}

namespace {

// Mixes the values that decide how a line's letters are drawn.
class TLookHash {
public:
    void Add(uint64_t value) {
        hash_ = (hash_ ^ value) * 0x100000001B3ull;
        hash_ ^= hash_ >> 29;
    }
    void Add(double value) {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Add(bits);
    }
    uint64_t Value() const { return hash_; }

private:
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

}  // namespace

// What decides where a painted line's letters reach, but for its place:
// its characters, their looks and advances, where its text starts, the
// zoom and what the view shows.
uint64_t TRtRTFTextPaint::LineLook(const TParagraph* par, const TLine* line, const TRtLinePaint& rec) {
    TLookHash look;
    look.Add(uint64_t(line->Length()));
    for (uint32_t i = 0; i < line->Length(); ++i) {
        const uint64_t format = line->HasAttrs() ? (uint64_t(line->FormatAt(i)) << 32) | uint32_t(line->WidthAt(i)) : 0;
        look.Add(format ^ (uint64_t(uint8_t(line->CharAt(i))) << 56));
    }
    if (line->Length() == 0) {
        // An empty paragraph's number is drawn in its mark's look.
        const TAttr mark = LookBesideLetters(par, line, 0);
        look.Add((uint64_t(mark.style) << 32) | (uint64_t(mark.font) << 24) | (uint64_t(mark.size) << 16) |
                 (uint64_t(mark.textColor) << 8) | mark.backColor);
    }
    look.Add((uint64_t(uint32_t(line->height)) << 32) | uint32_t(line->baseLine));
    look.Add(uint64_t(line->flags & lfHyphenEnd) | (uint64_t(par->align) << 16));
    look.Add(uint64_t(reinterpret_cast<uintptr_t>(par)));
    if (!line->prev) look.Add((uint64_t(uint16_t(par->numberStyle)) << 16) | par->numberValue);
    look.Add(uint64_t(uint32_t(rec.textStart + rec.alignOffset)));
    look.Add((uint64_t(ViewOptions) << 32) | uint32_t(PaintModes));
    const gdi::XForm m = canvas_->LogicalToDevice();
    look.Add(m.eM11);
    look.Add(m.eM22);
    look.Add(m.eDx);
    return look.Value();
}

void TRtRTFTextPaint::NoteLineInk(const TParagraph* par, const TLine* line, const TRtLinePaint& rec, bool known,
                                  int32_t top, int32_t bottom) {
    if (!known) {
        lineInk_.erase(line);
        return;
    }
    if (lineInk_.size() >= kLinesInkKept) lineInk_.clear();
    const int32_t above = top == INT32_MAX ? INT32_MIN / 2 : DeviceY(rec.textBaseline) - top;
    const int32_t below = bottom == INT32_MIN ? INT32_MIN / 2 : bottom - DeviceY(rec.textBaseline);
    lineInk_[line] = {LineLook(par, line, rec), above, below};
}

// The ink a line's last paint kept, where the line at window layout y looks
// as it did then (null otherwise); `base` gets its base line's row there.
const TRtRTFTextPaint::TLineInk* TRtRTFTextPaint::KeptInkAt(TParagraph* par, TLine* line, int32_t y, int32_t& base) {
    const auto kept = lineInk_.find(line);
    if (kept == lineInk_.end()) return nullptr;
    TRtLinePaint rec;
    ComputeLineRects(rec, (PaintModes & pmNoHorzOffset) ? 0 : HorzScroll, line, par, y);
    FitBaselineToDevice(rec);
    if (LineLook(par, line, rec) != kept->second.look) return nullptr;
    base = DeviceY(rec.textBaseline);
    return &kept->second;
}

bool TRtRTFTextPaint::InkWithinOwnRows(TParagraph* par, TLine* line, int32_t y) {
    int32_t base = 0;
    const TLineInk* ink = KeptInkAt(par, line, y, base);
    return ink && base - ink->above >= DeviceY(y - line->spaceAbove);
}

void TRtRTFTextPaint::PaintRowBand(TParagraph* par) {
    TParagraph* first = par->IsCell() ? RowStart(par) : par;
    TParagraph* last = par->IsCell() ? RowEnd(par) : par;
    // Borders stand on the row's edges, as wide as a few pixels; glyphs reach as far as their ink.
    const int32_t border = kBorderReachPixels * OnePixel;
    int32_t top = INT32_MAX;
    int32_t bottom = INT32_MIN;
    for (TParagraph* p = first; p; p = p->next) {
        for (const TLine* l = p->firstLine; l; l = l->next) {
            const TBand band = BandOfLine(l, l->yPos);
            top = std::min({top, l->yPos - l->spaceAbove - border, band.top});
            bottom = std::max({bottom, LineEnd(l) + border, band.bottom});
        }
        if (p == last) break;
    }
    if (top > bottom) return;
    PaintWindowBand(TopInset + top - VertScroll, TopInset + bottom - VertScroll);
}

// Only what the window shows of a band: a paragraph or a row may reach far above and below it.
void TRtRTFTextPaint::PaintWindowBand(int32_t top, int32_t bottom) {
    const int32_t height = std::max(VisibleLayoutHeight, UnscaleByZoom(Host ? Host->ClientHeight() : VisibleHeight));
    PaintBand(std::max(top, -OnePixel), std::min(bottom, height + OnePixel), WindowLayoutWidth());
}

TRtRTFTextPaint::TBand TRtRTFTextPaint::BandOfLine(const TLine* line, int32_t y) const {
    const TInkReach reach = InkReach(line);
    return {std::min(y - line->spaceAbove, y - reach.above),
            std::max(y + line->height + line->spaceBelow, y + line->height + reach.below)};
}

// The highest window layout y that the ink of the lines from window layout
// y `from` reaches, down to as far below the window as a move by `by` takes
// lines that it showed.
int32_t TRtRTFTextPaint::InkTopNearBottom(int32_t from, int32_t by) {
    const int32_t height = UnscaleByZoom(Host ? Host->ClientHeight() : VisibleHeight);
    const int32_t to = height + std::abs(by) + PageGapHalf + 1;
    const int32_t text = VertScroll - TopInset;
    return InkTopOfLines(from + text, to + text) - text;
}

int32_t TRtRTFTextPaint::InkTopOfLines(int32_t from, int32_t to) {
    int32_t top = from;
    const int64_t walkedTo = LinesWalkedTo(to);
    for (TParagraph* par = WalkStartAt(from, paintStart_); par && !WaitsFrom(par); par = par->next) {
        if (!par->IsCell() && WalkTop(par) >= to) break;
        for (const TLine* l = LineWalkStart(par, from); l && l->yPos <= walkedTo; l = l->next) {
            const int32_t lineTop = l->yPos - l->spaceAbove;
            if (lineTop >= from && lineTop < to) top = std::min(top, l->yPos - InkReach(l).above);
        }
    }
    return top;
}

void TRtRTFTextPaint::RepaintLines(const std::vector<const TLine*>& lines) {
    std::vector<TBand> bands;
    for (const TLine* l : lines) bands.push_back(BandOfLine(l, TopInset + l->yPos - VertScroll));
    PaintBands(std::move(bands), WindowLayoutWidth());
}

void TRtRTFTextPaint::PaintLinesBand(const TLine* first, const TLine* last) {
    const TBand band = RowsOfLinesBand(first, last);
    PaintWindowBand(band.top, band.bottom);
}

TRtRTFTextPaint::TBand TRtRTFTextPaint::RowsOfLinesBand(const TLine* first, const TLine* last) {
    const int32_t y = TopInset - VertScroll;
    TBand band{INT32_MAX, INT32_MIN};
    for (const TLine* l = first; l; l = l->next) {
        const TBand own = BandOfLine(l, y + l->yPos);
        band = {std::min(band.top, own.top), std::max(band.bottom, own.bottom)};
        if (l == last) break;
    }
    // Whole rows of pixels: a line that starts in the band's last row is painted in that row too.
    return {LayoutYAtRow(DeviceY(band.top)), LayoutYAtRow(DeviceY(band.bottom) + 1)};
}

bool TRtRTFTextPaint::PaintedWithChangedLines(const TLine* line) {
    const auto [paintedTop, paintedBottom] = changedBandPainted_;
    if (paintedBottom <= paintedTop) return false;
    const TBand band = RowsOfLinesBand(line, line);
    // As PaintWindowBand and PaintBand cut it.
    const int32_t height = std::max(VisibleLayoutHeight, UnscaleByZoom(Host ? Host->ClientHeight() : VisibleHeight));
    const int32_t top = std::max(band.top, -OnePixel);
    const int32_t bottom = PaintBandBottom(std::min(band.bottom, height + OnePixel));
    return bottom <= top || (top >= paintedTop && bottom <= paintedBottom);
}

void TRtRTFTextPaint::PaintBands(std::vector<TBand> bands, int32_t width) {
    std::sort(bands.begin(), bands.end(), [](const TBand& a, const TBand& b) { return a.top < b.top; });
    TBand merged{0, INT32_MIN};
    for (const TBand& band : bands) {
        if (band.top > merged.bottom) {
            PaintBand(merged.top, merged.bottom, width);
            merged.top = band.top;
        }
        merged.bottom = std::max(merged.bottom, band.bottom);
    }
    PaintBand(merged.top, merged.bottom, width);
}

int32_t TRtRTFTextPaint::WindowLayoutWidth() const {
    return Host ? UnscaleByZoom(Host->ClientWidth()) : VisibleLayoutWidth;
}

// How many pixels the text of a line at window y moved from y - by.
int32_t TRtRTFTextPaint::TextShift(const TLine* line, int32_t y, int32_t by) {
    // Only the line's rows and base line decide where a paint puts its text.
    const auto textBaseline = [&](int32_t at) {
        TRtLinePaint rec;
        rec.line = {0, at, 0, at + line->height};
        rec.baseline = rec.textBaseline = at + line->baseLine;
        FitBaselineToDevice(rec);
        return DeviceY(rec.textBaseline);
    };
    return textBaseline(y) - textBaseline(y - by);
}

// The edges of what a line fills, where that is not the ground, moved by
// `shift` pixels as its text did.
bool TRtRTFTextPaint::FillsMoveAlike(TParagraph* par, TLine* line, int32_t y, int32_t by, int32_t shift) {
    const bool fills = par->shadingPercent || par->Has(pfHeaderBand | pfFooterBand) ||
                       AnyFormatOf(line, [](const TAttr& a) { return a.backColor != 0; });
    if (!fills) return true;
    const auto movesAlike = [&](int32_t at) { return DeviceY(at) - DeviceY(at - by) == shift; };
    return movesAlike(y - line->spaceAbove) && movesAlike(y) && movesAlike(y + line->height) &&
           movesAlike(y + line->height + line->spaceBelow);
}

// Objects and fields stand on the line's own base line, which rounds to
// the pixel as the line's rows do, not as its letters' (FitBaselineToDevice):
// their edges and that base line moved by `shift` pixels as the text did.
bool TRtRTFTextPaint::ObjectsMoveAlike(const TLine* line, int32_t y, int32_t by, int32_t shift) {
    const auto movesAlike = [&](int32_t at) { return DeviceY(at) - DeviceY(at - by) == shift; };
    const int32_t baseline = y + line->baseLine;
    bool alike = true;
    bool any = false;
    for (uint32_t i = 0; alike && line->HasAttrs() && i < line->Length(); ++i) {
        const TAttr& a = Attrs().Format(line->FormatAt(i));
        if (!(a.style & afsIsObject)) continue;
        any = true;
        alike = movesAlike(baseline - a.baseLine) && movesAlike(baseline - a.baseLine + a.height);
    }
    return alike && (!any || movesAlike(baseline));
}

// Underlines and spelling marks stand at distances from the base line that
// round to the pixel on their own: a move by a part of a pixel more or less
// than whole pixels may put them a row off from the letters. Where the move
// keeps every layout y on the same part of its pixel they move with the text.
bool TRtRTFTextPaint::MarksMoveAlike(const TLine* line, int32_t by, int32_t shift) {
    if (MovesByWholePixels(by, shift)) return true;
    if (OnGetAttrColor) return false;  // the host may underline any run
    return !AnyFormatOf(line, [this](const TAttr& a) {
        return (a.style & (afsUnderline | afsHyperLink | afsStrikeOut | afsMisSpelled)) || ShownSpecialAttr(a);
    });
}

// Whether a move by `by` layout units moves every layout y by `shift` whole
// pixels: only where `by` maps to a whole number of pixels. The layout y of
// a pixel or two tried are not enough: at a zoom whose pixel is no whole
// number of layout units, a move may keep those on their pixels' parts and
// take others a row further.
bool TRtRTFTextPaint::MovesByWholePixels(int32_t by, int32_t shift) {
    PrepareCanvasMapping(false);
    const double pixels = double(by) * canvas_->LogicalToDevice().eM22;
    return std::abs(pixels - std::round(pixels)) < 1e-6 && int32_t(std::lround(pixels)) == shift;
}

// A band of the window (layout y from top to bottom) painted alone: the lines
// beside it keep their pixels.
int32_t TRtRTFTextPaint::PaintBandBottom(int32_t bottom) const {
    // A paint that reaches below the view would draw the paragraphs that
    // start there, whose letters may reach up into the view: a paint of
    // the view does not draw them.
    if (Host && !OnPrinter() && !(PaintModes & pmOffWindowLines)) {
        return std::min(bottom, std::max(VisibleLayoutHeight, UnscaleByZoom(Host->ClientHeight())));
    }
    return bottom;
}

void TRtRTFTextPaint::PaintBand(int32_t top, int32_t bottom, int32_t width) {
    bottom = PaintBandBottom(bottom);
    if (bottom <= top) return;
    const bool wasActive = clipActive_;
    const gdi::Rect wasRect = clipRect_;
    const gdi::Rect band{0, top, width, bottom};
    clipRect_ = wasActive ? gdi::Rect{std::max(band.left, wasRect.left), std::max(band.top, wasRect.top),
                                      std::min(band.right, wasRect.right), std::min(band.bottom, wasRect.bottom)}
                          : band;
    clipActive_ = true;
    PrepareCanvasMapping(false);
    const int32_t saved = Canvas()->SaveDC();
    Canvas()->IntersectClipRect(band.left, band.top, band.right, band.bottom);
    PaintArea(0, top, bottom - top, width);
    Canvas()->RestoreDC(saved);
    clipActive_ = wasActive;
    clipRect_ = wasRect;
}

// Back to the text's top left, laid out anew; also while the text is loaded.
void TRtRTFTextPaint::ResetView() {
    TRestore<bool> laidOut(loading_, false);
    Refresh(false);
    const bool scrolled = VertScroll != 0 || HorzScroll != 0;
    VertScroll = 0;
    HorzScroll = 0;
    UpdatePageLayout(nullptr);
    if (scrolled) ScrollObjectFrame(0, 0);
    HostOrNone().VertExtentChanged();
    HostOrNone().HorzExtentChanged();
    RepaintAll();
}

// A paste is measured and laid out from the paragraph it went into to the
// one the cursor stands in behind it.
void TRtRTFTextPaint::AfterRead(bool intoEmptyText) {
    if (intoEmptyText) {
        ShowBackgroundOfText();
        Reformat();
    } else if (TParagraph* into = std::exchange(pastedInto_, nullptr); into && !NoCanvas()) {
        Header().SortTabs();
        FormatHeadersFooters();
        for (TParagraph* p = into; p; p = p->next) {
            MeasurePar(p);
            if (p == Cursor.par) break;
        }
        // A mark that stood alone after the place (at a paragraph's start) now belongs to the last letter read in.
        // So does a lead byte alone read in last with the byte after the place, if they have one look.
        MoveOutOfLetter(Cursor, true);
        MoveSelectionOutOfLetters();
        RelayoutAfterEdit(into, pastedAt_);
    } else {
        // Cells pasted into a table hold characters not measured yet.
        Refresh(true);
    }
}

int32_t TRtRTFTextPaint::LaidOutHeight(TRtSpecialTextProperty& item) {
    item.UpdateHeight();
    return item.Height();
}

void TRtRTFTextPaint::Refresh(bool all) {
    editBoxPending_ = true;
    if (!Cursor.par && FirstPar()) Cursor = {FirstPar(), FirstPar()->firstLine, 0};
    if (loading_ || NoCanvas() || PaintLocked) return;
    SelectCharFont(nullptr);
    if (!formatting_) {
        TFlagScope scope(formatting_);
        if (WordWrap && !(PaintModes & pmKeepScroll)) HorzScroll = 0;
        Relayout();
        Header().SortTabs();
        // The numbers first, those of the header and footer texts too: the
        // lines are broken after them (a paragraph whose number changed is
        // marked changed for the pass).
        UpdateNumbering();
        FormatHeadersFooters();
        ReformatAll(all);
    }
    // The pass ran inside the scope, where the page fields wait: the page
    // count it gave (fewer pages after cells emptied, more after an undo)
    // measures them now, in every line that shows one.
    if (!formatting_ && owed_ != TOwed::pass && SettlePageFieldsAfterPages()) ScrollToCursor();
    // What follows reads the lines: left to the whole layout when the pass is.
    refreshOwed_ = owed_ == TOwed::pass;
    if (!refreshOwed_) AnnounceRefresh();
}

void TRtRTFTextPaint::AnnounceRefresh() {
    if (EditBoxModes) {
        UpdateResolution();
        if (editBoxPending_) UpdateEditBox();
    }
    if (OnDocumentChange) OnDocumentChange();
    HostOrNone().VertExtentChanged();
    RepaintAll();
}

void TRtRTFTextPaint::Reformat() {
    if (loading_) return;
    UpdateHiddenMask();
    FormatHeadersFooters();
    if (NoCanvas() || PaintLocked || formatting_) return;
    SelectCharFont(nullptr);
    {
        TFlagScope scope(formatting_);
        SelectCharFont(&BaseMeasureAttr());
        Header().UpdateTabPixels();
        for (TParagraph* p = FirstPar(); p; p = p->next) {
            p->MarkChanged();
            MeasurePar(p);
            uint8_t change = 0;
            WrapParagraph(p, false, change);
        }
    }
    SettlePageFieldsBeforePages();
    UpdatePageLayout(nullptr);
    // The text may end higher than before: the view reaches no further down
    // than its end (a part of a pixel below it is no pixel the view shows).
    if (const int32_t lowest = LowestViewTop(); VisibleLayoutHeight > 0 && ScaleByZoom(VertScroll) > ScaleByZoom(lowest)) {
        KeepViewAboveTextEnd(lowest);
    }
    if (owed_ == TOwed::pass) owed_ = TOwed::scroll;
    if (OnDocumentChange) OnDocumentChange();
    HostOrNone().CaretPositionChanged();
    PostChangeNotification(1);
}

void TRtRTFTextPaint::ReformatPass(bool measure, bool restarted, bool progress) {
    // The lines get their places from the pagination that follows the pass.
    int32_t counted = 0;
    for (TParagraph* p = FirstPar(); p; p = p->next, ++counted) {
        if (p->Has(pfChanged) || restarted) {
            if (measure) MeasurePar(p);
            uint8_t change = 0;
            WrapParagraph(p, false, change);
        }
        if (progress) StepProgress(counted);
    }
}

void TRtRTFTextPaint::ReformatAll(bool measure) {
    if (incremental_ || NoCanvas() || loading_ || PaintLocked) return;
    if (WholeLayoutFollows && wholeLayoutShortcut_ && measure && PassIsAWholeLayout()) {
        owed_ = TOwed::pass;
        return;
    }
    owed_ = TOwed::nothing;
    UpdateHiddenMask();
    const int32_t count = OnSetGaugeValue ? CountParagraphs() + 1 : 0;
    const bool progress = count > kProgressThreshold;
    if (progress) BeginProgress(count);
    int32_t unused = 0;
    const bool wrapping = FirstPar() && GetWrapAroundOffset(FirstPar(), 0, nullptr, unused, 1);
    const bool wasLocked = PaintLocked;
    {
        TFlagScope scope(incremental_);
        try {
            ReformatPass(measure, false, progress);
            if (WordWrap && Host && Host->VertExtentChanged()) ReformatPass(false, true, progress);
            if (measure && wrapping) {
                // Text flows around the objects at their final places: paginate, then wrap again.
                TRtRTFTextIo::UpdatePageLayout(nullptr);
                for (TParagraph* p = FirstPar(); p; p = p->next) p->MarkChanged();
                ReformatPass(false, false, progress);
            }
        } catch (...) {
            if (progress) EndProgress();
            throw;
        }
    }
    if (progress) EndProgress();
    SettlePageFieldsBeforePages();
    UpdatePageLayout(nullptr);
    if (std::exchange(widthChangedInPass_, false)) {
        // Telling the window of the pages changed the width the lines wrap at: once more at that width.
        {
            TFlagScope scope(incremental_);
            ReformatPass(false, false, false);
        }
        SettlePageFieldsBeforePages();
        UpdatePageLayout(nullptr);
    }
    if (!wasLocked) ShowLaidOutText();
    else if (EditBoxModes) UpdateEditBoxToLayout();
}

// A line is broken before the pages are counted: its page numbers and page
// counts measure as the widest number of the digits the text settled on.
// A layout after an edit and a whole layout of the same text settle them by
// one rule from one start, and so come to the same digits: from one digit
// up to as many as the highest page number of the pages laid out at the
// digits before needs, until it needs no more. A count that the numbers'
// width flips (ten pages at one digit, nine at two) settles at the digits
// no page number exceeds. Whether the digits, the page count or the lines
// of the fields' paragraphs changed (laid out at the digits they had, they
// may still come out otherwise: a date beside a page number shows another
// day since); the pages are announced (the window's extents, which may
// scroll it) by the caller.
bool TRtRTFTextPaint::SettlePageFields() {
    if (formatting_ || incremental_ || NoCanvas() || loading_ || PaintLocked || !HasPageFields()) return false;
    const int32_t was = FieldPageDigits;
    const std::vector<int32_t> linesBefore = PageFieldLines();
    int32_t count = 0;
    // The digits only grow: the loop ends.
    for (int32_t digits = 1;;) {
        if (FieldPageDigits != digits) {
            FieldPageDigits = digits;
            LayOutPageFieldsAgain();
        }
        count = CountPages();
        const int32_t needed = PageNumberDigits(count);
        if (needed <= digits) break;
        digits = needed;
    }
    const bool countChanged = count != std::exchange(fieldPageCount_, count);
    // The pages completed here may also end elsewhere than estimated.
    return countChanged || FieldPageDigits != was || PageFieldLines() != linesBefore;
}

std::vector<int32_t> TRtRTFTextPaint::PageFieldLines() const {
    std::vector<int32_t> lines;
    for (const TParagraph* p = FirstPar(); p; p = p->next) {
        if (!p->Has(pfHasPageFields)) continue;
        lines.push_back(-p->index - 1);
        for (const TLine* l = p->firstLine; l; l = l->next) {
            lines.push_back(int32_t(l->Length()));
            lines.push_back(l->height);
        }
    }
    lines.push_back(GetTextHeight());
    return lines;
}

void TRtRTFTextPaint::LayOutPageFieldsAgain() {
    {
        TFlagScope scope(formatting_);
        for (TParagraph* p = FirstPar(); p; p = p->next) {
            if (!p->Has(pfHasPageFields)) continue;
            p->MarkChanged();
            MeasurePar(p);
            uint8_t change = 0;
            WrapParagraph(p, false, change);
        }
        // Headers and footers show them on every page.
        for (const auto& item : HeaderFooters().Items()) {
            if (!HoldsPageFields(item->Paragraphs())) continue;
            FormatParList(item->Paragraphs());
            item->UpdateHeight();
        }
    }
    TRtRTFTextIo::UpdatePageLayout(nullptr);
}

// A whole layout counts its pages quietly first where page numbers or the
// page count stand in it, so that what reads the pages sees them settled.
void TRtRTFTextPaint::SettlePageFieldsBeforePages() {
    if (NoCanvas() || loading_ || PaintLocked || !HasPageFields()) return;
    TRtRTFTextIo::UpdatePageLayout(nullptr);
    SettlePageFields();
}

bool TRtRTFTextPaint::SettlePageFieldsAfterPages() {
    if (!SettlePageFields()) return false;
    UpdatePageLayout(nullptr);
    RepaintAll();
    return true;
}

bool TRtRTFTextPaint::HoldsPageFields(const TParagraph* first) {
    for (const TParagraph* p = first; p; p = p->next) {
        if (p->Has(pfHasPageFields)) return true;
    }
    return false;
}

bool TRtRTFTextPaint::HasPageFields() const {
    if (HoldsPageFields(FirstPar())) return true;
    const auto& items = HeaderFooters().Items();
    return std::any_of(items.begin(), items.end(), [](const auto& item) { return HoldsPageFields(item->Paragraphs()); });
}

void TRtRTFTextPaint::ShowLaidOutText() {
    ScrollToCursor();
    HostOrNone().CaretPositionChanged();
    PostChangeNotification(3);
    RepaintAll();
    if (EditBoxModes) UpdateEditBoxToLayout();
}

void TRtRTFTextPaint::UpdateEditBoxToLayout() {
    UpdateResolution();
    UpdateEditBox();
}

// The pass measures and wraps every paragraph, and lays the pages out, as
// the whole layout after it does, and what the view does after it (the
// scroll to the cursor) sees the lines that layout gives: every paragraph
// is marked changed, and nothing makes the second layout come out otherwise
// (numbers that count on, objects loaded or placed, boxes that grow or pass
// text on, cells aligned at their centre or bottom, whose lines a layout
// takes from the one before).
bool TRtRTFTextPaint::PassIsAWholeLayout() {
    constexpr uint8_t kBoxesReadingTheLayout = rtemLimitTextHeight | rtemAutoSizeWidth | rtemAutoSizeHeight | rtemCheckTextFlow;
    if ((EditBoxModes & kBoxesReadingTheLayout) || ObjRefs().First()) return false;
    for (const TParagraph* p = FirstPar(); p; p = p->next) {
        if (!p->Has(pfChanged) || p->numberStyle != 0 || p->Has(pfCellVCenter | pfCellVBottom)) return false;
    }
    return true;
}

void TRtRTFTextPaint::SettleOwedLayout() {
    switch (std::exchange(owed_, TOwed::nothing)) {
    case TOwed::nothing: break;
    case TOwed::pass: {
        TRestore<bool> now(WholeLayoutFollows, false);
        ReformatAll(true);
        break;
    }
    case TOwed::scroll:
        if (incremental_ || NoCanvas() || loading_ || PaintLocked) break;
        ShowLaidOutText();
        break;
    }
    if (std::exchange(refreshOwed_, false)) AnnounceRefresh();
}

int32_t TRtRTFTextPaint::UpdatePageLayout(TParagraph* start) {
    if (loading_ || incremental_ || NoCanvas() || PaintLocked) return 0;
    const int32_t total = TRtRTFTextIo::UpdatePageLayout(start);
    TotalHeight = total;
    TextHeightForEditor = total;
    if (!start && !(PaintModes & pmNoNotify)) {
        HostOrNone().VertExtentChanged();
        HostOrNone().HorzExtentChanged();
    }
    return total;
}

// A window shows only a few screens of the text: the lines below them may
// wait. Not while page pictures are kept, lines outside the window are
// painted, or objects stand where their anchor paragraphs' places put them.
bool TRtRTFTextPaint::PagesMayWait() {
    return Host && VisibleLayoutHeight > 0 && !PageBuffersActive() &&
           !(PaintModes & (pmOffWindowLines | pmPrinter)) && !PositionedObjectsPresent();
}

// A few windows below the one that shows the edit: the window as it is, or,
// for an edit outside it, the one that comes to the cursor. A paragraph
// that starts above the window and reaches into it (a long cell) counts as
// shown: the edit in it may lie in the window or below it.
int32_t TRtRTFTextPaint::LayoutHorizon(const TParagraph* edited) {
    if (!PagesMayWait()) return INT32_MAX;
    int32_t top = VertScroll;
    if (edited->firstLine) {
        const int32_t at = TopOf(edited);
        const bool above = LineEnd(GetLastLine(edited)) < VertScroll;
        if ((at < VertScroll && above) || at > VertScroll + VisibleLayoutHeight) top = at;
    }
    return top + 3 * VisibleLayoutHeight;
}

bool TRtRTFTextPaint::PositionedObjectsPresent() {
    for (TRtListItem* item = ObjRefs().First(); item; item = item->next) {
        if (static_cast<TRtObjReferenceItem*>(item)->obj.kind != tokInFlow) return true;
    }
    return false;
}

bool TRtRTFTextPaint::PaintsBeyondLines() {
    constexpr uint16_t kPageDrawingViews = 0xF0;
    return (LayoutFlags & (kPageDrawingViews | lyPageView | lyPageFill)) || BackgroundShown() ||
           PositionedObjectsPresent();
}

bool TRtRTFTextPaint::LinesMayMove(const TParagraph* from) {
    if (PaintsBeyondLines() || HasSelection() || dropMark_.par) return false;
    // Cells and borders are drawn after their neighbours and page ends, fields may show page numbers.
    const int32_t bottom = VertScroll + std::max(VisibleLayoutHeight, 1);
    for (const TParagraph* p = from; p && p->firstLine && p->firstLine->yPos < bottom; p = p->next) {
        if (p->IsCell() || (p->border.flags & bfOn)) return false;
        for (const TLine* l = p->firstLine; l; l = l->next) {
            if (l->flags & lfHasObjects) return false;
        }
    }
    return true;
}

void TRtRTFTextPaint::NoteChangedLines(int32_t from, bool movable, int32_t movedFrom, int32_t movedBy) {
    // A second change before the lines were painted: everything from the first
    // one down, unless the first only measured lines anew above those that move.
    const bool aboveMoved = changedFrom_ != INT32_MAX && movedFrom >= measuredAnewBottom_;
    measuredAnewBottom_ = INT32_MAX;
    movable = movable && (changedFrom_ == INT32_MAX || aboveMoved);
    changedFrom_ = std::min(changedFrom_, from);
    movedFrom_ = movable ? movedFrom : INT32_MAX;
    movedBy_ = movable ? movedBy : 0;
}

void TRtRTFTextPaint::RelayoutAfterEdit(TParagraph* first, int32_t editedAt, bool wrapped, const TLine* holding) {
    if (!first || incremental_ || NoCanvas() || loading_ || PaintLocked) return;
    first->MarkChanged();
    int32_t unused = 0;
    // A box that wraps at the window's width is laid out as a window is; other boxes reflow whole.
    if ((EditBoxModes & ~rtemLimitTextWidth) || GetWrapAroundOffset(FirstPar(), 0, nullptr, unused, 1)) {
        ReformatAll(false);
        return;
    }
    UpdateHiddenMask();
    TParagraph* last = first;
    {
        TFlagScope scope(incremental_);
        TRestore<bool> noting(notingShownLines_, true);
        uint8_t change = 0;
        if (wrapped) {
            first->flags &= ~pfChanged;
        } else {
            shownLines_.clear();
            WrapParagraph(first, true, change);
        }
        while (last->next && last->next->Has(pfChanged)) {
            last = last->next;
            WrapParagraph(last, true, change);
        }
    }
    StartWalksNear(first);
    const int32_t horizon = LayoutHorizon(first);
    // The first paragraph after the edit: where it stood, and whether what follows may move as pixels.
    TParagraph* after = last->next && last->next->firstLine ? last->next : nullptr;
    const int32_t before = after ? TopOf(after) : 0;
    const bool movable = after && LinesMayMove(after);
    // The lines laid out again that the edit did not wrap (a keep chain
    // before it, the other cells of a table row before and after it) may
    // move or align anew.
    std::vector<TLinePlace> laidOutAround;
    const auto note = [&](TParagraph* p) {
        for (TLine* l = p->firstLine; l; l = l->next) laidOutAround.push_back({l, l->yPos, l->height, l->baseLine, l->pageNumber});
    };
    for (TParagraph* p = RepaginationStart(first); p != first; p = p->next) note(p);
    if (last->IsCell()) {
        for (TParagraph* p = last, *rowEnd = RowEnd(last); p != rowEnd;) note(p = p->next);
    }
    if (RepaginateAfterEdit(first, last, horizon)) {
        TotalHeight = TextHeightForEditor = GetTextHeight();
        int32_t offset = std::max(0, editedAt);
        const TLine* edited = wrapped && holding ? holding : LocateInParagraph(first, offset);
        NoteEditedLines(first, edited, last, after, before, movable, HighestChangeAmong(laidOutAround));
        // A scroll bar that came or went changed the width the lines wrap at.
        if (!(PaintModes & pmNoNotify) && HostOrNone().VertExtentChanged() && WordWrap) {
            for (TParagraph* p = FirstPar(); p; p = p->next) p->MarkChanged();
            ReformatAll(false);
            return;
        }
        if (!(PaintModes & pmNoNotify)) HostOrNone().HorzExtentChanged();
    } else {
        UpdatePageLayout(nullptr);
        RepaintAll();
    }
    SettlePageFieldsAfterPages();
    ScrollToCursor();
    if (!RepaintChangedLinesLater) RepaintChangedLines();
    HostOrNone().CaretPositionChanged();
    PostChangeNotification(3);
}

// The window below the one that shows the key, or the cursor's line when
// the window does not show it yet: as far as the view may come without
// asking for the lines.
int32_t TRtRTFTextPaint::WrapHorizon() {
    if (!lazyWrap_ || !PagesMayWait() || !Cursor.line) return INT32_MAX;
    const int32_t y = Cursor.line->yPos;
    const int32_t top = y < VertScroll || y > VertScroll + VisibleLayoutHeight ? y : VertScroll;
    return top + 2 * VisibleLayoutHeight;
}

std::pair<int32_t, int32_t> TRtRTFTextPaint::KeyBand() {
    const int32_t horizon = KeyWorkNearView() ? WrapHorizon() : INT32_MAX;
    if (horizon == INT32_MAX) return {INT32_MIN, INT32_MAX};
    const int32_t window = VisibleLayoutHeight;
    return {horizon - 3 * window, horizon + window};
}

TLine* TRtRTFTextPaint::KnownWaitingPiece() const {
    return wrapWaitLine_ && wrapWaitLineStamp_ == TLine::FreedCount() ? wrapWaitLine_ : nullptr;
}

// Remembers the paragraph whose lines wait for their wrap, or forgets it
// when none of its pieces waits any more.
void TRtRTFTextPaint::NoteWaitingWrap(TParagraph* par, TLine* left, bool wrappedWaiting) {
    const auto note = [&](TLine* l) {
        wrapWaitPar_ = par;
        wrapWaitEpoch_ = ChainEpoch();
        wrapWaitTop_ = l->yPos;
        wrapWaitLine_ = l;
        wrapWaitLineStamp_ = TLine::FreedCount();
    };
    // A piece that waits is the first that does: a key is never typed below one.
    if (left) return note(left);
    if (!wrappedWaiting && wrapWaitLine_ && par == wrapWaitPar_) return note(wrapWaitLine_);
    for (TLine* l = par->firstLine; l; l = l->next) {
        if (l->flags & lfWrapWaits) return note(l);
    }
    if (par == wrapWaitPar_) {
        wrapWaitPar_ = nullptr;
        wrapWaitTop_ = INT32_MAX;
        wrapWaitLine_ = nullptr;
    }
}

// The paragraph that waits and its first waiting piece: paragraphs may have
// come or gone (or been joined) since, then it is looked for.
TParagraph* TRtRTFTextPaint::WaitingWrapParagraph(TLine*& from) {
    const auto waitingPiece = [](TParagraph* p) -> TLine* {
        for (TLine* l = p->firstLine; l; l = l->next) {
            if (l->flags & lfWrapWaits) return l;
        }
        return nullptr;
    };
    from = nullptr;
    if (wrapWaitPar_ && wrapWaitEpoch_ == ChainEpoch()) {
        TLine* known = KnownWaitingPiece();
        from = known && (known->flags & lfWrapWaits) ? known : waitingPiece(wrapWaitPar_);
        if (from) return wrapWaitPar_;
    }
    for (TParagraph* p = FirstPar(); p; p = p->next) {
        if ((from = waitingPiece(p))) return p;
    }
    return nullptr;
}

void TRtRTFTextPaint::SettleWaitingWrap() {
    if (wrapWaitTop_ == INT32_MAX || incremental_ || formatting_ || NoCanvas() || loading_ || PaintLocked) return;
    bool moved = false;
    TLine* from = nullptr;
    // The wrap may meet old lines before a piece that waits since an earlier key: that one is wrapped next.
    while (TParagraph* par = WaitingWrapParagraph(from)) {
        wrapWaitPar_ = nullptr;
        wrapWaitTop_ = INT32_MAX;
        wrapWaitLine_ = nullptr;
        from->flags &= ~lfWrapWaits;
        uint8_t change = 0;
        TRestore<bool> noting(notingShownLines_, false);
        TFlagScope scope(incremental_);
        WrapParagraph(par, true, change, {from, 0}, from);
        moved = moved || change >= 3 || SpacedAtLeast(*par);
    }
    wrapWaitPar_ = nullptr;
    wrapWaitTop_ = INT32_MAX;
    wrapWaitLine_ = nullptr;
    // The pages follow the lines' heights, and the scroll bar the text's height.
    if (!moved) return;
    TotalHeight = TextHeightForEditor = TRtRTFTextIo::UpdatePageLayout(nullptr);
    if (!(PaintModes & pmNoNotify)) HostOrNone().VertExtentChanged();
}

// A pass that runs, or a layout that follows, wraps them: they are marked changed.
void TRtRTFTextPaint::NumbersChanged(const std::vector<TParagraph*>& renumbered) {
    if (incremental_ || formatting_ || NoCanvas() || loading_ || PaintLocked) return;
    // A relayout wraps the paragraphs marked changed after the one it starts
    // at, and all of them when a scroll bar came or went: those the edit
    // marked and has not measured yet are measured first.
    for (TParagraph* p = FirstPar(); p; p = p->next) {
        if (p->Has(pfChanged)) MeasurePar(p);
    }
    for (TParagraph* p : renumbered) {
        if (p->Has(pfChanged)) RelayoutAfterEdit(p);  // else laid out with a run before it
    }
}

void TRtRTFTextPaint::RelayoutUndone() {
    const TUndoReach reach = TakeUndoReach();
    ForgetUndoneWordChecks(reach);
    if (!LaysOutUndoneAsEdit(reach)) {
        Refresh(true);
        return;
    }
    undoneAsEdit_ = true;
    if (RelayoutUndoneStretch(reach)) return;
    TParagraph* end = reach.bottom->next;
    for (TParagraph* p = reach.top; p != end; p = p->next) {
        p->MarkChanged();
        MeasurePar(p);
    }
    RelayoutAfterEdit(reach.top);
}

// One record put a stretch of a paragraph back, and changed nothing else:
// the stretch is measured, and its paragraph wrapped from the line before
// it until the lines come out as they were, as after a key.
bool TRtRTFTextPaint::RelayoutUndoneStretch(const TUndoReach& reach) {
    const TUndoneStretch& stretch = reach.stretch;
    TParagraph* par = stretch.par;
    if (!undoneStretchShortcut_ || reach.records != 1 || !stretch.alone || !par || par->IsCell() || !stretch.first) {
        return false;
    }
    if (wrapWaitPar_ && wrapWaitPar_ != par) SettleWaitingWrap();
    // The pieces put back stand where the piece before them stood until they are wrapped.
    for (TLine* l = stretch.first; l && l != stretch.last->next->next; l = l->next) l->yPos = stretch.first->prev->yPos;
    TLine* first = stretch.first;
    TLine* last = stretch.last;
    if (!MeasurePieces(par, first, last)) return false;
    int32_t editedAt = stretch.from;
    for (const TLine* l = first; l != stretch.first; l = l->next) editedAt -= int32_t(l->Length());
    uint8_t change = 0;
    {
        shownLines_.clear();
        TRestore<bool> noting(notingShownLines_, true);
        WrapParagraph(par, true, change, {first, 0}, last, WrapHorizon());
    }
    RelayoutAfterEdit(par, editedAt, true);
    return true;
}

bool TRtRTFTextPaint::LaysOutUndoneAsEdit(const TUndoReach& reach) {
    // An edit in a box that wraps at its width lays the pages out whole, and so does this undo.
    return RelayoutUndoneAsEdit && undoneAsEditShortcut_ && reach.top && !reach.beyondText && EditedId == 0 &&
           (EditBoxModes & ~rtemLimitTextWidth) == 0 &&
           !ObjRefs().First() && !NoCanvas() && !loading_ && !PaintLocked && !formatting_ && !incremental_;
}

// In the first paragraph the lines from the one before the edit's place
// down changed (a word may move up into the line before it), and the
// paragraphs after it, except lines that show what an old piece showed and
// moved as far as the paragraph after the edit: with the lines after them
// they only moved.
void TRtRTFTextPaint::NoteEditedLines(TParagraph* first, const TLine* edited, TParagraph* last, const TParagraph* after,
                                      int32_t before, bool movable, int32_t changedAbove) {
    // A cell aligned at the centre or bottom moves its first line with every change of its height.
    const bool aligned = first->IsCell() && first->Has(pfCellVCenter | pfCellVBottom);
    const TLine* top = aligned ? first->firstLine : edited->prev ? edited->prev : edited;
    // Lines far below the view neither show nor are moved: they are not looked at.
    const std::pair<int32_t, int32_t> band = KeyBand();
    // The wrap may have rewritten lines above the key's, whose words the
    // checker marked anew (WidenKeyToRemarks): they changed too.
    for (const TLine* l = top->prev; l && l->yPos >= band.first; l = l->prev) {
        if (l->flags & lfChanged) top = l;
    }
    const int32_t moved = after ? TopOf(after) - before : 0;
    // A line of objects is painted again, as the lines after the edited ones
    // would be (LinesMayMove): its fields may show another page now. The
    // lines noted are found by their address (the first note of a line
    // counts): a paste into a long paragraph notes a line for every one
    // that it kept, and asks about as many.
    std::unordered_map<const TLine*, int32_t> shownAt;
    shownAt.reserve(shownLines_.size());
    for (const auto& [line, y] : shownLines_) shownAt.try_emplace(line, y);
    const auto onlyMoved = [&](const TLine* l) {
        const auto it = shownAt.find(l);
        return it != shownAt.end() && l->yPos - it->second == moved && !(l->flags & lfHasObjects);
    };
    const auto clearChanged = [&](TLine* l) { l->flags &= ~lfChanged; };
    const TLine* bottom = edited;
    for (TParagraph* p = first; p; p = p->next) {
        TLine* from = p == first ? const_cast<TLine*>(edited) : p->firstLine;
        bool beyond = false;
        for (TLine* l = from; l && !(beyond = l->yPos > band.second); l = l->next) {
            if (l != edited && !onlyMoved(l) && LineEnd(l) >= LineEnd(bottom)) bottom = l;
        }
        if (from) {
            ForLinesInBand(from, true, band, clearChanged);
            ForLinesInBand(from->prev, false, band, clearChanged);
        }
        if (p->IsCell()) bottom = LowestLineOfRow(p, bottom);
        if (p == last || beyond) break;
    }
    shownLines_.clear();
    NoteChangedLines(std::min(top->yPos - top->spaceAbove, changedAbove), movable, LineEnd(bottom), moved);
}

// The cells beside an edited one keep their places: what moves as pixels
// starts below the lowest line of the row (or below `bottom`, if lower).
const TLine* TRtRTFTextPaint::LowestLineOfRow(TParagraph* cell, const TLine* bottom) {
    TParagraph* rowEnd = RowEnd(cell);
    for (TParagraph* p = RowStart(cell); p; p = p->next) {
        for (const TLine* l = p->firstLine; l; l = l->next) {
            if (LineEnd(l) > LineEnd(bottom)) bottom = l;
        }
        if (p == rowEnd) break;
    }
    return bottom;
}

// Where the highest of the lines laid out again that changed place, height,
// base line or, holding objects, page starts, old or new (INT32_MAX: none changed). A cell's lines
// may stand above those of a cell before it.
int32_t TRtRTFTextPaint::HighestChangeAmong(const std::vector<TLinePlace>& lines) {
    int32_t highest = INT32_MAX;
    for (const TLinePlace& was : lines) {
        const TLine* l = was.line;
        // A line of objects on another page may show another page number in its fields.
        const bool otherPage = (l->flags & lfHasObjects) && l->pageNumber != was.page;
        if (l->yPos != was.y || l->height != was.height || l->baseLine != was.baseLine || otherPage) {
            highest = std::min(highest, std::min(was.y, l->yPos) - l->spaceAbove);
        }
    }
    return highest;
}

void TRtRTFTextPaint::FormatHeadersFooters() {
    if (NoCanvas()) return;
    for (const auto& item : HeaderFooters().Items()) {
        if (!item->Paragraphs()) continue;
        FormatParList(item->Paragraphs());
        item->UpdateHeight();
    }
}

int32_t TRtRTFTextPaint::FormatParList(TParagraph* first) {
    if (!first || NoCanvas()) return 0;
    int32_t y = 0;
    TParagraph* last = first;
    for (TParagraph* p = first; p; p = p->next) {
        MeasurePar(p);
        uint8_t change = 0;
        WrapParagraph(p, false, change);
        for (TLine* l = p->firstLine; l; l = l->next) {
            l->yPos = y;
            y += l->height;
        }
        last = p;
    }
    const TLine* line = GetLastLine(last);
    return line ? line->yPos + line->height : 0;
}

void TRtRTFTextPaint::UpdateResolution() {
    if (NoCanvas()) return;
    UpdateDeviceResolution();
    Header().UpdatePixelMetrics();
    FormatHeadersFooters();
    UpdatePageLayout(nullptr);
}

void TRtRTFTextPaint::InvalidateVisiblePars() {
    CompletePages();
    const int32_t top = VertScroll;
    const int32_t bottom = VertScroll + std::max(VisibleLayoutHeight, 1);
    for (TParagraph* p = FirstPar(); p; p = p->next) {
        const TLine* last = GetLastLine(p);
        if (!p->firstLine || !last) continue;
        if (last->yPos + last->height >= top && p->firstLine->yPos <= bottom) p->MarkChanged();
    }
    Refresh(false);
}

int32_t TRtRTFTextPaint::InsertString(TParagraph* par, TLine* line, const char* text, int32_t count, int32_t index) {
    const int32_t result = TRtRTFTextIo::InsertString(par, line, text, count, index);
    if (!formatting_ && par) {
        MeasurePar(par);
        RewrapPar(par);
        UpdatePageLayout(nullptr);
    }
    return result;
}

std::string TRtRTFTextPaint::GetParText(TParagraph* par) {
    std::string text;
    TRtRTFNumberingStyle* style = nullptr;
    if (par && par->numberStyle) text = GetNumberText(par, style);
    for (const TLine* l = par ? par->firstLine : nullptr; l; l = l->next) {
        for (uint32_t i = 0; i < l->Length(); ++i) {
            if (uint8_t(l->CharAt(i)) >= 32) text += l->CharAt(i);
        }
    }
    return text;
}

int32_t TRtRTFTextPaint::GetLineTextWidth(const TLine* line) {
    if (!line) return 0;
    int32_t width = 0;
    int32_t pending = 0;
    bool visible = false;
    const bool showHidden = (PaintModes & pmShowHiddenText) != 0;
    for (uint32_t i = 0; i < line->Length(); ++i) {
        const char ch = line->CharAt(i);
        const TAttr a = line->HasAttrs() ? GetAttr(line, int32_t(i)) : TAttr{};
        const int32_t w = line->HasAttrs() ? a.width : MeasureTable()[uint8_t(ch == kTabChar ? ' ' : ch)];
        if (line->HasAttrs() && (a.style & afsHidden) && w <= 1 && !showHidden) continue;
        if (ch == ' ' || ch == kTabChar) {
            pending += w;
        } else if (ch == kLineBreakChar) {
            pending = 0;
        } else {
            width += pending + w;
            pending = 0;
            visible = true;
        }
    }
    const bool cursorAtEnd = Cursor.line == line && Cursor.offset >= int32_t(line->Length()) && Cursor.par &&
                             Cursor.par->IsCell() && Cursor.par->align != paralCenter && Cursor.par->align != paralRight;
    if (!visible || cursorAtEnd) width += pending;
    return width;
}
