// The row-by-row rasterisers of the bitmap backend against the slow way
// (ReferenceRaster.h) on random shapes, mixes and clip regions: the same
// pixels, through an image, through a translated painter and through a
// painter whose pixels the canvas cannot reach.

#include "PixelTestSupport.h"
#include "ReferenceRaster.h"

#include "platform/gdi/PixelLanes.h"
#include "platform/gdi/ShapeSpans.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace gdi {
namespace {

// Draws random figures over a patterned 64 x 64 background and compares the result with an
// expected image, pixel by pixel. The expectation comes from a plain per-pixel rule, from exact
// distances, or from the canvas drawing the same figures one at a time. Each random test passes
// its drawing as a function to ExpectOnEveryTarget, and the tests of many figures at once also
// pass it to ExpectAtEveryWidth. These functions run several times on fresh canvases, so they set
// all the state they need, mostly through Prepare, and take no random numbers themselves.
constexpr int kSide = 64;
// The colours are chosen to stay apart under XOR: pen and fill together give DA, 94, CC, which is
// none of the three, so a pixel reached by two of them can be told from a pixel reached by one.
constexpr Color kPen = Rgb(0x12, 0xA4, 0x56), kFill = Rgb(0xC8, 0x30, 0x9A), kGap = Rgb(0x40, 0x40, 0xF0);

// Goes channel by channel, so it does not depend on how Color orders its bytes; the alpha of the
// QRgb is dropped.
Color FromQRgbForTest(QRgb c) { return Rgb(qRed(c), qGreen(c), qBlue(c)); }

// Red grows with the column and green with the row, in steps of 4 up to 252. No two pixels are
// alike, so a picture shifted by a single pixel cannot pass.
QImage Background() {
    QImage image(kSide, kSide, QImage::Format_RGB32);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) image.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) & 0xFF));
    return image;
}

// Runs the same drawing on the three kinds of raster target a painter canvas
// meets and expects each to end as the reference image.
void ExpectOnEveryTarget(const std::function<void(Canvas&)>& draw, const QImage& expected, const std::string& what) {
    DeviceCaps caps;
    // A painter canvas is told its size through these caps, here 64 x 64, even where the image
    // behind the painter is larger.
    caps.horzRes = caps.physicalWidth = caps.vertRes = caps.physicalHeight = kSide;
    auto compare = [&](const QImage& got, const char* target) {
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // The top byte is masked off because the targets may differ in it; only the colour
                // counts. The search ends at the first difference, which keeps a broken round to
                // one message.
                if ((got.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF)) {
                    ADD_FAILURE() << what << " on " << target << ": first difference at " << x << "," << y;
                    return;
                }
            }
        }
    };
    {
        BitmapCanvas canvas(kSide, kSide);
        canvas.StretchBlt({0, 0, kSide, kSide}, Bitmap(Background()), {0, 0, kSide, kSide});
        draw(canvas);
        compare(canvas.bitmap().image(), "an image");
    }
    {
        // A painter moved by (7, 5) on a larger image: device pixels are moved image pixels.
        QImage image(kSide + 10, kSide + 10, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.translate(7, 5);
        painter.drawImage(0, 0, Background());
        {
            // The inner block ends the canvas before painter.end(), since the canvas works on that
            // painter. The image is read only after the painter has finished.
            PainterCanvas canvas(painter, DeviceKind::Bitmap, caps);
            draw(canvas);
        }
        painter.end();
        compare(image.copy(7, 5, kSide, kSide), "a translated painter");
    }
    {
        QPixmap pixmap = QPixmap::fromImage(Background());
        QPainter painter(&pixmap);
        {
            PainterCanvas canvas(painter, DeviceKind::Bitmap, caps);
            draw(canvas);
        }
        painter.end();
        // The format of a pixmap's image depends on the platform, so it is converted before pixels
        // are compared.
        compare(pixmap.toImage().convertToFormat(QImage::Format_RGB32), "a pixmap");
    }
}

