#include "treectl/items/McTreeItems.h"

#include "treectl/items/McUpdateBracket.h"
#include "treectl/support/McSortByAddress.h"

#include "foundation/Stream.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <vector>

TMcTreeItems::TMcTreeItems(TMcTreeHost& tree) : tree_(&tree), root_(std::make_unique<TMcTreeItem>(tree)) {
    root_->root_ = root_.get();
    root_->collection_ = this;
    root_->SetStateBit(TMcTreeItem::kExpanded, true);
}

TMcTreeItems::~TMcTreeItems() {
    {
        TMcUpdateBracket bracket(*tree_);
        tree_->ResetWidthCache();
        root_->Clear();
    }
    FreeDeparted();
}

// ---- creating

TMcTreeItem* TMcTreeItems::CreateItem() { return new TMcTreeItem(*tree_); }

TMcTreeItem* TMcTreeItems::Linked(TMcTreeItem* parent, int32_t index) {
    if (!parent) parent = root_.get();
    if (index >= 0 && index > parent->GetChildCount()) throw EMcTreeError("McTree item index out of bounds.");
    TMcUpdateBracket bracket(*tree_);
    std::unique_ptr<TMcTreeItem> item(CreateItem());
    if (index < 0) parent->AddChildItem(item.get());
    else parent->InsertChildItem(index, item.get());
    RowsChanged(IsShownInWalk(item.get()) || (parent->Expanded() && parent->GetFullyExpanded()));
    return item.release();
}

TMcTreeItem* TMcTreeItems::AddItem(TMcTreeItem* parent) { return Linked(parent, -1); }

TMcTreeItem* TMcTreeItems::InsertItem(int32_t index, TMcTreeItem* parent) {
    if (index < 0) throw EMcTreeError("McTree item index out of bounds.");
    return Linked(parent, index);
}

TMcTreeItem* TMcTreeItems::WithText(TMcTreeItem* item, const std::string& text, void* data) {
    TMcUpdateBracket bracket(*tree_);
    item->SetText(text);
    if (data) item->Data = data;
    return item;
}

namespace {
TMcTreeItem* ParentOf(TMcTreeItem* item) { return item ? item->ParentItem() : nullptr; }
}  // namespace

TMcTreeItem* TMcTreeItems::Add(TMcTreeItem* item, const std::string& text) {
    return WithText(AddItem(ParentOf(item)), text, nullptr);
}
TMcTreeItem* TMcTreeItems::AddFirst(TMcTreeItem* item, const std::string& text) {
    return WithText(InsertItem(0, ParentOf(item)), text, nullptr);
}
TMcTreeItem* TMcTreeItems::AddObject(TMcTreeItem* item, const std::string& text, void* data) {
    return WithText(AddItem(ParentOf(item)), text, data);
}
TMcTreeItem* TMcTreeItems::AddObjectFirst(TMcTreeItem* item, const std::string& text, void* data) {
    return WithText(InsertItem(0, ParentOf(item)), text, data);
}
TMcTreeItem* TMcTreeItems::AddChild(TMcTreeItem* item, const std::string& text) {
    return WithText(AddItem(item), text, nullptr);
}
TMcTreeItem* TMcTreeItems::AddChildFirst(TMcTreeItem* item, const std::string& text) {
    return WithText(InsertItem(0, item), text, nullptr);
}
TMcTreeItem* TMcTreeItems::AddChildObject(TMcTreeItem* item, const std::string& text, void* data) {
    return WithText(AddItem(item), text, data);
}
TMcTreeItem* TMcTreeItems::AddChildObjectFirst(TMcTreeItem* item, const std::string& text, void* data) {
    return WithText(InsertItem(0, item), text, data);
}
TMcTreeItem* TMcTreeItems::Insert(TMcTreeItem* item, const std::string& text) {
    return InsertObject(item, text, nullptr);
}
TMcTreeItem* TMcTreeItems::InsertObject(TMcTreeItem* item, const std::string& text, void* data) {
    TMcTreeItem* made = item ? InsertItem(item->Index(), item->ParentItem()) : InsertItem(0, nullptr);
    return WithText(made, text, data);
}
TMcTreeItem* TMcTreeItems::InsertAfter(TMcTreeItem* item, const std::string& text) {
    return InsertAfterObject(item, text, nullptr);
}
TMcTreeItem* TMcTreeItems::InsertAfterObject(TMcTreeItem* item, const std::string& text, void* data) {
    TMcTreeItem* made = item ? InsertItem(item->Index() + 1, item->ParentItem()) : InsertItem(0, nullptr);
    return WithText(made, text, data);
}

