// Tree view: dragging items inside the program. A drag starts from the
// selection when the mouse moves 5 pixels with the button held; the tree
// under the cursor is told of the drag entering, moving and leaving, marks
// its drop target, scrolls at its top and bottom edges and expands the
// target after a delay; the release drops, Escape cancels. The selected
// rows travel with the cursor as a picture.
#include "treectl/view/McTreeView.h"

#include "treectl/header/McHeaderOverlays.h"
#include "treectl/support/McTimer.h"
#include "treectl/tree/McTree.h"
#include "treectl/view/McTreeDragObject.h"

#include "foundation/Codepage1252.h"
#include "platform/gdi/BitmapCanvas.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/ImageList.h"

#include <QtWidgets/QApplication>

// The drag cursor shows only when the drag was accepted and the target is a tree or a tree's view.
// A null target fails both casts and gives the forbidden cursor, as does any other object.
Qt::CursorShape TMcTreeDragObject::GetDragCursor(bool accepted, QObject* target, int32_t, int32_t) const {
    const bool overTree = dynamic_cast<TMcTreeView*>(target) || dynamic_cast<TCustomMcTree*>(target);
    return accepted && overTree ? control_.Settings().DragCursor : Qt::ForbiddenCursor;
}

void TMcTreeDragObject::Finished(QObject*, int32_t, int32_t, bool) {}

// Null while there is no drag picture, for example in dimNever mode or once DragSessionEnd has
// run.
const gdi::ImageList* TMcTreeView::DragImages() const { return dragImages_.get(); }

// ---- the drag of this view

void TMcTreeView::StartDragging(QPoint p) {
    // A running click-to-edit delay would otherwise open an editor in the middle of the drag.
    StopEditDelay();
    pendingSelection_ = false;
    pendingItem_ = nullptr;
    // While this is set, ArmClickToEdit returns at once, so a drag that ends where it began does
    // not count as the first click of an edit.
    doubleClickHappened_ = true;
    if (tree_.Settings().DragType == TMcDragType::dtOLE) return;
    ClearDropTarget();
    // This must come before the hot spot is computed, because it sets dragImageTop_, and dragKey_
    // for the masking below.
    BuildDragImage();
    TMcTreeDragObject* object = nullptr;
    tree_.DoStartDrag(object);
    object->SetDragPos(pressPoint_);
    dragObject_ = object;
    tree_.SetDragObject(object);
    const TMcHeaderSection* main =
        tree_.ShowColumns() ? tree_.Header().Sections().Item(tree_.MainTreeColumn()) : nullptr;
    // The hot spot is the pressed point measured inside the picture, which starts at the main
    // column's left edge and the first selected row. Pressing at x 50 with a left position of 20
    // and a column starting at 30 gives 40; y 70 with the picture top at 54 gives 16.
    dragHotSpot_ = {pressPoint_.x() + tree_.LeftPosition() - (main ? main->Left() : 0), pressPoint_.y() - dragImageTop_};
    if (dragImages_) {
        dragImageWindow_ = std::make_unique<TMcOverlay>(window());
        const gdi::Bitmap& picture = dragImages_->Picture(0);
        QImage image = picture.image().convertToFormat(QImage::Format_ARGB32);
        // The alpha byte is cut off so that only the colour is compared below.
        const QRgb key = QColor(gdi::RedOf(dragKey_), gdi::GreenOf(dragKey_), gdi::BlueOf(dragKey_)).rgb() & 0xFFFFFF;
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            // Pixels in the key colour become fully transparent. The others keep their colour and
            // get alpha 0xB0, 176 of 255, so the rows beneath show through.
            for (int x = 0; x < image.width(); ++x) line[x] = (line[x] & 0xFFFFFF) == key ? 0 : (line[x] & 0xFFFFFF) | 0xB0000000;
        }
        dragImageWindow_->ShowPicture(image, QPoint());
    }
    // A first move is made right away, so the target gets its enter message and the picture is
    // placed without waiting for the mouse.
    DragSessionMove(mapToGlobal(p));
}

