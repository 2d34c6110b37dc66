// The directory-listing wizard over a folder tree in a temporary folder
// that the drive list offers as its only volume.
#include "content/ZRTreeData.h"
#include "controls/ZRDrivesList.h"
#include "figures/FigureDialogs.h"
#include "figures/widgets/DlgDirTree.h"
#include "foundation/Codepage1252.h"
#include "foundation/Localizer.h"
#include "foundation/Stream.h"
#include "platform/shell/FileTypes.h"
#include "support/Files.h"
#include "support/ProgramLanguage.h"
#include "support/Screenshot.h"
#include "treectl/header/McHeaderSection.h"
#include "treectl/header/McHeaderSections.h"
#include "treectl/items/McTreeItem.h"
#include "treectl/items/McTreeItems.h"
#include "treectl/tree/McTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QtCore/QDateTime>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

struct DirTreeVolume {
    QTemporaryDir dir;
    DirTreeVolume() {
        QDir root(dir.path());
        for (const char* path : {"Fotos/2025", "Fotos/2026", "Musik", "leer"}) root.mkpath(QString::fromUtf8(path));
        for (const char* file : {"Setup.exe", "readme.txt", "Fotos/2026/bild.png", "Recycled"}) AddFile(file);
    }
    void AddFile(const char* relative) const {
        QFile f(QDir(dir.path()).filePath(QString::fromUtf8(relative)));
        f.open(QIODevice::WriteOnly);
        f.write("x");
    }
    TVolumeSource Source() const {
        const QString root = dir.path();
        return [root] { return std::vector<shell::Volume>{{root, shell::VolumeType::Removable, {}, {}}}; };
    }
};

void PressKey(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Asterisk ? QStringLiteral("*") : QString());
    QApplication::sendEvent(target, &press);
}

// Opening everything below the focused item with "*", as a user does, and
// waiting until it is done.
void ExpandAllBelow(TDlgDirTree& wizard, TMcTreeItem* item) {
    wizard.Tree->FocusItem(item, true);
    PressKey(&wizard.Tree->View(), Qt::Key_Asterisk);
    const QDeadlineTimer deadline(60000);
    while (wizard.Expanding() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_FALSE(wizard.Expanding());
}

QString Shown(const std::string& text) { return MarkedAnsiToUnicode(text); }

// The listing as a document stores it, read back.
void StoreAndRead(const TZRTreeData& listing, TZRTreeData& read) {
    TMemoryStream stored;
    listing.SaveToStream(stored);
    stored.SetPosition(0);
    read.LoadFromStream(stored);
}

std::vector<std::string> ChildTexts(const TMcTreeItem* item) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < item->GetChildCount(); ++i) texts.push_back(item->GetChild(i)->Text());
    return texts;
}

// The child whose name reads as the UTF-8 text.
TMcTreeItem* Child(const TMcTreeItem* item, const std::string& text) {
    for (int32_t i = 0; i < item->GetChildCount(); ++i)
        if (MarkedAnsiToUnicode(item->GetChild(i)->Text()) == QString::fromStdString(text)) return item->GetChild(i);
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
    const QLocale locale = Localizer().LanguageLocale();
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
    EXPECT_TRUE(again.BtnZurueck->isEnabled());
    EXPECT_FALSE(again.cbDateidatum->isChecked());
    TMcTreeItem* fotos = Child(again.Tree->Items().GetItem(0), "Fotos");
    ASSERT_NE(fotos, nullptr);
    EXPECT_TRUE(fotos->Expanded());
    again.StoreTreeToData();
    EXPECT_TRUE(again.TreeData().SameContent(listing));
}

