#pragma once
// TParagraph: one paragraph of a rich text, an element of the doubly linked
// chain of a text (or of a header or footer text, an undo snapshot or a paste
// chain). Its text is the concatenation of its line pieces. Lengths are twips.

#include "richtext/model/Attr.h"
#include "foundation/BlockPool.h"
#include "richtext/model/Line.h"

#include <cstdint>
#include <tuple>

struct TParExtra;
class TParObject;

// Paragraph flags.
constexpr uint32_t pfPageBreak = 0x00000001;
constexpr uint32_t pfProtected = 0x00000002;
constexpr uint32_t pfChanged = 0x00000004;
constexpr uint32_t pfMultSpacing = 0x00000008;
constexpr uint32_t pfJustifyLast = 0x00000010;
constexpr uint32_t pfMarked = 0x00000020;
constexpr uint32_t pfKeepTogether = 0x00000040;
constexpr uint32_t pfKeepWithNext = 0x00000080;
constexpr uint32_t pfNoWrap = 0x00000100;
constexpr uint32_t pfPrevCell = 0x00000200;
constexpr uint32_t pfNextCell = 0x00000400;
constexpr uint32_t pfTableCell = 0x00000800;
constexpr uint32_t pfContentsEntry = 0x00001000;
constexpr uint32_t pfNoParLines = 0x00002000;
constexpr uint32_t pfKeepLineBreaks = 0x00004000;
constexpr uint32_t pfTabRules = 0x00008000;  // ruled: a line under each line and before each tab stop
constexpr uint32_t pfHeaderBand = 0x00010000;
constexpr uint32_t pfFooterBand = 0x00020000;
constexpr uint32_t pfHidden = 0x00040000;
constexpr uint32_t pfNumberInIndent = 0x00100000;
constexpr uint32_t pfCellVCenter = 0x01000000;
constexpr uint32_t pfCellVBottom = 0x02000000;
constexpr uint32_t pfOneAttr = 0x08000000;
constexpr uint32_t pfCollapsedHidden = 0x10000000;
constexpr uint32_t pfCollapsed = 0x20000000;
// Widow and orphan control: no line of the paragraph alone at a page's top or foot.
constexpr uint32_t pfWidowControl = 0x40000000;
// The bits in which the layout marks what a paragraph holds (objects,
// fields, a bookmark's start or end): a paragraph that takes another's text takes
// its marks along.
constexpr uint32_t pfContentMarks = 0x00E80000;

// Border flags.
constexpr uint16_t bfOn = 0x0001;
constexpr uint16_t bfLastOfRun = 0x0002;
constexpr uint16_t bfTop = 0x0004;
constexpr uint16_t bfBottom = 0x0008;
constexpr uint16_t bfLeft = 0x0010;
constexpr uint16_t bfRight = 0x0020;
constexpr uint16_t bfBox = 0x0040;
constexpr uint16_t bfDouble = 0x0080;
constexpr uint16_t bfDotted = 0x0100;
constexpr uint16_t bfHairLine = 0x0200;
constexpr uint16_t bfTableLine = 0x0400;
constexpr uint16_t bfBetween = 0x0800;  // a box around a run of paragraphs, lines between them
constexpr uint16_t bfSides = bfTop | bfBottom | bfLeft | bfRight;

// Explicit-property mask: set on the paragraph itself rather than by its style.
constexpr uint32_t epLeftIndent = 0x01;
constexpr uint32_t epRightIndent = 0x02;
constexpr uint32_t epFirstIndent = 0x04;
constexpr uint32_t epSpaceBefore = 0x08;
constexpr uint32_t epLineSpacing = 0x20;
constexpr uint32_t epSpaceAfter = 0x40;
constexpr uint32_t epBorders = 0x80;
constexpr uint32_t epBorderMore = 0x100;
constexpr uint32_t epBorderMore2 = 0x200;
constexpr uint32_t epNumbering = 0x4000;

// Alignment (TParAlign).
constexpr uint8_t paralLeft = 0;
constexpr uint8_t paralCenter = 1;
constexpr uint8_t paralRight = 2;
constexpr uint8_t paralBlock = 3;

// The kinds of a border's line: one of them, or none for a single line.
constexpr uint16_t bfLineKinds = bfDouble | bfDotted | bfHairLine | bfTableLine;

// The border block: flags, width, four colour bytes and spacing, copied as one.
struct TBorderBlock {
    uint16_t flags = 0;
    uint8_t width = 0;
    uint8_t colors[4] = {};  // left, top, right, bottom
    uint8_t spacing = 0;     // points
    // A side's own line kind, width and spacing, where another program gave
    // the sides different ones (sides as the colours; bit n of an own mask
    // for side n); the other sides have the block's kind (in `flags`), width
    // and spacing. Normalize keeps one form for one look.
    uint16_t sideKinds[4] = {};
    uint8_t sideWidths[4] = {};
    uint8_t sideSpacings[4] = {};
    uint8_t ownKinds = 0, ownWidths = 0, ownSpacings = 0;