namespace {
// The widget under the cursor may be a child of a view, such as an in-place editor, so the search
// climbs through the parents.
TMcTreeView* ViewAt(QPoint global) {
    for (QWidget* w = QApplication::widgetAt(global); w; w = w->parentWidget()) {
        if (auto* view = dynamic_cast<TMcTreeView*>(w)) return view;
    }
    return nullptr;
}
}  // namespace

// One step of the drag, run by the source view. A change of target sends leave to the old view
// before enter to the new one, and then the current target gets a move message in any case.
void TMcTreeView::DragSessionMove(QPoint global) {
    TMcTreeView* target = ViewAt(global);
    // If the search finds no view although the cursor is inside this view's rectangle, this view
    // is taken as the target.
    if (!target && rect().contains(mapFromGlobal(global))) target = this;
    bool accept = false;
    if (target != dragTargetView_) {
        if (dragTargetView_) dragTargetView_->DragMessage(TDragState::dsDragLeave, dragObject_, dragTargetView_->mapFromGlobal(global), accept);
        dragTargetView_ = target;
        if (target) target->DragMessage(TDragState::dsDragEnter, dragObject_, target->mapFromGlobal(global), accept);
    }
    // Answers to leave and enter are dropped. Only the move message decides acceptance, and
    // without a target it stays false.
    accept = false;
    if (target) target->DragMessage(TDragState::dsDragMove, dragObject_, target->mapFromGlobal(global), accept);
    dragAccepted_ = accept;
    const QPoint local = target ? target->mapFromGlobal(global) : QPoint();
    setCursor(dragObject_->GetDragCursor(accept, target, local.x(), local.y()));
    if (dragImageWindow_) {
        // The position is in the window's coordinates. Subtracting the hot spot keeps the pressed
        // point of the picture under the cursor.
        dragImageWindow_->move(window()->mapFromGlobal(global) - dragHotSpot_);
        dragImageWindow_->raise();
    }
    // DragSessionEnd gets no position of its own and drops at this one.
    lastDragGlobal_ = global;
}

void TMcTreeView::DragSessionEnd(bool drop) {
    TMcTreeDragObject* object = dragObject_;
    if (!object) return;
    TMcTreeView* target = dragTargetView_;
    // A drop needs the release, an accepted last move and a target. Otherwise the target still
    // gets DropMessage, with false, so that it can clear its drag state.
    const bool dropped = drop && dragAccepted_ && target;
    const QPoint at = target ? target->mapFromGlobal(lastDragGlobal_) : QPoint();
    if (target) target->DropMessage(object, at, dropped);
    dragTargetView_ = nullptr;
    // Cleared before Finished and DoEndDrag run, so a nested call of DragSessionEnd from either
    // returns at once. The local pointer keeps the object reachable until it is deleted below.
    dragObject_ = nullptr;
    tree_.SetDragObject(nullptr);
    unsetCursor();
    dragImageWindow_.reset();
    // A null tree tells both calls that nothing was dropped.
    QObject* targetTree = dropped ? &target->Tree() : nullptr;
    object->Finished(targetTree, at.x(), at.y(), dropped);
    tree_.DoEndDrag(targetTree, at.x(), at.y());
    delete object;
    dragImages_.reset();
    ClearDropTarget();
}

// ---- the drag as the tree under the cursor sees it

void TMcTreeView::DragMessage(TDragState state, TMcTreeDragObject* source, QPoint p, bool& accept) {
    // The target's tree may not be the one the drag started from, so it is given the drag object
    // too, before its event runs. Leaving takes it away again.
    tree_.SetDragObject(source);
    // The event runs in all states and accept carries its answer. On a move the answer is also
    // handed to DragOverItem before the caller reads it.
    tree_.DoDragOver(source, p.x(), p.y(), state, accept);
    const bool allowed = tree_.Settings().DragAllowed;
    switch (state) {
    case TDragState::dsDragEnter: dragOver_ = true; break;
    case TDragState::dsDragLeave:
        dragOver_ = false;
        tree_.SetDragObject(nullptr);
        // Stopped so that a row is not expanded after the cursor has left; the timer is kept for
        // the next visit.
        if (dragExpandTimer_) dragExpandTimer_->Stop();
        if (allowed) {
            autoScrollTimer_.reset();
            ClearDropTarget();
            repaint();
        }
        break;
    case TDragState::dsDragMove:
        // Kept for AutoScrollTick, which goes on scrolling while the mouse rests and no move
        // messages arrive.
        dragPoint_ = p;
        if (allowed) DragOverItem(source, p.x(), p.y(), accept);
        break;
    }
}

