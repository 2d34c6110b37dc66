/*
 * Paints a stack of shapes row by row, working out the spans of several ellipses at once. The
 * constructor copies each ellipse's numbers into parallel arrays; shapes that are no ellipse, or
 * are too large for exact arithmetic, go on a list and are asked for their rows one by one. RowsOf
 * fills the left and right ends for one row, and PaintIn paints them in the shapes' order. Paint
 * and Row choose the number of lanes when called, and the choice must not change the spans.
 */
#include "platform/gdi/EllipseBands.h"

#include "platform/gdi/Region.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace gdi {

namespace {

// Sides below this keep every product of the rows' rule below 2^53, exact
// as doubles.
constexpr int64_t kExactSide = 8190;

}  // namespace

EllipseBands::EllipseBands(std::span<const ShapeSpans> shapes) {
    Data& d = data_;
    // Only a view is kept, so the caller's shapes must outlive this object.
    d.shapes = shapes;
    d.top = INT32_MAX;
    d.bottom = INT32_MIN;
    // Rounded up so that the last vector load stays inside the arrays: in groups of eight, 5
    // shapes would take 8 entries.
    const size_t padded = (shapes.size() + kMostDoubleLanes - 1) / kMostDoubleLanes * kMostDoubleLanes;
    for (size_t k = 0; k < padded; ++k) {
        ShapeSpans::EllipseRows e{};
        bool rows = false;
        if (k < shapes.size()) {
            d.top = std::min(d.top, shapes[k].Top());
            d.bottom = std::max(d.bottom, shapes[k].Bottom());
            rows = shapes[k].Ellipse(e) && e.w < kExactSide && e.h < kExactSide;
            // These still get an entry in the arrays, so that index k means the same shape
            // everywhere.
            if (!rows) d.byShape.push_back(static_cast<uint32_t>(k));
        }
        // An ellipse of no rows here: no room in any row.
        if (!rows || e.h == 0) e = {0, 0, 0, 1, 0, 0};
        d.centreRows.push_back(static_cast<double>(e.centreRows));
        // With -1 the room hh - v * v is negative in each row, so padding and listed shapes come
        // out empty.
        d.hh.push_back(rows && e.h > 0 ? static_cast<double>(e.h * e.h) : -1.0);
        d.ww.push_back(static_cast<double>(e.w * e.w));
        d.inverseH.push_back(1.0 / static_cast<double>(e.h));
        d.centreColumns.push_back(static_cast<double>(e.centreColumns));
        // Holds the parity that u must have: 1 when centreColumns is even.
        d.odd.push_back(static_cast<int32_t>((e.centreColumns + 1) & 1));
    }
}

