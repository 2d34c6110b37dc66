#pragma once
// The WordArt figure: lines of text bent by one of the WordArt effects and
// stretched to fill a turned box, filled and outlined with the box's fill
// and pen. The effect's adjust-handle record travels with the figure and
// shows on the tracker as yellow handles; dragging one bends the effect.
// The text's geometry is pushed into the WordArt object in device pixels of
// the canvas at hand (width and height both by the vertical scale) and the
// window canvas's values are pushed back afterwards.

#include "figures/Rechteck.h"

#include <memory>
#include <string>

class TCustomScaler;
class TPixelWordart;
struct THotTrackEntry;

// Places the WordArt in the box of centre (cx, cy) and size width x height
// (mm), turned by angle degrees, in device units of the scaler (width and
// height both by the vertical scale). The figure and the document preview
// draw their WordArt so.
void PlaceWordart(TPixelWordart& wordart, const TCustomScaler& scaler, double cx, double cy, double width, double height,
                  double angle);

class TWordart : public TRechteck {
public:
    static constexpr const char* kDefaultEffect = "TWAScherung";

    // The line "Text" in Arial bold, sheared.
    explicit TWordart(TChildBase* owner);
    ~TWordart() override;

    void CreateTracker() override;
    // The rectangle's geometry, then the effect's handles.
    void SyncTracker() override;
    void UpdateTransform() override;
    // The box, the letters and the last drawn frame of the effect.
    void Invalidate() override;
    // Culled by the box's corners.
    void Paint() override;
    void ExportTo(TExportCanvas& canvas) override;
    void DrawClippedTo(TScaleCanvas& canvas) override;
    // The letters, or near their outline when unfilled (at least 5 device units).
    bool HitTest(TPoint p) override;
    // The effect's frame, not the letters.
    void DrawMask(TScaleCanvas& canvas) override;
    TRect GetExtent(const TCustomScaler& scaler) const override;
    void WriteData(TEtikettFiler& filer) override;
    // The number of lines is checked against the bytes that remain.
    void ReadData(TEtikettFiler& filer) override;
    void WriteToIni(TMyMemIniFile& ini, const QString& section) override;
    void SaveToStream(TStream& stream) const override;
    void LoadFromStream(TStream& stream) override;
    std::unique_ptr<TFigure> Clone() const override;
    void Assign(const TFigure& source) override;
    const char* ClassName() const override { return "TWordart"; }
    void ApplyTrackResult(TRectTracker& tracker, const TTrackGeometry& g) override;
    void DrawTrackFeedback(TRectTracker& tracker, TTrackGeometry& g, bool& handled) override;

    bool SetFontName(const std::string& name) override;
    bool SetFontStyle(TFontStyles style, int32_t part) override;
    // The text colour is the fill: 1 and -1 switch it off.
    bool SetFontColor(gdi::Color color) override;
    // Left, centred and right become line alignments 0, 2 and 1; justified
    // changes nothing.
    bool SetAlignment(uint8_t horizontal, uint8_t vertical) override;
    bool GetAlignment(uint8_t& horizontal, uint8_t& vertical) const override;
    bool GetFont(TFont& font) const override;
    bool EditProperties() override { return EditWordart(); }

    // The WordArt dialog; on OK the figure repaints with its new text.
    bool EditWordart();

    // While an adjust handle is dragged: the entry goes into the effect and
    // the warped frame is drawn inverted (drawing it twice erases it).
    void TrackHandleFeedback(int32_t index, const THotTrackEntry& entry) override;
    // At the end of the drag: the last frame is erased and the entry taken.
    void ApplyHandle(int32_t index, const THotTrackEntry& entry) override;
    void RestoreHandles(const THotTrackData& handles) override;

    std::unique_ptr<TPixelWordart> Wordart;

protected:
    void DrawOn(TScaleCanvas& canvas) override;

private:
    void SyncWordart(const TCustomScaler& scaler) const;
    void CopyHandlesToTracker();
    void InvalidatePreview(int32_t margin);
};
