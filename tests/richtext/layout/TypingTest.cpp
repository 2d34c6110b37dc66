// Typing through the editing layer: each scenario edits a small fixture,
// checks the text, and undoes back to the original.
#include "LayoutFixtures.h"

#include "richtext/layout/RtRTFTextInput.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/ParObject.h"
#include "richtext/model/RtEngineErrors.h"
#include "richtext/model/TextOptions.h"
#include "support/WholeLayout.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

namespace {

// Throws from the layout while armed, as a broken hook would.
class TTypedText : public TRtRTFTextInput {
public:
    int32_t GetNumberLabelWidth(const TParagraph* par, const TLine* line) override {
        if (failNext) {
            failNext = false;
            throw std::runtime_error("hook failed");
        }
        return TRtRTFTextInput::GetNumberLabelWidth(par, line);
    }
    bool failNext = false;
};

struct TTyping : TLaidOutAs<TTypedText> {
    std::string original;

    explicit TTyping(const std::vector<std::string>& pars) {
        text.EditOptions |= rtActivateUndo;
        SetWidthInChars(40);
        Fill(pars);
        Layout();
        text.ClearUndo();
        original = TextOf(text);
    }
    void At(int32_t par, int32_t offset) {
        TLine* line = TRtRTFText::LocateInParagraph(Par(par), offset);
        text.Cursor = {Par(par), line, offset};
    }
    void AddRow() {
        std::vector<TRtRowCell> cells(2);
        cells[0].text = "c1";
        cells[1].text = "c2";
        TParagraph* last = text.GetLastParagraph();
        text.ApplyRowRecord(last, 2, cells.data());
        text.Reformat();
        text.ClearUndo();
        original = TextOf(text);
    }
    void UndoAll() {
        while (text.Undo()) {
        }
        EXPECT_EQ(TextOf(text), original);
    }
};

}  // namespace

