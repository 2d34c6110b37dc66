/*
 * Keeps a picture as its undecoded file bytes and works out kind, size and painting from them on
 * demand. LoadData fills the bytes and drops the earlier decoded image, SaveData writes them back
 * as they are, and the first Paint after a load decodes them. FileExt decides how the bytes are
 * read, so it has to be set before Paint or the size methods run; LoadData derives it from
 * DataType when it is empty.
 */
#include "richtext/model/RtOPictureObject.h"

#include "foundation/Codepage1252.h"
#include "foundation/Stream.h"
#include "platform/imaging/PictureFile.h"
#include "richtext/model/RtEngineErrors.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// 1440 twips to the inch over 96 pixels to the inch gives 15. With the pixel limit below, a side
// reaches at most 144000 twips, far inside int32_t.
constexpr int32_t kPictureTwipsPerPixel = 15;
constexpr int32_t kMaxPicturePixels = 9600;  // 100 inches

uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

int32_t LittleEndian32(const std::vector<uint8_t>& b, size_t at) {
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}

// Walks the segments after the two start bytes until a frame header turns up. A segment's length
// counts its own two bytes but not the two marker bytes, so a length of 16 at offset 2 leads to
// offset 20. The frame header stores the height before the width.
bool JpegPixelSize(const std::vector<uint8_t>& b, int32_t& width, int32_t& height) {
    size_t at = 2;
    while (at + 9 < b.size()) {
        if (b[at] != 0xFF) return false;
        const uint8_t marker = b[at + 1];
        const size_t length = size_t(b[at + 2]) << 8 | b[at + 3];
        if (marker >= 0xC0 && marker <= 0xC3) {
            height = int32_t(b[at + 5]) << 8 | b[at + 6];
            width = int32_t(b[at + 7]) << 8 | b[at + 8];
            return true;
        }
        if (length < 2) return false;
        at += 2 + length;
    }
    return false;
}

}  // namespace

void TRtOPictureObject::LoadData(TStream& stream) {
    const int64_t count = stream.Size() - stream.Position();
    if (count < 0 || count > kMaxPictureBytes) throw ERtEngineError("Picture too large");
    bytes_.resize(size_t(count));
    if (count > 0) stream.ReadBuffer(bytes_.data(), count);
    // The decoded image belongs to the old bytes; clearing the flag as well lets the next Paint
    // decode the new ones.
    decoded_.reset();
    decodeTried_ = false;
    if (FileExt.empty() && !DataType.empty()) FileExt = "." + DataType;
}

TRtMetafilePlayer RtMetafilePlayer = nullptr;

void TRtOPictureObject::Paint() {
    if (!PaintCanvas || bytes_.empty()) return;
    const std::string kind = GetDataType();
    if (kind == "WMF" || kind == "EMF") {
        if (RtMetafilePlayer) RtMetafilePlayer(*PaintCanvas, PaintRect, bytes_, kind == "EMF");
        return;
    }
    if (!decodeTried_) {
        // Set before decoding, so data that fails is tried once and not again on later repaints.
        decodeTried_ = true;
        // A DIB from a text is packed, without the file header of a BMP file.
        const bool packed = kind == "BMP" && !(bytes_.size() > 2 && bytes_[0] == 'B' && bytes_[1] == 'M');
        decoded_ = packed ? imaging::DibFromPacked(bytes_) : imaging::DecodePicture(bytes_, FileExt);
    }
    if (!decoded_) return;
    const gdi::Rect& r = PaintRect;
    imaging::StretchDIBBlt(*PaintCanvas, r.left, r.top, r.right - r.left, r.bottom - r.top, *decoded_, 0, 0,
                           decoded_->Width(), decoded_->Height(), gdi::SRCCOPY);
}

void TRtOPictureObject::SaveData(TStream& stream) {
    if (!bytes_.empty()) stream.WriteBuffer(bytes_.data(), int64_t(bytes_.size()));
}

std::string TRtOPictureObject::GetDataType() const {
    // The dot is optional: ".png" gives "PNG", and "jpeg" gives "JPE" after the cut to three
    // characters.
    std::string type = FileExt.empty() || FileExt[0] != '.' ? FileExt : FileExt.substr(1);
    for (char& c : type) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
    return type.substr(0, 3);
}

bool TRtOPictureObject::PixelSize(int32_t& width, int32_t& height) const {
    const std::vector<uint8_t>& b = bytes_;
    width = height = 0;
    if (SameTextAscii(FileExt, ".PNG") && b.size() >= 24) {
        // Limiting the value while it is unsigned keeps one above INT32_MAX from turning negative
        // in the cast.
        width = int32_t(std::min<uint32_t>(BigEndian32(b, 16), kMaxPicturePixels));
        height = int32_t(std::min<uint32_t>(BigEndian32(b, 20), kMaxPicturePixels));
    } else if (SameTextAscii(FileExt, ".JPG") && b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        JpegPixelSize(b, width, height);
    } else if (SameTextAscii(FileExt, ".BMP") && b.size() >= 12) {
        // A DIB starts with its info header; a BMP file has 14 bytes before it.
        const size_t at = b[0] == 'B' && b[1] == 'M' && b.size() >= 26 ? 14 : 0;
        width = std::clamp(LittleEndian32(b, at + 4), 0, kMaxPicturePixels);
        const int32_t rows = LittleEndian32(b, at + 8);
        // A negative row count marks a top-down bitmap, so -200 gives a height of 200. INT32_MIN
        // has no positive counterpart in int32_t and is taken as 0 before std::abs sees it.
        height = std::clamp(rows == INT32_MIN ? 0 : std::abs(rows), 0, kMaxPicturePixels);
    }
    width = std::min(width, kMaxPicturePixels);
    height = std::min(height, kMaxPicturePixels);
    return width > 0 && height > 0;
}

int32_t TRtOPictureObject::GetContentWidth() {
    int32_t width = 0, height = 0;
    return PixelSize(width, height) ? width * kPictureTwipsPerPixel : TRtOImageObject::GetContentWidth();
}

int32_t TRtOPictureObject::GetContentHeight() {
    int32_t width = 0, height = 0;
    return PixelSize(width, height) ? height * kPictureTwipsPerPixel : TRtOImageObject::GetContentHeight();
}
