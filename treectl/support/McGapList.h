#pragma once
// A list that keeps its free room as a gap where it was changed last:
// values inserted or removed one after another at the same place (the
// children of a folder being read, a thousand items put in at the front of
// a level of a million) cost a step each instead of moving every value
// after them, and only moving the gap elsewhere moves the values between.
// Positions read through the gap as if the list were one block. The room
// doubles when the gap is used up and halves when three quarters stand
// empty.
//
// Values taken out far from the gap may instead leave their places marked
// (DeleteMarked) while the owner waits to close them all in one pass
// (Settle): positions then read past the marked places, so that taking out
// values one by one in any order costs a mark each and one pass in the end.
// A place is where a value stands counting the marked ones; it stays put
// while values are only marked, and equals the position otherwise.

#include "treectl/support/McList.h"
#include "treectl/support/McPlaceMarks.h"

#include <algorithm>
#include <cstdlib>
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

    int32_t Count() const { return count_ - marks_.Marked(); }
    // Without a range check: callers pass valid positions.
    T At(int32_t index) const { return slots_[Slot(PlaceOf(index))]; }
    // With a range check (EMcListError).
    T operator[](int32_t index) const {
        if (index < 0 || index >= Count()) TMcList::IndexError(index);
        return At(index);
    }
    void Put(int32_t index, T value) { slots_[Slot(PlaceOf(index))] = value; }
    // Asks the processor to fetch the value at the place ahead of its use;
    // a place out of range is ignored.
    void PrefetchPlace(int32_t place) const {
        if (place < 0 || place >= count_) return;
        __builtin_prefetch(slots_.data() + Slot(place));
        if (Marking()) marks_.Prefetch(place);
    }
    T Last() const { return Count() > 0 ? slots_[Slot(LastPlace())] : T{}; }
    // The place of the last value (-1 without values).
    int32_t LastPlace() const { return Marking() ? marks_.PrevUnmarked(count_ - 1) : count_ - 1; }

    // Whether places are marked and wait for Settle.
    bool Marking() const { return marks_.Size() > 0; }
    int32_t PlaceOf(int32_t index) const { return Marking() ? marks_.UnmarkedAt(index) : index; }
    int32_t IndexOfPlace(int32_t place) const { return Marking() ? place - marks_.MarkedBefore(place) : place; }
    // Whether the value stands at the place (unmarked).
    bool HoldsAt(int32_t place, T value) const {
        return place >= 0 && place < count_ && !(Marking() && marks_.IsMarked(place)) && slots_[Slot(place)] == value;
    }

    int32_t Add(T value) {
        Insert(Count(), value);
        return Count() - 1;
    }
    void Insert(int32_t index, T value) {
        if (index < 0 || index > Count()) TMcList::IndexError(index);
        Settle();
        MakeRoom();
        ChangeAt(index);
        MoveGap(index);
        slots_[static_cast<size_t>(gapStart_++)] = value;
        ++count_;
        runEnd_ = index + 1;
    }
    void Delete(int32_t index) { DeleteRange(index, index); }
    void DeleteRange(int32_t first, int32_t last) {
        CheckRange(first, last);
        Settle();
        ChangeAt(first);
        MoveGap(first);
        count_ -= last - first + 1;  // the removed values join the gap
        runEnd_ = first;
        ShrinkIfSparse();
    }
    // Like DeleteRange, but when places are marked already, or when the gap
    // would move farther than nearMove values, the places are only marked:
    // nothing moves until Settle, which the caller promises to call. True
    // when this began the marking.
    bool DeleteMarked(int32_t first, int32_t last, int32_t nearMove = kNearMove) {
        CheckRange(first, last);
        const bool began = !Marking();
        if (began) {
            if (std::abs(first - gapStart_) <= nearMove && std::abs(last + 1 - gapStart_) <= nearMove) {
                DeleteRange(first, last);
                return false;
            }
            ForgetRun();
            settled_.Release();
            marks_.Reset(count_);
        }
        MarkFrom(began ? first : marks_.UnmarkedAt(first), last - first + 1);
        return began;
    }
    // DeleteMarked of n values from the one at the place (as HoldsAt tells
    // it), for a caller that knows the place: no position is looked up.
    bool DeleteMarkedFromPlace(int32_t place, int32_t n, int32_t nearMove = kNearMove) {
        if (!Marking()) return DeleteMarked(place, place + n - 1, nearMove);
        if (n < 1 || place < 0 || place >= count_ || marks_.IsMarked(place)) TMcList::IndexError(place);
        MarkFrom(place, n);
        return false;
    }
    // The marked places leave the list in one pass from the first of them.
    // Until the next change a place remembered while they were marked is
    // found where the pass moved it (Shifted).
    void Settle() {
        if (!Marking()) {
            settled_.Release();
            return;
        }
        MoveGap(count_);
        int32_t kept = marks_.NextMarked(0);
        for (int32_t place = marks_.NextUnmarked(kept); place < count_; place = marks_.NextUnmarked(place + 1)) {
            slots_[static_cast<size_t>(kept++)] = std::move(slots_[static_cast<size_t>(place)]);
        }
        count_ = kept;  // the places behind join the gap
        gapStart_ = kept;
        std::swap(settled_, marks_);
        marks_.Release();
        runCount_ = runEnd_ = count_;
        ShrinkIfSparse();
    }

    // Moves first..last so that the block stands just before the value now at dest.
    void MoveRange(int32_t first, int32_t last, int32_t dest) {
        if (first == dest) return;
        if (dest < 0 || dest >= Count() || (dest >= first && dest <= last)) TMcList::IndexError(dest);
        CheckRange(first, last);
        T* values = Block();
        if (dest < first) std::rotate(values + dest, values + first, values + last + 1);
        else std::rotate(values + first, values + last + 1, values + dest);
    }
    // New positions at the end hold T{}.
    void SetCount(int32_t count) {
        if (count < 0 || count > TMcList::kMaxCapacity) TMcList::IndexError(count);
        Settle();
        MoveGap(count_);
        if (static_cast<size_t>(count) > slots_.size()) slots_.resize(static_cast<size_t>(count), T{});
        if (count > count_) std::fill(slots_.begin() + count_, slots_.begin() + count, T{});
        count_ = count;
        gapStart_ = count;
        ForgetRun();
    }
    void Clear() {
        marks_.Release();
        settled_.Release();
        slots_.clear();
        slots_.shrink_to_fit();
        count_ = 0;
        gapStart_ = 0;
        ForgetRun();
    }
    // The values as one block, the gap moved behind them, for work that
    // reads and writes them in place; valid until the count changes.
    T* Block() {
        Settle();
        MoveGap(count_);
        ForgetRun();  // the values may move among themselves
        return slots_.data();
    }

    // Where a value remembered at `hint` stands now, when since then the
    // list changed in one run of changes, each where the last one ended or
    // behind it (values put in or taken out one after another at one place,
    // or every other value taken out from the front on): a value behind the
    // run moved by as many as came or went. Any other hint (a value before
    // the run, or among its changes) comes back as it is. A place
    // remembered before the last Settle moved by the marked places before it.
    int32_t Shifted(int32_t hint) const {
        if (settled_.Size() > 0) return hint >= 0 && hint < settled_.Size() ? hint - settled_.MarkedBefore(hint) : hint;
        const int32_t moved = count_ - runCount_;
        return hint >= runEnd_ - moved ? hint + moved : hint;
    }
    // The position of the value: at the hint, where Shifted puts the hint,
    // or else the nearest one found searching outward from the hint; -1 when absent.
    int32_t Find(T value, int32_t hint) const {
        const int32_t shifted = Shifted(hint);
        if (shifted != hint && HoldsAt(shifted, value)) return IndexOfPlace(shifted);
        return IndexNear(value, hint);
    }
    // Find for a remembered place, which it updates: the place itself first.
    int32_t Locate(T value, int32_t& place) const {
        if (HoldsAt(place, value)) return IndexOfPlace(place);
        const int32_t found = Find(value, place);
        if (found >= 0) place = PlaceOf(found);
        return found;
    }
    // Searches outward from a remembered position (clamped to the list), so
    // that a value that moved a little is found in a few steps; -1 when absent.
    int32_t IndexNear(T value, int32_t hint) const {
        return McIndexNear(Count(), hint, [&](int32_t at) { return At(at) == value; });
    }
    int32_t IndexOf(T value) const {
        return FindFrom(0, [&](const T& held) { return held == value; });
    }
    // The first position from `from` on whose value is wanted; -1 when none.
    template <typename Wanted>
    int32_t FindFrom(int32_t from, Wanted wanted) const {
        if (Marking()) return FindMarkedFrom(from, wanted);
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
        // At a place that holds a value, or past the last one.
        Iterator(const TMcGapList* list, int32_t place) : list_(list), place_(place) {}
        T operator*() const { return list_->slots_[list_->Slot(place_)]; }
        Iterator& operator++() {
            ++place_;
            if (list_->Marking()) place_ = list_->marks_.NextUnmarked(place_);
            return *this;
        }
        bool operator==(const Iterator& other) const { return place_ == other.place_; }
        bool operator!=(const Iterator& other) const { return place_ != other.place_; }

    private:
        const TMcGapList* list_;
        int32_t place_;
    };
    Iterator begin() const { return {this, Marking() ? marks_.NextUnmarked(0) : 0}; }
    Iterator end() const { return {this, count_}; }
    // From the value at the place on (as HoldsAt tells it).
    Iterator FromPlace(int32_t place) const { return {this, place}; }
    // From the value at the position on (end() past the last one).
    Iterator From(int32_t index) const { return {this, index < Count() ? PlaceOf(index) : count_}; }

    // A gap farther than this from a removal makes marking it cheaper than moving the gap.
    static constexpr int32_t kNearMove = 4096;