// A stored listing opened again (by a wizard whose first volume is another
// one): back on its tree page, folders that were closed when it was stored
// open from the listing's own volume, whatever letters or bytes their names
// hold, and so does a folder that was open, closed and opened again.
TEST(DlgDirTree, AReopenedListingOpensItsFoldersAfterGoingBack) {
    DirTreeVolume volume, elsewhere;
    QDir root(volume.dir.path());
    root.mkpath(QStringLiteral("Фотографии/Лето"));
    volume.AddFile("Фотографии/море.jpg");
    const QByteArray native = QFile::encodeName(root.path());
    NativeEntries odd;
    odd.Make(native + "/f\xE9lder", true);
    odd.Make(native + "/f\xE9lder/alt.txt", false);
    TZRTreeData listing;
    {
        TDlgDirTree first(nullptr, volume.Source());
        first.Next();
        Child(first.Tree->Items().GetItem(0), "Fotos")->Expand(false);
        first.Next();
        listing.CopyFrom(first.TreeData());
    }
    TDlgDirTree again(nullptr, elsewhere.Source());
    again.LoadFromData(listing);
    EXPECT_TRUE(again.BtnZurueck->isEnabled());
    again.Back();
    ASSERT_EQ(again.CurrentPage(), 1);
    TMcTreeItem* top = again.Tree->Items().GetItem(0);
    const struct {
        const char* folder;
        const char* inside;
    } cases[] = {{"Фотографии", "Лето"}, {"f\\xE9lder", "alt.txt"}, {"Fotos", "2026"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        TMcTreeItem* folder = Child(top, c.folder);
        ASSERT_NE(folder, nullptr);
        if (folder->Expanded()) folder->Collapse(false);
        folder->Expand(false);
        again.FinishReading();
        EXPECT_TRUE(folder->Expanded());
        EXPECT_NE(Child(folder, c.inside), nullptr);
    }
    TMcTreeItem* year = Child(Child(top, "Fotos"), "2026");
    ASSERT_NE(year, nullptr);
    again.Tree->FocusItem(year, true);
    PressKey(&again.Tree->View(), Qt::Key_Right);
    EXPECT_NE(Child(year, "bild.png"), nullptr) << "opened with the arrow key";
    again.show();
    SaveScreenshot(again, QStringLiteral("listing-reopened-tree"), true);
    again.Next();
    EXPECT_GT(again.TreeData().Count(), listing.Count());
}

namespace {

// A listing as a user makes it: "Fotos" opened, "readme.txt" unchecked.
void MakeListing(const DirTreeVolume& volume, TZRTreeData& listing) {
    TDlgDirTree first(nullptr, volume.Source());
    first.Next();
    TMcTreeItem* top = first.Tree->Items().GetItem(0);
    Child(top, "Fotos")->Expand(false);
    Child(top, "readme.txt")->SetChecked(false);
    first.Next();
    listing.CopyFrom(first.TreeData());
}

// Back from the look page to the volume page, then on to the look page.
void BackToTheVolumesAndOn(TDlgDirTree& wizard, const std::function<void()>& onTheVolumePage = {}) {
    wizard.Back();
    wizard.Back();
    ASSERT_EQ(wizard.CurrentPage(), 0);
    wizard.lbDrives->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    if (onTheVolumePage) onTheVolumePage();
    wizard.Next();
    wizard.Next();
    ASSERT_EQ(wizard.CurrentPage(), 2);
}

}  // namespace

// Going back to the volume page and on with the same volume keeps the tree
// as it was, opened folders and unchecked entries included, for a new
// listing and for one opened again.
TEST(DlgDirTree, GoingBackToTheSameVolumeKeepsTheTree) {
    DirTreeVolume volume;
    TZRTreeData listing;
    MakeListing(volume, listing);
    TDlgDirTree again(nullptr, volume.Source());
    again.LoadFromData(listing);
    again.show();
    EXPECT_EQ(again.lbDrives->Drive(), volume.dir.path());
    BackToTheVolumesAndOn(again, [&again] { EXPECT_TRUE(again.lblLaufwerkFehlt->isHidden()); });
    EXPECT_TRUE(again.TreeData().SameContent(listing)) << again.TreeData().Count() << " entries of " << listing.Count();

    TDlgDirTree fresh(nullptr, volume.Source());
    fresh.show();
    fresh.Next();
    Child(fresh.Tree->Items().GetItem(0), "Musik")->SetChecked(false);
    fresh.Next();
    TZRTreeData made;
    made.CopyFrom(fresh.TreeData());
    BackToTheVolumesAndOn(fresh);
    EXPECT_TRUE(fresh.TreeData().SameContent(made));
}

// A listing whose volume is not there keeps its tree until the user
// chooses another volume, and the volume page says so; the volume chosen
// then is listed.
TEST(DlgDirTree, AListingWhoseVolumeIsGoneStaysUntilAnotherIsChosen) {
    DirTreeVolume volume, elsewhere;
    TZRTreeData listing;
    MakeListing(volume, listing);
    volume.dir.remove();
    TDlgDirTree again(nullptr, elsewhere.Source());
    again.LoadFromData(listing);
    again.show();
    BackToTheVolumesAndOn(again, [&] {
        EXPECT_TRUE(again.lbDrives->Drive().isEmpty()) << again.lbDrives->Drive().toStdString();
        EXPECT_FALSE(again.lblLaufwerkFehlt->isHidden());
        EXPECT_EQ(again.lblLaufwerkFehlt->text(), LocalizedFormat("IDS_DIRTREEDLG10", {volume.dir.path()}));
        SaveScreenshot(again, QStringLiteral("listing-volume-gone"), true);
    });
    EXPECT_TRUE(again.TreeData().SameContent(listing)) << again.TreeData().Count() << " entries of " << listing.Count();

    BackToTheVolumesAndOn(again, [&again] {
        again.lbDrives->setCurrentRow(0);
        EXPECT_TRUE(again.lblLaufwerkFehlt->isHidden());
    });
    EXPECT_EQ(again.TreeData().GetItem(0).Name, elsewhere.dir.path().toStdString());
}

// The look page shows the listing in the box and font it prints in, and
// says so where that box is too narrow for the first letters of every name,
// plainly where some rows would show no name at all, after the shown fields
// that gave way; fewer columns make room.
TEST(DlgDirTree, TheLookPageSaysWhenTheNamesCannotFitTheListingsBox) {
    DirTreeVolume volume;
    QDir(volume.dir.path()).mkpath(QStringLiteral("Fotos/2025/Urlaub/Polska/Kraków/Wawel/Dziedziniec/Zdjęcia"));
    TDlgDirTree wizard(nullptr, volume.Source());
    TListingPlace place;
    place.Width = 60;
    place.Height = 40;
    place.Font.SetSize(10);
    wizard.SetPlace(place);
    wizard.Next();
    ExpandAllBelow(wizard, Child(wizard.Tree->Items().GetItem(0), "Fotos"));
    wizard.Next();
    wizard.show();
    const struct {
        int columns;
        const char* note;  // none: the names fit
        const char* gone;  // the shown fields that give way with them
    } cases[] = {{1, nullptr, nullptr}, {3, "IDS_DIRTREEDLG9", "Icons, Dateigröße, Dateidatum"}, {1, nullptr, nullptr}};
    // What the note says of the names, before what it says of the entries
    // a column of the box's height leaves out.
    const auto namesNote = [&wizard] {
        const QString note = wizard.lblNamen->isHidden() ? QString() : wizard.lblNamen->text();
        const QString rows = LocalizedText("IDS_DIRTREEDLG13").section(QStringLiteral("%d"), 0, 0);
        return note.left(note.indexOf(rows)).trimmed();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        wizard.rbSpalten[c.columns - 1]->click();
        EXPECT_EQ(namesNote(), c.note ? LocalizedFormat("IDS_DIRTREEDLG11", {c.gone}) + " " + LocalizedText(c.note) : QString())
            << wizard.lblNamen->text().toStdString();
        SaveScreenshot(wizard, QStringLiteral("listing-in-its-box-%1-columns").arg(c.columns), true);
    }
}

// Where ticked sizes, dates and times give way for lack of room, the look
// page names them, also while every name keeps its first letters; a wider
// box shows them and the note goes.
TEST(DlgDirTree, TheLookPageNamesTheTickedFieldsThatGiveWay) {
    DirTreeVolume volume;
    TDlgDirTree wizard(nullptr, volume.Source());
    TListingPlace place;
    place.Width = 22;
    place.Height = 95;
    place.Font.SetSize(10);
    wizard.SetPlace(place);
    wizard.Next();
    wizard.Next();
    wizard.show();
    ASSERT_TRUE(wizard.cbDateigroesse->isChecked() && wizard.cbDateidatum->isChecked());
    wizard.cbDateiUhrzeit->click();
    const QString advice = LocalizedText("IDS_DIRTREEDLG12");
    EXPECT_FALSE(wizard.lblNamen->isHidden());
    EXPECT_EQ(wizard.lblNamen->text(),
              LocalizedFormat("IDS_DIRTREEDLG11", {"Dateigröße, Dateidatum, Dateiuhrzeit"}) + " " + advice);
    SaveScreenshot(wizard, QStringLiteral("listing-fields-give-way"), true);
    wizard.cbDateiUhrzeit->click();
    EXPECT_EQ(wizard.lblNamen->text(), LocalizedFormat("IDS_DIRTREEDLG11", {"Dateigröße, Dateidatum"}) + " " + advice);
    wizard.cbDateigroesse->click();
    wizard.cbDateidatum->click();
    EXPECT_TRUE(wizard.lblNamen->isHidden()) << wizard.lblNamen->text().toStdString();

    TDlgDirTree wide(nullptr, volume.Source());
    place.Width = 150;
    wide.SetPlace(place);
    wide.Next();
    wide.Next();
    wide.cbDateiUhrzeit->click();
    EXPECT_TRUE(wide.lblNamen->isHidden()) << wide.lblNamen->text().toStdString();
}

// Entries for whose rows the listing's box is not high enough, its columns
// full, are left out on the label: the look page says how many, and a box
// high enough for every row takes the note away.
TEST(DlgDirTree, TheLookPageSaysHowManyEntriesTheBoxLeavesOut) {
    DirTreeVolume volume;
    for (int i = 0; i < 10; ++i) volume.AddFile(QStringLiteral("Datei_%1.txt").arg(i).toUtf8().constData());
    TListingPlace place;
    place.Width = 150;
    place.Font.SetSize(10);
    // Two rows of a font of 10 points, whatever face stands in for it.
    for (const float height : {12.f, 200.f}) {
        SCOPED_TRACE(height);
        place.Height = height;
        TDlgDirTree wizard(nullptr, volume.Source());
        wizard.SetPlace(place);
        wizard.Next();
        wizard.Next();
        wizard.show();
        int checked = 0;
        for (int32_t i = 0; i < wizard.TreeData().Count(); ++i) checked += wizard.TreeData().GetItem(i).Checked ? 1 : 0;
        ASSERT_GT(checked, 10);
        if (height > 100) {
            EXPECT_TRUE(wizard.lblNamen->isHidden()) << wizard.lblNamen->text().toStdString();
            continue;
        }
        EXPECT_FALSE(wizard.lblNamen->isHidden());
        EXPECT_EQ(wizard.lblNamen->text(), LocalizedFormat("IDS_DIRTREEDLG13", {checked - 2}));
        EXPECT_TRUE(wizard.lblNamen->text().startsWith(QStringLiteral("Weggelassene Eintr\u00e4ge: %1 ").arg(checked - 2)));
        SaveScreenshot(wizard, QStringLiteral("listing-entries-left-out"), true);
    }
}

// The preview draws the listing as it prints, only smaller: its letters
// shrink with the box, so that a long box shown small keeps every row and
// every letter inside it.
TEST(DlgDirTree, ThePreviewShrinksTheListingsFontWithItsBox) {
    DirTreeVolume volume;
    for (int i = 0; i < 12; ++i) volume.AddFile(QStringLiteral("ein_sehr_langer_Dateiname_%1.txt").arg(i).toUtf8().constData());
    TDlgDirTree wizard(nullptr, volume.Source());
    TListingPlace place;
    place.Width = 20;
    place.Height = 200;
    place.Font.SetName("Arial");
    place.Font.SetSize(12);
    wizard.SetPlace(place);
    wizard.Next();
    wizard.Next();
    wizard.show();
    const QImage preview = wizard.Preview->grab().toImage();
    const double dotsPerMM = std::min((preview.width() - 8.0) / place.Width, (preview.height() - 8.0) / place.Height);
    const QRectF box(QPointF(preview.width() / 2.0, preview.height() / 2.0) -
                         QPointF(place.Width, place.Height) * dotsPerMM / 2,
                     QSizeF(place.Width, place.Height) * dotsPerMM);
    int inked = 0, outside = 0;
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width(); ++x) {
            if (qGray(preview.pixel(x, y)) >= 160) continue;
            ++inked;
            if (!box.adjusted(-1, -1, 1, 1).contains(QPointF(x + 0.5, y + 0.5))) ++outside;
        }
    EXPECT_GT(inked, 100);
    EXPECT_EQ(outside, 0) << "of " << inked;
    SaveScreenshot(wizard, QStringLiteral("listing-preview-of-a-long-box"), true);
}

