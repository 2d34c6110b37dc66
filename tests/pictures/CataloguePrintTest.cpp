/*
 * Tests the printed picture catalogue from its settings and page arithmetic, through the
 * collecting of files, up to a PDF made by the browser dialog. The helpers write small pictures
 * into temporary folders and build settings and jobs from them; a fake printer and a scripted host
 * then record what PrintCatalogue asks of them. The last print test drives the real dialogs
 * through their hooks and reads the PDF back with external tools. Tests share the settings store,
 * the current printer and the PDF chooser, so one that changes these has to put them back or
 * select a known state.
 */
#include "pictures/CataloguePrint.h"
#include "pictures/widgets/DlgGrafikDruckAbbrechen.h"
#include "pictures/widgets/DlgGrafikenDrucken.h"
#include "pictures/widgets/DlgSelGrafik.h"

#include "foundation/GeneralHelpers.h"
#include "foundation/Localizer.h"
#include "foundation/ZRRegIniFile.h"
#include "pictures/PictureFolderWalk.h"
#include "support/ProgramLanguage.h"
#include "support/FakePrinter.h"
#include "support/FormTexts.h"
#include "support/Screenshot.h"
#include "support/WithFakePrinter.h"
#include "controls/ZRFolderTree.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QRadioButton>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// QImage picks the file format from the path's suffix, so the name alone decides between PNG and
// JPEG. A failed ASSERT here leaves only this helper; the calling test is marked as failed but
// runs on.
void WritePicture(const QString& path, QRgb colour) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path));
}

// Margins are in millimetres, in the order left, top, right, bottom. Fields not named here keep
// the defaults of TCatalogueSettings.
TCatalogueSettings Settings(double left, double top, double right, double bottom, int32_t perRow, bool names) {
    TCatalogueSettings s;
    s.RandLinks = left, s.RandOben = top, s.RandRechts = right, s.RandUnten = bottom;
    s.NumCellsX = perRow;
    s.FileNames = names;
    return s;
}

// A catalogue of ten pictures in the folder, titled "Zorbit".
TCatalogueJob TenPictureJob(const QTemporaryDir& dir) {
    // The job holds paths, not pictures, so the caller's temporary folder must live until printing
    // is over. Ten is one more than a page of three by three holds, which forces a second page.
    TCatalogueJob job;
    for (int i = 0; i < 10; ++i) {
        const QString path = dir.filePath(QStringLiteral("p%1.png").arg(i));
        WritePicture(path, qRgb(20 * i, 100, 50));
        job.Files << path;
    }
    job.Folder = dir.path();
    job.Title = QStringLiteral("Zorbit");
    return job;
}

// Counts the jobs and keeps their titles.
class JobCountingPrinter : public gdi::test::FakePrinter {
public:
    // The title is noted before the base class is asked, so a job that the base refuses is still
    // counted.
    JobCountingPrinter() : FakePrinter(A4Caps(), "Fake") {}
    bool BeginDoc(const std::string& title) override {
        titles.push_back(title);
        return FakePrinter::BeginDoc(title);
    }
    std::vector<std::string> titles;
};

// Stands in for the progress dialog: it answers from counters and keeps what it was told, so that
// a test can read the course of a print afterwards.
class ScriptedHost : public TCatalogueHost {
public:
    void ShowProgress(const QString& picture, const QString&, int32_t percent) override {
        pictures.push_back(picture);
        lastPercent = percent;
    }
    // Counts the question before comparing: with cancelAfter = 4 the first four calls give false
    // and the fifth gives true, leaving asked at 5. The default of 1 << 30 is out of reach for
    // these jobs.
    bool Cancelled() override { return ++asked > cancelAfter; }
    void ConfirmNextPage() override { ++confirmations; }
    int32_t cancelAfter = 1 << 30, asked = 0, confirmations = 0, lastPercent = -1;
    std::vector<QString> pictures;
};

}  // namespace

