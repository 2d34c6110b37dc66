// Pictures and embedded objects through the system clipboard: a selected
// picture copied and cut as itself, as a PNG picture and as RTF; pictures
// from other programs pasted at the cursor, fitted into the page.
#include "EditorFixture.h"

#include "foundation/Rounding.h"
#include "richtext/model/RtOPictureObject.h"
#include "richtext/model/RtObjReferenceList.h"
#include "support/PlainPng.h"

#include <QtCore/QBuffer>
#include <QtCore/QMimeData>
#include <QtCore/QtEndian>
#include <QtGui/QClipboard>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

QByteArray ColourPng(int width, int height, QColor color = Qt::blue) { return PlainPng(width, height, color); }

// The header of a 24-bit BMP of this size without its pixels.
QByteArray BmpHeader(int32_t width, int32_t height) {
    // The 54 zero bytes are the 14-byte file header and the 40-byte info header; fields not set
    // below stay 0, which for the compression field means uncompressed.
    QByteArray bmp(54, '\0');
    // BMP fields are little-endian, so the values are converted explicitly, whatever the byte
    // order of the machine.
    auto put32 = [&bmp](int at, int32_t v) { qToLittleEndian<int32_t>(v, bmp.data() + at); };
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The declared size counts the pixels although none follow. Row padding is left out, which is
    // exact for a width of 10000: its rows take 30000 bytes, a multiple of 4.
    put32(2, 54 + width * height * 3);
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    qToLittleEndian<int16_t>(1, bmp.data() + 26);
    qToLittleEndian<int16_t>(24, bmp.data() + 28);
    return bmp;
}

// Gives null for a text without objects. The pointer leads into the list's own item, so look it up
// again after an edit that may replace the item.
TTextObj* FirstObject(TRtEditText& t) {
    TRtListItem* item = t.ObjRefs().First();
    return item ? &static_cast<TRtObjReferenceItem*>(item)->obj : nullptr;
}

QPoint Middle(const gdi::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace

// One source editor goes through copy, cut and read-only cut in turn, and the later steps rely on
// the text that the undo before them restored.
TEST(EditorObjectClipboard, ASelectedPictureIsCopiedAndCutAsItselfAsPngAndAsRtf) {
    TShownEditor source;
    const QByteArray png = ColourPng(96, 48);
    // The goal sizes are in twips, 1440 to the inch: 96 x 48 pixels become 1440 x 720, the size
    // expected again after the paste.
    source.edit.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ab{\\pict\\pngblip\\picw96\\pich48"
                        "\\picwgoal1440\\pichgoal720 " + png.toHex().toStdString() + "}cd\\par}");
    TRtEditText& t = source.edit.Text();
    TTextObj* ref = FirstObject(t);
    ASSERT_NE(ref, nullptr);
    bool selection = false;
    // Only the first flag is recorded; it must have become true by the time the copy is checked.
    source.edit.Core().EditStateEvent = [&selection](bool selected, bool) { selection = selected; };
    source.Click(Middle(t.ObjectScreenRect(ref)));
    ASSERT_EQ(t.SelectedObjectRef, ref);

    // Emptied first, so that whatever is found afterwards was put there by the key.
    QGuiApplication::clipboard()->clear();
    source.Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(selection);
    EXPECT_EQ(t.SelectedObjectRef, ref);  // still selected
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // Comparing bytes, not pixels, shows that the picture was not encoded anew.
    EXPECT_EQ(data->data(QStringLiteral("image/png")), png);  // the picture's own bytes
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_TRUE(data->data(QString::fromLatin1(kRtfMimeType)).contains("\\pngblip"));
    EXPECT_TRUE(data->hasFormat(QString::fromLatin1(kObjectMimeType)));

    // Pasted into another editor it is the same picture at the same size, one undo step.
    TShownEditor target;
    target.Type(QStringLiteral("xy"));
    target.Key(Qt::Key_Left);
    target.Key(Qt::Key_V, Qt::ControlModifier);
    // An object stands in the plain text as the single character 1, here between the two typed
    // letters.
    EXPECT_EQ(target.Plain(), "x\x01y");
    TTextObj* pasted = FirstObject(target.edit.Text());
    ASSERT_TRUE(pasted && pasted->object);
    EXPECT_EQ(pasted->width, 1440);
    EXPECT_EQ(pasted->height, 720);
    auto* picture = dynamic_cast<TRtOPictureObject*>(pasted->object);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(picture->Bytes().data()), qsizetype(picture->Bytes().size())),
              png);
    // A single undo must remove the whole paste and leave the typed letters.
    target.edit.Core().Undo();
    EXPECT_EQ(target.Plain(), "xy");

    // Cut takes the picture out of the first text, and undo brings it back.
    QGuiApplication::clipboard()->clear();
    source.Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(source.Plain(), "abcd|");
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(QString::fromLatin1(kObjectMimeType)));
    source.edit.Core().Undo();
    // The literal is split because c and d are hex digits and would otherwise be read as part of
    // the \x01 escape.
    EXPECT_EQ(source.Plain(), "ab\x01" "cd|");

    // Read-only: copied, not cut.
    source.Click(Middle(t.ObjectScreenRect(FirstObject(t))));
    // The picture is clicked before the editor becomes read-only, so the key has a selection to
    // work on.
    source.edit.SetReadOnly(true);
    source.Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(source.Plain(), "ab\x01" "cd|");
}

