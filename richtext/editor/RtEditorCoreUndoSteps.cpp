// TRtEditorCore: the undo steps that keys, input methods and the clipboard
// make, as Qt's own text editor makes them. Letters typed one after the
// other are one step, and so are letters typed right after a commit, a
// paste or a selection typed over; a paragraph break, a commit, a paste, a
// cut and a deletion of a selection each start a step; Backspace and Delete
// at one place are one step, ended by a letter typed and by a paragraph end
// deleted. A cursor move, an undo and a redo end the step. Undo puts the
// cursor after the letters it puts back (where the cursor stood before a
// commit that replaced letters away from it), redo after the letters it
// puts in; neither leaves a selection.
#include "richtext/editor/RtEditorCore.h"

#include "richtext/editor/RtEditText.h"
#include "richtext/model/RtUndoStack.h"
#include "richtext/model/ScribenUndoObject.h"


namespace {

int32_t ParagraphCount(const TRtEditText& t) { return t.GetLastParagraph() ? t.GetLastParagraph()->index + 1 : 0; }

// A paragraph's characters with their looks.
std::vector<std::pair<char, uint32_t>> CharactersOf(const TParagraph* par) {
    std::vector<std::pair<char, uint32_t>> all;
    for (const TLine* l = par->firstLine; l; l = l->next) {
        for (uint32_t i = 0; i < l->Length(); ++i) all.emplace_back(l->CharAt(i), l->FormatAt(i));
    }
    return all;
}

}  // namespace

TRtEditorCore::TTextPlace TRtEditorCore::PlaceOf(const TRtPosition& place) const {
    if (!place.par) return {};
    return {place.par->index, TRtRTFText::OffsetInParagraph(place.par, place.line, place.offset)};
}

void TRtEditorCore::NoteStepUndoCursor(const TRtPosition& place) {
    if (editStep_) editStep_->undoCursor = PlaceOf(place);
}

void TRtEditorCore::NoteStepInsertedEnd(const TRtPosition& place) {
    if (!editStep_) return;
    editStep_->insertedEnd = PlaceOf(place);
    editStep_->insertedEndIndex = text_->GetCursorIndex();
}

TRtEditorCore::TEditStep::TEditStep(TRtEditorCore& core, TEditKind kind)
    : core_(core), kind_(kind), outer_(core.editStep_) {
    if (outer_) return;
    core_.editStep_ = this;
    TRtEditText& t = *core_.text_;
    // Inside another command's undo step (a drop) the edit is part of that step.
    active_ = t.Cursor.par && t.UndoSwitch && !t.GetUndoStack().GroupOpen();
    if (!active_) return;
    // (An anchor where the cursor stands selects nothing.)
    selected_ = t.HasSelection() && !(t.SelStart.IsSet() && t.SelStart == t.SelEnd);
    cursor_ = core_.PlaceOf(t.Cursor);
    if (selected_) {
        TRtPosition first, last;
        t.SelectionBounds(first, last);
        selectionEnd_ = core_.PlaceOf(last);
    }
    paragraphs_ = ParagraphCount(t);
    parLength_ = TRtRTFText::ParagraphLength(t.Cursor.par);
    const TRtUndoStack& stack = t.GetUndoStack();
    newest_ = stack.UndoList().empty() ? nullptr : stack.UndoList().back().get();
    newestGroup_ = stack.UndoList().empty() ? 0 : stack.UndoList().back()->Group;
    records_ = stack.UndoList().size();
    joins_ = JoinsNewest();
    // An input method may commit over letters the same letters again.
    if (kind_ == TEditKind::Commit && !selected_) characters_ = CharactersOf(t.Cursor.par);
    if (joins_) {
        t.JoinNewestUndoGroup();
    } else {
        t.ForceNewUndoGroup();
    }
}

// Letters typed where the step's letters end, Backspace and Delete where its
// deletions went on (a paragraph end deleted starts a step of its own).
bool TRtEditorCore::TEditStep::JoinsNewest() const {
    const TNewestStep& step = core_.newestStep_;
    const TRtEditText& t = *core_.text_;
    if (selected_ || newest_ == nullptr || newest_ != step.newest || records_ != step.records) return false;
    if (t.GetCursorIndex() != step.joinAt) return false;
    switch (kind_) {
    case TEditKind::Letter: return step.ending == TNewestStep::Inserting;
    case TEditKind::Backspace: return step.ending == TNewestStep::Deleting && cursor_.offset > 0;
    case TEditKind::Delete: return step.ending == TNewestStep::Deleting && cursor_.offset < parLength_;
    default: return false;
    }
}

