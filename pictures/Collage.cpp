/*
 * Gathers a folder's picture files on one thread and composes them into a bitmap on another, with
 * TCollage holding the state both share. The painter first lays down a white bitmap, waits until
 * the collector is no longer busy, then sorts and shuffles the list and fills the rows from left
 * to right. Its pictures come from a read-ahead queue that runs on a copy of the shuffle state, so
 * the two must consume random numbers in the same way. The bitmap and the file list each have
 * their own lock, while stop requests and busy states are atomic flags checked between steps.
 */
#include "pictures/Collage.h"

#include "foundation/Rounding.h"
#include "pictures/LoadPNG.h"
#include "pictures/PicFileList.h"
#include "pictures/PictureFolderWalk.h"
#include "pictures/PictureReadAhead.h"
#include "pictures/Resample.h"
#include "platform/imaging/Dib.h"

#include <QtCore/QCollator>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

namespace {

// Pictures are scaled into a box this wide and one row high: the row's
// height decides.
constexpr int32_t kCollageBoxWidth = 10000;
// Also bounds how long a waiting painter sleeps before it notices a stop request.
constexpr auto kCollectorPoll = std::chrono::milliseconds(10);
constexpr int32_t kInfoStep = 5;

// Transparent pixels are coloured white, like the empty bitmap, before the conversion to 24 bits,
// the only depth DrawScaled accepts. Null means the picture could not be read or converted.
imaging::DibHandle LoadCollagePicture(const QString& file, int32_t rowHeight) {
    imaging::DibHandle dib = ReadPictureForBox(file, kCollageBoxWidth, rowHeight);
    if (!dib) return nullptr;
    if (dib->BitCount() == 32) SetTransparentPixelColor(dib.get(), gdi::Rgb(255, 255, 255));
    if (!imaging::ConvertDIB(dib, 24)) return nullptr;
    return dib;
}

// The collage's pictures brought down to the height of its tallest row, each
// read once: most pictures are drawn more than once, in rows that differ in
// height by a pixel at most. The kept pictures take no more than kMostBytes.
class TRowPictures {
public:
    explicit TRowPictures(int32_t rowHeight) : rowHeight_(rowHeight) {}

    // The lock is not held while a picture is read and scaled, so several readers can work at
    // once. Two of them may then load the same file; both get a picture, but only the first is
    // kept.
    imaging::DibHandle Get(const QString& file) {
        {
            std::lock_guard hold(lock_);
            if (const auto found = kept_.find(file); found != kept_.end()) return imaging::CopyHandle(*found->second);
        }
        imaging::DibHandle picture = LoadCollagePicture(file, rowHeight_);
        if (!picture) return nullptr;
        if (picture->Height() > rowHeight_) {
            const TFitSize fit = FitIntoBox(picture->Width(), picture->Height(), kCollageBoxWidth, rowHeight_);
            if (fit.width > 0 && fit.height > 0)
                picture = StretchDIBFiltered(*picture, fit.width, fit.height, ResampleTriangleKernel, 1.0f);
            if (!picture) return nullptr;
        }
        std::lock_guard hold(lock_);
        const size_t bytes = size_t(picture->RowBytes()) * size_t(picture->Height());
        // The size is tested before the insertion, and bytes_ grows only when the file was not yet
        // in the map, so a file loaded twice is counted once. Nothing is evicted: once the limit
        // is reached, a picture that does not fit is read again each time it is needed.
        if (bytes_ + bytes <= kMostBytes && kept_.emplace(file, imaging::CopyHandle(*picture)).second) bytes_ += bytes;
        return picture;
    }

private:
    static constexpr size_t kMostBytes = size_t{256} << 20;
    const int32_t rowHeight_;
    std::mutex lock_;
    std::map<QString, imaging::DibHandle> kept_;
    size_t bytes_ = 0;
};

// The pictures of the collage in the order the painter draws them, read
// ahead on a few threads. The order repeats the painter's own: the files as
// given, then shuffled anew each round, with a copy of the painter's random
// numbers, so that the collage's own numbers move on only as far as the
// painter gets.
class TCollageSequence {
public:
    TCollageSequence(const std::vector<QString>& files, const TCollageRandom& random, int32_t readHeight)
        : files_(files), random_(random), pictures_(readHeight),
          readAhead_([this](const QString& file) { return pictures_.Get(file); }, PictureReaderCount(), 2 * PictureReaderCount()),
          window_(static_cast<size_t>(2 * PictureReaderCount())) {}