struct Random {
    // The seed is fixed, so a round number in a failure message leads back to the same shape on
    // the next run. Adding or moving a call shifts all later numbers of that test. The
    // distribution is left to the standard library, so another library may produce other shapes.
    std::mt19937 engine{20260611};
    int32_t Int(int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(engine); }
    bool Chance(int percent) { return Int(0, 99) < percent; }
    Rect Box() {
        // Boxes are at least one pixel in each direction but may hang over an edge or miss the
        // canvas altogether: a left side of 64 already lies past the last column.
        const int32_t l = Int(-12, kSide), t = Int(-12, kSide);
        return {l, t, l + Int(1, 50), t + Int(1, 50)};
    }
    // No clip region, a rectangle, or a region of holes and pieces.
    std::optional<Region> Clip() {
        const int kind = Int(0, 2);
        if (kind == 0) return std::nullopt;
        Region clip = Region::FromRect(Box());
        if (kind == 2) {
            for (int i = 0; i < 3; ++i) {
                Region piece = Chance(50) ? Region::FromRect(Box()) : Region::FromEllipse(Box());
                // The region is both source and destination, so Combine has to work in place.
                // Subtracting pieces may leave it empty, which hides everything, unlike nullopt,
                // which clips nothing.
                clip.Combine(clip, piece, Chance(50) ? RegionCombine::Or : RegionCombine::Diff);
            }
        }
        return clip;
    }
};

QRegion Within(const QRegion& area, const std::optional<Region>& clip) {
    const QRegion onCanvas = area.intersected(QRect(0, 0, kSide, kSide));
    return clip ? onCanvas.intersected(clip->qt()) : onCanvas;
}

void PaintVisits(QImage& image, std::span<const QPoint> pixels, const std::optional<Region>& clip, Rop2 mix, Color c) {
    // Pixels are painted one visit at a time and not joined into a region first: a pixel visited
    // twice under XOR returns to its old colour, and a joined region would invert it once.
    for (const QPoint& p : pixels) test::PaintPixels(image, Within(QRect(p, QSize(1, 1)), clip), mix, c);
}

void Prepare(Canvas& canvas, const std::optional<Region>& clip, Rop2 mix, bool pen) {
    canvas.SelectClipRgn(clip ? &*clip : nullptr);
    canvas.SetROP2(mix);
    // Width 0 is the one-pixel pen that ThinPixels models. Tests of wide or dashed pens change the
    // pen after this call, because the call replaces it as a whole.
    canvas.pen() = pen ? Pen{PenStyle::Solid, 0, kPen} : Pen{PenStyle::Null, 0, kPen};
    canvas.brush() = SolidBrush(kFill);
}

TEST(RasterPaths, BoxShapesMatchThePixelByPixelRule) {
    Random random;
    const Canvas::Shape shapes[] = {Canvas::Shape::Ellipse, Canvas::Shape::RoundRect, Canvas::Shape::Pie,
                                    Canvas::Shape::Chord};
    for (int round = 0; round < 160; ++round) {
        const Canvas::Shape shape = shapes[round % 4];
        const Rect box = random.Box();
        const Point a{random.Int(-20, 90), random.Int(-20, 90)}, b{random.Int(-20, 90), random.Int(-20, 90)};
        const Point corner = shape == Canvas::Shape::RoundRect ? Point{random.Int(0, 30), random.Int(0, 30)} : a;
        const bool pen = random.Chance(60);
        const Rop2 mix = random.Chance(50) ? Rop2::CopyPen : Rop2::XorPen;
        const std::optional<Region> clip = random.Clip();

        // With a pen the shape runs on its box and the pen takes its edge;
        // without one it runs through the centres of the box's outer pixels.
        const Rect outline = pen ? box : Rect{box.left, box.top, box.right - 1, box.bottom - 1};
        // Only Contains() of this class serves as the rule here, asked for one pixel after
        // another, while the drawing goes through the canvas's own calls.
        const ShapeSpans rule(shape, outline, QPointF(a.x, a.y), QPointF(b.x, b.y), {corner.x, corner.y});
        const QRegion area = test::PixelRegion(QRect(box.left, box.top, box.Width(), box.Height()), [&](int x, int y) { return rule.Contains(x, y); });
        QImage expected = Background();
        if (pen) {
            // The pen's share is what erosion takes off the area. Brush and pen pixels are
            // therefore disjoint, and under XOR no pixel receives both colours.
            const QRegion inside = test::Eroded(area);
            test::PaintPixels(expected, Within(inside, clip), mix, kFill);
            test::PaintPixels(expected, Within(area.subtracted(inside), clip), mix, kPen);
        } else {
            test::PaintPixels(expected, Within(area, clip), mix, kFill);
        }
        ExpectOnEveryTarget(
            [&](Canvas& c) {
                Prepare(c, clip, mix, pen);
                if (shape == Canvas::Shape::Ellipse) c.Ellipse(box.left, box.top, box.right, box.bottom);
                if (shape == Canvas::Shape::RoundRect) c.RoundRect(box.left, box.top, box.right, box.bottom, corner.x, corner.y);
                if (shape == Canvas::Shape::Pie) c.Pie(box.left, box.top, box.right, box.bottom, a.x, a.y, b.x, b.y);
                if (shape == Canvas::Shape::Chord) c.Chord(box.left, box.top, box.right, box.bottom, a.x, a.y, b.x, b.y);
            },
            expected, "shape " + std::to_string(static_cast<int>(shape)) + " round " + std::to_string(round));
    }
}

