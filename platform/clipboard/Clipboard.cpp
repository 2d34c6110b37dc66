/*
 * Answers what the clipboard offers from a cached list that the clipboard's change signal marks
 * stale, while bytes and pictures are fetched anew on each call and held against the caller's
 * limit. Without a clipboard, reads come back empty and writes do nothing. The URL functions stand
 * apart from it: the path and the text of a drop both rest on the verdict of ExamineDroppedUrl.
 */
#include "platform/clipboard/Clipboard.h"

#include <QtCore/QDir>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <memory>

namespace clipboard {

namespace {

const QMimeData* CurrentData() {
    QClipboard* board = QGuiApplication::clipboard();
    return board ? board->mimeData() : nullptr;
}

// What the clipboard offers, asked once after each change: on a desktop every
// question goes to the display server, and the tools ask after every change
// of the selection.
struct Offer {
    bool known = false;
    QStringList formats;
    bool image = false;
};

const Offer& CurrentOffer() {
    static Offer offer;
    static bool watching = false;
    QClipboard* board = QGuiApplication::clipboard();
    if (!board) {
        offer = Offer{};
        return offer;
    }
    if (!watching) {
        watching = true;
        // The signal only clears the flag and the next question fetches, so several changes in a
        // row cost one query.
        QObject::connect(board, &QClipboard::dataChanged, board, [] { offer.known = false; });
        // A clipboard that goes away takes its connections along; clearing the flag lets a later
        // one be watched anew.
        QObject::connect(board, &QObject::destroyed, [] {
            watching = false;
            offer.known = false;
        });
    }
    if (!offer.known) {
        const QMimeData* data = board->mimeData();
        offer.formats = data ? data->formats() : QStringList();
        offer.image = data && data->hasImage();
        offer.known = true;
    }
    return offer;
}

}  // namespace

QString PrivateFormatMimeType(const QString& formatName) {
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(formatName);
}

QStringList Formats() { return CurrentOffer().formats; }

bool HasFormat(const QString& mimeType) { return CurrentOffer().formats.contains(mimeType); }

bool HasImage() { return CurrentOffer().image; }

bool Data(const QString& mimeType, int64_t maxBytes, QByteArray& bytes) {
    bytes.clear();
    const QMimeData* data = CurrentData();
    if (!data || !data->hasFormat(mimeType)) return false;
    QByteArray read = data->data(mimeType);
    // The size is known only after the read; exactly maxBytes still passes.
    if (read.size() > maxBytes) return false;
    bytes = std::move(read);
    return true;
}

QImage Image(int64_t maxPixels) {
    const QMimeData* data = CurrentData();
    if (!data || !data->hasImage()) return {};
    QImage image = qvariant_cast<QImage>(data->imageData());
    // Widened before multiplying: 65536 by 65536 pixels is 4294967296, beyond a 32-bit int.
    if (int64_t{image.width()} * image.height() > maxPixels) return {};
    return image;
}

void SetContent(const Content& content) {
    auto data = std::make_unique<QMimeData>();
    for (const auto& [mimeType, bytes] : content.formats) data->setData(mimeType, bytes);
    if (!content.image.isNull()) data->setImageData(content.image);
    // setMimeData takes ownership, so the data is released only once there is a clipboard;
    // otherwise the unique_ptr frees it.
    if (QClipboard* board = QGuiApplication::clipboard()) board->setMimeData(data.release());
}

void Clear() {
    if (QClipboard* board = QGuiApplication::clipboard()) board->clear();
}

DroppedUrl ExamineDroppedUrl(const QUrl& url) {
    if (!url.isLocalFile()) return DroppedUrl::NoFile;
    const QString host = url.host();
    // Decoded before the checks, so that a %00 in the URL shows as a real NUL and is refused.
    const QString path = url.path(QUrl::FullyDecoded);
    const bool thisMachine = host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
    const bool sound = thisMachine && !path.contains(QChar(0)) && QDir::isAbsolutePath(path) &&
                       !path.startsWith(QLatin1String("//"));
    return sound ? DroppedUrl::LocalFile : DroppedUrl::Refused;
}

QString DroppedFilePath(const QUrl& url) {
    return ExamineDroppedUrl(url) == DroppedUrl::LocalFile ? url.path(QUrl::FullyDecoded) : QString();
}

QString DroppedUrlText(const QUrl& url) {
    if (ExamineDroppedUrl(url) == DroppedUrl::LocalFile) return DroppedFilePath(url);
    return url.toDisplayString();
}

}  // namespace clipboard
