/*
 * Runs tool bar commands on the editor core and the attribute control, and reports back which
 * buttons are pressed or enabled and which values to show. ExecuteCommand checks a command, flips
 * its pressed state and hands it to Dispatch, which passes it to the handler of its group.
 * ExecuteValueCommand does the same job for fonts, sizes and colours without a pressed state. In
 * the other direction, RefreshCheckedStates and UpdateEditState read the text and selection and
 * raise callbacks only for what differs from the stored masks and last shown values.
 */
#include "richtext/editor/RtCommandDispatcher.h"

#include "richtext/editor/RtEditorCore.h"
#include "richtext/editor/RtSetModeControl.h"
#include "richtext/model/Attr.h"
#include "richtext/model/EngineMessages.h"
#include "richtext/model/Paragraph.h"
#include "richtext/model/RtObjectField.h"
#include "richtext/model/RtUndoStack.h"
#include "richtext/model/ScribenUndoObject.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

// The character-style bit of each index of the character group (0: none).
constexpr std::array<uint32_t, 12> kCharacterBits = {
    0,       0,           afsBold,  afsItalic,  afsUnderline, afsHyperLink,
    afsStrikeOut, afsSuper, afsSub, afsHidden, afsIsRTFCode, afsProtected};

// The bits that "Normal" takes away.
constexpr uint32_t kStylingBits =
    afsBold | afsItalic | afsUnderline | afsStrikeOut | afsSuper | afsSub | afsHyperLink;

// Two separate numberings of the same alignments: this one follows the command index (2 is right,
// 4 is centred), the next follows the value code (1 is centred, 2 is right). They are not
// interchangeable.
constexpr std::array<uint8_t, 5> kAlignmentOfIndex = {0, paralLeft, paralRight, paralBlock, paralCenter};
constexpr std::array<uint8_t, 4> kAlignmentOfValue = {paralLeft, paralCenter, paralRight, paralBlock};

// The highest index each group knows (0: a group without commands here).
int32_t LastIndexOf(int32_t group) {
    // A result of 0 makes IsKnownCommand refuse every index, because indexes start at 1. The
    // values group ends up there too, as its commands go through ExecuteValueCommand.
    switch (group) {
    case kRtGroupCharacter: return 11;
    case kRtGroupAlignment: return 4;
    case kRtGroupEdit: return 14;
    case kRtGroupFile: return 5;
    case kRtGroupView: return 9;
    case kRtGroupData: return 9;
    case kRtGroupParagraph: return 2;
    case kRtGroupTable: return 17;
    case kRtGroupNumbering: return 7;
    case kRtGroupFields: return 3;
    default: return 0;
    }
}

// Groups are multiples of 256, so the quotient is the place in the mask arrays: 2048 / 256 = 8 for
// tables.
int32_t GroupNumber(int32_t group) { return group / 256; }
uint32_t IndexBit(int32_t index) { return 1u << index; }

// Whether group and index lie inside the masks.
bool InMasks(int32_t group, int32_t index) {
    // Guards both the array access and the shift in IndexBit: group numbers run from 1 to 15 and
    // indexes from 0 to 31. A group such as 300 fails because it is not a multiple of 256.
    return group > 0 && group % 256 == 0 && GroupNumber(group) < kRtCommandGroups && index >= 0 && index < 32;
}

// Steps grow with the zoom: 10 below 100, 20 from 100 to 200, and 50 above that.
int32_t ZoomStep(int32_t zoom) { return zoom < 100 ? 10 : zoom <= 200 ? 20 : 50; }

}  // namespace

int32_t RtZoomStepIn(int32_t zoom) {
    if (zoom > 998) return 1000;
    // The integer division rounds to a multiple of the step. 100 gives 20 * (121 / 20) = 120 and
    // 95 gives 10 * (106 / 10) = 100. The extra 1 lets a zoom just short of a multiple skip it: 99
    // goes to 110, not to 100.
    const int32_t step = ZoomStep(zoom);
    return step * ((step + zoom + 1) / step);
}

int32_t RtZoomStepOut(int32_t zoom) {
    if (zoom < 11) return 10;
    // The step comes from the zoom being left, not from the one reached: 100 gives 20 * (80 / 20)
    // = 80, and 130 gives 20 * (110 / 20) = 100.
    const int32_t step = ZoomStep(zoom);
    return step * ((zoom - step) / step);
}

// Both objects are held by reference, so they must outlive the dispatcher.
TRtCommandDispatcher::TRtCommandDispatcher(TRtEditorCore& core, TRtSetModeControl& attrs)
    : core_(core), attrs_(attrs) {}

bool TRtCommandDispatcher::IsKnownCommand(int32_t group, int32_t index) {
    return InMasks(group, index) && index >= 1 && index <= LastIndexOf(group);
}

