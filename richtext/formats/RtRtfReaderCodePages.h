#pragma once
// The character sets an RTF file's header names (\ansi, \mac, \pc, \pca,
// \ansicpgN) for the fonts that name no charset. The Windows code pages are
// charsets the text model keeps bytes in; the Macintosh and the two DOS code
// pages are not: their bytes are read as the letters they stand for there,
// as a "\u" letter is. Both RTF readers, the rich-text engine's and the
// label's, read them so. (A font that names the Macintosh charset,
// \fcharset77, keeps its bytes in that charset.)

#include <cstdint>
#include <string_view>

// Code pages whose bytes no charset of the text model keeps.
inline constexpr int32_t kRtfMacCodePage = 10000;
inline constexpr int32_t kRtfPcCodePage = 437;
inline constexpr int32_t kRtfPcaCodePage = 850;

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
