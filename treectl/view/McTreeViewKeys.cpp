// Tree view: the keyboard. Arrows, Page keys, Home and End move the focus
// (selecting as the selection mode asks, ranges with Shift, without
// changing the selection with Ctrl); Left and Right collapse, expand or go
// to the parent or first child; plus, minus, the asterisk and the keypad's
// slash expand and collapse; Space checks the focused item's check box or
// toggles its selection; F2 edits; Backspace goes to the parent; typed
// characters search.
#include "treectl/view/McTreeView.h"

#include "treectl/items/McUpdateBracket.h"
#include "treectl/tree/McTree.h"
#include "treectl/view/McTreeDragObject.h"

#include <QtGui/QKeyEvent>

#include <optional>

namespace {

// KeyDown asks this only for keys without a case of their own; Left and Right are handled there
// before it.
bool IsNavigation(int key) {
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    default: return false;
    }
}

// The shown item after (or before) the item in display order.
TMcTreeItem* NextShown(const TMcTreeItem* item, bool filtered) {
    // Walks in display order: first into an expanded item, then to the next sibling, then to the
    // next sibling of the nearest ancestor that has one. From B, the last child of A, it climbs to
    // A and returns A's next sibling.
    if (item->Expanded()) {
        if (TMcTreeItem* child = item->GetFirstVisibleChild()) return child;
    }
    for (const TMcTreeItem* a = item; a && !a->IsRoot(); a = a->ParentItem()) {
        for (TMcTreeItem* s = a->GetNextSibling(); s; s = s->GetNextSibling()) {
            if (!filtered || !s->Hidden()) return s;
        }
    }
    return nullptr;
}

// Follows the last shown child down through expanded levels, which ends at the lowest row of the
// item's branch, or at the item itself when it is collapsed.
TMcTreeItem* LastShownUnder(TMcTreeItem* item, bool filtered) {
    while (item->Expanded() && item->HasVisibleChildren()) {
        TMcTreeItem* last = item->GetLastChild();
        while (last && filtered && last->Hidden()) last = last->GetPrevSibling();
        if (!last) break;
        item = last;
    }
    return item;
}

// The row above is the lowest one in the previous shown sibling's branch; without such a sibling
// it is the parent.
TMcTreeItem* PrevShown(const TMcTreeItem* item, bool filtered) {
    for (TMcTreeItem* s = item->GetPrevSibling(); s; s = s->GetPrevSibling()) {
        if (!filtered || !s->Hidden()) return LastShownUnder(s, filtered);
    }
    return item->GetParent();
}

}  // namespace

// Accepts null, so callers can pass the result of a walk or a parent lookup directly.
bool TMcTreeView::Usable(const TMcTreeItem* item) const { return item && item->Enabled(); }

// From the item, steps over shown enabled items (negative steps go up);
// the farthest one reached when the walk ends early.
TMcTreeItem* TMcTreeView::StepShown(TMcTreeItem* from, int32_t steps) const {
    // Disabled items are walked over without being counted. Nine steps with only four enabled
    // items ahead return the fourth; zero steps return null, which callers treat as no move.
    const bool filtered = tree_.FilteredVisibility();
    TMcTreeItem* reached = nullptr;
    TMcTreeItem* at = from;
    for (int32_t done = 0; at && done < std::abs(steps);) {
        at = steps > 0 ? NextShown(at, filtered) : PrevShown(at, filtered);
        if (Usable(at)) {
            reached = at;
            ++done;
        }
    }
    return reached;
}

