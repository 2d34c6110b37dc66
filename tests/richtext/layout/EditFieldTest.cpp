// Edit fields: with the whole text protected except the runs between « and
// », clicks, arrows and the field codes keep the cursor in a field, moves
// past a field's end jump to the next one, and typing keeps the delimiters.
#include "LayoutFixtures.h"

#include <gtest/gtest.h>

namespace {

// "Name: «Anna» Ort: «»" and "Ende «x»"; « at 6 and 18, » at 11 and 19; « at 5 and » at 7.
struct TFieldText : TEditedText {
    TFieldText() : TEditedText({"Name: \xAB" "Anna\xBB Ort: \xAB\xBB", "Ende \xAB" "x\xBB"}) {
        text.ProtectedProp |= ppAllExceptForEditFields;
    }
    void Put(int32_t par, int32_t offset) { text.Cursor = {Par(par), Par(par)->firstLine, offset}; }
    std::pair<int32_t, int32_t> At() const { return {text.Cursor.par->index, text.Cursor.offset}; }
    std::string Chars(int32_t par) const { return LinesOf(Par(par))[0]; }
};

using TAt = std::pair<int32_t, int32_t>;

}  // namespace

TEST(EditField, TheStateOfAPlaceInAField) {
    TFieldText t;
    struct TCase {
        int32_t par, offset, state;
    };
    for (const TCase& c : {TCase{0, 3, efOutside}, TCase{0, 6, efOutside}, TCase{0, 7, efAfterOpen},
                           TCase{0, 9, efInside}, TCase{0, 11, efOnClose}, TCase{0, 12, efOutside},
                           TCase{0, 19, efAfterOpen | efOnClose}, TCase{1, 2, efOutside}, TCase{1, 7, efOnClose}}) {
        EXPECT_EQ(t.text.EditFieldStateAt(t.Par(c.par), t.Par(c.par)->firstLine, c.offset), c.state)
            << c.par << ":" << c.offset;
    }
}

TEST(EditField, ClicksAndMovesKeepTheCursorInAField) {
    TFieldText t;
    // A click on "Name" lands behind the line's first «.
    TLine* first = t.Par(0)->firstLine;
    EXPECT_TRUE(t.text.SetCursorFromPoint(t.text.CharIndexToX(t.Par(0), first, 1) + 2, first->yPos + 2, false, true));
    EXPECT_EQ(t.At(), TAt(0, 7));
    // Right through "Anna" onto its », then into the next fields, and stay after the last.
    const std::vector<TAt> rights = {{0, 8}, {0, 9}, {0, 10}, {0, 11}, {0, 19}, {1, 6}, {1, 7}, {1, 7}};
    for (const TAt& want : rights) {
        t.text.MoveCursor(7, false);
        EXPECT_EQ(t.At(), want);
    }
    // Left out of a field stands on the previous field's ».
    t.Put(1, 6);
    t.text.MoveCursor(6, false);
    EXPECT_EQ(t.At(), TAt(0, 19));
    // The field codes: line start to just after «, line end onto ».
    t.Put(0, 9);
    t.text.MoveCursor(0, false);
    EXPECT_EQ(t.At(), TAt(0, 7));
    t.text.MoveCursor(1, false);
    EXPECT_EQ(t.At(), TAt(0, 11));
    t.Put(0, 9);
    t.text.MoveCursor(16, false);
    EXPECT_EQ(t.At(), TAt(0, 7));
    // Without the mode the same text moves freely.
    t.text.ProtectedProp &= uint16_t(~ppAllExceptForEditFields);
    t.Put(0, 11);
    t.text.MoveCursor(7, false);
    EXPECT_EQ(t.At(), TAt(0, 12));
}

TEST(EditField, TypingKeepsTheDelimiters) {
    TFieldText t;
    t.Put(0, 19);  // in the empty field
    t.text.InputString("Bo\xAB" "b");
    EXPECT_EQ(t.Chars(0), "Name: \xAB" "Anna\xBB Ort: \xAB" "Bob\xBB");
    // Delete on » keeps it; backspace right after « stops and drops the rest.
    t.Put(0, 22);
    t.text.InputString("\x7F");
    EXPECT_EQ(t.Chars(0), "Name: \xAB" "Anna\xBB Ort: \xAB" "Bob\xBB");
    t.Put(0, 20);
    t.text.InputString("\b\bZ");
    EXPECT_EQ(t.Chars(0), "Name: \xAB" "Anna\xBB Ort: \xAB" "ob\xBB");
    // A selection over protected text is not deleted by typing.
    t.text.SelStart = {t.Par(0), t.Par(0)->firstLine, 2};
    t.text.SelEnd = {t.Par(0), t.Par(0)->firstLine, 9};
    t.Put(0, 9);
    t.text.InputString("Q");
    EXPECT_EQ(t.Chars(0), "Name: \xAB" "AnQna\xBB Ort: \xAB" "ob\xBB");
    t.UndoAll();
    EXPECT_EQ(t.Chars(0), "Name: \xAB" "Anna\xBB Ort: \xAB\xBB");
}