// Margins are read as the print dialog takes them, 0 to 5 cm: one beyond
// (as another program may have left it) reads as its default, and the cells
// stay on the page.
TEST(CatalogueLayout, AStoredMarginBeyondTheDialogsReadsAsItsDefault) {
    // The leading :: names the program's shared store, not the six-argument helper above. The
    // section is erased before and after, so that neither older values nor these reach another
    // test.
    TZRRegIniFile& store = ::Settings();
    store.EraseSection("Raruvir");
    store.WriteString("Raruvir", "RandLinks", "\v999999");
    store.WriteString("Raruvir", "RandOben", "-5");
    store.WriteFloat("Raruvir", "RandRechts", 12.5);
    // 50 mm is the upper bound itself and must be kept; 50.0001 further down is just past it and
    // must fall back to 10.
    store.WriteFloat("Raruvir", "RandUnten", 50);
    TCatalogueSettings read;
    read.Read();
    EXPECT_DOUBLE_EQ(read.RandLinks, 20);
    EXPECT_DOUBLE_EQ(read.RandOben, 10);
    EXPECT_DOUBLE_EQ(read.RandRechts, 12.5);
    EXPECT_DOUBLE_EQ(read.RandUnten, 50);
    store.WriteString("Raruvir", "RandUnten", "50.0001");
    read.Read();
    EXPECT_DOUBLE_EQ(read.RandUnten, 10);
    // The left margin has fallen back to 20 here; had the stored one been taken, the columns could
    // run past the page's right edge.
    const TCatalogueLayout l = CatalogueLayout(read, 10);
    EXPECT_GT(l.CellWidth, 0);
    EXPECT_LE(l.Left + l.Columns * l.CellWidth, TCatalogueLayout::kPageWidth);
    store.EraseSection("Raruvir");
}

TEST(CatalogueLayout, CellsRowsPagesAndTheCentredBlock) {
    struct Case {
        TCatalogueSettings settings;
        int32_t count;
        double cellWidth, cellHeight;
        int32_t rows, pages;
        double firstY;
    };
    // On A4 (210 x 297 mm) the first case has (210 - 20 - 10) / 3 = 60 mm a cell, and names make
    // it 60 * 1.25 = 75 high. Of the free 277 mm, three rows use 225, so the block starts at 10 +
    // 52 / 2 = 36. Ten pictures at nine a page need two pages, nine need one, and none still gives
    // one. Without names the height is 60 * 1.05 = 63, so four rows fit and twelve cells take all
    // ten.
    const Case cases[] = {
        {Settings(20, 10, 10, 10, 3, true), 10, 60, 75, 3, 2, 36},
        {Settings(20, 10, 10, 10, 3, true), 9, 60, 75, 3, 1, 36},
        {Settings(20, 10, 10, 10, 3, false), 10, 60, 63, 4, 1, 10 + (277 - 252) / 2.0},
        {Settings(20, 10, 10, 10, 3, true), 0, 60, 75, 3, 1, 36},
        // Not one row fits: the cell shrinks to the free height, one row a page.
        {Settings(5, 50, 5, 50, 1, true), 3, 187 / 1.25, 187, 1, 3, 50 + (197 - 187) / 2.0},
    };
    // The count is printed on failure to tell the cases apart. The last check adds a tolerance
    // because a block may end exactly at the bottom margin, where rounding could tip it over.
    for (const Case& c : cases) {
        const TCatalogueLayout l = CatalogueLayout(c.settings, c.count);
        EXPECT_NEAR(l.CellWidth, c.cellWidth, 1e-9) << c.count;
        EXPECT_NEAR(l.CellHeight, c.cellHeight, 1e-9) << c.count;
        EXPECT_EQ(l.RowsPerPage, c.rows) << c.count;
        EXPECT_EQ(l.Pages, c.pages) << c.count;
        EXPECT_NEAR(l.FirstY, c.firstY, 1e-9) << c.count;
        EXPECT_LE(l.FirstY + l.RowsPerPage * l.CellHeight, 297 - c.settings.RandUnten + 1e-9);
    }
    const TCatalogueLayout l = CatalogueLayout(Settings(20, 10, 10, 10, 3, true), 10);
    // CellOf counts from 0, while pages count from 1 and columns and rows from 0. Index 5 is 5 / 3
    // = row 1 and 5 % 3 = column 2, so X = 20 + 2 * 60 = 140 and Y = 36 + 75 = 111. Index 9 is the
    // first past the nine cells of page 1 and starts again at the top of page 2.
    const TCatalogueLayout::Cell fifth = l.CellOf(5), tenth = l.CellOf(9);
    EXPECT_EQ(fifth.Page, 1);
    EXPECT_EQ(fifth.Column, 2);
    EXPECT_EQ(fifth.Row, 1);
    EXPECT_NEAR(fifth.X, 140, 1e-9);
    EXPECT_NEAR(fifth.Y, 111, 1e-9);
    EXPECT_EQ(tenth.Page, 2);
    EXPECT_EQ(tenth.Row, 0);
    EXPECT_NEAR(tenth.Y, 36, 1e-9);
}

