#pragma once
// One row of the multi-column tree: its text and column texts, pictures,
// check box or radio button, colours and cell styles, its place in the
// hierarchy, its expanded, selected and hidden states, and its record in
// the item stream. Items belong to one tree and its item collection
// (TMcTreeItems), which create and delete them. Besides the hierarchy of
// children lists, the tree keeps every item in one flat list in display
// order (each item followed by its whole subtree); every operation here
// keeps both in step. Whatever changes the picture goes back to the tree
// through TMcTreeHost.

#include "treectl/items/McCellStyle.h"
#include "treectl/items/McChildSums.h"
#include "treectl/items/McSortKey.h"
#include "treectl/items/McTreeHost.h"

#include "foundation/BlockPool.h"
#include "foundation/Codepage1252.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TMcTreeItems;
class TStream;

class TMcTreeItem {
public:
    // The bits of the state set; Focused ... StrikeOut are also the indexes of GetState and SetState.
    static constexpr int32_t kFocused = 1;
    static constexpr int32_t kSelected = 2;
    static constexpr int32_t kCut = 3;
    static constexpr int32_t kUnderlined = 4;
    static constexpr int32_t kBold = 5;
    static constexpr int32_t kItalic = 6;
    static constexpr int32_t kExpanded = 7;
    static constexpr int32_t kStrikeOut = 8;
    static constexpr uint16_t Bit(int32_t index) { return static_cast<uint16_t>(1u << index); }

    explicit TMcTreeItem(TMcTreeHost& tree);
    virtual ~TMcTreeItem();
    // Items come from blocks of many (foundation/BlockPool.h): a tree's
    // items lie together on huge pages, so that meeting them at random
    // misses the address cache far less often.
    static void* operator new(size_t size) { return TBlockPool<TMcTreeItem>::Take(size); }
    static void operator delete(void* p, size_t size) noexcept { TBlockPool<TMcTreeItem>::Give(p, size); }
    TMcTreeItem(const TMcTreeItem&) = delete;
    TMcTreeItem& operator=(const TMcTreeItem&) = delete;

    TMcTreeHost& Tree() const { return *tree_; }
    TMcTreeItems* Collection() const { return collection_; }
    bool IsRoot() const { return root_ == this; }
    // Deleted inside a running deletion of a subtree; freed when it ends.
    bool IsDying() const { return dying_; }

    // ---- structure and navigation (no side effects)
    TMcTreeItem* GetParent() const;  // nil at the top level
    TMcTreeItem* ParentItem() const { return parent_; }  // the root at the top level
    int32_t GetLevel() const;
    // Every component preceded by the separator: "\A\B\C".
    std::string GetFullPath(const std::string& separator) const;
    bool IsUnder(const TMcTreeItem* item) const;
    int32_t GetChildCount() const { return children_ ? children_->Count() : 0; }
    bool HasChildren() const { return GetChildCount() > 0; }
    bool HasVisibleChildren() const;
    TMcTreeItem* GetChild(int32_t index) const { return children_ ? (*children_)[index] : nullptr; }
    TMcTreeItem* GetFirstChild() const { return HasChildren() ? children_->At(0) : nullptr; }
    TMcTreeItem* GetLastChild() const { return HasChildren() ? children_->Last() : nullptr; }
    TMcTreeItem* GetFirstVisibleChild() const;
    TMcTreeItem* GetNextChild(const TMcTreeItem* child) const;
    TMcTreeItem* GetPrevChild(const TMcTreeItem* child) const;
    TMcTreeItem* GetNextSibling() const;
    TMcTreeItem* GetPrevSibling() const;
    TMcTreeItem* GetLastSibling() const;
    TMcTreeItem* GetTopParent() const;
    TMcTreeItem* GetLastSubItem() const;
    int32_t Index() const;  // among the parent's children; -1 for the root
    int32_t IndexOfChild(const TMcTreeItem* child) const;
    // Position in the tree's flat list (-1 for the root), and among the shown rows.
    int32_t GetAbsIndex() const;
    int32_t GetVisIndex() const;
    TMcTreeItem* GetPrev() const;
    TMcTreeItem* GetNext() const;
    bool GetFullyExpanded() const;
    bool GetFullyVisible() const;
    int32_t GetOwnerHeight() const { return tree_->Options().LineHeight; }
    int32_t GetSubtreeHeight() const;
    // The item with everything below it, and the rows they show while the
    // parent is open: none for an item hidden while the tree filters, else
    // its own row and, when it is open, the rows of its children. Kept up
    // to date by every change, so that positions are found without a walk.
    TMcSubtreeCounts SubtreeCounts() const { return {1 + subItems_, OwnRows()}; }
    // The text of a column: Text for the main column, else its column text
    // (empty beyond the list).
    std::string CellText(int32_t column) const;
    // The bytes of the longest text among the children, kept as they change
    // (TMcChildTexts); -1 without children or when a child's text bounds
    // not its width (DrawnUnbounded).
    int32_t LongestChildText() const;
    // Drawn with cell styles or by the application, or with letters beyond
    // Windows-1252 (which may come from any face linked to the font): its
    // text's bytes bound not its width.
    bool DrawnUnbounded() const {
        return useStyles_ || tree_->IsOwnerDrawText(text_) || text_.starts_with(kUtf8TextMark);
    }

