// Scrolling the view: the strip that comes into view is the only part
// painted when the window can move its pixels; long jumps land on lines; the
// scroll-bar requests; the cursor kept in view and the caret's size.
#include "LayoutFixtures.h"

#include "platform/gdi/BitmapCanvas.h"

#include <gtest/gtest.h>

namespace {

class TScrollHost : public TRtLayoutHost {
public:
    bool ScrollWindow(int32_t dx, int32_t dy, const gdi::Rect&) override {
        scrolls.push_back({dx, dy});
        return canScroll;
    }
    void Invalidate() override { ++invalidated; }
    bool canScroll = true;
    std::vector<std::pair<int32_t, int32_t>> scrolls;
    int32_t invalidated = 0;
};

// A text that can be put into its loading state.
class TLoadableText : public TRtRTFTextPaint {
public:
    void SetLoading(bool on) { loading_ = on; }
};

struct TScrolledText : TLaidOutAs<TLoadableText> {
    TScrollHost host;
    explicit TScrolledText(int32_t zoom = 100, int32_t paragraphs = 60) {
        text.Zoom = zoom;
        SetWidthInChars(30);
        std::vector<std::string> pars;
        for (int i = 0; i < paragraphs; ++i) pars.push_back("paragraph " + std::to_string(i));
        Fill(pars);
        Layout();
        text.Host = &host;
        SetView(400, 300);
    }
    void SetView(int32_t width, int32_t height) { ::SetView(text, width, height); }
    TLine* LastLine() const { return text.GetLastParagraph()->firstLine; }
};

}  // namespace

TEST(Scroll, ASmallStepPaintsOnlyTheUncoveredStrip) {
    TScrolledText t;
    t.canvas.Clear();
    t.text.ScrollDown(16);
    const int32_t moved = t.text.UnscaleByZoom(16);
    EXPECT_EQ(t.text.VertScroll, moved);
    ASSERT_EQ(t.host.scrolls.size(), 1u);
    EXPECT_EQ(t.host.scrolls[0], std::make_pair(0, -16));
    EXPECT_EQ(t.host.invalidated, 0);
    EXPECT_TRUE(t.text.PartialScrollDone);
    // Only lines that reach into the strip at the window's bottom are drawn.
    const int32_t stripTop = t.text.VisibleLayoutHeight - moved;
    int32_t texts = 0;
    for (const gdi::RecordedCall& c : t.canvas.Calls()) {
        if (c.op != gdi::RecordedCall::Op::Text) continue;
        ++texts;
        EXPECT_GT(c.rect.bottom, stripTop - t.text.DefaultLineHeight);
    }
    EXPECT_GT(texts, 0);
    EXPECT_LT(texts, 4);

    // Without a window that moves its pixels, everything is repainted.
    t.host.canScroll = false;
    t.text.ScrollUp(16);
    EXPECT_EQ(t.text.VertScroll, 0);
    EXPECT_EQ(t.host.invalidated, 1);
}

TEST(Scroll, LongJumpsLandOnLinesAndTheEndStandsTwoThirdsDown) {
    TScrolledText t;
    t.text.ScrollDown(16777215);
    const TLine* last = t.LastLine();
    EXPECT_EQ(t.text.VertScroll, std::max(0, last->yPos - last->spaceAbove - t.text.VisibleLayoutHeight / 3 * 2));
    t.text.VertScrollRequest(6, 0);
    EXPECT_EQ(t.text.VertScroll, 0);
    t.text.ScrollDown(301);  // more than the window: the position snaps to a line's top
    bool onLine = false;
    for (TParagraph* p = t.text.FirstPar(); p; p = p->next) onLine = onLine || p->firstLine->yPos == t.text.VertScroll;
    EXPECT_TRUE(onLine);
    // Scrolling up never goes above the text.
    t.text.ScrollUp(100000);
    EXPECT_EQ(t.text.VertScroll, 0);
}

