// TRtRTFTextPaint: the editor's SelStart and SelLength, selecting table
// columns and rows as marked cells, moving the border between two cells,
// and the change notification that the editor handles in one queued call.
#include "richtext/layout/RtRTFTextPaint.h"

#include "richtext/layout/FlagScope.h"
#include "richtext/model/EngineMessages.h"
#include "richtext/model/RtTableList.h"
#include "richtext/model/ScribenUndoObject.h"

#include <algorithm>
#include <cmath>

namespace {

// Two cells count as one column only when both start and width agree, so a cell that is merely at
// the same index in a row divided differently does not match. A cell without extra data matches
// nothing.
bool SameColumn(const TParagraph* a, const TParagraph* b) {
    return a->extra && b->extra && a->extra->start == b->extra->start && a->extra->width == b->extra->width;
}

}  // namespace

TRtPosition TRtRTFTextPaint::StartOfPar(TParagraph* par) { return {par, par->firstLine, 0}; }

// A paragraph without lines gives a position whose line is null and whose offset is 0.
TRtPosition TRtRTFTextPaint::EndOfPar(TParagraph* par) {
    TLine* last = TRtRTFText::GetLastLine(par);
    return {par, last, last ? int32_t(last->Length()) : 0};
}

// ---- SelStart and SelLength

void TRtRTFTextPaint::SetSelStart(int32_t start) {
    pendingSelStart_ = std::max(0, start);
    selStartGiven_ = true;
    // The selection is set only once both halves have been given, in either order; until then the
    // value waits. Negative input counts as 0.
    if (selLengthGiven_) SetSelection(pendingSelStart_, pendingSelLength_);
    if (SelStart.IsSet() && SelStart.line) {
        SelStart.offset = std::clamp(SelStart.offset, 0, int32_t(SelStart.line->Length()));
        // The current attribute follows the character at the start of the selection. At a line's
        // end there is no such character, so CurrentAttr stays as it was.
        if (SelStart.line->HasAttrs() && SelStart.offset < int32_t(SelStart.line->Length())) {
            CurrentAttr = GetAttr(SelStart.line, SelStart.offset);
        }
    }
}

void TRtRTFTextPaint::SetSelLength(int32_t length) {
    pendingSelLength_ = std::max(0, length);
    selLengthGiven_ = true;
    if (selStartGiven_) SetSelection(pendingSelStart_, pendingSelLength_);
}

// ---- columns and rows as marked cells

void TRtRTFTextPaint::FinishCellSelection() {
    SelDirection = 0;
    // With nothing marked this turns cell marking off, so the early exits of the callers come
    // through here too and still repaint and notify.
    CellsMarked = MarkedCount > 0;
    MarkSelectedLines();
    RepaintAll();
    NotifySelectionChange();
    CheckSelectionChange();
}

// Marks the cell, then walks up and down from it. SelStart moves to each matching cell above and
// SelEnd to each one below, so the two end at the top and bottom of the marked run.
void TRtRTFTextPaint::SelectTableColumn(TParagraph* cell) {
    ClearMarkedParagraphs();
    if (!cell || !cell->IsCell() || !cell->extra) {
        FinishCellSelection();
        return;
    }
    const int32_t column = GetCellIndex(cell);
    SelStart = StartOfPar(cell);
    SelEnd = EndOfPar(cell);
    const auto mark = [this](TParagraph* p) {
        p->flags |= pfMarked;
        ++MarkedCount;
    };
    mark(cell);
    for (TParagraph* row = GetRowStartAbove(cell); row; row = GetRowStartAbove(row)) {
        TParagraph* same = GetCellOfRow(row, column);
        // The walk stops at the first row that differs rather than skipping it, which keeps the
        // marked cells in adjoining rows.
        if (!same || !SameColumn(same, cell)) break;
        mark(same);
        SelStart = StartOfPar(same);
    }
    for (TParagraph* row = GetRowStartBelow(cell); row; row = GetRowStartBelow(row)) {
        TParagraph* same = GetCellOfRow(row, column);
        if (!same || !SameColumn(same, cell)) break;
        mark(same);
        SelEnd = EndOfPar(same);
    }
    FinishCellSelection();
}

// Marks up to count whole rows downwards from the cell's row, fewer when the rows run out. Without
// a cell or with a count of 0 only the old marks are cleared.
void TRtRTFTextPaint::SelectTableRows(TParagraph* cell, int32_t count) {
    ClearMarkedParagraphs();
    TParagraph* row = cell && cell->IsCell() ? RowStart(cell) : nullptr;
    if (row && count > 0) SelStart = StartOfPar(row);
    for (int32_t n = 0; row && n < count; ++n) {
        TParagraph* last = RowEnd(row);
        for (TParagraph* p = row;; p = p->next) {
            p->flags |= pfMarked;
            ++MarkedCount;
            // Tested after marking, so that the row's last cell is marked too.
            if (p == last) break;
        }
        SelEnd = EndOfPar(last);
        row = GetRowStartBelow(last);
    }
    FinishCellSelection();
}

// ---- moving a column border

int32_t TRtRTFTextPaint::RowPixelWidth(TParagraph* cell) {
    TParagraph* first = RowStart(cell);
    TParagraph* last = RowEnd(cell);
    return GetParRight(last, true) - GetParLeft(first, true);
}

