// Where the letters of two bytes of a paragraph start and end: a place
// inside one, and the second bytes of a piece, are found without pairing the
// paragraph's bytes from its start, and must agree with that pairing (a
// letter's bytes of one look) wherever the place or the piece is; so must
// the letters counted in a piece whose last bytes pair by turns.
#include "ModelFixtures.h"

#include "foundation/CharsetText.h"
#include "foundation/Letters.h"
#include "richtext/model/RtLetterEdges.h"
#include "richtext/model/TextHeader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

namespace {

// Fonts of the paragraphs below: one of one byte a letter and four of two
// (Simplified Chinese, Japanese, whose katakana bytes stand alone, Korean,
// Traditional Chinese).
constexpr std::array<uint8_t, 5> kPairingCharsets{0, 134, 128, 129, 136};

// The plain way: the bytes paired from the paragraph's start, one after the
// other, a lead byte with the next byte where that has its look (a letter is
// drawn in one font; the marks of a pair, of the paragraph's style, of the
// word checker and a soft hyphen's place aside); for each paragraph offset
// whether it stands between two bytes of a letter.
std::vector<bool> PairedFromTheStart(const TRtRTFText& text, const TParagraph* par) {
    const auto look = [](TAttr a) {
        a.style &= ~(afsDBCSOne | afsDBCSTwo | afsParStyleMarks | afsMisSpelled | afsCheckedHyphen | afsWasChecked | afsHyphen);
        a.width = 0;
        return a;
    };
    std::vector<bool> inside{false};
    bool lead = false;
    TAttr leadLook;
    for (const TLine* l = par->firstLine; l; l = l->next) {
        for (uint32_t i = 0; i < l->Length(); ++i) {
            const TAttr a = text.GetAttr(l, int32_t(i));
            const int32_t charset = text.Header().Fonts[a.font].charset;
            const bool second = lead && look(a) == leadLook;
            inside.back() = second;
            lead = !second && charset > 0 && IsDoubleByteCharset(uint8_t(charset)) &&
                   IsCharsetLeadByte(uint8_t(l->CharAt(i)), uint8_t(charset));
            leadLook = look(a);
            inside.push_back(false);
        }
    }
    return inside;
}

// A byte as such texts hold them: mostly bytes that may start a letter,
// also second bytes below them, ASCII and the katakana that stand alone.
char RandomPairingByte(std::mt19937& random) {
    switch (random() % 5) {
    case 0: return char(0x40 + random() % 0x40);
    case 1: return char(0x20 + random() % 0x60);
    default: return char(0x81 + random() % 0x7E);
    }
}

// A byte of a long text of letters of two bytes: all of them may start a
// letter, but now and then one at the ends of that stretch or beside it.
char RandomLetterRunByte(std::mt19937& random) {
    if (random() % 40 != 0) return char(0x81 + random() % 0x7E);
    static constexpr std::array<uint8_t, 6> kEdges{0x7F, 0x80, 0x81, 0xFE, 0xFF, 0x9F};
    return char(kEdges[random() % kEdges.size()]);
}

// Every place of the paragraph asked about, piece by piece from its start,
// and every piece's second bytes of letters (a byte is one where the place
// before it is inside a letter).
testing::AssertionResult PlacesAreAsPairedFromTheStart(const TRtRTFText& text, const TParagraph* par) {
    const std::vector<bool> expected = PairedFromTheStart(text, par);
    int32_t start = 0;
    for (const TLine* l = par->firstLine; l; start += int32_t(l->Length()), l = l->next) {
        const std::vector<bool> second(expected.begin() + start, expected.begin() + start + int32_t(l->Length()));
        const std::vector<bool> read = text.SecondBytesOfLine(par, l);
        if (read != second) {
            std::string bits;
            for (const bool b : read) bits += b ? '2' : '.';
            std::string paired;
            for (const bool b : second) paired += b ? '2' : '.';
            return testing::AssertionFailure() << "second bytes of the piece at " << start << ": " << bits
                                               << " where pairing from the start gives " << paired;
        }
        for (int32_t offset = 0; offset <= int32_t(l->Length()); ++offset) {
            const bool inside = expected[size_t(start + offset)];
            if (text.InsideDoubleByteLetter(par, l, offset) != inside) {
                return testing::AssertionFailure() << "offset " << offset << " of the piece at " << start << " in "
                                                   << TRtRTFText::ParagraphString(par).size() << " bytes: "
                                                   << (inside ? "inside" : "not inside") << " when paired";
            }
        }
    }
    return testing::AssertionSuccess();
}

// The letters of every piece of one look, counted from a place of it to
// its end with its bytes at the end that may start a letter paired by turns
// (TRtLetterEdges::CountEndingInLeads with TRtRTFText::LeadTail), against
// its bytes read one by one; and from the paragraph's start on, piece after
// piece, against the bytes read one by one from there.
testing::AssertionResult LettersCountedAsReadOneByOne(const TRtRTFText& text, const TParagraph* par, std::mt19937& random) {
    const uint32_t stamp = text.LeadTailStamp();
    TRtLetterEdges plain(text);
    TRtLetterEdges paired(text);
    int64_t read = 0;
    int64_t counted = 0;
    int32_t start = 0;
    for (const TLine* l = par->firstLine; l; start += int32_t(l->Length()), l = l->next) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(l->Text());
        const bool uniform = l->HasAttrs() && l->IsUniform() && l->Length() > 0;
        for (uint32_t i = 0; i < l->Length(); ++i) {
            read += (l->HasAttrs() ? plain.Starts(bytes[i], l->FormatAt(i)) : plain.StartsPlain(bytes[i])) ? 1 : 0;
            if (!uniform) counted += (l->HasAttrs() ? paired.Starts(bytes[i], l->FormatAt(i)) : paired.StartsPlain(bytes[i])) ? 1 : 0;
        }
        if (!uniform) continue;
        const uint32_t tail = text.LeadTail(l, stamp);
        counted += paired.CountEndingInLeads(bytes, l->Length(), l->FormatAt(0), tail);
        if (counted != read) {
            return testing::AssertionFailure() << "the piece at " << start << " ends " << counted << " letters from the paragraph's start, "
                                               << read << " read one by one";
        }
        const uint32_t from = uint32_t(random() % l->Length());
        TRtLetterEdges fresh(text);
        TRtLetterEdges freshPaired(text);
        uint32_t own = 0;
        for (uint32_t i = from; i < l->Length(); ++i) own += fresh.Starts(bytes[i], l->FormatAt(i)) ? 1 : 0;
        const uint32_t ownPaired = freshPaired.CountEndingInLeads(bytes + from, l->Length() - from, l->FormatAt(0), tail);
        if (ownPaired != own) {
            return testing::AssertionFailure() << "the piece at " << start << " from " << from << " holds " << ownPaired
                                               << " letters, " << own << " read one by one";
        }
    }
    return testing::AssertionSuccess();
}

