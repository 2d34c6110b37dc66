// Every registered shape: the registration order, a drawing of all of them,
// golden outlines and the handle limits that shapes rewrite themselves.
#include "shapes/AutoShape.h"

#include "ShapeTestSupport.h"

#include "foundation/FillData.h"
#include "foundation/GradientPalette.h"
#include "platform/gdi/BitmapCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

void Place(TAbstractAutoShape& shape, int cx, int cy, int w, int h, float angle = 0) {
    shape.SetCenterX(cx);
    shape.SetCenterY(cy);
    shape.SetWidth(w);
    shape.SetHeight(h);
    shape.SetAngle(angle);
}

}  // namespace

TEST(ShapeCatalogue, RegistersAllNamesInOrder) {
    // The fallback, then the first shape unit's fifteen classes, then the second unit's sixty.
    const std::vector<std::string> expected{
        "TDefaultShape",
        "TPfeilShape", "TRundPfeilShape", "TPfeilKerbeShape", "TBanderoleShape", "TSternShape", "TSternShape8",
        "TSternShape16", "TSternShape24", "TSternShape32", "THerzShape", "TPapierrolleShape", "TRoundRectShape",
        "TEllipseShape", "TRechteckShape", "TRundPfeilRShape",
        "TBandOGekrShape", "TBandUGekrShape", "TTrapezShape", "TSextettShape", "TParalleloGrammShape",
        "TDirectionArrowShape", "TDirectionArrowNotchShape", "TPfeilNotchShape", "TSternShape4", "TWelleShape",
        "TDoppelWelleShape", "TMondShape", "TSonneShape", "TGefalteteEckeShape", "TPfeilZebraShape", "TSmileyShape",
        "TExplosionShape1", "TDreieckGleichSeitigShape", "TDreieckRechtWShape", "TRauteShape", "TZylinderShape",
        "TSchmuckrahmenShape", "TRadShape", "THalbbogenShape", "TRegelQuintettShape", "TSternZackShape5",
        "TRechteckPfeilShape", "TGewitterblitzShape", "TWuerfelShape", "TRechtsGekrPfeilShape", "TPfeilLRShape",
        "TPfeilRechtWOShape", "TKreuzShape", "TRahmenShape", "TPfeilLOShape", "TLegendePfeilRShape",
        "TLegendePfeilLRShape", "TLegendePfeilLROUShape", "TPfeilLShape", "TPfeilOShape", "TPfeilUShape",
        "TLegendeRechteckShape", "TLegendeRechteckAbgerundetShape", "TLegendeOvalShape", "TLegendeWolkeShape",
        "TPfeilOUShape", "TPfeilLROUShape", "TPfeilLROShape", "TExplosionShape2", "TPfeilShape180",
        "TLegendePfeilLShape", "TLegendePfeilOShape", "TLegendePfeilUShape", "TLegendePfeilOUShape",
        "TBanderoleShape1", "TPapierrolleShape1", "TOctettShape", "TRundPfeilLShape", "TRundPfeilOShape",
        "TRundPfeilUShape"};
    ASSERT_EQ(expected.size(), 76u);
    EXPECT_EQ(AutoShapeFactory().ShapeNames(), expected);
}

