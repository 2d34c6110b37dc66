// The directory-listing wizard over a folder tree in a temporary folder
// that the drive list offers as its only volume.
#include "content/ZRTreeData.h"
#include "figures/widgets/DlgDirTree.h"
#include "treectl/items/McTreeItem.h"
#include "treectl/items/McTreeItems.h"
#include "treectl/tree/McTree.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

namespace {

struct DirTreeVolume {
    QTemporaryDir dir;
    DirTreeVolume() {
        QDir root(dir.path());
        for (const char* path : {"Fotos/2025", "Fotos/2026", "Musik", "leer"}) root.mkpath(QString::fromUtf8(path));
        for (const char* file : {"Setup.exe", "readme.txt", "Fotos/2026/bild.png", "Recycled"}) {
            QFile f(root.filePath(QString::fromUtf8(file)));
            f.open(QIODevice::WriteOnly);
            f.write("x");
        }
    }
    TVolumeSource Source() const {
        const QString root = dir.path();
        return [root] { return std::vector<shell::Volume>{{root, shell::VolumeType::Removable, {}, {}}}; };
    }
};

std::vector<std::string> ChildTexts(const TMcTreeItem* item) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < item->GetChildCount(); ++i) texts.push_back(item->GetChild(i)->Text());
    return texts;
}

TMcTreeItem* Child(const TMcTreeItem* item, const std::string& text) {
    for (int32_t i = 0; i < item->GetChildCount(); ++i)
        if (item->GetChild(i)->Text() == text) return item->GetChild(i);
    return nullptr;
}

}  // namespace

TEST(DlgDirTree, TheVolumesFirstLevelIsReadCheckedFoldersFirstAndWithoutTheWastebasket) {
    DirTreeVolume volume;
    TDlgDirTree wizard(nullptr, volume.Source());
    EXPECT_EQ(wizard.CurrentPage(), 0);
    EXPECT_FALSE(wizard.BtnZurueck->isEnabled());
    wizard.Next();
    EXPECT_EQ(wizard.CurrentPage(), 1);
    ASSERT_EQ(wizard.Tree->Items().GetCount() > 0, true);
    TMcTreeItem* top = wizard.Tree->Items().GetItem(0);
    EXPECT_EQ(top->Text(), volume.dir.path().toStdString());
    EXPECT_EQ(ChildTexts(top), (std::vector<std::string>{"Fotos", "leer", "Musik", "readme.txt", "Setup.exe"}));
    for (int32_t i = 0; i < top->GetChildCount(); ++i) EXPECT_TRUE(top->GetChild(i)->GetChecked());
    const TMcTreeItem* readme = Child(top, "readme.txt");
    ASSERT_EQ(readme->ColumnText().size(), 4u);
    EXPECT_EQ(readme->ColumnText()[0], "1 KB");
    EXPECT_TRUE(Child(top, "Fotos")->ForceButtons());
    EXPECT_FALSE(Child(top, "leer")->ForceButtons());
}

TEST(DlgDirTree, SizesAreWholeKilobytesOfAtLeastOne) {
    const QLocale locale;
    struct Case {
        qint64 bytes;
        qint64 kilobytes;
    };
    for (const Case c : {Case{0, 1}, Case{1023, 1}, Case{2047, 1}, Case{2048, 2}, Case{5LL << 30, 5LL << 20}})
        EXPECT_EQ(TDlgDirTree::SizeText(c.bytes), locale.toString(c.kilobytes) + QStringLiteral(" KB")) << c.bytes;
}

