#pragma once
// Nested ellipses painted straight into an image's pixels, row by row, as
// the painter canvas paints them with a null pen: in each row every ellipse
// paints its span less the next one's, from the first to the last, so a
// pixel ends in the colour of the last ellipse that holds it. The spans of
// all ellipses of a row are worked out side by side, several at a time, and
// the pixels written several at a time. Internal to the drawing layer.

#include "platform/gdi/PixelLanes.h"
#include "platform/gdi/ShapeSpans.h"

#include <cstdint>
#include <span>
#include <vector>

namespace gdi {

class EllipseBands {
public:
    explicit EllipseBands(std::span<const ShapeSpans> shapes);

    // Ellipse k in colors[k] (opaque), `lanes` pixels at a time (one of
    // PixelLaneWidths(), else the widest); the width they were painted at
    // (0: nothing painted).
    int32_t Paint(const PixelRows& out, std::span<const uint32_t> colors, int32_t lanes) const;
    // The span of row y of each ellipse as its ShapeSpans::BaseRow gives
    // it (0..0 where it has none), worked out as Paint works it out.
    std::vector<Span> Row(int32_t y, int32_t lanes) const;

    // The ellipses' numbers side by side (ShapeSpans::EllipseRows) as
    // doubles, exact for ellipses below a size; the others take no rows
    // here (hh < 0) but from their shapes. The arrays are padded with
    // ellipses of no rows.
    struct Data {
        std::span<const ShapeSpans> shapes;
        int32_t top = 0, bottom = 0;  // the rows of all
        std::vector<double> centreRows, hh, ww, inverseH, centreColumns;
        std::vector<int32_t> odd;  // (centreColumns + 1) & 1
        std::vector<uint32_t> byShape;
    };

private:
    Data data_;
};

}  // namespace gdi
