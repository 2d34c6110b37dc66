#include "foundation/CharsetText.h"

#include "foundation/Codepage1252.h"
#include "foundation/Letters.h"

#include <QtCore/QString>
#include <QtCore/QStringDecoder>
#include <QtCore/QStringEncoder>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr uint8_t kSymbolCharset = 2;
constexpr char16_t kSymbolBase = 0xF000;
constexpr char16_t kReplacement = 0xFFFD;
constexpr uint8_t kShiftJisCharset = 128;
// Bytes of Shift-JIS that no pair starts and that its codec reads as no
// letter, with the letters they are read as.
constexpr std::pair<uint8_t, char16_t> kShiftJisLettersAlone[] = {
    {0x80, u'\\'}, {0xA0, 0x00A0}, {0xFD, 0x00A9}, {0xFE, 0x2122}};

enum class Width { Single, Double };

struct CodePage {
    uint8_t charset;
    const char* name;  // as the codec knows it
    Width width;
};

// The charsets fonts name, with their code pages. ANSI (0) and default (1)
// are Windows-1252, the code page of every model string.
constexpr std::array<CodePage, 17> kCodePages{{
    {77, "macintosh", Width::Single},
    {128, "Shift_JIS", Width::Double},
    {129, "windows-949", Width::Double},
    {134, "GBK", Width::Double},
    {136, "Big5", Width::Double},
    {161, "windows-1253", Width::Single},
    {162, "windows-1254", Width::Single},
    {163, "windows-1258", Width::Single},
    {177, "windows-1255", Width::Single},
    {178, "windows-1256", Width::Single},
    {186, "windows-1257", Width::Single},
    {204, "windows-1251", Width::Single},
    {222, "windows-874", Width::Single},
    {238, "windows-1250", Width::Single},
    {255, "IBM437", Width::Single},
    {0, "windows-1252", Width::Single},
    {1, "windows-1252", Width::Single},
}};

const CodePage* FindCodePage(uint8_t charset) {
    for (const CodePage& page : kCodePages)
        if (page.charset == charset) return &page;
    return nullptr;
}

using ByteTable = std::array<char16_t, 256>;

// Bytes below 128 are their own characters in every code page, as the
// characters below 128 are their own bytes: the codec of the DOS code page
// would swap 1A, 1C and 7F.
ByteTable MakeTable(const char* name) {
    ByteTable table{};
    QStringDecoder decoder(name, QStringDecoder::Flag::Stateless);
    for (int b = 0; b < 128; ++b) table[b] = static_cast<char16_t>(b);
    for (int b = 128; b < 256; ++b) {
        if (!decoder.isValid()) {
            table[b] = static_cast<char16_t>(Cp1252ToUnicode(static_cast<uint8_t>(b)));
            continue;
        }
        const char byte = static_cast<char>(b);
        const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
        table[b] = decoded.size() == 1 ? decoded.front().unicode() : kReplacement;
    }
    return table;
}

// The single-byte table of a charset (Windows-1252 for charsets without one).
const ByteTable& SingleByteTable(uint8_t charset) {
    struct Tables {
        std::map<uint8_t, ByteTable> byCharset;
        std::array<const ByteTable*, 256> index{};
    };
    static const Tables tables = [] {
        Tables made;
        for (const CodePage& page : kCodePages)
            if (page.width == Width::Single) made.byCharset.emplace(page.charset, MakeTable(page.name));
        const ByteTable* fallback = &made.byCharset.at(0);
        for (size_t c = 0; c < made.index.size(); ++c) {
            const auto it = made.byCharset.find(static_cast<uint8_t>(c));
            made.index[c] = it != made.byCharset.end() ? &it->second : fallback;
        }
        return made;
    }();
    return *tables.index[charset];
}

// Character to byte for every single-byte charset: the lowest byte of a
// character that two bytes share (0: none). The characters of the code
// pages lie below U+2600 but for a few, which a map holds.
constexpr char16_t kDirectReverse = 0x2600;
struct ReverseTable {
    std::array<uint8_t, kDirectReverse> direct{};
    std::unordered_map<char16_t, uint8_t> beyond;
    bool Find(char16_t code, uint8_t& byte) const {
        if (code < kDirectReverse) {
            byte = direct[code];
            return byte != 0;
        }
        const auto found = beyond.find(code);
        if (found == beyond.end()) return false;
        byte = found->second;
        return true;
    }
};

