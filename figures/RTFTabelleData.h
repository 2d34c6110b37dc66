#pragma once
// The content of a table figure: a grid of cells whose texts are RTF, with
// column widths and row heights in millimetres. Each cell has a text drawer
// of its own that keeps the parsed and wrapped text between paints; the
// table draws itself turned about its centre, texts first, then the rules.
//
// The table stream (little-endian): int32 version (1), int32 columns C,
// int32 rows R, C single widths, R single heights, C int32 dialog widths,
// R int32 dialog heights, single default width, single default height, then
// the C x R cell texts row by row, each an int32 length and its bytes.

#include "figures/2dStringArray.h"
#include "figures/RTFProperty.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TRTFDrawer;
class TScaleCanvas;
class TStream;

class TRTFTabelleData {
public:
    // A stream naming more cells than this is refused.
    static constexpr int64_t kMaxCells = 65536;
    static constexpr int32_t kStreamVersion = 1;
    // The dialog's pixel sizes hold this in entry 0 until the dialog laid them out.
    static constexpr int32_t kNotLaidOut = -1;

    // Three columns of 20 mm, three rows of 5 mm, nine empty cells.
    TRTFTabelleData();
    ~TRTFTabelleData();
    TRTFTabelleData(const TRTFTabelleData&) = delete;
    TRTFTabelleData& operator=(const TRTFTabelleData&) = delete;

    int32_t ColCount() const { return Cells.ColCount(); }
    int32_t RowCount() const { return Cells.RowCount(); }
    float ColWidth(int32_t i) const { return ColWidths.at(static_cast<size_t>(i)); }
    float RowHeight(int32_t i) const { return RowHeights.at(static_cast<size_t>(i)); }
    void SetColWidth(int32_t i, float w) { ColWidths.at(static_cast<size_t>(i)) = w; }
    void SetRowHeight(int32_t i, float h) { RowHeights.at(static_cast<size_t>(i)) = h; }
    // The widths of the first n columns (heights of the first n rows) added
    // from the first, in single precision.
    float ColPosition(int32_t n) const;
    float RowPosition(int32_t n) const;
    float TotalWidth() const { return ColPosition(ColCount()); }
    float TotalHeight() const { return RowPosition(RowCount()); }

    int32_t GetDialogColWidth(int32_t i) const { return DialogColWidths.at(static_cast<size_t>(i)); }
    void SetDialogColWidth(int32_t i, int32_t px) { DialogColWidths.at(static_cast<size_t>(i)) = px; }
    int32_t GetDialogRowHeight(int32_t i) const { return DialogRowHeights.at(static_cast<size_t>(i)); }
    void SetDialogRowHeight(int32_t i, int32_t px) { DialogRowHeights.at(static_cast<size_t>(i)) = px; }

    // The drawers keep the old text until UpdateCellDrawers.
    const std::string& GetCellText(int32_t col, int32_t row) const { return Cells.GetCell(col, row); }
    void SetCellText(int32_t col, int32_t row, std::string text) { Cells.SetCell(col, row, std::move(text)); }

    // Every width (height) scaled so that they fill the box's width (height)
    // in mm; a side or total without length leaves them as they are, so that
    // their proportions come back when the box grows again.
    void StretchTo(double width, double height);
    // Sizes read from a file that do not fill the box are stretched to it, as
    // the table figure keeps them (those that do keep their sizes bit for
    // bit); negative or endless sizes come from a damaged file and stay.
    void FitReadSizes(double width, double height);

    // New columns (rows) take the default width (height), new dialog sizes 0.
    void SetColCount(int32_t count);
    void SetRowCount(int32_t count);
    // The new column takes the width of the column that was at index, or of
    // the one before it when appended, or the default width in a table
    // without columns. Rows alike.
    void InsertCol(int32_t index);
    void InsertRow(int32_t index);
    // An index outside the grid raises the grid's error; nothing changes then.
    void DeleteCol(int32_t index);
    void DeleteRow(int32_t index);

    // The table in the box of centre and size (mm), turned clockwise by angle
    // degrees about its centre: each cell's text in the cell less 0.5 mm on
    // every side, then, unless the canvas's pen is clear, the rules with that
    // pen (as long as the box, at most as long as the table).
    void Draw(TScaleCanvas& canvas, float cx, float cy, float w, float h, float angle);
    // The box (mm) a cell's text is set in: the cell less the insets, never
    // less than nothing.
    float CellTextWidth(int32_t col) const;
    float CellTextHeight(int32_t row) const;
    // Whether the drawer's text, drawn in the cell at the table's sizes, has
    // lines of text left out (Draw leaves out what does not fit the height).
    bool LeavesTextOut(TRTFDrawer& drawer, int32_t col, int32_t row) const;

    void SaveToStream(TStream& stream) const;
    // A damaged stream (negative or too many cells, a length past the end,
    // cut short) raises EReadError with the invalid-file message and leaves
    // the table as it was.
    void LoadFromStream(TStream& stream);
    // Everything through the stream, the drawers rebuilt; and NewCellLook.
    void Assign(const TRTFTabelleData& source);
    // The table dialog on a copy; on OK the table takes the copy. True on OK.
    bool Edit();

    // One drawer per cell, each given its cell's text anew; a text that is
    // no readable RTF gives an empty cell and is kept as it is.
    void UpdateCellDrawers();
    const TRTFDrawer& CellDrawer(int32_t col, int32_t row) const;
    // Whether the cell's own text (as of UpdateCellDrawers) has lines left out.
    bool CellLeavesTextOut(int32_t col, int32_t row);

    std::vector<float> ColWidths;
    std::vector<float> RowHeights;
    std::vector<int32_t> DialogColWidths;
    std::vector<int32_t> DialogRowHeights;
    float DefaultColWidth = 20.0f;
    float DefaultRowHeight = 5.0f;
    T2dStringArray Cells;
    // The look the table dialog starts a cell typed into for the first time
    // in (a new table's: the tool bar's font); not stored with the table.
    TRTFProperty NewCellLook{.Size = 10};

private:
    std::vector<std::unique_ptr<TRTFDrawer>> cellDrawers_;
};

// Every column the same width (every row the same height), the total kept.
void EqualizeColWidths(TRTFTabelleData& data);
void EqualizeRowHeights(TRTFTabelleData& data);
