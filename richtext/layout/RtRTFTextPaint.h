#pragma once
// TRtRTFTextPaint: the layout layer of the rich-text chain. It attaches an
// output canvas at any resolution and zoom (RtRTFTextPaintCanvas.cpp),
// measures characters through measuring tables kept least recently used
// (RtRTFTextPaintMeasure.cpp), breaks paragraphs into lines
// (RtRTFTextPaintWrap.cpp), scans words for spelling marks and hyphenation
// points (RtRTFTextPaintWords.cpp), and brings the whole layout up to date,
// fully or incrementally, with the edit-box modes (RtRTFTextPaintFormat.cpp,
// RtRTFTextPaintEditBox.cpp).
//
// Text is measured on a reference device (720 pixels per inch): lines break
// at the same characters on the screen at every zoom, in previews and on the
// printer. Unless WYSIWYG is switched off for the engine, the layout runs in
// print layout mode with the reference resolution as its unit, and the zoom
// and the device's resolution only map layout units to device pixels.

#include "platform/gdi/GdiTypes.h"
#include "richtext/layout/RtLayoutHost.h"
#include "richtext/layout/RtLinePaint.h"
#include "richtext/layout/RtRTFTextIo.h"
#include "richtext/model/ParPlace.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace gdi {
class Bitmap;
class BitmapCanvas;
class Canvas;
}
namespace fonts {
struct FontRequest;
}
class TRtCharMeasurer;
class TCharacterAttr;
class TParBandObject;
class TRtObject;
class TRtObjectBase;

// Paint modes (bits of the mode set).
constexpr uint32_t pmPrinter = 1u << 1;
constexpr uint32_t pmKeepScroll = 1u << 2;
constexpr uint32_t pmDeviceResolutionAsIs = 1u << 3;
constexpr uint32_t pmKeepCursor = 1u << 4;
constexpr uint32_t pmNoNotify = 1u << 5;
constexpr uint32_t pmShowHiddenText = 1u << 9;
constexpr uint32_t pmNoCanvas = 1u << 10;
constexpr uint32_t pmNoHorzOffset = 1u << 11;
constexpr uint32_t pmNoSelection = 1u << 12;
constexpr uint32_t pmOffWindowLines = 1u << 14;
constexpr uint32_t pmWhitePaper = 1u << 15;
constexpr uint32_t pmNoPaper = 1u << 16;
constexpr uint32_t pmTransparent = 1u << 24;

// Print options (TRtPrintOption), as bit masks.
constexpr uint8_t rtIgnoreBorders = 0x01;
constexpr uint8_t rtIgnoreShading = 0x02;
constexpr uint8_t rtIgnoreText = 0x04;
constexpr uint8_t rtIgnoreGraphics = 0x08;

// Edit-box modes (TRtEditBoxMode), as bit masks of the text's EditBoxModes.
constexpr uint8_t rtemLimitTextHeight = 0x01;
constexpr uint8_t rtemLimitTextWidth = 0x02;
constexpr uint8_t rtemAutoSizeWidth = 0x04;
constexpr uint8_t rtemAutoSizeHeight = 0x08;
constexpr uint8_t rtemCheckCursorMovement = 0x10;
constexpr uint8_t rtemCheckTextFlow = 0x20;

// Double-byte options.
constexpr uint8_t rtdb_Enabled = 0x01;
constexpr uint8_t rtdb_NoWordWrapAtSpace = 0x02;
constexpr uint8_t rtdb_CalcCharWidth = 0x04;
constexpr uint8_t rtdb_OnlyNotANSIChar = 0x08;

// Change kinds of the editor's notification (they collect until it handles them).
constexpr int32_t rtncLayout = 1;
constexpr int32_t rtncSelection = 4;
constexpr int32_t rtncHorzView = 8;

// Word-check result bits and the hyphenation-point record.
constexpr uint8_t wcKeepMarks = 0x01;
constexpr uint8_t wcMisspelled = 0x02;
constexpr uint8_t wcHyphenation = 0x04;
constexpr int kHyphenPoints = 8;
using THyphenPoints = std::array<uint8_t, kHyphenPoints>;

class TRtRTFTextPaint;

// What the colour hook of the painter sees of a run and may change: text
// colour, underline, double underline and background (hasBackground says
// whether the background is painted); where the run starts (paragraph and
// line null outside a paint).
struct TRtAttrColorQuery {
    const TAttr* attr = nullptr;
    uint32_t style = 0;
    gdi::Color color = 0;
    bool underline = false;
    bool doubleUnderline = false;
    gdi::Color background = 0;
    bool hasBackground = false;
    bool hot = false;
    TParagraph* paragraph = nullptr;
    TLine* line = nullptr;
    int32_t index = -1;
};

// The picture of one page's background with its watermark, rendered once and
// reused while the view scrolls over the page. Pages count from 1.
struct TRtPageBackgroundBuffer {
    std::unique_ptr<gdi::BitmapCanvas> bitmap;
    int32_t firstPage = 0;
    int32_t lastPage = 0;
    uint32_t stamp = 0;
    bool stale = true;
    TRtPageBackgroundBuffer();
    ~TRtPageBackgroundBuffer();
    TRtPageBackgroundBuffer(TRtPageBackgroundBuffer&&) noexcept;
    TRtPageBackgroundBuffer& operator=(TRtPageBackgroundBuffer&&) noexcept;
};

enum TRtScreenResMode : uint8_t { rmNormal, rm1440 };

// The advances of a line's characters as the painter places them, taken in
// order: each character's width, the stretched width for the blanks of a
// justified line (the first ones a pixel more).
class TRtLineAdvances {
public:
    TRtLineAdvances(TRtRTFTextPaint& text, const TLine* line);
    int32_t Next(uint32_t i);
    // The same for the character whose attribute `a` is, already read.
    int32_t Next(uint32_t i, const TAttr& a);
    TAttr AttrAt(uint32_t i) const;

private:
    TRtRTFTextPaint& text_;
    const TLine* line_;
    uint32_t trailing_;  // blanks from here on keep their width
    bool stretch_;
    int32_t stretched_ = 0;
};

class TRtRTFTextPaint : public TRtRTFTextIo {
public:
    TRtRTFTextPaint();
    ~TRtRTFTextPaint() override;

    // ================= overrides
    void Clear() override;
    void Refresh(bool all) override;
    void Reformat() override;
    void RepaintAll() override;
    void ResetView() override;
    void Relayout() override { Relayout(false); }
    void PrepareCanvas() override { PrepareCanvasMapping(false); }
    int32_t InsertString(TParagraph* par, TLine* line, const char* text, int32_t count, int32_t index) override;
    void UpdateResolution() override;
    void SelectCharFont(const TAttr* attr) override;
    int32_t UpdatePageLayout(TParagraph* start) override;
    int32_t LaidOutHeight(TRtSpecialTextProperty& item) override;

    // ================= view geometry (RtRTFTextPaintView.cpp)
    // Recomputes the gaps and the wrap width (the window's, with word wrap on,
    // once SetClientWidth or SetLayoutWidth gave it); reformats when the width
    // changed, and with force always, then repaints.
    void Relayout(bool force);
    void ScaleViewInsets();
    // The editor's window size (screen pixels) and view settings.
    void SetClientHeight(int32_t pixels);
    void SetLayoutHeight(int32_t units);
    void SetClientWidth(int32_t pixels);
    void SetLayoutWidth(int32_t units);
    void SetResizing(int32_t percent);
    void SetWordWrap(bool on);
    // Zero or less, or the current zoom, changes nothing.
    void SetZooming(int32_t percent);
    void SetDrawModes(uint32_t flags);
    // In the page views that show the left margin the text starts at the
    // margin of a page drawn EditorPageGap right of the window's inset.
    int32_t TextLeft() const override;
    // How far right the view scrolls at most: its right edge then stands here
    // (layout units, without the horizontal offset).
    int32_t ContentRight() const;
    // rm1440 lays the text out at 1440 units per inch; rmNormal returns to
    // the layout the text had before. The window keeps its size in pixels.
    void SetScreenResMode(TRtScreenResMode mode);
    TRtScreenResMode ScreenResMode() const { return screenResMode_; }
    // Objects shown in windows of their own follow the view; nothing here.
    virtual void UpdateWindowObjects() {}
    int32_t LeftGap = 0;   // screen pixels beside the text
    int32_t RightGap = 0;
    gdi::Rect ViewInset;        // screen pixels
    gdi::Rect ViewInsetLayout;  // layout pixels in the print layout mode, else the same
    bool InsetSet = false;

