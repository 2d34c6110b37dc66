// Tree view: the mouse. The hit test, presses, releases and double clicks
// that expand, check, focus and select (single and multiple selection, with
// Shift and Ctrl ranges and a selection change deferred to the release so
// that a drag can carry it), and hot tracking.
#include "treectl/view/McTreeView.h"

#include "treectl/items/McUpdateBracket.h"
#include "treectl/support/McHintWindow.h"
#include "treectl/support/McTools.h"
#include "treectl/tree/McTree.h"

#include "platform/gdi/ImageList.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>

#include <optional>

namespace {

bool Ctrl(Qt::KeyboardModifiers shift) { return shift & Qt::ControlModifier; }
bool Shift(Qt::KeyboardModifiers shift) { return shift & Qt::ShiftModifier; }

// The update bracket of the tree only with MultiSelect.
struct MultiBracket {
    // Stays empty in single selection. Otherwise the update lasts until the caller's scope ends,
    // after its DoAfterSelectionChange.
    std::optional<TMcUpdateBracket> bracket;
    explicit MultiBracket(TCustomMcTree& tree) {
        if (tree.MultiSelect()) bracket.emplace(tree);
    }
};

}  // namespace

// ---- hit test

TMcTreeItem* TMcTreeView::HitTest(int32_t x, int32_t y, TMcTreeHitPart& part, int32_t& column) const {
    // The row is found from y alone; x only decides the part. Part and column are set even when
    // null is returned, so callers may read them without testing the item, and a part other than
    // tpRow implies an item.
    TMcTreeItem* item = GetItemAtY(y);
    part = TMcTreeHitPart::tpRow;
    column = tree_.MainTreeColumn();
    if (!item) return nullptr;
    const TMcTreeSettings& s = tree_.Settings();
    // Sections and text edges count from the unscrolled left edge, so x is shifted by the scroll
    // position once and xc is used from here on.
    const int32_t xc = x + tree_.LeftPosition(), indent = s.ItemIndent, gap = indent / 3;
    if (tree_.ShowColumns()) {
        const TMcHeaderSections& sections = tree_.Header().Sections();
        for (int32_t index = 0; index < sections.Count(); ++index) {
            const TMcHeaderSection* section = sections.Item(index);
            // A section holds its left edge but not its right one, so a point on a border belongs
            // to one column only.
            if (!section || !section->Visible() || xc < section->Left() || xc >= section->Right()) continue;
            if (index != tree_.MainTreeColumn()) {
                part = TMcTreeHitPart::tpColumn;
                column = index;
                return item;
            }
            // The main column holds the tree itself, so the search stops and the parts below are
            // tested. A point outside all sections gets there too.
            break;
        }
    }
    // The parts lie before the text, from the text outwards: d walks away
    // from the text, and a span [d - w, d) is mirrored with a right-aligned tree.
    const bool mirrored = s.RightAlignedTree;
    // The gap between text and picture counts as text, on the right instead when mirrored. With
    // ItemIndent 18 and TextLeft 60 the text part starts at 54.
    const int32_t textFrom = mirrored ? item->TextLeft : item->TextLeft - gap;
    const int32_t textTo = mirrored ? item->TextRight + gap : item->TextRight;
    if (xc >= textFrom && xc <= textTo) {
        part = TMcTreeHitPart::tpText;
        return item;
    }
    int32_t d = mirrored ? item->TextRight + gap : item->TextLeft - gap;
    // Tests a part that reaches width outwards from d, while extra stretches it back towards the
    // text to cover a gap. With d at 54 and width 16 it covers 38 to 53.
    auto inSpan = [&](int32_t width, int32_t extra) {
        return mirrored ? xc >= d - extra && xc < d + width : xc >= d - width && xc < d + extra;
    };
    // Moves d outwards past a part. The tests therefore have to follow the order of the parts on
    // the row, and a part that is not drawn must not step.
    auto step = [&](int32_t width) { d += mirrored ? width : -width; };
    const gdi::ImageList* images = s.Images;
    if (item->ImageDrawn && images) {
        if (inSpan(images->Width(), 0)) {
            part = TMcTreeHitPart::tpPicture;
            return item;
        }
        step(images->Width());
    }
    if (item->ImageDrawn2) {
        // There is a gap between the two pictures only when the first one was drawn.
        const int32_t g = item->ImageDrawn ? gap : 0;
        step(g);
        const gdi::ImageList* second = s.Images2 ? s.Images2 : images;
        // With a list of its own the second picture also takes the gap as its own and is reported
        // as tpPicture2; drawn from the first list it counts as tpPicture.
        if (second && inSpan(second->Width(), s.Images2 ? g : 0)) {
            part = s.Images2 ? TMcTreeHitPart::tpPicture2 : TMcTreeHitPart::tpPicture;
            return item;
        }
        if (second) step(second->Width());
    }
    if (tree_.ShowCheckboxes() && item->ShowCheckBox()) {
        // A negative step moves back towards the text. With ItemIndent 18 and d at 38, d becomes
        // 40 and the box covers 24 to 39; the step after it leaves d at 26 for the button.
        step(-2);
        const int32_t width = s.CustomCheckboxes ? tree_.CheckBoxSlot(item) : indent - 2;
        if (inSpan(width, 0)) {
            part = TMcTreeHitPart::tpCheckBox;
            return item;
        }
        step(s.CustomCheckboxes ? width : indent - 4);
    }
    if (!tree_.ShowButtons() || !(item->HasVisibleChildren() || item->ForceButtons())) return item;
    // An item with SuppressButtons reports the place as plain row, so a press there does not
    // expand it.
    if (inSpan(indent, 0)) part = item->SuppressButtons() ? TMcTreeHitPart::tpRow : TMcTreeHitPart::tpButton;
    return item;
}

