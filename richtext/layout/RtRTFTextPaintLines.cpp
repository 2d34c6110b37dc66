// TRtRTFTextPaint: painting the window or an area of it, line by line. Each
// painted line gets a paint record (rectangles, alignment, base line, bands
// beside it and in the page gaps, background, selected part) that the run
// painter (RtRTFTextPaintRuns.cpp) draws from.
#include "richtext/layout/RtRTFTextPaint.h"

#include "foundation/Restore.h"
#include "foundation/Rounding.h"
#include "platform/gdi/Canvas.h"
#include "richtext/model/TextHeader.h"
#include "richtext/model/TextOptions.h"

#include <algorithm>
#include <cmath>

namespace {

// Layout flags of the page views.
constexpr uint16_t kViewHeaders = 0x10;
constexpr uint16_t kViewFooters = 0x20;
constexpr uint16_t kViewGapMarks = 0x40;
constexpr uint16_t kViewPageArea = 0x80;

bool HasPrevCellInRow(const TParagraph* par) { return par->IsCell() && par->Has(pfPrevCell); }

}  // namespace

bool TRtRTFTextPaint::OnPrinter() const {
    return (PaintModes & pmPrinter) != 0 || (canvas_ && canvas_->IsPrinter());
}

gdi::Color TRtRTFTextPaint::GetBackgroundColor() const { return OnPrinter() ? gdi::Rgb(255, 255, 255) : Color; }

// ---- the window and its areas

void TRtRTFTextPaint::PaintWindow() {
    if (formatting_ || PaintLocked || loading_ || NoCanvas()) return;
    PrepareCanvasMapping(false);
    if (OnPrinter() || !FirstPar()) return;
    const int32_t height = Host ? Host->ClientHeight() : VisibleHeight;
    const int32_t width = Host ? Host->ClientWidth() : VisibleWidth;
    changedFrom_ = INT32_MAX;
    PaintScreenRect(0, 0, height, width);
}

void TRtRTFTextPaint::PaintScreenRect(int32_t x, int32_t y, int32_t height, int32_t width) {
    PaintArea(UnscaleByZoom(x), UnscaleByZoom(y), UnscaleByZoom(height), UnscaleByZoom(width));
}

void TRtRTFTextPaint::PaintArea(int32_t x, int32_t y, int32_t height, int32_t width) {
    if (PaintLocked || height <= 0 || width <= 0 || formatting_ || NoCanvas()) return;
    const bool caretShown = HostOrNone().HideCaret();
    ReportPainted(y, y + height);
    TRestore<bool> reporting(reportingArea_, true);
    TPaintedSelection fresh;
    fresh.active = PlaceSelectedLinesInTurn;
    TRestore<TPaintedSelection> placing(paintedSelection_, fresh);
    PrepareCanvasMapping(false);
    maxPaintedBottom_ = 0;
    minPaintedTop_ = INT32_MAX;
    paintedAnchors_.clear();
    const int32_t cut = BeginObjectCutOut();
    const int32_t top = y + VertScroll;
    const int32_t bottom = y + height + VertScroll;
    const int32_t windowBottom = VertScroll + std::max(y + height, VisibleLayoutHeight);
    // Lines waiting for their places after an edit lie below the view; when
    // the view reaches them they get their places first.
    EnsurePagesBelow(windowBottom + FullPageGap + PageGapHalf);
    const int64_t walkedTo = LinesWalkedTo(bottom);
    for (TParagraph* par = WalkStartAt(top, paintStart_); par && !WaitsFrom(par); par = par->next) {
        const TLine* first = par->firstLine;
        if (first && first->yPos - first->spaceAbove - PageGapHalf > windowBottom && !par->IsCell()) break;
        for (TLine* line = LineWalkStart(par, top); line && line->yPos <= walkedTo; line = line->next) {
            // Lines beside the area whose ink may reach into it are painted
            // too. The reach of any attribute rules out the lines far from
            // the area before a line's own reach is looked for.
            const auto outside = [&](const TInkReach& reach) {
                const int32_t below = std::max<int32_t>(line->height, reach.below);
                const int32_t above = std::max<int32_t>(line->height, reach.above);
                const int32_t rest = par->IsCell() && !line->next ? RowRestBelow(par, line) : 0;
                return line->yPos + line->height + std::max(below, rest) + line->spaceBelow + FullPageGap + 1 < top ||
                       bottom + above + 1 < line->yPos - line->spaceAbove - PageGapHalf;
            };
            if ((AreaRulesOutByMostInkReach && outside(MostInkReach(line))) || outside(InkReach(line))) continue;
            const bool hiddenFirst = par == FirstPar() && par->Has(pfHidden);
            if (line->height || line->spaceBelow || hiddenFirst) PaintLine(par, line);
        }
    }
    // The ground of the area that no line covers: above the first line (the
    // view's top inset) and below the text.
    const auto fillGround = [&](int32_t from, int32_t to) {
        if (from >= to || (PaintModes & (pmTransparent | pmNoPaper)) || OnPrinter()) return;
        gdi::Rect rest{x, from, x + width, to};
        if (clipActive_) {
            rest.top = std::max(rest.top, clipRect_.top);
            rest.bottom = std::min(rest.bottom, clipRect_.bottom);
        }
        const bool gap = (LayoutFlags & (kViewGapMarks | kViewPageArea)) != 0;
        const gdi::Color color = gap ? PageGapColor : GetBackgroundColor();
        const bool picture = !gap && BackgroundShown() && PaintBackground(*canvas_, rest, nullptr, nullptr, 0, 0);
        if (rest.bottom > rest.top && !picture) canvas_->FillRect(rest, gdi::SolidBrush(color));
    };
    if (minPaintedTop_ < maxPaintedBottom_) fillGround(y, std::min(minPaintedTop_, y + height));
    fillGround(std::max(maxPaintedBottom_, y), y + height);
    EndObjectCutOut(cut);
    PaintPositionedObjects();
    PaintDropMark();
    if (caretShown) HostOrNone().ShowCaret();
}

