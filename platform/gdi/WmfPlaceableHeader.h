#pragma once
// The 22 bytes in front of a placeable WMF file: the key, a handle word, the
// picture's box in its own units (left, top, right, bottom), the units per
// inch, a reserved double word and a checksum, the XOR of the ten 16-bit
// words before it; all little-endian. RTF keeps a metafile without them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace gdi::wmf {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHeaderSize = 22;

// A header of the box with no handle, its checksum made.
std::array<uint8_t, kPlaceableHeaderSize> PlaceableHeader(int16_t left, int16_t top, int16_t right, int16_t bottom,
                                                          uint16_t unitsPerInch);
// The checksum the header's first 20 bytes give.
uint16_t PlaceableChecksum(std::span<const uint8_t, kPlaceableHeaderSize> header);
// Whether the bytes begin with the key and go on past the header.
bool StartsWithPlaceableHeader(std::span<const uint8_t> bytes);
// The metafile with its header: data that has one is returned as it is;
// otherwise the box is the window the metafile's records set first (its
// window origin and extent), else 0, 0, width, height; 1440 units per inch.
std::vector<uint8_t> WithPlaceableHeader(std::span<const uint8_t> metafile, int32_t width, int32_t height);

}  // namespace gdi::wmf
