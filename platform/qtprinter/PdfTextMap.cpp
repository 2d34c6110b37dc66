/*
 * Rewrites the ToUnicode maps of a finished PDF, so that a glyph recorded as a CJK radical or
 * stroke reads as the ideograph it looks like. PdfWithIdeographsForRadicals goes from map to map;
 * MendMap finds the stream around each, reads its entries, has MendEntries correct them with the
 * help of the font's face and records byte edits. WithEdits then applies the edits in one pass and
 * moves the cross reference offsets. A map or table in a layout the code does not expect is left
 * as it was.
 */
#include "platform/qtprinter/PdfTextMap.h"

#include <QtCore/QChar>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace gdi {

namespace {

// ---- the ideographs

struct TEquivalence {
    // A range with both ends included: 0x2E8C and 0x2E8D both give 0x5C0F. The table has to stay
    // sorted by first and free of overlaps, since EquivalentIdeograph searches it by halves.
    char32_t first, last, ideograph;
};

// The CJK radicals (supplement) and strokes that look as a unified
// ideograph does, after the Unicode data of equivalent unified ideographs
// (the Kangxi radicals, which decompose to theirs, come from Qt's data).
constexpr TEquivalence kEquivalents[] = {
    {0x2E81, 0x2E81, 0x5382}, {0x2E82, 0x2E82, 0x4E5B}, {0x2E83, 0x2E83, 0x4E5A}, {0x2E84, 0x2E84, 0x4E59},
    {0x2E85, 0x2E85, 0x4EBB}, {0x2E86, 0x2E86, 0x5182}, {0x2E87, 0x2E87, 0x20628}, {0x2E88, 0x2E88, 0x5200},
    {0x2E89, 0x2E89, 0x5202}, {0x2E8A, 0x2E8A, 0x535C}, {0x2E8B, 0x2E8B, 0x353E}, {0x2E8C, 0x2E8D, 0x5C0F},
    {0x2E8E, 0x2E8E, 0x5140}, {0x2E8F, 0x2E8F, 0x5C23}, {0x2E90, 0x2E90, 0x5C22}, {0x2E91, 0x2E91, 0x21BC2},
    {0x2E92, 0x2E92, 0x5DF3}, {0x2E93, 0x2E93, 0x5E7A}, {0x2E94, 0x2E94, 0x5F51}, {0x2E95, 0x2E95, 0x2B739},
    {0x2E96, 0x2E96, 0x5FC4}, {0x2E97, 0x2E97, 0x5FC3}, {0x2E98, 0x2E98, 0x624C}, {0x2E99, 0x2E99, 0x6535},
    {0x2E9B, 0x2E9B, 0x65E1}, {0x2E9C, 0x2E9C, 0x65E5}, {0x2E9D, 0x2E9D, 0x6708}, {0x2E9E, 0x2E9E, 0x6B7A},
    {0x2E9F, 0x2E9F, 0x6BCD}, {0x2EA0, 0x2EA0, 0x6C11}, {0x2EA1, 0x2EA1, 0x6C35}, {0x2EA2, 0x2EA2, 0x6C3A},
    {0x2EA3, 0x2EA3, 0x706C}, {0x2EA4, 0x2EA5, 0x722B}, {0x2EA6, 0x2EA6, 0x4E2C}, {0x2EA7, 0x2EA7, 0x725B},
    {0x2EA8, 0x2EA8, 0x72AD}, {0x2EA9, 0x2EA9, 0x738B}, {0x2EAA, 0x2EAA, 0x24D14}, {0x2EAB, 0x2EAB, 0x76EE},
    {0x2EAC, 0x2EAC, 0x793A}, {0x2EAD, 0x2EAD, 0x793B}, {0x2EAE, 0x2EAE, 0x25AD7}, {0x2EAF, 0x2EAF, 0x7CF9},
    {0x2EB0, 0x2EB0, 0x7E9F}, {0x2EB1, 0x2EB1, 0x7F53}, {0x2EB2, 0x2EB2, 0x7F52}, {0x2EB3, 0x2EB3, 0x34C1},
    {0x2EB4, 0x2EB4, 0x5197}, {0x2EB5, 0x2EB5, 0x2626B}, {0x2EB6, 0x2EB6, 0x7F8A}, {0x2EB7, 0x2EB7, 0x2634C},
    {0x2EB8, 0x2EB8, 0x2634B}, {0x2EB9, 0x2EB9, 0x8002}, {0x2EBA, 0x2EBA, 0x8080}, {0x2EBB, 0x2EBB, 0x807F},
    {0x2EBC, 0x2EBC, 0x8089}, {0x2EBD, 0x2EBD, 0x26951}, {0x2EBE, 0x2EC0, 0x8279}, {0x2EC1, 0x2EC1, 0x864E},
    {0x2EC2, 0x2EC2, 0x8864}, {0x2EC3, 0x2EC3, 0x8980}, {0x2EC4, 0x2EC4, 0x897F}, {0x2EC5, 0x2EC5, 0x89C1},
    {0x2EC6, 0x2EC6, 0x89D2}, {0x2EC7, 0x2EC7, 0x278B2}, {0x2EC8, 0x2EC8, 0x8BA0}, {0x2EC9, 0x2EC9, 0x8D1D},
    {0x2ECA, 0x2ECA, 0x27FB7}, {0x2ECB, 0x2ECB, 0x8F66}, {0x2ECC, 0x2ECE, 0x8FB6}, {0x2ECF, 0x2ECF, 0x9091},
    {0x2ED0, 0x2ED0, 0x9485}, {0x2ED1, 0x2ED1, 0x9577}, {0x2ED2, 0x2ED2, 0x9578}, {0x2ED3, 0x2ED3, 0x957F},
    {0x2ED4, 0x2ED4, 0x95E8}, {0x2ED5, 0x2ED5, 0x28E0F}, {0x2ED6, 0x2ED6, 0x961D}, {0x2ED7, 0x2ED7, 0x96E8},
    {0x2ED8, 0x2ED8, 0x9752}, {0x2ED9, 0x2ED9, 0x97E6}, {0x2EDA, 0x2EDA, 0x9875}, {0x2EDB, 0x2EDB, 0x98CE},
    {0x2EDC, 0x2EDC, 0x98DE}, {0x2EDD, 0x2EDD, 0x98DF}, {0x2EDE, 0x2EDE, 0x2967F}, {0x2EDF, 0x2EDF, 0x98E0},
    {0x2EE0, 0x2EE0, 0x9963}, {0x2EE1, 0x2EE1, 0x29810}, {0x2EE2, 0x2EE2, 0x9A6C}, {0x2EE3, 0x2EE3, 0x9AA8},
    {0x2EE4, 0x2EE4, 0x9B3C}, {0x2EE5, 0x2EE5, 0x9C7C}, {0x2EE6, 0x2EE6, 0x9E1F}, {0x2EE7, 0x2EE7, 0x5364},
    {0x2EE8, 0x2EE8, 0x9EA6}, {0x2EE9, 0x2EE9, 0x9EC4}, {0x2EEA, 0x2EEA, 0x9EFE}, {0x2EEB, 0x2EEB, 0x6589},
    {0x2EEC, 0x2EEC, 0x9F50}, {0x2EED, 0x2EED, 0x6B6F}, {0x2EEE, 0x2EEE, 0x9F7F}, {0x2EEF, 0x2EEF, 0x7ADC},
    {0x2EF0, 0x2EF0, 0x9F99}, {0x2EF1, 0x2EF1, 0x9F9C}, {0x2EF2, 0x2EF2, 0x4E80}, {0x2EF3, 0x2EF3, 0x9F9F},
    {0x31C6, 0x31C6, 0x200CC}, {0x31CF, 0x31CF, 0x4E40}, {0x31D0, 0x31D0, 0x4E00}, {0x31D1, 0x31D1, 0x4E28},
    {0x31D2, 0x31D3, 0x4E3F}, {0x31D4, 0x31D4, 0x4E36}, {0x31D5, 0x31D5, 0x200CD}, {0x31D6, 0x31D6, 0x4E5B},
    {0x31D7, 0x31D7, 0x200CA}, {0x31D8, 0x31D8, 0x200CE}, {0x31D9, 0x31D9, 0x2010C}, {0x31DA, 0x31DA, 0x4E85},
    {0x31DB, 0x31DB, 0x21FE8}, {0x31DC, 0x31DC, 0x200CB}, {0x31DD, 0x31DD, 0x4E40}, {0x31DE, 0x31DE, 0x200D1},
    {0x31DF, 0x31DF, 0x4E5A}, {0x31E0, 0x31E0, 0x4E59}, {0x31E1, 0x31E1, 0x2010E}
};

// Radicals have the script Han too, so this alone does not tell a unified ideograph from a
// radical.
bool IsHan(char32_t code) { return QChar::script(code) == QChar::Script_Han; }

}  // namespace