// Points worked out by hand from the outlines' definitions (vertex tables,
// handle defaults and the curl and bevel formulas), a few per family of
// shapes, upright, in a box centred on (300, 200). An array of -1 means the
// point must be one of the shape's points, wherever it stands.
TEST(ShapeCatalogue, OutlinesMeetTheirDefinitions) {
    struct Case {
        const char* name;
        int w, h;
        int array, index;
        TPoint expected;
    };
    const Case cases[] = {
        // Basic polygon shapes: notched block arrow, stars, heart, rectangle.
        {"TPfeilKerbeShape", 200, 100, 0, 1, {350, 175}},
        {"TPfeilKerbeShape", 200, 100, 0, 7, {225, 200}},  // the notch: -0.5 + (0.25 - 0.5)·2·(-0.25)
        {"TSternShape", 200, 100, 0, 0, {400, 200}},
        {"TSternShape", 200, 100, 0, 1, {335, 218}},  // polar(45, 0.25)
        {"TSternShape", 200, 100, 0, 2, {300, 250}},
        {"THerzShape", 200, 100, 0, 0, {300, 250}},
        {"TRechteckShape", 200, 100, 0, 2, {400, 250}},
        // Banner, scroll and curved arrow: d = min(W/8, 0.25·H/2) = 20; hh = 12, s = 30, e = 78.
        {"TPapierrolleShape", 320, 160, 0, 0, {200, 120}},
        {"TPapierrolleShape", 320, 160, 0, 1, {440, 120}},
        {"TRundPfeilRShape", 200, 120, 0, 0, {400, 140}},
        {"TRundPfeilRShape", 200, 120, 1, 0, {200, 179}},
        {"TRundPfeilRShape", 200, 120, -1, -1, {400, 233}},  // the tip
        // Polygon figures and stars.
        {"TSextettShape", 200, 100, 0, 0, {350, 150}},
        {"TSextettShape", 200, 100, 0, 3, {250, 250}},
        {"TParalleloGrammShape", 200, 100, 0, 0, {250, 150}},
        {"TParalleloGrammShape", 200, 100, 0, 2, {350, 250}},
        {"TDreieckGleichSeitigShape", 200, 100, 0, 0, {400, 200}},
        {"TRegelQuintettShape", 200, 100, 0, 1, {400, 188}},
        {"TRegelQuintettShape", 200, 100, 0, 2, {362, 250}},
        {"TSternZackShape5", 200, 100, 0, 3, {338, 212}},
        {"TGewitterblitzShape", 200, 100, 0, 1, {320, 178}},
        {"TGewitterblitzShape", 200, 100, 0, 6, {292, 219}},
        {"TExplosionShape1", 200, 100, 0, 6, {400, 211}},
        {"TSternShape4", 200, 100, 0, 1, {314, 207}},  // PolarToDevice(45, 0.1)
        {"TSternShape4", 200, 100, 0, 5, {286, 193}},
        // Block arrows and callout arrows.
        {"TDirectionArrowNotchShape", 200, 100, 0, 0, {340, 150}},
        {"TDirectionArrowNotchShape", 200, 100, 0, 4, {260, 200}},
        {"TKreuzShape", 200, 100, 0, 2, {400, 175}},
        {"TKreuzShape", 200, 100, 0, 6, {250, 250}},
        {"TLegendePfeilRShape", 200, 100, 0, 1, {330, 187}},
        {"TLegendePfeilRShape", 200, 100, 0, 3, {366, 175}},
        {"TPfeilUShape", 200, 100, 0, 2, {250, 225}},
        {"TPfeilRechtWOShape", 200, 100, 0, 0, {360, 150}},  // t = 0.3
        {"TPfeilRechtWOShape", 200, 100, 0, 6, {340, 230}},  // (h0.x + s, h0.x + 2s)
        // Shaded path shapes: the cube's depth c = 20, the frame's bevels 20 and 10.
        {"TWuerfelShape", 200, 100, 0, 1, {220, 150}},
        {"TWuerfelShape", 200, 100, 0, 4, {380, 250}},
        {"TWuerfelShape", 200, 100, 2, 3, {400, 230}},
        {"TRahmenShape", 200, 100, 1, 1, {220, 160}},
        {"TRahmenShape", 200, 100, 1, 2, {380, 160}},
        {"TRadShape", 200, 100, -1, -1, {240, 200}},  // the inner ring starts at CX - 0.3·W
        // Octagon, burst and U-turn arrow: the octagon's cut c = 40.
        {"TOctettShape", 200, 100, 0, 1, {360, 150}},
        {"TOctettShape", 200, 100, 0, 2, {400, 190}},
        {"TOctettShape", 200, 100, 0, 7, {200, 210}},
        {"TExplosionShape2", 200, 100, 0, 0, {336, 150}},
        {"TExplosionShape2", 200, 100, 0, 4, {400, 181}},
        {"TPfeilShape180", 200, 100, 0, 1, {200, 187}},
        {"TPfeilShape180", 200, 100, -1, -1, {345, 216}},  // the tip
        // The horizontal scroll: k = min(0.25·H/2, W/8) = 20.
        {"TPapierrolleShape1", 320, 160, 0, 0, {160, 160}},
        {"TPapierrolleShape1", 320, 160, 0, 2, {420, 140}},
        {"TPapierrolleShape1", 320, 160, 1, 0, {440, 120}},
        // Curved band arrow: b = 0.1, ry = 35, c = 185, e = 9.75; the tail edge
        // ends at (L, c), the head's tip at (R, f1(90).y + e) = (400, 229.75).
        {"TRechtsGekrPfeilShape", 200, 100, -1, -1, {200, 185}},
        {"TRechtsGekrPfeilShape", 200, 100, -1, -1, {400, 230}},
        // Oval and cloud callouts with the tip P = (CX - 0.3·W, CY + 0.8·H).
        {"TLegendeOvalShape", 200, 100, 0, 0, {240, 280}},
        {"TLegendeOvalShape", 200, 100, 0, 1, {248, 243}},  // E(φ + 11), φ = atan2(0.8, -0.3) = 110.56°
        {"TLegendeWolkeShape", 200, 100, -1, -1, {231, 195}},  // the cloud's start (-0.344, -0.054)
        {"TLegendeWolkeShape", 200, 100, -1, -1, {246, 280}},  // the smallest bubble, centred on the tip, at 0°
        // Curved arrows: hh = 0.1, s = 0.25 of the box across the band, e = 0.65.
        {"TRundPfeilLShape", 200, 120, -1, -1, {200, 233}},  // the tip (L, B - hh - s/2)
        {"TRundPfeilLShape", 200, 120, -1, -1, {400, 209}},  // (R, T + s + e/2)
        {"TRundPfeilOShape", 120, 200, -1, -1, {333, 100}},  // the tip (R - hh - s/2, T)
        {"TRundPfeilOShape", 120, 200, -1, -1, {309, 300}},  // (L + s + e/2, B)
        {"TRundPfeilUShape", 120, 200, -1, -1, {333, 300}},  // the tip (R - hh - s/2, B)
        {"TRundPfeilUShape", 120, 200, -1, -1, {279, 100}},  // (L + e/2, T)
        // Curved ribbons: N = 0.75·H, the tails D = H - N - σ ≈ 22 below the arch,
        // notched at u = 0.373; the downward ribbon is the upward one turned.
        {"TBandOGekrShape", 200, 100, -1, -1, {400, 250}},
        {"TBandOGekrShape", 200, 100, -1, -1, {375, 211}},
        {"TBandUGekrShape", 200, 100, -1, -1, {200, 150}},
        {"TBandUGekrShape", 200, 100, -1, -1, {225, 189}},
    };
    for (const Case& c : cases) {
        auto shape = AutoShapeFactory().CreateShape(c.name);
        Place(*shape, 300, 200, c.w, c.h);
        const auto arrays = shape->PointArrays();
        if (c.array < 0) {
            bool found = false;
            for (const auto& array : arrays) found = found || std::find(array.begin(), array.end(), c.expected) != array.end();
            EXPECT_TRUE(found) << c.name << " has no point " << c.expected.x << "," << c.expected.y;
            continue;
        }
        ASSERT_LT(static_cast<size_t>(c.array), arrays.size()) << c.name;
        const auto& array = arrays[static_cast<size_t>(c.array)];
        ASSERT_LT(static_cast<size_t>(c.index), array.size()) << c.name;
        EXPECT_EQ(array[static_cast<size_t>(c.index)], c.expected) << c.name << " array " << c.array << " point " << c.index;
    }
}

