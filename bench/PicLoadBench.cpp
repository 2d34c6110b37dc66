// Speed of the picture browser's loader and of the collage with distinct
// 12-megapixel photos of about 3 MB (JPEG quality 90): the first screen of
// 40 thumbnails in the browser window with an empty and with a full
// thumbnail cache, and collages of 25 and 50 such photos at 300 dpi.
#include "BenchPhotos.h"
#include "pictures/Collage.h"
#include "pictures/PicFileList.h"
#include "pictures/ThumbManager.h"
#include "pictures/widgets/DlgSelGrafik.h"
#include "pictures/widgets/ZRGrid.h"
#include "platform/imaging/PictureFile.h"

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

constexpr int32_t kPhotoQuality = 90;
constexpr int kFolderPhotos = 50;

// A folder of distinct photos, made once per run; their average size goes
// to the counters.
const QString& PhotoFolder() {
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        for (int i = 0; i < kFolderPhotos; ++i) {
            const imaging::DibHandle dib = TwelveMegapixelScene(uint32_t(i));
            std::vector<uint8_t> jpeg;
            imaging::EncodePicture(*dib, imaging::PictureFormat::Jpeg, jpeg, kPhotoQuality);
            QFile file(dir.filePath(QStringLiteral("foto%1.jpg").arg(i, 3, 10, QLatin1Char('0'))));
            if (file.open(QIODevice::WriteOnly)) file.write(reinterpret_cast<const char*>(jpeg.data()), qint64(jpeg.size()));
        }
        made = true;
    }
    static const QString path = dir.path();
    return path;
}

double AveragePhotoMegabytes(int count) {
    double bytes = 0;
    for (int i = 0; i < count; ++i)
        bytes += double(QFileInfo(PhotoFolder() + QStringLiteral("/foto%1.jpg").arg(i, 3, 10, QLatin1Char('0'))).size());
    return bytes / count / 1e6;
}

// The browser window with room for 8 x 5 cells, showing the folder until
// every visible cell has its thumbnail.
void ShowFirstScreen(TThumbManager& cache, const QString& folder) {
    TDlgSelGrafik browser(nullptr, &cache);
    browser.resize(8 * TDlgSelGrafik::kCellWidth + 420, 5 * 140 + 120);
    browser.show();
    QApplication::processEvents();
    browser.SetDirectory(folder);
    const int32_t visible = std::min(browser.Pictures().Count(), browser.Grid().ColCount() * browser.Grid().VisibleRowCount());
    auto shown = [&] {
        for (int32_t i = 0; i < visible; ++i)
            if (!browser.Pictures().Items(i).Loaded()) return false;
        return true;
    };
    // As the program's own loop: asleep until a loader reports.
    while (!shown()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
}

// The first 40 photos in a folder of their own.
const QString& FirstScreenFolder() {
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        for (int i = 0; i < 40; ++i) {
            const QString name = QStringLiteral("/foto%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
            QFile::copy(PhotoFolder() + name, dir.path() + name);
        }
        made = true;
    }
    static const QString path = dir.path();
    return path;
}

void FirstScreenEmptyCache(benchmark::State& state) {
    const QString& folder = FirstScreenFolder();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir cacheDir;
        TThumbManager cache(cacheDir.filePath(QStringLiteral("QNTHUMB.DAT")));
        state.ResumeTiming();
        ShowFirstScreen(cache, folder);
    }
    state.counters["MB/photo"] = AveragePhotoMegabytes(40);
    state.counters["readers"] = PictureReaderCount();
}
BENCHMARK(FirstScreenEmptyCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The 40 thumbnails of the first screen by the list alone, with 1 to 4
// readers: how the work spreads over the cores.
void FirstScreenThumbnailsByReaders(benchmark::State& state) {
    const QString& folder = FirstScreenFolder();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir cacheDir;
        TThumbManager cache(cacheDir.filePath(QStringLiteral("QNTHUMB.DAT")));
        TPicFileList list(&cache);
        list.SetLoaderCount(int32_t(state.range(0)));
        list.Fill(folder);
        state.ResumeTiming();
        list.StartLoading();
        for (int32_t i = 0; i < list.Count(); ++i)
            while (!list.Items(i).Loaded()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}
BENCHMARK(FirstScreenThumbnailsByReaders)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// One thumbnail of one photo, without the cache.
void ThumbnailOfOnePhoto(benchmark::State& state) {
    const QString photo = FirstScreenFolder() + QStringLiteral("/foto000.jpg");
    for (auto _ : state) benchmark::DoNotOptimize(MakeGdiPlusThumbnail(photo, TPicFileList::kThumbnailEdge));
}
BENCHMARK(ThumbnailOfOnePhoto)->Unit(benchmark::kMillisecond);

// Storing the 40 thumbnails of the first screen in an empty cache.
void StoreFirstScreenThumbnails(benchmark::State& state) {
    const imaging::DibHandle thumbnail = MakeGdiPlusThumbnail(FirstScreenFolder() + QStringLiteral("/foto000.jpg"), 80);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir cacheDir;
        TThumbManager cache(cacheDir.filePath(QStringLiteral("QNTHUMB.DAT")));
        state.ResumeTiming();
        for (int i = 0; i < 40; ++i) cache.SaveDIB(QStringLiteral("/bilder/foto%1.jpg").arg(i), *thumbnail, 1.0);
    }
}
BENCHMARK(StoreFirstScreenThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime();

void FirstScreenFullCache(benchmark::State& state) {
    const QString& folder = FirstScreenFolder();
    QTemporaryDir cacheDir;
    TThumbManager cache(cacheDir.filePath(QStringLiteral("QNTHUMB.DAT")));
    ShowFirstScreen(cache, folder);
    for (auto _ : state) ShowFirstScreen(cache, folder);
}
BENCHMARK(FirstScreenFullCache)->Unit(benchmark::kMillisecond)->UseRealTime();

class WaitingHost : public TCollageHost {
public:
    void CollageChanged() override {}
    void CollageInfo(const QString&) override {}
    void CollectorRunning(bool) override {}
    void CollageFinished(bool complete) override {
        std::lock_guard hold(mutex);
        finished = true;
        this->complete = complete;
        changed.notify_all();
    }
    void Await() {
        std::unique_lock hold(mutex);
        changed.wait(hold, [&] { return finished; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false, complete = false;
};

// A CD cover card (123 x 123 mm, 12 rows) from 25 or 50 photos.
void CollageOfPhotos300Dpi(benchmark::State& state) {
    const QString& folder = PhotoFolder();
    const int count = int(state.range(0));
    for (auto _ : state) {
        TCollage collage;
        for (int i = 0; i < count; ++i)
            collage.AddFile(folder + QStringLiteral("/foto%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
        WaitingHost host;
        TIndexPrintThread painter(collage, host, {123, 123, 12, TFillForm::Rectangle});
        host.Await();
        if (!host.complete) state.SkipWithError("collage incomplete");
    }
}
BENCHMARK(CollageOfPhotos300Dpi)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
