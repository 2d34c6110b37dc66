// TRtRTFTextPaint: construction and clearing, the output canvas, the
// device, layout and zoomed resolutions and the zoom mapping of the canvas.
#include "richtext/layout/RtRTFTextPaint.h"

#include "foundation/Rounding.h"
#include "platform/gdi/Canvas.h"
#include "richtext/layout/RtCharMeasurer.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>

// The reference measurer is set from the start, so measurer_ is valid before SetMeasurer is
// called. Painting stays off through pmNoCanvas until SetCanvas gets a canvas.
TRtRTFTextPaint::TRtRTFTextPaint() : measurer_(&ReferenceCharMeasurer()) {
    PrintMode = !RtEngine().WysiwygOff;
    PaintModes = pmNoCanvas;
    // A new page size or margin changes every paragraph's width.
    Header().OnChange = [this](int) {
        for (TParagraph* p = FirstPar(); p; p = p->next) p->MarkChanged();
        Refresh(true);
    };
}

TRtRTFTextPaint::~TRtRTFTextPaint() = default;

void TRtRTFTextPaint::Clear() {
    CurrentAttr = TAttr{};
    PendingObjects().clear();
    for (TRtColorEntry& c : Header().Colors) c.inUse = 0;
    TRtRTFTextIo::Clear();
    // This follows the base class's Clear, so that it judges the header as that call leaves it and
    // can put the host's picture into an empty one.
    ShowBackgroundOfText();
    MeasureCounterA = 0;
    if (OnDocumentChange) OnDocumentChange();
}

TRtLayoutHost& TRtRTFTextPaint::HostOrNone() {
    static TRtLayoutHost none;
    return Host ? *Host : none;
}

void TRtRTFTextPaint::SetMeasurer(TRtCharMeasurer* measurer) {
    measurer_ = measurer ? measurer : &ReferenceCharMeasurer();
    // The cached widths came from the former measurer and would give wrong line breaks with the
    // new one.
    clusterWidths_.clear();
    InitMeasureTable();
    MeasureCounterA = 0;
}

// ---- canvas

void TRtRTFTextPaint::SetCanvas(gdi::Canvas* canvas) {
    if (canvas == canvas_ && canvas) return;
    canvas_ = canvas;
    if (!canvas) {
        // Losing the canvas resets the other paint modes as well, whereas getting one clears just
        // pmNoCanvas.
        PaintModes = pmNoCanvas;
        return;
    }
    PaintModes &= ~pmNoCanvas;
    InitCanvasMetrics();
}

void TRtRTFTextPaint::InitCanvasMetrics() {
    InitMeasureTable();
    MeasureCounterA = 0;
    if (NoCanvas()) return;
    UpdateDeviceResolution();
    const int32_t zoom = Zoom;
    // The default line height is measured at 100 %, so that it does not depend on the zoom in
    // force when the canvas was set.
    Zoom = 100;
    TAttr plain;
    plain.size = uint8_t(RtEngine().DefaultFontSize);
    SelectCharFont(&plain);
    DefaultLineHeight = MeasureTable()[kMeasureLineHeight];
    Zoom = zoom;
    UpdatePageLayout(nullptr);
}

int32_t TRtRTFTextPaint::LayoutResolutionForDevice() const {
    return PrintLayoutResolution > 0 ? PrintLayoutResolution : measurer_->ReferenceDpi();
}

void TRtRTFTextPaint::UpdateDeviceResolution() {
    if (PrintMode) {
        Zoom = std::max(Zoom, 1);
        const int32_t r = LayoutResolutionForDevice();
        // SetResolution multiplies by the zoom again, so it is divided out here: 600 at zoom 200
        // is passed as 300 and comes back as 600. Zoom was raised to at least 1 for this division.
        const int32_t raw = (PaintModes & pmDeviceResolutionAsIs) ? r : MulDiv(r, 100, Zoom);
        SetResolution(raw, raw);
        OnePixel = std::max(1, UnscaleByZoom(1));
    } else {
        OnePixel = 1;
        SetResolution(canvas_ ? canvas_->Caps().logPixelsX : 0, canvas_ ? canvas_->Caps().logPixelsY : 0);
    }
    VisibleWidth = HostOrNone().ClientWidth();
    VisibleHeight = HostOrNone().ClientHeight();
    VisibleLayoutWidth = UnscaleByZoom(VisibleWidth);
    VisibleLayoutHeight = UnscaleByZoom(VisibleHeight);
    ZoomedScreenResolution = Zoom > 0 ? MulDiv(ScreenResolution, Zoom, 100) : ScreenResolution;
    UpdateParRectObjects();
}