// ---- presses and releases

void TMcTreeView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) LeftButtonDown(event);
    else if (event->button() == Qt::RightButton) RightButtonDown(event);
    else QWidget::mousePressEvent(event);
}

void TMcTreeView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) LeftButtonUp(event);
    else if (event->button() == Qt::RightButton) RightButtonUp(event);
    else QWidget::mouseReleaseEvent(event);
}

void TMcTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        LeftDoubleClick(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    TMcTreeHitPart part;
    int32_t column;
    TMcTreeItem* item = HitTest(p.x(), p.y(), part, column);
    if (item && !item->Enabled()) return;
    // Qt sends the double click in place of the second press, so it has to do the work of a press
    // here.
    RightButtonDown(event);
}

void TMcTreeView::LeftButtonDown(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    HideLineHint();
    doubleClickHappened_ = false;
    if (!hasFocus() && isEnabled()) setFocus(Qt::MouseFocusReason);
    MouseDown(Qt::LeftButton, event->modifiers(), p.x(), p.y());
    // mouseMoveEvent measures the distance that starts a drag from this point, and only while
    // buttonDown_ is set.
    pressPoint_ = p;
    buttonDown_ = true;
    ClickToEditPress(p);
}

void TMcTreeView::LeftButtonUp(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    StopEditDelay();
    HideLineHint();
    buttonDown_ = false;
    // A release that ends a drag goes no further: there is no click, and MouseUp, which would
    // apply a deferred selection, is not run.
    if (dragObject_) {
        DragSessionEnd(true);
        return;
    }
    TMcTreeHitPart part;
    int32_t column;
    TMcTreeItem* item = HitTest(p.x(), p.y(), part, column);
    if (item && !item->Enabled()) return;
    // Runs before the flag below is cleared, while doubleClickHappened_ still tells whether this
    // release ends a double click.
    ArmClickToEdit(p);
    doubleClickHappened_ = false;
    MouseUp(Qt::LeftButton, event->modifiers(), p.x(), p.y());
    // Moving out of the view before letting go cancels the click, though MouseUp has run.
    if (rect().contains(p)) tree_.DoClick();
}

void TMcTreeView::RightButtonDown(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    HideLineHint();
    MouseDown(Qt::RightButton, event->modifiers(), p.x(), p.y());
    if (!isEnabled()) return;
    if (editor_) EndEdit(false);
    setFocus(Qt::MouseFocusReason);
}

void TMcTreeView::RightButtonUp(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    HideLineHint();
    TMcTreeHitPart part;
    int32_t column;
    TMcTreeItem* item = HitTest(p.x(), p.y(), part, column);
    if (item && !item->Enabled()) return;
    MouseUp(Qt::RightButton, event->modifiers(), p.x(), p.y());
    if (contextMenuPolicy() == Qt::DefaultContextMenu || contextMenuPolicy() == Qt::CustomContextMenu) {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, p, event->globalPosition().toPoint(), event->modifiers());
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack.
        QCoreApplication::sendEvent(this, &menu);
    }
}

