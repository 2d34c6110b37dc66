/*
 * Builds characters from bytes: Start takes the payload of a lead byte, and Put shifts in six bits
 * from each byte that follows. While missing_ is above zero a sequence is open, so Finish must be
 * called after the last byte.
 */
#include "foundation/Utf8Decoder.h"

int TUtf8Decoder::Start(uint8_t byte, char32_t& out) {
    if (byte < 0x80) {
        out = byte;
        return 1;
    }
    struct TLead {
        uint8_t mask, value, missing;
        char32_t least;
    };
    // 0xC3 matches the first row and leaves 3 with one byte missing; 0xA9 then gives 3 * 64 + 0x29
    // = U+00E9.
    static constexpr TLead kLeads[] = {{0xE0, 0xC0, 1, 0x80}, {0xF0, 0xE0, 2, 0x800}, {0xF8, 0xF0, 3, 0x10000}};
    for (const TLead& lead : kLeads) {
        if ((byte & lead.mask) != lead.value) continue;
        code_ = byte & ~lead.mask & 0xFF;
        missing_ = lead.missing;
        least_ = lead.least;
        return 0;
    }
    valid_ = false;
    out = kReplacement;
    return 1;
}

int TUtf8Decoder::Put(uint8_t byte, char32_t out[2]) {
    if (missing_ == 0) return Start(byte, out[0]);
    if ((byte & 0xC0) != 0x80) {
        missing_ = 0;
        valid_ = false;
        out[0] = kReplacement;
        // The interrupting byte is not lost: 0xC3 0x41 gives U+FFFD and then "A".
        return 1 + Start(byte, out[1]);
    }
    code_ = (code_ << 6) | (byte & 0x3F);
    if (--missing_ > 0) return 0;
    const bool wellFormed = code_ >= least_ && code_ <= 0x10FFFF && (code_ < 0xD800 || code_ > 0xDFFF);
    valid_ = valid_ && wellFormed;
    out[0] = wellFormed ? code_ : kReplacement;
    return 1;
}

bool TUtf8Decoder::Finish(char32_t& out) {
    if (missing_ == 0) return false;
    missing_ = 0;
    valid_ = false;
    out = kReplacement;
    return true;
}
