// TRtRTFText: the text's side of undo: its stack, recording changes and
// undo groups.
#include "richtext/model/LineStarts.h"
#include "richtext/model/RtRTFText.h"

#include "foundation/Restore.h"
#include "richtext/model/RtCustomRtfEditClass.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtUndoStack.h"
#include "richtext/model/ScribenUndoLooks.h"
#include "richtext/model/ScribenUndoObject.h"

namespace {

// Milliseconds, upper end included: a whole-text snapshot taken at 1000 still serves a change at
// 1500, but one at 1501 takes a new snapshot.
constexpr int64_t kSnapshotReuseMs = 500;

}  // namespace

// Records applied, and the paragraphs after those they took out numbered,
// also when applying fails.
template <typename F>
bool TRtRTFText::AppliedRenumbered(F&& apply) {
    bool remaining = false;
    try {
        remaining = apply();
    } catch (...) {
        SettleRenumbering();
        throw;
    }
    SettleRenumbering();
    return remaining;
}

// The key under which this text's records and hooks stand on a stack. Texts with the same Editor
// get the same key, which is why ReusableRecord also compares the record's text with this one.
const void* TRtRTFText::UndoSource() const {
    return Editor ? static_cast<const void*>(Editor) : static_cast<const void*>(this);
}

// An outside stack wins over the text's own. The own stack is made and linked on the first call,
// so code that only asks about undo checks both pointers first and does not create one by asking.
TRtUndoStack& TRtRTFText::GetUndoStack() {
    if (outsideUndoStack_) return *outsideUndoStack_;
    if (!ownUndoStack_) {
        ownUndoStack_ = std::make_unique<TRtUndoStack>();
        // UndoChangeHandler is read at the time of the call, so a handler set after the stack was
        // made still gets its changes.
        ownUndoStack_->OnChange = [this](TRtUndoStack& stack) {
            if (UndoChangeHandler) UndoChangeHandler(stack);
        };
        LinkToStack(*ownUndoStack_);
    }
    return *ownUndoStack_;
}

// The hooks hold a plain pointer to this text. They are therefore tied to the source key, and
// SetUndoStack unlinks that key before the text goes to another stack.
void TRtRTFText::LinkToStack(TRtUndoStack& stack) {
    TRtUndoManagerLink& link = stack.LinkEditor(UndoSource());
    // The first paragraph is passed only because SaveUndo refuses a null one; the snapshot is of
    // the whole text. Without rtStreamUndoOperation SaveUndo turns this kind down and nothing is
    // recorded.
    link.TakeSnapshot = [this] { SaveUndo(FirstPar(), uakWholeText, 1); };
    link.BeforeApply = [this] {
        // Lines carry selection marks only while a selection is set.
        if (SelStart.IsSet() || SelEnd.IsSet()) ClearSelection();
        SelDirection = 0;
        // The reach is gathered anew for each application; NoteUndone and NoteUndoneRemoval widen
        // it.
        undoReach_ = {};
    };
    // Numbers are settled before the layout that follows them. The flag is cleared before
    // RelayoutUndone, so the check in Redo does not lay the same change out twice.
    link.AfterApply = [this] {
        SettleRenumbering();
        if (recordApplied_) {
            recordApplied_ = false;
            RelayoutUndone();
        }
        NotifyUndoChange();
    };
}

// Null goes back to a stack of the text's own, which GetUndoStack makes when it is next needed.
// The former own stack is dropped with its records.
void TRtRTFText::SetUndoStack(TRtUndoStack* stack) {
    if (stack == outsideUndoStack_) return;
    // Records refer to their text: they stay with it, not on a stack it leaves.
    if (outsideUndoStack_) {
        outsideUndoStack_->RemoveEditor(UndoSource());
        outsideUndoStack_->UnlinkComponent(UndoSource());
    }
    ownUndoStack_.reset();
    outsideUndoStack_ = stack;
    if (stack) LinkToStack(*stack);
}

