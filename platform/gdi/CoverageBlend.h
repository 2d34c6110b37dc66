#pragma once
// An opaque colour drawn over premultiplied pixels by coverage, several
// pixels at a time, with the rounding of the painter's anti-aliased fills:
// each channel becomes colour * a / 255 + under * (255 - a) / 255, each
// product rounded as the painter rounds it. Internal to the drawing layer.

#include <cstddef>
#include <cstdint>

namespace gdi {

// Blends `count` pixels (a multiple of four taken; the rest left as they
// are) four at a time. Returns how many it did.
int32_t BlendCoverageFours(uint32_t* pixels, int32_t count, const uint8_t* coverage, uint32_t color);

// Blends rows of coverage `width` wide (a multiple of four) and `height`
// high, `coverageStride` bytes apart, into rows of pixels `pixelStride`
// pixels apart, as many at a time as the processor takes (`widest` false:
// four at a time, as on a processor without wider lanes).
void BlendCoverageRows(uint32_t* pixels, ptrdiff_t pixelStride, const uint8_t* coverage, ptrdiff_t coverageStride,
                       int32_t width, int32_t height, uint32_t color, bool widest = true);

}  // namespace gdi
