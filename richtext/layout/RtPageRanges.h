#pragma once
// The page list of a print dialog ("1-3,5,7"): pages and ranges separated by
// commas. A page takes one unit of the room, a range two.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Fills `count` pairs (from, to), unused ones (0, 0); a page has to = 0.
// Items that are no number are left out; a side of a range that is no
// number stays 0.
std::vector<std::pair<int32_t, int32_t>> ParsePageRanges(const std::string& text, int32_t count);
