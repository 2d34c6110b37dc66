// TRtRTFTextPaint: the view's geometry: the gaps beside the text, the width
// lines wrap at (the window's with word wrap on, the page's text area with it
// off), and the view insets.
#include "richtext/layout/RtRTFTextPaint.h"

#include "foundation/Rounding.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>

// A page margin in screen pixels at the zoom.
int32_t TRtRTFTextPaint::MarginOnScreen(int32_t twips) const {
    return int32_t(int64_t(twips) * ScreenResolution * Zoom / 144000);
}

int32_t TRtRTFTextPaint::TextLeft() const {
    if (Printing || !(LayoutFlags & lyShowLeftMargin)) return LeftOffset;
    return LeftOffset + EditorPageGap + Header().LeftMarginPx;
}

// Beside a page margin that the view hides only the page gap stays free.
int32_t TRtRTFTextPaint::GapBeside(bool marginShown, int32_t marginTwips) const {
    const int32_t gap = ScaleByZoom(EditorPageGap);
    if (Printing) return 0;
    if (!marginShown) return gap;
    if (WordWrap) return 2 * gap;
    return MarginOnScreen(marginTwips) + gap;
}

void TRtRTFTextPaint::ComputeGaps() {
    const TTextHeader& h = Header();
    LeftGap = GapBeside((LayoutFlags & lyShowLeftMargin) != 0, h.LeftMargin());
    RightGap = GapBeside((LayoutFlags & lyShowRightMargin) != 0, h.RightMargin());
}

void TRtRTFTextPaint::Relayout(bool force) {
    ComputeGaps();
    int32_t width = 0;
    int32_t twips = 0;
    // Word wrap follows the window once the editor has given its width
    // through the setters; until then the page's text area holds.
    if (WordWrap && !Printing && windowWidthGiven_ && VisibleLayoutWidth > 0) {
        width = std::max(0, VisibleLayoutWidth - UnscaleByZoom(LeftGap + RightGap));
        const int32_t resolution = Header().LayoutResY > 0 ? Header().LayoutResY : 96;
        twips = MulDiv(width, 1440, resolution);
    }
    if (width != WindowTextWidthPx || twips != WindowTextWidthTwips) {
        WindowTextWidthPx = width;
        WindowTextWidthTwips = twips;
        // Inside a formatting pass the pass itself wraps the marked paragraphs.
        for (TParagraph* p = FirstPar(); p; p = p->next) p->MarkChanged();
        widthChangedInPass_ = formatting_ || incremental_;
        Reformat();
    }
    ScaleViewInsets();
    if (force) {
        Reformat();
        RepaintAll();
    }
    HostOrNone().PageSizeChanged();
}

void TRtRTFTextPaint::ScaleViewInsets() {
    ViewInsetLayout = ViewInset;
    if (PrintMode) {
        ViewInsetLayout = {UnscaleByZoom(ViewInset.left), UnscaleByZoom(ViewInset.top), UnscaleByZoom(ViewInset.right),
                           UnscaleByZoom(ViewInset.bottom)};
    }
    InsetSet = ViewInset.left != 0 || ViewInset.top != 0 || ViewInset.right != 0 || ViewInset.bottom != 0;
}

// ---- the editor's view setters

void TRtRTFTextPaint::SetClientHeight(int32_t pixels) {
    VisibleHeight = pixels;
    VisibleLayoutHeight = UnscaleByZoom(pixels);
}

void TRtRTFTextPaint::SetLayoutHeight(int32_t units) {
    if (units == VisibleLayoutHeight) return;
    VisibleLayoutHeight = units;
    SetClientHeight(ScaleByZoom(units));
}

void TRtRTFTextPaint::SetClientWidth(int32_t pixels) {
    if (pixels == VisibleWidth && windowWidthGiven_) return;
    VisibleWidth = pixels;
    SetLayoutWidth(UnscaleByZoom(pixels));
    Relayout(false);
    // Wrapped anew, an object may stand elsewhere: a frame shown on it follows.
    UpdateWindowObjects();
}

void TRtRTFTextPaint::SetLayoutWidth(int32_t units) {
    windowWidthGiven_ = true;
    const bool keepsWrap = !WordWrap || (PaintModes & pmKeepScroll) || TextAreaWidth() == wrappedWidth_;
    if (units == VisibleLayoutWidth && keepsWrap) return;
    VisibleLayoutWidth = units;
    VisibleWidth = ScaleByZoom(units);
    if (!WordWrap || (PaintModes & pmKeepScroll)) {
        UpdatePageLayout(nullptr);
    } else {
        Relayout(false);
    }
    wrappedWidth_ = TextAreaWidth();
    if (VisibleLayoutWidth >= TextAreaWidth() && HorzScroll < 0) ScrollLeft(ScaleByZoom(-HorzScroll));
}

void TRtRTFTextPaint::SetResizing(int32_t percent) {
    if (percent <= 0 || percent == FontSizePercent) return;
    FontSizePercent = percent;
    Reformat();
    RepaintAll();
}

void TRtRTFTextPaint::SetWordWrap(bool on) {
    if (on == WordWrap && (!on || WindowTextWidthPx == VisibleLayoutWidth - UnscaleByZoom(LeftGap + RightGap))) return;
    WordWrap = on;
    if (!(PaintModes & pmKeepScroll)) HorzScroll = 0;
    Relayout(true);
}

void TRtRTFTextPaint::SetZooming(int32_t percent) {
    if (percent <= 0 || percent == Zoom) return;
    const int32_t width = VisibleWidth;
    const int32_t height = VisibleHeight;
    Zoom = percent;
    if (!NoCanvas()) UpdateDeviceResolution();
    // The window keeps its size in screen pixels; the layout units follow the zoom.
    if (!Host) {
        VisibleWidth = width;
        VisibleHeight = height;
    }
    VisibleLayoutWidth = UnscaleByZoom(VisibleWidth);
    VisibleLayoutHeight = UnscaleByZoom(VisibleHeight);
    Header().Changed();
    if (!PrintMode) Reformat();
    ScrollToCursor();
    RepaintAll();
}

void TRtRTFTextPaint::SetDrawModes(uint32_t flags) {
    const uint32_t before = PaintModes;
    PaintModes = flags;
    if ((before & pmNoCanvas) && !(flags & pmNoCanvas)) {
        InitCanvasMetrics();
        Relayout(true);
    } else if (!(before & pmDeviceResolutionAsIs) && (flags & pmDeviceResolutionAsIs) && Zoom != 100) {
        Reformat();
    }
    if (!(flags & pmNoCanvas)) RepaintAll();
}

void TRtRTFTextPaint::SetScreenResMode(TRtScreenResMode mode) {
    if (mode == screenResMode_) return;
    screenResMode_ = mode;
    if (mode == rm1440) {
        normalPrintMode_ = PrintMode;
        normalLayoutResolution_ = PrintLayoutResolution;
        normalPrintResolution_ = PrintResolution;
        PrintLayoutResolution = 1440;
        PrintResolution = 1440;
        PrintMode = true;
    } else {
        PrintMode = normalPrintMode_;
        PrintLayoutResolution = normalLayoutResolution_;
        PrintResolution = normalPrintResolution_;
    }
    const int32_t width = VisibleWidth;
    const int32_t height = VisibleHeight;
    InitCanvasMetrics();
    PrepareCanvasMapping(true);
    // The window keeps its size in pixels; its layout units follow the resolution.
    SetClientHeight(height);
    VisibleWidth = width;
    VisibleLayoutWidth = UnscaleByZoom(width);
    Reformat();
    UpdateWindowObjects();
    RepaintAll();
}
