/*
 * Sends mouse and key events straight to the flat button, or calls setters on it, the speed button
 * and the status bar, then reads back geometry, state bits, click counts and hints. Events sent by
 * the mouse helper are handled before it returns, so an expectation can follow directly. Menus
 * differ: they are closed by a zero timer, which fires only in a running event loop.
 */
#include "app/SpeedButton.h"
#include "app/ZRFlatButton.h"
#include "app/ZRStatusBar.h"
#include "controls/ControlsTesting.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

namespace {

void Mouse(QWidget* w, QEvent::Type type, QPoint pos) {
    // The button set describes the state after the event: a release leaves nothing held, while a
    // move is a drag with the left button still down.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, w->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}


// Counts the times the menu opens, closing it again at once.
int* CountOpenings(QMenu* menu) {
    // The counter lives as long as the menu and is freed with it, so it must not be read once the
    // menu is deleted.
    auto* count = new int(0);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, count] {
        ++*count;
        // aboutToShow comes before the menu is on screen, so the close has to wait for the event
        // loop.
        QTimer::singleShot(0, menu, &QMenu::close);
    });
    QObject::connect(menu, &QObject::destroyed, [count] { delete count; });
    return count;
}

}  // namespace

TEST(FlatButton, ComboSplitsOffItsDropDownPart) {
    TZRFlatButton button;
    EXPECT_EQ(button.size(), QSize(40, 20));
    EXPECT_EQ(button.DropDownRect(), QRect());
    button.SetStyle(TZRFlatButtonStyle::fbCombo);
    button.resize(60, 20);
    // The parts share one pixel column: at width 60 the main part covers 0 to 47, and the
    // drop-down part starts at 47 and is 13 wide.
    EXPECT_EQ(button.MainRect(), QRect(0, 0, 48, 20));
    EXPECT_EQ(button.DropDownRect().left(), 47);
    EXPECT_EQ(button.DropDownRect().left() + button.DropDownRect().width(), 60);
}

TEST(FlatButton, ClicksWhereThePressStartedAndEnded) {
    TZRFlatButton button;
    button.resize(60, 20);
    int clicks = 0;
    QObject::connect(&button, &TZRFlatButton::clicked, [&] { ++clicks; });
    Mouse(&button, QEvent::MouseButtonPress, {10, 10});
    EXPECT_TRUE(button.State() & TZRFlatButton::kMainPressed);
    // x = 100 lies outside the 60-pixel button, so the pressed bit goes and the release out there
    // does not click.
    Mouse(&button, QEvent::MouseMove, {100, 10});
    EXPECT_FALSE(button.State() & TZRFlatButton::kMainPressed);
    Mouse(&button, QEvent::MouseButtonRelease, {100, 10});
    EXPECT_EQ(clicks, 0);
    Mouse(&button, QEvent::MouseButtonPress, {10, 10});
    Mouse(&button, QEvent::MouseButtonRelease, {12, 8});
    EXPECT_EQ(clicks, 1);
    // Space presses and releases the button too.
    Key(&button, Qt::Key_Space);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(button.State() & (TZRFlatButton::kMainPressed | TZRFlatButton::kDropPressed), 0);
}

TEST(FlatButton, EnterClicksCtrlEnterAndTheArrowOpenTheMenu) {
    TZRFlatButton button;
    button.SetStyle(TZRFlatButtonStyle::fbCombo);
    button.resize(60, 20);
    auto* menu = new QMenu;
    menu->addAction(QStringLiteral("Eins"));
    button.SetComboPopupMenu(menu);
    const int* openings = CountOpenings(menu);
    int clicks = 0;
    QObject::connect(&button, &TZRFlatButton::clicked, [&] { ++clicks; });
    Key(&button, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(*openings, 0);
    Key(&button, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(*openings, 1);
    // x = 55 falls in the drop-down part, columns 47 to 59, so the menu opens and clicks stays at
    // 1.
    Mouse(&button, QEvent::MouseButtonPress, {55, 10});
    Mouse(&button, QEvent::MouseButtonRelease, {55, 10});
    EXPECT_EQ(*openings, 2);
    EXPECT_EQ(clicks, 1);
    // A drop-down button opens its menu from its whole face.
    button.SetStyle(TZRFlatButtonStyle::fbDropDown);
    Mouse(&button, QEvent::MouseButtonPress, {10, 10});
    Mouse(&button, QEvent::MouseButtonRelease, {10, 10});
    EXPECT_EQ(*openings, 3);
    EXPECT_EQ(clicks, 1);
    // Without its menu the button opens nothing.
    delete menu;
    EXPECT_EQ(button.ComboPopupMenu(), nullptr);
    // The counter went with the menu, so these last two calls can only be checked by their
    // returning normally.
    button.DropDown();
    Key(&button, Qt::Key_Return, Qt::ControlModifier);
}

TEST(SpeedButton, GroupsKeepOneButtonDownUnlessAllMayBeUp) {
    QWidget panel;
    // Declared after the panel, the buttons are destroyed first and leave its child list before it
    // would delete them.
    TSpeedButton a(&panel), b(&panel), c(&panel), toggle(&panel), plain(&panel);
    for (TSpeedButton* button : {&a, &b, &c}) button->SetGroupIndex(1);
    toggle.SetGroupIndex(7);
    toggle.SetAllowAllUp(true);
    a.SetDown(true);
    b.click();
    EXPECT_FALSE(a.Down());
    EXPECT_TRUE(b.Down());
    b.click();  // the down button stays down
    EXPECT_TRUE(b.Down());
    // Group 1 does not allow all buttons up, so b can only be released by pressing another member,
    // as c does next.
    b.SetDown(false);
    EXPECT_TRUE(b.Down());
    c.SetDown(true);
    EXPECT_FALSE(b.Down());
    toggle.click();
    EXPECT_TRUE(toggle.Down());
    EXPECT_TRUE(c.Down());  // another group
    toggle.click();
    EXPECT_FALSE(toggle.Down());
    plain.click();
    EXPECT_FALSE(plain.isCheckable());
    EXPECT_FALSE(plain.Down());
}

TEST(SpeedButton, HintsSplitIntoToolTipAndStatusText) {
    TSpeedButton button;
    button.SetHint(QStringLiteral("Neu|Neue Etikettendatei anlegen"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Neu"));
    EXPECT_EQ(button.statusTip(), QStringLiteral("Neue Etikettendatei anlegen"));
    // Without a bar the whole hint serves as both texts.
    button.SetHint(QStringLiteral("Barcode"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Barcode"));
    EXPECT_EQ(button.statusTip(), QStringLiteral("Barcode"));
}

TEST(StatusBar, CarriesTextAndChildControls) {
    TZRStatusBar bar;
    bar.SetSimpleText(QStringLiteral(" Bereit"));
    EXPECT_EQ(bar.SimpleText(), QStringLiteral(" Bereit"));
    QLabel child(QStringLiteral("x"), &bar);
    EXPECT_EQ(child.parentWidget(), &bar);
}
