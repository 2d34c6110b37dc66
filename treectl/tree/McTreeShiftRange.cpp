// Tree control: Shift ranges. As the steps go, a Shift key or click
// unselects everything and selects the range from the anchor again; on a
// range of a million items that is a million changes for a key that moves
// its end by one row. The tree notes what the last range left in the
// selected list (the anchor first with the mouse, the range's enabled items
// in their order, the focused target last), and when the next range starts
// at the same anchor with nothing else changed meanwhile, only the items at
// the moving end change, and the list ends as the steps would leave it.
#include "treectl/tree/McTree.h"

#include <algorithm>

bool TCustomMcTree::ShiftRangesQuick() const {
    return options_.MultiSelect && selected_ && !selected_->OnDelete && !OnItemSelectedChange &&
           items_->SelectedListGaps() == 0 &&
           !options_.FilteredVisibility && settings_.SelectionMode == TZRSelModes::smUsual;
}

void TCustomMcTree::ShiftRangeBounds(int32_t anchorFlat, int32_t targetFlat, ShiftRangeWay way, int32_t& low,
                                     int32_t& high) const {
    if (targetFlat > anchorFlat) {
        low = anchorFlat + (way.anchorInRange ? 0 : 1);
        high = targetFlat - (way.targetInRange ? 0 : 1);
    } else {
        low = targetFlat + (way.targetInRange ? 0 : 1);
        high = anchorFlat - (way.anchorInRange ? 0 : 1);
    }
}

std::vector<TMcTreeItem*> TCustomMcTree::EnabledItems(int32_t from, int32_t to) const {
    std::vector<TMcTreeItem*> items;
    for (int32_t i = std::max(from, 0); i <= to && i < allItems_.Count(); ++i) {
        TMcTreeItem* item = allItems_.At(i);
        if (item->Enabled()) items.push_back(item);
    }
    return items;
}

// What SetSelected does besides the selected list, which the caller keeps.
void TCustomMcTree::QuietlySelect(TMcTreeItem* item, bool selected) {
    MarkSelectionChanged();
    item->SetSelectedMark(selected);
    if (!selected && AnchorItem() == item) ClearAnchor();
    DoItemSelectedChange(item);
    item->UpdateItem();
}

void TCustomMcTree::NoteShiftRange(TMcTreeItem* anchor, TMcTreeItem* target, ShiftRangeWay way) {
    shiftRange_.valid = false;
    if (!ShiftRangesQuick() || !anchor || !target || anchor == target || FocusedItem() != target) return;
    if (!anchor->Enabled() || !target->Enabled()) return;
    const int32_t anchorFlat = anchor->GetAbsIndex(), targetFlat = target->GetAbsIndex();
    if (anchorFlat < 0 || targetFlat < 0) return;
    NotedShiftRange noted;
    noted.anchor = anchor;
    noted.way = way;
    noted.forward = targetFlat > anchorFlat;
    ShiftRangeBounds(anchorFlat, targetFlat, way, noted.low, noted.high);
    noted.last = way.targetInRange ? nullptr : target;
    // The ends of the list are checked against the note; the steps between
    // are those of a range, which leave the rest in order.
    const TMcItemList& list = *selected_;
    const int32_t head = way.anchorFirst ? 1 : 0, tail = noted.last ? 1 : 0;
    if (list.Count() < head + tail || (head && list.At(0) != anchor)) return;
    if (tail && (list.LastItem() != target || !target->GetSelected())) return;
    int32_t first = noted.low, last = noted.high;
    while (first <= last && !allItems_.At(first)->Enabled()) ++first;
    while (last >= first && !allItems_.At(last)->Enabled()) --last;
    if (first > last) {
        if (list.Count() != head + tail) return;
    } else if (list.Count() <= head + tail || list.At(head) != allItems_.At(first) ||
               list.At(list.Count() - tail - 1) != allItems_.At(last)) {
        return;
    }
    noted.selectionChanges = selectionChanges_;
    noted.shapeChanges = items_->ShapeChanges();
    noted.valid = true;
    shiftRange_ = noted;
}

