#pragma once
// A canvas that draws through an active QPainter: a widget's painter inside
// its paint event, a printer's, or an image's (see BitmapCanvas).
//
// Device units are the painter's coordinates at construction (pixels of the
// paint device). Every output maps its logical coordinates to device pixels
// as the device context rounds them, then draws with anti-aliasing off, so
// that the pixel rules of Canvas hold. Mix modes, inverting fills and
// three-operand blits are exact on raster devices (images, widgets); on a
// printer, which cannot read back its page, black, white and copy modes draw
// and the other modes draw as a copy (inverting ones draw nothing).

#include "platform/gdi/Canvas.h"
#include "platform/gdi/DevicePen.h"
#include "platform/gdi/ScanConverter.h"
#include "platform/gdi/SpanTarget.h"
#include "platform/gdi/TextEngine.h"

#include <QtGui/QTransform>

#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QRawFont;
class QImage;
class QPen;
class QBrush;
class QColor;
class QPointF;
class QSizeF;

namespace gdi {

struct OutlineTools;
class GlyphMask;
struct PixelRows;
class RegionRows;
class ShapeSpans;
struct TextScratch;

class PainterCanvas : public Canvas {
public:
    // The painter must stay active for the canvas's life.
    PainterCanvas(QPainter& painter, DeviceKind kind, const DeviceCaps& caps);
    ~PainterCanvas() override;

    DeviceKind Kind() const override { return kind_; }
    Bitmap CopyPixels(const Rect& deviceRect) override;
    bool MovePixels(const Rect& deviceRect, int32_t dy) override;
    bool MovePixelsSideways(const Rect& deviceRect, int32_t dx) override;
    using Canvas::FillRects;
    QPainter* painter() const { return painter_; }

    // Whether simple outputs on an image take their shortcut (on unless
    // turned off): a rectangle under a map that keeps boxes boxes, with a
    // thin solid pen or none and a solid brush or none, is written straight
    // into the pixels. The pixels are the same either way; the tests draw
    // both ways and compare them.
    void SetShortcuts(bool on) { shortcuts_ = on; }
    // How many pixels the shortcuts of many bands (nested ellipses, filled
    // polygons) write at a time: one of PixelLaneWidths(), or 0 (the
    // default) for the widest this processor offers. The pixels are the
    // same at every width; the tests force each in turn.
    void SetPixelLanes(int32_t lanes) { lanes_ = lanes; }
    // The width that the last of those shortcuts painted at (0: none has),
    // so that the tests see each width run.
    int32_t PixelLanesPainted() const { return lanesPainted_; }

protected:
    // For canvases that own their painter; AttachPainter follows.
    PainterCanvas(DeviceKind kind, const DeviceCaps& caps);
    void AttachPainter(QPainter* painter);

    void DoLine(std::span<const Point> points) override;
    void DoBezier(std::span<const Point> points) override;
    void DoArc(const Rect& box, Point start, Point end) override;
    void DoShape(Shape shape, const Rect& box, Point a, Point b) override;
    void DoPolygon(std::span<const Point> points, std::span<const int32_t> counts) override;
    void DoFillRegion(const Region& deviceRegion, const Brush& b, uint32_t rop) override;
    void DoFillRects(std::span<const Rect> deviceRects, const Brush& b) override;
    void DoPath(const PathData& devicePath, bool fill, bool stroke) override;
    void DoText(int32_t x, int32_t y, uint32_t options, const Rect* rect, std::u16string_view text,
                std::span<const int32_t> dx) override;
    void DoTextPieces(int32_t y, std::u16string_view text, std::span<const int32_t> dx,
                      std::span<const TextPiece> pieces) override;
    void DoStretchBlt(const Rect& dest, const Bitmap& src, const Rect& srcRect, uint32_t rop) override;
    void DoSetPixel(int32_t x, int32_t y, Color c) override;
    Color DoGetPixel(int32_t x, int32_t y) override;
    bool DoFloodFill(int32_t x, int32_t y, Color c, FloodFillType type) override;
    TextMetrics DoTextMetrics() override;
    std::vector<int32_t> DoPartialExtents(std::u16string_view text) override;
    int32_t DoWidestCharAdvance() override;
    std::string DoTextFace() override;
    bool ReportsTextInk() const override { return true; }

    void DoNestedEllipses(std::span<const Rect> boxes, std::span<const Color> colors) override;
    void DoFilledPolygons(std::span<const Point> points, std::span<const int32_t> counts,
                          std::span<const Color> colors) override;

private:
    struct RasterOutline;
    // The pixels of the last small polygon, from its first point: runs by rows.
    struct PolygonRows {
        PolyFillMode mode = PolyFillMode::Alternate;
        std::vector<QPoint> shape;  // the outline less its first point, from it
        std::vector<std::pair<int32_t, Span>> fill;     // the area
        std::vector<std::pair<int32_t, Span>> inner;    // the area less the thin pen's pixels
        std::vector<std::pair<int32_t, Span>> outline;  // the thin pen's runs as its walk makes them
    };
    using StrokeFunction = std::function<void(QPainter&)>;
    bool Prepare();
    bool IsRaster() const;
    // The image the painter draws on, when device pixels are its pixels
    // (moved by ImageOffset).
    QImage* TargetImage() const;
    QPoint ImageOffset() const;
    // The device pixels the painter can reach, with one to spare all round.
    QRect Reachable() const;
    // The device pixels an output can change: the target within the clip region.
    QRect VisibleArea() const;
    // Sets the composition for a mix mode; false when nothing is to be drawn.
    bool ApplyMix(Rop2 rop, QColor& color);
    QBrush MakeBrush(const Brush& b) const;

