/*
 * Reads the base, line and rectangle records and draws the geometric figures from them in device
 * units. PreviewFigureForCode picks the class for an element code, Read then fills the object, and
 * Draw works from those fields and the canvas alone. The records lie one behind another in the
 * stream, so each derived Read calls its base's Read first; another order would misread all that
 * follows. The methods that outline share the canvas pen: they set it through ApplyPen and put its
 * width back to 1 when done.
 */
#include "design/PvFigure.h"

#include "design/PvBarcode.h"
#include "design/PvBild.h"
#include "design/PvDirOutline.h"
#include "design/PvFigureGroup.h"
#include "design/PvRTFText.h"
#include "design/PvShape.h"
#include "design/PvTabelle.h"
#include "design/PvText.h"
#include "figures/Figure.h"
#include "figures/FigureKinds.h"
#include "figures/Ellipse.h"
#include "figures/Linie.h"
#include "figures/ShapeFigure.h"
#include "foundation/ScaleCanvas.h"
#include "shapes/AutoShape.h"


// ---- base

void TpvFigure::Read(TEtikettFiler& filer, int depth) {
    Base.Read(filer);
}

gdi::Point TpvFigure::DeviceCenter(const TCustomScaler& scaler) const {
    return {DevX(scaler, Base.CenterX), DevY(scaler, Base.CenterY)};
}

