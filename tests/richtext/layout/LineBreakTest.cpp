#include "LayoutFixtures.h"

#include "foundation/Rounding.h"
#include "richtext/model/RtRTFNumberingStyle.h"
#include "richtext/model/TextOptions.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using Lines = std::vector<std::string>;

TEST(LineBreak, GoldenLineLists) {
    struct Case {
        const char* name;
        std::string text;
        int32_t width;
        Lines lines;
    };
    // A character that would reach the right edge exactly does not fit: a
    // line of width n holds n - 1 characters.
    const Case cases[] = {
        {"words", "aaa bbb ccc ddd", 9, {"aaa bbb ", "ccc ddd"}},
        {"blank at index 1 is no break", "a bcdefghijk", 6, {"a bcd", "efghi", "jk"}},
        {"blank at index 0 is no break", " abcdefgh", 6, {" abcd", "efgh"}},
        {"blank at index 2 is a break", "ab cdefgh", 6, {"ab ", "cdefg", "h"}},
        {"a word longer than the line is cut", "abcdefghijkl", 6, {"abcde", "fghij", "kl"}},
        {"trailing blanks hang past the limit", "abc      def", 6, {"abc      ", "def"}},
        {"a tab at index 1 takes the character after it", "a\tbcdefgh", 3, {"a\tb", "cd", "ef", "gh"}},
        {"a line break ends the line", "ab\ncd", 10, {"ab\n", "cd"}},
        {"a line break at the end is followed by an empty line", "abc\n", 10, {"abc\n", ""}},
    };
    for (const Case& c : cases) {
        TLaidOutText t;
        t.SetWidthInChars(c.width);
        t.text.Header().SetDefaultTabstop(20);
        t.Fill({c.text});
        t.Layout();
        EXPECT_EQ(LinesOf(t.Par(0)), c.lines) << c.name;
        EXPECT_EQ(t.text.CheckInvariants(), "") << c.name;
    }
}

// Shift-JIS text: "\x82\xA0" is one character of two bytes.
TEST(LineBreak, DoubleByteCharactersAreNeverSplit) {
    struct Case {
        const char* name;
        uint8_t options;
        std::string text;
        int32_t width;
        Lines lines;
    };
    const std::string ka = "\x82\xA0";
    const Case cases[] = {
        {"without double-byte mode a pair is measured as the letter it draws", 0, "a" + ka + ka, 5, {"a" + ka, ka}},
        // The lead byte fits and the second byte (1 wide) would reach the edge.
        {"without double-byte mode a letter that does not fit goes whole", 0, "a" + ka + ka, 4, {"a", ka, ka}},
        {"a lead byte at the limit goes to the next line", rtdb_Enabled, "a" + ka + ka, 5, {"a" + ka, ka}},
        {"a line of one lead byte takes its trail byte", rtdb_Enabled, ka + ka, 1, {ka, ka}},
        {"pairs measured as one string", rtdb_Enabled | rtdb_CalcCharWidth, ka + ka + ka, 7, {ka + ka, ka}},
        {"the same bytes measured alone", rtdb_Enabled, ka + ka + ka, 7, {ka + ka + ka}},
    };
    for (const Case& c : cases) {
        TLaidOutText t;
        t.SetWidthInChars(c.width);
        t.text.Header().Fonts[0].charset = 128;
        t.text.DoubleByteOptions = c.options;
        t.Fill({c.text});
        t.Layout();
        EXPECT_EQ(LinesOf(t.Par(0)), c.lines) << c.name;
        EXPECT_EQ(t.text.CheckInvariants(), "") << c.name;
    }
}

