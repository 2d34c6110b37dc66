// Edits through the keys and commands of a shown editor lay out and paint
// only what they change; what the window then shows must be what a layout
// of the whole text and a paint of the whole window show. Long texts with
// pages, tables, keep chains and mixed font sizes, in a window of 1000 x 700
// unless a case gives another.
#include "EditorFixture.h"

#include "richtext/editor/RtCommandDispatcher.h"
#include "richtext/model/RtObjectField.h"
#include "richtext/model/RtSpecialTextProperty.h"
#include "richtext/model/RtUndoStack.h"
#include "richtext/model/TextOptions.h"
#include "support/EditChecks.h"
#include "support/EditorEdits.h"
#include "support/Files.h"
#include "support/FreshView.h"
#include "support/PagesOfRtf.h"
#include "support/WholeLayout.h"
#include "support/WholeRepaint.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QInputMethodEvent>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TEditsCase {
    const char* name;
    const char* file;
    std::vector<TEditStep> steps;
    bool wrapAtWindow = false;
    QSize view{1000, 700};
    uint32_t editOptions = 0;  // added to the editor's own
};

void PrintTo(const TEditsCase& c, std::ostream* out) { *out << c.name; }

// A place as a fraction of the text's length.
constexpr double Percent(double percent) { return percent / 100; }

// The view of the cases of spelling checked as one types: 500 x 360 with its frame and bar.
constexpr QSize kCheckedView{484, 358};

// The bullets' command among the edit commands.
const int32_t kBullets =
    int32_t(std::find(kEditCommands.begin(), kEditCommands.end(), std::pair(kRtGroupNumbering, 1)) -
            kEditCommands.begin());

// The text's paragraphs with their index, flags and characters with sizes:
// what an undo must give back.
std::string TextAndLooks(TRtRTFText& text) {
    std::ostringstream out;
    int32_t index = 0;
    for (const TParagraph* p = text.FirstPar(); p; p = p->next, ++index) {
        out << p->index << (p->index == index ? "" : "(out of step)") << " " << (p->flags & ~pfChanged) << ":";
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (int32_t i = 0; i < int32_t(l->Length()); ++i) {
                out << l->Text()[i];
                if (l->HasAttrs()) out << "/" << text.GetAttr(l, i).size << (text.GetAttr(l, i).style & 0xFF);
            }
        }
        out << "\n";
    }
    return out.str();
}

// The character index where a table cell of the text starts, the n-th counted
// round (-1: none).
int32_t NthCellStart(TRtRTFText& text, uint32_t n) {
    std::vector<int32_t> starts;
    int32_t index = 0;
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
        if (p->IsCell()) starts.push_back(index);
        index += TRtRTFText::ParagraphLength(p) + 1;
    }
    return starts.empty() ? -1 : starts[n % starts.size()];
}

// One edit drawn at random: keys and commands that change text, looks and
// tables in many ways.
void RandomEdit(TShownEditor& e, TEditorEdits& edits, std::mt19937& random) {
    using S = TEditStep;
    const double at = std::uniform_real_distribution<double>(0, 1)(random);
    const int32_t count = int32_t(random() % 300) + 1;
    switch (random() % 12) {
    case 0: edits.Apply({S::CursorTo, at}); edits.Apply({S::Type, 0, count % 40 + 1}); break;
    case 1: edits.Apply({S::CursorTo, at}); edits.Apply({S::Enter}); break;
    case 2: edits.Apply({S::CursorTo, at}); edits.Apply({S::PageBreak}); break;
    case 3: edits.Apply({S::CursorTo, at}); edits.Apply({random() % 2 ? S::Backspace : S::Delete}); break;
    case 4: edits.Apply({S::Select, at, count}); edits.Apply({random() % 2 ? S::Cut : S::Delete}); break;
    case 5:
        edits.Apply({S::Select, at, count});
        edits.Apply({S::Copy});
        edits.Apply({S::CursorTo, std::uniform_real_distribution<double>(0, 1)(random)});
        edits.Apply({S::Paste});
        break;
    case 6: edits.Apply({S::Select, at, count * 4}); e.edit.Attributes().SetSize(8 + int32_t(random() % 20)); break;
    case 7: edits.Apply({S::Select, 0, edits.Length()}); e.edit.Attributes().SetSize(8 + int32_t(random() % 20)); break;
    case 8: edits.Apply({S::SelectBack, at, count}); edits.Apply({S::Alignment, 0, count}); break;
    default: {
        const int32_t cell = NthCellStart(e.edit.Text(), random());
        if (cell < 0) return;
        e.edit.Core().SetCursorIndex(cell);
        // A row inserted or deleted, a column deleted or inserted.
        uint8_t code = kRtCmdExecute;
        e.edit.Commands().ExecuteCommand(code, kRtGroupTable, 8 + int32_t(random() % 4));
        break;
    }
    }
    QCoreApplication::processEvents();
}

// The empty cell aligned at the centre of empty-centred-cell.rtf: index 3 of 1,519.
constexpr double kEmptyCell = 3.5 / 1519;

// The cursor put into that cell and twelve Backspaces, each of them checked.
std::vector<TEditStep> BackspacesInTheEmptyCell() {
    std::vector<TEditStep> steps{{TEditStep::CursorTo, kEmptyCell}};
    steps.insert(steps.end(), 12, TEditStep{TEditStep::Backspace});
    return steps;
}

// The cursor put at the text's end, the view with it, and letters typed
// there a few at a time, each few checked: lines wrap below the view's
// bottom and the view follows by the new lines' heights.
std::vector<TEditStep> LettersAtTheEnd() {
    std::vector<TEditStep> steps{{TEditStep::CursorTo, 1}};
    steps.insert(steps.end(), 25, TEditStep{TEditStep::Type, 0, 5});
    return steps;
}

// The scroll bar moved down the text a few pixels at a time, by steps of
// every size from 1 to 4 pixels more than a line: where the view stops
// between two layout units a pixel holds, lines, rows' borders and cells
// round to other rows than the pixels moved.
std::vector<TEditStep> ScrollBarSteps() {
    std::vector<TEditStep> steps;
    int32_t at = 0;
    for (int32_t i = 0; i < 40; ++i) steps.push_back({TEditStep::ScrollTo, 0, at += 1 + i % 21});
    return steps;
}

}  // namespace

// An undo and its redo lay out and paint what their records changed, as an
// edit does: the text comes back as it was before the edit and after it,
// laid out and shown as a whole layout and a whole paint give, with lines
// wrapped at the page and at the window. The edits stay, one on the other.
TEST(EditorEdits, AnUndoAndItsRedoLayOutAndPaintAsTheWholeText) {
    for (const char* file : {"small-pages-with-tables.rtf", "small-pages-with-a-centred-cell.rtf"}) {
        for (const bool wrapAtWindow : {false, true}) {
            SCOPED_TRACE(std::string(file) + (wrapAtWindow ? ", wrapped at the window" : ""));
            TShownEditor e;
            e.edit.resize(416, 302);
            e.edit.Core().SetWordWrap(wrapAtWindow);
            e.edit.SetText(ReadFile(FixturePath(QStringLiteral("richtext-edits/") + QLatin1String(file))).toStdString());
            TEditorEdits edits(e.edit);
            std::mt19937 random(wrapAtWindow ? 7 : 3);
            for (int32_t round = 0; round < 25; ++round) {
                SCOPED_TRACE("round " + std::to_string(round));
                const std::string before = TextAndLooks(e.edit.Text());
                const int32_t steps = e.edit.Text().GetUndoStack().UndoGroupCount();
                RandomEdit(e, edits, random);
                // An edit that changed nothing has no step of its own to undo.
                if (e.edit.Text().GetUndoStack().UndoGroupCount() == steps) continue;
                const std::string edited = TextAndLooks(e.edit.Text());
                for (const auto& [step, expected] : {std::pair(TEditStep::Undo, &before), std::pair(TEditStep::Redo, &edited)}) {
                    SCOPED_TRACE(step == TEditStep::Undo ? "undo" : "redo");
                    // What the step before left on the screen is no part of this test: the window is painted whole.
                    e.edit.Text().RepaintAll();
                    ShownView(e.edit);
                    edits.Apply({step});
                    ASSERT_EQ(TextAndLooks(e.edit.Text()), *expected);
                    ASSERT_EQ(DifferenceFromAWholeRepaint(e.edit), "");
                    ASSERT_EQ(DifferenceFromAWholeLayout(e.edit.Text()), "");
                }
                e.edit.Text().RepaintAll();
            }
        }
    }
}

// Paragraphs in one box take no border room between them: a boxed
// paragraph that Backspace joined into the plain one before it and undo put
// back takes the room above the next one away again.
TEST(EditorEdits, AnUndoMeasuresTheParagraphsBesideThoseItPutBack) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\fs24 ";
    rtf += "\\pard Zwyk\\u322?y akapit\\par ";  // 13 characters
    for (const char* words : {"Pierwszy", "Drugi", "\\u1058?\\u1088?\\u1077?\\u1090?\\u1080?"}) {
        rtf += std::string("\\pard\\box\\brdrs\\brdrw30\\brsp200 ") + words + "\\par ";
    }
    rtf += "\\pard \\u937?\\u956? po ramce\\par}";
    TShownEditor e;
    e.edit.resize(416, 302);
    e.edit.SetText(rtf);
    TEditorEdits edits(e.edit);
    e.edit.Core().SetCursorIndex(14);  // the first boxed paragraph's start
    edits.Apply({TEditStep::Backspace});
    ASSERT_EQ(e.edit.Text().FirstPar()->next->firstLine->Text()[0], 'D');  // joined
    // The undo starts from the whole layout and the whole window.
    (void)DifferenceFromAWholeLayout(e.edit.Text());
    e.edit.Text().RepaintAll();
    ShownView(e.edit);
    edits.Apply({TEditStep::Undo});
    EXPECT_EQ(DifferenceFromAWholeRepaint(e.edit), "");
    EXPECT_EQ(DifferenceFromAWholeLayout(e.edit.Text()), "");
}

// Letters set bold by the tool bar in a bold word carry the mark that their
// bold is their own, which the saved text does not keep; they are measured
// in one run with the word. Typed over and undone, they come back with
// their marks, as the letters and looks were before the step.
TEST(EditorEdits, AnUndoPutsBackTheMarksOfLettersMeasuredInOneRunWithOthers) {
    TShownEditor e;
    e.edit.SetText("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 lorem {\\b ipsum} dolor\\par}");
    TRtEditText& t = e.edit.Text();
    const auto styles = [&t] {
        std::vector<uint32_t> all;
        for (const TLine* l = t.FirstPar()->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) all.push_back(t.GetAttr(l, int32_t(i)).style);
        }
        return all;
    };
    TEditorEdits edits(e.edit);
    e.edit.Core().SetCursorIndex(9);  // within "ipsum"
    edits.Apply({TEditStep::Bold, 0, 1});
    e.Type(QStringLiteral("Cafe"));
    const std::vector<uint32_t> before = styles();
    ASSERT_EQ(before[9], afsBold | afsParStyleBold);  // the typed letters' own bold
    ASSERT_EQ(before[8], afsBold);                    // the word's
    edits.Apply(MoveStep(Qt::Key_Left, 3));
    e.Type(QStringLiteral("xyz"));
    edits.Apply({TEditStep::Undo});
    EXPECT_EQ(e.Plain(), "lorem ipsCafeum dolor|");
    EXPECT_EQ(styles(), before);
}

