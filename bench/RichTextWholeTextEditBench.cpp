// Edits that reach the whole text, and their undo, in the editor control
// shown as a window of 1000 x 700 pixels (offscreen platform) with lines
// wrapping at the window, as the text dialog has it. The texts hold words of
// four letters at 10 points in three shapes: short paragraphs of 50
// characters, paragraphs of 800 characters, and one paragraph. Their sizes
// are given in pages as the editor's layout counts them (the rows say the
// pages asked for; the counter "pages" gives the count the text was laid out
// to), or for one paragraph also in millions of characters. Each step is
// timed once, in processor time of the process, and checked (the counter
// "right" is 1 when the step did what it should: the whole text restyled,
// the undo giving back the text as it was, the redo giving back the step,
// the selection covering the whole text):
//  - Ctrl+A, 24 points for the selection (the tool bar's font size), then
//    Ctrl+Z, then Ctrl+Y (targets: each under 1 s at 2,500 pages, 10x the
//    text at most 10x the time, the undo and the redo each at most twice
//    the step); the counters "faults" give the pages of memory each touched
//    for the first time;
//  - Enter with the cursor at the text's start, middle and end (place 0, 1,
//    2, the view there), then Ctrl+Z, then Ctrl+Y (target: the undo and the
//    redo each at most twice the step), with the pages of memory each
//    touched for the first time;
//  - in the middle of the text, a letter typed, Backspace joining two
//    paragraphs, a paste of 2,000 characters copied from the text's start,
//    and a cut of 2,000 characters, each then Ctrl+Z and Ctrl+Y (target:
//    the undo and the redo each at most twice the step);
//  - a selection across the whole text by keys (Ctrl+End, Ctrl+Shift+Home;
//    Ctrl+Home, Ctrl+Shift+End) and by the mouse (Ctrl+Home, the view moved
//    to the end, a click with Shift behind the last line) (target: under
//    100 ms at 17 million characters);
//  - a paste into the empty editor of text that another program put on the
//    clipboard, as plain text only and as RTF, of 750, 1,500 and 3,000
//    paragraphs (about 1 MB at 3,000), in Western letters and with Polish,
//    Greek and Cyrillic words that no one code page holds (target: the plain
//    text under 1 s at 1 MB and at most twice the RTF).
#include "ShownEditorSteps.h"
#include "richtext/editor/RtEditorCore.h"
#include "richtext/editor/RtSetModeControl.h"
#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "richtext/formats/RtFormatClasses.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include <sys/resource.h>

namespace {

constexpr int32_t kMillion = 1'000'000;
// The smaller of two texts laid out to learn how many characters a page
// holds (some 40 to 120 pages).
constexpr int32_t kSampleCharacters = 160'000;
constexpr int32_t kOldSize = 10;
constexpr int32_t kNewSize = 24;

// Words of four letters: the text of `characters` characters with a
// paragraph end after every `perParagraph` characters (0: one paragraph).
template <typename Put>
void Words(int32_t characters, int32_t perParagraph, Put put) {
    int32_t inParagraph = 0;
    for (int32_t i = 0; i < characters; ++i) {
        if (perParagraph > 0 && inParagraph == perParagraph) {
            put('\r');
            inParagraph = 0;
        }
        put(i % 5 == 4 ? ' ' : char('a' + i % 23));
        ++inParagraph;
    }
}

std::string Rtf(int32_t characters, int32_t perParagraph) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
    rtf.reserve(size_t(characters) * 11 / 10 + 100);
    Words(characters, perParagraph, [&rtf](char c) { rtf += c == '\r' ? std::string("\\par ") : std::string(1, c); });
    return rtf + "}";
}

