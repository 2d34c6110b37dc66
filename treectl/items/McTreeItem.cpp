// Tree item: navigation, properties and their repaint reactions, state,
// selection, check boxes, expanding and collapsing.
#include "treectl/items/McTreeItem.h"

#include "treectl/header/McHeaderSections.h"
#include "treectl/items/McTreeItems.h"
#include "treectl/items/McUpdateBracket.h"

#include <algorithm>
#include <cmath>
#include <utility>

TMcTreeItem::TMcTreeItem(TMcTreeHost& tree) : tree_(&tree) {}

TMcTreeItem::~TMcTreeItem() {
    // The selected list holds plain pointers, so the item leaves it now, even inside a selection
    // batch: a removal put off until later would deal with an item that is gone.
    if (GetSelected() && tree_->Options().MultiSelect) LeaveSelectedList(true);
    if (childrenMarked_ && collection_) collection_->ForgetMarkedChildren(this);
}

// ---- the flat list

// The place is remembered and checked first, then where the list's last
// run of changes (items put in or blocks taken out one after another, each
// where the last one ended or behind it) or its last closing of marked
// places has moved it, then where the counts of the items before it put it;
// otherwise it is found by searching outward from there (items of a
// deletion still under way stand in the list uncounted).
int32_t TMcTreeItem::FlatIndex() const {
    if (IsRoot()) return -1;
    const TMcFlatList& flat = tree_->AllItems();
    // The hint is a place, which also counts marked items, while callers want a position; the two
    // differ as long as marked items stand in the list.
    if (flat.HoldsAt(flatHint_, this)) return flat.IndexOfPlace(flatHint_);
    const int32_t shifted = flat.Shifted(flatHint_);
    if (flat.HoldsAt(shifted, this)) return flat.IndexOfPlace(flatHint_ = shifted);
    int32_t near = flatHint_;  // a place: near enough to begin a search
    if (collection_) {
        const int32_t counted = collection_->CountedIndex(this);
        // The counted position is only believed when the item really stands there. During a
        // deletion it can be off, and then it still serves as the start of the search.
        if (counted >= 0 && counted < flat.Count() && flat.At(counted) == this) {
            flatHint_ = flat.PlaceOf(counted);
            return counted;
        }
        if (counted >= 0) near = counted;
    }
    const int32_t found = flat.IndexNear(this, near);
    if (found >= 0) flatHint_ = flat.PlaceOf(found);
    return found;
}

// ---- the counts of the subtree

void TMcTreeItem::AddToCounts(TMcSubtreeCounts delta) {
    // Climbs from this item towards the root. The items delta goes up unchanged, but the rows
    // delta is replaced at each level by the change of that item's own rows. Three rows added
    // under a closed folder raise its childRows_ by 3, yet the folder shows as many rows as
    // before, so the levels above get a rows delta of 0.
    for (TMcTreeItem* item = this; item;) {
        // Has to be read before childRows_ changes, as the difference is what the next level gets.
        const int32_t before = item->OwnRows();
        item->subItems_ += delta.items;
        item->childRows_ += delta.rows;
        delta.rows = item->OwnRows() - before;
        TMcTreeItem* parent = item->parent_;
        // With no items to pass on, the climb ends at the first level whose shown rows stay the
        // same.
        if (!parent || (delta.items == 0 && delta.rows == 0)) return;
        if (parent->childSums_) parent->childSums_->Changed(parent->IndexOfChild(item), delta);
        item = parent;
    }
}

// For a change of the item's own state, not of its children: its own counts stay, and only what it
// shows to its parent differs. The caller takes before ahead of the change. An item with 5 rows
// below it goes from 6 to 1 when it closes, so -5 goes to the parent's sums and on upwards.
void TMcTreeItem::OwnRowsChanged(int32_t before) {
    const int32_t rows = OwnRows() - before;
    if (rows == 0 || !parent_) return;
    if (parent_->childSums_) parent_->childSums_->Changed(parent_->IndexOfChild(this), {0, rows});
    parent_->AddToCounts({0, rows});
}

void TMcTreeItem::NoteShapeChange() {
    if (collection_) ++collection_->shapeChanges_;
}

void TMcTreeItem::CountChildIn(int32_t index) {
    NoteShapeChange();
    // The child must be in the list at index already, with its own subtree counts complete.
    const TMcSubtreeCounts counts = children_->At(index)->SubtreeCounts();
    // This item's block sums learn of the child here. AddToCounts starts at this item and corrects
    // only the sums of the levels above, so the child is not counted twice.
    if (childSums_) childSums_->Inserted(*children_, index, counts);
    AddToCounts(counts);
}

// Takes the index the child had before its removal. The child's own counts must still be whole,
// because exactly these are subtracted from the levels above.
void TMcTreeItem::CountChildOut(int32_t index, const TMcTreeItem* child) {
    NoteShapeChange();
    TMcSubtreeCounts counts = child->SubtreeCounts();
    if (childSums_) childSums_->Removed(index, counts);
    AddToCounts({-counts.items, -counts.rows});
}

const TMcChildSums* TMcTreeItem::ChildSums() const {
    // Made when first asked for, from 2 * 512 = 1024 children on; after that the insertions and
    // removals counted here keep them right. Sums that exist are used even when the list has
    // become shorter than that. A narrow list gives null, and the callers add up its children
    // themselves.
    if (!childSums_ && GetChildCount() >= TMcChildSums::kWide) childSums_ = std::make_unique<TMcChildSums>(*children_);
    return childSums_.get();
}

