/*
 * Packs the start of a text, case-folded and in UTF-8, into a 64-bit number with the first byte
 * lowest. McSearchKeyOf makes the key of a text and TMcSearchProbe the bytes and mask of a typed
 * one, both through PutUtf8 and the same folding. McSearchKeysHold tells whether a collator treats
 * characters and their folded forms as equal.
 */
#include "treectl/support/McSearchKey.h"

#include "foundation/Codepage1252.h"

#include <QtCore/QCollator>
#include <QtCore/QHash>
#include <QtCore/QLocale>

namespace {

constexpr int32_t kKeyBytes = 8;
// UTF-8 never contains 0xFF, so this byte cannot be taken for part of a character.
constexpr uint8_t kNotPlain = 0xFF;

// Appends the UTF-8 bytes of a character of the Basic Multilingual Plane;
// false when the key is full.
bool PutUtf8(char16_t c, uint64_t& key, int32_t& used) {
    uint8_t bytes[3];
    int32_t count;
    if (c < 0x80) {
        bytes[0] = static_cast<uint8_t>(c);
        count = 1;
    } else if (c < 0x800) {
        bytes[0] = static_cast<uint8_t>(0xC0 | (c >> 6));
        bytes[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        count = 2;
    } else {
        bytes[0] = static_cast<uint8_t>(0xE0 | (c >> 12));
        bytes[1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
        bytes[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        count = 3;
    }
    for (int32_t i = 0; i < count; ++i) {
        // A character may be cut: after seven ASCII letters a two-byte one leaves its first byte
        // in the key.
        if (used == kKeyBytes) return false;
        key |= uint64_t{bytes[i]} << (8 * used++);
    }
    return true;
}

char16_t Folded(char16_t c) { return QChar(c).toCaseFolded().unicode(); }

// The key of the characters: false from `put` ends them.
template <typename Chars>
uint64_t KeyOf(Chars chars) {
    uint64_t key = 0;
    int32_t used = 0;
    chars([&](char16_t c) {
        if (!McIsPlainSearchChar(c)) {
            if (used < kKeyBytes) key |= uint64_t{kNotPlain} << (8 * used);
            return false;
        }
        return PutUtf8(Folded(c), key, used);
    });
    return key;
}

}  // namespace

bool McIsPlainSearchChar(char16_t c) {
    if (c >= 0x20 && c <= 0x7E) return true;
    if (c >= 0xC0 && c <= 0xFF) return c != 0xD7 && c != 0xF7 && c != 0xDF;
    if (c >= 0x100 && c <= 0x17F) return c != 0x130 && c != 0x131 && c != 0x132 && c != 0x133 && c != 0x149 && c != 0x17F;
    if (c >= 0x386 && c <= 0x3CE) return QChar(c).isLetter();
    if (c >= 0x400 && c <= 0x45F) return true;
    return c >= 0x4E00 && c <= 0x9FFF;
}

uint64_t McSearchKeyOf(std::string_view text) {
    // Marked text is decoded whole; other text goes byte by byte, only as far as the key takes it.
    if (text.starts_with(kUtf8TextMark)) {
        const QString wide = MarkedAnsiToUnicode(text);
        return KeyOf([&](auto put) {
            for (const QChar c : wide) {
                if (!put(c.unicode())) return;
            }
        });
    }
    return KeyOf([&](auto put) {
        for (const char byte : text) {
            if (!put(static_cast<char16_t>(Cp1252ToUnicode(static_cast<uint8_t>(byte))))) return;
        }
    });
}

// Asked once for each collation locale: a character for each plain one.
bool McSearchKeysHold(const QCollator& collator) {
    static QHash<QString, bool> known;
    const QString name = collator.locale().bcp47Name();
    if (const auto found = known.constFind(name); found != known.constEnd()) return *found;
    bool hold = true;
    // The plain characters from 0x4E00 up have no case, so this range covers every pair that
    // folding can change.
    for (char16_t c = 0x20; c < 0x460 && hold; ++c) {
        if (McIsPlainSearchChar(c) && Folded(c) != c) hold = collator.compare(QString(QChar(c)), QString(QChar(Folded(c)))) == 0;
    }
    known.insert(name, hold);
    return hold;
}

TMcSearchProbe::TMcSearchProbe(const QString& typed) {
    int32_t used = 0;
    bool fits = true;
    for (const QChar ch : typed) {
        const char16_t c = ch.unicode();
        if (!McIsPlainSearchChar(c)) {
            plain_ = false;
            break;
        }
        // The loop goes on after the key is full, because a later character that is not plain
        // still has to clear plain_.
        if (fits) fits = PutUtf8(Folded(c), bytes_, used);
    }
    // Two typed letters such as ab give the mask 0xFFFF. Eight bytes are a case apart, as shifting
    // a 64-bit value by 64 is undefined.
    mask_ = used == kKeyBytes ? ~uint64_t{0} : (uint64_t{1} << (8 * used)) - 1;
    decides_ = plain_ && fits;
}
