// The text finder over an editor's text: the option and pattern table,
// word stepping, attribute conditions and replacing.
#include "EditorFixture.h"

#include "richtext/editor/RtTextFinder.h"

#include <gtest/gtest.h>

namespace {

// Paragraph starts: 0, 22, 31, 33, then two table cells at 36 and 45.
constexpr const char* kFinderRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 "
    "abc ABC band and andy\\par bird bad\\par b\\par dx\\par "
    "cell AND\\par last\\par after\\par}";

struct TFinderEditor : TShownEditor {
    explicit TFinderEditor(const char* rtf = kFinderRtf) {
        edit.Core().SetTextLoadFormat("RTF");
        edit.SetText(rtf);
    }
    TRtTextFinder& Finder() { return edit.Core().Finder(); }
    void MakeCells(int32_t first, int32_t count) {
        for (int32_t i = first; i < first + count; ++i) edit.Text().ParagraphByIndex(i)->flags |= pfTableCell;
    }
};

struct TFindCase {
    const char* pattern;
    bool matchCase;
    bool wholeWord;
    bool backward;
    int32_t from;
    const char* found;  // null: nothing found
    int32_t position;
};

}  // namespace

TEST(TextFinder, OptionAndPatternTable) {
    const TFindCase cases[] = {
        {"abc", false, false, false, 0, "abc", 0},
        {"ABC", true, false, false, 0, "ABC", 4},
        {"abc", true, false, false, 1, nullptr, 0},
        {"and", false, false, false, 0, "and", 9},        // inside band
        {"and", false, true, false, 0, "and", 13},        // only the word
        {"b*d", false, false, false, 0, "bc ABC band", 1},  // from a b to the first d after it
        {"b*d", false, false, false, 22, "bird", 22},
        {"b*d", false, false, false, 27, "bad", 27},
        {"b*d", false, false, false, 31, nullptr, 0},     // b and d in two paragraphs
        {"*", false, false, false, 0, "abc", 0},
        {"*", false, false, false, 3, "ABC", 4},
        {"bad", false, false, false, 0, "bad", 27},       // across paragraphs
        {"and", false, true, false, 22, "AND", 41},       // in a table cell
        {"last", false, true, false, 22, "last", 45},
        {"and", false, false, true, 21, "and", 17},
        {"and", false, true, true, 21, "and", 13},
        {"abc", false, false, true, 30, "ABC", 4},        // back across a paragraph end
        {"abc", true, false, true, 4, "abc", 0},
        {"ABC", true, false, true, 6, nullptr, 0},        // the hit would end behind the start
        {"*", false, false, true, 12, "band", 8},
        {"", false, false, false, 0, nullptr, 0},         // nothing to look for
    };
    TFinderEditor e;
    e.MakeCells(4, 2);
    TRtTextFinder& f = e.Finder();
    for (const TFindCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + (c.backward ? " backward from " : " from ") + std::to_string(c.from));
        f.MatchCase = c.matchCase;
        f.WholeWord = c.wholeWord;
        f.SetPosition(c.from);
        const bool found = c.backward ? f.FindBackward(c.pattern) : f.FindForward(c.pattern);
        ASSERT_EQ(found, c.found != nullptr);
        if (!found) continue;
        EXPECT_EQ(f.FoundText(), c.found);
        EXPECT_EQ(f.FoundPosition(), c.position);
        EXPECT_EQ(f.FoundLength(), int32_t(std::string(c.found).size()));
    }
    EXPECT_TRUE(f.SetPosition(41) > 0 && f.CurrentParagraph()->IsCell());
}

TEST(TextFinder, StepsThroughWordsAndKeepsApostrophesInsideWords) {
    TFinderEditor e("{\\rtf1\\ansi it's ok' now,then\\par next\\par}");
    TRtTextFinder& f = e.Finder();
    f.SetPosition(0);
    std::vector<std::string> words;
    if (f.FindForward("*")) {
        do words.push_back(f.FoundText());
        while (f.Next("*"));
    }
    EXPECT_EQ(words, (std::vector<std::string>{"it's", "ok", "now", "then", "next"}));
    // Prior goes back word by word from the end.
    EXPECT_TRUE(f.Prior("*"));
    EXPECT_EQ(f.FoundText(), "next");
    EXPECT_TRUE(f.Prior("*"));
    EXPECT_EQ(f.FoundText(), "then");
    EXPECT_TRUE(f.Prior("*"));
    EXPECT_EQ(f.FoundText(), "now");
}