void TMcTreeView::DropMessage(TMcTreeDragObject* source, QPoint p, bool drop) {
    // The event comes before the clean-up, so the drop target is still set while the application
    // handles the drop.
    if (drop) tree_.DoDragDrop(source, p.x(), p.y());
    dragOver_ = false;
    tree_.SetDragObject(nullptr);
    dragExpandTimer_.reset();
    if (tree_.Settings().DragAllowed) {
        autoScrollTimer_.reset();
        ClearDropTarget();
    }
}

void TMcTreeView::ClearDropTarget() {
    // The member is emptied before the old row is redrawn, so the redraw already finds no drop
    // target.
    if (TMcTreeItem* old = std::exchange(dropTarget_, nullptr)) old->RedrawItem(true);
}

void TMcTreeView::ShowDragImage(bool show) {
    // The picture belongs to the view where the drag started, while this may run in the view under
    // the cursor. The drag object leads back to the source; without one, this view is used.
    if (TMcTreeView* source = tree_.DragObject() ? &tree_.DragObject()->Control().View() : this) {
        if (source->dragImageWindow_) source->dragImageWindow_->setVisible(show);
    }
}

bool TMcTreeView::InScrollZone(int32_t y, bool up) const {
    if (rows_.Count() == 0) return false;
    const int32_t half = tree_.LineHeight() / 2;
    // Each zone is half a row high. With rows of 18 pixels and a height of 200, y below 9 scrolls
    // up, unless the first row is already on top, and y from 191 scrolls down. The end of the list
    // is not tested here; AutoScrollTick notices it.
    return up ? y < half && tree_.TopIndex() > 0 : y >= height() - half;
}

void TMcTreeView::DragOverItem(TMcTreeDragObject* source, int32_t x, int32_t y, bool accepted) {
    HideLineHint();
    if (InScrollZone(y, true) || InScrollZone(y, false)) {
        if (!autoScrollTimer_) {
            autoScrollTimer_ = NewMcTimer();
            autoScrollTimer_->OnTimeout = [this] { AutoScrollTick(); };
        }
        // Scrolling starts after 300 ms in a zone. A running timer is left alone, so small
        // movements within the zone do not postpone it.
        if (!autoScrollTimer_->IsActive()) autoScrollTimer_->Start(300);
    }
    const bool acceptChanged = accepted != dropAccepted_;
    dropAccepted_ = accepted;
    TMcTreeItem* target = GetItemAtY(y);
    // A disabled row is treated like empty space.
    if (target && !target->Enabled()) target = nullptr;
    // Staying on the same row leaves the expand delay running and raises no event; only a changed
    // acceptance needs the row redrawn.
    if (target == dropTarget_) {
        if (acceptChanged && target) {
            target->RedrawItem(true);
            repaint();
        }
        return;
    }
    (void)source;
    ShowDragImage(false);
    // The destructor brings the picture back however the function is left, even if an event
    // handler throws.
    struct ShowAgain {
        TMcTreeView& view;
        ~ShowAgain() { view.ShowDragImage(true); }
    } showAgain{*this};
    ClearDropTarget();
    dropTarget_ = target;
    gdi::Rect r;
    GetRowRect(rows_.IndexOf(target), r);
    // Rectangle and point are shifted by the view's own position, from view coordinates to those
    // of its parent. An empty rectangle is passed on unshifted.
    tree_.DoDragTargetChange(target, r.IsEmpty() ? r : r.Offset(this->x(), this->y()), x + this->x(), y + this->y());
    const TMcTreeSettings& s = tree_.Settings();
    if (target && s.ExpandOnDragOver) {
        if (s.DragExpandDelay > 0) {
            if (!dragExpandTimer_) {
                dragExpandTimer_ = NewMcTimer();
                dragExpandTimer_->OnTimeout = [this] { DragExpandTick(); };
            }
            // Restarting gives each new target the full delay. A delay of 0 or less skips the
            // timer and expands at once.
            dragExpandTimer_->Stop();
            dragExpandTimer_->Start(s.DragExpandDelay);
        } else if (!target->Expanded() && target->HasVisibleChildren()) {
            target->Expand(false);
        }
    }
    if (target) target->RedrawItem(true);
    repaint();
}

