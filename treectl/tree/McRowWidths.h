#pragma once
// The widths of the shown rows in one measure (the rows' extents without
// columns, or one column's cells), counted per width: rows that come, go
// or change add and take away their widths, and the widest is known
// without measuring the others again. Counts that lost track (a width taken
// away that was never added) make the whole invalid, to be counted again.

#include <cstdint>
#include <map>

class TMcRowWidths {
public:
    bool Valid() const { return valid_; }
    // Forgets the counts: the next use counts every shown row again.
    void Invalidate();
    // Empty and valid, for a count of every shown row.
    void StartOver();
    void Add(int32_t width) { ++counts_[width]; }
    void Remove(int32_t width);
    // The widest width counted; 0 without rows.
    int32_t Widest() const { return counts_.empty() ? 0 : counts_.rbegin()->first; }
    bool Empty() const { return counts_.empty(); }

private:
    std::map<int32_t, int32_t> counts_;  // width -> rows of that width
    bool valid_ = false;
};