// A pair takes the width it draws, in double-byte mode and out of it (where
// its bytes stay unmarked), so that what follows it stands where it ends.
TEST(LineBreak, DoubleByteMarksAndPairWidths) {
    const uint32_t pairStyles = afsDBCSOne | afsDBCSTwo;
    const struct {
        uint8_t options;
        uint32_t styles[4];
    } cases[] = {
        {rtdb_Enabled | rtdb_CalcCharWidth, {0, afsDBCSOne, afsDBCSTwo, 0}},
        {0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        TLaidOutText t;
        t.SetWidthInChars(20);
        t.text.Header().Fonts[0].charset = 128;
        t.text.DoubleByteOptions = c.options;
        t.Fill({"a\x82\xA9\xB1"});  // 0xB1 is a single-byte katakana, no lead byte
        t.Layout();
        TLine* line = t.Par(0)->firstLine;
        const int32_t widths[] = {10, 29, 1, 10};
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(t.text.GetAttr(line, i).style & pairStyles, c.styles[i]) << i << " options " << int(c.options);
            EXPECT_EQ(line->WidthAt(uint32_t(i)), widths[i]) << i << " options " << int(c.options);
        }
    }
}

TEST(LineBreak, DeletedCharactersDisappear) {
    TLaidOutText t;
    t.SetWidthInChars(20);
    t.Fill({"abcdef"});
    SetStyle(t.text, t.Par(0), 2, 4, afsDelete);
    t.Layout();
    EXPECT_EQ(LinesOf(t.Par(0)), (Lines{"abef"}));
}

TEST(LineBreak, SoftHyphenationPointIsUsedWithoutHook) {
    TLaidOutText t;
    t.SetWidthInChars(9);
    t.text.EditOptions |= rtUseHyphenation;
    t.Fill({"xx abcdefghij"});
    SetStyle(t.text, t.Par(0), 6, 7, afsHyphen);  // a hyphen may stand before "d"
    t.Layout();
    EXPECT_EQ(LinesOf(t.Par(0)), (Lines{"xx abc", "defghij"}));
    EXPECT_TRUE(t.Par(0)->firstLine->flags & lfHyphenEnd);
}

TEST(LineBreak, HyphenationHookCountIsClampedToTheRecord) {
    TLaidOutText t;
    t.SetWidthInChars(9);
    t.text.EditOptions |= rtUseHyphenation;
    t.text.OnHyphenate = [](const std::string& word, int32_t, THyphenPoints& points, int32_t& count) {
        EXPECT_EQ(word, "abcdefghij");
        points = {1, 2, 3, 4, 5, 6, 7, 2};
        count = 200;  // more than the record holds
    };
    t.Fill({"xx abcdefghij"});
    t.Layout();
    EXPECT_EQ(LinesOf(t.Par(0)), (Lines{"xx ab", "cdefghij"}));
}

TEST(LineBreak, JustifiedLinesStretchTheirInnerBlanks) {
    TLaidOutText t;
    t.SetWidthInChars(11);
    t.Fill({"aa bb cc dd ee ff"});
    t.Par(0)->align = paralBlock;
    t.Layout();
    ASSERT_EQ(LinesOf(t.Par(0)), (Lines{"aa bb cc ", "dd ee ff"}));
    const TLine* first = t.Par(0)->firstLine;
    // The two inner blanks fill the line: 110 px less the 60 px of the words;
    // the third blank hangs.
    EXPECT_EQ(first->justFirst, 0);
    EXPECT_EQ(first->justAdd, 25);
    EXPECT_EQ(first->justRest, 0);
    // The last line is not stretched unless the paragraph says so.
    EXPECT_EQ(first->next->justAdd, 0);
    t.Par(0)->flags |= pfJustifyLast;
    t.Layout();
    EXPECT_GT(t.Par(0)->firstLine->next->justAdd, 0);
}

TEST(LineBreak, BlanksBeforeTheLastTabAreNotStretched) {
    TLaidOutText t;
    t.SetWidthInChars(20);
    t.text.Header().SetDefaultTabstop(100);
    t.Fill({"a b\tcc dd ee ff gg hh ii"});
    t.Par(0)->align = paralBlock;
    t.Layout();
    EXPECT_EQ(t.Par(0)->firstLine->justFirst, 4);
}

