#pragma once
// TRtRTFTextInput: the editing layer of the rich-text chain, the text an
// editor control holds. Typing goes through TypeString, which interprets a
// string character by character: ordinary characters are inserted with the
// current attribute, 8 is backspace, 127 delete, 13 a new paragraph (a line
// break inside a table cell) and 12 a page break. Every change is recorded
// for undo through the model, one undo group per typed string.

#include "richtext/layout/RtFont.h"
#include "richtext/layout/RtRTFTextPaint.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TRtObjectEnv;
class TRtRTFNumberingStyle;

// Paragraph change mask of ApplyParAttr (bit: what the template gives).
constexpr uint32_t pamLeftIndent = 1u << 0;
constexpr uint32_t pamRightIndent = 1u << 1;
constexpr uint32_t pamFirstIndent = 1u << 2;
constexpr uint32_t pamSpaceBefore = 1u << 3;
constexpr uint32_t pamMultSpacing = 1u << 4;
constexpr uint32_t pamLineSpacing = 1u << 5;
constexpr uint32_t pamSpaceAfter = 1u << 6;
constexpr uint32_t pamBorderColors = 1u << 7;  // the sides whose colour the border template gives
constexpr uint32_t pamBorderLines = 1u << 8;   // the sides whose line the border template gives
constexpr uint32_t pamBorderWidth = 1u << 9;
constexpr uint32_t pamBorderFlags = 1u << 10;
constexpr uint32_t pamAlignment = 1u << 11;
constexpr uint32_t pamVerticalAlign = 1u << 12;
constexpr uint32_t pamShadingColor = 1u << 13;
constexpr uint32_t pamShadingPercent = 1u << 14;
constexpr uint32_t pamNumberStyle = 1u << 16;
constexpr uint32_t pamNumberLevel = 1u << 17;
constexpr uint32_t pamStepDeeper = 1u << 18;
constexpr uint32_t pamStepBack = 1u << 19;
constexpr uint32_t pamContentsEntryOn = 1u << 20;
constexpr uint32_t pamContentsEntryOff = 1u << 21;
constexpr uint32_t pamParId = 1u << 22;
constexpr uint32_t pamHide = 1u << 23;
constexpr uint32_t pamShow = 1u << 24;
constexpr uint32_t pamNoWrap = 1u << 25;
constexpr uint32_t pamKeepTogether = 1u << 26;
constexpr uint32_t pamKeepWithNext = 1u << 27;
constexpr uint32_t pamProtected = 1u << 28;
constexpr uint32_t pamStyle = 1u << 29;

// One side of a border template: a colour index and a line switch, each
// applied only when its bit of `given` is set.
constexpr uint8_t rtbsColorGiven = 0x01;
constexpr uint8_t rtbsLineGiven = 0x02;
struct TRtBorderSide {
    uint8_t color = 0;
    uint8_t reserved[3] = {};
    uint8_t line = 0;
    uint8_t given = 0;
};
// Sides in the order left, right, top, bottom.
struct TRtBorderTemplate {
    TRtBorderSide sides[4];
};

// Undo kinds of the typing records (the editor names them).
constexpr uint8_t kUndoKindInput = 2;
constexpr uint8_t kUndoKindDeleteText = 3;

// Repaint levels of TypeString.
constexpr uint8_t rlNothing = 0;
constexpr uint8_t rlFlaggedLines = 1;
constexpr uint8_t rlParagraph = 2;
constexpr uint8_t rlWindow = 3;

class TRtRTFTextInput : public TRtRTFTextPaint {
public:
    // Empties the text: one empty paragraph, the cursor at its start, no
    // selection, the current attribute from DefaultFont.
    void Clear() override;
    // The look a new text types in: its owner's (a dialog's new text), the
    // engine's default size in Arial where none was given.
    TRtFont DefaultFont;