// Returns 0 for a code without an equivalent. 0x2F00 decomposes to 0x4E00 and gives that; other
// codes go through the table.
char32_t EquivalentIdeograph(char32_t code) {
    if ((code >= 0x2F00 && code <= 0x2FDF) || (code >= 0x3190 && code <= 0x319F)) {  // Kangxi radicals, kanbun
        const QString decomposed = QChar::decomposition(code);
        // The ideographs these blocks decompose to take a single UTF-16 unit, so an empty or
        // longer decomposition counts as none.
        const char32_t single = decomposed.size() == 1 ? decomposed[0].unicode() : 0;
        return single != 0 && IsHan(single) ? single : 0;
    }
    // Finds the first range that starts after the code; the range before it is the only one that
    // can hold it. For 0x2E8D that is the step back from 0x2E8E to the range 0x2E8C to 0x2E8D. For
    // 0x2E9A the step back lands on 0x2E99, whose last is smaller, so the answer is 0.
    const auto* found = std::upper_bound(std::begin(kEquivalents), std::end(kEquivalents), code,
                                         [](char32_t c, const TEquivalence& e) { return c < e.first; });
    // A code below the first range, such as 0x2E80, has no range before it, and stepping back
    // would leave the array.
    if (found == std::begin(kEquivalents)) return 0;
    --found;
    return code <= found->last ? found->ideograph : 0;
}

