#pragma once
// The small icons of a directory listing, all of one size, as 32-bit pixels
// with alpha ($AARRGGBB, rows top-down; alpha 0 is transparent).
//
// Stored block (little-endian), the listing's stream embeds it as is:
//   4 bytes  "ZTIL"
//   int32    icon width, 1..256
//   int32    icon height, 1..256
//   int32    icon count, 0..4096
//   count x width x height x uint32 pixels, icon after icon
// A block that breaks any of these rules, or ends early, is refused with
// EReadError.

#include <cstddef>
#include <cstdint>
#include <vector>

class QImage;
class TStream;

class TTreeImageList {
public:
    static constexpr int32_t kDefaultSide = 16;
    static constexpr int32_t kMaxSide = 256;
    static constexpr int32_t kMaxCount = 4096;

    explicit TTreeImageList(int32_t width = kDefaultSide, int32_t height = kDefaultSide);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t Count() const { return static_cast<int32_t>(icons_.size()); }
    const std::vector<uint32_t>& Pixels(int32_t index) const { return icons_.at(static_cast<size_t>(index)); }

    // Scaled to the list's size; returns the new index, or -1 when the list
    // is full or the picture empty.
    int32_t Add(const QImage& picture);
    int32_t AddPixels(std::vector<uint32_t> argb);
    void Clear() { icons_.clear(); }

    void WriteToStream(TStream& stream) const;
    // Replaces the list only when the whole block reads.
    void ReadFromStream(TStream& stream);

    bool operator==(const TTreeImageList&) const = default;

private:
    int32_t width_, height_;
    std::vector<std::vector<uint32_t>> icons_;
};
