#pragma once
// Steps of the rich-text benchmarks that drive a shown editor control: keys
// sent as the window gets them, and checks of what a step did to the text.

#include "richtext/layout/RtRTFTextPaint.h"
#include "richtext/model/RtRTFText.h"
#include "tests/support/EditorKeys.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <ctime>
#include <functional>

// The process's processor time: on a machine others share, the time the
// step itself took, whatever else ran beside it.
inline double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// A step and the events it posted, in processor time. Kept out of line so
// that a profiler can collect the steps alone (valgrind --tool=callgrind
// --collect-atstart=no --toggle-collect='*Seconds*').
[[gnu::noinline]] inline double Seconds(const std::function<void()>& step) {
    const double start = CpuSeconds();
    step();
    QCoreApplication::processEvents();
    return CpuSeconds() - start;
}

// A key pressed and released, and the events it posted handled.
inline void Key(QWidget& target, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    SendKey(target, key, modifiers, text);
    QCoreApplication::processEvents();
}

// The size of the text's last character (of the last paragraph that has one).
inline int32_t LastCharacterSize(TRtRTFText& text) {
    for (TParagraph* p = text.GetLastParagraph(); p; p = p->prev) {
        TLine* line = TRtRTFText::GetLastLine(p);
        while (line && line->Length() == 0) line = line->prev;
        if (line) return text.GetAttr(line, int32_t(line->Length()) - 1).size;
    }
    return 0;
}

inline bool SelectsAll(TRtRTFTextPaint& text, int32_t length) {
    int32_t start = 0, selected = 0;
    return text.GetSelPosLen(start, selected) && start == 0 && selected == length;
}