TEST(LineBreak, StoredLengthModeReproducesTheOldLines) {
    TLaidOutText t;
    t.SetWidthInChars(8);
    t.Fill({"aaa bbb ccc ddd eee"});
    t.Layout();
    const Lines before = LinesOf(t.Par(0));
    t.text.KeepScreenLineBreaks = true;
    t.SetWidthInChars(40);
    EXPECT_EQ(LinesOf(t.Par(0)), before);
    t.Par(0)->firstLine->next->flags |= lfPageStart;
    t.text.RewrapPar(t.Par(0));
    EXPECT_EQ(LinesOf(t.Par(0)), before);
    EXPECT_TRUE(t.Par(0)->firstLine->next->flags & lfPageStart);
}

TEST(LineBreak, ChangeCodes) {
    TLaidOutText t;
    t.SetWidthInChars(11);
    t.Fill({"aaaa bbbb cccc"});
    t.Layout();
    uint8_t change = 9;
    t.text.WrapParagraph(t.Par(0), true, change);
    EXPECT_EQ(change, 0) << "nothing changed";
    ASSERT_EQ(LinesOf(t.Par(0)), (Lines{"aaaa bbbb ", "cccc"}));
    // A word moves to the next line: the same lines, with new content.
    const auto typeAtStart = [&](const char* text) {
        for (const char* c = text; *c; ++c) t.text.InsertChar(t.Par(0), t.Par(0)->firstLine, nullptr, *c, 0);
        t.text.MeasurePar(t.Par(0));
        t.text.WrapParagraph(t.Par(0), true, change);
    };
    typeAtStart("zz");
    ASSERT_EQ(LinesOf(t.Par(0)), (Lines{"zzaaaa ", "bbbb cccc"}));
    EXPECT_EQ(change, 1);
    EXPECT_TRUE(t.Par(0)->firstLine->flags & lfChanged);
    EXPECT_TRUE(t.Par(0)->firstLine->next->flags & lfChanged);
    // One more line: the paragraph's height differs.
    typeAtStart("zzzzzz");
    ASSERT_EQ(LinesOf(t.Par(0)).size(), 3u);
    EXPECT_EQ(change, 3);
}

TEST(LineBreak, CursorAndSelectionFollowTheirCharacters) {
    TLaidOutText t;
    t.SetWidthInChars(40);
    t.Fill({"aaaa bbbb cccc dddd"});
    t.Layout();
    TParagraph* p = t.Par(0);
    t.text.Cursor = {p, p->firstLine, 12};
    t.text.SelStart = {p, p->firstLine, 5};
    t.text.SelEnd = {p, p->firstLine, 14};
    t.SetWidthInChars(11);
    t.Layout();
    ASSERT_EQ(LinesOf(p), (Lines{"aaaa bbbb ", "cccc dddd"}));
    EXPECT_EQ(t.text.Cursor.line, p->firstLine->next);
    EXPECT_EQ(t.text.Cursor.offset, 2);
    EXPECT_EQ(t.text.SelStart.line, p->firstLine);
    EXPECT_EQ(t.text.SelStart.offset, 5);
    EXPECT_EQ(t.text.SelEnd.offset, 4);
    EXPECT_TRUE(p->firstLine->flags & lfInSelection);
    EXPECT_TRUE(p->firstLine->next->flags & lfInSelection);
    // A cursor at the end of a line with a follower goes to the start of the next.
    t.text.Cursor = {p, p->firstLine, 10};
    t.text.RewrapPar(p);
    EXPECT_EQ(t.text.Cursor.line, p->firstLine->next);
    EXPECT_EQ(t.text.Cursor.offset, 0);
    EXPECT_EQ(t.text.CheckInvariants(), "");
}

TEST(LineBreak, NoWrapParagraphNeverBreaksForWidth) {
    TLaidOutText t;
    t.SetWidthInChars(5);
    t.Fill({"aaaa bbbb cccc dddd"});
    t.Par(0)->flags |= pfNoWrap;
    t.Layout();
    ASSERT_EQ(LinesOf(t.Par(0)).size(), 1u);
    // The characters past the width take no room (each is 10 pixels wide).
    const TLine* line = t.Par(0)->firstLine;
    int32_t x = 0;
    for (uint32_t i = 0; i < line->Length(); ++i) {
        EXPECT_EQ(line->WidthAt(i), x > 50 ? 0 : 10) << "character " << i;
        x += 10;
    }
}

