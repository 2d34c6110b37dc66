#pragma once
// Many polygons filled one after another, each in its own colour, straight
// into an image's pixels, in one pass down the rows: every pixel ends as it
// would with each polygon scanned on its own (ScanConverter, within the same
// window) and its spans copied in turn. The bands of a gradient share their
// edges, so each edge is walked once for all; a polygon's rows where only
// two of its edges cross (all but a few) take the span between them without
// sorting. Internal to the drawing layer.

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/PixelLanes.h"

#include <QtCore/QPoint>
#include <QtCore/QRect>

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace gdi {

class PolygonBands {
public:
    // The window of the rows that Paint will be given: only its rows are
    // scanned, and spans are kept to its columns.
    PolygonBands(PolyFillMode mode, const QRect& window);

    // The next polygon: its closed outlines in device pixels (the first
    // point may be repeated at the end, as geometry::PolygonOutlines gives
    // them).
    void Add(const std::vector<std::vector<QPoint>>& outlines);

    // Polygon i in colors[i] (opaque), one after another, into the rows,
    // `lanes` pixels at a time (one of PixelLaneWidths(), else the widest);
    // the width they were painted at (0: nothing painted).
    int32_t Paint(const PixelRows& out, std::span<const uint32_t> colors, int32_t lanes) const;

    // The polygons as the painting takes them (public for the functions
    // compiled once for each width of lanes).
    // What a row of a polygon is made of, between two of its edges' ends.
    struct Stretch {
        int32_t endRow;  // the rows up to endRow-1 (from the end of the one before)
        enum Kind : int32_t { Empty, Pair, General } kind;
        // Pair: the two edges whose crossings bound the row's span; General:
        // where its crossing edges start in `general` and how many there are.
        int32_t a, b;
    };
    struct Polygon {
        int32_t top, bottom;  // rows top..bottom-1
        int32_t firstStretch;
    };
    // An edge within the window's rows, shared by every polygon that has it.
    struct Edge {
        int64_t x0, y0, x1, y1;
        int32_t startRow, endRow;
    };
    struct Data {
        PolyFillMode mode;
        QRect window;
        std::vector<Edge> edges;
        std::vector<Polygon> polygons;
        std::vector<Stretch> stretches;
        // The crossing edges of General stretches: edge and winding.
        std::vector<std::pair<int32_t, int32_t>> general;
    };

private:
    Data data_;
    // Edges by their ends, while polygons are added.
    std::map<std::array<int64_t, 4>, int32_t> known_;
};

}  // namespace gdi