// The wheel's line steps and the page steps (Ctrl+Page Down) go down until
// the text's last line ends at the view's bottom, never past it.
TEST(Scroll, LineAndPageStepsDownStopWhereTheTextEnds) {
    for (const int32_t code : {1, 3}) {
        SCOPED_TRACE(code == 1 ? "line steps" : "page steps");
        TScrolledText t;
        // 60 lines of 120 layout units (720 an inch); the view of 300 pixels at 96 an inch holds 2,250.
        ASSERT_EQ(t.text.GetTextHeight(), 7200);
        const int32_t end = 7200 - 2250;
        for (int32_t steps = 0; steps < 1000 && t.text.VertScroll < end; ++steps) t.text.VertScrollRequest(code, 0);
        EXPECT_EQ(t.text.VertScroll, end);
        t.text.VertScrollRequest(code, 0);
        EXPECT_EQ(t.text.VertScroll, end);
    }
}

TEST(Scroll, PositionRequestsMoveTheSameDistanceAtEveryZoom) {
    for (int32_t zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        TScrolledText t(zoom);
        t.text.VertScrollRequest(4, 700);
        EXPECT_NEAR(t.text.VertScroll, 700, t.text.UnscaleByZoom(1) + 1);
        t.text.VertScrollRequest(5, 300);
        EXPECT_NEAR(t.text.VertScroll, 300, t.text.UnscaleByZoom(1) + 1);
    }
}

TEST(Scroll, EditBoxesThatCheckTheTextFlowNeverScrollVertically) {
    TScrolledText t;
    t.text.EditBoxModes = rtemCheckTextFlow;
    t.text.ScrollDown(50);
    t.text.VertScrollRequest(7, 0);
    EXPECT_EQ(t.text.VertScroll, 0);
    EXPECT_TRUE(t.host.scrolls.empty());
}

TEST(Scroll, TheCursorIsKeptInView) {
    TScrolledText t;
    TParagraph* last = t.text.GetLastParagraph();
    t.text.Cursor = {last, last->firstLine, 3};
    t.text.ScrollToCursor();
    const TLine* line = last->firstLine;
    EXPECT_LE(t.text.VertScroll, line->yPos);
    EXPECT_GE(t.text.VertScroll + t.text.VisibleLayoutHeight, line->yPos + line->height);
    // Back to the first line: the view goes up to it.
    t.text.Cursor = {t.Par(0), t.Par(0)->firstLine, 0};
    t.text.ScrollToCursor();
    EXPECT_LE(t.text.VertScroll, t.Par(0)->firstLine->yPos);

    // A cursor right of the window scrolls it so that the caret stands at about two thirds.
    TScrolledText wide(100, 1);
    wide.SetWidthInChars(200);
    wide.Fill({std::string(190, 'w')});
    wide.Layout();
    wide.text.WordWrap = false;
    wide.SetView(100, 300);
    TParagraph* par = wide.Par(0);
    wide.text.Cursor = {par, par->firstLine, 180};
    wide.text.ScrollToCursor();
    const int32_t onScreen = wide.text.CaretX;  // the caret's x holds the horizontal offset
    EXPECT_LT(wide.text.HorzScroll, 0);
    EXPECT_GE(onScreen, wide.text.VisibleLayoutWidth / 2);
    EXPECT_LE(onScreen, wide.text.VisibleLayoutWidth);
}

TEST(Scroll, TheCaretIsAsWideAsTheCharacterInOverwriteMode) {
    TScrolledText t;
    t.text.Cursor = {t.Par(0), t.Par(0)->firstLine, 2};
    t.text.UpdateCaretPos();
    EXPECT_EQ(t.text.CaretWidth, t.text.OnePixel);
    EXPECT_EQ(t.text.CaretX, t.text.CharIndexToX(t.Par(0), t.Par(0)->firstLine, 2));
    t.text.InsertMode = false;
    t.text.UpdateCaretPos();
    EXPECT_EQ(t.text.CaretWidth, 10);
    const TLine* line = t.Par(0)->firstLine;
    EXPECT_GE(t.text.CaretY, line->yPos);
    EXPECT_LE(t.text.CaretY + t.text.CaretHeight, line->yPos + line->height);
}