// The painter gives a number at least its own width before the text (a
// number wider than its hanging indent its text at the next default tab
// stop, as a tab after it goes); the first line breaks with that room kept.
TEST(LineBreak, AWideListNumberShortensTheFirstLine) {
    TLaidOutText t;
    t.SetWidthInChars(40);
    t.Fill({std::string(45, 'w'), std::string(45, 'w')});
    TRtRTFNumberingStyle& list = t.text.NumberStyles().Add();
    list.Style = rt_1;
    list.TextB = "Nr. ";
    list.TextA = ":";
    for (const int32_t indent : {40, 360}) {  // narrower and wider than "Nr. 1:"
        SCOPED_TRACE(indent);
        list.Indent = indent;
        for (int32_t p = 0; p < 2; ++p) {
            t.Par(p)->numberStyle = int16_t(list.Number);
            t.Par(p)->leftIndent = indent;
            t.Par(p)->firstIndent = -indent;
            t.Par(p)->MarkChanged();
        }
        t.text.UpdateNumbering();
        t.Layout();
        for (int32_t p = 0; p < 2; ++p) {
            TParagraph* par = t.Par(p);
            TLine* first = par->firstLine;
            // "Nr. 1:" is 60 pixels wide, 120 twips: beyond a hanging indent of 40, within one of 360.
            const int32_t textAt = indent == 40 ? 720 : indent;
            EXPECT_EQ(t.text.CharIndexToX(par, first, 0) - t.text.GetParLeft(par),
                      MulDiv(textAt, t.text.Header().LayoutResX, 1440));
            EXPECT_LE(t.text.CharIndexToX(par, first, int32_t(first->Length())), t.text.GetParRight(par));
            EXPECT_GE(t.text.CharIndexToX(par, first, int32_t(first->Length())), t.text.GetParRight(par) - 10)
                << "the line is no shorter than it must be";
        }
    }
}

// The fixture's letters are as wide as a tenth of their font's height: a
// no-break space measures as the letters of its own font, not of the font
// measured last in its paragraph.
TEST(LineBreak, ANoBreakSpaceIsAsWideAsItsOwnFontsBlank) {
    TLaidOutText t;
    t.SetWidthInChars(40);
    t.Fill({"a\xA0" "b\xA0"});
    ChangeAttrs(t.text, t.Par(0), 0, 2, [](TAttr& a) { a.size = 40; });
    ChangeAttrs(t.text, t.Par(0), 2, 4, [](TAttr& a) { a.size = 10; });
    t.Layout();
    const TLine* line = t.Par(0)->firstLine;
    ASSERT_EQ(line->Length(), 4u);
    EXPECT_EQ(line->WidthAt(1), line->WidthAt(0));
    EXPECT_EQ(line->WidthAt(3), line->WidthAt(2));
    EXPECT_NE(line->WidthAt(0), line->WidthAt(2));
}

namespace {

// What a paragraph's lines hold and how they are laid out, for comparing two wraps.
std::string LineLayoutsOf(const TParagraph* par) {
    std::string out;
    for (const TLine* l = par->firstLine; l; l = l->next) {
        out += std::string(l->Text(), l->Length()) + " |";
        for (uint32_t i = 0; l->HasAttrs() && i < l->Length(); ++i) {
            out += " " + std::to_string(l->WidthAt(i)) + ":" + std::to_string(l->FormatAt(i));
        }
        out += " h" + std::to_string(l->height) + " b" + std::to_string(l->baseLine) + " y" + std::to_string(l->yPos) +
               " j" + std::to_string(l->justFirst) + "/" + std::to_string(l->justAdd) + "/" + std::to_string(l->justRest) +
               " f" + std::to_string(l->flags & ~lfChanged) + "\n";
    }
    return out;
}

// A paragraph of random pieces: letters, blanks, tabs, no-break spaces,
// line breaks and Japanese pairs, in runs of random sizes up to `longest`
// (runs of a letter or two alternate attributes as Vietnamese letters of one
// face in two code pages do), fonts and styles (hidden, hyphenation points,
// used for breaking in some paragraphs of short runs), with a random
// alignment.
struct TRandomWrapCase {
    std::string text;
    std::vector<TAttr> attrs;
    uint8_t align = paralLeft;
    int32_t width = 20;
    uint8_t options = 0;
    bool hyphenate = false;  // lines break at the hyphenation points

