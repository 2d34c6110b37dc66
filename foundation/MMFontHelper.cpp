#include "foundation/MMFontHelper.h"

#include "foundation/Font.h"
#include "foundation/Graphemes.h"
#include "foundation/MMCalcScaleCanvas.h"
#include "foundation/ScaleCanvas.h"

#include <vector>

namespace {

// Measures on the measuring canvas with the font, and puts its font back.
template <class Measure>
auto WithFont(const TFont& font, Measure measure) {
    TScaleCanvas& canvas = GetMMCalcScaleCanvas();
    TFont saved;
    saved.Assign(canvas.Font());
    canvas.AssignFont(font);
    const auto result = measure(canvas);
    canvas.AssignFont(saved);
    return result;
}

// The whole text when it fits; otherwise the longest start of at least two
// letters that fits with the ellipsis after it, cut only where a letter ends
// (ends: where each letter of the text ends); empty when none does.
template <class Text>
Text ShortenOn(TScaleCanvas& c, const Text& text, const std::vector<size_t>& ends, float widthMM, const Text& ellipsis) {
    const auto width = [&c](const Text& t) { return c.TextWidthMM(t); };
    if (width(text) <= widthMM) return text;
    // The most letters that fit, found by halving.
    size_t low = 0, high = ends.size();
    while (low < high) {
        const size_t mid = (low + high + 1) / 2;
        if (width(text.substr(0, ends[mid - 1])) <= widthMM)
            low = mid;
        else
            high = mid - 1;
    }
    for (size_t fit = low; fit >= 2; --fit) {
        Text candidate = text.substr(0, ends[fit - 1]) + ellipsis;
        if (width(candidate) <= widthMM) return candidate;
    }
    return {};
}

// A Windows-1252 text has a letter in every byte.
std::vector<size_t> ByteEnds(const std::string& text) {
    std::vector<size_t> ends(text.size());
    for (size_t i = 0; i < ends.size(); ++i) ends[i] = i + 1;
    return ends;
}

}  // namespace

float TMMFontHelper::TextWidthMM(const TFont& font, const std::string& text) const {
    return WithFont(font, [&](TScaleCanvas& c) { return c.TextWidthMM(text); });
}

float TMMFontHelper::TextHeightMM(const TFont& font, const std::string& text) const {
    return WithFont(font, [&](TScaleCanvas& c) { return c.TextHeightMM(text); });
}

std::string TMMFontHelper::ShortenText(const TFont& font, const std::string& text, float widthMM) const {
    if (widthMM <= 0) return {};
    return WithFont(font, [&](TScaleCanvas& c) { return ShortenOn(c, text, ByteEnds(text), widthMM, std::string("...")); });
}

float TMMFontHelper::TextWidthMM(const TFont& font, std::u16string_view text) const {
    return WithFont(font, [&](TScaleCanvas& c) { return c.TextWidthMM(text); });
}

std::u16string TMMFontHelper::ShortenText(const TFont& font, std::u16string_view text, float widthMM) const {
    if (widthMM <= 0) return {};
    return WithFont(font, [&](TScaleCanvas& c) {
        return ShortenOn(c, std::u16string(text), GraphemeEnds(text), widthMM, std::u16string(u"..."));
    });
}

const TMMFontHelper& MMFontHelper() {
    static const TMMFontHelper helper;
    return helper;
}
