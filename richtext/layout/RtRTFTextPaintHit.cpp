// TRtRTFTextPaint: between places in the text and points of the window: the
// x of a character and the character under an x (both as the painter places
// the glyphs), the line under a point, the cursor from a point, and the
// selection by absolute character indices.
#include "richtext/layout/RtRTFTextPaint.h"

#include "foundation/Rounding.h"
#include "richtext/model/RtRTFNumberingStyle.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

TRtLineAdvances::TRtLineAdvances(TRtRTFTextPaint& text, const TLine* line)
    : text_(text), line_(line), trailing_(line->Length()),
      stretch_(line->justAdd != 0 || line->justRest != 0) {
    while (stretch_ && trailing_ > 0 && line->CharAt(trailing_ - 1) == ' ') --trailing_;
}

int32_t TRtLineAdvances::Next(uint32_t i) {
    // A stretched blank takes the whole stretched width; the first ones one pixel more.
    if (stretch_ && line_->CharAt(i) == ' ' && int32_t(i) >= line_->justFirst && i < trailing_) {
        return int32_t(line_->justAdd) + (stretched_++ < line_->justRest ? 1 : 0);
    }
    return int32_t(AttrAt(i).width);
}

int32_t TRtLineAdvances::Next(uint32_t i, const TAttr& a) {
    if (stretch_ && line_->CharAt(i) == ' ' && int32_t(i) >= line_->justFirst && i < trailing_) {
        return int32_t(line_->justAdd) + (stretched_++ < line_->justRest ? 1 : 0);
    }
    return int32_t(a.width);
}

TAttr TRtLineAdvances::AttrAt(uint32_t i) const {
    if (line_->HasAttrs()) return text_.GetAttr(line_, int32_t(i));
    TAttr a = text_.CurrentAttr;
    const char ch = line_->CharAt(i) == kTabChar ? ' ' : line_->CharAt(i);
    a.width = uint16_t(std::clamp(text_.TextWidthFromTable(a, std::string(1, ch)), 0, 0xFFFF));
    return a;
}

int32_t TRtRTFTextPaint::GetNumberLabelWidth(const TParagraph* par, const TLine* line) {
    if (!par || !par->numberStyle || (line && line->prev)) return 0;
    TRtRTFNumberingStyle* style = nullptr;
    const std::string number = GetNumberText(par, style);
    if (number.empty()) return 0;
    const TRtNumberFollow follow = style ? style->Follow : rtFollowTab;
    // The number in the look of the paragraph's first character (lines not
    // wrapped yet after an edit may start empty); a blank after it is its own.
    int32_t width = 0;
    while (line && line->Length() == 0 && line->next) line = line->next;
    if (line && line->HasAttrs() && line->Length() > 0) {
        const TAttr attr = GetAttr(line, 0);
        width = NumberWidth(attr, style, number) + (follow == rtFollowBlank ? TextWidthFromTable(attr, " ") : 0);
    }
    if (follow != rtFollowTab) return width;
    // A tab after it goes to the next stop after its end, as a tab typed
    // there would (and as LibreOffice places it): the hanging indent of its
    // list or of the paragraph, a tab stop before it, else the next default
    // stop; a number wider than its hanging indent (or one that does not
    // hang) keeps its text a tab's way off, never touching it. A right,
    // centred or decimal stop starts the text as a left one would: the width
    // of the text it would align is not known before its line is wrapped.
    // A stop in the right margin, which a tab in the text skips to nothing,
    // gives way to the next default stop.
    const int32_t start = GetIndentPixels(par, nullptr);
    const int32_t own = style && style->Indent > 0 ? start + PixelsX(style->Indent) : -1;
    int32_t stop = NextTabStopAt(par, true, false, nullptr, start + width, -1, own);
    if (const int32_t step = Header().DefaultTabstopPx; stop <= start + width && step > 0)
        stop = (start + width + step) / step * step;
    return std::max(width, stop - start);
}

int32_t TRtRTFTextPaint::GetNumberingIndent(TParagraph* par, TLine* line) {
    if (!par || !par->numberStyle || (line && line->prev)) return 0;
    if (par->align == paralCenter || par->align == paralRight) return 0;
    return GetNumberLabelWidth(par, line);
}

int32_t TRtRTFTextPaint::GetLineFreeSpace(TParagraph* par, TLine* line) {
    const int32_t right = par->IsCell() ? GetParRight(par) : GetParRight(par) - GetRightIndentPixels(par);
    const int32_t left = GetParLeft(par) + GetWrapIndent(par, line) + GetIndentPixels(par, line);
    return right - left - GetNumberLabelWidth(par, line) - GetLineTextWidth(line);
}