    explicit TRandomWrapCase(std::mt19937& random, uint32_t longest = 120) {
        hyphenate = longest < 120 && random() % 2;
        align = uint8_t(random() % 4);
        width = 3 + int32_t(random() % 40);
        options = random() % 4 == 0 ? uint8_t(rtdb_Enabled | (random() % 2 ? rtdb_CalcCharWidth : 0)) : 0;
        const int32_t runs = 1 + int32_t(random() % (longest < 120 ? 120 : 8));
        for (int32_t r = 0; r < runs; ++r) {
            TAttr a;
            a.size = uint8_t(8 + random() % 24);
            a.font = uint8_t(random() % 2);
            if (random() % 10 == 0) a.style |= afsHidden;
            if (random() % 12 == 0) a.style |= afsHyphen;
            const int32_t length = 1 + int32_t(random() % longest);
            for (int32_t i = 0; i < length; ++i) {
                const uint32_t pick = random() % 40;
                std::string chars = pick == 0 ? " " : pick == 1 ? "\t" : pick == 2 ? "\xA0" : pick == 3 ? "\n" : "";
                if (pick == 4 || pick == 5) chars = " ";
                if (chars.empty()) chars = a.font == 1 && pick % 2 ? std::string("\x82\xA0") : std::string(1, char('a' + pick % 26));
                for (const char ch : chars) {
                    text += ch;
                    attrs.push_back(a);
                }
            }
        }
    }

    void Apply(TLaidOutText& t) const {
        t.SetWidthInChars(width);
        t.text.Header().Fonts[1].name = "Arial";
        t.text.Header().Fonts[1].charset = 128;
        t.text.DoubleByteOptions = options;
        if (hyphenate) t.text.EditOptions |= rtUseHyphenation;
        t.Fill({text});
        TParagraph* par = t.Par(0);
        par->align = align;
        for (size_t i = 0; i < attrs.size(); ++i) t.text.PutAttr(par->firstLine, int32_t(i), attrs[i]);
        t.Layout();
    }
};

}  // namespace

// The wrap takes a run of plain letters in one step, and copies the
// pieces of a line that hold no object or deleted character whole: on
// random paragraphs (runs of one attribute long and short) it gives the
// lines that taking them letter by letter gives, when the paragraph is
// wrapped whole and after a key (a letter put in at a random place and the
// paragraph wrapped from the line before it).
TEST(LineBreak, LetterRunsWrapAsLetterByLetter) {
    std::mt19937 random(23);
    for (int32_t round = 0; round < 400; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const TRandomWrapCase c(random, round % 4 == 3 ? 3 : 120);
        TLaidOutText runs;
        TLaidOutText letters;
        letters.text.WrapLetterRuns = false;
        c.Apply(runs);
        c.Apply(letters);
        ASSERT_EQ(LineLayoutsOf(runs.Par(0)), LineLayoutsOf(letters.Par(0)));
        // A key: a letter at a random place, wrapped from where it went in.
        const int32_t at = int32_t(random() % (c.text.size() + 1));
        for (TLaidOutText* t : {&runs, &letters}) {
            TParagraph* par = t->Par(0);
            int32_t offset = at;
            TLine* line = t->text.LocateInParagraph(par, offset);
            ASSERT_TRUE(t->text.InsertChar(par, line, nullptr, 'x', offset));
            t->text.MeasurePar(par);
            uint8_t change = 0;
            t->text.WrapParagraph(par, true, change, {line, uint32_t(offset)}, line);
        }
        ASSERT_EQ(LineLayoutsOf(runs.Par(0)), LineLayoutsOf(letters.Par(0)));
    }
}

