/*
 * Checks that ServerTextExcerpt turns server answers into a few short, readable lines and marks a
 * cut with "...".
 */
#include "cd/net/NetText.h"

#include <gtest/gtest.h>

#include <string>

using nettext::kExcerptLineLength;
using nettext::ServerTextExcerpt;

TEST(ServerTextExcerpt, KeepsTheStartOfLongTextsReadable) {
    EXPECT_EQ(ServerTextExcerpt(""), "");
    EXPECT_EQ(ServerTextExcerpt("500 Error\r\n"), "500 Error");
    // Tab and control character become blanks, the lone "\r" a line break, and the blank lines at
    // the end go.
    EXPECT_EQ(ServerTextExcerpt("a\tb\x01" "c\rd\n\r\n  \r\n"), "a b c\nd");
    std::string lines;
    for (int i = 0; i < 20; ++i) lines += "Zeile " + std::to_string(i) + "\r\n";
    EXPECT_EQ(ServerTextExcerpt(lines), "Zeile 0\nZeile 1\nZeile 2\nZeile 3\nZeile 4\nZeile 5\nZeile 6\nZeile 7\n...");
    const std::string huge(1 << 20, 'y');
    EXPECT_EQ(ServerTextExcerpt(huge), std::string(kExcerptLineLength, 'y') + "...");
    // Text behind the eighth line changes nothing, however long.
    EXPECT_EQ(ServerTextExcerpt(lines + std::string(1 << 20, '\n') + "z"), ServerTextExcerpt(lines));
}