TEST(Typing, ScenariosEndWithUndoBackToTheOriginal) {
    struct Case {
        const char* name;
        int32_t par, offset;
        const char* keys;
        const char* expected;
        int32_t cursorPar, cursorOffset;
        std::vector<std::string> pars = {"Labels", "second", "third"};
    };
    // An empty paragraph goes away under Backspace or Delete; the keys must
    // not read the paragraph record the deletion freed (the sanitizer build sees it).
    const std::vector<std::string> withEmpty = {"first", "second", "", "third"};
    const Case cases[] = {
        {"backspace after an empty paragraph", 3, 0, "\b", "first|second|third", 2, 0, withEmpty},
        {"delete in an empty paragraph", 2, 0, "\x7f", "first|second|third", 2, 0, withEmpty},
        {"backspace in an empty paragraph", 2, 0, "\b", "first|second|third", 1, 6, withEmpty},
        {"delete at the end of the paragraph before an empty one", 1, 6, "\x7f", "first|second|third", 1, 6, withEmpty},
        {"two backspaces after an empty paragraph", 3, 0, "\b\b", "first|secondthird", 1, 6, withEmpty},
        {"typing after a backspace that removed an empty paragraph", 3, 0, "\bX", "first|second|Xthird", 2, 1,
         withEmpty},
        {"characters in the middle", 0, 3, "xyz", "Labxyzels|second|third", 0, 6},
        {"backspace inside a word", 0, 3, "\b\b", "Lels|second|third", 0, 1},
        {"backspace joins with the paragraph before", 1, 0, "\b", "Labelssecond|third", 0, 6},
        {"delete joins the next paragraph", 0, 6, "\x7f", "Labelssecond|third", 0, 6},
        {"enter splits the paragraph", 1, 3, "\r", "Labels|sec|ond|third", 2, 0},
        {"enter at the start makes an empty paragraph before", 0, 0, "\r", "|Labels|second|third", 1, 0},
        {"typing, then enter, then more typing", 2, 5, "!\rnew", "Labels|second|third!|new", 3, 3},
        {"backspace at the start of the text deletes nothing", 0, 0, "\b", "Labels|second|third", 0, 0},
        {"delete at the end of the text deletes nothing", 2, 5, "\x7f", "Labels|second|third", 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTyping t(c.pars);
        t.At(c.par, c.offset);
        t.text.InputString(c.keys);
        EXPECT_EQ(TextOf(t.text), c.expected);
        EXPECT_EQ(t.text.Cursor.par, t.Par(c.cursorPar));
        EXPECT_EQ(TRtRTFText::OffsetInParagraph(t.text.Cursor.par, t.text.Cursor.line, t.text.Cursor.offset),
                  c.cursorOffset);
        EXPECT_EQ(t.text.CheckInvariants(), "");
        t.UndoAll();
    }
}

// Backspace at the start of a wrapped line deletes the character before the
// cursor, the last one of the line before, as anywhere else in a paragraph;
// one that may not go stays and the cursor steps over it.
TEST(Typing, BackspaceAtAWrappedLinesStartDeletesTheCharacterBeforeIt) {
    for (const bool protectedBlank : {false, true}) {
        SCOPED_TRACE(protectedBlank ? "the blank is protected" : "a plain blank");
        TTyping t({"Zeile eins bricht hier um, weil sie zu lang ist"});
        SetWidthInChars(t.text, 20);
        t.text.Reformat();
        TLine* first = t.Par(0)->firstLine;
        ASSERT_NE(first->next, nullptr);
        const int32_t wrap = int32_t(first->Length());
        ASSERT_EQ(first->CharAt(uint32_t(wrap - 1)), ' ');
        if (protectedBlank) {
            t.text.ProtectedProp = ppProtected;
            SetStyle(t.text, t.Par(0), wrap - 1, wrap, afsProtected);
        }
        std::string expected = t.original;
        if (!protectedBlank) expected.erase(size_t(wrap - 1), 1);
        t.text.Cursor = {t.Par(0), first->next, 0};
        t.text.InputString("\b");
        EXPECT_EQ(TextOf(t.text), expected);
        EXPECT_EQ(TRtRTFText::OffsetInParagraph(t.text.Cursor.par, t.text.Cursor.line, t.text.Cursor.offset), wrap - 1);
        t.UndoAll();
    }
}

TEST(Typing, ASelectionIsReplacedByWhatIsTyped) {
    TTyping t({"Labels", "second", "third"});
    t.text.SetSelection(3, 7);  // "els|sec"
    t.At(1, 3);
    t.text.InputString("X");
    EXPECT_EQ(TextOf(t.text), "LabXond|third");
    EXPECT_FALSE(t.text.HasSelection());
    t.UndoAll();

    t.text.SetSelection(2, 2);
    t.text.InputString("\b");
    EXPECT_EQ(TextOf(t.text), "Lals|second|third");  // the backspace takes the selection only
    t.UndoAll();
}

TEST(Typing, TablesAreNeverSplitOrJoined) {
    TTyping t({"before"});
    t.AddRow();
    TParagraph* cell = t.Par(1);
    ASSERT_TRUE(cell->IsCell());
    // Enter in a cell makes a line break.
    t.At(1, 1);
    t.text.InputString("\r");
    EXPECT_EQ(TRtRTFText::ParagraphString(cell), std::string("c\n1"));
    t.UndoAll();
    // A page break in a row toggles its first cell's break.
    t.At(2, 1);
    t.text.InputString("\f");
    EXPECT_TRUE(cell->Has(pfPageBreak));
    t.text.InputString("\f");
    EXPECT_FALSE(cell->Has(pfPageBreak));
    t.UndoAll();
    // Delete at the end of a paragraph before a table takes the cell's first character.
    t.At(0, 6);
    t.text.InputString("\x7f");
    EXPECT_EQ(TextOf(t.text), "before|1|c2");
    EXPECT_EQ(t.text.Cursor.par, t.Par(1));
    t.UndoAll();
    // Backspace at the start of a cell deletes nothing.
    t.At(2, 0);
    t.text.InputString("\b");
    EXPECT_EQ(TextOf(t.text), t.original);
}

TEST(Typing, HiddenTextEmptyLastParagraphsAndFailures) {
    TTyping t({"Labels", ""});
    t.At(0, 2);
    t.text.CurrentAttr.style |= afsHidden;
    t.text.InputString("zz");
    EXPECT_EQ(TextOf(t.text), "Labels|");
    t.text.CurrentAttr.style &= ~afsHidden;

    TParagraph* last = t.Par(1);
    last->border.flags = bfOn | bfBox;
    last->tabs = 3;
    t.At(1, 0);
    t.text.InputString("\x7f");
    EXPECT_EQ(TextOf(t.text), "Labels|");
    EXPECT_EQ(last->border.flags, 0);
    EXPECT_EQ(last->tabs, 0u);
    t.text.Undo();
    EXPECT_EQ(last->tabs, 3u);

    // A failure inside typing does not reach the caller: the cursor goes to the start of the text.
    t.At(0, 3);
    t.text.failNext = true;
    EXPECT_EQ(t.text.TypeString("q"), rlWindow);
    EXPECT_EQ(t.text.Cursor.par, t.Par(0));
    EXPECT_EQ(t.text.Cursor.offset, 0);
    t.text.InputString("ok");
    EXPECT_EQ(TRtRTFText::ParagraphString(t.Par(0)).substr(0, 2), "ok");
}

// Delete in an empty last cell, at the text's end, changes nothing: the
// cell keeps its place in the row, as at the end of any cell.
TEST(Typing, DeleteInAnEmptyLastCellKeepsTheRow) {
    TTyping t({"before"});
    std::vector<TRtRowCell> cells(3);
    cells[0].text = "c1";
    cells[1].text = "c2";
    TParagraph* last = t.text.GetLastParagraph();
    t.text.ApplyRowRecord(last, 3, cells.data());
    t.text.Reformat();
    TParagraph* cell = t.text.GetLastParagraph();
    ASSERT_TRUE(cell->IsCell() && cell->Has(pfPrevCell) && TRtRTFText::ParagraphLength(cell) == 0);
    t.text.Cursor = {cell, cell->firstLine, 0};
    t.text.InputString("\x7f");
    for (TParagraph* p = t.Par(1); p; p = p->next) EXPECT_TRUE(p->IsCell()) << p->index;
    EXPECT_TRUE(cell->Has(pfPrevCell));
    EXPECT_EQ(DifferenceFromAWholeLayout(t.text), "");
}

TEST(Typing, DeletingSelectionsAcrossLinesParagraphsAndTables) {
    struct Case {
        const char* name;
        int32_t start, length;
        const char* keys;
        const char* expected;
    };
    // "alpha beta gamma" | "c1" "c2" (one row) | "after"
    const Case cases[] = {
        {"a word with the delete key takes one blank along", 6, 4, "\x7f", "alpha gamma|c1|c2|after"},
        {"typed over, the blank stays", 6, 4, "X", "alpha X gamma|c1|c2|after"},
        {"into a cell: the row stays, its covered text goes", 11, 8, "\x7f", "alpha beta ||c2|after"},
        {"out of a cell into the next paragraph", 21, 3, "\x7f", "alpha beta gamma|c1|c|fter"},
        {"over the whole table: it goes", 16, 7, "\x7f", "alpha beta gammaafter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTyping t({"alpha beta gamma"});
        t.AddRow();
        TParagraph* last = t.text.GetLastParagraph();
        t.text.InsertParagraphAfter(last, 8);
        t.text.InsertLineText(t.text.GetLastParagraph(), 0, nullptr, "after");
        t.text.Reformat();
        t.text.ClearUndo();
        t.original = TextOf(t.text);
        ASSERT_EQ(t.original, "alpha beta gamma|c1|c2|after");
        t.text.SetSelection(c.start, c.length);
        t.text.InputString(c.keys);
        EXPECT_EQ(TextOf(t.text), c.expected);
        EXPECT_FALSE(t.text.HasSelection());
        t.UndoAll();
    }
}

// The paragraph-end attribute loses its styles when a deletion starts at the
// paragraph's start; undo brings them back with the text.
TEST(Typing, UndoOfADeletionFromAParagraphsStartBringsBackItsEndStyle) {
    struct Case {
        const char* name;
        int32_t start, length;
    };
    const Case cases[] = {
        {"within the first line", 0, 3},
        {"across paragraphs", 0, 8},
        {"the whole paragraph", 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTyping t({"first", "second"});
        t.Par(0)->markAttr.style = afsBold | afsItalic;
        t.text.SetSelection(c.start, c.length);
        ASSERT_TRUE(t.text.DeleteSelection());
        EXPECT_EQ(t.Par(0)->markAttr.style, 0u);
        t.UndoAll();
        EXPECT_EQ(t.Par(0)->markAttr.style, afsBold | afsItalic);
    }
}

// Enter at a paragraph's start gives the paragraph end the attribute the next
// typing takes (bold, set with nothing selected); undo takes it back.
TEST(Typing, UndoOfEnterAtAParagraphsStartBringsBackItsEndAttribute) {
    struct Case {
        const char* name;
        int32_t par;
    };
    const Case cases[] = {
        {"a paragraph with text", 0},
        {"the empty last paragraph", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTyping t({"first", ""});
        t.At(c.par, 0);
        t.text.CurrentAttr.style |= afsBold;
        t.text.InputString("\r");
        EXPECT_EQ(t.Par(c.par)->markAttr.style, afsBold);
        t.UndoAll();
        EXPECT_EQ(t.Par(c.par)->markAttr.style, 0u);
    }
}

// A key the text refuses changes nothing, the cursor included.
TEST(Typing, RefusedKeysLeaveTextAndCursor) {
    struct Case {
        const char* name;
        std::vector<std::string> pars;
        void (*close)(TTyping&);
        int32_t par, offset;
        const char* keys;
        const char* expected;
        int32_t cursorOffset;
    };
    const Case cases[] = {
        {"a character in protected text", {"abcdef"},
         [](TTyping& t) {
             t.text.ProtectedProp = ppProtected;
             SetStyle(t.text, t.Par(0), 0, 4, afsProtected);
         },
         0, 2, "x", "abcdef", 2},
        {"characters into a hidden paragraph", {"seen", "hidden", "after"},
         [](TTyping& t) { t.Par(1)->flags |= pfHidden; }, 1, 6, "xy", "seen|hidden|after", 6},
        {"delete on an empty paragraph before one of another style", {"first", "", "third"},
         [](TTyping& t) {
             t.text.EditOptions |= rtDontJoinParsWithDifferentStyles;
             t.Par(2)->style = 3;
         },
         1, 0, "\x7f", "first||third", 0},
        {"backspace into an empty paragraph before one of another style", {"first", "", "third"},
         [](TTyping& t) {
             t.text.EditOptions |= rtDontJoinParsWithDifferentStyles;
             t.Par(2)->style = 3;
         },
         2, 0, "\b", "first||third", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTyping t(c.pars);
        c.close(t);
        t.At(c.par, c.offset);
        TParagraph* par = t.text.Cursor.par;
        t.text.InputString(c.keys);
        EXPECT_EQ(TextOf(t.text), c.expected);
        EXPECT_LE(t.text.Cursor.offset, int32_t(t.text.Cursor.line->Length()));
        if (t.text.Cursor.par == par) EXPECT_EQ(t.text.Cursor.offset, c.cursorOffset);
    }
    // Paragraphs of one style are joined as ever.
    TTyping t({"first", "", "third"});
    t.text.EditOptions |= rtDontJoinParsWithDifferentStyles;
    t.At(1, 0);
    t.text.InputString("\x7f");
    EXPECT_EQ(TextOf(t.text), "first|third");
}

namespace {

class TTestBand : public TParBandObject {
public:
    void BandOperationA() override {}
    void BandOperationB() override {}
    void BandOperationC() override {}
};

}  // namespace

// Enter and page breaks at a paragraph's start, in a band's paragraph, and
// Backspace at a line broken at a hyphenation point.
TEST(Typing, ParagraphStartsBandsAndHyphenationPoints) {
    // A page break at the start of the text falls behind a plain blank.
    TTyping t({"abc"});
    t.text.CurrentAttr.style |= afsBold;
    t.At(0, 0);
    t.text.InputString("\f");
    EXPECT_EQ(TextOf(t.text), " |abc");
    EXPECT_TRUE(t.Par(1)->Has(pfPageBreak));
    EXPECT_FALSE(t.text.GetAttr(t.Par(0)->firstLine, 0).Has(afsBold));
    EXPECT_TRUE(t.text.CurrentAttr.Has(afsBold));
    t.UndoAll();

    // The contents entry goes down with its text.
    TTyping c({"Kapitel"});
    c.Par(0)->flags |= pfContentsEntry;
    c.At(0, 0);
    c.text.InputString("\r");
    EXPECT_FALSE(c.Par(0)->Has(pfContentsEntry));
    EXPECT_TRUE(c.Par(1)->Has(pfContentsEntry));
    c.UndoAll();

    // A paragraph made from a band's paragraph is plain.
    TTyping b({"Kopfzeile"});
    b.Par(0)->objects = new TTestBand();
    b.Par(0)->align = paralCenter;
    b.Par(0)->shadingPercent = 20;
    b.Par(0)->flags |= pfProtected | pfHeaderBand;
    b.text.ProtectedProp = ppParProtected;
    b.At(0, 4);
    b.text.InputString("\r");
    ASSERT_EQ(TextOf(b.text), "Kopf|zeile");
    EXPECT_EQ(b.Par(1)->align, paralLeft);
    EXPECT_EQ(b.Par(1)->shadingPercent, 0);
    EXPECT_FALSE(b.Par(1)->Has(pfProtected));

    // Enter in a band that follows a table puts a plain paragraph between the two.
    TTyping f({"Text"});
    f.AddRow();
    TParagraph* band = f.text.GetLastParagraph();
    f.text.InsertParagraphAfter(band, 16);
    f.text.SetParagraphText(band->index, "Fusszeile", nullptr, 9);
    band->objects = new TTestBand();
    band->flags |= pfFooterBand;
    f.text.Reformat();
    f.text.ClearUndo();
    f.original = TextOf(f.text);
    f.At(3, 4);
    f.text.InputString("\r");
    EXPECT_EQ(TextOf(f.text), "Text|c1|c2||Fusszeile");
    EXPECT_TRUE(f.Par(2)->IsCell());
    EXPECT_FALSE(f.Par(3)->IsCell());
    EXPECT_NE(f.text.GetParBand(*f.Par(4)), nullptr);
    EXPECT_EQ(f.text.Cursor.par, f.Par(3));
    EXPECT_EQ(f.text.CheckInvariants(), "");
    f.UndoAll();

    // Backspace at a line broken at a soft hyphen takes the soft hyphen
    // away; at a line broken by force inside a word (words not hyphenated),
    // where a soft hyphen that no break uses happens to start the line, it
    // takes the letter before.
    const std::string word = "Silbentrennungsbeispiel";
    for (const bool hyphenates : {true, false}) {
        SCOPED_TRACE(hyphenates ? "broken at the point" : "broken by force");
        TTyping h({word});
        if (hyphenates) {
            h.text.EditOptions |= rtUseHyphenation;
            SetStyle(h.text, h.Par(0), 6, 7, afsHyphen);  // "Silben-trennungsbeispiel"
        }
        SetWidthInChars(h.text, 10);
        h.text.Reformat();
        TLine* first = h.Par(0)->firstLine;
        ASSERT_NE(first->next, nullptr);
        const int32_t at = int32_t(first->Length());
        ASSERT_EQ(hyphenates, (first->flags & lfHyphenEnd) != 0);
        if (hyphenates) {
            ASSERT_EQ(at, 6);
        } else {
            SetStyle(h.text, h.Par(0), at, at + 1, afsHyphen);
        }
        h.text.Cursor = {h.Par(0), first->next, 0};
        h.text.InputString("\b");
        EXPECT_EQ(TextOf(h.text), hyphenates ? word : std::string(word).erase(size_t(at - 1), 1));
        if (!hyphenates) continue;
        int32_t offset = at;
        const TLine* line = TRtRTFText::LocateInParagraph(h.Par(0), offset);
        if (offset == int32_t(line->Length()) && line->next) line = line->next, offset = 0;
        EXPECT_FALSE(h.text.StyleAt(line, offset) & afsHyphen);
    }
}

TEST(Typing, MarkedCellsGoToTheEditorsCellClearing) {
    TTyping t({"text"});
    t.AddRow();
    t.text.SelectTableColumn(t.Par(1));
    EXPECT_FALSE(t.text.DeleteSelection());  // no one to clear them: nothing was deleted
    int32_t cleared = 0;
    t.text.OnClearSelectedCells = [&cleared] { ++cleared; };
    EXPECT_TRUE(t.text.DeleteSelection());
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(TextOf(t.text), t.original);
}

TEST(Typing, ProtectedRunsInsideOrAtTheEdgesOfASelection) {
    struct Case {
        const char* name;
        int32_t protectFrom, protectTo;  // characters of "abc def ghi"
        bool selectedToo;
        int32_t start, length;
        const char* expected;
        int32_t cursor;  // where a refusal leaves the cursor
    };
    const Case cases[] = {
        {"a run wholly inside goes with it", 4, 7, false, 3, 5, "abcghi", -1},
        {"unless selected text is protected too", 4, 7, true, 3, 5, "abc def ghi", 4},
        {"a run reaching out before the selection refuses", 2, 5, false, 4, 3, "abc def ghi", 4},
        {"a run reaching out after the selection refuses", 5, 9, false, 4, 3, "abc def ghi", 5},
        {"free text is deleted", 8, 11, false, 1, 3, "adef ghi", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTyping t({"abc def ghi"});
        t.text.ProtectedProp = ppProtected | (c.selectedToo ? ppProtectSelectedTextToo : 0);
        SetStyle(t.text, t.Par(0), c.protectFrom, c.protectTo, afsProtected);
        t.text.Reformat();
        t.text.ClearUndo();
        t.text.SetSelection(c.start, c.length);
        const bool deleted = t.text.DeleteSelection();
        EXPECT_EQ(TextOf(t.text), c.expected);
        EXPECT_EQ(deleted, c.cursor < 0);
        if (c.cursor >= 0) EXPECT_EQ(t.text.Cursor.offset, c.cursor);
        t.UndoAll();
    }
}

TEST(Typing, OneCellRowsAndFormattingTakeover) {
    TTyping t({"before"});
    std::vector<TRtRowCell> cells(1);
    cells[0].text = "only";
    TParagraph* last = t.text.GetLastParagraph();
    t.text.ApplyRowRecord(last, 1, cells.data());
    last = t.text.GetLastParagraph();
    t.text.InsertParagraphAfter(last, 8);
    t.text.InsertLineText(t.text.GetLastParagraph(), 0, nullptr, "after");
    t.text.Reformat();
    t.text.ClearUndo();
    t.original = TextOf(t.text);
    t.text.SetSelection(7, 4);  // the whole cell
    EXPECT_TRUE(t.text.DeleteSelection());
    EXPECT_EQ(TextOf(t.text), "before|after");
    EXPECT_EQ(t.text.Cursor.par, t.Par(1));
    t.UndoAll();

    TTyping f({"first", "second", "third"});
    f.Par(1)->align = paralRight;
    f.Par(1)->leftIndent = 400;
    f.text.SetSelection(0, 6);  // offset 0 of "first" to offset 0 of "second"
    EXPECT_TRUE(f.text.DeleteSelection());
    EXPECT_EQ(TextOf(f.text), "second|third");
    EXPECT_EQ(f.Par(0)->align, paralRight);
    EXPECT_EQ(f.Par(0)->leftIndent, 400);
    f.UndoAll();
    EXPECT_EQ(f.Par(0)->align, paralLeft);
}

TEST(Typing, EnterBeforeALeadingTableAndTheParagraphAnnouncements) {
    TTyping t({""});
    std::vector<TRtRowCell> cells(2);
    cells[0].text = "c1";
    cells[1].text = "c2";
    TParagraph* first = t.text.FirstPar();
    t.text.ApplyRowRecord(first, 2, cells.data());  // the row takes the place of the empty paragraph
    t.text.Reformat();
    t.text.ClearUndo();
    t.original = TextOf(t.text);
    ASSERT_TRUE(t.text.FirstPar()->IsCell());
    std::vector<int32_t> announced;
    t.text.OnSaveForUndo = [&announced](TParagraph* p) { announced.push_back(p->index); };
    t.At(0, 0);
    t.text.InputString("\r");
    EXPECT_EQ(TextOf(t.text), "|" + t.original);
    EXPECT_FALSE(t.text.FirstPar()->IsCell());
    EXPECT_TRUE(t.text.FirstPar()->next->IsCell());
    EXPECT_EQ(t.text.Cursor.par, t.Par(1));
    EXPECT_EQ(t.text.CheckInvariants(), "");
    t.text.InputString("ab");  // the cell was announced by Enter already
    t.At(0, 0);
    t.text.InputString("c");
    t.text.InputString("d");
    EXPECT_EQ(announced, (std::vector<int32_t>{0, 0}));  // the cell (then first), the new paragraph once
    // Style bits set at the cursor announce a paragraph the same way.
    t.text.SetStyleBits(afsBold, true);
    t.At(1, 0);
    t.text.SetStyleBits(afsItalic, true);
    t.text.SetStyleBits(afsBold, false);
    EXPECT_EQ(announced, (std::vector<int32_t>{0, 0, 1}));
    t.UndoAll();
}

TEST(Typing, InsertPointsAreReusedWhenEverythingMatches) {
    TTyping t({"Name: "});
    t.At(0, 6);
    const int32_t id = t.text.InsertInsertpoint('@', "Muster", "name", "", "", 0);
    ASSERT_GT(id, 0);
    EXPECT_EQ(TextOf(t.text), "Name: @Muster");
    const TLine* line = t.Par(0)->firstLine;
    EXPECT_TRUE(t.text.GetAttr(line, 6).Has(afsIsInsertpoint));
    EXPECT_EQ(t.text.GetAttr(line, 6).reference, id);
    EXPECT_TRUE(t.text.GetAttr(line, 7).Has(afsAutomatic));
    EXPECT_FALSE(t.text.CurrentAttr.Has(afsIsInsertpoint | afsAutomatic));
    EXPECT_EQ(t.text.CurrentAttr.reference, 0);
    EXPECT_EQ(t.text.InsertInsertpoint('@', "", "name", "", "", 0), id);
    EXPECT_NE(t.text.InsertInsertpoint('@', "", "name", "", "Titel", 0), id);
    EXPECT_THROW(t.text.InsertInsertpoint('@', "", "", "", "", 0), ERtEngineModeError);
    t.UndoAll();
}

TEST(Typing, ALeadByteWaitsForItsSecondByte) {
    TTyping t({"ab"});
    t.text.Header().Fonts[0].charset = 128;
    t.text.DoubleByteOptions = rtdb_Enabled;
    t.At(0, 1);
    t.text.InputString("\x88");
    EXPECT_TRUE(t.text.LeadBytePending());
    t.text.InputString("\x9f");
    EXPECT_FALSE(t.text.LeadBytePending());
    EXPECT_EQ(TextOf(t.text), "a\x88\x9f" "b");
    t.UndoAll();
}

namespace {

// Each character's text, width and attribute from the paragraph offset
// `from` on, `count` of them (all with -1), tabs left out (a wrap gives them
// their advance, a measuring pass their width as a letter).
std::string MeasuresOf(TRtRTFText& text, const TParagraph* par, int32_t from = 0, int32_t count = -1) {
    std::string out;
    int32_t at = 0;
    for (const TLine* l = par->firstLine; l; l = l->next) {
        for (uint32_t i = 0; i < l->Length(); ++i, ++at) {
            if (l->CharAt(i) == kTabChar || at < from || (count >= 0 && at >= from + count)) continue;
            const TAttr a = text.GetAttr(l, int32_t(i));
            out += std::to_string(uint8_t(l->CharAt(i))) + ":" + std::to_string(l->WidthAt(i)) + "/" +
                   std::to_string(a.style & (afsDBCSOne | afsDBCSTwo)) + "/" + std::to_string(a.height) + " ";
        }
        out += "|";
    }
    return out;
}

}  // namespace

// Letters typed into a paragraph in a font of two bytes a letter are
// measured where they go in, not with the whole paragraph: on random
// paragraphs and letters (pairs, ASCII, tabs, now and then a lone first
// byte that pairs with the byte after it) every character has the width
// that measuring the whole paragraph gives it; in double-byte mode, where
// a pair that two pieces part stays unmarked until a piece holds it whole,
// the typed letters have the widths and pair marks that measuring gives them.
TEST(Typing, LettersTypedInADoubleByteFontMeasureAsTheWholeParagraph) {
    std::mt19937 random(31);
    const uint8_t modes[] = {0, rtdb_Enabled, rtdb_Enabled | rtdb_CalcCharWidth};
    const auto randomLetter = [&random](bool loneLeads) {
        const uint32_t pick = random() % 10;
        if (pick == 0) return std::string("\t");
        if (pick <= 2) return std::string(1, char('a' + random() % 26));
        if (pick == 3 && loneLeads) return std::string(1, char(0x88));
        return std::string{char(0x88 + random() % 8), char(0x40 + random() % 0x3F)};
    };
    for (int32_t round = 0; round < 150; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const uint8_t mode = modes[round % 3];
        std::string start;
        for (int32_t n = int32_t(random() % 60); n > 0; --n) start += randomLetter(false);
        TTyping t({start});
        t.text.Header().Fonts[0].charset = 128;
        t.text.DoubleByteOptions = mode;
        t.text.Reformat();
        for (int32_t key = 0; key < 6; ++key) {
            // A place at a letter's start, as the cursor rules keep it.
            TParagraph* par = t.Par(0);
            t.At(0, int32_t(random() % (TRtRTFText::ParagraphLength(par) + 1)));
            if (t.text.InsideDoubleByteLetter(par, t.text.Cursor.line, t.text.Cursor.offset)) --t.text.Cursor.offset;
            const int32_t place = TRtRTFText::OffsetInParagraph(par, t.text.Cursor.line, t.text.Cursor.offset);
            const std::string letter = randomLetter(mode == 0 && key % 3 == 2);
            t.text.InputString(letter);
            const int32_t from = mode == 0 ? 0 : place;
            const int32_t count = mode == 0 ? -1 : int32_t(letter.size());
            const std::string typed = MeasuresOf(t.text, par, from, count);
            t.text.MeasurePar(par);
            ASSERT_EQ(typed, MeasuresOf(t.text, par, from, count)) << "key " << key;
        }
    }
}
