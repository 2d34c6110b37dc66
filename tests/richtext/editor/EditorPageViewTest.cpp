// Typing into the editor's page views: the text stands at the page's left
// margin, and what a keystroke paints is what a full repaint paints, and
// what the next full layout keeps; the pages' headers.
#include "EditorFixture.h"

#include "foundation/Stream.h"
#include "platform/gdi/QtConvert.h"
#include "richtext/model/TextHeader.h"
#include "support/Ink.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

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
        const int ink = LeftmostInk(typed, pageLeft + 2, top, top + t.ScaleByZoom(par->firstLine->height));
        EXPECT_GE(ink, textLeft - 1);
        EXPECT_LE(ink, textLeft + 6);

        t.RepaintAll();  // the next picture is painted whole
        EXPECT_TRUE(typed == e.edit.Grab()) << "a full repaint paints another picture";
    }
}

// The insertion attribute is taken from the character at the cursor, with
// that character's width: typed characters are measured all the same.
TEST(EditorPageView, TypedCharactersKeepTheirPlaceInTheNextLayout) {
    for (const bool pageView : {false, true}) {
        SCOPED_TRACE(pageView);
        TShownEditor e;
        const char* rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24 Zorbit Etiketten\\par Eingekocht.\\par}";
        TMemoryStream stream(std::vector<uint8_t>(rtf, rtf + std::strlen(rtf)));
        TRtEditorCore& core = e.edit.Core();
        core.LoadFromStream(stream);
        if (pageView) core.SetLayoutMode(rtlayFullLayout);
        QCoreApplication::processEvents();
        TRtEditText& t = e.edit.Text();
        TParagraph* par = t.FirstPar()->next;
        const TLine* line = par->firstLine;
        const int32_t end = t.CharIndexToX(par, par->firstLine, int32_t(line->Length())) + 20;
        e.Click({t.ScaleByZoom(t.LeftInset + end), t.ScaleByZoom(t.TopInset + line->yPos + line->height / 2)});
        e.Type(QStringLiteral(" und Quitten"));
        ASSERT_EQ(e.Plain(), "Zorbit Etiketten|Eingekocht. und Quitten|");
        e.edit.clearFocus();
        const QImage typed = e.edit.Grab();
        const int32_t caret = t.CaretX;

        t.Reformat();
        t.RepaintAll();
        EXPECT_TRUE(typed == e.edit.Grab()) << "the next layout moved the typed characters";
        t.UpdateCaretPos();
        EXPECT_EQ(caret, t.CaretX);
    }
}

// Coming back to the text's start, the ground above the first page is painted
// anew, and the page's top edge is drawn across the page, also with the page
// wider than the view.
TEST(EditorPageView, TheGroundAboveTheFirstPageAndItsTopEdgeArePaintedWhole) {
    for (const int zoom : {100, 190}) {
        SCOPED_TRACE(zoom);
        TShownEditor e;
        e.edit.resize(500, 300);
        QCoreApplication::processEvents();
        TRtEditorCore& core = e.edit.Core();
        // Dark shaded paragraphs leave no light row in a view of the text.
        std::string rtf = "{\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue0;}";
        for (int i = 0; i < 80; ++i) rtf += "\\pard\\cbpat1\\shading10000 Zeile " + std::to_string(i) + "\\par ";
        core.SetTextLoadFormat("RTF");
        core.SetText(rtf + "}");
        core.SetLayoutMode(rtlayFullLayout);
        core.SetZooming(zoom);
        e.edit.clearFocus();  // no caret in the picture
        e.Key(Qt::Key_End, Qt::ControlModifier);
        e.Key(Qt::Key_Home, Qt::ControlModifier);
        ASSERT_EQ(core.VertPosition(), 0);
        const QImage view = e.edit.Grab();
        TRtEditText& t = e.edit.Text();
        const QRgb gap = gdi::ToQColor(t.PageGapColor).rgb();
        const TLine* first = t.FirstPar()->firstLine;
        const int pageTop = t.ScaleByZoom(t.TopInset + first->yPos - first->spaceAbove + t.PageGapHalf);
        ASSERT_GT(pageTop, 2);
        ASSERT_GT(t.ScaleByZoom(t.Header().PageWidthPx), view.width());
        for (int x = 0; x < view.width(); ++x) ASSERT_EQ(view.pixel(x, 0), gap) << x;
        // The edge: one row just above the page, dark across the view.
        bool edge = false;
        for (int y = pageTop - 3; y <= pageTop + 1 && !edge; ++y) {
            int dark = 0;
            for (int x = 2; x < view.width(); ++x) dark += qGray(view.pixel(x, y)) < 64;
            edge = dark >= view.width() - 4;
        }
        EXPECT_TRUE(edge);
    }
}