    // Tops the queue up to the window before taking from it. The file list must not be empty, as
    // files_[next_] would then lie outside it; Execute returns before FillRows in that case.
    imaging::DibHandle Take() {
        while (readAhead_.Queued() < window_) {
            if (next_ == files_.size()) {
                next_ = 0;
                ShuffleFiles(files_, random_);
            }
            readAhead_.Push(files_[next_++]);
        }
        return readAhead_.Take();
    }

private:
    std::vector<QString> files_;
    TCollageRandom random_;
    size_t next_ = 0;
    TRowPictures pictures_;
    TPictureReadAhead readAhead_;  // after the pictures it reads from, so that it ends first
    size_t window_;
};

// The tallest row band: pictures read for it serve every row.
int32_t TallestRow(int32_t height, int32_t rows) {
    // Row boundaries are rounded one by one, so heights differ: 10 pixels in 3 rows have tops 0,
    // 3, 7 and 10, which gives heights 3, 4 and 3 and a tallest row of 4.
    int32_t tallest = 0;
    for (int32_t r = 0; r < rows; ++r) tallest = std::max(tallest, CollageRowTop(height, rows, r + 1) - CollageRowTop(height, rows, r));
    return tallest;
}

// Gives the shuffle a starting order that hardly depends on how the files were gathered. The sort
// is stable, so paths that compare equal keep their gathered order.
void SortIgnoringCase(std::vector<QString>& files) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(files.begin(), files.end(), [&](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
}

// The pixels of row y inside the ellipse inscribed in width x height: [left, right).
std::pair<int32_t, int32_t> EllipseSpan(int32_t width, int32_t height, int32_t y) {
    // A pixel counts as inside when its centre is. For a 10 x 10 bitmap and y = 0, dy is -0.9 and
    // half about 2.18, so the span is [3, 7): the centres 3.5 to 6.5 lie between 2.82 and 7.18.
    const double ry = height / 2.0, rx = width / 2.0;
    const double dy = (y + 0.5 - ry) / ry;
    if (dy <= -1 || dy >= 1) return {0, 0};
    const double half = rx * std::sqrt(1 - dy * dy);
    const auto left = static_cast<int32_t>(std::ceil(rx - half - 0.5));
    const auto right = static_cast<int32_t>(std::floor(rx + half - 0.5)) + 1;
    return {std::max(left, 0), std::min(right, width)};
}

}  // namespace

// 100 mm become 100 * 300 / 25.4 = 1181 pixels.
QSize CollagePixelSize(double widthMM, double heightMM) {
    return {Round(widthMM * kCollageDpi / 25.4), Round(heightMM * kCollageDpi / 25.4)};
}

// Computing each top from the full height keeps rounding errors from adding up, and row "rows"
// ends exactly at height. With more rows than pixels, neighbouring tops coincide: height 3 in 5
// rows gives 0, 1, 1, 2, 2, 3.
int32_t CollageRowTop(int32_t height, int32_t rows, int32_t r) {
    return Round(static_cast<double>(height) * r / rows);
}

// Takes half chords of a circle of diameter d and stretches them by width / height. For 2000 x
// 1000 pixels in 10 rows, row 1 spans 100 to 200; the half chords are 300 and 400, the smaller
// becomes 600, and the extent is (400, 1600).
std::pair<int32_t, int32_t> CircleRowExtent(int32_t width, int32_t height, int32_t rows, int32_t r) {
    const int64_t middle = height / 2, d = 2 * middle;
    const int64_t t = CollageRowTop(height, rows, r), b = CollageRowTop(height, rows, r + 1);
    // The strict comparison at the top lets just one row match when the centre line falls on a
    // boundary: the row ending there.
    if (t < middle && middle <= b) return {0, width};
    // With an odd height the last row's bottom lies one below d, where the root would be of a
    // negative number. The product is formed in 64 bits because it can exceed 32 bits for tall
    // bitmaps.
    auto chord = [&](int64_t at) { return d > at ? Round(std::sqrt(static_cast<double>(d * at - at * at))) : 0; };
    const int32_t half = Round(static_cast<double>(std::min(chord(t), chord(b))) * width / height);
    return {Round(static_cast<double>(width / 2 - half)), Round(static_cast<double>(half + width / 2))};
}

// The seed wraps modulo 2^32, and the upper half of the 64-bit product scales it to 0 to n - 1 for
// a positive n. With n = 10, a seed of 0x80000000 gives 5.
int32_t TCollageRandom::Next(int32_t n) {
    seed_ = seed_ * 134775813u + 1u;
    return static_cast<int32_t>((static_cast<uint64_t>(static_cast<uint32_t>(n)) * seed_) >> 32);
}

void ShuffleFiles(std::vector<QString>& files, TCollageRandom& random) {
    const auto n = static_cast<int32_t>(files.size());
    if (n == 0) return;
    // Each call draws 2 * (3n - 2) numbers, depending only on the list's length, which keeps two
    // generators with equal seeds in step. The draws stand in separate statements because the
    // order of evaluation within the swap's arguments would not be fixed.
    for (int32_t k = 0; k < 3 * n - 2; ++k) {
        const int32_t j = random.Next(n);
        const int32_t i = random.Next(n);
        std::swap(files[static_cast<size_t>(i)], files[static_cast<size_t>(j)]);
    }
}

// ---- shared state

void TCollage::ClearFiles() {
    std::lock_guard hold(filesLock_);
    files_.clear();
}

void TCollage::AddFile(const QString& file) {
    std::lock_guard hold(filesLock_);
    files_.push_back(file);
}

int32_t TCollage::FileCount() const {
    std::lock_guard hold(filesLock_);
    return static_cast<int32_t>(files_.size());
}

// Returns a copy made under the lock, so the painter can sort and shuffle it without touching the
// shared list.
std::vector<QString> TCollage::Files() const {
    std::lock_guard hold(filesLock_);
    return files_;
}

// ---- the collector

const std::vector<QString>& TFileListThread::Patterns() {
    // Suffixes without the dot. Their order also decides the order in which a folder's files are
    // gathered.
    static const std::vector<QString> patterns{QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                               QStringLiteral("tif"), QStringLiteral("gif"), QStringLiteral("png")};
    return patterns;
}

TFileListThread::TFileListThread(TCollage& collage, TCollageHost& host, QString folder, bool subfolders)
    : collage_(collage), host_(host), folder_(std::move(folder)), subfolders_(subfolders) {
    // Busy before the thread runs, so that a painter started right after
    // this waits for the whole list.
    collage_.collectorBusy = true;
    thread_ = std::thread([this] { Execute(); });
}

// Blocks until the thread has ended, so the collage and the host must outlive this object.
TFileListThread::~TFileListThread() {
    Terminate();
    if (thread_.joinable()) thread_.join();
}

void TFileListThread::Execute() {
    host_.CollectorRunning(true);
    host_.CollageInfo({});
    TPictureFolderWalk walk(folder_);
    // Without a root the list gets no files, yet the busy flag is still cleared below, so a
    // waiting painter goes on and reports an incomplete collage.
    if (walk.Root()) CollectFolder(walk, *walk.Root());
    if (!terminated_ && !walk.CapNote().isEmpty()) host_.CollectorCapped(walk.CapNote());
    // A stopped search leaves the list to the one that replaces it.
    if (!terminated_) collage_.collectorBusy = false;
    host_.CollageInfo({});
    host_.CollectorRunning(false);
}

// Goes through the listing once per suffix, so a folder's files are added by type and then by
// name, ahead of those in its sub-folders.
void TFileListThread::CollectFolder(TPictureFolderWalk& walk, const TPictureFolderWalk::Folder& folder) {
    const QDir dir(folder.path);
    const QFileInfoList found = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& pattern : Patterns()) {
        for (const QFileInfo& info : found) {
            // Leaves only the inner loop; the remaining suffixes break off in the same way, and
            // the check after the loops ends the search.
            if (terminated_) break;
            if (info.fileName().startsWith(QLatin1Char('.'))) continue;
            if (info.suffix().compare(pattern, Qt::CaseInsensitive) != 0) continue;
            collage_.AddFile(info.absoluteFilePath());
            if (collage_.FileCount() % kInfoStep == 0) host_.CollageInfo({});
        }
    }
    if (terminated_ || !subfolders_) return;
    for (const TPictureFolderWalk::Folder& sub : walk.Subfolders(folder)) {
        if (terminated_) return;
        CollectFolder(walk, sub);
    }
}