void TRtRTFTextPaint::ReportPainted(int32_t top, int32_t bottom, bool beyond) {
    if (!Host || OnPrinter() || NoCanvas()) return;
    const int32_t left = std::max(0, reportedLeft_);
    const int32_t right = std::min(Host->ClientWidth(), reportedRight_);
    const int32_t height = Host->ClientHeight();
    if (right <= left) return;
    if (beyond || PaintsBeyondLines()) {
        Host->AreaPainted({left, 0, right, height});
        return;
    }
    // A pixel more on each side for the rounding of the mapping.
    const int32_t from = std::max(0, DeviceY(top - FullPageGap) - 1);
    const int32_t to = std::min(height, DeviceY(bottom + FullPageGap) + 1);
    if (to > from) Host->AreaPainted({left, from, right, to});
}

int32_t TRtRTFTextPaint::DeviceY(int32_t y) {
    PrepareCanvasMapping(false);
    return canvas_->LPtoDP({0, y}).y;
}

int32_t TRtRTFTextPaint::LayoutYAtRow(int32_t row) {
    PrepareCanvasMapping(false);
    int32_t y = canvas_->DPtoLP({0, row}).y;
    // The mapped value lies within a row of it; a few layout units at the zooms there are.
    for (int32_t step = 0; step < 4096 && DeviceY(y) >= row; ++step) --y;
    for (int32_t step = 0; step < 4096 && DeviceY(y) < row; ++step) ++y;
    return y;
}

void TRtRTFTextPaint::SetDropMark(TParagraph* par, TLine* line, gdi::Color color, int32_t index) {
    dropMark_ = par && line ? TDropMark{par, OffsetInParagraph(par, line, index), color, ChainEpoch()} : TDropMark{};
}

void TRtRTFTextPaint::PaintDropMark() {
    if (!dropMark_.par) return;
    if (dropMark_.epoch != ChainEpoch()) {
        dropMark_ = {};  // its paragraph may be gone
        return;
    }
    int32_t index = dropMark_.offset;
    TLine* line = LocateInParagraph(dropMark_.par, index);
    if (!line) return;
    TRtLinePaint rec;
    ComputeLineRects(rec, 0, line, dropMark_.par, TopInset + line->yPos - VertScroll);
    int32_t x = rec.textStart;
    const uint32_t end = std::min<uint32_t>(uint32_t(index), line->Length());
    for (uint32_t i = 0; i < end && line->HasAttrs(); ++i) x += line->WidthAt(i);
    canvas_->FillRect({x, rec.line.top, x + 2 * OnePixel, rec.line.bottom}, gdi::SolidBrush(dropMark_.color));
}

