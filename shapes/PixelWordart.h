#pragma once
// The WordArt engine of one WordArt figure: text lines, font, alignment,
// line spacing, vertical layout and effect (a warp by class name), placed in
// device pixels (centre, size, turn). On the first read after a change it
// turns the text into outlines, warps and places them and keeps the device
// polygons for drawing, filling and hit-testing. The text always fills the
// Width x Height box: both axes are scaled independently.

#include "foundation/Font.h"
#include "foundation/PointHelpers.h"
#include "shapes/KonturList.h"
#include "shapes/PolyPolygonData.h"
#include "shapes/RenderMan.h"
#include "shapes/WordartTransform.h"

#include <memory>
#include <string>
#include <vector>

class TFillData;
namespace gdi {
class Canvas;
}

class TPixelWordart {
public:
    // One empty font "Arial", no lines, the identity warp.
    TPixelWordart();
    virtual ~TPixelWordart() = default;
    TPixelWordart(const TPixelWordart&) = delete;
    TPixelWordart& operator=(const TPixelWordart&) = delete;

    // The device bounds of the text; (0, 0, 0, 0) without any.
    TRect GetBounds();
    // The polygons with the canvas's current pen, unfilled.
    void DrawOutline(gdi::Canvas& canvas);
    // Filled by the alternate rule (the holes of letters stay open), then outlined.
    void DrawFilled(gdi::Canvas& canvas, TFillData& fill);
    bool HitTest(int32_t x, int32_t y, int32_t tolerance, bool outlineOnly);
    void SetAdjustHandle(int32_t index, const THotTrackEntry& entry);

    // Each marks the polygons dirty only when the value changes.
    void SetCenterX(int32_t v);
    void SetCenterY(int32_t v);
    void SetWidth(int32_t v);
    void SetHeight(int32_t v);
    void SetAngle(float v);
    // Another name (exact comparison) makes a new warp with its default handles.
    void SetTransformName(const std::string& name);
    void SetFont(const TFont& font);
    // Each line is Windows-1252 text as stored before, or text beyond it in
    // the marked UTF-8 form (UnicodeToMarkedAnsi), which keeps every letter.
    void SetLines(const std::vector<std::string>& lines);
    // Reconverts the text only where it changes the layout: the alignment with
    // several lines or in columns, the spacing with several lines.
    void SetAlignment(uint8_t alignment);
    void SetLineSpacing(float spacing);
    void SetVertical(bool vertical);
    THotTrackData GetHotTrackData() const { return Transform->HotTrack; }
    void SetHotTrackData(const THotTrackData& data);

    // The warp's frame: the unit square with extra corners at 0.4 on the top
    // and 0.6 on the bottom edge, warped, placed and drawn open with the
    // current pen. The text's polygons are not touched.
    void DrawTransformPreview(gdi::Canvas& canvas);

    const std::vector<std::string>& Lines() const { return lines_; }
    const std::string& TransformName() const { return transformName_; }
    uint8_t Alignment() const { return alignment_; }
    float LineSpacing() const { return lineSpacing_; }
    bool Vertical() const { return vertical_; }
    TRect PreviewBounds() const { return previewBounds_; }
    const TPolyPolygonData& Polygons();

    // Changes made on the font directly reach the object through its notification.
    TFont Font;
    std::unique_ptr<TWordartTransform> Transform;
    int32_t Width = 0;
    int32_t CenterY = 0;
    int32_t CenterX = 0;
    int32_t Height = 0;
    float Angle = 0;
    bool Dirty = true;
    bool OutlineDirty = true;
    int32_t OutlineBuilds = 0;  // how often the text was turned into outlines

private:
    void Rebuild();
    void RebuildIfDirty();
    void PlaceRenderer();
    void OutlineChanged();

    TKonturList konturen_;
    TPolyPolygonData polygons_;
    TRenderMan renderMan_;
    std::vector<std::string> lines_;
    std::string transformName_;
    uint8_t alignment_ = 0;  // 0 left, 1 right, 2 centred
    TRect bounds_{};
    TRect previewBounds_{};
    float lineSpacing_ = 1.0f;
    bool vertical_ = false;
};
