#pragma once
// The track list and the rich-text table in the preview, each drawing its
// table as the figure does: the track list over its fill in its font, the
// rich-text table over its fill (no outline) with its rules in the pen, its
// columns and rows fitted to the box as the figure fits those it reads.

#include "design/PvFigure.h"
#include "cd/lookup/TrackTabelleData.h"
#include "figures/FigureRecords.h"
#include "figures/RTFTabelleData.h"

class TpvTrackTabelle : public TpvRechteck {
public:
    void Read(TEtikettFiler& filer, int depth) override;
    void Draw(TScaleCanvas& canvas) override;

    TFontRecord Font;
    TZRTrackTabelleData Tracks;
};

class TpvRTFTabelle : public TpvRechteck {
public:
    void Read(TEtikettFiler& filer, int depth) override;
    void Draw(TScaleCanvas& canvas) override;

    TRTFTabelleData Table;
};
