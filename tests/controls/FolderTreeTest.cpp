// The folder tree over a temporary home folder and a fake volume whose root
// is a temporary folder too; never this machine's own mounts.
#include "controls/ZRFolderTree.h"

#include "foundation/Codepage1252.h"
#include "foundation/Localizer.h"
#include "platform/shell/NativeNames.h"
#include "support/Files.h"
#include "support/ProgramLanguage.h"

#include <gtest/gtest.h>

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

namespace {

// Builds a fresh pair of folders and an inactive tree for each test. A test changes the disk or
// volumes_, activates the tree, and reads the nodes back through the helpers below.
class FolderTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid() && stick_.isValid());
        for (const char* folder : {"zeta", "Alpha/inner", "beta", ".hidden"}) QDir(home_.path()).mkpath(folder);
        for (const char* folder : {"a/b/c/d", "a/empty", "photos"}) QDir(stick_.path()).mkpath(folder);
        // The tree gets its volumes through a callback that reads this list anew, so a test can
        // add a volume before it activates the tree.
        volumes_ = {{stick_.path(), shell::VolumeType::Removable, "STICK", ""}};
        window_.resize(300, 400);
        tree_ = new TZRFolderTree(&window_, [this] { return volumes_; }, home_.path());
        tree_->setGeometry(0, 0, 300, 400);
        window_.show();
    }

    // Gives the stick's root, or a path below it. Each byte of folder becomes one character, as
    // Latin-1 has it.
    QString Stick(const char* folder = nullptr) const {
        return folder ? stick_.path() + u'/' + QLatin1String(folder) : stick_.path();
    }
    // Null while the tree is inactive, because the root then has no children.
    TMcTreeItem* Home() { return tree_->RootItem()->GetFirstChild(); }
    // Needs an active tree: DrivesNode() is null otherwise. A second volume is reached as the next
    // sibling of this one.
    TMcTreeItem* Volume() { return tree_->DrivesNode()->GetFirstChild(); }
    // Looks at direct children only and compares the shown text, so the result depends on the
    // display mode and language of the moment. item must not be null; without a match the result
    // is null, so a nested lookup needs each outer name to exist.
    static TMcTreeItem* ChildNamed(const TMcTreeItem* item, const std::string& text) {
        for (TMcTreeItem* c = item->GetFirstChild(); c; c = c->GetNextSibling())
            if (c->Text() == text) return c;
        return nullptr;
    }
    // Joins the texts with one space in the order of the nodes, so one comparison checks names,
    // order and number together: "a photos" stands for two nodes. An item without children gives
    // an empty string.
    static std::string Children(const TMcTreeItem* item) {
        std::string out;
        for (TMcTreeItem* c = item->GetFirstChild(); c; c = c->GetNextSibling())
            out += (out.empty() ? "" : " ") + c->Text();
        return out;
    }

    // Members are destroyed from the last to the first, so the window goes before the volume list
    // and the folders that the tree reads.
    QTemporaryDir home_, stick_;
    std::vector<shell::Volume> volumes_;
    QWidget window_;
    TZRFolderTree* tree_ = nullptr;
};

TEST_F(FolderTreeTest, ActiveTreeShowsHomeWithTheDrivesFirstAndItsFoldersSortedIgnoringCase) {
    EXPECT_EQ(tree_->RootItem()->GetChildCount(), 0);  // filled only while active
    tree_->SetActive(true);
    ASSERT_EQ(tree_->RootItem()->GetChildCount(), 1);
    EXPECT_EQ(Children(Home()), "Laufwerke .hidden Alpha beta zeta");
    EXPECT_TRUE(Home()->Expanded());
    EXPECT_TRUE(tree_->DrivesNode()->Expanded());
    // A volume is shown as its label with its path in brackets. The expected text is converted
    // because node texts are codepage bytes.
    EXPECT_EQ(Children(tree_->DrivesNode()), UnicodeToAnsi(QStringLiteral("STICK (%1)").arg(Stick())));
    // Volumes are read lazily: nothing below the stick until it opens; a
    // folder without subfolders shows no button.
    EXPECT_FALSE(Volume()->HasChildren());
    EXPECT_TRUE(Volume()->ForceButtons());
    Volume()->Expand(false);
    EXPECT_EQ(Children(Volume()), "a photos");
    // On disk a holds b and empty, while photos holds nothing. The button is thus known before
    // either folder is opened.
    EXPECT_TRUE(Volume()->GetFirstChild()->ForceButtons());
    EXPECT_FALSE(Volume()->GetLastChild()->ForceButtons());

    // Deactivating drops the nodes, so no item pointer taken earlier may be used after it.
    tree_->SetActive(false);
    EXPECT_EQ(tree_->RootItem()->GetChildCount(), 0);
    EXPECT_EQ(tree_->DrivesNode(), nullptr);
}

