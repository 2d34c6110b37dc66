// What stands behind the text: a tiled background picture that moves with
// the text or stays, and the pictures of pages with the watermark view,
// rendered once each and kept for the last three pages.
#include "LayoutFixtures.h"

#include "platform/gdi/Bitmap.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A 16 x 12 picture whose every pixel tells where it lies.
std::shared_ptr<const gdi::Bitmap> Picture() {
    auto picture = std::make_shared<gdi::Bitmap>(16, 12);
    for (int32_t y = 0; y < 12; ++y) {
        for (int32_t x = 0; x < 16; ++x) picture->SetPixel(x, y, gdi::Rgb(uint8_t(x * 16), uint8_t(y * 20), 77));
    }
    return picture;
}

struct TBackgroundText : TOnBitmap<TRtRTFTextPaint> {
    explicit TBackgroundText(const std::vector<std::string>& pars) : TOnBitmap(pars, 100, 4, 300, 200) {}
};

// Pixels of the area that differ from the picture laid from (originX, originY); -1 when the area is all white.
int32_t Misplaced(const QImage& image, const QRect& area, int32_t originX, int32_t originY) {
    const gdi::Bitmap picture = *Picture();
    int32_t wrong = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const gdi::Color want = picture.Pixel(((x - originX) % 16 + 16) % 16, ((y - originY) % 12 + 12) % 12);
            const QRgb got = image.pixel(x, y);
            wrong += qRed(got) == int(gdi::RedOf(want)) && qGreen(got) == int(gdi::GreenOf(want)) ? 0 : 1;
        }
    }
    return wrong;
}

}  // namespace

TEST(Background, ThePictureIsTiledWithoutSeamsAndMovesWithTheText) {
    TBackgroundText t({"ab", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "cd"});
    t.text.BackgroundImage = Picture();
    // Right of the short first line, and below the text's lines.
    const QRect beside(60, 2, 200, 10);
    QImage image = t.Paint();
    EXPECT_EQ(Misplaced(image, beside, 0, 0), 0);
    t.Resize(300, 120);
    image = t.Paint();
    EXPECT_EQ(Misplaced(image, QRect(0, 100, 300, 18), 0, 0), 0);
    // Scrolled by 7 layout units a few times: the tiles move with the text.
    for (int32_t step = 1; step <= 3; ++step) {
        t.text.ScrollDown(t.text.ScaleByZoom(70));
        image = t.Paint();
        const int32_t scrolled = t.text.ScaleByZoom(t.text.VertScroll);
        ASSERT_GT(scrolled, 0);
        EXPECT_EQ(Misplaced(image, QRect(60, 0, 200, 100), 0, -scrolled), 0) << step;
    }
    // A fixed picture stays where it is.
    t.text.BackgroundScrolling = false;
    image = t.Paint();
    EXPECT_EQ(Misplaced(image, QRect(60, 0, 200, 100), 0, 0), 0);
}

TEST(Background, WithoutAPictureTheColourFillsAndTextStaysOnTop) {
    TBackgroundText t({"abcdefgh"});
    t.text.Color = gdi::Rgb(200, 230, 255);
    QImage image = t.Paint();
    EXPECT_EQ(image.pixel(250, 100), qRgb(200, 230, 255));
    t.text.BackgroundImage = Picture();
    image = t.Paint();
    // The text's glyphs are drawn over the picture (some pixels are dark).
    int32_t dark = 0;
    for (int x = 0; x < 80; ++x) {
        for (int y = 0; y < 20; ++y) dark += qGray(image.pixel(x, y)) < 40 ? 1 : 0;
    }
    EXPECT_GT(dark, 0);
}

TEST(Background, PagePicturesAreRenderedOncePerPageAndTheLastThreeAreKept) {
    std::vector<std::string> pars;
    for (int i = 0; i < 20; ++i) pars.push_back("line " + std::to_string(i));
    TBackgroundText t(pars);
    TTextHeader& h = t.text.Header();
    h.SetTopMargin(720);
    h.SetBottomMargin(720);
    h.SetPageHeight(1440 + 5 * 240);  // five lines a page
    h.UpdatePixelMetrics();
    t.text.Reformat();
    ASSERT_EQ(t.text.PageCount, 4);
    std::map<int32_t, int32_t> rendered;
    t.text.OnPaintPage = [&](gdi::Canvas& canvas, const gdi::Rect& page, int32_t, int32_t, int32_t number,
                             TParagraph* par, TLine* line) {
        ++rendered[number];
        EXPECT_NE(line, nullptr);
        if (line) EXPECT_EQ(line->pageNumber + 1, number);
        canvas.FillRect(page, gdi::SolidBrush(gdi::Rgb(uint8_t(40 * number), 250, 0)));
    };
    t.text.ViewOptions |= rtUseWatermark;
    t.Resize(300, 20);
    for (int32_t i = 0; i < 30; ++i) {
        const QImage image = t.Paint();
        // Beside the top line its page's own picture shows.
        TParagraph* par = nullptr;
        TLine* line = nullptr;
        t.text.FindLineAtPos(par, line, 0, t.text.VertScroll + 1);
        if (line && line->yPos - t.text.VertScroll >= 0) {
            const QRgb c = image.pixel(280, t.text.ScaleByZoom(line->yPos - t.text.VertScroll) + 1);
            EXPECT_EQ(qRed(c), 40 * (line->pageNumber + 1)) << i;
        }
        t.text.ScrollDown(10);
    }
    // Every page was rendered once while the view went over it, however often it was painted.
    EXPECT_EQ(rendered, (std::map<int32_t, int32_t>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    ASSERT_EQ(t.text.PageBuffers().size(), 3u);
    EXPECT_FALSE(t.text.IsPageBufferRendered(1));
    for (int32_t page : {2, 3, 4}) EXPECT_TRUE(t.text.IsPageBufferRendered(page)) << page;
    // Back at the start the first page is rendered again, in place of the least recently used.
    t.text.VertScrollRequest(6, 0);
    t.Paint();
    EXPECT_EQ(rendered[1], 2);
    EXPECT_FALSE(t.text.IsPageBufferRendered(2));
    t.text.InvalidatePageBuffers(3);
    EXPECT_FALSE(t.text.IsPageBufferRendered(3));
    t.text.InvalidatePageBuffers(-1);
    EXPECT_TRUE(t.text.PageBuffers().empty());
}
