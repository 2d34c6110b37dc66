/*
 * Turns glyph outline data into integer polygons and fills them. DrawGlyph fetches the bytes from
 * the canvas, GlyphOutlinePolygons walks their contours and records, and DrawGlyphOutline moves
 * the result to its origin and hands it over in one PolyPolygon call. The points of the contours
 * lie one after another in a single list, which only the counts divide, so the two must grow
 * together.
 */
#include "foundation/TtfHelp.h"

#include "foundation/LittleEndian.h"
#include "foundation/QBezier.h"
#include "platform/gdi/GlyphOutline.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

// Points per quadratic piece (t = 0, 0.2 ... 1).
constexpr size_t kSplineSteps = 6;
// Once more points than this exist (over all contours), no further spline
// piece is added and each contour ends after its current record; a
// contour is still closed with its two points. Line records are taken
// whole: their points are bounded by the data itself.
constexpr size_t kPointLimit = 1000;

// Exactly 1000 points are not past the limit, so one more spline piece may still bring the list to
// 1006.
bool PastLimit(const std::vector<gdi::Point>& out) { return out.size() > kPointLimit; }

uint32_t ReadU32(std::span<const uint8_t> d, size_t at) { return static_cast<uint32_t>(GetLittleEndian(&d[at], 4)); }
int32_t ReadI32(std::span<const uint8_t> d, size_t at) { return static_cast<int32_t>(ReadU32(d, at)); }
uint16_t ReadU16(std::span<const uint8_t> d, size_t at) { return static_cast<uint16_t>(GetLittleEndian(&d[at], 2)); }

struct FixedPoint {
    int32_t x, y;
};
FixedPoint ReadPoint(std::span<const uint8_t> d, size_t at) { return {ReadI32(d, at), ReadI32(d, at + 4)}; }

gdi::Point ToInt(FixedPoint p) { return {gdi::RoundFixed(p.x), gdi::RoundFixed(p.y)}; }
// Adds in 64 bits, since the sum of two large coordinates may not fit 32; the half of it does
// again.
FixedPoint MidPoint(FixedPoint a, FixedPoint b) {
    return {static_cast<int32_t>((static_cast<int64_t>(a.x) + b.x) / 2),
            static_cast<int32_t>((static_cast<int64_t>(a.y) + b.y) / 2)};
}

void AddSpline(std::vector<gdi::Point>& out, FixedPoint a, FixedPoint b, FixedPoint c) {
    // The control points are rounded to whole units before the curve is worked out, so
    // neighbouring pieces get the same rounded joint.
    const std::array<gdi::Point, 3> controls{ToInt(a), ToInt(b), ToInt(c)};
    std::array<gdi::Point, kSplineSteps> piece;
    QuadBezierPoints(controls, piece);
    out.insert(out.end(), piece.begin(), piece.end());
}

void AddCubic(std::vector<gdi::Point>& out, FixedPoint a, FixedPoint b, FixedPoint c, FixedPoint d) {
    const std::array<gdi::Point, 4> controls{ToInt(a), ToInt(b), ToInt(c), ToInt(d)};
    std::array<gdi::Point, kSplineSteps> piece;
    BezierPoints(3, static_cast<int32_t>(kSplineSteps) - 1, controls, piece);
    out.insert(out.end(), piece.begin(), piece.end());
}

// The points of one record; `previous` is where the record starts and
// becomes where it ends.
void WalkRecord(std::vector<gdi::Point>& out, uint16_t type, std::span<const uint8_t> d, size_t at, size_t count,
                FixedPoint& previous) {
    // An empty record leaves `previous` as it is; without this return, p.back() below would read
    // from an empty vector.
    if (count == 0) return;
    std::vector<FixedPoint> p(count);
    for (size_t k = 0; k < count; ++k) p[k] = ReadPoint(d, at + k * gdi::kFixedPointSize);
    if (type == gdi::kQSplineRecord && count >= 2) {
        FixedPoint a = previous;
        size_t k = 0;
        // Points before the last are control points, and the curve passes midway between two
        // neighbours. With p0, p1, p2 the first piece runs from `previous` by p0 to the middle of
        // p0 and p1, the second from there by p1 to p2.
        while (k + 1 < count && !PastLimit(out)) {
            const FixedPoint b = p[k];
            FixedPoint c;
            if (k + 2 == count) {
                c = p[k + 1];
                k += 2;
            } else {
                c = MidPoint(p[k], p[k + 1]);
                k += 1;
            }
            AddSpline(out, a, b, c);
            a = c;
        }
    } else if (type == gdi::kCSplineRecord && count >= 3) {
        FixedPoint a = previous;
        // Takes three points a piece: two controls and the end. One or two points left over add no
        // piece.
        for (size_t k = 0; k + 2 < count && !PastLimit(out); k += 3) {
            AddCubic(out, a, p[k], p[k + 1], p[k + 2]);
            a = p[k + 2];
        }
    } else if (type == gdi::kLineRecord || type == gdi::kQSplineRecord || type == gdi::kCSplineRecord) {
        // A spline record too short for a piece can only be straight.
        for (const FixedPoint& q : p) out.push_back(ToInt(q));
    }
    // Holds even if the limit or a leftover cut the curve short: the record's last point is its
    // end.
    previous = p.back();
}

}  // namespace

