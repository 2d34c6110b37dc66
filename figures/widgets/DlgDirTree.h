#pragma once
// The directory-listing wizard, three pages: the volume to list, its folder
// tree with check boxes and the size, type, date and time of every file
// (folders are read when they are opened and forgotten when closed), and the
// look of the listing over a live preview. The result is a directory
// listing (TZRTreeData) as the listing figure keeps it.

#include "content/TreeImageList.h"
#include "content/ZRTreeData.h"
#include "controls/DriveLines.h"
#include "figures/FigureDialogs.h"
#include "foundation/widgets/LocalizerForm.h"
#include "platform/gdi/ImageList.h"
#include "platform/shell/FolderWalkRule.h"
#include "treectl/support/McHashList.h"

#include <QtCore/QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QCheckBox;
class QDateTime;
class QIcon;
class QTimer;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QWidget;
class TMcTree;
class TMcTreeItem;
class TTreeExpander;
class TZRDrivesList;

class TDlgDirTree : public TLocalizerDialog {
    Q_OBJECT
public:
    explicit TDlgDirTree(QWidget* parent = nullptr, TVolumeSource volumes = SystemVolumeSource());
    ~TDlgDirTree() override;

    // A new listing starts on the volume page; an existing one on the look
    // page, from where its tree page shows the folders it was made of, to
    // be opened and chosen again.
    void LoadFromData(const TZRTreeData& data);
    TZRTreeData& TreeData() { return *treeData_; }
    // Where the listing prints: the preview shows it in that box and font,
    // and the look page says when its names cannot fit there. Without a
    // place the preview fills its panel in a font of 8 points.
    void SetPlace(const TListingPlace& place);

    int CurrentPage() const { return currentPage_; }
    void SetPage(int page);
    void Next();
    void Back();

    // The tree of the volume (or folder) at the root path, its first level read.
    void BuildDriveTree(const QString& rootPath);
    // The most entries the tree takes, volume included: as many as a stored
    // listing holds (tests lower it); applies from the next BuildDriveTree.
    void SetMaxEntries(int64_t count) { maxEntries_ = count; }
    // Reads the folder's entries as checked children, folders first. A
    // subfolder is opened later only when the folder rule lets the walk in
    // (never back into a folder on its own path, never off the volume, not
    // below the listing's deepest level); no more entries are read than a
    // listing holds. Names that are no UTF-8 are listed with their odd bytes
    // written "\xNN" and opened by their own bytes. A small folder is read at
    // once; a large one in slices from the event loop, so that the window
    // answers meanwhile: its entries show when they are all read and sorted.
    void LoadFolder(TMcTreeItem* item);
    // True while a folder is being read.
    bool ReadingFolders() const { return !reads_.empty(); }
    // Reads the folders being read to their end now.
    void FinishReading();
    // The entries a slice of reading reads or shows at most, and that are
    // sorted at once; tests lower it, so that small folders are read in
    // slices and sorted in several runs too.
    void SetReadStep(int entries) { readStep_ = entries; }
    // Opens the item and everything below it, a few folders at a time, so
    // that the window answers; Escape ends it.
    void ExpandBelow(TMcTreeItem* item);
    bool Expanding() const;
    void StopExpanding();
    // The listing from the tree: every item in tree order, the tree lines
    // and the last visible entries worked out, the icons copied.
    void StoreTreeToData();
    // The tree from the listing.
    void FillTreeFromData();
    // A checked item checks its ancestors and leaves what it holds as it
    // is, so that a folder can be listed without its files; an unchecked
    // one unchecks its whole subtree.
    void ItemChecked(TMcTreeItem* item);
    void CheckAll();
    // Every item but the volume unchecked.
    void UncheckAll();
    QString PathOf(const TMcTreeItem* item) const;

    // The size column of a file: whole kilobytes, at least 1, with
    // thousands separators, then " KB".
    static QString SizeText(qint64 bytes);
    // The date and time columns of a file: the date in the language's short
    // order with a four-digit year, the time with seconds.
    static QString DateText(const QDateTime& stamp);
    static QString TimeText(const QDateTime& stamp);

