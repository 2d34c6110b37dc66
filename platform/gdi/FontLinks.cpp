/*
 * Works out which other families can lend letters to a face that lacks them. A letter's script,
 * and for Han and shared signs also the charset, gives a language. For that language fontconfig
 * sorts the installed fonts by closeness to the wanted family, weight and slant. One pass over the
 * sorted list picks a few families that support the language, and a second collects the remaining
 * families with their letter sets. Those sets hold their own references, so the results outlive
 * the sorted list.
 */
#include "platform/gdi/FontLinks.h"

#include <QtCore/QChar>
#include <QtCore/QString>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>

namespace gdi {

namespace {

// The language fontconfig knows each writing system by. Han letters are
// asked for as Chinese: a Japanese or Korean face holds them too.
constexpr std::array kScriptLanguages = {
    std::pair{QChar::Script_Latin, std::string_view("en")},
    std::pair{QChar::Script_Greek, std::string_view("el")},
    std::pair{QChar::Script_Cyrillic, std::string_view("ru")},
    std::pair{QChar::Script_Armenian, std::string_view("hy")},
    std::pair{QChar::Script_Hebrew, std::string_view("he")},
    std::pair{QChar::Script_Arabic, std::string_view("ar")},
    std::pair{QChar::Script_Syriac, std::string_view("syr")},
    std::pair{QChar::Script_Thaana, std::string_view("dv")},
    std::pair{QChar::Script_Devanagari, std::string_view("hi")},
    std::pair{QChar::Script_Bengali, std::string_view("bn")},
    std::pair{QChar::Script_Gurmukhi, std::string_view("pa")},
    std::pair{QChar::Script_Gujarati, std::string_view("gu")},
    std::pair{QChar::Script_Oriya, std::string_view("or")},
    std::pair{QChar::Script_Tamil, std::string_view("ta")},
    std::pair{QChar::Script_Telugu, std::string_view("te")},
    std::pair{QChar::Script_Kannada, std::string_view("kn")},
    std::pair{QChar::Script_Malayalam, std::string_view("ml")},
    std::pair{QChar::Script_Sinhala, std::string_view("si")},
    std::pair{QChar::Script_Thai, std::string_view("th")},
    std::pair{QChar::Script_Lao, std::string_view("lo")},
    std::pair{QChar::Script_Tibetan, std::string_view("bo")},
    std::pair{QChar::Script_Myanmar, std::string_view("my")},
    std::pair{QChar::Script_Georgian, std::string_view("ka")},
    std::pair{QChar::Script_Hangul, std::string_view("ko")},
    std::pair{QChar::Script_Ethiopic, std::string_view("am")},
    std::pair{QChar::Script_Cherokee, std::string_view("chr")},
    std::pair{QChar::Script_Khmer, std::string_view("km")},
    std::pair{QChar::Script_Mongolian, std::string_view("mn-cn")},
    std::pair{QChar::Script_Hiragana, std::string_view("ja")},
    std::pair{QChar::Script_Katakana, std::string_view("ja")},
    std::pair{QChar::Script_Bopomofo, std::string_view("zh-tw")},
    std::pair{QChar::Script_Han, std::string_view("zh-cn")},
    std::pair{QChar::Script_Yi, std::string_view("ii")},
};

// The code pages of Chinese, Japanese and Korean text (font charsets).
constexpr uint8_t kJapanese = 128, kKorean = 129, kSimplifiedChinese = 134, kTraditionalChinese = 136;

// Letters of no one writing system are asked for with a fixed language, so
// that the order does not follow the locale of the process.
constexpr std::string_view kSharedLanguage = "en";

// Scripts that share a language give one entry: Hiragana and Katakana both add "ja" once. The code
// page languages zh-cn, zh-tw, ja and ko are all in the table, so the list covers the answers
// LinkLanguage gives by charset as well.
std::vector<std::string_view> AllLanguages() {
    std::vector<std::string_view> languages;
    for (const auto& [script, language] : kScriptLanguages) {
        if (std::find(languages.begin(), languages.end(), language) == languages.end()) languages.push_back(language);
    }
    languages.push_back({});
    return languages;
}

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

const FcChar8* Fc(const std::string& s) { return reinterpret_cast<const FcChar8*>(s.c_str()); }

// The two properties are treated differently when absent: a font that doesn't state whether it has
// outlines is refused, one that doesn't mention colour passes as uncoloured.
bool Usable(FcPattern* font) {
    FcBool outline = FcFalse, color = FcFalse;
    if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline) return false;
    return FcPatternGetBool(font, FC_COLOR, 0, &color) != FcResultMatch || !color;
}

// Only a different language fails. The same language for another territory passes, so a face
// listed for zh-tw alone also counts for zh-cn. The language set belongs to the font's pattern and
// must not be freed here.
bool Supports(FcPattern* font, const std::string& language) {
    if (language.empty()) return true;
    FcLangSet* languages = nullptr;
    return FcPatternGetLangSet(font, FC_LANG, 0, &languages) == FcResultMatch &&
           FcLangSetHasLang(languages, Fc(language)) != FcLangDifferentLang;
}

}  // namespace

