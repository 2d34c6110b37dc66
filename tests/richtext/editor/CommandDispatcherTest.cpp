// The command dispatcher over an editor: the state of commands, what the
// commands do to the text, zoom steps and commands outside the masks.
#include "EditorFixture.h"

#include "richtext/editor/RtCommandDispatcher.h"
#include "richtext/editor/RtSetModeControl.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/RtEngineErrors.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObjectField.h"
#include "richtext/model/RtRTFNumberingStyle.h"
#include "richtext/model/TextHeader.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Fixture shared by the tests: the inherited editor, an attribute control on its core, and the
// dispatcher under test. The dispatcher is constructed from attrs, so attrs must stay declared
// before it.
struct TDispatchEditor : TShownEditor {
    TRtSetModeControl attrs{edit.Core()};
    TRtCommandDispatcher commands{edit.Core(), attrs};
    // The load format is set before the text, which is then read as RTF. Character indexes in the
    // tests rest on this text: 0 to 10 is "Erste Zeile", 11 its paragraph end, and "zweite" starts
    // at 12. The selection covers the five characters of "Erste".
    TDispatchEditor() {
        edit.Core().SetTextLoadFormat("RTF");
        edit.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Erste Zeile\\par zweite\\par}");
        edit.Text().SetSelection(0, 5);
    }
    // Taking the code by value lets tests pass constants. Tests that call ExecuteCommand directly
    // keep the code in a variable and set it again before each call.
    bool Run(uint8_t code, int32_t group, int32_t index) { return commands.ExecuteCommand(code, group, index); }
    // Reads the first line of the first paragraph; the index counts from the start of that line.
    // With the fixture's text, 1 lies inside the selected word and 7 in "Zeile".
    TAttr AttrAt(int32_t index) { return edit.Text().GetAttr(edit.Text().FirstPar()->firstLine, index); }
};

struct TStateCase {
    int32_t group;
    int32_t index;
    uint8_t code;
    // The expected return value of ExecuteCommand; checkedAfter is the pressed state read back
    // once the call has returned.
    bool accepted;
    bool checkedAfter;
};

}  // namespace

// All rows run in order on one editor, so a row can depend on those before it: the second row
// releases the bold that the first one pressed, and the later bold row without a code expects it
// still released.
TEST(CommandDispatcher, StateTable) {
    const TStateCase cases[] = {
        {kRtGroupCharacter, 2, kRtCmdExecute, true, true},   // bold stays pressed
        {kRtGroupCharacter, 2, kRtCmdChecked, true, false},  // and is released again
        {kRtGroupEdit, 1, kRtCmdExecute, true, false},       // copy is shown unpressed after it ran
        {kRtGroupEdit, 4, kRtCmdExecute, true, true},        // select all
        {kRtGroupView, 5, kRtCmdExecute, true, false},       // zoom in
        {kRtGroupData, 3, kRtCmdExecute, true, true},        // only its state toggles
        {kRtGroupTable, 1, kRtCmdExecute, true, false},      // create table
        {kRtGroupTable, 3, kRtCmdExecute, true, true},       // left border stays pressed
        {kRtGroupTable, 8, kRtCmdExecute, true, false},      // insert row, one-shot
        {kRtGroupCharacter, 2, 0, false, false},             // no code: nothing
        {kRtGroupCharacter, 32, kRtCmdExecute, false, false},  // beyond the mask bits
        {kRtGroupValues, 83, kRtCmdExecute, false, false},   // the style list sends its value instead
        {4096, 1, kRtCmdExecute, false, false},              // beyond the sixteen groups
        {300, 1, kRtCmdExecute, false, false},               // not a group
        {kRtGroupCharacter, 12, kRtCmdExecute, false, false},  // no such command
    };
    TDispatchEditor e;
    for (const TStateCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + "/" + std::to_string(c.index));
        // A refused command must also leave its button unpressed, so both results are compared for
        // the refused rows too.
        EXPECT_EQ(e.Run(c.code, c.group, c.index), c.accepted);
        EXPECT_EQ(e.commands.IsCommandChecked(c.group, c.index), c.checkedAfter);
    }
    // Enabling by index and by whole group.
    e.commands.SetCommandEnabled(kRtGroupEdit, 3, false);
    // Command 2 is checked as well, to show that switching off one index leaves its neighbour in
    // the group alone.
    EXPECT_FALSE(e.commands.IsCommandEnabled(kRtGroupEdit, 3));
    EXPECT_TRUE(e.commands.IsCommandEnabled(kRtGroupEdit, 2));
    // Index 0 addresses the whole group: command 2 goes off here without being named, and command
    // 3, switched off singly above, comes back with the group below.
    e.commands.SetCommandEnabled(kRtGroupEdit, 0, false);
    EXPECT_FALSE(e.commands.IsCommandEnabled(kRtGroupEdit, 2));
    e.commands.SetCommandEnabled(kRtGroupEdit, 0, true);
    EXPECT_TRUE(e.commands.IsCommandEnabled(kRtGroupEdit, 3));
    e.commands.SetCommandEnabled(kRtGroupEdit, 40, false);  // ignored
    // 40 and 8 differ by 32, so an index that wrapped round at 32 bits would have switched off
    // command 8.
    EXPECT_TRUE(e.commands.IsCommandEnabled(kRtGroupEdit, 8));
}

