#pragma once
// TRtEditorCore: what an editor control does apart from being a window. It
// owns the text object (TRtEditText) and turns keys, characters, mouse
// presses (in window pixels), zoom requests and clipboard data into calls on
// it; it offers the text as strings in a named format ("RTF", "ANSI",
// "AUTO" or a class name), the edit checks and the change notification.
// The window (TRtCustomRtfEdit) gives it a canvas and answers the questions
// of TRtEditorWindow; tests drive it without a window.

#include "richtext/editor/RtEditText.h"
#include "richtext/editor/RtTextFinder.h"
#include "richtext/layout/RtLayoutHost.h"
#include "richtext/model/RtCustomRtfEditClass.h"
#include "richtext/print/RtPrinterEngine.h"

#include <QtCore/Qt>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMimeData;
class QString;
class TRtUndoStack;
class TStream;
namespace gdi {
class BitmapCanvas;
class Printer;
}

// What the core asks of its window.
class TRtEditorWindow {
public:
    virtual ~TRtEditorWindow() = default;
    virtual bool EditorHasFocus() const = 0;
    virtual void TakeFocus() {}
    // The off-screen picture or the caret changed: the window shows them again.
    virtual void ViewChanged() {}
    // The scroll range or position changed.
    virtual void ScrollBarsChanged() {}
    virtual void ZoomChanged() {}
    // The system clipboard: takes the data over; what it holds (null when empty).
    virtual void PutOnClipboard(QMimeData* data) {}
    virtual const QMimeData* ClipboardData() const { return nullptr; }
};

// The MIME types of rich text and of the editor's own clipboard data.
extern const char* const kRtfMimeType;
extern const char* const kRtfMimeTypeAlt;
extern const char* const kPrivateMimeType;

// The automatic zoom (AutoZoom).
enum TRtAutoZoom : uint8_t { rtAutoZoomOff, rtAutoZoomWidth, rtAutoZoomFullPage };

// Clipboard options (ClipboardOptions), as bit masks.
constexpr uint16_t rtcoDontPasteRTF = 0x001;
constexpr uint16_t rtcoDontPasteANSI = 0x002;
constexpr uint16_t rtcoDontCopyRTF = 0x010;
constexpr uint16_t rtcoDontCopyANSI = 0x020;
constexpr uint16_t rtcoDontAutoAppendSpace = 0x200;

// Which options an editor shares with every other editor (ShareOptions).
constexpr uint8_t kRtShareEditOptions = 0x01;
constexpr uint8_t kRtShareViewOptions = 0x02;

class TRtEditorCore : public TRtCustomRtfEditClass, private TRtLayoutHost {
public:
    TRtEditorCore();
    ~TRtEditorCore() override;

    TRtEditText& Text() { return *text_; }
    const TRtEditText& Text() const { return *text_; }
    void SetWindow(TRtEditorWindow* window) { window_ = window; }

    // ================= lifecycle and layout
    // Lays the text out for a view of this size (screen pixels).
    void SetViewSize(int32_t width, int32_t height);
    int32_t ViewWidth() const { return viewWidth_; }
    int32_t ViewHeight() const { return viewHeight_; }
    int32_t BeginUpdate();
    int32_t EndUpdate();
    bool Updating() const { return updateCount_ > 0; }
    void ReformatAll(bool keepCursor);

    // ================= painting
    // The off-screen picture of the view, painted again when the text asked for it.
    const gdi::BitmapCanvas& PaintBuffer();
    // The caret in window pixels; whether it shows (not over a selection).
    void CaretRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;
    bool CaretVisible() const;

