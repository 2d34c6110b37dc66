// The collage: its size and row bands, the shuffle, and the composition on
// its worker (rows carried over, the circle, stopping, unreadable folders).
#include "pictures/Collage.h"

#include "foundation/Localizer.h"

#include "platform/imaging/Dib.h"
#include "platform/imaging/PictureFile.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>

#include <condition_variable>
#include <mutex>

namespace {

// The callbacks come from the painter's and collector's own threads. The two counters are atomic
// because they are raised without the mutex; the flags and the note are written under it, and each
// flag change wakes the waiting test.
class RecordingHost : public TCollageHost {
public:
    void CollageChanged() override { ++changes; }
    void CollageInfo(const QString&) override { ++infos; }
    void CollageFinished(bool complete) override {
        std::lock_guard hold(mutex);
        finished = true;
        // The parameter hides the member of the same name, so this-> is needed. Both flags change
        // under one lock, so a test that has seen finished also sees the matching complete.
        this->complete = complete;
        changed.notify_all();
    }
    void CollectorRunning(bool running) override {
        std::lock_guard hold(mutex);
        // The flag is copied at the moment of the notice, because by the time the test looks the
        // collector has already cleared it.
        if (running && watched) busyAtStart = watched->collectorBusy.load();
        collecting = running;
        // collecting follows the present state, while collected stays true once the first stop
        // notice has come, so a test that begins to wait late still sees it.
        if (!running) collected = true;
        changed.notify_all();
    }
    void CollectorCapped(const QString& note) override {
        std::lock_guard hold(mutex);
        capNote = note;
    }
    // The predicate makes the wait return at once if the finish came before the call, and ignores
    // false wake-ups. After 30 seconds it returns false, so a missing notice shows as a failed
    // assertion.
    bool AwaitFinished() {
        std::unique_lock hold(mutex);
        return changed.wait_for(hold, std::chrono::seconds(30), [&] { return finished; });
    }
    bool AwaitCollected() {
        std::unique_lock hold(mutex);
        return changed.wait_for(hold, std::chrono::seconds(30), [&] { return collected; });
    }
    std::atomic<int> changes{0}, infos{0};
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false, complete = false, collecting = false, collected = false;
    // The collage whose busy flag the collector's start is checked against.
    const TCollage* watched = nullptr;
    bool busyAtStart = false;
    QString capNote;
};

void WriteSolid(const QString& path, int32_t width, int32_t height, QRgb color) {
    imaging::DibHandle dib = imaging::CreateDIB(width, height, 24);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Three bytes a pixel, stored blue, green, red, the reverse of qRgb's argument order.
            uint8_t* p = dib->Row(y) + 3 * x;
            p[0] = qBlue(color), p[1] = qGreen(color), p[2] = qRed(color);
        }
    // ASSERT_TRUE needs a function returning void and leaves only this helper; the calling test
    // goes on after a failed write.
    ASSERT_TRUE(imaging::ExportPictureFile(*dib, path.toStdString()));
}

// The lock keeps the painter's thread from changing the bitmap during the read. The mask drops the
// alpha byte, so white compares as 0xFFFFFF.
QRgb Pixel(TCollage& collage, int x, int y) {
    std::lock_guard hold(collage.bitmapLock);
    return collage.bitmap.pixel(x, y) & 0xFFFFFF;
}

}  // namespace