// The same words as another program gives them: lines ended by CR LF; with
// `wide`, every tenth word Polish, Greek or Cyrillic.
QString PlainText(int32_t characters, int32_t perParagraph, bool wide) {
    static const QString kWideWords[] = {QStringLiteral("Łódź"), QStringLiteral("Ωμέγ"), QStringLiteral("Жук ")};
    QString text;
    text.reserve(characters * 11 / 10);
    int32_t word = 0;
    Words(characters, perParagraph, [&](char c) {
        if (c == '\r') {
            text += QStringLiteral("\r\n");
        } else if (wide && c == ' ' && ++word % 10 == 0) {
            text += QLatin1Char(' ') + kWideWords[word / 10 % 3];
        } else {
            text += QLatin1Char(c);
        }
    });
    return text;
}


// The text's characters with their sizes, to see that an undo gave back the text as it was.
uint64_t Fingerprint(TRtRTFText& text) {
    uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (int32_t i = 0; i < int32_t(l->Length()); ++i) {
                mix(uint8_t(l->Text()[i]));
                if (l->HasAttrs()) mix(text.GetAttr(l, i).size);
            }
        }
        mix('\r');
    }
    return hash;
}


// The pages of memory the process touched for the first time: each costs a
// fault, which on a machine short of free memory takes tens of microseconds.
long FaultedPages() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}



void ShiftClick(TRtCustomRtfEdit& edit, QPoint at) {
    QWidget* view = edit.viewport();
    const QPointF global = view->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(view, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                        Qt::ShiftModifier);
    QApplication::sendEvent(view, &release);
}

void Show(TRtCustomRtfEdit& edit) {
    RegisterRtFormatClasses();
    edit.resize(1000, 700);
    edit.Core().SetWordWrap(true);
    edit.Core().SetTextLoadFormat("RTF");
    edit.show();
    edit.setFocus();
    QCoreApplication::processEvents();
}

// The pages the shown editor lays a text out to.
int32_t PagesOf(int32_t characters, int32_t perParagraph) {
    TRtCustomRtfEdit sample;
    Show(sample);
    sample.SetText(Rtf(characters, perParagraph));
    QCoreApplication::processEvents();
    return sample.Text().CountPages();
}

// The characters of a text of `pages` pages as the shown editor lays it out,
// with a paragraph end after every `perParagraph` characters (0: one
// paragraph): the line through the page counts of two texts of some pages.
int32_t CharactersForPages(int32_t pages, int32_t perParagraph) {
    const int32_t small = kSampleCharacters;
    const int32_t large = 4 * kSampleCharacters;
    const double smallPages = PagesOf(small, perParagraph);
    const double perPage = double(large - small) / std::max(1.0, PagesOf(large, perParagraph) - smallPages);
    return int32_t(std::clamp(small + (pages - smallPages) * perPage, 1.0, double(INT32_MAX)));
}

// The text of the args: pages as the layout counts them, characters a
// paragraph (0: one paragraph); or, when the third arg is 1, millions of
// characters instead of pages.
int32_t CharactersOf(const benchmark::State& state) {
    if (state.range(2) == 1) return int32_t(state.range(0)) * kMillion;
    return CharactersForPages(int32_t(state.range(0)), int32_t(state.range(1)));
}

void ShowText(TRtCustomRtfEdit& edit, benchmark::State& state) {
    const int32_t characters = CharactersOf(state);
    Show(edit);
    edit.SetText(Rtf(characters, int32_t(state.range(1))));
    QCoreApplication::processEvents();
    state.counters["pages"] = double(edit.Text().CountPages());
    state.counters["characters"] = double(characters);
}

void StepsOnce(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
}

// Texts of 250 and 2,500 pages by paragraph length, and one paragraph of 17
// million characters.
void TextShapes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"pages", "perPar", "millions"});
    for (const int64_t perPar : {50, 800, 0}) {
        for (const int64_t pages : {250, 2500}) b->Args({pages, perPar, 0});
    }
    b->Args({17, 0, 1});
    StepsOnce(b);
}

