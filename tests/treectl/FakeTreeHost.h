/*
 * Plays the tree's part for TMcTreeItems without a window, so that a test can see what the items
 * ask of it. Most events and some requests become lines in log, others only raise counters or
 * flags, and the public fields and callbacks let a test steer the answers. Update brackets are
 * counted, and a sort marked as pending is reported when the outermost one closes. FakeTree joins
 * the host with its items and fixes the order in which they are destroyed.
 */
#pragma once
// A tree for the item tests: it keeps the lists, counters and focus the
// items ask for, records every event and view request as a line of text,
// and sorts items by their text unless a test gives a comparison.

#include "treectl/header/McHeaderSections.h"
#include "treectl/items/McTreeItems.h"

#include "foundation/StreamHelp.h"

#include <functional>
#include <string>
#include <vector>

class FakeTreeHost : public TMcTreeHost {
public:
    FakeTreeHost() { selected_ = std::make_unique<TMcItemList>(); }
    // IsDestroying answers false until this point.
    ~FakeTreeHost() override { destroying_ = true; }

    TMcTreeOptions options;
    std::vector<std::string> log;
    int32_t closings = 0;  // outermost brackets closed
    int32_t hiddenCount = 0;
    TMcHeaderSections* sections = nullptr;
    // When set, it decides the whole order, the direction too: its result is not negated for
    // hsmDescend.
    std::function<int32_t(TMcTreeItem*, TMcTreeItem*, int32_t, TSortTypes, TMcSSortMode)> compare;
    // Runs after the event is logged and can change the flag that says whether the item may
    // expand.
    std::function<void(TMcTreeItem*, bool&)> expanding;
    // Setting itemLoad also makes HasItemLoad answer true.
    std::function<void(TMcTreeItem*, TStream&)> itemSave, itemLoad;
    bool customStyles = false;
    TMcTreeItem* anchor = nullptr;
    TMcTreeItem* edited = nullptr;
    bool validating = false;
    // Compared with the item's text; empty means that no deletion raises.
    std::string failingDeletion;  // the item whose deletion event raises

