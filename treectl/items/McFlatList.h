#pragma once
// The tree's list of every item in display order. Items are added where
// their parent's subtree ends, many of them one after another at the same
// place (the children of a folder being read), so the list keeps its free
// room as a gap where the last change was: the next item at that place
// costs one step instead of moving every item after it, and only moving
// the gap elsewhere moves the items between. Positions read through the
// gap as if the list were one block. Beside each item the list keeps the
// search key of its text (McSearchKey), so that a search of a million texts
// for a typed beginning reads eight million bytes, not a million items.

#include "treectl/support/McGapList.h"

#include <algorithm>
#include <cstdint>

class TMcTreeItem;

class TMcFlatList {
public:
    TMcFlatList() = default;
    TMcFlatList(const TMcFlatList&) = delete;
    TMcFlatList& operator=(const TMcFlatList&) = delete;

    int32_t Count() const { return items_.Count(); }
    // Without a range check: callers pass valid positions.
    TMcTreeItem* At(int32_t index) const { return items_.At(index); }
    // With a range check (EMcListError).
    TMcTreeItem* operator[](int32_t index) const { return items_[index]; }
    void Put(int32_t index, TMcTreeItem* item);
    TMcTreeItem* LastItem() const { return items_.Last(); }

    int32_t Add(TMcTreeItem* item);
    void Insert(int32_t index, TMcTreeItem* item);
    void Delete(int32_t index) { DeleteRange(index, index); }
    void DeleteRange(int32_t first, int32_t last);
    // DeleteRange that may only mark the places until Settle
    // (TMcGapList::DeleteMarked); true when this began the marking.
    bool DeleteMarked(int32_t first, int32_t last);
    // DeleteMarked of n items from the one at the place (TMcGapList::DeleteMarkedFromPlace).
    bool DeleteMarkedFromPlace(int32_t place, int32_t n);
    void Settle();
    bool Marking() const { return items_.Marking(); }
    // Moves first..last so that the block stands just before the item now at dest.
    void MoveRange(int32_t first, int32_t last, int32_t dest);
    // New positions at the end are empty (nil).
    void SetCount(int32_t count);
    void Clear();

    // The search key of the text of the item at the position; TextChanged
    // takes it again after the text changed.
    uint64_t KeyAt(int32_t index) const { return keys_.At(index); }
    void TextChanged(int32_t index);
    // The first position from `from` on for which wanted(key, position) holds; -1 when none.
    template <typename Wanted>
    int32_t FindKey(int32_t from, Wanted wanted) const {
        int32_t at = std::max(from, 0);
        return keys_.FindFrom(at, [&](uint64_t key) { return wanted(key, at++); });
    }
    // Counts every change of the items, their order or their texts.
    uint64_t Changes() const { return changes_; }

    int32_t IndexOf(const TMcTreeItem* item) const { return items_.IndexOf(const_cast<TMcTreeItem*>(item)); }
    // Where an item remembered at the hint stands after the list's last run
    // of changes or its last Settle (TMcGapList::Shifted), as a place.
    int32_t Shifted(int32_t hint) const { return items_.Shifted(hint); }
    // Places count the marked ones (TMcGapList): an item's place stays put
    // while items are only marked.
    bool HoldsAt(int32_t place, const TMcTreeItem* item) const {
        return items_.HoldsAt(place, const_cast<TMcTreeItem*>(item));
    }
    int32_t PlaceOf(int32_t index) const { return items_.PlaceOf(index); }
    void PrefetchPlace(int32_t place) const { items_.PrefetchPlace(place); }
    int32_t IndexOfPlace(int32_t place) const { return items_.IndexOfPlace(place); }
    // Searches outward from a remembered position (clamped to the list), so
    // that an item that moved a little is found in a few steps; -1 when absent.
    int32_t IndexNear(const TMcTreeItem* item, int32_t hint) const {
        return items_.IndexNear(const_cast<TMcTreeItem*>(item), hint);
    }

    using Iterator = TMcGapList<TMcTreeItem*>::Iterator;
    Iterator begin() const { return items_.begin(); }
    Iterator end() const { return items_.end(); }
    Iterator FromPlace(int32_t place) const { return items_.FromPlace(place); }

private:
    static constexpr int32_t kFirstRoom = 256;
    // The items and their keys, changed in step, so that their gaps stand at one place.
    TMcGapList<TMcTreeItem*> items_{kFirstRoom};
    TMcGapList<uint64_t> keys_{kFirstRoom};
    uint64_t changes_ = 0;
};
