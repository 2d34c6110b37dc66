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
    double grownX = 0, grownY = 0;
    TurnedHalfSizes(grown, grownX, grownY);
    // The room is the label alone: bars beyond its edge are cut off in print.
    grown.centerX += LeastMoveInto(grown.centerX, grownX, 0, label.width);
    grown.centerY += LeastMoveInto(grown.centerY, grownY, 0, label.height);
    return grown;
}

double ReachPastLabel(const TBarcodeFrame& frame, const TBarcodeLabel& label) {
    if (!label.Known()) return 0;
    double halfX = 0, halfY = 0;
    TurnedHalfSizes(frame, halfX, halfY);
    return std::max({0.0, halfX - frame.centerX, frame.centerX + halfX - label.width, halfY - frame.centerY,
                     frame.centerY + halfY - label.height});
}
