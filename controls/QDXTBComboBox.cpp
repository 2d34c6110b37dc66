/*
 * Draws and drives the flat tool bar boxes. With themes off, a proxy style paints the box from the
 * bits in state_, which the event handlers set and clear through SetBit; with themes on, the base
 * style draws it. The font box fills itself from a family list and keeps a name it cannot find in
 * standInName_, so that a later Refill can select it. Typed names go through TakeReturn, whose
 * event filter takes Return before the box sees it. The preview window opens and closes with the
 * list and follows the highlighted item.
 */
#include "controls/QDXTBComboBox.h"

#include "controls/ControlPainting.h"

#include "foundation/widgets/ZRThemeServices.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QStyledItemDelegate>

#include <algorithm>

namespace {

constexpr int kButtonWidth = 16;

// The look of the flat box: the style draws frame and button from the box's
// own state and places the text field inside the frame.
class TFlatComboStyle : public QProxyStyle {
public:
    // The button is placed from width and height alone, so the option's rectangle must start at
    // (0, 0). In a box of 100 by 20 pixels the button covers x 82 to 97 and y 2 to 17, and the
    // text field x 3 to 79, which leaves two pixels between them.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override {
        if (control != CC_ComboBox) return QProxyStyle::subControlRect(control, option, sub, widget);
        const QRect r = option->rect;
        switch (sub) {
            case SC_ComboBoxArrow: return QRect(r.width() - kButtonWidth - 2, 2, kButtonWidth, r.height() - 4);
            case SC_ComboBoxEditField: return r.adjusted(3, 2, -kButtonWidth - 4, -2);
            default: return r;
        }
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override {
        if (type != CT_ComboBox) return QProxyStyle::sizeFromContents(type, option, contents, widget);
        // The 26 pixels beside the contents hold the button (16) and the margins around the text.
        // The font comes from the widget, so a combo box cannot be measured without one.
        return {contents.width() + kButtonWidth + 10, widget->fontMetrics().height() + 6};
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ComboBox_Popup) return 0;  // the list drops below the box
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        const auto* box = qobject_cast<const TQDXTBComboBox*>(widget);
        // Themed, the style draws the whole box with its own frame.
        if (control != CC_ComboBox || !box || ThemeServices().GetThemesEnabled()) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QPalette& pal = option->palette;
        const bool enabled = option->state & State_Enabled;
        const int state = box->State();
        const QRect r = option->rect;
        // The order matters: the face first, the sunken edge over it, then the inside two pixels
        // in, so that the border stays visible.
        painter->fillRect(r, ButtonFace(pal));
        if (state & (TQDXTBComboBox::kHover | TQDXTBComboBox::kFocused)) DrawSunkenEdge(*painter, r, pal);
        painter->fillRect(r.adjusted(2, 2, -2, -2), enabled ? pal.color(QPalette::Base) : ButtonFace(pal));
        QRect button = subControlRect(CC_ComboBox, option, SC_ComboBoxArrow, widget);
        painter->fillRect(button, ButtonFace(pal));
        const bool pressed = state & TQDXTBComboBox::kPressed;
        if (state != 0) DrawHotEdge(*painter, button, pal, pressed);
        // Pressed, the arrow moves one pixel right and down: for a button at (82, 2), 16 by 16,
        // from (87, 8) to (88, 9).
        const QPoint arrow = button.center() - QPoint(2, 1) + (pressed ? QPoint(1, 1) : QPoint());
        DrawDropArrow(*painter, arrow, enabled ? pal.color(QPalette::WindowText) : ButtonShadow(pal));
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element != CE_ComboBoxLabel || !qobject_cast<const TQDXTBComboBox*>(widget)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const auto* box = static_cast<const QStyleOptionComboBox*>(option);
        if (box->editable) return;  // the line edit shows the text
        const QRect field = subControlRect(CC_ComboBox, box, SC_ComboBoxEditField, widget).adjusted(1, 0, 0, 0);
        const bool enabled = option->state & State_Enabled;
        painter->setPen(enabled ? option->palette.color(QPalette::Text) : ButtonShadow(option->palette));
        painter->drawText(field, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          painter->fontMetrics().elidedText(box->currentText, Qt::ElideRight, field.width()));
    }
};

