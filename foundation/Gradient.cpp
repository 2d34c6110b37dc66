/*
 * Paints gradients as flat-coloured polygons or ellipses on a canvas. Each renderer takes the same
 * path: it skips an empty rectangle, works out the geometry about a centre, derives the band
 * count, sets that count in the palette through RampScope and then asks ColorAt for one colour per
 * band. The count must be set before the first ColorAt, because it decides how the ramp is spread
 * over the bands. The palette is thus changed during painting, and its OnChange can run both on
 * entry and when the scope ends.
 */
#include "foundation/Gradient.h"

#include "foundation/PointHelpers.h"
#include "foundation/Rounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace {

// Sets the band count (and edge margin) while a renderer paints and puts the
// palette's own values back afterwards.
class RampScope {
public:
    // The old values are saved in the initializer list, before the body changes the palette. A
    // null margin means that the edge margin is neither set nor restored.
    RampScope(TGradientpalette& palette, int32_t bands, const double* margin)
        : palette_(palette), rampSize_(palette.RampSize()), margin_(palette.EdgeMargin()), touchMargin_(margin) {
        palette_.SetRampSize(bands);
        if (margin) palette_.SetEdgeMargin(*margin);
    }
    ~RampScope() {
        // Being in the destructor, this also happens when the canvas throws in the middle of
        // painting.
        palette_.SetRampSize(rampSize_);
        if (touchMargin_) palette_.SetEdgeMargin(margin_);
    }
    RampScope(const RampScope&) = delete;
    RampScope& operator=(const RampScope&) = delete;

private:
    TGradientpalette& palette_;
    int32_t rampSize_;
    double margin_;
    bool touchMargin_;
};

void SetBandColor(gdi::Canvas& canvas, gdi::Color color) {
    canvas.brush().style = gdi::BrushStyle::Solid;
    canvas.brush().color = color;
}

// The centre of the radial, conical and square gradients, relative to the
// rectangle's top-left: the width moves it in both directions.
TPoint OffsetCentre(int32_t w, int32_t h, double& offsetX, double& offsetY) {
    // The offsets are references, so the caller goes on with the limited values. A 200 x 100
    // rectangle with offsets 0.25 and -0.25 has its centre at (50 + 100, -50 + 50) = (150, 0).
    offsetX = ClampDouble(offsetX, -0.5, 0.5);
    offsetY = ClampDouble(offsetY, -0.5, 0.5);
    return {Trunc(w * static_cast<long double>(offsetX)) + w / 2, Trunc(w * static_cast<long double>(offsetY)) + h / 2};
}

bool Paintable(const gdi::Rect& r) { return r.Width() > 0 && r.Height() > 0; }

}  // namespace

