#pragma once
// TRtSetModeControl: the attribute object of an editor. It reads the
// character attribute of the insertion point (font, size, style bits,
// colours) and the cursor paragraph's alignment, indents and spacing, and
// changes them for the selection, or without one for the insertion point.
// Setters record a pending value and a change bit; the changes apply at once
// unless BeginUpdate holds them, and then together at the last EndUpdate.

#include "richtext/model/Attr.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/Paragraph.h"
#include "richtext/model/RtRTFNumberingStyle.h"

#include "foundation/Exceptions.h"

#include <cstdint>
#include <functional>
#include <string>

class TRtCommandDispatcher;
class TRtEditorCore;

// A colour that the document's colour table cannot take any more.
ZORBIT_DECLARE_EXCEPTION(EInvalidRtColor, Exception);

// Paragraph change mask bits.
constexpr uint32_t kParIndentLeft = 0x00000001;
constexpr uint32_t kParIndentRight = 0x00000002;
constexpr uint32_t kParIndentFirst = 0x00000004;
constexpr uint32_t kParSpaceBefore = 0x00000008;
constexpr uint32_t kParSpaceBetween = 0x00000020;
constexpr uint32_t kParSpaceAfter = 0x00000040;
constexpr uint32_t kParMultSpacing = 0x00000010;
constexpr uint32_t kParBorder = 0x00000400;
constexpr uint32_t kParAlignment = 0x00000800;
constexpr uint32_t kParVertAlignment = 0x00001000;
constexpr uint32_t kParColor = 0x00002000;
constexpr uint32_t kParShading = 0x00004000;
constexpr uint32_t kParId = 0x00400000;
constexpr uint32_t kParNumberStyle = 0x00010000;
constexpr uint32_t kParOutlineLevel = 0x00020000;
constexpr uint32_t kParNextLevel = 0x00040000;
constexpr uint32_t kParPriorLevel = 0x00080000;
constexpr uint32_t kParOutlineOn = 0x00100000;
constexpr uint32_t kParOutlineOff = 0x00200000;
constexpr uint32_t kParStyleName = 0x20000000;
// The bits that go through the text's own paragraph-attribute change.
constexpr uint32_t kParNumberingBits = kParNumberStyle | kParOutlineLevel | kParNextLevel | kParPriorLevel |
                                       kParOutlineOn | kParOutlineOff | kParStyleName;
constexpr uint32_t kParTextBits = kParNumberingBits | kParMultSpacing | kParBorder | kParVertAlignment;

// The vertical place of a table cell's text.
enum TParVertAlign : uint8_t { paralVertTop, paralVertCenter, paralVertBottom };

class TRtSetModeControl {
public:
    explicit TRtSetModeControl(TRtEditorCore& owner) : owner_(owner) {}

    // ================= character attributes
    uint32_t GetStyle() const;
    // What the bold, italic and underline buttons show: the style bits every
    // selected character has; without a selection GetStyle.
    uint32_t GetSelectionStyle() const;
    void SetStyle(uint32_t style);
    void AddStyle(uint32_t bits);
    // Sets or clears these bits alone, leaving each character's other ones.
    void SetStyleBits(uint32_t bits, bool on);
    int32_t GetColor() const;
    void SetColor(int32_t index);
    int32_t GetBKColor() const;
    void SetBKColor(int32_t index);
    std::string GetFontName() const;
    // What a font box shows: the name of the font every selected character
    // has (its variants for other code pages count as that font), empty
    // when they are in fonts of several names; without a selection
    // GetFontName.
    std::string GetSelectionFontName() const;
    void SetFontName(const std::string& name);
    int32_t GetFontNr() const;
    void SetFontNr(int32_t number);
    int32_t GetSize() const;
    // What a size box shows: the size every selected character has, 0 when
    // they are of several sizes; without a selection GetSize.
    int32_t GetSelectionSize() const;
    // Brought into 1 .. kMaxPoints, the sizes a character keeps.
    void SetSize(int32_t points);
    static constexpr int32_t kMaxPoints = 255;

