#pragma once
// The track-list figure: the tracks of an audio CD (numbers, titles and
// playing times) as a table in a turned box, in the figure's own font, with
// its pen for the grid and its fill behind. Its track table is edited in the
// track-table dialog.

#include "figures/FontBoxFigure.h"

#include <memory>

class TZRTrackTabelleData;

class TTracktabelle : public TFontBoxFigure {
public:
    explicit TTracktabelle(TChildBase* owner);
    ~TTracktabelle() override;

    // The extent, with room for the pen and a line of text.
    void Invalidate() override;
    // A figure without fill and pen shows a dotted frame on the screen.
    void Paint() override;
    // Anywhere in the turned box.
    bool HitTest(TPoint p) override;
    std::unique_ptr<TFigure> Clone() const override;
    void Assign(const TFigure& source) override;
    const char* ClassName() const override { return "TTracktabelle"; }

    // The track-table dialog on the track table; true on OK.
    bool EditTracks();
    bool EditProperties() override { return EditTracks(); }

    std::unique_ptr<TZRTrackTabelleData> TrackData;

protected:
    void SaveListData(TStream& stream) const override;
    void LoadListData(TStream& stream) override;
    void DrawOn(TScaleCanvas& canvas) override;
};