    // ================= zoom and scrolling
    // Percent; values below 10 become 10.
    void SetZooming(int32_t percent);
    int32_t Zooming() const { return text_->Zoom; }
    // Width or full page: the zoom follows the view's size; a zoom set by hand ends it.
    void SetAutoZoom(TRtAutoZoom mode);
    TRtAutoZoom AutoZoom() const { return autoZoom_; }
    void ApplyAutoZoom(bool width, bool fullPage);
    // Screen pixels beside the page that the automatic zoom keeps free.
    int32_t XOffset = 0;
    // The content's size and the view's offset, screen pixels.
    int32_t ContentHeight() const;
    int32_t ContentWidth() const;
    int32_t VertPosition() const;
    int32_t HorzPosition() const;
    void ScrollVertTo(int32_t position);
    void ScrollHorzTo(int32_t position);
    // Scroll-bar codes: 0/1 a line, 2/3 a page, 6/7 to the start or end.
    void VertScroll(int32_t code);
    void WheelSteps(int32_t steps);

    // ================= keys (Qt key codes) and characters
    // Answers whether the key was handled.
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Types the bytes of the text's charset; control codes 8, 9, 10, 12, 13 and 127 edit.
    void TypeChars(const std::string& chars);
    void Undo();
    void Redo();
    void SelectAll();
    void CancelSelection();

    // ================= mouse, window pixels
    void MouseDown(int32_t x, int32_t y, bool shift, bool doubleClick);
    void MouseMove(int32_t x, int32_t y);
    void MouseUp(int32_t x, int32_t y, bool shift);
    bool Selecting() const { return selecting_; }
    // Window pixels to layout units of the text's window.
    int32_t ToLayout(int32_t pixels) const { return text_->UnscaleByZoom(pixels); }
    bool PointInSelection(int32_t x, int32_t y);
    // The character position under a window point; -1 outside the text.
    int32_t IndexAtPoint(int32_t x, int32_t y);

    // ================= drag and drop, window pixels
    // Marks where a drop would land; false when the text takes no drop there.
    bool DragOver(int32_t x, int32_t y);
    void DragLeave();
    // Drops data at a point: the editor's own selection moves there (or is
    // copied); data from elsewhere is pasted (as plain text only when asked).
    bool DropData(const QMimeData& data, int32_t x, int32_t y, bool fromSelf, bool copy, bool plainOnly);
    // A file dropped from the desktop: ".rtf", ".txt", ".htm" and ".html"
    // files are read in at the point; false for others.
    bool DropFile(const std::string& fileName, int32_t x, int32_t y);
    bool DragAndDropSupport = true;