    // ================= the cursor paragraph (twips)
    uint8_t GetAlignment() const;
    void SetAlignment(uint8_t align);
    int32_t GetIndentLeft() const { return CursorPar().leftIndent; }
    void SetIndentLeft(int32_t twips) { SetParValue(kParIndentLeft, pending_.leftIndent, twips); }
    int32_t GetIndentRight() const { return CursorPar().rightIndent; }
    void SetIndentRight(int32_t twips) { SetParValue(kParIndentRight, pending_.rightIndent, twips); }
    int32_t GetIndentFirst() const { return CursorPar().firstIndent; }
    void SetIndentFirst(int32_t twips) { SetParValue(kParIndentFirst, pending_.firstIndent, twips); }
    int32_t GetSpaceBefore() const { return CursorPar().spaceBefore; }
    void SetSpaceBefore(int32_t twips) { SetParValue(kParSpaceBefore, pending_.spaceBefore, twips); }
    int32_t GetSpaceAfter() const { return CursorPar().spaceAfter; }
    void SetSpaceAfter(int32_t twips) { SetParValue(kParSpaceAfter, pending_.spaceAfter, twips); }
    int32_t GetSpaceBetween() const { return CursorPar().lineSpacing; }
    void SetSpaceBetween(int32_t twips) { SetParValue(kParSpaceBetween, pending_.lineSpacing, WritableLineSpacing(twips)); }
    // In sixteen-colour mode the paragraph colour is the high four bits of its byte.
    int32_t GetParColor() const;
    void SetParColor(int32_t index);
    int32_t GetParShading() const { return CursorPar().shadingPercent; }
    void SetParShading(int32_t percent);
    int32_t GetParId() const { return CursorPar().parId; }
    // Protection and keeping together of the selected paragraphs, as one undo step.
    bool GetParProtect() const { return CursorPar().Has(pfProtected); }
    void SetParProtect(bool on) { SetParFlag(pfProtected, on); }
    bool GetParKeep() const { return CursorPar().Has(pfKeepTogether); }
    void SetParKeep(bool on) { SetParFlag(pfKeepTogether, on); }
    void SetParId(int32_t id);
    bool GetParKeepNext() const { return CursorPar().Has(pfKeepWithNext); }
    void SetParKeepNext(bool on) { SetParFlag(pfKeepWithNext, on); }
    // Line spacing as a multiple of the line (SpaceBetween in 240ths).
    bool GetMultSpaceBetween() const { return CursorPar().Has(pfMultSpacing); }
    void SetMultSpaceBetween(bool on);
    // Top outside table cells.
    TParVertAlign GetVertAlignment() const;
    void SetVertAlignment(TParVertAlign align);
    // The border flags (bf...), width, side colours and spacing of the cursor paragraph.
    TBorderBlock GetBorderData() const { return CursorPar().border; }
    void SetBorderData(const TBorderBlock& border);

    // ================= table cells (empty or 0 outside tables)
    std::string GetCellName() const;
    void SetCellName(const std::string& name);
    std::string GetCellCommand() const;
    void SetCellCommand(const std::string& command);
    int32_t GetCellFormat() const;
    void SetCellFormat(int32_t format);
    // The name of the cursor cell's table.
    std::string GetTableName() const;
    void SetTableName(const std::string& name);

    // ================= numbering and paragraph styles (RtSetModeControlNumbering.cpp)
    // The kind of the cursor paragraph's numbering style, rt_none without one.
    TRtNumberStyle GetOutlineStyle() const;
    // Reuses a style of that kind (a numbered paragraph after the cursor, then
    // any plain list style) before it adds one; rt_none ends the numbering.
    void SetOutlineStyle(TRtNumberStyle kind);
    // The numbering style by its number in the text's collection (0: none).
    int32_t GetNumberStyle() const { return CursorPar().numberStyle; }
    void SetNumberStyle(int32_t number);
    int32_t GetOutlineLevel() const { return CursorPar().numberLevel & 0x0F; }
    void SetOutlineLevel(int32_t level);
    TRtRTFNumberingStyle* GetExNumberStyle() const;
    void SetExNumberStyle(const TRtRTFNumberingStyle* style);
    int32_t GetNumberStart() const { return CursorPar().numberStart; }
    void SetNumberStart(int32_t start);
    bool GetOutlineMode() const { return CursorPar().Has(pfContentsEntry); }
    void SetOutlineMode(bool on) { PendingPar(on ? kParOutlineOn : kParOutlineOff); }
    void NextLevel() { PendingPar(kParNextLevel); }
    void PriorLevel() { PendingPar(kParPriorLevel); }
    // The paragraph style by name in the text's name list (added when missing; "" is none).
    std::string GetStyleName() const;
    void SetStyleName(const std::string& name);

