// TRtRTFTextIo: paragraph borders of the selected paragraphs or of a block
// of marked cells (neighbouring cells share one line: the lower row's top,
// the right cell's left), emptying marked cells, deleting marked rows and
// inserting a row below a row with the same cells.
#include "richtext/layout/RtRTFTextIo.h"

#include "richtext/model/EngineMessages.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/RtTableList.h"
#include "richtext/model/ScribenUndoObject.h"
#include "richtext/model/TextOptions.h"
#include "richtext/model/UndoGroupScope.h"

#include <vector>

namespace {

constexpr uint16_t kBorderRunLast = bfLastOfRun;
constexpr uint32_t kExplicitBorders = 0x80;
// Styles an emptied cell does not keep: link, protection, insert point, automatic text, hidden, bookmark.
constexpr uint32_t kClearedCellStyles = 0x89A4;

// 0 leaves a side as it is, 1 sets it, 2 clears it.
void ApplySide(uint16_t& flags, uint16_t side, uint8_t argument) {
    if (argument == 1) flags |= side;
    if (argument == 2) flags &= uint16_t(~side);
}

}  // namespace

// ---- borders

void TRtRTFTextIo::SetParBorders(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t inner) {
    {
        TUndoGroupScope group(*this);
        if (MarkedCount > 0 && AnyMarked()) {
            SetMarkedCellBorders(left, top, right, bottom, inner);
        } else {
            SetSelectedParBorders(left, top, right, bottom);
        }
    }
    Refresh(true);
}

void TRtRTFTextIo::SetSelectedParBorders(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    TParagraph* first = Cursor.par;
    TParagraph* last = Cursor.par;
    if (SelStart.IsSet() && SelEnd.IsSet()) {
        TRtPosition a;
        TRtPosition b;
        SelectionBounds(a, b);
        first = a.par;
        last = b.par;
        if (a.par != b.par && b.offset == 0 && b.line == b.par->firstLine && b.par->prev) last = b.par->prev;
    }
    for (TParagraph* p = first; p; p = p->next) {
        // Recorded too, so that undo puts the borders back.
        SaveUndo(p, uakBorders, meutChangeBorder);
        uint16_t& flags = p->border.flags;
        flags &= uint16_t(~(kBorderRunLast | bfBox));
        ApplySide(flags, bfTop, top);
        ApplySide(flags, bfLeft, left);
        ApplySide(flags, bfRight, right);
        ApplySide(flags, bfBottom, bottom);
        flags |= bfOn;
        if (flags == bfOn || flags == (bfOn | kBorderRunLast)) flags = 0;
        p->explicitMask |= kExplicitBorders;
        p->MarkChanged();
        if (p == last) {
            flags |= kBorderRunLast;
            break;
        }
    }
}

void TRtRTFTextIo::TouchNeighbourCell(TParagraph* cell) {
    if (!cell->Has(pfMarked)) SaveUndo(cell, uakBorders, meutChangeBorder);
    cell->explicitMask |= kExplicitBorders;
    cell->MarkChanged();
}

void TRtRTFTextIo::SetMarkedCellBorders(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t inner) {
    const bool anySet = left == 1 || top == 1 || right == 1 || bottom == 1 || inner == 1;
    for (TParagraph* p = FirstPar(); p; p = p->next) {
        if (!p->Has(pfMarked)) continue;
        SaveUndo(p, uakBorders, meutChangeBorder);
        uint16_t& flags = p->border.flags;
        if (anySet) flags |= bfOn;
        flags &= uint16_t(~bfBox);
        if (left) flags &= uint16_t(~bfLeft);
        if (top) flags &= uint16_t(~bfTop);
        if (right) flags &= uint16_t(~bfRight);
        p->MarkChanged();
        p->explicitMask |= kExplicitBorders;
    }
    const auto nextMarked = [](TParagraph* from) {
        while (from && !from->Has(pfMarked)) from = from->next;
        return from;
    };
    bool firstRow = true;
    for (TParagraph* start = nextMarked(FirstPar()); start;) {
        TParagraph* end = start;
        while (end->Has(pfNextCell) && end->next && end->next->Has(pfMarked)) end = end->next;
        const bool lastRow = !nextMarked(RowEnd(start)->next);
        for (TParagraph* c = start;; c = c->next) {
            uint16_t& flags = c->border.flags;
            ApplySide(flags, bfTop, firstRow ? top : inner);
            if (lastRow) {
                ApplySide(flags, bfBottom, bottom);
            } else {
                flags &= uint16_t(~bfBottom);
            }
            if (c == start) {
                ApplySide(flags, bfLeft, left);
                if (c->Has(pfPrevCell) && c->prev) {
                    TouchNeighbourCell(c->prev);
                    c->prev->border.flags &= uint16_t(~bfRight);
                }
            } else {
                ApplySide(flags, bfLeft, inner);
            }
            if (c != end) {
                flags &= uint16_t(~bfRight);
                if (flags == bfOn) flags = 0;
            } else if (c->IsCell() && c->Has(pfNextCell) && c->next) {
                // The run ends inside the row: the line is the next cell's left side.
                flags &= uint16_t(~bfRight);
                TouchNeighbourCell(c->next);
                ApplySide(c->next->border.flags, bfLeft, right);
                if (right == 1) c->next->border.flags |= bfOn;
            } else {
                ApplySide(flags, bfRight, right);
            }
            if (c == end) break;
        }
        firstRow = false;
        start = nextMarked(end->next);
    }
}

