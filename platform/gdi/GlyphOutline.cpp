/*
 * Builds the outline of a character or a text cluster as polygon records in a byte buffer,
 * together with its metrics. The text is resolved to glyphs of a face, and each glyph's shape
 * comes from the font file or, where that cannot be loaded, from the raw font's path. Both sources
 * become the same list of contours, already scaled and put through the caller's matrix. The
 * metrics are measured on those contours in floating point, while the records are written from
 * them in 16.16 fixed point. GetGlyphOutline() wraps the character case in a protocol of asking
 * for the size and then copying.
 */
#include "platform/gdi/GlyphOutline.h"

#include "platform/gdi/FontFileOutline.h"
#include "platform/gdi/TextEngine.h"

#include <QtGui/QPainterPath>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace gdi {

namespace {

struct P {
    double x = 0, y = 0;
};

// Points are compared in this rounded form, the one that gets written, so tiny differences between
// doubles do not make two ends differ.
struct FixedPoint {
    Fixed x = 0, y = 0;
    friend bool operator==(const FixedPoint&, const FixedPoint&) = default;
};
FixedPoint ToFixedPoint(P p) { return {ToFixed(p.x), ToFixed(p.y)}; }

// One contour in final coordinates: a start, then pieces that are straight
// (order 1), quadratic (2, one control point) or cubic (3, two).
struct Piece {
    // Tells which control points count. Check it before reading them, since those beyond the order
    // carry no meaning.
    int order = 1;
    P control1;
    P control2;
    P end;
};
// The line from the last end back to the start is implied and not stored once DropClosingLines()
// has run.
struct Contour {
    P start;
    std::vector<Piece> pieces;
};

// Glyph units (y up) to logical units, moved by an offset (y up), then the matrix.
class OutlineMapping {
public:
    OutlineMapping(double scaleX, double scaleY, const Mat2& m, P offset = {})
        : sx_(scaleX), sy_(scaleY), m11_(FromFixed(m.eM11)), m12_(FromFixed(m.eM12)), m21_(FromFixed(m.eM21)),
          m22_(FromFixed(m.eM22)), offset_(offset) {}
    // The offset is added after the scale but before the matrix, so it is in logical units and
    // turns with the glyph. With scale 0.5 and offset 3, a gx of 10 enters the matrix as 8.
    P operator()(double gx, double gy) const {
        const double x = gx * sx_ + offset_.x, y = gy * sy_ + offset_.y;
        return {m11_ * x + m21_ * y, m12_ * x + m22_ * y};
    }

private:
    double sx_, sy_, m11_, m12_, m21_, m22_;
    P offset_;
};

// A contour ends with a straight piece back to its start only where the
// format does not imply it.
void DropClosingLines(std::vector<Contour>& contours) {
    for (Contour& c : contours) {
        // A curve that ends at the start is kept, because its shape would be lost with it.
        if (!c.pieces.empty() && c.pieces.back().order == 1 &&
            ToFixedPoint(c.pieces.back().end) == ToFixedPoint(c.start)) {
            c.pieces.pop_back();
        }
    }
    // A contour left without pieces draws nothing, yet its start would still widen the box that
    // MetricsOf() measures.
    std::erase_if(contours, [](const Contour& c) { return c.pieces.empty(); });
}

std::vector<Contour> ContoursOf(const FontFileOutline& outline, const TextEngine::OutlineInfo& info, const Mat2& m,
                                P offset = {}) {
    // Brings font units to the reference size and then to logical units: with 2048 units per em, a
    // reference em of 100 and scale 0.5, a height of 1024 becomes 25. The stretch widens x alone.
    const double unit = info.referenceEm / outline.unitsPerEm * info.scale;
    const OutlineMapping map(unit * info.stretch, unit, m, offset);
    auto mapped = [&](OutlinePoint p) { return map(p.x, p.y); };
    std::vector<Contour> contours;
    for (const OutlineContour& source : outline.contours) {
        Contour& c = contours.emplace_back(Contour{mapped(source.start), {}});
        for (const OutlinePiece& piece : source.pieces)
            c.pieces.push_back({piece.order, mapped(piece.control1), mapped(piece.control2), mapped(piece.end)});
    }
    DropClosingLines(contours);
    return contours;
}

// The raw font's own path, for faces whose file FreeType cannot read.
std::vector<Contour> ContoursOf(const QPainterPath& path, const TextEngine::OutlineInfo& info, const Mat2& m,
                                P offset = {}) {
    // Reference units have y downwards.
    const OutlineMapping map(info.scale * info.stretch, -info.scale, m, offset);
    auto mapped = [&](const QPointF& q) { return map(q.x(), q.y()); };
    std::vector<Contour> contours;
    P last;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
            case QPainterPath::MoveToElement:
                contours.push_back({mapped(e), {}});
                last = contours.back().start;
                break;
            case QPainterPath::LineToElement:
                // Drawing that begins without a move starts at the last point, which is (0, 0) at
                // first.
                if (contours.empty()) contours.push_back({last, {}});
                last = mapped(e);
                contours.back().pieces.push_back({1, {}, {}, last});
                break;
            case QPainterPath::CurveToElement: {
                if (contours.empty()) contours.push_back({last, {}});
                // A cubic takes three elements: this one is the first control point, and the next
                // two hold the second control point and the end. A curve cut short at the path's
                // end is dropped.
                if (i + 2 >= path.elementCount()) break;
                last = mapped(path.elementAt(i + 2));
                contours.back().pieces.push_back({3, mapped(e), mapped(path.elementAt(i + 1)), last});
                // Steps over the two data elements just used, so the case below meets only stray
                // ones.
                i += 2;
                break;
            }
            case QPainterPath::CurveToDataElement:
                break;
        }
    }
    DropClosingLines(contours);
    return contours;
}

