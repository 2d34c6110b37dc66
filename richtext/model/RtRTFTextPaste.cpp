// TRtRTFText: a chain of paragraphs (from the clipboard or a reader) put
// into the text at a place. Plain paragraphs go between the two halves of
// the paragraph at the place; into a cell they go as lines of that cell;
// cells replace the text and look of the cells from the place on.
#include "foundation/Restore.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/RtRTFText.h"
#include "richtext/model/ScribenUndoObject.h"

#include <string>

namespace {

// The cell in the given column of the row that starts with rowStart (its
// last cell when the row is shorter); null past the table.
TParagraph* CellInColumn(TParagraph* rowStart, int32_t column) {
    if (!rowStart || !rowStart->IsCell()) return nullptr;
    TParagraph* cell = rowStart;
    for (int32_t c = 0; c < column && cell->Has(pfNextCell) && cell->next; ++c) cell = cell->next;
    return cell;
}

void TakeIndentsTabsShading(TParagraph& target, const TParagraph& source) {
    target.firstIndent = source.firstIndent;
    target.leftIndent = source.leftIndent;
    target.rightIndent = source.rightIndent;
    target.tabs = source.tabs;
    target.shadingColor = source.shadingColor;
    target.shadingPercent = source.shadingPercent;
}

void TakeCellLook(TParagraph& target, const TParagraph& source) {
    TakeIndentsTabsShading(target, source);
    target.style = source.style;
}

void TakeIndentsSpacingTabsShading(TParagraph& target, const TParagraph& source) {
    TakeIndentsTabsShading(target, source);
    target.spaceBefore = source.spaceBefore;
    target.spaceAfter = source.spaceAfter;
    target.lineSpacing = source.lineSpacing;
}

// The whole look of a paragraph, its paragraph-end attribute included; the
// target keeps a page break before it.
void TakeWholeLook(TParagraph& target, const TParagraph& source) {
    const uint32_t pageBreak = target.flags & pfPageBreak;
    TakeParagraphLook(target, source);
    target.flags = (source.flags & ~pfPageBreak) | pageBreak | pfChanged;
}

TParagraph* LastOf(TParagraph* chain) {
    while (chain->next) chain = chain->next;
    return chain;
}

}  // namespace

bool TRtRTFText::InsertParagraphs(TParagraph*& par, TLine*& line, TParagraph* chain, int32_t& offset) {
    if (!chain) return false;
    if (!par || !line) {
        FreeParagraphChain(chain);
        return false;
    }
    if (par->IsCell() && chain->IsCell()) return PasteCellsIntoTable(par, line, chain, offset);
    // Text that does not start with cells joins a cell as lines, rows it
    // brings later included: a cell is never split.
    if (par->IsCell()) return InsertChainIntoCell(par, line, chain, offset);
    return InsertChainBetweenHalves(par, line, chain, offset);
}

bool TRtRTFText::InsertChainBetweenHalves(TParagraph*& par, TLine*& line, TParagraph* chain, int32_t& offset) {
    TParagraph* at = par;
    const uint8_t undoKind = PasteUndoKind;
    if (undoKind != 0) {
        BeginUndoGroup();
        SaveUndo(at, uakParagraph, undoKind);
    }
    TParagraph* last = LastOf(chain);
    const int32_t parOffset = OffsetInParagraph(at, line, offset);
    const int32_t lastLength = ParagraphLength(last);
    const bool atTextEnd = !at->next && parOffset >= ParagraphLength(at);
    // At a paragraph's start the pasted paragraphs keep their look and the
    // text after the place keeps the target's. One paragraph without its end
    // is only text: it takes the look of the paragraph it joins, unless that
    // was empty.
    const bool takesLook = parOffset == 0 && !chain->IsCell() && (chain != last || ParagraphLength(at) == 0);
    const TParagraph former = *at;
    // The paragraphs after the place are renumbered once, at the end; the
    // steps between keep the indices of the pasted ones right.
    TRestore<const TParagraph*> renumberOnce(renumberStop_, at->next);
    if (!SplitParagraph(at, line, offset)) {
        FreeParagraphChain(chain);
        if (undoKind != 0) EndUndoGroup();
        return false;
    }
    TParagraph* after = at->next;
    at->next = chain;
    chain->prev = at;
    last->next = after;
    after->prev = last;
    RenumberFrom(at);
    // The last pasted paragraph takes the text after the place, the target
    // the first pasted one. Rows pasted inside a paragraph go between its two
    // halves; a row is never joined to text.
    const bool tailJoined = JoinFollower(last);
    if (takesLook) TakeWholeLook(*at, *chain);
    const bool single = last == chain;
    const bool headJoined = !(chain->IsCell() && parOffset > 0) && JoinFollower(at);
    if (takesLook && !single && tailJoined && !atTextEnd) TakeWholeLook(*last, former);
    renumberStop_ = nullptr;
    RenumberFrom(at);
    TParagraph* end = single && headJoined ? at : last;
    if (undoKind != 0) {
        // A one-paragraph paste creates no paragraph: the ones after it stay.
        TParagraph* lastCreated = tailJoined ? end : after;
        for (TParagraph* p = at->next; p && lastCreated != at; p = p->next) {
            SaveUndo(p, uakCreated, undoKind);
            if (p == lastCreated) break;
        }
        EndUndoGroup();
    }
    for (TParagraph* p = at;; p = p->next) {
        p->MarkChanged();
        if (p == end) break;
    }
    // The place goes to the end of the pasted text.
    offset = single && headJoined ? parOffset + lastLength : lastLength;
    par = end;
    line = LocateInParagraph(end, offset);
    return true;
}

