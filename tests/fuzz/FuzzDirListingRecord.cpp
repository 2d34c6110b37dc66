// Reads any bytes as the document record of a directory listing (the first
// byte chooses the newer or the older listing), then checks:
// - a refused record raises the document's read error and nothing else;
// - what was read writes a record and a snapshot that read and write the
//   same again;
// - the listing draws without fault, upright and turned.
// fuzz-max-len: 65536
#include "figures/FigureTestSupport.h"

#include "figures/DirListing.h"
#include "figures/FigureKinds.h"
#include "foundation/ScaleCanvas.h"
#include "platform/gdi/RecordingCanvas.h"

#include <QtGui/QGuiApplication>

#include <cstdlib>
#include <vector>

// Text is measured with the system's fonts, which need an application.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::vector<uint8_t> record(data, data + size);
    record[0] = (data[0] & 1) != 0 ? ecDirOutline : ecDirOutline2;
    std::unique_ptr<TFigure> figure;
    try {
        figure = ReadElementBytes(record);
    } catch (const EFilerReadError&) {
        return 0;
    }
    if (!figure) abort();
    const std::vector<uint8_t> written = ElementBytes(*figure);
    const std::unique_ptr<TFigure> reread = ReadElementBytes(written);
    if (!reread || ElementBytes(*reread) != written) abort();
    const std::vector<uint8_t> snapshot = SnapshotBytes(*figure);
    const std::unique_ptr<TFigure> copy = figure->Clone();
    LoadSnapshot(*copy, snapshot);
    if (SnapshotBytes(*copy) != snapshot) abort();

    figure->SetCenterX(40);
    figure->SetCenterY(40);
    figure->SetWidth(60);
    figure->SetHeight(40);
    for (const double angle : {0.0, 33.0}) {
        figure->SetAngle(angle);
        gdi::RecordingCanvas recording;
        TScaleCanvas canvas(&recording);
        canvas.SetResolutionX(4);
        canvas.SetResolutionY(4);
        figure->DrawTo(canvas);
    }
    return 0;
}
