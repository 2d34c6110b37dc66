/*
 * Lets the user drag the column and row boundaries of a turned table on the page. Hits and drag
 * distances are worked out in device pixels of the unturned frame, which mouse points reach
 * through InverseMatrix; handles and guide lines go back to the page through Matrix. MouseDown
 * fixes StartPos, EdgePos and GrabOffset, MouseMove shifts EdgePos, and MouseUp turns the distance
 * from StartPos to EdgePos into a width or height. The guide lines invert the pixels below them,
 * so a second DrawDragLines with the same state erases them.
 */
#include "figures/RTFTabelleDataManipulator.h"

#include "document/MMWindowBase.h"
#include "figures/RTFTabelleData.h"
#include "foundation/ScaleCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr gdi::Color kHandleFill = 0x00FFFF;  // yellow
constexpr gdi::Color kGuideColor = 0x808080;
// Half the diagonal of a handle's diamond (pixels).
constexpr int32_t kDiamondReach = 4;
// How far around each handle a repaint reaches (mm), and around the element (pixels).
constexpr float kHandleRepaintMM = 5;
constexpr int32_t kBoundsMargin = 10;
// The snap step taken when the step is 0.
constexpr float kFinestStep = 0.01f;

// The inverted start values let the first point set all four sides. right and bottom are the
// largest coordinates themselves, not one past them.
TRect Enclosing(std::initializer_list<TPoint> points) {
    TRect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const TPoint& p : points) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

}  // namespace

TRTFTabelleDataManipulator::TRTFTabelleDataManipulator(TRTFTabelleData& table, TMMWindowBase& view)
    : table_(table), view_(view) {}

int32_t TRTFTabelleDataManipulator::HandleCount(TDragKind kind) const {
    return kind == dkColumn ? table_.ColCount() : table_.RowCount();
}

// Handle i sits on the far edge of column or row i, hence index + 1: with three columns of 20 mm
// the handles lie 20, 40 and 60 mm from Left(), and none lies on Left() itself.
TRTFTabelleDataManipulator::THandle TRTFTabelleDataManipulator::HandleAt(TDragKind kind, int32_t index) const {
    if (kind == dkColumn) return {kind, index, Left() + table_.ColPosition(index + 1), Top()};
    return {kind, index, Left(), Top() + table_.RowPosition(index + 1)};
}

TPoint TRTFTabelleDataManipulator::FramePixel(float x, float y) const {
    const TScaleCanvas& canvas = view_.GetScaleCanvas();
    return {canvas.MMToPixelX(x), canvas.MMToPixelY(y)};
}

// Uses InverseMatrix as last updated. MouseMove calls this without UpdateMatrices of its own.
TPoint TRTFTabelleDataManipulator::FramePoint(int32_t x, int32_t y) const {
    const TScaleCanvas& canvas = view_.GetScaleCanvas();
    float fx = 0, fy = 0;
    MatrixTransformPoint(InverseMatrix, canvas.PixelToMMX(x), canvas.PixelToMMY(y), fx, fy);
    return FramePixel(fx, fy);
}

bool TRTFTabelleDataManipulator::NearHandle(TPoint p, const THandle& handle) const {
    const TPoint h = FramePixel(handle.x, handle.y);
    // Widened to 64 bits, as the difference of two far-off 32-bit coordinates could overflow.
    return std::llabs(int64_t{p.x} - h.x) < kHitReach && std::llabs(int64_t{p.y} - h.y) < kHitReach;
}

int32_t TRTFTabelleDataManipulator::HitHandle(TDragKind kind, TPoint p) const {
    int32_t hit = -1;
    for (int32_t i = 0; i < HandleCount(kind); ++i) {
        if (NearHandle(p, HandleAt(kind, i))) {
            hit = i;
        } else if (hit >= 0) {
            // Taking the last of a run lets a column dragged down to nothing be opened again: if
            // column 1 has width 0, handles 0 and 1 coincide and handle 1, its own, is picked.
            break;
        }
    }
    return hit;
}

float TRTFTabelleDataManipulator::Snapped(int32_t pixels) const {
    const float step = Step == 0 ? kFinestStep : Step;
    // A step of 0.5 mm gives 2 steps per mm. The clamp keeps the quotient of a tiny step within
    // what the cast to int32_t can hold.
    const double steps = std::clamp(std::round(1.0 / static_cast<double>(step)), double{INT32_MIN}, double{INT32_MAX});
    return RoundToFraction(view_.GetScaleCanvas().PixelToMM(pixels), static_cast<int32_t>(steps));
}

bool TRTFTabelleDataManipulator::GetCursor(int32_t x, int32_t y, int32_t& cursor) {
    UpdateMatrices();
    const TPoint p = FramePoint(x, y);
    for (const TDragKind kind : {dkColumn, dkRow}) {
        if (HitHandle(kind, p) >= 0) {
            cursor = kHandleCursor;
            return true;
        }
    }
    return false;
}

