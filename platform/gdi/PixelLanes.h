#pragma once
// Runs of one opaque colour written into the 32-bit pixels of an image
// several pixels at a time, as many as the processor's vector registers
// hold: the raster fills that paint many runs (bands of gradients) are
// compiled once for each width and pick the widest the processor offers
// when they run. Every width writes the same pixels. Internal to the drawing
// layer.
//
// The functions below are inlined into the callers compiled for one width
// (a caller for 8 lanes is compiled for AVX2, one for 16 for AVX-512), so
// that their vector types become that width's instructions.

#include "platform/gdi/Spans.h"

#include <QtCore/QRect>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#if defined(__GNUC__) && !defined(__clang__)
// The lane values never cross a function boundary that is not inlined.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#define GDI_LANES_INLINE inline __attribute__((always_inline))

namespace gdi {

class RegionRows;

// The pixels a raster fill may write at a time on this processor: 1 and 4
// always, 8 with AVX2 and 16 with AVX-512, widest last.
std::vector<int32_t> PixelLaneWidths();
// The widest of them, or the given one when it is one of them (the tests
// force every width in turn).
int32_t ChosenPixelLanes(int32_t wanted);

// The vector types of a width (named one by one: a vector size that hangs
// on a template argument is dropped by some compilers).
template <int Lanes>
struct LaneVectors;
template <>
struct LaneVectors<2> {
    using Pixels = uint32_t __attribute__((vector_size(8)));
};
// Wide and Doubles: half as many lanes of 64 bits; Halves: as many of 32.
template <>
struct LaneVectors<4> {
    using Pixels = uint32_t __attribute__((vector_size(16)));
    using Wide = int64_t __attribute__((vector_size(16)));
    using Doubles = double __attribute__((vector_size(16)));
    using Halves = int32_t __attribute__((vector_size(8)));
};
template <>
struct LaneVectors<8> {
    using Pixels = uint32_t __attribute__((vector_size(32)));
    using Wide = int64_t __attribute__((vector_size(32)));
    using Doubles = double __attribute__((vector_size(32)));
    using Halves = int32_t __attribute__((vector_size(16)));
};
template <>
struct LaneVectors<16> {
    using Pixels = uint32_t __attribute__((vector_size(64)));
    using Wide = int64_t __attribute__((vector_size(64)));
    using Doubles = double __attribute__((vector_size(64)));
    using Halves = int32_t __attribute__((vector_size(32)));
};
// The most doubles a width holds: arrays worked on a vector at a time are
// padded to a multiple of it.
constexpr size_t kMostDoubleLanes = 8;

// Writes n pixels (n >= 0) of the colour, Lanes at a time: a run of at least
// Lanes ends with a store that overlaps the one before it, a shorter one
// takes two stores of half the width, or narrower.
template <int Lanes>
GDI_LANES_INLINE void FillPixelRun(uint32_t* p, int32_t n, uint32_t color) {
    if constexpr (Lanes == 1) {
        for (int32_t i = 0; i < n; ++i) p[i] = color;
    } else {
        if (n < Lanes) return FillPixelRun<Lanes / 2>(p, n, color);
        using Pixels = typename LaneVectors<Lanes>::Pixels;
        static_assert(sizeof(Pixels) == 4 * Lanes);
        const Pixels v = Pixels{} + color;
        for (int32_t i = 0; i + Lanes < n; i += Lanes) std::memcpy(p + i, &v, sizeof v);
        std::memcpy(p + n - Lanes, &v, sizeof v);
    }
}

// The rows of an image that a raster fill copies its colours into: device
// pixel (x, y) is the image's pixel (x + offset.x, y + offset.y); only the
// window's pixels are written, and with clip rows only those within them.
struct PixelRows {
    uchar* bits = nullptr;
    qsizetype stride = 0;
    QPoint offset;
    QRect window;
    const RegionRows* clip = nullptr;

    uint32_t* Row(int32_t y) const {
        return reinterpret_cast<uint32_t*>(bits + (y + offset.y()) * stride) + offset.x();
    }
    bool HasRow(int32_t y) const { return y >= window.top() && y <= window.bottom(); }
};

// The pixels left..right-1 of row y (a row of the window) in the colour,
// kept to the window and the clip rows.
template <int Lanes>
GDI_LANES_INLINE void PaintPixelRun(const PixelRows& out, uint32_t* row, std::span<const Span> clip, int64_t left,
                                    int64_t right, uint32_t color) {
    const int64_t l = std::max<int64_t>(left, out.window.left());
    const int64_t r = std::min<int64_t>(right, int64_t{out.window.left()} + out.window.width());
    if (l >= r) return;
    if (!out.clip) return FillPixelRun<Lanes>(row + l, static_cast<int32_t>(r - l), color);
    for (const Span& c : clip) {
        const int64_t cl = std::max<int64_t>(l, c.left), cr = std::min<int64_t>(r, c.right);
        if (cl < cr) FillPixelRun<Lanes>(row + cl, static_cast<int32_t>(cr - cl), color);
    }
}

}  // namespace gdi
