// Tree view: its rows and positions, the content width, scrolling by the
// bars and the wheel, size changes and the collected repaint requests.
#include "treectl/view/McTreeView.h"

#include "treectl/header/McHeaderOverlays.h"
#include "treectl/items/McUpdateBracket.h"
#include "treectl/support/McHintWindow.h"
#include "treectl/tree/McTree.h"
#include "treectl/view/McTreeDragObject.h"

#include "foundation/Codepage1252.h"
#include "foundation/Localizer.h"
#include "platform/gdi/BitmapCanvas.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/ImageList.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPaintEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>

// An opaque widget gets no background from Qt, so painting must cover every pixel, including those
// of rows that went (see RowsLeaving). Mouse tracking delivers moves without a pressed button.
TMcTreeView::TMcTreeView(TCustomMcTree& tree) : QWidget(&tree), tree_(tree) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_InputMethodEnabled);
}

TMcTreeView::~TMcTreeView() {
    // Set before the rest, so that GetRowRect answers with an empty rectangle to whatever asks
    // during the teardown.
    destroying_ = true;
    if (dragObject_) DragSessionEnd(false);
    StopSearch();
    dragExpandTimer_.reset();
    HideLineHint();
    hintWindow_.reset();
    autoScrollTimer_.reset();
    // The edit is ended while the editor still exists; FreeEditor comes after it.
    if (editor_) EndEdit(true);
    FreeEditor();
    editDelayTimer_.reset();
    // The application's filter comes off while this is still a whole TMcTreeView, as eventFilter
    // uses its members.
    qApp->removeEventFilter(this);
}

// ---- rows

int32_t TMcTreeView::PageRowCount() const {
    const int32_t lineHeight = std::max(tree_.LineHeight(), 1);
    return height() / lineHeight + (height() % lineHeight ? 1 : 0);
}

// The whole rows and the pixels left below them, {5, 15} for a height of 100 and rows of 17.
std::pair<int32_t, int32_t> TMcTreeView::RowFit() const {
    const int32_t lineHeight = std::max(tree_.LineHeight(), 1);
    return {height() / lineHeight, height() % lineHeight};
}

// The index counts from the top of the view, not of the tree. The bottom is the row's last pixel,
// unlike the exclusive bottom in CellPaint: row 2 with a height of 17 spans 34 to 50.
void TMcTreeView::GetRowRect(int32_t index, gdi::Rect& r) const {
    if (index < 0 || index >= rows_.Count() || destroying_) {
        r = {};
        return;
    }
    const int32_t lineHeight = tree_.LineHeight();
    r = {0, index * lineHeight, width(), index * lineHeight + lineHeight - 1};
}

TMcTreeItem* TMcTreeView::GetItemAtY(int32_t y) const {
    // Without this a y just above the view, such as -5, would divide to 0 and hit the first row.
    if (y < 0) return nullptr;
    const int32_t index = y / std::max(tree_.LineHeight(), 1);
    return index < rows_.Count() ? rows_.At(index) : nullptr;
}

int32_t TMcTreeView::SummedRowsHeight() const { return rows_.Count() * tree_.LineHeight(); }

// Rows that go leave their pixels until painted over: the area they took
// is repainted with the rows at the next invalidation.
void TMcTreeView::RowsLeaving() { leftRowsHeight_ = std::max(leftRowsHeight_, SummedRowsHeight()); }

void TMcTreeView::FillRows(int32_t topIndex) {
    // Has to come before the rows are cleared, since it measures them.
    RowsLeaving();
    rows_.Clear();
    const int32_t lineHeight = tree_.LineHeight();
    int32_t sum = 0;
    const int32_t first = tree_.Items().FlatOfVisIndex(std::max(topIndex, 0));
    if (first < 0) return;
    tree_.Items().IterateFrom(
        true,
        [&](TMcTreeItem* item, int32_t, bool& go, void*, TMcTreeItems&) {
            rows_.Add(item);
            sum += lineHeight;
            // Goes on until the sum passes the height, so the last row may be cut off. At a height
            // of 100 with rows of 17 it stops at 102 with 6 rows; at exactly 102 it takes a
            // seventh that lies below the edge.
            go = sum <= height();
        },
        nullptr, tree_.Items().GetItem(first));
}

