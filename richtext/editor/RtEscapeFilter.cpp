/*
 * Sits as an event filter on the application object, so a key press reaches eventFilter before its
 * target does. Pressed() pumps the event queue and then reads the flag that the filter may have
 * set meanwhile.
 */
#include "richtext/editor/RtEscapeFilter.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>

TRtEscapeFilter::TRtEscapeFilter() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

TRtEscapeFilter::~TRtEscapeFilter() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool TRtEscapeFilter::Pressed() {
    QCoreApplication::processEvents();
    // Nothing clears the flag: once Escape was seen, later calls answer true as well.
    return pressed_;
}

bool TRtEscapeFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        pressed_ = true;
        return true;  // the Escape ends the loop and goes no further
    }
    return QObject::eventFilter(watched, event);
}
