#pragma once
// What the children of a wide level hold, added up in blocks of about
// kBlock children: the items and the shown rows before a child are summed
// block by block and then child by child inside one block, and the child
// that holds a given row is found the same way. A block grows or shrinks
// with the children inserted into it or removed from it (and splits when it
// has grown to twice its size), so that inserting or deleting one child
// costs a walk over the blocks, not over the children.

#include "treectl/support/McList.h"

#include <cstdint>
#include <vector>

class TMcTreeItem;

struct TMcSubtreeCounts {
    int32_t items = 0;  // the child and everything below it
    int32_t rows = 0;   // the rows the child and its subtree show while its parent is open
    TMcSubtreeCounts& operator+=(const TMcSubtreeCounts& other) {
        items += other.items;
        rows += other.rows;
        return *this;
    }
    TMcSubtreeCounts& operator-=(const TMcSubtreeCounts& other) {
        items -= other.items;
        rows -= other.rows;
        return *this;
    }
};

class TMcChildSums {
public:
    static constexpr int32_t kBlock = 512;
    // A children list this long or longer keeps block sums.
    static constexpr int32_t kWide = 2 * kBlock;

    explicit TMcChildSums(const TMcListOf<TMcTreeItem>& children);

    // The child now at index was inserted, with its counts.
    void Inserted(const TMcListOf<TMcTreeItem>& children, int32_t index, TMcSubtreeCounts counts);
    // The child at index (before its removal) was removed, with its counts.
    void Removed(int32_t index, TMcSubtreeCounts counts);
    void Changed(int32_t index, TMcSubtreeCounts delta);
    // The counts of the children before index.
    TMcSubtreeCounts Before(const TMcListOf<TMcTreeItem>& children, int32_t index) const;
    // The child whose rows hold the row (counted over the children's rows
    // from 0) and the rows before it; -1 beyond the last row.
    int32_t ChildOfRow(const TMcListOf<TMcTreeItem>& children, int32_t row, int32_t& rowsBefore) const;

private:
    struct Block {
        int32_t count = 0;
        TMcSubtreeCounts sums;
    };
    // The block that holds the index, and the index of its first child.
    size_t BlockOf(int32_t index, int32_t& first) const;
    void Split(const TMcListOf<TMcTreeItem>& children, size_t block, int32_t first);

    std::vector<Block> blocks_;
    int32_t total_ = 0;  // the children counted
};
