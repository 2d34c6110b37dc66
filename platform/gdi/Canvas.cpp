/*
 * Turns drawing calls in logical coordinates into device work. The calls read attributes, mapping
 * and clip from state_; while a path is open, figures are mapped to device points and gathered in
 * path_, otherwise they go to the Do... hooks, some of which have a plain fallback here. Regions
 * and paths are held in device units, so a later change of mapping does not move them. A path is
 * built between BeginPath and EndPath and used up by the fill, stroke, clip or region call that
 * follows. SaveDC and RestoreDC stack copies of state_, which do not include the path.
 */
#include "platform/gdi/Canvas.h"

#include "platform/gdi/CanvasGeometry.h"
#include "platform/gdi/DevicePen.h"
#include "platform/gdi/GlyphOutline.h"
#include "platform/gdi/QtConvert.h"
#include "platform/gdi/StrokeClip.h"


#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <algorithm>
#include <climits>
#include <cmath>

namespace gdi {

DeviceCaps ScreenCaps() {
    DeviceCaps caps;
    // Without an application object there is no screen to ask, and the fixed size below is used
    // with the default resolution of DeviceCaps.
    const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    if (screen) {
        caps.logPixelsX = std::max(1, static_cast<int32_t>(std::lround(screen->logicalDotsPerInchX())));
        caps.logPixelsY = std::max(1, static_cast<int32_t>(std::lround(screen->logicalDotsPerInchY())));
        caps.horzRes = caps.physicalWidth = screen->geometry().width();
        caps.vertRes = caps.physicalHeight = screen->geometry().height();
    } else {
        caps.horzRes = caps.physicalWidth = 1920;
        caps.vertRes = caps.physicalHeight = 1080;
    }
    // 25.4 mm make an inch, so 1920 pixels at 96 dpi give 508 mm.
    caps.horzSizeMM = static_cast<int32_t>(std::lround(caps.horzRes * 25.4 / caps.logPixelsX));
    caps.vertSizeMM = static_cast<int32_t>(std::lround(caps.vertRes * 25.4 / caps.logPixelsY));
    return caps;
}

namespace {

// Logical units per inch of the fixed metric map modes.
int32_t UnitsPerInch(MapMode m) {
    switch (m) {
    case MapMode::LoMetric: return 254;
    case MapMode::HiMetric: return 2540;
    case MapMode::LoEnglish: return 100;
    case MapMode::HiEnglish: return 1000;
    case MapMode::Twips: return 1440;
    // Zero tells SetMapMode that the mode has no fixed scale of its own.
    default: return 0;
    }
}

bool HasFreeExtents(MapMode m) { return m == MapMode::Isotropic || m == MapMode::Anisotropic; }

// Undoes a mapping of the form x' = x * eM11 + y * eM21 + eDx. A scale of 2 with an offset of 10
// becomes a scale of 0.5 with an offset of -5, so 30 goes back to 10.
XForm Inverted(const XForm& m) {
    const double det = geometry::Determinant(m);
    // A mapping that flattens the plane has no inverse; the default transform is returned instead
    // of dividing by zero.
    if (det == 0) return XForm{};
    XForm r;
    r.eM11 = m.eM22 / det;
    r.eM12 = -m.eM12 / det;
    r.eM21 = -m.eM21 / det;
    r.eM22 = m.eM11 / det;
    r.eDx = -(m.eDx * r.eM11 + m.eDy * r.eM21);
    r.eDy = -(m.eDx * r.eM12 + m.eDy * r.eM22);
    return r;
}

// The points of polylines and polygons given as counts over one array;
// false when the counts ask for more points than there are.
bool CountsFit(std::span<const Point> points, std::span<const int32_t> counts) {
    size_t total = 0;
    for (const int32_t c : counts) {
        if (c < 0) return false;
        total += static_cast<size_t>(c);
        // Testing inside the loop stops at the first excess, so the total cannot wrap. Counts of 3
        // and 4 over 6 points fail at 7, while points left over at the end are allowed.
        if (total > points.size()) return false;
    }
    return true;
}

// The current position followed by the points of a ...To call.
std::vector<Point> Prepended(Point first, std::span<const Point> rest) {
    std::vector<Point> points;
    points.reserve(rest.size() + 1);
    points.push_back(first);
    points.insert(points.end(), rest.begin(), rest.end());
    return points;
}

}  // namespace

Canvas::Canvas(const DeviceCaps& caps) : caps_(caps) {}

Canvas::~Canvas() = default;

// ---- attributes

Color Canvas::SetTextColor(Color c) { return std::exchange(state_.textColor, c); }
Color Canvas::SetBkColor(Color c) { return std::exchange(state_.bkColor, c); }
BkMode Canvas::SetBkMode(BkMode m) { return std::exchange(state_.bkMode, m); }
Rop2 Canvas::SetROP2(Rop2 r) {
    const int32_t v = static_cast<int32_t>(r);
    // A value outside 1 to 16 leaves the mode alone, and the caller gets back the one still in
    // force.
    if (v < 1 || v > 16) return state_.rop2;
    return std::exchange(state_.rop2, r);
}
PolyFillMode Canvas::SetPolyFillMode(PolyFillMode m) { return std::exchange(state_.polyFillMode, m); }
StretchMode Canvas::SetStretchBltMode(StretchMode m) { return std::exchange(state_.stretchMode, m); }
uint32_t Canvas::SetTextAlign(uint32_t flags) { return std::exchange(state_.textAlign, flags); }
int32_t Canvas::SetTextCharacterExtra(int32_t extra) { return std::exchange(state_.charExtra, extra); }
uint32_t Canvas::SetMapperFlags(uint32_t flags) { return std::exchange(state_.mapperFlags, flags); }

bool Canvas::SetTextJustification(int32_t breakExtra, int32_t breakCount) {
    if (breakCount < 0) return false;
    // A count of zero clears the extra as well; a leftover extra would still send ExtTextOut
    // through SpacedAdvances.
    state_.breakExtra = breakCount == 0 ? 0 : breakExtra;
    state_.breakCount = breakCount;
    return true;
}
float Canvas::SetMiterLimit(float limit) { return std::exchange(state_.miterLimit, limit); }
Point Canvas::SetBrushOrg(Point origin) { return std::exchange(state_.brushOrg, origin); }
uint32_t Canvas::SetCopyMode(uint32_t rop) { return std::exchange(state_.copyMode, rop); }

// ---- mapping

MapMode Canvas::SetMapMode(MapMode m) {
    const MapMode previous = state_.mapMode;
    const int32_t v = static_cast<int32_t>(m);
    if (v < 1 || v > 8) return previous;
    state_.mapMode = m;
    // The isotropic mode starts with the extents of LoMetric, 254 units per inch, and lets them be
    // changed afterwards.
    const MapMode fixed = m == MapMode::Isotropic ? MapMode::LoMetric : m;
    if (m == MapMode::Text) {
        state_.windowExt = {1, 1};
        state_.viewportExt = {1, 1};
    } else if (const int32_t upi = UnitsPerInch(fixed); upi > 0 && (m != MapMode::Isotropic || previous != m)) {
        // The negative vertical extent makes y grow upwards. At 96 dpi, 254 units of LoMetric
        // cover 96 pixels. Selecting the isotropic mode again keeps the extents already set, and
        // the anisotropic mode gets here with zero units per inch, so it takes over the extents of
        // the mode before it.
        state_.windowExt = {upi, upi};
        state_.viewportExt = {std::max(1, caps_.logPixelsX), -std::max(1, caps_.logPixelsY)};
    }
    if (m == MapMode::Isotropic) FixIsotropicExtents();
    return previous;
}

Point Canvas::SetWindowOrg(int32_t x, int32_t y) { return std::exchange(state_.windowOrg, Point{x, y}); }
Point Canvas::SetViewportOrg(int32_t x, int32_t y) { return std::exchange(state_.viewportOrg, Point{x, y}); }

Size Canvas::SetWindowExt(int32_t cx, int32_t cy) {
    const Size previous = state_.windowExt;
    // The fixed modes ignore new extents. A zero is refused because LogicalToDevice divides by the
    // window extent.
    if (!HasFreeExtents(state_.mapMode) || cx == 0 || cy == 0) return previous;
    state_.windowExt = {cx, cy};
    if (state_.mapMode == MapMode::Isotropic) FixIsotropicExtents();
    return previous;
}

// In the isotropic mode the stored extent can end up smaller than the one given, and the shrunk
// value is what the next call starts from and returns. Callers therefore set the window extent
// first and the viewport extent after it.
Size Canvas::SetViewportExt(int32_t cx, int32_t cy) {
    const Size previous = state_.viewportExt;
    if (!HasFreeExtents(state_.mapMode) || cx == 0 || cy == 0) return previous;
    state_.viewportExt = {cx, cy};
    if (state_.mapMode == MapMode::Isotropic) FixIsotropicExtents();
    return previous;
}

// In the isotropic mode one logical unit has the same physical length along
// both axes: the viewport extent of the axis with the longer unit shrinks.
void Canvas::FixIsotropicExtents() {
    Size& w = state_.windowExt;
    Size& v = state_.viewportExt;
    if (w.cx == 0 || w.cy == 0) return;
    // Each unit is the length in inches that one logical unit covers on its axis. With equal
    // resolutions, a window of 100 by 100 and a viewport of 200 by 100, the x unit is twice the y
    // unit, so the viewport becomes 100 by 100.
    const double xUnit = std::abs(static_cast<double>(v.cx) / w.cx) / std::max(1, caps_.logPixelsX);
    const double yUnit = std::abs(static_cast<double>(v.cy) / w.cy) / std::max(1, caps_.logPixelsY);
    if (xUnit > yUnit) {
        const int32_t cx = RoundCoord(std::abs(v.cx) * yUnit / xUnit);
        // The sign is kept because it holds the direction of the axis, and the size stays at least
        // 1 so that the axis does not collapse.
        v.cx = (v.cx < 0 ? -1 : 1) * std::max(1, cx);
    } else if (yUnit > xUnit) {
        const int32_t cy = RoundCoord(std::abs(v.cy) * xUnit / yUnit);
        v.cy = (v.cy < 0 ? -1 : 1) * std::max(1, cy);
    }
}

GraphicsMode Canvas::SetGraphicsMode(GraphicsMode m) {
    if (m != GraphicsMode::Compatible && m != GraphicsMode::Advanced) return state_.graphicsMode;
    return std::exchange(state_.graphicsMode, m);
}

bool Canvas::SetWorldTransform(const XForm& x) {
    // World transforms are accepted in the advanced mode alone, and one that cannot be inverted is
    // refused because DPtoLP needs the inverse.
    if (state_.graphicsMode != GraphicsMode::Advanced) return false;
    if (geometry::Determinant(x) == 0) return false;
    state_.world = x;
    return true;
}

bool Canvas::ModifyWorldTransform(const XForm& x, int32_t mode) {
    if (state_.graphicsMode != GraphicsMode::Advanced) return false;
    // Mode 1 resets the transform, mode 2 applies x before the present one and mode 3 after it.
    // With a present scale of 2 and an x that moves by 10, the point 0 goes to 20 in mode 2 and to
    // 10 in mode 3.
    switch (mode) {
    case 1: state_.world = XForm{}; return true;
    case 2: state_.world = CombineTransform(x, state_.world); return true;
    case 3: state_.world = CombineTransform(state_.world, x); return true;
    default: return false;
    }
}

// Subtracts the window origin, scales by viewport extent over window extent and adds the viewport
// origin. With origins of 100 and 10 and a scale of 0.5, the offset is 10 - 50 = -40, so x = 300
// lands on 110.
XForm Canvas::LogicalToDevice(const State& s) {
    XForm page;
    page.eM11 = static_cast<double>(s.viewportExt.cx) / s.windowExt.cx;
    page.eM22 = static_cast<double>(s.viewportExt.cy) / s.windowExt.cy;
    page.eDx = s.viewportOrg.x - s.windowOrg.x * page.eM11;
    page.eDy = s.viewportOrg.y - s.windowOrg.y * page.eM22;
    // The world transform comes first, then the page mapping. One left over from the advanced mode
    // stays stored but has no effect in the compatible mode.
    if (s.graphicsMode == GraphicsMode::Advanced && !IsIdentity(s.world)) return CombineTransform(s.world, page);
    return page;
}

Point Canvas::LPtoDP(Point p) const { return geometry::Map(LogicalToDevice(), p); }

Point Canvas::DPtoLP(Point p) const { return geometry::Map(Inverted(LogicalToDevice()), p); }

// ---- saved states

int32_t Canvas::SaveDC() {
    saved_.push_back(state_);
    // The level returned is the depth of the stack, so the first save gives 1.
    return static_cast<int32_t>(saved_.size());
}

bool Canvas::RestoreDC(int32_t level) {
    const int64_t depth = static_cast<int64_t>(saved_.size());
    // A positive level names a saved state counted from 1, a negative one counts back from the
    // newest. With three states saved, -1 picks index 2 and 1 picks index 0; zero is refused.
    const int64_t target = level < 0 ? depth + level : static_cast<int64_t>(level) - 1;
    if (level == 0 || target < 0 || target >= depth) return false;
    // The state is taken out before the stack is cut, since the cut removes it together with the
    // states saved after it.
    state_ = std::move(saved_[static_cast<size_t>(target)]);
    saved_.resize(static_cast<size_t>(target));
    return true;
}

// ---- lines

Point Canvas::MoveTo(int32_t x, int32_t y) {
    // No point is added to an open path here. StartFigureAtPosition adds it when a line or curve
    // follows, so several moves in a row leave no stray points.
    figureOpen_ = false;
    return std::exchange(state_.position, Point{x, y});
}

void Canvas::LineTo(int32_t x, int32_t y) {
    const Point to{x, y};
    if (pathOpen_) {
        StartFigureAtPosition();
        const Point d = LPtoDP(to);
        AddToPath({&d, 1}, PT_LINETO, PT_LINETO);
    } else {
        const Point line[2] = {state_.position, to};
        DoLine(line);
    }
    // The position is kept in logical units even when the path received device points.
    state_.position = to;
}

void Canvas::Polyline(std::span<const Point> points) {
    if (points.size() < 2) return;
    if (pathOpen_) {
        AddToPath(geometry::MapPoints(LogicalToDevice(), points), PT_MOVETO, PT_LINETO);
        // A polyline is a figure of its own and does not move the position, so a following LineTo
        // has to start a new figure there.
        figureOpen_ = false;
        return;
    }
    DoLine(points);
}

void Canvas::PolylineTo(std::span<const Point> points) {
    if (points.empty()) return;
    if (pathOpen_) {
        StartFigureAtPosition();
        AddToPath(geometry::MapPoints(LogicalToDevice(), points), PT_LINETO, PT_LINETO);
    } else {
        // The hook gets the whole line, the position included; in a path the same starting point
        // comes from StartFigureAtPosition.
        DoLine(Prepended(state_.position, points));
    }
    state_.position = points.back();
}

void Canvas::PolyPolyline(std::span<const Point> points, std::span<const int32_t> counts) {
    // The counts are checked before anything is drawn, so a bad list draws nothing at all and the
    // subspans below stay in range.
    if (!CountsFit(points, counts)) return;
    size_t next = 0;
    for (const int32_t c : counts) {
        Polyline(points.subspan(next, static_cast<size_t>(c)));
        next += static_cast<size_t>(c);
    }
}

void Canvas::PolyBezier(std::span<const Point> points) {
    // One starting point and three points for each curve make 4, 7, 10 and so on; another number
    // is refused as a whole.
    if (points.size() < 4 || (points.size() - 1) % 3 != 0) return;
    if (pathOpen_) {
        AddToPath(geometry::MapPoints(LogicalToDevice(), points), PT_MOVETO, PT_BEZIERTO);
        figureOpen_ = false;
        return;
    }
    DoBezier(points);
}

void Canvas::PolyBezierTo(std::span<const Point> points) {
    // The current position is the starting point, so the number of points must be a multiple of
    // three.
    if (points.empty() || points.size() % 3 != 0) return;
    if (pathOpen_) {
        StartFigureAtPosition();
        AddToPath(geometry::MapPoints(LogicalToDevice(), points), PT_BEZIERTO, PT_BEZIERTO);
    } else {
        DoBezier(Prepended(state_.position, points));
    }
    state_.position = points.back();
}

void Canvas::Arc(int32_t l, int32_t t, int32_t r, int32_t b, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const Rect box{l, t, r, b};
    if (pathOpen_) {
        AppendPainterPath(path_, geometry::ArcPath(LogicalToDevice(), box, {x1, y1}, {x2, y2}), false);
        // An arc neither continues the open figure nor moves the position.
        figureOpen_ = false;
        return;
    }
    DoArc(box, {x1, y1}, {x2, y2});
}

// ---- shapes

void Canvas::Rectangle(int32_t l, int32_t t, int32_t r, int32_t b) {
    // The path takes an outline already mapped to the device, while DoShape gets the logical box
    // and does its own mapping.
    if (pathOpen_) return AddShapeToPath(geometry::ShapePath(Shape::Rectangle, LogicalToDevice(), {l, t, r, b}, {}, {}));
    DoShape(Shape::Rectangle, {l, t, r, b}, {}, {});
}

void Canvas::Ellipse(int32_t l, int32_t t, int32_t r, int32_t b) {
    if (pathOpen_) return AddShapeToPath(geometry::ShapePath(Shape::Ellipse, LogicalToDevice(), {l, t, r, b}, {}, {}));
    DoShape(Shape::Ellipse, {l, t, r, b}, {}, {});
}

void Canvas::RoundRect(int32_t l, int32_t t, int32_t r, int32_t b, int32_t cornerW, int32_t cornerH) {
    // The two point arguments of a shape change meaning with its kind: the first carries the
    // corner size here, and for Pie and Chord both carry the points that fix the ends of the arc.
    const Point corner{cornerW, cornerH};
    if (pathOpen_) {
        return AddShapeToPath(geometry::ShapePath(Shape::RoundRect, LogicalToDevice(), {l, t, r, b}, corner, {}));
    }
    DoShape(Shape::RoundRect, {l, t, r, b}, corner, {});
}

void Canvas::Pie(int32_t l, int32_t t, int32_t r, int32_t b, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (pathOpen_) {
        return AddShapeToPath(geometry::ShapePath(Shape::Pie, LogicalToDevice(), {l, t, r, b}, {x1, y1}, {x2, y2}));
    }
    DoShape(Shape::Pie, {l, t, r, b}, {x1, y1}, {x2, y2});
}

void Canvas::Chord(int32_t l, int32_t t, int32_t r, int32_t b, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (pathOpen_) {
        return AddShapeToPath(geometry::ShapePath(Shape::Chord, LogicalToDevice(), {l, t, r, b}, {x1, y1}, {x2, y2}));
    }
    DoShape(Shape::Chord, {l, t, r, b}, {x1, y1}, {x2, y2});
}

void Canvas::Polygon(std::span<const Point> points) {
    const int32_t count = static_cast<int32_t>(points.size());
    // A single polygon is a list with one count; the span over the local variable is valid for the
    // length of the call.
    PolyPolygon(points, std::span<const int32_t>(&count, 1));
}

void Canvas::PolyPolygon(std::span<const Point> points, std::span<const int32_t> counts) {
    if (!CountsFit(points, counts)) return;
    std::vector<Point> usedPoints;
    std::vector<int32_t> usedCounts;
    size_t next = 0;
    for (const int32_t c : counts) {
        // Polygons of no point or one point are left out, but their points are still stepped over.
        // Counts of 1 and 3 leave one polygon made of points 1 to 3.
        if (c >= 2) {
            usedPoints.insert(usedPoints.end(), points.begin() + static_cast<ptrdiff_t>(next),
                              points.begin() + static_cast<ptrdiff_t>(next + static_cast<size_t>(c)));
            usedCounts.push_back(c);
        }
        next += static_cast<size_t>(c);
    }
    if (usedCounts.empty()) return;
    if (pathOpen_) {
        const std::vector<Point> device = geometry::MapPoints(LogicalToDevice(), usedPoints);
        size_t start = 0;
        for (const int32_t c : usedCounts) {
            AddToPath(std::span(device).subspan(start, static_cast<size_t>(c)), PT_MOVETO, PT_LINETO);
            // The flag on the last point draws the closing side, so the first point is not
            // repeated. At least two points were added, so there is a last one and it is a line.
            path_.types.back() |= PT_CLOSEFIGURE;
            start += static_cast<size_t>(c);
        }
        figureOpen_ = false;
        return;
    }
    DoPolygon(usedPoints, usedCounts);
}

void Canvas::NestedEllipses(std::span<const Rect> boxes, std::span<const Color> colors) {
    // Boxes without a colour and colours without a box are ignored.
    const size_t n = std::min(boxes.size(), colors.size());
    if (n == 0) return;
    if (pathOpen_) {
        for (size_t i = 0; i < n; ++i) Ellipse(boxes[i].left, boxes[i].top, boxes[i].right, boxes[i].bottom);
        // The path keeps outlines and no colours, but the brush still ends as the last colour,
        // just as DoNestedEllipses leaves it.
        state_.brush = SolidBrush(colors[n - 1]);
        return;
    }
    DoNestedEllipses(boxes.first(n), colors.first(n));
}

void Canvas::DoNestedEllipses(std::span<const Rect> boxes, std::span<const Color> colors) {
    // Later ellipses are painted over earlier ones, so the order of the list matters.
    for (size_t i = 0; i < boxes.size(); ++i) {
        state_.brush = SolidBrush(colors[i]);
        DoShape(Shape::Ellipse, boxes[i], {}, {});
    }
}

void Canvas::FilledPolygons(std::span<const Point> points, std::span<const int32_t> counts,
                            std::span<const Color> colors) {
    // Polygons without a colour are cut off before the check, so their counts cannot make the call
    // fail.
    counts = counts.first(std::min(counts.size(), colors.size()));
    if (counts.empty() || !CountsFit(points, counts)) return;
    // The base version is named explicitly, so that the figures go through Polygon and into the
    // path even when a derived canvas has its own way of painting them.
    if (pathOpen_) return Canvas::DoFilledPolygons(points, counts, colors.first(counts.size()));
    DoFilledPolygons(points, counts, colors.first(counts.size()));
}

void Canvas::DoFilledPolygons(std::span<const Point> points, std::span<const int32_t> counts,
                              std::span<const Color> colors) {
    size_t next = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        // Just the style and the colour are replaced; the brush's other fields keep their values,
        // and the last colour stays selected afterwards.
        state_.brush.style = BrushStyle::Solid;
        state_.brush.color = colors[i];
        Polygon(points.subspan(next, static_cast<size_t>(counts[i])));
        next += static_cast<size_t>(counts[i]);
    }
}