// ---- deleting

void TMcTreeItems::DeleteItem(TMcTreeItem* item) {
    if (!item || item->IsRoot()) return;
    FetchPlacesOf(item);
    TMcUpdateBracket bracket(*tree_);
    TMcTreeItem* parent = item->ParentItem();
    parent->DeleteChild(item);
    if (parent->Expanded() && parent->GetFullyExpanded()) tree_->MarkView(vmScrollRange | vmRowList);
}

// Items deleted one by one in any order meet their parents and their places
// in the lists at random, far apart in memory: asked for together, they
// arrive in about the time of one of them rather than one after another.
void TMcTreeItems::FetchPlacesOf(const TMcTreeItem* item) const {
    const TMcTreeItem* parent = item->parent_;
    __builtin_prefetch(parent);
    __builtin_prefetch(reinterpret_cast<const char*>(parent) + 64);
    tree_->AllItems().PrefetchPlace(item->flatHint_);
    if (const TMcItemList* selected = tree_->SelectedList(); selected && item->GetSelected()) {
        selected->Prefetch(item->selectHint_);
    }
    if (parent->children_) parent->children_->PrefetchPlace(item->childHint_);
}

void TMcTreeItems::Clear() {
    const int32_t count = GetCount();
    TMcUpdateBracket bracket(*tree_);
    tree_->ResetWidthCache();  // the items leave without a look at their widths
    root_->Clear();
    MarkView(vmRecount | vmScrollRange | (count > 0 ? static_cast<uint32_t>(vmRowList) : 0u));
}

// ---- batches

void TMcTreeItems::EndSelectionBatch() {
    if (--selectionBatch_ > 0) return;
    selectionBatch_ = 0;
    if (deferred_.empty()) return;
    if (!tree_->KeepsSelectedListHoles() || !HolesForDeferred()) CompactSelectedList();
}

void TMcTreeItems::SelectedListReplaced() {
    deferred_.clear();
    ForgetSelectedListHoles();
}

void TMcTreeItems::ForgetSelectedListHoles() {
    holes_.clear();
    leadingHoles_ = 0;
}

bool TMcTreeItems::LeaveHole(TMcTreeItem* item, int32_t index) {
    TMcItemList* selected = tree_->SelectedList();
    if (!selected || index < 0 || index >= selected->Count() || selected->At(index) != item) return false;
    selected->Put(index, nullptr);
    holes_.push_back(index);
    while (leadingHoles_ < selected->Count() && !selected->At(leadingHoles_)) ++leadingHoles_;
    return true;
}

bool TMcTreeItems::HolesForDeferred() {
    TMcItemList* selected = tree_->SelectedList();
    if (!selected) return false;
    for (const Deferred& d : deferred_) {
        if (d.index < 0 || d.index >= selected->Count() || selected->At(d.index) != d.item) return false;
    }
    for (const Deferred& d : deferred_) LeaveHole(d.item, d.index);
    deferred_.clear();
    return true;
}