// One-shot commands act once and spring back, so ExecuteCommand unpresses them afterwards. The
// rest keep a pressed state, for instance select all (edit 4), checking as one types (edit 13),
// the two automatic zooms (view 3 and 4) and the single border commands (table 3 to 6, 16 and 17).
bool TRtCommandDispatcher::IsOneShot(int32_t group, int32_t index) {
    switch (group) {
    case kRtGroupEdit: return index != 4 && index != 5 && index != 13;
    case kRtGroupFile: return index >= 2;
    case kRtGroupView: return index != 3 && index != 4;
    case kRtGroupTable: return index <= 2 || (index >= 7 && index <= 15);
    case kRtGroupNumbering: return index == 3 || index == 4 || index == 6 || index == 7;
    case kRtGroupFields: return true;
    default: return false;
    }
}

void TRtCommandDispatcher::SetCommandEnabled(int32_t group, int32_t index, bool enabled) {
    // A negative index is raised to 0 for the check only, so that it passes as a whole-group
    // request. The masks store disabled bits, hence commands start out enabled.
    if (!InMasks(group, std::max(index, 0))) return;
    uint32_t& mask = disabled_[GroupNumber(group)];
    if (index <= 0) {
        mask = enabled ? 0 : 0xFFFF;
    } else {
        mask = enabled ? mask & ~IndexBit(index) : mask | IndexBit(index);
    }
    // Raised even when the state did not change, and with the index as it was given, so a listener
    // must expect 0 or less for a whole group. ShowEnabled filters out unchanged states
    // beforehand.
    if (OnEnabledChange) OnEnabledChange(group, index, enabled);
}

bool TRtCommandDispatcher::SetCommandChecked(int32_t group, int32_t index, bool checked) {
    if (!InMasks(group, index)) return false;
    uint32_t& mask = checked_[GroupNumber(group)];
    mask = checked ? mask | IndexBit(index) : mask & ~IndexBit(index);
    // The mask is already updated here, so a listener that asks IsCommandChecked sees the new
    // state.
    if (OnCheckedChange) OnCheckedChange(group, index, checked);
    return checked;
}

bool TRtCommandDispatcher::IsCommandEnabled(int32_t group, int32_t index) const {
    // Anything outside the masks reports as not enabled. Inside them the answer comes from the bit
    // alone, whether or not the command is known.
    return InMasks(group, index) && !(disabled_[GroupNumber(group)] & IndexBit(index));
}

bool TRtCommandDispatcher::IsCommandChecked(int32_t group, int32_t index) const {
    return InMasks(group, index) && (checked_[GroupNumber(group)] & IndexBit(index));
}

bool TRtCommandDispatcher::ExecuteCommand(uint8_t& code, int32_t group, int32_t index, const std::string& text) {
    if (core_.Updating() || code == 0 || !IsKnownCommand(group, index)) return false;
    // A command works on the text without the letters an input method is
    // composing; the composition goes on after it (the tool bars take no focus).
    const TRtEditorCore::TPreeditAside aside(core_);
    // The flip comes before the work, so a listener hears a one-shot command twice: pressed here
    // and released after Dispatch.
    SetCommandChecked(group, index, !IsCommandChecked(group, index));
    try {
        Dispatch(code, group, index, text);
    } catch (...) {
        // Without this, a one-shot button would stay pressed after a failure. A toggle keeps its
        // flipped state, and the exception goes on to the caller.
        if (IsOneShot(group, index)) SetCommandChecked(group, index, false);
        throw;
    }
    if (IsOneShot(group, index)) SetCommandChecked(group, index, false);
    return true;
}

void TRtCommandDispatcher::Dispatch(uint8_t& code, int32_t group, int32_t index, const std::string& text) {
    if (code != kRtCmdExecute && code != kRtCmdChecked) return;
    // Must be read before code is overwritten for the table group. A border command sent with 7
    // then still runs with "on" false and clears the border.
    const bool on = code == kRtCmdExecute;
    // Table commands take "checked" as taking the border away and run as execute.
    if (group == kRtGroupTable) code = kRtCmdExecute;
    switch (group) {
    case kRtGroupCharacter: CharacterCommand(on, index); break;
    case kRtGroupAlignment:
        if (on && core_.CanEdit()) attrs_.SetAlignment(kAlignmentOfIndex[size_t(index)]);
        break;
    case kRtGroupEdit: EditCommand(on, index); break;
    case kRtGroupFile:
        if (on) FileCommand(index);
        break;
    case kRtGroupView: ViewCommand(on, index); break;
    case kRtGroupTable: TableCommand(on, index); break;
    case kRtGroupNumbering: NumberingCommand(on, index); break;
    case kRtGroupFields:
        if (on) FieldCommand(index, text);
        break;
    case kRtGroupParagraph:
        // Only indexes 1 and 2 pass IsKnownCommand for this group, so the other branch means index
        // 2.
        if (index == 1) {
            attrs_.SetParProtect(on);
        } else {
            attrs_.SetParKeep(on);
        }
        break;
    default: break;  // exit and the data-navigation commands only toggle their state
    }
    // Table and numbering commands report completion with 0 even when they keep a pressed state.
    // Other toggles, such as bold, leave 6 or 7 in the caller's variable.
    if (IsOneShot(group, index) || group == kRtGroupTable || group == kRtGroupNumbering) code = 0;
}

