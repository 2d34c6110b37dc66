#pragma once
// The picture files of one folder, sorted by name, each with a small
// thumbnail that loader threads fill in behind the user's back, one per
// core up to a few. The loaders take entries from one last-in-first-out
// stack: every entry is pushed when loading starts, and the browser pushes
// the cells that came into view again, so what the user looks at is loaded
// next. An entry is loaded by one loader only, however often it was pushed.
// Finished entries are reported to the thread that owns the list through its
// event loop; the loaders never wait for that thread.

#include "platform/imaging/Dib.h"

#include <QtCore/QString>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QObject;
class TThumbManager;
class TPicLoadThread;

// The size width x height scaled, keeping its proportions, until it touches
// the box (up or down); products and quotients rounded half away from zero.
// (0, 0) for a size or box without extent.
struct TFitSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const TFitSize&) const = default;
};
TFitSize FitIntoBox(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight);

// How many threads read pictures at once: one per core, at most a few.
int32_t PictureReaderCount();

// The picture file read no larger than fitting it into the box needs (JPEG
// and PNG are read reduced), in 24 or 32 bits; none when it cannot be read.
imaging::DibHandle ReadPictureForBox(const QString& fileName, int32_t boxWidth, int32_t boxHeight);

// A new 24-bit thumbnail of the picture file whose longer side is edge
// pixels (small pictures are enlarged), transparent parts white; none when
// the file cannot be read.
imaging::DibHandle MakeGdiPlusThumbnail(const QString& fileName, int32_t edge);

// One picture file.
class TPicEntry {
public:
    TPicEntry(QString fileName, int64_t fileSize, double fileTime)
        : fileName_(std::move(fileName)), fileSize_(fileSize), fileTime_(fileTime) {}

    const QString& FileName() const { return fileName_; }
    int64_t FileSize() const { return fileSize_; }
    // The modification time as a date-time: the thumbnail cache's stamp.
    double FileTime() const { return fileTime_; }
    // True once loading was tried; the thumbnail is final from then on.
    bool Loaded() const { return loaded_.load(std::memory_order_acquire); }
    // The thumbnail; null until loaded or when none could be made. Read it
    // only after Loaded() answered true.
    const imaging::Dib* Thumbnail() const { return Loaded() ? thumbnail_.get() : nullptr; }

    // For the loader: the thumbnail first, then the flag.
    void SetLoaded(imaging::DibHandle thumbnail);
    // For the loaders: true for the one that may load the entry, once.
    bool Claim() { return !claimed_.exchange(true, std::memory_order_acq_rel); }
    // The entry's place in the list, kept by the list's owner thread.
    int32_t Index() const { return index_; }

private:
    friend class TPicFileList;
    QString fileName_;
    int64_t fileSize_;
    double fileTime_;
    imaging::DibHandle thumbnail_;
    std::atomic<bool> loaded_{false};
    std::atomic<bool> claimed_{false};
    int32_t index_ = -1;
};

class TPicFileList {
public:
    static constexpr int32_t kThumbnailEdge = 80;
    // The extensions of the list's pictures, in search order.
    static const std::vector<QString>& Patterns();

    using PictureLoadedEvent = std::function<void(TPicFileList& sender, int32_t index)>;
    // How the loader loads one entry (tests replace it); the default asks the
    // cache, else makes an 80-pixel thumbnail and stores it.
    using EntryLoader = std::function<void(TPicEntry& entry)>;

    // Cache: the program's thumbnail cache when none is given.
    explicit TPicFileList(TThumbManager* cache = nullptr);
    ~TPicFileList();
    TPicFileList(const TPicFileList&) = delete;
    TPicFileList& operator=(const TPicFileList&) = delete;

    // Adds the pictures of the folder (not of its subfolders) and sorts the
    // whole list; the list is not emptied first.
    void Fill(const QString& folder);
    void Add(const QString& fileName, int64_t fileSize, double fileTime);
    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
    TPicEntry& Items(int32_t index) { return *entries_.at(static_cast<size_t>(index)); }
    const TPicEntry& Items(int32_t index) const { return *entries_.at(static_cast<size_t>(index)); }
    // Stops the loader, then frees every entry.
    void Clear();

    void StartLoading();
    // Asks the loaders to end and waits for them.
    void StopLoading();
    bool Loading() const { return !loaders_.empty(); }
    // The loaders the next start runs (PictureReaderCount() at first).
    void SetLoaderCount(int32_t count) { loaderCount_ = std::max(1, count); }
    int32_t LoaderCount() const { return loaderCount_; }
    // Puts the entry on top of the load stack unless it is loaded.
    void RequestLoad(int32_t index);

    // Fired on the owner thread after an entry was loaded.
    PictureLoadedEvent OnPictureLoaded;
    void SetEntryLoader(EntryLoader loader) { entryLoader_ = std::move(loader); }
    // Loads one entry as the loaders do (cache, else a fresh thumbnail that
    // is then stored in the cache).
    void LoadEntry(TPicEntry& entry);

private:
    friend class TPicLoadThread;
    // For the loader: the top of the stack, or null when it is empty.
    TPicEntry* PopRequest();
    // For the loaders: the thumbnail from the cache or made afresh, so that
    // the entry can be shown; true when a fresh one awaits StoreEntry.
    bool LoadEntryForView(TPicEntry& entry);
    void StoreEntry(const TPicEntry& entry);
    // For the loader: reports the entry on the owner thread.
    void PostLoaded(TPicEntry* entry);
    void Delivered(TPicEntry* entry, uint64_t generation);
    void Sort();
    TThumbManager& Cache();

    std::vector<std::unique_ptr<TPicEntry>> entries_;
    std::vector<TPicEntry*> loadStack_;
    std::mutex lock_;
    std::vector<std::unique_ptr<TPicLoadThread>> loaders_;
    int32_t loaderCount_ = PictureReaderCount();
    TThumbManager* cache_;
    EntryLoader entryLoader_;
    // Lives on the owner thread; queued reports die with it.
    std::unique_ptr<QObject> receiver_;
    // Changes whenever entries are freed, so that a late report is dropped.
    uint64_t generation_ = 0;
};
