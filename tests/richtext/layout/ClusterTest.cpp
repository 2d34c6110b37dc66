// A letter and the combining marks after it (Vietnamese tone marks, kept as
// bytes of Windows-1258) are one letter: measured as the one cluster they
// draw, painted in one text output, and never parted by a line end, the
// caret, a selection or an edit. The fixed-width measurer gives every byte 10
// units and a string of two bytes 30, so a letter with one mark is 30 wide:
// 29 for the letter, 1 for its mark.
#include "LayoutFixtures.h"

#include "richtext/layout/RtRTFTextInput.h"
#include "richtext/model/TextOptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string_view>

namespace {

constexpr uint8_t kVietnamese = 163;
// Windows-1258: the acute, the tilde and the dot below as combining marks; ê, ô, ơ whole.
const std::string kAcute = "\xEC";
const std::string kTilde = "\xDE";
const std::string kDotBelow = "\xF2";

struct TClusterText : TLaidOutAs<TRtRTFTextInput> {
    explicit TClusterText(const std::vector<std::string>& pars, int32_t chars = 40) {
        text.EditOptions |= rtActivateUndo;
        text.Header().Fonts[0].charset = kVietnamese;
        SetWidthInChars(chars);
        Fill(pars);
        Layout();
    }
    void At(int32_t par, int32_t offset) {
        TLine* line = TRtRTFText::LocateInParagraph(Par(par), offset);
        text.Cursor = {Par(par), line, offset};
        text.UpdateCaretPos();
        text.GoalColumn = text.CaretX;
    }
    int32_t CursorOffset() const { return TRtRTFText::OffsetInParagraph(text.Cursor.par, text.Cursor.line, text.Cursor.offset); }
    std::vector<int32_t> Widths(int32_t par = 0) const {
        std::vector<int32_t> widths;
        for (const TLine* l = Par(par)->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) widths.push_back(l->WidthAt(i));
        }
        return widths;
    }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST(Clusters, ALetterTakesItsClustersWidthAndEachMarkAUnit) {
    const struct {
        const char* name;
        std::string text;
        std::vector<int32_t> widths;
    } cases[] = {
        {"a letter with its tone mark", "x" + std::string("a") + kAcute + "y", {10, 29, 1, 10}},
        {"a letter that the code page holds whole, with its mark", "\xEA" + kTilde, {29, 1}},
        {"two marks", "o" + kTilde + kDotBelow, {28, 1, 1}},
        {"a mark after a tab stands alone", "\t" + kAcute, {-1, 10}},
        {"a mark that starts the paragraph stands alone", kAcute + "a", {10, 10}},
    };
    for (const auto& c : cases) {
        TClusterText t({c.text});
        std::vector<int32_t> widths = t.Widths();
        if (c.widths[0] < 0) widths[0] = -1;  // a tab's width is its stop's
        EXPECT_EQ(widths, c.widths) << c.name;
    }
}

// The same bytes in Windows-1252 are letters of their own: 0xEC is ì there,
// measured alone, a place for the caret before it.
TEST(Clusters, BytesOfACodePageWithoutMarksStayLetters) {
    TClusterText t({"a" + kAcute});
    t.text.Header().Fonts[0].charset = 0;
    t.Layout();
    EXPECT_EQ(t.Widths(), (std::vector<int32_t>{10, 10}));
    t.At(0, 0);
    t.text.MoveCursor(7, false);
    EXPECT_EQ(t.CursorOffset(), 1);
}

// A line never ends before a mark: where the mark would pass the edge, it
// goes with its letter.
TEST(Clusters, ALineNeverEndsBeforeAMark) {
    // "aa" 20, the letter 29: 49 of 50; its mark reaches the edge.
    TClusterText t({"aa" + std::string("a") + kAcute + "bbbb"}, 5);
    EXPECT_EQ(LinesOf(t.Par(0)), (Lines{"aaa" + kAcute, "bbbb"}));
    EXPECT_EQ(t.text.CheckInvariants(), "");
}

TEST(Clusters, TheCaretStepsOverALetterWithItsMarks) {
    // x a´ ~ y: the letter and its two marks are offsets 1 to 3.
    const std::string text = "xa" + kAcute + kDotBelow + "y";
    const struct {
        const char* name;
        int32_t code, from, to;
    } cases[] = {
        {"right onto the letter", 7, 0, 1},
        {"right over the letter", 7, 1, 4},
        {"left over the letter", 6, 4, 1},
        {"left before the letter", 6, 1, 0},
        {"word right", 11, 0, 5},
        {"line end", 1, 0, 5},
    };
    for (const auto& c : cases) {
        TClusterText t({text});
        t.At(0, c.from);
        t.text.MoveCursor(c.code, false);
        EXPECT_EQ(t.CursorOffset(), c.to) << c.name;
    }
    TClusterText t({text});
    t.At(0, 1);
    t.text.MoveCursor(7, true);
    int32_t start = 0, length = 0;
    ASSERT_TRUE(t.text.GetSelPosLen(start, length));
    EXPECT_EQ(start, 1);
    EXPECT_EQ(length, 3) << "a selection by Shift+Right takes the letter with its marks";
}

// A click behind a wrapped line stays on it, before its last letter.
TEST(Clusters, AClickBehindAWrappedLineStandsBeforeItsLastLetter) {
    // "a" 10, the letter 30: the line of 4 is full with its mark.
    TClusterText t({"aa" + kAcute + "bb"}, 4);
    ASSERT_EQ(LinesOf(t.Par(0)), (Lines{"aa" + kAcute, "bb"}));
    TParagraph* par = t.Par(0);
    EXPECT_EQ(t.text.CharIndexAtX(par, par->firstLine, 1000), 1);
    // End on the wrapped line: the same place.
    t.At(0, 0);
    t.text.MoveCursor(1, false);
    EXPECT_EQ(t.CursorOffset(), 1);
}

TEST(Clusters, AClickOrAnIndexInsideALetterLandsAtItsEdge) {
    TClusterText t({"xa" + kAcute + "y"});
    TParagraph* par = t.Par(0);
    const int32_t letter = t.text.CharIndexToX(par, par->firstLine, 1);
    // The letter spans 30 units: a click left of its middle stands before it, right of it after its mark.
    EXPECT_EQ(t.text.CharIndexAtX(par, par->firstLine, letter + 12), 1);
    EXPECT_EQ(t.text.CharIndexAtX(par, par->firstLine, letter + 18), 3);
    // A selection given by indices never parts the letter: an end inside it stands before it.
    const struct {
        int32_t start, length, selStart, selLength;
    } selections[] = {{2, 1, 1, 2}, {0, 2, 0, 1}};
    for (const auto& s : selections) {
        t.text.SetSelection(s.start, s.length);
        int32_t start = 0, length = 0;
        ASSERT_TRUE(t.text.GetSelPosLen(start, length));
        EXPECT_EQ(start, s.selStart) << s.start << "+" << s.length;
        EXPECT_EQ(length, s.selLength) << s.start << "+" << s.length;
    }
}

// Backspace after a letter with a tone mark takes the mark, as word
// processors do with a mark typed after its letter; Delete before the
// letter takes it with its marks. The letter left keeps its own width.
TEST(Clusters, BackspaceTakesTheMarkAndDeleteTheWholeLetter) {
    const struct {
        const char* name;
        int32_t at;
        const char* keys;
        std::string text;
        int32_t cursor;
        std::vector<int32_t> widths;
    } cases[] = {
        {"backspace", 3, "\b", "xay", 2, {10, 10, 10}},
        {"two backspaces", 3, "\b\b", "xy", 1, {10, 10}},
        {"delete", 1, "\x7f", "xy", 1, {10, 10}},
    };
    for (const auto& c : cases) {
        TClusterText t({"xa" + kAcute + "y"});
        t.At(0, c.at);
        t.text.InputString(c.keys);
        EXPECT_EQ(TextOf(t.text), c.text) << c.name;
        EXPECT_EQ(t.CursorOffset(), c.cursor) << c.name;
        EXPECT_EQ(t.Widths(), c.widths) << c.name;
        while (t.text.Undo()) {
        }
        EXPECT_EQ(TextOf(t.text), "xa" + kAcute + "y") << c.name;
    }
}

// Keys measure only the letters they touch: after random typing, Backspace
// and Delete in a paragraph of letters and marks, every width is the one a
// whole layout of the same text gives.
TEST(Clusters, KeysMeasureLettersAsAWholeLayoutDoes) {
    std::mt19937 random(1258);
    const std::string letters[] = {"a", "\xEA", "\xF4", "o", " ", "n", "g"};
    const std::string marks[] = {kAcute, kTilde, kDotBelow, "\xCC", "\xD2"};
    TClusterText t({"Nguy\xEA" + kTilde + "n Th" + "i" + kDotBelow + " Mai"}, 12);
    for (int step = 0; step < 200; ++step) {
        const int32_t length = int32_t(TRtRTFText::ParagraphString(t.Par(0)).size());
        t.At(0, int32_t(random() % uint32_t(length + 1)));
        while (t.text.Cursor.offset > 0 && t.text.InsideLetter(t.text.Cursor.par, t.text.Cursor.line, t.text.Cursor.offset)) {
            --t.text.Cursor.offset;
        }
        std::string keys;
        switch (random() % 4) {
            case 0: keys = letters[random() % std::size(letters)]; break;
            case 1: keys = letters[random() % std::size(letters)] + marks[random() % std::size(marks)]; break;
            case 2: keys = "\b"; break;
            default: keys = "\x7f"; break;
        }
        const std::string before = TRtRTFText::ParagraphString(t.Par(0));
        const int32_t at = t.CursorOffset();
        t.text.InputString(keys.c_str());
        const std::vector<int32_t> typed = t.Widths();
        const std::string text = TRtRTFText::ParagraphString(t.Par(0));
        TClusterText whole({text}, 12);
        ASSERT_EQ(typed, whole.Widths()) << "step " << step << " keys " << ::testing::PrintToString(keys) << " at " << at << " in "
                                         << ::testing::PrintToString(before) << " lines " << ::testing::PrintToString(LinesOf(t.Par(0)));
        ASSERT_EQ(LinesOf(t.Par(0)), LinesOf(whole.Par(0))) << "step " << step;
    }
}

namespace {

// Widths that differ with every part of the font asked for and the bytes.
class TMixingMeasurer : public TFixedWidthMeasurer {
public:
    int32_t TextWidth(const fonts::FontRequest& request, std::string_view bytes) override {
        const size_t mixed = std::hash<std::string>{}(request.face + std::string(bytes)) ^ (size_t(request.charSet) * 31) ^
                             (size_t(request.pixelHeight) * 131) ^ (request.bold ? 7 : 0) ^ (request.italic ? 1013 : 0);
        return 10 + int32_t(mixed % 97);
    }
};

// A paragraph of random letters, marks and blanks in random looks of two Vietnamese fonts.
void FillRandomly(TRtRTFTextPaint& text, std::mt19937& random) {
    TTextHeader& h = text.Header();
    const int32_t fonts[] = {h.FindOrAddFont("Arial", kVietnamese), h.FindOrAddFont("Times New Roman", kVietnamese)};
    const std::string letters = "aeo\xEA\xF4\xE2 ";
    const std::string marks = "\xCC\xEC\xDE\xD2\xF2";
    std::string chars;
    std::vector<TAttr> attrs;
    TAttr look;
    for (int i = 0; i < 120; ++i) {
        if (random() % 8 == 0) {
            look.font = uint8_t(fonts[random() % 2]);
            look.size = uint8_t(8 + random() % 13);
            look.style = (random() % 2 ? afsBold : 0) | (random() % 2 ? afsItalic : 0);
        }
        chars += letters[random() % letters.size()];
        attrs.push_back(look);
        if (random() % 2) {
            chars += marks[random() % marks.size()];
            attrs.push_back(look);
        }
    }
    text.SetParagraphText(0, chars.c_str(), attrs.data(), int32_t(chars.size()));
}

}  // namespace

// Widths of letters with marks are kept per font and bytes: measured after
// many other looks, a text's letters take the widths a text measured afresh
// gives them.
TEST(Clusters, KeptClusterWidthsAreThoseAFreshTextMeasures) {
    std::mt19937 random(163);
    TMixingMeasurer measurer;
    TLaidOutAs<TRtRTFTextInput> kept;
    kept.text.SetMeasurer(&measurer);
    for (int round = 0; round < 40; ++round) {
        const std::mt19937 start = random;
        FillRandomly(kept.text, random);
        kept.Layout();
        std::mt19937 same = start;
        TLaidOutAs<TRtRTFTextInput> fresh;
        TMixingMeasurer freshMeasurer;
        fresh.text.SetMeasurer(&freshMeasurer);
        FillRandomly(fresh.text, same);
        fresh.Layout();
        std::vector<int32_t> keptWidths, freshWidths;
        for (const TLine* l = kept.Par(0)->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) keptWidths.push_back(l->WidthAt(i));
        }
        for (const TLine* l = fresh.Par(0)->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) freshWidths.push_back(l->WidthAt(i));
        }
        ASSERT_EQ(keptWidths, freshWidths) << "round " << round;
    }
}

