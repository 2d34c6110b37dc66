/*
 * Fills patterns with typed arguments and compares the whole text, including the decimal and
 * grouping signs of the language in force. Arguments that don't match their pattern must raise
 * EConvertError, except through LocalizedFormat, which returns the pattern unfilled. The
 * GermanLocale tests change Qt's default locale, which the whole process shares, and put it back
 * afterwards.
 */
#include "foundation/FormatText.h"

#include "foundation/Exceptions.h"
#include "foundation/Localizer.h"
#include "support/ProgramLanguage.h"

#include <gtest/gtest.h>

#include <QtCore/QLocale>

namespace {

class GermanLocale : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German)); }
    void TearDown() override { QLocale::setDefault(saved_); }
    // A default-built QLocale copies the default of that moment. The fixture is constructed before
    // SetUp runs, so this holds the locale to restore.
    QLocale saved_;
};

}  // namespace

TEST_F(GermanLocale, FormatSpecifiers) {
    struct Case {
        const char16_t* format;
        std::vector<FormatArg> args;
        const char16_t* expected;
    };
    // An explicit index also moves the position for what follows: in "%1:s %0:s %s" the last %s
    // comes after index 0 and takes argument 1, "b". A star reads its width from the list, so {4,
    // 7} gives 7 in four columns.
    const Case cases[] = {
        {u"Seite %d von %d", {2, 5}, u"Seite 2 von 5"},
        {u"%0:s-Datei (*.%0:s)|*.%0:s", {"qem"}, u"qem-Datei (*.qem)|*.qem"},
        {u"%1:s %0:s %s", {"a", "b"}, u"b a b"},
        {u"%x / %.4x / %x", {255, 10, -1}, u"FF / 000A / FFFFFFFF"},
        {u"%.4d %s", {7, "Start"}, u"0007 Start"},
        {u"%.4d", {123456}, u"123456"},
        {u"%.4d", {-7}, u"-0007"},
        {u"%f und %.1f", {1.5, 2.26}, u"1,50 und 2,3"},
        {u"Wert muß zwischen %f und %f liegen", {0.0, 100.0}, u"Wert muß zwischen 0,00 und 100,00 liegen"},
        {u"%n", {1234567.891}, u"1.234.567,89"},
        {u"%e", {1000.0}, u"1,00000000000000E+003"},
        {u"[%5s|%-5s|%.2s]", {"ab", "cd", "xyz"}, u"[   ab|cd   |xy]"},
        {u"[%*d]", {4, 7}, u"[   7]"},
        {u"100%%", {}, u"100%"},
        {u"%u", {-1}, u"4294967295"},
        {u"%s", {std::string("Gr\xFC\xDF" "e")}, u"Grüße"},  // model strings are Windows-1252
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.format).toStdString());
        EXPECT_EQ(FormatText(QString::fromUtf16(c.format), std::span<const FormatArg>(c.args)), QString::fromUtf16(c.expected));
    }
}

// Messages are for the user: their numbers are written as the program's
// language writes them, not as the system's locale would.
TEST(FormatText, FloatsAreWrittenInTheProgramsLanguage) {
    const struct {
        ProgramLanguage language;
        QLocale system;
        const char16_t* expected;
    } cases[] = {
        {kGerman, QLocale::c(), u"0,00 und 10,00; 1234,5; 1.234,50"},
        {kEnglish, QLocale::c(), u"0.00 und 10.00; 1234.5; 1,234.50"},
        {kEnglish, QLocale(QLocale::German), u"0.00 und 10.00; 1234.5; 1,234.50"},
        {kFrench, QLocale::c(), u"0,00 und 10,00; 1234,5"},
        {kPolish, QLocale::c(), u"0,00 und 10,00; 1234,5"},
        {kRussian, QLocale::c(), u"0,00 und 10,00; 1234,5"},
    };
    for (const auto& c : cases) {
        ScopedProgramLanguage language(c.language, c.system);
        const QString expected = QString::fromUtf16(c.expected);
        // Rows with two semicolons also test %n. The others pass the same four values to a pattern
        // that uses three, so a surplus argument must not raise.
        const QString format = expected.count(u';') == 2 ? QStringLiteral("%f und %f; %.1f; %n") : QStringLiteral("%f und %f; %.1f");
        EXPECT_EQ(FormatText(format, {0.0, 10.0, 1234.5, 1234.5}), expected) << c.language;
    }
}

TEST_F(GermanLocale, MalformedFormatsRaise) {
    struct Case {
        const char16_t* format;
        std::vector<FormatArg> args;
    };
    // Kinds are not converted: an integer for %f fails just as text for %d does.
    const Case cases[] = {
        {u"%d", {"text"}}, {u"%s", {5}},     {u"%f", {5}},        {u"%d %d", {1}},
        {u"%q", {1}},      {u"trailing %", {}}, {u"%3:s", {"a"}}, {u"%.", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.format).toStdString());
        EXPECT_THROW(FormatText(QString::fromUtf16(c.format), std::span<const FormatArg>(c.args)), EConvertError);
    }
}

TEST_F(GermanLocale, LocalizedFormatFallsBackToTheRawText) {
    EXPECT_EQ(LocalizedFormat("IDS_SEITEXVONX", {2, 5}), QStringLiteral("Seite 2 von 5"));
    // Text for %d raises in FormatText; here the user still gets a readable message.
    EXPECT_EQ(LocalizedFormat("IDS_SEITEXVONX", {"zwei"}), QStringLiteral("Seite %d von %d"));
    EXPECT_EQ(FormatAnsi("%s: %d", {std::string("\x80"), 3}), "\x80: 3");
}