const ReverseTable& ReverseSingleByteTable(uint8_t charset) {
    struct Tables {
        std::map<uint8_t, ReverseTable> byCharset;
        std::array<const ReverseTable*, 256> index{};
    };
    static const Tables tables = [] {
        Tables made;
        for (const CodePage& page : kCodePages) {
            if (page.width != Width::Single) continue;
            ReverseTable& reverse = made.byCharset[page.charset];
            const ByteTable& table = SingleByteTable(page.charset);
            for (int b = 255; b >= 128; --b) {
                const char16_t code = table[size_t(b)];
                if (code == kReplacement) continue;
                if (code < kDirectReverse) {
                    reverse.direct[code] = uint8_t(b);
                } else {
                    reverse.beyond[code] = uint8_t(b);
                }
            }
        }
        const ReverseTable* fallback = &made.byCharset.at(0);
        for (size_t c = 0; c < made.index.size(); ++c) {
            const auto it = made.byCharset.find(static_cast<uint8_t>(c));
            made.index[c] = it != made.byCharset.end() ? &it->second : fallback;
        }
        return made;
    }();
    return *tables.index[charset];
}

// Every letter of a double-byte code page by its bytes (lead byte times
// 256 plus the second, or the single byte alone), made on first use.
const std::vector<char16_t>& LetterTable(const CodePage& page) {
    static std::mutex guard;
    static std::map<uint8_t, std::vector<char16_t>> tables;
    const std::lock_guard<std::mutex> lock(guard);
    auto [found, added] = tables.try_emplace(page.charset);
    std::vector<char16_t>& table = found->second;
    if (!added) return table;
    table.assign(size_t(1) << 16, kReplacement);
    QStringDecoder decoder(page.name, QStringDecoder::Flag::Stateless);
    if (!decoder.isValid()) return table;
    // A letter is one character beyond 127: bytes that the codec takes for
    // a character below 128 (its stand-in U+001A for bytes without a letter,
    // a control character) or for more than one (a pair that is none, read
    // as a replacement and its second byte) hold no letter.
    const auto decode = [&](const char* bytes, qsizetype length) {
        const QString decoded = decoder.decode(QByteArrayView(bytes, length));
        return decoded.size() == 1 && decoded.front().unicode() >= 0x80 ? decoded.front().unicode() : kReplacement;
    };
    // A byte alone that the codec reads as a character of the private use
    // area (0xFF of the Chinese and Korean code pages) has no letter there either.
    const auto privateUse = [](char16_t c) { return c >= 0xE000 && c <= 0xF8FF; };
    for (int first = 0x80; first <= 0xFF; ++first) {
        const char single = static_cast<char>(first);
        if (!IsCharsetLeadByte(uint8_t(first), page.charset)) {
            const char16_t letter = decode(&single, 1);
            table[size_t(first)] = privateUse(letter) ? kReplacement : letter;
            continue;
        }
        for (int second = 0x40; second <= 0xFF; ++second) {
            const char pair[] = {single, static_cast<char>(second)};
            table[size_t(first) << 8 | size_t(second)] = decode(pair, 2);
        }
    }
    // The bytes alone of Shift-JIS that the codec gives no letter are read as
    // other readers of RTF, LibreOffice among them, read them: A0 is the
    // no-break space, 80 a backslash, FD "©" and FE "™". FF ("…" there) stays
    // the code page's byte of no letter (CharsetNoLetterByte), which every
    // byte of it would otherwise spell a letter; the RTF reader reads it as
    // the code page's own "…".
    if (page.charset == kShiftJisCharset) {
        for (const auto [byte, letter] : kShiftJisLettersAlone) {
            if (table[byte] == kReplacement) table[byte] = letter;
        }
    }
    return table;
}

// Each letter as DoubleByteLetter reads it: one character for its bytes.
void DecodeDoubleByte(std::string_view bytes, const CodePage& page, TCharsetText& out) {
    const TCharsetLetters letters(page.charset);
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = CharsetCharLength(bytes, at, page.charset);
        const uint8_t first = static_cast<uint8_t>(bytes[at]);
        if (length == 1) {
            out.Text.push_back(letters.Of(first));
        } else {
            out.Text.push_back(letters.Of(first, static_cast<uint8_t>(bytes[at + 1])));
        }
        at += length;
        out.ByteEnd.push_back(static_cast<uint32_t>(at));
    }
}

}  // namespace