TRtEditorCore::TEditStep::~TEditStep() {
    if (outer_) return;
    core_.editStep_ = nullptr;
    TRtEditText& t = *core_.text_;
    if (!active_ || !t.Cursor.par) return;
    // The selection went with the edit: no anchor is left behind for the next Shift+key.
    t.StartSelectionAtCursor(false);
    if (joins_) t.JoinNewestUndoGroup(false);
    const TRtUndoStack& stack = t.GetUndoStack();
    const auto& list = stack.UndoList();
    const void* newest = list.empty() ? nullptr : list.back().get();
    const bool added = list.size() != records_ || newest != newest_;
    const int32_t paragraphs = ParagraphCount(t);
    const int32_t parLength = TRtRTFText::ParagraphLength(t.Cursor.par);
    if (list.empty() || !(added || (joins_ && (paragraphs != paragraphs_ || parLength != parLength_)))) return;
    TNewestStep& step = core_.newestStep_;
    if (added && !joins_ && kind_ == TEditKind::Commit && !selected_ && inCursorParagraph && paragraphs == paragraphs_ &&
        CharactersOf(t.Cursor.par) == characters_) {
        t.GetUndoStack().DropNewestGroup();  // no undo step that would change nothing
        step.ending = TNewestStep::Closed;
        return;
    }
    // The edit went on the step when its records went into the step's group (or none were made).
    const int32_t group = list.back()->Group;
    const bool joined = joins_ && (!added || (group != 0 && group == newestGroup_));
    if (!joined) step.undoCursor = undoCursor ? *undoCursor : selected_ ? selectionEnd_ : cursor_;
    const bool plainDeletion = (kind_ == TEditKind::Backspace || kind_ == TEditKind::Delete) && !selected_;
    if (kind_ == TEditKind::Delete && !selected_) {
        // Undo puts the cursor after the letters it puts back.
        if (paragraphs < paragraphs_) {
            step.undoCursor = {cursor_.par + 1, 0};
        } else {
            step.undoCursor.offset += parLength_ - parLength;
        }
    }
    PutPlacesOnStep(stack, insertedEnd ? *insertedEnd : core_.PlaceOf(t.Cursor));
    step.ending = TNewestStep::Closed;
    step.joinAt = t.GetCursorIndex();
    switch (kind_) {
    case TEditKind::Letter: step.ending = TNewestStep::Inserting; break;
    case TEditKind::Backspace:
    case TEditKind::Delete:
        if (plainDeletion && paragraphs == paragraphs_) step.ending = TNewestStep::Deleting;
        break;
    case TEditKind::Commit:
        // Letters typed after the commit's letters join it; after a paragraph end they do not.
        if (insertedEnd && insertedEnd->offset > 0) {
            step.ending = TNewestStep::Inserting;
            step.joinAt = insertedEndIndex;
        }
        break;
    case TEditKind::Paste:
        if (t.Cursor.offset > 0 || t.Cursor.line != t.Cursor.par->firstLine) step.ending = TNewestStep::Inserting;
        break;
    default: break;
    }
    step.newest = list.back().get();
    step.records = list.size();
}

// The records of the newest step put the cursor where undo and redo leave it.
void TRtEditorCore::TEditStep::PutPlacesOnStep(const TRtUndoStack& stack, const TTextPlace& after) const {
    const auto& list = stack.UndoList();
    const TTextPlace& before = core_.newestStep_.undoCursor;
    const int32_t group = list.back()->Group;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it != list.rbegin() && (group == 0 || (*it)->Group != group)) break;
        auto* record = dynamic_cast<TScribenUndoObject*>(it->get());
        if (!record) continue;
        record->CursorParIndex = before.par;
        record->CursorOffset = before.offset;
        record->AfterParIndex = after.par;
        record->AfterOffset = after.offset;
    }
}