int32_t TRtRTFTextPaint::LineStartX(TParagraph* par, TLine* line) {
    int32_t x = GetParLeft(par) + GetWrapIndent(par, line) + GetIndentPixels(par, line);
    if (par->align == paralCenter || par->align == paralRight) {
        const int32_t free = GetLineFreeSpace(par, line);
        if (par->align == paralCenter && free > 1) x += free / 2;
        if (par->align == paralRight && free > 0) x += free;
    }
    if (par->IsCell()) x += OnePixel;
    return x;
}

bool TRtRTFTextPaint::HiddenParagraph(const TParagraph* par) const {
    return (par->Has(pfHidden) && !ShowHiddenText) || par->Has(pfCollapsedHidden);
}

int32_t TRtRTFTextPaint::CharIndexToX(TParagraph* par, TLine* line, int32_t index) {
    if (!par || !line || HiddenParagraph(par)) return 0;
    int32_t x = LineStartX(par, line) + GetNumberingIndent(par, line);
    TRtLineAdvances advances(*this, line);
    const uint32_t end = uint32_t(std::clamp<int32_t>(index, 0, int32_t(line->Length())));
    for (uint32_t i = 0; i < end; ++i) x += advances.Next(i);
    return x;
}

int32_t TRtRTFTextPaint::CharIndexToScreenX(TParagraph* par, TLine* line, int32_t index) {
    return ScaleByZoom(CharIndexToX(par, line, index));
}

int32_t TRtRTFTextPaint::CharIndexAtX(TParagraph* par, TLine* line, int32_t x) {
    if (!par || !line) return 0;
    int32_t c = LineStartX(par, line) + GetNumberingIndent(par, line);
    TRtLineAdvances advances(*this, line);
    const uint32_t length = line->Length();
    // A letter is one step, the place nearest to x one of its edges: a letter
    // of two bytes (whose first byte carries nearly all of its width) and a
    // letter with combining marks; the caret never stands inside them.
    const std::vector<bool> second = SecondBytesOfLine(par, line);
    const auto goesOn = [&](uint32_t i) {
        return JoinsLetterBefore(line, i) || (i < second.size() && second[i]) ||
               (line->HasAttrs() && (advances.AttrAt(i).style & afsDBCSTwo));
    };
    uint32_t index = 0;
    while (index < length && c < x) {
        uint32_t end = index + 1;
        int32_t m = advances.Next(index);
        for (; end < length && goesOn(end); ++end) m += advances.Next(end);
        if (x < c + m / 2) break;
        c += m;
        index = end;
    }
    while (line->HasAttrs() && index < length) {
        const TAttr a = advances.AttrAt(index);
        if (a.width != 0 && !(a.style & afsDBCSTwo)) break;
        ++index;
    }
    if (index >= length && length > 0) {
        // A click behind a wrapped line stays on that line, before its last letter.
        const bool keepsEnd = !line->next || (line->flags & lfHyphenEnd);
        index = keepsEnd ? length : length - 1;
        while (index > 0 && JoinsLetterBefore(line, index)) --index;
        // Nor between the two bytes of that letter: the place after them is the next line's start.
        if (!keepsEnd && index > 0 && InsideDoubleByteLetter(par, line, int32_t(index))) --index;
    }
    return int32_t(index);
}

int32_t TRtRTFTextPaint::WalkTop(const TParagraph* par) const {
    const TLine* first = par->firstLine;
    return first ? first->yPos - first->spaceAbove - PageGapHalf : INT32_MIN;
}

void TRtRTFTextPaint::StartWalksNear(TParagraph* par) {
    for (TWalkStart* start : {&paintStart_, &hitStart_}) {
        if (start->epoch != ChainEpoch()) *start = {par, ChainEpoch()};
    }
}

// A line's height, spacing and base line, and an attribute's height, are
// 16-bit: its ground, spacing and ink reach no further than a few of those.
int64_t TRtRTFTextPaint::MostLineReach() const {
    constexpr int64_t kMostUnits = int64_t(UINT16_MAX) + 1;
    return 5 * kMostUnits + Attrs().MostAscent() + Attrs().MostDescent() + 4 * int64_t(OnePixel) + FullPageGap +
           PageGapHalf + 2;
}

TLine* TRtRTFTextPaint::LineWalkStart(TParagraph* par, int32_t top) {
    TLine* first = par->firstLine;
    if (!first || !first->next || par->IsCell() || !KeyWorkNearView()) return first;
    // Lines above the waiting ones hold their places in order.
    TLine* known = Cursor.par == par ? Cursor.line : nullptr;
    const int64_t y = top;
    const auto distance = [y](const TLine* l) { return std::abs(int64_t(l->yPos) - y); };
    if (lineWalk_.par == par && lineWalk_.freed == TLine::FreedCount() && lineWalk_.epoch == ChainEpoch() &&
        (!known || distance(lineWalk_.line) < distance(known))) {
        known = lineWalk_.line;
    }
    if (!known || distance(first) <= distance(known)) return first;
    const int64_t reach = MostLineReach();
    TLine* l = known;
    while (l->prev && l->yPos + reach >= y) l = l->prev;
    while (l->next && l->next->yPos + reach < y) l = l->next;
    lineWalk_ = {par, l, TLine::FreedCount(), ChainEpoch()};
    return l;
}

