#pragma once
// A list that keeps its free room as a gap where it was changed last:
// values inserted or removed one after another at the same place (the
// children of a folder being read, a thousand items put in at the front of
// a level of a million) cost a step each instead of moving every value
// after them, and only moving the gap elsewhere moves the values between.
// Positions read through the gap as if the list were one block. The room
// doubles when the gap is used up and halves when three quarters stand
// empty.

#include "treectl/support/McList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

template <typename T>
class TMcGapList {
public:
    // The room made for the first value.
    explicit TMcGapList(int32_t firstRoom = 8) : firstRoom_(std::max(firstRoom, 1)) {}
    TMcGapList(const TMcGapList&) = delete;
    TMcGapList& operator=(const TMcGapList&) = delete;

    int32_t Count() const { return count_; }
    // Without a range check: callers pass valid positions.
    T At(int32_t index) const { return slots_[Slot(index)]; }
    // With a range check (EMcListError).
    T operator[](int32_t index) const {
        if (index < 0 || index >= count_) TMcList::IndexError(index);
        return At(index);
    }
    void Put(int32_t index, T value) { slots_[Slot(index)] = value; }
    T Last() const { return count_ > 0 ? At(count_ - 1) : T{}; }

    int32_t Add(T value) {
        Insert(count_, value);
        return count_ - 1;
    }
    void Insert(int32_t index, T value) {
        if (index < 0 || index > count_) TMcList::IndexError(index);
        MakeRoom();
        ChangeAt(index);
        MoveGap(index);
        slots_[static_cast<size_t>(gapStart_++)] = value;
        ++count_;
        runEnd_ = index + 1;
    }
    void Delete(int32_t index) { DeleteRange(index, index); }
    void DeleteRange(int32_t first, int32_t last) {
        if (first < 0 || first >= count_) TMcList::IndexError(first);
        if (last < first || last >= count_) TMcList::IndexError(last);
        ChangeAt(first);
        MoveGap(first);
        count_ -= last - first + 1;  // the removed values join the gap
        runEnd_ = first;
        ShrinkIfSparse();
    }
    // Moves first..last so that the block stands just before the value now at dest.
    void MoveRange(int32_t first, int32_t last, int32_t dest) {
        if (first == dest) return;
        if (dest < 0 || dest >= count_ || (dest >= first && dest <= last)) TMcList::IndexError(dest);
        if (first < 0 || first >= count_) TMcList::IndexError(first);
        if (last < first || last >= count_) TMcList::IndexError(last);
        T* values = Block();
        if (dest < first) std::rotate(values + dest, values + first, values + last + 1);
        else std::rotate(values + first, values + last + 1, values + dest);
    }
    // New positions at the end hold T{}.
    void SetCount(int32_t count) {
        if (count < 0 || count > TMcList::kMaxCapacity) TMcList::IndexError(count);
        MoveGap(count_);
        if (static_cast<size_t>(count) > slots_.size()) slots_.resize(static_cast<size_t>(count), T{});
        if (count > count_) std::fill(slots_.begin() + count_, slots_.begin() + count, T{});
        count_ = count;
        gapStart_ = count;
        ForgetRun();
    }
    void Clear() {
        slots_.clear();
        slots_.shrink_to_fit();
        count_ = 0;
        gapStart_ = 0;
        ForgetRun();
    }
    // The values as one block, the gap moved behind them, for work that
    // reads and writes them in place; valid until the count changes.
    T* Block() {
        MoveGap(count_);
        ForgetRun();  // the values may move among themselves
        return slots_.data();
    }