// The highest top leaves the last page without its cut-off row: 20 items and a page count of 6
// give 15, so rows 15 to 19 are shown. With fewer items than a page the limit is negative and the
// top becomes 0.
int32_t TMcTreeView::ClampTop(int32_t value) const {
    const int32_t highest = tree_.ShownItemCount() - PageRowCount() + 1;
    if (value > highest) value = highest;
    return std::max(value, 0);
}

// A top beyond the rows that are left (rows at the end went) stops at the
// last page rather than at the first, so the view stays near its place.
void TMcTreeView::RebuildRows(int32_t value) {
    if (value < 0) value = 0;
    // The count must be fresh before ClampTop, which limits the top by it.
    if (countStale) {
        tree_.CountVisibleItems();
        countStale = false;
    }
    value = ClampTop(value);
    // Written directly, without moving the scroll bar; ApplyTopIndex does that for its callers.
    tree_.topIndex_ = value;
    if (value != 0 || tree_.Items().GetCount() > 0) {
        FillRows(value);
        tree_.bottomIndex_ = value + rows_.Count() - 1;
    } else {
        RowsLeaving();
        rows_.Clear();
        tree_.bottomIndex_ = 0;
    }
}

void TMcTreeView::ApplyTopIndex(int32_t value) {
    TMcUpdateBracket bracket(tree_);
    if (tree_.IsLoading()) {
        // While loading the value is stored as given, without a limit, and no rows are built.
        tree_.topIndex_ = value;
        return;
    }
    // hot_ is already null when the row is repainted, so that it is drawn without its hot look.
    if (hot_) RepaintHotRow(std::exchange(hot_, nullptr));
    if (countStale) {
        tree_.CountVisibleItems();
        countStale = false;
    }
    value = ClampTop(value);
    if (value != tree_.topIndex_) {
        tree_.MarkChanged();
        rowsDirty = fullRepaint = true;
        RebuildRows(value);
    }
    // The bar is set even when the top did not change, which brings it back from a position beyond
    // the limit.
    tree_.SetBarPosition(TScrollBarKind::sbVertical, tree_.topIndex_);
}

void TMcTreeView::ApplyLeftPosition(int32_t value) {
    TMcUpdateBracket bracket(tree_);
    int32_t& left = tree_.options_.LeftPosition;
    if (tree_.IsLoading()) {
        left = value;
        return;
    }
    // A negative width means it has not been measured yet.
    if (contentWidth_ < 0 && !tree_.ShowColumns()) UpdateContentWidth();
    // The order matters: content of 300 in a view of 400 gives -100 here, which the next line
    // raises to 0.
    value = std::min(value, ShownContentWidth() - width());
    value = std::max(value, 0);
    if (value != left) {
        left = value;
        // The header moves along so that its sections stay above their columns.
        tree_.Header().SetLeftPos(value);
        fullRepaint = rowsRepaint = true;
        tree_.MarkChanged();
    }
    tree_.SetBarPosition(TScrollBarKind::sbHorizontal, left);
}

// ---- content width

int32_t TMcTreeView::ItemExtent(TMcTreeItem* item) {
    return LevelFreeExtent(item) + item->GetLevel() * tree_.Settings().ItemIndent;
}

int32_t TMcTreeView::LevelFreeExtent(TMcTreeItem* item) {
    const TMcTreeSettings& s = tree_.Settings();
    const int32_t indent = s.ItemIndent;
    int32_t extent;
    const TMcCellStyle* style = item->UseStyles() ? &item->MainStyle() : nullptr;
    // Such a cell's width is not that of its text, so the application's handler is asked for it
    // instead of measuring the text.
    const bool ownerDrawn = (tree_.ShowColumns() && !s.OwnerDrawByColumn) || item->Text() == s.OwnerDrawMask ||
                            (style && style->DrawStyle != TMcSectionStyle::MchsText);
    if (ownerDrawn) {
        gdi::Point size;
        if (tree_.OnMeasureCell) tree_.OnMeasureCell(tree_, item, -1, size);
        extent = indent / 3 + item->TextLeft + size.x + 3;
    } else {
        measure_.SetFont(tree_.CellFont(item, style));
        extent = indent / 3 + measure_.TextExtent(MarkedAnsiToWide(item->Text())).cx + 3;
    }
    return extent + LevelFreeFrame(tree_.ShowCheckboxes() && item->ShowCheckBox());
}