// ---- marked cells

bool TRtRTFTextIo::ClearMarkedText() {
    bool emptied = false;
    {
        TUndoGroupScope group(*this);
        const bool keepProtected =
            (ProtectedProp & ppParProtected) && (ProtectedProp & ppProtectSelectedTextToo);
        for (TParagraph* p = FirstPar(); p; p = p->next) {
            if (!p->Has(pfMarked) || (keepProtected && p->Has(pfProtected))) continue;
            if (p == Cursor.par) CurrentAttr.style &= ~kClearedCellStyles;
            // An empty cell whose end keeps none of those styles stays as it
            // is: it makes no undo record, so that clearing only such cells
            // leaves no undo step that would change nothing.
            if (ParagraphLength(p) == 0 && !(p->markAttr.style & kClearedCellStyles)) continue;
            SaveUndo(p, uakText, meutDeleteText);
            ClearParText(p, 0, ParagraphLength(p));
            p->MarkChanged();
            p->markAttr.style &= ~kClearedCellStyles;
            if (p->firstLine && p->firstLine->HasAttrs()) {
                TAttr a = GetAttr(p->firstLine, 0);
                a.style &= ~kClearedCellStyles;
                PutAttr(p->firstLine, 0, a);
            }
            emptied = true;
        }
        MarkedCount = 0;
    }
    if (emptied) Refresh(true);
    CheckSelectionChange();
    return emptied;
}

// Whole rows from a row's first cell to another row's last cell, with text after them.
bool TRtRTFTextIo::SelectionCoversWholeRows(TParagraph*& first, TParagraph*& last) const {
    if (!SelStart.IsSet() || !SelEnd.IsSet()) return false;
    TRtPosition a;
    TRtPosition b;
    SelectionBounds(a, b);
    first = a.par;
    last = b.par;
    const TLine* end = GetLastLine(last);
    return first->IsCell() && last->IsCell() && RowStart(first) == first && RowEnd(last) == last && a.offset == 0 &&
           a.line == first->firstLine && b.line == end && b.offset >= int32_t(end->Length()) && last->next;
}

// The rows go as paragraphs: joining the selection's ends would leave an
// empty paragraph inside the table.
void TRtRTFTextIo::DeleteWholeRows(TParagraph* first, TParagraph* last) {
    TParagraph* after = last->next;
    TUndoGroupScope group(*this);
    for (TParagraph* p = last;;) {
        TParagraph* before = p == first ? nullptr : p->prev;
        SaveUndo(p, uakDeleted, meutDeleteSelection);
        ReleaseLineRefs(p->firstLine);
        DeleteParagraph(p);
        if (!before) break;
        p = before;
    }
    ClearSelection();
    Cursor = {after, after->firstLine, 0};
    NotifyReset();
    Refresh(true);
}

bool TRtRTFTextIo::DeleteMarkedSelection() {
    bool deleted = false;
    WholeCellDeletion = true;
    try {
        if (MarkedCount >= 1) {
            ClearMarkedParagraphs();
            TParagraph* first = nullptr;
            TParagraph* last = nullptr;
            if (SelectionCoversWholeRows(first, last)) {
                DeleteWholeRows(first, last);
            } else {
                DeleteSelection();
            }
            deleted = true;
        }
    } catch (...) {
        WholeCellDeletion = false;
        throw;
    }
    WholeCellDeletion = false;
    CheckSelectionChange();
    return deleted;
}

// The row descriptor is made for the row's own number of cells, so a row of any length fits.
void TRtRTFTextIo::InsertRowBelow(TParagraph* cell) {
    if (!cell || !cell->IsCell()) return;
    const bool cursorHere = Cursor.par == cell;
    Tables().SetCurrent(int32_t(GetParExtra(*cell).tableId));
    std::vector<TRtRowCell> row;
    for (TParagraph* c = RowStart(cell);; c = c->next) {
        TRtRowCell entry;
        entry.mask[0] = 0x0F;
        entry.mask[1] = 0x7B;
        entry.mask[2] = 0x07;
        const TParExtra& extra = GetParExtra(*c);
        entry.width = extra.width;
        entry.cellName = extra.cellName;
        entry.cellComment = extra.cellComment;
        entry.cellValue = extra.cellValue;
        entry.firstIndent = c->firstIndent;
        entry.leftIndent = c->leftIndent;
        entry.rightIndent = c->rightIndent;
        entry.border = c->border;
        entry.shadingColor = c->shadingColor;
        entry.shadingPercent = c->shadingPercent;
        entry.align = c->align;
        entry.tabs = c->tabs;
        entry.isProtected = c->Has(pfProtected) ? 1 : 0;
        entry.vCenter = c->Has(pfCellVCenter) ? 1 : 0;
        entry.vBottom = c->Has(pfCellVBottom) ? 1 : 0;
        entry.attr = c->markAttr;
        row.push_back(std::move(entry));
        if (!c->Has(pfNextCell) || !c->next) break;
    }
    TParagraph* last = RowEnd(cell);
    NewUndoGroup();
    RowUndo = true;
    try {
        TParagraph* at = last;
        ApplyRowRecord(at, int32_t(row.size()), row.data());
    } catch (...) {
        RowUndo = false;
        throw;
    }
    RowUndo = false;
    if (cursorHere && last->next) Cursor = {last->next, last->next->firstLine, 0};
    Refresh(true);
    RepaintAll();
}
