/*
 * Keeps undo and redo records in two lists, newest at the back, and applies them a group at a
 * time. Add stamps each record with its owner and group number; Undo and Redo take the newest
 * group off a list and let each record apply itself, and the reverse changes recorded meanwhile
 * share one fresh group number. Group 0 marks a record that stands alone. Payloads shared between
 * records are also held by the stack and are dropped once nothing else refers to them. Checkpoints
 * lie in the same lists but are never applied.
 */
#include "richtext/model/RtUndoStack.h"

#include "foundation/Debug.h"
#include "foundation/WaitCursor.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

constexpr size_t kHourglassRecords = 20;

// Indexed by the operation constants, so the order must follow their values 0 to 7.
const char* const kOperationTexts[] = {
    "Change", "Checkpoint", "Change", "Deletion", "Input", "Text Change", "Data Change", "Data Change",
};

bool IsCheckpoint(const TRtUndoObject& r) { return r.Operation == uopCheckpoint; }

}  // namespace

// ---- TRtUndoObject

std::string TRtUndoObject::GetDescription() const {
    return Operation < std::size(kOperationTexts) ? kOperationTexts[Operation] : kOperationTexts[0];
}

TMemoryStream& TRtUndoObject::GetStream() {
    if (!stream_) stream_ = std::make_unique<TMemoryStream>();
    return *stream_;
}

// Handlers receive the record pointer by reference and may replace it or set it to null to stop
// the chain. This object itself stays owned by ApplyNewestGroup, which frees it afterwards. The
// operation, ID and value passed on are those of this object, even after a replacement.
void TRtUndoObject::Apply() {
    if (IsCheckpoint(*this) || !Owner) return;
    TRtUndoStack& stack = *Owner;
    TRtUndoObject* record = this;
    if (OnApply) OnApply(stack, Source, record);
    if (!record) return;
    if (Operation == uopString && stack.OnUndoStringAction) {
        stack.OnUndoStringAction(stack, Source, record, ID, Text);
    } else if (Operation == uopInteger && stack.OnUndoIntegerAction) {
        stack.OnUndoIntegerAction(stack, Source, record, ID, Value);
    } else if (Operation == uopStream && stack.OnUndoStreamAction) {
        // The stream stands wherever its last use left it, so it is rewound for the handler.
        GetStream().SetPosition(0);
        stack.OnUndoStreamAction(stack, Source, record, ID, GetStream());
    }
    if (record) stack.ApplyUndoAction(record);
}

// Only compares; no data moves. On true, AddOrMerge discards the newcomer and the older record
// keeps its state: if the newest holds Value 5 and the next one 7, undo still works with 5. A
// pending new group prevents this.
bool TRtUndoObject::Merge(const TRtUndoObject& other) const {
    return Owner && !Owner->NewGroupPending() && Operation == other.Operation && Element == other.Element &&
           Source == other.Source && ID == other.ID && typeid(*this) == typeid(other);
}

// ---- TRtUndoStack

TRtUndoStack::TRtUndoStack() = default;

TRtUndoStack::~TRtUndoStack() { ClearAll(); }

void TRtUndoStack::DoChange() {
    if (OnChange) OnChange(*this);
}

void TRtUndoStack::FreeRecord(TRecord record) {
    if (!record) return;
    if (IsCheckpoint(*record)) --checkpointCount_;
    std::shared_ptr<TRtUndoPayload> shared = record->StackObject();
    record.reset();
    if (!shared) return;
    const auto it = std::find(stackObjects_.begin(), stackObjects_.end(), shared);
    // The local reference must go before the count is read. With two records sharing a payload the
    // count is 3 with the stack's own; freeing one record leaves 2 and the payload stays, freeing
    // the other leaves 1 and it is erased.
    shared.reset();
    if (it != stackObjects_.end() && it->use_count() == 1) stackObjects_.erase(it);
}