bool TRtRTFText::InsertChainIntoCell(TParagraph*& par, TLine*& line, TParagraph* chain, int32_t& offset) {
    TParagraph* cell = par;
    if (PasteUndoKind != 0) SaveUndo(cell, uakParagraph, PasteUndoKind);
    int32_t at = OffsetInParagraph(cell, line, offset);
    if (at == 0 && ParagraphLength(cell) == 0) TakeIndentsSpacingTabsShading(*cell, *chain);
    bool textBefore = false;
    for (TParagraph* p = chain; p; p = p->next) {
        if (ParagraphLength(p) == 0) continue;
        if (textBefore) {
            // A cell holds one paragraph: the pasted ones are parted by line breaks.
            int32_t before = at - 1;
            const TLine* piece = LocateInParagraph(cell, before);
            const TAttr attr = GetAttr(piece, before);
            InsertLineText(cell, at++, &attr, "\n");
        }
        textBefore = true;
        for (const TLine* l = p->firstLine; l; l = l->next) {
            // Runs of one attribute each.
            for (uint32_t i = 0; i < l->Length();) {
                uint32_t end = i + 1;
                while (l->HasAttrs() && end < l->Length() && l->FormatAt(end) == l->FormatAt(i)) ++end;
                if (!l->HasAttrs()) end = l->Length();
                const TAttr attr = GetAttr(l, int32_t(i));
                InsertLineText(cell, at, l->HasAttrs() ? &attr : nullptr, std::string(l->Text() + i, end - i));
                at += int32_t(end - i);
                i = end;
            }
        }
        if (p->objects && !cell->objects) std::swap(cell->objects, p->objects);
    }
    FreeParagraphChain(chain);
    cell->MarkChanged();
    offset = at;
    line = LocateInParagraph(cell, offset);
    return false;
}

// Each source cell's text and look replace those of a target cell: along the
// row while both rows go on, else in the starting column of the next rows.
// What does not fit into the table is dropped.
bool TRtRTFText::PasteCellsIntoTable(TParagraph*& par, TLine*& line, TParagraph* chain, int32_t& offset) {
    TParagraph* target = par;
    int32_t column = 0;
    for (TParagraph* p = RowStart(target); p && p != target; p = p->next) ++column;
    const uint8_t undoKind = PasteUndoKind;
    if (undoKind != 0) BeginUndoGroup();
    TParagraph* source = chain;
    TParagraph* last = target;
    while (source && target && target->IsCell()) {
        if (undoKind != 0) SaveUndo(target, uakParagraph, undoKind);
        std::swap(target->firstLine, source->firstLine);
        std::swap(target->objects, source->objects);
        MovePositions(target, target, target->firstLine, 0);
        TakeCellLook(*target, *source);
        if (source->extra) {
            TParExtra& extra = GetParExtra(*target);
            extra.cellName = source->extra->cellName;
            extra.cellComment = source->extra->cellComment;
            extra.cellValue = source->extra->cellValue;
        }
        target->MarkChanged();
        last = target;
        if (source->Has(pfNextCell) && source->next && target->Has(pfNextCell) && target->next) {
            source = source->next;
            target = target->next;
        } else {
            source = RowEnd(source)->next;
            target = CellInColumn(RowEnd(target)->next, column);
        }
    }
    if (undoKind != 0) EndUndoGroup();
    FreeParagraphChain(chain);
    offset = ParagraphLength(last);
    par = last;
    line = LocateInParagraph(last, offset);
    return false;
}