// A run of text outputs stops after 300 characters, but never between a
// letter and its marks; nor does a selection given by an index inside the
// letter split it.
TEST(Clusters, ALetterIsPaintedInOneTextOutputWithItsMarks) {
    for (const bool selected : {false, true}) {
        TClusterText t({std::string(299, 'a') + "o" + kTilde + "b"}, 400);
        if (selected) t.text.SetSelection(0, 300);
        gdi::RecordingCanvas recording(CapsAt(96), gdi::DeviceKind::Screen);
        t.text.SetCanvas(&recording);
        SetView(t.text, 4000, 200);
        t.text.PaintWindow();
        std::u16string drawn;
        for (const gdi::RecordedCall& call : recording.Calls()) {
            if (call.op != gdi::RecordedCall::Op::Text || call.text.empty()) continue;
            EXPECT_NE(call.text.front(), u'\u0303') << "a text output starts with the mark, selected " << selected;
            drawn += call.text;
        }
        EXPECT_NE(drawn.find(u"o\u0303b"), std::u16string::npos) << selected;
    }
}

namespace {

// A letter with a mark as the code pages keep it: bytes each in a font of
// its code page.
struct TStoredLetter {
    const char* name;
    std::vector<std::pair<std::string, uint8_t>> parts;  // bytes and charset
    std::string Bytes() const {
        std::string bytes;
        for (const auto& part : parts) bytes += part.first;
        return bytes;
    }
};

const TStoredLetter kStoredLetters[] = {
    {"a Windows-1258 letter with its dot below", {{"\xEA\xF2", kVietnamese}}},
    {"a Windows-1255 letter with its point", {{"\xE0\xC8", 177}}},
    {"a Windows-874 letter with its tone mark", {{"\xA1\xE8", 222}}},
    {"a Latin letter with a mark in another face", {{"\xEA", 0}, {"\xF2", kVietnamese}}},
    {"a Shift-JIS letter with a mark", {{"\x95\xEE", 128}, {"\xF2", kVietnamese}}},
    {"a Korean letter with a mark", {{"\xB0\xA1", 129}, {"\xF2", kVietnamese}}},
    {"a simplified Chinese letter with a mark", {{"\xD6\xD0", 134}, {"\xF2", kVietnamese}}},
    {"a traditional Chinese letter with a mark", {{"\xA4\xA4", 136}, {"\xF2", kVietnamese}}},
};

// Paragraphs of parts, each part in a font of its charset.
void FillParts(TRtRTFTextPaint& text, const std::vector<std::vector<std::pair<std::string, uint8_t>>>& pars) {
    for (size_t p = 0; p < pars.size(); ++p) {
        std::string chars;
        std::vector<TAttr> attrs;
        for (const auto& [bytes, charset] : pars[p]) {
            TAttr look;
            look.font = uint8_t(text.Header().FindOrAddFont("Face " + std::to_string(charset), charset));
            look.size = 10;
            chars += bytes;
            attrs.insert(attrs.end(), bytes.size(), look);
        }
        text.SetParagraphText(int32_t(p), chars.c_str(), attrs.data(), int32_t(chars.size()));
    }
}

}  // namespace

