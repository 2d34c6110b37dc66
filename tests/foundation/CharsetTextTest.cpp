// Bytes of a font's character set as Unicode, with the bytes each character came from.
#include "foundation/CharsetText.h"
#include "foundation/Letters.h"

#include "foundation/Codepage1252.h"

#include <QtCore/QString>
#include <QtCore/QStringEncoder>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(CharsetText, DecodesByTheCharsetsCodePage) {
    struct Case {
        uint8_t charset;
        std::string bytes;
        std::u16string text;
        std::vector<uint32_t> byteEnd;
    };
    const Case cases[] = {
        {0, "Gr\xFC\xDF" "e\x80", u"Grüße€", {1, 2, 3, 4, 5, 6}},
        {1, "\x93x\x94", u"“x”", {1, 2, 3}},
        {2, "a\xB7", u"\uF061\uF0B7", {1, 2}},  // symbol fonts: the private-use characters
        {204, "\xC0\xE1", u"Аб", {1, 2}},
        {238, "\x8A\xB9", u"Šą", {1, 2}},
        {161, "\xC1\xE9", u"Αι", {1, 2}},
        {128, "a\x82\xA0" "b\xB1", u"aあbｱ", {1, 3, 4, 5}},  // Shift-JIS: a pair and a half-width kana
        {134, "\xD6\xD0x\xB0", u"中x\uFFFD", {2, 3, 4}},  // a lead byte at the end stands alone
        {99, "\x80", u"€", {1}},  // a charset without a code page of its own: Windows-1252
        {255, "\x1A\x1C\x7F\x81", u"\x1A\x1C\x7Fü", {1, 2, 3, 4}},  // the DOS code page: below 128 as everywhere
        // Shift-JIS bytes that the codec reads as no letter alone, as LibreOffice reads them; FF ("…"
        // there) is the byte of no letter, which the RTF reader reads as "…" spelt 81 63.
        {128, "\x80\xA0\xFD\xFE\xFFx", u"\\\u00A0©™\uFFFDx", {1, 2, 3, 4, 5, 6}},
        {129, "\x81\xFFx", u"\uFFFDx", {2, 3}},  // a lead byte and one that is no second byte: one letter, none
    };
    for (const Case& c : cases) {
        const TCharsetText decoded = DecodeCharsetText(c.bytes, c.charset);
        EXPECT_EQ(decoded.Text, c.text) << int(c.charset);
        EXPECT_EQ(decoded.ByteEnd, c.byteEnd) << int(c.charset);
    }
    EXPECT_EQ(CharsetCharLength("\x82\xA0", 0, 128), 2u);
    EXPECT_EQ(CharsetCharLength("\x82", 0, 128), 1u);
    EXPECT_EQ(CharsetCharLength("\x82\xA0", 0, 0), 1u);
}

// A character's byte is the lowest byte that the code page decodes to it,
// for every character of 16 bits in every single-byte charset; in a
// double-byte one a letter's bytes decode to it.
// Whether a charset reads bytes as given letters is what decoding them
// and comparing says, for bytes and letters of every script: Windows-1252
// bytes of the letters (as a paste makes them), letters decoded from
// random bytes and one of them changed, letters and marks alone, decomposed
// letters, double-byte letters, in every charset that has a code page, the
// symbol and default ones and one that has none.
TEST(CharsetText, ReadsAsTheLettersItDecodesTo) {
    const std::u16string letters = u"aZ09 é€ŠœŸ" u"αΩ" u"жЯ" u"אש" u"عم" u"ไก" u"ệơ" u"中文字" u"あア" u"한글" u"\u0301\u0323\u05B8"
                                   u"e\u0301" u"\u1100\u1161" u"\uF061\uFFFD";
    const std::vector<uint8_t> charsets = {0, 1, 2, 77, 128, 129, 134, 136, 161, 162, 163, 177, 178, 186, 204, 222, 238, 99};
    std::mt19937 random(1217);
    int readAs = 0;
    for (int round = 0; round < 3000; ++round) {
        const uint8_t charset = charsets[random() % charsets.size()];
        std::string bytes;
        std::u16string text;
        const size_t length = random() % 12;
        if (round % 3 == 0) {
            for (size_t i = 0; i < length; ++i) text += letters[random() % letters.size()];
            bytes = WideToAnsi(text);
        } else {
            for (size_t i = 0; i < length; ++i) bytes += char(random() % 256);
            text = CharsetToWide(bytes, charset);
            if (round % 3 == 2 && !text.empty()) text[random() % text.size()] = letters[random() % letters.size()];
        }
        SCOPED_TRACE(testing::Message() << "charset " << int(charset) << ", round " << round);
        const bool expected = CharsetToWide(bytes, charset) == text;
        EXPECT_EQ(CharsetReadsAs(bytes, charset, text), expected);
        readAs += expected;
    }
    EXPECT_GT(readAs, 1000) << "the cases that read as the letters are many";
}