// ---- one line

void TRtRTFTextPaint::PaintLine(TParagraph* par, TLine* line) {
    if (NoCanvas() || PaintLocked || !par || !line) return;
    if (par->Has(pfHidden) && !ShowHiddenText && par != FirstPar() && !line->spaceBelow) return;
    const int32_t y = TopInset + line->yPos - VertScroll;
    PaintPage = line->pageNumber + 1;  // page fields on the screen show the line's page
    // What the line draws: its band and the ink that reaches beyond it.
    const TInkReach reach = InkReach(line);
    const int32_t rowRest = RowRestBelow(par, line);
    // The space below a cell at a page's end lies below the rest of its row.
    const int32_t lineBottom = y + line->height + line->spaceBelow + (line->spaceBelow ? rowRest : 0);
    const int32_t inkTop = std::min(y - line->spaceAbove, y - reach.above);
    const int32_t inkBottom = std::max({lineBottom, y + line->height + reach.below, y + line->height + rowRest});
    if (clipActive_ && (inkBottom <= clipRect_.top || inkTop >= clipRect_.bottom)) return;
    if (!OnPrinter() && !(PaintModes & pmOffWindowLines) && VisibleLayoutHeight > 0 &&
        (inkBottom < 0 || inkTop > VisibleLayoutHeight)) {
        return;
    }
    if (!reportingArea_) ReportPainted(inkTop, inkBottom, par->IsCell() || (par->border.flags & bfOn));
    TRtLinePaint rec;
    rec.rowRest = rowRest;
    rec.inkAbove = reach.above;
    rec.inkBelow = reach.below;
    if (par->IsCell()) ComputeRowPosition(rec, par);
    const int32_t horzOffset = (PaintModes & pmNoHorzOffset) ? 0 : HorzScroll;
    ComputeLineRects(rec, horzOffset, line, par, y);
    if (!OnPrinter()) {
        ComputeBands(rec, par, line);
        FitBaselineToDevice(rec);
    }
    if (par->shadingPercent && !(OnPrinter() && (PrintOptions & rtIgnoreShading))) {
        const uint8_t c = par->shadingColor;
        const int32_t index = ExtendedColors ? c : (c < 16 ? c & 0x0F : c >> 4);
        rec.hasBackground = true;
        rec.background = GetShadedColor(index, par->shadingPercent);
    }
    if (par->Has(pfHeaderBand | pfFooterBand)) {
        rec.hasBackground = true;
        rec.background = gdi::SysColor(gdi::COLOR_BTNFACE);
    }
    ComputeLineSelection(rec, par, line);
    maxPaintedBottom_ = std::max(maxPaintedBottom_, lineBottom);
    minPaintedTop_ = std::min(minPaintedTop_, y - line->spaceAbove);
    backgroundPainted_ = false;
    if (!OnPrinter() && BackgroundShown()) PaintLineBackground(rec, par, line);
    // How far the line's letters reach, for moving its pixels later.
    gdi::Canvas::TextInk ink;
    gdi::Canvas::TextInk* outer = canvas_->KeepTextInk(&ink);
    try {
        PaintLineRuns(par, line, rec);
    } catch (...) {
        canvas_->KeepTextInk(outer);
        backgroundPainted_ = false;
        throw;
    }
    canvas_->KeepTextInk(outer);
    if (outer) {
        outer->known = outer->known && ink.known;
        if (ink.top <= ink.bottom) outer->Add(ink.top, ink.bottom);
    }
    backgroundPainted_ = false;
    if (!OnPrinter()) NoteLineInk(par, line, rec, ink.known, ink.top, ink.bottom);
}

