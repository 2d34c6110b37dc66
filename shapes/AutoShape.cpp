/*
 * Holds the common base of the drawable shapes, the geometry tests they share and the factory that
 * makes a shape from its name. Property setters only store a value and mark the shape Dirty; the
 * device points are brought up to date through RebuildIfDirty when bounds, drawing or a hit test
 * need them. A polygon shape keeps one point list, a path shape several, picked by index. Drawing
 * and hit tests work on these finished points, with size, position and rotation already applied.
 */
#include "shapes/AutoShape.h"

#include "foundation/Debug.h"
#include "shapes/FactoryKey.h"
#include "foundation/FillData.h"
#include "foundation/FloatKontur.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/Rounding.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Region.h"
#include "shapes/ZRShape.h"
#include "shapes/PfeilShape.h"

#include <QtCore/QString>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A function-local static is built on first use, so shapes may be registered while other files'
// globals are still being set up.
TShapeNoticeHandler& NoticeHandler() {
    static TShapeNoticeHandler handler;
    return handler;
}

void ShowNotice(const std::string& message) {
    if (const TShapeNoticeHandler& handler = NoticeHandler())
        handler(message);
    else
        Debug().Log(QString::fromStdString(message));
}


}  // namespace

// An empty handler sends the notices back to the debug log.
void SetShapeNoticeHandler(TShapeNoticeHandler handler) {
    NoticeHandler() = std::move(handler);
}

const TShapeNoticeHandler& CurrentShapeNoticeHandler() { return NoticeHandler(); }

// ---- TAbstractAutoShape

template <class T>
void TAbstractAutoShape::Change(T& field, T value) {
    // An equal value leaves Dirty alone, so points already computed stay in use. A NaN angle never
    // equals itself and therefore marks the shape on every call. OnChange is not called from here.
    if (field == value) return;
    field = value;
    Dirty = true;
}

void TAbstractAutoShape::SetCenterX(int32_t v) { Change(CenterX, v); }
void TAbstractAutoShape::SetCenterY(int32_t v) { Change(CenterY, v); }
void TAbstractAutoShape::SetWidth(int32_t v) { Change(Width, v); }
void TAbstractAutoShape::SetHeight(int32_t v) { Change(Height, v); }
void TAbstractAutoShape::SetAngle(float v) { Change(Angle, v); }

void TAbstractAutoShape::SetHotTrackData(const THotTrackData& data) {
    HotTrackData = data;
    // Every slot is cleaned, also those beyond Count. Count itself is taken as given, which is why
    // the Add methods check its range before they index with it.
    for (THotTrackEntry& e : HotTrackData.Entries) e = SaneHotTrackEntry(e);
    Dirty = true;
}

TRect TAbstractAutoShape::GetBounds() {
    return {CenterX, CenterY, CenterX, CenterY};
}

void TAbstractAutoShape::SetAdjustHandle(int32_t index, const THotTrackEntry& entry) {
    Dirty = true;
    // An index out of range changes no entry. Count does not grow here, so a new handle has to
    // come through one of the Add methods.
    if (index >= 0 && index < kHotTrackEntries) HotTrackData.Entries[static_cast<size_t>(index)] = SaneHotTrackEntry(entry);
}

void TAbstractAutoShape::AddCartesianHandle(float x, float xMin, float xMax, float y, float yMin, float yMax) {
    // Once the table is full, a further handle is dropped without a notice. The values go in as
    // passed, without SaneHotTrackEntry.
    if (HotTrackData.Count < 0 || HotTrackData.Count >= kHotTrackEntries) return;
    HotTrackData.Entries[static_cast<size_t>(HotTrackData.Count++)] = {kHotTrackCartesian, x, xMin, xMax, y, yMin, yMax, {}};
}

void TAbstractAutoShape::AddPolarHandle(float r, float rMin, float rMax, float a, float aMin, float aMax) {
    if (HotTrackData.Count < 0 || HotTrackData.Count >= kHotTrackEntries) return;
    HotTrackData.Entries[static_cast<size_t>(HotTrackData.Count++)] = {kHotTrackPolar, r, rMin, rMax, a, aMin, aMax, {}};
}

TPoint TAbstractAutoShape::RotatePoint(TPoint p, float angle) const {
    return RotatePointAbout(p, {CenterX, CenterY}, angle);
}

TPoint TAbstractAutoShape::PolarToDevice(float a, float r) const {
    // The angle is in degrees, and r is a share of the width across and of the height down, so a
    // fixed r traces an ellipse. With Width 200, Height 100 and r 0.5, angle 0 lands 100 to the
    // right of the centre and angle 90 adds 50 to CenterY. The shape's own Angle is not applied.
    const long double radians = a * std::numbers::pi_v<long double> / 180.0L;
    return {gdi::Saturated(Round64(std::cos(radians) * r * Width) + CenterX),
            gdi::Saturated(Round64(r * std::sin(radians) * Height) + CenterY)};
}

