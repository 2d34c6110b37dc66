/*
 * Checks how table rows live in the paragraph chain: a cell is a paragraph, and flags on
 * neighbouring cells tell where a row begins and ends. BuildTable makes tables through
 * ApplyRowRecord, Row and Widths read a row back from one of its cells, and the tests then split,
 * merge, mark, delete, undo and paste cells. Widths are shares of a row of 255, and the expected
 * numbers pin down how that total is rounded. CheckInvariants answers with an empty string when it
 * finds nothing wrong.
 */
#include "ModelFixtures.h"

#include "richtext/model/ParExtra.h"
#include "richtext/model/RtObject.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtTableList.h"
#include "richtext/model/TextHeader.h"

#include <gtest/gtest.h>

namespace {

struct CellShape {
    int width;
    int start;
    bool prev;
    bool next;
    friend bool operator==(const CellShape&, const CellShape&) = default;
};

// Starts at the row's first cell whichever cell is given, and stops after the cell without
// pfNextCell. That flag, not the end of the chain, ends the row, because the next row's paragraphs
// follow in the same list.
std::vector<CellShape> Row(TRtRTFText& text, TParagraph* cell) {
    std::vector<CellShape> shapes;
    for (TParagraph* p = TRtRTFText::RowStart(cell); p; p = p->next) {
        const TParExtra& e = text.GetParExtra(*p);
        shapes.push_back({e.width, e.start, p->Has(pfPrevCell), p->Has(pfNextCell)});
        if (!p->Has(pfNextCell)) break;
    }
    return shapes;
}

std::vector<int> Widths(TRtRTFText& text, TParagraph* cell) {
    std::vector<int> widths;
    for (const CellShape& s : Row(text, cell)) widths.push_back(s.width);
    return widths;
}

// A table of `rows` rows with `cols` cells each, cell texts "r,c".
void BuildTable(TRtRTFText& text, int rows, int cols) {
    TParagraph* p = text.FirstPar();
    text.AddTable("t", "", 0, 0, 0);
    for (int r = 0; r < rows; ++r) {
        std::vector<TRtRowCell> cells(static_cast<size_t>(cols));
        for (int c = 0; c < cols; ++c) cells[size_t(c)].text = std::to_string(r) + "," + std::to_string(c);
        // ApplyRowRecord leaves p on the last cell it made, so the next round adds its row below.
        // The widths keep their defaults, which gives an even row, such as 85, 85, 85 for three
        // cells.
        text.ApplyRowRecord(p, cols, cells.data());
    }
}

}  // namespace

TEST(Tables, SplittingAPlainParagraphMakesATwoCellRow) {
    TRtRTFText text;
    Fill(text, {"text"});
    text.SplitCell(text.FirstPar(), false);
    TParagraph* first = text.FirstPar();
    // Half of 255 rounded down is 127, and the new cell takes the other 128. Each start is the sum
    // of the widths before it, here 0 and 127.
    EXPECT_EQ(Row(text, first), (std::vector<CellShape>{{127, 0, false, true}, {128, 127, true, false}}));
    EXPECT_EQ(first->border.flags, bfOn | bfBox);
    EXPECT_EQ(first->next->border.flags, bfOn | bfBox);
    EXPECT_EQ(TextOf(text), "text|");
    text.SplitCell(first->next, true);  // width 128 with the text moving right
    EXPECT_EQ(Widths(text, first), (std::vector<int>{127, 64, 64}));
    EXPECT_EQ(text.CheckInvariants(), "");
}

TEST(Tables, SplittingAnOddWidth) {
    TRtRTFText text;
    BuildTable(text, 1, 3);
    text.SplitCell(text.FirstPar(), false);
    // The split cell was 85 wide: 85 / 2 gives 42 on the left and 85 - 42 = 43 on the right, while
    // the neighbours keep their 85.
    EXPECT_EQ(Widths(text, text.FirstPar()), (std::vector<int>{42, 43, 85, 85}));
}

