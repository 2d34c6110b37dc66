// TRtRTFTextIo: the horizontal and vertical measures of lines: edges,
// indents, floating objects, cell rectangles, tab stops, justification, line
// spacing and height, shading and attribute changes.
#include "richtext/layout/RtRTFTextIo.h"

#include "foundation/Rounding.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtTableList.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// A null line counts as a first line, so GetIndentPixels called without a line includes the
// first-line indent, and NextTabStop treats it as the start of the paragraph.
bool IsFirstLine(const TLine* line) { return !line || !line->prev; }

// Widths, heights and justification values are stored in 16 bits. Going through here, a negative
// becomes 0 and a huge value stays at 65535 instead of wrapping to a small one.
uint16_t Clamp16(int32_t v) { return static_cast<uint16_t>(std::clamp(v, 0, 65535)); }

constexpr int32_t kLeastLineRoomTwips = 720;

}  // namespace

// ---- edges and indents

int32_t TRtRTFTextIo::BorderSpacing(const TParagraph* par, bool withoutBorder) {
    // LastBorderSpacing is a second result: it keeps the computed spacing even where the function
    // returns 0 because the border is off or withoutBorder is set. A caller that still needs the
    // earlier value must save it first, as NextTabStopAt does.
    LastBorderSpacing = 0;
    // The text keeps clear of the wider spacing of its left and right sides.
    const uint8_t spacing = par ? std::max(par->border.Spacing(0), par->border.Spacing(2)) : 0;
    // One unit of border spacing is 72 twips, a twentieth of an inch: a spacing of 5 at a
    // resolution of 96 gives 360 * 96 / 1440 = 24 pixels.
    if (spacing) LastBorderSpacing = MulDiv(spacing * 72, Header().LayoutResX, 1440);
    if (par && (par->border.flags & (bfBox | bfLeft | bfRight))) {
        LastBorderSpacing = std::max(LastBorderSpacing, DoubleBorderRoom(par, Header().LayoutResX));
    }
    const bool counts = par && !withoutBorder && ((par->border.flags & bfOn) || par->IsCell());
    return counts ? LastBorderSpacing : 0;
}

// A double border's inner line lies two line widths inside the edge: the
// text stays two points clear of it, whatever spacing the paragraph asks.
int32_t TRtRTFTextIo::DoubleBorderRoom(const TParagraph* par, int32_t resolution) const {
    const TBorderBlock& border = par->border;
    uint8_t width = 0;
    bool doubled = false;
    for (int side = 0; side < 4; ++side) {
        if (!border.Shows(side) || !(border.Kind(side) & bfDouble)) continue;
        doubled = true;
        width = std::max(width, border.Width(side));
    }
    if (!doubled) return 0;
    // A double border without a width counts as 15 twips, and a line is at least one pixel. At a
    // resolution of 288 that makes line = 3, and the room is 3 * 3 for the outer line, gap and
    // inner line, plus 8 for the two points: 17 pixels.
    const int32_t line = std::max(MulDiv(width ? width : 15, resolution, 1440), 1);
    return 3 * line + MulDiv(40, resolution, 1440);
}

// For a cell, the table's two side widths come off the text width, and start is a share of what
// remains, in parts of kRowWidth. With 9000 twips of text, a = 200 and b = 800, a cell starting
// halfway along the row lies at 8000 / 2 + 200 = 4200 twips. The product is taken in 64 bits so
// that it can't overflow.
int32_t TRtRTFTextIo::GetParLeft(const TParagraph* par, bool withoutBorder) {
    int32_t x = TextLeft() + HorzScroll;
    if (par && par->IsCell() && par->extra) {
        int32_t a = 0;
        int32_t b = 0;
        Tables().GetTableWidths(int32_t(par->extra->tableId), a, b);
        const int64_t twips = int64_t(TextWidthTwips() - a - b) * par->extra->start / kRowWidth + a;
        // At least the text's left edge; a view scrolled sideways moves it like everything else.
        x = std::max(0, PixelsX(int32_t(twips)) + TextLeft()) + (Printing ? 0 : HorzScroll);
    }
    return x + BorderSpacing(par, withoutBorder);
}

// Mirrors GetParLeft, with the cell's end (start + width) in place of its start, so the two must
// change together. CellMargin is taken off in twips, before the conversion to pixels, and stays in
// when withoutBorder asks for the bare cell.
int32_t TRtRTFTextIo::GetParRight(const TParagraph* par, bool withoutBorder) {
    int32_t x = TextLeft() + HorzScroll + TextAreaWidth();
    if (par && par->IsCell() && par->extra) {
        int32_t a = 0;
        int32_t b = 0;
        Tables().GetTableWidths(int32_t(par->extra->tableId), a, b);
        int64_t twips = int64_t(TextWidthTwips() - a - b) * (par->extra->start + par->extra->width) / kRowWidth + a;
        if (!withoutBorder) twips -= CellMargin;
        x = std::max(0, PixelsX(int32_t(twips)) + TextLeft()) + (Printing ? 0 : HorzScroll);
    }
    return x + BorderSpacing(par, withoutBorder);
}