// The rectangle's corners are turned back by the angle, their bounding box is taken, and that box
// is turned forward again. In the turned system the bands are plain vertical strips, and the box
// covers the whole rectangle at any angle.
void GradientLinear(gdi::Canvas& canvas, const gdi::Rect& r, TGradientpalette& palette, double angle, double margin,
                    int32_t step) {
    if (!Paintable(r)) return;
    // A step of 0 or less would break the division that gives the band count.
    step = std::max(step, 1);
    const int32_t w = r.Width(), h = r.Height();
    const TPoint c{w / 2, h / 2};
    std::vector<TPoint> corners(4);
    RectToArray({-c.x, -c.y, w - c.x, h - c.y}, corners);
    for (TPoint& p : corners) p = RotatePointAbout(p, {0, 0}, -angle);
    // One extra unit on each side makes up for corners rounded to whole coordinates.
    const gdi::Rect area = BoundsOfPoints(corners).Inflated(1, 1);
    RectToArray(area, corners);
    for (TPoint& p : corners) p = AddPoints(AddPoints(RotatePointAbout(p, {0, 0}, angle), c), {r.left, r.top});

    // Step is thus the least width of a band: an area 202 wide with step 4 takes at most 50 bands,
    // fewer if the palette's ramp is smaller.
    const int32_t n = std::min(area.Width() / step, palette.RampSize());
    if (n <= 0) return;
    RampScope scope(palette, n, &margin);
    // Each band a quadrilateral from the last one's right side to its own.
    std::vector<gdi::Point> bands;
    std::vector<gdi::Color> colors;
    // p0 and p3 carry the right edge of the last band over as the left edge of the next.
    // Neighbours use the very same points, so rounding opens no gap between them.
    TPoint p0 = corners[0], p3 = corners[3];
    for (int32_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i + 1) / n;
        const TPoint a = LerpPoint(corners[0], corners[1], t);
        const TPoint b = LerpPoint(corners[3], corners[2], t);
        bands.insert(bands.end(), {p0, a, b, p3});
        colors.push_back(palette.ColorAt(i));
        p0 = a;
        p3 = b;
    }
    const std::vector<int32_t> counts(static_cast<size_t>(n), 4);
    // Without a pen the bands get no outline, which would cover part of their neighbours.
    canvas.pen().style = gdi::PenStyle::Null;
    canvas.FilledPolygons(bands, counts, colors);
    canvas.pen().style = gdi::PenStyle::Solid;
}

void GradientRadial(gdi::Canvas& canvas, const gdi::Rect& r, TGradientpalette& palette, double offsetX,
                    double offsetY, double margin, int32_t step) {
    if (!Paintable(r)) return;
    step = std::max(step, 1);
    const int32_t w = r.Width(), h = r.Height();
    const TPoint c = OffsetCentre(w, h, offsetX, offsetY);
    // The corner farthest from the centre: once the centre moves right, the left edge is the more
    // distant one, and likewise for the height.
    const TPoint far{offsetX > 0 ? 0 : w, offsetY > 0 ? 0 : h};
    const int32_t d = Trunc(std::hypot(static_cast<double>(far.x - c.x), static_cast<double>(far.y - c.y)));
    // The extra 2 makes up for the truncated distance, so the far corner is still covered. An 80 x
    // 60 rectangle without offset has d = 50 and outer = 52; step 5 gives 10 bands, f = 5.2 and
    // radii 52, 47, 42 and so on down to 6.
    const int32_t outer = d + 2;
    const int32_t n = std::min(d / step, palette.RampSize());
    if (n <= 0) return;
    const double f = static_cast<double>(outer) / n;
    RampScope scope(palette, n, &margin);
    canvas.pen().style = gdi::PenStyle::Null;
    const int32_t x = c.x + r.left, y = c.y + r.top;
    std::vector<gdi::Rect> circles;
    std::vector<gdi::Color> colors;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t radius = outer - Trunc(k * f);
        circles.push_back({x - radius, y - radius, x + radius, y + radius});
        colors.push_back(palette.ColorAt(k));
    }
    // Each circle over the one before: every band is painted once, as a ring.
    canvas.NestedEllipses(circles, colors);
}

