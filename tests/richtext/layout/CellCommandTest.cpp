// Borders of selected paragraphs and of marked cell blocks (neighbouring
// cells share one line), emptying marked cells, deleting marked rows and
// inserting a row below, each undone back to the original.
#include "LayoutFixtures.h"

#include "richtext/layout/RtRTFTextInput.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/TextOptions.h"

#include <gtest/gtest.h>

namespace {

// Checks the commands that act on selected paragraphs or marked table cells by comparing the whole
// document before and after. Cells are ordinary paragraphs in the same chain as the text, so a
// "top" paragraph with one row of two cells has paragraphs 0, 1 and 2. Each test prepares its text
// and then, before the command, calls ClearUndo, so that UndoAll stops at the prepared state and
// not at an earlier one. Paragraph pointers are looked up again by index after a command, since
// the chain has changed.
struct TCellText : TEditedText {
    using TEditedText::TEditedText;
    // One entry per paragraph in chain order, table cells included, so a stray change outside the
    // selection shows up as well.
    std::vector<uint16_t> Flags() const {
        std::vector<uint16_t> f;
        for (const TParagraph* p = text.FirstPar(); p; p = p->next) f.push_back(p->border.flags);
        return f;
    }
};

using Flags = std::vector<uint16_t>;

}  // namespace

