#pragma once
// The items of a tree: the collection owns the invisible root item and
// through it every item. It creates and deletes items, finds them by their
// absolute position (in the flat list of all items) and by their visible
// row, walks them in display order with a callback, searches them, and
// streams the whole tree (the binary "Data" of a designed tree).

#include "treectl/items/McTreeItem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TStream;

class TMcTreeItems {
public:
    // The walks' callback: the item, a running number, a flag the callback
    // may clear to stop the walk, the caller's data and the collection.
    using IterateProc = std::function<void(TMcTreeItem* item, int32_t number, bool& go, void* data, TMcTreeItems& items)>;
    using CompareProc = std::function<bool(TMcTreeItem* item, void* searchData)>;

    explicit TMcTreeItems(TMcTreeHost& tree);
    virtual ~TMcTreeItems();
    TMcTreeItems(const TMcTreeItems&) = delete;
    TMcTreeItems& operator=(const TMcTreeItems&) = delete;

    TMcTreeHost& Tree() const { return *tree_; }
    TMcTreeItem* Root() const { return root_.get(); }

    // ---- creating (each inside the tree's update bracket)
    virtual TMcTreeItem* CreateItem();
    TMcTreeItem* AddItem(TMcTreeItem* parent);                   // last child; the root for nil
    TMcTreeItem* InsertItem(int32_t index, TMcTreeItem* parent);  // EMcTreeError beyond the child count
    virtual TMcTreeItem* Add(TMcTreeItem* item, const std::string& text);
    virtual TMcTreeItem* AddFirst(TMcTreeItem* item, const std::string& text);
    virtual TMcTreeItem* AddObject(TMcTreeItem* item, const std::string& text, void* data);
    virtual TMcTreeItem* AddObjectFirst(TMcTreeItem* item, const std::string& text, void* data);
    virtual TMcTreeItem* AddChild(TMcTreeItem* item, const std::string& text);
    virtual TMcTreeItem* AddChildFirst(TMcTreeItem* item, const std::string& text);
    virtual TMcTreeItem* AddChildObject(TMcTreeItem* item, const std::string& text, void* data);
    virtual TMcTreeItem* AddChildObjectFirst(TMcTreeItem* item, const std::string& text, void* data);
    virtual TMcTreeItem* Insert(TMcTreeItem* item, const std::string& text);
    virtual TMcTreeItem* InsertObject(TMcTreeItem* item, const std::string& text, void* data);
    virtual TMcTreeItem* InsertAfter(TMcTreeItem* item, const std::string& text);
    virtual TMcTreeItem* InsertAfterObject(TMcTreeItem* item, const std::string& text, void* data);

    // ---- deleting
    virtual void DeleteItem(TMcTreeItem* item);
    void Clear();

    // ---- positions
    int32_t GetCount() const;
    TMcTreeItem* GetItem(int32_t index) const;
    int32_t GetAbsIndex(const TMcTreeItem* item) const;
    TMcTreeItem* GetVisItem(int32_t index) const;
    int32_t GetVisIndex(const TMcTreeItem* item) const;
    // The flat position of the shown row index; -1 past the last one.
    int32_t FlatOfVisIndex(int32_t index) const;
    // The number of shown rows (all ancestors open; hidden items left out
    // while the tree filters), kept by the items' counts.
    int32_t ShownRowCount() const;
    // Counts every item's subtree again, after the rule of what is shown changed.
    void RecountRows();
    // Whether the item is a shown row: every ancestor open and, while the
    // tree filters, neither it nor an ancestor hidden.
    bool IsShownRow(const TMcTreeItem* item) const;
    // The shown rows below the item (the root: every shown row), in display order.
    void ForEachShownRowBelow(const TMcTreeItem* item, const std::function<void(TMcTreeItem*)>& visit) const;