char16_t DoubleByteLetter(std::string_view bytes, uint8_t charset) {
    const CodePage* page = FindCodePage(charset);
    if (page == nullptr || page->width != Width::Double || bytes.empty() || bytes.size() > 2) return kReplacement;
    const auto first = static_cast<uint8_t>(bytes[0]);
    if (bytes.size() == 1) return first < 0x80 ? first : LetterTable(*page)[first];
    if (!IsCharsetLeadByte(first, charset)) return kReplacement;
    return LetterTable(*page)[size_t(first) << 8 | static_cast<uint8_t>(bytes[1])];
}

char16_t NoLetterByteReadElsewhere(uint8_t byte, uint8_t charset) {
    return charset == kShiftJisCharset && byte == 0xFF ? u'\u2026' : 0;
}

uint8_t CharsetNoLetterByte(uint8_t charset) {
    static const std::array<uint8_t, 256> bytes = [] {
        std::array<uint8_t, 256> found{};
        for (const CodePage& page : kCodePages) {
            if (page.width != Width::Double) continue;
            for (int b = 0xFF; b >= 0x80 && found[page.charset] == 0; --b) {
                const char byte = char(b);
                const bool alone = !IsCharsetLeadByte(uint8_t(b), page.charset);
                if (alone && DoubleByteLetter(std::string_view(&byte, 1), page.charset) == kReplacement) {
                    found[page.charset] = uint8_t(b);
                }
            }
        }
        return found;
    }();
    return bytes[charset];
}

TCharsetLetters::TCharsetLetters(uint8_t charset) : charset_(charset) {
    // The tables once made stay where they are: a letter's walk makes one of these for each letter.
    static std::array<std::atomic<const char16_t*>, 256> made{};
    if (IsDoubleByteCharset(charset)) {
        doubleByte_ = made[charset].load(std::memory_order_acquire);
        if (!doubleByte_) {
            doubleByte_ = LetterTable(*FindCodePage(charset)).data();
            made[charset].store(doubleByte_, std::memory_order_release);
        }
    } else if (charset != kSymbolCharset) {
        single_ = &SingleByteTable(charset);
    }
}

char16_t TCharsetLetters::Of(uint8_t byte) const {
    if (doubleByte_) return byte < 0x80 ? byte : doubleByte_[byte];
    return single_ ? (*single_)[byte] : char16_t(kSymbolBase + byte);
}

char16_t TCharsetLetters::Of(uint8_t first, uint8_t second) const {
    if (doubleByte_) return IsCharsetLeadByte(first, charset_) ? doubleByte_[size_t(first) << 8 | second] : kReplacement;
    if (charset_ == kVietnameseCharset) {
        const char16_t letter = VietnameseLetter(first, second);
        return letter ? letter : kReplacement;
    }
    return kReplacement;
}

bool IsDoubleByteCharset(uint8_t charset) {
    static const std::array<bool, 256> doubleByte = [] {
        std::array<bool, 256> table{};
        for (const CodePage& page : kCodePages) table[page.charset] = page.width == Width::Double;
        return table;
    }();
    return doubleByte[charset];
}

char16_t CharsetByteToUnicode(uint8_t byte, uint8_t charset) {
    if (charset == kSymbolCharset) return static_cast<char16_t>(kSymbolBase + byte);
    return SingleByteTable(charset)[byte];
}

bool UnicodeToCharsetByte(char32_t code, uint8_t charset, uint8_t& byte) {
    if (code < 128) {
        byte = static_cast<uint8_t>(code);
        return true;
    }
    if (charset == kSymbolCharset) {
        if (code < kSymbolBase + 128 || code > kSymbolBase + 255) return false;
        byte = static_cast<uint8_t>(code - kSymbolBase);
        return true;
    }
    if (IsDoubleByteCharset(charset) || code > 0xFFFF) return false;
    return ReverseSingleByteTable(charset).Find(static_cast<char16_t>(code), byte);
}

bool FontLetterByte(char32_t code, uint8_t charset, uint8_t& byte) {
    if (charset == kSymbolCharset && code >= kSymbolBase + 0x20 && code <= kSymbolBase + 0xFF) {
        byte = static_cast<uint8_t>(code - kSymbolBase);
        return true;
    }
    return UnicodeToCharsetByte(code, charset, byte);
}

