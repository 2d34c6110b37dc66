// Tree control: construction and destruction, the layout of its children,
// the update bracket with its closing work, the row height, the shown-item
// count, the scroll ranges, loading and copying.
#include "treectl/tree/McTree.h"

#include "treectl/items/McUpdateBracket.h"
#include "treectl/support/McTools.h"
#include "treectl/support/McTimer.h"
#include "treectl/tree/McStandardScrollBar.h"

#include "platform/gdi/ImageList.h"
#include "platform/system/SystemMetrics.h"

#include <QtGui/QResizeEvent>

#include <cstdlib>

namespace {

// A 9 x 9 button picture: black frame, white inside, the sign in its colour.
gdi::Bitmap ButtonPicture(bool plus) {
    gdi::Bitmap b(9, 9);
    const gdi::Color sign = plus ? gdi::Rgb(255, 0, 0) : gdi::Rgb(0, 128, 128);
    for (int32_t y = 0; y < 9; ++y) {
        for (int32_t x = 0; x < 9; ++x) {
            const bool frame = x == 0 || y == 0 || x == 8 || y == 8;
            const bool stroke = (y == 4 && x >= 2 && x <= 6) || (plus && x == 4 && y >= 2 && y <= 6);
            b.SetPixel(x, y, frame ? gdi::Rgb(0, 0, 0) : stroke ? sign : gdi::Rgb(255, 255, 255));
        }
    }
    return b;
}

}  // namespace

const gdi::Bitmap& TCustomMcTree::DefaultButtonPicture(bool plus) {
    // Each picture is drawn once, at the first call, and shared by every tree; the returned
    // reference stays valid after the call.
    static const gdi::Bitmap plusPicture = ButtonPicture(true);
    static const gdi::Bitmap minusPicture = ButtonPicture(false);
    return plus ? plusPicture : minusPicture;
}

TCustomMcTree::TCustomMcTree(QWidget* parent) : QWidget(parent) {
    // Tells Qt that the paint code covers every pixel, so no background is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    selected_ = std::make_unique<TMcItemList>();
    items_.reset(CreateItems());
    resize(200, 100);

    view_ = CreateView();
    // Focus given to the tree goes on to the view.
    setFocusProxy(view_);
    setFocusPolicy(Qt::StrongFocus);
    BuildScrollBars();

    header_ = CreateHeader();
    header_->setFocusPolicy(Qt::NoFocus);
    header_->SetTracking(false);
    header_->SetAllowDrag(false);
    header_->SetFont(options_.Font);
    header_->hide();
    BindHeader();

    options_.LineHeight = DefaultLineHeight();
    changeTimer_ = NewMcTimer();
    changeTimer_->OnTimeout = [this] { ChangeTimerTick(); };
}

TCustomMcTree::~TCustomMcTree() {
    // Set before anything is torn down: from here on a closing bracket skips ClosingWork, and an
    // image list that is destroyed no longer starts ImagesChanged.
    destroying_ = true;
    changeTimer_->Stop();
    view_->StopSearch();
    // The items go while the view still exists, because ForgetItem and RemoveFromRows reach
    // through view_ without a check. The reset clears the pointer before it deletes, so items_
    // already reads as null during the deletion.
    items_.reset();
    delete view_;
    view_ = nullptr;
    // The styles were made on the bars and go before them.
    horzStyles_.reset();
    vertStyles_.reset();
    delete horzBar_;
    delete vertBar_;
    delete header_;
    pendingFocusItem_ = nullptr;
    // A list can outlive the tree, and its listener holds this tree's address, so the subscription
    // must end here.
    SubscribeImages(settings_.Images, imagesSubscription_, nullptr);
    SubscribeImages(settings_.Images2, images2Subscription_, nullptr);
}

TMcTreeItems* TCustomMcTree::CreateItems() { return new TMcTreeItems(*this); }
TMcTreeView* TCustomMcTree::CreateView() { return new TMcTreeView(*this); }
TMcHeader* TCustomMcTree::CreateHeader() { return new TMcHeader(this); }

