/*
 * Reduces a key press to the single character that a field's checks test, and recognises the keys
 * and shortcuts that are not typing. TypedChar asks IsDialogKey first because Enter, Escape and
 * Tab bring text of their own.
 */
#include "foundation/widgets/TypedChar.h"

#include <QtGui/QKeyEvent>

bool IsDialogKey(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return false;
    }
}

bool IsEditShortcut(const QKeyEvent& event) {
    for (const QKeySequence::StandardKey key : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                                QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo}) {
        if (event.matches(key)) return true;
    }
    return false;
}

QChar TypedChar(const QKeyEvent& event) {
    if (IsDialogKey(event)) return {};
    if (event.key() == Qt::Key_Backspace) return QChar(8);
    if (!event.text().isEmpty()) return event.text().front();
    // Letter key codes are consecutive, so A gives 1 and Z gives 26.
    if ((event.modifiers() & Qt::ControlModifier) && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
        return QChar(char16_t(event.key() - Qt::Key_A + 1));
    return {};
}
