// A key in one long paragraph in the editor control shown as a window of
// 1000 x 700 pixels (offscreen platform): paragraphs of 1,000 to 50,000
// letters, as one word (a word longer than a line breaks between letters) or
// as words of 2 to 11 letters, alone or in the first cell of a row of two
// (whose row is painted with the key); at the paragraph's end, where the
// text grows, or in its middle: there a case's keys are shared out among 8
// places spread over the paragraph's middle third, a series of keys at each,
// as how far a key's change carries depends on the room the lines after it
// have left, which differs from place to place. The key is a letter typed
// (the letters typed stay until the series ends), or Backspace or Delete taking
// away letters typed there untimed (Backspace after ệ takes its tone mark,
// as it does for a user, the next one the letter); the keys at one place
// are one series, as a user's typing is, one undo step (the record that the
// series' first key makes holds the stretch it changes, not the paragraph),
// taken back with Ctrl+Z, untimed, at the series' end.
// The letters: Latin ("x" into Arial), Chinese (中 into GB2312 letters of
// SimSun, a font of two bytes a letter), Vietnamese (ệ, a letter and its
// tone mark, into Vietnamese letters of Arial) and "é" (into Arial, a
// letter beyond ASCII). The view is scrolled so that the key's line stands
// in the window's middle, as a user sees what they type: every script's key
// repaints from the same height down (a key at the paragraph's end, where the
// view can go no further, has its line at the window's bottom in every
// script). Each key is timed in processor time of the process, its repaint
// included. Targets: a key's time stays flat as
// the paragraph grows (at 50,000 letters no more than twice the time at
// 1,000): a key wraps the paragraph from the line before its own, and stops
// where the lines after it come out as they were; and a key of another
// script costs no more than 1.5 times a Latin key at the same place.
#include "LongParagraphEditor.h"
#include "richtext/editor/RtEditorCore.h"
#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/model/RtUndoStack.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QTextCharFormat>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

enum TScript : int64_t { kLatin, kChinese, kVietnamese, kAcute };
enum TKeyKind : int64_t { kTyped, kBackspace, kDelete };

// The places in the middle of a paragraph a case's keys are spread over.
constexpr int32_t kPlaces = 8;

// The letter typed for each script, and each script's letters in the paragraph as RTF.
const std::array<QString, 4> kTypedLetter{QStringLiteral("x"), QStringLiteral("\u4E2D"), QStringLiteral("\u1EC7"),
                                          QStringLiteral("\u00E9")};

std::string RandomLetter(TScript script, std::mt19937& random) {
    if (script == kChinese) {
        // A letter of the GB2312 rows of common letters.
        char bytes[16];
        std::snprintf(bytes, sizeof bytes, "\\'%02x\\'%02x", 0xB0 + int(random() % 39), 0xA1 + int(random() % 94));
        return bytes;
    }
    if (script == kVietnamese) {
        static const std::array<const char*, 6> letters{"\\u7879?", "\\u7871?", "\\u432?", "\\u417?", "\\u7899?", "a"};
        return letters[random() % letters.size()];
    }
    return std::string(1, char('a' + random() % 26));
}

// A paragraph of `letters` letters of the script: one word, or words of 2
// to 11 letters; in the first cell of a row of two when `inCell`.
std::string Rtf(TScript script, int32_t letters, bool oneWord, bool inCell) {
    std::mt19937 random{uint32_t(letters)};
    std::string text;
    int32_t count = 0;
    while (count < letters) {
        const int32_t word = oneWord ? letters : 2 + int32_t(random() % 10);
        for (int32_t i = 0; i < word && count < letters; ++i, ++count) text += RandomLetter(script, random);
        if (!oneWord && count < letters) {
            text += ' ';
            ++count;
        }
    }
    const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset134 SimSun;}}\\f0\\fs22 ";
    const std::string font = script == kChinese ? "\\f1 " : "";
    if (inCell) return head + "\\trowd\\cellx4000\\cellx8000\\pard\\intbl " + font + text + "\\cell x\\cell\\row\\pard\\par}";
    return head + font + text + "}";
}

