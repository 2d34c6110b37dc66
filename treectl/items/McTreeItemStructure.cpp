// Tree item: deleting children, moving with the subtree, sorting the
// children, copying another item.
#include "treectl/items/McTreeItem.h"

#include "treectl/header/McHeaderSections.h"
#include "treectl/items/McTreeItems.h"
#include "treectl/items/McUpdateBracket.h"

#include <utility>
#include <vector>

namespace {

// Raises a counter of the tree for a scope.
class CounterScope {
public:
    // The counter is chosen by a pointer to member, so one class serves both event suppression and
    // the sorting count. Nested scopes add up, and the destructor takes the one back also when an
    // exception leaves the scope.
    CounterScope(TMcTreeHost& tree, void (TMcTreeHost::*change)(int32_t)) : tree_(tree), change_(change) {
        (tree_.*change_)(1);
    }
    ~CounterScope() { (tree_.*change_)(-1); }
    // A copy would lower the counter a second time without having raised it.
    CounterScope(const CounterScope&) = delete;
    CounterScope& operator=(const CounterScope&) = delete;

private:
    TMcTreeHost& tree_;
    void (TMcTreeHost::*change_)(int32_t);
};

}  // namespace

// ---- deleting

void TMcTreeItem::RemoveFromChildren(TMcTreeItem* child) {
    // The remembered place is tried first, then the end of the list, and a search comes last. The
    // hint is tested again below, so a child that is not in this list changes nothing.
    if (!children_->HoldsAt(child->childHint_, child)) {
        // The last child leaves most often (Clear); no search for it.
        if (children_->Last() == child) child->childHint_ = children_->LastPlace();
        else IndexOfChild(child);  // leaves the child's place in its hint when found
    }
    const int32_t place = child->childHint_;
    if (children_->HoldsAt(place, child)) {
        // The position only where block sums need it: a place is found without one.
        CountChildOut(childSums_ ? children_->IndexOfPlace(place) : -1, child);
        // The child is counted out before this line because its position can be looked up only
        // while it is still in the list.
        TakeOutChild(place);
        ChildTextLeaves(child);
    }
    // An emptied list is freed, so children_ may be null after this call. Code that goes on to
    // insert, as MoveToIns does, gets the list from ChildList().
    if (children_->Count() == 0) DropChildren();
}

// Outside an update bracket nothing would close the marks later, so the child is then taken out of
// the list at once.
void TMcTreeItem::TakeOutChild(int32_t place) {
    if (!collection_ || !tree_->IsUpdating()) {
        children_->Delete(children_->IndexOfPlace(place));
        return;
    }
    // A short list only marks a place away from its gap: its other children
    // then keep their places, which they remember, and are found there
    // without a search when they go too; closing its marks costs little. A
    // long one moves its gap where that costs less than a pass over it at
    // the bracket's closing.
    constexpr int32_t kShortList = 1024;
    constexpr int32_t kNearMoveInShortList = 16;
    const int32_t nearMove = children_->Count() <= kShortList ? kNearMoveInShortList : TMcChildList::kNearMove;
    // A true result means a mark was left behind. The parent is then noted with the collection for
    // the closing; childrenMarked_ keeps it from being noted twice.
    if (children_->DeleteMarkedFromPlace(place, 1, nearMove) && !childrenMarked_) {
        childrenMarked_ = true;
        collection_->NoteMarkedChildren(this);
    }
}

void TMcTreeItem::DropChildren() {
    // The collection must drop its note before the list goes, or it would later try to close marks
    // in a list that no longer exists.
    if (childrenMarked_ && collection_) collection_->ForgetMarkedChildren(this);
    childrenMarked_ = false;
    children_.reset();
    childSums_.reset();
}

