/*
 * Fills placeholder tables and checks the text that comes out when the names in braces are
 * replaced. A table pairs Names with Values by position, and names are stored in capitals, so
 * lookups ignore case. Label text and table names are Windows-1252 bytes, while the default values
 * are UTF-8 and the expanded text is UTF-16. The tests also cover counting up, resetting and the
 * trace line written for each token.
 */
#include "document/SuchTabelle.h"

#include "foundation/Debug.h"
#include "foundation/Localizer.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

namespace {

// The fixed date has a day and a month of one digit, so the expected values also show the leading
// zeros: 5 March 2024 gives "05.03.24".
std::unique_ptr<TSuchTabelle> GermanTable() {
    return CreateDefaultPlaceholderTable(QDate(2024, 3, 5), QLocale(QLocale::German, QLocale::Germany));
}

}  // namespace

TEST(SuchTabelle, DefaultPlaceholders) {
    const auto table = GermanTable();
    const std::vector<std::string> names = {"DATUM", "DATUMKURZ", "DATUMLANG", "LFDNR", "GESNR"};
    const std::vector<std::string> values = {"05.03.24", "05.03.24", "05. M\xC3\xA4rz 2024", "1", "##"};
    EXPECT_EQ(table->Names, names);
    EXPECT_EQ(table->Values, values);

    // Only the month name follows the language. The order day, month, year and the dots stay, so
    // English gives "31. December 1999" and not its usual date form.
    const auto english = CreateDefaultPlaceholderTable(QDate(1999, 12, 31), QLocale(QLocale::English));
    std::string value;
    ASSERT_TRUE(english->LookupValue("DatumLang", value));
    EXPECT_EQ(value, "31. December 1999");
    ASSERT_TRUE(english->LookupValue("Datum", value));
    EXPECT_EQ(value, "31.12.99");

    // The month in the language's own letters, whatever its script.
    struct Month {
        QLocale::Language language;
        const char16_t* expanded;
    };
    const Month months[] = {
        {QLocale::Greek, u"Am 05. \u039C\u03AC\u03C1\u03C4\u03B9\u03BF\u03C2 2024 gedruckt"},
        {QLocale::Russian, u"Am 05. \u043C\u0430\u0440\u0442 2024 gedruckt"},
        {QLocale::French, u"Am 05. mars 2024 gedruckt"},
    };
    for (const Month& m : months) {
        const auto table = CreateDefaultPlaceholderTable(QDate(2024, 3, 5), QLocale(m.language));
        EXPECT_EQ(ExpandPlaceholders("Am {DatumLang} gedruckt", *table), m.expanded) << int(m.language);
    }

    // Without arguments: today, with the month names of the program's language.
    Localizer().SetLanguage(2);
    const auto today = CreateDefaultPlaceholderTable();
    Localizer().SetLanguage(0);
    EXPECT_EQ(today->Values, CreateDefaultPlaceholderTable(QDate::currentDate(), QLocale(QLocale::French))->Values);
}

TEST(SuchTabelle, ExpandPlaceholders) {
    auto table = GermanTable();
    table->SetValue("Zitat", "{Datum}");
    table->SetValue("Leer", "");
    struct Case {
        const char* text;
        const char16_t* expanded;
    };
    // An unknown name keeps its braces, while a known name with an empty value vanishes:
    // "x{Leer}y" becomes "xy". A name runs from an opening brace to the next closing one. The
    // literal with \xDF is split because the "e" after it would be read as another hex digit.
    const Case cases[] = {
        {"{datum}", u"05.03.24"},
        {"Am {DatumLang}.", u"Am 05. M\u00E4rz 2024."},
        {"Gr\xFC\xDF" "e {lfdNr}", u"Gr\u00FC\u00DFe 1"},  // the label text is Windows-1252
        {"Nr. {lfdNr} von {GesNr}", u"Nr. 1 von ##"},
        {"{ Datum}", u"{ Datum}"},              // the blank belongs to the name
        {"{Unbekannt} bleibt", u"{Unbekannt} bleibt"},
        {"offen {Datum", u"offen {Datum"},      // no closing brace: not a placeholder
        {"{Zitat}", u"{Datum}"},                // values are not expanded again
        {"a{}b", u"a{}b"},
        {"x{Leer}y", u"xy"},
        {"}{lfdNr}{", u"}1{"},
        {"Zeile 1\r\n{lfdNr}\tEnde ", u"Zeile 1\r\n1\tEnde "},
        {"{{lfdNr}}", u"{{lfdNr}}"},            // the name is "{lfdNr"
        {"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandPlaceholders(c.text, *table), c.expanded) << c.text;
    }
}

TEST(SuchTabelle, ExpansionTracesEachToken) {
    QStringList lines;
    Debug().SetSink([&lines](const QString& line) { lines << line; });
    auto table = GermanTable();
    // The second token has no closing brace and stays in the text as it is, yet it is traced as
    // well, hence two lines.
    ExpandPlaceholders("{lfdNr} {Fehlt", *table);
    // The sink refers to the local list of lines, so it must be removed before the test ends.
    Debug().SetSink({});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" Token: lfdNr"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" Token: Fehlt"))) << lines[1].toStdString();
}

TEST(SuchTabelle, SetLookupIncrementAndReset) {
    TSuchTabelle table;
    table.SetValue("z\xE4hler", "9");
    EXPECT_EQ(table.Names, std::vector<std::string>{"Z\xC4HLER"});
    struct Case {
        const char* value;
        const char* after;
    };
    // Only a whole number with an optional sign is counted up, and it is written back in plain
    // form: "007" becomes "8" and "+5" becomes "6". Text, blanks, fractions and numbers beyond 32
    // bits stay as they are.
    const Case cases[] = {
        {"9", "10"},     {"-1", "0"},   {"007", "8"},  {"+5", "6"},
        {"A1", "A1"},    {"1A", "1A"},  {"", ""},      {" 5", " 5"},
        {"1.5", "1.5"},  {"$10", "$10"},
        {"2147483647", "2147483647"},  // no successor in 32 bits: stays
        {"-2147483648", "-2147483647"},
        {"99999999999", "99999999999"},
    };
    for (const Case& c : cases) {
        table.SetValue("Z\xC4HLER", c.value);
        table.IncrementValue("Z\xE4hler");
        std::string value;
        ASSERT_TRUE(table.LookupValue("z\xC4hler", value));
        EXPECT_EQ(value, c.after) << c.value;
    }
    // Counting up an unknown name does nothing and adds no entry.
    table.IncrementValue("fehlt");
    std::string value;
    EXPECT_FALSE(table.LookupValue("fehlt", value));
    EXPECT_EQ(table.Names.size(), 1u);

    // The table held neither counter before, so the reset also creates them.
    table.ResetCounters();
    ASSERT_TRUE(table.LookupValue("lfdnr", value));
    EXPECT_EQ(value, "1");
    ASSERT_TRUE(table.LookupValue("GESNR", value));
    EXPECT_EQ(value, "##");
}

// The bytes are Windows-1252: \xFF and \x9A have their capitals at \x9F and \x8A, outside the
// usual distance of 0x20. The sharp s \xDF has no capital there and \xF7 is the division sign, so
// both stay.
TEST(SuchTabelle, AnsiUpperCase) {
    EXPECT_EQ(AnsiUpperCase("abc \xE4\xF6\xFC\xDF \xFF\x9A\xF7 xyz"), "ABC \xC4\xD6\xDC\xDF \x9F\x8A\xF7 XYZ");
}
