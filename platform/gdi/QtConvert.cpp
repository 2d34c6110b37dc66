/*
 * Translates colours, rectangles, paths, masks and raster operations between the drawing layer's
 * types and Qt's. Path data goes out through ToPainterPath and comes back through
 * AppendPainterPath, while Flattened stays within path data. Raster operations are handled as
 * truth tables: the two reducers test a ternary operation's eight-bit table for an operand it
 * ignores and shrink it to a binary code, and ApplyRop3 evaluates such a table on pixel values.
 * Nothing is kept between calls.
 */
#include "platform/gdi/QtConvert.h"

#include "platform/gdi/Spans.h"

#include <QtGui/QImage>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace gdi {

QColor ToQColor(Color c) {
    const Color rgb = ResolveColor(c);
    return QColor(static_cast<int>(RedOf(rgb)), static_cast<int>(GreenOf(rgb)), static_cast<int>(BlueOf(rgb)));
}

// The alpha byte of the pixel is dropped; only the three colour channels carry over.
Color FromQRgb(QRgb rgb) {
    return Rgb(static_cast<uint32_t>(qRed(rgb)), static_cast<uint32_t>(qGreen(rgb)), static_cast<uint32_t>(qBlue(rgb)));
}

QRect ToQRect(const Rect& r) {
    // Both edges are clamped before the subtraction, so the width is at most 1073741823 +
    // 1073741824 = 2147483647, which still fits an int.
    const int32_t left = OnPlane(r.left), top = OnPlane(r.top);
    return QRect(left, top, OnPlane(r.right) - left, OnPlane(r.bottom) - top);
}

// Reads one byte per pixel, so the mask must have an 8-bit format. Rows are handed over from top
// to bottom, including those without a run.
QRegion RegionFromMask(const QImage& mask, QPoint offset) {
    BandBuilder bands;
    SpanList runs;
    for (int row = 0; row < mask.height(); ++row) {
        const uchar* line = mask.constScanLine(row);
        // The list is reused for each row; without the clear, runs of earlier rows would be
        // repeated in this one.
        runs.clear();
        for (int x = 0; x < mask.width();) {
            while (x < mask.width() && line[x] == 0) ++x;
            const int start = x;
            while (x < mask.width() && line[x] != 0) ++x;
            // The end is exclusive: bytes 0 5 5 0 give the run 1..3. A row that ends in zeros also
            // hands over a last, empty run, here 4..4.
            AppendSpan(runs, start + offset.x(), x + offset.x());
        }
        bands.AddRow(row + offset.y(), runs);
    }
    return bands.Finish();
}