TEST(Collage, SizesAndRowBands) {
    // The sizes agree with millimetres at 300 dots per inch, rounded: 100 / 25.4 * 300 = 1181.1
    // and 210 / 25.4 * 300 = 2480.3.
    EXPECT_EQ(CollagePixelSize(100, 100), QSize(1181, 1181));
    EXPECT_EQ(CollagePixelSize(210, 15), QSize(2480, 177));
    // A band's top is the height's share rounded: 1181 * 4 / 10 = 472.4 gives 472, and 708.6 gives
    // 709.
    EXPECT_EQ(CollageRowTop(1181, 10, 4), 472);
    EXPECT_EQ(CollageRowTop(1181, 10, 5), 590);  // 590.5 to the even neighbour
    EXPECT_EQ(CollageRowTop(1181, 10, 6), 709);
    // A band is measured at its edge farther from the centre. Row 3 starts at 354, about 236 above
    // the middle, where half the chord is about 541 of 590, leaving 49 on the left. Row 5 ends at
    // 709, which leaves 12. Rows 0 and 9 touch the ellipse's ends and are empty. Row 4, which ends
    // at the middle, gets the full width.
    struct Case {
        int r, start, end;
    } cases[] = {{0, 590, 590}, {9, 590, 590}, {4, 0, 1181}, {5, 12, 1168}, {3, 49, 1131}};
    for (const Case& c : cases)
        EXPECT_EQ(CircleRowExtent(1181, 1181, 10, c.r), std::pair(c.start, c.end)) << "row " << c.r;
}

TEST(Collage, ShuffleOrderFromSeedZero) {
    auto numbers = [] {
        std::vector<QString> files;
        for (int i = 0; i < 5; ++i) files.push_back(QString::number(i));
        return files;
    };
    auto joined = [](const std::vector<QString>& files) {
        QString s;
        for (const QString& f : files) s += f;
        return s;
    };
    TCollageRandom random;
    std::vector<QString> files = numbers();
    ShuffleFiles(files, random);
    EXPECT_EQ(joined(files), QStringLiteral("12340"));
    // The same list again, but the generator goes on from where the first shuffle left it, so the
    // order differs. Both orders are fixed values: another generator or another sequence of draws
    // changes them.
    files = numbers();
    ShuffleFiles(files, random);
    EXPECT_EQ(joined(files), QStringLiteral("03241"));
    // A fresh generator repeats the first order; an empty list draws nothing.
    TCollageRandom fresh;
    std::vector<QString> none;
    ShuffleFiles(none, fresh);
    EXPECT_EQ(fresh.Seed(), 0u);
    files = numbers();
    ShuffleFiles(files, fresh);
    EXPECT_EQ(joined(files), QStringLiteral("12340"));
}

TEST(Collage, RectangleRowsCarryTheCutPictureOver) {
    QTemporaryDir dir;
    const QRgb colours[] = {qRgb(200, 0, 0), qRgb(0, 160, 0), qRgb(0, 0, 220)};
    // Three clearly different colours let the cut picture be recognised again in the next row.
    for (int i = 0; i < 3; ++i) WriteSolid(dir.filePath(QStringLiteral("p%1.png").arg(i)), 300, 200, colours[i]);
    TCollage collage;
    for (int i = 0; i < 3; ++i) collage.AddFile(dir.filePath(QStringLiteral("p%1.png").arg(i)));
    RecordingHost host;
    {
        // The block destroys the painter before collage.painting and the host's plain flags are
        // read without a lock.
        TIndexPrintThread painter(collage, host, {100, 30, 2, TFillForm::Rectangle});
        ASSERT_TRUE(host.AwaitFinished());
    }
    EXPECT_TRUE(host.complete);
    EXPECT_FALSE(collage.painting);
    ASSERT_EQ(collage.bitmap.size(), QSize(1181, 354));
    // Rows of 177 pixels, pictures 266 wide: 1181 = 4 x 266 + 117; the
    // fifth picture is cut and its rest of 149 pixels opens row 1.
    const QRgb cut = Pixel(collage, 1180, 100);
    EXPECT_NE(cut, 0xFFFFFFu);
    // The rest covers x = 0 to 148, so these are its two ends. They are compared with the cut
    // piece and not with a fixed colour, so the test need not know which picture came fifth.
    EXPECT_EQ(Pixel(collage, 0, 250), cut);
    EXPECT_EQ(Pixel(collage, 148, 250), cut);
    // Samples in both rows, close to the collage's top and bottom edges, find gaps left white
    // between pictures.
    for (int x = 0; x < 1181; x += 7) {
        EXPECT_NE(Pixel(collage, x, 10), 0xFFFFFFu) << x;
        EXPECT_NE(Pixel(collage, x, 350), 0xFFFFFFu) << x;
    }
    // Two rows of 1181 pixels need 2362 / 266 = 8.9, that is nine pictures, and at least as many
    // change notices are expected.
    EXPECT_GT(host.changes.load(), 8);
}