// Draws all shapes in a grid with a gradient and a pen, upright and turned by
// 30 degrees; every cell must show its shape. With ZORBIT_SCREENSHOTS set the
// sheets are written there to be looked at.
TEST(ShapeCatalogue, DrawsEveryShapeFilledAndTurned) {
    const std::vector<std::string> names = AutoShapeFactory().ShapeNames();
    constexpr int kColumns = 8, kCell = 300, kMargin = 40;
    const int rows = (static_cast<int>(names.size()) + kColumns - 1) / kColumns;
    for (const float angle : {0.0f, 30.0f}) {
        gdi::BitmapCanvas sheet(kColumns * kCell, rows * kCell, 300, 300);
        sheet.FillRect({0, 0, kColumns * kCell, rows * kCell}, gdi::SolidBrush(0xFFFFFF));
        TFillData fill;
        fill.SetKind(fkGradient);
        fill.SetGradientType(TGradienttyp::gtLinear);
        fill.SetPalette(TGradientpalette(0xFFC040, 0x4060FF));
        gdi::Pen pen = sheet.pen();
        pen.color = 0x202020;
        pen.width = 3;
        sheet.SetPen(pen);
        for (size_t i = 0; i < names.size(); ++i) {
            const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
            const TRect cell{col * kCell, row * kCell, (col + 1) * kCell, (row + 1) * kCell};
            auto shape = AutoShapeFactory().CreateShape(names[i]);
            Place(*shape, cell.left + kCell / 2, cell.top + kCell / 2, kCell - 2 * kMargin - 40,
                  (kCell - 2 * kMargin) / 2 + 40, angle);
            shape->DrawFilled(sheet, fill);
            EXPECT_GT(DarkPixelsIn(sheet.bitmap(), cell), 500) << names[i] << " at " << angle;
        }
        if (const char* folder = std::getenv("ZORBIT_SCREENSHOTS"))
            sheet.bitmap().image().save(QString("%1/shapes-%2.png").arg(folder).arg(static_cast<int>(angle)));
    }
}