// A line starts no further left than its paragraph's edge (the text's or
// its cell's): a first line indented left of it, or a negative left indent,
// would put letters where no view reaches or over the cell before. Nor does
// it start so far right that no room for letters is left before its right
// indent (half an inch, or half the paragraph's width where that is less):
// letters past the paragraph's right edge lie where no view reaches either
// (a window that wraps the lines never scrolls sideways).
int32_t TRtRTFTextIo::GetIndentPixels(const TParagraph* par, const TLine* line) {
    int32_t twips = par->leftIndent;
    // A hanging indent is a negative firstIndent and so pulls the first line left. With
    // pfNumberInIndent set, the first line starts at the left indent like the others.
    if (IsFirstLine(line) && !par->Has(pfNumberInIndent)) twips += par->firstIndent;
    const int32_t width = ParagraphWidthTwips(par);
    // For a width of 9000 twips without a right indent, room is 720 and a left indent of 8800 is
    // cut to 8280. In a cell 1000 wide, room is 500.
    const int32_t room = std::min(kLeastLineRoomTwips, width / 2);
    twips = std::min(twips, width - std::max<int32_t>(0, par->rightIndent) - room);
    // The lower bound is applied last so that it wins: a right indent wider than the paragraph
    // makes the limit above negative, and the line then starts at the edge.
    return PixelsX(std::max(0, twips));
}

// The width of the text, or of a cell's text inside its margin, in twips.
int32_t TRtRTFTextIo::ParagraphWidthTwips(const TParagraph* par) {
    const int32_t text = TextWidthTwips();
    if (!par->IsCell() || !par->extra) return text;
    int32_t a = 0;
    int32_t b = 0;
    Tables().GetTableWidths(int32_t(par->extra->tableId), a, b);
    // The margin comes off after scaling, so it is the same for wide and narrow cells. The result
    // can fall below zero for a cell narrower than CellMargin; GetIndentPixels copes by clipping
    // its own result at 0.
    return int32_t(int64_t(text - a - b) * par->extra->width / kRowWidth) - CellMargin;
}

int32_t TRtRTFTextIo::GetRightIndentPixels(TParagraph* par) const {
    // The correction is written back into the paragraph, so measuring can change the document's
    // data. That is why the parameter isn't const and why NextTabStopAt casts the const away.
    if (par->rightIndent < 0) par->rightIndent = 0;
    return PixelsX(par->rightIndent);
}

// ---- floating objects

bool TRtRTFTextIo::GetWrapAroundOffset(TParagraph* par, int32_t y, int32_t* rightLimit, int32_t& leftSpace,
                                       int32_t height) {
    // Searches backwards from par, since an object anchored in an earlier paragraph can reach down
    // beside the lines at y. leftSpace gets the widest intrusion from the left. rightLimit is only
    // ever lowered, so the caller must set it to the full right edge beforehand; null skips the
    // right side. The result tells whether an object overlaps y to y + height.
    leftSpace = 0;
    bool any = false;
    int32_t budget = WrapSearchHeight;
    const int32_t resX = Header().LayoutResX;
    for (TParagraph* p = par; p && budget > 0; p = p->prev) {
        // Once the budget is spent no earlier paragraph is searched, so a
        // long paragraph's lines are counted no further.
        for (TLine* l = p->firstLine; l && budget > 0; l = l->next) budget -= l->height + l->spaceAbove + l->spaceBelow;
        if (!p->Has(pfHasObjects)) continue;
        // Objects hang from the top of their paragraph's first line, so the yPos of this and the
        // earlier paragraphs must be set before wrapping is asked for.
        const int32_t top = p->firstLine ? p->firstLine->yPos : 0;
        for (TLine* l = p->firstLine; l && l->HasAttrs(); l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                const char ch = l->CharAt(i);
                // The range test on the character is a quick filter that spares the attribute
                // look-up for ordinary letters; the object style checked afterwards decides.
                if (ch < kObjectChar || ch > kCodeCloseChar) continue;
                TAttr a = Attrs().Get(l->FormatAt(i), l->WidthAt(i));
                if (!(a.style & afsIsObject)) continue;
                const TTextObj* ref = ObjRefs().GetItem(a.reference);
                if (!ref) {
                    // A reference without an entry in the list turns the character back into a
                    // plain one, and the change is stored so that later searches don't look it up
                    // again.
                    a.style &= ~afsIsObject;
                    PutAttr(l, int32_t(i), a);
                    continue;
                }
                if ((ref->kind != tokParRelative && ref->kind != tokPageRelative) || !ref->object || ref->wrap == 3) {
                    continue;
                }
                const int32_t objTop = top + PixelsY(ref->y);
                const int32_t objBottom = objTop + PixelsY(ref->height);
                // Touching counts as overlapping: an object ending exactly at y, or starting
                // exactly at y + height, still pushes the text aside.
                if (objBottom < y || objTop > y + height) continue;
                any = true;
                // With wrap 0 the object is on the left when less room lies before it than after
                // it. In 9000 twips of text, an object at x = 1000 with width 2000 has 1000 before
                // and 6000 after, so the text runs to its right.
                const bool leftSide = ref->wrap == 1 || (ref->wrap == 0 && ref->x < TextWidthTwips() - ref->x - ref->width);
                if (leftSide) {
                    // The left indent already keeps part of the object clear, so only the rest is
                    // added, plus a gap of 50 twips. With x = 1000, width 2000 and a left indent
                    // of 650 that is 2400 twips, or 160 pixels at a resolution of 96.
                    const int32_t twips = ref->x + ref->width - par->leftIndent + 50;
                    if (twips > 0) leftSpace = std::max(leftSpace, MulDiv(twips, resX, 1440));
                } else if (rightLimit) {
                    *rightLimit = std::min(*rightLimit, TextLeft() + HorzScroll + MulDiv(ref->x - 50, resX, 1440));
                }
            }
        }
    }
    return any;
}

