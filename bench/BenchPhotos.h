#pragma once
// A photo-like 12-megapixel picture for the picture benchmarks: smooth
// colour fields with grain, the same every time.

#include "platform/imaging/Dib.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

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

// A distinct photo-like 12-megapixel scene for each index: a sky and ground
// in colours of their own, blotches of foliage, stripes of fences and
// facades, and sensor grain, so that at JPEG quality 90 it takes about 3 MB
// as a camera's photo does.
inline imaging::DibHandle TwelveMegapixelScene(uint32_t index) {
    constexpr int32_t kWidth = 4000, kHeight = 3000;
    imaging::DibHandle dib = imaging::CreateDIB(kWidth, kHeight, 24);
    std::mt19937 random(1000 + index);
    std::uniform_int_distribution<int> colour(30, 225), place(0, kWidth - 1), size(40, 400);
    const int horizon = 900 + int(random() % 1200);
    const int sky[3] = {colour(random), colour(random), colour(random)};
    const int ground[3] = {colour(random), colour(random), colour(random)};
    struct Blotch {
        int x, y, r, c[3], stripes;
    };
    std::vector<Blotch> blotches(60);
    for (Blotch& b : blotches)
        b = {place(random), place(random) * kHeight / kWidth, size(random), {colour(random), colour(random), colour(random)},
             int(random() % 3) * 6};
    uint32_t grain = 0x9E3779B9u * (index + 1);
    for (int32_t y = 0; y < kHeight; ++y) {
        uint8_t* row = dib->TopRow(y);
        const int* base = y < horizon ? sky : ground;
        for (int32_t x = 0; x < kWidth; ++x) {
            int c[3] = {base[0] + (x - y) / 40, base[1] + y / 50, base[2] - x / 60};
            for (const Blotch& b : blotches) {
                const int dx = x - b.x, dy = y - b.y;
                if (dx * dx + dy * dy > b.r * b.r) continue;
                const bool stripe = b.stripes && ((x + y) / b.stripes) % 2;
                for (int k = 0; k < 3; ++k) c[k] = stripe ? c[k] / 2 : (c[k] + b.c[k]) / 2;
            }
            grain ^= grain << 13, grain ^= grain >> 17, grain ^= grain << 5;
            const int noise = int(grain % 7) - 3;
            for (int k = 0; k < 3; ++k) row[3 * x + k] = uint8_t(std::clamp(c[2 - k] + noise + int((grain >> (8 * k)) % 3) - 1, 0, 255));
        }
    }
    return dib;
}