bool TRtRTFText::UndoDisabledForEditor() {
    if (!ownUndoStack_ && !outsideUndoStack_) return false;
    return GetUndoStack().IsDisabledFor(UndoSource());
}

// Gives the newest record when it already holds the state before the coming change, so that no
// further one is needed; null asks for a new record. While records are being applied nothing is
// reused.
TScribenUndoObject* TRtRTFText::ReusableRecord(TParagraph* par, uint8_t actionKind, bool toRedo) {
    if (applying_ != 0) return nullptr;
    auto* last = dynamic_cast<TScribenUndoObject*>(GetUndoStack().GetLastRecord(toRedo));
    if (!last || last->Source != UndoSource() || last->EditedId != EditedId || &last->Text() != this) return nullptr;
    if (last->ActionKind == uakWholeText) {
        // A snapshot holds the state before the changes of the last moments only.
        const bool young = UndoClockMs() - last->SnapshotTime <= kSnapshotReuseMs;
        return ForceSnapshots || !young ? nullptr : last;
    }
    // A record of the text and look covers a change of the text alone.
    const bool covers = last->ActionKind == actionKind || (last->ActionKind == uakParagraph && actionKind == uakText);
    // Created and deleted paragraphs need a record each. Deleting paragraph 3 and then the one
    // that moved up to 3 gives equal indexes, yet there are two paragraphs to bring back.
    if (!covers || last->ParIndex != IndexOf(par) || actionKind == uakCreated || actionKind == uakDeleted) {
        return nullptr;
    }
    return last;
}

void TRtRTFText::SaveUndo(TParagraph* par, uint8_t actionKind, uint8_t undoKind) {
    SaveUndo(par, actionKind, undoKind, false);
}

// True means that the paragraph's pieces now belong to the record, so the caller must not release
// them itself; RemoveCreatedParagraph takes this as piecesTaken. It can happen only while records
// are applied and ReverseRecordsTakePieces is set.
bool TRtRTFText::SaveUndoTakingPieces(TParagraph* par, uint8_t actionKind, uint8_t undoKind) {
    return SaveUndo(par, actionKind, undoKind, applying_ != 0 && ReverseRecordsTakePieces);
}

// Must run before the change, since it copies the present state. The result tells only whether
// pieces were taken: false covers a copied record and a reused one as well as a refusal.
bool TRtRTFText::SaveUndo(TParagraph* par, uint8_t actionKind, uint8_t undoKind, bool takePieces) {
    // A noted stretch counts for one call. It is taken out ahead of the checks, so that a refused
    // call does not leave it for some later change.
    const TUndoStretch stretch = std::exchange(undoStretch_, {});
    if (!UndoSwitch || UndoDisabledForEditor()) return false;
    // In stream mode only the four kinds named here keep records of their own; a uakDeleted, for
    // one, becomes a snapshot of the whole text. Outside that mode snapshots are refused.
    if (HasEditOption(rtStreamUndoOperation)) {
        if (actionKind != uakText && actionKind != uakIndents && actionKind != uakAlignment &&
            actionKind != uakPage) {
            actionKind = uakWholeText;
        }
    } else if (actionKind == uakWholeText) {
        return false;
    }
    if (actionKind == 0 || !par || UndoSuspended || !HasEditOption(rtActivateUndo)) return false;
    const bool toRedo = applying_ == 1;
    if (TScribenUndoObject* last = ReusableRecord(par, actionKind, toRedo)) {
        // A record of the text and look keeps telling what began its step.
        if (last->ActionKind == actionKind) last->UndoKind = undoKind;
        // The characters outside the recorded stretch are still as they were when the record was
        // made, so they can be added now, before this change reaches them.
        if (last->Stretch) WidenStretch(*last, par, stretch);
        return false;
    }
    std::unique_ptr<TScribenUndoObject> record = NewRecord(par, actionKind, undoKind);
    takePieces = takePieces && (actionKind == uakParagraph || actionKind == uakText || actionKind == uakDeleted);
    const bool keep = objRefs_->KeepPlacement;
    objRefs_->KeepPlacement = true;
    // Only the stretch is copied when NoteUndoStretch named this very paragraph and it has neither
    // objects nor content marks. Otherwise the record captures the paragraph as a whole.
    if (stretch.par == par && StretchRecords && !takePieces && (actionKind == uakParagraph || actionKind == uakText) &&
        StretchFits(*par)) {
        record->CaptureStretch(par, stretch.from, stretch.to);
    } else {
        record->Capture(par, takePieces);
    }
    objRefs_->KeepPlacement = keep;
    if (actionKind == uakWholeText && !record->HasStream()) return false;  // the text cannot be streamed here
    // The unique_ptr is given away in the next line. The plain pointer is used only if AddOrMerge
    // returned true.
    TScribenUndoObject* added = record.get();
    if (!GetUndoStack().AddOrMerge(toRedo, std::move(record)) || !takePieces) return false;
    // Taken once the record stands on its list: a failure before leaves the paragraph as it was.
    added->TakePiecesOf(*par);
    return true;
}

