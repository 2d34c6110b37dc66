/*
 * Joins letters spelled as several code points into single ones where a code page can hold the
 * result. FirstPiece makes that choice for a run of code points, by composing it and asking
 * CodePageHolds. Two further helpers convert between the Hangul jamo that join into syllables and
 * those that stand alone.
 */
#include "foundation/WholeLetters.h"

#include "foundation/CharsetText.h"

#include <QtCore/QString>

#include <algorithm>

// Only the answer counts here; the charset and bytes the lookups fill in are dropped.
bool CodePageHolds(char32_t code) {
    uint8_t charset = 0, byte = 0;
    if (CharsetHolding(code, 0, charset, byte)) return true;
    std::string bytes;
    return VietnameseSpelling(code, bytes) || DoubleByteSpelling(code, charset, bytes);
}

namespace whole_letters {

namespace {

// The compatibility jamo of the leading consonants U+1100 to U+1112, and of
// the trailing ones U+11A8 to U+11C2 (the vowels U+1161 to U+1175 are
// U+314F to U+3163 in their order).
constexpr char16_t kLeadingAlone[19] = {0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141, 0x3142, 0x3143, 0x3145,
                                        0x3146, 0x3147, 0x3148, 0x3149, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
// U+3138, U+3143 and U+3149 are left out, as these doubled consonants do not end a syllable.
constexpr char16_t kTrailingAlone[27] = {0x3131, 0x3132, 0x3133, 0x3134, 0x3135, 0x3136, 0x3137, 0x3139, 0x313A,
                                         0x313B, 0x313C, 0x313D, 0x313E, 0x313F, 0x3140, 0x3141, 0x3142, 0x3144,
                                         0x3145, 0x3146, 0x3147, 0x3148, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};

}  // namespace

char32_t StandingAlone(char32_t code) {
    if (code >= 0x1100 && code <= 0x1112) return kLeadingAlone[code - 0x1100];
    if (code >= 0x1161 && code <= 0x1175) return 0x314F + (code - 0x1161);
    if (code >= 0x11A8 && code <= 0x11C2) return kTrailingAlone[code - 0x11A8];
    return code;
}

// Searches the table because it has gaps: U+3137 is found at index 3 and gives U+1103, while
// U+3133 has no leading form and gives 0.
char32_t LeadingJamoOf(char32_t code) {
    if (code < 0x3131 || code > 0x314E) return 0;
    for (char32_t leading = 0; leading < 19; ++leading) {
        if (kLeadingAlone[leading] == code) return 0x1100 + leading;
    }
    return 0;
}

// Needs `at` inside the text. A surrogate without its partner comes back as it is.
char32_t CodeAt(std::u16string_view text, size_t at) {
    const char16_t unit = text[at];
    if (QChar::isHighSurrogate(unit) && at + 1 < text.size() && QChar::isLowSurrogate(text[at + 1])) {
        return QChar::surrogateToUcs4(unit, text[at + 1]);
    }
    return unit;
}

std::pair<size_t, char32_t> FirstPiece(const char32_t* codes, size_t count) {
    // Tries the longest run first. For a, U+0302, U+0301 that is U+1EA5; if no code page holds it,
    // the first two are tried as U+00E2. The fallback reads codes[0], so count must be at least 1.
    for (size_t length = count; length > 1; --length) {
        const QString composed =
            QString::fromUcs4(codes, qsizetype(length)).normalized(QString::NormalizationForm_C);
        const std::u16string_view units(reinterpret_cast<const char16_t*>(composed.utf16()), size_t(composed.size()));
        if (units.empty()) continue;
        const char32_t letter = CodeAt(units, 0);
        // The composed text must be this one letter and nothing more, so a run with a mark left
        // over is refused.
        if (units.size() == Width(letter) && CodePageHolds(letter)) return {length, letter};
    }
    return {1, codes[0]};
}

}  // namespace whole_letters

std::u16string WholeLetters(std::u16string_view text) {
    const bool anyMark = std::any_of(text.begin(), text.end(), [](char16_t u) { return u >= whole_letters::kFirstMark; });
    if (!anyMark) return std::u16string(text);
    std::u16string letters;
    letters.reserve(text.size());
    ForEachWholeLetter(text, [&letters](char32_t letter, size_t) { AppendUtf16(letters, letter); });
    return letters;
}
