// The auto-shape base, its factory and the ellipse shape.
#include "shapes/AutoShape.h"
#include "shapes/PfeilShape.h"

#include "foundation/FillData.h"
#include "platform/gdi/BitmapCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Works on a concrete shape as well as on one made by the factory. Leaving out the angle turns the
// shape back to 0, since SetAngle is called either way.
template <class S>
void Place(S& shape, int cx, int cy, int w, int h, float angle = 0) {
    shape.SetCenterX(cx);
    shape.SetCenterY(cy);
    shape.SetWidth(w);
    shape.SetHeight(h);
    shape.SetAngle(angle);
}

}  // namespace

TEST(AutoShape, DirtyOnlyOnChange) {
    TDefaultShape shape;
    EXPECT_FALSE(shape.Dirty);
    Place(shape, 50, 40, 20, 10);
    EXPECT_TRUE(shape.Dirty);
    // Right and bottom lie one past the last pixel: centre 50 and width 20 span 40 to 60, so Right
    // is 61. Asking for the bounds also clears Dirty, which the next check relies on.
    EXPECT_EQ(shape.GetBounds(), (TRect{40, 35, 61, 46}));
    EXPECT_FALSE(shape.Dirty);
    Place(shape, 50, 40, 20, 10);
    EXPECT_FALSE(shape.Dirty);
    // Unlike the setters in Place, this one marks the shape dirty even when it is handed the data
    // it already holds.
    shape.SetHotTrackData(shape.HotTrackData);
    EXPECT_TRUE(shape.Dirty);
}

TEST(AutoShape, ZeroSizeShrinksToTheCentre) {
    TEllipseShape ellipse;
    Place(ellipse, 7, 9, 0, 0);
    for (const TPoint& p : ellipse.GetPoints()) EXPECT_EQ(p, (TPoint{7, 9}));
    // With no extent the outline collapses to a single point, yet the bounds still cover that one
    // pixel and are not empty.
    EXPECT_EQ(ellipse.GetBounds(), (TRect{7, 9, 8, 10}));
}

TEST(AutoShape, FactoryFindsNamesWhateverTheirCase) {
    std::vector<std::string> notices;
    // The handler refers to the local list, so it has to be removed before the test returns.
    SetShapeNoticeHandler([&](const std::string& m) { notices.push_back(m); });
    TAutoShapeFactory& factory = AutoShapeFactory();
    EXPECT_TRUE(dynamic_cast<TEllipseShape*>(factory.CreateShape("tellipseshape").get()));
    EXPECT_TRUE(dynamic_cast<TEllipseShape*>(factory.CreateShape("TEllipseShape").get()));
    EXPECT_TRUE(notices.empty());

    // An unknown name gives a usable default shape and one notice, not a null pointer.
    auto unknown = factory.CreateShape("TNoSuchShape");
    EXPECT_TRUE(dynamic_cast<TDefaultShape*>(unknown.get()));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "AutoShape ist nicht registriert: TNoSuchShape");

    const size_t count = factory.ShapeNames().size();
    // Names are compared without case here too, so this counts as a duplicate: the first
    // registration stays, the name count does not grow, and the creator passed here is not used.
    factory.RegisterShape("TELLIPSESHAPE", [] { return std::make_unique<TDefaultShape>(); });
    EXPECT_EQ(factory.ShapeNames().size(), count);
    EXPECT_EQ(notices.back(), "Doppelter ShapeName registriert: <TELLIPSESHAPE>");
    EXPECT_TRUE(dynamic_cast<TEllipseShape*>(factory.CreateShape("TEllipseShape").get()));
    SetShapeNoticeHandler(nullptr);
}

TEST(AutoShape, OutlineToleranceIsStrict) {
    const std::vector<TPoint> edge{{0, 0}, {100, 0}};
    EXPECT_TRUE(HitTestPolyline(edge, 1, 50, 4, 5));
    EXPECT_FALSE(HitTestPolyline(edge, 1, 50, 5, 5));  // exactly the tolerance away
    EXPECT_FALSE(HitTestPolyline(edge, -1, 50, 0, 5));
    // The second argument is the last point index to use. With 0 only the first point is left, and
    // (4, -4) hits because each offset is below 5, although the diagonal distance is about 5.7.
    EXPECT_TRUE(HitTestPolyline(edge, 0, 4, -4, 5));
    // (5, 0) lies on the segment but misses, because index 0 leaves the segment out.
    EXPECT_FALSE(HitTestPolyline(edge, 0, 5, 0, 5));
}