TEST(TextFinder, LongPatternsAttributesAndPositionsBeyondTheText) {
    const std::string xs(255, 'x');
    TFinderEditor e(("{\\rtf1\\ansi " + xs + "\\par x {\\b x} y\\par}").c_str());
    TRtTextFinder& f = e.Finder();
    f.SetPosition(0);
    EXPECT_TRUE(f.FindForward(xs + std::string(45, 'z')));  // searched as its first 255 characters
    EXPECT_EQ(f.FoundLength(), 255);

    f.AttrSwitches = rtfsBold;
    f.SetPosition(256);
    ASSERT_TRUE(f.FindForward("x"));
    EXPECT_EQ(f.FoundPosition(), 258);
    EXPECT_TRUE(f.FoundAttr().Has(afsBold));
    f.AttrSwitches = 0;

    f.SetPosition(10000);
    EXPECT_EQ(f.CurrentParagraph(), nullptr);
    EXPECT_FALSE(f.Next("x"));
}

TEST(TextFinder, ReplaceAllIsOneUndoStepAndContinuesBehindEachReplacement) {
    TFinderEditor e("{\\rtf1\\ansi a cat, a cat\\par a cat\\par}");
    TRtEditorCore& core = e.edit.Core();
    EXPECT_EQ(core.ReplaceAllText("cat", "dog", false), 3);
    EXPECT_EQ(e.Plain(), "a dog, a dog|a dog|");
    core.Undo();
    EXPECT_EQ(e.Plain(), "a cat, a cat|a cat|");

    // The replacement holds the pattern: the run still ends.
    EXPECT_EQ(core.ReplaceAllText("a", "aa", false), 6);
    EXPECT_EQ(e.Plain(), "aa caat, aa caat|aa caat|");
    // An empty pattern replaces nothing instead of inserting between every character.
    EXPECT_EQ(core.ReplaceAllText("", "-", false), 0);
    EXPECT_EQ(e.Plain(), "aa caat, aa caat|aa caat|");
}

TEST(TextFinder, FindTextSelectsHitsFromTheCursor) {
    TFinderEditor e;
    TRtEditorCore& core = e.edit.Core();
    e.edit.Text().SetCursorToIndex(10);
    ASSERT_TRUE(core.FindText("and", false));
    EXPECT_EQ(e.Selected(), "and");
    ASSERT_TRUE(core.FindText("and", false));
    EXPECT_EQ(e.Finder().FoundPosition(), 17);
    ASSERT_TRUE(core.FindText("and", true));
    EXPECT_EQ(e.Finder().FoundPosition(), 13);
}

TEST(TextFinder, EscapeEndsALongReplacementRun) {
    std::string many;
    for (int i = 0; i < 100; ++i) many += "ab ";
    TFinderEditor e(("{\\rtf1\\ansi " + many + "\\par}").c_str());
    QKeyEvent* escape = new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::postEvent(&e.edit, escape);
    EXPECT_EQ(e.edit.Core().ReplaceAllText("ab", "c", false), 30);
}

TEST(TextFinder, CallersStepThroughWordsAndSelectThem) {
    TFinderEditor e("{\\rtf1\\ansi Gute Etiketten,  schnell\\par gedruckt\\par}");
    TRtEditorCore& core = e.edit.Core();
    std::vector<std::string> words;
    for (std::string w = core.PrepareFinder(); !w.empty(); w = core.PrepareFinder()) words.push_back(w);
    EXPECT_EQ(words, (std::vector<std::string>{"Gute", "Etiketten", "schnell", "gedruckt"}));
    EXPECT_EQ(core.PrepareFinder(), "Gute");  // after the end it starts over

    // A selected word is replaced by a longer one; the step goes on behind it.
    EXPECT_EQ(core.PrepareFinder(), "Etiketten");
    ASSERT_TRUE(core.SelectFoundText());
    EXPECT_TRUE(core.FoundFlag());
    EXPECT_EQ(e.Selected(), "Etiketten");
    core.TypeChars("Klebeetiketten");
    EXPECT_EQ(core.PrepareFinder(), "schnell");
    EXPECT_FALSE(core.FoundFlag());
    ASSERT_TRUE(core.SelectFoundText());
    EXPECT_GT(core.GetFoundTextScreenPos(), 0);

    // GetFinder starts over.
    core.GetFinder();
    EXPECT_FALSE(core.FoundFlag());
    EXPECT_FALSE(core.SelectFoundText());
    EXPECT_EQ(core.PrepareFinder(), "Gute");
}