TEST(DlgDirTree, ExpandingEverythingNeverFollowsALinkBackIntoItsOwnPath) {
    DirTreeVolume volume;
    QDir root(volume.dir.path());
    QFile::link(root.path(), root.filePath(QStringLiteral("Fotos/2026/zurück")));
    QFile::link(root.filePath(QStringLiteral("Musik")), root.filePath(QStringLiteral("Fotos/Musik")));
    volume.AddFile("Musik/lied.mp3");
    TDlgDirTree wizard(nullptr, volume.Source());
    wizard.Next();
    TMcTreeItem* top = wizard.Tree->Items().GetItem(0);
    ExpandAllBelow(wizard, top);
    TMcTreeItem* year = Child(Child(top, "Fotos"), "2026");
    ASSERT_NE(year, nullptr);
    TMcTreeItem* back = Child(year, "zurück");
    ASSERT_NE(back, nullptr) << "the link is listed";
    EXPECT_EQ(back->GetChildCount(), 0) << "but not opened";
    EXPECT_FALSE(back->ForceButtons());
    // A link to a folder elsewhere on the volume is opened like a folder.
    EXPECT_TRUE(Child(Child(top, "Fotos"), "Musik")->Expanded());
    EXPECT_LT(wizard.Tree->Items().GetCount(), 20);
}