namespace {

// ---- the faces the PDF's fonts name

struct FaceDeleter {
    void operator()(FT_FaceRec_* face) const { FT_Done_Face(face); }
};
struct LibraryDeleter {
    void operator()(FT_LibraryRec_* library) const { FT_Done_FreeType(library); }
};

// The face of the PostScript name through fontconfig; null when none has it.
class TFaces {
public:
    // When FreeType does not start, library_ stays null and Named gives null for every name, so
    // the radicals are mended from the table alone.
    TFaces() {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) == 0) library_.reset(library);
    }

    FT_Face Named(const std::string& postscriptName) {
        // The empty slot goes in before the search, so a name that was not found is remembered as
        // null and fontconfig is not asked for it again. The face stays owned by this object and
        // must not be used after it.
        auto [it, added] = faces_.try_emplace(postscriptName);
        if (added && library_) it->second.reset(Open(postscriptName));
        return it->second.get();
    }

private:
    FT_Face Open(const std::string& postscriptName) {
        FcPattern* pattern = FcPatternCreate();
        if (!pattern) return nullptr;
        FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(postscriptName.c_str()));
        // File and index are all that is needed to open a face; the index picks the font inside a
        // collection file.
        FcObjectSet* wanted = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
        FcFontSet* found = wanted ? FcFontList(nullptr, pattern, wanted) : nullptr;
        FcPatternDestroy(pattern);
        if (wanted) FcObjectSetDestroy(wanted);
        FT_Face face = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        if (found && found->nfont > 0 && FcPatternGetString(found->fonts[0], FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(found->fonts[0], FC_INDEX, 0, &index);
            if (FT_New_Face(library_.get(), reinterpret_cast<const char*>(file), index, &face) != 0) face = nullptr;
        }
        // The file name points into this font set, so the set may go only after FT_New_Face has
        // used it.
        if (found) FcFontSetDestroy(found);
        return face;
    }

    // Must stay declared before faces_. Members are destroyed in reverse order, so the faces are
    // released first; FT_Done_FreeType would release them itself, and their deleters would then
    // free them a second time.
    std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library_;
    std::map<std::string, std::unique_ptr<FT_FaceRec_, FaceDeleter>> faces_;
};

