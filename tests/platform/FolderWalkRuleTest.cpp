/*
 * Builds a real folder tree with links in a temporary directory and checks which verdict a walk
 * rule gives for each path in it. A rule is made for the tree's root with a link policy, a deepest
 * level and a cap on the count. The tests play the walker: they pass Check the level and the ids
 * of the folders already entered.
 */
#include "platform/shell/FolderWalkRule.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <vector>

namespace {

using shell::FolderLinks;
using shell::FolderVerdict;

// root/a/b, a file, and links: back to the root, to a's parent from inside
// b, across to a, to the file, to nowhere, and out of the volume.
struct LinkedFolders {
    // Has to stand before root, which is initialised from it. Its destructor deletes the tree, so
    // the struct must outlive every check on its paths.
    QTemporaryDir dir;
    QString root = dir.path();
    LinkedFolders() {
        QDir(root).mkpath(QStringLiteral("a/b"));
        QFile file(root + QStringLiteral("/datei.txt"));
        // Opening for writing creates the file, empty; the links below need only its name.
        file.open(QIODevice::WriteOnly);
        // The first argument is the target, the second the new link.
        QFile::link(root, root + QStringLiteral("/zurück"));
        QFile::link(root + QStringLiteral("/a"), root + QStringLiteral("/a/b/hoch"));
        QFile::link(root + QStringLiteral("/a"), root + QStringLiteral("/quer"));
        QFile::link(root + QStringLiteral("/datei.txt"), root + QStringLiteral("/zur-datei"));
        QFile::link(root + QStringLiteral("/fehlt"), root + QStringLiteral("/ins-leere"));
        QFile::link(QStringLiteral("/proc"), root + QStringLiteral("/anderswo"));
    }
    shell::FolderWalkRule Rule(FolderLinks links, int32_t maxLevel = 8) const {
        // Dereferenced unchecked, so root must be a folder. The cap of 1000 is the one HasRoom is
        // tested against.
        return *shell::FolderWalkRule::ForRoot(root, links, maxLevel, 1000);
    }
    QString Path(const char* relative) const { return root + u'/' + QString::fromUtf8(relative); }
};

}  // namespace

TEST(FolderWalkRule, LinksAreFollowedOnlyOffThePathAndNeverOffTheVolume) {
    const LinkedFolders tree;
    const shell::FolderWalkRule follow = tree.Rule(FolderLinks::Follow);
    const shell::FolderWalkRule skip = tree.Rule(FolderLinks::Skip);
    shell::FolderId a;
    ASSERT_EQ(follow.Check(tree.Path("a"), 1, {}, &a), FolderVerdict::Enter);
    // The folders entered on the way into a/b, without the root: the rule knows that one itself,
    // as the link back to it shows with an empty path.
    const std::vector<shell::FolderId> inB = {a, *shell::FolderIdOf(tree.Path("a/b"))};
    // On a system where /proc is missing or shares the root's device, the checks across volumes
    // are left out rather than failing.
    const bool procIsElsewhere = shell::FolderIdOf(QStringLiteral("/proc")).has_value() &&
                                 shell::FolderIdOf(QStringLiteral("/proc"))->device != follow.Root().device;
    struct Case {
        const char* path;
        int32_t level;
        std::vector<shell::FolderId> onPath;
        FolderVerdict following, skipping;
    };
    // The links hoch and quer both lead to a, but only hoch is met while a is on the path, so only
    // quer may be entered. When links are skipped, a link to a folder is reported as Link, yet one
    // to a file or to nowhere is still NotAFolder.
    const Case cases[] = {
        {"a/b", 2, {a}, FolderVerdict::Enter, FolderVerdict::Enter},
        {"zurück", 1, {}, FolderVerdict::OnPath, FolderVerdict::Link},
        {"a/b/hoch", 3, inB, FolderVerdict::OnPath, FolderVerdict::Link},
        {"quer", 1, {}, FolderVerdict::Enter, FolderVerdict::Link},
        {"datei.txt", 1, {}, FolderVerdict::NotAFolder, FolderVerdict::NotAFolder},
        {"zur-datei", 1, {}, FolderVerdict::NotAFolder, FolderVerdict::NotAFolder},
        {"ins-leere", 1, {}, FolderVerdict::NotAFolder, FolderVerdict::NotAFolder},
        {"gibt-es-nicht", 1, {}, FolderVerdict::NotAFolder, FolderVerdict::NotAFolder},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(follow.Check(tree.Path(c.path), c.level, c.onPath), c.following) << c.path;
        EXPECT_EQ(skip.Check(tree.Path(c.path), c.level, c.onPath), c.skipping) << c.path;
    }
    if (procIsElsewhere) {
        EXPECT_EQ(follow.Check(tree.Path("anderswo"), 1, {}), FolderVerdict::OtherVolume);
        EXPECT_EQ(skip.Check(tree.Path("anderswo"), 1, {}), FolderVerdict::Link);
    }
}

TEST(FolderWalkRule, TheDeepestLevelIsListedButNotOpenedAndTheCountHasACap) {
    const LinkedFolders tree;
    // Level 2 is the deepest here, so a at level 1 is entered and a/b at level 2 is not.
    const shell::FolderWalkRule rule = tree.Rule(FolderLinks::Follow, 2);
    EXPECT_EQ(rule.Check(tree.Path("a"), 1, {}), FolderVerdict::Enter);
    const std::vector<shell::FolderId> inA = {*shell::FolderIdOf(tree.Path("a"))};
    EXPECT_EQ(rule.Check(tree.Path("a/b"), 2, inA), FolderVerdict::TooDeep);
    EXPECT_TRUE(rule.HasRoom(999));
    EXPECT_FALSE(rule.HasRoom(1000));
    EXPECT_FALSE(shell::FolderWalkRule::ForRoot(tree.Path("datei.txt"), FolderLinks::Follow, 8, 10).has_value());
}
