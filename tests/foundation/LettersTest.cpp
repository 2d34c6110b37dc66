// The rules of letters: where a letter starts and ends in the bytes of a
// code page, what goes on the letter before it, and which writing parts its
// words with blanks.
#include "foundation/CharsetText.h"
#include "foundation/Letters.h"

#include <QtCore/QChar>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Bytes of one look from a file, mended, in each double-byte code page: a
// lead byte stays with the byte after it only where the two spell a letter.
TEST(Letters, LeadBytesKeepOnlyTheLettersTheySpell) {
    struct Case {
        uint8_t charset;
        std::string bytes;
        std::u16string letters;  // as the mended bytes read
    };
    const Case cases[] = {
        {134, "A\xD6\xD0" "B", u"A中B"},
        {136, "A\xA4\xA4" "B", u"A中B"},
        {128, "A\x82\xA0" "B", u"AあB"},
        {129, "A\xB0\xA1" "B", u"A가B"},
        // A lead byte before a byte that spells no letter with it: the letter of no letter, and the byte its own.
        {128, "A\x82" "C B\x82 Ende.", u"A\uFFFDC B\uFFFD Ende."},
        {134, "\xD6\x20\xD6\xD0", u"\uFFFD 中"},
        {129, "\x81\xFFx", u"\uFFFD\uFFFDx"},
        // A lead byte at the end, and runs of lead bytes that pair from their start.
        {134, "\xD6\xD0\xD6", u"中\uFFFD"},
        {134, "\xB0\xA1\xB0\xA1", u"啊啊"},
        // The byte of no letter starts no letter.
        {134, "\xFF\xD6\xD0", u"\uFFFD中"},
    };
    for (const Case& c : cases) {
        std::string bytes = c.bytes;
        MendLeadBytes(bytes, c.charset);
        EXPECT_EQ(CharsetToWide(bytes, c.charset), c.letters) << c.bytes << " in " << int(c.charset);
        std::string again = bytes;
        EXPECT_FALSE(MendLeadBytes(again, c.charset)) << "mended bytes stay as they are: " << c.bytes;
        // Every letter of the mended bytes is one where the walk of mended bytes finds one.
        size_t letters = 0;
        for (size_t at = 0; at < bytes.size(); at += CharsetCharLength(bytes, at, c.charset)) ++letters;
        EXPECT_EQ(letters, c.letters.size()) << c.bytes;
    }
    EXPECT_TRUE(PairSpellsLetter(0x82, 0xA0, 128));
    EXPECT_FALSE(PairSpellsLetter(0x82, 'C', 128));
    EXPECT_FALSE(PairSpellsLetter(0xD6, 0xD0, 0));
}

// A lead byte that ends mended bytes is open; the bytes before its run of
// lead bytes start a letter, so the run pairs from its start.
TEST(Letters, AnOpenLeadByteIsOneOfAnOddRunAtTheEnd) {
    EXPECT_TRUE(EndsInOpenLeadByte("A\xD6", 134));
    EXPECT_FALSE(EndsInOpenLeadByte("A\xD6\xD0", 134));
    EXPECT_TRUE(EndsInOpenLeadByte("\xD6\xD0\xD6", 134));
    EXPECT_FALSE(EndsInOpenLeadByte("\xD6", 0));
    EXPECT_FALSE(EndsInOpenLeadByte("\x82\x40", 128));
    // The walk by runs agrees with the walk from the start, on random mended bytes.
    std::mt19937 random(11);
    for (const uint8_t charset : kDoubleByteCharsets) {
        for (int round = 0; round < 300; ++round) {
            std::string bytes(1 + random() % 12, '\0');
            for (char& b : bytes) b = char(random() % 3 == 0 ? 0x40 + random() % 0x40 : 0x80 + random() % 0x80);
            MendLeadBytes(bytes, charset);
            bytes.push_back(char(0x81 + random() % 0x7E));
            size_t at = 0;
            while (at + 1 < bytes.size()) at += CharsetCharLength(bytes, at, charset);
            EXPECT_EQ(EndsInOpenLeadByte(bytes, charset), at + 1 == bytes.size() && IsCharsetLeadByte(uint8_t(bytes.back()), charset));
        }
    }
}

// What RTF puts between a lead byte and the next byte parts them, as
// LibreOffice reads them, but a byte given in hex.
TEST(Letters, EveryRtfWordButAHexBytePartsALetter) {
    for (const char* word : {"-", "u", "b", "plain", "f", "uc", "~"}) EXPECT_TRUE(RtfWordPartsLetter(word)) << word;
    EXPECT_FALSE(RtfWordPartsLetter("'"));
}

