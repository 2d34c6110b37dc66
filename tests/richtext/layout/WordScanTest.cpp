/*
 * Checks which words of a paragraph reach the word-check hook and what the hook's answer does to
 * the characters' styles. Most tests fill a laid out text, arm a recording hook and call
 * ScanParagraphWords directly; the last goes through InputString and the cursor calls of the
 * editing layer. The hook is set only after the text and its starting styles are in place, so the
 * recorded words come from the calls under test.
 */
#include "LayoutFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A text whose word-check hook, once armed, reports every word it sees as misspelled.
struct TCheckedText : TLaidOutText {
    std::vector<std::string> seen;
    THyphenPoints points{};
    void Arm() {
        text.OnSpellCheckWord = [this](const std::string& word, uint8_t& result, THyphenPoints& p) {
            seen.push_back(word);
            // The first point doubles as the switch: with points left zeroed the answer is a plain
            // misspelling, without the hyphenation bit.
            result = wcMisspelled | (points[0] ? wcHyphenation : 0);
            p = points;
        };
    }
    bool Misspelled(int32_t offset) {
        TLine* line = TRtRTFText::LocateInParagraph(Par(0), offset);
        return text.StyleAt(line, offset) & afsMisSpelled;
    }
};

}  // namespace

TEST(WordScan, AddressesAreNeverChecked) {
    for (const char* address : {"www.example.org", "http://example.org/a", "ftp:host", "mailto:me", "me@example.org"}) {
        TCheckedText t;
        t.Fill({std::string(address) + " word"});
        // The mark is planted by hand on offsets 0 to 2. Without it the last expectation would
        // hold even if the scan never touched the address.
        SetStyle(t.text, t.Par(0), 0, 3, afsMisSpelled);
        t.Arm();
        t.text.ScanParagraphWords(t.Par(0), false);
        EXPECT_EQ(t.seen, (std::vector<std::string>{"word"})) << address;
        EXPECT_FALSE(t.Misspelled(0)) << address << " loses its mark";
    }
}

TEST(WordScan, FootnoteMarksAreLeftOutAndWordsCheckedOnce) {
    TCheckedText t;
    t.Fill({"note1 other"});
    SetStyle(t.text, t.Par(0), 4, 5, afsSuper);
    t.Arm();
    EXPECT_TRUE(t.text.ScanParagraphWords(t.Par(0), false));
    EXPECT_EQ(t.seen, (std::vector<std::string>{"note", "other"}));
    EXPECT_TRUE(t.Misspelled(0));
    t.seen.clear();
    t.text.ScanParagraphWords(t.Par(0), false);
    EXPECT_EQ(std::count(t.seen.begin(), t.seen.end(), "other"), 0) << "checked words are not checked again";
}

TEST(WordScan, TheWordBeingTypedIsHeldBack) {
    TCheckedText t;
    t.Fill({"done typing"});
    // Offset 11 is the end of "done typing", so the cursor touches "typing" (offsets 5 to 10) and
    // not "done".
    t.text.Cursor = {t.Par(0), t.Par(0)->firstLine, 11};
    t.text.HoldBackCursorWord = true;
    t.Arm();
    t.text.ScanParagraphWords(t.Par(0), false);
    EXPECT_EQ(t.seen, (std::vector<std::string>{"done"}));
    EXPECT_FALSE(t.Misspelled(6));
    t.text.Cursor.offset = 0;
    t.text.RecheckCursorParagraph(false);
    EXPECT_EQ(t.seen.back(), "typing") << "checked once the cursor has left it";
    EXPECT_TRUE(t.Misspelled(6));
}

// The checker's points mark its own places; a soft hyphen the user put in
// (before the "t") stays the user's.
TEST(WordScan, HyphenationPointsMarkTheirCharacters) {
    TCheckedText t;
    // A point names the offset of the character it marks: 3 and 5 give the dashes at offsets 3 and
    // 5.
    t.points = {3, 5};
    t.Fill({"hyphenate"});
    SetStyle(t.text, t.Par(0), 7, 8, afsHyphen);
    t.Arm();
    t.text.ScanParagraphWords(t.Par(0), false);
    std::string marks;
    for (int32_t i = 0; i < 9; ++i) {
        const uint32_t style = t.text.StyleAt(t.Par(0)->firstLine, i);
        // The checker's mark is tested first, so the "~" at offset 7 also shows that the user's
        // hyphen did not gain one.
        marks += (style & afsCheckedHyphen) ? '-' : (style & afsHyphen) ? '~' : '.';
    }
    EXPECT_EQ(marks, "...-.-.~.");
}

// Through the editing layer: the word being typed stays unmarked while the
// cursor stands at its end; a cursor move checks it, and so does a deletion.
TEST(WordScan, TypingHoldsTheWordBackUntilTheCursorMoves) {
    struct Case {
        const char* name;
        void (*after)(TRtRTFTextInput&);
    };
    const Case cases[] = {
        {"a move left", [](TRtRTFTextInput& t) { t.CursorLeft(1, false, false); }},
        {"a click", [](TRtRTFTextInput& t) { t.SetCursorFromPoint(1, 1, false, false); }},
        {"a deleted selection", [](TRtRTFTextInput& t) {
             // Takes away the "a" of "ab" and leaves "xyz" whole, so the word can still be
             // counted.
             t.SetSelection(0, 1);
             t.DeleteSelection();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLaidOutAs<TRtRTFTextInput> t;
        t.SetWidthInChars(40);
        t.Fill({"ab "});
        t.Layout();
        std::vector<std::string> seen;
        t.text.OnSpellCheckWord = [&seen](const std::string& word, uint8_t& result, THyphenPoints&) {
            seen.push_back(word);
            result = wcMisspelled;
        };
        // Offset 3 lies behind the space, so "xyz" starts a word of its own instead of lengthening
        // "ab".
        t.text.Cursor = {t.Par(0), t.Par(0)->firstLine, 3};
        t.text.InputString("xyz");
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "xyz"), 0) << "held back while typed";
        c.after(t.text);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "xyz"), 1);
    }
}