TEST(DlgDirTree, ExpandingRunsFromTheEventLoopAndEscapeStopsItWithoutClosingTheWizard) {
    DirTreeVolume volume;
    TDlgDirTree wizard(nullptr, volume.Source());
    wizard.show();
    wizard.Next();
    TMcTreeItem* top = wizard.Tree->Items().GetItem(0);
    wizard.Tree->FocusItem(top, true);
    PressKey(&wizard.Tree->View(), Qt::Key_Asterisk);
    EXPECT_TRUE(wizard.Expanding()) << "the key returns at once";
    PressKey(&wizard.Tree->View(), Qt::Key_Escape);
    EXPECT_FALSE(wizard.Expanding());
    EXPECT_TRUE(wizard.isVisible());
    QCoreApplication::processEvents();
    EXPECT_FALSE(Child(top, "Fotos")->Expanded());
    EXPECT_TRUE(wizard.lblHinweis->text().contains(LocalizedText("IDS_FOLDEROPENSTOPPED")));
}

TEST(DlgDirTree, AFolderTreeDeeperThanAListingHoldsStopsAtItsDeepestLevelAndCanBeStored) {
    DirTreeVolume volume;
    QString deep = QStringLiteral("tief");
    for (int level = 2; level <= TZRTreeData::kMaxLevel + 3; ++level) deep += QStringLiteral("/t");
    ASSERT_TRUE(QDir(volume.dir.path()).mkpath(deep));
    TDlgDirTree wizard(nullptr, volume.Source());
    wizard.Next();
    ExpandAllBelow(wizard, Child(wizard.Tree->Items().GetItem(0), "tief"));
    int32_t deepest = 0;
    for (int32_t i = 0; i < wizard.Tree->Items().GetCount(); ++i)
        deepest = std::max(deepest, wizard.Tree->Items().GetItem(i)->GetLevel());
    EXPECT_EQ(deepest, TZRTreeData::kMaxLevel);
    EXPECT_TRUE(wizard.lblHinweis->text().contains(LocalizedFormat("IDS_FOLDERDEEP", {TZRTreeData::kMaxLevel})));
    wizard.Next();
    TZRTreeData read;
    EXPECT_NO_THROW(StoreAndRead(wizard.TreeData(), read));
    EXPECT_EQ(read.Count(), wizard.TreeData().Count());
}