TEST(EditorObjectClipboard, APictureFromElsewhereIsPastedAtTheCursorFittedIntoThePage) {
    // Each case fills the clipboard through offer and names the expected text; widthPx 0 ends its
    // checks after the text and the absence of an object.
    struct Case {
        const char* name;
        std::function<void(QMimeData&)> offer;
        bool readOnly;
        uint16_t options;
        const char* text;       // the text after the paste
        int32_t widthPx;        // the picture's pixels, 0: none pasted
        int32_t heightPx;
    };
    const QByteArray png = ColourPng(60, 40, Qt::red);
    // Wide enough to exceed the page's room: at 96 pixels per inch, 2000 pixels are 30000 twips.
    QImage wide(2000, 1000, QImage::Format_RGB32);
    wide.fill(Qt::green);
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        QImage(30, 20, QImage::Format_RGB32).save(&buffer, "BMP");
    }
    // The lambdas hold references to png, wide and bmp, which must outlive the loop. The last case
    // declares 50 million pixels in a bare header and expects the text unchanged.
    const Case cases[] = {
        {"png", [&](QMimeData& m) { m.setData(QStringLiteral("image/png"), png); }, false, 0, "x\x01y", 60, 40},
        {"image only", [&](QMimeData& m) { m.setImageData(wide); }, false, 0, "x\x01y", 2000, 1000},
        {"bmp", [&](QMimeData& m) { m.setData(QStringLiteral("image/bmp"), bmp); }, false, 0, "x\x01y", 30, 20},
        {"text wins", [&](QMimeData& m) { m.setData(QStringLiteral("image/png"), png); m.setText("T"); }, false, 0,
         "xT y", 0, 0},
        {"no graphics", [&](QMimeData& m) { m.setData(QStringLiteral("image/png"), png); }, false,
         rtcoDontPasteGraphics, "xy", 0, 0},
        {"read-only", [&](QMimeData& m) { m.setData(QStringLiteral("image/png"), png); }, true, 0, "xy", 0, 0},
        {"no picture", [&](QMimeData& m) { m.setData(QStringLiteral("image/png"), "kein Bild"); }, false, 0, "xy", 0,
         0},
        {"too many pixels", [&](QMimeData& m) { m.setData(QStringLiteral("image/bmp"), BmpHeader(10000, 5000)); },
         false, 0, "xy", 0, 0},
    };
    for (const Case& c : cases) {
        // A new editor for each case keeps text, options and undo steps from carrying over.
        TShownEditor e;
        e.Type(QStringLiteral("xy"));
        e.Key(Qt::Key_Left);
        // Set only after the typing, since the letters have to be in the text first.
        e.edit.SetReadOnly(c.readOnly);
        e.edit.Core().ClipboardOptions = c.options;
        auto* data = new QMimeData;
        c.offer(*data);
        // The clipboard takes ownership of the data, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
        e.edit.PasteFromClipboard();
        EXPECT_EQ(e.Plain(), c.text) << c.name;
        TTextObj* ref = FirstObject(e.edit.Text());
        if (c.widthPx == 0) {
            EXPECT_EQ(ref, nullptr) << c.name;
            // No undo is checked here: nothing was pasted as a picture, and in most of these cases
            // the last step would be the typing itself.
            continue;
        }
        ASSERT_TRUE(ref && ref->object) << c.name;
        auto* picture = dynamic_cast<TRtOPictureObject*>(ref->object);
        ASSERT_NE(picture, nullptr) << c.name;
        EXPECT_EQ(picture->FileExt, ".PNG") << c.name;  // a BMP or an image is stored as PNG
        const TTextHeader& h = e.edit.Text().Header();
        const int32_t ppi = e.edit.Text().ScreenResolution;
        const int32_t room = h.PageWidth() - h.LeftMargin() - h.RightMargin();
        // Pixels become twips by the screen's resolution: 60 pixels at 96 per inch give 900.
        int32_t width = MulDiv(c.widthPx, 1440, ppi);
        int32_t height = MulDiv(c.heightPx, 1440, ppi);
        if (width > room) {
            // The height is scaled before width is overwritten, as it needs the unfitted width.
            // With a room of 9000, for example, 30000 x 15000 becomes 9000 x 4500.
            height = int32_t(std::lround(double(height) * room / width));
            width = room;
        }
        EXPECT_EQ(ref->width, width) << c.name;
        // One twip of tolerance allows for a different rounding of the scaled height; the width
        // must match exactly.
        EXPECT_NEAR(ref->height, height, 1) << c.name;
        e.edit.Core().Undo();
        EXPECT_EQ(e.Plain(), "xy") << c.name;
    }
}
