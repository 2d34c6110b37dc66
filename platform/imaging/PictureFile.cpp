/*
 * Decides which format picture bytes are in and passes them to the matching codec, and moves whole
 * files between disk and memory. An import checks the extension, reads the file and ends in
 * DecodePicture; an export encodes completely in memory before it touches the disk. To read a
 * picture smaller, a caller takes format and size from ReadPictureSize, gets a factor from
 * ReductionWithin or ReductionKeeping and gives it to DecodePictureReduced. Reading and decoding
 * choose the format through FormatToRead, so the size and the pixels come from the same codec.
 */
#include "platform/imaging/PictureFile.h"

#include "platform/gdi/Bitmap.h"
#include "platform/imaging/Jpeg.h"
#include "platform/imaging/Png.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace imaging {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // A to Z only: a Turkish locale would keep I as it is.
    for (char& c : out) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return out;
}

// The length is passed in because the TIFF signatures contain a zero byte, where strlen would
// stop: it would count 2 for "MM\0*" instead of 4.
bool StartsWith(std::span<const uint8_t> bytes, const char* signature, size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), signature, length) == 0;
}

// Null for the formats that do not go through Qt. QImageReader would take a null name as a request
// to detect the format itself, so callers pass only BMP, GIF or TIFF.
const char* QtFormatName(PictureFormat format) {
    switch (format) {
    case PictureFormat::Bmp: return "bmp";
    case PictureFormat::Gif: return "gif";
    case PictureFormat::Tiff: return "tiff";
    default: return nullptr;
    }
}

// A 24-bit DIB of a decoded image, transparent parts laid on white.
DibHandle OpaqueDibOf(const QImage& decoded) {
    QImage image(decoded.size(), QImage::Format_RGB32);
    if (image.isNull()) return nullptr;
    // A new QImage has undefined pixels, and the drawing below blends over what is there: half
    // transparent black comes out as middle grey.
    image.fill(Qt::white);
    {
        // The painter must be gone before the image is moved out below, hence the inner scope.
        QPainter painter(&image);
        painter.drawImage(0, 0, decoded);
    }
    DibHandle dib = DIBFromBitmap(gdi::Bitmap(std::move(image)), 24);
    return dib;
}

// The pixel limit is tested up to three times: on the size the header tells, through Qt's
// allocation limit while reading, and on the decoded image, since a reader may not know the size
// beforehand. For a limit of 100,000,000 pixels the allocation limit is 400,000,000 / 1,048,576 +
// 1 = 382; the added 1 keeps it from being 0, which Qt takes as no limit. That setting is static
// in Qt and holds for the whole process. error must not be null here.
DibHandle DecodeWithQt(std::span<const uint8_t> bytes, PictureFormat format, ImageError* error) {
    // Wraps the caller's bytes without copying them, so they must stay alive until the reader is
    // done, which is before this function returns.
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QtFormatName(format));
    // Pixels stay as stored; an orientation noted in the file is not applied.
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (size.isValid() && int64_t{size.width()} * size.height() > PixelLimit()) {
        *error = ImageError::TooLarge;
        return nullptr;
    }
    // The reader's own limit in megabytes, for formats that do not tell their size first.
    reader.setAllocationLimit(static_cast<int>(std::min<int64_t>(PixelLimit() * 4 / (1 << 20) + 1, 1 << 30)));
    const QImage image = reader.read();
    if (image.isNull()) {
        *error = ImageError::Damaged;
        return nullptr;
    }
    if (int64_t{image.width()} * image.height() > PixelLimit()) {
        *error = ImageError::TooLarge;
        return nullptr;
    }
    DibHandle dib = OpaqueDibOf(image);
    if (!dib) *error = ImageError::TooLarge;
    return dib;
}

// out is replaced only after the writer has succeeded, so a failure leaves it as it was.
bool EncodeWithQt(const Dib& dib, PictureFormat format, std::vector<uint8_t>& out) {
    const gdi::Bitmap bitmap = BitmapFromDIB(dib);
    if (bitmap.IsEmpty()) return false;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QtFormatName(format));
    // canWrite is false when Qt has no plugin for the format, which can be so for TIFF.
    if (!writer.canWrite() || !writer.write(bitmap.image())) return false;
    const QByteArray& data = buffer.data();
    out.assign(data.begin(), data.end());
    return true;
}

// The format DecodePicture reads the bytes as: by their signature, else by the extension.
PictureFormat FormatToRead(std::span<const uint8_t> bytes, std::string_view extension) {
    const PictureFormat found = FormatOfBytes(bytes);
    return found != PictureFormat::Unknown ? found : FormatOfExtension(extension);
}

// The extension with its dot, or empty if the last name in the path has none. In "a.b/picture" the
// dot stands before the slash and does not count; "picture." gives ".", which is not empty and so
// is an unknown extension to the callers.
std::string ExtensionOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot);
}

}  // namespace

