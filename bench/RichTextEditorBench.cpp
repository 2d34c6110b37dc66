// The editor control's core on a 1 MB RTF text (paragraphs of mixed runs),
// with a view of 1000 x 700 pixels:
//  - opening it: reading the RTF, laying it out and painting the first
//    screen into the off-screen picture (target: under 100 ms);
//  - scrolling by a page and painting the view (target: under 4 ms a step).
#include "platform/gdi/BitmapCanvas.h"
#include "richtext/editor/RtEditorCore.h"
#include "richtext/formats/RtFormatClasses.h"

#include <benchmark/benchmark.h>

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

}  // namespace
