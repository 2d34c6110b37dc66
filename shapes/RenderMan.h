#pragma once
// Renders contour lists into device polygons: every point through a WordArt
// warp (optional) and a 3 x 3 matrix, lines and curves subdivided until the
// mapped chord is within 0.7 pixel. One closed polygon per contour.
//
// The subdivision is bounded by the size of what is drawn: without a warp a
// curve is split no deeper than its mapped size needs for the flatness (a
// glyph of a few pixels gets a few points, however far off it lies and
// however imprecise its coordinates are there), and a piece whose points are
// no numbers is never split.

#include "foundation/Matrix.h"
#include "shapes/FloatTypes.h"

#include <cstdint>

class TKonturList;
class TPolyPolygonData;
class TWordartTransform;

class TRenderMan {
public:
    // Empties data and fills it with the list's contours, each point warped
    // (transform may be null) and then placed: the unit square centred on
    // (CenterX, CenterY), Width x Height, turned by Angle degrees.
    void Render(const TKonturList& list, TPolyPolygonData& data, TWordartTransform* transform);
    // Empties data and fills it with the list's contours mapped by the matrix only.
    void RenderPlain(const TKonturList& list, TPolyPolygonData& data, const TMatrix3& matrix);

    TMatrix3 Matrix = kIdentityMatrix;
    float CenterX = 0, CenterY = 0, Width = 0, Height = 0;
    float Angle = 0;
    TWordartTransform* Transform = nullptr;  // of the last Render

private:
    struct TSample {
        float T;
        TFloatPoint Point;  // mapped
    };
    TFloatPoint MapPoint(TFloatPoint p) const;
    void Walk(const TKonturList& list);
    void AddLine(TFloatPoint from, TFloatPoint to);
    void FlattenBezier(int count, const TFloatPoint* controls);
    // The mapped point at t of the line (no weights) or curve being split.
    TFloatPoint SampleAt(float t) const;
    void Subdivide(const TSample& a, const TSample& b);
    // How deep a curve of the mapped control points may be split.
    int32_t SplitLimit(int count, const TFloatPoint* controls) const;

    TPolyPolygonData* data_ = nullptr;
    TBezierBlock weights_{};
    int weightCount_ = 0;  // 0 while a line is split
    TFloatPoint lineFrom_{}, lineTo_{};
    int32_t depth_ = 0;
    int32_t depthLimit_ = 0;
};
