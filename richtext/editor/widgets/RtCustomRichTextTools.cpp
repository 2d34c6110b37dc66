#include "richtext/editor/widgets/RtCustomRichText.h"

#include "foundation/Rounding.h"
#include "richtext/editor/widgets/RtEditorActions.h"
#include "richtext/editor/widgets/RtFindDialog.h"
#include "richtext/model/RtRTFNumberingStyle.h"
#include "richtext/model/TextHeader.h"

#include <QtCore/QMetaObject>

TRtCustomRichText* TRtCustomRichText::current_ = nullptr;

namespace {

// The editor actions an action list holds (its direct children).
QList<TScribenCustomAction*> EditorActionsOf(QObject* list) {
    if (!list) return {};
    return list->findChildren<TScribenCustomAction*>(Qt::FindDirectChildrenOnly);
}

}  // namespace

void TRtCustomRichText::InitTools() {
    // The text posts the kinds of its changes; the tools catch up once the
    // events of the moment have run, with all kinds collected meanwhile.
    Core().OnChangesPosted = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Taken even when dropped: the text posts again only after its kinds were taken.
                const int32_t flags = Text().TakePendingChanges();
                if (!RefreshSuppressed) UpdateAttrTools(flags);
            },
            Qt::QueuedConnection);
    };
    Core().EditStateEvent = [this](bool selection, bool canPaste) { DoEditState(selection, canPaste); };
    Attributes().OnRulerChange = [this] { UpdateRulers(); };
    // A new page size or new margins move the rulers' marks.
    headerChange_ = Text().Header().OnChange;
    Text().Header().OnChange = [this](int kind) {
        if (headerChange_) headerChange_(kind);
        if (!destroying_) UpdateRulers();
    };
    connect(this, &TRtCustomRtfEdit::ZoomingChanged, this, [this] {
        UpdateRulers();
        UpdateVertRuler();
        if (ruler_) ruler_->RepaintRuler();
        if (vertRuler_) vertRuler_->RepaintRuler();
    });
}

TRtCustomRichText::~TRtCustomRichText() {
    destroying_ = true;
    if (current_ == this) current_ = nullptr;
    DetachTools();
    if (toolBar_) --toolBar_->usageCount_;
    for (TScribenCustomAction* action : EditorActionsOf(actionList_)) action->SetControl(nullptr);
    for (QScrollBar* bar : {horBar_.data(), verBar_.data()}) {
        if (bar) disconnect(bar, nullptr, this, nullptr);
    }
    Text().Header().OnChange = headerChange_;
    Core().OnChangesPosted = nullptr;
    Core().EditStateEvent = nullptr;
    Attributes().OnRulerChange = nullptr;
}

TRtCustomToolCtrl* TRtCustomRichText::AttachedToolBar() const {
    return toolBar_ && toolBar_->Attached() == this ? toolBar_.data() : nullptr;
}

// ================= links

void TRtCustomRichText::SetRtToolBar(TRtCustomToolCtrl* toolBar) {
    if (toolBar == toolBar_) return;
    if (toolBar_) {
        --toolBar_->usageCount_;
        if (toolBar_->Attached() == this) toolBar_->Attach(nullptr);
    }
    toolBar_ = toolBar;
    if (!toolBar_) return;
    ++toolBar_->usageCount_;
    AttachToolBar();
}

// A bar newly attached here is told every command state and value once;
// after that it hears of the changes.
void TRtCustomRichText::AttachToolBar() {
    if (!toolBar_) return;
    toolBar_->SetHeader(&Text().Header());
    if (toolBar_->Attached() == this) return;
    toolBar_->Attach(this);
    const TRtCommandDispatcher& c = Commands();
    for (int32_t group = kRtGroupCharacter; group < kRtCommandGroups * 256; group += 256) {
        for (int32_t index = 1; index <= 31; ++index) {
            toolBar_->SetCommandEnabled(group, index, c.IsCommandEnabled(group, index));
            toolBar_->SetCommandChecked(group, index, c.IsCommandChecked(group, index));
        }
    }
    Commands().ResendDisplayValues();
}

void TRtCustomRichText::SetRtRuler(TRtBasicRulerType* ruler) { LinkRuler(ruler_, ruler); }
void TRtCustomRichText::SetRtVertRuler(TRtBasicRulerType* ruler) { LinkRuler(vertRuler_, ruler); }

void TRtCustomRichText::LinkRuler(QPointer<TRtBasicRulerType>& link, TRtBasicRulerType* ruler) {
    if (ruler == link) return;
    ReleaseRuler(link);
    link = ruler;
    if (!link) return;
    link->Attach(this);
    UpdateRulers();
    UpdateVertRuler();
}

// A ruler that serves this component forgets it.
void TRtCustomRichText::ReleaseRuler(TRtBasicRulerType* ruler) {
    if (!ruler || ruler->Attached() != this) return;
    ruler->SetHeader(nullptr);
    ruler->Attach(nullptr);
}

