// Keys of the editor control that move, select and delete: the table-only
// option, the engine's edit lock, words across wrapped lines, table cells and
// text not shown, the column of Up and Down (the view scrolled sideways too),
// the page keys, undo in a read-only text, the undo steps of keys at one
// place and the look of text typed into an empty styled paragraph; and the
// text handed out as a string.
#include "EditorFixture.h"

#include "richtext/layout/RtObjectEnv.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtUndoStack.h"
#include "richtext/model/ModelFixtures.h"
#include "richtext/model/TextOptions.h"
#include "support/PlainPng.h"

#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct TKeyPress {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// Sets the engine's edit lock for its lifetime.
struct TEngineLocked {
    TEngineLocked() { RtEngine().EditLock = true; }
    ~TEngineLocked() { RtEngine().EditLock = false; }
};

// A paragraph wrapped at the window into at least two lines.
struct TWrappedEditor : TShownEditor {
    TWrappedEditor() {
        edit.Core().SetWordWrap(true);
        Type(QStringLiteral("eins zwei drei vier fuenf sechs sieben acht neun zehn elf zwoelf dreizehn vierzehn "
                            "fuenfzehn sechzehn siebzehn achtzehn neunzehn zwanzig einundzwanzig"));
    }
    TLine* FirstLine() { return edit.Text().FirstPar()->firstLine; }
    // The character index of the start of the second line.
    int32_t SecondLineStart() { return int32_t(FirstLine()->Length()); }
    void ToSecondLineStart() { edit.Text().Cursor = {edit.Text().FirstPar(), FirstLine()->next, 0}; }
    // Where the last word of the first line begins (the line ends with a blank).
    int32_t LastWordOfFirstLine() {
        const std::string first(FirstLine()->Text(), FirstLine()->Length());
        return int32_t(first.find_last_of(' ', first.size() - 2) + 1);
    }
};

// "vorher", a 2x2 table holding "Anna", "Berta", "Carla" and an empty cell, and "nachher".
struct TCellEditor : TShownEditor {
    TCellEditor() {
        edit.Core().TypeChars("vorher\rnachher");
        edit.Text().SetCursorToIndex(0);
        edit.Core().InsertTable(2, 2, true, {"Anna", "Berta"});
        Cell(2);
        edit.Core().TypeChars("Carla");
    }
    // Puts the cursor into a cell (in text order) at an offset.
    void Cell(int index, int32_t offset = 0) {
        int found = 0;
        for (TParagraph* p = edit.Text().FirstPar(); p; p = p->next) {
            if (p->IsCell() && found++ == index) edit.Text().Cursor = {p, p->firstLine, offset};
        }
    }
};

}  // namespace

TEST(EditorKeys, OutsideTablesTheTableOnlyOptionLetsNoKeyEdit) {
    const std::vector<TKeyPress> edits = {
        {"letter", 0, Qt::NoModifier, QStringLiteral("x")},
        {"Enter", Qt::Key_Return, Qt::NoModifier, {}},
        {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, {}},
        {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, {}},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, {}},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, {}},
        {"Ctrl+Backspace", Qt::Key_Backspace, Qt::ControlModifier, {}},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, {}},
        {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier, {}},
    };
    for (const TKeyPress& k : edits) {
        SCOPED_TRACE(k.name);
        TShownEditor e;
        e.Type(QStringLiteral("eins zwei drei"));
        TRtEditText& t = e.edit.Text();
        t.EditOptions |= rtNoEditOutsideTable;
        t.SetCursorToIndex(7);
        e.Key(k.key, k.modifiers, k.text);
        EXPECT_EQ(e.Plain(), "eins zwei drei");
        e.Key(Qt::Key_Left);
        EXPECT_EQ(t.GetCursorIndex(), 6) << "the arrows still move";
    }
}

