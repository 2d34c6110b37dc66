/*
 * Draws and steers a grid of equally sized cells whose leading columns and rows stay in place
 * while the others scroll by whole cells. leftCol_ and topRow_ name the first scrolled cell in
 * view, and cell rectangles, mouse hits, painting and scroll bars are all worked out from them.
 * Keys and clicks reach FocusCell, which may be refused by SelectCell and otherwise moves the
 * current cell and brings it into view. Scrolling by key, wheel or bar ends in MoveTopLeft, which
 * clamps the place, repaints and reports. The draw grid passes drawing and the question of
 * selection on to callbacks.
 */
#include "pictures/widgets/ZRGrid.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace {

const char* const kIndexOutOfRange = "Gitterindex außerhalb des zulässigen Bereichs";
const char* const kFixedColsTooBig = "Die Anzahl fester Spalten muß kleiner sein als die Spaltenanzahl";
const char* const kFixedRowsTooBig = "Die Anzahl fester Zeilen muß kleiner sein als die Zeilenanzahl";
// The angleDelta of one notch of a usual wheel.
constexpr int32_t kWheelStep = 120;

}  // namespace

TZRCustomGrid::TZRCustomGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    color_ = palette().color(QPalette::Base);
    fixedColor_ = palette().color(QPalette::Button);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::StyledPanel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Qt no longer clears the viewport before painting, so paintEvent has to fill the whole
    // exposed area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    UpdateScrollBars();
}

// ---- sizes and counts

void TZRCustomGrid::SetColCount(int32_t value) {
    // At least one column remains, and at least one of them is not fixed. Going from 5 columns
    // with 2 fixed to 2 columns leaves 1 fixed, and the current column becomes 1.
    value = std::max(value, 1);
    if (fixedCols_ >= value) fixedCols_ = value - 1;
    colCount_ = value;
    col_ = std::clamp(col_, fixedCols_, colCount_ - 1);
    // MaxTop reads the count and the fixed columns, so both must have their new values by now. The
    // view is clamped directly, without the report that MoveTopLeft makes.
    leftCol_ = std::clamp(leftCol_, fixedCols_, MaxTop(true));
    UpdateScrollBars();
    viewport()->update();
}

void TZRCustomGrid::SetRowCount(int32_t value) {
    value = std::max(value, 1);
    if (fixedRows_ >= value) fixedRows_ = value - 1;
    rowCount_ = value;
    row_ = std::clamp(row_, fixedRows_, rowCount_ - 1);
    topRow_ = std::clamp(topRow_, fixedRows_, MaxTop(false));
    UpdateScrollBars();
    viewport()->update();
}

void TZRCustomGrid::SetFixedCols(int32_t value) {
    // Where SetColCount lowers the fixed columns to fit, this setter refuses a bad value, and it
    // throws before anything is changed.
    if (value < 0) throw EInvalidGridOperation(kIndexOutOfRange);
    if (value >= colCount_) throw EInvalidGridOperation(kFixedColsTooBig);
    fixedCols_ = value;
    // Only the lower bound can be broken here, as the count stays the same.
    col_ = std::max(col_, fixedCols_);
    leftCol_ = std::clamp(leftCol_, fixedCols_, MaxTop(true));
    UpdateScrollBars();
    viewport()->update();
}

void TZRCustomGrid::SetFixedRows(int32_t value) {
    if (value < 0) throw EInvalidGridOperation(kIndexOutOfRange);
    if (value >= rowCount_) throw EInvalidGridOperation(kFixedRowsTooBig);
    fixedRows_ = value;
    row_ = std::max(row_, fixedRows_);
    topRow_ = std::clamp(topRow_, fixedRows_, MaxTop(false));
    UpdateScrollBars();
    viewport()->update();
}

void TZRCustomGrid::SetDefaultColWidth(int32_t value) {
    // At least 1, so that Pitch is never 0 where it divides, even with a line width of 0.
    colWidth_ = std::max(value, 1);
    UpdateScrollBars();
    viewport()->update();
}

void TZRCustomGrid::SetDefaultRowHeight(int32_t value) {
    rowHeight_ = std::max(value, 1);
    UpdateScrollBars();
    viewport()->update();
}

void TZRCustomGrid::SetGridLineWidth(int32_t value) {
    lineWidth_ = std::max(value, 0);
    UpdateScrollBars();
    viewport()->update();
}

void TZRCustomGrid::SetOptions(TZRGridOptions value) {
    options_ = value;
    viewport()->update();
}

