#include "treectl/items/McFlatList.h"

#include "treectl/items/McTreeItem.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int32_t kFirstRoom = 256;

uint8_t FirstByteOf(const TMcTreeItem* item) { return item ? item->TextFirstByte() : 0; }

// The same move in the slots and in the bytes beside them.
template <typename Move>
void InBoth(std::vector<TMcTreeItem*>& items, std::vector<uint8_t>& firsts, Move move) {
    move(items.data());
    move(firsts.data());
}

[[noreturn]] void FlatIndexError(int32_t index) {
    char text[64];
    std::snprintf(text, sizeof text, "List index [%d] out of bounds...", index);
    throw EMcListError(std::string(text));
}

}  // namespace

void TMcFlatList::MoveGap(int32_t to) {
    const int32_t gap = GapLength();
    if (gap == 0) {
        gapStart_ = to;
        return;
    }
    const int32_t start = gapStart_;
    InBoth(slots_, firsts_, [&](auto* block) {
        if (to < start) std::move_backward(block + to, block + start, block + start + gap);
        else if (to > start) std::move(block + start + gap, block + to + gap, block + start);
    });
    gapStart_ = to;
}

// The block doubles, so that a list of a million items grows in a few
// steps; the gap stays where it was.
void TMcFlatList::MakeRoom() {
    if (GapLength() > 0) return;
    const size_t size = std::max<size_t>(kFirstRoom, slots_.size() * 2);
    if (size > static_cast<size_t>(TMcList::kMaxCapacity)) FlatIndexError(count_);
    auto grow = [&](auto& block) {
        std::remove_reference_t<decltype(block)> grown(size, {});
        std::copy(block.begin(), block.begin() + gapStart_, grown.begin());
        std::copy(block.begin() + gapStart_, block.end(), grown.end() - (count_ - gapStart_));
        block.swap(grown);
    };
    grow(slots_);
    grow(firsts_);
}

void TMcFlatList::ShrinkIfSparse() {
    if (slots_.size() <= static_cast<size_t>(4 * kFirstRoom) || static_cast<size_t>(count_) * 4 > slots_.size()) return;
    MoveGap(count_);
    const size_t size = std::max<size_t>(kFirstRoom, static_cast<size_t>(count_) * 2);
    slots_.resize(size);
    slots_.shrink_to_fit();
    firsts_.resize(size);
    firsts_.shrink_to_fit();
}

void TMcFlatList::Put(int32_t index, TMcTreeItem* item) {
    slots_[Slot(index)] = item;
    firsts_[Slot(index)] = FirstByteOf(item);
}

void TMcFlatList::TextChanged(int32_t index) {
    if (index >= 0 && index < count_) firsts_[Slot(index)] = FirstByteOf(At(index));
}

int32_t TMcFlatList::FindFirstByte(int32_t from, const std::array<bool, 256>& wanted) const {
    const uint8_t* bytes = firsts_.data();
    for (int32_t i = std::max(from, 0); i < gapStart_; ++i) {
        if (wanted[bytes[i]]) return i;
    }
    const int32_t gap = GapLength();
    for (int32_t i = std::max(from, gapStart_); i < count_; ++i) {
        if (wanted[bytes[i + gap]]) return i;
    }
    return -1;
}

TMcTreeItem* TMcFlatList::operator[](int32_t index) const {
    if (index < 0 || index >= count_) FlatIndexError(index);
    return At(index);
}

int32_t TMcFlatList::Add(TMcTreeItem* item) {
    Insert(count_, item);
    return count_ - 1;
}

void TMcFlatList::Insert(int32_t index, TMcTreeItem* item) {
    if (index < 0 || index > count_) FlatIndexError(index);
    MakeRoom();
    MoveGap(index);
    slots_[static_cast<size_t>(gapStart_)] = item;
    firsts_[static_cast<size_t>(gapStart_++)] = FirstByteOf(item);
    ++count_;
}

void TMcFlatList::DeleteRange(int32_t first, int32_t last) {
    if (first < 0 || first >= count_) FlatIndexError(first);
    if (last < first || last >= count_) FlatIndexError(last);
    MoveGap(first);
    count_ -= last - first + 1;  // the removed items join the gap
    ShrinkIfSparse();
}

void TMcFlatList::MoveRange(int32_t first, int32_t last, int32_t dest) {
    if (first == dest) return;
    if (dest < 0 || dest >= count_ || (dest >= first && dest <= last)) FlatIndexError(dest);
    if (first < 0 || first >= count_) FlatIndexError(first);
    if (last < first || last >= count_) FlatIndexError(last);
    MoveGap(count_);
    InBoth(slots_, firsts_, [&](auto* block) {
        if (dest < first) std::rotate(block + dest, block + first, block + last + 1);
        else std::rotate(block + first, block + last + 1, block + dest);
    });
}

void TMcFlatList::SetCount(int32_t count) {
    if (count < 0 || count > TMcList::kMaxCapacity) FlatIndexError(count);
    MoveGap(count_);
    if (static_cast<size_t>(count) > slots_.size()) {
        slots_.resize(static_cast<size_t>(count), nullptr);
        firsts_.resize(static_cast<size_t>(count), 0);
    }
    if (count > count_) {
        std::fill(slots_.begin() + count_, slots_.begin() + count, nullptr);
        std::fill(firsts_.begin() + count_, firsts_.begin() + count, uint8_t{0});
    }
    count_ = count;
    gapStart_ = count;
}

void TMcFlatList::Clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    firsts_.clear();
    firsts_.shrink_to_fit();
    count_ = 0;
    gapStart_ = 0;
}

int32_t TMcFlatList::IndexOf(const TMcTreeItem* item) const {
    for (int32_t i = 0; i < count_; ++i) {
        if (At(i) == item) return i;
    }
    return -1;
}

int32_t TMcFlatList::IndexNear(const TMcTreeItem* item, int32_t hint) const {
    return McIndexNear(count_, hint, [&](int32_t at) { return At(at) == item; });
}
