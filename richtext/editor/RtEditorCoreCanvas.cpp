// The fine layout mode and painting the text's lines into other canvases:
// lines of a text laid out as printed (a table cell's picture), and text
// flowed into rectangles of a given width.
#include "richtext/editor/RtEditorCore.h"

#include "foundation/Rounding.h"
#include "richtext/model/EngineMessages.h"
#include "richtext/model/RtEngineErrors.h"

#include <algorithm>

void TRtEditorCore::SetScreenResMode(TRtScreenResMode mode) {
    TRtEditText& t = *text_;
    if (mode == t.ScreenResMode()) return;
    BeginUpdate();
    t.InitMeasureTable();
    t.SetScreenResMode(mode);
    EndUpdate();
    if (mode == rmNormal && wordWrap_) {
        t.SetLayoutWidth(t.UnscaleByZoom(viewWidth_));
        t.Relayout(false);
    }
    UpdateClientSize();
    ScrollAndRepaint();
}

void TRtEditorCore::RefuseScreenResMode(bool fine) const {
    if ((text_->ScreenResMode() == rm1440) == fine) {
        throw ERtEngineModeError(GetEngineMessage(meWrongScreenmode) + Name);
    }
}

// Paints (or only measures) lines from line number first with the first
// one's top at y; stops after lineCount lines (0: no count) or before a
// line whose bottom passes maxHeight (0: no limit).
int32_t TRtEditorCore::PaintLineRun(int32_t first, int32_t lineCount, int32_t maxHeight, int32_t y, bool paint) {
    TRtEditText& t = *text_;
    TParagraph* par = t.FirstPar();
    TLine* line = par ? par->firstLine : nullptr;
    int32_t number = 0;
    while (line && number < first) {
        ++number;
        line = line->next;
        while (!line && par) {
            par = par->next;
            line = par ? par->firstLine : nullptr;
        }
    }
    if (!line || first < 0) return -1;
    t.VertScroll = line->yPos - y;
    t.TopInset = 0;
    int32_t done = 0;
    while (line) {
        const int32_t bottom = line->yPos + line->height - t.VertScroll;
        if (lineCount > 0 && done >= lineCount) break;
        if (maxHeight > 0 && bottom - y > maxHeight) break;
        if (paint) t.PaintLine(par, line);
        lastPaintedBottom_ = bottom;
        ++done;
        ++number;
        line = line->next;
        while (!line && par) {
            par = par->next;
            line = par ? par->firstLine : nullptr;
        }
    }
    return line ? number : 0;
}

TRtEditorCore::TForeignView::TForeignView(TRtEditText& text, gdi::Canvas& canvas, int32_t x)
    : t_(text), canvas_(text.Canvas()), paintModes_(text.PaintModes), leftInset_(text.LeftInset),
      topInset_(text.TopInset), vertScroll_(text.VertScroll), horzScroll_(text.HorzScroll), zoom_(text.Zoom),
      widthPx_(text.WindowTextWidthPx), widthTwips_(text.WindowTextWidthTwips) {
    t_.SetCanvas(&canvas);
    // Onto the canvas's own ground, without the editor's paper colour and selection.
    t_.PaintModes = t_.PaintModes | pmNoSelection | pmNoPaper;
    t_.SetZoom(100);
    t_.LeftInset = x;
    t_.HorzScroll = 0;
}

void TRtEditorCore::TForeignView::WrapAt(int32_t width) {
    const int32_t resolution = t_.Header().LayoutResY > 0 ? t_.Header().LayoutResY : 96;
    t_.WindowTextWidthPx = std::max(1, width);
    t_.WindowTextWidthTwips = MulDiv(t_.WindowTextWidthPx, 1440, resolution);
    for (TParagraph* p = t_.FirstPar(); p; p = p->next) p->MarkChanged();
    t_.Reformat();
    wrapped_ = true;
}

TRtEditorCore::TForeignView::~TForeignView() {
    if (t_.Canvas()) t_.SetDefaultMapMode(*t_.Canvas());
    t_.SetCanvas(canvas_);
    t_.PaintModes = paintModes_;
    t_.SetZoom(zoom_);
    t_.LeftInset = leftInset_;
    t_.TopInset = topInset_;
    t_.HorzScroll = horzScroll_;
    if (wrapped_) {
        t_.WindowTextWidthPx = widthPx_;
        t_.WindowTextWidthTwips = widthTwips_;
        for (TParagraph* p = t_.FirstPar(); p; p = p->next) p->MarkChanged();
        try {
            t_.Reformat();
        } catch (...) {
            // laid out again with the view's next change
        }
    }
    t_.VertScroll = std::clamp(vertScroll_, 0, std::max(0, t_.TotalHeight));
    t_.PrepareCanvasMapping(true);
}

int32_t TRtEditorCore::PaintLinesToCanvas(gdi::Canvas& canvas, int32_t x, int32_t lineCount, int32_t firstLine,
                                          int32_t maxHeight, int32_t y) {
    RefuseScreenResMode(false);
    if (text_->PaintLocked) return -1;
    TForeignView view(*text_, canvas, x);
    text_->PrepareCanvasMapping(true);
    return PaintLineRun(firstLine, lineCount, maxHeight, y, true);
}

void TRtEditorCore::EndFlow() {
    if (!flow_) return;
    flow_.reset();
    ScrollAndRepaint();
}

int32_t TRtEditorCore::PaintPageToCanvas(gdi::Canvas& canvas, int32_t x, int32_t mode, int32_t start, int32_t height,
                                         int32_t width, int32_t y) {
    RefuseScreenResMode(true);
    if (mode == 2 || mode == 4) EndFlow();
    if (mode == 4) return start;
    const bool prepared = flow_.has_value();
    TRtEditText& t = *text_;
    if (!prepared) {
        flow_.emplace(t, canvas, 0);
        flow_->WrapAt(t.UnscaleByZoom(width));
        if (mode == 2) return start;
    }
    int32_t next = -1;
    try {
        t.SetCanvas(&canvas);
        t.LeftInset = t.UnscaleByZoom(x);
        t.PrepareCanvasMapping(true);
        next = PaintLineRun(start, 0, t.UnscaleByZoom(height), t.UnscaleByZoom(y), mode != 0);
        lastPaintedBottom_ = t.ScaleByZoom(lastPaintedBottom_);
    } catch (...) {
        if (!prepared) EndFlow();
        throw;
    }
    if (!prepared) EndFlow();
    return next;
}