    // ================= typing (RtRTFTextInputTyping.cpp)
    virtual void InputString(std::string_view text) { InsertChars(text, text.size() < 2); }
    // The editor's way to type; single characters are repainted at once.
    void InsertChars(std::string_view text, bool singleChar);
    // Returns the repaint level.
    uint8_t TypeString(std::string_view text);
    // The undo kind of the records letters typed make (a paste typed makes the paste's).
    uint8_t TypedUndoKind = kUndoKindInput;
    // Deletes characters at the cursor, which stays; true when any went.
    bool DeleteChars(int32_t count);
    // Letters the model took out of the cursor's paragraph at the cursor,
    // `editedAt` bytes into it (nothing laid out yet): the paragraph is
    // wrapped again from there as after Delete, its lines far below the view
    // waiting, and laid out and painted as after an edit. `rangeEnd` is the
    // piece that held the end of the letters taken out (none: the cursor's).
    void RelayoutAfterTakingOut(int32_t editedAt, const TLine* rangeEnd = nullptr);
    // Off only in a test that compares both ways: a deletion within one
    // paragraph wraps all of it, not from the deletion's place on.
    bool DeletionWrapsFromItsPlace = true;
    // Off only in a test that compares both ways: changes made one after
    // the other in one step (a composition taken out, then letters typed)
    // are painted once, in the band they changed together, rather than
    // each as it is made; a line a band just painted is not painted again.
    bool PaintsChangesOnce = true;
    void NotifyChange();
    // Inserts a marker character of an insert point (reused when name, value,
    // caption and command match one) and, when given, its text as automatic
    // text; returns its id, 0 when the cursor may not be edited. Throws
    // ERtEngineModeError without a name.
    int32_t InsertInsertpoint(char marker, const std::string& text, const std::string& name,
                              const std::string& command, const std::string& caption, int32_t value);
    bool InputRunning() const { return inputRunning_; }
    bool LeadBytePending() const { return leadBytePending_; }
    bool ReadOnly = false;
    std::function<void()> OnChange;

    // ================= objects at the cursor (RtRTFTextInputObjects.cpp)
    // Adds an inline reference for the object (owned by the text from now
    // on) with the size in twips and types its character; the reference and
    // its id, null for no object.
    TTextObj* InsertObjectAtCursor(TRtObjectBase* object, int32_t& refId, int32_t heightTW, int32_t widthTW);
    // Types the character of a reference, in an undo group of its own: 1 for
    // a single object, 2 and 3 for the opening and closing marker of a paired
    // one. An inline object larger than the page's text area is scaled into it.
    void TypeObjectReference(TTextObj& ref, bool paired, bool closing);

    // ================= the object frame (RtRTFTextInputObjects.cpp)
    // The editor's object environment while it lives (it sets and clears the link).
    TRtObjectEnv* ObjectEnv = nullptr;
    // Shows the frame around a reference, hides it for null.
    virtual void SelectObjectFrame(TTextObj* reference);
    // Moves a shown frame with the view (layout pixels, right and down).
    void ScrollObjectFrame(int32_t dx, int32_t dy) override;
    // The reference of the embedded object drawn at a point of the view (pixels).
    TTextObj* ObjectRefAtPoint(int32_t x, int32_t y);
    // A shown frame goes where its object is now.
    void UpdateWindowObjects() override;

    // ================= hot text under the mouse (RtRTFTextInputHot.cpp)
    // The run under the mouse (paragraph, line and offset; nulls when the
    // mouse left the text) is marked hot when its kind of text has an active
    // hot style; the lines that change are repainted. Never throws.
    void UpdateHotStyle(TParagraph* par, TLine* line, int32_t offset);
    // The same for a point of the view (pixels).
    void UpdateHotStyleAt(int32_t x, int32_t y);
    void RepaintHotLine(TParagraph* par, TLine* line);
    TParagraph* HotParagraph() const { return hotPar_; }
    // A run became hot: the attribute under the mouse and its place.
    std::function<void(const TAttr& attr, TParagraph* par, TLine* line, int32_t offset)> OnActivateHotStyle;
    // The hot run is left.
    std::function<void()> OnDeactivateHotStyle;