void TRtCommandDispatcher::CharacterCommand(bool on, int32_t index) {
    // The opposite script is unpressed even where the text may not change.
    if (on && index == 7) SetCommandChecked(kRtGroupCharacter, 8, false);
    if (on && index == 8) SetCommandChecked(kRtGroupCharacter, 7, false);
    if (!core_.CanEdit()) return;
    // "Normal" has no style bit of its own and only takes bits away. Hidden, RTF code and
    // protected text keep their marks, as kStylingBits does not contain them.
    if (index == 1) {
        if (on) core_.SetStyleBits(kStylingBits, false);
        return;
    }
    const uint32_t bit = kCharacterBits[size_t(index)];
    // Superscript and subscript exclude each other, so the opposite bit is cleared before the new
    // one is set further down.
    if (on && index == 7) core_.SetStyleBits(afsSub, false);
    if (on && index == 8) core_.SetStyleBits(afsSuper, false);
    // Switching hidden on goes by the attribute at the cursor instead of the button: if that is
    // hidden already, the command makes the text visible. Switching it off takes the ordinary path
    // at the end.
    if (on && index == 9) {
        core_.SetStyleBits(afsHidden, !(core_.Text().CurrentAttr.style & afsHidden));
        return;
    }
    if (!on && index == 11) {
        // Taking protection away must pass the protection check itself.
        const bool suspended = core_.Text().ChecksSuspended;
        core_.Text().ChecksSuspended = true;
        core_.SetStyleBits(bit, false);
        // Puts back the earlier value instead of plain false, so that a suspension already in
        // force before this command continues.
        core_.Text().ChecksSuspended = suspended;
        return;
    }
    core_.SetStyleBits(bit, on);
}

void TRtCommandDispatcher::EditCommand(bool on, int32_t index) {
    switch (index) {
    case 1: core_.CopyToClipboard(); break;
    case 2: core_.CutToClipboard(); break;
    case 3: core_.PasteFromClipboard(); break;
    case 4:
        if (on) {
            core_.SelectAll();
        } else {
            core_.CancelSelection();
        }
        break;
    case 5: core_.CancelSelection(); break;
    case 6:
        if (OnFindDialog) OnFindDialog();
        break;
    case 7:
        if (!core_.ReadOnly() && OnReplaceDialog) OnReplaceDialog();
        break;
    case 8:
    case 13:
    case 14: {
        // One handler serves three commands, told apart by the kind: index 8 gives 0, index 14
        // gives 1, and index 13 gives 2 when switched on and 3 when switched off.
        const int32_t kind = index == 8 ? 0 : index == 14 ? 1 : on ? 2 : 3;
        // Checking as one types ends: no word stays marked or counted as checked.
        if (kind == 3) core_.ClearSpellingMarks();
        // For kind 3 the marks are gone before the handler hears of it. For kind 2 the handler
        // comes first, so the new layout below finds the checker started.
        if (OnStartSpellCheck) OnStartSpellCheck(kind);
        // Checking as one types begins: every word is checked and marked, as
        // the text shows when it is opened with the checker in place.
        if (kind == 2) {
            core_.ReformatAll(true);
            core_.ScrollAndRepaint();
        }
        break;
    }
    case 9: core_.Undo(); break;
    case 11: core_.ClearSelection(); break;
    case 12: core_.Redo(); break;
    default: break;  // find next: the find dialog steps itself
    }
}

// 2 new, 3 open, 4 save as, 5 close; 1 (exit) only toggles its state.
void TRtCommandDispatcher::FileCommand(int32_t index) {
    switch (index) {
    case 2:
        if (OnNewFile) OnNewFile();
        break;
    case 3:
        // A failed open has told the user already; the command ends quietly.
        try {
            if (OnOpenFile) OnOpenFile();
        } catch (...) {
        }
        break;
    case 4:
        // Unlike a failed open, an exception from this handler is passed on: ExecuteCommand
        // releases the button and throws it again.
        if (OnSaveFileAs) OnSaveFileAs();
        break;
    case 5:
        if (OnCloseFile) OnCloseFile();
        break;
    default: break;
    }
}

