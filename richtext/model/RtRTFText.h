#pragma once
// TRtRTFText: the document object of the rich-text engine, the first class
// of the chain TRtRTFText > TRtRTFTextIo (positions, reading and writing,
// pagination) > TRtRTFTextPaint (measuring, line breaking, painting) >
// TRtRTFTextInput (editing).
//
// It holds the document: a doubly linked chain of paragraphs (TParagraph),
// each a chain of line pieces (TLine) whose texts together are the
// paragraph's text, with one attribute per character in attribute mode. It
// keeps the page settings (TTextHeader), the item lists, the numbering
// styles, the header and footer texts, the undo links and the cursor and
// selection, and offers the operations that create, split, join and delete
// paragraphs, pieces and characters.
//
// The model never lays out or paints: the operations that the layers above
// supply are virtual and empty here, and every change is told to the
// subscribers (Subscribe) as a TTextChange. Paragraphs whose characters or
// formatting changed carry pfChanged until the layout has handled them.
//
// The implementation is split by area: RtRTFText.cpp (creation, clearing,
// general services), RtRTFTextParagraphs.cpp, RtRTFTextChars.cpp,
// RtRTFTextPaste.cpp, RtRTFTextPositions.cpp (position rules),
// RtRTFTextZoom.cpp (zoom, measuring tables, progress), RtRTFTextUndo.cpp,
// RtRTFTextNumbering.cpp, RtRTFTextTables.cpp, RtRTFTextHeaderFooter.cpp,
// RtRTFTextReferences.cpp and RtRTFTextInvariants.cpp.

#include "foundation/Restore.h"
#include "richtext/model/Attr.h"
#include "richtext/model/AttrTable.h"
#include "richtext/model/CharacterAttr.h"
#include "richtext/model/Line.h"
#include "richtext/model/LineStarts.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/Paragraph.h"
#include "richtext/model/RtReadParagraphStyle.h"
#include "richtext/model/TextOptions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TStream;
class TTextHeader;
class TRtCustomRtfEditClass;
class TRtCustomStyleCollection;
class TRtTableList;
class TRtFootnoteList;
class TRtObjReferenceList;
class TRtInsertpointList;
class TRtRTFExtraDataCollection;
class TRtRTFNumberingStyleCollection;
class TRtRTFNumberingStyle;
class TRtHeaderFooterCollection;
class TRtSpecialTextProperty;
class TRtUndoStack;
class TRtUndoManagerLink;
class TRtObjectBase;
class TScribenUndoObject;
class TScribenUndo_Looks;
struct TTextObj;

// A page number in a document's format: the format must hold exactly one
// integer conversion ("%d" when empty); any other format gives the plain number.
std::string FormatPageNumber(int32_t number, const std::string& format);

// A place in the text: paragraph, line piece and offset within the piece.
struct TRtPosition {
    TParagraph* par = nullptr;
    TLine* line = nullptr;
    int32_t offset = 0;
    bool IsSet() const { return par != nullptr; }
    friend bool operator==(const TRtPosition&, const TRtPosition&) = default;
};

// One entry of a row descriptor (see ApplyRowRecord).
struct TRtRowCell {
    uint8_t mask[4] = {};  // mask[0] & 0x01: apply the properties masked (ApplyParAttrs)
    int32_t firstIndent = 0;
    int32_t leftIndent = 0;
    int32_t rightIndent = 0;
    int32_t spaceBefore = 0;
    int32_t spaceAfter = 0;
    int32_t lineSpacing = 0;
    TBorderBlock border;
    uint8_t shadingColor = 0;
    uint8_t shadingPercent = 0;
    uint8_t align = 0;
    int32_t tabPositions[6] = {};
    uint8_t tabKinds[6] = {};
    uint64_t tabs = 0;
    uint8_t isProtected = 0;
    uint8_t vCenter = 0;
    uint8_t vBottom = 0;
    int32_t parId = 0;
    TAttr attr;
    std::string text;
    const char* textPtr = nullptr;   // used instead of text when set
    const TAttr* attrs = nullptr;    // optional attributes of the characters
    TTextObj* objectRef = nullptr;   // output: the reference made for `object`
    TRtObjectBase* object = nullptr; // optional embedded object (the text takes it over)
    uint8_t width = 0;               // 255ths; 0 in the first entry: split the row evenly
    std::string cellName;
    std::string cellComment;
    int32_t cellValue = 0;
};

// One nested progress range.
struct TRtProgressRange {
    int32_t end = 0;
    int32_t position = 0;
    int32_t share = 100;
    int32_t total = 0;
    int32_t lastStep = 0;
    float factor = 0;
    int32_t granularity = 1;
};

constexpr int kMeasureTableSize = 265;
using TRtMeasureTable = std::array<int32_t, kMeasureTableSize>;
constexpr int kMeasureLineHeight = 257;
constexpr int kMeasureBaseLine = 260;

// The width of a shown character from a measuring table: never 0, so that a
// letter its face draws without an advance of its own (a combining tone mark)
// is still drawn; only hidden characters have no width.
inline uint16_t ShownCharWidth(const TRtMeasureTable& table, uint8_t code) {
    return static_cast<uint16_t>(std::clamp(table[code], 1, 0xFFFF));
}

// What Clear keeps (ClearKeep).
constexpr uint8_t ckHeaderFooter = 0x01;
constexpr uint8_t ckFonts = 0x02;
constexpr uint8_t ckUndo = 0x04;
constexpr uint8_t ckPageSettings = 0x08;

class TRtRTFText {
public:
    TRtRTFText();
    virtual ~TRtRTFText();
    TRtRTFText(const TRtRTFText&) = delete;
    TRtRTFText& operator=(const TRtRTFText&) = delete;

