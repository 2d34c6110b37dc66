#pragma once
// The scrollable cell grid of the picture browser: a draw grid whose cells
// the owner paints, with a current cell, fixed rows and columns, and a view
// that scrolls by whole cells. Three behaviours differ from the common draw
// grid:
//  1. the mouse wheel scrolls the view a line per notch (parts of a notch add up) and leaves the
//     current cell where it is (unless OnMouseWheel handles the turn);
//  2. dragging with the button held beyond an edge does not scroll;
//  3. a new current cell in the partly visible row or column just after the
//     fully visible ones does not scroll the view; one further does.
// Column and row sizing, moving and the in-place editor are not offered.

#include "foundation/Exceptions.h"

#include <QtWidgets/QAbstractScrollArea>

#include <cstdint>
#include <functional>

ZORBIT_DECLARE_EXCEPTION(EInvalidGridOperation, Exception);

enum TZRGridOption : uint32_t {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goDrawFocusSelected = 1u << 5,
    goRowSizing = 1u << 6,
    goColSizing = 1u << 7,
    goRowMoving = 1u << 8,
    goColMoving = 1u << 9,
    goEditing = 1u << 10,
    goTabs = 1u << 11,
    goRowSelect = 1u << 12,
    goAlwaysShowEditor = 1u << 13,
    goThumbTracking = 1u << 14,
};
using TZRGridOptions = uint32_t;

enum TGridDrawStateFlag : uint32_t { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = uint32_t;

class TZRCustomGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TZRCustomGrid(QWidget* parent = nullptr);

    int32_t ColCount() const { return colCount_; }
    void SetColCount(int32_t value);
    int32_t RowCount() const { return rowCount_; }
    void SetRowCount(int32_t value);
    int32_t FixedCols() const { return fixedCols_; }
    void SetFixedCols(int32_t value);
    int32_t FixedRows() const { return fixedRows_; }
    void SetFixedRows(int32_t value);
    int32_t DefaultColWidth() const { return colWidth_; }
    void SetDefaultColWidth(int32_t value);
    int32_t DefaultRowHeight() const { return rowHeight_; }
    void SetDefaultRowHeight(int32_t value);
    int32_t GridLineWidth() const { return lineWidth_; }
    void SetGridLineWidth(int32_t value);
    TZRGridOptions Options() const { return options_; }
    void SetOptions(TZRGridOptions value);
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool value) { defaultDrawing_ = value; }
    QColor Color() const { return color_; }
    void SetColor(const QColor& value);
    QColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(const QColor& value);

    int32_t Col() const { return col_; }
    int32_t Row() const { return row_; }
    void SetCol(int32_t value) { FocusCell(value, row_); }
    void SetRow(int32_t value) { FocusCell(col_, value); }
    // Makes the cell current (asking SelectCell) and scrolls it into view.
    void FocusCell(int32_t col, int32_t row);
    int32_t TopRow() const { return topRow_; }
    void SetTopRow(int32_t value);
    int32_t LeftCol() const { return leftCol_; }
    void SetLeftCol(int32_t value);
    // Cells shown whole, not counting the fixed ones.
    int32_t VisibleColCount() const;
    int32_t VisibleRowCount() const;
    // The cell in viewport pixels; empty when it is not visible.
    QRect CellRect(int32_t col, int32_t row) const;
    // The cell under the viewport point; (-1, -1) off the cells.
    QPoint MouseCoord(const QPoint& point) const;
    void InvalidateCell(int32_t col, int32_t row);

    // Wheel: handled = true keeps the grid from scrolling.
    std::function<void(TZRCustomGrid& sender, int32_t notches, bool& handled)> OnMouseWheel;
    std::function<void(TZRCustomGrid& sender)> OnTopLeftChanged;
    std::function<void(TZRCustomGrid& sender)> OnDblClick;

protected:
    virtual void DrawCell(QPainter& painter, int32_t col, int32_t row, const QRect& rect, TGridDrawState state) = 0;
    virtual bool SelectCell(int32_t col, int32_t row) { return true; }
    virtual void TopLeftChanged();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int32_t Pitch(bool columns) const;
    int32_t FixedExtent(bool columns) const;
    // Scrolling cells shown whole from the start index.
    int32_t WholeCellsFrom(bool columns, int32_t first) const;
    int32_t MaxTop(bool columns) const;
    void MoveTopLeft(int32_t leftCol, int32_t topRow);
    void ClampInView(int32_t col, int32_t row);
    void UpdateScrollBars();
    void CheckIndex(int32_t col, int32_t row) const;
    void DrawLines(QPainter& painter);
    void PaintCell(QPainter& painter, int32_t col, int32_t row, const QRect& rect);

    int32_t colCount_ = 5, rowCount_ = 5, fixedCols_ = 1, fixedRows_ = 1;
    int32_t colWidth_ = 64, rowHeight_ = 24, lineWidth_ = 1;
    TZRGridOptions options_ = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    bool defaultDrawing_ = true;
    QColor color_, fixedColor_;
    int32_t col_ = 1, row_ = 1, leftCol_ = 1, topRow_ = 1;
    int32_t wheelRemainder_ = 0;  // wheel turn short of a notch
    bool syncingBars_ = false;
};

class TZRDrawGrid : public TZRCustomGrid {
    Q_OBJECT
public:
    using TDrawCellEvent =
        std::function<void(TZRDrawGrid& sender, QPainter& painter, int32_t col, int32_t row, const QRect& rect,
                           TGridDrawState state)>;
    using TSelectCellEvent = std::function<void(TZRDrawGrid& sender, int32_t col, int32_t row, bool& canSelect)>;

    using TZRCustomGrid::TZRCustomGrid;

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;

protected:
    void DrawCell(QPainter& painter, int32_t col, int32_t row, const QRect& rect, TGridDrawState state) override;
    bool SelectCell(int32_t col, int32_t row) override;
};
