#pragma once
// A small picture made of filled rectangles in a square box of units, drawn
// centred on a device point at any size and turned by any angle. The plus
// and minus boxes of the directory listings, their folder pictures and the
// listing's icons (one square per opaque pixel, neighbours of one colour
// joined into one rectangle) are pictures of this kind.

#include "platform/gdi/Canvas.h"

#include <cstdint>
#include <vector>

class TRectPicture {
public:
    struct Part {
        int32_t Left, Top, Right, Bottom;  // in units of the box
        gdi::Color Color;                  // $00BBGGRR
    };

    explicit TRectPicture(int32_t boxUnits = 16) : box_(boxUnits) {}

    void Add(int32_t left, int32_t top, int32_t right, int32_t bottom, gdi::Color color) {
        parts_.push_back({left, top, right, bottom, color});
    }
    int32_t BoxUnits() const { return box_; }
    const std::vector<Part>& Parts() const { return parts_; }
    bool Empty() const { return parts_.empty(); }

    // Centred on (cx, cy) in device pixels, w x h pixels, turned by the
    // angle (degrees, counter-clockwise as figures turn); no pen. The
    // canvas's pen and brush come back as they were.
    void Draw(gdi::Canvas& canvas, int32_t cx, int32_t cy, int32_t w, int32_t h, float angle) const;

private:
    int32_t box_;
    std::vector<Part> parts_;
};

// The picture of 32-bit pixels ($AARRGGBB, rows top-down): every pixel whose
// alpha is above 196 becomes a square of its colour, runs of one colour in a
// row one rectangle.
TRectPicture RectPictureOfPixels(int32_t width, int32_t height, const std::vector<uint32_t>& argb);