    // ================= virtual operations, in slot order
    // Stores an attribute at a character index and measures it from the
    // measuring table; nothing without attributes, past the capacity or
    // while the full-text switch is on.
    virtual void SetCharAttr(TLine* line, int32_t index, const TAttr& attr);
    virtual void NotifyProtectedChange(TParagraph* par, TLine* line, bool wholeParagraph, int32_t index);
    virtual int32_t PaintBackground() { return 0; }
    virtual bool ReadNextChar(TAttr& attr, char& ch, TParagraph*& par) { return false; }
    virtual void AppendChar(const TAttr& attr, char ch, const TParagraph* templatePar) {}
    virtual void SetSelectionAttr(const TAttr& attr) { CurrentAttr = attr; }
    virtual void Refresh(bool all) {}
    // After undo or redo records were applied: the text laid out again.
    virtual void RelayoutUndone() { Refresh(true); }
    virtual void Reformat() {}
    virtual void RepaintAll() {}
    virtual void Clear();
    // The I/O layer's stream operations; false here, where the text cannot
    // be streamed yet.
    virtual bool LoadFromStream(TStream& stream) { return false; }
    virtual bool SaveToStream(TStream& stream) { return false; }
    virtual bool SaveSelectionToStream(TStream& stream) { return false; }
    virtual bool DeleteSelection() { return false; }
    virtual void Relayout() {}
    virtual void PrepareCanvas() {}
    virtual void SetParagraphText(int32_t index, const char* text, const TAttr* attrs, int32_t length);
    virtual int32_t InsertString(TParagraph* par, TLine* line, const char* text, int32_t count, int32_t index);
    virtual int32_t UpdateObjectPosition(TRtObjectBase* object) { return 0; }
    virtual int32_t PaintObject(TRtObjectBase* object) { return 0; }
    virtual void InvalidateObject(TTextObj* reference) {}
    virtual void SelectObject(TTextObj* reference, bool flag) {}
    virtual void ReportStatus(int32_t kind);
    virtual void ScrollToCursor() {}
    virtual void UpdateResolution() {}
    // The painter's ways of drawing an embedded object: selected (with its
    // handles) and with its frame; nothing here.
    virtual void PaintObjectSelection(TRtObjectBase* object) {}
    virtual void PaintObjectWithFrame(TRtObjectBase* object) {}
    // The I/O layer's copies of one header or footer through a stream; false here.
    virtual bool SaveHeaderFooterToStream(uint8_t range, uint8_t kind, TStream& stream) { return false; }
    virtual bool LoadHeaderFooterFromStream(uint8_t range, uint8_t kind, TStream& stream) { return false; }
    // The page marks of the lines up to a paragraph's (all of them for null)
    // are about to be read: a layout that left the pages after an edit for
    // later lays them out now. Nothing here.
    virtual void EnsurePagesUpTo(const TParagraph* par) {}
    // The numbers of these paragraphs changed (UpdateNumbering marked them
    // changed): their number texts, and so their first lines, look other.
    // Nothing here.
    virtual void NumbersChanged(const std::vector<TParagraph*>& renumbered) {}

    // ================= subscribers
    using TChangeListener = std::function<void(const TTextChange&)>;
    int32_t Subscribe(TChangeListener listener);
    void Unsubscribe(int32_t id);

    // ================= document state
    TParagraph* FirstPar() const { return first_; }
    // Grows whenever a paragraph record is freed or leaves the chain, or the
    // chain is swapped for another: a paragraph pointer kept together with
    // the epoch it was taken at may be used while the epoch is unchanged.
    uint64_t ChainEpoch() const { return chainEpoch_; }
    TRtPosition Cursor;
    TRtPosition SelStart;
    TRtPosition SelEnd;
    int32_t SelDirection = 0;  // -1: the selection was made backwards, SelEnd is its first place
    int32_t MarkedCount = 0;
    bool SelectionChanged = false;

    TTextHeader& Header() { return *header_; }
    const TTextHeader& Header() const { return *header_; }
    TAttrTable& Attrs() { return attrs_; }
    const TAttrTable& Attrs() const { return attrs_; }
    TRtTableList& Tables() { return *tables_; }
    TRtFootnoteList& Footnotes() { return *footnotes_; }
    TRtObjReferenceList& ObjRefs() { return *objRefs_; }
    TRtInsertpointList& Insertpoints() { return *insertpoints_; }
    TRtRTFExtraDataCollection& ExtraData() { return *extraData_; }
    TRtRTFNumberingStyleCollection& NumberStyles() { return *numberStyles_; }
    TRtHeaderFooterCollection& HeaderFooters() { return *headerFooters_; }
    const TRtHeaderFooterCollection& HeaderFooters() const { return *headerFooters_; }

    uint8_t FullText = 1;  // SwitchEditedText works only while on
    TAttr CurrentAttr;     // for new characters
    TAttr DefaultAttr;
    TAttr InsertionAttr;   // for InsertLineText without an attribute; never changed by the model
    int32_t DefaultLineHeight = 16;
    bool InsertMode = true;
    uint8_t ClearKeep = 0;  // ck... flags: what Clear keeps
    std::string FileName;   // for the status texts 20 and 21

    TCharacterAttr InsertPointAttr{7};
    TCharacterAttr HiddenTextAttr{11};
    TCharacterAttr AutomaticTextAttr{8};
    TCharacterAttr HyperlinkTextAttr{2};
    TCharacterAttr ProtectedTextAttr{5};
    TCharacterAttr BookmarkTextAttr{15};
    TCharacterAttr FieldObjectTextAttr{17};

    uint32_t EditOptions = rtObjectDeletion;
    uint32_t ViewOptions = 0;
    uint8_t EditBoxModes = 0;
    uint16_t ProtectedProp = 0;
    bool HasEditOption(uint32_t o) const { return (EditOptions & o) != 0; }

    TRtCustomRtfEditClass* Editor = nullptr;
    // The editor's style collection gives the paragraph its style; when the
    // paragraph then has a paragraph style, new text takes the style's look
    // (the paragraph's mark attribute). False without a collection.
    bool ApplyCollectionStyle(TParagraph& par);
    // A saved text carries every style of the editor's collection.
    bool WritesCollectionStyles() const;
    bool IsAttrMode() const;
    bool Busy() const { return busy_; }

    // ================= events (all optional)
    std::function<void(TRtCustomRtfEditClass*, int32_t kind, const std::string& text)> OnSetStatusString;
    std::function<void(TRtCustomRtfEditClass*, int32_t value)> OnSetGaugeValue;
    std::function<void(TRtCustomRtfEditClass*, const std::string& text, int32_t tag)> OnProtectedChange;
    std::function<void(TRtCustomRtfEditClass*)> OnChangeSelection;
    std::function<void(TRtCustomRtfEditClass*, TRtUndoStack&)> OnUndoChange;
    std::function<void(TRtRTFText&)> NumberingOverride;
    // Answers a position check instead of the rules: closed, and the attribute looked at.
    std::function<bool(TParagraph*, TLine*, int32_t offset, TAttr& attr)> PositionCheckHook;
    std::function<void(TRtCustomRtfEditClass*, std::string& text, const std::string& name, const std::string& extra,
                       bool isOpening, bool isClosing, TTextObj* ref, TParagraph* par, TLine* line, int32_t index)>
        OnCodeGetText;
    std::function<void(TRtCustomRtfEditClass*, const std::string& name, const std::string& format, TTextObj* ref,
                       std::string& text, bool& done)>
        OnReferenceGetText;
    // Supplies an object that is not loaded yet; may replace it; sets the flag to keep it unloaded.
    std::function<void(TRtObjectBase*& object, bool& flag)> OnObjectRequest;
    std::function<void(TRtCustomRtfEditClass*, TRtObjectBase&)> OnTextObjectDestroying;
    std::function<void(int32_t)> OnTabChange;
    std::function<void()> OnHeaderFooterSwitch;

