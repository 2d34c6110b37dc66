// Glyph outlines as contour lists, and contours rendered into device polygons.
#include "shapes/KonturList.h"
#include "shapes/PolyPolygonData.h"
#include "shapes/RenderMan.h"
#include "shapes/TTFConverter.h"

#include "platform/gdi/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <span>
#include <string>

namespace {

// A height of -1000 asks for an em of 1000 units, which makes the bounds below readable as
// thousandths of an em.
TEST(TTFConverter, CharactersBecomeClosedContoursWithYDownwards) {
    TTTFConverter converter;
    converter.Font.SetHeight(-1000);
    TKonturList list;
    converter.CharToKonturList(list, 'o');
    ASSERT_EQ(list.Count(), 2);  // the outer and the inner ring
    for (int32_t k = 0; k < list.Count(); ++k) {
        const TKontur& c = list.Items(k);
        ASSERT_GT(c.Count(), 2);
        EXPECT_EQ(c.Strokes(0).Kind, kStrokeMove);
        // Glyph contours end where they began.
        EXPECT_FLOAT_EQ(c.Strokes(c.Count() - 1).End().X, c.Strokes(0).Points[0].X);
        EXPECT_FLOAT_EQ(c.Strokes(c.Count() - 1).End().Y, c.Strokes(0).Points[0].Y);
    }
    // An "o" of an em of 1000 stands on the baseline, about half an em high.
    const TFloatRect bounds = list.GetBounds();
    // With y downwards the baseline is at 0 and the top of the letter is negative.
    EXPECT_NEAR(bounds.Bottom, 0, 20);
    EXPECT_NEAR(bounds.Top, -520, 60);
    EXPECT_GT(bounds.Right - bounds.Left, 400);

    const int32_t before = list.Count();
    // A space has no outline, so it adds nothing. The count staying the same also shows that
    // converting appends to the list and does not clear it.
    converter.CharToKonturList(list, ' ');
    EXPECT_EQ(list.Count(), before);
    // Symbol fonts are asked in their charset: byte "a" is their alpha.
    converter.Font.SetName("Symbol");
    converter.Font.SetCharset(gdi::SYMBOL_CHARSET);
    // A fresh list is needed because converting appends: with the old one the count would be above
    // 0 without the new glyph.
    TKonturList alpha;
    converter.CharToKonturList(alpha, 'a');
    EXPECT_GT(alpha.Count(), 0);
}

TEST(RenderMan, PlainRenderMapsLinesAndFlattensCurves) {
    TKonturList list;
    TKontur& square = list.AddKontur();
    square.MoveTo(0, 0);
    square.LineTo(10, 0);
    square.LineTo(10, 10);
    square.LineTo(0, 0);
    TKontur& curve = list.AddKontur();
    curve.MoveTo(0, 0);
    curve.QuadTo(50, 100, 100, 0);
    TMatrix3 m = kIdentityMatrix;
    // The steps apply in the order they are called: (10, 0) is scaled to (20, 0) and then moved to
    // (120, 200). Swapping the calls would scale the offset too and give (220, 400).
    MatrixScale(m, 2, 2);
    MatrixTranslate(m, 100, 200);
    TPolyPolygonData data;
    TRenderMan().RenderPlain(list, data, m);
    ASSERT_EQ(data.PolygonCount(), 2);
    EXPECT_EQ(data.Counts()[0], 4);
    EXPECT_EQ(data.Points()[1], (TPoint{120, 200}));
    // The curve: from its start to its end through points near the parabola.
    const int32_t n = data.Counts()[1];
    EXPECT_GT(n, 8);
    EXPECT_EQ(data.Points().back(), (TPoint{300, 200}));
    // The square takes the first four points, so the curve starts at index 4.
    for (int32_t i = 4; i < 4 + n; ++i) {
        const double x = (data.Points()[i].x - 100) / 2.0, y = (data.Points()[i].y - 200) / 2.0;
        // For these control points x is exactly 100t, so t can be read back from x, and y is
        // 200t(1 - t), at most 50. The tolerance of 1 leaves room for rounding to whole pixels,
        // which is up to a quarter of a unit at this scale.
        const double t = x / 100;
        EXPECT_NEAR(y, 200 * t * (1 - t), 1.0) << i;
    }
    gdi::RecordingCanvas canvas;
    data.DrawPolygons(canvas);
    // Both polygons go out in one call, told apart by their counts.
    ASSERT_EQ(canvas.Calls().size(), 1u);
    EXPECT_EQ(canvas.Calls()[0].counts, data.Counts());
}

// The plain way: every curve split at 0.4 first, then in halves, until the
// mapped chord is within 0.7 pixel of the piece's middle, or 16 levels deep.
class PlainFlattening {
public:
    // Copies the matrix but keeps a reference to the data, which must outlive this object and
    // receives the points as Walk goes along.
    PlainFlattening(const TMatrix3& m, TPolyPolygonData& data) : m_(m), data_(data) {}
    void Walk(const TKonturList& list) {
        for (int32_t k = 0; k < list.Count(); ++k) {
            // A stroke stores only the points after its start, so the end of the previous stroke
            // is carried along as the first control point of a curve.
            TFloatPoint last{};
            for (int32_t i = 0; i < list.Items(k).Count(); ++i) {
                const TStroke& s = list.Items(k).Strokes(i);
                if (s.Kind == kStrokeMove || s.Kind == kStrokeLine) {
                    const TFloatPoint p = Map(s.Points[0]);
                    data_.AddFloatPoint(p.X, p.Y);
                } else {
                    const int count = s.Kind == kStrokeQuad ? 3 : 4;
                    const TFloatPoint controls[4] = {last, s.Points[0], s.Points[1], s.Points[2]};
                    // A quadratic passes only three of the four controls; the span cuts off the
                    // unused last one. The weights and the count are kept in members that Split
                    // reads, so both must be set before it is called.
                    BezierWeights(count, std::span<const TFloatPoint>(controls, size_t(count)), weights_);
                    count_ = count;
                    Split(0, Map(BezierPointWeighted(count, weights_, 0)), 1, Map(BezierPointWeighted(count, weights_, 1)), 1);
                }
                last = s.End();
            }
            data_.ClosePolygon();
        }
    }

private:
    TFloatPoint Map(TFloatPoint p) const {
        TFloatPoint q;
        MatrixTransformPoint(m_, p.X, p.Y, q.X, q.Y);
        return q;
    }
    // Adds the end of a piece but never its start, which the previous piece or stroke has already
    // added. That avoids doubled points where pieces meet.
    void Split(float ta, TFloatPoint a, float tb, TFloatPoint b, int depth) {
        float tm = ta + (tb - ta) * 0.5f;
        // A symmetric S-curve crosses its own chord at 0.5 and would look flat there. With
        // controls (0,0), (0,100), (100,-100), (100,0) the height is 0 at 0.5 but 14.4 at 0.4, so
        // the curve gets split.
        if (tm == 0.5f) tm = ta + (tb - ta) * 0.4f;
        const TFloatPoint m = Map(BezierPointWeighted(count_, weights_, tm));
        // The points are already mapped, so 0.7 is in device pixels. Depth starts at 1 and ends at
        // 17, which caps one curve at 2^16 = 65536 points.
        if (FloatPointNearLine(m.X, m.Y, a.X, a.Y, b.X, b.Y, 0.7f) || depth > 16) {
            data_.AddFloatPoint(b.X, b.Y);
            return;
        }
        // The first part has to be finished before the second so that the points come out in curve
        // order.
        Split(ta, a, tm, m, depth + 1);
        Split(tm, m, tb, b, depth + 1);
    }
    TMatrix3 m_;
    TPolyPolygonData& data_;
    TBezierBlock weights_{};
    int count_ = 0;
};

int32_t StrokeCount(const TKonturList& list) {
    int32_t strokes = 0;
    for (int32_t k = 0; k < list.Count(); ++k) strokes += list.Items(k).Count();
    return strokes;
}

// Glyphs of every size, turned and placed anywhere on a page, and random
// curves: the same points as the plain way.
TEST(RenderMan, BoundedFlatteningGivesThePointsOfThePlainWay) {
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> unit(0, 1);
    TTTFConverter converter;
    converter.Font.SetHeight(-1000);
    for (int round = 0; round < 60; ++round) {
        TKonturList list;
        const char16_t letters[] = {u'g', u'S', u'ą', u'Ж', u'λ', u'&', u'字'};
        converter.UnicodeCharToKonturList(list, letters[round % std::size(letters)]);
        TKontur& curves = list.AddKontur();
        curves.MoveTo(unit(random) * 1000, unit(random) * 1000);
        for (int i = 0; i < 4; ++i) {
            curves.QuadTo(unit(random) * 1000, unit(random) * 1000, unit(random) * 1000, unit(random) * 1000);
            curves.CubicTo(unit(random) * 1000, unit(random) * 1000, unit(random) * 1000, unit(random) * 1000,
                           unit(random) * 1000, unit(random) * 1000);
        }
        TMatrix3 m = kIdentityMatrix;
        // The exponent is what varies evenly, so small glyphs come up as often as large ones: a
        // draw of 0.5 gives a scale of about 0.032, or 32 pixels an em.
        const float scale = std::pow(10.0f, -3 + 3 * unit(random));  // 1 to 1000 pixels an em
        // The height factor is 0.5 to 1.5 times the width factor, so glyphs are also squeezed and
        // stretched.
        MatrixScale(m, scale, scale * (0.5f + unit(random)));
        MatrixRotate(m, 360 * unit(random));
        MatrixTranslate(m, 5000 * unit(random) - 1000, 5000 * unit(random) - 1000);
        TPolyPolygonData bounded, plain;
        TRenderMan().RenderPlain(list, bounded, m);
        PlainFlattening(m, plain).Walk(list);
        ASSERT_EQ(bounded.Counts(), plain.Counts()) << round;
        // The rounded points must match exactly, without a tolerance. A change to the split
        // position, the 0.7 pixel limit or the depth on one side therefore has to be made on the
        // other too.
        ASSERT_EQ(bounded.Points(), plain.Points()) << round;
    }
}

// A glyph drawn at no size, with no number in its placement, or small far
// off the page where singles are coarse: a few points per stroke, not tens of
// thousands per curve.
TEST(RenderMan, FlatteningWorkIsBoundedByTheSizeOfWhatIsDrawn) {
    TTTFConverter converter;
    converter.Font.SetHeight(-1000);
    TKonturList list;
    for (char16_t c : std::u16string(u"g&Ωщ")) converter.UnicodeCharToKonturList(list, c);
    const int32_t strokes = StrokeCount(list);
    struct Case {
        const char* what;
        float scale, angle, x;
        int32_t pointsPerStroke;
    };
    // At 30 million neighbouring floats are 2 apart, so mapped points jump by more than the 0.7
    // pixel limit and splitting cannot make a piece look flat. This case is allowed 32 points per
    // stroke; the others get one, just the stroke's end.
    for (const Case& c : {Case{"no size", 0, 0.1f, 100, 1}, Case{"turned by no number", 0.02f, NAN, 100, 1},
                          Case{"off by an endless way", 0.02f, 0, INFINITY, 1},
                          Case{"20 pixels 30 million off", 0.02f, 30, 3e7f, 32}}) {
        TMatrix3 m = kIdentityMatrix;
        MatrixScale(m, c.scale, c.scale);
        MatrixRotate(m, c.angle);
        MatrixTranslate(m, c.x, 50);
        TPolyPolygonData data;
        TRenderMan().RenderPlain(list, data, m);
        // Contours are kept even when their coordinates collapse or are not numbers.
        EXPECT_EQ(data.PolygonCount(), list.Count()) << c.what;
        EXPECT_LE(static_cast<int32_t>(data.Points().size()), c.pointsPerStroke * strokes) << c.what;
    }
}

TEST(PolyPolygonData, RoundsToEvenAndDrawsOnlyFinishedPolygons) {
    TPolyPolygonData data;
    gdi::RecordingCanvas canvas;
    data.DrawPolygons(canvas);
    EXPECT_TRUE(canvas.Calls().empty());
    EXPECT_EQ(data.GetBounds(), (TRect{0, 0, 0, 0}));
    data.AddFloatPoint(2.5f, 3.5f);
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4, where rounding halves up
    // would give 3 and 4.
    EXPECT_EQ(data.Points()[0], (TPoint{2, 4}));
    data.AddPoint(10, 0);
    data.AddPoint(0, 10);
    data.ClosePolygon();
    data.AddPoint(50, 50);
    // The unfinished point (50, 50) already counts for the bounds, though it is not drawn below.
    // Right and bottom are the largest coordinates themselves, without the extra pixel that shape
    // bounds have.
    EXPECT_EQ(data.GetBounds(), (TRect{0, 0, 50, 50}));
    data.DrawPolygons(canvas);
    ASSERT_EQ(canvas.Calls().size(), 1u);
    EXPECT_EQ(canvas.Calls()[0].points.size(), 3u);
}

}  // namespace
