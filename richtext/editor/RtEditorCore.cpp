#include "richtext/editor/RtEditorCore.h"

#include "foundation/CharsetText.h"
#include "foundation/Codepage1252.h"
#include "foundation/Letters.h"
#include "foundation/Exceptions.h"
#include "foundation/Restore.h"
#include "foundation/Stream.h"
#include "platform/gdi/BitmapCanvas.h"
#include "richtext/editor/RtUtf16View.h"
#include "richtext/formats/RtTextReader.h"
#include "richtext/formats/RtTextWriter.h"
#include "richtext/layout/RtObjectEnv.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObject.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/RtTableList.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/RtTextIoClasses.h"
#include "richtext/model/TextHeader.h"
#include "richtext/model/ScribenUndoObject.h"
#include "richtext/model/TextOptions.h"
#include "richtext/print/RtPrinterWrapper.h"

#include <QtCore/QMimeData>
#include <QtCore/QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

const char* const kRtfMimeType = "text/rtf";
const char* const kRtfMimeTypeAlt = "application/rtf";
const char* const kPrivateMimeType = "application/x-zorbit-richtext";

namespace {

// Edit options of a new editor (undo with its hot keys among them).
constexpr uint32_t kDefaultEditOptions =
    rtTableResizing | rtTableColumnResizing | rtObjectMoving | rtObjectResizingWidth | rtObjectResizingHeight |
    rtObjectResizingKeepRatio | rtObjectSelecting | rtObjectDeletion | rtSpreadsheetCursorMovement | rtActivateUndo |
    rtActivateUndoHotkey | rtActivateRedo | rtActivateRedoHotkey | rtMoveCPOnPageUpDown;

// Screen pixels right of the view's edge where a caret still counts as shown.
constexpr int32_t kCaretBeyondEdge = 4;
// The least height of the caret drawn, in screen pixels.
constexpr int32_t kLeastCaretHeight = 4;

// Clipboard data beyond this size counts as missing.
constexpr qsizetype kMaxPastedBytes = qsizetype(64) << 20;

bool IsWhiteForPaste(char32_t ch) {
    return ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == u' ' || ch == 0xA0 || ch == QChar::LineSeparator;
}

// Plain text from another program: line ends (CR LF, LF) become paragraph
// ends (CR), in one pass over the text (a paste may bring megabytes).
std::u16string PlainTextFrom(const QString& text) {
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    const auto size = size_t(text.size());
    std::u16string plain(size, u'\0');
    size_t length = 0;
    for (size_t i = 0; i < size; ++i) {
        if (units[i] == u'\r' && i + 1 < size && units[i + 1] == u'\n') ++i;
        plain[length++] = units[i] == u'\n' ? u'\r' : units[i];
    }
    plain.resize(length);
    return plain;
}

// The letters right before and at the cursor as Qt counts them (0 at the
// paragraph's start, CR at its end), each read whole in its code page.
std::pair<char32_t, char32_t> LettersAroundCursor(const TRtEditText& t) {
    if (!t.Cursor.par || !t.Cursor.line) return {0, u'\r'};
    constexpr int64_t kLetterBytes = 4;  // more than the bytes of any one letter
    const TRtUtf16View view(t, t.Cursor, kLetterBytes, kLetterBytes);
    const std::u16string& units = view.Text();
    const auto codeAt = [&units](size_t at) -> char32_t {
        if (at + 1 < units.size() && QChar::isHighSurrogate(units[at]) && QChar::isLowSurrogate(units[at + 1])) {
            return QChar::surrogateToUcs4(units[at], units[at + 1]);
        }
        return units[at];
    };
    const auto at = size_t(view.Unit());
    char32_t before = 0;
    if (at > 0) {
        const size_t last = at >= 2 && QChar::isLowSurrogate(units[at - 1]) && QChar::isHighSurrogate(units[at - 2]) ? at - 2 : at - 1;
        before = codeAt(last);
    }
    return {before, at < units.size() ? codeAt(at) : u'\r'};
}


}  // namespace

// ================= lifecycle and layout

namespace {

std::vector<TRtEditorCore*>& EditorList() {
    static std::vector<TRtEditorCore*> editors;
    return editors;
}

bool sharingRuns = false;

}  // namespace

uint8_t TRtEditorCore::SharingFlags = 0;

const std::vector<TRtEditorCore*>& TRtEditorCore::Editors() { return EditorList(); }

TRtEditorCore::TRtEditorCore() : text_(std::make_unique<TRtEditText>()), buffer_(std::make_unique<gdi::BitmapCanvas>(1, 1, 96)) {
    TRtEditText& t = *text_;
    t.Editor = this;
    t.Host = this;
    t.EditOptions = kDefaultEditOptions;
    t.ExtendedColors = true;
    t.TopInset = 2;
    t.LeftInset = 2;
    // The text's wrap flag is the editor's WordWrap, off until it is set.
    t.WordWrap = wordWrap_;
    t.SetCanvas(buffer_.get());
    t.Reformat();
    finder_.SetText(&t);
    finder_.Wildcard = '*';
    finder_.WordStop = ' ';
    t.OnChange = [this] {
        if (OnSelectionChange) OnSelectionChange();
    };
    // Deleting or typing over a block of marked cells empties the cells and keeps the table.
    t.OnClearSelectedCells = [&t] {
        TParagraph* cell = t.Cursor.par && t.Cursor.par->Has(pfMarked) ? t.Cursor.par : nullptr;
        if (cell) t.Cursor = {cell, cell->firstLine, 0};
        t.ClearMarkedText();
        t.UpdateSelection(nullptr, nullptr, false, 0, 0);
        if (cell) t.Cursor = {cell, cell->firstLine, 0};
        t.RepaintAll();
        t.ScrollToCursor();
    };
    printEngine_.OwnerText = &t;
    printEngine_.OnTextTouched = [this] {
        SetModified(true);
        Invalidate();
    };
    EditorList().push_back(this);
    InitDisplay();
}

TRtEditorCore::~TRtEditorCore() {
    flow_.reset();
    ReleaseDisplay();
    std::vector<TRtEditorCore*>& editors = EditorList();
    editors.erase(std::remove(editors.begin(), editors.end(), this), editors.end());
    text_->Host = nullptr;
    text_->Editor = nullptr;
    text_->SetCanvas(nullptr);
}

void TRtEditorCore::SetViewSize(int32_t width, int32_t height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == viewWidth_ && height == viewHeight_) return;
    viewWidth_ = width;
    viewHeight_ = height;
    buffer_->SetSize(width, height);
    UpdateClientSize();
}

void TRtEditorCore::UpdateClientSize() {
    TRtEditText& t = *text_;
    t.VisibleWidth = viewWidth_;
    t.VisibleHeight = viewHeight_;
    t.VisibleLayoutWidth = t.UnscaleByZoom(viewWidth_);
    t.VisibleLayoutHeight = t.UnscaleByZoom(viewHeight_);
    if (wordWrap_) t.Relayout(false);
    t.UpdatePageLayout(nullptr);
    t.KeepHorzScrollInRange();
    t.ScrollToCursor();
    t.UpdateCaretPos();
    Invalidate();
    VertExtentChanged();
}

int32_t TRtEditorCore::BeginUpdate() {
    if (updateCount_++ == 0) savedLock_ = text_->PaintLocked;
    text_->PaintLocked = true;
    return updateCount_;
}

int32_t TRtEditorCore::EndUpdate() {
    if (--updateCount_ <= 0) {
        updateCount_ = 0;
        text_->PaintLocked = savedLock_;
        text_->FormatHeadersFooters();
        ReformatAll(false);
    }
    return updateCount_;
}

void TRtEditorCore::ReformatAll(bool keepCursor) {
    if (Updating()) return;
    TRtEditText& t = *text_;
    const int32_t index = t.GetCursorIndex();
    // Out of sight the layout leaves the cursor at the start and the view
    // where it is; the cursor goes back to its character afterwards.
    const bool shown = Shown();
    const uint32_t modes = t.PaintModes;
    if (!shown && t.FirstPar()) {
        t.Cursor = {t.FirstPar(), t.FirstPar()->firstLine, 0};
        t.PaintModes = modes | pmKeepCursor;
    }
    try {
        // Linked data first: resolving marks every object as loaded that no request handler holds back.
        LoadNewTextObjects();
        t.ResolveObjectReferences();
        t.UpdateNumbering();
        t.Reformat();
    } catch (...) {
        t.PaintModes = modes;
        throw;
    }
    t.PaintModes = modes;
    if (!keepCursor || !shown) t.SetCursorToIndex(index);
    t.SettleOwedLayout();
    if (shown) t.ShowCursor();
    t.UpdateCaretPos();
    Invalidate();
    if (window_) window_->ScrollBarsChanged();
}

// ================= painting

const gdi::BitmapCanvas& TRtEditorCore::PaintBuffer() {
    if (fullPaint_) {
        fullPaint_ = false;
        TRestore<bool> painting(paintingBuffer_, true);
        text_->PaintWindow();
    }
    return *buffer_;
}

void TRtEditorCore::CaretRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const {
    const TRtEditText& t = *text_;
    x = t.ScaleByZoom(t.LeftInset + t.CaretX);
    y = t.ScaleByZoom(t.TopInset + t.CaretY - t.VertScroll);
    width = std::max(1, t.ScaleByZoom(t.CaretWidth));
    // The bottom rounded as the line's is: rounded on its own the height
    // would reach a pixel below a line that ends at the view's last pixel.
    const int32_t own = t.ScaleByZoom(t.TopInset + t.CaretY + t.CaretHeight - t.VertScroll) - y;
    height = std::max(kLeastCaretHeight, own);
    // A caret in letters of a point or two is drawn higher than they are: on
    // a line that ends at the view's bottom (the text's end) it reaches up
    // from there rather than below the view.
    if (own < height && y + own <= viewHeight_ && y + height > viewHeight_) y = std::max(0, viewHeight_ - height);
    // Text reaches the view's right edge (lines wrapped at the window, a view
    // scrolled to the text's right end): a caret on that edge is drawn in
    // the view's last column rather than beside it.
    if (x > viewWidth_ - width && x <= viewWidth_ + kCaretBeyondEdge) x = std::max(0, viewWidth_ - width);
}

bool TRtEditorCore::CaretVisible() const {
    if (laidPreedit_ && !preedit_.cursorShown) return false;
    return !CaretDisabled && !text_->HasSelection() && !text_->PaintLocked && text_->Cursor.par;
}

void TRtEditorCore::Invalidate() {
    fullPaint_ = true;
    allChanged_ = true;
    if (window_) window_->ViewChanged();
}

// Areas of the whole picture painted for the window's paint are shown with it.
void TRtEditorCore::AreaPainted(const gdi::Rect& area) {
    if (window_ && !paintingBuffer_) window_->AreaChanged(area);
}

void TRtEditorCore::AreaMoved(const gdi::Rect& area, int32_t dy) {
    if (!window_ || paintingBuffer_) return;
    if (text_->Canvas() == buffer_.get()) {
        window_->AreaMoved(area, 0, dy);
    } else {
        window_->AreaChanged(area);
    }
}

// The picture's pixels move up and down, or sideways, as the view does; the
// text paints the strip that comes into view. A picture that waits for its
// whole paint anyway, or one the text does not paint into, is painted whole.
bool TRtEditorCore::ScrollWindow(int32_t dx, int32_t dy, const gdi::Rect& area) {
    if ((dx != 0 && dy != 0) || !window_ || fullPaint_ || paintingBuffer_ || text_->Canvas() != buffer_.get()) {
        return false;
    }
    if (!(dx != 0 ? buffer_->MovePixelsSideways(area, dx) : buffer_->MovePixels(area, dy))) return false;
    window_->AreaMoved(area, dx, dy);
    return true;
}

bool TRtEditorCore::TakeWholeChange() { return std::exchange(allChanged_, false) || fullPaint_; }

void TRtEditorCore::CaretPositionChanged() {
    if (window_) window_->ViewChanged();
}

// A text that fits the view (zoomed out, the window made higher, lines
// deleted) shows from its start: no bar would reach the lines above.
bool TRtEditorCore::VertExtentChanged() {
    TRtEditText& t = *text_;
    if (t.VertScroll > 0 && keepPositionCount_ == 0 && !Updating() && viewHeight_ > 1 &&
        ContentHeight() <= viewHeight_) {
        t.VertScroll = 0;
        Invalidate();
    }
    if (window_) window_->ScrollBarsChanged();
    return false;
}

void TRtEditorCore::HorzExtentChanged() {
    if (window_) window_->ScrollBarsChanged();
}

// ================= zoom and scrolling