// Delete before a letter takes it with its marks, in whatever font they
// stand; Backspace after it takes its last mark, and undo puts the cursor
// back before the letter, not between it and the mark; a paragraph joined to
// one that starts with a mark gives the mark to its last letter, and the
// cursor stands after the letter. In every stored form of a marked letter.
TEST(Clusters, KeysAndUndoLeaveTheCursorOutsideEveryStoredFormOfALetter) {
    for (const TStoredLetter& letter : kStoredLetters) {
        SCOPED_TRACE(letter.name);
        const std::string bytes = letter.Bytes();
        const auto length = int32_t(bytes.size());
        std::vector<std::pair<std::string, uint8_t>> parts{{"x", 0}};
        parts.insert(parts.end(), letter.parts.begin(), letter.parts.end());
        parts.push_back({"y", 0});
        const std::string whole = "x" + bytes + "y";
        {
            TClusterText t({whole});
            FillParts(t.text, {parts});
            t.Layout();
            t.At(0, 1);
            t.text.InputString("\x7f");
            EXPECT_EQ(TextOf(t.text), "xy") << "Delete";
            EXPECT_EQ(t.CursorOffset(), 1) << "Delete";
        }
        {
            TClusterText t({whole});
            FillParts(t.text, {parts});
            t.Layout();
            t.At(0, 1 + length);
            t.text.InputString("\b");
            EXPECT_EQ(TextOf(t.text), "x" + bytes.substr(0, bytes.size() - 1) + "y") << "Backspace";
            EXPECT_EQ(t.CursorOffset(), length) << "Backspace";
            t.text.Undo();
            EXPECT_EQ(TextOf(t.text), whole) << "undo";
            EXPECT_EQ(t.CursorOffset(), 1) << "undo";
        }
        {
            // The mark starts the second paragraph; Backspace there joins the two.
            auto first = parts;
            first.back() = {"", 0};
            std::string mark(1, bytes.back());
            first[first.size() - 2].first.pop_back();
            const uint8_t markCharset = letter.parts.back().second;
            TClusterText t({"x", "y"});
            FillParts(t.text, {first, {{mark, markCharset}, {"y", 0}}});
            t.Layout();
            t.At(1, 0);
            t.text.InputString("\b");
            EXPECT_EQ(TextOf(t.text), whole) << "join";
            EXPECT_EQ(t.CursorOffset(), 1 + length) << "join";
        }
    }
}

