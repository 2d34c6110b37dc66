#pragma once
// 8-bit text in the character set that a font names. Rich text keeps its
// characters as bytes of its fonts' charsets: Windows-1252 for the ANSI and
// default charsets, the Windows code page of each national charset, and for
// the symbol charset the private-use characters U+F000 + byte that symbol
// fonts are drawn with. The double-byte charsets (Japanese, Chinese, Korean)
// take two bytes for a character whose first byte is a lead byte. Decoding is
// total: a byte or pair without a character becomes U+FFFD. Where a letter
// starts and ends in the bytes is the rule of letters (foundation/Letters.h).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TCharsetText {
    std::u16string Text;
    // For every UTF-16 unit of Text: one past the last byte it was made from.
    std::vector<uint32_t> ByteEnd;
};

TCharsetText DecodeCharsetText(std::string_view bytes, uint8_t charset);
std::u16string CharsetToWide(std::string_view bytes, uint8_t charset);
// Whether CharsetToWide(bytes, charset) is `letters`: in a charset of one
// byte a letter compared byte by byte, without making the decoded text (a
// paste of megabytes asks it of its whole text).
bool CharsetReadsAs(std::string_view bytes, uint8_t charset, std::u16string_view letters);
// CharsetToWide's text appended to `out`.
void AppendCharsetText(std::string_view bytes, uint8_t charset, std::u16string& out);
// True for the charsets whose characters may take two bytes.
bool IsDoubleByteCharset(uint8_t charset);
// True for the Hebrew and Arabic charsets, whose letters run right to left.
inline constexpr bool IsRightToLeftCharset(uint8_t charset) { return charset == 177 || charset == 178; }
// The character of one byte in a single-byte charset (or in the symbol charset).
char16_t CharsetByteToUnicode(uint8_t byte, uint8_t charset);
// The byte of a character in a single-byte charset (or in the symbol
// charset); codes below 128 are their own byte. False when the charset lacks
// the character (always beyond 127 for a double-byte charset).
bool UnicodeToCharsetByte(char32_t code, uint8_t charset, uint8_t& byte);
// As UnicodeToCharsetByte, and a symbol font's own codes U+F020 to U+F0FF,
// which its bytes read as, are their low byte.
bool FontLetterByte(char32_t code, uint8_t charset, uint8_t& byte);
// The charsets, in the order tried, in which a font is taken for a character
// its own charset lacks: Western, Cyrillic, Greek, Central European, Turkish,
// Baltic, Hebrew, Arabic, Vietnamese, Thai.
inline constexpr uint8_t kVariantCharsets[] = {0, 204, 161, 238, 162, 186, 177, 178, 163, 222};
// The double-byte charsets, in the order tried for a character that no
// single-byte one holds: simplified Chinese, Japanese, Korean, traditional
// Chinese.
inline constexpr uint8_t kDoubleByteCharsets[] = {134, 128, 129, 136};
// The double-byte charset of a letter's own script, tried before the others:
// Japanese for kana, Korean for Hangul; 0 for letters that several share
// (Chinese characters, signs) and any other.
uint8_t ScriptDoubleByteCharset(char32_t code);
// The bytes of a letter in the double-byte charset of its script, else in the
// first double-byte charset that holds it; false where none does.
bool DoubleByteSpelling(char32_t code, uint8_t& charset, std::string& bytes);
// The bytes of a character beyond 127 in a double-byte charset: two, or one
// for the single-byte characters it has (half-width katakana); U+FFFD, the
// letter of damaged or unknown bytes, is the charset's byte of no letter
// (CharsetNoLetterByte), one letter that joins no neighbour. False when the
// charset lacks the character or is no double-byte one.
bool UnicodeToDoubleByte(char32_t code, uint8_t charset, std::string& bytes);
// Text as bytes of a charset: a letter as its byte, or its two bytes in a
// double-byte charset, or as its letter and tone mark where the Vietnamese
// code page spells it so; '?' for one the charset lacks, and *lossless (when
// given) then false.
std::string WideToCharset(std::u16string_view text, uint8_t charset, bool* lossless = nullptr);
// The charset a font is taken in for a character, and the character's byte
// there: its own charset when that holds it, else the first variant charset
// that does. False when none holds it.
bool CharsetHolding(char32_t code, uint8_t own, uint8_t& charset, uint8_t& byte);
// The Vietnamese code page (Windows-1258, charset 163) spells most
// Vietnamese letters as the letter without its tone mark and a combining tone
// mark: ế as ê and the acute. The two bytes of such a letter; false for a
// letter that the code page holds whole, or cannot spell so.
inline constexpr uint8_t kVietnameseCharset = 163;
bool VietnameseSpelling(char32_t code, std::string& bytes);
// The letter that a base byte and a tone mark's byte of that code page spell
// (a, 0xD2: ả); 0 when the second byte is no tone mark or they spell none.
char16_t VietnameseLetter(uint8_t base, uint8_t mark);
// The character of one letter's bytes in a double-byte charset: a lead byte
// and its second byte, or a single byte beyond 127 (half-width katakana,
// the euro of simplified Chinese); U+FFFD when the charset has none there.
char16_t DoubleByteLetter(std::string_view bytes, uint8_t charset);
// A byte of a double-byte charset that is no letter and starts none (its
// U+FFFD): what a lead byte without a second byte is kept as, a letter of
// its own that no byte after it pairs with. 0 for other charsets.
uint8_t CharsetNoLetterByte(uint8_t charset);
// The letter that other readers of RTF, LibreOffice among them, read the
// byte of no letter as when it stands alone (Shift-JIS FF: "…", as every
// other byte of that code page spells a letter); 0 where they read none.
char16_t NoLetterByteReadElsewhere(uint8_t byte, uint8_t charset);
// The letters of one charset by their bytes, its tables looked up once: a
// letter of one byte, a double-byte letter's two bytes, or a Vietnamese
// letter spelt as its base and tone mark (as DoubleByteLetter,
// CharsetByteToUnicode and VietnameseLetter read them; U+FFFD for bytes that
// spell no letter).
class TCharsetLetters {
public:
    explicit TCharsetLetters(uint8_t charset);
    uint8_t Charset() const { return charset_; }
    char16_t Of(uint8_t byte) const;
    char16_t Of(uint8_t first, uint8_t second) const;

private:
    uint8_t charset_ = 0;
    const char16_t* doubleByte_ = nullptr;  // by lead byte times 256 plus the second, or the byte alone
    const std::array<char16_t, 256>* single_ = nullptr;
};
