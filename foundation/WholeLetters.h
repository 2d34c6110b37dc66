#pragma once
// Letters that come from outside (keys, input methods, the clipboard, drops,
// text files) as the text keeps them. Other programs hand a letter over as
// its base and the combining marks after it (decomposed, as macOS and many
// web pages keep text) or whole. The text keeps bytes of code pages, which
// hold most accented letters whole and only a few marks alone: so a letter
// and its marks go in composed into the one letter a code page holds, and
// otherwise as the letters they are (a mark no code page holds is left out
// and counted, as any such letter is). Marks that compose into nothing keep
// the order they came in (a Hebrew point before or after a vowel).
// Korean comes so too, as conjoining jamo (file names from macOS): a leading
// consonant, a vowel and a trailing consonant go in as the one syllable
// they spell, which the Korean code page holds. A jamo that spells no
// syllable with its neighbours goes in as the letter of the same sound that
// the code page holds (its compatibility jamo, as input methods show a
// consonant alone), and a vowel jamo after such a consonant spells the
// syllable with it, so that jamo typed one at a time make their syllable.

#include "foundation/Letters.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

// Whether some code page of the text spells the letter: as a byte of a
// code page of one byte a letter, as the Vietnamese code page's letter and
// tone mark, or as a letter of a code page of two bytes.
bool CodePageHolds(char32_t code);

namespace whole_letters {

// A conjoining jamo as the letter of the same sound the Korean code page
// holds (its compatibility jamo); any other code as it is.
char32_t StandingAlone(char32_t code);
inline char32_t Alone(char32_t code) { return code >= 0x1100 && code <= 0x11FF ? StandingAlone(code) : code; }
// The leading jamo a compatibility consonant stands for where a vowel jamo
// follows it (0 for none).
char32_t LeadingJamoOf(char32_t code);
char32_t CodeAt(std::u16string_view text, size_t at);
inline size_t Width(char32_t code) { return code > 0xFFFF ? 2 : 1; }
// The first piece of a letter and its marks (at most `count` codes) that
// composes into one letter some code page holds: its length in codes and
// that letter; 1 and the first code where no longer piece does.
std::pair<size_t, char32_t> FirstPiece(const char32_t* codes, size_t count);
// Codes that may follow a letter as its marks start here (U+0300).
inline constexpr char16_t kFirstMark = 0x300;

}  // namespace whole_letters

// Calls take(letter, end) for each letter of the text as the text keeps it
// (see above), `end` one past the last UTF-16 unit of the text it was made
// of. What may join the letter before it is the rule of letters
// (ContinuesLetter).
template <typename Take>
void ForEachWholeLetter(std::u16string_view text, Take&& take) {
    using namespace whole_letters;
    constexpr size_t kLongest = 16;  // codes of a letter and marks tried together
    char32_t codes[kLongest];
    size_t ends[kLongest];
    for (size_t at = 0; at < text.size();) {
        const char32_t first = CodeAt(text, at);
        size_t end = at + Width(first);
        if (end >= text.size() || text[end] < kFirstMark || !ContinuesLetter(CodeAt(text, end))) {
            take(Alone(first), end);
            at = end;
            continue;
        }
        size_t count = 0;
        codes[count] = first;
        ends[count++] = end;
        while (count < kLongest && end < text.size() && text[end] >= kFirstMark && ContinuesLetter(CodeAt(text, end))) {
            codes[count] = CodeAt(text, end);
            end += Width(codes[count]);
            ends[count++] = end;
        }
        // A consonant standing alone before a vowel jamo is the syllable's leading consonant.
        if (const char32_t leading = LeadingJamoOf(first); leading != 0 && ::IsJoiningJamo(codes[1]) && codes[1] <= 0x1175) {
            codes[0] = leading;
        }
        for (size_t i = 0; i < count;) {
            const auto [length, letter] = FirstPiece(codes + i, count - i);
            take(Alone(letter), ends[i + length - 1]);
            i += length;
        }
        at = end;
    }
}

// A code appended as its one or two UTF-16 units.
inline void AppendUtf16(std::u16string& text, char32_t code) {
    if (code > 0xFFFF) {
        text += char16_t(0xD800 + ((code - 0x10000) >> 10));
        text += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
        text += char16_t(code);
    }
}

// The text's letters as ForEachWholeLetter gives them.
std::u16string WholeLetters(std::u16string_view text);
