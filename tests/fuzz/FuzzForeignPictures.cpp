// Reads any bytes as a picture that comes from outside the program: bits
// 0-1 of the first byte choose a thumbnail in the thumbnail cache (read as a
// bitmap and as a DIB), a metafile that another program put on the clipboard
// (under the MIME type of bits 2-3) or an image it put there; the rest are
// the picture's bytes. A clipboard picture is pasted into a design. Checks:
// - a thumbnail reads as a picture of some pixels, or not at all;
// - a paste adds one selected figure or none, and its undo takes it away.
// fuzz-max-len: 16384
#include "design/EinzelEtikett.h"
#include "design/FigureClipboard.h"
#include "foundation/CompoundFile.h"
#include "foundation/Stream.h"
#include "pictures/ThumbManager.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/gdi/Bitmap.h"
#include "platform/imaging/Dib.h"
#include "platform/qtprinter/QtPrinterBackend.h"
#include "tests/support/FigureFakes.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImageReader>

#include <cstdint>
#include <cstdlib>

namespace {

const char* const kMetafileTypes[] = {"image/x-emf", "image/emf", "image/x-wmf", "image/wmf"};
// Where pictures of a folder lie, in several scripts.
const char* const kPictureNames[] = {"/home/anna/Zdj\u0119cia/\u0142\u00f3d\u017a.jpg", "/srv/\u03b5\u03b9\u03ba\u03cc\u03bd\u03b5\u03c2/1.png",
                                     "C:\\Bilder\\\u0424\u043e\u0442\u043e.bmp", "relative/a.jpg"};

void ReadThumbnail(uint8_t choice, const QByteArray& bytes) {
    static QTemporaryDir folder;
    const QString cache = folder.filePath(QStringLiteral("QNTHUMB.DAT"));
    const QString name = QString::fromUtf8(kPictureNames[(choice >> 2) % std::size(kPictureNames)]);
    const double stamp = 46000.5;
    QFile::remove(cache);
    {
        TQNCompoundFile file(cache.toStdString(), FileMode::Create);
        TMemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        file.WriteStream(TThumbManager::EntryKey(name), stream, stamp);
        file.Close();
    }
    TThumbManager thumbnails(cache);
    gdi::Bitmap bitmap;
    if (thumbnails.LoadBitmap(name, bitmap, (choice & 0x80) ? 0.0 : stamp) && bitmap.IsEmpty()) std::abort();
    imaging::DibHandle dib;
    if (thumbnails.LoadDIB(name, dib, stamp) && !dib) std::abort();
    if (thumbnails.LoadDIB(name, dib, stamp + 1)) std::abort();  // stale
}

void PasteFromOtherProgram(uint8_t choice, const QByteArray& bytes) {
    clipboard::Content offer;
    if ((choice & 3) == 1) {
        offer.formats.emplace_back(QString::fromLatin1(kMetafileTypes[(choice >> 2) & 3]), bytes);
    } else {
        // What the system makes of image bytes another program offers.
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        offer.image = reader.read();
    }
    clipboard::SetContent(offer);
    static FakeMMWindow view(200, 150);
    static FakeChild child(view);
    child.errors.clear();
    TEinzelEtikett design(child);
    child.currentDesign = &design;
    const int32_t added = PasteFromClipboard(design);
    if (added < 0 || added > 1 || design.FigureCount() != added || design.SelectedCount() != added) std::abort();
    while (design.UndoCount() > 0) design.Undo();
    if (design.FigureCount() != 0) std::abort();
    child.currentDesign = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    gdi::InstallQtPrinters();
    imaging::SetPixelLimit(1 << 20);
    QImageReader::setAllocationLimit(16);  // megabytes
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t choice = data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    if ((choice & 3) == 0) {
        ReadThumbnail(choice, bytes);
    } else {
        PasteFromOtherProgram(choice, bytes);
    }
    return 0;
}
