/*
 * Holds what one change of the text replaced and puts it back when the change is undone or redone.
 * Capture and CaptureStretch store the earlier state in the form the action kind needs: a
 * paragraph with its pieces, a stretch of pieces, a few values or the whole text as a stream.
 * Apply asks the owning stack first, goes to the header or footer the record belongs to, and calls
 * Restore, which also records the reverse when redo is on. Stored pieces are moved into the
 * paragraph and not copied, so applying such a record uses it up. The cursor is set last, once
 * paragraphs can be found by index again.
 */
#include "richtext/model/ScribenUndoObject.h"

#include "foundation/Debug.h"
#include "richtext/model/EngineMessages.h"
#include "richtext/model/LineStarts.h"
#include "richtext/model/RtCustomRtfEditClass.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtRTFText.h"
#include "richtext/model/RtTableList.h"
#include "richtext/model/RtUndoStack.h"
#include "richtext/model/ScribenUndoLooks.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>
#include <chrono>
#include <utility>

// A steady clock does not jump when the system time is set, so two values can be subtracted; one
// alone is no time of day.
int64_t UndoClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

// Fields that a restored paragraph keeps of its own.
void RestoreFormatting(TParagraph& par, const TParagraph& saved) {
    // Held across the call, so the paragraph keeps its own level whatever TakeParagraphLook
    // writes.
    const int32_t outlineLevel = par.outlineLevel;
    TakeParagraphLook(par, saved);
    par.outlineLevel = outlineLevel;
}

}  // namespace

TScribenUndoObject::TScribenUndoObject(TRtRTFText& text) : text_(text) {}

// A restore that hands pieces to a paragraph clears the pointer here, so what is left still
// belongs to the record. References are released before the lines that carry them are freed.
TScribenUndoObject::~TScribenUndoObject() {
    // Its pieces are in no paragraph of the text.
    const TLineStarts::TPiecesAside aside;
    // An exception leaving a destructor would end the program. The freeing below runs even when a
    // release has failed.
    try {
        if (Snapshot) text_.ReleaseLineRefs(Snapshot->firstLine);
        text_.ReleaseLineRefs(Stretch);
    } catch (...) {
    }
    TRtRTFText::FreeLineChain(Stretch);
    if (Snapshot) text_.FreeParagraphCopy(Snapshot);
}

// Both ends are held inside the paragraph, and `to` first, so that `from` cannot pass it: in 10
// characters, 4 to 20 becomes 4 to 10 with a tail of 0. The tail counts the characters after the
// stretch, which lets RestoreStretch find its end after the stretch has grown or shrunk.
void TScribenUndoObject::CaptureStretch(TParagraph* par, int32_t from, int32_t to) {
    const int32_t length = TRtRTFText::ParagraphLength(par);
    to = std::min(to, length);
    from = std::min(from, to);
    const TLineStarts::TPiecesAside aside;
    // Copied without pieces: beside the stretch only the paragraph's own values are needed.
    Snapshot = text_.CopyParagraphRecord(*par, false);
    Stretch = text_.CopyStretch(par, from, to);
    text_.AddLineRefs(Stretch);
    StretchFrom = from;
    StretchTail = length - to;
}

// Needs a Snapshot that holds no pieces yet, since its firstLine is overwritten. The paragraph is
// left without lines, and must be given others or be taken out.
void TScribenUndoObject::TakePiecesOf(TParagraph& par) {
    const TLineStarts::TMoving moving;
    Snapshot->firstLine = std::exchange(par.firstLine, nullptr);
    // Their objects keep their references, and are no longer placed in the text.
    text_.UnplaceLineRefs(Snapshot->firstLine);
}

std::string TScribenUndoObject::GetDescription() const { return GetUndoKindText(UndoKind); }

// Allocated at the first use, so a record that keeps no such values carries just an empty pointer.
TScribenUndoObject::TKept& TScribenUndoObject::Keep() {
    if (!kept_) kept_ = std::make_unique<TKept>();
    return *kept_;
}