// A folder of more files than a listing holds: the tree stops at the cap with
// a notice, and what it holds can be stored and read back.
TEST(DlgDirTree, AFolderTreeLargerThanAListingHoldsStopsAtTheCapAndCanBeStored) {
    DirTreeVolume volume;
    QDir(volume.dir.path()).mkpath(QStringLiteral("viele"));
    for (int i = 0; i < 30; ++i) volume.AddFile(("viele/datei-" + std::to_string(i)).c_str());
    TDlgDirTree wizard(nullptr, volume.Source());
    constexpr int32_t kCap = 12;
    wizard.SetMaxEntries(kCap);
    wizard.BuildDriveTree(wizard.lbDrives->Drive());
    wizard.Next();
    ExpandAllBelow(wizard, wizard.Tree->Items().GetItem(0));
    EXPECT_EQ(wizard.Tree->Items().GetCount(), kCap);
    EXPECT_TRUE(wizard.lblHinweis->text().contains(LocalizedFormat("IDS_FOLDERFULL", {kCap})));
    SaveScreenshot(wizard, "listing-wizard-full", true);
    wizard.Next();
    TZRTreeData read;
    EXPECT_NO_THROW(StoreAndRead(wizard.TreeData(), read));
    EXPECT_EQ(read.Count(), kCap);
}

