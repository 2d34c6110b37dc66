#include "platform/gdi/FontLinks.h"

#include <gtest/gtest.h>

#include <string_view>

namespace gdi {
namespace {

// Chinese characters and the signs that scripts share are taken, in text of
// a Chinese, Japanese or Korean code page, from the faces of that code page's
// language, which draw them in its forms; letters of a script of their own
// keep their script's language in any text.
TEST(FontLinks, TheTextsCodePageNamesTheLanguageOfChineseCharacters) {
    const struct {
        char32_t code;
        uint8_t charset;
        std::string_view language;
    } cases[] = {
        {U'\u6587', 0, "zh-cn"},  {U'\u6587', 134, "zh-cn"}, {U'\u6587', 136, "zh-tw"}, {U'\u6587', 128, "ja"},
        {U'\u6587', 129, "ko"},   {U'\u6587', 204, "zh-cn"}, {U'\uFF0C', 128, "ja"},    {U'\uFF0C', 0, ""},
        {U'\u304B', 134, "ja"},   {U'\uD55C', 128, "ko"},    {U'\u0416', 134, "ru"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LinkLanguage(c.code, c.charset), c.language) << std::hex << uint32_t(c.code) << std::dec << " "
                                                               << int(c.charset);
    }
}

}  // namespace
}  // namespace gdi
