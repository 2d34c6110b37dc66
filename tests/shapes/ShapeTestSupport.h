#pragma once
// Helpers of the shape tests.

#include "foundation/PointHelpers.h"
#include "platform/gdi/Bitmap.h"

#include <algorithm>

// The pixels within r (clipped to the bitmap) that are not white.
inline int DarkPixelsIn(const gdi::Bitmap& bitmap, const TRect& r) {
    int count = 0;
    for (int y = std::max(0, r.top); y < std::min(bitmap.Height(), r.bottom); ++y)
        for (int x = std::max(0, r.left); x < std::min(bitmap.Width(), r.right); ++x)
            if (bitmap.Pixel(x, y) != 0xFFFFFFu) ++count;
    return count;
}