// Commands act on the selected "Erste", so index 1 shows their effect and index 7 must stay as
// loaded. Subscript goes on before superscript so that there is something for superscript to
// displace.
TEST(CommandDispatcher, CharacterCommandsChangeTheSelection) {
    TDispatchEditor e;
    e.Run(kRtCmdExecute, kRtGroupCharacter, 2);
    e.Run(kRtCmdExecute, kRtGroupCharacter, 8);
    EXPECT_TRUE(e.AttrAt(1).Has(afsBold | afsSub));
    // Superscript unpresses subscript and takes its bit away.
    e.Run(kRtCmdExecute, kRtGroupCharacter, 7);
    EXPECT_FALSE(e.commands.IsCommandChecked(kRtGroupCharacter, 8));
    EXPECT_TRUE(e.AttrAt(1).Has(afsSuper));
    EXPECT_FALSE(e.AttrAt(1).Has(afsSub));
    // Command 1 takes the character styles away in one go: both bold and superscript, set by
    // separate commands above, must be gone.
    e.Run(kRtCmdExecute, kRtGroupCharacter, 1);
    EXPECT_EQ(e.AttrAt(1).style & (afsBold | afsSuper), 0u);
    EXPECT_FALSE(e.AttrAt(7).Has(afsBold));  // outside the selection

    // Read-only: the text stays, the opposite script is still unpressed.
    e.commands.SetCommandChecked(kRtGroupCharacter, 8, true);
    // Subscript was pressed by hand just before, because otherwise its release below would prove
    // nothing. Superscript is not in the text at this point: command 1 removed it.
    e.edit.Core().SetReadOnly(true);
    e.Run(kRtCmdExecute, kRtGroupCharacter, 7);
    EXPECT_FALSE(e.AttrAt(1).Has(afsSuper));
    EXPECT_FALSE(e.commands.IsCommandChecked(kRtGroupCharacter, 8));
    uint8_t code = kRtValueSize;
    e.commands.ExecuteValueCommand(code, 20);
    // On a read-only text a value command does not throw; the refusal is reported as 4 in
    // IOResult.
    EXPECT_EQ(e.commands.IOResult, 4);
}

TEST(CommandDispatcher, EditAlignmentAndValueCommands) {
    TDispatchEditor e;
    // The number of an alignment command is not the alignment's value code: centring is command 4
    // here, while the value commands below use 2 for right.
    e.Run(kRtCmdExecute, kRtGroupAlignment, 4);
    EXPECT_EQ(e.edit.Text().FirstPar()->align, paralCenter);
    e.Run(kRtCmdExecute, kRtGroupEdit, 11);  // delete the selected text
    EXPECT_EQ(e.Plain(), " Zeile|zweite|");
    // Takes back the deletion and no more. The centring done before it survives, which the check
    // after the invalid alignment value relies on.
    e.Run(kRtCmdExecute, kRtGroupEdit, 9);  // undo
    EXPECT_EQ(e.Plain(), "Erste Zeile|zweite|");

    int32_t changes = 0;
    // Attached after the earlier commands, so the counter starts from zero for the value command
    // alone.
    e.edit.Core().OnChange = [&] { ++changes; };
    uint8_t code = kRtValueAlignment;
    e.commands.ExecuteValueCommand(code, 7);  // no such alignment, still reported as a change
    EXPECT_EQ(e.edit.Text().FirstPar()->align, paralCenter);
    // The value command resets the caller's variable to 0, so the variable has to be filled again
    // before the next call.
    EXPECT_EQ(code, 0);
    EXPECT_GT(changes, 0);
    code = kRtValueAlignment;
    e.commands.ExecuteValueCommand(code, 2);
    EXPECT_EQ(e.edit.Text().FirstPar()->align, paralRight);
}

