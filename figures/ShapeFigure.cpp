/*
 * Draws and hit-tests a box figure through one auto-shape object that holds device geometry for a
 * single canvas at a time. Each operation first pushes the figure's centre, size and angle into
 * the shape. Drawing and the mask then push the window's values back, because the canvas they were
 * given may be a different one.
 */
#include "figures/ShapeFigure.h"

#include "document/MMWindowBase.h"
#include "foundation/ExportCanvas.h"
#include "foundation/FillData.h"
#include "foundation/ScaleCanvas.h"
#include "shapes/AutoShape.h"

#include <algorithm>

TShapeFigure::TShapeFigure(TChildBase* owner, const std::string& shapeClass)
    : TRechteck(owner), Shape(AutoShapeFactory().CreateShape(shapeClass)) {}

TShapeFigure::~TShapeFigure() = default;

void PlaceShape(TAbstractAutoShape& shape, const TCustomScaler& scaler, double cx, double cy, double width, double height,
                double angle) {
    shape.SetCenterX(DevX(scaler, cx));
    shape.SetCenterY(DevY(scaler, cy));
    shape.SetWidth(scaler.MMToPixelW(SingleOf(width)));
    shape.SetHeight(scaler.MMToPixelH(SingleOf(height)));
    shape.SetAngle(SingleOf(angle));
}

void TShapeFigure::SyncShape(const TCustomScaler& scaler) const {
    PlaceShape(*Shape, scaler, CenterX, CenterY, Width, Height, Angle);
}

void TShapeFigure::DrawOn(TScaleCanvas& canvas) {
    SyncShape(canvas);
    ApplyPen(canvas);
    Shape->DrawFilled(canvas.Canvas(), *Fill);
    ResetPenWidth(canvas);
    SyncShape(WindowCanvas());
}

void TShapeFigure::Paint() {
    TScaleCanvas& canvas = WindowCanvas();
    SyncShape(canvas);
    // The test needs the sync above it, since the update rectangle comes from the geometry last
    // pushed into the shape.
    if (!Meets(Shape->GetUpdateRect(), OwnerUpdateRect())) return;
    SelectClipRing();
    DrawOn(canvas);
}

void TShapeFigure::ExportTo(TExportCanvas& target) {
    DrawOn(target.ScaleCanvas());
}

void TShapeFigure::DrawClippedTo(TScaleCanvas& canvas) {
    SelectClipRingOn(canvas);
    DrawOn(canvas);
}

void TShapeFigure::DrawMask(TScaleCanvas& canvas) {
    SyncShape(canvas);
    canvas.Pen().width = 1;
    canvas.Pen().style = gdi::PenStyle::Solid;
    Shape->DrawOutline(canvas.Canvas());
    SyncShape(WindowCanvas());
}

bool TShapeFigure::HitTest(TPoint p) {
    const TScaleCanvas& canvas = WindowCanvas();
    SyncShape(canvas);
    // The tolerance grows with the pen: 20 pixels give 10, while 6 pixels give 5 rather than 3.
    const int32_t tolerance = std::max(5, PenPixels(canvas) / 2);
    // A click deep inside counts only with a fill; without one, only the outline test below can
    // succeed.
    if (Fill->Kind() != fkNone && Shape->HitTest(p.x, p.y, false, tolerance)) return true;
    return Shape->HitTest(p.x, p.y, true, tolerance);
}

void TShapeFigure::DrawTrackFeedback(TRectTracker&, TTrackGeometry& g, bool& handled) {
    handled = true;
    FollowTrackWithMask(g);
}
