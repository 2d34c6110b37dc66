#pragma once
// A key with Ctrl typed as a person types it: through the shortcut machinery
// of the active window first, then to the widget.

#include <QtTest/QTest>

namespace test {

// Clears the application's modifier state, which a key sent with Ctrl
// leaves at Ctrl (through the shortcut machinery), so that a later click
// would count as a click with Ctrl held.
inline void ReleaseModifiers(QWidget* target) { QTest::keyRelease(target, Qt::Key_Control, Qt::NoModifier); }

inline void CtrlKey(QWidget* target, Qt::Key key) {
    QTest::keyClick(target, key, Qt::ControlModifier);
    ReleaseModifiers(target);
}

}  // namespace test