TEST(CellCommands, BordersOfSelectedParagraphs) {
    struct Case {
        const char* name;
        // In these cases 1 puts a side on and 2 takes it off.
        uint8_t left, top, right, bottom;
        uint16_t before;
        int32_t selStart, selLength;
        // A paragraph break counts as one position: "cc" ends at 8 and "dd" starts at 9. So
        // lengths 8 and 9 both cover three paragraphs, and "dd" must keep its flags, 0x7D in the
        // clearing case.
        Flags expected;
    };
    // Three paragraphs "aa", "bb", "cc" and a fourth "dd".
    const Case cases[] = {
        {"left only", 1, 0, 0, 0, 0, 0, 8, {0x11, 0x11, 0x13, 0}},
        {"clearing all sides", 2, 2, 2, 2, 0x7D, 0, 8, {0, 0, 0x02, 0x7D}},
        {"an end at the next paragraph's start leaves it alone", 1, 0, 0, 0, 0, 0, 9, {0x11, 0x11, 0x13, 0}},
        {"top and bottom on the cursor paragraph", 0, 1, 0, 1, 0, 0, 0, {0x0F, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCellText t({"aa", "bb", "cc", "dd"});
        for (TParagraph* p = t.text.FirstPar(); p; p = p->next) p->border.flags = c.before;
        t.text.ClearUndo();
        const Flags original = t.Flags();
        // With no selection the command works on the cursor's paragraph, here the first.
        t.text.Cursor = {t.Par(0), t.Par(0)->firstLine, 0};
        if (c.selLength > 0) t.text.SetSelection(c.selStart, c.selLength);
        t.text.SetParBorders(c.left, c.top, c.right, c.bottom, 0);
        EXPECT_EQ(t.Flags(), c.expected);
        t.UndoAll();
        EXPECT_EQ(t.Flags(), original) << "the selected paragraphs are recorded for undo too";
    }
}

TEST(CellCommands, BordersOfAMarkedBlockShareTheirLines) {
    TCellText t({"top"});
    t.AddRow({85, 85, 85});
    t.AddRow({85, 85, 85});
    for (TParagraph* p = t.text.FirstPar(); p; p = p->next) p->border.flags = 0;
    t.text.ClearUndo();
    // The left two cells of both rows: paragraphs 1, 2 and 4, 5.
    ASSERT_TRUE(t.text.MarkCellBlock(t.Par(1), t.Par(5)));
    t.text.SetParBorders(1, 1, 1, 1, 1);
    const uint16_t on = bfOn;
    // A line between two cells is stored once, as the left side of the right cell or the top of
    // the lower one. So the upper cells have no bottom, and only the last marked row gets
    // bfBottom.
    EXPECT_EQ(t.Flags(), (Flags{0, on | bfTop | bfLeft, on | bfTop | bfLeft, on | bfLeft, on | bfTop | bfLeft | bfBottom,
                                on | bfTop | bfLeft | bfBottom, on | bfLeft}))
        << "the right line of the block is the third cells' left side";
    t.UndoAll();
    EXPECT_EQ(t.Flags(), Flags(7, 0));
}

TEST(CellCommands, EmptyingMarkedCellsKeepsProtectedOnesAndDropsLinks) {
    TCellText t({"top"});
    t.AddRow({128, 127});
    SetStyle(t.text, t.Par(1), 0, 2, afsHyperLink);
    // The paragraph mark has a look of its own, which outlives the cell's text; the link must go
    // from it too.
    t.Par(1)->markAttr.style |= afsHyperLink;
    t.Par(2)->flags |= pfProtected;
    t.text.ClearUndo();
    t.text.ProtectedProp = ppParProtected | ppProtectSelectedTextToo;
    t.text.MarkCellBlock(t.Par(1), t.Par(2));
    EXPECT_TRUE(t.text.ClearMarkedText());
    // The protected cell keeps its text, yet the call reports success because the other one was
    // emptied.
    EXPECT_EQ(TextOf(t.text), "top||c1");
    EXPECT_FALSE(t.Par(1)->markAttr.Has(afsHyperLink));
    // The count is already 0 while the pfMarked flags are still set, so the two disagree until the
    // caller clears the marks.
    EXPECT_EQ(t.text.MarkedCount, 0);
    EXPECT_TRUE(t.Par(1)->Has(pfMarked)) << "the caller clears the marks";
    t.UndoAll();
    EXPECT_EQ(TextOf(t.text), "top|c0|c1");
}

TEST(CellCommands, MarkedRowsAreDeletedWhole) {
    TCellText t({"top"});
    t.AddRow({128, 127});
    t.AddRow({128, 127});
    TParagraph* last = t.text.GetLastParagraph();
    t.text.InsertParagraphAfter(last, 8);
    t.text.InsertLineText(t.text.GetLastParagraph(), 0, nullptr, "after");
    t.text.Reformat();
    t.text.ClearUndo();
    const std::string original = TextOf(t.text);
    // With nothing marked the command refuses and changes nothing.
    EXPECT_FALSE(t.text.DeleteMarkedSelection());
    // Paragraphs 3 and 4 are the second row; "after" is paragraph 5 and moves up to 3 once they
    // are gone, where the cursor must stand.
    t.text.SelectTableRows(t.Par(3), 1);
    EXPECT_TRUE(t.text.DeleteMarkedSelection());
    EXPECT_FALSE(t.text.WholeCellDeletion);
    EXPECT_EQ(TextOf(t.text), "top|c0|c1|after");
    EXPECT_EQ(t.text.Cursor.par, t.Par(3));
    EXPECT_EQ(t.text.CheckInvariants(), "");
    t.UndoAll();
    EXPECT_EQ(t.text.CheckInvariants(), "");
    EXPECT_EQ(TextOf(t.text), original);
}

TEST(CellCommands, ARowBelowRepeatsTheCells) {
    for (int32_t cells : {3, 102}) {
        SCOPED_TRACE(cells);
        TCellText t({"top"});
        // The parentheses choose the count and value form: 102 cells, each 2 wide.
        std::vector<uint8_t> widths = cells == 3 ? std::vector<uint8_t>{60, 95, 100} : std::vector<uint8_t>(size_t(cells), 2);
        t.AddRow(widths);
        TParagraph* second = t.Par(2);
        // The border must be repeated in the new row, while the paragraph id belongs to this cell
        // alone and must come out as 0 in the copy.
        second->border.flags = bfOn | bfBox;
        second->parId = 77;
        t.text.ClearUndo();
        t.text.Cursor = {second, second->firstLine, 1};
        t.text.InsertRowBelow(second);
        // Old cells are paragraphs 1 to cells and the new ones follow: with 3 cells the new row is
        // 4 to 6. The cursor moves to its first cell although it stood in the second.
        TParagraph* first = t.Par(1 + cells);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(t.text.Cursor.par, first);
        for (int32_t i = 0; i < cells; ++i) {
            const TParagraph* old = t.Par(1 + i);
            const TParagraph* made = t.Par(1 + cells + i);
            EXPECT_EQ(made->extra->width, old->extra->width) << i;
            EXPECT_EQ(made->border, old->border) << i;
            EXPECT_EQ(TRtRTFText::ParagraphLength(made), 0) << i;
            EXPECT_EQ(made->parId, 0);
            // The same table id makes the new row part of the old table, not a table of its own.
            EXPECT_EQ(made->extra->tableId, old->extra->tableId);
        }
        EXPECT_EQ(t.text.CheckInvariants(), "");
        t.UndoAll();
        EXPECT_EQ(t.text.CountParagraphs(), 1 + cells);
    }
    // Outside a table the command does nothing.
    TCellText plain({"no table"});
    plain.text.InsertRowBelow(plain.Par(0));
    EXPECT_EQ(plain.text.CountParagraphs(), 1);
}
