// TRtRTFTextPaint: the rows where two moved lines meet. Text positions are
// not whole pixels: the place where one line ends and the next begins may
// move by another pixel count than the pixels on either side of it did.
// One row then shows what it did not show before: the last row of the line
// above takes the first row of the line below, or the other way round. That
// row is painted again, or filled with the paper where a paint would show
// nothing else there.
#include "richtext/layout/RtRTFTextPaint.h"

#include "platform/gdi/Canvas.h"
#include "richtext/model/TextOptions.h"

// The rows on either side of the end of line k, which moved `meetShift`
// pixels: each side shows its line's pixels where they moved as the line's
// text did (a moved line's own count, `shift`, is that of the pixels of its
// rows, or it is painted); the row of the side whose pixels moved the other
// way than the meeting shows the other line's.
void TRtRTFTextPaint::NoteMeetRows(const std::vector<TMovedLine>& lines, size_t k, int32_t meetShift,
                                   std::vector<TBand>& bands, std::vector<int32_t>& paperRows) {
    const TMovedLine& m = lines[k];
    const int32_t end = m.y + m.line->height + m.line->spaceBelow;
    const int32_t row = DeviceY(end);
    const bool next = k + 1 < lines.size() && lines[k + 1].y - lines[k + 1].line->spaceAbove == end;
    if (!next) {
        bands.push_back({LayoutYAtRow(row - 1), LayoutYAtRow(row + 1)});
        return;
    }
    const auto wrongRow = [&](int32_t wrong) {
        if (PaperOnlyRow(lines, k, wrong)) {
            paperRows.push_back(wrong);
        } else {
            bands.push_back({LayoutYAtRow(wrong), LayoutYAtRow(wrong + 1)});
        }
    };
    if (m.shift < meetShift) wrongRow(row - 1);
    if (lines[k + 1].shift > meetShift) wrongRow(row);
}

// Where line k meets the next one, `row` (the last row of the one or the
// first of the other) shows nothing but the paper in a paint: both lines
// draw on their ground alone, without fills, marks or numbers, neither's
// letters reached into the row where they stand (as their last paint
// found), nor may those of any line further down that a paint of the view
// draws (letters in lines of an exact height may reach up over many lines).
bool TRtRTFTextPaint::PaperOnlyRow(const std::vector<TMovedLine>& lines, size_t k, int32_t row) {
    if (!PaperShowsAlone()) return false;
    const TMovedLine& m = lines[k];
    const TMovedLine& n = lines[k + 1];
    if (!PlainOnItsGround(m.par, m.line) || !PlainOnItsGround(n.par, n.line)) return false;
    const TRows mInk = KeptInkRows(m.par, m.line, m.y);
    const TRows nInk = KeptInkRows(n.par, n.line, n.y);
    const auto clear = [row](const TRows& ink) { return ink.top <= ink.bottom && (row < ink.top || ink.bottom <= row); };
    if (!clear(mInk) || !clear(nInk)) return false;
    // A paint of the view stops at the first paragraph outside a table below the view.
    const int32_t viewBottom = VertScroll + VisibleLayoutHeight;
    TParagraph* par = n.par;
    const TLine* after = n.line;
    for (;;) {
        after = after->next ? after->next : (par = par->next) ? par->firstLine : nullptr;
        if (!after || WaitsFrom(par)) break;
        const int32_t top = after->yPos - after->spaceAbove;
        if (after == par->firstLine && !par->IsCell() && top - PageGapHalf > viewBottom) break;
        const int32_t windowTop = TopInset + top - VertScroll;
        // The reach of any attribute rules most lines out before their own is looked for.
        if (DeviceY(windowTop - MostInkReach(after).above) > row) continue;
        if (DeviceY(windowTop - InkReach(after).above) <= row) return false;
    }
    return true;
}

// The rows of a line's ground that its own move left (the line's letters
// reach no row of another line, nor do those of the lines below it reach
// its rows: OwnMoveRows) show the paper alone where its letters do not reach them.
void TRtRTFTextPaint::NoteOwnGroundRows(const TMovedLine& m, int32_t top, int32_t bottom, std::vector<TBand>& bands,
                                        std::vector<int32_t>& paperRows) {
    if (bottom <= top) return;
    const bool plain = bottom - top <= 2 && PaperShowsAlone() && PlainOnItsGround(m.par, m.line);
    const TRows ink = plain ? KeptInkRows(m.par, m.line, m.y) : TRows{0, -1};
    if (ink.top > ink.bottom || (ink.top < bottom && top < ink.bottom)) {
        bands.push_back({LayoutYAtRow(top), LayoutYAtRow(bottom)});
        return;
    }
    for (int32_t row = top; row < bottom; ++row) paperRows.push_back(row);
}

// Nothing but the lines' own grounds and letters decides what a row of
// plain lines shows: no marks of blanks, no colours a host gives.
bool TRtRTFTextPaint::PaperShowsAlone() const {
    return !OnPrinter() && !(PaintModes & (pmTransparent | pmNoPaper)) &&
           !(ViewOptions & (rtShowTAB | rtShowSPC | rtShowHardSPC)) && !OnGetAttrColor;
}

// A line that draws its ground with the paper and its letters alone.
bool TRtRTFTextPaint::PlainOnItsGround(TParagraph* par, TLine* line) {
    if (!DrawsOnlyOnItsGround(par, line) || par->shadingPercent || !line->HasAttrs()) return false;
    if (!line->prev && (par->numberStyle || par->Has(pfNumberInIndent))) return false;
    constexpr uint32_t kMarks = afsUnderline | afsHyperLink | afsStrikeOut | afsMisSpelled;
    return !AnyFormatOf(line, [this](const TAttr& a) { return a.backColor || (a.style & kMarks) || ShownSpecialAttr(a); });
}

// The window rows the text ink of a line painted at window layout y covers,
// as its last paint found; bottom above top where that is not known, the
// line's look changed since or it drew no text.
TRtRTFTextPaint::TRows TRtRTFTextPaint::KeptInkRows(TParagraph* par, TLine* line, int32_t y) {
    int32_t base = 0;
    const TLineInk* ink = KeptInkAt(par, line, y, base);
    if (!ink) return {0, -1};
    return {base - ink->above, base + ink->below};
}

// The rows of PaperOnlyRow, filled once every pixel moved.
void TRtRTFTextPaint::FillPaperRows(const std::vector<int32_t>& rows, int32_t width) {
    if (rows.empty()) return;
    PrepareCanvasMapping(false);
    const gdi::Brush paper = gdi::SolidBrush(GetBackgroundColor());
    for (const int32_t row : rows) {
        const int32_t top = LayoutYAtRow(row);
        const int32_t bottom = LayoutYAtRow(row + 1);
        canvas_->FillRect({0, top, width, bottom}, paper);
        if (Host) Host->AreaPainted({0, row, Host->ClientWidth(), row + 1});
    }
}