// A step's, its undo's and its redo's times side by side, and whether each did what it should.
void CountStepUndoAndRedo(benchmark::State& state, const std::string& step, double stepSeconds, double undoSeconds,
                          double redoSeconds, bool right) {
    state.SetIterationTime(stepSeconds + undoSeconds + redoSeconds);
    state.counters[step + " s"] = stepSeconds;
    state.counters["undo s"] = undoSeconds;
    state.counters["redo s"] = redoSeconds;
    state.counters["undo/step"] = undoSeconds / stepSeconds;
    state.counters["redo/step"] = redoSeconds / stepSeconds;
    state.counters["right"] = right;
}

// After a redo: the text is the step's again (of the step's length, not
// the text before it), and a second undo, not timed, gives back the text as
// it was. (A pass over the text before the undo would warm the cache for it.)
bool RedoneAndUndoneAgain(TRtCustomRtfEdit& edit, int32_t lengthAfterStep, uint64_t before) {
    TRtEditText& text = edit.Text();
    const bool redone = TextLength(text) == lengthAfterStep && Fingerprint(text) != before;
    Key(edit, Qt::Key_Z, Qt::ControlModifier);
    return redone && Fingerprint(text) == before;
}

// Ctrl+A, 24 points, Ctrl+Z, Ctrl+Y.
void BM_WholeTextSizeAndUndo(benchmark::State& state) {
    TRtCustomRtfEdit edit;
    ShowText(edit, state);
    TRtEditText& text = edit.Text();
    const int32_t length = TextLength(text);
    const uint64_t before = Fingerprint(text);
    for (auto _ : state) {
        Key(edit, Qt::Key_A, Qt::ControlModifier);
        bool right = SelectsAll(text, length);
        const long faults = FaultedPages();
        const double size = Seconds([&] { edit.Attributes().SetSize(kNewSize); });
        const long faultsAfterSize = FaultedPages();
        right = right && LastCharacterSize(text) == kNewSize;
        const double undo = Seconds([&] { Key(edit, Qt::Key_Z, Qt::ControlModifier); });
        const long faultsAfterUndo = FaultedPages();
        right = right && LastCharacterSize(text) == kOldSize && Fingerprint(text) == before;
        const double redo = Seconds([&] { Key(edit, Qt::Key_Y, Qt::ControlModifier); });
        right = right && LastCharacterSize(text) == kNewSize && RedoneAndUndoneAgain(edit, length, before);
        CountStepUndoAndRedo(state, "size", size, undo, redo, right);
        state.counters["size faults"] = double(faultsAfterSize - faults);
        state.counters["undo faults"] = double(faultsAfterUndo - faultsAfterSize);
    }
}
BENCHMARK(BM_WholeTextSizeAndUndo)->Apply(TextShapes);


// Enter at the text's start, middle or end (fourth arg 0, 1, 2), then Ctrl+Z, Ctrl+Y.
void BM_EnterAndUndo(benchmark::State& state) {
    TRtCustomRtfEdit edit;
    ShowText(edit, state);
    TRtEditText& text = edit.Text();
    const int32_t length = TextLength(text);
    const uint64_t before = Fingerprint(text);
    const int32_t at = int32_t(int64_t(length) * state.range(3) / 2);
    for (auto _ : state) {
        text.SetCursorToIndex(at);
        text.ScrollToCursor();
        QCoreApplication::processEvents();
        const long faults = FaultedPages();
        const double enter = Seconds([&] { Key(edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); });
        const long faultsAfterEnter = FaultedPages();
        bool right = TextLength(text) == length + 1;
        const double undo = Seconds([&] { Key(edit, Qt::Key_Z, Qt::ControlModifier); });
        const long faultsAfterUndo = FaultedPages();
        right = right && TextLength(text) == length && Fingerprint(text) == before && text.GetCursorIndex() == at;
        const double redo = Seconds([&] { Key(edit, Qt::Key_Y, Qt::ControlModifier); });
        const long faultsAfterRedo = FaultedPages();
        right = right && RedoneAndUndoneAgain(edit, length + 1, before);
        CountStepUndoAndRedo(state, "Enter", enter, undo, redo, right);
        state.counters["Enter faults"] = double(faultsAfterEnter - faults);
        state.counters["undo faults"] = double(faultsAfterUndo - faultsAfterEnter);
        state.counters["redo faults"] = double(faultsAfterRedo - faultsAfterUndo);
    }
}
BENCHMARK(BM_EnterAndUndo)
    ->ArgNames({"pages", "perPar", "millions", "place"})
    ->Args({250, 50, 0, 1})
    ->Args({250, 0, 0, 1})
    ->Args({2500, 50, 0, 0})
    ->Args({2500, 50, 0, 1})
    ->Args({2500, 50, 0, 2})
    ->Args({2500, 0, 0, 1})
    ->Args({17, 0, 1, 1})
    ->Args({32, 0, 1, 1})
    ->Apply(StepsOnce);