TFloatKontur TAbstractAutoShape::NewKontur() const {
    return TFloatKontur(static_cast<float>(CenterX), static_cast<float>(CenterY), static_cast<float>(Width),
                        static_cast<float>(Height));
}

void TAbstractAutoShape::DoChange() {
    if (OnChange) OnChange(*this);
}

// ---- TAbstractPolygonShape

const std::vector<TPoint>& TAbstractPolygonShape::GetPoints() {
    // The reference returned is to the shape's own list, which a later rebuild overwrites.
    RebuildIfDirty();
    return Points;
}

TRect TAbstractPolygonShape::GetBounds() {
    RebuildIfDirty();
    if (Points.empty()) return TAbstractAutoShape::GetBounds();
    return BoundsOfShapePoints(Points, static_cast<int32_t>(Points.size()) - 1);
}

void TAbstractPolygonShape::DrawOutline(gdi::Canvas& canvas) {
    RebuildIfDirty();
    if (!Points.empty()) canvas.Polyline(Points);
}

void TAbstractPolygonShape::DrawFilled(gdi::Canvas& canvas, TFillData& fill) {
    RebuildIfDirty();
    if (Points.size() < 2) return;
    // The fill comes first so that it cannot cover the outline.
    fill.FillPolygon(canvas, Points);
    DrawOutline(canvas);
}

bool TAbstractPolygonShape::HitTest(int32_t x, int32_t y, bool onOutline, int32_t tolerance) {
    RebuildIfDirty();
    // Tolerance counts only for the outline; the inside test is exact and uses the even-odd rule.
    if (onOutline) return HitTestPolyline(Points, static_cast<int32_t>(Points.size()) - 1, x, y, tolerance);
    return PixelInPolygon(Points, x, y);
}

void TAbstractPolygonShape::TakeContour(const TFloatKontur& contour) {
    // The list must have its final size before ToPointArray gets it to write into.
    Points.resize(static_cast<size_t>(contour.Count));
    contour.ToPointArray(Points, Angle);
}

void TAbstractPolygonShape::BuildBoxPoints() {
    Dirty = false;
    TFloatKontur contour(CenterX, CenterY, Width, Height);
    contour.MoveTo(ShapeLeft(), ShapeTop());
    contour.LineTo(ShapeRight(), ShapeTop());
    contour.LineTo(ShapeRight(), ShapeBottom());
    contour.LineTo(ShapeLeft(), ShapeBottom());
    // The fifth point repeats the first: Polyline and HitTestPolyline add no closing edge of their
    // own.
    contour.LineTo(ShapeLeft(), ShapeTop());
    TakeContour(contour);
}

void TAbstractPolygonShape::BuildIntegerPoints(std::span<const TFloatPoint> vertices, bool roundWhole) {
    Dirty = false;
    // Vertices are shares of width and height measured from the centre: X 0.5 with Width 100 and
    // CenterX 10 gives 60 before rotation. The extra slot is for the closing point. roundWhole
    // decides whether the centre is added before or after rounding, which matters, if at all, for
    // offsets at a half pixel.
    Points.resize(vertices.size() + 1);
    for (size_t i = 0; i < vertices.size(); ++i) {
        // Far outside any canvas already; the clamp keeps the sums in range.
        const double dx = std::clamp(static_cast<double>(vertices[i].X) * Width, -1e12, 1e12);
        const double dy = std::clamp(static_cast<double>(vertices[i].Y) * Height, -1e12, 1e12);
        const TPoint p = roundWhole ? TPoint{gdi::Saturated(Round64(CenterX + dx)), gdi::Saturated(Round64(CenterY + dy))}
                                    : TPoint{gdi::Saturated(CenterX + Round64(dx)), gdi::Saturated(CenterY + Round64(dy))};
        Points[i] = RotatePoint(p, Angle);
    }
    Points.back() = Points.front();
}

void TAbstractPolygonShape::TakeDevicePoints(std::span<const TPoint> points) {
    Dirty = false;
    // These points are final, neither scaled nor rotated here. An empty span leaves the list
    // empty, and GetBounds then falls back to the centre.
    Points.assign(points.begin(), points.end());
    if (!Points.empty()) Points.push_back(Points.front());
}

// ---- TAbstractPathShape

