#include "platform/shell/NativeNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace shell {

namespace {

// A byte that is no UTF-8 becomes U+DC00 + byte; only bytes from 0x80 on can be one.
constexpr char16_t kKeptByteBase = 0xDC00;

bool IsUtf8Continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at the start of bytes (the
// shortest form, no surrogates, nothing beyond U+10FFFF); 0 when there is none.
int Utf8SequenceLength(const uint8_t* bytes, qsizetype available) {
    const uint8_t lead = bytes[0];
    int length = 0;
    uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (available < length || bytes[1] < low || bytes[1] > high) return 0;
    for (int i = 2; i < length; ++i)
        if (!IsUtf8Continuation(bytes[i])) return 0;
    return length;
}

bool IsKeptNameByte(QChar c) { return c.unicode() >= kKeptByteBase + 0x80 && c.unicode() <= kKeptByteBase + 0xFF; }

// A kept byte is a lone low surrogate; the second half of a pair is none.
bool KeptNameByteAt(QStringView name, qsizetype at) {
    return IsKeptNameByte(name[at]) && (at == 0 || !name[at - 1].isHighSurrogate());
}

QDateTime ModifiedTimeOf(const struct stat& info) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000);
}

}  // namespace

QString NameFromNative(QByteArrayView native) {
    QString name;
    name.reserve(native.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(native.data());
    qsizetype run = 0;  // the start of the UTF-8 since the last byte kept
    for (qsizetype i = 0; i < native.size();) {
        if (bytes[i] < 0x80) {
            ++i;
        } else if (const int length = Utf8SequenceLength(bytes + i, native.size() - i); length > 0) {
            i += length;
        } else {
            name += QString::fromUtf8(native.sliced(run, i - run));
            name += QChar(static_cast<char16_t>(kKeptByteBase + bytes[i]));
            run = ++i;
        }
    }
    name += QString::fromUtf8(native.sliced(run));
    return name;
}

QByteArray NativeName(QStringView name) {
    QByteArray native;
    native.reserve(name.size());
    qsizetype run = 0;  // the start of the text since the last kept byte
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!KeptNameByteAt(name, i)) continue;
        native += name.sliced(run, i - run).toUtf8();
        native += static_cast<char>(name[i].unicode() - kKeptByteBase);
        run = i + 1;
    }
    native += name.sliced(run).toUtf8();
    return native;
}

QString ShownName(QStringView name, NameCase letters) {
    QString shown;
    shown.reserve(name.size());
    qsizetype run = 0;  // the start of the text since the last kept byte
    const auto endRun = [&](qsizetype end) {
        const QString text = name.sliced(run, end - run).toString();
        shown += letters == NameCase::Upper ? text.toUpper() : letters == NameCase::Lower ? text.toLower() : text;
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!KeptNameByteAt(name, i)) continue;
        endRun(i);
        shown += QStringLiteral("\\x") + QString::number(name[i].unicode() - kKeptByteBase, 16).toUpper();
        run = i + 1;
    }
    endRun(name.size());
    return shown;
}

bool IsReadableFolder(const QString& path) {
    const QByteArray native = NativeName(path);
    struct stat info {};
    return stat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode) && access(native.constData(), R_OK) == 0;
}

struct FolderReader::Dir {
    DIR* handle = nullptr;
};

FolderReader::FolderReader(const QString& folder) : dir_(std::make_unique<Dir>()) {
    const int fd = open(NativeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    dir_->handle = fdopendir(fd);
    if (!dir_->handle) close(fd);
}

FolderReader::~FolderReader() {
    if (dir_->handle) closedir(dir_->handle);
}

bool FolderReader::IsOpen() const { return dir_->handle != nullptr; }

std::optional<FolderEntry> FolderReader::Next() {
    if (!dir_->handle) return std::nullopt;
    while (const dirent* found = readdir(dir_->handle)) {
        if (std::strcmp(found->d_name, ".") == 0 || std::strcmp(found->d_name, "..") == 0) continue;
        FolderEntry entry;
        entry.name = NameFromNative(QByteArrayView(found->d_name));
        struct stat info {};
        const int fd = dirfd(dir_->handle);
        if (fstatat(fd, found->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
            entry.isLink = S_ISLNK(info.st_mode);
            // A link tells what it leads to; a broken one what it is.
            if (entry.isLink) fstatat(fd, found->d_name, &info, 0);
            entry.isFolder = S_ISDIR(info.st_mode);
            entry.size = entry.isFolder ? 0 : static_cast<int64_t>(info.st_size);
            entry.modified = ModifiedTimeOf(info);
        }
        return entry;
    }
    return std::nullopt;
}

}  // namespace shell
