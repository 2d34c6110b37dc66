// Pixel rules of the bitmap backend: which pixels lines, shapes and fills
// cover, pens and brushes, mix modes and blits.

#include "PixelTestSupport.h"

#include "platform/gdi/BitmapCanvas.h"
#include "platform/gdi/RecordingCanvas.h"
#include "support/Colors.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace gdi {
namespace {

using test::Art;
using test::InkBox;
using test::kBlack;
using test::kWhite;

constexpr Color kBlue = Rgb(0, 0, 255);

// One line and what it must leave on a white canvas. The right and bottom of the ink box are
// exclusive, so {2, 3, 12, 4} means pixels 2 to 11 of row 3; an empty box means no ink at all.
struct LineCase {
    Point from, to;
    Rect ink;  // the pixels drawn
    int32_t count;
};

// The start pixel is drawn and the end pixel is not, so the count is the larger of the two
// distances: (1,1) to (9,9) gives 8 pixels. Lines drawn one after another therefore touch a shared
// corner once, which matters for the mix modes that invert.
TEST(PixelRules, LineToLeavesOutItsEndPixel) {
    const LineCase cases[] = {
        {{2, 3}, {12, 3}, {2, 3, 12, 4}, 10},     // right
        {{12, 3}, {2, 3}, {3, 3, 13, 4}, 10},     // left
        {{5, 1}, {5, 11}, {5, 1, 6, 11}, 10},     // down
        {{5, 11}, {5, 1}, {5, 2, 6, 12}, 10},     // up
        {{1, 1}, {9, 9}, {1, 1, 9, 9}, 8},        // diagonal
        {{4, 4}, {4, 4}, {}, 0},                  // a point draws nothing
    };
    for (const LineCase& c : cases) {
        BitmapCanvas canvas(16, 16);
        canvas.MoveTo(c.from.x, c.from.y);
        canvas.LineTo(c.to.x, c.to.y);
        EXPECT_EQ(InkBox(canvas.bitmap()), c.ink) << c.from.x << "," << c.from.y;
        EXPECT_EQ(test::CountPixels(canvas.bitmap(), kBlack), c.count);
        // The position moves to the very end of the line although that pixel was left out; the
        // next LineTo starts there and draws it.
        EXPECT_EQ(canvas.CurrentPosition(), c.to);
    }
}

// LineDDASteps must give exactly the slice [first, last) of the points LineDDA visits, in the same
// order. A caller can then skip the hidden part of a line without shifting the pixels that show.
// The ends cover both directions, steep and flat slopes, pure diagonals and negative coordinates.
TEST(PixelRules, PartOfALineWalkIsThePartOfTheWholeWalk) {
    const Point ends[][2] = {{{0, 0}, {17, 5}},   {{17, 5}, {0, 0}},   {{3, -9}, {-4, 20}}, {{-6, 2}, {9, -2}},
                             {{0, 0}, {12, 12}},  {{5, 5}, {5, -7}},   {{0, 0}, {23, 22}},  {{-1, -1}, {-30, -2}}};
    for (const auto& e : ends) {
        std::vector<Point> whole;
        LineDDA(e[0].x, e[0].y, e[1].x, e[1].y, [&](int32_t x, int32_t y) { whole.push_back({x, y}); });
        // The length counts visited points, without the end: (0,0) to (17,5) gives 17.
        const int64_t length = LineDDALength(e[0].x, e[0].y, e[1].x, e[1].y);
        ASSERT_EQ(static_cast<int64_t>(whole.size()), length);
        for (int64_t first = 0; first <= length; ++first) {
            // Starting at last == first includes the empty slice at every place, also at the very
            // end of the walk, where nothing may be visited.
            for (int64_t last = first; last <= length; ++last) {
                std::vector<Point> part;
                LineDDASteps(e[0].x, e[0].y, e[1].x, e[1].y, first, last,
                             [&](int32_t x, int32_t y) { part.push_back({x, y}); });
                EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + first, whole.begin() + last))
                    << e[0].x << "," << e[0].y << " " << first << ".." << last;
            }
        }
    }
}

TEST(PixelRules, LinesFarBeyondTheBitmapDrawOnlyWhatShows) {
    // Ends two billion pixels away: the row changes where the walk is half done.
    BitmapCanvas canvas(100, 100);
    // The line spans four billion columns, more than 32 bits can count, so distances need a wider
    // type. The exact halfway point falls on x = 0, where the height is 50.5; the tie stays on the
    // starting row, and x = 1 is the first pixel of row 51.
    canvas.MoveTo(-2000000000, 50);
    canvas.LineTo(2000000000, 51);
    EXPECT_EQ(canvas.bitmap().Pixel(0, 50), kBlack);
    EXPECT_EQ(canvas.bitmap().Pixel(1, 50), kWhite);
    EXPECT_EQ(canvas.bitmap().Pixel(1, 51), kBlack);
    EXPECT_EQ(test::CountPixels(canvas.bitmap(), kBlack), 100);

    // A dotted line keeps its dots' phase over the stretch it does not walk:
    // three pixels on, three off, counted from its start.
    BitmapCanvas dotted(100, 20);
    dotted.pen().style = PenStyle::Dot;
    dotted.SetBkMode(BkMode::Transparent);
    // 1000004 leaves a remainder of 2 when divided by 6, so x = 0 is the last pixel of a dot, 1 to
    // 3 are a gap and 4 to 6 the next dot. A pattern restarted at the bitmap's edge would show
    // dots at 0 to 2 and fail.
    const int32_t start = -1000004;
    dotted.MoveTo(start, 5);
    dotted.LineTo(100, 5);
    for (int32_t x = 0; x < 100; ++x) {
        const bool on = (x - start) % 6 < 3;
        EXPECT_EQ(dotted.bitmap().Pixel(x, 5), on ? kBlack : kWhite) << x;
    }
}