void TRtEditorCore::SetZooming(int32_t percent) {
    percent = std::max(10, percent);
    if (!applyingAutoZoom_) autoZoom_ = rtAutoZoomOff;
    TRtEditText& t = *text_;
    if (t.Zoom == percent) return;
    if (percent < t.Zoom && t.HorzScroll < 0) t.HorzScroll = 0;
    t.SetZoom(percent);
    // The canvas keeps its mapping until told: the new zoom must reach it.
    t.PrepareCanvasMapping(true);
    UpdateClientSize();
    ReformatAll(true);
    // The cursor's line shows at the new zoom, as it showed at the old one.
    if (Shown()) ScrollAndRepaint();
    if (window_) window_->ZoomChanged();
    if (OnChangeZooming) OnChangeZooming();
}

void TRtEditorCore::SetAutoZoom(TRtAutoZoom mode) {
    if (mode == autoZoom_) return;
    autoZoom_ = mode;
    if (mode != rtAutoZoomOff) ApplyAutoZoom(true, mode == rtAutoZoomFullPage);
}

void TRtEditorCore::ApplyAutoZoom(bool width, bool fullPage) {
    if (!width || viewWidth_ <= 1) return;
    TRtEditText& t = *text_;
    const TTextHeader& h = t.Header();
    // The page as laid out: landscape pages are wider than high.
    const bool page = t.LayoutFlags == rtlayLayout || t.LayoutFlags == rtlayFullLayout;
    const int32_t pageWidth = h.StoredPageWidth();
    const int32_t pageHeight = h.StoredPageHeight();
    const int32_t widthTwips = page ? pageWidth : pageWidth - h.LeftMargin() - h.RightMargin();
    const int32_t heightTwips = page ? pageHeight : pageHeight - h.TopMargin() - h.BottomMargin();
    const int32_t resolution = std::max(1, t.ScreenResolution);
    const int32_t widthPx = std::max(1, widthTwips) * resolution / 1440;
    const int32_t heightPx = std::max(1, heightTwips) * resolution / 1440;
    const int32_t widthZoom = viewWidth_ * 100 / std::max(1, widthPx + 2 * xOffset_ + 10);
    const int32_t heightZoom = viewHeight_ * 100 / std::max(1, heightPx + 2 * xOffset_ + 10);
    TRestore<bool> applying(applyingAutoZoom_, true);
    if (fullPage) {
        SetZooming(std::min(widthZoom, heightZoom));
    } else {
        t.HorzScroll = 0;
        SetZooming(widthZoom);
    }
    t.ShowCursor();
    t.ScrollToCursor();
}

// ================= display and shared options

void TRtEditorCore::SetEditOptions(uint32_t options) {
    if ((SharingFlags & kShareEditOptions) && !sharingRuns) {
        TRestore<bool> guard(sharingRuns, true);
        for (TRtEditorCore* other : EditorList()) {
            if (other != this) other->SetEditOptions(options);
        }
    }
    text_->EditOptions = options;
}

void TRtEditorCore::SetViewOptions(uint32_t options) {
    if ((SharingFlags & kShareViewOptions) && !sharingRuns) {
        TRestore<bool> guard(sharingRuns, true);
        for (TRtEditorCore* other : EditorList()) {
            if (other != this) other->SetViewOptions(options);
        }
    }
    TRtEditText& t = *text_;
    constexpr uint32_t kLayoutOptions = rtShowInvisibleText | rtShowBookmarkCodes | rtShowEmbeddedCodes |
                                        rtShowObjectAnchors;
    const bool relayout = ((t.ViewOptions ^ options) & kLayoutOptions) != 0;
    t.ViewOptions = options;
    if (relayout) {
        t.UpdateHiddenMask();
        for (TParagraph* p = t.FirstPar(); p; p = p->next) p->MarkChanged();
        t.ReformatAll(true);
        ReformatAll(true);
    } else {
        Invalidate();
    }
}

void TRtEditorCore::SetColor(gdi::Color color) {
    text_->Color = gdi::ResolveColor(color);
    Invalidate();
}

void TRtEditorCore::SetColorDesktop(gdi::Color color) {
    text_->PageGapColor = gdi::ResolveColor(color);
    Invalidate();
}

void TRtEditorCore::SetBackgroundImage(std::shared_ptr<const gdi::Bitmap> image) {
    text_->SetHostBackground(std::move(image));
    ApplyBackground();
}

void TRtEditorCore::SetBackgroundScrolling(bool scrolling) {
    text_->BackgroundScrolling = scrolling;
    ApplyBackground();
}

// Page pictures hold the old background: they are drawn anew.
void TRtEditorCore::ApplyBackground() {
    if (!transparent_) text_->Backdrop.reset();
    if (text_->ViewOptions & rtUseWatermark) text_->InvalidatePageBuffers(-1);
    Invalidate();
}

void TRtEditorCore::SetProtectedProp(uint16_t rules) {
    text_->ProtectedProp = rules;
    if (text_->EditFieldMode() && text_->IsCursorInEditField() == TRtRTFTextInput::efsOutside) {
        text_->FindNextEditField();
    }
    Invalidate();
}

void TRtEditorCore::BeginKeepPosition() {
    if (keepPositionCount_++ == 0) {
        keptVert_ = text_->VertScroll;
        keptHorz_ = text_->HorzScroll;
    }
}

void TRtEditorCore::EndKeepPosition(bool restore) {
    if (keepPositionCount_ == 0 || --keepPositionCount_ > 0) return;
    if (restore) {
        text_->VertScroll = keptVert_;
        text_->HorzScroll = keptHorz_;
    }
    text_->UpdateCaretPos();
    Invalidate();
    if (window_) window_->ScrollBarsChanged();
}

void TRtEditorCore::SetWorkOnText(uint8_t part) {
    TRtEditText& t = *text_;
    if (part > 2 || part == t.EditedKind) return;
    CancelSelection();
    t.SwitchEditedText(part);
    if (part == 0) t.UpdatePageLayout(nullptr);
    ReformatAll(true);
    ScrollAndRepaint();
    if (OnWorkOnTextChanged) OnWorkOnTextChanged();
}

// ================= layout modes and view properties

void TRtEditorCore::SetLayoutMode(uint16_t mode) {
    switch (mode) {
        case rtlayNormal:
        case rtlayPageGap:
        case rtlayLayout:
        case rtlayFullLayout:
        case rtlayShowManualPageBreaks: break;
        default: mode = rtlayNormal;
    }
    TRtEditText& t = *text_;
    if (mode == t.LayoutFlags) return;
    t.LayoutFlags = mode;
    t.Relayout(true);
    t.UpdatePageLayout(nullptr);
    t.UpdateParRectObjects();
    // The automatic zoom fits the page in the page views, the text's width otherwise.
    if (autoZoom_ != rtAutoZoomOff) ApplyAutoZoom(true, autoZoom_ == rtAutoZoomFullPage);
    ScrollAndRepaint();
}

// Kept for the automatic zoom; the layout draws its page without a gap left of
// it (its lines would not move with one).
void TRtEditorCore::SetXOffset(int32_t pixels) {
    if (pixels == xOffset_) return;
    xOffset_ = pixels;
    if (autoZoom_ != rtAutoZoomOff) ApplyAutoZoom(true, autoZoom_ == rtAutoZoomFullPage);
}

int32_t TRtEditorCore::YOffset() const { return text_->Header().PageGap / 2; }

void TRtEditorCore::SetYOffset(int32_t value) {
    TTextHeader& h = text_->Header();
    if (h.PageGap == 2 * value) return;
    h.PageGap = 2 * value;
    h.Changed();
    ReformatAll(true);
}

void TRtEditorCore::SetResizing(int32_t percent) {
    percent = percent <= 0 ? 100 : std::max(10, percent);
    if (percent == text_->FontSizePercent) return;
    // Every character is measured again in the new sizes.
    text_->InitMeasureTable();
    text_->SetResizing(percent);
    text_->ReformatAll(true);
    ReformatAll(true);
}

void TRtEditorCore::SetEditBoxModes(uint8_t modes) {
    TRtEditText& t = *text_;
    const uint8_t added = modes & ~t.EditBoxModes;
    if ((modes & rtemLimitTextHeight) && (modes & rtemCheckTextFlow)) {
        modes &= (added & rtemLimitTextHeight) ? uint8_t(~rtemCheckTextFlow) : uint8_t(~rtemLimitTextHeight);
    }
    t.EditBoxModes = modes;
    t.InitEditBoxMode();
    SetScrollBars(scrollBars_);
    if (bool(modes & rtemLimitTextWidth) != wordWrap_) SetWordWrap(!wordWrap_);
}

void TRtEditorCore::SetMaxLength(int32_t length) {
    text_->MaxTextLength = std::max(0, length);
    text_->InitEditBoxMode();
}

void TRtEditorCore::SetScrollBars(TRtScrollStyle style) {
    // A box of limited height never scrolls up and down, nor sideways when its lines wrap at the window.
    if (text_->EditBoxModes & rtemLimitTextHeight) {
        const bool sideways = !wordWrap_ && (style == TRtScrollStyle::ssBoth || style == TRtScrollStyle::ssHorizontal);
        style = sideways ? TRtScrollStyle::ssHorizontal : TRtScrollStyle::ssNone;
    }
    if (style == scrollBars_) return;
    scrollBars_ = style;
    if (window_) window_->ScrollBarsChanged();
}

int32_t TRtEditorCore::ContentHeight() const { return text_->ScreenContentHeight(); }

// Line and page steps stop at the text's end; the layout's own scroll to
// the end may still leave the view past it (the last line two thirds
// down): a bar's range then reaches the view's place, so bar and view agree.
int32_t TRtEditorCore::VertScrollMaximum() const {
    const int32_t beyond = ContentHeight() - viewHeight_;
    return beyond > 0 ? std::max(beyond, VertPosition()) : 0;
}

// As far as the text scrolls sideways, so that the bar's end is the view's.
int32_t TRtEditorCore::ContentWidth() const {
    const TRtEditText& t = *text_;
    // Lines wrapped at the window: the view moves sideways only to follow
    // the caret (a cell narrower than a letter), and no bar moves it.
    if (wordWrap_) return viewWidth_;
    // The view may stand past the text's right end to show a caret there: the bar reaches the view's place.
    return std::max(t.ScaleByZoom(t.ContentRight()), viewWidth_ + HorzPosition());
}

int32_t TRtEditorCore::VertPosition() const { return text_->ScaleByZoom(text_->VertScroll); }
int32_t TRtEditorCore::HorzPosition() const { return text_->ScaleByZoom(-text_->HorzScroll); }

// The scrolls move the picture's pixels and paint what comes into view
// (everything where they move further than the view reaches).
void TRtEditorCore::ScrollVertTo(int32_t position) {
    text_->VertScrollRequest(4, text_->UnscaleByZoom(std::max(0, position)));
}

void TRtEditorCore::ScrollHorzTo(int32_t position) {
    text_->HorzScrollRequest(4, text_->UnscaleByZoom(std::max(0, position)));
}

void TRtEditorCore::VertScroll(int32_t code) {
    text_->VertScrollRequest(code, 0);
    if (window_) window_->ScrollBarsChanged();
}

void TRtEditorCore::WheelSteps(int32_t steps) {
    text_->ScrollLineSteps(steps);
    if (window_) window_->ScrollBarsChanged();
}

// ================= keys and characters

void TRtEditorCore::AfterMove() {
    EndNewestStep();
    TellLookAtCursor();
    if (window_) window_->ScrollBarsChanged();
}

void TRtEditorCore::TellLookAtCursor() {
    UpdateInsertAttr();
    if (OnSelectionChange) OnSelectionChange();
}