TEST(CommandDispatcher, ParagraphProtectionAndKeeping) {
    TDispatchEditor e;
    TRtEditText& t = e.edit.Text();
    // The second paragraph starts at index 12, so a selection up to 15 touches both and the
    // paragraph commands must reach each of them.
    t.SetSelection(0, 15);  // into the second paragraph
    e.Run(kRtCmdExecute, kRtGroupParagraph, 2);
    EXPECT_TRUE(t.FirstPar()->Has(pfKeepTogether) && t.FirstPar()->next->Has(pfKeepTogether));
    EXPECT_TRUE(e.commands.IsCommandChecked(kRtGroupParagraph, 2));
    // The same command with kRtCmdChecked, meaning the button was already pressed, takes the flag
    // away again.
    e.Run(kRtCmdChecked, kRtGroupParagraph, 2);
    EXPECT_FALSE(t.FirstPar()->Has(pfKeepTogether));
    e.Run(kRtCmdExecute, kRtGroupParagraph, 1);
    EXPECT_TRUE(e.attrs.GetParProtect());
    // One undo step covers the protection alone. Had it gone back further, the keep-together flag
    // removed before it would be set again, which the last check rules out.
    e.edit.Core().Undo();
    EXPECT_FALSE(e.attrs.GetParProtect());
    EXPECT_FALSE(t.FirstPar()->Has(pfKeepTogether));
}

// A value between two steps goes to the nearest step in its direction, not a full step further: 95
// becomes 100 going in and 80 going out. A value already on a step moves on, 100 to 120, and 10
// stays at 10 going out. The two directions do not mirror each other: 200 goes in to 220, but 250
// goes out to 200.
TEST(CommandDispatcher, ZoomSteps) {
    const std::pair<int32_t, int32_t> in[] = {{95, 100}, {100, 120}, {190, 200}, {200, 220}, {999, 1000}};
    for (const auto& [from, to] : in) EXPECT_EQ(RtZoomStepIn(from), to) << from;
    const std::pair<int32_t, int32_t> out[] = {{100, 80}, {10, 10}, {250, 200}, {95, 80}};
    for (const auto& [from, to] : out) EXPECT_EQ(RtZoomStepOut(from), to) << from;
}

// The exception from the dialog handler must reach the caller, and the button must be released on
// that path too; otherwise it would stay pressed after a failed search.
TEST(CommandDispatcher, AOneShotCommandIsUnpressedAlsoWhenItFails) {
    TDispatchEditor e;
    e.commands.OnFindDialog = [] { throw std::runtime_error("no dialog"); };
    uint8_t code = kRtCmdExecute;
    EXPECT_THROW(e.commands.ExecuteCommand(code, kRtGroupEdit, 6), std::runtime_error);
    EXPECT_FALSE(e.commands.IsCommandChecked(kRtGroupEdit, 6));
}

TEST(CommandDispatcher, InsertTableWidthsBordersAndRefusals) {
    TDispatchEditor e;
    TRtEditorCore& core = e.edit.Core();
    TRtEditText& t = e.edit.Text();
    // The arguments are columns, rows and borders. Zero columns or zero rows are refused before
    // the text is touched.
    EXPECT_FALSE(core.InsertTable(0, 2, true));
    EXPECT_FALSE(core.InsertTable(3, 0, true));
    EXPECT_EQ(e.Plain(), "Erste Zeile|zweite|");

    t.SetCursorToIndex(0);
    // Two texts for six cells: they fill the first row from the left and the other four cells stay
    // empty. The table goes in after the cursor's paragraph, not at the cursor's character.
    ASSERT_TRUE(core.InsertTable(3, 2, true, {"A", "B"}));
    std::vector<int32_t> widths;
    std::vector<uint16_t> flags;
    for (TParagraph* p = t.FirstPar(); p; p = p->next) {
        // Paragraphs outside the table are skipped, so the vectors list the cells row by row.
        if (!p->IsCell()) continue;
        widths.push_back(t.GetParExtra(*p).width);
        flags.push_back(p->border.flags & (bfOn | bfTop | bfLeft | bfBottom | bfRight));
    }
    EXPECT_EQ(widths, (std::vector<int32_t>{85, 85, 85, 85, 85, 85}));
    // Every cell has the border on with top and left lines, 0x15. The last column adds the right
    // line, 0x20, and the last row the bottom line, 0x08, so the bottom right cell has 0x3D. A
    // line between two cells thus belongs to just one of them.
    EXPECT_EQ(flags, (std::vector<uint16_t>{0x15, 0x15, 0x35, 0x1D, 0x1D, 0x3D}));
    EXPECT_EQ(e.Plain(), "Erste Zeile|A|B|||||zweite|");
    core.Undo();  // one step
    EXPECT_EQ(e.Plain(), "Erste Zeile|zweite|");

    ASSERT_TRUE(core.InsertTable(7, 1, false));
    widths.clear();
    for (TParagraph* p = t.FirstPar(); p; p = p->next) {
        if (p->IsCell()) widths.push_back(t.GetParExtra(*p).width);
    }
    // The cells share the same 255 units as the three columns of 85 above. 255 / 7 is 36 with 3
    // left over, and the first three cells take one unit more each: 3 * 37 + 4 * 36 = 255.
    EXPECT_EQ(widths, (std::vector<int32_t>{37, 37, 37, 36, 36, 36, 36}));
}

