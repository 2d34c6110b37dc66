/*
 * Reads the device number of a folder and lists the subfolders that lie on a given device.
 */
#include "pictures/PictureFolders.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sys/stat.h>

#include <algorithm>

std::optional<dev_t> FolderVolume(const QString& folder) {
    struct stat info {};
    // stat follows links, so a start folder that is itself a link gives its target's volume.
    if (stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
    return info.st_dev;
}

QStringList WalkableSubfolders(const QString& folder, std::optional<dev_t> volume) {
    QStringList found;
    if (!volume) return found;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().startsWith(QLatin1Char('.')) || entry.isSymLink()) continue;
        struct stat info {};
        const QByteArray path = QFile::encodeName(entry.absoluteFilePath());
        // lstat looks at the entry itself and not at a link's target; a folder with another volume
        // mounted on it fails on st_dev.
        if (lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_dev != *volume) continue;
        found << entry.absoluteFilePath();
    }
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        // Paths that differ only in case are ordered by the exact comparison, which keeps the
        // order fixed.
        return order != 0 ? order < 0 : a < b;
    });
    return found;
}
