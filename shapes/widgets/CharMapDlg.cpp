/*
 * Lets the user pick a character from a font's codes 32 to 255 and passes its code to a callback,
 * while an enlarged copy floats over the current cell. The constructor builds the widgets, fills
 * the font list, makes the hint window and restores the settings before it connects the signals. A
 * font change goes through ApplyFont, which rewrites the cell texts and gridFont_, the font the
 * painter and the hint rely on. Changes of cell, focus, position or activation end in ShowHint or
 * HideHint. Settings are written back in the destructor.
 */
#include "shapes/widgets/CharMapDlg.h"

#include "foundation/ZRRegIniFile.h"
#include "foundation/widgets/DialogStyle.h"
#include "shapes/widgets/DlgCharSymbol.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

constexpr char kCharMapSection[] = "CharMap";
constexpr char kCharMapDefaultFont[] = "Wingdings";
// On this system the dingbats face stands in for the default font.
constexpr char kCharMapDefaultFontStandIn[] = "D050000L";
constexpr int kCharMapCellWidth = 16;
constexpr int kCharMapCellHeight = 18;
constexpr int kCharMapGridPoints = 10;
constexpr int kCharMapHintPoints = 18;

// A cell: grid or highlight colours, the character centred in the grid
// font, a focus frame on the current cell while the grid has the focus.
class TCharMapCellPainter : public QStyledItemDelegate {
public:
    explicit TCharMapCellPainter(TCharMapDlg* dialog) : QStyledItemDelegate(dialog), dialog_(dialog) {}

    // The text comes from the item that ApplyFont filled, the family from the dialog at each
    // paint. The focus frame follows after restore, so the cell's clip and pen do not affect it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        painter->save();
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        QFont font(dialog_->GridFontName());
        font.setPointSize(kCharMapGridPoints);
        painter->setFont(font);
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        painter->setClipRect(option.rect);
        painter->drawText(option.rect, Qt::AlignCenter, index.data().toString());
        painter->restore();
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.backgroundColor = selected ? palette.highlight().color() : palette.base().color();
            QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
        }
    }

private:
    TCharMapDlg* dialog_;
};

QString CharMapCellText(const QString& family, int code) {
    const char32_t c = TDlgCharSymbol::CharacterInFont(family, code);
    return c == 0 ? QString() : QString::fromUcs4(&c, 1);
}

}  // namespace

// ================= TCharMapHintWindow

TCharMapHintWindow::TCharMapHintWindow(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                         Qt::WindowTransparentForInput) {
    setObjectName(QStringLiteral("CharMapHintWindow"));
    // The hint must not take activation or focus: the grid would then lose the focus, and
    // eventFilter would hide the hint again at once.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

// An extent of 20 x 28 gives 32 x 36, one of 90 x 40 gives 64 x 40.
QSize TCharMapHintWindow::SizeFor(const QSize& textExtent) {
    return {std::clamp(textExtent.width(), 32, 64), std::clamp(textExtent.height(), 36, 72)};
}

// The font is a copy, so the caller's keeps its size. A call while the window is visible moves and
// refills it; update is needed then, because show does nothing on a visible window.
void TCharMapHintWindow::ShowCentredAt(const QString& text, QFont font, const QPoint& screenCentre) {
    font.setPointSize(kCharMapHintPoints);
    setFont(font);
    text_ = text;
    const QFontMetrics metrics(font);
    const QSize size = SizeFor({metrics.horizontalAdvance(text), metrics.height()});
    setFixedSize(size);
    move(screenCentre.x() - size.width() / 2, screenCentre.y() - size.height() / 2);
    show();
    raise();
    update();
}

void TCharMapHintWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().mid().color());
    // A one pixel pen reaches one pixel past the rectangle at the right and bottom, so shrinking
    // it keeps the frame inside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(palette().text().color());
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

// ================= TCharMapDlg

TCharMapDlg::TCharMapDlg(QWidget* owner, const QString& textFont) : TLocalizerDialog(owner) {
    setObjectName(QStringLiteral("CharMapDlg"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    BuildLayout();
    FillFontList();
    HintWindow = new TCharMapHintWindow(this);
    // Runs before the connections below: it applies the font and sets the first cell itself,
    // without any of those handlers answering.
    ReadSettings(textFont);

    connect(cbFonts, &QComboBox::currentTextChanged, this, [this](const QString& name) { ApplyFont(name); });
    connect(grZeichen, &QTableWidget::currentCellChanged, this, [this] { ShowHint(); });
    connect(grZeichen, &QTableWidget::cellDoubleClicked, this, [this] { InsertCurrentChar(); });
    connect(BtnEinfuegen, &QPushButton::clicked, this, [this] { InsertCurrentChar(); });
    connect(BtnSchliessen, &QPushButton::clicked, this, &QDialog::reject);
    // The hint is a topmost window and would stay above other programs, so it goes when the
    // application becomes inactive. It returns only if this window is active and its grid has the
    // focus.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) {
            HideHint();
        } else if (isActiveWindow() && focusWidget() == grZeichen) {
            ShowHint();
        }
    });
    grZeichen->installEventFilter(this);
}