// Called before the change is made, with ActionKind already set, because the kind decides what is
// stored. With `takePieces` the copy is made without lines, and TakePiecesOf can move the real
// ones in afterwards.
void TScribenUndoObject::Capture(TParagraph* par, bool takePieces) {
    TTextHeader& header = text_.Header();
    switch (ActionKind) {
    case uakParagraph:
    case uakText:
    case uakDeleted:
        Snapshot = text_.CopyParagraphRecord(*par, !takePieces);
        text_.AddLineRefs(Snapshot->firstLine);
        // For the first paragraph the index goes from 0 to -1, which Restore reads as no paragraph
        // before it.
        if (ActionKind == uakDeleted) --ParIndex;  // the paragraph before it
        break;
    // Nothing is kept, as undoing a creation only takes the paragraph out again.
    case uakCreated: break;
    case uakCell:
    case uakTable:
        if (par->extra) Keep().extra = *par->extra;
        if (ActionKind == uakTable && par->extra) {
            TRtTableList& tables = text_.Tables();
            TKept& kept = Keep();
            kept.tableValues[0] = tables.GetTableValueA(int32_t(par->extra->tableId));
            kept.tableValues[1] = tables.GetTableValueB(int32_t(par->extra->tableId));
            kept.tableValues[2] = tables.GetTableValueC(int32_t(par->extra->tableId));
            kept.tableName = tables.GetItemName(int32_t(par->extra->tableId));
        }
        break;
    case uakWholeText: {
        TMemoryStream& stream = GetStream();
        // The snapshot keeps the background picture whatever the text's files do.
        const bool background = text_.BackgroundSaveToFile;
        text_.BackgroundSaveToFile = true;
        bool saved = false;
        try {
            saved = text_.SaveToStream(stream);
        } catch (...) {
            // The caller's setting comes back on this path too, before the exception goes on.
            text_.BackgroundSaveToFile = background;
            throw;
        }
        text_.BackgroundSaveToFile = background;
        if (!saved) ResetStream();
        SnapshotTime = UndoClockMs();
        break;
    }
    case uakPage: {
        TKept& kept = Keep();
        kept.pageLeft = header.LeftMargin();
        kept.pageRight = header.RightMargin();
        kept.pageTop = header.TopMargin();
        kept.pageBottom = header.BottomMargin();
        kept.pageHeader = header.MarginHeader();
        kept.pageFooter = header.MarginFooter();
        kept.pageLandscape = header.Landscape();
        kept.pageWidth = header.PageWidth();
        kept.pageHeight = header.PageHeight();
        break;
    }
    case uakCurrentAttr: Keep().attr = text_.CurrentAttr; break;
    default: {
        TParagraph& saved = Keep().paragraph;
        saved = *par;
        // The struct copy brought along pointers to things the live paragraph still owns. They are
        // cleared so that the kept paragraph refers only to its plain values.
        saved.next = saved.prev = nullptr;
        saved.firstLine = nullptr;
        saved.objects = nullptr;
        saved.extra = nullptr;
        // The extra is a separate object, so its contents are copied; the pointer in the kept
        // paragraph was cleared above.
        if (ActionKind == uakProperties && par->IsCell() && par->extra) Keep().extra = *par->extra;
        break;
    }
    }
}

