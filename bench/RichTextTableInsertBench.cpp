// A table inserted into a long text in the editor control shown as a window
// of 1000 x 700 pixels (offscreen platform), the cursor in the middle of the
// text: the tool bar's table after the cursor's paragraph and the table
// split into the paragraph at the cursor, of 4 columns and 1, 4 or 16 rows
// with borders, into texts of 50 to 5,000 pages of paragraphs of 10 and 14
// points. Each insertion is timed once, in processor time of the process,
// and undone before the next. Target: the time grows with the rows
// inserted, not with the text (at 5,000 pages no more than twice the time
// at 50).
#include "ShownEditorSteps.h"
#include "richtext/editor/RtEditorCore.h"
#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "richtext/formats/RtFormatClasses.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>

#include <cstdint>
#include <string>

namespace {

// Paragraphs of some 40 words in two sizes; a page of 1000 x 700 holds about three.
std::string Rtf(int32_t pages) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}";
    for (int32_t p = 0; p < pages * 3; ++p) {
        rtf += p % 2 ? "\\pard\\fs20 " : "\\pard\\fs28 ";
        for (int32_t w = 0; w < 40; ++w) rtf += w % 7 ? "Etikett " : "Rechnungsnummer ";
        rtf += "\\par\n";
    }
    return rtf + "}";
}

void BM_TableInserted(benchmark::State& state) {
    static const bool registered = (RegisterRtFormatClasses(), true);
    (void)registered;
    const int32_t pages = int32_t(state.range(0));
    const int32_t rows = int32_t(state.range(1));
    const bool atCursor = state.range(2) != 0;
    TRtCustomRtfEdit edit;
    edit.resize(1016, 702);
    edit.show();
    edit.SetText(Rtf(pages));
    QCoreApplication::processEvents();
    TRtEditorCore& core = edit.Core();
    const int32_t middle = TextLength(edit.Text()) / 2;
    double seconds = 0;
    int64_t inserted = 0;
    for (auto _ : state) {
        core.SetCursorIndex(middle);
        QCoreApplication::processEvents();
        const int32_t before = TextLength(edit.Text());
        const double step = Seconds([&] {
            if (atCursor) {
                core.InsertTableAtCursor(4, rows, true);
            } else {
                core.InsertTable(4, rows, true);
            }
        });
        inserted += TextLength(edit.Text()) - before;
        seconds += step;
        state.SetIterationTime(step);
        state.PauseTiming();
        Key(edit, Qt::Key_Z, Qt::ControlModifier);
        state.ResumeTiming();
    }
    state.counters["ms"] = seconds * 1000 / double(state.iterations());
    state.counters["chars"] = double(inserted) / double(state.iterations());
}

void Shapes(benchmark::internal::Benchmark* b) {
    for (const int64_t atCursor : {0, 1}) {
        for (const int64_t pages : {50, 500, 5000}) b->Args({pages, 4, atCursor});
        for (const int64_t rows : {1, 16}) b->Args({500, rows, atCursor});
    }
    b->ArgNames({"pages", "rows", "at_cursor"})->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_TableInserted)->Apply(Shapes);