    // ---- texts
    const std::string& Text() const { return text_; }
    virtual void SetText(const std::string& value);
    const std::vector<std::string>& ColumnText() const { return columnText_; }
    const std::vector<std::string>& SubItems() const { return columnText_; }
    void SetColumnText(const std::vector<std::string>& texts);
    void AddColumnText(const std::string& text);
    void SetColumnTextAt(int32_t index, const std::string& text);
    const std::string& Hint() const { return hint_ ? *hint_ : NoHint(); }
    void SetHint(const std::string& value);

    // ---- state set
    // The selected bit counts only when set in the collection's current
    // selection generation (see SelectedMarksCurrent).
    uint16_t State() const {
        return (state_ & Bit(kSelected)) && !SelectedMarksCurrent() ? static_cast<uint16_t>(state_ & ~Bit(kSelected))
                                                                    : state_;
    }
    bool GetState(int32_t index) const { return ((index == kSelected ? State() : state_) & Bit(index)) != 0; }
    void SetState(int32_t index, bool value);
    bool Focused() const { return GetState(kFocused); }
    bool Cut() const { return GetState(kCut); }
    bool Underlined() const { return GetState(kUnderlined); }
    bool Bold() const { return GetState(kBold); }
    bool Italic() const { return GetState(kItalic); }
    bool StrikeOut() const { return GetState(kStrikeOut); }
    bool Expanded() const { return GetState(kExpanded); }
    void SetExpanded(bool value);
    void SetFullyExpanded(bool value);
    void SetFullyVisible(bool value);
    bool GetSelected() const { return (selectionFlag_ & kSelectedFlag) != 0 && SelectedMarksCurrent(); }
    void SetSelected(bool value);
    // Where the item stands in the tree's selected list; -1 when not there.
    int32_t SelectedListIndex() const;
    void Expand(bool recursive);
    void Collapse(bool recursive);

    // ---- check box
    TCheckBoxState CheckBoxState() const { return checkBoxState_; }
    void SetCheckBoxState(TCheckBoxState value);
    bool GetChecked() const { return checkBoxState_ == TCheckBoxState::cbChecked; }
    // Unchecks the other radio buttons among the siblings when a radio button is checked.
    void SetChecked(bool value);
    bool ShowCheckBox() const { return showCheckBox_; }
    void SetShowCheckBox(bool value);
    TMcCheckBoxType CheckBoxType() const { return checkBoxType_; }
    void SetCheckBoxType(TMcCheckBoxType value);
    bool CheckBoxEnabled() const { return checkBoxEnabled_; }
    void SetCheckBoxEnabled(bool value);