void TScribenUndoObject::Apply() {
    if (!Owner) return;
    TRtUndoObject* record = this;
    Owner->ApplyUndoAction(record);
    // A pointer that comes back null ends the work here, before another member is read.
    if (!record) return;
    // Paragraph indices count within one edited part, so the text must show the record's own part
    // before any is looked up. The ids are compared again afterwards because the header or footer
    // may be gone.
    if (EditedId != text_.EditedId) {
        text_.SettleRenumbering();
        text_.SwitchToHeaderFooterById(EditedId);
        text_.NoteUndoneBeyondText();
        if (EditedId != text_.EditedId) {
            Debug().Log("undo: the header or footer of a record no longer exists; the record is skipped");
            return;
        }
    }
    const int32_t before = text_.applying_;
    const TRtRTFText::TReverseCursor reverseBefore = text_.reverseCursor_;
    // Set before Restore because the reverse records are made inside it: 1 while undoing, 2 while
    // redoing. The place after the change goes in first and the place before it second. Both
    // members get their former values back on either way out.
    text_.applying_ = IsRedo ? 2 : 1;
    text_.reverseCursor_ = {AfterParIndex, AfterOffset, CursorParIndex, CursorOffset};
    bool applied = false;
    try {
        applied = Restore();
    } catch (...) {
        text_.applying_ = before;
        text_.reverseCursor_ = reverseBefore;
        throw;
    }
    text_.applying_ = before;
    text_.reverseCursor_ = reverseBefore;
    // A record that put nothing back is not counted, and its stored cursor and view value stay
    // unused.
    if (!applied) return;
    ++text_.undoReach_.records;
    // The next record, and the cursor, are most often near what this one changed.
    if (text_.undoReach_.top) text_.RememberFound(text_.undoReach_.top);
    // Paragraphs taken out or put back renumbered those after them; a whole
    // text read back is numbered here.
    if (ActionKind == uakWholeText) {
        text_.RenumberFrom(text_.FirstPar());
    } else {
        text_.InvalidatePageCount();
    }
    // Must follow the renumbering of a text read back, because the cursor's paragraph is found by
    // index.
    RestoreCursor();
    text_.ViewValue = ViewValue;
    text_.recordApplied_ = true;
}