// Items of the font list: the name 20 pixels in, after a small font sign.
class TFontItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // At least 16 pixels high, so that the lower font sign, which ends 13 pixels down, fits
        // even with a small font.
        return {option.fontMetrics.horizontalAdvance(QStringLiteral("M")) * 12, std::max(option.fontMetrics.height() + 2, 16)};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QPalette& pal = option.palette;
        const bool selected = option.state & QStyle::State_Selected;
        const bool enabled = option.state & QStyle::State_Enabled;
        const QRect r = option.rect;
        painter->fillRect(r, pal.color(selected ? QPalette::Highlight : QPalette::Base));
        const QColor shadow = ButtonShadow(pal);
        DrawFontSign(*painter, r.topLeft() + QPoint(3, 1), enabled ? ButtonFace(pal) : shadow);
        DrawFontSign(*painter, r.topLeft() + QPoint(7, 4), enabled ? QColor(Qt::black) : shadow);
        // Disabled wins over selected, so a greyed item keeps the shadow colour even on the
        // highlight.
        painter->setPen(!enabled ? shadow : pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(r.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data().toString());
        if (option.state & QStyle::State_HasFocus) DrawFocusFrame(*painter, r);
    }

private:
    // A T: a bar 8 pixels wide, a stem 9 pixels high.
    static void DrawFontSign(QPainter& painter, const QPoint& at, const QColor& color) {
        painter.fillRect(QRect(at, QSize(8, 2)), color);
        painter.fillRect(QRect(at + QPoint(3, 0), QSize(2, 9)), color);
    }
};

}  // namespace

// ---- TQDXTBComboBox

TQDXTBComboBox::TQDXTBComboBox(QWidget* parent) : QComboBox(parent) {
    auto* style = new TFlatComboStyle;
    // setStyle leaves ownership with the caller, so the box becomes the parent and the style goes
    // with it.
    style->setParent(this);
    setStyle(style);
    setAttribute(Qt::WA_Hover);
    setFrame(false);
    // The open list can take the mouse release that would clear kPressed, so a new item or text
    // clears it as well.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { SetBit(kPressed, false); });
    connect(this, &QComboBox::editTextChanged, this, [this] { SetBit(kPressed, false); });
    FitHeight();
}

QRect TQDXTBComboBox::ButtonRect() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
}

QSize TQDXTBComboBox::sizeHint() const { return {QComboBox::sizeHint().width(), fontMetrics().height() + 6}; }

// The height follows the font alone and layouts cannot stretch it; sizeHint must use the same sum.
void TQDXTBComboBox::FitHeight() { setFixedHeight(fontMetrics().height() + 6); }

// Changes one bit and leaves the others: state 1 (hover) with kPressed on becomes 3, and hover off
// then gives 2. An unchanged state causes no repaint.
void TQDXTBComboBox::SetBit(int bit, bool on) {
    const int state = on ? (state_ | bit) : (state_ & ~bit);
    if (state == state_) return;
    state_ = state;
    update();
}

// OnCloseUp runs last, when the list is closed and kPressed cleared, so it finds the box settled.
// It runs on each call, whether a list was open or not.
void TQDXTBComboBox::hidePopup() {
    QComboBox::hidePopup();
    SetBit(kPressed, false);
    if (OnCloseUp) OnCloseUp();
}

void TQDXTBComboBox::enterEvent(QEnterEvent* event) {
    QComboBox::enterEvent(event);
    SetBit(kHover, true);
}

void TQDXTBComboBox::leaveEvent(QEvent* event) {
    QComboBox::leaveEvent(event);
    SetBit(kHover, false);
}

void TQDXTBComboBox::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    SetBit(kFocused, true);
}