// What a row's extent holds beside its indent and text.
int32_t TMcTreeView::LevelFreeFrame(bool checkBox) const {
    const TMcTreeSettings& s = tree_.Settings();
    const int32_t indent = s.ItemIndent;
    // With an indent of 17 this part is 17 with buttons or root lines and 3 without.
    int32_t extent = (s.ShowRoot && tree_.ShowLines()) || tree_.ShowButtons() ? indent : indent / 5;
    if (checkBox) extent += indent;
    if (tree_.ShowImages()) {
        if (s.Images) extent += s.Images->Width();
        extent += indent / 3;
        // Without a second list its slot is still counted, at the first list's width: images 16
        // wide and an indent of 17 give 16 + 5 + 16 = 37.
        if (s.Images2) extent += s.Images2->Width();
        else if (s.Images) extent += s.Images->Width();
    }
    return extent;
}

int32_t TMcTreeView::WidestAnsiCharAdvance(gdi::Canvas& canvas) {
    std::u16string codePage(256, u'\0');
    for (size_t byte = 0; byte < codePage.size(); ++byte)
        codePage[byte] = static_cast<char16_t>(Cp1252ToUnicode(static_cast<uint8_t>(byte)));
    // The extents are running totals, so a character's advance is the difference to the one
    // before: 7, 15, 19 mean advances of 7, 8 and 4, and the widest is 8. One call measures the
    // whole code page.
    const std::vector<int32_t> extents = canvas.PartialExtents(codePage);
    int32_t widest = 0, before = 0;
    for (const int32_t extent : extents) {
        widest = std::max(widest, extent - before);
        before = extent;
    }
    return widest;
}

// A text of n bytes of Windows-1252 shows n characters, none wider than the
// widest of the code page in any of the item's own styles (bold, italic).
// Letters beyond it (text marked as UTF-8) may come from any face linked to
// the font: their rows are measured (TMcTreeItem::DrawnUnbounded).
int32_t TMcTreeView::LevelFreeExtentBound(int32_t textBytes) {
    // The widest advance is kept until the tree's font changes, as finding it measures the code
    // page in five fonts.
    if (!widestAdvanceKnown_ || widestAdvanceFont_ != tree_.Options().Font) {
        widestAdvanceKnown_ = true;
        widestAdvanceFont_ = tree_.Options().Font;
        // The font itself stays in the list beside the four variants, since its weight may be
        // neither normal nor bold.
        std::vector<gdi::LogFont> fonts{widestAdvanceFont_};
        for (const int32_t weight : {gdi::FW_NORMAL, gdi::FW_BOLD}) {
            for (const bool italic : {false, true}) {
                fonts.push_back(widestAdvanceFont_);
                fonts.back().weight = weight;
                fonts.back().italic = italic;
            }
        }
        widestAdvance_ = 0;
        for (const gdi::LogFont& font : fonts) {
            measure_.SetFont(font);
            widestAdvance_ = std::max(widestAdvance_, WidestAnsiCharAdvance(measure_));
        }
    }
    const int32_t indent = tree_.Settings().ItemIndent;
    const int64_t text = int64_t{textBytes} * widestAdvance_;
    // Counts a check box for the row whenever the tree shows them, even if the item has none, so
    // the result stays an upper limit. With an advance of 12, 40 bytes and an indent of 17 the
    // text part is 5 + 480 + 3 = 488.
    const int64_t extent = indent / 3 + text + 3 + LevelFreeFrame(tree_.ShowCheckboxes());
    // The sum is made in 64 bits; -1 says that the bound is too large to use.
    return extent > INT32_MAX / 2 ? -1 : static_cast<int32_t>(extent);
}