TEST(Scroll, WordWrapFollowsTheWindowWidth) {
    TScrolledText t(100, 1);
    t.text.SetParagraphText(0, "one two three four five six seven eight nine ten eleven twelve", nullptr, 62);
    TParagraph* par = t.text.FirstPar();
    t.text.WordWrap = false;
    t.text.Relayout(true);
    EXPECT_EQ(t.text.WindowTextWidthPx, 0);
    const size_t pageLines = LinesOf(par).size();  // the page's text area: 30 characters
    ASSERT_EQ(pageLines, 3u);

    t.text.WordWrap = true;
    t.SetView(t.text.ScaleByZoom(150), 300);  // 15 characters
    t.text.Refresh(false);
    EXPECT_EQ(t.text.WindowTextWidthPx, 0) << "a window width set directly is no request to wrap there";
    t.text.SetClientWidth(t.text.ScaleByZoom(150));
    EXPECT_EQ(t.text.WindowTextWidthPx, t.text.VisibleLayoutWidth);
    EXPECT_GT(LinesOf(par).size(), pageLines);
    for (const TLine* l = par->firstLine; l; l = l->next) EXPECT_LE(t.text.GetLineTextWidth(l), 150);

    // Beside a view that hides the page margins the page gap is kept free
    // once on each side, beside one that shows them twice.
    t.text.EditorPageGap = t.text.UnscaleByZoom(4);
    t.text.Relayout(false);
    EXPECT_EQ(t.text.LeftGap, 4);
    EXPECT_EQ(t.text.WindowTextWidthPx, t.text.VisibleLayoutWidth - t.text.UnscaleByZoom(8));
    t.text.LayoutFlags = rtlayLayout;
    t.text.Relayout(false);
    EXPECT_EQ(t.text.LeftGap, 8);
    EXPECT_EQ(t.text.WindowTextWidthPx, t.text.VisibleLayoutWidth - t.text.UnscaleByZoom(16));
    t.text.LayoutFlags = rtlayNormal;

    t.text.SetClientWidth(1600);
    EXPECT_EQ(LinesOf(par).size(), 1u);
}

TEST(Scroll, ViewSettersIgnoreWhatChangesNothing) {
    TScrolledText t;
    t.text.Host = nullptr;
    const int32_t layoutHeight = t.text.VisibleLayoutHeight;
    t.text.SetZooming(0);
    t.text.SetZooming(100);
    EXPECT_EQ(t.text.Zoom, 100);
    EXPECT_EQ(t.text.VisibleLayoutHeight, layoutHeight);
    // At zoom 200 the window keeps its screen size and shows half the layout.
    t.text.SetZooming(200);
    EXPECT_EQ(t.text.Zoom, 200);
    EXPECT_EQ(t.text.VisibleHeight, 300);
    EXPECT_NEAR(t.text.VisibleLayoutHeight, layoutHeight / 2, 1);
    t.text.SetResizing(0);
    EXPECT_EQ(t.text.FontSizePercent, 100);

    t.text.SetClientHeight(150);
    EXPECT_EQ(t.text.VisibleLayoutHeight, t.text.UnscaleByZoom(150));
    t.text.SetWordWrap(false);
    t.text.SetClientWidth(t.text.ScaleByZoom(100));
    EXPECT_EQ(t.text.WindowTextWidthPx, 0) << "without word wrap the page's width holds";
    t.text.SetWordWrap(true);
    EXPECT_EQ(t.text.WindowTextWidthPx, t.text.VisibleLayoutWidth);
}

