// Gradient fills of a 100 x 100 mm box at 600 dpi (2362 x 2362 pixels): the
// screen and bitmap path with its cached rendering (rebuilt and reused), the
// printer path with its bounded rendering, the banded print path, and a
// rendering at full size, alone and side by side with QPainter filling the
// same square with the same gradient. Argument: the gradient type.
#include "foundation/FillData.h"
#include "platform/gdi/BitmapCanvas.h"
#include "platform/gdi/RecordingCanvas.h"
#include "tests/support/FakePrinter.h"

#include "SideBySide.h"

#include <QtGui/QConicalGradient>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QRadialGradient>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

constexpr int32_t kSide = 2362;  // 100 mm at 600 dpi

void MakeGradient(TFillData& fill, int64_t type) {
    fill.SetKind(fkGradient);
    fill.SetGradientType(static_cast<uint8_t>(type));
    fill.Palette().Add(40, gdi::Rgb(220, 60, 40));
    fill.SetWinkel(30);
    fill.SetAbstandX(0.2f);
}

const std::vector<gdi::Point> kBox{{0, 0}, {kSide, 0}, {kSide, kSide}, {0, kSide}};

}  // namespace

static void BM_GradientBitmapCacheRebuilt(benchmark::State& state) {
    gdi::BitmapCanvas canvas(kSide, kSide, 600, 600);
    TFillData fill;
    MakeGradient(fill, state.range(0));
    for (auto _ : state) {
        fill.Changed = true;
        fill.FillPolygon(canvas, kBox);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GradientBitmapCacheRebuilt)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

static void BM_GradientBitmapCacheReused(benchmark::State& state) {
    gdi::BitmapCanvas canvas(kSide, kSide, 600, 600);
    TFillData fill;
    MakeGradient(fill, state.range(0));
    fill.FillPolygon(canvas, kBox);
    for (auto _ : state) {
        fill.FillPolygon(canvas, kBox);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GradientBitmapCacheReused)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The printer receives one rendering of at most 1000 pixels per side.
static void BM_GradientPrinter(benchmark::State& state) {
    gdi::RecordingCanvas printer(gdi::test::FakePrinter::A4Caps(600, 600), gdi::DeviceKind::Printer);
    TFillData fill;
    MakeGradient(fill, state.range(0));
    for (auto _ : state) {
        fill.FillPolygon(printer, kBox);
        printer.Clear();
    }
}
BENCHMARK(BM_GradientPrinter)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Band by band into a circle of 100 mm: one blit per row of the region.
static void BM_GradientPrinterBanded(benchmark::State& state) {
    gdi::RecordingCanvas printer(gdi::test::FakePrinter::A4Caps(600, 600), gdi::DeviceKind::Printer);
    TFillData fill;
    MakeGradient(fill, state.range(0));
    std::vector<gdi::Point> circle;
    for (int i = 0; i < 360; ++i) {
        const double a = i * 3.14159265358979 / 180;
        circle.push_back({static_cast<int32_t>(kSide / 2 + kSide / 2 * std::cos(a)),
                          static_cast<int32_t>(kSide / 2 + kSide / 2 * std::sin(a))});
    }
    UseScanlines = true;
    for (auto _ : state) {
        fill.FillPolygon(printer, circle);
        printer.Clear();
    }
    UseScanlines = false;
}
BENCHMARK(BM_GradientPrinterBanded)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Every band painted at full size with one band per pixel, without any cache.
static void BM_GradientRenderFullSize(benchmark::State& state) {
    gdi::BitmapCanvas canvas(kSide, kSide, 600, 600);
    TFillData fill;
    MakeGradient(fill, state.range(0));
    for (auto _ : state) {
        fill.RenderGradient(canvas, {0, 0, kSide, kSide}, 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GradientRenderFullSize)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

namespace {

QColor ToQColor(gdi::Color c) { return QColor(gdi::RedOf(c), gdi::GreenOf(c), gdi::BlueOf(c)); }

// The fill's gradient as QPainter draws it over a square of kSide: the same
// stops, centre and angle (the first colour on the left of the turned bands,
// outside the circles, along the cone's angle).
QBrush PainterGradient(const TFillData& fill) {
    const TGradientpalette& palette = fill.Palette();
    const double half = kSide / 2.0;
    const QPointF centre(half + fill.AbstandX() * kSide, half + fill.AbstandY() * kSide);
    auto stops = [&](QGradient& g, auto at) {
        for (int32_t i = 0; i < palette.Count(); ++i) at(g, palette.Items(i)->Position() / 100.0, ToQColor(palette.Items(i)->Color()));
    };
    const double angle = fill.Winkel() * std::numbers::pi / 180;
    switch (static_cast<TGradienttyp>(fill.GradientType())) {
    case TGradienttyp::gtLinear: {
        const double reach = half * (std::abs(std::cos(angle)) + std::abs(std::sin(angle)));
        const QPointF along(reach * std::cos(angle), reach * std::sin(angle));
        QLinearGradient g(QPointF(half, half) - along, QPointF(half, half) + along);
        stops(g, [](QGradient& q, double t, QColor c) { q.setColorAt(t, c); });
        return QBrush(g);
    }
    case TGradienttyp::gtRadial: {
        const double dx = std::max(centre.x(), kSide - centre.x()), dy = std::max(centre.y(), kSide - centre.y());
        QRadialGradient g(centre, std::hypot(dx, dy));
        stops(g, [](QGradient& q, double t, QColor c) { q.setColorAt(1 - t, c); });
        return QBrush(g);
    }
    default: {
        QConicalGradient g(centre, -fill.Winkel());
        stops(g, [](QGradient& q, double t, QColor c) {
            q.setColorAt(t / 2, c);
            q.setColorAt(1 - t / 2, c);
        });
        return QBrush(g);
    }
    }
}

}  // namespace

// The full-size rendering of BM_GradientRenderFullSize against QPainter's
// fill of the same square (antialiasing off), in turn in every iteration:
// linear and radial at most 1.5 times the painter's time, the cone ahead of
// it. Second argument: how many pixels the canvas writes at a time (16 with
// AVX-512, 8 with AVX2, 4 as every x86-64 processor; a width the processor
// lacks gives its widest), as on processors of the narrower kinds.
static void BM_GradientRenderVsPainter(benchmark::State& state) {
    gdi::BitmapCanvas canvas(kSide, kSide, 600, 600);
    canvas.SetPixelLanes(static_cast<int32_t>(state.range(1)));
    TFillData fill;
    MakeGradient(fill, state.range(0));
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QBrush gradient = PainterGradient(fill);
    bench::SideBySide(
        state, state.range(0) == static_cast<int64_t>(TGradienttyp::gtKegel) ? 1.0 : 1.5,
        [&] {
            fill.RenderGradient(canvas, {0, 0, kSide, kSide}, 1);
            benchmark::ClobberMemory();
        },
        [&] {
            painter.fillRect(QRect(0, 0, kSide, kSide), gradient);
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_GradientRenderVsPainter)
    ->ArgsProduct({{0, 1, 2}, {16, 8, 4}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
