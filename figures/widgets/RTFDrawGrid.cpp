/*
 * Shows a table whose cell contents live with the owner: the model knows just how many rows and
 * columns there are, and text and painting pass through callbacks. One rich-text editor is created
 * on first need, laid over the current cell and reused for the next ones. Whenever the current
 * cell changes during editing, the changed text goes back to the cell it came from before the new
 * cell's text is loaded. Selection, scrolling and resizing end in the same few steps, which store
 * the text, fill the editor or place it again. Keys travel both ways: the grid hands typed letters
 * and input-method compositions to the editor, and the editor hands back keys that leave its cell.
 */
#include "figures/widgets/RTFDrawGrid.h"

#include "figures/RTFText.h"

#include <QtCore/QAbstractTableModel>
#include <QtGui/QGuiApplication>
#include <QtGui/QInputMethod>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyledItemDelegate>

// ---- the model: only a number of rows and columns

class TRTFDrawGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // A valid parent means a cell, and cells of a table have no children, so the counts apply to
    // the root alone.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    // The empty string replaces the base class's default, which would number the sections from 1.
    QVariant headerData(int, Qt::Orientation, int role) const override {
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    }
    // Qt wants the first and last index of the new range, both inclusive, announced before the
    // count changes. Growing from 3 to 5 columns calls this with at 3 and count 2 and announces 3
    // to 4. count must be at least 1, or the range would end before it begins.
    void InsertCols(int at, int count) {
        beginInsertColumns({}, at, at + count - 1);
        cols += count;
        endInsertColumns();
    }
    // The range is inclusive here too: cutting 5 columns to 2 passes at 2 and count 3 and
    // announces 2 to 4. The count must change between the begin and end calls, because views and
    // persistent indexes adjust themselves around them.
    void RemoveCols(int at, int count) {
        beginRemoveColumns({}, at, at + count - 1);
        cols -= count;
        endRemoveColumns();
    }
    void InsertRows(int at, int count) {
        beginInsertRows({}, at, at + count - 1);
        rows += count;
        endInsertRows();
    }
    void RemoveRows(int at, int count) {
        beginRemoveRows({}, at, at + count - 1);
        rows -= count;
        endRemoveRows();
    }
    int rows = 0;
    int cols = 0;
};

