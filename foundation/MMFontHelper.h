#pragma once
// Text measured in millimetres for a font, whatever the zoom of the canvas
// it will be drawn on (only the font's point size counts), and text
// shortened with "..." to a width. Used by the track table and the
// directory listing.

#include <string>
#include <string_view>

class TFont;

class TMMFontHelper {
public:
    float TextWidthMM(const TFont& font, const std::string& text) const;
    float TextHeightMM(const TFont& font, const std::string& text) const;
    // A text that fits comes back whole; otherwise the longest prefix of at
    // least two letters that fits with "..." after it; empty when none
    // does or the width is not positive.
    std::string ShortenText(const TFont& font, const std::string& text, float widthMM) const;
    // The same for Unicode text, whose letters are counted and kept whole as
    // a reader sees them (Graphemes.h): a letter of a surrogate pair or with
    // combining marks is never cut.
    float TextWidthMM(const TFont& font, std::u16string_view text) const;
    std::u16string ShortenText(const TFont& font, std::u16string_view text, float widthMM) const;
};

const TMMFontHelper& MMFontHelper();
