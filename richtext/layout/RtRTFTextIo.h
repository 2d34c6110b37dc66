#pragma once
// TRtRTFTextIo: the second class of the rich-text chain. It adds to the text
// model the cursor and position conversions, table navigation and object
// selection (RtRTFTextIo.cpp), the horizontal and vertical measures of lines
// (RtRTFTextIoMetrics.cpp), the vertical layout and pagination
// (RtRTFTextIoPages.cpp), and loading, saving and assigning through the
// registered readers and writers (RtRTFTextIoStreams.cpp,
// RtRTFTextIoAssign.cpp).
//
// All horizontal and vertical values are layout pixels (twips converted with
// the header's layout resolution) unless twips are named. The painting
// layer above fills in what this layer leaves open: the number label width,
// font selection for measuring and the cursor metrics of the caret.

#include "richtext/model/RtRTFText.h"
#include "richtext/model/RtTextIoClasses.h"

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TRtSpecialTextProperty;

// Paste options (copied from the editor's clipboard options).
constexpr uint8_t rtcoPreserveBorders = 0x01;
constexpr uint8_t rtcoPreserveShading = 0x02;
constexpr uint8_t rtcoPreserveIndents = 0x04;

// Attribute-change mask bits of ModifyCharAttr.
constexpr uint16_t camFont = 0x0001;
constexpr uint16_t camSize = 0x0002;
constexpr uint16_t camSizeUp = 0x0004;    // size + the source's
constexpr uint16_t camSizeDown = 0x0008;  // size - the source's, at least 1
constexpr uint16_t camTextColor = 0x0010;
constexpr uint16_t camBackColor = 0x0020;
constexpr uint16_t camAddStyles = 0x0040;
constexpr uint16_t camMainStyles = 0x0080;       // bold, italic, link, super, sub, underline, strike-out, hidden, code, bookmark
constexpr uint16_t camMainStylesPlus = 0x0100;   // the same without hidden and code, which are only added
constexpr uint16_t camReplaceEmphasis = 0x0200;  // bold, italic, underline and strike-out replaced by the source's set
constexpr uint16_t camClearStyles = 0x0400;

// The layout flag word (the editor's LayoutMode) and its bits.
constexpr uint16_t rtlayNormal = 0;
constexpr uint16_t rtlayPageGap = 0x40;
constexpr uint16_t rtlayLayout = 0x8F;
constexpr uint16_t rtlayFullLayout = 0xBF;
constexpr uint16_t rtlayShowManualPageBreaks = 0x140;
constexpr uint16_t lyPageView = 0x01;
constexpr uint16_t lyPageFill = 0x02;
constexpr uint16_t lyShowLeftMargin = 0x04;   // the view shows the page's left margin
constexpr uint16_t lyShowRightMargin = 0x08;
constexpr uint16_t lyFixedGap = 0x40;
constexpr uint16_t lyManualBreaksOnly = 0x100;

enum TRtPrintHeaderFooter : uint8_t { rtrNever, rtrOnAllPages, rtrNotOnFirstPage, rtrOnlyOnFirstPage };

// Paragraph marks the layout keeps in free bits of the paragraph flags.
constexpr uint32_t pfHasObjects = 0x00200000;       // holds embedded objects or anchors
constexpr uint32_t pfHasFieldObjects = 0x00400000;  // holds field objects
constexpr uint32_t pfHasPageFields = 0x00080000;    // holds fields that show a page number or the page count
constexpr uint32_t pfBookmarkCodes = 0x00800000;    // a bookmark starts or ends in it
static_assert((pfHasObjects | pfHasFieldObjects | pfHasPageFields | pfBookmarkCodes) == pfContentMarks);
constexpr uint32_t pfNoMeasure = 0x04000000;        // not to be measured
constexpr uint32_t pfHiddenAny = pfHidden | pfCollapsedHidden;

