#pragma once
// The symbol figure: one character of a symbol font kept as its glyph
// outline in the unit square, taken once from the symbol dialog. The outline
// is scaled and turned into the box, filled by the alternate rule (the holes
// of the glyph stay open) and outlined with the pen; the font is not needed
// afterwards. The device polygons are cached for the geometry in PixPos.

#include "figures/Rechteck.h"
#include "shapes/KonturList.h"
#include "shapes/PixPos.h"
#include "shapes/PolyPolygonData.h"
#include "shapes/RenderMan.h"

// Pulls every point of a stored outline into the unit square's surroundings
// (not finite: 0); far-off points come from a damaged document.
void KeepOutlineNearUnitSquare(TKonturList& outline);

class TCharSymbol : public TRechteck {
public:
    explicit TCharSymbol(TChildBase* owner);
    ~TCharSymbol() override;

    // The symbol dialog on a new figure. When the figure had no outline
    // before, its box is fitted to the character's width-to-height ratio
    // (after Cancel too, with ratio 1). True on OK.
    bool EditSymbol();
    bool EditProperties() override { return EditSymbol(); }

    // Turns the outline into polygons for the scaler's geometry, only when
    // that geometry or the outline changed since the last time.
    void Rebuild(const TCustomScaler& scaler);

    // Near the outline (5 device units); with a fill also inside it, but not
    // in the glyph's holes.
    bool HitTest(TPoint p) override;
    // The outline with a thin solid pen.
    void DrawMask(TScaleCanvas& canvas) override;
    void WriteData(TEtikettFiler& filer) override;
    // Contour and stroke counts are checked against the bytes that remain.
    void ReadData(TEtikettFiler& filer) override;
    void SaveToStream(TStream& stream) const override;
    void LoadFromStream(TStream& stream) override;
    std::unique_ptr<TFigure> Clone() const override;
    void Assign(const TFigure& source) override;
    const char* ClassName() const override { return "TCharSymbol"; }
    void DrawTrackFeedback(TRectTracker& tracker, TTrackGeometry& g, bool& handled) override;

    // Marks the polygons for a rebuild after the outline was changed directly.
    void OutlineChanged() { PixPos.Changed = true; }

    TPixPos PixPos;
    TKonturList Outline;
    TPolyPolygonData Polygons;
    TRenderMan RenderMan;
    int32_t Rebuilds = 0;  // how often the outline was turned into polygons

protected:
    void DrawOn(TScaleCanvas& canvas) override;

private:
    void FitToRatio(float ratio);
};