void TRtCustomRichText::SetRtGutter(TRtCustomGutter* gutter) {
    if (gutter == gutter_) return;
    if (gutter_ && gutter_->Component() == this) gutter_->SetComponent(nullptr);
    gutter_ = gutter;
    if (!gutter_) return;
    gutter_->SetComponent(this);
    gutter_->RepaintGutter();
}

void TRtCustomRichText::SetActionList(QObject* list) {
    if (list == actionList_) return;
    for (TScribenCustomAction* action : EditorActionsOf(actionList_)) {
        if (action->Target() == this) action->SetControl(nullptr);
    }
    actionList_ = list;
    for (TScribenCustomAction* action : EditorActionsOf(actionList_)) action->UpdateCaption();
}

void TRtCustomRichText::SetExternHorScrollBar(QScrollBar* bar) { LinkScrollBar(horBar_, bar, false); }
void TRtCustomRichText::SetExternVerScrollBar(QScrollBar* bar) { LinkScrollBar(verBar_, bar, true); }

void TRtCustomRichText::LinkScrollBar(QPointer<QScrollBar>& link, QScrollBar* bar, bool vertical) {
    if (bar == link) return;
    if (link) disconnect(link, nullptr, this, nullptr);
    link = bar;
    if (!bar) return;
    connect(bar, &QScrollBar::valueChanged, this, [this, vertical](int position) {
        if (syncingExternBars_) return;
        // The view moves its pixels and paints what comes into view.
        if (vertical) {
            Core().ScrollVertTo(position);
            UpdateVertRuler();
        } else {
            Core().ScrollHorzTo(position);
        }
    });
    FollowExternScrollBars();
}

namespace {

// A bar over content of a size in a view of a size; hidden while all of it shows.
void ShowScrollRange(QScrollBar* bar, int32_t content, int32_t view, int32_t position, bool hidden) {
    if (!bar) return;
    if (hidden || content <= view) {
        bar->hide();
        return;
    }
    bar->setRange(0, std::max(content - view, position));  // a view scrolled past the end keeps its place
    bar->setPageStep(view);
    bar->setSingleStep(16);
    bar->setValue(position);
    bar->show();
}

}  // namespace

// The bars outside take the text's range and position as the control's own
// bars do: a bar's value is the view's offset, its page the view's size.
void TRtCustomRichText::FollowExternScrollBars() {
    if (syncingExternBars_) return;
    syncingExternBars_ = true;
    const TRtEditorCore& core = Core();
    ShowScrollRange(horBar_, core.ContentWidth(), core.ViewWidth(), core.HorzPosition(), core.WordWrap());
    ShowScrollRange(verBar_, core.ContentHeight(), core.ViewHeight(), core.VertPosition(), false);
    syncingExternBars_ = false;
}

// Scrolling, a new size of the view, the zoom or word wrap: the bars outside
// and the rulers follow.
void TRtCustomRichText::ScrollBarsUpdated() {
    if (destroying_) return;
    FollowExternScrollBars();
    UpdateRulers();
    UpdateVertRuler();
}

// ================= bringing the tools up to date

void TRtCustomRichText::UpdateTools() {
    if (destroying_) return;
    current_ = this;
    Attributes().ForceRefresh();
    for (TScribenCustomAction* action : EditorActionsOf(actionList_)) action->SetControl(this);
    if (gutter_) {
        gutter_->SetComponent(this);
        gutter_->RepaintGutter();
    }
    if (ruler_ && Text().Cursor.par) {
        ruler_->Attach(this);
        UpdateRulers();
    }
    if (vertRuler_) {
        vertRuler_->Attach(this);
        vertRuler_->ResetScroll();
        UpdateRulers();
    }
    AttachToolBar();
    Attributes().UpdateCharacterState();
    Attributes().UpdateParagraphState();
    // An open find or replace window searches the text the user works in now.
    TRtFindDialog::Retarget(this);
}

void TRtCustomRichText::UpdateAttrTools(int32_t flags) {
    if (destroying_) return;
    TRtCommandDispatcher& c = Commands();
    c.SetCommandChecked(kRtGroupView, 3, Core().AutoZoom() == rtAutoZoomWidth);
    c.SetCommandChecked(kRtGroupView, 4, Core().AutoZoom() == rtAutoZoomFullPage);
    if (flags & 1) Attributes().UpdateCharacterState();
    if (flags & 2) {
        Attributes().ForceRefresh();
        Attributes().UpdateParagraphState();
    }
    // A new cursor paragraph or a view scrolled sideways moves the ruler's marks.
    if (flags & (2 | 8)) UpdateRulers();
    if (flags & 4) Core().CanPaste();
    UpdateEditActions();
    UpdateVertRuler();
}

void TRtCustomRichText::UpdateEditActions() {
    for (TScribenCustomAction* action : EditorActionsOf(actionList_)) {
        if (action->Target() == this) action->Update();
    }
}