// ---- areas

void Canvas::FillRect(const Rect& r, const Brush& b) {
    // The hook takes device regions, hence the mapping first. PATCOPY puts the brush over what is
    // there, whatever the drawing mode in state_.
    DoFillRegion(Region::FromRect(geometry::MapRect(LogicalToDevice(), r)), b, PATCOPY);
}

void Canvas::FillRects(std::span<const Rect> rects, const Brush& b) {
    // The mapping cannot change between the rectangles, so it is worked out once.
    const XForm m = LogicalToDevice();
    std::vector<Rect> device;
    device.reserve(rects.size());
    for (const Rect& r : rects) device.push_back(geometry::MapRect(m, r));
    DoFillRects(device, b);
}

void Canvas::DoFillRects(std::span<const Rect> deviceRects, const Brush& b) {
    for (const Rect& r : deviceRects) DoFillRegion(Region::FromRect(r), b, PATCOPY);
}

void Canvas::FrameRect(const Rect& r, const Brush& b) {
    const XForm m = LogicalToDevice();
    const Rect outer = geometry::MapRect(m, r);
    if (outer.IsEmpty()) return;
    // A reversed rectangle is put in order first, because shrinking it as it stands would move its
    // edges apart.
    const Rect n = r.Normalized();
    // The frame is one logical unit wide, not one pixel. At a scale of 3 a box from 0 to 10 has
    // its outer edge at 0 and 30 and its inner edge at 3 and 27.
    const Rect inner = geometry::MapRect(m, n.Inflated(-1, -1));
    Region frame;
    frame.Combine(Region::FromRect(outer), Region::FromRect(inner), RegionCombine::Diff);
    DoFillRegion(frame, b, PATCOPY);
}

