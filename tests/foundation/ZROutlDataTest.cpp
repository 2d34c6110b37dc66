/*
 * Builds folder trees in temporary directories and hand-made lists, then checks how an outline is
 * read from disk, stored, edited and marked. The outline is a flat list in depth-first order:
 * nesting is expressed by Level alone, so parents, subtrees and siblings follow from position and
 * level. The disk tests read a tree with ReadTree and compare paths and flags with a table or with
 * the ordering rule. The stream tests go through byte arrays, so that one good image can be
 * compared, shortened or replaced by a damaged one. The editing tests share a seven-entry fixture
 * and compare one field of all entries as a string of digits.
 */
#include "foundation/ZROutlData.h"

#include "foundation/Exceptions.h"
#include "foundation/Stream.h"
#include "foundation/StreamHelp.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <functional>

namespace {

void MakeFolders(const QString& root, const QStringList& relativePaths) {
    // mkpath also makes the missing parents, so "B/y" alone creates B. A failed ASSERT leaves just
    // this helper, which must return void for it; the calling test runs on.
    for (const QString& path : relativePaths) ASSERT_TRUE(QDir(root).mkpath(path)) << path.toStdString();
}

std::string RootedPath(const QTemporaryDir& dir, const char* relative) {
    return QDir(dir.path()).filePath(QString::fromUtf8(relative)).toStdString();
}

// Every entry is at most one level deeper than the one before it, and the
// parent's path is the start of its own.
void ExpectDepthFirstOrder(const TZROutlDataList& list) {
    for (int32_t i = 0; i < list.Count(); ++i) {
        const TZROutlData& e = list.GetItem(i);
        // The -1 before the first entry makes the rule demand level 0 there as well.
        const int32_t previous = i == 0 ? -1 : list.GetItem(i - 1).Level;
        ASSERT_LE(e.Level, previous + 1) << i;
        const int32_t parent = list.ParentIndex(i);
        if (e.Level == 0) {
            ASSERT_EQ(parent, -1);
        } else {
            ASSERT_GE(parent, 0);
            // rfind with start position 0 can match at the beginning only, which makes it a prefix
            // test. The added slash keeps "/m/ab" from passing as a child of "/m/a".
            ASSERT_EQ(e.Path.rfind(list.GetItem(parent).Path + "/", 0), 0u) << e.Path;
        }
    }
}

// Tens of thousands of folders are made and removed in memory where the
// machine offers it: on a busy disk that alone takes half a minute.
std::unique_ptr<QTemporaryDir> LargeTreeDir() {
    const QString shm = QStringLiteral("/dev/shm");
    if (QFileInfo(shm).isDir() && QFileInfo(shm).isWritable())
        return std::make_unique<QTemporaryDir>(shm + QStringLiteral("/zorbit-outline-XXXXXX"));
    return std::make_unique<QTemporaryDir>();
}

}  // namespace

