#pragma once
// File names are bytes. Most are UTF-8, but a name from an old archive may
// hold Latin-1 bytes that are no UTF-8 at all, and Qt's own folder readers
// leave such names out. These functions keep every name: a name read from a
// folder becomes a QString whose valid UTF-8 stays as its characters and
// whose every other byte b becomes the lone surrogate U+DC00 + b, which no
// text holds. NativeName turns such a name, or a path made of them, back into
// the very bytes, so that the file can still be opened; ShownName writes the
// kept bytes readably for the user.

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <cstdint>
#include <memory>
#include <optional>

namespace shell {

QString NameFromNative(QByteArrayView native);
QByteArray NativeName(QStringView name);
// Each kept byte as "\xNN" (two upper-case hex digits), the rest as it
// is, or in capitals or small letters.
enum class NameCase { AsIs, Upper, Lower };
QString ShownName(QStringView name, NameCase letters = NameCase::AsIs);
// A folder (links followed) whose entries may be read.
bool IsReadableFolder(const QString& path);

// One entry of a folder.
struct FolderEntry {
    QString name;        // as NameFromNative gives it
    bool isFolder = false;  // a folder, or a link to one
    bool isLink = false;
    int64_t size = 0;    // of a file, links followed
    QDateTime modified;  // local time
};

// Reads a folder entry by entry ("." and ".." left out), so that its reader
// may stop, or go on later, wherever it likes.
class FolderReader {
public:
    // The path as NativeName takes it; a folder that cannot be read has no entries.
    explicit FolderReader(const QString& folder);
    ~FolderReader();
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    bool IsOpen() const;
    // The next entry; nullopt at the end.
    std::optional<FolderEntry> Next();

private:
    struct Dir;
    std::unique_ptr<Dir> dir_;
};

}  // namespace shell
