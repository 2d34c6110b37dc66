#include "foundation/Letters.h"

#include <QtCore/QChar>

#include <memory>

namespace {

constexpr uint8_t kSymbolFontCharset = 2;
constexpr uint8_t kShiftJisLeadsCharset = 128;
constexpr char16_t kNoLetterCode = 0xFFFD;

}  // namespace

// ---- bytes of a code page

// Lead bytes of the double-byte code pages: 0x81-0xFE, less the single-byte
// katakana 0xA0-0xDF of Shift-JIS.
bool IsCharsetLeadByte(uint8_t byte, uint8_t charset) {
    if (byte < 0x81 || byte > 0xFE || !IsDoubleByteCharset(charset)) return false;
    if (charset == kShiftJisLeadsCharset) return byte <= 0x9F || (byte >= 0xE0 && byte <= 0xFC);
    return true;
}

const std::array<bool, 256>& CharsetLeadBytes(uint8_t charset) {
    static const auto tables = [] {
        auto all = std::make_unique<std::array<std::array<bool, 256>, 256>>();
        for (size_t c = 0; c < 256; ++c) {
            for (size_t b = 0; b < 256; ++b) (*all)[c][b] = IsCharsetLeadByte(uint8_t(b), uint8_t(c));
        }
        return all;
    }();
    return (*tables)[charset];
}

bool PairSpellsLetter(uint8_t lead, uint8_t second, const TCharsetLetters& letters) {
    return IsCharsetLeadByte(lead, letters.Charset()) && letters.Of(lead, second) != kNoLetterCode;
}

bool PairSpellsLetter(uint8_t lead, uint8_t second, uint8_t charset) {
    return IsCharsetLeadByte(lead, charset) && PairSpellsLetter(lead, second, TCharsetLetters(charset));
}

size_t CharsetCharLength(std::string_view bytes, size_t at, uint8_t charset) {
    return at + 1 < bytes.size() && IsCharsetLeadByte(uint8_t(bytes[at]), charset) ? 2 : 1;
}

size_t CharsetLetterLength(std::string_view bytes, size_t at, uint8_t charset) {
    size_t length = CharsetCharLength(bytes, at, charset);
    if (length != 1 || uint8_t(bytes[at]) < 0x20) return length;
    while (at + length < bytes.size() && IsCombiningByte(uint8_t(bytes[at + length]), charset)) ++length;
    return length;
}

bool EndsInOpenLeadByte(std::string_view bytes, uint8_t charset) {
    if (bytes.empty() || !IsCharsetLeadByte(uint8_t(bytes.back()), charset)) return false;
    // The bytes before a lead byte's run start a letter: the run pairs from its start.
    size_t run = bytes.size() - 1;
    while (run > 0 && IsCharsetLeadByte(uint8_t(bytes[run - 1]), charset)) --run;
    return (bytes.size() - run) % 2 == 1;
}

bool MendLeadBytes(std::string& bytes, uint8_t charset, size_t from) {
    if (!IsDoubleByteCharset(charset)) return false;
    const TCharsetLetters letters(charset);
    bool mended = false;
    for (size_t at = from; at < bytes.size(); ++at) {
        if (!IsCharsetLeadByte(uint8_t(bytes[at]), charset)) continue;
        if (at + 1 < bytes.size() && PairSpellsLetter(uint8_t(bytes[at]), uint8_t(bytes[at + 1]), letters)) {
            ++at;
            continue;
        }
        bytes[at] = char(CharsetNoLetterByte(charset));
        mended = true;
    }
    return mended;
}

bool RtfWordPartsLetter(std::string_view word) { return word != "'"; }

// ---- letters of Unicode

bool IsCombiningMark(char32_t code) { return code <= 0x10FFFF && QChar::isMark(code); }

bool ContinuesLetter(char32_t code) {
    return IsCombiningMark(code) || code == 0x0E33 || code == 0x0EB3 || code == 0x200C || code == 0x200D ||
           IsJoiningJamo(code);
}

