/*
 * Carries out the single steps of saving a document on the local disk and answers failures with
 * errno values, also those a stream reports as EStreamError. CreateFile hands out a TFileStream,
 * which Write and Sync get back as a plain TStream and recognise by dynamic_cast; for another kind
 * of stream Write still reports a short write, while Sync has nothing to do. The object behind
 * DiskFileOps keeps nothing between calls, so the order of the steps is up to the caller.
 */
#include "design/DocumentFileOps.h"

#include "foundation/Exceptions.h"
#include "foundation/Stream.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// As many links as the system itself follows before it gives up (ELOOP).
constexpr int kMaxLinkHops = 40;

QByteArray Native(const QString& fileName) { return QFile::encodeName(fileName); }

// A call can fail and leave errno at 0; the fallback keeps that failure from being answered as 0,
// which means success.
int ErrorOr(int fallback) { return errno != 0 ? errno : fallback; }

class TDiskFileOps final : public TDocumentFileOps {
public:
    bool Exists(const QString& fileName) override { return QFileInfo::exists(fileName); }

    bool IsReadOnly(const QString& fileName) override {
        const QFileInfo info(fileName);
        // Root may write a file without write permission, so isWritable alone would not show the
        // protection; the owner's bit is tested as well.
        return !info.permissions().testFlag(QFileDevice::WriteOwner) || !info.isWritable();
    }

    QString LinkTarget(const QString& fileName) override {
        QString path = fileName;
        // Each pass follows one link. A ring of links ends after 40 passes with the path reached
        // by then.
        for (int hop = 0; hop < kMaxLinkHops; ++hop) {
            const QFileInfo info(path);
            if (!info.isSymLink()) return path;
            path = info.symLinkTarget();
        }
        return path;
    }

    int CreateFile(const QString& fileName, const QString& like, std::unique_ptr<TStream>& file) override {
        try {
            file = std::make_unique<TFileStream>(fileName.toStdString(), FileMode::Create);
        } catch (const EStreamError& e) {
            return e.ErrorNumber != 0 ? e.ErrorNumber : EIO;
        }
        // Set before any content is written. The stream is already open, so a read-only `like`
        // does not stop the writes that follow.
        if (QFileInfo::exists(like)) QFile::setPermissions(fileName, QFile::permissions(like));
        return 0;
    }

    int Write(TStream& file, const uint8_t* data, int64_t count) override {
        if (file.Write(data, count) == count) return 0;
        const auto* onDisk = dynamic_cast<const TFileStream*>(&file);
        // A write that takes nothing without an error is a full disk.
        return onDisk && onDisk->LastError() != 0 ? onDisk->LastError() : ENOSPC;
    }

    int Sync(TStream& file) override {
        auto* onDisk = dynamic_cast<TFileStream*>(&file);
        if (!onDisk) return 0;
        try {
            onDisk->Flush();
        } catch (const EStreamError& e) {
            return e.ErrorNumber != 0 ? e.ErrorNumber : EIO;
        }
        return 0;
    }

    int Link(const QString& existing, const QString& newName) override {
        errno = 0;
        if (::link(Native(existing).constData(), Native(newName).constData()) == 0) return 0;
        // QFile::copy makes an independent file and refuses to replace an existing newName.
        QFile source(existing);
        if (source.copy(newName)) return 0;
        return ErrorOr(EIO);
    }

    int Rename(const QString& from, const QString& to) override {
        errno = 0;
        return std::rename(Native(from).constData(), Native(to).constData()) == 0 ? 0 : ErrorOr(EIO);
    }

    int Remove(const QString& fileName) override {
        errno = 0;
        return ::unlink(Native(fileName).constData()) == 0 ? 0 : ErrorOr(EIO);
    }
};

}  // namespace

int TDocumentFileOps::SyncFolder(const QString& folder) {
    const int handle = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return ErrorOr(EIO);
    // Cleared so that ErrorOr sees only what fsync sets.
    errno = 0;
    int error = ::fsync(handle) == 0 ? 0 : ErrorOr(EIO);
    // Some file systems cannot sync a folder; their renames are as safe as they get.
    if (error == EINVAL || error == ENOTSUP) error = 0;
    ::close(handle);
    return error;
}

TDocumentFileOps& DiskFileOps() {
    static TDiskFileOps ops;
    return ops;
}
