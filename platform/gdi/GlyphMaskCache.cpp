/*
 * Fills glyph outlines into coverage masks and keeps them for reuse in two levels of lookup: a map
 * from face and transform to a table, and in that table a slot for the glyph and its phase. Mask()
 * answers from its slot or has Render() fill the path into an image, scan it into runs and pack
 * them with Block(). New masks add to one byte count shared by the tables of a cache. Trim()
 * compares it with the budget and drops all tables at once, so it has to run when no table
 * reference or mask is still in use.
 */
#include "platform/gdi/GlyphMaskCache.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>

namespace gdi {

namespace {

// Masks of larger glyphs are not made: their pixels cost more than the fill.
constexpr double kMaxMaskSide = 2048;
// A start within this reach plus a side below kMaxMaskSide stays well inside the 16-bit places of
// a run.
constexpr double kMaxMaskReach = 16384;

void Combine(size_t& seed, size_t value) { seed ^= value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2); }

}  // namespace

GlyphMaskCache& GlyphMaskCache::Instance() {
    // Each thread fills and trims its own tables, which is why nothing here takes a lock.
    thread_local GlyphMaskCache cache;
    return cache;
}

// Hashes the same fields that equality compares. A field hashed but not compared would break
// lookup, since equal keys must give equal hashes.
size_t GlyphMaskCache::FaceKeyHash::operator()(const FaceKey& k) const {
    size_t seed = std::hash<uint64_t>()(k.face);
    for (const double d : {k.m11, k.m12, k.m21, k.m22}) Combine(seed, std::hash<double>()(d));
    Combine(seed, k.smooth ? 1 : 0);
    return seed;
}

// The block starts with the run count (4 bytes), the box (8) and the total size (4), which make up
// kHead. The runs must come in row order, because the box's top and bottom are read from the first
// and last run, and coverage must hold the values of the runs that are not full, in the same
// order.
std::unique_ptr<uint8_t[]> GlyphMask::Block(std::span<const Run> runs, std::span<const uint8_t> coverage,
                                            size_t& bytes) {
    bytes = 0;
    if (runs.empty()) return nullptr;
    std::array<int16_t, 4> box{runs.front().x, runs.front().y, runs.front().x, static_cast<int16_t>(runs.back().y + 1)};
    for (const Run& run : runs) {
        box[0] = std::min(box[0], run.x);
        box[2] = std::max(box[2], static_cast<int16_t>(run.x + run.length));
    }
    // QRect takes the last pixel inside, hence the 1 taken off: sides 2 and 7 give a width of 5,
    // which the next line pads to 8.
    const QRect boxRect(QPoint(box[0], box[1]), QPoint(box[2] - 1, box[3] - 1));
    const int32_t rowWidth = (boxRect.width() + kRowStep - 1) / kRowStep * kRowStep;
    // A mask keeps its rows or its runs.
    const bool keepsRows = KeepsRows(boxRect, rowWidth);
    const size_t rowBytes = keepsRows ? size_t(rowWidth) * size_t(boxRect.height()) : 0;
    bytes = kHead + (keepsRows ? rowBytes : runs.size_bytes() + coverage.size());
    auto block = std::make_unique_for_overwrite<uint8_t[]>(bytes);
    // A count of 0 makes Runs() empty for a mask of rows. Rows() does not read the count but
    // applies KeepsRows() to the stored box again, so both places must use the same rule.
    const auto count = static_cast<uint32_t>(keepsRows ? 0 : runs.size());
    std::memcpy(block.get(), &count, sizeof count);
    std::memcpy(block.get() + sizeof count, box.data(), sizeof box);
    const auto size = static_cast<uint32_t>(bytes);
    std::memcpy(block.get() + sizeof count + sizeof box, &size, sizeof size);
    if (!keepsRows) {
        std::memcpy(block.get() + kHead, runs.data(), runs.size_bytes());
        if (!coverage.empty()) std::memcpy(block.get() + kHead + runs.size_bytes(), coverage.data(), coverage.size());
    } else {
        uint8_t* rows = block.get() + kHead;
        // The block's memory is uninitialised, and the gaps between runs and the padding must read
        // as no coverage.
        std::memset(rows, 0, rowBytes);
        const uint8_t* own = coverage.data();
        for (const Run& run : runs) {
            uint8_t* at = rows + size_t(run.y - box[1]) * size_t(rowWidth) + size_t(run.x - box[0]);
            if (run.full) {
                std::memset(at, 255, run.length);
                continue;
            }
            std::memcpy(at, own, run.length);
            own += run.length;
        }
    }
    return block;
}

