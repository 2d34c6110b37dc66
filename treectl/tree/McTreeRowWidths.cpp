// Tree control: the widths of the shown rows it sizes by, kept as rows come,
// go and change: without columns the rows' extents (the content width), with
// columns the cells of each column that sizes itself. A full count measures
// every shown row; after it, each change measures only its own rows. Rows
// whose width can change without the tree being told (owner-drawn cells,
// cell styles, pictures chosen by a handler or by the item's state) leave
// a measure to be counted in full whenever it is asked, as before.
#include "treectl/tree/McTree.h"

#include "platform/gdi/ImageList.h"

#include <algorithm>

void TCustomMcTree::ResetWidthCache() {
    ForgetRowExtents(true);
    for (TMcRowWidths& widths : cellWidths_) widths.Invalidate();
    keepsWidths_ = false;
    view_->SetContentWidth(-1);
}

// A whole-tree change of what is shown: the widest rows are found again
// once, from the children measured before.
void TCustomMcTree::ResetShownWidths() {
    ForgetRowExtents(false);
    for (TMcRowWidths& widths : cellWidths_) widths.Invalidate();
    keepsWidths_ = false;
    view_->SetContentWidth(-1);
}

void TCustomMcTree::ForgetRowExtents(bool measurementsToo) {
    rowExtents_.Invalidate();
    openGroupWidths_.clear();
    rowBounds_.Invalidate();
    boundGroupWidths_.clear();
    if (measurementsToo) childExtents_.clear();
}

TMcRowWidths& TCustomMcTree::WidthsOf(int32_t measure) {
    if (measure == kRowExtents) return rowExtents_;
    if (cellWidths_.size() <= static_cast<size_t>(measure)) cellWidths_.resize(static_cast<size_t>(measure) + 1);
    return cellWidths_[static_cast<size_t>(measure)];
}

bool TCustomMcTree::WidthsKept(int32_t measure) const {
    if (measure == kRowExtents) return !options_.ShowColumns;
    const TMcHeaderSection* section = header_->Sections().Item(measure);
    return options_.ShowColumns && section && section->AutoSize();
}

// ---- one row

// Whether the row's picture of the main cell takes its room whatever the
// item's state and without a handler's answer.
bool TCustomMcTree::PictureRoomSettled(const TMcTreeItem* item, bool second) const {
    const gdi::ImageList* list = second ? (settings_.Images2 ? settings_.Images2 : settings_.Images) : settings_.Images;
    if (!list || (second ? options_.ShowEmptyImages2 : options_.ShowEmptyImages)) return true;
    const int32_t plain = second ? item->ImageIndex2() : item->ImageIndex();
    const int32_t inState = second ? item->StateImageIndex2() : item->StateImageIndex();
    if ((plain == -1 || inState == -1) && (second ? OnItemPicDraw2 : OnItemPicDraw)) return false;
    return list->IsValidIndex(inState == -1 ? plain : inState) == list->IsValidIndex(plain);
}

int32_t TCustomMcTree::RowWidth(TMcTreeItem* item, int32_t measure, bool& settled) {
    ++rowMeasurements_;
    if (measure == kRowExtents) {
        settled = !item->UseStyles() && item->Text() != settings_.OwnerDrawMask;
        return view_->ItemExtent(item);
    }
    gdi::Point size;
    MeasureCell(item, measure, size);
    const bool main = measure == options_.MainTreeColumn;
    const TMcHeaderSection* section = header_->Sections().Item(measure);
    const std::string text = main ? item->Text() : item->CellText(measure);
    settled = !item->UseStyles() && !OwnerDrawnCell(item, section, text, nullptr);
    if (main && options_.ShowImages) settled = settled && PictureRoomSettled(item, true) && PictureRoomSettled(item, false);
    return size.x;
}

// ---- the rows' extents, kept by level

// A row's extent without columns is its level's indent and a part that the
// level leaves alone (the text, check box and pictures). The tree keeps
// those parts for the children of each item that is open on show, once
// measured, and in rowExtents_ the widest child row of each such item:
// opening or closing a folder then adds or takes away one width per open
// item, and measures no row measured before; a change of a row while its
// parent is closed lets go of the parent's measured children instead.

bool TCustomMcTree::RowCounted(const TMcTreeItem* item) const {
    return !(options_.FilteredVisibility && item->Hidden());
}

