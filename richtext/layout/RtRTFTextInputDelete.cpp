// TRtRTFTextInput: deleting the selection, with undo records of every
// paragraph it touches. A selection that only partly covers a table empties
// the paragraphs and cells it covers and keeps the table's rows; one that
// covers whole tables removes them and joins its two ends.
#include "richtext/layout/RtRTFTextInput.h"

#include "richtext/layout/FlagScope.h"
#include "richtext/model/ScribenUndoObject.h"
#include "richtext/model/TextOptions.h"

namespace {

bool StartsTable(const TRtPosition& at) {
    return !at.par->IsCell() ||
           (at.offset == 0 && at.line == at.par->firstLine && (!at.par->prev || !at.par->prev->IsCell()));
}

bool EndsTable(const TRtPosition& at) {
    if (!at.par->IsCell()) return true;
    const bool atEnd = !at.line->next && at.offset + 1 >= int32_t(at.line->Length());
    return atEnd && (!at.par->next || !at.par->next->IsCell());
}

// Whether a paragraph of the text shows a list number or bullet: only then
// may a deletion change the numbers.
bool AnyListParagraph(const TParagraph* first) {
    for (const TParagraph* p = first; p; p = p->next) {
        if (p->numberStyle) return true;
    }
    return false;
}

}  // namespace

bool TRtRTFTextInput::DeleteSelectionFor(bool keyPressed) {
    if (deletingSelection_) return false;
    // In edit-field mode only a selection inside one field may go.
    if (EditFieldMode() && SelStart.IsSet() && SelEnd.IsSet() && !(SelStart == SelEnd) && !IsSelectionInEditField()) {
        return false;
    }
    if (CellsMarked && MarkedCount > 0) {
        // Without the editor's cell clearing nothing was deleted, and the caller hears so.
        if (!OnClearSelectedCells) return false;
        OnClearSelectedCells();
        return true;
    }
    if (!SelStart.IsSet() || !SelEnd.IsSet() || SelStart == SelEnd) return false;
    TRtPosition first;
    TRtPosition last;
    SelectionBounds(first, last);
    if (!first.line || !last.line) return false;
    // A blank right after a selection deleted by a key goes with it, so one blank stays between the neighbours.
    if (keyPressed && !HasEditOption(rtDontDeleteExtraSpace) && last.offset < int32_t(last.line->Length()) &&
        last.line->CharAt(uint32_t(last.offset)) == ' ') {
        ++last.offset;
    }
    TFlagScope running(deletingSelection_);
    if (ProtectionRefuses(first, last)) {
        PostChangeNotification(4);
        return false;
    }
    TFlagScope acceptAll(ChecksSuspended);  // what is deleted now was checked above
    NewUndoGroup();
    BeginUndoGroup();
    // Cleared once the snapshots hold it, so that undo brings it back.
    const bool fromParStart = first.offset == 0 && first.line == first.par->firstLine;
    if (IsWholeOneCellRow(first, last)) {
        RemoveOneCellRow(first.par);
        EndUndoGroup();
        FinishDeletion();
        return true;
    }
    bool cells = false;
    for (TParagraph* p = first.par; p; p = p->next) {
        cells = cells || (p->IsCell() && first.par != last.par);
        if (p == last.par) break;
    }
    const bool wholeTables = StartsTable(first) && EndsTable(last);
    const int32_t offset = OffsetInParagraph(first.par, first.line, first.offset);
    // A range that starts at a mark (an input method's range may) takes it
    // from the letter before: that letter is measured with the marks it keeps.
    TParPlace firstDeleted{first.line, uint32_t(first.offset)};
    const bool takesMarks = offset > 0 && firstDeleted.Settle() && IsCombiningCharAt(firstDeleted.line, firstDeleted.index);
    if (cells && !wholeTables && !WholeCellDeletion) {
        EmptyCoveredParagraphs(first, last);
    } else {
        for (TParagraph* p = last.par; p != first.par; p = p->prev) SaveUndo(p, uakDeleted, kUndoKindDeleteText);
        if (first.par == last.par) {
            // With room for the letters measured with those around the place.
            constexpr int32_t kRoom = 32;
            NoteUndoStretch(first.par, offset - kRoom, OffsetInParagraph(last.par, last.line, last.offset) + kRoom);
        }
        SaveUndo(first.par, uakParagraph, kUndoKindDeleteText);
        // From a paragraph's start into a later one, the paragraph left is the
        // later one's, its look included, as in Qt's editor.
        if (first.par != last.par && fromParStart) TakeOverFormatting(first.par, *last.par);
        DeleteRange(first.par, last.par, last.offset, first.offset, last.line, first.line);
        if (cells) first.par->border.flags = 0;  // the tables went
    }
    if (fromParStart) first.par->markAttr.style = 0;
    EndUndoGroup();
    // Letters taken from within one paragraph change its lines from their
    // place on; a paragraph joined, emptied or gone (or its end's look
    // reset) is wrapped whole.
    const bool withinParagraph = first.par == last.par && !cells && !fromParStart;
    int32_t at = offset;
    TLine* line = LocateInParagraph(first.par, at);
    Cursor = {first.par, line, at};
    // A mark that stood alone after what went now belongs to the letter before: the cursor goes past it.
    if (PlaceInsideLetter(Cursor)) {
        MeasureClusters(first.par, offset - 1, offset, true);
        MoveOutOfLetter(Cursor, true);
    } else if (takesMarks) {
        MeasureClusters(first.par, offset - 1, offset, true);
    }
    FinishDeletion(withinParagraph ? offset : -1, withinParagraph ? last.line : nullptr);
    return true;
}