// Fills in what the record is about but captures no content; the callers add that. Cursor places
// are kept as paragraph index and offset, not as pointers, because the lines they point into can
// be replaced before the record is applied.
std::unique_ptr<TScribenUndoObject> TRtRTFText::NewRecord(TParagraph* par, uint8_t actionKind, uint8_t undoKind) {
    auto record = std::make_unique<TScribenUndoObject>(*this);
    record->Source = UndoSource();
    record->ActionKind = actionKind;
    record->UndoKind = undoKind;
    record->ParIndex = IndexOf(par);
    record->EditedId = EditedId;
    if (RecordCursor && Cursor.par) {
        record->CursorParIndex = IndexOf(Cursor.par);
        record->CursorOffset = OffsetInParagraph(Cursor.par, Cursor.line, Cursor.offset);
        record->ViewValue = ViewValue;
    }
    // The reverse of a change that knows where the cursor stood after it puts the cursor there.
    if (applying_ != 0 && reverseCursor_.par >= 0) {
        record->CursorParIndex = reverseCursor_.par;
        record->CursorOffset = reverseCursor_.offset;
        record->AfterParIndex = reverseCursor_.afterPar;
        record->AfterOffset = reverseCursor_.afterOffset;
    }
    return record;
}

// Begins one record that stands for the looks of a run of paragraphs. The result belongs to the
// record and is only lent to the caller. Null means that none was begun, because such records or
// undo are off, stream mode is on, or the newest record already covers the first paragraph.
TScribenUndo_Looks* TRtRTFText::BeginLooksUndo(TParagraph* first, uint8_t undoKind, bool descending) {
    if (!LooksRecords || !first || HasEditOption(rtStreamUndoOperation)) return nullptr;
    if (!UndoSwitch || UndoDisabledForEditor() || UndoSuspended || !HasEditOption(rtActivateUndo)) return nullptr;
    const bool toRedo = applying_ == 1;
    // The record of the first paragraph that the last one would be reused as.
    if (ReusableRecord(first, uakParagraph, toRedo)) return nullptr;
    auto owned = std::make_unique<TScribenUndo_Looks>(descending);
    TScribenUndo_Looks* looks = owned.get();
    std::unique_ptr<TScribenUndoObject> record = NewRecord(first, uakLooks, undoKind);
    record->SetOwnedObject(std::move(owned));
    GetUndoStack().AddOrMerge(toRedo, std::move(record));
    return looks;
}