void TMcTreeView::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y) {
    // Set by LeftDoubleClick, so that a double click does not go through the selection rules a
    // second time.
    if (inDoubleClick_) return;
    tree_.ClearSelectionChanged();
    TMcTreeHitPart part;
    int32_t column;
    TMcTreeItem* item = HitTest(x, y, part, column);
    if (item && !item->Enabled()) return;
    // The right button never expands or collapses; on a button it selects as it would on the text.
    if (part == TMcTreeHitPart::tpButton && button == Qt::RightButton) part = TMcTreeHitPart::tpText;
    // A press on a button changes neither focus nor selection, only the expansion.
    if (part == TMcTreeHitPart::tpButton) {
        if (item->Expanded()) {
            item->Collapse(false);
        } else {
            item->Expand(false);
            RevealChildren(item);
        }
    } else if (part == TMcTreeHitPart::tpColumn) {
        const TMcHeaderSection* section = tree_.Header().Sections().Item(column);
        // A column without ClickSelect ends the press here, before DoMouseDown as well.
        if (section && !section->ClickSelect()) return;
        if (button == Qt::LeftButton) LeftSelection(item, part, shift);
        else if (button == Qt::RightButton && tree_.Settings().RightClickSelect) RightSelection(item, part, shift);
    } else if (button == Qt::LeftButton) {
        LeftSelection(item, part, shift);
    } else if (button == Qt::RightButton && tree_.Settings().RightClickSelect) {
        RightSelection(item, part, shift);
    }
    // Called after the selection has been settled, so handlers see the result of the press.
    tree_.DoMouseDown(button, shift, x, y);
}

void TMcTreeView::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y) {
    // The handler runs before the check box and the deferred selection change, and the hit test
    // comes after it, so it works on the tree as the handler left it.
    tree_.DoMouseUp(button, shift, x, y);
    TMcTreeHitPart part;
    int32_t column;
    TMcTreeItem* item = HitTest(x, y, part, column);
    if (item && !item->Enabled()) return;
    // Boxes change on the release, and only if it falls on the box; where the press was does not
    // matter here.
    if (button == Qt::LeftButton && part == TMcTreeHitPart::tpCheckBox && item->CheckBoxEnabled()) {
        CheckBoxClicked(item);
    }
    if (pendingSelection_) ApplyDeferredSelection();
    AnnounceFocusedItem();
}

void TMcTreeView::CheckBoxClicked(TMcTreeItem* item) {
    switch (item->CheckBoxType()) {
    case TMcCheckBoxType::ect3SCheckBox: {
        const TCheckBoxState state = item->CheckBoxState();
        // Three states go round in the order unchecked, grayed, checked and back to unchecked.
        item->SetCheckBoxState(state == TCheckBoxState::cbUnchecked ? TCheckBoxState::cbGrayed
                               : state == TCheckBoxState::cbGrayed  ? TCheckBoxState::cbChecked
                                                                    : TCheckBoxState::cbUnchecked);
        break;
    }
    // A radio button can only be switched on by a click; clicking it again leaves it on.
    case TMcCheckBoxType::ectRadioButton: item->SetChecked(true); break;
    case TMcCheckBoxType::ectCheckBox: item->SetChecked(!item->GetChecked()); break;
    }
    tree_.DoItemChecked(item);
    tree_.DoItemChange(item, 2);
}

// ---- selection by the mouse

