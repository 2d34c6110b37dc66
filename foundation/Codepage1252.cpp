/*
 * Converts between Windows-1252 bytes and Unicode, and stores text that the code page cannot hold
 * as marked UTF-8. Decoding runs through Qt's codec; encoding looks characters up in a table
 * filled by that same decoder, so the two directions agree. The marked functions build on the
 * plain ones and choose the form by the leading mark. The name functions add a third case, a
 * marked string whose rest is not UTF-8, and hand it to shell. The ASCII case functions stand
 * apart and use no codec.
 */
#include "foundation/Codepage1252.h"

#include "platform/shell/NativeNames.h"

#include <QtCore/QStringDecoder>

#include <array>
#include <optional>
#include <stdexcept>

// Qt decodes Windows-1252 through ICU, which takes the unassigned positions to
// the C1 controls as Windows does. Encoding is the inverse of that decoding
// (UnicodeToCp1252), a character by a table, not through the codec.

namespace {

QStringDecoder MakeDecoder() {
    QStringDecoder decoder("windows-1252", QStringDecoder::Flag::Stateless);
    if (!decoder.isValid()) throw std::runtime_error("Windows-1252 codec is not available");
    return decoder;
}

}  // namespace

QString AnsiToUnicode(std::string_view ansi) {
    bool ascii = true;
    for (char c : ansi)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    // Pure ASCII, the empty text included, reads the same in Latin-1 and skips the codec.
    if (ascii) return QString::fromLatin1(ansi.data(), static_cast<qsizetype>(ansi.size()));
    // One decoder per thread, because a decoder holds state while it converts. It is made at first
    // need, so a missing codec throws here and not at program start.
    thread_local QStringDecoder decoder = MakeDecoder();
    decoder.resetState();
    return decoder(QByteArrayView(ansi.data(), static_cast<qsizetype>(ansi.size())));
}

std::string UnicodeToAnsi(QStringView text, bool* lossless) {
    // One byte per UTF-16 unit is the upper limit; a surrogate pair yields one byte for two units,
    // so the string is cut to length at the end.
    std::string out(static_cast<size_t>(text.size()), '\0');
    size_t length = 0;
    bool allMapped = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        bool mapped = true;
        if (c < 0x80) {
            out[length++] = static_cast<char>(c);
            continue;
        }
        // A character beyond 16 bits (two units) is one '?'.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            mapped = false;
        }
        // For a pair, c is only the first half, so '?' is written without a lookup. A lone
        // surrogate goes through the table, is not found and becomes '?' too.
        out[length++] = mapped ? UnicodeToCp1252(c, &mapped) : kAnsiReplacementChar;
        allMapped = allMapped && mapped;
    }
    out.resize(length);
    if (lossless) *lossless = allMapped;
    return out;
}

std::u16string AnsiToWide(std::string_view ansi) {
    return QStringToWide(AnsiToUnicode(ansi));
}

std::string WideToAnsi(std::u16string_view text, bool* lossless) {
    return UnicodeToAnsi(QStringView(text.data(), static_cast<qsizetype>(text.size())), lossless);
}

bool IsAnsiRepresentable(QStringView text) {
    for (const QChar c : text) {
        bool mapped = true;
        // Either half of a surrogate pair fails the lookup, so a character beyond 16 bits gives
        // false.
        if (c.unicode() >= 0x80) UnicodeToCp1252(c.unicode(), &mapped);
        if (!mapped) return false;
    }
    return true;
}

