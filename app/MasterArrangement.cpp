// How the main window's document windows stand: the Window menu's tiling,
// cascading, icon arranging and window list, and the one way every new
// document window joins the arrangement in force, whichever road brought it
// (New, Open, the recent files, a dropped file, the command line).

#include "app/Master.h"

#include "app/MasterChild.h"

#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>

namespace {

// Tiling lays the windows out in strips up to this many, then in a grid.
constexpr int kMaxStrips = 3;

// The place the last tiling or cascading gave a window. The arrangement is in
// force while every arranged window still stands there, whatever happened
// to the area since (a narrower frame, the help panel) or to other windows
// (closed, minimised): the user has moved or sized none of them.
constexpr const char* kArrangedPlace = "zorbitArrangedPlace";

// The document windows that tiling and cascading arrange: shown and not minimised.
QList<QMdiSubWindow*> ArrangedWindows(const QMdiArea& area) {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : area.subWindowList())
        if (!sub->isMinimized() && sub->isVisible()) windows << sub;
    return windows;
}

QList<QMdiSubWindow*> Icons(const QMdiArea& area) {
    QList<QMdiSubWindow*> icons;
    for (QMdiSubWindow* sub : area.subWindowList())
        if (sub->isMinimized() && sub->isVisible()) icons << sub;
    return icons;
}

bool StandsWhereArranged(const QMdiSubWindow* sub) {
    const QVariant place = sub->property(kArrangedPlace);
    return place.isValid() && place.toRect() == sub->geometry();
}

}  // namespace

// ---- joining

QMdiSubWindow* TMaster::AddDocumentWindow(QWidget* window) {
    const TArrangement arrangement = DocumentArrangement();
    const QSize ownSize = window->size();
    auto* sub = new QMdiSubWindow(mdiArea_->viewport());
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWidget(window);
    // Its own size, within the room the icons leave once the area is laid
    // out, is where the frame places it and where it returns to from maximised.
    sub->resize(mdiArea_->isVisible() ? ownSize.boundedTo(RoomAboveIcons().size()) : ownSize);
    mdiArea_->addSubWindow(sub);
    // Maximising or restoring it, Qt sets the main window's title its own way.
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this] { ShowDocumentInTitleSoon(); });
    connect(sub, &QWidget::windowTitleChanged, this, [this] { ShowDocumentInTitleSoon(); });
    // The menus own the keys: the window menu's close would take Ctrl+W
    // ("Neu zeichnen") and Ctrl+F4 ("Schließen") from them.
    if (QMenu* systemMenu = sub->systemMenu())
        for (QAction* action : systemMenu->actions()) action->setShortcuts({});
    JoinArrangement(*sub, arrangement);
    BringDocumentToFront(*sub);
    RequestToolStateRefresh();
    return sub;
}

void TMaster::JoinArrangement(QMdiSubWindow& sub, TArrangement arrangement) {
    switch (arrangement.Kind) {
    case TArrangement::Maximised: sub.showMaximized(); break;
    case TArrangement::Tiled:
    case TArrangement::Cascaded:
        sub.show();
        Arrange(arrangement);
        break;
    case TArrangement::Free: sub.show(); break;
    }
}

// The document takes the keyboard as well: when the frame is active again
// after a dialog or a message box, the document window that holds the focus
// is the active one.
void TMaster::BringDocumentToFront(QMdiSubWindow& sub) {
    mdiArea_->setActiveSubWindow(&sub);
    sub.raise();
    if (QWidget* document = sub.widget()) document->setFocus(Qt::OtherFocusReason);
}

TMaster::TArrangement TMaster::DocumentArrangement() const {
    if (DocumentCount() == 0) return {TArrangement::Maximised};
    const QList<QMdiSubWindow*> windows = ArrangedWindows(*mdiArea_);
    if (std::ranges::any_of(windows, &QMdiSubWindow::isMaximized)) return {TArrangement::Maximised};
    if (arranged_.Kind != TArrangement::Free && std::ranges::all_of(windows, StandsWhereArranged)) return arranged_;
    return {};
}

// ---- the Window menu

void TMaster::ConnectWindowCommands() {
    connect(mnuFenster_, &QMenu::aboutToShow, this, [this] { mnuFensterClick(); });
    connect(MenuItem("mnuUebereinander"), &QAction::triggered, this, [this] { TileDocuments(Qt::Vertical); });
    connect(MenuItem("mnuNebeneinander"), &QAction::triggered, this, [this] { TileDocuments(Qt::Horizontal); });
    connect(MenuItem("mnuUeberlappend"), &QAction::triggered, this, [this] { CascadeDocuments(); });
    connect(MenuItem("mnuSymboleanordnen"), &QAction::triggered, this, [this] { ArrangeIcons(); });
}

void TMaster::mnuFensterClick() {
    const bool documents = DocumentCount() > 0;
    for (const char* name : {"mnuUebereinander", "mnuNebeneinander", "mnuUeberlappend", "mnuSymboleanordnen"})
        MenuItem(name)->setEnabled(documents);
}