void TQDXTBComboBox::focusOutEvent(QFocusEvent* event) {
    // Leaving the field, the box reports a text that differs from its item
    // as a choice of the item that shows it; with that item selected first
    // it does not.
    if (takeReturn_) SelectTypedItemQuietly();
    QComboBox::focusOutEvent(event);
    SetBit(kFocused, false);
}

void TQDXTBComboBox::mousePressEvent(QMouseEvent* event) {
    // Set before the base class, which may open the list during this call.
    if (event->button() == Qt::LeftButton) SetBit(kPressed, true);
    QComboBox::mousePressEvent(event);
}

void TQDXTBComboBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) SetBit(kPressed, false);
    QComboBox::mouseReleaseEvent(event);
}

// The filter goes on the present line edit, so a box made editable later would have a field
// without it. A second call replaces the action, and Qt keeps the filter installed once.
void TQDXTBComboBox::TakeReturn(std::function<void()> take) {
    takeReturn_ = std::move(take);
    installEventFilter(this);
    if (lineEdit()) lineEdit()->installEventFilter(this);
}

// Sees keys before the box or its field does. Returning true ends the event there; other keys, and
// Return while no action is set, go on to the base class.
bool TQDXTBComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (takeReturn_ && (watched == this || watched == lineEdit())) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                takeReturn_();
                return true;
            }
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void TQDXTBComboBox::SelectTypedItemQuietly() {
    // MatchFixedString ignores case, so "arial" finds the item "Arial".
    const int index = findText(currentText(), Qt::MatchFixedString);
    if (index < 0 || index == currentIndex()) return;
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
}

void TQDXTBComboBox::changeEvent(QEvent* event) {
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitHeight();
}

// ---- TQDXTBFontComboBox

std::function<QStringList()> TQDXTBFontComboBox::InstalledFamilies = [] { return QFontDatabase::families(); };
std::function<bool(const QString&)> TQDXTBFontComboBox::IsOutlineFont = [](const QString& family) {
    return QFontDatabase::isSmoothlyScalable(family);
};

TQDXTBFontComboBox::TQDXTBFontComboBox(QWidget* parent) : TQDXTBComboBox(parent) {
    setItemDelegate(new TFontItemDelegate(this));
    preview_ = new TQDXTBFontWindow(this);
    connect(this, &QComboBox::highlighted, this, &TQDXTBFontComboBox::ShowPreview);
    if (qGuiApp) connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, &TQDXTBFontComboBox::Refill);
    Refill();
}

QStringList TQDXTBFontComboBox::FontNames(const QStringList& families,
                                          const std::function<bool(const QString&)>& isOutline) {
    QStringList names;
    for (const QString& family : families) {
        if (!isOutline(family)) continue;
        // "Courier [abc]" becomes "Courier"; a name that begins with the bracket part, at position
        // 0, stays whole.
        const qsizetype foundry = family.indexOf(QStringLiteral(" ["));
        names << (foundry > 0 ? family.left(foundry) : family).trimmed();
    }
    // The exact comparison settles names that differ in case alone: "Arial" comes before "arial"
    // and is the one kept below.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    // Runs from the end so that a removal moves no pair still to be compared. With fewer than two
    // names the signed start index is negative and nothing happens.
    for (qsizetype i = names.size() - 2; i >= 0; --i)
        if (names[i].compare(names[i + 1], Qt::CaseInsensitive) == 0) names.removeAt(i + 1);
    return names;
}

void TQDXTBFontComboBox::Refill() {
    // A name shown unlisted (drawn by a stand-in) stays shown, chosen once it is listed.
    const bool standIn = currentIndex() < 0 && !standInName_.isEmpty();
    const QString previous = standIn ? standInName_ : currentText();
    const QSignalBlocker blocker(this);
    clear();
    addItems(FontNames(InstalledFamilies(), IsOutlineFont));
    if (standIn) {
        SetFontName(previous);
        return;
    }
    // The old name wins, then the first font, then nothing when the list is empty. In the
    // constructor there is no old name yet, so the first font is chosen. Signals are blocked, so a
    // changed choice is not reported.
    const int index = findText(previous, Qt::MatchFixedString);
    setCurrentIndex(index >= 0 ? index : (count() > 0 ? 0 : -1));
}