void BM_KeyInALongParagraph(benchmark::State& state) {
    static const bool registered = (RegisterRtFormatClasses(), true);
    (void)registered;
    const int32_t letters = int32_t(state.range(0));
    const bool oneWord = state.range(1) != 0;
    const bool middle = state.range(2) != 0;
    const bool inCell = state.range(3) != 0;
    const auto script = TScript(state.range(4));
    const auto kind = TKeyKind(state.range(5));
    TRtCustomRtfEdit edit;
    edit.resize(1016, 702);
    edit.show();
    edit.SetText(Rtf(script, letters, oneWord, inCell));
    QCoreApplication::processEvents();
    TRtEditorCore& core = edit.Core();
    // The places in bytes, at a letter's start (the cursor never parts a
    // letter's bytes): the paragraph's end, or places spread over its middle
    // third (how far a key's change carries depends on the room left in the
    // lines after it, which differs from place to place).
    const int32_t length = TRtRTFText::ParagraphLength(core.Text().FirstPar());
    std::vector<int32_t> places{length};
    if (middle) {
        places.clear();
        for (int32_t i = 0; i < kPlaces; ++i) places.push_back(length / 3 + i * (length / 3) / (kPlaces - 1));
    }
    const QString& letter = kTypedLetter[size_t(script)];
    const auto type = [&] { Key(edit, 0, Qt::NoModifier, letter); };
    // The keys are shared out among the places, a series at each.
    std::vector<int32_t> seriesKeys(places.size());
    for (int64_t key = 0; key < state.max_iterations; ++key) ++seriesKeys[size_t(key * int64_t(places.size()) / state.max_iterations)];
    // The keys of a series are one undo step, as a user's typing is: letters
    // typed in a row, or Backspace or Delete in a row through letters typed
    // there before (untimed, a step of their own). Ctrl+Z takes the series
    // back at its end, untimed.
    TRtUndoStack& undo = core.Text().GetUndoStack();
    const int32_t seriesSteps = kind == kTyped ? 1 : 2;
    int32_t at = 0;
    int32_t records = 0;
    const auto startSeries = [&](size_t series) {
        core.SetCursorIndex(places[series]);
        CenterCursorLine(core.Text());
        at = core.Text().GetCursorIndex();
        records = undo.UndoGroupCount();
        if (kind == kTyped) return;
        for (int32_t i = 0; i < seriesKeys[series]; ++i) type();
        if (kind == kDelete) core.Text().SetCursorToIndex(at);
        QCoreApplication::processEvents();
    };
    const auto endSeries = [&] {
        if (undo.UndoGroupCount() != records + seriesSteps) state.SkipWithError("a series' keys were not one undo step");
        while (undo.UndoGroupCount() > records) Key(edit, Qt::Key_Z, Qt::ControlModifier);
    };
    startSeries(0);
    double seconds = 0;
    int32_t keyInSeries = 0;
    size_t series = 0;
    for (auto _ : state) {
        if (keyInSeries == seriesKeys[series]) {
            state.PauseTiming();
            endSeries();
            keyInSeries = 0;
            startSeries(++series);
            state.ResumeTiming();
        }
        ++keyInSeries;
        QCoreApplication::processEvents();
        double step = 0;
        switch (kind) {
        case kTyped: step = Seconds(type); break;
        case kBackspace: step = Seconds([&] { Key(edit, Qt::Key_Backspace, Qt::NoModifier); }); break;
        case kDelete: step = Seconds([&] { Key(edit, Qt::Key_Delete, Qt::NoModifier); }); break;
        }
        seconds += step;
        state.SetIterationTime(step);
    }
    endSeries();
    if (TRtRTFText::ParagraphLength(core.Text().FirstPar()) != length) state.SkipWithError("the paragraph changed");
    state.counters["ms"] = seconds * 1000 / double(state.iterations());
}

