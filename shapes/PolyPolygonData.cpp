/*
 * Collects device polygons as one flat run of points plus one count per finished polygon, then
 * draws them, hit-tests them or turns them into regions. Points come first and become a polygon
 * only when ClosePolygon records their count. Until then they trail behind the finished ones, and
 * Finished cuts them off for drawing and regions. Nothing but the counts marks where a polygon
 * starts, so the walks add them up in order.
 */
#include "shapes/PolyPolygonData.h"

#include "foundation/GeneralHelpers.h"
#include "foundation/Rounding.h"
#include "shapes/AutoShape.h"

#include <algorithm>

#include <span>

void TPolyPolygonData::Clear() {
    points_.clear();
    counts_.clear();
    currentCount_ = 0;
}

void TPolyPolygonData::AddPoint(int32_t x, int32_t y) {
    points_.push_back({x, y});
    ++currentCount_;
}

void TPolyPolygonData::AddFloatPoint(float x, float y) {
    AddPoint(Round(x), Round(y));
}

void TPolyPolygonData::ClosePolygon() {
    // With no point added since the last call this still records a count of 0, so polygon and
    // contour indices stay in step when TRenderMan closes once per contour.
    counts_.push_back(currentCount_);
    currentCount_ = 0;
}

std::span<const TPoint> TPolyPolygonData::Finished() const {
    return {points_.data(), points_.size() - static_cast<size_t>(currentCount_)};
}

void TPolyPolygonData::DrawPolygons(gdi::Canvas& canvas) const {
    if (counts_.empty()) return;
    const std::span<const TPoint> finished = Finished();
    if (counts_.size() == 1)
        canvas.Polygon(finished.first(static_cast<size_t>(counts_.front())));
    else
        canvas.PolyPolygon(finished, counts_);
}

TRect TPolyPolygonData::GetBounds() const {
    if (points_.empty()) return {0, 0, 0, 0};
    return BoundsOfPoints(points_);
}

void TPolyPolygonData::DrawPolylines(gdi::Canvas& canvas) const {
    if (counts_.empty()) return;
    if (counts_.size() == 1)
        canvas.Polyline(Finished().first(static_cast<size_t>(counts_.front())));
    else
        canvas.PolyPolyline(Finished(), counts_);
}

std::optional<gdi::Region> TPolyPolygonData::CreateRegion() const {
    if (counts_.empty()) return std::nullopt;
    return gdi::Region::FromPolyPolygon(Finished(), counts_, gdi::PolyFillMode::Alternate);
}

std::optional<gdi::Region> TPolyPolygonData::CreateUnionRegion() const {
    if (counts_.empty()) return std::nullopt;
    gdi::Region result;
    size_t start = 0;
    for (int32_t count : counts_) {
        const gdi::Region one =
            gdi::Region::FromPolygon(Finished().subspan(start, static_cast<size_t>(count)), gdi::PolyFillMode::Alternate);
        gdi::Region sum;
        sum.Combine(result, one, gdi::RegionCombine::Or);
        result = sum;
        start += static_cast<size_t>(count);
    }
    return result;
}

bool TPolyPolygonData::HitOutline(TPoint p, int32_t tolerance) const {
    size_t start = 0;
    for (int32_t count : counts_) {
        // Three points give two segments here; a count of 0 or 1 gives none.
        for (size_t j = start; j + 1 < start + static_cast<size_t>(count); ++j)
            if (PointNearLine(p, points_[j], points_[j + 1], tolerance)) return true;
        start += static_cast<size_t>(count);
    }
    return false;
}

bool TPolyPolygonData::HitTest(int32_t x, int32_t y, int32_t tolerance, bool outlineOnly) const {
    if (counts_.empty()) return false;
    if (outlineOnly) return HitOutline({x, y}, tolerance);
    // The alternate rule straight from the polygons: a region of a huge
    // polygon from a damaged record would cost its whole area.
    const std::span<const TPoint> finished = Finished();
    bool inside = false;
    size_t start = 0;
    for (const int32_t count : counts_) {
        const size_t n = static_cast<size_t>(std::max(count, 0));
        if (start + n > finished.size()) break;
        // Each polygon holding the point flips the answer: inside the hole of an O it lies in both
        // contours, so it turns true and then false again.
        if (PixelInPolygon(finished.subspan(start, n), x, y)) inside = !inside;
        start += n;
    }
    if (inside || finished.empty()) return inside;
    // The inflated bounds rule out distant points cheaply, before every segment is measured.
    const TRect box = BoundsOfPoints(finished).Inflated(tolerance, tolerance);
    return box.Contains({x, y}) && HitOutline({x, y}, tolerance);
}