    QStackedWidget* Pages;
    TZRDrivesList* lbDrives;
    QLabel* lblLaufwerkFehlt;  // shown when the volume of a listing opened again is not there
    TMcTree* Tree;
    QCheckBox* cbAstlinien;
    QCheckBox* cbIcons;
    QCheckBox* cbPlusMinus;
    QCheckBox* cbDateigroesse;
    QCheckBox* cbDateityp;
    QCheckBox* cbDateidatum;
    QCheckBox* cbDateiUhrzeit;
    QRadioButton* rbSpalten[3];
    QWidget* Preview;
    QLabel* lblNamen;  // shown when the names cannot fit the listing's columns
    QLabel* lblHinweis;  // notices of the tree page: caps reached, opening in progress
    QLabel* lblHaeckchen;
    QPushButton* BtnAlle;
    QPushButton* BtnKeiner;
    QPushButton* BtnZurueck;
    QPushButton* BtnWeiter;
    QPushButton* BtnAbbrechen;

protected:
    void AfterLocalize() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* DrivePage(TVolumeSource volumes);
    QWidget* TreePage();
    QWidget* LayoutPage();
    void BindTreeEvents();
    struct ReadEntry;
    struct FolderRead;
    // An entry named as shell::NameFromNative gives the name, shown as the
    // user reads it (shown: shell::ShownName of it).
    TMcTreeItem* AddEntry(TMcTreeItem* parent, const QString& path, const QString& name, const QString& shown);
    // The name as the listing stores it (NameToMarkedAnsi).
    std::string StoredName(const TMcTreeItem* item) const;
    void AddReadEntry(const FolderRead& read, const ReadEntry& entry);
    // The icon of the key (a type), from the cache unless the entry has an icon of its own.
    int32_t IconIndex(const QString& key, bool ownIcon, const std::function<QIcon()>& icon);
    // One slice of the first folder being read; false when the work is done.
    bool ReadSlice(int units);
    void ScheduleReading();
    // Drops the reading of the item's folder and of the folders below it.
    void StopReadingBelow(const TMcTreeItem* item);
    // The page shown with its buttons, nothing else done.
    void ShowPage(int page);
    void SyncLayoutControls();
    void LayoutClicked();
    // The preview repainted, and the note when names or shown fields cannot fit.
    void LookChanged();
    QString RoomNote(const TZRTreeData::Room& room) const;
    void MarkLastVisible(int32_t entry);
    void RestoreFolder(TMcTreeItem* item, const TZRTreeItem& entry);
    void StartVolume(TMcTreeItem* top, const QString& rootPath);
    // Builds the tree of the volume chosen, unless the tree shows it.
    void LeaveDrivePage();
    // The volume page's note of a listing's volume that is not there, while no other is chosen.
    void ShowMissingVolume();
    void UncheckSubtree(TMcTreeItem* item);
    bool MayOpen(const TMcTreeItem* item);
    // The folders from the volume down to the item.
    std::vector<shell::FolderId> FoldersOnPath(const TMcTreeItem* item) const;
    void AddNotice(const QString& notice);
    void AddFullNotice();

    std::unique_ptr<TZRTreeData> treeData_;
    TListingPlace place_;
    gdi::ImageList images_{16, 16};
    TTreeImageList icons_;
    TMcHashList iconCache_;
    std::unordered_map<const TMcTreeItem*, QString> paths_;
    // The stored names that differ from the item's text: names with bytes
    // that are no UTF-8, which the tree shows written out as "\xFF".
    std::unordered_map<const TMcTreeItem*, std::string> storedNames_;
    // The folders the rule lets the walk open, by item.
    std::unordered_map<const TMcTreeItem*, shell::FolderId> folders_;
    std::optional<shell::FolderWalkRule> rule_;
    QString treeRoot_;       // the volume the tree shows
    QString missingVolume_;  // the volume of the listing opened again, when it is not there
    // The folders being read, the first one now; the others wait.
    std::deque<std::unique_ptr<FolderRead>> reads_;
    QTimer* readTimer_ = nullptr;
    int readStep_ = 0;  // 0: slices end by time, runs of 4096 entries
    int64_t maxEntries_ = TZRTreeData::kMaxItems;
    TTreeExpander* expander_ = nullptr;
    QStringList notices_;
    int currentPage_ = 0;
    bool restoring_ = false;
    bool syncingLayout_ = false;
    bool propagating_ = false;
};

// The wizard on the listing that prints in the place; on OK the listing
// takes the wizard's and the answer is true.
bool EditDirectoryTree(TZRTreeData& data, const TListingPlace& place, QWidget* parent);