// Leaves out the child itself. In a narrow list a stranger has index -1, so the loop does not run
// and the counts are zero.
TMcSubtreeCounts TMcTreeItem::CountsBefore(const TMcTreeItem* child) const {
    const int32_t index = IndexOfChild(child);
    if (const TMcChildSums* sums = ChildSums()) return sums->Before(*children_, index);
    TMcSubtreeCounts counts;
    for (int32_t i = 0; i < index; ++i) counts += children_->At(i)->SubtreeCounts();
    return counts;
}

// Rows count from 0 over the children's rows. With children of 1, 4 and 1 rows, row 3 fails 3 < 1
// and passes 3 < 1 + 4, so the result is child 1 with rowsBefore 1. A child without rows cannot
// match. Beyond the last row the loop gives -1 and leaves rowsBefore untouched.
int32_t TMcTreeItem::ChildOfRow(int32_t row, int32_t& rowsBefore) const {
    if (const TMcChildSums* sums = ChildSums()) return sums->ChildOfRow(*children_, row, rowsBefore);
    int32_t rows = 0;
    for (int32_t i = 0; i < GetChildCount(); ++i) {
        const int32_t own = children_->At(i)->OwnRows();
        if (row < rows + own) {
            rowsBefore = rows;
            return i;
        }
        rows += own;
    }
    return -1;
}

void TMcTreeItem::MarkView(uint32_t marks) {
    if (collection_) collection_->MarkView(marks);
    else tree_->MarkView(marks);
}

// ---- the children's texts

TMcChildList& TMcTreeItem::ChildList() {
    if (!children_) {
        children_ = std::make_unique<TMcChildList>();
        // An empty list is a complete count, so the children can be added to it one by one.
        // Without this, Add would ignore them until a full pass is made.
        children_->texts.StartOver(tree_->OwnerDrawMaskChanges());
    }
    return *children_;
}

// Call it once the child has its new text and style; ChildTextLeaves must have taken the old ones
// out first.
void TMcTreeItem::ChildTextJoins(const TMcTreeItem* child) {
    if (children_) children_->texts.Add(child->text_.size(), child->DrawnUnbounded());
}

// Call it while the child still has the text and style it was counted with; otherwise another
// length would be taken out than was put in.
void TMcTreeItem::ChildTextLeaves(const TMcTreeItem* child) {
    if (children_) children_->texts.Remove(child->text_.size(), [child] { return child->DrawnUnbounded(); });
}

void TMcTreeItem::ForgetChildTexts() {
    if (children_) children_->texts.Forget();
}

int32_t TMcTreeItem::LongestChildText() const {
    if (!children_) return -1;
    TMcChildTexts& texts = children_->texts;
    // Counted again in one pass when the count was let go, or when the owner-draw mask changed
    // since, because the mask has a say in which texts bound a width.
    if (!texts.Counted(tree_->OwnerDrawMaskChanges())) {
        texts.StartOver(tree_->OwnerDrawMaskChanges());
        for (const TMcTreeItem* child : *children_) texts.Add(child->text_.size(), child->DrawnUnbounded());
    }
    return texts.Longest();
}

void TMcTreeItem::LinkAt(int32_t flatIndex, TMcTreeItem* item, int32_t childIndex) {
    tree_->AllItems().Insert(flatIndex, item);
    // A position stored as a place. Where marked items make the two differ, FlatIndex notices that
    // the item is not there and corrects the hint.
    item->flatHint_ = flatIndex;
    ChildList().Insert(childIndex, item);
    ChildTextJoins(item);
    item->childHint_ = childIndex;
    item->parent_ = this;
    item->root_ = root_;
    item->JoinCollection(collection_);
    // Only now, with the item in the list and its parent set: the count reads the child back from
    // the list. The rows are announced last, when the item can be a shown row.
    CountChildIn(childIndex);
    tree_->RowsArriving(item, TMcRowSpan::RowAndBelow);
}

void TMcTreeItem::JoinCollection(TMcTreeItems* collection) {
    // A selected mark counts only in the generation it was set in. An outdated one is cleared
    // before the item takes over the new generation below; otherwise it would come back to life
    // there.
    if (!SelectedMarksCurrent()) SetSelectedMark(false);
    collection_ = collection;
    selectedGeneration_ = SelectionGeneration();
}

void TMcTreeItem::AddChildItem(TMcTreeItem* item) {
    // The end of a subtree is the place behind its last item. For a parent without children that
    // last item is the parent itself, so the first child lands right behind it. The root stands in
    // no list, and its new children go to the very end.
    const int32_t at = IsRoot() ? tree_->AllItems().Count() : GetLastSubItem()->FlatIndex() + 1;
    LinkAt(at, item, GetChildCount());
    tree_->MarkChanged();
}

void TMcTreeItem::InsertChildItem(int32_t index, TMcTreeItem* item) {
    const int32_t count = GetChildCount();
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > count) throw EMcTreeError("McTree item index out of bounds.");
    // Just after the subtree of the child before: items before a place of
    // insertion keep their positions, so its remembered position holds also
    // while many children go in one after another.
    int32_t at;
    if (index > 0) at = GetChild(index - 1)->GetLastSubItem()->FlatIndex() + 1;
    else if (count > 0) at = GetChild(0)->FlatIndex();
    else at = IsRoot() ? 0 : FlatIndex() + 1;
    LinkAt(at, item, index);
    tree_->MarkChanged();
}

