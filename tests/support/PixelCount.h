#pragma once
// How many pixels two pictures of one size differ in.

#include <QtGui/QImage>

#include <cstdint>

inline int32_t DifferentPixels(const QImage& a, const QImage& b) {
    int32_t count = 0;
    for (int32_t y = 0; y < a.height(); ++y) {
        for (int32_t x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    }
    return count;
}