void TRtRTFTextInput::FinishDeletion(int32_t deletedAt, const TLine* rangeEnd) {
    // The letters on either side of the place meet in a word no check has
    // seen: it is checked again (or held back while it is being typed).
    ClearCursorWordChecked();
    RecheckCursorParagraph(false, true);
    ClearSelection();
    MarkSelectedLines();
    HostOrNone().CaretPositionChanged();
    PostChangeNotification(4);
    if (Cursor.par) {
        // The paragraphs the deletion emptied or joined follow the cursor's, marked changed.
        Cursor.par->MarkChanged();
        if (deletedAt >= 0 && DeletionWrapsFromItsPlace) {
            RelayoutAfterTakingOut(deletedAt, rangeEnd);
        } else {
            RelayoutAfterEdit(Cursor.par);
        }
    } else if (!NoCanvas()) {
        ReformatAll(false);
    }
    // Paragraphs joined, emptied or gone number the lists after them anew:
    // once the typing that deleted them ends, or now. A text without lists
    // keeps its numbers, and the window is not painted whole for them.
    if (AnyListParagraph(FirstPar())) {
        numberingDirty_ = true;
        if (!inputRunning_) UpdateNumbering();
    }
    CheckSelectionChange();
}

// ---- protection

// The place of the character before a place; unset at the start of the text.
TRtPosition TRtRTFTextInput::CharBefore(const TRtPosition& at) const {
    if (at.offset > 0) return {at.par, at.line, at.offset - 1};
    for (TParagraph* p = at.par; p; p = p->prev) {
        TLine* l = p == at.par ? at.line->prev : GetLastLine(p);
        for (; l; l = l->prev) {
            if (l->Length() > 0) return {p, l, int32_t(l->Length()) - 1};
        }
    }
    return {};
}

bool TRtRTFTextInput::ClosedAt(const TRtPosition& at) {
    return at.IsSet() && at.line && at.offset < int32_t(at.line->Length()) &&
           ValidatePosition(at.par, at.line, at.offset);
}