bool TCustomMcTree::IsOpenGroup(const TMcTreeItem* item) const {
    if (item->IsRoot()) return true;
    return item->Expanded() && item->HasChildren() && items_->IsShownRow(item);
}

int32_t TCustomMcTree::LevelFreeWidth(TMcTreeItem* item, bool& settled) {
    ++rowMeasurements_;
    settled = !item->UseStyles() && item->Text() != settings_.OwnerDrawMask;
    return view_->LevelFreeExtent(item);
}

TMcRowWidths* TCustomMcTree::ChildExtents(TMcTreeItem* parent, bool build) {
    if (const auto found = childExtents_.find(parent); found != childExtents_.end()) return &found->second;
    if (!build) return nullptr;
    TMcRowWidths widths;
    widths.StartOver();
    for (int32_t i = 0; i < parent->GetChildCount(); ++i) {
        TMcTreeItem* child = parent->GetChild(i);
        if (!RowCounted(child)) continue;
        bool settled = true;
        widths.Add(LevelFreeWidth(child, settled));
        if (!settled) return nullptr;
    }
    return &childExtents_.emplace(parent, std::move(widths)).first->second;
}

void TCustomMcTree::ForEachOpenGroup(TMcTreeItem* item, const std::function<void(TMcTreeItem*)>& visit) {
    if (!IsOpenGroup(item)) return;
    visit(item);
    ForEachOpenChild(item, visit);
}

// The children's rows add up to their number when none of them is open
// (unless hidden children show no row): then none needs a look.
void TCustomMcTree::ForEachOpenChild(TMcTreeItem* parent, const std::function<void(TMcTreeItem*)>& visit) {
    const int32_t count = parent->GetChildCount();
    if (!options_.FilteredVisibility && parent->SubtreeCounts().rows - 1 == count) return;
    for (int32_t i = 0; i < count; ++i) {
        TMcTreeItem* child = parent->GetChild(i);
        if (!RowCounted(child) || !child->Expanded() || !child->HasChildren()) continue;
        visit(child);
        ForEachOpenChild(child, visit);
    }
}

void TCustomMcTree::LeaveOpenGroup(const TMcTreeItem* item) { SetOpenGroupWidth(item, -1, false); }

// The item's entry in rowExtents_ or rowBounds_: width, or none (-1).
void TCustomMcTree::SetOpenGroupWidth(const TMcTreeItem* item, int32_t width, bool bound) {
    for (const bool inBounds : {false, true}) {
        auto& groups = inBounds ? boundGroupWidths_ : openGroupWidths_;
        const auto entry = groups.find(item);
        if (entry == groups.end()) continue;
        if (inBounds == bound && entry->second == width) return;
        (inBounds ? rowBounds_ : rowExtents_).Remove(entry->second);
        groups.erase(entry);
    }
    if (width < 0) return;
    if (bound && !rowBounds_.Valid()) rowBounds_.StartOver();
    (bound ? rowBounds_ : rowExtents_).Add(width);
    (bound ? boundGroupWidths_ : openGroupWidths_).emplace(item, width);
}

// Most changes of a child leave its parent's widest child row as it was.
// Without columns, children not measured yet give a bound instead, from
// their texts alone: no child is measured while the bound leaves the view
// without a horizontal scroll.
void TCustomMcTree::RefreshOpenGroup(TMcTreeItem* item, bool exact) {
    int32_t width = -1;  // none
    bool bound = false;
    if (rowExtents_.Valid() && IsOpenGroup(item)) {
        const int32_t level = (item->GetLevel() + 1) * settings_.ItemIndent;
        const TMcRowWidths* children = ChildExtents(item, false);
        if (!children && !exact) {
            const int32_t extent = ChildExtentBound(item);
            bound = extent >= 0;
            if (bound) width = extent + level;
        }
        if (!bound) {
            children = ChildExtents(item, true);
            if (!children) {
                ForgetRowExtents(true);
                return;
            }
            if (!children->Empty()) width = children->Widest() + level;
        }
    }
    SetOpenGroupWidth(item, width, bound);
}

// The item keeps its children's longest text as they change; hidden
// children count too, which can only widen the bound.
int32_t TCustomMcTree::ChildExtentBound(const TMcTreeItem* item) {
    if (options_.ShowColumns) return -1;
    const int32_t longest = item->LongestChildText();
    return longest < 0 ? -1 : view_->LevelFreeExtentBound(longest);
}

