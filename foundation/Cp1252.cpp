/*
 * Converts single characters between Windows-1252 and Unicode; both directions use one table, so
 * they stay inverse while its values are distinct.
 */
#include "foundation/Cp1252.h"

namespace {

// Code points of the bytes 0x80 to 0x9F; the unassigned ones keep their value.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char32_t Cp1252ToUnicode(uint8_t byte) {
    if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
    return byte;
}

char UnicodeToCp1252(char32_t code, bool* ok) {
    if (ok) *ok = true;
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
    // Codes 0x80 to 0x9F and those above 0xFF get here: 0x20AC matches slot 0 and gives 0x80,
    // while 0x80 itself has no slot and fails.
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == code) return static_cast<char>(0x80 + i);
    }
    if (ok) *ok = false;
    return '?';
}