enum TUndoneStep : int64_t { kLetter, kJoin, kPaste, kCut };
constexpr int32_t kPassage = 2000;

// Gets the text ready for a step in its middle, at `at`: the cursor there
// (for a join, at the start of a paragraph: one made by Enter in a text of
// one paragraph), a passage from the text's start on the clipboard for a
// paste, a passage selected for a cut.
void PrepareStep(TRtCustomRtfEdit& edit, TUndoneStep step, int32_t at) {
    TRtEditorCore& core = edit.Core();
    if (step == kPaste) {
        core.SetSelection(0, kPassage);
        Key(edit, Qt::Key_C, Qt::ControlModifier);
    }
    core.SetCursorIndex(at);
    const TRtPosition& cursor = edit.Text().Cursor;
    if (step == kJoin && !cursor.par->next) {
        Key(edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    } else if (step == kJoin) {
        const int32_t offset = TRtRTFText::OffsetInParagraph(cursor.par, cursor.line, cursor.offset);
        core.SetCursorIndex(at - offset + TRtRTFText::ParagraphLength(cursor.par) + 1);
    }
    if (step == kCut) core.SetSelection(at, kPassage);
    edit.Text().ScrollToCursor();
    QCoreApplication::processEvents();
}

void Step(TRtCustomRtfEdit& edit, TUndoneStep step) {
    switch (step) {
    case kLetter: Key(edit, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q")); break;
    case kJoin: Key(edit, Qt::Key_Backspace, Qt::NoModifier); break;
    case kPaste: Key(edit, Qt::Key_V, Qt::ControlModifier); break;
    case kCut: Key(edit, Qt::Key_X, Qt::ControlModifier); break;
    }
}

// In the middle of the text a letter typed, Backspace joining two
// paragraphs, a paste or a cut (fourth arg: 0, 1, 2, 3), then Ctrl+Z, Ctrl+Y.
void BM_StepAndUndo(benchmark::State& state) {
    TRtCustomRtfEdit edit;
    ShowText(edit, state);
    TRtEditText& text = edit.Text();
    const auto step = TUndoneStep(state.range(3));
    PrepareStep(edit, step, TextLength(text) / 2);
    const int32_t length = TextLength(text);
    const uint64_t before = Fingerprint(text);
    for (auto _ : state) {
        const double done = Seconds([&] { Step(edit, step); });
        const int32_t lengthAfterStep = TextLength(text);
        bool right = lengthAfterStep != length;
        const double undo = Seconds([&] { Key(edit, Qt::Key_Z, Qt::ControlModifier); });
        right = right && TextLength(text) == length && Fingerprint(text) == before;
        const double redo = Seconds([&] { Key(edit, Qt::Key_Y, Qt::ControlModifier); });
        right = right && RedoneAndUndoneAgain(edit, lengthAfterStep, before);
        CountStepUndoAndRedo(state, "step", done, undo, redo, right);
    }
}
BENCHMARK(BM_StepAndUndo)
    ->ArgNames({"pages", "perPar", "millions", "step"})
    ->ArgsProduct({{250, 2500}, {50, 0}, {0}, {kLetter, kJoin, kPaste, kCut}})
    ->ArgsProduct({{17}, {0}, {1}, {kLetter, kJoin, kPaste, kCut}})
    ->Apply(StepsOnce);

// Ctrl+End, Ctrl+Shift+Home; Ctrl+Home, Ctrl+Shift+End; Ctrl+Home, the view
// at the end, Shift+click behind the last line.
void BM_SelectWholeText(benchmark::State& state) {
    TRtCustomRtfEdit edit;
    ShowText(edit, state);
    TRtEditText& text = edit.Text();
    const int32_t length = TextLength(text);
    for (auto _ : state) {
        Key(edit, Qt::Key_End, Qt::ControlModifier);
        const double up = Seconds([&] { Key(edit, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier); });
        bool right = SelectsAll(text, length);
        Key(edit, Qt::Key_Home, Qt::ControlModifier);
        const double down = Seconds([&] { Key(edit, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier); });
        right = right && SelectsAll(text, length);
        Key(edit, Qt::Key_Home, Qt::ControlModifier);
        edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        // Behind the end of the text's last line.
        const TLine* lastLine = TRtRTFText::GetLastLine(text.GetLastParagraph());
        const QPoint end(edit.viewport()->width() - 2,
                         lastLine->yPos + lastLine->height / 2 - text.VertScroll + text.TopInset);
        const double mouse = Seconds([&] { ShiftClick(edit, end); });
        right = right && SelectsAll(text, length);
        state.SetIterationTime(up + down + mouse);
        state.counters["Ctrl+Shift+Home s"] = up;
        state.counters["Ctrl+Shift+End s"] = down;
        state.counters["Shift+click s"] = mouse;
        state.counters["right"] = right;
    }
}
BENCHMARK(BM_SelectWholeText)
    ->ArgNames({"pages", "perPar", "millions"})
    ->Args({2500, 50, 0})
    ->Args({1, 0, 1})
    ->Args({4, 0, 1})
    ->Args({17, 0, 1})
    ->Apply(StepsOnce);

// Paragraphs of 356 characters (about 1 MB at 3,000) on the clipboard as
// plain text (second arg 0), as plain text with letters of several scripts
// (2), or as RTF (1), pasted with Ctrl+V into the empty editor.
void BM_PasteFromAnotherProgram(benchmark::State& state) {
    constexpr int32_t kPerParagraph = 356;
    TRtCustomRtfEdit edit;
    Show(edit);
    const int32_t paragraphs = int32_t(state.range(0));
    const int32_t characters = paragraphs * kPerParagraph;
    for (auto _ : state) {
        auto* data = new QMimeData;
        if (state.range(1) == 1) {
            const std::string rtf = Rtf(characters, kPerParagraph);
            data->setData(QStringLiteral("text/rtf"), QByteArray(rtf.data(), qsizetype(rtf.size())));
        } else {
            data->setText(PlainText(characters, kPerParagraph, state.range(1) == 2));
        }
        QGuiApplication::clipboard()->setMimeData(data);
        edit.SetText({});
        QCoreApplication::processEvents();
        const double paste = Seconds([&] { Key(edit, Qt::Key_V, Qt::ControlModifier); });
        state.SetIterationTime(paste);
        state.counters["paste s"] = paste;
        state.counters["paragraphs"] = double(edit.Text().GetLastParagraph()->index + 1);
        state.counters["right"] = edit.Text().GetLastParagraph()->index + 1 >= paragraphs;
    }
}
BENCHMARK(BM_PasteFromAnotherProgram)
    ->ArgNames({"paragraphs", "kind"})
    ->ArgsProduct({{750, 1500, 3000}, {1, 0, 2}})
    ->Apply(StepsOnce);

}  // namespace