// A child that comes to an open item with a bound raises the bound to its
// text, or has its siblings measured when its row needs measuring.
void TCustomMcTree::RaiseChildExtentBound(TMcTreeItem* parent, TMcTreeItem* child) {
    const auto entry = boundGroupWidths_.find(parent);
    int32_t extent = -1;
    if (!child->DrawnUnbounded()) {
        extent = view_->LevelFreeExtentBound(static_cast<int32_t>(std::min<size_t>(child->Text().size(), INT32_MAX)));
    }
    if (extent < 0) {
        RefreshOpenGroup(parent, true);
        return;
    }
    const int32_t width = extent + (parent->GetLevel() + 1) * settings_.ItemIndent;
    if (width > entry->second) SetOpenGroupWidth(parent, width, true);
}

void TCustomMcTree::SettleRowExtentBounds(int32_t limit) {
    if (boundGroupWidths_.empty() || (limit >= 0 && rowBounds_.Widest() <= limit)) return;
    // The open items on show, not the kept ones: only those are sure to live.
    std::vector<TMcTreeItem*> wide;
    ForEachOpenGroup(RootItem(), [&](TMcTreeItem* open) {
        const auto entry = boundGroupWidths_.find(open);
        if (entry != boundGroupWidths_.end() && (limit < 0 || entry->second > limit)) wide.push_back(open);
    });
    for (TMcTreeItem* item : wide) {
        if (rowExtents_.Valid()) RefreshOpenGroup(item, true);
    }
    view_->SetContentWidth(WidestRowExtentMeasured());
}

// Measured children are kept up to date while their parent is open on show
// and the widths are kept; otherwise a change lets go of them.
void TCustomMcTree::RowExtentsFollow(TMcTreeItem* item, TMcRowSpan span, bool arriving) {
    if (span == TMcRowSpan::ColumnCells) return;
    const bool kept = rowExtents_.Valid() && !destroying_ && !loading_;
    TMcTreeItem* parent = item->ParentItem();
    if (span != TMcRowSpan::Below && parent) {
        const bool open = kept && IsOpenGroup(parent);
        if (open && boundGroupWidths_.contains(parent)) {
            // A child that leaves leaves the bound a bound.
            if (arriving && RowCounted(item)) RaiseChildExtentBound(parent, item);
        } else {
            SiblingExtentsFollow(parent, item, open, arriving);
        }
        if (kept && !rowExtents_.Valid()) {
            ForgetRowExtents(true);
            return;
        }
    }
    if (!kept) return;
    if (span == TMcRowSpan::Below || span == TMcRowSpan::RowAndBelow) {
        ForEachOpenGroup(item, [&](TMcTreeItem* open) {
            if (arriving) RefreshOpenGroup(open);
            else LeaveOpenGroup(open);
        });
    }
    if (!rowExtents_.Valid()) ForgetRowExtents(true);
}

void TCustomMcTree::SiblingExtentsFollow(TMcTreeItem* parent, TMcTreeItem* item, bool open, bool arriving) {
    TMcRowWidths* siblings = open ? ChildExtents(parent, false) : nullptr;
    if (!siblings && open) {
        // An open parent without measured children (opened by its state bit alone) measures them now.
        RefreshOpenGroup(parent, true);
        if (!arriving) siblings = ChildExtents(parent, false);
    }
    if (!open) {
        childExtents_.erase(parent);
    } else if (siblings && RowCounted(item)) {
        bool settled = true;
        const int32_t width = LevelFreeWidth(item, settled);
        if (arriving) siblings->Add(width);
        else siblings->Remove(width);
        if (!settled || !siblings->Valid()) {
            ForgetRowExtents(true);
            return;
        }
        RefreshOpenGroup(parent);
    }
}

// Every open item's children, measured where they were not; a row that can
// change unseen has every shown row measured whenever the width is asked.
int32_t TCustomMcTree::WidestRowExtentMeasured() {
    if (rowExtents_.Valid()) return rowExtents_.Widest();
    ForgetRowExtents(false);
    rowExtents_.StartOver();
    ForEachOpenGroup(RootItem(), [&](TMcTreeItem* open) { RefreshOpenGroup(open); });
    if (rowExtents_.Valid() && WidthsKept(kRowExtents)) return rowExtents_.Widest();
    ForgetRowExtents(true);
    int32_t widest = 0;
    items_->ForEachShownRowBelow(RootItem(), [&](TMcTreeItem* row) {
        bool settled = true;
        widest = std::max(widest, RowWidth(row, kRowExtents, settled));
    });
    return widest;
}