bool TRtEditorCore::KeyDown(int key, Qt::KeyboardModifiers modifiers) {
    TRtEditText& t = *text_;
    // While the engine is locked keys do nothing, not even scroll the window.
    if (RtEngine().EditLock) return true;
    if (!t.FirstPar() || !t.Cursor.par) return false;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    switch (key) {
        case Qt::Key_Backspace:
            if (alt && !shift && t.HasEditOption(rtActivateUndoHotkey)) return Undo(), true;
            if (alt && shift && t.HasEditOption(rtActivateRedoHotkey)) return Redo(), true;
            if (ctrl && !shift) return DeleteWord(false), true;
            TypeDeletion('\b');
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return TabKey(shift || key == Qt::Key_Backtab, ctrl);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (t.HasEditOption(rtNoEditOutsideTable) && !t.Cursor.par->IsCell()) return true;
            TypeOne(ctrl ? '\f' : '\r', shift);
            return true;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (ctrl) {
                VertScroll(key == Qt::Key_PageUp ? 2 : 3);
            } else {
                // A cursor that moves away without Shift leaves no selection behind.
                if (!shift && t.HasEditOption(rtMoveCPOnPageUpDown)) CancelSelection();
                t.MoveCursor(key == Qt::Key_PageUp ? 2 : 3, shift);
            }
            AfterMove();
            return true;
        case Qt::Key_Home:
        case Qt::Key_End: {
            if (!shift) CancelSelection();
            const bool end = key == Qt::Key_End;
            t.MoveCursor(ctrl ? (end ? 5 : 4) : (end ? 1 : 0), shift);
            AfterMove();
            return true;
        }
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const bool right = key == Qt::Key_Right;
            if (!shift && !ctrl && t.SelStart.IsSet() && t.SelEnd.IsSet() && !(t.SelStart == t.SelEnd)) {
                // A selection gives way to the cursor at its edge on the key's side, and the cursor goes no further.
                t.MoveCursor(right ? 14 : 15, false);
                CancelSelection();
                t.StartSelectionAtCursor(false);
                AfterMove();
                ScrollAndRepaint();
                return true;
            }
            if (!shift) CancelSelection();
            if (ctrl) {
                right ? t.WordRight(1, shift, true) : t.WordLeft(1, shift, true);
            } else {
                right ? t.CursorRight(1, shift, true) : t.CursorLeft(1, shift, true);
            }
            AfterMove();
            return true;
        }
        case Qt::Key_Up:
        case Qt::Key_Down: {
            if (!shift) CancelSelection();
            const bool down = key == Qt::Key_Down;
            // The first or last line shown: hidden paragraphs beyond it do not count.
            const auto shownBeyond = [&t, down] {
                for (const TParagraph* p = down ? t.Cursor.par->next : t.Cursor.par->prev; p; p = down ? p->next : p->prev) {
                    if (!t.HiddenParagraph(p)) return true;
                }
                return false;
            };
            const bool edge = down ? (!t.Cursor.line->next && !shownBeyond()) : (!t.Cursor.line->prev && !shownBeyond());
            if (shift && edge) {
                t.MoveCursor(down ? 5 : 4, true);
            } else {
                // In a table the cursor goes by rows when the spreadsheet movement is on.
                down ? t.CursorDown(1, shift, true, true) : t.CursorUp(1, shift, true, true);
            }
            AfterMove();
            return true;
        }
        case Qt::Key_Insert:
            if (ctrl) return CopyToClipboard(), true;
            if (shift) return PasteFromClipboard(), true;
            t.InsertMode = t.HasEditOption(rtAlwaysInsert) ? true : !t.InsertMode;
            t.ShowCursor();
            return true;
        case Qt::Key_Delete:
            if (t.HasEditOption(rtNoEditOutsideTable) && !t.Cursor.par->IsCell()) return true;
            if (ctrl && !shift) return DeleteWord(true), true;
            if (shift) return CutToClipboard(), true;
            TypeDeletion('\x7f');
            return true;
        case Qt::Key_Escape:
            CancelSelection();
            return true;
        case Qt::Key_Menu: {
            const TRtPosition& c = t.Cursor;
            const int32_t x = t.ScaleByZoom(t.CharIndexToX(c.par, c.line, c.offset) + t.LeftInset + 1);
            const int32_t y = t.ScaleByZoom(c.line->yPos + c.line->height / 2 - t.VertScroll + t.TopInset);
            return RightClickWord(x, y, modifiers);
        }
        case Qt::Key_Minus:
            if ((modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier || !t.HasEditOption(rtUseHyphenation)) break;
            ToggleSoftHyphen();
            return true;
        default: break;
    }
    if (!ctrl || alt) return false;
    switch (key) {
        case Qt::Key_A: if (!shift) SelectAll(); return !shift;
        case Qt::Key_C: if (!shift) CopyToClipboard(); return !shift;
        case Qt::Key_V: if (!shift) PasteFromClipboard(); return !shift;
        case Qt::Key_X: if (!shift) CutToClipboard(); return !shift;
        case Qt::Key_Y:
            if (t.HasEditOption(rtActivateRedoHotkey)) Redo();
            return true;
        case Qt::Key_Z:
            if (t.HasEditOption(rtActivateUndoHotkey)) Undo();
            return true;
        default: return false;
    }
}

bool TRtEditorCore::TabKey(bool shift, bool ctrl) {
    TRtEditText& t = *text_;
    TParagraph* par = t.Cursor.par;
    if (par->IsCell() && t.HasEditOption(rtSpreadsheetCursorMovement)) {
        if (ctrl && !shift) {
            TypeOne('\t', false);
            return true;
        }
        // Shift alone steps back a cell, every other state forward.
        TParagraph* to = shift && !ctrl ? par->prev : par->next;
        while (to && t.HiddenParagraph(to)) to = shift && !ctrl ? to->prev : to->next;
        // Past the text's last cell the cursor stays; the caret comes into view all the same, as after every key taken.
        if (to && to->firstLine) {
            CancelSelection();
            t.Cursor = {to, to->firstLine, 0};
            AfterMove();
        }
        ScrollAndRepaint();
        return true;
    }
    if (t.HasEditOption(rtNoEditOutsideTable) && !par->IsCell()) return true;
    if (ctrl && !shift) return OnCtrlTabPressed ? (OnCtrlTabPressed(), true) : false;
    if (shift) return OnShiftTabPressed ? (OnShiftTabPressed(), true) : false;
    if (ctrl) return false;
    TypeOne('\t', false);
    return true;
}

// Ctrl+minus: the character at the cursor becomes a place where the word may
// be hyphenated, or stops being one.
void TRtEditorCore::ToggleSoftHyphen() {
    TRtEditText& t = *text_;
    TRtPosition& c = t.Cursor;
    if (c.offset >= int32_t(c.line->Length()) && c.line->next) c = {c.par, c.line->next, 0};
    if (c.offset >= int32_t(c.line->Length())) {
        if (!c.par->next) t.CurrentAttr.style ^= afsHyphen;
        return;
    }
    if (IsWordDelimiter(c.line->Text()[c.offset]) || !c.line->HasAttrs() || !CanEdit()) return;
    // Every byte of the letter: both of a double-byte one, a letter's combining marks.
    const uint32_t end = t.InsideDoubleByteLetter(c.par, c.line, c.offset + 1) ? uint32_t(c.offset) + 2
                                                                              : t.ClusterEnd(c.line, uint32_t(c.offset));
    const bool hyphen = !(t.GetAttr(c.line, c.offset).style & afsHyphen);
    t.NewUndoGroup();
    t.SaveUndo(c.par, uakParagraph, kUndoKindAttributes);
    for (uint32_t i = uint32_t(c.offset); i < std::max(end, uint32_t(c.offset) + 1); ++i) {
        TAttr attr = t.GetAttr(c.line, int32_t(i));
        attr.style = hyphen ? attr.style | afsHyphen : attr.style & ~afsHyphen;
        t.PutAttr(c.line, int32_t(i), attr);
    }
    t.NewUndoGroup();
    t.RewrapPar(c.par);
    ReformatAll(true);
    Changed();
    ScrollAndRepaint();
}

// Backspace and Delete also work in a full box.
void TRtEditorCore::TypeDeletion(char ch) {
    TRestore<bool> deleting(deleting_, true);
    TypeOne(ch, false);
}

void TRtEditorCore::DeleteWord(bool right) {
    TRtEditText& t = *text_;
    // A selection goes as Backspace and Delete take it.
    if (t.HasSelection() && !(t.SelStart.IsSet() && t.SelStart == t.SelEnd)) return TypeDeletion(right ? '\x7f' : '\b');
    TRestore<bool> deleting(deleting_, true);
    if (t.HasEditOption(rtNoEditOutsideTable) && !t.Cursor.par->IsCell()) return;
    if (!CanEdit()) return;
    const TRtPosition from = t.Cursor;
    t.UpdateSelection(t.Cursor.par, t.Cursor.line, false, 0, t.Cursor.offset);
    right ? t.WordRight(1, true, false) : t.WordLeft(1, true, false);
    if (t.Cursor.par != from.par && (from.par->IsCell() || t.Cursor.par->IsCell())) {
        // A word is never taken across the edge of a table cell (that would empty whole cells).
        t.UpdateSelection(nullptr, nullptr, true, 0, 0);
        t.StartSelectionAtCursor(false);
        t.Cursor = from;
        ScrollAndRepaint();
        return;
    }
    bool taken = false;
    {
        TEditStep step(*this, TEditKind::Removal);
        taken = t.DeleteSelection();
        if (taken) Changed();
    }
    // The word was taken as a selection, so new text takes the look at the
    // cursor also where there was none to take, as in Qt's editor.
    TakeLookAfterRemoval();
    t.UpdateSelection(nullptr, nullptr, false, 0, 0);
    // The word was taken as a selection: the next Shift+key selects from where the cursor is left.
    t.StartSelectionAtCursor(false);
    // A word taken out left the screen with the lines it changed, as a
    // Backspace does; a selection that stayed (a word that may not be
    // changed) leaves it with a whole paint.
    if (taken) return ShowCursorMove();
    ScrollAndRepaint();
}

void TRtEditorCore::TypeChars(const std::string& chars) {
    for (const char ch : chars) TypeOne(ch, false);
}

// The letter before the cursor (before the selection, which goes first)
// in its paragraph, where the text coming starts with marks (or Korean jamo)
// that compose with it into another letter: the two are taken whole
// together, as had they come as one (a letter no code page holds whole
// stays the letters it is).
std::optional<TRtEditorCore::TMarksJoined> TRtEditorCore::LetterJoiningMarks(std::u16string_view coming) const {
    using namespace whole_letters;
    const TRtEditText& t = *text_;
    if (coming.empty() || coming.front() < kFirstMark || !ContinuesLetter(CodeAt(coming, 0)) || t.CellsMarked) {
        return std::nullopt;
    }
    TRtPosition at = t.Cursor;
    if (SelectsLetters()) {
        TRtPosition last;
        t.SelectionBounds(at, last);
    }
    if (!at.par || !at.line || TRtUtf16View::EndingLine(at).offset == 0) return std::nullopt;
    constexpr int64_t kLetterBytes = 4;  // more than the bytes of any one letter
    const TRtUtf16View view(t, at, kLetterBytes, 0);
    const int32_t end = view.Unit();
    if (end == 0) return std::nullopt;
    int32_t start = end - 1;
    if (start > 0 && QChar::isLowSurrogate(view.Text()[size_t(start)]) && QChar::isHighSurrogate(view.Text()[size_t(start) - 1])) {
        --start;
    }
    std::u16string letter = view.Text().substr(size_t(start), size_t(end - start));
    std::u16string together = letter;
    together += coming;
    std::u16string letters = TRtUtf16View::Entering(together);
    if (letters.compare(0, letter.size(), letter) == 0) return std::nullopt;
    const TRtPosition first = TRtUtf16View::StartingLine(view.PlaceOfUnit(start));
    return TMarksJoined{first, end - start, t.GetAttr(first.line, first.offset), std::move(letter), std::move(letters)};
}

// Text read in at the cursor (a paste, a text file) whose first marks join
// the letter before the cursor comes in with that letter: the letter is
// taken out, to come in again with the text in its look (`look` keeps it
// while the text is read in). None where nothing joins.
std::optional<TRtEditorCore::TMarksJoined> TRtEditorCore::TakeOutLetterJoiningMarks(std::u16string_view coming,
                                                                                      std::optional<TRestore<TAttr>>& look) {
    std::optional<TMarksJoined> joined = LetterJoiningMarks(coming);
    if (!joined) return std::nullopt;
    TRtEditText& t = *text_;
    const TRtPosition end = t.Cursor;
    t.Cursor = joined->letter;
    t.UpdateSelection(joined->letter.par, joined->letter.line, false, 0, joined->letter.offset);
    t.Cursor = end;
    t.UpdateSelection(end.par, end.line, false, 1, end.offset);
    const bool taken = t.DeleteSelection();
    t.UpdateSelection(nullptr, nullptr, false, 0, 0);
    if (!taken) return std::nullopt;
    look.emplace(t.CurrentAttr, joined->look);
    return joined;
}

// The file is read once, before anything changes: the marks it starts with
// and the text that comes in are one reading of it (a letter taken out for
// its marks must come back with them), and a file that cannot be read
// leaves the text as it was.
void TRtEditorCore::LoadFileAtCursor(const std::string& fileName) {
    TRtEditText& t = *text_;
    TMemoryStream file;
    {
        // Read to its end, as reading from the file went (its size may say otherwise while it changes).
        TFileStream in(fileName, FileMode::OpenRead);
        std::array<uint8_t, 65536> chunk;
        for (int64_t got; (got = in.Read(chunk.data(), int64_t(chunk.size()))) > 0;) file.WriteBuffer(chunk.data(), got);
        file.SetPosition(0);
    }
    TRtUndoStep step(t);
    std::optional<TRestore<TAttr>> look;
    std::u16string letter;
    const std::u16string marks = t.MarksFileStartsWith(file, fileName);
    // The selection goes first, as reading takes it.
    if (!marks.empty() && LetterJoiningMarks(marks)) t.DeleteSelection();
    if (std::optional<TMarksJoined> joined = TakeOutLetterJoiningMarks(marks, look)) letter = std::move(joined->letterRead);
    const TRestore<std::u16string> readAfter(t.ReadAfterLetter, std::move(letter));
    t.LoadFromFileStream(file, fileName);
}