void TZRCustomGrid::SetColor(const QColor& value) {
    color_ = value;
    viewport()->update();
}

void TZRCustomGrid::SetFixedColor(const QColor& value) {
    fixedColor_ = value;
    viewport()->update();
}

// The distance from the start of one cell to the start of the next: a width of 64 with a line of 1
// gives 65.
int32_t TZRCustomGrid::Pitch(bool columns) const { return (columns ? colWidth_ : rowHeight_) + lineWidth_; }

// Includes the line after the last fixed cell, so this is where the first scrolled cell starts.
int32_t TZRCustomGrid::FixedExtent(bool columns) const { return (columns ? fixedCols_ : fixedRows_) * Pitch(columns); }

// Counts the cells from first on that fit completely behind the fixed ones. The last one needs no
// room for its line: 194 pixels with cells of 64 and lines of 1 hold (194 - 64) / 65 + 1 = 3
// cells, where 194 / 65 would give 2.
int32_t TZRCustomGrid::WholeCellsFrom(bool columns, int32_t first) const {
    const int32_t extent = (columns ? viewport()->width() : viewport()->height()) - FixedExtent(columns);
    const int32_t size = columns ? colWidth_ : rowHeight_;
    // Without this, a small negative difference would divide to 0 and the added 1 would report a
    // whole cell.
    if (extent < size) return 0;
    const int32_t whole = (extent - size) / Pitch(columns) + 1;
    // Near the end of the grid fewer cells may be left than would fit.
    return std::min(whole, (columns ? colCount_ : rowCount_) - first);
}

// The largest first cell that still fills the view: with 100 rows, 1 fixed and room for 10, it is
// 90, showing rows 90 to 99. At least one cell counts as fitting, so even a tiny view can reach
// the last one. The result is never below the fixed count, which the clamps rely on.
int32_t TZRCustomGrid::MaxTop(bool columns) const {
    const int32_t count = columns ? colCount_ : rowCount_;
    const int32_t fixed = columns ? fixedCols_ : fixedRows_;
    const int32_t fits = std::max(1, WholeCellsFrom(columns, fixed));
    return std::max(fixed, count - fits);
}

int32_t TZRCustomGrid::VisibleColCount() const { return WholeCellsFrom(true, leftCol_); }
int32_t TZRCustomGrid::VisibleRowCount() const { return WholeCellsFrom(false, topRow_); }

// Empty for a cell outside the grid, scrolled away or starting beyond the viewport. A cell cut off
// by the edge gets its full size, and the line after a cell is not part of it.
QRect TZRCustomGrid::CellRect(int32_t col, int32_t row) const {
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return {};
    if ((col >= fixedCols_ && col < leftCol_) || (row >= fixedRows_ && row < topRow_)) return {};
    // With 1 fixed column, leftCol_ at 4 and a pitch of 65, column 5 starts at 65 + (5 - 4) * 65 =
    // 130.
    const int32_t x = col < fixedCols_ ? col * Pitch(true) : FixedExtent(true) + (col - leftCol_) * Pitch(true);
    const int32_t y = row < fixedRows_ ? row * Pitch(false) : FixedExtent(false) + (row - topRow_) * Pitch(false);
    if (x >= viewport()->width() || y >= viewport()->height()) return {};
    return {x, y, colWidth_, rowHeight_};
}

// The reverse of CellRect, except that the line after a cell counts as part of it. With 1 fixed
// column, leftCol_ at 4 and a pitch of 65, x = 140 gives 4 + 75 / 65 = 5. A point past the last
// column or row gives -1 for both parts.
QPoint TZRCustomGrid::MouseCoord(const QPoint& point) const {
    if (point.x() < 0 || point.y() < 0) return {-1, -1};
    auto index = [&](bool columns, int32_t at) {
        const int32_t fixedExtent = FixedExtent(columns);
        const int32_t i = at < fixedExtent ? at / Pitch(columns)
                                           : (columns ? leftCol_ : topRow_) + (at - fixedExtent) / Pitch(columns);
        return i < (columns ? colCount_ : rowCount_) ? i : -1;
    };
    const int32_t col = index(true, point.x()), row = index(false, point.y());
    if (col < 0 || row < 0) return {-1, -1};
    return {col, row};
}

void TZRCustomGrid::InvalidateCell(int32_t col, int32_t row) {
    const QRect r = CellRect(col, row);
    if (!r.isEmpty()) viewport()->update(r);
}

// ---- the current cell and the view