    // ================= canvas and resolutions (RtRTFTextPaintCanvas.cpp)
    void SetCanvas(gdi::Canvas* canvas);
    gdi::Canvas* Canvas() const { return canvas_; }
    void InitCanvasMetrics();
    void UpdateDeviceResolution();
    void SetResolution(int32_t x, int32_t y);
    // Maps the canvas so that one logical unit is one layout pixel at the zoom.
    void PrepareCanvasMapping(bool force);
    void SetZoomMapping(gdi::Canvas& canvas);
    void SetDefaultMapMode(gdi::Canvas& canvas);
    void SetZoom(int32_t percent);
    bool NoCanvas() const { return (PaintModes & pmNoCanvas) != 0 || !canvas_; }
    uint32_t PaintModes = 0;
    int32_t PrintLayoutResolution = 0;  // the reference device's when 0
    int32_t OnePixel = 1;               // one screen pixel in layout units
    int32_t ZoomedScreenResolution = 96;
    int32_t VisibleWidth = 0;           // screen pixels
    int32_t VisibleHeight = 0;
    int32_t VisibleLayoutWidth = 0;
    int32_t VisibleLayoutHeight = 0;
    bool CustomMapping = false;
    bool CustomScale = false;
    double ScaleX = 1;
    double ScaleY = 1;

    // ================= measuring (RtRTFTextPaintMeasure.cpp)
    void SetMeasurer(TRtCharMeasurer* measurer);
    void MeasurePar(TParagraph* par);
    // A letter and the combining marks after it in its attribute are
    // measured as the one cluster they draw: the letter takes the cluster's
    // width less one unit for each mark, each mark that unit (a shown
    // character is never narrower), so that they add up to the cluster's
    // width in whatever lines they stand. The letters from the one that the
    // paragraph offset `from` stands in up to `to` are measured; with
    // `alone`, a letter without marks takes its own width again (its marks
    // were deleted).
    void MeasureClusters(TParagraph* par, int32_t from, int32_t to, bool alone);
    // The same for `count` characters from a place in a paragraph.
    void MeasureClusters(TParPlace from, int64_t count, bool alone);
    // The `count` bytes typed from the place `from` of the paragraph, which
    // start at a letter's start, measured as MeasurePar measures them: a
    // pair of a double-byte font as the one letter it draws, marked in
    // double-byte mode. False (nothing measured) where a typed byte pairs
    // with one beyond them, which changes how the bytes after it pair: only
    // the whole paragraph's measuring has that.
    bool MeasureTypedLetters(TParagraph* par, TParPlace from, int32_t count);
    // The font a measuring pass starts from: plain lines are shown in the
    // current attribute, so a text without attributes is measured in it.
    const TAttr& BaseMeasureAttr() const { return IsAttrMode() ? DefaultAttr : CurrentAttr; }

    void MeasureFieldObjects(TParagraph* par, TLine* line);
    int32_t TextWidthFromTable(const TAttr& attr, const std::string& text);
    int32_t LettersWidth(const TAttr& attr, std::u16string_view letters);
    // A paragraph's number as the painter draws it (NumberGlyphs) and the
    // label prints it: a bullet of a font of its own in that font where the
    // system has a face of that very name (NumberDrawnInItsOwnFont), else its
    // letters in the text's font (NumberLettersInTextFont: a "№" of the
    // Cyrillic code page as "№", not as the text font's byte B9).
    int32_t NumberWidth(const TAttr& attr, const TRtRTFNumberingStyle* style, const std::string& number);
    int32_t BookmarkDepthBefore(const TParagraph* par);
    int32_t BookmarkDepthAt(const TParagraph* par, TParPlace place);
    void MarkTypedInBookmarks(TParagraph* par, TParPlace from, int32_t count);
    void UpdateHiddenMask();
    TCharacterAttr* GetSpecialAttr(const TAttr& attr);
    // Sets the canvas font and colours for an attribute (the current one for null).
    void ApplyAttrToCanvas(const TAttr* attr);
    // The ink of a text colour index: entry 0 of no colour is the automatic ink.
    gdi::Color TextInk(uint8_t textColor) const;
    // The style characters of an attribute are measured and shown in: a
    // special display attribute may force bold, italic, strike-out, super-
    // or subscript on or off (superscript wins over subscript).
    uint32_t ShownStyle(const TAttr& attr) const;
    // The special display attribute that applies to a character here (none
    // on the printer unless it is also for printouts).
    const TCharacterAttr* ShownSpecialAttr(const TAttr& attr) const;
    // The background a special display attribute gives a character (its hot
    // background while hot); false when it gives none.
    bool SpecialBackground(const TAttr& attr, gdi::Color& color) const;
    // The colours of a run on screen, after the special looks applied, for
    // ordinary characters and special ones that ask for it; the host may
    // change them for painting only (the text keeps its own).
    std::function<void(TRtAttrColorQuery& query)> OnGetAttrColor;
    int32_t FontSizePercent = 100;
    uint8_t DoubleByteOptions = 0;
    // Whether a byte of a character with this attribute starts a double-byte character.
    bool IsLeadByte(char ch, const TAttr& attr, char lookAhead) const;
    // Characters above 64 of colour 0 are measured as "*".
    bool SubstituteDisplay = false;
    // The measure-character hook: ignore (preset true), width and height factors.
    std::function<void(bool& ignore, double& widthFactor, double& heightFactor, const TAttr& attr)> OnMeasureChar;

    // ================= line breaking (RtRTFTextPaintWrap.cpp)
    // The wrap takes a run of plain letters of one attribute in one step;
    // off, letter by letter (the tests hold the two to the same lines).
    bool WrapLetterRuns = true;
    // Change code: 0 nothing, 1 new content, 2 a later line's height, 3 the paragraph's or first line's height.
    // After a key that changed the paragraph at the place `edit` (in an old
    // piece) and no piece after the old piece `edited` and the one after it
    // (the cursor's after a key), only the lines from the one before the
    // key's are wrapped, up to where the old ones go on, or, past the key's
    // pieces, to the first line below layout y `horizon`: the pieces after
    // it wait for their wrap (SettleWaitingWrap). Returns how much higher
    // the paragraph became.
    int32_t WrapParagraph(TParagraph* par, bool compare, uint8_t& change, TParPlace edit = {},
                          const TLine* edited = nullptr, int32_t horizon = INT32_MAX);
    void RewrapPar(TParagraph* par);
    void UpdateParObjectEdges(TParagraph* par);
    void UpdateParRectObjects();
    int32_t MaxCharsPerLine = 0;
    bool KeepScreenLineBreaks = false;  // set by the print layer for a printout that is not WYSIWYG
    bool CursorTrackingSuspended = false;
    // Hyphenation hook: word, character set (0), points, count.
    std::function<void(const std::string& word, int32_t charset, THyphenPoints& points, int32_t& count)> OnHyphenate;

    // ================= word scan (RtRTFTextPaintWords.cpp)
    bool ScanParagraphWords(TParagraph* par, bool cursorFlag);
    void ClearCursorWordChecked();
    // The words of the cursor's paragraph that wait are checked; where the
    // checker's places to hyphenate came or went, the paragraph is wrapped
    // again, unless `wrapFollows` (the caller wraps it next).
    void RecheckCursorParagraph(bool clear, bool wrapFollows = false);
    bool WordCheckSuspended = false;
    bool HoldBackCursorWord = false;
    // Word-check hook: word, result (preset 1), hyphenation points (preset 0).
    std::function<void(const std::string& word, uint8_t& result, THyphenPoints& points)> OnSpellCheckWord;

