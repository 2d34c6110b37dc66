/*
 * Shows the home folder, the mounted volumes and their subfolders as a tree that reads a folder
 * when it is first needed. AddNode gives a node its record in nodes_, keyed by the item: the
 * folder it stands for, whether it was read, and whether the walk may open it. Expanding a node or
 * looking up a path reads through ListChildren, while Refresh compares folders already read with
 * the disk; both add subfolders through AddFolderNode, which applies the walk rule. DoItemDeletion
 * takes the record away with the item. SetActive(true) has to come first, since it creates the
 * home and drives nodes the rest hangs on.
 */
#include "controls/ZRFolderTree.h"

#include "controls/TreeExpander.h"
#include "controls/ZRDrivesList.h"

#include "foundation/Codepage1252.h"
#include "foundation/Localizer.h"
#include "platform/shell/NativeNames.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QSessionManager>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileIconProvider>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <vector>

namespace {

constexpr int kFolderPictureSize = 16;

// Gives a 16 by 16 picture in every case, so the image list keeps one entry per node kind and the
// picture numbers stay right. A null icon is replaced by the style's standard one; if that yields
// no pixmap either, the picture stays transparent. The pixmap may come in another size than asked
// for, hence the scaling.
gdi::Bitmap FolderPicture(const QIcon& icon, QStyle::StandardPixmap fallback) {
    QIcon shown = icon.isNull() ? QApplication::style()->standardIcon(fallback) : icon;
    QImage image(kFolderPictureSize, kFolderPictureSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QPixmap pixmap = shown.pixmap(kFolderPictureSize, kFolderPictureSize);
    if (!pixmap.isNull()) image = pixmap.toImage().scaled(kFolderPictureSize, kFolderPictureSize);
    return gdi::Bitmap(image);
}

// The pictures of the node kinds, in the order of TZRFolderTree::Picture.
std::unique_ptr<gdi::ImageList> FolderTreePictures(const QString& home) {
    const QFileIconProvider icons;
    auto list = std::make_unique<gdi::ImageList>(kFolderPictureSize, kFolderPictureSize);
    const QIcon folder = icons.icon(QFileIconProvider::Folder);
    list->Add(FolderPicture(folder, QStyle::SP_DirClosedIcon));
    list->Add(FolderPicture(QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon), QStyle::SP_DirOpenIcon));
    // Asked for the actual folder rather than a general type, so a special icon the desktop has
    // for the home folder is used.
    list->Add(FolderPicture(icons.icon(QFileInfo(home)), QStyle::SP_DirHomeIcon));
    list->Add(FolderPicture(icons.icon(QFileIconProvider::Computer), QStyle::SP_ComputerIcon));
    list->Add(FolderPicture(icons.icon(QFileIconProvider::Drive), QStyle::SP_DriveHDIcon));
    list->Add(FolderPicture(icons.icon(QFileIconProvider::Network), QStyle::SP_DriveNetIcon));
    list->Add(FolderPicture(icons.icon(QFileIconProvider::Trashcan), QStyle::SP_TrashIcon));
    return list;
}

// Stops at the first subfolder found; only a folder without subfolders is read to its end.
bool HasSubfolders(const QString& path) {
    shell::FolderReader reader(path);
    while (const std::optional<shell::FolderEntry> entry = reader.Next())
        if (entry->isFolder) return true;
    return false;
}

// Whether the folder path lies in or is the folder.
bool IsInFolder(const QString& path, const QString& folder) {
    // The added slash keeps /home/ab from counting as inside /home/a. The root needs its own test,
    // because "/" plus a slash would be "//", which starts no ordinary path.
    return folder == QLatin1String("/") || path == folder || path.startsWith(folder + u'/');
}

}  // namespace

