#include "figures/RichTextMetafiles.h"

#include "foundation/Stream.h"
#include "pictures/ZRMetaFile.h"
#include "platform/gdi/WmfPlaceableHeader.h"
#include "richtext/model/RtOPictureObject.h"

#include <algorithm>
#include <exception>

namespace {

constexpr size_t kStandardHeaderWords = 9;
constexpr uint16_t kSetWindowOrg = 0x020B;
constexpr uint16_t kSetWindowExt = 0x020C;
constexpr uint16_t kUnitsPerInch = 1440;

uint16_t Word(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

uint32_t DoubleWord(const std::vector<uint8_t>& b, size_t at) { return Word(b, at) | uint32_t(Word(b, at + 2)) << 16; }

// The window the metafile's records set first, as left, top, right, bottom.
bool MetafileWindow(const std::vector<uint8_t>& data, int16_t box[4]) {
    int16_t left = 0, top = 0;
    size_t at = kStandardHeaderWords * 2;
    while (at + 6 <= data.size()) {
        const uint32_t words = DoubleWord(data, at);
        if (words < 3 || words > (data.size() - at) / 2) return false;
        const uint16_t function = Word(data, at + 4);
        // Parameters come in reverse: y before x.
        if (function == kSetWindowOrg && words >= 5) {
            top = int16_t(Word(data, at + 6));
            left = int16_t(Word(data, at + 8));
        } else if (function == kSetWindowExt && words >= 5) {
            const int16_t height = int16_t(Word(data, at + 6));
            const int16_t width = int16_t(Word(data, at + 8));
            if (width == 0 || height == 0) return false;
            box[0] = left;
            box[1] = top;
            box[2] = int16_t(std::clamp(left + width, -32768, 32767));
            box[3] = int16_t(std::clamp(top + height, -32768, 32767));
            return true;
        }
        at += size_t(words) * 2;
    }
    return false;
}

}  // namespace

std::vector<uint8_t> PlaceableWmf(const std::vector<uint8_t>& data, int32_t width, int32_t height) {
    if (gdi::wmf::StartsWithPlaceableHeader(data)) return data;
    int16_t box[4] = {0, 0, int16_t(std::clamp(width, 1, 32767)), int16_t(std::clamp(height, 1, 32767))};
    MetafileWindow(data, box);
    const auto header = gdi::wmf::PlaceableHeader(box[0], box[1], box[2], box[3], kUnitsPerInch);
    std::vector<uint8_t> out(header.begin(), header.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

void PlayRichTextMetafile(gdi::Canvas& canvas, const gdi::Rect& target, const std::vector<uint8_t>& data,
                          bool enhanced) {
    const int32_t width = target.right - target.left;
    const int32_t height = target.bottom - target.top;
    if (width <= 0 || height <= 0 || data.empty()) return;
    try {
        TMemoryStream stream(enhanced ? data : PlaceableWmf(data, width, height));
        TZRMetaFile metafile;
        metafile.LoadFromStream(stream, stream.Size());
        metafile.Draw(canvas, target.left + width / 2, target.top + height / 2, width, height, 0);
    } catch (const std::exception&) {
        // A picture the players refuse leaves its place empty, as a damaged bitmap does.
    }
}

void InstallRichTextMetafilePlayer() { RtMetafilePlayer = &PlayRichTextMetafile; }
