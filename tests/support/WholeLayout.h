#pragma once
// What the layout gave a text, and whether a layout of the whole text gives
// the same: the break, place, height, base line, page and space above and
// below of every line, the widths of its characters, its justification and
// marks, where its text starts and each run's place and width in it as the
// painter forms them (a tab's width, which the paint measures between the
// runs beside it, counts), the list number its paragraph shows before its
// first line, the free space of every cell, the page count and the height. Shared by the tests of the layout after an edit and by the
// fuzz target of edits.

#include "richtext/layout/RtRTFTextPaint.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// The marks a line keeps for its next paint (to paint it again, painted
// wholly selected) and under the mouse are not the layout's.
constexpr uint16_t kLayoutLineFlags = uint16_t(~(lfChanged | lfWhollySelected | lfHotMark));

using TLineRun = TRtRTFTextPaint::TLineRun;

struct TLineLayout {
    uint32_t length = 0;
    int64_t width = 0;  // its characters' widths added up
    int32_t start = 0;  // the x its text starts at, its alignment included
    std::vector<TLineRun> runs;
    int32_t y = 0;
    uint16_t height = 0;
    uint16_t baseLine = 0;
    uint16_t page = 0;
    uint16_t spaceAbove = 0;
    uint16_t spaceBelow = 0;
    uint16_t justFirst = 0;
    uint16_t justAdd = 0;
    uint16_t justRest = 0;
    uint16_t flags = 0;
    std::string number;  // the list number before a paragraph's first line
    bool operator==(const TLineLayout&) const = default;
};

struct TTextLayout {
    std::vector<TLineLayout> lines;
    std::vector<std::pair<int16_t, int16_t>> cellSpace;
    int32_t pageCount = 0;
    int32_t height = 0;
    bool operator==(const TTextLayout&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TLineLayout& l) {
    return out << "[" << l.length << " w" << l.width << " x" << l.start << " y" << l.y << " h" << l.height << " b" << l.baseLine << " p" << l.page
               << (l.flags & lfPageStart ? "*" : "") << " a" << l.spaceAbove << " u" << l.spaceBelow << " j"
               << l.justFirst << "/" << l.justAdd << "/" << l.justRest << " f" << (l.flags & ~lfPageStart)
               << (l.number.empty() ? "" : " n" + l.number) << "]";
}

inline void PrintTo(const TTextLayout& layout, std::ostream* out) {
    *out << layout.lines.size() << " lines, " << layout.pageCount << " pages, height " << layout.height << ":";
    for (const TLineLayout& l : layout.lines) *out << " " << l;
}

// Where a line's text starts, whatever the view's horizontal place.
inline int32_t StartOf(TRtRTFTextPaint& text, const TParagraph* par, const TLine* line) {
    return text.LineStartX(const_cast<TParagraph*>(par), const_cast<TLine*>(line)) - text.HorzScroll;
}

// The layout as it stands; lines that wait below the window are not laid out
// here (CompletePages first when they should be).
inline TTextLayout LayoutOf(TRtRTFTextPaint& text) {
    TTextLayout layout;
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
        TRtRTFNumberingStyle* style = nullptr;
        const std::string number = text.GetNumberText(p, style);
        for (const TLine* l = p->firstLine; l; l = l->next) {
            int64_t width = 0;
            for (uint32_t i = 0; l->HasAttrs() && i < l->Length(); ++i) width += l->WidthAt(i);
            layout.lines.push_back({l->Length(), width, StartOf(text, p, l),
                                    text.LineRuns(l), l->yPos, l->height, l->baseLine, l->pageNumber, l->spaceAbove,
                                    l->spaceBelow, l->justFirst, l->justAdd, l->justRest,
                                    uint16_t(l->flags & kLayoutLineFlags), l == p->firstLine ? number : std::string()});
        }
        if (p->IsCell()) layout.cellSpace.emplace_back(p->cellSpaceBefore, p->cellSpaceAfter);
    }
    layout.pageCount = text.PageCount;
    layout.height = text.GetTextHeight();
    return layout;
}

// The first run of a line that differs, as ", run N from character C at x
// X, W wide against ..."; empty when all agree.
inline std::string RunDifference(const std::vector<TLineRun>& edited, const std::vector<TLineRun>& whole) {
    if (edited == whole) return {};
    const auto describe = [](std::ostream& out, const TLineRun& run) {
        out << "from character " << run.first << " at x " << run.x << ", " << run.width << " wide";
    };
    std::ostringstream out;
    out << ", runs";
    for (size_t i = 0; i < std::max(edited.size(), whole.size()); ++i) {
        if (i < edited.size() && i < whole.size() && edited[i] == whole[i]) continue;
        out << " part at run " << i << ": ";
        if (i < edited.size()) describe(out, edited[i]); else out << "none";
        out << " against ";
        if (i < whole.size()) describe(out, whole[i]); else out << "none";
        break;
    }
    return out.str();
}

// Where two layouts part: the counts, then the first line (or cell) that differs.
inline std::string LayoutDifference(const TTextLayout& edited, const TTextLayout& whole) {
    if (edited == whole) return {};
    std::ostringstream out;
    out << "after the edit " << edited.lines.size() << " lines on " << edited.pageCount << " pages, height "
        << edited.height << "; a whole layout " << whole.lines.size() << " lines on " << whole.pageCount
        << " pages, height " << whole.height;
    for (size_t i = 0; i < std::min(edited.lines.size(), whole.lines.size()); ++i) {
        if (edited.lines[i] == whole.lines[i]) continue;
        out << "; line " << i << " is " << edited.lines[i] << " against " << whole.lines[i];
        out << RunDifference(edited.lines[i].runs, whole.lines[i].runs);
        return out.str();
    }
    for (size_t i = 0; i < std::min(edited.cellSpace.size(), whole.cellSpace.size()); ++i) {
        if (edited.cellSpace[i] == whole.cellSpace[i]) continue;
        out << "; cell " << i << " has space " << edited.cellSpace[i].first << "/" << edited.cellSpace[i].second
            << " against " << whole.cellSpace[i].first << "/" << whole.cellSpace[i].second;
        break;
    }
    return out.str();
}

// The lines that wait get their places (as a reader of them would see them);
// then the text is laid out whole, measured anew. Empty when both give the
// same; otherwise where they part. The text keeps the whole layout.
inline std::string DifferenceFromAWholeLayout(TRtRTFTextPaint& text) {
    text.CompletePages();
    const TTextLayout edited = LayoutOf(text);
    text.Reformat();
    return LayoutDifference(edited, LayoutOf(text));
}