// Holds one reference to a fontconfig letter set: FcCharSetCopy takes it and the destructor gives
// it back. Copying is forbidden because two destructors would then give back a single reference
// twice.
struct FaceLetters::Set {
    FcCharSet* letters;
    explicit Set(FcCharSet* of) : letters(FcCharSetCopy(of)) {}
    ~Set() { FcCharSetDestroy(letters); }
    Set(const Set&) = delete;
    Set& operator=(const Set&) = delete;
};

bool FaceLetters::Holds(char32_t code) const { return set_ && FcCharSetHasChar(set_->letters, code); }

bool IsLinkable(char32_t code) {
    switch (QChar::category(code)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return false;
    default:
        return true;
    }
}

uint8_t LinkCodePage(uint8_t charset) {
    return charset == kSimplifiedChinese || charset == kTraditionalChinese || charset == kJapanese ||
                   charset == kKorean
               ? charset
               : 0;
}

// Han with charset 136 gives zh-tw; with charset 0 it falls through to the table and gives zh-cn.
// A shared sign with charset 0 has no row and gives the empty language. Hangul stays "ko" even
// with charset 128, since only Han and Common look at the charset.
std::string_view LinkLanguage(char32_t code, uint8_t charset) {
    const QChar::Script script = QChar::script(code);
    if (script == QChar::Script_Han || script == QChar::Script_Common) {
        switch (LinkCodePage(charset)) {
        case kSimplifiedChinese: return "zh-cn";
        case kTraditionalChinese: return "zh-tw";
        case kJapanese: return "ja";
        case kKorean: return "ko";
        default: break;
        }
    }
    for (const auto& [s, language] : kScriptLanguages) {
        if (s == script) return language;
    }
    return {};
}

std::span<const std::string_view> LinkLanguages() {
    // Built on the first call and kept until the program ends, so the returned span stays valid.
    static const std::vector<std::string_view> languages = AllLanguages();
    return languages;
}

LinkedFamilies FamiliesToLink(const std::string& family, int32_t weight, bool italic, std::string_view language) {
    LinkedFamilies families;
    if (!FcInit()) return families;
    const std::string wanted(language);
    const std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, Fc(family));
    // An empty language is asked for as "en" only to fix the order; wanted itself stays empty, so
    // Supports below lets every face through.
    FcPatternAddString(pattern.get(), FC_LANG, Fc(wanted.empty() ? std::string(kSharedLanguage) : wanted));
    // Fontconfig has its own weight scale, on which 400 becomes 80 and 700 becomes 200. The clamp
    // turns a weight of 0 into 1.
    FcPatternAddDouble(pattern.get(), FC_WEIGHT, FcWeightFromOpenTypeDouble(std::clamp(weight, 1, 1000)));
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // FcFalse turns trimming off. With it on, fontconfig would drop fonts that add no letters to
    // those before them, and their families would be missing from both lists.
    const std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
    if (!fonts) return families;
    // Gives the font's first family name, or nothing if the font is unusable or belongs to the
    // family being replaced, whose name is compared without regard to case.
    const auto familyOf = [&](FcPattern* font) -> std::optional<std::string> {
        FcChar8* name = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &name) != FcResultMatch || !Usable(font)) return std::nullopt;
        std::string candidate(reinterpret_cast<const char*>(name));
        if (QString::fromStdString(candidate).compare(QString::fromStdString(family), Qt::CaseInsensitive) == 0) {
            return std::nullopt;
        }
        return candidate;
    };
    // Shared by both loops, so that a family lands in at most one list, and there once.
    std::unordered_set<std::string> placed;
    for (int i = 0; i < fonts->nfont && families.preferred.size() < kMaxLinkedFamilies; ++i) {
        const std::optional<std::string> candidate = familyOf(fonts->fonts[i]);
        // The language test comes before the insert: a family whose first face fails it is not
        // marked, so a later face can still bring it in. A fifth supporting family is left to the
        // second loop.
        if (candidate && Supports(fonts->fonts[i], wanted) && placed.insert(*candidate).second) {
            families.preferred.push_back(*candidate);
        }
    }
    // The best face of each other family stands for it.
    for (int i = 0; i < fonts->nfont; ++i) {
        const std::optional<std::string> candidate = familyOf(fonts->fonts[i]);
        FcCharSet* letters = nullptr;
        // A face without a letter set is skipped unmarked, so the family's next face gets its
        // chance.
        if (!candidate || placed.contains(*candidate) ||
            FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &letters) != FcResultMatch || !letters) {
            continue;
        }
        placed.insert(*candidate);
        families.others.emplace_back(*candidate, FaceLetters(std::make_shared<const FaceLetters::Set>(letters)));
    }
    return families;
}

}  // namespace gdi