PictureFormat FormatOfExtension(std::string_view extension) {
    // Only one dot is dropped, so "..png" is unknown.
    if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
    const std::string ext = Lower(extension);
    if (ext == "jpg" || ext == "jpeg" || ext == "jpe" || ext == "jfif") return PictureFormat::Jpeg;
    if (ext == "png") return PictureFormat::Png;
    if (ext == "bmp" || ext == "dib") return PictureFormat::Bmp;
    if (ext == "gif") return PictureFormat::Gif;
    if (ext == "tif" || ext == "tiff") return PictureFormat::Tiff;
    return PictureFormat::Unknown;
}

// The signatures start with different bytes, so the order of the tests does not affect the result.
// Bytes shorter than a signature do not match it.
PictureFormat FormatOfBytes(std::span<const uint8_t> bytes) {
    if (StartsWith(bytes, "\xFF\xD8\xFF", 3)) return PictureFormat::Jpeg;
    if (StartsWith(bytes, "\x89PNG\r\n\x1A\n", 8)) return PictureFormat::Png;
    if (StartsWith(bytes, "GIF87a", 6) || StartsWith(bytes, "GIF89a", 6)) return PictureFormat::Gif;
    if (StartsWith(bytes, "II*\0", 4) || StartsWith(bytes, "MM\0*", 4)) return PictureFormat::Tiff;
    if (StartsWith(bytes, "BM", 2)) return PictureFormat::Bmp;
    return PictureFormat::Unknown;
}

// An empty file succeeds with no bytes and is left to the decoder to refuse. On success error is
// not written, so a caller must not read it then.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, ImageError* error) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = ImageError::CannotOpen;
        return false;
    }
    const qint64 size = file.size();
    // Tested before the resize, so an oversized file costs no memory.
    if (size > kMaxPictureFileBytes) {
        if (error) *error = ImageError::TooLarge;
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    // A short read, as when the file shrinks meanwhile, counts as a failure; bytes then holds
    // incomplete data.
    if (size > 0 && file.read(reinterpret_cast<char*>(bytes.data()), size) != size) {
        if (error) *error = ImageError::CannotOpen;
        return false;
    }
    return true;
}