void TCustomMcTree::BuildScrollBars() {
    auto build = [this](TScrollBarKind kind) {
        auto* bar = new TMcScrollBar(this);
        bar->NoScrollMessages = true;
        bar->setFocusPolicy(Qt::NoFocus);
        bar->SetKind(kind);
        bar->SetAltDisablingArrows(true);
        bar->OnMouseDown = [this](QObject*, Qt::MouseButton, int32_t, int32_t) { BarMouseDown(); };
        bar->hide();
        return bar;
    };
    horzBar_ = build(TScrollBarKind::sbHorizontal);
    horzBar_->resize(horzBar_->width(), sys::GetSystemMetrics(sys::SM_CYVTHUMB));
    horzBar_->OnScroll = [this](QObject* s, TMcScrollCode c, int32_t& p, bool& d) { view_->HorzScroll(s, c, p, d); };
    horzBar_->OnDrawPart = [this](QObject*, gdi::Canvas& c, const gdi::Rect& r, TMcScrollBarPart part, bool e, bool f,
                                  bool p, bool& def) {
        // The handler is looked up at each call, so one assigned after construction is reached
        // too.
        if (OnHorzScrollDrawPart) OnHorzScrollDrawPart(this, c, r, part, e, f, p, def);
    };
    horzBar_->OnScrollHintNeeded = [this](QObject*, int32_t position, std::string& hint) {
        if (OnHorzScrollHintNeeded) OnHorzScrollHintNeeded(this, position, hint);
    };

    vertBar_ = build(TScrollBarKind::sbVertical);
    vertBar_->SetShowTrackHint(true);
    vertBar_->resize(sys::GetSystemMetrics(sys::SM_CXHTHUMB), vertBar_->height());
    vertBar_->OnScroll = [this](QObject* s, TMcScrollCode c, int32_t& p, bool& d) { view_->VertScroll(s, c, p, d); };
    vertBar_->OnDrawPart = [this](QObject*, gdi::Canvas& c, const gdi::Rect& r, TMcScrollBarPart part, bool e, bool f,
                                  bool p, bool& def) {
        if (OnVertScrollDrawPart) OnVertScrollDrawPart(this, c, r, part, e, f, p, def);
    };
    vertBar_->OnScrollHintNeeded = [this](QObject*, int32_t position, std::string& hint) { VertScrollHint(position, hint); };

    horzStyles_ = std::make_unique<TMcScrollBarStyles>(horzBar_);
    vertStyles_ = std::make_unique<TMcScrollBarStyles>(vertBar_);
    auto stylesChanged = [this](TMcScrollBarStyles&) {
        // Without the first test, a style change reported during a layout would start another
        // layout inside it.
        if (arranging_ || loading_) return;
        ArrangeChildren();
        UpdateScrollBars();
    };
    horzStyles_->OnChange = stylesChanged;
    vertStyles_->OnChange = stylesChanged;

    horzStandard_ = new TMcStandardScrollBar(Qt::Horizontal, this);
    vertStandard_ = new TMcStandardScrollBar(Qt::Vertical, this);
    for (TMcStandardScrollBar* bar : {horzStandard_, vertStandard_}) {
        const TScrollBarKind kind = bar == horzStandard_ ? TScrollBarKind::sbHorizontal : TScrollBarKind::sbVertical;
        bar->hide();
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, kind](int action) { StandardBarAction(kind, action); });
        // A release comes without an action of its own, so SliderNoAction stands for it in
        // StandardBarAction.
        connect(bar, &QAbstractSlider::sliderReleased, this, [this, kind] {
            StandardBarAction(kind, QAbstractSlider::SliderNoAction);
        });
    }
}

QWidget& TCustomMcTree::StandardScrollBar(TScrollBarKind kind) const {
    return kind == TScrollBarKind::sbHorizontal ? *static_cast<QWidget*>(horzStandard_) : *vertStandard_;
}

