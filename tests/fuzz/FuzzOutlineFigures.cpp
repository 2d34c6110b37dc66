// Reads any bytes as the element record of a WordArt figure (element code
// 18 in front), then checks: a refused record raises the document's read
// error and nothing else; an accepted one renders its text, hit-tests,
// writes the same bytes again after a second read, and its snapshot loads
// back into a figure that writes the same record.
// fuzz-max-len: 4096
#include "figures/FigureKinds.h"
#include "figures/Wordart.h"
#include "figures/FigureTestSupport.h"
#include "foundation/Exceptions.h"
#include "foundation/ScaleCanvas.h"
#include "shapes/WordartTransform.h"

#include <QtGui/QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    SetInvalidElementHandler([](const QString&) {});
    SetWANoticeHandler([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes{ecWordart};
    bytes.insert(bytes.end(), data, data + size);
    std::unique_ptr<TFigure> figure;
    try {
        figure = ReadElementBytes(bytes);
    } catch (const EFilerReadError&) {
        return 0;
    } catch (const EReadError&) {
        return 0;
    }
    auto* wordart = dynamic_cast<TWordart*>(figure.get());
    if (!wordart) std::abort();
    // Keep the text small enough to draw quickly; the record is what is tested.
    SetGeometry(*wordart, 20, 15, 30, 20, wordart->Angle);
    wordart->HitTest({40, 30});
    wordart->GetExtent(wordart->WindowCanvas());
    const std::vector<uint8_t> written = ElementBytes(*wordart);
    const std::unique_ptr<TFigure> again = ReadElementBytes(written);
    if (!again || ElementBytes(*again) != written) std::abort();
    TWordart fromSnapshot(nullptr);
    LoadSnapshot(fromSnapshot, SnapshotBytes(*wordart));
    if (ElementBytes(fromSnapshot) != written) std::abort();
    return 0;
}
