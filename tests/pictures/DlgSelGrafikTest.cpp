// The picture browser: its grid layout, the cells past the last picture,
// the thumbnails' place, the loading order after scrolling, the result, and
// the paths typed into its name field.
#include "pictures/widgets/DlgSelGrafik.h"

#include "pictures/GatedLoader.h"

#include "pictures/PicFileList.h"
#include "pictures/ThumbManager.h"
#include "controls/ZRFolderTree.h"
#include "treectl/items/McTreeItem.h"
#include "pictures/widgets/ZRGrid.h"
#include "platform/imaging/PictureFile.h"
#include "support/Screenshot.h"
#include "support/TypeAndReturn.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>


namespace {

void WriteSolidPicture(const QString& path, int32_t width, int32_t height) {
    imaging::DibHandle dib = imaging::CreateDIB(width, height, 24);
    // Fills whole rows, padding included, with one value, so the picture is the grey (90, 90, 90)
    // whatever the channel order. The thumbnail test looks for this colour. Widening to size_t
    // first keeps the product from overflowing 32 bits.
    std::fill(dib->Bits(), dib->Bits() + size_t{dib->RowBytes()} * height, uint8_t{90});
    ASSERT_TRUE(imaging::ExportPictureFile(*dib, path.toStdString()));
}

// The order of the members matters: the dialog holds a pointer to the cache, and the cache a file
// in cacheDir. Members are destroyed in reverse order, so the dialog goes first and the folders
// last.
struct Browser {
    QTemporaryDir pictures, cacheDir;
    TThumbManager cache{cacheDir.filePath(QStringLiteral("QNTHUMB.DAT"))};
    TDlgSelGrafik dialog{nullptr, &cache};

