#pragma once
// Coverage masks of glyphs for text on raster devices. A glyph of a face,
// under one device transform, at one quarter-pixel phase of its origin and
// with or without smoothing, is filled once through the painter's own path
// fill and kept as runs of coverage, so that text drawn again costs only its
// pixels. Internal to the drawing layer; one instance per thread.

#include <QtCore/QRect>
#include <QtGui/QRawFont>
#include <QtGui/QTransform>

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace gdi {

// Origins are placed on a grid of this many steps per pixel.
constexpr int32_t kGlyphPhases = 4;

// A kept glyph mask: the rows of a small glyph's coverage, or a large one's
// runs and then their coverage, in one block of memory, so that a line of
// many different glyphs (a run of Chinese letters) reads few lines of memory
// per glyph.
class GlyphMask {
public:
    // A run of pixels of one row, relative to the pixel that holds the
    // glyph's origin: every pixel fully covered, or its coverage values next
    // among Coverage(), after those of the runs before it that are not full.
    struct Run {
        int16_t y = 0;
        int16_t x = 0;
        uint16_t length = 0;
        bool full = false;
    };
    // A view of a block made by Block(); none is an empty mask.
    explicit GlyphMask(const uint8_t* block = nullptr) : block_(block) {}
    static std::unique_ptr<uint8_t[]> Block(std::span<const Run> runs, std::span<const uint8_t> coverage, size_t& bytes);

    std::span<const Run> Runs() const;
    // The rectangle the runs cover, relative to the origin's pixel (right and bottom outside).
    QRect Box() const;
    const uint8_t* Coverage() const { return block_ ? block_ + kHead + Runs().size_bytes() : nullptr; }
    // A small glyph keeps no runs but the coverage of its box's rows, each
    // RowWidth() bytes (the box's width padded with no coverage to a multiple
    // of kRowStep), so that its pixels blend several at a time, with no run's
    // ends to keep to; none for a large glyph, whose runs are cheaper.
    const uint8_t* Rows() const;
    int32_t RowWidth() const { return (Box().width() + kRowStep - 1) / kRowStep * kRowStep; }
    static constexpr int32_t kRowStep = 4;
    // Asks for the block's first line of memory to be read ahead, or for the others.
    void PrefetchHead() const { __builtin_prefetch(block_); }
    void PrefetchRest() const;

private:
    // The count of runs, the four sides of the box and the block's size.
    static constexpr size_t kHead = 16;
    // The most bytes of rows a mask keeps.
    static constexpr int64_t kMaxRowBytes = 64 * 64;
    static bool KeepsRows(const QRect& box, int32_t rowWidth) { return int64_t{rowWidth} * box.height() <= kMaxRowBytes; }
    const uint8_t* block_;
};

class GlyphMaskCache {
public:
    static GlyphMaskCache& Instance();

    // A face and its size for good, under one device transform.
    struct FaceKey {
        uint64_t face = 0;  // a number that names the face and its size for good
        double m11 = 1, m12 = 0, m21 = 0, m22 = 1;  // the device transform's linear part
        bool smooth = true;
        friend bool operator==(const FaceKey&, const FaceKey&) = default;
    };

    // The masks of one face's glyphs, each at one of the phases of its origin
    // (in steps of 1 / kGlyphPhases pixel), looked up in a table of their own.
    class FaceMasks {
    public:
        // The mask of the glyph of the raw font (whose pixel size is the em
        // in the transform's source units) with its origin at the phase. It
        // stays valid until the cache's next Trim.
        GlyphMask Mask(quint32 glyph, int8_t phaseX, int8_t phaseY, const QRawFont& font);

    private:
        friend class GlyphMaskCache;
        struct Slot {
            uint64_t code = kNone;
            std::unique_ptr<uint8_t[]> block;
        };
        static constexpr uint64_t kNone = ~uint64_t{0};
        void Grow();
        Slot& SlotOf(uint64_t code);

        GlyphMaskCache* cache_ = nullptr;
        FaceKey key_;
        std::vector<Slot> slots_;
        size_t used_ = 0;
    };

    // The table of the face's masks under the transform; valid until the next Trim.
    FaceMasks& Face(const FaceKey& key);
    // Drops every mask when they take more than the budget.
    void Trim();

    // Masks are dropped all at once when they take more than this many bytes.
    static constexpr size_t kBudget = size_t{24} << 20;

private:
    struct FaceKeyHash {
        size_t operator()(const FaceKey& k) const;
    };
    static std::unique_ptr<uint8_t[]> Render(const FaceKey& face, quint32 glyph, int8_t phaseX, int8_t phaseY,
                                             const QRawFont& font, size_t& bytes);

    std::unordered_map<FaceKey, FaceMasks, FaceKeyHash> faces_;
    size_t bytes_ = 0;
};

}  // namespace gdi