    // ================= paragraphs (RtRTFTextParagraphs.cpp)
    TParagraph* NewParagraph();
    int32_t InsertParagraphAfter(TParagraph*& par, int32_t capacity);
    void DeleteParagraph(TParagraph*& par);
    void FreeParagraph(TParagraph*& par) noexcept;
    // Frees a copy of a paragraph that was never in the chain (an undo
    // record's), which leaves the chain's epoch as it is.
    void FreeParagraphCopy(TParagraph*& par) noexcept;
    void FreeParExtras(TParagraph& par) noexcept;
    void FreeParagraphChain(TParagraph* first) noexcept;
    void FreeAllParagraphs(bool addEmpty);
    TParExtra& GetParExtra(TParagraph& par);
    TParExtra* LastExtraUsed() const { return lastExtra_; }
    class TParBandObject* GetParBand(const TParagraph& par) const;
    bool SplitParagraph(TParagraph* par, TLine* line, int32_t offset);
    // The words on both sides of a place in a line are checked again
    // (spelling as one types): a split or a paste there parts or joins them.
    void ForgetWordChecksAround(TLine* line, int32_t offset);
    // Puts a chain of paragraphs (it takes them over) at a place and moves the
    // place to the end of what was put in: false when the chain went into
    // table cells (or nothing went in), true when it went between paragraphs.
    bool InsertParagraphs(TParagraph*& par, TLine*& line, TParagraph* chain, int32_t& offset);
    // The rows of a chain read for pasting at the cursor, each as one
    // paragraph of plain text: its cells' text parted by tabs, in the look of
    // its first cell. Rows stay apart from the text around the cursor: a
    // paragraph end comes before the first row where the cursor stands after
    // text, and after the last where text follows it. False for a chain
    // without cells, which stays as it is.
    bool PasteRowsAsParagraphs(TParagraph*& chain);
    int32_t CountParagraphsTo(const TParagraph* from, const TParagraph* to) const;
    static TLine* GetLastLine(const TParagraph* par);
    int32_t CountParagraphs() const;
    int32_t CountPages();
    bool IsLastPage(int32_t page);
    void InvalidatePageCount() { pageCountValid_ = false; }
    int32_t GetParagraphText(int32_t index, char* buffer, int32_t size) const;
    int32_t GetParagraphLength(int32_t index) const;
    void InsertParagraphText(int32_t index, const char* text, const TAttr* attrs, int32_t length);
    void DeleteParagraphByIndex(int32_t index);
    // The paragraph at a place of the chain (counted from 0), null past its end.
    TParagraph* ParagraphByIndex(int32_t index) const;
    // Indices from par on; returns the last index given.
    int32_t RenumberFrom(TParagraph* par);
    TParagraph* GetLastParagraph() const;
    static int32_t ParagraphLength(const TParagraph* par);
    // The whole text of a paragraph.
    static std::string ParagraphString(const TParagraph* par);
    bool IsEmpty() const;

    // ================= lines (RtRTFTextParagraphs.cpp)
    void InsertLine(TLine*& line, int32_t size);
    // An unlinked line of the capacity (rounded up to even).
    TLine* NewLine(int32_t capacity);
    void AllocLineBuffer(TLine& line, int32_t size);
    void AllocLineAttrs(TLine& line, int32_t count);
    static void FreeLineBuffers(TLine& line) { line.FreeBuffers(); }
    bool SetLineCapacity(TLine* line, int32_t size);
    void RemoveLine(TParagraph* par, TLine* line);
    void SplitLinePiece(TLine* line, int32_t offset);
    static void FreeLineChain(TLine* first) noexcept;

    // ================= attributes of characters
    TAttr GetAttr(const TLine* line, int32_t index) const;
    uint32_t StyleAt(const TLine* line, int32_t index) const;
    // Stores an attribute as it is (no measuring).
    void PutAttr(TLine* line, int32_t index, const TAttr& attr);
    uint32_t FormatOf(const TAttr& attr) { return attrs_.Intern(attr); }

