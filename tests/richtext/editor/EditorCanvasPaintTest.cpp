// The editor's text painted into other canvases: lines of the text laid out
// as printed (the fine layout mode), and the text flowed into rectangles.
#include "EditorFixture.h"

#include "platform/gdi/BitmapCanvas.h"
#include "richtext/model/EngineMessages.h"
#include "richtext/model/RtEngineErrors.h"

#include <gtest/gtest.h>

namespace {

// Rows of the picture holding any ink, as (first, last) of the inked band; {-1, -1} when blank.
std::pair<int, int> InkRows(const QImage& image, int left = 0, int right = -1) {
    if (right < 0) right = image.width();
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = left; x < right; ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

int InkColumnsRight(const QImage& image) {
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) right = std::max(right, x);
        }
    }
    return right;
}

}  // namespace

TEST(EditorCanvasPaint, EachWayRefusesTheOtherLayoutMode) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    core.Name = "Zellentext";
    core.TypeChars("Eins");
    gdi::BitmapCanvas canvas(200, 100, 96);
    const std::string wrong = GetEngineMessage(meWrongScreenmode) + "Zellentext";
    try {
        core.PaintLinesToCanvas(canvas, 0, 0, 0, 0, 0);
        ADD_FAILURE() << "painted lines in the screen mode";
    } catch (const ERtEngineModeError& error) {
        EXPECT_EQ(std::string(error.what()), wrong);
    }
    core.SetScreenResMode(rm1440);
    EXPECT_EQ(core.ScreenResMode(), rm1440);
    EXPECT_THROW(core.PaintPageToCanvas(canvas, 0, 1, 0, 100, 100, 0), ERtEngineModeError);
    EXPECT_EQ(core.PaintLinesToCanvas(canvas, 0, 0, 0, 0, 0), 0);
}

TEST(EditorCanvasPaint, LinesOfTheFineLayoutGoWhereTheyAreAsked) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    core.TypeChars("Eins\rZwei\rDrei");
    core.SetScreenResMode(rm1440);
    core.SetZooming(200);
    const QImage before = e.edit.Grab();
    struct Case {
        int32_t lineCount, firstLine, maxHeight;
        int32_t next;
        bool ink;
    };
    // Layout units are twips here: y = 720 is half an inch, 48 pixels at 96 dpi.
    for (const Case& c : {Case{1, 1, 0, 2, true}, Case{0, 1, 0, 0, true}, Case{0, 2, 0, 0, true},
                          Case{0, 0, 20, 0 /* nothing fits */, false}, Case{0, 7, 0, -1, false}}) {
        gdi::BitmapCanvas canvas(300, 200, 96);
        const int32_t next = core.PaintLinesToCanvas(canvas, 720, c.lineCount, c.firstLine, c.maxHeight, 720);
        EXPECT_EQ(next, c.maxHeight > 0 ? c.firstLine : c.next) << c.firstLine;
        const auto [top, bottom] = InkRows(canvas.bitmap().image());
        EXPECT_EQ(top >= 0, c.ink) << c.firstLine;
        if (!c.ink) continue;
        // At 100 % whatever the editor's zoom: a 12-point line stays within a quarter inch.
        EXPECT_GE(top, 48);
        const int lines = c.lineCount > 0 ? c.lineCount : 3 - c.firstLine;
        EXPECT_LE(bottom, 48 + lines * 24) << c.firstLine;
        EXPECT_GE(InkColumnsRight(canvas.bitmap().image()), 48);
    }
    EXPECT_EQ(core.Zooming(), 200);
    EXPECT_TRUE(e.edit.Grab() == before);  // the editor's view as it was
}

TEST(EditorCanvasPaint, TextFlowsIntoRectanglesOfAWidth) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    std::string words;
    for (int i = 0; i < 40; ++i) words += "Etikett ";
    core.TypeChars(words);
    const int32_t linesBefore = [&] {
        int32_t n = 0;
        for (const TLine* l = e.edit.Text().FirstPar()->firstLine; l; l = l->next) ++n;
        return n;
    }();
    const QImage before = e.edit.Grab();

    // Rectangles 120 wide and 60 high side by side, until the text is used up.
    gdi::BitmapCanvas canvas(1200, 100, 96);
    EXPECT_EQ(core.PaintPageToCanvas(canvas, 0, 2, 0, 60, 120, 10), 0);
    const int32_t measured = core.PaintPageToCanvas(canvas, 0, 0, 0, 60, 120, 10);
    EXPECT_GT(measured, 0);
    EXPECT_EQ(core.PaintPageToCanvas(canvas, 0, 0, measured, 60, 120, 10), 2 * measured);  // lines of one height
    EXPECT_EQ(InkRows(canvas.bitmap().image()).first, -1);  // measuring paints nothing
    int32_t start = 0;
    int boxes = 0;
    do {
        const int32_t x = boxes * 150;
        const int32_t next = core.PaintPageToCanvas(canvas, x, 1, start, 60, 120, 10);
        ASSERT_TRUE(next == 0 || next > start) << boxes;
        start = next;
        ++boxes;
    } while (start != 0 && boxes < 8);
    core.PaintPageToCanvas(canvas, 0, 4, 0, 0, 0, 0);
    EXPECT_GT(boxes, 2);
    EXPECT_LT(boxes, 8);
    const QImage image = canvas.bitmap().image();
    const auto [top, bottom] = InkRows(image);
    EXPECT_GE(top, 10);
    EXPECT_LE(bottom, 70);
    for (int b = 0; b < boxes; ++b) {
        // Each rectangle's text starts at its top; nothing in the gap right of it.
        const auto [boxTop, boxBottom] = InkRows(image, b * 150, b * 150 + 120);
        EXPECT_TRUE(boxTop >= 10 && boxTop < 20) << b << " " << boxTop;
        if (b + 1 < boxes) EXPECT_GT(boxBottom, 40) << b;  // full rectangles hold several lines
        const int gapLeft = b * 150 + 122;
        EXPECT_EQ(InkRows(image, gapLeft, gapLeft + 26).first, -1) << b;
    }
    int32_t linesAfter = 0;
    for (const TLine* l = e.edit.Text().FirstPar()->firstLine; l; l = l->next) ++linesAfter;
    EXPECT_EQ(linesAfter, linesBefore);
    EXPECT_TRUE(e.edit.Grab() == before);
}
