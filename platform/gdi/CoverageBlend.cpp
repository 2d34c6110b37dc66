/*
 * Draws one opaque colour over rows of pixels, weighted by a byte of coverage for each pixel.
 * BlendCoverageRows picks the path: eight pixels at a time through BlendRowsEights where the
 * processor has AVX2, otherwise row by row through BlendCoverageFours, which also finishes a wide
 * row's last four pixels. Each path multiplies channels in 16-bit lanes with the same rounding, so
 * the result does not depend on the processor.
 */
#include "platform/gdi/CoverageBlend.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define GDI_WIDE_LANES 1
#endif

namespace gdi {

namespace {

#if !defined(__SSE2__)
// Spreads the four bytes of x into 16-bit lanes of one 64-bit number, multiplies them together and
// folds them back. The step t + (t >> 8) + 0x80, shifted down by 8, stands for a rounded division
// by 255: channel 200 with a = 128 gives 25600 + 100 + 128 = 25828, and so 100. It needs a <= 255,
// or a lane would carry into its neighbour.
uint32_t ByteMul(uint32_t x, uint32_t a) {
    uint64_t t = ((uint64_t{x} | (uint64_t{x} << 24)) & 0x00FF00FF00FF00FFull) * a;
    t = (t + ((t >> 8) & 0x00FF00FF00FF00FFull) + 0x0080008000800080ull) >> 8;
    t &= 0x00FF00FF00FF00FFull;
    return static_cast<uint32_t>(t) | static_cast<uint32_t>(t >> 24);
}
#endif

#if defined(__SSE2__)
// ByteMul in each 16-bit lane: channels of up to 255 times a up to 255.
inline __m128i ByteMulLanes(__m128i x, __m128i a) {
    // The largest sum is 65025 + 254 + 128 = 65407, which still fits an unsigned 16-bit lane; the
    // shifts must therefore be logical, not arithmetic.
    const __m128i t = _mm_mullo_epi16(x, a);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
}
#endif

#if defined(GDI_WIDE_LANES)
__attribute__((target("avx2"))) inline __m256i ByteMulWideLanes(__m256i x, __m256i a) {
    const __m256i t = _mm256_mullo_epi16(x, a);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), _mm256_set1_epi16(0x80)),
                             8);
}

// Eight pixels at a time, the last four of a row (where the width is not a
// multiple of eight) four at a time.
__attribute__((target("avx2"))) void BlendRowsEights(uint32_t* pixels, ptrdiff_t pixelStride, const uint8_t* coverage,
                                                     ptrdiff_t coverageStride, int32_t width, int32_t height,
                                                     uint32_t color) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i solid = _mm256_set1_epi32(static_cast<int>(color));
    const __m256i colour = _mm256_unpacklo_epi8(solid, zero);
    const __m256i full = _mm256_set1_epi16(255);
    // Coverage byte k into the four bytes of pixel k (each 128-bit lane holds
    // four pixels, and the eight bytes are in both lanes).
    const __m256i spread =
        _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
    // The row's width rounded down to eights, so the eight-byte reads of coverage never pass the
    // row's end: a width of 20 gives 16 here and leaves 4.
    const int32_t eights = width / 8 * 8;
    for (int32_t y = 0; y < height; ++y, pixels += pixelStride, coverage += coverageStride) {
        for (int32_t i = 0; i < eights; i += 8) {
            uint64_t eight = 0;
            std::memcpy(&eight, coverage + i, sizeof eight);
            auto* at = reinterpret_cast<__m256i*>(pixels + i);
            // Empty and full groups give the same pixels as the arithmetic below would; they only
            // save the work, and an empty group is not even read from the pixels.
            if (eight == 0) continue;
            if (eight == ~uint64_t{0}) {
                _mm256_storeu_si256(at, solid);
                continue;
            }
            const __m256i under = _mm256_loadu_si256(at);
            const __m256i a = _mm256_shuffle_epi8(_mm256_set1_epi64x(static_cast<int64_t>(eight)), spread);
            // Unpacking works within each 128-bit half, so low holds pixels 0, 1, 4, 5 and high 2,
            // 3, 6, 7. The pack below works by halves too and puts them back in order.
            const __m256i aLow = _mm256_unpacklo_epi8(a, zero);
            const __m256i aHigh = _mm256_unpackhi_epi8(a, zero);
            const __m256i low = _mm256_add_epi16(ByteMulWideLanes(colour, aLow),
                                                 ByteMulWideLanes(_mm256_unpacklo_epi8(under, zero), _mm256_sub_epi16(full, aLow)));
            const __m256i high = _mm256_add_epi16(
                ByteMulWideLanes(colour, aHigh), ByteMulWideLanes(_mm256_unpackhi_epi8(under, zero), _mm256_sub_epi16(full, aHigh)));
            _mm256_storeu_si256(at, _mm256_packus_epi16(low, high));
        }
        if (eights < width) BlendCoverageFours(pixels + eights, width - eights, coverage + eights, color);
    }
}

