/*
 * Sums the children's subtree counts in blocks, so that the totals before a child, or the child at
 * a row, are found by stepping over whole blocks and walking a single one. A Fenwick tree over the
 * block sizes, counts_, leads from a child's index to its block. The owner must report each change
 * of the list; Inserted has to come after the list holds the new child, because Split reads the
 * list again.
 */
#include "treectl/items/McChildSums.h"

#include "treectl/items/McTreeItem.h"

#include <algorithm>
#include <bit>

TMcChildSums::TMcChildSums(const TMcChildList& children) {
    const int32_t count = children.Count();
    auto child = children.begin();
    for (int32_t first = 0; first < count; first += kBlock) {
        Block block;
        block.count = std::min(kBlock, count - first);
        for (int32_t i = 0; i < block.count; ++i, ++child) block.sums += (*child)->SubtreeCounts();
        blocks_.push_back(block);
    }
    total_ = count;
    IndexBlocks();
}

// Builds the tree in one pass, each entry adding itself to the next one that covers it: blocks of
// 3, 5 and 2 give counts_ 0, 3, 8, 2. Needed whenever blocks are added or erased, as their numbers
// shift.
void TMcChildSums::IndexBlocks() {
    const size_t size = blocks_.size();
    counts_.assign(size + 1, 0);
    for (size_t b = 1; b <= size; ++b) {
        counts_[b] += blocks_[b - 1].count;
        const size_t up = b + (b & (~b + 1));
        if (up <= size) counts_[up] += counts_[b];
    }
}

void TMcChildSums::CountChanged(size_t block, int32_t delta) {
    blocks_[block].count += delta;
    for (size_t b = block + 1; b < counts_.size(); b += b & (~b + 1)) counts_[b] += delta;
}

// The last block for an index past the children (one put in at the end).
size_t TMcChildSums::BlockOf(int32_t index, int32_t& first) const {
    const size_t size = blocks_.size();
    if (size == 0) {
        first = 0;
        return 0;
    }
    size_t block = 0;  // the blocks before the one that holds the index
    int32_t rest = index;
    // Goes down the tree by halving steps: with sizes 3, 5 and 2, index 8 takes step 2 (8 <= 8),
    // rest becomes 0, and block 2 starts at 8.
    for (size_t step = std::bit_floor(size); step > 0; step >>= 1) {
        if (block + step <= size && counts_[block + step] <= rest) {
            block += step;
            rest -= counts_[block];
        }
    }
    if (block == size) {
        first = total_ - blocks_.back().count;
        return size - 1;
    }
    first = index - rest;
    return block;
}

void TMcChildSums::Split(const TMcChildList& children, size_t block, int32_t first) {
    Block second;
    second.count = blocks_[block].count - kBlock;
    auto child = children.From(first + kBlock);
    for (int32_t i = first + kBlock; i < first + blocks_[block].count; ++i, ++child) second.sums += (*child)->SubtreeCounts();
    blocks_[block].count = kBlock;
    // Only the second half is summed anew; the first keeps the difference.
    blocks_[block].sums -= second.sums;
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(block) + 1, second);
    IndexBlocks();
}

void TMcChildSums::Inserted(const TMcChildList& children, int32_t index, TMcSubtreeCounts counts) {
    if (blocks_.empty()) {
        blocks_.emplace_back();
        IndexBlocks();
    }
    int32_t first;
    const size_t b = BlockOf(index, first);
    CountChanged(b, 1);
    blocks_[b].sums += counts;
    ++total_;
    if (blocks_[b].count >= 2 * kBlock) Split(children, b, first);
}

void TMcChildSums::Removed(int32_t index, TMcSubtreeCounts counts) {
    int32_t first;
    const size_t b = BlockOf(index, first);
    if (b >= blocks_.size()) return;
    CountChanged(b, -1);
    blocks_[b].sums -= counts;
    --total_;
    // Empty blocks are not kept, so blocks_ is empty again once the last child goes.
    if (blocks_[b].count == 0) {
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
        IndexBlocks();
    }
}

void TMcChildSums::Changed(int32_t index, TMcSubtreeCounts delta) {
    int32_t first;
    const size_t b = BlockOf(index, first);
    if (b < blocks_.size()) blocks_[b].sums += delta;
}

TMcSubtreeCounts TMcChildSums::Before(const TMcChildList& children, int32_t index) const {
    TMcSubtreeCounts sums;
    int32_t first = 0;
    for (const Block& block : blocks_) {
        if (index < first + block.count) break;
        sums += block.sums;
        first += block.count;
    }
    auto child = children.From(first);
    for (int32_t i = first; i < index; ++i, ++child) sums += (*child)->SubtreeCounts();
    return sums;
}

int32_t TMcChildSums::ChildOfRow(const TMcChildList& children, int32_t row, int32_t& rowsBefore) const {
    int32_t first = 0, rows = 0;
    for (const Block& block : blocks_) {
        if (row < rows + block.sums.rows) {
            auto child = children.From(first);
            for (int32_t i = first; i < first + block.count; ++i, ++child) {
                const int32_t own = (*child)->SubtreeCounts().rows;
                // A child without rows is passed over: with rows 1, 0 and 3, row 1 gives child 2
                // and rowsBefore 1.
                if (row < rows + own) {
                    rowsBefore = rows;
                    return i;
                }
                rows += own;
            }
            return -1;  // the block's sums disagree with its children: never when kept in step
        }
        rows += block.sums.rows;
        first += block.count;
    }
    // The row lies past all children; rowsBefore is left unset.
    return -1;
}
