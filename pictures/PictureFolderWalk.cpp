/*
 * Lists picture folders one level at a time; the caller drives the descent by handing returned
 * folders back to Subfolders. The folder count and both cap flags belong to the whole walk, so
 * CapNote is complete only after the last call.
 */
#include "pictures/PictureFolderWalk.h"

#include "foundation/Localizer.h"

TPictureFolderWalk::TPictureFolderWalk(const QString& root, int32_t maxLevel, int64_t maxFolders)
    : rule_(shell::FolderWalkRule::ForRoot(root, shell::FolderLinks::Skip, maxLevel + 1, maxFolders)),
      maxLevel_(maxLevel) {
    if (rule_) root_ = Folder{root, 0, {}};
}

std::vector<TPictureFolderWalk::Folder> TPictureFolderWalk::Subfolders(const Folder& folder) {
    std::vector<Folder> found;
    if (!rule_) return found;
    const int32_t level = folder.level + 1;
    for (shell::FolderWalkRule::Step& step : rule_->SubfoldersToEnter(folder.path, level, folder.onPath, true, &tooDeep_)) {
        // Tested before counting: the folder that finds no room is neither counted nor returned.
        if (!rule_->HasRoom(opened_)) {
            full_ = true;
            break;
        }
        ++opened_;
        Folder sub{std::move(step.path), level, folder.onPath};
        sub.onPath.push_back(step.id);
        found.push_back(std::move(sub));
    }
    return found;
}

QString TPictureFolderWalk::CapNote() const {
    QStringList notes;
    if (tooDeep_) notes << LocalizedFormat("IDS_FOLDERDEEP", {maxLevel_});
    if (full_ && rule_) notes << LocalizedFormat("IDS_FOLDERFULL", {static_cast<int32_t>(rule_->MaxEntries())});
    return notes.join(QLatin1Char(' '));
}