// Enter at the end of a keep chain that fills its page moves the chain to
// the next page, the page count staying; in the plain view its lines keep
// their places, but a page number among them shows the new page, as a whole
// paint shows it.
TEST(EditorEdits, ALineMovedToTheNextPageInItsPlaceShowsItsNewPageNumber) {
    int moved = 0;
    for (int fillers = 10; fillers < 40; ++fillers) {
        SCOPED_TRACE(fillers);
        std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                          "\\paperh7200\\margt720\\margb720\\f0\\fs20 ";
        for (int i = 0; i < fillers; ++i) rtf += "Zeile\\par ";
        rtf += "\\keepn Seite {\\field{\\*\\fldinst{PAGE}}{\\fldrslt{1}}}\\par Ende\\par\\pard ";
        // Lines after the chain: the page count stays.
        for (int i = 0; i < 5; ++i) rtf += "Zeile\\par ";
        rtf += "Zeile}";
        TShownEditor e;
        e.edit.SetText(rtf);
        TRtEditText& t = e.edit.Text();
        const TParagraph* numbered = t.FirstPar();
        for (int i = 0; i < fillers; ++i) numbered = numbered->next;
        const uint16_t page = numbered->firstLine->pageNumber;
        TEditorEdits edits(e.edit);
        edits.Apply({TEditStep::DocumentEdge, 0, 0});  // Ctrl+End
        edits.Apply(MoveStep(Qt::Key_Up, 6, false));
        edits.Apply(MoveStep(Qt::Key_End, 1, false));  // after "Ende"
        t.RepaintAll();
        ShownView(e.edit);
        edits.Apply({TEditStep::Enter});
        edits.Apply({TEditStep::Enter});
        const std::string shown = DifferenceFromAWholeRepaint(e.edit);
        t.CompletePages();
        if (numbered->firstLine->pageNumber == page) continue;
        ++moved;
        EXPECT_EQ(shown, "");
    }
    EXPECT_GT(moved, 0);  // the chain moved to the next page at some length
}

// An input method's commit types its letters as keys do: Chinese letters
// committed into an empty paragraph, alone and after pages, are laid out and
// shown as a whole layout and a whole paint give.
TEST(EditorEdits, AnInputMethodsCommitLaysOutAndPaintsAsTheWholeText) {
    for (const char* file : {"empty-arial-24.rtf", "empty-arial-11.rtf", "pages-before-an-empty-paragraph.rtf"}) {
        SCOPED_TRACE(file);
        TShownEditor e;
        e.edit.resize(616, 402);
        e.edit.SetText(ReadFile(FixturePath(QStringLiteral("richtext-edits/") + QLatin1String(file))).toStdString());
        e.edit.Core().SetCursorIndex(TextLength(e.edit.Text()));
        ShownView(e.edit);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("\u4E2D\u6587"));
        QApplication::sendEvent(&e.edit, &commit);
        QCoreApplication::processEvents();
        EXPECT_EQ(DifferenceFromAWholeRepaint(e.edit), "");
        EXPECT_EQ(DifferenceFromAWholeLayout(e.edit.Text()), "");
    }
}

namespace {

// RTF on the clipboard as another program offers it.
void PutRtfOnClipboard(const std::string& rtf) {
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/rtf"), QByteArray::fromStdString(rtf));
    QApplication::clipboard()->setMimeData(data);
}

}  // namespace

// Paragraphs of RTF pasted into a cell join it as lines parted by line
// breaks, each break in the look of the letter before it but no part of a
// field: a page number ending the first paragraph, alone or with a blank
// after it, in a cell whose lines wrap among the pasted words.
TEST(EditorEdits, RtfParagraphsPastedIntoACellLayOutAndPaintAsTheWholeText) {
    const std::string field = "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}";
    for (const std::string& first : {"Seite " + field, "{\\ul doppelt} {\\cf1 gelb} " + field + " "}) {
        SCOPED_TRACE(first);
        TShownEditor e;
        e.edit.resize(416, 302);
        e.edit.SetText("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\fs22 \\trowd\\cellx1600\\cellx4800"
                       "\\pard\\intbl Kunde Adresse\\cell Etikett\\cell\\row\\pard Rechnungsnummer\\par}");
        TEditorEdits edits(e.edit);
        TEditChecks checks(e.edit);
        e.edit.Core().SetCursorIndex(13);  // the first cell's end
        const std::string pasted = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red200\\green30\\blue30;}"
                                   "\\f0\\fs22 " + first + "\\par \\pard\\qj Zeile zwei mit Worten\\par}";
        PutRtfOnClipboard(pasted);
        EXPECT_EQ(checks.Step(edits, {TEditStep::Paste}, true), "");
        EXPECT_EQ(e.Plain().find("Kunde Adresse"), 0u);
    }
}

// RTF pasted into a table cell inside a word that spelling checked as one
// types had marked parts it: the letters on both sides of the place are
// checked again as the words they now belong to, as a paragraph split there
// does. "Kunde" (five letters: wrong to the tests' checker) leaves "unde",
// which is right; "Rechnungsnummer" with its places to hyphenate, in a cell
// narrower than the word, leaves "nungsnummer" with places of its own, where
// its lines break.
TEST(EditorEdits, RtfPastedIntoACellInsideACheckedWordChecksTheWordsItParts) {
    using S = TEditStep;
    struct TCase {
        const char* cell;
        int32_t cellRight;  // twips
        int32_t place;      // inside the word
        bool hyphenate;
    };
    const TCase cases[] = {{"Etikett Kunde ipsum", 3000, 9, false}, {"Etikett Rechnungsnummer ipsum", 1300, 12, true}};
    for (const TCase& c : cases) {
        for (const char* pasted : {"lorem\\par Adresse ", "lorem ", "\\par Adresse "}) {
            SCOPED_TRACE(std::string(c.cell) + ", " + pasted);
            TShownEditor e;
            e.edit.resize(516, 358);
            if (c.hyphenate) e.edit.Core().SetEditOptions(e.edit.Core().EditOptions() | rtUseHyphenation);
            e.edit.SetText("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\fs22 \\trowd\\cellx" +
                           std::to_string(c.cellRight) + "\\cellx6000\\pard\\intbl " + c.cell +
                           "\\cell lorem\\cell\\row\\pard Ende\\par}");
            TEditorEdits edits(e.edit);
            TEditChecks checks(e.edit);
            ASSERT_EQ(checks.Step(edits, {S::Spelling, 0, 1}, true), "");
            e.edit.Core().SetCursorIndex(c.place);
            PutRtfOnClipboard(std::string("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs22 ") + pasted + "}");
            EXPECT_EQ(checks.Step(edits, {S::Paste}, true), "");
            EXPECT_EQ(checks.Step(edits, {S::CursorTo, 0}, true), "");
        }
    }
}

// An input method's letter committed between a letter's two marks (one unit
// before the cursor behind the letter) parts them: the letter keeps one mark,
// the other follows the committed letter, each measured as a whole layout
// measures them.
TEST(EditorEdits, ALetterCommittedBetweenALettersMarksLaysOutAndPaintsAsTheWholeText) {
    TShownEditor e;
    e.edit.resize(616, 402);
    e.edit.SetText(ReadFile(FixturePath(QStringLiteral("richtext-edits/a-letter-with-two-marks.rtf"))).toStdString());
    TEditorEdits edits(e.edit);
    TEditChecks checks(e.edit);
    ASSERT_EQ(checks.Step(edits, {TEditStep::CursorTo, 0}, true), "");
    ASSERT_EQ(checks.Step(edits, MoveStep(Qt::Key_Right, 3, false), true), "");
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\uD55C"), -1, 0);
    QApplication::sendEvent(&e.edit, &commit);
    EXPECT_EQ(checks.Step(edits, {TEditStep::Type, 0, 2}, true), "");
}

namespace {

// Date fields show the month the clock is held at.
struct TMonthHeld {
    explicit TMonthHeld(int month) { Set(month); }
    ~TMonthHeld() { RtFieldClock = running; }
    static void Set(int month) {
        still = QDateTime(QDate(2026, month, 17), QTime(10, 0));
        RtFieldClock = [] { return still; };
    }
    TRtFieldClock running = RtFieldClock;
    static inline QDateTime still;
};

// Fifteen small pages or so: lines, then a paragraph of the page number
// among the month's names, then a few lines.
std::string PagesWithMonthsBesidePageNumber() {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                      "\\paperw7000\\paperh7200\\margl720\\margr720\\margt720\\margb720\\fs22 ";
    for (int i = 0; i < 300; ++i) rtf += "\\pard Zeile " + std::to_string(i) + " mit Worten\\par\n";
    rtf += "\\pard Seite {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}";
    for (int i = 0; i < 16; ++i) rtf += " {\\field{\\*\\fldinst DATE \\\\@ \"MMMM\"}{\\fldrslt September}}";
    rtf += "\\par\n";
    for (int i = 0; i < 5; ++i) rtf += "\\pard Ende " + std::to_string(i) + "\\par\n";
    return rtf + "}";
}

}  // namespace

