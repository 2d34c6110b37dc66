// Moving the cursor by the editor's codes over a small text: a wrapped
// paragraph, a paragraph of words and punctuation, and a last line.
#include "LayoutFixtures.h"

#include "richtext/layout/RtRTFTextInput.h"

#include <gtest/gtest.h>

namespace {

// Lays out a small text in lines of 11 characters, puts the cursor at a paragraph offset, and
// reads it back as paragraph index and offset after a move. The tests place the cursor with At,
// call the editor, and compare Where, so expectations are written without naming lines. The later
// tests also check the selection's start and length, the change notification, and paging through a
// table.
struct TCursorText : TLaidOutAs<TRtRTFTextInput> {
    explicit TCursorText(const std::vector<std::string>& pars) {
        SetWidthInChars(11);
        Fill(pars);
        Layout();
    }
    void At(int32_t par, int32_t offset) {
        // LocateInParagraph turns offset from a paragraph offset into one within the returned
        // line; the lines below rely on that.
        TLine* line = TRtRTFText::LocateInParagraph(Par(par), offset);
        // The end of a wrapped line and the start of the next share one paragraph offset. The
        // later line is taken: 11 becomes offset 0 of "wraps here". A paragraph's last line has no
        // next, so its end stays.
        if (offset == int32_t(line->Length()) && line->next) {
            line = line->next;
            offset = 0;
        }
        text.Cursor = {Par(par), line, offset};
        text.UpdateCaretPos();
        // Vertical moves aim for this column, so it must follow the caret just computed, or a case
        // would start from a stale one.
        text.GoalColumn = text.CaretX;
    }
    std::pair<int32_t, int32_t> Where() const {
        int32_t index = 0;
        for (TParagraph* p = text.FirstPar(); p && p != text.Cursor.par; p = p->next) ++index;
        return {index, TRtRTFText::OffsetInParagraph(text.Cursor.par, text.Cursor.line, text.Cursor.offset)};
    }
};

}  // namespace

