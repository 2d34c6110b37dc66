#pragma once
// Fonts of the drawing layer: a logical font resolved to a face on this
// system, its metrics and character advances in logical units, and the glyphs
// to paint. Measuring uses the faces' design metrics scaled linearly to the
// font's size, so it is the same on every device and resolution; each
// character's advance is rounded on its own, so extents add up like those of
// a device context. Internal to the drawing layer; one instance per thread.

#include "platform/gdi/GdiTypes.h"

#include <QtGui/QPainterPath>
#include <QtGui/QRawFont>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gdi {

class TextEngine {
public:
    // A resolved logical font.
    struct Face;

    // The engine of the calling thread.
    static TextEngine& Instance();

    std::shared_ptr<Face> Resolve(const LogFont& font);

    // What every canvas answers when asked to measure with a logical font.
    static TextMetrics MeasureMetrics(const LogFont& font);
    // result[i] is the width of text[0..i].
    static std::vector<int32_t> MeasurePartialExtents(const LogFont& font, std::u16string_view text);
    // No character's advance in the font is wider (the widest advance of
    // the face's glyphs); -1 when the face does not tell it.
    static int32_t MeasureWidestAdvance(const LogFont& font);
    static std::string ResolvedFaceName(const LogFont& font);

    static TextMetrics Metrics(const Face& face);
    // One advance per UTF-16 unit (the second unit of a pair has none). A
    // letter the face lacks advances as in the linked face that holds it, at
    // the same em size. A letter and the combining marks after it are one
    // cluster, shaped as the platform shapes it (the face's composed letter
    // where it has one, the marks placed by the face's own rules where it
    // has not): the letter's unit advances by the cluster's advance, its
    // marks by none.
    static std::vector<int32_t> Advances(Face& face, std::u16string_view text);
    // True where the character at text[i] joins the cluster of the letter
    // before it: a combining mark after anything but a control character.
    static bool JoinsCluster(std::u16string_view text, size_t i);
    // The end of the cluster that starts at text[i].
    static size_t ClusterEnd(std::u16string_view text, size_t i);
    static std::string FaceName(const Face& face);

    // A glyph and the face it is taken from: 0 the font's own face, from 1 on
    // the faces linked to it, in the order the engine first takes letters from
    // them.
    struct Glyph {
        quint32 index = 0;  // 0: none
        uint16_t face = 0;
        friend bool operator==(const Glyph&, const Glyph&) = default;
    };

    // What painting needs: a raw font whose pixel size is the em size in
    // logical units, the horizontal stretch of the logical font's width, the
    // glyph of each UTF-16 unit and the line positions.
    struct PaintInfo {
        QRawFont font;
        double stretch = 1;
        double underlinePosition = 0;  // below the baseline
        double strikeOutPosition = 0;  // above the baseline
        double lineThickness = 1;
    };
    static const PaintInfo& Paint(Face& face);
    // The raw font of one of the faces that Glyphs names, at the em size.
    static QRawFont PaintFont(Face& face, uint16_t faceIndex);
    // A number that names one of the faces, as painted, for the life of the
    // thread.
    static uint64_t PaintId(Face& face, uint16_t faceIndex = 0);
    static std::vector<Glyph> Glyphs(Face& face, std::u16string_view text);
    // A glyph as painted: placed from the pen position of the unit that
    // starts its cluster, by an offset in logical units of the em (y down;
    // the logical font's width stretch not applied).
    struct PlacedGlyph {
        Glyph glyph;
        uint32_t unit = 0;
        double x = 0;
        double y = 0;
    };
    // The glyphs that paint a text, cluster after cluster: one for each
    // letter alone, the shaped glyphs of a letter with combining marks;
    // none for what no face holds.
    static std::vector<PlacedGlyph> Place(Face& face, std::u16string_view text);
    static void Place(Face& face, std::u16string_view text, std::vector<PlacedGlyph>& placed);
    // The same, with the text's advances as Advances gives them, each letter
    // looked up once for both.
    static void Place(Face& face, std::u16string_view text, std::vector<PlacedGlyph>& placed,
                      std::vector<int32_t>& advances);

    // What glyph outlines need: a glyph's path at the face's reference size
    // (y down, origin on the baseline at the glyph's start; cached), and the
    // factors that take reference units to the logical font's units.
    struct OutlineInfo {
        double scale = 1;    // logical units per reference unit
        double stretch = 1;  // horizontal factor of the logical font's width
        double referenceEm = 1;  // the em in reference units
    };
    static OutlineInfo Outline(const Face& face);
    static QPainterPath GlyphPath(Face& face, Glyph glyph);
    // One of the faces at the reference size, for reading its font file.
    static QRawFont ReferenceFont(const Face& face, uint16_t faceIndex = 0);
    // The bytes held by the table of the letters last found in the font's
    // face (every size of the face shares it): it grows as letters put others
    // out, up to a bound of 65,536 places.
    static size_t FoundTableBytes(const Face& face);

    TextEngine();
    ~TextEngine();

private:
    struct Cache;
    // Place, with each cluster's advance at its first unit when advances is not null.
    static void PlaceClusters(Face& face, std::u16string_view text, std::vector<PlacedGlyph>& placed, int32_t* advances);
    std::unique_ptr<Cache> cache_;
};

}  // namespace gdi