TEST(PixelRules, ShapesMostlyBeyondTheBitmapDrawOnlyWhatShows) {
    // The same ellipse on a canvas that shows it whole and on one that shows a
    // corner of it: edge and inside pixels agree.
    BitmapCanvas whole(200, 200);
    whole.brush().color = kRed;
    whole.Ellipse(0, 0, 200, 200);
    BitmapCanvas corner(40, 40);
    corner.brush().color = kRed;
    // The same 200 x 200 box moved by (-37, -21), so pixel (x, y) here is pixel (x + 37, y + 21)
    // of the whole picture.
    corner.Ellipse(-37, -21, 163, 179);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(corner.bitmap().Pixel(x, y), whole.bitmap().Pixel(x + 37, y + 21)) << x << "," << y;

    // Shapes millions of pixels across, thin and wide pens, copied and mixed.
    for (const Rop2 rop : {Rop2::CopyPen, Rop2::XorPen}) {
        for (const int32_t width : {1, 3}) {
            BitmapCanvas canvas(10, 10);
            canvas.SetROP2(rop);
            canvas.pen().width = width;
            canvas.brush().color = kRed;
            canvas.Ellipse(-2000000, -2000000, 2000000, 2000000);
            // The bitmap lies at the middle of the ellipse, far from its outline, so just the fill
            // shows. Red mixed by XOR into the white background turns off the red part and leaves
            // green and blue at 255.
            const Color inside = rop == Rop2::CopyPen ? kRed : Rgb(0, 255, 255);
            EXPECT_EQ(test::CountPixels(canvas.bitmap(), inside), 100) << static_cast<int>(rop) << " " << width;
        }
    }
}

TEST(PixelRules, OutputAtTheLimitsOfTheCoordinatesIsSafe) {
    // Logical coordinates near the 32-bit limits, magnified by the mapping,
    // reach the device saturated: every output keeps its rules without
    // overflowing and draws what shows of it.
    constexpr int32_t far = 2000000000;
    BitmapCanvas canvas(10, 10);
    canvas.SetMapMode(MapMode::Anisotropic);
    canvas.SetViewportExt(30000, 30000);
    // The scaled corners lie far outside the device on every side, so the filled box must still
    // cover all 100 pixels. Corners that wrapped around instead of saturating could swap sides or
    // miss the bitmap.
    canvas.FillRect({-far, -far, far, far}, SolidBrush(kRed));
    EXPECT_EQ(test::CountPixels(canvas.bitmap(), kRed), 100);
    // From here to the blit the calls have no check of their own: they have to return without
    // overflowing, and the blue rectangle at the end covers whatever they drew.
    canvas.FrameRect({-far, -far, far, far}, SolidBrush(kBlack));
    canvas.InvertRect({-far, -far, far, far});
    canvas.Rectangle(-far, -far, far, far);
    canvas.RoundRect(-far, -far, far, far, far, far);
    canvas.Arc(-far, -far, far, far, far, 0, 0, far);
    canvas.pen().width = 5;
    canvas.Pie(-far, -far, far, far, far, 0, 0, far);
    const Point triangle[] = {{-far, -far}, {far, 0}, {0, far}};
    canvas.Polygon(triangle);
    const Rect box{-far, -far, far, far};
    canvas.ExtTextOut(0, 0, ETO_OPAQUE | ETO_CLIPPED, &box, u"x");
    // The source is the canvas's own bitmap, so this also runs a blit whose source and target are
    // the same picture.
    canvas.BitBlt(-far, -far, far, far, canvas.bitmap(), 0, 0);
    canvas.IntersectClipRect(-far, -far, far, far);
    // The clip region is moved so far that none of it meets the device, which must give an empty
    // clip box and not one wrapped back into view.
    canvas.OffsetClipRgn(far, far);
    EXPECT_EQ(canvas.GetClipBox(), Rect{});
    // Drops the empty clip region; with it in place the last rectangle would draw nothing.
    canvas.SelectClipRgn(nullptr);
    canvas.pen().width = 1;
    canvas.brush().color = kBlue;
    // The border lies outside the bitmap, so the inside colour alone fills all 100 pixels.
    canvas.Rectangle(-far, -far, far, far);
    EXPECT_EQ(test::CountPixels(canvas.bitmap(), kBlue), 100);
}

TEST(PixelRules, PolylineJoinsAreDrawnOnceUnderXor) {
    BitmapCanvas canvas(20, 20);
    canvas.Rectangle(-1, -1, 30, 30);  // a background that is not white
    canvas.brush().color = Rgb(10, 200, 90);
    // Without a brush argument the fill uses the canvas's current brush, set on the line above.
    canvas.FillRect({0, 0, 20, 20});
    const Bitmap before = canvas.bitmap();
    canvas.SetROP2(Rop2::XorPen);
    canvas.pen().color = Rgb(0x12, 0x34, 0x56);
    // Ends where it starts, so the first point is a join as well. The five segments walk 14 + 7 +
    // 12 + 15 + 17 = 65 steps, each leaving out its own end.
    const Point zigzag[] = {{1, 1}, {15, 1}, {15, 8}, {3, 15}, {18, 18}, {1, 1}};
    canvas.Polyline(zigzag);
    // Counts the pixels that differ from the background. Under XOR a pixel met twice in one pass
    // returns to the background, so places where segments cross lower the count; 40 is a loose
    // floor below the 65 steps.
    const int32_t changed = 20 * 20 - test::CountPixels(canvas.bitmap(), Rgb(10, 200, 90));
    EXPECT_GT(changed, 40);
    canvas.Polyline(zigzag);
    EXPECT_TRUE(test::SamePixels(canvas.bitmap(), before));
}

// The right and bottom coordinates are not drawn: the box from (2,1) to (10,7) covers columns 2 to
// 9 and rows 1 to 6. In the picture # is the black border, o the red fill and . the white
// background; the one pixel border leaves a fill of 6 x 4.
TEST(PixelRules, RectangleCoversLeftToRightMinusOne) {
    BitmapCanvas canvas(16, 12);
    canvas.brush().color = kRed;
    canvas.Rectangle(2, 1, 10, 7);
    EXPECT_EQ(Art(canvas.bitmap()),
              "................\n"
              "..########......\n"
              "..#oooooo#......\n"
              "..#oooooo#......\n"
              "..#oooooo#......\n"
              "..#oooooo#......\n"
              "..########......\n"
              "................\n"
              "................\n"
              "................\n"
              "................\n"
              "................\n");
}