// The tree keeps the extents of the shown rows as they change, and measures
// them all where it cannot.
void TMcTreeView::UpdateContentWidth() { contentWidth_ = tree_.WidestRowExtentMeasured(); }

int32_t TMcTreeView::ContentWidth() {
    tree_.SettleRowExtentBounds(-1);
    return contentWidth_;
}

int32_t TMcTreeView::ShownContentWidth() {
    tree_.SettleRowExtentBounds(width());
    return contentWidth_;
}

// ---- repainting

void TMcTreeView::InvalidateChanged() {
    // leftRowsHeight_ is kept here, so rows that went are still covered when a repaint is asked
    // for later.
    if (!rowsRepaint && !fullRepaint) return;
    const TMcTreeSettings& s = tree_.Settings();
    if (fullRepaint || (s.VerticalLines && tree_.ShowColumns())) {
        update();
        fullRepaint = false;
    } else {
        // The larger height also covers rows that went: from 6 rows of 17 down to 4, 102 pixels
        // are repainted and not 68.
        update(0, 0, width(), std::max(SummedRowsHeight(), leftRowsHeight_));
    }
    leftRowsHeight_ = 0;
    rowsRepaint = false;
}

// The view moves no further than it must to show the focused item whole:
// a folder closed with the keys while the view stood elsewhere (the wheel
// moves the view, not the focus) stays in sight.
void TMcTreeView::KeepFocusedShown() {
    if (!focused_) return;
    if (countStale) {
        tree_.CountVisibleItems();
        countStale = false;
    }
    const int32_t index = focused_->GetVisIndex();
    // The focused item is not among the visible ones, so there is nothing to bring into view.
    if (index < 0) return;
    // Whole rows, not PageRowCount, so that a row cut off at the bottom counts as not shown.
    const int32_t wholeRows = std::max(RowFit().first, 1);
    int32_t top = ClampTop(tree_.TopIndex());
    if (index < top) top = index;
    else if (index >= top + wholeRows) top = index - wholeRows + 1;
    tree_.SetTopIndex(top);
}

// Finds the top at which the given row is the last in the view, counting that row's own height.
// For row 20, a height of 100 and rows of 17, the sum reaches 102 at row 15, which is returned;
// row 20 is then cut off at the bottom. Too few rows above give 0.
int32_t TMcTreeView::RowsAbove(int32_t visibleIndex) const {
    if (visibleIndex == 0 || rows_.Count() == 0) return 0;
    const int32_t lineHeight = tree_.LineHeight();
    int32_t sum = 0, index = visibleIndex;
    for (; index >= 0; --index) {
        sum += lineHeight;
        if (sum >= height()) return index;
    }
    return 0;
}

// Takes the item out of the rows and clears the pointers listed here that still name it, so that
// none of them is left pointing to an item that goes away.
void TMcTreeView::DropItem(TMcTreeItem* item) {
    RowsLeaving();
    rows_.Remove(item);
    for (TMcTreeItem** held : {&hot_, &dropTarget_, &hintedItem_, &itemHintItem_, &pendingItem_, &armedItem_,
                               &editDelayItem_}) {
        if (*held == item) *held = nullptr;
    }
    if (hintedItem_ == nullptr && hintWindow_ && hintWindow_->isVisible() && !rows_.Count()) HideLineHint();
}

// ---- scrolling

int32_t TMcTreeView::MapSecondary(QObject* sender, int32_t code) const {
    const auto* bar = dynamic_cast<const TCustomMcScrollBar*>(sender);
    if (!bar || (code != 9 && code != 10)) return code;
    switch (bar->SecondBtnKind()) {
    case TMcSecButtonsKind::sbkOpposite: return code == 10 ? 0 : 1;
    case TMcSecButtonsKind::sbkPage: return code == 10 ? 3 : 2;
    case TMcSecButtonsKind::sbkCustom: break;
    }
    return code;
}