const uint8_t* GlyphMask::Rows() const {
    if (!block_) return nullptr;
    const QRect box = Box();
    const int32_t rowWidth = RowWidth();
    if (!KeepsRows(box, rowWidth)) return nullptr;
    return block_ + kHead;
}

std::span<const GlyphMask::Run> GlyphMask::Runs() const {
    if (!block_) return {};
    uint32_t count = 0;
    std::memcpy(&count, block_, sizeof count);
    return {reinterpret_cast<const Run*>(block_ + kHead), count};
}

void GlyphMask::PrefetchRest() const {
    if (!block_) return;
    uint32_t size = 0;
    std::memcpy(&size, block_ + sizeof(uint32_t) + 4 * sizeof(int16_t), sizeof size);
    // The first 64 bytes are left to PrefetchHead(), which should come well before this call,
    // since the size read above lies in them.
    for (uint32_t at = 64; at < size; at += 64) __builtin_prefetch(block_ + at);
}

QRect GlyphMask::Box() const {
    if (!block_) return {};
    std::array<int16_t, 4> box{};
    std::memcpy(box.data(), block_ + sizeof(uint32_t), sizeof box);
    return QRect(QPoint(box[0], box[1]), QPoint(box[2] - 1, box[3] - 1));
}

// Creates the table on first use. The map's nodes stay in place when it grows, so references to
// other tables survive this call.
GlyphMaskCache::FaceMasks& GlyphMaskCache::Face(const FaceKey& key) {
    FaceMasks& masks = faces_[key];
    masks.cache_ = this;
    masks.key_ = key;
    return masks;
}

// Mask() does not trim by itself, so the count may pass the budget until the caller gets here.
void GlyphMaskCache::Trim() {
    if (bytes_ <= kBudget) return;
    faces_.clear();
    bytes_ = 0;
}

static_assert(kGlyphPhases == 4, "a glyph's code keeps each phase in two bits");

GlyphMask GlyphMaskCache::FaceMasks::Mask(quint32 glyph, int8_t phaseX, int8_t phaseY, const QRawFont& font) {
    // Glyph 5 at phases 1 and 2 gives 80 + 4 + 2 = 86. The phases must be 0 to 3, as others would
    // share a slot with the phase of the same low bits. A code fills at most 36 bits and so cannot
    // equal kNone.
    const uint64_t code = uint64_t{glyph} << 4 | uint64_t(phaseX & 3) << 2 | uint64_t(phaseY & 3);
    // Growing comes before the search, which needs a table that is not empty and has a free slot
    // to stop at. 64 slots take 32 masks before they double.
    if (2 * (used_ + 1) > slots_.size()) Grow();
    Slot& slot = SlotOf(code);
    if (slot.code == code) return GlyphMask(slot.block.get());
    size_t bytes = 0;
    // A glyph without a mask, such as a space, is stored as a null block under its code, so it is
    // not rendered again.
    slot.block = Render(key_, glyph, phaseX, phaseY, font, bytes);
    slot.code = code;
    ++used_;
    // Counts two slots per mask because the table is kept at most half full.
    cache_->bytes_ += bytes + sizeof(Slot) * 2;
    return GlyphMask(slot.block.get());
}