// Kinds not tied to one existing paragraph are finished in the first part; the others find theirs
// by ParIndex. The reverse is recorded before anything is overwritten, since it captures the
// present state. The exception is uakDeleted, whose reverse names a paragraph that must first
// exist again. The answer is false when nothing was put back.
bool TScribenUndoObject::Restore() {
    const bool redo = text_.HasEditOption(rtActivateRedo);
    if (!ChangesParagraphs()) text_.NoteUndoneBeyondText();
    switch (ActionKind) {
    case uakObjectSize:
    case uakObjectPos: RestoreObject(); return true;
    case uakStyles:
        if (redo) text_.SaveObjectUndo(nullptr, Styles, UndoKind, uakStyles);
        if (Styles && HasStream()) {
            GetStream().SetPosition(0);
            Styles->ReadFromStream(GetStream());
        }
        return true;
    case uakLooks: return RestoreLooks();
    case uakWholeText: {
        if (redo) text_.SaveUndo(text_.FirstPar(), uakWholeText, UndoKind);
        // ckUndo is added for this one Clear, and the former flags return right after it.
        const uint8_t keep = text_.ClearKeep;
        text_.ClearKeep |= ckUndo;
        text_.Clear();
        text_.ClearKeep = keep;
        GetStream().SetPosition(0);
        text_.LoadingForUndo = true;
        try {
            text_.LoadFromStream(GetStream());
        } catch (...) {
            text_.LoadingForUndo = false;
            throw;
        }
        text_.LoadingForUndo = false;
        return true;
    }
    default: break;
    }
    if (ActionKind == uakDeleted) {
        // ParIndex is the paragraph before the deleted one here. With -1 a null `prev` is right
        // and the paragraph comes first; with any other index a null means that the place is lost.
        TParagraph* prev = ParIndex < 0 ? nullptr : text_.ParagraphByIndex(ParIndex);
        if (ParIndex >= 0 && !prev) return Skipped();
        TParagraph* created = text_.RecreateParagraph(prev, Snapshot);
        // The snapshot now lives on as the paragraph, and the destructor must not free it.
        Snapshot = nullptr;
        text_.NoteUndone(created);
        if (redo) text_.SaveUndo(created, uakCreated, UndoKind);
        return true;
    }
    TParagraph* par = text_.ParagraphByIndex(ParIndex);
    if (!par) return Skipped();
    if (Stretch) return RestoreStretch(*par);
    // The pieces this record replaces or takes out go to the reverse record
    // as they are: a copy of them would be made only to free them. (An only
    // paragraph is emptied, not taken out: it keeps its pieces.)
    const bool piecesGo = ActionKind == uakCreated || ((ActionKind == uakParagraph || ActionKind == uakText) && Snapshot);
    // Measured now, because the pieces may leave for the reverse record below and could not be
    // counted afterwards.
    const int32_t length = piecesGo ? TRtRTFText::ParagraphLength(par) : 0;
    bool taken = false;
    if (redo) {
        // Undoing a creation is reversed by a deletion record; the other kinds are their own
        // reverse.
        const uint8_t reverse = ActionKind == uakCreated ? uakDeleted : ActionKind;
        if (piecesGo && (ActionKind != uakCreated || par->prev || par->next)) {
            taken = text_.SaveUndoTakingPieces(par, reverse, UndoKind);
        } else {
            text_.SaveUndo(par, reverse, UndoKind);
        }
    }
    if (ActionKind == uakCreated) {
        // Noted while the paragraph still exists, as the next call takes it out.
        text_.NoteUndoneRemoval(par);
        text_.RemoveCreatedParagraph(par, length, taken);
        return true;
    }
    if (ChangesParagraphs()) text_.NoteUndone(par);  // as it was, and below as it comes back
    TTextHeader& header = text_.Header();
    // Shared by records that keep nothing, so the cases below can read their values without
    // testing for null.
    static const TKept kNothingKept{};
    const TKept& kept = kept_ ? *kept_ : kNothingKept;
    const TParagraph& saved = kept.paragraph;
    switch (ActionKind) {
    case uakParagraph:
    case uakText: RestoreSnapshot(*par, ActionKind == uakParagraph, length, taken); break;
    case uakIndents:
        par->firstIndent = saved.firstIndent;
        par->leftIndent = saved.leftIndent;
        par->rightIndent = saved.rightIndent;
        break;
    case uakSpacing:
        par->spaceBefore = saved.spaceBefore;
        par->lineSpacing = saved.lineSpacing;
        par->spaceAfter = saved.spaceAfter;
        break;
    case uakStyle:
        par->style = saved.style;
        par->explicitMask = saved.explicitMask;
        break;
    case uakAlignment: par->align = saved.align; break;
    case uakBorders: par->border = saved.border; break;
    case uakTabs: par->tabs = saved.tabs; break;
    case uakProperties:
        RestoreFormatting(*par, saved);
        if (kept.extra && par->IsCell()) text_.GetParExtra(*par) = *kept.extra;
        // The same pieces in another alignment, indent or shading show otherwise.
        for (TLine* l = par->firstLine; l; l = l->next) l->flags |= lfChanged;
        break;
    case uakCell:
    case uakTable:
        if (kept.extra) text_.GetParExtra(*par) = *kept.extra;
        if (ActionKind == uakTable && kept.extra) {
            const int32_t id = int32_t(kept.extra->tableId);
            TRtTableList& tables = text_.Tables();
            tables.SetTableValueA(id, kept.tableValues[0]);
            tables.SetTableValueB(id, kept.tableValues[1]);
            tables.SetTableValueC(id, kept.tableValues[2]);
            tables.SetItemName(id, kept.tableName);
        }
        break;
    case uakPage:
        header.BeginUpdate();
        header.SetLandscape(kept.pageLandscape);
        header.SetPageWidth(kept.pageWidth);
        header.SetPageHeight(kept.pageHeight);
        header.SetLeftMargin(kept.pageLeft);
        header.SetRightMargin(kept.pageRight);
        header.SetTopMargin(kept.pageTop);
        header.SetBottomMargin(kept.pageBottom);
        header.SetMarginHeader(kept.pageHeader);
        header.SetMarginFooter(kept.pageFooter);
        header.EndUpdate();
        // Page values belong to the header, so this case, like uakCurrentAttr, returns before the
        // paragraph is marked changed.
        return true;
    case uakCurrentAttr: text_.CurrentAttr = kept.attr; return true;
    default: return false;
    }
    par->MarkChanged();
    text_.NotifyParagraph(par);
    if (ChangesParagraphs()) text_.NoteUndone(par);
    return true;
}