    // ================= characters (RtRTFTextChars.cpp)
    int32_t ReplaceText(TParagraph* par, TLine* line, const TAttr* attr, int32_t newCount, const char* text,
                        int32_t oldCount, int32_t index);
    bool InsertChar(TParagraph* par, TLine* line, const TAttr* attr, char ch, int32_t index);
    void InsertLineText(TParagraph* par, int32_t offset, const TAttr* attr, const std::string& text);
    void InsertTextAtCursor(const std::string& text, const TAttr& attr);
    void ClearParText(TParagraph* par, int32_t from, int32_t to);
    int32_t CopyParChars(const TParagraph* par, int32_t offset, char* buffer, int32_t count) const;
    bool DeleteChar(TParagraph* par, TLine* line, int32_t index);
    void PurgeMarkedChars(TParagraph* par);
    // Deletes the characters from fromIndex of fromLine to toIndex of toLine;
    // a cursor inside the range or after it then stands at the range's start.
    void DeleteRange(TParagraph* fromPar, TParagraph* toPar, int32_t toIndex, int32_t fromIndex, TLine* toLine,
                     TLine* fromLine);
    int32_t CopyTextAndAttrs(char* text, TAttr* attrs, int32_t maximum);
    void AddLineRefs(TLine* first);
    void ReleaseLineRefs(TLine* first);
    // The objects of these pieces are not placed (as a release of them marks them).
    void UnplaceLineRefs(TLine* first);
    bool InvalidateParsWithAttr(uint32_t mask);
    int32_t ReferenceFilter = 0;  // InvalidateParsWithAttr: only characters of this reference (0: all)
    void MarkAttrDifferences(const TAttr& attr, uint32_t mask, TParagraph* par);
    std::string GetWordAt(TLine* line, int32_t offset) const;
    int32_t GetCursorIndex() const;
    // The index of a place among the text's characters, a paragraph's end counting one.
    int32_t IndexOfPlace(const TParagraph* par, const TLine* line, int32_t offset) const;
    void SetCursorToIndex(int32_t index);
    // The cursor after the text's last character, however long the text.
    void SetCursorToEnd();
    void SetTextMode(int32_t mode);
    void CheckSelectionChange();
    void ClearSelection();
    // a lies before b in text order.
    static bool ComesBefore(const TRtPosition& a, const TRtPosition& b);
    // Line a lies before line b of the same paragraph.
    static bool LineBefore(const TLine* a, const TLine* b);
    // The selection's ends in text order.
    void SelectionBounds(TRtPosition& first, TRtPosition& last) const;
    // SelDirection from the two ends: backwards when the end lies before the anchor.
    void UpdateSelDirection();
    uint32_t GetColor(int32_t index) const;
    // A style name's 1-based index, added when missing. Names keep the
    // letters they were first given with (they are the user's, and other
    // programs show them so); they are told apart without regard to the case
    // of the letters A to Z, as RTF readers match a style by its name.
    int32_t FindOrAddName(const char* name);
    // The 1-based index of a style name (compared without regard to case), 0 when missing.
    int32_t FindName(const std::string& name) const;
    int32_t NameCount() const { return static_cast<int32_t>(names_.size()); }
    std::string GetNameByIndex(int32_t index) const;
    // The properties of named paragraph styles, by name index, as a style
    // sheet read into the text gave them; written back with the names.
    std::map<int32_t, TRtReadParagraphStyle>& StyleSheet() { return styleSheet_; }
    bool CountDecimalTabs(const char* text, const TParagraph* par, const TLine* line) const;
    void DropUnreferencedTabs();
    // Where a character that comes in as Unicode (typed, pasted, dropped or
    // read from a file) goes: its byte in the font's code page or in a
    // variant of the font (TTextHeader::PlaceCharacter). One that no code
    // page of the text holds is left out and counted, so that whoever took
    // the text in can say how many were. A letter goes in `before` (the
    // font of the letter before it) where that holds it too.
    // A Vietnamese letter that its code page spells as a letter and a tone
    // mark takes two bytes (TTextHeader::PlaceSpeltLetter).
    bool TakeLetter(int32_t font, char32_t letter, int32_t& placed, std::string& bytes, int32_t before = -1);
    // Whether the place stands between the two bytes of a letter of a
    // double-byte code page (a Chinese, Japanese or Korean letter), which no
    // edit may part: the one pairing of the text, which the measure, the
    // paint, the wrap, the caret, the keys and undo all follow (as
    // InsideLetterOfRun of the place).
    bool InsideDoubleByteLetter(const TParagraph* par, const TLine* line, int32_t offset) const;
    // Whether the byte at the paragraph's offset is the second of a letter
    // of two bytes: its bytes pair from the start of their run of one look
    // (the marks of a pair and of the paragraph's style aside), which goes
    // on over the end of a piece into the next unless that is empty; a lead
    // byte whose next byte has another look is a letter of its own. Hidden
    // runs are paired too: their letters have no width. The pieces before
    // the place's own cost one step each while they stay as they were: each
    // of one look keeps how many bytes at its end may start a letter
    // (TLine::KeepLeadTail).
    bool InsideLetterOfRun(const TParagraph* par, int32_t offset) const;
    // The same of the place `at` in the piece (after its last byte: at the next piece's start).
    bool InsideLetterOfRun(const TLine* line, int32_t at) const;
    // How many bytes at the end of a piece of one look may each start a
    // letter of two bytes (0 where its code page pairs none), kept with the
    // piece while it stays as it is (TLine::KeepLeadTail) under the stamp
    // of the text's code pages (LeadTailStamp, taken once for many pieces).
    uint32_t LeadTail(const TLine* uniform, uint32_t stamp) const;
    uint32_t LeadTailStamp() const;
    // Whether the byte at the place is a letter's second byte: at a piece's
    // start, whether it ends a letter begun in the piece before.
    bool SecondByteAt(const TLine* line, int32_t at) const;
    // The look a run of letters is measured and drawn in: the format's, less
    // the marks that are no look (afsMarksOfNoLook: a pair's, the paragraph
    // style's, the word checker's, a soft hyphen's place), which part no
    // letter's bytes.
    TAttr RunLook(uint32_t format) const;
    bool SameRunLook(uint32_t format, uint32_t other) const;
    // Whether the character at the index is a combining mark in its font's
    // code page (a tone mark of Windows-1258, a point of Windows-1255).
    bool IsCombiningCharAt(const TLine* line, uint32_t index) const;
    // Whether that mark joins the character before it in the line: the two
    // are one letter, a cluster drawn as one, which no line end, caret,
    // selection or edit parts. A mark after a control character (a tab, a
    // line break, an object) stands alone.
    bool JoinsLetterBefore(const TLine* line, uint32_t index) const;
    // Whether the place stands before such a mark, inside its letter (at a
    // line's start: after the letter that ends the line before).
    bool InsideCluster(const TLine* line, int32_t offset) const;
    // Whether the place stands inside one letter: a double-byte letter's or
    // a cluster's.
    bool InsideLetter(const TParagraph* par, const TLine* line, int32_t offset) const;
    // The same for a place, also where it ends a piece whose next piece starts with a mark of its letter.
    bool PlaceInsideLetter(const TRtPosition& at) const;
    // A place inside a letter moved to the letter's start, or with `forward`
    // past its last mark; a place outside every letter stays. A change of the
    // text (a paragraph joined to one whose last letter its first mark then
    // belongs to, a record of undo put back) may leave a place so, which
    // text typed, pasted or deleted there would split.
    void MoveOutOfLetter(TRtPosition& at, bool forward) const;
    // The selection's ends that an edit left inside a letter (a lead byte
    // alone now pairing with the byte after it) moved to the letter's start.
    void MoveSelectionOutOfLetters();
    // The end of the letter that starts at the index in the line: after its marks.
    uint32_t ClusterEnd(const TLine* line, uint32_t index) const;
    // Whether the font's code page has combining marks.
    bool CharsetMayCombine(int32_t font) const;
    // For each byte of the piece: whether it goes on a letter begun before
    // it, by the text's one rule (TRtLetterEdges): the second byte of a
    // letter of two bytes, which belongs to the letter whatever its own code
    // reads as (an "@", say), or a Vietnamese tone mark after its letter.
    // Empty where no font of the text is double-byte (no other byte that
    // goes on a letter reads as a delimiter). The pairing is taken up at the
    // piece's start from what the pieces before keep, not read from the
    // paragraph's start.
    std::vector<bool> SecondBytesOfLine(const TParagraph* par, const TLine* line) const;
    // Double-byte letters of the paragraphs from `first` on as another
    // program or a damaged file may bring them, mended so that each letter
    // stays what it reads as whatever comes after it: a lead byte without a
    // second byte of its look that spells a letter with it (at the
    // paragraph's end, before a byte of another look or code page, a blank
    // or a control character) is a damaged byte, kept as the code page's
    // byte of no letter (CharsetNoLetterByte), which reads as it did
    // (U+FFFD), takes no letter of its neighbours (the byte after it stays
    // a letter, in its own look) and pairs with nothing typed, pasted or
    // committed after it.
    void MendDoubleByteLetters(TParagraph* first);
    // The characters TakeLetter left out since the text was made.
    int64_t LettersLeftOut() const { return lettersLeftOut_; }
    // Offset of a place within its paragraph (earlier pieces plus the offset).
    static int32_t OffsetInParagraph(const TParagraph* par, const TLine* line, int32_t offset);
    // The piece and offset of a paragraph offset (the end of a piece before a later piece).
    static TLine* LocateInParagraph(const TParagraph* par, int32_t& offset);