// The slot that holds the code, or the empty one where it goes (the table is never full).
GlyphMaskCache::FaceMasks::Slot& GlyphMaskCache::FaceMasks::SlotOf(uint64_t code) {
    const size_t mask = slots_.size() - 1;
    // The size is 64 or a doubling of it, so the mask keeps the index in range and lets the
    // probing wrap round.
    for (size_t i = (code * 0x9E3779B97F4A7C15ull) >> 20 & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.code == code || slot.code == kNone) return slot;
    }
}

// Codes are placed anew because their slot depends on the table's size. Only the owning pointers
// move, so masks already handed out still point at their blocks.
void GlyphMaskCache::FaceMasks::Grow() {
    std::vector<Slot> old(std::max<size_t>(64, slots_.size() * 2));
    old.swap(slots_);
    for (Slot& slot : old) {
        if (slot.code != kNone) SlotOf(slot.code) = std::move(slot);
    }
}

std::unique_ptr<uint8_t[]> GlyphMaskCache::Render(const FaceKey& key, quint32 glyph, int8_t phaseX, int8_t phaseY,
                                                  const QRawFont& font, size_t& bytes) {
    bytes = 0;
    QPainterPath path = font.pathForGlyph(glyph);
    if (path.isEmpty()) return {};
    // Glyphs of a run are filled together by the winding rule.
    path.setFillRule(Qt::WindingFill);
    const QTransform place(key.m11, key.m12, key.m21, key.m22, static_cast<double>(phaseX) / kGlyphPhases,
                           static_cast<double>(phaseY) / kGlyphPhases);
    const QPainterPath device = place.map(path);
    const QRectF bounds = device.controlPointRect();
    // Written as a negation so that bounds that are not a number are refused too.
    if (!(bounds.width() < kMaxMaskSide && bounds.height() < kMaxMaskSide)) return {};
    // The runs keep their places in 16 bits.
    if (!(std::abs(bounds.left()) < kMaxMaskReach && std::abs(bounds.top()) < kMaxMaskReach)) return {};
    // Leaves a spare pixel on each side: bounds from 0.3 to 5.2 give left -1 and width 8.
    const int left = static_cast<int>(std::floor(bounds.left())) - 1;
    const int top = static_cast<int>(std::floor(bounds.top())) - 1;
    const int width = static_cast<int>(std::ceil(bounds.right())) + 1 - left;
    const int height = static_cast<int>(std::ceil(bounds.bottom())) + 1 - top;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    image.fill(0);
    {
        QPainter p(&image);
        // Without smoothing a pixel is either covered or not, so all runs are full and no coverage
        // is stored.
        p.setRenderHint(QPainter::Antialiasing, key.smooth);
        p.translate(-left, -top);
        p.fillPath(device, QColor(Qt::white));
    }
    std::vector<GlyphMask::Run> runs;
    std::vector<uint8_t> coverage;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width;) {
            const int a = qAlpha(row[x]);
            if (a == 0) {
                ++x;
                continue;
            }
            // Fully covered pixels make runs of their own; the others keep their coverage.
            const bool full = a == 255;
            int end = x + 1;
            while (end < width && qAlpha(row[end]) != 0 && (qAlpha(row[end]) == 255) == full) ++end;
            // Adding top and left makes the places relative to the origin's pixel again. Alphas 0,
            // 90, 255, 255, 40 give runs of 1, 2 and 1 pixels and the coverage 90, 40.
            runs.push_back({static_cast<int16_t>(top + y), static_cast<int16_t>(left + x), static_cast<uint16_t>(end - x), full});
            if (!full) {
                for (int k = x; k < end; ++k) coverage.push_back(static_cast<uint8_t>(qAlpha(row[k])));
            }
            x = end;
        }
    }
    return GlyphMask::Block(runs, coverage, bytes);
}

}  // namespace gdi
