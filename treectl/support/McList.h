#pragma once
// The pointer list of the tree control: tree items, child lists, header
// sections and cell styles live in one. It grows and shrinks in steps of
// 256 slots, tells a listener about every pointer that leaves it, and may
// own the objects it holds.

#include "foundation/Exceptions.h"

#include <cstdint>
#include <functional>
#include <vector>

ZORBIT_DECLARE_EXCEPTION(EMcListError, Exception);

// The position nearest to the hint (clamped to 0 .. count - 1), searching
// outward on both sides, at which holds(position) is true; -1 when none is.
template <typename Holds>
int32_t McIndexNear(int32_t count, int32_t hint, Holds holds) {
    if (count == 0) return -1;
    hint = hint < 0 ? 0 : hint >= count ? count - 1 : hint;
    for (int32_t distance = 0;; ++distance) {
        const int32_t after = hint + distance, before = hint - distance;
        if (after >= count && before < 0) return -1;
        if (after < count && holds(after)) return after;
        if (before >= 0 && holds(before)) return before;
    }
}

class TMcList {
public:
    static constexpr int32_t kMaxCapacity = 134217727;
    static constexpr int32_t kGrowStep = 256;
    // Called before a pointer leaves the list (Delete, DeleteRange, Remove,
    // Put for the replaced one, Clear).
    using DeleteEvent = std::function<void(TMcList& sender, void* item)>;
    // Frees one owned object.
    using ObjectDeleter = std::function<void(void* item)>;

    TMcList() = default;
    virtual ~TMcList();
    TMcList(const TMcList&) = delete;
    TMcList& operator=(const TMcList&) = delete;

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }

    // With owned objects, Delete and Clear free what leaves the list.
    bool AutoClearObjects() const { return autoClear_; }
    void SetAutoClearObjects(bool on, ObjectDeleter deleter = {});
    template <typename T>
    void OwnObjects() {
        SetAutoClearObjects(true, [](void* p) { delete static_cast<T*>(p); });
    }
    DeleteEvent OnDelete;

    int32_t Add(void* item);
    void Insert(int32_t index, void* item);
    // Inserts the items in their order before the item now at index, moving the rest once.
    void InsertRange(int32_t index, const std::vector<void*>& items);
    virtual void* Get(int32_t index) const;
    // Without a range check: callers pass valid indexes.
    void* FastGet(int32_t index) const { return items_[index]; }
    // Asks the processor to fetch the entry at the index ahead of its use;
    // an index out of range is ignored.
    void Prefetch(int32_t index) const {
        if (index >= 0 && index < count_) __builtin_prefetch(items_ + index);
    }
    virtual void Put(int32_t index, void* item);
    void* Last() const;
    int32_t IndexOf(const void* item) const;
    int32_t IndexOfFrom(int32_t start, const void* item) const;
    // Searches outward from a remembered position (clamped to the list), so
    // that an item that moved a little is found in a few steps; -1 when absent.
    int32_t IndexNear(const void* item, int32_t hint) const;
    virtual void Delete(int32_t index);
    // Closes the gap only: no event, no freeing, no shrinking.
    void DeleteAt(int32_t index);
    int32_t Remove(void* item);
    virtual void DeleteRange(int32_t first, int32_t last);
    // Deletes the items at the positions (ascending, each once) in one pass,
    // each but a nil one with its delete event.
    void DeleteAscending(const std::vector<int32_t>& indexes);
    virtual void Clear();
    void Move(int32_t curIndex, int32_t newIndex);
    // Moves first..last so that the block stands just before the item now at dest.
    void MoveRange(int32_t first, int32_t last, int32_t dest);
    virtual void Grow();
    void SetCapacity(int32_t capacity);
    void SetCount(int32_t count);
    void Assign(const TMcList& source);

    void* const* begin() const { return items_; }
    void* const* end() const { return items_ + count_; }

    // EMcListError "List index [n] out of bounds...", the lists' one message.
    [[noreturn]] static void IndexError(int32_t index);

protected:
    virtual void TriggerDeleteEvent(void* item);

private:
    void CheckIndex(int32_t index) const;
    void Reallocate(int32_t capacity);
    void ShrinkAfterRemoval();

    void** items_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
    bool autoClear_ = false;
    ObjectDeleter deleter_;
};

// The same list with typed access, for lists of one kind of object.
template <typename T>
class TMcListOf : public TMcList {
public:
    T* operator[](int32_t index) const { return static_cast<T*>(Get(index)); }
    T* At(int32_t index) const { return static_cast<T*>(FastGet(index)); }
    T* LastItem() const { return static_cast<T*>(Last()); }
    T* const* begin() const { return reinterpret_cast<T* const*>(TMcList::begin()); }
    T* const* end() const { return reinterpret_cast<T* const*>(TMcList::end()); }
};
