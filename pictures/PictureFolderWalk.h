#pragma once
// A walk down a folder of pictures and its subfolders under the folder rule
// (shell::FolderWalkRule): it follows no links, leaves hidden folders out,
// stays on the start folder's volume, never enters a folder already on its
// path (a bind mount that leads back up) and ends at a depth and a count of
// folders, which its note then tells the user.

#include "platform/shell/FolderWalkRule.h"

#include <QtCore/QString>

#include <cstdint>
#include <optional>
#include <vector>

class TPictureFolderWalk {
public:
    static constexpr int32_t kMaxLevel = 32;       // levels below the start folder
    static constexpr int64_t kMaxFolders = 10000;  // folders opened below it

    struct Folder {
        QString path;
        int32_t level = 0;  // 0 for the start folder
        std::vector<shell::FolderId> onPath;  // the folders below the start folder down to this one
    };

    explicit TPictureFolderWalk(const QString& root, int32_t maxLevel = kMaxLevel, int64_t maxFolders = kMaxFolders);

    // The start folder; none when the path leads to no folder.
    const std::optional<Folder>& Root() const { return root_; }
    // The subfolders of a folder of this walk that it goes into, sorted by
    // name ignoring case; once the count is reached, no more.
    std::vector<Folder> Subfolders(const Folder& folder);
    // What a cap left out, in the user's words; empty when the walk was whole.
    QString CapNote() const;

private:
    std::optional<shell::FolderWalkRule> rule_;
    std::optional<Folder> root_;
    int32_t maxLevel_;
    int64_t opened_ = 0;
    bool tooDeep_ = false;
    bool full_ = false;
};
