/*
 * Tests how TLocalizer looks up a text, switches languages, chooses the one to start with and
 * writes window texts to an export file. The fixture fills a temporary folder with small files for
 * five languages and points a localizer at it, with two registered defaults behind the files and a
 * list that catches its messages. Tests that need other settings build their own localizer, most
 * of them on the same folder. Languages are given by index, here 0 deu, 1 eng, 2 fra, 9 ned and 15
 * rus, and the mask of allowed languages has one bit per index.
 */
#include "foundation/Localizer.h"

#include "foundation/MyMemIniFile.h"
#include "foundation/widgets/LocalizerForm.h"
#include "foundation/LanguageFiles.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

namespace {

class LocalizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteLanguageFile(dir_.path(), "deu", {"[Default]", "IDS_A=Deutsch A", "[Form]", "lbl.Caption=Beschriftung"});
        WriteLanguageFile(dir_.path(), "eng",
                          {"[Default]", "IDS_A=English A", "IDS_BREAK=one#13##10#two", "[Form]", "lbl.Caption=Caption"});
        WriteLanguageFile(dir_.path(), "fra", {"[Default]", "IDS_A=Français A"});
        WriteLanguageFile(dir_.path(), "ned", {"[Default]", "IDS_A=Nederlands A"});
        WriteLanguageFile(dir_.path(), "rus", {"[Default]", "IDS_A=Русский А"});
        localizer_.SetResourceFolder(dir_.path());
        // Qt's translators are installed on the application object and act on the whole test
        // process. With them off, a language switch in one test cannot change the texts another
        // one sees.
        localizer_.SetInstallQtTranslations(false);
        localizer_.SetMessageHandler([this](const QString& m) { messages_ << m; });
        // IDS_A is in the files as well, IDS_ONLYDEFAULT is only here, so a test can tell a file's
        // text from a fallback.
        localizer_.RegisterGlobalDefault(QStringLiteral("IDS_A"), QStringLiteral("Vorgabe A"));
        localizer_.RegisterGlobalDefault(QStringLiteral("IDS_ONLYDEFAULT"), QStringLiteral("nur Vorgabe"));
    }

    // Declared before the localizer and so destroyed after it: the folder is still there for as
    // long as the localizer lives.
    QTemporaryDir dir_;
    TLocalizer localizer_;
    QStringList messages_;
};

}  // namespace