// The rules of a click that selects at once: Ctrl and Shift ranges, focusing
// (which selects) and the anchor. The right button's variant toggles the
// focused item only when it is not selected and sets the anchor in any case.
void TMcTreeView::ClickSelect(TMcTreeItem* item, Qt::KeyboardModifiers shift, bool rightButton) {
    const TMcTreeSettings& s = tree_.Settings();
    const bool multi = tree_.MultiSelect();
    // Counted before anything is cleared, because the toggle rule below needs to know how many
    // were selected. Without MultiSelect anchor_ is the selected item, so the count is 0 or 1.
    const int32_t count = multi ? tree_.SelectedItemCount() : (anchor_ ? 1 : 0);
    if (multi && s.SelectionMode == TZRSelModes::smUsual) {
        if (!Ctrl(shift) && !Shift(shift)) {
            tree_.UnselectShownItems();
        } else if (Shift(shift)) {
            SelectFromAnchor(item, item == focused_, 0);
            // The clicked item is taken out of the range again because focusing it below selects
            // it. One without AllowSelection is not focused and so stays out.
            if (item != focused_) item->SetSelected(false);
        }
    }
    // Read before anchor_ may move below, so that the range is noted with the anchor it was built
    // from.
    TMcTreeItem* anchor = anchor_;
    const bool range = multi && s.SelectionMode == TZRSelModes::smUsual && Shift(shift) && !Ctrl(shift) &&
                       item != focused_;
    if (item == focused_) {
        // After a plain click in smUsual the clearing above has unselected the item, so it is
        // selected again here. With Ctrl on a selected item, AlwaysKeepSelection prevents the
        // toggle only while it is the sole one.
        const bool toggle = rightButton ? !item->GetSelected()
                                        : !item->GetSelected() || !s.AlwaysKeepSelection || count > 1;
        if (toggle) ToggleItemSelection(item);
    } else if (item->AllowSelection) {
        tree_.ChangeFocus(item, false, false);
    }
    // With MultiSelect a left click with Ctrl or Shift leaves the anchor, so further Shift clicks
    // keep extending from the same item.
    if (item->AllowSelection && (rightButton || !multi || (!Ctrl(shift) && !Shift(shift)))) anchor_ = item;
    if (range) tree_.NoteShiftRange(anchor, item, {true, false, false});
}

void TMcTreeView::LeftSelection(TMcTreeItem* item, TMcTreeHitPart part, Qt::KeyboardModifiers shift) {
    const TMcTreeSettings& s = tree_.Settings();
    MultiBracket bracket(tree_);
    const bool multi = tree_.MultiSelect();
    const int32_t count = multi ? tree_.SelectedItemCount() : (anchor_ ? 1 : 0);
    if (!item) {
        // A press on empty space drops the focus unless the settings keep it.
        if (!s.AlwaysKeepFocus) tree_.ChangeFocus(nullptr, false, false);
    } else if (part == TMcTreeHitPart::tpRow && !s.FullRowSelect) {
        // a press beside the row's parts selects nothing
    } else if (!multi || !item->GetSelected() || Ctrl(shift)) {
        ClickSelect(item, shift, false);
        // Keeps Ctrl from emptying the selection: with one item selected, a Ctrl click that
        // unselects it leaves a count of 0, and the second toggle selects it again.
        if (Ctrl(shift) && multi && count <= 1 && tree_.SelectedItemCount() == 0) ToggleItemSelection(item);
    } else {
        // A plain or Shift press on a selected item may be the start of a drag, so the item and
        // the modifiers are only stored, for ApplyDeferredSelection to use.
        pendingSelection_ = true;
        pendingItem_ = item;
        pendingShift_ = shift;
        tree_.ChangeFocus(item, false, false);
        // In smUsual the item is kept selected until the release; in another mode the press
        // unselects it right away.
        item->SetSelected(s.SelectionMode == TZRSelModes::smUsual);
    }
    if (tree_.SelectionChanged()) {
        tree_.DoAfterSelectionChange();
        tree_.ClearSelectionChanged();
    }
}

void TMcTreeView::RightSelection(TMcTreeItem* item, TMcTreeHitPart part, Qt::KeyboardModifiers shift) {
    const TMcTreeSettings& s = tree_.Settings();
    MultiBracket bracket(tree_);
    const bool multi = tree_.MultiSelect();
    const bool usual = s.SelectionMode == TZRSelModes::smUsual;
    // A right press on a selected item keeps the whole selection and only moves the focus, so a
    // context menu can act on all of it.
    if (multi && item && item->GetSelected()) {
        tree_.ChangeFocus(item, false, false);
        if (!item->GetSelected()) item->SetSelected(true);
    } else if (!multi || (tree_.SelectedItemCount() < 2 && usual) || !usual) {
        if (item && !(part == TMcTreeHitPart::tpRow && !s.FullRowSelect)) ClickSelect(item, shift, true);
        else if (!item && !s.AlwaysKeepFocus) tree_.ChangeFocus(nullptr, false, false);
    }
    if (tree_.SelectionChanged()) {
        tree_.DoAfterSelectionChange();
        tree_.ClearSelectionChanged();
    }
}

