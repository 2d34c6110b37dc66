// Texts laid out as contour lists in the unit square, and cubic glyphs kept cubic.
#include "shapes/KonturList.h"
#include "shapes/TTFConverter.h"
#include "foundation/Codepage1252.h"
#include "foundation/Stream.h"

#include <QtGui/QFont>
#include <QtGui/QRawFont>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

TFloatRect BoundsOf(const TKonturList& list, int32_t first, int32_t last) {
    TKonturList part;
    for (int32_t k = first; k <= last; ++k) part.AddKontur().Assign(list.Items(k));
    return part.GetBounds();
}

TKonturList Converted(const std::vector<std::string>& lines, uint8_t alignment = 0, bool vertical = false) {
    TTTFConverter converter;
    converter.Font.SetName("Liberation Sans");
    converter.SetAlignment(alignment);
    converter.SetVertical(vertical);
    TKonturList list;
    converter.TextToKonturList(list, lines);
    return list;
}

std::vector<uint8_t> Bytes(const TKonturList& list) {
    TMemoryStream stream;
    list.SaveToStream(stream);
    return stream.Bytes();
}

// A line beyond Windows-1252, stored marked as UTF-8, draws the letters that
// the same text gives as Windows-1250 bytes in a Central European font.
TEST(TextToKonturList, LettersBeyondWindows1252DrawAsTheyAre) {
    const QString polish = QStringLiteral("Łódź Żółw");
    const std::vector<uint8_t> marked = Bytes(Converted({UnicodeToMarkedAnsi(polish)}));
    TTTFConverter central;
    central.Font.SetName("Liberation Sans");
    central.Font.SetCharset(238);
    TKonturList list;
    central.TextToKonturList(list, {"\xA3\xF3" "d\x9F \xAF\xF3\xB3w"});
    EXPECT_EQ(marked, Bytes(list));
    EXPECT_NE(marked, Bytes(Converted({UnicodeToAnsi(polish)}))) << "no question marks";
}

TEST(TextToKonturList, TheSquareSpansTheAdvanceWidthAndTheGlyphsHeight) {
    // "I": its side bearings stay as margins, its top and foot touch the square.
    const TFloatRect i = Converted({"I"}).GetBounds();
    EXPECT_GT(i.Left, 0.05f);
    EXPECT_LT(i.Right, 0.95f);
    EXPECT_FLOAT_EQ(i.Top, 0);
    EXPECT_NEAR(i.Bottom, 1, 0.01);  // the anchor reaches one unit below the baseline
    // Spaces add no contour; alone they give nothing at all.
    EXPECT_EQ(Converted({"   "}).Count(), 0);
    EXPECT_EQ(Converted({}).Count(), 0);
}

TEST(TextToKonturList, ShortLinesAreAlignedWithinTheLongest) {
    // "i" has one contour for its stem and one for its dot.
    struct Case { uint8_t alignment; float left, right; };
    for (const Case& c : {Case{0, 0, 0.2f}, Case{1, 0.8f, 1}, Case{2, 0.4f, 0.6f}}) {
        const TKonturList list = Converted({"WWWWWW", "i"}, c.alignment);
        const TFloatRect i = BoundsOf(list, list.Count() - 2, list.Count() - 1);
        EXPECT_GE(i.Left, c.left) << int(c.alignment);
        EXPECT_LE(i.Right, c.right) << int(c.alignment);
        EXPECT_GT(i.Top, 0.4f) << "the second line lies below the first";
    }
    // A line of spaces counts for the width though it adds no contour.
    const TFloatRect beside = Converted({"i", "                    "}).GetBounds();
    EXPECT_LT(beside.Right, 0.3f);
}

TEST(TextToKonturList, AnyLineSpacingStaysWithinTheSquare) {
    for (const float factor : {1e30f, -1e30f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        TTTFConverter converter;
        converter.Font.SetName("Liberation Sans");
        converter.LineFactor = factor;
        TKonturList list;
        converter.TextToKonturList(list, {"ab", "cd", "ef"});
        const TFloatRect r = list.GetBounds();
        EXPECT_GE(r.Left, 0) << factor;
        EXPECT_LE(r.Bottom, 1) << factor;
    }
}

TEST(TextToKonturList, VerticalTextStandsInColumns) {
    const TKonturList list = Converted({"ii", "ii"}, 0, true);
    ASSERT_EQ(list.Count(), 8);
    const TFloatRect firstColumn = BoundsOf(list, 0, 3), secondColumn = BoundsOf(list, 4, 7);
    EXPECT_LT(firstColumn.Right, secondColumn.Left);
    EXPECT_FLOAT_EQ(firstColumn.Top, secondColumn.Top);
    const TFloatRect upper = BoundsOf(list, 0, 1), lower = BoundsOf(list, 2, 3);
    EXPECT_LT(upper.Bottom, lower.Top);
}

TEST(TextToKonturList, CubicFontsKeepTheirCubicCurves) {
    // Nimbus Sans is a CFF font; Liberation Sans a TrueType one.
    struct Case { std::string face; uint8_t curve, absent; };
    for (const Case& c : {Case{"Nimbus Sans", kStrokeCubic, kStrokeQuad}, Case{"Liberation Sans", kStrokeQuad, kStrokeCubic}}) {
        TTTFConverter converter;
        converter.Font.SetName(c.face);
        converter.Font.SetHeight(-1000);
        TKonturList list;
        converter.CharToKonturList(list, 'O');
        ASSERT_EQ(list.Count(), 2) << c.face;
        int curves = 0;
        for (int32_t k = 0; k < list.Count(); ++k) {
            for (int32_t s = 0; s < list.Items(k).Count(); ++s) {
                const uint8_t kind = list.Items(k).Strokes(s).Kind;
                curves += kind == c.curve;
                EXPECT_NE(kind, c.absent) << c.face;
            }
        }
        EXPECT_GE(curves, 8) << c.face;
    }
}

}  // namespace

// A Vietnamese line kept as the Vietnamese code page spells it (a letter and
// its tone mark, Windows-1258 bytes) draws each letter as the one its face
// composes: the contours of the same line of composed letters, in lines and
// in columns.
TEST(TextToKonturList, VietnameseLettersWithTheirToneMarksDrawAsTheComposedLetters) {
    if (QRawFont::fromFont(QFont(QStringLiteral("Liberation Sans"))).familyName() != QStringLiteral("Liberation Sans")) {
        GTEST_SKIP() << "no Liberation Sans on this system (fonts-liberation2 provides it)";
    }
    const QString words = QStringLiteral("Nguyễn Thị Mỗi");
    for (const bool vertical : {false, true}) {
        const std::vector<uint8_t> composed = Bytes(Converted({UnicodeToMarkedAnsi(words)}, 0, vertical));
        TTTFConverter vietnamese;
        vietnamese.Font.SetName("Liberation Sans");
        vietnamese.Font.SetCharset(163);
        vietnamese.SetVertical(vertical);
        TKonturList list;
        vietnamese.TextToKonturList(list, {"Nguy\xEA\xDEn Thi\xF2 M\xF4\xDEi"});
        EXPECT_EQ(Bytes(list), composed) << (vertical ? "columns" : "lines");
    }
}