// A text comes from the loaded language file, else from the registered defaults, else it is a
// fixed German note that no default is defined. Sections and keys are matched without regard to
// case at each step.
TEST_F(LocalizerTest, LookupChain) {
    const QString a = QStringLiteral("IDS_A");
    EXPECT_FALSE(localizer_.LanguageLoaded());
    EXPECT_EQ(localizer_.GetGlobalText(a), QStringLiteral("Vorgabe A"));
    localizer_.SetLanguage(1);
    EXPECT_EQ(localizer_.GetGlobalText(QStringLiteral("ids_a")), QStringLiteral("English A"));
    EXPECT_EQ(localizer_.GetGlobalText(QStringLiteral("IDS_ONLYDEFAULT")), QStringLiteral("nur Vorgabe"));
    EXPECT_EQ(localizer_.GetGlobalText(QStringLiteral("IDS_NOWHERE")), QStringLiteral("kein Defaultwert definiert"));
    // The file holds the line break as #13##10#; the reader gets real CR and LF characters back.
    EXPECT_EQ(localizer_.GetGlobalText(QStringLiteral("IDS_BREAK")), QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(localizer_.GetText(QStringLiteral("form"), QStringLiteral("LBL.caption")), QStringLiteral("Caption"));
    localizer_.SetLanguage(15);
    EXPECT_EQ(localizer_.GetGlobalText(a), QStringLiteral("Русский А"));  // stays Unicode
    EXPECT_EQ(localizer_.GetLanguageCode(), QStringLiteral("rus"));
}

TEST_F(LocalizerTest, EscapesRoundTrip) {
    // CR and LF are stored as #13# and #10#, but a plain # is stored as it is. "Links#" plus a
    // line break therefore becomes "Links#" + "#13#" + "#10#", and decoding must take the first of
    // the two adjoining # signs as text, not as the start of a code.
    localizer_.RegisterDefault(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("Links#\r\nRechts"));
    EXPECT_EQ(localizer_.RegisteredDefaults().ReadString(QStringLiteral("S"), QStringLiteral("k"), {}),
              QStringLiteral("Links##13##10#Rechts"));
    EXPECT_EQ(localizer_.GetText(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("Links#\r\nRechts"));
}

// A file that exists but cannot be used makes SetLanguage throw, while a file that is absent only
// gives a message. Either way the language loaded before must stay complete, both its index and
// its texts.
TEST_F(LocalizerTest, FailedSwitchKeepsThePreviousLanguage) {
    localizer_.SetLanguage(1);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The lengths are passed because the UTF-16 bytes contain zeros, at which a plain C string
    // would end. Five bytes stop in the middle of the "D" after the byte-order mark and "["; the
    // 14 bytes end in 0xD800, a high surrogate with no partner. The 8 bytes are well-formed text,
    // "x=y", but without the section [Default].
    const Case cases[] = {
        {"no byte-order mark", QByteArray("[Default]\r\nIDS_A=x\r\n")},
        {"odd length", QByteArray("\xFF\xFE[\0D\0", 5)},
        {"broken surrogate", QByteArray("\xFF\xFE[\0D\0]\0\r\0\n\0\x00\xD8", 14)},
        {"no Default section", QByteArray("\xFF\xFEx\0=\0y\0", 8)},
        {"empty", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRawFile(dir_.path() + QStringLiteral("/fra.ini"), c.bytes);
        try {
            localizer_.SetLanguage(2);
            FAIL() << "no error";
        } catch (const ELanguageError& e) {
            EXPECT_STREQ(e.what(), "Die Sprache wird nicht unterstützt: fra");
        }
        EXPECT_EQ(localizer_.LanguageIndex(), 1);
        EXPECT_EQ(localizer_.GetGlobalText(QStringLiteral("IDS_A")), QStringLiteral("English A"));
    }
    QFile::remove(dir_.path() + QStringLiteral("/fra.ini"));
    localizer_.SetLanguage(2);  // not available: a message, nothing changes
    // One message in the whole test: the five failures above were reported by the exception alone.
    EXPECT_EQ(messages_, QStringList{QStringLiteral("Ausgewählte Sprache steht nicht zur Verfügung")});
    EXPECT_EQ(localizer_.LanguageIndex(), 1);
}

// ChooseStartLanguage takes the stored index first and looks at the system's primary language id
// only where nothing is stored. If neither leads to an available language, no language is loaded
// and the registered defaults serve.
TEST_F(LocalizerTest, StartLanguage) {
    struct Case {
        const char* name;
        uint32_t mask;
        int stored;
        uint8_t userLanguage;
        int expected;  // -1: no language loaded
    };
    // 0x21F has the bits 0 to 4 and 9. With the fixture's files that leaves 0, 1, 2 and 9
    // available, so a stored 15 (not allowed) or 4 (no file) ends at 9, the highest of them, and
    // not at the German of the system id 0x07. A system language that is unavailable, such as
    // French under the mask 0x3, gets no such replacement.
    const Case cases[] = {
        {"stored English", kAllLanguagesMask, 1, 0x07, 1},
        {"French system", kAllLanguagesMask, kNoLanguage, 0x0C, 2},
        {"French not allowed", 0x3, kNoLanguage, 0x0C, -1},
        {"Italian system, no resource", kAllLanguagesMask, kNoLanguage, 0x10, -1},
        {"stored Russian, mask 0x21F", 0x21F, 15, 0x07, 9},
        {"stored language not shipped", 0x21F, 4, 0x07, 9},
        {"nothing allowed", 0, 1, 0x09, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLocalizer localizer;
        localizer.SetResourceFolder(dir_.path());
        localizer.SetInstallQtTranslations(false);
        localizer.SetAllowedLanguages(c.mask);
        localizer.ChooseStartLanguage(c.stored, c.userLanguage);
        EXPECT_EQ(localizer.LanguageLoaded() ? localizer.LanguageIndex() : -1, c.expected);
    }
}

// A language is offered only if its bit is set in the mask and its file is found. An index outside
// the table, negative or too large, is answered with false instead of an error.
TEST_F(LocalizerTest, AvailabilityFollowsMaskAndResources) {
    localizer_.SetAllowedLanguages(0x21F);
    EXPECT_TRUE(localizer_.IsLanguageAvailable(0));
    EXPECT_TRUE(localizer_.IsLanguageAvailable(9));
    EXPECT_FALSE(localizer_.IsLanguageAvailable(15));  // present, not allowed
    EXPECT_FALSE(localizer_.IsLanguageAvailable(3));   // allowed, not present
    EXPECT_FALSE(localizer_.IsLanguageAvailable(22));
    EXPECT_FALSE(localizer_.IsLanguageAvailable(-1));
}

TEST_F(LocalizerTest, GlyphsShowTheLettersOfTheLanguage) {
    // Counts the pixels that are not fully transparent, so a glyph left blank gives 0.
    auto inked = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 0;
        return n;
    };
    const QImage bold = localizer_.GetBoldGlyph();
    EXPECT_EQ(bold.size(), QSize(16, 16));
    EXPECT_GT(inked(bold), 0);
    EXPECT_GT(inked(localizer_.GetUnderlineGlyph()), 0);
    // The glyph follows the current language, so the image fetched before the switch serves as the
    // one to compare with.
    localizer_.SetLanguage(1);
    EXPECT_NE(localizer_.GetBoldGlyph(), bold);  // "B" instead of "F"
}

TEST(LocalizerLocaleMatch, TheDesktopLanguagePicksItsPack) {
    QTemporaryDir dir;
    // Every language of the table gets a file, so the result depends only on how the desktop
    // language maps to a table entry and not on what is available.
    for (const TLangData& language : LangDataTable)
        WriteLanguageFile(dir.path(), language.code, {"[Default]", "IDS_A=A"});
    struct Case {
        QLocale::Language desktop;
        const char* code;  // nullptr: no language loaded
    };
    const Case cases[] = {
        {QLocale::German, "deu"},    {QLocale::English, "eng"},    {QLocale::French, "fra"},
        {QLocale::Italian, "ita"},   {QLocale::Spanish, "spa"},    {QLocale::Portuguese, "por"},
        {QLocale::Polish, "pol"},    {QLocale::Hungarian, "ung"},  {QLocale::Czech, "cze"},
        {QLocale::Dutch, "ned"},     {QLocale::Finnish, "fin"},    {QLocale::Croatian, "cro"},
        {QLocale::Serbian, "cro"},   // one Windows language id; Croatian comes first in the table
        {QLocale::Romanian, "rum"},  {QLocale::Greek, "gre"},      {QLocale::Russian, "rus"},
        {QLocale::Swedish, "swe"},   {QLocale::NorwegianBokmal, "nor"}, {QLocale::Danish, "dan"},
        {QLocale::Slovenian, "slo"}, {QLocale::Slovak, "slk"},     {QLocale::Turkish, "trk"},
        {QLocale::Japanese, nullptr},
    };
    for (const Case& c : cases) {
        TLocalizer localizer;
        localizer.SetResourceFolder(dir.path());
        localizer.SetInstallQtTranslations(false);
        // With no stored language the id decides alone. Since the first table entry with a
        // matching id wins, reordering the table can change the result for languages that share an
        // id.
        localizer.ChooseStartLanguage(kNoLanguage, PrimaryLanguageId(c.desktop));
        EXPECT_EQ(localizer.LanguageLoaded() ? localizer.GetLanguageCode().toStdString() : std::string("none"),
                  c.code ? c.code : "none")
            << QLocale::languageToString(c.desktop).toStdString();
    }
}

// Here the Qt translations stay switched on, which is the localizer's initial state. One localizer
// goes through all four languages, so each switch must also replace the Qt texts of the language
// before.
TEST_F(LocalizerTest, QtsOwnTextsFollowTheLanguage) {
    WriteLanguageFile(dir_.path(), "por", {"[Default]", "IDS_A=Português A"});
    WriteLanguageFile(dir_.path(), "swe", {"[Default]", "IDS_A=Svenska A"});
    WriteLanguageFile(dir_.path(), "slo", {"[Default]", "IDS_A=Slovenščina A"});
    TLocalizer localizer;
    localizer.SetResourceFolder(dir_.path());
    const char* const source = "New Folder";  // a text of Qt's file dialog
    struct Case {
        int language;
        const char* text;
    };
    // Portuguese comes only in Brazil's form from Qt; Swedish and Slovenian
    // only in Qt's older all-in-one catalogue.
    for (const Case& c : {Case{2, "Nouveau dossier"}, Case{5, "Nova pasta"}, Case{16, "Ny mapp"}, Case{19, "Nova mapa"}}) {
        localizer.SetLanguage(c.language);
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", source).toStdString(), c.text) << c.language;
    }
}

// QLocale writes Serbian in Cyrillic unless a script is asked for, so the locale has to name the
// Latin script to give "decembar".
TEST_F(LocalizerTest, SerbianDatesAreWrittenInLatinLettersLikeItsTexts) {
    WriteLanguageFile(dir_.path(), "ser", {"[Default]", "IDS_A=Srpski A"});
    TLocalizer localizer;
    localizer.SetInstallQtTranslations(false);
    localizer.SetResourceFolder(dir_.path());
    localizer.SetLanguage(12);
    EXPECT_EQ(localizer.LanguageLocale().standaloneMonthName(12, QLocale::LongFormat), QStringLiteral("decembar"));
}

// No resource folder is set, so this localizer works on the language files built into the program.
// German and English must be among them; other languages are checked only where they are present.
TEST(LocalizerShipped, GermanAndEnglishAreOfferedAndEveryShippedPackLoads) {
    TLocalizer localizer;
    EXPECT_TRUE(localizer.IsLanguageAvailable(0));
    EXPECT_TRUE(localizer.IsLanguageAvailable(1));
    for (int i = 0; i < kLanguageCount; ++i) {
        if (!localizer.IsLanguageAvailable(i)) continue;
        // Each pack is loaded into an object of its own, and the reason the localizer gives is
        // printed if it refuses one.
        TMyMemIniFile pack;
        QString reason;
        EXPECT_TRUE(localizer.LoadLanguageResource(i, pack, &reason)) << reason.toStdString();
    }
    EXPECT_TRUE(localizer.GetManualFileName(1).endsWith(QStringLiteral("_eng.htm")));
}

// In export mode the localizer collects the texts of windows and the registered defaults in a file
// instead of translating. Entries already in that file are kept unless a new text has the same
// section and key.
TEST_F(LocalizerTest, ExportModeCollectsWindowTexts) {
    const QString exportFile = dir_.path() + QStringLiteral("/export.txt");
    WriteLanguageFile(dir_.path(), "export", {"[Old]", "keep=1", "[TExportForm]", "lbl.Caption=alt"});
    // The helper names its file with the ending .ini, so it is renamed to the name the export
    // uses.
    QFile::rename(dir_.path() + QStringLiteral("/export.ini"), exportFile);
    {
        // The argument /reswrite turns export mode on. The inner block ends this localizer's life
        // before the file is read, so anything written as late as its destructor is counted too.
        TLocalizer localizer({QStringLiteral("zorbit"), QStringLiteral("/reswrite")});
        ASSERT_TRUE(localizer.ExportMode());
        localizer.SetExportFileName(exportFile);
        localizer.SetInstallQtTranslations(false);
        QStringList messages;
        localizer.SetMessageHandler([&](const QString& m) { messages << m; });
        localizer.RegisterGlobalDefault(QStringLiteral("IDS_X"), QStringLiteral("Zeile1\r\nZeile2"));
        // An exclusion names section, component and property. The section must be the one passed
        // to LocalizeFormTexts below, not the object name of the window.
        localizer.AddExportExclusion(QStringLiteral("TExportForm"), QStringLiteral("cbSize"), QStringLiteral("Items"));
        localizer.AddExportExclusion(QStringLiteral("TExportForm"), QStringLiteral("sep"), QStringLiteral("Caption"));

        QWidget form;
        form.setObjectName(QStringLiteral("ExportForm"));
        form.setWindowTitle(QStringLiteral("Fenster"));
        auto* label = new QLabel(QStringLiteral("Beschriftung"), &form);
        label->setObjectName(QStringLiteral("lbl"));
        (new QLabel(QStringLiteral("-"), &form))->setObjectName(QStringLiteral("sep"));
        (new QLabel(QStringLiteral("ohne Namen"), &form));
        (new QLabel(QStringLiteral("   "), &form))->setObjectName(QStringLiteral("blank"));
        auto* combo = new QComboBox(&form);
        combo->setObjectName(QStringLiteral("cbSize"));
        combo->addItems({QStringLiteral("8"), QStringLiteral("10")});
        auto* list = new QComboBox(&form);
        list->setObjectName(QStringLiteral("cbArt"));
        list->addItems({QStringLiteral("Eins"), QStringLiteral("Zwei")});
        LocalizeFormTexts(&form, QStringLiteral("TExportForm"), localizer);
        EXPECT_EQ(label->text(), QStringLiteral("Beschriftung"));  // texts stay

        // Switching is refused with a message in this mode, since the window texts being collected
        // must stay the original German ones.
        localizer.SetLanguage(1);
        EXPECT_EQ(messages, QStringList{QStringLiteral("Sprachumschaltung nicht möglich, da Resourcenschreibmodus aktiviert ist")});
    }
    TMyMemIniFile written;
    written.LoadFromFile(exportFile.toStdString());
    const QString form = QStringLiteral("TExportForm");
    EXPECT_EQ(written.ReadString(QStringLiteral("Old"), QStringLiteral("keep"), {}), QStringLiteral("1"));
    // The old value "alt" has been replaced by the label's text.
    EXPECT_EQ(written.ReadString(form, QStringLiteral("lbl.Caption"), {}), QStringLiteral("Beschriftung"));
    // The window's own title is filed under its object name, while the section carries the name
    // given by the caller.
    EXPECT_EQ(written.ReadString(form, QStringLiteral("ExportForm.Caption"), {}), QStringLiteral("Fenster"));
    // List entries are numbered from 0, so Items1 is the second one.
    EXPECT_EQ(written.ReadString(form, QStringLiteral("cbArt.Items1"), {}), QStringLiteral("Zwei"));
    // Two of these were excluded by name; "blank" holds only spaces and is left out without an
    // exclusion.
    for (const char* absent : {"sep.Caption", "blank.Caption", "cbSize.Items0"})
        EXPECT_FALSE(written.ValueExists(form, QString::fromLatin1(absent))) << absent;
    // Registered defaults are exported in their escaped form, and the localizer's own messages go
    // along with them under [Localizer].
    EXPECT_EQ(written.ReadString(QStringLiteral("Default"), QStringLiteral("IDS_X"), {}), QStringLiteral("Zeile1#13##10#Zeile2"));
    EXPECT_EQ(written.ReadString(QStringLiteral("Localizer"), QStringLiteral("NoLanguageFile"), {}),
              QStringLiteral("Die Sprache wird nicht unterstützt"));
}