namespace {

// Fonts of the paragraphs below: Latin, Simplified Chinese, Japanese,
// Korean, Traditional Chinese, and Vietnamese (whose marks join the letter
// before them).
constexpr std::array<uint8_t, 6> kWrapCharsets{0, 134, 128, 129, 136, 163};

// A byte of a run in the font of charset `charset`: in the fonts of two
// bytes mostly letters of two, their second bytes now and then a blank, tab,
// no-break space or line break; Latin letters, digits, blanks, tabs,
// no-break spaces and line breaks among them; Vietnamese marks.
std::string RandomWrapLetter(std::mt19937& random, uint8_t charset) {
    const uint32_t pick = random() % 40;
    if (pick == 0) return " ";
    if (pick == 1) return "\t";
    if (pick == 2) return "\xA0";
    if (pick == 3) return "\n";
    if (pick < 7) return std::string(1, char(pick % 2 ? '0' + random() % 10 : 'a' + random() % 26));
    if (charset == 163) return pick < 12 ? std::string(1, "\xCC\xDE\xEC\xF2\xD2"[random() % 5]) : "e";
    if (charset == 0) return std::string(1, char('a' + random() % 26));
    static const char kOddSeconds[] = {' ', '\t', '\n', '\xA0'};
    const char second = pick == 7 ? kOddSeconds[random() % 4] : char(0x40 + random() % 0xBF);
    return std::string{char(0x81 + random() % 0x7E), second};
}

// A paragraph of runs of random fonts (some hidden, some with hyphenation
// points), letters of two bytes most of them, in a random width, alignment
// and double-byte mode.
struct TDoubleByteWrapCase {
    std::string text;
    std::vector<TAttr> attrs;
    uint8_t align = paralLeft;
    int32_t width = 20;
    uint8_t options = 0;

    explicit TDoubleByteWrapCase(std::mt19937& random) {
        align = uint8_t(random() % 4);
        width = 3 + int32_t(random() % 40);
        options = random() % 5 == 0 ? uint8_t(rtdb_Enabled | (random() % 2 ? rtdb_NoWordWrapAtSpace : 0)) : 0;
        const bool oneFont = random() % 3 == 0;
        const int32_t runs = oneFont ? 1 : 1 + int32_t(random() % 10);
        for (int32_t r = 0; r < runs; ++r) {
            TAttr a;
            a.size = uint8_t(8 + random() % 24);
            a.font = uint8_t(oneFont ? 1 + random() % 4 : random() % kWrapCharsets.size());
            if (random() % 12 == 0) a.style |= afsHidden;
            if (random() % 12 == 0) a.style |= afsHyphen;
            for (int32_t letters = 1 + int32_t(random() % 150); letters > 0; --letters) {
                for (const char ch : RandomWrapLetter(random, kWrapCharsets[a.font])) {
                    text += ch;
                    attrs.push_back(a);
                }
            }
        }
    }

    void Apply(TLaidOutText& t) const {
        t.SetWidthInChars(width);
        for (size_t f = 0; f < kWrapCharsets.size(); ++f) {
            t.text.Header().Fonts[f].name = "Arial";
            t.text.Header().Fonts[f].charset = kWrapCharsets[f];
        }
        t.text.DoubleByteOptions = options;
        t.Fill({text});
        TParagraph* par = t.Par(0);
        par->align = align;
        for (size_t i = 0; i < attrs.size(); ++i) t.text.PutAttr(par->firstLine, int32_t(i), attrs[i]);
        t.Layout();
    }
};

}  // namespace

