/*
 * Keeps untyped pointers in one realloc-managed block, with count_ of its capacity_ slots in use.
 * Insertions make room through Grow or SetCapacity; removals close the gap with memmove and may
 * give back a step of slots. Pointers announced as leaving go through TriggerDeleteEvent, which
 * runs before their slot is closed or overwritten. Freeing is separate: deleter_ is called in
 * Delete and Clear alone, and only while autoClear_ is set.
 */
#include "treectl/support/McList.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

// In a destructor the virtual calls reach TMcList's own Clear and TriggerDeleteEvent, so overrides
// in derived classes do not run here.
TMcList::~TMcList() {
    try {
        Clear();
    } catch (...) {
        // A listener that raises while the list goes away cannot keep it.
    }
    std::free(items_);
}

void TMcList::IndexError(int32_t index) {
    char text[64];
    std::snprintf(text, sizeof text, "List index [%d] out of bounds...", index);
    throw EMcListError(std::string(text));
}

void TMcList::CheckIndex(int32_t index) const {
    if (index < 0 || index >= count_) IndexError(index);
}

void TMcList::SetAutoClearObjects(bool on, ObjectDeleter deleter) {
    autoClear_ = on;
    if (deleter) deleter_ = std::move(deleter);
}

void TMcList::Reallocate(int32_t capacity) {
    if (capacity == 0) {
        std::free(items_);
        items_ = nullptr;
    } else {
        // When realloc fails the old block stays valid, and items_ and capacity_ still describe it
        // because both are set afterwards.
        void* grown = std::realloc(items_, sizeof(void*) * static_cast<size_t>(capacity));
        if (!grown) throw std::bad_alloc();
        items_ = static_cast<void**>(grown);
    }
    capacity_ = capacity;
}

void TMcList::Grow() { SetCapacity(capacity_ + kGrowStep); }

void TMcList::SetCapacity(int32_t capacity) {
    if (capacity < count_ || capacity > kMaxCapacity) IndexError(capacity);
    if (capacity != capacity_) Reallocate(capacity);
}

// Slots gained are set to null, since realloc leaves them unset; a lower count drops the pointers
// beyond it with no event and no freeing.
void TMcList::SetCount(int32_t count) {
    if (count < 0 || count > kMaxCapacity) IndexError(count);
    if (count > capacity_) SetCapacity(count);
    if (count > count_) std::fill(items_ + count_, items_ + count, nullptr);
    count_ = count;
}

int32_t TMcList::Add(void* item) {
    if (count_ == capacity_) Grow();
    items_[count_] = item;
    return count_++;
}

void TMcList::Insert(int32_t index, void* item) {
    if (index < 0 || index > count_) IndexError(index);
    if (count_ == capacity_) Grow();
    std::memmove(items_ + index + 1, items_ + index, sizeof(void*) * static_cast<size_t>(count_ - index));
    items_[index] = item;
    ++count_;
}

void TMcList::InsertRange(int32_t index, const std::vector<void*>& items) {
    if (index < 0 || index > count_) IndexError(index);
    const auto added = static_cast<int32_t>(items.size());
    if (added == 0) return;
    if (count_ + added > capacity_) {
        // Rounds up to whole steps: 300 items added to 250 in 256 slots lack 294, which makes 2
        // steps and a capacity of 768.
        const int32_t steps = (count_ + added - capacity_ + kGrowStep - 1) / kGrowStep;
        SetCapacity(capacity_ + steps * kGrowStep);
    }
    std::memmove(items_ + index + added, items_ + index, sizeof(void*) * static_cast<size_t>(count_ - index));
    std::copy(items.begin(), items.end(), items_ + index);
    count_ += added;
}

void* TMcList::Get(int32_t index) const {
    CheckIndex(index);
    return items_[index];
}

void TMcList::Put(int32_t index, void* item) {
    CheckIndex(index);
    if (items_[index] && OnDelete) TriggerDeleteEvent(items_[index]);
    items_[index] = item;
}

// Callers never ask an empty list; it answers nil then.
void* TMcList::Last() const { return count_ > 0 ? items_[count_ - 1] : nullptr; }

int32_t TMcList::IndexOf(const void* item) const {
    const auto found = std::find(items_, items_ + count_, item);
    return found == items_ + count_ ? -1 : static_cast<int32_t>(found - items_);
}

int32_t TMcList::IndexOfFrom(int32_t start, const void* item) const {
    CheckIndex(start);
    const auto found = std::find(items_ + start, items_ + count_, item);
    return found == items_ + count_ ? -1 : static_cast<int32_t>(found - items_);
}

int32_t TMcList::IndexNear(const void* item, int32_t hint) const {
    return McIndexNear(count_, hint, [&](int32_t at) { return items_[at] == item; });
}