// Cells and centred or right-aligned paragraphs don't move aside. With a line, the search covers
// that line's own yPos and height as last measured; with null, it covers the paragraph's lines
// together. Objects on the right are not reported here, as no right limit is passed.
int32_t TRtRTFTextIo::GetWrapIndent(TParagraph* par, const TLine* line) {
    if (par->IsCell() || par->align == paralCenter || par->align == paralRight) return 0;
    int32_t space = 0;
    if (line) {
        GetWrapAroundOffset(par, line->yPos, nullptr, space, line->height);
    } else {
        int32_t height = 0;
        for (const TLine* l = par->firstLine; l; l = l->next) height += l->height;
        GetWrapAroundOffset(par, par->firstLine ? par->firstLine->yPos : 0, nullptr, space, height);
    }
    return space;
}

// Works in display resolution, unlike GetParLeft and GetParRight, which use layout pixels; the two
// sets of values must not be mixed. Anything that isn't a cell with table data gets the whole text
// width.
void TRtRTFTextIo::GetCellRect(const TParagraph* par, int32_t& x, int32_t& width) {
    const TTextHeader& h = Header();
    const int32_t displayRes = h.DisplayResX > 0 ? h.DisplayResX : 96;
    if (!par || !par->IsCell() || !par->extra) {
        x = TextLeft();
        width = MulDiv(TextWidthTwips(), displayRes, 1440);
        return;
    }
    // Turns scrolled screen pixels into twips: 144000 is 1440 twips times a zoom of 100 percent.
    // 96 pixels at a resolution of 96 are 1440 twips at zoom 100 and 720 at zoom 200. The lower
    // bound of 1 prevents a division by zero.
    const int32_t scrollTwips =
        (Printing || HorzScroll == 0) ? 0 : MulDiv(HorzScroll, 144000, std::max(1, ScreenResolution * Zoom));
    int32_t a = 0;
    int32_t b = 0;
    Tables().GetTableWidths(int32_t(par->extra->tableId), a, b);
    const int64_t avail = TextWidthTwips() - a - b;
    const int64_t start = par->extra->start * avail / kRowWidth;
    // The end is scaled from start + width, and the width is taken as a difference. A neighbour
    // starting where this cell ends gets the same twip position, so rounding leaves no gap or
    // overlap between them in twips.
    const int64_t end = avail * (par->extra->start + par->extra->width) / kRowWidth;
    width = MulDiv(int32_t(end - start), displayRes, 1440);
    x = MulDiv(int32_t(start + a + scrollTwips), displayRes, 1440) + TextLeft() - (Printing ? 0 : HorzScroll);
}

// ---- tab stops

namespace {

// The decimal character (the locale's when the header names none) and the closing brackets.
bool IsDecimalStop(char ch, char decimalChar) {
    // Stopping at a closing bracket lets bracketed numbers line up with plain ones: for "(12)" the
    // width measured is that of "(12", so the 2 ends at the stop and the bracket hangs beyond it.
    const char decimal = decimalChar ? decimalChar : RtEngine().LocaleDecimalSeparator;
    return ch == decimal || ch == ')' || ch == ']' || ch == '}' || ch == '>';
}

}  // namespace

// charIndex is the index of the tab itself, so only the characters before it are searched. An
// earlier tab on the line matters because the hanging indent serves as a stop for the first tab
// only.
int32_t TRtRTFTextIo::NextTabStop(const TParagraph* par, const TLine* line, int32_t x, int32_t charIndex) {
    bool tabBefore = false;
    for (int32_t i = 0; line && i < charIndex && uint32_t(i) < line->Length(); ++i) {
        tabBefore = tabBefore || line->CharAt(uint32_t(i)) == kTabChar;
    }
    return NextTabStopAt(par, IsFirstLine(line), tabBefore, line, x, charIndex);
}

