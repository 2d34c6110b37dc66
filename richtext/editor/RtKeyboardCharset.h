#pragma once
// The character set that text typed in a language is written in, as the
// charset byte of a font (0 Western, 161 Greek, 204 Cyrillic, ...).

#include <cstdint>

class QLocale;

uint8_t CharsetForKeyboardLocale(const QLocale& locale);
