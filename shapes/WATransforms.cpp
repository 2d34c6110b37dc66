// The WordArt effects. Every warp has a top guide T(x) and a bottom guide
// B(x) for x in 0..1 and maps (x, y) to the point at y between T(x) and B(x):
// the text's top follows T, its foot B, and every vertical of the text
// becomes the straight segment between them. Handle values are centred
// (-0.5 is the left or top edge, +0.5 the right or bottom edge).

#include "shapes/WordartTransform.h"

#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace {

using Pt = TFloatPoint;

// y = 0 gives the point on the top guide, y = 1 the one on the bottom guide.
Pt GuideBetween(Pt top, Pt bottom, float y) { return LerpFloatPoint(top, bottom, y); }

// The cosine goes to X and the sine to Y. As y grows downwards, growing angles turn clockwise on
// the screen: 0 is right, 90 bottom, 180 left, 270 top. The ring and cylinder guides choose their
// start and direction by this.
Pt DegreeCosSin(double degrees) {
    const double r = degrees * std::numbers::pi / 180;
    return {static_cast<float>(std::cos(r)), static_cast<float>(std::sin(r))};
}

template <size_t N>
Pt AlongGuide(const std::array<Pt, N>& points, float x) {
    return PolylinePoint(std::span<const Pt>(points), x);
}

Pt AlongGuide(const std::vector<Pt>& points, float x) { return PolylinePoint(points, x); }

std::vector<Pt> ResampledGuide(const std::vector<Pt>& points, size_t count) {
    std::vector<Pt> out(count);
    ResamplePolyline(points, out);
    return out;
}

// ---- 1 shear

class TWAScherung : public TWordartTransform {
public:
    TWAScherung() { AddCartesianHandle(0, -0.2f, 0.2f, 0.5f, 0.5f, 0.5f); }
    void TransformPoint(float& x, float& y) override {
        const float a = HX(0);
        Pt ts, te, bs, be;
        // Both guides are 1 - 2|a| wide and offset against each other by 2|a|. For a = 0.1 the top
        // runs from 0 to 0.8 and the foot from 0.2 to 1; for a = -0.1 the top runs from 0.2 to 1
        // and the foot from 0 to 0.8. At a = 0 the point stays where it was.
        if (a >= 0) {
            ts = {0, 0}, te = {1 - 2 * a, 0}, bs = {1 - (0.5f - a) * 2, 1}, be = {1, 1};
        } else {
            ts = {1 - (a + 0.5f) * 2, 0}, te = {1, 0}, bs = {0, 1}, be = {(a + 0.5f) * 2, 1};
        }
        const Pt p = GuideBetween(LerpFloatPoint(ts, te, x), LerpFloatPoint(bs, be, x), y);
        x = p.X, y = p.Y;
    }
};

// ---- 2-6 short polylines, built on every call

class TWAPolylineGuides : public TWordartTransform {
public:
    void TransformPoint(float& x, float& y) override {
        const Pt p = GuideBetween(Top(x), Bottom(x), y);
        x = p.X, y = p.Y;
    }

protected:
    // Turns the centred handle height into a distance from the top edge: -0.25 becomes 0.25 and
    // 0.5 becomes 1.
    float C() const { return HY(0) + 0.5f; }
    virtual Pt Top(float x) const = 0;
    virtual Pt Bottom(float x) const = 0;
};

// With the handle at -0.25, C is 0.25: the ends of the text reach from 0.25 to 0.75, and between
// 0.33 and 0.67 it keeps the full height. The limit of 0 stops C at 0.5, where both guides meet at
// the ends; beyond it they would cross.
class TWAAchteck : public TWAPolylineGuides {
public:
    TWAAchteck() { AddCartesianHandle(-0.5f, -0.5f, -0.5f, -0.25f, -0.5f, 0); }

protected:
    Pt Top(float x) const override { return AlongGuide(std::array<Pt, 4>{{{0, C()}, {0.33f, 0}, {0.67f, 0}, {1, C()}}}, x); }
    Pt Bottom(float x) const override {
        return AlongGuide(std::array<Pt, 4>{{{0, 1 - C()}, {0.33f, 1}, {0.67f, 1}, {1, 1 - C()}}}, x);
    }
};