// With the null pen the fill does not grow into the place of the missing border on the right and
// bottom. The box (3,4)-(19,16) would reach column 18 and row 15 with a pen; without one it stops
// at column 17 and row 14.
TEST(PixelRules, ShapesWithTheNullPenAreOnePixelSmaller) {
    const Canvas::Shape shapes[] = {Canvas::Shape::Rectangle, Canvas::Shape::Ellipse, Canvas::Shape::RoundRect};
    for (const Canvas::Shape shape : shapes) {
        BitmapCanvas canvas(24, 24);
        canvas.pen().style = PenStyle::Null;
        canvas.brush().color = kBlack;
        if (shape == Canvas::Shape::Rectangle) canvas.Rectangle(3, 4, 19, 16);
        if (shape == Canvas::Shape::Ellipse) canvas.Ellipse(3, 4, 19, 16);
        if (shape == Canvas::Shape::RoundRect) canvas.RoundRect(3, 4, 19, 16, 6, 6);
        EXPECT_EQ(InkBox(canvas.bitmap()), (Rect{3, 4, 18, 15})) << static_cast<int>(shape);
    }
}

// Pixels of a bitmap mirrored left to right and top to bottom inside a box.
bool Symmetric(const Bitmap& b, const Rect& box) {
    for (int32_t y = box.top; y < box.bottom; ++y) {
        for (int32_t x = box.left; x < box.right; ++x) {
            // The right and bottom edges are exclusive, hence the -1: in a box from 2 to 12,
            // column 2 pairs with column 11. Checking the two mirrors separately also covers the
            // half turn, which is one after the other.
            const int32_t mx = box.left + box.right - 1 - x, my = box.top + box.bottom - 1 - y;
            if (b.Pixel(x, y) != b.Pixel(mx, y) || b.Pixel(x, y) != b.Pixel(x, my)) return false;
        }
    }
    return true;
}

TEST(PixelRules, EllipseFitsItsBoxAndIsSymmetric) {
    // Even and odd sizes, flat and tall boxes, and one of 3 x 3 where hardly anything is left
    // inside the outline. With a pen the ink has to reach all four sides of the box.
    const Rect boxes[] = {{2, 2, 12, 12}, {1, 3, 22, 10}, {4, 1, 9, 20}, {0, 0, 3, 3}};
    for (const Rect& box : boxes) {
        BitmapCanvas canvas(24, 24);
        canvas.brush().color = kRed;
        canvas.Ellipse(box.left, box.top, box.right, box.bottom);
        EXPECT_EQ(InkBox(canvas.bitmap()), box);
        EXPECT_TRUE(Symmetric(canvas.bitmap(), box)) << Art(canvas.bitmap());
        // The outline is closed: the fill never touches the background.
        for (int32_t y = box.top; y < box.bottom; ++y) {
            // Starts one column in, so that the left neighbour is still inside the box. A red
            // pixel directly beside a white one in a row means that the outline has a gap there.
            for (int32_t x = box.left + 1; x < box.right; ++x) {
                const bool redBesideWhite = (canvas.bitmap().Pixel(x, y) == kRed && canvas.bitmap().Pixel(x - 1, y) == kWhite) ||
                                            (canvas.bitmap().Pixel(x - 1, y) == kRed && canvas.bitmap().Pixel(x, y) == kWhite);
                EXPECT_FALSE(redBesideWhite) << Art(canvas.bitmap());
            }
        }
    }
}

// A region made from the box and a null pen ellipse in the same box must agree pixel for pixel, so
// either can stand in for the other, for example when a region is used to clip or fill. Both leave
// out the last column and row, so the symmetry is checked in a box one pixel smaller.
TEST(PixelRules, EllipseRegionHasTheNullPenEllipsesPixels) {
    const Rect boxes[] = {{2, 2, 13, 12}, {1, 3, 22, 10}, {5, 1, 9, 20}};
    for (const Rect& box : boxes) {
        BitmapCanvas canvas(24, 24);
        canvas.pen().style = PenStyle::Null;
        canvas.brush().color = kBlack;
        canvas.Ellipse(box.left, box.top, box.right, box.bottom);
        BitmapCanvas byRegion(24, 24);
        byRegion.FillRgn(Region::FromEllipse(box), SolidBrush(kBlack));
        EXPECT_TRUE(test::SamePixels(canvas.bitmap(), byRegion.bitmap())) << Art(canvas.bitmap());
        EXPECT_TRUE(Symmetric(canvas.bitmap(), {box.left, box.top, box.right - 1, box.bottom - 1}));
    }
}

// Unlike Rectangle, the outline runs through the vertices themselves, so the ink reaches column
// and row 8 and the box ends at 9. Four edges of 6 pixels, each without its end, make 24 black
// pixels; the inside from 3 to 7 makes 5 x 5 = 25 red ones.
TEST(PixelRules, PolygonFillsInsideAndOutlinesEveryEdgeWithItsVertices) {
    BitmapCanvas canvas(12, 12);
    canvas.brush().color = kRed;
    const Point square[] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};
    canvas.Polygon(square);
    EXPECT_EQ(InkBox(canvas.bitmap()), (Rect{2, 2, 9, 9}));
    EXPECT_EQ(test::CountPixels(canvas.bitmap(), kBlack), 24);
    EXPECT_EQ(test::CountPixels(canvas.bitmap(), kRed), 25);

    BitmapCanvas filled(12, 12);
    filled.pen().style = PenStyle::Null;
    filled.brush().color = kRed;
    filled.Polygon(square);
    // Without the outline the fill covers 2 to 7 each way: the left and top edges belong to it,
    // the right and bottom ones do not.
    EXPECT_EQ(InkBox(filled.bitmap()), (Rect{2, 2, 8, 8}));
}