void TRtCommandDispatcher::ViewCommand(bool on, int32_t index) {
    switch (index) {
    case 3:
    case 4: {
        const TRtAutoZoom mode = index == 3 ? rtAutoZoomWidth : rtAutoZoomFullPage;
        // Switching off returns to a fixed 100 percent, and automatic zoom is ended before that
        // zoom is set.
        if (!on) {
            core_.SetAutoZoom(rtAutoZoomOff);
            core_.SetZooming(100);
        } else {
            // Choosing the mode already in force ends it, here without setting 100 percent.
            // Choosing the other mode replaces the current one directly.
            core_.SetAutoZoom(core_.AutoZoom() == mode ? rtAutoZoomOff : mode);
        }
        break;
    }
    case 1: core_.Print(); break;
    case 2:
        if (OnPrinterSetup) OnPrinterSetup();
        break;
    case 9:
        if (OnPrintDialog) OnPrintDialog();
        break;
    case 5: core_.SetZooming(RtZoomStepIn(core_.Zooming())); break;
    case 6: core_.SetZooming(RtZoomStepOut(core_.Zooming())); break;
    case 7:
    case 8: MoveToPage(index == 7 ? 1 : -1); break;
    default: break;
    }
}

// The cursor to the first line of the next (+1) or previous (-1) page.
void TRtCommandDispatcher::MoveToPage(int32_t step) { core_.GoToPage(core_.Text().GetCursorPage() + step); }

void TRtCommandDispatcher::TableCommand(bool on, int32_t index) {
    TRtEditText& t = core_.Text();
    // Selecting a row or column changes no text, so it is handled ahead of the edit check and also
    // works in a read-only text.
    if (index == 7 || index == 12) {
        if (!t.Cursor.par || !t.Cursor.par->IsCell()) return;
        if (index == 7) {
            t.SelectTableRows(t.Cursor.par, 1);
        } else {
            t.SelectTableColumn(t.Cursor.par);
        }
        return;
    }
    if (!core_.CanEdit() || core_.ReadOnly()) return;
    if (index >= 8 && index <= 11) {
        RowColumnCommand(index);
        return;
    }
    // The picker only opens on "on", and it runs outside the undo step that is opened below for
    // the border and cell commands.
    if (index == 1) {
        if (on && OnCreateTable) OnCreateTable();
        return;
    }
    const uint8_t v = on ? 1 : 2;  // set or clear
    // Groups the undo records made until the end of the function. It is opened only after the
    // refusals above, so a refused command starts no step.
    TRtUndoStep step(t);
    switch (index) {
    // In these calls 1 sets a border and 2 clears it, while 0 stands for a side the command does
    // not address. Command 17 switched off therefore passes 2 for the first four and 0 for the
    // fifth.
    case 2: t.SetParBorders(2, 2, 2, 2, 2); break;
    case 3: t.SetParBorders(v, 0, 0, 0, 0); break;
    case 4: t.SetParBorders(0, v, 0, 0, 0); break;
    case 5: t.SetParBorders(0, 0, 0, v, 0); break;
    case 6: t.SetParBorders(0, 0, v, 0, 0); break;
    case 13:
        // Outside a table nothing has changed, so this leaves without a new layout and without
        // reporting a change.
        if (!t.Cursor.par || !t.Cursor.par->IsCell()) return;
        t.SplitMarkedCells();
        break;
    case 14:
        if (!t.Cursor.par || !t.Cursor.par->IsCell()) return;
        t.MergeMarkedCells();
        break;
    case 15: t.SetParBorders(1, 1, 1, 1, 1); break;
    case 16: t.SetParBorders(0, 0, 0, 0, v); break;
    case 17: t.SetParBorders(v, v, v, v, 0); break;
    default: return;
    }
    core_.ReformatAll(true);
    core_.Changed();
}

namespace {

// The border-flag bits that make a cell's bottom line.
constexpr uint16_t kBottomLine = bfOn | bfBottom;

// Both bits have to be set; the bottom bit without bfOn does not count as a line.
bool HasBottomLine(const TParagraph* cell) { return (cell->border.flags & kBottomLine) == kBottomLine; }

// Sets or clears the bottom flag of every cell of the row, each with an undo record.
void SetRowBottom(TRtEditText& t, TParagraph* rowStart, bool on) {
    // Starts at the first cell and follows the paragraph list. A cell without pfNextCell is the
    // last of its row; it is still changed before the loop ends.
    for (TParagraph* c = rowStart; c; c = c->next) {
        // The undo record has to be saved before the flags change, or undo would bring back the
        // new state.
        t.SaveUndo(c, uakProperties, meutChangeAttributes);
        c->border.flags = on ? uint16_t(c->border.flags | bfBottom) : uint16_t(c->border.flags & ~bfBottom);
        c->MarkChanged();
        if (!c->Has(pfNextCell)) break;
    }
}

}  // namespace

