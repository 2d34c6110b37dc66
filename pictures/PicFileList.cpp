/*
 * Keeps the pictures of a folder as sorted entries and has loader threads fill in their
 * thumbnails. Entries are stacked as raw pointers under lock_, popped, and loaded from the cache
 * or the picture file; the result is reported through a queued call to the receiver's thread.
 * Loaders must be stopped before entries are freed, and generation_ makes reports that were queued
 * earlier fall away.
 */
#include "pictures/PicFileList.h"

#include "foundation/GeneralHelpers.h"
#include "foundation/Rounding.h"
#include "pictures/LoadPNG.h"
#include "pictures/PicLoadThread.h"
#include "pictures/PictureHelpers.h"
#include "pictures/Resample.h"
#include "pictures/ThumbManager.h"
#include "platform/imaging/PictureFile.h"

#include <QtCore/QCollator>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QObject>

#include <algorithm>
#include <thread>

namespace {

bool IsMetafileExtension(const QString& extension) {
    return extension == QStringLiteral("wmf") || extension == QStringLiteral("emf");
}

}  // namespace

// Reads the size first and fits it into the box, so that the decoder can be asked for a reduced
// picture that still covers the fitted size. When the size cannot be read, the picture is decoded
// in full. Exceptions end here as null.
imaging::DibHandle ReadPictureForBox(const QString& fileName, int32_t boxWidth, int32_t boxHeight) {
    try {
        std::vector<uint8_t> bytes;
        if (!imaging::ReadFileBytes(fileName.toStdString(), bytes)) return nullptr;
        const std::string extension = QFileInfo(fileName).suffix().toLower().toStdString();
        imaging::PictureFormat format{};
        imaging::PictureSize size;
        if (!imaging::ReadPictureSize(bytes, extension, format, size)) return imaging::DecodePicture(bytes, extension);
        const TFitSize fit = FitIntoBox(size.width, size.height, boxWidth, boxHeight);
        const int32_t factor = imaging::ReductionKeeping(format, size, fit.width, fit.height);
        return imaging::DecodePictureReduced(bytes, extension, factor);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The width is tried first: 400 x 300 in a box of 80 x 80 gives a height of 60, so 80 x 60. For
// 300 x 400 that height would exceed 80, so the height is fixed and the width becomes 60. Smaller
// pictures are enlarged, and a very flat one such as 1000 x 1 comes out with height 0, which
// callers must check.
TFitSize FitIntoBox(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight) {
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) return {};
    const int64_t fullWidthHeight = MulDiv64(boxWidth, height, width);
    if (fullWidthHeight > boxHeight)
        return {static_cast<int32_t>(MulDiv64(boxHeight, width, height)), boxHeight};
    return {boxWidth, static_cast<int32_t>(fullWidthHeight)};
}

int32_t PictureReaderCount() {
    constexpr int32_t kMostReaders = 4;  // beyond that the disk and memory gain little
    // hardware_concurrency may return 0 when the number is unknown; the lower bound still gives
    // one reader.
    return std::clamp(static_cast<int32_t>(std::thread::hardware_concurrency()), 1, kMostReaders);
}

imaging::DibHandle MakeGdiPlusThumbnail(const QString& fileName, int32_t edge) {
    if (edge < 1) return nullptr;
    try {
        if (IsMetafileExtension(QFileInfo(fileName).suffix().toLower())) return MakeThumbnailDIB(fileName, edge, edge);
        imaging::DibHandle dib = ReadPictureForBox(fileName, edge, edge);
        if (!dib) return nullptr;
        // Read at a reduction, the picture's size is the reduced one; its
        // proportions are close enough for an 80-pixel thumbnail.
        if (dib->BitCount() == 32) SetTransparentPixelColor(dib.get(), gdi::Rgb(255, 255, 255));
        // The conversion drops the alpha channel, so the white must be filled in before it;
        // afterwards nothing tells which pixels were transparent.
        if (!imaging::ConvertDIB(dib, 24)) return nullptr;
        const TFitSize fit = FitIntoBox(dib->Width(), dib->Height(), edge, edge);
        if (fit.width < 1 || fit.height < 1) return nullptr;
        if (fit.width == dib->Width() && fit.height == dib->Height()) return dib;
        return StretchDIBFiltered(*dib, fit.width, fit.height, ResampleTriangleKernel, 1.0f);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The thumbnail is put in place before the flag is released, so a thread that acquires the flag as
// true also sees the thumbnail. A null thumbnail counts as loaded too, which keeps an unreadable
// picture from being tried again.
void TPicEntry::SetLoaded(imaging::DibHandle thumbnail) {
    thumbnail_ = std::move(thumbnail);
    loaded_.store(true, std::memory_order_release);
}

const std::vector<QString>& TPicFileList::Patterns() {
    static const std::vector<QString> patterns{QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                               QStringLiteral("tif"), QStringLiteral("gif"), QStringLiteral("png"),
                                               QStringLiteral("wmf"), QStringLiteral("emf")};
    return patterns;
}

TPicFileList::TPicFileList(TThumbManager* cache) : cache_(cache), receiver_(std::make_unique<QObject>()) {}

TPicFileList::~TPicFileList() {
    StopLoading();
    entries_.clear();
}

TThumbManager& TPicFileList::Cache() { return cache_ ? *cache_ : ThumbManager(); }

// Adds to the entries already there. The suffix must equal a pattern as a whole and the patterns
// differ, so one file is added at most once per call.
void TPicFileList::Fill(const QString& folder) {
    const QDir dir(folder);
    // Plain files only: a folder named like a picture is no picture.
    const QFileInfoList found = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    if (found.isEmpty()) return;
    for (const QString& pattern : Patterns()) {
        for (const QFileInfo& info : found) {
            if (info.fileName().startsWith(QLatin1Char('.'))) continue;
            if (info.suffix().compare(pattern, Qt::CaseInsensitive) != 0) continue;
            Add(info.absoluteFilePath(), info.size(), DateTimeValue(info.lastModified()));
        }
    }
    Sort();
}

// Names that compare equal, as those differing only in case do, keep their order. Every index is
// rewritten afterwards, since an entry's index must match its place in entries_.
void TPicFileList::Sort() {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(entries_.begin(), entries_.end(), [&](const auto& a, const auto& b) {
        return collator.compare(a->FileName(), b->FileName()) < 0;
    });
    for (size_t i = 0; i < entries_.size(); ++i) entries_[i]->index_ = static_cast<int32_t>(i);
}

void TPicFileList::Add(const QString& fileName, int64_t fileSize, double fileTime) {
    entries_.push_back(std::make_unique<TPicEntry>(fileName, fileSize, fileTime));
    entries_.back()->index_ = Count() - 1;
}

// The order matters: loaders stop first because they work on the entries, then the stack loses its
// raw pointers, and the new generation disowns reports still queued. Only then are the entries
// freed.
void TPicFileList::Clear() {
    StopLoading();
    {
        std::lock_guard hold(lock_);
        loadStack_ = {};
    }
    ++generation_;
    entries_.clear();
}

void TPicFileList::StartLoading() {
    StopLoading();
    if (entries_.empty()) return;
    {
        std::lock_guard hold(lock_);
        // The stack is popped from the back, so entries are pushed last to first: A, B, C go in as
        // C, B, A and A is loaded first.
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) loadStack_.push_back(it->get());
    }
    for (int32_t i = 0; i < loaderCount_; ++i) loaders_.push_back(std::make_unique<TPicLoadThread>(*this));
}

void TPicFileList::StopLoading() {
    // All are asked first, so that none waits for another's picture.
    for (auto& loader : loaders_) loader->Terminate();
    loaders_.clear();
}

// Puts the entry on top of the stack, ahead of everything waiting. Its older request stays below;
// popped after loading, it ends at the Loaded check in LoadEntryForView.
void TPicFileList::RequestLoad(int32_t index) {
    if (index < 0 || index >= Count()) return;
    TPicEntry* entry = entries_[static_cast<size_t>(index)].get();
    if (entry->Loaded()) return;
    std::lock_guard hold(lock_);
    loadStack_.push_back(entry);
}

TPicEntry* TPicFileList::PopRequest() {
    std::lock_guard hold(lock_);
    if (loadStack_.empty()) return nullptr;
    TPicEntry* entry = loadStack_.back();
    loadStack_.pop_back();
    return entry;
}

void TPicFileList::LoadEntry(TPicEntry& entry) {
    if (LoadEntryForView(entry)) StoreEntry(entry);
}

// True only when the thumbnail was newly made from the file and still has to go to the cache. An
// entry already loaded, filled by entryLoader_ or found in the cache gives false, and so does a
// picture that could not be read.
bool TPicFileList::LoadEntryForView(TPicEntry& entry) {
    if (entry.Loaded()) return false;
    if (entryLoader_) {
        entryLoader_(entry);
        return false;
    }
    imaging::DibHandle thumbnail;
    if (Cache().LoadDIB(entry.FileName(), thumbnail, entry.FileTime())) {
        entry.SetLoaded(std::move(thumbnail));
        return false;
    }
    thumbnail = MakeGdiPlusThumbnail(entry.FileName(), kThumbnailEdge);
    // Noted before the move below, which hands the thumbnail over to the entry.
    const bool made = thumbnail != nullptr;
    entry.SetLoaded(std::move(thumbnail));
    return made;
}

void TPicFileList::StoreEntry(const TPicEntry& entry) {
    // Loaded, the thumbnail no longer changes: the cache reads it beside the view.
    if (const imaging::Dib* thumbnail = entry.Thumbnail()) Cache().SaveDIB(entry.FileName(), *thumbnail, entry.FileTime());
}

void TPicFileList::PostLoaded(TPicEntry* entry) {
    // The generation is read on the loader's thread while the owner cannot
    // change it: it changes only after the loader was stopped.
    const uint64_t generation = generation_;
    // The call is bound to receiver_, so Qt discards it if the receiver is destroyed before it is
    // delivered.
    QMetaObject::invokeMethod(
        receiver_.get(), [this, entry, generation] { Delivered(entry, generation); }, Qt::QueuedConnection);
}

void TPicFileList::Delivered(TPicEntry* entry, uint64_t generation) {
    // This test must come before entry is touched: after a Clear the pointer refers to a freed
    // entry. The index is read only now, so a Sort since the posting is taken into account.
    if (generation != generation_) return;
    if (OnPictureLoaded) OnPictureLoaded(*this, entry->Index());
}