TEST(CommandDispatcher, TableBordersSelectionAndCombining) {
    TDispatchEditor e;
    TRtEditText& t = e.edit.Text();
    t.SetCursorToIndex(0);
    ASSERT_TRUE(e.edit.Core().InsertTable(2, 2, false));
    // InsertTable leaves the cursor in the new table, so its paragraph is a cell and the border
    // commands act on it.
    TParagraph* cell = t.Cursor.par;
    ASSERT_TRUE(cell->IsCell());
    // Reads the flags anew at each call, so the same lambda shows the cell's state after every
    // command and undo. The on bit is masked out.
    const auto sides = [&] { return cell->border.flags & (bfTop | bfLeft | bfBottom | bfRight); };
    e.Run(kRtCmdExecute, kRtGroupTable, 3);
    EXPECT_EQ(sides(), bfLeft);
    e.Run(kRtCmdChecked, kRtGroupTable, 3);  // pressed again: the border goes
    EXPECT_EQ(sides(), 0);
    // Command 15 sets all four sides and command 2 removes all four; undoing the removal must
    // bring back the full set.
    e.Run(kRtCmdExecute, kRtGroupTable, 15);
    EXPECT_EQ(sides(), bfTop | bfLeft | bfBottom | bfRight);
    EXPECT_FALSE(e.commands.IsCommandChecked(kRtGroupTable, 15));  // one-shot
    e.Run(kRtCmdExecute, kRtGroupTable, 2);
    EXPECT_EQ(sides(), 0);
    e.edit.Core().Undo();
    EXPECT_EQ(sides(), bfTop | bfLeft | bfBottom | bfRight);

    // Selecting the row and combining its cells leaves one cell in it.
    e.Run(kRtCmdExecute, kRtGroupTable, 7);
    // Both cells of the row are empty, so the selection counts 2, one for each cell's end.
    EXPECT_EQ(t.MarkedCount, 2);
    e.Run(kRtCmdExecute, kRtGroupTable, 14);
    // The table follows the first paragraph, so next is the row's first cell. Without pfNextCell
    // no further cell follows it in the row.
    EXPECT_FALSE(t.FirstPar()->next->Has(pfNextCell));
}

namespace {

// The cell texts of the table, row by row ("A B|C D"), and the bottom-line cells ("b").
std::string TableShape(TRtEditText& t) {
    std::string shape;
    for (TParagraph* p = t.FirstPar(); p; p = p->next) {
        if (!p->IsCell()) continue;
        shape += TRtRTFText::ParagraphString(p);
        // Both bits must be set: a bottom line counts only when the border is on as well.
        if ((p->border.flags & (bfOn | bfBottom)) == (bfOn | bfBottom)) shape += "b";
        // pfNextCell says that another cell of the same row follows; a cell without it closes the
        // row.
        shape += p->Has(pfNextCell) ? " " : "|";
    }
    return shape;
}

// The absolute index of the start of the n-th table cell.
int32_t CellStart(TRtEditText& t, int32_t n) {
    int32_t index = 0;
    for (TParagraph* p = t.FirstPar(); p; p = p->next) {
        // n is counted down on cells only, because the && skips the decrement for other
        // paragraphs; their length is still added below.
        if (p->IsCell() && n-- == 0) break;
        // The extra 1 is the paragraph end, which takes up an index of its own.
        index += int32_t(TRtRTFText::ParagraphString(p).size()) + 1;
    }
    return index;
}

struct TRowColumnCase {
    int32_t index;
    int32_t cursorCell;  // cell number counted through the table
    const char* shape;
};

}  // namespace

// Each row starts with a fresh two-by-two table, so the cases do not depend on one another. The
// expected shapes also follow the bottom line, which must end up in whichever row is last after
// the command.
TEST(CommandDispatcher, RowAndColumnCommands) {
    const TRowColumnCase cases[] = {
        {8, 0, "A B| |Cb Db|"},  // insert a row below the first
        {8, 2, "A B|C D|b b|"},   // below the last: the new row takes over the bottom line
        {9, 0, "Cb Db|"},         // delete the first row
        {9, 2, "Ab Bb|"},         // delete the last row: the row above takes the bottom line
        {10, 0, "B|Db|"},         // delete the first column
        {11, 1, "A B |Cb Db b|"},  // insert a column by splitting the second
    };
    for (const TRowColumnCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " at cell " + std::to_string(c.cursorCell));
        TDispatchEditor e;
        TRtEditText& t = e.edit.Text();
        t.SetCursorToIndex(0);
        ASSERT_TRUE(e.edit.Core().InsertTable(2, 2, true, {"A", "B"}));
        t.SetCursorToIndex(CellStart(t, 2));
        t.TypeString("C");
        // Has to be computed after "C" is typed: that character moves the start of cell 3 from 17
        // to 18.
        t.SetCursorToIndex(CellStart(t, 3));
        t.TypeString("D");
        const std::string before = TableShape(t);
        ASSERT_EQ(before, "A B|Cb Db|");
        t.SetCursorToIndex(CellStart(t, c.cursorCell));
        EXPECT_TRUE(e.Run(kRtCmdExecute, kRtGroupTable, c.index));
        EXPECT_EQ(TableShape(t), c.shape);
        EXPECT_FALSE(e.commands.IsCommandChecked(kRtGroupTable, c.index));  // one-shot
        // The typing of "C" and "D" came before the command, so a single undo must return to
        // exactly the shape saved in before.
        e.edit.Core().Undo();  // one step
        EXPECT_EQ(TableShape(t), before);
    }
    // Outside a table the commands change nothing.
    TDispatchEditor e;
    const std::string plain = e.Plain();
    // Indexes 8 to 11 are the row and column commands from the table above, now with the cursor in
    // ordinary text.
    for (int32_t index = 8; index <= 11; ++index) e.Run(kRtCmdExecute, kRtGroupTable, index);
    EXPECT_EQ(e.Plain(), plain);
}

