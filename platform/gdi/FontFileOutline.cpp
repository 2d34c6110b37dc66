/*
 * Turns a raw font and a glyph number into the contours its font file holds. The font's names go
 * through fontconfig to a path and face index, and FreeType opens that face. Each thread keeps its
 * opened faces under those names, failed lookups included. The glyph is then loaded unscaled, and
 * FreeType walks its outline through callbacks that append to the contour list passed as their
 * user pointer.
 */
#include "platform/gdi/FontFileOutline.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace gdi {

namespace {

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_FaceRec_* face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

// FreeType objects are not shared between threads: one library and one face
// cache per thread, as the text engine has.
struct FreeTypeCache {
    // Declared before the faces so that it is destroyed after them: FT_Done_FreeType also frees
    // the faces still open, and FT_Done_Face on one of those would then touch freed memory.
    std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library;
    std::map<std::pair<std::string, std::string>, FacePtr> faces;  // null: no usable file
};

FreeTypeCache& Cache() {
    thread_local FreeTypeCache cache;
    // A failed start leaves the library null, so the next call tries again; the caller has to
    // check for null.
    if (!cache.library) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) == 0) cache.library.reset(library);
    }
    return cache;
}

// Qt tells families of several foundries apart as "Family [foundry]".
struct FamilyName {
    std::string family;
    std::string foundry;
};

FamilyName FamilyOf(const QRawFont& font) {
    const std::string name = font.familyName().toStdString();
    const size_t open = name.rfind(" [");
    if (open == std::string::npos || !name.ends_with(']')) return {name, {}};
    // For "Sans [abc]" open is 4 and the size 10: the family is the first 4 characters, the
    // foundry the 10 - 4 - 3 = 3 from position 6, without the brackets.
    return {name.substr(0, open), name.substr(open + 2, name.size() - open - 3)};
}

std::optional<std::pair<std::string, int>> FontFileOf(const QRawFont& font) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return std::nullopt;
    const FamilyName name = FamilyOf(font);
    const QByteArray style = font.styleName().toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.family.c_str()));
    if (!name.foundry.empty())
        FcPatternAddString(pattern, FC_FOUNDRY, reinterpret_cast<const FcChar8*>(name.foundry.c_str()));
    if (!style.isEmpty()) FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.constData()));
    // FcFontMatch needs both substitutions done first: the configuration's rules, then defaults
    // for what is still unset. It answers with the nearest font, not necessarily the one asked
    // for, which is why FaceOf compares names afterwards.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;
    std::optional<std::pair<std::string, int>> file;
    FcChar8* path = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // The path belongs to the match, so it is copied before the match is destroyed. The index
        // stays 0 if the pattern has none.
        file = std::make_pair(std::string(reinterpret_cast<const char*>(path)), index);
    }
    FcPatternDestroy(match);
    return file;
}

// The face of the raw font's file, or null when fontconfig names a file of
// another family or style (the raw font may have come from a substitute).
FT_Face FaceOf(const QRawFont& font) {
    FreeTypeCache& cache = Cache();
    if (!cache.library) return nullptr;
    const std::pair<std::string, std::string> key{font.familyName().toStdString(), font.styleName().toStdString()};
    auto it = cache.faces.find(key);
    if (it != cache.faces.end()) return it->second.get();
    FacePtr face;
    if (const auto file = FontFileOf(font)) {
        FT_Face opened = nullptr;
        if (FT_New_Face(cache.library.get(), file->first.c_str(), file->second, &opened) == 0) face.reset(opened);
    }
    // The foundry is cut off before comparing, as the face's own family name is matched exactly. A
    // style missing on either side counts as agreement.
    const bool sameFace = face && face->family_name && FamilyOf(font).family == face->family_name &&
                          (!face->style_name || key.second.empty() || key.second == face->style_name) &&
                          FT_IS_SCALABLE(face.get());
    if (!sameFace) face.reset();
    // Null is stored too, so a font without a usable file is looked up only once per thread. The
    // cache keeps ownership; callers must not free the face.
    return cache.faces.emplace(key, std::move(face)).first->second.get();
}

OutlinePoint PointOf(const FT_Vector* v) { return {static_cast<double>(v->x), static_cast<double>(v->y)}; }

std::vector<OutlineContour>& ContoursOf(void* user) { return *static_cast<std::vector<OutlineContour>*>(user); }

int MoveTo(const FT_Vector* to, void* user) {
    // Each move opens a new contour. The callbacks return 0 because any other value would make
    // FreeType stop the walk.
    ContoursOf(user).push_back({PointOf(to), {}});
    return 0;
}

void AddPiece(void* user, OutlinePiece piece) {
    std::vector<OutlineContour>& contours = ContoursOf(user);
    if (contours.empty()) contours.push_back({});
    contours.back().pieces.push_back(piece);
}

int LineTo(const FT_Vector* to, void* user) {
    AddPiece(user, {1, {}, {}, PointOf(to)});
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    AddPiece(user, {2, PointOf(control), {}, PointOf(to)});
    return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
    AddPiece(user, {3, PointOf(control1), PointOf(control2), PointOf(to)});
    return 0;
}

}  // namespace

std::optional<FontFileOutline> LoadFontFileOutline(const QRawFont& font, quint32 glyph) {
    if (!font.isValid()) return std::nullopt;
    FT_Face face = FaceOf(font);
    if (!face || glyph >= static_cast<quint32>(face->num_glyphs)) return std::nullopt;
    // Without scaling the points stay in font units, and no character size has to be set on the
    // face first.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return std::nullopt;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return std::nullopt;
    FontFileOutline outline;
    outline.unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1;
    // The two zeros are shift and delta: coordinates reach the callbacks unchanged.
    const FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &outline.contours) != 0) return std::nullopt;
    return outline;
}

}  // namespace gdi