// The page view shows each page's header, its page field giving the page's
// number as a header written with the number shows it.
TEST(EditorPageView, PagesShowTheirHeaderWithThePagesNumber) {
    QImage headers[2];
    for (int i = 0; i < 2; ++i) {
        TShownEditor e;
        TRtEditorCore& core = e.edit.Core();
        const std::string page = i == 0 ? "{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}" : "1";
        core.SetTextLoadFormat("RTF");
        e.edit.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24{\\header\\pard Seite " + page +
                       "\\par}\\pard Inhalt\\par}");
        core.SetLayoutMode(rtlayFullLayout);
        e.edit.clearFocus();
        TRtEditText& t = e.edit.Text();
        const TLine* first = t.FirstPar()->firstLine;
        const int textTop = t.ScaleByZoom(t.TopInset + first->yPos - t.VertScroll);
        const QImage view = e.edit.Grab();
        // The rows with ink between the page's top edge and its first line.
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < textTop - 2; ++y) {
            if (qGray(view.pixel(5, y)) < 250) continue;  // the ground around the page, its edge
            bool ink = false;
            for (int x = 20; x < 320 && !ink; ++x) ink = qGray(view.pixel(x, y)) < 200;
            if (!ink) continue;
            if (top < 0) top = y;
            bottom = y;
        }
        ASSERT_GE(top, 0) << "no header";
        headers[i] = view.copy(0, top, 400, bottom + 1 - top);
    }
    ASSERT_EQ(headers[0].size(), headers[1].size());
    int differing = 0;  // the field's digit may stand a fraction of a pixel apart
    for (int y = 0; y < headers[0].height(); ++y) {
        for (int x = 0; x < headers[0].width(); ++x) {
            differing += std::abs(qGray(headers[0].pixel(x, y)) - qGray(headers[1].pixel(x, y))) > 40 ? 1 : 0;
        }
    }
    EXPECT_LE(differing, 4);
}

// A view narrower than the page scrolls to the cursor at the left margin; grown
// wide enough for the whole page, it shows the page from its left edge again.
TEST(EditorPageView, AViewGrownWideEnoughShowsThePageFromItsLeftEdge) {
    static const bool registered = (RegisterRtFormatClasses(), true);
    (void)registered;
    TRtCustomRtfEdit edit;
    edit.resize(100, 30);
    edit.show();
    QCoreApplication::processEvents();
    TRtEditorCore& core = edit.Core();
    core.SetLayoutMode(rtlayFullLayout);
    const char* rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\paperw11906\\paperh16838\\margl1417\\margr1417"
                      "\\fs22 Sehr geehrte Frau M\\'fcller,\\par}";
    TMemoryStream stream(std::vector<uint8_t>(rtf, rtf + std::strlen(rtf)));
    core.LoadFromStream(stream);
    QCoreApplication::processEvents();
    ASSERT_GT(core.HorzPosition(), 0);
    edit.resize(980, 560);
    QCoreApplication::processEvents();
    EXPECT_EQ(core.HorzPosition(), 0);
}