TEST(DlgDirTree, AVolumeChosenWithTheArrowKeysIsTheOneListed) {
    DirTreeVolume first, second;
    QDir(second.dir.path()).mkpath(QStringLiteral("nur-hier"));
    const QString a = first.dir.path(), b = second.dir.path();
    TDlgDirTree wizard(nullptr, [a, b] {
        return std::vector<shell::Volume>{{a, shell::VolumeType::Fixed, {}, {}}, {b, shell::VolumeType::Fixed, {}, {}}};
    });
    wizard.lbDrives->setCurrentRow(0);
    wizard.lbDrives->setFocus();
    PressKey(wizard.lbDrives, Qt::Key_Down);
    wizard.Next();
    EXPECT_EQ(Shown(wizard.Tree->Items().GetItem(0)->Text()), b);
    EXPECT_NE(Child(wizard.Tree->Items().GetItem(0), "nur-hier"), nullptr);
}

TEST(DlgDirTree, NamesBeyondWesternEuropeKeepEveryLetterInTheTreeAndTheStoredListing) {
    DirTreeVolume volume;
    QDir root(volume.dir.path());
    const QStringList names = {QStringLiteral("Zdjęcia Ωmega"), QStringLiteral("Фотографии")};
    for (const QString& name : names) root.mkpath(name);
    volume.AddFile("Zdjęcia Ωmega/róża_ł.jpg");
    TDlgDirTree wizard(nullptr, volume.Source());
    wizard.Next();
    TMcTreeItem* top = wizard.Tree->Items().GetItem(0);
    TMcTreeItem* polish = nullptr;
    for (int32_t i = 0; i < top->GetChildCount(); ++i)
        if (Shown(top->GetChild(i)->Text()) == names[0]) polish = top->GetChild(i);
    ASSERT_NE(polish, nullptr);
    polish->Expand(false);
    ASSERT_EQ(polish->GetChildCount(), 1);
    EXPECT_EQ(Shown(polish->GetChild(0)->Text()), QStringLiteral("róża_ł.jpg"));
    wizard.Next();
    wizard.show();
    wizard.cbDateityp->click();
    wizard.cbDateiUhrzeit->click();
    SaveScreenshot(wizard, QStringLiteral("listing-letters-beyond-western-europe"), true);
    TZRTreeData read;
    StoreAndRead(wizard.TreeData(), read);
    QStringList readNames;
    for (int32_t i = 1; i < read.Count(); ++i) readNames << Shown(read.GetItem(i).Name);
    for (const QString& name : names + QStringList{QStringLiteral("róża_ł.jpg")})
        EXPECT_TRUE(readNames.contains(name)) << name.toStdString();
}