// A cell's last line stands above its row's bottom by the cell's free
// space, which holds no more than 16 bits of twips: in a taller row the rest
// below it, down to the lowest of the row's cells, is the cell's too.
int32_t TRtRTFTextPaint::RowRestBelow(TParagraph* par, const TLine* line) {
    if (!par->IsCell() || line->next) return 0;
    const int32_t end = line->yPos + line->height;
    int32_t bottom = end;
    TParagraph* rowEnd = RowEnd(par);
    for (TParagraph* p = RowStart(par); p; p = p->next) {
        const TLine* last = GetLastLine(p);
        if (last) bottom = std::max(bottom, last->yPos + last->height);
        if (p == rowEnd) break;
    }
    return bottom - end;
}

// Glyphs may draw beyond their face's ascent and descent by a part of their
// size, and by the pixel their base line may move: a third of the line's
// height and at least two pixels.
TRtRTFTextPaint::TInkReach TRtRTFTextPaint::InkReach(const TLine* line) const {
    const int32_t glyphs = std::max(line->height / 3, 2 * OnePixel);
    const int32_t lineDescent = line->height - line->baseLine;
    int32_t ascent = line->baseLine;
    int32_t descent = lineDescent;
    // A line of one attribute reaches as far as that attribute where any of
    // its characters shows: its characters are not walked (the paint of an
    // area asks this of every line near the area).
    const bool uniform = line->HasAttrs() && line->IsUniform();
    for (uint32_t i = 0; line->HasAttrs() && i < line->Length(); ++i) {
        const TAttr& a = Attrs().Format(line->FormatAt(i));
        if (line->WidthAt(i) == 0) continue;  // hidden
        ascent = std::max<int32_t>(ascent, a.baseLine);
        descent = std::max<int32_t>(descent, a.height - a.baseLine);
        if (uniform) break;
    }
    return {ascent - line->baseLine + glyphs, descent - lineDescent + glyphs};
}

// The same with the most ascent and descent of the text's attributes.
TRtRTFTextPaint::TInkReach TRtRTFTextPaint::MostInkReach(const TLine* line) const {
    const int32_t glyphs = std::max(line->height / 3, 2 * OnePixel);
    const int32_t lineDescent = line->height - line->baseLine;
    return {std::max<int32_t>(line->baseLine, Attrs().MostAscent()) - line->baseLine + glyphs,
            std::max(lineDescent, Attrs().MostDescent()) - lineDescent + glyphs};
}

void TRtRTFTextPaint::ComputeLineRects(TRtLinePaint& rec, int32_t horzOffset, TLine* line, TParagraph* par,
                                       int32_t y) {
    // The edges already hold the horizontal scroll position; the offset asked for replaces it.
    const int32_t shift = horzOffset - HorzScroll + LeftInset;
    rec.parLeft = GetParLeft(par, true) + shift;
    rec.parRight = GetParRight(par, true) + shift;
    rec.textStart = GetParLeft(par) + shift + GetWrapIndent(par, line) + GetIndentPixels(par, line);
    rec.textEnd = GetParRight(par) + shift - (par->IsCell() ? 0 : GetRightIndentPixels(par));
    rec.line = {rec.textStart, y, rec.textEnd, y + line->height};
    rec.baseline = y + line->baseLine;
    rec.textBaseline = rec.baseline;
    // The same start as hit-testing finds, so that the caret meets the glyphs.
    rec.alignOffset = LineStartX(par, line) + shift - rec.textStart;
}

// Scaled to the screen, the line's edges and its base line each round to
// whole pixels. When that puts the descenders below the pixel row where the
// line ends, the next line's ground would wipe out their last row: the
// letters then stand one pixel higher (objects keep their place), as long as
// the line's ascent (which holds the font's leading above the tallest
// letters) reaches less than a pixel above the line's top row.
void TRtRTFTextPaint::FitBaselineToDevice(TRtLinePaint& rec) const {
    const gdi::XForm m = canvas_->LogicalToDevice();
    const double scale = m.eM22;
    if (scale <= 0 || scale == 1.0 || m.eM12 != 0 || m.eM21 != 0) return;
    const auto device = [&](int32_t y) { return canvas_->LPtoDP({0, y}).y; };
    const int32_t bottom = device(rec.line.bottom);
    const int32_t base = device(rec.baseline);
    const double descent = (rec.line.bottom - rec.baseline) * scale;
    const double ascent = (rec.baseline - rec.line.top) * scale;
    if (base + descent <= bottom || base - 1 - ascent < device(rec.line.top) - 1) return;
    // The layout value nearest to the old one that lands on the row above.
    int32_t y = int32_t(std::floor((base - 0.5 - m.eDy) / scale));
    while (y < rec.baseline && device(y + 1) < base) ++y;
    while (y > rec.line.top && device(y) >= base) --y;
    if (device(y) == base - 1) rec.textBaseline = y;
}