TEST(CharsetText, EncodesAsTheCodePageDecodes) {
    for (const int charset : {0, 77, 161, 162, 163, 177, 178, 186, 204, 222, 238, 255}) {
        std::vector<int> lowest(0x10000, -1);
        for (int b = 255; b >= 0; --b) lowest[CharsetByteToUnicode(uint8_t(b), uint8_t(charset))] = b;
        for (char32_t code = 0; code < 0x10000; ++code) {
            uint8_t byte = 0;
            const bool held = UnicodeToCharsetByte(code, uint8_t(charset), byte);
            const int expected = code == 0xFFFD ? -1 : lowest[code];
            ASSERT_EQ(held ? int(byte) : -1, expected) << charset << " " << std::hex << int(code);
        }
    }
    for (const int charset : {128, 129, 134, 136}) {
        // A letter decodes to the same character in a text as on its own:
        // bytes without one give U+FFFD in both.
        for (int first = 0x80; first <= 0xFF; ++first) {
            const bool lead = IsCharsetLeadByte(uint8_t(first), uint8_t(charset));
            for (int second = lead ? 0x40 : 0; second <= (lead ? 0xFF : 0); ++second) {
                std::string bytes(1, char(first));
                if (lead) bytes += char(second);
                const std::u16string text = DecodeCharsetText(bytes, uint8_t(charset)).Text;
                ASSERT_EQ(text, std::u16string(1, DoubleByteLetter(bytes, uint8_t(charset))))
                    << charset << " " << std::hex << first << " " << second;
            }
        }
        for (const char32_t code : {U'中', U'あ', U'ｱ', U'한', U'·', U'Ж'}) {
            std::string bytes;
            if (UnicodeToDoubleByte(code, uint8_t(charset), bytes)) {
                EXPECT_EQ(DoubleByteLetter(bytes, uint8_t(charset)), code) << charset << " " << int(code);
            }
        }
        // U+FFFD, the letter of bytes that spell none, is one letter that
        // takes no letter after it (the encoder spells it as a pair that is
        // none, FC FC in Shift-JIS, whose second lead byte takes the "C").
        std::string bytes;
        ASSERT_TRUE(UnicodeToDoubleByte(0xFFFD, uint8_t(charset), bytes)) << charset;
        EXPECT_EQ(DecodeCharsetText(bytes + "C", uint8_t(charset)).Text, u"\uFFFDC") << charset;
        EXPECT_EQ(DecodeCharsetText(bytes + "\x82\xA0", uint8_t(charset)).Text.front(), u'\uFFFD') << charset;
        EXPECT_EQ(DecodeCharsetText(bytes + "\x82\xA0", uint8_t(charset)).Text.size(), 2u) << charset;
    }
}

// Letters asked for again and again, in the double-byte code pages in turn
// (as a typed letter is), in random order: each time the bytes that the code
// page's own encoder gives the letter alone, where they read back as it.
TEST(CharsetText, DoubleByteSpellingsAskedAgainAreTheEncodersOwn) {
    const std::pair<uint8_t, const char*> pages[] = {{128, "Shift_JIS"}, {129, "windows-949"}, {134, "GBK"}, {136, "Big5"}};
    std::mt19937 random(31);
    std::vector<char32_t> codes{U'中', U'あ', U'ｱ', U'한', U'·', U'Ж', U'é', 0xD800, 0xE000, 0xFFFF};
    for (int n = 0; n < 300; ++n) codes.push_back(std::uniform_int_distribution<char32_t>(0x80, 0xFFFF)(random));
    for (int n = 0; n < 300; ++n) codes.push_back(std::uniform_int_distribution<char32_t>(0x4E00, 0x9FFF)(random));
    int32_t held = 0;
    for (int step = 0; step < 6000; ++step) {
        const char32_t code = codes[std::uniform_int_distribution<size_t>(0, codes.size() - 1)(random)];
        const auto& [charset, name] = pages[std::uniform_int_distribution<size_t>(0, 3)(random)];
        std::string expected;
        if (code < 0xD800 || code > 0xDFFF) {
            QStringEncoder encoder(name, QStringEncoder::Flag::Stateless);
            const char16_t unit = char16_t(code);
            const QByteArray encoded = encoder.encode(QStringView(&unit, 1));
            const std::string bytes(encoded.constData(), size_t(encoded.size()));
            if (!encoder.hasError() && !bytes.empty() && bytes.size() <= 2 &&
                DecodeCharsetText(bytes, charset).Text == std::u16string(1, unit)) {
                expected = bytes;
            }
        }
        std::string bytes = "unchanged";
        const bool found = UnicodeToDoubleByte(code, charset, bytes);
        ASSERT_EQ(found ? bytes : std::string(), expected) << int(charset) << " " << std::hex << int(code);
        if (!found) ASSERT_EQ(bytes, "unchanged");
        held += found;
        std::string none;
        ASSERT_FALSE(UnicodeToDoubleByte(code, 0, none));
    }
    EXPECT_GT(held, 2000);
}