namespace {

struct TNumberingStep {
    int32_t par;  // 0 or 1: the paragraph the cursor is in
    uint8_t code;
    int32_t index;
};

struct TNumberingCase {
    const char* name;
    std::vector<TNumberingStep> steps;
    TRtNumberStyle first;   // kind of the first paragraph afterwards
    TRtNumberStyle second;  // and of the second
    // Compares the style numbers, so it is also true when neither paragraph has numbering, since
    // both are then 0.
    bool sameStyle;         // both paragraphs share one numbering style
};

// 0 in numberStyle means no numbering, so nothing is looked up; a number with no style found for
// it also counts as rt_none.
TRtNumberStyle KindOf(TRtEditText& t, const TParagraph* p) {
    const TRtRTFNumberingStyle* s = p->numberStyle ? t.NumberStyles().FindParStyle(*p) : nullptr;
    return s ? s->Style : rt_none;
}

}  // namespace

TEST(CommandDispatcher, BulletsAndNumbers) {
    // The two codes stand for a click on a released and on a pressed button. "numbers on numbers
    // end them" sends the released code twice, so there the paragraph's own numbering decides, not
    // the code.
    const uint8_t on = kRtCmdExecute;
    const uint8_t off = kRtCmdChecked;
    const TNumberingCase cases[] = {
        {"bullets", {{0, on, 1}}, rt_bullet, rt_none, false},
        {"bullets off again", {{0, on, 1}, {0, off, 1}}, rt_none, rt_none, true},
        {"bullets twice share one style", {{0, on, 1}, {1, on, 1}}, rt_bullet, rt_bullet, true},
        {"numbers", {{1, on, 2}}, rt_none, rt_1, false},
        {"numbers continue the list above", {{0, on, 2}, {1, on, 2}}, rt_1, rt_1, true},
        {"numbers continue the list below", {{1, on, 2}, {0, on, 2}}, rt_1, rt_1, true},
        {"numbers on numbers end them", {{0, on, 2}, {0, on, 2}}, rt_none, rt_none, true},
        {"numbers under bullets start numbers", {{0, on, 1}, {1, on, 2}}, rt_bullet, rt_1, false},
        {"a level step checked ends numbering", {{0, on, 2}, {0, off, 3}}, rt_none, rt_none, true},
    };
    for (const TNumberingCase& c : cases) {
        SCOPED_TRACE(c.name);
        TDispatchEditor e;
        TRtEditText& t = e.edit.Text();
        // Without this the fixture's selection would still be there; each step is meant for the
        // paragraph holding the cursor.
        e.edit.Core().CancelSelection();
        for (const TNumberingStep& s : c.steps) {
            // 12 is the start of "zweite", behind the eleven characters and the paragraph end of
            // the first paragraph.
            t.SetCursorToIndex(s.par == 0 ? 0 : 12);
            EXPECT_TRUE(e.Run(s.code, kRtGroupNumbering, s.index));
        }
        TParagraph* first = t.FirstPar();
        TParagraph* second = first->next;
        EXPECT_EQ(KindOf(t, first), c.first);
        EXPECT_EQ(KindOf(t, second), c.second);
        // Equal kinds are not enough: two separate lists could both be rt_1. Paragraphs continue
        // one list only when they carry the same style number.
        EXPECT_EQ(first->numberStyle == second->numberStyle, c.sameStyle);
    }
}