// ---- the painter

TIndexPrintThread::TIndexPrintThread(TCollage& collage, TCollageHost& host, TCollageSpec spec)
    : collage_(collage), host_(host), spec_(spec) {
    // Started last, when the members that Execute uses are initialised.
    thread_ = std::thread([this] { Execute(); });
}

TIndexPrintThread::~TIndexPrintThread() {
    Terminate();
    if (thread_.joinable()) thread_.join();
}

// False means the painter was told to stop, even if the list was completed meanwhile.
bool TIndexPrintThread::WaitForFileList() {
    while (collage_.collectorBusy) {
        if (terminated_) return false;
        std::this_thread::sleep_for(kCollectorPoll);
    }
    return !terminated_;
}

void TIndexPrintThread::Execute() {
    const QSize size = CollagePixelSize(spec_.widthMM, spec_.heightMM);
    {
        std::lock_guard hold(collage_.bitmapLock);
        // A size of zero would give a null image, hence at least one pixel each way.
        collage_.bitmap = QImage(std::max(1, size.width()), std::max(1, size.height()), QImage::Format_RGB32);
        collage_.bitmap.fill(Qt::white);
    }
    host_.CollageChanged();
    if (!WaitForFileList()) return;
    std::vector<QString> files = collage_.Files();
    SortIgnoringCase(files);
    ShuffleFiles(files, collage_.random);
    host_.CollageInfo({});
    if (files.empty()) {
        host_.CollageFinished(false);
        return;
    }
    const bool complete = FillRows(files, std::max(1, spec_.rows), spec_.fillForm == TFillForm::Circle);
    // A stopped painter does not report an end, even if the last row was already filled.
    if (terminated_) return;
    host_.CollageFinished(complete);
}