    // ---- devices without pixels of their own: outlines through the painter
    // The mixed pen and brush of a filled outline; false when the mix draws nothing.
    bool MixOutlineTools(const XForm& m, OutlineTools& tools);
    void FillAndStroke(const std::function<void(QPainter&, const QBrush&)>& fill, const StrokeFunction& stroke);
    void StrokePath(const QPainterPath& devicePath);

    // ---- raster devices: rows of spans and runs of pixels, written straight
    // into the image where the painter draws on one (PainterCanvasRaster.cpp)
    // Where spans of the brush go under the mix; false when nothing is drawn.
    bool MakeTarget(std::optional<SpanTarget>& target, const QBrush& brush, Rop2 mix);
    bool MakeTarget(std::optional<SpanTarget>& target, const QColor& color, Rop2 mix);
    bool MakeTarget(std::optional<SpanTarget>& target, const Brush& brush, Rop2 mix);
    RasterOutline OutlineOf(const DevicePen& pen, std::vector<std::vector<QPoint>> polylines);
    RasterOutline OutlineOf(const DevicePen& pen, const QPainterPath& devicePath);
    // The outline of a wide pen's stroke along the path, built from the parts
    // of the path that can show.
    void AddStroke(RasterOutline& outline, const QPen& pen, const QPainterPath& devicePath) const;
    // Fills the area with the current brush and draws the outline with the
    // pen, never touching a pixel twice under a mix other than copying.
    void PaintArea(const AreaScan& area, const RasterOutline& outline);
    void DrawOutline(const RasterOutline& outline);
    // Every pixel the outline draws within the window.
    RegionRows OutlinePixels(const RasterOutline& outline, const QRect& window);
    DevicePen RasterPen(const XForm& m) const;
    void RasterLine(std::span<const Point> points);
    void RasterStroke(const QPainterPath& devicePath);
    void RasterShape(Shape shape, const Rect& box, Point a, Point b);
    void RasterRectangle(const Rect& device, const DevicePen& pen);
    // The shortcut of RasterRectangle (see SetShortcuts); false when it does
    // not apply and nothing was drawn.
    bool DirectRectangle(const Rect& device, const XForm& m);
    void RasterThinShape(const ShapeSpans& shape, const QColor& penColor);
    void RasterPolygon(std::span<const Point> points, std::span<const int32_t> counts);
    // A shortcut of small polygons (see SetShortcuts): the outline's first
    // point when its rows are known (scanned now or for a polygon of the
    // same shape before), nothing when it is too large to keep.
    std::optional<QPoint> SmallPolygonAt(const std::vector<QPoint>& outline);
    // The known area moved to the first point.
    AreaScan KnownPolygonArea(QPoint origin) const;
    // The known polygon at its first point on an image, with a thin solid
    // pen or none.
    void PaintKnownPolygon(QPoint origin, bool framed);
    void RasterPath(const PathData& devicePath, bool fill, bool stroke);
    void RasterFillRegion(const Region& deviceRegion, const QBrush& brush, Rop2 mix);
    // Device rectangles filled on a device without pixels of its own, each
    // on its own as fillRect fills it, under one setting of pen and brush
    // (so that a printer or PDF file writes the brush once).
    template <typename Rects>
    void VectorFillRects(const Rects& rects, const QBrush& brush);
    // Glyphs of one face at their positions (in the frame's units) from the
    // glyph mask cache, blended straight into the target image; false when
    // the device or the size leaves them to the painter.
    bool RasterGlyphs(uint64_t faceId, const QRawFont& font, std::span<const quint32> glyphs,
                      std::span<const QPointF> positions, const QTransform& frame, QRgb color, bool smooth,
                      const std::optional<QRect>& clipRect);
    void BlendMask(GlyphMask mask, int32_t ox, int32_t oy, const QRect& window, const RegionRows* clipRows,
                   uchar* bits, qsizetype stride, QPoint offset, int32_t imageRight, QRgb color, bool premultiplied);
    void DrawPlacedGlyphs(TextEngine::Face& face, const TextEngine::PaintInfo& info, double baseline,
                          const QTransform& frame, const QColor& color, bool smooth,
                          const std::optional<QRect>& clipRect, const std::function<void()>& framePainter);
    // The frame of a text output: logical units, upright, y down, origin at
    // the reference point, turned by the escapement.
    QTransform TextFrame(const XForm& m, int32_t x, int32_t y) const;
    template <typename Rects>
    void FillRects(const Rects& rects, const QBrush& brush, Rop2 mix);
    // The target image's pixels for the shortcuts that write many bands:
    // false unless the shortcuts are on, the canvas draws on an image whose
    // pixels it can write, the pen is null and the mix copies.
    bool BandTarget(PixelRows& rows);

    void InvalidateClip() { clipApplied_ = false; }

    QPainter* painter_ = nullptr;
    DeviceKind kind_;
    QTransform base_;
    bool clipApplied_ = false;
    std::optional<QRegion> appliedClip_;
    bool shortcuts_ = true;
    int32_t lanes_ = 0;
    int32_t lanesPainted_ = 0;
    std::unique_ptr<PolygonRows> polygonRows_;
    std::unique_ptr<TextScratch> textScratch_;  // the buffers of a text output, kept from one to the next
};

}  // namespace gdi
