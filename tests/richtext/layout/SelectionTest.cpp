// Selecting by the editor's SelStart and SelLength, table columns and rows,
// moving a column border, attribute changes on the selection with undo,
// and the change notification that reaches the window once per batch.
#include "LayoutFixtures.h"

#include "platform/gdi/BitmapCanvas.h"
#include "richtext/layout/RtRTFTextInput.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/TextOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <tuple>
#include <vector>

namespace {

class TCountingHost : public TRtLayoutHost {
public:
    void PostChangeNotification(int32_t kind) override {
        ++posts;
        lastKinds = kind;
    }
    int32_t posts = 0;
    int32_t lastKinds = 0;
};

struct TSelText : TEditedText {
    using TEditedText::TEditedText;
    // One letter per character of a paragraph: 'b' bold, 'i' italic, 'x' both, '.' neither.
    std::string Styles(int32_t par) const {
        std::string s;
        for (const TLine* l = Par(par)->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                const TAttr a = text.GetAttr(l, int32_t(i));
                const bool b = a.Has(afsBold);
                const bool it = a.Has(afsItalic);
                s += b && it ? 'x' : b ? 'b' : it ? 'i' : '.';
            }
        }
        return s;
    }
    std::string MarkedCells() const {
        std::string s;
        for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
            if (p->Has(pfMarked)) s += TRtRTFText::ParagraphString(p) + "@" + std::to_string(p->index) + " ";
        }
        return s;
    }
};

TAttr Bold() {
    TAttr a;
    a.style = afsBold;
    return a;
}

// Whether a line carries the selection mark by the plain check against the selection's bounds.
bool MarkedByBounds(const TParagraph* p, const TLine* l, const TRtPosition& first, const TRtPosition& last) {
    return TRtRTFTextPaint::LineInSelection(p, l, first, last) && TRtRTFTextPaint::SelectionHoldsPartOf(l, first, last);
}

// The selection marks of all lines, paragraphs joined by "|".
std::string LineMarks(const TRtRTFText& text) {
    std::string marks;
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
        if (p != text.FirstPar()) marks += '|';
        for (const TLine* l = p->firstLine; l; l = l->next) marks += (l->flags & lfInSelection) ? '1' : '0';
    }
    return marks;
}

}  // namespace

TEST(Selection, SelStartAndSelLengthSelectOnceBothAreGiven) {
    for (bool startFirst : {true, false}) {
        SCOPED_TRACE(startFirst);
        TSelText t({"Labels", "second"});
        if (startFirst) {
            t.text.SetSelStart(2);
            EXPECT_FALSE(t.text.HasSelection());
            t.text.SetSelLength(6);
        } else {
            t.text.SetSelLength(6);
            EXPECT_FALSE(t.text.HasSelection());
            t.text.SetSelStart(2);
        }
        int32_t start = 0;
        int32_t length = 0;
        ASSERT_TRUE(t.text.GetSelPosLen(start, length));
        EXPECT_EQ(start, 2);
        EXPECT_EQ(length, 6);  // the paragraph end counts one
        EXPECT_EQ(t.text.SelEnd.par, t.Par(1));
        EXPECT_EQ(t.text.SelEnd.offset, 1);
        // Later calls select at once.
        t.text.SetSelStart(8);
        ASSERT_TRUE(t.text.GetSelPosLen(start, length));
        EXPECT_EQ(start, 8);
    }
}

// Selecting by index paints the lines of a selection inside one paragraph at
// once: with the rows of the lines beside it that its letters may reach into,
// not the lines further away.
TEST(Selection, SelectingInsideAParagraphPaintsItsLines) {
    TSelText t({"erste Zeile", "zweite Zeile", "dritte Zeile", "vierte"});
    SetView(t.text, 400, 200);
    const auto paintedTexts = [&t](int32_t start, int32_t length) {
        t.canvas.Clear();
        t.text.SetSelection(start, length);
        std::u16string painted;
        for (const gdi::RecordedCall& c : t.canvas.Calls()) {
            if (c.op == gdi::RecordedCall::Op::Text) painted += c.text;
        }
        return painted;
    };
    EXPECT_NE(paintedTexts(27, 4).find(u"dritte"), std::u16string::npos);
    EXPECT_EQ(paintedTexts(27, 4).find(u"erste"), std::u16string::npos);
}