// The tree is built so that each rule shows in one list: JPEGs come before PNGs, case counts
// neither in the suffix nor in the order, and hidden files are left out.
TEST(CatalogueFiles, PatternOrderAndFolderMarkers) {
    QTemporaryDir dir;
    const QString root = dir.path();
    WritePicture(root + "/b.png", qRgb(200, 0, 0));
    WritePicture(root + "/Z.jpg", qRgb(0, 200, 0));
    WritePicture(root + "/a.JPG", qRgb(0, 0, 200));
    WritePicture(root + "/.hidden.jpg", qRgb(0, 0, 0));
    WritePicture(root + "/A/B/c.png", qRgb(0, 0, 0));  // A holds no picture itself
    QDir().mkpath(root + "/Empty/Deeper");
    QFile notes(root + "/Empty/Deeper/notes.txt");  // no catalogue picture
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    QDir().mkpath(root + "/Leer/Tiefer");
    // Links are not followed: one back up the tree, one to pictures elsewhere.
    ASSERT_TRUE(QFile::link(root, root + "/A/B/zurück"));
    QTemporaryDir elsewhere;
    WritePicture(elsewhere.filePath("fremd.png"), qRgb(0, 0, 0));
    ASSERT_TRUE(QFile::link(elsewhere.path(), root + "/Verweis"));

    const QStringList list = CollectCatalogueFiles(root, true);
    // A folder's marker is its path with "/." added and stands before its pictures. A gets none of
    // its own, having no picture directly in it, but still appears in the marker text of B.
    const QStringList expected = {root + "/a.JPG", root + "/Z.jpg", root + "/b.png", root + "/A/B/.",
                                  root + "/A/B/c.png"};
    EXPECT_EQ(list, expected);
    EXPECT_TRUE(IsCatalogueFolderMarker(list[3]));
    EXPECT_EQ(CatalogueMarkerText(list[3], root), QStringLiteral("A/\nB"));
    EXPECT_EQ(CollectCatalogueFiles(root, false), expected.mid(0, 3));
    EXPECT_TRUE(CollectCatalogueFiles(root + "/Leer", true).isEmpty());
    // The note starts with old text to show that a complete walk clears it rather than leaving it
    // alone.
    QString note = QStringLiteral("alt");
    CollectCatalogueFiles(root, true, &note);
    EXPECT_TRUE(note.isEmpty());
}

TEST(CatalogueFiles, TheWalkEndsAtItsCapWithANote) {
    QTemporaryDir dir;
    QString deepest = dir.path();
    // The loop runs once more than kMaxLevel, so tief.png lies one level too deep and
    // erreicht.png, in the parent folder, lies exactly on the last level walked.
    for (int level = 1; level <= TPictureFolderWalk::kMaxLevel + 1; ++level) deepest += QStringLiteral("/Ebene");
    WritePicture(deepest + "/tief.png", qRgb(0, 0, 0));
    WritePicture(QFileInfo(deepest).path() + "/erreicht.png", qRgb(0, 0, 0));
    QString note;
    const QStringList list = CollectCatalogueFiles(dir.path(), true, &note);
    // The two entries are the folder's marker and erreicht.png; the folders above hold no pictures
    // and add nothing.
    ASSERT_EQ(list.size(), 2);
    EXPECT_TRUE(list.back().endsWith("/erreicht.png"));
    EXPECT_EQ(note, LocalizedFormat("IDS_FOLDERDEEP", {TPictureFolderWalk::kMaxLevel}));
}