// A resolution of 0 means unknown and is replaced by the layout or screen resolution.
void TRtRTFTextPaint::SetResolution(int32_t x, int32_t y) {
    const int32_t fallback = PrintMode ? LayoutResolutionForDevice() : ScreenResolution;
    if (x == 0) x = fallback;
    if (y == 0) y = fallback;
    const bool asIs = (PaintModes & pmDeviceResolutionAsIs) != 0;
    const int32_t sx = asIs ? x : std::max(1, MulDiv(x, Zoom, 100));
    const int32_t sy = asIs ? y : std::max(1, MulDiv(y, Zoom, 100));
    TTextHeader& header = Header();
    const bool scaled = LayoutIncludesZoom || PrintMode;
    header.LayoutResX = scaled ? sx : x;
    header.LayoutResY = scaled ? sy : y;
    LayoutResolution = y;
    // The comparison has to come before the new values are stored.
    const bool deviceChanged = header.DisplayResX != sx || header.DisplayResY != sy;
    header.DisplayResX = sx;
    header.DisplayResY = sy;
    header.FontResolution = sy;
    if (PrintMode) {
        // In print mode the layout keeps the device's reference resolution at any zoom, replacing
        // the values set above.
        header.LayoutResY = LayoutResolutionForDevice();
        header.LayoutResX = header.LayoutResY;
        header.DisplayResX = header.DisplayResY;
    }
    if (NoCanvas()) return;
    if (header.DisplayResX == 0) header.DisplayResX = 96;
    header.UpdatePixelMetrics();
    header.UpdateTabPixels();
    Relayout();
    // While formatting_ is set no new formatting may start from here.
    if (deviceChanged && !formatting_ && !PrintMode) Reformat();
}

void TRtRTFTextPaint::SetZoom(int32_t percent) {
    if (percent == Zoom) return;
    Zoom = percent;
    // Without a canvas the new zoom is just stored; SetCanvas applies it later through
    // InitCanvasMetrics.
    if (!NoCanvas()) UpdateDeviceResolution();
}

// ---- zoom mapping

void TRtRTFTextPaint::PrepareCanvasMapping(bool force) {
    if (!canvas_) return;
    const bool needed = CustomScale || PrintMode || !(LayoutIncludesZoom || Zoom == 100 || Zoom <= 0 || CustomMapping);
    if (!needed) return;
    // A canvas already in anisotropic mode keeps its mapping unless forced, so callers pass force
    // after a change of zoom.
    if (force || canvas_->state().mapMode != gdi::MapMode::Anisotropic) SetZoomMapping(*canvas_);
}

void TRtRTFTextPaint::SetZoomMapping(gdi::Canvas& canvas) {
    if (!PrintMode && !CustomScale && (LayoutIncludesZoom || Zoom == 100 || Zoom <= 0)) return;
    const int32_t ppiX = canvas.Caps().logPixelsX;
    const int32_t ppiY = canvas.Caps().logPixelsY;
    // The mode must be set first, since GDI ignores extents in text mode.
    canvas.SetMapMode(gdi::MapMode::Anisotropic);
    const int32_t zoom = std::max(Zoom, 1);
    if (PrintMode) {
        // With a layout resolution of 600 at zoom 200, 300 units span the ppiX pixels of one
        // screen inch, so an inch of layout appears two inches wide.
        const int32_t extent = MulDiv(LayoutResolutionForDevice(), 100, zoom);
        canvas.SetWindowExt(extent, extent);
    } else if (CustomScale) {
        canvas.SetWindowExt(Round(ppiX * ScaleX), Round(ppiY * ScaleY));
    } else {
        // At 96 per inch and zoom 200, 48 units cover 96 pixels, which doubles everything drawn.
        canvas.SetWindowExt(MulDiv(ppiX, 100, zoom), MulDiv(ppiY, 100, zoom));
    }
    canvas.SetViewportExt(ppiX, ppiY);
    canvas.SetViewportOrg(0, 0);
}

void TRtRTFTextPaint::SetDefaultMapMode(gdi::Canvas& canvas) {
    if (!CustomMapping) canvas.SetMapMode(gdi::MapMode::Text);
}
