// Rows of coverage blended several pixels at a time: each pixel as the
// painter's anti-aliased fill blends it on its own.

#include "platform/gdi/CoverageBlend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace gdi {
namespace {

// A channel of x times a / 255, rounded as the painter rounds it.
uint32_t Times(uint32_t x, uint32_t a) {
    const uint32_t t = x * a;
    return (t + (t >> 8) + 0x80) >> 8;
}

// One pixel, channel by channel.
uint32_t Blended(uint32_t under, uint32_t color, uint32_t a) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t c = color >> shift & 0xFF, u = under >> shift & 0xFF;
        out |= (Times(c, a) + Times(u, 255 - a)) << shift;
    }
    return out;
}

// Random rows of coverage (stretches of none and of full coverage among
// partial ones, as a glyph's rows have them) over random pixels, in random
// colours, with room around the rows that must stay as it was; blended four
// and as many as the processor takes at a time.
TEST(CoverageBlend, RowsBlendAsEachPixelAlone) {
    std::mt19937 random(11);
    for (int trial = 0; trial < 400; ++trial) {
        const int32_t width = 4 * int32_t(1 + random() % 9);
        const int32_t height = int32_t(1 + random() % 20);
        const ptrdiff_t coverageStride = width + ptrdiff_t(random() % 3);
        const ptrdiff_t pixelStride = width + 2 + ptrdiff_t(random() % 5);
        std::vector<uint8_t> coverage(size_t(coverageStride * height));
        for (size_t i = 0; i < coverage.size();) {
            const uint32_t kind = random() % 3;
            for (size_t n = 1 + random() % 9; n > 0 && i < coverage.size(); --n, ++i) {
                coverage[i] = kind == 0 ? 0 : kind == 1 ? 255 : uint8_t(random());
            }
        }
        std::vector<uint32_t> before(size_t(pixelStride * (height + 2)));
        for (uint32_t& p : before) p = random();
        const uint32_t color = random() | 0xFF000000u;
        std::vector<uint32_t> expected = before;
        uint32_t* const first = expected.data() + pixelStride + 1;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                uint32_t& p = first[y * pixelStride + x];
                p = Blended(p, color, coverage[size_t(y * coverageStride + x)]);
            }
        }
        for (const bool widest : {false, true}) {
            SCOPED_TRACE(testing::Message() << "trial " << trial << ", widest " << widest);
            std::vector<uint32_t> pixels = before;
            BlendCoverageRows(pixels.data() + pixelStride + 1, pixelStride, coverage.data(), coverageStride, width,
                              height, color, widest);
            ASSERT_EQ(pixels, expected);
        }
    }
}

}  // namespace
}  // namespace gdi
