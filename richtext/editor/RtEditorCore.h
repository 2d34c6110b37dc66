#pragma once
// TRtEditorCore: what an editor control does apart from being a window. It
// owns the text object (TRtEditText) and turns keys, characters, mouse
// presses (in window pixels), zoom requests and clipboard data into calls on
// it; it offers the text as strings in a named format ("RTF", "ANSI",
// "AUTO" or a class name), the edit checks and the change notification.
// The window (TRtCustomRtfEdit) gives it a canvas and answers the questions
// of TRtEditorWindow; tests drive it without a window.

#include "foundation/Restore.h"
#include "richtext/editor/RtEditText.h"
#include "richtext/editor/RtTextFinder.h"
#include "richtext/editor/RtUndoGrouping.h"
#include "richtext/layout/RtLayoutHost.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/RtCustomRtfEditClass.h"
#include "richtext/model/TextHeader.h"
#include "richtext/print/RtPrinterEngine.h"

#include <QtCore/Qt>

#include <cstdint>
#include <functional>
#include <memory>
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QInputMethodEvent;
class QMimeData;
class QString;
class QVariant;
class TRtObject;
struct TRtGraphic;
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
    // The window is on the screen.
    virtual bool EditorShown() const { return true; }
    virtual void TakeFocus() {}
    // The off-screen picture or the caret changed: the window shows them again.
    virtual void ViewChanged() {}
    // The text painted this area of the picture (window pixels).
    virtual void AreaChanged(const gdi::Rect& area) {}
    // The pixels of this area of the picture moved by dx columns and dy rows,
    // as the window's pixels may.
    virtual void AreaMoved(const gdi::Rect& area, int32_t dx, int32_t dy) { AreaChanged(area); }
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
// An embedded object copied from an editor, as its object stream.
extern const char* const kObjectMimeType;

// The automatic zoom (AutoZoom).
enum TRtAutoZoom : uint8_t { rtAutoZoomOff, rtAutoZoomWidth, rtAutoZoomFullPage };

// The scroll bars an editor may show (ScrollBars).
enum class TRtScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

// How the text is kept (MemoryFormat): an attribute per character, or plain
// characters all in the insertion attribute's look.
enum TRtMemoryFormat : uint8_t { fmRichText, fmPlainText };

// Paints on each printed page: the page (1-based) and its text area in printer pixels.
using TRtPrintEvent = decltype(TRtPrinterEngine::OnPrintHeader);

// The mouse pointer the window shows over the text.
enum class TRtMouseShape : uint8_t { Text, Arrow, ColumnBorder, Hyperlink, Object };

