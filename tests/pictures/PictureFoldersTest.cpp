// The sub-folders a walk over picture folders goes into.

#include "pictures/PictureFolders.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

TEST(PictureFolders, HiddenFoldersLinksAndOtherVolumesAreLeftOut) {
    QTemporaryDir dir;
    const QString root = dir.path();
    for (const char* name : {"b", "Ä", "a", ".versteckt", "Ζώα"}) QDir(root).mkpath(QString::fromUtf8(name));
    ASSERT_TRUE(QFile::link(root, root + "/schleife"));
    ASSERT_TRUE(QFile::link(QDir::homePath(), root + "/heim"));
    QFile file(root + "/c.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // The volume is a device number. Adding 1 to it below stands for another volume without the
    // need to mount one.
    const std::optional<dev_t> volume = FolderVolume(root);
    // The test must end here without a volume, because *volume is read further down.
    ASSERT_TRUE(volume);
    const QStringList expected = {root + "/a", root + "/b", root + QString::fromUtf8("/Ä"), root + QString::fromUtf8("/Ζώα")};
    EXPECT_EQ(WalkableSubfolders(root, volume), expected);
    // A folder whose sub-folders lie on another volume than the walk's.
    EXPECT_TRUE(WalkableSubfolders(root, *volume + 1).isEmpty());
    // Without a volume no sub-folder matches, so a failed FolderVolume leads to an empty list and
    // not to an unlimited walk.
    EXPECT_TRUE(WalkableSubfolders(root, std::nullopt).isEmpty());
    // A file lies on a volume too, but just a folder gets an answer.
    EXPECT_FALSE(FolderVolume(root + "/c.txt"));
    EXPECT_FALSE(FolderVolume(root + "/fehlt"));
}