// Many places through a mark per place, in two passes instead of a sort;
// a few, as a bracket around one deletion leaves, by a sort, so that their
// order costs their number rather than the list's length.
bool TMcTreeItems::InPlaceOrder(std::vector<int32_t>& places, int32_t count) {
    if (places.size() < static_cast<size_t>(count) / 64) {
        std::sort(places.begin(), places.end());
        for (size_t k = 0; k < places.size(); ++k) {
            if (places[k] < 0 || places[k] >= count || (k > 0 && places[k - 1] == places[k])) return false;
        }
        return true;
    }
    std::vector<uint64_t> marks((static_cast<size_t>(count) + 63) / 64);
    for (const int32_t at : places) {
        if (at < 0 || at >= count) return false;
        uint64_t& word = marks[static_cast<size_t>(at) / 64];
        const uint64_t bit = uint64_t(1) << (at % 64);
        if (word & bit) return false;
        word |= bit;
    }
    places.clear();
    for (size_t w = 0; w < marks.size(); ++w) {
        for (uint64_t bits = marks[w]; bits; bits &= bits - 1) {
            places.push_back(static_cast<int32_t>(w * 64 + static_cast<size_t>(std::countr_zero(bits))));
        }
    }
    return true;
}

// The holes leave the list in one pass that moves the entries between them
// as blocks; as with a batch, the entries behind are told their new places
// only after many holes (a hint off by a few is found a few steps away).
void TMcTreeItems::DropSelectedListHoles() {
    TMcItemList* selected = tree_->SelectedList();
    std::vector<int32_t> holes = std::move(holes_);
    ForgetSelectedListHoles();
    if (holes.empty() || !selected) return;
    if (!InPlaceOrder(holes, selected->Count())) {
        CompactWholeSelectedList();
        return;
    }
    for (const int32_t at : holes) {
        if (selected->At(at)) {
            CompactWholeSelectedList();
            return;
        }
    }
    selected->DeleteAscending(holes);
    constexpr size_t kFewMoved = 64;
    if (holes.size() <= kFewMoved) return;
    for (int32_t i = holes.front(); i < selected->Count(); ++i) selected->At(i)->selectHint_ = i;
}

void TMcTreeItems::SettleMarkedLists() {
    FreeDeparted();
    tree_->AllItems().Settle();
    for (TMcTreeItem* parent : markedChildren_) {
        parent->children_->Settle();
        parent->childrenMarked_ = false;
    }
    markedChildren_.clear();
}

void TMcTreeItems::ForgetMarkedChildren(TMcTreeItem* parent) {
    std::erase(markedChildren_, parent);
}

void TMcTreeItems::EverythingUnselected() {
    deferred_.clear();
    ForgetSelectedListHoles();
    if (++selectionGeneration_ != 0) return;
    TMcTreeItem::ClearSelectedMarks(tree_->AllItems());
    root_->SetSelectedMark(false);
}

// The places let go leave the list in one pass, without a look at the items
// that stay; their remembered places move by at most the few that went,
// and after many every remaining item is told its new place. When the list
// no longer holds what was noted (it changed beside the batch), the whole
// list is compacted instead.
void TMcTreeItems::CompactSelectedList() {
    if (!holes_.empty()) {
        CompactWholeSelectedList();
        return;
    }
    std::vector<Deferred> dead = std::move(deferred_);
    deferred_.clear();
    TMcItemList* selected = tree_->SelectedList();
    if (!selected) return;
    std::sort(dead.begin(), dead.end(), [](const Deferred& a, const Deferred& b) { return a.index < b.index; });
    std::vector<int32_t> indexes;
    indexes.reserve(dead.size());
    for (const Deferred& d : dead) {
        const bool noted = d.index >= 0 && d.index < selected->Count() && selected->At(d.index) == d.item &&
                           (indexes.empty() || indexes.back() < d.index);
        if (!noted) {
            CompactWholeSelectedList();
            return;
        }
        indexes.push_back(d.index);
    }
    selected->DeleteAscending(indexes);
    constexpr size_t kFewMoved = 64;
    if (dead.size() <= kFewMoved) return;
    for (int32_t i = indexes.front(); i < selected->Count(); ++i) selected->At(i)->selectHint_ = i;
}

