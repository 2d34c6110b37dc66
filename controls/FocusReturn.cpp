#include "controls/FocusReturn.h"

#include <QtCore/QEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

// Windows that take the keyboard as the user's own act; menus, tips and
// splash pictures come and go without it.
bool IsUserWindow(const QWidget& window) {
    switch (window.windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool: return true;
    default: return false;
    }
}

}  // namespace

TFocusReturn::TFocusReturn(QWidget* mainWindow) : mainWindow_(mainWindow) {
    qApp->installEventFilter(this);
}

TFocusReturn::~TFocusReturn() { qApp->removeEventFilter(this); }

QWidget* TFocusReturn::OwnerOf(const QWidget& window) const {
    return window.parentWidget() ? window.parentWidget()->window() : mainWindow_.data();
}

// Qt forgets the active window while hiding it, before the hide event: the
// window that was activated last tells who held the keyboard.
bool TFocusReturn::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Hide && type != QEvent::WindowActivate) || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow() || !IsUserWindow(*window)) return false;
    if (type == QEvent::WindowActivate) {
        lastActive_ = window;
        return false;
    }
    if (window != lastActive_ || QApplication::activeWindow()) return false;
    lastActive_ = nullptr;
    QWidget* owner = OwnerOf(*window);
    if (owner && owner != window && owner->isVisible() && !owner->isMinimized()) owner->activateWindow();
    return false;
}
