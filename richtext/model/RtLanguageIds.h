#pragma once
// The Windows language ids that rich text marks its runs with (RTF's
// "\lang"): the conventions (date forms, day and month names) and the code
// page of each language, and the code page of the letters of a locale.

#include <QtCore/QLocale>

#include <cstdint>

// The locale of a language id; the program's language for 0 and for an id
// of a language Qt does not know.
QLocale RtLanguageLocale(int32_t language);
// The charset whose code page holds the language's letters: 0 (Windows-1252)
// for 0, the Western languages and ids it does not know.
uint8_t RtLanguageCharset(int32_t language);
// The character set that text in a locale's language (a language id's, a
// keyboard's) is written in, as the charset byte of a font (0 Western, 161
// Greek, 204 Cyrillic, ...); languages written in two scripts follow the
// locale's script.
uint8_t CharsetForKeyboardLocale(const QLocale& locale);