class TWADachOben : public TWAPolylineGuides {
public:
    TWADachOben() { AddCartesianHandle(-0.5f, -0.5f, -0.5f, 0, -0.5f, 0.5f); }

protected:
    Pt Top(float x) const override { return AlongGuide(std::array<Pt, 3>{{{0, C()}, {0.5f, 0}, {1, C()}}}, x); }
    Pt Bottom(float x) const override { return {x, 1}; }
};

class TWADachUnten : public TWAPolylineGuides {
public:
    TWADachUnten() { AddCartesianHandle(-0.5f, -0.5f, -0.5f, 0, -0.5f, 0.5f); }

protected:
    Pt Top(float x) const override { return {x, 0}; }
    Pt Bottom(float x) const override { return AlongGuide(std::array<Pt, 3>{{{0, C()}, {0.5f, 1}, {1, C()}}}, x); }
};

// The text keeps the height 1 - C at the ends and in the middle. With C = 0.25 it spans 0.25 to 1
// at the ends and 0 to 0.75 in the middle.
class TWASchwalbenschwanzOben : public TWAPolylineGuides {
public:
    TWASchwalbenschwanzOben() { AddCartesianHandle(-0.5f, -0.5f, -0.5f, -0.25f, -0.5f, 0); }

protected:
    Pt Top(float x) const override { return AlongGuide(std::array<Pt, 3>{{{0, C()}, {0.5f, 0}, {1, C()}}}, x); }
    Pt Bottom(float x) const override { return AlongGuide(std::array<Pt, 3>{{{0, 1}, {0.5f, 1 - C()}, {1, 1}}}, x); }
};

class TWASchwalbenschwanzUnten : public TWAPolylineGuides {
public:
    TWASchwalbenschwanzUnten() { AddCartesianHandle(-0.5f, -0.5f, -0.5f, 0.25f, 0, 0.5f); }

protected:
    Pt Top(float x) const override { return AlongGuide(std::array<Pt, 3>{{{0, 0}, {0.5f, 1 - C()}, {1, 0}}}, x); }
    Pt Bottom(float x) const override { return AlongGuide(std::array<Pt, 3>{{{0, C()}, {0.5f, 1}, {1, C()}}}, x); }
};

// ---- table warps: the guides are tables rebuilt when a handle changed

class TWATableGuides : public TWordartTransform {
public:
    void TransformPoint(float& x, float& y) override {
        // Dirty starts out set, so the first point builds the tables before Map reads them; later
        // points reuse them until a handle is replaced.
        if (TakeDirty()) Rebuild();
        const Pt p = Map(x, y);
        x = p.X, y = p.Y;
    }

protected:
    // Has to fill all that Map reads: top_ and bottom_ for the Map below, top_ and shift_ where
    // TWAShiftedGuide replaces it.
    virtual void Rebuild() = 0;
    virtual Pt Map(float x, float y) const { return GuideBetween(AlongGuide(top_, x), AlongGuide(bottom_, x), y); }

    std::vector<Pt> top_;
    std::vector<Pt> bottom_;
};

// The foot of the text is the top guide moved by a fixed offset.
class TWAShiftedGuide : public TWATableGuides {
protected:
    // bottom_ stays empty in these warps. Since the offset is the same for every x, the verticals
    // of the text stay parallel and equally long.
    Pt Map(float x, float y) const override {
        const Pt p = AlongGuide(top_, x);
        return GuideBetween(p, {p.X + shift_.X, p.Y + shift_.Y}, y);
    }
    Pt shift_{};
};

// 7, 8: letters riding on an ellipse.
class TWARing : public TWAShiftedGuide {
public:
    explicit TWARing(bool clockwise) : clockwise_(clockwise) { AddCartesianHandle(0, 0, 0, 0.25f, 0, 0.5f); }

protected:
    void Rebuild() override {
        // a is half the height of the ellipse. A handle at 0.25 gives a = 0.375 and a shift of
        // 0.25, so the ellipse and its shifted copy together fill the height: 2a + (1 - 2a) = 1.
        // At 0.5 the shift is 0 and the text has no height left.
        const float a = (HY(0) + 0.5f) / 2;
        top_.resize(73);
        for (int i = 0; i <= 72; ++i) {
            // Both ways start at the left end, 180 degrees. Clockwise leads over the top first,
            // counter-clockwise through the bottom; 72 steps of 5 degrees complete the turn, so
            // the last point falls on the first again.
            const Pt cs = DegreeCosSin(clockwise_ ? 5 * i - 180 : 180 - 5 * i);
            top_[static_cast<size_t>(i)] = {cs.X * 0.5f + 0.5f, cs.Y * a + a};
        }
        shift_ = {0, 1 - 2 * a};
    }

private:
    bool clockwise_;
};

