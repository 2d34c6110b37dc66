/*
 * Keeps a rectangular grid as a vector of rows, each a vector of strings. The column count is
 * stored separately, because a grid without rows can still have columns. Each change of the
 * columns therefore has to touch all rows and colCount_ together.
 */
#include "figures/2dStringArray.h"

#include "foundation/Localizer.h"
#include "foundation/WideStrings.h"

#include <algorithm>

namespace {

void CheckListIndex(int32_t index, int32_t count) {
    if (index < 0 || index >= count) throw EStringListError(LocalizedFormat("IDS_LISTINDEXERROR", {index}));
}

}  // namespace

const std::string& T2dStringArray::GetCell(int32_t col, int32_t row) const {
    CheckListIndex(row, RowCount());
    CheckListIndex(col, colCount_);
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void T2dStringArray::SetCell(int32_t col, int32_t row, std::string text) {
    CheckListIndex(row, RowCount());
    CheckListIndex(col, colCount_);
    rows_[static_cast<size_t>(row)][static_cast<size_t>(col)] = std::move(text);
}

void T2dStringArray::InsertCol(int32_t index) {
    // One more than the count is allowed, so that the end is a valid place: with 3 columns, index
    // 3 appends and index 4 throws.
    CheckListIndex(index, colCount_ + 1);
    for (std::vector<std::string>& row : rows_) row.insert(row.begin() + index, std::string());
    ++colCount_;
}

void T2dStringArray::InsertRow(int32_t index) {
    CheckListIndex(index, RowCount() + 1);
    // The new row gets its full width at once, which keeps the grid rectangular.
    rows_.insert(rows_.begin() + index, std::vector<std::string>(static_cast<size_t>(colCount_)));
}

void T2dStringArray::DeleteCol(int32_t index) {
    if (index < 0 || index >= colCount_) throw Exception("DeleteCol: index außerhalb des zulässigen Bereichs");
    for (std::vector<std::string>& row : rows_) row.erase(row.begin() + index);
    --colCount_;
}

void T2dStringArray::DeleteRow(int32_t index) {
    if (index < 0 || index >= RowCount()) throw Exception("DeleteRow: index außerhalb des zulässigen Bereichs");
    rows_.erase(rows_.begin() + index);
}

void T2dStringArray::SetColCount(int32_t count) {
    count = std::max(count, 0);
    if (count == colCount_) return;
    for (std::vector<std::string>& row : rows_) row.resize(static_cast<size_t>(count));
    colCount_ = count;
}

void T2dStringArray::SetRowCount(int32_t count) {
    count = std::max(count, 0);
    // The second argument fills only added rows; the remaining rows keep their contents.
    rows_.resize(static_cast<size_t>(count), std::vector<std::string>(static_cast<size_t>(colCount_)));
}