private:

    void CheckRange(int32_t first, int32_t last) const {
        if (first < 0 || first >= Count()) TMcList::IndexError(first);
        if (last < first || last >= Count()) TMcList::IndexError(last);
    }
    template <typename Wanted>
    int32_t FindMarkedFrom(int32_t from, Wanted wanted) const {
        int32_t index = std::max(from, 0);
        for (Iterator at = From(index); at != end(); ++at, ++index) {
            if (wanted(*at)) return index;
        }
        return -1;
    }
    // Marks n unmarked places from the unmarked place on.
    void MarkFrom(int32_t place, int32_t n) {
        for (int32_t at = place; n > 0; --n, at = marks_.NextUnmarked(at + 1)) {
            if (at >= count_) TMcList::IndexError(at);
            marks_.Mark(at);
        }
    }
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
        settled_.Release();
        if (index < runEnd_) runCount_ = count_;
    }
    // No value remembered before is behind a run now.
    void ForgetRun() {
        settled_.Release();
        runCount_ = runEnd_ = count_;
    }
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
    int32_t count_ = 0;  // the places: the values and the marked places
    TMcPlaceMarks marks_;
    TMcPlaceMarks settled_;  // the marks the last Settle closed, until the next change
    int32_t gapStart_ = 0;
    int32_t firstRoom_;
    // The run of changes: the count when it began, and where its last change ended.
    int32_t runCount_ = 0;
    int32_t runEnd_ = 0;
};
