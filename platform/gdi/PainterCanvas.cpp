/*
 * Carries out a canvas's drawing calls through a QPainter, in device coordinates laid over the
 * transform the painter had when it was attached (base_). Drawing that goes through the painter
 * begins with Prepare, which brings clip, mix, hints and brush origin back to the canvas state;
 * steps that change the mix or transform come after it. On a raster engine, lines, shapes and
 * region fills go to the Raster methods; elsewhere they become painter paths whose mix mode is
 * worked into the colour. Text is laid out in its own frame, and glyphs reach the painter only
 * where RasterGlyphs declines them. Reading, moving and flood filling pixels work directly on the
 * target QImage and need one.
 */
#include "platform/gdi/PainterCanvas.h"

#include "platform/gdi/CanvasGeometry.h"
#include "platform/gdi/DevicePen.h"
#include "platform/gdi/FontLinks.h"
#include "platform/gdi/QtConvert.h"
#include "platform/gdi/TextEngine.h"

#include <QtGui/QGlyphRun>
#include <QtGui/QImage>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

namespace gdi {

namespace {

// 8 x 8 hatch patterns, one byte per row, bit 7 the leftmost pixel.
const uint8_t kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF},  // horizontal
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal, top left to bottom right
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xFF},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

// The mix of a pen or brush colour on a device that cannot read its pixels;
// nothing when the mix would leave the page or invert it.
std::optional<QColor> VectorMix(Rop2 rop, const QColor& c) {
    // Only mixes that ignore the destination can be exact here. NotCopyPen inverts each channel,
    // so (200, 0, 50) becomes (55, 255, 205); mixes that would combine with what is on the page
    // fall back to the plain colour.
    switch (rop) {
    case Rop2::Black: return QColor(Qt::black);
    case Rop2::White: return QColor(Qt::white);
    case Rop2::NotCopyPen: return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue());
    case Rop2::Nop: case Rop2::Not: return std::nullopt;
    default: return c;
    }
}

// Callers read the rows of the result as 32-bit QRgb values, so every other format is converted
// first; an image already in RGB32 is returned without a conversion.
QImage OpaqueSource(const QImage& image) {
    return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

// The visible part (in target coordinates) of the source stretched to a
// target of the given size. Without smoothing each pixel takes the source
// pixel under its centre, so a part is exactly that part of the whole.
QImage Stretched(const QImage& source, QSize target, const QRect& visible, bool smooth) {
    // The visible part must lie within the target, counted from the target's top left corner; a
    // column or row outside it would index past the source.
    QImage out(visible.size(), QImage::Format_RGB32);
    if (out.isNull()) return out;
    if (smooth) {
        QPainter p(&out);
        // The new image's pixels are uninitialized, so the picture has to replace them rather than
        // blend with them.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Moves the whole stretched picture so that the visible part lands at the origin of the
        // output; the scale still comes from the full target size.
        p.translate(-visible.topLeft());
        p.drawImage(QRectF(0, 0, target.width(), target.height()), source);
        return out;
    }
    const int64_t sw = source.width(), sh = source.height(), tw = target.width(), th = target.height();
    std::vector<int> columns(static_cast<size_t>(visible.width()));
    for (int x = 0; x < visible.width(); ++x) {
        // Integer form of floor((x + 0.5) * sw / tw). With a source 4 wide and a target 8 wide, x
        // = 5 gives 11 * 4 / 16 = 2. The products are 64-bit because a target may be far wider
        // than the visible part. Columns are worked out once, as they are the same for every row.
        columns[static_cast<size_t>(x)] = static_cast<int>((2 * int64_t{visible.left() + x} + 1) * sw / (2 * tw));
    }
    for (int y = 0; y < visible.height(); ++y) {
        const auto row = static_cast<int>((2 * int64_t{visible.top() + y} + 1) * sh / (2 * th));
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(row));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < visible.width(); ++x) line[x] = in[columns[static_cast<size_t>(x)]];
    }
    return out;
}

}  // namespace

namespace {

// An outline to stroke: integer device points (thin pens draw exactly those
// pixels) or a device path.
struct Outline {
    // If this holds any points, StrokeOutline builds its path from them and ignores the path
    // member.
    std::vector<QPoint> points;
    QPainterPath path;
};

// Strokes an outline on a device without pixels of its own: half a pixel
// down and right, centred on the pixels it passes.
void StrokeOutline(QPainter& p, const DevicePen& pen, const Outline& o) {
    // Without this the painter would also fill the path with whatever brush was last set. Pen and
    // brush are left changed, so a later user has to set its own.
    p.setBrush(Qt::NoBrush);
    auto draw = [&](const QPen& q) {
        p.setPen(q);
        QPainterPath path = o.path;
        if (!o.points.empty()) {
            path = QPainterPath(QPointF(o.points.front()));
            for (size_t i = 1; i < o.points.size(); ++i) path.lineTo(QPointF(o.points[i]));
        }
        // Device point (3, 4) names a pixel, whose centre is (3.5, 4.5); the shift puts the line
        // through the centres instead of along the pixel edges.
        p.drawPath(path.translated(0.5, 0.5));
    };
    // The gaps are stroked first so that the pen's own marks lie on top of them.
    if (pen.gaps) draw(*pen.gaps);
    draw(pen.pen);
}

}  // namespace

// ---- construction

struct TextScratch {
    // Working buffers for one text output, held by the canvas and reused so that a run of short
    // texts need not allocate each time. Their contents count only during the call that filled
    // them. The advances are filled only for a text that brings none, and pens has one entry for
    // each UTF-16 unit.
    std::vector<int32_t> advances;
    std::vector<TextEngine::PlacedGlyph> glyphs;
    std::vector<double> pens;
    std::vector<uint16_t> faces;
    std::vector<quint32> indexes;
    std::vector<QPointF> positions;
};

// Whatever world transform the painter has at this moment becomes the base for all later drawing,
// so it must be set before the canvas is made.
PainterCanvas::PainterCanvas(QPainter& painter, DeviceKind kind, const DeviceCaps& caps)
    : Canvas(caps), kind_(kind) {
    AttachPainter(&painter);
}

// Starts without attaching a painter; AttachPainter supplies one later, and may also replace it.
PainterCanvas::PainterCanvas(DeviceKind kind, const DeviceCaps& caps) : Canvas(caps), kind_(kind) {}

// Defined after TextScratch because destroying the scratch needs its complete type.
PainterCanvas::~PainterCanvas() = default;

// Switches the canvas to another painter, or to none. With a null or inactive painter it returns
// early and base_ keeps its former value; Prepare then refuses to draw.
void PainterCanvas::AttachPainter(QPainter* painter) {
    painter_ = painter;
    // What was applied to the former painter says nothing about this one, so the next Prepare has
    // to set the clip whatever it is.
    clipApplied_ = false;
    appliedClip_.reset();
    if (!painter_ || !painter_->isActive()) return;
    base_ = painter_->worldTransform();
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
}

// The area the painter can still touch, in the coordinates of its current world transform, so it
// must be asked while the base transform is set and not a text's frame. The device rectangle goes
// through the inverse transform, is cut by the painter's clip, and grows by one pixel on each side
// to cover rounding. It needs an attached painter.
QRect PainterCanvas::Reachable() const {
    const QPaintDevice* device = painter_->device();
    QRect r = painter_->worldTransform().inverted().mapRect(QRect(0, 0, device->width(), device->height()));
    if (painter_->hasClipping()) r &= painter_->clipBoundingRect().toAlignedRect();
    return r.adjusted(-1, -1, 1, 1);
}

