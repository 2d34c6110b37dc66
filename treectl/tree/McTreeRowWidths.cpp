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
    rowExtents_.Invalidate();
    for (TMcRowWidths& widths : cellWidths_) widths.Invalidate();
    keepsWidths_ = false;
    view_->SetContentWidth(-1);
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

// ---- every shown row

int32_t TCustomMcTree::WidestShownRow(int32_t measure) {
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
    CountRowWidths(item, span, false);
    ContentWidthFollows();
}

void TCustomMcTree::RowsArriving(TMcTreeItem* item, TMcRowSpan span) {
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
    for (int32_t m = kRowExtents; m < columns; ++m) {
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
