// The editor's properties after creation, the display options it shares
// with other editors, the edit check of a full edit box, and an undo stack
// shared between editors.
#include "EditorFixture.h"

#include "richtext/model/EngineSettings.h"
#include "richtext/model/RtUndoStack.h"
#include "richtext/model/TextHeader.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Lines of the first paragraph as laid out.
int32_t FirstParagraphLines(TRtCustomRtfEdit& edit) {
    int32_t lines = 0;
    for (const TLine* l = edit.Text().FirstPar()->firstLine; l; l = l->next) ++lines;
    return lines;
}

struct TNarrowEditor : TShownEditor {
    TNarrowEditor() {
        edit.resize(160, 200);
        QCoreApplication::processEvents();
        edit.Core().SetTextLoadFormat("RTF");
        std::string hidden;
        for (int i = 0; i < 20; ++i) hidden += " und ein langer versteckter Text";
        edit.SetText("{\\rtf1\\ansi Sichtbar{\\v" + hidden + "} Ende\\par}");
    }
};

}  // namespace

TEST(EditorProperties, ANewEditorStartsWithItsDocumentedValues) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    const TRtEditText& t = core.Text();
    const uint32_t editOptions = rtTableResizing | rtTableColumnResizing | rtObjectMoving | rtObjectResizingWidth |
                                 rtObjectResizingHeight | rtObjectResizingKeepRatio | rtObjectSelecting |
                                 rtObjectDeletion | rtSpreadsheetCursorMovement | rtActivateUndo |
                                 rtActivateUndoHotkey | rtActivateRedo | rtActivateRedoHotkey | rtMoveCPOnPageUpDown;
    struct Row {
        const char* name;
        int64_t value;
        int64_t expected;
    };
    const std::vector<Row> rows = {
        {"EditOptions", core.EditOptions(), editOptions},
        {"ViewOptions", core.ViewOptions(), 0},
        {"ShareOptions", core.ShareOptions, 0},
        {"Color", core.Color() & 0xFFFFFF, gdi::SysColor(gdi::COLOR_WINDOW) & 0xFFFFFF},
        {"AutoZoom", core.AutoZoom(), rtAutoZoomOff},
        {"Zooming", core.Zooming(), 100},
        {"WYSIWYG", core.WYSIWYG(), !RtEngine().WysiwygOff},
        {"DBCSMode", core.DBCSMode(), 0},
        {"BackgroundScrolling", core.BackgroundScrolling, true},
        {"ReadOnly", core.ReadOnly(), false},
        {"Inserting", core.Inserting(), true},
        {"EditBoxModes", t.EditBoxModes, 0},
        {"MaxLength", t.MaxTextLength, 0},
        {"ClipboardOptions", core.ClipboardOptions, 0},
        {"DragAndDropSupport", core.DragAndDropSupport, true},
        {"RtUndoStack", core.RtUndoStack() != nullptr, false},
        {"Modified", core.Modified(), false},
        {"full colour table", t.ExtendedColors, true},
    };
    for (const Row& r : rows) EXPECT_EQ(r.value, r.expected) << r.name;
    EXPECT_EQ(core.TextSaveFormat(), "AUTO");
    EXPECT_EQ(core.TextLoadFormat(), "AUTO");
}

TEST(EditorProperties, SharedOptionsReachEveryOtherEditorOnce) {
    TNarrowEditor a;
    TNarrowEditor b;
    TNarrowEditor c;
    const int32_t hiddenLines = FirstParagraphLines(b.edit);
    int32_t sets = 0;
    b.edit.Core().Text().OnSetStatusString = [&](TRtCustomRtfEditClass*, int32_t, const std::string&) { ++sets; };

    // Showing carriage returns only repaints: the hidden text stays out of the layout.
    a.edit.Core().ShareOptions = kRtShareViewOptions;
    a.edit.Core().SetViewOptions(rtShowCR);
    for (TNarrowEditor* e : {&a, &b, &c}) EXPECT_EQ(e->edit.Core().ViewOptions(), rtShowCR);
    EXPECT_EQ(FirstParagraphLines(b.edit), hiddenLines);
    // Showing hidden text lays every editor's text out again.
    a.edit.Core().SetViewOptions(rtShowCR | rtShowInvisibleText);
    EXPECT_GT(FirstParagraphLines(b.edit), hiddenLines);
    EXPECT_GT(FirstParagraphLines(a.edit), hiddenLines);

    // An editor without the sharing bit changes only itself.
    b.edit.Core().SetViewOptions(0);
    EXPECT_EQ(a.edit.Core().ViewOptions(), rtShowCR | rtShowInvisibleText);
    EXPECT_EQ(FirstParagraphLines(b.edit), hiddenLines);

    // Edit options share through their own bit, and the sharing editor
    // is reached again by no one (no endless passing on).
    b.edit.Core().ShareOptions = kRtShareEditOptions;
    c.edit.Core().ShareOptions = kRtShareEditOptions;
    b.edit.Core().SetEditOptions(rtAlwaysInsert);
    for (TNarrowEditor* e : {&a, &b, &c}) EXPECT_EQ(e->edit.Core().EditOptions(), uint32_t(rtAlwaysInsert));
    EXPECT_EQ(a.edit.Core().ViewOptions(), rtShowCR | rtShowInvisibleText);  // view options untouched
    EXPECT_EQ(sets, 0);
    // A destroyed editor leaves the list.
    const size_t count = TRtEditorCore::Editors().size();
    {
        TShownEditor d;
        EXPECT_EQ(TRtEditorCore::Editors().size(), count + 1);
    }
    EXPECT_EQ(TRtEditorCore::Editors().size(), count);
}