// ---- navigation

TMcTreeItem* TMcTreeItem::GetParent() const { return parent_ && !parent_->IsRoot() ? parent_ : nullptr; }

// Top items have level 0, the root -1.
int32_t TMcTreeItem::GetLevel() const {
    int32_t level = -1;
    for (const TMcTreeItem* a = this; a && !a->IsRoot(); a = a->parent_) ++level;
    return level;
}

// The separator also stands before the first name: b under a gives "/a/b" with "/".
std::string TMcTreeItem::GetFullPath(const std::string& separator) const {
    std::vector<const TMcTreeItem*> chain;
    for (const TMcTreeItem* a = this; a && !a->IsRoot(); a = a->parent_) chain.push_back(a);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += separator + (*it)->text_;
    return path;
}

// An item counts as under itself, so a caller that means strictly below has to rule that out
// first. The walk ends before the root.
bool TMcTreeItem::IsUnder(const TMcTreeItem* item) const {
    if (!item) return false;
    for (const TMcTreeItem* a = this; a && !a->IsRoot(); a = a->parent_) {
        if (a == item) return true;
    }
    return false;
}

bool TMcTreeItem::HasVisibleChildren() const {
    if (!HasChildren()) return false;
    // The hidden mark matters only while FilteredVisibility is on; without it a hidden child is a
    // visible one too.
    if (!tree_->Options().FilteredVisibility) return true;
    return std::any_of(children_->begin(), children_->end(), [](const TMcTreeItem* c) { return !c->hidden_; });
}

TMcTreeItem* TMcTreeItem::GetFirstVisibleChild() const {
    if (!tree_->Options().FilteredVisibility) return GetFirstChild();
    if (!children_) return nullptr;
    for (TMcTreeItem* c : *children_) {
        if (!c->hidden_) return c;
    }
    return nullptr;
}

int32_t TMcTreeItem::IndexOfChild(const TMcTreeItem* child) const {
    // The -1 also stands for "no child of this item", which the callers have to check.
    if (!children_ || !child) return -1;
    return children_->Locate(const_cast<TMcTreeItem*>(child), child->childHint_);
}

TMcTreeItem* TMcTreeItem::GetNextChild(const TMcTreeItem* child) const {
    const int32_t index = IndexOfChild(child);
    // Without the check for -1, the next of a stranger would be the first child.
    return index >= 0 && index + 1 < GetChildCount() ? children_->At(index + 1) : nullptr;
}

TMcTreeItem* TMcTreeItem::GetPrevChild(const TMcTreeItem* child) const {
    const int32_t index = IndexOfChild(child);
    return index > 0 ? children_->At(index - 1) : nullptr;
}

TMcTreeItem* TMcTreeItem::GetNextSibling() const { return parent_ ? parent_->GetNextChild(this) : nullptr; }
TMcTreeItem* TMcTreeItem::GetPrevSibling() const { return parent_ ? parent_->GetPrevChild(this) : nullptr; }
TMcTreeItem* TMcTreeItem::GetLastSibling() const { return parent_ ? parent_->GetLastChild() : nullptr; }

TMcTreeItem* TMcTreeItem::GetTopParent() const {
    const TMcTreeItem* a = this;
    while (a->parent_ && !a->parent_->IsRoot()) a = a->parent_;
    return const_cast<TMcTreeItem*>(a);
}

// Follows the last children down; an item without children is its own last one. In display order
// this item ends the subtree's block, which is how insertion and deselection find the block's end.
TMcTreeItem* TMcTreeItem::GetLastSubItem() const {
    const TMcTreeItem* a = this;
    while (a->HasChildren()) a = a->GetLastChild();
    return const_cast<TMcTreeItem*>(a);
}

int32_t TMcTreeItem::Index() const { return parent_ ? parent_->IndexOfChild(this) : -1; }

int32_t TMcTreeItem::GetAbsIndex() const { return FlatIndex(); }

int32_t TMcTreeItem::GetVisIndex() const { return collection_ ? collection_->GetVisIndex(this) : -1; }

TMcTreeItem* TMcTreeItem::GetPrev() const {
    const int32_t index = FlatIndex();
    return index > 0 ? tree_->AllItems().At(index - 1) : nullptr;
}

TMcTreeItem* TMcTreeItem::GetNext() const {
    const int32_t index = FlatIndex();
    return index >= 0 && index + 1 < tree_->AllItems().Count() ? tree_->AllItems().At(index + 1) : nullptr;
}

// Asks the ancestors only: a closed item whose ancestors are open still counts. GetFullyVisible
// asks the item itself as well.
bool TMcTreeItem::GetFullyExpanded() const {
    for (const TMcTreeItem* a = parent_; a && !a->IsRoot(); a = a->parent_) {
        if (!a->Expanded()) return false;
    }
    return true;
}

bool TMcTreeItem::GetFullyVisible() const {
    for (const TMcTreeItem* a = this; a && !a->IsRoot(); a = a->parent_) {
        if (a->hidden_) return false;
    }
    return true;
}

// The height of the open rows below the item, without its own row. A hidden child is left out with
// its whole subtree, whatever FilteredVisibility says. With rows 17 high, two children of which
// one is open over three more give 5 * 17 = 85.
int32_t TMcTreeItem::GetSubtreeHeight() const {
    if (!Expanded() || !HasChildren()) return 0;
    int32_t height = 0;
    for (const TMcTreeItem* c : *children_) {
        if (c->hidden_) continue;
        height += GetOwnerHeight() + (c->Expanded() ? c->GetSubtreeHeight() : 0);
    }
    return height;
}