// Rows and columns of the cursor's table: 8 insert row, 9 delete row,
// 10 delete column, 11 insert column; each one undo step.
void TRtCommandDispatcher::RowColumnCommand(int32_t index) {
    TRtEditText& t = core_.Text();
    TParagraph* cell = t.Cursor.par;
    if (!cell || !cell->IsCell()) return;
    {
        // The inner block closes the undo step before the text is laid out again.
        TRtUndoStep step(t);
        switch (index) {
        case 8:
            // The new row takes over the table's bottom line from the cursor's row.
            t.InsertRowBelow(cell);
            // The cursor's cell decides for its whole row. The line is removed only after the
            // insertion, since the new row is to take it over first.
            if (HasBottomLine(cell)) SetRowBottom(t, TRtEditText::RowStart(cell), false);
            break;
        case 9: {
            core_.CancelSelection();
            TParagraph* above = TRtEditText::GetRowStartAbove(cell);
            // Only when the table's last row goes does the row above inherit the bottom line. This
            // must happen before the deletion, while the cell can still be asked for its border
            // and neighbours. In a table of one row there is nothing above, and the step is
            // skipped.
            if (HasBottomLine(cell) && above && !TRtEditText::GetRowStartBelow(cell)) SetRowBottom(t, above, true);
            t.SelectTableRows(cell, 1);
            t.DeleteMarkedSelection();
            break;
        }
        case 10:
            core_.CancelSelection();
            // The deletion works on marked cells, so the column is marked first. The selection is
            // cancelled again afterwards because its cells are gone.
            t.SelectTableColumn(cell);
            t.DeleteMarkedCells();
            core_.CancelSelection();
            break;
        default:
            // Inserting a column means splitting each marked cell of the cursor's column, and the
            // new column comes out of that split.
            t.SelectTableColumn(cell);
            t.SplitMarkedCells();
            core_.CancelSelection();
            break;
        }
    }
    core_.ReformatAll(true);
    core_.Changed();
}

void TRtCommandDispatcher::ExecuteValueCommand(uint8_t& code, int32_t number, const std::string& text) {
    if (core_.Updating() || code == 0) return;
    const TRtEditorCore::TPreeditAside aside(core_);
    if (!core_.CanEdit() || core_.ReadOnly()) {
        // A refused edit leaves code as it was, so the caller can tell it from a finished command
        // by both code and IOResult. Later successes do not reset IOResult.
        IOResult = 4;
        return;
    }
    switch (code) {
    case kRtValueFontName: attrs_.SetFontName(text); break;
    case kRtValueSize: attrs_.SetSize(number); break;
    case kRtValueColor: attrs_.SetColor(number); break;
    case kRtValueBKColor: attrs_.SetBKColor(number); break;
    case kRtValueParColor:
        // The same colour again changes nothing. A new colour raises a shading of 0 to 100 and
        // keeps any other shading, such as 40. The update bracket joins both settings into one
        // change.
        if (number != attrs_.GetParColor()) {
            attrs_.BeginUpdate();
            attrs_.SetParColor(number);
            attrs_.SetParShading(attrs_.GetParShading() == 0 ? 100 : attrs_.GetParShading());
            attrs_.EndUpdate();
        }
        break;
    case kRtValueAlignment:
        // Codes outside 0 to 3 are ignored, which also keeps the table access in range.
        if (number >= 0 && number < int32_t(kAlignmentOfValue.size())) attrs_.SetAlignment(kAlignmentOfValue[size_t(number)]);
        break;
    case kRtValueStyleName: attrs_.SetStyleName(text); break;
    default: break;
    }
    // Reached for ignored values and unknown codes as well, so 0 means the command was consumed,
    // not that the text differs.
    code = 0;
    core_.Changed();
}

// ================= numbering and fields

void TRtCommandDispatcher::NumberingCommand(bool on, int32_t index) {
    if (!core_.CanEdit() || core_.ReadOnly()) return;
    TRtEditText& t = core_.Text();
    // Demote and promote act on the outline directly and return early. Sent with "off" they do
    // nothing, whereas "off" for commands 1 to 4 removes the numbering.
    if (index == 6 || index == 7) {
        if (!on) return;
        if (index == 6) {
            t.OutlineDemote();
        } else {
            t.OutlinePromote();
        }
        core_.ReformatAll(true);
        core_.Changed();
        return;
    }
    // Outline mode is tested before the general "off" branch because it needs both directions;
    // otherwise switching it off would remove the numbering style instead.
    if (index == 5) {
        attrs_.SetOutlineMode(on);
    } else if (!on) {
        attrs_.SetOutlineStyle(rt_none);
    } else if (index == 1) {
        attrs_.SetOutlineStyle(rt_bullet);
    } else if (index == 2) {
        ToggleNumbers();
    } else if (index == 3) {
        attrs_.NextLevel();
    } else {
        attrs_.PriorLevel();
    }
    core_.Changed();
}

namespace {

// A paragraph whose numbering the numbers command continues: one with a
// numbering style other than bullets, or one in the outline.
bool ContinuesNumbers(const TParagraph* p, TRtRTFNumberingStyleCollection& styles) {
    // An outline level is enough by itself. Otherwise the paragraph needs a style that can be
    // found, and the comparison relies on none and bullets coming before the number kinds in the
    // enumeration.
    if (p->numberLevel != 0) return true;
    if (p->numberStyle == 0) return false;
    const TRtRTFNumberingStyle* s = styles.FindParStyle(*p);
    return s && s->Style > rt_bullet;
}

}  // namespace

