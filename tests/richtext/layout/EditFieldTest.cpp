// A text protected except for its edit fields: where the cursor stands,
// how moves, clicks and typing keep to the fields, and undo afterwards. And
// edit boxes that hand a cursor leaving their text over to the next box.
#include "LayoutFixtures.h"

#include "richtext/layout/RtRTFTextInput.h"
#include "richtext/model/NullRtfEdit.h"
#include "richtext/model/RtCustomRtfEditClass.h"
#include "richtext/model/TextOptions.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// "ab«cd»ef«»g": two fields, the second empty.
const std::string kFields = "ab\xAB"
                            "cd\xBB"
                            "ef\xAB\xBB"
                            "g";

struct TFieldText : TEditedText {
    explicit TFieldText(const std::vector<std::string>& pars = {kFields, "no fields here"}) : TEditedText(pars) {
        text.ProtectedProp = ppAllExceptForEditFields;
        text.ClearUndo();
    }
    void At(int32_t par, int32_t offset) {
        text.Cursor = {Par(par), Par(par)->firstLine, offset};
        text.UpdateCaretPos();
        text.GoalColumn = text.CaretX;
    }
    int32_t Offset() const { return text.Cursor.offset; }
    bool Click(int32_t par, int32_t offset) {
        TLine* line = Par(par)->firstLine;
        const int32_t x = text.LeftInset + text.CharIndexToX(Par(par), line, offset) + 2;
        const int32_t y = text.TopInset + line->yPos + 2 - text.VertScroll;
        return text.SetCursorFromPoint(x, y, false, false);
    }
    std::string Text(int32_t par = 0) const { return TRtRTFText::ParagraphString(Par(par)); }
};

}  // namespace

TEST(EditField, StateOfEveryPosition) {
    TFieldText t;
    using T = TRtRTFTextInput;
    const uint8_t expected[] = {T::efsOutside, T::efsOutside, T::efsOutside /* on the opening delimiter */,
                                T::efsAfterOpen, T::efsInside, T::efsOnClose, T::efsOutside, T::efsOutside,
                                T::efsOutside, T::efsAfterOpen | T::efsOnClose, T::efsOutside, T::efsOutside};
    for (int32_t offset = 0; offset < int32_t(std::size(expected)); ++offset) {
        EXPECT_EQ(t.text.EditFieldStateAt(t.Par(0), t.Par(0)->firstLine, offset), expected[offset]) << offset;
    }
    // Standing on a closing delimiter switches to insert mode.
    t.text.InsertMode = false;
    t.text.EditFieldStateAt(t.Par(0), t.Par(0)->firstLine, 5);
    EXPECT_TRUE(t.text.InsertMode);
}