// For an image target the image's own rectangle replaces the estimate. With a base translation of
// (10, 20), a 100 x 50 image covers (-10, -20) to (90, 30) in canvas coordinates. The clip counts
// by its bounding box only, so the result can be larger than what is really visible.
QRect PainterCanvas::VisibleArea() const {
    QRect area = Reachable();
    if (const QImage* image = TargetImage()) area = image->rect().translated(-ImageOffset());
    if (state().clip) area &= state().clip->qt().boundingRect();
    return area;
}

// Added to a canvas device coordinate this gives the pixel in the target image. It is meaningful
// only where TargetImage returns an image, since that rules out a scaled or turned base.
QPoint PainterCanvas::ImageOffset() const { return {RoundCoord(base_.dx()), RoundCoord(base_.dy())}; }

// Tells the kind of paint engine, not the kind of device: a raster engine may paint on something
// other than a QImage, so true here does not mean that TargetImage finds an image.
bool PainterCanvas::IsRaster() const {
    return painter_ && painter_->paintEngine() && painter_->paintEngine()->type() == QPaintEngine::Raster;
}

// Gives direct access to the pixels, or null when they can't be addressed by a plain offset: no
// active painter, a base transform beyond a translation, or a device that is no QImage. The device
// type is checked before the cast, which relies on it. Writing this way passes the painter's clip
// by, so callers apply state().clip themselves.
QImage* PainterCanvas::TargetImage() const {
    if (!painter_ || !painter_->isActive() || base_.type() > QTransform::TxTranslate) return nullptr;
    QPaintDevice* device = painter_->device();
    if (!device || device->devType() != QInternal::Image) return nullptr;
    return static_cast<QImage*>(device);
}

// Makes the painter match the canvas state and returns false if nothing can be drawn. Methods rely
// on it to undo what an earlier one left behind, such as a composition mode from ApplyMix or
// smoothing from DoStretchBlt. A mix must therefore be applied after this call, or it is reset to
// SourceOver.
bool PainterCanvas::Prepare() {
    if (!painter_ || !painter_->isActive()) return false;
    // Only what differs is set: the painter takes every setting as a change,
    // and a printer or PDF file then writes its graphics state anew.
    QPainter& p = *painter_;
    const std::optional<Region>& clip = state().clip;
    // The clip counts as unchanged only if one was applied since the last reset, both are present
    // or both absent, and the regions are equal.
    const bool sameClip = clipApplied_ && appliedClip_.has_value() == clip.has_value() &&
                          (!clip || *appliedClip_ == clip->qt());
    // A new clip region goes with the base transform set anew: a printer's
    // painter maps the region by the transform it handed on last, which may
    // still be that of a text.
    if (!sameClip || p.worldTransform() != base_) p.setWorldTransform(base_);
    if (p.compositionMode() != QPainter::CompositionMode_SourceOver)
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    constexpr QPainter::RenderHints kSmoothing = QPainter::Antialiasing | QPainter::SmoothPixmapTransform;
    if (p.renderHints() & kSmoothing) p.setRenderHints(kSmoothing, false);
    if (p.opacity() != 1.0) p.setOpacity(1.0);
    if (!sameClip) {
        if (clip) {
            // The region is in device coordinates and the painter reads it through its world
            // transform, which is the base transform by now.
            p.setClipRegion(clip->qt());
            appliedClip_ = clip->qt();
        } else {
            // Not setClipping(false): the raster engine keeps that clip switched
            // off and reuses it for the next complex clip region, which then
            // clips nothing.
            p.setClipRegion(QRegion(), Qt::NoClip);
            appliedClip_.reset();
        }
        clipApplied_ = true;
    }
    // Hatch and pattern tiles are aligned to this origin, so neighbouring fills made by separate
    // calls join without a seam.
    const QPoint origin(state().brushOrg.x, state().brushOrg.y);
    if (p.brushOrigin() != origin) p.setBrushOrigin(origin);
    return true;
}

// Puts the mix mode into effect and returns false when there is nothing to draw. On a raster
// engine the painter's composition mode does the work and the colour stays as it is; elsewhere the
// colour itself is replaced. Call it after Prepare.
bool PainterCanvas::ApplyMix(Rop2 rop, QColor& color) {
    if (rop == Rop2::Nop) return false;
    if (IsRaster()) {
        painter_->setCompositionMode(CompositionModeFor(rop));
        return true;
    }
    const std::optional<QColor> mixed = VectorMix(rop, color);
    if (!mixed) return false;
    color = *mixed;
    return true;
}

// The pen and brush of an outlined shape after the mix mode.
struct OutlineTools {
    // Both colours are held after mixing, so on a device without readable pixels they may differ
    // from those of the pen and brush in the state.
    QColor penColor;
    QColor brushColor;
    DevicePen pen;
    // Width in device pixels; it stays 0 for a null pen, which sends an upright rectangle down the
    // thin outline route in DoShape.
    int32_t penWidth = 0;
    // A mixed solid brush is drawn in its mixed colour.
    bool vectorBrushMix = false;
};

// Gathers what a filled and outlined shape needs, with the pen built from the mixed colour. False
// means the mix draws nothing, and then the fill is dropped together with the outline.
bool PainterCanvas::MixOutlineTools(const XForm& m, OutlineTools& tools) {
    tools.penColor = ToQColor(state().pen.color);
    tools.brushColor = ToQColor(state().brush.color);
    if (!ApplyMix(state().rop2, tools.penColor)) return false;
    // The result can be ignored: whether a mix draws depends on the mode and not on the colour,
    // and the same mode has just passed for the pen.
    ApplyMix(state().rop2, tools.brushColor);
    tools.pen = MakeDevicePen(state(), m, false, tools.penColor);
    tools.penWidth = tools.pen.null ? 0 : geometry::PenDeviceWidth(m, state().pen);
    tools.vectorBrushMix = state().brush.style == BrushStyle::Solid;
    return true;
}

// Turns a canvas brush into a Qt brush without regard to the mix mode. Only the Null style gives
// Qt::NoBrush, which callers test to skip the fill.
QBrush PainterCanvas::MakeBrush(const Brush& b) const {
    switch (b.style) {
    case BrushStyle::Null: return Qt::NoBrush;
    case BrushStyle::Hatched: {
        // Keeps a hatch number outside the table from reading beyond it; 9, for example, is drawn
        // as entry 5.
        const int index = std::clamp(static_cast<int>(b.hatch), 0, 5);
        QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
        const QRgb line = ToQColor(b.color).rgba();
        // Between the hatch lines an opaque background shows the background colour, while a
        // transparent one leaves the pixels below as they are. The background mode is read when
        // the brush is made, so a brush should not be kept across a change of it.
        const QRgb gap = state().bkMode == BkMode::Opaque ? ToQColor(state().bkColor).rgba() : qRgba(0, 0, 0, 0);
        for (int y = 0; y < 8; ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(tile.scanLine(y));
            // Bit 7 belongs to x = 0. In a row of 0x40 the shift by 7 - 1 = 6 leaves a 1, so pixel
            // 1 takes the line colour and the rest take the gap.
            for (int x = 0; x < 8; ++x) row[x] = (kHatches[index][y] >> (7 - x)) & 1 ? line : gap;
        }
        return QBrush(tile);
    }
    case BrushStyle::Pattern:
        // A pattern brush with no usable bitmap falls through to a solid brush of its colour.
        if (b.pattern && !b.pattern->IsEmpty()) return QBrush(OpaqueSource(b.pattern->image()));
        return QBrush(ToQColor(b.color));
    case BrushStyle::Solid:
    default: return QBrush(ToQColor(b.color));
    }
}