int64_t TRtRTFTextPaint::LinesWalkedTo(int32_t bottom) {
    return KeyWorkNearView() ? bottom + MostLineReach() : INT64_MAX;
}

TParagraph* TRtRTFTextPaint::WalkStartAt(int32_t y, TWalkStart& start, const TWalkStart* other) {
    TParagraph* p = FirstPar();
    if (!p) return nullptr;
    // Lines below y hold their places, so that the walk may pass them; those
    // that wait for theirs after an edit are not passed.
    EnsurePagesBelow(y);
    // The walk begins at the known paragraph nearest to the point.
    const auto distance = [y, this](const TParagraph* par) { return std::abs(int64_t(WalkTop(par)) - y); };
    for (const TWalkStart* known : {static_cast<const TWalkStart*>(&start), other}) {
        if (known && known->par && known->epoch == ChainEpoch() && distance(known->par) < distance(p) &&
            !(PagesPending() && known->par->index >= WaitingIndex())) {
            p = known->par;
        }
    }
    while (p->next && !WaitsFrom(p->next) && WalkTop(p->next) <= y) p = p->next;
    while (p->prev && WalkTop(p) > y) p = p->prev;
    // One paragraph (or row) more, for a line above the point that reaches down to it.
    const auto rowStart = [](TParagraph* par) {
        while (par->prev && par->IsCell() && par->Has(pfPrevCell)) par = par->prev;
        return par;
    };
    p = rowStart(p);
    if (p->prev) p = rowStart(p->prev);
    start = {p, ChainEpoch()};
    return p;
}

// A paragraph holds y when y falls short of its top (given) by less than
// the heights and spaces of its lines added up; its line there is the first
// whose band holds y, else its last. The walk goes only as far as both are
// known: in a long paragraph, to the line at y, not on to its end.
bool TRtRTFTextPaint::LineOfParagraphAt(TParagraph* par, int32_t top, int32_t y, TLine*& line) {
    int32_t span = 0;
    TLine* band = nullptr;
    TLine* l = par->firstLine;
    for (;; l = l->next) {
        span += l->height + l->spaceAbove + l->spaceBelow;
        if (!band && y >= l->yPos - l->spaceAbove && y < l->yPos + l->height + l->spaceBelow) band = l;
        if ((band && y < top + span) || !l->next) break;
    }
    if (y >= top + span) return false;
    line = band ? band : l;
    return true;
}

bool TRtRTFTextPaint::FindLineAtPos(TParagraph*& par, TLine*& line, int32_t x, int32_t y) {
    par = FirstPar();
    line = par ? par->firstLine : nullptr;
    if (!par || !line) return false;
    if (y < line->yPos) return true;
    TParagraph* found = nullptr;
    TParagraph* last = nullptr;
    for (TParagraph* p = WalkStartAt(y, hitStart_, &paintStart_); p && !found && !WaitsFrom(p); p = p->next) {
        last = p;
        if (!p->firstLine || (p->IsCell() && p->Has(pfPrevCell))) continue;
        // Paragraphs that end above the point are passed without walking their lines.
        const TParagraph* after = p->next;
        if (!p->IsCell() && after && after->firstLine && !after->IsCell() && !WaitsFrom(after) &&
            after->firstLine->yPos - after->firstLine->spaceAbove <= y) {
            continue;
        }
        const int32_t top = p->firstLine->yPos - p->firstLine->spaceAbove;
        if (!p->IsCell()) {
            if (y >= top && LineOfParagraphAt(p, top, y, line)) {
                par = p;
                return true;
            }
            continue;
        }
        int32_t span = 0;
        for (const TLine* l = p->firstLine; l; l = l->next) span += l->height + l->spaceAbove + l->spaceBelow;
        if (y >= top && y < top + span) found = p;
        // A row is as tall as its tallest cell.
        for (TParagraph* cell = p; !found && cell->IsCell() && cell->Has(pfNextCell) && cell->next;) {
            cell = cell->next;
            int32_t cellSpan = 0;
            for (const TLine* l = cell->firstLine; l; l = l->next) cellSpan += l->height + l->spaceAbove + l->spaceBelow;
            if (y >= top && y < top + cellSpan) found = p;
        }
    }
    if (!found) {
        par = last ? last : GetLastParagraph();
        line = GetLastLine(par);
        return false;
    }
    par = found;
    if (x > 0 && par->IsCell()) {
        for (TParagraph* cell = par; cell && cell->IsCell(); cell = cell->next) {
            par = cell;
            const int32_t left = GetParLeft(cell, true) + GetWrapIndent(cell, cell->firstLine);
            if (x >= left && x < GetParRight(cell, true)) break;
            if (!cell->Has(pfNextCell)) break;
        }
    }
    const bool continued = par->IsCell() && par->Has(pfPrevCell);
    for (TLine* l = par->firstLine; l; l = l->next) {
        line = l;
        const int32_t top = continued ? l->yPos : l->yPos - l->spaceAbove;
        const int32_t bottom = l->yPos + l->height + (continued ? 0 : l->spaceBelow);
        if (y >= top && y < bottom) break;
    }
    return true;
}

