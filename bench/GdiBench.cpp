// Speed of the drawing layer on page-sized off-screen bitmaps, alone and
// side by side with a plain QPainter on a QImage (antialiasing off): the
// side-by-side benchmarks draw the same work both ways in every iteration and
// report the canvas's time, the painter's time and their ratio beside the
// ratio the drawing layer is held to.
#include "foundation/Gradient.h"
#include "foundation/GradientPalette.h"
#include "platform/gdi/BitmapCanvas.h"
#include "platform/gdi/RecordingCanvas.h"

#include "SideBySide.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QRadialGradient>

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <thread>

namespace {

// An A4 page at 600 dpi.
constexpr int32_t kPageWidth = 4961, kPageHeight = 7016;
// 100 mm at 600 dpi.
constexpr int32_t kGradientSide = 2362;

std::vector<gdi::Rect> RandomRects(size_t count) {
    std::mt19937 random(42);
    std::uniform_int_distribution<int32_t> x(0, kPageWidth - 400), y(0, kPageHeight - 400), size(1, 400);
    std::vector<gdi::Rect> rects;
    for (size_t i = 0; i < count; ++i) {
        const int32_t l = x(random), t = y(random);
        rects.push_back({l, t, l + size(random), t + size(random)});
    }
    return rects;
}

void FillRects600Dpi(benchmark::State& state) {
    gdi::BitmapCanvas canvas(kPageWidth, kPageHeight, 600);
    const std::vector<gdi::Rect> rects = RandomRects(10000);
    gdi::Brush brush;
    brush.color = gdi::Rgb(200, 30, 30);
    for (auto _ : state) {
        for (const gdi::Rect& r : rects) canvas.FillRect(r, brush);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rects.size()));
}
BENCHMARK(FillRects600Dpi)->Unit(benchmark::kMillisecond);

void OutlinedRectangles600Dpi(benchmark::State& state) {
    gdi::BitmapCanvas canvas(kPageWidth, kPageHeight, 600);
    const std::vector<gdi::Rect> rects = RandomRects(10000);
    canvas.brush().color = gdi::Rgb(30, 200, 30);
    for (auto _ : state) {
        for (const gdi::Rect& r : rects) canvas.Rectangle(r.left, r.top, r.right, r.bottom);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rects.size()));
}
BENCHMARK(OutlinedRectangles600Dpi)->Unit(benchmark::kMillisecond);

void Ellipses600Dpi(benchmark::State& state) {
    gdi::BitmapCanvas canvas(kPageWidth, kPageHeight, 600);
    const std::vector<gdi::Rect> rects = RandomRects(1000);
    canvas.brush().color = gdi::Rgb(30, 30, 200);
    for (auto _ : state) {
        for (const gdi::Rect& r : rects) canvas.Ellipse(r.left, r.top, r.right, r.bottom);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rects.size()));
}
BENCHMARK(Ellipses600Dpi)->Unit(benchmark::kMillisecond);