TEST(ZROutlDataList, ReadsAFolderTreeSortedAndDepthFirstUpToDepthEight) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The names are given out of order and in mixed case: "a" is expected before "B", which plain
    // byte order would reverse. The hidden folder must not appear, and the chain goes one level
    // past the deepest one listed.
    MakeFolders(dir.path(), {"B/y", "B/X", "a", ".hidden/inner", "deep/1/2/3/4/5/6/7/8/9"});
    // The link is absent from the expected entries; following it would list the contents of B a
    // second time.
    ASSERT_TRUE(QFile::link(dir.filePath("B"), dir.filePath("link-to-B")));

    TZROutlDataList list;
    std::vector<int32_t> progress;
    list.OnProgress = [&](TZROutlDataList&, int32_t count) { progress.push_back(count); };
    // The trailing slash must not end up doubled in the paths, which are compared with ones joined
    // by a single slash.
    ASSERT_TRUE(list.ReadTree(dir.path() + "/"));

    const struct {
        const char* path;
        int32_t level;
        uint8_t visible, hasChildren, isLast;
    } expected[] = {
        {"a", 0, 1, 0, 0},         {"B", 0, 1, 1, 0},         {"B/X", 1, 0, 0, 0},
        {"B/y", 1, 0, 0, 1},       {"deep", 0, 1, 1, 1},      {"deep/1", 1, 0, 1, 1},
        {"deep/1/2", 2, 0, 1, 1},  {"deep/1/2/3", 3, 0, 1, 1}, {"deep/1/2/3/4", 4, 0, 1, 1},
        {"deep/1/2/3/4/5", 5, 0, 1, 1}, {"deep/1/2/3/4/5/6", 6, 0, 1, 1},
        {"deep/1/2/3/4/5/6/7", 7, 0, 1, 1},
        {"deep/1/2/3/4/5/6/7/8", 8, 0, 0, 1},  // listed, not opened
    };
    // Must stop the test on a mismatch, since the loop uses the list's count to index the expected
    // table.
    ASSERT_EQ(list.Count(), static_cast<int32_t>(std::size(expected)));
    for (int32_t i = 0; i < list.Count(); ++i) {
        const TZROutlData& e = list.GetItem(i);
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(e.Path, RootedPath(dir, expected[i].path));
        EXPECT_EQ(e.Level, expected[i].level);
        EXPECT_EQ(e.Visible, expected[i].visible);
        EXPECT_EQ(e.HasChildren, expected[i].hasChildren);
        EXPECT_EQ(e.IsLast, expected[i].isLast);
        // 2 is the checked state, so a freshly read tree starts fully checked and fully collapsed.
        EXPECT_EQ(e.CheckState, 2);
        EXPECT_EQ(e.Expanded, 0);
    }
    EXPECT_EQ(list.FoundCount(), list.Count());
    // Progress is reported once per entry, and the last report carries the full count.
    EXPECT_EQ(progress.size(), static_cast<size_t>(list.Count()));
    EXPECT_EQ(progress.back(), list.Count());
    EXPECT_TRUE(list.TreeRead());
    EXPECT_FALSE(list.Truncated());
}

TEST(ZROutlDataList, AnEmptyOrMissingRootGivesAnEmptyList) {
    QTemporaryDir dir;
    TZROutlDataList list;
    // Gives the first read something to remove, so an empty result proves that old content is
    // dropped.
    list.Add(std::make_unique<TZROutlData>());
    for (const QString& root : {dir.path(), dir.filePath("missing"), QString()}) {
        // A missing folder or a null path counts as an empty tree, not as a failed read.
        EXPECT_TRUE(list.ReadTree(root));
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.FoundCount(), 0);
    }
}

// A folder name that is no UTF-8 (Latin-1 from an old archive) is listed
// with its odd byte written readably, and the folders in it are read too.
TEST(ZROutlDataList, FolderNamesThatAreNoUtf8AreListedAndRead) {
    QTemporaryDir dir;
    // The folders are made from raw bytes because a lone E9 byte is not valid UTF-8 and may not
    // survive the way through a QString.
    const QByteArray root = QFile::encodeName(dir.path());
    NativeEntries odd;
    odd.Make(root + "/f\xE9lder", true);
    odd.Make(root + "/f\xE9lder/innen", true);
    TZROutlDataList list;
    ASSERT_TRUE(list.ReadTree(dir.path()));
    ASSERT_EQ(list.Count(), 2);
    // The doubled backslash means the path holds the four characters \xE9 as text. No folder of
    // that name is on disk, so finding "innen" below it shows that the read does not open folders
    // by their listed path.
    EXPECT_EQ(list.GetItem(0).Path, RootedPath(dir, "f\\xE9lder"));
    EXPECT_EQ(list.GetItem(1).Path, RootedPath(dir, "f\\xE9lder/innen"));
    EXPECT_EQ(list.GetItem(0).HasChildren, 1);
}