void TRtRTFTextPaint::ComputeRowPosition(TRtLinePaint& rec, TParagraph* par) {
    TParagraph* first = RowStart(par);
    TParagraph* last = RowEnd(par);
    const TParagraph* before = first->prev;
    const TParagraph* after = last->next;
    rec.firstRow = !before || !before->IsCell() || (first->firstLine && (first->firstLine->flags & lfPageStart)) ||
                   first->Has(pfPageBreak);
    rec.lastRow = !after || !after->IsCell() || after->Has(pfPageBreak) ||
                  (after->firstLine && (after->firstLine->flags & lfPageStart));
}

// The bands beside the line and in the page gaps (screen only).
void TRtRTFTextPaint::ComputeBands(TRtLinePaint& rec, TParagraph* par, TLine* line) {
    const TTextHeader& h = Header();
    const bool pageArea = (LayoutFlags & kViewPageArea) != 0;
    const int32_t p = OnePixel;
    const int32_t g = PageGapHalf;
    const int32_t pageLeft = LeftInset + EditorPageGap + HorzScroll;
    const int32_t pageRight = pageLeft + (WordWrap && !pageArea ? TextAreaWidth() + h.LeftMarginPx : h.PageWidthPx);
    const int32_t rightText = pageRight - (WordWrap && !pageArea ? 0 : h.RightMarginPx);
    const int32_t windowRight =
        std::max(VisibleLayoutWidth, UnscaleByZoom(Host ? Host->ClientWidth() : VisibleWidth));
    const int32_t top = rec.line.top - line->spaceAbove;
    // A row at a page's end gives each cell's last line the page's end below
    // it: below a cell that ends above the row's lowest line, the rest of the
    // row comes first, so that the row's first cell fills the space below the
    // whole row (the other cells' space is no band of theirs).
    const int32_t rowAbove = line->spaceBelow ? rec.rowRest : 0;
    const int32_t bottom = rec.line.bottom + rowAbove + line->spaceBelow;
    int32_t bandTop = top;
    int32_t bandBottom = bottom;
    const int32_t rowRight = par->IsCell() ? pageRight : rec.parRight;
    if (line->spaceAbove) {
        rec.topPageEdge.Set(0, top, 32000, top + g);
        if (!pageArea && !(LayoutFlags & kViewGapMarks)) rec.topPageEdge.present = false;
        bandTop = rec.topPageEdge.present ? top + g : top;
        rec.spaceAbove.Set(rec.parLeft, bandTop, rowRight, rec.line.top);
    }
    if (line->spaceBelow) {
        const int32_t gap = (pageArea || (LayoutFlags & kViewGapMarks)) && line->next == nullptr ? g : 0;
        rec.spaceBelow.Set(rec.parLeft, rec.line.bottom + rowAbove, rowRight, bottom - gap);
        if (gap) {
            rec.bottomPageEdge.Set(0, bottom - gap, 32000, bottom);
            bandBottom = bottom - gap;
        }
        if ((LayoutFlags & kViewGapMarks) && gap) {
            const TLine* nextLine = line->next ? line->next : (par->next ? par->next->firstLine : nullptr);
            if (line->next && (line->next->flags & lfPageStart)) {
                rec.gapMark = gmSoftBreak;
            } else if (par->next && par->next->Has(pfPageBreak)) {
                rec.gapMark = gmHardBreak;
            } else if (nextLine && (nextLine->flags & lfPageStart)) {
                rec.gapMark = gmSoftBreak;
            } else {
                rec.gapMark = (ViewOptions & rtNoEndOfDocumentLine) ? gmEndWithoutLine : gmEndOfText;
            }
        }
    }
    // Beside a row's first and last cell the ground reaches down through the
    // rest of the row below the cell's last line: letters of the cells
    // between may reach there, and a paint of theirs must find the ground.
    const int32_t besideBottom = std::max(bandBottom, rec.line.bottom + rec.rowRest);
    if (!HasPrevCellInRow(par)) {
        rec.leftMargin.Set(pageArea ? pageLeft : 0, bandTop, rec.parLeft, besideBottom);
        // The desk left of the page reaches the window's edge, the inset too.
        if (pageArea) rec.leftPageEdge.Set(std::min(0, LeftInset + HorzScroll), bandTop, pageLeft, besideBottom);
    }
    int32_t rightFrom = rec.parRight - 1;
    if (par->IsCell() && par->Has(pfNextCell)) rightFrom = rec.parRight + p;
    // Beside a row's last cell the ground starts at the cell's edge: the
    // border is drawn over it later, and no pixel between them is left unpainted.
    if (par->IsCell() && !par->Has(pfNextCell)) rightFrom = rec.parRight;
    rec.rightBand.Set(rightFrom, bandTop, pageArea ? pageRight : windowRight, besideBottom);
    if (par->IsCell() && par->Has(pfNextCell)) rec.rightBand.present = false;
    if (pageArea) rec.rightPageEdge.Set(pageRight, bandTop, windowRight, besideBottom);
    if (pageArea) {
        rec.pageLeft = pageLeft;
        rec.pageRight = pageRight;
    }
    (void)rightText;
}

