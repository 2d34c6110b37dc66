// The editor actions over a focused editor: state from the command masks,
// shortcuts given up while disabled, running commands, cancelling.
#include "EditorFixture.h"

#include "richtext/editor/widgets/RtEditorActions.h"
#include "richtext/editor/widgets/RtTableSelect.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolBar>

#include <gtest/gtest.h>

namespace {

// An editor holding two known paragraphs. The checks below see them as "Erste Zeile|zweite|"
// through Plain(), which shows each paragraph's end as a bar, and with "\r\n" in place of the bars
// through Selected().
struct TActionEditor : TShownEditor {
    TActionEditor() {
        edit.Core().SetTextLoadFormat("RTF");
        edit.SetText("{\\rtf1\\ansi Erste Zeile\\par zweite\\par}");
    }
};

}  // namespace

TEST(EditorActions, StylesGiveCommandsCaptionsAndShortcuts) {
    TActionEditor e;
    // Made without a parent and after the editor, the actions are destroyed before the editor they
    // point at.
    TRtACopy copy(nullptr);
    TRtADeleteText del(nullptr);
    EXPECT_EQ(copy.Group(), kRtGroupEdit);
    EXPECT_EQ(copy.Index(), 1);
    EXPECT_EQ(copy.text(), "Copy");
    EXPECT_EQ(copy.ImageIndex, 14);
    EXPECT_EQ(del.Index(), 11);
    EXPECT_EQ(del.shortcut(), QKeySequence(QKeySequence::Delete));
    EXPECT_FALSE(copy.Update());  // no target yet
    EXPECT_FALSE(copy.Execute());

    copy.SetControl(&e.edit);
    ASSERT_TRUE(e.edit.hasFocus());
    EXPECT_TRUE(copy.HandlesTarget(&e.edit));
    ASSERT_TRUE(copy.Update());
    EXPECT_TRUE(copy.isEnabled());
    EXPECT_EQ(copy.shortcut(), QKeySequence(QKeySequence::Copy));
    // A disabled clipboard command gives its keys to other controls, and takes them back.
    e.edit.Commands().SetCommandEnabled(kRtGroupEdit, 1, false);
    copy.Update();
    EXPECT_FALSE(copy.isEnabled());
    EXPECT_TRUE(copy.shortcut().isEmpty());
    e.edit.Commands().SetCommandEnabled(kRtGroupEdit, 1, true);
    copy.Update();
    EXPECT_EQ(copy.shortcut(), QKeySequence(QKeySequence::Copy));
}

TEST(EditorActions, RunTheirCommands) {
    TActionEditor e;
    TRtASellAll all(nullptr);
    TRtADeleteText del(nullptr);
    TRtAUndo undo(nullptr);
    // The casts give the list one element type; three different pointer types would not deduce.
    for (TScribenCustomAction* a : {static_cast<TScribenCustomAction*>(&all), static_cast<TScribenCustomAction*>(&del),
                                    static_cast<TScribenCustomAction*>(&undo)}) {
        a->SetControl(&e.edit);
    }
    all.trigger();
    EXPECT_TRUE(all.CommandChecked());  // select all stays pressed
    EXPECT_EQ(e.Selected(), "Erste Zeile\r\nzweite\r\n");
    bool cancel = true;
    // The handler holds `cancel` by reference, so clearing it later lets the same handler pass the
    // second run. While it is true, Execute() answers false and the text stays.
    del.BeforeExecute = [&](TScribenCustomAction&, bool& c) { c = cancel; };
    EXPECT_FALSE(del.Execute());
    EXPECT_EQ(e.Plain(), "Erste Zeile|zweite|");
    cancel = false;
    int32_t after = 0;
    del.AfterExecute = [&](TScribenCustomAction&) { ++after; };
    EXPECT_TRUE(del.Execute());
    EXPECT_EQ(after, 1);
    EXPECT_EQ(e.Plain(), "");
    EXPECT_FALSE(del.CommandChecked());  // one-shot
    // A single undo brings back both paragraphs: the deletion is one step.
    undo.trigger();
    EXPECT_EQ(e.Plain(), "Erste Zeile|zweite|");
}