void TMcTreeView::HorzScroll(QObject* sender, TMcScrollCode scrollCode, int32_t& scrollPos, bool& doChange) {
    const int32_t received = static_cast<int32_t>(scrollCode);
    const int32_t code = MapSecondary(sender, received);
    if (editor_) EndEdit(false);
    const int32_t left = tree_.LeftPosition();
    switch (code) {
    case 0: tree_.SetLeftPosition(left - 4); break;
    case 1: tree_.SetLeftPosition(left + 4); break;
    case 2: tree_.SetLeftPosition(left - width() / 2); break;
    case 3: tree_.SetLeftPosition(left + width() / 2); break;
    case 4: tree_.SetLeftPosition(scrollPos); break;
    case 5:
        if (tree_.Settings().ScrollTracking) tree_.SetLeftPosition(scrollPos);
        break;
    case 6: tree_.SetLeftPosition(0); break;
    // The content's full width lies beyond the last position and relies on being limited to it.
    case 7: tree_.SetLeftPosition(ShownContentWidth()); break;
    default: break;
    }
    // The application gets the code as received, not the mapped one.
    tree_.DoScroll(TScrollBarKind::sbHorizontal, scrollCode);
    // The bar is told not to move by itself, as its position is set along with the view's.
    doChange = false;
}

void TMcTreeView::VertScroll(QObject* sender, TMcScrollCode scrollCode, int32_t& scrollPos, bool& doChange) {
    // Set first, because two paths below return early.
    doChange = false;
    const int32_t code = MapSecondary(sender, static_cast<int32_t>(scrollCode));
    if (editor_) {
        // With an editor open, every second call gets through: the first ends the bar's scroll and
        // moves nothing, the next closes the editor and scrolls. Code 8 neither closes the editor
        // nor scrolls. Without an editor the toggle starts afresh.
        scrollToggle_ = !scrollToggle_;
        if (scrollToggle_) {
            tree_.VertScrollBar().EndScroll();
            return;
        }
        if (code == 8) return;
        EndEdit(false);
    } else {
        scrollToggle_ = false;
    }
    const int32_t top = tree_.TopIndex();
    switch (code) {
    case 0: tree_.SetTopIndex(top - 1); break;
    case 1: tree_.SetTopIndex(top + 1); break;
    // A page keeps one row in sight: with the top at 10 and a page count of 6 it goes to 5, and
    // forward to 15.
    case 2: tree_.SetTopIndex(std::max(top - PageRowCount() + 1, 0)); break;
    case 3: {
        int32_t next = top + PageRowCount() - 1;
        // A view one row high has a page step of 0, so it moves by one row to get on at all.
        if (next == top && rows_.Count() == 1 && tree_.ShownItemCount() != 1) ++next;
        tree_.SetTopIndex(next);
        break;
    }
    case 4: tree_.SetTopIndex(scrollPos); break;
    case 5:
        if (tree_.Settings().ScrollTracking) tree_.SetTopIndex(scrollPos);
        break;
    case 6: tree_.SetTopIndex(0); break;
    case 7: tree_.SetTopIndex(tree_.ShownItemCount()); break;
    default: break;
    }
    tree_.DoScroll(TScrollBarKind::sbVertical, scrollCode);
}

// Whole rows by the lines a notch scrolls; what is left of a small turn
// waits for the next one, so fine-grained wheels and touchpads scroll too.
void TMcTreeView::WheelRows(int32_t delta, int32_t linesPerNotch) {
    const int64_t lines = std::max(linesPerNotch, 1);
    const int64_t total = int64_t{wheelRest_} + int64_t{delta} * lines;
    // A notch is 120 units of delta. At 3 lines a notch, a delta of 30 makes 90: no row yet, and
    // 90 is kept. The next 30 makes 180: one row, and 60 is kept. The division rounds towards
    // zero, so turns the other way behave alike.
    const int64_t rows = total / 120;
    wheelRest_ = static_cast<int32_t>(total - rows * 120);
    // A positive delta turns the wheel away from the user and lowers the top index. The
    // subtraction is in 64 bits and then limited, so it cannot overflow.
    if (rows != 0) ApplyTopIndex(gdi::Saturated(int64_t{tree_.TopIndex()} - rows));
}