// ---- lines, shapes and fills on devices without pixels of their own
// (printers, PDF files): drawn as outlines through the painter. Raster
// devices draw in PainterCanvasRaster.cpp.

void PainterCanvas::FillAndStroke(const std::function<void(QPainter&, const QBrush&)>& fill,
                                  const StrokeFunction& stroke) {
    // The fill comes first so that the outline covers its edge. An empty function or a null brush
    // leaves out its half. Both run before this returns, which lets callers pass lambdas that
    // refer to their locals. The painter must have been prepared.
    QPainter& p = *painter_;
    const QBrush brush = MakeBrush(state().brush);
    if (fill && brush.style() != Qt::NoBrush) fill(p, brush);
    if (stroke) stroke(p);
}

// Strokes a polyline given in logical coordinates. The raster route branches off before Prepare,
// and a null pen ends the call before any painter state is touched.
void PainterCanvas::DoLine(std::span<const Point> points) {
    if (state().pen.style == PenStyle::Null) return;
    if (IsRaster()) return RasterLine(points);
    if (!Prepare()) return;
    const XForm m = LogicalToDevice();
    Outline o;
    o.points = geometry::WithoutRepeats(points, m);
    // When all points fall on one device point nothing is left to join, and nothing is drawn.
    if (o.points.size() < 2) return;
    QColor color = ToQColor(state().pen.color);
    if (!ApplyMix(state().rop2, color)) return;
    StrokeOutline(*painter_, MakeDevicePen(state(), m, false, color), o);
}

// Points are one start followed by groups of three: two controls and an end, which is also the
// start of the next curve. Fewer than four points draw nothing.
void PainterCanvas::DoBezier(std::span<const Point> points) {
    if (state().pen.style == PenStyle::Null || points.size() < 4) return;
    const XForm m = LogicalToDevice();
    Outline o;
    auto at = [&](size_t i) {
        // Mapping rounds each point to a whole device unit, so curves meet polylines drawn through
        // the same logical points.
        const Point d = geometry::Map(m, points[i]);
        return QPointF(d.x, d.y);
    };
    o.path.moveTo(at(0));
    // Stops at the last complete group. With 9 points i takes 1 and 4, giving two curves, and
    // points 7 and 8 are left out.
    for (size_t i = 1; i + 2 < points.size(); i += 3) o.path.cubicTo(at(i), at(i + 1), at(i + 2));
    if (IsRaster()) return RasterStroke(o.path);
    StrokePath(o.path);
}

// The arc path comes out in device units already, so the raster and the painter route can share
// it.
void PainterCanvas::DoArc(const Rect& box, Point start, Point end) {
    if (state().pen.style == PenStyle::Null) return;
    const QPainterPath path = geometry::ArcPath(LogicalToDevice(), box, start, end);
    if (IsRaster()) return RasterStroke(path);
    StrokePath(path);
}

// Strokes a path that is already in device units; the logical map is used only to size the pen.
// Callers have dealt with a null pen and a raster engine before.
void PainterCanvas::StrokePath(const QPainterPath& devicePath) {
    if (!Prepare()) return;
    Outline o;
    o.path = devicePath;
    QColor color = ToQColor(state().pen.color);
    if (!ApplyMix(state().rop2, color)) return;
    StrokeOutline(*painter_, MakeDevicePen(state(), LogicalToDevice(), false, color), o);
}

// Fills and outlines a box-based shape. The parameters a and b depend on the shape: for a rounded
// rectangle a is the corner size, otherwise both are mapped as points. Upright thin rectangles are
// drawn from exact pixels, everything else as a path.
void PainterCanvas::DoShape(Shape shape, const Rect& box, Point a, Point b) {
    if (IsRaster()) return RasterShape(shape, box, a, b);
    if (!Prepare()) return;
    const XForm m = LogicalToDevice();
    OutlineTools tools;
    if (!MixOutlineTools(m, tools)) return;
    const bool axisAligned = geometry::IsRectilinear(m);
    Rect device = axisAligned ? geometry::MapRect(m, box) : Rect{};
    // An empty box draws nothing. The test works only on an upright box, since a turned one has no
    // device rectangle here.
    if (axisAligned && device.IsEmpty()) return;

    // A wide inside-frame pen keeps the outline within the box.
    XForm shapeMap = m;
    Rect shapeBox = box;
    Point shapeA = a, shapeB = b;
    if (axisAligned && state().pen.style == PenStyle::InsideFrame && tools.penWidth > 1) {
        // The pen is centred on its path, so the path moves in by half the width: a pen 5 wide
        // gives an inset of 2, and a box from (0, 0) to (20, 10) becomes (2, 2) to (18, 8).
        const int32_t inset = tools.penWidth / 2;
        shapeBox = device.Inflated(-inset, -inset);
        // A box too small for the inset keeps its full size, so that the shape does not vanish;
        // its outline then reaches outside.
        if (shapeBox.IsEmpty()) shapeBox = device;
        // The box is in device units from here on, so the map is reset and the corner or end
        // points are converted as well; otherwise they would still be in logical units.
        shapeMap = XForm{};
        if (shape == Shape::RoundRect) {
            // A corner is a size and not a position, so it must not pick up the map's translation
            // as a mapped point would.
            const QSizeF corner = geometry::MapCorner(m, a);
            shapeA = {RoundCoord(corner.width()), RoundCoord(corner.height())};
        } else {
            shapeA = geometry::Map(m, a);
            shapeB = geometry::Map(m, b);
        }
    }

    // Only a solid brush can take the mixed colour; hatches and bitmap patterns keep their own.
    auto withBrushColor = [&](const QBrush& brush) { return tools.vectorBrushMix ? QBrush(tools.brushColor) : brush; };

    // The right and bottom edges are exclusive. For a device box from (0, 0) to (10, 6) the
    // outline runs over columns 0 to 9 and rows 0 to 5, and the fill takes columns 1 to 8 and rows
    // 1 to 4. With a null pen the fill takes columns 0 to 8 and rows 0 to 4, leaving out the last
    // column and row.
    if (shape == Shape::Rectangle && axisAligned && tools.penWidth <= 1 && shapeMap == m) {
        // Thin outline on the outermost pixels, fill inside it.
        const QRect inner = tools.pen.null ? QRect(device.left, device.top, device.Width() - 1, device.Height() - 1)
                                           : QRect(device.left + 1, device.top + 1, device.Width() - 2, device.Height() - 2);
        auto fill = [&](QPainter& p, const QBrush& brush) {
            if (!inner.isEmpty()) p.fillRect(inner, withBrushColor(brush));
        };
        StrokeFunction stroke;
        if (!tools.pen.null) {
            const int r = device.right - 1, bt = device.bottom - 1;
            Outline o;
            // A box one pixel wide or high is a single stroke between its corners; a closed loop
            // would run back over the same pixels.
            if (device.Width() == 1 || device.Height() == 1) {
                o.points = {{device.left, device.top}, {r, bt}};
            } else {
                o.points = {{device.left, device.top}, {r, device.top}, {r, bt}, {device.left, bt}, {device.left, device.top}};
            }
            // Pen and outline are captured by copy because the outline goes out of scope before
            // FillAndStroke runs the function.
            stroke = [pen = tools.pen, o](QPainter& p) { StrokeOutline(p, pen, o); };
        }
        FillAndStroke(fill, stroke);
        return;
    }

    const QPainterPath path = geometry::ShapePath(shape, shapeMap, shapeBox, shapeA, shapeB);
    auto fill = [&](QPainter& p, const QBrush& brush) { p.fillPath(path, withBrushColor(brush)); };
    StrokeFunction stroke;
    if (!tools.pen.null) {
        Outline o;
        o.path = path;
        stroke = [pen = tools.pen, o](QPainter& p) { StrokeOutline(p, pen, o); };
    }
    FillAndStroke(fill, stroke);
}