TEST(PixelRules, FourCornerPolygonsAlongTheAxesFillAsTheirOutlinesSay) {
    // Each against the same outline with one more point halfway along its
    // first edge, which is scan converted as any polygon.
    const std::vector<Point> outlines[] = {
        {{2, 2}, {8, 2}, {8, 9}, {2, 9}},  // clockwise
        {{8, 2}, {2, 2}, {2, 9}, {8, 9}},  // the other way round
        {{2, 2}, {8, 2}, {8, 9}, {8, 2}},  // back over its own edge: no area
        {{2, 4}, {8, 4}, {4, 4}, {6, 4}},  // all on one row: no area
    };
    for (const std::vector<Point>& outline : outlines) {
        std::vector<Point> longer = outline;
        // The halfway points are exact, (5,2) for the first three outlines and (5,4) for the last,
        // so the extra point lies on the edge and changes neither the area nor the outline. Only
        // the number of corners differs.
        longer.insert(longer.begin() + 1, {(outline[0].x + outline[1].x) / 2, (outline[0].y + outline[1].y) / 2});
        BitmapCanvas four(12, 12), five(12, 12);
        for (BitmapCanvas* c : {&four, &five}) {
            // Fill and pen have different colours, so a fill that spills under or past the outline
            // shows up. The outlines without area must still draw their blue lines, with no red.
            c->brush().color = kRed;
            c->pen().color = kBlue;
        }
        four.Polygon(outline);
        five.Polygon(longer);
        EXPECT_TRUE(test::SamePixels(four.bitmap(), five.bitmap())) << Art(four.bitmap()) << Art(five.bitmap());
    }
}

TEST(PixelRules, FillModeDecidesAboutOverlaps) {
    // Two squares drawn the same way round: the inner one is a hole with the
    // alternate rule and filled with the winding rule.
    const Point points[] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}, {4, 4}, {12, 4}, {12, 12}, {4, 12}};
    // Splits the eight points into two closed polygons of four points each.
    const int32_t counts[] = {4, 4};
    for (const PolyFillMode mode : {PolyFillMode::Alternate, PolyFillMode::Winding}) {
        BitmapCanvas canvas(16, 16);
        canvas.pen().style = PenStyle::Null;
        canvas.brush().color = kBlack;
        canvas.SetPolyFillMode(mode);
        canvas.PolyPolygon(points, counts);
        // The middle lies inside both squares. The alternate rule counts two edges crossed on the
        // way out, an even number, and leaves it empty; the winding rule adds up two turns in the
        // same direction, which is not zero, and fills it.
        EXPECT_EQ(canvas.bitmap().Pixel(8, 8), mode == PolyFillMode::Winding ? kBlack : kWhite);
        EXPECT_EQ(canvas.bitmap().Pixel(2, 2), kBlack);
    }
}

// Right and bottom are exclusive for both calls: the frame {6, 1, 10, 7} is one pixel thick on
// columns 6 to 9 and rows 1 to 6, and its inside stays untouched. The last fill has left and right
// swapped and still covers columns 2 and 3 of row 6.
TEST(PixelRules, FillRectAndFrameRectAreExact) {
    BitmapCanvas canvas(10, 8);
    canvas.FillRect({1, 1, 5, 4}, SolidBrush(kBlack));
    canvas.FrameRect({6, 1, 10, 7}, SolidBrush(kRed));
    canvas.FillRect({4, 6, 2, 7}, SolidBrush(kBlack));  // given the wrong way round
    EXPECT_EQ(Art(canvas.bitmap()),
              "..........\n"
              ".####.oooo\n"
              ".####.o..o\n"
              ".####.o..o\n"
              "......o..o\n"
              "......o..o\n"
              "..##..oooo\n"
              "..........\n");
}

// A width of 5 on row 10 reaches two rows to either side, 8 to 12, and the bottom of the box is
// the exclusive 13. The ends are checked as limits, not as exact columns, because the caps' reach
// is not fixed here.
TEST(PixelRules, WidePenIsCentredOnTheLine) {
    BitmapCanvas canvas(30, 20);
    canvas.pen().width = 5;
    canvas.MoveTo(8, 10);
    canvas.LineTo(22, 10);
    const Rect ink = InkBox(canvas.bitmap());
    EXPECT_EQ(ink.top, 8);
    EXPECT_EQ(ink.bottom, 13);
    EXPECT_LE(ink.left, 7);  // round caps reach past the ends
    EXPECT_GE(ink.right, 23);
}

// A dot is 3 pixels on and 3 off, a dash 18 on and 6 off, both counted from the start of the line.
// Over 26 pixels the dash row shows 18 black, 6 gap and 2 black. The gaps take the background
// colour in opaque mode and leave the canvas alone in transparent mode.
TEST(PixelRules, ThinPenDashesRepeatInDevicePixels) {
    BitmapCanvas canvas(26, 4);
    canvas.pen().style = PenStyle::Dot;
    canvas.SetBkMode(BkMode::Transparent);
    canvas.MoveTo(0, 1);
    canvas.LineTo(26, 1);
    canvas.SetBkMode(BkMode::Opaque);
    canvas.SetBkColor(kRed);
    canvas.pen().style = PenStyle::Dash;
    canvas.MoveTo(0, 2);
    canvas.LineTo(26, 2);
    EXPECT_EQ(Art(canvas.bitmap()),
              "..........................\n"
              "###...###...###...###...##\n"
              "##################oooooo##\n"
              "..........................\n");
}