void TMcTreeView::wheelEvent(QWheelEvent* event) {
    const QPoint angle = event->angleDelta();
    if (angle.y() == 0) {
        // A purely horizontal turn is left to the parent widget.
        event->ignore();
        return;
    }
    int32_t lines = QApplication::wheelScrollLines();
    // A setting of a page (or more rows than a view holds) scrolls a page.
    if (lines > PageRowCount() && PageRowCount() > 1) lines = PageRowCount() - 1;
    WheelRows(angle.y(), lines);
    event->accept();
}

void TMcTreeView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    TMcUpdateBracket bracket(tree_);
    tree_.MarkChanged();
    rowsDirty = fullRepaint = true;
    // Called directly, because ApplyTopIndex rebuilds nothing when the top stays the same, while a
    // new height changes how many rows fit.
    RebuildRows(tree_.TopIndex());
}

void TMcTreeView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) update();
}

// Asks the window for its focus widget, so this stays true while the window itself is inactive,
// unlike hasFocus().
bool TMcTreeView::IsActiveControl() const {
    const QWidget* top = window();
    return top && top->focusWidget() == this;
}

// ---- focus and events

namespace {
// A change of the focus inside the window, not the window's own activation.
bool WithinWindow(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}
}  // namespace

void TMcTreeView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Coming back to the window or closing a popup does not count as entering the tree, but the
    // calls below run for those too.
    if (WithinWindow(event->reason())) tree_.DoEnter();
    if (tree_.Settings().HideSelection) update();
    tree_.FocusChanged();
}

void TMcTreeView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // The state of a press and the hints end with the focus, whatever the reason for losing it.
    buttonDown_ = false;
    itemHintItem_ = nullptr;
    HideLineHint();
    if (WithinWindow(event->reason())) tree_.DoExit();
    if (tree_.Settings().HideSelection) update();
    tree_.FocusChanged();
}

bool TMcTreeView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) return ShowItemHint(static_cast<QHelpEvent*>(event));
    return QWidget::event(event);
}

bool TMcTreeView::eventFilter(QObject* watched, QEvent* event) {
    // For the editor's events EditorEvent decides whether they stop here; other events are just
    // observed and passed on.
    if (editor_ && watched == editor_) return EditorEvent(event);
    InputSeenByApplication(watched, event);
    return false;
}

// ---- assistive technology

// The focused row as the view's accessible name (its text) and description
// (level, expansion, check box, selection); setting them tells screen readers.
void TMcTreeView::AnnounceFocusedItem() {
    // With no focused row both texts are emptied, so that a screen reader does not go on reading
    // the previous one.
    if (!focused_) {
        setAccessibleName(QString());
        setAccessibleDescription(QString());
        return;
    }
    // Levels count from 0 in the tree and from 1 in the announcement.
    QStringList parts{LocalizedFormat("IDS_MCTREELEVEL", {focused_->GetLevel() + 1})};
    // Expansion is mentioned for a row with visible children or forced buttons; for a plain leaf
    // it would mean nothing.
    if (focused_->HasVisibleChildren() || focused_->ForceButtons()) {
        parts << LocalizedText(focused_->Expanded() ? "IDS_MCTREEEXPANDED" : "IDS_MCTREECOLLAPSED");
    }
    if (tree_.ShowCheckboxes() && focused_->ShowCheckBox()) {
        const TCheckBoxState state = focused_->CheckBoxState();
        parts << LocalizedText(state == TCheckBoxState::cbChecked  ? "IDS_MCTREECHECKED"
                               : state == TCheckBoxState::cbGrayed ? "IDS_MCTREEGRAYED"
                                                                   : "IDS_MCTREEUNCHECKED");
    }
    if (focused_->GetSelected()) parts << LocalizedText("IDS_MCTREESELECTED");
    setAccessibleName(MarkedAnsiToUnicode(focused_->Text()));
    setAccessibleDescription(parts.join(QStringLiteral(", ")));
}