// A protected run that reaches beyond the selection (or any protected
// character, when the selected text is protected too) refuses the deletion;
// the cursor goes to the first character that may not be edited.
bool TRtRTFTextInput::ProtectionRefuses(const TRtPosition& first, const TRtPosition& last) {
    bool endsClosed = false;
    {
        TFlagScope quiet(NoReporting);
        endsClosed = ClosedAt(first) || ClosedAt(CharBefore(last));
        const bool reachesOut = ClosedAt(CharBefore(first)) || ClosedAt(last);
        if (!(ProtectedProp & ppProtectSelectedTextToo) && !(endsClosed && reachesOut)) return false;
    }
    for (TParagraph* p = first.par; p; p = p->next) {
        for (TLine* l = p == first.par ? first.line : p->firstLine; l; l = l->next) {
            const int32_t from = l == first.line ? first.offset : 0;
            const int32_t to = l == last.line ? last.offset : int32_t(l->Length());
            for (int32_t i = from; i < to; ++i) {
                if (!ClosedAt({p, l, i})) continue;
                Cursor = {p, l, i};
                return true;
            }
            if (l == last.line) return false;
        }
    }
    return false;
}

// ---- special cases

bool TRtRTFTextInput::IsWholeOneCellRow(const TRtPosition& first, const TRtPosition& last) {
    TParagraph* par = first.par;
    return par == last.par && first.line == last.line && !par->firstLine->next && first.offset == 0 &&
           last.offset >= int32_t(last.line->Length()) && par->IsCell() && !par->Has(pfPrevCell) &&
           !par->Has(pfNextCell) && par->next;
}

void TRtRTFTextInput::RemoveOneCellRow(TParagraph* par) {
    TParagraph* next = par->next;
    SaveUndo(par, uakDeleted, kUndoKindDeleteText);
    ClearSelection();
    Cursor = {next, next->firstLine, 0};
    DeleteParagraph(par);
}

// A selection from the start of one paragraph to the start of another leaves the first with the other's formatting.
void TRtRTFTextInput::TakeOverFormatting(TParagraph* par, const TParagraph& from) {
    par->firstIndent = from.firstIndent;
    par->leftIndent = from.leftIndent;
    par->rightIndent = from.rightIndent;
    par->spaceBefore = from.spaceBefore;
    par->spaceAfter = from.spaceAfter;
    par->lineSpacing = from.lineSpacing;
    par->border = from.border;
    par->align = from.align;
    par->numberStyle = from.numberStyle;
    par->numberLevel = from.numberLevel;
    par->numberStart = from.numberStart;
    par->style = from.style;
    par->shadingColor = from.shadingColor;
    par->shadingPercent = from.shadingPercent;
    par->tabs = from.tabs;
}

// The table keeps its rows: the text from the start to the end goes,
// paragraph by paragraph. Only the paragraphs that lose letters (or the
// first one's end look, reset from its start) get an undo record: a
// selection of empty paragraphs and cell ends changes nothing, and leaves
// no undo step that would change nothing.
void TRtRTFTextInput::EmptyCoveredParagraphs(const TRtPosition& first, const TRtPosition& last) {
    const int32_t from = OffsetInParagraph(first.par, first.line, first.offset);
    const int32_t to = OffsetInParagraph(last.par, last.line, last.offset);
    const bool endLookReset = from == 0 && first.par->markAttr.style != 0;
    for (TParagraph* p = first.par;; p = p->next) {
        const bool losesLetters = p == first.par ? from < ParagraphLength(p) : p == last.par ? to > 0 : ParagraphLength(p) > 0;
        if (losesLetters || (p == first.par && endLookReset)) SaveUndo(p, uakText, kUndoKindDeleteText);
        if (p == last.par) break;
    }
    ClearParText(first.par, from, ParagraphLength(first.par));
    for (TParagraph* p = first.par->next; p && p != last.par; p = p->next) ClearParText(p, 0, ParagraphLength(p));
    ClearParText(last.par, 0, to);
    // Every covered paragraph is measured and wrapped again, also one that
    // was empty already: the relayout takes the changed ones after the
    // cursor's as far as they run on unbroken.
    for (TParagraph* p = first.par;; p = p->next) {
        p->MarkChanged();
        if (p == last.par) break;
    }
}