TEST(RasterPaths, PolygonsMatchThePixelByPixelRule) {
    Random random;
    for (int round = 0; round < 160; ++round) {
        std::vector<Point> points;
        std::vector<int32_t> counts;
        for (int polygon = random.Int(1, 2); polygon > 0; --polygon) {
            counts.push_back(random.Int(3, 7));
            for (int i = 0; i < counts.back(); ++i) points.push_back({random.Int(-10, kSide + 10), random.Int(-10, kSide + 10)});
        }
        const PolyFillMode mode = random.Chance(50) ? PolyFillMode::Alternate : PolyFillMode::Winding;
        const bool pen = random.Chance(60);
        const Rop2 mix = random.Chance(50) ? Rop2::CopyPen : Rop2::XorPen;
        const std::optional<Region> clip = random.Clip();

        // The corners lie between -10 and 74, and this square covers -12 to 75, so the area is
        // complete even outside the canvas. The comparison with FromPolyPolygon at the end of the
        // round needs that, because its region is not cut to the canvas.
        const QRegion area = test::PixelRegion(QRect(-12, -12, kSide + 24, kSide + 24), [&](int x, int y) {
            return test::PolygonContains(points, counts, mode, x, y);
        });
        // Each outline closed, with the pixels of its lines in drawing order.
        std::vector<QPoint> outline;
        size_t start = 0;
        for (const int32_t count : counts) {
            std::vector<QPoint> closed;
            // Running to i == count and taking the index modulo count returns to the first point
            // and closes the outline. Repeated points are dropped, so no line of zero length
            // reaches ThinPixels.
            for (int32_t i = 0; i <= count; ++i) {
                const Point& p = points[start + static_cast<size_t>(i % count)];
                if (closed.empty() || closed.back() != QPoint(p.x, p.y)) closed.push_back({p.x, p.y});
            }
            start += static_cast<size_t>(count);
            // A polygon whose points all coincide shrinks to one point, which has no line to walk
            // and stands for its own pixel.
            const std::vector<QPoint> pixels = closed.size() == 1 ? closed : test::ThinPixels(closed);
            outline.insert(outline.end(), pixels.begin(), pixels.end());
        }
        QImage expected = Background();
        QRegion fill = area;
        // With CopyPen the pen simply covers the brush, so the fill may run beneath it. Any other
        // mix would show both colours there, so the outline's pixels are taken out of the fill
        // first.
        if (pen && mix != Rop2::CopyPen) {
            for (const QPoint& p : outline) fill -= QRect(p, QSize(1, 1));
        }
        test::PaintPixels(expected, Within(fill, clip), mix, kFill);
        if (pen) PaintVisits(expected, outline, clip, mix, kPen);
        ExpectOnEveryTarget(
            [&](Canvas& c) {
                Prepare(c, clip, mix, pen);
                c.SetPolyFillMode(mode);
                c.PolyPolygon(points, counts);
            },
            expected, "polygon round " + std::to_string(round));
        // A region made of the polygons holds the same pixels.
        EXPECT_TRUE(Region::FromPolyPolygon(points, counts, mode).qt().xored(area).isEmpty()) << round;
    }
}

