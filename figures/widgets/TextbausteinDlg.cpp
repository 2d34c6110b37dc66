/*
 * Lets the user pick a text snippet from a tree of groups and returns it as a code page string.
 * ChooseTextbaustein creates the dialog, loads the library and runs it. LoadLibrary makes one tree
 * item per group, and tvChange follows the raw group pointer in the current item to fill the list,
 * so library_ must keep its groups for as long as the tree shows them. Apart from that, mouse
 * moves over the list drive a hover hint, with one timer serving first as the delay and then as
 * the check that the pointer is still there.
 */
#include "figures/widgets/TextbausteinDlg.h"

#include "controls/DataTip.h"
#include "controls/DialogButtons.h"
#include "foundation/Codepage1252.h"
#include "foundation/Localizer.h"
#include "foundation/widgets/DialogStyle.h"

#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// The item data slot in which a tree item keeps the pointer to its group.
constexpr int kGroupRole = Qt::UserRole + 1;
constexpr int kSelectionBar = 10;

// A snippet row: the window colour on even rows, light green on odd ones, a
// bar in the highlight colour at the left of the chosen row, and the text
// word-wrapped into four lines.
class SnippetRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QPalette& palette = option.palette;
        const QColor odd(231, 245, 231);
        painter->fillRect(option.rect, index.row() % 2 == 0 ? palette.color(QPalette::Base) : odd);
        if (option.state & QStyle::State_Selected)
            painter->fillRect(QRect(option.rect.left(), option.rect.top(), kSelectionBar, option.rect.height()),
                              palette.color(QPalette::Highlight));
        const QFontMetrics metrics(option.font);
        // The text starts 15 pixels in, which leaves 5 beside the selection bar, and ends 5 before
        // the right edge: a row 320 wide has 300 for text.
        const QRect text(option.rect.left() + 15, option.rect.top() + 5, option.rect.width() - 20,
                         metrics.height() * TTextbausteinDlg::kVisibleLines);
        painter->save();
        // Cuts off what goes beyond the visible lines, which would otherwise run into the next
        // row. Save and restore keep the clip and the pen from affecting the rows painted after
        // this one.
        painter->setClipRect(text);
        painter->setPen(palette.color(QPalette::Text));
        painter->drawText(text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, index.data().toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        const QFontMetrics metrics(option.font);
        // The sample has letters with ascenders and descenders, so it measures a full line. With
        // four lines of 14 pixels a row is 4 * 14 + 10 = 66 high.
        return {option.rect.width(), TTextbausteinDlg::kVisibleLines * metrics.boundingRect(QStringLiteral("abcygq")).height() + 10};
    }
};

}  // namespace

TTextbausteinDlg::TTextbausteinDlg(QWidget* parent)
    : TLocalizerDialog(parent),
      library_(std::make_unique<TTextbausteinGruppe>()),
      hint_(std::make_unique<TQNDataTip>()),
      hintTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("TextbausteinDlg"));
    setWindowTitle(QStringLiteral("Textbausteine"));
    AssignStatusFont(this);
    tv = Named(new QTreeWidget(this), "tv");
    tv->setHeaderHidden(true);
    tv->setRootIsDecorated(false);
    tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv->setMinimumWidth(180);
    ListBox1 = Named(new QListWidget(this), "ListBox1");
    ListBox1->setItemDelegate(new SnippetRowDelegate(ListBox1));
    ListBox1->setMinimumSize(320, 300);
    ListBox1->setWordWrap(true);
    // Holds because sizeHint does not look at the text; a delegate with rows of differing height
    // would need this off.
    ListBox1->setUniformItemSizes(true);
    // A child of the list but in no layout, so it floats over the rows and CentreInfo has to place
    // it.
    panInfo = Named(new QLabel(QStringLiteral("Bitte wählen Sie eine Untergruppe aus"), ListBox1), "panInfo");
    panInfo->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panInfo->setAutoFillBackground(true);
    panInfo->setAlignment(Qt::AlignCenter);
    panInfo->setMargin(8);
    auto* lists = new QHBoxLayout;
    lists->addWidget(tv);
    lists->addWidget(ListBox1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    AddOkCancel(this, layout, BtnOK, BtnAbbrechen);
    connect(tv, &QTreeWidget::currentItemChanged, this, [this] { tvChange(); });
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { UpdateOk(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item && !item->text().isEmpty()) accept();
    });
    // Without tracking, moves arrive only while a button is held. They go to the viewport, not to
    // the list itself, which is why the filter is installed there.
    ListBox1->setMouseTracking(true);
    ListBox1->viewport()->installEventFilter(this);
    // Covers scrolling by key or by dragging the bar, where the wheel branch of the event filter
    // sees nothing.
    connect(ListBox1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { HideHint(); });
    hintTimer_->setInterval(kHintDelay);
    connect(hintTimer_, &QTimer::timeout, this, [this] { HintTimerFired(); });
    UpdateOk();
    Localize();
}

// The list is a child widget and outlives this body, so the filter is removed before the dialog's
// own members go.
TTextbausteinDlg::~TTextbausteinDlg() { ListBox1->viewport()->removeEventFilter(this); }