QPainterPath ToPainterPath(const PathData& path, PolyFillMode mode) {
    QPainterPath out;
    out.setFillRule(mode == PolyFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    // The shorter of the two arrays sets the limit, so arrays of unequal length are not read past
    // their end.
    const size_t n = std::min(path.points.size(), path.types.size());
    for (size_t i = 0; i < n; ++i) {
        const QPointF p(path.points[i].x, path.points[i].y);
        const uint8_t type = path.types[i] & ~PT_CLOSEFIGURE;
        bool closes = path.types[i] & PT_CLOSEFIGURE;
        if (type == PT_MOVETO) {
            out.moveTo(p);
        } else if (type == PT_BEZIERTO && i + 2 < n) {
            // The curve starts at the painter path's current position, so only the two control
            // points and the end are taken from the data.
            const QPointF c2(path.points[i + 1].x, path.points[i + 1].y);
            const QPointF e(path.points[i + 2].x, path.points[i + 2].y);
            out.cubicTo(p, c2, e);
            // A curve's close flag sits on its end point, the third of the triple, not on the
            // point read at the top of the loop.
            closes = path.types[i + 2] & PT_CLOSEFIGURE;
            i += 2;
        } else {
            // A Bezier point without two more behind it also lands here and becomes a line.
            out.lineTo(p);
        }
        if (closes) out.closeSubpath();
    }
    return out;
}

void AppendPainterPath(PathData& out, const QPainterPath& path, bool closeFigures) {
    auto add = [&out](const QPointF& p, uint8_t type) {
        out.points.push_back({RoundCoord(p.x()), RoundCoord(p.y())});
        out.types.push_back(type);
    };
    // Starting at the current size keeps closeFigure away from points that were in the output
    // before this call.
    size_t figureStart = out.points.size();
    auto closeFigure = [&]() {
        if (!closeFigures || out.points.size() <= figureStart) return;
        // Qt closes with a line back to the start; a closed figure does not need it.
        if (out.points.size() > figureStart + 1 && out.points.back() == out.points[figureStart] &&
            out.types.back() == PT_LINETO) {
            // Points are compared after rounding. A square sent as five points loses the repeated
            // corner, and the flag then goes on the fourth. A curve that ends at the start keeps
            // its end point, since its triple must stay whole.
            out.points.pop_back();
            out.types.pop_back();
        }
        out.types.back() |= PT_CLOSEFIGURE;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            // A move ends the figure before it, so the flag must be set before figureStart
            // advances. On the first move there is no figure yet and the call does nothing.
            closeFigure();
            figureStart = out.points.size();
            add(e, PT_MOVETO);
            break;
        case QPainterPath::LineToElement:
            add(e, PT_LINETO);
            break;
        case QPainterPath::CurveToElement:
            add(e, PT_BEZIERTO);
            break;
        case QPainterPath::CurveToDataElement:
            // Qt stores a curve as one CurveToElement followed by two data elements, which gives
            // the three consecutive PT_BEZIERTO points that ToPainterPath reads back.
            add(e, PT_BEZIERTO);
            break;
        }
    }
    // No move follows the last figure, so it is closed here.
    closeFigure();
}

PathData Flattened(const PathData& path) {
    PathData out;
    const size_t n = std::min(path.points.size(), path.types.size());
    for (size_t i = 0; i < n; ++i) {
        const uint8_t type = path.types[i] & ~PT_CLOSEFIGURE;
        // A curve needs the point before it as its start and two points after it. Where either is
        // lacking, the point becomes a line that keeps its close flag.
        if (type != PT_BEZIERTO || i == 0 || i + 2 >= n) {
            out.points.push_back(path.points[i]);
            out.types.push_back(type == PT_BEZIERTO ? static_cast<uint8_t>(PT_LINETO | (path.types[i] & PT_CLOSEFIGURE))
                                                    : path.types[i]);
            continue;
        }
        const QPointF p0(path.points[i - 1].x, path.points[i - 1].y);
        const QPointF p1(path.points[i].x, path.points[i].y);
        const QPointF p2(path.points[i + 1].x, path.points[i + 1].y);
        const QPointF p3(path.points[i + 2].x, path.points[i + 2].y);
        const double length = QLineF(p0, p1).length() + QLineF(p1, p2).length() + QLineF(p2, p3).length();
        // About one step per four units of the control polygon's length: 100 units give 25 steps,
        // and short curves still get 2.
        const int steps = std::clamp(static_cast<int>(length / 4), 2, 256);
        const uint8_t closeFlag = path.types[i + 2] & PT_CLOSEFIGURE;
        // The start point is already in the output, so first steps that round to it are skipped.
        Point last = path.points[i - 1];
        for (int s = 1; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps, u = 1 - t;
            const QPointF q = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
            const Point pt{RoundCoord(q.x()), RoundCoord(q.y())};
            // Steps that round to the same pixel are dropped, except the last: at t = 1 the
            // formula gives p3, and the close flag below needs that point to sit on.
            if (pt == last && s < steps) continue;
            out.points.push_back(pt);
            out.types.push_back(PT_LINETO);
            last = pt;
        }
        out.types.back() |= closeFlag;
        i += 2;
    }
    return out;
}

namespace {

// Bit k of a ternary operation's index byte is the result for pattern bit
// (k >> 2), source bit (k >> 1) & 1 and destination bit k & 1.
uint8_t RopByte(uint32_t rop) { return static_cast<uint8_t>((rop >> 16) & 0xFF); }

// Binary operations: bit (pen * 2 + dest) of (code - 1).
uint8_t Rop2Table(Rop2 r) { return static_cast<uint8_t>((static_cast<int32_t>(r) - 1) & 0x0F); }

}  // namespace

