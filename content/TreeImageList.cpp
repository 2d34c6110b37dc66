#include "content/TreeImageList.h"

#include "foundation/Exceptions.h"
#include "foundation/StreamHelp.h"

#include <QtGui/QImage>

#include <cstring>

namespace {

constexpr char kImageListMagic[4] = {'Z', 'T', 'I', 'L'};

int32_t ReadBoundedInt(TStream& stream, int32_t low, int32_t high) {
    const int32_t value = StreamReadInt(stream);
    if (value < low || value > high) throw EReadError("Stream read error");
    return value;
}

}  // namespace

TTreeImageList::TTreeImageList(int32_t width, int32_t height) : width_(width), height_(height) {}

int32_t TTreeImageList::Add(const QImage& picture) {
    if (picture.isNull()) return -1;
    QImage scaled = picture.convertToFormat(QImage::Format_ARGB32);
    if (scaled.width() != width_ || scaled.height() != height_)
        scaled = scaled.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    std::vector<uint32_t> argb(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    for (int32_t y = 0; y < height_; ++y)
        std::memcpy(argb.data() + static_cast<size_t>(y) * width_, scaled.constScanLine(y), size_t(width_) * 4);
    return AddPixels(std::move(argb));
}

int32_t TTreeImageList::AddPixels(std::vector<uint32_t> argb) {
    if (Count() >= kMaxCount) return -1;
    argb.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    icons_.push_back(std::move(argb));
    return Count() - 1;
}

void TTreeImageList::WriteToStream(TStream& stream) const {
    stream.WriteBuffer(kImageListMagic, sizeof kImageListMagic);
    StreamWriteInt(stream, width_);
    StreamWriteInt(stream, height_);
    StreamWriteInt(stream, Count());
    for (const std::vector<uint32_t>& icon : icons_) stream.WriteBuffer(icon.data(), int64_t(icon.size()) * 4);
}

void TTreeImageList::ReadFromStream(TStream& stream) {
    char magic[4];
    stream.ReadBuffer(magic, sizeof magic);
    if (std::memcmp(magic, kImageListMagic, sizeof magic) != 0) throw EReadError("Stream read error");
    const int32_t width = ReadBoundedInt(stream, 1, kMaxSide);
    const int32_t height = ReadBoundedInt(stream, 1, kMaxSide);
    const int32_t count = ReadBoundedInt(stream, 0, kMaxCount);
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    stream.RequireAvailable(int64_t(count) * int64_t(pixels) * 4);
    std::vector<std::vector<uint32_t>> icons(static_cast<size_t>(count), std::vector<uint32_t>(pixels));
    for (std::vector<uint32_t>& icon : icons) stream.ReadBuffer(icon.data(), int64_t(pixels) * 4);
    width_ = width;
    height_ = height;
    icons_ = std::move(icons);
}
