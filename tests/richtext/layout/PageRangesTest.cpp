/*
 * Checks that page lists are parsed into as many pairs as the limit, with unused ones left zero.
 */
#include "richtext/layout/RtPageRanges.h"

#include <gtest/gtest.h>

TEST(PageRanges, PagesTakeOneUnitAndRangesTwo) {
    using Ranges = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(ParsePageRanges("1-3,5,x,7", 4), (Ranges{{1, 3}, {5, 0}, {7, 0}, {0, 0}}));
    // Two ranges spend 2 + 2 = 4 units, so 7 is dropped although two pairs stay empty.
    EXPECT_EQ(ParsePageRanges("1-3,5-6,7", 4), (Ranges{{1, 3}, {5, 6}, {0, 0}, {0, 0}}));
    EXPECT_EQ(ParsePageRanges("-4,9-", 4), (Ranges{{0, 4}, {9, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(ParsePageRanges("", 2), (Ranges{{0, 0}, {0, 0}}));
    EXPECT_EQ(ParsePageRanges("2,3", 0), Ranges{});
}