// The mouse's way and the keys' way (with the anchor selected) hold the
// same items: the range between anchor and target in their order, the
// target last. The anchor heads the list the mouse's way, and stands in its
// place in the range the keys' way, which is the head when the range goes
// down from it; a range up from it has the anchor moved. After a range the
// keys made without the anchor selected, the mouse's way selects it first.
// The note then reads as made the other way; false when the ways differ
// otherwise. A press on a selected target (pressChanges) has put the target
// at the list's end meanwhile.
bool TCustomMcTree::RecastShiftRange(NotedShiftRange& noted, ShiftRangeWay way, int32_t anchorFlat,
                                     int32_t pressChanges) {
    const ShiftRangeWay was = noted.way;
    if (way.anchorFirst == was.anchorFirst && way.anchorInRange == was.anchorInRange) return true;
    TMcItemList& list = *selected_;
    // Where the keys' way has the anchor in a range up from it: before the noted target and a pressed one.
    const int32_t anchorEnd = list.Count() - (noted.last ? 1 : 0) - (pressChanges > 0 ? 1 : 0) - 1;
    const bool mouseToKeys = was.anchorFirst && !was.anchorInRange && !way.anchorFirst && way.anchorInRange;
    const bool keysToMouse = !was.anchorFirst && way.anchorFirst && !way.anchorInRange;
    if (!mouseToKeys && !keysToMouse) return false;
    if (mouseToKeys || was.anchorInRange) {
        const int32_t from = mouseToKeys || noted.forward ? 0 : anchorEnd;
        const int32_t to = mouseToKeys && !noted.forward ? anchorEnd : 0;
        if (anchorEnd < 0 || list.At(from) != noted.anchor) return false;
        if (from != to) list.Move(from, to);
        noted.anchor->SetSelectedListPlace(to);
        int32_t& end = noted.forward ? noted.low : noted.high;
        end = mouseToKeys ? anchorFlat : anchorFlat + (noted.forward ? 1 : -1);
    } else {
        if (noted.anchor->GetSelected()) return false;
        list.Insert(0, noted.anchor);
        QuietlySelect(noted.anchor, true);
        noted.anchor->SetSelectedListPlace(0);
    }
    noted.way.anchorFirst = way.anchorFirst;
    noted.way.anchorInRange = way.anchorInRange;
    return true;
}

bool TCustomMcTree::MoveShiftRange(TMcTreeItem* anchor, TMcTreeItem* target, ShiftRangeWay way, int32_t pressChanges) {
    NotedShiftRange noted = shiftRange_;
    if (!noted.valid || !ShiftRangesQuick() || anchor != noted.anchor || !target || target == anchor) return false;
    if (items_->ShapeChanges() != noted.shapeChanges || selectionChanges_ != noted.selectionChanges + pressChanges) {
        return false;
    }
    if (!anchor->Enabled() || !target->Enabled()) return false;
    const int32_t anchorFlat = anchor->GetAbsIndex(), targetFlat = target->GetAbsIndex();
    if (anchorFlat < 0 || targetFlat < 0 || (targetFlat > anchorFlat) != noted.forward) return false;
    if (!RecastShiftRange(noted, way, anchorFlat, pressChanges)) return false;
    int32_t low, high;
    ShiftRangeBounds(anchorFlat, targetFlat, way, low, high);
    if (noted.forward ? low != noted.low : high != noted.high) return false;

    // A press on a selected target took it out of the range and selected it
    // last; the focused target of the noted range stands before it.
    TMcItemList& list = *selected_;
    const int32_t head = way.anchorFirst ? 1 : 0;
    int32_t end = list.Count();
    std::vector<TMcTreeItem*> popped;
    auto pop = [&](TMcTreeItem* expected) {
        if (end <= head || list.At(end - 1) != expected) return false;
        popped.push_back(expected);
        --end;
        return true;
    };
    const bool pressed = pressChanges > 0;
    if (pressed && (pressChanges != 2 || !way.targetInRange || targetFlat < noted.low || targetFlat > noted.high ||
                    !pop(target))) {
        return false;
    }
    if (noted.last && !pop(noted.last)) return false;

    // The moving end: what leaves it, what comes to it (the range keeps the
    // positions up to `kept` on the anchor's side; a pressed target is not in it).
    std::vector<TMcTreeItem*> leaving, coming;
    if (noted.forward) {
        const int32_t kept = pressed ? targetFlat - 1 : std::min(high, noted.high);
        leaving = EnabledItems(kept + 1, noted.high);
        coming = EnabledItems(kept + 1, high);
    } else {
        const int32_t kept = pressed ? targetFlat + 1 : std::max(low, noted.low);
        leaving = EnabledItems(noted.low, kept - 1);
        coming = EnabledItems(low, kept - 1);
    }
    if (pressed) std::erase(leaving, target);
    const auto leavingCount = static_cast<int32_t>(leaving.size());
    if (end - head < leavingCount) return false;
    const int32_t from = noted.forward ? end - leavingCount : head;
    for (int32_t i = 0; i < leavingCount; ++i) {
        if (list.At(from + i) != leaving[static_cast<size_t>(i)]) return false;
    }

    for (TMcTreeItem* item : popped) QuietlySelect(item, false);
    for (TMcTreeItem* item : leaving) QuietlySelect(item, false);
    if (end < list.Count()) list.DeleteRange(end, list.Count() - 1);
    if (leavingCount > 0) list.DeleteRange(from, from + leavingCount - 1);
    for (TMcTreeItem* item : coming) QuietlySelect(item, true);
    if (noted.forward) {
        for (TMcTreeItem* item : coming) item->SetSelectedListPlace(list.Add(item));
    } else {
        list.InsertRange(head, std::vector<void*>(coming.begin(), coming.end()));
        for (size_t i = 0; i < coming.size(); ++i) coming[i]->SetSelectedListPlace(head + static_cast<int32_t>(i));
    }
    return true;
}
