/*
 * Lets the user drag out a table size on a grid in a popup and has the editor core insert the
 * table. The grid turns mouse positions into counts of columns and rows, which may be 0, and
 * reports a change through its callback; the form then renews the status line and grows when the
 * choice reaches the grid's edge. The form's own getters raise 0 to 1, so OK without any drag
 * stands for a single cell.
 */
#include "richtext/editor/widgets/RtTableSelect.h"

#include "foundation/Localizer.h"
#include "richtext/editor/RtEditorCore.h"

#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <functional>

// ================= the grid

TRtTableGrid::TRtTableGrid(QWidget* parent) : QWidget(parent) {
    setMinimumSize(119, 98);
    setMouseTracking(false);
}

// The lower bound of 4 keeps the step above zero, without which the line loops in paintEvent would
// not end.
int32_t TRtTableGrid::CellSize() const { return std::max(4, fontMetrics().boundingRect(QStringLiteral("A")).height()); }

void TRtTableGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    const int32_t h = CellSize();
    // Before any drag one cell is highlighted, matching the 1 by 1 that the form reports for it.
    p.fillRect(QRect(0, 0, h * std::max(1, columns_), h * std::max(1, rows_)), palette().color(QPalette::Highlight));
    p.setPen(palette().color(QPalette::Mid));
    for (int32_t x = 0; x <= width(); x += h) p.drawLine(x, 0, x, height());
    for (int32_t y = 0; y <= height(); y += h) p.drawLine(0, y, width(), y);
}

void TRtTableGrid::TrackTo(QPoint point) {
    const QSize cells = TRtTableSelect::CellsAt(point, CellSize());
    // Moves within the same cell stop here, so they neither repaint the grid nor make the form
    // grow again.
    if (cells.width() == columns_ && cells.height() == rows_) return;
    columns_ = cells.width();
    rows_ = cells.height();
    // Called after both counts are stored, because SizeChanged reads them back from the grid.
    if (OnSizeChange) OnSizeChange();
    update();
}

void TRtTableGrid::mousePressEvent(QMouseEvent* event) {
    tracking_ = true;
    TrackTo(event->position().toPoint());
}

void TRtTableGrid::mouseMoveEvent(QMouseEvent* event) {
    if (tracking_) TrackTo(event->position().toPoint());
}

void TRtTableGrid::mouseReleaseEvent(QMouseEvent*) { tracking_ = false; }

void TRtTableGrid::mouseDoubleClickEvent(QMouseEvent*) {
    // The first press of the double click has already set the counts. One in the left half of the
    // first column leaves 0 columns, and the form takes that as cancel.
    if (OnDoubleClick) OnDoubleClick(columns_ > 0);
}

// ================= the form

TRtTableSelect::TRtTableSelect(QWidget* parent) : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint) {
    setWindowTitle(LocalizedText("IDS_RTTABLENEW"));
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(2, 2, 2, 2);
    const auto button = [&](const QString& hint, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(this);
        b->setAutoRaise(true);
        b->setFixedSize(25, 25);
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icon));
        buttons->addWidget(b);
        return b;
    };
    borders_ = button(LocalizedText("IDS_RTTABLEBORDERS"), QStyle::SP_FileDialogDetailedView);
    borders_->setCheckable(true);
    borders_->setChecked(true);
    QToolButton* cancel = button(LocalizedText("IDS_RTTABLECANCEL"), QStyle::SP_DialogCancelButton);
    QToolButton* ok = button(LocalizedText("IDS_RTTABLEINSERT"), QStyle::SP_DialogOkButton);
    buttons->addStretch();
    connect(cancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(ok, &QToolButton::clicked, this, &QDialog::accept);

    grid_ = new TRtTableGrid(this);
    grid_->OnSizeChange = [this] { SizeChanged(); };
    grid_->OnDoubleClick = [this](bool hasColumns) { hasColumns ? accept() : reject(); };
    status_ = new QLabel(this);
    status_->setFixedHeight(21);
    status_->setFrameShape(QFrame::Panel);
    status_->setFrameShadow(QFrame::Sunken);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(grid_, 1);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addLayout(buttons);
    top->addLayout(right, 1);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(1, 1, 1, 1);
    all->setSpacing(0);
    all->addLayout(top, 1);
    all->addWidget(status_);
    resize(151, 121);
    // Comes last, as it needs the grid and the status label; it writes the starting text "1 X1".
    SizeChanged();
}

int32_t TRtTableSelect::Columns() const { return std::max(1, grid_->Columns()); }
int32_t TRtTableSelect::Rows() const { return std::max(1, grid_->Rows()); }
bool TRtTableSelect::Borders() const { return borders_->isChecked(); }

QSize TRtTableSelect::CellsAt(QPoint point, int32_t cellSize) {
    const int32_t h = std::max(1, cellSize);
    // Adding half a cell rounds to the nearest line: with cells of 16, x = 23 gives 31 / 16 = 1
    // and x = 24 gives 32 / 16 = 2. Points left of or above the grid give 0.
    return {std::max(0, (point.x() + h / 2) / h), std::max(0, (point.y() + h / 2) / h)};
}

void TRtTableSelect::SizeChanged() {
    status_->setText(QStringLiteral("%1 X%2").arg(Columns()).arg(Rows()));
    // The growth test uses the grid's raw counts. With cells of 16 and a grid 119 wide, 7 columns
    // take 112 and fit, while 8 take 128 and widen the form by 18.
    const int32_t h = grid_->CellSize();
    // The grid grows while the choice reaches its edge.
    const int32_t growX = h * grid_->Columns() >= grid_->width() ? h + 2 : 0;
    const int32_t growY = h * grid_->Rows() >= grid_->height() ? h + 2 : 0;
    if (growX || growY) resize(width() + growX, height() + growY);
}

void TRtTableSelect::keyPressEvent(QKeyEvent* event) {
    // QDialog's own handling of Return clicks a default push button, and this form has only tool
    // buttons.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
    } else if (event->key() == Qt::Key_Escape) {
        reject();
    } else {
        QDialog::keyPressEvent(event);
    }
}

void TRtTableSelect::PlaceBelow(const QWidget* sender) {
    QPoint at = sender ? sender->mapToGlobal(QPoint(0, sender->height())) : QCursor::pos();
    if (const QScreen* screen = sender ? sender->screen() : this->screen()) {
        const QRect area = screen->availableGeometry();
        // QRect::right is the last pixel inside, hence the + 1: on a screen from 0 to 1919 a form
        // 151 wide starts at 1769 at most. The outer max wins if the form is wider than the
        // screen, so its left edge stays visible.
        at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - height())));
    }
    move(at);
}

bool ShowTablePicker(QWidget* parent, const QWidget* sender, TRtEditorCore& core) {
    TRtTableSelect picker(parent);
    picker.PlaceBelow(sender);
    if (picker.exec() != QDialog::Accepted) return false;
    // False can therefore also be the core's answer, not just a cancelled picker.
    return core.InsertTableAtCursor(picker.Columns(), picker.Rows(), picker.Borders());
}