TEST(TableSelect, SizeFromMousePositions) {
    // Each coordinate is divided by the cell size and rounded: 20 / 13 = 1.54 and 30 / 13 = 2.31
    // both give 2.
    EXPECT_EQ(TRtTableSelect::CellsAt({20, 30}, 13), QSize(2, 2));
    EXPECT_EQ(TRtTableSelect::CellsAt({0, 0}, 13), QSize(0, 0));
    EXPECT_EQ(TRtTableSelect::CellsAt({6, 7}, 13), QSize(0, 1));  // nearest grid line

    TRtTableSelect picker;
    picker.show();
    TRtTableGrid* grid = picker.Grid();
    const int32_t h = grid->CellSize();
    // sendEvent delivers at once, so the picker can be read right after each call. A release
    // carries no pressed buttons, as the button is already up.
    const auto mouse = [&](QEvent::Type type, QPoint at) {
        QMouseEvent event(type, at, grid->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &event);
    };
    // A click at the corner chooses nothing, which still means one cell.
    mouse(QEvent::MouseButtonPress, {0, 0});
    EXPECT_EQ(grid->Columns(), 0);
    EXPECT_EQ(picker.Columns(), 1);
    EXPECT_EQ(picker.Rows(), 1);
    EXPECT_NE(picker.findChild<QLabel*>()->text().indexOf(QStringLiteral("1 X1")), -1);
    mouse(QEvent::MouseButtonRelease, {0, 0});
    // Dragging past the right edge grows the form.
    const int32_t width = picker.width();
    // Positions are multiples of the cell size, so the test holds whatever that size is: the drag
    // starts one cell in and ends at 2 * h, which makes two rows.
    mouse(QEvent::MouseButtonPress, {h, h});
    mouse(QEvent::MouseMove, {grid->width() + h, 2 * h});
    mouse(QEvent::MouseButtonRelease, {grid->width() + h, 2 * h});
    EXPECT_GT(picker.width(), width);
    EXPECT_EQ(picker.Rows(), 2);
    EXPECT_TRUE(picker.Borders());
}

TEST(TableSelect, TheTableGoesWhereTheCursorIsAsOneUndoStep) {
    TShownEditor e;
    e.edit.Core().SetTextLoadFormat("RTF");
    e.edit.SetText("{\\rtf1\\ansi Anfang Ende\\par Weiter\\par}");
    // Index 7 lies just behind "Anfang " (six letters and the blank), so the table splits the
    // paragraph there.
    e.edit.Text().SetCursorToIndex(7);
    ASSERT_TRUE(e.edit.Core().InsertTableAtCursor(2, 1, true));
    // The first bar ends "Anfang ", the next two end the two empty cells, and "Ende" follows as a
    // paragraph of its own.
    EXPECT_EQ(e.Plain(), "Anfang |||Ende|Weiter|");
    const TParagraph* cell = e.edit.Text().FirstPar()->next;
    EXPECT_TRUE(cell->IsCell());
    EXPECT_TRUE(cell->next->IsCell());
    EXPECT_FALSE(cell->next->next->IsCell());
    e.edit.Core().Undo();
    EXPECT_EQ(e.Plain(), "Anfang Ende|Weiter|");
}

TEST(TableSelect, TheCommandDropsThePickerBelowItsButton) {
    TShownEditor e;
    QToolBar bar;
    // Declared after the bar that is its parent, the action goes first and leaves the bar's
    // children; in the other order the bar would delete an object on the stack.
    TScribenCustomAction create(&bar, rtaCreateTable);
    create.SetControl(&e.edit);
    bar.addAction(&create);
    bar.move(200, 150);
    bar.show();
    e.edit.setFocus();
    QWidget* button = bar.widgetForAction(&create);
    ASSERT_NE(button, nullptr);
    QPoint shownAt;
    // Queued before Execute(), which blocks while the modal picker is open: the picker's own event
    // loop runs this, notes the position and closes it so that Execute() can return. With no
    // picker, shownAt stays (0, 0) and the last check fails.
    QTimer::singleShot(0, &bar, [&] {
        if (QWidget* picker = QApplication::activeModalWidget()) {
            shownAt = picker->pos();
            picker->close();
        }
    });
    EXPECT_TRUE(create.Execute());
    EXPECT_EQ(shownAt, button->mapToGlobal(QPoint(0, button->height())));
}