void SetFonts(TRtRTFText& text) {
    for (size_t f = 0; f < kPairingCharsets.size(); ++f) {
        text.Header().Fonts[f].name = "Arial";
        text.Header().Fonts[f].charset = kPairingCharsets[f];
    }
}

TAttr WithFont(const TRtRTFText& text, const TLine* line, int32_t index, uint8_t font) {
    TAttr a = text.GetAttr(line, index);
    a.font = font;
    return a;
}

TLine* RandomPiece(TParagraph* par, std::mt19937& random) {
    int32_t count = 0;
    for (const TLine* l = par->firstLine; l; l = l->next) ++count;
    TLine* line = par->firstLine;
    for (int32_t skip = int32_t(random() % uint32_t(count)); skip > 0; --skip) line = line->next;
    return line;
}

}  // namespace

TEST(DoubleByteLetters, APlaceInsideALetterIsWherePairingFromTheStartPutsIt) {
    std::mt19937 random(11);
    for (int32_t round = 0; round < 400; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TRtRTFText text;
        SetFonts(text);
        // Mixed bytes, or a long run of letters (walked back eight bytes a step).
        std::string bytes;
        const bool letterRun = random() % 3 == 0;
        const int32_t length = 1 + int32_t(random() % (letterRun ? 400 : 80));
        for (int32_t i = 0; i < length; ++i) bytes += letterRun ? RandomLetterRunByte(random) : RandomPairingByte(random);
        Fill(text, {bytes});
        TParagraph* par = text.FirstPar();
        // Runs of fonts, or one font for the whole paragraph (pieces of one
        // attribute); runs of one font in other looks (bold, a size), and
        // runs that differ in the marks of a pair, of the paragraph's style,
        // of the word checker or a soft hyphen's place alone, which part no
        // letter.
        const bool oneFont = letterRun ? random() % 3 != 0 : random() % 3 == 0;
        const bool looks = !oneFont && random() % 2 == 0;
        const uint8_t only = uint8_t(random() % kPairingCharsets.size());
        for (int32_t i = 0; i < length;) {
            const int32_t run = oneFont ? length : 1 + int32_t(random() % 12);
            const uint8_t font = oneFont || (looks && random() % 2) ? only : uint8_t(random() % kPairingCharsets.size());
            const uint32_t kinds = looks ? uint32_t(random() % 8) : 0;
            for (int32_t k = i; k < std::min(length, i + run); ++k) {
                TAttr a = text.GetAttr(par->firstLine, k);
                a.font = font;
                if (kinds == 1) a.style |= afsBold;
                if (kinds == 2) a.size = 20;
                if (kinds == 3) a.style |= afsParStyleBold;
                if (kinds == 4) a.style |= (k - i) % 2 ? afsDBCSTwo : afsDBCSOne;
                if (kinds == 6 && k == i) a.style |= afsHyphen;
                if (kinds == 7) a.style |= afsMisSpelled | afsWasChecked;
                text.PutAttr(par->firstLine, k, a);
            }
            i += run;
        }
        if (oneFont) {
            TAttr a = text.GetAttr(par->firstLine, 0);
            par->firstLine->FillFormat(text.FormatOf(a));
        }
        // Pieces cut anywhere, between the bytes of a letter too, some of them empty.
        for (int32_t cuts = int32_t(random() % 6); cuts > 0; --cuts) {
            TLine* line = par->firstLine;
            for (int32_t skip = int32_t(random() % 4); skip > 0 && line->next; --skip) line = line->next;
            text.SplitLinePiece(line, int32_t(random() % (line->Length() + 1)));
        }
        ASSERT_TRUE(PlacesAreAsPairedFromTheStart(text, par));
        ASSERT_TRUE(LettersCountedAsReadOneByOne(text, par, random));
    }
}

