#pragma once
// Auto-shapes, WordArt and symbol characters in the preview. An auto-shape
// is drawn through its shape object with its adjust handles; a class name
// the program does not know draws the plain rectangle, quietly. A symbol
// character draws its outline like the symbol figure, and WordArt its
// lines as the WordArt figure does.

#include "design/PvFigure.h"
#include "figures/ContentFigureRecords.h"
#include "shapes/KonturList.h"
#include "shapes/PixelWordart.h"

class TpvAutoForm : public TpvRechteck {
public:
    void Read(TEtikettFiler& filer, int depth) override;
    void Draw(TScaleCanvas& canvas) override;

    TAutoFormRecord Shape;
};

// The WordArt's lines bent by its effect into the box, as the WordArt
// figure draws them: filled with the fill and outlined with the pen.
class TpvWordart : public TpvRechteck {
public:
    void Read(TEtikettFiler& filer, int depth) override;
    void Draw(TScaleCanvas& canvas) override;

    TPixelWordart Wordart;
};

// The glyph outline in the unit square, scaled and turned into the box,
// filled by the alternate rule and outlined with the pen.
class TpvCharSymbol : public TpvRechteck {
public:
    void Read(TEtikettFiler& filer, int depth) override;
    void Draw(TScaleCanvas& canvas) override;

    TKonturList Outline;
};