// The Latin keys of every shape, then the keys of the other scripts (and
// Backspace and Delete) beside them in a paragraph alone.
void Shapes(benchmark::internal::Benchmark* b) {
    for (const int64_t inCell : {0, 1}) {
        for (const int64_t oneWord : {1, 0}) {
            for (const int64_t middle : {0, 1}) {
                for (const int64_t letters : {1000, 5000, 10000, 20000, 50000}) b->Args({letters, oneWord, middle, inCell, kLatin, kTyped});
            }
        }
    }
    for (const int64_t kind : {kTyped, kBackspace, kDelete}) {
        for (const int64_t script : {kLatin, kChinese, kVietnamese, kAcute}) {
            for (const int64_t oneWord : {1, 0}) {
                for (const int64_t middle : {0, 1}) {
                    for (const int64_t letters : {1000, 10000, 50000}) {
                        if (kind == kTyped && script == kLatin) continue;  // above
                        if (kind != kTyped && letters == 10000) continue;
                        b->Args({letters, oneWord, middle, 0, script, kind});
                    }
                }
            }
        }
    }
    b->ArgNames({"letters", "one_word", "middle", "in_cell", "script", "key"})
        ->UseManualTime()
        ->Iterations(24)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_KeyInALongParagraph)->Apply(Shapes);

