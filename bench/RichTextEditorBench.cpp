// The editor control's core on a 1 MB RTF text (paragraphs of mixed runs),
// with a view of 1000 x 700 pixels:
//  - opening it: reading the RTF, laying it out and painting the first
//    screen into the off-screen picture (target: under 100 ms);
//  - scrolling by a page and painting the view (target: under 4 ms a step);
//  - finding a word at the end of the text (target: under 10 ms);
//  - replacing 10,000 hits as one undo step (target: under 100 ms);
//  - a keystroke of a letter the font's code page lacks (typed in a variant
//    of the font) in the middle of the text, and its backspace (target:
//    under 1 ms a key).
#include "platform/gdi/BitmapCanvas.h"
#include "richtext/editor/RtEditorCore.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/model/RtUndoStack.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr size_t kRtfBytes = size_t(1) << 20;

const std::string& SampleRtf() {
    static const std::string rtf = [] {
        std::string s = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
                        "{\\colortbl;\\red255\\green0\\blue0;}\n";
        static const char* const kRuns[] = {
            "\\plain\\f0\\fs22 Die Stra\\'dfe f\\'fchrt am Ufer entlang, ",
            "\\plain\\f1\\fs24\\b\\cf1 Preis 3,50 \\'80\\tab ",
            "\\plain\\f0\\fs20\\i und weiter im Text mit kursiven W\\'f6rtern ",
        };
        for (int n = 0; s.size() < kRtfBytes; ++n) {
            for (int r = 0; r < 6; ++r) s += kRuns[(n + r) % 3];
            s += "\\par\n";
        }
        return s + "}";
    }();
    return rtf;
}

void Open(TRtEditorCore& core) {
    core.SetTextLoadFormat("RTF");
    core.SetText(SampleRtf());
    core.PaintBuffer();
}

void BM_OpenOneMegabyteRtfToFirstScreen(benchmark::State& state) {
    RegisterRtFormatClasses();
    for (auto _ : state) {
        TRtEditorCore core;
        core.SetViewSize(1000, 700);
        Open(core);
        benchmark::DoNotOptimize(core.PaintBuffer().bitmap().image().constBits());
    }
}
BENCHMARK(BM_OpenOneMegabyteRtfToFirstScreen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ScrollAPage(benchmark::State& state) {
    RegisterRtFormatClasses();
    TRtEditorCore core;
    core.SetViewSize(1000, 700);
    Open(core);
    int32_t step = 0;
    for (auto _ : state) {
        core.VertScroll(step++ % 200 < 100 ? 3 : 2);
        benchmark::DoNotOptimize(core.PaintBuffer().bitmap().image().constBits());
    }
}
BENCHMARK(BM_ScrollAPage)->Unit(benchmark::kMicrosecond);

void BM_FindAWordAtTheEnd(benchmark::State& state) {
    RegisterRtFormatClasses();
    TRtEditorCore core;
    core.SetViewSize(1000, 700);
    core.SetTextLoadFormat("RTF");
    std::string rtf = SampleRtf();
    rtf.insert(rtf.size() - 1, "Zielwort\\par");
    core.SetText(rtf);
    TRtTextFinder& finder = core.Finder();
    for (auto _ : state) {
        finder.SetPosition(0);
        if (!finder.FindForward("zielwort")) state.SkipWithError("not found");
    }
}
BENCHMARK(BM_FindAWordAtTheEnd)->Unit(benchmark::kMillisecond);

void BM_ReplaceTenThousandHits(benchmark::State& state) {
    RegisterRtFormatClasses();
    std::string rtf = "{\\rtf1\\ansi ";
    for (int par = 0; par < 1000; ++par) {
        for (int hit = 0; hit < 10; ++hit) rtf += "Preis 5 Euro, ";
        rtf += "\\par\n";
    }
    rtf += "}";
    for (auto _ : state) {
        state.PauseTiming();
        auto core = std::make_unique<TRtEditorCore>();
        core->SetViewSize(1000, 700);
        core->SetTextLoadFormat("RTF");
        core->SetText(rtf);
        const int32_t steps = core->Text().GetUndoStack().UndoGroupCount();
        state.ResumeTiming();
        const int32_t count = core->ReplaceAllText("Euro", "EUR", false);
        state.PauseTiming();
        if (count != 10000 || core->Text().GetUndoStack().UndoGroupCount() != steps + 1) state.SkipWithError("wrong replacement");
        core.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReplaceTenThousandHits)->Unit(benchmark::kMillisecond);

void BM_KeystrokeOfALetterOfAnotherCodePage(benchmark::State& state) {
    RegisterRtFormatClasses();
    TRtEditorCore core;
    core.SetViewSize(1000, 700);
    Open(core);
    core.Text().SetCursorToIndex(int32_t(kRtfBytes / 4));
    int32_t n = 0;
    for (auto _ : state) {
        core.TypeText(n++ % 2 == 0 ? u"\u0142" : u"\b");
        benchmark::DoNotOptimize(core.Text().Cursor.offset);
    }
}
BENCHMARK(BM_KeystrokeOfALetterOfAnotherCodePage)->Unit(benchmark::kMicrosecond);

}  // namespace