// 20 top folders of 999 subfolders each, and under the first subfolder a
// chain that reaches depth 10: more folders than the list holds.
TEST(ZROutlDataList, ALargeTreeIsCutAtTheCapWithTheLastInsertedChildMarked) {
    const std::unique_ptr<QTemporaryDir> tree = LargeTreeDir();
    const QTemporaryDir& dir = *tree;
    ASSERT_TRUE(dir.isValid());
    QDir root(dir.path());
    for (int t = 0; t < 20; ++t) {
        // Padding with zeros makes name order equal number order: 3 becomes "t03" and sorts before
        // "t10".
        const QString top = QStringLiteral("t%1").arg(t, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(root.mkdir(top));
        for (int c = 0; c < 999; ++c)
            ASSERT_TRUE(root.mkdir(top + QStringLiteral("/c%1").arg(c, 3, 10, QLatin1Char('0'))));
    }
    MakeFolders(dir.path(), {"t00/c000/2/3/4/5/6/7/8/9/10"});

    TZROutlDataList list;
    int idleRuns = 0;
    list.OnIdle = [&] { ++idleRuns; };
    ASSERT_TRUE(list.ReadTree(dir.path()));

    // Folders at depths 0 to 8 are found, the chain's 2 .. 8 among them.
    EXPECT_EQ(list.FoundCount(), 20 + 20 * 999 + 7);
    // The 20 top folders all have a place. With them, the 15 * 999 children of t00 to t14 and the
    // 7 chain folders, 20 + 14985 + 7 = 15012 places are taken, which leaves 16001 - 15012 = 989
    // for t15.
    EXPECT_EQ(list.Count(), TZROutlDataList::kMaxEntries + 1);
    EXPECT_TRUE(list.Truncated());
    // Idle runs once per entry that gets into the list, not once per folder found.
    EXPECT_EQ(idleRuns, list.Count());
    ExpectDepthFirstOrder(list);

    // t00 .. t14 and the chain take 15012 entries, so t15 gets 989 children
    // and is followed by the four top folders that got none.
    const TZROutlData& last = list.GetItem(list.Count() - 5);
    EXPECT_EQ(last.Path, RootedPath(dir, "t15/c988"));
    // c989 to c998 exist on disk but were cut, so the mark has to go to the last child that is in
    // the list.
    EXPECT_EQ(last.IsLast, 1);
    int32_t maxLevel = 0;
    for (int32_t i = 0; i < list.Count(); ++i) maxLevel = std::max(maxLevel, list.GetItem(i).Level);
    EXPECT_EQ(maxLevel, 8);
    // The top folders that got no children show none.
    const TZROutlData& t16 = list.GetItem(list.Count() - 4);
    EXPECT_EQ(t16.Path, RootedPath(dir, "t16"));
    EXPECT_EQ(t16.HasChildren, 0);
}

TEST(ZROutlDataList, AReadWhileReadingIsRefusedAndEditsDuringTheReadAreReplaced) {
    QTemporaryDir dir;
    MakeFolders(dir.path(), {"a/b", "c"});
    TZROutlDataList list;
    // Starts as true so that the false expected below also proves that the callback ran.
    bool nestedResult = true;
    // OnIdle runs in the middle of the read and may do anything to the list. The outer read must
    // therefore not depend on the list's content until it is done, and its result replaces
    // whatever the callback left there.
    list.OnIdle = [&] {
        nestedResult = list.ReadTree(dir.path());
        list.Clear();
        list.Add(std::make_unique<TZROutlData>());
    };
    ASSERT_TRUE(list.ReadTree(dir.path()));
    EXPECT_FALSE(nestedResult);
    EXPECT_FALSE(list.Reading());
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetItem(2).Path, RootedPath(dir, "c"));
}

TEST(ZROutlDataList, ParentIndexIsTheNearestEarlierShallowerEntry) {
    TZROutlDataList list;
    // The last step from 1 to 3 skips a level; its parent is still the nearest shallower entry,
    // index 6.
    for (const int32_t level : {0, 1, 2, 2, 1, 0, 1, 3})
        list.Add(std::make_unique<TZROutlData>(TZROutlData{.Level = level}));
    const int32_t expected[] = {-1, 0, 1, 1, 0, -1, 5, 6};
    for (int32_t i = 0; i < list.Count(); ++i) EXPECT_EQ(list.ParentIndex(i), expected[i]) << i;
    EXPECT_EQ(list.ParentIndex(-1), -1);
    EXPECT_EQ(list.ParentIndex(list.Count()), -1);
}

TEST(ZROutlDataList, TheListHoldsAtMost16001EntriesAndAssignCopiesThemAll) {
    TZROutlDataList list;
    // Running up to and including kMaxEntries adds one entry more than that constant, the 16001
    // the list can hold.
    for (int32_t i = 0; i <= TZROutlDataList::kMaxEntries; ++i)
        ASSERT_TRUE(list.Add(std::make_unique<TZROutlData>()));
    EXPECT_FALSE(list.Add(std::make_unique<TZROutlData>()));
    EXPECT_FALSE(list.Insert(0, std::make_unique<TZROutlData>()));
    EXPECT_EQ(list.Count(), 16001);

    TZROutlDataList small;
    small.Add(std::make_unique<TZROutlData>(TZROutlData{"/m/a", "x", 0, 1, 1, 1, 1, 1, 1, 1}));
    list.Assign(small);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetItem(0), small.GetItem(0));
    // Equal content at another address: Assign makes entries of its own and does not share those
    // of the source.
    EXPECT_NE(&list.GetItem(0), &small.GetItem(0));
}