class TWARingRechts : public TWARing {
public:
    TWARingRechts() : TWARing(true) {}
};
class TWARingLinks : public TWARing {
public:
    TWARingLinks() : TWARing(false) {}
};

// 9, 10: text on the upper or lower arc of a ring.
class TWAKreisRingOben : public TWATableGuides {
public:
    TWAKreisRingOben() { AddPolarHandle(0.3f, 0, 0.5f, 180, 0, 360); }

protected:
    void Rebuild() override {
        const float r = HX(0), a = HY(0);
        // e is the angle a mirrored at the vertical axis, lifted to a or above so the sweep runs
        // clockwise. For a = 180 it is 360, and the text goes from the left over the top to the
        // right in steps of 2.5 degrees; for a = 200 it is 340, a shorter arc.
        float e = (a >= 90 && a < 270) ? 540 - a : 180 - a;
        while (e < a) e += 360;
        FillCircles(a, (e - a) / 72, r, top_, bottom_);
    }

public:
    // Point i of both circles lies at the same angle, so the verticals of the text point along the
    // radius. The outer circle is fixed at 0.5, the inner one takes r. The order of the last two
    // arguments decides which way up the letters stand: the upper ring passes top_ first, the
    // lower one bottom_.
    static void FillCircles(float from, float step, float r, std::vector<Pt>& outer, std::vector<Pt>& inner) {
        outer.resize(73);
        inner.resize(73);
        for (int i = 0; i <= 72; ++i) {
            const Pt cs = DegreeCosSin(from + i * step);
            outer[static_cast<size_t>(i)] = {cs.X * 0.5f + 0.5f, cs.Y * 0.5f + 0.5f};
            inner[static_cast<size_t>(i)] = {cs.X * r + 0.5f, cs.Y * r + 0.5f};
        }
    }
};

class TWAKreisRingUnten : public TWATableGuides {
public:
    TWAKreisRingUnten() { AddPolarHandle(0.3f, 0, 0.5f, 0, 0, 360); }

protected:
    void Rebuild() override {
        const float r = HX(0);
        float a = HY(0);
        // The mirror angle is now the start, and a is brought down to it or below, so the step is
        // not positive. For a = 0 the sweep goes from 180 to 0 through 90, the bottom, which still
        // leads from left to right.
        const float e = (a >= 90 && a < 270) ? 540 - a : 180 - a;
        while (a > e) a -= 360;
        // The top of the text faces the centre.
        TWAKreisRingOben::FillCircles(e, (a - e) / 72, r, bottom_, top_);
    }
};

// 11, 12: bent upwards or downwards.
std::vector<Pt> QuadBezierSamples(Pt p0, Pt p1, Pt p2, float step, int first, int last) {
    const std::array<Pt, 3> controls{p0, p1, p2};
    TBezierBlock weights{};
    BezierWeights(3, controls, weights);
    std::vector<Pt> out;
    for (int i = first; i <= last; ++i) out.push_back(BezierPointWeighted(3, weights, static_cast<float>(i) * step));
    return out;
}

class TWAKrumm : public TWATableGuides {
public:
    explicit TWAKrumm(bool upwards) : upwards_(upwards) {
        AddCartesianHandle(upwards ? -0.5f : 0.5f, upwards ? -0.5f : 0.5f, upwards ? -0.5f : 0.5f, 0.05f, -0.5f, 0.05f);
    }

protected:
    void Rebuild() override {
        // c measures how far the text is bent: 0 leaves both guides flat, the initial handle of
        // 0.05 gives 0.55. The top then has 0.55 at one end and 0 at the other, and the foot lies
        // at 1 - 0.22 = 0.78 at both ends and at 1 in the middle.
        const float c = HY(0) + 0.5f;
        const std::vector<Pt> top = upwards_ ? QuadBezierSamples({0, c}, {0.5f, 1.3f * c}, {1, 0}, 0.05f, 0, 20)
                                             : QuadBezierSamples({0, 0}, {0.5f, 1.3f * c}, {1, c}, 0.05f, 0, 20);
        std::vector<Pt> bottom = QuadBezierSamples({0, 1 - 0.4f * c}, {0.25f, 1}, {0.5f, 1}, 0.1f, 0, 10);
        // Starts at 1 because (0.5, 1) is already the last point of the left half; 11 and 10
        // points make the same 21 as the top.
        const std::vector<Pt> right = QuadBezierSamples({0.5f, 1}, {0.75f, 1}, {1, 1 - 0.4f * c}, 0.1f, 1, 10);
        bottom.insert(bottom.end(), right.begin(), right.end());
        top_ = ResampledGuide(top, 21);
        bottom_ = ResampledGuide(bottom, 21);
    }

private:
    bool upwards_;
};