namespace {

using Data = EllipseBands::Data;

// ShapeSpans::BaseRow of an ellipse with its numbers at k: row y holds
// pixels when |v| <= h (which is when top <= y < bottom), those up to the
// largest u of the row's parity with u²h² <= w²(h² - v²), found from the
// square root, which is off by at most one.
GDI_LANES_INLINE void EllipseRowAt(const Data& d, size_t k, double v0, int32_t& left, int32_t& right) {
    // Everything is in half pixels, so pixel centres are whole numbers. Take w = 10, h = 4,
    // centreRows = 4, centreColumns = 10 and row 0: v = 1 - 4 = -3, room = 16 - 9 = 7, limit =
    // 700, and the root times 1/4 cuts to u = 6. Parity lowers it to 5, r is (5 + 1 + 10) / 2 = 8,
    // and the span is 2..8.
    const double v = v0 - d.centreRows[k], hh = d.hh[k], room = hh - v * v;
    left = right = 0;
    if (room < 0) return;
    const double limit = d.ww[k] * room;
    double u = std::trunc(std::sqrt(limit) * d.inverseH[k]);
    // The root and the inverse are rounded, but these products are exact, so the two tests settle
    // u on the true largest value.
    if (u * u * hh > limit) u -= 1;
    if ((u + 1) * (u + 1) * hh <= limit) u += 1;
    int32_t whole = static_cast<int32_t>(u);
    whole -= (whole + d.odd[k]) & 1;  // u = 2x + 1 - centreColumns
    // Happens when u was 0 but had the wrong parity: the row passes between two pixel centres.
    if (whole < 0) return;
    const double r = (whole + 1 + d.centreColumns[k]) * 0.5;
    // The parity step made the sum even, so r is whole and the cast loses nothing.
    right = static_cast<int32_t>(r);
    left = static_cast<int32_t>(d.centreColumns[k] - r);
}

// Reads a full vector from entry k on, by memcpy because the array need not be aligned for it. The
// padding of the arrays makes this valid for the last group.
template <typename T>
GDI_LANES_INLINE T Load(const std::vector<double>& values, size_t k) {
    T v;
    std::memcpy(&v, values.data() + k, sizeof v);
    return v;
}

// The spans of row y of every ellipse (empty ones as 0..0), EllipseRowAt
// on Lanes / 2 ellipses at a time. (Each condition goes straight into a
// choice of values: masks combined by themselves cost more on some
// processors than the choices.)
template <int Lanes>
GDI_LANES_INLINE void RowsOf(const Data& d, int32_t y, int32_t* left, int32_t* right) {
    // The padded count, not the number of shapes; left and right must have room for as many
    // entries.
    const size_t n = d.hh.size();
    const double v0 = 2.0 * y + 1;
    if constexpr (Lanes == 1) {
        for (size_t k = 0; k < n; ++k) EllipseRowAt(d, k, v0, left[k], right[k]);
    } else {
        using Doubles = typename LaneVectors<Lanes>::Doubles;
        using Halves = typename LaneVectors<Lanes>::Halves;
        constexpr size_t kLanes = sizeof(Doubles) / sizeof(double);
        const Doubles zero = Doubles{}, one = zero + 1;
        for (size_t k = 0; k < n; k += kLanes) {
            const Doubles v = (zero + v0) - Load<Doubles>(d.centreRows, k), hh = Load<Doubles>(d.hh, k);
            const Doubles room = hh - v * v;
            Doubles limit = Load<Doubles>(d.ww, k) * room;
            // Keeps the square root from a negative number. Whether the row is empty is decided
            // further down from room itself.
            limit = limit < zero ? zero : limit;
            Doubles root;
            for (size_t j = 0; j < kLanes; ++j) root[j] = __builtin_sqrt(limit[j]);
            // Converting to 32-bit integers and back cuts off the fraction, as std::trunc does in
            // the scalar version; the limit on the sides keeps the values in range.
            Doubles u = __builtin_convertvector(__builtin_convertvector(root * Load<Doubles>(d.inverseH, k), Halves), Doubles);
            u = u * u * hh > limit ? u - one : u;
            u = (u + one) * (u + one) * hh <= limit ? u + one : u;
            Halves whole = __builtin_convertvector(u, Halves), odd;
            std::memcpy(&odd, d.odd.data() + k, sizeof odd);
            whole -= (whole + odd) & 1;
            const Doubles w = __builtin_convertvector(whole, Doubles), centre = Load<Doubles>(d.centreColumns, k);
            // Pixels when neither the room nor u is below nothing.
            const Doubles least = room < w ? room : w;
            const Doubles r = (w + one + centre) * 0.5;
            const Halves l32 = __builtin_convertvector(least >= zero ? centre - r : zero, Halves);
            const Halves r32 = __builtin_convertvector(least >= zero ? r : zero, Halves);
            std::memcpy(left + k, &l32, sizeof l32);
            std::memcpy(right + k, &r32, sizeof r32);
        }
    }
    // Runs last, because the loops above have written empty spans at these indices.
    for (const uint32_t k : d.byShape) {
        if (!d.shapes[k].BaseRow(y, left[k], right[k])) left[k] = right[k] = 0;
    }
}

// Leaves out of each shape's span the columns that the next shape covers in that row: 0..20 under
// 5..15 is painted as 0..5 and 15..20. Only the next shape is looked at, so columns covered by a
// later one are painted more than once. Shapes must therefore come from bottom to top.
template <int Lanes>
GDI_LANES_INLINE void PaintIn(const Data& d, const PixelRows& target, std::span<const uint32_t> colors) {
    // A copy the stores into the pixels cannot change.
    const PixelRows out = target;
    const size_t n = d.shapes.size();
    std::vector<int32_t> left(d.hh.size()), right(d.hh.size());
    const int32_t top = std::max(d.top, out.window.top());
    // Added in 64 bits, since top plus height could overflow 32.
    const int32_t bottom = static_cast<int32_t>(std::min<int64_t>(d.bottom, int64_t{out.window.top()} + out.window.height()));
    for (int32_t y = top; y < bottom; ++y) {
        const std::span<const Span> clip = out.clip ? out.clip->At(y) : std::span<const Span>();
        // A row that the clip leaves empty must be skipped here, as PaintPixelRun gets the same
        // empty list when there is no clip at all.
        if (out.clip && clip.empty()) continue;
        RowsOf<Lanes>(d, y, left.data(), right.data());
        uint32_t* row = out.Row(y);
        for (size_t k = 0; k < n; ++k) {
            const int32_t l = left[k], r = right[k];
            if (l >= r) continue;
            const bool last = k + 1 == n;
            const int32_t nextLeft = last ? 0 : left[k + 1], nextRight = last ? 0 : right[k + 1];
            if (nextLeft >= nextRight) {
                PaintPixelRun<Lanes>(out, row, clip, l, r, colors[k]);
                continue;
            }
            // Either piece may have its start at or past its end, when the next shape reaches over
            // that side; PaintPixelRun has to take that as nothing to paint.
            PaintPixelRun<Lanes>(out, row, clip, l, std::min(r, nextLeft), colors[k]);
            PaintPixelRun<Lanes>(out, row, clip, std::max(l, nextRight), r, colors[k]);
        }
    }
}

// One plain function for each width, so that a switch can choose at run time.
void Row1(const Data& d, int32_t y, int32_t* left, int32_t* right) { RowsOf<1>(d, y, left, right); }
void Row4(const Data& d, int32_t y, int32_t* left, int32_t* right) { RowsOf<4>(d, y, left, right); }
#if defined(__x86_64__) || defined(__i386__)
// The target attribute allows AVX2 code in this function alone; it may be called only where the
// processor has it. The same goes for the AVX-512 versions.
__attribute__((target("avx2"))) void Row8(const Data& d, int32_t y, int32_t* left, int32_t* right) {
    RowsOf<8>(d, y, left, right);
}
__attribute__((target("avx512f"))) void Row16(const Data& d, int32_t y, int32_t* left, int32_t* right) {
    RowsOf<16>(d, y, left, right);
}
#endif

void Paint1(const Data& d, const PixelRows& out, std::span<const uint32_t> colors) { PaintIn<1>(d, out, colors); }
void Paint4(const Data& d, const PixelRows& out, std::span<const uint32_t> colors) { PaintIn<4>(d, out, colors); }
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void Paint8(const Data& d, const PixelRows& out, std::span<const uint32_t> colors) {
    PaintIn<8>(d, out, colors);
}
__attribute__((target("avx512f"))) void Paint16(const Data& d, const PixelRows& out, std::span<const uint32_t> colors) {
    PaintIn<16>(d, out, colors);
}
#endif

}  // namespace