TEST(DlgDirTree, ChecksReachTheAncestorsAndUnchecksTheSubtree) {
    DirTreeVolume volume;
    TDlgDirTree wizard(nullptr, volume.Source());
    wizard.Next();
    TMcTreeItem* top = wizard.Tree->Items().GetItem(0);
    TMcTreeItem* fotos = Child(top, "Fotos");
    fotos->Expand(false);
    TMcTreeItem* year = Child(fotos, "2026");
    ASSERT_NE(year, nullptr);
    year->Expand(false);
    TMcTreeItem* picture = Child(year, "bild.png");
    ASSERT_NE(picture, nullptr);

    fotos->SetChecked(false);
    wizard.ItemChecked(fotos);
    EXPECT_FALSE(year->GetChecked());
    EXPECT_FALSE(picture->GetChecked());
    picture->SetChecked(true);
    wizard.ItemChecked(picture);
    EXPECT_TRUE(year->GetChecked());
    EXPECT_TRUE(fotos->GetChecked());
    EXPECT_FALSE(Child(fotos, "2025")->GetChecked());

    wizard.UncheckAll();
    wizard.StoreTreeToData();
    int32_t shown = 0;
    for (int32_t i = 0; i < wizard.TreeData().Count(); ++i) shown += wizard.TreeData().GetItem(i).Checked;
    EXPECT_EQ(shown, 1) << "only the volume stays";

    // Closing a folder forgets its entries; opening it reads them again, all checked.
    fotos->Collapse(false);
    EXPECT_EQ(fotos->GetChildCount(), 0);
    fotos->Expand(false);
    EXPECT_TRUE(Child(fotos, "2025")->GetChecked());
}

TEST(DlgDirTree, TheListingMarksLastVisibleEntriesAndTheirLines) {
    DirTreeVolume volume;
    TDlgDirTree wizard(nullptr, volume.Source());
    wizard.Next();
    TMcTreeItem* top = wizard.Tree->Items().GetItem(0);
    TMcTreeItem* fotos = Child(top, "Fotos");
    fotos->Expand(false);
    // Everything after "Fotos" unchecked: it becomes the last visible child.
    for (const char* name : {"leer", "Musik", "readme.txt", "Setup.exe"}) Child(top, name)->SetChecked(false);
    wizard.StoreTreeToData();
    const TZRTreeData& data = wizard.TreeData();
    struct Row {
        std::string name;
        int32_t level;
        int32_t lineMask;
        uint8_t lastVisible;
    };
    const std::vector<Row> expected = {
        {volume.dir.path().toStdString(), 0, 0b1, 0},  // the volume is the only top entry
        {"Fotos", 1, 0b1, 1},
        {"2025", 2, 0b11, 0},   // no line of level 1 beside the last visible folder's subtree
        {"2026", 2, 0b111, 1},  // and its own, as it is the last child
        {"leer", 1, 0b1, 0},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        const TZRTreeItem& item = data.GetItem(static_cast<int32_t>(i));
        EXPECT_EQ(item.Name, expected[i].name) << i;
        EXPECT_EQ(item.Level, expected[i].level) << i;
        EXPECT_EQ(item.LineMask, expected[i].lineMask) << i;
        EXPECT_EQ(item.IsLastVisible, expected[i].lastVisible) << i;
    }
    EXPECT_TRUE(data.GetItem(1).Expanded);
    EXPECT_EQ(data.Images().Count(), wizard.TreeData().IconPictureCount());
}

TEST(DlgDirTree, AnExistingListingOpensOnTheLookPageAndComesBackWithItsEntries) {
    DirTreeVolume volume;
    TZRTreeData listing;
    {
        TDlgDirTree first(nullptr, volume.Source());
        first.Next();
        Child(first.Tree->Items().GetItem(0), "Fotos")->Expand(false);
        first.Next();
        EXPECT_EQ(first.CurrentPage(), 2);
        first.cbDateidatum->click();
        EXPECT_FALSE(first.cbDateiUhrzeit->isEnabled());
        EXPECT_FALSE(first.TreeData().ShowDate());
        listing.CopyFrom(first.TreeData());
    }
    TDlgDirTree again(nullptr, volume.Source());
    again.LoadFromData(listing);
    EXPECT_EQ(again.CurrentPage(), 2);
    EXPECT_FALSE(again.BtnZurueck->isEnabled());
    EXPECT_FALSE(again.cbDateidatum->isChecked());
    TMcTreeItem* fotos = Child(again.Tree->Items().GetItem(0), "Fotos");
    ASSERT_NE(fotos, nullptr);
    EXPECT_TRUE(fotos->Expanded());
    again.StoreTreeToData();
    EXPECT_TRUE(again.TreeData().SameContent(listing));
}
