// The picture file list: its patterns and order, the thumbnails it makes,
// the loader's last-requested-first order, and stopping it at any moment.
#include "pictures/PicFileList.h"

#include "pictures/GatedLoader.h"

#include "pictures/ThumbManager.h"
#include "platform/imaging/PictureFile.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// A picture of one colour (alpha 0 on the left half when transparent).
void WritePicture(const QString& path, int32_t width, int32_t height, bool transparentLeft = false) {
    // 24 bits hold no alpha, so the 32-bit form is made just for the transparent case. BitCount()
    // / 8 below gives the step from one pixel to the next, 3 or 4 bytes.
    imaging::DibHandle dib = imaging::CreateDIB(width, height, transparentLeft ? 32 : 24);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = dib->Row(y);
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = row + x * (dib->BitCount() / 8);
            // The bytes lie blue, green, red: 200, 40, 10 is gdi::Rgb(10, 40, 200), the colour the
            // thumbnail test reads back.
            p[0] = 200, p[1] = 40, p[2] = 10;
            if (transparentLeft) p[3] = x < width / 2 ? 0 : 255;
        }
    }
    // ASSERT_TRUE leaves this helper, not the test that called it. The caller runs on and fails
    // later on the file it lacks.
    ASSERT_TRUE(imaging::ExportPictureFile(*dib, path.toStdString())) << path.toStdString();
}

// Strips the folder, so the expected names do not depend on where the temporary folder lies.
std::vector<QString> Names(const TPicFileList& list) {
    std::vector<QString> names;
    for (int32_t i = 0; i < list.Count(); ++i) names.push_back(QFileInfo(list.Items(i).FileName()).fileName());
    return names;
}