namespace {

struct TGolden {
    const char* Name;
    float Angle;
    int Points;           // in all arrays together
    TRect Bounds;
    uint32_t Hash;        // FNV-1a over every point of every array
};

uint32_t HashOf(const std::vector<std::span<const TPoint>>& arrays) {
    uint32_t h = 2166136261u;
    const auto mix = [&h](int32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= static_cast<uint8_t>(v >> (8 * i));
            h *= 16777619u;
        }
    };
    for (const auto& a : arrays) {
        mix(static_cast<int32_t>(a.size()));
        for (const TPoint& p : a) {
            mix(p.x);
            mix(p.y);
        }
    }
    return h;
}

TGolden Measure(const std::string& name, float angle) {
    auto shape = AutoShapeFactory().CreateShape(name);
    Place(*shape, 300, 200, 200, 100, angle);
    const auto arrays = shape->PointArrays();
    int points = 0;
    for (const auto& a : arrays) points += static_cast<int>(a.size());
    return {nullptr, angle, points, shape->GetBounds(), HashOf(arrays)};
}

#include "ShapeGolden.inc"

}  // namespace

// The outlines of every shape class on a 200 x 100 box at 300, 200, upright
// and turned by 30 degrees, as reviewed on the drawn sheets.
TEST(ShapeCatalogue, GoldenOutlines) {
    if (std::getenv("ZORBIT_PRINT_GOLDEN")) {
        for (const std::string& name : AutoShapeFactory().ShapeNames())
            for (const float angle : {0.0f, 30.0f}) {
                const TGolden g = Measure(name, angle);
                std::printf("    {\"%s\", %g, %d, {%d, %d, %d, %d}, 0x%08Xu},\n", name.c_str(), angle, g.Points,
                            g.Bounds.left, g.Bounds.top, g.Bounds.right, g.Bounds.bottom, g.Hash);
            }
        return;
    }
    ASSERT_EQ(std::size(kGolden), 2 * AutoShapeFactory().ShapeNames().size());
    for (const TGolden& expected : kGolden) {
        const TGolden g = Measure(expected.Name, expected.Angle);
        EXPECT_EQ(g.Points, expected.Points) << expected.Name << " at " << expected.Angle;
        EXPECT_EQ(g.Bounds, expected.Bounds) << expected.Name << " at " << expected.Angle;
        EXPECT_EQ(g.Hash, expected.Hash) << expected.Name << " at " << expected.Angle;
    }
}