class TWAKrummNachOben : public TWAKrumm {
public:
    TWAKrummNachOben() : TWAKrumm(true) {}
};
class TWAKrummNachUnten : public TWAKrumm {
public:
    TWAKrummNachUnten() : TWAKrumm(false) {}
};

// 13, 14: a cylinder seen from below (an arch) or from above (a bowl).
class TWAZylinder : public TWAShiftedGuide {
public:
    explicit TWAZylinder(bool fromBelow) : fromBelow_(fromBelow) {
        if (fromBelow)
            AddCartesianHandle(0, 0, 0, 0.25f, 0, 0.5f);
        else
            AddCartesianHandle(0, 0, 0, -0.25f, -0.5f, 0);
    }

protected:
    void Rebuild() override {
        const float d = fromBelow_ ? 0.5f - HY(0) : 0.5f + HY(0);
        std::vector<Pt> arc(37);
        for (int i = 0; i <= 36; ++i) {
            // From below the angle runs 180 to 360 over the top, and y goes d, 0, d. From above it
            // runs 180 to 0 through the bottom, and y goes 0, d, 0. Both lead from left to right.
            const Pt cs = DegreeCosSin(fromBelow_ ? 180 + 5 * i : 180 - 5 * i);
            arc[static_cast<size_t>(i)] = {cs.X * 0.5f + 0.5f, fromBelow_ ? d + d * cs.Y : d * cs.Y};
        }
        top_ = ResampledGuide(arc, 37);
        shift_ = {0, 1 - d};
    }

private:
    bool fromBelow_;
};

class TWAZylinderVonUnten : public TWAZylinder {
public:
    TWAZylinderVonUnten() : TWAZylinder(true) {}
};
class TWAZylinderVonOben : public TWAZylinder {
public:
    TWAZylinderVonOben() : TWAZylinder(false) {}
};

// 15-18: one or two periods of a sine; h0.Y sets the amplitude, h1.X the slant.
class TWASinus : public TWAShiftedGuide {
public:
    TWASinus(int segments, float sign) : segments_(segments), sign_(sign) {
        AddCartesianHandle(-0.5f, -0.5f, -0.5f, -0.35f, -0.5f, -0.2f);
        AddCartesianHandle(0, -0.2f, 0.2f, 0.5f, 0.5f, 0.5f);
    }

protected:
    void Rebuild() override {
        const float s = HX(1);
        float x0 = 0, x1 = 1;
        // s = -0.1 lets the wave run from 0.2 to 1 and moves the foot 0.2 to the left; s = 0.1
        // lets it run from 0 to 0.8 and moves the foot to the right. Each branch sets shift_.X,
        // which would otherwise keep its value from the previous rebuild.
        if (s < 0) {
            x0 = 1 - (s + 0.5f) * 2;
            shift_.X = -x0;
        } else {
            x1 = 1 - 2 * s;
            shift_.X = 1 - x1;
        }
        // The wave swings between 0 and 2a, so the offset gets the rest. The initial handle of
        // -0.35 gives a = 0.15, a wave 0.3 high and a shift of 0.7.
        const float a = HY(0) + 0.5f;
        shift_.Y = 1 - a * 2;
        // 36 segments of 10 degrees make one period, 144 of 5 degrees make two.
        const double angleStep = segments_ == 36 ? 10 : 5;
        std::vector<Pt> wave(static_cast<size_t>(segments_) + 1);
        for (int i = 0; i <= segments_; ++i) {
            // With sign_ = 1 the positive half of the sine lowers y, so the text rises first; with
            // -1 it dips first.
            const float sine = DegreeCosSin(angleStep * i).Y;
            wave[static_cast<size_t>(i)] = {x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(segments_),
                                            (1 - sign_ * sine) * a};
        }
        top_ = ResampledGuide(wave, wave.size());
    }

private:
    int segments_;
    float sign_;
};