// Keeps each still-selected item once, in its last place: an item selected
// again during the batch stands where its new selection put it.
void TMcTreeItems::CompactWholeSelectedList() {
    deferred_.clear();
    ForgetSelectedListHoles();
    TMcItemList* selected = tree_->SelectedList();
    if (!selected) return;
    constexpr uint8_t kKept = 0x4;
    const int32_t count = selected->Count();
    std::vector<bool> keep(static_cast<size_t>(count));
    for (int32_t i = count - 1; i >= 0; --i) {
        TMcTreeItem* item = selected->At(i);
        if (!item || !item->GetSelected() || (item->selectionFlag_ & kKept)) continue;
        item->selectionFlag_ |= kKept;
        keep[static_cast<size_t>(i)] = true;
    }
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!keep[static_cast<size_t>(i)]) continue;
        TMcTreeItem* item = selected->At(i);
        item->selectionFlag_ = static_cast<uint8_t>(item->selectionFlag_ & ~kKept);
        item->selectHint_ = kept;
        selected->Put(kept++, item);
    }
    if (kept < count) selected->DeleteRange(kept, count - 1);
}

void TMcTreeItems::BeginDeletion(const TMcTreeItem* first) {
    if (deletionDepth_++ > 0) return;
    deletionFirst_ = first;
    // Where finding its position left it (nowhere when it is not in the list).
    deletionFirstPlace_ = first->FlatIndex() >= 0 ? first->flatHint_ : -1;
    BeginSelectionBatch();
}

void TMcTreeItems::Bury(TMcTreeItem* item) {
    item->dying_ = true;
    graveyard_.push_back(item);
}

void TMcTreeItems::EndDeletion() {
    if (--deletionDepth_ > 0) return;
    deletionDepth_ = 0;
    std::vector<TMcTreeItem*> dead;
    dead.swap(graveyard_);
    // The selected list lets go of the dying items before they are freed.
    EndSelectionBatch();
    if (!dead.empty()) DropDyingItems(static_cast<int32_t>(dead.size()));
    deletionFirst_ = nullptr;
    for (TMcTreeItem* item : dead) tree_->RemoveFromRows(item);
    if (tree_->IsUpdating()) departed_.insert(departed_.end(), dead.begin(), dead.end());
    else for (TMcTreeItem* item : dead) delete item;
    // The next deletion reuses the room rather than allocating its own.
    if (graveyard_.empty()) {
        dead.clear();
        graveyard_.swap(dead);
    }
}

// In the order of their addresses: items deleted in any order free their
// memory in one sweep instead of one jump through the heap each. The
// highest go first, so that the items made next take the freed room from
// the lowest address up, in the order they are made.
void TMcTreeItems::FreeDeparted() {
    std::vector<TMcTreeItem*> dead = std::move(departed_);
    departed_.clear();
    McSortByAddress(dead);
    for (auto item = dead.rbegin(); item != dead.rend(); ++item) delete *item;
}

// The dying items stand in one block from the item the deletion began with;
// only a deletion that an event handler broke off can leave them elsewhere.
// The block is read from that item's place on, and no item past it is
// looked at: the items buried are all the dying ones.
void TMcTreeItems::DropDyingItems(int32_t dying) {
    TMcFlatList& flat = tree_->AllItems();
    const int32_t place = deletionFirstPlace_;
    if (dying > 0 && deletionFirst_ && flat.HoldsAt(place, deletionFirst_)) {
        int32_t block = 0;
        for (auto at = flat.FromPlace(place); block < dying && at != flat.end() && (*at)->dying_; ++at) ++block;
        if (block == dying) {
            // The bracket's closing closes marked places (SettleMarkedLists).
            if (tree_->IsUpdating()) {
                flat.DeleteMarkedFromPlace(place, dying);
            } else {
                const int32_t start = flat.IndexOfPlace(place);
                flat.DeleteRange(start, start + dying - 1);
            }
            return;
        }
    }
    int32_t kept = 0;
    for (int32_t i = 0; i < flat.Count(); ++i) {
        TMcTreeItem* item = flat.At(i);
        if (!item->dying_) flat.Put(kept++, item);
    }
    flat.SetCount(kept);
}