// The member order in the class matters here: home_ is declared before pictures_, so it is ready
// when the pictures are made from it. No node exists yet after construction.
TZRFolderTree::TZRFolderTree(QWidget* parent, TVolumeSource volumes, QString homeFolder)
    : TMcTree(parent), volumes_(std::move(volumes)),
      home_(shell::VolumeRootPath(homeFolder.isEmpty() ? QDir::homePath() : homeFolder)),
      pictures_(FolderTreePictures(home_)) {
    SetUpdating(true);
    SetImages(pictures_.get());
    SetShowRoot(true);
    SetShowButtons(true);
    SetShowLines(true);
    SetDoInplaceEdit(false);
    SetUpdating(false);
    expander_ = new TTreeExpander(*this);
    // Lets a running expansion stop at the folder cap; HasRoomForFolders also tells the user why.
    expander_->MayGoOn = [this](TMcTreeItem*) { return HasRoomForFolders(); };
    QObject::connect(&Localizer(), &TLocalizer::LanguageChanged, this, [this] { RenameSpecialNodes(); });
    // The session question needs a QGuiApplication; under a plain QCoreApplication the cast gives
    // null and nothing is connected. With this as the context object, the connection ends with the
    // tree.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QObject::connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
            if (!QueryEndSession()) manager.cancel();
        });
    }
}

// The expansion is stopped and its callback dropped while the members they use still exist. The
// images are detached because pictures_ is destroyed before the base class, which would otherwise
// keep a pointer to a deleted list.
TZRFolderTree::~TZRFolderTree() {
    expander_->Cancel();
    expander_->MayGoOn = nullptr;
    SetImages(nullptr);
}

void TZRFolderTree::SetActive(bool value) {
    if (value == active_) return;
    active_ = value;
    if (!active_) {
        SetUpdating(true);
        Items().Clear();
        // The drives node went with the others, so the pointer must not outlive it.
        drivesNode_ = nullptr;
        SetUpdating(false);
        return;
    }
    // The options come after the fill, because the network and wastebasket nodes are added below
    // the home node that Fill creates.
    Fill();
    ApplyFolderOptions();
    if (TMcTreeItem* first = RootItem()->GetFirstChild()) ScrollItemToTop(first);
}

// While the tree is inactive the value is just stored, and SetActive applies it. foVirtualFirst is
// read when a node is added, so changing it does not move nodes already there.
void TZRFolderTree::SetFolderOptions(SFolderOption value) {
    options_ = value;
    if (active_) ApplyFolderOptions();
}

// The texts are made anew from the names in the records, not from the texts on show, so going from
// upper case back to dmAsis restores the original spelling.
void TZRFolderTree::SetDisplayMode(TDisplayMode value) {
    displayMode_ = value;
    if (!active_) return;
    SetUpdating(true);
    for (TMcTreeItem* item : AllItems()) ApplyDisplayMode(item);
    SetUpdating(false);
}

std::string TZRFolderTree::Shown(const QString& name) const {
    switch (displayMode_) {
    case TDisplayMode::dmUppercase: return UnicodeToMarkedAnsi(shell::ShownName(name, shell::NameCase::Upper));
    case TDisplayMode::dmLowercase: return UnicodeToMarkedAnsi(shell::ShownName(name, shell::NameCase::Lower));
    case TDisplayMode::dmAsis: break;
    }
    return UnicodeToMarkedAnsi(shell::ShownName(name));
}

void TZRFolderTree::ApplyDisplayMode(TMcTreeItem* item) {
    if (const TFolderNode* node = NodeOf(item)) item->SetText(Shown(node->name));
}

// The position is decided in this order: in front of the node before when one is given, first
// below the parent for a non-folder node under foVirtualFirst, otherwise last. The text is taken
// from node.name before the record is moved into nodes_.
TMcTreeItem* TZRFolderTree::AddNode(TMcTreeItem* parent, TFolderNode node, Picture picture, bool hasChildren,
                                    TMcTreeItem* before) {
    const bool virtualFirst = node.kind != TFolderNode::kFolder && options_.testFlag(foVirtualFirst);
    TMcTreeItem* item = before         ? Items().Insert(before, Shown(node.name))
                        : virtualFirst ? Items().AddChildFirst(parent, Shown(node.name))
                                       : Items().AddChild(parent, Shown(node.name));
    item->SetImageIndex(picture);
    // Plain folders have a second, open picture; the other kinds use the same one twice.
    item->SetStateImageIndex(picture == kFolderPicture ? kOpenFolderPicture : picture);
    // A forced button promises children that have not been read yet. ListChildren takes the force
    // away once they have.
    item->SetForceButtons(hasChildren);
    nodes_[item] = std::move(node);
    return item;
}