    // ================= formatting passes (RtRTFTextPaintFormat.cpp)
    void ReformatAll(bool measure);
    // Set by a caller that lays the whole text out (Reformat) right after:
    // when every paragraph is marked changed, ReformatAll leaves them to that
    // layout, which measures and wraps them all as the pass would. Texts
    // whose lines may come out otherwise the second time (numbered
    // paragraphs, objects, boxes that grow or pass text on) are laid out as
    // always.
    bool WholeLayoutFollows = false;
    // Whether ReformatAll takes that shortcut (on unless a test turns it off
    // to compare both ways: the text, its layout and view come out the same).
    void SetWholeLayoutShortcut(bool on) { wholeLayoutShortcut_ = on; }
    // Set by a shown editor while it undoes or redoes: the paragraphs that
    // the records changed are measured and laid out, and their lines
    // painted, as an edit's are (from the first of them until the pages meet
    // the old ones); records that changed more than paragraphs are laid out
    // whole as always. UndoneAsEdit tells the editor, once, that the undo or
    // redo was laid out so.
    bool RelayoutUndoneAsEdit = false;
    bool TakeUndoneAsEdit() { return std::exchange(undoneAsEdit_, false); }
    // Whether RelayoutUndoneAsEdit is followed (on unless a test turns it
    // off to compare both ways: the text, its layout and view come out the
    // same).
    void SetUndoneAsEditShortcut(bool on) { undoneAsEditShortcut_ = on; }
    // Whether an undo or redo of one record of a stretch of a paragraph,
    // laid out as an edit, measures the stretch alone and wraps it as a key
    // does (on unless a test turns it off to compare both ways).
    void SetUndoneStretchShortcut(bool on) { undoneStretchShortcut_ = on; }
    // Whether a key's wrap stops a window below the view, and what a key
    // keeps track of (the lines' marks of change, the lines it leaves as
    // they were, the lines it paints) keeps to the lines about the view
    // rather than all of a long paragraph's (the tests compare the two ways).
    void SetLazyWrap(bool on) { lazyWrap_ = on; }
    bool KeyWorkNearView() { return lazyWrap_ && PagesMayWait(); }
    // The layout band the work of a key keeps to: a window above the one
    // that shows the key down to a window below its wrap's horizon (all of
    // the text when KeyWorkNearView is off).
    std::pair<int32_t, int32_t> KeyBand();
    void RelayoutUndone() override;
    // Called by that caller after the whole layout, with the cursor where
    // it stays: what the pass left would have done after it (scrolling to
    // the cursor, the notices); the pass itself when no whole layout ran.
    void SettleOwedLayout();
    // After a layout: the view scrolls to the cursor, the host hears of the
    // change and the whole view is painted; an edit box takes the new size.
    void ShowLaidOutText();
    void UpdateEditBoxToLayout();
    // After an edit: `first` and the paragraphs marked changed right after
    // it are wrapped again and, in the plain layout, the pages laid out from
    // there (RepaginateAfterEdit); with a window, the lines a few windows
    // below the view wait for their places until something needs them. The
    // lines that changed are repainted (RepaintChangedLines): in `first`
    // those from the one holding `editedAt` (an offset in the paragraph: the
    // edit left the text before it alone) and those its wrap rewrote, and
    // the paragraphs after it. Otherwise, and in the page views, the whole
    // text is laid out (ReformatAll). `wrapped`: the caller has just wrapped
    // `first` against its old lines itself; `holding`, when given, is the
    // line holding `editedAt` (which then need not be looked for).
    void RelayoutAfterEdit(TParagraph* first, int32_t editedAt = 0, bool wrapped = false,
                           const TLine* holding = nullptr);
    // Paragraphs whose numbers changed are laid out and painted again, as
    // after an edit in them: their numbers' widths may have changed.
    void NumbersChanged(const std::vector<TParagraph*>& renumbered) override;
    // Paints the window from the first line a relayout after an edit changed
    // down (nothing when there is none); RelayoutAfterEdit does so itself
    // unless its caller paints them (RepaintChangedLinesLater).
    void RepaintChangedLines();
    bool LinesChanged() const { return changedFrom_ != INT32_MAX; }
    bool RepaintChangedLinesLater = false;
    // A scroll painted the changed lines before it moved the pixels (see
    // ScrollView); whoever paints them later takes them as painted.
    bool ChangedLinesPaintedByScroll = false;
    void FormatHeadersFooters();
    int32_t FormatParList(TParagraph* first);
    void InvalidateVisiblePars();
    bool AfterWrapHook() { return false; }
    std::string GetParText(TParagraph* par);
    std::string GetParNumberText(int32_t number) { return std::to_string(number); }
    int32_t GetLineTextWidth(const TLine* line);
    bool Formatting() const { return formatting_; }
    bool WordWrap = true;
    bool PaintLocked = false;
    int32_t TotalHeight = 0;
    int32_t TextHeightForEditor = 0;
    TRtLayoutHost* Host = nullptr;
    std::function<void()> OnDocumentChange;

    // ================= edit boxes (RtRTFTextPaintEditBox.cpp)
    void InitEditBoxMode();
    // Whether the text is a box that refuses what does not fit (its height,
    // its flow or a longest length); wrapping at the window's width alone is not.
    bool RefusesWhatDoesNotFit() const;
    bool UpdateEditBox();
    bool CheckMaxLength(char ch, int32_t count);
    // Stores a restore point (a copy of the text, cursor and current attribute)
    // when the box may refuse a change; the input layer calls it before a change.
    void ArmRestorePoint();
    int32_t MaxParLength = 0;
    int32_t MaxTextLength = 0;
    bool TextRemoved = false;  // the input layer notes removed text
    std::function<void(int32_t& width, int32_t& height, bool& change)> OnEditBoxChangeWidth;
    std::function<void(int32_t& width, int32_t& height, bool& change)> OnEditBoxChangeHeight;
    // The text that flowed out, as RTF; answers whether a next box took it.
    std::function<bool(TStream& stream)> OnEditBoxTextFlowsOut;
    std::function<void(TRtCustomRtfEditClass*& source)> OnEditBoxTextFlowsIn;
    std::function<void(bool up, TRtCustomRtfEditClass*& next, char ch)> OnEditBoxCursorLeaves;

    // ================= backgrounds and page pictures (RtRTFTextPaintBackground.cpp)
    // Paints the background into a rectangle (layout pixels of the canvas):
    // the line's page picture while page pictures are on, else the tiled
    // background picture. False when the caller fills with the colour.
    using TRtRTFText::PaintBackground;
    virtual bool PaintBackground(gdi::Canvas& canvas, const gdi::Rect& rect, TLine* line, TParagraph* par,
                                 int32_t xOffset, int32_t yOffset);
    // Whether a background picture or page pictures stand behind the text on the screen.
    bool BackgroundShown() const;
    // The picture tiled behind the text; none: the background colour.
    std::shared_ptr<const gdi::Bitmap> BackgroundImage;
    bool BackgroundScrolling = true;  // the tiles move with the text
    // What lies under a transparent window, in window pixels: while set it
    // stands behind the text in place of the background picture and page
    // pictures, fixed to the window.
    std::shared_ptr<const gdi::Bitmap> Backdrop;
    // A picture the host puts behind the text (null: none). It is stored
    // with the text, and a text read or cleared later takes it over unless
    // it brings a picture of its own. Taking the host's picture away takes
    // away what shows; without one it changes nothing.
    void SetHostBackground(std::shared_ptr<const gdi::Bitmap> picture);
    bool ScaleBackground = false;     // the tiles grow with the zoom
    // Page pictures (with the watermark view): at most MaxPageBuffers kept, the least recently used replaced.
    TRtPageBackgroundBuffer* GetPageBuffer(int32_t page);
    void RenderPageBuffer(bool force, int32_t page);
    bool IsPageBufferRendered(int32_t page) const;
    // -1 frees them all.
    void InvalidatePageBuffers(int32_t page);
    void FreePageBuffers();
    const std::vector<TRtPageBackgroundBuffer>& PageBuffers() const { return pageBuffers_; }
    bool PageBuffersActive() const { return pageBuffersActive_; }
    int32_t MaxPageBuffers = 3;
    // Layout pixels from the top of the line's page down to the line.
    int32_t HeightAbovePageStart(TParagraph* par, TLine* line, bool withSpaceAbove);
    // Paints a page's watermark: canvas, the page's rectangle (pixels), resolution, page (from 1), its first line.
    std::function<void(gdi::Canvas& canvas, const gdi::Rect& page, int32_t resX, int32_t resY, int32_t pageNumber,
                       TParagraph* par, TLine* line)>
        OnPaintPage;

    // ================= positioned objects (RtRTFTextPaintPositioned.cpp)
    // Objects placed relative to their anchor paragraph float over the text:
    // painted after the lines when their anchor was painted, or when they
    // were shown before and still meet the window.
    void PaintPositionedObjects();
    // Where a positioned object stands, layout pixels of the window; empty without its anchor.
    gdi::Rect PositionedObjectRect(const TTextObj* reference, TParagraph* anchor = nullptr);
    // The window rectangle of an object (layout pixels; screen pixels): the
    // character's advance standing on the base line, or a positioned object's place.
    gdi::Rect ObjectLayoutRect(const TTextObj* reference);
    gdi::Rect ObjectScreenRect(const TTextObj* reference);
    int32_t UpdateObjectPosition(TRtObjectBase* object) override;
    int32_t PaintObject(TRtObjectBase* object) override;
    void PaintObjectWithFrame(TRtObjectBase* object) override;
    void InvalidateObject(TTextObj* reference) override;
    // The place of the single-object character of a reference in the edited text.
    bool FindObjectChar(int32_t id, TRtPosition& at);
    // Where a positioned object's top-left corner (layout pixels of the window) puts it, in twips from its anchor.
    gdi::Point PositionedOffsetAt(const TTextObj* reference, int32_t x, int32_t y);