void TMcTreeItems::BeginUpdate() { tree_->SetUpdating(true); }
void TMcTreeItems::EndUpdate() { tree_->SetUpdating(false); }

// ---- positions

int32_t TMcTreeItems::GetCount() const { return tree_->AllItems().Count(); }

TMcTreeItem* TMcTreeItems::GetItem(int32_t index) const {
    const TMcFlatList& flat = tree_->AllItems();
    return index >= 0 && index < flat.Count() ? flat.At(index) : nullptr;
}

int32_t TMcTreeItems::GetAbsIndex(const TMcTreeItem* item) const {
    return item && &item->Tree() == tree_ ? item->FlatIndex() : -1;
}

// The items below stand right after the item unless a deletion is under way
// (its dying items stand among them uncounted).
int32_t TMcTreeItems::SubtreeEnd(const TMcTreeItem* item, int32_t flatIndex) const {
    if (deletionDepth_ == 0) return flatIndex + item->subItems_;
    return item->HasChildren() ? item->GetLastSubItem()->FlatIndex() : flatIndex;
}

bool TMcTreeItems::WalkSkips(const TMcTreeItem* item) const {
    return tree_->Options().FilteredVisibility && item->Hidden();
}

TMcTreeItem* TMcTreeItems::GetVisItem(int32_t index) const {
    if (index < 0 || index >= ShownRowCount()) return nullptr;
    const TMcTreeItem* parent = root_.get();
    for (int32_t row = index;;) {
        int32_t before = 0;
        const int32_t child = parent->ChildOfRow(row, before);
        if (child < 0) return nullptr;
        TMcTreeItem* item = parent->children_->At(child);
        row -= before;
        if (row == 0) return item;
        row -= 1;  // the item's own row; the rest lies among its children
        parent = item;
    }
}

// The rows of the earlier siblings on every level, and one row for each ancestor.
int32_t TMcTreeItems::GetVisIndex(const TMcTreeItem* target) const {
    if (!target || target->IsRoot() || &target->Tree() != tree_ || target->dying_ || !IsShownInWalk(target)) return -1;
    int32_t row = 0;
    for (const TMcTreeItem* item = target; !item->IsRoot(); item = item->parent_) {
        if (item->parent_->IndexOfChild(item) < 0) return -1;
        row += item->parent_->CountsBefore(item).rows + (item->parent_->IsRoot() ? 0 : 1);
    }
    return row;
}

int32_t TMcTreeItems::FlatOfVisIndex(int32_t index) const {
    const TMcTreeItem* item = GetVisItem(index);
    return item ? item->FlatIndex() : -1;
}

// The items of the earlier siblings on every level, and one for each ancestor.
int32_t TMcTreeItems::CountedIndex(const TMcTreeItem* target) const {
    int32_t index = 0;
    for (const TMcTreeItem* item = target; !item->IsRoot(); item = item->parent_) {
        if (!item->parent_ || item->parent_->IndexOfChild(item) < 0) return -1;
        index += item->parent_->CountsBefore(item).items + (item->parent_->IsRoot() ? 0 : 1);
    }
    return index;
}

int32_t TMcTreeItems::ShownRowCount() const { return root_->childRows_; }

