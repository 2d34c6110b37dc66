// TRtEditorCore: the display properties (paper and desktop colours, view
// options, WYSIWYG, double-byte options, keyboard character set) and the
// options that editors share with each other through the editor list.
#include "richtext/editor/RtEditorCore.h"

#include "richtext/model/EngineSettings.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>

namespace {

std::vector<TRtEditorCore*>& EditorList() {
    static std::vector<TRtEditorCore*> editors;
    return editors;
}

// Set while a shared option is handed to the other editors.
bool sharingOptions = false;

// View options whose change lays the text out again (the rest only repaint).
constexpr uint32_t kRelayoutViewOptions = rtShowInvisibleText | rtShowBookmarkCodes | rtShowEmbeddedCodes |
                                          rtShowObjectAnchors;

// Hands an option value to every editor but one, once each.
template <typename F>
void ShareWithOthers(const TRtEditorCore* self, F&& set) {
    if (sharingOptions) return;
    sharingOptions = true;
    const std::vector<TRtEditorCore*> editors = EditorList();
    for (TRtEditorCore* editor : editors) {
        if (editor != self) set(*editor);
    }
    sharingOptions = false;
}

}  // namespace

void TRtEditorCore::InitDisplay() {
    EditorList().push_back(this);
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
    std::vector<TRtEditorCore*>& editors = EditorList();
    editors.erase(std::remove(editors.begin(), editors.end(), this), editors.end());
}

const std::vector<TRtEditorCore*>& TRtEditorCore::Editors() { return EditorList(); }

gdi::Color TRtEditorCore::Color() const { return text_->Color; }

void TRtEditorCore::SetColor(gdi::Color color) {
    text_->Color = color;
    Invalidate();
}

gdi::Color TRtEditorCore::ColorDesktop() const { return text_->PageGapColor; }

void TRtEditorCore::SetColorDesktop(gdi::Color color) {
    text_->PageGapColor = color;
    Invalidate();
}

void TRtEditorCore::SetViewOptions(uint32_t options) {
    if (ShareOptions & kRtShareViewOptions) {
        ShareWithOthers(this, [options](TRtEditorCore& other) { other.SetViewOptions(options); });
    }
    const uint32_t changed = text_->ViewOptions ^ options;
    text_->ViewOptions = options;
    if (changed & kRelayoutViewOptions) {
        for (TParagraph* p = text_->FirstPar(); p; p = p->next) p->MarkChanged();
        ReformatAll(true);
    }
    Invalidate();
}

void TRtEditorCore::SetEditOptions(uint32_t options) {
    if (ShareOptions & kRtShareEditOptions) {
        ShareWithOthers(this, [options](TRtEditorCore& other) { other.SetEditOptions(options); });
    }
    text_->EditOptions = options;
}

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
    for (TParagraph* p = t.FirstPar(); p; p = p->next) p->MarkChanged();
    ReformatAll(true);
}

void TRtEditorCore::SetDBCSMode(uint8_t mode) {
    if (mode == dbcsMode_) return;
    dbcsMode_ = mode;
    text_->DoubleByteOptions = (mode & rtdb_Enabled) ? mode : 0;
    for (TParagraph* p = text_->FirstPar(); p; p = p->next) p->MarkChanged();
    ReformatAll(true);
}

void TRtEditorCore::SetKeyboardCharset(uint8_t charset) {
    if (charset == keyboardCharset_) return;
    keyboardCharset_ = charset;
    TRtEditText& t = *text_;
    TTextHeader& header = t.Header();
    const uint8_t font = t.CurrentAttr.font;
    if (font == 255 || font >= header.Fonts.size() || header.Fonts[font].name.empty()) return;
    const int32_t index = header.FindOrAddFont(header.Fonts[font].name, charset);
    if (index < 0 || index > 254) return;
    header.Fonts[size_t(index)].charset = charset;
    t.CurrentAttr.font = uint8_t(index);
}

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
