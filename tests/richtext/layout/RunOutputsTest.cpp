// A line of many short runs paints the very same pixels whether neighbouring
// runs share outputs or each run gets outputs of its own: random lines of
// Vietnamese (letters of one font in two code pages, nearly letter by
// letter, the tone marks both in composed letters and as combining marks),
// Chinese pairs in a font of two bytes a letter, Latin with kerning pairs
// and é, in random looks (bold, italic, underline, colours, backgrounds,
// sizes), with a selection, at zooms from 50 to 400 %.
#include "LayoutFixtures.h"
#include "support/PixelCount.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace {

enum TFace : uint8_t { kLatinArial, kVietnameseArial, kChineseSong, kLatinTimes };

class TRandomLine {
public:
    explicit TRandomLine(uint32_t seed) : random_(seed) {}
    int32_t Pick(int32_t n) { return int32_t(random_() % uint32_t(n)); }

    // A paragraph of about `letters` letters of words, each of one script.
    void Paragraph(int32_t letters, std::string& bytes, std::vector<TAttr>& attrs) {
        TAttr look = Look();
        while (int32_t(bytes.size()) < letters) {
            const int32_t script = Pick(3);
            for (int32_t n = 2 + Pick(6); n > 0; --n) {
                if (Pick(5) == 0) look = Look();
                Letter(script, look, bytes, attrs);
            }
            Add(" ", look, kLatinArial, bytes, attrs);
        }
    }

private:
    TAttr Look() {
        TAttr a;
        a.size = uint8_t(8 + Pick(10));
        static const uint32_t kStyles[] = {0, 0, afsBold, afsItalic, afsUnderline, afsBold | afsItalic};
        a.style = kStyles[Pick(int32_t(std::size(kStyles)))];
        a.textColor = uint8_t(Pick(3) == 0 ? 1 + Pick(2) : 0);
        a.backColor = uint8_t(Pick(4) == 0 ? 1 + Pick(2) : 0);
        return a;
    }

    void Letter(int32_t script, const TAttr& look, std::string& bytes, std::vector<TAttr>& attrs) {
        if (script == 0) {
            // Letters of Windows-1258 (ư, ơ, â whole; ệ, á, ẽ as a letter and
            // its combining mark) beside plain ones of the Western code page.
            static const std::array<const char*, 6> kMarked{"\xFD", "\xF5", "\xE2", "\xEA\xF2", "a\xEC", "e\xDE"};
            static const std::array<const char*, 4> kPlain{"a", "n", "g", "h"};
            if (Pick(2)) return Add(kMarked[size_t(Pick(6))], look, kVietnameseArial, bytes, attrs);
            return Add(kPlain[size_t(Pick(4))], look, kLatinArial, bytes, attrs);
        }
        if (script == 1) {
            static const std::array<const char*, 4> kPairs{"\xD6\xD0", "\xCE\xC4", "\xB0\xA1", "\xC3\xC0"};
            return Add(kPairs[size_t(Pick(4))], look, kChineseSong, bytes, attrs);
        }
        static const std::array<const char*, 6> kLatin{"AV", "To", "Wa", "f", "\xE9", "j"};
        Add(kLatin[size_t(Pick(6))], look, Pick(2) ? kLatinTimes : kLatinArial, bytes, attrs);
    }

    static void Add(const char* letter, TAttr look, TFace face, std::string& bytes, std::vector<TAttr>& attrs) {
        look.font = face;
        for (const char* c = letter; *c; ++c) {
            bytes.push_back(*c);
            attrs.push_back(look);
        }
    }

    std::mt19937 random_;
};

struct TRunsOnBitmap {
    gdi::BitmapCanvas canvas{0, 0, 96};
    TRtRTFTextPaint text;

    TRunsOnBitmap(uint32_t seed, int32_t zoom) {
        text.Zoom = zoom;
        text.ExtendedColors = true;
        text.DoubleByteOptions = rtdb_Enabled;
        text.SetCanvas(&canvas);
        TTextHeader& h = text.Header();
        h.Fonts[0].name = "Arial";
        h.Fonts[0].charset = 0;
        EXPECT_EQ(h.FindOrAddFont("Arial", 163), kVietnameseArial);
        EXPECT_EQ(h.FindOrAddFont("SimSun", 134), kChineseSong);
        EXPECT_EQ(h.FindOrAddFont("Times New Roman", 0), kLatinTimes);
        int32_t index = 0;
        h.FindOrAddColor(gdi::Rgb(200, 0, 0), true, index);
        h.FindOrAddColor(gdi::Rgb(255, 255, 0), true, index);
        h.SetLeftMargin(360);
        h.SetRightMargin(360);
        h.SetPageWidth(5 * 1440);
        h.UpdatePixelMetrics();
        h.UpdateTabPixels();
        TRandomLine random(seed);
        int32_t length = 0;
        for (int32_t par = 0; par < 3; ++par) {
            std::string bytes;
            std::vector<TAttr> attrs;
            random.Paragraph(60 + random.Pick(60), bytes, attrs);
            attrs.push_back(attrs.back());
            length += int32_t(bytes.size()) + 1;
            if (par == 0) {
                text.SetParagraphText(0, bytes.data(), attrs.data(), int32_t(bytes.size()));
            } else {
                text.InsertParagraphText(par, bytes.data(), attrs.data(), int32_t(bytes.size()));
            }
        }
        text.Reformat();
        const int32_t start = random.Pick(length);
        text.SetSelection(start, random.Pick(length - start + 1));
        canvas.SetSize(900, 500);
        text.VisibleWidth = 900;
        text.VisibleHeight = 500;
        text.VisibleLayoutWidth = text.UnscaleByZoom(900);
        text.VisibleLayoutHeight = text.UnscaleByZoom(500);
    }

    QImage Paint(bool outputPerRun) {
        text.OutputPerRun = outputPerRun;
        canvas.FillRect({0, 0, 100000, 100000}, gdi::SolidBrush(gdi::Rgb(255, 255, 255)));
        text.PaintWindow();
        return canvas.bitmap().image().copy();
    }
};

}  // namespace

TEST(RunOutputs, SharedOutputsPaintWhatEachRunPaintsAlone) {
    const std::array<int32_t, 6> zooms{50, 75, 100, 150, 250, 400};
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        const int32_t zoom = zooms[seed % zooms.size()];
        TRunsOnBitmap t(seed, zoom);
        const QImage alone = t.Paint(true);
        const QImage shared = t.Paint(false);
        ASSERT_EQ(alone.size(), shared.size());
        EXPECT_EQ(DifferentPixels(alone, shared), 0) << "seed " << seed << ", zoom " << zoom << " %";
    }
}