namespace {

QString SpecialNodeName(TFolderNode::Kind kind) {
    switch (kind) {
    case TFolderNode::kHome: return LocalizedText("IDS_FOLDERTREEHOME");
    case TFolderNode::kDrives: return LocalizedText("IDS_FOLDERTREEDRIVES");
    case TFolderNode::kNetwork: return LocalizedText("IDS_FOLDERTREENETWORK");
    case TFolderNode::kRecycleBin: return LocalizedText("IDS_FOLDERTREERECYCLEBIN");
    case TFolderNode::kFolder: break;
    }
    return QString();
}

}  // namespace

TMcTreeItem* TZRFolderTree::AddSpecialNode(TFolderNode::Kind kind) {
    // Indexed by the value of TFolderNode::Kind, so the order must follow that enum: kDrives is 3
    // and picks kDrivesPicture, kHome is 4 and picks kHomePicture. A new kind needs an entry at
    // its own number.
    static constexpr Picture kPictures[] = {kFolderPicture, kNetworkPicture, kRecycleBinPicture, kDrivesPicture,
                                            kHomePicture};
    // Null while the tree is empty, which puts the first node added at the top. The home node
    // therefore has to be added before the other special nodes.
    TMcTreeItem* root = RootItem()->GetFirstChild();
    return AddNode(root, {kind == TFolderNode::kHome ? home_ : QString(), SpecialNodeName(kind), kind},
                   kPictures[kind], kind == TFolderNode::kDrives || kind == TFolderNode::kHome);
}

void TZRFolderTree::RenameSpecialNodes() {
    SetUpdating(true);
    // Names and texts change here but no node is added or removed, so the iteration over nodes_
    // stays valid. The cast is needed because the map's keys are pointers to const items.
    for (auto& [item, node] : nodes_) {
        if (node.kind == TFolderNode::kFolder) continue;
        node.name = SpecialNodeName(node.kind);
        ApplyDisplayMode(const_cast<TMcTreeItem*>(item));
    }
    SetUpdating(false);
}

// The drives node is added before the home folder is listed, so it stands above the subfolders.
void TZRFolderTree::Fill() {
    SetUpdating(true);
    TMcTreeItem* home = AddSpecialNode(TFolderNode::kHome);
    drivesNode_ = AddSpecialNode(TFolderNode::kDrives);
    ListChildren(home);
    // ListChildren returns early when the home folder cannot be read and then leaves the forced
    // button on. Clearing it here is right in both cases, since the drives node is already a
    // child.
    home->SetForceButtons(false);
    home->Expand(false);
    drivesNode_->Expand(false);
    SetUpdating(false);
}

// Looks at the direct children of the home node, where AddSpecialNode puts these nodes. An empty
// tree gives nullptr.
TMcTreeItem* TZRFolderTree::ChildOfKind(TFolderNode::Kind kind) const {
    const TMcTreeItem* root = RootItem()->GetFirstChild();
    for (TMcTreeItem* child = root ? root->GetFirstChild() : nullptr; child; child = child->GetNextSibling()) {
        const TFolderNode* node = NodeOf(child);
        if (node && node->kind == kind) return child;
    }
    return nullptr;
}

void TZRFolderTree::ApplyFolderOptions() {
    SetUpdating(true);
    const std::pair<TFolderOption, TFolderNode::Kind> specials[] = {
        {foRecycleBin, TFolderNode::kRecycleBin}, {foNetworkNeighborhood, TFolderNode::kNetwork}};
    // A node is added when its option is set and it is missing, and deleted when the option is off
    // and it is there. Applying the same options twice changes nothing.
    for (const auto& [option, kind] : specials) {
        TMcTreeItem* present = ChildOfKind(kind);
        if (options_.testFlag(option) && !present) {
            AddSpecialNode(kind);
        } else if (!options_.testFlag(option) && present) {
            present->Delete();
        }
    }
    SetUpdating(false);
}

// The pointer leads into nodes_ and is good until that item's record is erased. A null item has no
// record and gives nullptr, so FocusedItem() can be passed without a test.
const TFolderNode* TZRFolderTree::NodeOf(const TMcTreeItem* item) const {
    const auto it = nodes_.find(item);
    return it == nodes_.end() ? nullptr : &it->second;
}