// Marks typed or committed on their own after a letter take the letter's
// place with it, in its look, as an input method's commit over that letter
// does: a step of its own, whose undo gives the letter back.
bool TRtEditorCore::TypeMarksIntoLetterBefore(std::u16string_view typed) {
    std::optional<TMarksJoined> joined = LetterJoiningMarks(typed);
    if (!joined) return false;
    TRtEditText& t = *text_;
    TEditStep step(*this, TEditKind::Commit);
    const TRestore<TAttr> look(t.CurrentAttr, joined->look);
    ReplaceAroundCursor(-joined->units, joined->units, joined->letters);
    return true;
}

void TRtEditorCore::TypeText(std::u16string_view typed) {
    if (TypeMarksIntoLetterBefore(typed)) return;
    const int64_t leftOutBefore = text_->LettersLeftOut();
    const std::u16string text = TRtUtf16View::Entering(typed);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t ch = text[i];
        if (ch < 32 || ch == 127) {
            TypeOne(char(ch), false);
            continue;
        }
        if (QChar::isHighSurrogate(ch) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1])) {
            ch = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        TypeCharacter(ch);
    }
    // Letters typed that no code page holds are told as those of a paste are;
    // typing that kept every letter leaves the note as it is.
    const int64_t leftOut = text_->LettersLeftOut() - leftOutBefore;
    if (leftOut > 0 && !tellingLettersLeftOut_ && OnLettersLeftOut) OnLettersLeftOut(leftOut);
}

// A letter goes where TRtRTFText::TakeLetter puts it, one beyond ASCII in the
// double-byte code page of the letter before the cursor where that holds it
// too (as RTF reading takes a run of such letters); its bytes go in together,
// so that a full box never takes a part of a letter.
void TRtEditorCore::TypeCharacter(char32_t ch) {
    TRtEditText& t = *text_;
    int32_t font = t.CurrentAttr.font;
    std::string bytes;
    const int32_t before = ch >= 0x80 ? DoubleByteFontBeforeCursor() : -1;
    if (!t.TakeLetter(t.CurrentAttr.font, ch, font, bytes, before)) return;
    const TRestore<uint8_t> swapped(t.CurrentAttr.font, uint8_t(font));
    TypeBytes(bytes);
}

// The font of the last letter before the cursor in its paragraph, blanks,
// digits and signs of ASCII passed over, where it is a double-byte variant
// of the font typed in; -1 otherwise. A letter of ASCII ends the search (it
// is no double-byte letter), so it never walks a paragraph of words, and a
// text without such a variant has nothing to search for.
int32_t TRtEditorCore::DoubleByteFontBeforeCursor() const {
    const TRtEditText& t = *text_;
    const TRtPosition& c = t.Cursor;
    if (!c.line || t.HasSelection()) return -1;
    const auto& fonts = t.Header().Fonts;
    const uint8_t typed = t.CurrentAttr.font;
    if (typed >= fonts.size()) return -1;
    const auto variant = [&](size_t font) {
        const int32_t charset = fonts[font].charset;
        return charset > 0 && IsDoubleByteCharset(uint8_t(charset)) && SameTextAscii(fonts[font].name, fonts[typed].name);
    };
    bool anyVariant = false;
    for (size_t font = 0; font < fonts.size() && !anyVariant; ++font) anyVariant = variant(font);
    if (!anyVariant) return -1;
    for (const TLine* l = c.line; l && l->HasAttrs(); l = l->prev) {
        for (int32_t i = (l == c.line ? c.offset : int32_t(l->Length())) - 1; i >= 0; --i) {
            const uint8_t font = t.Attrs().Format(l->FormatAt(uint32_t(i))).font;
            const int32_t charset = font < fonts.size() ? fonts[font].charset : -1;
            if (charset > 0 && IsDoubleByteCharset(uint8_t(charset))) return variant(font) ? font : -1;
            const auto byte = uint8_t(l->CharAt(uint32_t(i)));
            if (byte >= 0x80 || unsigned((byte | 0x20) - 'a') < 26u) return -1;
        }
    }
    return -1;
}

namespace {

// Calls kept(font, byte) for each character of the text (a surrogate pair
// as one) that the text keeps, with the font and byte it is kept in: tabs
// and paragraph ends as they are, letters where TRtRTFText::TakeLetter puts
// them (it counts those it leaves out), in the font of the letter before in
// their line where that holds them too, so that a line of one script stays in
// one font; other control characters are no text.
template <typename Kept>
void ForEachKeptChar(TRtEditText& t, uint8_t own, std::u16string_view given, Kept&& kept) {
    const std::u16string text = TRtUtf16View::Entering(given);
    int32_t before = -1;  // the font of the letter before in the line
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t ch = text[i];
        if (QChar::isHighSurrogate(ch) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1])) {
            ch = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        int32_t font = own;
        std::string bytes;
        if (ch == '\t' || ch == '\r') {
            if (ch == '\r') before = -1;  // a line starts in the font's own code page again
            kept(font, uint8_t(ch));
        } else if (ch >= 32 && ch != 127 && t.TakeLetter(own, ch, font, bytes, before)) {
            before = font;
            for (const char byte : bytes) kept(font, uint8_t(byte));
        }
    }
}

// The look of the last character of a paragraph's last piece, or of its end when that piece is empty.
TAttr LastLook(TRtEditText& t, const TParagraph* par) {
    const TLine* last = TRtEditText::GetLastLine(par);
    return last && last->Length() > 0 ? t.GetAttr(last, int32_t(last->Length()) - 1) : par->markAttr;
}

// Where text after the cursor goes along with each paragraph end typed before it: its last look.
std::optional<TAttr> EndOfTextAfterCursor(TRtEditText& t) {
    const TRtPosition& c = t.Cursor;
    const bool atEnd = !c.line || (!c.line->next && c.offset >= int32_t(c.line->Length()));
    if (atEnd) return std::nullopt;
    return LastLook(t, c.par);
}

// Enter at the start of an empty paragraph gives its end the current look;
// the new paragraph's end takes the look of the last character of the
// paragraph it splits: that paragraph's text and the text after the cursor
// that goes down with each split.
void GiveParagraphEndsAsTyped(TRtEditText& t, TParagraph* first, TParagraph* last, const std::optional<TAttr>& tailEnd) {
    for (TParagraph* p = first; p && p != last; p = p->next) {
        if (TRtEditText::ParagraphLength(p) == 0) p->markAttr = t.CurrentAttr;
        p->next->markAttr = tailEnd ? *tailEnd : LastLook(t, p);
    }
}

}  // namespace

// Read in as plain bytes are, each letter's byte in the font that
// InputWide would type it in: the text comes in as one chain of paragraphs,
// laid out once, however many paragraphs and fonts it holds.
void TRtEditorCore::ReadWide(std::u16string_view text) {
    TRtEditText& t = *text_;
    // In a cell typing makes every paragraph end a line break, and in an
    // edit box typing stops where the box is full: there the letters are typed.
    if (!t.Cursor.par || t.Cursor.par->IsCell() || t.RefusesWhatDoesNotFit()) {
        InputWide(text);
        return;
    }
    const uint8_t own = t.CurrentAttr.font;
    std::string bytes;
    std::vector<uint8_t> fonts;
    bytes.reserve(text.size());
    fonts.reserve(text.size());
    ForEachKeptChar(t, own, text, [&](int32_t font, uint8_t byte) {
        bytes += char(byte);
        fonts.push_back(uint8_t(font));
    });
    if (bytes.empty()) return;
    TMemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    std::unique_ptr<TRtCustomTextReader> reader = t.CreateReader(ChooseReaderClass("ANSI", {}, stream));
    auto* plain = dynamic_cast<TRtTextReader*>(reader.get());
    if (!plain) {
        InputWide(text);
        return;
    }
    plain->CharFonts = std::move(fonts);
    TParagraph* first = t.Cursor.par;
    const std::optional<TAttr> tailEnd = EndOfTextAfterCursor(t);
    // The ends are given before the read is measured: an empty line is as high as its end's look.
    TRestore<std::function<void()>> endsGiven(t.BeforeReadLaidOut,
                                              [&] { GiveParagraphEndsAsTyped(t, first, t.Cursor.par, tailEnd); });
    t.ReadWithReader(stream, *reader);
    t.LastIOResult = reader->Result;
}

void TRtEditorCore::InputWide(std::u16string_view text, bool paintedAsKeys) {
    TRtEditText& t = *text_;
    const uint8_t own = t.CurrentAttr.font;
    std::string run;
    int32_t runFont = own;
    const auto putRun = [&] {
        t.CurrentAttr.font = uint8_t(runFont);
        if (!run.empty() && paintedAsKeys) t.InsertChars(run, true);
        if (!run.empty() && !paintedAsKeys) t.InputString(run);
        run.clear();
    };
    ForEachKeptChar(t, own, text, [&](int32_t font, uint8_t byte) {
        if (font != runFont) putRun();
        runFont = font;
        run += char(byte);
    });
    putRun();
    t.CurrentAttr.font = own;
}

void TRtEditorCore::TypeOne(char ch, bool shift) {
    if (ch == '\r' && shift) ch = '\n';
    TypeBytes(std::string(1, ch));
}

// One character typed: its byte, or the bytes of a letter of two.
void TRtEditorCore::TypeBytes(const std::string& bytes) {
    TRtEditText& t = *text_;
    const char ch = bytes.front();
    if (t.HasEditOption(rtNoEditOutsideTable) && t.Cursor.par && !t.Cursor.par->IsCell()) return;
    if (!t.CheckMaxLength(ch, int32_t(bytes.size())) || !CanEdit()) return;
    const TEditKind kind = ch == '\r' || ch == '\f' ? TEditKind::Break
                           : ch == '\b'             ? TEditKind::Backspace
                           : ch == '\x7f'           ? TEditKind::Delete
                                                    : TEditKind::Letter;
    TEditStep step(*this, kind);
    if (bytes.size() == 1 && IsWordDelimiter(ch) && OnAfterCompleteWord) OnAfterCompleteWord(ch);
    t.CurrentAttr.style &= ~afsHidden;
    const bool deletion = kind == TEditKind::Backspace || kind == TEditKind::Delete;
    const TTakenStamp before = deletion ? TakenStamp() : TTakenStamp();
    t.InsertChars(bytes, true);
    // (A key that took nothing keeps a look chosen at the cursor, as Qt's editor does.)
    if (deletion && !(TakenStamp() == before)) TakeLookAfterRemoval();
    // A finished word may be an address.
    if (t.HasEditOption(rtAutoDetectHyperlinks) && IsLinkDelimiter(ch) && t.DetectHyperlink(t.Cursor.par, nullptr)) {
        t.RepaintAll();
    }
    Changed();
    if (window_) window_->ScrollBarsChanged();
}

void TRtEditorCore::Undo() { ApplyNewestGroup(false); }

void TRtEditorCore::Redo() { ApplyNewestGroup(true); }

// The newest group of the undo or redo list applied. A shown editor lays out
// and paints what its records changed as an edit does; the rest lays out the
// whole text. A read-only text stays as it is; a full box may still take
// back its last change.
void TRtEditorCore::ApplyNewestGroup(bool redo) {
    if (RtEngine().EditLock || text_->ReadOnly) return;
    // Nothing to take back leaves the text, the cursor and the selection as
    // they are, and shows the cursor, as after every key the editor takes.
    if (!text_->UndoSwitch || !(redo ? text_->GetUndoStack().CanRedo() : text_->GetUndoStack().CanUndo())) {
        text_->ScrollToCursor();
        text_->UpdateCaretPos();
        if (window_) window_->ScrollBarsChanged();
        return;
    }
    undoGrouping_.Close();
    text_->EndVerticalRun();
    const bool selected = text_->SelStart.IsSet() || text_->SelEnd.IsSet() || text_->CellsMarked;
    {
        TRestore<bool> later(text_->WholeLayoutFollows, true);
        TRestore<bool> asEdit(text_->RelayoutUndoneAsEdit, Shown());
        if (redo) {
            text_->Redo();
        } else {
            text_->Undo();
        }
    }
    if (text_->TakeUndoneAsEdit()) {
        ShowUndoneAsEdit(selected);
        return;
    }
    text_->UpdateSelection(nullptr, nullptr, false, 0, 0);
    ReformatAll(true);
    TakeLookAfterRemoval();
    ScrollAndRepaint();
    Changed();
}

