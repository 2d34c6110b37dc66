#pragma once
// Where a picture has ink: dark pixels on a light ground.

#include <QtGui/QImage>

#include <algorithm>

// The leftmost dark pixel from column `from` on in the rows [top, bottom), -1 for none.
inline int LeftmostInk(const QImage& image, int from, int top, int bottom) {
    for (int x = std::max(0, from); x < image.width(); ++x) {
        for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y) {
            if (qGray(image.pixel(x, y)) < 100) return x;
        }
    }
    return -1;
}