// Places pictures at x until the row's end is reached, then moves on to the next row. The bitmap
// is locked for one picture at a time, so the preview can draw in between.
bool TIndexPrintThread::FillRows(std::vector<QString>& files, int32_t rows, bool circle) {
    int32_t width, height;
    {
        std::lock_guard hold(collage_.bitmapLock);
        width = collage_.bitmap.width();
        height = collage_.bitmap.height();
    }
    int32_t r = 0, y = 0;
    auto extent = [&] { return circle ? CircleRowExtent(width, height, rows, r) : std::pair(0, width); };
    int32_t start, end;
    std::tie(start, end) = extent();
    int32_t x = start;
    size_t i = 0;
    size_t unreadableInARow = 0;
    imaging::DibHandle carried;  // the picture whose rest begins the next row
    // Must be built before the next shuffle below, as it copies the list and the generator in
    // their present state.
    TCollageSequence sequence(files, collage_.random, TallestRow(height, rows));
    collage_.painting = true;
    auto nextRow = [&] {
        ++r;
        y = CollageRowTop(height, rows, r);
        if (y < height) std::tie(start, end) = extent();
        x = start;
        return y < height;
    };
    while (!terminated_) {
        const int32_t rowHeight = CollageRowTop(height, rows, r + 1) - y;
        if (rowHeight <= 0) {  // more rows than pixels: nothing fits in this one
            carried.reset();
            if (nextRow()) continue;
            collage_.painting = false;
            return true;
        }
        imaging::DibHandle dib = carried ? std::move(carried) : sequence.Take();
        if (!dib) {
            // As many failures in succession as there are files end the run; otherwise a folder of
            // unreadable pictures would loop forever. One readable picture starts the count anew.
            if (++unreadableInARow >= files.size()) return false;
        } else {
            unreadableInARow = 0;
            // Fitted again for each row, because the picture was read for the tallest one and this
            // row may be a pixel lower.
            const TFitSize fit = FitIntoBox(dib->Width(), dib->Height(), kCollageBoxWidth, rowHeight);
            // A picture too narrow for a pixel still takes one, so that the row fills.
            const int32_t w = std::max(1, fit.width);
            {
                std::lock_guard hold(collage_.bitmapLock);
                DrawScaled(collage_.bitmap, *dib, x, y, w, fit.height, circle);
            }
            host_.CollageChanged();
            x += w;
            if (x >= end) {
                const int32_t overflow = x - end;
                if (!nextRow()) {
                    collage_.painting = false;
                    return true;
                }
                // In a row 1000 wide, a picture 250 wide placed at 900 overflows by 150. The next
                // row starts it at 150 - 250 = -100, which hides the 100 columns already shown. A
                // picture wider than the row runs on over several rows in this way. The circle
                // form starts each row with a new picture instead.
                if (!circle && overflow > 0) {
                    // The same picture again, so that its cut-off part starts the row.
                    x = overflow - w;
                    carried = std::move(dib);
                    continue;
                }
            }
        }
        // Reached once per picture taken, since a carried one skips it until it is finished. The
        // list is no longer read for drawing here; shuffling it moves the collage's own generator
        // on.
        if (++i == files.size()) {
            i = 0;
            ShuffleFiles(files, collage_.random);
        }
    }
    return false;
}