QString TZRFolderTree::PathOf(const TMcTreeItem* item) const {
    const TFolderNode* node = NodeOf(item);
    if (!node || (node->kind != TFolderNode::kFolder && node->kind != TFolderNode::kHome)) return QString();
    return node->path;
}

QString TZRFolderTree::GetSelectedPath() const { return PathOf(FocusedItem()); }

// Reads a node's children at its first opening. A node that has children or was listed before is
// not read again, and a folder that cannot be read refuses the expansion through canProcess.
void TZRFolderTree::DoItemExpanding(TMcTreeItem* item, bool& canProcess) {
    const TFolderNode* node = NodeOf(item);
    if (node && !node->listed && !item->HasChildren()) {
        if (!ListChildren(item)) canProcess = false;
    }
    TMcTree::DoItemExpanding(item, canProcess);
}

// The expander and drivesNode_ must let go of the item here, or they would keep a pointer to a
// deleted one. The record goes last.
void TZRFolderTree::DoItemDeletion(TMcTreeItem* item) {
    TMcTree::DoItemDeletion(item);
    expander_->Forget(item);
    if (item == drivesNode_) drivesNode_ = nullptr;
    nodes_.erase(item);
}

void TZRFolderTree::DoDblClick() {
    // Done before the base class handles the double-click, so that it meets the node as renewed by
    // the check.
    CheckSelection();
    TMcTree::DoDblClick();
}

bool TZRFolderTree::ListChildren(TMcTreeItem* item) {
    // This reference stays good while children are added below: an unordered_map does not move its
    // elements when it grows.
    TFolderNode& node = nodes_[item];
    if (node.kind != TFolderNode::kFolder && node.kind != TFolderNode::kHome && node.kind != TFolderNode::kDrives)
        return true;
    // The early returns leave listed false, so a later expansion tries the folder again.
    if (node.kind != TFolderNode::kDrives && !shell::IsReadableFolder(node.path)) return false;
    // A volume or the home folder is the start of its walk; other folders
    // were let in (or not) when they were listed.
    const bool walkStart = node.kind == TFolderNode::kHome || item->GetParent() == drivesNode_;
    if (walkStart && !node.folder) node.folder = shell::FolderIdOf(node.path);
    // A folder without an id was refused by the walk rule in AddFolderNode and is not read.
    if (node.kind != TFolderNode::kDrives && !node.folder) return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    SetUpdating(true);
    node.listed = true;
    if (node.kind == TFolderNode::kDrives) {
        ListVolumes(item);
    } else {
        ListFolders(item);
    }
    // The button now follows the real children, so a folder found empty loses it.
    item->SetForceButtons(false);
    SetUpdating(false);
    QGuiApplication::restoreOverrideCursor();
    return true;
}

// Without a volume source the drives node simply has no children.
std::vector<shell::Volume> TZRFolderTree::Volumes() const {
    return volumes_ ? volumes_() : std::vector<shell::Volume>();
}

// A volume gets its button without a look at its contents, and its record has no folder id yet.
// ListChildren fetches the id when the volume is opened, so listing the drives does not have to
// read them.
void TZRFolderTree::ListVolumes(TMcTreeItem* item) {
    for (const shell::Volume& volume : Volumes()) {
        AddNode(item, {volume.rootPath, TZRDrivesList::DisplayName(volume), TFolderNode::kFolder}, kVolumePicture,
                true);
    }
}

namespace {

// Ignoring case; names that differ only in case in a fixed order.
bool NameBefore(const QString& a, const QString& b) {
    // "docs" and "Docs" are equal in the first comparison; the second then puts "Docs" first,
    // because D has the lower code. RelistFolders relies on this fixed order when it walks two
    // lists side by side.
    const int byLetters = QString::compare(a, b, Qt::CaseInsensitive);
    return byLetters != 0 ? byLetters < 0 : a < b;
}

// The subfolders' names, hidden ones too, sorted by NameBefore; names that
// are no UTF-8 keep their bytes (shell::NameFromNative).
QStringList SubfolderNames(const QString& path) {
    QStringList names;
    shell::FolderReader reader(path);
    while (const std::optional<shell::FolderEntry> entry = reader.Next())
        if (entry->isFolder) names << entry->name;
    std::sort(names.begin(), names.end(), NameBefore);
    return names;
}

}  // namespace