void Canvas::InvertRect(const Rect& r) {
    // DSTINVERT uses no pattern; the brush is passed because the hook takes one.
    DoFillRegion(Region::FromRect(geometry::MapRect(LogicalToDevice(), r)), state_.brush, DSTINVERT);
}

void Canvas::FillRgn(const Region& rgn, const Brush& b) { DoFillRegion(rgn, b, PATCOPY); }

void Canvas::FrameRgn(const Region& rgn, const Brush& b, int32_t w, int32_t h) {
    const XForm m = LogicalToDevice();
    // The region is already in device units and the frame's size is logical, so just the size is
    // scaled. It stays at least one pixel, so a thin frame does not vanish at a small scale.
    const int32_t dw = std::max(1, RoundCoord(std::abs(w) * geometry::ScaleX(m)));
    const int32_t dh = std::max(1, RoundCoord(std::abs(h) * geometry::ScaleY(m)));
    // The inside is what stays in the region when moved by the frame's width
    // and height in each direction, diagonals included.
    Region inner = rgn;
    // With a frame of 2 by 2, a square region from 0 to 10 keeps 2 to 8 as its inside, and the
    // difference below is a ring two pixels wide.
    const Point shifts[8] = {{dw, 0}, {-dw, 0}, {0, dh}, {0, -dh}, {dw, dh}, {-dw, dh}, {dw, -dh}, {-dw, -dh}};
    for (const Point& s : shifts) {
        Region moved = rgn;
        moved.Offset(s.x, s.y);
        inner.Combine(inner, moved, RegionCombine::And);
    }
    Region frame;
    frame.Combine(rgn, inner, RegionCombine::Diff);
    DoFillRegion(frame, b, PATCOPY);
}