class TWASinusOben : public TWASinus {
public:
    TWASinusOben() : TWASinus(36, 1) {}
};
class TWASinusUnten : public TWASinus {
public:
    TWASinusUnten() : TWASinus(36, -1) {}
};
class TWASinusDoppeltOben : public TWASinus {
public:
    TWASinusDoppeltOben() : TWASinus(144, 1) {}
};
class TWASinusDoppeltUnten : public TWASinus {
public:
    TWASinusDoppeltUnten() : TWASinus(144, -1) {}
};

// 19-24: parabolic bulges; q(u) is 1 at the ends and 0 in the middle.
enum class TBulge { Both, Bottom, Top };

class TWAParabel : public TWATableGuides {
public:
    TWAParabel(TBulge side, bool grows) : side_(side), grows_(grows) {
        if (side == TBulge::Bottom)
            AddCartesianHandle(-0.5f, -0.5f, -0.5f, 0.25f, 0, 0.5f);
        else
            AddCartesianHandle(-0.5f, -0.5f, -0.5f, -0.25f, -0.5f, 0);
    }

protected:
    void Rebuild() override {
        // c is the greatest depth of the curve, measured from the edge it belongs to, and the
        // handle limits keep it within 0 to 0.5. For a Bottom bulge both arms come to 0.5 - HY(0).
        const float c = side_ == TBulge::Bottom ? (grows_ ? 0.5f - HY(0) : 1 - (HY(0) + 0.5f)) : HY(0) + 0.5f;
        std::vector<Pt> curve(51);
        for (int i = 0; i <= 50; ++i) {
            const float u = static_cast<float>(i) * 0.02f, q = 4 * (u - 0.5f) * (u - 0.5f);
            float v = 0;
            // With c = 0.25, read at the left end, the middle and the right end, the growing foot
            // goes 0.75, 1, 0.75 and the shrinking one 1, 0.75, 1; the growing top goes 0.25, 0,
            // 0.25 and the shrinking one 0, 0.25, 0.
            if (side_ == TBulge::Bottom)
                v = grows_ ? 1 - c * q : (1 - c) + c * q;
            else
                v = grows_ ? c * q : c - c * q;
            curve[static_cast<size_t>(i)] = {u, v};
        }
        const std::vector<Pt> flatTop{{0, 0}, {1, 0}}, flatBottom{{0, 1}, {1, 1}};
        switch (side_) {
        case TBulge::Both:
            top_ = ResampledGuide(curve, 51);
            bottom_ = top_;
            for (Pt& p : bottom_) p.Y = 1 - p.Y;
            break;
        case TBulge::Bottom:
            top_ = flatTop;
            bottom_ = ResampledGuide(curve, 51);
            break;
        case TBulge::Top:
            top_ = ResampledGuide(curve, 51);
            bottom_ = flatBottom;
            break;
        }
    }

private:
    TBulge side_;
    bool grows_;
};

class TWAVergroessern : public TWAParabel {
public:
    TWAVergroessern() : TWAParabel(TBulge::Both, true) {}
};
class TWAVerkleinern : public TWAParabel {
public:
    TWAVerkleinern() : TWAParabel(TBulge::Both, false) {}
};
class TWAVergroessernUnten : public TWAParabel {
public:
    TWAVergroessernUnten() : TWAParabel(TBulge::Bottom, true) {}
};
class TWAVerkleinernUnten : public TWAParabel {
public:
    TWAVerkleinernUnten() : TWAParabel(TBulge::Bottom, false) {}
};
class TWAVergroessernOben : public TWAParabel {
public:
    TWAVergroessernOben() : TWAParabel(TBulge::Top, true) {}
};
class TWAVerkleinernOben : public TWAParabel {
public:
    TWAVerkleinernOben() : TWAParabel(TBulge::Top, false) {}
};

// ---- 25-32 two straight guide lines, recomputed when a handle changed

