#pragma once
// The system clipboard as the program uses it. A private format keeps the
// name it has on systems with named clipboard formats and travels under the
// MIME type that Qt gives such a name; pictures travel as images. Reads are
// bounded: a format larger than the caller allows is treated as missing.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtGui/QImage>

#include <cstdint>
#include <utility>
#include <vector>

namespace clipboard {

// The MIME type of a named private format ("Brimwell Figur32").
QString PrivateFormatMimeType(const QString& formatName);

// The formats the clipboard offers now; asked of the system once after each
// change of the clipboard.
QStringList Formats();
bool HasFormat(const QString& mimeType);
bool HasImage();

// The bytes of a format; false, and nothing, when the format is missing or
// larger than maxBytes.
bool Data(const QString& mimeType, int64_t maxBytes, QByteArray& bytes);
// The picture on the clipboard; a null image when there is none or when it
// has more than maxPixels pixels.
QImage Image(int64_t maxPixels);

struct Content {
    std::vector<std::pair<QString, QByteArray>> formats;
    QImage image;  // left out when null
};
// Replaces what the clipboard holds.
void SetContent(const Content& content);
void Clear();

// ---- drag and drop of files

// What a URL dropped from the desktop names. A file URL names a file of this
// machine only with no host or "localhost", by an absolute path without a NUL:
// a NUL would cut the name where the system reads it, a host names a file of
// another machine, a relative path a file of whatever folder the program
// happens to run in, and a path that starts with two slashes a network share.
// Drop targets refuse such a file as one they cannot open.
enum class DroppedUrl : uint8_t {
    NoFile,     // a URL of another scheme
    LocalFile,  // a file of this machine
    Refused,    // a file URL that names no file of this machine
};
DroppedUrl ExamineDroppedUrl(const QUrl& url);
// The absolute path of a dropped file of this machine; empty for any other URL.
QString DroppedFilePath(const QUrl& url);
// A dropped URL as the user is told of it: a NUL shows as "%00".
QString DroppedUrlText(const QUrl& url);

}  // namespace clipboard