void Canvas::InvertRgn(const Region& rgn) { DoFillRegion(rgn, state_.brush, DSTINVERT); }

// The hook expects a raster operation with a pattern, so the two-operand drawing mode is
// translated first.
void Canvas::PaintRgn(const Region& rgn) { DoFillRegion(rgn, state_.brush, Rop2AsPatternRop(state_.rop2)); }

void Canvas::PatBlt(const Rect& r, uint32_t rop) {
    DoFillRegion(Region::FromRect(geometry::MapRect(LogicalToDevice(), r)), state_.brush, rop);
}

void Canvas::SetPixel(int32_t x, int32_t y, Color c) {
    const Point d = LPtoDP({x, y});
    DoSetPixel(d.x, d.y, c);
}

Color Canvas::GetPixel(int32_t x, int32_t y) {
    const Point d = LPtoDP({x, y});
    return DoGetPixel(d.x, d.y);
}

bool Canvas::FloodFill(int32_t x, int32_t y, Color c, FloodFillType type) {
    const Point d = LPtoDP({x, y});
    return DoFloodFill(d.x, d.y, c, type);
}

// These are the answers of a canvas that does not offer the operation: an invalid colour, false or
// an empty result.
Color Canvas::DoGetPixel(int32_t, int32_t) { return CLR_INVALID; }
bool Canvas::DoFloodFill(int32_t, int32_t, Color, FloodFillType) { return false; }
std::string Canvas::DoTextFace() { return {}; }
Bitmap Canvas::CopyPixels(const Rect&) { return {}; }

