#pragma once
// Counts the pixels of the paint events of the widget it filters.

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtGui/QPaintEvent>
#include <QtGui/QRegion>

#include <cstdint>

class TPaintedPixels : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) pixels += int64_t(r.width()) * r.height();
        }
        return false;
    }
    int64_t pixels = 0;
};
