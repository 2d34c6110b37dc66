// The text finder over an editor's text: the option and pattern table,
// word stepping, attribute conditions and replacing.
#include "EditorFixture.h"

#include "richtext/editor/RtTextFinder.h"

#include <QtCore/QMimeData>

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

// A match starts and ends where letters do as the text reads them: in a
// double-byte code page the second byte of one letter and the first of the
// next spell another letter, which is no hit, and Replace All leaves both
// letters whole. Each text is two letters and " ok".
TEST(TextFinder, AMatchStartsAndEndsWhereDoubleByteLettersDo) {
    struct TCase {
        const char* name;
        const char* rtf;
        const char16_t* across;  // the letter the middle two bytes spell
        const char16_t* second;  // the second letter
        const char* bytes;       // the text's bytes
    } const cases[] = {
        {"Chinese GBK", "\\fcharset134 SimSun;}}\\f1 \\'d6\\'d0\\'ce\\'c4 ok\\par}", u"\u5F62", u"\u6587", "\xd6\xd0\xce\xc4 ok"},
        {"Japanese", "\\fcharset128 MS Mincho;}}\\f1 \\'93\\'fa\\'96\\'7b ok\\par}", u"\u5759", u"\u672C", "\x93\xfa\x96\x7b ok"},
        {"Korean", "\\fcharset129 Batang;}}\\f1 \\'c7\\'d1\\'b1\\'b9 ok\\par}", u"\u7578", u"\uAD6D", "\xc7\xd1\xb1\xb9 ok"},
        // The middle two bytes spell the second letter itself.
        {"Chinese Big5", "\\fcharset136 MingLiU;}}\\f1 \\'a5\\'a4\\'a4\\'a4 ok\\par}", u"\u4E2D", u"\u4E2D", "\xa5\xa4\xa4\xa4 ok"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFinderEditor e((std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1") + c.rtf).c_str());
        TRtTextFinder& f = e.Finder();
        f.SetPosition(0);
        ASSERT_TRUE(f.FindForward(std::u16string_view(c.second)));
        EXPECT_EQ(f.FoundPosition(), 2);
        EXPECT_EQ(f.FoundLength(), 2);
        f.SetPosition(7);
        ASSERT_TRUE(f.FindBackward(std::u16string_view(c.second)));
        EXPECT_EQ(f.FoundPosition(), 2);
        if (std::u16string_view(c.across) != c.second) {
            f.SetPosition(0);
            EXPECT_FALSE(f.FindForward(std::u16string_view(c.across)));
            EXPECT_EQ(e.edit.Core().ReplaceAllText(std::u16string_view(c.across), u"X", false), 0);
        }
        EXPECT_EQ(TRtRTFText::ParagraphString(e.edit.Text().FirstPar()), c.bytes);
    }
}

// A Vietnamese letter kept as its letter and tone mark (Windows-1258: ế as
// ê and the acute) is one letter, read from RTF or typed: a word finds
// whether the find text gives the letter precomposed or decomposed, in
// either case, as a whole word too, forwards and backwards; the word with
// the letter without its mark is no hit; Replace All replaces each hit
// whole. Bytes: "Ti" ê ´ "ng Vi" ê . "t, TI" Ê ´ "NG".
TEST(TextFinder, AVietnameseLetterAndItsToneMarkAreOneLetter) {
    const std::string read =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset163 Arial;}}\\f1 Ti\\'ea\\'ecng Vi\\'ea\\'f2t, TI\\'ca\\'ecNG\\par}";
    struct TCase {
        const char16_t* pattern;
        bool matchCase, wholeWord, backward;
        int32_t position;  // -1: no hit
        int32_t length;
    } const cases[] = {
        {u"Ti\u1EBFng", false, false, false, 0, 6},
        {u"Tie\u0302\u0301ng", false, false, false, 0, 6},
        {u"TI\u1EBENG", false, false, false, 0, 6},
        {u"TI\u1EBENG", true, false, false, 14, 6},
        {u"TIE\u0302\u0301NG", true, false, false, 14, 6},
        {u"ti\u1EBFng", true, false, false, -1, 0},
        {u"Ti\u00EAng", false, false, false, -1, 0},
        {u"Vi\u1EC7t", false, true, false, 7, 5},
        {u"Vie\u0323\u0302t", false, true, false, 7, 5},
        {u"i\u1EC7", false, true, false, -1, 0},
        {u"i\u1EC7", false, false, false, 8, 3},
        {u"ti\u1EBFng", false, false, true, 14, 6},
        {u"\u1EBF", false, false, true, 16, 2},
    };
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "read");
        TFinderEditor e(typed ? "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 \\par}" : read.c_str());
        if (typed) {
            e.edit.Text().SetCursorToIndex(0);
            e.edit.Core().TypeText(u"Ti\u1EBFng Vi\u1EC7t, TI\u1EBENG");
        }
        ASSERT_EQ(TRtRTFText::ParagraphString(e.edit.Text().FirstPar()), "Ti\xea\xecng Vi\xea\xf2t, TI\xca\xecNG");
        TRtTextFinder& f = e.Finder();
        for (const TCase& c : cases) {
            SCOPED_TRACE(QString::fromStdU16String(c.pattern).toStdString() + (c.backward ? " backwards" : ""));
            f.MatchCase = c.matchCase;
            f.WholeWord = c.wholeWord;
            f.SetPosition(c.backward ? 20 : 0);
            const std::u16string_view pattern(c.pattern);
            ASSERT_EQ(c.backward ? f.FindBackward(pattern) : f.FindForward(pattern), c.position >= 0);
            EXPECT_EQ(f.FoundPosition(), std::max(c.position, 0));
            EXPECT_EQ(f.FoundLength(), c.length);
        }
        f.MatchCase = f.WholeWord = false;
        EXPECT_EQ(e.edit.Core().ReplaceAllText(u"tie\u0302\u0301ng", u"Ch\u1EEF", false), 2);
        e.edit.Core().SelectAll();
        EXPECT_EQ(e.edit.Core().CopyToMime()->text().trimmed().toStdString(), "Chữ Việt, Chữ");
    }
}