    // ---- look
    gdi::Color Color() const { return color_; }
    void SetColor(gdi::Color value);
    gdi::Color BkColor() const { return bkColor_; }
    void SetBkColor(gdi::Color value);
    bool UseBkColor() const { return useBkColor_; }
    void SetUseBkColor(bool value);
    gdi::Color RowBkColor() const { return rowBkColor_; }
    virtual void SetRowBkColor(gdi::Color value);
    bool ParentColors() const { return parentColors_; }
    void SetParentColors(bool value);
    bool ParentStyle() const { return parentStyle_; }
    void SetParentStyle(bool value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool Hidden() const { return hidden_; }
    void SetHidden(bool value);
    int32_t ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int32_t value);
    int32_t StateImageIndex() const { return stateImageIndex_; }
    void SetStateImageIndex(int32_t value);
    int32_t ImageIndex2() const { return imageIndex2_; }
    void SetImageIndex2(int32_t value);
    int32_t StateImageIndex2() const { return stateImageIndex2_; }
    void SetStateImageIndex2(int32_t value);
    bool ForceButtons() const { return forceButtons_; }
    void SetForceButtons(bool value);
    bool SuppressButtons() const { return suppressButtons_; }
    void SetSuppressButtons(bool value);
    bool SuppressLines() const { return suppressLines_; }
    void SetSuppressLines(bool value);

    // ---- cell styles
    // Made on first use: most items never draw with cell styles.
    TMcCellStyle& MainStyle() { return MadeMainStyle(); }
    const TMcCellStyle& MainStyle() const { return MadeMainStyle(); }
    bool UseStyles() const { return useStyles_; }
    void SetUseStyles(bool value);
    int32_t StylesCount() const { return styles_ ? styles_->Count() : 0; }
    TMcCellStyle* GetStyle(int32_t index) const { return styles_ ? (*styles_)[index] : nullptr; }
    virtual TMcCellStyle* AddStyle();
    virtual void RemoveStyle(TMcCellStyle* style);

    // ---- changes of the hierarchy
    // Links a new item as the last child (or the child at index: EMcTreeError
    // "McTree item index out of bounds." beyond the child count).
    void AddChildItem(TMcTreeItem* item);
    void InsertChildItem(int32_t index, TMcTreeItem* item);
    void DeleteChild(TMcTreeItem* child);
    // Deletes every child.
    void Clear();
    virtual void Delete();
    void MoveTo(TMcTreeItem* newParent);
    void MoveToIns(TMcTreeItem* newParent, int32_t index);
    // Mode 0 last sibling, 1 first sibling, 2 last child, 3 first child, 4 just before item.
    virtual void MoveToItem(TMcTreeItem* item, int32_t mode);
    void Sort(bool recursive);
    // Sorts the children after one of them changed: when the others are in
    // order already, the changed child alone moves to its place (after its
    // equals); otherwise the whole level sorts as Sort (false) does.
    void SortAfterChangeOf(TMcTreeItem* changed);
    void Assign(const TMcTreeItem& source);

    // ---- the item record with the children's records
    virtual void SaveToStream(TStream& stream);
    virtual void LoadFromStream(TStream& stream);

    // ---- repainting
    void RedrawItem(bool onlyIfVisible);
    void RedrawItemPart(bool onlyIfVisible, int32_t left, int32_t right);
    void UpdateItem();

    // The sort key of the current sort of the item's level, for the tree's
    // comparison; none outside a sort and in a sort without a column.
    const TMcSortKey& SortKey() const;
    // Sets or clears a state bit without notifications: the tree's own
    // bookkeeping of the focused item.
    void SetStateBit(int32_t index, bool on);
    // Marks the item selected or not without notifications: the tree's own
    // bookkeeping of the one selected item of a single selection.
    void SetSelectedMark(bool on);
    // Where the tree put the item in its selected list, when it fills the list itself.
    void SetSelectedListPlace(int32_t index) { selectHint_ = index; }

private:
    friend class TMcTreeItems;
    class ItemReader;
    // The children's keys for one sort of their level by a column: each child
    // points at its key while the sort runs.
    class LevelKeys;

