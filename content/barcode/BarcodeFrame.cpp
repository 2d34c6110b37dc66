#include "content/barcode/BarcodeFrame.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Half the width and half the height of the box that holds the turned frame.
void TurnedHalfSizes(const TBarcodeFrame& frame, double& halfX, double& halfY) {
    const double radians = frame.angle * std::numbers::pi / 180;
    const double cosine = std::abs(std::cos(radians));
    const double sine = std::abs(std::sin(radians));
    halfX = (frame.width * cosine + frame.height * sine) / 2;
    halfY = (frame.width * sine + frame.height * cosine) / 2;
}

// The least move along one axis that brings the span centre ± half inside
// low..high where it fits, else over all of it.
double LeastMoveInto(double centre, double half, double low, double high) {
    const double first = centre - half;
    const double last = centre + half;
    const bool fits = 2 * half <= high - low;
    if (fits ? first < low : first > low) return low - first;
    if (fits ? last > high : last < high) return high - last;
    return 0;
}

}  // namespace

TBarcodeFrame PlaceGrownFrame(const TBarcodeFrame& before, double width, double height, const TBarcodeLabel& label) {
    TBarcodeFrame grown = before;
    grown.width = width;
    grown.height = height;
    if (!label.Known()) return grown;
    double beforeX = 0, beforeY = 0, grownX = 0, grownY = 0;
    TurnedHalfSizes(before, beforeX, beforeY);
    TurnedHalfSizes(grown, grownX, grownY);
    // The room: the label, and beyond it only what the frame already covered.
    grown.centerX += LeastMoveInto(grown.centerX, grownX, std::min(0.0, before.centerX - beforeX),
                                   std::max(label.width, before.centerX + beforeX));
    grown.centerY += LeastMoveInto(grown.centerY, grownY, std::min(0.0, before.centerY - beforeY),
                                   std::max(label.height, before.centerY + beforeY));
    return grown;
}

double ReachPastLabel(const TBarcodeFrame& frame, const TBarcodeLabel& label) {
    if (!label.Known()) return 0;
    double halfX = 0, halfY = 0;
    TurnedHalfSizes(frame, halfX, halfY);
    return std::max({0.0, halfX - frame.centerX, frame.centerX + halfX - label.width, halfY - frame.centerY,
                     frame.centerY + halfY - label.height});
}