bool TRTFTabelleDataManipulator::MouseDown(Qt::MouseButton button, uint32_t, int32_t x, int32_t y) {
    if (button != Qt::LeftButton) return false;
    // Cleared first, so that a press beside the handles leaves no earlier drag for MouseMove to
    // carry on.
    DragIndex = -1;
    UpdateMatrices();
    const TPoint p = FramePoint(x, y);
    for (const TDragKind kind : {dkColumn, dkRow}) {
        const int32_t hit = HitHandle(kind, p);
        if (hit < 0) continue;
        const THandle handle = HandleAt(kind, hit);
        const TPoint h = FramePixel(handle.x, handle.y);
        DragIndex = hit;
        DragKind = kind;
        LastPoint = p;
        // If the boundary is at 100 and the press at 98, the offset is 2. MouseMove adds it, so
        // the boundary does not jump to the mouse.
        GrabOffset = {h.x - p.x, h.y - p.y};
        // The near edge of the dragged column or row, which stays put during the drag; the new
        // size is measured from here.
        StartPos = kind == dkColumn ? FramePixel(Left() + table_.ColPosition(hit), Top())
                                    : FramePixel(Left(), Top() + table_.RowPosition(hit));
        EdgePos = h;
        DrawDragLines();
        return true;
    }
    return false;
}

bool TRTFTabelleDataManipulator::MouseMove(uint32_t, int32_t x, int32_t y) {
    if (DragIndex < 0) return false;
    // This writes the finest step into Step itself, so it stays in force after the drag.
    if (Step == 0) Step = kFinestStep;
    const TPoint p = FramePoint(x, y);
    const bool column = DragKind == dkColumn;
    // Movement across the drag direction changes nothing, but the event still counts as handled.
    if ((column ? p.x : p.y) == (column ? LastPoint.x : LastPoint.y)) return true;
    // Has to come before EdgePos changes: it erases the old lines by drawing them once more at the
    // same place.
    DrawDragLines();
    LastPoint = p;
    const TScaleCanvas& canvas = view_.GetScaleCanvas();
    if (column) {
        // To millimetres, snapped, and back to pixels, so the guide line stands where the snapped
        // size will put the boundary.
        const int32_t d = canvas.MMToPixel(Snapped(p.x + GrabOffset.x - StartPos.x));
        // The boundary stops at the near edge: a size can shrink to zero but not below.
        EdgePos.x = std::max(StartPos.x, StartPos.x + d);
    } else {
        const int32_t d = canvas.MMToPixel(Snapped(p.y + GrabOffset.y - StartPos.y));
        EdgePos.y = std::max(StartPos.y, StartPos.y + d);
    }
    DrawDragLines();
    return true;
}

bool TRTFTabelleDataManipulator::MouseUp(Qt::MouseButton button, uint32_t, int32_t, int32_t) {
    if (button != Qt::LeftButton || DragIndex < 0) return false;
    // Called while the table and the element still have their old sizes.
    if (OnChanging) OnChanging(*this);
    // Erases the guide lines before the table changes, because DrawDragLines works from the
    // table's old sizes and would otherwise invert other pixels.
    DrawDragLines();
    if (DragKind == dkColumn) {
        table_.SetColWidth(DragIndex, Snapped(EdgePos.x - StartPos.x));
    } else {
        table_.SetRowHeight(DragIndex, Snapped(EdgePos.y - StartPos.y));
    }
    UpdateGeometry();
    DragIndex = -1;
    return true;
}

void TRTFTabelleDataManipulator::UpdateGeometry() {
    const float w = table_.TotalWidth();
    const float h = table_.TotalHeight();
    float cx = 0, cy = 0;
    // The new centre is found in the old frame, then turned to the page with the old Matrix, which
    // keeps the top-left corner in place. Unturned, with the left side at 10 mm and a width going
    // from 60 to 80, the centre moves from 40 to 50 and the left side stays at 10.
    MatrixTransformPoint(Matrix, Left() + w / 2, Top() + h / 2, cx, cy);
    // Assigned after the transformation, since Left() and Top() are computed from these fields.
    Width = w;
    Height = h;
    CenterX = cx;
    CenterY = cy;
}

void TRTFTabelleDataManipulator::DrawHandles() {
    UpdateMatrices();
    TScaleCanvas& canvas = view_.GetScaleCanvas();
    gdi::Canvas& dc = canvas.Canvas();
    // The canvas is shared with other drawing, so its pen and brush are put back at the end.
    const gdi::Pen pen = dc.pen();
    const gdi::Brush brush = dc.brush();
    gdi::Pen handlePen;
    handlePen.color = 0;
    dc.SetPen(handlePen);
    dc.SetBrush(gdi::SolidBrush(kHandleFill));
    for (const TDragKind kind : {dkColumn, dkRow}) {
        for (int32_t i = 0; i < HandleCount(kind); ++i) {
            const THandle handle = HandleAt(kind, i);
            float x = 0, y = 0;
            MatrixTransformPoint(Matrix, handle.x, handle.y, x, y);
            const TPoint c = canvas.MMPointToPixel(x, y);
            const gdi::Point diamond[] = {{c.x - kDiamondReach, c.y}, {c.x, c.y - kDiamondReach},
                                          {c.x + kDiamondReach, c.y}, {c.x, c.y + kDiamondReach}};
            dc.Polygon(diamond);
        }
    }
    dc.SetPen(pen);
    dc.SetBrush(brush);
}

