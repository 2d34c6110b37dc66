// The WordArt warps, their factory and the render manager's placement.
#include "shapes/KonturList.h"
#include "shapes/PolyPolygonData.h"
#include "shapes/RenderMan.h"
#include "shapes/WordartTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// The list is compared whole, so a missing, extra, renamed or reordered registration fails here. A
// new effect must be added at its place in the list, and the count of 33 further down, the
// identity plus 32 effects, must follow.
TEST(WATransformFactory, HoldsTheIdentityAndThe32EffectsInOrder) {
    const std::vector<std::string> expected{
        "TWordartTransform", "TWAScherung", "TWAAchteck", "TWADachOben", "TWADachUnten", "TWASchwalbenschwanzOben",
        "TWASchwalbenschwanzUnten", "TWARingRechts", "TWARingLinks", "TWAKreisRingOben", "TWAKreisRingUnten",
        "TWAKrummNachOben", "TWAKrummNachUnten", "TWAZylinderVonUnten", "TWAZylinderVonOben", "TWASinusOben",
        "TWASinusUnten", "TWASinusDoppeltOben", "TWASinusDoppeltUnten", "TWAVergroessern", "TWAVerkleinern",
        "TWAVergroessernUnten", "TWAVerkleinernUnten", "TWAVergroessernOben", "TWAVerkleinernOben",
        "TWAAbnehmendRechts", "TWAAbnehmendLinks", "TWAAbnehmendOben", "TWAAbnehmendUnten", "TWASchraegOben",
        "TWASchraegUnten", "TWAUeberlappendOben", "TWAUeberlappendUnten"};
    EXPECT_EQ(WATransformFactory().TransformNames(), expected);

    // Letter case is ignored; unknown and empty names give the identity.
    const auto lower = WATransformFactory().CreateTransform("twascherung");
    // The number of handles tells the classes apart: this warp has one and the identity none, so a
    // 1 shows that the lower-case name found its class and did not fall back to the identity.
    EXPECT_EQ(lower->HotTrack.Count, 1);
    for (const char* name : {"", "TWANichtDa"}) {
        const auto identity = WATransformFactory().CreateTransform(name);
        float x = 0.3f, y = 0.7f;
        identity->TransformPoint(x, y);
        // Compared exactly, not within a tolerance: the identity has to hand back the very floats
        // it was given.
        EXPECT_EQ(x, 0.3f);
        EXPECT_EQ(y, 0.7f);
        EXPECT_EQ(identity->HotTrack.Count, 0);
    }

    // A second registration shows its notice once and keeps the first class.
    std::vector<std::string> notices;
    // The handler holds a reference to the local notices, so it has to be taken out again before
    // the vector goes out of scope.
    SetWANoticeHandler([&](const std::string& m) { notices.push_back(m); });
    // A factory of the test's own keeps the deliberate duplicate out of the one that
    // WATransformFactory() gives.
    TWATransformFactory factory;
    RegisterWATransforms(factory);
    // The duplicate builds an identity under the shear's name. Had it replaced the first class,
    // the created warp would have 0 handles instead of 1.
    factory.RegisterTransform("TWAScherung", [] { return std::make_unique<TWordartTransform>(); });
    SetWANoticeHandler(nullptr);
    EXPECT_EQ(notices, std::vector<std::string>{"Doppelter WATransform Name registriert: <TWAScherung>"});
    EXPECT_EQ(factory.TransformNames().size(), 33u);
    EXPECT_EQ(factory.CreateTransform("TWAScherung")->HotTrack.Count, 1);
}

// One row of the table below. An empty handle value leaves the warp's default in place, and the
// tolerance stands last so that most rows can omit it.
struct TWarpCase {
    const char* warp;
    std::optional<float> h0x, h0y;  // handle 0 values to set, if any
    float x, y;                     // input point
    float ex, ey;                   // expected output
    float tolerance = 1e-5f;
};

