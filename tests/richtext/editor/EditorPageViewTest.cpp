// Typing into the editor's page views: the text stands at the page's left
// margin, and what a keystroke paints is what a full repaint paints.
#include "EditorFixture.h"

#include <gtest/gtest.h>

namespace {

// The leftmost dark pixel right of `from` in the rows [top, bottom), -1 for none.
int LeftmostInkFrom(const QImage& image, int from, int top, int bottom) {
    for (int x = from; x < image.width(); ++x) {
        for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y) {
            if (qGray(image.pixel(x, y)) < 100) return x;
        }
    }
    return -1;
}

}  // namespace

TEST(EditorPageView, TypedTextStandsAtTheMarginAsAFullRepaintPaintsIt) {
    for (const uint16_t mode : {rtlayLayout, rtlayFullLayout}) {
        SCOPED_TRACE(mode);
        TShownEditor e;
        e.edit.resize(700, 300);
        QCoreApplication::processEvents();
        TRtEditorCore& core = e.edit.Core();
        core.SetZooming(50);
        core.SetLayoutMode(mode);
        e.Type(QStringLiteral("Pflaumenmus"));
        e.Key(Qt::Key_Home);
        e.Type(QStringLiteral("Feines "));
        e.edit.clearFocus();  // no caret in the pictures
        const QImage typed = e.edit.Grab();
        EXPECT_EQ(e.Plain(), "Feines Pflaumenmus");

        TRtEditText& t = e.edit.Text();
        TParagraph* par = t.FirstPar();
        const int pageLeft = t.ScaleByZoom(t.LeftInset + t.EditorPageGap);
        const int textLeft = t.ScaleByZoom(t.LeftInset + t.EditorPageGap + t.Header().LeftMarginPx);
        EXPECT_EQ(t.ScaleByZoom(t.LeftInset + t.CharIndexToX(par, par->firstLine, 0)), textLeft);
        EXPECT_EQ(e.PointOfChar(7).x(), t.ScaleByZoom(t.LeftInset + t.CharIndexToX(par, par->firstLine, 7) + 2));
        const int top = t.ScaleByZoom(t.TopInset + par->firstLine->yPos - t.VertScroll);
        const int ink = LeftmostInkFrom(typed, pageLeft + 2, top, top + t.ScaleByZoom(par->firstLine->height));
        EXPECT_GE(ink, textLeft - 1);
        EXPECT_LE(ink, textLeft + 6);

        t.RepaintAll();  // the next picture is painted whole
        EXPECT_EQ(typed, e.edit.Grab()) << "a full repaint paints another picture";
    }
}