TMcTreeItem* TMcTreeView::NavigationTarget(int key) const {
    const bool filtered = tree_.FilteredVisibility();
    TMcTreeItem* first = tree_.RootItem()->GetFirstVisibleChild();
    auto firstUsable = [&] {
        TMcTreeItem* at = first;
        while (at && !Usable(at)) at = NextShown(at, filtered);
        return at;
    };
    // Without a focused item only Up, Down and Home find a target, the first enabled item; the
    // other keys do nothing.
    if (!focused_) return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home ? firstUsable() : nullptr;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        TMcTreeItem* at = focused_;
        // Up and Down also skip items without AllowSelection, which the other keys accept. Running
        // off the end gives null, and the focus stays where it is.
        do {
            at = key == Qt::Key_Down ? NextShown(at, filtered) : PrevShown(at, filtered);
        } while (at && !(Usable(at) && at->AllowSelection));
        return at;
    }
    // One step less than a page: with PageRowCount 10 the focus moves nine enabled items.
    case Qt::Key_PageUp: return StepShown(focused_, -(PageRowCount() - 1));
    case Qt::Key_PageDown: return StepShown(focused_, PageRowCount() - 1);
    case Qt::Key_Home: return firstUsable();
    case Qt::Key_End: {
        TMcTreeItem* last = tree_.RootItem()->GetLastChild();
        while (last && filtered && last->Hidden()) last = last->GetPrevSibling();
        if (!last) return nullptr;
        // End starts at the lowest shown row of the last branch and walks back up until it meets
        // an enabled item.
        TMcTreeItem* at = LastShownUnder(last, filtered);
        while (at && !Usable(at)) at = PrevShown(at, filtered);
        return at;
    }
    // Only the move to the parent is decided here. KeyDown has already collapsed an expanded item
    // with children and does not get this far then.
    case Qt::Key_Left: {
        TMcTreeItem* parent = focused_->GetParent();
        return Usable(parent) ? parent : nullptr;
    }
    case Qt::Key_Right: {
        TMcTreeItem* child = focused_->Expanded() ? focused_->GetFirstVisibleChild() : nullptr;
        return Usable(child) ? child : nullptr;
    }
    default: return nullptr;
    }
}

void TMcTreeView::keyPressEvent(QKeyEvent* event) {
    // Escape during a drag ends only the drag; the key reaches neither the handlers nor the
    // dialog.
    if (dragObject_ && event->key() == Qt::Key_Escape) {
        DragSessionEnd(false);
        return;
    }
    int key = event->key();
    const Qt::KeyboardModifiers shift = event->modifiers();
    tree_.DoKeyDown(key, shift);
    // A key that is 0 after DoKeyDown skips the tree's own handling as well as the search and
    // DoKeyPress below.
    if (key != 0) KeyDown(key, shift);
    const QString text = event->text();
    if (!text.isEmpty() && key != 0) {
        char16_t ch = text.at(0).unicode();
        if (tree_.Settings().IncrementalSearch) SearchKey(ch);
        tree_.DoKeyPress(ch);
    }
    // Enter and Escape still reach the dialog the tree stands on.
    const bool dialogKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                           event->key() == Qt::Key_Escape;
    if (dialogKey) event->ignore();
    else event->accept();
}

void TMcTreeView::keyReleaseEvent(QKeyEvent* event) {
    int key = event->key();
    tree_.DoKeyUp(key, event->modifiers());
}