void TTextbausteinDlg::LoadLibrary(const QString& fileName) {
    // The tree is emptied before the library, so that no item is left pointing to a group that has
    // been dropped.
    tv->clear();
    ListBox1->clear();
    library_->Clear();
    library_->LoadFromFile(fileName);
    RegisterSectionDefaultText("TTextbausteinDlg", "Textbausteine", QStringLiteral("Textbausteine"));
    // The tree shows the title in any script; the library keeps it in its own code page.
    const QString title = LocalizedSectionText("TTextbausteinDlg", "Textbausteine");
    library_->Title = UnicodeToAnsi(title);
    auto* root = new QTreeWidgetItem(tv, {title});
    // The library is itself a group, so the root can be selected like the others and lists the
    // snippets directly under it.
    root->setData(0, kGroupRole, QVariant::fromValue(static_cast<void*>(library_.get())));
    for (const auto& group : library_->Groups) AddGroup(root, *group);
    tv->expandAll();
    // Called outright because there may be no current item yet; the list is then empty and the
    // notice shows.
    tvChange();
}

void TTextbausteinDlg::AddGroup(QTreeWidgetItem* parent, TTextbausteinGruppe& group) {
    auto* item = new QTreeWidgetItem(parent, {AnsiToUnicode(group.Title)});
    // Stores the address of the library's own group, so callers must pass the original and not a
    // copy.
    item->setData(0, kGroupRole, QVariant::fromValue(static_cast<void*>(&group)));
    for (const auto& child : group.Groups) AddGroup(item, *child);
}

void TTextbausteinDlg::tvChange() {
    HideHint();
    ListBox1->clear();
    panInfo->show();
    const QTreeWidgetItem* node = tv->currentItem();
    auto* group = node ? static_cast<TTextbausteinGruppe*>(node->data(0, kGroupRole).value<void*>()) : nullptr;
    if (group)
        for (const auto& snippet : group->Snippets) {
            const QString text = AnsiToUnicode(snippet->Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            // The item adds itself to the list, which owns it and deletes it on clear.
            new QListWidgetItem(text, ListBox1);
        }
    if (ListBox1->count() > 0) {
        panInfo->hide();
        // Chooses the first snippet, so OK is available at once. With an empty list the notice
        // stays and UpdateOk turns OK off.
        ListBox1->setCurrentRow(0);
    }
    CentreInfo();
    UpdateOk();
}

std::string TTextbausteinDlg::GetSelectedText() const {
    const QListWidgetItem* item = ListBox1->currentItem();
    if (!item) return {};
    // Undoes the line break change made in tvChange: "a\nb" becomes "a\r\nb" again. text() returns
    // a copy, so the item keeps its form.
    return UnicodeToAnsi(item->text().replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
}

void TTextbausteinDlg::UpdateOk() { BtnOK->setEnabled(ListBox1->currentRow() >= 0); }

void TTextbausteinDlg::CentreInfo() {
    panInfo->adjustSize();
    panInfo->move((ListBox1->width() - panInfo->width()) / 2, (ListBox1->height() - panInfo->height()) / 2);
}

void TTextbausteinDlg::resizeEvent(QResizeEvent* event) {
    TLocalizerDialog::resizeEvent(event);
    CentreInfo();
}

// ---- the hover hint

bool TTextbausteinDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListBox1->viewport()) {
        // The position is relative to the viewport, as itemAt expects. The filter only watches:
        // the event still goes on to the base class.
        if (event->type() == QEvent::MouseMove) HoverAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // The list scrolls under a wheel: the hint would name another snippet.
        if (event->type() == QEvent::Wheel) HideHint();
    }
    return TLocalizerDialog::eventFilter(watched, event);
}

void TTextbausteinDlg::HoverAt(const QPoint& pos) {
    const QListWidgetItem* item = ListBox1->itemAt(pos);
    if (!item) return;
    hintText_ = item->text();
    // A visible hint follows the pointer at once with the new text. A hidden one waits for the
    // delay, which is not restarted while it runs, so steady movement cannot put the hint off.
    if (hint_->isVisible())
        ShowHint();
    else if (!hintTimer_->isActive())
        hintTimer_->start();
}

void TTextbausteinDlg::HintTimerFired() {
    const QWidget* list = ListBox1->viewport();
    const bool overList = list->isVisible() && list->rect().contains(list->mapFromGlobal(QCursor::pos()));
    if (!hint_->isVisible()) {
        // The timer repeats and is not stopped here, so the hint can still appear at a later tick
        // once the pointer is back over the list.
        if (!overList || hintText_.isEmpty()) return;
        ShowHint();
        // From here on the timer polls at the check interval, since no leave event is handled that
        // would tell when the pointer has gone.
        hintTimer_->start(kHintCheck);
    } else if (!overList) {
        HideHint();
    }
}

void TTextbausteinDlg::ShowHint() {
    // Shifted from the pointer, so the hint does not open right under it.
    const QPoint at = QCursor::pos() + QPoint(kHintOffset, kHintOffset);
    hint_->ActivateHint(hint_->CalcHintRect(kHintMaxWidth, hintText_).translated(at), hintText_);
}

void TTextbausteinDlg::HideHint() {
    hint_->HideTip();
    hintTimer_->stop();
    // Puts back the delay that showing the hint replaced with the check interval. Calling this
    // while the hint is hidden also cancels a delay still running.
    hintTimer_->setInterval(kHintDelay);
}

// Reads the library afresh on each call and changes text only after acceptance. Without a parent
// the active window takes that place.
bool ChooseTextbaustein(std::string& text, QWidget* parent) {
    TTextbausteinDlg dialog(parent ? parent : QApplication::activeWindow());
    dialog.LoadLibrary(TextbausteinLibraryFile());
    if (dialog.exec() != QDialog::Accepted) return false;
    text = dialog.GetSelectedText();
    return true;
}