    // ---- walking
    void Iterate(bool visibleOnly, const IterateProc& callback, void* data);
    void IterateFrom(bool visibleOnly, const IterateProc& callback, void* data, TMcTreeItem* startItem);
    void IterateBack(bool visibleOnly, const IterateProc& callback, void* data);
    void IterateBackFrom(bool visibleOnly, const IterateProc& callback, void* data, TMcTreeItem* startItem);
    TMcTreeItem* LookForItem(TMcTreeItem* startItem, int32_t column, const CompareProc& compare, void* searchData,
                             bool visibleOnly, bool checkStartItem, bool subItemsOnly);

    virtual void BeginUpdate();
    virtual void EndUpdate();

    // While a selection batch is open, deselected items stay in the tree's
    // selected list; the batch's end drops them all in one pass, so that
    // unselecting many items costs one walk of the list.
    void BeginSelectionBatch() { ++selectionBatch_; }
    void EndSelectionBatch();
    bool InSelectionBatch() const { return selectionBatch_ > 0; }
    // Entries of the selected list that are no longer selected.
    int32_t DeferredDeselections() const { return static_cast<int32_t>(deferred_.size()); }
    // Inside the tree's update bracket the places a batch let go (the
    // deletion of an item is one) become empty places (nil) instead of
    // moving every entry after them, and so does every place let go while
    // there are holes; deleting many selected items one by one then costs one
    // pass over the list when the bracket closes (DropSelectedListHoles).
    int32_t SelectedListHoles() const { return static_cast<int32_t>(holes_.size()); }
    // The entries that stand in the selected list without counting: holes
    // and entries let go by a running batch.
    int32_t SelectedListGaps() const { return DeferredDeselections() + SelectedListHoles(); }
    // The first place of the selected list that may hold an item: the places
    // before it are holes.
    int32_t FirstSelectedListPlace() const { return leadingHoles_; }
    void DropSelectedListHoles();
    // Inside the tree's update bracket items taken out far from where the
    // flat list or a children list changed last only mark their places
    // (TMcGapList::DeleteMarked), so that deleting many in any order costs
    // their number; the bracket's closing closes the marked places of every
    // list in one pass each, and frees the items deleted meanwhile.
    void SettleMarkedLists();
    // The tree emptied or replaced its selected list: nothing in it waits.
    void SelectedListReplaced();
    // The tree emptied its selected list at once: no entry waits to be
    // dropped, and every selected mark set so far counts as cleared, for the
    // cost of one step: the selection generation moves on. When it comes
    // round to 0 again, every item's marks are cleared one by one, so that
    // no mark of 65,536 generations ago counts again.
    void EverythingUnselected();
    uint16_t SelectionGeneration() const { return selectionGeneration_; }
    // Counts the changes of the items' order and number and of their enabled
    // states: what a range of flat positions holds changes with each.
    uint64_t ShapeChanges() const { return shapeChanges_; }
    class SelectionBatch {
    public:
        explicit SelectionBatch(TMcTreeItems* items) : items_(items) {
            if (items_) items_->BeginSelectionBatch();
        }
        ~SelectionBatch() {
            if (items_) items_->EndSelectionBatch();
        }
        SelectionBatch(const SelectionBatch&) = delete;
        SelectionBatch& operator=(const SelectionBatch&) = delete;

    private:
        TMcTreeItems* items_;
    };

    // ---- the tree stream: the root's record with all items. A damaged
    // stream raises EReadError; without item-load hooks of the tree it
    // leaves the tree as it was, because the stream is checked first.
    virtual void SaveToStream(TStream& stream);
    virtual void LoadFromStream(TStream& stream);
    // Whether a designed tree stores its "Data": only with at least one item.
    bool StoresData() const { return GetCount() > 0; }
    void Assign(const TMcTreeItems& source);

private:
    friend class TMcTreeItem;
    // Deleting a subtree: its items keep their places in the flat list and
    // their memory until the outermost deletion ends; then their block
    // leaves the flat list at once and they are freed.
    class Deletion;
    void BeginDeletion(const TMcTreeItem* first);
    void Bury(TMcTreeItem* item);
    void EndDeletion();
    void DropDyingItems(int32_t dying);
    // Asks for the memory that deleting the item reads, ahead of its use.
    void FetchPlacesOf(const TMcTreeItem* item) const;
    // The item let go of its place in the selected list; the place goes at the batch's end.
    void NoteMarkedChildren(TMcTreeItem* parent) { markedChildren_.push_back(parent); }
    void ForgetMarkedChildren(TMcTreeItem* parent);
    void NoteDeferredDeselection(TMcTreeItem* item, int32_t index) { deferred_.push_back({item, index}); }
    // Empties the item's place in the selected list; false when it does not hold the item.
    bool LeaveHole(TMcTreeItem* item, int32_t index);
    void ForgetSelectedListHoles();
    // The places the batch let go become holes; false when the list no longer holds what was noted.
    bool HolesForDeferred();
    void CompactSelectedList();
    // Every entry that is no longer selected goes, each item kept once in its last place.
    void CompactWholeSelectedList();
    // Distinct places below the count put in ascending order; false when
    // one is out of range or comes twice.
    static bool InPlaceOrder(std::vector<int32_t>& places, int32_t count);

