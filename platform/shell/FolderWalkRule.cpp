/*
 * Decides which subfolders a recursive walk may enter. ForRoot records the root's identity (device
 * and inode), Check judges one path against it, and SubfoldersToEnter runs Check over a folder's
 * listing and returns the accepted ones sorted. Folders are compared by identity, not by path, so
 * a link leading back up is recognised under any name.
 */
#include "platform/shell/FolderWalkRule.h"

#include "platform/shell/NativeNames.h"

#include <QtCore/QDir>

#include <sys/stat.h>

#include <algorithm>

namespace shell {

namespace {

FolderId FolderIdOfStat(const struct stat& info) {
    return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

}  // namespace

std::optional<FolderId> FolderIdOf(const QString& path) {
    // stat follows links, so a root given as a link is identified by its target.
    struct stat info {};
    if (path.isEmpty() || stat(NativeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return FolderIdOfStat(info);
}

std::optional<FolderWalkRule> FolderWalkRule::ForRoot(const QString& rootPath, FolderLinks links, int32_t maxLevel,
                                                      int64_t maxEntries) {
    const std::optional<FolderId> root = FolderIdOf(rootPath);
    if (!root) return std::nullopt;
    return FolderWalkRule(*root, links, maxLevel, maxEntries);
}

FolderVerdict FolderWalkRule::Check(const QString& path, int32_t level, std::span<const FolderId> onPath,
                                    FolderId* id) const {
    const QByteArray native = NativeName(path);
    struct stat info {};
    if (lstat(native.constData(), &info) != 0) return FolderVerdict::NotAFolder;
    const bool link = S_ISLNK(info.st_mode);
    // The second call replaces the link's own data with its target's; a dangling link ends here.
    if (link && stat(native.constData(), &info) != 0) return FolderVerdict::NotAFolder;
    if (!S_ISDIR(info.st_mode)) return FolderVerdict::NotAFolder;
    const FolderId folder = FolderIdOfStat(info);
    // Set for refused folders too, but left untouched for NotAFolder.
    if (id) *id = folder;
    if (link && links_ == FolderLinks::Skip) return FolderVerdict::Link;
    if (folder.device != root_.device) return FolderVerdict::OtherVolume;
    // Only the folders on the current path count, so one reached through two separate branches
    // passes both times.
    if (folder == root_ || std::find(onPath.begin(), onPath.end(), folder) != onPath.end())
        return FolderVerdict::OnPath;
    // Tested last, so TooDeep means that depth alone kept the folder out. With a maximum of 3,
    // level 2 enters and level 3 does not.
    if (level >= maxLevel_) return FolderVerdict::TooDeep;
    return FolderVerdict::Enter;
}

std::vector<FolderWalkRule::Step> FolderWalkRule::SubfoldersToEnter(const QString& folder, int32_t level,
                                                                   std::span<const FolderId> onPath, bool skipHidden,
                                                                   bool* tooDeep) const {
    std::vector<Step> found;
    const QStringList names =
        QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString& name : names) {
        if (skipHidden && name.startsWith(QLatin1Char('.'))) continue;
        Step step{QDir(folder).filePath(name), {}};
        const FolderVerdict verdict = Check(step.path, level, onPath, &step.id);
        // Never reset to false, so one flag can collect over many calls; the caller initialises
        // it.
        if (verdict == FolderVerdict::TooDeep && tooDeep) *tooDeep = true;
        if (verdict == FolderVerdict::Enter) found.push_back(std::move(step));
    }
    std::sort(found.begin(), found.end(), [](const Step& a, const Step& b) {
        const int order = a.path.compare(b.path, Qt::CaseInsensitive);
        // Names differing only in case tie above; the exact comparison keeps their order the same
        // on each run.
        return order != 0 ? order < 0 : a.path < b.path;
    });
    return found;
}

}  // namespace shell
