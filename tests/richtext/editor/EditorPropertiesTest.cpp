// The editor's display switches (insert mode, WYSIWYG, double-byte options,
// keyboard character set), setting its text from characters, clearing
// marked cells, and an undo stack shared between editors.
#include "EditorFixture.h"

#include "richtext/model/EngineSettings.h"
#include "richtext/model/RtUndoStack.h"
#include "richtext/model/TextHeader.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// RtEngine() is reached without an editor, so what is written to WysiwygOff lives outside this
// test's own objects. It is set to true only for the one check in the middle and is false again
// before the last WYSIWYG check.
TEST(EditorProperties, SwitchesThatReportOrFallBack) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    EXPECT_EQ(core.WYSIWYG(), !RtEngine().WysiwygOff);
    EXPECT_EQ(core.DBCSMode(), 0);
    // The mask drops the top byte, so only the 24 colour bits are compared.
    EXPECT_EQ(core.Color() & 0xFFFFFF, gdi::SysColor(gdi::COLOR_WINDOW) & 0xFFFFFF);
    std::vector<std::pair<int32_t, std::string>> status;
    core.Text().OnSetStatusString = [&](TRtCustomRtfEditClass*, int32_t code, const std::string& text) {
        status.emplace_back(code, text);
    };
    core.SetInserting(false);
    core.SetInserting(true);
    // The whole list is compared, so a second report for one switch, or the two in the wrong
    // order, fails as well.
    const std::vector<std::pair<int32_t, std::string>> expected = {{5, ""}, {5, "INS"}};
    EXPECT_EQ(status, expected);

    // WYSIWYG stays off while the engine has it switched off.
    RtEngine().WysiwygOff = true;
    // Going to off first makes the next call a real request to switch on, so the false read
    // afterwards is a refusal.
    core.SetWYSIWYG(false);
    core.SetWYSIWYG(true);
    EXPECT_FALSE(core.WYSIWYG());
    RtEngine().WysiwygOff = false;
    // The setter is called again once the engine allows it; the test does not expect the refused
    // request to take effect by itself.
    core.SetWYSIWYG(true);
    EXPECT_TRUE(core.WYSIWYG());

    // Double-byte options count only with the enabled bit.
    core.SetDBCSMode(rtdb_CalcCharWidth);
    EXPECT_EQ(core.Text().DoubleByteOptions, 0);
    core.SetDBCSMode(rtdb_Enabled | rtdb_CalcCharWidth);
    EXPECT_EQ(core.Text().DoubleByteOptions, rtdb_Enabled | rtdb_CalcCharWidth);

    // A Cyrillic keyboard: new text takes its font in that character set.
    core.SetTextLoadFormat("RTF");
    core.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Text\\par}");
    // Held by reference, so the lookups below see the font table as SetKeyboardCharset left it.
    // The font index is read after that call for the same reason.
    const TTextHeader& header = core.Text().Header();
    core.SetKeyboardCharset(204);
    const uint8_t font = core.Text().CurrentAttr.font;
    EXPECT_EQ(header.Fonts[font].name, "Arial");
    EXPECT_EQ(header.Fonts[font].charset, 204);
}

TEST(EditorChecks, ASharedUndoStackOutlivesAnEditorThatLeftIt) {
    // Declared before the editors, so it is destroyed after them; an editor attached to it must
    // not outlive it.
    TRtUndoStack stack;
    TShownEditor a;
    int32_t changes = 0;
    // The comparison adds 1 only when the stack reported is the shared one, so the count of 1
    // below proves which stack was announced.
    a.edit.Core().OnChangeUndoStack = [&](TRtUndoStack& s) { changes += &s == &stack; };
    a.edit.Core().SetRtUndoStack(&stack);
    EXPECT_EQ(changes, 1);
    a.edit.Core().InsertText("A");
    {
        auto b = std::make_unique<TShownEditor>();
        b->edit.Core().SetRtUndoStack(&stack);
        b->edit.Core().InsertText("B");
    }
    // The departed editor's records went with it; undo reaches the one left.
    a.edit.Core().Undo();
    // Two insertions were made, A and then B, so undo is asked for twice; the text is checked only
    // after both calls.
    a.edit.Core().Undo();
    EXPECT_EQ(a.Plain(), "");
    a.edit.Core().SetRtUndoStack(nullptr);
    EXPECT_EQ(a.edit.Core().RtUndoStack(), nullptr);
}

TEST(EditorChecks, CharactersAreReadAsTheyLookAndTheLoadFormatStays) {
    struct Case {
        const char* chars;
        const char* plain;
        bool bold;
    };
    // The first text opens with an RTF header and is read as RTF although the load format is ANSI;
    // its closing \par leaves an empty second paragraph, hence the "|" at the end. The second
    // holds braces and \b but no header, so each character stays as it is.
    const std::vector<Case> cases = {
        {"{\\rtf1\\ansi {\\b fett} normal\\par}", "fett normal|", true},
        {"C:\\temp {\\b nicht}", "C:\\temp {\\b nicht}", false},
    };
    for (const Case& c : cases) {
        TShownEditor e;
        TRtEditorCore& core = e.edit.Core();
        core.SetTextLoadFormat("ANSI");
        core.SetTextFromPChar(c.chars);
        EXPECT_EQ(e.Plain(), c.plain) << c.chars;
        const TParagraph* first = core.Text().FirstPar();
        EXPECT_EQ((core.Text().GetAttr(first->firstLine, 0).style & afsBold) != 0, c.bold) << c.chars;
        EXPECT_EQ(core.TextLoadFormat(), "ANSI") << c.chars;
        EXPECT_TRUE(core.Modified()) << c.chars;
        core.SetTextFromPChar("");
        EXPECT_EQ(e.Plain(), "") << c.chars;
    }
}