// The standard bars report what the custom bar would: the action as a scroll
// code with the bar's whole position (never cut to 16 bits).
void TCustomMcTree::StandardBarAction(TScrollBarKind kind, int action) {
    TMcStandardScrollBar* bar = kind == TScrollBarKind::sbHorizontal ? horzStandard_ : vertStandard_;
    // The view is handed the custom bar as sender even when the standard one was used, so its
    // scroll code sees the same object either way.
    TMcScrollBar* sender = kind == TScrollBarKind::sbHorizontal ? horzBar_ : vertBar_;
    auto report = [&](TMcScrollCode code) {
        // When actionTriggered arrives, sliderPosition already holds the new place while value
        // still holds the old one.
        int32_t position = bar->sliderPosition();
        bool doChange = false;
        if (kind == TScrollBarKind::sbHorizontal) view_->HorzScroll(sender, code, position, doChange);
        else view_->VertScroll(sender, code, position, doChange);
    };
    const int32_t before = kind == TScrollBarKind::sbHorizontal ? LeftPosition() : topIndex_;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: report(TMcScrollCode::scLineDown); break;
    case QAbstractSlider::SliderSingleStepSub: report(TMcScrollCode::scLineUp); break;
    case QAbstractSlider::SliderPageStepAdd: report(TMcScrollCode::scPageDown); break;
    case QAbstractSlider::SliderPageStepSub: report(TMcScrollCode::scPageUp); break;
    case QAbstractSlider::SliderToMinimum: report(TMcScrollCode::scTop); break;
    case QAbstractSlider::SliderToMaximum: report(TMcScrollCode::scBottom); break;
    case QAbstractSlider::SliderMove:
        report(TMcScrollCode::scTrack);
        if (!settings_.ScrollTracking) return;  // the thumb follows the mouse until the release
        break;
    case QAbstractSlider::SliderNoAction:  // the thumb was let go
        report(TMcScrollCode::scPosition);
        report(TMcScrollCode::scEndScroll);
        break;
    default: return;
    }
    const int32_t now = kind == TScrollBarKind::sbHorizontal ? LeftPosition() : topIndex_;
    // Qt takes the slider position over as the value after the signal. A step that moved nothing,
    // such as one at the end of the range, and a released thumb are therefore put back to where
    // the tree really stands.
    if (now == before || action == QAbstractSlider::SliderNoAction) bar->setSliderPosition(now);
}

void TCustomMcTree::BarMouseDown() {
    // The bars take no focus themselves, so a click on one passes it to the view.
    if (!view_->hasFocus() && view_->isEnabled() && view_->isVisible()) view_->setFocus(Qt::MouseFocusReason);
}

// ---- layout

QRect TCustomMcTree::ClientArea() const {
    const int32_t border = BorderWidth();
    QRect c = rect().adjusted(border, border, -border, -border);
    // Only the standard bars are cut off here, the vertical one on the left for right-aligned
    // text. The custom bars lie inside this area, and ArrangeChildren takes their room out of it.
    if (!settings_.UseCustomScrollBars) {
        if (horzShown_) c.setBottom(c.bottom() - sys::GetSystemMetrics(sys::SM_CYHSCROLL));
        if (vertShown_) {
            const int32_t w = sys::GetSystemMetrics(sys::SM_CXVSCROLL);
            if (settings_.RightAlignedText) c.setLeft(c.left() + w);
            else c.setRight(c.right() - w);
        }
    }
    return c;
}