TEST(Collage, CircleRowsStayInTheEllipse) {
    QTemporaryDir dir;
    // One picture has to fill every row by itself. It is a JPEG, so the checks ask only for white
    // or not white and never for the exact red.
    WriteSolid(dir.filePath(QStringLiteral("a.jpg")), 400, 300, qRgb(250, 0, 0));
    TCollage collage;
    collage.AddFile(dir.filePath(QStringLiteral("a.jpg")));
    RecordingHost host;
    {
        TIndexPrintThread painter(collage, host, {50, 50, 6, TFillForm::Circle});
        ASSERT_TRUE(host.AwaitFinished());
    }
    EXPECT_TRUE(host.complete);
    const int size = collage.bitmap.width();
    EXPECT_EQ(Pixel(collage, 2, 2), 0xFFFFFFu);
    EXPECT_EQ(Pixel(collage, size - 3, size - 3), 0xFFFFFFu);
    EXPECT_NE(Pixel(collage, size / 2, size / 2), 0xFFFFFFu);
    // 50 mm gives 591 pixels, so y = 295 lies in the row from 197 to 296. Measured at its upper
    // edge that row would begin near x = 17; the point at x = 5 is coloured only because the row
    // at the middle gets the full width.
    EXPECT_NE(Pixel(collage, 5, size / 2), 0xFFFFFFu);
}

TEST(Collage, UnreadablePicturesEndTheCompositionIncomplete) {
    // Neither a single bad file nor a list of nothing but bad files may keep the painter searching
    // for a readable one; it has to report the end with complete false.
    for (int count : {1, 4}) {
        QTemporaryDir dir;
        TCollage collage;
        for (int i = 0; i < count; ++i) {
            const QString path = dir.filePath(QStringLiteral("bad%1.jpg").arg(i));
            WriteFile(path, QByteArray("no picture"));
            collage.AddFile(path);
        }
        RecordingHost host;
        TIndexPrintThread painter(collage, host, {40, 40, 4, TFillForm::Rectangle});
        ASSERT_TRUE(host.AwaitFinished()) << count;
        EXPECT_FALSE(host.complete);
    }
}

// Pictures so narrow that their width rounds to no pixel at the row's
// height, and rows thinner than a pixel, still let the collage finish.
TEST(Collage, SliversOfPicturesAndEmptyRowsStillFinish) {
    QTemporaryDir dir;
    // At a row height of 177 these pictures are 177 / 800 = 0.22 pixels wide, which rounds to 0. A
    // row filled by adding such widths would never reach its end.
    for (int i = 0; i < 3; ++i) WriteSolid(dir.filePath(QStringLiteral("strich%1.png").arg(i)), 1, 800, qRgb(0, 0, 90 * i));
    const TCollageSpec specs[] = {
        {4, 15, 1, TFillForm::Rectangle},  // 47 x 177 pixels, every picture 0.2 pixels wide
        {4, 15, 1, TFillForm::Circle},
        {2, 1, 30, TFillForm::Rectangle},  // 24 x 12 pixels in 30 rows
    };
    for (const TCollageSpec& spec : specs) {
        TCollage collage;
        for (int i = 0; i < 3; ++i) collage.AddFile(dir.filePath(QStringLiteral("strich%1.png").arg(i)));
        RecordingHost host;
        TIndexPrintThread painter(collage, host, spec);
        ASSERT_TRUE(host.AwaitFinished()) << spec.widthMM << " x " << spec.heightMM;
        EXPECT_TRUE(host.complete);
        // The painter still exists here, so painting has to be cleared before CollageFinished is
        // called.
        EXPECT_FALSE(collage.painting);
    }
}