// What goes on the letter before it: marks, Thai and Lao AM, the joiners,
// Korean vowel and trailing jamo; not the half-width sound marks, which the
// Japanese code page keeps letters of their own; nothing goes on a control
// character. LetterEnd, which the finder's pattern, the label's measure and
// the outline converter take, ends each letter after them.
TEST(Letters, WhatGoesOnTheLetterBefore) {
    struct Case {
        std::u16string text;
        std::vector<size_t> ends;
    };
    const Case cases[] = {
        {u"e\u0301a", {2, 3}},
        {u"\u0E19\u0E33 ok", {2, 3, 4, 5}},              // นำ
        {u"\u0E19\u0E49\u0E33", {3}},                     // น้ำ
        {u"\u0645\u06CC\u200C\u062E", {1, 3, 4}},         // the non-joiner goes on ی
        {u"a\u200Db", {2, 3}},
        {u"\u1100\u1161\u11A8", {3}},                     // jamo of one syllable
        {u"\uFF76\uFF9E", {1, 2}},                        // ｶﾞ: two letters
        {u"\t\u0301", {1, 2}},
        {u"\U0001F600\u0301", {3}},
        {u"\u0EB3", {1}},
    };
    for (const Case& c : cases) {
        std::vector<size_t> ends;
        for (size_t at = 0; at < c.text.size(); at = LetterEnd(c.text, at)) ends.push_back(LetterEnd(c.text, at));
        EXPECT_EQ(ends, c.ends) << QString::fromStdU16String(c.text).toStdString();
    }
    // The bytes of the single-byte code pages that go on the letter before them.
    EXPECT_TRUE(IsCombiningByte(0xD3, 222));   // Thai AM
    EXPECT_TRUE(IsCombiningByte(0xF2, 163));   // Vietnamese dot below
    EXPECT_TRUE(IsCombiningByte(0x9D, 178));   // the non-joiner of Windows-1256
    EXPECT_TRUE(IsCombiningByte(0xC8, 177));   // a Hebrew point
    EXPECT_FALSE(IsCombiningByte(0xDE, 128));  // the half-width sound mark
    EXPECT_FALSE(IsCombiningByte(0xE9, 0));
}

// Which writing parts its words with blanks.
TEST(Letters, WritingThatPartsItsWordsWithBlanks) {
    const std::u32string parts = U"aZéßΩжאعक가ㅎ1ሀ";
    const std::u32string runsOn = U"中あアーｰ々〆、。！ก\u0E33ກកမཀ\u0F0Bꀀ\u3099";
    for (const char32_t c : parts) EXPECT_TRUE(PartsWordsWithBlanks(c)) << std::hex << uint32_t(c);
    for (const char32_t c : runsOn) EXPECT_FALSE(PartsWordsWithBlanks(c)) << std::hex << uint32_t(c);
}

// Held to Unicode's own data where the system has it: every letter that
// Unicode's line breaking gives the class of ideographs (ID), Japanese
// starters (CJ) or complex context (SA) runs its words on, Hangul aside
// (Korean parts its words with blanks); and every script whose letters run
// on has such letters, but those written with the tsheg and one that CLDR
// names.
TEST(Letters, WritingThatPartsItsWordsAgreesWithUnicodesLineBreaking) {
    QFile lineBreak("/usr/share/unicode/LineBreak.txt");
    QFile unicodeData("/usr/share/unicode/UnicodeData.txt");
    if (!lineBreak.open(QIODevice::ReadOnly) || !unicodeData.open(QIODevice::ReadOnly)) {
        GTEST_SKIP() << "Unicode's data (the package unicode-data) is not installed";
    }
    std::vector<bool> letter(0x110000);
    std::vector<char32_t> letters;
    char32_t rangeFirst = 0;
    while (!unicodeData.atEnd()) {
        const QStringList fields = QString::fromLatin1(unicodeData.readLine()).split(u';');
        if (fields.size() < 3 || !fields[2].startsWith(u'L')) continue;
        const char32_t code = fields[0].toUInt(nullptr, 16);
        // The ideographs and syllables are given as ranges, by their first and last.
        if (fields[1].endsWith(QStringLiteral(", First>"))) {
            rangeFirst = code;
            continue;
        }
        for (char32_t c = fields[1].endsWith(QStringLiteral(", Last>")) ? rangeFirst : code; c <= code; ++c) {
            letter[c] = true;
            letters.push_back(c);
        }
    }
    std::set<int> scriptsOfRunningLetters;
    int checked = 0;
    while (!lineBreak.atEnd()) {
        const QString line = QString::fromLatin1(lineBreak.readLine()).section(u'#', 0, 0).trimmed();
        if (line.isEmpty()) continue;
        const QString range = line.section(u';', 0, 0).trimmed();
        const QString kind = line.section(u';', 1, 1).trimmed();
        if (kind != u"ID" && kind != u"CJ" && kind != u"SA") continue;
        const char32_t first = range.section(QStringLiteral(".."), 0, 0).toUInt(nullptr, 16);
        const char32_t last = range.contains(u"..") ? range.section(QStringLiteral(".."), 1, 1).toUInt(nullptr, 16) : first;
        for (char32_t c = first; c <= last && c < letter.size(); ++c) {
            // Letters newer than the Unicode that Qt knows are of no script to it.
            if (!letter[c] || QChar::script(c) == QChar::Script_Hangul || QChar::script(c) == QChar::Script_Unknown) continue;
            EXPECT_FALSE(PartsWordsWithBlanks(c)) << std::hex << uint32_t(c) << " of class " << kind.toStdString();
            scriptsOfRunningLetters.insert(QChar::script(c));
            ++checked;
        }
    }
    EXPECT_GT(checked, 50000);
    for (const char32_t c : letters) {
        const QChar::Script script = QChar::script(c);
        // Those of the tsheg, and Khitan small script, whose letters CLDR's script metadata marks as
        // breaking lines between them though Unicode gives them the class of alphabets.
        const bool otherwise = script == QChar::Script_Tibetan || script == QChar::Script_Soyombo ||
                               script == QChar::Script_ZanabazarSquare || script == QChar::Script_KhitanSmallScript;
        if (PartsWordsWithBlanks(c) || otherwise || script == QChar::Script_Common) continue;
        EXPECT_TRUE(scriptsOfRunningLetters.count(script)) << std::hex << uint32_t(c) << " runs on, its script's letters do not";
    }
}

}  // namespace
