// Reads any bytes as the element record of an outline figure and checks: a
// refused record raises the document's read error and nothing else; an
// accepted one draws, hit-tests, writes the same bytes again after a second
// read, and its snapshot loads back into a figure that writes the same
// record. Input starting with the symbol figure's element code (21) is the
// rest of a symbol record; any other input is a whole WordArt record.
// fuzz-max-len: 4096
#include "figures/CharSymbol.h"
#include "figures/FigureKinds.h"
#include "figures/Wordart.h"
#include "figures/FigureTestSupport.h"
#include "foundation/Exceptions.h"
#include "foundation/ScaleCanvas.h"
#include "platform/gdi/BitmapCanvas.h"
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

namespace {

std::unique_ptr<TFigure> ReadOrRefuse(const std::vector<uint8_t>& bytes) {
    try {
        return ReadElementBytes(bytes);
    } catch (const EFilerReadError&) {
        return nullptr;
    } catch (const EReadError&) {
        return nullptr;
    }
}

// The record written again, read again and copied through the snapshot
// must give the same bytes.
template <class Figure>
void CheckRoundTrips(Figure& figure) {
    const std::vector<uint8_t> written = ElementBytes(figure);
    const std::unique_ptr<TFigure> again = ReadElementBytes(written);
    if (!again || ElementBytes(*again) != written) std::abort();
    Figure fromSnapshot(nullptr);
    LoadSnapshot(fromSnapshot, SnapshotBytes(figure));
    if (ElementBytes(fromSnapshot) != written) std::abort();
}

void CheckWordart(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes{ecWordart};
    bytes.insert(bytes.end(), data, data + size);
    const std::unique_ptr<TFigure> figure = ReadOrRefuse(bytes);
    if (!figure) return;
    auto* wordart = dynamic_cast<TWordart*>(figure.get());
    if (!wordart) std::abort();
    // Keep the text small enough to draw quickly; the record is what is tested.
    SetGeometry(*wordart, 20, 15, 30, 20, wordart->Angle);
    wordart->HitTest({40, 30});
    wordart->GetExtent(wordart->WindowCanvas());
    CheckRoundTrips(*wordart);
}

void CheckSymbol(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes{ecCharSymbol};
    bytes.insert(bytes.end(), data, data + size);
    const std::unique_ptr<TFigure> figure = ReadOrRefuse(bytes);
    if (!figure) return;
    auto* symbol = dynamic_cast<TCharSymbol*>(figure.get());
    if (!symbol) std::abort();
    SetGeometry(*symbol, 20, 15, 30, 20, symbol->Angle);
    symbol->HitTest({40, 30});
    gdi::BitmapCanvas image(160, 120);
    TScaleCanvas canvas(&image);
    canvas.Reset(kResetUnit);
    canvas.SetResolutionX(4);
    canvas.SetResolutionY(4);
    symbol->DrawTo(canvas);
    CheckRoundTrips(*symbol);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0 && data[0] == ecCharSymbol)
        CheckSymbol(data + 1, size - 1);
    else
        CheckWordart(data, size);
    return 0;
}