void TMcTreeView::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    // Cleared first so that the test at the end sees only what this key changed.
    tree_.ClearSelectionChanged();
    // With MultiSelect the bracket stays open until the method returns, so the selection steps and
    // their report fall within one update.
    std::optional<TMcUpdateBracket> bracket;
    if (tree_.MultiSelect()) bracket.emplace(tree_);
    // Ctrl together with Shift acts as Shift alone, so the code below meets at most one of the
    // two.
    if ((shift & Qt::ControlModifier) && (shift & Qt::ShiftModifier)) shift &= ~Qt::ControlModifier;
    const bool keypad = shift & Qt::KeypadModifier;
    TMcTreeItem* focused = Usable(focused_) ? focused_ : nullptr;
    const bool mirrored = tree_.Settings().RightAlignedTree;
    // In a right-aligned tree the children lie to the left, so Left and Right trade meanings
    // before the expand and collapse rules are applied.
    int navigation = key;
    if (mirrored && key == Qt::Key_Left) navigation = Qt::Key_Right;
    else if (mirrored && key == Qt::Key_Right) navigation = Qt::Key_Left;
    switch (key) {
    case Qt::Key_Asterisk: ExpandFocused(true); break;
    case Qt::Key_Plus: ExpandFocused(false); break;
    case Qt::Key_Minus: CollapseFocused(false); break;
    case Qt::Key_Slash:
        // Only the keypad's slash collapses; the one on the main keyboard is left to the search.
        if (keypad) CollapseFocused(true);
        break;
    case Qt::Key_Backspace:
        if (focused && Usable(focused->GetParent())) {
            tree_.ChangeFocus(focused->GetParent(), false, true);
            tree_.MakeItemVisible(focused_);
        }
        break;
    case Qt::Key_Space: SpaceKey(shift); break;
    case Qt::Key_F2:
        if (focused) tree_.StartEdit(focused, tree_.ShowColumns() ? tree_.MainTreeColumn() : -1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!focused) break;
        // The first press collapses an expanded item; the next finds it collapsed and goes on to
        // NavigationKey, which moves to the parent.
        if (navigation == Qt::Key_Left && focused->Expanded() && focused->HasChildren()) {
            focused->Collapse(false);
            KeepFocusedShown();
            break;
        }
        // ForceButtons lets an item without visible children expand too. An item already expanded
        // goes on to NavigationKey and its first child.
        if (navigation == Qt::Key_Right && !focused->Expanded() &&
            (focused->HasVisibleChildren() || focused->ForceButtons())) {
            focused->Expand(false);
            RevealChildren(focused);
            break;
        }
        NavigationKey(navigation, shift);
        break;
    default:
        if (IsNavigation(key)) NavigationKey(key, shift);
        break;
    }
    // SpaceKey reports its own selection change and clears the flag, so it is not reported a
    // second time here.
    if (tree_.SelectionChanged()) {
        tree_.DoAfterSelectionChange();
        tree_.ClearSelectionChanged();
    }
    AnnounceFocusedItem();
}

void TMcTreeView::ExpandFocused(bool all) {
    TMcTreeItem* focused = focused_;
    if (!Usable(focused) || !(focused->HasVisibleChildren() || focused->ForceButtons())) return;
    // With all set an expanded item is not skipped, since levels below it may still be collapsed.
    if (!all && focused->Expanded()) return;
    focused->Expand(all);
    RevealChildren(focused);
}

void TMcTreeView::CollapseFocused(bool all) {
    TMcTreeItem* focused = focused_;
    // With all set even a collapsed item goes through, so that expanded levels inside it are
    // closed too.
    if (!Usable(focused) || (!all && !focused->Expanded())) return;
    focused->Collapse(all);
    KeepFocusedShown();
}

// Space toggles the focused item's check box when it shows one; otherwise,
// with MultiSelect, its selection.
void TMcTreeView::SpaceKey(Qt::KeyboardModifiers shift) {
    TMcTreeItem* focused = focused_;
    if (!Usable(focused)) return;
    // A check box that is shown but disabled does not stop the key: Space then goes on to the
    // selection.
    if (tree_.ShowCheckboxes() && focused->ShowCheckBox() && focused->CheckBoxEnabled()) {
        CheckBoxClicked(focused);
        return;
    }
    if (!tree_.MultiSelect()) return;
    const TZRSelModes mode = tree_.Settings().SelectionMode;
    // In smUsual plain Space clears first, and the toggle below reads the item's state after that.
    // Ctrl or Shift toggles it among the others and leaves the anchor alone.
    if (!(shift & Qt::ControlModifier) && mode == TZRSelModes::smUsual && !(shift & Qt::ShiftModifier)) {
        tree_.UnselectShownItems();
        anchor_ = focused;
    } else if (mode == TZRSelModes::smSimple) {
        anchor_ = focused;
    }
    focused->SetSelected(!focused->GetSelected());
    tree_.DoAfterSelectionChange();
    tree_.ClearSelectionChanged();
}