TEST(Tables, EvenRowsAndClampedWidths) {
    struct Case {
        std::vector<int> asked;
        std::vector<int> widths;
    };
    // A width of 0 asks for an even share. For seven cells 255 / 7 is 36 with 3 left over, and the
    // first three cells take one more each: 3 * 37 + 4 * 36 = 255.
    const Case cases[] = {
        {{0, 0, 0}, {85, 85, 85}},
        {{0, 0, 0, 0, 0, 0, 0}, {37, 37, 37, 36, 36, 36, 36}},
        {{100, 50}, {100, 155}},          // a short row ends at 255
        {{200, 200, 200}, {200, 55, 0}},  // a long row is cut at 255
    };
    for (const Case& c : cases) {
        TRtRTFText text;
        std::vector<TRtRowCell> cells(c.asked.size());
        for (size_t i = 0; i < cells.size(); ++i) cells[i].width = uint8_t(c.asked[i]);
        TParagraph* p = text.FirstPar();
        text.ApplyRowRecord(p, int32_t(cells.size()), cells.data());
        EXPECT_EQ(Widths(text, text.FirstPar()), c.widths);
        EXPECT_EQ(text.CheckInvariants(), "");
    }
}

TEST(Tables, RowsReplaceTheOnlyEmptyParagraph) {
    TRtRTFText text;
    std::vector<TRtRowCell> cells(2);
    cells[1].text = "b";
    cells[1].attr.style = afsBold;
    TParagraph* p = text.FirstPar();
    text.ApplyRowRecord(p, 2, cells.data());
    EXPECT_EQ(TextOf(text), " |b");  // the empty first cell gets a blank
    // The pointer comes back on the last cell of the row, which lets a caller go on building below
    // it.
    EXPECT_EQ(p, Par(text, 1));
    EXPECT_TRUE(text.GetAttr(p->firstLine, 0).Has(afsBold));
    EXPECT_EQ(text.CheckInvariants(), "");
}

TEST(Tables, RowWithAnEmbeddedObject) {
    TRtRTFText text;
    Fill(text, {"before"});
    std::vector<TRtRowCell> cells(1);
    cells[0].object = new TRtObject();
    cells[0].object->WidthTwips = 0;
    TParagraph* p = text.FirstPar();
    text.ApplyRowRecord(p, 1, cells.data());
    ASSERT_NE(cells[0].objectRef, nullptr);
    EXPECT_EQ(cells[0].objectRef->width, 1001);
    EXPECT_EQ(cells[0].objectRef->height, 721);
    EXPECT_TRUE(text.GetAttr(p->firstLine, 0).Has(afsIsObject));
    EXPECT_EQ(text.CheckInvariants(), "");
}

TEST(Tables, MergingCells) {
    TRtRTFText text;
    BuildTable(text, 1, 3);
    TParagraph* last = Par(text, 2);
    // With no next cell in the row the merge goes backwards: 0,2 is appended to 0,1 without a
    // separator, and 85 + 85 gives 170. The surviving cell counts the merge in its extra record.
    text.MergeCellWithNext(last);  // the last cell goes into its previous one
    EXPECT_EQ(TextOf(text), "0,0|0,10,2");
    EXPECT_EQ(Widths(text, text.FirstPar()), (std::vector<int>{85, 170}));
    EXPECT_EQ(text.GetParExtra(*Par(text, 1)).MergeCount(), 1);
    text.MergeCellWithNext(text.FirstPar());
    EXPECT_EQ(Widths(text, text.FirstPar()), (std::vector<int>{255}));
    text.MergeCellWithNext(text.FirstPar());  // a lone cell becomes a plain paragraph
    EXPECT_FALSE(text.FirstPar()->IsCell());
    EXPECT_FALSE(text.FirstPar()->border.flags & bfOn);
    EXPECT_EQ(text.FirstPar()->extra, nullptr);
    EXPECT_EQ(text.CheckInvariants(), "");
}

