#pragma once
// A photo-like 12-megapixel picture for the picture benchmarks: smooth
// colour fields with grain, the same every time.

#include "platform/imaging/Dib.h"

#include <algorithm>
#include <random>

inline imaging::DibHandle TwelveMegapixelPhoto() {
    imaging::DibHandle dib = imaging::CreateDIB(4000, 3000, 24);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> grain(-12, 12);
    for (int32_t y = 0; y < 3000; ++y) {
        uint8_t* row = dib->TopRow(y);
        for (int32_t x = 0; x < 4000; ++x) {
            row[3 * x] = uint8_t(std::clamp(x / 16 + grain(random), 0, 255));
            row[3 * x + 1] = uint8_t(std::clamp(y / 12 + grain(random), 0, 255));
            row[3 * x + 2] = uint8_t(std::clamp((x + y) / 28 + grain(random), 0, 255));
        }
    }
    return dib;
}