// Hiding the window saves nothing; this happens when the dialog is destroyed. The child widgets
// can still be read, since the base class deletes them later. x and y include the window frame, as
// move expects in PlaceWindow.
TCharMapDlg::~TCharMapDlg() {
    TZRRegIniFile& settings = Settings();
    settings.WriteInteger(kCharMapSection, "Left", x());
    settings.WriteInteger(kCharMapSection, "Top", y());
    settings.WriteBool(kCharMapSection, "AutoClose", cbFensterSchliessen->isChecked());
    settings.WriteText(kCharMapSection, "Font", cbFonts->currentText());
}

void TCharMapDlg::BuildLayout() {
    AssignStatusFont(this);
    setWindowTitle(QStringLiteral("Zeichentabelle"));
    cbFonts = Named(new QComboBox(this), "cbFonts");
    cbFonts->setMinimumWidth(200);
    MarkAsData(cbFonts);

    grZeichen = Named(new QTableWidget(kRows, kColumns, this), "grZeichen");
    grZeichen->horizontalHeader()->hide();
    grZeichen->verticalHeader()->hide();
    grZeichen->horizontalHeader()->setMinimumSectionSize(1);
    grZeichen->verticalHeader()->setMinimumSectionSize(1);
    grZeichen->horizontalHeader()->setDefaultSectionSize(kCharMapCellWidth);
    grZeichen->verticalHeader()->setDefaultSectionSize(kCharMapCellHeight);
    grZeichen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grZeichen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grZeichen->setSelectionMode(QAbstractItemView::SingleSelection);
    grZeichen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grZeichen->setShowGrid(true);
    grZeichen->setItemDelegate(new TCharMapCellPainter(this));
    const int frame = 2 * grZeichen->frameWidth();
    grZeichen->setFixedSize(kColumns * kCharMapCellWidth + frame, kRows * kCharMapCellHeight + frame);
    // ApplyFont writes to each cell's item without a null check, so the items have to exist before
    // the first font is applied.
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) grZeichen->setItem(row, column, new QTableWidgetItem);
    }

    cbFensterSchliessen = Named(new QCheckBox(QStringLiteral("Fenster nach jedem Einfügen schließen"), this), "cbFensterSchliessen");
    BtnEinfuegen = Named(new QPushButton(QStringLiteral("Einfügen"), this), "BtnEinfuegen");
    BtnEinfuegen->setDefault(true);
    BtnSchliessen = Named(new QPushButton(QStringLiteral("Schließen"), this), "BtnSchliessen");

    auto* fonts = new QHBoxLayout;
    fonts->addWidget(cbFonts);
    fonts->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbFensterSchliessen);
    buttons->addStretch(1);
    buttons->addWidget(BtnEinfuegen);
    buttons->addWidget(BtnSchliessen);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(fonts);
    layout->addWidget(grZeichen);
    layout->addLayout(buttons);
}

void TCharMapDlg::FillFontList() {
    const QSignalBlocker quiet(cbFonts);
    cbFonts->clear();
    cbFonts->addItems(CharSymbolFontList(QFontDatabase::families()));
}

void TCharMapDlg::ReadSettings(const QString& textFont) {
    const TZRRegIniFile& settings = Settings();
    cbFensterSchliessen->setChecked(settings.ReadBool(kCharMapSection, "AutoClose", true));
    // A text's font this system lacks ("Arial"): the face that draws the text.
    const QString textFace = textFont.isEmpty() || cbFonts->findText(textFont, Qt::MatchFixedString) >= 0
                                 ? textFont
                                 : QFontInfo(QFont(textFont)).family();
    // Without Wingdings the text's face, not a dingbat face standing in for it.
    const bool wingdings = cbFonts->findText(QString::fromLatin1(kCharMapDefaultFont), Qt::MatchFixedString) >= 0;
    // The third argument counts when no font is kept. Without Wingdings and with a text in a
    // missing Arial, it is the family that QFontInfo resolves for Arial.
    const QString saved = settings.ReadText(kCharMapSection, "Font",
                                            wingdings || textFace.isEmpty() ? QString::fromLatin1(kCharMapDefaultFont) : textFace);
    int index = cbFonts->findText(saved, Qt::MatchFixedString);
    if (index < 0 && saved.compare(QLatin1String(kCharMapDefaultFont), Qt::CaseInsensitive) == 0)
        index = cbFonts->findText(QString::fromLatin1(kCharMapDefaultFontStandIn), Qt::MatchFixedString);
    cbFonts->setCurrentIndex(index >= 0 ? index : (cbFonts->count() > 0 ? 0 : -1));
    // Called directly because the combo box is not connected yet; an empty list gives an empty
    // name.
    ApplyFont(cbFonts->currentText());
    grZeichen->setCurrentCell(0, 0);
    PlaceWindow(settings.ReadInteger(kCharMapSection, "Left", kNoPosition),
                settings.ReadInteger(kCharMapSection, "Top", kNoPosition));
}

