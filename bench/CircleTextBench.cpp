// A 40-character text on a circle of 100 mm at 600 dpi (letters 5 mm high):
// drawn as filled glyph outlines (the printer path with "NoRotate"), and with
// turned fonts for comparison; and the outline data of 40 characters alone.
// The label text on a CD label's rim as the screen draws it once a draw was
// slow (glyph outlines) at 100 %, 200 % and 800 %; and the file-open preview
// of two damaged documents whose round text, drawn as outlines, took seconds.
#include "design/DocumentPreview.h"
#include "figures/RTFEllipseDrawer.h"
#include "foundation/CircleText.h"
#include "foundation/ScaleCanvas.h"
#include "foundation/TtfHelp.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BitmapCanvas.h"
#include "platform/gdi/GlyphOutline.h"

#include <QtCore/QString>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int32_t kSide = 2362;  // 100 mm at 600 dpi
const std::string kText = "Zorbit Etiketten: Sommerfest 2024 - Live";  // 40 characters

void Prepare(gdi::Canvas& canvas) {
    canvas.font().faceName = "Arial";
    canvas.font().height = -118;  // 5 mm
    canvas.font().weight = gdi::FW_BOLD;
    canvas.SetTextColor(gdi::Rgb(0, 0, 120));
}

}  // namespace

static void BM_CircleText40Outlines(benchmark::State& state) {
    gdi::BitmapCanvas canvas(kSide, kSide, 600, 600);
    Prepare(canvas);
    TCircleTextGeometry geometry;
    for (auto _ : state) {
        DrawTextOnCircle(canvas, {0, 0, kSide, kSide}, kCircleTextUpper, 0, kText, 1, geometry, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kText.size()));
}
BENCHMARK(BM_CircleText40Outlines)->Unit(benchmark::kMillisecond);

static void BM_CircleText40TurnedFonts(benchmark::State& state) {
    gdi::BitmapCanvas canvas(kSide, kSide, 600, 600);
    Prepare(canvas);
    TCircleTextGeometry geometry;
    for (auto _ : state) {
        DrawTextOnCircle(canvas, {0, 0, kSide, kSide}, kCircleTextUpper, 0, kText, 1, geometry, true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kText.size()));
}
BENCHMARK(BM_CircleText40TurnedFonts)->Unit(benchmark::kMillisecond);

// Only the outline data (turned by an angle per character) and its walk.
static void BM_GlyphOutlines40(benchmark::State& state) {
    gdi::LogFont font;
    font.height = -118;
    font.weight = gdi::FW_BOLD;
    for (auto _ : state) {
        size_t points = 0;
        for (size_t i = 0; i < kText.size(); ++i) {
            const double a = 0.05 * static_cast<double>(i);
            const gdi::Mat2 m{gdi::ToFixed(std::cos(a)), gdi::ToFixed(std::sin(a)), gdi::ToFixed(-std::sin(a)),
                              gdi::ToFixed(std::cos(a))};
            const auto outline = gdi::BuildGlyphOutline(font, static_cast<unsigned char>(kText[i]), m);
            if (outline) points += GlyphOutlinePolygons(outline->data).points.size();
        }
        benchmark::DoNotOptimize(points);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kText.size()));
}
BENCHMARK(BM_GlyphOutlines40)->Unit(benchmark::kMicrosecond);

// Text in Polish and Greek on the top rim of a 118 mm CD label (radius 58 mm,
// 14 pt), on a window of 1000 x 1000 pixels at 96 dpi showing the label.
static void BM_RoundTextOutlinesOnScreen(benchmark::State& state) {
    const float zoom = static_cast<float>(state.range(0)) / 100;
    TRTFEllipseDrawer drawer;
    drawer.SetRTF("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset238 Arial;}{\\f1\\fcharset161 Arial;}}"
                  "\\f0\\fs28 Sommerfest 2024 \\'a3\\'f3d\\'9f \\f1 \\'d3\\'e1\\'ea\\'ea\\'df\\'ed\\'e7 Live}");
    gdi::BitmapCanvas bitmap(1000, 1000, 96, 96);
    TScaleCanvas canvas(&bitmap);
    canvas.SetZoom(zoom);
    canvas.VisibleRect = {0, 0, 1000, 1000};
    // At 800 % the window shows the label's top, where the text runs.
    canvas.SetWorldOffsetX(zoom > 4 ? -30.0f : 0.0f);
    TTextRing ring;
    for (auto _ : state) {
        LastCircleDrawTime = UINT32_MAX;  // a slow draw before: outlines
        drawer.DrawOnCircle(canvas, kCircleTop, 59, 59, 58, 0, 1, 1, ring);
        benchmark::ClobberMemory();
    }
    LastCircleDrawTime = 0;
}
BENCHMARK(BM_RoundTextOutlinesOnScreen)->Arg(100)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

// The preview (180 x 180 pixels, as the open dialog draws it) of a document whose round text has a
// damaged font table, drawn as outlines.
static void BM_PreviewOfDamagedRoundText(benchmark::State& state) {
    const QString path = QStringLiteral(ZORBIT_FUZZ_CORPUS_DIR "/FuzzDocumentPreview/circle-text-damaged-font-table-%1.qem")
                             .arg(state.range(0));
    for (auto _ : state) {
        LastCircleDrawTime = UINT32_MAX;
        gdi::Bitmap bitmap(180, 180);
        if (!RenderDocumentPreview(bitmap, path)) state.SkipWithError("no preview");
        benchmark::DoNotOptimize(bitmap);
    }
    LastCircleDrawTime = 0;
}
BENCHMARK(BM_PreviewOfDamagedRoundText)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