// Units that move from the cell to its right neighbour (negative: from the
// neighbour to the cell); 0 when the border cannot move that far.
int32_t TRtRTFTextPaint::ColumnBorderMove(TParagraph* cell, int32_t newWidth) {
    TParagraph* next = cell->next;
    const int32_t pixels = cell->extra->layoutB - cell->extra->layoutA;
    const int32_t units = cell->extra->width;
    // A cell 0 units wide has no pixels per unit of its own.
    double perUnit = units > 0 ? double(pixels) / units : 0.0;
    // Also reached when the cell has no pixel width yet; the divisions below need a value above 0.
    if (perUnit <= 0) perUnit = 1;
    const int32_t difference = newWidth - pixels;
    if (difference < 0) {
        // With 200 pixels for 50 units, a unit is 4 pixels: a new width of 180 gives round(20 / 4)
        // = 5 units to the neighbour.
        const int32_t given = int32_t(std::lround(-difference / perUnit));
        // The cell must keep at least one unit, or the border stays.
        return given == 0 || given >= cell->extra->width ? 0 : given;
    }
    // Growing rounds down: in the same cell a new width of 218 asks for 18 / 4 = 4.5 units and
    // takes 4, returned as -4.
    const int32_t taken = int32_t(difference / perUnit);
    return taken == 0 || taken >= next->extra->width ? 0 : -taken;
}

void TRtRTFTextPaint::MoveColumnBorder(TParagraph* cell, int32_t units) {
    TParagraph* next = cell->next;
    // Both cells are saved before their widths change, so that undo holds the old values.
    SaveUndo(cell, uakCell, meutChangeTable);
    SaveUndo(next, uakCell, meutChangeTable);
    cell->extra->width = uint8_t(cell->extra->width - units);
    next->extra->width = uint8_t(next->extra->width + units);
    // The neighbour's start moves against its width, so its right edge, start plus width, stays in
    // place.
    next->extra->start = uint8_t(next->extra->start - units);
    cell->MarkChanged();
    next->MarkChanged();
    if (next->next) next->next->MarkChanged();
}

bool TRtRTFTextPaint::HasColumnBorder(const TParagraph* cell) {
    return cell && cell->IsCell() && cell->extra && cell->Has(pfNextCell) && cell->next && cell->next->IsCell() &&
           cell->next->extra;
}

// Returns the change of the row's width in pixels, not of the cell's; 0 also stands for a border
// that did not move.
int32_t TRtRTFTextPaint::ResizeTableColumn(TParagraph* cell, int32_t newWidth, bool allRows) {
    if (!HasColumnBorder(cell)) return 0;
    TFlagScope locked(ScrollLocked);
    TFlagScope resizing(resizing_);
    // Worked out once from this cell; the other rows move by the same number of units, whatever
    // their own pixel widths.
    const int32_t units = ColumnBorderMove(cell, newWidth);
    if (units == 0) return 0;
    const int32_t before = RowPixelWidth(cell);
    const int32_t column = GetCellIndex(cell);
    int32_t a = 0;
    int32_t b = 0;
    Tables().GetTableWidths(int32_t(cell->extra->tableId), a, b);
    const auto sameTable = [&](TParagraph* other) {
        int32_t oa = 0;
        int32_t ob = 0;
        Tables().GetTableWidths(int32_t(other->extra->tableId), oa, ob);
        // Rows belong together when their table widths are equal, even if their table ids differ.
        return oa == a && ob == b;
    };
    // Other rows move their border when their cell lies in the same column.
    const auto follows = [&](TParagraph* other) {
        return HasColumnBorder(other) && SameColumn(other, cell) && SameColumn(other->next, cell->next) &&
               sameTable(other);
    };
    NewUndoGroup();
    BeginUndoGroup();
    if (allRows) {
        for (TParagraph* row = GetRowStartAbove(cell); row; row = GetRowStartAbove(row)) {
            TParagraph* other = GetCellOfRow(row, column);
            if (!other || !follows(other)) break;
            MoveColumnBorder(other, units);
        }
        for (TParagraph* row = GetRowStartBelow(cell); row; row = GetRowStartBelow(row)) {
            TParagraph* other = GetCellOfRow(row, column);
            if (!other || !follows(other)) break;
            MoveColumnBorder(other, units);
        }
    }
    // This cell moves last because follows() compares the other rows with its present start and
    // width; moved first, it would match none of them.
    MoveColumnBorder(cell, units);
    EndUndoGroup();
    ReformatAll(true);
    RepaintAll();
    return RowPixelWidth(cell) - before;
}

// ---- the change notification

void TRtRTFTextPaint::PostChangeNotification(int32_t kinds) {
    // Changes made while printing are dropped, not kept for later.
    if (Printing) return;
    const bool first = pendingChanges_ == 0;
    pendingChanges_ |= kinds;
    // While a post is outstanding, further kinds only join the pending bits. Kinds 1 and then 4
    // cause one post, and TakePendingChanges returns 5.
    if (!first && !postDeferred_) return;
    if (!Host) {
        // Without a host nothing can be posted; the flag lets the next call post although bits are
        // already pending.
        postDeferred_ = true;
        return;
    }
    postDeferred_ = false;
    Host->PostChangeNotification(pendingChanges_);
}

int32_t TRtRTFTextPaint::TakePendingChanges() {
    const int32_t kinds = pendingChanges_;
    // Clearing the bits makes the next change count as the first again, which posts a new
    // notification.
    pendingChanges_ = 0;
    return kinds;
}