// The pieces keep what they counted of the bytes at their ends while they
// stay as they were: every kind of change to the pieces, their attributes,
// their chain or the fonts' code pages must reach the next place asked about.
TEST(DoubleByteLetters, PlacesAskedAgainAfterEachChangeAreWherePairingFromTheStartPutsThem) {
    std::mt19937 random(23);
    const auto letterRun = [&](int32_t length) {
        std::string bytes;
        for (int32_t i = 0; i < length; ++i) bytes += random() % 8 == 0 ? RandomPairingByte(random) : RandomLetterRunByte(random);
        return bytes;
    };
    const auto font = [&] { return uint8_t(random() % kPairingCharsets.size()); };
    for (int32_t round = 0; round < 60; ++round) {
        TRtRTFText text;
        SetFonts(text);
        Fill(text, {letterRun(1 + int32_t(random() % 200)), letterRun(1 + int32_t(random() % 40))});
        TParagraph* par = text.FirstPar();
        // Mostly one double-byte font, pieces cut anywhere.
        par->firstLine->FillFormat(text.FormatOf(WithFont(text, par->firstLine, 0, uint8_t(1 + random() % 4))));
        for (int32_t cuts = 2 + int32_t(random() % 8); cuts > 0; --cuts) {
            TLine* line = RandomPiece(par, random);
            text.SplitLinePiece(line, int32_t(random() % (line->Length() + 1)));
        }
        for (int32_t step = 0; step < 40; ++step) {
            SCOPED_TRACE("round " + std::to_string(round) + ", step " + std::to_string(step));
            ASSERT_TRUE(PlacesAreAsPairedFromTheStart(text, par));
            ASSERT_TRUE(LettersCountedAsReadOneByOne(text, par, random));
            TLine* line = RandomPiece(par, random);
            const int32_t at = int32_t(random() % (line->Length() + 1));
            const bool inLine = at < int32_t(line->Length());
            switch (random() % 10) {
            case 0: {
                const std::string bytes = letterRun(int32_t(random() % 4));
                const TAttr a = WithFont(text, line, at, font());
                text.ReplaceText(par, line, &a, int32_t(bytes.size()), bytes.data(), int32_t(random() % 4), at);
                break;
            }
            case 1: text.DeleteChar(par, line, at); break;  // at a piece's end: the next piece's first
            case 2:
                if (inLine) text.PutAttr(line, at, WithFont(text, line, at, font()));
                break;
            case 3:
                if (inLine) line->SetCharAt(uint32_t(at), RandomPairingByte(random));
                break;
            case 4:
                // A piece's font, or a stretch's.
                if (random() % 2 == 0) {
                    line->FillFormat(text.FormatOf(WithFont(text, line, 0, font())));
                } else {
                    const uint32_t to = std::min(uint32_t(at) + uint32_t(random() % 6), line->Length());
                    line->SetFormats(uint32_t(at), to, text.FormatOf(WithFont(text, line, at, font())));
                }
                break;
            case 5: text.SplitLinePiece(line, at); break;
            case 6:
                if (line != par->firstLine) text.RemoveLine(par, line);
                break;
            case 7: text.Header().Fonts[font()].charset = kPairingCharsets[font()]; break;
            case 9: {
                // Bytes of another piece copied over this one's, as the wrap copies them.
                const TLine* from = RandomPiece(par, random);
                const uint32_t count = std::min({uint32_t(random() % 5), line->Length() - uint32_t(at), from->Length()});
                TLine::CopyChars(*line, uint32_t(at), *from, 0, count);
                break;
            }
            case 8: {
                // The next paragraph's pieces join this one's.
                TLine* last = par->firstLine;
                while (last->next) last = last->next;
                text.DeleteRange(par, par->next, 0, int32_t(last->Length()), par->next->firstLine, last);
                break;
            }
            }
            if (!par->next) {
                const std::string next = letterRun(1 + int32_t(random() % 40));
                text.InsertParagraphText(1, next.c_str(), nullptr, int32_t(next.size()));
            }
        }
    }
}