TEST(RasterPaths, ThinLinesAndDashesMatchTheWalk) {
    Random random;
    const struct {
        PenStyle style;
        std::vector<int> dashes;
    } pens[] = {{PenStyle::Solid, {}}, {PenStyle::Dot, {3, 3}}, {PenStyle::Dash, {18, 6}}};
    for (int round = 0; round < 90; ++round) {
        // Every other three rounds the lines run along rows and columns.
        const bool straight = round / 3 % 2 == 1;
        std::vector<Point> points;
        for (int i = random.Int(2, 5); i > 0; --i) {
            Point p{random.Int(-30, kSide + 30), random.Int(-30, kSide + 30)};
            if (straight && !points.empty()) {
                if (random.Chance(50))
                    p.x = points.back().x;
                else
                    p.y = points.back().y;
            }
            points.push_back(p);
        }
        // The pen changes each round and the direction every three rounds, so over 90 rounds each
        // of the six combinations comes up 15 times.
        const auto& pen = pens[round % 3];
        const bool opaque = random.Chance(50);
        const Rop2 mix = random.Chance(50) ? Rop2::CopyPen : Rop2::XorPen;
        const std::optional<Region> clip = random.Clip();

        std::vector<QPoint> polyline;
        for (const Point& p : points) {
            if (polyline.empty() || polyline.back() != QPoint(p.x, p.y)) polyline.push_back({p.x, p.y});
        }
        QImage expected = Background();
        PaintVisits(expected, test::ThinPixels(polyline, pen.dashes), clip, mix, kPen);
        // The last argument asks for the gaps in place of the dashes. They are painted in a second
        // pass after all the dashes, so where a line crosses itself under CopyPen the gap colour
        // ends on top. A solid pen has no gaps and skips this.
        if (opaque && !pen.dashes.empty()) PaintVisits(expected, test::ThinPixels(polyline, pen.dashes, true), clip, mix, kGap);
        ExpectOnEveryTarget(
            [&](Canvas& c) {
                Prepare(c, clip, mix, true);
                c.pen().style = pen.style;
                c.SetBkMode(opaque ? BkMode::Opaque : BkMode::Transparent);
                c.SetBkColor(kGap);
                c.Polyline(points);
            },
            expected, "line round " + std::to_string(round));
    }
}

// Where a pixel's centre lies against a wide round pen's stroke along the
// polyline: -1 nearer than half the width, 0 exactly that far, 1 farther.
int DistanceClass(std::span<const Point> line, int32_t width, int32_t x, int32_t y) {
    int best = 1;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const int64_t ax = line[i].x, ay = line[i].y, dx = line[i + 1].x - ax, dy = line[i + 1].y - ay;
        // The dot product along tells where the pixel's foot falls: at or before the start when it
        // is 0 or less, at or beyond the end when it reaches length2, and between them otherwise.
        // Everything stays in 64-bit integers so that exact equality can be recognised.
        const int64_t px = x - ax, py = y - ay, length2 = dx * dx + dy * dy, along = px * dx + py * dy;
        // Four times the squared distance against the squared width, times |ab|² beside an end.
        int64_t left, right;
        if (length2 == 0 || along <= 0) {
            left = 4 * (px * px + py * py), right = int64_t{width} * width;
        } else if (along >= length2) {
            // Beyond the end the distance is measured to the end point, which gives the round cap.
            // For a line from (0,0) to (10,0) at width 4, pixel (12,0) gives 4 * 4 against 16,
            // exactly on the edge.
            const int64_t qx = px - dx, qy = py - dy;
            left = 4 * (qx * qx + qy * qy), right = int64_t{width} * width;
        } else {
            // The cross product is the distance times the segment's length, which avoids a root
            // and a division. On the same line pixel (5,2) gives 4 * 400 against 16 * 100, so 0,
            // and pixel (5,1) gives 400 against 1600, so -1.
            const int64_t cross = px * dy - py * dx;
            left = 4 * cross * cross, right = int64_t{width} * width * length2;
        }
        // The nearest segment decides: one segment that covers the pixel is enough, however far
        // the others are.
        best = std::min(best, left < right ? -1 : left == right ? 0 : 1);
    }
    return best;
}

