#pragma once
// TRtTableSelect: the small drop-down in which the user drags out the
// columns and rows of a new table on a grid of square cells and chooses
// whether it gets borders. ShowTablePicker runs it below the sending
// control and inserts the table on OK.

#include <QtWidgets/QDialog>

#include <functional>

class QLabel;
class QToolButton;
class TRtEditorCore;
class TRtTableGrid;

class TRtTableSelect : public QDialog {
public:
    explicit TRtTableSelect(QWidget* parent = nullptr);

    // The size chosen; never below one column and one row.
    int32_t Columns() const;
    int32_t Rows() const;
    bool Borders() const;
    // The grid cell under a grid point: rounded to the nearest grid line.
    static QSize CellsAt(QPoint point, int32_t cellSize);
    TRtTableGrid* Grid() const { return grid_; }
    // Puts the form below the control (or at the mouse) fully on the screen.
    void PlaceBelow(const QWidget* sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TRtTableGrid* grid_;
    QToolButton* borders_;
    QLabel* status_;

    void SizeChanged();
};

// Runs the picker and inserts the chosen table at the cursor; false on cancel.
bool ShowTablePicker(QWidget* parent, const QWidget* sender, TRtEditorCore& core);

// The grid of the picker.
class TRtTableGrid : public QWidget {
public:
    explicit TRtTableGrid(QWidget* parent);
    int32_t CellSize() const;
    int32_t Columns() const { return columns_; }
    int32_t Rows() const { return rows_; }
    std::function<void()> OnSizeChange;
    std::function<void(bool ok)> OnDoubleClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int32_t columns_ = 0;
    int32_t rows_ = 0;
    bool tracking_ = false;

    void TrackTo(QPoint point);
};
