#pragma once
// The grid of the table dialog: one cell per table cell, with the row and
// column headers as the fixed cells, whose texts are rich text. The grid
// never draws cell contents itself (OnDrawCell does); it hosts one rich-text
// editor (TInplaceEdit) over the current cell while editing. The arrow keys
// move the caret inside the cell text and leave the cell only at the text's
// edge; Tab in the last cell may append a row (OnWantAddRow); a click on a
// header selects its row or column, the corner selects everything; a click
// on a data cell opens the editor there at once.
//
// Cells are counted from 0 in data coordinates: the headers are not cells.

#include "figures/RTFProperty.h"
#include "foundation/Exceptions.h"
#include "richtext/editor/widgets/RtCustomRtfEdit.h"

#include <QtWidgets/QTableView>

#include <functional>
#include <string>

class TRTFDrawGrid;
class TRTFDrawGridModel;

// Moving the current cell outside the grid.
ZORBIT_DECLARE_EXCEPTION(EInvalidGridOperation, Exception);

// The cell editor: a frameless rich-text editor that hands the keys that
// leave its cell to the grid.
class TInplaceEdit : public TRtCustomRtfEdit {
    Q_OBJECT
public:
    explicit TInplaceEdit(TRTFDrawGrid& grid);
    // The last arrow key handled, 0 when the last key was no arrow.
    int LastArrowKey = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    friend class TRTFDrawGrid;
    TRTFDrawGrid& grid_;
    bool WholeTextSelected();
};

class TRTFDrawGrid : public QTableView {
    Q_OBJECT
public:
    explicit TRTFDrawGrid(QWidget* parent = nullptr);
    ~TRTFDrawGrid() override;

    int ColCount() const;
    int RowCount() const;
    // New columns and rows take the default size; the current cell stays
    // inside the grid.
    void SetColCount(int count);
    void SetRowCount(int count);
    // A new column (row) at index; the sizes of the others move with them.
    void InsertColumnAt(int index);
    void InsertRowAt(int index);
    void DeleteColumn(int index);
    void DeleteRow(int index);
    int ColWidth(int col) const;
    int RowHeight(int row) const;
    void SetColWidth(int col, int px);
    void SetRowHeight(int row, int px);
    void SetDefaultColWidth(int px);
    void SetDefaultRowHeight(int px);

    int Col() const;
    int Row() const;
    // Raises EInvalidGridOperation outside the grid. The selection becomes the cell.
    void SetCurrent(int col, int row);
    // The selected block (left, top, right, bottom); the current cell when
    // nothing is selected.
    QRect Selection() const;
    void SetSelection(const QRect& cells);
    // Leave edit mode and select whole columns (rows) from the lower to the higher index.
    void SelectColumns(int a, int b);
    void SelectRows(int a, int b);
    void SelectEverything();

    // Edit mode: the editor shown on the current cell. Turning it on
    // collapses the selection to the current cell; turning it off hands the
    // editor's text to OnSetEditText.
    bool EditorMode() const { return editMode_; }
    void SetEditorMode(bool on);
    // Null until the editor is first shown.
    TInplaceEdit* Editor() const { return editor_; }
    void RepaintCell(int col, int row);
    void RepaintAll();

    // Tab: the next (previous) cell, row by row; past the last cell a row is
    // appended when OnWantAddRow accepts, else the first cell.
    void MoveByTab(bool forward);
    // The arrow key's neighbour when there is one; false at the grid's edge.
    bool MoveByArrow(int key);

    // The look the editor of an empty cell starts in, and of a cell emptied by keys.
    TRTFProperty EmptyCellLook{.Size = 10};

    std::function<void(QPainter&, int col, int row, const QRect& rect, bool selected)> OnDrawCell;
    std::function<std::string(int col, int row)> OnGetEditText;
    std::function<void(int col, int row, const std::string& text)> OnSetEditText;
    std::function<void()> OnEditorCreated;
    std::function<void(QMouseEvent*)> OnEditorMouseDown;
    std::function<void(bool& accept)> OnWantAddRow;
    std::function<void()> OnSelectionChanged;
    // Keys of the grid and of the editor (not the arrows) come here first;
    // true when handled.
    std::function<bool(int key, Qt::KeyboardModifiers modifiers)> OnKeyDown;
    // A right click: on a cell (col, row), a column header (row -1), a row
    // header (col -1) or the corner (both -1).
    std::function<void(int col, int row, const QPoint& globalPos)> OnContextClick;

    // Dead keys and input methods compose on the grid too (see inputMethodEvent).
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // For the delegate.
    void PaintCell(QPainter& painter, const QModelIndex& index, const QRect& rect, bool selected);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // A letter composed with a dead key on a cell not in edit starts editing
    // as a typed letter does; a composition begun there opens the editor and
    // shows in it, and the editor takes the focus when it is committed or
    // cancelled.
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TInplaceEdit;
    TRTFDrawGridModel* model_;
    TInplaceEdit* editor_ = nullptr;
    bool editMode_ = false;
    // A composition of an input method begun on a cell not in edit: it shows
    // in the editor while the grid keeps the focus.
    bool composingOnGrid_ = false;
    void EndComposingOnGrid();
    int editorCol_ = -1, editorRow_ = -1;
    bool refilling_ = false;

    void ShowEditor();
    void HideEditor();
    void FillEditor();
    void TakeEditorText();
    void PlaceEditor();
    void HeaderPressed();
    void KeepCurrentInside();
};
