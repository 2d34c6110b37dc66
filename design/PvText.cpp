#include "design/PvText.h"

#include "figures/Figure.h"
#include "figures/Text.h"
#include "foundation/CircleText.h"
#include "foundation/ScaleCanvas.h"
#include "foundation/WrappedText.h"

#include <algorithm>

void TpvText::Read(TEtikettFiler& filer, int depth) {
    TpvRechteck::Read(filer, depth);
    Text.Read(filer);
}

void TpvText::ApplyFont(TScaleCanvas& canvas) const {
    TFont font;
    Text.Font.ApplyTo(font);
    canvas.AssignFont(font);
}

void TpvText::Draw(TScaleCanvas& canvas) {
    if (!HasArea() || Text.Text.empty()) return;
    ApplyFont(canvas);
    gdi::Rect box = DeviceBox(canvas);
    box.right = gdi::Saturated(int64_t{box.right} + 2);
    TWrappedTextResult result;
    DrawWrappedTextRotated(canvas.Canvas(), DrawnText(), box, result, TextAlignmentFlags(Text.HAlign, Text.VAlign),
                           Base.Angle);
}

void TpvRotateText::Read(TEtikettFiler& filer, int depth) {
    TpvText::Read(filer, depth);
    Circle.Read(filer);
}

void TpvRotateText::Draw(TScaleCanvas& canvas) {
    if (!HasArea() || Text.Text.empty()) return;
    ApplyFont(canvas);
    const double side = std::min(Base.Width, Base.Height);
    const gdi::Rect square{DevX(canvas, Base.CenterX - side / 2), DevY(canvas, Base.CenterY - side / 2),
                           DevX(canvas, Base.CenterX + side / 2), DevY(canvas, Base.CenterY + side / 2)};
    TCircleTextGeometry geometry;
    DrawTextOnCircle(canvas.Canvas(), square, Circle.RotTextStyle, Base.Angle, DrawnText(), Circle.Kerning,
                     geometry);
}

void TpvFieldText::Read(TEtikettFiler& filer, int depth) {
    TpvText::Read(filer, depth);
    TFieldTextRecord field;
    field.Read(filer);
}