// Records that change the text and looks of paragraphs, or take them out or
// put them back, and nothing else.
bool TScribenUndoObject::ChangesParagraphs() const {
    // Restore notes the other kinds as reaching beyond the text, while these note the paragraphs
    // they touch.
    return ActionKind == uakParagraph || ActionKind == uakText || ActionKind == uakProperties ||
           ActionKind == uakCreated || ActionKind == uakDeleted || ActionKind == uakLooks;
}

// Answers false so that callers can return it directly, which makes Apply stop before it counts
// the record.
bool TScribenUndoObject::Skipped() {
    Debug().Log("undo: the paragraph of a record no longer exists; the record is skipped");
    return false;
}

// `before` is the length the paragraph had while it still held its old pieces. It is handed in
// because those may already be gone.
void TScribenUndoObject::RestoreSnapshot(TParagraph& par, bool withFormatting, int32_t before, bool piecesTaken) {
    const TLineStarts::TMoving moving;
    if (!Snapshot) return;
    // When they were taken, the old lines belong to the reverse record, and freeing them here
    // would leave it with dead pointers.
    if (!piecesTaken) {
        text_.ReleaseLineRefs(par.firstLine);
        TRtRTFText::FreeLineChain(par.firstLine);
    }
    par.firstLine = Snapshot->firstLine;
    Snapshot->firstLine = nullptr;  // the paragraph owns the lines now
    text_.ConformLines(par.firstLine);
    TRtRTFText::MarkPutBackLines(par.firstLine);
    // The paragraph end's attribute belongs to the text.
    par.markAttr = Snapshot->markAttr;
    if (withFormatting) {
        RestoreFormatting(par, *Snapshot);
        if (par.IsCell() && Snapshot->extra) text_.GetParExtra(par) = *Snapshot->extra;
    }
    // Positions in this paragraph may point at lines that were freed or moved away, so they go to
    // its start.
    text_.ForEachPosition([&par](TRtPosition& p) {
        if (p.par == &par) p = {&par, par.firstLine, 0};
    });
    par.MarkChanged();
    // The whole text counts as replaced: 7 characters giving way to 12 are told as 0, 7, 12.
    text_.NotifyRange(&par, 0, before, TRtRTFText::ParagraphLength(&par));
}

// Whether a piece from the paragraph's start to the offset waits for its wrap.
bool TScribenUndoObject::WaitsUpTo(const TParagraph& par, int32_t offset) {
    // `at` is where each piece starts, and a piece that starts exactly at the offset is looked at
    // too: with pieces of 4 and 6 characters and offset 4, both are tested.
    int32_t at = 0;
    for (const TLine* l = par.firstLine; l && at <= offset; l = l->next) {
        if (l->flags & lfWrapWaits) return true;
        at += int32_t(l->Length());
    }
    return false;
}