// Deletes the child and what is below it. Clear comes back here for the child's own children, so
// the deepest items go first. Selection, focus and the deletion event are dealt with while the
// child is still in its parent's list, since its siblings are looked up from there.
void TMcTreeItem::DeleteChild(TMcTreeItem* child) {
    TMcUpdateBracket bracket(*tree_);
    // Its children leave the widths as they are deleted, each on its own.
    tree_->RowsLeaving(child, TMcRowSpan::Row);
    // Declared after the bracket and so ended before it: the items are out of the flat list when
    // the bracket closes.
    TMcTreeItems::Deletion deletion(collection_, child);
    child->Clear();
    // The item leaves the tree's hidden count here. The flag is cleared as well, with the rows
    // measured before, so that the row sums see an ordinary item when it is counted out of its
    // parent.
    if (child->hidden_) {
        tree_->ChangeHiddenCount(-1);
        const int32_t rowsBefore = child->OwnRows();
        child->hidden_ = false;
        child->OwnRowsChanged(rowsBefore);
    }
    const bool topLevel = IsRoot();
    // The selection passes to the parent, or at the top level to the previous sibling, else the
    // next, else to nothing. This comes before SetSelected(false), so the anchor has already moved
    // when the child loses its selection.
    if (child == tree_->AnchorItem()) {
        TMcTreeItem* prev = child->GetPrevSibling();
        tree_->SetSelectedItem(topLevel ? (prev ? prev : child->GetNextSibling()) : this);
    }
    child->SetSelected(false);
    if (child == tree_->FocusedItem()) {
        if (topLevel) {
            tree_->SetFocusedItem(child->GetPrevSibling());
            if (!tree_->FocusedItem()) tree_->SetFocusedItem(child->GetNextSibling());
        } else {
            tree_->SetFocusedItem(this);
        }
    }
    tree_->ForgetItem(child);
    // Only the edit of this very item ends; an edit of another row goes on.
    if (tree_->EditedItem() == child) {
        tree_->ForgetEditedItem();
        if (!tree_->IsValidating()) tree_->EndEdit();
    }
    tree_->RemoveFromRows(child);
    // The handler still finds the child under its parent, but the child's own children are already
    // gone.
    tree_->DoItemDeletion(child);
    RemoveFromChildren(child);
    // The item keeps its flat place until the outermost deletion ends, which
    // takes the whole block out of the flat list at once and frees it.
    if (collection_) {
        collection_->Bury(child);
    } else {
        // Without a collection nothing is buried, so the flat list is closed up and the item freed
        // right here. A negative index means it has no flat place to give up.
        const int32_t flatIndex = child->FlatIndex();
        if (flatIndex >= 0) tree_->AllItems().Delete(flatIndex);
        delete child;
    }
    tree_->MarkChanged();
    if (collection_) collection_->RowsChanged(true);
    else MarkView(vmRecount | vmScrollRange | vmRowList);
}

void TMcTreeItem::Clear() {
    CounterScope quiet(*tree_, &TMcTreeHost::ChangeEventSuppression);
    if (HasChildren()) {
        // This deletion spans the loop, so those opened in DeleteChild are nested in it and the
        // flat list is closed up once, not once per child.
        TMcTreeItems::Deletion deletion(collection_, GetFirstChild());
        while (HasChildren()) DeleteChild(GetLastChild());
    }
    DropChildren();
}

void TMcTreeItem::Delete() {
    if (collection_) collection_->DeleteItem(this);
}

// ---- moving

void TMcTreeItem::MoveBlockAfter(int32_t first, int32_t last, const TMcTreeItem* anchor) {
    TMcFlatList& flat = tree_->AllItems();
    const int32_t dest = anchor->IsRoot() ? 0 : anchor->FlatIndex() + 1;
    if (dest == first || dest == last + 1) return;
    const int32_t count = flat.Count();
    if (dest < count) {
        flat.MoveRange(first, last, dest);
        return;
    }
    // To the very end: before one empty slot, which goes again.
    flat.SetCount(count + 1);
    // With 10 items and the block 2 to 4, the extra slot is 10: the block ends up at 7 to 9 and
    // the empty slot stays last, where the next line cuts it off.
    flat.MoveRange(first, last, count);
    flat.SetCount(count);
}

// Leaves parent_ and the flat list as they are; MoveToIns sets the first and moves the block in
// the second afterwards.
void TMcTreeItem::DetachFromParent() {
    tree_->RemoveFromRows(this);
    parent_->RemoveFromChildren(this);
}