// Writes the low byte first by shifting, so the output does not depend on the byte order of the
// machine.
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutPoint(std::vector<uint8_t>& out, FixedPoint p) {
    // The cast keeps the bits of negative values: -1.0 is -65536 in fixed point and is written as
    // 00 00 FF FF.
    PutU32(out, static_cast<uint32_t>(p.x));
    PutU32(out, static_cast<uint32_t>(p.y));
}
void SetU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// The curve passes through the midpoint of two consecutive control points,
// as a walker computes it.
bool IsImpliedMidpoint(FixedPoint a, FixedPoint b, FixedPoint on) {
    // The sum is taken in 64 bits so that it cannot overflow. The difference of 1 allows for the
    // halving and for each point having been rounded by itself: 3 and 6 give 4, and a curve point
    // at 5 still matches.
    const int64_t mx = (static_cast<int64_t>(a.x) + b.x) / 2, my = (static_cast<int64_t>(a.y) + b.y) / 2;
    return std::llabs(mx - on.x) <= 1 && std::llabs(my - on.y) <= 1;
}

// Writes a 16-byte header and then the records. A triangle has two stored lines, its third being
// implied: 16 bytes of header, 4 of record head and 2 points of 8 bytes make 36.
void WriteContour(std::vector<uint8_t>& out, const Contour& contour) {
    // The size is known only after the records are written, so its place is kept here and filled
    // at the end. It counts the header too.
    const size_t headerAt = out.size();
    PutU32(out, 0);
    PutU32(out, kPolygonContour);
    PutPoint(out, ToFixedPoint(contour.start));
    // Records are collected as point lists and written when their kind changes.
    uint16_t kind = 0;
    std::vector<FixedPoint> points;
    auto flush = [&] {
        if (points.empty()) return;
        PutU16(out, kind);
        PutU16(out, static_cast<uint16_t>(points.size()));
        for (const FixedPoint& p : points) PutPoint(out, p);
        points.clear();
    };
    for (const Piece& piece : contour.pieces) {
        // A record holds at most 65535 points.
        if (points.size() >= 65532) flush();
        if (piece.order == 1) {
            // The flush must come before the kind is set, since it writes the points collected so
            // far under the old kind.
            if (kind != kLineRecord) flush();
            kind = kLineRecord;
            points.push_back(ToFixedPoint(piece.end));
            continue;
        }
        if (piece.order == 3) {
            if (kind != kCSplineRecord) flush();
            kind = kCSplineRecord;
            points.insert(points.end(), {ToFixedPoint(piece.control1), ToFixedPoint(piece.control2), ToFixedPoint(piece.end)});
            continue;
        }
        const FixedPoint control = ToFixedPoint(piece.control1), end = ToFixedPoint(piece.end);
        // In a quadratic record all points but the last are control points. After control A and
        // end E, a next piece with control B whose midpoint with A is E turns A, E into A, B and
        // its own end, and a reader computes E again. A piece that does not join this way needs a
        // record of its own, even though the kind stays the same.
        if (kind == kQSplineRecord && points.size() >= 2 &&
            IsImpliedMidpoint(points[points.size() - 2], control, points.back())) {
            points.back() = control;
        } else {
            flush();
            kind = kQSplineRecord;
            points.push_back(control);
        }
        points.push_back(end);
    }
    flush();
    SetU32(out, headerAt, static_cast<uint32_t>(out.size() - headerAt));
}