TEST(CommandDispatcher, NumberingLevelsOutlineUndoAndReadOnly) {
    TDispatchEditor e;
    TRtEditText& t = e.edit.Text();
    TParagraph* par = t.FirstPar();
    t.SetCursorToIndex(0);
    e.Run(kRtCmdExecute, kRtGroupNumbering, 1);
    EXPECT_TRUE(e.commands.IsCommandChecked(kRtGroupNumbering, 1));  // bullets stay pressed
    e.edit.Core().Undo();                                             // one step
    EXPECT_EQ(par->numberStyle, 0);

    // Sets the kind directly instead of toggling it like the button commands do: 4 gives rt_lg_a
    // here, and kind 0 further down removes the numbering.
    e.commands.SetNumbering(4, 0);
    EXPECT_EQ(KindOf(t, par), rt_lg_a);
    EXPECT_EQ(e.attrs.GetNumberStart(), 0);
    const int32_t level = par->numberLevel;
    const int32_t indent = par->leftIndent;
    e.Run(kRtCmdExecute, kRtGroupNumbering, 3);
    EXPECT_FALSE(e.commands.IsCommandChecked(kRtGroupNumbering, 3));  // one-shot
    // The step may show as a deeper level or as a larger left indent, so either is accepted.
    EXPECT_TRUE(par->numberLevel > level || par->leftIndent > indent);
    const int32_t deeper = par->numberLevel;
    e.Run(kRtCmdExecute, kRtGroupNumbering, 4);
    // The way back lowers the level by one but not below 0, the case where the step before had
    // changed just the indent.
    EXPECT_EQ(par->numberLevel, std::max(deeper - 1, 0));
    e.commands.SetNumbering(0, 0);
    EXPECT_EQ(par->numberStyle, 0);

    e.Run(kRtCmdExecute, kRtGroupNumbering, 5);
    EXPECT_TRUE(par->Has(pfContentsEntry));
    EXPECT_TRUE(e.attrs.GetOutlineMode());
    e.Run(kRtCmdChecked, kRtGroupNumbering, 5);
    EXPECT_FALSE(par->Has(pfContentsEntry));

    e.Run(kRtCmdExecute, kRtGroupNumbering, 6);  // one outline level deeper
    // Outline levels count downwards: one step deeper from 0 is -1, and command 7 brings it back
    // to 0.
    EXPECT_EQ(par->outlineLevel, -1);
    e.Run(kRtCmdExecute, kRtGroupNumbering, 7);
    EXPECT_EQ(par->outlineLevel, 0);

    // Both ways in, the button command and SetNumbering, must respect the read-only text; the
    // paragraph had no numbering before, so any style number would show.
    t.ReadOnly = true;
    e.Run(kRtCmdExecute, kRtGroupNumbering, 1);
    e.commands.SetNumbering(3, 0);
    EXPECT_EQ(par->numberStyle, 0);
}

TEST(CommandDispatcher, StyleNameValueAndMergeField) {
    TDispatchEditor e;
    TRtEditText& t = e.edit.Text();
    t.SetCursorToIndex(0);
    uint8_t code = kRtValueStyleName;
    e.commands.ExecuteValueCommand(code, 0, "heading");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(e.attrs.GetStyleName(), "heading");
    EXPECT_EQ(t.FirstPar()->next->style, 0);  // only the cursor paragraph
    // The previous call left the variable at 0, so it must name the value again.
    code = kRtValueStyleName;
    e.commands.ExecuteValueCommand(code, 0, "");
    EXPECT_EQ(e.attrs.GetStyleName(), "");

    // A page-number field at the cursor, its object character one undo step.
    e.edit.Core().CancelSelection();
    t.SetCursorToIndex(0);
    uint8_t run = kRtCmdExecute;
    const std::string before = e.Plain();
    // Called directly because Run has no parameter for the field's text.
    EXPECT_TRUE(e.commands.ExecuteCommand(run, kRtGroupFields, 1, "PAGE"));
    const TAttr fieldAttr = t.GetAttr(t.FirstPar()->firstLine, 0);
    ASSERT_TRUE(fieldAttr.Has(afsIsObject));
    // The field takes up a single character in the text; its attribute carries the object flag,
    // and its reference is the key to the object in the reference list.
    const TTextObj* ref = t.ObjRefs().GetItem(int32_t(fieldAttr.reference));
    ASSERT_NE(ref, nullptr);
    const auto* field = dynamic_cast<const TRtObjectField*>(ref->object);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->FieldName, "PAGE");
    e.edit.Core().Undo();
    EXPECT_EQ(e.Plain(), before);

    run = kRtCmdExecute;
    EXPECT_TRUE(e.commands.ExecuteCommand(run, kRtGroupFields, 2, "Name"));
    EXPECT_FALSE(e.commands.IsCommandChecked(kRtGroupFields, 2));
    EXPECT_NE(e.Plain().find("Name>"), std::string::npos);
    run = kRtCmdExecute;
    EXPECT_THROW(e.commands.ExecuteCommand(run, kRtGroupFields, 2, ""), ERtEngineModeError);
    // The refusal throws, and the button is released all the same, as with the failing dialog
    // handler.
    EXPECT_FALSE(e.commands.IsCommandChecked(kRtGroupFields, 2));
}

