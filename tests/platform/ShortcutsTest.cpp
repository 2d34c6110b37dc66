// The shortcuts of the painter canvas against its general paths: the same
// outputs drawn with the shortcuts on and off end in the same pixels, every
// bit of them (alpha too), for every mix, pen, brush, clip region, mapping and
// kind of target image.

#include "PixelTestSupport.h"

#include "platform/gdi/PainterCanvas.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

namespace gdi {
namespace {

constexpr int kCanvasSide = 48;
constexpr Color kOutlinePen = Rgb(0x12, 0xA4, 0x56), kInsideFill = Rgb(0xC8, 0x30, 0x9A);

// A background of varied colours; on images with alpha, a third of the
// pixels are partly or wholly transparent.
QImage Background(QImage::Format format) {
    QImage image(kCanvasSide + 9, kCanvasSide + 7, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = (x + y) % 3 == 0 ? (x * 37 + y * 11) % 256 : 255;
            image.setPixel(x, y, qRgba(x * 5, y * 4, (x * y) & 0xFF, alpha));
        }
    }
    return image.convertToFormat(format);
}

// Draws on an image of the format through a painter moved by (offset,
// offset), with the shortcuts on or off; returns the image.
QImage Drawn(QImage::Format format, int offset, bool shortcuts, const std::function<void(Canvas&)>& draw) {
    QImage image = Background(format);
    DeviceCaps caps;
    caps.horzRes = caps.physicalWidth = caps.vertRes = caps.physicalHeight = kCanvasSide;
    QPainter painter(&image);
    painter.translate(offset, offset);
    {
        PainterCanvas canvas(painter, DeviceKind::Bitmap, caps);
        canvas.SetShortcuts(shortcuts);
        draw(canvas);
    }
    painter.end();
    return image;
}

// The first pixel whose bits differ, or an empty text.
std::string FirstDifference(const QImage& a, const QImage& b) {
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const uint32_t*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const uint32_t*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (pa[x] != pb[x]) return std::to_string(x) + "," + std::to_string(y);
        }
    }
    return {};
}

// Draws both ways on every kind of target and expects the same bits.
void ExpectSamePixels(const std::function<void(Canvas&)>& draw, const std::string& what) {
    const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32};
    for (const QImage::Format format : formats) {
        for (const int offset : {0, 5}) {
            const QImage general = Drawn(format, offset, false, draw), fast = Drawn(format, offset, true, draw);
            const std::string at = FirstDifference(general, fast);
            EXPECT_TRUE(at.empty()) << what << " on format " << format << " moved by " << offset << ": first difference at "
                                    << at;
        }
    }
}

Pen PenOf(PenStyle style, int32_t width) {
    Pen pen;
    pen.style = style;
    pen.width = width;
    pen.color = kOutlinePen;
    return pen;
}

struct Look {
    const char* name;
    std::function<void(Canvas&)> apply;
};

// Pens and brushes with a shortcut and without one (which must fall back).
const Look kPens[] = {
    {"thin", [](Canvas& c) { c.pen() = PenOf(PenStyle::Solid, 0); }},
    {"width 1", [](Canvas& c) { c.pen() = PenOf(PenStyle::Solid, 1); }},
    {"inside frame", [](Canvas& c) { c.pen() = PenOf(PenStyle::InsideFrame, 1); }},
    {"null", [](Canvas& c) { c.pen() = PenOf(PenStyle::Null, 0); }},
    {"dotted", [](Canvas& c) { c.pen() = PenOf(PenStyle::Dot, 0); }},
    {"user style without dashes", [](Canvas& c) { c.pen() = PenOf(PenStyle::UserStyle, 0); }},
    {"user dashes", [](Canvas& c) {
         c.pen() = PenOf(PenStyle::UserStyle, 0);
         c.pen().userDashes = {2, 1};
     }},
    {"wide", [](Canvas& c) { c.pen() = PenOf(PenStyle::Solid, 3); }},
};
const Look kBrushes[] = {
    {"solid", [](Canvas& c) { c.brush() = SolidBrush(kInsideFill); }},
    {"null", [](Canvas& c) { c.brush() = NullBrush(); }},
    {"hatched", [](Canvas& c) { c.brush() = HatchBrush(HatchStyle::DiagCross, kInsideFill); }},
};
const Look kClips[] = {
    {"no clip", [](Canvas& c) { c.SelectClipRgn(nullptr); }},
    {"clip rectangle", [](Canvas& c) {
         const Region clip = Region::FromRect({6, 3, 40, 31});
         c.SelectClipRgn(&clip);
     }},
    {"clip with holes", [](Canvas& c) {
         Region clip = Region::FromRect({-4, 2, 44, 46});
         clip.Combine(clip, Region::FromEllipse({10, 10, 30, 27}), RegionCombine::Diff);
         clip.Combine(clip, Region::FromRect({20, 30, 21, 40}), RegionCombine::Diff);
         c.SelectClipRgn(&clip);
     }},
};
const Look kMaps[] = {
    {"identity", [](Canvas&) {}},
    {"scaled and moved", [](Canvas& c) {
         c.SetMapMode(MapMode::Anisotropic);
         c.SetWindowExt(10, 10);
         c.SetViewportExt(13, 7);
         c.SetViewportOrg(3, -2);
     }},
    {"mirrored", [](Canvas& c) {
         c.SetMapMode(MapMode::Anisotropic);
         c.SetWindowExt(1, 1);
         c.SetViewportExt(-1, 1);
         c.SetViewportOrg(kCanvasSide - 1, 0);
     }},
    {"world scale", [](Canvas& c) {
         c.SetGraphicsMode(GraphicsMode::Advanced);
         c.SetWorldTransform(XForm{2.5f, 0, 0, 1.5f, -3, 1});
     }},
    {"quarter turn", [](Canvas& c) {
         c.SetGraphicsMode(GraphicsMode::Advanced);
         c.SetWorldTransform(XForm{0, 1, -1, 0, kCanvasSide, 0});
     }},
};