namespace {

TZROutlDataList StoredListFixture() {
    TZROutlDataList list;
    list.Add(std::make_unique<TZROutlData>(TZROutlData{"/media/cd/Fotos", "", 0, 1, 1, 1, 0, 2, 0, 0}));
    // The 7 must come back as 7; a reader that reduced flags to 0 or 1 would fail the round trip.
    list.Add(std::make_unique<TZROutlData>(TZROutlData{"/media/cd/Fotos/2026", "note", 1, 1, 0, 0, 1, 1, 1, 7}));
    list.Add(std::make_unique<TZROutlData>(TZROutlData{"/media/cd/Musik", "", 0, 1, 0, 0, 1, 0, 1, 0}));
    return list;
}

QByteArray StreamBytes(const std::function<void(TStream&)>& write) {
    TMemoryStream s;
    write(s);
    // QByteArray copies the bytes here, which it must, as the stream's memory goes away on return.
    return QByteArray(reinterpret_cast<const char*>(s.Memory()), static_cast<qsizetype>(s.Size()));
}

void LoadBytes(TZROutlDataList& list, const QByteArray& bytes) {
    TMemoryStream s;
    s.WriteBuffer(bytes.constData(), bytes.size());
    // Writing leaves the position at the end, so without this the load would find nothing to read.
    s.SetPosition(0);
    list.LoadFromStream(s);
}

}  // namespace

TEST(ZROutlDataList, TheStreamRoundTripsEveryField) {
    const TZROutlDataList list = StoredListFixture();
    // An entry takes 22 bytes besides its texts. Three of them, 54 bytes of text and 4 for the
    // count make 124.
    const QByteArray bytes = StreamBytes([&](TStream& s) { list.SaveToStream(s); });
    // count, then path, note, level, four flags, the check state as an integer, two flags
    EXPECT_EQ(bytes.size(), 4 + 3 * (4 + 4 + 4 + 4 + 4 + 2) + 15 + 20 + 4 + 15);
    TZROutlDataList loaded;
    LoadBytes(loaded, bytes);
    ASSERT_EQ(loaded.Count(), list.Count());
    for (int32_t i = 0; i < list.Count(); ++i) EXPECT_EQ(loaded.GetItem(i), list.GetItem(i)) << i;
    // Saving the loaded list again would also reveal a field that the comparison of entries passes
    // over.
    EXPECT_EQ(StreamBytes([&](TStream& s) { loaded.SaveToStream(s); }), bytes);
}

TEST(ZROutlDataList, ADamagedStreamIsRefusedAndChangesNothing) {
    const QByteArray good = StreamBytes([](TStream& s) { StoredListFixture().SaveToStream(s); });
    auto withCount = [](int32_t count) { return StreamBytes([&](TStream& s) { StreamWriteInt(s, count); }); };
    // The count matches the entries written, so the levels are what is wrong in these streams.
    auto withLevels = [](std::initializer_list<int32_t> levels) {
        return StreamBytes([&](TStream& s) {
            StreamWriteInt(s, static_cast<int32_t>(levels.size()));
            for (const int32_t level : levels) TZROutlData{"p", "", level}.SaveToStream(s);
        });
    };
    // The rules for a stream: the count is not negative, at most 16001 and backed by enough bytes;
    // the first level is 0, and no level is negative or more than one deeper than the entry
    // before.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"cut short", good.left(good.size() - 1)},
        {"negative count", withCount(-1)},
        {"count beyond the cap", withCount(TZROutlDataList::kMaxEntries + 2)},
        {"count beyond the bytes", withCount(3)},
        {"first entry not at level 0", withLevels({1})},
        {"a jump two levels deeper", withLevels({0, 1, 3})},
        {"a negative level", withLevels({0, -1})},
        {"a level beyond 64", withLevels({0, 65})},
    };
    for (const auto& c : cases) {
        TZROutlDataList list = StoredListFixture();
        EXPECT_THROW(LoadBytes(list, c.bytes), EReadError) << c.name;
        // The stream cut by one byte fails only in its last entry, after two good ones, and still
        // the old three entries must remain. Loading may not touch the list before the whole
        // stream has been accepted.
        EXPECT_EQ(list.Count(), 3) << c.name;
    }
    TZROutlDataList deepest;
    // Level 10 is deeper than ReadTree goes, yet a stream may hold it. Going back up from 10 to 0
    // in one step is allowed too.
    std::initializer_list<int32_t> staircase = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0};
    EXPECT_NO_THROW(LoadBytes(deepest, withLevels(staircase)));
    EXPECT_EQ(deepest.Count(), 12);
}