    // ================= deleting the selection (RtRTFTextInputDelete.cpp)
    // True when a selection was deleted.
    bool DeleteSelection() override { return DeleteSelectionFor(false); }
    bool DeleteSelectionFor(bool keyPressed);
    // Clears the marked cells (the editor's cell clearing).
    std::function<void()> OnClearSelectedCells;

    // ================= cursor movement (RtRTFTextInputCursor.cpp)
    void CursorLeft(int32_t count, bool extend, bool scroll);
    void CursorRight(int32_t count, bool extend, bool scroll);
    void CursorUp(int32_t count, bool extend, bool rowWise, bool scroll);
    void CursorDown(int32_t count, bool extend, bool rowWise, bool scroll);
    void WordLeft(int32_t count, bool extend, bool scroll);
    void WordRight(int32_t count, bool extend, bool scroll);
    // Codes: 0 line start, 1 line end, 2 page up, 3 page down, 4 text start,
    // 5 text end, 6/7 character left/right, 8/9 line up/down, 10/11 word
    // left/right, 12/13 window top/bottom line, 14/15 selection end/start,
    // 16 just after the current edit field's opening delimiter, 17 onto its
    // closing one (in edit-field mode codes 0 and 1 go there too).
    void MoveCursor(int32_t code, bool extend);
    // The next vertical move starts from the cursor's column: every move but
    // a vertical one ends the run of them, and so does whatever else places
    // the cursor (an edit, a click, undo), even where it comes back to the
    // place the run left it.
    void EndVerticalRun() { verticalRun_ = false; }
    // Whether the run of vertical moves ended where the cursor stands; and
    // the run going on from the cursor, put back where it ended after
    // something that is no move took it away (an input method's
    // composition laid in at the cursor and taken out again).
    bool VerticalRunEndsAtCursor() const { return verticalRun_ && Cursor == verticalEnd_; }
    void GoOnWithVerticalRun() {
        verticalEnd_ = Cursor;
        verticalRun_ = true;
    }
    void StartSelectionAtCursor(bool extend);
    // Shift+keys extend the selection from its anchor (set by the first of them).
    bool ExtendingSelection() const { return extending_; }
    // Mode 0 drops the selection and sets the anchor at the place; mode 1 moves the end there.
    void UpdateSelection(TParagraph* par, TLine* line, bool repaint, int32_t mode, int32_t offset);
    int32_t GoalColumn = 0;  // layout x that vertical moves keep to
    // A cursor placed at the end of a wrapped line goes to the next line's start.
    void SetCursorFromPosition(int32_t index, int32_t lineNumber, int32_t column, int32_t parNumber) override;
    // Whether the selection ends at the start of a later paragraph (that paragraph is left out of commands).
    bool GetSelEndParAtStart() const;

    // ================= edit fields (RtRTFTextInputEditFields.cpp)
    // With ppAllExceptForEditFields only the text inside edit fields (between
    // the engine's insert-point delimiters) may be edited.
    bool EditFieldMode() const;
    // Where a position stands: outside, right after a field's opening
    // delimiter, on its closing one (both for an empty field), or further
    // inside. Sets EditFieldRef to the reference of the field's opening delimiter.
    static constexpr uint8_t efsOutside = 0;
    static constexpr uint8_t efsAfterOpen = 1;
    static constexpr uint8_t efsOnClose = 2;
    static constexpr uint8_t efsInside = 4;
    uint8_t EditFieldStateAt(TParagraph* par, TLine* line, int32_t offset);
    uint8_t IsCursorInEditField();
    // The anchor and the cursor lie in one field.
    bool IsSelectionInEditField();
    // Taken before a move; a move that leaves every field searches from here
    // (forward or backward) when check is set, else goes back here.
    void RememberCursor(bool forward, bool check);
    // True when the cursor (or an extended selection) lies in one field;
    // otherwise the cursor lands in the next or previous field or goes back, and false.
    bool EnsureCursorInEditField();
    bool FindNextEditField();
    bool FindPrevEditField();
    // The typing filter: no delimiters, only inside a field; a field of an
    // insert point makes the typed text its automatic text.
    bool CanTypeInEditField(char ch);
    bool SetCursorFromPoint(int32_t x, int32_t y, bool scroll, bool clearSelection) override;
    // The text of another, then shown from the cursor.
    void Assign(TRtRTFTextIo& source) override;
    // Read text tells the owner that the text changed.
    void ReadWithReader(TStream& stream, TRtCustomTextReader& reader) override;
    int32_t EditFieldRef = 0;