void GradientCone(gdi::Canvas& canvas, const gdi::Rect& r, TGradientpalette& palette, double offsetX, double offsetY,
                  double angle) {
    if (!Paintable(r)) return;
    const TPoint c = AddPoints(OffsetCentre(r.Width(), r.Height(), offsetX, offsetY), {r.left, r.top});
    // Longer than the rectangle's diagonal, since it is more than width and height together.
    const double u = (r.right - r.left + 1) + (r.bottom - r.top);
    // At most 90 steps for the half turn, so a wedge spans 2 degrees or more.
    const int32_t n = std::min(palette.RampSize(), 90);
    if (n <= 0) return;
    // One colour more than steps, because the loop below includes both ends: wedge 0 lies on the
    // angle itself and wedge n opposite it.
    RampScope scope(palette, n + 1, nullptr);
    const double da = 180.0 / n;
    auto at = [&](double degrees) {
        const double a = degrees * std::numbers::pi / 180.0;
        return gdi::Point{c.x + Trunc(u * std::cos(a)), c.y + Trunc(u * std::sin(a))};
    };
    // Each wedge and its mirror image, in turn.
    std::vector<gdi::Point> wedges;
    std::vector<gdi::Color> colors;
    for (int32_t i = 0; i <= n; ++i) {
        // Each wedge is centred on its direction: with n = 90, wedge 0 spans -1 to +1 degree about
        // the angle and wedge 90 spans 179 to 181. At these two ends the mirror image falls on the
        // wedge itself, in the same colour.
        wedges.insert(wedges.end(), {c, at(angle + (i - 0.5) * da), at(angle + (i + 0.5) * da)});
        wedges.insert(wedges.end(), {c, at(angle + 360 - (i - 0.5) * da), at(angle + 360 - (i + 0.5) * da)});
        colors.insert(colors.end(), 2, palette.ColorAt(i));
    }
    const std::vector<int32_t> counts(colors.size(), 3);
    canvas.pen().style = gdi::PenStyle::Null;
    canvas.FilledPolygons(wedges, counts, colors);
}

void GradientRect(gdi::Canvas& canvas, const gdi::Rect& r, TGradientpalette& palette, double offsetX,
                  double offsetY, double angle, double margin, int32_t step) {
    if (!Paintable(r)) return;
    step = std::max(step, 1);
    const int32_t w = r.Width(), h = r.Height();
    const TPoint c = OffsetCentre(w, h, offsetX, offsetY);
    std::vector<TPoint> corners(4);
    RectToArray({0, 0, w, h}, corners);
    for (TPoint& p : corners) p = RotatePointAbout(p, c, -angle);
    const gdi::Rect box = BoundsOfPoints(corners).Inflated(1, 1);
    // The greatest distance from the centre to a side of the turned-back box, so that a square of
    // this half side covers the rectangle even when the centre is off the middle.
    const int32_t d = std::max({c.x - box.left, box.right - c.x, c.y - box.top, box.bottom - c.y});
    const int32_t n = std::min(palette.RampSize(), d / step);
    if (n <= 0) return;
    const double f = static_cast<double>(d) / n;
    RampScope scope(palette, n, &margin);
    std::vector<gdi::Point> squares;
    for (int32_t i = 0; i < n; ++i) {
        // With d = 50 and 10 bands f is 5, and the half sides run 50, 45 and so on down to 5.
        const double inset = i * f;
        const gdi::Rect square{Trunc(c.x - d + inset), Trunc(c.y - d + inset), Trunc(c.x + d - inset),
                               Trunc(c.y + d - inset)};
        RectToArray(square, corners);
        for (const TPoint& corner : corners) squares.push_back(AddPoints(RotatePointAbout(corner, c, angle), {r.left, r.top}));
    }
    // Each band is the ring between its square and the next one (alternate
    // filling), so that every pixel is painted once.
    canvas.pen().style = gdi::PenStyle::Null;
    const gdi::PolyFillMode fillMode = canvas.SetPolyFillMode(gdi::PolyFillMode::Alternate);
    const int32_t ring[] = {4, 4};
    for (int32_t i = 0; i < n; ++i) {
        SetBandColor(canvas, palette.ColorAt(i));
        // Eight points are this square and the next, of which alternate filling paints only the
        // ring between. The last square has no successor and is filled whole with four.
        const std::span<const gdi::Point> band(squares.data() + 4 * i, i + 1 < n ? 8 : 4);
        canvas.PolyPolygon(band, std::span<const int32_t>(ring, band.size() / 4));
    }
    // The fill mode belongs to the canvas, so the previous one is put back for whatever is drawn
    // next.
    canvas.SetPolyFillMode(fillMode);
    canvas.pen().style = gdi::PenStyle::Solid;
}