// Rows with a neutral handle value expect the point back unchanged, such as 0 for TWAScherung or
// -0.5 for TWADachOben; the others pin corners or middles. With 0.2 the shear's top edge runs from
// 0 to 0.6 and its foot starts at 0.4; with -0.2 the top starts at 0.4 instead.
TEST(WordartTransform, MapsPointsAsTheirGuidesSay) {
    const std::vector<TWarpCase> cases{
        {"TWAScherung", 0.0f, {}, 0.3f, 0.7f, 0.3f, 0.7f},
        {"TWAScherung", 0.2f, {}, 0, 0, 0, 0},
        {"TWAScherung", 0.2f, {}, 1, 0, 0.6f, 0},
        {"TWAScherung", 0.2f, {}, 0, 1, 0.4f, 1},
        {"TWAScherung", -0.2f, {}, 0, 0, 0.4f, 0},
        {"TWAAchteck", {}, {}, 0, 0, 0, 0.25f},
        {"TWAAchteck", {}, {}, 0.5f, 1, 0.5f, 1},
        {"TWADachOben", {}, -0.5f, 0.3f, 0.2f, 0.3f, 0.2f},
        {"TWADachOben", {}, {}, 0, 0, 0, 0.5f},
        {"TWADachUnten", {}, {}, 0, 1, 0, 0.5f},
        {"TWASchwalbenschwanzOben", {}, {}, 0.5f, 1, 0.5f, 0.75f},
        {"TWASchwalbenschwanzUnten", {}, {}, 0.5f, 0, 0.5f, 0.25f},
        {"TWARingRechts", {}, {}, 0, 0, 0, 0.375f},
        {"TWARingRechts", {}, {}, 0, 1, 0, 0.625f},
        {"TWARingLinks", {}, {}, 0.5f, 0, 1, 0.375f},
        {"TWAKreisRingOben", {}, {}, 0.5f, 0, 0.5f, 0},
        {"TWAKreisRingOben", {}, {}, 0, 1, 0.2f, 0.5f},
        {"TWAKreisRingOben", {}, 90.0f, 0, 0, 0.5f, 1},
        {"TWAKreisRingOben", {}, 90.0f, 1, 0, 0.5f, 1},
        {"TWAKreisRingUnten", {}, {}, 0, 0, 0.2f, 0.5f},
        {"TWAKreisRingUnten", {}, {}, 0.5f, 1, 0.5f, 1},
        {"TWAKrummNachOben", {}, {}, 1, 0, 1, 0},
        {"TWAKrummNachUnten", {}, {}, 0, 0, 0, 0},
        {"TWAZylinderVonUnten", {}, 0.5f, 0.3f, 0.6f, 0.3f, 0.6f, 1e-4f},
        {"TWAZylinderVonUnten", {}, {}, 0.5f, 0, 0.5f, 0, 2e-4f},
        {"TWAZylinderVonOben", {}, {}, 0.5f, 1, 0.5f, 1, 2e-4f},
        {"TWASinusOben", {}, {}, 0, 0, 0, 0.15f},
        {"TWASinusUnten", {}, {}, 1, 1, 1, 0.85f, 1e-4f},
        {"TWAVergroessern", {}, {}, 0, 0, 0, 0.25f},
        {"TWAVergroessern", {}, {}, 0, 1, 0, 0.75f},
        {"TWAVerkleinern", {}, {}, 0, 0, 0, 0},
        {"TWAVergroessernUnten", {}, {}, 1, 1, 1, 0.75f},
        {"TWAVerkleinernUnten", {}, 0.5f, 0.3f, 0.6f, 0.3f, 0.6f, 1e-4f},
        {"TWAVergroessernOben", {}, {}, 0, 0, 0, 0.25f},
        {"TWAVerkleinernOben", {}, {}, 1, 1, 1, 1},
        {"TWAAbnehmendRechts", {}, -0.5f, 0.3f, 0.6f, 0.3f, 0.6f},
        {"TWAAbnehmendRechts", {}, {}, 1, 0, 1, 0.25f},
        {"TWAAbnehmendRechts", {}, {}, 1, 1, 1, 0.75f},
        {"TWAAbnehmendLinks", {}, {}, 0, 0, 0, 0.25f},
        {"TWAAbnehmendOben", {}, {}, 0, 0, 0.25f, 0},
        {"TWAAbnehmendOben", {}, {}, 1, 1, 1, 1},
        {"TWAAbnehmendUnten", {}, {}, 0, 1, 0.25f, 1},
        {"TWASchraegOben", {}, 0.4f, 0, 0, 0, 0.9f},
        {"TWASchraegOben", {}, 0.4f, 1, 1, 1, 0.1f},
        {"TWASchraegUnten", {}, {}, 1, 0, 1, 0.25f},
        {"TWAUeberlappendOben", {}, {}, 0, 0, 0, 0.35f},
        {"TWAUeberlappendOben", {}, {}, 1, 1, 1, 0.3f},
        {"TWAUeberlappendUnten", {}, {}, 1, 0, 1, 0.35f},
    };
    for (const TWarpCase& c : cases) {
        // A new warp for each row, so no handle value carries over from the row before.
        const auto warp = WATransformFactory().CreateTransform(c.warp);
        // Entry 0 is copied, changed only where the row gives a value, and set again as a whole,
        // so the other value keeps its default.
        THotTrackEntry h = warp->HotTrack.Entries[0];
        if (c.h0x) h.Value1 = *c.h0x;
        if (c.h0y) h.Value2 = *c.h0y;
        warp->SetHotTrack(0, h);
        // TransformPoint overwrites its arguments, so it works on copies and the row stays intact
        // for the messages.
        float x = c.x, y = c.y;
        warp->TransformPoint(x, y);
        EXPECT_NEAR(x, c.ex, c.tolerance) << c.warp << " (" << c.x << ", " << c.y << ")";
        EXPECT_NEAR(y, c.ey, c.tolerance) << c.warp << " (" << c.x << ", " << c.y << ")";
    }
}