// Above the text's first line and below its last the point stands for the
// text's start and end, as Qt's editor takes a press, a drag or a drop
// there, wherever the pointer is across.
TRtRTFTextPaint::TPointPlace TRtRTFTextPaint::PlaceAtPoint(int32_t x, int32_t y) {
    const int32_t textX = x - LeftInset;
    const int32_t textY = y - TopInset + VertScroll;
    TParagraph* par = nullptr;
    TLine* line = nullptr;
    const bool onLines = FindLineAtPos(par, line, textX, textY);
    if (!par || !line) return {};
    TParagraph* first = FirstPar();
    // (Not in a gap above the last line, between pages.)
    if (!onLines && par == GetLastParagraph() && textY >= line->yPos + line->height) {
        return {{par, line, int32_t(line->Length())}, TPointPlace::BelowText};
    }
    if (onLines && line == first->firstLine && textY < line->yPos - line->spaceAbove) {
        return {{par, line, 0}, TPointPlace::AboveText};
    }
    int32_t index = CharIndexAtX(par, line, textX);
    if (line->HasAttrs() && index > 0 && index < int32_t(line->Length()) &&
        ((GetAttr(line, index).style & afsDBCSTwo) || InsideDoubleByteLetter(par, line, index))) {
        index += SelDirection < 0 ? -1 : 1;
    }
    return {{par, line, index}, TPointPlace::OnLine};
}

bool TRtRTFTextPaint::SetCursorFromPoint(int32_t x, int32_t y, bool scroll, bool clearSelection) {
    if (clearSelection) ClearSelection();
    if (Printing) return false;
    if (PaintModes & pmKeepCursor) return true;
    const TPointPlace at = PlaceAtPoint(x, y);
    if (!at.place.par) return false;
    Cursor = at.place;
    const TLine* line = Cursor.line;
    if (scroll && VisibleLayoutHeight > 0) {
        const int32_t below = line->yPos + line->height - (VertScroll + VisibleLayoutHeight);
        if (below > 0) VertScroll += below;
    }
    HostOrNone().CaretPositionChanged();
    return true;
}

// ---- selection by index

void TRtRTFTextPaint::SetSelection(int32_t start, int32_t length) {
    if (length <= 0 || !FirstPar()) {
        SelDirection = 0;
        SelStart = SelEnd = TRtPosition{};
        MarkSelectedLines();
        return;
    }
    SetCursorToIndex(start);
    const TRtPosition from = Cursor;
    // A length past the text's end selects up to the end.
    SetCursorToIndex(int32_t(std::min<int64_t>(int64_t(start) + length, INT32_MAX)));
    SelectBetween(from, Cursor);
}

void TRtRTFTextPaint::SelectWholeText() {
    TParagraph* first = FirstPar();
    if (!first) {
        SetSelection(0, 0);
        return;
    }
    SetCursorToEnd();
    SelectBetween({first, first->firstLine, 0}, Cursor);
}

void TRtRTFTextPaint::SelectBetween(const TRtPosition& from, const TRtPosition& to) {
    SelDirection = 0;
    SelStart = from;
    SelEnd = to;
    MarkSelectedLines();
    if (SelStart.par == SelEnd.par) RepaintLinesBetween(SelStart, SelEnd);
    PostChangeNotification(4);
}

bool TRtRTFTextPaint::GetSelPosLen(int32_t& start, int32_t& length) const {
    start = length = 0;
    if (!SelStart.IsSet() || !SelEnd.IsSet()) return false;
    TRtPosition first;
    TRtPosition last;
    SelectionBounds(first, last);
    int32_t lines = 0;
    int32_t offset = 0;
    int32_t paragraphs = 0;
    int32_t end = 0;
    PositionToIndex(first.offset, first.line, first.par, start, lines, offset, paragraphs);
    PositionToIndex(last.offset, last.line, last.par, end, lines, offset, paragraphs);
    length = end - start;
    return true;
}