// ---- the text maps

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A token of a text map: a hex string (its 16-bit units), a list bracket or
// a word.
struct TToken {
    // The place counts from the start of the text given to Tokens, not from the start of the map.
    // A word is a view into that text, so the text has to outlive the tokens.
    enum class Kind { Hex, Open, Close, Word } kind;
    size_t at = 0;
    std::u16string units;
    std::string_view word;
};

// The tokens of a text map; nothing where a hex string is not whole units.
std::optional<std::vector<TToken>> Tokens(std::string_view text) {
    std::vector<TToken> tokens;
    for (size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            ++at;
        } else if (c == '[' || c == ']') {
            tokens.push_back({c == '[' ? TToken::Kind::Open : TToken::Kind::Close, at, {}, {}});
            ++at;
        } else if (c == '<') {
            const size_t end = text.find('>', at);
            // Four digits make a unit: "<0041>" passes, "<41>" fails the whole text. "<>" passes
            // with no units and is turned down later by ReadEntries.
            if (end == std::string_view::npos || (end - at - 1) % 4 != 0) return std::nullopt;
            TToken token{TToken::Kind::Hex, at, {}, {}};
            for (size_t i = at + 1; i < end; i += 4) {
                char16_t unit = 0;
                for (size_t k = 0; k < 4; ++k) {
                    const int digit = HexValue(text[i + k]);
                    if (digit < 0) return std::nullopt;
                    unit = static_cast<char16_t>(unit * 16 + digit);
                }
                // A letter beyond 0xFFFF arrives as two units: "<D841DE28>" stands for 0x20628.
                token.units += unit;
            }
            tokens.push_back(std::move(token));
            at = end + 1;
        } else {
            // The character at hand is none of the terminators, so a word takes at least one
            // character and the outer loop moves on.
            size_t end = at;
            while (end < text.size() && std::string_view(" \n\r\t[]<").find(text[end]) == std::string_view::npos) ++end;
            tokens.push_back({TToken::Kind::Word, at, {}, text.substr(at, end - at)});
            at = end;
        }
    }
    return tokens;
}

// A character code of the font and the UTF-16 text it reads as, which can be several units long.
struct TEntry {
    char16_t code;
    std::u16string letters;
};

// The entries of a map's bfchar and bfrange sections, and where the first
// section's count begins and the last one ends; nothing for a map not
// written as Qt's PDF writer writes them.
struct TEntries {
    // In code order only as far as the map was. The two places below count from the start of the
    // map text, so MendMap adds the map's own place in the PDF.
    std::vector<TEntry> entries;
    size_t from = 0, to = 0;
};