std::vector<std::span<const TPoint>> TAbstractPathShape::PointArrays() {
    // The spans look into Arrays itself, so a later rebuild may leave them dangling; use them
    // before changing the shape.
    RebuildIfDirty();
    return {Arrays.begin(), Arrays.end()};
}

void TAbstractPathShape::Emit(TFloatKontur& contour, size_t index) {
    Emit(contour, index, Angle);
}

void TAbstractPathShape::Emit(TFloatKontur& contour, size_t index, double angle) {
    std::vector<TPoint>& points = Arrays[index];
    points.resize(static_cast<size_t>(contour.Count));
    contour.ToPointArray(points, angle);
    // Emptied so that the same contour can trace the next array.
    contour.Clear();
}

// This and the helpers below read Arrays as it stands, without RebuildIfDirty, so the caller has
// to rebuild first. Each index must exist in Arrays.
void TAbstractPathShape::Polylines(gdi::Canvas& canvas, std::initializer_list<size_t> indexes) {
    for (size_t i : indexes)
        if (!Arrays[i].empty()) canvas.Polyline(Arrays[i]);
}

bool TAbstractPathShape::OnAnyLine(std::initializer_list<size_t> indexes, int32_t x, int32_t y, int32_t tolerance) {
    for (size_t i : indexes)
        if (HitTestPolyline(Arrays[i], static_cast<int32_t>(Arrays[i].size()) - 1, x, y, tolerance)) return true;
    return false;
}

bool TAbstractPathShape::InsideAny(std::initializer_list<size_t> indexes, int32_t x, int32_t y, bool winding) {
    for (size_t i : indexes) {
        // Each array is tested by itself and one hit is enough, so an array lying within another
        // does not cut a hole.
        if (winding ? InsideByWinding(i, x, y) : PointInShapePolygon(Arrays[i], x, y, false)) return true;
    }
    return false;
}

bool TAbstractPathShape::InsideByWinding(size_t index, int32_t x, int32_t y) {
    const std::vector<TPoint>& points = Arrays[index];
    if (points.size() < 3) return false;
    // Grown before the reference below is taken, since a resize may move the elements.
    if (windingRegions_.size() < Arrays.size()) windingRegions_.resize(Arrays.size());
    std::optional<WindingRegion>& cached = windingRegions_[index];
    // The region is kept with a copy of the points it was made from. Comparing them finds any
    // change without relying on Dirty, and repeated hit tests on an unchanged shape build no new
    // region.
    if (!cached || cached->points != points)
        cached = WindingRegion{points, gdi::Region::FromPolygon(points, gdi::PolyFillMode::Winding)};
    return cached->region.Contains(x, y);
}

TRect TAbstractPathShape::BoundsOf(std::initializer_list<size_t> indexes) {
    TRect r{CenterX, CenterY, CenterX, CenterY};
    bool any = false;
    for (size_t i : indexes) {
        if (Arrays[i].empty()) continue;
        const TRect b = BoundsOfShapePoints(Arrays[i], static_cast<int32_t>(Arrays[i].size()) - 1);
        // The first non-empty array replaces the starting rectangle, so the centre does not
        // stretch the bounds; it remains only when all the arrays are empty.
        r = any ? TRect{std::min(r.left, b.left), std::min(r.top, b.top), std::max(r.right, b.right),
                        std::max(r.bottom, b.bottom)}
                : b;
        any = true;
    }
    return r;
}

void TAbstractPathShape::FillPlain(gdi::Canvas& canvas, TFillData& fill, size_t index) {
    if (Arrays[index].size() >= 2) fill.FillPolygon(canvas, Arrays[index]);
}

void TAbstractPathShape::FillDark(gdi::Canvas& canvas, TFillData& fill, size_t index) {
    if (Arrays[index].size() >= 2) fill.FillPolygonDarkShade(canvas, Arrays[index]);
}

void TAbstractPathShape::FillMedium(gdi::Canvas& canvas, TFillData& fill, size_t index) {
    if (Arrays[index].size() >= 2) fill.FillPolygonMediumShade(canvas, Arrays[index]);
}

// ---- helpers

bool PointInShapePolygon(std::span<const TPoint> points, int32_t x, int32_t y, bool winding) {
    if (points.size() < 3) return false;
    // The rules differ where an outline crosses itself: the middle of a five-pointed star drawn in
    // one stroke is outside by even-odd and inside by winding.
    if (!winding) return PixelInPolygon(points, x, y);
    return gdi::Region::FromPolygon(points, gdi::PolyFillMode::Winding).Contains(x, y);
}

