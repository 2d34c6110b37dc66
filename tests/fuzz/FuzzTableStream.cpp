// Reads any bytes as the stream of a table figure's table, then checks:
// - a refused stream raises the stream's error and leaves the table as it was;
// - what was read writes back into bytes that read and write the same again;
// - the table draws, upright and turned, without fault.
// fuzz-max-len: 8192

#include "figures/RTFTabelleData.h"

#include "foundation/Exceptions.h"
#include "foundation/ScaleCanvas.h"
#include "foundation/Stream.h"
#include "platform/gdi/BitmapCanvas.h"

#include <QtGui/QGuiApplication>

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

namespace {

std::vector<uint8_t> Bytes(const TRTFTabelleData& data) {
    TMemoryStream s;
    data.SaveToStream(s);
    return s.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryStream input(std::vector<uint8_t>(data, data + size));
    TRTFTabelleData table;
    const std::vector<uint8_t> fresh = Bytes(table);
    try {
        table.LoadFromStream(input);
    } catch (const EReadError&) {
        if (Bytes(table) != fresh) abort();
        return 0;
    }
    const std::vector<uint8_t> written = Bytes(table);
    TMemoryStream again(written);
    TRTFTabelleData reread;
    reread.LoadFromStream(again);
    if (Bytes(reread) != written) abort();

    gdi::BitmapCanvas bitmap(120, 90);
    TScaleCanvas canvas(&bitmap);
    canvas.SetResolutionX(4);
    canvas.SetResolutionY(4);
    for (const float angle : {0.0f, 30.0f})
        table.Draw(canvas, 15, 11, table.TotalWidth(), table.TotalHeight(), angle);
    return 0;
}
