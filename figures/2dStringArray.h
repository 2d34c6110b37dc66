#pragma once
// A grid of strings addressed by (column, row). Every row holds exactly
// ColCount() strings; a new array has no rows and no columns.

#include "foundation/Exceptions.h"

#include <cstdint>
#include <string>
#include <vector>

class T2dStringArray {
public:
    int32_t ColCount() const { return colCount_; }
    int32_t RowCount() const { return static_cast<int32_t>(rows_.size()); }

    // A cell outside the grid raises EStringListError.
    const std::string& GetCell(int32_t col, int32_t row) const;
    void SetCell(int32_t col, int32_t row, std::string text);

    // Index may be the count (appending); further out raises EStringListError.
    void InsertCol(int32_t index);
    void InsertRow(int32_t index);
    // An index outside the grid raises Exception with "DeleteCol: index
    // außerhalb des zulässigen Bereichs" (or DeleteRow); nothing changes then.
    void DeleteCol(int32_t index);
    void DeleteRow(int32_t index);
    // Removes the last columns (rows) or appends empty ones; a negative
    // count counts as 0.
    void SetColCount(int32_t count);
    void SetRowCount(int32_t count);

private:
    std::vector<std::vector<std::string>> rows_;
    int32_t colCount_ = 0;
};