TEST(EditorProperties, SwitchesThatReportOrFallBack) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    std::vector<std::pair<int32_t, std::string>> status;
    core.Text().OnSetStatusString = [&](TRtCustomRtfEditClass*, int32_t code, const std::string& text) {
        status.emplace_back(code, text);
    };
    core.SetInserting(false);
    core.SetInserting(true);
    const std::vector<std::pair<int32_t, std::string>> expected = {{5, ""}, {5, "INS"}};
    EXPECT_EQ(status, expected);

    // WYSIWYG stays off while the engine has it switched off.
    RtEngine().WysiwygOff = true;
    core.SetWYSIWYG(false);
    core.SetWYSIWYG(true);
    EXPECT_FALSE(core.WYSIWYG());
    RtEngine().WysiwygOff = false;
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
    const TTextHeader& header = core.Text().Header();
    core.SetKeyboardCharset(204);
    const uint8_t font = core.Text().CurrentAttr.font;
    EXPECT_EQ(header.Fonts[font].name, "Arial");
    EXPECT_EQ(header.Fonts[font].charset, 204);
}

TEST(EditorChecks, AFullEditBoxRefusesEditsAndAnOpenOneTakesThem) {
    TShownEditor e;
    e.edit.resize(200, 60);
    QCoreApplication::processEvents();
    TRtEditorCore& core = e.edit.Core();
    core.SetTextLoadFormat("RTF");
    core.SetText("{\\rtf1\\ansi eins\\par zwei\\par drei\\par vier\\par fuenf\\par sechs\\par sieben\\par acht\\par}");
    TRtEditText& t = core.Text();
    t.EditBoxModes = rtemLimitTextHeight;
    t.InitEditBoxMode();
    const std::string before = e.Plain();
    EXPECT_FALSE(core.CanEdit());
    core.InsertText("neu");
    EXPECT_EQ(e.Plain(), before);
    t.EditBoxModes = 0;
    t.InitEditBoxMode();
    EXPECT_TRUE(core.CanEdit());
    EXPECT_TRUE(core.TextTouched);
    core.InsertText("neu");
    EXPECT_NE(e.Plain(), before);
}

TEST(EditorChecks, ASharedUndoStackOutlivesAnEditorThatLeftIt) {
    TRtUndoStack stack;
    TShownEditor a;
    int32_t changes = 0;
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
    for (TParagraph* p = t.FirstPar(); p; p = p->next) {
        if (p->IsCell()) cells.push_back(p);
    }
    ASSERT_EQ(cells.size(), 2u);
    const std::string before = e.Plain();
    ASSERT_NE(before.find("links"), std::string::npos);
    EXPECT_GT(core.SelectTableOfPar(cells[0]), 0);
    EXPECT_EQ(core.SelectTableOfPar(t.FirstPar()->IsCell() ? nullptr : t.FirstPar()), 0);
    ASSERT_TRUE(t.MarkCellBlock(cells[0], cells[1]));
    core.ClearSelectedCells();
    EXPECT_EQ(e.Plain().find("links"), std::string::npos);
    EXPECT_EQ(e.Plain().find("rechts"), std::string::npos);
    EXPECT_EQ(t.MarkedCount, 0);
    core.Undo();
    EXPECT_EQ(e.Plain(), before);
}