// Numbers switch numbering off where it is on, else continue the nearest
// numbered list above (or below) the cursor, else start plain numbers.
void TRtCommandDispatcher::ToggleNumbers() {
    if (attrs_.GetOutlineStyle() > rt_bullet) {
        attrs_.SetOutlineStyle(rt_none);
        return;
    }
    TRtEditText& t = core_.Text();
    TRtRTFNumberingStyleCollection& styles = t.NumberStyles();
    const TParagraph* found = nullptr;
    // Searches upwards to the start of the text. The loop below runs only if this one finds
    // nothing, so a distant list above wins over one directly below.
    for (const TParagraph* p = t.Cursor.par ? t.Cursor.par->prev : nullptr; p && !found; p = p->prev) {
        if (ContinuesNumbers(p, styles)) found = p;
    }
    for (const TParagraph* p = t.Cursor.par ? t.Cursor.par->next : nullptr; p && !found; p = p->next) {
        if (ContinuesNumbers(p, styles)) found = p;
    }
    // The paragraph found may have no matching style in the collection; the result is then null
    // and plain numbers are started.
    TRtRTFNumberingStyle* style = found ? styles.FindStyle(found->numberStyle, found->numberLevel) : nullptr;
    if (style) {
        attrs_.SetExNumberStyle(style);
    } else {
        attrs_.SetOutlineStyle(rt_1);
    }
}

void TRtCommandDispatcher::SetNumbering(int32_t kindCode, int32_t level) {
    static constexpr std::array<TRtNumberStyle, 8> kKindOfCode = {rt_none, rt_none, rt_bullet, rt_1,
                                                                  rt_lg_a, rt_a,    rt_lg_i,   rt_i};
    // The range check on the kind code protects the table access below.
    if (!core_.CanEdit() || core_.ReadOnly() || kindCode < 0 || kindCode >= int32_t(kKindOfCode.size())) return;
    attrs_.BeginUpdate();
    attrs_.SetOutlineStyle(kKindOfCode[size_t(kindCode)]);
    // Adding 9 keeps negative levels in range, since % follows the sign in C++: -1 becomes 8, and
    // 10 becomes 1.
    attrs_.SetOutlineLevel(((level % 9) + 9) % 9);
    attrs_.EndUpdate();
    attrs_.SetNumberStart(0);
    core_.Changed();
}

// 1 a number field, 2 a merge field named by the text, 3 a hyperlink.
void TRtCommandDispatcher::FieldCommand(int32_t index, const std::string& text) {
    if (!core_.CanEdit() || core_.ReadOnly()) return;
    if (index == 3) {
        EditHyperlink();
    } else if (index == 1) {
        // A field (page number, date ...) named by the text; it measures itself.
        int32_t id = 0;
        // The pointer owns the field while its name is set, so an exception there leaks nothing.
        // With release() the ownership passes to the text.
        auto field = std::make_unique<TRtObjectField>();
        field->FieldName = text;
        core_.Text().InsertObjectAtCursor(field.release(), id, 0, 0);
        ShowInsertedField();
    } else if (index == 2) {
        // For the text "City" this hands over '<', "City>" and the bare name "City".
        core_.Text().InsertInsertpoint('<', text + ">", text, {}, {}, 0);
        ShowInsertedField();
    }
}

// A field changes what the whole text measures (a page number may move
// lines to another page): the text is laid out anew, and the view follows
// the cursor behind the field.
void TRtCommandDispatcher::ShowInsertedField() {
    core_.ReformatAll(true);
    core_.ScrollToCursor();
    core_.Changed();
}

// The selection (or the link at the cursor) becomes a hyperlink to the
// target the user gives; the target follows the link as hidden text.
void TRtCommandDispatcher::EditHyperlink() {
    TRtEditText& t = core_.Text();
    if (!t.Cursor.par || !OnAskHyperlinkTarget) return;
    std::string text;
    std::string target;
    // Fetches the present target so that the box opens with it. The link's text is collected as
    // well but not used here.
    t.CollectHyperlink(t.Cursor, text, target);
    // Cancel leaves before the undo step is opened, so nothing is recorded or reported as changed.
    if (!OnAskHyperlinkTarget(target)) return;
    {
        TRtUndoStep step(t);
        const TLine* line = t.Cursor.line;
        // Inside a line the character at the cursor decides. At the line's end there is none, so
        // the current attribute is asked: in a line of length 5 that happens at offset 5.
        const bool isLink = line && t.Cursor.offset < int32_t(line->Length())
                                ? (t.StyleAt(line, t.Cursor.offset) & afsHyperLink) != 0
                                : (t.CurrentAttr.style & afsHyperLink) != 0;
        // An existing link keeps its style and only gets the new target. New link text is marked
        // before the target is written behind it.
        if (!isLink) attrs_.AddStyle(afsHyperLink);
        t.WriteHyperlinkTarget(t.Cursor, target);
    }
    core_.ReformatAll(true);
    core_.Changed();
}

