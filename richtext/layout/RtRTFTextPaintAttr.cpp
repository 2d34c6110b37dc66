// TRtRTFTextPaint: character attribute changes on the selection, on marked
// table cells or on the current attribute (what the tool bar's bold, italic,
// font, size and colour buttons do), with an undo record per paragraph.
#include "richtext/layout/RtRTFTextPaint.h"

#include "richtext/model/EngineMessages.h"
#include "richtext/model/ScribenUndoObject.h"

// Without a line that holds attributes the change goes to CurrentAttr, and an index outside the
// line changes nothing. Otherwise the attribute is copied, changed together with its character and
// written back through PutAttr.
void TRtRTFTextPaint::SetCharAttr(TLine* line, int32_t index, uint16_t mask, const TAttr& change) {
    if (!line || !line->HasAttrs()) {
        ModifyCharAttr(nullptr, CurrentAttr, mask, change, nullptr);
        return;
    }
    if (index < 0 || index >= int32_t(line->Length())) return;
    TAttr attr = GetAttr(line, index);
    const char ch = line->CharAt(uint32_t(index));
    ModifyCharAttr(line, attr, mask, change, &ch);
    PutAttr(line, index, attr);
}

// Changes the characters [from, to) of a line.
void TRtRTFTextPaint::ChangeLineAttrs(TLine* line, int32_t from, int32_t to, uint16_t mask, const TAttr& change) {
    for (int32_t i = from; i < to; ++i) SetCharAttr(line, i, mask, change);
}

void TRtRTFTextPaint::ChangeMarkedCellAttrs(const TAttr& change, uint16_t mask) {
    for (TParagraph* p = FirstPar(); p; p = p->next) {
        if (!p->Has(pfMarked) || p->Has(pfOneAttr)) continue;
        // The undo record is taken before the first change, while the paragraph still has its old
        // attributes.
        SaveUndo(p, uakParagraph, meutChangeAttributes);
        for (TLine* l = p->firstLine; l; l = l->next) ChangeLineAttrs(l, 0, int32_t(l->Length()), mask, change);
        // An empty paragraph gives the loop above nothing to change, so its mark attribute takes
        // the change instead.
        if (ParagraphLength(p) == 0) ModifyCharAttr(nullptr, p->markAttr, mask, change, nullptr);
        p->MarkChanged();
    }
}

void TRtRTFTextPaint::ChangeSelectedAttrs(const TAttr& change, uint16_t mask) {
    TRtPosition first;
    TRtPosition last;
    SelectionBounds(first, last);
    for (TParagraph* p = first.par; p; p = p->next) {
        if (!p->Has(pfOneAttr)) {
            SaveUndo(p, uakParagraph, meutChangeAttributes);
            for (TLine* l = p == first.par ? first.line : p->firstLine; l; l = l->next) {
                // A selection from offset 3 of its first line to offset 5 of its last changes 3 to
                // the line's end, then whole lines, then 0 to 5. Within a single line it changes
                // characters 3 and 4.
                const int32_t from = l == first.line ? first.offset : 0;
                const int32_t to = l == last.line ? last.offset : int32_t(l->Length());
                ChangeLineAttrs(l, from, to, mask, change);
                if (l == last.line) break;
            }
            // The selection runs past the end of each paragraph before the last one, so their
            // marks change with the text.
            if (p != last.par) ModifyCharAttr(nullptr, p->markAttr, mask, change, nullptr);
            p->MarkChanged();
        }
        if (p == last.par) break;
    }
}

void TRtRTFTextPaint::SetSelectionAttr(const TAttr& change, uint16_t mask) {
    // Marked cells take precedence: while there are some, a character selection is left alone.
    const bool cells = CellsMarked && MarkedCount > 0;
    const bool chars = !cells && SelStart.IsSet() && SelEnd.IsSet() && SelEnd.line && SelEnd.line->HasAttrs();
    if (cells || chars) {
        NewUndoGroup();
        BeginUndoGroup();
        if (cells) {
            ChangeMarkedCellAttrs(change, mask);
        } else {
            ChangeSelectedAttrs(change, mask);
        }
        EndUndoGroup();
        Refresh(false);
    }
    // CurrentAttr follows the change in every case; with nothing selected, this is where the
    // change is kept.
    ModifyCharAttr(nullptr, CurrentAttr, mask, change, nullptr);
    if (Cursor.par && ParagraphLength(Cursor.par) == 0) Cursor.par->markAttr = CurrentAttr;
    // This must follow the change: it measures the new text height and, in a box that limits it,
    // may put back the restore point, CurrentAttr included.
    UpdateEditBox();
    if (cells || chars) {
        RepaintAll();
        ShowCursor();
        ScrollToCursor();
    }
    if (NoCanvas()) return;
    SkipZeroWidthAtCursor();
    SelectCharFont(nullptr);
    if (!IsAttrMode()) Reformat();
    PostChangeNotification(3);
    if (!IsAttrMode()) RepaintAll();
}

void TRtRTFTextPaint::SetStyleBits(uint32_t styles, bool set) {
    if (AttrChangesBlocked) return;
    // The hook has to see the paragraph before its attributes change.
    AnnounceParagraph(false);
    TAttr change;
    change.style = styles;
    uint16_t mask = set ? camAddStyles : camClearStyles;
    if (styles == 0) mask = camMainStyles;  // copies the empty set over the main styles
    SetSelectionAttr(change, mask);
    UpdatePageLayout(FirstPar());
    UpdateCaretPos();
    RepaintAll();
    ScrollToCursor();
}

void TRtRTFTextPaint::AnnounceParagraph(bool always) {
    // Repeated calls for the same paragraph reach the hook once, unless the caller passes always.
    if (!Cursor.par || (!always && Cursor.par == announced_)) return;
    announced_ = Cursor.par;
    if (OnSaveForUndo) OnSaveForUndo(Cursor.par);
}
