// A directory listing of 200 entries (folders and files with sizes, dates,
// icons of six kinds, lines and plus boxes) drawn at 600 dpi into three
// columns of a 120 x 180 mm rectangle (target: under 10 ms); and turned by
// 30 degrees for comparison, where every icon is drawn square by square.
#include "content/ZRTreeData.h"
#include "foundation/ScaleCanvas.h"
#include "platform/gdi/BitmapCanvas.h"

#include <benchmark/benchmark.h>

namespace {

constexpr float kDotsPerMM = 600.0f / 25.4f;
constexpr float kWidthMM = 120, kHeightMM = 180;

void FillListing(TZRTreeData& data) {
    for (int icon = 0; icon < 6; ++icon) {
        std::vector<uint32_t> pixels(256, 0);
        for (int y = 2; y < 14; ++y)
            for (int x = 1 + icon % 3; x < 15; ++x) pixels[size_t(y * 16 + x)] = 0xFF000000u | uint32_t(0x203040 * (icon + 1) + x * 9);
        data.Images().AddPixels(pixels);
    }
    TZRTreeItem& root = data.AddItem();
    root.Name = "/media/disc";
    root.Checked = 1;
    for (int i = 1; i < 200; ++i) {
        TZRTreeItem& item = data.AddItem();
        const int level = 1 + (i % 7 == 1 ? 0 : i % 3);
        item.Level = std::min(level, data.GetItem(i - 1).Level + 1);
        const bool folder = i % 4 == 0;
        item.Name = folder ? "Ordner " + std::to_string(i) : "Datei mit langem Namen " + std::to_string(i) + ".txt";
        if (!folder) {
            item.SizeText = std::to_string(i * 37) + " KB";
            item.TypeText = "Textdokument";
            item.DateText = "11.12.2026";
            item.TimeText = "18:30:00";
        }
        item.HasChildren = folder;
        item.Expanded = folder && i % 8 == 0;
        item.ImageIndex = i % 6;
        item.Checked = 1;
        item.IsLastVisible = i % 5 == 0;
        item.LineMask = i % 3 == 0 ? 2 : 0;
    }
    data.SetColumns(3);
    data.SetShowTime(true);
}

void DrawListing(benchmark::State& state, float angle) {
    TZRTreeData data;
    FillListing(data);
    gdi::BitmapCanvas bitmap(int32_t(kWidthMM * kDotsPerMM), int32_t(kHeightMM * kDotsPerMM), 600, 600);
    TScaleCanvas canvas(&bitmap);
    canvas.SetResolutionX(kDotsPerMM);
    canvas.SetResolutionY(kDotsPerMM);
    canvas.Font().SetName("Arial");
    canvas.Font().SetSize(6);
    data.Draw(canvas, kWidthMM / 2, kHeightMM / 2, kWidthMM, kHeightMM, angle);  // icons and glyphs warm
    for (auto _ : state) {
        data.Draw(canvas, kWidthMM / 2, kHeightMM / 2, kWidthMM, kHeightMM, angle);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * data.Count());
}

}  // namespace

static void BM_TreeData200At600Dpi(benchmark::State& state) { DrawListing(state, 0); }
BENCHMARK(BM_TreeData200At600Dpi)->Unit(benchmark::kMillisecond);

static void BM_TreeData200At600DpiTurned(benchmark::State& state) { DrawListing(state, 30); }
BENCHMARK(BM_TreeData200At600DpiTurned)->Unit(benchmark::kMillisecond);
