#pragma once
// RTF of double-byte text as a damaged file or another program may bring it:
// paragraphs in faces of the Chinese, Japanese, Korean and traditional
// Chinese code pages (and Arial in the Chinese one), their bytes given one
// by one (\'xx), with letters whose two bytes lie in runs of two looks
// (bold, a size, a colour, hidden), lead bytes left alone at a run's end or
// before a Latin letter or a blank, hidden runs and Latin words between.
// The same seed gives the same text on every machine.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

class TDamagedDoubleByteRtf {
public:
    // The faces' font numbers in the text: 1 to 4, and 5 for Arial in the Chinese code page.
    static constexpr const char* kFonts =
        "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset134 SimSun;}{\\f2\\fnil\\fcharset128 MS Mincho;}"
        "{\\f3\\fnil\\fcharset129 Batang;}{\\f4\\fnil\\fcharset136 MingLiU;}{\\f5\\fswiss\\fcharset134 Arial;}}";

    explicit TDamagedDoubleByteRtf(uint32_t seed) : state_(seed * 2654435761u + 7) {}
    // With words between any two bytes too: soft hyphens, letters by their
    // codes, empty groups, and bytes of no letter.
    TDamagedDoubleByteRtf& WithWordsBetween() {
        wordsBetween_ = true;
        return *this;
    }

    // A whole text of one to three paragraphs.
    std::string Text() {
        std::string rtf = std::string("{\\rtf1\\ansi\\deff0") + kFonts + "{\\colortbl;\\red200\\green0\\blue0;}";
        for (uint32_t p = 1 + Below(3); p > 0; --p) rtf += Paragraph();
        return rtf + "}";
    }

    // A paragraph of runs of one face (now and then two), 4 to 40 runs.
    std::string Paragraph() {
        const uint32_t face = 1 + Below(5);
        const uint32_t other = Below(4) == 0 ? 1 + Below(5) : face;
        std::string rtf = "\\pard\\plain\\fs" + std::to_string(Below(2) ? 22 : 28) + " ";
        const uint32_t runs = 4 + Below(Below(4) == 0 ? 37 : 12);
        for (uint32_t r = 0; r < runs; ++r) rtf += Run(Below(3) == 0 ? other : face, r + 1 == runs);
        return rtf + "\\par\n";
    }

private:
    // A run of one look: letters, Latin letters and blanks, a lead byte
    // alone now and then; it ends with a letter's lead byte whose second byte
    // opens the next run (in another look), or a lead byte alone, or whole.
    std::string Run(uint32_t face, bool last) {
        std::string look = "\\f" + std::to_string(face);
        if (Below(3) == 0) look += "\\b";
        if (Below(5) == 0) look += "\\fs40";
        if (Below(6) == 0) look += "\\cf1";
        if (Below(6) == 0) look += "\\v";
        std::string bytes;
        if (std::exchange(pendingTrail_, 0) != 0) bytes += Byte(trail_);
        const uint32_t codePage = face == 5 ? 1 : face;
        for (uint32_t n = Below(9); n > 0; --n) {
            if (wordsBetween_) bytes += WordBetween();
            const uint32_t what = Below(10);
            if (what < 6) {
                bytes += Byte(Lead(codePage)) + Byte(Trail(codePage));
            } else if (what == 6) {
                bytes += Byte(Lead(codePage));  // alone, before the next byte of the run
                bytes += Below(2) ? std::string("a") : std::string(" ");
            } else if (what == 7) {
                bytes += "ab";
            } else if (what == 8) {
                bytes += " ";
            } else {
                bytes += Byte(Trail(codePage));  // a second byte alone
            }
        }
        if (wordsBetween_) bytes += WordBetween();
        const uint32_t end = last ? 2 + Below(2) : Below(4);
        if (end == 0) {
            bytes += Byte(Lead(codePage));
            trail_ = Trail(codePage);
            pendingTrail_ = 1;
        } else if (end == 1 || end == 2) {
            bytes += Byte(Lead(codePage));
        }
        if (bytes.empty()) bytes = "x";
        return "{" + look + " " + bytes + "}";
    }

    // Lead and second bytes of letters each code page holds: 1 GB2312,
    // 2 Shift-JIS, 3 Korean, 4 Big5.
    uint8_t Lead(uint32_t codePage) {
        switch (codePage) {
        case 2: return uint8_t(0x88 + Below(0x18));
        case 3: return uint8_t(0xB0 + Below(0x19));
        case 4: return uint8_t(0xA4 + Below(0x23));
        default: return uint8_t(0xB0 + Below(0x28));
        }
    }
    uint8_t Trail(uint32_t codePage) {
        switch (codePage) {
        case 2: return uint8_t(0x40 + Below(0x3F));
        case 4: return Below(2) ? uint8_t(0x40 + Below(0x3F)) : uint8_t(0xA1 + Below(0x5E));
        default: return uint8_t(0xA1 + Below(0x5E));
        }
    }
    // Now and then a soft hyphen, a letter by its code (of a double-byte
    // code page, U+FFFD, the length mark, a Latin one), an empty group, or a
    // byte that no code page pairs.
    std::string WordBetween() {
        static constexpr std::array<uint16_t, 7> kCodes{0x4E2D, 0x3042, 0xAC00, 0xFFFD, 0x30FC, 0x00E9, 0x7A7A};
        switch (Below(8)) {
        case 0: return "\\-";
        case 1: return "\\u" + std::to_string(int16_t(kCodes[Below(uint32_t(kCodes.size()))])) + "?";
        case 2: return "{}";
        case 3: return Byte(0xFF);
        default: return {};
        }
    }
    static std::string Byte(uint8_t b) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\'%02x", b);
        return hex;
    }
    uint32_t Below(uint32_t n) {
        state_ = state_ * 1103515245u + 12345u;
        return (state_ >> 8) % n;
    }

    uint32_t state_;
    bool wordsBetween_ = false;
    uint32_t pendingTrail_ = 0;
    uint8_t trail_ = 0;
};
