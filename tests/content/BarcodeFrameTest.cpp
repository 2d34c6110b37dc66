// Where a barcode's frame lies once it takes the symbol's size: on the label
// wherever the label has room, over the whole label where it has none.
#include "content/barcode/BarcodeFrame.h"

#include <gtest/gtest.h>

TEST(BarcodeFrame, AGrownFrameLiesOnTheLabelWhereTheLabelHasRoom) {
    const TBarcodeLabel label{70.1, 36};
    // Half the side of the box around a 34.1 x 14.4 mm frame turned by 45 degrees.
    const double half45 = 17.14733945;
    const struct Case {
        const char* what;
        TBarcodeFrame before;
        double width, height;
        TBarcodeLabel label;
        double centreX, centreY;  // where the grown frame lies
        double reach;             // past the label's edge
    } cases[] = {
        {"across the right edge", {68, 18, 11, 6, 0}, 34.1, 14.4, label, 53.05, 18, 0},
        {"across the left edge", {2, 18, 11, 6, 0}, 34.1, 14.4, label, 17.05, 18, 0},
        {"across the top edge", {35, 1, 11, 6, 0}, 34.1, 14.4, label, 35, 7.2, 0},
        {"across the bottom edge", {35, 35, 11, 6, 0}, 34.1, 14.4, label, 35, 28.8, 0},
        {"across the top left corner", {1, 1, 11, 6, 0}, 34.1, 14.4, label, 17.05, 7.2, 0},
        {"across the bottom right corner", {68, 35, 11, 6, 0}, 34.1, 14.4, label, 53.05, 28.8, 0},
        {"wholly beyond the right edge", {80, 18, 11, 6, 0}, 34.1, 14.4, label, 53.05, 18, 0},
        {"turned upright across the right edge", {68, 18, 6, 11, 90}, 34.1, 14.4, label, 62.9, 18, 0},
        {"turned by 45 degrees at the bottom right corner", {68, 35, 11, 6, 45}, 34.1, 14.4, label,
         70.1 - half45, 36 - half45, 0},
        {"drawn across the edge, the symbol no larger", {68, 18, 34.1, 14.4, 0}, 34.1, 14.4, label, 53.05, 18, 0},
        {"with room around it", {30, 18, 11, 6, 0}, 34.1, 14.4, label, 30, 18, 0},
        {"wider than the label", {68, 18, 11, 6, 0}, 80, 14.4, label, 40, 18, 9.9},
        {"taller than the label", {35, 18, 6, 11, 0}, 14.4, 40, label, 35, 18, 2},
        {"turned upright, longer than the label is high", {35, 30, 11, 6, 90}, 40, 14.4, label, 35, 20, 4},
        {"no label known", {68, 18, 11, 6, 0}, 34.1, 14.4, {}, 68, 18, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TBarcodeFrame placed = PlaceGrownFrame(c.before, c.width, c.height, c.label);
        EXPECT_DOUBLE_EQ(placed.width, c.width);
        EXPECT_DOUBLE_EQ(placed.height, c.height);
        EXPECT_DOUBLE_EQ(placed.angle, c.before.angle);
        EXPECT_NEAR(placed.centerX, c.centreX, 1e-6);
        EXPECT_NEAR(placed.centerY, c.centreY, 1e-6);
        EXPECT_NEAR(ReachPastLabel(placed, c.label), c.reach, 1e-6);
    }
}