    // ================= painting the window and its lines (RtRTFTextPaintLines.cpp)
    // Painting works in layout pixels relative to the window; the zoom
    // mapping of the canvas takes them to device pixels.
    virtual void PaintWindow();
    // An area of the window in screen pixels, or in layout pixels.
    void PaintScreenRect(int32_t x, int32_t y, int32_t height, int32_t width);
    void PaintArea(int32_t x, int32_t y, int32_t height, int32_t width);
    void PaintLine(TParagraph* par, TLine* line);
    // How far what a line draws may reach above its top and below its bottom
    // (layout pixels): content taller than the line's ascent or descent (a
    // picture on the base line of a line whose letters reach lower), and the
    // ink that glyphs draw beyond their face's ascent and descent (marks
    // stacked above a letter, a base line moved to a whole pixel). Letters
    // are drawn as far as this, no further.
    struct TInkReach {
        int32_t above = 0;
        int32_t below = 0;
    };
    TInkReach InkReach(const TLine* line) const;
    // The paint of an area rules out the lines far from it by the reach any
    // attribute of the text could give them before it asks a line its own
    // reach; off, it asks every line (the tests hold the two to one painting).
    bool AreaRulesOutByMostInkReach = true;
    // Within one paint of an area, each painted line is placed against the
    // selection's bounds from the line placed before it; off, each is
    // searched for (the tests hold the two to one painting).
    bool PlaceSelectedLinesInTurn = true;
    // As far as the line's ink could reach with any attribute of the text
    // (never less than InkReach), without looking at its characters.
    TInkReach MostInkReach(const TLine* line) const;
    void ComputeLineRects(TRtLinePaint& rec, int32_t horzOffset, TLine* line, TParagraph* par, int32_t y);
    void FitBaselineToDevice(TRtLinePaint& rec) const;
    // White while printing, else the text's colour.
    gdi::Color GetBackgroundColor() const;
    // A 2-pixel mark at a character (while text is dragged); a null paragraph removes it.
    void SetDropMark(TParagraph* par, TLine* line, gdi::Color color, int32_t index);
    // Flags the lines between the selection's ends as lying in the selection.
    void MarkSelectedLines();
    // Whether a line from the selection's first line to its last lies in it:
    // it holds a selected character, or it ends its paragraph and the
    // selection runs on past that end. A selection that starts at a wrapped
    // line's end or ends at a line's start holds nothing of that line.
    static bool SelectionHoldsPartOf(const TLine* line, const TRtPosition& first, const TRtPosition& last);
    // The same after the selection's end moved from one place to another.
    void MarkSelectedLinesAfterMove(const TRtPosition& from, const TRtPosition& to);
    // Paints the lines from one place to another (in either order) where they stand.
    void RepaintLinesBetween(const TRtPosition& a, const TRtPosition& b);
    static bool LineInSelection(const TParagraph* par, const TLine* line, const TRtPosition& first,
                                const TRtPosition& last);
    // LineInSelection for the lines of a walk in text order from a given
    // line on, at the cost of the walk (the lines of one long paragraph are
    // not searched from each line again).
    class TSelectionWalk {
    public:
        TSelectionWalk(const TParagraph* par, const TLine* line, const TRtPosition& first, const TRtPosition& last);
        bool Inside(const TParagraph* par, const TLine* line);

    private:
        TRtPosition first_;
        TRtPosition last_;
        const TParagraph* par_;
        bool beforeFirst_ = false;  // in the first bound's paragraph: its line not reached yet
        bool afterLast_ = false;    // in the last bound's paragraph: its line passed
    };
    gdi::Color Color = gdi::Rgb(255, 255, 255);  // the paper
    gdi::Color PageGapColor = gdi::SysColor(gdi::COLOR_BTNSHADOW);
    gdi::Color SelectionColor = gdi::SysColor(gdi::COLOR_HIGHLIGHT);
    gdi::Color SelectionTextColor = gdi::SysColor(gdi::COLOR_HIGHLIGHTTEXT);
    // The text written in the gap after a page (given the page number from 1)
    // when the view shows page numbers there; " " and the number without it.
    std::function<std::string(int32_t page)> OnGetPageGapText;
    int32_t TopInset = 0;   // layout pixels
    int32_t LeftInset = 0;
    int32_t EditorPageGap = 0;  // layout pixels left of the page in the page view
    bool CellsMarked = false;  // whole cells are selected (pfMarked)
    bool HideSelection = false;
    uint8_t PrintOptions = 0;  // while printing
    int32_t BandFontSize = 8;  // points, for what header and footer bands paint
    // Runs whose font is lower than this (logical units) are not drawn; 0 draws all.
    int32_t MinCharHeight = 0;
    // Through a custom mapping runs go out as plain text outputs without spacing.
    bool PlainOutput = true;
    // Each run of a line gets outputs of its own, none shared with its
    // neighbours, and its glyphs are drawn the plain way (its characters
    // walked and its look applied again, not kept from its ground): the
    // pixels every shared output and kept run must give.
    bool OutputPerRun = false;

    // ================= hit-testing and selection by index (RtRTFTextPaintHit.cpp)
    // x values are layout pixels in the text's coordinates (the horizontal
    // scroll position included, the window's inset not).
    int32_t CharIndexToX(TParagraph* par, TLine* line, int32_t index);
    int32_t CharIndexToScreenX(TParagraph* par, TLine* line, int32_t index);
    int32_t CharIndexAtX(TParagraph* par, TLine* line, int32_t x);
    int32_t GetLineFreeSpace(TParagraph* par, TLine* line);
    virtual int32_t GetNumberingIndent(TParagraph* par, TLine* line);
    // The room before the first line's text that the number takes: the
    // hanging indent (the style's or the paragraph's), at least the number
    // text as the first character's font measures it.
    int32_t GetNumberLabelWidth(const TParagraph* par, const TLine* line) override;
    // The x where a line's text starts (alignment included).
    int32_t LineStartX(TParagraph* par, TLine* line);
    // False when the point lies below the text (the last line is given then).
    bool FindLineAtPos(TParagraph*& par, TLine*& line, int32_t x, int32_t y);
    // The place at a point of the window (layout pixels): the letter's edge
    // nearest to it in the line under it, or the text's start above the
    // first line and its end below the last.
    struct TPointPlace {
        enum TSide : uint8_t { OnLine, AboveText, BelowText };
        TRtPosition place;  // none where the text has no lines
        TSide side = OnLine;
    };
    TPointPlace PlaceAtPoint(int32_t x, int32_t y);
    // The cursor to the place at a point.
    virtual bool SetCursorFromPoint(int32_t x, int32_t y, bool scroll, bool clearSelection);
    void SetSelection(int32_t start, int32_t length);
    // Selects from the text's start to its end, however long the text; the
    // cursor stands at the end.
    void SelectWholeText();
    bool GetSelPosLen(int32_t& start, int32_t& length) const;
    bool HiddenParagraph(const TParagraph* par) const;

    // ================= SelStart/SelLength, table columns and rows (RtRTFTextPaintSelect.cpp)
    // The first and the last place of a paragraph.
    static TRtPosition StartOfPar(TParagraph* par);
    static TRtPosition EndOfPar(TParagraph* par);
    // Once both have been given, each call selects at once.
    void SetSelStart(int32_t start);
    void SetSelLength(int32_t length);
    // Marks the cells of a column (as far as they share its start and width) or whole rows.
    void SelectTableColumn(TParagraph* cell);
    void SelectTableRows(TParagraph* cell, int32_t count);
    // Moves the border between a cell and the next one so that the cell
    // becomes newWidth layout pixels wide (in every row of the column with
    // allRows); returns the change of the row's width in pixels, 0 when
    // refused (a cell would become empty).
    int32_t ResizeTableColumn(TParagraph* cell, int32_t newWidth, bool allRows);
    // Adds kinds to the pending set; the first kind of a set (or one posted
    // while no window was there) makes one call of the host's
    // PostChangeNotification, whose queued handler takes the set with TakePendingChanges.
    void PostChangeNotification(int32_t kinds);
    void NotifySelectionChange() { PostChangeNotification(rtncSelection); }
    int32_t TakePendingChanges();
    int32_t PendingChanges() const { return pendingChanges_; }

    // ================= character attributes of the selection (RtRTFTextPaintAttr.cpp)
    // Changes the marked cells, else the selection, and always the current
    // attribute, under a mask of cam... bits; one undo group.
    using TRtRTFText::SetSelectionAttr;
    virtual void SetSelectionAttr(const TAttr& change, uint16_t mask);
    // One character under the mask; the current attribute for a line without attributes.
    using TRtRTFText::SetCharAttr;
    virtual void SetCharAttr(TLine* line, int32_t index, uint16_t mask, const TAttr& change);
    // Sets or clears style bits (afs...) on the selection; styles 0 clears
    // the main styles. A cursor paragraph other than the last one announced
    // is announced first (OnSaveForUndo).
    void SetStyleBits(uint32_t styles, bool set);
    // Called before an edit changes a paragraph other than the last one
    // announced (and for every Enter and every change of a selection).
    std::function<void(TParagraph*)> OnSaveForUndo;
    bool AttrChangesBlocked = false;

