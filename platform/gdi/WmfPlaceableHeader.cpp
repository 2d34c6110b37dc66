/*
 * Puts the 22-byte header in front of a metafile that lacks one. WithPlaceableHeader starts from a
 * box made of the caller's size, lets MetafileWindow replace it with the window found in the
 * records, and has PlaceableHeader write box and checksum. Multi-byte values are read and written
 * low byte first, without bounds checks in the helpers, so callers check sizes beforehand.
 */
#include "platform/gdi/WmfPlaceableHeader.h"

#include <algorithm>

namespace gdi::wmf {

namespace {

constexpr size_t kStandardHeaderWords = 9;
constexpr uint16_t kSetWindowOrg = 0x020B;
constexpr uint16_t kSetWindowExt = 0x020C;
constexpr uint16_t kUnitsPerInch = 1440;

uint16_t WordAt(std::span<const uint8_t> bytes, size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); }

uint32_t DoubleWordAt(std::span<const uint8_t> bytes, size_t at) {
    return WordAt(bytes, at) | uint32_t(WordAt(bytes, at + 2)) << 16;
}

// The window the metafile's records set first, as left, top, right, bottom.
bool MetafileWindow(std::span<const uint8_t> data, int16_t box[4]) {
    int16_t left = 0, top = 0;
    size_t at = kStandardHeaderWords * 2;
    // A record starts with its size in 16-bit words (4 bytes) and its function (2 bytes), so 6
    // bytes must be left.
    while (at + 6 <= data.size()) {
        const uint32_t words = DoubleWordAt(data, at);
        // A size of 0 would keep the loop in place; one past the end of the data would let the
        // parameter reads below leave it.
        if (words < 3 || words > (data.size() - at) / 2) return false;
        const uint16_t function = WordAt(data, at + 4);
        // Parameters come in reverse: y before x.
        if (function == kSetWindowOrg && words >= 5) {
            top = int16_t(WordAt(data, at + 6));
            left = int16_t(WordAt(data, at + 8));
        } else if (function == kSetWindowExt && words >= 5) {
            const int16_t height = int16_t(WordAt(data, at + 6));
            const int16_t width = int16_t(WordAt(data, at + 8));
            if (width == 0 || height == 0) return false;
            box[0] = left;
            box[1] = top;
            // Added as int and then clamped: left 30000 and width 10000 give 40000, stored as
            // 32767 instead of wrapping to a negative edge.
            box[2] = int16_t(std::clamp(left + width, -32768, 32767));
            box[3] = int16_t(std::clamp(top + height, -32768, 32767));
            return true;
        }
        at += size_t(words) * 2;
    }
    return false;
}

void PutWord(std::array<uint8_t, kPlaceableHeaderSize>& bytes, size_t at, uint16_t value) {
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
}

}  // namespace

std::array<uint8_t, kPlaceableHeaderSize> PlaceableHeader(int16_t left, int16_t top, int16_t right, int16_t bottom,
                                                          uint16_t unitsPerInch) {
    std::array<uint8_t, kPlaceableHeaderSize> header{};
    PutWord(header, 0, uint16_t(kPlaceableKey));
    PutWord(header, 2, uint16_t(kPlaceableKey >> 16));
    PutWord(header, 6, uint16_t(left));
    PutWord(header, 8, uint16_t(top));
    PutWord(header, 10, uint16_t(right));
    PutWord(header, 12, uint16_t(bottom));
    PutWord(header, 14, unitsPerInch);
    // Must come last, as the sum covers the 20 bytes before it; handle and reserved words stay 0.
    PutWord(header, 20, PlaceableChecksum(header));
    return header;
}

uint16_t PlaceableChecksum(std::span<const uint8_t, kPlaceableHeaderSize> header) {
    uint16_t sum = 0;
    for (size_t at = 0; at < 20; at += 2) sum ^= WordAt(header, at);
    return sum;
}

bool StartsWithPlaceableHeader(std::span<const uint8_t> bytes) {
    return bytes.size() > kPlaceableHeaderSize && DoubleWordAt(bytes, 0) == kPlaceableKey;
}

std::vector<uint8_t> WithPlaceableHeader(std::span<const uint8_t> metafile, int32_t width, int32_t height) {
    if (StartsWithPlaceableHeader(metafile)) return {metafile.begin(), metafile.end()};
    int16_t box[4] = {0, 0, int16_t(std::clamp(width, 1, 32767)), int16_t(std::clamp(height, 1, 32767))};
    // The result can be ignored: box is written only on success, so otherwise the caller's size
    // stands.
    MetafileWindow(metafile, box);
    const auto header = PlaceableHeader(box[0], box[1], box[2], box[3], kUnitsPerInch);
    std::vector<uint8_t> out(header.begin(), header.end());
    out.insert(out.end(), metafile.begin(), metafile.end());
    return out;
}

}  // namespace gdi::wmf