std::string TMcTreeItem::CellText(int32_t column) const {
    const int32_t main = tree_->Options().MainTreeColumn;
    if (column == main) return text_;
    // columnText_ has no entry for the main column, so the columns behind it move down by one:
    // with main column 1, column 0 reads entry 0 and column 2 reads entry 1. A column without an
    // entry reads as empty.
    const int32_t entry = column > main ? column - 1 : column;
    return entry >= 0 && entry < static_cast<int32_t>(columnText_.size()) ? columnText_[static_cast<size_t>(entry)]
                                                                         : std::string();
}

// ---- repainting

void TMcTreeItem::RedrawItem(bool onlyIfVisible) {
    gdi::Rect r = tree_->RowRect(this);
    r.bottom += 1;
    if (onlyIfVisible && (r.IsEmpty() || tree_->IsDestroying())) return;
    tree_->InvalidateRect(r, true);
}

void TMcTreeItem::RedrawItemPart(bool onlyIfVisible, int32_t left, int32_t right) {
    gdi::Rect r = tree_->RowRect(this);
    r.bottom += 1;
    if (onlyIfVisible && (r.IsEmpty() || tree_->IsDestroying())) return;
    // left and right come in unscrolled: an edge at 200 with a LeftPosition of 50 is drawn at 150.
    const int32_t offset = tree_->Options().LeftPosition;
    r.left = left - offset;
    r.right = right - offset;
    tree_->InvalidateRect(r, true);
}

// Inside an update bracket the repaint waits for its closing, so many changes share one; outside,
// the change shows at once.
void TMcTreeItem::RepaintOrMark() {
    if (tree_->IsUpdating()) tree_->MarkChanged();
    else tree_->RepaintNow();
}

void TMcTreeItem::UpdateItem() {
    // A hidden item under the filter has no row to redraw, but the tree is still marked or
    // repainted.
    if (!(tree_->Options().FilteredVisibility && hidden_)) RedrawItem(true);
    RepaintOrMark();
}

void TMcTreeItem::CheckBoxRepaint() {
    const TMcTreeOptions& o = tree_->Options();
    if (!showCheckBox_ || !o.ShowCheckboxes) return;
    const TMcHeaderSections* sections = tree_->HeaderSections();
    // With columns the check box lies in the main column, so only that strip is redrawn; without
    // columns or a header the whole row is.
    const TMcHeaderSection* main = o.ShowColumns && sections ? sections->Item(o.MainTreeColumn) : nullptr;
    if (main) RedrawItemPart(true, main->Left(), main->Right());
    else RedrawItem(true);
    RepaintOrMark();
}

// ---- texts

bool TMcTreeItem::SortWanted(bool columnTextChange) const {
    const TMcTreeOptions& o = tree_->Options();
    if (o.SortMode != TSortModes::smAdd && o.SortMode != TSortModes::smAddClick) return false;
    // A change made while a sort is running starts no second one. Passing here also means that
    // there is a parent, on which ResortAfterChange relies.
    if (tree_->SortingCount() > 0 || !parent_) return false;
    // The item's own text matters only when the main column, or no column (-1), is sorted by.
    if (!columnTextChange) return o.SortSection == o.MainTreeColumn || o.SortSection == -1;
    const TMcHeaderSections* sections = tree_->HeaderSections();
    // Without a header only -1 passes.
    return o.SortSection >= -1 && o.SortSection < (sections ? sections->Count() : 0);
}

void TMcTreeItem::ResortAfterChange() {
    if (tree_->IsUpdating()) {
        tree_->MarkSortPending(this);
        return;
    }
    tree_->DoSortBegin();
    parent_->SortAfterChangeOf(this);
    tree_->DoSortEnd();
}

// The list's search key is made from the text, so it has to be taken again, or a search would go
// on matching the old text. The root stands outside the list.
void TMcTreeItem::NoteNewText() {
    if (collection_ && !IsRoot()) tree_->AllItems().TextChanged(FlatIndex());
}

void TMcTreeItem::SetText(const std::string& value) {
    Remeasured(TMcRowSpan::MainCell, [&] {
        // The old length leaves the parent's count before text_ changes, and the new one joins
        // after it. Swapped, the count of the longest text would no longer match the children.
        if (parent_) parent_->ChildTextLeaves(this);
        text_ = value;
        if (parent_) parent_->ChildTextJoins(this);
        NoteNewText();
    });
    // Raised before any sort, so a handler sees the new text while the item is still at its old
    // place. An equal text is not filtered out and raises the event too.
    tree_->DoItemChange(this, kItemTextChanged);
    const TMcTreeOptions& o = tree_->Options();
    if (SortWanted(false)) ResortAfterChange();
    if (o.ShowColumns && !tree_->IsUpdating()) tree_->AutoSizeColumn(o.MainTreeColumn);
    UpdateItem();
}

void TMcTreeItem::ColumnTextChanged() {
    if (SortWanted(true)) ResortAfterChange();
    if (tree_->Options().ShowColumns && !tree_->IsUpdating()) tree_->AutoSizeAllColumns();
    UpdateItem();
}