// adjustSize comes first because centring needs the final size. Each coordinate falls back on its
// own when it is kNoPosition. On a 1920 x 1080 area at the origin, with its centre at (959, 539),
// a 540 x 200 window goes to (689, 439).
void TCharMapDlg::PlaceWindow(int left, int top) {
    adjustSize();
    QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // A position kept from a screen that is gone is not used.
    if (left != kNoPosition && top != kNoPosition && QGuiApplication::screenAt(QPoint(left + 20, top + 10)) == nullptr)
        left = top = kNoPosition;
    const QPoint centred = area.center() - QPoint(width() / 2, height() / 2);
    move(left != kNoPosition ? left : centred.x(), top != kNoPosition ? top : centred.y());
}

void TCharMapDlg::ApplyFont(const QString& name) {
    gridFont_ = QFont(name);
    gridFont_.setPointSize(kCharMapGridPoints);
    // The texts depend on the font: CharacterInFont may map the same code to a different character
    // in another font.
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column)
            grZeichen->item(row, column)->setText(CharMapCellText(name, CellCode(row, column)));
    }
    // Items whose text stays the same report no change, so the grid has to be told to repaint in
    // the new font.
    grZeichen->viewport()->update();
    if (HintWindow != nullptr && HintWindow->isVisible()) ShowHint();
}

// Row 2, column 5 gives 2 x 32 + 5 + 32 = 101, and the last cell gives 255. Without a current cell
// the table reports -1 for both, and so does this.
int TCharMapDlg::CellCode(int row, int column) {
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return -1;
    return row * kColumns + column + kFirstCode;
}

int TCharMapDlg::CurrentCode() const { return CellCode(grZeichen->currentRow(), grZeichen->currentColumn()); }

// The callback gets the cell's code, not the Unicode character drawn there, so the font name has
// to go with it. Hiding comes after the call and takes the hint along through hideEvent.
void TCharMapDlg::InsertCurrentChar() {
    const int code = CurrentCode();
    if (code < 0) return;
    if (OnInsertChar) OnInsertChar(this, GridFontName(), code);
    if (cbFensterSchliessen->isChecked()) hide();
}

// Reads cell, text and font anew, so the same call serves a new current cell, a new font and a
// moved window. The cell's rectangle is relative to the viewport, which therefore maps it.
void TCharMapDlg::ShowHint() {
    const int row = grZeichen->currentRow();
    const int column = grZeichen->currentColumn();
    if (!isVisible() || CellCode(row, column) < 0) {
        HideHint();
        return;
    }
    const QRect cell = grZeichen->visualRect(grZeichen->model()->index(row, column));
    HintWindow->ShowCentredAt(grZeichen->item(row, column)->text(), gridFont_,
                              grZeichen->viewport()->mapToGlobal(cell.center()));
}

void TCharMapDlg::HideHint() { HintWindow->hide(); }

bool TCharMapDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grZeichen) {
        if (event->type() == QEvent::FocusIn) ShowHint();
        if (event->type() == QEvent::FocusOut) HideHint();
    }
    return TLocalizerDialog::eventFilter(watched, event);
}

void TCharMapDlg::moveEvent(QMoveEvent* event) {
    TLocalizerDialog::moveEvent(event);
    // A visible hint does not follow its owner by itself and is placed again. HintWindow is null
    // until the constructor makes it, and events may come earlier.
    if (HintWindow != nullptr && HintWindow->isVisible()) ShowHint();
}

void TCharMapDlg::changeEvent(QEvent* event) {
    TLocalizerDialog::changeEvent(event);
    // Handles only the loss of activation; when the window becomes active again, the grid's
    // FocusIn brings the hint back.
    if (event->type() == QEvent::ActivationChange && HintWindow != nullptr && !isActiveWindow()) HideHint();
}

void TCharMapDlg::hideEvent(QHideEvent* event) {
    if (HintWindow != nullptr) HideHint();
    TLocalizerDialog::hideEvent(event);
}