bool Canvas::MovePixels(const Rect&, int32_t) { return false; }
bool Canvas::MovePixelsSideways(const Rect&, int32_t) { return false; }

// ---- text

void Canvas::TextOut(int32_t x, int32_t y, std::u16string_view text) { ExtTextOut(x, y, 0, nullptr, text); }

// The advances with the character extra after every character and the
// justification's extra after every break character.
std::vector<int32_t> Canvas::SpacedAdvances(std::u16string_view text, std::span<const int32_t> dx) {
    std::vector<int32_t> spaced(text.size());
    if (dx.empty()) {
        const std::vector<int32_t> extents = DoPartialExtents(text);
        // The extents are running totals, so an advance is the difference of two neighbours: 5,
        // 12, 20 become 5, 7, 8. Characters without an extent keep an advance of 0.
        for (size_t i = 0; i < text.size() && i < extents.size(); ++i) spaced[i] = extents[i] - (i > 0 ? extents[i - 1] : 0);
    } else {
        // This relies on dx covering the whole text; ExtTextOut has already dropped a shorter
        // list.
        std::copy_n(dx.begin(), text.size(), spaced.begin());
    }
    const int32_t count = state_.breakCount;
    const int32_t each = count > 0 ? state_.breakExtra / count : 0;
    // What does not divide evenly goes to the first spaces, one unit each. An extra of 7 over 3
    // spaces adds 3, 2 and 2; an extra of -7 adds -3, -2 and -2.
    int32_t remainder = count > 0 ? state_.breakExtra % count : 0;
    for (size_t i = 0; i < text.size(); ++i) {
        int64_t advance = int64_t{spaced[i]} + state_.charExtra;
        if (count > 0 && text[i] == u' ') {
            advance += each;
            if (remainder != 0) {
                advance += remainder > 0 ? 1 : -1;
                remainder += remainder > 0 ? -1 : 1;
            }
        }
        // The sum is made in 64 bits and limited here, so large extras do not wrap around.
        spaced[i] = Saturated(advance);
    }
    return spaced;
}

