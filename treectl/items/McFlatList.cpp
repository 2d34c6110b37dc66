#include "treectl/items/McFlatList.h"

#include "treectl/items/McTreeItem.h"

namespace {
uint8_t FirstByteOf(const TMcTreeItem* item) { return item ? item->TextFirstByte() : 0; }
}  // namespace

void TMcFlatList::Put(int32_t index, TMcTreeItem* item) {
    items_.Put(index, item);
    firsts_.Put(index, FirstByteOf(item));
}

void TMcFlatList::TextChanged(int32_t index) {
    if (index >= 0 && index < Count()) firsts_.Put(index, FirstByteOf(At(index)));
}

int32_t TMcFlatList::Add(TMcTreeItem* item) {
    Insert(Count(), item);
    return Count() - 1;
}

void TMcFlatList::Insert(int32_t index, TMcTreeItem* item) {
    items_.Insert(index, item);
    firsts_.Insert(index, FirstByteOf(item));
}

void TMcFlatList::DeleteRange(int32_t first, int32_t last) {
    items_.DeleteRange(first, last);
    firsts_.DeleteRange(first, last);
}

void TMcFlatList::MoveRange(int32_t first, int32_t last, int32_t dest) {
    items_.MoveRange(first, last, dest);
    firsts_.MoveRange(first, last, dest);
}

void TMcFlatList::SetCount(int32_t count) {
    items_.SetCount(count);
    firsts_.SetCount(count);
}

void TMcFlatList::Clear() {
    items_.Clear();
    firsts_.Clear();
}