TEST(EditField, MovesKeepTheCursorInAField) {
    struct Case {
        const char* name;
        int32_t code, from, to;
    };
    const Case cases[] = {
        {"right inside a field", 7, 4, 5},
        {"right past a closing delimiter into the next field", 7, 5, 9},
        {"right past the last field stays", 7, 9, 9},
        {"left past an opening delimiter onto the previous field's end", 6, 9, 5},
        {"left past the first field stays", 6, 3, 3},
        {"word right into the next field", 11, 3, 9},
        {"line start is the field's start", 0, 5, 3},
        {"line end is the field's closing delimiter", 1, 3, 5},
        {"down from the last line stays", 9, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFieldText t({kFields});
        t.At(0, c.from);
        t.text.MoveCursor(c.code, false);
        EXPECT_EQ(t.Offset(), c.to);
    }
    // An extended selection stops at its field's edge.
    TFieldText t({kFields});
    t.At(0, 4);
    t.text.MoveCursor(7, true);
    t.text.MoveCursor(7, true);
    EXPECT_EQ(t.Offset(), 5);
    int32_t start = 0;
    int32_t length = 0;
    ASSERT_TRUE(t.text.GetSelPosLen(start, length));
    EXPECT_EQ(start, 4);
    EXPECT_EQ(length, 1);
}

TEST(EditField, ClicksLandInAFieldOfTheirLine) {
    TFieldText t;
    EXPECT_TRUE(t.Click(0, 4));
    EXPECT_EQ(t.Offset(), 4);
    EXPECT_TRUE(t.Click(0, 7));  // between the fields: behind the line's first opening delimiter
    EXPECT_EQ(t.Offset(), 3);
    // A line without fields refuses the click; the cursor stays.
    EXPECT_FALSE(t.Click(1, 3));
    EXPECT_EQ(t.text.Cursor.par, t.Par(0));
    EXPECT_EQ(t.Offset(), 3);
}

TEST(EditField, TypingOnlyInsideFields) {
    TFieldText t;
    t.At(0, 4);
    t.text.TypeString("X\xABY");  // a delimiter is refused
    EXPECT_EQ(t.Text(), "ab\xAB"
                        "cXYd\xBB"
                        "ef\xAB\xBB"
                        "g");
    t.At(0, 8);  // outside
    t.text.TypeString("Z");
    t.At(0, 3);
    t.text.TypeString("\bQ");  // backspace right after the opening delimiter drops the rest
    t.At(0, 7);
    t.text.TypeString("\x7FQ");  // delete on the closing delimiter likewise
    EXPECT_EQ(t.Text(), "ab\xAB"
                        "cXYd\xBB"
                        "ef\xAB\xBB"
                        "g");
    // Overwrite mode cannot overwrite a closing delimiter.
    t.text.InsertMode = false;
    t.At(0, 11);
    t.text.TypeString("e");
    EXPECT_EQ(t.Text(), "ab\xAB"
                        "cXYd\xBB"
                        "ef\xAB"
                        "e\xBB"
                        "g");
    t.UndoAll();
    EXPECT_EQ(t.Text(), kFields);
}

TEST(EditField, TextTypedIntoAnInsertPointFieldIsItsAutomaticText) {
    TFieldText t;
    ChangeAttrs(t.text, t.Par(0), 8, 9, [](TAttr& a) {
        a.style |= afsIsInsertpoint;
        a.reference = 7;
    });
    t.text.Reformat();
    t.At(0, 9);
    t.text.TypeString("v");
    const TAttr typed = t.text.GetAttr(t.Par(0)->firstLine, 9);
    EXPECT_TRUE(typed.Has(afsAutomatic));
    EXPECT_EQ(typed.reference, 7);
    EXPECT_EQ(t.text.EditFieldRef, 7);
    // Text typed into a plain field stays plain.
    t.At(0, 4);
    t.text.TypeString("w");
    EXPECT_FALSE(t.text.GetAttr(t.Par(0)->firstLine, 4).Has(afsAutomatic));
}

TEST(EditField, AFieldGoesOnAcrossAWrappedLine) {
    TFieldText t({"words words words words words \xAB"
                  "field text that wraps across\xBB tail"});
    TParagraph* par = t.Par(0);
    ASSERT_NE(par->firstLine->next, nullptr);
    TLine* second = par->firstLine->next;
    EXPECT_EQ(t.text.EditFieldStateAt(par, second, 0), TRtRTFTextInput::efsInside);
    // Onto the closing delimiter on the next line and back to just after the opening one.
    t.At(0, 33);
    t.text.MoveCursor(17, false);
    EXPECT_EQ(t.text.Cursor.line, second);
    EXPECT_EQ(uint8_t(second->CharAt(uint32_t(t.Offset()))), 0xBB);
    t.text.MoveCursor(16, false);
    EXPECT_EQ(t.text.Cursor.line, par->firstLine);
    EXPECT_EQ(uint8_t(par->firstLine->CharAt(uint32_t(t.Offset() - 1))), 0xAB);
}

namespace {

// An edit box that only records what another box handed over to it.
class THandOverBox : public TNullRtfEdit {
public:
    void InputCharAt(bool toEnd, int32_t index, TRtCustomRtfEditClass*, char ch) override {
        calls.push_back({toEnd, index, ch});
    }
    struct TCall {
        bool toEnd;
        int32_t index;
        char ch;
        bool operator==(const TCall&) const = default;
    };
    std::vector<TCall> calls;
};

}  // namespace

TEST(EditBox, ACursorLeavingTheTextGoesOnInTheNextBox) {
    struct Case {
        const char* name;
        int32_t par, offset;
        std::function<void(TRtRTFTextInput&)> act;
        bool up;
        THandOverBox::TCall call;
    };
    const Case cases[] = {
        {"left at the start", 0, 0, [](TRtRTFTextInput& t) { t.MoveCursor(6, false); }, true, {true, 0, 0}},
        {"up on the first line", 0, 2, [](TRtRTFTextInput& t) { t.MoveCursor(8, false); }, true, {true, 0, 0}},
        {"right at the end", 1, 3, [](TRtRTFTextInput& t) { t.MoveCursor(7, false); }, false, {false, 0, 0}},
        {"down on the last line", 1, 1, [](TRtRTFTextInput& t) { t.MoveCursor(9, false); }, false, {false, 0, 0}},
        {"backspace at the start", 0, 0, [](TRtRTFTextInput& t) { t.TypeString("\bx"); }, true, {true, 0, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEditedText t({"first", "end"});
        THandOverBox next;
        std::vector<bool> asked;
        t.text.EditBoxModes = rtemCheckCursorMovement;
        t.text.OnEditBoxCursorLeaves = [&](bool up, TRtCustomRtfEditClass*& box, char) {
            asked.push_back(up);
            box = &next;
        };
        t.text.Cursor = {t.Par(c.par), t.Par(c.par)->firstLine, c.offset};
        c.act(t.text);
        EXPECT_EQ(asked, std::vector<bool>{c.up});
        ASSERT_EQ(next.calls.size(), 1u);
        EXPECT_EQ(next.calls[0], c.call);
        // This box's text and cursor stay as they were; a handed-over backspace ends the typed string.
        EXPECT_EQ(t.text.Cursor.par, t.Par(c.par));
        EXPECT_EQ(t.text.Cursor.offset, c.offset);
        EXPECT_EQ(TRtRTFText::ParagraphString(t.Par(0)), "first");
    }
    // Inside the text, or without a next box, the cursor moves as ever.
    TEditedText t({"first", "end"});
    int32_t asked = 0;
    t.text.EditBoxModes = rtemCheckCursorMovement;
    t.text.OnEditBoxCursorLeaves = [&](bool, TRtCustomRtfEditClass*&, char) { ++asked; };
    t.text.Cursor = {t.Par(0), t.Par(0)->firstLine, 2};
    t.text.MoveCursor(6, false);
    EXPECT_EQ(asked, 0);
    t.text.MoveCursor(6, false);
    t.text.MoveCursor(6, false);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(t.text.Cursor.offset, 0);
}
