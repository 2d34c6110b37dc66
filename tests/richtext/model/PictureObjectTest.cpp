#include "foundation/Stream.h"
#include "platform/gdi/BitmapCanvas.h"
#include "richtext/model/RtOPictureObject.h"
#include "richtext/model/RtObject.h"
#include "richtext/model/RtObjectClasses.h"
#include "support/PlainPng.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<TRtOPictureObject> PictureOf(const std::string& extension, const std::vector<uint8_t>& bytes) {
    auto picture = std::make_unique<TRtOPictureObject>();
    picture->FileExt = extension;
    TMemoryStream data(bytes);
    picture->LoadData(data);
    return picture;
}

}  // namespace

// The size comes from the picture's header at 96 pixels per inch; a header
// that is cut short or unknown leaves the base size.
TEST(PictureObject, SizeFromTheHeader) {
    struct TCase {
        const char* extension;
        std::vector<uint8_t> bytes;
        int32_t width;
        int32_t height;
    };
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                0,    0,   0,   8,   0,  0,  0,  6};
    const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xC0, 0, 11, 8, 0, 20, 0, 40, 3};
    std::vector<uint8_t> dib(40, 0);
    dib[4] = 16;
    dib[8] = 0xF6;  // -10: rows from the top
    dib[9] = dib[10] = dib[11] = 0xFF;
    std::vector<uint8_t> huge = png;
    huge[16] = 0x7F;
    TRtOPictureObject plain;
    const TCase cases[] = {
        {".PNG", png, 120, 90},
        {".JPG", jpeg, 600, 300},
        {".BMP", dib, 240, 150},
        {".PNG", huge, 144000, 90},
        {".PNG", {png.begin(), png.begin() + 20}, plain.GetContentWidth(), plain.GetContentHeight()},
        {".EMF", {1, 2, 3}, plain.GetContentWidth(), plain.GetContentHeight()},
    };
    for (const TCase& c : cases) {
        const auto picture = PictureOf(c.extension, c.bytes);
        EXPECT_EQ(picture->GetContentWidth(), c.width) << c.extension;
        EXPECT_EQ(picture->GetContentHeight(), c.height) << c.extension;
    }
}

// A copy through the object stream keeps the bytes and the kind.
TEST(PictureObject, CloneKeepsBytesAndKind) {
    const auto picture = PictureOf(".JPG", {0xFF, 0xD8, 1, 2, 3});
    std::unique_ptr<TRtObject> copy = picture->Clone();
    auto* same = dynamic_cast<TRtOPictureObject*>(copy.get());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->Bytes(), picture->Bytes());
    EXPECT_EQ(same->GetFileExt(), ".JPG");
}

namespace {

// A 2 x 1 picture, red then blue, as PNG bytes.
std::vector<uint8_t> RedBluePng() {
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 0, 255));
    const QByteArray bytes = PngBytes(image);
    return {bytes.begin(), bytes.end()};
}

// The same as a packed 24-bit DIB, as RTF carries it.
std::vector<uint8_t> RedBlueDib() {
    std::vector<uint8_t> dib(40, 0);
    dib[0] = 40;
    dib[4] = 2;   // width
    dib[8] = 1;   // height
    dib[12] = 1;  // planes
    dib[14] = 24;
    for (const uint8_t b : {0, 0, 255, 255, 0, 0, 0, 0}) dib.push_back(b);  // blue, green, red; row padded to 8
    return dib;
}

}  // namespace

// A picture paints itself over the rectangle it is given; bytes that do not
// decode paint nothing.
TEST(PictureObject, PaintsItsPictureOverTheRectangle) {
    struct TCase {
        const char* extension;
        std::vector<uint8_t> bytes;
        bool painted;
    };
    const std::vector<TCase> cases = {
        {".PNG", RedBluePng(), true},
        {".BMP", RedBlueDib(), true},
        {".PNG", {0x89, 'P', 'N', 'G', 1, 2, 3}, false},
        {".WMF", {1, 0, 9, 0}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.extension);
        auto picture = PictureOf(c.extension, c.bytes);
        gdi::BitmapCanvas canvas(40, 20);
        picture->PaintTo(canvas, {10, 5, 30, 15});
        const gdi::Bitmap& painted = canvas.bitmap();
        EXPECT_EQ(painted.Pixel(2, 2), gdi::Color(0xFFFFFF)) << "outside stays white";
        EXPECT_EQ(painted.Pixel(12, 10), c.painted ? gdi::Color(0x0000FF) : gdi::Color(0xFFFFFF));
        EXPECT_EQ(painted.Pixel(27, 10), c.painted ? gdi::Color(0xFF0000) : gdi::Color(0xFFFFFF));
    }
}