    // ================= position rules (RtRTFTextPositions.cpp)
    // Closed: true when no edit may happen at the place; attr receives the
    // attribute the decision looked at (null when none).
    bool ValidatePosition(TParagraph* par, TLine* line, int32_t offset, TAttr* attr = nullptr);
    bool ChecksSuspended = false;
    bool NoReporting = false;
    bool SelectionScan = false;
    bool InsertPointSwitch = false;
    bool EditHiddenParagraphs = false;
    // Whether reading takes the background picture a text brings, and
    // writing stores the text's one with it.
    bool BackgroundLoadFromFile = true;
    bool BackgroundSaveToFile = true;

    // ================= zoom, measuring tables, progress (RtRTFTextZoom.cpp)
    int32_t Zoom = 100;
    int32_t ScreenResolution = 96;
    int32_t LayoutResolution = 96;
    int32_t TwipsPerInch = 1440;
    bool PrintMode = false;
    bool LayoutIncludesZoom = false;
    int32_t ScaleByZoom(int32_t value) const;
    int32_t UnscaleByZoom(int32_t value) const;
    void SetMeasureTableCount(int32_t count);
    void InitMeasureTable();
    TRtMeasureTable& MeasureTable() { return measureTables_[currentMeasureTable_]; }
    std::vector<TRtMeasureTable>& MeasureTables() { return measureTables_; }
    // The measuring layer makes another table of the block the current one.
    void SelectMeasureTable(size_t index) { currentMeasureTable_ = std::min(index, measureTables_.size() - 1); }
    size_t CurrentMeasureTableIndex() const { return currentMeasureTable_; }
    int32_t MeasureTableNumber = 1;
    int32_t MeasureCounterA = 0;
    int32_t MeasureCounterB = 0;
    int32_t BeginProgress(int32_t total);
    void SetProgressShare(int32_t percent);
    void StepProgress(int32_t step);
    void EndProgress();
    void ResetProgress();
    bool ProgressOff = false;

    // ================= undo (RtRTFTextUndo.cpp)
    TRtUndoStack& GetUndoStack();
    void SetUndoStack(TRtUndoStack* stack);  // an outside stack; null goes back to an own one
    void SaveUndo(TParagraph* par, uint8_t actionKind, uint8_t undoKind);
    // While a record is applied, its reverse for the other list, of a
    // paragraph whose pieces the record is about to replace or take out
    // (action kinds 1, 2 and 10): the reverse record takes the pieces as
    // they are, with their object references, instead of a copy of them,
    // and the paragraph is left without pieces. True when it took them;
    // false when no record was made, as SaveUndo may, with the pieces left.
    bool SaveUndoTakingPieces(TParagraph* par, uint8_t actionKind, uint8_t undoKind);
    // Off only in a test that compares both ways: reverse records copy the pieces.
    bool ReverseRecordsTakePieces = true;
    // Before an edit of the characters [from, to) of one paragraph (to ==
    // from for an insertion) and of nothing else of it: the paragraph's next
    // text record (action kinds 1 and 2) keeps that stretch alone and the
    // paragraph's look, not all of its characters, and a record reused for
    // the edit grows to cover it. Taken by the next SaveUndo.
    void NoteUndoStretch(const TParagraph* par, int32_t from, int32_t to);
    // Off only in a test that compares both ways: records keep whole paragraphs.
    bool StretchRecords = true;
    // The characters [from, to) of a paragraph with their entries, and the
    // entry at `to` as the end entry, as one piece.
    TLine* CopyStretch(const TParagraph* par, int32_t from, int32_t to);
    // The pieces of `stretch` (a chain) take the place of the characters
    // [from, to) of the paragraph; returns the pieces that held those (a
    // chain, or null).
    TLine* SpliceStretch(TParagraph* par, int32_t from, int32_t to, TLine* stretch);
    // Before a change of the characters' looks of paragraphs from `first` on,
    // and of nothing else of them: one record of their looks, standing for a
    // record of each (action kind 1) without a copy of their characters. The
    // caller captures each paragraph into it before changing it, one after
    // another from `first` on (from `first` back when descending), as far as
    // it goes; they hold no objects, no cells and no hidden text, and their
    // pieces have attribute entries. Null when the caller is to record each
    // paragraph itself; always null with LooksRecords off.
    TScribenUndo_Looks* BeginLooksUndo(TParagraph* first, uint8_t undoKind, bool descending = false);
    bool LooksRecords = true;
    void SaveObjectUndo(TTextObj* reference, TRtCustomStyleCollection* styles, uint8_t undoKind, uint8_t actionKind);
    bool Undo();
    bool Redo();
    void BeginUndoGroup();
    bool EndUndoGroup();
    void NewUndoGroup();
    void ForceNewUndoGroup();
    // The next group opened at the outer level goes on the newest undo step (false: no more).
    void JoinNewestUndoGroup(bool join = true);
    void ClearUndo();
    void NotifyUndoChange();
    bool UndoSwitch = true;       // the text's own undo switch
    bool UndoSuspended = false;   // recording suspended
    bool RecordCursor = true;     // records keep the cursor
    bool ForceSnapshots = false;  // a whole-text snapshot is never reused
    uint8_t PasteUndoKind = 0;    // set while pasting with undo
    int32_t ViewValue = 0;        // the view value that records keep
    // The identity under which this text's records go on a stack: its editor, else itself.
    const void* UndoSource() const;
    bool ApplyingUndo() const { return applying_ != 0; }
    bool LoadingForUndo = false;  // set while a whole-text record is read back
    // The editor's undo-change handler: the own stack's OnChange.
    std::function<void(TRtUndoStack&)> UndoChangeHandler;
    // A deep copy of a paragraph record with its lines and extra record (unlinked).
    TParagraph* CopyParagraphRecord(const TParagraph& source);
    TLine* CopyLineChain(const TLine* first);
    // Gives lines attribute entries, or drops them, as the text's mode says.
    void ConformLines(TLine* first);
    static void MarkPutBackLines(TLine* first);
    // A piece put back (or pasted, or joined into another paragraph) shows
    // something else: it is painted again, and the selection's marks are set anew.
    static void MarkPutBack(TLine& line) {
        line.flags = uint16_t((line.flags | lfChanged) & ~(lfInSelection | lfWhollySelected));
    }
    int32_t EditedTextId() const { return EditedId; }