void TMcTreeItem::SetColumnText(const std::vector<std::string>& texts) {
    Remeasured(TMcRowSpan::ColumnCells, [&] { columnText_ = texts; });
    ColumnTextChanged();
}

void TMcTreeItem::AddColumnText(const std::string& text) {
    Remeasured(TMcRowSpan::ColumnCells, [&] { columnText_.push_back(text); });
    ColumnTextChanged();
}

void TMcTreeItem::SetColumnTextAt(int32_t index, const std::string& text) {
    if (index < 0) return;
    Remeasured(TMcRowSpan::ColumnCells, [&] {
        // Entries skipped over become empty: setting index 3 with one entry present makes four, of
        // which 1 and 2 are empty.
        if (static_cast<size_t>(index) >= columnText_.size()) columnText_.resize(static_cast<size_t>(index) + 1);
        columnText_[static_cast<size_t>(index)] = text;
    });
    ColumnTextChanged();
}

// ---- state and selection

void TMcTreeItem::SetStateBit(int32_t index, bool on) {
    // Of the state bits only the expanded one changes how many rows the item shows, so the others
    // skip the counting. The number must be taken before the bit changes.
    const int32_t rowsBefore = index == kExpanded ? OwnRows() : 0;
    if (on) state_ |= Bit(index);
    else state_ &= static_cast<uint16_t>(~Bit(index));
    if (index == kExpanded) OwnRowsChanged(rowsBefore);
}

uint16_t TMcTreeItem::SelectionGeneration() const { return collection_ ? collection_->SelectionGeneration() : 0; }

bool TMcTreeItem::SelectedMarksCurrent() const {
    // A mark of another generation no longer counts, so a collection can void the marks by
    // changing its generation, without a visit to the items. An item outside a collection has no
    // generation to compare, and its mark stands.
    return !collection_ || selectedGeneration_ == collection_->SelectionGeneration();
}

// Cleared marks need no generation: they answer false in any.
void TMcTreeItem::SetSelectedMark(bool on) {
    SetStateBit(kSelected, on);
    if (on) {
        selectionFlag_ |= kSelectedFlag;
        selectedGeneration_ = SelectionGeneration();
    } else {
        selectionFlag_ = static_cast<uint8_t>(selectionFlag_ & ~kSelectedFlag);
    }
}

void TMcTreeItem::ClearSelectedMarks(const TMcFlatList& items) {
    constexpr int32_t kAhead = 16;
    const int32_t count = items.Count();
    for (int32_t i = 0; i < count; ++i) {
        // The items lie scattered in memory, so the one 16 places ahead is fetched early. The
        // check against count keeps At within the list, which does no range check of its own.
        // There must be no empty places in the list.
        if (i + kAhead < count) __builtin_prefetch(&items.At(i + kAhead)->state_, 1);
        items.At(i)->SetSelectedMark(false);
    }
}

void TMcTreeItem::SetState(int32_t index, bool value) {
    // Only these six states can be set here. A request for the selected or expanded state is
    // dropped without an event; SetSelected and SetExpanded do the further work those need.
    const bool published = index == kFocused || index == kCut || index == kUnderlined || index == kBold ||
                           index == kItalic || index == kStrikeOut;
    if (!published || GetState(index) == value) return;
    const uint16_t before = state_;
    if (index == kFocused) {
        if (value) tree_->SetFocusedItem(this);
        else if (tree_->FocusedItem() == this) tree_->SetFocusedItem(nullptr);
    } else if (index == kCut) {
        SetStateBit(index, value);
    } else {
        // The font's style: the width of the texts follows.
        Remeasured(TMcRowSpan::Row, [&] { SetStateBit(index, value); });
    }
    // The tree may leave the focus as it was, so the event depends on whether the state really
    // changed.
    if (state_ != before) tree_->DoItemChange(this, kItemStateChanged);
    UpdateItem();
}

int32_t TMcTreeItem::SelectedListIndex() const {
    const TMcItemList* selected = tree_->SelectedList();
    if (!selected) return -1;
    const int32_t found = selected->IndexNear(this, selectHint_);
    // A failed search keeps the old hint.
    if (found >= 0) selectHint_ = found;
    return found;
}

void TMcTreeItem::LeaveSelectedList(bool now) {
    TMcItemList* selected = tree_->SelectedList();
    if (!selected) return;
    // Within a batch the removal is only noted, with the entry's index, so that the list need not
    // close up for each item let go. With now set, the item leaves at once.
    if (!now && collection_ && collection_->InSelectionBatch()) {
        collection_->NoteDeferredDeselection(this, SelectedListIndex());
        return;
    }
    const int32_t at = SelectedListIndex();
    if (at < 0) return;
    // Where the items of a deletion left holes, no entry may move until they go.
    const bool holes = collection_ && collection_->SelectedListHoles() > 0;
    if (holes && tree_->KeepsSelectedListHoles() && collection_->LeaveHole(this, at)) return;
    selected->Delete(at);
}

void TMcTreeItem::SetSelected(bool value) {
    if (tree_->Options().MultiSelect && value != GetSelected()) {
        tree_->MarkSelectionChanged();
        // The mark, the list and the anchor are brought in line before the event below, so a
        // handler finds them agreeing.
        SetSelectedMark(value);
        if (value) {
            if (TMcItemList* selected = tree_->SelectedList()) selectHint_ = selected->Add(this);
        } else {
            LeaveSelectedList(false);
            if (tree_->AnchorItem() == this) tree_->ClearAnchor();
        }
        tree_->DoItemSelectedChange(this);
    }
    UpdateItem();
}