namespace {

constexpr int kHeaderSize = 16;

// Passes cell painting straight to the grid without calling the base class, so Qt paints no text
// or selection background of its own into a cell.
class TRTFCellDelegate : public QStyledItemDelegate {
public:
    explicit TRTFCellDelegate(TRTFDrawGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        grid_.PaintCell(*painter, index, option.rect, option.state & QStyle::State_Selected);
    }

private:
    TRTFDrawGrid& grid_;
};

bool IsArrowKey(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

// ---- the cell editor

TInplaceEdit::TInplaceEdit(TRTFDrawGrid& grid) : TRtCustomRtfEdit(grid.viewport()), grid_(grid) {
    setObjectName(QStringLiteral("InplaceEdit"));
    setFrameShape(QFrame::NoFrame);
    // The editor sets its bars' policies from its own scroll-bar style.
    Core().SetScrollBars(TRtScrollStyle::ssNone);
    // Lines wrap at the cell's edge.
    Core().SetWordWrap(true);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    PrepareLabelTextEditor(Core());
    // A link read into a cell, or pasted, shows as the label prints it.
    Text().OnBeforePasteEvent = [this](TRtCustomRtfEditClass*, bool&, TParagraph*& chain) {
        // Cells pasted into the cell (a spreadsheet's, a table's) keep their
        // words apart, as the label prints them: each row a paragraph, its
        // cells parted by tabs. A label's cell shows no table of its own.
        if (Text().PasteUndoKind != 0) Text().PasteRowsAsParagraphs(chain);
        // Runs for every chain, whether or not the rows were turned into paragraphs, and after
        // that step, so it works on the paragraphs that really go into the cell.
        FilterReadLooks(Text(), chain, ReadLinkMarkAsLabelPrintsIt);
    };
}

// Decides whether a plain Left or Right leaves the cell at once. It compares the selected text
// with the whole text, not caret positions, so the direction of the selection does not matter.
bool TInplaceEdit::WholeTextSelected() {
    // An empty cell counts as wholly selected.
    return Core().GetTextLen() == 0 || Core().GetSelText() == Core().GetText();
}

// Sorts the keys in order: arrows first, then Tab, then the keys the grid is to have, then the
// owner's OnKeyDown, and last the rich-text editor. The event counts as accepted unless a branch
// ignores it.
void TInplaceEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    LastArrowKey = 0;
    event->accept();
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && modifiers == Qt::NoModifier && WholeTextSelected()) {
        grid_.MoveByArrow(key);
        return;
    }
    if (IsArrowKey(key)) {
        LastArrowKey = key;
        // Whether the caret stands at an edge is found by trying: the base class handles the key
        // and the caret index is compared afterwards. If it is 5 before and after Right, the grid
        // moves one cell to the right.
        const int32_t before = Text().GetCursorIndex();
        // A plain arrow that merely removes a selection may leave the caret index unchanged. Noted
        // beforehand, this case keeps the user in the cell.
        const bool selection = !(modifiers & Qt::ShiftModifier) && !Core().GetSelText().empty();
        TRtCustomRtfEdit::keyPressEvent(event);
        // The caret did not move: it stood at the text's edge in that direction.
        if (!(modifiers & Qt::ShiftModifier) && !selection && Text().GetCursorIndex() == before)
            grid_.MoveByArrow(key);
        return;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Tab alone goes forward; Backtab, or Tab reported together with Shift, goes back. With
        // Alt the key is swallowed, so no tab character reaches the text.
        if (!(modifiers & Qt::AltModifier)) grid_.MoveByTab(key == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
        return;
    }
    if (key == Qt::Key_Escape || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        // An ignored key event goes on to the parent widgets, which is how the grid gets to see
        // these keys while the editor has the focus.
        event->ignore();
        return;
    }
    if (grid_.OnKeyDown && grid_.OnKeyDown(key, modifiers)) return;
    TRtCustomRtfEdit::keyPressEvent(event);
}

void TInplaceEdit::mousePressEvent(QMouseEvent* event) {
    // The owner hears of the click before the base class handles it, so it still finds the caret
    // and selection as they were.
    if (grid_.OnEditorMouseDown) grid_.OnEditorMouseDown(event);
    TRtCustomRtfEdit::mousePressEvent(event);
}

// ---- the grid

TRTFDrawGrid::TRTFDrawGrid(QWidget* parent) : QTableView(parent), model_(new TRTFDrawGridModel(this)) {
    // The model and the delegate are Qt children of the grid, and the editor later becomes a child
    // of its viewport. Qt deletes them, so the destructor has nothing to do.
    setModel(model_);
    setItemDelegate(new TRTFCellDelegate(*this));
    setEditTriggers(NoEditTriggers);
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectItems);
    setTabKeyNavigation(false);
    setAttribute(Qt::WA_InputMethodEnabled);
    setWordWrap(false);
    horizontalHeader()->setFixedHeight(kHeaderSize);
    verticalHeader()->setFixedWidth(kHeaderSize);
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        // The same lower bound as in SetColWidth() and SetRowHeight(), so dragging a header cannot
        // make a section narrower than the code can.
        header->setMinimumSectionSize(2);
        header->setSectionResizeMode(QHeaderView::Interactive);
        header->setHighlightSections(true);
        header->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(header, &QHeaderView::sectionPressed, this, [this] { HeaderPressed(); });
        // Dragging a header border changes the cell under the editor, so the editor must follow at
        // once.
        connect(header, &QHeaderView::sectionResized, this, [this] { PlaceEditor(); });
    }
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // logicalIndexAt() gives -1 beyond the last section, so a right click on the empty end of
        // the header arrives as (-1, -1).
        if (OnContextClick) OnContextClick(horizontalHeader()->logicalIndexAt(at), -1, horizontalHeader()->mapToGlobal(at));
    });
    connect(verticalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (OnContextClick) OnContextClick(-1, verticalHeader()->logicalIndexAt(at), verticalHeader()->mapToGlobal(at));
    });
    if (auto* corner = findChild<QAbstractButton*>()) {
        connect(corner, &QAbstractButton::clicked, this, [this] { HeaderPressed(); });
    }
}