TEST(Selection, SelStartTakesTheAttributeThere) {
    TSelText t({"Labels"});
    SetStyle(t.text, t.Par(0), 2, 4, afsItalic);
    t.text.SetSelLength(1);
    t.text.SetSelStart(3);
    EXPECT_TRUE(t.text.CurrentAttr.Has(afsItalic));
}

TEST(Selection, ColumnSelectionStopsAtARowWithOtherCells) {
    TSelText t({"top"});
    t.AddRow({85, 85, 85});
    t.AddRow({85, 85, 85});
    t.AddRow({85, 85, 85});
    t.AddRow({128, 127});
    // Paragraphs: 0 "top", 1-3 the first row, 4-6, 7-9, 10-11 the two-cell row.
    t.text.SelectTableColumn(t.Par(5));
    EXPECT_EQ(t.MarkedCells(), "c1@2 c1@5 c1@8 ");
    EXPECT_TRUE(t.text.CellsMarked);
    EXPECT_EQ(t.text.MarkedCount, 3);
    EXPECT_EQ(t.text.SelStart.par, t.Par(2));
    EXPECT_EQ(t.text.SelEnd.par, t.Par(8));
    EXPECT_EQ(t.text.SelEnd.offset, 2);

    t.text.SelectTableRows(t.Par(8), 5);  // more rows than the table has
    EXPECT_EQ(t.MarkedCells(), "c0@7 c1@8 c2@9 c0@10 c1@11 ");
    EXPECT_EQ(t.text.SelStart.par, t.Par(7));
    EXPECT_EQ(t.text.SelEnd.par, t.Par(11));

    t.text.SelectTableColumn(t.Par(0));  // no cell: the marks go
    EXPECT_EQ(t.MarkedCells(), "");
    EXPECT_FALSE(t.text.CellsMarked);
}

TEST(Selection, ColumnResizeMovesTheBorderInEveryRowOfTheColumn) {
    TSelText t({"top"});
    t.AddRow({85, 85, 85});
    t.AddRow({85, 85, 85});
    t.AddRow({128, 127});
    t.text.ClearUndo();
    TParagraph* cell = t.Par(4);
    const int32_t pixels = cell->extra->layoutB - cell->extra->layoutA;
    ASSERT_GT(pixels, 0);
    const double perUnit = double(pixels) / 85;

    // Narrower by about ten units: the neighbour takes them and starts earlier.
    EXPECT_EQ(t.text.ResizeTableColumn(cell, pixels - int32_t(10 * perUnit), true), 0);  // the row keeps its width
    for (int32_t first : {1, 4}) {
        EXPECT_EQ(t.Par(first)->extra->width, 75);
        EXPECT_EQ(t.Par(first + 1)->extra->width, 95);
        EXPECT_EQ(t.Par(first + 1)->extra->start, 75);
    }
    EXPECT_EQ(t.Par(7)->extra->width, 128);  // another column layout
    EXPECT_NEAR(cell->extra->layoutB - cell->extra->layoutA, 75 * perUnit, 2) << "laid out again";

    // Wider by more than the neighbour has, or narrower to nothing: refused, nothing changes.
    EXPECT_EQ(t.text.ResizeTableColumn(cell, pixels * 4, false), 0);
    EXPECT_EQ(t.text.ResizeTableColumn(cell, 0, false), 0);
    EXPECT_EQ(cell->extra->width, 75);
    // The last cell has no border to move.
    EXPECT_EQ(t.text.ResizeTableColumn(t.Par(6), 10, false), 0);

    while (t.text.Undo()) {
    }
    for (int32_t i = 1; i <= 6; ++i) EXPECT_EQ(t.Par(i)->extra->width, 85) << i;
}

TEST(Selection, ColumnResizeOfACellWithoutWidthDividesNothingByZero) {
    TSelText t({"top"});
    t.AddRow({85, 85, 85});
    TParagraph* cell = t.Par(1);
    cell->extra->width = 0;
    t.Par(2)->extra->start = 0;
    t.Par(2)->extra->width = 170;
    t.text.Reformat();
    // One pixel per unit then: the cell takes twenty units from its neighbour.
    const int32_t pixels = cell->extra->layoutB - cell->extra->layoutA;
    t.text.ResizeTableColumn(cell, pixels + 20, false);
    EXPECT_EQ(cell->extra->width, 20);
    EXPECT_EQ(t.Par(2)->extra->width, 150);
    EXPECT_EQ(t.Par(2)->extra->start, 20);
}