// The index counts the new parent's children before the move, the item included if it is already
// one of them. A null parent means the root.
void TMcTreeItem::MoveToIns(TMcTreeItem* newParent, int32_t index) {
    if (newParent == this) return;
    if (!newParent) newParent = root_;
    if (newParent->IsUnder(this)) throw EMcTreeError("Can't move Item to one of its subitems.");
    // Checked before anything changes, so that a bad index cannot leave
    // the item out of every children list.
    if (index < 0 || index > newParent->GetChildCount()) throw EMcTreeError("McTree item index out of bounds.");
    TMcUpdateBracket bracket(*tree_);
    // The widths of the item and its subtree are taken off while they still stand at the old
    // place; RowsArriving adds them again at the new one.
    tree_->RowsLeaving(this, TMcRowSpan::RowAndBelow);
    TMcTreeItem* oldParent = parent_;
    // The old index and the flat range are read before the detach, as the index can't be found
    // once the item is out of its parent's list.
    const int32_t oldIndex = Index();
    const int32_t first = FlatIndex();
    const int32_t last = GetLastSubItem()->FlatIndex();
    DetachFromParent();
    // Detaching left the same parent with one child fewer, so an index that was valid may now lie
    // past the end. Moving B in A, B, C, D to index 4 leaves A, C, D with a count of 3, and B is
    // appended. Index 2 is still inside and goes to the insert below, giving A, C, B, D.
    if (newParent == oldParent && oldIndex < index && index >= newParent->GetChildCount()) {
        // Taken before the item is added, or the parent's last subitem would be found in the very
        // block that is to move.
        const TMcTreeItem* anchor = newParent->GetLastSubItem();
        childHint_ = newParent->ChildList().Add(this);
        MoveBlockAfter(first, last, anchor);
    } else {
        newParent->ChildList().Insert(index, this);
        childHint_ = index;
        // In the flat list an item is followed by its whole subtree, so the block goes behind the
        // last subitem of the sibling before it. As first child it goes right behind the parent.
        const TMcTreeItem* anchor = index > 0 ? newParent->children_->At(index - 1)->GetLastSubItem() : newParent;
        MoveBlockAfter(first, last, anchor);
    }
    parent_ = newParent;
    newParent->ChildTextJoins(this);
    newParent->CountChildIn(childHint_);
    tree_->RowsArriving(this, TMcRowSpan::RowAndBelow);
    const TMcTreeOptions& o = tree_->Options();
    // A sort follows the move only if the tree sorts on adding, no sort is running and the sort
    // goes by the main column, whose number may also be given as -1.
    const bool sortOnMove = (o.SortMode == TSortModes::smAdd || o.SortMode == TSortModes::smAddClick) &&
                            tree_->SortingCount() == 0 && (o.SortSection == o.MainTreeColumn || o.SortSection == -1);
    // The move's own bracket is open: the sort runs when the outermost bracket closes.
    if (sortOnMove) tree_->MarkSortPending(this);
    MarkView(vmRecount | vmScrollRange | vmRowList);
    tree_->MarkChanged();
}

void TMcTreeItem::MoveTo(TMcTreeItem* newParent) {
    if (newParent == this) return;
    MoveToIns(newParent, (newParent ? newParent : root_)->GetChildCount());
}

// Modes 0 and 1 make this item the last or first among the given item's siblings, 2 and 3 its last
// or first child, and 4 passes on the index the given item has now. A null item means the top
// level, except in mode 0, which throws. Other modes do nothing.
void TMcTreeItem::MoveToItem(TMcTreeItem* item, int32_t mode) {
    switch (mode) {
    case 0:
        if (!item) throw EMcTreeError("McTree item not specified");
        MoveToIns(item->parent_, item->parent_->GetChildCount());
        break;
    case 1: MoveToIns(item ? item->parent_ : root_, 0); break;
    case 2: MoveTo(item); break;
    case 3: MoveToIns(item, 0); break;
    case 4: MoveToIns(item ? item->parent_ : root_, item ? item->Index() : 0); break;
    default: break;
    }
}

// ---- sorting

