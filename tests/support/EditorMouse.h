#pragma once
// The mouse on a rich-text editor as a person uses it: presses, moves and
// releases of the left button at window points of its viewport, and the
// point for a place in the text.

#include "richtext/editor/widgets/RtCustomRtfEdit.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace test {

inline void SendMouse(QWidget* to, QEvent::Type type, QPoint at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, at, to->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

inline void Click(TRtCustomRtfEdit& edit, QPoint at) {
    SendMouse(edit.viewport(), QEvent::MouseButtonPress, at);
    SendMouse(edit.viewport(), QEvent::MouseButtonRelease, at);
}

inline void DoubleClick(TRtCustomRtfEdit& edit, QPoint at) {
    Click(edit, at);
    SendMouse(edit.viewport(), QEvent::MouseButtonDblClick, at);
    SendMouse(edit.viewport(), QEvent::MouseButtonRelease, at);
}

inline void Drag(TRtCustomRtfEdit& edit, QPoint from, QPoint to) {
    SendMouse(edit.viewport(), QEvent::MouseButtonPress, from);
    SendMouse(edit.viewport(), QEvent::MouseMove, to);
    SendMouse(edit.viewport(), QEvent::MouseButtonRelease, to);
}

// A point of the editor's viewport where a click puts the cursor at the index.
inline QPoint PointOfCursor(TRtCustomRtfEdit& edit, int32_t index) {
    for (int y = 0; y < edit.viewport()->height(); y += 2)
        for (int x = 0; x < edit.viewport()->width(); ++x)
            if (edit.Core().IndexAtPoint(x, y) == index) return {x + 1, y};
    ADD_FAILURE() << "no point for the cursor at " << index;
    return {};
}

}  // namespace test
