// Reads any bytes as the stream of a directory listing, then checks:
// - a refused stream raises the stream's error and leaves the listing empty;
// - what was read writes back into bytes that read and write the same again;
// - the listing draws without fault;
// - every name fits a column some metres wide, and whether names fit a
//   narrow one is answered without fault.
// fuzz-max-len: 65536
#include "content/ZRTreeData.h"

#include "foundation/Exceptions.h"
#include "foundation/ScaleCanvas.h"
#include "foundation/Stream.h"
#include "platform/gdi/RecordingCanvas.h"

#include <QtGui/QGuiApplication>

#include <cstdlib>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const TZRTreeData& data) {
    TMemoryStream s;
    data.SaveToStream(s);
    return s.Bytes();
}

}  // namespace

// Text is measured with the system's fonts, which need an application.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryStream input(std::vector<uint8_t>(data, data + size));
    TZRTreeData listing;
    try {
        listing.LoadFromStream(input);
    } catch (const EReadError&) {
        if (listing.Count() != 0 || listing.Images().Count() != 0) abort();
        return 0;
    }
    const std::vector<uint8_t> written = Bytes(listing);
    TMemoryStream again(written);
    TZRTreeData reread;
    reread.LoadFromStream(again);
    if (Bytes(reread) != written) abort();

    gdi::RecordingCanvas recording;
    TScaleCanvas canvas(&recording);
    canvas.SetResolutionX(10);
    canvas.SetResolutionY(10);
    canvas.Font().SetName("Arial");
    canvas.Font().SetSize(8);
    listing.Draw(canvas, 40, 40, 80, 30, 30);
    if (!listing.NamesFit(canvas.Font(), 10000, 30)) abort();
    listing.NamesFit(canvas.Font(), 5, 30);
    return 0;
}