// x and the result are pixels from the paragraph's left edge, indent included. RightOrDecimalTab,
// CentringTab and LastTabKind are further results, reset on each call, so they must be read before
// the next one.
int32_t TRtRTFTextIo::NextTabStopAt(const TParagraph* par, bool firstLine, bool tabBefore, const TLine* line,
                                    int32_t x, int32_t charIndex, int32_t hangingAt) {
    // GetParRight and GetParLeft below overwrite LastBorderSpacing through BorderSpacing. It is
    // put back after them so that looking up a tab doesn't disturb a layout in progress.
    const int32_t savedSpacing = LastBorderSpacing;
    RightOrDecimalTab = false;
    CentringTab = false;
    LastTabKind = -1;
    const TTextHeader& header = Header();
    const int32_t resX = header.LayoutResX;
    int32_t hanging = -1;
    if (firstLine && !tabBefore) {
        // On a hanging first line the left indent acts as an extra stop: with a left indent of 720
        // twips and a first indent of -360 at a resolution of 96, text starting at pixel 24 tabs
        // to pixel 48. The further right of this and hangingAt is used.
        const int32_t candidate = std::max(par->firstIndent < 0 ? MulDiv(par->leftIndent, resX, 1440) : -1, hangingAt);
        if (candidate >= x) hanging = candidate;
    }
    TParagraph* mutablePar = const_cast<TParagraph*>(par);
    const int32_t rightRoom =
        GetParRight(par) - GetRightIndentPixels(mutablePar) - GetParLeft(par);
    LastBorderSpacing = savedSpacing;
    // The width of the text after the tab, over the following lines of the paragraph.
    auto textWidthAfter = [&](bool decimal) {
        const char decimalChar = header.DecimalTabChar;
        int32_t width = 0;
        const TLine* l = line;
        // Starts just after the tab; the lower bound keeps a negative charIndex from becoming a
        // huge unsigned index.
        uint32_t i = uint32_t(std::max(charIndex + 1, 0));
        for (; l; l = l->next, i = 0) {
            for (; i < l->Length(); ++i) {
                const char ch = l->CharAt(i);
                if (ch == 0 || ch == kTabChar || ch == kLineBreakChar) return width;
                if (decimal && IsDecimalStop(ch, decimalChar)) return width;
                // A line without attributes has no stored widths, so the currently selected
                // measure table supplies them. The right font must be selected before the call.
                width += l->HasAttrs() ? l->WidthAt(i) : MeasureTable()[uint8_t(ch)];
            }
        }
        return width;
    };
    // The first usable stop beyond x wins, so TabOrder has to list the slots by rising position.
    // The slots belong to the whole document; the bits of par->tabs choose which of them this
    // paragraph uses.
    for (int32_t order = 0; order < kTabSlots; ++order) {
        const int32_t slot = header.TabOrder[size_t(order)];
        if (slot < 0 || slot >= kTabSlots) continue;
        const TRtTabSlot& tab = header.Tabs[size_t(slot)];
        const int32_t p = tab.positionPx;
        if (tab.position == 0 || p == 0 || !((par->tabs >> slot) & 1) || p <= x) continue;
        // The hanging indent goes ahead of a stop at or beyond it, but a stop between x and the
        // indent is taken first.
        if (hanging > x && p >= hanging) {
            LastTabKind = 0;
            return hanging;
        }
        if (p > rightRoom) {
            // A stop beyond the right edge either ends the search, leaving the hanging indent or
            // the default steps to decide, or makes the tab zero wide by returning x.
            if (ViewOptions & rtDontIgnoreTabsInRightMargin) break;
            LastTabKind = int8_t(tab.kind);
            return x;
        }
        LastTabKind = int8_t(tab.kind);
        int32_t result = p;
        // The text after the tab is measured first so that it can end at the stop, or have its
        // decimal character there. With p = 200, x = 50 and 60 pixels of text, the tab ends at
        // 140.
        if (tab.kind == 1 || tab.kind == 3) {
            RightOrDecimalTab = true;
            const int32_t width = textWidthAfter(tab.kind == 3);
            result = width > p - x ? 2 : p - width;
        } else if (tab.kind == 2) {
            // Half of the text goes on each side of the stop: 60 pixels of text around p = 200
            // start at 170. The text may be twice as wide as the distance from x to the stop
            // before it no longer fits.
            CentringTab = true;
            const int32_t width = textWidthAfter(false);
            result = width > 2 * (p - x) ? 2 : p - width / 2;
        }
        // A stop that would leave the tab without width is passed over in favour of the next one.
        if (result != x) return result;
    }
    if (hanging >= 0) {
        LastTabKind = 0;
        return hanging;
    }
    const int32_t step = header.DefaultTabstopPx;
    if (step <= 0) return 0;
    // Gives the next multiple of step strictly beyond x: with step 48, x = 100 leads to 144, and
    // so does x = 96, so a tab already on a stop still moves on.
    return (step + x) - (step + x) % step;
}

