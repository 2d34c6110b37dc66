// The on-page handles of a table: where they are hit, what a drag of a
// column or row boundary does to the table and the element, upright and
// turned, and the inverted guide lines it leaves behind (none).
#include "figures/RTFTabelleDataManipulator.h"

#include "figures/RTFTabelleData.h"
#include "support/FigureFakes.h"

#include <gtest/gtest.h>

#include "foundation/ScaleCanvas.h"

#include <cmath>
#include <cstdlib>

namespace {

// A table of three 20-mm columns and three 5-mm rows, 60 x 15 mm, centred
// at (50, 50) mm on a view of 4 pixels per mm: left 20 mm, top 42.5 mm.
struct TableOnView {
    explicit TableOnView(float angle = 0, int width = 400, int height = 300) : view(width, height, 4) {
        m.CenterX = 50;
        m.CenterY = 50;
        m.Width = table.TotalWidth();
        m.Height = table.TotalHeight();
        m.Angle = angle;
    }
    // A press at a, moves to b, a release there.
    void Drag(QPoint a, QPoint b) {
        EXPECT_TRUE(m.MouseDown(Qt::LeftButton, 0, a.x(), a.y()));
        EXPECT_TRUE(m.MouseMove(0, (a.x() + b.x()) / 2, (a.y() + b.y()) / 2));
        EXPECT_TRUE(m.MouseMove(0, b.x(), b.y()));
        EXPECT_TRUE(m.MouseUp(Qt::LeftButton, 0, b.x(), b.y()));
    }
    int NonWhitePixels() const {
        int count = 0;
        for (int y = 0; y < view.image.bitmap().Height(); ++y)
            for (int x = 0; x < view.image.bitmap().Width(); ++x)
                if (view.Pixel(x, y) != 0xFFFFFF) ++count;
        return count;
    }
    TRTFTabelleData table;
    FakeMMWindow view;
    TRTFTabelleDataManipulator m{table, view};
};

// Column handle 0 lies at (40, 42.5) mm = (160, 170) px; row handle 0 at (20, 47.5) mm = (80, 190) px.
TEST(TableManipulator, AHandleIsHitWithinThreePixelsEachWay) {
    TableOnView t;
    const struct {
        QPoint at;
        bool hit;
    } cases[] = {
        {{160, 170}, true}, {{163, 173}, true}, {{157, 167}, true}, {{164, 170}, false},
        {{160, 174}, false}, {{80, 190}, true},  {{83, 187}, true},  {{80, 194}, false},
        {{120, 200}, false},
    };
    for (const auto& c : cases) {
        int32_t cursor = 0;
        EXPECT_EQ(t.m.GetCursor(c.at.x(), c.at.y(), cursor), c.hit) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(cursor, c.hit ? TRTFTabelleDataManipulator::kHandleCursor : 0);
    }
    EXPECT_FALSE(t.m.MouseDown(Qt::RightButton, 0, 160, 170));
    EXPECT_EQ(t.m.DragIndex, -1);
    EXPECT_FALSE(t.m.MouseMove(0, 170, 170));
    EXPECT_FALSE(t.m.MouseUp(Qt::LeftButton, 0, 170, 170));
}

TEST(TableManipulator, ADragSetsTheSnappedSizeAndKeepsTheTopLeftCorner) {
    const struct {
        const char* what;
        float step;
        QPoint from, to;
        int32_t index;
        bool row;
        float size;
    } cases[] = {
        {"12.25 mm at 1 mm steps", 1.0f, {160, 170}, {209, 170}, 0, false, 32.0f},
        {"the same at step 0", 0.0f, {160, 170}, {209, 170}, 0, false, 32.25f},
        {"past the left edge", 1.0f, {240, 170}, {20, 170}, 1, false, 0.0f},
        {"a row at half mm", 0.5f, {80, 210}, {80, 220}, 1, true, 7.5f},
    };
    for (const auto& c : cases) {
        TableOnView t;
        t.m.Step = c.step;
        t.Drag(c.from, c.to);
        EXPECT_FLOAT_EQ(c.row ? t.table.RowHeight(c.index) : t.table.ColWidth(c.index), c.size) << c.what;
        EXPECT_FLOAT_EQ(t.m.Width, t.table.TotalWidth()) << c.what;
        EXPECT_FLOAT_EQ(t.m.Height, t.table.TotalHeight()) << c.what;
        EXPECT_FLOAT_EQ(t.m.CenterX - t.m.Width / 2, 20) << c.what;
        EXPECT_FLOAT_EQ(t.m.CenterY - t.m.Height / 2, 42.5f) << c.what;
        EXPECT_EQ(t.m.DragIndex, -1);
    }
    // Column 0 widened by 10 mm: 70 mm wide, centred at (55, 50).
    TableOnView t;
    t.m.Step = 1;
    t.Drag({160, 170}, {200, 170});
    EXPECT_FLOAT_EQ(t.m.Width, 70);
    EXPECT_FLOAT_EQ(t.m.CenterX, 55);
    EXPECT_FLOAT_EQ(t.m.CenterY, 50);
}

// Turned by 90 degrees the top border runs downwards on the right: column
// handle 0 lies at (57.5, 40) mm on the page, and a drag down widens it.
TEST(TableManipulator, TheHandlesFollowATurnedTableWhoseCornerStaysOnThePage) {
    TableOnView t(90);
    int32_t cursor = 0;
    EXPECT_TRUE(t.m.GetCursor(230, 160, cursor));
    EXPECT_FALSE(t.m.GetCursor(160, 170, cursor));
    t.m.Step = 1;
    t.m.UpdateMatrices();
    float cornerX = 0, cornerY = 0;
    MatrixTransformPoint(t.m.Matrix, 20, 42.5f, cornerX, cornerY);
    t.Drag({230, 160}, {230, 200});
    EXPECT_FLOAT_EQ(t.table.ColWidth(0), 30);
    EXPECT_FLOAT_EQ(t.m.Width, 70);
    t.m.UpdateMatrices();
    float x = 0, y = 0;
    MatrixTransformPoint(t.m.Matrix, t.m.CenterX - t.m.Width / 2, t.m.CenterY - t.m.Height / 2, x, y);
    EXPECT_NEAR(x, cornerX, 1e-4);
    EXPECT_NEAR(y, cornerY, 1e-4);
}

// The guide lines are drawn inverted while dragging and are gone after the
// release, also when several handles lie within reach of the press (the
// last of them is dragged); the change is announced once, before it happens.
TEST(TableManipulator, GuideLinesLeaveNothingBehindAndTheChangeIsAnnouncedOnce) {
    TableOnView t;
    t.table.SetColWidth(1, 0.5f);  // handles 0 and 1 two pixels apart
    t.m.Width = t.table.TotalWidth();
    t.m.CenterX = 20 + t.m.Width / 2;
    int announced = 0;
    float widthWhenAnnounced = -1;
    t.m.OnChanging = [&](TElementManipulator& sender) {
        EXPECT_EQ(&sender, &t.m);
        ++announced;
        widthWhenAnnounced = t.table.ColWidth(1);
    };
    ASSERT_EQ(t.NonWhitePixels(), 0);
    ASSERT_TRUE(t.m.MouseDown(Qt::LeftButton, 0, 161, 170));
    EXPECT_EQ(t.m.DragIndex, 1);
    EXPECT_GT(t.NonWhitePixels(), 0);
    t.m.MouseMove(0, 181, 170);
    EXPECT_GT(t.NonWhitePixels(), 0);
    t.m.MouseUp(Qt::LeftButton, 0, 181, 170);
    EXPECT_EQ(t.NonWhitePixels(), 0);
    EXPECT_EQ(announced, 1);
    EXPECT_FLOAT_EQ(widthWhenAnnounced, 0.5f);
    EXPECT_FLOAT_EQ(t.table.ColWidth(1), 5.5f);
}

TEST(TableManipulator, HandlesAreYellowDiamondsAndTheBoundsAreNotRoundedToMillimetres) {
    TableOnView t;
    t.m.DrawHandles();
    EXPECT_EQ(t.view.Pixel(160, 170), 0x00FFFFu);
    EXPECT_EQ(t.view.Pixel(80, 190), 0x00FFFFu);
    EXPECT_EQ(t.view.Pixel(100, 190), 0xFFFFFFu);
    t.m.InvalidateHandles();
    EXPECT_EQ(t.view.invalidated.size(), 6u);

    t.m.CenterX = 50.3f;  // left 20.3 mm = 81.2 px
    TRect bounds;
    t.m.GetBounds(bounds);
    EXPECT_EQ(bounds.left, 81 - 10);
    EXPECT_EQ(bounds.top, 170 - 10);
    EXPECT_EQ(bounds.right, 321 + 10);
    EXPECT_EQ(bounds.bottom, 230 + 10);
}

// A price list turned by 20 degrees with bold heads, its rules and its
// handles, in the middle of a drag; with ZORBIT_SCREENSHOTS set the picture
// is written there to be looked at.
TEST(TableManipulator, APriceListShowsItsTextsRulesHandlesAndGuideLines) {
    TableOnView t(20, 480, 400);
    const char* const texts[3][3] = {{"Artikel", "Menge", "Preis"}, {"K\\'e4se", "200 g", "3,20"}, {"Brot", "1", "2,10"}};
    t.table.SetRowCount(3);
    for (int32_t row = 0; row < 3; ++row) {
        t.table.SetRowHeight(row, 6);
        for (int32_t col = 0; col < 3; ++col)
            t.table.SetCellText(col, row, std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20") +
                                              (row == 0 ? "\\b " : " ") + texts[row][col] + "\\par}");
    }
    t.table.UpdateCellDrawers();
    t.m.Height = t.table.TotalHeight();
    TScaleCanvas& canvas = t.view.GetScaleCanvas();
    canvas.Pen().color = 0;
    t.table.Draw(canvas, t.m.CenterX, t.m.CenterY, t.m.Width, t.m.Height, t.m.Angle);
    const int drawn = t.NonWhitePixels();
    t.m.DrawHandles();
    EXPECT_GT(t.NonWhitePixels(), drawn);
    t.m.UpdateMatrices();
    float x = 0, y = 0;
    MatrixTransformPoint(t.m.Matrix, 40, t.m.CenterY - t.m.Height / 2, x, y);
    const TPoint handle = canvas.MMPointToPixel(x, y);
    const char* folder = std::getenv("ZORBIT_SCREENSHOTS");
    if (folder) t.view.image.bitmap().image().save(QStringLiteral("%1/table-handles.png").arg(QString::fromLocal8Bit(folder)));
    ASSERT_TRUE(t.m.MouseDown(Qt::LeftButton, 0, handle.x, handle.y));
    t.m.MouseMove(0, handle.x + 30, handle.y + 11);
    if (folder)
        t.view.image.bitmap().image().save(QStringLiteral("%1/table-manipulator.png").arg(QString::fromLocal8Bit(folder)));
    t.m.MouseUp(Qt::LeftButton, 0, handle.x + 30, handle.y + 11);
    EXPECT_FLOAT_EQ(t.table.ColWidth(0), 28);
}

}  // namespace