TEST(WordartTransform, SinesKeepTheFootUnderTheTopAndTablesFollowHandles) {
    for (const char* name : {"TWASinusOben", "TWASinusUnten", "TWASinusDoppeltOben", "TWASinusDoppeltUnten"}) {
        const auto warp = WATransformFactory().CreateTransform(name);
        for (float x : {0.1f, 0.37f, 0.8f}) {
            // A point of the top edge and the one of the foot straight below it, sent through the
            // same warp.
            float tx = x, ty = 0, bx = x, by = 1;
            warp->TransformPoint(tx, ty);
            warp->TransformPoint(bx, by);
            EXPECT_NEAR(tx, bx, 1e-6f) << name;
            EXPECT_NEAR(by - ty, 0.7f, 1e-5f) << name;  // 1 - 2 × 0.15
        }
    }
    // A handle change reaches the ring's table on the next point.
    const auto ring = WATransformFactory().CreateTransform("TWARingRechts");
    float x = 0, y = 0;
    // This first point is transformed with the default handle, so the later one tests a renewed
    // table and not merely the first one built.
    ring->TransformPoint(x, y);
    THotTrackEntry h = ring->HotTrack.Entries[0];
    h.Value2 = 0.5f;  // A = 0.5
    ring->SetHotTrack(0, h);
    // SetHotTrack only marks the warp; the next TransformPoint brings the table up to date and
    // clears the mark.
    EXPECT_TRUE(ring->Dirty);
    x = 0, y = 0;
    ring->TransformPoint(x, y);
    EXPECT_FALSE(ring->Dirty);
    // With the default handle this corner lands at 0.375, as the table of cases has it, so 0.5
    // shows the new value at work.
    EXPECT_NEAR(y, 0.5f, 1e-6f);
    // Handle values from damaged files stay finite.
    h.Value2 = std::nanf("");
    h.Value1 = 1e30f;
    ring->SetHotTrack(0, h);
    x = 0.5f, y = 0.5f;
    ring->TransformPoint(x, y);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
    ring->SetHotTrack(8, h);  // past the eight entries: ignored
}

TEST(RenderMan, PlacesWarpsTheUnitSquareAndSubdividesBentLines) {
    TRenderMan render;
    // The box is centred on (300, 200), so it spans 300 ± 100 by 200 ± 50: the unit square's (0,
    // 0) falls on (200, 150) and its (1, 1) on (400, 250).
    render.CenterX = 300, render.CenterY = 200, render.Width = 200, render.Height = 100;
    TKonturList list;
    TKontur& square = list.AddKontur();
    // One start and three lines, with no line back to the start, give the four points expected
    // below.
    square.MoveTo(0, 0);
    square.LineTo(1, 0);
    square.LineTo(1, 1);
    square.LineTo(0, 1);
    TPolyPolygonData data;
    const auto identity = WATransformFactory().CreateTransform("");
    render.Render(list, data, identity.get());
    // Straight lines under the identity give their end points only.
    ASSERT_EQ(data.Counts(), std::vector<int32_t>{4});
    EXPECT_EQ(data.Points()[0], (TPoint{200, 150}));
    EXPECT_EQ(data.Points()[2], (TPoint{400, 250}));
    // Render leaves the pointer it was given in Transform, while identity still owns the warp.
    EXPECT_EQ(render.Transform, identity.get());

    // The roof bends the top edge at its middle: the splits come within
    // the flatness of 0.7 pixel of the ridge.
    const auto roof = WATransformFactory().CreateTransform("TWADachOben");
    render.Render(list, data, roof.get());
    bool ridge = false;
    // The default roof lowers the top left corner to 0.5, which is pixel row 200. The square has
    // no corner near column 300, so a point there at row 151 or above must come from a split.
    for (const TPoint& p : data.Points()) ridge = ridge || (std::abs(p.x - 300) <= 3 && p.y <= 151);
    EXPECT_TRUE(ridge);
    EXPECT_GT(data.Counts()[0], 4);

    // A wave bending strongly in a huge box stops at the depth limit.
    const auto wave = WATransformFactory().CreateTransform("TWASinusDoppeltOben");
    render.Width = render.Height = 1e7f;
    render.Render(list, data, wave.get());
    // One start point, and for each of the three lines at most 65536 = 2^16 points, as sixteen
    // halvings would give: 196609 in all.
    EXPECT_LE(data.Counts()[0], 1 + 3 * 65536);

    TKonturList empty;
    // data still holds the wave's polygon here, so a count of 0 shows that Render discards the
    // earlier result even when there is nothing to draw.
    render.Render(empty, data, roof.get());
    EXPECT_EQ(data.PolygonCount(), 0);
}

}  // namespace