// Second pass over a wrapped paragraph: it needs the character widths, line breaks, yPos and
// heights to be set already. It replaces the tab widths by the distance to their stops and stores
// in each line how its blanks are stretched.
void TRtRTFTextIo::ComputeTabsAndJustify(TParagraph* par) {
    if (!par || !par->firstLine || !par->firstLine->HasAttrs()) return;
    const int32_t left = GetParLeft(par);
    const int32_t right = GetParRight(par);
    const int32_t rightIndent = GetRightIndentPixels(par);
    const bool keepsTabs = par->align == paralCenter || par->align == paralRight;
    for (TLine* line = par->firstLine; line; line = line->next) {
        const int32_t origin = GetNumberLabelWidth(par, line) + GetIndentPixels(par, line);
        const int32_t wrap = GetWrapIndent(par, line);
        const int32_t room = right - rightIndent - origin - left - wrap;
        int32_t x = 0;
        int32_t blankSum = 0;
        int32_t blanks = 0;
        int32_t stretchCount = 0;
        int32_t stretchWidth = 0;
        int32_t afterTab = 0;
        for (uint32_t i = 0; i < line->Length(); ++i) {
            const char ch = line->CharAt(i);
            int32_t w = line->WidthAt(i);
            // Where lines don't wrap, characters beginning past the room get no width, so the line
            // grows no further.
            if (par->Has(pfNoWrap) && x > room) {
                w = 0;
                line->SetWidthAt(i, 0);
            }
            if (ch == 0) break;
            if (ch == kTabChar) {
                if (!keepsTabs) {
                    // NextTabStop counts from the paragraph's edge while x counts from the line's
                    // first character, hence the origin and wrap added on the way in and taken off
                    // again.
                    w = std::max(0, NextTabStop(par, line, x + origin + wrap, int32_t(i)) - x - origin - wrap);
                    line->SetWidthAt(i, Clamp16(w));
                }
                // Blanks before a tab are forgotten, as stretching them would push the text off
                // the stop it was aligned to. Only those after the last tab are shared out.
                afterTab = int32_t(i) + 1;
                blankSum = blanks = stretchCount = stretchWidth = 0;
            } else if (ch == kLineBreakChar) {
                blankSum = blanks = stretchCount = stretchWidth = 0;
                w = 0;
                line->SetWidthAt(i, 0);
            } else if (ch == ' ') {
                blankSum += w;
                ++blanks;
            } else {
                // The count is taken over only when another character follows, which leaves
                // trailing blanks out: "a b c" followed by two blanks ends with blanks = 4 but
                // stretchCount = 2.
                stretchCount = blanks;
                stretchWidth = blankSum;
            }
            x += w;
        }
        const bool lastLine = !line->next;
        if ((!lastLine || par->Has(pfJustifyLast)) && par->align == paralBlock && stretchCount > 1) {
            // This is the full width for the inner blanks, not an addition to it. With room 300, x
            // = 260 and three blanks of 30 pixels together, w is 70: justAdd becomes 23 and
            // justRest carries the odd pixel.
            const int32_t w = std::max(0, room + stretchWidth - x);
            line->justFirst = Clamp16(afterTab);
            line->justAdd = Clamp16(w / stretchCount);
            line->justRest = Clamp16(w % stretchCount);
        } else {
            line->justFirst = 0;
            line->justAdd = 0;
            line->justRest = 0;
        }
    }
}

// ---- line height

int32_t TRtRTFTextIo::ApplyLineSpacing(TParagraph* par, int32_t& height, int32_t& spacing, int32_t& ascent) const {
    // Returns the change in height, which is negative when an exact spacing shrinks the line; the
    // spacing output reports growth only. A lineSpacing of 0 leaves the font's own height.
    spacing = 0;
    int32_t sp = par->lineSpacing;
    if (sp == 0) return 0;
    const bool centre = (ViewOptions & rtCenterLinesVertically) != 0;
    int32_t target = 0;
    if (par->Has(pfMultSpacing)) {
        // 240 stands for single spacing, so 360 turns a height of 20 into 30. Smaller values are
        // raised to 240, and the paragraph keeps the raised value.
        if (sp < 240) par->lineSpacing = int16_t(sp = 240);
        target = MulDiv(sp, height, 240);
    } else {
        target = MulDiv(sp, Header().LayoutResY, 1440);
        // A negative spacing is an exact height, a positive one a minimum. At a resolution of 96,
        // -240 forces 16 pixels: a line of 20 loses 4, and with centring its ascent drops by 2.
        if (target < 0) {
            const int32_t exact = -target;
            const int32_t old = height;
            if (centre) ascent = std::max(0, ascent - (old - exact) / 2);
            height = std::max(0, exact);
            return height - old;
        }
    }
    if (target <= height) return 0;
    spacing = target - height;
    if (centre) ascent += spacing / 2;
    height = target;
    return spacing;
}

// The look an empty line is measured in, as the saved text keeps it: after
// a line break, that of the break (a paragraph's mark is saved only where
// the paragraph is empty); otherwise its paragraph's mark's, where it has one,
// neither raised nor lowered: the mark of an empty paragraph is saved without.
std::optional<TAttr> TRtRTFTextIo::EmptyLineLook(const TParagraph* par, const TLine* line) const {
    const TLine* before = line->prev;
    if (before && before->Length() > 0 && before->HasAttrs()) {
        return Attrs().Format(before->FormatAt(before->Length() - 1));
    }
    if (par->markAttr.size == 0 || par->markAttr.font == 255) return std::nullopt;
    TAttr mark = par->markAttr;
    mark.style &= ~(afsSuper | afsSub);
    return mark;
}