void TCustomMcTree::ArrangeChildren() {
    // The destructor sets view_ to null, and a layout without a view has nothing to place.
    if (!view_) return;
    const TMcFlagScope arranging(arranging_);
    const QRect area = ClientArea();
    // QRect's right and bottom are the last column and row inside, gdi::Rect's are one past them:
    // an area of columns 0 to 99 becomes left 0, right 100.
    gdi::Rect c{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    gdi::Rect headerRect, horzRect, vertRect, corner;
    if (options_.ShowColumns) {
        const int32_t h = header_->height();
        lastHeaderHeight_ = h;
        headerRect = {c.left, c.top, c.right + (header_->StickySections() ? 1 : 0), c.top + h};
        // Whatever a child takes is cut off c, so what is left at the end is the view's place. The
        // horizontal bar therefore has to come before the vertical one, which ends where c then
        // ends.
        c.top += h;
    }
    const bool custom = settings_.UseCustomScrollBars;
    if (horzShown_ && custom) {
        const int32_t h = horzBar_->height();
        c.bottom -= h;
        horzRect = {c.left, c.bottom, c.right, c.bottom + h};
    }
    if (vertShown_ && custom) {
        const int32_t w = vertBar_->width();
        // The vertical bar starts at the top of the area and so stands beside the header, which
        // gives up the same width. In an area of 200 by 100 with bars 16 thick, it covers 184 to
        // 200 by 0 to 84, the horizontal bar 0 to 184 by 84 to 100, and the corner is the 16 by 16
        // left over.
        const gdi::Rect top = {c.left, area.top(), c.right, c.bottom};
        // The bar stands on the left when exactly one of the two settings is on; together they
        // cancel out.
        if (settings_.RightAlignedText != settings_.ScrollbarOpposite) {
            vertRect = {top.left, top.top, top.left + w, top.bottom};
            headerRect.left += w;
            c.left += w;
            horzRect.left += w;
        } else {
            vertRect = {top.right - w, top.top, top.right, top.bottom};
            headerRect.right -= w;
            c.right -= w;
            horzRect.right -= w;
        }
        if (horzShown_) corner = {vertRect.left, vertRect.bottom, vertRect.right, horzRect.bottom};
    }
    auto place = [](QWidget* w, const gdi::Rect& r, bool shown) {
        // A hidden child keeps its last geometry. Sizes are held at 0 or more, since in a very
        // small tree the bars can take more room than there is.
        if (shown) w->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
        w->setVisible(shown);
    };
    place(header_, headerRect, options_.ShowColumns);
    place(view_, c, true);
    place(horzBar_, horzRect, horzShown_ && custom);
    place(vertBar_, vertRect, vertShown_ && custom);
    PlaceStandardBars(area);
    // No child covers the corner between the bars, so the tree has to repaint it itself.
    if (!corner.IsEmpty()) update(corner.left, corner.top, corner.Width(), corner.Height());
}

void TCustomMcTree::PlaceStandardBars(const QRect& area) {
    const bool standard = !settings_.UseCustomScrollBars;
    const int32_t h = sys::GetSystemMetrics(sys::SM_CYHSCROLL);
    const int32_t w = sys::GetSystemMetrics(sys::SM_CXVSCROLL);
    const bool left = settings_.RightAlignedText;
    // ClientArea has already left out the strips of the standard bars, so they go just outside the
    // area: area.bottom() is its last row, and the bar begins on the next.
    if (standard && horzShown_) horzStandard_->setGeometry(area.left(), area.bottom() + 1, area.width(), h);
    if (standard && vertShown_) {
        vertStandard_->setGeometry(left ? area.left() - w : area.right() + 1, area.top(), w, area.height());
    }
    horzStandard_->setVisible(standard && horzShown_);
    vertStandard_->setVisible(standard && vertShown_);
}

// ---- the update bracket

void TCustomMcTree::SetUpdating(bool open) {
    // Brackets opened by the closing work are ignored at both ends, which keeps the count balanced
    // and stops the work from starting itself again.
    if (closing_) return;
    if (open) {
        header_->BeginUpdate();
        // The rows a bracket may count one by one, from the rows shown as it opens.
        if (updateCount_++ == 0 && items_) RenewWidthBudget();
    } else {
        if (updateCount_ == 0) return;  // a close without its open changes nothing
        --updateCount_;
        header_->EndUpdate();
        if (updateCount_ == 0 && items_) {
            items_->DropSelectedListHoles();
            items_->SettleMarkedLists();
        }
    }
    // An opening returns here as well, having just raised the count; only the outermost close goes
    // on. While loading, the changes stay marked until a bracket closes after loading_ is cleared.
    if (updateCount_ > 0 || destroying_ || loading_) return;
    const TMcFlagScope closing(closing_);
    ClosingWork();
}

void TCustomMcTree::ClosingWork() {
    // The order matters: the row height comes first because the rows and the vertical range are
    // worked out from it, and pending sorts run before the rows are rebuilt because they change
    // the order of the items.
    if (settings_.AutoLineHeight) {
        const int32_t h = DefaultLineHeight();
        if (h != options_.LineHeight) {
            view_->rowsDirty = true;
            options_.LineHeight = h;
        }
    }
    if (!options_.ShowColumns && !view_->ContentWidthKnown()) view_->UpdateContentWidth();
    if (!sortPending_.empty()) {
        DoSortBegin();
        SortPendingParents();
        DoSortEnd();
    }
    // Work done here can ask for more (a column sized, a bar shown that
    // narrows the view); a few rounds settle it.
    if (changed_) ++recalculations_;
    for (int round = 0; round < 4 && changed_; ++round) {
        // Cleared at the start of the round, so that work within it can set the flag again and ask
        // for another.
        changed_ = false;
        if (view_->countStale) {
            CountVisibleItems();
            view_->countStale = false;
        }
        // The ranges are worked out before the rows, because a bar that comes or goes changes the
        // view's size, and once more below, because new rows and column widths change the ranges.
        UpdateScrollBars();
        if (view_->rowsDirty) {
            view_->RebuildRows(topIndex_);
            view_->rowsDirty = false;
        }
        if (options_.ShowColumns) AutoSizeAllColumns();
        UpdateScrollBars();
        view_->InvalidateChanged();
    }
    // Drops what the fourth round may still have asked for, so sizes that keep changing each other
    // cannot go on without end.
    changed_ = false;
    RenewWidthBudget();
}

// The items forget their remembered row themselves when a change lies before it.
void TCustomMcTree::MarkView(uint32_t marks) {
    // Only notes what is stale; ClosingWork acts on it. A recount also means rebuilding the rows,
    // while vmScrollRange alone asks just for a repaint of them.
    if (marks & vmRecount) view_->countStale = true;
    if (marks & (vmRowList | vmRecount)) view_->rowsDirty = true;
    if (marks & (vmRowList | vmScrollRange)) view_->rowsRepaint = true;
    changed_ = true;
}

// ---- row height and counting

int32_t TCustomMcTree::DefaultLineHeight() const {
    int32_t h = 0;
    if (options_.ShowImages) {
        if (settings_.Images) h = settings_.Images->Height();
        if (settings_.Images2) h = std::max(h, settings_.Images2->Height());
    }
    h = std::max(h, settings_.ItemIndent);
    const int32_t f = options_.Font.height;
    // A negative height gets 4 pixels of room and any other gets 2: -13 gives 17, and 16 gives 18.
    // Taller images or a larger indent still win.
    h = f < 0 ? std::max(h, -f + 4) : std::max(h, f + 2);
    if (options_.ShowCheckboxes) {
        if (settings_.CustomCheckboxes) {
            const int32_t radio = radioButtonGlyph_ ? radioButtonGlyph_->Height() : 0;
            const int32_t check = checkBoxGlyph_ ? checkBoxGlyph_->Height() : 0;
            h = std::max(h, std::max(radio, check));
        } else {
            h = std::max(h, settings_.ItemIndent - 2);
        }
    }
    // Added after all the maxima, so the lines get room of their own; BarStyle takes precedence
    // and the two are not added up.
    if (settings_.BarStyle) h += 2;
    else if (settings_.HorizontalLines) h += 1;
    return h;
}

// The items keep the count of the shown rows themselves.
int32_t TCustomMcTree::CountVisibleItems() { return items_->ShownRowCount(); }

// ---- scroll ranges

void TCustomMcTree::SetBar(TScrollBarKind kind, int32_t max, int32_t page, int32_t position, bool forced) {
    // Both bars of the kind get the values, whichever of them is shown, so neither is out of date
    // when UseCustomScrollBars changes.
    TMcScrollBarInfo info;
    info.fMask = SIF_ALL;
    info.nMax = max;
    // nPage is unsigned, and a negative page would turn into a huge one.
    info.nPage = static_cast<uint32_t>(std::max(page, 0));
    info.nPos = info.nTrackPos = position;
    (kind == TScrollBarKind::sbHorizontal ? horzBar_ : vertBar_)->SetScrollInfo(info, true);
    TMcStandardScrollBar* standard = kind == TScrollBarKind::sbHorizontal ? horzStandard_ : vertStandard_;
    standard->SetScrollInfo(max, page, position);
    if (forced || settings_.UseCustomScrollBars) standard->setEnabled(standard->CanScroll());
}

namespace {
bool Forces(TScrollStyle forced, TScrollStyle kind) { return forced == kind || forced == TScrollStyle::ssBoth; }
}  // namespace

bool TCustomMcTree::HorizontalRangeStep() {
    int32_t width;
    if (options_.ShowColumns) {
        width = header_->Sections().Count() > 0 ? header_->SectionsWidth() : 0;
        view_->SetContentWidth(width);
    } else {
        width = view_->ShownContentWidth();
    }
    width = std::max(width, 0);
    // The bar appears only when the content is at least two pixels wider than the view: for a view
    // of 300 the page is 301, so a width of 301 shows none and 302 does.
    const int32_t page = view_->width() + 1;
    const bool shown = width - page > 0 && !settings_.HideHorzScrollBar;
    if (!shown) {
        // Without a bar there would be no thumb to bring the left part back, so the tree and the
        // header return to position 0.
        width = 0;
        options_.LeftPosition = 0;
        header_->SetLeftPos(0);
    }
    // Content that became narrower pulls the position back into its width.
    options_.LeftPosition = std::min(options_.LeftPosition, std::max(0, width));
    const bool forced = Forces(settings_.ForcedScrollBars, TScrollStyle::ssHorizontal);
    SetBar(TScrollBarKind::sbHorizontal, width, page, options_.LeftPosition, forced);
    if (header_->LeftPos() != options_.LeftPosition) header_->SetLeftPos(options_.LeftPosition);
    // A forced bar never counts as a change. It keeps horzShown_ true even where shown is false,
    // and reporting that difference would make the loop in UpdateScrollBars run forever.
    const bool change = shown != horzShown_ && !forced;
    horzShown_ = shown || forced;
    return change;
}

bool TCustomMcTree::VerticalRangeStep() {
    const int32_t shownCount = ShownItemCount();
    int32_t max = shownCount - 1;
    const int32_t rows = view_->Rows().Count();
    // Ten rows of 17 fit a view of 170 and need no bar, eleven do. A top index above 0 keeps the
    // bar whatever the rows measure, as there are items above the view to go back to.
    const bool shown = (topIndex_ > 0 || rows * options_.LineHeight > view_->height() ||
                        (rows > 0 && rows < shownCount - 1)) &&
                       !settings_.HideVertScrollBar;
    int32_t page = view_->PageRowCount() - 1;
    if (!shown) {
        // A range of 0 to 0 with a page of 1 is one that CanScroll denies, so a forced standard
        // bar with nothing to scroll shows disabled.
        max = 0;
        page = 1;
    }
    const bool forced = Forces(settings_.ForcedScrollBars, TScrollStyle::ssVertical);
    SetBar(TScrollBarKind::sbVertical, max, page, topIndex_, forced);
    const bool change = shown != vertShown_ && !forced;
    vertShown_ = shown || forced;
    return change;
}

void TCustomMcTree::UpdateScrollBars() {
    if (loading_) return;
    // The steps below only change the flags. The children are laid out once, after the flags have
    // settled, and only if a bar came or went.
    const bool horzBefore = horzShown_, vertBefore = vertShown_;
    for (int guard = 0; guard < 8; ++guard) {
        while (HorizontalRangeStep()) {
        }
        // A vertical bar that came or went sends the loop through the horizontal step again; eight
        // rounds are the limit.
        if (!VerticalRangeStep()) break;
    }
    if (horzShown_ != horzBefore || vertShown_ != vertBefore) ArrangeChildren();
    if (settings_.UseCustomScrollBars) update();
}

// ---- positions

void TCustomMcTree::SetTopIndex(int32_t index) { view_->ApplyTopIndex(index); }
void TCustomMcTree::SetLeftPosition(int32_t value) { view_->ApplyLeftPosition(value); }

// ---- change reactions

void TCustomMcTree::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Rearranged();
}

