/*
 * Splits the text at commas and parses each item into the next free pair until `count` units are
 * used: "1-3,5,7" with count 4 gives (1,3), (5,0), (7,0), (0,0).
 */
#include "richtext/layout/RtPageRanges.h"

#include <algorithm>
#include <charconv>

namespace {

bool ParsePageNumber(const std::string& text, int32_t& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && *begin == ' ') ++begin;
    // Parsing stops at the first non-digit, so "5x" reads as 5; a number too large for int32_t
    // fails.
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && result.ptr != begin;
}

}  // namespace

std::vector<std::pair<int32_t, int32_t>> ParsePageRanges(const std::string& text, int32_t count) {
    std::vector<std::pair<int32_t, int32_t>> ranges(size_t(std::max(count, 0)), {0, 0});
    int32_t used = 0;
    size_t pair = 0;
    size_t start = 0;
    while (start <= text.size() && used < count) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string item = text.substr(start, comma - start);
        // After the last item this is size + 1, which ends the loop.
        start = comma + 1;
        const size_t dash = item.find('-');
        if (dash == std::string::npos) {
            int32_t page = 0;
            if (!ParsePageNumber(item, page)) continue;
            // `pair` never exceeds `used`, which is below `count` here, so the index is in range.
            ranges[pair++].first = page;
            ++used;
        } else {
            int32_t from = 0;
            int32_t to = 0;
            if (!ParsePageNumber(item.substr(0, dash), from)) from = 0;
            if (!ParsePageNumber(item.substr(dash + 1, 20), to)) to = 0;
            ranges[pair++] = {from, to};
            used += 2;
        }
        if (pair >= ranges.size()) break;
    }
    return ranges;
}