    // ================= scrolling and the caret (RtRTFTextPaintScroll.cpp)
    // Amounts in screen pixels: down and right bring later or further-right text into view.
    void ScrollDown(int32_t dy);
    void ScrollUp(int32_t dy);
    void ScrollRight(int32_t dx);
    void ScrollLeft(int32_t dx);
    // A view grown wider scrolls back as far as the text's right end needs: a
    // view wide enough for all of it starts at its left edge.
    void KeepHorzScrollInRange();
    // The text's height with the view's insets in screen pixels, and the
    // lowest layout y the view may start at: a text taller than the view
    // fills it to its bottom, a shorter one shows from its top.
    int32_t ScreenContentHeight() const;
    int32_t LowestViewTop() const;
    // Scroll-bar requests: 0 line up/left, 1 line down/right, 2 page up/left,
    // 3 page down/right, 4 and 5 to a position (layout pixels), 6 to the start, 7 to the end.
    // The line and page steps down stop where the text's end fills the view.
    void VertScrollRequest(int32_t code, int32_t position);
    void HorzScrollRequest(int32_t code, int32_t position);
    // `steps` line steps down (up when negative) in one move of the view, to
    // where as many requests of code 1 (0) one after another take it.
    void ScrollLineSteps(int32_t steps);
    // Brings the cursor's line into view, the view no lower than the text's
    // end allows (a text that got shorter below the view brings it up).
    void ScrollToCursor() override;
    int32_t TallLineViewTop(const TLine* line);
    // Whether a line ends below the view's last pixel.
    bool BelowViewInPixels(const TLine* line) const;
    // How far below the view's top (layout units) the view's pixels reach.
    int32_t ShownLayoutHeight() const;
    void ShowCursor();
    void UpdateCaretPos();
    int32_t GetLineTop(const TLine* line) const;
    void SkipZeroWidthAtCursor();
    // Moves the frame of a selected object with the text; the editing layer draws it.
    virtual void ScrollObjectFrame(int32_t dx, int32_t dy) {}
    // Clips painting to the view inset rectangle (when one is set) until
    // EndInsetClip, which takes the result.
    int32_t BeginInsetClip();
    // Positioned objects stay out of the clip until EndObjectCutOut (0: none).
    int32_t BeginObjectCutOut();
    void EndObjectCutOut(int32_t saved);
    void EndInsetClip(int32_t saved);
    int32_t CaretX = 0;  // layout pixels in text coordinates (the caret's top)
    int32_t CaretY = 0;
    int32_t CaretWidth = 0;
    int32_t CaretHeight = 0;
    bool ScrollLocked = false;    // while a table column is resized
    bool PutCursorAtTop = false;  // the next ScrollToCursor puts the cursor line at the top
    bool PartialScrollDone = false;
    std::function<void(int32_t y)> OnYPosChanged;
    std::function<void(int32_t x)> OnXPosChanged;

    // ================= painting the runs of a line (RtRTFTextPaintRuns.cpp)
    // A run of a line's characters that the screen's painter draws in one
    // output, with nothing selected and tabs shown (a tab is a run of its
    // own): its first character, its place from the line's start and its
    // width (layout pixels, a stretched blank's included).
    struct TLineRun {
        uint32_t first = 0;
        int32_t x = 0;
        int32_t width = 0;
        bool operator==(const TLineRun&) const = default;
    };
    std::vector<TLineRun> LineRuns(const TLine* line);
    // The text whose inks tell runs' colours apart (TextInk), null where they
    // are told apart by their indexes: a host's hook colours runs by their looks.
    const TRtRTFTextPaint* RunInks() const;
    bool MarkOfRunLetter(const TLine* line, uint32_t j, const TAttr& runAttr, const TAttr& a) const;
    void PaintLineRuns(TParagraph* par, TLine* line, TRtLinePaint& rec);
    // Sets brush and text colour for a run; returns the text output options.
    uint32_t SetRunBrush(const TAttr& attr, bool selected, const TRtLinePaint& rec, bool force);
    void PaintPageHeaderFooter(bool header, const TRtLinePaint& body, TLine* line, TParagraph* par);
    void FillRunRect(const gdi::Rect& rect, const TAttr& attr, bool selected, const TRtLinePaint& rec, bool force);
    // One run's text output with the hot text effect of the attribute applied last.
    // `rect` is the run's ground; its letters are drawn within `ink`.
    void TextOutEffect(gdi::Canvas& canvas, int32_t x, int32_t y, std::span<const int32_t> dx,
                       std::u16string_view text, const gdi::Rect& rect, const gdi::Rect& ink, uint32_t options);
    // One border side (0 left, 1 top, 2 right, 3 bottom) of a rectangle.
    void DrawBorderSide(int32_t side, bool dotted, gdi::Color color, int32_t width, const gdi::Rect& rect);

protected:
    // A table cell's lines and a bordered paragraph's share pixels with
    // what stands beside them: borders that the cells and rows around draw,
    // and glyphs that reach into the next cells, which a whole paint lays
    // over them. Painted alone they would wipe those out.
    static bool SharesPixelsAround(const TParagraph* par) { return par->IsCell() || (par->border.flags & bfOn); }
    // The band of the window that the paragraph's row (or the paragraph)
    // takes, with its borders, painted whole.
    void PaintRowBand(TParagraph* par);
    // The lines painted again with the bands their ink reaches into: the
    // lines beside them are painted there too, as a whole paint lays them
    // over each other.
    void RepaintLines(const std::vector<const TLine*>& lines);
    // The band of the lines from `first` to `last` (one after the other),
    // with the rows their ink reaches into, painted in whole rows of pixels
    // with the lines beside it in those rows, as a paint of the whole window
    // paints them: the row a line's ground shares with the next line's first
    // keeps that line's letters.
    void PaintLinesBand(const TLine* first, const TLine* last);
    // Whether the band PaintLinesBand paints for the line lies within the
    // one the last RepaintChangedLines painted whole, with the same view:
    // painted again it would show the same pixels.
    bool PaintedWithChangedLines(const TLine* line);
    // The band of the window (layout y, from its top to its bottom) that the
    // last RepaintChangedLines painted whole; empty where it painted none.
    std::pair<int32_t, int32_t> changedBandPainted_{0, 0};
    void AfterRead(bool intoEmptyText) override;
    // While notingShownLines_ is set, the wrapper notes in shownLines_ the
    // new lines that show what an old piece showed, with the old piece's place.
    std::vector<std::pair<const TLine*, int32_t>> shownLines_;
    bool notingShownLines_ = false;
    // The paragraph whose lines wait for their wrap from its piece marked
    // lfWrapWaits on (valid while the chain's epoch stays wrapWaitEpoch_).
    TParagraph* wrapWaitPar_ = nullptr;
    uint64_t wrapWaitEpoch_ = 0;
    // Its first piece that waits, while no piece was freed since (TLine::FreedCount).
    TLine* wrapWaitLine_ = nullptr;
    uint64_t wrapWaitLineStamp_ = 0;
    TLine* KnownWaitingPiece() const;
    void SettleWaitingWrap() override;
    TParagraph* WaitingWrapParagraph(TLine*& from);
    // After a wrap of the paragraph that left the piece `left` waiting (or
    // none), or wrapped the one that waited.
    void NoteWaitingWrap(TParagraph* par, TLine* left = nullptr, bool wrappedWaiting = true);
    // Where a key's wrap may stop: a window below the one that shows the key.
    int32_t WrapHorizon();
    TRtLayoutHost& HostOrNone();
    // Announces the cursor paragraph to OnSaveForUndo unless it was the last
    // one announced; always when asked.
    void AnnounceParagraph(bool always);

private:
    const TParagraph* announced_ = nullptr;  // only compared, never read
    // The text's own background picture last shown (see AfterRead).
    std::shared_ptr<const std::vector<uint8_t>> backgroundOfText_;
    std::shared_ptr<const gdi::Bitmap> backgroundShownOfText_;
    std::shared_ptr<const std::vector<uint8_t>> hostBackgroundBytes_;
    std::shared_ptr<const gdi::Bitmap> hostBackground_;
    void ShowBackgroundOfText();
    void AnnounceRefresh();
    bool PassIsAWholeLayout();
    gdi::Canvas* canvas_ = nullptr;
    TRtCharMeasurer* measurer_ = nullptr;
    uint32_t stamp_ = 0;
    bool formatting_ = false;
    bool measuring_ = false;
    bool incremental_ = false;
    // The window's width changed while a pass ran (a scroll bar came or went
    // as the pass told the window of its pages): the pass wraps again.
    bool widthChangedInPass_ = false;
    // The page count the page fields were last settled at: the fields that show it are painted again when it changes.
    int32_t fieldPageCount_ = 0;
    // A pass left to the whole layout: not laid out yet, or laid out with the scroll owed.
    enum class TOwed : uint8_t { nothing, pass, scroll } owed_ = TOwed::nothing;
    bool refreshOwed_ = false;  // what a refresh does after its pass
    bool wholeLayoutShortcut_ = true;
    bool undoneAsEdit_ = false;
    bool undoneAsEditShortcut_ = true;
    bool lazyWrap_ = true;
    bool LaysOutUndoneAsEdit(const TUndoReach& reach);
    bool undoneStretchShortcut_ = true;
    bool RelayoutUndoneStretch(const TUndoReach& reach);
    // Measures the pieces from `first` to `last` as a measure of their
    // whole paragraph measures them, with the pieces before and after them
    // and those that hold part of a letter of theirs (a letter's second
    // byte, its marks): `first` and `last` name the pieces measured. False,
    // with nothing measured, where the paragraph is measured whole only.
    bool MeasurePieces(TParagraph* par, TLine*& first, TLine*& last);
    // Measures one piece of a paragraph, as MeasurePar does each.
    void MeasurePiece(TParagraph* par, TLine* line, bool oneAttr, uint32_t oneFormat, int32_t& depth);
    bool editBoxPending_ = false;
    bool editBoxRunning_ = false;
    bool resizing_ = false;
    bool checkRunning_ = false;
    bool recheckPending_ = false;
    bool placesMoved_ = false;  // the last word scan set or took the checker's places to hyphenate
    // The first and the last letter whose misspelled mark or checker's place
    // the last word scan changed (unset: none), on the pieces it found them
    // on, and their offsets in the paragraph.
    TParPlace remarkedFirst_, remarkedLast_;
    int64_t remarkedFirstAt_ = 0, remarkedLastAt_ = 0;
    // Letters an undo or redo put back carry the checker's marks of when
    // the record was made, which their words may no longer have (a word
    // joined by the deletion undone was checked whole): the words of the
    // letters put back and of those beside them are checked anew as the
    // wrap reaches them, and without a checker lose the marks, as in a text
    // opened anew.
    void ForgetUndoneWordChecks(const TUndoReach& reach);
    // The checked marks (without a checker every mark of it) of the
    // paragraph's letters from offset `from` up to `to`.
    void ForgetWordChecks(TParagraph* par, int64_t from, int64_t to);
    // A key's wrap (WrapParagraph's `edit` and `edited`) reaches over the
    // letters the word scan before it marked anew: a word typed into may
    // span lines before and after the key's, whose breaks and wavy lines
    // change with its marks. Returns the offset in the paragraph that the
    // wrap starts at now, where it is before the key's (else -1).
    int64_t WidenKeyToRemarks(TParagraph* par, TParPlace& edit, const TLine*& edited) const;
    // The lines of the paragraph from the one before the line holding
    // `from` up to the one holding `to` are marked changed: they are
    // painted with the key's.
    static void MarkLinesChanged(TParagraph* par, int64_t from, int64_t to);
    const TParagraph* lastMeasured_ = nullptr;
    int32_t lastBookmarkDepth_ = 0;
    // A double-byte lead byte that ends a line measured last, in the run's
    // format: the next line's first byte is its trail.
    TLine* leadEndsLine_ = nullptr;
    uint32_t leadFormat_ = 0;
    // A run measured in a code page with combining marks: the paragraph's clusters are measured after it.
    bool measuredMarks_ = false;
    // The widths the measurer gave letters with combining marks, by font and bytes.
    std::unordered_map<std::string, int32_t> clusterWidths_;
    int32_t ClusterWidth(const std::string& fontKey, const fonts::FontRequest& request, const std::string& bytes);
    std::unique_ptr<TRtRTFTextIo> overflow_;
    bool restoreArmed_ = false;
    int32_t savedCursorIndex_ = 0;
    TAttr savedAttr_;