TEST(RasterPaths, WideRoundPensTakeThePixelsNearTheirLines) {
    Random random;
    for (int round = 0; round < 120; ++round) {
        std::vector<Point> points;
        for (int i = random.Int(2, 6); i > 0; --i) points.push_back({random.Int(-15, kSide + 15), random.Int(-15, kSide + 15)});
        const int32_t width = random.Int(2, 9);
        const Rop2 mix = random.Chance(50) ? Rop2::CopyPen : Rop2::XorPen;
        const std::optional<Region> clip = random.Clip();
        auto draw = [&](Canvas& c) {
            Prepare(c, clip, mix, true);
            c.pen().width = width;
            c.Polyline(points);
        };
        BitmapCanvas canvas(kSide, kSide);
        canvas.StretchBlt({0, 0, kSide, kSide}, Bitmap(Background()), {0, 0, kSide, kSide});
        draw(canvas);
        const QImage background = Background(), got = canvas.bitmap().image();
        // Pixels outside the clip are classed as far away below, so the test also demands that
        // they stay unchanged.
        const QRegion visible = Within(QRect(0, 0, kSide, kSide), clip);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // A painted pixel cannot be mistaken for background: the pen's red, 18, is no
                // multiple of 4, so CopyPen always shows, and XOR with a colour other than zero
                // changes any pixel. A pixel inverted twice by overlapping segments would look
                // unchanged and fail.
                const bool changed = (got.pixel(x, y) & 0xFFFFFF) != (background.pixel(x, y) & 0xFFFFFF);
                const int where = visible.contains(QPoint(x, y)) ? DistanceClass(points, width, x, y) : 1;
                // A centre exactly half the width away may go either way.
                if (where != 0) ASSERT_EQ(changed, where < 0) << "round " << round << " at " << x << "," << y;
            }
        }
        // Each pixel once, whatever the target.
        ExpectOnEveryTarget(draw, got, "wide pen round " + std::to_string(round));
    }
    // Along the axes a line is exactly as many pixels across as the pen is
    // wide; an even width has its extra pixel above or left of the line.
    for (int32_t width = 2; width <= 7; ++width) {
        for (const bool across : {false, true}) {
            BitmapCanvas canvas(40, 40);
            canvas.pen().width = width;
            canvas.MoveTo(across ? 20 : 5, across ? 5 : 20);
            canvas.LineTo(across ? 20 : 35, across ? 35 : 20);
            int32_t ink = 0, first = -1;
            for (int32_t i = 0; i < 40; ++i) {
                // The line runs from 5 to 35 and is cut across at 20, far from its caps. Width 2
                // inks 19 and 20, width 3 inks 19 to 21, and width 4 inks 18 to 21.
                if (canvas.bitmap().Pixel(across ? i : 20, across ? 20 : i) != test::kBlack) continue;
                if (first < 0) first = i;
                ++ink;
            }
            EXPECT_EQ(ink, width) << width << " " << across;
            EXPECT_EQ(first, 20 - width / 2) << width << " " << across;
        }
    }
}

// Polygons one after another on an image, with the shortcuts off: Polygon
// after Polygon through the scan converter, the plain way.
QImage PolygonsInTurn(std::span<const Point> points, std::span<const int32_t> counts, std::span<const Color> colors,
                      PolyFillMode mode, const std::optional<Region>& clip) {
    BitmapCanvas plain(kSide, kSide);
    plain.SetShortcuts(false);
    plain.StretchBlt({0, 0, kSide, kSide}, Bitmap(Background()), {0, 0, kSide, kSide});
    plain.SelectClipRgn(clip ? &*clip : nullptr);
    plain.SetPolyFillMode(mode);
    plain.pen().style = PenStyle::Null;
    // All polygons share one flat list of points; next is where the current one starts and moves
    // on by its count. A count of zero passes an empty span and still uses up its colour.
    size_t next = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        plain.brush() = SolidBrush(colors[i]);
        plain.Polygon(points.subspan(next, static_cast<size_t>(counts[i])));
        next += static_cast<size_t>(counts[i]);
    }
    return plain.bitmap().image();
}

// Draws on a bitmap canvas at every width of the processor's lanes and
// expects the image.
void ExpectAtEveryWidth(const std::function<void(Canvas&)>& draw, const QImage& expected, const std::string& what) {
    for (const int32_t lanes : PixelLaneWidths()) {
        BitmapCanvas canvas(kSide, kSide);
        canvas.StretchBlt({0, 0, kSide, kSide}, Bitmap(Background()), {0, 0, kSide, kSide});
        canvas.SetPixelLanes(lanes);
        draw(canvas);
        // Without this check a canvas that fell back to another width would pass unnoticed. The
        // width is read after the drawing because it reports what was painted, not what was asked
        // for.
        EXPECT_EQ(canvas.PixelLanesPainted(), lanes) << what << ": painted at another width than asked";
        const QImage got = canvas.bitmap().image();
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                if (got.pixel(x, y) != expected.pixel(x, y)) {
                    ADD_FAILURE() << what << " " << lanes << " at a time: first difference at " << x << "," << y;
                    return;
                }
            }
        }
    }
}