// The subfolders after the nodes that are no folders.
void TZRFolderTree::ListFolders(TMcTreeItem* item) {
    // The names are read completely before the first node is added. At the cap the loop ends and
    // the remaining subfolders stay out of the tree, although the node counts as listed.
    for (const QString& name : SubfolderNames(nodes_[item].path)) {
        if (!HasRoomForFolders()) break;
        AddFolderNode(item, name);
    }
}

// A subfolder may be opened when the folder rule lets the walk in: never
// back into a folder on its own path, never off its volume, not below the
// deepest level.
TMcTreeItem* TZRFolderTree::AddFolderNode(TMcTreeItem* parent, const QString& name, TMcTreeItem* before) {
    const QString child = shell::JoinVolumePath(nodes_[parent].path, name);
    const std::vector<shell::FolderId> onPath = FoldersOnPath(parent);
    TFolderNode node{child, name, TFolderNode::kFolder};
    bool hasChildren = false;
    // An empty path means that some folder above has no id. The new node then gets neither id nor
    // button and cannot be opened.
    if (!onPath.empty()) {
        // The last id on the path is that of the volume or home folder where the walk starts.
        const shell::FolderWalkRule rule(onPath.back(), shell::FolderLinks::Follow, kMaxFolderLevel, kMaxFolders);
        shell::FolderId id;
        // The length of the path is the level of the child: directly in the home folder the path
        // holds one id and the level is 1, one folder further down it is 2.
        const shell::FolderVerdict verdict = rule.Check(child, static_cast<int32_t>(onPath.size()), onPath, &id);
        if (verdict == shell::FolderVerdict::Enter) {
            node.folder = id;
            // An unreadable folder keeps a button because it cannot be told whether it has
            // subfolders; ListChildren refuses it when it is opened.
            hasChildren = !shell::IsReadableFolder(child) || HasSubfolders(child);
        } else if (verdict == shell::FolderVerdict::TooDeep && HasSubfolders(child)) {
            Tell(LocalizedFormat("IDS_FOLDERDEEP", {static_cast<int>(kMaxFolderLevel)}));
        }
    }
    return AddNode(parent, std::move(node), kFolderPicture, hasChildren, before);
}

// For a folder b in a in the home folder this gives the ids of b, a and home, in that order. It
// gives an empty list when a node on the way has no id, or when the walk up meets neither a volume
// nor the home node.
std::vector<shell::FolderId> TZRFolderTree::FoldersOnPath(const TMcTreeItem* item) const {
    std::vector<shell::FolderId> onPath;
    for (const TMcTreeItem* up = item; up; up = up->GetParent()) {
        const TFolderNode* node = NodeOf(up);
        if (!node || !node->folder) break;
        onPath.push_back(*node->folder);
        if (node->kind == TFolderNode::kHome || up->GetParent() == drivesNode_) return onPath;
    }
    return {};
}

bool TZRFolderTree::HasRoomForFolders() {
    // Every record counts, those of volumes and special nodes too. With 99,999 records there is
    // room for one more node; at 100,000 the notice is given.
    if (static_cast<int64_t>(nodes_.size()) < kMaxFolders) return true;
    Tell(LocalizedFormat("IDS_FOLDERFULL", {static_cast<int>(kMaxFolders)}));
    return false;
}

// The text is kept for Notice() even when nobody sees it. A handler replaces the tip, and a hidden
// tree shows none.
void TZRFolderTree::Tell(const QString& notice) {
    notice_ = notice;
    if (OnNotice) {
        OnNotice(*this, notice);
    } else if (isVisible()) {
        QToolTip::showText(mapToGlobal(QPoint(0, height())), notice, this);
    }
}

void TZRFolderTree::ExpandBelow(TMcTreeItem* item) { expander_->Start(item); }

bool TZRFolderTree::Expanding() const { return expander_->Running(); }

// A key handled here is set to 0 before the base class gets it, so that it does not act on the
// same key again. Escape is taken just while an expansion runs; otherwise it passes through
// unchanged.
void TZRFolderTree::DoKeyDown(int& key, Qt::KeyboardModifiers shift) {
    if (key == Qt::Key_Asterisk && FocusedItem()) {
        ExpandBelow(FocusedItem());
        key = 0;
    } else if (key == Qt::Key_Escape && Expanding()) {
        expander_->Cancel();
        Tell(LocalizedText("IDS_FOLDEROPENSTOPPED"));
        escapeTaken_ = true;
        key = 0;
    }
    TMcTree::DoKeyDown(key, shift);
}