TEST(EllipseShape, FullEllipseAndPie) {
    TEllipseShape ellipse;
    Place(ellipse, 100, 100, 80, 40);
    EXPECT_EQ(ellipse.GetBounds(), (TRect{60, 80, 141, 121}));
    EXPECT_TRUE(ellipse.HitTest(100, 100, false, 5));
    // Offsets of 37 and 17 against half axes of 40 and 20 give 0.86 + 0.72 = 1.58, which is above
    // 1 and so outside the ellipse.
    EXPECT_FALSE(ellipse.HitTest(63, 83, false, 5));  // corner of the box
    EXPECT_FALSE(ellipse.HitTest(100, 100, true, 5));
    EXPECT_TRUE(ellipse.HitTest(100, 82, true, 5));

    // Angles 0 and 90: the quarter from the positive x axis clockwise to the positive y axis.
    THotTrackData handles = ellipse.HotTrackData;
    // Unequal angles cut the ellipse down to a pie, and the bounds shrink with it to the quarter
    // right of and below the centre.
    handles.Entries[1].Value2 = 90;
    ellipse.SetHotTrackData(handles);
    EXPECT_EQ(ellipse.GetBounds(), (TRect{100, 100, 141, 121}));
    EXPECT_TRUE(ellipse.HitTest(115, 108, false, 5));
    EXPECT_FALSE(ellipse.HitTest(85, 108, false, 5));
    // A pie's outline starts and ends at the centre, which closes its two straight edges.
    EXPECT_EQ(ellipse.GetPoints().front(), (TPoint{100, 100}));
    EXPECT_EQ(ellipse.GetPoints().back(), (TPoint{100, 100}));

    // Turned by 90 degrees the tall ellipse lies across.
    handles.Entries[1].Value2 = 0;
    ellipse.SetHotTrackData(handles);
    ellipse.SetAngle(90);
    EXPECT_EQ(ellipse.GetBounds(), (TRect{80, 60, 121, 141}));
}

TEST(EllipseShape, DrawsFilledAndOutlined) {
    gdi::BitmapCanvas bitmap(200, 200);
    bitmap.FillRect({0, 0, 200, 200}, gdi::SolidBrush(0xFFFFFF));
    TEllipseShape ellipse;
    Place(ellipse, 100, 100, 120, 60);
    TFillData fill;
    fill.SetKind(fkColor);
    fill.SetColor(0x00FF00);
    bitmap.pen().color = 0x0000FF;
    ellipse.DrawFilled(bitmap, fill);
    EXPECT_EQ(bitmap.bitmap().Pixel(100, 100), 0x00FF00u);
    EXPECT_EQ(bitmap.bitmap().Pixel(100, 70), 0x0000FFu);
    // The ellipse spans 40 to 160 by 70 to 130, so this pixel is inside its box but outside the
    // curve and must keep the background.
    EXPECT_EQ(bitmap.bitmap().Pixel(45, 75), 0xFFFFFFu);
}

TEST(AutoShape, WindingHitTestsFollowTheShapeAfterEveryChange) {
    auto cube = AutoShapeFactory().CreateShape("TWuerfelShape");
    ASSERT_NE(cube, nullptr);
    Place(*cube, 500, 500, 400, 300);
    // The same answers as a region built afresh, before and after the shape changes.
    const auto agrees = [&](const char* step) {
        // The centre, points just inside and just outside corners of the box 300 to 700 by 350 to
        // 650, and one far away.
        for (const auto& [x, y] : {std::pair{500, 500}, {320, 360}, {690, 340}, {699, 649}, {310, 660}, {100, 100}}) {
            bool fresh = false;
            // One array containing the point is enough, so overlapping arrays do not cancel each
            // other out.
            for (const auto& array : cube->PointArrays())
                fresh = fresh || PointInShapePolygon(array, x, y, true);
            EXPECT_EQ(cube->HitTest(x, y, false, 0), fresh) << step << " at " << x << "," << y;
        }
    };
    agrees("placed");
    // Nothing changed since the last round, so an answer kept from it has to hold as well.
    agrees("asked again");
    cube->SetWidth(120);
    agrees("narrowed");
    THotTrackEntry handle = cube->HotTrackData.Entries[0];
    handle.Value1 = handle.Max1;
    cube->SetAdjustHandle(0, handle);
    agrees("handle moved");
    EXPECT_FALSE(cube->HitTest(690, 340, false, 0)) << "outside the narrowed cube";
}
