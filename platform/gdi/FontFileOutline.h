#pragma once
// A glyph's outline exactly as its font file stores it, read with FreeType:
// quadratic pieces for TrueType fonts, cubic pieces for CFF fonts, in font
// units with y growing upwards from the glyph origin on the baseline. The
// file is the one fontconfig names for the raw font's family and style.

#include <QtGui/QRawFont>

#include <cstdint>
#include <optional>
#include <vector>

namespace gdi {

struct OutlinePoint {
    double x = 0, y = 0;
};

struct OutlinePiece {
    uint8_t order = 1;  // 1 straight, 2 quadratic, 3 cubic
    OutlinePoint control1;
    OutlinePoint control2;
    OutlinePoint end;
};

struct OutlineContour {
    OutlinePoint start;
    std::vector<OutlinePiece> pieces;
};

struct FontFileOutline {
    double unitsPerEm = 1;
    std::vector<OutlineContour> contours;
};

// Nothing when the font's file cannot be found or read, or when it is not
// the face the raw font stands for (then the caller takes the raw font's own
// path). An empty contour list for a glyph without outline.
std::optional<FontFileOutline> LoadFontFileOutline(const QRawFont& font, quint32 glyph);

}  // namespace gdi
