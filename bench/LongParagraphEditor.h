#pragma once
// A shown editor control holding one long paragraph, and the steps a user
// takes in it: for the benchmarks of keys and input-method steps in
// paragraphs of 50,000 bytes to 32 MB.

#include "ShownEditorSteps.h"
#include "richtext/editor/RtEditorCore.h"
#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "richtext/formats/RtFormatClasses.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QTextCharFormat>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

enum TBigShape : int64_t { kBigWords, kBigWord, kBigChinese };

// A paragraph of about `bytes` bytes: Latin words of 2 to 11 letters, one
// Latin word, or one run of Chinese letters of two bytes each (as Chinese is
// written: no blanks).
inline std::string BigRtf(TBigShape shape, int64_t bytes) {
    std::mt19937 random{uint32_t(bytes)};
    std::string text;
    text.reserve(size_t(shape == kBigChinese ? bytes * 4 : bytes + 16));
    int64_t count = 0;
    while (count < bytes) {
        if (shape == kBigChinese) {
            char letter[16];
            std::snprintf(letter, sizeof letter, "\\'%02x\\'%02x", 0xB0 + int(random() % 39), 0xA1 + int(random() % 94));
            text += letter;
            count += 2;
            continue;
        }
        const int64_t word = shape == kBigWord ? bytes : 2 + int64_t(random() % 10);
        for (int64_t i = 0; i < word && count < bytes; ++i, ++count) text += char('a' + random() % 26);
        if (shape == kBigWords && count < bytes) {
            text += ' ';
            ++count;
        }
    }
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset134 SimSun;}}\\f0\\fs22 " +
           std::string(shape == kBigChinese ? "\\f1 " : "") + text + "}";
}

// One shown editor of 1000 x 700 pixels at a time (32 MB take some GB),
// kept for every case of its text.
inline TRtCustomRtfEdit& BigEditor(int64_t bytes, TBigShape shape, bool wrapAtWindow) {
    static std::tuple<int64_t, int64_t, bool> shown{-1, -1, false};
    static auto& edit = *new std::unique_ptr<TRtCustomRtfEdit>();
    if (shown != std::tuple<int64_t, int64_t, bool>{bytes, shape, wrapAtWindow}) {
        static const bool registered = (RegisterRtFormatClasses(), true);
        (void)registered;
        edit.reset();
        edit = std::make_unique<TRtCustomRtfEdit>();
        edit->resize(1016, 702);
        edit->show();
        if (wrapAtWindow) edit->Core().SetWordWrap(true);
        edit->Core().SetTextLoadFormat("RTF");
        edit->SetText(BigRtf(shape, bytes));
        QCoreApplication::processEvents();
        shown = {bytes, shape, wrapAtWindow};
    }
    return *edit;
}

// The view scrolled so that the cursor's line stands in the window's middle.
inline void CenterCursorLine(TRtEditText& text) {
    const TLine* line = text.Cursor.line;
    text.VertScrollRequest(4, std::max(0, line->yPos + line->height / 2 - text.VisibleLayoutHeight / 2));
    QCoreApplication::processEvents();
}

// An input method's event: a composition shown (underlined, the cursor at
// its end), a commit, or both; a commit may replace `length` units from
// `start` on (counted from the cursor).
inline void InputMethodEvent(QWidget& target, const QString& shown, const QString& commit, int start = 0,
                             int length = 0) {
    QList<QInputMethodEvent::Attribute> looks;
    if (!shown.isEmpty()) {
        QTextCharFormat underlined;
        underlined.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        looks = {{QInputMethodEvent::TextFormat, 0, int(shown.size()), underlined},
                 {QInputMethodEvent::Cursor, int(shown.size()), 1, QVariant()}};
    }
    QInputMethodEvent event(shown, looks);
    if (!commit.isEmpty() || length > 0) event.setCommitString(commit, start, length);
    QApplication::sendEvent(&target, &event);
    QCoreApplication::processEvents();
}

// What a user does before a key that starts an undo step: a step left and
// back (which ends the step before), and a pause (the timers that a pause
// lets run, run).
inline void MoveAndPause(QWidget& target) {
    Key(target, Qt::Key_Left, Qt::NoModifier);
    Key(target, Qt::Key_Right, Qt::NoModifier);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    QCoreApplication::processEvents();
}

// The median of a case's times, in ms.
template <typename Times>
double MedianMs(Times times) {
    if (times.empty()) return 0;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2] * 1000;
}

// A case of steps in the middle of one long paragraph, its lines wrapped at
// the window: the cursor at the paragraph's middle (at a letter's start)
// with its line in the window's middle, the letter typed there, and the
// steps' times. At the end the paragraph must be as it was; the counter
// `median_ms` is the median step, `max_ms` the slowest (a user feels each).
struct TStepsInTheMiddle {
    TStepsInTheMiddle(int64_t bytes, TBigShape shape)
        : edit(BigEditor(bytes, shape, true)),
          core(edit.Core()),
          text(core.Text()),
          length(TRtRTFText::ParagraphLength(text.FirstPar())),
          letter(shape == kBigChinese ? QStringLiteral("\u4E2D") : QStringLiteral("x")) {
        core.SetCursorIndex(length / 2 / 2 * 2);
        CenterCursorLine(text);
    }

    // One iteration: a move and a pause, then `before`, untimed; `timed`;
    // then `after` (which takes the step back), untimed.
    template <typename Before, typename Timed, typename After>
    void Step(benchmark::State& state, Before before, Timed timed, After after) {
        state.PauseTiming();
        MoveAndPause(edit);
        before();
        state.ResumeTiming();
        const double seconds = Seconds(timed);
        state.PauseTiming();
        after();
        state.ResumeTiming();
        times.push_back(seconds);
        state.SetIterationTime(seconds);
    }

    void Finish(benchmark::State& state) {
        if (TRtRTFText::ParagraphLength(text.FirstPar()) != length) state.SkipWithError("the paragraph changed");
        state.counters["median_ms"] = MedianMs(times);
        state.counters["max_ms"] = times.empty() ? 0 : *std::max_element(times.begin(), times.end()) * 1000;
    }

    TRtCustomRtfEdit& edit;
    TRtEditorCore& core;
    TRtEditText& text;
    const int32_t length;
    const QString letter;
    std::vector<double> times;
};
