/*
 * Answers text widths from per-font caches and asks the canvas only on a miss. TextAdvance cuts a
 * text into letters, LetterAdvance passes single units to Advance and keeps longer letters as
 * clusters, and both end in the canvas's partial extents. The front of the cache list is the
 * current font for all of them, and a default font is selected if none was.
 */
#include "figures/RTFTextMeasurer.h"

#include "foundation/CharsetText.h"
#include "foundation/Letters.h"
#include "platform/gdi/RecordingCanvas.h"

#include <string_view>
#include <vector>

namespace {

constexpr size_t kMaxCachedFonts = 64;
constexpr size_t kMaxCachedClusters = 4096;

}  // namespace

TRTFTextMeasurer::TRTFTextMeasurer(gdi::Canvas& canvas) : canvas_(canvas) {}

// The reference returned points into a list node: reordering leaves it valid, and it dies when 64
// other fonts have been selected since.
const gdi::TextMetrics& TRTFTextMeasurer::Select(const gdi::LogFont& font) {
    for (auto it = caches_.begin(); it != caches_.end(); ++it) {
        if (it->font == font) {
            if (it != caches_.begin()) caches_.splice(caches_.begin(), caches_, it);
            return caches_.front().metrics;
        }
    }
    FontCache& cache = caches_.emplace_front();
    cache.font = font;
    canvas_.SetFont(font);
    cache.metrics = canvas_.GetTextMetrics();
    cache.low.fill(-1);
    // The new entry is at the front, so the one dropped is the font unused for longest.
    if (caches_.size() > kMaxCachedFonts) caches_.pop_back();
    return cache.metrics;
}

int32_t TRTFTextMeasurer::Advance(char16_t unit) {
    if (caches_.empty()) Select(gdi::LogFont{});
    FontCache& cache = caches_.front();
    if (unit < cache.low.size()) {
        int32_t& slot = cache.low[unit];
        if (slot < 0) slot = Measure(unit);
        return slot;
    }
    if (const auto it = cache.other.find(unit); it != cache.other.end()) return it->second;
    return cache.other.emplace(unit, Measure(unit)).first->second;
}

int32_t TRTFTextMeasurer::LetterAdvance(std::u16string_view letter) {
    if (letter.size() == 1) return Advance(letter.front());
    if (caches_.empty()) Select(gdi::LogFont{});
    FontCache& cache = caches_.front();
    const std::u16string key(letter);
    if (const auto it = cache.clusters.find(key); it != cache.clusters.end()) return it->second;
    canvas_.SetFont(cache.font);
    const std::vector<int32_t> extents = canvas_.PartialExtents(letter);
    // A full table is emptied as a whole; clusters still in use are simply measured again.
    if (cache.clusters.size() >= kMaxCachedClusters) cache.clusters.clear();
    return cache.clusters.emplace(key, extents.empty() ? 0 : extents.back()).first->second;
}

int32_t TRTFTextMeasurer::TextAdvance(std::u16string_view text) {
    int64_t sum = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t end = LetterEnd(text, at);
        sum += LetterAdvance(text.substr(at, end - at));
        at = end;
    }
    return gdi::Saturated(sum);
}

int32_t TRTFTextMeasurer::Measure(char16_t unit) {
    // The canvas may hold another font: a hit in Select does not set it, and TextFace leaves its
    // own behind.
    canvas_.SetFont(caches_.front().font);
    const std::vector<int32_t> extents = canvas_.PartialExtents(std::u16string_view(&unit, 1));
    return extents.empty() ? 0 : extents.front();
}

std::string TRTFTextMeasurer::TextFace(const std::string& faceName) {
    gdi::LogFont font;
    font.faceName = faceName;
    canvas_.SetFont(font);
    return canvas_.TextFace();
}

TRTFTextMeasurer& ScreenRTFTextMeasurer() {
    static gdi::RecordingCanvas canvas(gdi::ScreenCaps(), gdi::DeviceKind::Screen);
    static TRTFTextMeasurer measurer(canvas);
    return measurer;
}