std::optional<TEntries> ReadEntries(std::string_view cmap) {
    // find gives npos, the largest value, for a word that is missing, so the minimum is the first
    // section present and npos only when there is neither.
    const size_t firstSection = std::min(cmap.find("beginbfchar"), cmap.find("beginbfrange"));
    if (firstSection == std::string_view::npos) return std::nullopt;
    // The count stands before the keyword on the same line, as in "2 beginbfchar", and is replaced
    // along with the section. Without a line break before it, npos + 1 wraps to 0, the start of
    // the text.
    const size_t from = cmap.rfind('\n', firstSection) + 1;  // the section's count
    const std::optional<std::vector<TToken>> read = Tokens(cmap.substr(from));
    if (!read) return std::nullopt;
    const std::vector<TToken>& t = *read;
    // True for a hex string of exactly the given number of units; 0 asks for any number but none.
    // An index past the end gives false, so callers may look ahead freely.
    const auto isHex = [&t](size_t i, size_t units) {
        return i < t.size() && t[i].kind == TToken::Kind::Hex && (units == 0 ? !t[i].units.empty() : t[i].units.size() == units);
    };
    TEntries result;
    result.from = from;
    bool seen = false;
    for (size_t i = 0; i < t.size(); ++i) {
        // Counts and other words between sections are passed over here.
        if (t[i].kind != TToken::Kind::Word || (t[i].word != "beginbfchar" && t[i].word != "beginbfrange")) continue;
        const bool ranges = t[i].word == "beginbfrange";
        seen = true;
        // Runs to the next word, which the check after the loop requires to be the matching end
        // word.
        for (++i; i < t.size() && t[i].kind != TToken::Kind::Word;) {
            if (!ranges) {
                if (!isHex(i, 1) || !isHex(i + 1, 0)) return std::nullopt;
                result.entries.push_back({t[i].units[0], t[i + 1].units});
                i += 2;
                continue;
            }
            if (!isHex(i, 1) || !isHex(i + 1, 1) || t[i + 1].units[0] < t[i].units[0]) return std::nullopt;
            const char16_t first = t[i].units[0], last = t[i + 1].units[0];
            // "<0003> <0005> <0041>" gives 3 the letter A, 4 B and 5 C.
            if (isHex(i + 2, 0)) {  // the letters count up from the first's
                std::u16string letters = t[i + 2].units;
                // The counter is wider than the codes: a 16-bit one would wrap at a last code of
                // 0xFFFF and never end the loop.
                for (char32_t code = first; code <= last; ++code) {
                    result.entries.push_back({static_cast<char16_t>(code), letters});
                    ++letters.back();
                }
                i += 3;
                continue;
            }
            // The other form lists a text for each code, as in "<0003> <0004> [<0041> <0062>]".
            // Too few or too many texts for the range reject the map.
            if (i + 2 >= t.size() || t[i + 2].kind != TToken::Kind::Open) return std::nullopt;
            size_t j = i + 3;
            for (char32_t code = first; code <= last; ++code, ++j) {
                if (!isHex(j, 0)) return std::nullopt;
                result.entries.push_back({static_cast<char16_t>(code), t[j].units});
            }
            if (j >= t.size() || t[j].kind != TToken::Kind::Close) return std::nullopt;
            i = j + 1;
        }
        if (i >= t.size() || t[i].word != (ranges ? "endbfrange" : "endbfchar")) return std::nullopt;
        // Overwritten by each section, so it ends up behind the last one. Token places count from
        // the first section's line, hence the added from. Whatever stands between two sections
        // lies inside the replaced stretch and is not kept.
        result.to = from + t[i].at + t[i].word.size();
    }
    if (!seen) return std::nullopt;
    return result;
}

std::u16string Utf16(char32_t code) {
    if (code < 0x10000) return std::u16string(1, static_cast<char16_t>(code));
    code -= 0x10000;
    // A surrogate pair: 0x20628 less 0x10000 is 0x10628, whose upper bits 0x41 give 0xD841 and
    // whose lower ten bits 0x228 give 0xDE28.
    return {static_cast<char16_t>(0xD800 + (code >> 10)), static_cast<char16_t>(0xDC00 + (code & 0x3FF))};
}

bool IsRadicalOrStroke(char32_t code) {
    // Wider than the table of equivalents: 0x2E80 passes here, yet EquivalentIdeograph has nothing
    // for it.
    return (code >= 0x2E80 && code <= 0x2FDF) || (code >= 0x3190 && code <= 0x319F) || (code >= 0x31C0 && code <= 0x31EF);
}

bool IsCompatibilityIdeograph(char32_t code) {
    // These are Han by script as well, but most merely repeat a unified ideograph, so
    // IdeographsByGlyph leaves them out.
    return (code >= 0xF900 && code <= 0xFAFF) || (code >= 0x2F800 && code <= 0x2FA1F);
}

