#pragma once
// Whether an editor shows an input method's composition: the pixels of its
// view that differ from a picture taken before the composition came, outside
// the caret's place then and its place now (the composition's own cursor).

#include "richtext/editor/widgets/RtCustomRtfEdit.h"

#include <QtGui/QImage>
#include <QtGui/QRegion>

// The caret in the view's pixels.
inline QRect CaretInView(const TRtCustomRtfEdit& edit) {
    return edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(-edit.viewport()->pos());
}

inline int PreeditPixels(TRtCustomRtfEdit& edit, const QImage& before, const QRect& caretBefore) {
    const QImage now = edit.Grab();
    const QRegion carets = QRegion(caretBefore) + CaretInView(edit);
    int count = 0;
    for (int y = 0; y < now.height() && y < before.height(); ++y) {
        for (int x = 0; x < now.width() && x < before.width(); ++x) {
            if (!carets.contains(QPoint(x, y)) && now.pixel(x, y) != before.pixel(x, y)) ++count;
        }
    }
    return count;
}
