/*
 * Keeps two gap lists in step: each change of count or order goes to the items and to their search
 * keys with the same arguments, so that one position reads an item and its key. The changes also
 * raise a counter that tells a reader whether what it remembers still holds; Settle leaves the
 * counter alone.
 */
#include "treectl/items/McFlatList.h"

#include "treectl/items/McTreeItem.h"
#include "treectl/support/McSearchKey.h"

namespace {
// A place without an item gets key 0 instead of being asked for a text.
uint64_t ItemKeyOf(const TMcTreeItem* item) { return item ? McSearchKeyOf(item->Text()) : 0; }
}  // namespace

void TMcFlatList::Put(int32_t index, TMcTreeItem* item) {
    items_.Put(index, item);
    keys_.Put(index, ItemKeyOf(item));
    ++changes_;
}

void TMcFlatList::TextChanged(int32_t index) {
    // An item that is not in the list arrives here with the index -1 of a failed search.
    if (index < 0 || index >= Count()) return;
    keys_.Put(index, ItemKeyOf(At(index)));
    ++changes_;
}

int32_t TMcFlatList::Add(TMcTreeItem* item) {
    Insert(Count(), item);
    return Count() - 1;
}

void TMcFlatList::Insert(int32_t index, TMcTreeItem* item) {
    items_.Insert(index, item);
    keys_.Insert(index, ItemKeyOf(item));
    ++changes_;
}

void TMcFlatList::DeleteRange(int32_t first, int32_t last) {
    items_.DeleteRange(first, last);
    keys_.DeleteRange(first, last);
    ++changes_;
}

bool TMcFlatList::DeleteMarked(int32_t first, int32_t last) {
    keys_.DeleteMarked(first, last);
    ++changes_;
    return items_.DeleteMarked(first, last);
}

bool TMcFlatList::DeleteMarkedFromPlace(int32_t place, int32_t n) {
    // The keys stand at the places of their items.
    keys_.DeleteMarkedFromPlace(place, n);
    ++changes_;
    return items_.DeleteMarkedFromPlace(place, n);
}

void TMcFlatList::Settle() {
    items_.Settle();
    keys_.Settle();
}

void TMcFlatList::MoveRange(int32_t first, int32_t last, int32_t dest) {
    items_.MoveRange(first, last, dest);
    keys_.MoveRange(first, last, dest);
    ++changes_;
}

void TMcFlatList::SetCount(int32_t count) {
    items_.SetCount(count);
    keys_.SetCount(count);
    ++changes_;
}

void TMcFlatList::Clear() {
    items_.Clear();
    keys_.Clear();
    ++changes_;
}