    // ================= applying
    void BeginUpdate() { ++lockCount_; }
    void EndUpdate();
    int32_t LockCount() const { return lockCount_; }
    void ApplyChanges();
    uint16_t CharacterMask() const { return charMask_; }
    uint32_t ParagraphMask() const { return parMask_; }
    // Copies the character and paragraph values of another object (not the style bits).
    void Assign(const TRtSetModeControl& source);

    // ================= colours
    uint32_t ColorIndexToRGB(int32_t index) const;
    // Raises EInvalidRtColor when the table is full and add is set.
    int32_t RGBToColorIndex(uint32_t rgb, bool add);

    // ================= mirroring the cursor's state (RtSetModeControlState.cpp)
    // Refresh from the cursor paragraph: the checked commands and the tool
    // bar's values (through the dispatcher's refresh) and the ruler;
    // OnParagraphAttrChange fires. Nothing when nothing changed since the
    // last refresh, unless forced.
    void UpdateParagraphState();
    // Refresh from the insertion-point attribute: the table commands enabled
    // by where the cursor is, the checked commands and the tool bar's values;
    // OnCharacterAttrChange fires when the look changed or forced.
    void UpdateCharacterState();
    void ForceRefresh() { forceParRefresh_ = forceCharRefresh_ = true; }
    // Whether the cursor paragraph was a table cell at the last refresh.
    bool InTable() const { return inTable_; }

    std::function<void()> OnCharacterAttrChange;
    std::function<void()> OnParagraphAttrChange;
    // The commands whose checked and enabled state the object keeps in step (none: not kept).
    TRtCommandDispatcher* Commands = nullptr;
    // The cursor paragraph's tabs or table cell changed: the ruler shows them again.
    std::function<void()> OnRulerChange;

private:
    TRtEditorCore& owner_;
    TAttr pendingAttr_;
    TParagraph pending_;
    uint16_t charMask_ = 0;
    uint32_t parMask_ = 0;
    int32_t lockCount_ = 0;
    bool applying_ = false;
    // The state at the last refresh.
    TAttr shownAttr_;
    TParagraph shownPar_;
    const TParagraph* shownCell_ = nullptr;
    bool inTable_ = false;
    bool forceParRefresh_ = true;
    bool forceCharRefresh_ = true;

    const TAttr& Live() const;
    static constexpr uint32_t kNoFormat = UINT32_MAX;
    using TFormatsAgree = std::function<bool(const TAttr& first, const TAttr& other)>;
    // Whether every selected character's look agrees with the first one's;
    // firstFormat is that look's format, kNoFormat when the selection holds
    // no character (or there is none).
    bool SelectedFormatsAgree(const TFormatsAgree& agree, uint32_t& firstFormat) const;
    const TParagraph& CursorPar() const;
    void SetParValue(uint32_t bit, int16_t& field, int32_t value);
    void Pending(uint16_t bit);
    void PendingPar(uint32_t bit);
    void ApplyParagraphChanges();
    // Whether the pending paragraph values change the paragraph.
    bool ParagraphChanges(const TParagraph& p) const;
    void ApplyNumberingChanges();
    void ApplyCollectionStyle();
    // The cursor cell's extra record; null outside tables.
    const TParExtra* CellExtra() const;
    void SetCellProperty(int32_t kind, const std::string& text, int32_t format);
    int32_t NumberStyleOfKind(TRtNumberStyle kind) const;
    // The first and last paragraph of the selection, or the cursor's; false when there is none.
    bool SelectedParagraphs(TParagraph*& first, TParagraph*& last) const;
    void SetParFlag(uint32_t flag, bool on);
    void SetEnabled(int32_t group, int32_t index, bool on);
};
