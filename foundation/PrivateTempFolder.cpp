/*
 * Makes a locked temporary folder for the process, hands out numbered files in it and clears away
 * folders left by processes that have ended. The constructor sweeps the root, creates the folder
 * and then holds a flock on it through lockFd_ until the destructor has removed it. The sweep
 * spares a folder if its process id is in use or its lock is held.
 */
#include "foundation/PrivateTempFolder.h"

#include "foundation/Exceptions.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/Localizer.h"
#include "platform/shell/SpecialFolders.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// RemoveStaleFolders spells this prefix out again in its expression; the two must change together.
const QString kPrefix = QStringLiteral("zorbit-");

// Names stop being tried after this many taken ones in a row: only
// something other than this program puts files into its folder.
constexpr int32_t kMaxTakenNames = 1000;

// Reads errno, so a caller must get here before another call overwrites the error it wants to
// report.
[[noreturn]] void RaiseCannotCreate(const QString& name) {
    throw EFCreateError(LocalizedFormat("IDS_CANNOTSAVEFILE", {name}) + QStringLiteral(" (") +
                        QString::fromLocal8Bit(std::strerror(errno)) + u')');
}

int OpenFolder(const QString& path) {
    // O_NOFOLLOW refuses a symbolic link in the folder's place. O_CLOEXEC keeps the descriptor,
    // and the lock tied to it, from passing to programs started later.
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The folder is one of ours that nobody holds: a folder of the user, its
// process gone and its lock free.
bool IsStale(const QString& path, pid_t pid) {
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid())
        return false;
    // This also covers a folder just made but not yet locked, since its process is running.
    if (ProcessRuns(pid)) return false;
    const int fd = OpenFolder(path);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

}  // namespace

bool ProcessRuns(int64_t pid) {
    // kill gives 0 and negative ids a meaning of their own, addressing groups of processes, so
    // they must not reach it.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    // Signal 0 is not delivered, it only tests the id; EPERM means that the process exists but may
    // not be signalled.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

int32_t TPrivateTempFolder::RemoveStaleFolders(const QString& root) {
    static const QRegularExpression name(QStringLiteral("^zorbit-(\\d+)-[^/]+$"));
    int32_t removed = 0;
    const QStringList entries = QDir(root).entryList({kPrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        // "zorbit-4711-a1B2c3" yields the process id 4711.
        const QRegularExpressionMatch match = name.match(entry);
        if (!match.hasMatch()) continue;
        const QString path = JoinPath(root, entry);
        if (IsStale(path, static_cast<pid_t>(match.captured(1).toLongLong())) && QDir(path).removeRecursively())
            ++removed;
    }
    return removed;
}

TPrivateTempFolder::TPrivateTempFolder(const QString& root) {
    RemoveStaleFolders(root);
    QByteArray pattern = QFile::encodeName(JoinPath(root, kPrefix + QString::number(::getpid()) + QStringLiteral("-XXXXXX")));
    // mkdtemp replaces the six X in the buffer itself, so pattern holds the real name afterwards.
    if (!::mkdtemp(pattern.data())) RaiseCannotCreate(QFile::decodeName(pattern));
    path_ = QFile::decodeName(pattern);
    lockFd_ = OpenFolder(path_);
    if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX) != 0) {
        // Closing and removing may change errno, so it is kept for the message. The destructor
        // does not run after a throwing constructor, hence the cleanup here.
        const int error = errno;
        if (lockFd_ >= 0) ::close(lockFd_);
        QDir(path_).removeRecursively();
        errno = error;
        RaiseCannotCreate(path_);
    }
}

TPrivateTempFolder::~TPrivateTempFolder() {
    QDir(path_).removeRecursively();
    if (lockFd_ >= 0) ::close(lockFd_);
}

QString TPrivateTempFolder::NewFileName(const QString& extension) {
    QString ext = extension.toLower();
    if (!ext.isEmpty() && !ext.startsWith(u'.')) ext.prepend(u'.');
    for (int32_t tries = 0; tries < kMaxTakenNames; ++tries) {
        // The atomic step gives simultaneous callers different numbers. Extensions share the one
        // count, and a number whose file could not be made is not tried again.
        const int32_t n = next_.fetch_add(1);
        const QString name = JoinPath(path_, QStringLiteral("~QN%1").arg(n, 4, 10, QLatin1Char('0')) + ext);
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        // Only a taken name is worth another number; other errors end the search at once.
        if (errno != EEXIST) RaiseCannotCreate(name);
    }
    throw EFCreateError(LocalizedFormat("IDS_CANNOTSAVEFILE", {JoinPath(path_, QStringLiteral("~QN*") + ext)}));
}

TPrivateTempFolder& ProcessTempFolder() {
    static TPrivateTempFolder folder([] {
        const QString root = shell::GetSpecialFolder(shell::SpecialFolder::Temp);
        return root.isEmpty() ? QDir::tempPath() : root;
    }());
    return folder;
}