TEST(CataloguePrint, CancelStopsBeforeTheNextPictureAndPageJobsAreTitled) {
    QTemporaryDir dir;
    TCatalogueJob job = TenPictureJob(dir);
    job.Settings = Settings(20, 10, 10, 10, 3, true);
    {
        auto owned = std::make_unique<JobCountingPrinter>();
        // The reference has to be taken before the move, which leaves owned empty. The enclosing
        // block ends its scope before another printer is selected below.
        JobCountingPrinter& printer = *owned;
        gdi::SetCurrentPrinter(std::move(owned));
        ScriptedHost host;
        host.cancelAfter = 4;
        EXPECT_EQ(PrintCatalogue(printer, job, host), TCatalogueResult::Cancelled);
        EXPECT_TRUE(printer.Aborted());
        EXPECT_FALSE(printer.Printing());
        EXPECT_EQ(host.asked, 5);  // the fifth picture was not drawn

        ScriptedHost asking;
        job.Settings.AskForPage = true;
        EXPECT_EQ(PrintCatalogue(printer, job, asking), TCatalogueResult::Printed);
        EXPECT_EQ(asking.confirmations, 1);
        EXPECT_EQ(asking.lastPercent, 100);
        // The printer is the same throughout, so the cancelled job's title comes first. With
        // AskForPage each of the two pages is a job of its own, hence two further titles and a
        // single confirmation between them.
        const std::vector<std::string> titles{"Zorbit", "ZorbitSeite 1", "Zorbit 2"};
        EXPECT_EQ(printer.titles, titles);
        EXPECT_FALSE(printer.Printing());

        ScriptedHost none;
        job.Files.clear();
        EXPECT_EQ(PrintCatalogue(printer, job, none), TCatalogueResult::Nothing);
        EXPECT_EQ(printer.titles.size(), 3u);
    }
    gdi::SelectPrinter(gdi::PdfPrinterName());
}

// A printer whose jobs fail at their end, or from the n-th job on (from 0).
class FailingPrinter : public JobCountingPrinter {
public:
    // The number of titles is the number of jobs begun so far. A refused job never reaches the
    // base class and so adds no title: with failBeginFrom = 1 the first job starts and the second
    // is refused.
    bool BeginDoc(const std::string& title) override {
        return int(titles.size()) < failBeginFrom && JobCountingPrinter::BeginDoc(title);
    }
    // The base class ends the job first and only then is failure reported, so Printing() is false
    // even when failEnd is set.
    bool EndDoc() override { return JobCountingPrinter::EndDoc() && !failEnd; }
    int failBeginFrom = 1 << 30;
    bool failEnd = false;
};

TEST(CataloguePrint, AFileGathersAllPagesAndFailedJobsAreNoSuccess) {
    QTemporaryDir dir;
    TCatalogueJob job = TenPictureJob(dir);
    job.Settings = Settings(20, 10, 10, 10, 3, true);  // 9 pictures a page: 2 pages
    job.Settings.SinglePage = true;
    job.Settings.AskForPage = true;
    const std::string file = dir.filePath(QStringLiteral("katalog.pdf")).toStdString();
    FailingPrinter printer;
    printer.SetOutputFile(file);  // the caller sets no more than the printer's file
    ScriptedHost host;
    EXPECT_EQ(PrintCatalogue(printer, job, host), TCatalogueResult::Printed);
    EXPECT_EQ(printer.titles, std::vector<std::string>{"Zorbit"});
    EXPECT_EQ(printer.Pages(), 2);
    EXPECT_EQ(host.confirmations, 1);  // still asked before the next page

    struct Case {
        bool toFile;
        int failBeginFrom;
        bool failEnd;
    };
    // The cases are: the first job refused, the second page's job refused, a failing end on paper,
    // and a failing end into a file. The second relies on AskForPage splitting the pages into jobs
    // when no file is set.
    for (const Case c : {Case{false, 0, false}, Case{false, 1, false}, Case{false, 1 << 30, true}, Case{true, 1 << 30, true}}) {
        FailingPrinter failing;
        failing.failBeginFrom = c.failBeginFrom;
        failing.failEnd = c.failEnd;
        if (c.toFile) failing.SetOutputFile(file);
        ScriptedHost quiet;
        EXPECT_THROW(PrintCatalogue(failing, job, quiet), Exception) << c.failBeginFrom << c.failEnd;
        EXPECT_FALSE(failing.Printing());
        // back() needs at least one progress report, even where the first job is refused. The last
        // report must not be this text, since the print did not succeed.
        EXPECT_NE(quiet.pictures.back().toStdString(), LocalizedText("IDS_DLGSELGRAFIK33").toStdString());
    }
}