void TCustomMcTree::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Rearranged();
}

// A new size or the first show: lay the children out, count and rebuild the rows.
void TCustomMcTree::Rearranged() {
    TMcUpdateBracket bracket(*this);
    ArrangeChildren();
    view_->countStale = view_->fullRepaint = view_->rowsDirty = true;
    // If the closing work is already running, the bracket above is ignored, and this flag makes
    // its loop take another round.
    changed_ = true;
}

void TCustomMcTree::NewLineHeight() {
    // Only marks what changed, so callers need an open bracket, whose close rebuilds the rows;
    // ImagesChanged and FontChanged both hold one.
    if (!settings_.AutoLineHeight) return;
    const int32_t h = DefaultLineHeight();
    if (h == options_.LineHeight) return;
    // Lower rows can end higher up in the view, so the area below them has to be painted again
    // too.
    if (h < options_.LineHeight) view_->fullRepaint = true;
    options_.LineHeight = h;
    view_->rowsDirty = true;
}

void TCustomMcTree::ImagesChanged() {
    // A change reported during painting is ignored, since answering it would ask for new painting
    // from within the current one.
    if (view_->IsPainting()) return;
    TMcUpdateBracket bracket(*this);
    NewLineHeight();
    ResetWidthCache();
    view_->rowsRepaint = true;
    changed_ = true;
}