TEST(Cursor, MovementCodes) {
    // "first line " / "wraps here" | "ab, cd" | "end"
    struct Case {
        const char* name;
        int32_t code, par, offset, toPar, toOffset;
    };
    // Offsets count through the whole paragraph, whose second line starts at 11: down from column
    // 3 gives 11 + 3 = 14. Line end of the wrapped line is 10, because 11 already belongs to the
    // next line.
    const Case cases[] = {
        {"right", 7, 0, 2, 0, 3},
        {"right from the last step of a wrapped line", 7, 0, 10, 0, 11},
        {"right at the end of a paragraph", 7, 1, 6, 2, 0},
        {"right at the end of the text", 7, 2, 3, 2, 3},
        {"left", 6, 0, 2, 0, 1},
        {"left from a wrapped line's start", 6, 0, 11, 0, 10},
        {"left from a paragraph's start", 6, 1, 0, 0, 21},
        {"left at the start of the text", 6, 0, 0, 0, 0},
        {"down keeps the column", 9, 0, 3, 0, 14},
        {"down into the next paragraph", 9, 0, 13, 1, 2},
        {"down on the last line", 9, 2, 1, 2, 1},
        {"up into the previous paragraph", 8, 1, 2, 0, 13},
        {"up on the first line", 8, 0, 4, 0, 4},
        {"line start of a wrapped line", 0, 0, 14, 0, 11},
        {"line end of a wrapped line", 1, 0, 3, 0, 10},
        {"line end of a paragraph", 1, 1, 2, 1, 6},
        {"text start", 4, 2, 2, 0, 0},
        {"text end", 5, 0, 2, 2, 3},
        {"word right over a word", 11, 1, 0, 1, 2},
        {"word right over punctuation and a blank", 11, 1, 2, 1, 4},
        {"word right at a paragraph's end", 11, 1, 6, 2, 0},
        {"word right on the last line stops at its end", 11, 2, 1, 2, 3},
        {"word left over a word", 10, 1, 6, 1, 4},
        {"word left over a blank and punctuation", 10, 1, 4, 1, 2},
        {"word left at a paragraph's start", 10, 1, 0, 0, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCursorText t({"first line wraps here", "ab, cd", "end"});
        // The offsets in the table hold only for this wrapping, so a different one ends the test
        // here.
        ASSERT_EQ(LinesOf(t.Par(0)), (std::vector<std::string>{"first line ", "wraps here"}));
        t.At(c.par, c.offset);
        t.text.MoveCursor(c.code, false);
        EXPECT_EQ(t.Where(), std::make_pair(c.toPar, c.toOffset));
    }
}

TEST(Cursor, CountsHiddenCharactersAndTheSelection) {
    TCursorText t({"first line wraps here", "end"});
    // Left with a count stops at the line change.
    t.At(0, 11);
    // Without the stop, three steps from 11 would reach 8.
    t.text.CursorLeft(3, false, false);
    EXPECT_EQ(t.Where(), std::make_pair(0, 10));
    // Extending and shrinking the selection back to its anchor leaves it empty.
    t.At(1, 0);
    t.text.MoveCursor(7, true);
    t.text.MoveCursor(7, true);
    int32_t start = 0;
    int32_t length = 0;
    ASSERT_TRUE(t.text.GetSelPosLen(start, length));
    // The 21 characters of the first paragraph plus one for its break.
    EXPECT_EQ(start, 22);
    EXPECT_EQ(length, 2);
    t.text.MoveCursor(6, true);
    t.text.MoveCursor(6, true);
    // An empty selection still has its anchor, so the call succeeds with length 0.
    ASSERT_TRUE(t.text.GetSelPosLen(start, length));
    EXPECT_EQ(length, 0);
    // A move without extending drops the anchor: the next extension starts anew.
    t.text.MoveCursor(7, false);
    t.text.MoveCursor(7, true);
    ASSERT_TRUE(t.text.GetSelPosLen(start, length));
    // The plain move went from 22 to 23; a kept anchor would give start 22 and length 2.
    EXPECT_EQ(start, 23);
    EXPECT_EQ(length, 1);

    TCursorText h({"abc"});
    // Only "b" is hidden, so one step right from 0 passes "a" and "b" and lands on 2.
    SetStyle(h.text, h.Par(0), 1, 2, afsHidden);
    h.text.Reformat();
    h.At(0, 0);
    h.text.MoveCursor(7, false);
    EXPECT_EQ(h.Where(), std::make_pair(0, 2));
}

TEST(Cursor, APositionAtTheEndOfAWrappedLineIsTheNextLinesStart) {
    TCursorText t({"first line wraps here", "end"});
    int32_t notified = 0;
    t.text.OnChange = [&notified] { ++notified; };
    t.text.SetCursorFromPosition(11, -1, -1, -1);
    EXPECT_EQ(t.text.Cursor.line, t.Par(0)->firstLine->next);
    EXPECT_EQ(t.text.Cursor.offset, 0);
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(t.text.PendingChanges() & 2);
}

// Page Down and Page Up in a table go row by row in the cursor's column, as
// far as a window's height reaches.
TEST(Cursor, PageKeysWalkATableRowByRow) {
    TCursorText t({"before"});
    t.SetWidthInChars(40);
    for (int row = 0; row < 10; ++row) AddCellRow(t.text, {127, 128});
    t.text.Reformat();
    t.text.EditOptions |= rtMoveCPOnPageUpDown;
    TParagraph* first = t.Par(1);
    ASSERT_TRUE(first->IsCell());
    // Each row is two cell paragraphs, so two steps on from the first cell is the first cell of
    // the second row.
    const int32_t rowHeight = first->next->next->firstLine->yPos - first->firstLine->yPos;
    ASSERT_GT(rowHeight, 0);
    // Three and a half rows high, so that three whole rows fit with room to spare on either side.
    SetView(t.text, 400, t.text.ScaleByZoom(rowHeight * 7 / 2));
    t.text.Cursor = {first->next, first->next->firstLine, 1};  // second column of the first row
    t.text.MoveCursor(3, false);
    // Paragraph 0 is "before", and row r, column c is paragraph 1 + 2r + c: here 8.
    EXPECT_EQ(t.Where(), std::make_pair(1 + 3 * 2 + 1, 1)) << "three rows down, same column";
    t.text.MoveCursor(2, false);
    EXPECT_EQ(t.Where(), std::make_pair(2, 1)) << "and back";
}