// Unlike SaveUndo it does not look for a record to reuse, so two changes of one object's size make
// two records. Kinds other than size, position and styles leave without a record.
void TRtRTFText::SaveObjectUndo(TTextObj* reference, TRtCustomStyleCollection* styles, uint8_t undoKind,
                                uint8_t actionKind) {
    if (!UndoSwitch || UndoDisabledForEditor() || UndoSuspended || !HasEditOption(rtActivateUndo)) return;
    auto record = std::make_unique<TScribenUndoObject>(*this);
    record->Source = UndoSource();
    record->ActionKind = actionKind;
    record->UndoKind = undoKind;
    record->EditedId = EditedId;
    // Undone, the change puts the cursor back where it was, not at the text's start.
    if (RecordCursor && Cursor.par) {
        record->CursorParIndex = IndexOf(Cursor.par);
        record->CursorOffset = OffsetInParagraph(Cursor.par, Cursor.line, Cursor.offset);
        record->ViewValue = ViewValue;
    }
    if (actionKind == uakObjectSize || actionKind == uakObjectPos) {
        // The object is remembered by its id, not by its address. An id of 0 means that it was not
        // found, and then nothing is recorded.
        const int32_t id = reference ? objRefs_->FindObjectId(reference) : 0;
        if (id == 0) return;
        auto values = std::make_unique<TScribenUndo_ObjectPar>();
        values->referenceId = id;
        values->kind = reference->kind;
        values->width = reference->width;
        values->height = reference->height;
        values->flags = reference->flags;
        values->wrap = reference->wrap;
        values->x = reference->x;
        values->y = reference->y;
        record->SetOwnedObject(std::move(values));
    } else if (actionKind == uakStyles) {
        // Only the style collection of this text's own editor is recorded. It is written out
        // whole, so this must be called before the styles change.
        if (!styles || !Editor || styles != Editor->RtStyleCollection()) return;
        record->Styles = styles;
        styles->WriteToStream(record->GetStream());
    } else {
        return;
    }
    GetUndoStack().AddOrMerge(applying_ == 1, std::move(record));
}

bool TRtRTFText::Undo() {
    if (!UndoSwitch || UndoDisabledForEditor()) return false;
    return AppliedRenumbered([this] { return GetUndoStack().Undo(); });
}

// Lays out and notifies here too, after the stack is done. A layout that AfterApply has already
// made is not repeated, as the flag is then down.
bool TRtRTFText::Redo() {
    if (!UndoSwitch || UndoDisabledForEditor()) return false;
    const bool remaining = AppliedRenumbered([this] { return GetUndoStack().Redo(); });
    if (recordApplied_) {
        recordApplied_ = false;
        RelayoutUndone();
    }
    NotifyUndoChange();
    return remaining;
}

// With undo off this and EndUndoGroup both do nothing, so the switches must stand the same at both
// calls for the groups to stay paired.
void TRtRTFText::BeginUndoGroup() {
    if (!UndoSwitch || UndoDisabledForEditor()) return;
    GetUndoStack().BeginGroup();
}

bool TRtRTFText::EndUndoGroup() {
    if (!UndoSwitch || UndoDisabledForEditor()) return false;
    const bool open = GetUndoStack().EndGroup();
    NotifyUndoChange();
    return open;
}

void TRtRTFText::NewUndoGroup() {
    if (!UndoSwitch || UndoDisabledForEditor()) return;
    GetUndoStack().NewGroup();
}

void TRtRTFText::ForceNewUndoGroup() {
    if (!UndoSwitch || UndoDisabledForEditor()) return;
    GetUndoStack().ForceNewGroup();
}

void TRtRTFText::JoinNewestUndoGroup(bool join) {
    if (!UndoSwitch || UndoDisabledForEditor()) return;
    GetUndoStack().JoinNewestGroup(join);
}

// The text's own stack is emptied altogether, unless undo is disabled on it. On an outside stack
// only this source's records go, since other editors may have theirs there.
void TRtRTFText::ClearUndo() {
    if (ownUndoStack_) {
        if (!ownUndoStack_->IsDisabledFor(UndoSource())) ownUndoStack_->ClearAll();
    } else if (outsideUndoStack_) {
        outsideUndoStack_->RemoveEditor(UndoSource());
    }
    NotifyUndoChange();
}