// The page fields are settled after an edit that changes the lines: their
// paragraphs are wrapped again, and may come out otherwise than before
// though the page count and its digits stay (the month beside a page number
// changed since, from "September" to "May": fewer lines). The text's end
// follows them, and the window shows them: after Enter at the top (the
// lines below wait for their places) and Ctrl+End, and after Enter below them.
TEST(EditorEdits, PageFieldParagraphsWrappedAnewMoveTheTextsEndAndPaint) {
    using S = TEditStep;
    struct TCase {
        const char* name;
        std::vector<TEditStep> before;  // in September
        std::vector<TEditStep> after;   // in May
    };
    const std::vector<TCase> cases{
        {"Enter at the top, then Ctrl+End", {{S::CursorTo, 0}}, {{S::Enter}, {S::DocumentEdge, 0, 0}}},
        {"Enter at the text's end, below them", {{S::DocumentEdge, 0, 0}}, {{S::Enter}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TMonthHeld month(9);
        TShownEditor e;
        e.edit.resize(QSize(500, 356) + QSize(16, 2));
        e.edit.SetText(PagesWithMonthsBesidePageNumber());
        ASSERT_GE(e.edit.Text().CountPages(), 10);
        TEditorEdits edits(e.edit);
        TEditChecks checks(e.edit);
        for (const TEditStep& step : c.before) ASSERT_EQ(checks.Step(edits, step, true), "");
        TMonthHeld::Set(5);
        int32_t number = 0;
        for (const TEditStep& step : c.after) {
            SCOPED_TRACE("step " + std::to_string(++number));
            EXPECT_EQ(checks.Step(edits, step, true), "");
        }
    }
}

namespace {

// The table: each case a test of its own, so that shards share them out.
std::vector<TEditsCase> EditsCases() {
    using S = TEditStep;
    return {
        {"a paste after a page break at the start", "paragraphs-in-four-sizes.rtf",
         {{S::CursorTo, 0}, {S::PageBreak}, {S::Select, 0, 200}, {S::Copy}, {S::CursorTo, 0}, {S::Paste}}},
        {"a copy from a table cell pasted further down", "tables-and-keep-chains-1.rtf",
         {{S::Select, Percent(50.568), 2575}, {S::Copy}, {S::CursorTo, Percent(64.719)}, {S::Paste}}},
        {"a table cut from a keep chain, pasted, typed before and deleted", "tables-and-keep-chains-2.rtf",
         {{S::Select, Percent(14.162), 4504},
          {S::Cut},
          {S::CursorTo, 0},
          {S::Paste},
          {S::CursorTo, 0},
          {S::Type, 0, 57},
          {S::Select, 0, 4163},
          {S::Delete}}},
        {"a cut pasted further up", "tables-and-keep-chains-3.rtf",
         {{S::Select, Percent(62.853), 79}, {S::Cut}, {S::CursorTo, Percent(35.789)}, {S::Paste}}},
        {"Enter at the start", "tables-and-keep-chains-4.rtf", {{S::CursorTo, 0}, {S::Enter}}},
        {"Shift+Enter over a selection made backwards", "tables-and-keep-chains-3.rtf",
         {{S::SelectBack, Percent(5), 3}, {S::LineBreak}}},
        {"letters typed after a page break, moving lines a descender reaches the last row of",
         "small-pages-of-mixed-sizes.rtf",
         {{S::Select, Percent(4.2969), 1}, {S::Type, 0, 1}, {S::Type, 0, 48}, {S::PageBreak}, {S::Type, 0, 10}}},
        // Loading leaves the cursor at the text's end, in a cell aligned at the centre.
        {"Enter in a cell aligned at the centre", "small-pages-with-a-centred-cell.rtf",
         {{S::Enter}, {S::Enter}, {S::Enter}, {S::Enter}, {S::Enter}}},
        {"Backspace over a selection made backwards into a table", "small-pages-with-tables.rtf",
         {{S::Scroll, Percent(99.76)},
          {S::SelectBack, Percent(15.78), 51},
          {S::Enter},
          {S::LineBreak},
          {S::SelectBack, Percent(15.78), 51},
          {S::Backspace}}},
        {"a letter wrapping above a table with a cell aligned at the bottom", "small-pages-with-a-bottom-aligned-cell.rtf",
         {{S::Enter}, {S::Type, 0, 52}, {S::CursorTo, Percent(63.67)}, {S::Type, 0, 2}, {S::Type, 0, 31}}},
        {"the last letter of a paragraph deleted, its line as high as its end's larger font", "paragraphs-in-four-sizes.rtf",
         // From the second letter of the third paragraph (index 172 of 18,142) to the end of the fourth.
         {{S::Select, Percent(0.951), 370}, {S::Delete}, {S::Backspace}}},
        {"a cut from the first cell of a row to the text's end, the cell no longer a cell and as high as its end's font",
         "small-pages-with-tables.rtf",
         {{S::Select, Percent(74.691), 100000}, {S::Cut}}},
        // A row opens the text: what is left of its first cell joins the paragraph the selection ends in.
        {"a deletion from a row that opens the text into the paragraphs after it", "a-row-before-the-first-paragraph.rtf",
         {{S::Select, 0, 75}, {S::Delete}}},
        {"a cut from a row that opens the text into the paragraphs after it", "a-row-before-the-first-paragraph.rtf",
         {{S::Select, 0, 75}, {S::Cut}}},
        {"Shift+Down twice and Backspace from the start of a row that opens the text",
         "a-row-before-the-first-paragraph.rtf",
         {{S::CursorTo, 0}, MoveStep(Qt::Key_Down, 2), {S::Backspace}}},
        {"a deletion from a row that opens the text, wrapped at the window", "a-row-before-the-first-paragraph.rtf",
         {{S::Select, 0, 75}, {S::Delete}},
         true},
        // The row's first cell starts at index 1.
        {"Shift+Down twice and Delete from a row after an empty paragraph", "an-empty-paragraph-before-a-row.rtf",
         {{S::CursorTo, Percent(0.3)}, MoveStep(Qt::Key_Down, 2), {S::Delete}}},
        // The cursor comes from below: the view's top is the top of its line.
        {"centred lines joined after a Shift+click at the view's top left", "paragraphs-and-rows-in-several-sizes.rtf",
         {{S::Scroll, 1},
          {S::CursorTo, Percent(65.789)},
          {S::Select, Percent(65.789), 178},
          {S::Alignment, 0, 1},
          {S::Click, 0, 1, 0, 0},
          {S::Delete}}},
        {"an empty paragraph and one with a line break pasted at the start", "an-empty-paragraph-then-a-line-break.rtf",
         {{S::Select, 0, 43}, {S::Copy}, {S::CursorTo, 0}, {S::Paste}}},
        // Selections that start or end where a line wraps by itself; loading leaves the view at the text's end,
        // where the last paragraph's lines start at y 545, 576 and 607.
        {"Shift+Up five times and Shift+Home", "paragraphs-in-four-sizes.rtf",
         {MoveStep(Qt::Key_Up, 5), MoveStep(Qt::Key_Home)}},
        {"Shift+Down three times and Shift+Home", "paragraphs-in-four-sizes.rtf",
         {{S::CursorTo, Percent(97.5)}, MoveStep(Qt::Key_Down, 3), MoveStep(Qt::Key_Home)}},
        {"a double click on the first word of a wrapped line", "paragraphs-in-four-sizes.rtf",
         {{S::DoubleClick, 0, 0, 30, 590}}},
        {"a drag to the start of a wrapped line", "paragraphs-in-four-sizes.rtf",
         {{S::Press, 0, 0, 200, 557}, {S::DragTo, 0, 0, 0, 590}}},
        {"a Shift+click at the start of a wrapped line", "paragraphs-in-four-sizes.rtf",
         {{S::Click, 0, 0, 200, 557}, {S::Click, 0, 1, 0, 590}}},
        // The text gets shorter below a view at its end: the view comes up to the new end.
        {"the whole text made smaller with the view at its end", "a-hundred-lines.rtf",
         {{S::CursorTo, 1}, {S::SelectAll}, {S::FontSize, 0, 6}, {S::Undo}, {S::Redo}}},
        {"forty lines selected upwards from the end and deleted", "a-hundred-lines.rtf",
         {{S::CursorTo, 1}, MoveStep(Qt::Key_Up, 40), {S::Delete}, {S::Undo}}},
        {"letters typed at the text's end, the view at its end", "a-hundred-lines.rtf", LettersAtTheEnd()},
        {"the scroll bar moved down over table rows a few pixels at a time", "small-pages-with-tables.rtf",
         ScrollBarSteps()},
        {"a paste at the end undone", "a-hundred-lines.rtf",
         {{S::Select, 0, 2000}, {S::Copy}, {S::CursorTo, 1}, {S::Paste}, {S::Undo}, {S::Redo}}},
        // A key that deletes nothing still brings the cursor into view.
        {"Delete at the text's end and Backspace at its start, the view scrolled away", "a-hundred-lines.rtf",
         {{S::CursorTo, 1}, {S::Type, 0, 2}, {S::Scroll, 0}, {S::Delete}, {S::CursorTo, 0}, {S::Scroll, 1}, {S::Backspace}}},
        // Redo lays out and paints what its records changed, as undo does.
        {"letters, Enter and Backspace joining paragraphs, each undone and redone", "tables-and-keep-chains-3.rtf",
         {{S::CursorTo, Percent(30)}, {S::Type, 0, 40}, {S::Undo}, {S::Redo},
          {S::Enter}, {S::Undo}, {S::Redo}, {S::Backspace}, {S::Undo}, {S::Redo}, {S::Undo}, {S::Undo}, {S::Redo}}},
        {"a paste and a cut undone and redone", "small-pages-with-tables.rtf",
         {{S::Select, Percent(10), 900}, {S::Copy}, {S::CursorTo, Percent(60)}, {S::Paste}, {S::Undo}, {S::Redo},
          {S::Select, Percent(40), 1500}, {S::Cut}, {S::Undo}, {S::Redo}}},
        {"looks of a selection made backwards and of its paragraphs undone and redone", "small-pages-of-mixed-sizes.rtf",
         {{S::SelectBack, Percent(20), 35}, {S::FontSize, 0, 30}, {S::Undo}, {S::Redo}, {S::Bold, 0, 1}, {S::Undo},
          {S::Redo}, {S::Alignment, 0, 2}, {S::Undo}, {S::Redo}}},
        // Paragraph formats that make the text shorter below a view at its end: the view comes up to the new end.
        {"the last paragraph's space after taken away with the view at the text's end",
         "space-after-last-paragraph.rtf",
         {{S::Scroll, 1}, {S::ParagraphValue, 0, S::SpaceAfter, 0, 0, 0}, {S::Undo}, {S::Scroll, 1}, {S::Redo}}},
        {"the right indent of every paragraph taken back with the view at the text's end",
         "paragraphs-in-four-sizes.rtf",
         {{S::SelectAll}, {S::ParagraphValue, 0, S::RightIndent, 0, 0, 4000}, {S::Scroll, 1},
          {S::ParagraphValue, 0, S::RightIndent, 0, 0, 0}}},
        {"bullets switched off with the view at the text's end", "paragraphs-in-four-sizes.rtf",
         {{S::SelectAll}, {S::Command, 0, kBullets}, {S::Scroll, 1}, {S::Command, 0, kBullets, 0, 0, 1}}},
        // A paragraph format keeps the cursor in view.
        {"space before the cursor's paragraph that takes it below the view", "a-hundred-lines.rtf",
         {{S::CursorTo, 1}, MoveStep(Qt::Key_Up, 5, false), {S::ParagraphValue, 0, S::SpaceBefore, 0, 0, 3000}}},
        // Lines start no further left than the text's edge, and a caret after blanks that hang past the right
        // edge stands at it: the caret stays in the view, with lines wrapped at the page or at the window.
        {"letters typed at the start of a first line indented left of the text", "negative-first-indent.rtf",
         {{S::CursorTo, 0}, {S::Type, 0, 3}}},
        {"letters typed at the start of a first line indented left of the text, wrapped at the window",
         "negative-first-indent.rtf", {{S::CursorTo, 0}, {S::Type, 0, 3}}, true, {630, 400}},
        // The second paragraph's first line, justified, ends at the view's right edge.
        {"a click right of a justified line, wrapped at the window", "paragraphs-in-four-sizes.rtf",
         {{S::CursorTo, Percent(0.35)}, {S::Alignment, 0, 3}, {S::Click, 0, 0, 629, 5}}, true, {630, 400}},
        {"the letter after blanks past the right edge deleted", "blanks-past-the-right-edge.rtf",
         {{S::CursorTo, 1}, {S::Backspace}, {S::Type, 0, 1}, {S::Undo}}},
        {"the letter after blanks past the right edge deleted, wrapped at the window", "blanks-past-the-right-edge.rtf",
         {{S::CursorTo, 1}, {S::Backspace}, {S::Type, 0, 1}, {S::Undo}}, true, {630, 400}},
        // The editor's other edits, one after the other, each checked.
        {"numbers, a level deeper and back, bullets and numbers off over a numbered list", "numbers-after-paste.rtf",
         {{S::Select, Percent(30), 2000}, {S::Numbering, 0, 1}, {S::Numbering, 0, 2}, {S::Numbering, 0, 3},
          {S::Numbering, 0, 0}, {S::Numbering, 0, 1, 0, 0, 1}, {S::Undo, 0, 10}, {S::Redo, 0, 10}},
         true},
        // Bullets given to paragraphs the outline made deeper keep that level; numbers in one of them continue
        // the bullet above it at no level: its undo changes the bullet's level alone, which the saved text holds.
        {"bullets at a deeper level, then numbers in one of them taking its level", "five-numbered-paragraphs.rtf",
         {{S::SelectAll}, {S::Numbering, 0, 0}, {S::Numbering, 0, 2}, {S::Numbering, 0, 0}, {S::CursorTo, Percent(25)},
          {S::Numbering, 0, 1}, {S::Undo}, {S::Redo}}},
        {"indents and spacing of a numbered list, a first line left of the text", "numbered-list-enter-wrapped.rtf",
         {{S::Select, 0, 300}, {S::ParagraphValue, 0, S::LeftIndent, 0, 0, 1440}, {S::ParagraphValue, 0, S::FirstIndent, 0, 0, -2000},
          {S::ParagraphValue, 0, S::SpaceBefore, 0, 0, 600}, {S::ParagraphValue, 0, S::LineSpacing, 0, 0, 480}, {S::CursorTo, 0},
          {S::Type, 0, 4}},
         true, {984, 698}},
        {"replace all, ten undos and ten redos", "small-pages-with-tables.rtf",
         {{S::ReplaceAll, 0, 3}, {S::ReplaceAll, 0, 0}, {S::ReplaceAll, 0, 1, 0, 0, 1}, {S::Type, 0, 5}, {S::Undo, 0, 10},
          {S::Redo, 0, 10}}},
        // A no-break space is as wide as its own font's blank, whatever font the letter typed last was in.
        {"blanks replaced by no-break spaces, then a letter typed in a size set for the cursor alone",
         "paragraphs-in-four-sizes.rtf",
         {{S::ReplaceAll, 0, 2}, {S::CursorTo, Percent(40)}, {S::ValueCommand, 0, 1, 0, 0, 30}, {S::Type, 0, 1}}},
        {"tables inserted at the cursor and after its paragraph, a word longer than a line typed in a cell",
         "paragraphs-in-four-sizes.rtf",
         {{S::CursorTo, Percent(3)}, {S::InsertTable, 0, 5, 0, 0, 1}, {S::TypeWord, 0, 150}, {S::CursorTo, Percent(50)},
          {S::InsertTable, 0, 2, 0, 0, 2}, {S::TypeWord, 0, 60}, {S::Undo, 0, 3}}},
        {"the selection dropped further down and copied back up", "tables-and-keep-chains-3.rtf",
         {{S::Scroll, 0}, {S::Select, 0, 120}, {S::DropText, 0, 0, 300, 500}, {S::Select, Percent(2), 40},
          {S::DropText, 0, 1, 10, 5}, {S::Undo, 0, 2}}},
        {"page steps of the scroll bar, a page break and letters in another font", "small-pages-of-mixed-sizes.rtf",
         {{S::Scroll, 0}, {S::PageStep, 0, 4}, {S::PageStep, 0, 1}, {S::CursorTo, Percent(40)}, {S::PageBreak},
          {S::ValueCommand, 0, 0, 0, 0, 1}, {S::Type, 0, 12}, {S::ValueCommand, 0, 0, 0, 0, 2}, {S::Type, 0, 12},
          {S::PageStep, 0, 0}}},
        // A paragraph whose number changes changes its number's width: it is wrapped again, wherever the edit was.
        {"Enter before a numbered list, wrapped at the window", "numbered-list-enter-wrapped.rtf",
         {{S::CursorTo, 0}, {S::Enter}}, true, {984, 698}},
        {"numbers switched on far above a numbered list, then Enter and letters", "numbers-on-far-above.rtf",
         {{S::CursorTo, Percent(9.6)}, {S::Numbering, 0, 1}, {S::Enter}, {S::Type, 0, 3}}},
        // A selection from one numbered paragraph into another deleted by a key, typed over, cut, or taken away
        // by a composition begun over it: the paragraphs after it are numbered anew, "2." and "3." where they
        // stood fourth and fifth.
        {"a selection from the first numbered paragraph into the third deleted by Delete", "five-numbered-paragraphs.rtf",
         {{S::Select, 9.5 / 55, 14}, {S::Delete}}},
        {"a selection from the first numbered paragraph into the third typed over", "five-numbered-paragraphs.rtf",
         {{S::Select, 9.5 / 55, 14}, {S::Type, 0, 2}}},
        {"a selection from the first numbered paragraph into the third cut", "five-numbered-paragraphs.rtf",
         {{S::Select, 9.5 / 55, 14}, {S::Cut}}},
        {"a composition begun over a selection from the first numbered paragraph into the third",
         "five-numbered-paragraphs.rtf", {{S::Select, 9.5 / 55, 14}, {S::Compose, 0, 0}}},
        // Paragraphs 1 to 6 of 12 (1,149 characters) numbered, then a selection from the fourth (545 to 721) into
        // the fifth (722 to 845) typed over.
        {"a selection from the fourth numbered paragraph into the fifth typed over", "bulleted-vietnamese-paragraphs.rtf",
         {{S::Select, 0, 850}, {S::Numbering, 0, 1}, {S::Select, 600.5 / 1149, 200}, {S::Type, 0, 1}}},
        // The same selection cut, and moved by the mouse up into the first paragraph: the cursor stood after it,
        // and the paragraph it joins is wrapped again (its tabs keep their advances).
        {"a selection from the fourth numbered paragraph into the fifth cut", "bulleted-vietnamese-paragraphs.rtf",
         {{S::Select, 0, 850}, {S::Numbering, 0, 1}, {S::Select, 600.5 / 1149, 200}, {S::Cut}}},
        {"a selection from the fourth numbered paragraph into the fifth dragged into the first",
         "bulleted-vietnamese-paragraphs.rtf",
         {{S::Select, 0, 850}, {S::Numbering, 0, 1}, {S::Select, 600.5 / 1149, 200}, {S::DropText, 0, 0, 200, 20}}},
        // A paragraph numbered "I." with a hanging indent that opens with a bold word of 40 points (294 characters),
        // copied whole and pasted at its start: the first line leaves the number the room the word's font gives it.
        {"a numbered paragraph pasted whole at its own start", "roman-numbered-paragraph-with-a-large-bold-word.rtf",
         {{S::Select, 0, 3124}, {S::Copy}, {S::CursorTo, 0}, {S::Paste}}},
        // Delete at the end of the centred paragraph "c)" of Chinese letters (983 to 1,736 of 1,925) joins "d)": the
        // tabs of "d)", which stood at its tab stops, are blanks in the centred paragraph.
        {"Delete joining a centred numbered paragraph of Chinese letters and the next", "list-paragraphs-with-chinese-letters.rtf",
         {{S::CursorTo, 1736.5 / 1925}, {S::Delete}}},
        // Numbers that change are painted again.
        {"numbers on at the start, a cut, a drag, letters and a paste further down", "numbers-after-paste.rtf",
         {{S::CursorTo, 0},
          {S::Numbering, 0, 1},
          {S::SelectBack, Percent(1.11144), 49},
          {S::Cut},
          {S::Press, 0, 0, 129, 517},
          {S::DragTo, 0, 0, 66, 16},
          {S::Type, 0, 6},
          {S::CursorTo, Percent(87)},
          {S::Paste}},
         false, {984, 698}},
        // The borders beside an edit in a narrow cell are painted again.
        {"Backspace twice in a narrow cell, the view scrolled", "narrow-split-cell.rtf",
         {{S::ScrollTo, 0, 802}, {S::CursorTo, Percent(82.5)}, {S::Backspace}, {S::Backspace}}},
        // A short cell's line is as high as its row: the view follows an undo and a redo down to it and keeps its
        // top in view, where one more line below it would take the top away.
        {"a cut and a paste in a short cell beside a long one undone and redone, the view scrolled away",
         "tables-and-keep-chains-1.rtf",
         {{S::Select, Percent(49.8986), 3}, {S::Cut}, {S::Paste}, {S::Scroll, 0}, {S::Undo}, {S::Scroll, 0}, {S::Redo}},
         false, {600, 400}},
        // Letters the Vietnamese code page spells as a letter and a tone mark: a mark takes no room of its own.
        {"a letter with two marks stacked above typed into an empty text", "empty-arial-11.rtf",
         {{S::TypeVietnamese, 0, 1}}, false, {400, 300}},
        {"Vietnamese letters typed in the middle of a line", "vietnamese-line.rtf",
         {{S::CursorTo, Percent(50)}, {S::TypeVietnamese, 0, 12}}},
        // Content reaching above its line's band is painted again with the band it reaches into: a picture
        // standing on the base line of a line whose letters reach lower, and marks above a face's ascent.
        {"a letter typed and a selection made in the line above a picture that reaches into it",
         "picture-in-line.rtf",
         {{S::CursorTo, Percent(10)}, {S::Type, 0, 1}, {S::CursorTo, 0}, MoveStep(Qt::Key_Right), MoveStep(Qt::Key_Right)}},
        // A press on a picture shows the sizing frame over it, a window of its own over the view; a key drops it.
        {"a picture clicked and zoomed, the cursor moved on, the picture clicked again and letters typed",
         "a-picture-at-the-line-start.rtf",
         {{S::Click, 0, 0, 20, 15}, {S::ZoomTo, 0, 200}, MoveStep(Qt::Key_Right, 1, false), {S::Click, 0, 0, 40, 30},
          {S::Type, 0, 2}},
         false, {400, 300}},
        {"letters typed, deleted and selected around a line whose marks reach into the line above",
         "marks-above-the-line-in-courier.rtf",
         {{S::CursorTo, Percent(5)}, {S::Type, 0, 2}, {S::CursorTo, Percent(60)}, {S::TypeVietnamese, 0, 9},
          {S::Backspace}, {S::Backspace}, {S::CursorTo, Percent(3)}, MoveStep(Qt::Key_Right, 3), {S::CursorTo, Percent(60)},
          {S::Enter}, {S::Undo}, {S::CursorTo, Percent(30)}, {S::Bold, 0, 1}}},
        // Page numbers whose stored results differ from their pages measure as the page count's widest number,
        // as loaded and as after each edit.
        {"letters typed into a text of page numbers whose stored results differ from their pages",
         "page-fields-stored-results.rtf",
         {{S::Scroll, 0}, {S::CursorTo, Percent(30)}, {S::Type, 0, 3}, {S::Type, 0, 3}, {S::Backspace}}},
        {"a paste from another program over a selection that leaves one page", "page-count-before-paste.rtf",
         {{S::Select, Percent(74.04), 400}, {S::PasteRtf, 0, 0}}},
        // The incremental layout at a zoom wraps at the window as a whole layout at that zoom does.
        {"letters set to 255 points at a zoom of 300 per cent, then typed over", "zoom-300-huge-size.rtf",
         {{S::ZoomTo, 0, 300}, {S::Select, Percent(74.56), 143}, {S::FontSize, 0, 255}, {S::Type, 0, 2}, {S::Type, 0, 2}},
         true, {673, 480}},
        {"Vietnamese letters typed after a zoom step out", "vietnamese-zoom-out.rtf",
         {{S::Zoom, 0, 1}, {S::CursorTo, Percent(70)}, {S::TypeText, 0, 20, 0, 0, 0}}, true, {800, 600}},
        // An indent that leaves a line no room before the right edge keeps some: the letters and the caret stay
        // where the view reaches, with lines wrapped at the page or at the window.
        {"a left indent wider than the text, in a small window", "paragraphs-in-four-sizes.rtf",
         {{S::CursorTo, 0}, {S::ParagraphValue, 0, S::LeftIndent, 0, 0, 9000}, {S::Type, 0, 12}}, false, {400, 300}},
        {"a left indent wider than the window, wrapped at the window", "paragraphs-in-four-sizes.rtf",
         {{S::CursorTo, 0}, {S::ParagraphValue, 0, S::LeftIndent, 0, 0, 9000}, {S::Type, 0, 12}}, true, {400, 300}},
        // A place between the two bytes of a Chinese letter lands before the letter (index 7 of 52 lies between
        // the bytes of the first one, 32 between those of the second paragraph's first): a letter typed there,
        // and a selection's end there, split no pair.
        {"a letter typed at a place between the two bytes of a Chinese letter", "chinese-letters.rtf",
         {{S::CursorTo, Percent(14.5)}, {S::Type, 0, 1}, {S::Select, Percent(59), 2}, {S::Delete}}},
        // A letter and its tone marks are one letter to every command that places the cursor or changes the text
        // around it: the cursor never stands between them (nor between the two bytes of a letter beside them).
        // "Vi\xEA\xF2t Nam": the cursor after the letter with the dot below, which Backspace takes.
        {"a tone mark taken by Backspace, undone, redone and undone again, then a letter typed",
         "undo-after-a-tone-mark.rtf",
         {{S::CursorTo, 4.5 / 10}, {S::Backspace}, {S::Undo}, {S::Redo}, {S::Undo}, {S::Type, 0, 1}}},
        // Index 6,062 of 13,677: the letter with the dot below after two Shift-JIS letters, wrapped at the window.
        {"Delete before a letter with a tone mark after two letters of two bytes, wrapped at the window",
         "delete-after-shift-jis-letters.rtf", {{S::CursorTo, 6062.5 / 13677}, {S::Delete}, {S::Delete}}, true,
         {1000, 600}},
        // "abc", then a paragraph that starts with an acute: joined, the acute belongs to the c.
        {"Backspace joining a paragraph that starts with a mark to the letter before", "paragraph-starting-with-a-mark.rtf",
         {{S::CursorTo, 0}, MoveStep(Qt::Key_Down, 1, false), {S::Backspace}, {S::Type, 0, 1}}},
        // Index 4 of 8 is the start of the paragraph that starts with the acute.
        {"Vietnamese letters committed before a paragraph's first mark", "paragraph-starting-with-a-mark.rtf",
         {{S::CursorTo, 4.5 / 8}, {S::Commit, 0, 2, 0, 0, 0}, {S::Type, 0, 1}}},
        {"plain text pasted before a paragraph's first mark", "paragraph-starting-with-a-mark.rtf",
         {{S::CursorTo, 4.5 / 8}, {S::PasteText, 0, 3}, {S::Type, 0, 1}}},
        // The second Page Down goes by rows through a table, keeping the offset of the cell it came from.
        {"letters typed, the view scrolled to the end and Page Down twice over Vietnamese words, wrapped at the window",
         "page-down-in-vietnamese.rtf",
         {{S::CursorTo, Percent(37.4)}, {S::Type, 0, 2}, {S::Scroll, 1}, MoveStep(Qt::Key_PageDown, 2, false)}, true,
         {264, 358}},
        // At 400 per cent a view of 486 pixels holds 121.5 layout units, rounded to 122: a click on the line its
        // bottom cuts brings the whole line into view, to its last pixel.
        {"clicks on the lines the view's bottom cuts, at 400 per cent", "a-hundred-lines.rtf",
         {{S::ZoomTo, 0, 400}, {S::Click, 0, 0, 68, 485}, {S::Scroll, 0}, {S::Click, 0, 0, 68, 480},
          {S::Scroll, 0.1}, {S::Click, 0, 0, 68, 484}, {S::Scroll, 0.2}, {S::Click, 0, 0, 68, 482}},
         false, {800, 500}},
        // A blank takes no room at a line's end, however large: the caret on it reaches no lower than its line,
        // which shows whole at the view's bottom.
        {"the cursor put on a large blank at the text's end", "a-large-blank-at-the-end.rtf",
         {{S::CursorTo, 1}, MoveStep(Qt::Key_Left, 1, false)}, false, {400, 300}},
        // A key in a long paragraph wraps it from the line before its own, and keeps the old lines from where the
        // new ones meet them: in a word longer than many lines and in a justified paragraph of many lines, at its
        // start, middle and end, with blanks that break the word and deletions that join words.
        {"letters typed and deleted in a word of 3,000 letters", "a-word-of-3000-letters.rtf",
         {{S::CursorTo, Percent(99.5)}, {S::TypeWord, 0, 40}, {S::CursorTo, Percent(50)}, {S::Type, 0, 3},
          {S::Backspace}, {S::Delete}, {S::CursorTo, Percent(0.2)}, {S::TypeWord, 0, 5}, {S::Type, 0, 8},
          {S::Backspace}, {S::Undo, 0, 3}},
         false, {600, 400}},
        {"letters, blanks and deletions in a justified paragraph of 6,000 letters", "a-paragraph-of-6000-letters.rtf",
         {{S::CursorTo, Percent(50)}, {S::Type, 0, 20}, {S::Backspace}, {S::Backspace}, {S::CursorTo, Percent(20)},
          {S::Delete}, {S::TypeWord, 0, 30}, {S::CursorTo, Percent(97)}, {S::Type, 0, 10}, {S::CursorTo, Percent(0.1)},
          {S::Type, 0, 7}, {S::Undo, 0, 2}}},
        {"letters, blanks and deletions in a justified paragraph of 6,000 letters, wrapped at the window",
         "a-paragraph-of-6000-letters.rtf",
         {{S::CursorTo, Percent(50)}, {S::Type, 0, 20}, {S::Backspace}, {S::CursorTo, Percent(20)}, {S::Delete},
          {S::TypeWord, 0, 30}, {S::CursorTo, Percent(97)}, {S::Type, 0, 10}},
         true, {630, 400}},
        // A row grows taller than a cell's free space can say (45 inches): the tallest cell keeps no free space,
        // and the cursor at its end shows after each letter.
        {"large letters typed into a cell until its row is taller than 45 inches", "a-row-with-a-cell-of-large-letters.rtf",
         {{S::CursorTo, 0}, {S::TypeWord, 0, 14}, {S::Type, 0, 1}},
         false, {700, 900}},
        // The caret before an object straddles the object's left edge: before a page number at the text's left
        // edge it stays in the view, at the zoom of the moment.
        {"the cursor put back before a page number inserted at the text's start", "paragraphs-in-four-sizes.rtf",
         {{S::CursorTo, 0}, {S::InsertField, 0, 0}, MoveStep(Qt::Key_Left, 1, false), {S::Type, 0, 2},
          {S::CursorTo, 0}},
         false, {400, 300}},
        {"a zoom with the cursor before a page number at the text's start, wrapped at the window",
         "paragraphs-in-four-sizes.rtf",
         {{S::CursorTo, 0}, {S::InsertField, 0, 0}, {S::CursorTo, 0}, {S::ZoomTo, 0, 250}, {S::ZoomTo, 0, 30}},
         true, {400, 300}},
        // The view stands no lower than the text's end after every command.
        {"an insert point near the end", "insert-point-near-end.rtf",
         {{S::CursorTo, Percent(90.43)}, {S::InsertField, 0, 2, 0, 0, 7}}, false, {800, 600}},
        // Letters typed in the Latin font at the cursor go into its double-byte variant, measured a pair as the
        // letter it draws: a first letter in an empty paragraph takes the line's height from its own font, and the
        // pages below move with it.
        {"a Chinese letter typed into an empty paragraph of 24 points", "empty-arial-24.rtf",
         {{S::TypeText, 0, 1, 0, 0, 1}}, false, {600, 400}},
        {"Chinese letters typed into an empty paragraph of 11 points", "empty-arial-11.rtf",
         {{S::TypeText, 0, 2, 0, 0, 1}, {S::Backspace}, {S::Backspace}, {S::TypeText, 0, 1, 0, 0, 1}}, false, {600, 400}},
        {"a Chinese letter typed into an empty last paragraph after pages", "pages-before-an-empty-paragraph.rtf",
         {{S::CursorTo, 1}, {S::TypeText, 0, 1, 0, 0, 1}}},
        // A paragraph of Chinese letters with Latin words between them, wrapped at the page.
        {"a Chinese and a Latin letter typed among Chinese letters and Latin words",
         "chinese-paragraph-with-latin-words.rtf",
         {{S::CursorTo, Percent(5)}, {S::TypeText, 0, 1, 0, 0, 1}, {S::Type, 0, 1}, {S::Backspace}, {S::Delete}},
         false, {400, 300}},
        // Chinese and Japanese letters typed key by key into a paragraph of tabs: the tabs of the lines the key
        // leaves as they were keep their advances.
        {"Chinese letters typed near the end of a paragraph of tabs, at 80 per cent", "paragraph-with-tabs.rtf",
         {{S::ZoomTo, 0, 80}, {S::CursorTo, Percent(95)}, {S::TypeText, 0, 30, 0, 0, 1}}, false, {342, 618}},
        {"Chinese letters typed near the end of a paragraph of tabs", "paragraph-with-tabs.rtf",
         {{S::CursorTo, Percent(95)}, {S::TypeText, 0, 30, 0, 0, 1}}, false, {342, 618}},
        {"Chinese letters typed and deleted in the middle of a paragraph of tabs", "paragraph-with-tabs.rtf",
         {{S::CursorTo, Percent(50)}, {S::TypeText, 0, 5, 0, 0, 1}, {S::Backspace}, {S::Delete}}, false, {342, 618}},
        // Ctrl+Page Down scrolls the view no further than the text's end.
        {"Hebrew and Arabic letters typed, then Ctrl+Page Down, wrapped at the window", "hand-made.rtf",
         {{S::TypeText, 0, 6, 0, 0, 2}, {S::ScrollKey, 0, 0}, {S::ScrollKey, 0, 1}, {S::ScrollKey, 0, 2}},
         true, {600, 400}},
        {"Ctrl+Page Up and Down from the text's start and end", "a-hundred-lines.rtf",
         {{S::CursorTo, 0}, {S::ScrollKey, 0, 6}, {S::CursorTo, 1}, {S::ScrollKey, 0, 1}, {S::ScrollKey, 0, 0}}},
        // Ctrl+Z and Ctrl+Y bring the cursor into view as every key the editor takes does, also where there is
        // nothing to take back (and the text and the selection stay as they are).
        {"Ctrl+Y and Ctrl+Z with nothing to take back after the view was scrolled away from the cursor",
         "a-hundred-lines.rtf",
         {{S::CursorTo, 0}, {S::Scroll, 1}, {S::Redo}, {S::Scroll, 1}, {S::Undo}, {S::Type, 0, 2}, {S::Scroll, 1},
          {S::Redo}},
         false, {600, 400}},
        // The caret shows whole, to its last pixel, after every key: in an empty cell aligned at the centre of a
        // row taller than the view (index 3 of 1,519), with lines wrapped at the page or at the window, at
        // several sizes and zooms, and after letters typed at the text's end with the view there.
        {"Backspaces in an empty cell aligned at the centre", "empty-centred-cell.rtf",
         BackspacesInTheEmptyCell(), false, {600, 400}},
        {"Backspaces in an empty cell aligned at the centre, wrapped at the window", "empty-centred-cell.rtf",
         BackspacesInTheEmptyCell(), true, {600, 400}},
        {"Backspaces in an empty cell aligned at the centre, a lower view", "empty-centred-cell.rtf",
         BackspacesInTheEmptyCell(), false, {600, 300}},
        {"Backspaces in an empty cell aligned at the centre, a larger view", "empty-centred-cell.rtf",
         BackspacesInTheEmptyCell(), false, {1000, 700}},
        {"letters typed in an empty cell aligned at the centre and at the text's end, at 150 and 300 per cent",
         "empty-centred-cell.rtf",
         {{S::ZoomTo, 0, 150}, {S::CursorTo, kEmptyCell}, {S::Type, 0, 3}, {S::CursorTo, 1}, {S::Type, 0, 12},
          {S::ZoomTo, 0, 300}, {S::CursorTo, kEmptyCell}, {S::Type, 0, 3}, {S::CursorTo, 1}, {S::Type, 0, 12}},
         false, {600, 400}},
        // The view follows the caret sideways where a cell's letters reach past a window the lines wrap at.
        // The last cell is narrower than a letter: each of its lines holds one, which reaches past the window.
        {"a Tab and letters after the narrow last cell of a table, wrapped at the window", "table-wider-than-the-window.rtf",
         {{S::CursorTo, Percent(99.91)}, {S::Tab}, {S::Type, 0, 6}}, true, {984, 698}},
        {"large letters and tabs typed at the end of the narrow last cell of a table, wrapped at the window",
         "table-wider-than-the-window.rtf",
         {{S::CursorTo, Percent(99.9912)}, {S::FontSize, 0, 48}, {S::Type, 0, 3}, {S::Tab, 0, 2}, {S::Type, 0, 2},
          {S::Tab, 0, 1}, {S::Type, 0, 2}, {S::Tab}, {S::CursorTo, 0}},
         true, {984, 698}},
        // A cell's offset kept by a move into the row below, and the place before a wrapped line's last letter,
        // fall between the two bytes of a letter of a face of two bytes: the cursor stands before the letter.
        // (Index 144 of 168 is the end of the cell "abc", above a cell of Chinese letters.)
        {"Down from a cell onto letters of two bytes, End and Down on wrapped lines of them",
         "chinese-letters-in-rows-and-lines.rtf",
         {{S::CursorTo, 0.8575}, MoveStep(Qt::Key_Down, 1, false), {S::CursorTo, 0}, MoveStep(Qt::Key_End, 1, false),
          MoveStep(Qt::Key_Down, 1, false), MoveStep(Qt::Key_End, 1, false)},
         false, {400, 300}},
        // Lines wrapped at the page: the view follows the caret past the text's right end, where letters in a cell
        // narrower than a letter reach, as far as to show it.
        {"a Tab and letters after the narrow last cell of a table, the view narrower than the page",
         "table-wider-than-the-window.rtf",
         {{S::CursorTo, Percent(99.9912)}, {S::FontSize, 0, 48}, {S::Type, 0, 3}, {S::Tab, 0, 2}, {S::Type, 0, 2},
          {S::ZoomTo, 0, 150}, {S::Type, 0, 2}, {S::Resize, 0, 0, 500, 300}, {S::Type, 0, 1}},
         false, {600, 400}},
        // Ctrl+Enter after a line break leaves an empty line in paragraphs spaced 1.15 lines apart: whether it
        // fits at the page's bottom hangs on its own font, whichever font a letter typed before measured.
        {"a page break after a line break, then letters further up, at 60 per cent, wrapped at the window",
         "line-break-then-page-break.rtf",
         {{S::ZoomTo, 0, 60}, {S::CursorTo, Percent(98.24)}, {S::PageBreak}, {S::CursorTo, Percent(85)},
          {S::Type, 0, 6}, {S::Type, 0, 1}, {S::CursorTo, Percent(89.05)}, {S::Type, 0, 42}},
         true, {492, 347}},
        // A double-byte letter has its paragraph measured anew: the lines above it whose tabs that measured to
        // other widths are painted again.
        {"an input method's commits into a paragraph of tabs after a plain paste, soft hyphens on, at 150 per cent",
         "ime-commit-at-the-bottom.rtf",
         {{S::ZoomTo, 0, 150}, {S::CursorTo, Percent(79.28)}, {S::PasteText, 0, 4072}, {S::CursorTo, 0},
          {S::TypeVietnamese, 0, 5}, {S::CursorTo, Percent(73.11)}, {S::Commit, 0, 2, 0, 0, 1},
          {S::Commit, 0, 2, 0, 0, 1}},
         false, {1400, 900}, rtUseHyphenation},
        // A fifth into a paragraph of 30,000 bytes of Chinese letters and words, the view at the text's start:
        // a composition laid into its line grows, gives way to a shorter one and is committed over letters
        // before the cursor; the lines after it move on and wrap at every event.
        {"a composition that grows, shrinks and commits over a range a fifth into a long double-byte paragraph, "
         "lines wrapped at the window",
         "a-long-double-byte-paragraph.rtf",
         {{S::CursorTo, Percent(20)}, {S::ScrollTo, 0, 0}, {S::Compose, 0, 12, 0, 0, 1}, {S::Compose, 0, 12, 0, 0, 0},
          {S::CommitAround, 0, 0, -2, 2, 1}, {S::Compose, 0, 28, 0, 0, 4}},
         true},
        // The lines below move as pixels; a page number among them stands on its line's base line, which
        // rounds to another pixel row than its letters'.
        {"a Space in a long paragraph holding pictures and fields", "long-paragraph-pictures-fields.rtf",
         {{S::CursorTo, Percent(11.72)}, {S::Space}}},
        // A row taller than its short cells' free space can say (16 bits of twips): the rest below their lines is
        // painted as theirs, so that the tone marks of the row below, reaching up into it, are not drawn twice.
        {"an RTF table pasted into a long cell, then Vietnamese letters in the row below a tall one, at the view's top",
         "long-cell.rtf",
         {{S::CursorTo, Percent(60)}, {S::PasteRtf, 0, 1}, {S::ScrollTo, 0, 4316}, {S::Click, 0, 0, 560, 6},
          {S::TypeVietnamese, 0, 1}, {S::TypeVietnamese, 0, 1}, {S::TypeVietnamese, 0, 1}},
         true, {800, 600}},
        // A row whose last two cells are narrower than a letter closes the text, the last one empty and as tall
        // as the row: its ground beside the row reaches down to the row's bottom, where a composed letter of the
        // cell before it reaches past the row's right edge. Enters at the text's end move the row's lines up.
        {"eight Enters at the end of a tall cell that closes the text, beside letters reaching past the row",
         "enter-keys-in-a-tall-cell.rtf",
         {{S::CursorTo, 1}, {S::Enter}, {S::Enter}, {S::Enter}, {S::Enter}, {S::Enter}, {S::Enter}, {S::Enter},
          {S::Enter}}},
        // The first paragraph's letters are of 11 points, its end of 48: plain text of two paragraphs pasted at its
        // end leaves an empty paragraph after them, whose end takes the look of the letters before it, as typing
        // gives it. Its line is measured in that look, not in the end's it had before.
        {"plain text of two paragraphs pasted at the end of a paragraph whose end is larger than its letters",
         "letters-before-a-large-paragraph-end.rtf",
         {{S::CursorTo, 0}, MoveStep(Qt::Key_End, 1, false), {S::PasteText, 0, 6, 0, 0, 3}, {S::Type, 0, 2}}},
        // An input method's commit over a range that starts between a letter's two marks (one unit before the
        // cursor behind the letter) parts them: the letter keeps one mark, the other follows the committed word.
        {"a commit over a range that parts a letter's two marks", "a-letter-with-two-marks.rtf",
         {{S::CursorTo, 0}, MoveStep(Qt::Key_Right, 3, false), {S::CommitAround, 0, 0, -1, 1, 3}, {S::Type, 0, 2}}},
        // From the last cell's end over the empty paragraphs after the table: the row stays, and the paragraphs
        // are empty already, so the cut changes nothing and makes no undo step. From the cell's start it takes
        // the cell's letters, which one undo puts back.
        {"cuts from the last cell's end and start to the end of a text with a section break, each undone twice",
         "abiword-table-and-section-break.rtf",
         {{S::Select, Percent(94.7), 36}, {S::Cut}, {S::Undo}, {S::Undo}, {S::Select, Percent(85), 36}, {S::Cut},
          {S::Undo}, {S::Undo}}},
        // Index 802 of 5,066 is in a table cell: the selection up from the row below takes three of twelve pages
        // away (and an undo, a paste or a page break brings the second digit back). Every line that shows the page
        // count, in view or not, measures it at the digits of the count left.
        // A bookmark runs from the second paragraph to the last but one, over a numbered list: its letters show
        // the bookmark's underline. A paragraph measured after another than the one before it (the half a table
        // splits off, the first of pasted paragraphs) is as deep in bookmarks as the letters before it say.
        // (Index 58 of 116 lies in "Zweiter Punkt", 12 in "Anfang".)
        {"a bordered table of one column and three rows inserted in a numbered paragraph inside a bookmark",
         "a-bookmark-around-a-numbered-list.rtf", {{S::CursorTo, 58.5 / 116}, {S::InsertTable, 0, 8, 0, 0, 1}}},
        {"plain text of paragraphs pasted in a numbered paragraph inside a bookmark, then at the bookmark's start",
         "a-bookmark-around-a-numbered-list.rtf",
         {{S::CursorTo, 58.5 / 116}, {S::PasteText, 0, 90, 0, 0, 20}, {S::CursorTo, 12.5 / 206}, {S::Enter}}},
        // Letters typed take the bookmark's marks from where they go in, whatever look they are typed in: at a
        // paragraph's end inside it (index 47 of 116), and bold at its start (7 of 121), after its code.
        {"letters typed at the end of a numbered paragraph inside a bookmark, then bold at the bookmark's start",
         "a-bookmark-around-a-numbered-list.rtf",
         {{S::CursorTo, 47.5 / 116}, {S::Type, 0, 5}, {S::CursorTo, 7.5 / 121}, {S::Bold, 0, 1}, {S::Type, 0, 4}}},
        // A line of letters without a paragraph end pasted there in the page view at 86 per cent: the pasted
        // letters and those after them keep the bookmark's marks.
        {"a line of plain text pasted in a numbered paragraph inside a bookmark in the page view",
         "a-bookmark-around-a-numbered-list.rtf",
         {{S::PageView, 0, 1}, {S::ZoomTo, 0, 86}, {S::CursorTo, 58.5 / 116}, {S::PasteText, 0, 600, 0, 0, 0}}},
        // With spelling checked as one types, the letters typed in a size chosen at the bookmark's start, and the
        // word they make checked once the cursor leaves it.
        {"spelling on: letters typed at a numbered paragraph's end inside a bookmark, then in a size chosen at its start",
         "a-bookmark-around-a-numbered-list.rtf",
         {{S::CursorTo, 47.5 / 116}, {S::Spelling, 0, 1}, {S::Type, 0, 5}, {S::CursorTo, 7.5 / 121},
          {S::ValueCommand, 0, 1, 0, 0, 20}, {S::Type, 0, 4}, {S::CursorTo, 0.9}},
         false, kCheckedView, rtUseHyphenation},
        {"a deletion that lowers the page count to one digit, at 117 per cent", "deletion-that-lowers-the-page-count.rtf",
         {{S::ZoomTo, 0, 117}, {S::CursorTo, 802.5 / 5066}, MoveStep(Qt::Key_Down), MoveStep(Qt::Key_Up, 5),
          MoveStep(Qt::Key_Home), {S::Delete}, {S::Undo}, {S::Redo}, {S::PageBreak}, {S::Undo}}},
        {"a cut that lowers the page count to one digit, at 117 per cent", "deletion-that-lowers-the-page-count.rtf",
         {{S::ZoomTo, 0, 117}, {S::CursorTo, 802.5 / 5066}, MoveStep(Qt::Key_Down), MoveStep(Qt::Key_Up, 5),
          MoveStep(Qt::Key_Home), {S::Cut}, {S::Paste}, {S::Undo}, {S::Backspace}, {S::Undo}, {S::Undo}}},
        // A word of 5,511 letters fills nine pages to the last line: a letter typed at its start moves a letter into
        // every line down to the text's end, which wraps to a tenth page far below the view; Backspace takes it back.
        {"letters typed and taken back at the start of a word that fills nine pages, below the page count",
         "page-count-before-a-long-paragraph.rtf",
         {{S::CursorTo, 0.01}, {S::Type, 0, 1}, {S::Type, 0, 1}, {S::Type, 0, 1}, {S::Type, 0, 1}, {S::Backspace},
          {S::Backspace}, {S::Backspace}, {S::Backspace}},
         false, {600, 400}},
        // Spelling checked as one types (the tests' checker: places to hyphenate every third byte of a long word),
        // switched on, off and on again over Vietnamese words of letters with tone marks, words hyphenated, lines
        // wrapped at a small window: the text lays out as a fresh editor with the same checker lays it out.
        {"spelling checked as one types switched on, off and on over Vietnamese words, hyphenated, wrapped at the window",
         "spelling-switched-on-vietnamese.rtf", {{S::Spelling, 0, 1}, {S::Spelling, 0, 0}, {S::Spelling, 0, 1}}, true,
         {400, 300}, rtUseHyphenation},
        // The same over words of GBK letters, whose bytes the checker counts: its places never part a letter, so
        // the caret, moved over the lines, never rests between a letter's two bytes.
        {"spelling checked as one types switched on over GBK words, hyphenated, then Down, Down, Up, End and Home",
         "spelling-switched-on-gbk.rtf",
         {{S::Spelling, 0, 1}, MoveStep(Qt::Key_Down, 2, false), MoveStep(Qt::Key_Up, 1, false),
          MoveStep(Qt::Key_End, 1, false), MoveStep(Qt::Key_Home, 1, false), {S::Spelling, 0, 0}},
         false, {1000, 700}, rtUseHyphenation},
        // Misspelled words beside correct ones in a run of one look, measured as one run: each keeps its own marks.
        {"spelling checked as one types switched on and off over GBK words, wrapped at the window",
         "spelling-switched-on-gbk.rtf", {{S::Spelling, 0, 1}, {S::Spelling, 0, 0}}, true, {600, 400}},
        // Spelling checked as one types, words hyphenated at the checker's places, lines wrapped at a window of
        // 500 x 360. A word held back while letters are typed into it (or taken from it) loses its marks until the
        // cursor leaves it: its lines break anew and its wavy line goes, on every line the word spans, also on
        // those before and after the key's, which the key's wrap and paint reach.
        {"spelling on: letters typed into a GBK word that spans the next line take its wavy line there too",
         "spelling-switched-on-gbk.rtf", {{S::Spelling, 0, 1}, {S::CursorTo, 0.396767}, {S::TypeText, 0, 1}}, true,
         kCheckedView, rtUseHyphenation},
        {"spelling on: a Delete in a Chinese word moves a part of it from the line before to the key's line",
         "chinese-paragraph-with-latin-words.rtf",
         {{S::CursorTo, 0.443015}, {S::TypeText, 0, 28, 0, 0, 1}, {S::Spelling, 0, 1}, {S::CursorTo, 0.765456},
          {S::Delete}},
         true, kCheckedView, rtUseHyphenation},
        {"spelling on: a word typed, then left: its places come back and the bar reaches as a fresh editor's",
         "chinese-paragraph-with-latin-words.rtf",
         {{S::Spelling, 0, 1}, {S::CursorTo, 0.0206}, {S::TypeWord, 0, 5}, {S::CursorTo, 0.325}}, true, kCheckedView,
         rtUseHyphenation},
        {"spelling on: a selection set away from a word being typed checks the word, before the selection is cut",
         "bulleted-vietnamese-paragraphs.rtf",
         {{S::Spelling, 0, 1}, {S::CursorTo, 0.55869}, {S::TypeWord, 0, 34}, {S::Select, 0.198101, 31}, {S::Cut}}, true,
         kCheckedView, rtUseHyphenation},
        {"spelling on: a Delete in a Shift-JIS word, then a selection cut far above: the word held back is checked first",
         "delete-after-shift-jis-letters.rtf",
         {{S::Spelling, 0, 1}, {S::CursorTo, 0.825592}, {S::Delete}, {S::Select, 0.255614, 35}, {S::Cut}},
         true, kCheckedView, rtUseHyphenation},
        {"spelling on: Up from the end of a word being typed goes from where the checked word puts the caret",
         "hand-made.rtf",
         {{S::Spelling, 0, 1}, {S::CursorTo, 0.392383}, {S::TypeWord, 0, 17}, MoveStep(Qt::Key_Up, 2, false)}, true,
         kCheckedView, rtUseHyphenation},
        // A word longer than the checker takes (some 300 Vietnamese letters) has no marks, also where letters are
        // typed into it.
        {"spelling on: letters typed into a word of some 300 letters leave it without marks, as a fresh editor has it",
         "bulleted-vietnamese-paragraphs.rtf", {{S::Spelling, 0, 1}, {S::CursorTo, 0.020615}, {S::TypeWord, 0, 5}},
         true, kCheckedView, rtUseHyphenation},
        // A selection deleted by a key: the word its ends join is held back as a word being typed, and its lines
        // wrapped without its places.
        {"spelling on: a letter selected in a Chinese word and deleted by a key holds the word back",
         "chinese-paragraph-with-latin-words.rtf", {{S::Spelling, 0, 1}, {S::Select, 0.485427, 1}, {S::Delete}}, true,
         kCheckedView, rtUseHyphenation},
        // Undo puts back letters whose words the checker marked otherwise meanwhile (the word a cut joined, a word
        // held back): they are checked anew, their lines broken and painted as a fresh editor's.
        {"spelling on: a cut across Chinese words undone",
         "chinese-paragraph-with-latin-words.rtf",
         {{S::Select, 0.485427, 1}, {S::Delete}, {S::Select, 0.826181, 9}, {S::Delete}, {S::Spelling, 0, 1},
          {S::Select, 0.344624, 39}, {S::Cut}, {S::Undo}},
         true, kCheckedView, rtUseHyphenation},
        {"spelling on: a word typed and a Backspace in another word, both undone",
         "chinese-paragraph-with-latin-words.rtf",
         {{S::Spelling, 0, 1}, {S::CursorTo, 0.876389}, {S::Backspace}, {S::CursorTo, 0.829603}, {S::TypeWord, 0, 22},
          {S::Undo}, {S::Undo}},
         true, kCheckedView, rtUseHyphenation},
    };
}

class EditorEditsTable : public testing::TestWithParam<TEditsCase> {};

}  // namespace

TEST_P(EditorEditsTable, LayOutAndPaintAsTheWholeText) {
    const TEditsCase& c = GetParam();
    SCOPED_TRACE(c.name);
    TShownEditor e;
    e.edit.resize(c.view + QSize(16, 2));  // the view beside the scroll bar, in the frame
    e.edit.Core().SetWordWrap(c.wrapAtWindow);
    e.edit.Core().SetEditOptions(e.edit.Core().EditOptions() | c.editOptions);
    e.edit.SetText(ReadFile(FixturePath(QStringLiteral("richtext-edits/") + QLatin1String(c.file))).toStdString());
    TEditorEdits edits(e.edit);
    TEditChecks checks(e.edit);
    int32_t number = 0;
    for (const TEditStep& step : c.steps) {
        SCOPED_TRACE("step " + std::to_string(++number));
        EXPECT_EQ(checks.Step(edits, step, true), "");
    }
}

INSTANTIATE_TEST_SUITE_P(EditorEdits, EditorEditsTable, testing::ValuesIn(EditsCases()));


// The tests' checker gives "Wortbeispiel" places to hyphenate after every
// third byte ("Wor-tbe-isp-iel"): the lines break there in a narrow window,
// but the places are the checker's, not the user's. The text saved and
// copied holds only the soft hyphen the user put in with Ctrl+minus (before
// the "b"), and the checker, switched off, leaves that one where it was.
TEST(EditorEdits, TheCheckersPlacesToHyphenateAreNeitherSavedNorCopied) {
    TShownEditor e;
    e.edit.resize(QSize(160, 300));
    e.edit.Core().SetWordWrap(true);
    e.edit.Core().SetEditOptions(e.edit.Core().EditOptions() | rtUseHyphenation);
    e.edit.SetText("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs44 Wortbeispiel Wortbeispiel\\par}");
    TEditorEdits edits(e.edit);
    const auto saved = [&] {
        e.edit.Core().SetTextSaveFormat("RTF");
        return e.edit.GetText();
    };
    const auto hyphens = [](const std::string& rtf) {
        int32_t count = 0;
        for (size_t at = rtf.find("\\-"); at != std::string::npos; at = rtf.find("\\-", at + 2)) ++count;
        return count;
    };
    edits.Apply({TEditStep::Spelling, 0, 1});
    bool broken = false;
    for (const TLine* l = e.edit.Text().FirstPar()->firstLine; l; l = l->next) broken = broken || (l->flags & lfHyphenEnd);
    EXPECT_TRUE(broken) << "the lines break at the checker's places";
    EXPECT_EQ(hyphens(saved()), 0);
    // Ctrl+minus before the "b" of the second word: the user's own soft hyphen.
    e.edit.Core().SetCursorIndex(17);
    edits.Apply({TEditStep::SoftHyphen});
    edits.Apply({TEditStep::CursorTo, 0});
    EXPECT_EQ(hyphens(saved()), 1);
    EXPECT_NE(saved().find("Wort\\-beispiel"), std::string::npos) << saved();
    edits.Apply({TEditStep::SelectAll});
    edits.Apply({TEditStep::Copy});
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    for (const QString& format : copied->formats()) {
        if (format.contains(QLatin1String("rtf"))) EXPECT_EQ(hyphens(copied->data(format).toStdString()), 1) << format.toStdString();
    }
    EXPECT_FALSE(copied->text().contains(QChar(0xAD)));
    edits.Apply({TEditStep::Spelling, 0, 0});
    EXPECT_NE(saved().find("Wort\\-beispiel"), std::string::npos) << saved();
    EXPECT_EQ(hyphens(saved()), 1);
}


// Random edits of texts of every script (Vietnamese letters with tone marks,
// bulleted, with a word of some 300 letters; GBK, Shift-JIS, Big5 and Korean
// letters among Latin words, a long Chinese paragraph; Thai, Hebrew and
// Arabic; long Latin words in a numbered list; typed: these, Chinese and
// words with soft hyphens), words hyphenated and lines wrapped at the
// window, among which spelling checked as one types (the tests' checker) is
// switched on and off: after every step the layout and the paint are a
// fresh editor's with the same checker, and no place rests inside a letter.
// (A cursor that leaves a word whose places then come back is among them,
// a selection set away from the word being typed, undo of letters whose
// words the checker marked otherwise since, and keys up and down from it.)
TEST(EditorEdits, RandomEditsWithSpellingSwitchedOnAndOffMidWayLayOutAsAFreshEditor) {
    using S = TEditStep;
    constexpr int kSteps = 10;
    const char* files[] = {"spelling-switched-on-vietnamese.rtf", "spelling-switched-on-gbk.rtf",
                           "hand-made.rtf", "bulleted-vietnamese-paragraphs.rtf", "chinese-paragraph-with-latin-words.rtf",
                           "delete-after-shift-jis-letters.rtf", "spelling-switched-on-thai-korean-and-long-words.rtf"};
    uint32_t seed = 0;
    for (const char* file : files) {
        std::mt19937 random(++seed);
        SCOPED_TRACE(file);
        TShownEditor e;
        e.edit.resize(QSize(500, 360));
        e.edit.Core().SetWordWrap(true);
        e.edit.Core().SetEditOptions(e.edit.Core().EditOptions() | rtUseHyphenation);
        e.edit.SetText(ReadFile(FixturePath(QStringLiteral("richtext-edits/") + QLatin1String(file))).toStdString());
        TEditorEdits edits(e.edit);
        TEditChecks checks(e.edit);
        for (int step = 0; step < kSteps; ++step) {
            const double at = std::uniform_real_distribution<double>(0, 1)(random);
            const int32_t count = int32_t(random() % 40) + 1;
            std::vector<TEditStep> steps;
            switch (random() % 10) {
            case 0:
            case 1: steps = {{S::Spelling, 0, int32_t(random() % 2)}}; break;
            case 2: steps = {{S::CursorTo, at}, {S::TypeText, 0, count, 0, 0, int32_t(random() % 4)}}; break;
            case 3: steps = {{S::CursorTo, at}, {S::TypeWord, 0, count}}; break;
            case 4: steps = {{S::CursorTo, at}, {random() % 2 ? S::Backspace : S::Delete}}; break;
            case 5: steps = {{S::Select, at, count}, {random() % 2 ? S::Cut : S::Delete}}; break;
            case 6: steps = {MoveStep(kMoveKeys[random() % 4], 1 + int32_t(random() % 3), false)}; break;
            case 7: steps = {{S::CursorTo, at}, {S::SoftHyphen}}; break;
            case 8: steps = {{S::Undo}}; break;
            default: steps = {{S::Redo}}; break;
            }
            for (const TEditStep& s : steps) {
                SCOPED_TRACE("step " + std::to_string(step) + ", kind " + std::to_string(int(s.kind)));
                ASSERT_EQ(checks.Step(edits, s, true), "");
            }
        }
    }
}

// The page view of a text of some thirty small pages whose footer shows the
// page's number and the page count: as opened, and after a deletion that
// lowers the page count, a word typed and a paragraph break, it is laid out
// and painted as a fresh editor lays out and paints the text, the footer's
// fields measured at the digits the pages settle on (its lines, and those
// of the text below the view, never laid out while the window is painted).
TEST(EditorEdits, AFootersPageFieldsInThePageViewMeasureAtTheSettledDigits) {
    using S = TEditStep;
    TShownEditor e;
    e.edit.resize(QSize(600, 400));
    e.edit.SetText(ReadFile(FixturePath(QStringLiteral("richtext-edits/page-fields-in-a-footer.rtf"))).toStdString());
    e.edit.Core().SetLayoutMode(rtlayFullLayout);
    TEditorEdits edits(e.edit);
    TEditChecks checks(e.edit);
    const std::vector<TEditStep> steps{{S::Select, 0.02, 2000}, {S::Delete},         {S::CursorTo, 0.5},
                                       {S::TypeWord, 0, 12},    {S::CursorTo, 0.1}, {S::Enter}};
    int32_t number = 0;
    for (const TEditStep& step : steps) {
        SCOPED_TRACE("step " + std::to_string(++number));
        ASSERT_EQ(checks.Step(edits, step, true), "");
    }
}

// The page view paints every pixel of the view, the editor's inset left of
// the page too, at every zoom and wherever the view stands: an earlier
// paint's pixels (a wavy line of the plain view, say) never show through.
TEST(EditorEdits, APageViewsWholePaintLeavesNoPixelUnpainted) {
    TShownEditor e;
    e.edit.resize(QSize(600, 400));
    e.edit.SetText(ReadFile(FixturePath(QStringLiteral("richtext-edits/page-fields-in-a-footer.rtf"))).toStdString());
    e.edit.Core().SetLayoutMode(rtlayFullLayout);
    TEditorEdits edits(e.edit);
    for (const int32_t zoom : {50, 86, 100, 117, 173, 200}) {
        for (const double at : {0.0, 0.5, 1.0}) {
            SCOPED_TRACE("zoom " + std::to_string(zoom) + ", the view at " + std::to_string(at));
            edits.Apply({TEditStep::ZoomTo, 0, zoom});
            edits.Apply({TEditStep::Scroll, at});
            EXPECT_EQ(UnpaintedPixels(WholePaintRunByRun(e.edit)), "");
        }
    }
}

// A header's or footer's band draws no wavy line under a misspelled word,
// so the checker's marks part none of its runs: with spelling checked as
// one types, a footer whose words the checker marks wrong (italic letters,
// which reach past their room into the next run's) paints as it painted
// before the checker marked them.
TEST(EditorEdits, AFootersWordsTheCheckerMarksWrongPaintAsUnmarked) {
    TShownEditor e;
    e.edit.resize(QSize(600, 400));
    e.edit.SetText(R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}}\paperw7000\paperh4000\margl720\margr720)"
                   R"({\footer\pard\plain\f0\fs40\i fffff Seite fffff ff\par}\pard\plain\f0\fs22 Anfang\par})");
    e.edit.Core().SetLayoutMode(rtlayFullLayout);
    TEditorEdits edits(e.edit);
    const auto footerLettersMarked = [&e] {
        TRtEditText& t = e.edit.Text();
        int32_t marked = 0;
        for (const TParagraph* p = t.GetHeaderFooterForPage(0, rtIsFooter, true)->Paragraphs(); p; p = p->next) {
            for (const TLine* l = p->firstLine; l; l = l->next) {
                for (int32_t i = 0; i < int32_t(l->Length()); ++i) marked += (t.GetAttr(l, i).style & afsMisSpelled) != 0;
            }
        }
        return marked;
    };
    // The checker marks the footer's words as the zoom lays its lines out again.
    edits.Apply({TEditStep::Spelling, 0, 1});
    edits.Apply({TEditStep::ZoomTo, 0, 150});
    ASSERT_EQ(footerLettersMarked(), 15) << "the letters of the footer's words of five letters";
    const QImage marked = WholeView(e.edit);
    edits.Apply({TEditStep::Spelling, 0, 0});
    ASSERT_EQ(footerLettersMarked(), 0);
    EXPECT_EQ(PixelDifference(marked, WholeView(e.edit)), "");
}