// The wrap takes the letters of two bytes of a run two bytes a step, and
// pairs a line's bytes piece by piece: on random double-byte paragraphs
// (Chinese, Japanese, Korean letters mixed with Latin ones, blanks, marks,
// second bytes that are blanks or line breaks) it gives the lines that
// taking them byte by byte gives: wrapped whole, over pieces cut anywhere
// (inside letters too), and after each of a series of keys (a letter of one
// or two bytes put in, a byte or a letter taken out, a stretch's font
// changed) wrapped from where the key changed the paragraph.
TEST(LineBreak, LettersOfTwoBytesWrapAsByteByByte) {
    std::mt19937 random(37);
    int32_t pairLines = 0;
    for (int32_t round = 0; round < 150; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const TDoubleByteWrapCase c(random);
        TLaidOutText pairs;
        TLaidOutText bytes;
        bytes.text.WrapLetterRuns = false;
        c.Apply(pairs);
        c.Apply(bytes);
        ASSERT_EQ(LineLayoutsOf(pairs.Par(0)), LineLayoutsOf(bytes.Par(0)));
        // Pieces cut anywhere, wrapped whole again.
        std::vector<std::pair<int32_t, int32_t>> cuts;
        for (int32_t k = int32_t(random() % 8); k > 0; --k) {
            cuts.emplace_back(int32_t(random() % 6), int32_t(random() % 200));
        }
        for (TLaidOutText* t : {&pairs, &bytes}) {
            for (const auto& [skip, at] : cuts) {
                TLine* line = t->Par(0)->firstLine;
                for (int32_t s = skip; s > 0 && line->next; --s) line = line->next;
                t->text.SplitLinePiece(line, at % int32_t(line->Length() + 1));
            }
            t->text.RewrapPar(t->Par(0));
        }
        ASSERT_EQ(LineLayoutsOf(pairs.Par(0)), LineLayoutsOf(bytes.Par(0)));
        for (int32_t key = 0; key < 6; ++key) {
            SCOPED_TRACE("key " + std::to_string(key));
            const int32_t length = TRtRTFText::ParagraphLength(pairs.Par(0));
            const int32_t at = int32_t(random() % uint32_t(length + 1));
            const uint32_t kind = random() % 4;
            const std::string letter = RandomWrapLetter(random, kWrapCharsets[1 + random() % 4]);
            const uint8_t font = uint8_t(random() % kWrapCharsets.size());
            const int32_t stretch = 1 + int32_t(random() % 30);
            const int32_t taken = 1 + int32_t(random() % 2);
            uint8_t changes[2] = {0, 0};
            for (TLaidOutText* t : {&pairs, &bytes}) {
                TParagraph* par = t->Par(0);
                int32_t offset = at;
                TLine* line = t->text.LocateInParagraph(par, offset);
                if (kind <= 1) {
                    TAttr a = t->text.GetAttr(line, std::max(offset - 1, 0));
                    a.font = font;
                    a.style &= ~afsHidden;
                    for (size_t i = 0; i < letter.size(); ++i) {
                        ASSERT_TRUE(t->text.InsertChar(par, line, &a, letter[i], offset + int32_t(i)));
                    }
                } else if (kind == 2 && length > 0) {
                    for (int32_t n = taken; n > 0; --n) {
                        int32_t from = std::min(at, TRtRTFText::ParagraphLength(par) - 1);
                        TLine* piece = t->text.LocateInParagraph(par, from);
                        if (from >= 0 && piece) t->text.DeleteChar(par, piece, from);
                    }
                    offset = std::min(at, TRtRTFText::ParagraphLength(par));
                    line = t->text.LocateInParagraph(par, offset);
                } else if (length > 0) {
                    for (int32_t i = at; i < std::min(at + stretch, length); ++i) {
                        int32_t o = i;
                        TLine* piece = t->text.LocateInParagraph(par, o);
                        if (o >= int32_t(piece->Length())) continue;
                        TAttr a = t->text.GetAttr(piece, o);
                        a.font = font;
                        t->text.PutAttr(piece, o, a);
                    }
                }
                t->text.MeasurePar(par);
                t->text.WrapParagraph(par, true, changes[t == &bytes], {line, uint32_t(offset)}, line);
            }
            ASSERT_EQ(LineLayoutsOf(pairs.Par(0)), LineLayoutsOf(bytes.Par(0)));
            ASSERT_EQ(changes[0], changes[1]);
        }
        for (const TLine* l = pairs.Par(0)->firstLine; l; l = l->next) {
            pairLines += l->Length() > 8 && pairs.text.Header().Fonts[pairs.text.GetAttr(l, 0).font].charset > 0 ? 1 : 0;
        }
    }
    EXPECT_GT(pairLines, 150);  // lines of letters of two bytes were there to compare
}