// ================= page and table positions

void TRtCommandDispatcher::SetPageSizeAndMargins(int32_t left, int32_t right, int32_t top, int32_t bottom,
                                                 int32_t width, int32_t height) {
    if (!core_.CanEdit() || core_.ReadOnly()) return;
    core_.BeginUpdate();
    try {
        core_.Text().SetPageSizeAndMargins(left, right, top, bottom, width, height);
    } catch (...) {
        // Balances BeginUpdate before the exception travels on; otherwise the editor would stay in
        // its update state.
        core_.EndUpdate();
        throw;
    }
    core_.EndUpdate();  // lays the text out again
    core_.DoChangePageSize();
    core_.ScrollAndRepaint();
    core_.Changed();
}

bool TRtCommandDispatcher::PlaceCursorInCell(TParagraph* cell) {
    // Covers both a cell that does not exist and one that has no lines laid out yet, as the cursor
    // needs a line to stand on.
    if (!cell || !cell->firstLine) return false;
    core_.CancelSelection();
    // Paragraph, line and offset are set together, because the line must belong to the paragraph.
    core_.Text().Cursor = {cell, cell->firstLine, 0};
    core_.ScrollAndRepaint();
    return true;
}

bool TRtCommandDispatcher::SelectCellInRow(int32_t n) {
    return PlaceCursorInCell(TRtEditText::GetCellOfRow(core_.Text().Cursor.par, n));
}

bool TRtCommandDispatcher::SelectRow(int32_t n) {
    return PlaceCursorInCell(TRtEditText::GetTableRow(core_.Text().Cursor.par, n));
}

// ================= pressed states following the cursor

void TRtCommandDispatcher::ShowChecked(int32_t group, int32_t index, bool checked) {
    // SetCommandChecked raises its callback unconditionally, so this comparison keeps the tool bar
    // quiet while the state stays the same.
    if (IsCommandChecked(group, index) != checked) SetCommandChecked(group, index, checked);
}

namespace {

// The style bits whose buttons exclude "Normal".
constexpr uint32_t kNormalExcludes = 0xE3F;

bool AllBits(uint16_t flags, uint16_t bits) { return (flags & bits) == bits; }

}  // namespace

void TRtCommandDispatcher::RefreshCheckedStates() {
    TRtEditText& t = core_.Text();
    const TParagraph* par = t.Cursor.par;
    if (!par) return;
    // Used for "Normal" below, which stays unpressed during a selection whatever style its
    // characters have.
    const bool selected = t.HasSelection();
    const uint32_t style = t.SelectionAttr().style;
    for (int32_t index = 2; index <= 11; ++index) {
        if (index != 5 && kCharacterBits[size_t(index)] != 0) ShowChecked(kRtGroupCharacter, index, style & kCharacterBits[size_t(index)]);
    }
    ShowChecked(kRtGroupCharacter, 5, style & afsHyperLink);
    // "Normal" only where no style bit is set (not where some are missing).
    ShowChecked(kRtGroupCharacter, 1, !selected && !(style & kNormalExcludes));

    const uint8_t align = par->align;
    for (int32_t index = 1; index <= 4; ++index) ShowChecked(kRtGroupAlignment, index, kAlignmentOfIndex[size_t(index)] == align);
    ShowChecked(kRtGroupParagraph, 1, par->Has(pfProtected));
    ShowChecked(kRtGroupParagraph, 2, par->Has(pfKeepTogether));

    const TRtNumberStyle kind = attrs_.GetOutlineStyle();
    ShowChecked(kRtGroupNumbering, 1, kind == rt_bullet);
    // A paragraph with an outline level shows as numbered whatever its style kind is, so with
    // bullets both buttons can be pressed.
    ShowChecked(kRtGroupNumbering, 2, (kind != rt_none && kind != rt_bullet) || par->numberLevel != 0);
    RefreshDisplayValues();

    // Only the border buttons follow, so with marked cells they keep the state last shown while
    // everything above is still refreshed.
    if (t.CellsMarked) return;
    const uint16_t flags = par->border.flags;
    // Each mask needs all its bits, and 0x01 is common to them all. Flags of 0x15 press commands 3
    // and 4 but not 5, which lacks 0x08.
    ShowChecked(kRtGroupTable, 3, AllBits(flags, 0x11));
    ShowChecked(kRtGroupTable, 4, AllBits(flags, 0x05));
    ShowChecked(kRtGroupTable, 6, AllBits(flags, 0x21));
    ShowChecked(kRtGroupTable, 5, AllBits(flags, 0x09));
    // 0x3D is the union of the four masks above, so commands 16 and 17 show pressed together, once
    // all four single borders do.
    ShowChecked(kRtGroupTable, 16, AllBits(flags, 0x3D));
    ShowChecked(kRtGroupTable, 17, AllBits(flags, 0x3D));
}