TRTFDrawGrid::~TRTFDrawGrid() = default;

int TRTFDrawGrid::ColCount() const { return model_->cols; }
int TRTFDrawGrid::RowCount() const { return model_->rows; }

// Adds or removes columns at the right end; a negative count becomes 0. An unchanged count leaves
// the model alone, which matters because its insert and remove need at least one column.
void TRTFDrawGrid::SetColCount(int count) {
    count = std::max(count, 0);
    if (count > model_->cols) model_->InsertCols(model_->cols, count - model_->cols);
    else if (count < model_->cols) model_->RemoveCols(count, model_->cols - count);
    KeepCurrentInside();
}

void TRTFDrawGrid::SetRowCount(int count) {
    count = std::max(count, 0);
    if (count > model_->rows) model_->InsertRows(model_->rows, count - model_->rows);
    else if (count < model_->rows) model_->RemoveRows(count, model_->rows - count);
    KeepCurrentInside();
}

void TRTFDrawGrid::InsertColumnAt(int index) {
    // An index outside the grid is clamped, not refused: 10 in a grid of 3 columns inserts at 3.
    // The next line clamps against the count already raised to 4, so it sizes that same column 3.
    model_->InsertCols(std::clamp(index, 0, model_->cols), 1);
    horizontalHeader()->resizeSection(std::clamp(index, 0, model_->cols - 1), horizontalHeader()->defaultSectionSize());
}

void TRTFDrawGrid::InsertRowAt(int index) {
    model_->InsertRows(std::clamp(index, 0, model_->rows), 1);
    verticalHeader()->resizeSection(std::clamp(index, 0, model_->rows - 1), verticalHeader()->defaultSectionSize());
}

// Unlike inserting, deleting raises an exception for a bad index, since clamping would remove a
// column the caller did not name.
void TRTFDrawGrid::DeleteColumn(int index) {
    if (index < 0 || index >= model_->cols) throw EInvalidGridOperation("Gitterindex außerhalb des zulässigen Bereichs");
    model_->RemoveCols(index, 1);
    KeepCurrentInside();
}

void TRTFDrawGrid::DeleteRow(int index) {
    if (index < 0 || index >= model_->rows) throw EInvalidGridOperation("Gitterindex außerhalb des zulässigen Bereichs");
    model_->RemoveRows(index, 1);
    KeepCurrentInside();
}

int TRTFDrawGrid::ColWidth(int col) const { return horizontalHeader()->sectionSize(col); }
int TRTFDrawGrid::RowHeight(int row) const { return verticalHeader()->sectionSize(row); }
void TRTFDrawGrid::SetColWidth(int col, int px) { horizontalHeader()->resizeSection(col, std::max(px, 2)); }
void TRTFDrawGrid::SetRowHeight(int row, int px) { verticalHeader()->resizeSection(row, std::max(px, 2)); }
void TRTFDrawGrid::SetDefaultColWidth(int px) { horizontalHeader()->setDefaultSectionSize(px); }
void TRTFDrawGrid::SetDefaultRowHeight(int px) { verticalHeader()->setDefaultSectionSize(px); }

// Without a current cell this gives 0, the same as for the first column. Code that must tell the
// two apart asks currentIndex().isValid().
int TRTFDrawGrid::Col() const { return currentIndex().isValid() ? currentIndex().column() : 0; }
int TRTFDrawGrid::Row() const { return currentIndex().isValid() ? currentIndex().row() : 0; }