bool TRtUndoStack::Add(TRecord record, bool toRedo) {
    if (!record) return false;
    if (IsCheckpoint(*record)) ++checkpointCount_;
    record->Owner = this;
    record->IsRedo = toRedo;
    // Overwrites any group the caller set. While undoing or redoing, every new record joins the
    // group opened for that run; otherwise only undo records join an open group.
    record->Group = (undoing_ || redoing_ || (groupOpen_ && !toRedo)) ? openGroup_ : 0;
    // Copied now because the record is moved into a list before its payload is registered.
    const std::shared_ptr<TRtUndoPayload> shared = record->StackObject();
    if (toRedo) {
        redo_.push_back(std::move(record));
    } else {
        // Room is made before the push: with a limit of 3 and three single records, the oldest
        // goes and the new one becomes the third. A limit of 0 or less means none.
        if (maxCount_ > 0) {
            while (!undo_.empty() && UndoGroupCount() >= maxCount_) RemoveOldestGroup();
        }
        // A fresh change makes the redo list obsolete. During a redo that list is still being
        // worked off and must survive.
        if (!redoing_) ClearRedo();
        undo_.push_back(std::move(record));
        newGroupPending_ = false;
    }
    if (shared && std::find(stackObjects_.begin(), stackObjects_.end(), shared) == stackObjects_.end()) {
        stackObjects_.push_back(shared);
    }
    DoChange();
    return true;
}

bool TRtUndoStack::AddOrMerge(bool toRedo, TRecord record) {
    if (!record) return false;
    const std::vector<TRecord>& list = toRedo ? redo_ : undo_;
    if (!list.empty() && list.back()->Merge(*record)) {
        FreeRecord(std::move(record));
        return false;
    }
    return Add(std::move(record), toRedo);
}

// Returns null while a new group is pending, so a caller cannot extend the previous record. Asking
// for redo with an empty redo list falls back to the undo list.
TRtUndoObject* TRtUndoStack::GetLastRecord(bool forRedo) const {
    if (newGroupPending_) return nullptr;
    if (forRedo && !redo_.empty()) return redo_.back().get();
    return undo_.empty() ? nullptr : undo_.back().get();
}

void TRtUndoStack::ClearRedo() {
    while (!redo_.empty()) {
        TRecord r = std::move(redo_.back());
        redo_.pop_back();
        FreeRecord(std::move(r));
    }
}

// The undo list must not be empty. Members of a group lie next to each other, so the scan stops at
// the first different number; a record of group 0 goes alone.
void TRtUndoStack::RemoveOldestGroup() {
    const int32_t group = undo_.front()->Group;
    size_t count = 1;
    if (group != 0) {
        while (count < undo_.size() && undo_[count]->Group == group) ++count;
    }
    std::vector<TRecord> removed(std::make_move_iterator(undo_.begin()),
                                 std::make_move_iterator(undo_.begin() + static_cast<ptrdiff_t>(count)));
    undo_.erase(undo_.begin(), undo_.begin() + static_cast<ptrdiff_t>(count));
    for (TRecord& r : removed) FreeRecord(std::move(r));
}

void TRtUndoStack::SetMaxCount(int32_t count) {
    maxCount_ = count;
    // Trimming goes one below the limit, as before a push: a limit of 3 with five groups leaves
    // two.
    if (maxCount_ <= 0) return;
    while (!undo_.empty() && UndoGroupCount() >= maxCount_) RemoveOldestGroup();
}

int32_t TRtUndoStack::UndoGroupCount() const {
    int32_t count = 0;
    int32_t lastGroup = 0;
    // A run of equal numbers counts once and each record of group 0 counts by itself, except
    // checkpoints: groups 0, 5, 5, 0, 6 make 4.
    for (const TRecord& r : undo_) {
        if (r->Group == 0) {
            if (!IsCheckpoint(*r)) ++count;
        } else if (r->Group != lastGroup) {
            ++count;
        }
        lastGroup = r->Group;
    }
    return count;
}

