// Texts side by side in one font, each in the code page and the columns of
// its own, put out together paint the very pixels that one ExtTextOut a
// piece paints: random pieces of Vietnamese (letters whole and as a letter
// and its combining mark), Latin with é, a Chinese letter, in code pages of
// one byte a letter and of two (whose language picks the face a letter the
// font lacks comes from), in random looks (bold, italic, the font's
// own underline and strike-out, a ground), in narrow, wide and overlapping
// columns, aligned to either end, upright and turned, at zooms of 50 to
// 400 %.

#include "platform/gdi/BitmapCanvas.h"
#include "support/PixelCount.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace gdi {
namespace {

struct TPieces {
    std::u16string text;
    std::vector<int32_t> dx;
    std::vector<Canvas::TextPiece> pieces;
    LogFont font;
    bool opaque = false;
    int32_t zoom = 100;
    uint32_t align = TA_BASELINE;
};

class TRandomPieces {
public:
    explicit TRandomPieces(uint32_t seed) : random_(seed) {}

    TPieces Next() {
        static const std::array<std::u16string_view, 10> kLetters{
            u"a", u"\u00E9", u"\u01B0", u"\u00EA\u0323", u"e\u0301", u"\u0103\u0300", u"\u4E2D", u"j", u"f", u"W"};
        static const std::array<uint8_t, 7> kCharsets{DEFAULT_CHARSET, 163, 0, 238, 134, 128, 129};
        static const std::array<int32_t, 6> kZooms{50, 75, 100, 150, 250, 400};
        TPieces t;
        t.font.faceName = Pick(2) ? "Arial" : "Times New Roman";
        t.font.height = -(8 + Pick(40));
        t.font.weight = Pick(2) ? FW_BOLD : FW_NORMAL;
        t.font.italic = Pick(2) != 0;
        t.font.underline = Pick(6) == 0;
        t.font.strikeOut = Pick(6) == 0;
        t.font.escapement = Pick(8) == 0 ? 900 : 0;
        t.opaque = Pick(6) == 0;
        t.zoom = kZooms[size_t(Pick(int32_t(kZooms.size())))];
        t.align = Pick(4) == 0 ? TA_RIGHT | TA_BOTTOM : TA_BASELINE;
        const int32_t em = -t.font.height;
        int32_t x = 40;
        for (int32_t piece = 1 + Pick(6); piece > 0; --piece) {
            const int32_t start = x;
            for (int32_t letters = 1 + Pick(4); letters > 0; --letters) {
                const std::u16string_view letter = kLetters[size_t(Pick(int32_t(kLetters.size())))];
                const int32_t width = em / 3 + Pick(em);
                // The layouts' advances: the letter the cluster's less a unit a mark, each mark a unit.
                for (size_t unit = 0; unit < letter.size(); ++unit) {
                    t.text.push_back(letter[unit]);
                    t.dx.push_back(unit == 0 ? width - int32_t(letter.size() - 1) : 1);
                }
                x += width;
            }
            // Columns as wide as the piece, a quarter em wider, or narrower.
            const int32_t beside = std::array<int32_t, 3>{0, em / 4, -em / 5}[size_t(Pick(3))];
            t.pieces.push_back({start, t.text.size(), Rect{start - beside, 0, x + beside, 400},
                                kCharsets[size_t(Pick(int32_t(kCharsets.size())))]});
        }
        return t;
    }

private:
    int32_t Pick(int32_t n) { return int32_t(random_() % uint32_t(n)); }
    std::mt19937 random_;
};

QImage Painted(const TPieces& t, bool together) {
    BitmapCanvas canvas(700, 300);
    canvas.FillRect({0, 0, 700, 300}, SolidBrush(Rgb(255, 255, 255)));
    canvas.SetMapMode(MapMode::Anisotropic);
    canvas.SetWindowExt(100, 100);
    canvas.SetViewportExt(t.zoom, t.zoom);
    canvas.SetFont(t.font);
    canvas.SetTextColor(Rgb(0, 0, 128));
    canvas.SetBkColor(Rgb(255, 220, 0));
    canvas.SetBkMode(t.opaque ? BkMode::Opaque : BkMode::Transparent);
    canvas.SetTextAlign(t.align);
    const int32_t y = 150;
    if (together) {
        canvas.ExtTextOutPieces(y, t.text, t.dx, t.pieces);
    } else {
        LogFont font = t.font;
        size_t from = 0;
        for (const Canvas::TextPiece& piece : t.pieces) {
            font.charSet = piece.charSet;
            canvas.SetFont(font);
            const size_t count = piece.end - from;
            canvas.ExtTextOut(piece.x, y, ETO_CLIPPED, &piece.clip, std::u16string_view(t.text).substr(from, count),
                              std::span<const int32_t>(t.dx).subspan(from, count));
            from = piece.end;
        }
    }
    return canvas.bitmap().image().copy();
}

TEST(TextPieces, PaintWhatOneOutputAPiecePaints) {
    TRandomPieces random(11);
    for (int32_t i = 0; i < 150; ++i) {
        const TPieces t = random.Next();
        const QImage alone = Painted(t, false);
        const QImage together = Painted(t, true);
        ASSERT_EQ(alone.size(), together.size());
        EXPECT_EQ(DifferentPixels(alone, together), 0)
            << "case " << i << ": " << t.pieces.size() << " pieces of " << t.font.faceName << " at " << t.zoom << " %";
    }
}

}  // namespace
}  // namespace gdi