// The undo or redo was laid out and painted as an edit is. A selection it
// dropped takes its marks along, and the window is painted; without one,
// only the cursor's move is told.
void TRtEditorCore::ShowUndoneAsEdit(bool selected) {
    if (selected) {
        text_->UpdateSelection(nullptr, nullptr, false, 0, 0);
        text_->RepaintAll();
    } else {
        text_->NotifySelectionChange();
        text_->CheckSelectionChange();
    }
    TakeLookAfterRemoval();
    if (window_) window_->ScrollBarsChanged();
    Changed();
}

void TRtEditorCore::SelectAll() {
    text_->EndVerticalRun();
    text_->SelectWholeText();
    // The cursor went to the text's end: an input method asks where it is
    // (Qt's editor tells it there too), though the selection hides it and
    // the view stays where it was.
    text_->UpdateCaretPos();
    Invalidate();
    // The look new text takes stays; tool bars show the whole text's.
    if (OnSelectionChange) OnSelectionChange();
}

void TRtEditorCore::CancelSelection() {
    if (text_->SelStart.IsSet() || text_->SelEnd.IsSet()) text_->UpdateSelection(nullptr, nullptr, true, 0, 0);
}

void TRtEditorCore::ScrollAndRepaint() {
    text_->ScrollToCursor();
    text_->UpdateCaretPos();
    Invalidate();
    if (window_) window_->ScrollBarsChanged();
}

// ================= changes as one undo step

template <typename F>
bool TRtEditorCore::ChangeAsOneStep(F&& change) {
    bool done = false;
    try {
        TRtUndoStep step(*text_);
        done = change();
    } catch (...) {
        ReformatAll(true);
        throw;
    }
    ReformatAll(true);
    ScrollAndRepaint();
    Changed();
    return done;
}

template <typename F>
bool TRtEditorCore::PasteAsOneStep(F&& change) {
    bool done = false;
    try {
        TRtUndoStep step(*text_);
        TRestore<bool> later(text_->RepaintChangedLinesLater, true);
        done = change();
    } catch (...) {
        ReformatAll(true);
        throw;
    }
    if (ObjectsToLoad()) {
        ReformatAll(true);
        ScrollAndRepaint();
    } else {
        TRtEditText& t = *text_;
        t.ScrollToCursor();
        t.UpdateCaretPos();
        t.RepaintChangedLines();
        CaretPositionChanged();
        if (window_) window_->ScrollBarsChanged();
    }
    Changed();
    return done;
}

// Objects waiting to be loaded or to be handed to the program (ReformatAll does both).
bool TRtEditorCore::ObjectsToLoad() const {
    for (TRtListItem* item = text_->ObjRefs().First(); item; item = item->next) {
        const TRtObjectBase* object = static_cast<TRtObjReferenceItem*>(item)->obj.object;
        const auto* own = dynamic_cast<const TRtObject*>(object);
        if (object && (!object->Loaded || (own && !own->OnLoadStream))) return true;
    }
    return false;
}

// ================= finding and replacing

bool TRtEditorCore::FindText(const std::string& pattern, bool backward) {
    return FindText(AnsiToWide(pattern), backward);
}

int32_t TRtEditorCore::ReplaceAllText(const std::string& pattern, const std::string& replacement, bool fromCursor) {
    return ReplaceAllText(AnsiToWide(pattern), AnsiToWide(replacement), fromCursor);
}

bool TRtEditorCore::FindText(std::u16string_view pattern, bool backward) {
    const TPreeditAside aside(*this);
    TRtEditText& t = *text_;
    int32_t start = 0, length = 0;
    const bool selected = t.GetSelPosLen(start, length) && length > 0;
    finder_.SetPosition(backward && selected ? start : t.GetCursorIndex());
    const bool found = backward ? finder_.FindBackward(pattern) : finder_.FindForward(pattern);
    if (found) {
        t.SetSelection(finder_.FoundPosition(), finder_.FoundLength());
        ScrollAndRepaint();
        // Tool buttons and boxes follow the found word.
        if (OnSelectionChange) OnSelectionChange();
    }
    return found;
}

bool TRtEditorCore::SelectionMatches(std::u16string_view pattern) {
    const TPreeditAside aside(*this);
    int32_t start = 0, length = 0;
    if (pattern.empty() || !text_->GetSelPosLen(start, length) || length <= 0) return false;
    finder_.SetPosition(start);
    return finder_.FindForward(pattern) && finder_.FoundPosition() == start && finder_.FoundLength() == length;
}

bool TRtEditorCore::FinderReplace(const std::string& text) {
    const TPreeditAside aside(*this);
    TRtEditText& t = *text_;
    TRtTextFinder& f = wordFinder_;
    if (t.ReadOnly || !CanEdit() || foundFlag_ || f.Text() != &t || !f.Found() || f.FoundLength() <= 0) return false;
    return ChangeAsOneStep([&] {
        f.Replace(text);
        return true;
    });
}

void TRtEditorCore::ClearSpellingMarks() {
    TRtEditText& t = *text_;
    bool places = false;
    // The header and footer texts too: the checker marks their words as their lines are laid out.
    t.ForEachParagraphChain([&](TParagraph* chain) {
        for (TParagraph* p = chain; p; p = p->next) {
            for (TLine* l = p->firstLine; l; l = l->next) {
                if (!l->HasAttrs()) continue;
                for (int32_t i = 0; i < int32_t(l->Length()); ++i) {
                    TAttr a = t.GetAttr(l, i);
                    if (!a.Has(afsWordMarks)) continue;
                    places = places || a.Has(afsCheckedHyphen);
                    a.style &= ~afsWordMarks;
                    t.PutAttr(l, i, a);
                }
            }
        }
    });
    if (places) {
        TRestore<bool> unchecked(t.WordCheckSuspended, true);
        ReformatAll(true);
        ScrollAndRepaint();
    }
    Invalidate();
}

int32_t TRtEditorCore::ReplaceAllText(std::u16string_view pattern, std::u16string_view replacement,
                                      bool fromCursor) {
    const TPreeditAside aside(*this);
    TRtEditText& t = *text_;
    if (t.ReadOnly || !CanEdit()) return 0;
    const int32_t from = fromCursor ? t.GetCursorIndex() : 0;
    t.SetSelection(0, 0);
    int32_t count = 0;
    ChangeAsOneStep([&] {
        finder_.SetPosition(from);
        count = finder_.ReplaceAll(pattern, replacement);
        return count > 0;
    });
    return count;
}

// ================= tables

namespace {

// The cells of one new row: widths in 255ths, border flags and texts.
std::vector<TRtRowCell> NewTableRow(int32_t columns, bool borders, bool lastRow, const TAttr& attr,
                                    const std::vector<std::string>* texts) {
    std::vector<TRtRowCell> row(static_cast<size_t>(columns));
    for (int32_t j = 0; j < columns; ++j) {
        TRtRowCell& c = row[size_t(j)];
        c.attr = attr;
        c.width = uint8_t(kRowWidth / columns + (j < kRowWidth % columns ? 1 : 0));
        if (borders) {
            c.border.flags = bfOn | bfTop | bfLeft | (lastRow ? bfBottom : 0) | (j + 1 == columns ? bfRight : 0);
        }
        if (texts && size_t(j) < texts->size()) c.text = (*texts)[size_t(j)];
    }
    return row;
}

}  // namespace

// A table costs the layout of its rows and of the pages after it, not of the whole text.
template <typename F>
bool TRtEditorCore::InsertRowsAsOneStep(F&& insert) {
    TRtEditText& t = *text_;
    bool done = false;
    TParagraph* laidOut = nullptr;
    try {
        TRtUndoStep step(t);
        done = insert(laidOut);
    } catch (...) {
        ReformatAll(true);
        throw;
    }
    if (!done || !laidOut || Updating() || !Shown()) {
        ReformatAll(true);
    } else {
        t.UpdateNumbering();
        // The rows and the paragraph the table splits from its follower hold what is new.
        TParagraph* end = t.Cursor.par;
        while (end->next && end->next->IsCell()) end = end->next;
        for (TParagraph* p = laidOut; p; p = p->next) {
            p->MarkChanged();
            t.MeasurePar(p);
            if (p == end) break;
        }
        t.RelayoutAfterEdit(laidOut);
        t.SettleOwedLayout();
    }
    ScrollAndRepaint();
    Changed();
    return done;
}

bool TRtEditorCore::InsertTable(int32_t columns, int32_t rows, bool borders, const std::vector<std::string>& texts) {
    TRtEditText& t = *text_;
    if (columns < 1 || rows < 1 || t.ReadOnly || !CanEdit() || !t.Cursor.par) return false;
    return InsertRowsAsOneStep(
        [&](TParagraph*& laidOut) { return InsertTableRows(std::min(columns, 100), rows, borders, texts, laidOut); });
}

bool TRtEditorCore::InsertTableAtCursor(int32_t columns, int32_t rows, bool borders) {
    TRtEditText& t = *text_;
    if (columns < 1 || rows < 1 || t.ReadOnly || !CanEdit() || !t.Cursor.par) return false;
    if (t.Cursor.par->IsCell()) return InsertTable(columns, rows, borders);
    return InsertRowsAsOneStep([&](TParagraph*& laidOut) {
        // The paragraph is split at the cursor and the table gets an empty
        // paragraph of its own between the halves, in the paragraph's style.
        const int16_t style = t.Cursor.par->style;
        t.SetSelection(0, 0);
        if (t.Cursor.line->Length() > 0) {
            t.InputString("\r");
            t.InputString("\r");
            t.CursorLeft(1, false, false);
            t.Cursor.par->style = style;
        }
        return InsertTableRows(std::min(columns, 100), rows, borders, {}, laidOut);
    });
}

bool TRtEditorCore::InsertTableRows(int32_t columns, int32_t rows, bool borders, const std::vector<std::string>& texts,
                                    TParagraph*& laidOut) {
    TRtEditText& t = *text_;
    {
        while (t.Cursor.par->IsCell() && t.Cursor.par->next) t.Cursor = {t.Cursor.par->next, t.Cursor.par->next->firstLine, 0};
        if (t.Cursor.par->IsCell()) return false;  // the text ends in a table
        t.SetSelection(0, 0);
        TParagraph* par = t.Cursor.par;
        t.SaveUndo(par, uakParagraph, kUndoKindInput);
        if (!par->next && t.SplitParagraph(par, t.Cursor.line, t.Cursor.offset)) {
            t.SaveUndo(par->next, uakCreated, kUndoKindInput);
        }
        const bool joins = par->firstLine->Length() == 0 && !par->firstLine->next && par->prev && par->prev->IsCell();
        // A row the table joins loses its bottom border: it is laid out again too.
        laidOut = joins ? TRtRTFText::RowStart(par->prev) : par;
        if (joins) {
            t.Tables().SetCurrent(int32_t(t.GetParExtra(*par->prev).tableId));
            for (TParagraph* c = TRtRTFText::RowStart(par->prev); c && borders; c = c == par->prev ? nullptr : c->next) {
                t.SaveUndo(c, uakParagraph, kUndoKindInput);
                c->border.flags &= uint16_t(~bfBottom);
            }
        } else {
            t.Tables().SetCurrent(t.Tables().Add("", "", 0, 0, 0));
        }
        const bool rowUndo = t.RowUndo;
        t.RowUndo = true;
        TParagraph* at = par;
        try {
            for (int32_t r = 0; r < rows; ++r) {
                std::vector<TRtRowCell> row = NewTableRow(columns, borders, r + 1 == rows, t.CurrentAttr, r == 0 ? &texts : nullptr);
                t.ApplyRowRecord(at, columns, row.data());
            }
        } catch (...) {
            t.RowUndo = rowUndo;
            throw;
        }
        t.RowUndo = rowUndo;
        TParagraph* firstCell = par->IsCell() ? par : par->next;
        t.Cursor = {firstCell, firstCell->firstLine, 0};
        return true;
    }
}

// ================= drag and drop

bool TRtEditorCore::DragOver(int32_t x, int32_t y, bool fromSelf) {
    TRtEditText& t = *text_;
    if (!DragAndDropSupport || t.ReadOnly || !CanEdit()) return false;
    const TRtPosition saved = t.Cursor;
    bool found = false;
    {
        // The mark shows where IndexAtPoint lands the drop.
        const TRestore<int32_t> direction(t.SelDirection, 0);
        found = t.SetCursorFromPoint(ToLayout(x), ToLayout(y), false, false);
    }
    const TRtPosition at = t.Cursor;
    t.Cursor = saved;
    if (!found || t.ValidatePosition(at.par, at.line, at.offset) || DropBarredAt(x, y) ||
        (fromSelf && CellBlockRefusedAt(at))) {
        DragLeave();
        return false;
    }
    t.SetDropMark(at.par, at.line, gdi::Rgb(0, 0, 0), at.offset);
    Invalidate();
    return true;
}

void TRtEditorCore::DragLeave() {
    text_->SetDropMark(nullptr, nullptr, 0, 0);
    Invalidate();
}

