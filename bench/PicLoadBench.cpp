// Speed of the picture browser's loader and of the collage: the first screen
// of 40 thumbnails of 12-megapixel JPEG files with an empty and with a full
// thumbnail cache, and a collage of 50 such pictures at 300 dpi.
#include "BenchPhotos.h"
#include "pictures/Collage.h"
#include "pictures/PicFileList.h"
#include "pictures/ThumbManager.h"
#include "platform/imaging/PictureFile.h"

#include <benchmark/benchmark.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// A folder of count photo-like 12-megapixel JPEG files (one picture under
// many names), made once per count.
QString PhotoFolder(int count) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& dir = folders[count];
    if (dir) return dir->path();
    dir = std::make_unique<QTemporaryDir>();
    const imaging::DibHandle dib = TwelveMegapixelPhoto();
    const QString first = dir->filePath(QStringLiteral("photo000.jpg"));
    imaging::ExportPictureFile(*dib, first.toStdString());
    for (int i = 1; i < count; ++i) QFile::copy(first, dir->filePath(QStringLiteral("photo%1.jpg").arg(i, 3, 10, QLatin1Char('0'))));
    return dir->path();
}

void LoadAll(TThumbManager& cache, const QString& folder) {
    TPicFileList list(&cache);
    list.Fill(folder);
    list.StartLoading();
    for (int32_t i = list.Count() - 1; i >= 0; --i)
        while (!list.Items(i).Loaded()) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void FirstScreenEmptyCache(benchmark::State& state) {
    const QString folder = PhotoFolder(40);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir cacheDir;
        TThumbManager cache(cacheDir.filePath(QStringLiteral("QNTHUMB.DAT")));
        state.ResumeTiming();
        LoadAll(cache, folder);
    }
}
BENCHMARK(FirstScreenEmptyCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void FirstScreenFullCache(benchmark::State& state) {
    const QString folder = PhotoFolder(40);
    QTemporaryDir cacheDir;
    TThumbManager cache(cacheDir.filePath(QStringLiteral("QNTHUMB.DAT")));
    LoadAll(cache, folder);
    for (auto _ : state) LoadAll(cache, folder);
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

// A CD cover card (123 x 123 mm, 12 rows) from 50 pictures.
void Collage50Pictures300Dpi(benchmark::State& state) {
    const QString folder = PhotoFolder(50);
    for (auto _ : state) {
        TCollage collage;
        for (int i = 0; i < 50; ++i)
            collage.AddFile(folder + QStringLiteral("/photo%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
        WaitingHost host;
        TIndexPrintThread painter(collage, host, {123, 123, 12, TFillForm::Rectangle});
        host.Await();
        if (!host.complete) state.SkipWithError("collage incomplete");
    }
}
BENCHMARK(Collage50Pictures300Dpi)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
