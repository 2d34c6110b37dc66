#pragma once
// The character sets an RTF file's header names (\ansi, \mac, \pc, \pca,
// \ansicpgN) for the fonts that name no charset. The Windows code pages are
// charsets the text model keeps bytes in; the Macintosh and the two DOS code
// pages are not: their bytes are read as the letters they stand for there,
// as a "\u" letter is. Both RTF readers, the rich-text engine's and the
// label's, read them so. (A font that names the Macintosh charset,
// \fcharset77, keeps its bytes in that charset.)

#include <cstddef>
#include <cstdint>
#include <string_view>

// The face RTF's readers give text that names no font where the header
// names no default font ("\deff") but a font table: the face Word gives it,
// whose metric twin Liberation Serif LibreOffice shows. Both RTF readers,
// the rich-text engine's and the label's, read such text in it.
inline constexpr std::string_view kRtfDefaultFace = "Times New Roman";

// Code pages whose bytes no charset of the text model keeps.
inline constexpr int32_t kRtfMacCodePage = 10000;
inline constexpr int32_t kRtfPcCodePage = 437;
inline constexpr int32_t kRtfPcaCodePage = 850;

// The code page of a font that names the default charset (\fcharset1): the
// system's, which is UTF-8 where the programs that write such fonts with
// letters beyond ASCII run. Its bytes that spell a letter in UTF-8 are read
// as that letter; the others as Windows-1252, the code page of the text
// model's default charset (a text written on Windows).
inline constexpr int32_t kRtfSystemCodePage = 65001;

// The number of bytes of the UTF-8 sequence that a byte starts (2 to 4); 0
// for a byte that starts none.
size_t RtUtf8SequenceLength(uint8_t lead);
// The length of the UTF-8 sequence of a letter beyond ASCII at `at`, and the
// letter; 0 where the bytes there spell none (a sequence cut short, an
// overlong form, a surrogate, a code beyond U+10FFFF).
size_t RtUtf8LetterAt(std::string_view bytes, size_t at, char32_t& letter);

// The code page a character-set word of the header names ("ansi" 1252,
// "mac", "pc", "pca", "ansicpg" its value); 0 for other words.
int32_t RtRtfHeaderCodePage(std::string_view word, int32_t value);
// The charset of a Windows code page (1250 Central European ... 950
// traditional Chinese); -1 for the ANSI one (1252) and those without one.
int32_t RtCharsetOfCodePage(int32_t codePage);
// Whether the code page's bytes are none of a charset of the text model
// (Macintosh, DOS), so that they are read as letters.
bool RtIsForeignCodePage(int32_t codePage);
// The letter of a byte of such a code page (bytes below 128 are ASCII);
// the byte itself for other code pages.
char16_t RtForeignCodePageLetter(uint8_t byte, int32_t codePage);