// Style bits a writer copies: the object characters a skip option drops.
constexpr uint32_t skAutomaticText = 0x01;
constexpr uint32_t skInsertpoints = 0x02;

// One set of header and footer of the page layout, with the space each takes.
struct TRtHeaderFooterSet {
    TRtSpecialTextProperty* header = nullptr;
    TRtSpecialTextProperty* footer = nullptr;
    int32_t headerSpace = 0;
    int32_t footerSpace = 0;
};

class TRtRTFTextIo : public TRtRTFText {
public:
    TRtRTFTextIo();
    ~TRtRTFTextIo() override;

    // ================= virtual operations, in slot order
    virtual void ReadDataProperty(TStream& stream);
    virtual void WriteDataProperty(TStream& stream);
    // The room of a paragraph's number label before a line's text; the
    // painting layer supplies it (0 here).
    virtual int32_t GetNumberLabelWidth(const TParagraph* par, const TLine* line) { return 0; }
    virtual void ResetView() {}
    // Selects an attribute's font for measuring (the current attribute for
    // null); the painting layer supplies it.
    virtual void SelectCharFont(const TAttr* attr) {}
    virtual int32_t WriteWithWriter(TStream& stream, TRtCustomTextWriter& writer);
    // Readers and writers by class name; ERtIOClassError when the class is not registered.
    std::unique_ptr<TRtCustomTextWriter> CreateWriter(const std::string& className) const;
    std::unique_ptr<TRtCustomTextReader> CreateReader(const std::string& className) const;
    // Reads RTF into a header or footer text: 6 when no RTF reader is registered, else 0.
    int32_t ReadHeaderFooterRTF(uint8_t range, uint8_t kind, TStream& stream);
    virtual int32_t WriteSelectionWithWriter(TStream& stream, TRtCustomTextWriter* writer);
    virtual void ReadWithReader(TStream& stream, TRtCustomTextReader& reader);
    // Called by a read once its paragraphs are in, before they are measured
    // and laid out: what the caller of one read gives them (the paragraph
    // ends of pasted plain text, as typing gives them) is measured with them.
    std::function<void()> BeforeReadLaidOut;
    bool SaveHeaderFooterToStream(uint8_t range, uint8_t kind, TStream& stream) override;
    bool LoadHeaderFooterFromStream(uint8_t range, uint8_t kind, TStream& stream) override;
    virtual void SaveToFile(const std::string& fileName);
    virtual void GetCursorPosition(int32_t& index, int32_t& lines, int32_t& offset, int32_t& paragraphs);
    virtual void SetCursorFromPosition(int32_t index, int32_t lineNumber, int32_t column, int32_t parNumber);
    virtual int32_t UpdatePageLayout(TParagraph* start);

    // ================= overrides of the model
    void Clear() override;
    bool ReadNextChar(TAttr& attr, char& ch, TParagraph*& par) override;
    void AppendChar(const TAttr& attr, char ch, const TParagraph* templatePar) override;
    bool LoadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;
    bool SaveSelectionToStream(TStream& stream) override;
    void SelectObject(TTextObj* reference, bool flag) override;