void TRtRTFText::NotifyUndoChange() {
    if (!UndoSwitch || !OnUndoChange) return;
    // Checked first, because GetUndoStack would otherwise make a stack just to report on it.
    if (!ownUndoStack_ && !outsideUndoStack_) return;
    OnUndoChange(Editor, GetUndoStack());
}

// ---- what the applied records reached

// A paragraph's lines may take their height from its neighbours' borders,
// and a numbered paragraph's number from the paragraphs before it.
void TRtRTFText::NoteUndone(TParagraph* par) {
    const TParagraph* const around[] = {par->prev, par, par->next};
    for (const TParagraph* p : around) {
        if (p && p->numberStyle) NoteUndoneBeyondText();
    }
    if (undoReach_.beyondText) return;
    // The range takes in one neighbour on each side: a change in paragraph 5 gives 4 to 6, and a
    // further one in 9 widens that to 4 to 10.
    TParagraph* top = par->prev ? par->prev : par;
    TParagraph* bottom = par->next ? par->next : par;
    if (!undoReach_.top || top->index < undoReach_.top->index) undoReach_.top = top;
    if (!undoReach_.bottom || bottom->index > undoReach_.bottom->index) undoReach_.bottom = bottom;
}

// To be called while the paragraph is still linked, because its neighbours are reached through it.
void TRtRTFText::NoteUndoneRemoval(TParagraph* par) {
    if (!par->prev && !par->next) {
        NoteUndone(par);  // an only paragraph is emptied, not taken out
        return;
    }
    if (par->numberStyle) NoteUndoneBeyondText();
    if (par->prev) NoteUndone(par->prev);
    if (par->next) NoteUndone(par->next);
    if (undoReach_.beyondText) return;
    // The range must not end at a paragraph that is about to be freed. With paragraph 0 going,
    // NoteUndone of paragraph 1 has set the top to 0, so the top is moved to 1; a last paragraph
    // is replaced at the bottom by the one before it.
    TParagraph* neighbour = par->next ? par->next : par->prev;
    if (undoReach_.top == par) undoReach_.top = neighbour;
    if (undoReach_.bottom == par) undoReach_.bottom = neighbour;
}

void TRtRTFText::NoteUndoneBeyondText() {
    // Drops the ends of the range as well, so no paragraph pointers are held once the whole text
    // counts as reached.
    undoReach_ = TUndoReach{.beyondText = true};
}

// ---- snapshots of paragraphs

TLine* TRtRTFText::CopyLineChain(const TLine* first) {
    TLine* head = nullptr;
    TLine* tail = nullptr;
    try {
        for (const TLine* l = first; l; l = l->next) {
            auto* copy = new TLine();
            if (tail) {
                tail->next = copy;
                copy->prev = tail;
            } else {
                head = copy;
            }
            tail = copy;
            // Filled only after it is linked in, so that a failing copy is freed with the rest of
            // the chain.
            copy->CopyFrom(*l);
        }
    } catch (...) {
        FreeLineChain(head);
        throw;
    }
    return head;
}

TParagraph* TRtRTFText::CopyParagraphRecord(const TParagraph& source) { return CopyParagraphRecord(source, true); }

TParagraph* TRtRTFText::CopyParagraphRecord(const TParagraph& source, bool withPieces) {
    auto* copy = new TParagraph(source);
    // The copy constructor has copied the source's pointers. They are cleared before anything else
    // is allocated, so that the copy does not share what the source owns.
    copy->next = copy->prev = nullptr;
    copy->objects = nullptr;
    copy->extra = nullptr;
    copy->firstLine = nullptr;
    try {
        if (source.extra) copy->extra = new TParExtra(*source.extra);
        if (withPieces) copy->firstLine = CopyLineChain(source.firstLine);
    } catch (...) {
        // Only the extra can be there to free: CopyLineChain cleans up after itself and leaves
        // firstLine null.
        delete copy->extra;
        delete copy;
        throw;
    }
    return copy;
}