TEST(RasterPaths, NestedEllipsesEndAsTheEllipsesDrawnInTurn) {
    Random random;
    for (int round = 0; round < 40; ++round) {
        // Nested boxes as a radial gradient makes them, and boxes at random;
        // every fourth round's circles are some 8,200 pixels wide (their tops
        // cross the canvas), of sides either side of 8,190.
        std::vector<Rect> boxes;
        std::vector<Color> colors;
        const int32_t cx = random.Int(0, kSide), cy = random.Int(0, kSide);
        const bool wide = round % 4 == 2;
        for (int i = 0; i < 8; ++i) {
            // In the wide rounds the radius falls from 4097 to 4090 and the tops lie 17 to 10
            // pixels above cy, so flat arcs cross the canvas. The other radii run from 40 down to
            // 5.
            const int32_t r = wide ? 4097 - i : 40 - 5 * i, y = wide ? cy + 4080 : cy;
            // Adding round % 3 makes some boxes wider than high, with odd and even widths. Wide
            // rounds are even, so they always take this branch and never a random box.
            boxes.push_back(round % 2 ? random.Box() : Rect{cx - r, y - r, cx + r + round % 3, y + r});
            colors.push_back(Rgb(30 * i, 255 - 30 * i, 7 * i));
        }
        const std::optional<Region> clip = random.Clip();
        BitmapCanvas stacked(kSide, kSide);
        stacked.StretchBlt({0, 0, kSide, kSide}, Bitmap(Background()), {0, 0, kSide, kSide});
        stacked.SelectClipRgn(clip ? &*clip : nullptr);
        stacked.pen().style = PenStyle::Null;
        // The plain way paints in order and lets each ellipse cover the ones before it;
        // NestedEllipses has to end with the same picture, also when random boxes do not nest.
        for (size_t i = 0; i < boxes.size(); ++i) {
            stacked.brush() = SolidBrush(colors[i]);
            stacked.Ellipse(boxes[i].left, boxes[i].top, boxes[i].right, boxes[i].bottom);
        }
        const auto draw = [&](Canvas& c) {
            Prepare(c, clip, Rop2::CopyPen, false);
            c.NestedEllipses(boxes, colors);
            // The call must also leave the brush as the single drawings would, holding the last
            // colour.
            EXPECT_EQ(c.brush().color, colors.back());
        };
        ExpectOnEveryTarget(draw, stacked.bitmap().image(), "nested round " + std::to_string(round));
        ExpectAtEveryWidth(draw, stacked.bitmap().image(), "nested round " + std::to_string(round));
    }
}

TEST(RasterPaths, FilledPolygonsEndAsThePolygonsDrawnInTurn) {
    Random random;
    for (int round = 0; round < 120; ++round) {
        // Bands sharing their sides as a linear gradient makes them, wedges
        // about a centre as a cone makes them (some reaching far beyond the
        // canvas), or polygons at random (crossing themselves, with repeated
        // points, too few points or none, some gone round twice).
        std::vector<Point> points;
        std::vector<int32_t> counts;
        const int kind = round % 3;
        if (kind == 0) {
            const Point a{random.Int(-20, kSide), random.Int(-20, 10)}, b{random.Int(-20, kSide + 20), random.Int(-20, kSide + 20)};
            const Point down{random.Int(-30, 30), random.Int(20, 100)};
            const int n = random.Int(1, 40);
            auto at = [&](int i, bool bottom) {
                // Neighbouring bands compute their common side from the same i, so the points are
                // identical despite the truncating division. From 0 to 10 in 4 bands the sides
                // fall at 0, 2, 5, 7 and 10. Short spans with many bands yield bands of no width.
                return Point{a.x + (b.x - a.x) * i / n + (bottom ? down.x : 0), a.y + (b.y - a.y) * i / n + (bottom ? down.y : 0)};
            };
            for (int i = 0; i < n; ++i) {
                points.insert(points.end(), {at(i, false), at(i + 1, false), at(i + 1, true), at(i, true)});
                counts.push_back(4);
            }
        } else if (kind == 1) {
            const Point c{random.Int(-10, kSide + 10), random.Int(-10, kSide + 10)};
            const double reach = random.Chance(30) ? 5e5 : random.Int(5, 120);
            const int n = random.Int(2, 40);
            auto at = [&](double turn) {
                return Point{c.x + static_cast<int32_t>(reach * std::cos(turn)), c.y + static_cast<int32_t>(reach * std::sin(turn))};
            };
            for (int i = 0; i < n; ++i) {
                // Each wedge spans 1.2 steps, from i - 0.5 to i + 0.7, and so overlaps the next by
                // 0.2. With 10 wedges that is 7.2 degrees, where the later colour must win.
                points.insert(points.end(), {c, at(6.2832 * (i - 0.5) / n), at(6.2832 * (i + 0.7) / n)});
                counts.push_back(3);
            }
        } else {
            for (int polygon = random.Int(1, 12); polygon > 0; --polygon) {
                const size_t first = points.size();
                counts.push_back(random.Int(0, 7));
                for (int i = 0; i < counts.back(); ++i) {
                    points.push_back(i > 0 && random.Chance(15) ? points.back()
                                                                  : Point{random.Int(-10, kSide + 10), random.Int(-10, kSide + 10)});
                }
                if (random.Chance(20)) {
                    // Round twice: every edge counts double.
                    points.insert(points.end(), points.begin() + static_cast<ptrdiff_t>(first), points.end());
                    counts.back() *= 2;
                }
            }
        }
        std::vector<Color> colors;
        for (size_t i = 0; i < counts.size(); ++i) colors.push_back(Rgb(random.Int(0, 255), random.Int(0, 255), random.Int(0, 255)));
        // The mode matters most for polygons that go round twice: Alternate sees an even number of
        // crossings everywhere and fills nothing, while Winding fills what a single round would.
        const PolyFillMode mode = random.Chance(50) ? PolyFillMode::Alternate : PolyFillMode::Winding;
        const std::optional<Region> clip = random.Clip();
        const QImage expected = PolygonsInTurn(points, counts, colors, mode, clip);
        const auto draw = [&](Canvas& c) {
            Prepare(c, clip, Rop2::CopyPen, false);
            c.SetPolyFillMode(mode);
            c.FilledPolygons(points, counts, colors);
            // FilledPolygons replaces the brush as drawing in turn does. Each kind makes at least
            // one polygon, so there is always a last colour to compare with, even if that polygon
            // had no points.
            EXPECT_EQ(c.brush().style, BrushStyle::Solid);
            EXPECT_EQ(c.brush().color, colors.back());
        };
        const std::string what = "polygons round " + std::to_string(round);
        ExpectAtEveryWidth(draw, expected, what);
        ExpectOnEveryTarget(draw, expected, what);
    }
}