namespace {

// For every charset, which of its bytes go on the letter before them.
struct CombiningBytes {
    std::array<std::array<bool, 256>, 256> byCharset{};
    std::array<bool, 256> any{};
};

const CombiningBytes& CombiningByteTables() {
    static const auto tables = [] {
        auto made = std::make_unique<CombiningBytes>();
        for (int c = 0; c < 256; ++c) {
            const uint8_t charset = static_cast<uint8_t>(c);
            if (charset == kSymbolFontCharset || IsDoubleByteCharset(charset)) continue;
            for (int b = 128; b < 256; ++b) {
                const bool mark = ContinuesLetter(CharsetByteToUnicode(static_cast<uint8_t>(b), charset));
                made->byCharset[size_t(c)][size_t(b)] = mark;
                made->any[size_t(c)] = made->any[size_t(c)] || mark;
            }
        }
        return made;
    }();
    return *tables;
}

bool IsControlCode(char32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

char32_t CodeStartingAt(std::u16string_view text, size_t at) {
    if (QChar::isHighSurrogate(text[at]) && at + 1 < text.size() && QChar::isLowSurrogate(text[at + 1])) {
        return QChar::surrogateToUcs4(text[at], text[at + 1]);
    }
    return text[at];
}

}  // namespace

bool IsCombiningByte(uint8_t byte, uint8_t charset) { return CombiningByteTables().byCharset[charset][byte]; }

bool HasCombiningBytes(uint8_t charset) { return CombiningByteTables().any[charset]; }

size_t LetterEnd(std::u16string_view text, size_t at) {
    if (at >= text.size()) return text.size();
    const char32_t letter = CodeStartingAt(text, at);
    size_t end = at + (letter > 0xFFFF ? 2 : 1);
    if (IsControlCode(letter)) return end;
    while (end < text.size()) {
        const char32_t next = CodeStartingAt(text, end);
        if (!ContinuesLetter(next)) break;
        end += next > 0xFFFF ? 2 : 1;
    }
    return end;
}

// ---- words

namespace {

// Writing that runs its words on without blanks: the scripts whose letters
// Unicode's line breaking gives the classes ID (ideographs) or SA (complex
// context), which with Khitan small script are those that CLDR's script
// metadata marks as breaking lines between letters, and those whose
// syllables a sign of their own (the tsheg) parts in place of a blank.
bool RunsOnWithoutBlanks(QChar::Script script) {
    switch (script) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
    case QChar::Script_Yi:
    case QChar::Script_Tangut:
    case QChar::Script_Nushu:
    case QChar::Script_KhitanSmallScript:
    case QChar::Script_Thai:
    case QChar::Script_Lao:
    case QChar::Script_Khmer:
    case QChar::Script_Myanmar:
    case QChar::Script_TaiLe:
    case QChar::Script_NewTaiLue:
    case QChar::Script_TaiTham:
    case QChar::Script_TaiViet:
    case QChar::Script_Ahom:
    case QChar::Script_Tibetan:
    case QChar::Script_Soyombo:
    case QChar::Script_ZanabazarSquare: return true;
    default: return false;
    }
}

// The East Asian blocks, whose characters go with ideographs and kana
// whatever their script: radicals, the CJK symbols and punctuation, kana and
// their signs of no script of their own (the length mark, the middle dot,
// the iteration marks), CJK strokes and enclosed letters, compatibility
// forms, half-width and full-width forms (Latin letters among them, which
// Unicode's line breaking takes as ideographs).
bool InEastAsianBlock(char32_t code) {
    return (code >= 0x2E80 && code <= 0x30FF) || (code >= 0x3190 && code <= 0x33FF) ||
           (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF9F) ||
           (code >= 0xFFE0 && code <= 0xFFE6);
}

}  // namespace

bool PartsWordsWithBlanks(char32_t letter) {
    return !InEastAsianBlock(letter) && !RunsOnWithoutBlanks(QChar::script(letter));
}