// ---- every shown row

int32_t TCustomMcTree::WidestShownRow(int32_t measure) {
    if (measure == kRowExtents) return WidestRowExtentMeasured();
    TMcRowWidths& widths = WidthsOf(measure);
    if (widths.Valid()) return widths.Widest();
    widths.StartOver();
    bool settled = true;
    items_->ForEachShownRowBelow(RootItem(), [&](TMcTreeItem* row) {
        bool rowSettled = true;
        widths.Add(RowWidth(row, measure, rowSettled));
        settled = settled && rowSettled;
    });
    const int32_t widest = widths.Widest();
    if (!settled || !WidthsKept(measure)) widths.Invalidate();
    keepsWidths_ = keepsWidths_ || widths.Valid();
    RenewWidthBudget();
    return widest;
}

// Counting a row that comes, goes or changes costs what counting it in a
// full count costs (a measurement and a count): when a bracket's changes
// would measure more rows than are shown, one full count at its closing is
// cheaper.
void TCustomMcTree::RenewWidthBudget() { widthBudget_ = std::max(ShownItemCount(), 512); }

// ---- the rows of a change

bool TCustomMcTree::CountsRowWidths(int32_t measure, TMcRowSpan span) {
    const bool mainCell = measure == kRowExtents || measure == options_.MainTreeColumn;
    if ((span == TMcRowSpan::ColumnCells && mainCell) || (span == TMcRowSpan::MainCell && !mainCell)) return false;
    TMcRowWidths& widths = WidthsOf(measure);
    if (!widths.Valid()) return false;
    if (WidthsKept(measure)) return true;
    widths.Invalidate();
    return false;
}

void TCustomMcTree::RowsLeaving(TMcTreeItem* item, TMcRowSpan span) {
    RowExtentsFollow(item, span, false);
    CountRowWidths(item, span, false);
    ContentWidthFollows();
}

void TCustomMcTree::RowsArriving(TMcTreeItem* item, TMcRowSpan span) {
    RowExtentsFollow(item, span, true);
    CountRowWidths(item, span, true);
    ContentWidthFollows();
}

// Without columns the content width is the widest extent kept, or is
// measured again where it is next used.
void TCustomMcTree::ContentWidthFollows() {
    if (!options_.ShowColumns) view_->SetContentWidth(rowExtents_.Valid() ? rowExtents_.Widest() : -1);
}

void TCustomMcTree::CountRowWidths(TMcTreeItem* item, TMcRowSpan span, bool arriving) {
    if (!keepsWidths_) return;
    const int32_t columns = header_->Sections().Count();
    std::vector<int32_t> measures;
    for (int32_t m = 0; m < columns; ++m) {
        if (CountsRowWidths(m, span)) measures.push_back(m);
    }
    if (measures.empty() || destroying_ || loading_) return;
    const bool rowShown = items_->IsShownRow(item);
    const bool ownRow = span != TMcRowSpan::Below && rowShown;
    const bool below = (span == TMcRowSpan::Below || span == TMcRowSpan::RowAndBelow) &&
                       (rowShown || item->IsRoot()) && item->Expanded();
    const int32_t rows = (ownRow ? 1 : 0) + (below ? item->SubtreeCounts().rows - 1 : 0);
    if (rows == 0) return;
    if (updateCount_ == 0) RenewWidthBudget();
    widthBudget_ -= rows;
    if (widthBudget_ < 0) {
        ResetWidthCache();
        return;
    }
    auto count = [&](TMcTreeItem* row) {
        for (int32_t m : measures) {
            TMcRowWidths& widths = WidthsOf(m);
            if (!widths.Valid()) continue;
            bool settled = true;
            const int32_t width = RowWidth(row, m, settled);
            if (!settled) widths.Invalidate();
            else if (arriving) widths.Add(width);
            else widths.Remove(width);
        }
    };
    if (ownRow) count(item);
    if (below) items_->ForEachShownRowBelow(item, count);
}