void TRtUndoStack::BeginGroup() {
    if (depth_++ == 0) {
        // The join request is used up here even when the newest record has no group to join.
        const bool join = std::exchange(joinNewest_, false) && !undo_.empty() && undo_.back()->Group != 0;
        openGroup_ = join ? undo_.back()->Group : ++groupCounter_;
        if (join) newGroupPending_ = false;
        DoChange();
    }
    // Set at every level, because an undo or redo run inside an open group clears it.
    groupOpen_ = true;
}

bool TRtUndoStack::EndGroup() {
    if (depth_ > 0) --depth_;
    if (depth_ == 0) {
        groupOpen_ = false;
        DoChange();
    }
    // True while an outer group is still open. A surplus call leaves the depth at 0.
    return depth_ > 0;
}

void TRtUndoStack::NewGroup() {
    // Ignored inside an open group, whose records belong together; ForceNewGroup has no such
    // check.
    if (!groupOpen_) newGroupPending_ = true;
}

void TRtUndoStack::ForceNewGroup() {
    newGroupPending_ = true;
    joinNewest_ = false;
}

void TRtUndoStack::JoinNewestGroup(bool join) { joinNewest_ = join; }

// Discards the records without applying them, so the changes they describe stay in place.
void TRtUndoStack::DropNewestGroup() {
    if (undo_.empty()) return;
    const int32_t group = undo_.back()->Group;
    do {
        TRecord record = std::move(undo_.back());
        undo_.pop_back();
        FreeRecord(std::move(record));
    } while (group != 0 && !undo_.empty() && undo_.back()->Group == group);
    DoChange();
}

bool TRtUndoStack::CanUndo() const {
    return std::any_of(undo_.begin(), undo_.end(), [](const TRecord& r) { return !IsCheckpoint(*r); });
}

void TRtUndoStack::ApplyNewestGroup(std::vector<TRecord>& list, bool nested) {
    const int32_t group = list.back()->Group;
    size_t inGroup = 0;
    // For group 0 only checkpoints are counted, as the loop below stops after one ungrouped
    // change.
    for (auto it = list.rbegin(); it != list.rend() && (*it)->Group == group; ++it) {
        if (group != 0 || IsCheckpoint(**it)) ++inGroup;
    }
    std::optional<TWaitCursor> hourglass;
    if (inGroup > kHourglassRecords) hourglass.emplace();
    while (!list.empty() && list.back()->Group == group) {
        // The record leaves the list before it is applied, so changes to the lists made by Apply,
        // or a nested undo, do not meet it again.
        TRecord record = std::move(list.back());
        list.pop_back();
        if (IsCheckpoint(*record)) {
            // Never applied; inside a nested undo it stays where it was.
            if (nested) {
                list.push_back(std::move(record));
                break;
            }
            FreeRecord(std::move(record));
            // An outer undo passes over a checkpoint: with change A below an ungrouped checkpoint,
            // the checkpoint is freed and A is applied in the same call.
            continue;
        }
        if (record->Source) BeginApplyFor(record->Source);
        record->Apply();
        FreeRecord(std::move(record));
        if (group == 0) break;
    }
}

bool TRtUndoStack::Undo() {
    if (undo_.empty()) return false;
    const bool wasUndoing = undoing_;
    if (!wasUndoing) {
        for (auto& link : links_) link->Applied = false;
        // One new number for the whole run, so that everything undone here can be redone as one
        // step.
        openGroup_ = ++groupCounter_;
        groupOpen_ = false;
        joinNewest_ = false;
    }
    // Must be set before applying, since Add looks at it when it assigns groups. The former value
    // is restored afterwards so a nested call does not end the outer one.
    undoing_ = true;
    ApplyNewestGroup(undo_, wasUndoing);
    undoing_ = wasUndoing;
    if (!undoing_) {
        EndApplyAll();
        DoChange();
    }
    return !undo_.empty();
}