class TWAZweiLinien : public TWordartTransform {
public:
    void TransformPoint(float& x, float& y) override {
        if (TakeDirty()) ComputeGuideLines();
        const Pt p = GuideBetween(LerpFloatPoint(TopStart, TopEnd, x), LerpFloatPoint(BottomStart, BottomEnd, x), y);
        x = p.X, y = p.Y;
    }

protected:
    // Has to set all four ends; TransformPoint reads them until the next handle change.
    virtual void ComputeGuideLines() = 0;
    Pt TopStart{}, TopEnd{}, BottomStart{}, BottomEnd{};
};

// The eight differ in their handle, in how c follows from it and in where
// c moves the four ends.
struct TTwoLineSpec {
    std::array<float, 6> handle;
    bool fromY;      // c from h0.Y, else from h0.X
    bool reversed;   // c = 1 - (h + 0.5) instead of h + 0.5
    std::array<Pt, 4> (*ends)(float c);
};

class TWATwoLines : public TWAZweiLinien {
public:
    explicit TWATwoLines(const TTwoLineSpec& spec) : spec_(spec) {
        const auto& h = spec.handle;
        AddCartesianHandle(h[0], h[1], h[2], h[3], h[4], h[5]);
    }

protected:
    void ComputeGuideLines() override {
        const float h = (spec_.fromY ? HY(0) : HX(0)) + 0.5f;
        const std::array<Pt, 4> ends = spec_.ends(spec_.reversed ? 1 - h : h);
        TopStart = ends[0], TopEnd = ends[1], BottomStart = ends[2], BottomEnd = ends[3];
    }

private:
    // Only a reference: the spec has to outlive the warp, which the constants below do.
    const TTwoLineSpec& spec_;
};

// The handle limit of 0 stops c at 0.5, where the right end closes to a point; c = 0.25 leaves it
// the span 0.25 to 0.75.
const TTwoLineSpec kAbnehmendRechts{{0.5f, 0.5f, 0.5f, -0.25f, -0.5f, 0}, true, false,
                                    [](float c) { return std::array<Pt, 4>{{{0, 0}, {1, c}, {0, 1}, {1, 1 - c}}}; }};
const TTwoLineSpec kAbnehmendLinks{{-0.5f, -0.5f, -0.5f, -0.25f, -0.5f, 0}, true, false,
                                   [](float c) { return std::array<Pt, 4>{{{0, c}, {1, 0}, {0, 1 - c}, {1, 1}}}; }};
const TTwoLineSpec kAbnehmendOben{{-0.25f, -0.5f, 0, -0.5f, -0.5f, -0.5f}, false, false,
                                  [](float c) { return std::array<Pt, 4>{{{c, 0}, {1 - c, 0}, {0, 1}, {1, 1}}}; }};
const TTwoLineSpec kAbnehmendUnten{{-0.25f, -0.5f, 0, 0.5f, 0.5f, 0.5f}, false, false,
                                   [](float c) { return std::array<Pt, 4>{{{0, 0}, {1, 0}, {c, 1}, {1 - c, 1}}}; }};
// Both lines climb by the same c, so the height is 1 - c throughout. The limit of 0.4 stops c at
// 0.9 and leaves a tenth.
const TTwoLineSpec kSchraegOben{{-0.5f, -0.5f, -0.5f, -0.25f, -0.5f, 0.4f}, true, false,
                                [](float c) { return std::array<Pt, 4>{{{0, c}, {1, 0}, {0, 1}, {1, 1 - c}}}; }};
const TTwoLineSpec kSchraegUnten{{-0.5f, -0.5f, -0.5f, 0.25f, -0.4f, 0.5f}, true, true,
                                 [](float c) { return std::array<Pt, 4>{{{0, 0}, {1, c}, {0, 1 - c}, {1, 1}}}; }};
// The initial -0.2 gives c = 0.7: the left end spans 0.35 to 1, the right end 0 to 0.3. At the
// limit of -0.4, c is 0.9 and the right end keeps a height of 0.1.
const TTwoLineSpec kUeberlappendOben{{0.5f, 0.5f, 0.5f, -0.2f, -0.4f, 0.5f}, true, true,
                                     [](float c) { return std::array<Pt, 4>{{{0, c / 2}, {1, 0}, {0, 1}, {1, 1 - c}}}; }};