// An Escape that stopped the opening does not close the window too.
void TZRFolderTree::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && escapeTaken_) {
        escapeTaken_ = false;
        event->accept();
        return;
    }
    TMcTree::keyPressEvent(event);
}

void TZRFolderTree::Refresh() {
    TMcTreeItem* home = RootItem()->GetFirstChild();
    if (!active_ || !home) return;
    SetUpdating(true);
    RefreshNode(home);
    SetUpdating(false);
}

// Folders read before are read again; one not read yet only gets its button
// right. A volume not opened yet is not touched: it may be slow to wake.
void TZRFolderTree::RefreshNode(TMcTreeItem* item) {
    const TFolderNode* node = NodeOf(item);
    if (!node) return;
    const bool folder = node->kind == TFolderNode::kFolder || node->kind == TFolderNode::kHome;
    if (folder && node->listed) {
        RelistFolders(item);
    } else if (folder && node->folder && !item->HasChildren() && item->GetParent() != drivesNode_) {
        // A folder whose id cannot be had keeps its button as it is.
        if (shell::FolderIdOf(node->path))
            item->SetForceButtons(!shell::IsReadableFolder(node->path) || HasSubfolders(node->path));
    }
    // Comes after RelistFolders, so it meets the children that remain and the new ones. The call
    // for a child changes nodes below that child, not its siblings, so the step to the next one is
    // sound.
    for (TMcTreeItem* child = item->GetFirstChild(); child; child = child->GetNextSibling()) RefreshNode(child);
}

// Both lists are sorted the same way, so one walk finds the folders that
// came and those that went.
void TZRFolderTree::RelistFolders(TMcTreeItem* item) {
    // Collects just the folder nodes. Under the home node this leaves out the drives, network and
    // wastebasket nodes, which have no counterpart on disk and must survive.
    std::vector<TMcTreeItem*> shown;
    for (TMcTreeItem* child = item->GetFirstChild(); child; child = child->GetNextSibling()) {
        const TFolderNode* node = NodeOf(child);
        if (node && node->kind == TFolderNode::kFolder) shown.push_back(child);
    }
    const QStringList names = SubfolderNames(nodes_[item].path);
    auto next = shown.begin();
    // With a, c, d on show and a, b, d on disk: a matches and is kept, b is inserted before c, c
    // sorts before d and is deleted, d matches. Shown nodes left after the last name are deleted
    // too. Matching nodes are not touched, so they keep their subfolders and the selection.
    for (const QString& name : names) {
        while (next != shown.end() && NameBefore(nodes_[*next].name, name)) (*next++)->Delete();
        if (next != shown.end() && nodes_[*next].name == name) {
            ++next;
        } else {
            AddFolderNode(item, name, next == shown.end() ? nullptr : *next);
        }
    }
    while (next != shown.end()) (*next++)->Delete();
}

// With mayList false this answers from what was already read and leaves the disk alone. A failed
// read needs no test, since the loop then finds no child. Nodes that are no folders have an empty
// path and do not match.
TMcTreeItem* TZRFolderTree::ChildWithPath(TMcTreeItem* parent, const QString& path, bool mayList) {
    if (!parent) return nullptr;
    const TFolderNode* node = NodeOf(parent);
    if (node && !node->listed && !parent->HasChildren()) {
        if (!mayList) return nullptr;
        ListChildren(parent);
    }
    for (TMcTreeItem* child = parent->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (PathOf(child) == path) return child;
    }
    return nullptr;
}

