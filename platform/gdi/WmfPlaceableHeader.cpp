#include "platform/gdi/WmfPlaceableHeader.h"

namespace gdi::wmf {

namespace {

uint16_t WordAt(std::span<const uint8_t> bytes, size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); }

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
    PutWord(header, 20, PlaceableChecksum(header));
    return header;
}

uint16_t PlaceableChecksum(std::span<const uint8_t, kPlaceableHeaderSize> header) {
    uint16_t sum = 0;
    for (size_t at = 0; at < 20; at += 2) sum ^= WordAt(header, at);
    return sum;
}

bool StartsWithPlaceableHeader(std::span<const uint8_t> bytes) {
    return bytes.size() > kPlaceableHeaderSize && (WordAt(bytes, 0) | uint32_t(WordAt(bytes, 2)) << 16) == kPlaceableKey;
}

}  // namespace gdi::wmf