constexpr Rop2 kMixes[] = {Rop2::Black,   Rop2::NotMergePen, Rop2::MaskNotPen, Rop2::NotCopyPen, Rop2::MaskPenNot,
                           Rop2::Not,     Rop2::XorPen,      Rop2::NotMaskPen, Rop2::MaskPen,    Rop2::NotXorPen,
                           Rop2::Nop,     Rop2::MergeNotPen, Rop2::CopyPen,    Rop2::MergePenNot, Rop2::MergePen,
                           Rop2::White};

// One combination of the state an output draws with.
struct Setting {
    const Look& map;
    const Look& clip;
    const Look& pen;
    const Look& brush;
    Rop2 mix;
    void Apply(Canvas& c) const {
        map.apply(c);
        clip.apply(c);
        pen.apply(c);
        brush.apply(c);
        c.SetROP2(mix);
    }
    std::string Name() const {
        return "mix " + std::to_string(static_cast<int>(mix)) + ", pen " + pen.name + ", brush " + brush.name + ", " +
               clip.name + ", " + map.name;
    }
};

TEST(Shortcuts, ShapesEndInTheGeneralPathsPixels) {
    // Boxes of every kind: single pixels, single rows and columns, two by
    // two, handle-sized, large, wider than the shortcut's rows, and partly off
    // the surface; drawn over each other so that inverting mixes meet earlier
    // pixels.
    const Rect boxes[] = {{5, 5, 6, 6},    {3, 9, 17, 10},    {30, 2, 31, 19}, {20, 20, 22, 22}, {9, 30, 16, 37},
                          {4, 4, 44, 40}, {-20, 12, 56, 30}, {-6, 35, 12, 60}, {40, -3, 55, 8}};
    using Shape = void (*)(Canvas&, const Rect&);
    const std::pair<const char*, Shape> shapes[] = {
        {"rectangle", [](Canvas& c, const Rect& r) { c.Rectangle(r.left, r.top, r.right, r.bottom); }},
        {"ellipse", [](Canvas& c, const Rect& r) { c.Ellipse(r.left, r.top, r.right, r.bottom); }},
        {"rounded rectangle", [](Canvas& c, const Rect& r) { c.RoundRect(r.left, r.top, r.right, r.bottom, 9, 6); }},
        {"chord", [](Canvas& c, const Rect& r) { c.Chord(r.left, r.top, r.right, r.bottom, r.left, r.top, r.right, r.top); }},
    };
    std::mt19937 random(62);
    auto pick = [&random](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    // Every mix with every pen and brush; clip regions and maps in turn.
    size_t round = 0;
    for (const Rop2 mix : kMixes) {
        for (const Look& pen : kPens) {
            for (const Look& brush : kBrushes) {
                const auto& [shapeName, shapeOf] = shapes[pick(std::size(shapes))];
                const Shape shape = shapeOf;
                const Setting setting{kMaps[(round / std::size(kClips)) % std::size(kMaps)], kClips[round % std::size(kClips)],
                                      pen, brush, mix};
                ++round;
                ExpectSamePixels(
                    [&](Canvas& c) {
                        setting.Apply(c);
                        for (const Rect& box : boxes) shape(c, box);
                    },
                    std::string(shapeName) + ", " + setting.Name());
            }
        }
    }
}

TEST(Shortcuts, SmallPolygonsOfOneShapeEndInTheGeneralPathsPixels) {
    // Random small polygons (convex, concave, crossing themselves), each
    // drawn at several places so that later ones take the rows of the first,
    // beside others of their own shape but another fill rule, and one too
    // large to keep.
    std::mt19937 random(620);
    auto coordinate = [&random](int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); };
    for (int round = 0; round < 24; ++round) {
        // The first is a star, whose middle the two fill rules fill differently.
        std::vector<Point> shape{{7, 0}, {11, 14}, {0, 5}, {14, 5}, {3, 14}};
        if (round > 0) {
            shape.clear();
            for (int i = coordinate(3, 7); i > 0; --i) shape.push_back({coordinate(0, 14), coordinate(0, 14)});
        }
        const auto r = static_cast<size_t>(round);
        const Setting setting{kMaps[r / 4 % std::size(kMaps)], kClips[r / 3 % std::size(kClips)], kPens[r % std::size(kPens)],
                              kBrushes[r / 2 % std::size(kBrushes)],
                              kMixes[(r + 6) % std::size(kMixes)]};  // the star under XOR
        ExpectSamePixels(
            [&](Canvas& c) {
                setting.Apply(c);
                const Point places[] = {{2, 3}, {-7, 20}, {30, 30}, {40, -5}, {17, 9}};
                for (size_t k = 0; k < std::size(places); ++k) {
                    c.SetPolyFillMode(k == 3 ? PolyFillMode::Winding : PolyFillMode::Alternate);
                    std::vector<Point> moved = shape;
                    for (Point& p : moved) p = {p.x + places[k].x, p.y + places[k].y};
                    c.Polygon(moved);
                }
                std::vector<Point> large = shape;
                for (Point& p : large) p = {p.x * 40 - 100, p.y * 40 - 100};
                c.Polygon(large);
                // Points at the ends of the plane, as far apart as they go.
                constexpr int32_t kEnd = 1 << 30;
                c.Polygon(std::vector<Point>{{-kEnd, 10}, {kEnd, 10}, {0, 20}});
            },
            "polygon round " + std::to_string(round) + ", " + setting.Name());
    }
}

