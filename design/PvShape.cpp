/*
 * Draws figures whose outline comes from a shape engine: an auto-shape object, a WordArt or a
 * glyph outline. Reading takes the box first and the figure's own data after it. Drawing skips a
 * box without area, places the outline by the box's centre, size and angle, and then fills and
 * outlines it with the fill and pen from the record.
 */
#include "design/PvShape.h"

#include "document/EtikettFiler.h"
#include "figures/CharSymbol.h"
#include "figures/Figure.h"
#include "figures/Wordart.h"
#include "foundation/ScaleCanvas.h"
#include "shapes/AutoShape.h"
#include "shapes/PolyPolygonData.h"
#include "shapes/RenderMan.h"


void TpvAutoForm::Read(TEtikettFiler& filer, int depth) {
    TpvRechteck::Read(filer, depth);
    Shape.Read(filer);
}

void TpvAutoForm::Draw(TScaleCanvas& canvas) {
    if (!HasArea()) return;
    const TAutoShapeFactory& factory = AutoShapeFactory();
    // The factory is asked first, so an unregistered class name falls back to the default shape
    // without reaching CreateShape.
    std::unique_ptr<TAbstractAutoShape> shape = factory.IsRegistered(Shape.ShapeClass)
                                                    ? factory.CreateShape(Shape.ShapeClass)
                                                    : std::make_unique<TDefaultShape>();
    shape->SetHotTrackData(Shape.HotTrack);
    DrawShape(canvas, *shape);
}

void TpvWordart::Read(TEtikettFiler& filer, int depth) {
    TpvRechteck::Read(filer, depth);
    TWordartRecord record;
    record.Read(filer);
    // The record is just a carrier; drawing works from Wordart alone.
    record.ApplyTo(Wordart);
}

void TpvWordart::Draw(TScaleCanvas& canvas) {
    if (!HasArea()) return;
    PlaceWordart(Wordart, canvas, Base.CenterX, Base.CenterY, Base.Width, Base.Height, Base.Angle);
    ApplyPen(canvas);
    Wordart.DrawFilled(canvas.Canvas(), Fill);
    // Set back to 1 so this figure's pen width does not carry over to whatever draws next.
    canvas.Pen().width = 1;
}

void TpvCharSymbol::Read(TEtikettFiler& filer, int depth) {
    TpvRechteck::Read(filer, depth);
    Outline.LoadFromStream(*filer.Stream);
    // Drawing scales the outline by the box size, so points far outside the unit square would land
    // far outside the box.
    KeepOutlineNearUnitSquare(Outline);
}

void TpvCharSymbol::Draw(TScaleCanvas& canvas) {
    if (!HasArea()) return;
    const gdi::Point center = DeviceCenter(canvas);
    TRenderMan render;
    render.CenterX = static_cast<float>(center.x);
    render.CenterY = static_cast<float>(center.y);
    render.Width = static_cast<float>(DevLength(canvas, Base.Width));
    render.Height = static_cast<float>(DevLength(canvas, Base.Height));
    render.Angle = SingleOf(Base.Angle);
    TPolyPolygonData polygons;
    render.Render(Outline, polygons, nullptr);
    if (polygons.PolygonCount() == 0) return;
    ApplyPen(canvas);
    Fill.FillPolyPolygon(canvas.Canvas(), polygons.Points(), polygons.Counts());
    // The fill is already down; with the null brush DrawPolygons adds the outline without painting
    // over it.
    canvas.Canvas().brush().style = gdi::BrushStyle::Null;
    polygons.DrawPolygons(canvas.Canvas());
    canvas.Pen().width = 1;
}