// A mark that stood alone (at a paragraph's start, after a tab) joins the
// letter that an edit puts before it: the cursor goes past the mark, and the
// letter is measured with it as a whole layout measures it.
TEST(Clusters, AMarkThatAnEditJoinsToALetterTakesTheCursorPastIt) {
    const struct {
        const char* name;
        std::string text;
        int32_t at, length;  // the cursor, or the selection from `at`
        const char* keys;
        std::string edited;
        int32_t cursor;
    } cases[] = {
        {"a letter typed before a paragraph's first mark", kAcute + "xy", 0, 0, "q", "q" + kAcute + "xy", 2},
        {"two letters typed there", kAcute + "xy", 0, 0, "qr", "q" + kAcute + "rxy", 3},
        {"the tab before a mark taken by Backspace", "xa\t" + kAcute + "y", 3, 0, "\b", "xa" + kAcute + "y", 3},
        {"the tab before a mark taken by Delete", "xa\t" + kAcute + "y", 2, 0, "\x7f", "xa" + kAcute + "y", 3},
        {"the tab before a mark selected and deleted", "xa\t" + kAcute + "y", 2, 1, "\x7f", "xa" + kAcute + "y", 3},
        {"the tab before a mark selected and typed over", "xa\t" + kAcute + "y", 2, 1, "o", "xa" + kAcute + "oy", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TClusterText t({c.text});
        if (c.length > 0) {
            t.text.SetSelection(c.at, c.length);
        } else {
            t.At(0, c.at);
        }
        t.text.InputString(c.keys);
        EXPECT_EQ(TextOf(t.text), c.edited);
        EXPECT_EQ(t.CursorOffset(), c.cursor);
        TClusterText whole({c.edited});
        EXPECT_EQ(t.Widths(), whole.Widths());
    }
}

// A letter of two bytes typed before a mark that stands alone after a tab
// keeps its two bytes together; the mark follows them.
TEST(Clusters, ALetterOfTwoBytesTypedBeforeAMarkKeepsItsBytesTogether) {
    TClusterText t({"\t" + kAcute + "y"});
    FillParts(t.text, {{{"\t", 128}, {kAcute, kVietnamese}, {"y", 0}}});
    t.Layout();
    t.At(0, 1);
    t.text.InputString("\x95\xEE");
    EXPECT_EQ(TextOf(t.text), "\t\x95\xEE" + kAcute + "y");
    EXPECT_EQ(t.CursorOffset(), 4);
    EXPECT_EQ(t.text.GetAttr(t.Par(0)->firstLine, 1).font, t.text.GetAttr(t.Par(0)->firstLine, 0).font);
}

// A lead byte left alone by a letter of another look after it pairs with
// the next byte of its own look once that letter is taken out: every pair
// after it moves on a byte and is measured as a whole layout measures it,
// and the cursor leaves the letter it then stands in.
TEST(Clusters, ALetterTakenOutAfterALeadByteAloneMovesThePairsAfterIt) {
    const auto fill = [](TRtRTFTextPaint& text, const std::vector<std::pair<std::string, bool>>& runs) {
        std::string chars;
        std::vector<TAttr> attrs;
        for (const auto& [bytes, bold] : runs) {
            TAttr look;
            look.font = uint8_t(text.Header().FindOrAddFont("Face 134", 134));
            look.size = 10;
            if (bold) look.style |= afsBold;
            chars += bytes;
            attrs.insert(attrs.end(), bytes.size(), look);
        }
        text.SetParagraphText(0, chars.c_str(), attrs.data(), int32_t(chars.size()));
    };
    for (const bool backspace : {true, false}) {
        SCOPED_TRACE(backspace ? "Backspace" : "Delete");
        TClusterText t({"x"});
        fill(t.text, {{"\xb0", false}, {"\xc4\xe3", true}, {"\xa1\xb0\xa1\xb0\xa1", false}});
        t.Layout();
        t.At(0, backspace ? 3 : 1);
        t.text.InputString(backspace ? "\b" : "\x7f");
        EXPECT_EQ(TextOf(t.text), "\xb0\xa1\xb0\xa1\xb0\xa1");
        TClusterText whole({"x"});
        fill(whole.text, {{"\xb0\xa1\xb0\xa1\xb0\xa1", false}});
        whole.Layout();
        EXPECT_EQ(t.Widths(), whole.Widths());
        EXPECT_EQ(t.CursorOffset(), 2);
    }
}
