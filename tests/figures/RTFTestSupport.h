#pragma once
// Helpers of the label-text tests: a canvas whose fonts have fixed,
// proportional metrics, so that measured widths and drawn positions can be
// worked out by hand, and a summary of a drawer's tokens.

#include "figures/RTFBasicDrawer.h"
#include "figures/RTFTextMeasurer.h"
#include "platform/gdi/RecordingCanvas.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace test {

// Every character is 0.72 em wide (0.36 em for "i"); a line is 1 em high
// with an ascent of 0.8 em. At the measuring resolution a 10-point font has
// an em of 100 units, so a character is 72 units = 2.54 mm wide.
class FixedTextCanvas : public gdi::RecordingCanvas {
public:
    explicit FixedTextCanvas(gdi::DeviceKind kind = gdi::DeviceKind::Bitmap)
        : gdi::RecordingCanvas(gdi::ScreenCaps(), kind) {}

    static int32_t Em(const gdi::LogFont& font) { return font.height == 0 ? 12 : std::abs(font.height); }
    static int32_t Advance(const gdi::LogFont& font, char16_t c) {
        return static_cast<int32_t>(std::lround(Em(font) * (c == u'i' ? 0.36 : 0.72)));
    }

    // The text calls: text (bytes below 256), reference point, advances, escapement.
    struct Text {
        std::u16string text;
        gdi::Point at;
        std::vector<int32_t> dx;
        int32_t escapement = 0;
        gdi::LogFont font;
        gdi::Color color = 0;
    };
    std::vector<Text> Texts() const {
        std::vector<Text> texts;
        for (const auto& call : Calls())
            if (call.op == gdi::RecordedCall::Op::Text)
                texts.push_back({call.text, call.points.front(), call.dx, call.state.font.escapement, call.state.font,
                                 call.state.textColor});
        return texts;
    }

    // Every character of the text calls where it stands: the call's point
    // moved along the text's direction by the advances before it (the
    // call's own, or the font's where it gave none).
    struct Glyph {
        char16_t c = 0;
        gdi::Point at;
        gdi::LogFont font;
        gdi::Color color = 0;
        friend bool operator==(const Glyph&, const Glyph&) = default;
    };
    std::vector<Glyph> Glyphs() const {
        std::vector<Glyph> glyphs;
        for (const Text& t : Texts()) AddGlyphs(t, glyphs);
        return glyphs;
    }
    // The words the glyphs make, cut at spaces, after hyphens and where a
    // text call ends, each at its first glyph.
    struct Word {
        std::u16string text;
        gdi::Point at;
    };
    std::vector<Word> Words() const {
        std::vector<Word> words;
        for (const Text& t : Texts()) {
            std::vector<Glyph> glyphs;
            AddGlyphs(t, glyphs);
            bool open = false;
            for (const Glyph& g : glyphs) {
                if (g.c == u' ') {
                    open = false;
                    continue;
                }
                if (!open) words.push_back({{}, g.at});
                words.back().text += g.c;
                open = g.c != u'-';
            }
        }
        return words;
    }

protected:
    static void AddGlyphs(const Text& t, std::vector<Glyph>& glyphs) {
        const double direction = t.escapement * std::numbers::pi / 1800;
        int64_t advance = 0;
        for (size_t i = 0; i < t.text.size(); ++i) {
            const gdi::Point at{t.at.x + static_cast<int32_t>(std::lround(advance * std::cos(direction))),
                                t.at.y - static_cast<int32_t>(std::lround(advance * std::sin(direction)))};
            glyphs.push_back({t.text[i], at, t.font, t.color});
            advance += i < t.dx.size() ? t.dx[i] : Advance(t.font, t.text[i]);
        }
    }

    gdi::TextMetrics DoTextMetrics() override {
        const int32_t em = Em(font());
        gdi::TextMetrics m;
        m.height = em;
        m.ascent = static_cast<int32_t>(std::lround(em * 0.8));
        m.descent = m.height - m.ascent;
        return m;
    }
    std::vector<int32_t> DoPartialExtents(std::u16string_view text) override {
        std::vector<int32_t> extents(text.size());
        int32_t sum = 0;
        for (size_t i = 0; i < text.size(); ++i) extents[i] = sum += Advance(font(), text[i]);
        return extents;
    }
};

// A measurer on a fixed canvas, for drawers under test.
struct FixedMeasurer {
    FixedTextCanvas canvas;
    TRTFTextMeasurer measurer{canvas};
};

// The width in mm of n characters of a 10-point font at the measuring resolution.
inline float Chars(float n) { return n * 72 * 25.4f / 720; }

// "w:text", "s:text", "p", "a<alignment>", "f:text" per token.
inline std::vector<std::string> TokenSummary(const TRTFBasicDrawer& drawer) {
    std::vector<std::string> out;
    for (const TRTFToken& t : drawer.Tokens) {
        switch (t.Kind) {
        case kTokenWord: out.push_back("w:" + t.Text); break;
        case kTokenSpace: out.push_back("s:" + t.Text); break;
        case kTokenParagraph: out.push_back("p"); break;
        case kTokenAlignment: out.push_back("a" + std::to_string(t.Alignment)); break;
        case kTokenField: out.push_back("f:" + t.Text); break;
        default: out.push_back("?"); break;
        }
    }
    return out;
}

}  // namespace test
