// The thumbnail grid: the wheel scrolls the view, dragging beyond an edge
// does not, and the partly visible row after the whole ones is entered
// without scrolling.
#include "pictures/widgets/ZRGrid.h"

#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>

namespace {

// 4 columns of 25 and 10 rows of 20 pixels; the view is 100 x 70: rows 0 to
// 2 whole, row 3 half.
struct GridFixture {
    TZRDrawGrid grid;
    GridFixture() {
        grid.setFrameShape(QFrame::NoFrame);
        grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid.SetFixedCols(0);
        grid.SetFixedRows(0);
        grid.SetGridLineWidth(0);
        grid.SetDefaultColWidth(25);
        grid.SetDefaultRowHeight(20);
        grid.SetColCount(4);
        grid.SetRowCount(10);
        grid.resize(100, 70);
        grid.FocusCell(0, 0);
        grid.show();
        QApplication::processEvents();
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&grid, &press);
    }
    void Wheel(int delta, int sideways = 0) {
        QWheelEvent wheel(QPointF(10, 10), grid.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(sideways, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &wheel);
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), grid.viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &event);
    }
};

}  // namespace

TEST(ZRGrid, WheelScrollsTheViewNotTheCurrentCell) {
    GridFixture f;
    f.grid.resize(100, 80);  // rows 0 to 3 whole
    QApplication::processEvents();
    int topLeftChanges = 0;
    f.grid.OnTopLeftChanged = [&](TZRCustomGrid&) { ++topLeftChanges; };
    f.grid.FocusCell(1, 2);
    f.Wheel(-120);
    EXPECT_EQ(f.grid.TopRow(), 1);
    EXPECT_EQ(std::pair(f.grid.Col(), f.grid.Row()), std::pair(1, 2));
    EXPECT_EQ(topLeftChanges, 1);
    f.Wheel(-360);
    EXPECT_EQ(f.grid.TopRow(), 4);
    f.Wheel(-1200);  // the last row stays at the bottom
    EXPECT_EQ(f.grid.TopRow(), 6);
    f.Wheel(240);
    EXPECT_EQ(f.grid.TopRow(), 4);
    // The owner may take the turn.
    f.grid.OnMouseWheel = [](TZRCustomGrid&, int32_t, bool& handled) { handled = true; };
    f.Wheel(-120);
    EXPECT_EQ(f.grid.TopRow(), 4);
}

// Touchpads and fine wheels send parts of a notch: they add up to whole rows,
// also with sideways-only events between them, and turning back starts
// counting afresh.
TEST(ZRGrid, PartialWheelStepsAddUpToRows) {
    GridFixture f;
    f.grid.resize(100, 80);
    QApplication::processEvents();
    for (int i = 0; i < 4; ++i) f.Wheel(-30);
    EXPECT_EQ(f.grid.TopRow(), 1);
    for (const int step : {-30, 30}) {
        const int before = f.grid.TopRow();
        for (int i = 0; i < 4; ++i) {
            f.Wheel(step);
            f.Wheel(0, -40);  // the finger drifts sideways
        }
        EXPECT_EQ(f.grid.TopRow(), before - step / 30) << step;
    }
    for (int i = 0; i < 5; ++i) f.Wheel(-50);  // 250: two rows, 10 left over
    EXPECT_EQ(f.grid.TopRow(), 3);
    f.Wheel(100);  // the other way: the 10 left over do not count against it
    EXPECT_EQ(f.grid.TopRow(), 3);
    f.Wheel(20);
    EXPECT_EQ(f.grid.TopRow(), 2);
}

TEST(ZRGrid, KeepsInViewWithOnePartlyVisibleRowTolerated) {
    GridFixture f;
    ASSERT_EQ(f.grid.VisibleRowCount(), 3);
    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        int row, top;
    } steps[] = {
        {Qt::Key_Down, Qt::NoModifier, 1, 0},  {Qt::Key_Down, Qt::NoModifier, 2, 0},
        {Qt::Key_Down, Qt::NoModifier, 3, 0},  // the half row: no scrolling
        {Qt::Key_Down, Qt::NoModifier, 4, 2},  // one further: row 4 becomes the last whole row
        {Qt::Key_Up, Qt::NoModifier, 3, 2},    {Qt::Key_Up, Qt::NoModifier, 2, 2},
        {Qt::Key_Up, Qt::NoModifier, 1, 1},    {Qt::Key_Down, Qt::ControlModifier, 1, 2},
        {Qt::Key_End, Qt::ControlModifier, 9, 7}, {Qt::Key_Home, Qt::ControlModifier, 0, 0},
        {Qt::Key_PageDown, Qt::NoModifier, 3, 0}, {Qt::Key_PageDown, Qt::NoModifier, 6, 4},
    };
    for (const Step& s : steps) {
        f.Key(s.key, s.modifiers);
        EXPECT_EQ(f.grid.Row(), s.row) << "key " << s.key;
        EXPECT_EQ(f.grid.TopRow(), s.top) << "key " << s.key;
    }
}

TEST(ZRGrid, DraggingBelowTheBottomDoesNotScroll) {
    GridFixture f;
    f.Mouse(QEvent::MouseButtonPress, {30, 10}, Qt::LeftButton);
    EXPECT_EQ(std::pair(f.grid.Col(), f.grid.Row()), std::pair(1, 0));
    f.Mouse(QEvent::MouseMove, {30, 45}, Qt::LeftButton);
    EXPECT_EQ(f.grid.Row(), 2);
    f.Mouse(QEvent::MouseMove, {30, 150}, Qt::LeftButton);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(f.grid.TopRow(), 0);
    EXPECT_EQ(f.grid.Row(), 2);
}

TEST(ZRGrid, CountsAndWrongUses) {
    TZRDrawGrid grid;
    EXPECT_EQ(std::pair(grid.FixedCols(), grid.FixedRows()), std::pair(1, 1));
    grid.SetColCount(0);
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.FixedCols(), 0);
    EXPECT_THROW(grid.SetFixedCols(1), EInvalidGridOperation);
    EXPECT_THROW(grid.FocusCell(0, 5), EInvalidGridOperation);
    grid.SetRowCount(3);
    EXPECT_EQ(grid.FixedRows(), 1);
    // A cell the owner refuses does not become current.
    grid.OnSelectCell = [](TZRDrawGrid&, int32_t, int32_t row, bool& canSelect) { canSelect = row != 2; };
    grid.FocusCell(0, 2);
    EXPECT_EQ(grid.Row(), 1);
    try {
        grid.SetFixedRows(3);
        ADD_FAILURE();
    } catch (const EInvalidGridOperation& e) {
        EXPECT_STREQ(e.what(), "Die Anzahl fester Zeilen muß kleiner sein als die Zeilenanzahl");
    }
}