// Every item's counts again, after the rule of what is shown changed (the
// tree began or ended filtering): the list backwards holds every item's
// descendants before the item.
void TMcTreeItems::RecountRows() {
    const TMcFlatList& flat = tree_->AllItems();
    for (TMcTreeItem* item : flat) {
        item->subItems_ = item->childRows_ = 0;
        item->childSums_.reset();
    }
    root_->subItems_ = root_->childRows_ = 0;
    root_->childSums_.reset();
    for (int32_t i = flat.Count() - 1; i >= 0; --i) {
        const TMcTreeItem* item = flat.At(i);
        if (item->dying_ || !item->parent_) continue;
        item->parent_->subItems_ += 1 + item->subItems_;
        item->parent_->childRows_ += item->OwnRows();
    }
}

bool TMcTreeItems::IsShownRow(const TMcTreeItem* item) const {
    return item && !item->IsRoot() && !item->dying_ && item->parent_ && IsShownInWalk(item);
}

void TMcTreeItems::ForEachShownRowBelow(const TMcTreeItem* item, const std::function<void(TMcTreeItem*)>& visit) const {
    if (!item->Expanded() || !item->HasChildren()) return;
    const int32_t first = item->IsRoot() ? 0 : item->FlatIndex() + 1;
    if (first <= 0 && !item->IsRoot()) return;
    const int32_t last = item->IsRoot() ? GetCount() - 1 : SubtreeEnd(item, first - 1);
    WalkForward(first, last, true, [&](TMcTreeItem* row) {
        visit(row);
        return true;
    });
}

void TMcTreeItems::MarkView(uint32_t marks) { tree_->MarkView(marks); }

void TMcTreeItems::RowsChanged(bool rowsOnScreen) {
    tree_->MarkView(vmScrollRange | (rowsOnScreen ? static_cast<uint32_t>(vmRowList) : 0u));
}

// ---- walking

bool TMcTreeItems::IsShownInWalk(const TMcTreeItem* item) const {
    if (WalkSkips(item)) return false;
    for (const TMcTreeItem* a = item->ParentItem(); a && !a->IsRoot(); a = a->ParentItem()) {
        if (!a->Expanded() || WalkSkips(a)) return false;
    }
    return true;
}

TMcTreeItem* TMcTreeItems::ClosedAncestor(const TMcTreeItem* item) const {
    TMcTreeItem* outermost = nullptr;
    for (TMcTreeItem* a = item->ParentItem(); a && !a->IsRoot(); a = a->ParentItem()) {
        if (!a->Expanded() || WalkSkips(a)) outermost = a;
    }
    return outermost;
}

void TMcTreeItems::WalkForward(int32_t from, int32_t last, bool visibleOnly,
                               const std::function<bool(TMcTreeItem*)>& visit) const {
    const TMcFlatList& flat = tree_->AllItems();
    for (int32_t i = from; i >= 0 && i < flat.Count() && i <= last;) {
        TMcTreeItem* item = flat.At(i);
        if (item->dying_) {
            ++i;
            continue;
        }
        if (visibleOnly && WalkSkips(item)) {
            i = SubtreeEnd(item, i) + 1;
            continue;
        }
        if (!visit(item)) return;
        i = visibleOnly && !item->Expanded() ? SubtreeEnd(item, i) + 1 : i + 1;
    }
}

void TMcTreeItems::IterateFrom(bool visibleOnly, const IterateProc& callback, void* data, TMcTreeItem* startItem) {
    int32_t from = 0;
    if (startItem) {
        from = startItem->FlatIndex();
        if (from < 0) return;
        if (visibleOnly) {
            if (const TMcTreeItem* closed = ClosedAncestor(startItem)) from = SubtreeEnd(closed, closed->FlatIndex()) + 1;
        }
    }
    int32_t number = 0;
    bool go = true;
    WalkForward(from, INT32_MAX, visibleOnly, [&](TMcTreeItem* item) {
        callback(item, number++, go, data, *this);
        return go;
    });
}

void TMcTreeItems::Iterate(bool visibleOnly, const IterateProc& callback, void* data) {
    IterateFrom(visibleOnly, callback, data, nullptr);
}