QString TQDXTBFontComboBox::GetFontName() const { return currentIndex() >= 0 ? itemText(currentIndex()) : QString(); }

void TQDXTBFontComboBox::SetFontName(const QString& name) {
    const int index = findText(name, Qt::MatchFixedString);
    // A font not installed under its own name (drawn by a stand-in) shows
    // its name instead of an empty box; nothing is selected. A box that
    // takes typed names shows it as its text, which can be copied like any
    // other; one that does not can show it only greyed.
    standInName_ = index < 0 ? name : QString();
    setPlaceholderText(isEditable() ? QString() : standInName_);
    setCurrentIndex(index);
    // Must follow setCurrentIndex, which puts the selected item's text, here none, into the field.
    if (index < 0 && isEditable()) setEditText(standInName_);
}

QString ShownFontName(const QComboBox& box) {
    if (box.currentIndex() >= 0) return box.itemText(box.currentIndex());
    // An editable box has no placeholder and its text may be typed but not sent, so the stored
    // name is the one to use.
    if (const auto* fonts = qobject_cast<const TQDXTBFontComboBox*>(&box)) return fonts->StandInName();
    return box.placeholderText();
}

void TQDXTBFontComboBox::AllowTypedNames(std::function<void()> take) {
    // TakeReturn needs the line edit that setEditable creates. NoInsert keeps typed names from
    // becoming items.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    TakeReturn(std::move(take));
    // The name moves from the greyed placeholder to the text field. The argument is standInName_
    // itself, so SetFontName must not read it again after assigning that field.
    if (currentIndex() < 0) SetFontName(standInName_);
}

// With "Arial" in the list, " arial " selects it and returns "Arial" without a signal from the
// box, so the caller has to act on the result. An unlisted name comes back trimmed and leaves the
// selection alone.
QString TQDXTBFontComboBox::TypedFontName() {
    const QString typed = currentText().trimmed();
    const int index = typed.isEmpty() ? -1 : findText(typed, Qt::MatchFixedString);
    if (index < 0) return typed;
    if (index != currentIndex()) {
        const QSignalBlocker quiet(this);
        setCurrentIndex(index);
    }
    return itemText(index);
}

void TQDXTBFontComboBox::showPopup() {
    TQDXTBComboBox::showPopup();
    ShowPreview(currentIndex());
    preview_->move(mapToGlobal(QPoint(width() - 1, height())));
    preview_->show();
    preview_->raise();
}

void TQDXTBFontComboBox::hidePopup() {
    // Hidden first, because the base class runs OnCloseUp.
    preview_->hide();
    TQDXTBComboBox::hidePopup();
}

void TQDXTBFontComboBox::ShowPreview(int index) {
    if (index < 0) return;
    const QString name = itemText(index);
    const QString text = name + QStringLiteral(" - ") + previewText_;
    // Measured in the font and size that SetPreview sets, so a change of the 20 points has to be
    // made in both. The 25 pixels are the room left around the centred text.
    QFont font(name);
    font.setPointSize(20);
    preview_->SetPreview(text, name, QFontMetrics(font).horizontalAdvance(text) + 25);
}

// ---- TQDXTBFontWindow

TQDXTBFontWindow::TQDXTBFontWindow(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    // The preview must take neither focus nor mouse, or it would disturb the open list.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(20);
    setFont(arial);
    // The height comes from Arial and stays; SetPreview changes the width alone.
    resize(200, QFontMetrics(arial).height() + 20);
    hide();
}

void TQDXTBFontWindow::SetPreview(const QString& text, const QString& family, int width) {
    text_ = text;
    QFont f(family);
    f.setPointSize(20);
    setFont(f);
    resize(width, height());
    update();
}

void TQDXTBFontWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Base));
    DrawFrame(painter, rect(), WindowFrame(pal));
    painter.setPen(pal.color(QPalette::Text));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
}