    // ================= positions and tables (RtRTFTextIo.cpp)
    void PositionToIndex(int32_t position, const TLine* line, const TParagraph* par, int32_t& index, int32_t& lines,
                         int32_t& offset, int32_t& paragraphs) const;
    bool FindPositionAt(int32_t index, int32_t lineNumber, int32_t& position, TLine*& line, TParagraph*& par,
                        int32_t column, int32_t parNumber) const;
    bool HasSelection() const;
    static TParagraph* GetRowStartAbove(TParagraph* cell);
    static TParagraph* GetRowStartBelow(TParagraph* cell);
    static TParagraph* GetCellOfRow(TParagraph* cell, int32_t index);
    static int32_t GetCellIndex(const TParagraph* cell);
    static TParagraph* GetTableRow(TParagraph* cell, int32_t index);
    bool MoveCursorToRow(bool up);
    void SelectObjectChars(const TRtObjectBase* object, bool setStart, bool setEnd);
    bool WholeCellDeletion = false;

private:
    void SetSelectedParBorders(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
    void SetMarkedCellBorders(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t inner);
    void TouchNeighbourCell(TParagraph* cell);
    bool SelectionCoversWholeRows(TParagraph*& first, TParagraph*& last) const;
    void DeleteWholeRows(TParagraph* first, TParagraph* last);

public:

    // ================= borders and marked cells (RtRTFTextIoCells.cpp)
    // Sides: 0 unchanged, 1 set, 2 cleared; inner stands for the lines between marked cells.
    void SetParBorders(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t inner);
    // Empties the marked cells; the marks stay for the caller to clear.
    bool ClearMarkedText();
    bool DeleteMarkedSelection();
    // A row below the cell's row with the same cells and formats, empty.
    void InsertRowBelow(TParagraph* cell);

    // ================= line metrics (RtRTFTextIoMetrics.cpp)
    // Where the text's left edge lies (layout pixels, without the scroll
    // offset): every x of a line starts from here.
    virtual int32_t TextLeft() const { return LeftOffset; }
    int32_t GetParLeft(const TParagraph* par, bool withoutBorder = false);
    // The least room between a double border and the text, in pixels of a resolution (0 for other borders).
    int32_t DoubleBorderRoom(const TParagraph* par, int32_t resolution) const;
    int32_t GetParRight(const TParagraph* par, bool withoutBorder = false);
    int32_t GetIndentPixels(const TParagraph* par, const TLine* line);
    int32_t ParagraphWidthTwips(const TParagraph* par);
    int32_t GetRightIndentPixels(TParagraph* par) const;
    int32_t GetWrapIndent(TParagraph* par, const TLine* line);
    bool GetWrapAroundOffset(TParagraph* par, int32_t y, int32_t* rightLimit, int32_t& leftSpace, int32_t height);
    void GetCellRect(const TParagraph* par, int32_t& x, int32_t& width);
    int32_t NextTabStop(const TParagraph* par, const TLine* line, int32_t x, int32_t charIndex);
    // The same for a line being built: whether it is the paragraph's first
    // line and has a tab before, and where the text after the tab is read;
    // `hangingAt`, where not negative, a stop of the first line's hanging
    // indent of its own (a list number's), taken where farther than the
    // paragraph's.
    int32_t NextTabStopAt(const TParagraph* par, bool firstLine, bool tabBefore, const TLine* textLine, int32_t x,
                          int32_t charIndex, int32_t hangingAt = -1);
    void ComputeTabsAndJustify(TParagraph* par);
    int32_t ApplyLineSpacing(TParagraph* par, int32_t& height, int32_t& spacing, int32_t& ascent) const;
    // Whether a paragraph's lines are spaced at least a height: a line as
    // high as before may then fit at a page's bottom where it did not (or
    // not where it did), as the height of its letters under the spacing
    // changed: a page break does not count the spacing's room.
    static bool SpacedAtLeast(const TParagraph& par) { return par.lineSpacing > 0 && !par.Has(pfMultSpacing); }
    bool MeasureLineHeight(TParagraph* par, TLine* line);
    std::optional<TAttr> EmptyLineLook(const TParagraph* par, const TLine* line) const;
    uint32_t GetShadedColor(int32_t colorIndex, int32_t percent) const;
    void ModifyCharAttr(TLine* line, TAttr& attr, uint16_t mask, const TAttr& source, const char* ch);
    void MeasureModifiedChar(TLine* line, TAttr& attr, char ch);
    // ModifyCharAttr for each character [from, to) of a line (attribute mode).
    void ModifyCharAttrs(TLine* line, uint32_t from, uint32_t to, uint16_t mask, const TAttr& source);

    // The width lines wrap at: the window's text width when the view sets
    // one (word wrap to the window), else the page's text area.
    int32_t TextAreaWidth() const;
    int32_t WindowTextWidthPx = 0;    // layout pixels; 0: the page's text area
    int32_t WindowTextWidthTwips = 0;
    int32_t CellMargin = 25;          // twips, subtracted from a cell's right edge
    int32_t LastBorderSpacing = 0;    // pixels, as the last GetParLeft or GetParRight found
    bool RightOrDecimalTab = false;   // the last tab stop found was a right or decimal one
    int8_t LastTabKind = -1;          // kind of the last tab stop found (-1: none)
    bool CentringTab = false;         // the last tab stop found was a centre one
    int32_t LeftOffset = 0;           // the text's left offset in layout pixels
    int32_t HorzScroll = 0;           // layout pixels
    int32_t VertScroll = 0;           // layout pixels
    int32_t WrapSearchHeight = 2000;  // layout pixels searched back for wrapping objects
    int32_t DefaultCellLineHeight = -1;
    int32_t BandSize = 0;             // twips: the height of header and footer band paragraphs
    bool KeepStoredLineHeights = false;
    bool ShowHiddenText = false;      // paint-mode bit 9
    bool InsertingObject = false;     // the editing layer inserts an object
    bool ExtendedColors = false;      // colour indexes use a whole byte
    // The styles whose characters are neither measured nor painted (the
    // painting layer keeps it up to date).
    uint32_t HiddenStyleMask = afsHidden | afsDelete;

    // ================= pagination (RtRTFTextIoPages.cpp)
    int32_t LocatePage(int32_t page, TParagraph*& par, int32_t& charIndex, TLine*& line);
    int32_t GetCursorPage();
    int32_t GetTextHeight() const;
    // The pages laid out again after an edit that changed the paragraphs
    // from first to last (their lines wrapped anew; paragraphs may have come
    // or gone between them), in the plain layout: from the first paragraph
    // that nothing before it reaches into (a keep chain or a table row) to
    // where the page breaks meet those of the last layout again, or to the
    // text's end. Lines that start below `horizon` (layout y; INT32_MAX:
    // none) may be left for later, once the edit and the keep chains and
    // rows reaching into it are behind. False when only a layout of the
    // whole text will do (the caller makes it).
    bool RepaginateAfterEdit(TParagraph* first, TParagraph* last, int32_t horizon);
    // Where that layout starts for an edit from `first` on.
    static TParagraph* RepaginationStart(TParagraph* first);
    // Whether lines wait for their places and page marks since the last
    // edit; the lines of the paragraphs before the first of them hold theirs.
    bool PagesPending() const { return pendingFrom_ != nullptr; }
    // The first paragraph whose lines wait (after EnsurePagesBelow or
    // EnsurePagesUpTo have made sure that it still is one).
    bool WaitsFrom(const TParagraph* par) const { return pendingFrom_ && par == pendingFrom_; }
    int32_t WaitingIndex() const { return pendingFrom_ ? pendingFrom_->index : INT32_MAX; }
    // Where a paragraph's first line starts, also when it is the first of the lines that wait.
    int32_t TopOf(const TParagraph* par) const {
        return par->firstLine->yPos - par->firstLine->spaceAbove + (WaitsFrom(par) ? pendingDelta_ : 0);
    }
    // Lays out the lines that wait (a layout of the whole text), and a
    // paragraph's lines that wait for their wrap.
    void CompletePages();
    // The same when the paragraph's lines wait (null: when any do), or
    // lines from layout y on.
    void EnsurePagesUpTo(const TParagraph* par) override;
    void EnsurePagesBelow(int32_t y) {
        if (WrapWaitsAbove(y)) SettleWaitingWrap();
        if (LinesWaitAbove(y)) CompletePages();
    }
    // Wraps the lines of a paragraph that wait for their wrap, as a reader of them asks.
    void CompleteWrap() { SettleWaitingWrap(); }
    // Whether the lines of a paragraph wait for their wrap from above layout y on.
    bool WrapWaitsAbove(int32_t y) const { return wrapWaitTop_ != INT32_MAX && y >= wrapWaitTop_; }
    // Whether lines that wait may start above layout y.
    bool LinesWaitAbove(int32_t y) const { return pendingFrom_ && (!PendingKnown() || y >= pendingTop_); }
    int32_t PageTextHeight(int32_t page);
    const std::array<TRtHeaderFooterSet, 3>& HeaderFooterSets() const { return sets_; }
    // The header and footer set of a page (from 0).
    const TRtHeaderFooterSet& SetOfPage(int32_t page) const;
    uint16_t LayoutFlags = rtlayNormal;
    TRtPrintHeaderFooter PrintHeaderFooter = rtrOnAllPages;
    int32_t PageCount = 0;
    int32_t PageGapHalf = 0;
    int32_t FullPageGap = 0;
    int32_t TextBottomSpacing = 0;
    bool PageMarksFrozen = false;
    bool FirstPassOnly = false;
    bool Paginate = true;  // pages break by height (else only at hard breaks)
    // Asked for every page: page number, page height and margins (twips).
    std::function<void(TRtCustomRtfEditClass*, int32_t page, int32_t& height, int32_t& top, int32_t& bottom)>
        OnMeasurePage;
    // The formatting notification around a layout (1 begin, 0 end).
    std::function<void(int32_t)> OnFormatting;
    // The height of a header or footer text as laid out; the painting layer
    // lays the texts out before pagination.
    virtual int32_t LaidOutHeight(TRtSpecialTextProperty& item);

    // ================= reading and writing (RtRTFTextIoStreams.cpp)
    int32_t SaveWithFormat(const std::string& format, const TRtWriteRange& range, TStream& stream);
    void LoadFromFile(const std::string& fileName);
    void LoadFromFileStream(TStream& stream, const std::string& fileName);
    // The combining marks that reading the file's bytes would start with:
    // those a text file of UTF-8 starts with; none for a file of a code
    // page's bytes or for a format other than plain text. The stream is left
    // at its start.
    std::u16string MarksFileStartsWith(TStream& file, const std::string& fileName);
    virtual void Assign(TRtRTFTextIo& source);
    std::string TextSaveFormat = "AUTO";
    std::string TextLoadFormat = "AUTO";
    std::string BaseFolder;
    std::string LoadedFolder;
    // Where the data of linked objects is looked for besides their own name.
    std::string HTMLFilePath;
    // How the writers store pictures and embedded objects.
    TRtWriteBitmapMode WriteBitmapMode = wbmDIBBitmap;
    TRtObjectWriteRTFModeGlobal WriteObjectMode = wobDependingOnObject;
    TRtCustomTextWriter* FixedWriter = nullptr;
    TRtCustomTextReader* FixedReader = nullptr;
    bool ForceClassChoice = false;
    int32_t LastIOResult = 0;
    uint8_t PasteOptions = 0;
    // The text last read into a text that had some ended with the end of a
    // paragraph or table cell.
    bool ReadEndedParagraph = false;
    // Set while the program's own copy is read in (from the clipboard or a
    // drag): it comes as it was written, the empty paragraph of a copy that
    // ends with a paragraph end included.
    bool ReadingOwnCopy = false;
    // The letter, taken out before the place, that a text file read in there
    // starts with (TRtCustomTextReader::LetterBefore).
    std::u16string ReadAfterLetter;
    uint32_t ReaderOptions = 0;
    // The size, in points, of RTF text that names none in a text the program
    // hands over (LoadFromStream): RTF's own unless the text's owner draws
    // such text in another size. Texts of other programs (files, the
    // clipboard, drops) are read in RTF's own size and in their own look.
    uint8_t HandedTextUnsizedSize = kRtfUnsizedTextSize;
    uint32_t WriterOptions = 0;
    uint32_t SkipOptions = 0;
    bool KeepLoadedLineBreaks = false;  // the stored word-wrap information is used
    // Set while the text is written into a string: plain text ends without its NUL byte.
    bool WritingToString = false;
    std::function<void(TRtCustomRtfEditClass*, bool& doIt, TParagraph*& chain)> OnBeforePasteEvent;
    std::function<void(TRtCustomRtfEditClass*)> OnNewParagraph;
    // The editor's object notification (editor, reference, flag).
    std::function<void(TRtCustomRtfEditClass*, TTextObj*, bool)> OnObjectNotify;
    int32_t LastCopiedTable = -1;
    bool Loading() const { return loading_; }

    // ================= cursor metrics for the caret (filled by the painting layer)
    int32_t CursorX = 0;
    int32_t CursorY = 0;
    int32_t CursorHeight = 16;
    int32_t CursorWidth = 1;
    int32_t WindowLeft = 0;
    int32_t WindowTop = 0;

protected:
    // The painting layer's selection and object display; nothing here.
    virtual void ClearTextSelection() { SelStart = SelEnd = {}; }
    virtual void ShowObjectSelected(TTextObj* reference) {}
    virtual void ShowObjectDeselected() {}
    // The layout after a read (reformat after reading into an empty text, refresh after a paste).
    virtual void AfterRead(bool intoEmptyText) {}
    // The paragraph the last read into a text with text put its paragraphs
    // into, the first of those it changed, all marked changed up to the
    // cursor; null when not known (cells pasted into a table).
    TParagraph* pastedInto_ = nullptr;
    int32_t pastedAt_ = 0;  // the offset in it where the paste began

    bool loading_ = false;
    bool cleared_ = false;
    bool savingToFile_ = false;
    bool loadingFile_ = false;  // a plain-text file may be UTF-8 (HoldsUtf8Text)
    std::string ioExtension_;
    std::string saveFileName_;
    std::array<TRtHeaderFooterSet, 3> sets_{};  // first page, even, odd
    bool lastPageRule_ = false;
    bool layoutRunning_ = false;
    // A key may leave the lines of its paragraph below the window unwrapped
    // (the painting layer's): from layout y wrapWaitTop_ on (INT32_MAX:
    // none wait), wrapped when a reader asks for them.
    virtual void SettleWaitingWrap() {}
    int32_t wrapWaitTop_ = INT32_MAX;

    // The border spacing of a paragraph (kept in LastBorderSpacing) and what of it an edge adds.
    int32_t BorderSpacing(const TParagraph* par, bool withoutBorder);
    int32_t PixelsX(int32_t twips) const;
    int32_t PixelsY(int32_t twips) const;
    int32_t TwipsY(int32_t pixels) const;
    // The space before and after a paragraph's text as the layout uses it
    // (twips): a table cell's own gives way to what the pagination gives it.
    static int32_t SpaceBeforeLaidOut(const TParagraph& par);
    static int32_t SpaceAfterLaidOut(const TParagraph& par);
    int32_t TextWidthTwips() const;
    // A cell's neighbour flags must agree with its neighbours; a paragraph
    // that is no cell has none. True when they changed.
    static bool RepairCellFlags(TParagraph* p);

private:
    // The parts of ModifyCharAttr: what the mask changes, the references.
    void ModifyLook(TAttr& attr, uint16_t mask, const TAttr& source);
    void TakeReference(TAttr& attr, const TAttr& source);
    void ModifyRunAttrs(TLine* line, uint32_t from, uint32_t to, uint16_t mask, const TAttr& source);

    // Pagination helpers (RtRTFTextIoPages.cpp).
    struct TPageState;
    // What a line had from the last layout, to compare with what it gets now.
    struct TLaidOutLine {
        int32_t y = 0;
        uint16_t page = 0;
        bool pageStart = false;
    };
    void BuildHeaderFooterSets(bool empty);
    void FirstPass(TParagraph* start, TPageState& s);
    void LayOutParagraph(TParagraph* par, TPageState& s);
    void LayOutLines(TParagraph* par, TPageState& s);
    void CloseCell(TParagraph* par, TPageState& s);
    void BreakPageAt(TParagraph* par, TLine* line, TPageState& s);
    void SecondPass();
    // The cells from `from` up to `end` (null: the text's end).
    void AlignCellsVertically(TParagraph* from, const TParagraph* end);
    int32_t LineExcessOfSpacing(TParagraph* par, TLine* line);
    template <typename F>
    auto Announced(F&& layout);
    bool CanRepaginate() const;
    bool PendingKnown() const;
    bool ResumeAt(TParagraph* par, TPageState& s);
    int32_t PageTopBefore(const TParagraph* par) const;
    static const TParagraph* KeepChainBefore(const TParagraph* par, bool& known);
    static bool NoKeepChainBefore(const TParagraph* par);
    bool RepaginateFrom(TParagraph* start, const TParagraph* last, int32_t horizon, TPageState& s);
    bool KeepsItsPages(const TParagraph* par) const;
    void LeavePagesFrom(TParagraph* par, const TPageState& s);

    // Lines from pendingFrom_ (its unique id kept to know it again, valid
    // while the chain's epoch stays pendingEpoch_) wait for their places:
    // their y is pendingDelta_ short of it, their page marks unknown;
    // pendingTop_ is where the first of them starts.
    TParagraph* pendingFrom_ = nullptr;
    int32_t pendingId_ = 0;
    uint64_t pendingEpoch_ = 0;
    int32_t pendingTop_ = 0;
    int32_t pendingDelta_ = 0;
    std::vector<TLaidOutLine> laidOut_;
    // Where the text's last line ends as the last layout left it (-1: not
    // known), while the chain's epoch stays laidOutEpoch_.
    int32_t laidOutBottom_ = -1;
    uint64_t laidOutEpoch_ = 0;
    int32_t BottomOfLines() const;
    void KeepLaidOutBottom(int32_t bottom);

    // Reading and writing helpers (RtRTFTextIoStreams.cpp).
    int32_t RunChosenWriter(TStream& stream, const std::string& className, bool selection);
    void PrepareReader(TRtCustomTextReader& reader);
    void PrepareWriter(TRtCustomTextWriter& writer);
    void CollectUsage(TRtCustomTextWriter& writer);
    void ReadIntoEmptyText(TStream& stream, TRtCustomTextReader& reader);
    void ReadIntoText(TStream& stream, TRtCustomTextReader& reader);
    void ApplyPasteOptions(TParagraph* chain) const;
    void DropParagraphAfterLastEnd(TParagraph* chain);
    void InsertChainAtCursor(TParagraph* chain);
    bool NumberingTouched(const TParagraph* first, const TParagraph* last) const;
    std::string LinkBackup(const std::string& fileName);

    // Assigning (RtRTFTextIoAssign.cpp).
    void TakeHeaderFooter(uint8_t range, uint8_t kind, TRtRTFTextIo& temporary);
    struct TCopyMaps;
    void BuildCopyMaps(TRtRTFTextIo& source, TCopyMaps& maps);
    // Copies of a chain of another text, their fonts, colours, tabs, objects
    // and references made this text's own; unlinked.
    TParagraph* CopyChain(TRtRTFTextIo& source, const TParagraph* first, TCopyMaps& maps, bool assigning);
    TParagraph* CopyParagraph(TRtRTFTextIo& source, const TParagraph& from, TCopyMaps& maps, bool assigning);
    TAttr MapAttr(TRtRTFTextIo& source, TAttr attr, const TCopyMaps& maps);
    int32_t CopyReference(TRtRTFTextIo& source, const TAttr& attr);
};
