// One WordArt effect bending a line of 20 characters, placed 120 x 30 mm at
// 600 dpi (2835 x 709 pixels), as printing a WordArt title does; target under
// 5 ms per effect. The outline is converted once; each iteration warps and
// places it anew (the work of every change of geometry or handle), and the
// second benchmark also fills the letters on a bitmap of that size.
#include "foundation/FillData.h"
#include "platform/gdi/BitmapCanvas.h"
#include "shapes/PixelWordart.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kWidth = 2835, kHeight = 709;

void Prepare(TPixelWordart& w, int effect) {
    w.Font.SetName("Liberation Sans");
    w.SetLines({"Zorbit Etiketten 2026"});
    w.SetTransformName(WATransformFactory().TransformNames()[static_cast<size_t>(effect)]);
    w.SetCenterX(kWidth / 2);
    w.SetCenterY(kHeight / 2);
    w.SetWidth(kWidth - 20);
    w.SetHeight(kHeight - 20);
    w.GetBounds();
}

void BM_WordartEffect(benchmark::State& state) {
    TPixelWordart w;
    Prepare(w, static_cast<int>(state.range(0)));
    state.SetLabel(w.TransformName().empty() ? "TWordartTransform" : w.TransformName());
    int32_t angle = 0;
    for (auto _ : state) {
        w.SetAngle(static_cast<float>(++angle % 2) * 0.001f);  // marks the polygons dirty
        benchmark::DoNotOptimize(w.GetBounds());
    }
}

void BM_WordartEffectFilled(benchmark::State& state) {
    TPixelWordart w;
    Prepare(w, static_cast<int>(state.range(0)));
    state.SetLabel(w.TransformName().empty() ? "TWordartTransform" : w.TransformName());
    gdi::BitmapCanvas canvas(kWidth, kHeight, 600, 600);
    TFillData fill;
    fill.SetKind(fkColor);
    fill.SetColor(0x2060C0);
    int32_t angle = 0;
    for (auto _ : state) {
        w.SetAngle(static_cast<float>(++angle % 2) * 0.001f);
        w.DrawFilled(canvas, fill);
    }
}

}  // namespace

BENCHMARK(BM_WordartEffect)->DenseRange(0, 32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordartEffectFilled)->DenseRange(0, 32)->Unit(benchmark::kMillisecond);