    explicit Browser(int count) {
        // The numbers have two digits so that sorting by name gives the order of the numbers: p02
        // comes before p10.
        for (int i = 0; i < count; ++i)
            WriteSolidPicture(pictures.filePath(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0'))), 160, 120);
    }
    // Room for the columns given, plus the scroll bar's.
    void ShowWithRoomFor(int columns) {
        // The dialog has to be shown and laid out before its widths can be measured.
        dialog.show();
        QApplication::processEvents();
        const int extent = dialog.Grid().style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &dialog.Grid());
        const int wanted = columns * TDlgSelGrafik::kCellWidth + extent + 50;
        // The difference between the dialog's width and the panel's stays the same on resizing, so
        // adding what the panel lacks to the dialog's width gives the panel the width wanted.
        dialog.resize(dialog.width() + wanted - dialog.panGrid->contentsRect().width(), 488);
        QApplication::processEvents();
        // Last, so that the grid is first built for the final width and loading starts only now.
        // Tests that change the loader must do so before this call.
        dialog.SetDirectory(pictures.path());
    }
    // Keeps the event loop running while the loaders work. After 20 seconds it gives up without a
    // failure of its own, so the checks that follow have to show what is missing. With no pictures
    // it returns at once.
    void AwaitLoaded() {
        QElapsedTimer timer;
        timer.start();
        auto all = [&] {
            for (int32_t i = 0; i < dialog.Pictures().Count(); ++i)
                if (!dialog.Pictures().Items(i).Loaded()) return false;
            return true;
        };
        while (!all() && timer.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 10);
        // One more round lets the repaints asked for by the last picture take place.
        QApplication::processEvents();
    }
};

}  // namespace

// The columns are the smaller of the number of pictures and the room; the rows are pictures /
// columns, rounded up. Seven pictures in three columns need three rows, and two pictures with room
// for five get only two columns.
TEST(DlgSelGrafik, LayoutTable) {
    struct Case {
        int pictures, room, cols, rows;
    } cases[] = {{7, 3, 3, 3}, {2, 5, 2, 1}, {12, 4, 4, 3}, {1, 1, 1, 1}};
    for (const Case& c : cases) {
        Browser b(c.pictures);
        b.ShowWithRoomFor(c.room);
        EXPECT_EQ(b.dialog.Grid().ColCount(), c.cols) << c.pictures << " in " << c.room;
        EXPECT_EQ(b.dialog.Grid().RowCount(), c.rows) << c.pictures << " in " << c.room;
        EXPECT_TRUE(b.dialog.Grid().isVisible());
    }
}

TEST(DlgSelGrafik, CellsPastTheLastPictureCannotBeChosen) {
    Browser b(7);
    b.ShowWithRoomFor(3);
    TZRDrawGrid& grid = b.dialog.Grid();
    // Column first, then row: cell (0, 2) is picture 2 * 3 + 0 = 6, the last of the seven. Cell
    // (1, 2) would be picture 7, which does not exist, so the focus and the selected file stay
    // with p06.
    grid.FocusCell(0, 2);
    EXPECT_TRUE(b.dialog.pStatus->text().endsWith(QStringLiteral("p06.png")));
    grid.FocusCell(1, 2);
    EXPECT_EQ(std::pair(grid.Col(), grid.Row()), std::pair(0, 2));
    EXPECT_TRUE(b.dialog.GetSelectedFile().endsWith(QStringLiteral("p06.png")));
    b.dialog.BtnOK->click();
    EXPECT_EQ(b.dialog.result(), 1);
}

TEST(DlgSelGrafik, AFolderWithoutPicturesHidesTheGrid) {
    Browser b(0);
    b.ShowWithRoomFor(3);
    EXPECT_FALSE(b.dialog.Grid().isVisible());
    EXPECT_FALSE(b.dialog.Grid().isEnabled());
    EXPECT_TRUE(b.dialog.panGrid->text().startsWith(QStringLiteral("Keine Grafik")));
    EXPECT_TRUE(b.dialog.GetSelectedFile().isEmpty());
    // With nothing to choose, the button ends the dialog with 2; the result 1 stands for a chosen
    // picture.
    b.dialog.BtnOK->click();
    EXPECT_EQ(b.dialog.result(), 2);
}

TEST(DlgSelGrafik, ThumbnailsSitCentredInTheCellSquare) {
    Browser b(3);
    b.ShowWithRoomFor(3);
    b.AwaitLoaded();
    // 160 x 120 gives an 80 x 60 thumbnail, 10 pixels from the left and 20 from the top.
    const QRect cell = b.dialog.Grid().CellRect(1, 0);
    // The cell's rectangle is in viewport coordinates, so the viewport is grabbed and not the
    // whole grid. The pixel checks count on one device pixel for each logical one.
    const QImage shot = b.dialog.Grid().viewport()->grab().toImage();
    // The thumbnail covers 10 to 89 across and 20 to 79 down. Two opposite corners are tested from
    // inside, and the pixels just beyond the left and lower edges from outside, so a shift by one
    // pixel is noticed.
    EXPECT_EQ(shot.pixelColor(cell.left() + 10, cell.top() + 20), QColor(90, 90, 90));
    EXPECT_EQ(shot.pixelColor(cell.left() + 89, cell.top() + 79), QColor(90, 90, 90));
    EXPECT_NE(shot.pixelColor(cell.left() + 9, cell.top() + 20), QColor(90, 90, 90));
    EXPECT_NE(shot.pixelColor(cell.left() + 10, cell.top() + 80), QColor(90, 90, 90));
    SaveScreenshot(b.dialog, QStringLiteral("DlgSelGrafik"), true);
}

TEST(DlgSelGrafik, ScrollingLoadsTheFirstVisibleCellNext) {
    Browser b(60);
    GatedLoader loader;
    // Set before the folder is opened, as loading starts there. std::ref lets the test read the
    // order from its own object and not from a copy.
    b.dialog.Pictures().SetEntryLoader(std::ref(loader));
    b.dialog.Pictures().SetLoaderCount(1);  // the order of one loader
    b.ShowWithRoomFor(3);
    loader.AwaitHolding();
    // The loader is held inside picture 0 while the grid scrolls, so the scroll surely comes
    // before the second picture is picked. Row 10 of three columns begins with picture 30, which
    // must be loaded next, followed by 31.
    b.dialog.Grid().SetTopRow(10);
    loader.Release();
    b.AwaitLoaded();
    // Ends the loading before order is read. The loader is also declared after the browser and so
    // destroyed before it; the dialog must have stopped using it by then.
    b.dialog.Pictures().StopLoading();
    ASSERT_GE(loader.order.size(), 3u);
    EXPECT_EQ(loader.order[0], 0);
    EXPECT_EQ(loader.order[1], 30);
    EXPECT_EQ(loader.order[2], 31);
}

TEST(DlgSelGrafik, RepaintKeysAreSwallowed) {
    Browser b(2);
    b.ShowWithRoomFor(3);
    for (auto [key, modifiers] : {std::pair{Qt::Key_F5, Qt::NoModifier}, std::pair{Qt::Key_R, Qt::ControlModifier}}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&b.dialog, &press);
        // A QWidget ignores keys it does not handle, so an event still accepted after delivery was
        // taken by the dialog.
        EXPECT_TRUE(press.isAccepted());
    }
}

