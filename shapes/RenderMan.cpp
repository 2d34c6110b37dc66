#include "shapes/RenderMan.h"

#include "shapes/KonturList.h"
#include "shapes/PolyPolygonData.h"
#include "shapes/WordartTransform.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFlatness = 0.7f;
constexpr int32_t kMaxDepth = 16;

bool IsFinitePoint(TFloatPoint p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

}  // namespace

TFloatPoint TRenderMan::MapPoint(TFloatPoint p) const {
    if (Transform) Transform->TransformPoint(p.X, p.Y);
    TFloatPoint mapped;
    MatrixTransformPoint(Matrix, p.X, p.Y, mapped.X, mapped.Y);
    return mapped;
}

void TRenderMan::Render(const TKonturList& list, TPolyPolygonData& data, TWordartTransform* transform) {
    Transform = transform;
    MatrixIdentity(Matrix);
    MatrixTranslate(Matrix, -0.5f, -0.5f);
    MatrixScale(Matrix, Width, Height);
    MatrixRotate(Matrix, Angle);
    MatrixTranslate(Matrix, CenterX, CenterY);
    data_ = &data;
    data.Clear();
    Walk(list);
    data_ = nullptr;
}

void TRenderMan::RenderPlain(const TKonturList& list, TPolyPolygonData& data, const TMatrix3& matrix) {
    Matrix = matrix;
    Transform = nullptr;
    data_ = &data;
    data.Clear();
    Walk(list);
    data_ = nullptr;
}

// A segment never emits its own start: the move or the segment before it did.
void TRenderMan::Walk(const TKonturList& list) {
    for (int32_t k = 0; k < list.Count(); ++k) {
        const TKontur& kontur = list.Items(k);
        TFloatPoint last{};
        for (int32_t i = 0; i < kontur.Count(); ++i) {
            const TStroke& stroke = kontur.Strokes(i);
            switch (stroke.Kind) {
            case kStrokeLine:
                if (Transform) {
                    AddLine(last, stroke.Points[0]);
                    break;
                }
                [[fallthrough]];
            case kStrokeMove: {
                const TFloatPoint p = MapPoint(stroke.Points[0]);
                data_->AddFloatPoint(p.X, p.Y);
                break;
            }
            case kStrokeQuad: {
                const TFloatPoint controls[3] = {last, stroke.Points[0], stroke.Points[1]};
                FlattenBezier(3, controls);
                break;
            }
            case kStrokeCubic: {
                const TFloatPoint controls[4] = {last, stroke.Points[0], stroke.Points[1], stroke.Points[2]};
                FlattenBezier(4, controls);
                break;
            }
            default: continue;
            }
            last = stroke.End();
        }
        data_->ClosePolygon();
    }
}

void TRenderMan::AddLine(TFloatPoint from, TFloatPoint to) {
    lineFrom_ = from;
    lineTo_ = to;
    weightCount_ = 0;
    depth_ = 0;
    depthLimit_ = kMaxDepth;
    Subdivide({0, MapPoint(from)}, {1, MapPoint(to)});
}

void TRenderMan::FlattenBezier(int count, const TFloatPoint* controls) {
    weightCount_ = count;
    BezierWeights(count, std::span<const TFloatPoint>(controls, static_cast<size_t>(count)), weights_);
    const TSample a{0, MapPoint(BezierPointWeighted(count, weights_, 0))};
    const TSample b{1, MapPoint(BezierPointWeighted(count, weights_, 1))};
    depth_ = 0;
    depthLimit_ = SplitLimit(count, controls);
    Subdivide(a, b);
}

// Without a warp the matrix maps the curve to the curve of the mapped control
// points, whose speed is at most (count - 1) times its longest control step:
// a piece of 2^-d of the parameter then lies within that bound times 2^-d of
// its start, and once that is within the flatness, no split is needed. Steps
// are measured as |dx| + |dy|, which the matrix stretches by at most the
// larger sum of a column's entries. A warp bends pieces beyond their control
// points: it keeps the fixed limit.
int32_t TRenderMan::SplitLimit(int count, const TFloatPoint* controls) const {
    if (Transform) return kMaxDepth;
    const TMatrix3& m = Matrix;
    const double stretch = std::max(std::fabs(double(m.m[0][0])) + std::fabs(double(m.m[1][0])),
                                    std::fabs(double(m.m[0][1])) + std::fabs(double(m.m[1][1])));
    double longestStep = 0;
    for (int i = 1; i < count; ++i) {
        const double step = std::fabs(double(controls[i].X) - controls[i - 1].X) +
                            std::fabs(double(controls[i].Y) - controls[i - 1].Y);
        longestStep = std::max(longestStep, step);
    }
    const double reach = longestStep * stretch * (count - 1) / kFlatness;
    if (!std::isfinite(reach)) return 0;
    int32_t limit = 0;
    for (double pieces = 1; pieces < reach && limit < kMaxDepth; pieces *= 2) ++limit;
    return limit;
}

TFloatPoint TRenderMan::SampleAt(float t) const {
    if (weightCount_ == 0) return MapPoint(LerpFloatPoint(lineFrom_, lineTo_, t));
    return MapPoint(BezierPointWeighted(weightCount_, weights_, t));
}

// Emits b once the mapped line or curve between a and b is flat enough; the
// first split of each is at 0.4 rather than the middle.
void TRenderMan::Subdivide(const TSample& a, const TSample& b) {
    ++depth_;
    float tm = a.T + (b.T - a.T) * 0.5f;
    if (tm == 0.5f) tm = a.T + (b.T - a.T) * 0.4f;
    const TSample m{tm, SampleAt(tm)};
    if (depth_ > depthLimit_ || !IsFinitePoint(m.Point) ||
        FloatPointNearLine(m.Point.X, m.Point.Y, a.Point.X, a.Point.Y, b.Point.X, b.Point.Y, kFlatness)) {
        data_->AddFloatPoint(b.Point.X, b.Point.Y);
    } else {
        Subdivide(a, m);
        Subdivide(m, b);
    }
    --depth_;
}