// ---- the selection

namespace {

// A line its paragraph goes on from in the next line without a line break.
bool WrapsByItself(const TLine* line) {
    return line->next && (line->Length() == 0 || line->CharAt(line->Length() - 1) != kLineBreakChar);
}

void ClearLineMarks(TParagraph* from, const TParagraph* to) {
    for (TParagraph* p = from; p; p = p->next) {
        for (TLine* l = p->firstLine; l; l = l->next) l->flags &= ~(lfInSelection | lfWhollySelected);
        if (p == to) return;
    }
}

}  // namespace

bool TRtRTFTextPaint::SelectionHoldsPartOf(const TLine* line, const TRtPosition& first, const TRtPosition& last) {
    if (line == first.line && line == last.line) return first.offset < last.offset;
    if (line == first.line) return first.offset < int32_t(line->Length()) || !line->next;
    return line != last.line || last.offset > 0;
}

// The marks of the lines the selection covered before are cleared (all
// lines when the chain changed since), then the lines it covers now marked.
void TRtRTFTextPaint::MarkSelectedLines() {
    const bool marksKnown = markedFrom_.par && markedFrom_.epoch == ChainEpoch() && markedTo_.epoch == ChainEpoch();
    ClearLineMarks(marksKnown ? markedFrom_.par : FirstPar(), marksKnown ? markedTo_.par : nullptr);
    markedFrom_ = markedTo_ = {};
    TRtPosition first;
    TRtPosition last;
    SelectionBounds(first, last);
    if (!first.IsSet() || !last.IsSet() || !first.line || !last.line) return;
    for (TParagraph* p = first.par; p; p = p->next) {
        for (TLine* l = p == first.par ? first.line : p->firstLine; l; l = l->next) {
            if (SelectionHoldsPartOf(l, first, last)) l->flags |= lfInSelection;
            if (l == last.line) break;
        }
        if (p == last.par) break;
    }
    markedFrom_ = {first.par, ChainEpoch()};
    markedTo_ = {last.par, ChainEpoch()};
}

