#pragma once
// TRtLetterEdges: the one rule by which a paragraph's bytes are letters, for
// every reader of them: the UTF-16 view of the input methods, the clipboard
// and drops (TRtUtf16View) and its counts of units, the finder, undo's
// comparison of paragraphs, the bytes a word key or a word's click takes as
// going on a letter (TRtRTFText::SecondBytesOfLine). Fed a paragraph's bytes in order from a letter's
// edge (its start, or a place that PartsLetter is false of), it tells which
// byte starts a letter:
// - a lead byte of a double-byte code page and the byte after it are one
//   letter where both are of one look, as TRtRTFText::InsideDoubleByteLetter
//   pairs them (a lead byte before another look or the paragraph's end is a
//   letter of its own); the rule of letters (foundation/Letters.h) in a
//   text's bytes, which are kept so that such two spell a letter
//   (TRtRTFText::MendDoubleByteLetters);
// - a letter of the Vietnamese code page and the tone mark after it that
//   spell one letter (VietnameseLetter) are one letter;
// - any other byte is a letter of its own.
// A letter's code is its code page's letter of its bytes (U+FFFD for bytes
// that spell none).

#include "foundation/CharsetText.h"
#include "foundation/Letters.h"
#include "richtext/model/RtRTFText.h"

#include <array>
#include <cstdint>

class TRtLetterEdges {
public:
    explicit TRtLetterEdges(const TRtRTFText& text);

    // Starts again at a letter's edge (a paragraph's start).
    void Restart() {
        lead_ = false;
        base_ = -1;
    }
    // Whether the byte of a line that holds attributes, of the format given,
    // starts a letter.
    bool Starts(uint8_t byte, uint32_t format) {
        if (format != format_) Enter(format);
        return Starts(byte);
    }
    // The same for a byte of a line without attributes (in the text's current look, never paired).
    bool StartsPlain(uint8_t byte) {
        if (format_ != kPlain) EnterPlain();
        return Starts(byte);
    }
    // The letters that start in a run of bytes of one format.
    uint32_t Count(const uint8_t* bytes, uint32_t count, uint32_t format);
    // The same, where the run's last `leadTail` bytes may each start a
    // letter of two bytes (TRtRTFText::LeadTail): those pair by turns,
    // counted without a look at each.
    uint32_t CountEndingInLeads(const uint8_t* bytes, uint32_t count, uint32_t format, uint32_t leadTail);
    // The code page of the bytes fed last.
    uint8_t Charset() const { return letters_.Charset(); }
    // The letter of one byte, or of a letter's two, in the code page of the bytes fed last.
    char16_t Code(uint8_t byte) const { return letters_.Of(byte); }
    char16_t Code(uint8_t first, uint8_t second) const { return letters_.Of(first, second); }

    // Whether a place of a paragraph stands inside a letter read so: after
    // the lead byte of a double-byte letter, or before a tone mark that
    // spells one letter with the Vietnamese letter before it.
    static bool PartsLetter(const TRtRTFText& text, const TLine* line, int32_t at);

private:
    static constexpr uint32_t kPlain = UINT32_MAX - 1;
    static constexpr uint32_t kNone = UINT32_MAX;

    const TRtRTFText& text_;
    uint32_t format_ = kNone;
    TCharsetLetters letters_{0};
    const std::array<bool, 256>* leads_ = nullptr;
    bool vietnamese_ = false;
    bool lead_ = false;  // the byte before is a lead byte whose letter goes on
    int32_t base_ = -1;  // a Vietnamese letter before that a tone mark may join

    bool Starts(uint8_t byte) {
        if (lead_) {
            lead_ = false;
            return false;
        }
        if (base_ >= 0 && IsCombiningByte(byte, kVietnameseCharset) && VietnameseLetter(uint8_t(base_), byte)) {
            base_ = -1;
            return false;
        }
        lead_ = (*leads_)[byte];
        base_ = vietnamese_ ? byte : -1;
        return true;
    }
    void Enter(uint32_t format);
    void EnterPlain();
    void EnterCharset(uint8_t charset, bool pairs);
};