// QSaveFile writes to a temporary file and puts it in place of the target on commit, so a failed
// write leaves an existing file as it was.
bool WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes) {
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

DibHandle DecodePicture(std::span<const uint8_t> bytes, std::string_view extension, ImageError* error) {
    ImageError local = ImageError::None;
    // Lets the code below write the error without testing for null, and gives DecodeWithQt the
    // valid pointer it needs.
    ImageError& e = error ? *error : local;
    e = ImageError::None;
    const PictureFormat named = FormatOfExtension(extension);
    // A known but wrong extension is tolerated, an unknown one is not: PNG bytes named ".jpg" are
    // decoded as PNG, while the same bytes named ".xyz" are refused.
    if (!extension.empty() && named == PictureFormat::Unknown) {
        e = ImageError::UnknownFormat;
        return nullptr;
    }
    const PictureFormat format = FormatToRead(bytes, extension);
    switch (format) {
    case PictureFormat::Jpeg: return DecodeJpeg(bytes, 1, &e);
    case PictureFormat::Png: return DecodePng(bytes, &e);
    case PictureFormat::Bmp:
    case PictureFormat::Gif:
    case PictureFormat::Tiff: return DecodeWithQt(bytes, format, &e);
    case PictureFormat::Unknown: break;
    }
    e = extension.empty() ? ImageError::UnknownFormat : ImageError::Damaged;
    return nullptr;
}

namespace {

// The factors the format offers, least first.
std::vector<int32_t> Reductions(PictureFormat format, PictureSize size) {
    if (format == PictureFormat::Jpeg) return {1, 2, 4, 8};
    if (format != PictureFormat::Png) return {1};
    std::vector<int32_t> factors;
    for (int32_t f = 1; f <= std::max(size.width, size.height); ++f) factors.push_back(f);
    return factors;
}

// Rounded up, in 64 bits: a damaged header may give sides near the integer limit.
PictureSize Reduced(PictureSize size, int32_t factor) {
    const auto side = [factor](int32_t length) {
        // Adding factor - 1 rounds up: 1001 at factor 8 gives 1008 / 8 = 126, and 1000 gives 1007
        // / 8 = 125. The JPEG and PNG decoders round the same way, so this predicts the size of
        // their DIBs.
        return static_cast<int32_t>((int64_t{length} + factor - 1) / factor);
    };
    return {side(size.width), side(size.height)};
}

}  // namespace

bool ReadPictureSize(std::span<const uint8_t> bytes, std::string_view extension, PictureFormat& format,
                     PictureSize& size) {
    // format is set even when the function then returns false.
    format = FormatToRead(bytes, extension);
    if (format == PictureFormat::Png) return ReadPngSize(bytes, size.width, size.height);
    if (format != PictureFormat::Jpeg) return false;
    JpegSize jpeg;
    if (!ReadJpegSize(bytes, jpeg)) return false;
    size = {jpeg.width, jpeg.height};
    return true;
}

// For PNG the square root gives a first guess without trying every factor, and the loops correct
// it for the rounding up of the sides. With 5000 x 3000 and a limit of 1,000,000 the root of 15
// gives 3; 1667 x 1000 is still too many, so the result is 4, at 1250 x 750. The first loop ends
// at the longer side, where the picture is a single pixel, so it also ends for a limit below 1.
int32_t ReductionWithin(PictureFormat format, PictureSize size, int64_t maxPixels) {
    if (format == PictureFormat::Png) {
        // The least whole factor f with (w / f) (h / f) <= max, found from its square root.
        int32_t f = std::max(1, static_cast<int32_t>(std::sqrt(double(size.Pixels()) / double(std::max<int64_t>(1, maxPixels)))));
        while (Reduced(size, f).Pixels() > maxPixels && f < std::max(size.width, size.height)) ++f;
        while (f > 1 && Reduced(size, f - 1).Pixels() <= maxPixels) --f;
        return f;
    }
    for (int32_t f : Reductions(format, size))
        if (Reduced(size, f).Pixels() <= maxPixels) return f;
    // Nothing fits, so the strongest reduction is used and the result may exceed maxPixels: a JPEG
    // of 20000 x 10000 read at 1/8 still has 3,125,000 pixels.
    return Reductions(format, size).back();
}

int32_t ReductionKeeping(PictureFormat format, PictureSize size, int32_t minWidth, int32_t minHeight) {
    auto keeps = [&](int32_t f) {
        const PictureSize r = Reduced(size, f);
        return r.width >= minWidth && r.height >= minHeight;
    };
    if (format == PictureFormat::Png) {
        const int32_t most = std::max(1, std::min(size.width / std::max(1, minWidth), size.height / std::max(1, minHeight)));
        for (int32_t f = most + 1; f >= 1; --f)
            if (f == 1 || keeps(f)) return f;
    }
    // The factors rise and the sizes shrink with them, so the last one that keeps enough is the
    // greatest. A JPEG of 1000 x 800 that must keep 300 x 200 passes at 1 and 2 and fails at 4
    // with a width of 250, giving 2. If none passes, 1 remains.
    int32_t best = 1;
    for (int32_t f : Reductions(format, size))
        if (keeps(f)) best = f;
    return best;
}

// alphaVaries is written only when a PNG is really reduced and that succeeds; on the other paths
// it stays untouched, so the caller must set it beforehand. BMP, GIF and TIFF ignore the factor
// and come back whole.
DibHandle DecodePictureReduced(std::span<const uint8_t> bytes, std::string_view extension, int32_t factor,
                               ImageError* error, bool* alphaVaries) {
    const PictureFormat format = FormatToRead(bytes, extension);
    const bool namedUnknown = !extension.empty() && FormatOfExtension(extension) == PictureFormat::Unknown;
    // An unknown extension goes to DecodePicture too, which refuses it with the proper error.
    if (factor <= 1 || namedUnknown) return DecodePicture(bytes, extension, error);
    // DecodeJpeg knows only 2, 4 and 8 and reads the whole picture for another factor, so the
    // factor should come from the reduction functions.
    if (format == PictureFormat::Jpeg) return DecodeJpeg(bytes, factor, error);
    if (format == PictureFormat::Png) return DecodePngReduced(bytes, factor, error, alphaVaries);
    return DecodePicture(bytes, extension, error);
}

DibHandle ImportPictureFile(const std::string& path, ImageError* error) {
    const std::string extension = ExtensionOf(path);
    // DecodePicture would refuse this as well, but only after the whole file had been read.
    if (!extension.empty() && FormatOfExtension(extension) == PictureFormat::Unknown) {
        if (error) *error = ImageError::UnknownFormat;
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes, error)) return nullptr;
    return DecodePicture(bytes, extension, error);
}

bool EncodePicture(const Dib& dib, PictureFormat format, std::vector<uint8_t>& out, int32_t jpegQuality) {
    switch (format) {
    case PictureFormat::Jpeg: return EncodeJpeg(dib, jpegQuality, out);
    // Alpha is kept only from a 32-bit DIB; other depths are written as 24-bit colour.
    case PictureFormat::Png: return EncodePng(dib, dib.BitCount() == 32, out);
    case PictureFormat::Bmp:
    case PictureFormat::Tiff: return EncodeWithQt(dib, format, out);
    case PictureFormat::Gif:
    case PictureFormat::Unknown: return false;
    }
    return false;
}

// The extension alone decides the format, and JPEG gets the default quality of EncodePicture. A
// path without an extension is refused with UnknownFormat.
bool ExportPictureFile(const Dib& dib, const std::string& path, ImageError* error) {
    const PictureFormat format = FormatOfExtension(ExtensionOf(path));
    std::vector<uint8_t> bytes;
    if (format == PictureFormat::Unknown || format == PictureFormat::Gif) {
        if (error) *error = ImageError::UnknownFormat;
        return false;
    }
    // Encoding comes first, so a picture that cannot be encoded leaves an existing file alone.
    // Both failures are reported as CannotWrite.
    if (!EncodePicture(dib, format, bytes) || !WriteFileBytes(path, bytes)) {
        if (error) *error = ImageError::CannotWrite;
        return false;
    }
    if (error) *error = ImageError::None;
    return true;
}

}  // namespace imaging