    uint16_t Kind(int side) const { return (ownKinds >> side) & 1 ? sideKinds[side] : uint16_t(flags & bfLineKinds); }
    uint8_t Width(int side) const { return (ownWidths >> side) & 1 ? sideWidths[side] : width; }
    uint8_t Spacing(int side) const { return (ownSpacings >> side) & 1 ? sideSpacings[side] : spacing; }
    // Whether a side (0 left, 1 top, 2 right, 3 bottom) shows a line.
    bool Shows(int side) const;
    // The block's values become those of its first side that shows (left,
    // top, right, bottom), and a side keeps its own only where it differs.
    void Normalize();
    // Every side takes the block's kind, width and spacing.
    void DropSideValues() { ownKinds = ownWidths = ownSpacings = 0; }
    friend bool operator==(const TBorderBlock&, const TBorderBlock&) = default;
};

// RTF reads a line spacing of 1000 as the automatic one: a spacing of 1000
// twips (or 1000/240 lines) given to a paragraph is kept a twip wider, which
// the text written keeps.
constexpr int32_t kRtfAutomaticSpacing = 1000;
constexpr int32_t WritableLineSpacing(int32_t spacing) {
    return spacing == kRtfAutomaticSpacing ? kRtfAutomaticSpacing + 1 : spacing;
}

struct TParagraph {
    int16_t firstIndent = 0;
    int16_t leftIndent = 0;
    int16_t rightIndent = 0;
    int16_t spaceBefore = 0;
    int16_t spaceAfter = 0;
    int16_t lineSpacing = 0;  // 0 = single
    int16_t numberStyle = 0;  // 0 = not numbered
    int16_t numberStart = 0;  // 1 or more restarts the counter
    uint8_t numberLevel = 0;
    uint8_t shadingColor = 0;
    uint8_t shadingPercent = 0;
    uint8_t align = paralLeft;
    int32_t style = 0;
    int32_t parId = 0;
    uint64_t tabs = 0;  // bit i: tab slot i of the header applies
    TBorderBlock border;
    uint32_t flags = 0;
    TLine* firstLine = nullptr;
    TParagraph* next = nullptr;
    TParagraph* prev = nullptr;
    uint32_t explicitMask = 0;
    int32_t outlineLevel = 0;  // 0 top, deeper levels negative
    int32_t uniqueId = 0;
    uint16_t numberValue = 0;
    TParObject* objects = nullptr;
    TParExtra* extra = nullptr;
    TAttr markAttr;
    int32_t index = 0;
    // Layout state of a table cell, never stored: the space the pagination
    // puts after its text (its free vertical space in the row, twips) and,
    // in a cell aligned to the centre or bottom, the space above its text.
    int16_t cellSpaceAfter = 0;
    int16_t cellSpaceBefore = 0;

    bool Has(uint32_t flag) const { return (flags & flag) != 0; }
    bool IsCell() const { return Has(pfTableCell); }
    void MarkChanged() { flags |= pfChanged; }

    // From blocks of many, as pieces are: for the passes over a long text's paragraphs.
    static void* operator new(size_t size) { return TBlockPool<TParagraph>::Take(size); }
    static void operator delete(void* p, size_t size) noexcept { TBlockPool<TParagraph>::Give(p, size); }
};
using PTParagraph = TParagraph*;

// The look of one paragraph given to another, which keeps its place in the
// chain, its lines, objects, extra record, unique id and index.
inline void TakeParagraphLook(TParagraph& target, const TParagraph& source) {
    const TParagraph keep = target;
    target = source;
    target.next = keep.next;
    target.prev = keep.prev;
    target.firstLine = keep.firstLine;
    target.objects = keep.objects;
    target.uniqueId = keep.uniqueId;
    target.index = keep.index;
    target.extra = keep.extra;
}

// Whether two paragraphs have the same look, all that TakeParagraphLook
// gives but the mark that their lines are to be laid out anew and the note
// of which values were set on the paragraph itself, which nothing shows or saves.
inline bool SameParagraphLook(const TParagraph& a, const TParagraph& b) {
    const auto look = [](const TParagraph& p) {
        return std::tie(p.firstIndent, p.leftIndent, p.rightIndent, p.spaceBefore, p.spaceAfter, p.lineSpacing,
                        p.numberStyle, p.numberStart, p.numberLevel, p.shadingColor, p.shadingPercent, p.align, p.style,
                        p.parId, p.tabs, p.border, p.outlineLevel, p.numberValue, p.markAttr,
                        p.cellSpaceAfter, p.cellSpaceBefore);
    };
    return look(a) == look(b) && (a.flags & ~pfChanged) == (b.flags & ~pfChanged);
}
