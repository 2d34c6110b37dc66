// The folders a walk over picture folders goes into.

#include "foundation/Localizer.h"
#include "pictures/PictureFolderWalk.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every folder the walk enters below its start, depth-first, relative to it.
QStringList WalkAll(TPictureFolderWalk& walk) {
    QStringList seen;
    // Root() is read without a check, so the walk must have a valid start folder.
    std::vector<TPictureFolderWalk::Folder> pending{*walk.Root()};
    while (!pending.empty()) {
        const TPictureFolderWalk::Folder folder = pending.back();
        pending.pop_back();
        // Level 0 is the start folder itself, which is left out of the result.
        if (folder.level > 0) seen << QDir(walk.Root()->path).relativeFilePath(folder.path);
        std::vector<TPictureFolderWalk::Folder> subs = walk.Subfolders(folder);
        // The last folder pushed is taken first. Pushing in reverse keeps the order of Subfolders:
        // for a and b, b goes in before a, so a and all below it come before b.
        for (auto it = subs.rbegin(); it != subs.rend(); ++it) pending.push_back(*it);
    }
    return seen;
}

}  // namespace

TEST(PictureFolderWalk, HiddenFoldersLinksAndFilesAreLeftOut) {
    QTemporaryDir dir;
    const QString root = dir.path();
    // mkpath makes the parents too, so "Ä/Zdjęcia" counts as two folders. The plain folder innen
    // must stay out because its parent is hidden.
    for (const char* name : {"b", "Ä/Zdjęcia", "a", ".versteckt/innen", "Ζώα", "Фото"})
        QDir(root).mkpath(QString::fromUtf8(name));
    // Following this link, or the one inside Ä, would lead back to the start and round in a
    // circle. The third link leads out of the tree.
    ASSERT_TRUE(QFile::link(root, root + "/schleife"));
    ASSERT_TRUE(QFile::link(root, root + QString::fromUtf8("/Ä/zurück")));
    ASSERT_TRUE(QFile::link(QDir::homePath(), root + "/heim"));
    QFile file(root + "/c.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    TPictureFolderWalk walk(root);
    ASSERT_TRUE(walk.Root());
    const QStringList expected = {"a", "b", QString::fromUtf8("Ä"), QString::fromUtf8("Ä/Zdjęcia"),
                                  QString::fromUtf8("Ζώα"), QString::fromUtf8("Фото")};
    EXPECT_EQ(WalkAll(walk), expected);
    EXPECT_TRUE(walk.CapNote().isEmpty());

    // A file or a missing path gives no root.
    EXPECT_FALSE(TPictureFolderWalk(root + "/c.txt").Root());
    EXPECT_FALSE(TPictureFolderWalk(root + "/fehlt").Root());
}

TEST(PictureFolderWalk, MountPointsOfOtherVolumesAreLeftOut) {
    if (!QFileInfo(QStringLiteral("/proc/self")).exists()) GTEST_SKIP() << "no /proc mounted";
    TPictureFolderWalk walk(QStringLiteral("/"));
    ASSERT_TRUE(walk.Root());
    QStringList names;
    for (const TPictureFolderWalk::Folder& folder : walk.Subfolders(*walk.Root())) names << folder.path;
    // /proc is a mount of its own and must be missing, while /etc shows that the list is not
    // simply empty.
    EXPECT_FALSE(names.contains(QStringLiteral("/proc")));
    EXPECT_TRUE(names.contains(QStringLiteral("/etc")));
}

TEST(PictureFolderWalk, DepthAndCountCapsEndTheWalkWithANote) {
    QTemporaryDir dir;
    const QString root = dir.path();
    QDir(root).mkpath(QStringLiteral("a/b/c/d"));
    QDir(root).mkpath(QStringLiteral("x"));
    QDir(root).mkpath(QStringLiteral("y"));

    TPictureFolderWalk shallow(root, 2, 100);
    // With a depth cap of 2, a/b at level 2 is still entered but a/b/c is not, and the note names
    // the cap.
    EXPECT_EQ(WalkAll(shallow), QStringList({"a", "a/b", "x", "y"}));
    EXPECT_EQ(shallow.CapNote(), LocalizedFormat("IDS_FOLDERDEEP", {2}));

    // The start folder's subfolders are counted before those below them.
    TPictureFolderWalk few(root, 32, 3);
    // a, x and y use up the count of 3 as soon as the start folder is read. So a/b is left out,
    // although the walk reaches a before x.
    EXPECT_EQ(WalkAll(few), QStringList({"a", "x", "y"}));
    EXPECT_EQ(few.CapNote(), LocalizedFormat("IDS_FOLDERFULL", {3}));

    // The tree has exactly 6 folders, the deepest at level 4. Caps that are just met leave nothing
    // out, so there is no note.
    TPictureFolderWalk whole(root, 4, 6);
    EXPECT_EQ(WalkAll(whole).size(), 6);
    EXPECT_TRUE(whole.CapNote().isEmpty());
}