    // ================= numbering (RtRTFTextNumbering.cpp)
    void UpdateNumbering();
    std::string GetNumberText(const TParagraph* par, TRtRTFNumberingStyle*& style);
    void OutlineDemote();
    void OutlinePromote();
    void ChangeOutlineLevels(int32_t delta);
    int32_t NumberingIndent = 360;
    uint8_t NumberingOptions = 0;   // bit 0: continuous numbering
    TParagraph* TypingPar = nullptr; // the paragraph being typed in

    // ================= tables (RtRTFTextTables.cpp)
    void SplitCell(TParagraph* par, bool moveText);
    void MergeCellWithNext(TParagraph* par);
    void SplitMarkedCells();
    void MergeMarkedCells();
    void DeleteMarkedCells();
    bool MarkCellBlock(TParagraph* a, TParagraph* b);
    void ClearMarkedParagraphs();
    bool ApplyRowRecord(TParagraph*& par, int32_t cellCount, TRtRowCell* cells);
    void ApplyParAttrs(TParagraph* par, const TRtRowCell& cell);
    int32_t AddTable(const std::string& name, const std::string& caption, int32_t a, int32_t b, int32_t c);
    void SetTableInfo(int32_t id, const std::string& name, const std::string& caption, int32_t a, int32_t b,
                      int32_t c);
    static TParagraph* RowStart(TParagraph* cell);
    static TParagraph* RowEnd(TParagraph* cell);
    TParagraph* FirstMarked() const;
    bool AnyMarked() const;
    void RecountMarked();
    bool KeepRowWidths = false;  // a row's last cell is not widened to 255
    bool RowUndo = false;        // ApplyRowRecord records each cell
    bool CursorRecording = false;

    // ================= header and footer texts (RtRTFTextHeaderFooter.cpp)
    TRtSpecialTextProperty* GetHeaderFooter(int32_t index);
    int32_t GetHeaderFooterCount();
    TRtSpecialTextProperty* FindHeaderFooter(uint8_t range, uint8_t kind);
    TRtSpecialTextProperty* GetOrAddHeaderFooter(uint8_t range, uint8_t kind);
    TRtSpecialTextProperty* AddHeaderFooter(uint8_t range, uint8_t kind);
    TRtSpecialTextProperty* GetHeaderFooterForPage(int32_t page, uint8_t kind, bool isLastPage);
    bool HasHeaderFooterText();
    // Saving writes nothing worth keeping: the text is empty, no header or
    // footer text would be written and no style collection is written whole.
    bool SavesNothing();
    void SwitchEditedText(uint8_t kind);
    bool SwitchToHeaderFooterById(int32_t id);
    void ClearHeaderFooters();
    uint8_t EditedKind = 0;  // 0 body, 1 header, 2 footer
    int32_t EditedId = 0;    // 0: the body
    uint8_t EditedRange = 0;
    uint8_t RangeToEdit = 0;
    uint8_t StateByte = 0;
    bool Locked = false;
    // Chains that are not being edited: the body while a header or footer is.
    TParagraph* SavedBodyFirst() const { return bodyFirst_; }
    // Each chain of paragraphs the text holds: the edited one, the body while
    // a header or footer is edited, and every header and footer text.
    void ForEachParagraphChain(const std::function<void(TParagraph*)>& visit);

    // ================= references (RtRTFTextReferences.cpp)
    void SetObjectSize(TTextObj* reference, int32_t width, int32_t height);
    void GetReferenceText(TTextObj* reference, TParagraph* par, std::string& text, char code, int32_t index,
                          TLine* line);
    void ResolveObjectReferences();
    void RemovePendingObject(TTextObj* reference);
    std::vector<TTextObj*>& PendingObjects() { return pendingObjects_; }
    void FireTextObjectDestroying(TRtObjectBase& object);
    void FreeOwnedObjects() noexcept;
    std::vector<std::unique_ptr<TRtObjectBase>>& OwnedObjects() { return ownedObjects_; }
    // The object state the painting layer keeps.
    TTextObj* SelectedObjectRef = nullptr;
    TRtObjectBase* EditingObject = nullptr;
    bool PaintAllObjects = false;
    bool FramePaintMode = false;
    bool BufferedPaintMode = false;
    int32_t PrintResolution = 0;
    // Field texts: the page being painted or printed and the counts.
    bool Printing = false;
    int32_t PrintPage = 0;
    int32_t PrintPageCount = 0;
    int32_t PaintPage = 0;
    int32_t PageNumberOffset = 0;
    // The digits that page numbers and the page count measure at, each as
    // wide as a 9: the layout settles them (0: not yet, then the digits the
    // count of the pages laid out last needs).
    int32_t FieldPageDigits = 0;
    // The digits of the highest page number a text of `count` pages shows.
    int32_t PageNumberDigits(int32_t count) const;