void TMaster::UpdateWindowMenu() {
    for (QAction* action : windowListActions_) {
        mnuFenster_->removeAction(action);
        delete action;
    }
    windowListActions_.clear();
    const QList<QMdiSubWindow*> windows = mdiArea_->subWindowList();
    if (windows.isEmpty()) return;
    windowListActions_ << mnuFenster_->addSeparator();
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* sub = windows[i];
        QAction* item = mnuFenster_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(sub->windowTitle()));
        item->setCheckable(true);
        item->setChecked(sub == mdiArea_->currentSubWindow());
        connect(item, &QAction::triggered, this, [this, sub] { mdiArea_->setActiveSubWindow(sub); });
        windowListActions_ << item;
    }
}

void TMaster::TileDocuments(Qt::Orientation stacking) { Arrange({TArrangement::Tiled, stacking}); }

void TMaster::CascadeDocuments() { Arrange({TArrangement::Cascaded}); }

// The icons go to the bottom first, and the windows share the room above
// them, so that no icon is lost under a window.
void TMaster::Arrange(TArrangement arrangement) {
    arranged_ = arrangement;
    LineUpIcons();
    const QRect room = RoomAboveIcons();
    for (QMdiSubWindow* sub : mdiArea_->subWindowList()) sub->setProperty(kArrangedPlace, QVariant());
    const QList<QMdiSubWindow*> windows = ArrangedWindows(*mdiArea_);
    if (windows.isEmpty()) return;
    const bool tiled = arrangement.Kind == TArrangement::Tiled;
    const int count = static_cast<int>(windows.size());
    const QList<QRect> rects =
        tiled ? TileRects(count, room, arrangement.Stacking) : CascadeRects(count, room, CascadeStep(*windows.first()));
    if (rects.size() != windows.size()) return;  // no room at all
    QMdiSubWindow* active = mdiArea_->activeSubWindow();
    for (QMdiSubWindow* sub : windows)
        if (sub->isMaximized()) sub->showNormal();
    for (qsizetype i = 0; i < windows.size(); ++i) {
        windows[i]->setGeometry(rects[i]);
        windows[i]->setProperty(kArrangedPlace, rects[i]);
        if (!tiled) windows[i]->raise();
    }
    if (!tiled && active) mdiArea_->setActiveSubWindow(active);
}

QRect TMaster::RoomAboveIcons() const {
    const QRect area = mdiArea_->viewport()->rect();
    QRect room = area;
    for (const QMdiSubWindow* icon : Icons(*mdiArea_)) room.setBottom(std::min(room.bottom(), icon->geometry().top() - 1));
    return room.isEmpty() ? area : room;
}

QList<QRect> TMaster::TileRects(int count, const QRect& area, Qt::Orientation stacking) {
    QList<QRect> rects;
    if (count <= 0 || area.isEmpty()) return rects;
    // Strips across the stacking direction; beyond kMaxStrips windows a grid.
    int strips = count;
    int perStrip = 1;
    if (count > kMaxStrips) {
        strips = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        perStrip = (count + strips - 1) / strips;
    }
    const bool rows = stacking == Qt::Vertical;
    for (int i = 0; i < count; ++i) {
        const int strip = i / perStrip;
        const int inStrip = i % perStrip;
        // The last strip shares its room among the windows it holds.
        const int stripCount = std::min(perStrip, count - strip * perStrip);
        const int stripsUsed = (count + perStrip - 1) / perStrip;
        const int along = rows ? area.height() : area.width();
        const int across = rows ? area.width() : area.height();
        const int a0 = along * strip / stripsUsed;
        const int a1 = along * (strip + 1) / stripsUsed;
        const int c0 = across * inStrip / stripCount;
        const int c1 = across * (inStrip + 1) / stripCount;
        rects << (rows ? QRect(area.left() + c0, area.top() + a0, c1 - c0, a1 - a0)
                       : QRect(area.left() + a0, area.top() + c0, a1 - a0, c1 - c0));
    }
    return rects;
}

QList<QRect> TMaster::CascadeRects(int count, const QRect& area, int step) {
    QList<QRect> rects;
    if (count <= 0 || area.isEmpty()) return rects;
    const QSize size(area.width() * 3 / 4, area.height() * 3 / 4);
    const int room = std::min(area.width() - size.width(), area.height() - size.height());
    const int positions = std::max(1, room / std::max(1, step) + 1);
    for (int i = 0; i < count; ++i) {
        const int offset = (i % positions) * step;
        rects << QRect(area.topLeft() + QPoint(offset, offset), size);
    }
    return rects;
}

int TMaster::CascadeStep(const QMdiSubWindow& window) const {
    return style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
}

// Windows minimised out of a tiling or cascade would stay under the
// windows still arranged, which keep the whole area.
void TMaster::ArrangeIcons() {
    const TArrangement arrangement = DocumentArrangement();
    if (arrangement.Kind == TArrangement::Tiled || arrangement.Kind == TArrangement::Cascaded)
        Arrange(arrangement);
    else
        LineUpIcons();
}

// Rows from the bottom left, each icon at its own width; a row that is full
// starts the next one above it.
void TMaster::LineUpIcons() {
    const QRect area = mdiArea_->viewport()->rect();
    int x = area.left();
    int y = area.bottom() + 1;
    for (QMdiSubWindow* icon : Icons(*mdiArea_)) {
        if (x + icon->width() > area.right() + 1 && x > area.left()) {
            x = area.left();
            y -= icon->height();
        }
        icon->move(x, y - icon->height());
        icon->raise();
        x += icon->width();
    }
}