    // ================= text access
    std::string GetText();
    void SetText(const std::string& text);
    std::string GetSelText();
    void SetSelText(const std::string& text);
    // Inserts at the cursor through the typing engine, with undo.
    void InsertText(const std::string& text);
    void ClearSelection();
    void Clear() override;
    std::string TextSaveFormat() const { return text_->TextSaveFormat; }
    std::string TextLoadFormat() const { return text_->TextLoadFormat; }
    void SetTextSaveFormat(const std::string& format) { text_->TextSaveFormat = format; }
    void SetTextLoadFormat(const std::string& format) { text_->TextLoadFormat = format; }
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) override;
    // The whole text as plain characters (visible characters, CR LF between paragraphs).
    int32_t GetTextLen();
    bool CanEdit();
    bool CanModify() { return CanEdit(); }
    void Changed();
    bool Modified() const { return modified_; }
    void SetModified(bool on);
    bool ReadOnly() const { return text_->ReadOnly; }
    void SetReadOnly(bool on) { text_->ReadOnly = on; }
    TAttr GetInsertAttr() const { return text_->CurrentAttr; }
    void SetInsertAttr(const TAttr& attr);
    // Replaces the selection by the string (at most 255 characters) in the
    // look of its first character and selects the new text; with undo.
    void ReplaceSelection(const std::string& text);
    // Adds or removes style bits on the selection (or the insertion attribute).
    void SetStyleBits(uint32_t bits, bool on);
    // After the cursor moved: new text takes the look of the character before
    // the cursor (after a blank or tab, of the one at it).
    void UpdateInsertAttr();

    // ================= clipboard data
    // The selection as RTF and plain text (UTF-8); null without a selection.
    // ================= finding and replacing
    // The finder of the find and replace commands, bound to the text.
    TRtTextFinder& Finder() { return finder_; }
    // Searches from the cursor (backward: from the selection's start) and
    // selects the hit; false when there is none.
    bool FindText(const std::string& pattern, bool backward);
    // Replaces every hit from the cursor on (or from the text's start) as
    // one undo step; the number of replacements.
    int32_t ReplaceAllText(const std::string& pattern, const std::string& replacement, bool fromCursor);

    // ================= stepping through words (RtEditorCoreWords.cpp)
    // The finder callers step through the text with, bound to the text and
    // reset; the found flag is cleared.
    TRtTextFinder& GetFinder();
    // The next non-empty word (empty at the text's end; the call after
    // that starts over). After SelectFoundText the step starts at the cursor.
    std::string PrepareFinder();
    // Selects the word found last, the cursor at its end; false when there is none.
    bool SelectFoundText();
    void SetFoundFlag() { foundFlag_ = true; }
    // Scrolls the cursor into view and repaints.
    void ScrollAndRepaint();
    bool FoundFlag() const { return foundFlag_; }
    // The window y of the bottom of the line where the selection ends.
    int32_t GetFoundTextScreenPos() const;

    // ================= tables
    // Inserts a table of columns (at most 100) x rows after the cursor
    // paragraph as one undo step, with or without borders; the first row
    // takes the texts. A table of no columns or rows is refused.
    bool InsertTable(int32_t columns, int32_t rows, bool borders, const std::vector<std::string>& texts = {});

    std::unique_ptr<QMimeData> CopyToMime();
    // Pastes RTF, else plain text; false when nothing was pasted.
    bool PasteFromMime(const QMimeData& data);
    bool CanPasteFrom(const QMimeData* data) const;
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    uint16_t ClipboardOptions = 0;

    // ================= printing
    TRtPrinterEngine& PrintParameter() { return printEngine_; }
    TRtPaperDefinitionCollection& PaperDefs() { return printEngine_.PaperDefs(); }
    // Prints pages first to last (1-based) on the printer; the number of pages output.
    int32_t PrintPages(gdi::Printer& printer, int32_t first, int32_t last);
    int32_t Print(gdi::Printer& printer) { return PrintPages(printer, 0, 16777215); }

    // ================= display properties and shared options (RtEditorCoreDisplay.cpp)
    // Paper colour of the pages and the colour around them.
    gdi::Color Color() const;
    void SetColor(gdi::Color color);
    gdi::Color ColorDesktop() const;
    void SetColorDesktop(gdi::Color color);
    // View and edit options; with the sharing bit set (kRtShareViewOptions,
    // kRtShareEditOptions) a change reaches every other editor once.
    uint32_t ViewOptions() const { return text_->ViewOptions; }
    void SetViewOptions(uint32_t options);
    uint32_t EditOptions() const { return text_->EditOptions; }
    void SetEditOptions(uint32_t options);
    uint8_t ShareOptions = 0;
    // Layout at the printer's resolution; never while the engine has it switched off.
    bool WYSIWYG() const { return text_->PrintMode; }
    void SetWYSIWYG(bool on);
    void UpdatePrinterMetrics();
    // Double-byte options (rtdb_...), in force only together with rtdb_Enabled.
    uint8_t DBCSMode() const { return dbcsMode_; }
    void SetDBCSMode(uint8_t mode);
    // The keyboard's character set: new text takes its font in that set.
    uint8_t KeyboardCharset() const { return keyboardCharset_; }
    void SetKeyboardCharset(uint8_t charset);
    // A special character attribute object changed (kinds as style bits):
    // the paragraphs with such characters are laid out again, or only repainted.
    void AttrObjectChanged(uint32_t kinds, bool reformat);
    // Insert or overwrite mode; reports "INS" or "" as status text 5.
    bool Inserting() const { return text_->InsertMode; }
    void SetInserting(bool on);
    bool BackgroundScrolling = true;
    // Every editor alive, oldest first.
    static const std::vector<TRtEditorCore*>& Editors();

    // ================= edit checks and pass-throughs (RtEditorCoreChecks.cpp)
    // Set by the Delete key: the next edit check takes no edit-box snapshot.
    bool SkipSnapshotRequest = false;
    // Set by every edit check that allowed a change.
    bool TextTouched = false;
    // An undo stack shared with other texts, or null for the text's own.
    TRtUndoStack* RtUndoStack() const { return undoStack_; }
    void SetRtUndoStack(TRtUndoStack* stack);
    void DoChangeUndoStack();
    std::function<void(TRtUndoStack&)> OnChangeUndoStack;
    // The text's name list (1-based) and table list.
    int32_t FindOrAddName(const std::string& name);
    std::string GetNameByIndex(int32_t index) const;
    int32_t AddTable(const std::string& name, int32_t a, int32_t b, int32_t c);
    // Makes the table of a cell paragraph the current one; its id, 0 for none.
    int32_t SelectTableOfPar(const TParagraph* par);
    int32_t GetTextHeight();
    // Replaces the text by zero-terminated characters read as "AUTO" (RTF
    // when they look like it, else plain text); the load format stays.
    void SetTextFromPChar(const char* chars);
    // Inserts the characters at the cursor as one piece with the attribute
    // (the insertion attribute for none), without undo.
    void InsertTextDirect(const std::string& chars, const TAttr* attr);
    // Empties the marked table cells as one undo step.
    void ClearSelectedCells();
    // The text becomes a copy of another text model.
    void SetRtfText(TRtRTFTextIo& source);

    // ================= events
    std::function<void()> OnChange;
    std::function<void()> OnChangeModified;
    std::function<void()> OnChangeZooming;
    std::function<void()> OnSelectionChange;

    // ================= TRtCustomRtfEditClass
    void InputCharAt(bool toEnd, int32_t index, TRtCustomRtfEditClass* source, char ch) override;
    void SaveToStreamAndClear(bool clear, TStream& stream) override;
    bool ExecuteCommand(int32_t) override { return false; }
    void DoChangePageSize() override {}
    bool ExecuteValueCommand(int32_t, int32_t) override { return false; }
    void UpdateClientSize() override;
    TTextHeader* GetHeader() override;
    TRtRTFText* GetTextInput() override { return text_.get(); }