// Command 7 goes to the start of the next page and 8 to the start of the prior one. With breaks
// before paragraphs 2 and 3 the pages start at 0, 2 and 3. The steps run on from each other:
// forward to 2, then 3, where a further step stays; back to 2, then 0, where it stays again.
TEST(CommandDispatcher, NextAndPriorPage) {
    TDispatchEditor e;
    TRtEditText& t = e.edit.Text();
    e.edit.Core().CancelSelection();
    e.edit.Core().TypeChars("\rdrei\rvier");
    // Pages start at the third and fourth paragraph.
    t.ParagraphByIndex(2)->flags |= pfPageBreak;
    t.ParagraphByIndex(3)->flags |= pfPageBreak;
    t.SetCursorToIndex(3);
    const int32_t steps[][2] = {{7, 2}, {7, 3}, {7, 3}, {8, 2}, {8, 0}, {8, 0}};
    for (const auto& s : steps) {
        EXPECT_TRUE(e.Run(kRtCmdExecute, kRtGroupView, s[0]));
        EXPECT_EQ(t.Cursor.par, t.ParagraphByIndex(s[1]));
        EXPECT_EQ(t.Cursor.offset, 0);
        EXPECT_FALSE(e.commands.IsCommandChecked(kRtGroupView, s[0]));
    }
}

TEST(CommandDispatcher, CellRowAndPageSizePositions) {
    TDispatchEditor e;
    TRtEditText& t = e.edit.Text();
    e.edit.Core().CancelSelection();
    EXPECT_FALSE(e.commands.SelectCellInRow(0));  // not in a table
    ASSERT_TRUE(e.edit.Core().InsertTable(3, 2, true, {"a", "b", "c"}));
    TParagraph* first = TRtEditText::GetTableRow(t.Cursor.par, 0);
    ASSERT_TRUE(first);
    // Cells and rows count from 0, so 2 is the third cell of the row, "c".
    EXPECT_TRUE(e.commands.SelectCellInRow(2));
    EXPECT_EQ(TRtRTFText::ParagraphString(t.Cursor.par), "c");
    EXPECT_EQ(t.Cursor.offset, 0);
    EXPECT_TRUE(e.commands.SelectRow(1));
    EXPECT_EQ(t.Cursor.par, TRtEditText::GetTableRow(first, 1));
    // Choosing a row goes to its first cell, even though the cursor stood in the third column
    // before.
    EXPECT_EQ(TRtEditText::GetCellIndex(t.Cursor.par), 0);
    TParagraph* before = t.Cursor.par;
    // The table has three columns and two rows, so 3 and 2 are the first numbers past the end. A
    // refused number leaves the cursor where it was.
    for (int32_t n : {-1, 3}) EXPECT_FALSE(e.commands.SelectCellInRow(n));
    for (int32_t n : {-1, 2}) EXPECT_FALSE(e.commands.SelectRow(n));
    EXPECT_EQ(t.Cursor.par, before);

    const TTextHeader& h = t.Header();
    const int32_t height = h.PageHeight();
    // -1000 leaves a value unchanged, as the page height shows; the margins and the width that are
    // given take effect.
    e.commands.SetPageSizeAndMargins(1000, 1100, -1000, -1000, 8000, -1000);
    EXPECT_EQ(h.LeftMargin(), 1000);
    EXPECT_EQ(h.RightMargin(), 1100);
    EXPECT_EQ(h.PageWidth(), 8000);
    EXPECT_EQ(h.PageHeight(), height);
    EXPECT_TRUE(e.edit.Core().Modified());
    e.edit.SetReadOnly(true);
    e.commands.SetPageSizeAndMargins(-1000, -1000, -1000, -1000, 9000, -1000);
    EXPECT_EQ(h.PageWidth(), 8000);
}

namespace {

// What the tool bar should show for one cursor position. The colours are the resolved values, not
// the indexes that are reported.
struct TShownValueCase {
    const char* where;
    int32_t cursor;  // character index of the cursor
    std::string font;
    int32_t size;
    uint32_t color;  // colours as 0xBBGGRR of the entries shown
    uint32_t background;
    uint32_t parColor;
    int32_t alignment;  // value code: 0 left, 1 centred, 2 right, 3 justified
    std::string style;
};

}  // namespace