TEST(CataloguePrint, BrowserPrintsAFolderToPdf) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "no pdftotext";
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Bilder"));
    // Numbers are padded to two digits, urlaub_00 to urlaub_10. These eleven alone overfill a page
    // of nine cells; the marker for Familie and its picture bring the list to 13 entries, still
    // two pages.
    for (int i = 0; i < 11; ++i)
        WritePicture(root + QStringLiteral("/urlaub_%1.jpg").arg(i, 2, 10, QLatin1Char('0')), qRgb(10 * i, 80, 160));
    WritePicture(root + "/Familie/oma.png", qRgb(250, 200, 0));
    ASSERT_TRUE(gdi::SelectPrinter(gdi::PdfPrinterName()));
    // The page labels and the date format checked below depend on this language, which holds until
    // the test ends.
    ScopedProgramLanguage german(kGerman);  // under a C locale, as under LANG=C.UTF-8
    const QString pdf = dir.filePath(QStringLiteral("katalog.pdf"));
    auto saved = TDlgSelGrafik::ChoosePdfOutput();
    // Answers the question for the output file without opening a dialog, which would wait for a
    // user.
    TDlgSelGrafik::ChoosePdfOutput() = [&](QWidget*, QString& path) {
        path = pdf;
        return true;
    };
    {
        TDlgSelGrafik browser;
        browser.show();
        QApplication::processEvents();
        browser.SetDirectory(root);
        ASSERT_EQ(browser.Tree().GetSelectedPath(), root);
        bool progressSeen = false;
        browser.OnPrintOptions = [](TDlgGrafikenDrucken& options) {
            options.SetSettings(Settings(20, 10, 10, 10, 3, true));
            options.cbUnterverzeichnisse->setChecked(true);
            options.rbDarstellung[2]->setChecked(true);
            options.cbSinglePage->setChecked(true);  // one file still takes both pages
            SaveScreenshot(options, "catalogue-options");
            // Queued, the click runs from an event loop after this hook has returned, not in the
            // middle of it.
            QMetaObject::invokeMethod(options.BtnOK, &QPushButton::click, Qt::QueuedConnection);
        };
        browser.OnPrintProgress = [&](TDlgGrafikDruckAbbrechen& progress) {
            progressSeen = progress.isVisible();
            EXPECT_FALSE(browser.isEnabled());
            SaveScreenshot(progress, "catalogue-progress");
        };
        browser.BtnDruckenClick();
        EXPECT_TRUE(progressSeen);
        EXPECT_TRUE(browser.isEnabled());
        EXPECT_EQ(browser.PrintSettings().DrawStyle, 2);
    }
    // The replacement refers to the local pdf path and must not stay in the shared hook once this
    // test is over.
    TDlgSelGrafik::ChoosePdfOutput() = saved;

    // With the variable set, the PDF is kept for viewing. QFile::copy does not overwrite, so a
    // catalogue.pdf already there stays as it is.
    if (const char* folder = std::getenv("ZORBIT_SCREENSHOTS"))
        QFile::copy(pdf, QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("catalogue.pdf")));
    QProcess info;
    info.start(QStandardPaths::findExecutable("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    // The word boundary keeps a count such as 20 from passing as 2.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+2\\b")));
    QProcess text;
    text.start(QStandardPaths::findExecutable("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // Title and folder must appear once on each of the two pages, so two is the exact count, not a
    // minimum.
    EXPECT_EQ(printed.count(ApplicationTitle()), 2);
    EXPECT_EQ(printed.count(root), 2);
    EXPECT_TRUE(printed.contains(QStringLiteral("Seite 1")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Seite 2")));
    EXPECT_TRUE(printed.contains(QStringLiteral("urlaub_00.jpg")));
    EXPECT_TRUE(printed.contains(QStringLiteral("oma.png")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Familie")));
    // The footer's date as German writes it, with the year in four digits as in the listings.
    EXPECT_EQ(printed.count(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))), 2) << printed.toStdString();
}

TEST(CataloguePrint, DialogTextsInBothLanguages) {
    TDlgGrafikenDrucken options;
    TDlgGrafikDruckAbbrechen progress;
    EXPECT_GT(ExpectFormTextsInBothLanguages({&options, &progress},
                                             [](const QString& key) { return key.startsWith("cbDrucker") || key.endsWith(".Text"); }),
              20);
    TCatalogueSettings s = Settings(25, 12, 10, 10, 4, false);
    s.Aufloesung = 7;  // a stored choice beyond the three stays
    options.SetSettings(s);
    TCatalogueSettings back;
    // The dialog has only three choices and cannot show 7. The target starts with 7 as well, so
    // the check at the end fails if TakeSettings puts one of the dialog's own choices in its
    // place.
    back.Aufloesung = 7;
    options.TakeSettings(back);
    EXPECT_DOUBLE_EQ(back.RandLinks, 25);
    EXPECT_EQ(back.NumCellsX, 4);
    EXPECT_FALSE(back.FileNames);
    EXPECT_EQ(back.Aufloesung, 7);
}