    // Whether the walk shows the item: not hidden (when filtering) and every
    // ancestor expanded and not hidden.
    bool IsShownInWalk(const TMcTreeItem* item) const;
    // The first ancestor from the top that the walk does not enter, or nil.
    TMcTreeItem* ClosedAncestor(const TMcTreeItem* item) const;
    bool WalkSkips(const TMcTreeItem* item) const;
    int32_t SubtreeEnd(const TMcTreeItem* item, int32_t flatIndex) const;
    // Display order from a flat position up to another; with visibleOnly
    // past collapsed (and, when filtering, hidden) subtrees. visit answers
    // whether to go on.
    void WalkForward(int32_t from, int32_t last, bool visibleOnly, const std::function<bool(TMcTreeItem*)>& visit) const;
    TMcTreeItem* Linked(TMcTreeItem* parent, int32_t index);
    // Reads the stream's records without making anything, then goes back:
    // EReadError when they are damaged.
    void CheckStream(TStream& stream);
    TMcTreeItem* WithText(TMcTreeItem* item, const std::string& text, void* data);

    TMcTreeHost* tree_;
    uint16_t selectionGeneration_ = 0;  // before the root, which reads it while it goes
    // The items whose children lists mark places; before the root, whose items leave it as they go.
    std::vector<TMcTreeItem*> markedChildren_;
    std::unique_ptr<TMcTreeItem> root_;
    int32_t selectionBatch_ = 0;
    // The places let go in the selected list while a batch runs.
    struct Deferred {
        TMcTreeItem* item;
        int32_t index;
    };
    std::vector<Deferred> deferred_;
    std::vector<int32_t> holes_;  // the places of the holes in the selected list
    int32_t leadingHoles_ = 0;
    uint64_t shapeChanges_ = 0;
    int32_t deletionDepth_ = 0;
    // The item the outermost deletion began with, and its place in the flat list.
    const TMcTreeItem* deletionFirst_ = nullptr;
    int32_t deletionFirstPlace_ = -1;
    std::vector<TMcTreeItem*> graveyard_;
    // Deleted items that left every list, freed when the tree's update bracket closes.
    std::vector<TMcTreeItem*> departed_;
    void FreeDeparted();
    void MarkView(uint32_t marks);
    // The shown rows changed (the items keep their counts): the scroll range,
    // and the rows on screen when the change lies among them.
    void RowsChanged(bool rowsOnScreen);
    // The flat position that the counts of the items before it give the
    // item: its place unless a deletion is under way; -1 when it is in no
    // children list.
    int32_t CountedIndex(const TMcTreeItem* item) const;
};

class TMcTreeItems::Deletion {
public:
    // first: the first item of the block deleted (the item, or the first of the children).
    Deletion(TMcTreeItems* items, const TMcTreeItem* first) : items_(items) {
        if (items_) items_->BeginDeletion(first);
    }
    ~Deletion() {
        if (items_) items_->EndDeletion();
    }
    Deletion(const Deletion&) = delete;
    Deletion& operator=(const Deletion&) = delete;

private:
    TMcTreeItems* items_;
};