    const TMcTreeOptions& Options() const override { return options; }
    // Brackets nest, and only the close that brings the depth back to 0 counts. Two opens, a sort
    // mark and two closes give one closing and one "pending sort" line, however many marks there
    // were. Nothing is sorted here.
    void SetUpdating(bool open) override {
        updating_ += open ? 1 : -1;
        if (updating_ == 0 && !open) {
            ++closings;
            if (sortPending_) {
                sortPending_ = false;
                log.push_back("pending sort");
            }
        }
    }
    bool IsUpdating() const override { return updating_ > 0; }
    int32_t UpdateDepth() const { return updating_; }
    bool IsDestroying() const override { return destroying_; }
    void MarkChanged() override { changed = true; }
    // A mark made outside a bracket waits for the next outermost close.
    void MarkSortPending(TMcTreeItem*) override { sortPending_ = true; }
    // Marks add up until the test clears viewMarks itself.
    void MarkView(uint32_t marks) override { viewMarks |= marks; }
    void ResetWidthCache() override { ++widthResets; }
    void UpdateContentWidth() override { ++widthMeasures; }
    int32_t SortingCount() const override { return sorting_; }
    void ChangeSortingCount(int32_t delta) override { sorting_ += delta; }
    void ChangeEventSuppression(int32_t delta) override { suppression += delta; }
    bool IsValidating() const override { return validating; }
    TMcFlatList& AllItems() override { return all_; }
    // Null without MultiSelect, though the list itself exists and SelectedItemCount still reads
    // it.
    TMcItemList* SelectedList() override { return options.MultiSelect ? selected_.get() : nullptr; }
    void ChangeHiddenCount(int32_t delta) override { hiddenCount += delta; }
    void MarkSelectionChanged() override { selectionChanged = true; }
    TMcTreeItem* FocusedItem() const override { return focused_; }
    void SetFocusedItem(TMcTreeItem* item) override {
        // The old bit goes before the new one is set, so focusing the same item again leaves it
        // focused. The old item must still exist at this point.
        if (focused_) focused_->SetStateBit(TMcTreeItem::kFocused, false);
        focused_ = item;
        if (item) item->SetStateBit(TMcTreeItem::kFocused, true);
        log.push_back("focus " + (item ? item->Text() : std::string("-")));
    }
    void SetSelectedItem(TMcTreeItem* item) override {
        // With MultiSelect only the anchor moves. Otherwise the focus follows, anchor stays as it
        // was, and the log shows a "focus" line before the "anchor" line.
        if (options.MultiSelect) anchor = item;
        else SetFocusedItem(item);
        log.push_back("anchor " + (item ? item->Text() : std::string("-")));
    }
    int32_t SelectedItemCount() const override { return selected_->Count(); }
    TMcTreeItem* AnchorItem() const override { return anchor; }
    void ClearAnchor() override { anchor = nullptr; }
    const TMcHeaderSections* HeaderSections() const override { return sections; }
    void AutoSizeColumn(int32_t column) override { log.push_back("autosize " + std::to_string(column)); }
    void AutoSizeAllColumns() override { log.push_back("autosize all"); }
    // Without a callback the column and type are ignored and the texts decide: "a" against "b"
    // gives -1, and 1 for hsmDescend.
    int32_t CompareItems(TMcTreeItem* a, TMcTreeItem* b, int32_t column, TSortTypes type, TMcSSortMode mode) override {
        if (compare) return compare(a, b, column, type, mode);
        const int32_t res = a->Text() < b->Text() ? -1 : a->Text() > b->Text() ? 1 : 0;
        return mode == TMcSSortMode::hsmDescend ? -res : res;
    }
    gdi::Rect RowRect(const TMcTreeItem*) const override { return {}; }
    void InvalidateRect(const gdi::Rect&, bool) override { ++invalidations; }
    void RepaintNow() override { ++repaints; }
    void RemoveFromRows(TMcTreeItem*) override {}
    // Only logs: focus, anchor and edited item keep their pointers until their own calls change
    // them.
    void ForgetItem(TMcTreeItem* item) override { log.push_back("forget " + item->Text()); }
    TMcTreeItem* EditedItem() const override { return edited; }
    void ForgetEditedItem() override { edited = nullptr; }
    void EndEdit() override { log.push_back("end edit"); }
    void DoItemChange(TMcTreeItem* item, int32_t kind) override {
        log.push_back("change " + item->Text() + " " + std::to_string(kind));
    }
    void DoItemExpanding(TMcTreeItem* item, bool& can) override {
        log.push_back("expanding " + item->Text());
        if (expanding) expanding(item, can);
    }
    // The flag is left alone, so the host itself refuses no collapse.
    void DoItemCollapsing(TMcTreeItem* item, bool&) override { log.push_back("collapsing " + item->Text()); }
    void DoItemExpand(TMcTreeItem* item) override { log.push_back("expand " + item->Text()); }
    void DoItemCollapse(TMcTreeItem* item) override { log.push_back("collapse " + item->Text()); }
    void DoItemDeletion(TMcTreeItem* item) override {
        log.push_back("deletion " + item->Text());
        // Thrown after the line is logged, so the log shows the refused deletion too.
        if (!failingDeletion.empty() && item->Text() == failingDeletion) throw EMcTreeError("deletion refused");
    }
    void DoItemSelectedChange(TMcTreeItem* item) override { log.push_back("selected " + item->Text()); }
    void DoSortBegin() override { log.push_back("sort begin"); }
    void DoSortEnd() override { log.push_back("sort end"); }
    void DoItemSave(TMcTreeItem* item, TStream& s) override {
        if (itemSave) itemSave(item, s);
    }
    void DoItemLoad(TMcTreeItem* item, TStream& s) override {
        if (itemLoad) itemLoad(item, s);
    }
    bool HasItemLoad() const override { return static_cast<bool>(itemLoad); }
    bool HasCellStyleSave() const override { return customStyles; }
    bool HasCellStyleLoad() const override { return customStyles; }
    // Only Tag is stored. Saving and loading must handle the same single integer, or whatever
    // follows in the stream is read from the wrong place.
    void DoCellStyleSave(TMcTreeItem*, TStream& s, TMcCellStyle& style) override { StreamWriteInt(s, style.Tag); }
    void DoCellStyleLoad(TMcTreeItem*, TStream& s, TMcCellStyle& style) override { style.Tag = StreamReadInt(s); }

    bool changed = false;
    bool selectionChanged = false;
    uint32_t viewMarks = 0;
    // These only grow, so a test compares them with an earlier value or resets them.
    int32_t widthResets = 0, widthMeasures = 0, invalidations = 0, repaints = 0, suppression = 0;

    // The lines logged since the last call.
    std::vector<std::string> TakeLog() {
        std::vector<std::string> taken;
        // The swap empties log in the same step, so the next call starts afresh.
        taken.swap(log);
        return taken;
    }

private:
    TMcFlatList all_;
    // Created in the constructor and kept whatever MultiSelect says, so a test can switch the
    // option at any time.
    std::unique_ptr<TMcItemList> selected_;
    TMcTreeItem* focused_ = nullptr;
    int32_t updating_ = 0;
    int32_t sorting_ = 0;
    bool sortPending_ = false;
    bool destroying_ = false;
};

// A fake tree with its items; the items go first when it ends.
struct FakeTree {
    // Must stay before items, which is built with a reference to it. Members are destroyed in
    // reverse, so the items still find a living host, whose IsDestroying is false at that time.
    FakeTreeHost host;
    TMcTreeItems items{host};
};
