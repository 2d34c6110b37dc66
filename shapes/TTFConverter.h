#pragma once
// Turns characters of a font into contour lists: the glyph outline of a
// character, in glyph units with y growing downwards and the origin on the
// baseline at the character's start; and whole texts laid out in lines or
// columns and normalised into the unit square. Characters are bytes of the
// font's character set.

#include "foundation/Font.h"
#include "foundation/PointHelpers.h"
#include "platform/gdi/GlyphOutline.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TKonturList;

class TTTFConverter {
public:
    // Font "Arial", height 288.
    TTTFConverter();

    // Copies every attribute of the font.
    void SetFont(const TFont& font) { Font.Assign(font); }
    void SetAlignment(uint8_t alignment) { Alignment = alignment; }
    void SetVertical(bool vertical) { Vertical = vertical; }

    // Appends the outlines of all lines at a size of 288 points, laid out as
    // lines (or columns when Vertical), then normalises the whole list into
    // the unit square. Horizontally the square spans the full layout width,
    // blank space included, and the glyphs' own height. Lines are bytes of
    // the font's charset, or text beyond it in the marked UTF-8 form of
    // UnicodeToMarkedAnsi.
    void TextToKonturList(TKonturList& list, const std::vector<std::string>& lines);

    // Appends the outline of one character (the low byte of code, in the
    // font's charset) at the origin; nothing for a character without one,
    // such as the space.
    void CharToKonturList(TKonturList& list, int32_t code);
    // The same for a character given as Unicode.
    void UnicodeCharToKonturList(TKonturList& list, char32_t code);
    // The same for the first letter of a text with the combining marks after
    // it, drawn as one cluster (the face's composed letter, or its glyphs
    // placed by the face's rules).
    void LetterToKonturList(TKonturList& list, std::u16string_view letter);
    // Appends the contours of one glyph at Origin + Pen.
    void AddGlyph(uint8_t code, TKonturList& list);

    TFont Font;
    gdi::GlyphMetrics Metrics;  // of the last glyph asked for
    TPoint Origin{0, 0};
    TPoint Pen{0, 0};
    uint8_t Alignment = 0;  // 0 left, 1 right, 2 centred
    float LineFactor = 1.0f;  // line distance as a multiple of the tallest line
    bool Vertical = false;

private:
    void AddGlyphOf(char32_t code, TKonturList& list);
    void AddLetterOf(std::u16string_view letter, TKonturList& list);
    void AddOutline(const gdi::GlyphOutlineData& outline, TKonturList& list);
    void LayOutLines(TKonturList& list, const std::vector<std::u16string>& lines);
    void LayOutColumns(TKonturList& list, const std::vector<std::u16string>& lines);
    int32_t AlignedStart(int32_t room, int32_t width) const;
};