// Covers the places the handles have now. When sizes change, the old places need a call before the
// change and the new ones a call after it.
void TRTFTabelleDataManipulator::InvalidateHandles() {
    UpdateMatrices();
    const TScaleCanvas& canvas = view_.GetScaleCanvas();
    for (const TDragKind kind : {dkColumn, dkRow}) {
        for (int32_t i = 0; i < HandleCount(kind); ++i) {
            const THandle handle = HandleAt(kind, i);
            float x = 0, y = 0;
            MatrixTransformPoint(Matrix, handle.x, handle.y, x, y);
            view_.InvalidateRect(canvas.MMRectToPixel(x - kHandleRepaintMM, y - kHandleRepaintMM, x + kHandleRepaintMM,
                                                      y + kHandleRepaintMM));
        }
    }
}

void TRTFTabelleDataManipulator::GetBounds(TRect& bounds) {
    UpdateMatrices();
    const TScaleCanvas& canvas = view_.GetScaleCanvas();
    const auto corner = [&](float x, float y) {
        float X = 0, Y = 0;
        MatrixTransformPoint(Matrix, x, y, X, Y);
        return canvas.MMPointToPixel(X, Y);
    };
    const float right = CenterX + Width / 2, bottom = CenterY + Height / 2;
    const TRect r = Enclosing({corner(Left(), Top()), corner(right, Top()), corner(right, bottom), corner(Left(), bottom)});
    // The margin of 10 pixels takes in the diamonds, which reach 4 pixels beyond the border they
    // sit on.
    bounds = {r.left - kBoundsMargin, r.top - kBoundsMargin, r.right + kBoundsMargin, r.bottom + kBoundsMargin};
}

void TRTFTabelleDataManipulator::DrawDragLines() {
    TScaleCanvas& canvas = view_.GetScaleCanvas();
    gdi::Canvas& dc = canvas.Canvas();
    dc.brush().color = 0xFFFFFF;
    dc.brush().style = gdi::BrushStyle::Null;
    dc.pen().color = kGuideColor;
    dc.pen().style = gdi::PenStyle::Dot;
    dc.SetROP2(gdi::Rop2::Not);
    const auto line = [&](float x1, float y1, float x2, float y2, bool across) {
        // across: the coordinates are exchanged (a row drag draws what a column drag does, turned).
        float X = 0, Y = 0;
        MatrixTransformPoint(Matrix, across ? y1 : x1, across ? x1 : y1, X, Y);
        canvas.MoveTo(X, Y);
        MatrixTransformPoint(Matrix, across ? y2 : x2, across ? x2 : y2, X, Y);
        canvas.LineTo(X, Y);
    };
    const bool row = DragKind == dkRow;
    // Along the dragged axis: the start and end of the element; across it: its two sides.
    const float start = row ? Top() : Left();
    const float end = row ? CenterY + Height / 2 : CenterX + Width / 2;
    const float side1 = row ? Left() : Top();
    const float side2 = row ? CenterX + Width / 2 : CenterY + Height / 2;
    const float newSize = canvas.PixelToMM(row ? EdgePos.y - StartPos.y : EdgePos.x - StartPos.x);
    const float total = row ? table_.TotalHeight() : table_.TotalWidth();
    const float oldSize = row ? table_.RowHeight(DragIndex) : table_.ColWidth(DragIndex);
    const float position = row ? table_.RowPosition(DragIndex) : table_.ColPosition(DragIndex);
    // With three columns of 20 mm and the first dragged to 30, the table would end at 60 - 20 + 30
    // = 70 mm from its start.
    const float newEnd = start + total - oldSize + newSize;
    const float edge = start + position + newSize;
    // In that example the border lines run from 30 to 70 mm. If the edge passes the old end, they
    // begin at the old end instead.
    line(std::min(end, edge), side1, newEnd, side1, row);
    line(std::min(end, edge), side2, newEnd, side2, row);
    line(edge, side1, edge, side2, row);
    // The following columns or rows keep their sizes and move along: in the example their
    // boundaries are drawn at 50 and 70 mm.
    float later = edge;
    for (int32_t k = DragIndex + 1; k < HandleCount(row ? dkRow : dkColumn); ++k) {
        later += row ? table_.RowHeight(k) : table_.ColWidth(k);
        line(later, side1, later, side2, row);
    }
    // The raster operation must go back to plain copying, or later drawing on this canvas would
    // invert too.
    dc.pen().style = gdi::PenStyle::Solid;
    dc.SetROP2(gdi::Rop2::CopyPen);
    dc.pen().color = 0;
}