    // ================= formatting (RtRTFTextInputFormat.cpp)
    // Paragraph commands reach the marked cells, else the selected paragraphs,
    // else the cursor paragraph. The caller lays out and repaints afterwards
    // (Refresh, RepaintAll). False on a read-only text.
    bool ApplyParAttr(const TParagraph& templ, const TRtBorderTemplate& borders, uint32_t mask);
    bool ApplyCharAttr(const TAttr& templ, uint16_t mask);
    // Mask 1 the cell name, 2 the cell command, 4 the cell format.
    void SetCellProperties(const std::string& name, const std::string& command, int32_t mask, int32_t format);
    // Adds (or with clear removes) slots of the header's tab table.
    void SetParTabs(uint64_t tabs, bool clear);
    // Twips; -1000 leaves a value as it is.
    void SetPageSizeAndMargins(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t width, int32_t height);
    void SetDefaultAttrFromFont(const TRtFont& font);
    std::function<void(TParagraph*)> OnUpdateParAttr;

protected:
    void ShowObjectSelected(TTextObj* reference) override { SelectObjectFrame(reference); }
    void ShowObjectDeselected() override { SelectObjectFrame(nullptr); }

private:
    // hot text
    TParagraph* hotPar_ = nullptr;
    uint32_t hotKind_ = 0;  // the style bit of the hot run
    struct THotUpdate {
        TLine* hotLine = nullptr;
        int32_t offset = 0;
        bool activated = false;
        TAttr attr;
        TParagraph* par = nullptr;
        bool caretHidden = false;
        bool caretWasShown = false;
    } hotUpdate_;
    bool HoldsParagraph(const TParagraph* par) const;
    bool ClearHotMarks(TParagraph* par);
    void MarkHotRun(TParagraph* par, TLine* line, int32_t offset, uint32_t kind, bool objectOnly);

    bool inputRunning_ = false;
    bool extending_ = false;
    bool numberingDirty_ = false;
    bool pagesDirty_ = false;
    bool deletingSelection_ = false;
    bool leadBytePending_ = false;
    uint8_t level_ = rlNothing;
    // Where the run of characters typed but not yet laid out began (no
    // line: none), and its last character.
    TParPlace runStart_;
    TParPlace runLast_;

    struct TRememberedCursor {
        TRtPosition at;
        bool forward = true;
        bool check = false;
        bool valid = false;
    } remembered_;
    bool editFieldIsInsertpoint_ = false;
    bool typingStopped_ = false;  // the rest of the typed string is dropped
    static uint8_t FieldCharAt(const TRtPosition& at);
    static bool FieldStepBack(TRtPosition& at);
    static bool FieldStepForward(TRtPosition& at);
    static void NormaliseFieldPosition(TRtPosition& at);
    void MoveToFieldEdge(bool toEnd);
    void PlaceClickInEditField();