// Shift with the mouse: the anchor stays and the range from it to the item
// (its enabled items) becomes the selection, the anchor first. Only what
// differs from the last range changes when that one is still what the
// selection holds (after the press's own changes of a selected item).
void TMcTreeView::SelectFromAnchor(TMcTreeItem* item, bool itemStays, int32_t pressChanges) {
    // Held in a local because the clearing below may change anchor_. pressChanges is 0 from
    // ClickSelect and 2 from ApplyDeferredSelection, where the press has already run ChangeFocus
    // and SetSelected on the item.
    TMcTreeItem* anchor = anchor_;
    if (anchor && tree_.MoveShiftRange(anchor, item, {true, false, itemStays}, pressChanges)) return;
    tree_.UnselectShownItems();
    anchor_ = anchor;
    if (anchor) anchor->SetSelected(true);
    tree_.SelectItemRange(item, anchor, false);
}

void TMcTreeView::ApplyDeferredSelection() {
    // The flag and the item are both reset before any handler can run, so a nested call finds
    // nothing left to apply.
    pendingSelection_ = false;
    TMcTreeItem* item = std::exchange(pendingItem_, nullptr);
    if (!item) return;
    // The modifiers are those of the press; letting go of Shift before the button does not change
    // the outcome.
    const Qt::KeyboardModifiers shift = pendingShift_;
    const TMcTreeSettings& s = tree_.Settings();
    MultiBracket bracket(tree_);
    const bool multi = tree_.MultiSelect();
    const bool usual = s.SelectionMode == TZRSelModes::smUsual;
    bool focusedSelected = false;
    if (multi && usual) {
        if (!Ctrl(shift) && !Shift(shift)) {
            // Has to be read before the clearing, which would otherwise make the focused item look
            // unselected from the start.
            focusedSelected = focused_ && focused_->GetSelected();
            tree_.UnselectShownItems();
        } else if (Shift(shift)) {
            SelectFromAnchor(item, true, 2);
        }
    }
    if (item != focused_) tree_.ChangeFocus(item, false, false);
    else if ((!focusedSelected || s.AlwaysKeepSelection) && usual && !item->GetSelected()) ToggleItemSelection(item);
    if (!multi || (!Ctrl(shift) && !Shift(shift))) anchor_ = item;
    if (multi && usual && Shift(shift) && !Ctrl(shift)) tree_.NoteShiftRange(anchor_, item, {true, false, true});
    tree_.DoAfterSelectionChange();
    tree_.ClearSelectionChanged();
}

// With MultiSelect this flips one item and ignores null. In single selection it moves the
// selection to the item, and null just clears it; passing the item already selected unmarks and
// marks it again, so it stays selected and is reported twice.
void TMcTreeView::ToggleItemSelection(TMcTreeItem* item) {
    if (item && !item->AllowSelection) return;
    if (tree_.MultiSelect()) {
        if (item) item->SetSelected(!item->GetSelected());
        return;
    }
    auto repaint = [this](TMcTreeItem* changed) {
        changed->RedrawItem(true);
        // During an update the repaint is left to its end; otherwise the row is painted at once.
        if (tree_.IsUpdating()) tree_.MarkChanged();
        else tree_.RepaintNow();
    };
    // anchor_ is emptied before the report, so a handler called for the old item does not find it
    // there as the selected one.
    if (TMcTreeItem* previous = std::exchange(anchor_, nullptr)) {
        previous->SetSelectedMark(false);
        repaint(previous);
        tree_.DoItemSelectedChange(previous);
    }
    if (!item) return;
    item->SetSelectedMark(true);
    anchor_ = item;
    tree_.DoItemSelectedChange(item);
    repaint(item);
}

// ---- double click

