// Reads any bytes as a fill, then checks:
// - a refused stream leaves the fill exactly as it was;
// - what was read writes back into bytes that read and write the same again;
// - the fill draws on a bitmap and a printer, whole and band by band, without fault;
// - its gradient paints the same pixels through the canvas's shortcuts, at
//   every width of the processor's lanes, as band after band without them,
//   also cut by a clip region and reaching beyond the canvas.
// fuzz-max-len: 131072 (room for 16,000 stops)
#include "foundation/Exceptions.h"
#include "foundation/FillData.h"
#include "foundation/Stream.h"
#include "platform/gdi/BitmapCanvas.h"
#include "platform/gdi/PixelLanes.h"
#include "platform/gdi/RecordingCanvas.h"

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const TFillData& f) {
    TMemoryStream s;
    f.SaveToStream(s);
    return s.Bytes();
}

// Everything at the size of the shape, so that each input runs fast: the
// printer path renders at the shape's size, the screen cache (512 pixels)
// is left to the tests.
void Draw(TFillData& fill) {
    const gdi::Point shape[] = {{2, 3}, {37, 5}, {30, 28}, {4, 20}};
    gdi::BitmapCanvas bitmap(40, 30);
    fill.RenderGradient(bitmap, {0, 0, 40, 30}, 1);
    gdi::RecordingCanvas printer(gdi::ScreenCaps(), gdi::DeviceKind::Printer);
    fill.FillPolygon(printer, shape);
    const gdi::Region region = gdi::Region::FromPolygon(shape, gdi::PolyFillMode::Alternate);
    DrawBitmapInRegion(printer, bitmap.bitmap(), region, region.Box());
    if (fill.Kind() == fkPattern) {
        fill.FillPolygon(bitmap, shape);
        DrawBitmapInRegion(printer, fill.Bitmap(), region, region.Box());
    }
    fill.FillPolygonDarkShade(bitmap, shape);
}

// The gradient painted with the shortcuts on (at a width of lanes) or off.
QImage Painted(TFillData& fill, const gdi::Rect& r, const gdi::Region* clip, bool shortcuts, int32_t lanes) {
    gdi::BitmapCanvas canvas(40, 30);
    canvas.SetShortcuts(shortcuts);
    canvas.SetPixelLanes(lanes);
    canvas.SelectClipRgn(clip);
    fill.RenderGradient(canvas, r, 1);
    return canvas.bitmap().image();
}

void ComparePaths(TFillData& fill) {
    if (fill.Kind() != fkGradient) return;
    const gdi::Region clip = gdi::Region::FromEllipse({3, -4, 37, 26});
    for (const auto& [r, region] : {std::pair{gdi::Rect{0, 0, 40, 30}, (const gdi::Region*)nullptr},
                                    std::pair{gdi::Rect{-9, 5, 47, 61}, &clip}}) {
        const QImage plain = Painted(fill, r, region, false, 0);
        for (const int32_t lanes : gdi::PixelLaneWidths()) {
            if (Painted(fill, r, region, true, lanes) != plain) abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TFillData fill;
    fill.SetKind(fkColor);
    fill.SetColor(0x123456);
    const std::vector<uint8_t> before = Bytes(fill);
    TMemoryStream input(std::vector<uint8_t>(data, data + size));
    try {
        fill.LoadFromStream(input);
    } catch (const EReadError&) {
        if (Bytes(fill) != before) abort();
        return 0;
    }
    const std::vector<uint8_t> written = Bytes(fill);
    TFillData again;
    TMemoryStream stream(written);
    again.LoadFromStream(stream);  // must not raise: we wrote it
    if (stream.Remaining() != 0 || Bytes(again) != written) abort();
    Draw(fill);
    ComparePaths(fill);
    return 0;
}