// Unlike std::clamp, this is defined when min exceeds max: 5 with min 10 and max 0 gives 10. NaN
// comes back unchanged.
float ClampValue(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

// high is the index of the last point that counts, not a number of points; one too large is cut to
// the end of the list.
TRect BoundsOfShapePoints(std::span<const TPoint> points, int32_t high) {
    if (high < 0 || points.empty()) return {};
    high = std::min<int32_t>(high, static_cast<int32_t>(points.size()) - 1);
    TRect r = BoundsOfPoints(points.first(static_cast<size_t>(high) + 1));
    // Both far edges move out by one, so 10 becomes 11. The sum is made in 64 bits so that the
    // largest int32_t saturates instead of overflowing.
    r.right = gdi::Saturated(int64_t{r.right} + 1);
    r.bottom = gdi::Saturated(int64_t{r.bottom} + 1);
    return r;
}

bool HitTestPolyline(std::span<const TPoint> points, int32_t high, int32_t x, int32_t y, int32_t tolerance) {
    if (high < 0 || points.empty()) return false;
    high = std::min<int32_t>(high, static_cast<int32_t>(points.size()) - 1);
    const TPoint p{x, y};
    // A single point has no segment to measure against, so a square around it stands in.
    if (high == 0) {
        const TRect square = TRect{points[0].x, points[0].y, points[0].x, points[0].y}.Inflated(tolerance, tolerance);
        return square.Contains(p);
    }
    for (int32_t i = 0; i < high; ++i)
        if (PointNearLine(p, points[static_cast<size_t>(i)], points[static_cast<size_t>(i) + 1], tolerance))
            return true;
    return false;
}

bool PixelInPolygon(std::span<const TPoint> points, int32_t x, int32_t y) {
    if (points.size() < 3) return false;
    // The pixel's centre; a crossing count along the row through it.
    const double px = x + 0.5, py = y + 0.5;
    bool inside = false;
    // j starts at the last point, so the polygon is closed whether or not the list repeats its
    // first point.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const double xi = points[i].x, yi = points[i].y, xj = points[j].x, yj = points[j].y;
        // Skips edges that do not cross the row, horizontal ones included, so the division below
        // never has a zero divisor. Vertices lie on whole numbers and py on a half, so the row
        // never passes through a vertex.
        if ((yi > py) == (yj > py)) continue;
        const double cross = xi + (py - yi) * (xj - xi) / (yj - yi);
        // Counts crossings to the right. In a square from 0 to 10, pixel 9 in row 5 has its centre
        // at 9.5 and passes one edge, so it is inside; pixel 10 passes none.
        if (px < cross) inside = !inside;
    }
    return inside;
}

// ---- the factory

TAutoShapeFactory::TAutoShapeFactory() = default;

void TAutoShapeFactory::RegisterShape(const std::string& name, TAutoShapeCreator creator) {
    const std::string key = FactoryKey(name);
    if (index_.contains(key)) {
        // The first registration wins; the later creator is discarded.
        ShowNotice(std::string(kDuplicateShapeNotice) + name + ">");
        return;
    }
    // Taken before the push_back, while the size is still the position of the new entry. Positions
    // stay valid when the vector grows.
    index_[key] = mappings_.size();
    mappings_.push_back({name, std::move(creator)});
}

bool TAutoShapeFactory::IsRegistered(const std::string& name) const {
    return index_.contains(FactoryKey(name));
}

std::string TAutoShapeFactory::RegisteredName(const std::string& name) const {
    const auto found = index_.find(FactoryKey(name));
    // Gives the spelling used at registration; an unknown name comes back unchanged.
    return found == index_.end() ? name : mappings_[found->second].ShapeName;
}

std::unique_ptr<TAbstractAutoShape> TAutoShapeFactory::CreateShape(const std::string& name) const {
    const auto found = index_.find(FactoryKey(name));
    if (found == index_.end()) {
        ShowNotice(std::string(kUnknownShapeNotice) + name);
        return std::make_unique<TDefaultShape>();
    }
    return mappings_[found->second].ShapeClass();
}

std::vector<std::string> TAutoShapeFactory::ShapeNames() const {
    std::vector<std::string> names;
    // Names come in order of registration.
    for (const TAutoShapeMapping& m : mappings_) names.push_back(m.ShapeName);
    return names;
}

TAutoShapeFactory& AutoShapeFactory() {
    // The initializer runs once, and no caller gets the factory before all the registrations are
    // done. The register functions must use the instance they are handed: calling AutoShapeFactory
    // from within them would re-enter this initialization.
    static TAutoShapeFactory* factory = [] {
        static TAutoShapeFactory instance;
        instance.RegisterShape("TDefaultShape", [] { return std::make_unique<TDefaultShape>(); });
        RegisterPfeilShapes(instance);
        RegisterZRShapes(instance);
        return &instance;
    }();
    return *factory;
}