void TRTFDrawGrid::SetCurrent(int col, int row) {
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        throw EInvalidGridOperation("Gitterindex außerhalb des zulässigen Bereichs");
    const QModelIndex index = model_->index(row, col);
    // In edit mode this leads to currentChanged(), which stores the old cell's text and loads the
    // new one, so callers need not touch the editor themselves.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

// Pulls the current cell back after the grid shrank: column 4 in a grid of 3 columns becomes 2,
// and a missing current cell becomes (0, 0). If the cell is still inside, nothing is called,
// because SetCurrent() would collapse the user's selection.
void TRTFDrawGrid::KeepCurrentInside() {
    if (ColCount() == 0 || RowCount() == 0) return;
    const int col = std::min(Col(), ColCount() - 1), row = std::min(Row(), RowCount() - 1);
    if (!currentIndex().isValid() || currentIndex().column() != col || currentIndex().row() != row) SetCurrent(col, row);
}

// Builds the smallest rectangle around the selected cells, with x as column and y as row. Cells
// (1, 1) and (3, 2) give left 1, top 1, right 3, bottom 2, so cells between them that are not
// selected are included.
QRect TRTFDrawGrid::Selection() const {
    const QModelIndexList cells = selectionModel()->selectedIndexes();
    if (cells.isEmpty()) return {QPoint(Col(), Row()), QPoint(Col(), Row())};
    QRect block(QPoint(cells.first().column(), cells.first().row()), QSize(1, 1));
    for (const QModelIndex& cell : cells) block |= QRect(cell.column(), cell.row(), 1, 1);
    return block;
}

void TRTFDrawGrid::SetSelection(const QRect& cells) {
    const QModelIndex anchor = model_->index(cells.top(), cells.left());
    const QModelIndex end = model_->index(cells.bottom(), cells.right());
    // The bottom right cell becomes the current one. NoUpdate leaves the selection alone here, so
    // that the next line sets the whole block in one step.
    selectionModel()->setCurrentIndex(end, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(anchor, end), QItemSelectionModel::ClearAndSelect);
}

void TRTFDrawGrid::SelectColumns(int a, int b) {
    // Edit mode ends first, so the text goes back to its cell and moving the current cell does not
    // load another one into the editor. The order of a and b is free: 4 and 2 select columns 2 to
    // 4.
    SetEditorMode(false);
    SetSelection(QRect(QPoint(std::max(0, std::min(a, b)), 0), QPoint(std::max(a, b), RowCount() - 1)));
}

void TRTFDrawGrid::SelectRows(int a, int b) {
    SetEditorMode(false);
    SetSelection(QRect(QPoint(0, std::max(0, std::min(a, b))), QPoint(ColCount() - 1, std::max(a, b))));
}

void TRTFDrawGrid::SelectEverything() {
    SetEditorMode(false);
    SetSelection(QRect(QPoint(0, 0), QPoint(ColCount() - 1, RowCount() - 1)));
}

// ---- edit mode and the editor

void TRTFDrawGrid::SetEditorMode(bool on) {
    if (on == editMode_) return;
    // A grid without cells stays out of edit mode without an error. Callers that depend on the
    // mode must look at it again afterwards, as inputMethodEvent() does.
    if (on && (ColCount() == 0 || RowCount() == 0)) return;
    // Set before the editor is shown, because PlaceEditor() does nothing while the mode is off. On
    // leaving, it is already off when the cell is repainted, so PaintCell() draws the cell again.
    editMode_ = on;
    if (on) {
        SetCurrent(Col(), Row());
        ShowEditor();
    } else {
        HideEditor();
    }
    RepaintCell(Col(), Row());
}

void TRTFDrawGrid::ShowEditor() {
    const bool created = editor_ == nullptr;
    if (created) editor_ = new TInplaceEdit(*this);
    // Filled while still hidden on entering edit mode, so FillEditor() does not report the
    // selection; the call at the end of this method does it once, with the editor in place.
    FillEditor();
    PlaceEditor();
    editor_->show();
    // A composition begun on the grid keeps the focus there until it ends:
    // moving the focus would make the input method commit it half done.
    if (!composingOnGrid_) editor_->setFocus(Qt::OtherFocusReason);
    if (created && OnEditorCreated) OnEditorCreated();
    if (OnSelectionChanged) OnSelectionChanged();
}

void TRTFDrawGrid::HideEditor() {
    if (!editor_) return;
    TakeEditorText();
    // Asked before hide(), since a hidden widget loses the focus. Giving it back to the grid keeps
    // the arrow keys and typing working there.
    const bool hadFocus = editor_->hasFocus();
    editor_->hide();
    editorCol_ = editorRow_ = -1;
    if (hadFocus) setFocus(Qt::OtherFocusReason);
}

void TRTFDrawGrid::FillEditor() {
    TRtEditorCore& core = editor_->Core();
    // An empty cell, or one emptied by keys, a cut or an undo, types in a new cell's look.
    HandNewTextLook(core, EmptyCellLook);
    core.Clear();
    const std::string text = OnGetEditText ? OnGetEditText(Col(), Row()) : std::string();
    if (!text.empty()) core.SetText(text);
    core.CancelSelection();
    core.KeyDown(Qt::Key_Home, Qt::ControlModifier);
    core.UpdateInsertAttr();
    // Only a text the user changed goes back to the cell.
    core.SetModified(false);
    // Remembers which cell the text belongs to. When currentChanged() stores the text, Col() and
    // Row() already name the new cell, so they could not serve for that.
    editorCol_ = Col();
    editorRow_ = Row();
    // The owner's tool bar shows the new cell's look.
    if (OnSelectionChanged && editor_->isVisible()) OnSelectionChanged();
}

void TRTFDrawGrid::TakeEditorText() {
    // No text is stored when the editor holds no cell (-1) or when its cell now lies beyond the
    // grid's edge after rows or columns were removed.
    if (!editor_ || editorCol_ < 0 || editorCol_ >= ColCount() || editorRow_ >= RowCount()) return;
    TRtEditorCore& core = editor_->Core();
    if (!core.Modified()) return;
    // Cleared before the callback, so that a nested call coming from the owner does not hand over
    // the same text twice.
    core.SetModified(false);
    if (OnSetEditText) OnSetEditText(editorCol_, editorRow_, core.GetText());
}

void TRTFDrawGrid::PlaceEditor() {
    if (!editor_ || !editMode_) return;
    const QRect cell = visualRect(model_->index(Row(), Col()));
    // The editor is a child of the viewport, so visualRect() fits without conversion. It ends one
    // pixel short at the right and the bottom: a rectangle of 80 by 20 gives an editor of 79 by
    // 19.
    editor_->setGeometry(cell.adjusted(0, 0, -1, -1));
    // The text wraps at the cell's width, not at a page's.
    editor_->Text().SetClientWidth(editor_->viewport()->width());
}

void TRTFDrawGrid::RepaintCell(int col, int row) { viewport()->update(visualRect(model_->index(row, col))); }
void TRTFDrawGrid::RepaintAll() { viewport()->update(); }

void TRTFDrawGrid::PaintCell(QPainter& painter, const QModelIndex& index, const QRect& rect, bool selected) {
    // The editor covers the current cell while editing.
    if (editMode_ && index == currentIndex()) return;
    if (OnDrawCell) OnDrawCell(painter, index.column(), index.row(), rect, selected);
}

void TRTFDrawGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (editMode_ && editor_ && current.isValid() && !refilling_) {
        // Storing the text calls the owner, who may move the current cell again. The flag keeps
        // that nested call from refilling; the outer one then loads whichever cell is current by
        // that time.
        refilling_ = true;
        TakeEditorText();
        FillEditor();
        PlaceEditor();
        refilling_ = false;
    }
    // Headers mark the current row and column.
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
    if (previous.isValid()) viewport()->update(visualRect(previous));
}