TEST(DlgDirTree, ColumnHeadersKeepTheLettersOfTheLanguage) {
    int russian = -1;
    for (int i = 0; i < kLanguageCount; ++i)
        if (QLatin1String(LangDataTable[static_cast<size_t>(i)].code) == QLatin1String("rus")) russian = i;
    ASSERT_GE(russian, 0);
    const int before = Localizer().LanguageIndex();
    Localizer().SetLanguage(russian);
    {
        const DirTreeVolume volume;
        TDlgDirTree wizard(nullptr, volume.Source());
        wizard.Localize();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Shown(wizard.Tree->HeaderSections().Item(i)->Text()),
                      LocalizedText("IDS_DIRTREEDLG" + std::to_string(i + 3)));
        EXPECT_NE(LocalizedText("IDS_DIRTREEDLG4"), QStringLiteral("Größe"));
    }
    Localizer().SetLanguage(before);
}

// After "Keiner", checking a folder lists the folder alone: its entries keep
// their marks, and only the folders above it are checked with it.
TEST(DlgDirTree, CheckingAFolderLeavesWhatItHoldsAsItWas) {
    DirTreeVolume volume;
    TDlgDirTree wizard(nullptr, volume.Source());
    wizard.Next();
    TMcTreeItem* fotos = Child(wizard.Tree->Items().GetItem(0), "Fotos");
    fotos->Expand(false);
    TMcTreeItem* year = Child(fotos, "2026");
    year->Expand(false);
    wizard.UncheckAll();
    year->SetChecked(true);
    wizard.ItemChecked(year);
    EXPECT_TRUE(fotos->GetChecked());
    EXPECT_FALSE(Child(year, "bild.png")->GetChecked());
    EXPECT_FALSE(Child(fotos, "2025")->GetChecked());
    EXPECT_FALSE(Child(wizard.Tree->Items().GetItem(0), "Musik")->GetChecked());
}

// The date column has four-digit years in the language's order, the type
// column the language's description of the type; a folder has neither.
TEST(DlgDirTree, FileColumnsFollowTheProgramLanguage) {
    DirTreeVolume volume;
    const QDir root(volume.dir.path());
    for (const auto& [name, year] : {std::pair{"alt.txt", 1960}, std::pair{"neu.txt", 2060}}) {
        volume.AddFile(name);
        QFile file(root.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(year, 12, 24), QTime(12, 0)), QFileDevice::FileModificationTime));
    }
    const struct {
        ProgramLanguage language;
        QString old, future, type;
    } cases[] = {
        {kGerman, QStringLiteral("24.12.1960"), QStringLiteral("24.12.2060"), QStringLiteral("Einfaches Textdokument")},
        {kEnglish, QStringLiteral("12/24/1960"), QStringLiteral("12/24/2060"), QStringLiteral("plain text document")},
        {kRussian, QStringLiteral("24.12.1960"), QStringLiteral("24.12.2060"), QStringLiteral("Текстовый документ")},
    };
    for (const auto& c : cases) {
        const ScopedProgramLanguage speaking(c.language);
        TDlgDirTree wizard(nullptr, volume.Source());
        wizard.Next();
        const TMcTreeItem* top = wizard.Tree->Items().GetItem(0);
        EXPECT_EQ(Shown(Child(top, "alt.txt")->ColumnText()[2]), c.old);
        EXPECT_EQ(Shown(Child(top, "neu.txt")->ColumnText()[2]), c.future);
        EXPECT_EQ(Shown(Child(top, "alt.txt")->ColumnText()[3]), QStringLiteral("12:00:00"));
        EXPECT_EQ(Shown(Child(top, "readme.txt")->ColumnText()[1]), c.type);
        EXPECT_EQ(Child(top, "Fotos")->ColumnText(), (std::vector<std::string>(4)));
    }
}

