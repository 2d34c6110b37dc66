// TRtRTFTextIo: the vertical layout. The first pass gives every line its
// position relative to the text and breaks pages by height, hard breaks,
// keep rules and table rows; the second adds the page-view margins and gaps
// and numbers the pages; at the end table cells align their contents.
//
// After an edit the plain layout is laid out again from the edited
// paragraphs only: the first pass resumes where the lines before them left
// it and stops where the page breaks meet those of the last layout again
// (everything after is as it was), or, for a text shown in a window, a few
// windows below the view: the lines after that wait until something needs
// them (CompletePages), and a full layout gives them their places.
#include "richtext/layout/RtRTFTextIo.h"

#include "foundation/Rounding.h"
#include "richtext/model/ParObject.h"
#include "richtext/model/RtSpecialTextProperty.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>

struct TRtRTFTextIo::TPageState {
    int32_t y = 0;
    int32_t page = 0;
    int32_t pageTop = 0;
    int32_t available = 0;
    TParagraph* keepChain = nullptr;
    // False while a pass that resumed after the text's start has neither
    // started nor dropped a keep chain: one may be pending from before.
    bool keepChainKnown = true;
    TParagraph* rowStart = nullptr;
    int32_t rowHeight = 0;
    bool numberPages = false;  // page numbers are given on the way (a plain full layout)
    bool anyCell = false;
    TLine* lastLine = nullptr;
    int32_t index = 0;
    // How a pass after an edit ended: at the text's end, or with the lines
    // after it moved by `shifted`.
    bool atEnd = false;
    int32_t shifted = 0;
    void SetKeepChain(TParagraph* par) {
        keepChain = par;
        keepChainKnown = true;
    }
};