// Returns true when the height changed, and also for hidden paragraphs and lines measured by
// EmptyLineLook even if it didn't. The height is built up in order: font, line spacing, paragraph
// spaces, borders, and last a stored height that replaces the sum.
bool TRtRTFTextIo::MeasureLineHeight(TParagraph* par, TLine* line) {
    if (!par || !line) return false;
    if (par->flags & pfHiddenAny) {
        line->height = 0;
        line->baseLine = 0;
        return true;
    }
    const int32_t oldHeight = line->height;
    int32_t height = 0;
    int32_t ascent = 0;
    bool fromMark = false;
    if (par->flags & (pfHeaderBand | pfFooterBand)) {
        height = ascent = PixelsY(BandSize);
    } else if (IsAttrMode() && line->HasAttrs()) {
        if (line->Length() > 0) {
            int32_t descent = 0;
            // A line of one attribute has its measures once, unless it is all blanks.
            const uint32_t count = line->IsUniform() && std::strchr(line->Text(), ' ') != line->Text() ? 1 : line->Length();
            for (uint32_t i = 0; i < count; ++i) {
                if (line->CharAt(i) == ' ') continue;
                const TAttr& a = Attrs().Format(line->FormatAt(i));
                if (a.style & HiddenStyleMask) continue;
                height = std::max<int32_t>(height, a.height);
                descent = std::max<int32_t>(descent, int32_t(a.height) - a.baseLine);
            }
            ascent = height - descent;
            // A line of blanks (or hidden characters) only takes the measures
            // of its first character's font, not of whichever font was measured last.
            if (height <= 0) SelectCharFont(&Attrs().Format(line->FormatAt(0)));
        } else if (const std::optional<TAttr> look = EmptyLineLook(par, line)) {
            SelectCharFont(&*look);
            height = MeasureTable()[kMeasureLineHeight];
            ascent = MeasureTable()[kMeasureBaseLine];
            fromMark = true;
        } else if (par->IsCell()) {
            height = DefaultCellLineHeight < 0 ? 16 : DefaultCellLineHeight;
            ascent = height;
        } else {
            // An empty line takes the measures of its own end's font, not of
            // whichever font was measured last.
            SelectCharFont(&Attrs().Format(line->FormatAt(0)));
        }
    }
    // Reads whatever font is selected now, which is why the branches above select one before
    // leaving the height at zero. A DefaultCellLineHeight of 0 also ends up here.
    if (height <= 0) {
        height = MeasureTable()[kMeasureLineHeight];
        ascent = MeasureTable()[kMeasureBaseLine];
    }
    int32_t spacing = 0;
    // Applied before the paragraph spaces and borders, so that multiple spacing scales the text's
    // height alone.
    ApplyLineSpacing(par, height, spacing, ascent);
    if (!line->prev) {
        const int32_t before = PixelsY(SpaceBeforeLaidOut(*par));
        height = std::max(0, height + before);
        // Space above the text moves the base line down, so the ascent grows with the height.
        // Space below it, added next, leaves the ascent alone.
        ascent = std::max(0, ascent + before);
    }
    if (!line->next) {
        const bool lonelyCell = par->IsCell() && !par->Has(pfPrevCell) && !par->Has(pfNextCell);
        height = std::max(0, height + PixelsY(lonelyCell ? SpaceBeforeLaidOut(*par) : SpaceAfterLaidOut(*par)));
    }
    const TBorderBlock& border = par->border;
    const int32_t doubleRoom = DoubleBorderRoom(par, Header().LayoutResY);
    const uint8_t topSpacing = border.Spacing(1), bottomSpacing = border.Spacing(3);
    // A paragraph outside a table whose single line is empty gets no room for its border. Sides 1
    // and 3 are top and bottom.
    if ((topSpacing || bottomSpacing || doubleRoom) && (border.flags & bfOn) &&
        (par->IsCell() || line->prev || line->next || line->Length())) {
        const int32_t top = std::max(MulDiv(topSpacing * 72, Header().LayoutResY, 1440), doubleRoom);
        const int32_t bottom = std::max(MulDiv(bottomSpacing * 72, Header().LayoutResY, 1440), doubleRoom);
        // Neighbouring paragraphs with the same border flags share one frame: the top room goes to
        // the first of the run and the bottom room to the last. bfLastOfRun is masked out because
        // it marks the end of a run and isn't part of the look.
        const auto differs = [&](const TParagraph* other) {
            return (other->border.flags & ~bfLastOfRun) != (border.flags & ~bfLastOfRun);
        };
        if (!line->prev && (border.flags & (bfTop | bfBox)) &&
            (!par->prev || par->IsCell() || (par->prev->border.flags & bfLastOfRun) || differs(par->prev))) {
            height += top;
            ascent += top;
        }
        if (!line->next && (border.flags & (bfBottom | bfBox)) &&
            (!par->next || par->IsCell() || (border.flags & bfLastOfRun) || differs(par->next))) {
            height += bottom;
        }
    }
    if (KeepStoredLineHeights && line->layoutA != 0) {
        const TLine* before = line->prev ? line->prev : (par->prev ? GetLastLine(par->prev) : nullptr);
        // The fraction lost in rounding is handed on in layoutB, in thousandths of a pixel, so
        // lines must be measured from top to bottom. Three lines of 250 twips at a resolution of
        // 96 get 16, 17 and 17 pixels, together the exact 50.
        const double value = line->layoutA * double(Header().LayoutResY) / 1440.0 + (before ? before->layoutB : 0) / 1000.0;
        height = int32_t(std::floor(value));
        line->layoutB = Clamp16(Round((value - height) * 1000.0));
    }
    line->height = Clamp16(height);
    line->baseLine = Clamp16(ascent);
    return fromMark || line->height != oldHeight;
}