TEST(PixelRules, HatchBrushLeavesGapsAloneWhenTransparent) {
    for (const BkMode mode : {BkMode::Transparent, BkMode::Opaque}) {
        BitmapCanvas canvas(16, 16);
        canvas.SetBkMode(mode);
        canvas.SetBkColor(kRed);
        canvas.FillRect({0, 0, 16, 16}, HatchBrush(HatchStyle::Cross, kBlack));
        // Two horizontal and two vertical lines of 16 pixels make 64, less the 4 crossings counted
        // twice: 60, or 4 * 15. The other 196 pixels are gaps, red in opaque mode and still white
        // in transparent mode.
        EXPECT_EQ(test::CountPixels(canvas.bitmap(), kBlack), 4 * 15);
        EXPECT_EQ(test::CountPixels(canvas.bitmap(), mode == BkMode::Opaque ? kRed : kWhite), 256 - 60);
    }
    BitmapCanvas canvas(16, 16);
    canvas.SetBkMode(BkMode::Transparent);
    canvas.FillRect({0, 0, 16, 16}, HatchBrush(HatchStyle::FDiagonal, kBlack));
    // This hatch runs from top left to bottom right, so the main diagonal is a hatch line over its
    // full length.
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(canvas.bitmap().Pixel(i, i), kBlack);
}

TEST(PixelRules, PatternBrushTilesFromTheBrushOrigin) {
    auto pattern = std::make_shared<Bitmap>(2, 2);
    pattern->SetPixel(0, 0, kBlack);
    Brush brush{BrushStyle::Pattern, kWhite, HatchStyle::Horizontal, pattern};
    BitmapCanvas canvas(6, 2);
    // Moves the tile's black corner to x = 1, so it repeats at 1, 3 and 5. Pixel 0 lies left of
    // the origin, at tile column -1, which must wrap to column 1 and stay white.
    canvas.SetBrushOrg({1, 0});
    canvas.FillRect({0, 0, 6, 2}, brush);
    EXPECT_EQ(Art(canvas.bitmap()), ".#.#.#\n......\n");
}

