// The text's place in the page views: every path that gives a line's x
// (painting, the repaint after a keystroke, the caret, hit-testing) puts
// the text at the page's left margin, and a gap left of the page moves the
// lines with the page frame.
#include "LayoutFixtures.h"

#include "platform/gdi/BitmapCanvas.h"
#include "support/Ink.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kInset = 2;

// An editable text in a view of 96 pixels per inch with fixed-width characters.
struct TPageView {
    TFixedWidthMeasurer measurer;
    gdi::BitmapCanvas canvas{900, 500, 96};
    TRtRTFTextInput text;

    TPageView(uint16_t layout, int32_t pageGap, const std::vector<std::string>& pars) {
        text.SetMeasurer(&measurer);
        text.SetCanvas(&canvas);
        TTextHeader& h = text.Header();
        h.SetLeftMargin(1440);
        h.SetRightMargin(720);
        h.SetPageWidth(2160 + 40 * 20);  // 40 characters between the margins
        h.UpdatePixelMetrics();
        h.UpdateTabPixels();
        text.LayoutFlags = layout;
        text.WordWrap = false;
        text.EditorPageGap = pageGap;
        text.LeftInset = kInset;
        text.TopInset = kInset;
        text.VisibleWidth = 900;
        text.VisibleHeight = 500;
        text.VisibleLayoutWidth = text.UnscaleByZoom(900);
        text.VisibleLayoutHeight = text.UnscaleByZoom(500);
        Fill(text, pars);
        text.Reformat();
    }
    TParagraph* Par(int32_t index) const { return text.ParagraphByIndex(index); }
    // Where the first line's text starts in the window (layout pixels).
    int32_t PaintedTextStart(int32_t par) {
        TRtLinePaint rec;
        TLine* line = Par(par)->firstLine;
        text.ComputeLineRects(rec, text.HorzScroll, line, Par(par), kInset + line->yPos - text.VertScroll);
        return rec.textStart + rec.alignOffset;
    }
    QImage Image() const { return canvas.bitmap().image(); }
};

}  // namespace

TEST(PageView, LinesStartAtThePageMarginAndMoveWithTheGap) {
    struct Case {
        uint16_t layout;
        int32_t gap;
        bool margin;  // the view shows the page's left margin
    };
    for (const Case& c : {Case{rtlayFullLayout, 0, true}, Case{rtlayFullLayout, 120, true},
                          Case{rtlayLayout, 60, true}, Case{rtlayNormal, 120, false},
                          Case{rtlayPageGap, 120, false}}) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " gap " << c.gap);
        TPageView v(c.layout, c.gap, {"Etiketten fuer Marmeladenglaeser"});
        const int32_t left = c.margin ? c.gap + v.text.Header().LeftMarginPx : 0;
        TParagraph* par = v.Par(0);
        TLine* line = par->firstLine;
        EXPECT_EQ(v.text.GetParLeft(par), left);
        EXPECT_EQ(v.PaintedTextStart(0), kInset + left);

        // The caret after the fourth character, and the character under a point.
        v.text.Cursor = {par, line, 4};
        v.text.UpdateCaretPos();
        EXPECT_EQ(v.text.CaretX, left + 40);
        ASSERT_TRUE(v.text.SetCursorFromPoint(kInset + left + 62, kInset + line->yPos + 2, false, true));
        EXPECT_EQ(v.text.Cursor.offset, 6);

        // The painted glyphs start there too.
        v.text.PaintWindow();
        const int top = v.text.ScaleByZoom(kInset + line->yPos);
        // Right of the line that frames the page.
        const int from = c.margin ? v.text.ScaleByZoom(kInset + c.gap) + 1 : 0;
        const int ink = LeftmostInk(v.Image(), from, top, top + v.text.ScaleByZoom(line->height));
        const int expected = v.text.ScaleByZoom(kInset + left);
        EXPECT_GE(ink, expected - 1);
        EXPECT_LE(ink, expected + v.text.ScaleByZoom(10));
    }
}

TEST(PageView, TheRightEdgeAndTheLineBreaksFollowThePage) {
    const std::string words = "Birne Apfel Quitte Pflaume Kirsche Holunder Johannisbeere Stachelbeere";
    TPageView normal(rtlayNormal, 0, {words});
    TPageView v(rtlayFullLayout, 120, {words});
    const int32_t left = 120 + v.text.Header().LeftMarginPx;
    EXPECT_EQ(v.text.GetParRight(v.Par(0)) - v.text.GetParLeft(v.Par(0)), 400);
    EXPECT_EQ(LinesOf(v.Par(0)), LinesOf(normal.Par(0)));
    EXPECT_EQ(LinesOf(v.Par(0)).size(), 2u);
    // A cell row lies inside the margins as well.
    AddCellRow(v.text, {128, 127});
    v.text.Reformat();
    TParagraph* cell = v.text.GetLastParagraph();
    while (cell->IsCell() && cell->Has(pfPrevCell)) cell = cell->prev;
    EXPECT_EQ(v.text.GetParLeft(cell, true), left);
}

// A keystroke repaints only the lines it changed; they must come out as a
// full repaint of the window paints them.
TEST(PageView, AKeystrokePaintsWhatAFullRepaintPaints) {
    struct Case {
        const char* name;
        uint8_t align;
        int32_t zoom;
    };
    for (const Case& c : {Case{"left", paralLeft, 100}, Case{"centred", paralCenter, 100},
                          Case{"justified", paralBlock, 100}, Case{"left at 200", paralLeft, 200}}) {
        SCOPED_TRACE(c.name);
        TPageView v(rtlayFullLayout, 120,
                    {"Erste Zeile", "Quittengelee aus dem Garten, Ernte des Jahres, eingekocht im Herbst", "Ende"});
        v.text.SetZoom(c.zoom);
        v.text.VisibleLayoutWidth = v.text.UnscaleByZoom(900);
        v.text.VisibleLayoutHeight = v.text.UnscaleByZoom(500);
        v.Par(1)->align = c.align;
        v.Par(1)->MarkChanged();
        v.text.Reformat();
        v.text.PaintWindow();
        const QImage before = v.Image();
        v.text.Cursor = {v.Par(1), v.Par(1)->firstLine, 6};
        v.text.InsertChars("X", true);
        const QImage typed = v.Image();
        EXPECT_NE(typed, before) << "the keystroke painted nothing";
        v.text.PaintWindow();
        EXPECT_TRUE(typed == v.Image()) << "a full repaint paints another picture";
    }
}