const TTwoLineSpec kUeberlappendUnten{{-0.5f, -0.5f, -0.5f, -0.2f, -0.4f, 0.5f}, true, true,
                                      [](float c) { return std::array<Pt, 4>{{{0, 0}, {1, c / 2}, {0, 1 - c}, {1, 1}}}; }};

template <class T>
TWATransformCreator MakeWarp() {
    return [] { return std::make_unique<T>(); };
}

// The lambda keeps a reference to spec, so pass an object that lives as long as the factory, not a
// temporary.
TWATransformCreator MakeTwoLines(const TTwoLineSpec& spec) {
    return [&spec] { return std::make_unique<TWATwoLines>(spec); };
}

}  // namespace

// The order here is the order of TransformNames, after the identity warp. The two-line effects
// have no class of their own: the name picks a spec for TWATwoLines.
void RegisterWATransforms(TWATransformFactory& factory) {
    factory.RegisterTransform("TWAScherung", MakeWarp<TWAScherung>());
    factory.RegisterTransform("TWAAchteck", MakeWarp<TWAAchteck>());
    factory.RegisterTransform("TWADachOben", MakeWarp<TWADachOben>());
    factory.RegisterTransform("TWADachUnten", MakeWarp<TWADachUnten>());
    factory.RegisterTransform("TWASchwalbenschwanzOben", MakeWarp<TWASchwalbenschwanzOben>());
    factory.RegisterTransform("TWASchwalbenschwanzUnten", MakeWarp<TWASchwalbenschwanzUnten>());
    factory.RegisterTransform("TWARingRechts", MakeWarp<TWARingRechts>());
    factory.RegisterTransform("TWARingLinks", MakeWarp<TWARingLinks>());
    factory.RegisterTransform("TWAKreisRingOben", MakeWarp<TWAKreisRingOben>());
    factory.RegisterTransform("TWAKreisRingUnten", MakeWarp<TWAKreisRingUnten>());
    factory.RegisterTransform("TWAKrummNachOben", MakeWarp<TWAKrummNachOben>());
    factory.RegisterTransform("TWAKrummNachUnten", MakeWarp<TWAKrummNachUnten>());
    factory.RegisterTransform("TWAZylinderVonUnten", MakeWarp<TWAZylinderVonUnten>());
    factory.RegisterTransform("TWAZylinderVonOben", MakeWarp<TWAZylinderVonOben>());
    factory.RegisterTransform("TWASinusOben", MakeWarp<TWASinusOben>());
    factory.RegisterTransform("TWASinusUnten", MakeWarp<TWASinusUnten>());
    factory.RegisterTransform("TWASinusDoppeltOben", MakeWarp<TWASinusDoppeltOben>());
    factory.RegisterTransform("TWASinusDoppeltUnten", MakeWarp<TWASinusDoppeltUnten>());
    factory.RegisterTransform("TWAVergroessern", MakeWarp<TWAVergroessern>());
    factory.RegisterTransform("TWAVerkleinern", MakeWarp<TWAVerkleinern>());
    factory.RegisterTransform("TWAVergroessernUnten", MakeWarp<TWAVergroessernUnten>());
    factory.RegisterTransform("TWAVerkleinernUnten", MakeWarp<TWAVerkleinernUnten>());
    factory.RegisterTransform("TWAVergroessernOben", MakeWarp<TWAVergroessernOben>());
    factory.RegisterTransform("TWAVerkleinernOben", MakeWarp<TWAVerkleinernOben>());
    factory.RegisterTransform("TWAAbnehmendRechts", MakeTwoLines(kAbnehmendRechts));
    factory.RegisterTransform("TWAAbnehmendLinks", MakeTwoLines(kAbnehmendLinks));
    factory.RegisterTransform("TWAAbnehmendOben", MakeTwoLines(kAbnehmendOben));
    factory.RegisterTransform("TWAAbnehmendUnten", MakeTwoLines(kAbnehmendUnten));
    factory.RegisterTransform("TWASchraegOben", MakeTwoLines(kSchraegOben));
    factory.RegisterTransform("TWASchraegUnten", MakeTwoLines(kSchraegUnten));
    factory.RegisterTransform("TWAUeberlappendOben", MakeTwoLines(kUeberlappendOben));
    factory.RegisterTransform("TWAUeberlappendUnten", MakeTwoLines(kUeberlappendUnten));
}