// Draws one or more closed figures; counts tells how many points belong to each. All go into one
// area, so the fill rule works across figures and, with the odd-even rule, one inside another
// leaves a hole. Each figure is still outlined on its own.
void PainterCanvas::DoPolygon(std::span<const Point> points, std::span<const int32_t> counts) {
    if (IsRaster()) return RasterPolygon(points, counts);
    if (!Prepare()) return;
    const XForm m = LogicalToDevice();
    OutlineTools tools;
    if (!MixOutlineTools(m, tools)) return;
    QPainterPath area;
    area.setFillRule(state().polyFillMode == PolyFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    std::vector<Outline> outlines;
    for (std::vector<QPoint>& figure : geometry::PolygonOutlines(points, counts, m)) {
        QPolygonF polygon;
        for (const QPoint& q : figure) polygon << QPointF(q);
        area.addPolygon(polygon);
        area.closeSubpath();
        // The figure is moved from here, so its points must have been copied into the polygon
        // before this.
        outlines.push_back({std::move(figure), {}});
    }
    if (outlines.empty()) return;
    auto fill = [&](QPainter& p, const QBrush& brush) { p.fillPath(area, tools.vectorBrushMix ? QBrush(tools.brushColor) : brush); };
    StrokeFunction stroke;
    if (!tools.pen.null) {
        stroke = [pen = tools.pen, outlines](QPainter& p) {
            for (const Outline& o : outlines) StrokeOutline(p, pen, o);
        };
    }
    FillAndStroke(fill, stroke);
}

// Takes a path already in device units; the logical map only serves to make the pen. Fill and
// stroke can be asked for separately.
void PainterCanvas::DoPath(const PathData& devicePath, bool fill, bool stroke) {
    if (IsRaster()) return RasterPath(devicePath, fill, stroke);
    if (!Prepare()) return;
    const XForm m = LogicalToDevice();
    OutlineTools tools;
    if (!MixOutlineTools(m, tools)) return;
    const QPainterPath path = ToPainterPath(devicePath, state().polyFillMode);
    std::function<void(QPainter&, const QBrush&)> filler;
    if (fill) {
        filler = [&](QPainter& p, const QBrush& brush) {
            // The fill closes a copy, so the stroke still gets the path as recorded and an open
            // figure is not given an extra side.
            QPainterPath closed = path;
            closed.closeSubpath();
            p.fillPath(closed, tools.vectorBrushMix ? QBrush(tools.brushColor) : brush);
        };
    }
    StrokeFunction stroker;
    if (stroke && !tools.pen.null) {
        Outline o;
        o.path = path;
        stroker = [pen = tools.pen, o](QPainter& p) { StrokeOutline(p, pen, o); };
    }
    FillAndStroke(filler, stroker);
}

// Fills a region in device coordinates with a brush under a raster operation. An operation that
// can't be expressed as a two-operand mix of pattern and destination is treated as a plain copy.
void PainterCanvas::DoFillRegion(const Region& deviceRegion, const Brush& b, uint32_t rop) {
    if (deviceRegion.IsEmpty()) return;
    const Rop2 mix = PatternRopAsRop2(rop).value_or(Rop2::CopyPen);
    // These four mixes don't look at the pattern, so the brush is replaced by black below. That
    // also lets a Black or White mix fill when the brush given is a null one.
    const bool usesPattern = mix != Rop2::Black && mix != Rop2::White && mix != Rop2::Not && mix != Rop2::Nop;
    QBrush brush = usesPattern ? MakeBrush(b) : QBrush(Qt::black);
    if (brush.style() == Qt::NoBrush || mix == Rop2::Nop) return;
    if (IsRaster()) return RasterFillRegion(deviceRegion, brush, mix);
    if (!Prepare()) return;
    const std::optional<QColor> color = VectorMix(mix, brush.color());
    // Without readable pixels an inverting mix can't be carried out, so the fill is dropped.
    if (!color) return;
    // A tile brush that takes part in the mix is kept as it is; a solid one, or one that plays no
    // part, becomes the mixed colour.
    if (brush.style() == Qt::SolidPattern || !usesPattern) brush = QBrush(*color);
    VectorFillRects(deviceRegion.qt(), brush);
}

// Fills several device rectangles with a plain copy of one brush, whatever mix mode the state
// holds.
void PainterCanvas::DoFillRects(std::span<const Rect> deviceRects, const Brush& b) {
    if (IsRaster()) {
        // Their union: the pixels of one fill after the other, as the brush copies.
        std::vector<Rect> rects(deviceRects.begin(), deviceRects.end());
        DoFillRegion(Region::FromRects(rects), b, PATCOPY);
        return;
    }
    const QBrush brush = MakeBrush(b);
    if (brush.style() == Qt::NoBrush || !Prepare()) return;
    std::vector<QRect> rects;
    for (const Rect& r : deviceRects) {
        // Corners may come in either order, so they are sorted before the test for emptiness;
        // otherwise a reversed rectangle could be dropped.
        const Rect n = r.Normalized();
        if (!n.IsEmpty()) rects.push_back(ToQRect(n));
    }
    VectorFillRects(rects, brush.style() == Qt::SolidPattern ? QBrush(brush.color()) : brush);
}

// Accepts a QRegion as well as a vector, since both iterate over QRect. Setting pen and brush once
// for the whole batch keeps a printer or PDF file from recording them again for each rectangle.
template <typename Rects>
void PainterCanvas::VectorFillRects(const Rects& rects, const QBrush& brush) {
    // As fillRect does for each: no pen and the brush, then the painter's own back.
    QPainter& p = *painter_;
    const QPen pen = p.pen();
    const QBrush before = p.brush();
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    for (const QRect& r : rects) p.drawRect(r);
    p.setBrush(before);
    p.setPen(pen);
}

// ---- text

TextMetrics PainterCanvas::DoTextMetrics() { return TextEngine::MeasureMetrics(state().font); }

// Like the other measuring methods here, it uses only the font in the state and never the painter,
// so text can be measured before one is attached.
std::vector<int32_t> PainterCanvas::DoPartialExtents(std::u16string_view text) {
    return TextEngine::MeasurePartialExtents(state().font, text);
}

int32_t PainterCanvas::DoWidestCharAdvance() { return TextEngine::MeasureWidestAdvance(state().font); }

std::string PainterCanvas::DoTextFace() { return TextEngine::ResolvedFaceName(state().font); }

// Draws one text in layers: the opaque rectangle, the background of the line, the glyphs, then
// underline and strike-out. The reference point x, y is logical, and the layout is computed in a
// frame with its origin at that point. If dx is given it must hold at least one advance for each
// UTF-16 unit; otherwise the font's advances are used.
void PainterCanvas::DoText(int32_t x, int32_t y, uint32_t options, const Rect* rect, std::u16string_view text,
                           std::span<const int32_t> dx) {
    if (!Prepare()) return;
    QPainter& p = *painter_;
    const State& s = state();
    const XForm m = LogicalToDevice();
    std::optional<QRect> clipRect;
    // Held in device coordinates, so it must reach the painter while the base transform is set.
    // RasterGlyphs gets the same rectangle as an argument.
    if (rect && (options & ETO_CLIPPED)) clipRect = ToQRect(geometry::MapRect(m, *rect));
    // The painter's clip and transform are set only for what the painter
    // itself draws: glyphs rasterized here take the clip as they are drawn,
    // and a line of many short texts pays for no painter state it never uses.
    bool painterClipped = false;
    const auto clipPainter = [&] {
        if (!clipRect || painterClipped) return;
        p.setClipRect(*clipRect, Qt::IntersectClip);
        // The painter's clip is now narrower than the one Prepare recorded, so the record is
        // dropped; otherwise the next call could take the clip as unchanged and be cut by this
        // text's rectangle.
        InvalidateClip();
        painterClipped = true;
    };
    // Done before the test for an empty text, since an opaque rectangle is filled even when there
    // are no letters.
    if (rect && (options & ETO_OPAQUE)) {
        clipPainter();
        const QRect ground = ToQRect(geometry::MapRect(m, *rect));
        p.fillRect(ground, ToQColor(s.bkColor));
        // QRect::bottom is the last row itself while the range ends after it: rows 10 to 19 are
        // reported as 10 and 20.
        if (textInk_) textInk_->Add(ground.top(), ground.bottom() + 1);
    }
    if (text.empty()) return;

    // The shared pointer is kept for the whole call because the face reference below points into
    // it.
    const std::shared_ptr<TextEngine::Face> resolved = TextEngine::Instance().Resolve(s.font);
    TextEngine::Face& face = *resolved;
    const TextMetrics metrics = TextEngine::Metrics(face);
    if (!textScratch_) textScratch_ = std::make_unique<TextScratch>();
    TextScratch& scratch = *textScratch_;
    const TextEngine::PaintInfo& info = TextEngine::Paint(face);
    std::vector<TextEngine::PlacedGlyph>& glyphs = scratch.glyphs;
    // The glyphs with the advances, where the text has none: each letter looked up once.
    if (!info.font.isValid()) {
        // A font that can't be painted still needs its widths, since background, underline and
        // strike-out are drawn all the same.
        if (dx.empty()) scratch.advances = TextEngine::Advances(face, text);
    } else if (dx.empty()) {
        TextEngine::Place(face, text, glyphs, scratch.advances);
    } else {
        TextEngine::Place(face, text, glyphs);
    }
    const std::span<const int32_t> advances = dx.empty() ? std::span<const int32_t>(scratch.advances) : dx.first(text.size());
    double width = 0;
    for (const int32_t a : advances) width += a;

    const QTransform frame = TextFrame(m, x, y);

    // TA_CENTER and TA_BASELINE contain all the bits of their fields, so they serve as masks as
    // well as values. Masking first is needed because TA_RIGHT is one of the bits of TA_CENTER.
    const uint32_t horizontal = s.textAlign & TA_CENTER;
    const uint32_t vertical = s.textAlign & TA_BASELINE;
    // Start of the line relative to the reference point. A width of 60 starts at -60 when
    // right-aligned and at -30 when centred.
    const double left = horizontal == TA_RIGHT ? -width : horizontal == TA_CENTER ? -width / 2 : 0;
    // Distance from the reference point down to the baseline. With ascent 12 and descent 3 it is
    // 12 for top alignment, 0 for baseline and -3 for bottom.
    const double baseline = vertical == TA_BASELINE ? 0 : vertical == TA_BOTTOM ? -metrics.descent : metrics.ascent;

    bool framed = false;
    const auto framePainter = [&] {
        // The clip must come before the transform: it is in device coordinates, and the painter
        // would read it through the text's frame otherwise.
        clipPainter();
        if (!framed) p.setWorldTransform(frame * base_);
        framed = true;
    };
    // The rows a rectangle of the text's frame covers on the device, a row more on each side for antialiasing.
    const auto addInk = [&](const QRectF& r) {
        if (!textInk_) return;
        const QRectF device = frame.mapRect(r);
        // A box mapped to rows 10.3 to 20.2 is reported as 9 to 22, the end being exclusive.
        textInk_->Add(int32_t(std::floor(device.top())) - 1, int32_t(std::ceil(device.bottom())) + 1);
    };
    if (s.bkMode == BkMode::Opaque) {
        framePainter();
        // Covers the full advance width and line height, including places where no letter leaves
        // ink.
        p.fillRect(QRectF(left, baseline - metrics.ascent, width, metrics.height), ToQColor(s.bkColor));
        addInk(QRectF(left, baseline - metrics.ascent, width, metrics.height));
    }
    const QColor color = ToQColor(s.textColor);
    if (info.font.isValid()) {
        // A letter with combining marks is placed as one cluster, from the
        // pen position of its letter.
        std::vector<double>& pens = scratch.pens;
        // One pen position for each UTF-16 unit: from 0, advances of 7, 5 and 6 give 0, 7 and 12.
        // A placed glyph looks up its position by its unit.
        pens.resize(text.size());
        double pen = left;
        for (size_t i = 0; i < text.size(); ++i) {
            pens[i] = pen;
            pen += advances[i];
        }
        const bool smooth = s.font.quality != NONANTIALIASED_QUALITY;
        DrawPlacedGlyphs(face, info, baseline, frame, color, smooth, clipRect, framePainter);
    }
    // Lines at least one device pixel thick.
    const double minThickness = 1.0 / std::max(1e-9, std::min(geometry::ScaleX(m), geometry::ScaleY(m)));
    // The minimum is one device pixel expressed in the frame's units: at a scale of 0.5 it is 2.
    // The smaller of the two scales decides, and the floor of 1e-9 avoids a division by zero.
    const double thickness = std::max(info.lineThickness, minThickness);
    if (s.font.underline) {
        framePainter();
        // Vertical positions grow downward, so the underline offset is added to the baseline and
        // the strike-out offset is subtracted. Each bar is centred on its position.
        const QRectF under(left, baseline + info.underlinePosition - thickness / 2, width, thickness);
        p.fillRect(under, color);
        addInk(under);
    }
    if (s.font.strikeOut) {
        framePainter();
        const QRectF through(left, baseline - info.strikeOutPosition - thickness / 2, width, thickness);
        p.fillRect(through, color);
        addInk(through);
    }
    // Restored at once rather than left to the next Prepare, because VisibleArea reads the
    // painter's transform without preparing it.
    if (framed) p.setWorldTransform(base_);
}

// Builds the transform from text layout units to device units, with the reference point at the
// origin. The point is rounded to a whole device unit before it is used.
QTransform PainterCanvas::TextFrame(const XForm& m, int32_t x, int32_t y) const {
    const Point ref = geometry::Map(m, {x, y});
    QTransform frame;
    if (geometry::IsAxisAligned(m)) {
        frame.translate(ref.x, ref.y);
        // The sign of the scale is dropped so that a mirroring map moves the text without
        // mirroring its letters: factors of -2 and 1 scale by 2 and 1.
        frame.scale(std::abs(m.eM11), std::abs(m.eM22));
    } else {
        frame = QTransform(m.eM11, m.eM12, m.eM21, m.eM22, ref.x, ref.y);
    }
    // Escapement counts tenths of a degree counterclockwise, while a positive Qt rotation turns
    // clockwise with y downward. 900 becomes -90, and the text runs up.
    frame.rotate(-(state().font.escapement / 10.0));  // an escapement of INT32_MIN has no negative
    return frame;
}

// Pieces in one face, each drawn as DoText draws it on its own: the face
// resolved once for all, each piece's letters placed (a mark at a piece's
// start joins no letter of the piece before) and drawn in its own frame and
// clip. Pieces whose code pages take letters the face lacks from other
// faces, a ground or lines the font draws go one output after the other.
void PainterCanvas::DoTextPieces(int32_t y, std::u16string_view text, std::span<const int32_t> dx,
                                 std::span<const TextPiece> pieces) {
    // The shared route draws glyphs only, so opaque background, underline or strike-out sends the
    // pieces to the base class. Character sets may differ as long as they lead to the same linked
    // code page, since then the first piece's face serves for all.
    const State& s = state();
    bool alike = s.bkMode != BkMode::Opaque && !s.font.underline && !s.font.strikeOut;
    for (const TextPiece& piece : pieces) {
        alike = alike && LinkCodePage(piece.charSet) == LinkCodePage(pieces[0].charSet);
    }
    if (!alike) {
        Canvas::DoTextPieces(y, text, dx, pieces);
        return;
    }
    if (!Prepare()) return;
    QPainter& p = *painter_;
    const XForm m = LogicalToDevice();
    LogFont font = s.font;
    font.charSet = pieces[0].charSet;
    const std::shared_ptr<TextEngine::Face> resolved = TextEngine::Instance().Resolve(font);
    TextEngine::Face& face = *resolved;
    const TextEngine::PaintInfo& info = TextEngine::Paint(face);
    // With no background and no lines on this route the glyphs are the only output, so an
    // unpaintable font leaves nothing to do.
    if (!info.font.isValid()) return;
    const TextMetrics metrics = TextEngine::Metrics(face);
    const uint32_t horizontal = s.textAlign & TA_CENTER;
    const uint32_t vertical = s.textAlign & TA_BASELINE;
    const double baseline = vertical == TA_BASELINE ? 0 : vertical == TA_BOTTOM ? -metrics.descent : metrics.ascent;
    const QColor color = ToQColor(s.textColor);
    const bool smooth = s.font.quality != NONANTIALIASED_QUALITY;
    if (!textScratch_) textScratch_ = std::make_unique<TextScratch>();
    TextScratch& scratch = *textScratch_;
    // The pieces' frames differ in their reference points alone.
    QTransform frame = TextFrame(m, pieces[0].x, y);
    std::optional<QRect> clip;
    bool framed = false;
    // Made once, but refers to frame, clip and framed, so it uses the values of the piece being
    // drawn. Setting framed to false for each piece makes it work again.
    const std::function<void()> framePainter = [&] {
        if (framed) return;
        // Puts back the canvas clip and the base transform first. Without it this piece's clip
        // would be intersected with that of the piece before, and read through the wrong
        // transform.
        Prepare();
        p.setClipRect(*clip, Qt::IntersectClip);
        InvalidateClip();
        p.setWorldTransform(frame * base_);
        framed = true;
    };
    size_t from = 0;
    for (const TextPiece& piece : pieces) {
        // Piece ends are indexes into the whole text. Ends of 3, 3 and 7 give the ranges 0 to 3,
        // an empty one, and 3 to 7. An end before the current position counts as empty and does
        // not move the position back.
        const size_t count = piece.end > from ? piece.end - from : 0;
        const std::u16string_view part = text.substr(from, count);
        const std::span<const int32_t> advances = dx.subspan(from, count);
        from = std::max(from, piece.end);
        if (part.empty()) continue;
        double width = 0;
        for (const int32_t a : advances) width += a;
        const Point ref = geometry::Map(m, {piece.x, y});
        // Replaces only the translation; scale and rotation stay as TextFrame worked them out for
        // the first piece.
        frame.setMatrix(frame.m11(), frame.m12(), frame.m13(), frame.m21(), frame.m22(), frame.m23(), ref.x, ref.y,
                        frame.m33());
        clip = ToQRect(geometry::MapRect(m, piece.clip));
        framed = false;
        TextEngine::Place(face, part, scratch.glyphs);
        scratch.pens.resize(part.size());
        // Alignment applies to each piece by its own width, not to the line as a whole.
        double pen = horizontal == TA_RIGHT ? -width : horizontal == TA_CENTER ? -width / 2 : 0;
        for (size_t i = 0; i < part.size(); ++i) {
            scratch.pens[i] = pen;
            pen += advances[i];
        }
        DrawPlacedGlyphs(face, info, baseline, frame, color, smooth, clip, framePainter);
        if (framed) p.setWorldTransform(base_);
    }
}

// The glyphs of a text placed in the scratch's glyphs at its pens, face by
// face (the font's own, then those of the faces linked to it for letters it
// lacks): rasterized into the image where they can be, else drawn by the
// painter once `framePainter` has set its clip and the text's frame.
void PainterCanvas::DrawPlacedGlyphs(TextEngine::Face& face, const TextEngine::PaintInfo& info, double baseline,
                                     const QTransform& frame, const QColor& color, bool smooth,
                                     const std::optional<QRect>& clipRect, const std::function<void()>& framePainter) {
    // Expects the scratch to hold the glyphs and a pen position for each unit they refer to.
    // framePainter is called only if a run can't be rasterized here, so it must be able to run
    // more than once without harm.
    QPainter& p = *painter_;
    TextScratch& scratch = *textScratch_;
    const std::vector<TextEngine::PlacedGlyph>& glyphs = scratch.glyphs;
    const std::vector<double>& pens = scratch.pens;
    QTransform glyphFrame = frame;
    // The horizontal stretch is applied by the transform to outlines and positions alike.
    glyphFrame.scale(info.stretch, 1);
    // Each face's letters are one run: the font's own, then those of the
    // faces linked to it for letters it lacks.
    std::vector<uint16_t>& faces = scratch.faces;
    faces.clear();
    for (const TextEngine::PlacedGlyph& g : glyphs) {
        if (std::find(faces.begin(), faces.end(), g.glyph.face) == faces.end()) faces.push_back(g.glyph.face);
    }
    // Sorting fixes the order of the runs by face index, whichever letter comes first in the text.
    std::sort(faces.begin(), faces.end());
    std::vector<quint32>& indexes = scratch.indexes;
    std::vector<QPointF>& positions = scratch.positions;
    for (const uint16_t faceIndex : faces) {
        indexes.clear();
        positions.clear();
        for (const TextEngine::PlacedGlyph& g : glyphs) {
            if (g.glyph.face != faceIndex) continue;
            indexes.push_back(g.glyph.index);
            // The pen is divided by the stretch because the transform multiplies it again: with a
            // stretch of 0.5, pen 30 is stored as 60 and lands at 30. The glyph's own offset is
            // added undivided and so is stretched with the letter.
            positions.emplace_back(pens[g.unit] / info.stretch + g.x, baseline + g.y);
        }
        const QRawFont font = TextEngine::PaintFont(face, faceIndex);
        if (RasterGlyphs(TextEngine::PaintId(face, faceIndex), font, indexes, positions, glyphFrame, color.rgb(),
                         smooth, clipRect)) {
            continue;
        }
        framePainter();
        // The rows the painter's glyphs touch are not measured here, so the record of inked rows
        // can no longer be relied on.
        if (textInk_) textInk_->known = false;
        QGlyphRun run;
        run.setRawFont(font);
        run.setGlyphIndexes(QList<quint32>(indexes.begin(), indexes.end()));
        run.setPositions(QList<QPointF>(positions.begin(), positions.end()));
        p.setWorldTransform(glyphFrame * base_);
        p.setRenderHint(QPainter::Antialiasing, smooth);
        p.setRenderHint(QPainter::TextAntialiasing, smooth);
        p.setPen(color);
        p.drawGlyphRun(QPointF(0, 0), run);
        // Leaves the painter as framePainter did, in the text's frame and without antialiasing,
        // since DoText may draw underline and strike-out bars next.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setWorldTransform(frame * base_);
    }
}

// ---- pixels

void PainterCanvas::DoStretchBlt(const Rect& dest, const Bitmap& src, const Rect& srcRect, uint32_t rop) {
    // Copies a bitmap part to a logical rectangle, mirroring and stretching as needed. Routes are
    // tried in turn: a pattern fill if the source is not used, a turned map, a picture handed
    // whole to a printer or PDF file, a three-operand pixel loop, and last a prepared image under
    // a two-operand mix.
    if (!Prepare()) return;
    QPainter& p = *painter_;
    const XForm m = LogicalToDevice();
    const Rect srcN = srcRect.Normalized();
    // Read from the original rectangle, since the normalized one no longer shows its direction.
    const bool sourceMirroredX = srcRect.right < srcRect.left, sourceMirroredY = srcRect.bottom < srcRect.top;
    const std::optional<Rop2> sourceMix = SourceRopAsRop2(rop);
    const std::optional<Rop2> patternMix = PatternRopAsRop2(rop);
    if (patternMix && !sourceMix) {
        // The source plays no part: a pattern fill.
        if (geometry::IsRectilinear(m)) DoFillRegion(Region::FromRect(geometry::MapRect(m, dest)), state().brush, rop);
        return;
    }
    const QImage source = OpaqueSource(src.image());
    const bool smooth = state().stretchMode == StretchMode::Halftone;

    if (!geometry::IsAxisAligned(m)) {
        const QImage part = source.copy(ToQRect(srcN));
        if (part.isNull()) return;
        // Turned or sheared: the painter maps the logical rectangle.
        p.setWorldTransform(ToQTransform(m) * base_);
        p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        QColor unused;
        // The colour is of no use for a picture; the call sets the raster composition mode or
        // tells that the mix draws nothing.
        if (!ApplyMix(sourceMix.value_or(Rop2::CopyPen), unused)) return;
        QImage oriented = part.mirrored(sourceMirroredX, sourceMirroredY);
        const QRectF logical(dest.left, dest.top, static_cast<double>(dest.right) - dest.left,
                             static_cast<double>(dest.bottom) - dest.top);
        p.drawImage(logical, oriented);
        p.setWorldTransform(base_);
        return;
    }
    // Corners kept within a range whose sizes and products stay exact.
    auto corner = [&](int32_t x, int32_t y) {
        // With corners within 2^29 either way a side is at most 2^30 and still fits an int, even
        // for an extreme map.
        const Point d = geometry::Map(m, {x, y});
        return Point{std::clamp(d.x, -(1 << 29), 1 << 29), std::clamp(d.y, -(1 << 29), 1 << 29)};
    };
    const Point a = corner(dest.left, dest.top), b = corner(dest.right, dest.bottom);
    const QRect target = ToQRect(Rect{a.x, a.y, b.x, b.y}.Normalized());
    // Only the pixels the painter can reach are made.
    const QRect visible = target & Reachable();
    if (visible.isEmpty()) return;
    // Two reversals cancel out. A destination running from 100 to 0 mirrors the picture, but not
    // if the source rectangle runs backward too.
    const bool mirrorX = (b.x < a.x) != sourceMirroredX;
    const bool mirrorY = (b.y < a.y) != sourceMirroredY;
    if (!IsRaster() && !mirrorX && !mirrorY && sourceMix.value_or(Rop2::CopyPen) == Rop2::CopyPen) {
        // A printer or PDF file takes the picture at its own size and scales
        // it itself, instead of a copy with every device pixel.
        p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        p.drawImage(QRectF(target), source, QRectF(ToQRect(srcN)));
        return;
    }
    // QImage::copy fills places outside the bitmap with zero pixels, so a source rectangle
    // reaching past the edge keeps its size and its scale.
    QImage part = source.copy(ToQRect(srcN));
    if (part.isNull()) return;
    if (mirrorX || mirrorY) part = part.mirrored(mirrorX, mirrorY);
    // A picture drawn at its own size and wholly visible needs no resampling.
    if (part.size() != target.size() || visible != target) {
        part = Stretched(part, target.size(), visible.translated(-target.topLeft()), smooth);
        if (part.isNull()) return;
    }

    QImage* image = TargetImage();
    // An operation that mixes pattern, source and destination needs the destination's pixels.
    // Without a target image it falls through and is drawn as a plain copy.
    if (!sourceMix && image) {
        // Pattern, source and destination together: pixel by pixel.
        QImage pattern(visible.size(), QImage::Format_RGB32);
        if (pattern.isNull()) return;
        {
            QPainter pp(&pattern);
            // The pattern image begins at the visible part's corner, so the brush origin moves by
            // the same amount to keep the tiles aligned with other fills.
            pp.setBrushOrigin(QPointF(state().brushOrg.x - visible.left(), state().brushOrg.y - visible.top()));
            pp.fillRect(pattern.rect(), MakeBrush(state().brush));
        }
        // The operation's index is in bits 16 to 23: SRCCOPY, 0x00CC0020, gives 0xCC.
        const uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
        const QPoint offset = ImageOffset();
        // Limits the loop to real pixels, since Reachable adds a margin of one that can lie
        // outside the image. The clip has to be applied by hand because the painter takes no part.
        QRegion area = QRegion(visible.translated(offset)).intersected(image->rect());
        if (state().clip) area = area.intersected(state().clip->qt().translated(offset));
        for (const QRect& r : area) {
            for (int yy = r.top(); yy <= r.bottom(); ++yy) {
                uint32_t* line = reinterpret_cast<uint32_t*>(image->scanLine(yy));
                const int sy = yy - offset.y() - visible.top();
                const uint32_t* sLine = reinterpret_cast<const uint32_t*>(part.constScanLine(sy));
                const uint32_t* pLine = reinterpret_cast<const uint32_t*>(pattern.constScanLine(sy));
                for (int xx = r.left(); xx <= r.right(); ++xx) {
                    const int sx = xx - offset.x() - visible.left();
                    // The operation works on all 32 bits and may clear the top byte, so it is set
                    // to opaque again.
                    line[xx] = ApplyRop3(code, pLine[sx], sLine[sx], line[xx]) | 0xFF000000u;
                }
            }
        }
        return;
    }
    const Rop2 mix = sourceMix.value_or(Rop2::CopyPen);
    if (mix == Rop2::Nop) return;
    if (IsRaster()) {
        // For a picture a copy means replacing pixels, hence Source instead of the SourceOver that
        // Prepare sets.
        p.setCompositionMode(mix == Rop2::CopyPen ? QPainter::CompositionMode_Source : CompositionModeFor(mix));
    } else if (mix == Rop2::NotCopyPen) {
        part.invertPixels();
    } else if (mix == Rop2::Black || mix == Rop2::White) {
        p.fillRect(visible, mix == Rop2::Black ? Qt::black : Qt::white);
        return;
    } else if (mix == Rop2::Not) {
        // Inverting needs the destination's pixels, which a printer or PDF file can't give, so
        // nothing is drawn.
        return;
    }
    p.drawImage(visible.topLeft(), part);
}

// Takes device coordinates, unlike the methods that map logical ones. On an image the pixel is
// written directly and one outside it is ignored; elsewhere it becomes a filled 1 x 1 rectangle.
void PainterCanvas::DoSetPixel(int32_t x, int32_t y, Color c) {
    if (state().clip && !state().clip->Contains(x, y)) return;
    const QColor color = ToQColor(c);
    if (QImage* image = TargetImage()) {
        const int ix = x + ImageOffset().x(), iy = y + ImageOffset().y();
        if (ix >= 0 && iy >= 0 && ix < image->width() && iy < image->height()) {
            image->setPixel(ix, iy, color.rgb());
        }
        return;
    }
    if (!Prepare()) return;
    painter_->fillRect(QRect(x, y, 1, 1), color);
}

// Gives CLR_INVALID when there is no image to read, or the point is clipped away or outside the
// image.
Color PainterCanvas::DoGetPixel(int32_t x, int32_t y) {
    QImage* image = TargetImage();
    if (!image || (state().clip && !state().clip->Contains(x, y))) return CLR_INVALID;
    const int ix = x + ImageOffset().x(), iy = y + ImageOffset().y();
    if (ix < 0 || iy < 0 || ix >= image->width() || iy >= image->height()) return CLR_INVALID;
    return FromQRgb(image->pixel(ix, iy));
}

// Finds the connected area around a device point and fills it with the current brush. False means
// there is no image, or the start is out of bounds, clipped away or not a pixel that may be
// filled. The area is collected first and painted at the end, so the search sees only the original
// colours.
bool PainterCanvas::DoFloodFill(int32_t x, int32_t y, Color c, FloodFillType type) {
    QImage* image = TargetImage();
    if (!image) return false;
    const QPoint offset = ImageOffset();
    QRect bounds = image->rect().translated(-offset);
    if (state().clip) bounds = bounds.intersected(state().clip->qt().boundingRect());
    if (!bounds.contains(x, y) || (state().clip && !state().clip->Contains(x, y))) return false;
    // The top byte is removed on both sides, so colours compare by red, green and blue alone.
    const QRgb key = ToQColor(c).rgb() & 0x00FFFFFF;
    auto pixel = [&](int px, int py) {
        return reinterpret_cast<const QRgb*>(image->constScanLine(py + offset.y()))[px + offset.x()] & 0x00FFFFFF;
    };
    auto fills = [&](int px, int py) {
        // A surface fill spreads over pixels equal to the given colour; a border fill spreads over
        // all others until it meets that colour.
        return type == FloodFillType::Surface ? pixel(px, py) == key : pixel(px, py) != key;
    };
    if (!fills(x, y)) return false;
    // Scanline fill over device pixels, one row of runs at a time.
    QImage mask(bounds.size(), QImage::Format_Alpha8);
    // The mask records which pixels have been taken. It ends the search, as the image itself is
    // not changed during it.
    mask.fill(0);
    std::deque<QPoint> todo{QPoint(x, y)};
    while (!todo.empty()) {
        const QPoint s = todo.front();
        todo.pop_front();
        uchar* row = mask.scanLine(s.y() - bounds.top());
        // A point can be queued from the row above and from the row below, so it may have been
        // taken by the time its turn comes.
        if (row[s.x() - bounds.left()] || !fills(s.x(), s.y())) continue;
        int l = s.x(), r = s.x();
        while (l > bounds.left() && !row[l - 1 - bounds.left()] && fills(l - 1, s.y())) --l;
        while (r < bounds.right() && !row[r + 1 - bounds.left()] && fills(r + 1, s.y())) ++r;
        std::fill(row + (l - bounds.left()), row + (r - bounds.left()) + 1, uchar(255));
        for (const int ny : {s.y() - 1, s.y() + 1}) {
            if (ny < bounds.top() || ny > bounds.bottom()) continue;
            const uchar* next = mask.constScanLine(ny - bounds.top());
            for (int nx = l; nx <= r; ++nx) {
                // Queues only the first pixel of each open run. If columns 3, 4, 5 and 8 of the
                // next row can be filled, 3 and 8 are queued, and each grows to its full run
                // later.
                if (!next[nx - bounds.left()] && fills(nx, ny) &&
                    (nx == l || !fills(nx - 1, ny) || next[nx - 1 - bounds.left()])) {
                    todo.emplace_back(nx, ny);
                }
            }
        }
    }
    Region area(RegionFromMask(mask, bounds.topLeft()));
    // The search was limited only by the clip's bounding box and may have passed through pixels
    // outside a clip of another shape; these are cut off here.
    if (state().clip) area.Combine(area, *state().clip, RegionCombine::And);
    DoFillRegion(area, state().brush, PATCOPY);
    return true;
}

// Copies the pixels under a device rectangle, ignoring the clip. Without a target image the bitmap
// is empty.
Bitmap PainterCanvas::CopyPixels(const Rect& deviceRect) {
    QImage* image = TargetImage();
    if (!image) return {};
    const QPoint offset = ImageOffset();
    return Bitmap(image->copy(ToQRect(deviceRect.Normalized()).translated(offset)));
}

// Shifts the rows of a rectangle by dy within it, down if positive. Rows moved out are lost, and
// the rows left behind keep their old pixels, so the caller has to redraw them. False means there
// are no 32-bit pixels to move; true is also returned when the shift leaves nothing to do.
bool PainterCanvas::MovePixels(const Rect& deviceRect, int32_t dy) {
    QImage* image = TargetImage();
    if (!image || image->depth() != 32) return false;
    const QRect area = ToQRect(deviceRect.Normalized()).translated(ImageOffset()) & image->rect();
    // A height of 10 with a shift of 3 leaves 7 rows that stay inside.
    const int rows = area.height() - std::abs(dy);
    if (area.isEmpty() || dy == 0 || rows <= 0) return true;
    uchar* bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    const size_t bytes = size_t(area.width()) * 4;
    const qsizetype x = qsizetype(area.left()) * 4;
    // Rows are copied in the order that reads each before it is overwritten.
    for (int i = 0; i < rows; ++i) {
        // With top 0, height 10 and dy = 3 the sources run from row 6 down to 0; with dy = -3 they
        // run from row 3 up to 9.
        const int from = dy > 0 ? area.top() + rows - 1 - i : area.top() - dy + i;
        std::memmove(bits + (from + dy) * stride + x, bits + from * stride + x, bytes);
    }
    return true;
}

// The same shift along the rows, to the right if dx is positive, with the same return values. The
// columns left behind keep their old pixels.
bool PainterCanvas::MovePixelsSideways(const Rect& deviceRect, int32_t dx) {
    QImage* image = TargetImage();
    if (!image || image->depth() != 32) return false;
    const QRect area = ToQRect(deviceRect.Normalized()).translated(ImageOffset()) & image->rect();
    const int columns = area.width() - std::abs(dx);
    if (area.isEmpty() || dx == 0 || columns <= 0) return true;
    const size_t bytes = size_t(columns) * 4;
    // For a left edge of 10 and dx = -4 reading starts at column 14 and writing at 10.
    const int from = dx > 0 ? area.left() : area.left() - dx;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image->scanLine(y));
        // Source and destination overlap within the row, which memmove allows, so the rows
        // themselves can be taken in any order.
        std::memmove(row + from + dx, row + from, bytes);
    }
    return true;
}

}  // namespace gdi
