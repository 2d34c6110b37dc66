// The painter canvas on raster devices: lines, shapes and fills become rows
// of spans and runs of pixels (see ScanConverter, ShapeSpans, ThinLines),
// written straight into the pixels where the painter draws on an image and
// through the painter otherwise. Each output paints its pixels once.

#include "platform/gdi/PainterCanvas.h"

#include "platform/gdi/CanvasGeometry.h"
#include "platform/gdi/CoverageBlend.h"
#include "platform/gdi/EllipseBands.h"
#include "platform/gdi/GlyphMaskCache.h"
#include "platform/gdi/PixelLanes.h"
#include "platform/gdi/PolygonBands.h"
#include "platform/gdi/QtConvert.h"
#include "platform/gdi/RoundStroke.h"
#include "platform/gdi/ShapeSpans.h"
#include "platform/gdi/StrokeClip.h"
#include "platform/gdi/ThinLines.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPainterPathStroker>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

namespace gdi {

// What an output's pen draws.
struct PainterCanvas::RasterOutline {
    DevicePen pen;
    // A thin pen walks these polylines; one that stays on a point draws that pixel.
    std::vector<std::vector<QPoint>> polylines;
    // A solid wide pen with round ends and joins takes the pixels near its
    // lines; other wide pens fill the outline of their stroke.
    std::optional<RoundStroke> round;
    ScanConverter stroke{PolyFillMode::Winding};