void Canvas::ExtTextOutPieces(int32_t y, std::u16string_view text, std::span<const int32_t> dx,
                              std::span<const TextPiece> pieces) {
    // The last piece's end must be covered by both the text and the advances, otherwise nothing is
    // drawn.
    if (pieces.empty() || dx.size() < pieces.back().end || text.size() < pieces.back().end) return;
    if (state_.charExtra != 0 || state_.breakExtra != 0 || (state_.textAlign & TA_UPDATECP)) {
        // Character extra, break extra and the moving position are handled in ExtTextOut, so these
        // cases take the base version, which calls it for each piece. DoTextPieces of a derived
        // canvas then need not deal with them.
        Canvas::DoTextPieces(y, text, dx, pieces);
        return;
    }
    // A canvas that does not report the ink it lays down marks the record as unknown before it
    // draws.
    if (textInk_ && !ReportsTextInk()) textInk_->known = false;
    DoTextPieces(y, text, dx, pieces);
}

void Canvas::DoTextPieces(int32_t y, std::u16string_view text, std::span<const int32_t> dx,
                          std::span<const TextPiece> pieces) {
    // A copy is kept because the loop selects other fonts; the last line puts this one back.
    const LogFont own = state_.font;
    LogFont font = own;
    size_t from = 0;
    for (const TextPiece& piece : pieces) {
        // A piece runs from the end of the one before it to its own end. Ends of 3, 3 and 5 give
        // characters 0 to 2, none, and 3 to 4; an end that lies further back draws no text.
        const size_t count = piece.end > from ? piece.end - from : 0;
        font.charSet = piece.charSet;
        SetFont(font);
        ExtTextOut(piece.x, y, ETO_CLIPPED, &piece.clip, text.substr(from, count), dx.subspan(from, count));
        from = std::max(from, piece.end);
    }
    SetFont(own);
}

void Canvas::ExtTextOut(int32_t x, int32_t y, uint32_t options, const Rect* rect, std::u16string_view text,
                        std::span<const int32_t> dx) {
    // Advances that do not cover the text are not used.
    if (dx.size() < text.size()) dx = {};
    // Declared outside the block because dx may point into it until the end of the call.
    std::vector<int32_t> spaced;
    if (state_.charExtra != 0 || state_.breakExtra != 0) {
        spaced = SpacedAdvances(text, dx);
        dx = spaced;
    }
    const bool updateCp = state_.textAlign & TA_UPDATECP;
    // In this mode the x and y passed in are ignored and the text starts at the current position.
    if (updateCp) {
        x = state_.position.x;
        y = state_.position.y;
    }
    if (textInk_ && !ReportsTextInk()) textInk_->known = false;
    DoText(x, y, options, rect, text, dx);
    if (!updateCp) return;
    int64_t width = 0;
    // When extras are set, dx already contains them, so the sum matches what was drawn. Without
    // advances there are no extras for a non-empty text, and the measured width is enough.
    if (!dx.empty()) {
        for (size_t i = 0; i < text.size(); ++i) width += dx[i];
    } else {
        width = TextExtent(text).cx;
    }
    // The position moves along the text's baseline to its other end.
    const uint32_t horizontal = state_.textAlign & TA_CENTER;
    if (horizontal == TA_CENTER) return;
    if (horizontal == TA_RIGHT) width = -width;
    // The escapement is in tenths of a degree, so 900 gives a right angle.
    const double angle = state_.font.escapement * 3.14159265358979323846 / 1800.0;
    const XForm m = LogicalToDevice();
    // Where y grows downwards, text that turns counter-clockwise runs towards smaller y. With an
    // escapement of 900 and a width of 50, x stays and y drops by 50.
    const double ySign = (m.eM22 < 0) ? 1.0 : -1.0;  // counter-clockwise on the device
    state_.position.x = RoundCoord(x + static_cast<double>(width) * std::cos(angle));
    state_.position.y = RoundCoord(y + ySign * static_cast<double>(width) * std::sin(angle));
}