GlyphMetrics MetricsOf(const std::vector<Contour>& contours, double advance, const Mat2& m) {
    GlyphMetrics metrics;
    // The advance runs along x before the matrix, so a quarter turn moves it wholly into the y
    // increment.
    const double incX = advance * FromFixed(m.eM11), incY = advance * FromFixed(m.eM12);
    metrics.cellIncX = static_cast<int16_t>(std::clamp(std::lround(incX), -32768L, 32767L));
    metrics.cellIncY = static_cast<int16_t>(std::clamp(std::lround(incY), -32768L, 32767L));
    if (contours.empty()) {
        // A blank glyph such as a space still reports its advance, with a box of one by one.
        metrics.blackBoxX = metrics.blackBoxY = 1;
        return metrics;
    }
    double left = std::numeric_limits<double>::max(), bottom = left;
    double right = std::numeric_limits<double>::lowest(), top = right;
    auto take = [&](P p) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    };
    for (const Contour& c : contours) {
        take(c.start);
        for (const Piece& piece : c.pieces) {
            // A curve stays within the hull of its ends and control points, so the box surely
            // holds it but may be larger than the ink.
            if (piece.order >= 2) take(piece.control1);
            if (piece.order == 3) take(piece.control2);
            take(piece.end);
        }
    }
    // The sides are rounded outwards and y points up. Left 0.4 and right 5.2 give origin 0 and
    // width 6; top 7.1 and bottom -1.5 give origin 8 and height 10.
    const double l = std::floor(left), t = std::ceil(top);
    metrics.glyphOrigin = {static_cast<int32_t>(std::clamp(l, -1e9, 1e9)), static_cast<int32_t>(std::clamp(t, -1e9, 1e9))};
    metrics.blackBoxX = static_cast<uint32_t>(std::clamp(std::ceil(right) - l, 1.0, 2e9));
    metrics.blackBoxY = static_cast<uint32_t>(std::clamp(t - std::floor(bottom), 1.0, 2e9));
    return metrics;
}

}  // namespace

// Converts to 16.16, so 1.5 becomes 98304. Values out of range saturate, because casting them
// would be undefined, and the negated test sends a value that is not a number to the minimum.
Fixed ToFixed(double v) {
    const double scaled = std::nearbyint(v * 65536.0);
    if (!(scaled > INT32_MIN)) return INT32_MIN;
    if (!(scaled < INT32_MAX)) return INT32_MAX;
    return static_cast<Fixed>(scaled);
}

