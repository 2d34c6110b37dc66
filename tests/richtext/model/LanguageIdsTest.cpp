#include "richtext/model/RtLanguageIds.h"

#include <gtest/gtest.h>

// The charset of a language id is the Windows code page of its letters:
// languages written in two scripts follow the script of the id, a region
// without an entry of its own follows its primary language, and an id
// without a language (0, or one unknown) is Western.
TEST(LanguageIds, EachLanguageTakesTheCodePageOfItsLetters) {
    struct Case {
        int32_t id;
        int charset;
    };
    const Case cases[] = {
        {0, 0},         {0x007F, 0},    {0x0409, 0},    {0x0407, 0},    {0x0C0A, 0},    {0x0439, 0},
        {0x0437, 0},    {0x0405, 238},  {0x0415, 238},  {0x041A, 238},  {0x041C, 238},  {0x0442, 238},
        {0x081A, 238},  {0x0C1A, 204},  {0x141A, 238},  {0x201A, 204},  {0x0419, 204},  {0x0819, 204},
        {0x0402, 204},  {0x0428, 204},  {0x0450, 204},  {0x082C, 204},  {0x0843, 204},  {0x041F, 162},
        {0x042C, 162},  {0x0443, 162},  {0x0408, 161},  {0x040D, 177},  {0x0401, 178},  {0x0801, 178},
        {0x0429, 178},  {0x0420, 178},  {0x0463, 178},  {0x0425, 186},  {0x0426, 186},  {0x0427, 186},
        {0x041E, 222},  {0x042A, 163},  {0x0411, 128},  {0x0412, 129},  {0x0804, 134},  {0x1004, 134},
        {0x0404, 136},  {0x0C04, 136},  {0x1404, 136},
    };
    for (const Case& c : cases) EXPECT_EQ(int(RtLanguageCharset(c.id)), c.charset) << std::hex << "language 0x" << c.id;
}