// Runs the event loop of this thread until the handler has counted up to expected; without
// processEvents the queued reports would not arrive. After 20 seconds it returns without failing,
// so callers check the count themselves.
void AwaitDelivered(const int& delivered, int expected) {
    QElapsedTimer timer;
    timer.start();
    while (delivered < expected && timer.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The number is padded to three digits, p007.jpg, so that name order and index order agree below
// 1000. The files need not exist, because the tests using these entries put in their own entry
// loader.
void AddEntries(TPicFileList& list, int32_t count) {
    for (int32_t i = 0; i < count; ++i) list.Add(QStringLiteral("/nowhere/p%1.jpg").arg(i, 3, 10, QLatin1Char('0')), 1, 0);
}

}  // namespace

TEST(PicFileList, FillsThePatternsSortedIgnoringCase) {
    QTemporaryDir dir;
    // Opening for writing is enough to create the file, and the files stay empty, so Fill has to
    // choose by name. The hidden .h.png, notes.txt and d.tiff must not appear below.
    for (const char* name : {"b.jpg", "A.png", "c.BMP", "x.JPEG", ".h.png", "notes.txt", "d.tiff", "e.Emf"})
        QFile(dir.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    // A folder whose name fits a pattern must not be listed as a picture.
    QDir(dir.path()).mkdir(QStringLiteral("f.jpg"));
    TPicFileList list;
    list.Fill(dir.path());
    EXPECT_EQ(Names(list), (std::vector<QString>{QStringLiteral("A.png"), QStringLiteral("b.jpg"), QStringLiteral("c.BMP"),
                                                 QStringLiteral("e.Emf"), QStringLiteral("x.JPEG")}));
    // Fill adds to what is there and sorts the whole list.
    list.Fill(dir.path());
    // The same five files are added again and not merged: 5 + 5 = 10. Sorted, equal names stand
    // side by side, so place 1 holds the second A.png.
    EXPECT_EQ(list.Count(), 10);
    EXPECT_EQ(Names(list)[1], QStringLiteral("A.png"));
    // Sorting moves entries, so their indexes have to be renumbered to match their places.
    for (int32_t i = 0; i < list.Count(); ++i) EXPECT_EQ(list.Items(i).Index(), i);
    // A missing folder leaves the list as it was.
    list.Fill(dir.filePath(QStringLiteral("missing")));
    EXPECT_EQ(list.Count(), 10);
}

TEST(PicFileList, FitIntoBoxTable) {
    // One side fills the box and the other is scaled and rounded to the nearest whole number:
    // 30x1000 in 80x80 gives 30 * 80 / 1000 = 2.4, so 2, and 1920x1080 at height 177 gives 314.7,
    // so 315. A very thin picture may round to 0, as 3x1000 does. A zero side in picture or box
    // gives 0x0.
    struct Case {
        int32_t w, h, bw, bh;
        TFitSize expected;
    } cases[] = {
        {40, 20, 80, 80, {80, 40}},     {4000, 3000, 80, 80, {80, 60}}, {3, 1000, 80, 80, {0, 80}},
        {30, 1000, 80, 80, {2, 80}},    {3, 2, 80, 80, {80, 53}},       {2, 3, 80, 80, {53, 80}},
        {1, 1, 80, 80, {80, 80}},       {0, 10, 80, 80, {0, 0}},        {10, 10, 0, 80, {0, 0}},
        {1920, 1080, 10000, 177, {315, 177}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitIntoBox(c.w, c.h, c.bw, c.bh), c.expected) << c.w << "x" << c.h << " in " << c.bw << "x" << c.bh;
}

TEST(PicFileList, ThumbnailsTouchTheEdgeOnWhite) {
    QTemporaryDir dir;
    WritePicture(dir.filePath(QStringLiteral("small.png")), 40, 20);
    WritePicture(dir.filePath(QStringLiteral("large.jpg")), 800, 600);
    WritePicture(dir.filePath(QStringLiteral("clear.png")), 60, 60, true);
    imaging::DibHandle small = MakeGdiPlusThumbnail(dir.filePath(QStringLiteral("small.png")), 80);
    ASSERT_TRUE(small);
    // Small pictures are enlarged here: 40x20 grows by 2 until its width touches 80.
    EXPECT_EQ(std::pair(small->Width(), small->Height()), std::pair(80, 40));
    EXPECT_EQ(small->BitCount(), 24);
    imaging::DibHandle large = MakeGdiPlusThumbnail(dir.filePath(QStringLiteral("large.jpg")), 80);
    ASSERT_TRUE(large);
    EXPECT_EQ(std::pair(large->Width(), large->Height()), std::pair(80, 60));
    imaging::DibHandle clear = MakeGdiPlusThumbnail(dir.filePath(QStringLiteral("clear.png")), 80);
    ASSERT_TRUE(clear);
    // The 60x60 picture becomes 80x80, with the transparent half in columns 0 to 39. Columns 2 and
    // 77 lie far from the border, where resampling blends the two halves.
    EXPECT_EQ(clear->PixelColor(2, 40), gdi::Rgb(255, 255, 255));
    EXPECT_EQ(clear->PixelColor(77, 40), gdi::Rgb(10, 40, 200));
    // The first three bytes begin like a JPEG, so the failure has to come from decoding. The
    // length 12 takes in the terminating zero.
    WriteFile(dir.filePath(QStringLiteral("broken.jpg")), QByteArray("\xFF\xD8\xFF garbage", 12));
    EXPECT_FALSE(MakeGdiPlusThumbnail(dir.filePath(QStringLiteral("broken.jpg")), 80));
    EXPECT_FALSE(MakeGdiPlusThumbnail(dir.filePath(QStringLiteral("missing.png")), 80));
}

TEST(PicFileList, LoadsThroughTheCacheAndReportsEveryEntryOnce) {
    QTemporaryDir dir, cacheDir;
    // Widths run from 100 to 150 at height 50, so width is the side that fills the box and each
    // thumbnail is 80 wide, whatever its height.
    for (int i = 0; i < 6; ++i) WritePicture(dir.filePath(QStringLiteral("p%1.png").arg(i)), 100 + 10 * i, 50);
    // The name sorts behind p0 to p5, which gives the unreadable file index 6.
    WriteFile(dir.filePath(QStringLiteral("z-broken.png")), QByteArray("not a picture"));
    // Both lists below keep a pointer to the cache, so it is declared before them and destroyed
    // after them.
    TThumbManager cache(cacheDir.filePath(QStringLiteral("QNTHUMB.DAT")));
    std::vector<int32_t> reported;
    {
        TPicFileList list(&cache);
        list.OnPictureLoaded = [&](TPicFileList&, int32_t index) { reported.push_back(index); };
        list.Fill(dir.path());
        list.StartLoading();
        QElapsedTimer timer;
        timer.start();
        while (reported.size() < 7 && timer.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(reported.size(), 7u);
        // Several loaders may finish in any order. After sorting, seven reports that equal 0 to 6
        // leave no room for a doubled or missing entry.
        std::sort(reported.begin(), reported.end());
        for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(reported[static_cast<size_t>(i)], i);
        for (int32_t i = 0; i < 6; ++i) {
            ASSERT_TRUE(list.Items(i).Loaded());
            ASSERT_TRUE(list.Items(i).Thumbnail());
            EXPECT_EQ(list.Items(i).Thumbnail()->Width(), 80);
        }
        // A file that cannot be read still counts as loaded and is reported, just without a
        // thumbnail. Otherwise a caller waiting for seven reports would wait in vain.
        EXPECT_TRUE(list.Items(6).Loaded());
        EXPECT_FALSE(list.Items(6).Thumbnail());
    }
    // The thumbnails were stored under the files' times.
    TPicFileList again(&cache);
    // This list is filled but not loaded: Fill alone supplies the path and file time that the
    // cache lookup needs.
    again.Fill(dir.path());
    imaging::DibHandle stored;
    EXPECT_TRUE(cache.LoadDIB(again.Items(3).FileName(), stored, again.Items(3).FileTime()));
}

TEST(PicFileList, LastRequestedLoadsFirstAndEveryEntryOnce) {
    TPicFileList list;
    AddEntries(list, 100);
    list.SetLoaderCount(1);  // the order of one loader; several share it
    GatedLoader loader;
    // std::ref keeps the list working on this very object; with a copy, loader.order would stay
    // empty here.
    list.SetEntryLoader(std::ref(loader));
    int delivered = 0;
    list.OnPictureLoaded = [&](TPicFileList&, int32_t) { ++delivered; };
    list.StartLoading();
    // The requests must wait until the loader is busy with entry 0. Made earlier, one of them
    // could be taken first and the order would depend on timing.
    loader.AwaitHolding();
    // While the loader holds entry 0, the view asks for 57, then 58 and 59;
    // 59 was asked last and comes first.
    list.RequestLoad(57);
    list.RequestLoad(58);
    list.RequestLoad(59);
    loader.Release();
    AwaitDelivered(delivered, 100);
    EXPECT_EQ(delivered, 100);
    // The loader thread writes loader.order, so it is stopped before the test reads it.
    list.StopLoading();
    ASSERT_EQ(loader.order.size(), 100u);
    // Entry 0 was already in hand, then the requests are served from the newest back. With none
    // left, the loader returns to the first entry not yet loaded, 1.
    EXPECT_EQ((std::vector<int32_t>(loader.order.begin(), loader.order.begin() + 5)),
              (std::vector<int32_t>{0, 59, 58, 57, 1}));
    std::vector<int32_t> sorted = loader.order;
    std::sort(sorted.begin(), sorted.end());
    // Entries 57 to 59 must be passed over when the loader reaches them again in list order.
    for (int32_t i = 0; i < 100; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
    // A loaded entry asks for nothing: a new loader finds nothing to load.
    list.RequestLoad(57);
    EXPECT_EQ(loader.order.size(), 100u);
}

TEST(PicFileList, RequestsFromTheOwnerWhileTheLoaderRuns) {
    TPicFileList list;
    AddEntries(list, 400);
    std::mutex mutex;
    std::vector<int32_t> order;
    list.SetEntryLoader([&](TPicEntry& entry) {
        {
            // The list keeps its default number of loaders, which may be more than one, so order
            // needs the lock.
            std::lock_guard hold(mutex);
            order.push_back(entry.Index());
        }
        entry.SetLoaded(nullptr);
    });
    int delivered = 0;
    list.OnPictureLoaded = [&](TPicFileList&, int32_t) { ++delivered; };
    list.StartLoading();
    // 5000 requests for 100 entries race with the loaders. Many name an entry that is waiting,
    // being loaded or done, and none of them may cause a second load.
    for (int32_t round = 0; round < 50; ++round)
        for (int32_t i = 399; i >= 300; --i) list.RequestLoad(i);
    AwaitDelivered(delivered, 400);
    list.StopLoading();
    EXPECT_EQ(delivered, 400);
    std::sort(order.begin(), order.end());
    // After sorting, equal indexes would be neighbours, so finding no such pair shows that no
    // entry was loaded twice.
    EXPECT_EQ(std::adjacent_find(order.begin(), order.end()), order.end());
    EXPECT_EQ(order.size(), 400u);
}

// Several loaders work at once, the first entries first, and each entry is
// loaded by one of them only, however often it is asked for.
TEST(PicFileList, LoadersWorkSideBySideOnTheFirstEntriesFirst) {
    TPicFileList list;
    AddEntries(list, 60);
    EXPECT_EQ(list.LoaderCount(), PictureReaderCount());
    EXPECT_GE(PictureReaderCount(), 1);
    EXPECT_LE(PictureReaderCount(), 4);
    // A fixed number replaces the default, which may be as low as 1 and could then not bring three
    // loaders together.
    list.SetLoaderCount(3);
    std::mutex mutex;
    std::condition_variable changed;
    // inside counts the loaders now in the entry loader and mostInside the highest count so far.
    // The mutex guards both, along with loads and startOrder.
    int inside = 0, mostInside = 0;
    std::vector<int32_t> loads(60, 0), startOrder;
    list.SetEntryLoader([&](TPicEntry& entry) {
        std::unique_lock hold(mutex);
        startOrder.push_back(entry.Index());
        ++loads[static_cast<size_t>(entry.Index())];
        // Waiting gives up the mutex, which lets the next loader in. The condition asks for the
        // peak, not for inside, since the first loader to wake lowers inside before the others
        // look. The time limit keeps a failing run from hanging.
        mostInside = std::max(mostInside, ++inside);
        changed.notify_all();
        // The first three wait for one another: they run side by side.
        if (entry.Index() < 3) changed.wait_for(hold, std::chrono::seconds(10), [&] { return mostInside >= 3; });
        --inside;
        entry.SetLoaded(nullptr);
    });
    int delivered = 0;
    list.OnPictureLoaded = [&](TPicFileList&, int32_t) { ++delivered; };
    list.StartLoading();
    // The loaders end before what their loader and handler use, also when an assertion ends the test.
    const auto stopLoaders = qScopeGuard([&] { list.StopLoading(); });
    {
        std::unique_lock hold(mutex);
        ASSERT_TRUE(changed.wait_for(hold, std::chrono::seconds(10), [&] { return mostInside >= 3; }));
    }
    for (int32_t round = 0; round < 20; ++round)
        for (int32_t i = 59; i >= 30; --i) list.RequestLoad(i);
    AwaitDelivered(delivered, 60);
    // With the loaders stopped, the counters can be read without the mutex. The guard above stops
    // the list once more at the end, so StopLoading must also work on a list already stopped.
    list.StopLoading();
    EXPECT_EQ(delivered, 60);
    EXPECT_EQ(mostInside, 3);
    for (int32_t i = 0; i < 60; ++i) EXPECT_EQ(loads[static_cast<size_t>(i)], 1) << i;
    std::vector<int32_t> firstThree(startOrder.begin(), startOrder.begin() + 3);
    // Which of the three loaders got in first is open, so just the set is compared. A fourth entry
    // cannot start before them, as all three loaders wait until the third has come.
    std::sort(firstThree.begin(), firstThree.end());
    EXPECT_EQ(firstThree, (std::vector<int32_t>{0, 1, 2}));
}

TEST(PicFileList, ClearingOrFreeingWhileLoadingStopsTheLoaderFirst) {
    for (int round = 0; round < 20; ++round) {
        auto list = std::make_unique<TPicFileList>();
        AddEntries(*list, 200);
        list->SetEntryLoader([](TPicEntry& entry) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            entry.SetLoaded(imaging::CreateDIB(8, 6, 24));
        });
        int afterClear = 0;
        bool cleared = false;
        list->OnPictureLoaded = [&](TPicFileList& sender, int32_t index) {
            if (cleared) ++afterClear;
            EXPECT_LT(index, sender.Count());
        };
        list->StartLoading();
        // Delays of 0 to 4 ms catch the loading at different stages; 200 entries of 200
        // microseconds take about 10 ms even with four loaders. Over 20 rounds each delay meets
        // both the clearing and the plain freeing twice.
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 5));
        if (round % 2) {
            // The reports already queued must not name the freed entries.
            list->Clear();
            cleared = true;
            EXPECT_FALSE(list->Loading());
            QCoreApplication::processEvents();
            EXPECT_EQ(afterClear, 0);
        }
        // In even rounds the list is freed while it loads. The events processed next would run any
        // report still queued for it, while the variables the handler refers to are still alive.
        list.reset();
        QCoreApplication::processEvents();
    }
}