bool HasWideLanes() {
    // Asked once and kept. BlendRowsEights is compiled for AVX2 and must not run where this is
    // false.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

// With the same rounding as ByteMul: ByteMul(x, 255) is x and ByteMul(x, 0)
// is 0, so full and no coverage need no branch, and the two products of a
// channel add up to at most 255.
int32_t BlendCoverageFours(uint32_t* pixels, int32_t count, const uint8_t* coverage, uint32_t color) {
    // Ends as the number of pixels done, a multiple of four: a count of 10 gives 8 and leaves two
    // pixels untouched.
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i solid = _mm_set1_epi32(static_cast<int>(color));
    const __m128i colour = _mm_unpacklo_epi8(solid, zero);
    const __m128i full = _mm_set1_epi16(255);
    for (; i + 4 <= count; i += 4) {
        uint32_t four = 0;
        std::memcpy(&four, coverage + i, sizeof four);
        auto* at = reinterpret_cast<__m128i*>(pixels + i);
        if (four == 0) continue;
        if (four == 0xFFFFFFFFu) {
            _mm_storeu_si128(at, solid);
            continue;
        }
        const __m128i under = _mm_loadu_si128(at);
        __m128i a = _mm_cvtsi32_si128(static_cast<int>(four));
        a = _mm_unpacklo_epi8(a, a);
        a = _mm_unpacklo_epi16(a, a);  // each coverage in the four channels of its pixel
        const __m128i aLow = _mm_unpacklo_epi8(a, zero);
        const __m128i aHigh = _mm_unpackhi_epi8(a, zero);
        const __m128i low = _mm_add_epi16(ByteMulLanes(colour, aLow),
                                          ByteMulLanes(_mm_unpacklo_epi8(under, zero), _mm_sub_epi16(full, aLow)));
        const __m128i high = _mm_add_epi16(ByteMulLanes(colour, aHigh),
                                           ByteMulLanes(_mm_unpackhi_epi8(under, zero), _mm_sub_epi16(full, aHigh)));
        _mm_storeu_si128(at, _mm_packus_epi16(low, high));
    }
#else
    // Stops at the same multiple of four as the vector loop, so the return value is the same in
    // both builds.
    for (const int32_t fours = count / 4 * 4; i < fours; ++i) {
        const uint32_t a = coverage[i];
        // Whole pixels can be added as plain integers because no channel's sum passes 255 and
        // carries into the next.
        pixels[i] = ByteMul(color, a) + ByteMul(pixels[i], 255 - a);
    }
#endif
    return i;
}

void BlendCoverageRows(uint32_t* pixels, ptrdiff_t pixelStride, const uint8_t* coverage, ptrdiff_t coverageStride,
                       int32_t width, int32_t height, uint32_t color, bool widest) {
#if defined(GDI_WIDE_LANES)
    if (widest && HasWideLanes()) {
        BlendRowsEights(pixels, pixelStride, coverage, coverageStride, width, height, color);
        return;
    }
#endif
    (void)widest;
    for (int32_t y = 0; y < height; ++y, pixels += pixelStride, coverage += coverageStride) {
        // The count done is not looked at, which is why width must be a multiple of four.
        BlendCoverageFours(pixels, width, coverage, color);
    }
}

}  // namespace gdi