TEST(Selection, BoldOnASelectionAcrossParagraphsUndoesExactly) {
    TSelText t({"Labels", "second", "third"});
    t.text.ClearUndo();
    t.text.SetSelection(2, 9);  // "bels", the end, "seco"
    t.text.SetSelectionAttr(Bold(), camAddStyles);
    EXPECT_EQ(t.Styles(0), "..bbbb");
    EXPECT_EQ(t.Styles(1), "bbbb..");
    EXPECT_EQ(t.Styles(2), ".....");
    EXPECT_TRUE(t.Par(0)->markAttr.Has(afsBold));   // its end lies in the selection
    EXPECT_FALSE(t.Par(1)->markAttr.Has(afsBold));
    EXPECT_TRUE(t.text.CurrentAttr.Has(afsBold));

    TAttr italic;
    italic.style = afsItalic;
    t.text.SetSelection(4, 5);
    t.text.SetSelectionAttr(italic, camAddStyles);
    EXPECT_EQ(t.Styles(0), "..bbxx");
    EXPECT_EQ(t.Styles(1), "xxbb..");

    ASSERT_TRUE(t.text.Undo());  // the italic change alone
    EXPECT_EQ(t.Styles(0), "..bbbb");
    EXPECT_EQ(t.Styles(1), "bbbb..");
    t.text.Undo();
    EXPECT_EQ(t.Styles(0), "......");
    EXPECT_EQ(t.Styles(1), "......");
    EXPECT_FALSE(t.Par(0)->markAttr.Has(afsBold));
}

TEST(Selection, FontSizeAndColourChangeMeasureAgain) {
    TSelText t({"Labels"});
    t.text.SetSelection(0, 3);
    TAttr change;
    change.size = 20;
    change.font = 0;
    t.text.SetSelectionAttr(change, camSize);
    const TLine* line = t.Par(0)->firstLine;
    EXPECT_EQ(t.text.GetAttr(line, 0).size, 20);
    EXPECT_EQ(t.text.GetAttr(line, 0).width, 2 * t.text.GetAttr(line, 4).width);
    EXPECT_EQ(t.text.GetAttr(line, 4).size, 10);
    EXPECT_GE(line->height, t.text.GetAttr(line, 0).height);
    change.size = 5;
    t.text.SetSelectionAttr(change, camSizeDown);
    EXPECT_EQ(t.text.GetAttr(t.Par(0)->firstLine, 0).size, 15);  // wrapped again: a new line
}

TEST(Selection, StyleBitsOnMarkedCellsAndWithoutSelection) {
    TSelText t({"top"});
    t.AddRow({128, 127});
    t.AddRow({128, 127});
    t.text.ClearUndo();
    t.text.SelectTableColumn(t.Par(2));
    t.text.SetStyleBits(afsBold, true);
    EXPECT_EQ(t.Styles(2), "bb");
    EXPECT_EQ(t.Styles(4), "bb");
    EXPECT_EQ(t.Styles(1), "..");
    t.text.SetStyleBits(0, true);  // styles 0 clears the main styles
    EXPECT_EQ(t.Styles(2), "..");
    t.text.Undo();
    EXPECT_EQ(t.Styles(4), "bb");

    // Without a selection only the attribute for new characters changes.
    TSelText plain({"Labels"});
    plain.text.SetStyleBits(afsItalic, true);
    EXPECT_EQ(plain.Styles(0), "......");
    EXPECT_TRUE(plain.text.CurrentAttr.Has(afsItalic));
    plain.text.SetStyleBits(afsItalic, false);
    EXPECT_FALSE(plain.text.CurrentAttr.Has(afsItalic));
}

TEST(Selection, ChangeNotificationReachesTheWindowOncePerBatch) {
    TSelText t({"Labels", "second"});
    t.text.TakePendingChanges();                   // what the layout posted
    t.text.PostChangeNotification(rtncSelection);  // no window yet: deferred
    TCountingHost host;
    t.text.Host = &host;
    t.text.PostChangeNotification(rtncLayout);
    EXPECT_EQ(host.posts, 1);
    t.text.SetSelection(1, 3);
    t.text.PostChangeNotification(rtncHorzView);
    EXPECT_EQ(host.posts, 1);
    EXPECT_EQ(t.text.TakePendingChanges(), rtncSelection | rtncLayout | rtncHorzView);
    t.text.NotifySelectionChange();
    EXPECT_EQ(host.posts, 2);
    EXPECT_EQ(host.lastKinds, rtncSelection);
    t.text.Host = nullptr;
}

