// Word wrap at the window's width: lines follow the window as it is resized
// and zoomed, the text never scrolls sideways, and switching it off brings
// the page's line width back.
#include "EditorFixture.h"

#include "richtext/layout/RtRTFTextPaint.h"

#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

namespace {

int LinesOf(const TParagraph* par) {
    int lines = 0;
    for (const TLine* l = par->firstLine; l; l = l->next) ++lines;
    return lines;
}

struct TWrapEditor : TShownEditor {
    TWrapEditor() {
        std::string words;
        for (int i = 0; i < 60; ++i) words += "Etikett ";
        edit.Core().TypeChars(words);
        QCoreApplication::processEvents();
    }
    int Lines() { return LinesOf(edit.Text().FirstPar()); }
    void Resize(int width) {
        edit.resize(width, 300);
        QCoreApplication::processEvents();
    }
};

}  // namespace

TEST(EditorWordWrap, LinesFollowTheWindowWidthAndComeBackToThePage) {
    TWrapEditor e;
    e.Resize(260);
    const int pageLines = e.Lines();
    EXPECT_FALSE(e.edit.Core().WordWrap());
    EXPECT_GT(e.edit.horizontalScrollBar()->maximum(), 0);  // the page is wider than the window

    e.edit.Core().SetWordWrap(true);
    QCoreApplication::processEvents();
    const int narrowLines = e.Lines();
    EXPECT_GT(narrowLines, pageLines);
    EXPECT_EQ(e.edit.horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(e.edit.Core().EditBoxModes() & rtemLimitTextWidth);

    // Wider window, fewer lines; a larger zoom makes the window narrower in text units.
    e.Resize(420);
    const int wideLines = e.Lines();
    EXPECT_LT(wideLines, narrowLines);
    e.edit.Core().SetZooming(200);
    QCoreApplication::processEvents();
    EXPECT_GT(e.Lines(), wideLines);
    e.edit.Core().SetZooming(100);
    EXPECT_EQ(e.Lines(), wideLines);

    e.edit.Core().SetWordWrap(false);
    e.Resize(260);
    EXPECT_EQ(e.Lines(), pageLines);
    EXPECT_FALSE(e.edit.Core().EditBoxModes() & rtemLimitTextWidth);
}

TEST(EditorWordWrap, TheEditBoxModeSwitchesItToo) {
    TWrapEditor e;
    e.Resize(260);
    e.edit.Core().SetEditBoxModes(rtemLimitTextWidth);
    EXPECT_TRUE(e.edit.Core().WordWrap());
    e.edit.Core().SetEditBoxModes(0);
    EXPECT_FALSE(e.edit.Core().WordWrap());
}