    // The wide pen's pixels in the window, each once, row by row.
    void ScanWide(const QRect& window, const ScanConverter::RowSink& sink) const;
};

namespace {

bool IsDot(const std::vector<QPoint>& polyline) { return polyline.size() == 2 && polyline[0] == polyline[1]; }

bool IsRoundSolid(const QPen& pen) {
    return pen.style() == Qt::SolidLine && pen.capStyle() == Qt::RoundCap && pen.joinStyle() == Qt::RoundJoin;
}

int32_t RowEnd(const QRect& r) { return r.top() + r.height(); }

AreaScan ShapeArea(const ShapeSpans& shape) {
    return [&shape](const QRect& window, const ScanConverter::RowSink& sink) {
        SpanList row;
        for (int32_t y = std::max(shape.Top(), window.top()); y < std::min(shape.Bottom(), RowEnd(window)); ++y) {
            shape.Row(y, row);
            ClipSpans(row, window.left(), window.left() + window.width());
            if (!row.empty()) sink(y, row);
        }
    };
}

AreaScan ConvertedArea(const ScanConverter& scan) {
    return [&scan](const QRect& window, const ScanConverter::RowSink& sink) { scan.Scan(window, sink); };
}

// The window grown by a margin, as a window of points.
QRectF Grown(const QRect& window, double margin) { return QRectF(window).adjusted(-margin, -margin, margin, margin); }

// A thin pen's polylines of a path: curves flattened, points on whole pixels.
std::vector<std::vector<QPoint>> ThinPolylines(const QPainterPath& path, const QRect& window) {
    std::vector<std::vector<QPoint>> polylines;
    const QRectF near = Grown(window, 2);
    ForEachPathFigure(path, 0.25, [&polylines](std::span<const QPointF> figure) {
        std::vector<QPoint> points;
        for (const QPointF& p : figure) {
            const QPoint q(RoundCoord(p.x()), RoundCoord(p.y()));
            if (points.empty() || points.back() != q) points.push_back(q);
        }
        if (points.size() > 1) polylines.push_back(std::move(points));
    }, &near);
    return polylines;
}

// The pixels of a single closed outline of four corners with its edges
// along the axes, as a rectangle (right and bottom exclusive).
std::optional<QRect> AxisAlignedBox(const std::vector<std::vector<QPoint>>& outlines) {
    if (outlines.size() != 1 || outlines[0].size() != 5) return std::nullopt;
    const std::vector<QPoint>& o = outlines[0];
    // Each edge moves along one axis only, and the two edges of each axis
    // run opposite ways: a rectangle gone round once.
    for (size_t i = 0; i < 4; ++i) {
        if ((o[i].x() != o[i + 1].x()) == (o[i].y() != o[i + 1].y())) return std::nullopt;
    }
    if (o[0] == o[2] || o[1] == o[3]) return std::nullopt;
    const auto [left, right] = std::minmax({o[0].x(), o[1].x(), o[2].x(), o[3].x()});
    const auto [top, bottom] = std::minmax({o[0].y(), o[1].y(), o[2].y(), o[3].y()});
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Sends the runs of a thin pen's walk to the targets of dashes and gaps.
class TargetSink : public RunSink {
public:
    TargetSink(SpanTarget* on, SpanTarget* off) : on_(on), off_(off) {}
    void Run(bool on, int32_t y, int32_t left, int32_t right) override {
        if (SpanTarget* target = on ? on_ : off_) target->Run(y, left, right);
    }
    void Column(bool on, int32_t x, int32_t top, int32_t bottom) override {
        if (SpanTarget* target = on ? on_ : off_) target->Column(x, top, bottom);
    }

private:
    SpanTarget* on_;
    SpanTarget* off_;
};

// Keeps the runs of a thin pen's walk (with the gaps when they are drawn).
class RunCollector : public RunSink {
public:
    RunCollector(std::vector<std::pair<int32_t, Span>>& runs, bool gaps) : runs_(runs), gaps_(gaps) {}
    void Run(bool on, int32_t y, int32_t left, int32_t right) override {
        if (on || gaps_) runs_.push_back({y, {left, right}});
    }

private:
    std::vector<std::pair<int32_t, Span>>& runs_;
    bool gaps_;
};

// Each channel of x times a / 255, rounded as the painter's blending does.
uint32_t ByteMul(uint32_t x, uint32_t a) {
    uint64_t t = ((uint64_t{x} | (uint64_t{x} << 24)) & 0x00FF00FF00FF00FFull) * a;
    t = (t + ((t >> 8) & 0x00FF00FF00FF00FFull) + 0x0080008000800080ull) >> 8;
    t &= 0x00FF00FF00FF00FFull;
    return static_cast<uint32_t>(t) | static_cast<uint32_t>(t >> 24);
}

// Draws an opaque colour over pixels by their coverage (none: full), as the
// painter's anti-aliased fills do.
void BlendCoverage(uint32_t* pixels, int32_t count, const uint8_t* coverage, QRgb color, bool premultiplied) {
    if (!coverage) {
        std::fill_n(pixels, count, color);
        return;
    }
    int32_t i = 0;
    if (premultiplied) i = BlendCoverageFours(pixels, count, coverage, color);
    for (; i < count; ++i) {
        const uint32_t a = coverage[i];
        if (a == 255) {
            pixels[i] = color;
        } else if (a != 0) {
            const uint32_t under = premultiplied ? pixels[i] : qPremultiply(pixels[i]);
            const uint32_t mixed = ByteMul(color, a) + ByteMul(under, 255 - a);
            pixels[i] = premultiplied ? mixed : qUnpremultiply(mixed);
        }
    }
}

}  // namespace

void PainterCanvas::RasterOutline::ScanWide(const QRect& window, const ScanConverter::RowSink& sink) const {
    if (!round) return stroke.Scan(window, sink);
    // A band of rows at a time keeps the runs held at once few however long
    // the stroke is.
    constexpr int64_t kBandRows = 256;
    const int64_t top = std::max(window.top(), round->Top());
    const int64_t bottom = std::min<int64_t>(int64_t{window.top()} + window.height(), round->Bottom());
    for (int64_t bandTop = top; bandTop < bottom; bandTop += kBandRows) {
        const QRect band(window.left(), static_cast<int32_t>(bandTop), window.width(),
                         static_cast<int32_t>(std::min(kBandRows, bottom - bandTop)));
        std::vector<std::pair<int32_t, Span>> runs;
        round->Walk(band, [&](int32_t y, int32_t left, int32_t right) { runs.push_back({y, {left, right}}); });
        const RegionRows rows(std::move(runs));
        for (int32_t y = band.top(); y <= band.bottom(); ++y) {
            if (const std::span<const Span> spans = rows.At(y); !spans.empty()) sink(y, spans);
        }
    }
}

bool PainterCanvas::MakeTarget(std::optional<SpanTarget>& target, const QColor& color, Rop2 mix) {
    QImage* image = TargetImage();
    if (mix != Rop2::Nop && image && SpanTarget::Writable(*image)) {
        target.emplace(*image, ImageOffset(), state().clip, mix, color.rgb());
        return true;
    }
    return MakeTarget(target, QBrush(color), mix);
}

bool PainterCanvas::MakeTarget(std::optional<SpanTarget>& target, const Brush& brush, Rop2 mix) {
    if (brush.style == BrushStyle::Solid) return MakeTarget(target, ToQColor(brush.color), mix);
    return MakeTarget(target, MakeBrush(brush), mix);
}

bool PainterCanvas::MakeTarget(std::optional<SpanTarget>& target, const QBrush& brush, Rop2 mix) {
    if (mix == Rop2::Nop || brush.style() == Qt::NoBrush) return false;
    QImage* image = TargetImage();
    if (image && SpanTarget::Writable(*image) && brush.style() == Qt::SolidPattern) {
        target.emplace(*image, ImageOffset(), state().clip, mix, brush.color().rgb());
        return true;
    }
    if (!Prepare()) return false;
    painter_->setCompositionMode(CompositionModeFor(mix));
    target.emplace(*painter_, Reachable(), brush);
    return true;
}

DevicePen PainterCanvas::RasterPen(const XForm& m) const {
    return MakeDevicePen(state(), m, true, ToQColor(state().pen.color));
}

PainterCanvas::RasterOutline PainterCanvas::OutlineOf(const DevicePen& pen, std::vector<std::vector<QPoint>> polylines) {
    RasterOutline outline;
    outline.pen = pen;
    if (pen.null) return outline;
    if (pen.cosmetic) {
        outline.polylines = std::move(polylines);
        return outline;
    }
    if (IsRoundSolid(pen.pen)) {
        outline.round.emplace(pen.pen.widthF());
        for (const std::vector<QPoint>& polyline : polylines) outline.round->AddPolyline(polyline);
        return outline;
    }
    QPainterPath path;
    for (const std::vector<QPoint>& polyline : polylines) {
        path.moveTo(polyline.front());
        for (size_t i = 1; i < polyline.size(); ++i) path.lineTo(polyline[i]);
    }
    AddStroke(outline, pen.pen, path);
    return outline;
}

PainterCanvas::RasterOutline PainterCanvas::OutlineOf(const DevicePen& pen, const QPainterPath& devicePath) {
    if (pen.null || pen.cosmetic) {
        return OutlineOf(pen, pen.null ? std::vector<std::vector<QPoint>>{} : ThinPolylines(devicePath, VisibleArea()));
    }
    RasterOutline outline;
    outline.pen = pen;
    if (IsRoundSolid(pen.pen)) {
        outline.round.emplace(pen.pen.widthF());
        const QRectF near = Grown(VisibleArea(), pen.pen.widthF() / 2 + 2);
        ForEachPathFigure(devicePath, 1.0 / 32, [&](std::span<const QPointF> figure) { outline.round->AddPolyline(figure); },
                          &near);
        return outline;
    }
    AddStroke(outline, pen.pen, devicePath);
    return outline;
}

// Wide pens are centred on the pixels they pass; only what can show is stroked.
void PainterCanvas::AddStroke(RasterOutline& outline, const QPen& pen, const QPainterPath& devicePath) const {
    const QRect window = VisibleArea();
    outline.stroke = ScanConverter(PolyFillMode::Winding, window);
    outline.stroke.AddPath(StrokeWithin(pen, devicePath.translated(0.5, 0.5), QRectF(window)));
}

RegionRows PainterCanvas::OutlinePixels(const RasterOutline& outline, const QRect& window) {
    std::vector<std::pair<int32_t, Span>> runs;
    if (outline.pen.cosmetic) {
        RunCollector collect(runs, outline.pen.gaps.has_value());
        for (const std::vector<QPoint>& polyline : outline.polylines) {
            if (IsDot(polyline)) {
                if (window.contains(polyline[0])) runs.push_back({polyline[0].y(), {polyline[0].x(), polyline[0].x() + 1}});
            } else {
                WalkThinPolyline(polyline, outline.pen.dashes, window, collect);
            }
        }
    } else if (outline.round) {
        outline.round->Walk(window, [&](int32_t y, int32_t left, int32_t right) { runs.push_back({y, {left, right}}); });
    } else {
        outline.stroke.Scan(window, [&](int32_t y, std::span<const Span> spans) {
            for (const Span& s : spans) runs.push_back({y, s});
        });
    }
    return RegionRows(std::move(runs));
}

void PainterCanvas::DrawOutline(const RasterOutline& outline) {
    if (outline.pen.null) return;
    const Rop2 mix = state().rop2;
    std::optional<SpanTarget> on, off;
    if (!MakeTarget(on, QBrush(outline.pen.pen.color()), mix)) return;
    if (!outline.pen.cosmetic) {
        if (outline.round && mix == Rop2::CopyPen && on->IntoImage()) {
            // Copying a pixel twice in one colour is copying it once.
            return outline.round->Walk(on->Window(), [&](int32_t y, int32_t left, int32_t right) { on->Run(y, left, right); });
        }
        outline.ScanWide(on->Window(), [&](int32_t y, std::span<const Span> spans) { on->Row(y, spans); });
        return;
    }
    if (outline.pen.gaps) MakeTarget(off, QBrush(outline.pen.gaps->color()), mix);
    TargetSink sink(&*on, off ? &*off : nullptr);
    for (const std::vector<QPoint>& polyline : outline.polylines) {
        if (IsDot(polyline)) {
            if (on->Window().contains(polyline[0])) on->Run(polyline[0].y(), polyline[0].x(), polyline[0].x() + 1);
        } else {
            WalkThinPolyline(polyline, outline.pen.dashes, on->Window(), sink);
        }
    }
}

void PainterCanvas::PaintArea(const AreaScan& area, const RasterOutline& outline) {
    const Rop2 mix = state().rop2;
    std::optional<SpanTarget> fill;
    if (area && MakeTarget(fill, MakeBrush(state().brush), mix)) {
        // A mix other than copying must not reach the outline's pixels twice:
        // the fill leaves them to the pen.
        std::optional<RegionRows> outlinePixels;
        if (!outline.pen.null && mix != Rop2::CopyPen) outlinePixels.emplace(OutlinePixels(outline, fill->Window()));
        SpanList rest;
        area(fill->Window(), [&](int32_t y, std::span<const Span> spans) {
            if (!outlinePixels) return fill->Row(y, spans);
            SubtractSpans(spans, outlinePixels->At(y), rest);
            fill->Row(y, rest);
        });
        fill.reset();
    }
    DrawOutline(outline);
}

// ---- outputs

void PainterCanvas::RasterLine(std::span<const Point> points) {
    const XForm m = LogicalToDevice();
    std::vector<std::vector<QPoint>> lines{geometry::WithoutRepeats(points, m)};
    if (lines[0].size() < 2) return;
    DrawOutline(OutlineOf(RasterPen(m), std::move(lines)));
}

void PainterCanvas::RasterStroke(const QPainterPath& devicePath) {
    DrawOutline(OutlineOf(RasterPen(LogicalToDevice()), devicePath));
}

void PainterCanvas::RasterShape(Shape shape, const Rect& box, Point a, Point b) {
    const XForm m = LogicalToDevice();
    if (!geometry::IsRectilinear(m)) {
        // Turned or sheared: the shape's outline, mapped.
        const QPainterPath path = geometry::ShapePath(shape, m, box, a, b);
        ScanConverter area(PolyFillMode::Alternate, VisibleArea());
        area.AddPath(path);
        PaintArea(ConvertedArea(area), OutlineOf(RasterPen(m), path));
        return;
    }
    const Rect device = geometry::MapRect(m, box);
    if (device.IsEmpty()) return;
    if (shape == Shape::Rectangle && DirectRectangle(device, m)) return;
    const QPointF da = geometry::MapF(m, a.x, a.y), db = geometry::MapF(m, b.x, b.y);
    const QSizeF mappedCorner = geometry::MapCorner(m, a);
    const Size corner{RoundCoord(mappedCorner.width()), RoundCoord(mappedCorner.height())};
    const bool clockwise = geometry::Determinant(m) < 0;
    if (shape != Shape::Rectangle && IsThinSolidPen(state(), m)) {
        // A thin solid pen takes the shape's edge pixels, the brush the rest.
        return RasterThinShape(ShapeSpans(shape, device, da, db, corner, clockwise), ToQColor(state().pen.color));
    }
    const DevicePen pen = RasterPen(m);
    const int32_t penWidth = pen.null ? 0 : geometry::PenDeviceWidth(m, state().pen);
    if (shape == Shape::Rectangle && penWidth <= 1) return RasterRectangle(device, pen);
    // The area runs through the centres of the box's outer pixels; a wide
    // inside-frame pen keeps the outline within the box.
    Rect frame = device;
    if (state().pen.style == PenStyle::InsideFrame && penWidth > 1) {
        frame = device.Inflated(-(penWidth / 2), -(penWidth / 2));
        if (frame.IsEmpty()) frame = device;
    }
    const ShapeSpans area(shape, {frame.left, frame.top, frame.right - 1, frame.bottom - 1}, da, db, corner, clockwise);
    RasterOutline outline;
    if (!pen.null) {
        outline = OutlineOf(pen, geometry::ShapeOnRect(shape, geometry::OutlineRect(frame), da, db, QSizeF(corner.cx, corner.cy),
                                                       clockwise));
    }
    PaintArea(ShapeArea(area), outline);
}

// A rectangle with a thin pen or none: the outline on the outermost pixels,
// the fill inside it.
void PainterCanvas::RasterRectangle(const Rect& d, const DevicePen& pen) {
    RasterOutline outline;
    outline.pen = pen;
    const int32_t r = d.right - 1, b = d.bottom - 1;
    if (pen.null) {
        FillRects(std::array{QRect(d.left, d.top, d.Width() - 1, d.Height() - 1)}, MakeBrush(state().brush), state().rop2);
        return;
    }
    FillRects(std::array{QRect(d.left + 1, d.top + 1, d.Width() - 2, d.Height() - 2)}, MakeBrush(state().brush), state().rop2);
    if (d.Width() == 1 || d.Height() == 1) {
        // All outline: the pen's colour over the whole box.
        outline.pen.dashes.clear();
        outline.pen.gaps.reset();
        outline.polylines = {{{d.left, d.top}, d.Width() == 1 ? QPoint(d.left, d.bottom) : QPoint(d.right, d.top)}};
    } else {
        outline.polylines = {{{d.left, d.top}, {r, d.top}, {r, b}, {d.left, b}, {d.left, d.top}}};
    }
    DrawOutline(outline);
}

bool PainterCanvas::DirectRectangle(const Rect& d, const XForm& m) {
    const State& s = state();
    const bool framed = s.pen.style != PenStyle::Null, filled = s.brush.style == BrushStyle::Solid;
    if (!shortcuts_ || (!filled && s.brush.style != BrushStyle::Null) || (framed && !IsThinSolidPen(s, m))) return false;
    QImage* image = TargetImage();
    if (!image || !SpanTarget::Writable(*image)) return false;
    const Rop2 mix = s.rop2;
    if (mix == Rop2::Nop) return true;
    // As RasterRectangle: the fill first, inside the outline or, without a
    // pen, one pixel short on the right and bottom; then the outline.
    const Rect inner = framed ? Rect{d.left + 1, d.top + 1, d.right - 1, d.bottom - 1}
                              : Rect{d.left, d.top, d.right - 1, d.bottom - 1};
    // Narrow boxes go straight to the image; wider rows the painter fills
    // faster than its call costs.
    constexpr int32_t kMaxDirectWidth = 64;
    std::optional<SpanTarget> target;
    if (filled && !inner.IsEmpty()) {
        if (mix == Rop2::CopyPen && inner.Width() <= kMaxDirectWidth) {
            // Copying a solid colour is what the painter's fill does too.
            target.emplace(*image, ImageOffset(), s.clip, mix, ToQRgb(s.brush.color));
            target->Box(inner.left, inner.top, inner.right, inner.bottom);
        } else {
            FillRects(std::array{ToQRect(inner)}, MakeBrush(s.brush), mix);
        }
    }
    if (!framed) return true;
    // The outermost pixels, each once: the top and bottom rows whole, the
    // columns between them.
    const QRgb penColor = ToQRgb(s.pen.color);
    if (target) {
        target->SetColor(penColor);
    } else {
        target.emplace(*image, ImageOffset(), s.clip, mix, penColor);
    }
    const int32_t right = d.right - 1, bottom = d.bottom - 1;
    target->Run(d.top, d.left, d.right);
    if (bottom == d.top) return true;
    target->Run(bottom, d.left, d.right);
    target->Column(d.left, d.top + 1, bottom);
    if (right != d.left) target->Column(right, d.top + 1, bottom);
    return true;
}

void PainterCanvas::RasterThinShape(const ShapeSpans& shape, const QColor& penColor) {
    const Rop2 mix = state().rop2;
    std::optional<SpanTarget> fill, edge;
    MakeTarget(fill, state().brush, mix);
    MakeTarget(edge, penColor, mix);
    if (!fill && !edge) return;
    const QRect window = (fill ? fill->Window() : QRect()) | (edge ? edge->Window() : QRect());
    const int32_t top = std::max(shape.Top(), window.top()), bottom = std::min(shape.Bottom(), RowEnd(window));
    if (top >= bottom) return;
    if (shortcuts_ && shape.OneSpanPerRow()) {
        // The same rows as below, one span each: the inside is the row less
        // its ends within the rows above and below, the rim the rest.
        Span above, row, below;
        auto spanOf = [&shape](int32_t y, Span& s) {
            if (!shape.BaseRow(y, s.left, s.right)) s = {};
        };
        spanOf(top - 1, above);
        spanOf(top, row);
        for (int32_t y = top; y < bottom; ++y) {
            spanOf(y + 1, below);
            Span inside{std::max({row.left + 1, above.left, below.left}), std::min({row.right - 1, above.right, below.right})};
            if (above.left >= above.right || below.left >= below.right || inside.left >= inside.right) inside = {};
            if (fill && inside.left < inside.right) fill->Row(y, {&inside, 1});
            if (edge && row.left < row.right) {
                const Span rim[] = {{row.left, inside.left < inside.right ? inside.left : row.right}, {inside.right, row.right}};
                edge->Row(y, std::span(rim, inside.left < inside.right ? 2 : 1));
            }
            above = row;
            row = below;
        }
        return;
    }
    SpanList above, row, below, inside, rim;
    shape.Row(top - 1, above);
    shape.Row(top, row);
    for (int32_t y = top; y < bottom; ++y) {
        shape.Row(y + 1, below);
        InnerSpans(above, row, below, inside);
        if (fill) fill->Row(y, inside);
        if (edge) {
            SubtractSpans(row, inside, rim);
            edge->Row(y, rim);
        }
        std::swap(above, row);
        std::swap(row, below);
    }
}

void PainterCanvas::RasterPolygon(std::span<const Point> points, std::span<const int32_t> counts) {
    const XForm m = LogicalToDevice();
    std::vector<std::vector<QPoint>> outlines = geometry::PolygonOutlines(points, counts, m);
    if (outlines.empty()) return;
    if (const std::optional<QRect> box = AxisAlignedBox(outlines);
        box && state().rop2 == Rop2::CopyPen && state().brush.style == BrushStyle::Solid) {
        // The pixels whose centres lie inside: the box less its right and bottom edges.
        FillRects(std::array{*box}, MakeBrush(state().brush), Rop2::CopyPen);
        DrawOutline(OutlineOf(RasterPen(m), std::move(outlines)));
        return;
    }
    if (shortcuts_ && outlines.size() == 1) {
        if (const std::optional<QPoint> at = SmallPolygonAt(outlines[0])) {
            const bool framed = state().pen.style != PenStyle::Null;
            QImage* image = TargetImage();
            if (image && SpanTarget::Writable(*image) && (!framed || IsThinSolidPen(state(), m))) {
                return PaintKnownPolygon(*at, framed);
            }
            PaintArea(KnownPolygonArea(*at), OutlineOf(RasterPen(m), std::move(outlines)));
            return;
        }
    }
    ScanConverter area(state().polyFillMode);
    for (const std::vector<QPoint>& o : outlines) area.AddPolygon(o);
    PaintArea(ConvertedArea(area), OutlineOf(RasterPen(m), std::move(outlines)));
}

namespace {

// Runs moved by the origin and kept to the window, a row at a time.
template <typename Sink>
void ReplayRows(const std::vector<std::pair<int32_t, Span>>& runs, QPoint origin, const QRect& window, SpanList& row,
                Sink sink) {
    for (size_t i = 0; i < runs.size();) {
        const int32_t y = runs[i].first + origin.y();
        row.clear();
        for (; i < runs.size() && runs[i].first + origin.y() == y; ++i) {
            row.push_back({runs[i].second.left + origin.x(), runs[i].second.right + origin.x()});
        }
        if (y < window.top() || y > window.bottom()) continue;
        ClipSpans(row, window.left(), window.left() + window.width());
        if (!row.empty()) sink(y, row);
    }
}

}  // namespace

// The scan converter gives an integer polygon the same pixels wherever it
// lies, and so does the walk of a thin pen: the pixels of a small polygon are
// kept from its first point, and the next one of the same shape (the handles
// of many figures) takes them moved.
std::optional<QPoint> PainterCanvas::SmallPolygonAt(const std::vector<QPoint>& outline) {
    constexpr size_t kMaxPoints = 16;
    constexpr int32_t kMaxSide = 256;
    if (outline.size() > kMaxPoints) return std::nullopt;
    // Small, and with a margin left to the ends of the plane.
    constexpr int32_t kLimit = (1 << 30);
    const QPoint origin = outline.front();
    int32_t left = origin.x(), top = origin.y(), right = left, bottom = top;
    for (const QPoint& p : outline) {
        if (std::abs(int64_t{p.x()}) > kLimit || std::abs(int64_t{p.y()}) > kLimit ||
            std::abs(int64_t{p.x()} - origin.x()) > kMaxSide || std::abs(int64_t{p.y()} - origin.y()) > kMaxSide) {
            return std::nullopt;
        }
        left = std::min(left, p.x());
        top = std::min(top, p.y());
        right = std::max(right, p.x());
        bottom = std::max(bottom, p.y());
    }
    if (!polygonRows_) polygonRows_ = std::make_unique<PolygonRows>();
    PolygonRows& known = *polygonRows_;
    const PolyFillMode mode = state().polyFillMode;
    const bool same = known.mode == mode && known.shape.size() + 1 == outline.size() &&
                      std::equal(outline.begin() + 1, outline.end(), known.shape.begin(),
                                 [origin](const QPoint& p, const QPoint& k) { return p - origin == k; });
    if (same) return origin;
    known.mode = mode;
    known.shape.clear();
    for (size_t i = 1; i < outline.size(); ++i) known.shape.push_back(outline[i] - origin);
    auto moved = [origin](int32_t y, Span s) {
        return std::pair{y - origin.y(), Span{s.left - origin.x(), s.right - origin.x()}};
    };
    // The area, and the thin pen's walk with every run it makes (a pixel it
    // passes twice is painted twice), as DrawOutline walks it.
    const QRect box(QPoint(left - 1, top - 1), QPoint(right + 1, bottom + 1));
    known.fill.clear();
    ScanConverter area(mode);
    area.AddPolygon(outline);
    area.Scan(box, [&](int32_t y, std::span<const Span> spans) {
        for (const Span& s : spans) known.fill.push_back(moved(y, s));
    });
    std::vector<std::pair<int32_t, Span>> walk;
    if (IsDot(outline)) {
        walk.push_back({outline[0].y(), {outline[0].x(), outline[0].x() + 1}});
    } else {
        RunCollector collect(walk, false);
        WalkThinPolyline(outline, {}, box, collect);
    }
    known.outline.clear();
    for (const auto& [y, s] : walk) known.outline.push_back(moved(y, s));
    // The area less the pen's pixels, for the fill under a pen.
    const RegionRows pen(walk);
    known.inner.clear();
    SpanList rest;
    ReplayRows(known.fill, origin, box, rest, [&](int32_t y, std::span<const Span> spans) {
        SpanList inner;
        SubtractSpans(spans, pen.At(y), inner);
        for (const Span& s : inner) known.inner.push_back(moved(y, s));
    });
    return origin;
}

AreaScan PainterCanvas::KnownPolygonArea(QPoint origin) const {
    return [this, origin](const QRect& window, const ScanConverter::RowSink& sink) {
        SpanList row;
        ReplayRows(polygonRows_->fill, origin, window, row, sink);
    };
}

// As PaintArea does for the polygon: the fill, less the pen's pixels when
// there is a pen (under copying the pen takes them anyway), then the pen.
void PainterCanvas::PaintKnownPolygon(QPoint origin, bool framed) {
    const Rop2 mix = state().rop2;
    const PolygonRows& known = *polygonRows_;
    SpanList row;
    {
        std::optional<SpanTarget> fill;
        if (MakeTarget(fill, state().brush, mix)) {
            ReplayRows(framed ? known.inner : known.fill, origin, fill->Window(), row,
                       [&](int32_t y, std::span<const Span> spans) { fill->Row(y, spans); });
        }
    }
    std::optional<SpanTarget> edge;
    if (!framed || !MakeTarget(edge, ToQColor(state().pen.color), mix)) return;
    for (const auto& [y, s] : known.outline) edge->Run(y + origin.y(), s.left + origin.x(), s.right + origin.x());
}

void PainterCanvas::RasterPath(const PathData& devicePath, bool fill, bool stroke) {
    const QPainterPath path = ToPainterPath(devicePath, state().polyFillMode);
    ScanConverter area(state().polyFillMode, VisibleArea());
    if (fill) area.AddPath(path);
    RasterOutline outline;
    if (stroke) outline = OutlineOf(RasterPen(LogicalToDevice()), path);
    PaintArea(fill ? ConvertedArea(area) : AreaScan(), outline);
}

void PainterCanvas::RasterFillRegion(const Region& deviceRegion, const QBrush& brush, Rop2 mix) {
    FillRects(deviceRegion.qt(), brush, mix);
}

// Rectangles are what the painter fills best.
template <typename Rects>
void PainterCanvas::FillRects(const Rects& rects, const QBrush& brush, Rop2 mix) {
    if (mix == Rop2::Nop || brush.style() == Qt::NoBrush || !Prepare()) return;
    painter_->setCompositionMode(CompositionModeFor(mix));
    for (const QRect& r : rects) {
        if (!r.isEmpty()) painter_->fillRect(r, brush);
    }
}

bool PainterCanvas::BandTarget(PixelRows& rows) {
    QImage* image = TargetImage();
    if (!shortcuts_ || !IsRaster() || !image || !SpanTarget::Writable(*image) || state().pen.style != PenStyle::Null ||
        state().rop2 != Rop2::CopyPen) {
        return false;
    }
    // As a span target copies into the image.
    rows.bits = image->bits();
    rows.stride = image->bytesPerLine();
    rows.offset = ImageOffset();
    rows.window = image->rect().translated(-rows.offset);
    rows.clip = nullptr;
    if (const std::optional<Region>& clip = state().clip) {
        rows.window &= clip->qt().boundingRect();
        // A clip of one rectangle is the window itself.
        if (clip->RectCount() > 1) rows.clip = &clip->Rows();
    }
    return true;
}

namespace {

std::vector<uint32_t> OpaqueColors(std::span<const Color> colors) {
    std::vector<uint32_t> rgb;
    rgb.reserve(colors.size());
    for (const Color c : colors) rgb.push_back(ToQColor(c).rgb() | 0xFF000000u);
    return rgb;
}

}  // namespace

// Each row paints every ellipse's span less the next one's, in order, so a
// pixel ends in the colour of the last ellipse that holds it and, when each
// lies inside the one before, is painted once.
void PainterCanvas::DoNestedEllipses(std::span<const Rect> boxes, std::span<const Color> colors) {
    const XForm m = LogicalToDevice();
    QImage* image = TargetImage();
    if (!IsRaster() || !image || !SpanTarget::Writable(*image) || state().pen.style != PenStyle::Null ||
        state().rop2 != Rop2::CopyPen || !geometry::IsRectilinear(m)) {
        Canvas::DoNestedEllipses(boxes, colors);
        return;
    }
    std::vector<ShapeSpans> shapes;
    shapes.reserve(boxes.size());
    int32_t top = INT32_MAX, bottom = INT32_MIN;
    for (const Rect& box : boxes) {
        const Rect d = geometry::MapRect(m, box);
        shapes.emplace_back(Shape::Ellipse, Rect{d.left, d.top, std::max(d.left, d.right - 1), std::max(d.top, d.bottom - 1)});
        top = std::min(top, shapes.back().Top());
        bottom = std::max(bottom, shapes.back().Bottom());
    }
    brush() = SolidBrush(colors.back());
    if (PixelRows rows; BandTarget(rows)) {
        // The same rows worked out for many ellipses at a time.
        lanesPainted_ = EllipseBands(shapes).Paint(rows, OpaqueColors(colors), lanes_);
        return;
    }
    SpanTarget target(*image, ImageOffset(), state().clip, Rop2::CopyPen, 0);
    top = std::max(top, target.Window().top());
    bottom = std::min(bottom, RowEnd(target.Window()));
    std::vector<QRgb> rgb;
    for (const Color c : colors) rgb.push_back(ToQColor(c).rgb());
    std::vector<Span> rows(shapes.size());
    for (int32_t y = top; y < bottom; ++y) {
        for (size_t k = 0; k < shapes.size(); ++k) {
            if (!shapes[k].BaseRow(y, rows[k].left, rows[k].right)) rows[k] = {};
        }
        for (size_t k = 0; k < shapes.size(); ++k) {
            const Span& s = rows[k];
            if (s.left >= s.right) continue;
            target.SetColor(rgb[k]);
            const Span next = k + 1 < shapes.size() ? rows[k + 1] : Span{};
            if (next.left >= next.right) {
                target.Run(y, s.left, s.right);
                continue;
            }
            target.Run(y, s.left, std::min(s.right, next.left));
            target.Run(y, std::max(s.left, next.right), s.right);
        }
    }
}

void PainterCanvas::DoFilledPolygons(std::span<const Point> points, std::span<const int32_t> counts,
                                     std::span<const Color> colors) {
    PixelRows rows;
    if (!BandTarget(rows)) return Canvas::DoFilledPolygons(points, counts, colors);
    // Each polygon's outlines as RasterPolygon takes them; polygons that
    // Polygon draws nothing of add none.
    const XForm m = LogicalToDevice();
    PolygonBands bands(state().polyFillMode, rows.window);
    size_t next = 0;
    for (const int32_t count : counts) {
        const std::span<const Point> polygon = points.subspan(next, static_cast<size_t>(count));
        next += static_cast<size_t>(count);
        bands.Add(count >= 2 ? geometry::PolygonOutlines(polygon, std::span<const int32_t>(&count, 1), m)
                             : std::vector<std::vector<QPoint>>{});
    }
    lanesPainted_ = bands.Paint(rows, OpaqueColors(colors), lanes_);
    brush().style = BrushStyle::Solid;
    brush().color = colors.back();
}

// ---- text

// A glyph's mask with its origin's pixel at (ox, oy), drawn in the colour
// into the image's pixels within the window (and the clip's rows), its rows
// noted as text ink. The image's rows end before device column imageRight.
void PainterCanvas::BlendMask(GlyphMask mask, int32_t ox, int32_t oy, const QRect& window,
                              const RegionRows* clipRows, uchar* bits, qsizetype stride, QPoint offset,
                              int32_t imageRight, QRgb color, bool premultiplied) {
    const QRect box = mask.Box();
    if (textInk_ && !box.isEmpty()) textInk_->Add(oy + box.top(), oy + box.bottom() + 1);
    const int32_t windowRight = window.left() + window.width();
    const qsizetype rowWidth = stride / qsizetype(sizeof(uint32_t));
    const auto pixel = [&](int32_t x, int32_t y) {
        return reinterpret_cast<uint32_t*>(bits + (y + offset.y()) * stride) + offset.x() + x;
    };
    const bool whole = !clipRows && window.contains(box.translated(ox, oy));
    if (const uint8_t* rows = mask.Rows()) {
        const int32_t padded = mask.RowWidth();
        const int32_t x = ox + box.left();
        // The glyph's columns within the window, its rows cut by the window
        // at most above and below: the rows left blend several pixels at a
        // time. Their padding may reach past the window, not past the image:
        // no coverage leaves a pixel as it was.
        if (!clipRows && premultiplied && x >= window.left() && x + box.width() <= windowRight &&
            x + padded <= imageRight) {
            const int32_t top = std::max(oy + box.top(), window.top());
            const int32_t bottom = std::min(oy + box.top() + box.height(), window.top() + window.height());
            if (top < bottom) {
                BlendCoverageRows(pixel(x, top), rowWidth, rows + ptrdiff_t(top - oy - box.top()) * padded, padded,
                                  padded, bottom - top, color);
            }
            return;
        }
        for (int32_t r = 0; r < box.height(); ++r, rows += padded) {
            const int32_t y = oy + box.top() + r;
            if (y < window.top() || y > window.bottom()) continue;
            auto* row = reinterpret_cast<uint32_t*>(bits + (y + offset.y()) * stride) + offset.x();
            auto paint = [&](int32_t from, int32_t to) {
                from = std::max({from, x, window.left()});
                to = std::min({to, x + box.width(), windowRight});
                if (from < to) BlendCoverage(row + from, to - from, rows + (from - x), color, premultiplied);
            };
            if (!clipRows) {
                paint(x, x + box.width());
                continue;
            }
            for (const Span& c : clipRows->At(y)) paint(c.left, c.right);
        }
        return;
    }
    const std::span<const GlyphMask::Run> runs = mask.Runs();
    const uint8_t* coverage = mask.Coverage();
    if (whole && premultiplied) {
        // No run is cut.
        uint32_t* const at = pixel(ox, oy);
        for (const GlyphMask::Run& run : runs) {
            uint32_t* pixels = at + run.y * rowWidth + run.x;
            if (run.full) {
                std::fill_n(pixels, run.length, color);
                continue;
            }
            for (int32_t k = 0; k < run.length; ++k) {
                const uint32_t a = coverage[k];
                pixels[k] = ByteMul(color, a) + ByteMul(pixels[k], 255 - a);
            }
            coverage += run.length;
        }
        return;
    }
    for (const GlyphMask::Run& run : runs) {
        const uint8_t* own = run.full ? nullptr : coverage;
        if (!run.full) coverage += run.length;
        const int32_t y = oy + run.y;
        if (y < window.top() || y > window.bottom()) continue;
        const int32_t x = ox + run.x;
        auto* row = reinterpret_cast<uint32_t*>(bits + (y + offset.y()) * stride) + offset.x();
        auto paint = [&](int32_t from, int32_t to) {
            from = std::max({from, x, window.left()});
            to = std::min({to, x + int32_t{run.length}, windowRight});
            if (from < to) BlendCoverage(row + from, to - from, own ? own + (from - x) : nullptr, color, premultiplied);
        };
        if (!clipRows) {
            paint(x, x + run.length);
            continue;
        }
        for (const Span& c : clipRows->At(y)) paint(c.left, c.right);
    }
}

bool PainterCanvas::RasterGlyphs(uint64_t faceId, const QRawFont& font, std::span<const quint32> glyphs,
                                 std::span<const QPointF> positions, const QTransform& frame, QRgb color, bool smooth,
                                 const std::optional<QRect>& clipRect) {
    // Very large glyphs cost more as masks than as fills.
    constexpr double kMaxCachedEm = 512;
    QImage* image = TargetImage();
    if (!image || !SpanTarget::Writable(*image) || frame.type() > QTransform::TxRotate) return false;
    if (!(font.pixelSize() * std::sqrt(std::abs(frame.determinant())) <= kMaxCachedEm)) return false;
    const QPoint offset = ImageOffset();
    QRect window = image->rect().translated(-offset);
    const RegionRows* clipRows = nullptr;
    if (const std::optional<Region>& clip = state().clip) {
        window &= clip->qt().boundingRect();
        // A clip of one rectangle is the window itself: no row needs its spans.
        if (clip->RectCount() > 1) clipRows = &clip->Rows();
    }
    if (clipRect) window &= *clipRect;
    if (window.isEmpty() && !textInk_) return true;
    const bool premultiplied = image->format() != QImage::Format_ARGB32;
    color |= 0xFF000000u;
    uchar* bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    const int32_t imageRight = image->width() - offset.x();

    GlyphMaskCache& cache = GlyphMaskCache::Instance();
    GlyphMaskCache::FaceKey key;
    key.face = faceId;
    key.m11 = frame.m11();
    key.m12 = frame.m12();
    key.m21 = frame.m21();
    key.m22 = frame.m22();
    key.smooth = smooth;
    // A batch's masks are looked up first and drawn after, each next one
    // read ahead while one is drawn: the masks of many different glyphs
    // (Chinese letters) lie all over memory.
    constexpr size_t kBatch = 32;
    struct Placed {
        GlyphMask mask;
        int32_t ox, oy;
    };
    std::array<Placed, kBatch> placed;
    for (size_t start = 0; start < glyphs.size(); start += kBatch) {
        cache.Trim();
        GlyphMaskCache::FaceMasks& masks = cache.Face(key);
        size_t count = 0;
        for (size_t i = start; i < std::min(glyphs.size(), start + kBatch); ++i) {
            // The origin on the grid of phases: its pixel and the steps within it.
            const QPointF origin = frame.map(positions[i]);
            const double gx = std::round(origin.x() * kGlyphPhases), gy = std::round(origin.y() * kGlyphPhases);
            if (!(std::abs(gx) < 1e9 && std::abs(gy) < 1e9)) continue;
            const auto px = static_cast<int64_t>(gx), py = static_cast<int64_t>(gy);
            const auto phaseX = static_cast<int8_t>(px & (kGlyphPhases - 1));
            const auto phaseY = static_cast<int8_t>(py & (kGlyphPhases - 1));
            const GlyphMask mask = masks.Mask(glyphs[i], phaseX, phaseY, font);
            mask.PrefetchHead();
            placed[count++] = {mask,
                               static_cast<int32_t>((px - (px & (kGlyphPhases - 1))) / kGlyphPhases),
                               static_cast<int32_t>((py - (py & (kGlyphPhases - 1))) / kGlyphPhases)};
        }
        for (size_t k = 0; k < count; ++k) {
            if (k + 1 < count) placed[k + 1].mask.PrefetchRest();
            BlendMask(placed[k].mask, placed[k].ox, placed[k].oy, window, clipRows, bits, stride, offset, imageRight,
                      color, premultiplied);
        }
    }
    return true;
}

}  // namespace gdi
