#pragma once
// Walking down a folder of pictures: the walk stays on the volume of the
// folder it starts in and follows no links, so that a link back to a parent
// folder, or to the home folder, neither leads it round in circles nor
// through the whole disk.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <sys/types.h>

#include <optional>

// The volume a folder lies on; none when it cannot be read.
std::optional<dev_t> FolderVolume(const QString& folder);

// The sub-folders of a folder to walk into, as full paths sorted by name
// ignoring case: not hidden (no leading "."), no links, and on the volume.
// Without a volume there are none.
QStringList WalkableSubfolders(const QString& folder, std::optional<dev_t> volume);