bool TRtEditorCore::DropData(const QMimeData& data, int32_t x, int32_t y, bool fromSelf, bool copy, bool plainOnly) {
    const TPreeditAside aside(*this);
    TRtEditText& t = *text_;
    DragLeave();
    if (!DragAndDropSupport || t.ReadOnly || !CanEdit()) return false;
    int32_t index = IndexAtPoint(x, y);
    if (index < 0 || DropBarredAt(x, y)) return false;
    // (A copy goes in at the drop point, also inside the selection.)
    if (fromSelf && !copy && !t.CellsMarked && MovedOntoItself(index)) return true;
    int32_t start = 0, length = 0;
    std::unique_ptr<QMimeData> own;
    // What a double or triple click selected outlasts a drop that leaves it there.
    const bool unitsHeld = (copy || !fromSelf) && UnitSelectionHolds();
    // A drop is a paste where it lands: letters typed right after it join its step.
    TEditStep edit(*this, TEditKind::Paste);
    TRtUndoStep step(t);
    TRestore<uint8_t> dropKind(readUndoKind_, kUndoKindDragAndDrop);
    if (fromSelf && t.CellsMarked) return DropCellBlock(x, y, copy);
    // A copy dropped onto its own selection (inside it, or onto its start or
    // end) goes in as it is, with no blank after it, as in Qt's editor.
    bool ontoItself = false;
    if (fromSelf) {
        if (!t.GetSelPosLen(start, length)) return false;
        // A drag of nothing (an anchor where the cursor stands) drops nothing.
        own = CopyToMime();
        if (!own) return false;
        ontoItself = index >= start && index <= start + length;
        if (!copy) {
            t.DeleteSelection();
            if (index >= start + length) index -= length;
        }
        CancelSelection();
    }
    const TRestore<uint16_t> noBlank(ClipboardOptions, ontoItself ? ClipboardOptions | rtcoDontAutoAppendSpace
                                                                  : ClipboardOptions);
    t.SetCursorToIndex(index);
    t.UpdateSelection(nullptr, nullptr, false, 0, 0);
    const std::optional<TUnitsOverDrop> units = unitsHeld ? KeepUnitsOverDrop() : std::nullopt;
    // Plain text goes in in the look where it lands, not in the look the cursor had.
    UpdateInsertAttr();
    // Undone, a copy goes from where it landed; a move puts the text back, the cursor after it.
    if (copy || !fromSelf) edit.NoteInsertionAt(t.Cursor);
    QMimeData plain;
    if (plainOnly) plain.setText(data.text());
    const bool done = PasteFromMime(own ? *own : plainOnly ? plain : data);
    if (units) UnitsAfterDrop(*units);
    // What was refused put nothing in: the caret and the view still follow the cursor to the drop point.
    if (!done) ScrollAndRepaint();
    return done;
}

// The selection moved onto itself (inside it or onto its start or end)
// lands where it was, as in Qt's editor: the text and the undo steps stay
// as they were, and the selection gives way to the cursor at its end. False
// for a drop elsewhere, and for a selection of nothing, which drops nothing.
bool TRtEditorCore::MovedOntoItself(int32_t index) {
    TRtEditText& t = *text_;
    int32_t start = 0, length = 0;
    if (!t.GetSelPosLen(start, length) || index < start || index > start + length || !SelectsLetters()) return false;
    t.MoveCursor(14, false);
    CancelSelection();
    t.StartSelectionAtCursor(false);
    AfterMove();
    ScrollAndRepaint();
    return true;
}

bool TRtEditorCore::DropFromEditor(TRtEditorCore& source, int32_t x, int32_t y, bool ctrl) {
    if (&source == this || !source.CopyAllowed()) return false;
    const std::unique_ptr<QMimeData> data = source.CopyToMime();
    if (!data || !DropData(*data, x, y, false, true, false)) return false;
    // The source gives its text up only once it arrived here.
    if (MovesFromOtherEditors(ctrl)) {
        source.ClearSelection();
    } else {
        source.CancelSelection();
    }
    return true;
}

// An editor that edits only its tables' cells takes nothing in outside them:
// a drop there is refused before the selection it would move goes.
bool TRtEditorCore::DropBarredAt(int32_t x, int32_t y) {
    TRtEditText& t = *text_;
    if (!t.HasEditOption(rtNoEditOutsideTable)) return false;
    const TRtPosition saved = t.Cursor;
    const bool found = t.SetCursorFromPoint(ToLayout(x), ToLayout(y), false, false);
    const bool inCell = found && t.Cursor.par && t.Cursor.par->IsCell();
    t.Cursor = saved;
    return !inCell;
}

bool TRtEditorCore::CellBlockRefusedAt(const TRtPosition& at) const {
    // The block's rows would run into the row of the cell they land in.
    return text_->CellsMarked && (!at.par || at.par->IsCell());
}

bool TRtEditorCore::DropCellBlock(int32_t x, int32_t y, bool copy) {
    TRtEditText& t = *text_;
    const TRtPosition saved = t.Cursor;
    const bool found = t.SetCursorFromPoint(ToLayout(x), ToLayout(y), false, false);
    const TRtPosition at = t.Cursor;
    t.Cursor = saved;
    if (!found || t.ValidatePosition(at.par, at.line, at.offset) || CellBlockRefusedAt(at)) return false;
    // The drop paragraph is outside the block and stays while the block's
    // cells are emptied, so the place is kept as paragraph and offset.
    int32_t offset = TRtRTFText::OffsetInParagraph(at.par, at.line, at.offset);
    TRtUndoStep step(t);
    TRestore<uint8_t> dropKind(readUndoKind_, kUndoKindDragAndDrop);
    const std::unique_ptr<QMimeData> rows = CopyToMime();
    if (!rows) return false;
    if (!copy) t.DeleteSelection();
    CancelSelection();
    TLine* line = TRtRTFText::LocateInParagraph(at.par, offset);
    t.Cursor = {at.par, line, offset};
    t.UpdateSelection(nullptr, nullptr, false, 0, 0);
    return PasteFromMime(*rows);
}

bool TRtEditorCore::DropFile(const std::string& fileName, int32_t x, int32_t y) {
    const TPreeditAside aside(*this);
    TRtEditText& t = *text_;
    const size_t dot = fileName.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : LowerAscii(fileName.substr(dot));
    if (!AcceptFiles || t.ReadOnly || !CanEdit()) return false;
    const int32_t index = IndexAtPoint(x, y);
    if (index >= 0) t.SetCursorToIndex(index);
    t.UpdateSelection(nullptr, nullptr, false, 0, 0);
    // A text file goes in in the look where it lands.
    if (index >= 0) UpdateInsertAttr();
    bool load = true;
    if (OnDropFile) OnDropFile(fileName, load);
    if (!load) {
        ScrollAndRepaint();
        return true;
    }
    // A file refused, or one that cannot be read, leaves the text as it was;
    // the cursor stays at the drop point, and its caret and the view follow it.
    if (extension != ".rtf" && extension != ".txt" && extension != ".htm" && extension != ".html") {
        ScrollAndRepaint();
        return false;
    }
    TRestore<uint8_t> undoKind(t.PasteUndoKind, t.IsEmpty() ? uint8_t(0) : kUndoKindDragAndDrop);
    // The file is read as what its name says, whatever format the editor
    // loads its texts in; a page comes in as plain text while no reader for
    // pages is there.
    std::string format = extension == ".rtf" ? "RTF" : "ANSI";
    if (extension != ".rtf" && extension != ".txt" && RtReaderClasses().IsRegistered(RtIoClassNames().HTMLReader)) {
        format = "HTML";
    }
    TRestore<std::string> loadFormat(t.TextLoadFormat, format);
    try {
        return TellingLettersLeftOut([&] {
            return ChangeAsOneStep([&] {
                const bool atPlace = t.PasteUndoKind != 0;
                LoadFileAtCursor(fileName);
                if (atPlace && format == "RTF") TakeLookOfTextReadIn();
                return true;
            });
        });
    } catch (const Exception&) {
        ScrollAndRepaint();
        return false;
    }
}

// ================= text access