TEST(EditorChecks, MarkedCellsAreEmptiedAsOneUndoStep) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    ASSERT_TRUE(core.InsertTable(2, 1, false, {"links", "rechts"}));
    TRtEditText& t = core.Text();
    std::vector<TParagraph*> cells;
    // Cells are paragraphs in the same linked list as the rest of the text, told apart only by
    // IsCell().
    for (TParagraph* p = t.FirstPar(); p; p = p->next) {
        if (p->IsCell()) cells.push_back(p);
    }
    ASSERT_EQ(cells.size(), 2u);
    // Taken after the table was inserted, so the single undo at the end must bring back both cell
    // texts and leave the table standing.
    const std::string before = e.Plain();
    ASSERT_NE(before.find("links"), std::string::npos);
    EXPECT_GT(core.SelectTableOfPar(cells[0]), 0);
    // Passes the first paragraph if it lies outside the table and null if it is itself a cell; 0
    // is expected either way.
    EXPECT_EQ(core.SelectTableOfPar(t.FirstPar()->IsCell() ? nullptr : t.FirstPar()), 0);
    ASSERT_TRUE(t.MarkCellBlock(cells[0], cells[1]));
    core.ClearSelectedCells();
    EXPECT_EQ(e.Plain().find("links"), std::string::npos);
    EXPECT_EQ(e.Plain().find("rechts"), std::string::npos);
    EXPECT_EQ(t.MarkedCount, 0);
    core.Undo();
    EXPECT_EQ(e.Plain(), before);
}

// A line spacing given to the paragraphs is the one the text saved brings
// back: a fresh editor that reads it lays its lines out as high.
TEST(EditorProperties, LineSpacingGivenIsTheOneTheSavedTextBringsBack) {
    struct TCase {
        const char* name;
        // A positive value is a minimum height and a negative one an exact height. With multiple
        // set it counts 240ths of a line, so 1000 is about 4.17 lines.
        int32_t twips;
        bool multiple;
    };
    const TCase cases[] = {
        {"at least 1000 twips", 1000, false},
        {"1000/240 lines", 1000, true},
        {"at least 700 twips", 700, false},
        {"exactly 1000 twips", -1000, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TShownEditor e;
        TRtEditorCore& core = e.edit.Core();
        core.SetTextLoadFormat("RTF");
        // \fs20 is 10 point, or 200 twips, so even the smallest case, 700 twips, makes the lines
        // clearly higher than automatic.
        core.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 One\\par Two\\par}");
        const int32_t automatic = core.Text().FirstPar()->firstLine->height;
        core.SelectAll();
        TRtSetModeControl& a = e.edit.Attributes();
        a.BeginUpdate();
        // The flag decides how the number is read, so both are given within one update.
        a.SetMultSpaceBetween(c.multiple);
        a.SetSpaceBetween(c.twips);
        a.EndUpdate();
        const TParagraph& edited = *core.Text().FirstPar();
        // Without this check, a spacing that was never applied would pass the comparisons below,
        // as both editors would show automatic lines.
        EXPECT_NE(edited.firstLine->height, automatic);

        TShownEditor fresh;
        fresh.edit.Core().SetTextLoadFormat("RTF");
        fresh.edit.Core().SetText(e.edit.GetText());
        const TParagraph& read = *fresh.edit.Core().Text().FirstPar();
        EXPECT_EQ(read.lineSpacing, edited.lineSpacing);
        // The number alone is not enough: 1000 stands for twips in one case and for 240ths of a
        // line in another.
        EXPECT_EQ(read.Has(pfMultSpacing), edited.Has(pfMultSpacing));
        EXPECT_EQ(read.firstLine->height, edited.firstLine->height);
    }
}

// Subscript or superscript switched on and then an empty paragraph made, by
// Enter or as the cells of a table: the empty lines are as high as those of a
// fresh editor that reads the text saved.
TEST(EditorProperties, EmptyParagraphsAfterARaisedOrLoweredLookAreAsHighAsTheTextSaved) {
    struct TCase {
        const char* name;
        int32_t script;  // the character command: 7 subscript, 8 superscript
        bool table;
    };
    const TCase cases[] = {
        {"subscript, Enter", 7, false},
        {"subscript, a table", 7, true},
        {"superscript, a table", 8, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TShownEditor e;
        TRtEditorCore& core = e.edit.Core();
        core.SetTextLoadFormat("RTF");
        core.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs40 Text\\par}");
        // The cursor goes to the end of the text with nothing selected, so the command sets the
        // look for what comes next and not for "Text".
        e.Key(Qt::Key_End, Qt::ControlModifier);
        uint8_t code = kRtCmdExecute;
        e.edit.Commands().ExecuteCommand(code, kRtGroupCharacter, c.script);
        if (c.table) {
            ASSERT_TRUE(core.InsertTable(1, 2, false));
        } else {
            e.Key(Qt::Key_Return);
        }
        TShownEditor fresh;
        fresh.edit.Core().SetTextLoadFormat("RTF");
        fresh.edit.Core().SetText(e.edit.GetText());
        int32_t index = 0;
        const TParagraph* p = core.Text().FirstPar();
        const TParagraph* q = fresh.edit.Core().Text().FirstPar();
        // Both lists are walked in step and the loop ends with the shorter one; the check after
        // it, that both ran out together, catches a differing number of paragraphs.
        for (; p && q; p = p->next, q = q->next, ++index) {
            EXPECT_EQ(p->firstLine->height, q->firstLine->height) << "paragraph " << index;
        }
        EXPECT_EQ(p == nullptr, q == nullptr);
        // Keeps the test from passing after comparing a single paragraph, or none.
        EXPECT_GE(index, 2);
    }
}