void TRtCustomRichText::DoEditState(bool selection, bool canPaste) {
    if (Text().PaintLocked) return;
    if (EditStateEvent) EditStateEvent(selection, canPaste);
    if (!toolBar_ && !actionList_) return;
    // The dispatcher decides on the edit commands; the bar and the actions hear of each change.
    Commands().UpdateEditState(canPaste && !ReadOnly());
}

// ================= rulers

void TRtCustomRichText::UpdateRulers() {
    if (destroying_ || (!ruler_ && !vertRuler_)) return;
    TRtEditText& t = Text();
    TParagraph* par = t.Cursor.par;
    if (!par) return;
    TTextHeader& h = t.Header();
    h.CurrentParTabs = par->tabs;
    const QPoint view = viewport()->mapToGlobal(QPoint(0, 0));
    const int32_t resolution = t.ScreenResMode() == rm1440 ? 1440 : (h.LayoutResX > 0 ? h.LayoutResX : 96);
    if (ruler_ && ruler_->Attached() == this) {
        const int32_t zero = t.LeftInset + t.TextLeft() + t.HorzScroll;  // layout units of the view
        ruler_->SetHeader(&h);
        ruler_->SetOffsetAndResolution(t.ScaleByZoom(-t.HorzScroll), t.ScaleByZoom(resolution));
        ruler_->SetParagraphEdges(t.ScaleByZoom(t.GetParLeft(par, true) - t.TextLeft() - t.HorzScroll),
                                  t.ScaleByZoom(t.GetParRight(par, true) - t.TextLeft() - t.HorzScroll));
        const TRtRTFNumberingStyle* numbering = Attributes().GetExNumberStyle();
        ruler_->SetIndents(par->firstIndent, par->leftIndent, par->rightIndent, numbering ? numbering->Indent : 0);
        ruler_->SetMargins(h.LeftMargin(), h.RightMargin(), h.TopMargin(), h.BottomMargin());
        ruler_->SetScreenOffset(view + QPoint(t.ScaleByZoom(zero), 0));
    }
    if (vertRuler_ && vertRuler_->Attached() == this) {
        vertRuler_->SetHeader(&h);
        vertRuler_->SetOffsetAndResolution(Core().VertPosition(), t.ScaleByZoom(resolution));
        vertRuler_->SetMargins(h.LeftMargin(), h.RightMargin(), h.TopMargin(), h.BottomMargin());
        vertRuler_->SetScreenOffset(view);
    }
}

void TRtCustomRichText::UpdateVertRuler() {
    if (destroying_) return;
    if (vertRuler_ && vertRuler_->Attached() == this) {
        TRtEditText& t = Text();
        const TTextHeader& h = t.Header();
        const uint16_t mode = Core().LayoutMode();
        int32_t pageTop = 0;
        int32_t textHeight = 0;
        if ((mode == rtlayLayout || mode == rtlayFullLayout) && t.Cursor.par && t.Cursor.line) {
            TLine* line = t.Cursor.line;
            pageTop = t.ScaleByZoom(t.TopInset + line->yPos - t.HeightAbovePageStart(t.Cursor.par, line, true) -
                                    t.VertScroll);
            textHeight = MulDiv(h.PageHeight() - h.TopMargin() - h.BottomMargin(), t.ScreenResolution, 1440);
        }
        vertRuler_->SetPageOffset(pageTop, textHeight);
    }
    if (gutter_ && gutter_->Component() == this) gutter_->RepaintGutter();
}

// ================= detaching and focus

void TRtCustomRichText::DetachTools() {
    ReleaseRuler(ruler_);
    ReleaseRuler(vertRuler_);
    if (TRtCustomToolCtrl* bar = AttachedToolBar()) {
        bar->SetHeader(nullptr);
        bar->Attach(nullptr);
    }
    if (gutter_ && gutter_->Component() == this) gutter_->SetComponent(nullptr);
}

void TRtCustomRichText::FocusFromTool(int& key) {
    if (!hasFocus() && isVisible() && isEnabled() && focusPolicy() != Qt::NoFocus) setFocus(Qt::OtherFocusReason);
    if (!hasFocus()) return;
    key = 0;
    Core().ScrollAndRepaint();
}

// A cursor put somewhere else is no change of the text: the tools follow it,
// the text stays unmodified.
void TRtCustomRichText::FocusFromToolAt(int& key, QPoint at, bool extend) {
    if (!ReadOnly() && Core().PlaceCursorAt(at.x(), at.y(), extend)) {
        Core().UpdateInsertAttr();
        Core().ScrollAndRepaint();
        UpdateCommandStates();
    }
    FocusFromTool(key);
}

// ================= window events

void TRtCustomRichText::focusInEvent(QFocusEvent* event) {
    TRtCustomRtfEdit::focusInEvent(event);
    if (destroying_) return;
    UpdateTools();
}

void TRtCustomRichText::resizeEvent(QResizeEvent* event) {
    TRtCustomRtfEdit::resizeEvent(event);
    if (hasFocus()) UpdateTools();
}

void TRtCustomRichText::moveEvent(QMoveEvent* event) {
    TRtCustomRtfEdit::moveEvent(event);
    if (hasFocus()) UpdateRulers();
}
