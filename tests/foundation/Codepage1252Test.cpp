#include "foundation/Codepage1252.h"
#include "platform/shell/NativeNames.h"

#include <QtCore/QStringEncoder>
#include <gtest/gtest.h>

#include <random>

TEST(Codepage1252, EveryByteDecodesAndComesBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const QString text = AnsiToUnicode(all);
    ASSERT_EQ(text.size(), 256);
    struct Case {
        int byte;
        char16_t unicode;
    };
    const Case cases[] = {{0x41, u'A'}, {0x80, u'€'}, {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F},
                          {0x90, 0x0090}, {0x9D, 0x009D}, {0x92, u'\u2019'}, {0x9F, u'Ÿ'}, {0xE4, u'ä'}, {0xFF, u'ÿ'}};
    for (const Case& c : cases) EXPECT_EQ(text[c.byte].unicode(), c.unicode) << std::hex << c.byte;
    bool lossless = false;
    EXPECT_EQ(UnicodeToAnsi(text, &lossless), all);
    EXPECT_TRUE(lossless);
    EXPECT_EQ(WideToAnsi(AnsiToWide(all)), all);
}

// Encoding by the table gives what Qt's Windows-1252 codec gives, one
// character (a surrogate pair as one) at a time, where the codec's stand-in
// for a character outside the code page (SUB) becomes '?', on random texts
// of every plane's characters.
TEST(Codepage1252, EncodingGivesWhatTheCodecGives) {
    QStringEncoder codec("windows-1252", QStringEncoder::Flag::Stateless);
    ASSERT_TRUE(codec.isValid());
    std::mt19937 random(1252);
    for (int round = 0; round < 300; ++round) {
        QString text;
        for (int i = 0, n = int(random() % 60); i < n; ++i) {
            const uint32_t pick = random() % 8;
            const char32_t code = pick < 3   ? random() % 0x100
                                  : pick < 6 ? random() % 0x2200
                                  : pick < 7 ? 0xD800 + random() % 0x800  // lone surrogates too
                                             : 0x10000 + random() % 0x10000;
            text += QString::fromUcs4(&code, 1);
        }
        std::string expected;
        bool expectedLossless = true;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
            const QByteArray bytes = codec(QStringView(text).mid(i, n));
            const bool mapped = bytes.size() == 1 && (bytes[0] != '\x1A' || text[i].unicode() == 0x1A);
            expected += mapped ? bytes[0] : '?';
            expectedLossless = expectedLossless && mapped;
            i += n - 1;
        }
        bool lossless = !expectedLossless;
        EXPECT_EQ(UnicodeToAnsi(text, &lossless), expected) << text.toStdString();
        EXPECT_EQ(lossless, expectedLossless);
        EXPECT_EQ(IsAnsiRepresentable(text), expectedLossless);
    }
}

TEST(Codepage1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    struct Case {
        const char16_t* text;
        const char* ansi;
        bool lossless;
    };
    const Case cases[] = {
        {u"Łódź", "?\xF3" "d?", false},
        {u"Жук", "???", false},
        {u"a\U0001F600b", "a?b", false},  // one mark for the surrogate pair
        {u"\u001A€", "\x1A\x80", true},    // a real SUB stays one
        {u"plain", "plain", true},
    };
    for (const Case& c : cases) {
        bool lossless = !c.lossless;
        EXPECT_EQ(UnicodeToAnsi(QString::fromUtf16(c.text), &lossless), c.ansi);
        EXPECT_EQ(lossless, c.lossless);
        EXPECT_EQ(IsAnsiRepresentable(QString::fromUtf16(c.text)), c.lossless);
    }
}

TEST(Codepage1252, CharacterFunctionsAgreeWithTheStringCodec) {
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const QString unicode = AnsiToUnicode(std::string_view(&byte, 1));
        ASSERT_EQ(Cp1252ToUnicode(static_cast<uint8_t>(b)), static_cast<char32_t>(unicode.at(0).unicode())) << b;
        bool ok = false;
        EXPECT_EQ(UnicodeToCp1252(Cp1252ToUnicode(static_cast<uint8_t>(b)), &ok), byte) << b;
        EXPECT_TRUE(ok);
    }
    EXPECT_EQ(UnicodeToCp1252(U'\u20AC'), '\x80');
    bool ok = true;
    EXPECT_EQ(UnicodeToCp1252(U'\u0141', &ok), '?');  // Polish L with stroke
    EXPECT_FALSE(ok);
}

