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

void TRtRTFTextPaint::ComputeGaps() {
    const TTextHeader& h = Header();
    const int32_t gap = ScaleByZoom(EditorPageGap);
    if (Printing) {
        LeftGap = RightGap = 0;
    } else if (WordWrap) {
        LeftGap = RightGap = 2 * gap;
    } else {
        LeftGap = MarginOnScreen(h.LeftMargin()) + gap;
        RightGap = MarginOnScreen(h.RightMargin()) + gap;
    }
}

void TRtRTFTextPaint::Relayout(bool force) {
    ComputeGaps();
    int32_t width = 0;
    int32_t twips = 0;
    // Word wrap follows the window once the window has a width; without one the page's text area holds.
    if (WordWrap && !Printing && VisibleLayoutWidth > 0) {
        width = std::max(0, VisibleLayoutWidth - UnscaleByZoom(LeftGap + RightGap));
        const int32_t resolution = Header().LayoutResY > 0 ? Header().LayoutResY : 96;
        twips = MulDiv(width, 1440, resolution);
    }
    if (width != WindowTextWidthPx || twips != WindowTextWidthTwips) {
        WindowTextWidthPx = width;
        WindowTextWidthTwips = twips;
        // Inside a formatting pass the pass itself wraps the marked paragraphs.
        for (TParagraph* p = FirstPar(); p; p = p->next) p->MarkChanged();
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