// Random edits of texts of small pages with a header of the page number and
// a footer "Seite n von m", page fields among the words, lists and tables:
// pages of another program's RTF pasted and pages of letters deleted or cut
// (1 to 30 of them), spelling checked as one types switched on and off, the
// page view on and off, zooms, letters and Enter, undo and redo, the view at
// the text's end: after every step the layout, the view and its limits and
// the paint are a fresh editor's, and the screen shows a whole paint.
TEST(EditorEdits, RandomEditsOfPagesWithPageFieldsLayOutAndPaintAsAFreshEditor) {
    using S = TEditStep;
    constexpr int kSteps = 14;
    const QSize views[] = {{500, 356}, {1126, 735}, {755, 200}};
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        TShownEditor e;
        e.edit.resize(views[(seed - 1) % 3] + QSize(16, 2));
        e.edit.Core().SetWordWrap(seed % 3 == 0);
        e.edit.SetText(TPagesOfRtf::WithHeaderAndFooter(TPagesOfRtf(seed, true).Text(5 + int32_t(random() % 20))));
        TEditorEdits edits(e.edit);
        TEditChecks checks(e.edit);
        for (int step = 0; step < kSteps; ++step) {
            const auto at = [&random] { return std::uniform_real_distribution<double>(0, 1)(random); };
            const int32_t pages = std::array<int32_t, 3>{1, 10, 30}[random() % 3];
            std::vector<TEditStep> steps;
            switch (random() % 12) {
            case 0:
            case 1: steps = {{S::CursorTo, at()}, {S::PastePages, 0, pages, 0, 0, int32_t(random() % 256)}}; break;
            case 2:
            case 3: steps = {{S::Select, at(), pages * TPagesOfRtf::kLettersPerPage}, {random() % 2 ? S::Delete : S::Cut}}; break;
            case 4: steps = {{S::Spelling, 0, int32_t(random() % 2)}}; break;
            case 5: steps = {{S::PageView, 0, int32_t(random() % 2)}}; break;
            case 6: steps = {{S::ZoomTo, 0, 50 + int32_t(random() % 150)}}; break;
            case 7: steps = {{S::CursorTo, at()}, {random() % 2 ? S::Enter : S::Type, 0, 1 + int32_t(random() % 20)}}; break;
            case 8: steps = {{random() % 2 ? S::Undo : S::Redo}}; break;
            case 9: steps = {{S::Scroll, 1}, {S::DocumentEdge, 0, int32_t(random() % 2)}}; break;
            case 10: steps = {{S::CursorTo, at()}, {S::InsertTable, 0, int32_t(random() % 12), 0, 0, int32_t(random() % 4)}}; break;
            default: steps = {{S::Select, at(), 300}, {S::Numbering, 0, int32_t(random() % 2)}}; break;
            }
            for (const TEditStep& s : steps) {
                SCOPED_TRACE("step " + std::to_string(step) + ", kind " + std::to_string(int(s.kind)));
                ASSERT_EQ(checks.Step(edits, s, true), "");
            }
        }
    }
}