void TRTFDrawGrid::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    // The editor covers one cell, so edit mode cannot go on with a larger selection. Leaving it
    // also stores the text.
    if (editMode_ && selectionModel()->selectedIndexes().size() > 1) SetEditorMode(false);
    // Cells chosen by a drag or Shift and the arrows are a selection too.
    if (OnSelectionChanged) OnSelectionChanged();
}

void TRTFDrawGrid::HeaderPressed() {
    // QTableView does the selecting itself. Edit mode must still end here, because in a grid of
    // one row a whole column is a single cell and selectionChanged() would let the editor stay.
    SetEditorMode(false);
    if (OnSelectionChanged) OnSelectionChanged();
}

void TRTFDrawGrid::scrollContentsBy(int dx, int dy) {
    // The base class goes first here and in the next two methods, since the cell's rectangle is
    // right only after the view has updated its offsets and sizes.
    QTableView::scrollContentsBy(dx, dy);
    PlaceEditor();
}

void TRTFDrawGrid::updateGeometries() {
    QTableView::updateGeometries();
    PlaceEditor();
}

void TRTFDrawGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    PlaceEditor();
}

// ---- keys and mouse

void TRTFDrawGrid::MoveByTab(bool forward) {
    if (ColCount() == 0 || RowCount() == 0) return;
    int col = Col(), row = Row();
    // In a grid of 3 columns and 2 rows, Tab goes from (2, 0) to (0, 1). From (2, 1) it asks
    // OnWantAddRow and goes to (0, 2) in the new row, or to (0, 0) if refused. Backwards from (0,
    // 0) it reaches (2, 1) and adds no row.
    if (forward) {
        if (++col >= ColCount()) {
            col = 0;
            if (++row >= RowCount()) {
                bool accept = false;
                if (OnWantAddRow) OnWantAddRow(accept);
                // row already equals the old row count, which is the index of the new row. The row
                // must exist before SetCurrent(), which raises an exception outside the grid.
                if (accept) SetRowCount(RowCount() + 1);
                else row = 0;
            }
        }
    } else if (--col < 0) {
        col = ColCount() - 1;
        if (--row < 0) row = RowCount() - 1;
    }
    SetCurrent(col, row);
    if (editMode_ && editor_) editor_->setFocus(Qt::TabFocusReason);
}