// The stretch goes back in place of what lies between the characters
// before it and those after it, which are as they were.
bool TScribenUndoObject::RestoreStretch(TParagraph& par) {
    // The end is counted from the back. A stretch of 4 to 7 in 10 characters has a tail of 3; if
    // the paragraph now has 12, `to` is 9 and the characters 4 to 9 are replaced.
    const int32_t length = TRtRTFText::ParagraphLength(&par);
    const int32_t to = length - StretchTail;
    // The paragraph is now shorter than the parts before and after the stretch together, so there
    // is no place for it.
    if (to < StretchFrom) return Skipped();
    if (text_.HasEditOption(rtActivateRedo)) {
        // Noted first, since SaveUndo itself is given no offsets.
        text_.NoteUndoStretch(&par, StretchFrom, to);
        text_.SaveUndo(&par, ActionKind, UndoKind);
    }
    text_.NoteUndone(&par);
    // Where only the stretch changed, it may be measured and laid out alone.
    const TParagraph look = par;
    // This, the waiting below and the copied look describe the paragraph before the splice, and
    // could not be found out after it.
    const bool pairedAfter = text_.InsideLetterOfRun(&par, to);
    const bool waited = WaitsUpTo(par, to);
    text_.ConformLines(Stretch);
    TRtRTFText::MarkPutBackLines(Stretch);
    int32_t added = 0;
    TLine* first = Stretch;
    TLine* last = Stretch;
    for (TLine* l = Stretch; l; l = l->next) {
        added += int32_t(l->Length());
        last = l;
    }
    // The lines before the stretch keep their places (two changes are told below).
    const bool placesHeld = TLineStarts::Held();
    // The exchange empties Stretch, so the destructor will not free pieces the paragraph now owns.
    // The pieces cut out come back and are freed below.
    TLine* removed = text_.SpliceStretch(&par, StretchFrom, to, std::exchange(Stretch, nullptr));
    TLineStarts::Spliced(placesHeld, &par, StretchFrom, 2);
    {
        const TLineStarts::TPiecesAside aside;  // no longer in the paragraph
        text_.ReleaseLineRefs(removed);
        TRtRTFText::FreeLineChain(removed);
    }
    par.markAttr = Snapshot->markAttr;
    if (ActionKind == uakParagraph) {
        RestoreFormatting(par, *Snapshot);
        if (par.IsCell() && Snapshot->extra) text_.GetParExtra(par) = *Snapshot->extra;
    }
    // An empty stretch adds no piece.
    const bool pieces = added > 0 && first && first->prev && last->next;
    // The stretch may be laid out alone only if it has neighbours on both sides, nothing up to it
    // was waiting for its wrap, the paragraph's look is the same, and the character after it
    // stands to its letter as before.
    const bool alone = pieces && !waited && SameParagraphLook(look, par) &&
                       pairedAfter == text_.InsideLetterOfRun(&par, StretchFrom + added);
    // The right side is worked out before the assignment, so its test of stretch.par sees the
    // earlier value: once a stretch has been noted, a second one does not count as alone.
    text_.undoReach_.stretch = {&par, pieces ? first : nullptr, pieces ? last : nullptr, StretchFrom,
                                alone && !text_.undoReach_.stretch.par};
    text_.ForEachPosition([&par](TRtPosition& p) {
        if (p.par == &par) p = {&par, par.firstLine, 0};
    });
    par.MarkChanged();
    // Continuing the example, 5 characters from offset 4 give way to the 3 stored ones: 4, 5, 3.
    text_.NotifyRange(&par, StretchFrom, to - StretchFrom, added);
    text_.NotifyParagraph(&par);
    text_.NoteUndone(&par);
    return true;
}

