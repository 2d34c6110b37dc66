#pragma once
// The tree's list of every item in display order. Items are added where
// their parent's subtree ends, many of them one after another at the same
// place (the children of a folder being read), so the list keeps its free
// room as a gap where the last change was: the next item at that place
// costs one step instead of moving every item after it, and only moving
// the gap elsewhere moves the items between. Positions read through the
// gap as if the list were one block. Beside each item the list keeps the
// first byte of its text, so that a search of a million texts for their
// first letter reads a million bytes, not a million items.

#include "treectl/support/McList.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <vector>

class TMcTreeItem;

class TMcFlatList {
public:
    TMcFlatList() = default;
    TMcFlatList(const TMcFlatList&) = delete;
    TMcFlatList& operator=(const TMcFlatList&) = delete;

    int32_t Count() const { return count_; }
    // Without a range check: callers pass valid positions.
    TMcTreeItem* At(int32_t index) const { return slots_[Slot(index)]; }
    // With a range check (EMcListError).
    TMcTreeItem* operator[](int32_t index) const;
    void Put(int32_t index, TMcTreeItem* item);
    TMcTreeItem* LastItem() const { return count_ > 0 ? At(count_ - 1) : nullptr; }

    int32_t Add(TMcTreeItem* item);
    void Insert(int32_t index, TMcTreeItem* item);
    void Delete(int32_t index) { DeleteRange(index, index); }
    void DeleteRange(int32_t first, int32_t last);
    // Moves first..last so that the block stands just before the item now at dest.
    void MoveRange(int32_t first, int32_t last, int32_t dest);
    // New positions at the end are empty (nil).
    void SetCount(int32_t count);
    void Clear();

    // The first byte of the text of the item at the position (0 for an
    // empty text); TextChanged reads it again after the text changed.
    uint8_t FirstByteAt(int32_t index) const { return firsts_[Slot(index)]; }
    void TextChanged(int32_t index);
    // The first position from `from` on whose first byte is wanted; -1 when none.
    int32_t FindFirstByte(int32_t from, const std::array<bool, 256>& wanted) const;

    int32_t IndexOf(const TMcTreeItem* item) const;
    // Searches outward from a remembered position (clamped to the list), so
    // that an item that moved a little is found in a few steps; -1 when absent.
    int32_t IndexNear(const TMcTreeItem* item, int32_t hint) const;

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TMcTreeItem*;
        using difference_type = std::ptrdiff_t;
        using pointer = TMcTreeItem* const*;
        using reference = TMcTreeItem*;
        Iterator(const TMcFlatList* list, int32_t index) : list_(list), index_(index) {}
        TMcTreeItem* operator*() const { return list_->At(index_); }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }
        bool operator!=(const Iterator& other) const { return index_ != other.index_; }

    private:
        const TMcFlatList* list_;
        int32_t index_;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, count_}; }

private:
    size_t Slot(int32_t index) const {
        return static_cast<size_t>(index < gapStart_ ? index : index + GapLength());
    }
    int32_t GapLength() const { return static_cast<int32_t>(slots_.size()) - count_; }
    void MoveGap(int32_t to);
    // Room for one more item, in a larger block when the gap is used up.
    void MakeRoom();
    void ShrinkIfSparse();

    std::vector<TMcTreeItem*> slots_;
    std::vector<uint8_t> firsts_;  // beside each slot
    int32_t count_ = 0;
    int32_t gapStart_ = 0;
};