namespace {

std::unique_ptr<TAbstractAutoShape> Placed(const char* name, int w = 200, int h = 100) {
    auto shape = AutoShapeFactory().CreateShape(name);
    Place(*shape, 300, 200, w, h);
    return shape;
}

void SetTip(TAbstractAutoShape& shape, float x, float y) {
    THotTrackEntry tip = shape.HotTrackData.Entries[0];
    tip.Value1 = x;
    tip.Value2 = y;
    shape.SetAdjustHandle(0, tip);
}

}  // namespace

TEST(ShapeCatalogue, BlockArrowWithItsDefaultHandle) {
    auto arrow = Placed("TPfeilShape");
    const std::vector<TPoint> expected{{200, 175}, {350, 175}, {350, 150}, {400, 200},
                                       {350, 250}, {350, 225}, {200, 225}, {200, 175}};
    const auto arrays = arrow->PointArrays();
    EXPECT_EQ(std::vector<TPoint>(arrays[0].begin(), arrays[0].end()), expected);
}

// The rectangular callout's tail leaves through the edge of the tip's
// quadrant; its base ends are points 1 and 6 of the outline.
TEST(ShapeCatalogue, CalloutTailCases) {
    struct Case {
        float x, y;
        TPoint b1, b2;
    };
    const Case cases[] = {
        {0.1f, -0.8f, {366, 150}, {317, 150}},   // top, right half
        {0.8f, -0.8f, {400, 192}, {400, 167}},   // right, upper half (tie)
        {0.8f, 0.3f, {400, 233}, {400, 208}},    // right, lower half
        {0.5f, 0.5f, {317, 250}, {366, 250}},    // bottom, right half (tie)
        {-0.3f, 0.8f, {234, 250}, {283, 250}},   // bottom, left half (default)
        {-0.8f, 0.8f, {200, 208}, {200, 233}},   // left, lower half (tie)
        {-0.8f, -0.3f, {200, 167}, {200, 192}},  // left, upper half
        {-0.5f, -0.5f, {283, 150}, {234, 150}},  // top, left half (tie)
        {0, -0.8f, {366, 150}, {317, 150}},      // straight up
        {0, 0.8f, {234, 250}, {283, 250}},       // straight down
    };
    for (const Case& c : cases) {
        auto callout = Placed("TLegendeRechteckShape");
        SetTip(*callout, c.x, c.y);
        const auto outline = callout->PointArrays()[0];
        ASSERT_EQ(outline.size(), 8u) << c.x << ", " << c.y;
        EXPECT_EQ(outline[1], c.b1) << c.x << ", " << c.y;
        EXPECT_EQ(outline[6], c.b2) << c.x << ", " << c.y;
        EXPECT_EQ(outline[0], outline[7]);
    }
    auto centred = Placed("TLegendeRechteckShape");
    SetTip(*centred, 0, 0);
    EXPECT_EQ(centred->PointArrays()[0].size(), 2u);
}