namespace {

// The bytes the code page's encoder gives a character alone, where they read
// back as that character.
bool EncodeDoubleByte(char16_t unit, const CodePage& page, std::string& bytes) {
    thread_local std::map<uint8_t, QStringEncoder> encoders;
    auto found = encoders.find(page.charset);
    if (found == encoders.end()) {
        found = encoders.emplace(page.charset, QStringEncoder(page.name, QStringEncoder::Flag::Stateless)).first;
    }
    QStringEncoder& encoder = found->second;
    if (!encoder.isValid()) return false;
    // Each character by itself: nothing a character before left pending counts.
    encoder.resetState();
    const QByteArray encoded = encoder.encode(QStringView(&unit, 1));
    if (encoder.hasError()) return false;
    // A character the code page lacks comes out as a stand-in byte.
    const std::string candidate(encoded.constData(), static_cast<size_t>(encoded.size()));
    if (candidate.empty() || candidate.size() > 2 || CharsetToWide(candidate, page.charset) != std::u16string(1, unit)) {
        return false;
    }
    bytes = candidate;
    return true;
}

}  // namespace

// Each character's answer is kept by code page: asking the encoder costs as
// much as painting the letter, and a typed Chinese letter is asked for in
// every double-byte code page in turn.
bool UnicodeToDoubleByte(char32_t code, uint8_t charset, std::string& bytes) {
    const CodePage* page = FindCodePage(charset);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (page == nullptr || page->width != Width::Double || code < 0x80 || code > 0xFFFF || surrogate) return false;
    // The codec spells U+FFFD as a pair that is none (Shift-JIS: FC FC), whose
    // lead byte would take the letter after it.
    if (code == kReplacement) {
        bytes.assign(1, char(CharsetNoLetterByte(charset)));
        return true;
    }
    // Known, the count of bytes (none: the code page lacks the character), then the bytes.
    constexpr uint32_t kKnown = 1u << 31;
    thread_local std::array<std::vector<uint32_t>, 256> answers;
    std::vector<uint32_t>& kept = answers[charset];
    if (kept.empty()) kept.resize(size_t{1} << 16);
    uint32_t& answer = kept[code];
    if (!(answer & kKnown)) {
        std::string encoded;
        answer = kKnown;
        if (EncodeDoubleByte(static_cast<char16_t>(code), *page, encoded)) {
            answer |= uint32_t(encoded.size()) << 16;
            for (const char byte : encoded) answer = (answer & ~0xFFFFu) | ((answer << 8 | uint8_t(byte)) & 0xFFFFu);
        }
    }
    const uint32_t count = answer >> 16 & 3;
    if (count == 0) return false;
    bytes.assign(count, '\0');
    for (uint32_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(answer >> (8 * (count - 1 - i)) & 0xFF);
    return true;
}

uint8_t ScriptDoubleByteCharset(char32_t code) {
    const bool kana = (code >= 0x3040 && code <= 0x30FF) || (code >= 0xFF66 && code <= 0xFF9F);
    const bool hangul = (code >= 0x1100 && code <= 0x11FF) || (code >= 0x3130 && code <= 0x318F) ||
                        (code >= 0xAC00 && code <= 0xD7AF);
    return kana ? 128 : hangul ? 129 : 0;
}

bool DoubleByteSpelling(char32_t code, uint8_t& charset, std::string& bytes) {
    for (const uint8_t set : {ScriptDoubleByteCharset(code), kDoubleByteCharsets[0], kDoubleByteCharsets[1],
                              kDoubleByteCharsets[2], kDoubleByteCharsets[3]}) {
        if (IsDoubleByteCharset(set) && UnicodeToDoubleByte(code, set, bytes)) {
            charset = set;
            return true;
        }
    }
    return false;
}

std::string WideToCharset(std::u16string_view text, uint8_t charset, bool* lossless) {
    std::string bytes;
    bool whole = true;
    for (const char16_t letter : text) {
        uint8_t byte = 0;
        std::string spelt;
        if (UnicodeToCharsetByte(letter, charset, byte)) {
            bytes += char(byte);
        } else if (UnicodeToDoubleByte(letter, charset, spelt) ||
                   (charset == kVietnameseCharset && VietnameseSpelling(letter, spelt))) {
            bytes += spelt;
        } else {
            bytes += '?';
            whole = false;
        }
    }
    if (lossless) *lossless = whole;
    return bytes;
}

bool CharsetHolding(char32_t code, uint8_t own, uint8_t& charset, uint8_t& byte) {
    charset = own;
    if (UnicodeToCharsetByte(code, own, byte)) return true;
    for (const uint8_t set : kVariantCharsets) {
        if (!UnicodeToCharsetByte(code, set, byte)) continue;
        charset = set;
        return true;
    }
    return false;
}

TCharsetText DecodeCharsetText(std::string_view bytes, uint8_t charset) {
    TCharsetText out;
    out.Text.reserve(bytes.size());
    out.ByteEnd.reserve(bytes.size());
    const CodePage* page = FindCodePage(charset);
    if (page != nullptr && page->width == Width::Double) {
        DecodeDoubleByte(bytes, *page, out);
        return out;
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
        out.Text.push_back(CharsetByteToUnicode(static_cast<uint8_t>(bytes[i]), charset));
        out.ByteEnd.push_back(static_cast<uint32_t>(i + 1));
    }
    return out;
}

std::u16string CharsetToWide(std::string_view bytes, uint8_t charset) {
    return DecodeCharsetText(bytes, charset).Text;
}

bool CharsetReadsAs(std::string_view bytes, uint8_t charset, std::u16string_view letters) {
    if (IsDoubleByteCharset(charset)) return CharsetToWide(bytes, charset) == letters;
    if (bytes.size() != letters.size()) return false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (CharsetByteToUnicode(static_cast<uint8_t>(bytes[i]), charset) != letters[i]) return false;
    }
    return true;
}