std::string TRtEditorCore::GetText() {
    const TPreeditAside aside(*this);
    TRtEditText& t = *text_;
    if (t.SavesNothing()) return {};
    if (selectionOnly_ && !t.HasSelection()) return {};
    TRestore<bool> toString(t.WritingToString, true);
    TMemoryStream stream;
    // Room for the RTF of most texts, written without being moved as it grows.
    constexpr int64_t kBytesPerCharacter = 4;
    int64_t characters = 0;
    for (const TParagraph* p = t.FirstPar(); p; p = p->next) characters += TRtEditText::ParagraphLength(p) + 1;
    stream.Reserve(characters * kBytesPerCharacter + (int64_t{1} << 16));
    if (selectionOnly_) {
        t.SaveSelectionToStream(stream);
    } else {
        t.SaveToStream(stream);
    }
    const std::vector<uint8_t>& bytes = stream.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

void TRtEditorCore::SetText(const std::string& text) {
    BeginUpdate();
    try {
        if (!selectionOnly_) Clear();
        if (!text.empty()) {
            if (selectionOnly_) text_->DeleteSelection();
            TMemoryStream stream(std::vector<uint8_t>(text.begin(), text.end()));
            text_->LoadFromStream(stream);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    // Typing goes on in the look of the text at the cursor, not in the default one.
    UpdateInsertAttr();
}

std::string TRtEditorCore::GetSelText() {
    TRestore<bool> only(selectionOnly_, true);
    return GetText();
}

void TRtEditorCore::SetSelText(const std::string& text) {
    if (text.empty()) {
        ClearSelection();
        return;
    }
    TRestore<bool> only(selectionOnly_, true);
    SetText(text);
    Changed();
}

void TRtEditorCore::InsertText(const std::string& text) {
    const TPreeditAside aside(*this);
    if (Updating()) {
        InsertWhileUpdating(text, true);
        return;
    }
    if (!CanEdit()) return;
    try {
        text_->InputString(text);
    } catch (...) {
        Changed();
        ScrollAndRepaint();
        throw;
    }
    Changed();
    ScrollAndRepaint();
}

void TRtEditorCore::ClearSelection() {
    TRtEditText& t = *text_;
    if (t.HasEditOption(rtNoEditOutsideTable) && t.Cursor.par && !t.Cursor.par->IsCell()) return;
    if (!CanEdit()) return;
    if (t.DeleteSelection()) {
        TakeLookAfterRemoval();
        Changed();
    }
    ScrollAndRepaint();
}

void TRtEditorCore::Clear() {
    TRtEditText& t = *text_;
    const bool lock = t.PaintLocked;
    t.PaintLocked = true;
    try {
        t.Clear();
    } catch (...) {
        t.FreeAllParagraphs(true);
        t.Clear();
    }
    t.VertScroll = 0;
    t.HorzScroll = 0;
    t.PaintLocked = lock;
    if (!lock) ReformatAll(false);
}

void TRtEditorCore::LoadFromStream(TStream& stream) {
    text_->LoadFromStream(stream);
    text_->NotifyChange();
    UpdateInsertAttr();
    ReformatAll(false);
}

void TRtEditorCore::SaveToStream(TStream& stream) {
    const TPreeditAside aside(*this);
    text_->SaveToStream(stream);
}

void TRtEditorCore::SaveToStreamAndClear(bool clear, TStream& stream) {
    if (clear) DropPreedit();
    SaveToStream(stream);
    if (clear) Clear();
}

int32_t TRtEditorCore::GetTextLen() {
    int32_t length = 0;
    for (const TParagraph* p = text_->FirstPar(); p; p = p->next) {
        if (p != text_->FirstPar()) length += 2;
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                if (!l->HasAttrs() || !(text_->GetAttr(l, int32_t(i)).style & afsHidden)) ++length;
            }
        }
    }
    return length;
}

bool TRtEditorCore::CanEdit() {
    TRtEditText& t = *text_;
    if (RtEngine().EditLock || t.ReadOnly) return false;
    if (deleting_) return true;
    // A box of limited height that is already full takes nothing more.
    // (The typing layer itself keeps the restore point of a box just before each change.)
    return !(t.EditBoxModes & rtemLimitTextHeight) || t.GetTextHeight() <= ToLayout(viewHeight_) + 4;
}

void TRtEditorCore::Changed() {
    SetModified(true);
    if (OnChange) OnChange();
}

void TRtEditorCore::SetModified(bool on) {
    if (modified_ == on) return;
    modified_ = on;
    if (OnChangeModified && !inModifiedEvent_) {
        TRestore<bool> guard(inModifiedEvent_, true);
        OnChangeModified();
    }
}

void TRtEditorCore::SetInsertAttr(const TAttr& attr) {
    const TPreeditAside aside(*this);
    if (Updating()) {
        text_->CurrentAttr = attr;
        return;
    }
    if (!CanEdit()) return;
    text_->ApplyAttrToSelection(attr, kChangeAll);
    text_->CurrentAttr = attr;
    Changed();
}

void TRtEditorCore::ReplaceSelection(const std::string& text) {
    ReplaceSelectionBy(text.empty(), [&] { text_->InputString(text.substr(0, 255)); });
}

void TRtEditorCore::ReplaceSelection(std::u16string_view text) {
    ReplaceSelectionBy(text.empty(), [&] { InputWide(text.substr(0, 255)); });
}

void TRtEditorCore::ReplaceSelectionBy(bool empty, const std::function<void()>& put) {
    const TPreeditAside aside(*this);
    TRtEditText& t = *text_;
    if (!CanEdit()) return;
    if (empty) {
        ClearSelection();
        return;
    }
    int32_t start = 0, length = 0;
    if (!t.GetSelPosLen(start, length)) return;
    TRtPosition first, last;
    t.SelectionBounds(first, last);
    const TAttr look = first.line && first.offset < int32_t(first.line->Length()) ? t.GetAttr(first.line, first.offset)
                                                                               : t.CurrentAttr;
    bool deleted = false;
    {
        // One undo step: the snapshot of the paragraphs comes before the word goes.
        TRtUndoStep step(t);
        for (TParagraph* p = first.par; p; p = p->next) {
            t.SaveUndo(p, uakParagraph, kUndoKindInput);
            if (p == last.par) break;
        }
        deleted = t.DeleteSelection();
        if (deleted) {
            t.CurrentAttr = look;
            put();
            t.SetSelection(start, t.GetCursorIndex() - start);
        }
    }
    ScrollAndRepaint();
    if (deleted) Changed();
}

void TRtEditorCore::SetStyleBits(uint32_t bits, bool on) {
    const TPreeditAside aside(*this);
    if (!CanEdit()) return;
    TAttr source;
    source.style = bits;
    text_->ApplyAttrToSelection(source, on ? kChangeAddStyle : kChangeRemoveStyle);
    ScrollAndRepaint();
    Changed();
}

TRtEditorCore::TTakenStamp TRtEditorCore::TakenStamp() const {
    const TRtEditText& t = *text_;
    const TRtPosition& c = t.Cursor;
    const TParagraph* last = t.GetLastParagraph();
    return {c.par, c.line, c.offset, c.line ? c.line->Length() : 0, last ? last->index : -1};
}

// Letters taken out (or put back by undo): new text takes the look of the
// letter before the cursor, as after a move, not that of the letters taken
// out, and a look chosen at the cursor goes, as in Qt's editor; a text left
// empty types in the look of a new text.
void TRtEditorCore::TakeLookAfterRemoval() {
    const TRtEditText& t = *text_;
    if (t.IsEmpty() && !t.FirstPar()->IsCell()) {
        TakeNewTextLook();
    } else {
        UpdateInsertAttr();
    }
}

void TRtEditorCore::UpdateInsertAttr(bool wordAfterBlank) {
    TRtEditText& t = *text_;
    TLine* line = t.Cursor.line;
    if (!line || !line->HasAttrs()) return;
    int32_t offset = t.Cursor.offset;
    const TLine* source = line;
    int32_t at = -1;
    if (offset > 0) {
        at = offset - 1;
        const char before = line->Text()[at];
        if (wordAfterBlank && (before == ' ' || before == kTabChar) && offset < int32_t(line->Length())) at = offset;
    } else if (line->Length() > 0) {
        at = 0;
    } else if (TRtRTFText::ParagraphLength(t.Cursor.par) == 0 && t.Cursor.par->style > 0) {
        // An empty styled paragraph: new text takes the look of its style, kept at its end.
        source = nullptr;
    } else {
        // An empty line: the end of the nearest earlier text.
        for (const TParagraph* p = t.Cursor.par; p && at < 0; p = p->prev) {
            const TLine* l = p == t.Cursor.par ? line->prev : TRtRTFText::GetLastLine(p);
            for (; l; l = l->prev) {
                if (l->Length() > 0 && l->HasAttrs()) {
                    source = l;
                    at = int32_t(l->Length()) - 1;
                    break;
                }
            }
        }
    }
    if (at < 0 && source) {
        // No letter before the cursor: a new text's look, as Qt's editor
        // takes its default look there (not the look the cursor came with).
        if (TRtRTFText::ParagraphLength(t.Cursor.par) == 0 && !t.Cursor.par->IsCell()) TakeNewTextLook();
        return;
    }
    TakeInsertAttr(source ? t.GetAttr(source, at) : t.Cursor.par->markAttr);
}

void TRtEditorCore::TakeNewTextLook() {
    text_->SetDefaultAttrFromFont(text_->DefaultFont);
    // (In the font's variant for a keyboard of another code page.)
    if (keyboardCharset_ != 0) TakeKeyboardCharset();
    FitCaretToInsertAttr();
}

// The look new text takes at the cursor, from the look of text there: without
// what typing never continues.
void TRtEditorCore::TakeInsertAttr(TAttr attr) {
    TRtEditText& t = *text_;
    const TLine* line = t.Cursor.line;
    const int32_t offset = t.Cursor.offset;
    const uint16_t protection = t.ProtectedProp;
    if (protection & ppDontUseAttrOfProtected) {
        if (protection & ppProtected) attr.style &= ~afsProtected;
        if (protection & ppIsInsertpoint) attr.style &= ~afsIsInsertpoint;
        if (protection & ppAutomatic) attr.style &= ~afsAutomatic;
        if (protection & ppHidden) attr.style &= ~afsHidden;
    }
    if (attr.style & (afsIsObject | afsIsFootnote | afsIsInsertpoint | afsAutomatic)) attr.reference = 0;
    attr.style &= ~(afsAutomatic | afsIsInsertpoint | afsIsObject | afsIsFootnote | afsHyphen | afsWordMarks);
    if (t.HiddenTextAttr.Hidden()) attr.style &= ~afsHidden;
    // Text typed into protected text is not protected itself while the protection is on.
    if (protection & ppProtected) attr.style &= ~afsProtected;
    // A bookmark does not run on past the end of its paragraph.
    if (!line->next && offset >= int32_t(line->Length())) attr.style &= ~afsBookmark;
    t.CurrentAttr = attr;
    FitCaretToInsertAttr();
}

// The caret at a line's end is as high as the font new text takes there.
void TRtEditorCore::FitCaretToInsertAttr() {
    TRtEditText& t = *text_;
    const int32_t y = t.CaretY;
    const int32_t height = t.CaretHeight;
    t.UpdateCaretPos();
    if (t.CaretY != y || t.CaretHeight != height) CaretPositionChanged();
}

void TRtEditorCore::InputCharAt(bool toEnd, int32_t index, TRtCustomRtfEditClass*, char ch) {
    if ((toEnd || index == 0) && window_) window_->TakeFocus();
    if (toEnd) {
        text_->SetCursorToEnd();
    } else {
        text_->SetCursorToIndex(index);
    }
    if (ch == 0 || (ch == '\b' && text_->IsEmpty())) return;
    InsertText(std::string(1, ch));
}

TTextHeader* TRtEditorCore::GetHeader() { return &text_->Header(); }

// ================= printing

int32_t TRtEditorCore::PrintPages(int32_t first, int32_t last) {
    printEngine_.OnPrintHeader = PrintHeader;
    printEngine_.OnPrintFooter = PrintFooter;
    if (MemoryFormat() == fmPlainText) text_->InitMeasureTable();
    // A text laid out at the fixed resolution keeps its layout on paper.
    const int32_t pages = text_->ScreenResMode() == rm1440
                              ? printEngine_.PrintPagesScaled(*text_, RtPrinterWrapper(), first, last)
                              : printEngine_.PrintPages(*text_, RtPrinterWrapper(), first, last);
    ReformatAll(true);
    return pages;
}

// ================= clipboard

std::string TRtEditorCore::SelectionIn(const std::string& format) {
    TRestore<std::string> saveFormat(text_->TextSaveFormat, format);
    // A copy may leave the protection of protected text behind.
    const bool unprotected = text_->ProtectedProp & ppDontCopyProtectedAttribute;
    TRestore<uint32_t> options(text_->WriterOptions,
                                    unprotected ? text_->WriterOptions | kWriteNoProtection : text_->WriterOptions);
    TMemoryStream stream;
    text_->SaveSelectionToStream(stream);
    std::string bytes(stream.Bytes().begin(), stream.Bytes().end());
    while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
    return bytes;
}

QString TRtEditorCore::PlainSelection() {
    TRtTextWriter writer;
    writer.Utf8 = true;
    // What the view does not show does not go to other programs.
    writer.SkipHidden = !(text_->ViewOptions & rtShowInvisibleText);
    TRestore<TRtCustomTextWriter*> fixed(text_->FixedWriter, &writer);
    TRestore<bool> chosen(text_->ForceClassChoice, false);
    TMemoryStream stream;
    text_->SaveSelectionToStream(stream);
    std::string bytes(stream.Bytes().begin(), stream.Bytes().end());
    while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
    // Programs on this desktop end their lines with LF alone.
    const QString plain = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    return TRtUtf16View::Leaving(plain).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Ends of a selection at one place (a line's end and the next line's start
// are one) select nothing; a block of marked cells always holds its cells.
bool TRtEditorCore::SelectsLetters() const {
    const TRtEditText& t = *text_;
    if (t.CellsMarked) return true;
    if (!t.SelStart.IsSet() || !t.SelEnd.IsSet()) return false;
    return t.SelStart.par != t.SelEnd.par ||
           TRtEditText::OffsetInParagraph(t.SelStart.par, t.SelStart.line, t.SelStart.offset) !=
               TRtEditText::OffsetInParagraph(t.SelEnd.par, t.SelEnd.line, t.SelEnd.offset);
}

std::unique_ptr<QMimeData> TRtEditorCore::CopyToMime() {
    if (TRtObject* object = SelectedObject()) return CopyObjectToMime(*object);
    // A copy of nothing leaves the clipboard as it was.
    if (!SelectsLetters()) return nullptr;
    auto data = std::make_unique<QMimeData>();
    const TRtPosition start = text_->SelStart;
    const TRtPosition end = text_->SelEnd;
    if (!(ClipboardOptions & rtcoDontCopyRTF)) {
        const std::string rtf = SelectionIn("RTF");
        if (!rtf.empty()) {
            const QByteArray bytes(rtf.data(), qsizetype(rtf.size()));
            data->setData(QString::fromLatin1(kRtfMimeType), bytes);
            data->setData(QString::fromLatin1(kRtfMimeTypeAlt), bytes);
            data->setData(QString::fromLatin1(kPrivateMimeType), bytes);
        }
    }
    if (!(ClipboardOptions & rtcoDontCopyANSI)) {
        const QString plain = PlainSelection();
        if (!plain.isEmpty()) data->setText(plain);
    }
    text_->SelStart = start;
    text_->SelEnd = end;
    return data;
}

bool TRtEditorCore::CanPasteFrom(const QMimeData* data) const {
    if (!data) return false;
    return data->hasFormat(QString::fromLatin1(kRtfMimeType)) || data->hasFormat(QString::fromLatin1(kRtfMimeTypeAlt)) ||
           data->hasFormat(QString::fromLatin1(kPrivateMimeType)) || data->hasText() || OffersObjectOrPicture(*data);
}

bool TRtEditorCore::ReadAtCursor(const std::string& bytes, const std::string& format, std::u16string_view wide) {
    TRtEditText& t = *text_;
    const TPlaceBeforePaste before(t);
    TRestore<std::string> loadFormat(t.TextLoadFormat, format);
    TRestore<uint8_t> undoKind(t.PasteUndoKind, readUndoKind_);
    t.ReadEndedParagraph = false;
    if (wide.empty()) {
        TMemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        t.LoadFromStream(stream);
    } else {
        ReadWide(wide);
    }
    if (format == "RTF") TakeLookOfTextReadIn();
    AppendBlankAfterPaste(before);
    return true;
}

TRtEditorCore::TPlaceBeforePaste::TPlaceBeforePaste(const TRtEditText& t)
    : par(t.Cursor.par),
      id(t.Cursor.par ? t.Cursor.par->uniqueId : 0),
      offset(t.Cursor.par ? TRtEditText::OffsetInParagraph(t.Cursor.par, t.Cursor.line, t.Cursor.offset) : 0) {}

// A word put in right before another word gets a blank after it, in writing
// that parts its words with blanks. The cursor stands behind what came in,
// whatever the format was, but not behind the paragraph end the text may end
// with (a cell drops it).
void TRtEditorCore::AppendBlankAfterPaste(const TPlaceBeforePaste& before) {
    TRtEditText& t = *text_;
    const bool cameIn = t.Cursor.par != before.par || (t.Cursor.par && t.Cursor.par->uniqueId != before.id) ||
                        (t.Cursor.par && TRtEditText::OffsetInParagraph(t.Cursor.par, t.Cursor.line, t.Cursor.offset) !=
                                             before.offset);
    if (!(ClipboardOptions & rtcoDontAutoAppendSpace) && !t.ReadEndedParagraph && cameIn && BlankBelongsAfterCursor(t)) {
        t.InputString(" ");
    }
}

// Plain text of one line pasted into a paragraph of text is typed at the
// cursor: read in as a paragraph of its own it would give the same letters
// in the same looks once joined to the text, but cost the whole paragraph
// it joins (its undo record, its measuring and its wrap), where typed it
// costs what it brings. Read in where reading gives more than its letters:
// line ends, a paste filter that sees the paragraphs read, a paragraph that
// takes the look of the one read (an empty one), a cell, an edit box that
// takes no more than fits, edit fields, hidden text and the letters of an
// object being inserted.
bool TRtEditorCore::PastesAsTyped(std::u16string_view letters) const {
    const TRtEditText& t = *text_;
    const TParagraph* par = t.Cursor.par;
    if (!par || !t.Cursor.line || par->IsCell() || t.OnBeforePasteEvent || t.RefusesWhatDoesNotFit() ||
        t.EditFieldMode() || t.InsertingObject || (t.CurrentAttr.style & afsHidden) ||
        TRtEditText::ParagraphLength(par) == 0) {
        return false;
    }
    return std::all_of(letters.begin(), letters.end(), [](char16_t u) { return u == u'\t' || (u >= 32 && u != 127); });
}

bool TRtEditorCore::TypePasted(std::u16string_view letters) {
    TRtEditText& t = *text_;
    const TPlaceBeforePaste before(t);
    t.ReadEndedParagraph = false;
    {
        // Typed letters take the place of none that stand there.
        const TRestore<bool> inserting(t.InsertMode, true);
        const TRestore<uint8_t> undoKind(t.TypedUndoKind, readUndoKind_);
        // Each run of letters is painted as a key's letter is: the lines its
        // wrap changed, which the paste's own paint of the lines a relayout
        // noted does not cover.
        InputWide(letters, true);
    }
    AppendBlankAfterPaste(before);
    return true;
}

// Whether the letters on both sides of the cursor are of words that blanks
// part, neither of them a blank, a paragraph's end or bytes of no letter.
bool TRtEditorCore::BlankBelongsAfterCursor(const TRtEditText& t) {
    const auto [before, after] = LettersAroundCursor(t);
    const auto ofWords = [](char32_t ch) { return !IsWhiteForPaste(ch) && ch != 0xFFFD && PartsWordsWithBlanks(ch); };
    return before != 0 && ofWords(before) && ofWords(after);
}

// RTF read in at a place comes in its own look (the reader starts it plain):
// what is typed next takes the look of that text's end, the character before
// the cursor (a blank too, which elsewhere gives way to the word after it) or,
// where the text ended with a paragraph end, the end of the paragraph before;
// not the look of the place before the text came (which the reader puts back).
void TRtEditorCore::TakeLookOfTextReadIn() {
    TRtEditText& t = *text_;
    const TRtPosition& c = t.Cursor;
    if (!c.line || !c.line->HasAttrs()) return;
    if (c.offset > 0) {
        TakeInsertAttr(t.GetAttr(c.line, c.offset - 1));
    } else if (c.line->prev && c.line->prev->Length() > 0) {
        TakeInsertAttr(t.GetAttr(c.line->prev, int32_t(c.line->prev->Length()) - 1));
    } else if (c.par->prev && !c.line->prev) {
        TakeInsertAttr(LastLook(t, c.par->prev));
    } else {
        UpdateInsertAttr();
    }
}

bool TRtEditorCore::TellingLettersLeftOut(const std::function<bool()>& read) {
    if (tellingLettersLeftOut_) return read();
    TRestore<bool> telling(tellingLettersLeftOut_, true);
    const int64_t before = text_->LettersLeftOut();
    pasteRefused_ = webPageRefused_ = false;
    const bool done = read();
    if (OnLettersLeftOut) OnLettersLeftOut(text_->LettersLeftOut() - before);
    if (std::exchange(pasteRefused_, false) && OnPasteRefused) OnPasteRefused(std::exchange(webPageRefused_, false));
    return done;
}

bool TRtEditorCore::PasteFromMime(const QMimeData& data) {
    const TPreeditAside aside(*this);
    TEditStep step(*this, TEditKind::Paste);
    return TellingLettersLeftOut([&] { return PasteMimeData(data); });
}

bool TRtEditorCore::PasteMimeData(const QMimeData& data) {
    TRtEditText& t = *text_;
    if (t.ReadOnly || (t.HasEditOption(rtNoEditOutsideTable) && t.Cursor.par && !t.Cursor.par->IsCell())) return false;
    CanEdit();
    // An object copied from an editor goes in as itself (its RTF is for other programs).
    if (std::unique_ptr<TRtObject> object = ObjectFromMime(data)) {
        return ChangeAsOneStep([&] {
            t.DeleteSelection();
            return InsertPastedObject(std::move(object));
        });
    }
    std::string bytes;
    std::string format;
    std::u16string plain;
    std::u16string given;  // the plain text as it came, before its letters were made whole
    bool ownCopy = false;
    // Text was offered: none that came is a paste refused, not one of nothing.
    bool textOffered = false;
    if (!(ClipboardOptions & rtcoDontPasteRTF)) {
        for (const char* type : {kPrivateMimeType, kRtfMimeType, kRtfMimeTypeAlt}) {
            if (!data.hasFormat(QString::fromLatin1(type))) continue;
            textOffered = true;
            const QByteArray raw = data.data(QString::fromLatin1(type));
            if (raw.size() > kMaxPastedBytes) continue;
            const qsizetype end = raw.indexOf('\0');
            bytes.assign(raw.constData(), size_t(end < 0 ? raw.size() : end));
            format = "RTF";
            ownCopy = type == kPrivateMimeType;
            break;
        }
    }
    const bool plainOffered = format.empty() && !(ClipboardOptions & rtcoDontPasteANSI) && data.hasText();
    textOffered = textOffered || plainOffered;
    if (const QString text = plainOffered ? data.text() : QString(); text.size() > 0 && text.size() <= kMaxPastedBytes) {
        given = PlainTextFrom(text);
        plain = TRtUtf16View::Entering(given);
        format = "ANSI";
    }
    if (format.empty() || (bytes.empty() && plain.empty())) {
        // No text: a picture from another program goes in at the cursor.
        std::unique_ptr<TRtObject> picture = PictureFromMime(data);
        if (!picture) {
            // A web page alone is refused too: the editor reads no HTML from the clipboard.
            webPageRefused_ = !textOffered && !pasteRefused_ && data.hasHtml();
            pasteRefused_ = pasteRefused_ || textOffered || webPageRefused_;
            return false;
        }
        return ChangeAsOneStep([&] {
            t.DeleteSelection();
            return InsertPastedObject(std::move(picture));
        });
    }
    uint8_t keep = 0;
    if (ClipboardOptions & rtcoPreserveBordersOption) keep |= rtcoPreserveBorders;
    if (ClipboardOptions & rtcoPreserveShadingOption) keep |= rtcoPreserveShading;
    if (ClipboardOptions & rtcoPreserveIndentsOption) keep |= rtcoPreserveIndents;
    TRestore<uint8_t> pasteOptions(t.PasteOptions, keep);
    // The program's paste filter sees what is read in while pasting or dropping.
    std::function<void(TRtCustomRtfEditClass*, bool&, TParagraph*&)> filter = t.OnBeforePasteEvent;
    if (OnBeforePasteEvent) {
        filter = [this](TRtCustomRtfEditClass*, bool& doIt, TParagraph*& chain) { OnBeforePasteEvent(doIt, chain); };
    }
    TRestore<std::function<void(TRtCustomRtfEditClass*, bool&, TParagraph*&)>> pasteFilter(t.OnBeforePasteEvent,
                                                                                                 filter);
    if (t.OnSaveForUndo) t.OnSaveForUndo(t.Cursor.par);
    TRestore<bool> asWritten(t.ReadingOwnCopy, ownCopy);
    return PasteAsOneStep([&] {
        const bool replaced = t.DeleteSelection();
        if (plain.empty()) return ReadAtCursor(bytes, format, {});
        // Plain text over a selection goes in in the look where it lands, as in Qt's editor.
        if (replaced) TakeLookAfterRemoval();
        // (Marks and jamo join the letter before as they came: a vowel jamo
        // alone is made its compatibility letter, which joins nothing.)
        std::optional<TRestore<TAttr>> joinedLook;
        if (std::optional<TMarksJoined> joined = TakeOutLetterJoiningMarks(given, joinedLook)) {
            plain = std::move(joined->letters);
        }
        if (PastesAsTyped(plain)) return TypePasted(plain);
        bool lossless = true;
        const std::string ansi = WideToAnsi(plain, &lossless);
        if (!lossless || !ReadsAsTheSameLetters(t, ansi, plain)) return ReadAtCursor({}, format, plain);
        return ReadAtCursor(ansi, format, {});
    });
}

// Plain text goes in as Windows-1252 bytes in the font at the cursor only
// where that font's charset reads those bytes as the same letters ("ó" is a
// lead byte in a Chinese font, "σ" in a Greek one); elsewhere each letter
// goes in a font whose charset holds it, as typed letters do.
bool TRtEditorCore::ReadsAsTheSameLetters(TRtEditText& t, std::string_view ansi, std::u16string_view letters) {
    const TTextHeader& header = t.Header();
    const uint8_t font = t.CurrentAttr.font;
    const uint8_t charset = font < header.Fonts.size() ? uint8_t(std::max(0, header.Fonts[font].charset)) : 0;
    return CharsetReadsAs(ansi, charset, letters);
}

// ================= stepping through the text character by character

bool TRtEditorCore::StepCursor(bool forward) {
    TRtEditText& t = *text_;
    TRtPosition at = t.Cursor;
    if (!(forward ? TRtEditText::NextCharPos(at) : TRtEditText::PriorCharPos(at))) return false;
    t.Cursor = at;
    at.par->MarkChanged();
    return true;
}

char TRtEditorCore::CharAtCursor() {
    const TRtPosition& c = text_->Cursor;
    if (!c.par || !c.line) return '\r';
    c.par->MarkChanged();
    return c.offset < int32_t(c.line->Length()) ? c.line->Text()[c.offset] : '\r';
}

TAttr TRtEditorCore::AttrAtCursor() {
    TRtEditText& t = *text_;
    const TRtPosition& c = t.Cursor;
    if (!c.par || !c.line) return t.CurrentAttr;
    c.par->MarkChanged();
    if (c.offset >= int32_t(c.line->Length()) || !c.line->HasAttrs()) return t.CurrentAttr;
    return t.GetAttr(c.line, c.offset);
}

bool TRtEditorCore::CopyAllowed() {
    bool allow = true;
    if (cutting_ && OnBeforeCutEvent) {
        OnBeforeCutEvent(allow);
    } else if (!cutting_ && OnBeforeCopyEvent) {
        OnBeforeCopyEvent(allow);
    }
    return allow;
}

void TRtEditorCore::CopyToClipboard() {
    if (CopyAllowed()) PutSelectionOnClipboard();
}

void TRtEditorCore::PutSelectionOnClipboard() {
    if (std::unique_ptr<QMimeData> data = CopyToMime()) {
        if (window_) window_->PutOnClipboard(data.release());
    }
    CanPaste();
}

void TRtEditorCore::CutToClipboard() {
    TRtEditText& t = *text_;
    TTextObj* object = SelectedObject() ? t.SelectedObjectRef : nullptr;
    if (!SelectsLetters() && !object) {
        // Nothing to cut: only the selection of nothing goes, and its anchor with it.
        CancelSelection();
        t.StartSelectionAtCursor(false);
        return;
    }
    {
        TRestore<bool> cutting(cutting_, true);
        if (!CopyAllowed()) return;
        PutSelectionOnClipboard();
    }
    if (t.ReadOnly || !CanEdit() || (t.HasEditOption(rtNoEditOutsideTable) && !t.Cursor.par->IsCell())) return;
    TEditStep step(*this, TEditKind::Removal);
    text_->NewUndoGroup();
    if (object && t.ObjectEnv) {
        t.ObjectEnv->DeleteObjectRef(object);
    } else if (!object) {
        if (text_->DeleteSelection()) TakeLookAfterRemoval();
    }
    ScrollAndRepaint();
    Changed();
}

void TRtEditorCore::CanPaste() {
    if (!EditStateEvent) return;
    const bool selection = text_->HasSelection() || SelectedObject();
    EditStateEvent(selection, window_ && CanPasteFrom(window_->ClipboardData()));
}

void TRtEditorCore::PasteFromClipboard() {
    if (window_) {
        if (const QMimeData* data = window_->ClipboardData()) PasteFromMime(*data);
    }
}