    static constexpr uint8_t kSelectedFlag = 0x2;

    // SetSelectedMark (false) for every item of the list, reading ahead so
    // that a long list costs memory bandwidth rather than a wait per item.
    static void ClearSelectedMarks(const TMcFlatList& items);
    int32_t FlatIndex() const;
    // Whether the selected marks (state bit kSelected and the selection
    // flag) were set in the collection's current selection generation: the
    // collection unselects every item at once by moving on to the next
    // generation, and marks of an earlier one count as cleared. An item not
    // yet in a collection takes its marks as they are.
    bool SelectedMarksCurrent() const;
    // The collection's current selection generation; 0 outside a collection.
    uint16_t SelectionGeneration() const;
    // Joins the collection; the selected marks keep what they answer.
    void JoinCollection(TMcTreeItems* collection);
    // Marks the tree's view; the collection forgets its remembered row.
    void MarkView(uint32_t marks);
    // Leaves the tree's selected list at once, or later in one pass while
    // the collection gathers deselections.
    void LeaveSelectedList(bool now);
    void LinkAt(int32_t flatIndex, TMcTreeItem* item, int32_t childIndex);
    void DetachFromParent();
    void RemoveFromChildren(TMcTreeItem* child);
    // The list of all items keeps the search key of the text beside the item.
    void NoteNewText();
    TMcCellStyle& MadeMainStyle() const;
    static const std::string& NoHint();
    // A change of what the row measures, between telling the tree that the
    // rows of the span leave the widths and arrive again.
    template <typename Change>
    void Remeasured(TMcRowSpan span, Change change) {
        tree_->RowsLeaving(this, span);
        change();
        tree_->RowsArriving(this, span);
    }
    void CheckBoxRepaint();
    void RepaintOrMark();
    void ResortAfterChange();
    bool SortWanted(bool columnTextChange) const;
    void ColumnTextChanged();
    void ImageChanged(bool second);
    void DeselectSubtree();
    void SetExpandedBit(bool on);
    void ChooseSortColumn(int32_t& column, TSortTypes& sortType, TMcSSortMode& mode) const;
    void SortLevel(bool recursive, int32_t column, TSortTypes sortType, TMcSSortMode mode);
    // Where the changed child belongs among the others when they are in
    // order; -1 when they are not.
    int32_t PlaceAmongOrdered(int32_t at, int32_t column, TSortTypes sortType, TMcSSortMode mode);
    void QuickSortChildren(int32_t left, int32_t right, int32_t column, TSortTypes sortType, TMcSSortMode mode);
    int32_t WriteSubtree(TMcFlatList& flat, int32_t at) const;

    // ---- the counts of the subtree
    int32_t OwnRows() const {
        if (tree_->Options().FilteredVisibility && hidden_) return 0;
        return 1 + ((state_ & Bit(kExpanded)) ? childRows_ : 0);
    }
    // The counts below this item changed by delta; its ancestors follow.
    void AddToCounts(TMcSubtreeCounts delta);
    // The item's own rows were `before` until its expanded or hidden state changed.
    void OwnRowsChanged(int32_t before);
    void NoteShapeChange();
    void CountChildIn(int32_t index);
    // The child at the index leaves the counts (the index is read only
    // where the children keep block sums).
    void CountChildOut(int32_t index, const TMcTreeItem* child);
    // Takes the child at the place out of the children list; inside the
    // tree's update bracket, away from the list's gap, its place is only
    // marked until the bracket closes.
    void TakeOutChild(int32_t place);
    // The children list, made on the first child.
    TMcChildList& ChildList();
    // The child's text joins or leaves the children's texts; a text changed
    // in place of the child's own setters makes them counted again.
    void ChildTextJoins(const TMcTreeItem* child);
    void ChildTextLeaves(const TMcTreeItem* child);
    void ForgetChildTexts();
    // The children list goes: the collection no longer waits to close its marked places.
    void DropChildren();
    // The children's block sums, made when the list is wide enough to need them.
    const TMcChildSums* ChildSums() const;
    // The counts of the children before the child.
    TMcSubtreeCounts CountsBefore(const TMcTreeItem* child) const;
    // The child whose rows hold the row of this item's children's rows; -1 beyond them.
    int32_t ChildOfRow(int32_t row, int32_t& rowsBefore) const;
    void MoveBlockAfter(int32_t first, int32_t last, const TMcTreeItem* anchor);

