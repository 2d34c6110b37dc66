/*
 * Draws plain texts by building, on each draw, the older figure from the values read, converting
 * it to its rich-text counterpart and letting that draw itself. Draw is shared; the circle text
 * changes just the conversion by overriding LabelFigure.
 */
#include "design/PvText.h"

#include "figures/Figure.h"
#include "figures/RTFText.h"
#include "figures/Text.h"
#include "foundation/ScaleCanvas.h"

#include <algorithm>

void TpvText::Read(TEtikettFiler& filer, int depth) {
    TpvRechteck::Read(filer, depth);
    Text.Read(filer);
}

void TpvText::TakeValues(TText& text) const {
    text.SetCenterX(Base.CenterX);
    text.SetCenterY(Base.CenterY);
    text.SetWidth(Base.Width);
    text.SetHeight(Base.Height);
    text.SetAngle(Base.Angle);
    // The cut is made on a copy, so Text keeps its full length.
    TTextRecord shown = Text;
    // The minimum matters because resize also lengthens: without it a text of 10 characters would
    // be padded to 32768.
    shown.Text.resize(std::min(shown.Text.size(), kMaxDrawnText));
    text.TakeRecord(shown);
}

std::unique_ptr<TFigure> TpvText::LabelFigure() const {
    TText text(nullptr);
    TakeValues(text);
    return RTFTextOfPlainText(text);
}

void TpvText::Draw(TScaleCanvas& canvas) {
    if (!HasArea() || Text.Text.empty()) return;
    LabelFigure()->DrawTo(canvas);
}

void TpvRotateText::Read(TEtikettFiler& filer, int depth) {
    TpvText::Read(filer, depth);
    Circle.Read(filer);
}

std::unique_ptr<TFigure> TpvRotateText::LabelFigure() const {
    TRotateText text(nullptr);
    TakeValues(text);
    text.RotTextStyle = static_cast<uint8_t>(Circle.RotTextStyle);
    text.Kerning = Circle.Kerning;
    return RotateRTFTextOfText(text);
}

void TpvFieldText::Read(TEtikettFiler& filer, int depth) {
    TpvText::Read(filer, depth);
    TFieldTextRecord field;
    // Read to move the stream past the field's data; the values are dropped.
    field.Read(filer);
}