// The selection handles of 10,000 figures on a view-sized bitmap, as the
// trackers draw them: per figure eight 7 x 7 boxes and a round handle with a
// thin black pen and a solid brush, and two diamonds on every third figure.
void SelectionHandles(benchmark::State& state) {
    constexpr int32_t kWidth = 1400, kHeight = 950;
    gdi::BitmapCanvas canvas(kWidth, kHeight, 96);
    std::mt19937 random(11);
    std::uniform_int_distribution<int32_t> x(0, kWidth - 1), y(0, kHeight - 1), size(2, 60);
    std::vector<gdi::Rect> figures;
    for (int i = 0; i < 10000; ++i) {
        const int32_t l = x(random), t = y(random);
        figures.push_back({l, t, l + size(random), t + size(random)});
    }
    auto box = [&](int32_t cx, int32_t cy, bool round) {
        if (round)
            canvas.Ellipse(cx - 3, cy - 3, cx + 4, cy + 4);
        else
            canvas.Rectangle(cx - 3, cy - 3, cx + 4, cy + 4);
    };
    for (auto _ : state) {
        for (size_t i = 0; i < figures.size(); ++i) {
            const gdi::Rect& f = figures[i];
            const int32_t cx = (f.left + f.right) / 2, cy = (f.top + f.bottom) / 2;
            const int32_t level = canvas.SaveDC();
            canvas.pen().color = gdi::Rgb(0, 0, 0);
            canvas.brush().color = gdi::Rgb(0, 255, 0);
            for (const gdi::Point p : {gdi::Point{f.left, f.top}, gdi::Point{f.right, f.top}, gdi::Point{f.right, f.bottom},
                                       gdi::Point{f.left, f.bottom}, gdi::Point{cx, f.top}, gdi::Point{f.right, cy},
                                       gdi::Point{cx, f.bottom}, gdi::Point{f.left, cy}}) {
                box(p.x, p.y, false);
            }
            canvas.brush().color = gdi::Rgb(255, 0, 0);
            box(cx, f.top - 20, true);
            if (i % 3 == 0) {
                canvas.brush().color = gdi::Rgb(255, 255, 0);
                for (const gdi::Point p : {gdi::Point{f.left, f.top}, gdi::Point{f.right, f.bottom}}) {
                    const gdi::Point diamond[] = {{p.x - 4, p.y}, {p.x, p.y - 4}, {p.x + 4, p.y}, {p.x, p.y + 4}};
                    canvas.Polygon(diamond);
                }
            }
            canvas.RestoreDC(level);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(figures.size()));
}
BENCHMARK(SelectionHandles)->Unit(benchmark::kMillisecond);

void MeasureText(benchmark::State& state) {
    gdi::RecordingCanvas canvas;
    canvas.font().height = -240;
    for (auto _ : state) {
        benchmark::DoNotOptimize(canvas.PartialExtents(u"Zorbit druckt Etiketten auf vorgestanzte Bogen."));
    }
}
BENCHMARK(MeasureText);

void DrawText600Dpi(benchmark::State& state) {
    gdi::BitmapCanvas canvas(2000, 400, 600);
    canvas.font().height = -100;
    for (auto _ : state) canvas.TextOut(10, 10, u"Zorbit druckt Etiketten");
}
BENCHMARK(DrawText600Dpi);

// ---- side by side with a plain QPainter

using bench::SideBySide;

struct Page {
    gdi::BitmapCanvas canvas{kPageWidth, kPageHeight, 600};
    QImage image{kPageWidth, kPageHeight, QImage::Format_RGB32};
    QPainter painter;
    Page() {
        image.fill(Qt::white);
        painter.begin(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
};

void LinesVsPainter(benchmark::State& state) {
    Page page;
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> x(0, kPageWidth - 1), y(0, kPageHeight - 1);
    std::uniform_real_distribution<double> angle(0, 2 * 3.14159265358979), length(1, 600);
    std::vector<std::pair<gdi::Point, gdi::Point>> lines;
    for (int i = 0; i < 10000; ++i) {
        const gdi::Point a{x(random), y(random)};
        const double t = angle(random), l = length(random);
        lines.push_back({a, {a.x + static_cast<int32_t>(l * std::cos(t)), a.y + static_cast<int32_t>(l * std::sin(t))}});
    }
    page.painter.setPen(QPen(Qt::black, 0));
    SideBySide(
        state, 1.5,
        [&] {
            for (const auto& [a, b] : lines) {
                page.canvas.MoveTo(a.x, a.y);
                page.canvas.LineTo(b.x, b.y);
            }
        },
        [&] {
            for (const auto& [a, b] : lines) page.painter.drawLine(a.x, a.y, b.x, b.y);
        });
}
BENCHMARK(LinesVsPainter)->UseManualTime()->Unit(benchmark::kMillisecond);

// Random boxes drawn both ways, filled and outlined with a thin pen.
void Boxes(benchmark::State& state, size_t count, double target, void (gdi::Canvas::*shape)(int32_t, int32_t, int32_t, int32_t),
           void (QPainter::*painterShape)(const QRect&)) {
    Page page;
    const std::vector<gdi::Rect> boxes = RandomRects(count);
    page.canvas.brush().color = gdi::Rgb(30, 30, 200);
    page.painter.setPen(QPen(Qt::black, 0));
    page.painter.setBrush(QColor(30, 30, 200));
    SideBySide(
        state, target, [&] { for (const gdi::Rect& r : boxes) (page.canvas.*shape)(r.left, r.top, r.right, r.bottom); },
        [&] { for (const gdi::Rect& r : boxes) (page.painter.*painterShape)(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1)); });
}

void FilledEllipsesVsPainter(benchmark::State& state) {
    Boxes(state, 1000, 1.5, &gdi::Canvas::Ellipse, static_cast<void (QPainter::*)(const QRect&)>(&QPainter::drawEllipse));
}
BENCHMARK(FilledEllipsesVsPainter)->UseManualTime()->Unit(benchmark::kMillisecond);

void OutlinedRectanglesVsPainter(benchmark::State& state) {
    Boxes(state, 10000, 1.1, &gdi::Canvas::Rectangle, static_cast<void (QPainter::*)(const QRect&)>(&QPainter::drawRect));
}
BENCHMARK(OutlinedRectanglesVsPainter)->UseManualTime()->Unit(benchmark::kMillisecond);

// Lines of text drawn by the canvas at a 100 px em in Liberation Sans,
// against QPainter's drawing of painterText in the same face and size.
void TextLinesVsPainter(benchmark::State& state, std::u16string_view text, const QString& painterText) {
    Page page;
    page.canvas.font().height = -100;
    page.canvas.SetBkMode(gdi::BkMode::Transparent);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(100);
    page.painter.setFont(font);
    page.painter.setPen(Qt::black);
    SideBySide(
        state, 0, [&] { for (int y = 0; y < 6000; y += 60) page.canvas.TextOut(10, y, text); },
        [&] { for (int y = 0; y < 6000; y += 60) page.painter.drawText(10, y + 90, painterText); });
}

void TextVsPainter(benchmark::State& state) {
    TextLinesVsPainter(state, u"Zorbit druckt Etiketten", QStringLiteral("Zorbit druckt Etiketten"));
}
BENCHMARK(TextVsPainter)->UseManualTime()->Unit(benchmark::kMillisecond);

// Vietnamese as the Vietnamese code page spells it (a letter, then its tone
// mark), each letter with marks shaped as one cluster, against QPainter's
// drawing of the same letters composed (target: no slower than Latin text
// against QPainter, the ratio of TextVsPainter).
const char16_t kVietnameseLine[] = u"Nguy\u00EA\u0303n V\u0103n M\u00F4\u0303i, nh\u01B0\u0303ng ng\u01B0\u01A1\u0300i ngh\u0129 cu\u0303ng hi\u00EA\u0309u";

void MeasureVietnameseText(benchmark::State& state) {
    gdi::RecordingCanvas canvas;
    canvas.font().height = -240;
    for (auto _ : state) benchmark::DoNotOptimize(canvas.PartialExtents(kVietnameseLine));
}
BENCHMARK(MeasureVietnameseText);

void VietnameseTextVsPainter(benchmark::State& state) {
    TextLinesVsPainter(state, kVietnameseLine,
                       QString::fromUtf16(kVietnameseLine).normalized(QString::NormalizationForm_C));
}
BENCHMARK(VietnameseTextVsPainter)->UseManualTime()->Unit(benchmark::kMillisecond);

// A radial gradient of 256 bands over 100 x 100 mm, rendered at full size,
// against a QRadialGradient fill of the same square.
void RadialGradientVsPainter(benchmark::State& state) {
    gdi::BitmapCanvas canvas(kGradientSide, kGradientSide, 600);
    TGradientpalette palette(gdi::Rgb(0, 0, 0), gdi::Rgb(255, 255, 255));
    palette.Add(40, gdi::Rgb(220, 60, 40));
    QImage image(kGradientSide, kGradientSide, QImage::Format_RGB32);
    QPainter painter(&image);
    const double half = kGradientSide / 2.0;
    QRadialGradient gradient(QPointF(half, half), half * std::sqrt(2.0));
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(0.6, QColor(220, 60, 40));
    gradient.setColorAt(1, Qt::black);
    SideBySide(
        state, 1.5, [&] { GradientRadial(canvas, {0, 0, kGradientSide, kGradientSide}, palette, 0, 0, 0, 1); },
        [&] { painter.fillRect(QRect(0, 0, kGradientSide, kGradientSide), gradient); });
}
BENCHMARK(RadialGradientVsPainter)->UseManualTime()->Unit(benchmark::kMillisecond);

// What the first show of a text pays for the letters its face lacks: a line
// in Arial measured and drawn on a new thread, whose text engine starts
// without faces, as a label's first paint does: /0 Latin letters alone, /1
// with Chinese letters, /2 with Hangul, /3 with letters of every writing
// system the program keeps (Greek, Cyrillic, Hebrew, Arabic, Thai,
// Vietnamese, kana, traditional Chinese, Hangul), /4 400 different Hangul
// syllables.
void FirstShowOfLinkedLetters(benchmark::State& state) {
    const std::u16string latin = u"Zorbit druckt Etiketten ";
    std::u16string text = latin;
    switch (state.range(0)) {
    case 1: text += u"\u4e2d\u6587\u6f22\u5b57"; break;
    case 2: text += u"\ud55c\uad6d\uc5b4 \uae00\uc790"; break;
    case 3:
        text += u"\u03b1\u03b2\u03b3 \u0436\u0437\u0438 \u05d0\u05d1 \u0627\u0644 \u0e01\u0e02 "
                u"\u1ea1\u1ec7 \u3042\u30a2 \u9ad4\u7e41 \ud55c\uae00";
        break;
    case 4:
        for (char16_t syllable = 0xAC00; syllable < 0xAC00 + 400 * 7; syllable += 7) text += syllable;
        break;
    default: break;
    }
    for (auto _ : state) {
        std::thread([&] {
            gdi::BitmapCanvas canvas(2000, 60);
            canvas.font().faceName = "Arial";
            canvas.font().height = -20;
            benchmark::DoNotOptimize(canvas.PartialExtents(text));
            canvas.TextOut(0, 0, text);
        }).join();
    }
}
BENCHMARK(FirstShowOfLinkedLetters)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
