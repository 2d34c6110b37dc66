// A key typed into one long paragraph in the editor control shown as a
// window of 1000 x 700 pixels (offscreen platform): paragraphs of 1,000 to
// 50,000 letters, as one word (a word longer than a line breaks between
// letters) or as words of 2 to 11 letters, alone or in the first cell of a
// row of two (whose row is painted with the key); the letter typed at the
// paragraph's end, where the text grows, or in its middle, and deleted again
// with Backspace, untimed. Each key is timed in processor time of the
// process, its repaint included. Target: a key's time stays flat as the
// paragraph grows (at 50,000 letters no more than twice the time at 1,000):
// a key wraps the paragraph from the line before its own, and stops where
// the lines after it come out as they were.
#include "ShownEditorSteps.h"
#include "richtext/editor/RtEditorCore.h"
#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "richtext/formats/RtFormatClasses.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>

#include <cstdint>
#include <random>
#include <string>

namespace {

// A paragraph of `letters` letters: one word, or words of 2 to 11 letters;
// in the first cell of a row of two when `inCell`.
std::string Rtf(int32_t letters, bool oneWord, bool inCell) {
    std::mt19937 random{uint32_t(letters)};
    std::string text;
    while (int32_t(text.size()) < letters) {
        const int32_t word = oneWord ? letters : 2 + int32_t(random() % 10);
        for (int32_t i = 0; i < word && int32_t(text.size()) < letters; ++i) text += char('a' + random() % 26);
        if (!oneWord && int32_t(text.size()) < letters) text += ' ';
    }
    const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs22 ";
    if (inCell) return head + "\\trowd\\cellx4000\\cellx8000\\pard\\intbl " + text + "\\cell x\\cell\\row\\pard\\par}";
    return head + text + "}";
}

void BM_KeyInALongParagraph(benchmark::State& state) {
    static const bool registered = (RegisterRtFormatClasses(), true);
    (void)registered;
    const int32_t letters = int32_t(state.range(0));
    const bool oneWord = state.range(1) != 0;
    const bool middle = state.range(2) != 0;
    const bool inCell = state.range(3) != 0;
    TRtCustomRtfEdit edit;
    edit.resize(1016, 702);
    edit.show();
    edit.SetText(Rtf(letters, oneWord, inCell));
    QCoreApplication::processEvents();
    TRtEditorCore& core = edit.Core();
    const int32_t place = middle ? letters / 2 : letters;
    double seconds = 0;
    for (auto _ : state) {
        core.SetCursorIndex(place);
        QCoreApplication::processEvents();
        const double step = Seconds([&] { Key(edit, 0, Qt::NoModifier, QStringLiteral("x")); });
        seconds += step;
        state.SetIterationTime(step);
        state.PauseTiming();
        Key(edit, Qt::Key_Backspace, Qt::NoModifier);
        state.ResumeTiming();
    }
    state.counters["ms"] = seconds * 1000 / double(state.iterations());
}

void Shapes(benchmark::internal::Benchmark* b) {
    for (const int64_t inCell : {0, 1}) {
        for (const int64_t oneWord : {1, 0}) {
            for (const int64_t middle : {0, 1}) {
                for (const int64_t letters : {1000, 5000, 20000, 50000}) b->Args({letters, oneWord, middle, inCell});
            }
        }
    }
    b->ArgNames({"letters", "one_word", "middle", "in_cell"})->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_KeyInALongParagraph)->Apply(Shapes);