// The lowest unified ideograph of each glyph of the face.
std::map<FT_UInt, char32_t> IdeographsByGlyph(FT_Face face) {
    std::map<FT_UInt, char32_t> ideographs;
    FT_UInt glyph = 0;
    // FreeType walks the codes upwards and reports glyph 0 at the end, so glyph 0 never becomes a
    // key.
    for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0; code = FT_Get_Next_Char(face, code, &glyph)) {
        const char32_t letter = static_cast<char32_t>(code);
        // emplace keeps the first entry of a glyph, which is its lowest code because the walk goes
        // upwards. The bound 0x3400 shuts out the radicals, which lie below it.
        if (letter >= 0x3400 && IsHan(letter) && !IsCompatibilityIdeograph(letter)) ideographs.emplace(glyph, letter);
    }
    return ideographs;
}

// Qt's writer names a glyph by the lowest code the face maps to it: a glyph
// that a radical or stroke shares with an ideograph is named by the
// radical. It names the ideograph instead; false when nothing changed.
// Without the face, a radical reads as its equivalent ideograph (the
// letter far more often printed).
bool MendEntries(std::vector<TEntry>& entries, FT_Face face) {
    // Built at most once per call, and only when an equivalent fails to share the radical's glyph,
    // since it takes a walk over the whole face.
    std::optional<std::map<FT_UInt, char32_t>> byGlyph;
    bool changed = false;
    for (TEntry& entry : entries) {
        // Texts of several letters are left alone. The ranges of radicals and strokes lie below
        // 0x10000, so looking at one unit is enough.
        if (entry.letters.size() != 1 || !IsRadicalOrStroke(entry.letters[0])) continue;
        char32_t ideograph = EquivalentIdeograph(entry.letters[0]);
        if (face) {
            // The face's own: its equivalent where it shares the glyph, else
            // the ideograph that does (Noto draws ⺕ with the glyph of 彐,
            // not with that of its equivalent 𫜹).
            const FT_UInt glyph = FT_Get_Char_Index(face, entry.letters[0]);
            if (ideograph == 0 || FT_Get_Char_Index(face, ideograph) != glyph) {
                if (!byGlyph) byGlyph = IdeographsByGlyph(face);
                const auto found = byGlyph->find(glyph);
                // No ideograph is taken from glyph 0, the face's missing glyph. An entry whose
                // glyph belongs to no ideograph ends up with 0 and keeps its radical.
                ideograph = glyph == 0 || found == byGlyph->end() ? 0 : found->second;
            }
        }
        if (ideograph == 0) continue;
        // An equivalent may lie beyond 0xFFFF, in which case the entry grows from one unit to two.
        entry.letters = Utf16(ideograph);
        changed = true;
    }
    return changed;
}

// The entries as "bfchar" sections of at most 100 entries each.
std::string CharSections(const std::vector<TEntry>& entries) {
    std::string text;
    char hex[8];
    // 100 is the limit the CMap format sets on a section: 250 entries become sections of 100, 100
    // and 50.
    for (size_t at = 0; at < entries.size(); at += 100) {
        const size_t count = std::min<size_t>(100, entries.size() - at);
        text += std::to_string(count) + " beginbfchar\n";
        for (size_t i = at; i < at + count; ++i) {
            // The units are 16 bits wide, so four digits and the closing null fit in the buffer.
            std::snprintf(hex, sizeof hex, "%04X", unsigned(entries[i].code));
            text += '<' + std::string(hex) + "> <";
            for (const char16_t unit : entries[i].letters) {
                std::snprintf(hex, sizeof hex, "%04X", unsigned(unit));
                text += hex;
            }
            text += ">\n";
        }
        text += "endbfchar";
        // No line break follows the last section, because the replaced stretch ends right behind
        // its end word and the original break still follows.
        if (at + count < entries.size()) text += '\n';
    }
    return text;
}

// ---- the PDF around the maps

// An unsigned number at `at` (after blanks); nothing when there is none.
std::optional<size_t> NumberAt(const std::string& pdf, size_t at, size_t* end = nullptr) {
    while (at < pdf.size() && pdf[at] == ' ') ++at;
    size_t value = 0, i = at;
    // Stops after 12 digits, which keeps the value far from overflowing a 64-bit size; the ten
    // digits of a cross reference offset fit.
    for (; i < pdf.size() && pdf[i] >= '0' && pdf[i] <= '9' && i - at < 12; ++i) value = value * 10 + size_t(pdf[i] - '0');
    if (i == at) return std::nullopt;
    // Left untouched when there is no number, so callers look at the result first.
    if (end) *end = i;
    return value;
}