// What the records of each paragraph do, in the order they would be applied
// (the other of the capture's): each records its reverse and gives the
// paragraph's pieces the attribute entries they had.
bool TScribenUndoObject::RestoreLooks() {
    // Null when the record owns nothing or an object of another type, which skips the record.
    auto* looks = dynamic_cast<TScribenUndo_Looks*>(OwnedObject());
    TParagraph* first = text_.ParagraphByIndex(ParIndex);
    if (!looks || looks->Spent() || looks->Paragraphs() == 0 || !first) return Skipped();
    const size_t count = looks->Paragraphs();
    TParagraph* p = first;
    if (!looks->Descending()) {
        // A capture that went forward ended at the last paragraph, so the walk back starts there.
        // It is reached before anything is changed, and a chain that is too short skips the record
        // whole.
        for (size_t k = 1; k < count; ++k) {
            p = p->next;
            if (!p) return Skipped();
        }
    }
    const bool redo = text_.HasEditOption(rtActivateRedo);
    // This walk runs against the capture's direction, so the reverse is captured in the opposite
    // one.
    TScribenUndo_Looks* reverse = redo ? text_.BeginLooksUndo(first, UndoKind, !looks->Descending()) : nullptr;
    // Counts down because Forget drops everything from `k` on. With three paragraphs captured
    // forward, 2, 1 and 0 are given back while `p` moves to the previous one.
    for (size_t k = count; k-- > 0 && p;) {
        TParagraph* following = looks->Descending() ? p->next : p->prev;
        // Without a shared reverse object each paragraph gets a full record of its own, made
        // before its looks change.
        if (redo && !reverse) text_.SaveUndo(p, uakParagraph, UndoKind);
        RestoreLooksOf(*p, *looks, k, reverse);
        // Its memory goes to the reverse record.
        looks->Forget(k);
        p = following;
    }
    return true;
}

void TScribenUndoObject::RestoreLooksOf(TParagraph& par, const TScribenUndo_Looks& looks, size_t index,
                                        TScribenUndo_Looks* reverse) {
    text_.NoteUndone(&par);
    const auto length = int32_t(looks.Restore(par, index, reverse));
    text_.ForEachPosition([&par](TRtPosition& p) {
        if (p.par == &par) p = {&par, par.firstLine, 0};
    });
    par.MarkChanged();
    // The characters are the same, so the old and the new length are equal.
    text_.NotifyRange(&par, 0, length, length);
    text_.NotifyParagraph(&par);
    text_.NoteUndone(&par);
}

void TScribenUndoObject::RestoreObject() {
    // The cast is not checked: a record of uakObjectSize or uakObjectPos must own a
    // TScribenUndo_ObjectPar or nothing.
    auto* values = static_cast<TScribenUndo_ObjectPar*>(OwnedObject());
    if (!values) return;
    // Looked up by id, as the object may have left the text since. Then nothing is changed, though
    // Restore still counts the record as applied.
    TTextObj* ref = text_.ObjRefs().GetItem(values->referenceId);
    if (!ref) return;
    if (text_.HasEditOption(rtActivateRedo)) text_.SaveObjectUndo(ref, nullptr, UndoKind, ActionKind);
    if (ActionKind == uakObjectSize) {
        text_.SetObjectSize(ref, values->width, values->height);
        return;
    }
    // Written straight into the object, unlike a size, so it has to be invalidated by hand below.
    ref->x = values->x;
    ref->y = values->y;
    ref->wrap = values->wrap;
    ref->kind = values->kind;
    ref->flags = values->flags;
    text_.InvalidateObject(ref);
}

void TScribenUndoObject::RestoreCursor() {
    // The stored paragraph, or the last one when the chain ends before it.
    TParagraph* par = nullptr;
    if (CursorParIndex >= 0 && text_.FirstPar()) {
        par = text_.ParagraphByIndex(CursorParIndex);
        if (!par) par = text_.GetLastParagraph();
    }
    // Reached with null when no paragraph was stored, and the cursor then goes to the start of the
    // text.
    if (!par) {
        par = text_.FirstPar();
        text_.Cursor = {par, par->firstLine, 0};
        return;
    }
    // A local copy, because LocateInParagraph may turn it into an offset within the line it
    // answers, while CursorOffset counts from the paragraph's start.
    int32_t offset = CursorOffset;
    TLine* line = TRtRTFText::LocateInParagraph(par, offset);
    text_.Cursor = {par, line, offset};
    // A Backspace that took a mark kept the place before it, inside the letter the mark is put back on.
    text_.MoveOutOfLetter(text_.Cursor, false);
}
