#pragma once
// Letters as a reader counts them (grapheme clusters): a letter written as a
// surrogate pair, or with combining marks after it, is one letter however
// many UTF-16 units it takes.

#include <cstddef>
#include <string_view>
#include <vector>

// Where each letter of the text ends, in UTF-16 units, in order.
std::vector<size_t> GraphemeEnds(std::u16string_view text);
// The UTF-16 length of the first letters of the text (the whole text when it
// has no more).
size_t GraphemePrefixLength(std::u16string_view text, size_t letters);
size_t GraphemeCount(std::u16string_view text);