TEST_F(FolderTreeTest, SelectPathReadsTheFoldersOnTheWayAndAVanishedFolderRefreshesItsVolume) {
    tree_->SetActive(true);
    // The slash at the end is accepted and does not come back in the selected path.
    TMcTreeItem* c = tree_->SelectPath(Stick("a/b/c/"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Text(), "c");
    EXPECT_EQ(tree_->GetSelectedPath(), Stick("a/b/c"));
    EXPECT_EQ(Children(Volume()), "a photos");
    EXPECT_FALSE(c->HasChildren());  // not read beyond the folder
    EXPECT_TRUE(c->GetParent()->Expanded());

    // In the home folder the way starts at the home node.
    TMcTreeItem* inner = tree_->SelectPath(home_.path() + QStringLiteral("/Alpha/inner"));
    ASSERT_NE(inner, nullptr);
    // The two steps up are inner to Alpha and Alpha to the home node.
    EXPECT_EQ(inner->GetParent()->GetParent(), Home());

    // A path further than the folders gives the deepest folder found.
    EXPECT_EQ(tree_->SelectPath(Stick("a/b/missing/x")), c->GetParent());
    // Outside every volume and the home folder there is nothing to select.
    EXPECT_EQ(tree_->SelectPath(QStringLiteral("/nowhere-else")), nullptr);
    EXPECT_EQ(tree_->SelectPath(QString()), nullptr);
    // The calls that found nothing also leave nothing selected, although b was selected before
    // them.
    EXPECT_EQ(tree_->GetSelectedPath(), QString());

    ASSERT_NE(tree_->SelectPath(Stick("a/b/c")), nullptr);
    // The nodes for a/b and a/b/c are still in the tree when their folders go, which sets this
    // case apart from the path above that never existed.
    ASSERT_TRUE(QDir(Stick("a/b")).removeRecursively());
    // The answer is null and not the surviving folder a. The volume is emptied and closed but
    // keeps its button, so the next opening reads the disk again.
    EXPECT_EQ(tree_->SelectPath(Stick("a/b/c")), nullptr);
    EXPECT_FALSE(Volume()->HasChildren());
    EXPECT_FALSE(Volume()->Expanded());
    EXPECT_TRUE(Volume()->ForceButtons());
    Volume()->Expand(false);
    EXPECT_EQ(Children(Volume()), "a photos");
    TMcTreeItem* a = tree_->SelectPath(Stick("a"));
    ASSERT_NE(a, nullptr);
    a->Expand(false);
    // The second reading of a no longer finds b.
    EXPECT_EQ(Children(a), "empty");
}

TEST_F(FolderTreeTest, FolderGoneFromDiskRefusesToOpenAndADoubleClickOnItRefreshesItsVolume) {
    tree_->SetActive(true);
    TMcTreeItem* b = tree_->SelectPath(Stick("a/b"));
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(QDir(Stick("a/b")).removeRecursively());
    // Opening needs the folder on disk. When it is gone the node stays closed and keeps its
    // button, and nothing is removed yet.
    b->Expand(false);
    EXPECT_FALSE(b->Expanded());
    EXPECT_TRUE(b->ForceButtons());

    int clicks = 0;
    tree_->OnDblClick = [&](TCustomMcTree&) { ++clicks; };
    // Acts on b, which SelectPath left selected. The handler still gets its call, and the volume
    // loses its nodes, so b must not be used from here on.
    tree_->DoDblClick();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Volume()->HasChildren());
    EXPECT_EQ(tree_->GetSelectedPath(), Stick());  // the selection moves up to the volume
}

