/*
 * Reads the rich-text figures of the preview and hands their text to the label drawers. Reading
 * goes in layers: the box first, then the text record, then what the derived figure adds, and that
 * order must match the record. Drawing the box puts the frame down first and the text over it; the
 * text on a circle replaces that drawing altogether.
 */
#include "design/PvRTFText.h"

#include "figures/Linie.h"
#include "figures/RTFDrawer.h"
#include "figures/RTFEllipseDrawer.h"
#include "figures/TextFrame.h"
#include "foundation/ScaleCanvas.h"

#include <algorithm>

namespace {

// The record's alignments as the drawers take them (values out of their
// range count as the nearest one).
uint8_t HorizontalAlignment(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 3)); }
// Clamped before the cast, so 7 becomes 2 and -1 becomes 0 instead of wrapping to 255.
uint8_t VerticalAlignment(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 2)); }

}  // namespace

void TpvRTFText::Read(TEtikettFiler& filer, int depth) {
    TpvRechteck::Read(filer, depth);
    Text.Read(filer);
}

void TpvRTFText::Draw(TScaleCanvas& canvas) {
    if (!HasArea()) return;
    DrawFrame(canvas);
    DrawText(canvas);
}

void TpvRTFText::DrawFrame(TScaleCanvas& canvas) {
    // With neither fill nor pen the frame would leave no mark, so its outline is not even
    // computed.
    if (Fill.Kind() == fkNone && Line.PenStyle == kPenClear) return;
    const std::vector<TPoint> outline = TextFrameOutline(canvas, Base.CenterX, Base.CenterY, Base.Width, Base.Height,
                                                         Base.Angle, Text.FrameKind, Text.CornerSize);
    if (outline.size() >= 2) FillAndOutline(canvas, outline);
}

void TpvRTFText::DrawText(TScaleCanvas& canvas) {
    if (Text.RTF.empty()) return;
    TRTFDrawer drawer;
    if (!TakeRTFOrNothing(drawer, Text.RTF)) return;
    // Unequal margins move the centre by half their difference. In an unturned box from 0 to 20
    // with margins left 4 and right 2, the centre goes from 10 to 11 and the width shrinks to 14,
    // so the text runs from 4 to 18.
    const double cx = Base.CenterX + (Margins.Left - Margins.Right) / 2;
    const double cy = Base.CenterY + (Margins.Top - Margins.Bottom) / 2;
    const double width = Base.Width - Margins.Left - Margins.Right;
    const double height = Base.Height - Margins.Top - Margins.Bottom;
    drawer.DrawInRect(canvas, HorizontalAlignment(Text.HAlign), static_cast<float>(cx), static_cast<float>(cy),
                      static_cast<float>(width), static_cast<float>(height), static_cast<float>(Base.Angle),
                      VerticalAlignment(Text.VAlign));
}

void TpvRotateRTFText::Read(TEtikettFiler& filer, int depth) {
    TpvRTFText::Read(filer, depth);
    Circle.Read(filer);
}

void TpvRotateRTFText::Draw(TScaleCanvas& canvas) {
    if (!HasArea() || Text.RTF.empty()) return;
    TRTFEllipseDrawer drawer;
    if (!TakeRTFOrNothing(drawer, Text.RTF)) return;
    TTextRing ring;
    // Style 0 means the top of the circle, and any other value the bottom.
    drawer.DrawOnCircle(canvas, Circle.RotTextStyle == 0 ? kCircleTop : kCircleBottom,
                        static_cast<float>(Base.CenterX), static_cast<float>(Base.CenterY),
                        static_cast<float>(Base.Width / 2), static_cast<float>(Base.Angle),
                        static_cast<float>(Circle.Kerning), HorizontalAlignment(Text.HAlign), ring);
}

void TpvZaehlerfeld::Read(TEtikettFiler& filer, int depth) {
    TpvRTFText::Read(filer, depth);
    // Read into a local that is then dropped: the preview has no use for the values, but the
    // stream must move past them to reach the next record.
    TZaehlerfeldRecord counter;
    counter.Read(filer);
}