void TMcTreeView::AutoScrollTick() {
    // Each tick is a single shot; the timer is started again below only if the tree really
    // scrolled.
    autoScrollTimer_->Stop();
    const int32_t y = dragPoint_.y();
    const bool up = InScrollZone(y, true), down = InScrollZone(y, false);
    if (!up && !down) return;
    const int32_t top = tree_.TopIndex();
    ShowDragImage(false);
    tree_.SetTopIndex(top + (up ? -1 : 1));
    repaint();
    ShowDragImage(true);
    // Later steps follow every 100 ms. At the end of the list the top index stays the same, which
    // ends the chain.
    if (tree_.TopIndex() != top) autoScrollTimer_->Start(100);
}

// Makes one scroll step without a timer. False means that y lies in neither zone or that the tree
// could not scroll further.
bool TMcTreeView::DragScrollStep(TMcTreeDragObject*, int32_t y) {
    const int32_t half = tree_.LineHeight() / 2, top = tree_.TopIndex();
    int32_t step = 0;
    if (y < half && top > 0) step = -1;
    else if (y > height() - half) step = 1;
    if (step == 0) return false;
    ShowDragImage(false);
    tree_.SetTopIndex(top + step);
    return tree_.TopIndex() != top;
}

void TMcTreeView::DragExpandTick() {
    dragExpandTimer_->Stop();
    // The target may have been cleared or expanded during the delay, so it is checked again.
    if (!dropTarget_ || dropTarget_->Expanded() || !dropTarget_->HasVisibleChildren()) return;
    ShowDragImage(false);
    dropTarget_->Expand(false);
    repaint();
    ShowDragImage(true);
}

// ---- the picture of the dragged rows

void TMcTreeView::BuildDragImage() {
    // The early returns below then leave no picture, and StartDragging creates no overlay.
    dragImages_.reset();
    const TMcTreeSettings& s = tree_.Settings();
    if (s.DragImageMode == TDragImgMode::dimNever) return;
    int32_t first = -1, last = -1, count = 0;
    for (int32_t i = 0; i < rows_.Count(); ++i) {
        if (!rows_.At(i)->GetSelected()) continue;
        if (first < 0) first = i;
        last = i;
        ++count;
    }
    // In dimOne mode a picture is made only for exactly one selected row.
    if (count == 0 || (s.DragImageMode == TDragImgMode::dimOne && count != 1)) return;
    const int32_t lineHeight = tree_.LineHeight();
    dragImageTop_ = first * lineHeight;
    // This equals the number of rows from first to last times the row height. Rows 2 to 4 at 18
    // pixels start at 36 and give 72 + 17 - 36 + 1 = 54.
    const int32_t h = (last * lineHeight + lineHeight - 1) - dragImageTop_ + 1;
    // An index past the last column would find no section, so the option itself is set back to the
    // first column.
    if (tree_.MainTreeColumn() >= tree_.Header().Sections().Count()) tree_.options_.MainTreeColumn = 0;
    const TMcHeaderSection* main =
        tree_.ShowColumns() ? tree_.Header().Sections().Item(tree_.MainTreeColumn()) : nullptr;
    const int32_t w = main ? main->Width() : std::max(ShownContentWidth(), tree_.LeftPosition() + width());
    if (w <= 0 || h <= 0) return;
    gdi::BitmapCanvas canvas(w, h);
    dragKey_ = gdi::ResolveColor(s.BkColor);
    // Whatever the rows leave unpainted keeps the key colour and turns transparent later,
    // including the gaps of unselected rows.
    canvas.FillRect({0, 0, w, h}, gdi::SolidBrush(dragKey_));
    for (int32_t i = first; i <= last; ++i) {
        if (rows_.At(i)->GetSelected()) DrawDragRow(canvas, rows_.At(i), i * lineHeight - dragImageTop_);
    }
    dragImages_ = std::make_unique<gdi::ImageList>(w, h);
    dragImages_->Add(canvas.bitmap(), dragKey_);
}