std::array<gdi::Point, 5> TpvFigure::TurnedBox(const TCustomScaler& scaler) const {
    const TFloatPoint c{SingleOf(Base.CenterX), SingleOf(Base.CenterY)};
    // A box centred at 50, 20 mm, 40 wide and 10 high, gets l = 30, r = 70, t = 15 and b = 25.
    const float l = SingleOf(Base.CenterX - Base.Width / 2), r = SingleOf(Base.CenterX + Base.Width / 2);
    const float t = SingleOf(Base.CenterY - Base.Height / 2), b = SingleOf(Base.CenterY + Base.Height / 2);
    const TFloatPoint corners[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    std::array<gdi::Point, 5> points;
    for (size_t i = 0; i < 4; ++i) {
        // Turned in mm and converted afterwards, so the corners stay square on the label even
        // where the device's horizontal and vertical resolutions differ.
        const TFloatPoint p = RotateFloatPointAbout(corners[i], c, Base.Angle);
        points[i] = {scaler.MMToPixelX(p.X), scaler.MMToPixelY(p.Y)};
    }
    points[4] = points[0];
    return points;
}

gdi::Rect TpvFigure::DeviceBox(const TCustomScaler& scaler) const {
    // Each edge is converted by itself rather than adding a converted width to the left edge, so
    // edges at the same mm position land on the same pixel.
    return {DevX(scaler, Base.CenterX - Base.Width / 2), DevY(scaler, Base.CenterY - Base.Height / 2),
            DevX(scaler, Base.CenterX + Base.Width / 2), DevY(scaler, Base.CenterY + Base.Height / 2)};
}

// ---- line

void TpvLinie::Read(TEtikettFiler& filer, int depth) {
    TpvFigure::Read(filer, depth);
    Line.Read(filer);
}

void TpvLinie::ApplyPen(TScaleCanvas& canvas) const {
    canvas.SetPenWidthMM(SingleOf(Line.PenWidth));
    canvas.Pen().style = PenStyleOf(static_cast<uint8_t>(Line.PenStyle));
    canvas.Pen().color = static_cast<gdi::Color>(Line.PenColor);
}

void TpvLinie::Draw(TScaleCanvas& canvas) {
    // There is no HasArea test here, unlike in the filled figures: a level line has height 0 and
    // an upright one width 0, and both must still be drawn.
    const gdi::Rect box = DeviceBox(canvas);
    ApplyPen(canvas);
    if (Line.MainDiagonal) {
        canvas.Canvas().MoveTo(box.left, box.top);
        canvas.Canvas().LineTo(box.right, box.bottom);
    } else {
        canvas.Canvas().MoveTo(box.left, box.bottom);
        canvas.Canvas().LineTo(box.right, box.top);
    }
    canvas.Pen().width = 1;
}

// ---- rectangle

void TpvRechteck::Read(TEtikettFiler& filer, int depth) {
    TpvLinie::Read(filer, depth);
    // Fill and margins come from one call because they follow the line record together; the
    // margins have to be read even by figures that do not draw with them.
    ReadRechteckRecord(filer, Fill, Margins);
}

void TpvRechteck::FillAndOutline(TScaleCanvas& canvas, std::span<const gdi::Point> outline) {
    // The fill gets the outline without its repeated last point, for a turned box 4 of 5 points,
    // while Polyline needs all 5 to close the border. The outline must not be empty, as size() - 1
    // would wrap around.
    Fill.FillPolygon(canvas.Canvas(), outline.first(outline.size() - 1));
    ApplyPen(canvas);
    canvas.Canvas().Polyline(outline);
    canvas.Pen().width = 1;
}

void TpvRechteck::FillTurnedBox(TScaleCanvas& canvas) {
    if (!HasArea()) return;
    const std::array<gdi::Point, 5> box = TurnedBox(canvas);
    Fill.FillPolygon(canvas.Canvas(), std::span<const gdi::Point>(box).first(4));
}

void TpvRechteck::Draw(TScaleCanvas& canvas) {
    if (!HasArea()) return;
    const std::array<gdi::Point, 5> box = TurnedBox(canvas);
    FillAndOutline(canvas, box);
}

void TpvRechteck::DrawShape(TScaleCanvas& canvas, TAbstractAutoShape& shape) {
    // The shape gets its position and angle before drawing, since DrawFilled is given only the
    // device and the fill. The pen is set on the canvas beforehand for the same reason.
    PlaceShape(shape, canvas, Base.CenterX, Base.CenterY, Base.Width, Base.Height, Base.Angle);
    ApplyPen(canvas);
    shape.DrawFilled(canvas.Canvas(), Fill);
    canvas.Pen().width = 1;
}

// ---- ellipse

void TpvEllipse::Draw(TScaleCanvas& canvas) {
    if (!HasArea()) return;
    const std::unique_ptr<TAbstractAutoShape> shape = AutoShapeFactory().CreateShape(TEllipse::kShapeClass);
    DrawShape(canvas, *shape);
}

// ---- the figure of an element code

std::unique_ptr<TpvFigure> PreviewFigureForCode(uint8_t code) {
    switch (code) {
    case ecLinie: return std::make_unique<TpvLinie>();
    case ecRechteck: return std::make_unique<TpvRechteck>();
    case ecEllipse: return std::make_unique<TpvEllipse>();
    case ecText: return std::make_unique<TpvText>();
    case ecBild: return std::make_unique<TpvBild>();
    case ecFigureGroup: return std::make_unique<TpvFigureGroup>();
    case ecRotateText: return std::make_unique<TpvRotateText>();
    case ecDirOutline: return std::make_unique<TpvDirOutline>();
    case ecFieldText: return std::make_unique<TpvFieldText>();
    case ecRTFText: return std::make_unique<TpvRTFText>();
    case ecRotateRTFText: return std::make_unique<TpvRotateRTFText>();
    case ecBild32: return std::make_unique<TpvBild32>();
    case ecAutoForm: return std::make_unique<TpvAutoForm>();
    case ecWordart: return std::make_unique<TpvWordart>();
    case ecBarcode: return std::make_unique<TpvBarcode>();
    case ecDirOutline2: return std::make_unique<TpvDirOutline2>();
    case ecCharSymbol: return std::make_unique<TpvCharSymbol>();
    case ecTracktabelle: return std::make_unique<TpvTrackTabelle>();
    case ecRTFTabelle: return std::make_unique<TpvRTFTabelle>();
    case ecZaehlerfeld: return std::make_unique<TpvZaehlerfeld>();
    // The null pointer tells the caller that the code has no preview figure, so it must be tested
    // before Read or Draw is called. A new figure class needs its case above, or its elements end
    // up here.
    default: return nullptr;
    }
}