// Every mix mode on one pixel: pen colour P onto destination colour D.
TEST(PixelRules, AllMixModesCombinePenAndDestination) {
    // In every byte of these two values the bit pairs 00, 01, 10 and 11 all occur, so no two of
    // the sixteen modes can give the same result. XorPen, for example, gives A5663C.
    const uint32_t p = 0x00F0CC33, d = 0x0055AA0F;
    const struct {
        Rop2 rop;
        uint32_t expected;
    } cases[] = {
        {Rop2::Black, 0},           {Rop2::NotMergePen, ~(p | d)}, {Rop2::MaskNotPen, ~p & d},
        {Rop2::NotCopyPen, ~p},     {Rop2::MaskPenNot, p & ~d},    {Rop2::Not, ~d},
        {Rop2::XorPen, p ^ d},      {Rop2::NotMaskPen, ~(p & d)},  {Rop2::MaskPen, p & d},
        {Rop2::NotXorPen, ~(p ^ d)}, {Rop2::Nop, d},               {Rop2::MergeNotPen, ~p | d},
        {Rop2::CopyPen, p},         {Rop2::MergePenNot, p | ~d},   {Rop2::MergePen, p | d},
        {Rop2::White, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        BitmapCanvas canvas(4, 1);
        canvas.FillRect({0, 0, 4, 1}, SolidBrush(d));
        canvas.SetROP2(c.rop);
        canvas.pen().color = p;
        // A line one pixel long: it draws pixel 1 and leaves out its end, so pixel 2 must keep the
        // destination colour.
        canvas.MoveTo(1, 0);
        canvas.LineTo(2, 0);
        // The complements above also set the top byte, which is no part of a colour; the mask
        // removes it.
        EXPECT_EQ(canvas.bitmap().Pixel(1, 0), c.expected & 0xFFFFFF) << static_cast<int>(c.rop);
        EXPECT_EQ(canvas.bitmap().Pixel(2, 0), d);
    }
}

TEST(PixelRules, InvertingTwiceRestoresTheImage) {
    BitmapCanvas canvas(40, 30);
    // Every row gets its own colour, so a wrong pixel cannot be hidden by a neighbour of the same
    // colour.
    for (int32_t i = 0; i < 30; ++i) canvas.FillRect({0, i, 40, i + 1}, SolidBrush(Rgb(i * 8, 255 - i * 8, 77)));
    const Bitmap before = canvas.bitmap();
    // Each of these modes undoes itself when applied again with the same pen or brush: for
    // NotXorPen, ~(p ^ ~(p ^ d)) is d again. The image returns only if both passes touch the same
    // pixels equally often.
    for (const Rop2 rop : {Rop2::XorPen, Rop2::NotXorPen, Rop2::Not}) {
        for (int pass = 0; pass < 2; ++pass) {
            canvas.SetROP2(rop);
            canvas.pen().color = Rgb(0xFF, 0x80, 0x80);
            // Sets the whole brush anew in each pass. The null style set further down would
            // otherwise last into the second pass, whose shapes would have no fill and could not
            // cancel the first pass's.
            canvas.brush() = SolidBrush(Rgb(0x20, 0x40, 0x60));
            canvas.Rectangle(2, 2, 20, 15);
            canvas.Ellipse(10, 5, 38, 28);
            const Point triangle[] = {{3, 28}, {25, 3}, {37, 26}};
            canvas.Polygon(triangle);
            canvas.Pie(1, 1, 30, 29, 30, 0, 0, 15);
            canvas.brush().style = BrushStyle::Null;
            canvas.RoundRect(5, 5, 35, 25, 8, 8);
            canvas.Arc(0, 0, 40, 30, 40, 15, 0, 0);
            const Point curve[] = {{1, 1}, {30, 5}, {5, 25}, {38, 28}};
            canvas.PolyBezier(curve);
        }
        EXPECT_TRUE(test::SamePixels(canvas.bitmap(), before)) << static_cast<int>(rop);
    }
}

TEST(PixelRules, DottedInvertedLineErasesItself) {
    BitmapCanvas canvas(20, 6);
    canvas.FillRect({0, 0, 20, 6}, SolidBrush(Rgb(30, 60, 90)));
    const Bitmap before = canvas.bitmap();
    auto dotted = [&] {
        // The counter starts again with each call, so both calls invert the same pixels. It runs
        // in a cycle of 7, three pixels inverted and four left: from x = 1 that is 1 to 3 on, 4 to
        // 7 off, and 8 on again.
        int32_t counter = 0;
        LineDDA(1, 2, 15, 2, [&](int32_t x, int32_t y) {
            if (++counter <= 3) canvas.InvertRect({x, y, x + 1, y + 1});
            if (counter == 7) counter = 0;
        });
    };
    dotted();
    // Inverting takes each channel from 255: (30, 60, 90) becomes (225, 195, 165).
    EXPECT_EQ(canvas.bitmap().Pixel(1, 2), Rgb(225, 195, 165));
    EXPECT_EQ(canvas.bitmap().Pixel(4, 2), Rgb(30, 60, 90));
    EXPECT_EQ(canvas.bitmap().Pixel(8, 2), Rgb(225, 195, 165));
    dotted();
    EXPECT_TRUE(test::SamePixels(canvas.bitmap(), before));
}

// The operation code says how source, brush pattern and destination are combined bit by bit, and
// each expected value spells out that formula. SRCINVERT on the first pixel, for example, is
// FF00FF ^ 33CC55 = CCCCAA.
TEST(PixelRules, BlitsCombineSourcePatternAndDestination) {
    Bitmap source(2, 1);
    source.SetPixel(0, 0, 0x00FF00FF);
    source.SetPixel(1, 0, 0x00000F0F);
    const uint32_t d = 0x0033CC55, pat = 0x00F0F000;
    const struct {
        uint32_t rop;
        uint32_t expected0, expected1;
    } cases[] = {
        {SRCCOPY, 0xFF00FF, 0x000F0F},
        {SRCAND, 0xFF00FF & d, 0x000F0F & d},
        {SRCPAINT, 0xFF00FF | d, 0x000F0F | d},
        {SRCINVERT, 0xFF00FF ^ d, 0x000F0F ^ d},
        {SRCERASE, 0xFF00FF & ~d, 0x000F0F & ~d},
        {NOTSRCCOPY, ~0xFF00FFu, ~0x000F0Fu},
        {NOTSRCERASE, ~(0xFF00FF | d), ~(0x000F0F | d)},
        {MERGEPAINT, ~0xFF00FFu | d, ~0x000F0Fu | d},
        {DSTINVERT, ~d, ~d},
        {PATCOPY, pat, pat},
        {PATINVERT, pat ^ d, pat ^ d},
        {BLACKNESS, 0, 0},
        {WHITENESS, 0xFFFFFF, 0xFFFFFF},
        {0x00B8074A, (0xFF00FF & d) | (pat & ~0xFF00FFu), (0x000F0F & d) | (pat & ~0x000F0Fu)},  // source picks D or P
    };
    for (const auto& c : cases) {
        BitmapCanvas canvas(4, 1);
        canvas.FillRect({0, 0, 4, 1}, SolidBrush(d));
        // The solid brush is the pattern operand; it matters just for the codes that use a
        // pattern.
        canvas.brush().color = pat;
        // Covers pixels 1 and 2 of four. The pixels on either side have to keep the destination
        // colour, also for codes that ignore the source.
        canvas.BitBlt(1, 0, 2, 1, source, 0, 0, c.rop);
        EXPECT_EQ(canvas.bitmap().Pixel(1, 0), c.expected0 & 0xFFFFFF) << std::hex << c.rop;
        EXPECT_EQ(canvas.bitmap().Pixel(2, 0), c.expected1 & 0xFFFFFF) << std::hex << c.rop;
        EXPECT_EQ(canvas.bitmap().Pixel(0, 0), d);
        EXPECT_EQ(canvas.bitmap().Pixel(3, 0), d);
    }
}

TEST(PixelRules, StretchBltRepeatsPixelsAndMirrors) {
    Bitmap source(2, 2);
    source.SetPixel(0, 0, kBlack);
    source.SetPixel(1, 1, kRed);
    BitmapCanvas canvas(8, 4);
    canvas.StretchBlt({0, 0, 4, 4}, source, {0, 0, 2, 2});
    // Left is 8 and right is 4, so source column 0 lands on columns 7 and 6 and column 1 on 5 and
    // 4. The black pixel thus moves to the right end and the two red blocks meet in the middle.
    canvas.StretchBlt({8, 0, 4, 4}, source, {0, 0, 2, 2});  // right to left
    EXPECT_EQ(Art(canvas.bitmap()),
              "##....##\n"
              "##....##\n"
              "..oooo..\n"
              "..oooo..\n");
}

TEST(PixelRules, StretchBltMakesOnlyThePixelsThatShow) {
    // A 3 x 3 picture stretched to 7 x 7 on a canvas that shows it whole, and
    // on smaller ones that show only a corner: the shown pixels are the same.
    Bitmap source(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) source.SetPixel(x, y, Rgb(40 * x, 40 * y, 200));
    BitmapCanvas whole(70, 70);
    whole.StretchBlt({0, 0, 70, 70}, source, {0, 0, 3, 3});
    // 70 is not a multiple of 3, so the source columns are not equally wide in the target. The
    // column for a pixel has to be worked out from the full target width; working from the visible
    // part alone would move the boundaries in the shifted case.
    for (const Point shift : {Point{0, 0}, Point{-33, -47}}) {
        BitmapCanvas corner(30, 20);
        corner.StretchBlt({shift.x, shift.y, shift.x + 70, shift.y + 70}, source, {0, 0, 3, 3});
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                ASSERT_EQ(corner.bitmap().Pixel(x, y), whole.bitmap().Pixel(x - shift.x, y - shift.y)) << x << "," << y;
    }

    // A target four million pixels wide of which 10 x 10 show: the pixels
    // under the picture's centre, through the copy and the three-operand path.
    Bitmap checker(2, 2);
    checker.SetPixel(0, 0, kBlack);
    checker.SetPixel(1, 1, kBlack);
    for (const uint32_t rop : {SRCCOPY, 0x00CA0749u}) {  // DPSDxax: the source where the pattern is set
        BitmapCanvas canvas(10, 10);
        // A white brush sets every pattern bit, so the three-operand code picks the source
        // everywhere and must give the same picture as the plain copy.
        canvas.brush() = SolidBrush(Rgb(255, 255, 255));
        canvas.StretchBlt({-2000000, -2000000, 2000000, 2000000}, checker, {0, 0, 2, 2}, rop);
        // The target's middle is at 0, so the ten visible columns and rows all fall just past it,
        // in source pixel (1,1), which is black.
        EXPECT_EQ(test::CountPixels(canvas.bitmap(), kBlack), 100) << std::hex << rop;
    }
    BitmapCanvas smooth(10, 10);
    smooth.SetStretchBltMode(StretchMode::Halftone);
    smooth.StretchBlt({-2000000, -2000000, 2000000, 2000000}, checker, {0, 0, 2, 2});
    // The canvas starts out white, so a count of zero shows that the smoothed picture reached
    // every pixel. The exact blend is left open.
    EXPECT_EQ(test::CountPixels(smooth.bitmap(), kWhite), 0);
}

// The clip region is a 6 x 6 square with a 2 x 2 hole, which makes it Complex, and 36 - 4 pixels
// can be drawn. The red pixel at (0,0) and the line on row 10 lie outside it and must leave no
// ink.
TEST(PixelRules, ClipRegionLimitsEveryOutput) {
    BitmapCanvas canvas(12, 12);
    EXPECT_EQ(canvas.IntersectClipRect(2, 2, 8, 8), RegionKind::Simple);
    EXPECT_EQ(canvas.ExcludeClipRect(4, 4, 6, 6), RegionKind::Complex);
    canvas.FillRect({0, 0, 12, 12}, SolidBrush(kBlack));
    canvas.SetPixel(0, 0, kRed);
    canvas.MoveTo(0, 10);
    canvas.LineTo(12, 10);
    EXPECT_EQ(InkBox(canvas.bitmap()), (Rect{2, 2, 8, 8}));
    EXPECT_EQ(test::CountPixels(canvas.bitmap(), kBlack), 36 - 4);
    // Reading obeys the clip region too: (5,5) is in the hole and gives CLR_INVALID although the
    // bitmap has a pixel there.
    EXPECT_EQ(canvas.GetPixel(5, 5), CLR_INVALID);
    EXPECT_EQ(canvas.GetPixel(3, 3), kBlack);
    canvas.SelectClipRgn(nullptr);
    canvas.SetPixel(0, 0, kRed);
    EXPECT_EQ(canvas.GetPixel(0, 0), kRed);
}

TEST(PixelRules, FloodFillStopsAtTheBorderOrOtherColours) {
    BitmapCanvas canvas(12, 12);
    canvas.brush().style = BrushStyle::Null;
    canvas.Rectangle(2, 2, 10, 10);
    canvas.brush() = SolidBrush(kRed);
    EXPECT_TRUE(canvas.FloodFill(5, 5, kBlack, FloodFillType::Border));
    // The outline covers 2 to 9, so the inside is 6 x 6. A border fill spreads over any colour
    // until it meets the given one, here black.
    EXPECT_EQ(test::CountPixels(canvas.bitmap(), kRed), 36);
    canvas.brush().color = kBlue;
    EXPECT_TRUE(canvas.FloodFill(0, 0, kWhite, FloodFillType::Surface));
    // A surface fill spreads only over the given colour. From the corner it takes the white around
    // the 8 x 8 rectangle, 144 - 64 pixels, and stops at the black outline.
    EXPECT_EQ(test::CountPixels(canvas.bitmap(), kBlue), 144 - 64);
    // The inside is red by now, so the start pixel does not have the surface colour and the fill
    // reports failure.
    EXPECT_FALSE(canvas.FloodFill(5, 5, kWhite, FloodFillType::Surface));
}

TEST(PixelRules, PieAndChordCloseTheirArcs) {
    BitmapCanvas pie(21, 21);
    pie.brush().color = kRed;
    // A quarter from the right radial counter-clockwise to the top one.
    pie.Pie(0, 0, 21, 21, 21, 10, 10, 0);
    // The centre is about (10, 10) and the piece is the top right quarter. It must touch the right
    // and top sides of the box exactly; the two sides near the centre are given a pixel or so of
    // play.
    const Rect ink = InkBox(pie.bitmap());
    EXPECT_EQ(ink.right, 21);
    EXPECT_EQ(ink.top, 0);
    EXPECT_GE(ink.left, 9);
    EXPECT_LE(ink.bottom, 12);
    BitmapCanvas chord(21, 21);
    // Arcs run counter-clockwise, so from the left point to the right one the way leads through
    // the bottom. The closing line on row 10 is then the top of the ink.
    chord.Chord(0, 0, 21, 21, 0, 10, 21, 10);  // the lower half
    EXPECT_EQ(InkBox(chord.bitmap()).top, 10);
    EXPECT_EQ(InkBox(chord.bitmap()).bottom, 21);
}

TEST(PixelRules, BitmapCanvasKeepsPixelsWhenResized) {
    BitmapCanvas canvas(4, 4, 300);
    EXPECT_EQ(canvas.Caps().logPixelsX, 300);
    EXPECT_EQ(canvas.Caps().horzRes, 4);
    canvas.SetPixel(1, 1, kRed);
    // Wider and lower at once: the pixel at (1,1) lies in both sizes and must survive, and the
    // reported width has to follow the new size.
    canvas.SetSize(8, 2);
    EXPECT_EQ(canvas.bitmap().Pixel(1, 1), kRed);
    EXPECT_EQ(canvas.Caps().horzRes, 8);
    canvas.SetPixel(6, 1, kBlack);
    // The copy has its own origin, so its pixel (1,1) is the canvas's pixel (6,1).
    EXPECT_EQ(canvas.CopyPixels({5, 0, 8, 2}).Pixel(1, 1), kBlack);
    EXPECT_EQ(canvas.Kind(), DeviceKind::Bitmap);
}

// Rows move inside a rectangle as ScrollDC moves them: down and up, the rows
// moved out of it dropped, those it uncovers and the columns beside it kept.
TEST(PixelRules, MovePixelsShiftsRowsInsideARectangle) {
    // Reads one column from top to bottom; as each row is filled with one colour, this tells which
    // row has gone where.
    const auto rows = [](const BitmapCanvas& canvas, int32_t x) {
        std::vector<Color> column;
        for (int32_t y = 0; y < canvas.bitmap().Height(); ++y) column.push_back(canvas.bitmap().Pixel(x, y));
        return column;
    };
    const std::vector<Color> colours{kRed, kBlack, 0x00FF00, 0xFF0000, 0x808080, 0x00FFFF};
    // A shift of 6 is more than the rectangle's five rows, so nothing lands inside and the picture
    // stays as it was, as with 0; both still report success.
    for (const int32_t dy : {2, -2, 6, 0}) {
        BitmapCanvas canvas(4, 6);
        for (int32_t y = 0; y < 6; ++y) canvas.FillRect({0, y, 4, y + 1}, SolidBrush(colours[size_t(y)]));
        EXPECT_TRUE(canvas.MovePixels({1, 1, 3, 6}, dy)) << dy;
        std::vector<Color> moved = colours;
        for (int32_t y = 1; y < 6; ++y) {
            const int32_t from = y - dy;
            // A row changes only if the row it would come from is inside the rectangle as well.
            // For a shift of 2, rows 3 to 5 take colours 1 to 3 while rows 1 and 2 keep their own.
            if (from >= 1 && from < 6) moved[size_t(y)] = colours[size_t(from)];
        }
        EXPECT_EQ(rows(canvas, 1), moved) << dy;
        // Column 3 lies just right of the rectangle, whose right side is exclusive.
        EXPECT_EQ(rows(canvas, 3), colours) << dy;
    }
    // A recording canvas answers false, so a caller has to be ready to draw the moved part again.
    EXPECT_FALSE(RecordingCanvas().MovePixels({0, 0, 4, 4}, 1));
}

// Columns move inside a rectangle alike: right and left, those moved out of
// it dropped, those it uncovers and the rows above and below it kept.
TEST(PixelRules, MovePixelsSidewaysShiftsColumnsInsideARectangle) {
    const auto columns = [](const BitmapCanvas& canvas, int32_t y) {
        std::vector<Color> row;
        for (int32_t x = 0; x < canvas.bitmap().Width(); ++x) row.push_back(canvas.bitmap().Pixel(x, y));
        return row;
    };
    const std::vector<Color> colours{kRed, kBlack, 0x00FF00, 0xFF0000, 0x808080, 0x00FFFF};
    // With -1 the old and new places overlap almost entirely, so a copy in the wrong order would
    // smear one column over the others.
    for (const int32_t dx : {2, -2, -1, 6, 0}) {
        BitmapCanvas canvas(6, 4);
        for (int32_t x = 0; x < 6; ++x) canvas.FillRect({x, 0, x + 1, 4}, SolidBrush(colours[size_t(x)]));
        EXPECT_TRUE(canvas.MovePixelsSideways({1, 1, 6, 3}, dx)) << dx;
        std::vector<Color> moved = colours;
        for (int32_t x = 1; x < 6; ++x) {
            const int32_t from = x - dx;
            // For -1, columns 1 to 4 take colours 2 to 5, and column 5, whose source would be
            // outside, keeps its own.
            if (from >= 1 && from < 6) moved[size_t(x)] = colours[size_t(from)];
        }
        EXPECT_EQ(columns(canvas, 1), moved) << dx;
        EXPECT_EQ(columns(canvas, 2), moved) << dx;
        // Row 3 is the first one below the rectangle.
        EXPECT_EQ(columns(canvas, 3), colours) << dx;
    }
    EXPECT_FALSE(RecordingCanvas().MovePixelsSideways({0, 0, 4, 4}, 1));
}

// A view's buffer: its memory grows in steps and stays when it shrinks;
// drawing works at every size, and a copy taken of its picture stays as
// it was when the buffer is drawn on again.
TEST(PixelRules, BitmapCanvasSizedForRepaintKeepsItsMemory) {
    BitmapCanvas canvas;
    canvas.SetSizeForRepaint(300, 200);
    // The address of the pixels, read through constBits because a call that allows writing could
    // make a shared QImage copy its data. It serves below to tell whether the buffer was allocated
    // again.
    const uchar* memory = canvas.bitmap().image().constBits();
    // 512 x 256 fits into the memory taken for 300 x 200, so sizes are rounded up when memory is
    // taken. Shrinking to 40 x 30 and growing back to 511 must not give it up either.
    for (const auto& [w, h] : {std::pair{512, 256}, {40, 30}, {511, 100}}) {
        canvas.SetSizeForRepaint(w, h);
        EXPECT_EQ(canvas.bitmap().image().constBits(), memory) << w << "x" << h;
        EXPECT_EQ(canvas.Caps().horzRes, w);
        canvas.FillRect({0, 0, w, h}, SolidBrush(kRed));
        // The last pixel of the current size proves that the drawing area follows the size, not
        // just the reported width.
        EXPECT_EQ(canvas.bitmap().Pixel(w - 1, h - 1), kRed);
    }
    const QImage copy = canvas.bitmap().image().copy();
    // The first is a deep copy for comparison; the second shares its pixels with the canvas.
    // Drawing on the canvas afterwards must not show in the shared one, so the canvas has to part
    // from it before writing.
    const QImage shared = canvas.bitmap().image();
    canvas.FillRect({0, 0, 10, 10}, SolidBrush(kBlack));
    EXPECT_EQ(shared, copy);
    canvas.SetSizeForRepaint(513, 10);  // beyond the step: new memory
    EXPECT_EQ(canvas.bitmap().Width(), 513);
    // Column 512 is the first that the earlier memory did not have.
    canvas.SetPixel(512, 9, kBlack);
    EXPECT_EQ(canvas.bitmap().Pixel(512, 9), kBlack);
    // A side of zero is allowed and leaves an empty bitmap.
    canvas.SetSizeForRepaint(0, 10);
    EXPECT_TRUE(canvas.bitmap().IsEmpty());
}

}  // namespace
}  // namespace gdi