// ---- colours and attributes

uint32_t TRtRTFTextIo::GetShadedColor(int32_t colorIndex, int32_t percent) const {
    const TRtColorEntry& c = Header().Colors[size_t(std::clamp(colorIndex, 0, kColorCount - 1))];
    // Mixes the colour with white: 100 percent keeps the channel and 0 gives 255. At 25 percent a
    // channel of 55 becomes 255 - 50 = 205. The result is packed with red in the lowest byte.
    const auto shade = [percent](uint8_t channel) { return uint32_t(255 - MulDiv(percent, 255 - channel, 100)); };
    return shade(c.red) | shade(c.green) << 8 | shade(c.blue) << 16;
}

namespace {

void ModifyFontAndSize(TAttr& attr, uint16_t mask, const TAttr& source) {
    if (mask & 0x0001) {
        attr.font = source.font;
        attr.style |= afsParStyleFont;
    }
    // Setting the size goes before adding, and adding before subtracting, if several bits are
    // given. Subtracting stops at 1: 10 less 12 gives 1, since 0 would leave no size.
    if (mask & 0x0002) {
        attr.size = source.size;
    } else if (mask & 0x0004) {
        attr.size = uint8_t(std::min(255, attr.size + source.size));  // never wraps past the byte
    } else if (mask & 0x0008) {
        attr.size = source.size < attr.size ? uint8_t(attr.size - source.size) : 1;
    }
    if (mask & 0x000E) attr.style |= afsParStyleSize;
}

void ModifyColors(TAttr& attr, uint16_t mask, const TAttr& source, bool extended) {
    if (extended) {
        if (mask & 0x0010) {
            attr.textColor = source.textColor;
            attr.style |= afsParStyleColor;
        }
        if (mask & 0x0020) {
            attr.backColor = source.backColor;
            attr.style |= afsParStyleBGColor;
        }
        return;
    }
    // Sixteen colours: text in the low four bits of the byte, background in the high ones.
    if (mask & 0x0010) attr.textColor = uint8_t((attr.textColor & 0xF0) | (source.textColor & 0x0F));
    if (mask & 0x0020) attr.textColor = uint8_t((attr.textColor & 0x0F) | (source.textColor & 0xF0));
}

void ModifyStyles(TAttr& attr, uint16_t mask, const TAttr& source) {
    if (mask & (0x0040 | 0x0400)) {
        // Removing comes after adding, so it wins if both bits are set. The afsParStyle marks
        // below are set either way, as a style taken away is as much a decision about the
        // character as one put on.
        if (mask & 0x0040) attr.style |= source.style;
        if (mask & 0x0400) attr.style &= ~source.style;
        if (source.style & afsBold) attr.style |= afsParStyleBold;
        if (source.style & afsItalic) attr.style |= afsParStyleItalic;
        if (source.style & afsUnderline) attr.style |= afsParStyleUnderline;
    }
    if (mask & 0x0080) {
        // These three masks replace styles instead of adding to them, and only the first one
        // present applies. Bits outside the first two constants survive from the old attribute.
        attr.style = (attr.style & ~0x9E1Fu) | (source.style & 0x9E1Fu);
    } else if (mask & 0x0100) {
        attr.style = (attr.style & ~0x861Fu) | (source.style & 0x861Fu) | (source.style & (afsHidden | afsIsRTFCode));
    } else if (mask & 0x0200) {
        attr.style = (attr.style & ~0x0603u) | source.style;
    }
    // Superscript and subscript can't both remain: superscript wins, and a footnote drops
    // subscript too.
    if (attr.style & (afsSuper | afsIsFootnote)) attr.style &= ~afsSub;
    if (attr.style & afsSub) attr.style &= ~afsSuper;
}

}  // namespace

// The look must be settled first, because measuring depends on its font and size. A null ch
// changes the look alone, leaving measures and reference as they were.
void TRtRTFTextIo::ModifyCharAttr(TLine* line, TAttr& attr, uint16_t mask, const TAttr& source, const char* ch) {
    ModifyLook(attr, mask, source);
    if (!ch) return;
    if (!(attr.style & afsIsObject)) MeasureModifiedChar(line, attr, *ch);
    TakeReference(attr, source);
}