void TMcTreeView::LeftDoubleClick(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    pressPoint_ = p;
    TMcTreeHitPart part;
    int32_t column;
    TMcTreeItem* item = HitTest(p.x(), p.y(), part, column);
    if (item && !item->Enabled()) return;
    const TMcTreeSettings& s = tree_.Settings();
    // With FullRowSelect a double click anywhere on the row expands or collapses it, except on the
    // check box, where quick clicks are meant for the box.
    const bool onText = part == TMcTreeHitPart::tpText || (s.FullRowSelect && part != TMcTreeHitPart::tpCheckBox);
    if (item && onText && s.ExpandOnDblClick) {
        if (item->Expanded()) {
            item->Collapse(false);
        } else {
            item->Expand(false);
            RevealChildren(item);
        }
    }
    if (item && part == TMcTreeHitPart::tpColumn && s.DoInplaceEdit) {
        const TMcHeaderSection* section = tree_.Header().Sections().Item(column);
        if (section && section->Editable()) EditItem(item, column);
    }
    // The first click of the pair may have armed editing, which must not start after a double
    // click.
    DisarmClickToEdit();
    doubleClickHappened_ = true;
    // A double click on a button is not reported to DoDblClick.
    if (part == TMcTreeHitPart::tpButton) return;
    // The scope lasts to the end of the method and so covers DoDblClick too; any MouseDown run
    // meanwhile returns at its first test.
    const TMcFlagScope inDoubleClick(inDoubleClick_);
    MouseDown(Qt::LeftButton, event->modifiers(), p.x(), p.y());
    tree_.DoDblClick();
}

// ---- after an expansion: the new children come into view

void TMcTreeView::RevealChildren(TMcTreeItem* item) {
    if (!item || !item->Expanded() || !item->GetFullyExpanded()) return;
    const int32_t index = rows_.IndexOf(item);
    // An item outside the filled rows has no place on the screen to scroll from.
    if (index < 0) return;
    const int32_t lineHeight = tree_.LineHeight();
    // The rows of the shown descendants, as the item counts them.
    const int64_t descendants = int64_t{item->SubtreeCounts().rows - 1} * lineHeight;
    int64_t bottom = int64_t{index + 1} * lineHeight;
    int32_t shift = 0;
    // Scrolls row by row until the branch fits or the item is the top row, so the item itself
    // never leaves the view. With rows of 20, a height of 200, index 6 and five descendants, the
    // end moves from 240 to 180 and shift becomes 3.
    while (shift < rows_.Count() && bottom + descendants >= height() && index - shift > 0) {
        bottom -= lineHeight;
        ++shift;
    }
    if (shift == 0) return;
    tree_.SetTopIndex(tree_.TopIndex() + shift);
}

// ---- moving over the view

void TMcTreeView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (dragObject_) {
        DragSessionMove(event->globalPosition().toPoint());
        return;
    }
    if (buttonDown_ && (event->buttons() & Qt::LeftButton)) {
        const QPoint moved = p - pressPoint_;
        const bool selection = tree_.MultiSelect() ? tree_.SelectedItemCount() > 0 : anchor_ != nullptr;
        // Compares squared distances to avoid a root: a drag starts 5 pixels from the press, so a
        // move of 3 and 4 (25) starts it and one of 3 and 3 (18) does not.
        if (tree_.Settings().DragAllowed && selection && moved.x() * moved.x() + moved.y() * moved.y() >= 25) {
            StartDragging(p);
            // When no drag object came of it, the event goes on as an ordinary move, and the next
            // move tries again.
            if (dragObject_) return;
        }
    }
    LineHintMouseMove(p);
    ItemHintMouseMove(p);
    TrackHot(p.y());
    tree_.DoMouseMove(event->modifiers(), p.x(), p.y());
}

void TMcTreeView::TrackHot(int32_t y) {
    // Hot tracking follows the mouse only while the view has the keyboard focus.
    if (!tree_.Settings().Tracking || !hasFocus()) return;
    TMcTreeItem* now = GetItemAtY(y);
    if (now == hot_) return;
    // hot_ changes before the repaints, so the old row is drawn without the highlight and the new
    // one with it.
    TMcTreeItem* old = std::exchange(hot_, now);
    RepaintHotRow(old);
    RepaintHotRow(now);
    tree_.DoHotTrack(old, now);
}

void TMcTreeView::RepaintHotRow(TMcTreeItem* item) {
    if (!item) return;
    const TMcHeaderSection* main =
        tree_.ShowColumns() ? tree_.Header().Sections().Item(tree_.MainTreeColumn()) : nullptr;
    // With columns only the main column's strip is redrawn, unless RowHotTrack highlights the
    // whole row.
    if (!main || tree_.Settings().RowHotTrack) item->RedrawItem(true);
    else item->RedrawItemPart(true, main->Left(), main->Right());
}

void TMcTreeView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // While the editor shows, the hot row and the hints are left as they are.
    if (EditorVisible()) return;
    if (TMcTreeItem* old = std::exchange(hot_, nullptr)) {
        RepaintHotRow(old);
        repaint();
    }
    HideLineHint();
    itemHintItem_ = nullptr;
}