// The node of a folder: from the home node when the folder is in the home
// folder, otherwise from the node of the volume that holds it; then one
// folder name after the other. The deepest node found when a name is
// missing.
TMcTreeItem* TZRFolderTree::FindNode(const QString& path, bool mayList) {
    TMcTreeItem* home = RootItem()->GetFirstChild();
    if (!home || path.isEmpty()) return nullptr;
    TMcTreeItem* current = nullptr;
    // A home folder of "/" would claim every path, so in that case the volumes decide.
    if (IsInFolder(path, home_) && home_ != QLatin1String("/")) {
        current = home;
    } else {
        const std::vector<shell::Volume> volumes = Volumes();
        const shell::Volume* volume = VolumeOfFolder(volumes, path);
        if (!volume) return nullptr;
        current = ChildWithPath(drivesNode_, volume->rootPath, mayList);
    }
    if (!current) return nullptr;
    QString reached = PathOf(current);
    // For /home/u/docs/x reached from /home/u the rest is "/docs/x", giving docs and x; skipping
    // empty parts drops the leading slash. From the volume "/" the rest has no leading slash and
    // splits the same way.
    const QStringList names = path.mid(reached.size()).split(u'/', Qt::SkipEmptyParts);
    for (const QString& name : names) {
        // Joined as in AddFolderNode, so the two strings can be compared directly.
        reached = shell::JoinVolumePath(reached, name);
        TMcTreeItem* next = ChildWithPath(current, reached, mayList);
        // A caller that may list gets the deepest node found; one that may not gets the exact node
        // or nothing.
        if (!next) return mayList ? current : nullptr;
        current = next;
    }
    return current;
}

TMcTreeItem* TZRFolderTree::SelectPath(const QString& path) {
    const QString folder = shell::VolumeRootPath(path);
    TMcTreeItem* item = FindNode(folder, true);
    SetUpdating(true);
    if (item) {
        // Opens the parents so that the node can be scrolled into view.
        for (TMcTreeItem* up = item->GetParent(); up; up = up->GetParent()) up->Expand(false);
    }
    SetSelectedItem(item);
    FocusItem(item, true);
    SetUpdating(false);
    if (!item) return nullptr;
    MakeItemVisible(item);
    const QString selected = PathOf(item);
    // The path exists in the tree but no longer on disk. RefreshVolume may delete the item, so it
    // must not be returned.
    if (!selected.isEmpty() && !shell::FolderIdOf(selected)) {
        RefreshVolume(selected);
        return nullptr;
    }
    return item;
}

// A selected folder that vanished refreshes its volume; a volume or a node
// that is no folder gets its expand button back.
void TZRFolderTree::CheckSelection() {
    TMcTreeItem* item = FocusedItem();
    const TFolderNode* node = NodeOf(item);
    if (!node) return;
    const bool volumeRoot = node->kind == TFolderNode::kFolder && item->GetParent() == drivesNode_;
    if (PathOf(item).isEmpty() || volumeRoot) {
        if (!item->HasChildren()) item->SetForceButtons(true);
        // A volume that had no folders when it was read lost its button and counted as listed.
        // Undoing both lets the next opening read it again.
        nodes_[item].listed = false;
    } else if (!shell::FolderIdOf(node->path)) {
        RefreshVolume(node->path);
    }
}

// Reads the volume's name again; the volume node forgets its folders and
// closes, to be read again when opened.
void TZRFolderTree::RefreshVolume(const QString& path) {
    // The path may be a reference into a record that the deletions further down erase, as when
    // CheckSelection passes node->path. It must not be used after them.
    if (!drivesNode_) return;
    const std::vector<shell::Volume> volumes = Volumes();
    const shell::Volume* volume = VolumeOfFolder(volumes, path);
    if (!volume) return;
    TMcTreeItem* item = nullptr;
    for (TMcTreeItem* child = drivesNode_->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (PathOf(child) == volume->rootPath) item = child;
    }
    if (!item) return;
    const QString name = TZRDrivesList::DisplayName(*volume);
    TFolderNode& node = nodes_[item];
    SetUpdating(true);
    // The selected item may be among the children about to be deleted, so the selection is dropped
    // first.
    SetSelectedItem(nullptr);
    item->Collapse(false);
    while (TMcTreeItem* child = item->GetFirstChild()) child->Delete();
    node.name = name;
    // With no children left and listed false, DoItemExpanding reads the volume again at the next
    // opening; the forced button makes that possible.
    node.listed = false;
    item->SetForceButtons(true);
    ApplyDisplayMode(item);
    SetUpdating(false);
}

// Runs when the session manager asks for a commit; a handler that sets the flag to false makes the
// constructor's connection cancel the session end.
bool TZRFolderTree::QueryEndSession() {
    bool canEndSession = true;
    if (OnEndSessionQuery) OnEndSessionQuery(*this, canEndSession);
    return canEndSession;
}