std::optional<GlyphOutlineData> BuildGlyphOutline(const LogFont& font, char32_t code, const Mat2& matrix) {
    if (code > 0x10FFFF) return std::nullopt;
    std::u16string text;
    if (code > 0xFFFF) {
        // Characters above 0xFFFF need a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which
        // gives 0xD83D and 0xDE00.
        text = {static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)),
                static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF))};
    } else {
        text = {static_cast<char16_t>(code)};
    }
    // The shared pointer is held to the end of the function, as the reference below borrows the
    // face from it.
    const std::shared_ptr<TextEngine::Face> resolved = TextEngine::Instance().Resolve(font);
    TextEngine::Face& face = *resolved;
    const TextEngine::Glyph glyph = TextEngine::Glyphs(face, text)[0];
    // Index 0 is the font's missing glyph and is reported as no outline. A blank glyph passes and
    // gives empty data with metrics.
    if (glyph.index == 0) return std::nullopt;
    const double advance = TextEngine::Advances(face, text)[0];
    const TextEngine::OutlineInfo info = TextEngine::Outline(face);
    // The index has meaning only in the font that the glyph names, so that font is the one asked
    // for.
    const std::optional<FontFileOutline> file =
        LoadFontFileOutline(TextEngine::ReferenceFont(face, glyph.face), glyph.index);
    const std::vector<Contour> contours =
        file ? ContoursOf(*file, info, matrix) : ContoursOf(TextEngine::GlyphPath(face, glyph), info, matrix);
    GlyphOutlineData outline;
    outline.metrics = MetricsOf(contours, advance, matrix);
    for (const Contour& c : contours) WriteContour(outline.data, c);
    return outline;
}

// Joins the glyphs of the first cluster, such as a letter and its marks, into one outline. Text
// after that cluster is ignored.
std::optional<GlyphOutlineData> BuildClusterOutline(const LogFont& font, std::u16string_view cluster, const Mat2& matrix) {
    if (cluster.empty()) return std::nullopt;
    const std::shared_ptr<TextEngine::Face> resolved = TextEngine::Instance().Resolve(font);
    TextEngine::Face& face = *resolved;
    const TextEngine::OutlineInfo info = TextEngine::Outline(face);
    std::vector<Contour> contours;
    bool anyGlyph = false;
    for (const TextEngine::PlacedGlyph& placed : TextEngine::Place(face, cluster)) {
        if (placed.unit != 0) break;  // the first cluster only
        anyGlyph = true;
        // Placed positions have y downwards while the mapping wants it upwards. They are not
        // multiplied by the scale, but x takes the stretch as the shapes do.
        const P offset{placed.x * info.stretch, -placed.y};
        const std::optional<FontFileOutline> file =
            LoadFontFileOutline(TextEngine::ReferenceFont(face, placed.glyph.face), placed.glyph.index);
        std::vector<Contour> part = file ? ContoursOf(*file, info, matrix, offset)
                                         : ContoursOf(TextEngine::GlyphPath(face, placed.glyph), info, matrix, offset);
        // One common list lets the metrics measure a single box around all the glyphs.
        contours.insert(contours.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    }
    if (!anyGlyph) return std::nullopt;
    // Cuts the text to the first cluster, so that the advance belongs to the same text as the
    // contours.
    const std::u16string_view first = cluster.substr(0, TextEngine::ClusterEnd(cluster, 0));
    GlyphOutlineData outline;
    outline.metrics = MetricsOf(contours, TextEngine::Advances(face, first)[0], matrix);
    for (const Contour& c : contours) WriteContour(outline.data, c);
    return outline;
}

// Call it with an empty buffer for the size, then with one at least that large; the outline is
// built anew each time. A result of 0 means either no glyph, with the metrics reset, or a blank
// one, with its metrics filled in.
int64_t GetGlyphOutline(const LogFont& font, char32_t code, GlyphMetrics* metrics, std::span<uint8_t> buffer,
                        const Mat2& matrix) {
    const std::optional<GlyphOutlineData> outline = BuildGlyphOutline(font, code, matrix);
    if (!outline) {
        if (metrics) *metrics = {};
        return 0;
    }
    if (metrics) *metrics = outline->metrics;
    const int64_t size = static_cast<int64_t>(outline->data.size());
    if (buffer.empty()) return size;
    // Too small a buffer is left untouched, but the metrics have already been set.
    if (static_cast<int64_t>(buffer.size()) < size) return kGlyphOutlineError;
    std::memcpy(buffer.data(), outline->data.data(), outline->data.size());
    return size;
}

}  // namespace gdi
