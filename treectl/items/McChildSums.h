#pragma once
// What the children of a wide level hold, added up in blocks of about
// kBlock children: the items and the shown rows before a child are summed
// block by block and then child by child inside one block, and the child
// that holds a given row is found the same way. A block grows or shrinks
// with the children inserted into it or removed from it (and splits when it
// has grown to twice its size), so that inserting or deleting one child
// costs a step per level of a Fenwick tree of the blocks' counts (which
// finds the block of a child), not a walk over the children or the blocks.

#include "treectl/items/McChildTexts.h"
#include "treectl/support/McGapList.h"

#include "foundation/BlockPool.h"

#include <cstdint>
#include <vector>

class TMcTreeItem;

// The children of an item: a thousand children put in at the front or in
// the middle of a level of a million cost a step each, not a move of the
// level each. Beside them, what their texts bound of their widths.
class TMcChildList : public TMcGapList<TMcTreeItem*> {
public:
    // From blocks of many, as the items are: the lists of a tree's folders
    // lie together, so that a child deleted at random finds its parent's
    // list without a miss of the address cache.
    static void* operator new(size_t size) { return TBlockPool<TMcChildList>::Take(size); }
    static void operator delete(void* p, size_t size) noexcept { TBlockPool<TMcChildList>::Give(p, size); }

    TMcChildTexts texts;
};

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

    explicit TMcChildSums(const TMcChildList& children);

    // The child now at index was inserted, with its counts.
    void Inserted(const TMcChildList& children, int32_t index, TMcSubtreeCounts counts);
    // The child at index (before its removal) was removed, with its counts.
    void Removed(int32_t index, TMcSubtreeCounts counts);
    void Changed(int32_t index, TMcSubtreeCounts delta);
    // The counts of the children before index.
    TMcSubtreeCounts Before(const TMcChildList& children, int32_t index) const;
    // The child whose rows hold the row (counted over the children's rows
    // from 0) and the rows before it; -1 beyond the last row.
    int32_t ChildOfRow(const TMcChildList& children, int32_t row, int32_t& rowsBefore) const;

private:
    struct Block {
        int32_t count = 0;
        TMcSubtreeCounts sums;
    };
    // The block that holds the index, and the index of its first child.
    size_t BlockOf(int32_t index, int32_t& first) const;
    void Split(const TMcChildList& children, size_t block, int32_t first);
    // The Fenwick tree of the blocks' counts, made again when blocks come or go.
    void IndexBlocks();
    void CountChanged(size_t block, int32_t delta);

    std::vector<Block> blocks_;
    std::vector<int32_t> counts_;  // Fenwick tree over blocks_[].count, from 1
    int32_t total_ = 0;  // the children counted
};