Size Canvas::TextExtent(std::u16string_view text) {
    const std::vector<int32_t> extents = DoPartialExtents(text);
    // The last running total is the full width. An empty text has no width but still the height of
    // the font.
    return {extents.empty() ? 0 : extents.back(), DoTextMetrics().height};
}

TextMetrics Canvas::GetTextMetrics() { return DoTextMetrics(); }

std::vector<int32_t> Canvas::PartialExtents(std::u16string_view text) { return DoPartialExtents(text); }

std::string Canvas::TextFace() { return DoTextFace(); }

int64_t Canvas::GetGlyphOutline(char32_t code, GlyphMetrics* metrics, std::span<uint8_t> buffer, const Mat2& matrix) {
    return gdi::GetGlyphOutline(state_.font, code, metrics, buffer, matrix);
}

// ---- paths

void Canvas::BeginPath() {
    // Starting a path throws away one that was finished but not used.
    path_ = {};
    pathOpen_ = true;
    figureOpen_ = false;
}

// The points stay in path_ for the call that uses them; AbortPath is the one that drops them.
void Canvas::EndPath() {
    pathOpen_ = false;
    figureOpen_ = false;
}

void Canvas::AbortPath() { DiscardPath(); }

void Canvas::DiscardPath() {
    path_ = {};
    pathOpen_ = false;
    figureOpen_ = false;
}

void Canvas::CloseFigure() {
    // The flag marks the last point of the figure. A figure that is just a starting point has no
    // line to close, and masking the flag off first makes a second call harmless.
    if (!path_.types.empty() && (path_.types.back() & ~PT_CLOSEFIGURE) != PT_MOVETO) path_.types.back() |= PT_CLOSEFIGURE;
    figureOpen_ = false;
}

void Canvas::FillPath() {
    // The path is ended before the hook runs, so that figures drawn from there would reach the
    // surface and not be added to the path being painted. DoPath takes one flag for filling and
    // one for stroking.
    EndPath();
    if (!path_.IsEmpty()) DoPath(path_, true, false);
    DiscardPath();
}

void Canvas::StrokePath() {
    EndPath();
    if (!path_.IsEmpty()) DoPath(path_, false, true);
    // The path is used up even when it was empty and nothing was drawn.
    DiscardPath();
}

void Canvas::StrokeAndFillPath() {
    EndPath();
    if (!path_.IsEmpty()) DoPath(path_, true, true);
    DiscardPath();
}

void Canvas::FlattenPath() { path_ = Flattened(path_); }

bool Canvas::WidenPath() {
    // The path must be ended first, and a null pen has no width to widen by.
    if (pathOpen_ || state_.pen.style == PenStyle::Null) return false;
    DevicePen pen = MakeDevicePen(state_, LogicalToDevice(), false, QColor(Qt::black));
    // A pen thinner than one pixel is raised to one, since a width of zero would give an outline
    // without area.
    pen.pen.setWidthF(std::max(1.0, pen.pen.widthF()));
    const Rect bounds = DeviceBounds();
    const QPainterPath outline = StrokeWithin(pen.pen, ToPainterPath(path_, state_.polyFillMode),
                                              QRectF(QPointF(bounds.left, bounds.top), QPointF(bounds.right, bounds.bottom)));
    // The old path is cleared after its outline has been made from it; what remains is the outline
    // itself, ready to be filled or used as a clip.
    path_ = {};
    AppendPainterPath(path_, outline, true);
    figureOpen_ = false;
    return true;
}

bool Canvas::SelectClipPath(RegionCombine mode) {
    // An open path is refused here and kept, unlike in PathToRegion, which ends it.
    if (pathOpen_) return false;
    // What lies beyond the surface clips nothing: only the surface's pixels are made.
    const Region region = Region::FromPath(path_, state_.polyFillMode, DeviceBounds());
    DiscardPath();
    return ExtSelectClipRgn(&region, mode) != RegionKind::Error;
}

PathData Canvas::GetPath() const { return path_; }

Region Canvas::PathToRegion() {
    EndPath();
    // No bounds are given, because the caller may move the region or use it elsewhere and needs
    // the parts beyond the surface too.
    const Region region = Region::FromPath(path_, state_.polyFillMode);
    DiscardPath();
    return region;
}

void Canvas::StartFigureAtPosition() {
    const Point d = LPtoDP(state_.position);
    // The figure goes on if its last point is where the position maps to now and it has not been
    // closed. The comparison is in device units, so a change of mapping between two LineTo calls
    // starts a new figure.
    if (figureOpen_ && !path_.points.empty() && path_.points.back() == d &&
        !(path_.types.back() & PT_CLOSEFIGURE)) {
        return;
    }
    AddToPath({&d, 1}, PT_MOVETO, PT_MOVETO);
    figureOpen_ = true;
}

void Canvas::AddToPath(std::span<const Point> devicePoints, uint8_t firstType, uint8_t restType) {
    for (size_t i = 0; i < devicePoints.size(); ++i) {
        path_.points.push_back(devicePoints[i]);
        // Points and types grow together and must stay of equal length. The first type is
        // PT_MOVETO for a figure of its own and a line or curve type for one that continues.
        path_.types.push_back(i == 0 ? firstType : restType);
    }
}