namespace {

// Where the text ends below `end`, the end of its last line: a row at the
// text's end reaches as low as its tallest cell, short of which a shorter
// cell's last line, stretched by a free space of 16 bits, may stop.
int32_t EndOfLastRow(const TParagraph* last, int32_t end) {
    for (const TParagraph* p = last; p && p->IsCell(); p = p->Has(pfPrevCell) ? p->prev : nullptr) {
        const TLine* l = TRtRTFText::GetLastLine(p);
        end = std::max(end, l->yPos + l->height + l->spaceBelow);
    }
    return end;
}

int32_t LinesHeight(const TParagraph* par) {
    int32_t h = 0;
    for (const TLine* l = par->firstLine; l; l = l->next) h += l->height;
    return h;
}

void SetRectObjects(TParagraph* par, int32_t top, int32_t bottom) {
    for (TParObject* o = par->objects; o; o = o->next) {
        if (auto* rect = dynamic_cast<TParRectObject*>(o)) {
            rect->top = top;
            rect->bottom = bottom;
        }
    }
}

int16_t Clamp16s(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// The lines of the paragraphs from `from` on, and the rectangles of their
// objects, move down by delta (up when negative).
void ShiftLaidOutLines(TParagraph* from, int32_t delta) {
    for (TParagraph* p = from; p; p = p->next) {
        for (TLine* l = p->firstLine; l; l = l->next) l->yPos += delta;
        for (TParObject* o = p->objects; o; o = o->next) {
            if (auto* rect = dynamic_cast<TParRectObject*>(o)) {
                rect->top += delta;
                rect->bottom += delta;
            }
        }
    }
}

}  // namespace

bool TRtRTFTextIo::RepairCellFlags(TParagraph* p) {
    constexpr uint32_t kCellFlags = pfTableCell | pfPrevCell | pfNextCell;
    const uint32_t before = p->flags & kCellFlags;
    if (p->IsCell() && p->Has(pfNextCell) && (!p->next || !p->next->Has(pfPrevCell))) {
        p->flags &= ~(pfNextCell | pfTableCell);
        p->cellSpaceAfter = 0;
    }
    if (p->IsCell() && p->Has(pfPrevCell) && (!p->prev || !p->prev->Has(pfNextCell))) p->flags &= ~pfPrevCell;
    if (!p->IsCell() && p->Has(pfPrevCell | pfNextCell)) {
        p->flags &= ~(pfPrevCell | pfNextCell);
        p->cellSpaceAfter = 0;
    }
    return (p->flags & kCellFlags) != before;
}

int32_t TRtRTFTextIo::LaidOutHeight(TRtSpecialTextProperty& item) { return item.Height(); }

// ---- pages and their header and footer sets

const TRtHeaderFooterSet& TRtRTFTextIo::SetOfPage(int32_t page) const {
    if (page == 0) return sets_[0];
    return (lastPageRule_ || page % 2 == 1) ? sets_[2] : sets_[1];
}

int32_t TRtRTFTextIo::PageTextHeight(int32_t page) {
    const TTextHeader& h = Header();
    int32_t height = h.StoredPageHeight();
    int32_t top = h.TopMargin();
    int32_t bottom = h.BottomMargin();
    if (OnMeasurePage) OnMeasurePage(Editor, page, height, top, bottom);
    const int32_t r = h.Landscape() ? h.LayoutResX : h.LayoutResY;
    const TRtHeaderFooterSet& set = SetOfPage(page);
    return MulDiv(height - top - bottom, r, 1440) - set.headerSpace - set.footerSpace;
}

void TRtRTFTextIo::BuildHeaderFooterSets(bool empty) {
    sets_ = {};
    lastPageRule_ = false;
    if (empty || PrintHeaderFooter == rtrNever || EditedKind != 0) return;
    const auto find = [this](uint8_t range, uint8_t kind) { return FindHeaderFooter(range, kind); };
    const auto replace = [&find](TRtHeaderFooterSet& set, uint8_t range) {
        if (auto* h = find(range, rtIsHeader)) set.header = h;
        if (auto* f = find(range, rtIsFooter)) set.footer = f;
    };
    const TRtHeaderFooterSet all{find(rtraOnAllPages, rtIsHeader), find(rtraOnAllPages, rtIsFooter), 0, 0};
    sets_.fill(all);
    if (PrintHeaderFooter == rtrNotOnFirstPage) {
        sets_[0] = {};
    } else {
        replace(sets_[0], rtraOnFirstPage);
    }
    if (PrintHeaderFooter == rtrOnlyOnFirstPage) {
        sets_[1] = sets_[2] = {};
    } else if (find(rtraOnLastPage, rtIsHeader) || find(rtraOnLastPage, rtIsFooter)) {
        lastPageRule_ = true;
        replace(sets_[1], rtraOnLastPage);
        replace(sets_[2], rtraNotOnFirstAndLastPages);
    } else {
        // Pages count from 0: the odd set serves the even page numbers of the printout.
        replace(sets_[1], rtraOnOddPages);
        replace(sets_[2], rtraOnEvenPages);
    }
    const TTextHeader& h = Header();
    const auto space = [&](TRtSpecialTextProperty* item, int32_t distance, int32_t margin) {
        if (!item || item->IsEmpty()) return 0;
        const int32_t extent = distance + LaidOutHeight(*item);
        return h.PrintHeaderFooterInPageMargins ? std::max(0, extent - margin) : extent;
    };
    for (TRtHeaderFooterSet& set : sets_) {
        set.headerSpace = space(set.header, h.MarginHeaderPx, h.TopMarginPx);
        set.footerSpace = space(set.footer, h.MarginFooterPx, h.BottomMarginPx);
    }
}

// ---- first pass

void TRtRTFTextIo::BreakPageAt(TParagraph* par, TLine* line, TPageState& s) {
    if (!PageMarksFrozen) line->flags |= lfPageStart;
    s.pageTop = line->yPos;
    ++s.page;
    s.available = PageTextHeight(s.page);
    if (!s.numberPages) return;
    // A break before lines already passed (a kept paragraph or row): they move to the new page.
    const uint16_t page = uint16_t(std::min(s.page, 65535));
    for (TParagraph* p = par; p; p = p->next) {
        for (TLine* l = p == par ? line : p->firstLine; l; l = l->next) {
            l->pageNumber = page;
            if (l == s.lastLine) return;
        }
    }
}

int32_t TRtRTFTextIo::LineExcessOfSpacing(TParagraph* par, TLine* line) {
    int32_t tallest = 0;
    for (uint32_t i = 0; line->HasAttrs() && i < line->Length(); ++i) {
        tallest = std::max<int32_t>(tallest, Attrs().Format(line->FormatAt(i)).height);
    }
    if (tallest <= 0) {
        // An empty line, or a line of hidden letters alone, is as tall as its
        // height measured it: in the look of EmptyLineLook, or of its end or
        // first letter, not in whichever font was measured last.
        if (line->HasAttrs()) {
            const std::optional<TAttr> look = line->Length() == 0 ? EmptyLineLook(par, line) : std::nullopt;
            SelectCharFont(look ? &*look : &Attrs().Format(line->FormatAt(0)));
        }
        tallest = MeasureTable()[kMeasureLineHeight];
    }
    int32_t spacing = 0;
    int32_t ascent = 0;
    ApplyLineSpacing(par, tallest, spacing, ascent);
    return spacing;
}

void TRtRTFTextIo::LayOutLines(TParagraph* p, TPageState& s) {
    const bool hidden = (p->flags & pfHiddenAny) != 0;
    int32_t above = 0;
    for (TLine* line = p->firstLine; line; line = line->next) {
        line->yPos = s.y + above;
        line->spaceAbove = line->spaceBelow = 0;
        if (!PageMarksFrozen) line->flags &= ~lfPageStart;
        if (s.numberPages) line->pageNumber = uint16_t(std::min(s.page, 65535));
        s.lastLine = line;
        const int32_t limit = s.pageTop + s.available;
        if (hidden) {
            line->height = line->baseLine = 0;
        } else if (p->IsCell()) {
            // The last layout's alignment grew the first line and shrank the
            // last: both are measured again, so that every layout gives the cell the same height.
            const bool aligned = (p->flags & (pfCellVCenter | pfCellVBottom)) != 0;
            if (aligned) p->cellSpaceBefore = 0;
            if (!line->next || (aligned && !line->prev)) MeasureLineHeight(p, line);
            const bool alone = !p->Has(pfPrevCell) && !p->Has(pfNextCell);
            if (Paginate && alone && line->yPos + line->height > limit && p->firstLine->yPos > s.pageTop) {
                BreakPageAt(p, p->firstLine, s);
            }
        } else if (Paginate && line->yPos + line->height > limit &&
                   line->yPos + line->height - LineExcessOfSpacing(p, line) > limit) {
            if (p->prev && p->prev->Has(pfKeepWithNext) && s.keepChain && s.keepChain->firstLine->yPos > s.pageTop) {
                BreakPageAt(s.keepChain, s.keepChain->firstLine, s);
            } else if (!p->Has(pfKeepTogether | pfKeepWithNext) || (p->firstLine->flags & lfPageStart) ||
                       s.pageTop >= p->firstLine->yPos) {
                if (line->yPos > s.pageTop) BreakPageAt(p, line, s);
            } else {
                BreakPageAt(p, p->firstLine, s);
            }
            s.SetKeepChain(nullptr);
        }
        above += line->height;
    }
}

void TRtRTFTextIo::CloseCell(TParagraph* p, TPageState& s) {
    const int32_t content = LinesHeight(p);
    s.rowHeight = std::max(s.rowHeight, content);
    if (p->Has(pfNextCell)) return;
    if (p->spaceBefore > 0 && !(p->flags & pfHiddenAny) && !(p->flags & (pfCellVCenter | pfCellVBottom)) &&
        p->Has(pfPrevCell)) {
        s.rowHeight += PixelsY(p->spaceBefore);
    }
    TParagraph* row = s.rowStart ? s.rowStart : p;
    const int32_t rowTop = row->firstLine->yPos;
    s.y += s.rowHeight;
    if (Paginate && rowTop + s.rowHeight > s.pageTop + s.available && rowTop > s.pageTop) {
        // A chain that starts the page already is taller than a page: the row breaks it, as a
        // second break at the chain's start would leave an empty page between.
        const bool chainMoves = s.keepChain && s.keepChain->firstLine->yPos > s.pageTop;
        TParagraph* moved = chainMoves ? s.keepChain : row;
        BreakPageAt(moved, moved->firstLine, s);
    }
    const int32_t r = Header().LayoutResY == 0 ? 96 : Header().LayoutResY;
    for (TParagraph* c = row; c; c = c->next) {
        // Measured anew: a cell's free space holds no more than 16 bits, a
        // row's content may reach further.
        const int32_t cellContent = c == p ? content : LinesHeight(c);
        c->cellSpaceAfter = Clamp16s(MulDiv(std::max(s.rowHeight - cellContent, 0), 1440, r));
        MeasureLineHeight(c, GetLastLine(c));
        if (c != p) SetRectObjects(c, c->firstLine->yPos, s.y);
        if (c == p) break;
    }
    s.rowStart = nullptr;
    s.rowHeight = 0;
}

void TRtRTFTextIo::FirstPass(TParagraph* start, TPageState& s) {
    TParagraph* first = start ? start : FirstPar();
    if (!start) {
        FirstPar()->flags &= ~pfPageBreak;
    } else if (first->firstLine) {
        s.y = first->firstLine->yPos;
        s.page = first->firstLine->pageNumber;
        s.pageTop = s.y;
        for (TParagraph* p = first; p; p = p->prev) {
            const TLine* l = p == first ? p->firstLine : GetLastLine(p);
            for (; l; l = l->prev) {
                if ((l->flags & lfPageStart) || (!l->prev && p->Has(pfPageBreak))) break;
            }
            if (l) {
                s.pageTop = l->yPos;
                break;
            }
            if (!p->prev) s.pageTop = 0;
        }
    }
    s.available = PageTextHeight(s.page);
    for (TParagraph* p = first; p; p = p->next) {
        if (p->firstLine) LayOutParagraph(p, s);
    }
}

void TRtRTFTextIo::LayOutParagraph(TParagraph* p, TPageState& s) {
    if (p->Has(pfPageBreak) && p->prev) {
        s.pageTop = s.y;
        ++s.page;
        s.available = PageTextHeight(s.page);
        s.SetKeepChain(nullptr);
    }
    if (RepairCellFlags(p)) {
        // Its lines were measured as a cell's, with the room the row gave
        // it: an edit that took its row away measures them as they now stand.
        for (TLine* l = p->firstLine; l; l = l->next) MeasureLineHeight(p, l);
    }
    s.anyCell = s.anyCell || p->IsCell();
    if (s.numberPages) p->index = s.index++;
    if (p->IsCell()) {
        if (!p->Has(pfPrevCell)) {
            s.rowStart = p;
            s.rowHeight = 0;
            if (p->Has(pfKeepWithNext) && !s.keepChain) s.SetKeepChain(p);
        }
        p->cellSpaceAfter = 0;
    } else if (p->Has(pfKeepWithNext) && (!p->prev || !p->prev->Has(pfKeepWithNext) || !s.keepChain)) {
        s.SetKeepChain(p);
    }
    LayOutLines(p, s);
    if (p->IsCell()) {
        CloseCell(p, s);
    } else {
        s.y += LinesHeight(p);
    }
    SetRectObjects(p, p->firstLine->yPos, s.y);
}

// ---- second pass

void TRtRTFTextIo::SecondPass() {
    const TTextHeader& h = Header();
    const bool editingHeaderFooter = EditedKind != 0;
    const uint16_t flags = LayoutFlags;
    if (!(flags & (lyPageView | lyPageFill | lyFixedGap))) {
        int32_t pages = 0;
        int32_t index = 0;
        for (TParagraph* p = FirstPar(); p; p = p->next) {
            p->index = index++;
            if (p->Has(pfPageBreak) && p->prev) ++pages;
            for (TLine* l = p->firstLine; l; l = l->next) {
                if ((l->flags & lfPageStart) && !(p->Has(pfPageBreak) && p->prev && !l->prev)) ++pages;
                l->pageNumber = uint16_t(std::min(pages, 65535));
            }
        }
        PageCount = pages + 1;
        return;
    }
    const int32_t r = h.LayoutResY;
    if ((flags & lyFixedGap) || editingHeaderFooter) FullPageGap = MulDiv(h.PageGap, r, 1440);
    const bool pageView = (flags & lyPageView) && !editingHeaderFooter;
    int32_t offset = 0;
    int32_t page = 0;
    int32_t used = 0;
    int32_t available = PageTextHeight(0);
    TParagraph* lastPar = nullptr;
    TLine* lastLine = nullptr;
    const auto fillPageEnd = [&]() {
        if (!lastLine) return;
        int32_t space = 0;
        if (flags & lyPageFill) {
            space = h.BottomMarginPx + available + PageGapHalf + SetOfPage(page).footerSpace - used;
            // Lines taller than the whole page (a large picture) still get the
            // bottom margin with the footer and the gap to the next page below them.
            if (space <= 0) space = h.BottomMarginPx + PageGapHalf + SetOfPage(page).footerSpace;
        } else if (flags & lyFixedGap) {
            space = FullPageGap;
        }
        space = std::clamp(space, 0, 65535);
        if (space == 0) return;
        if (lastPar && lastPar->IsCell()) {
            for (TParagraph* c = lastPar; c; c = c->next) {
                GetLastLine(c)->spaceBelow = uint16_t(space);
                if (!c->Has(pfNextCell)) break;
            }
        } else {
            lastLine->spaceBelow = uint16_t(space);
        }
        offset += space;
    };
    const auto startPage = [&](TLine* line) {
        fillPageEnd();
        ++page;
        used = 0;
        available = PageTextHeight(page);
        if (pageView) {
            const int32_t above = PageGapHalf + h.TopMarginPx + SetOfPage(page).headerSpace;
            line->spaceAbove = uint16_t(std::clamp(above, 0, 65535));
            offset += above;
        }
    };
    TParagraph* first = FirstPar();
    if (pageView && first && first->firstLine) {
        const int32_t above = PageGapHalf + h.TopMarginPx + sets_[0].headerSpace;
        first->firstLine->spaceAbove = uint16_t(std::clamp(above, 0, 65535));
        offset += above;
    }
    int32_t index = 0;
    int32_t textHeight = 0;
    for (TParagraph* p = first; p; p = p->next) {
        bool pageStarted = false;
        if (p->Has(pfPageBreak) && p->prev) {
            if (editingHeaderFooter) {
                p->flags &= ~pfPageBreak;
            } else {
                startPage(p->firstLine);
                pageStarted = true;
            }
        }
        for (TLine* l = p->firstLine; l; l = l->next) {
            if ((l->flags & lfPageStart) && !(flags & lyManualBreaksOnly) && !(pageStarted && l == p->firstLine)) {
                startPage(l);
            }
            l->pageNumber = uint16_t(std::min(page, 65535));
            l->yPos += offset;
            textHeight = l->yPos + l->height + l->spaceBelow + l->spaceAbove;
            if (!p->Has(pfPrevCell)) {
                used += l->height;
                lastLine = l;
                lastPar = p;
            }
        }
        p->index = index++;
    }
    fillPageEnd();
    PageCount = page + 1;
    (void)textHeight;
}

void TRtRTFTextIo::AlignCellsVertically(TParagraph* from, const TParagraph* end) {
    for (TParagraph* p = from; p && p != end; p = p->next) {
        if (!p->IsCell() || p->cellSpaceAfter <= 0 || !p->firstLine) continue;
        // A hidden cell takes no space; the cells after it still align.
        if (p->flags & pfHiddenAny) {
            for (TLine* l = p->firstLine; l; l = l->next) l->height = l->baseLine = 0;
            continue;
        }
        const bool centre = p->Has(pfCellVCenter);
        if (!centre && !p->Has(pfCellVBottom)) continue;
        const int32_t free = PixelsY(p->cellSpaceAfter);
        const int32_t shift = centre ? free / 2 : free;
        TLine* first = p->firstLine;
        MeasureLineHeight(p, first);
        first->baseLine = uint16_t(std::clamp(first->baseLine + shift, 0, 65535));
        if (first->next) {
            first->height = uint16_t(std::clamp(first->height + shift, 0, 65535));
            for (TLine* l = first->next; l; l = l->next) l->yPos += shift;
            TLine* last = GetLastLine(p);
            last->height = uint16_t(std::max(0, last->height - shift));
        }
        const int32_t both = p->cellSpaceBefore + p->cellSpaceAfter;
        p->cellSpaceAfter = Clamp16s(centre ? both / 2 : both);
        p->cellSpaceBefore = Clamp16s(both - p->cellSpaceAfter);
    }
}

// Runs a layout between the formatting notification's begin and end,
// unless one already runs.
template <typename F>
auto TRtRTFTextIo::Announced(F&& layout) {
    const bool announce = !layoutRunning_;
    layoutRunning_ = true;
    if (announce && OnFormatting) OnFormatting(1);
    const auto finish = [&]() {
        if (!announce) return;
        layoutRunning_ = false;
        if (OnFormatting) OnFormatting(0);
    };
    try {
        auto result = layout();
        finish();
        InvalidatePageCount();
        return result;
    } catch (...) {
        finish();
        throw;
    }
}

int32_t TRtRTFTextIo::UpdatePageLayout(TParagraph* start) {
    // A layout from a paragraph on leaves the page numbers as they are: the
    // lines waiting for their places would not get theirs.
    if (start && pendingFrom_) start = nullptr;
    pendingFrom_ = nullptr;
    return Announced([&] {
        PageGapHalf = (LayoutFlags & (lyPageView | lyPageFill)) ? PixelsY(Header().PageGap / 2) : 0;
        BuildHeaderFooterSets(start != nullptr);
        TPageState state;
        // In the plain layout the first pass numbers the pages; the page view needs the second.
        const bool plain = !(LayoutFlags & (lyPageView | lyPageFill | lyFixedGap)) && !PageMarksFrozen;
        state.numberPages = !start && !FirstPassOnly && plain;
        FirstPass(start, state);
        if (state.numberPages) {
            PageCount = state.page + 1;
        } else if (!start && !FirstPassOnly) {
            SecondPass();
        }
        if (!start && state.anyCell) AlignCellsVertically(FirstPar(), nullptr);
        const TLine* last = state.lastLine;
        KeepLaidOutBottom(last ? EndOfLastRow(GetLastParagraph(), last->yPos + last->height + last->spaceBelow)
                               : BottomOfLines());
        return laidOutBottom_ + TextBottomSpacing;
    });
}

// ---- the pages after an edit

// Only the plain layout gives every line its final place in the first pass.
bool TRtRTFTextIo::CanRepaginate() const {
    return !(LayoutFlags & (lyPageView | lyPageFill | lyFixedGap)) && !PageMarksFrozen && !FirstPassOnly;
}

// While the chain's epoch is unchanged, the paragraph that waits first is alive.
bool TRtRTFTextIo::PendingKnown() const { return pendingFrom_ && pendingEpoch_ == ChainEpoch(); }

void TRtRTFTextIo::CompletePages() {
    SettleWaitingWrap();
    if (pendingFrom_) TRtRTFTextIo::UpdatePageLayout(nullptr);
}

// The cursor's paragraph may wait for its wrap below the cursor's line.
void TRtRTFTextIo::EnsurePagesUpTo(const TParagraph* par) {
    const bool cursorAbove = par && par == Cursor.par && Cursor.line && Cursor.line->yPos < wrapWaitTop_;
    if (wrapWaitTop_ != INT32_MAX && !cursorAbove) SettleWaitingWrap();
    if (pendingFrom_ && (!par || !PendingKnown() || par->index >= pendingFrom_->index)) CompletePages();
}

bool TRtRTFTextIo::RepaginateAfterEdit(TParagraph* first, TParagraph* last, int32_t horizon) {
    if (!first || !last || !CanRepaginate()) return false;
    if (PendingKnown() && first->index >= pendingFrom_->index) return false;  // the edit lies among the waiting lines
    TParagraph* start = RepaginationStart(first);
    TPageState s;
    if (!ResumeAt(start, s)) return false;
    const int32_t bottom = laidOutBottom_ >= 0 ? laidOutBottom_ : BottomOfLines();
    const int32_t waited = pendingFrom_ ? pendingDelta_ : 0;
    if (!Announced([&] { return RepaginateFrom(start, last, horizon, s); })) return false;
    // The text's end moved as far as the lines after the pass (those that wait included).
    if (!s.atEnd) {
        KeepLaidOutBottom(bottom + s.shifted + (pendingFrom_ ? pendingDelta_ : 0) - waited);
    } else {
        const TLine* end = s.lastLine;
        KeepLaidOutBottom(EndOfLastRow(GetLastParagraph(), end->yPos + end->height + end->spaceBelow));
    }
    return true;
}

// Nothing that runs on from before may reach into the start: neither a
// keep chain nor a table row, nor a keep chain that may still be pending
// there: a table row after it, however far on, breaks its page before the
// chain, so the breaks since the chain hang on what the edit changed.
TParagraph* TRtRTFTextIo::RepaginationStart(TParagraph* first) {
    TParagraph* start = first;
    for (;;) {
        while (start->prev && (start->prev->IsCell() || start->prev->Has(pfKeepWithNext))) start = start->prev;
        bool known = true;
        TParagraph* chain = const_cast<TParagraph*>(KeepChainBefore(start, known));
        if (!chain) return start;
        start = chain;
    }
}

// The first pass's state at the start of a paragraph whose previous one is
// no table cell and keeps with nothing, as the last layout left it.
bool TRtRTFTextIo::ResumeAt(TParagraph* par, TPageState& s) {
    s.numberPages = true;
    s.index = par->index;
    if (!par->prev) {
        par->flags &= ~pfPageBreak;
        s.available = PageTextHeight(0);
        return true;
    }
    const TLine* last = GetLastLine(par->prev);
    if (!last || last->pageNumber == UINT16_MAX) return false;  // page numbers beyond 16 bits are not kept
    s.y = last->yPos + last->height;
    s.page = last->pageNumber;
    s.pageTop = Paginate ? PageTopBefore(par) : 0;
    s.available = PageTextHeight(s.page);
    s.keepChainKnown = NoKeepChainBefore(par);
    return true;
}

// Where the page of the lines before a paragraph starts: the line that
// starts it, the start of a paragraph with a page break, or the text's top.
int32_t TRtRTFTextIo::PageTopBefore(const TParagraph* par) const {
    for (const TParagraph* p = par->prev; p; p = p->prev) {
        for (const TLine* l = GetLastLine(p); l; l = l->prev) {
            if ((l->flags & lfPageStart) || (!l->prev && p->Has(pfPageBreak) && p->prev)) return l->yPos;
        }
    }
    return 0;
}

// The paragraph that keeps with the next and may have started a keep chain
// still pending at a paragraph's start: none when, going back, the text
// starts, or a page starts in a paragraph that is no cell and keeps with
// nothing (its break dropped any chain), before any paragraph that could
// have started one. Looks back a few dozen paragraphs at most: `known` is
// false when that did not tell.
const TParagraph* TRtRTFTextIo::KeepChainBefore(const TParagraph* par, bool& known) {
    int32_t budget = 64;
    known = true;
    for (const TParagraph* p = par->prev; p; p = p->prev) {
        if (p->Has(pfKeepWithNext)) return p;
        if (--budget == 0) {
            known = false;
            return nullptr;
        }
        if (p->IsCell()) continue;
        if (p->Has(pfPageBreak) && p->prev) return nullptr;
        for (const TLine* l = p->firstLine; l; l = l->next) {
            if (l->flags & lfPageStart) return nullptr;
        }
    }
    return nullptr;
}

bool TRtRTFTextIo::NoKeepChainBefore(const TParagraph* par) {
    bool known = true;
    return !KeepChainBefore(par, known) && known;
}

// The pass after an edit. Past the edit, a paragraph that is no cell, keeps
// with nothing and starts a page in itself ends the pass when its lines
// keep their page marks from the last layout, all moved by the same
// distance: the state after it is the one the last layout had, so the lines
// after it keep their pages too and move by that distance. Lines waiting
// from an earlier edit hold no marks to compare with, and the pass runs on
// until it meets the first of them (or the text's end: then the first of
// them was before the edit, or gone, and the whole text is laid out).
bool TRtRTFTextIo::RepaginateFrom(TParagraph* start, const TParagraph* last, int32_t horizon, TPageState& s) {
    const TParagraph* const pending = pendingFrom_;
    const int32_t pendingId = pendingId_;
    const bool comparable = !pending || PendingKnown();
    bool metPending = !pending;
    bool pastEdit = false;
    bool converging = true;
    // The cells before this were aligned where the pass met the last layout
    // and went on: aligning them again would move their lines twice.
    TParagraph* alignFrom = start;
    for (TParagraph* p = start; p; p = p->next) {
        if (!p->firstLine) {
            pastEdit = pastEdit || p == last;
            continue;
        }
        if (!metPending && p == pending && p->uniqueId == pendingId) metPending = true;
        const bool clear = s.keepChainKnown && !s.keepChain && !s.rowStart;
        if (pastEdit && metPending && clear && s.y > horizon) {
            if (s.anyCell) AlignCellsVertically(alignFrom, p);
            LeavePagesFrom(p, s);
            return true;
        }
        if (p->IsCell() && !s.keepChainKnown) return false;
        const bool compare = converging && pastEdit && comparable && (!pending || !metPending) && !p->IsCell() &&
                             !p->Has(pfKeepWithNext | pfChanged);
        if (compare) {
            laidOut_.clear();
            for (const TLine* l = p->firstLine; l; l = l->next) {
                laidOut_.push_back({l->yPos, l->pageNumber, (l->flags & lfPageStart) != 0});
            }
        }
        LayOutParagraph(p, s);
        if (compare && KeepsItsPages(p)) {
            const int32_t delta = p->firstLine->yPos - laidOut_.front().y;
            if (s.anyCell) AlignCellsVertically(alignFrom, p->next);
            alignFrom = p->next;
            if (delta == 0) return true;  // nothing after it changes, lines that wait included
            if (horizon == INT32_MAX) {
                ShiftLaidOutLines(p->next, delta);
                pendingTop_ += delta;
                s.shifted = delta;
                return true;
            }
            // Past the view the lines may wait: the pass goes on to the horizon.
            converging = false;
        }
        pastEdit = pastEdit || p == last;
    }
    if (!metPending) return false;
    pendingFrom_ = nullptr;
    s.atEnd = true;
    PageCount = s.page + 1;
    if (s.anyCell) AlignCellsVertically(alignFrom, nullptr);
    return true;
}

// The lines of a paragraph keep the page numbers and page starts they had,
// all moved by one distance, and a page starts among them.
bool TRtRTFTextIo::KeepsItsPages(const TParagraph* par) const {
    bool startsPage = par->Has(pfPageBreak) && par->prev;
    const int32_t delta = par->firstLine->yPos - laidOut_.front().y;
    size_t i = 0;
    for (const TLine* l = par->firstLine; l; l = l->next, ++i) {
        if (i >= laidOut_.size()) return false;
        const TLaidOutLine& was = laidOut_[i];
        const bool start = (l->flags & lfPageStart) != 0;
        if (l->pageNumber != was.page || start != was.pageStart || l->yPos - was.y != delta) return false;
        startsPage = startsPage || start;
    }
    return i == laidOut_.size() && startsPage;
}

void TRtRTFTextIo::LeavePagesFrom(TParagraph* par, const TPageState& s) {
    pendingFrom_ = par;
    pendingId_ = par->uniqueId;
    pendingEpoch_ = ChainEpoch();
    pendingTop_ = s.y;
    pendingDelta_ = s.y - par->firstLine->yPos;
}

// ---- pages

int32_t TRtRTFTextIo::LocatePage(int32_t page, TParagraph*& par, int32_t& charIndex, TLine*& line) {
    CompletePages();
    par = nullptr;
    line = nullptr;
    charIndex = 0;
    int32_t passed = 0;
    int32_t starts = 0;
    for (TParagraph* p = FirstPar(); p; p = p->next) {
        for (TLine* l = p->firstLine; l; l = l->next) {
            const bool startsPage = (l->flags & lfPageStart) || (!l->prev && p->Has(pfPageBreak) && p->prev);
            if (startsPage) ++starts;
            if (starts == page) {
                par = p;
                line = l;
                return passed;
            }
            charIndex += int32_t(l->Length());
            ++passed;
        }
        ++charIndex;
    }
    return passed;
}

int32_t TRtRTFTextIo::GetCursorPage() {
    EnsurePagesUpTo(Cursor.par);
    int32_t starts = 0;
    for (const TParagraph* p = FirstPar(); p; p = p->next) {
        if (p->Has(pfPageBreak) && p->prev) ++starts;
        for (const TLine* l = p->firstLine; l; l = l->next) {
            if (l->flags & lfPageStart) ++starts;
            if (l == Cursor.line) return starts;
        }
    }
    return starts;
}

int32_t TRtRTFTextIo::GetTextHeight() const {
    const bool kept = laidOutBottom_ >= 0 && laidOutEpoch_ == ChainEpoch();
    return (kept ? laidOutBottom_ : BottomOfLines()) + TextBottomSpacing;
}

// The text's last line waits with the others after an edit: its place is pendingDelta_ further down.
int32_t TRtRTFTextIo::BottomOfLines() const {
    const TParagraph* last = GetLastParagraph();
    const TLine* line = last ? GetLastLine(last) : nullptr;
    const int32_t moved = pendingFrom_ ? pendingDelta_ : 0;
    return line ? EndOfLastRow(last, line->yPos + line->height + line->spaceBelow) + moved : 0;
}

void TRtRTFTextIo::KeepLaidOutBottom(int32_t bottom) {
    laidOutBottom_ = bottom;
    laidOutEpoch_ = ChainEpoch();
}