TEST(DlgSelGrafik, ShownAgainTheTreeHoldsTheFoldersMadeMeanwhile) {
    Browser b(1);
    b.ShowWithRoomFor(3);
    // This pointer is used again after the dialog was hidden and shown, so the tree has to keep
    // the item and add the new child to it instead of building its items anew.
    const TMcTreeItem* folder = b.dialog.tv->FocusedItem();
    ASSERT_NE(folder, nullptr);
    ASSERT_EQ(b.dialog.tv->GetSelectedPath(), b.pictures.path());
    EXPECT_FALSE(folder->HasChildren());
    b.dialog.hide();
    ASSERT_TRUE(QDir(b.pictures.path()).mkdir(QStringLiteral("later")));

    b.dialog.show();
    QApplication::processEvents();
    ASSERT_EQ(folder->GetChildCount(), 1);
    EXPECT_EQ(folder->GetFirstChild()->Text(), "later");
    EXPECT_EQ(b.dialog.tv->GetSelectedPath(), b.pictures.path());
    EXPECT_EQ(b.dialog.Pictures().Count(), 1);
}

// A path typed or pasted into the name field and sent with Enter or
// "Übernehmen": a picture is chosen (also by a name relative to the folder
// shown, a file URL, a quoted path, "~" or an unusual extension), a folder is
// opened; a path that names nothing or a file that is no picture is refused
// beside the field in the program's words, and the dialog stays open.
TEST(DlgSelGrafik, TheNameFieldTakesAPictureOpensAFolderAndRefusesTheRest) {
    Browser b(3);
    const QDir folder(b.pictures.path());
    ASSERT_TRUE(folder.mkdir(QStringLiteral("more")));
    WriteSolidPicture(folder.filePath(QStringLiteral("more/m0.png")), 40, 30);
    WriteSolidPicture(folder.filePath(QStringLiteral("more/m1.png")), 40, 30);
    // PNGs named as another picture format and as no picture, a text, and a
    // text named as a picture.
    for (const char* name : {"photo.jpg", "photo.dat"}) {
        // Written as .png and then renamed, so the content stays PNG whatever the new name says.
        // photo.jpg is to be accepted and photo.dat refused, while fake.png is refused for its
        // content: both the extension and the content count.
        WriteSolidPicture(folder.filePath(QStringLiteral("x.png")), 40, 30);
        ASSERT_TRUE(QFile::rename(folder.filePath(QStringLiteral("x.png")), folder.filePath(QString::fromLatin1(name))));
    }
    for (const char* name : {"notes.txt", "fake.png"}) {
        QFile text(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("Einkaufsliste\n");
    }
    WriteSolidPicture(QDir::home().filePath(QStringLiteral("home.png")), 40, 30);
    const QString p01 = folder.filePath(QStringLiteral("p01.png"));
    const QString notPicture = QStringLiteral(" ist keine Grafik, die das Programm lesen kann (BMP, JPG, TIF, GIF, PNG, WMF, EMF).");

    enum Road { kTyped, kPasted, kButton };
    struct Case {
        const char* name;
        QString typed;
        Road road;
        QString chosen;   // the picture chosen; empty: the dialog stays open
        QString refusal;  // the note beside the field; empty: none
    } cases[] = {
        {"full path", p01, kTyped, p01, {}},
        {"relative to the folder shown", QStringLiteral("p02.png"), kTyped, folder.filePath(QStringLiteral("p02.png")), {}},
        {"file URL pasted", QUrl::fromLocalFile(p01).toString(), kPasted, p01, {}},
        {"quoted path and the button", QLatin1Char('\'') + p01 + QLatin1Char('\''), kButton, p01, {}},
        {"home folder", QStringLiteral("~/home.png"), kTyped, QDir::home().filePath(QStringLiteral("home.png")), {}},
        {"a PNG named .jpg", QStringLiteral("photo.jpg"), kTyped, folder.filePath(QStringLiteral("photo.jpg")), {}},
        {"nothing of that name", QStringLiteral("p09.png"), kTyped, {},
         QStringLiteral("Es gibt keine Datei und kein Verzeichnis p09.png.")},
        {"a text", QStringLiteral("notes.txt"), kTyped, {}, QStringLiteral("Die Datei notes.txt") + notPicture},
        {"a text named as a picture", QStringLiteral("fake.png"), kButton, {}, QStringLiteral("Die Datei fake.png") + notPicture},
        {"a PNG named as no picture", QStringLiteral("photo.dat"), kTyped, {}, QStringLiteral("Die Datei photo.dat") + notPicture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tooltip's text is shared by the whole program, so the note of the case before is put
        // away first.
        QToolTip::hideText();
        // An accepted picture closes the dialog and can change its folder, as the one in the home
        // folder does. Each case therefore shows it again on the test's folder, which the relative
        // names depend on.
        b.ShowWithRoomFor(3);
        ASSERT_EQ(b.dialog.CurrentFolder(), b.pictures.path());
        QLineEdit& field = *b.dialog.pStatus;
        if (c.road == kTyped) {
            test::TypeAndReturn(field, c.typed);
        } else {
            field.setFocus();
            // The field already shows the path of the focused picture, and new text would be added
            // to it.
            field.clear();
            if (c.road == kPasted) {
                QGuiApplication::clipboard()->setText(c.typed);
                field.paste();
                QTest::keyClick(&field, Qt::Key_Return);
            } else {
                QTest::keyClicks(&field, c.typed);
                b.dialog.BtnOK->click();
            }
        }
        // The dialog closes exactly when a picture was chosen; a refusal leaves it open.
        EXPECT_EQ(b.dialog.isVisible(), c.chosen.isEmpty());
        if (!c.chosen.isEmpty()) {
            EXPECT_EQ(b.dialog.result(), 1);
            EXPECT_EQ(b.dialog.GetSelectedFile(), c.chosen);
            EXPECT_EQ(b.dialog.CurrentFolder(), QFileInfo(c.chosen).absolutePath()) << "remembered as the last folder";
        } else {
            EXPECT_EQ(QToolTip::text(), c.refusal);
            EXPECT_EQ(field.text(), c.typed) << "kept to be mended";
        }
        // Refused cases are still open here, so this gives every case the same start.
        b.dialog.hide();
    }

    // A folder opens in the browser, which stays open on its pictures.
    b.ShowWithRoomFor(3);
    // The name is relative to the folder shown. Opening it moves the tree, the list and the field
    // together, and the first picture, m0, is selected without a click, so the button can take it
    // at once.
    test::TypeAndReturn(*b.dialog.pStatus, QStringLiteral("more"));
    EXPECT_TRUE(b.dialog.isVisible());
    EXPECT_EQ(b.dialog.CurrentFolder(), folder.filePath(QStringLiteral("more")));
    EXPECT_EQ(b.dialog.Tree().GetSelectedPath(), folder.filePath(QStringLiteral("more")));
    EXPECT_EQ(b.dialog.Pictures().Count(), 2);
    EXPECT_EQ(b.dialog.pStatus->text(), folder.filePath(QStringLiteral("more/m0.png")));
    SaveScreenshot(b.dialog, QStringLiteral("DlgSelGrafik-folder-typed"), true);
    b.dialog.BtnOK->click();
    EXPECT_EQ(b.dialog.result(), 1);
    EXPECT_EQ(b.dialog.GetSelectedFile(), folder.filePath(QStringLiteral("more/m0.png")));
}