// Gives back one step at most per call, and only when a free slot remains after it: 768 slots
// shrink to 512 at 511 items, not at 512.
void TMcList::ShrinkAfterRemoval() {
    if (count_ < capacity_ - kGrowStep) SetCapacity(capacity_ - kGrowStep);
}

void TMcList::DeleteAt(int32_t index) {
    CheckIndex(index);
    std::memmove(items_ + index, items_ + index + 1, sizeof(void*) * static_cast<size_t>(count_ - index - 1));
    --count_;
}

void TMcList::Delete(int32_t index) {
    CheckIndex(index);
    void* item = items_[index];
    TriggerDeleteEvent(item);
    DeleteAt(index);
    ShrinkAfterRemoval();
    if (autoClear_ && deleter_ && item) deleter_(item);
}

int32_t TMcList::Remove(void* item) {
    const int32_t index = IndexOf(item);
    if (index < 0) return -1;
    // The index found above is used after the event, so a listener must not shift the items.
    TriggerDeleteEvent(item);
    DeleteAt(index);
    ShrinkAfterRemoval();
    return index;
}

void TMcList::DeleteRange(int32_t first, int32_t last) {
    CheckIndex(first);
    if (last < first || last >= count_) IndexError(last);
    for (int32_t i = first; i <= last; ++i) TriggerDeleteEvent(items_[i]);
    std::memmove(items_ + first, items_ + last + 1, sizeof(void*) * static_cast<size_t>(count_ - last - 1));
    count_ -= last - first + 1;
    ShrinkAfterRemoval();
}

void TMcList::DeleteAscending(const std::vector<int32_t>& indexes) {
    if (indexes.empty()) return;
    // All positions are checked before the first event, so a bad one throws with the list
    // unchanged.
    for (size_t k = 0; k < indexes.size(); ++k) {
        CheckIndex(indexes[k]);
        if (k > 0 && indexes[k] <= indexes[k - 1]) IndexError(indexes[k]);
    }
    for (int32_t index : indexes) {
        if (items_[index]) TriggerDeleteEvent(items_[index]);  // an empty place held no one to tell of
    }
    // Each run between two deleted places slides down to the write position: with 6 items and
    // positions 1 and 3, item 2 goes to 1, items 4 and 5 go to 2 and 3, and the count becomes 4.
    int32_t to = indexes.front();
    for (size_t k = 0; k < indexes.size(); ++k) {
        const int32_t from = indexes[k] + 1;
        const int32_t end = k + 1 < indexes.size() ? indexes[k + 1] : count_;
        std::memmove(items_ + to, items_ + from, sizeof(void*) * static_cast<size_t>(end - from));
        to += end - from;
    }
    count_ = to;
    ShrinkAfterRemoval();
}

void TMcList::Clear() {
    // All events run before the first object is freed, so a listener can still read the other
    // objects.
    for (int32_t i = 0; i < count_; ++i) TriggerDeleteEvent(items_[i]);
    if (autoClear_ && deleter_) {
        for (int32_t i = 0; i < count_; ++i) {
            try {
                if (items_[i]) deleter_(items_[i]);
            } catch (...) {
                // One object that fails to go must not keep the others.
            }
        }
    }
    count_ = 0;
    Reallocate(0);
}

void TMcList::Move(int32_t curIndex, int32_t newIndex) {
    if (curIndex == newIndex) return;
    if (newIndex < 0 || newIndex >= count_) IndexError(newIndex);
    // newIndex is the place after removal: moving 0 to 2 in A B C D gives B C A D. DeleteAt keeps
    // the capacity, so Insert has a free slot.
    void* item = Get(curIndex);
    DeleteAt(curIndex);
    Insert(newIndex, item);
}

void TMcList::MoveRange(int32_t first, int32_t last, int32_t dest) {
    if (first == dest) return;
    if (dest < 0 || dest >= count_ || (dest >= first && dest <= last)) IndexError(dest);
    CheckIndex(first);
    if (last < first || last >= count_) IndexError(last);
    // dest counts in the old order: moving 0..1 to 3 in A B C D E gives C A B D E.
    if (dest < first) std::rotate(items_ + dest, items_ + first, items_ + last + 1);
    else std::rotate(items_ + first, items_ + last + 1, items_ + dest);
}

// Copies pointers, not objects; this list keeps its own listener and ownership setting.
void TMcList::Assign(const TMcList& source) {
    if (&source == this) return;
    Clear();
    SetCapacity(source.capacity_);
    SetCount(source.count_);
    std::copy(source.items_, source.items_ + source.count_, items_);
}

void TMcList::TriggerDeleteEvent(void* item) {
    if (OnDelete) OnDelete(*this, item);
}