TEST(Tables, MarkingABlock) {
    TRtRTFText text;
    BuildTable(text, 3, 3);
    // The names count from one, the cell texts from zero: these are 0,1 and 2,0, the top right and
    // bottom left corners. The block must therefore order the columns itself, which gives columns
    // 0 to 1 in rows 0 to 2, six cells.
    TParagraph* r1c2 = Par(text, 1);
    TParagraph* r3c1 = Par(text, 6);
    ASSERT_TRUE(text.MarkCellBlock(r1c2, r3c1));
    std::string marked;
    for (TParagraph* p = text.FirstPar(); p; p = p->next) {
        if (p->Has(pfMarked)) marked += TRtRTFText::ParagraphString(p) + " ";
    }
    EXPECT_EQ(marked, "0,0 0,1 1,0 1,1 2,0 2,1 ");
    EXPECT_EQ(text.MarkedCount, 6);
    // Index 99 lies past the end, so the paragraph is appended after the table. As it is no cell,
    // marking fails, and the six earlier marks are dropped as well.
    text.InsertParagraphText(99, "plain", nullptr, 5);
    EXPECT_FALSE(text.MarkCellBlock(text.GetLastParagraph(), r1c2));
    EXPECT_EQ(text.MarkedCount, 0);
}

TEST(Tables, DeletingMarkedCellsKeepsTheRowWidth) {
    TRtRTFText text;
    BuildTable(text, 1, 2);
    // Setting the flag by hand is enough for the deletion. The cell that is left takes over the
    // freed width, 128 + 127 = 255.
    text.FirstPar()->flags |= pfMarked;
    text.DeleteMarkedCells();
    EXPECT_EQ(Widths(text, text.FirstPar()), (std::vector<int>{255}));
    EXPECT_EQ(TextOf(text), "0,1");
    EXPECT_EQ(text.CheckInvariants(), "");
}

TEST(Tables, CellCommandsUndoAsOneStep) {
    TRtRTFText text;
    text.EditOptions |= rtActivateUndo | rtActivateRedo;
    BuildTable(text, 2, 2);
    const std::string before = TextOf(text);
    // The test marks no cell, so the split works on the cell under the cursor.
    text.Cursor = {text.FirstPar(), text.FirstPar()->firstLine, 0};
    text.SplitMarkedCells();
    EXPECT_EQ(Widths(text, text.FirstPar()), (std::vector<int>{64, 64, 127}));
    text.MergeMarkedCells();
    // One Undo for each of the two commands. If a command recorded more than one step, the text or
    // the widths would still differ from the state before the split.
    text.Undo();
    text.Undo();
    EXPECT_EQ(TextOf(text), before);
    EXPECT_EQ(Widths(text, text.FirstPar()), (std::vector<int>{128, 127}));
    EXPECT_EQ(text.CheckInvariants(), "");
}

TEST(Tables, MaskedAttributes) {
    TRtRTFText text;
    text.Header().LayoutResX = 96;
    TRtRowCell c;
    // The mask decides which fields are applied; the others leave the paragraph as it was. So
    // leftIndent arrives, while firstIndent stays 0 although the record holds 999.
    c.mask[0] = 0x01 | 0x04 | 0x80;
    c.mask[1] = 0x20 | 0x80;
    c.mask[2] = 0x01 | 0x04;
    c.leftIndent = 400;
    c.firstIndent = 999;  // not asked for
    c.align = paralRight;
    c.tabPositions[0] = 1440;
    c.tabKinds[0] = 2;
    c.isProtected = 1;
    c.vBottom = 1;
    TParagraph* p = text.FirstPar();
    text.ApplyParAttrs(p, c);
    EXPECT_EQ(p->leftIndent, 400);
    EXPECT_EQ(p->firstIndent, 0);
    EXPECT_TRUE(p->Has(pfMultSpacing));
    EXPECT_EQ(p->align, paralRight);
    EXPECT_TRUE(p->Has(pfProtected));
    EXPECT_TRUE(p->Has(pfCellVBottom));
    ASSERT_NE(p->tabs, 0u);
    // The paragraph's tabs are a bit set over the header's tab slots, so the number of trailing
    // zeros is the lowest slot used. The builtin is undefined for 0, hence the assertion before
    // it.
    const int slot = __builtin_ctzll(p->tabs);
    EXPECT_EQ(text.Header().Tabs[slot].kind, 2);
}