namespace {

// A window on a bitmap that moves its pixels the way a device scroll does.
class TBitmapScrollHost : public TRtLayoutHost {
public:
    explicit TBitmapScrollHost(gdi::BitmapCanvas& canvas) : canvas_(canvas) {}
    bool ScrollWindow(int32_t dx, int32_t dy, const gdi::Rect& area) override {
        areas.push_back(area);
        const QImage before = canvas_.bitmap().image().copy();
        for (int32_t y = area.top; y < area.bottom; ++y) {
            for (int32_t x = area.left; x < area.right; ++x) {
                const int32_t fromX = x - dx;
                const int32_t fromY = y - dy;
                if (fromX < area.left || fromX >= area.right || fromY < area.top || fromY >= area.bottom) continue;
                canvas_.ScanLine(y)[x] = before.pixel(fromX, fromY);
            }
        }
        return true;
    }
    int32_t ClientWidth() const override { return canvas_.bitmap().image().width(); }
    int32_t ClientHeight() const override { return canvas_.bitmap().image().height(); }
    std::vector<gdi::Rect> areas;

private:
    gdi::BitmapCanvas& canvas_;
};

}  // namespace

TEST(Scroll, ScrollingInsideAnInsetMovesAndPaintsOnlyTheInset) {
    const int32_t width = 300;
    const int32_t height = 240;
    const gdi::Rect inset{10, 30, 290, 200};
    const QRgb outside = qRgb(255, 0, 0);
    // Painted whole at a position, or scrolled there from the top.
    const auto paint = [&](bool scrolled, int32_t dy) {
        gdi::BitmapCanvas canvas{width, height, 96};
        TFixedWidthMeasurer measurer;
        TRtRTFTextPaint text;
        TBitmapScrollHost host(canvas);
        text.SetMeasurer(&measurer);
        text.SetCanvas(&canvas);
        SetWidthInChars(text, 30);
        std::vector<std::string> pars;
        for (int i = 0; i < 40; ++i) pars.push_back("line " + std::to_string(i) + " of the text");
        Fill(text, pars);
        text.Reformat();
        SetView(text, width, height);
        text.ViewInset = inset;
        text.ScaleViewInsets();
        text.Host = &host;
        if (!scrolled) text.VertScroll = text.UnscaleByZoom(dy);
        text.PaintWindow();
        // What lies outside the inset belongs to the window, not to the text.
        for (int32_t y = 0; y < height; ++y) {
            if (y >= inset.top && y < inset.bottom) continue;
            for (int32_t x = 0; x < width; ++x) canvas.ScanLine(y)[x] = outside;
        }
        if (scrolled) {
            text.ScrollDown(dy);
            EXPECT_EQ(host.areas.size(), 1u);
            if (!host.areas.empty()) EXPECT_EQ(host.areas[0], inset);
            EXPECT_TRUE(text.PartialScrollDone);
        }
        return canvas.bitmap().image().copy();
    };
    const int32_t dy = 48;
    const QImage scrolled = paint(true, dy);
    const QImage whole = paint(false, dy);
    int32_t differing = 0;
    int32_t outsideTouched = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const bool inside = x >= inset.left && x < inset.right && y >= inset.top && y < inset.bottom;
            if (inside) differing += scrolled.pixel(x, y) != whole.pixel(x, y);
            if (!inside && x >= inset.left && x < inset.right) outsideTouched += scrolled.pixel(x, y) != outside;
        }
    }
    EXPECT_EQ(outsideTouched, 0);
    EXPECT_EQ(differing, 0);
}

// Also while the text is being loaded.
TEST(Scroll, ResetViewGoesBackToTheTopLeftAndRepaints) {
    for (const bool loading : {false, true}) {
        SCOPED_TRACE(loading ? "while loading" : "loaded");
        TScrolledText t;
        t.text.VertScroll = 500;
        t.text.HorzScroll = -40;
        t.text.SetParagraphText(0, "changed and laid out again", nullptr, 26);
        t.Par(0)->MarkChanged();
        t.text.SetLoading(loading);
        const int32_t invalidated = t.host.invalidated;
        t.text.ResetView();
        EXPECT_EQ(t.text.VertScroll, 0);
        EXPECT_EQ(t.text.HorzScroll, 0);
        EXPECT_FALSE(t.Par(0)->Has(pfChanged));
        EXPECT_GT(t.host.invalidated, invalidated);
        EXPECT_EQ(t.text.Loading(), loading);
    }
}
