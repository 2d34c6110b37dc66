// The rows of many ellipses worked out side by side, at every width of the
// processor's lanes, against each ellipse's own rule (ShapeSpans::BaseRow),
// row by row: every size up to 40 pixels, circles whose rows end exactly on
// a pixel's centre (radii with many Pythagorean triples), sizes either side
// of the largest that the side-by-side arithmetic takes, far from the origin.

#include "platform/gdi/EllipseBands.h"
#include "platform/gdi/PixelLanes.h"

#include <gtest/gtest.h>

#include <string>

namespace gdi {
namespace {

void ExpectRowsOfTheirShapes(const std::vector<ShapeSpans>& shapes, int32_t rowStep, const std::string& what) {
    const EllipseBands bands(shapes);
    int32_t top = INT32_MAX, bottom = INT32_MIN;
    for (const ShapeSpans& s : shapes) {
        top = std::min(top, s.Top());
        bottom = std::max(bottom, s.Bottom());
    }
    for (const int32_t lanes : PixelLaneWidths()) {
        int failures = 0;
        for (int64_t y = int64_t{top} - 1; y <= bottom && failures < 3; y += rowStep) {
            const std::vector<Span> rows = bands.Row(static_cast<int32_t>(y), lanes);
            for (size_t k = 0; k < shapes.size(); ++k) {
                Span expected;
                if (!shapes[k].BaseRow(static_cast<int32_t>(y), expected.left, expected.right)) expected = {};
                if (rows[k] != expected && ++failures <= 3) {
                    ADD_FAILURE() << what << ", " << lanes << " at a time: ellipse " << k << " row " << y << " gives "
                                  << rows[k].left << ".." << rows[k].right << ", its shape " << expected.left << ".."
                                  << expected.right;
                }
            }
        }
    }
}

TEST(EllipseBands, RowsAreTheShapesOwn) {
    std::vector<ShapeSpans> small;
    for (int32_t w = 0; w <= 40; ++w) {
        for (int32_t h = 0; h <= 40; h += 1 + w % 3) small.emplace_back(Canvas::Shape::Ellipse, Rect{-7 + w % 5, 3, w - 7 + w % 5, 3 + h});
    }
    ExpectRowsOfTheirShapes(small, 1, "small");

    // Circles of 5 = 3 + 4 ... 5525 (many rows that end on a centre), at an
    // odd place far out, each with its neighbours' sizes.
    std::vector<ShapeSpans> circles;
    for (const int32_t r : {5, 25, 65, 325, 1105, 4093, 5525}) {
        for (const int32_t d : {2 * r - 1, 2 * r, 2 * r + 1}) {
            circles.emplace_back(Canvas::Shape::Ellipse, Rect{1000003, -200001, 1000003 + d, -200001 + d});
        }
    }
    ExpectRowsOfTheirShapes(circles, 1, "circles");

    // Either side of the largest side taken side by side; flat and tall ones.
    std::vector<ShapeSpans> large;
    for (const int32_t d : {8187, 8188, 8189, 8190, 8191, 8192, 9000, 40000}) {
        large.emplace_back(Canvas::Shape::Ellipse, Rect{-d / 2, -d / 3, d - d / 2, d - d / 3});
        large.emplace_back(Canvas::Shape::Ellipse, Rect{0, 0, d, 7});
        large.emplace_back(Canvas::Shape::Ellipse, Rect{0, 0, 9, d});
    }
    ExpectRowsOfTheirShapes(large, 3, "large");
}

}  // namespace
}  // namespace gdi