    int32_t LayoutResolutionForDevice() const;
    void FillMeasureTable(TRtMeasureTable& table, const TAttr& attr);
    fonts::FontRequest FontRequestOf(const TAttr& attr) const;
    void MarkDoubleBytes(TLine* line, uint32_t from, uint32_t to, TAttr attr);
    void MeasureDoubleBytePairs(TLine* line, uint32_t from, uint32_t to, const TAttr& attr);
    void SetPairWidth(TLine* line, uint32_t lead, const fonts::FontRequest& request);
    void MeasureRun(TLine* line, uint32_t from, uint32_t to, TAttr attr, int32_t& bookmarkDepth, TParagraph* par);
    void MeasureObjectChar(TParagraph* par, TLine* line, uint32_t index, TAttr attr, int32_t& bookmarkDepth);
    void ReformatPass(bool measure, bool restarted, bool progress);
    // Page numbers and the page count measured at the digits the pages
    // need; whether that laid the lines out otherwise.
    bool SettlePageFields();
    // The lines of the paragraphs that show page fields (their lengths and
    // heights) and the text's height: what a settle may have changed.
    std::vector<int32_t> PageFieldLines() const;
    void LayOutPageFieldsAgain();
    void SettlePageFieldsBeforePages();
    // The same after pages laid out anew (outside a whole layout): the
    // lines of the fields laid out again are painted; whether any were.
    bool SettlePageFieldsAfterPages();
    // Whether page numbers or the page count stand in the text or in a
    // header or footer (which show on every page of the page views).
    bool HasPageFields() const;
    // Whether a paragraph from `first` on holds such fields.
    static bool HoldsPageFields(const TParagraph* first);
    // Whether lines below the view may wait for their places after an edit.
    bool PagesMayWait();
    // How far down the lines are laid out after an edit of a paragraph.
    int32_t LayoutHorizon(const TParagraph* edited);
    bool PositionedObjectsPresent();
    // Whether the lines shown from a paragraph on may move on the screen as
    // pixels: nothing on them depends on their page or neighbours, and
    // nothing stands behind or over them that stays where it is.
    bool LinesMayMove(const TParagraph* from);
    // Page edges, gap marks, a picture behind the text or objects over it:
    // painting a line draws outside its own band.
    bool PaintsBeyondLines();
    // Tells the window which band of it (window layout y) a paint changed:
    // all of it where a paint may draw beyond the band.
    void ReportPainted(int32_t top, int32_t bottom, bool beyond = false);
    bool reportingArea_ = false;
    // The device columns a paint keeps to (PaintColumns): what it reports keeps to them too.
    int32_t reportedLeft_ = INT32_MIN;
    int32_t reportedRight_ = INT32_MAX;
    // A window layout y in the canvas's pixels.
    int32_t DeviceY(int32_t y);  // an area paint reports itself, not its lines
    // The first window layout y in the canvas's pixel row `row` or below it.
    int32_t LayoutYAtRow(int32_t row);
    void NoteChangedLines(int32_t from, bool movable, int32_t movedFrom, int32_t movedBy);
    static uint64_t LineLook(const TLine* line);
    void NoteLinesMeasuredAnew(const TParagraph* par, const std::vector<uint64_t>& looks);
    void NoteEditedLines(TParagraph* first, const TLine* edited, TParagraph* last, const TParagraph* after,
                         int32_t before, bool movable, int32_t changedAbove);
    // A line's place, height, base line and page as a layout left them.
    struct TLinePlace {
        const TLine* line;
        int32_t y;
        uint16_t height;
        uint16_t baseLine;
        uint16_t page;
    };
    static int32_t HighestChangeAmong(const std::vector<TLinePlace>& lines);
    static const TLine* LowestLineOfRow(TParagraph* cell, const TLine* bottom);
    // Where a line's room ends below it (layout y).
    static int32_t LineEnd(const TLine* l) { return l->yPos + l->height + l->spaceBelow; }
    // How far a cell's row reaches below its last line beyond what the cell's free space says.
    int32_t RowRestBelow(TParagraph* par, const TLine* line);
    void PaintBand(int32_t top, int32_t bottom, int32_t width);
    // Where PaintBand stops a band that is to end at `bottom`.
    int32_t PaintBandBottom(int32_t bottom) const;
    void PaintRows(int32_t top, int32_t bottom);
    void PaintColumns(int32_t left, int32_t right);
    // The part of a band (window layout y) that the window shows.
    void PaintWindowBand(int32_t top, int32_t bottom);
    // A line shown below an edit that only moved: its window layout y and
    // how many pixels its text moved.
    struct TMovedLine {
        TParagraph* par;
        TLine* line;
        int32_t y;
        int32_t shift;
    };
    // The lines shown from `movedTop` down to `height`; with `reachingIn`
    // also one that starts above `movedTop` and reaches below it (a line
    // taller than the view, whose text a scroll moves as it moves the rest).
    std::vector<TMovedLine> MovedLinesShown(int32_t movedTop, int32_t by, int32_t height, bool reachingIn = false);
    static int32_t CommonShift(const std::vector<TMovedLine>& lines, int32_t fallback);
    // Window rows (device) [top, bottom).
    struct TRows {
        int32_t top = 0;
        int32_t bottom = 0;
    };
    // `moved`: the window rows whose pixels are those of before the move,
    // moved by `shift` (empty: none may move again).
    void PaintLinesMovedAskew(const std::vector<TMovedLine>& lines, int32_t by, int32_t shift, int32_t width,
                              TRows moved);
    // Where a moved line's pixels may move by its own shift: the rows of its
    // new ground that took them (empty where it is painted).
    TRows OwnMoveRows(const std::vector<TMovedLine>& lines, size_t k, int32_t by, int32_t shift, TRows moved);
    bool DrawsOnlyOnItsGround(TParagraph* par, TLine* line);
    // How far the text ink of a line reached above its text's base line row
    // when it was last painted (device rows), with what decided it.
    // (And how far below it.)
    struct TLineInk {
        uint64_t look = 0;
        int32_t above = 0;
        int32_t below = INT32_MIN;
    };
    std::unordered_map<const TLine*, TLineInk> lineInk_;
    uint64_t LineLook(const TParagraph* par, const TLine* line, const TRtLinePaint& rec);
    void NoteLineInk(const TParagraph* par, const TLine* line, const TRtLinePaint& rec, bool known, int32_t top,
                     int32_t bottom);
    const TLineInk* KeptInkAt(TParagraph* par, TLine* line, int32_t y, int32_t& base);
    // Whether the line's text ink at window layout y stays within its own rows.
    bool InkWithinOwnRows(TParagraph* par, TLine* line, int32_t y);
    // A band of the window, layout y.
    struct TBand {
        int32_t top;
        int32_t bottom;
    };
    std::vector<TBand> MoveLinesAskew(const std::vector<TMovedLine>& lines, int32_t by, int32_t shift, TRows moved);
    // Where line k ends, moved by `meetShift` pixels: the row that shows the
    // other line's pixels, as a band to paint or a row of paper to fill.
    void NoteMeetRows(const std::vector<TMovedLine>& lines, size_t k, int32_t meetShift, std::vector<TBand>& bands,
                      std::vector<int32_t>& paperRows);
    bool PaperOnlyRow(const std::vector<TMovedLine>& lines, size_t k, int32_t row);
    // The rows from `top` to `bottom` of a line whose pixels moved on by its
    // own count that the move did not fill.
    void NoteOwnGroundRows(const TMovedLine& m, int32_t top, int32_t bottom, std::vector<TBand>& bands,
                           std::vector<int32_t>& paperRows);
    bool PaperShowsAlone() const;
    bool PlainOnItsGround(TParagraph* par, TLine* line);
    TRows KeptInkRows(TParagraph* par, TLine* line, int32_t y);
    void FillPaperRows(const std::vector<int32_t>& rows, int32_t width);
    // A line's band (at window layout y) with the rows its ink reaches.
    TBand BandOfLine(const TLine* line, int32_t y) const;
    // The band PaintLinesBand paints for the lines from `first` to `last`.
    TBand RowsOfLinesBand(const TLine* first, const TLine* last);
    // The highest text y the ink of the lines from text y `from` to `to` reaches.
    int32_t InkTopOfLines(int32_t from, int32_t to);
    int32_t InkTopNearBottom(int32_t from, int32_t by);
    // Paints the bands, those that meet once.
    void PaintBands(std::vector<TBand> bands, int32_t width);
    int32_t WindowLayoutWidth() const;
    int32_t TextShift(const TLine* line, int32_t y, int32_t by);
    bool FillsMoveAlike(TParagraph* par, TLine* line, int32_t y, int32_t by, int32_t shift);
    bool ObjectsMoveAlike(const TLine* line, int32_t y, int32_t by, int32_t shift);
    bool MovesByWholePixels(int32_t by, int32_t shift);
    std::optional<int32_t> WholePixelsSideways(int32_t by);
    bool MarksMoveAlike(const TLine* line, int32_t by, int32_t shift);
    // Whether the attribute of any of a line's characters passes `test`
    // (asked once for each run of characters of one attribute).
    template <typename Test>
    bool AnyFormatOf(const TLine* line, const Test& test) {
        uint32_t last = UINT32_MAX;
        for (uint32_t i = 0; line->HasAttrs() && i < line->Length(); ++i) {
            const uint32_t format = line->FormatAt(i);
            if (format != last && test(Attrs().Format(format))) return true;
            last = format;
        }
        return false;
    }
    // Moves the lines from the window's layout y `from` to its bottom by
    // `shift` pixels; false where the canvas cannot.
    bool MoveLinesBelow(int32_t from, int32_t by, int32_t bottom, int32_t shift, TRows* moved = nullptr);
    static TRows MovedRows(int32_t top, int32_t bottom, const gdi::Rect& area, int32_t shift);
    // Layout y of the first line changed since its last paint; the lines
    // from movedFrom_ on only moved, by movedBy_ (movedFrom_ INT32_MAX: not known).
    int32_t changedFrom_ = INT32_MAX;
    int32_t movedFrom_ = INT32_MAX;
    // Where the lines that alone were noted, measured anew, end (INT32_MAX: none are).
    int32_t measuredAnewBottom_ = INT32_MAX;
    int32_t movedBy_ = 0;
    friend class TRtWrapper;
    void RestoreFromOverflow();
    bool FlowTextIn();
    void FlowTextOut();
    int32_t ScreenTextHeight();

