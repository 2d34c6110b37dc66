#pragma once
// A collage: the pictures of a folder in a random order, scaled to a fixed
// row height and laid side by side in rows that fill the whole rectangle or
// an ellipse inscribed in it, on a bitmap of 300 dots per inch. A collector
// thread gathers the files (TFileListThread) and a painter thread composes
// (TIndexPrintThread); both report to their host, which hands every report
// to its user-interface thread. Neither touches a window.

#include "pictures/PictureFolderWalk.h"

#include <QtCore/QString>
#include <QtGui/QImage>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace imaging {
class Dib;
}

constexpr int32_t kCollageDpi = 300;

// The bitmap's size for a collage of width x height millimetres.
QSize CollagePixelSize(double widthMM, double heightMM);
// Row r of rows on a bitmap height high spans RowTop(r) to RowTop(r + 1).
int32_t CollageRowTop(int32_t height, int32_t rows, int32_t r);
// The horizontal extent (start, end) of row r in the circle form: as wide as
// the ellipse at the row's narrower edge, the whole width for the row that
// holds the centre line.
std::pair<int32_t, int32_t> CircleRowExtent(int32_t width, int32_t height, int32_t rows, int32_t r);

// The linear congruential generator of the shuffle: the same seed gives the
// same order.
class TCollageRandom {
public:
    explicit TCollageRandom(uint32_t seed = 0) : seed_(seed) {}
    // A value below n.
    int32_t Next(int32_t n);
    uint32_t Seed() const { return seed_; }

private:
    uint32_t seed_;
};
// 3n - 2 exchanges of two random places.
void ShuffleFiles(std::vector<QString>& files, TCollageRandom& random);

// Where the painter and the collector report; the host passes each call on
// to its user-interface thread and never blocks in it.
class TCollageHost {
public:
    virtual ~TCollageHost() = default;
    // The bitmap changed: repaint the preview.
    virtual void CollageChanged() = 0;
    // Update the information lines: the text, or the file count when empty.
    virtual void CollageInfo(const QString& text) = 0;
    // The composition ended; complete tells whether the collage may be taken.
    virtual void CollageFinished(bool complete) = 0;
    // The collector started (true) or ended (false).
    virtual void CollectorRunning(bool running) = 0;
    // A cap of the folder walk left folders out; the note says which.
    virtual void CollectorCapped(const QString& note) { (void)note; }
};

enum class TFillForm : int32_t { Rectangle = 0, Circle = 1 };

struct TCollageSpec {
    double widthMM = 100, heightMM = 100;
    int32_t rows = 10;
    TFillForm fillForm = TFillForm::Rectangle;
};

// What the wizard, the collector and the painter share.
class TCollage {
public:
    // Guards the bitmap between the painter and the preview.
    std::mutex bitmapLock;
    QImage bitmap{1, 1, QImage::Format_RGB32};

    void ClearFiles();
    void AddFile(const QString& file);
    int32_t FileCount() const;
    std::vector<QString> Files() const;

    std::atomic<bool> collectorBusy{false};
    std::atomic<bool> painting{false};
    // The shuffle's generator; the painter alone uses it while it runs.
    TCollageRandom random;

private:
    mutable std::mutex filesLock_;
    std::vector<QString> files_;
};

// Gathers the picture files of a folder, and with subfolders those below it.
class TFileListThread {
public:
    static const std::vector<QString>& Patterns();
    // Starts at once; the collage counts as busy from here until the whole
    // list is gathered (a search asked to end leaves it busy for the next).
    TFileListThread(TCollage& collage, TCollageHost& host, QString folder, bool subfolders);
    ~TFileListThread();
    TFileListThread(const TFileListThread&) = delete;
    TFileListThread& operator=(const TFileListThread&) = delete;
    void Terminate() { terminated_ = true; }

private:
    void Execute();
    void CollectFolder(TPictureFolderWalk& walk, const TPictureFolderWalk::Folder& folder);

    TCollage& collage_;
    TCollageHost& host_;
    QString folder_;
    bool subfolders_;
    std::atomic<bool> terminated_{false};
    std::thread thread_;
};

// Composes the collage once.
class TIndexPrintThread {
public:
    TIndexPrintThread(TCollage& collage, TCollageHost& host, TCollageSpec spec);
    ~TIndexPrintThread();
    TIndexPrintThread(const TIndexPrintThread&) = delete;
    TIndexPrintThread& operator=(const TIndexPrintThread&) = delete;
    void Terminate() { terminated_ = true; }

    // Draws the DIB scaled (nearest pixel) to (x, y, w, h) on the bitmap,
    // within the ellipse inscribed in the bitmap when elliptic.
    static void DrawScaled(QImage& bitmap, const imaging::Dib& dib, int32_t x, int32_t y, int32_t w, int32_t h,
                           bool elliptic);

private:
    void Execute();
    bool WaitForFileList();
    // Fills the rows; false when no picture could be read in a whole round.
    bool FillRows(std::vector<QString>& files, int32_t rows, bool circle);

    TCollage& collage_;
    TCollageHost& host_;
    TCollageSpec spec_;
    std::atomic<bool> terminated_{false};
    std::thread thread_;
};