void TRtCommandDispatcher::ShowValue(uint8_t code, int32_t number, const std::string& text) {
    // The code is used as an index without a check, so it must not exceed kRtValueStyleName, the
    // highest place in the array.
    TShownValue& shown = shown_[code];
    if (shown.known && shown.number == number && shown.text == text) return;
    // Stored before the callback, so a nested refresh with the same value ends at the comparison
    // above. It is also stored when no handler is attached, which is why a tool bar attached later
    // needs ResendDisplayValues.
    shown = {true, number, text};
    if (OnDisplayValue) OnDisplayValue(code, number, text);
}

void TRtCommandDispatcher::ResendDisplayValues() {
    for (TShownValue& shown : shown_) shown.known = false;
    // Without a cursor paragraph nothing is sent now, but the entries stay unknown, so the next
    // refresh sends them all.
    if (core_.Text().Cursor.par) RefreshDisplayValues();
}

// The character values come from where the pressed states come from: the
// selection's first character, or the insertion point without a selection.
void TRtCommandDispatcher::RefreshDisplayValues() {
    const TRtEditText& t = core_.Text();
    const TAttr a = t.SelectionAttr();
    const auto& fonts = t.Header().Fonts;
    // A font index beyond the table gives an empty name instead of reading past the end.
    ShowValue(kRtValueFontName, 0, a.font < fonts.size() ? fonts[a.font].name : std::string());
    ShowValue(kRtValueSize, a.size ? a.size : 10);  // as the attribute object reads it
    // Without extended colours one value holds both: the low four bits are the text colour and the
    // bits above them the background. 0x1E gives text colour 14 and background 1.
    ShowValue(kRtValueColor, t.ExtendedColors ? a.textColor : a.textColor & 0x0F);
    ShowValue(kRtValueBKColor, t.ExtendedColors ? a.backColor : a.textColor >> 4);
    ShowValue(kRtValueParColor, attrs_.GetParColor());
    const uint8_t align = attrs_.GetAlignment();
    // Reverses kAlignmentOfValue by searching it: the position found is the code, so right
    // alignment gives 2. An alignment not in the table is shown as 0, like left.
    const auto code = std::find(kAlignmentOfValue.begin(), kAlignmentOfValue.end(), align);
    ShowValue(kRtValueAlignment, code == kAlignmentOfValue.end() ? 0 : int32_t(code - kAlignmentOfValue.begin()));
    ShowValue(kRtValueStyleName, 0, attrs_.GetStyleName());
}

// ================= edit state

void TRtCommandDispatcher::ShowEnabled(int32_t group, int32_t index, bool enabled) {
    if (IsCommandEnabled(group, index) != enabled) SetCommandEnabled(group, index, enabled);
}

namespace {

// Whether the selection runs from the text's first character to its last.
bool WholeTextSelected(const TRtEditText& t) {
    if (!t.HasSelection()) return false;
    TRtPosition first;
    TRtPosition last;
    t.SelectionBounds(first, last);
    const TParagraph* end = t.GetLastParagraph();
    // Checked before the comparison below, which reads the first paragraph's line.
    if (!first.par || !last.par || !end) return false;
    // The last line is found by walking the chain from the paragraph's first line, so the cost
    // grows with the length of the last paragraph only.
    const TLine* endLine = end->firstLine;
    while (endLine && endLine->next) endLine = endLine->next;
    // The start must be exactly the text's first position. The end may lie at or behind the last
    // line's length, so a selection reaching past the last character still counts as whole.
    return first.par == t.FirstPar() && first.line == first.par->firstLine && first.offset == 0 && last.par == end &&
           last.line == endLine && endLine && last.offset >= int32_t(endLine->Length());
}

}  // namespace

void TRtCommandDispatcher::UpdateEditState(bool canPaste) {
    TRtEditText& t = core_.Text();
    const bool selected = t.HasSelection();
    for (const int32_t index : {1, 2, 5, 11}) ShowEnabled(kRtGroupEdit, index, selected);
    // The caller finds out whether there is something to paste; the clipboard is not asked here.
    ShowEnabled(kRtGroupEdit, 3, canPaste);
    TRtUndoStack& undo = t.GetUndoStack();
    ShowEnabled(kRtGroupEdit, 9, undo.CanUndo());
    ShowEnabled(kRtGroupEdit, 12, undo.CanRedo());
    // Follows the real selection however it was made. Typing or moving the cursor so that the
    // selection ends releases the button at the next update.
    ShowChecked(kRtGroupEdit, 4, WholeTextSelected(t));
}