private:
    std::unique_ptr<TRtEditText> text_;
    std::unique_ptr<gdi::BitmapCanvas> buffer_;
    TRtPrinterEngine printEngine_;
    TRtTextFinder finder_;
    TRtTextFinder wordFinder_;
    bool foundFlag_ = false;
    bool fullPaint_ = true;
    TRtEditorWindow* window_ = nullptr;
    int32_t viewWidth_ = 0;
    int32_t viewHeight_ = 0;
    int32_t updateCount_ = 0;
    bool savedLock_ = false;
    bool modified_ = false;
    bool inModifiedEvent_ = false;
    bool selectionOnly_ = false;
    bool selecting_ = false;
    bool extendSelection_ = false;
    TRtAutoZoom autoZoom_ = rtAutoZoomOff;
    bool applyingAutoZoom_ = false;
    int32_t pressX_ = 0;
    int32_t pressY_ = 0;
    uint8_t dbcsMode_ = 0;
    uint8_t keyboardCharset_ = 0;
    TRtUndoStack* undoStack_ = nullptr;

    // Joins the editor list and hooks the special attribute objects; leaves the list.
    void InitDisplay();
    void ReleaseDisplay();

    bool HasFocus() const { return window_ && window_->EditorHasFocus(); }
    // TRtLayoutHost
    void Invalidate() override;
    void CaretPositionChanged() override;
    bool VertExtentChanged() override;
    void HorzExtentChanged() override;
    int32_t ClientWidth() const override { return viewWidth_; }
    int32_t ClientHeight() const override { return viewHeight_; }
    void AfterMove();
    void DeleteWord(bool right);
    void TypeOne(char ch, bool shift);
    bool PlacePoint(int32_t x, int32_t y, bool extend);
    // Runs a change as one undo step, then lays out, repaints and reports the change.
    template <typename F>
    bool ChangeAsOneStep(F&& change);
    bool ReadAtCursor(const std::string& bytes, const std::string& format);
    std::string SelectionIn(const std::string& format);
};
