#pragma once
// What a letter is: the one home of the rules by which bytes and codes are
// letters, which every reader, writer, key, measure and drawer of text asks
// (the RTF reader and writer, the finder, the layout's measure and wrap,
// typing and the keys, pastes and drops, the UTF-16 view handed to input
// methods, the label's drawer and measure, the outline converter). A walk
// kept apart for speed (the layout's, the reader's streaming pairing) keeps
// to these rules and is held to them by tests on random bytes.
//
// - Bytes of a code page: a lead byte of a double-byte code page and the
//   byte after it are one letter where the code page spells a letter with the
//   two; a lead byte before a byte that spells none with it, before a group,
//   a control word or a letter given by its code (RTF), or at the end, is a
//   letter of its own, the letter of no letter (U+FFFD), and the byte after it
//   is a letter of its own. The byte of no letter (CharsetNoLetterByte) starts
//   no letter. A soft hyphen's place parts no letter: it stands before one.
// - Letters of Unicode: a letter and what goes on it (ContinuesLetter) are
//   one letter, as Unicode's grapheme clusters and Qt's cursor keep them.
// - Marks of the text that are no letters (soft-hyphen places, the word
//   checker's marks, looks that only the editor knows): the rich text's own,
//   richtext/model/Attr.h (afsMarksOfNoLook); two bytes that differ by them
//   alone are of one look.
// - Words: which letters' writing parts its words with blanks
//   (PartsWordsWithBlanks).

#include "foundation/CharsetText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// ---- bytes of a code page

// True when the byte may start a two-byte letter of a double-byte charset.
bool IsCharsetLeadByte(uint8_t byte, uint8_t charset);
// IsCharsetLeadByte of every byte of the charset (none for a charset of one
// byte a letter): a look-up for the loops over every byte of a text.
const std::array<bool, 256>& CharsetLeadBytes(uint8_t charset);
// Whether a lead byte and the byte after it are one letter: where the code
// page spells a letter with the two (Shift-JIS 82 A0, "あ"), not where it
// spells none (82 43: the lead byte alone, U+FFFD, then "C").
bool PairSpellsLetter(uint8_t lead, uint8_t second, const TCharsetLetters& letters);
bool PairSpellsLetter(uint8_t lead, uint8_t second, uint8_t charset);
// The number of bytes of the letter that starts at bytes[at] of mended
// bytes (MendLeadBytes; a text's bytes are kept so): two for a lead byte and
// the byte after it, else one.
size_t CharsetCharLength(std::string_view bytes, size_t at, uint8_t charset);
// The bytes of the letter that starts at bytes[at]: a double-byte letter's
// two, a letter with the combining marks after it, else one.
size_t CharsetLetterLength(std::string_view bytes, size_t at, uint8_t charset);
// Bytes of one look from outside (a file), mended so that each letter stays
// what it reads as whatever comes after it: a lead byte that spells no
// letter with the byte after it, or ends the bytes, becomes the code page's
// byte of no letter (U+FFFD, a letter of its own that takes no byte after
// it), and the byte after it stays a letter of its own. Whether any was.
// Bytes before `from`, mended already, stay as they are (a letter starts at `from`).
bool MendLeadBytes(std::string& bytes, uint8_t charset, size_t from = 0);
// Whether mended bytes end in a lead byte whose letter is still open (its
// second byte to come).
bool EndsInOpenLeadByte(std::string_view bytes, uint8_t charset);
// Whether an RTF control word between a lead byte and the next byte parts
// them (as LibreOffice reads them): every word but the hexadecimal escape
// (\') and the soft hyphen (\-), whose place stands before the letter. A
// group's brace parts them too.
bool RtfWordPartsLetter(std::string_view word);

// ---- letters of Unicode

// A combining mark (an accent, a tone mark, a point).
bool IsCombiningMark(char32_t code);
// Hangul jamo that join the letter before them: a vowel (U+1161 to U+1175)
// or a trailing consonant (U+11A8 to U+11C2).
inline bool IsJoiningJamo(char32_t code) { return code >= 0x1161 && code <= 0x11C2 && (code <= 0x1175 || code >= 0x11A8); }
// Whether a character goes on the letter before it as one letter, as
// Unicode's grapheme clusters (and so Qt's cursor) keep them: a combining
// mark, a character that is no mark but extends a cluster all the same
// (Thai and Lao AM, spelt after the consonant they follow; the zero-width
// joiner and non-joiner), and a Korean vowel or trailing consonant jamo,
// which spell a syllable with the letters before them. Not the half-width
// katakana sound marks (U+FF9E, U+FF9F), which Unicode's clusters take on
// too: the Japanese code page keeps them letters of their own.
bool ContinuesLetter(char32_t code);
// True for a byte of a single-byte charset whose character goes on the
// letter before it (ContinuesLetter): the tone marks of Windows-1258, the
// points of Windows-1255, the vowel marks and joiners of Windows-1256, the
// vowel and tone marks and AM of Windows-874. Never for a double-byte charset.
bool IsCombiningByte(uint8_t byte, uint8_t charset);
// True when some byte of the charset is a combining mark.
bool HasCombiningBytes(uint8_t charset);
// The end of the letter that starts at text[at]: after what goes on it
// (ContinuesLetter; nothing goes on a control character).
size_t LetterEnd(std::u16string_view text, size_t at);

// ---- words

// Whether the writing a letter belongs to parts its words with blanks (a
// word pasted right before another gets a blank after it only where both
// do). Writing whose lines break between its letters runs its words on:
// the scripts whose letters Unicode's line breaking gives the class of
// ideographs (ID: Chinese, kana, Yi, Bopomofo, Tangut) or of complex context
// (SA: Thai, Lao, Khmer, Myanmar, the Tai scripts, Ahom), the very scripts
// that CLDR's script metadata marks as breaking lines between letters, and
// those that part syllables with a sign of their own (the tsheg of Tibetan,
// Soyombo and Zanabazar Square) where others put a blank. A character of the
// East Asian blocks of signs and forms runs on with the letters it goes with
// whatever its script (the length mark "ー" and the iteration marks, of no
// script of their own; the ideographic signs; full-width Latin letters, which
// Unicode's line breaking takes as ideographs); any other of no script of
// its own (a digit, a sign) parts. Korean parts its words with blanks, though
// its lines break between syllables.
bool PartsWordsWithBlanks(char32_t letter);
