// TRtEditorCore: the display properties WYSIWYG, double-byte options,
// keyboard character set, insert mode and transparency, and the reaction to
// changed special character attribute objects; taking over another
// editor's text, and what depends on the page's size.
#include "richtext/editor/RtEditorCore.h"

#include "foundation/Rounding.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/TextHeader.h"

// All seven attribute objects report to one handler. The callbacks hold this editor's bare
// pointer, so none of them may fire once the editor is gone.
void TRtEditorCore::InitDisplay() {
    TRtEditText& t = *text_;
    t.Color = gdi::SysColor(gdi::COLOR_WINDOW);
    for (TCharacterAttr* attr : {&t.InsertPointAttr, &t.HiddenTextAttr, &t.AutomaticTextAttr, &t.HyperlinkTextAttr,
                                 &t.ProtectedTextAttr, &t.BookmarkTextAttr, &t.FieldObjectTextAttr}) {
        attr->OnChange = [this](uint32_t kinds, bool reformat) { AttrObjectChanged(kinds, reformat); };
    }
}

void TRtEditorCore::ReleaseDisplay() {
    // A shared stack loses this text's records while the text still answers for them.
    if (undoStack_) text_->SetUndoStack(nullptr);
}

// The engine-wide WysiwygOff wins over the request: with it set, a call with true counts as false,
// and a text already out of PrintMode returns without a new layout.
void TRtEditorCore::SetWYSIWYG(bool on) {
    const bool value = on && !RtEngine().WysiwygOff;
    if (text_->PrintMode == value) return;
    text_->PrintMode = value;
    UpdatePrinterMetrics();
}

void TRtEditorCore::UpdatePrinterMetrics() {
    if (Updating()) return;
    TRtEditText& t = *text_;
    if (t.PrintMode) ResetEnginePrinter();
    t.InitMeasureTable();
    // The lines were measured with the former table, so each paragraph is marked before the layout
    // runs; the table itself is built after the printer's reset.
    for (TParagraph* p = t.FirstPar(); p; p = p->next) p->MarkChanged();
    ReformatAll(true);
}

void TRtEditorCore::SetDBCSMode(uint8_t mode) {
    if (mode == dbcsMode_) return;
    dbcsMode_ = mode;
    // The text gets the options only while rtdb_Enabled is among them, otherwise 0; dbcsMode_
    // keeps them as given, for the comparison above.
    text_->DoubleByteOptions = (mode & rtdb_Enabled) ? mode : 0;
    for (TParagraph* p = text_->FirstPar(); p; p = p->next) p->MarkChanged();
    ReformatAll(true);
}

void TRtEditorCore::SetKeyboardCharset(uint8_t charset) {
    if (charset == keyboardCharset_) return;
    keyboardCharset_ = charset;
    TakeKeyboardCharset();
}

void TRtEditorCore::TakeKeyboardCharset() {
    const uint8_t charset = keyboardCharset_;
    TRtEditText& t = *text_;
    TTextHeader& header = t.Header();
    const uint8_t font = t.CurrentAttr.font;
    // Without a usable, named font at the cursor there is no name to look up in the new character
    // set, and the typing font stays.
    if (font == 255 || font >= header.Fonts.size() || header.Fonts[font].name.empty()) return;
    const int32_t index = header.FindOrAddFont(header.Fonts[font].name, charset);
    // The attribute holds the font in a byte whose 255 is refused above, so 254 is the highest
    // index that can be stored.
    if (index < 0 || index > 254) return;
    header.Fonts[size_t(index)].charset = charset;
    t.CurrentAttr.font = uint8_t(index);
}

// Lays the text out anew only if the change asks for it and InvalidateParsWithAttr returns true;
// the repaint follows either way.
void TRtEditorCore::AttrObjectChanged(uint32_t kinds, bool reformat) {
    if (reformat && text_->InvalidateParsWithAttr(kinds)) {
        ReformatAll(true);
    }
    Invalidate();
}

void TRtEditorCore::SetInserting(bool on) {
    TRtEditText& t = *text_;
    t.InsertMode = on;
    if (t.OnSetStatusString) t.OnSetStatusString(this, 5, on ? "INS" : "");
}

void TRtEditorCore::SetWordWrap(bool on) {
    if (on == wordWrap_) return;
    wordWrap_ = on;
    TRtEditText& t = *text_;
    const uint8_t modes = on ? uint8_t(t.EditBoxModes | rtemLimitTextWidth) : uint8_t(t.EditBoxModes & ~rtemLimitTextWidth);
    if (modes != t.EditBoxModes) SetEditBoxModes(modes);
    // The window's width becomes the text's width (the engine wraps at the
    // page until it has been given one).
    if (on) t.SetLayoutWidth(t.UnscaleByZoom(viewWidth_));
    t.SetWordWrap(on);
    UpdateClientSize();
    ScrollAndRepaint();
}