namespace {

// Rows of cells outside the text, as a reader gives them for a pasted table.
TParagraph* CellChain(TRtRTFText& text, const std::vector<std::vector<std::string>>& rows) {
    TParagraph* first = nullptr;
    TParagraph* last = nullptr;
    for (const auto& row : rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            TParagraph* p = text.NewParagraph();
            p->firstLine = text.NewLine(int32_t(row[c].size()) + 2);
            for (size_t i = 0; i < row[c].size(); ++i) p->firstLine->SetCharAt(uint32_t(i), row[c][i]);
            p->firstLine->SetLength(uint32_t(row[c].size()));
            // Runs up to and including the text's size, so the place after the last character gets
            // an attribute too, and an empty cell gets one. In text mode the loop does not run.
            for (size_t i = 0; text.IsAttrMode() && i <= row[c].size(); ++i) text.PutAttr(p->firstLine, int32_t(i), {});
            // Rows are told apart by these flags alone, as all cells go into one chain: the first
            // cell of a row lacks pfPrevCell, the last lacks pfNextCell, and a single cell lacks
            // both.
            p->flags = pfTableCell | (c > 0 ? pfPrevCell : 0) | (c + 1 < row.size() ? pfNextCell : 0);
            p->prev = last;
            (last ? last->next : first) = p;
            last = p;
        }
    }
    return first;
}

}  // namespace

// A table pasted into a cell replaces the cells from there on; the cells and
// rows the table lacks for it are added, so that no pasted text is lost, and
// one undo takes the paste back.
TEST(Tables, APastedTableGetsTheCellsAndRowsItNeeds) {
    struct Case {
        const char* name;
        int32_t cell;  // the target, in text order
        std::vector<std::vector<std::string>> pasted;
        const char* text;
    };
    // In the first case the target is cell 1,1: a replaces it, b needs a third column, and c and d
    // need a new row, which starts with an empty cell so that c stands under a. In the third case
    // the added row gets an empty cell after c.
    const Case cases[] = {
        {"two rows of two into the last cell", 3, {{"a", "b"}, {"c", "d"}}, "0,0|0,1|1,0|a|b||c|d"},
        {"a row longer than the table's", 0, {{"a", "b", "c"}}, "a|b|c|1,0|1,1"},
        {"more rows than the table has", 0, {{"a"}, {"b"}, {"c"}}, "a|0,1|b|1,1|c|"},
        {"a row of two into a short row's column", 1, {{"a", "b"}, {"c", "d"}}, "0,0|a|b|1,0|c|d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRtRTFText text;
        text.EditOptions |= rtActivateUndo | rtActivateRedo;
        BuildTable(text, 2, 2);
        // Drops the steps recorded while the table was built, so that the single Undo below can
        // only concern the paste.
        text.ClearUndo();
        const std::string before = TextOf(text);
        TParagraph* par = text.ParagraphByIndex(c.cell);
        TLine* line = par->firstLine;
        int32_t offset = 0;
        text.PasteUndoKind = 12;
        text.InsertParagraphs(par, line, CellChain(text, c.pasted), offset);
        text.PasteUndoKind = 0;
        EXPECT_EQ(TextOf(text), c.text);
        // Goes from row to row, since the paragraph after a row's last cell starts the next one.
        // Rows may differ in their number of cells but not in their total width.
        for (TParagraph* p = text.FirstPar(); p; p = TRtRTFText::RowEnd(p)->next) {
            int width = 0;
            for (const int w : Widths(text, p)) width += w;
            EXPECT_EQ(width, kRowWidth) << "every row spans the table";
        }
        EXPECT_EQ(text.CheckInvariants(), "");
        text.Undo();
        EXPECT_EQ(TextOf(text), before);
        EXPECT_EQ(text.CheckInvariants(), "");
    }
}