void Canvas::AddShapeToPath(const QPainterPath& devicePath) {
    AppendPainterPath(path_, devicePath, true);
    figureOpen_ = false;
}

// ---- clipping

Rect Canvas::DeviceBounds() const {
    // A canvas without a known size is taken as the whole coordinate plane, so that it clips
    // nothing by its bounds.
    if (caps_.horzRes <= 0 || caps_.vertRes <= 0) return {kPlaneMin, kPlaneMin, kPlaneMax, kPlaneMax};
    return {0, 0, caps_.horzRes, caps_.vertRes};
}

RegionKind Canvas::SetClip(std::optional<Region> clip) {
    state_.clip = std::move(clip);
    // No clip region means no restriction and is reported as a simple region. An empty region is
    // something else: it is stored and clips everything.
    if (!state_.clip) return RegionKind::Simple;
    return state_.clip->Kind();
}

RegionKind Canvas::SelectClipRgn(const Region* rgn) {
    if (!rgn) return SetClip(std::nullopt);
    return SetClip(*rgn);
}

RegionKind Canvas::ExtSelectClipRgn(const Region* rgn, RegionCombine mode) {
    if (mode == RegionCombine::Copy) return SelectClipRgn(rgn);
    // A null region has a meaning just for Copy, where it removes the clip; there is nothing to
    // combine in the other modes.
    if (!rgn) return RegionKind::Error;
    if (!state_.clip) {
        // No clip region stands for the whole surface.
        Region whole = Region::FromRect(DeviceBounds());
        Region result;
        // Excluding a rectangle when no clip is set therefore gives the surface without that
        // rectangle.
        result.Combine(whole, *rgn, mode);
        return SetClip(result);
    }
    Region result;
    result.Combine(*state_.clip, *rgn, mode);
    return SetClip(result);
}

RegionKind Canvas::IntersectClipRect(int32_t l, int32_t t, int32_t r, int32_t b) {
    // The rectangle is mapped now and stored in device units, so later mapping changes leave the
    // clip in place.
    const Region rect = Region::FromRect(geometry::MapRect(LogicalToDevice(), {l, t, r, b}));
    return ExtSelectClipRgn(&rect, RegionCombine::And);
}

RegionKind Canvas::ExcludeClipRect(int32_t l, int32_t t, int32_t r, int32_t b) {
    const Region rect = Region::FromRect(geometry::MapRect(LogicalToDevice(), {l, t, r, b}));
    return ExtSelectClipRgn(&rect, RegionCombine::Diff);
}

RegionKind Canvas::OffsetClipRgn(int32_t dx, int32_t dy) {
    if (!state_.clip) return RegionKind::Simple;
    const XForm m = LogicalToDevice();
    // A distance is mapped without the origin offsets. At a scale of 2 with an origin of 10, a
    // shift of 5 moves the clip by 10 pixels, not 20.
    const QPointF d(m.eM11 * dx + m.eM21 * dy, m.eM12 * dx + m.eM22 * dy);
    state_.clip->Offset(RoundCoord(d.x()), RoundCoord(d.y()));
    return state_.clip->Kind();
}

std::optional<Region> Canvas::GetClipRgn() const { return state_.clip; }

Rect Canvas::GetClipBox() const {
    Rect box = state_.clip ? state_.clip->Box() : DeviceBounds();
    // The clip may reach beyond the surface, but the box reported does not when the size of the
    // surface is known.
    if (state_.clip && caps_.horzRes > 0 && caps_.vertRes > 0) box = IntersectRect(box, DeviceBounds());
    if (box.IsEmpty()) return {};
    const XForm inverse = Inverted(LogicalToDevice());
    // Two corners would not be enough: a rotation turns the box, and a negative extent swaps top
    // and bottom. The smallest and largest values over the four corners give the enclosing logical
    // box.
    const QPointF corners[4] = {geometry::MapF(inverse, box.left, box.top), geometry::MapF(inverse, box.right, box.top),
                                geometry::MapF(inverse, box.left, box.bottom),
                                geometry::MapF(inverse, box.right, box.bottom)};
    double l = corners[0].x(), r = l, t = corners[0].y(), b = t;
    for (const QPointF& c : corners) {
        l = std::min(l, c.x());
        r = std::max(r, c.x());
        t = std::min(t, c.y());
        b = std::max(b, c.y());
    }
    return {RoundCoord(l), RoundCoord(t), RoundCoord(r), RoundCoord(b)};
}

bool Canvas::PtVisible(int32_t x, int32_t y) const {
    const Point d = LPtoDP({x, y});
    // A point off the surface is not visible even when the clip region reaches that far.
    if (!DeviceBounds().Contains(d)) return false;
    return !state_.clip || state_.clip->Contains(d.x, d.y);
}

// ---- bitmaps

void Canvas::StretchBlt(const Rect& dest, const Bitmap& src, const Rect& srcRect, uint32_t rop) {
    // An empty source or a width or height of zero stops here, so the hook can work out a ratio
    // between the two rectangles.
    if (src.IsEmpty() || dest.Width() == 0 || dest.Height() == 0 || srcRect.Width() == 0 || srcRect.Height() == 0) return;
    DoStretchBlt(dest, src, srcRect, rop);
}

void Canvas::BitBlt(int32_t x, int32_t y, int32_t w, int32_t h, const Bitmap& src, int32_t sx, int32_t sy,
                    uint32_t rop) {
    // Source and destination get the same numbers for width and height, so the picture keeps its
    // size in logical units, and the mapping decides how many pixels it covers.
    StretchBlt({x, y, x + w, y + h}, src, {sx, sy, sx + w, sy + h}, rop);
}

}  // namespace gdi