TEST(Selection, ExtendingFromOneCellIntoAnotherSelectsABlockOfCells) {
    TSelText t({"top"});
    t.AddRow({85, 85, 85});
    t.AddRow({85, 85, 85});
    t.AddRow({85, 85, 85});
    // Paragraphs: 0 "top", 1-3, 4-6 and 7-9 the rows.
    const auto extendTo = [&t](int32_t par, int32_t offset) {
        t.text.UpdateSelection(t.Par(par), t.Par(par)->firstLine, false, 1, offset);
    };
    t.text.UpdateSelection(t.Par(2), t.Par(2)->firstLine, false, 0, 1);
    extendTo(2, 2);
    EXPECT_EQ(t.MarkedCells(), "");  // within one cell, part of its text
    extendTo(4, 1);                  // down and to the left: the corners span two columns
    EXPECT_EQ(t.MarkedCells(), "c0@1 c1@2 c0@4 c1@5 ");
    EXPECT_TRUE(t.text.CellsMarked);
    extendTo(9, 0);
    EXPECT_EQ(t.MarkedCells(), "c1@2 c2@3 c1@5 c2@6 c1@8 c2@9 ");
    extendTo(2, 0);  // back into the anchor's cell: text again
    EXPECT_EQ(t.MarkedCells(), "");
    EXPECT_FALSE(t.text.CellsMarked);
    EXPECT_TRUE(t.text.HasSelection());

    // The whole text of one cell, either way round, is that cell.
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward);
        t.text.UpdateSelection(t.Par(5), t.Par(5)->firstLine, false, 0, forward ? 0 : 2);
        extendTo(5, forward ? 2 : 0);
        EXPECT_EQ(t.MarkedCells(), "c1@5 ");
    }
    // From a paragraph into the table the selection stays text.
    t.text.UpdateSelection(t.Par(0), t.Par(0)->firstLine, false, 0, 1);
    extendTo(5, 1);
    EXPECT_EQ(t.MarkedCells(), "");
    EXPECT_FALSE(t.text.CellsMarked);
}

TEST(Selection, ABlockOfCellsPaintsOnlyItsCells) {
    gdi::BitmapCanvas canvas{0, 0, 96};
    TFixedWidthMeasurer measurer;
    TRtRTFTextInput text;
    text.SetMeasurer(&measurer);
    text.SetCanvas(&canvas);
    SetWidthInChars(text, 60);
    Fill(text, {"top"});
    AddCellRow(text, {85, 85, 85});
    AddCellRow(text, {85, 85, 85});
    text.Reformat();
    // From the middle cell of the first row to the first cell of the second.
    TParagraph* anchor = text.ParagraphByIndex(2);
    TParagraph* end = text.ParagraphByIndex(4);
    text.UpdateSelection(anchor, anchor->firstLine, false, 0, 1);
    text.UpdateSelection(end, end->firstLine, false, 1, 1);
    const int32_t width = 600;
    const int32_t height = 200;
    canvas.SetSize(width, height);
    SetView(text, width, height);
    text.PaintWindow();
    const QImage image = canvas.bitmap().image();
    const gdi::Color sel = text.SelectionColor;
    const QRgb selection = qRgb(gdi::RedOf(sel), gdi::GreenOf(sel), gdi::BlueOf(sel));
    const auto selectedPixels = [&](int32_t index) {
        TParagraph* cell = text.ParagraphByIndex(index);
        const int32_t top = text.TopInset + cell->firstLine->yPos;
        text.PrepareCanvasMapping(true);
        const gdi::Point a = canvas.LPtoDP({text.GetParLeft(cell), top});
        const gdi::Point b = canvas.LPtoDP({text.GetParRight(cell), top + cell->firstLine->height});
        int32_t n = 0;
        for (int32_t y = a.y; y < b.y; ++y) {
            for (int32_t x = a.x; x < b.x; ++x) n += image.pixel(x, y) == selection;
        }
        return n;
    };
    for (int32_t cell : {1, 2, 4, 5}) EXPECT_GT(selectedPixels(cell), 20) << cell;
    // The last cell of the first row lies between the corners in text order but outside the block.
    for (int32_t cell : {3, 6}) EXPECT_EQ(selectedPixels(cell), 0) << cell;
}

