/*
 * Checks a whole-number field with its up and down buttons, the strip between them that is
 * dragged, and the timer that repeats a held button. Input goes to the widgets as Qt events, and
 * refusals are seen as counted beeps or as the text of a tool tip. Typed text stays as it is while
 * the field is edited: setting a value or leaving the field clamps it, reading does not. Clipboard
 * and tool tip belong to the whole application, so the tests that read them set or clear them
 * first.
 */
#include "ControlsTesting.h"

#include "foundation/widgets/SpinEdit.h"

#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>

namespace {

// Counts the beeps instead of sounding them.
class CountingSpinEdit : public TQNSpinEdit {
public:
    using TQNSpinEdit::TQNSpinEdit;
    using TQNSpinEdit::dropEvent;
    int beeps = 0;

protected:
    // Called by the base class in place of its own beep, so a test can read how often input was
    // refused.
    void Beep() override { ++beeps; }
};

// Sends one event in the widget's own coordinates. held is the state after the event, as Qt
// defines it: a press includes the left button, its release no longer does. A move names no button
// of its own and carries the held ones only in that state.
void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButtons held) {
    QMouseEvent event(type, pos, w->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// Both events lie at the same point inside the widget, since a release outside a Qt button would
// not click it.
void Click(QWidget* w) {
    SendMouse(w, QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, {2, 2}, Qt::NoButton);
}

}  // namespace

TEST(SpinEdit, TypedCharactersTheFieldRefusesBeep) {
    struct Case {
        const char* name;
        bool editorEnabled;
        int key;
        QString text;
        QString expected;
        int beeps;
    };
    // A new field holds "0" with the cursor placed behind it, so a 7 gives "07" and a minus "0-":
    // single characters are judged, not whether the text is a number. With the editor off,
    // Backspace is refused with a beep but Delete silently.
    const Case cases[] = {
        {"digit", true, Qt::Key_7, QStringLiteral("7"), QStringLiteral("07"), 0},
        {"minus", true, Qt::Key_Minus, QStringLiteral("-"), QStringLiteral("0-"), 0},
        {"comma", true, Qt::Key_Comma, QStringLiteral(","), QStringLiteral("0"), 1},
        {"full stop", true, Qt::Key_Period, QStringLiteral("."), QStringLiteral("0"), 1},
        {"letter", true, Qt::Key_A, QStringLiteral("a"), QStringLiteral("0"), 1},
        {"backspace", true, Qt::Key_Backspace, QString(), QString(), 0},
        {"editor off: digit", false, Qt::Key_7, QStringLiteral("7"), QStringLiteral("0"), 1},
        {"editor off: backspace", false, Qt::Key_Backspace, QString(), QStringLiteral("0"), 1},
        {"editor off: Delete", false, Qt::Key_Delete, QString(), QStringLiteral("0"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingSpinEdit edit;
        edit.SetEditorEnabled(c.editorEnabled);
        // Delete needs a character behind the cursor and Backspace one before it. At the wrong end
        // neither could change the text, and the unchanged "0" would prove nothing.
        edit.setCursorPosition(c.key == Qt::Key_Delete ? 0 : 1);
        Key(&edit, c.key, Qt::NoModifier, c.text);
        EXPECT_EQ(edit.text(), c.expected);
        EXPECT_EQ(edit.beeps, c.beeps);
    }
}

// Ctrl+A, Ctrl+C and Ctrl+V reach the field; a pasted text with a character
// that could not be typed is refused with a beep and a word, and pastes nothing.
TEST(SpinEdit, EditShortcutsWorkAndAPasteIsCheckedAsTyping) {
    CountingSpinEdit edit;
    edit.setText(QStringLiteral("42"));
    // With Ctrl held a key brings a control character as its text, 1 for A, 3 for C and 22 for V.
    // None is a digit, yet they must not be refused as typed letters, or the shortcuts would beep
    // and do nothing.
    Key(&edit, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
    Key(&edit, Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("42"));
    // Drops the selection left by Ctrl+A and goes to the end, so the paste appends to give "4242";
    // over the selection it would give "42" again.
    edit.end(false);
    Key(&edit, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
    EXPECT_EQ(edit.text(), QStringLiteral("4242"));
    EXPECT_EQ(edit.beeps, 0);

    // Removes an earlier tip, so the text read below can only come from this paste.
    QToolTip::hideText();
    QGuiApplication::clipboard()->setText(QStringLiteral("1,5"));
    Key(&edit, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
    // The digits of "1,5" are not pasted either: one refused character rejects the whole text, and
    // the message names that character.
    EXPECT_EQ(edit.text(), QStringLiteral("4242"));
    EXPECT_EQ(edit.beeps, 1);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Falscher Buchstabe , in der Eingabe!"));
}

// The context menu's paste and a dropped text take only what could be typed.
TEST(SpinEdit, APastedOrDroppedTextIsCheckedAsTyping) {
    const std::function<void(CountingSpinEdit&, const QString&)> ways[] = {
        [](CountingSpinEdit& edit, const QString& text) {
            QGuiApplication::clipboard()->setText(text);
            QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(2, 2), edit.mapToGlobal(QPoint(2, 2)));
            QCoreApplication::sendEvent(&edit, &open);
            // The menu has to be still open when sendEvent returns; a menu that ran its own event
            // loop would hold the test up there.
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            // The item is found by the shortcut behind the tab in its text, which does not depend
            // on the wording of the menu.
            const QString keys = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
            for (QAction* item : menu->actions())
                if (item->text().endsWith(keys)) item->trigger();
            // Triggering an action from code does not close its menu, and the next round must not
            // find this one as the active popup.
            menu->close();
        },
        [](CountingSpinEdit& edit, const QString& text) {
            QMimeData dropped;
            dropped.setText(text);
            QDropEvent drop(QPointF(edit.width() - 2, 2), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
            // Called directly, which the using declaration in CountingSpinEdit makes possible, so
            // no drag has to be run.
            edit.dropEvent(&drop);
        },
    };
    for (const auto& pasteIn : ways) {
        CountingSpinEdit edit;
        ShowActive(&edit);
        edit.setText(QStringLiteral("4"));
        edit.end(false);
        ClearNote();
        pasteIn(edit, QStringLiteral("x1"));
        EXPECT_EQ(edit.text(), QStringLiteral("4"));
        EXPECT_EQ(edit.beeps, 1);
        EXPECT_EQ(NoteGiven(), QStringLiteral("Falscher Buchstabe x in der Eingabe!"));
        pasteIn(edit, QStringLiteral("2"));
        // Only the presence of the 2 is checked, because a drop inserts at the drop position and a
        // paste at the cursor.
        EXPECT_TRUE(edit.text().contains(QLatin1Char('2'))) << edit.text().toStdString();
    }
}

TEST(SpinEdit, ValueIsClampedToTheLimitsUnlessTheyAreEqual) {
    struct Case {
        int32_t minValue, maxValue, value;
        const char* shown;
    };
    // With limits 0 to 255, 300 becomes 255 and -5 becomes 0. Equal limits mean no limits, so {7,
    // 7} leaves 300 alone, and the smallest integer comes through unchanged too.
    const Case cases[] = {
        {0, 255, 300, "255"},
        {0, 255, -5, "0"},
        {0, 255, 17, "17"},
        {7, 7, 300, "300"},
        {0, 0, INT32_MIN, "-2147483648"},
    };
    for (const Case& c : cases) {
        TQNSpinEdit edit;
        edit.SetLimits(c.minValue, c.maxValue);
        edit.SetValue(c.value);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown)) << c.value;
    }
    TQNSpinEdit edit;
    edit.SetLimits(3, 9);
    // Text that is no whole number reads as the lower limit, here 3, and not as 0.
    for (const char* unreadable : {"", "abc", "1.5"}) {
        edit.setText(QString::fromLatin1(unreadable));
        EXPECT_EQ(edit.GetValue(), 3) << unreadable;
    }
    edit.setText(QStringLiteral("20"));
    EXPECT_EQ(edit.GetValue(), 20);  // reading does not clamp
    // A range of one value keeps its limits where they are to hold.
    edit.SetLimits(1, 1);
    edit.SetLimitsHoldWhenEqual(true);
    edit.SetValue(5);
    // The same equal limits now bind, so 5 becomes the one permitted value 1.
    EXPECT_EQ(edit.text(), QStringLiteral("1"));
}

// Clamped and said so; leaving for a button leaves the entry to the button.
TEST(SpinEdit, ATypedValueBeyondTheLimitsIsClampedWhenTheFieldIsLeft) {
    QWidget window;
    auto* edit = new TQNSpinEdit(&window);
    auto* other = new TQNSpinEdit(&window);
    auto* button = new QPushButton(QStringLiteral("OK"), &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(other);
    layout->addWidget(button);
    edit->SetLimits(0, 255);
    ShowActive(&window);
    edit->setFocus(Qt::TabFocusReason);
    // Focus by Tab selects the old entry, so the 300 typed next replaces the 0 instead of
    // extending it.
    EXPECT_EQ(edit->selectedText(), QStringLiteral("0"));  // AutoSelect
    Type(edit, QStringLiteral("300"));
    // Nothing is clamped while typing: an entry may be out of range until the field is left.
    EXPECT_EQ(edit->text(), QStringLiteral("300"));
    QToolTip::hideText();
    other->setFocus(Qt::TabFocusReason);
    // Lets whatever the change of focus has posted run before the text and the tip are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->text(), QStringLiteral("255"));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Wert muß zwischen 0 und 255 liegen"));

    edit->setText(QStringLiteral("300"));
    edit->setFocus(Qt::TabFocusReason);
    button->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(edit->text(), QStringLiteral("300"));
}

TEST(SpinEdit, ArrowKeysButtonsAndTheStripStepByTheIncrement) {
    CountingSpinEdit edit;
    edit.resize(80, edit.minimumSizeHint().height());
    edit.SetIncrement(5);
    edit.SetValue(100);
    Key(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.GetValue(), 105);
    Key(&edit, Qt::Key_Down);
    Key(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.GetValue(), 95);
    Click(edit.Button()->UpButton());
    EXPECT_EQ(edit.GetValue(), 100);
    Click(edit.Button()->DownButton());
    EXPECT_EQ(edit.GetValue(), 95);

    // Five pixels up on the strip, then three down.
    QWidget* strip = edit.Button()->Strip();
    SendMouse(strip, QEvent::MouseButtonPress, {3, 4}, Qt::LeftButton);
    SendMouse(strip, QEvent::MouseMove, {3, -1}, Qt::LeftButton);
    // Each pixel is one step of 5: from y 4 to -1 is five pixels up, so 95 + 5 * 5 = 120. The move
    // is followed above the strip's upper edge as well.
    EXPECT_EQ(edit.GetValue(), 120);
    SendMouse(strip, QEvent::MouseMove, {3, 2}, Qt::LeftButton);
    // Three pixels back down take away 15 and give 105, which is also 95 plus the two pixels that
    // remain from the press.
    EXPECT_EQ(edit.GetValue(), 105);
    SendMouse(strip, QEvent::MouseButtonRelease, {3, 2}, Qt::NoButton);
    // Seven pixels further down would give 70 if the drag went on after the release.
    SendMouse(strip, QEvent::MouseMove, {3, 9}, Qt::NoButton);
    EXPECT_EQ(edit.GetValue(), 105);

    // A read-only edit beeps and keeps its value.
    edit.SetReadOnly(true);
    Key(&edit, Qt::Key_Up);
    Click(edit.Button()->DownButton());
    EXPECT_EQ(edit.GetValue(), 105);
    // One beep for the key and one for the button; the steps before were all accepted and counted
    // none.
    EXPECT_EQ(edit.beeps, 2);
}

TEST(SpinEdit, StepsStopAtTheEndOfTheIntegerRange) {
    TQNSpinEdit edit;
    edit.SetIncrement(10);
    // Three below the maximum with an increment of 10, so a plain addition would overflow; the
    // step has to stop at the limit. The lower end is tested the same way.
    edit.SetValue(INT32_MAX - 3);
    edit.UpClick();
    EXPECT_EQ(edit.GetValue(), INT32_MAX);
    edit.SetValue(INT32_MIN + 3);
    edit.DownClick();
    EXPECT_EQ(edit.GetValue(), INT32_MIN);
}

TEST(SpinButton, PartsAreLaidOutAroundTheVisibleGap) {
    struct Case {
        QSize size;
        QRect up, down, strip;
    };
    // Each button is (height - 2) / 2 high, rounded down: 6 for 15 and 8 for 18. The upper one
    // starts in row 1 and the lower one ends at the bottom edge, so the gap is rows 7 and 8 in the
    // first case and row 9 in the second. The strip starts with the gap and reaches one pixel past
    // the right and bottom edges, sharing its lower part with the down button.
    const Case cases[] = {
        {{20, 15}, {0, 1, 20, 6}, {0, 9, 20, 6}, {0, 7, 21, 9}},
        {{20, 18}, {0, 1, 20, 8}, {0, 10, 20, 8}, {0, 9, 21, 10}},
        {{10, 18}, {0, 1, 16, 8}, {0, 10, 16, 8}, {0, 9, 17, 10}},  // narrower than 16 is widened
    };
    for (const Case& c : cases) {
        TQNSpinButton button;
        // Shown before the resize, because Qt holds back the resize event of a hidden widget and
        // the parts would not be laid out yet.
        button.show();
        button.resize(c.size);
        EXPECT_EQ(button.UpButton()->geometry(), c.up) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(button.DownButton()->geometry(), c.down);
        EXPECT_EQ(button.Strip()->geometry(), c.strip);
    }
}

TEST(SpinButton, KeysClickAndMoveTheFocusRectangle) {
    QWidget window;
    auto* button = new TQNSpinButton(&window);
    int ups = 0;
    int downs = 0;
    button->SetOnUpClick([&] { ++ups; });
    button->SetOnDownClick([&] { ++downs; });
    ShowActive(&window);
    button->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(button->UpButton()->TimeBtnState() & TQNTimerSpeedButton::tbFocusRect);
    Key(button, Qt::Key_Down);
    EXPECT_EQ(button->FocusedButton(), button->DownButton());
    EXPECT_TRUE(button->DownButton()->TimeBtnState() & TQNTimerSpeedButton::tbFocusRect);
    EXPECT_FALSE(button->UpButton()->TimeBtnState() & TQNTimerSpeedButton::tbFocusRect);
    // Space clicks the button that has the rectangle, now the lower one, while each arrow key
    // moves the rectangle and clicks at once. That makes two clicks down, from Down and Space, and
    // one up.
    Key(button, Qt::Key_Space);
    Key(button, Qt::Key_Up);
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(ups, 1);
    button->clearFocus();
    // The Up key had brought the rectangle back to the upper button, so this is the one that has
    // to lose it.
    EXPECT_FALSE(button->UpButton()->TimeBtnState() & TQNTimerSpeedButton::tbFocusRect);
}

TEST(SpinButton, PressingAButtonFocusesTheFocusControl) {
    QWidget window;
    auto* edit = new TQNSpinEdit(&window);
    auto* other = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(other);
    ShowActive(&window);
    other->setFocus();
    Click(edit->Button()->UpButton());
    EXPECT_TRUE(edit->hasFocus());
    // The click that moved the focus also counts as a step, from 0 to 1.
    EXPECT_EQ(edit->GetValue(), 1);
}

TEST(TimerSpeedButton, RepeatsWhileHeldFirstSlowlyThenFaster) {
    TQNTimerSpeedButton button;
    button.SetTimeBtnState(TQNTimerSpeedButton::tbAllowTimer);
    button.resize(20, 10);
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    SendMouse(&button, QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton);
    ASSERT_NE(button.RepeatTimer(), nullptr);
    EXPECT_TRUE(button.RepeatTimer()->isActive());
    EXPECT_EQ(button.RepeatTimer()->interval(), TQNTimerSpeedButton::kFirstDelay);
    // Calls the timer's handler directly, so the test needs no waiting. Each call clicks once, and
    // after these two the long first delay has given way to the repeat delay.
    button.RepeatTimerExpired();
    button.RepeatTimerExpired();
    EXPECT_EQ(button.RepeatTimer()->interval(), TQNTimerSpeedButton::kRepeatDelay);
    EXPECT_EQ(clicks, 2);
    SendMouse(&button, QEvent::MouseButtonRelease, {2, 2}, Qt::NoButton);
    EXPECT_FALSE(button.RepeatTimer()->isActive());
    EXPECT_EQ(clicks, 3);  // the release clicks too
    // This stands for a timeout that was already on its way when the button was let go; it must
    // not add a fourth click.
    button.RepeatTimerExpired();  // a late expiry of a released button does nothing
    EXPECT_EQ(clicks, 3);
}