// A letter and the combining marks after it are one letter: the tone marks
// of Windows-1258, the points of Windows-1255, the marks of Windows-874;
// the same bytes are letters of their own in code pages without marks.
TEST(CharsetText, LettersKeepTheirCombiningMarks) {
    const struct {
        const char* name;
        uint8_t charset;
        std::string bytes;
        std::vector<size_t> letters;  // the length of each letter
    } cases[] = {
        {"a letter and its tone mark", 163, "a\xEC" "b", {2, 1}},
        {"ê and the tilde, then the dot below on o", 163, "\xEA\xDE" "o\xF2", {2, 2}},
        {"two marks on one letter", 163, "o\xDE\xF2", {3}},
        {"a mark after a tab stands alone", 163, "\t\xEC", {1, 1}},
        {"a mark that starts the text stands alone", 163, "\xEC" "a", {1, 1}},
        {"the same bytes in Windows-1252 are letters", 0, "a\xEC\xDE\xF2", {1, 1, 1, 1}},
        {"a Hebrew letter and its point (qamats)", 177, "\xE0\xC8", {2}},
        {"a Thai consonant and its vowel mark above", 222, "\xA1\xD4", {2}},
        {"a double-byte letter", 128, "\x82\xA0" "a", {2, 1}},
    };
    for (const auto& c : cases) {
        std::vector<size_t> letters;
        for (size_t at = 0; at < c.bytes.size(); at += letters.back()) letters.push_back(CharsetLetterLength(c.bytes, at, c.charset));
        EXPECT_EQ(letters, c.letters) << c.name;
        // As Unicode, the same letters.
        if (c.charset == 128) continue;
        const std::u16string text = CharsetToWide(c.bytes, c.charset);
        std::vector<size_t> units;
        for (size_t at = 0; at < text.size(); at += units.back()) units.push_back(LetterEnd(text, at) - at);
        EXPECT_EQ(units, c.letters) << c.name;
    }
    EXPECT_TRUE(HasCombiningBytes(163));
    EXPECT_FALSE(HasCombiningBytes(0));
    EXPECT_FALSE(HasCombiningBytes(128));
}

}  // namespace

// The Vietnamese code page spells the letters it lacks as a letter and a
// tone mark: the two bytes read as that letter, and the pair is that letter
// again; a letter it holds whole has no such spelling.
TEST(CharsetText, VietnameseLettersSpeltWithATone) {
    int spelt = 0;
    for (char32_t code = 0x80; code < 0x10000; ++code) {
        std::string bytes;
        if (!VietnameseSpelling(code, bytes)) continue;
        ++spelt;
        ASSERT_EQ(bytes.size(), 2u);
        const QString read = QString::fromStdU16String(CharsetToWide(bytes, 163)).normalized(QString::NormalizationForm_C);
        ASSERT_EQ(read, QString(QChar(char16_t(code)))) << std::hex << int(code);
        ASSERT_EQ(VietnameseLetter(uint8_t(bytes[0]), uint8_t(bytes[1])), code) << std::hex << int(code);
    }
    EXPECT_GE(spelt, 100);  // Vietnamese letters with their tones, upper and lower case
    for (const char32_t code : {U'ế', U'ệ', U'ấ', U'ộ', U'ố', U'ồ', U'ờ', U'ợ', U'ữ', U'ở', U'ả', U'ạ', U'ặ', U'ậ', U'ã'}) {
        std::string bytes;
        EXPECT_TRUE(VietnameseSpelling(code, bytes)) << int(code);
    }
    std::string bytes;
    for (const char32_t code : {U'a', U'À', U'ê', U'ơ', U'Ж'}) EXPECT_FALSE(VietnameseSpelling(code, bytes)) << int(code);
    EXPECT_EQ(VietnameseLetter('A', 0xCC), 0) << "A with a grave is a letter of its own: À";
    EXPECT_EQ(VietnameseLetter('a', 'b'), 0);
    EXPECT_EQ(VietnameseLetter(0xEA, 0xEC), u'ế');
}

// A text in a charset: each letter as its byte, its two bytes, or its letter
// and tone mark as Windows-1258 spells it; "?" where the charset lacks it.
TEST(CharsetText, TextInACharset) {
    const struct {
        std::u16string text;
        uint8_t charset;
        std::string bytes;
        bool lossless;
    } cases[] = {
        {u"Dienstag, 15.", 0, "Dienstag, 15.", true},
        {u"2026年12月15日星期二", 134, "2026\xc4\xea" "12\xd4\xc2" "15\xc8\xd5\xd0\xc7\xc6\xda\xb6\xfe", true},
        {u"火曜日", 128, "\x89\xce\x97\x6a\x93\xfa", true},
        {u"вторник", 204, "\xe2\xf2\xee\xf0\xed\xe8\xea", true},
        {u"Thứ Ba", 163, "Th\xfd\xec" " Ba", true},
        {u"Thứ", 0, "Th?", false},
        {u"星", 204, "?", false},
    };
    for (const auto& c : cases) {
        bool lossless = !c.lossless;
        EXPECT_EQ(WideToCharset(c.text, c.charset, &lossless), c.bytes) << int(c.charset);
        EXPECT_EQ(lossless, c.lossless) << int(c.charset);
    }
}