namespace {

// Seven paragraphs with the selection from offset 2 of the second to offset 2
// of the fifth, made with Shift+Down from its start or Shift+Up from its end.
struct TDirectedSelection : TSelText {
    explicit TDirectedSelection(bool backwards)
        : TSelText({"zero", "one one", "two two", "three", "four four", "five", "six"}) {
        if (backwards) {
            text.Cursor = {Par(4), Par(4)->firstLine, 2};
            text.CursorUp(3, true, false, false);
        } else {
            text.Cursor = {Par(1), Par(1)->firstLine, 2};
            text.CursorDown(3, true, false, false);
        }
    }
    // One letter per paragraph and a property: 'x' when set.
    std::string PerParagraph(bool (*has)(const TParagraph&)) const {
        std::string s;
        for (const TParagraph* p = text.FirstPar(); p; p = p->next) s += has(*p) ? 'x' : '.';
        return s;
    }
    // The lines lying in the selection, as '|'-separated texts.
    std::string SelectedLines() const {
        std::string s;
        for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
            for (const TLine* l = p->firstLine; l; l = l->next) {
                if (l->flags & lfInSelection) s += std::string(l->Text(), l->Length()) + "|";
            }
        }
        return s;
    }
};

}  // namespace

TEST(Selection, CommandsActOnTheSameParagraphsWhicheverWayTheSelectionWasMade) {
    struct Case {
        const char* name;
        void (*command)(TRtRTFTextInput&);
        std::string (*result)(const TDirectedSelection&);
        std::string expected;
    };
    const Case cases[] = {
        {"borders",
         [](TRtRTFTextInput& t) { t.SetParBorders(1, 1, 1, 1, 0); },
         [](const TDirectedSelection& s) { return s.PerParagraph([](const TParagraph& p) { return p.border.flags != 0; }); },
         ".xxxx.."},
        {"alignment",
         [](TRtRTFTextInput& t) {
             TParagraph centred;
             centred.align = paralCenter;
             t.ApplyParAttr(centred, {}, pamAlignment);
         },
         [](const TDirectedSelection& s) {
             return s.PerParagraph([](const TParagraph& p) { return p.align == paralCenter; });
         },
         ".xxxx.."},
        {"tabs",
         [](TRtRTFTextInput& t) { t.SetParTabs(1, false); },
         [](const TDirectedSelection& s) { return s.PerParagraph([](const TParagraph& p) { return p.tabs != 0; }); },
         ".xxxx.."},
        {"bold",
         [](TRtRTFTextInput& t) { t.SetStyleBits(afsBold, true); },
         [](const TDirectedSelection& s) { return s.Styles(1) + "|" + s.Styles(4) + "|" + s.Styles(5); },
         "..bbbbb|bb.......|...."},
        {"deletion",
         [](TRtRTFTextInput& t) { t.DeleteSelection(); },
         [](const TDirectedSelection& s) { return TextOf(s.text); },
         "zero|onur four|five|six"},
        {"selection as index and length",
         [](TRtRTFTextInput&) {},
         [](const TDirectedSelection& s) {
             int32_t start = 0, length = 0;
             s.text.GetSelPosLen(start, length);
             return std::to_string(start) + "+" + std::to_string(length);
         },
         "7+22"},
        {"selected lines after a rewrap",
         [](TRtRTFTextInput& t) {
             SetWidthInChars(t, 4);
             t.Reformat();
         },
         [](const TDirectedSelection& s) { return s.SelectedLines(); },
         "one |one|two |two|thr|ee|fou|"},
    };
    for (const Case& c : cases) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (backwards ? ", made backwards" : ", made forwards"));
            TDirectedSelection s(backwards);
            EXPECT_EQ(s.text.SelDirection, backwards ? -1 : 0);
            c.command(s.text);
            EXPECT_EQ(c.result(s), c.expected);
        }
    }
}