    // ================= consistency (RtRTFTextInvariants.cpp)
    // Empty when the model holds its invariants, else what is broken.
    std::string CheckInvariants() const;
    // Heap held by the paragraphs, lines and buffers of the edited chain.
    size_t ChainHeapBytes() const;

protected:
    void Notify(const TTextChange& change);
    void NotifyRange(const TParagraph* par, int32_t offset, int32_t removed, int32_t added);
    void NotifyParagraph(const TParagraph* par);
    void NotifyReset();
    void SetFirst(TParagraph* first) {
        first_ = first;
        ++chainEpoch_;
    }
    // A zero paragraph record from the id counter, not linked.
    void ResetIdCounter() { idCounter_ = 0; }
    void ClearPositions();
    void DeleteAtPieceEnd(TParagraph* par, TLine* line);
    void DeleteInsideLine(TParagraph* par, TLine* line, int32_t index);
    void DeletePieceChars(TParagraph* par, TLine* line, int32_t index, int32_t count);
    // Whether object characters stand among count characters of a piece from index on.
    bool HoldsObjectChars(const TLine* line, int32_t index, int32_t count) const;
    // The same of the places from one piece's to a later one's of the same paragraph.
    bool HoldsObjectCharsBetween(const TLine* fromLine, int32_t fromIndex, const TLine* toLine, int32_t toIndex) const;
    bool JoinFollower(TParagraph* par);
    void DeleteRangeBody(TParagraph* fromPar, TParagraph* toPar, int32_t toIndex, int32_t fromIndex, TLine* toLine,
                         TLine* fromLine);
    void FinishDeleteRange(int32_t cursorIndex);
    static bool RangeIsOrdered(const TParagraph* fromPar, const TLine* fromLine, int32_t fromIndex,
                               const TParagraph* toPar, const TLine* toLine, int32_t toIndex);
    // The width a stored character gets: its attribute's, else the measuring table's.
    uint16_t StoredWidth(char ch, const TAttr& attr);
    void StoreChar(TLine* line, uint32_t index, char ch, const TAttr& attr);
    // Positions on the line after `after` move by delta (not before `after`).
    void ShiftPositions(const TLine* line, int32_t after, int32_t delta);
    void ClampPositions();
    template <typename F>
    void ForEachObjectChar(TLine* first, F&& f) const;
    int32_t muteNotify_ = 0;
    void DeleteObjectCharacter(TParagraph* par, TLine* line, int32_t index, bool rangeDeletion);
    void InheritFromPrevious(TParagraph& created, const TParagraph& prev, bool inheritBorders);
    void AppendLines(TParagraph* target, TLine* lines);
    void UnlinkParagraph(TParagraph* par);
    static bool IsLaterPiece(const TLine* first, const TLine* line);
    void FillParagraph(TParagraph* par, const char* text, const TAttr* attrs, int32_t length);
    // The cursor and the two ends of the selection.
    template <typename F>
    void ForEachPosition(F&& f) {
        f(Cursor);
        f(SelStart);
        f(SelEnd);
    }
    void MovePositions(TParagraph* from, TParagraph* to, TLine* toLine, int32_t toOffset);
    // The three ways of InsertParagraphs (RtRTFTextPaste.cpp).
    bool InsertChainBetweenHalves(TParagraph*& par, TLine*& line, TParagraph* chain, int32_t& offset);
    bool InsertChainIntoCell(TParagraph*& par, TLine*& line, TParagraph* chain, int32_t& offset);
    bool PasteCellsIntoTable(TParagraph*& par, TLine*& line, TParagraph* chain, int32_t& offset);
    void TakeOutOfTable(TParagraph& cell);
    // A source cell's text and look into a target cell.
    void PasteCell(TParagraph& target, TParagraph& source);
    // Cells added at the end of the row, so that it has `count` cells from `from` on.
    void MakeRoomInRow(TParagraph* from, int32_t count);
    // An empty row of the row's cells after it; its first cell.
    TParagraph* AddRowAfter(TParagraph* row);
    // An empty cell after `at` in the look and place of `like`, with the given neighbour flags.
    TParagraph* AddCellAfter(TParagraph& at, const TParagraph& like, uint32_t neighbours);
    // `width` 255ths from `start` shared by `count` cells from `first` on (-1: the rest of its row).
    void SpreadCellWidths(TParagraph* first, int32_t count, int32_t start, int32_t width);
    void MovePositionsOnLine(TLine* from, TParagraph* to, TLine* toLine, int32_t toOffset);

    bool busy_ = false;
    bool rangeDeletion_ = false;
    bool noBordersOnSplit_ = false;
    // While set, RenumberFrom stops after this paragraph: an operation that
    // changes the chain in several steps renumbers the rest once at its end.
    const TParagraph* renumberStop_ = nullptr;
    int32_t applying_ = 0;  // 1 while an undo record, 2 while a redo record is applied
    // While a record that knows the cursor after its change is applied: the
    // places its reverse records take (the cursor then, and after).
    struct TReverseCursor {
        int32_t par = -1, offset = 0;
        int32_t afterPar = -1, afterOffset = 0;
    } reverseCursor_;
    bool recordApplied_ = false;