    // scrolling
    bool scrolling_ = false;
    int32_t lastCaretX_ = -1;
    int32_t lastCaretY_ = -1;
    bool ScrollingBlocked() const;
    bool VerticalScrollBlocked() const;
    bool FixedBackground() const;
    void ScrollView(int32_t dx, int32_t dy);
    gdi::Rect ScrollArea() const;
    void FinishVerticalScroll(int32_t before);
    void KeepViewAboveTextEnd(int32_t lowest);
    void MoveViewTo(int32_t top);
    void StepDown(int32_t dy);
    void ScrollDownTo(int32_t position);
    void FollowCaretPastWrapEdge();
    void FollowCaretPastTextEnd();
    void ComeBackToTextEnd();
    int32_t PixelsWithin(int32_t distance) const;
    void FinishHorizontalScroll(int32_t offset);
    int32_t TextRightEnd() const;
    int32_t CaretXHeldAtEdge(TParagraph* par, TLine* line, int32_t x);

    // painting
    int32_t maxPaintedBottom_ = 0;
    int32_t minPaintedTop_ = 0;
    bool clipActive_ = false;
    gdi::Rect clipRect_;
    // Kept by its place in the paragraph, whose lines a relayout may make
    // anew, and only while no paragraph left the chain.
    struct TDropMark {
        TParagraph* par = nullptr;
        int32_t offset = 0;
        gdi::Color color = 0;
        uint64_t epoch = 0;
    } dropMark_;
    bool OnPrinter() const;
    void ComputeRowPosition(TRtLinePaint& rec, TParagraph* par);
    void ComputeBands(TRtLinePaint& rec, TParagraph* par, TLine* line);
    void ComputeLineSelection(TRtLinePaint& rec, TParagraph* par, TLine* line);
    // Whether a painted line lies in the selection, its painted bounds given.
    // Within one paint of an area the lines are asked in text order: each is
    // placed against the bounds from the line placed before it, and only a
    // line far from it is searched for (in a long paragraph a search costs
    // up to half its lines).
    bool PaintedLineInSelection(const TParagraph* par, const TLine* line, const TRtPosition& first,
                                const TRtPosition& last);
    // The selection's painted bounds and the last line placed against them,
    // kept for one paint of an area (no line is made or freed meanwhile).
    struct TPaintedSelection {
        bool active = false;  // a paint of an area runs
        bool bounds = false;  // first and last are taken
        TRtPosition first;
        TRtPosition last;
        const TParagraph* par = nullptr;
        const TLine* line = nullptr;
        bool beforeFirst = false;  // the line stands before the first bound's line
        bool afterLast = false;    // the line stands after the last bound's line
    } paintedSelection_;
    // The selection's bounds in text order as they are painted: one
    // selection is painted one way wherever its ends stand at a line's wrap.
    void PaintedSelectionBounds(TRtPosition& first, TRtPosition& last) const;
    // The selection from one place to the other (in text order), marked and
    // repainted where it shows.
    void SelectBetween(const TRtPosition& from, const TRtPosition& to);
    void PaintDropMark();
    void FillBands(const TRtLinePaint& rec, TParagraph* par);
    void PaintGapMark(const TRtLinePaint& rec, TParagraph* par, int32_t page);
    void PaintPageFrame(const TRtLinePaint& rec, TParagraph* par);
    void PaintParNumber(TParagraph* par, TLine* line, const TRtLinePaint& rec);
    int32_t PaintNumbering(TParagraph* par, TLine* line, const TRtLinePaint& rec, int32_t x);
    std::u16string NumberGlyphs(const TRtRTFNumberingStyle* style, const std::string& number);
    // The grounds of the runs (`grounds`), or their glyphs and marks: every
    // ground goes first, so that no run's ground wipes out the ink its
    // neighbour draws beside its room. Returns where the runs end.
    int32_t PaintRuns(TParagraph* par, TLine* line, TRtLinePaint& rec, int32_t x, bool grounds);
    void PaintRunMarks(const TAttr& attr, int32_t x, int32_t width, int32_t baseline, const TRtLinePaint& rec);
    void PaintShownMarks(std::string_view chars, std::span<const int32_t> dx, int32_t x, int32_t baseline,
                         const TAttr& attr, const TRtLinePaint& rec);
    void PaintEndMark(TParagraph* par, TLine* line, const TRtLinePaint& rec, int32_t x);
    TAttr LookBesideLetters(const TParagraph* par, const TLine* line, int32_t at) const;
    void PaintBorders(TParagraph* par, TLine* line, const TRtLinePaint& rec);
    bool SharesTopWithCellAbove(TParagraph* par);
    void PaintTabRules(TParagraph* par, const TRtLinePaint& rec);
    int32_t PaintObjectChar(const TRtPosition& at, const TAttr& attr, int32_t left, int32_t right,
                            const TRtLinePaint& rec);
    int32_t PaintFieldObject(const TRtPosition& at, class TRtObjectField& field, const TAttr& attr, int32_t left,
                             int32_t right, const TRtLinePaint& rec);
    int32_t PaintGapPageNumber(const gdi::Rect& gap, int32_t right, int32_t page);
    bool paintingField_ = false;  // the field look applies
    void PaintParBand(TParBandObject& band, const TRtLinePaint& rec);
    void PlainTextOut(const std::u16string& text, std::span<const int32_t> dx, int32_t x, int32_t baseline,
                      const gdi::Rect& box, bool opaque);
    void PaintMarker(int32_t cell, int32_t x, const TRtLinePaint& rec);
    void PaintCodeMark(const TRtPosition& at, TTextObj& ref, const TAttr& attr, int32_t left, int32_t right,
                       const TRtLinePaint& rec);
    std::unordered_set<const TRtObjectBase*> unpaintable_;
    // Positioned objects whose anchor this paint drew, with the anchor's paragraph.
    std::vector<std::pair<TTextObj*, TParagraph*>> paintedAnchors_;
    // A paragraph remembered as the start of the next walk of the same kind,
    // usable while the chain's epoch is the one it was taken at.
    struct TWalkStart {
        TParagraph* par = nullptr;
        uint64_t epoch = 0;
    };
    // A paragraph that starts at or above the text coordinate y (a row's
    // first cell), found from the nearest of the walk's last start, another
    // walk's start and the text's start; the walk's start becomes it.
    TParagraph* WalkStartAt(int32_t y, TWalkStart& start, const TWalkStart* other = nullptr);
    int32_t WalkTop(const TParagraph* par) const;
    // A line of the paragraph from which a walk down its lines meets every
    // one whose ink may reach layout y `top`, found from the known line
    // nearest to it (the cursor's, the last walk's): in a long paragraph a
    // walk need not start at its first line. It may end at the first line
    // that starts below LinesWalkedTo(bottom): none after it reaches
    // layout y `bottom`.
    TLine* LineWalkStart(TParagraph* par, int32_t top);
    int64_t LinesWalkedTo(int32_t bottom);
    // Whether a paragraph outside tables holds layout y (its top given), and its line there.
    bool LineOfParagraphAt(TParagraph* par, int32_t top, int32_t y, TLine*& line);
    // The farthest a line's ink, spacing and page gap may reach from its top, down or up.
    int64_t MostLineReach() const;
    struct TLineWalk {
        const TParagraph* par = nullptr;
        TLine* line = nullptr;
        uint64_t freed = 0;
        uint64_t epoch = 0;
    } lineWalk_;
    // After paragraphs left the chain, the walks start near an edited paragraph, not at the text's start.
    void StartWalksNear(TParagraph* par);
    TWalkStart paintStart_;
    TWalkStart markedFrom_;  // the paragraphs whose lines MarkSelectedLines marked last
    TWalkStart markedTo_;
    TWalkStart hitStart_;
    std::map<int32_t, TWalkStart> objectCharPars_;  // the paragraph an object's character was found in
    void RememberAnchor(TTextObj* reference, TParagraph* par);