// The selection's moving end went from one place to another, its anchor
// stayed: only the lines between the two places can change their mark. The
// marks must be those of the selection before the move.
void TRtRTFTextPaint::MarkSelectedLinesAfterMove(const TRtPosition& from, const TRtPosition& to) {
    TRtPosition first;
    TRtPosition last;
    SelectionBounds(first, last);
    const bool marksKnown = markedFrom_.par && markedFrom_.epoch == ChainEpoch() && markedTo_.epoch == ChainEpoch();
    if (!marksKnown || !from.line || !to.line || !first.line || !last.line) {
        MarkSelectedLines();
        return;
    }
    const bool ordered = !ComesBefore(to, from);
    const TRtPosition& a = ordered ? from : to;
    const TRtPosition& b = ordered ? to : from;
    TSelectionWalk walk(a.par, a.line, first, last);
    bool done = false;
    for (TParagraph* p = a.par; p && !done; p = p->next) {
        for (TLine* l = p == a.par ? a.line : p->firstLine; l && !done; l = l->next) {
            if (walk.Inside(p, l) && SelectionHoldsPartOf(l, first, last)) {
                l->flags |= lfInSelection;
            } else {
                l->flags &= ~(lfInSelection | lfWhollySelected);
            }
            done = l == b.line;
        }
    }
    markedFrom_ = {first.par, ChainEpoch()};
    markedTo_ = {last.par, ChainEpoch()};
}

bool TRtRTFTextPaint::LineInSelection(const TParagraph* par, const TLine* line, const TRtPosition& first,
                                      const TRtPosition& last) {
    if (par->index < first.par->index || par->index > last.par->index) return false;
    if (par == first.par && LineBefore(line, first.line)) return false;
    return !(par == last.par && LineBefore(last.line, line));
}

bool TRtRTFTextPaint::PaintedLineInSelection(const TParagraph* par, const TLine* line, const TRtPosition& first,
                                             const TRtPosition& last) {
    TPaintedSelection& kept = paintedSelection_;
    if (!kept.active) return LineInSelection(par, line, first, last);
    if (par->index < first.par->index || par->index > last.par->index) return false;
    const bool firstPar = par == first.par;
    const bool lastPar = par == last.par;
    if (!firstPar && !lastPar) return true;
    // From the line placed before, down the lines between: a line stands
    // before the first bound's line until it is that line, and after the
    // last bound's line once the line before it was that line.
    constexpr int32_t kMostLinesPassed = 4096;
    const TLine* at = kept.par == par ? kept.line : nullptr;
    bool before = kept.beforeFirst;
    bool after = kept.afterLast;
    for (int32_t passed = 0; at && at != line; ++passed) {
        if (passed == kMostLinesPassed) {
            at = nullptr;
            break;
        }
        after = after || at == last.line;
        at = at->next;
        before = before && at != first.line;
    }
    if (!at && line == par->firstLine) {
        before = firstPar && line != first.line;
        after = false;
    } else if (!at) {
        before = firstPar && LineBefore(line, first.line);
        after = lastPar && LineBefore(last.line, line);
    }
    kept.par = par;
    kept.line = line;
    kept.beforeFirst = before;
    kept.afterLast = after;
    return !before && !after;
}

// Only the walk's first line is placed against the selection's bounds by a
// search; after it, passing the bounds' lines is enough.
TRtRTFTextPaint::TSelectionWalk::TSelectionWalk(const TParagraph* par, const TLine* line, const TRtPosition& first,
                                                const TRtPosition& last)
    : first_(first), last_(last), par_(par) {
    beforeFirst_ = par == first.par && LineBefore(line, first.line);
    afterLast_ = par == last.par && LineBefore(last.line, line);
}

bool TRtRTFTextPaint::TSelectionWalk::Inside(const TParagraph* par, const TLine* line) {
    if (par != par_) {
        par_ = par;
        beforeFirst_ = true;
        afterLast_ = false;
    }
    if (line == first_.line) beforeFirst_ = false;
    const bool inside = par->index >= first_.par->index && par->index <= last_.par->index &&
                        !(par == first_.par && beforeFirst_) && !(par == last_.par && afterLast_);
    if (line == last_.line) afterLast_ = true;
    return inside;
}