TEST(RasterPaths, InvertingOutputsTouchEachPixelOnce) {
    // Under XOR a pixel that the brush and the pen both reached would show
    // both colours; each pixel must show the brush's or the pen's alone (the
    // outlines do not cross themselves).
    const std::function<void(Canvas&)> outputs[] = {
        [](Canvas& c) { c.Ellipse(5, 8, 58, 50); },
        [](Canvas& c) { c.Pie(2, 2, 60, 60, 60, 10, 10, 60); },
        [](Canvas& c) { c.RoundRect(4, 4, 60, 44, 20, 16); },
        [](Canvas& c) {
            const Point arrow[] = {{32, 2}, {62, 40}, {40, 30}, {36, 62}, {24, 62}, {22, 30}, {2, 40}};
            c.Polygon(arrow);
        },
        [](Canvas& c) {
            c.BeginPath();
            c.MoveTo(3, 40);
            const Point dome[] = {{10, -10}, {54, -10}, {60, 40}};
            c.PolyBezierTo(dome);
            c.LineTo(30, 60);
            c.CloseFigure();
            // The path has to be ended before it can be painted. Stroking and filling in one call
            // lets the canvas keep the pen's pixels out of the fill; two separate calls would mix
            // both colours along the edge.
            c.EndPath();
            c.StrokeAndFillPath();
        },
    };
    // The pens cover a wide solid line, a one-pixel dash whose gaps are painted in the background
    // colour, and a wide dotted line with open gaps. Only the second can bring kGap into the
    // result.
    const struct {
        Pen pen;
        BkMode bkMode;
    } pens[] = {{{PenStyle::Solid, 5, kPen}, BkMode::Transparent},
                {{PenStyle::Dash, 1, kPen}, BkMode::Opaque},
                {{PenStyle::Dot, 6, kPen, true, PenEndCap::Flat, PenJoin::Miter}, BkMode::Transparent}};
    const QImage background = Background();
    for (size_t o = 0; o < std::size(outputs); ++o) {
        for (const auto& p : pens) {
            BitmapCanvas canvas(kSide, kSide);
            canvas.StretchBlt({0, 0, kSide, kSide}, Bitmap(background), {0, 0, kSide, kSide});
            canvas.SetROP2(Rop2::XorPen);
            canvas.pen() = p.pen;
            canvas.SetBkMode(p.bkMode);
            canvas.SetBkColor(kGap);
            canvas.brush() = SolidBrush(kFill);
            outputs[o](canvas);
            int changed = 0;
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    const Color was = FromQRgbForTest(background.pixel(x, y)), now = canvas.bitmap().Pixel(x, y);
                    if (now == was) continue;
                    ++changed;
                    // Exactly one of the three colours may have been mixed in. A pixel reached by
                    // brush and pen would hold the XOR of both, which matches none of these.
                    const bool one = now == (was ^ kFill) || now == (was ^ kPen) || now == (was ^ kGap);
                    ASSERT_TRUE(one) << "output " << o << " pen " << static_cast<int>(p.pen.style) << " at " << x << "," << y;
                }
            }
            // Unchanged pixels are skipped above, so an output that drew nothing would pass the
            // loop; this count rules that out.
            EXPECT_GT(changed, 400) << o;
        }
    }
}