// Moves the focus and settles the selection around it. Returns false without touching anything
// when the key has no target.
bool TMcTreeView::NavigationKey(int key, Qt::KeyboardModifiers shift) {
    TMcTreeItem* target = NavigationTarget(key);
    if (!target) return false;
    const bool multi = tree_.MultiSelect();
    const bool usual = tree_.Settings().SelectionMode == TZRSelModes::smUsual;
    const bool ctrl = shift & Qt::ControlModifier, sh = shift & Qt::ShiftModifier;
    // True when the move should leave the selection alone: Ctrl in smUsual, or any move in another
    // mode.
    const bool keepFocusState = multi && ((ctrl && usual) || !usual);
    TMcTreeItem* oldFocus = focused_;
    // These states are read before anything changes, because the clearing, the range and the focus
    // change below can all alter them.
    const bool oldFocusSelected = oldFocus && oldFocus->GetSelected();
    TMcTreeItem* anchor = anchor_;
    const bool anchorSelected = anchor && anchor->GetSelected();
    const bool targetSelected = target->GetSelected();
    // A Shift range from the anchor: only what differs from the last one
    // changes when that one is still what the selection holds.
    const bool range = multi && usual && sh && !ctrl && anchor && target != focused_;
    const TCustomMcTree::ShiftRangeWay keys{false, anchorSelected, false};
    // On success only the difference to the last range was applied, so the full clearing and the
    // new range below must both be skipped.
    const bool rangeMoved = range && tree_.MoveShiftRange(anchor, target, keys, 0);
    if (multi && usual && !ctrl && !rangeMoved) tree_.UnselectShownItems();
    if (keepFocusState && oldFocus) oldFocus->SetSelected(oldFocusSelected);
    if (multi && sh && !rangeMoved) {
        tree_.SelectItemRangeEx(anchor, target, false, false);
        // The range may have covered the anchor, so it gets back the state it had before the key.
        if (anchor) anchor->SetSelected(anchorSelected);
    }
    if (multi) {
        // The target is preset here and ChangeFocus below works on that preset, so the two steps
        // together decide its final state. Neither can be changed or moved alone.
        if (keepFocusState && target != oldFocus) target->SetSelected(!targetSelected);
        else if (sh && target != focused_) target->SetSelected(false);
    }
    // Happens for example with Home on the first item: there is no focus change to make, so the
    // item is just selected.
    if (target == focused_) {
        if (multi && !anchor_) anchor_ = anchor;
        target->SetSelected(true);
    } else {
        tree_.ChangeFocus(target, false, true);
        // A range has to keep its starting point, so the anchor read at the start is put back
        // after the focus change.
        if (multi) anchor_ = anchor;
    }
    // A plain move, or any move without MultiSelect, makes the focused item the start of the next
    // range.
    if ((!ctrl && !sh) || !multi) {
        anchor_ = focused_;
        if (multi && usual && focused_) focused_->SetSelected(true);
    }
    // Recorded last, when the selection is final, for MoveShiftRange to compare with on the next
    // Shift move.
    if (range) tree_.NoteShiftRange(anchor, target, keys);
    ScrollAfterMove(key);
    return true;
}

void TMcTreeView::ScrollAfterMove(int key) {
    if (!focused_) return;
    // The rows are filled again from the current top first; if the focused item is among them, no
    // scrolling is needed.
    FillRows(tree_.TopIndex());
    if (rows_.IndexOf(focused_) >= 0) return;
    // GetVisIndex below relies on this count, which has to be brought up to date before the index
    // is read.
    if (countStale) {
        tree_.CountVisibleItems();
        countStale = false;
    }
    const int32_t top = tree_.TopIndex(), index = focused_->GetVisIndex();
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Left: tree_.SetTopIndex(index); break;
    // Puts the focused row next to last: with PageRowCount 10 and index 20 the top becomes 12, and
    // the page runs from 12 to 21.
    case Qt::Key_Down: tree_.SetTopIndex(index - PageRowCount() + 2); break;
    case Qt::Key_Right: tree_.MakeItemVisibleAtBottom(focused_); break;
    // Scrolls by the same page less one that NavigationTarget steps: from top 30 with PageRowCount
    // 10 to 21, and with Page Down to 39.
    case Qt::Key_PageUp: tree_.SetTopIndex(top - PageRowCount() + 1); break;
    case Qt::Key_PageDown: tree_.SetTopIndex(top + PageRowCount() - 1); break;
    case Qt::Key_Home: tree_.SetTopIndex(0); break;
    case Qt::Key_End: tree_.SetTopIndex(tree_.ShownItemCount() - 1); break;
    default: break;
    }
    TMcUpdateBracket bracket(tree_);
    // Both flags are raised while the bracket is open, so they are in place when it closes.
    rowsDirty = fullRepaint = true;
    tree_.MarkChanged();
}