TEST(Collage, PainterStopsWhileWaitingForTheCollector) {
    TCollage collage;
    // Set by hand with no collector running, so nothing ever clears it and the painter can only
    // wait.
    collage.collectorBusy = true;
    RecordingHost host;
    QElapsedTimer timer;
    timer.start();
    {
        TIndexPrintThread painter(collage, host, {100, 100, 10, TFillForm::Rectangle});
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    // The time includes the 30 ms pause and the painter's destructor, which has to break off the
    // wait. A painter stopped this way reports no finish at all.
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_FALSE(host.finished);
}

TEST(Collage, CollectorGathersFoldersAndCountsInSteps) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("sub/deeper"));
    QDir(dir.path()).mkpath(QStringLiteral(".hidden"));
    // Twelve files pass the steps 5 and 10, and the two from the subfolders bring the count to 14,
    // still short of 15. Both passes therefore expect the same four notices. The capitals in .JPG
    // check that case does not matter.
    for (int i = 0; i < 12; ++i) WriteFile(dir.filePath(QStringLiteral("p%1.JPG").arg(i)), QByteArray("x"));
    // Only a.png and b.gif are added by the walk through subfolders. Hidden folders, hidden files,
    // texts and WMF files are left out in both passes.
    for (const char* name : {"sub/a.png", "sub/deeper/b.gif", ".hidden/c.png", "notes.txt", "m.wmf", ".d.png"})
        WriteFile(dir.filePath(QString::fromLatin1(name)), QByteArray("x"));
    for (bool subfolders : {false, true}) {
        TCollage collage;
        RecordingHost host;
        // Must be set before the collector is made, as its start notice can arrive at once.
        host.watched = &collage;
        {
            TFileListThread collector(collage, host, dir.path(), subfolders);
            ASSERT_TRUE(host.AwaitCollected());
        }
        EXPECT_TRUE(host.busyAtStart);
        EXPECT_FALSE(collage.collectorBusy);
        EXPECT_EQ(collage.FileCount(), subfolders ? 14 : 12);
        // At the start, at 5 and 10, at the end.
        EXPECT_EQ(host.infos.load(), 4);
        EXPECT_TRUE(host.capNote.isEmpty());
    }
}

TEST(Collage, CollectorStopsAtTheDepthCapAndSaysSo) {
    QTemporaryDir dir;
    // A picture at the deepest level walked and one a level below it.
    QString deepest = dir.path();
    QStringList pictures;
    // The chain goes two levels past the cap, with one picture on each side of it. Only the one at
    // kMaxLevel may be counted, hence the count of 1 below.
    for (int level = 1; level <= TPictureFolderWalk::kMaxLevel + 2; ++level) {
        deepest += QStringLiteral("/e%1").arg(level);
        if (level >= TPictureFolderWalk::kMaxLevel && level <= TPictureFolderWalk::kMaxLevel + 1)
            pictures << deepest + QStringLiteral("/p.png");
    }
    ASSERT_TRUE(QDir().mkpath(deepest));
    for (const QString& picture : pictures) WriteFile(picture, QByteArray("x"));
    // The link at the bottom leads back to the top, so a walk that followed it without a cap would
    // go round in circles.
    ASSERT_TRUE(QFile::link(dir.path(), deepest + QStringLiteral("/zurück")));
    TCollage collage;
    RecordingHost host;
    {
        TFileListThread collector(collage, host, dir.path(), true);
        ASSERT_TRUE(host.AwaitCollected());
    }
    EXPECT_EQ(collage.FileCount(), 1);
    EXPECT_EQ(host.capNote, LocalizedFormat("IDS_FOLDERDEEP", {TPictureFolderWalk::kMaxLevel}));
}