    bool PaintEmbeddedObject(TRtObject* object, const gdi::Rect& box);
    void PaintObjectPlaceholder(const gdi::Rect& box);

    // The look of the run whose attribute was applied last.
    struct TRunLook {
        bool underline = false;
        bool doubleUnderline = false;
        TRtTextEffect effect = rteffNone;
        gdi::Color effectColor = 0;
        gdi::Color pen = 0;  // of the underline
        bool ownPen = false;
        bool highlighted = false;  // a display attribute gives the background
        gdi::Color highlight = 0;
        TAttr attr;  // the look was made for
    } runLook_;
    // The looks (and inks) the grounds of a line's runs were painted with:
    // its glyphs get the same without asking the colour hook again.
    struct TKeptLook {
        TRunLook look;
        gdi::Color ink = 0;
        gdi::LogFont font;
    };
    std::vector<TKeptLook> keptLooks_;
    // The runs of the line whose grounds were painted last, which its glyphs
    // are drawn from: each drawn character's byte as shown and as in the
    // text, and its advance, in lists shared by the runs. A run of one face
    // in several code pages has a piece for each stretch of one font, which
    // its glyphs are drawn in as a run of its own would be.
    struct TRunPiece {
        uint8_t font = 0;
        int32_t x = 0;
        int32_t right = 0;
        size_t from = 0;         // its characters in the lists
        size_t count = 0;
        bool clustered = false;  // holds a letter with combining marks
    };
    struct TPaintRun {
        TAttr attr;
        uint32_t start = 0;
        int32_t x = 0;
        int32_t right = 0;
        bool selected = false;
        size_t from = 0;  // its characters in the lists
        size_t count = 0;
        size_t firstPiece = 0;
        size_t pieceCount = 0;
    };
    struct TPaintRuns {
        const TLine* line = nullptr;  // the runs are those of this line, from x
        int32_t x = 0;
        int32_t end = 0;
        std::vector<TPaintRun> runs;
        std::vector<TRunPiece> pieces;
        std::string shown;
        std::string sources;
        std::vector<int32_t> dx;
        std::u16string text;  // of the run being drawn
        std::vector<int32_t> letterDx;  // the advances of its letters
    } paintRuns_;
    void CollectPaintRuns(const TLine* line, const TRtLinePaint& rec, int32_t x);
    // A piece's glyphs and marks, as the output of a run of its own.
    void PaintPieceText(const TPaintRun& run, const TRunPiece& piece, int32_t shift, int32_t baseline,
                        uint32_t options, const TRtLinePaint& rec, const TInkReach& reach);
    // The glyphs of a run's pieces in one output; false where a piece's bytes
    // are no letter each.
    bool PaintPiecesShared(const TPaintRun& run, int32_t shift, int32_t baseline, const TRtLinePaint& rec,
                           const TInkReach& reach);
    void ApplyKeptLook(const TAttr& attr, const TKeptLook& kept);
    bool RunHighlight(const TAttr& attr, gdi::Color& color);
    void ApplyRunLook(const TAttr& a);
    void AskAttrColor(const TAttr& a);
    // Where the run being painted starts (for the colour hook).
    struct {
        TParagraph* par = nullptr;
        TLine* line = nullptr;
        int32_t index = -1;
    } paintPos_;

    // backgrounds
    std::vector<TRtPageBackgroundBuffer> pageBuffers_;
    uint32_t pageBufferStamp_ = 0;
    bool pageBuffersActive_ = false;
    bool renderingPageBuffer_ = false;
    bool backgroundPainted_ = false;  // the paper is painted; runs leave it
    TLine* PageStartLine(TParagraph*& par, TLine* line);
    bool PaintFromPageBuffer(gdi::Canvas& canvas, const gdi::Rect& device, TParagraph* par, TLine* line);
    void TileBackground(gdi::Canvas& canvas, const gdi::Bitmap& picture, const gdi::Rect& device, int32_t xOffset,
                        int32_t yOffset, bool scroll, bool scaled);
    void PaintLineBackground(const TRtLinePaint& rec, TParagraph* par, TLine* line);

    TRtScreenResMode screenResMode_ = rmNormal;
    bool normalPrintMode_ = false;
    int32_t normalLayoutResolution_ = 0;
    int32_t normalPrintResolution_ = 0;

    int32_t MarginOnScreen(int32_t twips) const;
    int32_t wrappedWidth_ = 0;
    bool windowWidthGiven_ = false;
    void ComputeGaps();
    int32_t GapBeside(bool marginShown, int32_t marginTwips) const;

    // selection by index, marked cells, notification
    int32_t pendingSelStart_ = 0;
    int32_t pendingSelLength_ = 0;
    bool selStartGiven_ = false;
    bool selLengthGiven_ = false;
    int32_t pendingChanges_ = 0;
    bool postDeferred_ = false;
    void FinishCellSelection();
    int32_t RowPixelWidth(TParagraph* cell);
    int32_t ColumnBorderMove(TParagraph* cell, int32_t newWidth);
    void MoveColumnBorder(TParagraph* cell, int32_t units);
    static bool HasColumnBorder(const TParagraph* cell);
    void ChangeLineAttrs(TLine* line, int32_t from, int32_t to, uint16_t mask, const TAttr& change);
    void ChangeMarkedCellAttrs(const TAttr& change, uint16_t mask);
    void ChangeSelectedAttrs(const TAttr& change, uint16_t mask);
};