void AppendCharsetText(std::string_view bytes, uint8_t charset, std::u16string& out) {
    const CodePage* page = FindCodePage(charset);
    if (page != nullptr && page->width == Width::Double) {
        out += DecodeCharsetText(bytes, charset).Text;
        return;
    }
    for (const char byte : bytes) out.push_back(CharsetByteToUnicode(static_cast<uint8_t>(byte), charset));
}

namespace {

// The tone marks that Windows-1258 holds as combining characters.
constexpr std::u16string_view kVietnameseToneMarks = u"\u0300\u0301\u0303\u0309\u0323";

bool IsVietnameseToneMark(char16_t c) { return kVietnameseToneMarks.find(c) != std::u16string_view::npos; }

}  // namespace

bool VietnameseSpelling(char32_t code, std::string& bytes) {
    uint8_t whole = 0;
    if (code < 0x80 || code > 0xFFFF || UnicodeToCharsetByte(code, kVietnameseCharset, whole)) return false;
    const QString parts = QString(QChar(char16_t(code))).normalized(QString::NormalizationForm_D);
    QString base;
    char16_t tone = 0;
    for (const QChar c : parts) {
        if (!IsVietnameseToneMark(c.unicode())) {
            base += c;
        } else if (tone == 0) {
            tone = c.unicode();
        } else {
            return false;  // two tone marks
        }
    }
    base = base.normalized(QString::NormalizationForm_C);
    uint8_t baseByte = 0, toneByte = 0;
    if (tone == 0 || base.size() != 1 || !UnicodeToCharsetByte(base[0].unicode(), kVietnameseCharset, baseByte) ||
        !UnicodeToCharsetByte(tone, kVietnameseCharset, toneByte)) {
        return false;
    }
    // The mark goes after the base's own marks: the pair must spell this letter again.
    const QString spelt = (base + QChar(tone)).normalized(QString::NormalizationForm_C);
    if (spelt.size() != 1 || spelt[0].unicode() != code) return false;
    bytes = {char(baseByte), char(toneByte)};
    return true;
}

char16_t VietnameseLetter(uint8_t base, uint8_t mark) {
    const char16_t tone = CharsetByteToUnicode(mark, kVietnameseCharset);
    if (!IsVietnameseToneMark(tone)) return 0;
    const char16_t pair[] = {CharsetByteToUnicode(base, kVietnameseCharset), tone};
    const QString letter = QString::fromUtf16(pair, 2).normalized(QString::NormalizationForm_C);
    // Only a letter that is spelt so: one the code page holds whole has bytes of its own.
    std::string spelt;
    if (letter.size() != 1 || !VietnameseSpelling(letter[0].unicode(), spelt)) return 0;
    return spelt == std::string{char(base), char(mark)} ? letter[0].unicode() : 0;
}