void TMcTreeItem::ChooseSortColumn(int32_t& column, TSortTypes& sortType, TMcSSortMode& mode) const {
    const TMcTreeOptions& o = tree_->Options();
    const TMcHeaderSections* sections = tree_->HeaderSections();
    column = -1;
    sortType = o.SortType;
    mode = TMcSSortMode::hsmNone;
    const bool mainColumn = o.SortSection == o.MainTreeColumn || o.SortSection == -1;
    const TMcHeaderSection* section = nullptr;
    if (mainColumn) {
        if (o.ShowColumns && sections) section = sections->Item(o.MainTreeColumn);
    } else if (sections) {
        section = sections->Item(o.SortSection);
    }
    if (!section) return;
    column = section->Index();
    mode = section->SortMode();
    sortType = SortTypeOfField(section->FieldType());
}

// Only the comparison by a column of a type reads keys: a sort without a
// column or of custom type compares by the handler and prepares none. A
// child that has a key already (a sort within a sort) keeps it.
class TMcTreeItem::LevelKeys {
public:
    LevelKeys(const TMcTreeItem& parent, int32_t column, TSortTypes sortType) : parent_(parent) {
        if (column == -1 || sortType == TSortTypes::stCustom || !parent.children_) return;
        const int32_t count = parent.GetChildCount();
        // Sized in full before the first key is handed out, because the children keep pointers
        // into the vector and growing it would move the keys.
        keys_.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            TMcTreeItem* child = parent.children_->At(i);
            if (child->sortKey_) continue;
            TMcSortKey& key = keys_[static_cast<size_t>(i)];
            key.Prepare(child->CellText(column), sortType, true);
            child->sortKey_ = &key;
        }
    }
    ~LevelKeys() {
        if (keys_.empty() || !parent_.children_) return;
        const TMcSortKey* first = keys_.data();
        const TMcSortKey* end = first + keys_.size();
        // The sort has changed the order, so a child's key can no longer be found by its index.
        // Only pointers into this object's own vector are cleared; a key from an enclosing sort
        // stays.
        for (TMcTreeItem* child : *parent_.children_) {
            if (child->sortKey_ >= first && child->sortKey_ < end) child->sortKey_ = nullptr;
        }
    }
    LevelKeys(const LevelKeys&) = delete;
    LevelKeys& operator=(const LevelKeys&) = delete;

private:
    const TMcTreeItem& parent_;
    std::vector<TMcSortKey> keys_;
};

const TMcSortKey& TMcTreeItem::SortKey() const {
    static const TMcSortKey none;
    return sortKey_ ? *sortKey_ : none;
}