// One replacement of bytes of the PDF as written.
struct TEdit {
    // Places refer to the PDF before any edit, whatever earlier edits add or remove.
    size_t at, length;
    std::string with;
};

// The PostScript name of the font whose text map is object `object`.
std::string FontOfMap(const std::string& pdf, size_t object) {
    // The leading blank and the " 0 R" behind it keep object 1 from matching object 12 or 21.
    const std::string reference = "/ToUnicode " + std::to_string(object) + " 0 R";
    const size_t at = pdf.find(reference);
    if (at == std::string::npos) return {};
    const size_t start = pdf.rfind(" obj", at);
    const size_t name = pdf.rfind("/BaseFont /", at);
    // A name found before the object's own start belongs to an earlier object and does not count.
    if (name == std::string::npos || start == std::string::npos || name < start) return {};
    const size_t end = pdf.find_first_of(" \n\r/>", name + 11);
    return pdf.substr(name + 11, end == std::string::npos ? std::string::npos : end - name - 11);
}

// The edits that mend the map at `begin` ("begincmap" of a stream written
// as "N 0 obj\n<< /Length L >>\nstream\n" + data + "\nendstream").
void MendMap(const std::string& pdf, size_t begin, TFaces& faces, std::vector<TEdit>& edits) {
    // Searches backwards from the map through the stream's start and its length to the object's
    // header. A miss makes the next search start from the end of the PDF, which does no harm as
    // the three results are checked together.
    const size_t dataStart = pdf.rfind("stream\n", begin);
    const size_t lengthAt = pdf.rfind("/Length ", dataStart);
    const size_t objectAt = pdf.rfind(" 0 obj", lengthAt);
    if (dataStart == std::string::npos || lengthAt == std::string::npos || objectAt == std::string::npos) return;
    size_t lengthEnd = 0;
    const std::optional<size_t> length = NumberAt(pdf, lengthAt + 8, &lengthEnd);
    const size_t data = dataStart + 7;
    // The map has to lie inside the stretch the length covers; otherwise the stream found is not
    // the one that holds it.
    if (!length || data + *length > pdf.size() || begin >= data + *length) return;
    // The object's number starts its line: "12 0 obj" gives 12, which FontOfMap looks for in the
    // fonts.
    const size_t lineStart = pdf.rfind('\n', objectAt);
    const std::optional<size_t> object = NumberAt(pdf, lineStart == std::string::npos ? 0 : lineStart + 1);
    const size_t endMap = pdf.find("endcmap", begin);
    if (!object || endMap == std::string::npos || endMap > data + *length) return;
    // The text starts at "begincmap", so the places ReadEntries returns count from begin, and
    // stops before "endcmap".
    std::optional<TEntries> read = ReadEntries(std::string_view(pdf).substr(begin, endMap - begin));
    // A map without a radical to replace yields no edit, so its bytes stay exactly the same.
    if (!read || !MendEntries(read->entries, faces.Named(FontOfMap(pdf, *object)))) return;
    const std::string sections = CharSections(read->entries);
    const size_t removed = read->to - read->from;
    // The length comes first because it stands before the data, and WithEdits needs ascending
    // places. With a length of 400, 60 bytes removed and 75 put in, it becomes 415.
    edits.push_back({lengthAt + 8, lengthEnd - lengthAt - 8, std::to_string(*length + sections.size() - removed)});
    edits.push_back({begin + read->from, removed, sections});
}