TEST(CommandDispatcher, ToolBarHearsTheCursorsDisplayValuesWhenTheyChange) {
    TDispatchEditor e;
    TRtEditText& t = e.edit.Text();
    // The first paragraph differs in all seven values: \fs32 is in half points, so size 16; \cf1
    // is red, \highlight2 blue and \cbpat3 green. "Kopf" takes indexes 0 to 3, "Rumpf" 5 to 9 and
    // "Block" 11 to 15.
    e.edit.SetText(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green128\\blue0;}"
        "{\\stylesheet{\\s0 Normal;}{\\s1 Titel;}}"
        "\\pard\\s1\\qc\\cbpat3\\f1\\fs32\\cf1\\highlight2 Kopf\\par"
        "\\pard\\plain\\qr\\f0\\fs20 Rumpf\\par"
        "\\pard\\plain\\qj\\f0\\fs20 Block\\par}");
    // Holds the last value heard for each code. Unchanged values are not sent again, so from
    // "right" to "justified" the font and size expected are those still held from the earlier
    // notice.
    std::map<int32_t, std::pair<int32_t, std::string>> shown;
    int32_t notices = 0;
    e.commands.OnDisplayValue = [&](uint8_t code, int32_t number, const std::string& text) {
        shown[code] = {number, text};
        ++notices;
    };
    const TShownValueCase cases[] = {
        {"heading", 2, "Courier New", 16, 0x0000FF, 0xFF0000, 0x008000, 1, "Titel"},
        {"right", 7, "Arial", 10, 0, 0, 0, 2, ""},
        {"justified", 13, "Arial", 10, 0, 0, 0, 3, ""},
    };
    for (const TShownValueCase& c : cases) {
        SCOPED_TRACE(c.where);
        e.edit.Core().CancelSelection();
        t.SetCursorToIndex(c.cursor);
        // The cursor was moved directly, so the insertion attributes are updated for the new place
        // before the refresh compares and reports.
        e.edit.Core().UpdateInsertAttr();
        e.commands.RefreshCheckedStates();
        EXPECT_EQ(shown[kRtValueFontName].second, c.font);
        EXPECT_EQ(shown[kRtValueSize].first, c.size);
        // Colours are reported as indexes into the text's colour table and have to be looked up
        // before comparing.
        EXPECT_EQ(t.GetColor(shown[kRtValueColor].first), c.color);
        EXPECT_EQ(t.GetColor(shown[kRtValueBKColor].first), c.background);
        EXPECT_EQ(t.GetColor(shown[kRtValueParColor].first), c.parColor);
        EXPECT_EQ(shown[kRtValueAlignment].first, c.alignment);
        EXPECT_EQ(shown[kRtValueStyleName].second, c.style);
    }
    // Another place with the same values: the tool bar hears nothing new;
    // a changed size is told alone.
    notices = 0;
    // Still inside "Block", one character on from the last case, so all seven values are the same.
    t.SetCursorToIndex(14);
    e.edit.Core().UpdateInsertAttr();
    e.commands.RefreshCheckedStates();
    EXPECT_EQ(notices, 0);
    uint8_t code = kRtValueSize;
    e.commands.ExecuteValueCommand(code, 14);
    e.commands.RefreshCheckedStates();
    // Counts the notices from the command and the refresh together: the new size must be told
    // once, not by both.
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(shown[kRtValueSize].first, 14);
    // A selection shows its first character's values, as its pressed buttons do.
    t.SetSelection(0, 4);
    // No update of the insertion attributes this time: the selection's first character supplies
    // the values, so size 16 replaces the 14 just set at the cursor.
    e.commands.RefreshCheckedStates();
    EXPECT_EQ(shown[kRtValueFontName].second, "Courier New");
    EXPECT_EQ(shown[kRtValueSize].first, 16);
    // A tool bar attached now hears all seven.
    notices = 0;
    e.commands.ResendDisplayValues();
    // One notice for each of font name, size, text colour, background, paragraph colour, alignment
    // and style name, whether or not it has changed.
    EXPECT_EQ(notices, 7);
}

TEST(CommandDispatcher, SpellingAsYouTypeOffClearsTheMarks) {
    TDispatchEditor e;
    std::vector<int32_t> kinds;
    e.commands.OnStartSpellCheck = [&](int32_t kind) { kinds.push_back(kind); };
    TLine* line = e.edit.Text().FirstPar()->firstLine;
    for (int32_t i = 0; i < 5; ++i) {
        TAttr a = e.AttrAt(i);
        // The first two characters are marked as misspelled and checked, the other three as
        // checked only, so the clearing can be seen for both marks. AttrAt returns a copy, which
        // PutAttr has to write back.
        a.style |= i < 2 ? afsMisSpelled | afsWasChecked : afsWasChecked;
        e.edit.Text().PutAttr(line, i, a);
    }
    EXPECT_TRUE(e.Run(kRtCmdExecute, kRtGroupEdit, 13));
    EXPECT_TRUE(e.AttrAt(0).Has(afsMisSpelled)) << "switching it on clears nothing";
    EXPECT_TRUE(e.Run(kRtCmdChecked, kRtGroupEdit, 13));
    for (int32_t i = 0; i < 5; ++i) EXPECT_FALSE(e.AttrAt(i).Has(afsMisSpelled | afsWasChecked)) << i;
    // The handler hears 2 when checking is switched on and 3 when it is switched off, once each
    // and in that order.
    EXPECT_EQ(kinds, std::vector<int32_t>({2, 3}));
}