void TZRCustomGrid::CheckIndex(int32_t col, int32_t row) const {
    // Checks against the counts only, so a fixed cell passes; the key and mouse handlers keep off
    // the fixed cells themselves.
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) throw EInvalidGridOperation(kIndexOutOfRange);
}

void TZRCustomGrid::FocusCell(int32_t col, int32_t row) {
    CheckIndex(col, row);
    if (col != col_ || row != row_) {
        // A refusal leaves both the current cell and the view alone. The cell that is already
        // current is not asked about again, but is still brought into view.
        if (!SelectCell(col, row)) return;
        // The old cell is marked for repaint before the move and the new one after it, so that
        // both lose or gain their highlight.
        InvalidateCell(col_, row_);
        col_ = col;
        row_ = row;
        InvalidateCell(col_, row_);
    }
    ClampInView(col_, row_);
}

// The view moves only for a cell before it or more than one cell beyond
// the fully visible ones; the cell then becomes the last fully visible one.
void TZRCustomGrid::ClampInView(int32_t col, int32_t row) {
    int32_t left = leftCol_, top = topRow_;
    // A fixed column is always at its place, so it needs no scrolling.
    if (col >= fixedCols_) {
        const int32_t lastWhole = leftCol_ + std::max(1, VisibleColCount()) - 1;
        if (col < leftCol_) left = col;
        else if (col > lastWhole + 1) left = col - std::max(1, WholeCellsFrom(true, fixedCols_)) + 1;
    }
    if (row >= fixedRows_) {
        // With topRow_ at 5 and 10 whole rows, the last whole row is 14. Row 15 leaves the view as
        // it is, while row 16 gives a top of 16 - 10 + 1 = 7. The new top uses the count from the
        // fixed rows, because the count from topRow_ shrinks near the end of the grid.
        const int32_t lastWhole = topRow_ + std::max(1, VisibleRowCount()) - 1;
        if (row < topRow_) top = row;
        else if (row > lastWhole + 1) top = row - std::max(1, WholeCellsFrom(false, fixedRows_)) + 1;
    }
    MoveTopLeft(left, top);
}

// Any value may be passed, as MoveTopLeft clamps it; scrolling past an end simply does nothing.
void TZRCustomGrid::SetTopRow(int32_t value) { MoveTopLeft(leftCol_, value); }
void TZRCustomGrid::SetLeftCol(int32_t value) { MoveTopLeft(value, topRow_); }

void TZRCustomGrid::MoveTopLeft(int32_t leftCol, int32_t topRow) {
    leftCol = std::clamp(leftCol, fixedCols_, MaxTop(true));
    topRow = std::clamp(topRow, fixedRows_, MaxTop(false));
    // An unchanged place causes neither a repaint nor a report.
    if (leftCol == leftCol_ && topRow == topRow_) return;
    leftCol_ = leftCol;
    topRow_ = topRow;
    UpdateScrollBars();
    viewport()->update();
    // Comes last, so that a handler finds the new place and matching scroll bars.
    TopLeftChanged();
}

void TZRCustomGrid::TopLeftChanged() {
    if (OnTopLeftChanged) OnTopLeftChanged(*this);
}

void TZRCustomGrid::UpdateScrollBars() {
    // Setting a range or value can call scrollContentsBy at once, while the other bar still has
    // its old value. The flag keeps such a call from moving the view.
    syncingBars_ = true;
    QScrollBar* bars[] = {horizontalScrollBar(), verticalScrollBar()};
    for (bool columns : {true, false}) {
        QScrollBar* bar = bars[columns ? 0 : 1];
        const int32_t fixed = columns ? fixedCols_ : fixedRows_;
        // The bars count from the first cell that is not fixed: with 100 rows, 1 fixed and room
        // for 10, the range is 0 to 89 and topRow_ 1 is value 0.
        bar->setRange(0, MaxTop(columns) - fixed);
        bar->setPageStep(std::max(1, WholeCellsFrom(columns, fixed)));
        bar->setSingleStep(1);
        // Set after the range, since a scroll bar cuts its value to the range it has at that time.
        bar->setValue((columns ? leftCol_ : topRow_) - fixed);
    }
    syncingBars_ = false;
}

// The pixel offsets are ignored; the bars' values plus the fixed counts give the new first cell.
void TZRCustomGrid::scrollContentsBy(int, int) {
    if (syncingBars_) return;
    MoveTopLeft(fixedCols_ + horizontalScrollBar()->value(), fixedRows_ + verticalScrollBar()->value());
}

void TZRCustomGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
    // A larger view lowers MaxTop, and passing the present place lets MoveTopLeft clamp it. With
    // 100 rows and 1 fixed, a top of 90 moves to 80 when 20 rows fit instead of 10.
    MoveTopLeft(leftCol_, topRow_);
}

// ---- painting

void TZRCustomGrid::PaintCell(QPainter& painter, int32_t col, int32_t row, const QRect& rect) {
    // A cell in a fixed row or column is drawn as fixed and never as selected, even if it is the
    // current one.
    const bool fixed = col < fixedCols_ || row < fixedRows_;
    TGridDrawState state = fixed ? gdFixed : 0;
    if (!fixed && col == col_ && row == row_) {
        state |= gdSelected;
        if (hasFocus()) state |= gdFocused;
    }
    if (defaultDrawing_) {
        // Without the focus the current cell is highlighted. With it, the highlight appears only
        // if one of the two options asks for it; otherwise the dotted frame alone marks the cell.
        const bool highlight = (state & gdSelected) &&
                               (!(state & gdFocused) || (options_ & (goDrawFocusSelected | goRowSelect)));
        painter.fillRect(rect, fixed ? fixedColor_ : highlight ? palette().color(QPalette::Highlight) : color_);
    }
    DrawCell(painter, col, row, rect, state);
    if (defaultDrawing_ && (state & gdFocused)) {
        QPen pen(palette().color(QPalette::Text), 1, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A pen of width 1 draws one pixel beyond the right and bottom of the rectangle, so it is
        // made smaller to stay within the cell's clip.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

// The line after a cell: its far edge, lineWidth_ wide; fixed lines black,
// cell lines silver (grey on a silver grid).
void TZRCustomGrid::DrawLines(QPainter& painter) {
    if (lineWidth_ <= 0) return;
    const QColor cellLine = color_ == QColor(192, 192, 192) ? QColor(128, 128, 128) : QColor(192, 192, 192);
    const int32_t width = viewport()->width(), height = viewport()->height();
    auto lines = [&](bool columns, bool fixedLines) {
        const uint32_t option = columns ? (fixedLines ? goFixedVertLine : goVertLine)
                                        : (fixedLines ? goFixedHorzLine : goHorzLine);
        if (!(options_ & option)) return;
        const int32_t fixed = columns ? fixedCols_ : fixedRows_;
        const int32_t first = fixedLines ? 0 : (columns ? leftCol_ : topRow_);
        const int32_t end = fixedLines ? fixed : (columns ? colCount_ : rowCount_);
        const int32_t start = fixedLines ? 0 : FixedExtent(columns);
        const int32_t size = columns ? colWidth_ : rowHeight_;
        for (int32_t i = first; i < end; ++i) {
            // The line starts right behind its cell: with a start of 65, a pitch of 65 and a size
            // of 64, the first lies at 129.
            const int32_t at = start + (i - first) * Pitch(columns) + size;
            if (at >= (columns ? width : height)) break;
            painter.fillRect(columns ? QRect(at, 0, lineWidth_, height) : QRect(0, at, width, lineWidth_),
                             fixedLines ? QColor(Qt::black) : cellLine);
        }
    };
    // The fixed lines come last, so that black covers the cell lines where they cross.
    lines(true, false);
    lines(false, false);
    lines(true, true);
    lines(false, true);
}

void TZRCustomGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    // Covers the area behind the last cell and the gaps whose lines are switched off.
    painter.fillRect(event->rect(), color_);
    DrawLines(painter);
    auto visible = [&](bool columns, int32_t i) {
        return i < (columns ? fixedCols_ : fixedRows_) || i >= (columns ? leftCol_ : topRow_);
    };
    for (int32_t row = 0; row < rowCount_; ++row) {
        if (!visible(false, row)) continue;
        bool rowShown = false;
        for (int32_t col = 0; col < colCount_; ++col) {
            if (!visible(true, col)) continue;
            const QRect r = CellRect(col, row);
            if (r.isEmpty()) {
                // Once a cell of the row was shown, an empty rectangle means the right edge is
                // passed, so the rest of the row can be skipped.
                if (rowShown) break;
                continue;
            }
            rowShown = true;
            if (!r.intersects(event->rect())) continue;
            painter.save();
            // Keeps a cell's drawing off its neighbours and the lines; restore also undoes any pen
            // or brush that it set.
            painter.setClipRect(r);
            PaintCell(painter, col, row, r);
            painter.restore();
        }
        // A scrolled row with nothing to show lies below the viewport, and so do the rows after
        // it.
        if (!rowShown && row >= std::max(fixedRows_, topRow_)) break;
    }
}

// ---- keyboard and mouse

void TZRCustomGrid::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // At least 1, so that paging still moves when no whole row fits.
    const int32_t page = std::max(1, VisibleRowCount());
    int32_t col = col_, row = row_;
    switch (event->key()) {
    case Qt::Key_Up:
        // With Ctrl only the view scrolls; the current cell stays where it is, even out of sight.
        if (ctrl) return SetTopRow(topRow_ - 1);
        --row;
        break;
    case Qt::Key_Down:
        if (ctrl) return SetTopRow(topRow_ + 1);
        ++row;
        break;
    case Qt::Key_Left:
        col -= ctrl ? std::max(1, VisibleColCount()) : 1;
        break;
    case Qt::Key_Right:
        col += ctrl ? std::max(1, VisibleColCount()) : 1;
        break;
    case Qt::Key_PageUp:
        // With Ctrl the current cell goes to the first row in view, and with PageDown to the last
        // whole one: topRow_ 5 and a page of 10 give row 14.
        row = ctrl ? topRow_ : row - page;
        break;
    case Qt::Key_PageDown:
        row = ctrl ? topRow_ + page - 1 : row + page;
        break;
    case Qt::Key_Home:
        col = fixedCols_;
        if (ctrl) row = fixedRows_;
        break;
    case Qt::Key_End:
        col = colCount_ - 1;
        if (ctrl) row = rowCount_ - 1;
        break;
    default:
        return QAbstractScrollArea::keyPressEvent(event);
    }
    // The steps above may run past an end; clamping here keeps FocusCell from throwing and keeps
    // the cell out of the fixed area.
    FocusCell(std::clamp(col, fixedCols_, colCount_ - 1), std::clamp(row, fixedRows_, rowCount_ - 1));
}

void TZRCustomGrid::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return;
    const QPoint cell = MouseCoord(event->position().toPoint());
    // Also sorts out the -1 of a click beside the cells, as the fixed counts are never negative.
    if (cell.x() >= fixedCols_ && cell.y() >= fixedRows_) FocusCell(cell.x(), cell.y());
}

