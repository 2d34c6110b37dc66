// The painter canvas on devices without pixels of their own (printers, PDF
// files): what the device hears of the painter's state. A printer or PDF file
// writes its graphics state anew at every change it hears, so outputs in a
// row that change nothing must not set anything; and rectangles filled in
// one call set the brush once for all of them, each rectangle still filled
// on its own (a renderer smooths the edges of each as before). On an image
// the rectangles of one call give the pixels of one fill after the other.

#include "PixelTestSupport.h"

#include "platform/gdi/BitmapCanvas.h"
#include "platform/gdi/PainterCanvas.h"

#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace gdi {
namespace {

// Counts the state changes the painter hands on and the rectangles it draws.
class CountingEngine : public QPaintEngine {
public:
    CountingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & DirtyTransform) ++transforms;
        if (state.state() & DirtyBrush) ++brushes;
    }
    void drawRects(const QRect* rects, int count) override {
        for (int i = 0; i < count; ++i) drawn.push_back(rects[i]);
        ++rectCalls;
    }
    void drawRects(const QRectF*, int) override { ++rectCalls; }
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }

    int transforms = 0, brushes = 0, rectCalls = 0;
    std::vector<QRect> drawn;
};

class CountingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable CountingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: case PdmHeight: return 1000;
        case PdmWidthMM: case PdmHeightMM: return 42;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 600;
        case PdmDepth: return 24;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 0;
        }
    }
};

DeviceCaps PrinterCaps() {
    DeviceCaps caps;
    caps.logPixelsX = caps.logPixelsY = 600;
    caps.horzRes = caps.vertRes = caps.physicalWidth = caps.physicalHeight = 1000;
    return caps;
}

std::vector<Rect> Bars() {
    std::vector<Rect> bars;
    for (int32_t i = 0; i < 30; ++i) bars.push_back({10 + 7 * i, 20, 13 + 7 * i + i % 3, 80 + (i % 2) * 10});
    return bars;
}

}  // namespace

TEST(VectorOutput, OutputsInARowSetNothingTheyDoNotChange) {
    CountingDevice device;
    QPainter painter(&device);
    PainterCanvas canvas(painter, DeviceKind::Printer, PrinterCaps());
    CountingEngine& engine = device.engine;
    canvas.FillRect({10, 10, 50, 50}, SolidBrush(Rgb(0, 0, 0)));
    const int transforms = engine.transforms;
    canvas.FillRect({60, 10, 90, 50}, SolidBrush(Rgb(0, 0, 0)));
    canvas.brush() = SolidBrush(Rgb(200, 0, 0));
    canvas.Rectangle(100, 10, 150, 50);
    EXPECT_EQ(engine.transforms, transforms);

    // Thirty bars in one call: the brush set once, every bar a rectangle of its own.
    const int brushes = engine.brushes, calls = engine.rectCalls;
    engine.drawn.clear();
    const std::vector<Rect> bars = Bars();
    canvas.FillRects(bars, SolidBrush(Rgb(0, 0, 0)));
    EXPECT_EQ(engine.brushes - brushes, 1);
    EXPECT_EQ(engine.rectCalls - calls, static_cast<int>(bars.size()));
    ASSERT_EQ(engine.drawn.size(), bars.size());
    for (size_t i = 0; i < bars.size(); ++i) {
        const Rect& r = bars[i];
        EXPECT_EQ(engine.drawn[i], QRect(r.left, r.top, r.right - r.left, r.bottom - r.top)) << i;
    }
    EXPECT_EQ(engine.transforms, transforms);
    painter.end();
}

TEST(VectorOutput, RectanglesOfOneCallGiveThePixelsOfOneFillAfterTheOther) {
    std::vector<Rect> rects = Bars();
    rects.push_back({40, 30, 20, 90});   // given the wrong way round
    rects.push_back({60, 85, 90, 95});   // overlapping bars
    rects.push_back({15, 15, 15, 40});   // empty
    for (const bool clipped : {false, true}) {
        BitmapCanvas oneByOne(260, 120), together(260, 120);
        for (BitmapCanvas* c : {&oneByOne, &together}) {
            c->SetMapMode(MapMode::Anisotropic);
            c->SetWindowExt(2, 2);
            c->SetViewportExt(2, 1);  // wider than high: rectangles stay rectangles
            if (clipped) c->IntersectClipRect(30, 25, 180, 70);
        }
        for (const Rect& r : rects) oneByOne.FillRect(r, SolidBrush(Rgb(10, 20, 30)));
        together.FillRects(rects, SolidBrush(Rgb(10, 20, 30)));
        EXPECT_TRUE(test::SamePixels(oneByOne.bitmap(), together.bitmap())) << clipped;
    }
}

}  // namespace gdi