    // The paragraphs that the records applied since the last layout changed,
    // with those next to them and to the ones they took out; `beyondText`
    // when a record changed more than the text and looks of paragraphs, or
    // numbered paragraphs (whose numbers may count on elsewhere).
    // `records`: how many records were applied; `stretch`: what a record of
    // a stretch of a paragraph put back, its pieces as they stand now
    // (`first` to `last`, the first at the paragraph's offset `from`), and
    // whether only they changed (`alone`): the paragraph's look and the
    // pairing of the bytes after them are as before, and no piece from the
    // paragraph's start to the stretch's end waited for its wrap.
    struct TUndoneStretch {
        TParagraph* par = nullptr;
        TLine* first = nullptr;
        TLine* last = nullptr;
        int32_t from = 0;
        bool alone = false;
    };
    struct TUndoReach {
        TParagraph* top = nullptr;
        TParagraph* bottom = nullptr;
        bool beyondText = false;
        int32_t records = 0;
        TUndoneStretch stretch;
    };
    TUndoReach TakeUndoReach() { return std::exchange(undoReach_, {}); }

private:
    // The bytes of the run of lead bytes of one look ending at the place,
    // back to the run's start or to a piece that a letter is known to start.
    uint32_t LeadTail(const TLine* uniform, uint32_t stamp, const std::array<bool, 256>& leads, uint8_t charset) const;
    uint64_t OpeningLeadRun(const TLine* line, uint32_t at, uint32_t format, const std::array<bool, 256>& leads,
                            uint8_t charset, const TLineStarts::TLetterStarts& known) const;
    TParagraph* first_ = nullptr;
    uint64_t chainEpoch_ = 0;
    mutable TParagraph* lastPar_ = nullptr;
    mutable uint64_t lastParEpoch_ = 0;
    // The paragraphs ParagraphByIndex gave last, with the chain's epoch then:
    // two, as undo asks by turns for a record's paragraph and the cursor's.
    struct TFoundParagraph {
        TParagraph* par = nullptr;
        uint64_t epoch = 0;
    };
    mutable std::array<TFoundParagraph, 2> foundPars_{};
    mutable size_t olderFound_ = 0;
    // The code pages of the fonts when the pieces' lead tails were last
    // read, and the stamp they were kept under (0: none yet), new for every
    // text and every change of a code page: see LeadTailStamp.
    mutable std::array<int32_t, 256> leadTailCharsets_{};
    mutable uint32_t leadTailStamp_ = 0;
    std::unique_ptr<TTextHeader> header_;
    TAttrTable attrs_;
    std::unique_ptr<TRtTableList> tables_;
    std::unique_ptr<TRtFootnoteList> footnotes_;
    std::unique_ptr<TRtObjReferenceList> objRefs_;
    std::unique_ptr<TRtInsertpointList> insertpoints_;
    std::unique_ptr<TRtRTFExtraDataCollection> extraData_;
    std::unique_ptr<TRtRTFNumberingStyleCollection> numberStyles_;
    // The number texts that show the numbers of the levels above them, as the
    // last numbering gave them: such a text changes with paragraphs before it.
    std::map<const TParagraph*, std::string> levelTexts_;
    void NoteChangedLevelTexts(const std::vector<std::pair<TParagraph*, bool>>& withLevels,
                               std::vector<TParagraph*>& renumbered);
    // Numbers the paragraphs of one chain, counting from nothing.
    void NumberChain(TParagraph* first, std::vector<TParagraph*>& renumbered,
                     std::vector<std::pair<TParagraph*, bool>>& withLevels);
    std::unique_ptr<TRtHeaderFooterCollection> headerFooters_;
    std::vector<std::string> names_;
    std::map<int32_t, TRtReadParagraphStyle> styleSheet_;
    std::vector<TTextObj*> pendingObjects_;
    std::vector<std::unique_ptr<TRtObjectBase>> ownedObjects_;
    TParExtra* lastExtra_ = nullptr;
    int32_t idCounter_ = 0;
    int64_t lettersLeftOut_ = 0;
    int32_t pageCountCache_ = 0;
    bool pageCountValid_ = false;
    TRtPosition lastSelStart_;
    TRtPosition lastSelEnd_;

    std::vector<TRtMeasureTable> measureTables_;
    size_t currentMeasureTable_ = 0;
    std::vector<TRtProgressRange> progress_;
    void ReportGauge(int32_t value);

    std::unique_ptr<TRtUndoStack> ownUndoStack_;
    TRtUndoStack* outsideUndoStack_ = nullptr;
    bool UndoDisabledForEditor();
    void LinkToStack(TRtUndoStack& stack);
    uint32_t NeighbourTableId(const TParagraph& par);
    void EmptyCell(TParagraph* p);
    void ApplyCellFormatting(TParagraph* par, const TRtRowCell& cell);
    void FillCell(TParagraph* par, TRtRowCell& cell, std::string text);
    // Undo of a deletion: a paragraph after prev (first when null) made from a snapshot it takes over.
    TParagraph* RecreateParagraph(TParagraph* prev, TParagraph* snapshot);
    // Undo of a creation; `length`: its characters; `piecesTaken`: a reverse record took its pieces.
    void RemoveCreatedParagraph(TParagraph* par, int32_t length, bool piecesTaken);
    bool SaveUndo(TParagraph* par, uint8_t actionKind, uint8_t undoKind, bool takePieces);
    TParagraph* CopyParagraphRecord(const TParagraph& source, bool withPieces);
    TUndoReach undoReach_;
    // While undo records are applied, the paragraphs from staleFrom_ on may
    // have indices too high (never too low: they only stand behind
    // paragraphs taken out); staleFromIndex_ is the true index of the first.
    TParagraph* staleFrom_ = nullptr;
    int32_t staleFromIndex_ = 0;
    bool deferRenumbering_ = false;
    template <typename F>
    bool AppliedRenumbered(F&& apply);
    void DeferRenumberingFrom(TParagraph* follower);
    void SettleRenumbering();
    // A paragraph's index, also while it waits to be renumbered.
    int32_t IndexOf(const TParagraph* par) const;
    void ChainChangedAround(const TParagraph* par, TParagraph* lastAfter) noexcept;
    // The next search by index may start at this paragraph.
    void RememberFound(TParagraph* par) const;
    void NoteUndone(TParagraph* par);
    void NoteUndoneRemoval(TParagraph* par);  // before the paragraph leaves the chain
    void NoteUndoneBeyondText();
    TScribenUndoObject* ReusableRecord(TParagraph* par, uint8_t actionKind, bool toRedo);
    struct TUndoStretch {
        const TParagraph* par = nullptr;
        int32_t from = 0;
        int32_t to = 0;
    };
    TUndoStretch undoStretch_;
    // Whether a record of the paragraph may keep a stretch of it: it holds no objects, fields or bookmarks.
    static bool StretchFits(const TParagraph& par);
    // A stretch record reused for an edit of `stretch` covers it; for an
    // edit it is not told of, it becomes a record of the whole paragraph.
    void WidenStretch(TScribenUndoObject& record, TParagraph* par, const TUndoStretch& stretch);
    // Splits the piece that holds the character at `offset`, so that a piece
    // starts there; the piece (null at the paragraph's end).
    TLine* PieceStartingAt(TParagraph* par, int32_t offset);
    std::unique_ptr<TScribenUndoObject> NewRecord(TParagraph* par, uint8_t actionKind, uint8_t undoKind);

    TParagraph* bodyFirst_ = nullptr;
    TRtPosition bodyCursor_;
    void PutEditedChainAway();

    struct TListener {
        int32_t id;
        TChangeListener listener;
    };
    std::vector<TListener> listeners_;
    int32_t nextListenerId_ = 1;

    friend class TScribenUndoObject;
    friend class TRtSpecialTextProperty;
};