void TMcTreeItem::SetExpanded(bool value) {
    if (value == Expanded()) return;
    // Opened before the expanding or collapsing event is raised, so that what its handler changes,
    // such as children read in, falls into the same bracket.
    TMcUpdateBracket bracket(*tree_);
    if (value) Expand(false);
    else Collapse(false);
}

// Opens the way to the item, not the item itself. The walk includes the root, for which Expand
// raises no events. False does nothing.
void TMcTreeItem::SetFullyExpanded(bool value) {
    if (!value) return;
    TMcUpdateBracket bracket(*tree_);
    // Ancestors that are open already are left alone: expanding them again
    // would raise their expanding events a second time.
    for (TMcTreeItem* a = parent_; a; a = a->parent_) {
        if (!a->Expanded()) a->Expand(false);
    }
    MarkView(vmRecount | vmScrollRange | vmRowList);
}

void TMcTreeItem::SetFullyVisible(bool value) {
    if (!value) return;
    for (TMcTreeItem* a = this; a && !a->IsRoot(); a = a->parent_) a->SetHidden(false);
}

void TMcTreeItem::Expand(bool recursive) {
    if (!IsRoot()) {
        bool canProcess = true;
        // Asked even when the item is open already. A handler that clears canProcess leaves
        // everything as it was and also ends a recursive expanding at this item.
        tree_->DoItemExpanding(this, canProcess);
        if (!canProcess) return;
    }
    TMcUpdateBracket bracket(*tree_);
    // Noted before the bit is set: the rows below an open item are shown already, and announcing
    // them again would count their widths twice.
    const bool opens = !Expanded();
    SetExpandedBit(true);
    if (opens) tree_->RowsArriving(this, TMcRowSpan::Below);
    if (!IsRoot()) tree_->DoItemExpand(this);
    if (recursive) {
        // The count is read anew on each turn, because a handler may add or remove children
        // meanwhile.
        for (int32_t i = 0; i < GetChildCount(); ++i) children_->At(i)->Expand(true);
    }
    MarkView(vmScrollRange);
    tree_->MarkChanged();
}

void TMcTreeItem::Collapse(bool recursive) {
    if (!IsRoot()) {
        bool canProcess = true;
        tree_->DoItemCollapsing(this, canProcess);
        if (!canProcess) return;
    }
    TMcUpdateBracket bracket(*tree_);
    // The rows below have to be taken out while they are still shown, so this comes before the bit
    // is cleared; below a closed item there are none.
    if (Expanded()) tree_->RowsLeaving(this, TMcRowSpan::Below);
    SetExpandedBit(false);
    if (!IsRoot()) tree_->DoItemCollapse(this);
    const TMcTreeOptions& o = tree_->Options();
    TMcTreeItem* focused = tree_->FocusedItem();
    // IsUnder is also true for the item itself, hence the separate comparison: the focus moves
    // only when it was strictly below.
    if (focused && focused != this && focused->IsUnder(this) && o.MoveFocusOnCollapse) {
        // Read before the focus moves, since moving it can change the selection.
        const bool onlyOneSelected = tree_->SelectedItemCount() == 1;
        tree_->SetFocusedItem(this);
        if (onlyOneSelected) focused->SetSelected(false);
    }
    if (recursive) {
        for (int32_t i = 0; i < GetChildCount(); ++i) children_->At(i)->Collapse(true);
    }
    if (o.DeselectChildrenOnCollapse) DeselectSubtree();
    MarkView(vmScrollRange);
    tree_->MarkChanged();
}

// The counts follow the state; the rows on screen change when the item is a row.
void TMcTreeItem::SetExpandedBit(bool on) {
    SetStateBit(kExpanded, on);
    // The root has no row whose showing could be asked about, and without a collection there is
    // nobody to ask, so a full recount is requested.
    if (IsRoot() || !collection_) MarkView(vmRecount);
    else collection_->RowsChanged(collection_->IsShownInWalk(this));
}

// Only a multiple selection has items to let go (a single selection is the
// focused item). They are found among the selected items when these are
// fewer than the items below, else in the subtree's block of the list of
// all items, and let go in display order.
void TMcTreeItem::DeselectSubtree() {
    const TMcItemList* selected = tree_->SelectedList();
    if (!HasChildren() || !selected || selected->Count() == 0) return;
    std::vector<TMcTreeItem*> below;
    // Takes the shorter way: 3 selected items over a subtree of 10000 cost 3 climbs to the root,
    // while 5000 selected over a subtree of 20 cost a look at 20 places.
    if (selected->Count() < subItems_) {
        std::vector<std::pair<int32_t, TMcTreeItem*>> placed;
        for (TMcTreeItem* item : *selected) {
            // The selected list can hold empty places while a deletion runs.
            if (item && item != this && item->GetSelected() && item->IsUnder(this)) {
                placed.emplace_back(item->FlatIndex(), item);
            }
        }
        std::sort(placed.begin(), placed.end());
        // An item listed twice has equal pairs, which stand side by side after the sort, so it is
        // let go only once.
        placed.erase(std::unique(placed.begin(), placed.end()), placed.end());
        for (const auto& [at, item] : placed) below.push_back(item);
    } else {
        const TMcFlatList& flat = tree_->AllItems();
        const int32_t first = IsRoot() ? 0 : FlatIndex() + 1;
        const int32_t last = GetLastSubItem()->FlatIndex();
        for (int32_t i = std::max(first, 0); i <= last; ++i) {
            TMcTreeItem* item = flat.At(i);
            // Items of a deletion under way still stand in the list and are passed over.
            if (!item->dying_ && item->GetSelected()) below.push_back(item);
        }
    }
    // The items were gathered first because letting them go changes the selected list. The batch
    // then collects the removals.
    TMcTreeItems::SelectionBatch batch(collection_);
    for (TMcTreeItem* item : below) item->SetSelected(false);
}