// The caller holds the bitmap's lock when the bitmap is shared. x may be negative and the
// rectangle may pass the edges: the loops are clipped to the bitmap, while source positions are
// still counted from the unclipped x and y.
void TIndexPrintThread::DrawScaled(QImage& bitmap, const imaging::Dib& dib, int32_t x, int32_t y, int32_t w,
                                   int32_t h, bool elliptic) {
    if (w <= 0 || h <= 0 || dib.BitCount() != 24) return;
    const int32_t width = bitmap.width(), height = bitmap.height();
    const int32_t sw = dib.Width(), sh = dib.Height();
    for (int32_t row = std::max(y, 0); row < std::min(y + h, height); ++row) {
        int32_t left = std::max(x, 0), right = std::min(x + w, width);
        if (elliptic) {
            const auto [l, r] = EllipseSpan(width, height, row);
            left = std::max(left, l);
            right = std::min(right, r);
        }
        if (left >= right) continue;
        const int64_t sy = int64_t{row - y} * sh / h;
        const uint8_t* source = dib.TopRow(static_cast<int32_t>(sy));
        auto* target = reinterpret_cast<QRgb*>(bitmap.scanLine(row));
        for (int32_t col = left; col < right; ++col) {
            // With x = -100, w = 250 and a source 500 wide, column 0 reads source pixel 200. The
            // three bytes of a pixel are stored blue, green, red.
            const uint8_t* p = source + 3 * (int64_t{col - x} * sw / w);
            target[col] = qRgb(p[2], p[1], p[0]);
        }
    }
}