// Shift with the arrows and the text's start and end, across the anchor and
// back: after every move exactly the lines between the anchor and the end
// carry the selection mark, however the marks were changed before.
TEST(Selection, ExtendingMarksExactlyTheLinesBetweenAnchorAndEnd) {
    TSelText t({"null", "eins eins eins eins", "zwei", "drei drei drei drei drei", "vier", "fünf fünf fünf", "sechs"});
    t.SetWidthInChars(8);
    t.Layout();
    t.text.Cursor = {t.Par(3), t.Par(3)->firstLine->next, 1};
    const auto expectMarks = [&t](const char* step) {
        SCOPED_TRACE(step);
        TRtPosition first;
        TRtPosition last;
        t.text.SelectionBounds(first, last);
        ASSERT_TRUE(first.IsSet() && last.IsSet());
        for (const TParagraph* p = t.text.FirstPar(); p; p = p->next) {
            for (const TLine* l = p->firstLine; l; l = l->next) {
                EXPECT_EQ((l->flags & lfInSelection) != 0, MarkedByBounds(p, l, first, last))
                    << p->index << ": " << std::string(l->Text(), l->Length());
            }
        }
    };
    const struct {
        const char* step;
        int32_t code;
        int32_t times;
    } moves[] = {
        {"down twice", 9, 2}, {"up past the anchor", 8, 6}, {"down to the anchor's line", 9, 4},
        {"right", 7, 3},      {"to the text's end", 5, 1},  {"to the text's start", 4, 1},
        {"word right", 11, 5},
    };
    for (const auto& m : moves) {
        for (int32_t i = 0; i < m.times; ++i) t.text.MoveCursor(m.code, true);
        expectMarks(m.step);
    }
    EXPECT_EQ(t.text.SelStart.par, t.Par(3));
}

// The lines that hold a selected character, and a paragraph's last line
// when its end is selected, carry the selection mark, as the selection set
// them and as a whole layout sets them again: a selection that starts at a
// wrapped line's end or ends at a line's start marks nothing of that line.
TEST(Selection, AWholeLayoutKeepsTheMarksOfTheLinesThatHoldPartOfTheSelection) {
    // "eins |eins |eins", "", "zwei |zwei", "drei": characters 0-13, 15, 16-24 and 26-29.
    const struct {
        const char* name;
        int32_t start;
        int32_t length;
        const char* marks;
    } cases[] = {
        {"from a wrapped line's end", 5, 7, "011|0|00|0"},
        {"to a line's start", 2, 8, "110|0|00|0"},
        {"from a paragraph's end to the next text's start", 14, 2, "001|1|00|0"},
        {"from an empty paragraph to the next one's start", 15, 1, "000|1|00|0"},
        {"across paragraphs into a line's middle", 7, 12, "011|1|10|0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSelText t({"eins eins eins", "", "zwei zwei", "drei"});
        t.SetWidthInChars(5);
        t.Layout();
        t.text.SetSelection(c.start, c.length);
        EXPECT_EQ(LineMarks(t.text), c.marks);
        t.text.Reformat();
        EXPECT_EQ(LineMarks(t.text), c.marks);
    }
}

// Random moves with Shift (arrows, words, line and text ends, clicks) over
// paragraphs that wrap into many lines, some moves without Shift that start
// a new selection: after each, the marks set along the moved end's way are
// those of the plain check of every line against the selection's bounds.
TEST(Selection, MarksAlongTheMovedEndMatchThePlainCheckOnRandomMoves) {
    const std::string longPar = [] {
        std::string s;
        for (int32_t i = 0; i < 60; ++i) s += i % 3 == 0 ? "Łódź żółw " : i % 3 == 1 ? "Ωμέγα " : "Жук ";
        return s;
    }();
    for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TSelText t({"null", longPar, "zwei", longPar + longPar, "vier"});
        t.SetWidthInChars(9);
        t.Layout();
        std::mt19937 random(seed);
        const int32_t codes[] = {0, 1, 4, 5, 6, 7, 8, 9, 10, 11};
        for (int32_t step = 0; step < 120; ++step) {
            if (random() % 4 == 0) {
                // As the editor's mouse press: with Shift the selection's end moves to the point.
                const bool extend = random() % 5 != 0;
                if (extend && !t.text.HasSelection()) {
                    t.text.UpdateSelection(t.text.Cursor.par, t.text.Cursor.line, false, 0, t.text.Cursor.offset);
                }
                const int32_t height = t.text.GetTextHeight();
                t.text.SetCursorFromPoint(int32_t(random() % 90), int32_t(random() % uint32_t(height + 20)), false,
                                          false);
                t.text.UpdateSelection(t.text.Cursor.par, t.text.Cursor.line, true, extend ? 1 : 0,
                                       t.text.Cursor.offset);
            } else {
                t.text.MoveCursor(codes[random() % std::size(codes)], random() % 6 != 0);
            }
            TRtPosition first;
            TRtPosition last;
            t.text.SelectionBounds(first, last);
            if (!first.IsSet() || !last.IsSet()) continue;
            for (const TParagraph* p = t.text.FirstPar(); p; p = p->next) {
                for (const TLine* l = p->firstLine; l; l = l->next) {
                    ASSERT_EQ((l->flags & lfInSelection) != 0, MarkedByBounds(p, l, first, last))
                        << "step " << step << ", paragraph " << p->index;
                }
            }
        }
    }
}