    // Where a value remembered at `hint` stands now, when since then the
    // list changed in one run of changes, each where the last one ended or
    // behind it (values put in or taken out one after another at one place,
    // or every other value taken out from the front on): a value behind the
    // run moved by as many as came or went. Any other hint (a value before
    // the run, or among its changes) comes back as it is.
    int32_t Shifted(int32_t hint) const {
        const int32_t moved = count_ - runCount_;
        return hint >= runEnd_ - moved ? hint + moved : hint;
    }
    // The position of the value: at the hint, where Shifted puts the hint,
    // or else the nearest one found searching outward from the hint; -1 when absent.
    int32_t Find(T value, int32_t hint) const {
        const int32_t shifted = Shifted(hint);
        if (shifted != hint && shifted >= 0 && shifted < count_ && At(shifted) == value) return shifted;
        return IndexNear(value, hint);
    }
    // Searches outward from a remembered position (clamped to the list), so
    // that a value that moved a little is found in a few steps; -1 when absent.
    int32_t IndexNear(T value, int32_t hint) const {
        return McIndexNear(count_, hint, [&](int32_t at) { return At(at) == value; });
    }
    int32_t IndexOf(T value) const {
        for (int32_t i = 0; i < count_; ++i) {
            if (At(i) == value) return i;
        }
        return -1;
    }
    // The first position from `from` on whose value is wanted; -1 when none.
    template <typename Wanted>
    int32_t FindFrom(int32_t from, Wanted wanted) const {
        const T* values = slots_.data();
        for (int32_t i = std::max(from, 0); i < gapStart_; ++i) {
            if (wanted(values[i])) return i;
        }
        const int32_t gap = GapLength();
        for (int32_t i = std::max(from, gapStart_); i < count_; ++i) {
            if (wanted(values[i + gap])) return i;
        }
        return -1;
    }

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = T;
        Iterator(const TMcGapList* list, int32_t index) : list_(list), index_(index) {}
        T operator*() const { return list_->At(index_); }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }
        bool operator!=(const Iterator& other) const { return index_ != other.index_; }

    private:
        const TMcGapList* list_;
        int32_t index_;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, count_}; }

private:
    size_t Slot(int32_t index) const {
        return static_cast<size_t>(index < gapStart_ ? index : index + GapLength());
    }
    int32_t GapLength() const { return static_cast<int32_t>(slots_.size()) - count_; }
    void MoveGap(int32_t to) {
        if (to == gapStart_) return;
        const int32_t gap = GapLength();
        if (gap > 0) {
            T* values = slots_.data();
            if (to < gapStart_) std::move_backward(values + to, values + gapStart_, values + gapStart_ + gap);
            else std::move(values + gapStart_ + gap, values + to + gap, values + gapStart_);
        }
        gapStart_ = to;
    }
    // A change before where the last one ended begins a new run of changes.
    void ChangeAt(int32_t index) {
        if (index < runEnd_) runCount_ = count_;
    }
    // No value remembered before is behind a run now.
    void ForgetRun() { runCount_ = runEnd_ = count_; }
    // Room for one more value: the block doubles, the gap stays where it was.
    void MakeRoom() {
        if (GapLength() > 0) return;
        const size_t size = std::max(static_cast<size_t>(firstRoom_), slots_.size() * 2);
        if (size > static_cast<size_t>(TMcList::kMaxCapacity)) TMcList::IndexError(count_);
        std::vector<T> grown(size, T{});
        std::copy(slots_.begin(), slots_.begin() + gapStart_, grown.begin());
        std::copy(slots_.begin() + gapStart_, slots_.end(), grown.end() - (count_ - gapStart_));
        slots_.swap(grown);
    }
    void ShrinkIfSparse() {
        const size_t size = slots_.size();
        if (size <= static_cast<size_t>(4 * firstRoom_) || static_cast<size_t>(count_) * 4 > size) return;
        MoveGap(count_);
        slots_.resize(std::max(static_cast<size_t>(firstRoom_), static_cast<size_t>(count_) * 2));
        slots_.shrink_to_fit();
    }

    std::vector<T> slots_;
    int32_t count_ = 0;
    int32_t gapStart_ = 0;
    int32_t firstRoom_;
    // The run of changes: the count when it began, and where its last change ended.
    int32_t runCount_ = 0;
    int32_t runEnd_ = 0;
};