// The PDF with the edits made (in the order of their places), its cross
// reference table and the table's place moved with the bytes after them;
// nothing when the table is not one of plain entries.
std::optional<std::string> WithEdits(const std::string& pdf, const std::vector<TEdit>& edits) {
    const size_t startxref = pdf.rfind("startxref");
    size_t tableEnd = 0;
    const std::optional<size_t> table = startxref == std::string::npos ? std::nullopt : NumberAt(pdf, startxref + 10, &tableEnd);
    // The number after "startxref" has to lead to the word "xref". A PDF that keeps its cross
    // references in a stream has an object there and is refused.
    if (!table || pdf.compare(*table, 4, "xref") != 0) return std::nullopt;
    // Adds up the growth of the edits that lie before the offset: turning "98" into "102" at 500
    // moves an object at 800 to 801 and leaves one at 300 in place. The sum is signed because an
    // edit may also shorten the PDF.
    const auto moved = [&edits](size_t offset) {
        long long shift = 0;
        for (const TEdit& e : edits)
            if (e.at < offset) shift += static_cast<long long>(e.with.size()) - static_cast<long long>(e.length);
        return static_cast<size_t>(static_cast<long long>(offset) + shift);
    };
    // Reaches up to "startxref", so the trailer is part of it and is copied unchanged.
    std::string xref = pdf.substr(*table, startxref - *table);
    for (size_t at = xref.find('\n') + 1; at < xref.size();) {
        const size_t lineEnd = xref.find('\n', at);
        if (lineEnd == std::string::npos) break;
        // Entries in use carry an "n" at position 17. Free entries hold no byte offset, and the
        // headings of the table's parts do not have this form, so both stay as they are.
        if (lineEnd - at >= 18 && xref[at + 17] == 'n' && xref[at + 10] == ' ') {  // "oooooooooo ggggg n"
            const std::optional<size_t> offset = NumberAt(xref, at);
            if (!offset) return std::nullopt;
            char digits[16];
            std::snprintf(digits, sizeof digits, "%010zu", moved(*offset));
            // Ten digits replace ten, so the table keeps its size and the line ends found before
            // remain right.
            xref.replace(at, 10, digits);
        } else if (xref.compare(at, 7, "trailer") == 0) {
            break;
        }
        at = lineEnd + 1;
    }
    std::string out;
    out.reserve(pdf.size() + 4096);
    size_t copied = 0;
    for (const TEdit& e : edits) {
        // The edits have to be in ascending order and apart from each other: with one out of
        // order, the unsigned difference would wrap.
        out.append(pdf, copied, e.at - copied);
        out += e.with;
        copied = e.at + e.length;
    }
    // The edits lie before the table, so the rest up to it is copied as it was, and the table then
    // follows with its new offsets.
    out.append(pdf, copied, *table - copied);
    out += xref;
    out += "startxref\n" + std::to_string(moved(*table));
    // What follows the old number, such as the end-of-file mark, is kept.
    out.append(pdf, tableEnd, std::string::npos);
    return out;
}

}  // namespace

std::string PdfWithIdeographsForRadicals(std::string pdf) {
    // Shared by the whole document, so maps of the same font open its face once.
    TFaces faces;
    std::vector<TEdit> edits;
    // Goes forward through the unedited text, which puts the edits in the order WithEdits relies
    // on. Each step skips the nine characters of the word just found.
    for (size_t at = pdf.find("begincmap"); at != std::string::npos; at = pdf.find("begincmap", at + 9))
        MendMap(pdf, at, faces, edits);
    if (edits.empty()) return pdf;
    std::optional<std::string> mended = WithEdits(pdf, edits);
    // When the table cannot be moved, none of the edits are made, since offsets that no longer fit
    // would break the PDF.
    return mended ? std::move(*mended) : pdf;
}

bool MendPdfTextMaps(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray read = file.readAll();
    file.close();
    const std::string mended = PdfWithIdeographsForRadicals(read.toStdString());
    // An unchanged PDF counts as success and is not written again.
    if (mended == std::string_view(read.constData(), size_t(read.size()))) return true;
    // QSaveFile writes to a temporary file and puts it in place on commit, so after a failed write
    // the PDF that was there remains.
    QSaveFile again(fileName);
    if (!again.open(QIODevice::WriteOnly)) return false;
    return again.write(mended.data(), qint64(mended.size())) == qint64(mended.size()) && again.commit();
}

}  // namespace gdi