// Follows the mouse over the cells in view; beyond an edge nothing scrolls.
void TZRCustomGrid::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const QPoint at = event->position().toPoint();
    // MouseCoord would name a cell for a point past the right or bottom edge too, and FocusCell
    // would then scroll to it.
    if (!viewport()->rect().contains(at)) return;
    const QPoint cell = MouseCoord(at);
    if (cell.x() < fixedCols_ || cell.y() < fixedRows_) return;
    FocusCell(cell.x(), cell.y());
}

void TZRCustomGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && OnDblClick) OnDblClick(*this);
}

void TZRCustomGrid::wheelEvent(QWheelEvent* event) {
    // Touchpads and fine wheels send parts of a notch; they add up, and a turn
    // the other way starts afresh. An event without a vertical part (a finger
    // drifting sideways) keeps what was turned so far, whichever way.
    const int32_t delta = event->angleDelta().y();
    if (delta != 0 && (delta < 0) != (wheelRemainder_ < 0)) wheelRemainder_ = 0;
    wheelRemainder_ += delta;
    // Three parts of 50 add up to 150, which gives one notch and leaves 30. Division rounds toward
    // zero, so -150 gives -1 and leaves -30.
    const int32_t notches = wheelRemainder_ / kWheelStep;
    wheelRemainder_ -= notches * kWheelStep;
    // Accepted even when no full notch is reached, so that a parent widget does not scroll with
    // the parts.
    event->accept();
    if (notches == 0) return;
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(*this, notches, handled);
    // A positive turn moves toward the first row, one row for each notch, unless the handler has
    // set handled.
    if (!handled) SetTopRow(topRow_ - notches);
}

// ---- the draw grid

void TZRDrawGrid::DrawCell(QPainter& painter, int32_t col, int32_t row, const QRect& rect, TGridDrawState state) {
    if (!OnDrawCell) return;
    QRect r = rect;
    if (layoutDirection() == Qt::RightToLeft) r.moveLeft(viewport()->width() - rect.right() - 1);
    OnDrawCell(*this, painter, col, row, r, state);
}

bool TZRDrawGrid::SelectCell(int32_t col, int32_t row) {
    // Every cell may be selected unless the handler sets this to false.
    bool canSelect = true;
    if (OnSelectCell) OnSelectCell(*this, col, row, canSelect);
    return canSelect;
}