// Clipboard options (ClipboardOptions), as bit masks.
constexpr uint16_t rtcoDontPasteRTF = 0x001;
constexpr uint16_t rtcoDontPasteANSI = 0x002;
constexpr uint16_t rtcoPasteHTMLWhenAvailable = 0x004;
constexpr uint16_t rtcoDontPasteGraphics = 0x008;
constexpr uint16_t rtcoDontCopyRTF = 0x010;
constexpr uint16_t rtcoDontCopyANSI = 0x020;
// Pasted paragraphs keep the borders, shading or indents of the paragraph
// they land in (the text's paste options rtcoPreserve...).
constexpr uint16_t rtcoPreserveBordersOption = 0x040;
constexpr uint16_t rtcoPreserveShadingOption = 0x080;
constexpr uint16_t rtcoPreserveIndentsOption = 0x100;
constexpr uint16_t rtcoDontAutoAppendSpace = 0x200;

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
    // Takes over another editor's text (as RTF), its double-byte options and
    // its header and footer rule; the scroll position stays.
    void Assign(TRtEditorCore& source);

    // ================= painting
    // The off-screen picture of the view, painted again when the text asked for it.
    const gdi::BitmapCanvas& PaintBuffer();
    // Whether all of the picture may have changed since the window last
    // asked; otherwise the window was told each area painted (AreaChanged).
    bool TakeWholeChange();
    // The caret in window pixels; whether it shows (not over a selection).
    void CaretRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;
    bool CaretVisible() const;

    // ================= display and shared options
    // Bit 0: an EditOptions change on one editor goes to every editor; bit 1: the same for ViewOptions.
    static uint8_t SharingFlags;
    static constexpr uint8_t kShareEditOptions = 0x01;
    static constexpr uint8_t kShareViewOptions = 0x02;
    // The editors alive now, in the order they were made.
    static const std::vector<TRtEditorCore*>& Editors();
    void SetEditOptions(uint32_t options);
    uint32_t EditOptions() const { return text_->EditOptions; }
    // Codes of hidden text, bookmarks, embedded codes or anchors shown or not
    // lay the text out again; other view options only repaint.
    void SetViewOptions(uint32_t options);
    uint32_t ViewOptions() const { return text_->ViewOptions; }
    // The paper, and the area around the pages in the page views.
    void SetColor(gdi::Color color);
    gdi::Color Color() const { return text_->Color; }
    void SetColorDesktop(gdi::Color color);
    gdi::Color ColorDesktop() const { return text_->PageGapColor; }
    // The picture tiled behind the text (none: the paper colour) and whether
    // it scrolls with the text. The picture is stored with the text and
    // stays behind the texts read or cleared later that bring none.
    void SetBackgroundImage(std::shared_ptr<const gdi::Bitmap> image);
    const std::shared_ptr<const gdi::Bitmap>& BackgroundImage() const { return text_->BackgroundImage; }
    void SetBackgroundScrolling(bool scrolling);
    bool BackgroundScrolling() const { return text_->BackgroundScrolling; }
    // The text's protection rules; with edit fields on, the cursor goes into a field.
    void SetProtectedProp(uint16_t rules);
    uint16_t ProtectedProp() const { return text_->ProtectedProp; }
    // The scroll position stays through what runs between; the outermost end
    // with restore puts it back.
    void BeginKeepPosition();
    void EndKeepPosition(bool restore);
    // Which part of the text is edited: 0 the body, 1 the header, 2 the footer.
    void SetWorkOnText(uint8_t part);
    uint8_t WorkOnText() const { return text_->EditedKind; }
    std::function<void()> OnWorkOnTextChanged;

    // ================= zoom and scrolling
    // Percent; values below 10 become 10.
    void SetZooming(int32_t percent);
    int32_t Zooming() const { return text_->Zoom; }
    // Width or full page: the zoom follows the view's size; a zoom set by hand ends it.
    void SetAutoZoom(TRtAutoZoom mode);
    TRtAutoZoom AutoZoom() const { return autoZoom_; }
    void ApplyAutoZoom(bool width, bool fullPage);
    // Screen pixels that the automatic zoom keeps free beside the page.
    void SetXOffset(int32_t pixels);
    int32_t XOffset() const { return xOffset_; }
    // Half the gap between pages (the page setup keeps the whole gap).
    void SetYOffset(int32_t value);
    int32_t YOffset() const;
    // The layout flag word: rtlayNormal, rtlayPageGap, rtlayLayout,
    // rtlayFullLayout or rtlayShowManualPageBreaks; other values give rtlayNormal.
    void SetLayoutMode(uint16_t mode);
    uint16_t LayoutMode() const { return text_->LayoutFlags; }
    // Font sizes in percent: 0 or less gives 100, values up to 10 give 10.
    void SetResizing(int32_t percent);
    int32_t Resizing() const { return text_->FontSizePercent; }
    // Edit-box modes (rtem... bits): a limited height and a text flowing on
    // to the next box exclude each other, the one switched on last wins.
    void SetEditBoxModes(uint8_t modes);
    // On: lines wrap at the window's width (less the gaps beside the text)
    // and the text never scrolls sideways; off: at the page's text width.
    void SetWordWrap(bool on);
    bool WordWrap() const { return wordWrap_; }
    // rm1440 lays the text out at 1440 units per inch, as printed; painting
    // lines into another canvas needs it, flowing into rectangles refuses it.
    void SetScreenResMode(TRtScreenResMode mode);
    TRtScreenResMode ScreenResMode() const { return text_->ScreenResMode(); }
    // Paints lines from line number firstLine (0-based, counted through all
    // paragraphs) at (x, y) in layout units of the canvas: lineCount lines
    // (0: all) as far as their bottom stays within maxHeight (0: no limit).
    // Answers the next line number, 0 when the text ended, -1 when there is
    // no such line or the text may not paint now. ERtEngineModeError
    // outside rm1440. The editor's view is kept.
    int32_t PaintLinesToCanvas(gdi::Canvas& canvas, int32_t x, int32_t lineCount, int32_t firstLine, int32_t maxHeight,
                               int32_t y);
    // Flows the text into rectangles (screen pixels at 100 %) of the canvas:
    // mode 2 lays the text out at the rectangle's width on that canvas, 4 gives
    // it back to the editor, 0 measures and any other mode paints the lines
    // from line number start that fit into height. Answers the next start, 0
    // when the text ended (-1 for no such line). Without mode 2 first a
    // painting call lays out and gives back by itself. ERtEngineModeError in rm1440.
    int32_t PaintPageToCanvas(gdi::Canvas& canvas, int32_t x, int32_t mode, int32_t start, int32_t height,
                              int32_t width, int32_t y);
    // How PaintPageToCanvas flows the text: PrintFlags take the editor's look
    // instead of the printout's (rtpfScreenLook), go on to the next page break
    // whatever the height (rtpfToPageBreak), read start as a paragraph index
    // (rtpfParagraphStart) or as a character position at which painting begins
    // exactly, the next start then being one too (rtpfCharacterStart);
    // rtpoSkipEmptyLines of PrintFlowOptions passes over empty lines at the start.
    static constexpr uint32_t rtpfScreenLook = 0x10;
    static constexpr uint32_t rtpfToPageBreak = 0x20;
    static constexpr uint32_t rtpfParagraphStart = 0x40;
    static constexpr uint32_t rtpfCharacterStart = 0x80;
    static constexpr uint32_t rtpoSkipEmptyLines = 0x01;
    uint32_t PrintFlags = 0;
    uint32_t PrintFlowOptions = 0;
    // The bottom on the canvas of the last line those two painted (in their units).
    int32_t LastPaintedBottom() const { return lastPaintedBottom_; }
    // The component's name, for messages.
    std::string Name;
    uint8_t EditBoxModes() const { return text_->EditBoxModes; }
    // The most characters the text takes (paragraph ends count two); 0 is no limit.
    void SetMaxLength(int32_t length);
    int32_t MaxLength() const { return text_->MaxTextLength; }
    // Which scroll bars the window may show; a box of limited height shows no vertical one.
    void SetScrollBars(TRtScrollStyle style);
    TRtScrollStyle ScrollBars() const { return scrollBars_; }
    // The content's size and the view's offset, screen pixels.
    int32_t ContentHeight() const;
    // The largest vertical scroll position a bar offers (0: the text fits).
    int32_t VertScrollMaximum() const;
    int32_t ContentWidth() const;
    int32_t VertPosition() const;
    int32_t HorzPosition() const;
    void ScrollVertTo(int32_t position);
    void ScrollHorzTo(int32_t position);
    // Scroll-bar codes: 0/1 a line, 2/3 a page, 6/7 to the start or end.
    void VertScroll(int32_t code);
    // Scrolls so that the cursor line is in view.
    void ScrollToCursor();
    // For a vertical ruler: the top (window pixels) and height (layout units)
    // of the page of the first line from the cursor line on that starts a
    // page; unless anyLine, that line must also end above the window's
    // bottom. False when there is none.
    bool GetPageRulerInfo(bool anyLine, int32_t& pageTop, int32_t& pageHeight) const;
    void WheelSteps(int32_t steps);

    // ================= keys (Qt key codes) and characters
    // Answers whether the key was handled.
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Types the bytes of the text's charset; control codes 8, 9, 10, 12, 13 and 127 edit.
    void TypeChars(const std::string& chars);
    // Types characters as keys and input methods give them: control codes
    // edit as in TypeChars; a character the current font's charset lacks goes
    // into a variant of the font whose charset holds it (a Chinese, Japanese
    // or Korean letter into one with a double-byte charset); one that no
    // charset holds is dropped and told to OnLettersLeftOut.
    void TypeText(std::u16string_view text);
    // Puts plain characters in at the cursor as typing does, each in a font
    // whose charset holds it (see TypeText), the one of the letter before in
    // its line where that holds it too; tab and CR are kept, other control
    // codes dropped. Painted as keys, each run of one font paints the lines
    // its wrap changed as a key does.
    void InputWide(std::u16string_view text, bool paintedAsKeys = false);
    // ================= input methods (RtEditorCoreInputMethod.cpp)
    // Applies an input method's event as the platform's own text editor
    // does: text coming in first takes the place of the selection; the
    // commit replaces its range around the cursor (counted in the UTF-16
    // units of the letters, as InputMethodQuery gives them, each paragraph
    // end one; cut at the text's ends and at a table cell's edges) through
    // the text's deletion and typing as an undo step of its own; a
    // Selection attribute selects; the pre-edit is laid into the line at the
    // cursor as its letters would be typed there, with the input method's
    // looks and its cursor as the caret, and taken out again before
    // anything else reads or changes the text: it is never stored and
    // leaves no undo step. A read-only text takes neither commit nor pre-edit.
    void ApplyInputMethodEvent(const QInputMethodEvent& event);
    // The answers an input method asks for about the text: the letters of
    // the cursor paragraph near the cursor (a bounded stretch of a long
    // one), cursor and anchor in them, the selection (paragraph ends as
    // U+2029), the cursor's place in the whole text, the look of new text
    // and the length limit, all as if no pre-edit were laid in.
    // Rectangles, hints and enabling are the window's.
    QVariant InputMethodQuery(Qt::InputMethodQuery query) const;
    // What an input method is composing, and where its own cursor stands in it.
    bool Preediting() const { return !preedit_.text.empty(); }
    const std::u16string& PreeditText() const { return preedit_.text; }
    // Whether the pre-edit now stands in the text's lines.
    bool PreeditLaidIn() const { return laidPreedit_ != nullptr; }
    // While an input method's event is applied, or a pre-edit goes in or
    // out, the caret and the text are on their way: the window tells the
    // input method of them (its cursor rectangle, the text around the
    // cursor) once they are there, not on each letter.
    bool InputMethodNewsWait() const { return inputMethodNewsWait_ > 0; }
    // The pre-edit goes without a trace (cancelled, or the user went
    // elsewhere): its letters leave the text, the cursor stands where it was.
    void DropPreedit();
    // Whether two window points stand for one place of the text (PlaceAtPoint).
    bool PointsAtOnePlace(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // The cursor to the place at a window point, nothing selected.
    void PutCursorAtPoint(int32_t x, int32_t y);
    // Where a window point falls in the pre-edit, as Qt's editor tells an
    // input method: its units from the pre-edit's start, a point on the
    // pre-edit giving 0 to its length (-1 before it, more past it).
    int32_t PreeditIndexAt(int32_t x, int32_t y);
    // While it lasts the text is without the pre-edit (written or read
    // whole, as stored); then the pre-edit is laid in again. Every command
    // that reads or changes the text or its looks holds one from its entry
    // (commands, the attribute control, inserting, pasting, dropping,
    // finding, saving): it never stores or reads the pre-edit, and the look
    // it gives new text is the look the pre-edit is laid in with, which its
    // commit takes.
    class TPreeditAside {
    public:
        explicit TPreeditAside(TRtEditorCore& core);
        ~TPreeditAside();
        TPreeditAside(const TPreeditAside&) = delete;
        TPreeditAside& operator=(const TPreeditAside&) = delete;

    private:
        TRtEditorCore& core_;
        bool laid_;
    };
    void Undo();
    void Redo();
    void SelectAll();
    void CancelSelection();
    // Tab and Shift+Tab step through table cells; outside tables Ctrl+Tab and
    // Shift+Tab go to these events (unhandled without them).
    std::function<void()> OnCtrlTabPressed;
    std::function<void()> OnShiftTabPressed;
    // A word delimiter is being typed.
    std::function<void(char delimiter)> OnAfterCompleteWord;

    // ================= mouse, window pixels (RtEditorCoreMouse.cpp)
    void MouseDown(int32_t x, int32_t y, bool shift, bool doubleClick);
    // A press right after a double click, as Qt's editor takes it: the
    // cursor's paragraph is selected with its end (where a paragraph follows
    // outside tables), the cursor after it, and a drag from there selects
    // whole paragraphs. False where the editor selects nothing by the mouse.
    bool TripleClick();
    // Without a button held: finds the pointer's shape; with ctrl a column
    // border drag moves only the border of the cell under the mouse.
    void MouseMove(int32_t x, int32_t y, bool ctrl = false);
    void MouseUp(int32_t x, int32_t y, bool shift);
    // The right (or middle) button: the word event, else the cursor goes to
    // the point when nothing is selected.
    void RightMouseDown(int32_t x, int32_t y, Qt::KeyboardModifiers modifiers);
    bool Selecting() const { return selecting_; }
    // A drag that selects ends without a release (the release went elsewhere).
    void EndMouseSelecting() { selecting_ = false; }
    bool ResizingColumn() const { return resizing_; }
    TRtMouseShape MouseShape() const { return shape_; }
    // A single click on a link fires OnHyperLink (else a double click does).
    bool OneClickHyperlink = false;
    // No selection by double click or by dragging the mouse; switching it on drops the selection.
    void SetNoBlockMarking(bool on);
    bool NoBlockMarking() const { return noBlockMarking_; }
    // The caret is hidden and presses place no cursor.
    bool CaretDisabled = false;
    // The link's visible text, the character index of the pressed character and its target.
    std::function<void(const std::string& text, int32_t index, const std::string& target)> OnHyperLink;
    // The word under the right button (or the cursor, for the menu key) with
    // the attribute of its first character and its character index; a
    // handler may change both, and the word in the text changes with them.
    std::function<void(TAttr& attr, std::string& word, int32_t index, int32_t x, int32_t y,
                       Qt::KeyboardModifiers modifiers)>
        OnMouseDownRight;
    // Fires OnMouseDownRight for the word at a window point; false without a handler or word.
    bool RightClickWord(int32_t x, int32_t y, Qt::KeyboardModifiers modifiers);
    // Window pixels to layout units of the text's window.
    int32_t ToLayout(int32_t pixels) const { return text_->UnscaleByZoom(pixels); }
    bool PointInSelection(int32_t x, int32_t y);
    // The character position under a window point; -1 outside the text.
    int32_t IndexAtPoint(int32_t x, int32_t y);
    // Embedded objects under the mouse and their linked data
    // (RtEditorCoreMouse.cpp, RtEditorCoreObjects.cpp).
    // The object at a window point (only with rtObjectSelecting); null for
    // none. Fields (page numbers and the like) are text here, not objects.
    TTextObj* ObjectAtPoint(int32_t x, int32_t y);
    // A click on an object: OnTextObjectClick may ignore it; an edit request
    // (a double click, which fires OnTextObjectEdit instead) or a click within
    // 500 ms of the last one on an object opens it (TRtObject::Activate),
    // any other click selects it; OnTextObjectSelect follows. False when ignored.
    bool ObjectClick(TTextObj* reference, bool editRequest);
    std::function<void(TTextObj* reference, bool& ignore, TRtObject& object)> OnTextObjectClick;
    std::function<void(TTextObj* reference, bool selected)> OnTextObjectSelect;
    std::function<void(TTextObj* reference, bool activatable)> OnTextObjectEdit;
    // Milliseconds of a steady clock, for the click deadline; tests give their own.
    std::function<int64_t()> ObjectClickClock;
    // Takes an object the text creates or reads: its linked data comes from
    // OnTextObjectLoadStreamEvent, else from the file of its stream name
    // (as given, in HTMLFilePath, then beside the file the text was loaded from); OnTextObjectCheckProperties
    // then sees it. Each object of the text is taken once, when the text is
    // laid out after it came in.
    void LoadTextObject(TRtObject& object, int32_t mode);
    std::function<void(TRtObject& object, const std::string& streamName, bool& loaded, int32_t mode)>
        OnTextObjectLoadStreamEvent;
    std::function<void(TRtObject& object, int32_t mode)> OnTextObjectCheckProperties;

    // Mouse events over embedded objects, before the editor handles the
    // press, move or release: the point relative to the object's top-left
    // corner (window pixels). TextObjectMouse fires the one of the kind
    // (0 down, 1 move, 2 up) for the object at a window point; false without one.
    using TTextObjectMouseEvent = std::function<void(TTextObj* reference, int32_t x, int32_t y,
                                                     Qt::KeyboardModifiers modifiers, Qt::MouseButton button,
                                                     TRtObject& object)>;
    TTextObjectMouseEvent OnTextObjectMouseDown;
    TTextObjectMouseEvent OnTextObjectMouseMove;
    TTextObjectMouseEvent OnTextObjectMouseUp;
    bool TextObjectMouse(int kind, int32_t x, int32_t y, Qt::KeyboardModifiers modifiers, Qt::MouseButton button);
    // An object was moved with its frame (the text is changed by then).
    std::function<void(TTextObj* reference)> OnTextObjectMove;
    // Asked for the picture of an image object whose data is linked by its
    // stream name: a handler fills the graphic (the bytes of a picture file
    // and their kind) and answers true; the object then counts as loaded.
    std::function<bool(const std::string& streamName, TRtGraphic& graphic)> OnHTMLBitmapRequest;

    // ================= selection and cursor by character positions
    // (every character and each paragraph end count one)
    // Selects length characters from start and shows them.
    void SetSelection(int32_t start, int32_t length);
    // The selection's start and length; both 0 when nothing is selected.
    int32_t SelStart() const;
    int32_t SelLength() const;
    // A start and a length given one after the other select once both were
    // given; a length of 0 or less drops the selection (and a start waiting
    // for it). A start makes the look at that place the insertion attribute.
    void SetSelStart(int32_t start);
    void SetSelLength(int32_t length);
    bool HasSelection() const;
    // The cursor's character index; setting it (negative as 0) drops the
    // selection and scrolls to the cursor.
    int32_t CursorIndex() const { return text_->GetCursorIndex(); }
    void SetCursorIndex(int32_t index);
    // The page of the cursor line (0 the first page) and the cursor to the
    // first line of a page; false, and nothing moves, when there is no such page.
    int32_t CursorPage() const { return text_->GetCursorPage(); }
    bool GoToPage(int32_t page);
    // Moves the cursor by a text code (TRtRTFTextInput::MoveCursor); a start or
    // length still waiting for its partner is forgotten.
    void MoveCursor(int32_t code, bool extend);

    // ================= drag and drop, window pixels
    // Marks where a drop would land; false when the text takes no drop there
    // (the editor's own block of table cells lands only outside tables).
    bool DragOver(int32_t x, int32_t y, bool fromSelf = false);
    void DragLeave();
    // Drops data at a point: the editor's own selection moves there (or is
    // copied); data from elsewhere is pasted (as plain text only when asked).
    bool DropData(const QMimeData& data, int32_t x, int32_t y, bool fromSelf, bool copy, bool plainOnly);
    // A file dropped from the desktop: ".rtf", ".txt", ".htm" and ".html"
    // files are read in at the point; false for others.
    // With AcceptFiles only (off after creation); OnDropFile sees each file
    // first, at the cursor placed at the drop point, and may clear load:
    // the drop then counts as taken and nothing is read.
    bool DropFile(const std::string& fileName, int32_t x, int32_t y);
    bool AcceptFiles = false;
    std::function<void(const std::string& fileName, bool& load)> OnDropFile;
    // Reads a file in at the cursor (into an empty text: as the text): the
    // combining marks a text file starts with join the letter before the
    // cursor, as pasted ones do. May raise, as reading does.
    void LoadFileAtCursor(const std::string& fileName);
    bool DragAndDropSupport = true;
    // The selection of another editor dropped here: copied, or moved out of
    // it when this editor has rtMDIDragAndDrop and Ctrl is not held.
    bool DropFromEditor(TRtEditorCore& source, int32_t x, int32_t y, bool ctrl);
    bool MovesFromOtherEditors(bool ctrl) const { return !ctrl && text_->HasEditOption(rtMDIDragAndDrop); }

    // ================= text access
    std::string GetText();
    void SetText(const std::string& text);
    std::string GetSelText();
    void SetSelText(const std::string& text);
    // Inserts at the cursor through the typing engine, with undo. Under
    // BeginUpdate it writes straight into the text (a string without CR, form
    // feed or DEL as one piece in place of the selection): no undo, no change
    // event, no repaint.
    void InsertText(const std::string& text);
    // The same for a zero-terminated string; under BeginUpdate the selection stays.
    void InsertPChar(const char* chars);
    // A table row built from the record after the cursor paragraph; false
    // without cells or when the text may not be changed.
    bool ApplyRowRecord(int32_t cellCount, TRtRowCell* cells);
    // Background and text colour of selected text.
    void SetHighLightColor(gdi::Color color);
    gdi::Color HighLightColor() const { return text_->SelectionColor; }
    void SetHighLightTextColor(gdi::Color color);
    gdi::Color HighLightTextColor() const { return text_->SelectionTextColor; }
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
    // The same with characters of any kind, each in a font whose charset holds it.
    void ReplaceSelection(std::u16string_view text);
    // Adds or removes style bits on the selection (or the insertion attribute).
    void SetStyleBits(uint32_t bits, bool on);
    // After the cursor moved: new text takes the look of the character before
    // the cursor (after a blank or tab that a character follows, of that one,
    // unless `wordAfterBlank` is off).
    void UpdateInsertAttr(bool wordAfterBlank = true);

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
    // The same with patterns of any characters (the ones above are Windows-1252 text).
    bool FindText(std::u16string_view pattern, bool backward);
    int32_t ReplaceAllText(std::u16string_view pattern, std::u16string_view replacement, bool fromCursor);
    // Whether the selection is exactly a hit of the pattern under the
    // finder's options (case, whole words, wildcard); the finder then holds it.
    bool SelectionMatches(std::u16string_view pattern);

    // ================= stepping through words (RtEditorCoreWords.cpp)
    // The finder callers step through the text with, bound to the text and
    // reset; the found flag is cleared.
    TRtTextFinder& GetFinder();
    // The next non-empty word (empty at the text's end; the call after
    // that starts over). After SelectFoundText the step starts at the cursor.
    std::string PrepareFinder();
    // Selects the word found last, the cursor at its end; false when there is none.
    bool SelectFoundText();
    // Replaces the word found last by the text as one undo step; nothing
    // once it was selected (SelectFoundText: the user may have moved on) or
    // without a word found. True when replaced.
    bool FinderReplace(const std::string& text);
    // Clears the word checker's marks of every character of the body text
    // (misspelled, checked, its places to hyphenate) and repaints it; where
    // places went, the text is laid out without them, as a text opened
    // without a checker is (no word is checked meanwhile).
    void ClearSpellingMarks();
    void SetFoundFlag() { foundFlag_ = true; }
    // Scrolls the cursor into view and repaints.
    void ScrollAndRepaint();
    bool FoundFlag() const { return foundFlag_; }
    // The window y of the bottom of the line where the selection ends.
    int32_t GetFoundTextScreenPos() const;

    // ================= tables
    // Inserts a table of columns (at most 100) x rows after the cursor
    // paragraph as one undo step, with or without borders; the first row
    // takes the texts, one per cell (texts beyond its cells are not used).
    // A table of no columns or rows is refused.
    bool InsertTable(int32_t columns, int32_t rows, bool borders, const std::vector<std::string>& texts = {});
    // The table-size picker's table: at the cursor, which splits its
    // paragraph (in a table cell as InsertTable); one undo step.
    bool InsertTableAtCursor(int32_t columns, int32_t rows, bool borders);

    // The selection as the clipboard takes it; none for a selection of nothing.
    std::unique_ptr<QMimeData> CopyToMime();
    // Whether the selection holds any letter, paragraph end or marked cell.
    bool SelectsLetters() const;
    // Pastes RTF, else plain text; false when nothing was pasted.
    bool PasteFromMime(const QMimeData& data);
    // Told after each paste, drop and file read how many characters it left
    // out because no code page of the text holds them; 0 when it kept all.
    std::function<void(int64_t count)> OnLettersLeftOut;
    // Told after a paste or drop that offered text that did not come (larger
    // than the editor takes, or not handed over), or only a web page's
    // (HTML, which the editor does not read): nothing went in.
    std::function<void(bool webPageOnly)> OnPasteRefused;
    // Runs a paste, drop or file read, then tells OnLettersLeftOut what it
    // left out: once, also for the reads it makes itself. Nothing is told
    // when it raises.
    bool TellingLettersLeftOut(const std::function<bool()>& read);
    bool CanPasteFrom(const QMimeData* data) const;
    // Sees the paragraphs read in while pasting or dropping, before they go
    // into the text; clearing doIt drops them.
    std::function<void(bool& doIt, TParagraph*& chain)> OnBeforePasteEvent;
    // The cursor one character forward or back, across lines and paragraphs;
    // false at the text's end or start. Both mark the cursor paragraph for repaint.
    bool StepForward() { return StepCursor(true); }
    bool StepBack() { return StepCursor(false); }
    // The character at the cursor (CR at the end of its line) and its
    // attribute (there the insertion attribute).
    char CharAtCursor();
    TAttr AttrAtCursor();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    uint16_t ClipboardOptions = 0;
    // Asked before a copy (also of a drag) or a cut; clearing the flag cancels it.
    std::function<void(bool& allow)> OnBeforeCopyEvent;
    std::function<void(bool& allow)> OnBeforeCutEvent;
    // Whether something is selected and whether the clipboard holds something
    // to paste, for tool bars: on focus, after a copy and after a mouse release.
    std::function<void(bool selection, bool paste)> EditStateEvent;
    void CanPaste();
    // The copy of a drag may start (OnBeforeCopyEvent did not forbid it).
    bool CopyAllowed();
    // Embedded objects on the clipboard (RtEditorCoreClipboard.cpp): a
    // selected object is copied as itself, as a PNG picture where it is one,
    // and as RTF; a picture from elsewhere is pasted when no text is.
    TRtObject* SelectedObject() const;

    // ================= printing
    TRtPrinterEngine& PrintParameter() { return printEngine_; }
    TRtPaperDefinitionCollection& PaperDefs() { return printEngine_.PaperDefs(); }
    // Prints pages first to last (1-based) through the printer wrapper; the number of pages output.
    int32_t PrintPages(int32_t first, int32_t last);
    int32_t Print() { return PrintPages(0, 16777215); }

    // ================= display properties (RtEditorCoreDisplay.cpp)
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
    // Transparency, visibility and the background stored with the text:
    // a transparent editor shows what lies under its window (the backdrop,
    // window pixels, given by the window before it paints) behind the text
    // in place of the paper and the background picture.
    void SetTransparent(bool on);
    bool Transparent() const { return transparent_; }
    void SetBackdrop(std::shared_ptr<const gdi::Bitmap> picture);
    // The control as the program shows or hides it; a hidden editor laid
    // out again keeps its cursor and scroll position.
    void SetVisible(bool on) { visible_ = on; }
    bool Visible() const { return visible_; }
    // Whether a text read takes the background picture it brings, and a text
    // written stores its own (a picture set by SetBackgroundImage included).
    void SetBackgroundLoadFromFile(bool on) { text_->BackgroundLoadFromFile = on; }
    bool BackgroundLoadFromFile() const { return text_->BackgroundLoadFromFile; }
    void SetBackgroundSaveToFile(bool on) { text_->BackgroundSaveToFile = on; }
    bool BackgroundSaveToFile() const { return text_->BackgroundSaveToFile; }

    // ================= shared undo stack and pass-throughs (RtEditorCoreTextAccess.cpp)
    // An undo stack shared with other texts, or null for the text's own.
    // The stack must outlive the editor or be unset first.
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
    // Style collection, I/O result and the stored formats (RtEditorCoreTextAccess.cpp)
    // After the link, the collection gives the cursor paragraph its style, and
    // new text takes the look of a styled paragraph.
    void SetRtStyleCollection(TRtCustomStyleCollection* collection) override;
    // How the text's last load or save ended (0 done, 5 failed or running).
    uint8_t GetLastIOResult() const { return uint8_t(text_->LastIOResult); }
    void SetLastIOResult(uint8_t result) { text_->LastIOResult = result; }
    // Switching lays the text out again; plain text keeps only the characters.
    TRtMemoryFormat MemoryFormat() const { return text_->IsAttrMode() ? fmRichText : fmPlainText; }
    void SetMemoryFormat(TRtMemoryFormat format);
    // How saving writes pictures and embedded objects.
    TRtWriteBitmapMode WriteBitmapMode() const { return text_->WriteBitmapMode; }
    void SetWriteBitmapMode(TRtWriteBitmapMode mode) { text_->WriteBitmapMode = mode; }
    TRtObjectWriteRTFModeGlobal WriteObjectMode() const { return text_->WriteObjectMode; }
    void SetWriteObjectMode(TRtObjectWriteRTFModeGlobal mode) { text_->WriteObjectMode = mode; }
    // The folder searched for the data of linked objects.
    const std::string& HTMLFilePath() const { return text_->HTMLFilePath; }
    void SetHTMLFilePath(const std::string& path) { text_->HTMLFilePath = path; }
    // Given to the print engine by each print job of the editor.
    TRtPrintEvent PrintHeader;
    TRtPrintEvent PrintFooter;

    // ================= events
    std::function<void()> OnChange;
    std::function<void()> OnChangeModified;
    std::function<void()> OnChangeZooming;
    std::function<void()> OnSelectionChange;
    // Tool links: the text posted change kinds (TakePendingChanges has them), and the cursor to a window point.
    std::function<void()> OnChangesPosted;
    bool PlaceCursorAt(int32_t x, int32_t y, bool extend) { return PlacePoint(x, y, extend); }

    // ================= TRtCustomRtfEditClass
    void InputCharAt(bool toEnd, int32_t index, TRtCustomRtfEditClass* source, char ch) override;
    void SaveToStreamAndClear(bool clear, TStream& stream) override;
    bool ExecuteCommand(int32_t) override { return false; }
    // The page's size or orientation changed: an automatic zoom fits the new page.
    void DoChangePageSize() override;
    bool ExecuteValueCommand(int32_t, int32_t) override { return false; }
    void UpdateClientSize() override;
    TTextHeader* GetHeader() override;
    TRtRTFText* GetTextInput() override { return text_.get(); }

private:
    void ApplyNewestGroup(bool redo);
    void ShowUndoneAsEdit(bool selected);
    void FitCaretToInsertAttr();
    void TakeInsertAttr(TAttr attr);
    // After letters were taken out or an undo or redo: the look at the
    // cursor, or a new text's where the text is left empty.
    void TakeLookAfterRemoval();
    // The look a new text types in (the owner's, TRtRTFTextInput::DefaultFont).
    void TakeNewTextLook();
    // The cursor's place, its line's length and the paragraph count: a key
    // that leaves them as they were took nothing.
    struct TTakenStamp {
        const TParagraph* par = nullptr;
        const TLine* line = nullptr;
        int32_t offset = 0;
        uint32_t length = 0;
        int32_t lastParagraph = -1;
        bool operator==(const TTakenStamp& other) const = default;
    };
    TTakenStamp TakenStamp() const;
    // New text takes its font's variant in the keyboard's character set.
    void TakeKeyboardCharset();
    void ApplyBackground();
    uint8_t dbcsMode_ = 0;
    uint8_t keyboardCharset_ = 0;
    bool transparent_ = false;
    bool visible_ = true;
    bool Shown() const { return visible_ && (!window_ || window_->EditorShown()); }
    TRtUndoStack* undoStack_ = nullptr;
    // Hooks the special attribute objects and sets the paper colour; leaves a shared undo stack.
    void InitDisplay();
    void ReleaseDisplay();
    std::unique_ptr<TRtEditText> text_;
    std::unique_ptr<gdi::BitmapCanvas> buffer_;
    TRtPrinterEngine printEngine_;
    TRtTextFinder finder_;
    TRtTextFinder wordFinder_;
    bool foundFlag_ = false;
    bool fullPaint_ = true;
    bool allChanged_ = true;  // since the window last asked
    bool paintingBuffer_ = false;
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
    // A double or triple click selects a word or a paragraph: a drag after
    // it, and a Shift+click while the selection is the one the click (or such
    // a drag or Shift+click after it) left, go on by whole words or
    // paragraphs, as in Qt's editor (while the paragraphs stand as they were).
    struct TPlace {
        TParagraph* par = nullptr;
        int32_t offset = 0;  // in the paragraph
        bool operator==(const TPlace&) const = default;
    };
    struct TUnitSelection {
        TParagraph* clicked = nullptr;  // the paragraph clicked three times; none for a word
        TPlace first, last;             // the word clicked twice
        TPlace anchor, cursor;          // the selection the click or the last extension left
        uint64_t epoch = 0;
    };
    std::optional<TUnitSelection> unitSelection_;
    bool UnitSelectionHolds() const;
    static TPlace AnchorPlace(const TRtEditText& t);
    // The units outlast text dropped in from elsewhere (or a copy dropped),
    // as Qt's editor keeps its word or paragraph while it is there to keep:
    // each place stays or moves on with the letters after the drop point,
    // and the units hold for the selection the drop leaves. Kept before the
    // drop, the cursor at the drop point, and given back after it.
    struct TKeptPlace {
        bool after = false;  // at or after the drop point: counted from the text's end
        int32_t par = 0;     // the paragraph's index (after: paragraphs before the last)
        int32_t offset = 0;  // bytes into it (after: bytes before its end)
    };
    struct TUnitsOverDrop {
        std::optional<TKeptPlace> first, last, clicked;  // none where the units hold none
    };
    std::optional<TUnitsOverDrop> KeepUnitsOverDrop() const;
    void UnitsAfterDrop(const TUnitsOverDrop& kept);
    void KeepUnitSelection();
    void ExtendByUnits(int32_t x, int32_t y);
    void SelectParagraphs(TParagraph* first, TParagraph* last, bool backward);
    void DragParagraphs(int32_t x, int32_t y);
    void ExtendByWords(int32_t x, int32_t y);
    void SelectFromTo(const TPlace& anchor, const TPlace& cursor);
    bool cutting_ = false;
    bool noBlockMarking_ = false;
    bool deleting_ = false;  // Backspace or Delete runs
    TRtAutoZoom autoZoom_ = rtAutoZoomOff;
    int32_t xOffset_ = 0;
    int32_t keepPositionCount_ = 0;
    int32_t keptVert_ = 0;
    int32_t keptHorz_ = 0;
    TRtScrollStyle scrollBars_ = TRtScrollStyle::ssBoth;
    bool applyingAutoZoom_ = false;
    bool wordWrap_ = false;
    // The text's view as the editor has it, given back when this ends: while
    // lines are painted into another canvas or the text flows into its rectangles.
    class TForeignView {
    public:
        TForeignView(TRtEditText& text, gdi::Canvas& canvas, int32_t x);
        ~TForeignView();
        TForeignView(const TForeignView&) = delete;
        TForeignView& operator=(const TForeignView&) = delete;
        // Lays the text out at this width (layout units) until the view ends.
        void WrapAt(int32_t width);

    private:
        TRtEditText& t_;
        gdi::Canvas* canvas_;
        uint32_t paintModes_;
        int32_t leftInset_, topInset_, vertScroll_, horzScroll_, zoom_, widthPx_, widthTwips_;
        bool wrapped_ = false;
    };
    std::optional<TForeignView> flow_;
    int32_t lastPaintedBottom_ = 0;
    void EndFlow();
    void RefuseScreenResMode(bool fine) const;
    void InsertWhileUpdating(const std::string& text, bool replaceSelection);
    int32_t PaintLineRun(int32_t first, int32_t lineCount, int32_t maxHeight, int32_t y, bool paint);
    // Where and how far a run of lines paints (the flow's print flags).
    struct TLineRun {
        int32_t lineCount = 0;
        int32_t maxHeight = 0;
        bool toPageBreak = false;
        bool skipEmpty = false;
        int32_t firstOffset = 0;  // the first line begins at this character
    };
    void PaintLinesFrom(TParagraph*& par, TLine*& line, const TLineRun& run, int32_t y, bool paint);
    void PaintLineTail(TParagraph* par, TLine* line, int32_t offset);
    int32_t FlowLines(int32_t start, int32_t height, int32_t y, bool paint);
    int32_t pressX_ = 0;
    int32_t pressY_ = 0;
    // A press scrolls its line into view. The release and the double click
    // that follow read their place in the text as the press saw the view, not
    // where the line moved to: the view's scroll at the press, and after the
    // press or its release.
    int32_t scrollAtPress_ = 0;
    int32_t scrollAfterClick_ = 0;
    int32_t ScrollAtPress() const;
    TRtMouseShape shape_ = TRtMouseShape::Text;
    TParagraph* borderCell_ = nullptr;  // the cell whose right border is under the mouse
    bool resizing_ = false;
    int32_t resizeX_ = 0;  // layout units

    bool HasFocus() const { return window_ && window_->EditorHasFocus(); }
    // TRtLayoutHost
    void Invalidate() override;
    void AreaPainted(const gdi::Rect& area) override;
    void AreaMoved(const gdi::Rect& area, int32_t dy) override;
    bool ScrollWindow(int32_t dx, int32_t dy, const gdi::Rect& area) override;
    void CaretPositionChanged() override;
    bool VertExtentChanged() override;
    void HorzExtentChanged() override;
    int32_t ClientWidth() const override { return viewWidth_; }
    int32_t ClientHeight() const override { return viewHeight_; }
    // Without a listener the kinds are dropped, so that the text posts again later.
    void PostChangeNotification(int32_t) override { OnChangesPosted ? OnChangesPosted() : void(text_->TakePendingChanges()); }
    // After the cursor or the selection moved: a new undo group, the look at the cursor for new text.
    void AfterMove();

    // ---- undo steps of keys, input methods and the clipboard (RtEditorCoreUndoSteps.cpp;
    // which edits join, end or make a step: TRtUndoGrouping)
    // A place in the text as undo records keep it: paragraph index and offset in the paragraph.
    struct TTextPlace {
        int32_t par = -1;
        int32_t offset = 0;
        bool operator==(const TTextPlace& other) const = default;
    };
    // A paragraph's letters with their looks and its own look, as they show,
    // to tell whether an edit gave it back as it was: a letter kept in
    // another charset's copy of the same face shows alike.
    struct TParagraphState {
        struct TRun {
            std::u16string letters;
            TAttr look;        // its font: the mark's
            std::string face;  // the font's name
        };
        std::vector<TRun> runs;
        TParagraph look;  // without its links, lines and objects
        std::optional<TParExtra> extra;
        static TParagraphState Of(const TParagraph& par, const TRtEditText& t);
        // Of the characters [from, to) of the pieces from `first` on, with the look of `par`.
        static TParagraphState Of(const TParagraph& par, const TLine* first, int32_t from, int32_t to,
                                  const TRtEditText& t);
        bool operator==(const TParagraphState& other) const;
    };
    TRtUndoGrouping undoGrouping_;
    // The newest step that the editor's edits made: where undo puts the cursor.
    struct TNewestStep {
        TTextPlace undoCursor;
        // What the step's first edit may give back (the paragraphs from
        // `givenBackFrom` on as they were, the paragraph count and the undo
        // list's length before it), for the edits that join the step.
        // (`givenBackByRecord`: the one paragraph compared with what the
        // step's first undo record keeps of it, no state taken.)
        int32_t givenBackFrom = -1;
        std::vector<TParagraphState> givenBack;
        bool givenBackByRecord = false;
        int32_t paragraphsBefore = 0;
        size_t recordsBefore = 0;
    };
    TNewestStep newestStep_;
    // The cursor counted in characters: its place in its paragraph, its
    // index in the text, and its paragraph's length.
    struct TCursorCount {
        TTextPlace place;
        int32_t index = 0;
        int32_t parLength = 0;
        bool operator==(const TCursorCount& other) const = default;
    };
    // The count made at the newest edit's end, good while the cursor, the
    // paragraphs, the pieces' lengths and the undo list are as they were:
    // a key after a key counts nothing again in a long paragraph.
    struct TKeptCursorCount {
        TCursorCount count;
        const TParagraph* par = nullptr;
        const TLine* line = nullptr;
        int32_t offset = -1;
        uint64_t epoch = 0, freed = 0, lengths = 0;
        const void* newest = nullptr;
        size_t records = 0;
        bool operator==(const TKeptCursorCount& other) const = default;
    };
    TKeptCursorCount keptCursorCount_;
    TKeptCursorCount CursorCountStamp() const;
    TCursorCount CountCursor() const;
    void KeepCursorCount(const TCursorCount& count);
    // The undo step of one edit of the keys, input methods or clipboard, from
    // its start to its end; edits inside it belong to it.
    class TEditStep {
    public:
        TEditStep(TRtEditorCore& core, TEditKind kind);
        ~TEditStep();
        TEditStep(const TEditStep&) = delete;
        TEditStep& operator=(const TEditStep&) = delete;

        // Given by the edit: where undo puts the cursor, where the letters it
        // put in end (where its range went, for none: redo leaves the cursor there).
        std::optional<TTextPlace> undoCursor;
        std::optional<TTextPlace> insertedEnd;
        int32_t insertedEndIndex = -1;
        bool insertedLetters = false;
        // The paragraphs from `first` to `last` join those whose text and
        // looks the edit may give back as they were (before it changed any).
        void MayReplace(const TParagraph* first, const TParagraph* last);
        // Undo puts the cursor after the letters it puts back up to `end`, a
        // range's end taken from the cursor on (after the selection went).
        void NoteUndoCursorAfterRange(const TTextPlace& end);
        // Text goes in at a place (nothing selected): undo puts the cursor
        // there, as Qt's editor does; but past the end of the paragraph it
        // went into where it went in at the text's very start and its first
        // paragraph holds letters (Qt's editor gives that paragraph's look
        // back too).
        void NoteInsertionAt(const TRtPosition& at);

    private:
        std::optional<TTextPlace> pastFirstParagraph_;  // where text put in at the text's start leaves undo's cursor
        TRtEditorCore& core_;
        TEditKind kind_;
        TEditStep* outer_;
        bool active_ = false;
        bool joins_ = false;
        bool selected_ = false;
        TTextPlace cursor_, selectionStart_, selectionEnd_;
        int32_t paragraphs_ = 0, parLength_ = 0;
        const void* newest_ = nullptr;
        int32_t newestGroup_ = 0;
        size_t records_ = 0;
        // The paragraphs the edit may give back as they were, from the `replaced_` first one's
        // index on (none: it changes the text whatever it does, or it reaches past them).
        int32_t replaced_ = -1;
        std::vector<TParagraphState> replacedStates_;
        // One paragraph that the edit may give back, compared with what its
        // undo record keeps of it as it was (no state taken beforehand).
        bool replacedByRecord_ = false;

        // The undo records from the `records`th on changed the paragraphs
        // from `from` on alone, and gave them back as they were: as `states`
        // holds them, or (`byRecord`, one paragraph) as the first of those
        // records keeps it.
        bool ChangedNothing(const TRtUndoStack& stack, size_t records, int32_t from,
                            const std::vector<TParagraphState>& states, bool byRecord) const;
        bool SameAsRecorded(const TParagraph& par, const TRtUndoStack& stack, size_t records) const;
        void PutPlacesOnStep(const TRtUndoStack& stack, const TTextPlace& after) const;
    };
    TEditStep* editStep_ = nullptr;  // the outermost edit under way
public:
    // Off only in a test that compares both ways: an edit that may give one
    // paragraph back takes its state beforehand, not from its undo record.
    bool StepComparedByRecord = true;

private:
    // The next edit starts a new undo step (after a cursor move, an undo or a redo).
    void EndNewestStep() {
        text_->NewUndoGroup();
        undoGrouping_.Close();
    }
    // For the edit under way: where undo puts the cursor, where the letters it put in end.
    void NoteStepUndoCursorAfterRange(const TRtPosition& end);
    void NoteStepInsertedEnd(const TRtPosition& place, bool letters);
    void NoteStepMayReplace(const TParagraph* first, const TParagraph* last) {
        if (editStep_) editStep_->MayReplace(first, last);
    }
    TTextPlace PlaceOf(const TRtPosition& place) const;
    // The look letters typed now go in, for the undo step they join.
    TRtUndoGrouping::TLook TypedLook() const;
    // New text takes the look at the cursor, and OnSelectionChange tells of
    // the move with that look in place (tool bars show it).
    void TellLookAtCursor();
    bool TabKey(bool shift, bool ctrl);
    void ToggleSoftHyphen();
    void DeleteWord(bool right);
    void TypeDeletion(char ch);
    // The paragraph, line and character under a window point; false outside the text.
    bool HitChar(int32_t x, int32_t y, TParagraph*& par, TLine*& line, int32_t& index);
    bool HitChar(int32_t x, int32_t y, int32_t scroll, TParagraph*& par, TLine*& line, int32_t& index);
    bool ClickAt(int32_t x, int32_t y, int32_t scroll, bool doubleClick);
    TParagraph* ColumnBorderAt(int32_t x, int32_t y);
    void ResizeColumnTo(int32_t x, bool ctrl);
    void EndColumnResize();
    void UpdateMouseShape(int32_t x, int32_t y);
    bool OutsidePage(int32_t x) const;
    void ReplaceWord(TParagraph* par, int32_t from, int32_t to, const std::string& word, const TAttr& attr);
    void TypeOne(char ch, bool shift);
    void TypeBytes(const std::string& bytes);
    void TypeCharacter(char32_t ch);
    int32_t DoubleByteFontBeforeCursor() const;
    // Marks that come on their own (a key, a commit, a paste) right after a
    // letter join it: the letter and the text that comes, taken whole
    // together. The letter's first place, its units and look, and what
    // takes its place; none where the marks join no letter.
    struct TMarksJoined {
        TRtPosition letter;
        int32_t units = 0;
        TAttr look;
        std::u16string letterRead;  // the letter as it reads
        std::u16string letters;  // the letter and the text that comes, taken whole together
    };
    std::optional<TMarksJoined> LetterJoiningMarks(std::u16string_view coming) const;
    std::optional<TMarksJoined> TakeOutLetterJoiningMarks(std::u16string_view coming, std::optional<TRestore<TAttr>>& look);
    bool TypeMarksIntoLetterBefore(std::u16string_view typed);
    bool PlacePoint(int32_t x, int32_t y, bool extend);
    // Runs a change as one undo step, then lays out, repaints and reports the change.
    template <typename F>
    bool ChangeAsOneStep(F&& change);
    // The same for text read in at the cursor: the text lays out what came
    // in as it reads it, and the lines it changed are repainted; objects
    // that came along are loaded, then the whole text is laid out.
    template <typename F>
    bool PasteAsOneStep(F&& change);
    bool ObjectsToLoad() const;
    // The rows inserted after the cursor's paragraph; `laidOut` gets the
    // first paragraph whose layout they change.
    bool InsertTableRows(int32_t columns, int32_t rows, bool borders, const std::vector<std::string>& texts,
                         TParagraph*& laidOut);
    // Runs the insertion of rows as one undo step, then lays out only what
    // it changed, repaints and reports the change.
    template <typename F>
    bool InsertRowsAsOneStep(F&& insert);
    bool PasteMimeData(const QMimeData& data);
    static bool ReadsAsTheSameLetters(TRtEditText& t, std::string_view ansi, std::u16string_view letters);
    static bool BlankBelongsAfterCursor(const TRtEditText& t);
    // The input method's composition: its letters, its cursor (hidden when
    // not shown), and the looks it gives ranges of it.
    struct TPreeditFormat {
        int32_t start = 0;
        int32_t length = 0;
        bool underline = false;
        bool dotted = false;  // dashed, dotted or wavy underlines are drawn dotted
        std::optional<gdi::Color> ink;
        std::optional<gdi::Color> background;
    };
    struct TPreedit {
        std::u16string text;
        int32_t cursor = 0;
        bool cursorShown = true;
        std::vector<TPreeditFormat> formats;
    };
    TPreedit preedit_;
    // Where the pre-edit lies in the text while it is laid in: the bytes
    // from `at` in the paragraph numbered `par`, where each UTF-16 unit of it
    // ends (bytes from `at`), and what laying it in changed besides: the
    // insertion attribute and the colour table (its looks' colours); and
    // whether it went in where a run of Up and Down ended.
    struct TLaidPreedit {
        int32_t par = 0;
        int32_t at = 0;
        std::string bytes;
        std::vector<int32_t> unitEnds;
        TAttr insertAttr;
        std::array<TRtColorEntry, kColorCount> colors{};
        int64_t lettersLeftOut = 0;
        bool verticalRunEnd = false;

        int32_t ByteOfUnit(int32_t unit) const {
            return unit <= 0 || unitEnds.empty() ? 0 : unitEnds[size_t(std::min(unit, int32_t(unitEnds.size()))) - 1];
        }
    };
    std::unique_ptr<TLaidPreedit> laidPreedit_;
    int32_t inputMethodNewsWait_ = 0;
    // Holds the input method's news back while it lasts.
    struct TNewsWait {
        explicit TNewsWait(TRtEditorCore& core) : core_(core) { ++core_.inputMethodNewsWait_; }
        ~TNewsWait() { --core_.inputMethodNewsWait_; }
        TNewsWait(const TNewsWait&) = delete;
        TNewsWait& operator=(const TNewsWait&) = delete;
        TRtEditorCore& core_;
    };
    void LayInPreedit();
    void LayInPreeditLetters();
    bool TakeOutPreedit();
    TAttr PreeditLook(int32_t unit, const TAttr& base);
    std::optional<QVariant> QueryAroundPreedit(Qt::InputMethodQuery query) const;
    void SetPreedit(const QInputMethodEvent& event, bool gettingInput);
    bool ReplaceAroundCursor(int32_t from, int32_t length, std::u16string_view commit);
    void SelectInCursorParagraph(int32_t start, int32_t length);
    bool DeleteSelectionForInput();
    void ShowCursorMove();
    bool tellingLettersLeftOut_ = false;
    // A read offered text that did not come (told with the letters left out).
    bool pasteRefused_ = false;
    bool webPageRefused_ = false;  // the paste refused offered only a web page
    // Plain text given as wide characters (wide not empty) is read in with
    // ReadWide instead of from bytes.
    bool ReadAtCursor(const std::string& bytes, const std::string& format, std::u16string_view wide = {});
    // Where the cursor stood before a paste, to know whether anything came in (without counting through the text).
    struct TPlaceBeforePaste {
        explicit TPlaceBeforePaste(const TRtEditText& t);
        const TParagraph* par;
        int32_t id;
        int32_t offset;
    };
    void AppendBlankAfterPaste(const TPlaceBeforePaste& before);
    // Plain letters pasted go in as typed (PastesAsTyped) or read in as a paragraph.
    bool PastesAsTyped(std::u16string_view letters) const;
    bool TypePasted(std::u16string_view letters);
    void TakeLookOfTextReadIn();
    // The undo kind of the records text read in makes: a drop's own while dropping.
    uint8_t readUndoKind_ = kUndoKindPaste;
    // The same read in as plain text, with a font for each letter.
    void ReadWide(std::u16string_view text);
    // ReplaceSelection with `put` putting the new text in at the cursor.
    void ReplaceSelectionBy(bool empty, const std::function<void()>& put);
    // Whether the point lies where the editor edits nothing (outside its tables' cells when only they are edited).
    bool DropBarredAt(int32_t x, int32_t y);
    // Dropping the editor's own block of marked table cells (as rows, outside tables).
    bool CellBlockRefusedAt(const TRtPosition& at) const;
    bool DropCellBlock(int32_t x, int32_t y, bool copy);
    bool MovedOntoItself(int32_t index);
    void PutSelectionOnClipboard();
    std::string SelectionIn(const std::string& format);
    // The selection as plain text for other programs, each character read
    // in its font's charset; hidden text only while the view shows it.
    QString PlainSelection();
    // Embedded objects (RtEditorCoreMouse.cpp, RtEditorCoreObjects.cpp).
    int64_t objectClickDeadline_ = 0;
    std::optional<int32_t> pendingSelStart_;
    std::optional<int32_t> pendingSelLength_;
    bool LoadRequestedBitmap(TRtObject& object);
    bool StepCursor(bool forward);
    void LoadNewTextObjects();
    void LoadLinkedFile(TRtObject& object);
    // Clipboard objects and pictures (RtEditorCoreClipboard.cpp).
    std::unique_ptr<QMimeData> CopyObjectToMime(TRtObject& object);
    // The object of an object stream, or a picture (null when there is none
    // or it is too large); neither without an object environment.
    std::unique_ptr<TRtObject> ObjectFromMime(const QMimeData& data);
    std::unique_ptr<TRtObject> PictureFromMime(const QMimeData& data) const;
    static bool OffersObjectOrPicture(const QMimeData& data);
    bool InsertPastedObject(std::unique_ptr<TRtObject> object);
};