// A key in one paragraph of 50,000 bytes, 1 MB and 32 MB (a text dialog
// takes label texts of up to 32 MB) in the editor control shown as a window
// of 1000 x 700 pixels, its lines wrapped at the window as in the text
// dialog, or at the page: the paragraph holds Latin words of 2 to 11
// letters, one Latin word, or one run of Chinese letters of two bytes each
// (as Chinese is written: no blanks). The key's line stands in the window's
// middle, in the paragraph's middle or at its end. The keys: a letter typed
// (x, or 中), the first letter typed at a place (it starts an undo step of
// its own, as after a move), Backspace after a letter, an input method's
// commit of the letter (an undo step of its own), an input method's
// composition growing by a letter ("zh" to "zho"), and at the paragraph's
// end a letter that wraps into a new line. Each key is timed in processor
// time of the process with its repaint, and put back untimed (the letters
// typed in a row, one undo step, at the series' end). Targets: a key
// in 1 MB under 2 ms, in 32 MB under 20 ms, a commit and a composition step
// no more than a letter typed, a Chinese letter no more than 1.5 times a
// Latin one in one word (50,000 bytes).
namespace {

enum TBigKey : int64_t { kBigTyped, kBigFirst, kBigBackspace, kBigCommit, kBigCompose, kBigWraps };

void BM_KeyInAParagraphOfMegabytes(benchmark::State& state) {
    const int64_t bytes = state.range(0);
    const auto shape = TBigShape(state.range(1));
    const bool middle = state.range(2) != 0;
    const auto kind = TBigKey(state.range(3));
    TRtCustomRtfEdit& edit = BigEditor(bytes, shape, state.range(4) != 0);
    TRtEditorCore& core = edit.Core();
    TRtEditText& text = core.Text();
    const int32_t length = TRtRTFText::ParagraphLength(text.FirstPar());
    const int32_t place = middle ? length / 2 / 2 * 2 : length;
    const QString letter = shape == kBigChinese ? QStringLiteral("\u4E2D") : QStringLiteral("x");
    const auto type = [&] { Key(edit, 0, Qt::NoModifier, letter); };
    const auto backspace = [&] { Key(edit, Qt::Key_Backspace, Qt::NoModifier); };
    const auto toPlace = [&] {
        core.SetCursorIndex(place);
        CenterCursorLine(text);
    };
    toPlace();
    // At the end: letters typed until the next one wraps into a line of its own.
    int32_t added = 0;
    if (kind == kBigWraps) {
        const auto lines = [&] {
            int32_t n = 0;
            for (const TLine* l = text.FirstPar()->firstLine; l; l = l->next) ++n;
            return n;
        };
        const int32_t before = lines();
        while (lines() == before && added < 400) {
            type();
            ++added;
        }
        backspace();
        --added;
        CenterCursorLine(text);
    }
    // The series' undo record is made before the timed keys (but for the first keys).
    type();
    backspace();
    if (kind == kBigTyped) {
        type();
        ++added;
    }
    double seconds = 0;
    for (auto _ : state) {
        QCoreApplication::processEvents();
        double took = 0;
        switch (kind) {
        case kBigTyped:
        case kBigWraps: took = Seconds(type); break;
        case kBigFirst:
            state.PauseTiming();
            toPlace();
            state.ResumeTiming();
            took = Seconds(type);
            break;
        case kBigBackspace:
            state.PauseTiming();
            type();
            state.ResumeTiming();
            took = Seconds(backspace);
            break;
        case kBigCommit: took = Seconds([&] { InputMethodEvent(edit, QString(), letter); }); break;
        case kBigCompose:
            state.PauseTiming();
            InputMethodEvent(edit, QStringLiteral("zh"), QString());
            state.ResumeTiming();
            took = Seconds([&] { InputMethodEvent(edit, QStringLiteral("zho"), QString()); });
            state.PauseTiming();
            InputMethodEvent(edit, QString(), QString());
            state.ResumeTiming();
            break;
        }
        state.PauseTiming();
        // Letters typed stay until the series ends: a Backspace between them would start a new undo step.
        if (kind != kBigBackspace && kind != kBigCompose && kind != kBigTyped) backspace();
        if (kind == kBigTyped) ++added;
        state.ResumeTiming();
        seconds += took;
        state.SetIterationTime(took);
    }
    for (int32_t i = 0; i < added; ++i) backspace();
    if (TRtRTFText::ParagraphLength(text.FirstPar()) != length) state.SkipWithError("the paragraph changed");
    state.counters["ms"] = seconds * 1000 / double(state.iterations());
}

void BigShapes(benchmark::internal::Benchmark* b) {
    for (const int64_t wrap : {1, 0}) {
        for (const int64_t bytes : {int64_t{50000}, int64_t{1} << 20, int64_t{32} << 20}) {
            for (const int64_t shape : {kBigWords, kBigWord, kBigChinese}) {
                for (const int64_t middle : {1, 0}) {
                    for (const int64_t kind : {kBigTyped, kBigFirst, kBigBackspace, kBigCommit, kBigCompose, kBigWraps}) {
                        if (kind == kBigWraps && middle) continue;
                        b->Args({bytes, shape, middle, kind, wrap});
                    }
                }
            }
        }
    }
    b->ArgNames({"bytes", "shape", "middle", "key", "wrap_at_window"})
        ->UseManualTime()
        ->Iterations(8)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_KeyInAParagraphOfMegabytes)->Apply(BigShapes);

// A key as a user gives it in the middle of one paragraph of 50,000 bytes,
// 1 MB and 32 MB (Latin words, one Latin word, or one run of Chinese
// letters), lines wrapped at the window, the key's line in the window's
// middle: a step left and back and a pause of 30 ms (untimed), then the
// first letter of a new undo step, or Backspace (a step of its own), or a
// second letter (which joins the first's step). Each key is timed in
// processor time with its repaint; Ctrl+Z takes it back untimed. The
// counter `median_ms` is the median key. Targets: the first letter and
// Backspace under 5 ms at 1 MB and under 50 ms at 32 MB (the undo record
// holds the stretch the key changed, not the paragraph); a key in a run of
// Chinese letters within 1.5 times one in a Latin word at the same place.
namespace {

enum TUserKey : int64_t { kFirstLetter, kFirstBackspace, kNextLetter };

void BM_KeyAfterAMove(benchmark::State& state) {
    const int64_t bytes = state.range(0);
    const auto shape = TBigShape(state.range(1));
    const auto kind = TUserKey(state.range(2));
    TStepsInTheMiddle steps(bytes, shape);
    TRtCustomRtfEdit& edit = steps.edit;
    const auto type = [&] { Key(edit, 0, Qt::NoModifier, steps.letter); };
    const auto before = [&] {
        if (kind == kNextLetter) type();
    };
    const auto timed = [&] {
        if (kind == kFirstBackspace) {
            Key(edit, Qt::Key_Backspace, Qt::NoModifier);
        } else {
            type();
        }
    };
    const auto undo = [&] { Key(edit, Qt::Key_Z, Qt::ControlModifier); };
    for (auto _ : state) steps.Step(state, before, timed, undo);
    steps.Finish(state);
}

void UserKeys(benchmark::internal::Benchmark* b, std::initializer_list<int64_t> sizes) {
    for (const int64_t bytes : sizes) {
        for (const int64_t shape : {kBigWords, kBigWord, kBigChinese}) {
            for (const int64_t kind : {kFirstLetter, kFirstBackspace, kNextLetter}) b->Args({bytes, shape, kind});
        }
    }
    b->ArgNames({"bytes", "shape", "key"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_KeyAfterAMove)->Apply([](auto* b) { UserKeys(b, {50000, int64_t{1} << 20}); })->Iterations(24);
BENCHMARK(BM_KeyAfterAMove)->Apply([](auto* b) { UserKeys(b, {int64_t{32} << 20}); })->Iterations(8);

// A word key or a double click as a user gives it in the middle of one
// paragraph of 1 MB and 32 MB (Latin words, one Latin word, or one run of
// Chinese letters), lines wrapped at the window, the cursor's line in the
// window's middle: a step left and back and a pause of 30 ms (untimed),
// then Ctrl+Left, Ctrl+Right, Ctrl+Shift+Left, Ctrl+Backspace, Ctrl+Delete,
// or a double click at the cursor. Each is timed in processor time with its
// repaint; the cursor is put back (the text with Ctrl+Z) untimed. The
// counter `median_ms` is the median step. Targets: under 5 ms at 1 MB and
// under 50 ms at 32 MB; at 1 MB a word key in a run of Chinese letters
// within 1.5 times one in a Latin word at the same place. (A double click
// in one long word or a run of Chinese letters selects the whole paragraph.)
// With the paint of a long selection: Shift+Ctrl+End after Ctrl+Home
// (untimed), and a wheel notch down or the scroll bar's page down with the
// whole text selected (Ctrl+A, untimed).
namespace {

enum TWordKey : int64_t {
    kWordLeft,
    kWordRight,
    kSelectWordLeft,
    kDeleteWordLeft,
    kDeleteWordRight,
    kDoubleClick,
    kSelectToTheEnd,
    kWheelOverTheSelection,
    kPageOverTheSelection
};

void MouseAt(QWidget& target, QEvent::Type type, QPoint at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, at, target.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
}

void BM_WordKeyAfterAMove(benchmark::State& state) {
    const int64_t bytes = state.range(0);
    const auto shape = TBigShape(state.range(1));
    const auto kind = TWordKey(state.range(2));
    TStepsInTheMiddle steps(bytes, shape);
    TRtCustomRtfEdit& edit = steps.edit;
    const int32_t place = steps.text.GetCursorIndex();
    // The double click lands on the caret's middle, a letter's width to its right.
    const QRect caret = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(-edit.viewport()->pos());
    const QPoint onLetter(caret.center().x() + 4, caret.center().y());
    const auto timed = [&] {
        switch (kind) {
        case kWordLeft: Key(edit, Qt::Key_Left, Qt::ControlModifier); break;
        case kWordRight: Key(edit, Qt::Key_Right, Qt::ControlModifier); break;
        case kSelectWordLeft: Key(edit, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier); break;
        case kDeleteWordLeft: Key(edit, Qt::Key_Backspace, Qt::ControlModifier); break;
        case kDeleteWordRight: Key(edit, Qt::Key_Delete, Qt::ControlModifier); break;
        case kDoubleClick:
            MouseAt(*edit.viewport(), QEvent::MouseButtonPress, onLetter);
            MouseAt(*edit.viewport(), QEvent::MouseButtonRelease, onLetter);
            MouseAt(*edit.viewport(), QEvent::MouseButtonDblClick, onLetter);
            MouseAt(*edit.viewport(), QEvent::MouseButtonRelease, onLetter);
            break;
        case kSelectToTheEnd: Key(edit, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier); break;
        case kWheelOverTheSelection: {
            const QPointF at(100, 100);
            QWheelEvent wheel(at, edit.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(edit.viewport(), &wheel);
            QCoreApplication::processEvents();
            break;
        }
        case kPageOverTheSelection:
            steps.text.VertScrollRequest(3, 0);
            QCoreApplication::processEvents();
            break;
        }
    };
    const auto before = [&] {
        if (kind == kSelectToTheEnd) Key(edit, Qt::Key_Home, Qt::ControlModifier);
        if (kind == kWheelOverTheSelection || kind == kPageOverTheSelection) Key(edit, Qt::Key_A, Qt::ControlModifier);
    };
    const auto back = [&] {
        if (kind == kDeleteWordLeft || kind == kDeleteWordRight) Key(edit, Qt::Key_Z, Qt::ControlModifier);
        steps.core.SetCursorIndex(place);
        QCoreApplication::processEvents();
    };
    for (auto _ : state) steps.Step(state, before, timed, back);
    if (steps.text.GetCursorIndex() != place) state.SkipWithError("the cursor was not put back");
    steps.Finish(state);
}

void WordKeys(benchmark::internal::Benchmark* b, int64_t bytes) {
    b->ArgsProduct({{bytes}, {kBigWords, kBigWord, kBigChinese},
                    {kWordLeft, kWordRight, kSelectWordLeft, kDeleteWordLeft, kDeleteWordRight, kDoubleClick,
                     kSelectToTheEnd, kWheelOverTheSelection, kPageOverTheSelection}})
        ->ArgNames({"bytes", "shape", "key"})
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_WordKeyAfterAMove)->Apply([](auto* b) { WordKeys(b, int64_t{1} << 20); })->Iterations(24);
BENCHMARK(BM_WordKeyAfterAMove)->Apply([](auto* b) { WordKeys(b, int64_t{32} << 20); })->Iterations(8);

// Ctrl+Z and Ctrl+Y as a user gives them in the middle of one paragraph of
// 1 MB and 32 MB (Latin words, one Latin word, or one run of Chinese
// letters), lines wrapped at the window, the view where the key was: after
// a step left and back and a pause of 30 ms, a letter typed (a new undo
// step), then Ctrl+Z timed; or the letter and Ctrl+Z, then Ctrl+Y timed
// (Ctrl+Z takes it back untimed). Each is timed in processor time with its
// repaint; the counter `median_ms` is the median. Targets: under 5 ms at
// 1 MB and under 50 ms at 32 MB, as a key (an undo of a key's record
// measures the stretch it puts back and wraps from the line before it).
namespace {

enum TUndoKey : int64_t { kUndoOfALetter, kRedoOfALetter };

void BM_UndoAfterAKey(benchmark::State& state) {
    const int64_t bytes = state.range(0);
    const auto shape = TBigShape(state.range(1));
    const auto kind = TUndoKey(state.range(2));
    TStepsInTheMiddle steps(bytes, shape);
    TRtCustomRtfEdit& edit = steps.edit;
    const auto undo = [&] { Key(edit, Qt::Key_Z, Qt::ControlModifier); };
    const auto timed = [&] {
        if (kind == kUndoOfALetter) {
            undo();
        } else {
            Key(edit, Qt::Key_Y, Qt::ControlModifier);
        }
    };
    const auto before = [&] {
        Key(edit, 0, Qt::NoModifier, steps.letter);
        if (kind == kRedoOfALetter) undo();
    };
    const auto after = [&] {
        if (kind == kRedoOfALetter) undo();
    };
    for (auto _ : state) steps.Step(state, before, timed, after);
    steps.Finish(state);
}

void UndoKeys(benchmark::internal::Benchmark* b, int64_t bytes) {
    for (const int64_t shape : {kBigWords, kBigWord, kBigChinese}) {
        for (const int64_t kind : {kUndoOfALetter, kRedoOfALetter}) b->Args({bytes, shape, kind});
    }
    b->ArgNames({"bytes", "shape", "key"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_UndoAfterAKey)->Apply([](auto* b) { UndoKeys(b, int64_t{1} << 20); })->Iterations(24);
BENCHMARK(BM_UndoAfterAKey)->Apply([](auto* b) { UndoKeys(b, int64_t{32} << 20); })->Iterations(8);

// A paste of plain text of 1 MB and 16 MB (words of 2 to 11 letters, a line
// end about every 100 kB, or none) at the end of a text of one short
// paragraph, in the shown editor control: its time, and that it went in.
// 32 MB come in two halves of 16 MB, one pasted after the other, each timed.
// With `composition` an input method's composition is open at the cursor:
// it is taken out before each paste and laid in again after it, and the
// input method asks all it may ask about the text after each (as a
// platform's input context does when the editor tells it the cursor moved).
// Targets: under 0.1 s for 1 MB and under 2 s for 16 MB on one core; with a
// composition, about what the plain paste of as much text costs.
namespace {

QString PastedWords(int64_t bytes, bool oneParagraph) {
    std::mt19937 random{7};
    QString pasted;
    pasted.reserve(qsizetype(bytes + 16));
    while (pasted.size() < bytes) {
        for (int64_t letters = 2 + int64_t(random() % 10); letters > 0; --letters) pasted += QChar(char16_t(u'a' + random() % 26));
        pasted += !oneParagraph && pasted.size() % 100000 < 12 ? QChar(u'\n') : QChar(u' ');
    }
    return pasted;
}

// Every question an input method may ask, as one event: the editor answers each.
void AskEverything(TRtCustomRtfEdit& edit) {
    QInputMethodQueryEvent questions(Qt::ImQueryAll);
    QApplication::sendEvent(&edit, &questions);
}

void BM_PasteOfMegabytes(benchmark::State& state) {
    const int64_t bytes = state.range(0);
    const bool oneParagraph = state.range(1) != 0;
    const bool composition = state.range(2) != 0;
    const int64_t halves = bytes > (16 << 20) ? 2 : 1;
    static const bool registered = (RegisterRtFormatClasses(), true);
    (void)registered;
    QMimeData data;
    data.setText(PastedWords(bytes / halves, oneParagraph));
    for (auto _ : state) {
        state.PauseTiming();
        auto edit = std::make_unique<TRtCustomRtfEdit>();
        edit->resize(1016, 702);
        edit->show();
        edit->Core().SetWordWrap(true);
        edit->SetText("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs22 start}");
        QCoreApplication::processEvents();
        edit->Core().SetCursorIndex(5);
        if (composition) InputMethodEvent(*edit, QStringLiteral("zhongwen"), {});
        state.ResumeTiming();
        double took = 0;
        for (int64_t half = 0; half < halves; ++half) {
            took += Seconds([&] {
                edit->Core().PasteFromMime(data);
                if (composition) AskEverything(*edit);
            });
        }
        state.SetIterationTime(took);
        state.PauseTiming();
        const int32_t length = edit->Core().GetTextLen();
        if (length < bytes) state.SkipWithError(("the paste went not in: " + std::to_string(length) + " characters").c_str());
        edit.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_PasteOfMegabytes)
    ->ArgsProduct({{1 << 20, 16 << 20}, {0, 1}, {0}})
    ->ArgsProduct({{32 << 20}, {0, 1}, {0, 1}})
    ->ArgNames({"bytes", "one_paragraph", "composition"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