// A name that is no UTF-8 (Latin-1 from an old archive, or broken) is
// listed with its odd bytes written readably and its folder opens by its own
// bytes. The stored listing keeps its very bytes, apart from a name that
// spells them out; both show alike, and a listing opened again to be
// restyled gives them back byte for byte.
TEST(DlgDirTree, NamesThatAreNoUtf8AreListedOpenedAndStoredApart) {
    DirTreeVolume volume;
    const QByteArray root = QFile::encodeName(volume.dir.path());
    NativeEntries odd;
    odd.Make(root + "/f\xE9lder", true);
    odd.Make(root + "/f\xE9lder/bad\xC3( file.txt", false);
    odd.Make(root + "/f\\xE9lder", true);  // spelled out: a backslash, "x", "E", "9"
    TDlgDirTree wizard(nullptr, volume.Source());
    wizard.Next();
    TMcTreeItem* top = wizard.Tree->Items().GetItem(0);
    TMcTreeItem* folder = nullptr;
    for (int32_t i = 0; i < top->GetChildCount(); ++i)
        if (Shown(top->GetChild(i)->Text()) == QStringLiteral("f\\xE9lder") && top->GetChild(i)->ForceButtons())
            folder = top->GetChild(i);
    ASSERT_NE(folder, nullptr);
    folder->Expand(false);
    const TMcTreeItem* file = Child(folder, "bad\\xC3( file.txt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Shown(file->ColumnText()[1]), shell::FileTypeText(QStringLiteral("a.txt"), Localizer().LanguageLocale()));
    wizard.Next();
    TZRTreeData read;
    StoreAndRead(wizard.TreeData(), read);
    const std::string mark(kUtf8TextMark);
    std::vector<std::string> stored;
    QStringList shown;
    for (int32_t i = 0; i < read.Count(); ++i) {
        stored.push_back(read.GetItem(i).Name);
        shown << MarkedAnsiToShownName(read.GetItem(i).Name);
    }
    for (const std::string& name : {mark + "f\xE9lder", std::string("f\\xE9lder"), mark + "bad\xC3( file.txt"})
        EXPECT_EQ(std::count(stored.begin(), stored.end(), name), 1) << name;
    EXPECT_EQ(shown.count(QStringLiteral("f\\xE9lder")), 2) << shown.join(u',').toStdString();
    EXPECT_EQ(shown.count(QStringLiteral("bad\\xC3( file.txt")), 1);

    TDlgDirTree again(nullptr, volume.Source());
    again.LoadFromData(read);
    EXPECT_EQ(again.Tree->Items().GetCount(), read.Count());
    for (int32_t i = 0; i < read.Count(); ++i)
        EXPECT_EQ(Shown(again.Tree->Items().GetItem(i)->Text()), shown[i]) << i;
    again.StoreTreeToData();
    EXPECT_TRUE(again.TreeData().SameContent(read));
}

// A large folder is read in slices from the event loop: the click returns
// at once, and the folder shows whole and sorted once it is read. Closing it
// meanwhile ends the reading; "*" waits for each folder to be read.
TEST(DlgDirTree, ALargeFolderIsReadInSlices) {
    DirTreeVolume volume;
    QDir(volume.dir.path()).mkpath(QStringLiteral("viele/tief"));
    for (int i = 0; i < 120; ++i) volume.AddFile(QStringLiteral("viele/Datei %1").arg(119 - i, 3, 10, QLatin1Char('0')).toUtf8().constData());
    volume.AddFile("viele/tief/unten.txt");
    TDlgDirTree wizard(nullptr, volume.Source());
    wizard.Next();
    wizard.SetReadStep(20);
    TMcTreeItem* many = Child(wizard.Tree->Items().GetItem(0), "viele");
    many->Expand(false);
    EXPECT_TRUE(wizard.ReadingFolders());
    EXPECT_EQ(many->GetChildCount(), 0);
    many->Collapse(false);
    EXPECT_FALSE(wizard.ReadingFolders());

    many->Expand(false);
    const QDeadlineTimer deadline(30000);
    while (wizard.ReadingFolders() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(many->GetChildCount(), 121);
    EXPECT_EQ(many->GetChild(0)->Text(), "tief");
    for (int i = 1; i < 121; ++i) EXPECT_EQ(Shown(many->GetChild(i)->Text()), QStringLiteral("Datei %1").arg(i - 1, 3, 10, QLatin1Char('0')));

    many->Collapse(false);
    ExpandAllBelow(wizard, wizard.Tree->Items().GetItem(0));
    EXPECT_NE(Child(Child(many, "tief"), "unten.txt"), nullptr);
    EXPECT_NE(Child(Child(Child(wizard.Tree->Items().GetItem(0), "Fotos"), "2026"), "bild.png"), nullptr);
}