// How far a line's ink reaches is taken from its one attribute without
// walking its characters: on random paragraphs (lines of one attribute and
// of several, hidden characters among them, exact line spacing lower than
// the letters) it is what the walk over every shown character gives.
TEST(LineBreak, TheInkReachOfALineOfOneAttributeIsThatOfItsShownCharacters) {
    std::mt19937 random(29);
    int32_t uniformLines = 0;
    for (int32_t round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TLaidOutText t;
        TRandomWrapCase(random).Apply(t);
        if (random() % 2) {
            t.Par(0)->lineSpacing = int16_t(-100 - int32_t(random() % 200));
            t.Layout();
        }
        for (const TLine* l = t.Par(0)->firstLine; l; l = l->next) {
            int32_t ascent = l->baseLine;
            int32_t descent = l->height - l->baseLine;
            for (uint32_t i = 0; l->HasAttrs() && i < l->Length(); ++i) {
                if (l->WidthAt(i) == 0) continue;
                const TAttr a = t.text.GetAttr(l, int32_t(i));
                ascent = std::max<int32_t>(ascent, a.baseLine);
                descent = std::max<int32_t>(descent, a.height - a.baseLine);
            }
            const int32_t glyphs = std::max(l->height / 3, 2 * t.text.OnePixel);
            const TRtRTFTextPaint::TInkReach reach = t.text.InkReach(l);
            ASSERT_EQ(reach.above, ascent - l->baseLine + glyphs);
            ASSERT_EQ(reach.below, descent - (l->height - l->baseLine) + glyphs);
            uniformLines += l->IsUniform() && l->Length() > 0 ? 1 : 0;
        }
    }
    EXPECT_GT(uniformLines, 100);  // the lines of one attribute were there to compare
}

// The paint of an area rules out the lines far from it by the reach any
// attribute of the text could give them: on random paragraphs (sizes 8 to
// 31 points, hidden characters, exact line spacing that letters overreach
// above and below) and random areas, many of them just beside a line, it
// paints what asking every line its own reach paints, call for call.
TEST(LineBreak, AnAreaPaintsTheLinesThatTheirOwnInkReachBringsIntoIt) {
    std::mt19937 random(31);
    const auto painted = [](TLaidOutText& t, int32_t top, int32_t height, bool rulingOut) {
        t.text.AreaRulesOutByMostInkReach = rulingOut;
        t.canvas.Clear();
        t.text.PaintArea(0, top, height, 100000);
        std::vector<std::tuple<int, std::vector<gdi::Point>, gdi::Rect, std::u16string, gdi::Region>> calls;
        for (const gdi::RecordedCall& c : t.canvas.Calls()) calls.emplace_back(int(c.op), c.points, c.rect, c.text, c.region);
        return calls;
    };
    int32_t ruledOut = 0;
    for (int32_t round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TLaidOutText t;
        TRandomWrapCase(random).Apply(t);
        if (random() % 2) {
            // Exact spacing, its lines' letters centred in it or standing on its base line.
            t.Par(0)->lineSpacing = int16_t(-100 - int32_t(random() % 200));
            if (random() % 2) t.text.ViewOptions |= rtCenterLinesVertically;
            t.Layout();
        }
        const TLine* last = t.Par(0)->firstLine;
        while (last->next) last = last->next;
        const int32_t textHeight = last->yPos + last->height;
        int32_t top = int32_t(random() % uint32_t(textHeight + 1)) - 20;
        const int32_t height = 1 + int32_t(random() % 60);
        if (random() % 2) {
            // An area just above or below a line, where only the line's own ink may reach.
            const TLine* near = t.Par(0)->firstLine;
            for (int32_t skip = int32_t(random() % 40); skip > 0 && near->next; --skip) near = near->next;
            const int32_t beside = 1 + int32_t(random() % uint32_t(2 * near->height + 1));
            top = random() % 2 ? near->yPos + near->height + beside : near->yPos - beside - height;
        }
        const auto ruling = painted(t, top, height, true);
        ASSERT_EQ(ruling, painted(t, top, height, false));
        ruledOut += ruling.size() < painted(t, -1000, textHeight + 2000, false).size() ? 1 : 0;
    }
    EXPECT_GT(ruledOut, 100);  // areas that leave lines out were there to compare
}