void TCustomMcTree::SubscribeImages(gdi::ImageList*& field, int32_t& subscription, gdi::ImageList* images) {
    // A subscription of 0 means there is none. The old list is left before the field takes the new
    // one; passing nullptr only unsubscribes, as the destructor does.
    if (field && subscription) field->Unsubscribe(subscription);
    subscription = 0;
    field = images;
    if (!images) return;
    // The listener keeps references to field and subscription, so both must live as long as the
    // subscription: pass members of the tree, not locals.
    subscription = images->Subscribe([this, &field, &subscription](gdi::ImageList::Event event) {
        if (event == gdi::ImageList::Event::Destroyed) {
            field = nullptr;  // the list unsubscribes its listeners itself
            subscription = 0;
            // Runs after the field is null, because DefaultLineHeight would otherwise ask the
            // dying list for its height.
            if (!destroying_) ImagesChanged();
        } else {
            ImagesChanged();
        }
    });
}

void TCustomMcTree::FontChanged() {
    if (view_->IsPainting()) return;
    TMcUpdateBracket bracket(*this);
    header_->SetFont(options_.Font);
    NewLineHeight();
    // The cached widths were measured in the old font.
    ResetWidthCache();
    view_->rowsRepaint = true;
    changed_ = true;
}

// ---- loading and copying