bool TRTFDrawGrid::MoveByArrow(int key) {
    int col = Col(), row = Row();
    switch (key) {
        case Qt::Key_Left: --col; break;
        case Qt::Key_Right: ++col; break;
        case Qt::Key_Up: --row; break;
        case Qt::Key_Down: ++row; break;
        default: return false;
    }
    // Checked here so that an arrow at the edge is a quiet false and not the exception of
    // SetCurrent().
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return false;
    SetCurrent(col, row);
    return true;
}

void TRTFDrawGrid::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        MoveByTab(key == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    if (!IsArrowKey(key) && OnKeyDown && OnKeyDown(key, event->modifiers())) return;
    const QString text = event->text();
    // Characters below 32 are control characters, such as Return (13) and Escape (27), and must
    // not open the editor.
    const bool typed = !text.isEmpty() && text.at(0).unicode() >= 32 &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if ((typed || key == Qt::Key_F2) && !editMode_) {
        SetEditorMode(true);
        // The same event goes on to the editor, so the letter that opened it is not lost. F2 opens
        // the editor and enters nothing.
        if (typed && editor_) editor_->keyPressEvent(event);
        return;
    }
    QTableView::keyPressEvent(event);
}

void TRTFDrawGrid::inputMethodEvent(QInputMethodEvent* event) {
    const bool commit = !event->commitString().isEmpty();
    const bool preediting = !event->preeditString().isEmpty();
    if (composingOnGrid_ && editMode_ && editor_) {
        // The composition shows in the editor; once committed or cancelled
        // the editor takes the focus.
        QApplication::sendEvent(editor_, event);
        if (commit || !preediting) {
            // Cleared before the focus moves, because the grid's focusOutEvent() would otherwise
            // treat the composition as abandoned.
            composingOnGrid_ = false;
            editor_->setFocus(Qt::OtherFocusReason);
        }
        updateMicroFocus();
        return;
    }
    composingOnGrid_ = false;
    if (!editMode_ && (commit || preediting)) {
        // Set before edit mode starts, since ShowEditor() reads it to leave the focus on the grid.
        // With a dead key, the accent arrives as preedit text and opens the editor this way; the
        // finished letter comes as a commit in a later event and takes the branch above. A commit
        // without a composition gives the editor the focus at once.
        composingOnGrid_ = preediting && !commit;
        SetEditorMode(true);
        if (!editMode_) composingOnGrid_ = false;
    }
    if (editMode_ && editor_) {
        QApplication::sendEvent(editor_, event);
        // Makes the input method ask again for the caret's place, now answered by the editor, so
        // its window appears at the text.
        if (composingOnGrid_) updateMicroFocus();
        return;
    }
    QTableView::inputMethodEvent(event);
}