// Each table bit is compared with the one whose source bit is flipped; a difference means that the
// source matters. Byte 0xF0 passes with table 1100b = 12, hence code 13, while 0xCC fails at k =
// 0.
std::optional<Rop2> PatternRopAsRop2(uint32_t rop) {
    const uint8_t b = RopByte(rop);
    uint8_t table = 0;
    for (int k = 0; k < 8; ++k) {
        const int p = k >> 2, s = (k >> 1) & 1, d = k & 1;
        const int other = (p << 2) | ((1 - s) << 1) | d;
        if (((b >> k) & 1) != ((b >> other) & 1)) return std::nullopt;
        if ((b >> k) & 1) table |= static_cast<uint8_t>(1 << (p * 2 + d));
    }
    return static_cast<Rop2>(table + 1);
}

// The same test with the pattern bit flipped, the source taking the pen's place. Byte 0x88 has
// bits 3 and 7 set, which both map to table bit 3, so the table is 8 and the code 9.
std::optional<Rop2> SourceRopAsRop2(uint32_t rop) {
    const uint8_t b = RopByte(rop);
    uint8_t table = 0;
    for (int k = 0; k < 8; ++k) {
        const int p = k >> 2, s = (k >> 1) & 1, d = k & 1;
        const int other = ((1 - p) << 2) | (s << 1) | d;
        if (((b >> k) & 1) != ((b >> other) & 1)) return std::nullopt;
        if ((b >> k) & 1) table |= static_cast<uint8_t>(1 << (s * 2 + d));
    }
    return static_cast<Rop2>(table + 1);
}

// Copies each table bit to both source values, so the result ignores the source: code 13 gives
// byte 0xF0. Only bits 16 to 23 are filled, so compare results by that byte and not with complete
// operation codes.
uint32_t Rop2AsPatternRop(Rop2 r) {
    const uint8_t table = Rop2Table(r);
    uint32_t b = 0;
    for (int k = 0; k < 8; ++k) {
        const int p = k >> 2, d = k & 1;
        if ((table >> (p * 2 + d)) & 1) b |= 1u << k;
    }
    return b << 16;
}

QPainter::CompositionMode CompositionModeFor(Rop2 r) {
    switch (r) {
    case Rop2::Black: return QPainter::RasterOp_ClearDestination;
    case Rop2::NotMergePen: return QPainter::RasterOp_NotSourceAndNotDestination;
    case Rop2::MaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case Rop2::NotCopyPen: return QPainter::RasterOp_NotSource;
    case Rop2::MaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case Rop2::Not: return QPainter::RasterOp_NotDestination;
    case Rop2::XorPen: return QPainter::RasterOp_SourceXorDestination;
    case Rop2::NotMaskPen: return QPainter::RasterOp_NotSourceOrNotDestination;
    case Rop2::MaskPen: return QPainter::RasterOp_SourceAndDestination;
    case Rop2::NotXorPen: return QPainter::RasterOp_NotSourceXorDestination;
    case Rop2::MergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case Rop2::MergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case Rop2::MergePen: return QPainter::RasterOp_SourceOrDestination;
    case Rop2::White: return QPainter::RasterOp_SetDestination;
    // Nop shares the mode of CopyPen, which does paint, so a caller has to skip drawing for Nop
    // itself.
    case Rop2::Nop: case Rop2::CopyPen: default: return QPainter::CompositionMode_SourceOver;
    }
}

// Joins one term for each set bit of the table, working on all 32 bits at once. Byte 0x5A amounts
// to pattern xor dest: 0xF0 with 0xFF gives 0x0F. The top byte is combined like the others, so an
// alpha value there does not survive by itself.
uint32_t ApplyRop3(uint8_t rop, uint32_t pattern, uint32_t source, uint32_t dest) {
    uint32_t result = 0;
    for (int k = 0; k < 8; ++k) {
        if (!((rop >> k) & 1)) continue;
        result |= ((k & 4) ? pattern : ~pattern) & ((k & 2) ? source : ~source) & ((k & 1) ? dest : ~dest);
    }
    return result;
}

}  // namespace gdi
