/*
 * Checks that settings survive as text in a store file: typed writes become strings, and typed
 * reads parse them or give the caller's default. The fixture gives a test its own store in a
 * temporary folder, opened on first use, so locale, encoding, nesting and reopening can vary
 * without touching the user's settings. Tests of a damaged store write the broken file before
 * anything opens it. One of them switches the process-wide settings to that file and puts the
 * default path back at the end. The DataFolders tests need no store; they check where data files
 * are looked for and when they are moved.
 */
#include "foundation/ZRRegIniFile.h"

#include "foundation/Debug.h"
#include "platform/registry/RegistryStore.h"
#include "support/SystemLocale.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

namespace {

// Changes Qt's default locale until the end of the block. saved_ is filled in the initialiser
// list, before the constructor body sets the new default, so nested scopes unwind to the locale
// around them.
class LocaleScope {
public:
    explicit LocaleScope(QLocale::Language language) : saved_(QLocale()) { QLocale::setDefault(QLocale(language)); }
    ~LocaleScope() { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

class SettingsStoreTest : public ::testing::Test {
protected:
    QString StorePath() const { return dir_.path() + QStringLiteral("/registry.dat"); }
    // Opens the store on the first call, so a test can still place a file at StorePath() before
    // that. The same object then serves the whole test unless ini_ is reset.
    TZRRegIniFile& Ini() {
        if (!ini_) ini_ = std::make_unique<TZRRegIniFile>(StorePath());
        return *ini_;
    }
    // Writes a raw string value, as another version of the program might have.
    void Raw(const std::string& section, const std::string& ident, const QString& text) {
        // Skips the number formatting of the typed writers, so texts they would not produce, such
        // as "1.234,5", can be stored.
        Ini().WriteText(section, ident, text);
    }

    // Declared before ini_ and so destroyed after it: the store is closed while its folder still
    // exists.
    QTemporaryDir dir_;
    std::unique_ptr<TZRRegIniFile> ini_;
};

}  // namespace

TEST_F(SettingsStoreTest, TypedReadsOfStoredTexts) {
    LocaleScope german(QLocale::German);
    struct Case {
        const char* stored;  // nullptr: no value
        int32_t integer;     // ReadInteger with default 7
        bool boolean;        // ReadBool with default true
        double floating;     // ReadFloat with default 2.5
    };
    // Integer and float parse the same text independently: "99999999999" is beyond 32 bits and
    // gives the integer default 7, yet reads as a float. "0,5" and "0.5" both read as 0.5, but a
    // text with two different separators is refused rather than guessed at.
    const Case cases[] = {
        {nullptr, 7, true, 2.5},  {"abc", 7, true, 2.5}, {"2", 2, true, 2.0},     {"0", 0, false, 0.0},
        {"-15", -15, true, -15},  {"0,5", 7, true, 0.5}, {"0.5", 7, true, 0.5},   {"", 7, true, 2.5},
        {"1.234,5", 7, true, 2.5}, {"1,234.5", 7, true, 2.5},
        {"99999999999", 7, true, 99999999999.0},         {"1e3", 7, true, 1000.0},
        // Floats that are no numbers give the default, never NaN or infinity.
        {"nan", 7, true, 2.5},    {"NaN", 7, true, 2.5}, {"inf", 7, true, 2.5},   {"-inf", 7, true, 2.5},
        {"1e999", 7, true, 2.5},  {"-1e999", 7, true, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        // Clears the value of the row before, so the nullptr row meets a missing value wherever it
        // stands in the table.
        Ini().EraseSection("Typen");
        if (c.stored) Raw("Typen", "v", QString::fromLatin1(c.stored));
        EXPECT_EQ(Ini().ReadInteger("Typen", "v", 7), c.integer);
        EXPECT_EQ(Ini().ReadBool("Typen", "v", true), c.boolean);
        EXPECT_DOUBLE_EQ(Ini().ReadFloat("Typen", "v", 2.5), c.floating);
    }
    // The table passes only true as the default; this shows that the caller's own default comes
    // back, not a fixed true.
    EXPECT_FALSE(Ini().ReadBool("Typen", "missing", false));
}

TEST_F(SettingsStoreTest, WritesUseTheStringEncoding) {
    LocaleScope german(QLocale::German);
    Ini().WriteFloat("Raster", "Gitterweite2", 0.5);
    Ini().WriteFloat("Raster", "Gross", 12345.25);
    Ini().WriteInteger("Allgemein", "Gitterfarbe", -3);
    Ini().WriteBool("Allgemein", "Gitter", true);
    // The literal is split after \xDF because a hex escape takes in all hex digits that follow,
    // and the "e" would become part of it.
    const std::string ansiPath = "C:\\Etiketten\\Gr\xFC\xDF" "e \x80";  // Windows-1252
    Ini().WriteString("Allgemein", "SaveDir", ansiPath);
    EXPECT_EQ(Ini().ReadString("Raster", "Gitterweite2", ""), "0,5");
    // No group separator is written: "12.345,25" would hold two separators, which ReadFloat
    // refuses.
    EXPECT_EQ(Ini().ReadString("Raster", "Gross", ""), "12345,25");
    EXPECT_EQ(Ini().ReadString("Allgemein", "Gitterfarbe", ""), "-3");
    EXPECT_EQ(Ini().ReadString("Allgemein", "Gitter", ""), "1");
    EXPECT_EQ(Ini().ReadString("Allgemein", "SaveDir", ""), ansiPath);
    // The same value as Unicode. Byte 0x80 comes back as the euro sign, which holds for
    // Windows-1252 but not for Latin-1.
    EXPECT_EQ(Ini().ReadText("Allgemein", "SaveDir", {}), QStringLiteral("C:\\Etiketten\\Grüße €"));
    EXPECT_DOUBLE_EQ(Ini().ReadFloat("Raster", "Gitterweite2", 0), 0.5);
    {
        LocaleScope english(QLocale::English);
        // The default 9 differs from the stored value, so falling back to it cannot pass for a
        // successful read.
        EXPECT_DOUBLE_EQ(Ini().ReadFloat("Raster", "Gitterweite2", 9), 0.5);  // as a German desktop wrote it
    }
    {
        // Arabic writes its own digits and a separator that no code page of the settings holds: the float is
        // written with 0 to 9 and the point, and read back so.
        LocaleScope arabic(QLocale::Arabic);
        Ini().WriteFloat("Raster", "Gitterweite2", 0.25);
        Ini().WriteFloat("Raster", "Gross", -12345.5);
        EXPECT_EQ(Ini().ReadString("Raster", "Gitterweite2", ""), "0.25");
        EXPECT_EQ(Ini().ReadString("Raster", "Gross", ""), "-12345.5");
        EXPECT_DOUBLE_EQ(Ini().ReadFloat("Raster", "Gitterweite2", 9), 0.25);
    }
}

TEST_F(SettingsStoreTest, SectionsAndNestedKeys) {
    Ini().WriteString("", "Version", "Version 1.00");
    // An empty section name addresses the root key itself, not a subkey.
    EXPECT_TRUE(Ini().Store().ValueExists(QStringLiteral("Software\\Kroxa\\Zorbit Software"), QStringLiteral("Version")));
    Ini().WriteString("freedb\\Sites", "1", "a");
    // Writing to the nested section also made its parent, which has no values of its own.
    EXPECT_TRUE(Ini().SectionExists("freedb"));
    EXPECT_TRUE(Ini().SectionExists("freedb\\Sites"));
    EXPECT_EQ(Ini().SectionKey("freedb\\Sites"), "Software\\Kroxa\\Zorbit Software\\freedb\\Sites");

    // Filled beforehand to show that a missing section leaves the caller's list alone. An existing
    // one replaces the contents: "unchanged" is gone after the next read.
    std::vector<std::string> list = {"unchanged"};
    Ini().ReadSection("Missing", list);
    EXPECT_EQ(list, std::vector<std::string>{"unchanged"});
    // Written out of alphabetical order, because ReadSection has to return names in the order they
    // were stored. A backslash in a value name is an ordinary character; only in a section name
    // does it separate levels.
    for (const char* name : {"C:\\b.qem", "C:\\a.qem", "C:\\c.qem"}) Ini().WriteString("RecentFiles", name, "");
    Ini().WriteString("RecentFiles\\Sub", "not a value of RecentFiles", "");
    Ini().ReadSection("RecentFiles", list);
    EXPECT_EQ(list, (std::vector<std::string>{"C:\\b.qem", "C:\\a.qem", "C:\\c.qem"}));

    // Removes a single value, not a registry key. Unknown names and unknown sections are passed
    // over without an error.
    Ini().DeleteKey("RecentFiles", "C:\\a.qem");
    Ini().DeleteKey("RecentFiles", "missing");
    Ini().DeleteKey("MissingSection", "x");
    Ini().ReadSection("RecentFiles", list);
    EXPECT_EQ(list, (std::vector<std::string>{"C:\\b.qem", "C:\\c.qem"}));

    // Erasing a section takes its subsections with it, while the value in the root key stays.
    Ini().EraseSection("freedb");
    EXPECT_FALSE(Ini().SectionExists("freedb\\Sites"));
    Ini().EraseSection("freedb");  // missing: nothing happens
    EXPECT_EQ(Ini().ReadString("", "Version", ""), "Version 1.00");
}

TEST_F(SettingsStoreTest, ValuesPersistAcrossReopening) {
    Ini().WriteInteger("Drucker", "NoRotate", 1);
    Ini().WriteString("Vorlagen", "101", "Eigene,1,2");
    Ini().WriteString("Vorlagen", "102", "Eigene,3,4");
    // Destroys the first object, so the second one has to get its values from the file.
    ini_.reset();
    TZRRegIniFile again(StorePath());
    EXPECT_EQ(again.ReadInteger("Drucker", "NoRotate", 0), 1);
    std::vector<std::string> names;
    again.ReadSection("Vorlagen", names);
    EXPECT_EQ(names, (std::vector<std::string>{"101", "102"}));
}

TEST_F(SettingsStoreTest, ValuesOfAnotherTypeRaiseOnlyForStringReads) {
    // Goes to the store directly to plant a value of integer type; the settings class writes its
    // integers as strings. ReadString and ReadInteger then throw, while ReadFloat quietly gives
    // its default, not 5.
    Ini().Store().WriteInteger(QStringLiteral("Software\\Kroxa\\Zorbit Software\\X"), QStringLiteral("dword"), 5);
    EXPECT_THROW(Ini().ReadString("X", "dword", ""), ERegistryException);
    EXPECT_THROW(Ini().ReadInteger("X", "dword", 0), ERegistryException);
    EXPECT_DOUBLE_EQ(Ini().ReadFloat("X", "dword", 1.5), 1.5);
}

TEST_F(SettingsStoreTest, DamagedStoreGivesDefaultsAndAMessage) {
    QFile file(StorePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ZRSTORE1 damaged beyond repair");
    file.close();
    TZRRegIniFile ini(StorePath());
    EXPECT_EQ(ini.ReadInteger("Allgemein", "DefVorlage", 3), 3);
    const QString message = ini.LoadProblemMessage();
    EXPECT_TRUE(message.contains(StorePath())) << message.toStdString();
    // The damaged file is set aside under another name and not deleted, and the message names both
    // paths. Problem() can be dereferenced here because the load has failed.
    EXPECT_TRUE(message.contains(ini.Store().Problem()->movedTo)) << message.toStdString();
    EXPECT_TRUE(QFile::exists(ini.Store().Problem()->movedTo));
    ini.WriteInteger("Allgemein", "DefVorlage", 4);
    // The first object is still open, so a write must be visible to a second one without waiting
    // for the first to be destroyed.
    EXPECT_EQ(TZRRegIniFile(StorePath()).ReadInteger("Allgemein", "DefVorlage", 0), 4);
}

TEST_F(SettingsStoreTest, ADamagedProcessStoreIsReportedOnTheTraceOutput) {
    QFile file(StorePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("garbage");
    file.close();
    QStringList lines;
    // The sink has to be in place before UseSettingsFile, which reports the problem while loading.
    // It holds a reference to lines and is therefore removed again before that list goes out of
    // scope.
    Debug().SetSink([&](const QString& line) { lines << line; });
    UseSettingsFile(StorePath());
    Debug().SetSink({});
    EXPECT_EQ(Settings().ReadInteger("", "Sprache", -99), -99);
    // An assertion that ends the test, since the next check indexes the first line.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(StorePath()) && lines[0].contains(QStringLiteral("defaults"))) << lines[0].toStdString();
    // The process-wide settings outlive this test and its temporary folder.
    UseSettingsFile(registry::Store::DefaultFilePath());
}

TEST_F(SettingsStoreTest, TheUsersStoreLivesInTheConfigFolder) {
    // Qt's generic location contains no application name, so the store appends a folder of its
    // own.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_EQ(registry::Store::DefaultFilePath(), config + QStringLiteral("/zorbit/registry.dat"));
}

TEST(DataFolders, DataFileIsMovedFromTheProgramFolder) {
    QTemporaryDir dir;
    const QString program = dir.path() + QStringLiteral("/program");
    const QString appData = dir.path() + QStringLiteral("/appdata");
    QDir().mkpath(program);
    // Replaces any existing content. The file is closed when f goes out of scope, so the bytes are
    // written before the code under test moves or reads it.
    auto put = [](const QString& path, const QByteArray& content) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    put(program + QStringLiteral("/Gradient.ini"), "old");

    // The test never creates appData, so the folders below it must come from the functions under
    // test. The result ends in a slash, and file names are appended to it directly.
    const QString data = DataFolderBelow(appData, program);
    EXPECT_EQ(data, appData + QStringLiteral("/Kroxa/Zorbit Software/"));
    // The lookup has a side effect: a file found only in the program folder is moved, not copied,
    // to the data folder, and the new path is returned.
    const QString path = GetDataFilePath(QStringLiteral("Gradient.ini"), data, program);
    EXPECT_EQ(path, data + QStringLiteral("Gradient.ini"));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(program + QStringLiteral("/Gradient.ini")));

    // A copy in the data folder wins; the program folder's stays untouched.
    put(program + QStringLiteral("/Gradient.ini"), "older");
    EXPECT_EQ(GetDataFilePath(QStringLiteral("Gradient.ini"), data, program), path);
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The differing contents, "old" and "older", tell which of the two files was kept.
    EXPECT_EQ(kept.readAll(), "old");
    EXPECT_TRUE(QFile::exists(program + QStringLiteral("/Gradient.ini")));

    // Neither has it: the path names the data folder's file, nothing is made.
    EXPECT_FALSE(QFile::exists(GetDataFilePath(QStringLiteral("custcolo.dat"), data, program)));
}

TEST(DataFolders, UncreatableDataFolderFallsBackToTheProgramFolder) {
    QTemporaryDir dir;
    const QString program = dir.path() + QStringLiteral("/program");
    QDir().mkpath(program);
    // No folder can be made below a regular file, whatever rights the user running the test has.
    const QString blocker = dir.path() + QStringLiteral("/file");  // a file where a folder should be
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QFile old(program + QStringLiteral("/custcolo.dat"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();

    const QString data = DataFolderBelow(blocker, program);
    EXPECT_EQ(data, program + QStringLiteral("/"));
    // Data and program folder are now the same, so there is nothing to move and the file must
    // still be there afterwards.
    EXPECT_EQ(GetDataFilePath(QStringLiteral("custcolo.dat"), data, program), program + QStringLiteral("/custcolo.dat"));
    EXPECT_TRUE(QFile::exists(program + QStringLiteral("/custcolo.dat")));
}

// File dialogs start in this folder: it must exist, or they open in the
// working folder.
TEST(DataFolders, PersonalFolderIsAnExistingFolder) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString personal = GetPersonalFolder();
    EXPECT_TRUE(QFileInfo(personal).isDir()) << personal.toStdString();
    // Qt names a documents path even if no such folder exists; in that case the home folder is
    // expected instead.
    if (!QFileInfo(documents).isDir()) EXPECT_EQ(QDir(personal), QDir::home());
}

// The desktop's language changes between two runs of the program: a decimal
// setting written under one locale reads back under every other, whichever
// separator it was written with.
TEST_F(SettingsStoreTest, DecimalSettingsSurviveAChangeOfTheDesktopsLocale) {
    // German and Turkish use a decimal comma, Arabic its own digits, and C the point. With each as
    // writer and as reader, 16 pairs are tried.
    const char* desktops[] = {"de_DE.UTF-8", "tr_TR.UTF-8", "ar_EG.UTF-8", "C"};
    // One value is large enough for a locale to group its digits, and one small enough to invite
    // an exponent.
    const double values[] = {0.5, -12345.25, 1e-7};
    for (const char* writer : desktops) {
        {
            // Lives in a block of its own, so the writer's locale is gone before the first
            // reader's is set.
            const ScopedSystemLocale locale(writer);
            // Skipping leaves the whole test, including the pairs not yet tried.
            if (!locale.Set()) GTEST_SKIP() << writer << " is not installed";
            for (int i = 0; i < 3; ++i) Ini().WriteFloat("Raster", "v" + std::to_string(i), values[i]);
        }
        for (const char* reader : desktops) {
            const ScopedSystemLocale locale(reader);
            SCOPED_TRACE(std::string(writer) + " -> " + reader);
            for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(Ini().ReadFloat("Raster", "v" + std::to_string(i), 9), values[i]);
            // What a desktop of either kind stored before.
            for (const char* stored : {"0,5", "0.5", " 0,5 "}) {
                Raw("Raster", "raw", QString::fromLatin1(stored));
                EXPECT_DOUBLE_EQ(Ini().ReadFloat("Raster", "raw", 9), 0.5) << stored;
            }
            // Grouped digits or a second separator: no decimal the program writes.
            for (const char* stored : {"1,000.5", "1.000,5", "1,5,", "1.000.000"}) {
                Raw("Raster", "raw", QString::fromLatin1(stored));
                // Getting 9, the default, means the text was refused; dropping the comma from
                // "1,000.5" would give 1000.5 instead.
                EXPECT_DOUBLE_EQ(Ini().ReadFloat("Raster", "raw", 9), 9) << stored;
            }
        }
    }
}
