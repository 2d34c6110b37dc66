#include "foundation/Stream.h"
#include "richtext/model/RtOPictureObject.h"
#include "richtext/model/RtObject.h"
#include "richtext/model/RtObjectClasses.h"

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