// Sorts the block of child pointers in place and leaves the children's place hints stale until
// WriteSubtree sets them. The left part is sorted by recursion, the right part by the next round
// of the loop. Equal children may change their order.
void TMcTreeItem::QuickSortChildren(int32_t left, int32_t right, int32_t column, TSortTypes sortType,
                                    TMcSSortMode mode) {
    // The count and the zero below bound the two scans: a handler that compares without a
    // consistent order could otherwise drive them off the block.
    const int32_t count = children_->Count();
    TMcTreeItem** list = children_->Block();
    auto compare = [&](TMcTreeItem* a, TMcTreeItem* b) { return tree_->CompareItems(a, b, column, sortType, mode); };
    int32_t l = left;
    do {
        int32_t i = l, j = right;
        TMcTreeItem* pivot = list[(l + right) / 2];
        do {
            while (i < count && compare(list[i], pivot) < 0) ++i;
            while (j >= 0 && compare(list[j], pivot) > 0) --j;
            if (i <= j) {
                if (i != j) std::swap(list[i], list[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        // j still equals right only if the comparison put the pivot before itself. Recursing then
        // would sort the same range again without end.
        if (l < j && j != right) QuickSortChildren(l, j, column, sortType, mode);
        l = i;
    } while (l < right);
}

void TMcTreeItem::SortLevel(bool recursive, int32_t column, TSortTypes sortType, TMcSSortMode mode) {
    if (GetChildCount() > 1) {
        {
            // The inner scope frees the keys of this level before the levels below are sorted, so
            // keys of different levels don't pile up in memory.
            const LevelKeys keys(*this, column, sortType);
            QuickSortChildren(0, GetChildCount() - 1, column, sortType, mode);
        }
        childSums_.reset();  // made again in the new order when asked
        NoteShapeChange();
    }
    if (!recursive) return;
    // Every level below is sorted, also under an item with a single child.
    for (int32_t i = 0; i < GetChildCount(); ++i) {
        TMcTreeItem* child = children_->At(i);
        if (child->HasChildren()) child->SortLevel(true, column, sortType, mode);
    }
}

// Writes the subtree in display order, an item before its children, and returns the next free
// slot. A child put at 5 with two subitems fills 5 to 7, and its next sibling gets 8. The place
// hints are renewed on the way, as sorting has made them wrong.
int32_t TMcTreeItem::WriteSubtree(TMcFlatList& flat, int32_t at) const {
    for (int32_t i = 0; i < GetChildCount(); ++i) {
        TMcTreeItem* child = children_->At(i);
        child->childHint_ = i;
        if (at >= flat.Count()) flat.SetCount(at + 1);
        flat.Put(at, child);
        child->flatHint_ = at++;
        at = child->WriteSubtree(flat, at);
    }
    return at;
}

void TMcTreeItem::Sort(bool recursive) {
    // Raised before the bracket is opened and so lowered after it closes: moves made in between
    // see a sort running and mark no new one.
    CounterScope sorting(*tree_, &TMcTreeHost::ChangeSortingCount);
    // A single child is in order by itself, but with a recursive sort the levels below it still
    // need their turn.
    if (!HasChildren() || (GetChildCount() == 1 && !recursive)) return;
    TMcUpdateBracket bracket(*tree_);
    int32_t column;
    TSortTypes sortType;
    TMcSSortMode mode;
    ChooseSortColumn(column, sortType, mode);
    // Read before sorting, while the first child still marks where the subtree starts in the flat
    // list. Sorting moves nothing out of that range, so WriteSubtree can fill it again from here.
    const int32_t first = GetFirstChild()->FlatIndex();
    SortLevel(recursive, column, sortType, mode);
    WriteSubtree(tree_->AllItems(), first);
    MarkView(vmRowList);
}

// Finds the index the child at the given place should have, or -1 if the others are not in order
// themselves. For keys 2, 9, 4, 6 with the 9 changed, the others are 2, 4, 6; the search tries 4,
// then 6, and returns 3.
int32_t TMcTreeItem::PlaceAmongOrdered(int32_t at, int32_t column, TSortTypes sortType, TMcSSortMode mode) {
    const TMcChildList& list = *children_;
    const int32_t others = list.Count() - 1;
    // Numbers the children as if the changed one were left out: places from it on are shifted by
    // one.
    auto other = [&](int32_t k) { return list.At(k < at ? k : k + 1); };
    auto compare = [&](TMcTreeItem* a, TMcTreeItem* b) { return tree_->CompareItems(a, b, column, sortType, mode); };
    for (int32_t k = 1; k < others; ++k) {
        if (compare(other(k - 1), other(k)) > 0) return -1;
    }
    TMcTreeItem* changed = list.At(at);
    int32_t low = 0, high = others;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        // An equal child sends the search to the right, so the changed one lands behind those
        // equal to it.
        if (compare(changed, other(middle)) < 0) high = middle;
        else low = middle + 1;
    }
    return low;
}

// Moves one child instead of sorting the level, which is right only while its siblings are in
// order. A child of another parent, a null one or a list of fewer than three goes to the full
// sort.
void TMcTreeItem::SortAfterChangeOf(TMcTreeItem* changed) {
    if (!changed || changed->parent_ != this || GetChildCount() < 3) {
        Sort(false);
        return;
    }
    CounterScope sorting(*tree_, &TMcTreeHost::ChangeSortingCount);
    TMcUpdateBracket bracket(*tree_);
    int32_t column;
    TSortTypes sortType;
    TMcSSortMode mode;
    ChooseSortColumn(column, sortType, mode);
    const int32_t at = IndexOfChild(changed);
    int32_t place;
    {
        const LevelKeys keys(*this, column, sortType);
        place = PlaceAmongOrdered(at, column, sortType, mode);
    }
    // The keys were freed with the scope above, so the full sort prepares its own.
    if (place < 0) {
        Sort(false);
        return;
    }
    // The place was counted without the child, which makes it the index the child has after being
    // put back; it can be compared with the old index directly.
    if (place == at) return;
    const int32_t first = changed->FlatIndex();
    const int32_t last = changed->GetLastSubItem()->FlatIndex();
    // Counted out at the old place before the list changes and in again at the new one after it,
    // so the block sums stay right without being built again.
    CountChildOut(at, changed);
    children_->Delete(at);
    children_->Insert(place, changed);
    changed->childHint_ = place;
    CountChildIn(place);
    // The neighbour is looked up after the insert, when the child before the new place is the one
    // the block has to follow.
    const TMcTreeItem* anchor = place > 0 ? children_->At(place - 1)->GetLastSubItem() : this;
    MoveBlockAfter(first, last, anchor);
    MarkView(vmRowList);
}

// ---- copying

void TMcTreeItem::Assign(const TMcTreeItem& source) {
    // Copying onto itself would delete the children in Clear before they could be copied.
    if (&source == this) return;
    TMcUpdateBracket bracket(*tree_);
    tree_->ResetWidthCache();
    text_ = source.text_;
    NoteNewText();
    if (parent_) parent_->ForgetChildTexts();
    columnText_ = source.columnText_;
    Data = source.Data;
    color_ = source.color_;
    bkColor_ = source.bkColor_;
    rowBkColor_ = source.rowBkColor_;
    // Focus and selection belong to the item's place in this tree, so those two bits stay this
    // item's own and the rest of the state comes from the source.
    const uint16_t kept = Bit(kFocused) | Bit(kSelected);
    const int32_t rowsBefore = OwnRows();
    state_ = static_cast<uint16_t>((source.State() & ~kept) | (State() & kept));
    parentStyle_ = source.parentStyle_;
    parentColors_ = source.parentColors_;
    imageIndex_ = source.imageIndex_;
    stateImageIndex_ = source.stateImageIndex_;
    imageIndex2_ = source.imageIndex2_;
    stateImageIndex2_ = source.stateImageIndex2_;
    checkBoxState_ = source.checkBoxState_;
    showCheckBox_ = source.showCheckBox_;
    checkBoxType_ = source.checkBoxType_;
    checkBoxEnabled_ = source.checkBoxEnabled_;
    enabled_ = source.enabled_;
    NoteShapeChange();
    // The tree's count changes only if the flag does: +1 when the item becomes hidden, -1 when it
    // is shown again. The root is left out of the count.
    if (hidden_ != source.hidden_ && !IsRoot()) tree_->ChangeHiddenCount(source.hidden_ ? 1 : -1);
    hidden_ = source.hidden_;
    OwnRowsChanged(rowsBefore);
    forceButtons_ = source.forceButtons_;
    useStyles_ = source.useStyles_;
    UserWord = source.UserWord;
    UserObject = source.UserObject;
    useBkColor_ = source.useBkColor_;
    UserInterface = source.UserInterface;
    // The test keeps a main style from being made when neither item has one. If only this item has
    // one, it is still overwritten with what the source returns.
    if (mainStyle_ || source.mainStyle_) MainStyle().Assign(&source.MainStyle());
    styles_.reset();
    for (int32_t i = 0; i < source.StylesCount(); ++i) AddStyle()->Assign(source.GetStyle(i));
    Clear();
    for (int32_t i = 0; i < source.GetChildCount(); ++i) {
        TMcTreeItem* copy = collection_ ? collection_->CreateItem() : new TMcTreeItem(*tree_);
        // The copy joins the parent before it is filled, so the changes to rows and the hidden
        // count made in its Assign are counted for an item in the tree. That Assign copies the
        // next level down in the same way.
        AddChildItem(copy);
        copy->Assign(*source.children_->At(i));
    }
}