TEST(RasterPaths, ShapesAtTheLimitsOfThePlaneCostWhatTheyCover) {
    // Differences between such coordinates reach 2^32 - 1 and do not fit in 32 bits, and walking
    // such an edge pixel by pixel would take over four billion steps.
    constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
    // A rectangle turned so far that it collapsed into a line there and back.
    const Point sliver[] = {{kMin, kMax}, {kMin, kMax}, {kMax, kMin}, {kMax, kMin}};
    EXPECT_TRUE(Region::FromPolygon(sliver, PolyFillMode::Alternate).IsEmpty());
    // A triangle over the whole plane: its region ends where devices end.
    const Point huge[] = {{kMin, kMin}, {kMax, 0}, {0, kMax}};
    const Region region = Region::FromPolygon(huge, PolyFillMode::Winding);
    EXPECT_TRUE(region.Contains(0, 0));
    // This point lies just inside the limit of 2^20, or 1,048,576, that the box is held to below,
    // so the region is cut there and not much earlier.
    EXPECT_TRUE(region.Contains(-1000000, -1000000));
    const Rect box = region.Box();
    EXPECT_GE(box.left, -(1 << 20));
    EXPECT_LE(box.bottom, 1 << 20);
    // On a canvas only what shows is drawn.
    BitmapCanvas canvas(kSide, kSide);
    canvas.brush() = SolidBrush(kFill);
    canvas.Polygon(huge);
    // The triangle's edges pass far from the canvas, so the default pen leaves no mark and all
    // 4096 pixels show the brush.
    EXPECT_EQ(test::CountPixels(canvas.bitmap(), kFill), kSide * kSide);
    canvas.brush() = SolidBrush(test::kBlack);
    canvas.Polygon(sliver);
    // The sliver's line keeps x + y at -1, since INT32_MIN + INT32_MAX is -1. It passes just
    // beyond the corner pixel (0,0), so neither brush nor pen may leave ink.
    EXPECT_EQ(test::CountPixels(canvas.bitmap(), test::kBlack), 0);
}

// A wide dashed pen along a line millions of times longer than the surface
// strokes only what shows, with its dashes where the whole line puts them:
// a line that starts a whole number of dash periods earlier looks the same.
TEST(RasterPaths, WideDashesOfAnEndlessLineStandWhereTheWholeLinePutsThem) {
    Pen pen;
    pen.style = PenStyle::Dash;  // 3 widths of dash, 1 of gap: 16 pixels at width 4
    pen.width = 4;
    pen.geometric = true;
    pen.cap = PenEndCap::Flat;
    pen.color = test::kBlack;
    auto draw = [&pen](int32_t from, int32_t to) {
        BitmapCanvas canvas(100, 20);
        canvas.SetPen(pen);
        canvas.MoveTo(from, 10);
        canvas.LineTo(to, 10);
        return canvas.bitmap();
    };
    // Both lines start a multiple of 16 before zero, at -100,000,000 and at -1600, so each has a
    // dash beginning exactly at x = 0. A position kept in too coarse a number would shift the
    // dashes of the long line.
    const Bitmap endless = draw(-16 * 6'250'000, 100'000'000);
    EXPECT_TRUE(test::SamePixels(endless, draw(-1600, 1600)));
    // The integer division gives 6 whole periods, each with 12 columns of dash and 4 rows: 288
    // pixels. The remaining columns 96 to 99 begin another dash and add 16, which makes 304.
    EXPECT_EQ(test::CountPixels(endless, test::kBlack), 100 / 16 * 12 * 4 + 4 * 4);
}

}  // namespace
}  // namespace gdi