TGlyphPolygons GlyphOutlinePolygons(std::span<const uint8_t> data) {
    TGlyphPolygons result;
    std::vector<gdi::Point>& points = result.points;
    size_t pos = 0;
    while (data.size() - pos >= gdi::kContourHeaderSize) {
        const uint32_t cb = ReadU32(data, pos);
        if (ReadU32(data, pos + 4) != gdi::kPolygonContour) break;
        // The size must cover its own header, or the walk could stand still, and must stay within
        // the data, so that pos never exceeds data.size() and the unsigned subtraction in the loop
        // condition cannot wrap.
        if (cb < gdi::kContourHeaderSize || cb > data.size() - pos) break;
        const size_t end = pos + cb;
        const FixedPoint start = ReadPoint(data, pos + 8);
        const size_t first = points.size();
        FixedPoint previous = start;
        size_t at = pos + gdi::kContourHeaderSize;
        while (end - at >= gdi::kRecordHeaderSize) {
            const uint16_t type = ReadU16(data, at);
            const size_t count = ReadU16(data, at + 2);
            // Keeps `at` from passing `end`, on which the subtraction in this loop's condition
            // relies in the same way.
            if (count * gdi::kFixedPointSize > end - at - gdi::kRecordHeaderSize) break;
            WalkRecord(points, type, data, at + gdi::kRecordHeaderSize, count, previous);
            at += gdi::kRecordHeaderSize + count * gdi::kFixedPointSize;
            // Leaves this contour only; the outer loop goes on to the next one.
            if (PastLimit(points)) break;
        }
        // Closed through the start point back to the contour's first point.
        points.push_back({start.x >> 16, start.y >> 16});
        // There is a point at `first` even when the contour had no records, because the start
        // point has just been added. Such a contour consists of its start point twice.
        const gdi::Point firstPoint = points[first];
        points.push_back(firstPoint);
        result.counts.push_back(static_cast<int32_t>(points.size() - first));
        pos = end;
    }
    // Done once, after all contours are closed, so that the curves and closing points above all
    // work with y upwards.
    for (gdi::Point& p : points) p.y = -p.y;
    return result;
}

void DrawGlyphOutline(gdi::Canvas& canvas, std::span<const uint8_t> data, gdi::Point origin) {
    TGlyphPolygons polygons = GlyphOutlinePolygons(data);
    if (polygons.counts.empty()) return;
    for (gdi::Point& p : polygons.points) {
        // The sum is formed in 64 bits and then held to the coordinate range, so a far origin
        // cannot wrap a point to the other side.
        p.x = gdi::Saturated(int64_t{p.x} + origin.x);
        p.y = gdi::Saturated(int64_t{p.y} + origin.y);
    }
    canvas.PolyPolygon(polygons.points, polygons.counts);
}

void DrawGlyph(gdi::Canvas& canvas, char16_t code, int32_t x, int32_t y, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    const gdi::Mat2 matrix{gdi::ToFixed(c), gdi::ToFixed(s), gdi::ToFixed(-s), gdi::ToFixed(c)};
    gdi::GlyphMetrics metrics;
    // The call with an empty buffer asks for the size; zero or a negative result means there is
    // nothing to draw.
    const int64_t size = canvas.GetGlyphOutline(code, &metrics, {}, matrix);
    if (size <= 0) return;
    std::vector<uint8_t> buffer(static_cast<size_t>(size), 0);
    // The bytes are used only if the second call reports the size the buffer was made for.
    if (canvas.GetGlyphOutline(code, &metrics, buffer, matrix) != size) return;
    DrawGlyphOutline(canvas, buffer, {x, y});
}