TEST(Codepage1252, MarkedTextKeepsEveryLetterAndLeavesWindows1252TextAsItWas) {
    struct Case {
        const char* text;
        bool marked;
    };
    const Case cases[] = {
        {"Zdjęcia Ωmega", true},   {"róża_ł.jpg", true}, {"Накопители", true}, {"Größe 5 €", false},
        {"", false},               {"ï»¿Anfang", true},   // would read as marked otherwise
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const std::string stored = UnicodeToMarkedAnsi(text);
        EXPECT_EQ(stored.starts_with(kUtf8TextMark), c.marked) << c.text;
        if (!c.marked) EXPECT_EQ(stored, UnicodeToAnsi(text)) << c.text;
        EXPECT_EQ(MarkedAnsiToUnicode(stored), text) << c.text;
        EXPECT_EQ(MarkedAnsiToWide(stored), QStringToWide(text)) << c.text;
    }
    // The mark followed by what is no UTF-8 is Windows-1252 text.
    const std::string odd = std::string(kUtf8TextMark) + "\xE4";
    EXPECT_EQ(MarkedAnsiToUnicode(odd), AnsiToUnicode(odd));
}

// A file name with bytes that are no UTF-8 is stored as its very bytes and
// shows them as "\xNN"; a name that spells such bytes out, and every other
// name, is stored as marked text. The two stay apart and show alike.
TEST(Codepage1252, NamesWithBytesThatAreNoUtf8AreStoredAsThoseBytes) {
    const std::string mark(kUtf8TextMark);
    struct Case {
        QByteArray native;
        std::string stored;
        const char* shown;
    };
    const Case cases[] = {
        {"\xFF\xFE.txt", mark + "\xFF\xFE.txt", "\\xFF\\xFE.txt"},
        {"\\xFF\\xFE.txt", "\\xFF\\xFE.txt", "\\xFF\\xFE.txt"},
        {"f\xE9lder \xC5\x82\xC3", mark + "f\xE9lder \xC5\x82\xC3", "f\\xE9lder ł\\xC3"},
        {"Zdj\xC4\x99" "cia", UnicodeToMarkedAnsi(QStringLiteral("Zdjęcia")), "Zdjęcia"},
        {"Gr\xC3\xB6\xC3\x9F" "e", "Gr\xF6\xDF" "e", "Größe"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::string stored = NameToMarkedAnsi(shell::NameFromNative(c.native));
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(shell::NativeName(MarkedAnsiToName(stored)), QByteArray(c.native));
        EXPECT_EQ(MarkedAnsiToShownName(stored), QString::fromUtf8(c.shown));
        EXPECT_EQ(MarkedAnsiToShownWide(stored), QString::fromUtf8(c.shown).toStdU16String());
    }
    // Older listings stored the name as shown: they read as they did.
    EXPECT_EQ(MarkedAnsiToShownName(UnicodeToMarkedAnsi(QStringLiteral("f\\xE9lder"))), QStringLiteral("f\\xE9lder"));
}

TEST(Codepage1252, NamesCompareAndLowerOnlyInTheirLettersAToZ) {
    // Windows-1252 bytes above 127 (here "Ä" and "ß") are no ASCII letters and stay as they are.
    const std::string name = "Bild_\xC4rger-\xDF" "ENDE";
    EXPECT_EQ(LowerAscii(name), "bild_\xC4rger-\xDF" "ende");
    EXPECT_TRUE(SameTextAscii(name, LowerAscii(name)));
    EXPECT_FALSE(SameTextAscii(name, "bild_\xE4rger-\xDF" "ende"));
    EXPECT_FALSE(SameTextAscii("Bild", "Bilder"));
    EXPECT_EQ(LowerAscii(""), "");
}