// ---- check box

void TMcTreeItem::SetChecked(bool value) {
    if (value == GetChecked()) return;
    checkBoxState_ = value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked;
    if (value && checkBoxType_ == TMcCheckBoxType::ectRadioButton && parent_) {
        for (int32_t i = 0; i < parent_->GetChildCount(); ++i) {
            TMcTreeItem* sibling = parent_->children_->At(i);
            // The call with false does not enter this branch again, so the recursion ends at the
            // sibling. Only radio buttons under the same parent form a group; ordinary check boxes
            // among them keep their state.
            if (sibling != this && sibling->checkBoxType_ == TMcCheckBoxType::ectRadioButton) sibling->SetChecked(false);
        }
    }
    CheckBoxRepaint();
}

// Takes the state as given and, unlike SetChecked, leaves the radio buttons beside it alone.
void TMcTreeItem::SetCheckBoxState(TCheckBoxState value) {
    if (value == checkBoxState_) return;
    checkBoxState_ = value;
    CheckBoxRepaint();
}

void TMcTreeItem::SetCheckBoxType(TMcCheckBoxType value) {
    if (value == checkBoxType_) return;
    Remeasured(TMcRowSpan::MainCell, [&] { checkBoxType_ = value; });
    CheckBoxRepaint();
}

void TMcTreeItem::SetCheckBoxEnabled(bool value) {
    if (value == checkBoxEnabled_) return;
    checkBoxEnabled_ = value;
    CheckBoxRepaint();
}

void TMcTreeItem::SetShowCheckBox(bool value) {
    if (value == showCheckBox_) return;
    Remeasured(TMcRowSpan::MainCell, [&] { showCheckBox_ = value; });
    const TMcTreeOptions& o = tree_->Options();
    if (o.ShowCheckboxes && o.ShowColumns) tree_->AutoSizeColumn(o.MainTreeColumn);
    UpdateItem();
}

// ---- look

void TMcTreeItem::SetColor(gdi::Color value) {
    if (value == color_) return;
    color_ = value;
    UpdateItem();
}

void TMcTreeItem::SetBkColor(gdi::Color value) {
    if (value == bkColor_) return;
    bkColor_ = value;
    UpdateItem();
}

void TMcTreeItem::SetUseBkColor(bool value) {
    if (value == useBkColor_) return;
    useBkColor_ = value;
    UpdateItem();
}

void TMcTreeItem::SetRowBkColor(gdi::Color value) {
    if (value == rowBkColor_) return;
    rowBkColor_ = value;
    // The colour shows only when the item uses its own colours and a background; otherwise it is
    // just stored. The row is invalidated without asking for a repaint at once.
    if (!parentColors_ && useBkColor_) RedrawItem(true);
}

void TMcTreeItem::SetParentColors(bool value) {
    if (value == parentColors_) return;
    parentColors_ = value;
    UpdateItem();
}

void TMcTreeItem::SetParentStyle(bool value) {
    if (value == parentStyle_) return;
    // Unlike a colour, a style can change what the row measures.
    Remeasured(TMcRowSpan::Row, [&] { parentStyle_ = value; });
    UpdateItem();
}

void TMcTreeItem::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    NoteShapeChange();
    UpdateItem();
}

void TMcTreeItem::SetHidden(bool value) {
    if (value == hidden_) return;
    {
        // Closes with this block, before the column is sized below, so that outside any other
        // bracket the sizing finds the rows already counted again.
        TMcUpdateBracket bracket(*tree_);
        const int32_t rowsBefore = OwnRows();
        Remeasured(TMcRowSpan::RowAndBelow, [&] { hidden_ = value; });
        OwnRowsChanged(rowsBefore);
        // Follows the mark even with the filter off, while the view is only marked when the filter
        // makes the change visible.
        tree_->ChangeHiddenCount(value ? 1 : -1);
        if (tree_->Options().FilteredVisibility) MarkView(vmRecount | vmScrollRange);
    }
    if (tree_->Options().ShowColumns) tree_->AutoSizeColumn(tree_->Options().MainTreeColumn);
}

void TMcTreeItem::ImageChanged(bool second) {
    const TMcTreeOptions& o = tree_->Options();
    const bool roomAlways = second ? o.ShowEmptyImages2 : o.ShowEmptyImages;
    // When room is kept for empty pictures, another picture does not change the cell's width, and
    // the column need not be sized.
    if (o.ShowImages && o.ShowColumns && !roomAlways) tree_->AutoSizeColumn(o.MainTreeColumn);
    UpdateItem();
}

void TMcTreeItem::SetImageIndex(int32_t value) {
    if (value == imageIndex_) return;
    Remeasured(TMcRowSpan::MainCell, [&] { imageIndex_ = value; });
    ImageChanged(false);
}

void TMcTreeItem::SetStateImageIndex(int32_t value) {
    if (value == stateImageIndex_) return;
    Remeasured(TMcRowSpan::MainCell, [&] { stateImageIndex_ = value; });
    ImageChanged(false);
}