void TMcTreeItems::IterateBack(bool visibleOnly, const IterateProc& callback, void* data) {
    std::vector<TMcTreeItem*> shown;
    Iterate(visibleOnly, [&](TMcTreeItem* item, int32_t, bool&, void*, TMcTreeItems&) { shown.push_back(item); }, nullptr);
    bool go = true;
    for (int32_t i = static_cast<int32_t>(shown.size()) - 1; i >= 0 && go; --i) {
        callback(shown[static_cast<size_t>(i)], i, go, data, *this);
    }
}

void TMcTreeItems::IterateBackFrom(bool visibleOnly, const IterateProc& callback, void* data, TMcTreeItem* startItem) {
    if (!startItem) {
        IterateBack(visibleOnly, callback, data);
        return;
    }
    TMcTreeItem* from = startItem;
    if (visibleOnly) {
        if (TMcTreeItem* closed = ClosedAncestor(startItem)) from = closed;
    }
    const int32_t at = from->FlatIndex();
    if (at < 0) return;
    int32_t number = 0;
    bool go = true;
    if (!(visibleOnly && WalkSkips(from))) callback(from, number++, go, data, *this);
    const TMcFlatList& flat = tree_->AllItems();
    for (int32_t i = at - 1; i >= 0 && go; --i) {
        TMcTreeItem* item = flat.At(i);
        if (visibleOnly && !IsShownInWalk(item)) continue;
        callback(item, number++, go, data, *this);
    }
}

TMcTreeItem* TMcTreeItems::LookForItem(TMcTreeItem* startItem, int32_t, const CompareProc& compare, void* searchData,
                                       bool visibleOnly, bool checkStartItem, bool subItemsOnly) {
    TMcTreeItem* found = nullptr;
    IterateFrom(
        visibleOnly,
        [&](TMcTreeItem* item, int32_t, bool& go, void*, TMcTreeItems&) {
            if (item == startItem && !checkStartItem) return;
            if (subItemsOnly && startItem && !item->IsUnder(startItem)) {
                go = false;
                return;
            }
            if (compare(item, searchData)) {
                found = item;
                go = false;
            }
        },
        searchData, startItem);
    return found;
}

// ---- streaming and copying

void TMcTreeItems::SaveToStream(TStream& stream) {
    TMcTreeItem* focused = tree_->FocusedItem();
    if (focused) tree_->SetFocusedItem(nullptr);
    struct Refocus {
        TMcTreeHost& tree;
        TMcTreeItem* item;
        ~Refocus() {
            if (item) tree.SetFocusedItem(item);
        }
    } refocus{*tree_, focused};
    root_->SaveToStream(stream);
}

void TMcTreeItems::LoadFromStream(TStream& stream) {
    // Without the tree's own item hooks the records are checked first, so
    // that a damaged stream changes nothing.
    if (!tree_->HasItemLoad() && !tree_->HasCellStyleLoad()) CheckStream(stream);
    TMcUpdateBracket bracket(*tree_);
    tree_->ResetWidthCache();
    root_->Clear();
    struct Finish {
        TMcTreeItems& items;
        ~Finish() {
            items.root_->SetStateBit(TMcTreeItem::kExpanded, true);  // the root is always open
            items.tree_->ResetWidthCache();
            items.MarkView(vmRecount | vmScrollRange | vmRowList);
            items.tree_->MarkChanged();
        }
    } finish{*this};
    root_->LoadFromStream(stream);
}

void TMcTreeItems::Assign(const TMcTreeItems& source) {
    if (&source == this) return;
    TMcUpdateBracket bracket(*tree_);
    root_->Assign(*source.root_);
    root_->SetStateBit(TMcTreeItem::kExpanded, true);
    tree_->ResetWidthCache();
    MarkView(vmRecount | vmScrollRange | vmRowList);
    tree_->MarkChanged();
}
