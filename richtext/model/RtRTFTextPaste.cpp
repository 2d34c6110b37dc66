// TRtRTFText: a chain of paragraphs (from the clipboard or a reader) put
// into the text at a place. Plain paragraphs go between the two halves of
// the paragraph at the place; into a cell they go as lines of that cell;
// cells replace the text and look of the cells from the place on.
#include "foundation/Restore.h"
#include "richtext/model/LineStarts.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/RtRTFText.h"
#include "richtext/model/ScribenUndoObject.h"

#include <string>

namespace {

constexpr int32_t kPastedCellCapacity = 40;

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

// The look of the character before the offset `at` of a paragraph (at
// least 1): a line that ends there holds it as its last, past which a line
// keeps no look.
TAttr LookBefore(const TRtRTFText& text, const TParagraph* par, int32_t at) {
    const TLine* line = TRtRTFText::LocateInParagraph(par, at);
    return text.GetAttr(line, at - 1);
}

// A break put in between pasted pieces: text in a look, no part of the field
// or object whose character gave it.
TAttr BreakLook(TAttr look) {
    if (look.Has(afsIsObject | afsIsInsertpoint | afsAutomatic | afsIsFootnote)) look.reference = 0;
    look.style &= ~(afsIsObject | afsIsInsertpoint | afsAutomatic | afsIsFootnote);
    look.width = 0;
    return look;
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

bool TRtRTFText::PasteRowsAsParagraphs(TParagraph*& chain) {
    if (!chain) return false;
    const bool startsWithRow = chain->IsCell();
    const bool endsWithRow = LastOf(chain)->IsCell();
    bool rows = false;
    TRestore<int32_t> quiet(muteNotify_, muteNotify_ + 1);
    for (TParagraph* row = chain; row; row = row->next) {
        if (!row->IsCell()) continue;
        rows = true;
        int32_t cells = 1;
        for (const TParagraph* cell = row; cell->Has(pfNextCell) && cell->next; cell = cell->next) ++cells;
        TParagraph* cell = row;
        for (int32_t i = 0; i < cells; ++i, cell = cell->next) TakeOutOfTable(*cell);
        for (int32_t i = 1; i < cells; ++i) {
            const int32_t length = ParagraphLength(row);
            const TAttr attr = BreakLook(length > 0 ? LookBefore(*this, row, length) : row->markAttr);
            InsertLineText(row, length, &attr, std::string(1, kTabChar));
            JoinFollower(row);
        }
    }
    if (!rows || !Cursor.par || !Cursor.line) return rows;
    const int32_t at = OffsetInParagraph(Cursor.par, Cursor.line, Cursor.offset);
    TParagraph* last = LastOf(chain);
    if (endsWithRow && at < ParagraphLength(Cursor.par)) InsertParagraphAfter(last, kPastedCellCapacity);
    if (startsWithRow && at > 0) {
        TParagraph* before = NewParagraph();
        before->firstLine = NewLine(kPastedCellCapacity);
        TakeParagraphLook(*before, *chain);
        before->next = chain;
        chain->prev = before;
        chain = before;
        RenumberFrom(chain);
    }
    return rows;
}

void TRtRTFText::TakeOutOfTable(TParagraph& cell) {
    cell.flags &= ~(pfTableCell | pfPrevCell | pfNextCell | pfCellVCenter | pfCellVBottom);
    // A cell's frame and ground belong to its table.
    cell.border = {};
    cell.shadingColor = 0;
    cell.shadingPercent = 0;
    cell.MarkChanged();
}

bool TRtRTFText::InsertChainBetweenHalves(TParagraph*& par, TLine*& line, TParagraph* chain, int32_t& offset) {
    const TLineStarts::TMoving moving;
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
    const bool textAfterPlace = parOffset < ParagraphLength(at);
    // At a paragraph's start the pasted paragraphs keep their look and the
    // text after the place keeps the target's. One paragraph without its end
    // is only text: it takes the look of the paragraph it joins, unless that
    // was empty.
    const bool takesLook = parOffset == 0 && !chain->IsCell() && (chain != last || ParagraphLength(at) == 0);
    // A chain that ends with an empty paragraph ends with the end of the one
    // before it (what a copy of whole paragraphs gives): the text after the
    // place keeps the target's look there too, as it does where it joins the
    // last pasted paragraph.
    const bool endsAtParagraphEnd = chain != last && lastLength == 0 && !last->IsCell();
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
    // The pasted pieces were never shown here.
    for (TParagraph* p = chain; p; p = p->next) MarkPutBackLines(p->firstLine);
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
    if (!single && tailJoined && ((takesLook && !atTextEnd) || endsAtParagraphEnd || textAfterPlace)) {
        TakeWholeLook(*last, former);
    }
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
    ForgetWordChecksAround(line, offset);
    bool textBefore = false;
    for (TParagraph* p = chain; p; p = p->next) {
        if (ParagraphLength(p) == 0) continue;
        if (textBefore) {
            // A cell holds one paragraph: the pasted ones are parted by line
            // breaks, in the look of the letter before each, but no part of
            // a field or an object that letter belongs to (as the saved text
            // reads the break back).
            const TAttr attr = BreakLook(LookBefore(*this, cell, at));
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
// The cells and rows the table lacks for them are added, so that nothing
// pasted is lost.
bool TRtRTFText::PasteCellsIntoTable(TParagraph*& par, TLine*& line, TParagraph* chain, int32_t& offset) {
    TParagraph* target = par;
    int32_t column = 0;
    for (TParagraph* p = RowStart(target); p && p != target; p = p->next) ++column;
    const uint8_t undoKind = PasteUndoKind;
    if (undoKind != 0) BeginUndoGroup();
    TParagraph* last = target;
    for (TParagraph* source = chain; source;) {
        // A row of the source (a paragraph after its cells counts as one).
        const TParagraph* sourceEnd = source->IsCell() ? RowEnd(source) : source;
        int32_t count = 1;
        for (const TParagraph* p = source; p != sourceEnd; p = p->next) ++count;
        MakeRoomInRow(target, count);
        for (int32_t i = 0; i < count; ++i, source = source->next) {
            PasteCell(*target, *source);
            last = target;
            if (i + 1 < count) target = target->next;
        }
        if (!source) break;
        TParagraph* next = RowEnd(last)->next;
        if (!next || !next->IsCell()) next = AddRowAfter(last);
        MakeRoomInRow(next, column + 1);
        target = next;
        for (int32_t c = 0; c < column; ++c) target = target->next;
    }
    if (undoKind != 0) EndUndoGroup();
    FreeParagraphChain(chain);
    offset = ParagraphLength(last);
    par = last;
    line = LocateInParagraph(last, offset);
    return false;
}

void TRtRTFText::PasteCell(TParagraph& target, TParagraph& source) {
    if (PasteUndoKind != 0) SaveUndo(&target, uakParagraph, PasteUndoKind);
    std::swap(target.firstLine, source.firstLine);
    std::swap(target.objects, source.objects);
    MovePositions(&target, &target, target.firstLine, 0);
    TakeCellLook(target, source);
    if (source.extra) {
        TParExtra& extra = GetParExtra(target);
        extra.cellName = source.extra->cellName;
        extra.cellComment = source.extra->cellComment;
        extra.cellValue = source.extra->cellValue;
    }
    target.MarkChanged();
}

void TRtRTFText::MakeRoomInRow(TParagraph* from, int32_t count) {
    TParagraph* end = RowEnd(from);
    int32_t have = 1;
    for (const TParagraph* p = from; p != end; p = p->next) ++have;
    if (have >= count) return;
    if (PasteUndoKind != 0) SaveUndo(end, uakProperties, PasteUndoKind);
    // The row's last cell gives the new cells their width.
    const TParExtra& last = GetParExtra(*end);
    const int32_t start = last.start;
    const int32_t width = kRowWidth - start;
    TParagraph* cell = end;
    for (int32_t i = have; i < count; ++i) {
        cell->flags |= pfNextCell;
        cell = AddCellAfter(*cell, *end, pfPrevCell);
    }
    const int32_t added = count - have + 1;
    if (width >= added) {
        SpreadCellWidths(end, added, start, width);
    } else {
        SpreadCellWidths(RowStart(end), -1, 0, kRowWidth);
    }
}

TParagraph* TRtRTFText::AddRowAfter(TParagraph* row) {
    TParagraph* const first = RowStart(row);
    TParagraph* const end = RowEnd(row);
    TParagraph* after = end;
    TParagraph* created = nullptr;
    for (TParagraph* cell = first;; cell = cell->next) {
        after = AddCellAfter(*after, *cell, cell->flags & (pfPrevCell | pfNextCell));
        if (!created) created = after;
        if (cell == end) break;
    }
    return created;
}

TParagraph* TRtRTFText::AddCellAfter(TParagraph& at, const TParagraph& like, uint32_t neighbours) {
    TParagraph* cell = &at;
    InsertParagraphAfter(cell, kPastedCellCapacity);
    cell->flags = pfTableCell | pfChanged | neighbours | (like.flags & (pfCellVCenter | pfCellVBottom));
    cell->border = like.border;
    cell->shadingColor = like.shadingColor;
    cell->shadingPercent = like.shadingPercent;
    TParExtra& extra = GetParExtra(*cell);
    if (like.extra) {
        extra.start = like.extra->start;
        extra.width = like.extra->width;
        extra.tableId = like.extra->tableId;
    }
    if (PasteUndoKind != 0) SaveUndo(cell, uakCreated, PasteUndoKind);
    NotifyRange(&at, ParagraphLength(&at), 0, 1);
    return cell;
}

void TRtRTFText::SpreadCellWidths(TParagraph* first, int32_t count, int32_t start, int32_t width) {
    if (count < 0) {
        count = 1;
        for (const TParagraph* p = first; p->Has(pfNextCell) && p->next; p = p->next) ++count;
    }
    TParagraph* cell = first;
    for (int32_t i = 0; i < count && cell; ++i, cell = cell->next) {
        TParExtra& extra = GetParExtra(*cell);
        extra.start = uint8_t(std::min(start, kRowWidth));
        extra.width = uint8_t(width / count + (i < width % count ? 1 : 0));
        start += extra.width;
        cell->MarkChanged();
    }
}
