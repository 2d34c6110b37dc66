#pragma once
// The rule every reader of a folder tree keeps, so that no walk runs away:
// it stays on the volume it started on, never enters a folder that is
// already on its own path (a link back to a parent, two links to each
// other), follows folder links only where the reader wants them, opens no
// folder at the deepest level and holds no more entries than its cap. The
// reader tells its user when a cap ended the walk.

#include <QtCore/QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace shell {

// A folder as the file system knows it, whatever path leads to it.
struct FolderId {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FolderId&) const = default;
};

// The folder a path leads to, links followed; nullopt when the path leads
// to no folder.
std::optional<FolderId> FolderIdOf(const QString& path);

enum class FolderLinks { Follow, Skip };

// What the rule says of a subfolder.
enum class FolderVerdict {
    Enter,
    NotAFolder,   // a file, a link to a file, or gone
    Link,         // a link, and the reader follows none
    OtherVolume,  // a mount point, or a link leaving the volume
    OnPath,       // a folder the walk already stands in
    TooDeep,      // the folder sits at the deepest level: listed, not opened
};

class FolderWalkRule {
public:
    // maxLevel: the deepest level an entry may have (the root's folders have
    // level 0 or 1, as the reader counts); maxEntries: the entries a reader
    // holds at most.
    FolderWalkRule(FolderId root, FolderLinks links, int32_t maxLevel, int64_t maxEntries)
        : root_(root), links_(links), maxLevel_(maxLevel), maxEntries_(maxEntries) {}
    // The rule for a walk from the root folder; nullopt when the root is no folder.
    static std::optional<FolderWalkRule> ForRoot(const QString& rootPath, FolderLinks links, int32_t maxLevel,
                                                 int64_t maxEntries);

    // May the walk open the folder at the path, whose entry has the level,
    // below the folders on its way (the root's own id need not be there)?
    // *id (when given) receives the folder's id when it has one.
    FolderVerdict Check(const QString& path, int32_t level, std::span<const FolderId> onPath,
                        FolderId* id = nullptr) const;
    // Whether a reader holding that many entries may add more.
    bool HasRoom(int64_t entries) const { return entries < maxEntries_; }

    FolderId Root() const { return root_; }
    int32_t MaxLevel() const { return maxLevel_; }
    int64_t MaxEntries() const { return maxEntries_; }

    // A subfolder the walk may open, with the id that joins the path below it.
    struct Step {
        QString path;
        FolderId id;
    };
    // The subfolders of the folder (whose entries have the level) that Check
    // lets the walk open, as full paths sorted by name ignoring case; names
    // beginning with "." are left out when skipHidden. *tooDeep (when given)
    // becomes true when a subfolder stays closed for the depth cap.
    std::vector<Step> SubfoldersToEnter(const QString& folder, int32_t level, std::span<const FolderId> onPath,
                                        bool skipHidden, bool* tooDeep = nullptr) const;

private:
    FolderId root_;
    FolderLinks links_;
    int32_t maxLevel_;
    int64_t maxEntries_;
};

}  // namespace shell