TEST_F(FolderTreeTest, RefreshShowsFoldersMadeAndDropsFoldersGoneKeepingTheSelection) {
    QTemporaryDir bare;  // a volume without folders, never opened
    volumes_.push_back({bare.path(), shell::VolumeType::Removable, "BARE", ""});
    tree_->SetActive(true);
    TMcTreeItem* b = tree_->SelectPath(Stick("a/b"));
    ASSERT_NE(b, nullptr);
    TMcTreeItem* a = b->GetParent();
    TMcTreeItem* empty = ChildNamed(a, "empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->ForceButtons());
    // B beside b needs a file system that tells case apart. The folder empty gets its first
    // subfolder, which has to give it a button.
    for (const char* folder : {"Amsel", "0first", "B/inner", "zz", "empty/new"}) QDir(Stick("a")).mkpath(folder);
    QDir(home_.path()).mkpath("Gamma");
    ASSERT_TRUE(QDir(home_.path() + QStringLiteral("/zeta")).removeRecursively());

    tree_->Refresh();
    EXPECT_EQ(Children(a), "0first Amsel B b empty zz");
    // Gamma stands after beta, which only an order that ignores case gives; by bytes the capital G
    // would come first.
    EXPECT_EQ(Children(Home()), "Laufwerke .hidden Alpha beta Gamma");
    EXPECT_EQ(ChildNamed(a, "b"), b);  // the nodes that stayed are the same nodes
    EXPECT_EQ(tree_->GetSelectedPath(), Stick("a/b"));
    EXPECT_TRUE(ChildNamed(a, "B")->ForceButtons());
    EXPECT_TRUE(empty->ForceButtons());  // not read yet: only its button changes
    EXPECT_FALSE(empty->HasChildren());
    EXPECT_TRUE(Volume()->GetNextSibling()->ForceButtons());  // left alone
    // The new nodes are found and opened like the others.
    TMcTreeItem* inner = tree_->SelectPath(Stick("a/B/inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetParent(), ChildNamed(a, "B"));

    // A selected folder that went leaves the selection on its parent.
    ASSERT_TRUE(QDir(Stick("a/B")).removeRecursively());
    // The selection stood on a/B/inner. Both that node and B go, so it moves up two levels to a,
    // the nearest folder left.
    tree_->Refresh();
    EXPECT_EQ(Children(a), "0first Amsel b empty zz");
    EXPECT_EQ(tree_->GetSelectedPath(), Stick("a"));
}

TEST_F(FolderTreeTest, SelectedPathOfEachKindOfNode) {
    tree_->SetFolderOptions(foRecycleBin | foNetworkNeighborhood);
    tree_->SetActive(true);
    struct Case {
        const char* what;
        TMcTreeItem* item;
        QString path;
    };
    // The nodes are looked up by their German texts, after activation has made them. Only home and
    // volume stand for a folder; the others give an empty path.
    const Case cases[] = {
        {"home", Home(), home_.path()},
        {"drives", tree_->DrivesNode(), QString()},
        {"volume", Volume(), Stick()},
        {"network", ChildNamed(Home(), "Netzwerk"), QString()},
        {"wastebasket", ChildNamed(Home(), "Papierkorb"), QString()},
    };
    for (const Case& c : cases) {
        // Catches a lookup in the table that found no node before the pointer is used.
        ASSERT_NE(c.item, nullptr) << c.what;
        tree_->SetSelectedItem(c.item);
        tree_->FocusItem(c.item, true);
        EXPECT_EQ(tree_->GetSelectedPath(), c.path) << c.what;
    }
}

TEST_F(FolderTreeTest, DisplayModeChangesEveryTextAndRestoresTheNames) {
    tree_->SetActive(true);
    Volume()->Expand(false);
    // The mode reaches nodes that are already there, the drives node included.
    tree_->SetDisplayMode(TDisplayMode::dmUppercase);
    EXPECT_EQ(Children(Home()), "LAUFWERKE .HIDDEN ALPHA BETA ZETA");
    EXPECT_EQ(Children(Volume()), "A PHOTOS");
    tree_->SetDisplayMode(TDisplayMode::dmLowercase);
    EXPECT_EQ(Children(Home()), "laufwerke .hidden alpha beta zeta");
    tree_->SetDisplayMode(TDisplayMode::dmAsis);
    // Alpha has its capital back after upper and lower case, so the node keeps the real name apart
    // from the shown text.
    EXPECT_EQ(Children(Home()), "Laufwerke .hidden Alpha beta zeta");
    // The nodes that are no folders are named in the language of the moment.
    Localizer().SetLanguage(1);
    // The tree itself is not called in between: its own nodes follow the change of language by
    // themselves, while folder names stay as they are.
    EXPECT_EQ(Home()->Text(), "Home folder");
    EXPECT_EQ(Children(Home()), "Drives .hidden Alpha beta zeta");
    // The language is set outside the tree, and the texts expected afterwards are German again.
    Localizer().SetLanguage(0);
    EXPECT_EQ(Home()->Text(), "Pers\xF6nlicher Ordner");
    // Folders read later follow the mode too.
    tree_->SetDisplayMode(TDisplayMode::dmUppercase);
    // Only the shown text is B. The folder is still found by its real name b, whatever the mode.
    EXPECT_EQ(tree_->SelectPath(Stick("a/b"))->Text(), "B");
}

TEST_F(FolderTreeTest, FolderOptionsAddTheirNodesOnceAndRemoveThem) {
    tree_->SetActive(true);
    tree_->SetFolderOptions(foRecycleBin);
    // Setting the same options again must not add a second wastebasket.
    tree_->SetFolderOptions(foRecycleBin);
    EXPECT_EQ(Children(Home()), "Laufwerke .hidden Alpha beta zeta Papierkorb");
    // The new set replaces the old one and is not added to it, so the wastebasket goes as the
    // network comes.
    tree_->SetFolderOptions(foNetworkNeighborhood);
    EXPECT_EQ(Children(Home()), "Laufwerke .hidden Alpha beta zeta Netzwerk");
    tree_->SetFolderOptions({});
    EXPECT_EQ(Children(Home()), "Laufwerke .hidden Alpha beta zeta");
    // With foVirtualFirst the wastebasket stands even before the drives, which otherwise come
    // first.
    tree_->SetFolderOptions(foVirtualFirst | foRecycleBin);
    EXPECT_EQ(Children(Home()), "Papierkorb Laufwerke .hidden Alpha beta zeta");
}

// Without a handler the session may end. A handler gets the answer by reference, and what it
// leaves there is returned.
TEST_F(FolderTreeTest, EndOfSessionAsksTheHandler) {
    EXPECT_TRUE(tree_->QueryEndSession());
    tree_->OnEndSessionQuery = [](TZRFolderTree&, bool& canEnd) { canEnd = false; };
    EXPECT_FALSE(tree_->QueryEndSession());
}

}  // namespace

namespace {

// The key goes to the tree's inner view and is handled before the call returns. A key that types a
// character needs it in text, as the asterisk below does.
void PressTreeKey(TZRFolderTree& tree, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&tree.View(), &press);
}

}  // namespace

TEST_F(FolderTreeTest, ExpandingEverythingBelowAFolderNeverFollowsALinkBackIntoItsPath) {
    // Two links back to the stick's root and one across to a folder beside it.
    QFile::link(Stick(), Stick("a/b/c/zurück"));
    // A second way back to the root, on another branch. Followed without a check, the two links
    // would let the tree grow without end.
    QFile::link(Stick(), Stick("a/empty/nochmal"));
    QFile::link(Stick("photos"), Stick("a/fotos"));
    // Gives the link fotos something to show when it is opened.
    QDir(Stick()).mkpath(QStringLiteral("photos/2026"));
    tree_->SetActive(true);
    tree_->FocusItem(Volume(), true);
    PressTreeKey(*tree_, Qt::Key_Asterisk, QStringLiteral("*"));
    EXPECT_TRUE(tree_->Expanding()) << "the key returns at once";
    // The opening goes on in the event loop, so the test has to turn it. The limit makes an
    // endless run fail instead of hanging.
    const QDeadlineTimer deadline(60000);
    while (tree_->Expanding() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_FALSE(tree_->Expanding());
    TMcTreeItem* c = ChildNamed(ChildNamed(ChildNamed(Volume(), "a"), "b"), "c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Children(c), "d zurück");
    EXPECT_FALSE(ChildNamed(c, "zurück")->HasChildren());
    EXPECT_FALSE(ChildNamed(c, "zurück")->ForceButtons());
    EXPECT_EQ(Children(ChildNamed(ChildNamed(Volume(), "a"), "fotos")), "2026") << "a link elsewhere is opened";
    // Eleven nodes stand below the volume when no link back is followed: a, b, c, d, zurück,
    // empty, nochmal, fotos, photos and 2026 twice. A tree that repeated itself would soon pass
    // the bound.
    EXPECT_LT(tree_->Items().GetCount(), 30);
}

TEST_F(FolderTreeTest, EscapeStopsExpandingAndStaysInTheTree) {
    tree_->SetActive(true);
    tree_->FocusItem(Volume(), true);
    bool escapeReachedTheWindow = false;
    // Sits on the window, which sees a key only if the tree passes it on. Returning false lets the
    // event go its way, so the filter watches without changing anything.
    struct EscapeWatch : QObject {
        bool* seen;
        explicit EscapeWatch(bool* s) : seen(s) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) *seen = true;
            return false;
        }
    } watch(&escapeReachedTheWindow);
    window_.installEventFilter(&watch);
    PressTreeKey(*tree_, Qt::Key_Asterisk, QStringLiteral("*"));
    // No events are processed between the two keys, so Escape arrives while the opening is still
    // under way.
    PressTreeKey(*tree_, Qt::Key_Escape);
    window_.removeEventFilter(&watch);
    EXPECT_FALSE(tree_->Expanding());
    EXPECT_FALSE(escapeReachedTheWindow);
    EXPECT_EQ(tree_->Notice(), LocalizedText("IDS_FOLDEROPENSTOPPED"));
    // A step still waiting in the event loop would run here and open the volume after all.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Volume()->Expanded());
}

TEST_F(FolderTreeTest, FolderNamesAndTheProgramsTextsKeepEveryLetter) {
    const QString polish = QStringLiteral("Zdjęcia Ωmega"), russian = QStringLiteral("Фото");
    QDir(home_.path()).mkpath(polish);
    QDir(home_.path()).mkpath(russian);
    tree_->SetActive(true);
    QStringList shown;
    // Node texts are codepage bytes, which have no place for Polish or Russian letters as such.
    // The shown text is turned back into Unicode before it is compared.
    for (TMcTreeItem* c = Home()->GetFirstChild(); c; c = c->GetNextSibling()) shown << MarkedAnsiToUnicode(c->Text());
    EXPECT_TRUE(shown.contains(polish));
    EXPECT_TRUE(shown.contains(russian));
    EXPECT_TRUE(shown.contains(LocalizedText("IDS_FOLDERTREEDRIVES")));
    TMcTreeItem* item = tree_->SelectPath(home_.path() + u'/' + polish);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(tree_->GetSelectedPath(), home_.path() + u'/' + polish);
    tree_->SetDisplayMode(TDisplayMode::dmUppercase);
    // The case is changed on the real letters, so ę becomes Ę, and not on the bytes that stand for
    // them.
    EXPECT_EQ(MarkedAnsiToUnicode(item->Text()), polish.toUpper());
    // The node texts below are compared in their normal case.
    tree_->SetDisplayMode(TDisplayMode::dmAsis);

    for (const auto& [language, drives] : {std::pair{kPolish, QStringLiteral("Napędy")}, std::pair{kRussian, QStringLiteral("Диски")}}) {
        const ScopedProgramLanguage speaking(language);
        EXPECT_EQ(MarkedAnsiToUnicode(tree_->DrivesNode()->Text()), drives);
        EXPECT_EQ(MarkedAnsiToUnicode(Home()->Text()), LocalizedText("IDS_FOLDERTREEHOME"));
    }
}

// A folder name that is no UTF-8 shows its odd byte readably, and the
// folder opens: its path keeps the name's own bytes.
TEST_F(FolderTreeTest, FolderNamesThatAreNoUtf8ShowReadablyAndOpen) {
    // The byte E9 would open a sequence of three bytes in UTF-8, but the letter l follows it, so
    // the name is not valid.
    const QByteArray folder = QFile::encodeName(home_.path()) + "/f\xE9lder";
    NativeEntries odd;
    odd.Make(folder, true);
    odd.Make(folder + "/innen", true);
    tree_->SetActive(true);
    TMcTreeItem* item = ChildNamed(Home(), "f\\xE9lder");
    ASSERT_NE(item, nullptr) << Children(Home());
    // The readable form is for show only: the path leads back to the very bytes on disk.
    EXPECT_EQ(shell::NativeName(tree_->PathOf(item)), folder);
    EXPECT_TRUE(item->HasChildren() || item->ForceButtons());
    item->Expand(false);
    EXPECT_EQ(Children(item), "innen");
    tree_->SetDisplayMode(TDisplayMode::dmUppercase);
    // The letters around it turn to capitals, but the escape stays whole, with its small x.
    EXPECT_EQ(item->Text(), "F\\xE9LDER");
    // A path taken from a node finds the same node again, odd byte included.
    EXPECT_EQ(tree_->SelectPath(tree_->PathOf(item)), item);
}