TEST(Shortcuts, SelectionHandlesEndInTheGeneralPathsPixels) {
    // The handles of trackers, crowded so that they overlap: eight boxes with
    // a black or silver pen, a round handle and two diamonds each.
    auto handles = [](Canvas& c) {
        for (int i = 0; i < 12; ++i) {
            const int32_t l = (i * 13) % 40 - 2, t = (i * 7) % 38 - 1, r = l + 2 + i, b = t + 3 + i / 2;
            c.pen().color = i % 2 ? Rgb(0, 0, 0) : Rgb(0xC0, 0xC0, 0xC0);
            c.brush() = SolidBrush(i % 3 ? Rgb(0, 0xFF, 0) : Rgb(0xFF, 0xFF, 0xFF));
            const Point points[] = {{l, t}, {r, t}, {r, b}, {l, b}, {(l + r) / 2, t}, {r, (t + b) / 2}, {(l + r) / 2, b}, {l, (t + b) / 2}};
            for (const Point& p : points) c.Rectangle(p.x - 3, p.y - 3, p.x + 4, p.y + 4);
            c.brush() = SolidBrush(Rgb(0xFF, 0, 0));
            c.Ellipse(r + 15, (t + b) / 2 - 3, r + 22, (t + b) / 2 + 4);
            c.brush() = SolidBrush(Rgb(0xFF, 0xFF, 0));
            for (const Point& p : {Point{l, t}, Point{r, b}}) {
                const Point diamond[] = {{p.x - 4, p.y}, {p.x, p.y - 4}, {p.x + 4, p.y}, {p.x, p.y + 4}};
                c.Polygon(diamond);
            }
        }
    };
    for (const Rop2 mix : {Rop2::CopyPen, Rop2::Not, Rop2::XorPen, Rop2::NotXorPen}) {
        for (const Look& clip : kClips) {
            ExpectSamePixels(
                [&](Canvas& c) {
                    clip.apply(c);
                    c.pen() = Pen{};
                    c.SetROP2(mix);
                    handles(c);
                },
                std::string("handles, mix ") + std::to_string(static_cast<int>(mix)) + ", " + clip.name);
        }
    }
}

}  // namespace
}  // namespace gdi
