// The collage wizard: type presets, its settings, and workers started and
// stopped in quick succession.
#include "pictures/widgets/IndexPrint.h"

#include "controls/ValidateEdit.h"
#include "foundation/Localizer.h"
#include "foundation/ZRRegIniFile.h"
#include "foundation/widgets/SpinEdit.h"
#include "pictures/PictureFolderWalk.h"
#include "platform/imaging/PictureFile.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

// ASSERT_TRUE leaves only this helper. The failure is recorded, but the calling test goes on
// without the file.
void WriteSolid(const QString& path, uint8_t shade) {
    imaging::DibHandle dib = imaging::CreateDIB(120, 80, 24);
    // Fills whole rows, including any padding at their ends. Equal bytes in the three channels
    // make a grey.
    std::fill(dib->Bits(), dib->Bits() + size_t{dib->RowBytes()} * 80, shade);
    ASSERT_TRUE(imaging::ExportPictureFile(*dib, path.toStdString()));
}

// Handles events while it waits, so the wizard's handlers go on running; a plain sleep would hold
// them up. After 30 seconds it gives up, and the condition is asked once more for the answer.
bool AwaitTrue(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

}  // namespace

TEST(IndexPrint, TypePresetsAndTypingSwitchesToOwnSize) {
    // The wizard takes its first values from this section, so what an earlier run left there would
    // change the outcome.
    Settings().EraseSection("IndexPrint");
    TIndexPrint wizard;
    EXPECT_EQ(wizard.BtnWeiter->text(), QStringLiteral("Weiter >>"));
    EXPECT_EQ(wizard.lblInfo2->text(), QStringLiteral("0 Dateien wurden gefunden"));
    struct Case {
        int type;
        double width, height;
        int rows, form;
    } cases[] = {{1, 122, 122, 12, 1}, {2, 123, 123, 12, 0}, {3, 153, 120, 10, 0}, {4, 210, 15, 1, 0}};
    for (const Case& c : cases) {
        wizard.cbTyp->setCurrentIndex(c.type);
        // A preset fills in the size fields itself. That must not count as typing, which would
        // switch the type to 0.
        EXPECT_EQ(wizard.cbTyp->currentIndex(), c.type);
        EXPECT_EQ(wizard.feBreite->Value(), c.width);
        EXPECT_EQ(wizard.feHoehe->Value(), c.height);
        EXPECT_EQ(wizard.seAnzahlZeilen->Value(), c.rows);
        EXPECT_EQ(wizard.cbFuellform->currentIndex(), c.form);
    }
    wizard.cbTyp->setCurrentIndex(1);
    // Only the type changes with a typed width; the height keeps the 122 of preset 1.
    wizard.feBreite->setText(QStringLiteral("80"));
    EXPECT_EQ(wizard.cbTyp->currentIndex(), 0);
    EXPECT_EQ(wizard.feHoehe->Value(), 122);
}

// The wizard writes sizes within its fields' ranges only: a stored size
// beyond them (as another program may have left it) shows as the default.
TEST(IndexPrint, AStoredSizeBeyondItsFieldShowsAsTheDefault) {
    // The first two rows lie outside the ranges, 311 by just one; the last two are values at the
    // edge that must be kept. The fields are judged separately, and each falls back to 100.
    const struct {
        const char* width;
        const char* height;
        double shownWidth, shownHeight;
    } cases[] = {{"1e300", "0", 100, 100}, {"-7", "311", 100, 100}, {"220", "310", 220, 310}, {"1", "1", 1, 1}};
    for (const auto& c : cases) {
        Settings().EraseSection("IndexPrint");
        Settings().WriteString("IndexPrint", "Breite", c.width);
        Settings().WriteString("IndexPrint", "Hoehe", c.height);
        // Created anew for each case, after the writing, because the stored values are read when
        // the wizard is built.
        TIndexPrint wizard;
        EXPECT_EQ(wizard.feBreite->Value(), c.shownWidth) << c.width;
        EXPECT_EQ(wizard.feHoehe->Value(), c.shownHeight) << c.height;
        EXPECT_EQ(wizard.Spec().widthMM, c.shownWidth) << c.width;
    }
    Settings().EraseSection("IndexPrint");
}

