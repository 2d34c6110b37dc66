#include "foundation/WholeLetters.h"

#include "foundation/CharsetText.h"

#include <QtCore/QString>

#include <algorithm>

bool CodePageHolds(char32_t code) {
    uint8_t charset = 0, byte = 0;
    if (CharsetHolding(code, 0, charset, byte)) return true;
    std::string bytes;
    return VietnameseSpelling(code, bytes) || DoubleByteSpelling(code, charset, bytes);
}

namespace whole_letters {

bool IsMark(char32_t code) { return IsCombiningMark(code); }

char32_t CodeAt(std::u16string_view text, size_t at) {
    const char16_t unit = text[at];
    if (QChar::isHighSurrogate(unit) && at + 1 < text.size() && QChar::isLowSurrogate(text[at + 1])) {
        return QChar::surrogateToUcs4(unit, text[at + 1]);
    }
    return unit;
}

std::pair<size_t, char32_t> FirstPiece(const char32_t* codes, size_t count) {
    for (size_t length = count; length > 1; --length) {
        const QString composed =
            QString::fromUcs4(codes, qsizetype(length)).normalized(QString::NormalizationForm_C);
        const std::u16string_view units(reinterpret_cast<const char16_t*>(composed.utf16()), size_t(composed.size()));
        if (units.empty()) continue;
        const char32_t letter = CodeAt(units, 0);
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
