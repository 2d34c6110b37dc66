// Where the letters of two bytes of a paragraph start and end: a place
// inside one is found without pairing the paragraph's bytes from its start,
// and must agree with that pairing wherever the place is.
#include "ModelFixtures.h"

#include "foundation/CharsetText.h"
#include "richtext/model/TextHeader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

namespace {

// Fonts of the paragraphs below: one of one byte a letter and three of two
// (Simplified Chinese, Japanese, whose katakana bytes stand alone, Korean).
constexpr std::array<uint8_t, 4> kPairingCharsets{0, 134, 128, 129};

// The plain way: the bytes paired from the paragraph's start, one after the
// other; for each paragraph offset whether it stands between two bytes of a
// letter.
std::vector<bool> PairedFromTheStart(const TRtRTFText& text, const TParagraph* par) {
    std::vector<bool> inside{false};
    bool lead = false;
    for (const TLine* l = par->firstLine; l; l = l->next) {
        for (uint32_t i = 0; i < l->Length(); ++i) {
            const int32_t charset = text.Header().Fonts[text.GetAttr(l, int32_t(i)).font].charset;
            lead = !lead && charset > 0 && IsDoubleByteCharset(uint8_t(charset)) &&
                   IsCharsetLeadByte(uint8_t(l->CharAt(i)), uint8_t(charset));
            inside.push_back(lead);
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

}  // namespace

TEST(DoubleByteLetters, APlaceInsideALetterIsWherePairingFromTheStartPutsIt) {
    std::mt19937 random(11);
    for (int32_t round = 0; round < 400; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TRtRTFText text;
        for (size_t f = 0; f < kPairingCharsets.size(); ++f) {
            text.Header().Fonts[f].name = "Arial";
            text.Header().Fonts[f].charset = kPairingCharsets[f];
        }
        // Mixed bytes, or a long run of letters (walked back eight bytes a step).
        std::string bytes;
        const bool letterRun = random() % 3 == 0;
        const int32_t length = 1 + int32_t(random() % (letterRun ? 400 : 80));
        for (int32_t i = 0; i < length; ++i) bytes += letterRun ? RandomLetterRunByte(random) : RandomPairingByte(random);
        Fill(text, {bytes});
        TParagraph* par = text.FirstPar();
        // Runs of fonts, or one font for the whole paragraph (pieces of one attribute).
        const bool oneFont = letterRun ? random() % 3 != 0 : random() % 3 == 0;
        const uint8_t only = uint8_t(random() % kPairingCharsets.size());
        for (int32_t i = 0; i < length;) {
            const int32_t run = oneFont ? length : 1 + int32_t(random() % 12);
            const uint8_t font = oneFont ? only : uint8_t(random() % kPairingCharsets.size());
            for (int32_t k = i; k < std::min(length, i + run); ++k) {
                TAttr a = text.GetAttr(par->firstLine, k);
                a.font = font;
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
        const std::vector<bool> expected = PairedFromTheStart(text, par);
        int32_t start = 0;
        for (const TLine* l = par->firstLine; l; start += int32_t(l->Length()), l = l->next) {
            for (int32_t offset = 0; offset <= int32_t(l->Length()); ++offset) {
                // A place at a piece's start is taken as the start of a letter.
                const bool inside = offset > 0 && expected[size_t(start + offset)];
                ASSERT_EQ(text.InsideDoubleByteLetter(par, l, offset), inside)
                    << "offset " << offset << " of the piece at " << start << " in " << TRtRTFText::ParagraphString(par).size()
                    << " bytes";
            }
        }
    }
}