void TMcTreeView::DrawDragRow(gdi::Canvas& canvas, TMcTreeItem* item, int32_t top) {
    const TMcTreeSettings& s = tree_.Settings();
    const int32_t indent = s.ItemIndent, lineHeight = tree_.LineHeight();
    const int32_t total = canvas.GetClipBox().right;
    const bool mirrored = s.RightAlignedTree;
    // Root items are moved in by one step when lines or buttons are drawn for them. With an indent
    // of 18, an item of level 2 then starts at 18 + 36 = 54.
    int32_t x = (s.ShowRoot && tree_.ShowLines()) || (tree_.ShowButtons() && s.ShowRootButtons) ? indent : 0;
    x += item->GetLevel() * indent;
    // In a right-aligned tree x counts from the right edge. With a total of 200, x 54 and an image
    // 16 wide, the image is drawn at 130.
    auto placed = [&](int32_t w) { return mirrored ? total - x - w : x; };
    if (tree_.ShowImages() && s.Images) {
        const bool state = item->Cut() || item->Underlined() || item->Bold() || item->Italic() || item->StrikeOut() ||
                           item->Expanded();
        int32_t index = state ? item->StateImageIndex() : item->ImageIndex();
        // An index of -1 means no state image, so the normal image is used, and the application's
        // event may then replace the index.
        if (index == -1) {
            index = item->ImageIndex();
            if (tree_.OnItemPicDraw) tree_.OnItemPicDraw(tree_, item, index);
        }
        if (s.Images->IsValidIndex(index)) {
            const gdi::ImageList::DrawingStyle own = s.Images->Style();
            s.Images->SetDrawingStyle(gdi::ImageList::DrawingStyle::Focus);
            s.Images->Draw(canvas, index, placed(s.Images->Width()), top + (lineHeight - s.Images->Height()) / 2);
            // The image list comes from the settings and is used beyond this row, so its own style
            // is put back.
            s.Images->SetDrawingStyle(own);
            x += s.Images->Width();
        }
    }
    x += indent / 3;
    const gdi::Rect r = mirrored ? gdi::Rect{0, top, total - x, top + lineHeight} : gdi::Rect{x, top, total, top + lineHeight};
    const TMcHeaderSection* main =
        tree_.ShowColumns() ? tree_.Header().Sections().Item(tree_.MainTreeColumn()) : nullptr;
    // Either the main column's style or a text equal to the mask hands the row to the application,
    // which then draws it in place of the text below.
    const bool owner = s.OwnerDrawByColumn ? main && main->Style() == TMcSectionStyle::MchsOwnerDraw
                                           : item->Text() == s.OwnerDrawMask;
    if (owner) {
        tree_.DoItemDraw(item, canvas, r, tree_.MainTreeColumn());
        return;
    }
    canvas.SetFont(tree_.CellFont(item, nullptr));
    canvas.SetTextColor(s.TextColor);
    canvas.SetBkMode(gdi::BkMode::Transparent);
    gdi::Rect textRect = r;
    // Vertical centring works only together with the single-line flag; the no-prefix flag draws an
    // ampersand as it is.
    uint32_t flags = gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX;
    if (s.RightAlignedText) flags |= gdi::DT_RIGHT | gdi::DT_RTLREADING;
    gdi::DrawText(canvas, MarkedAnsiToWide(item->Text()), textRect, flags);
}