TEST(EditorKeys, WhileTheEngineIsLockedKeysAndEditsDoNothing) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    TRtEditText& t = e.edit.Text();
    e.Type(QStringLiteral("eins zwei"));
    t.SetCursorToIndex(4);
    {
        TEngineLocked locked;
        for (const TKeyPress& k : {TKeyPress{"letter", 0, Qt::NoModifier, QStringLiteral("x")},
                                   TKeyPress{"Backspace", Qt::Key_Backspace, Qt::NoModifier, {}},
                                   TKeyPress{"Delete", Qt::Key_Delete, Qt::NoModifier, {}},
                                   TKeyPress{"Enter", Qt::Key_Return, Qt::NoModifier, {}},
                                   TKeyPress{"Right", Qt::Key_Right, Qt::NoModifier, {}},
                                   TKeyPress{"Ctrl+End", Qt::Key_End, Qt::ControlModifier, {}},
                                   TKeyPress{"Ctrl+A", Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01")}}) {
            e.Key(k.key, k.modifiers, k.text);
            EXPECT_EQ(e.Plain(), "eins zwei") << k.name;
            EXPECT_EQ(t.GetCursorIndex(), 4) << k.name;
            EXPECT_FALSE(t.HasSelection()) << k.name;
        }
        e.Commit(QStringLiteral("y"));
        core.InsertText("z");
        EXPECT_FALSE(core.CanEdit());
        EXPECT_EQ(e.Plain(), "eins zwei");
    }
    e.Type(QStringLiteral("x"));
    EXPECT_EQ(e.Plain(), "einsx zwei");

    // A selected picture stays too.
    const QByteArray png = PlainPng(48, 48, Qt::blue);
    e.edit.SetText("{\\rtf1\\ansi a{\\pict\\pngblip\\picw48\\pich48 " + png.toHex().toStdString() + "}b\\par}");
    TTextObj* picture = nullptr;
    for (TRtListItem* i = t.ObjRefs().First(); i && !picture; i = i->next) {
        picture = &static_cast<TRtObjReferenceItem*>(i)->obj;
    }
    ASSERT_NE(picture, nullptr);
    const gdi::Rect area = t.ObjectScreenRect(picture);
    e.Click({(area.left + area.right) / 2, (area.top + area.bottom) / 2});
    ASSERT_EQ(e.edit.Objects().SelectedReference(), picture);
    TEngineLocked locked;
    e.Key(Qt::Key_Delete);
    EXPECT_EQ(e.Plain(), "a\x01" "b|");
}

// The end of a wrapped line and the start of the next one are one place:
// the word keys go on from it at the first press.
TEST(EditorKeys, WordKeysGoOverTheEndOfAWrappedLine) {
    {
        TWrappedEditor e;
        TRtEditText& t = e.edit.Text();
        ASSERT_NE(e.FirstLine()->next, nullptr);
        e.ToSecondLineStart();
        e.Key(Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(t.GetCursorIndex(), e.LastWordOfFirstLine());
        e.Key(Qt::Key_Right, Qt::ControlModifier);
        EXPECT_EQ(t.GetCursorIndex(), e.SecondLineStart());
        EXPECT_EQ(t.Cursor.line, e.FirstLine()->next) << "the cursor shows at the start of the second line";
        e.Key(Qt::Key_Right, Qt::ControlModifier);
        const std::string second(e.FirstLine()->next->Text(), e.FirstLine()->next->Length());
        EXPECT_EQ(t.GetCursorIndex(), e.SecondLineStart() + int32_t(second.find(' ') + 1));
    }
    {
        TWrappedEditor e;
        const std::string before = e.Plain();
        const int32_t from = e.LastWordOfFirstLine();
        const int32_t to = e.SecondLineStart();
        e.ToSecondLineStart();
        e.Key(Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(e.Plain(), before.substr(0, size_t(from)) + before.substr(size_t(to)));
    }
}

TEST(EditorKeys, PageKeysWithoutShiftLeaveNoSelectionBehind) {
    TShownEditor e;
    TRtEditText& t = e.edit.Text();
    for (int i = 0; i < 60; ++i) e.edit.Core().TypeChars("Zeile\r");
    e.Key(Qt::Key_Home, Qt::ControlModifier);
    e.Key(Qt::Key_PageDown, Qt::ShiftModifier);
    ASSERT_TRUE(t.HasSelection());
    e.Key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_TRUE(t.HasSelection()) << "Ctrl only scrolls; the cursor stays";
    e.Key(Qt::Key_PageDown);
    EXPECT_FALSE(t.HasSelection());
    const int32_t at = t.GetCursorIndex();
    e.Key(Qt::Key_PageUp, Qt::ShiftModifier);
    ASSERT_TRUE(t.HasSelection());
    e.Key(Qt::Key_PageUp);
    EXPECT_FALSE(t.HasSelection());
    e.Type(QStringLiteral("x"));
    EXPECT_EQ(e.Plain().size(), 60 * 6 + 1) << "typing replaces nothing";
    EXPECT_LT(t.GetCursorIndex(), at);
}

TEST(TextAccess, PlainTextAsAStringEndsWithItsLastCharacter) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    core.TypeChars("eins\rzwei");
    core.SetTextSaveFormat("ANSI");
    EXPECT_EQ(core.GetText(), "eins\r\nzwei");
    e.edit.Text().SetSelection(1, 2);
    EXPECT_EQ(core.GetSelText(), "in");
}

// Up and Down go on in the column where the cursor stood when they began:
// after typing, after a click and through a shorter line between.
TEST(EditorKeys, UpAndDownKeepTheColumnWhereTheyBegan) {
    TShownEditor e;
    TRtEditText& t = e.edit.Text();
    e.edit.Core().TypeChars("eine lange erste Zeile\rab\reine lange erste Zeile");
    const auto at = [&] { return std::make_pair(t.Cursor.par->index, t.Cursor.offset); };
    e.Key(Qt::Key_Up);
    EXPECT_EQ(at(), std::make_pair(1, 2)) << "from the end of the typed line to the end of the short one";
    e.Key(Qt::Key_Up);
    EXPECT_EQ(at(), std::make_pair(0, 22)) << "back in the column of the typed line's end";
    e.Key(Qt::Key_End, Qt::ControlModifier);
    e.Key(Qt::Key_Left);
    e.Key(Qt::Key_Up);
    e.Key(Qt::Key_Up);
    EXPECT_EQ(at(), std::make_pair(0, 21));

    TParagraph* third = t.FirstPar()->next->next;
    const int32_t x = t.CharIndexToX(third, third->firstLine, 12) + 2;
    const int32_t y = third->firstLine->yPos + third->firstLine->height / 2 - t.VertScroll;
    e.Click({t.ScaleByZoom(x + t.LeftInset), t.ScaleByZoom(y + t.TopInset)});
    ASSERT_EQ(at(), std::make_pair(2, 12));
    e.Key(Qt::Key_Up);
    e.Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(at(), std::make_pair(0, 12));
    e.Key(Qt::Key_Down);
    e.Key(Qt::Key_Down);
    EXPECT_EQ(at(), std::make_pair(2, 12));
}

// The column Up and Down keep is one of the text, wherever the view stands
// sideways: a short line between scrolls the view back to its start, and
// the bar moves it between two keys.
TEST(EditorKeys, UpAndDownKeepTheirColumnWhenTheViewScrollsSideways) {
    const std::string line = "eine Zeile, die weit ueber den rechten Rand des Fensters hinaus reicht und dann noch "
                             "ein ganzes Stueck weiter geht, bis sie endlich aufhoert";
    TShownEditor e;
    e.edit.SetText("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\paperw30000\\f0\\fs22 " + line + "\\par ab\\par " +
                   line + "\\par " + line + "}");
    QCoreApplication::processEvents();
    TRtEditText& t = e.edit.Text();
    const auto at = [&] { return std::make_pair(t.Cursor.par->index, t.Cursor.offset); };
    const int32_t column = int32_t(line.size()) - 10;
    e.Key(Qt::Key_Home, Qt::ControlModifier);
    e.Key(Qt::Key_End);
    for (int32_t i = 0; i < 10; ++i) e.Key(Qt::Key_Left);
    ASSERT_EQ(at(), std::make_pair(0, column));
    const int32_t scrolled = t.HorzScroll;
    ASSERT_LT(scrolled, 0) << "the view shows the column right of the window's first width";

    e.Key(Qt::Key_Down);
    ASSERT_EQ(at(), std::make_pair(1, 2));
    ASSERT_GT(t.HorzScroll, scrolled) << "the view went back to show the short line's end";
    e.Key(Qt::Key_Down);
    EXPECT_EQ(at(), std::make_pair(2, column)) << "through a short line that scrolled the view";

    // From the column anew, which the first Down keeps.
    e.Key(Qt::Key_End);
    for (int32_t i = 0; i < 10; ++i) e.Key(Qt::Key_Left);
    e.Key(Qt::Key_Down);
    ASSERT_EQ(at(), std::make_pair(3, column));
    e.edit.horizontalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(t.HorzScroll, 0);
    e.Key(Qt::Key_Up);
    EXPECT_EQ(at(), std::make_pair(2, column)) << "after the bar moved the view";
}

// The cursor moved into an empty paragraph of a style: text typed there
// looks as the style does, not as the text before it.
TEST(EditorKeys, AnEmptyStyledParagraphGivesTypedTextItsStylesLook) {
    const char* const sheet = "{\\rtf1\\ansi{\\stylesheet{\\s1\\fs40 Titel;}}";
    for (const std::string body : {"\\pard\\s1\\fs40\\par\\pard\\fs20 text\\par}",
                                   "\\pard\\fs20 text\\par\\pard\\s1\\fs40\\par\\pard\\fs20 mehr\\par}"}) {
        SCOPED_TRACE(body);
        TShownEditor e;
        TRtEditText& t = e.edit.Text();
        e.edit.Core().SetTextLoadFormat("RTF");
        e.edit.Core().SetText(sheet + body);
        e.Key(Qt::Key_End, Qt::ControlModifier);
        e.Key(Qt::Key_Home, Qt::ControlModifier);
        if (t.FirstPar()->style == 0) e.Key(Qt::Key_Down);
        ASSERT_EQ(t.Cursor.par->style, 1);
        e.Type(QStringLiteral("x"));
        EXPECT_EQ(t.GetAttr(t.Cursor.par->firstLine, 0).size, 20);
    }
}

TEST(EditorKeys, UndoAndRedoLeaveAReadOnlyTextAsItIs) {
    TShownEditor e;
    e.Type(QStringLiteral("eins zwei"));
    e.Key(Qt::Key_Backspace, Qt::ControlModifier);
    e.edit.SetReadOnly(true);
    e.Key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    e.Key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(e.Plain(), "eins ");
    e.edit.SetReadOnly(false);
    e.Key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    ASSERT_EQ(e.Plain(), "eins zwei");
    e.edit.SetReadOnly(true);
    e.Key(Qt::Key_Y, Qt::ControlModifier, QStringLiteral("\x19"));
    e.Key(Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(e.Plain(), "eins zwei");
}

// Ctrl+Backspace and Ctrl+Delete at the edge of a cell take no word from
// the cell beside it (that would empty a block of cells).
TEST(EditorKeys, WordDeletionStopsAtTheEdgeOfATableCell) {
    struct Case {
        const char* name;
        int cell;
        int32_t offset;
        int key;
    };
    for (const Case& c : {Case{"start of the second cell", 1, 0, Qt::Key_Backspace},
                          Case{"start of the second row", 2, 0, Qt::Key_Backspace},
                          Case{"end of the first cell", 0, 4, Qt::Key_Delete},
                          Case{"end of the first row", 1, 5, Qt::Key_Delete}}) {
        SCOPED_TRACE(c.name);
        TCellEditor e;
        e.Cell(c.cell, c.offset);
        e.Key(c.key, Qt::ControlModifier);
        EXPECT_EQ(e.Plain(), "vorher|Anna|Berta|Carla||nachher");
        EXPECT_FALSE(e.edit.Text().HasSelection());
    }
    TCellEditor e;
    e.Cell(1, 5);
    e.Key(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(e.Plain(), "vorher|Anna||Carla||nachher") << "inside a cell a word goes as anywhere";
}

// A link keeps its target as hidden text after the words shown: the word
// keys and Backspace pass over it instead of taking it apart unseen.
TEST(EditorKeys, KeysPassOverTextThatIsNotShown) {
    const std::string rtf =
        "{\\rtf1\\ansi Siehe {\\field{\\*\\fldinst { HYPERLINK \"http://x.de\"}}{\\fldrslt{Seite}}} mehr\\par}";
    TShownEditor e;
    TRtEditText& t = e.edit.Text();
    e.edit.Core().SetTextLoadFormat("RTF");
    e.edit.SetText(rtf);
    ASSERT_EQ(e.Plain(), "Siehe Seitehttp://x.de mehr|");
    const int32_t mehr = 23;  // after "Siehe Seite", the target and the blank
    e.Key(Qt::Key_Home, Qt::ControlModifier);
    std::vector<int32_t> stops;
    for (int i = 0; i < 2; ++i) {
        e.Key(Qt::Key_Right, Qt::ControlModifier);
        stops.push_back(t.GetCursorIndex());
    }
    e.Key(Qt::Key_Left, Qt::ControlModifier);
    stops.push_back(t.GetCursorIndex());
    EXPECT_EQ(stops, (std::vector<int32_t>{6, mehr, 6}));

    t.SetCursorToIndex(mehr - 1);  // right after the link
    e.Key(Qt::Key_Backspace);
    EXPECT_EQ(e.Plain(), "Siehe Seithttp://x.de mehr|") << "the last letter shown goes, the target stays";
    e.Key(Qt::Key_Delete);
    EXPECT_EQ(e.Plain(), "Siehe Seithttp://x.demehr|") << "the next character shown goes";

    e.edit.SetText(rtf);
    t.SetCursorToIndex(mehr);
    e.Key(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(e.Plain(), "Siehe mehr|") << "the link goes as one word, with its target";
}

// On the first line shown Shift+Up selects to the start of the text, on the
// last one Shift+Down to its end, also with hidden paragraphs beyond them.
TEST(EditorKeys, ShiftUpAndDownOnTheOuterLinesShownSelectToTheTextsEnds) {
    for (const bool down : {false, true}) {
        TShownEditor e;
        TRtEditText& t = e.edit.Text();
        e.edit.Core().TypeChars("eins\rzwei\rdrei");
        t.FirstPar()->flags |= pfHidden;
        t.GetLastParagraph()->flags |= pfHidden;
        e.edit.Core().ReformatAll(false);
        TParagraph* shown = t.FirstPar()->next;
        t.Cursor = {shown, shown->firstLine, 2};
        e.Key(down ? Qt::Key_Down : Qt::Key_Up, Qt::ShiftModifier);
        EXPECT_EQ(t.GetCursorIndex(), down ? 14 : 0) << down;
        EXPECT_TRUE(t.HasSelection()) << down;
    }
}

// A text of more than 16,777,215 characters (the text's end lies beyond the
// old "everything" count): Select All (the command and Ctrl+A) runs to the
// text's end, and so does a character handed over "to the end". The text
// is never laid out and keeps no attributes; only its places count.
TEST(EditorKeys, SelectAllAndTheTextsEndReachPastSixteenMillionCharacters) {
    TRtEditorCore core;
    core.BeginUpdate();
    core.Text().SetTextMode(1);
    std::vector<std::string> paragraphs(17, std::string(1'000'000, 'x'));
    paragraphs.push_back("Ende");
    Fill(core.Text(), paragraphs);
    const int32_t length = 17 * 1'000'001 + 4;  // each paragraph end counts one
    ASSERT_GT(length, 16'777'215);
    const auto expectAllSelected = [&](const char* how) {
        SCOPED_TRACE(how);
        int32_t start = -1;
        int32_t selected = -1;
        ASSERT_TRUE(core.Text().GetSelPosLen(start, selected));
        EXPECT_EQ(start, 0);
        EXPECT_EQ(selected, length);
    };
    core.SelectAll();
    expectAllSelected("command");
    core.CancelSelection();
    core.KeyDown(Qt::Key_A, Qt::ControlModifier);
    expectAllSelected("Ctrl+A");
    core.CancelSelection();
    core.InputCharAt(true, 0, nullptr, 0);
    EXPECT_EQ(core.Text().GetCursorIndex(), length);
}

// Keys at one place, as a user types them, share one undo step (the
// paragraph is recorded once for the series, not at every key), whatever
// the letter's script; a move of the cursor starts the next step.
TEST(EditorKeys, KeysAtOnePlaceShareOneUndoStepAndAMoveStartsTheNext) {
    const TKeyPress keys[] = {
        {"Latin letter", 0, Qt::NoModifier, QStringLiteral("x")},
        {"Chinese letter", 0, Qt::NoModifier, QStringLiteral("\u4E2D")},
        {"Vietnamese letter", 0, Qt::NoModifier, QStringLiteral("\u1EC7")},
        {"letter beyond ASCII", 0, Qt::NoModifier, QStringLiteral("\u00E9")},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, {}},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, {}},
    };
    for (const TKeyPress& k : keys) {
        SCOPED_TRACE(k.name);
        TShownEditor e;
        e.Type(QStringLiteral("eins zwei drei"));
        e.edit.Core().SetCursorIndex(7);
        TRtUndoStack& undo = e.edit.Text().GetUndoStack();
        const int32_t steps = undo.UndoGroupCount();
        for (int i = 0; i < 3; ++i) e.Key(k.key, k.modifiers, k.text);
        ASSERT_NE(e.Plain(), "eins zwei drei");
        EXPECT_EQ(undo.UndoGroupCount(), steps + 1);
        e.Key(Qt::Key_Left);
        e.Key(k.key, k.modifiers, k.text);
        EXPECT_EQ(undo.UndoGroupCount(), steps + 2);
        e.Key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
        e.Key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
        EXPECT_EQ(e.Plain(), "eins zwei drei");
    }
}

// Hidden text shown is ordinary text for the keys, as every letter is for
// QTextEdit's: after edits at and over a hidden run's ends, Right from the
// text's start stops before every letter (a Chinese letter's two bytes and
// a Vietnamese letter with its tone mark at once), End goes to the end and
// Left comes back by the same places.
TEST(EditorKeys, RightAndLeftStepOverHiddenTextShownLetterByLetterAfterEdits) {
    struct TScript {
        const char* name;
        const char* font;  // the face's RTF
        QString run;       // its letters: from the second to the fifth hidden
        int32_t bytes;     // of each letter
    };
    const TScript scripts[] = {
        {"Latin", "{\\f0 Arial;}", QStringLiteral("abcdefgh"), 1},
        {"Vietnamese", "{\\f0\\fcharset163 Arial;}", QString::fromUtf8("ạẹịọụỵậệ"), 2},
        {"Chinese", "{\\f0\\fcharset134 SimSun;}", QString::fromUtf8("中文字体测试你好"), 2},
    };
    int32_t runStart = 0, runEnd = 0;
    const std::vector<std::pair<const char*, std::function<void(TShownEditor&)>>> edits = {
        {"none", [](TShownEditor&) {}},
        {"typed at the run's end", [&](TShownEditor& e) {
             e.edit.Core().SetCursorIndex(runEnd);
             e.Type(QStringLiteral("x"));
         }},
        {"typed at the run's start", [&](TShownEditor& e) {
             e.edit.Core().SetCursorIndex(runStart);
             e.Type(QStringLiteral("x"));
         }},
        {"bold over the run's end", [&](TShownEditor& e) {
             e.edit.Core().SetSelection(runEnd - runStart, 2 * runStart);
             e.edit.Core().SetStyleBits(afsBold, true);
         }},
        {"Backspace at the run's end, undone and redone", [&](TShownEditor& e) {
             e.edit.Core().SetCursorIndex(runEnd);
             e.Key(Qt::Key_Backspace);
             e.edit.Core().Undo();
             e.edit.Core().Redo();
         }},
        {"Delete at the run's start", [&](TShownEditor& e) {
             e.edit.Core().SetCursorIndex(runStart);
             e.Key(Qt::Key_Delete);
         }},
        {"a paste over the run's end", [&](TShownEditor& e) {
             e.edit.Core().SetSelection(0, runStart);
             e.edit.Core().CopyToClipboard();
             e.edit.Core().SetSelection(runEnd - runStart, 2 * runStart);
             e.edit.Core().PasteFromClipboard();
         }},
        {"hidden text hidden and shown again", [](TShownEditor& e) {
             e.edit.Core().SetViewOptions(0);
             e.edit.Core().SetViewOptions(rtShowInvisibleText);
         }},
    };
    for (const TScript& s : scripts) {
        runStart = s.bytes;
        runEnd = 5 * s.bytes;
        for (const auto& [name, edit] : edits) {
            SCOPED_TRACE(std::string(s.name) + ", " + name);
            TShownEditor e;
            e.edit.Core().SetViewOptions(rtShowInvisibleText);
            e.edit.Core().SetTextLoadFormat("RTF");
            e.edit.SetText(std::string("{\\rtf1\\ansi{\\fonttbl") + s.font + "}\\f0\\fs24 }");
            e.Commit(s.run);
            e.edit.Core().SetSelection(runStart, runEnd - runStart);
            e.edit.Core().SetStyleBits(afsHidden, true);
            e.edit.Core().SetCursorIndex(0);
            edit(e);
            TRtEditText& t = e.edit.Text();
            // The places before each letter, read from the bytes: a Chinese
            // letter's lead byte (from 0x81) takes the byte after it, a
            // Vietnamese letter its dot below (0xF2; Backspace may have taken it).
            const std::string bytes = TRtRTFText::ParagraphString(t.FirstPar());
            std::vector<int32_t> places{0};
            for (size_t at = 0; at < bytes.size();) {
                const bool pair = s.bytes == 2 && (s.name == std::string("Chinese") ? uint8_t(bytes[at]) >= 0x81
                                                                                     : at + 1 < bytes.size() &&
                                                                                           uint8_t(bytes[at + 1]) == 0xF2);
                at += pair ? 2 : 1;
                places.push_back(int32_t(at));
            }
            const int32_t end = int32_t(bytes.size());
            ASSERT_EQ(places.back(), end);
            e.Key(Qt::Key_Home, Qt::ControlModifier);
            std::vector<int32_t> stops{t.GetCursorIndex()};
            for (size_t i = 1; i < places.size(); ++i) {
                e.Key(Qt::Key_Right);
                stops.push_back(t.GetCursorIndex());
            }
            EXPECT_EQ(stops, places);
            e.Key(Qt::Key_Home);
            e.Key(Qt::Key_End);
            std::vector<int32_t> back{t.GetCursorIndex()};
            for (size_t i = 1; i < places.size(); ++i) {
                e.Key(Qt::Key_Left);
                back.insert(back.begin(), t.GetCursorIndex());
            }
            EXPECT_EQ(back, places);
        }
    }
}
