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

namespace {

// The line after this one, through all paragraphs; none after the text's last.
void StepToNextFlowLine(TParagraph*& par, TLine*& line) {
    line = line->next;
    while (!line && par) {
        par = par->next;
        line = par ? par->firstLine : nullptr;
    }
}

bool FlowLineStartsPage(const TParagraph* par, const TLine* line) {
    return (line->flags & lfPageStart) || (line == par->firstLine && par->Has(pfPageBreak));
}

// The line of a number (0-based, through all paragraphs).
bool FlowLineByNumber(TParagraph* first, int32_t number, TParagraph*& par, TLine*& line) {
    par = first;
    line = par ? par->firstLine : nullptr;
    for (int32_t n = 0; line && n < number; ++n) StepToNextFlowLine(par, line);
    return line && number >= 0;
}

int32_t FlowLineNumber(TParagraph* first, const TLine* target) {
    int32_t number = 0;
    for (TParagraph* p = first; p; p = p->next) {
        for (const TLine* l = p->firstLine; l; l = l->next, ++number) {
            if (l == target) return number;
        }
    }
    return number;
}

// The place of a character position (paragraph ends count one); a place at
// the end of a line that others follow is the next line's start.
bool FlowPlaceOfPosition(TParagraph* first, int32_t position, TParagraph*& par, TLine*& line, int32_t& offset) {
    if (position < 0) return false;
    int32_t rest = position;
    for (par = first; par; par = par->next) {
        const int32_t length = TRtRTFText::ParagraphLength(par);
        if (rest <= length) {
            for (line = par->firstLine; line; line = line->next) {
                if (rest < int32_t(line->Length()) || !line->next) break;
                rest -= int32_t(line->Length());
            }
            offset = rest;
            if (line && offset > 0 && offset >= int32_t(line->Length())) {
                StepToNextFlowLine(par, line);
                offset = 0;
            }
            return line != nullptr;
        }
        rest -= length + 1;
    }
    return false;
}

int32_t FlowPositionOf(TParagraph* first, const TParagraph* par, const TLine* line) {
    int32_t position = 0;
    for (const TParagraph* p = first; p && p != par; p = p->next) position += TRtRTFText::ParagraphLength(p) + 1;
    return position + TRtRTFText::OffsetInParagraph(par, line, 0);
}

}  // namespace

// Paints (or only measures) lines from line number first with the first
// one's top at y; stops after lineCount lines (0: no count) or before a
// line whose bottom passes maxHeight (0: no limit).
int32_t TRtEditorCore::PaintLineRun(int32_t first, int32_t lineCount, int32_t maxHeight, int32_t y, bool paint) {
    TParagraph* par = nullptr;
    TLine* line = nullptr;
    if (!FlowLineByNumber(text_->FirstPar(), first, par, line)) return -1;
    TLineRun run;
    run.lineCount = lineCount;
    run.maxHeight = maxHeight;
    PaintLinesFrom(par, line, run, y, paint);
    return line ? FlowLineNumber(text_->FirstPar(), line) : 0;
}

// Moves (par, line) past the lines painted, to none at the text's end.
void TRtEditorCore::PaintLinesFrom(TParagraph*& par, TLine*& line, const TLineRun& run, int32_t y, bool paint) {
    TRtEditText& t = *text_;
    t.CompletePages();  // the lines are placed by their places in the text
    const int32_t offset = run.firstOffset;
    while (run.skipEmpty && offset == 0 && line && line->Length() == 0) StepToNextFlowLine(par, line);
    if (!line) return;
    t.VertScroll = line->yPos - y;
    t.TopInset = 0;
    const TLine* first = line;
    int32_t done = 0;
    while (line) {
        const int32_t bottom = line->yPos + line->height - t.VertScroll;
        if (run.lineCount > 0 && done >= run.lineCount) break;
        if (run.toPageBreak ? line != first && FlowLineStartsPage(par, line)
                            : run.maxHeight > 0 && bottom - y > run.maxHeight) {
            break;
        }
        if (paint && line == first && offset > 0) {
            PaintLineTail(par, line, offset);
        } else if (paint) {
            t.PaintLine(par, line);
        }
        lastPaintedBottom_ = bottom;
        ++done;
        StepToNextFlowLine(par, line);
    }
}

// A line from a character on, that character where the line's first would be.
void TRtEditorCore::PaintLineTail(TParagraph* par, TLine* line, int32_t offset) {
    TRtEditText& t = *text_;
    gdi::Canvas& canvas = *t.Canvas();
    const int32_t inset = t.LeftInset;
    const int32_t start = t.CharIndexToX(par, line, 0);
    t.LeftInset = inset - (t.CharIndexToX(par, line, offset) - start);
    const std::optional<gdi::Region> clip = canvas.GetClipRgn();
    t.PrepareCanvasMapping(true);
    constexpr int32_t kFar = 1 << 24;
    canvas.IntersectClipRect(inset + start, -kFar, kFar, kFar);
    try {
        t.PaintLine(par, line);
    } catch (...) {
        canvas.SelectClipRgn(clip ? &*clip : nullptr);
        t.LeftInset = inset;
        throw;
    }
    canvas.SelectClipRgn(clip ? &*clip : nullptr);
    t.LeftInset = inset;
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
        // The printout's look unless the editor's is asked for.
        t.PaintModes = (PrintFlags & rtpfScreenLook) ? t.PaintModes & ~pmPrinter : t.PaintModes | pmPrinter;
        flow_->WrapAt(t.UnscaleByZoom(width));
        if (mode == 2) return start;
    }
    int32_t next = -1;
    try {
        t.SetCanvas(&canvas);
        t.LeftInset = t.UnscaleByZoom(x);
        t.PrepareCanvasMapping(true);
        next = FlowLines(start, t.UnscaleByZoom(height), t.UnscaleByZoom(y), mode != 0);
        lastPaintedBottom_ = t.ScaleByZoom(lastPaintedBottom_);
    } catch (...) {
        if (!prepared) EndFlow();
        throw;
    }
    if (!prepared) EndFlow();
    return next;
}

// The lines of the flow from start (as the print flags read it) that fit
// into height; the next start, 0 at the text's end, -1 for no such start.
int32_t TRtEditorCore::FlowLines(int32_t start, int32_t height, int32_t y, bool paint) {
    TParagraph* first = text_->FirstPar();
    TParagraph* par = nullptr;
    TLine* line = nullptr;
    TLineRun run;
    if (PrintFlags & rtpfCharacterStart) {
        if (!FlowPlaceOfPosition(first, start, par, line, run.firstOffset)) return -1;
    } else if (PrintFlags & rtpfParagraphStart) {
        par = first;
        for (int32_t n = 0; par && n < start; ++n) par = par->next;
        line = par && start >= 0 ? par->firstLine : nullptr;
        if (!line) return -1;
    } else if (!FlowLineByNumber(first, start, par, line)) {
        return -1;
    }
    run.maxHeight = height;
    run.toPageBreak = PrintFlags & rtpfToPageBreak;
    run.skipEmpty = PrintFlowOptions & rtpoSkipEmptyLines;
    PaintLinesFrom(par, line, run, y, paint);
    if (!line) return 0;
    return (PrintFlags & rtpfCharacterStart) ? FlowPositionOf(first, par, line) : FlowLineNumber(first, line);
}