    void TypeChar(char ch, bool lastOfRun);
    // Before a key's undo record: the key changes `reach` characters from the cursor on.
    void NoteEditAtCursor(int32_t reach);
    void Backspace();
    void DeleteAtCursor();
    void NewParagraph(bool pageBreak);
    void PageBreak();
    void NewParagraphBeforeText();
    void RelayoutPar(TParagraph* par, int32_t editedAt = 0);
    void ClearBandLook(TParagraph& par);
    // A key changed one paragraph at `edit`: it is laid out again; how much higher it became.
    int32_t RelayoutTypedPar(TParagraph* par, TParPlace edit);
    // The run of typed characters up to the one at `last` is measured and laid out.
    void EndTypedRun(TParagraph* par, TParPlace last);
    void MeasurePartedCluster(TParPlace typedFrom, TParPlace last);
    // Whether a key's paragraph is laid out without the others (RelayoutTypedPar).
    bool LaysOutTypedParAlone(const TParagraph* par) const;
    // Whether the byte at a letter's start begins a letter of two bytes.
    bool StartsLetterOfTwo(const TLine* line, int32_t offset) const;
    void RepaintAfterTyping(uint8_t level);
    // A key's wrap marked lines changed while a relayout's changed lines
    // waited to be painted, which do not hold them.
    bool linesMarkedAfterNote_ = false;
    void ResetEmptyLastParagraph(TParagraph* par);
    void TakeOutOfList(TParagraph* par, bool toMargin, uint8_t undoKind);
    void RecoverFromFailure(const char* what);
    void EmptyCoveredParagraphs(const TRtPosition& first, const TRtPosition& last);
    // After a deletion: the cursor's paragraph is laid out again, from
    // `deletedAt` (bytes into it, up to the piece `rangeEnd` that held the
    // deletion's end) when the deletion took letters from within it alone,
    // else whole with those it joined or emptied.
    void FinishDeletion(int32_t deletedAt = -1, const TLine* rangeEnd = nullptr);
    TRtPosition CharBefore(const TRtPosition& at) const;
    bool ClosedAt(const TRtPosition& at);
    bool ProtectionRefuses(const TRtPosition& first, const TRtPosition& last);
    static bool IsWholeOneCellRow(const TRtPosition& first, const TRtPosition& last);
    void RemoveOneCellRow(TParagraph* par);
    static void TakeOverFormatting(TParagraph* par, const TParagraph& from);
    template <typename Move>
    void CursorMove(bool extend, bool scroll, bool forward, bool checkField, Move&& move);
    bool SkipsLanding() const;
    // The character is laid out invisible (hidden text, a link's target): keys pass over it.
    bool NotShownAt(const TLine* line, int32_t index) const;
    bool HandOverToNextBox(bool up, char ch);
    bool AtTextStart() const;
    bool AtTextEnd() const;
    static bool SpansCells(const TRtPosition& anchor, const TRtPosition& end);
    void ChangeSelection(TParagraph* par, TLine* line, bool repaint, int32_t mode, int32_t offset);
    TParagraph* NextVisiblePar(TParagraph* par) const;
    TParagraph* PrevVisiblePar(TParagraph* par) const;
    std::vector<TParagraph*> ReachedParagraphs(bool keepEndAtStart) const;
    std::vector<int32_t> IndentStops();
    bool IndentsOfLevelAbove(TParagraph* par);
    static bool IndentsFromStyle(TParagraph* par, const TRtRTFNumberingStyle& style);
    void ApplyNumberingIndents(TParagraph* par, bool forLevel);
    void StepIndentAlongStops(TParagraph* par, bool deeper, const std::vector<int32_t>& stops);
    void StepOutline(TParagraph* par, bool deeper, const std::vector<int32_t>& stops);
    void StepLevel(TParagraph* par, bool deeper);
    bool LevelAloneChanged(const TParagraph& was, const TParagraph& now);
    static void ApplyParStyleAndIndents(TParagraph* par, const TParagraph& t, uint32_t mask);
    static void ApplyParShadingAndSpacing(TParagraph* par, const TParagraph& t, uint32_t mask);
    void ApplyParNumbering(TParagraph* par, const TParagraph& t, uint32_t mask, const std::vector<int32_t>& stops);
    void ApplyParBorders(TParagraph* par, const TParagraph& t, const TRtBorderTemplate& borders, uint32_t mask);
    void SetBorderColor(TParagraph* par, int side, uint8_t color);
    bool LineUp();
    bool LineDown();
    int32_t OffsetAtGoal();
    void PageMove(bool down);
    // Vertical moves in a row keep to the column where the first of them
    // began; any other change of the cursor starts from the cursor's column,
    // also one that comes back to where the run ended (EndVerticalRun).
    int32_t verticalGoal_ = 0;  // layout x in the view not scrolled sideways
    TRtPosition verticalEnd_;
    bool verticalRun_ = false;
    void BeginVerticalMove();
    void EndVerticalMove();
};