TEST(IndexPrint, SettingsAreWrittenOnlyOnOkInTheirOrder) {
    Settings().EraseSection("IndexPrint");
    QTemporaryDir dir;
    for (int i = 0; i < 3; ++i) WriteSolid(dir.filePath(QStringLiteral("p%1.png").arg(i)), uint8_t(60 * i));
    {
        TIndexPrint wizard;
        // Changes something first, so that wrongly saving on cancel would show up as keys in the
        // section.
        wizard.cbTyp->setCurrentIndex(4);
        wizard.BtnAbbrechen->click();
        // The wizard ends with 2 for cancel and 1 for done; 2 is not QDialog::Rejected, which is
        // 0.
        EXPECT_EQ(wizard.result(), 2);
    }
    std::vector<std::string> keys;
    Settings().ReadSection("IndexPrint", keys);
    EXPECT_TRUE(keys.empty());

    TIndexPrint wizard;
    wizard.SetFolder(dir.path());
    wizard.show();
    // Three files found doesn't yet mean that the search has ended, so the collector must be idle
    // as well.
    ASSERT_TRUE(AwaitTrue([&] { return wizard.Collage().FileCount() == 3 && !wizard.Collage().collectorBusy; }));
    wizard.cbTyp->setCurrentIndex(4);
    wizard.BtnWeiter->click();
    EXPECT_EQ(wizard.Page(), 1);
    // The button stays off until the collage is painted; only then can the second click finish the
    // wizard.
    EXPECT_FALSE(wizard.BtnWeiter->isEnabled());
    ASSERT_TRUE(AwaitTrue([&] { return wizard.BtnWeiter->isEnabled(); }));
    EXPECT_EQ(wizard.lblInfo->text(), QStringLiteral("Indexprint wurde erzeugt"));
    wizard.BtnWeiter->click();
    EXPECT_EQ(wizard.result(), 1);
    // Type 4 is 210 x 15 mm. At 300 pixels to the inch that makes 210 / 25.4 * 300 = 2480 and 15 /
    // 25.4 * 300 = 177.
    EXPECT_EQ(wizard.CollageBitmap().size(), QSize(2480, 177));
    Settings().ReadSection("IndexPrint", keys);
    // Compares the order too, not just which keys exist.
    EXPECT_EQ(keys, (std::vector<std::string>{"LastDir", "Subdirs", "Typ", "Breite", "Hoehe", "Zeilen", "Fuellform"}));
    EXPECT_EQ(Settings().ReadInteger("IndexPrint", "Typ", 0), 4);
    EXPECT_EQ(Settings().ReadText("IndexPrint", "LastDir", {}), dir.path());
    Settings().EraseSection("IndexPrint");
}

TEST(IndexPrint, AFolderWalkEndedByItsCapSaysSo) {
    Settings().EraseSection("IndexPrint");
    QTemporaryDir dir;
    QString deepest = dir.path();
    // One folder deeper than the walk goes, so the picture at the bottom stays unfound and the
    // count is 1.
    for (int level = 1; level <= TPictureFolderWalk::kMaxLevel + 1; ++level) deepest += QStringLiteral("/Ebene");
    ASSERT_TRUE(QDir().mkpath(deepest));
    WriteSolid(dir.filePath(QStringLiteral("oben.png")), 90);
    WriteSolid(deepest + QStringLiteral("/tief.png"), 30);
    const QString note = LocalizedFormat("IDS_FOLDERDEEP", {TPictureFolderWalk::kMaxLevel});

    TIndexPrint wizard;
    wizard.cbSubdirs->setChecked(true);
    wizard.SetFolder(dir.path());
    wizard.show();
    // Waits for the text as well as for the worker, since the label may be set a moment after the
    // search ends.
    ASSERT_TRUE(AwaitTrue([&] { return !wizard.Collage().collectorBusy && wizard.lblInfo2->text().contains(note); }));
    EXPECT_EQ(wizard.Collage().FileCount(), 1);
    EXPECT_EQ(wizard.lblInfo2->text(), QStringLiteral("1 Dateien wurden gefunden\n") + note);
    EXPECT_EQ(wizard.lblInfo->toolTip(), note);
    QApplication::processEvents();  // the info line's new height is laid out
    SaveScreenshot(wizard, QStringLiteral("collage-walk-capped"), true);
    Settings().EraseSection("IndexPrint");
}

TEST(IndexPrint, WorkersStartedAndStoppedInQuickSuccession) {
    Settings().EraseSection("IndexPrint");
    QTemporaryDir dir;
    for (int i = 0; i < 40; ++i) WriteSolid(dir.filePath(QStringLiteral("p%1.png").arg(i)), uint8_t(5 * i));
    // Even rounds open the painter page once, odd ones leave it and return. Rounds 0 to 3 close
    // the wizard in the middle of the work, while 4 and 5 let it finish, which shows that a
    // restart still leads to a complete collage.
    for (int round = 0; round < 6; ++round) {
        auto wizard = std::make_unique<TIndexPrint>();
        wizard->SetFolder(dir.path());
        wizard->show();
        // Goes on once the folder is really chosen, so that the search below starts on the right
        // one.
        ASSERT_TRUE(AwaitTrue([&] { return wizard->FolderTreeActive() && wizard->Folder() == dir.path(); }));
        // A new search and the painter at once: the painter waits for the whole list.
        wizard->StartFileSearch();
        wizard->ShowPage(1);
        if (round % 2) {
            wizard->ShowPage(0);
            wizard->ShowPage(1);
        }
        if (round >= 4)
            ASSERT_TRUE(AwaitTrue([&] { return wizard->BtnWeiter->isEnabled(); }));
        else QApplication::processEvents();
        wizard.reset();  // closing during the work stops both workers
        // Handles what is still queued now that the wizard is gone; nothing left over from its
        // workers may reach it.
        QApplication::processEvents();
    }
}