void TMcTreeItem::SetImageIndex2(int32_t value) {
    if (value == imageIndex2_) return;
    Remeasured(TMcRowSpan::MainCell, [&] { imageIndex2_ = value; });
    ImageChanged(true);
}

void TMcTreeItem::SetStateImageIndex2(int32_t value) {
    if (value == stateImageIndex2_) return;
    Remeasured(TMcRowSpan::MainCell, [&] { stateImageIndex2_ = value; });
    ImageChanged(true);
}

void TMcTreeItem::SetForceButtons(bool value) {
    if (value == forceButtons_) return;
    forceButtons_ = value;
    const TMcTreeOptions& o = tree_->Options();
    if (o.ShowButtons && o.ShowColumns) tree_->AutoSizeAllColumns();
    UpdateItem();
}

void TMcTreeItem::SetSuppressButtons(bool value) {
    if (value == suppressButtons_) return;
    suppressButtons_ = value;
    const TMcTreeOptions& o = tree_->Options();
    if (o.ShowButtons && o.ShowColumns) tree_->AutoSizeColumn(o.MainTreeColumn);
    UpdateItem();
}

void TMcTreeItem::SetSuppressLines(bool value) {
    if (value == suppressLines_) return;
    suppressLines_ = value;
    const TMcTreeOptions& o = tree_->Options();
    if (!o.ShowLines) return;
    if (TMcTreeItem* parent = GetParent()) {
        // The lines run from the parent's row down through the rows below it.
        gdi::Rect r = tree_->RowRect(parent);
        if (!r.IsEmpty()) {
            // Far below the end of any window, yet with room left to add to it without an
            // overflow.
            r.bottom = INT32_MAX / 2;
            tree_->InvalidateRect(r, true);
        }
    }
    if (o.ShowColumns) tree_->AutoSizeColumn(o.MainTreeColumn);
    RedrawItem(true);
}

// ---- cell styles

void TMcTreeItem::SetUseStyles(bool value) {
    if (value == useStyles_) return;
    Remeasured(TMcRowSpan::Row, [&] {
        // Styles decide whether the length of the text bounds the width, so the child leaves the
        // parent's count under the old setting and joins it under the new one, although its text
        // stays the same.
        if (parent_) parent_->ChildTextLeaves(this);
        useStyles_ = value;
        if (parent_) parent_->ChildTextJoins(this);
        if (!value) {
            // The list owns its styles: pointers handed out by AddStyle die here, and switching
            // styles on again begins with an empty list.
            styles_.reset();
        } else if (!styles_) {
            styles_ = std::make_unique<TMcListOf<TMcCellStyle>>();
            styles_->OwnObjects<TMcCellStyle>();
        }
    });
    UpdateItem();
}

TMcCellStyle* TMcTreeItem::AddStyle() {
    auto style = std::make_unique<TMcCellStyle>(this);
    style->UseParentProps = true;
    const gdi::LogFont& font = tree_->Options().Font;
    // A negative height is the letter height in pixels and becomes points at 96 dots per inch: -16
    // gives 12, and -13 gives 9.75, rounded to 10. Other heights are taken over as they are.
    style->FontSize = font.height < 0 ? static_cast<int32_t>(std::lround(-font.height * 72.0 / 96.0)) : font.height;
    style->FontStyles = static_cast<uint8_t>((font.weight >= gdi::FW_BOLD ? fsBold : 0) | (font.italic ? fsItalic : 0) |
                                             (font.underline ? fsUnderline : 0) | (font.strikeOut ? fsStrikeOut : 0));
    style->FontName = font.faceName;
    // Comes after the values from the tree's font, so whatever it copies from the main style wins.
    style->Assign(&MainStyle());
    if (!styles_) {
        styles_ = std::make_unique<TMcListOf<TMcCellStyle>>();
        styles_->OwnObjects<TMcCellStyle>();
    }
    styles_->Add(style.get());
    // Released only after Add has taken the style, so that an exception in Add still frees it. The
    // list owns it from here on, and the caller must not delete it.
    return style.release();
}

void TMcTreeItem::SetHint(const std::string& value) {
    // An empty hint is stored as no string at all, so an item without one costs only a pointer.
    if (value.empty()) hint_.reset();
    else if (hint_) *hint_ = value;
    else hint_ = std::make_unique<std::string>(value);
}

const std::string& TMcTreeItem::NoHint() {
    // One shared string that lives on, so that a reference to it can be returned for items without
    // a hint.
    static const std::string none;
    return none;
}

// Made when first needed, also for a const item; the cast is there because the style takes a
// changeable owner.
TMcCellStyle& TMcTreeItem::MadeMainStyle() const {
    if (!mainStyle_) {
        mainStyle_ = std::make_unique<TMcCellStyle>(const_cast<TMcTreeItem*>(this));
        mainStyle_->UseParentProps = true;
    }
    return *mainStyle_;
}

void TMcTreeItem::RemoveStyle(TMcCellStyle* style) {
    if (!styles_) return;
    const int32_t index = styles_->IndexOf(style);
    if (index < 0) return;
    // Destroys the style, as the list owns it, so the caller's pointer is dead afterwards. A style
    // of another item is not found above and stays untouched.
    styles_->Delete(index);
    // The last style takes the list with it; AddStyle makes a new one when needed.
    if (styles_->Count() == 0) styles_.reset();
}
