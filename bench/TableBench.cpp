// Tables on labels: drawing a 20 x 20 table of short rich-text cells with
// its rules at 600 dpi (target under 10 ms), upright and turned.
#include "figures/RTFTabelleData.h"
#include "foundation/BmpScaleCanvas.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Each cell is a complete RTF text with its own font table, numbered along the rows: column 3 of
// row 2 reads "Artikel 43".
std::string Cell(int col, int row) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\pard\\f0\\fs14";
    if (row == 0) rtf += "\\b";
    // The leading space ends the control word before it, \fs14 or \b, and is not part of the text.
    return rtf + " Artikel " + std::to_string(row * 20 + col) + "\\par}";
}

void DrawTable(benchmark::State& state, float angle) {
    TRTFTabelleData table;
    table.SetColCount(20);
    table.SetRowCount(20);
    for (int32_t row = 0; row < 20; ++row) {
        table.SetRowHeight(row, 5);
        for (int32_t col = 0; col < 20; ++col) {
            table.SetColWidth(col, 9);
            table.SetCellText(col, row, Cell(col, row));
        }
    }
    // Comes after all sizes and texts are set and before the loop, so its cost stays out of the
    // measured time.
    table.UpdateCellDrawers();
    TBmpScaleCanvas canvas;
    // 200 / 25.4 * 600 is 4724.4 and 120 mm gives 2834.6, both rounded up to whole pixels.
    canvas.SetSize(4725, 2835);  // 200 x 120 mm at 600 dpi
    canvas.Reset(kResetScreen);
    canvas.SetZoom(600 / 96.0f);
    for (auto _ : state) {
        table.Draw(canvas, 100, 60, table.TotalWidth(), table.TotalHeight(), angle);
        // Forces pending writes out to memory, so the compiler can't drop them as unread.
        benchmark::ClobberMemory();
    }
}

}  // namespace

static void BM_Table20x20DrawAt600Dpi(benchmark::State& state) { DrawTable(state, 0); }
BENCHMARK(BM_Table20x20DrawAt600Dpi)->Unit(benchmark::kMillisecond);

static void BM_Table20x20TurnedDrawAt600Dpi(benchmark::State& state) { DrawTable(state, 30); }
BENCHMARK(BM_Table20x20TurnedDrawAt600Dpi)->Unit(benchmark::kMillisecond);
