// Reads any bytes as glyph outlines. With bit 0 of the first byte clear, the
// rest is outline data in the native format, walked into polygons and
// filled. With it set, the rest is a font file put among the program's own
// fonts (as the symbol dialog does with the fonts of its folder): a few
// characters of each of its families are read as outlines from the font
// file, walked and filled the same way, and turned into contour lists.
// Checks:
// - the polygons hold exactly the points they count, at least two a contour;
// - nothing but the program's own errors comes of a font file.
// fuzz-max-len: 65536
#include "foundation/Exceptions.h"
#include "foundation/TtfHelp.h"
#include "platform/gdi/BitmapCanvas.h"
#include "platform/gdi/GlyphOutline.h"
#include "shapes/KonturList.h"
#include "shapes/TTFConverter.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <span>
#include <thread>

namespace {

// Latin, Polish, Greek, Cyrillic, the euro sign and a character few fonts have.
constexpr char32_t kCharacters[] = {U'A', U'g', U'\u0105', U'\u03A9', U'\u0416', U'\u20AC', U'\U0001F600'};

void WalkAndFill(std::span<const uint8_t> outline) {
    const TGlyphPolygons polygons = GlyphOutlinePolygons(outline);
    const int64_t counted = std::accumulate(polygons.counts.begin(), polygons.counts.end(), int64_t{0});
    if (counted != static_cast<int64_t>(polygons.points.size())) std::abort();
    for (int32_t count : polygons.counts)
        if (count < 2) std::abort();
    gdi::BitmapCanvas canvas(48, 48);
    canvas.SetBrush(gdi::SolidBrush(gdi::Rgb(0, 0, 0)));
    DrawGlyphOutline(canvas, outline, {8, 40});
}

// Every family of the font file, read on a thread of its own: the faces
// the drawing layer keeps per thread go with it, so that the next file of
// the same family name is read anew.
void ReadFontFile(const QStringList& families) {
    std::thread reader([&] {
        for (const QString& family : families.mid(0, 2)) {
            gdi::LogFont font;
            font.height = -40;
            font.faceName = family.toStdString();
            const gdi::Mat2 turned{ gdi::ToFixed(0.8), gdi::ToFixed(0.6), gdi::ToFixed(-0.6), gdi::ToFixed(0.8)};
            for (char32_t code : kCharacters) {
                for (const gdi::Mat2& matrix : {gdi::Mat2{}, turned}) {
                    if (const auto outline = gdi::BuildGlyphOutline(font, code, matrix)) WalkAndFill(outline->data);
                }
            }
            try {
                TTTFConverter converter;
                converter.Font.SetName(font.faceName);
                TKonturList list;
                for (char32_t code : kCharacters) converter.UnicodeCharToKonturList(list, code);
                list.Normalize();
            } catch (const Exception&) {
                // the program's own error
            }
        }
    });
    reader.join();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Never destroyed: at the exit Qt's font cache is gone before the
    // application would take its own fonts away again.
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const uint8_t> rest(data + 1, size - 1);
    if (!(data[0] & 1)) {
        WalkAndFill(rest);
        return 0;
    }
    static QTemporaryDir folder;
    static int serial = 0;
    // A new name for each file: a font file is never changed under a reader.
    const QString path = folder.filePath(QStringLiteral("symbol-%1.ttf").arg(++serial));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) std::abort();
        file.write(reinterpret_cast<const char*>(rest.data()), static_cast<qint64>(rest.size()));
    }
    const int id = QFontDatabase::addApplicationFont(path);
    if (id >= 0) {
        ReadFontFile(QFontDatabase::applicationFontFamilies(id));
        QFontDatabase::removeApplicationFont(id);
    }
    QFile::remove(path);
    return 0;
}