namespace {

// A0 (B1 (C2, D2), E1), F0 (G1): levels, all visible at the top only.
TZROutlDataList EditFixture() {
    TZROutlDataList list;
    const struct {
        const char* path;
        int32_t level;
    } entries[] = {{"/m/A", 0}, {"/m/A/B", 1}, {"/m/A/B/C", 2}, {"/m/A/B/D", 2},
                   {"/m/A/E", 1}, {"/m/F", 0}, {"/m/F/G", 1}};
    for (const auto& e : entries) {
        auto entry = std::make_unique<TZROutlData>(TZROutlData{.Path = e.path, .Level = e.level});
        entry->Visible = e.level == 0;
        list.Add(std::move(entry));
    }
    return list;
}

std::string Column(const TZROutlDataList& list, uint8_t TZROutlData::*field) {
    std::string text;
    // One digit per entry, so the position in the text is the index in the list; this works for
    // values 0 to 9.
    for (int32_t i = 0; i < list.Count(); ++i) text += static_cast<char>('0' + list.GetItem(i).*field);
    return text;
}

}  // namespace

TEST(ZROutlDataList, ExpandingShowsDirectChildrenAndCollapsingHidesAndClosesTheSubtree) {
    TZROutlDataList list = EditFixture();
    list.ExpandEntry(0);
    EXPECT_EQ(Column(list, &TZROutlData::Visible), "1100110");
    list.ExpandEntry(1);
    EXPECT_EQ(Column(list, &TZROutlData::Visible), "1111110");
    EXPECT_EQ(Column(list, &TZROutlData::Expanded), "1100000");
    // B loses its Expanded flag along with A, so opening A again would show B closed.
    list.CollapseEntry(0);
    EXPECT_EQ(Column(list, &TZROutlData::Visible), "1000010");
    EXPECT_EQ(Column(list, &TZROutlData::Expanded), "0000000");
}

TEST(ZROutlDataList, CheckingReachesTheAncestorsAndUncheckingTheDescendants) {
    TZROutlDataList list = EditFixture();
    list.UncheckEntry(0);
    EXPECT_EQ(Column(list, &TZROutlData::CheckState), "0000022");
    // Checking D also checks B and A above it, while its sibling C and its aunt E stay unchecked.
    list.CheckEntry(3);
    EXPECT_EQ(Column(list, &TZROutlData::CheckState), "2202022");
    list.UncheckEntry(6);
    // G was unchecked just before and stays so: checking a folder does not reach down to its
    // children.
    list.CheckEntry(5);
    EXPECT_EQ(Column(list, &TZROutlData::CheckState), "2202020");
}

TEST(ZROutlDataList, TheLastShownSiblingIsMarkedAmongTheShownLinesOnly) {
    const struct {
        const char* name;
        std::vector<int32_t> shown;
        const char* lastShown;
    } cases[] = {
        {"all shown", {0, 1, 2, 3, 4, 5, 6}, "0001111"},
        // E unchecked: B is the last shown child of A
        {"later sibling hidden", {0, 1, 2, 3, 5, 6}, "0101011"},
        // D unchecked: C is the last shown child of B
        {"deep sibling hidden", {0, 1, 2, 4, 5, 6}, "0010111"},
        {"only the top", {0, 5}, "0000010"},
    };
    for (const auto& c : cases) {
        TZROutlDataList list = EditFixture();
        // Every mark is set beforehand, so MarkLastShown has to clear the wrong ones as well as
        // set the right ones.
        for (int32_t i = 0; i < list.Count(); ++i) list.GetItem(i).IsLastShown = 1;
        list.MarkLastShown(c.shown);
        std::string marks;
        for (int32_t i = 0; i < list.Count(); ++i) {
            const bool shown = std::find(c.shown.begin(), c.shown.end(), i) != c.shown.end();
            // A hidden entry is written as 0 whatever its mark is, because the marks count for
            // shown lines only.
            marks += shown ? static_cast<char>('0' + list.GetItem(i).IsLastShown) : '0';
        }
        EXPECT_EQ(marks, c.lastShown) << c.name;
    }
}