// A paint of an area places each line it paints against the selection's
// bounds from the line it painted before: on random texts (paragraphs of a
// few words to many lines, line breaks, empty ones, a row of cells), random
// selections made forward and backward, and random areas and scroll places,
// it paints what a search for each line paints, call for call.
TEST(Selection, APaintPlacesItsLinesInTheSelectionAsASearchForEachLineDoes) {
    std::mt19937 random(53);
    const auto words = [&random](int32_t count) {
        std::string s;
        for (int32_t i = 0; i < count; ++i) {
            s += std::string(1 + random() % 7, char('a' + random() % 26));
            s += random() % 12 == 0 ? char(kLineBreakChar) : ' ';
        }
        return s;
    };
    const auto painted = [](TSelText& t, int32_t top, int32_t height, bool inTurn) {
        t.text.PlaceSelectedLinesInTurn = inTurn;
        t.canvas.Clear();
        t.text.PaintArea(0, top, height, 100000);
        std::vector<std::tuple<int, std::vector<gdi::Point>, gdi::Rect, std::u16string, gdi::Region, gdi::Color,
                               gdi::Color, gdi::Color>>
            calls;
        for (const gdi::RecordedCall& c : t.canvas.Calls()) {
            // A text's colours are those of the canvas at the call (a fill's brush is its own).
            const bool text = c.op == gdi::RecordedCall::Op::Text;
            calls.emplace_back(int(c.op), c.points, c.rect, c.text, c.region, c.fillBrush.color,
                               text ? c.state.textColor : 0, text ? c.state.bkColor : 0);
        }
        return calls;
    };
    int32_t selectedPaints = 0;
    for (int32_t round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::string> pars;
        for (int32_t i = 1 + int32_t(random() % 6); i > 0; --i) {
            const uint32_t kind = random() % 4;
            pars.push_back(kind == 0 ? std::string() : words(kind == 1 ? 3 : int32_t(40 + random() % 300)));
        }
        TSelText t(pars);
        if (random() % 3 == 0) {
            t.AddRow({85, 85, 85});
            t.text.InsertParagraphText(t.text.GetLastParagraph()->index + 1, "after", nullptr, 5);
        }
        t.SetWidthInChars(5 + int32_t(random() % 30));
        t.Layout();
        SetView(t.text, 300, 200);
        int32_t length = 0;
        for (const TParagraph* p = t.text.FirstPar(); p; p = p->next) length += TRtRTFText::ParagraphLength(p) + 1;
        const int32_t textHeight = t.text.GetTextHeight();
        for (int32_t selection = 0; selection < 12; ++selection) {
            const int32_t start = int32_t(random() % uint32_t(length));
            t.text.SetSelection(start, 1 + int32_t(random() % uint32_t(length - start)));
            if (random() % 2) std::swap(t.text.SelStart, t.text.SelEnd);
            if (!t.text.HasSelection()) continue;
            t.text.VertScroll = int32_t(random() % uint32_t(textHeight + 1));
            const int32_t top = int32_t(random() % 200) - 20;
            const int32_t height = 1 + int32_t(random() % 220);
            const auto inTurn = painted(t, top, height, true);
            ASSERT_EQ(inTurn, painted(t, top, height, false))
                << "selection " << selection << " from " << start << ", area " << top << " + " << height;
            const auto selected = [&t](const auto& call) {
                return std::get<0>(call) == int(gdi::RecordedCall::Op::FillRegion) &&
                       std::get<5>(call) == t.text.SelectionColor;
            };
            selectedPaints += std::any_of(inTurn.begin(), inTurn.end(), selected) ? 1 : 0;
        }
    }
    EXPECT_GT(selectedPaints, 100);  // the selection showed in the areas compared
}
