// Texts of more than 16,777,215 characters (label texts of up to 32 MB are
// accepted), each step timed once and checked:
//  - the editor control shown as a window of 1000 x 700 pixels (offscreen
//    platform), the text dialog's case: Ctrl+A, a font size for the
//    selection, and Return, which replaces the selection by an empty
//    paragraph. On one paragraph of 17 or 32 million characters (words of
//    four letters; the paragraph wraps into lines of the window's width) and
//    on 20 million characters in 20,000 paragraphs;
//  - Ctrl+A and Escape again and again on one paragraph of 17 or 32 million
//    characters in the shown editor;
//  - the hidden editor that restyles a text figure (no window): Select All
//    and a font size, on one paragraph of 17 million characters and on 20
//    million characters in 20,000 paragraphs.
// Targets: every step takes the whole text (the counter "whole text" is 1;
// 0 when a step left part of it out: Select All ending early, a character
// keeping its old size, text left after Return) and ends; Select All and
// Ctrl+A under 100 ms at 17 to 20 million characters, Ctrl+A with Escape
// under 150 ms at 32 million. The font size and Return lay the whole text
// out again; their time is the line breaking's.
#include "ShownEditorSteps.h"
#include "richtext/editor/RtEditorCore.h"
#include "richtext/editor/RtSetModeControl.h"
#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "richtext/formats/RtFormatClasses.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include <chrono>
#include <functional>
#include <string>

namespace {

constexpr int32_t kMillion = 1'000'000;
constexpr int32_t kOldWholeTextCount = 16'777'215;
constexpr int32_t kNewSize = 24;

// `characters` characters of four-letter words in paragraphs of
// `perParagraph` characters (the last one takes the rest), 10 points.
std::string LongRtf(int32_t characters, int32_t perParagraph) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
    rtf.reserve(size_t(characters) + size_t(characters / perParagraph) * 6 + 100);
    int32_t inParagraph = 0;
    for (int32_t i = 0; i < characters; ++i) {
        if (inParagraph == perParagraph) {
            rtf += "\\par ";
            inParagraph = 0;
        }
        rtf += i % 5 == 4 ? ' ' : char('a' + i % 23);
        ++inParagraph;
    }
    return rtf + "\\par}";
}



double Seconds(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}



// The text of a benchmark's args: millions of characters, characters a
// paragraph (0: one paragraph).
std::string RtfOfArgs(const benchmark::State& state) {
    RegisterRtFormatClasses();
    const int32_t characters = int32_t(state.range(0)) * kMillion;
    return LongRtf(characters, state.range(1) > 0 ? int32_t(state.range(1)) : characters);
}

// Each step once, its time taken by the benchmark itself.
void StepsOnce(benchmark::internal::Benchmark* b) {
    b->ArgNames({"Mchars", "perPar"})->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
}

void ShowText(TRtCustomRtfEdit& edit, const benchmark::State& state) {
    edit.resize(1000, 700);
    edit.show();
    edit.setFocus();
    edit.Core().SetTextLoadFormat("RTF");
    edit.SetText(RtfOfArgs(state));
    QCoreApplication::processEvents();
}

// Ctrl+A, 24 points, Return in a shown editor.
void BM_SelectAllSizeAndReturnInAWindow(benchmark::State& state) {
    TRtCustomRtfEdit edit;
    ShowText(edit, state);
    TRtEditText& text = edit.Text();
    const int32_t length = TextLength(text);
    for (auto _ : state) {
        const double selectAll = Seconds([&] { Key(edit, Qt::Key_A, Qt::ControlModifier); });
        bool whole = SelectsAll(text, length);
        const double size = Seconds([&] {
            edit.Attributes().SetSize(kNewSize);
            QCoreApplication::processEvents();
        });
        whole = whole && LastCharacterSize(text) == kNewSize;
        const double enter = Seconds([&] { Key(edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); });
        whole = whole && TextLength(text) == 1;  // two empty paragraphs
        state.SetIterationTime(selectAll + size + enter);
        state.counters["Ctrl+A s"] = selectAll;
        state.counters["font size s"] = size;
        state.counters["Return s"] = enter;
        state.counters["whole text"] = whole;
    }
    state.counters["beyond the old count"] = length - kOldWholeTextCount;
}
BENCHMARK(BM_SelectAllSizeAndReturnInAWindow)->Args({17, 0})->Args({32, 0})->Args({20, 1000})->Apply(StepsOnce);

// Ctrl+A and Escape, again and again, on one long paragraph (millions of
// characters) in a shown editor.
void BM_SelectAllAndEscapeInAWindow(benchmark::State& state) {
    TRtCustomRtfEdit edit;
    ShowText(edit, state);
    for (auto _ : state) {
        Key(edit, Qt::Key_A, Qt::ControlModifier);
        Key(edit, Qt::Key_Escape, Qt::NoModifier);
    }
}
BENCHMARK(BM_SelectAllAndEscapeInAWindow)
    ->Args({17, 0})
    ->Args({32, 0})
    ->ArgNames({"Mchars", "perPar"})
    ->Unit(benchmark::kMillisecond);

// The hidden editor of a text figure's restyle: Select All and 24 points.
void BM_RestyleAWholeTextWithoutWindow(benchmark::State& state) {
    TRtEditorCore editor;
    TRtSetModeControl attributes(editor);
    editor.SetTextLoadFormat("RTF");
    editor.SetText(RtfOfArgs(state));
    const int32_t length = TextLength(editor.Text());
    for (auto _ : state) {
        const double selectAll = Seconds([&] { editor.SelectAll(); });
        const bool selected = SelectsAll(editor.Text(), length);
        const double size = Seconds([&] { attributes.SetSize(kNewSize); });
        state.SetIterationTime(selectAll + size);
        state.counters["Select All s"] = selectAll;
        state.counters["font size s"] = size;
        state.counters["whole text"] = selected && LastCharacterSize(editor.Text()) == kNewSize;
    }
    state.counters["beyond the old count"] = length - kOldWholeTextCount;
}
BENCHMARK(BM_RestyleAWholeTextWithoutWindow)->Args({17, 0})->Args({20, 1000})->Apply(StepsOnce);

}  // namespace