// Lines put back from a record show nothing on the screen yet: the places
// they keep are those of the layout when they were copied, and so are the
// selection marks.
void TRtRTFText::MarkPutBackLines(TLine* first) {
    for (TLine* l = first; l; l = l->next) MarkPutBack(*l);
}

// Pieces may have been copied while the text was in the other attribute mode. Those that differ
// are reallocated at the same capacity, with the current format for characters that had none of
// their own.
void TRtRTFText::ConformLines(TLine* first) {
    const uint32_t format = FormatOf(CurrentAttr);
    for (TLine* l = first; l; l = l->next) {
        if (l->HasAttrs() != IsAttrMode()) l->Reallocate(l->Capacity(), IsAttrMode(), format);
    }
}

// Puts a paragraph after prev, or at the head of the text when prev is null. A snapshot is used
// up: its lines and extra move to the new paragraph and the rest of it is freed.
TParagraph* TRtRTFText::RecreateParagraph(TParagraph* prev, TParagraph* snapshot) {
    const TLineStarts::TMoving moving;
    constexpr int32_t kRecreatedCapacity = 10;
    TParagraph* created = prev;
    InsertParagraphAfter(created, kRecreatedCapacity);
    if (!prev) {
        created->next = first_;
        if (first_) first_->prev = created;
        first_ = created;
        RenumberFrom(created);
    }
    if (snapshot) {
        // The snapshot's links, id and index are those of the time it was copied; the new
        // paragraph's own are kept aside and put back after the assignment.
        TParagraph keep = *created;
        FreeLineChain(created->firstLine);
        *created = *snapshot;
        created->next = keep.next;
        created->prev = keep.prev;
        created->uniqueId = keep.uniqueId;
        created->index = keep.index;
        created->objects = nullptr;
        // Lines and extra belong to the new paragraph now; left in the snapshot, they would be
        // freed with it.
        snapshot->firstLine = nullptr;
        snapshot->extra = nullptr;
        FreeParagraphCopy(snapshot);
        // A snapshot can come without pieces, but a paragraph in the text needs at least one line.
        if (!created->firstLine) {
            TLine* line = nullptr;
            InsertLine(line, kRecreatedCapacity);
            created->firstLine = line;
        }
        ConformLines(created->firstLine);
        MarkPutBackLines(created->firstLine);
    }
    created->MarkChanged();
    // The paragraph break counts as one character. Five characters put back after a paragraph of
    // eight are reported as 6 added at offset 8 of the one before.
    if (created->prev) {
        NotifyRange(created->prev, ParagraphLength(created->prev), 0, ParagraphLength(created) + 1);
    } else {
        NotifyRange(created, 0, 0, ParagraphLength(created) + 1);
    }
    return created;
}

// The length is passed in because the pieces may already have gone to a record, and the paragraph
// can then no longer be measured.
void TRtRTFText::RemoveCreatedParagraph(TParagraph* par, int32_t length, bool piecesTaken) {
    if (!par->prev && !par->next) {
        FillParagraph(par, "", nullptr, 0);
        par->flags = pfChanged;
        par->border.flags = 0;
        NotifyRange(par, 0, length, 0);
        return;
    }
    // Reported before the deletion, while the paragraph and its links still exist. The last
    // paragraph goes together with the break before it, so the range starts at the end of the
    // previous one.
    if (par->next) {
        NotifyRange(par, 0, length + 1, 0);
    } else {
        NotifyRange(par->prev, ParagraphLength(par->prev), length + 1, 0);
    }
    if (!piecesTaken) ReleaseLineRefs(par->firstLine);
    // Numbering is put off for this deletion, so that taking out many paragraphs does not renumber
    // the rest each time; SettleRenumbering catches up after the records are applied.
    TRestore<bool> deferred(deferRenumbering_, true);
    DeleteParagraph(par);
}
