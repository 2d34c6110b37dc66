// File names as the file system has them: names that are no UTF-8 keep
// their bytes, are shown readably and are read from their folders; file
// types in the program's language.
#include "platform/shell/FileTypes.h"
#include "platform/shell/FolderWalkRule.h"
#include "platform/shell/NativeNames.h"

#include "support/Files.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <map>

TEST(NativeNames, EveryByteComesBackAndOddBytesShowAsEscapes) {
    const struct {
        QByteArray native;
        QString shown;
    } cases[] = {
        {"plain.txt", QStringLiteral("plain.txt")},
        {"Zdj\xC4\x99" "cia \xCE\xA9" "mega \xD0\xA4\xD0\xBE\xD1\x82\xD0\xBE", QStringLiteral("Zdjęcia Ωmega Фото")},
        {"\xF0\x9F\x98\x80", QStringLiteral("😀")},
        {"\xF0\x90\x82\x80", QString::fromUcs4(U"\U00010080", 1)},  // its second half looks like a kept byte
        {"bad\xC3( file.txt", QStringLiteral("bad\\xC3( file.txt")},  // a lead byte without its follower
        {"f\xE9lder", QStringLiteral("f\\xE9lder")},                   // Latin-1
        {"\xC0\xAF", QStringLiteral("\\xC0\\xAF")},                    // the long form of "/"
        {"\xED\xA0\x80", QStringLiteral("\\xED\\xA0\\x80")},           // a surrogate
        {"\xF4\x90\x80\x80", QStringLiteral("\\xF4\\x90\\x80\\x80")},  // beyond U+10FFFF
        {"end\xE2\x82", QStringLiteral("end\\xE2\\x82")},              // cut short
    };
    for (const auto& c : cases) {
        const QString name = shell::NameFromNative(c.native);
        EXPECT_EQ(shell::NativeName(name), c.native) << c.native.toStdString();
        EXPECT_EQ(shell::ShownName(name), c.shown) << c.native.toStdString();
    }
    const QString latin1 = shell::NameFromNative("f\xE9lder");
    EXPECT_EQ(shell::ShownName(latin1, shell::NameCase::Upper), QStringLiteral("F\\xE9LDER"));
    EXPECT_EQ(shell::ShownName(latin1, shell::NameCase::Lower), QStringLiteral("f\\xE9lder"));
}

TEST(NativeNames, AFolderListsNamesThatAreNoUtf8AndTheyLeadToTheirFiles) {
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    NativeEntries odd;
    odd.Make(root + "/f\xE9lder", true);
    odd.Make(root + "/f\xE9lder/bad\xC3( file.txt", false);
    odd.Make(root + "/ok.txt", false);

    std::map<QString, bool> found;  // shown name, folder
    shell::FolderReader reader(dir.path());
    ASSERT_TRUE(reader.IsOpen());
    QString folder;
    while (const std::optional<shell::FolderEntry> entry = reader.Next()) {
        found[shell::ShownName(entry->name)] = entry->isFolder;
        if (entry->isFolder) folder = dir.path() + u'/' + entry->name;
    }
    EXPECT_EQ(found, (std::map<QString, bool>{{QStringLiteral("f\\xE9lder"), true}, {QStringLiteral("ok.txt"), false}}));
    EXPECT_TRUE(shell::IsReadableFolder(folder));
    EXPECT_TRUE(shell::FolderIdOf(folder).has_value());
    shell::FolderReader inner(folder);
    const std::optional<shell::FolderEntry> file = inner.Next();
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(shell::NativeName(file->name), QByteArray("bad\xC3( file.txt"));
    EXPECT_FALSE(file->isFolder);
    EXPECT_TRUE(file->modified.isValid());
    EXPECT_FALSE(inner.Next().has_value());
    EXPECT_FALSE(shell::FolderReader(dir.path() + QStringLiteral("/fehlt")).IsOpen());
}

// The description in the language where the MIME database has one; the
// extension where it knows the type only as unknown data.
TEST(FileTypes, DescriptionsInTheLanguageElseTheExtension) {
    const QLocale german(QLocale::German), english(QLocale::English), russian(QLocale::Russian);
    EXPECT_EQ(shell::FileTypeText(QStringLiteral("liesmich.txt"), german), QStringLiteral("Einfaches Textdokument"));
    EXPECT_EQ(shell::FileTypeText(QStringLiteral("readme.txt"), english), QStringLiteral("plain text document"));
    EXPECT_EQ(shell::FileTypeText(shell::NameFromNative("bad\xC3( file.txt"), russian), QStringLiteral("Текстовый документ"));
    EXPECT_EQ(shell::FileTypeText(QStringLiteral("etikett.zq9"), german), QStringLiteral("ZQ9"));
    EXPECT_EQ(shell::FileTypeText(QStringLiteral("Datei"), german), QString());
}