bool TRtUndoStack::Redo() {
    if (redo_.empty()) return false;
    const bool wasRedoing = redoing_;
    if (!wasRedoing) {
        for (auto& link : links_) link->Applied = false;
        openGroup_ = ++groupCounter_;
        groupOpen_ = false;
        joinNewest_ = false;
    }
    // Besides grouping the reverse records, this flag stops Add from clearing the redo list under
    // the running loop.
    redoing_ = true;
    ApplyNewestGroup(redo_, wasRedoing);
    redoing_ = wasRedoing;
    EndApplyAll();
    DoChange();
    return !redo_.empty();
}

void TRtUndoStack::ClearAll() {
    // Records go without touching the lists.
    std::vector<TRecord> undo = std::move(undo_);
    std::vector<TRecord> redo = std::move(redo_);
    undo_.clear();
    redo_.clear();
    undo.clear();
    redo.clear();
    // Cleared after the records, and the counters below are reset directly because FreeRecord is
    // bypassed. The limit, the editor links and the nesting depth stay as they are.
    stackObjects_.clear();
    DisabledEditors.clear();
    DisableCount = 0;
    groupCounter_ = 1;
    openGroup_ = 1;
    joinNewest_ = false;
    checkpointCount_ = 0;
    resetValue_ = 0;
    newGroupPending_ = false;
}

// Removes the editor's records from both lists and keeps the others in order. Its link is separate
// and goes through UnlinkComponent.
void TRtUndoStack::RemoveEditor(const void* editor) {
    for (std::vector<TRecord>* list : {&undo_, &redo_}) {
        std::vector<TRecord> kept;
        for (TRecord& r : *list) {
            if (r->Source == editor) {
                FreeRecord(std::move(r));
            } else {
                kept.push_back(std::move(r));
            }
        }
        *list = std::move(kept);
    }
    PurgeStackObjects();
    std::erase(DisabledEditors, editor);
    DoChange();
}

void TRtUndoStack::PurgeStackObjects() {
    std::erase_if(stackObjects_, [](const std::shared_ptr<TRtUndoPayload>& o) { return o.use_count() == 1; });
}

void TRtUndoStack::ApplyUndoAction(TRtUndoObject*& record) {
    if (OnApplyUndoAction && record) OnApplyUndoAction(*this, record->Source, record);
}

void TRtUndoStack::BeginApplyFor(const void* source) {
    for (auto& link : links_) {
        // The flag makes the callbacks run once per link in a run, however many records come from
        // that source. They are called from inside the loop over the links, so they must not link
        // or unlink editors.
        if (link->Source != source || link->Applied) continue;
        if (BeforeApply) BeforeApply(*this, source);
        if (link->BeforeApply) link->BeforeApply();
        link->Applied = true;
    }
}

void TRtUndoStack::EndApplyAll() {
    for (auto& link : links_) {
        if (!link->Applied) continue;
        link->Applied = false;
        // The order mirrors BeginApplyFor: the link's own callback first, then the stack's.
        if (link->AfterApply) link->AfterApply();
        if (AfterApply) AfterApply(*this, link->Source);
    }
}

bool TRtUndoStack::IsDisabledFor(const void* editor) const {
    return DisableCount >= 1 || std::find(DisabledEditors.begin(), DisabledEditors.end(), editor) != DisabledEditors.end();
}

TRtUndoManagerLink& TRtUndoStack::LinkEditor(const void* editor) {
    // Removing an earlier link first keeps one link per editor. The returned reference survives
    // later additions, because each link is allocated separately, and ends when that editor is
    // linked again or unlinked.
    UnlinkComponent(editor);
    links_.push_back(std::make_unique<TRtUndoManagerLink>());
    links_.back()->Source = editor;
    return *links_.back();
}

void TRtUndoStack::UnlinkComponent(const void* component) {
    std::erase_if(links_, [component](const auto& link) { return link->Source == component; });
}