std::string UnicodeToMarkedAnsi(QStringView text) {
    bool lossless = true;
    std::string ansi = UnicodeToAnsi(text, &lossless);
    // A Windows-1252 text that begins like the mark is marked too, so that it reads back as written.
    if (lossless && !std::string_view(ansi).starts_with(kUtf8TextMark)) return ansi;
    const QByteArray utf8 = text.toUtf8();
    return std::string(kUtf8TextMark) + std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

QString MarkedAnsiToUnicode(std::string_view bytes) {
    if (bytes.starts_with(kUtf8TextMark)) {
        const std::string_view rest = bytes.substr(kUtf8TextMark.size());
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(QByteArrayView(rest.data(), static_cast<qsizetype>(rest.size())));
        // Bytes that are no valid UTF-8 fall through and are read whole as Windows-1252, the three
        // mark bytes included.
        if (!utf8.hasError()) return text;
    }
    return AnsiToUnicode(bytes);
}

std::u16string MarkedAnsiToWide(std::string_view bytes) { return QStringToWide(MarkedAnsiToUnicode(bytes)); }

std::string NameToMarkedAnsi(QStringView name) {
    const QByteArray native = shell::NativeName(name);
    // Without kept bytes the name's bytes are its UTF-8.
    if (native == name.toUtf8()) return UnicodeToMarkedAnsi(name);
    return std::string(kUtf8TextMark) + std::string(native.constData(), static_cast<size_t>(native.size()));
}

namespace {

// The very bytes of a stored name that are no UTF-8; none for other text.
std::optional<QByteArrayView> StoredNativeName(std::string_view stored) {
    if (!stored.starts_with(kUtf8TextMark)) return std::nullopt;
    const std::string_view rest = stored.substr(kUtf8TextMark.size());
    const QByteArrayView bytes(rest.data(), static_cast<qsizetype>(rest.size()));
    // Valid UTF-8 after the mark means ordinary marked text, which is left to MarkedAnsiToUnicode.
    if (bytes.isValidUtf8()) return std::nullopt;
    return bytes;
}

}  // namespace

QString MarkedAnsiToName(std::string_view stored) {
    const std::optional<QByteArrayView> native = StoredNativeName(stored);
    return native ? shell::NameFromNative(*native) : MarkedAnsiToUnicode(stored);
}

QString MarkedAnsiToShownName(std::string_view stored) {
    const std::optional<QByteArrayView> native = StoredNativeName(stored);
    return native ? shell::ShownName(shell::NameFromNative(*native)) : MarkedAnsiToUnicode(stored);
}

std::u16string MarkedAnsiToShownWide(std::string_view stored) { return QStringToWide(MarkedAnsiToShownName(stored)); }

namespace {

// The characters of the bytes 0x80 to 0x9F, read once from the codec; every
// other byte is its own code point.
const std::array<char16_t, 32>& HighControls() {
    // Filled at the first call, and only once even with several threads, as C++ guarantees for a
    // local static. The bytes are all above 0x7F, so AnsiToUnicode uses the codec and does not
    // come back here.
    static const std::array<char16_t, 32> table = [] {
        std::array<char16_t, 32> t{};
        for (int i = 0; i < 32; ++i) {
            const char byte = static_cast<char>(0x80 + i);
            t[static_cast<size_t>(i)] = AnsiToUnicode(std::string_view(&byte, 1)).at(0).unicode();
        }
        return t;
    }();
    return table;
}

}  // namespace

char32_t Cp1252ToUnicode(uint8_t byte) {
    if (byte >= 0x80 && byte < 0xA0) return HighControls()[byte - 0x80];
    return byte;
}

char UnicodeToCp1252(char32_t code, bool* ok) {
    if (ok) *ok = true;
    // These ranges are equal in both sets. The rest goes to the table: the euro sign U+20AC is
    // found at index 0 and returns 0x80.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
    const std::array<char16_t, 32>& high = HighControls();
    for (size_t i = 0; i < high.size(); ++i)
        if (high[i] == code) return static_cast<char>(0x80 + i);
    if (ok) *ok = false;
    return kAnsiReplacementChar;
}

namespace {

char LowerAsciiChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = LowerAsciiChar(c);
    return lower;
}

std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return upper;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
    // Bytes from 0x80 up are compared as they are, so accented letters that differ in case count
    // as different.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAsciiChar(a[i]) != LowerAsciiChar(b[i])) return false;
    return true;
}