void TRtEditorCore::SetHighLightColor(gdi::Color color) {
    text_->SelectionColor = color;
    Invalidate();
}

void TRtEditorCore::SetHighLightTextColor(gdi::Color color) {
    text_->SelectionTextColor = color;
    Invalidate();
}

void TRtEditorCore::SetTransparent(bool on) {
    if (on == transparent_) return;
    transparent_ = on;
    ApplyBackground();
    if (window_) window_->ScrollBarsChanged();
}

// Comes while the window paints: the picture is painted anew with the next
// paint of the buffer, without asking the window for another paint.
void TRtEditorCore::SetBackdrop(std::shared_ptr<const gdi::Bitmap> picture) {
    // An opaque editor holds no backdrop, so a picture given to it counts as null and takes away
    // one still set.
    if (!transparent_) picture.reset();
    // Compares the pointers, not the pixels: a bitmap redrawn in place and handed in again is not
    // noticed.
    if (picture == text_->Backdrop) return;
    text_->Backdrop = std::move(picture);
    fullPaint_ = true;
}

// ================= taking over another editor, page geometry

void TRtEditorCore::Assign(TRtEditorCore& source) {
    if (&source == this) return;
    // Has to be matched by EndKeepPosition on both ways out, hence the outer catch.
    BeginKeepPosition();
    try {
        SetDBCSMode(source.DBCSMode());
        TRtEditText& t = *text_;
        t.PrintHeaderFooter = source.Text().PrintHeaderFooter;
        // As RTF both ways, so that the text keeps its look whatever formats the two editors use.
        std::string rtf;
        {
            // The source only lends its text: its save format is put back whether GetText returns
            // or throws.
            const std::string saveFormat = source.Text().TextSaveFormat;
            source.Text().TextSaveFormat = "RTF";
            try {
                rtf = source.GetText();
            } catch (...) {
                source.Text().TextSaveFormat = saveFormat;
                throw;
            }
            source.Text().TextSaveFormat = saveFormat;
        }
        const std::string loadFormat = t.TextLoadFormat;
        t.TextLoadFormat = "RTF";
        try {
            SetText(rtf);
        } catch (...) {
            t.TextLoadFormat = loadFormat;
            throw;
        }
        t.TextLoadFormat = loadFormat;
        t.UpdateNumbering();
    } catch (...) {
        EndKeepPosition(true);
        throw;
    }
    EndKeepPosition(true);
    ReformatAll(true);
}

void TRtEditorCore::ScrollToCursor() { ScrollAndRepaint(); }

// Walks from the cursor's line to the first line that starts a page. Without anyLine it gives up
// at the first line reaching below the window. On false, pageTop and pageHeight are left
// untouched.
bool TRtEditorCore::GetPageRulerInfo(bool anyLine, int32_t& pageTop, int32_t& pageHeight) const {
    TRtEditText& t = *text_;
    TParagraph* par = t.Cursor.par;
    TLine* line = t.Cursor.line;
    if (!par || !line) return false;
    if (anyLine) t.EnsurePagesUpTo(nullptr);
    // Brought to layout units, since the lines' places below are compared with it unzoomed.
    const int32_t windowBottom = t.UnscaleByZoom(viewHeight_);
    for (; par; par = par->next, line = par ? par->firstLine : nullptr) {
        for (; line; line = line->next) {
            const TLine* before = line->prev;
            // A paragraph's first line has no prev, so the line before it is the last one of the
            // preceding paragraph.
            if (!before && par->prev) {
                for (before = par->prev->firstLine; before && before->next; before = before->next) {}
            }
            // With page numbers 1, 1, 2 the third line starts a page; so does the text's first
            // line, or a paragraph with a forced break.
            const bool startsPage = !before || before->pageNumber != line->pageNumber ||
                                    (line == par->firstLine && par->Has(pfPageBreak));
            // For example, yPos 500 with VertScroll 300 and TopInset 10 gives 210.
            const int32_t top = t.TopInset + line->yPos - t.VertScroll;
            if (!anyLine && top + line->height > windowBottom) return false;
            if (!startsPage) continue;
            pageTop = t.ScaleByZoom(top - t.HeightAbovePageStart(par, line, true));
            // From 1440ths of an inch to layout pixels: 15840 at a resolution of 96 gives 1056.
            pageHeight = MulDiv(t.Header().PageHeight(), std::max(1, t.Header().LayoutResY), 1440);
            return true;
        }
    }
    return false;
}

void TRtEditorCore::DoChangePageSize() {
    // With automatic zoom off, a new page size leaves the zoom alone.
    if (autoZoom_ != rtAutoZoomOff) ApplyAutoZoom(true, autoZoom_ == rtAutoZoomFullPage);
}