// While a composition begun on the grid shows in the editor, the editor
// answers, its rectangles in the grid's pixels.
QVariant TRTFDrawGrid::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (composingOnGrid_ && editor_) {
        const QVariant answer = editor_->inputMethodQuery(query);
        // With the editor at (60, 40) in the grid, a caret rectangle at (5, 2) is reported at (65,
        // 42).
        if (answer.userType() == QMetaType::QRect) return answer.toRect().translated(editor_->mapTo(this, QPoint()));
        return answer;
    }
    // The model does not mark its cells as editable, so the grid itself must say that it takes
    // composed input.
    if (query == Qt::ImEnabled) return true;
    return QTableView::inputMethodQuery(query);
}

// A composition on the grid ends without a trace when the user goes
// elsewhere (after the input method committed what it takes as done).
void TRTFDrawGrid::EndComposingOnGrid() {
    if (!composingOnGrid_) return;
    composingOnGrid_ = false;
    if (editor_) editor_->Core().DropPreedit();
}

void TRTFDrawGrid::focusOutEvent(QFocusEvent* event) {
    EndComposingOnGrid();
    QTableView::focusOutEvent(event);
}

void TRTFDrawGrid::mousePressEvent(QMouseEvent* event) {
    if (composingOnGrid_) {
        // The commit may come back through inputMethodEvent() and finish the composition there;
        // the next call then finds nothing to do. Otherwise it drops what is left.
        QGuiApplication::inputMethod()->commit();
        EndComposingOnGrid();
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        if (index.isValid() && OnContextClick) {
            // The clicked cell becomes current and the only one selected before the owner is
            // called, so a menu acts on that cell. A right click beside the cells does nothing.
            SetCurrent(index.column(), index.row());
            OnContextClick(index.column(), index.row(), event->globalPosition().toPoint());
        }
        return;
    }
    QTableView::mousePressEvent(event);
    // With Shift or Ctrl the click changes the selection, which the base class has just done, so
    // the editor stays closed.
    if (event->button() != Qt::LeftButton || !index.isValid() || (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        return;
    // One click opens the editor on the cell, the caret where the click was.
    SetEditorMode(true);
    if (editor_ && editor_->isVisible()) {
        // The press went to the grid, so the editor gets it replayed in its own coordinates: with
        // its viewport at (100, 40), a click at (112, 47) becomes (12, 7). The release follows
        // directly, so that no drag selection stays open.
        const QPoint at = editor_->viewport()->mapFrom(viewport(), event->position().toPoint());
        editor_->Core().MouseDown(at.x(), at.y(), false, false);
        editor_->Core().MouseUp(at.x(), at.y(), false);
    }
    if (OnSelectionChanged) OnSelectionChanged();
}
