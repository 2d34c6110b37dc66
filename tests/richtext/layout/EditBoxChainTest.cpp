// Edit boxes in a chain: at the first or last line of a box the cursor,
// and a backspace, go on in the box the owner names.
#include "LayoutFixtures.h"

#include "richtext/model/RtCustomRtfEditClass.h"

#include <gtest/gtest.h>

namespace {

// The next box: records what it is handed.
struct TNextBox : TRtCustomRtfEditClass {
    int32_t calls = 0;
    bool atEnd = false;
    char ch = -1;
    void InputCharAt(bool toEnd, int32_t, TRtCustomRtfEditClass*, char c) override {
        ++calls;
        atEnd = toEnd;
        ch = c;
    }
    void SaveToStreamAndClear(bool, TStream&) override {}
    bool ExecuteCommand(int32_t) override { return false; }
    void DoChangePageSize() override {}
    bool ExecuteValueCommand(int32_t, int32_t) override { return false; }
    void SaveToStream(TStream&) override {}
    void UpdateClientSize() override {}
    void Clear() override {}
    TTextHeader* GetHeader() override { return nullptr; }
    TRtRTFText* GetTextInput() override { return nullptr; }
};

struct TChainedBox : TEditedText {
    TNextBox next;
    bool offer = true;
    std::vector<std::pair<bool, char>> asked;
    TChainedBox() : TEditedText({"one", "two"}) {
        text.EditBoxModes |= rtemCheckCursorMovement;
        text.OnEditBoxCursorLeaves = [this](bool up, TRtCustomRtfEditClass*& box, char ch) {
            asked.emplace_back(up, ch);
            if (offer) box = &next;
        };
    }
    void Put(int32_t par, int32_t offset) { text.Cursor = {Par(par), Par(par)->firstLine, offset}; }
};

}  // namespace

TEST(EditBoxChain, TheCursorGoesOnInTheNextBoxAtTheEdges) {
    struct TCase {
        const char* what;
        int32_t par, offset, code;
        bool up, atEnd;
    };
    for (const TCase& c : {TCase{"left at the start", 0, 0, 6, true, true}, TCase{"up on the first line", 0, 2, 8, true, true},
                           TCase{"right at the end", 1, 3, 7, false, false},
                           TCase{"down on the last line", 1, 1, 9, false, false}}) {
        SCOPED_TRACE(c.what);
        TChainedBox t;
        t.Put(c.par, c.offset);
        t.text.MoveCursor(c.code, false);
        ASSERT_EQ(t.next.calls, 1);
        EXPECT_EQ(t.asked.front(), std::make_pair(c.up, char(0)));
        EXPECT_EQ(t.next.atEnd, c.atEnd);
        EXPECT_EQ(t.next.ch, 0);
    }
    // Inside the box, and without a next box, nothing is handed over.
    TChainedBox t;
    t.Put(0, 2);
    t.text.MoveCursor(7, false);
    t.text.MoveCursor(9, false);
    EXPECT_EQ(t.next.calls, 0);
    t.offer = false;
    t.Put(1, 3);
    t.text.MoveCursor(7, false);
    EXPECT_EQ(t.next.calls, 0);
    EXPECT_EQ(t.text.Cursor.offset, 3);
}

TEST(EditBoxChain, ABackspaceAtTheStartGoesToTheBoxBefore) {
    TChainedBox t;
    t.Put(0, 0);
    t.text.InputString("\bx");
    EXPECT_EQ(t.next.calls, 1);
    EXPECT_TRUE(t.next.atEnd);
    EXPECT_EQ(t.next.ch, 8);
    // The rest of the string went with it; this box is unchanged.
    EXPECT_EQ(LinesOf(t.Par(0))[0], "one");
    // Without the mode the backspace stays here (and does nothing at the start).
    t.text.EditBoxModes = 0;
    t.text.InputString("\b");
    EXPECT_EQ(t.next.calls, 1);
}