void TCustomMcTree::BeginLoad() {
    loading_ = true;
    header_->BeginLoad();
    horzBar_->BeginLoad();
    vertBar_->BeginLoad();
}

void TCustomMcTree::Loaded() {
    // Opened while loading_ is still set and closed after it is cleared, so the close does all the
    // work that loading held back, once.
    TMcUpdateBracket bracket(*this);
    loading_ = false;
    header_->Loaded();
    // Only the modes that sort on adding sort here; with smClick the items keep the order they
    // were loaded in.
    if (options_.SortMode == TSortModes::smAdd || options_.SortMode == TSortModes::smAddClick) {
        DoSortBegin();
        SortItems(true);
        DoSortEnd();
    }
    changed_ = true;
    view_->fullRepaint = true;
    FontChanged();
    // Comes after FontChanged, because giving the header its font may change its height. A
    // negative value means that none was recorded.
    if (recordedHeaderHeight_ >= 0 && header_->height() != recordedHeaderHeight_) {
        header_->resize(header_->width(), recordedHeaderHeight_);
        ArrangeChildren();
    }
    horzBar_->Loaded();
    vertBar_->Loaded();
    AutoSizeAllColumns();
}

void TCustomMcTree::Assign(const TCustomMcTree& source) {
    if (&source == this) return;
    TMcUpdateBracket bracket(*this);
    // The items are copied first, so that the top index set further down refers to the rows it was
    // taken from.
    items_->Assign(*source.items_);
    const TMcTreeSettings& s = source.settings_;
    settings_.LinesStyle = s.LinesStyle;
    settings_.LinesColor = s.LinesColor;
    options_.DeselectChildrenOnCollapse = source.options_.DeselectChildrenOnCollapse;
    settings_.DrawFocusRect = s.DrawFocusRect;
    settings_.BarStyle = s.BarStyle;
    settings_.AlwaysKeepSelection = s.AlwaysKeepSelection;
    settings_.FullRowSelect = s.FullRowSelect;
    settings_.DragType = s.DragType;
    settings_.AutoLookup = s.AutoLookup;
    settings_.SelectColumn = s.SelectColumn;
    settings_.AutoExpand = s.AutoExpand;
    plusPicture_ = source.plusPicture_;
    minusPicture_ = source.minusPicture_;
    settings_.CustomPlusMinus = s.CustomPlusMinus;
    options_.ShowCheckboxes = source.options_.ShowCheckboxes;
    settings_.HideHorzScrollBar = s.HideHorzScrollBar;
    settings_.HideVertScrollBar = s.HideVertScrollBar;
    settings_.BkColor = s.BkColor;
    settings_.TextColor = s.TextColor;
    options_.ShowButtons = source.options_.ShowButtons;
    options_.ShowLines = source.options_.ShowLines;
    options_.ShowImages = source.options_.ShowImages;
    settings_.ShowRoot = s.ShowRoot;
    settings_.LineHintMode = s.LineHintMode;
    SetShowColumns(source.options_.ShowColumns);
    settings_.BorderStyle = s.BorderStyle;
    settings_.DoInplaceEdit = s.DoInplaceEdit;
    settings_.HorizontalLines = s.HorizontalLines;
    settings_.VerticalLines = s.VerticalLines;
    settings_.ScrollTracking = s.ScrollTracking;
    settings_.Tracking = s.Tracking;
    SetHeaderHotTrack(source.header_->Tracking());
    settings_.OwnerDrawByColumn = s.OwnerDrawByColumn;
    settings_.OwnerDrawMask = s.OwnerDrawMask;
    ++ownerDrawMaskChanges_;
    settings_.DragTrgDrawMode = s.DragTrgDrawMode;
    SetTopIndex(source.topIndex_);
    settings_.AutoLineHeight = s.AutoLineHeight;
    // With AutoLineHeight on, this height lasts only until the bracket closes. ClosingWork then
    // works it out from this tree's own font and images, which are not copied here.
    options_.LineHeight = source.options_.LineHeight;
    ResetWidthCache();
    // Most settings above are written straight into their fields and trigger nothing, so
    // everything is marked stale by hand.
    view_->countStale = view_->rowsDirty = view_->fullRepaint = true;
    changed_ = true;
}