// Returns the lanes used, or 0 when nothing was painted: too few colours, no shapes, or shapes
// without rows.
int32_t EllipseBands::Paint(const PixelRows& out, std::span<const uint32_t> colors, int32_t lanes) const {
    if (colors.size() < data_.shapes.size() || data_.top >= data_.bottom) return 0;
    const int32_t width = ChosenPixelLanes(lanes);
    switch (width) {
#if defined(__x86_64__) || defined(__i386__)
    case 16: Paint16(data_, out, colors); break;
    case 8: Paint8(data_, out, colors); break;
#endif
    case 4: Paint4(data_, out, colors); break;
    default: Paint1(data_, out, colors); break;
    }
    return width;
}

std::vector<Span> EllipseBands::Row(int32_t y, int32_t lanes) const {
    std::vector<int32_t> left(data_.hh.size()), right(data_.hh.size());
    switch (ChosenPixelLanes(lanes)) {
#if defined(__x86_64__) || defined(__i386__)
    case 16: Row16(data_, y, left.data(), right.data()); break;
    case 8: Row8(data_, y, left.data(), right.data()); break;
#endif
    case 4: Row4(data_, y, left.data(), right.data()); break;
    default: Row1(data_, y, left.data(), right.data()); break;
    }
    std::vector<Span> spans;
    // Stops at the number of shapes, leaving the padding out.
    for (size_t k = 0; k < data_.shapes.size(); ++k) spans.push_back({left[k], right[k]});
    return spans;
}

}  // namespace gdi