TEST(ShapeCatalogue, RingLeavesItsHoleEmptyAndCloudReachesItsTip) {
    auto ring = Placed("TRadShape");
    EXPECT_FALSE(ring->HitTest(300, 200, false, 3));
    EXPECT_TRUE(ring->HitTest(210, 200, false, 3));

    auto cloud = Placed("TLegendeWolkeShape");
    SetTip(*cloud, 2.0f, 0);  // far to the right: the smallest bubble sits on the tip
    const TRect bounds = cloud->GetBounds();
    EXPECT_NEAR(bounds.right, 300 + 400 + 0.028 * 200, 2);
    EXPECT_TRUE(cloud->HitTest(700, 200, false, 2));
    EXPECT_FALSE(cloud->HitTest(420, 200, false, 2));  // the gap between cloud and bubbles
}

// Limits that shapes rewrite so that one handle cannot pass another.
TEST(ShapeCatalogue, HandleLimitsFollowTheOtherHandles) {
    auto fourWay = Placed("TPfeilLROUShape");
    fourWay->GetBounds();
    const THotTrackData& h = fourWay->HotTrackData;
    EXPECT_FLOAT_EQ(h.Entries[0].Min2, -0.3f);
    EXPECT_FLOAT_EQ(h.Entries[0].Max2, -0.1f);
    EXPECT_FLOAT_EQ(h.Entries[1].Min1, 0.2f);
    EXPECT_FLOAT_EQ(h.Entries[1].Min2, -0.2f);

    auto boxArrow = Placed("TLegendePfeilRShape");
    boxArrow->GetBounds();
    EXPECT_FLOAT_EQ(boxArrow->HotTrackData.Entries[1].Min1, 0.15f);  // h1 stops at the box edge h0
    EXPECT_FLOAT_EQ(boxArrow->HotTrackData.Entries[0].Max1, 0.33f);

    auto cube = Placed("TWuerfelShape", 50, 100);
    THotTrackEntry depth = cube->HotTrackData.Entries[0];
    depth.Value2 = 0.4f;
    cube->SetAdjustHandle(0, depth);
    EXPECT_FLOAT_EQ(cube->HotTrackData.Entries[0].Max2, 0.5f - 0.47f);
    EXPECT_FLOAT_EQ(cube->HotTrackData.Entries[0].Value2, 0.5f - 0.47f);

    auto curved = Placed("TRundPfeilLShape");
    int changes = 0;
    curved->OnChange = [&](TAbstractAutoShape&) { ++changes; };
    curved->SetAdjustHandle(1, curved->HotTrackData.Entries[1]);
    EXPECT_EQ(changes, 1);
    EXPECT_FLOAT_EQ(curved->HotTrackData.Entries[2].Max2, 2 * 0.4f - 0.52f);
    EXPECT_FLOAT_EQ(curved->HotTrackData.Entries[1].Min2, (0.05f + 0.52f) / 2);
}

// No shape hangs, throws or draws outside reason on a 0 x 0 box or on handle
// values a damaged file may hold.
TEST(ShapeCatalogue, DegenerateBoxesAndHostileHandles) {
    const float hostile[] = {0, -1e30f, 1e30f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};
    gdi::BitmapCanvas canvas(50, 50);
    TFillData fill;
    for (const std::string& name : AutoShapeFactory().ShapeNames()) {
        auto shape = AutoShapeFactory().CreateShape(name);
        Place(*shape, 20, 20, 0, 0);
        shape->DrawFilled(canvas, fill);
        EXPECT_FALSE(shape->HitTest(300, 300, false, 5)) << name;
        for (const float v : hostile) {
            THotTrackData data;
            data.Count = kHotTrackEntries;
            for (THotTrackEntry& e : data.Entries) e = {0, v, v, v, v, v, v};
            shape->SetHotTrackData(data);
            Place(*shape, 20, 20, 40, 30);
            shape->DrawFilled(canvas, fill);
            shape->HitTest(20, 20, false, 5);
            for (int i = 0; i < kHotTrackEntries; ++i) shape->SetAdjustHandle(i, data.Entries[static_cast<size_t>(i)]);
            shape->GetBounds();
        }
    }
}