void TRtRTFTextIo::ModifyLook(TAttr& attr, uint16_t mask, const TAttr& source) {
    // Remembered before the change, since the charset to keep is that of the font being replaced.
    const uint8_t oldFont = attr.font;
    ModifyFontAndSize(attr, mask, source);
    // A character of another charset (Cyrillic, Greek ...) keeps its charset
    // under a new font name: it takes that font's variant of the charset, so
    // the same letters show.
    TTextHeader& header = Header();
    if ((mask & 0x0001) && attr.font != oldFont && oldFont < kFontCount && attr.font < kFontCount) {
        const int32_t charset = header.Fonts[oldFont].charset;
        if (charset > gdi::SYMBOL_CHARSET && header.Fonts[attr.font].charset != charset) {
            const int32_t variant = header.FontVariant(attr.font, uint8_t(charset));
            // Without a variant for the charset the index is negative, and the newly chosen font
            // stays.
            if (variant >= 0) attr.font = uint8_t(variant);
        }
    }
    ModifyColors(attr, mask, source, ExtendedColors);
    ModifyStyles(attr, mask, source);
}

void TRtRTFTextIo::TakeReference(TAttr& attr, const TAttr& source) {
    // Objects, footnotes, insert points and automatic text keep their own reference, because it
    // leads to their data; other characters take over a reference that isn't zero.
    if (source.reference != 0 && !(attr.style & (afsIsObject | afsIsFootnote | afsIsInsertpoint | afsAutomatic))) {
        attr.reference = source.reference;
    }
    if (InsertingObject) {
        attr.reference = CurrentAttr.reference;
        if (attr.style & afsIsObject) {
            const bool hidden = (CurrentAttr.style & afsHidden) && !ShowHiddenText;
            attr.width = hidden ? 0 : CurrentAttr.width;
            // With the base line equal to the height, an object has no descent and stands on the
            // text's base line.
            attr.height = attr.baseLine = CurrentAttr.height;
        }
    }
}

void TRtRTFTextIo::ModifyCharAttrs(TLine* line, uint32_t from, uint32_t to, uint16_t mask, const TAttr& source) {
    if (!line || !line->HasAttrs()) return;
    to = std::min(to, line->Length());
    for (uint32_t start = from; start < to;) {
        const uint32_t format = line->FormatAt(start);
        uint32_t end = start + 1;
        while (end < to && line->FormatAt(end) == format) ++end;
        // Changes only characters behind the next start, so the comparisons that find the
        // following run still see the old formats.
        ModifyRunAttrs(line, start, end, mask, source);
        start = end;
    }
}

// A run of characters of one attribute: what ModifyCharAttr does for each of
// them is done once, but for their widths.
void TRtRTFTextIo::ModifyRunAttrs(TLine* line, uint32_t from, uint32_t to, uint16_t mask, const TAttr& source) {
    // A copy is changed and then interned as a format of its own, since characters elsewhere may
    // share the old one.
    TAttr attr = Attrs().Format(line->FormatAt(from));
    ModifyLook(attr, mask, source);
    const bool object = (attr.style & afsIsObject) != 0;
    const bool hidden = (attr.style & afsHidden) && !ShowHiddenText;
    const TRtMeasureTable* table = nullptr;
    if (!object) {
        // Called for the font selection, height and base line; the tab character serves because it
        // isn't treated as hidden. The widths are set character by character below, from the table
        // this call selects.
        MeasureModifiedChar(line, attr, kTabChar);
        table = &MeasureTable();
    }
    TakeReference(attr, source);
    line->SetFormats(from, to, Attrs().Intern(attr));
    for (uint32_t i = from; i < to; ++i) {
        const char ch = line->CharAt(i);
        if (table) {
            line->SetWidthAt(i, hidden && ch != kTabChar ? 0 : ShownCharWidth(*table, uint8_t(ch)));
        } else if (InsertingObject) {
            // An existing object keeps its width when its look changes; only one being inserted
            // takes the width from TakeReference.
            line->SetWidthAt(i, attr.width);
        }
    }
}

void TRtRTFTextIo::MeasureModifiedChar(TLine* line, TAttr& attr, char ch) {
    SelectCharFont(&attr);
    const TRtMeasureTable& table = MeasureTable();
    if (line) {
        // The line only grows here, so that a larger font has room at once. A line whose tallest
        // character became smaller needs MeasureLineHeight to shrink again.
        line->baseLine = std::max(line->baseLine, Clamp16(table[kMeasureBaseLine]));
        line->height = std::max(line->height, Clamp16(table[kMeasureLineHeight]));
    }
    attr.baseLine = Clamp16(table[kMeasureBaseLine]);
    attr.height = Clamp16(table[kMeasureLineHeight]);
    const bool hidden = (attr.style & afsHidden) && ch != kTabChar && !ShowHiddenText;
    attr.width = hidden ? 0 : ShownCharWidth(table, uint8_t(ch));
}