// Shows the position as scroll information, which tells no one: the view
// sets it after it scrolled, and a report back would scroll it again. A
// position beyond the bar's range (rows just added, not yet counted into
// it) waits for the closing of the bracket, which gives the bar range and
// position in one step.
void TCustomMcTree::SetBarPosition(TScrollBarKind kind, int32_t position) {
    TMcScrollBar* bar = kind == TScrollBarKind::sbHorizontal ? horzBar_ : vertBar_;
    if (bar->Position() != position) {
        if (position < bar->Min() || position > bar->Max()) changed_ = true;
        TMcScrollBarInfo info;
        info.fMask = SIF_POS;
        info.nPos = position;
        bar->SetScrollInfo(info, true);
    }
    TMcStandardScrollBar* standard = kind == TScrollBarKind::sbHorizontal ? horzStandard_ : vertStandard_;
    if (standard->value() != position) {
        const QSignalBlocker quiet(standard);
        standard->setValue(position);
    }
}

// ---- what the items ask of the view

void TCustomMcTree::InvalidateRect(const gdi::Rect& r, bool) {
    if (r.IsEmpty()) return;
    const QRect area(r.left, r.top, r.Width(), r.Height());
    // update only schedules a paint for later; the region is collected as well so that RepaintNow
    // can paint just these parts at once.
    dirty_ += area;
    view_->update(area);
}

void TCustomMcTree::RepaintNow() {
    // Qt does not allow a repaint from within a paint event. The region is kept when nothing can
    // be painted, for a later call.
    if (dirty_.isEmpty() || view_->IsPainting() || !view_->isVisible()) return;
    // Emptied before painting, so that parts invalidated meanwhile are collected anew and not
    // lost.
    const QRegion dirty = std::exchange(dirty_, QRegion());
    view_->repaint(dirty);
}

void TCustomMcTree::RemoveFromRows(TMcTreeItem* item) { view_->DropItem(item); }

void TCustomMcTree::ForgetItem(TMcTreeItem* item) {
    // Removes each raw pointer to the item held in the fields below, since one left behind would
    // dangle once the item is freed. The item must still be intact here, as its parent is asked
    // for.
    view_->DropItem(item);
    LeaveOpenGroup(item);
    childExtents_.erase(item);
    sortPendingChanged_.erase(item);
    if (const auto waiting = sortPendingChanged_.find(item->ParentItem());
        waiting != sortPendingChanged_.end() && waiting->second == item) {
        // The parent's entry stays, so its sort remains pending, only without naming the item that
        // goes.
        waiting->second = nullptr;
    }
    if (pendingFocusItem_ == item) pendingFocusItem_ = nullptr;
}
