#pragma once
// Keys sent to an editor control as its window gets them, and a text's
// length in the characters that places in it count (each paragraph end
// counts one): for the tests, the fuzz targets and the benchmarks that
// drive a shown editor.

#include "richtext/model/Paragraph.h"
#include "richtext/model/RtRTFText.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdint>

// A key pressed and released.
inline void SendKey(QWidget& target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&target, &release);
}

inline int32_t TextLength(const TRtRTFText& text) {
    int64_t length = -1;
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) length += TRtRTFText::ParagraphLength(p) + 1;
    return int32_t(std::max<int64_t>(length, 0));
}