    // The fields follow one another without gaps (the item is 256 bytes on
    // 64-bit systems, so that each item of a block begins a cache line);
    // what walks, positions, sorts and deletions read of every item stands
    // together in its first 120 bytes, text_ and childSums_ last, so that
    // an item met at random costs two cache lines rather than four.
    uint16_t state_ = 0;
    uint16_t selectedGeneration_ = 0;  // the selection generation the selected marks were set in
    bool dying_ = false;               // deleted, waiting for its block to leave the flat list
    bool childrenMarked_ = false;      // the children list marks places until the bracket closes
    uint8_t selectionFlag_ = 0;
    bool hidden_ = false;
    TMcTreeItem* parent_ = nullptr;
    std::unique_ptr<TMcChildList> children_;
    mutable int32_t flatHint_ = 0;
    mutable int32_t childHint_ = 0;  // last known index among the parent's children
    int32_t subItems_ = 0;           // the items below this one
    int32_t childRows_ = 0;          // the rows of the children (SubtreeCounts) added up
    TMcTreeHost* tree_;
    TMcTreeItems* collection_ = nullptr;
    TMcTreeItem* root_ = nullptr;
    mutable int32_t selectHint_ = 0;  // last known index in the tree's selected list
    gdi::Color rowBkColor_ = 0;
    std::string text_;
    mutable std::unique_ptr<TMcChildSums> childSums_;
    const TMcSortKey* sortKey_ = nullptr;  // in the keys of a running sort
    mutable std::unique_ptr<TMcCellStyle> mainStyle_;  // made on first use
    std::unique_ptr<TMcListOf<TMcCellStyle>> styles_;
    std::vector<std::string> columnText_;
    std::unique_ptr<std::string> hint_;  // made when a hint is set
    gdi::Color color_ = 0;
    gdi::Color bkColor_ = 0;
    int32_t imageIndex_ = -1;
    int32_t stateImageIndex_ = -1;
    int32_t imageIndex2_ = -1;
    int32_t stateImageIndex2_ = -1;
    TCheckBoxState checkBoxState_ = TCheckBoxState::cbUnchecked;
    TMcCheckBoxType checkBoxType_ = TMcCheckBoxType::ectCheckBox;
    bool suppressLines_ : 1 = false;
    bool enabled_ : 1 = true;
    bool suppressButtons_ : 1 = false;
    bool checkBoxEnabled_ : 1 = true;
    bool showCheckBox_ : 1 = false;
    bool useStyles_ : 1 = false;
    bool useBkColor_ : 1 = true;
    bool parentColors_ : 1 = true;
    bool parentStyle_ : 1 = true;
    bool forceButtons_ : 1 = false;

public:
    // ---- what the application and the view keep with the item
    uint32_t UserWord = 0;  // first: it fills the room the fields above leave
    void* Data = nullptr;
    std::shared_ptr<void> UserInterface;
    uint32_t UserObject = 0;
    gdi::Color StrikeLineColor = 0;
    int32_t TextLeft = 0;  // painted text extent, kept by the view
    int32_t TextRight = 0;
    bool StrikeLine = false;
    bool HorizontalLine = true;
    bool AllowSelection = true;
    bool AllowEdit = true;
    bool ImageDrawn = false;
    bool ImageDrawn2 = false;
};