// Only the lines the window shows are painted: the walk starts at the
// window's top (or at the range's start below it) and ends at its bottom, so
// that the repaint of a long selection costs what is on screen.
void TRtRTFTextPaint::RepaintLinesBetween(const TRtPosition& a, const TRtPosition& b) {
    if (NoCanvas() || PaintLocked) return;
    if (!a.line || !b.line) {
        RepaintAll();
        return;
    }
    const int32_t height = UnscaleByZoom(Host ? Host->ClientHeight() : VisibleHeight);
    if (height <= 0) return;
    const bool ordered = !ComesBefore(b, a);
    TRtPosition from = ordered ? a : b;
    // Whether the selection ends at a line's wrap shows on the line before.
    if (from.offset == 0 && from.line->prev) from = {from.par, from.line->prev, 0};
    // A cell's glyphs may reach into the next cells of its row, which a
    // whole paint lays over them: those cells are painted again too.
    TRtPosition to = ordered ? b : a;
    while (to.par->IsCell() && to.par->Has(pfNextCell) && to.par->next && to.par->next->firstLine) {
        to.par = to.par->next;
        to.line = to.par->firstLine;
        while (to.line->next) to.line = to.line->next;
    }
    const int32_t top = VertScroll - TopInset;
    const int32_t bottom = top + height;
    // Lines that wait for their places after an edit lie below the window.
    EnsurePagesBelow(bottom + FullPageGap + PageGapHalf);
    TParagraph* start = WalkStartAt(top, paintStart_);
    if (start->index < from.par->index) start = from.par;
    std::vector<const TLine*> lines;
    for (TParagraph* p = start; p && p->index <= to.par->index && !WaitsFrom(p); p = p->next) {
        if (!p->IsCell() && WalkTop(p) > bottom) break;
        for (TLine* l = p == from.par ? from.line : p->firstLine; l; l = l->next) {
            if (l->yPos - l->spaceAbove - PageGapHalf > bottom) break;
            if (l->yPos + l->height + l->spaceBelow + FullPageGap >= top) lines.push_back(l);
            if (l == to.line) break;
        }
    }
    const int32_t saved = BeginInsetClip();
    RepaintLines(lines);
    EndInsetClip(saved);
}

void TRtRTFTextPaint::ComputeLineSelection(TRtLinePaint& rec, TParagraph* par, TLine* line) {
    line->flags &= ~lfWhollySelected;
    if (HideSelection || (ViewOptions & rtHideSelection) || (PaintModes & pmNoSelection) || rec.band) return;
    if (CellsMarked && MarkedCount > 0) {
        // A block of cells shows as its cells; the text between its corners is not selected.
        if (par->Has(pfMarked)) {
            rec.lineSelected = true;
            rec.selRunsOn = true;
        }
        return;
    }
    if (!HasSelection()) return;
    TPaintedSelection& kept = paintedSelection_;
    if (!kept.bounds) {
        PaintedSelectionBounds(kept.first, kept.last);
        kept.bounds = kept.active;
    }
    const TRtPosition first = kept.first;
    const TRtPosition last = kept.last;
    if (!first.line || !last.line || !PaintedLineInSelection(par, line, first, last)) return;
    const int32_t length = int32_t(line->Length());
    rec.selFrom = line == first.line ? std::min(first.offset, length) : 0;
    rec.selTo = length;
    if (line == last.line) {
        rec.selTo = std::min(last.offset, length);
        if (last.offset == 0) rec.selFrom = rec.selTo = 0;
    }
    rec.selRunsOn = line != last.line;
    if (rec.selFrom == 0 && rec.selTo >= length && rec.selRunsOn) {
        rec.lineSelected = true;
        line->flags |= lfWhollySelected;
    }
}

// Where a line wraps by itself, its end and the next line's start are one
// place, which keys, clicks and drags give as the next line's start and a
// wrap of the paragraph as the line's end. The selection is painted by what
// it holds: a selection that starts there is painted from the next line on,
// and one that ends there is highlighted to the wrapped line's last
// character and no further. The highlight reaches past a line's last
// character to the margin only when the selection holds what ends the line
// (the paragraph's end or a line break) or goes on into the next line.
void TRtRTFTextPaint::PaintedSelectionBounds(TRtPosition& first, TRtPosition& last) const {
    SelectionBounds(first, last);
    if (!first.line || !last.line) return;
    while (first.line->next && first.offset >= int32_t(first.line->Length())) first = {first.par, first.line->next, 0};
    if (last.offset == 0 && last.line->prev && WrapsByItself(last.line->prev)) {
        last = {last.par, last.line->prev, int32_t(last.line->prev->Length())};
    } else if (last.line->next && last.offset >= int32_t(last.line->Length()) && !WrapsByItself(last.line)) {
        last = {last.par, last.line->next, 0};
    }
}
