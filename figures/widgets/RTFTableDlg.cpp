/*
 * Edits a table whose cells hold RTF texts, in a grid that opens one live editor on the current
 * cell. Data holds the texts and the sizes that are handed back, while Grid shows them and fetches
 * and returns cell texts through callbacks, so inserting or deleting a row or column has to change
 * both alike. A format goes to the open editor, or, with no editor open, through a converter
 * without a window over the selected cells. Undo of the table works on snapshots taken before a
 * change, after the editor's own steps are used up. Data has to be filled before the first show,
 * which lays out the grid and records the state that OK compares with.
 */
#include "figures/widgets/RTFTableDlg.h"

#include "figures/TextLookSet.h"

#include "controls/QDXTBComboBox.h"
#include "controls/ZRColorPopupButton.h"
#include "figures/RTFText.h"
#include "figures/TextLookSet.h"
#include "figures/widgets/PropertyPageContainer.h"
#include "figures/widgets/RTFDrawGrid.h"
#include "figures/widgets/RichTextLookBar.h"
#include "foundation/Codepage1252.h"
#include "foundation/Localizer.h"
#include "foundation/ScaleCanvas.h"
#include "foundation/Stream.h"
#include "foundation/ZRRegIniFile.h"
#include "foundation/widgets/DialogStyle.h"
#include "foundation/widgets/NumberEntry.h"
#include "platform/gdi/PainterCanvas.h"
#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "richtext/editor/widgets/RtLettersLeftOutNote.h"
#include "richtext/model/RtUndoStack.h"

#include <QtCore/QFile>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <numeric>

namespace {

// RestorePlacement and SavePlacement share this section name; with another name the placement
// stored so far would no longer be found.
constexpr char kPlacementSection[] = "RTFTabelle";

// The table in its stored form. Edited compares two such byte sequences, so whatever SaveToStream
// writes counts as an edit when it differs, and nothing else does.
std::vector<uint8_t> TableBytes(const TRTFTabelleData& table) {
    TMemoryStream stream;
    table.SaveToStream(stream);
    return stream.Bytes();
}
constexpr QSize kDefaultTableDialogSize(800, 560);
// Grid sizes are in pixels. These two also stand in for a column or row whose stored size is zero
// or negative, and an empty cell asks for the default row height when rows are fitted.
constexpr int kDefaultGridColWidth = 100;
constexpr int kDefaultGridRowHeight = 45;
// The floor for a fitted row and also for the upper limit in FitRowHeights, so a very low window
// cannot push the limit below it.
constexpr int kLowestRow = 20;
const QColor kSelectedCellColor(0xF4, 0xDF, 0xC1);

QToolButton* TableToolButton(QWidget* parent, const char* name, const char* icon, const QString& hint) {
    auto* button = Named(new QToolButton(parent), name);
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setFixedSize(24, 24);
    // The pictures are in the program's resources (not in every test).
    const QString picture = QStringLiteral(":/icons/") + QLatin1String(icon);
    if (QFile::exists(picture)) button->setIcon(QIcon(picture));
    return button;
}

QToolButton* TableToggleButton(QWidget* parent, const char* name, const char* icon, const QString& hint) {
    QToolButton* button = TableToolButton(parent, name, icon, hint);
    button->setCheckable(true);
    return button;
}

QWidget* TableToolSpacer(QWidget* parent) {
    auto* spacer = new QWidget(parent);
    spacer->setFixedWidth(8);
    return spacer;
}

// Hints are written as "short|long". "Kopieren|Kopieren in Zwischenablage" gives "Kopieren"; a
// hint without a bar comes back whole.
QString ShortHintOf(const QString& hint) { return hint.section(QLatin1Char('|'), 0, 0); }

}  // namespace

// Shrinks first and moves afterwards: once the placement is no larger than the area, moving it in
// from one side cannot push it out at the other. In an area of 1920 x 1040 at 0,0, a window of 800
// x 560 at 1500,200 has its right edge at 2299; it moves to 1919, which puts the left edge at
// 1120.
QRect FitPlacementIntoArea(QRect placement, const QRect& area) {
    placement.setWidth(std::min(placement.width(), area.width()));
    placement.setHeight(std::min(placement.height(), area.height()));
    if (placement.right() > area.right()) placement.moveRight(area.right());
    if (placement.bottom() > area.bottom()) placement.moveBottom(area.bottom());
    if (placement.left() < area.left()) placement.moveLeft(area.left());
    if (placement.top() < area.top()) placement.moveTop(area.top());
    return placement;
}

// ---- building the window

TRTFTableDlg::TRTFTableDlg(QWidget* parent) : TLocalizerDialog(parent) {
    setObjectName(QStringLiteral("RTFTableDlg"));
    setWindowTitle(QStringLiteral("Tabelle"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    AssignStatusFont(this);
    // The converter gets the same preparation as the label text editors, because the texts it
    // writes in ConvertedCell go back into the cells beside those typed in the grid's editor.
    PrepareLabelTextEditor(converter_);

    Grid = Named(new TRTFDrawGrid(this), "Grid");
    Grid->SetDefaultColWidth(kDefaultGridColWidth);
    Grid->SetDefaultRowHeight(kDefaultGridRowHeight);
    // Data is still as constructed here. The caller fills it after construction, and LoadGridSizes
    // sets the real counts on the first show.
    Grid->SetColCount(Data.ColCount());
    Grid->SetRowCount(Data.RowCount());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildToolbar());
    layout->addWidget(Grid, 1);
    LettersNote = Named(new TRtLettersLeftOutNote(this), "LettersNote");
    layout->addWidget(LettersNote);
    FitNote = Named(new QLabel(this), "FitNote");
    FitNote->setWordWrap(true);
    FitNote->setMargin(6);
    FitNote->setAutoFillBackground(true);
    FitNote->setBackgroundRole(QPalette::ToolTipBase);
    FitNote->setForegroundRole(QPalette::ToolTipText);
    // Hidden until ShowFitNote finds a cell whose text the label would cut; while it is shown it
    // takes its height from the grid.
    FitNote->hide();
    layout->addWidget(FitNote);
    layout->addWidget(BuildBottomPanel());
    BuildMenus();
    ConnectGrid();
    resize(574, 407);
    RestorePlacement();
}

// Grid is a child widget and is destroyed only after this body and the dialog's members are gone.
// The editor's callbacks are cut first, so that none of them reaches a dialog that is half
// destroyed. The placement is saved here, which covers OK and Cancel alike.
TRTFTableDlg::~TRTFTableDlg() {
    if (Editor) {
        Editor->Attributes().OnCharacterAttrChange = nullptr;
        Editor->Attributes().OnParagraphAttrChange = nullptr;
        Editor->Core().OnSelectionChange = nullptr;
        disconnect(Editor, nullptr, this, nullptr);
    }
    SavePlacement();
}

// Builds both rows of tools and connects them. The handlers look up Grid and Editor when they run,
// not now, since no cell editor has been created at this point.
QWidget* TRTFTableDlg::BuildToolbar() {
    auto* panTop = Named(new QWidget(this), "panTop");
    panTop->setFixedHeight(64);
    auto* rows = new QVBoxLayout(panTop);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(4);
    auto* first = new QHBoxLayout;
    first->setSpacing(1);
    BtnAusschneiden = TableToolButton(panTop, "BtnAusschneiden", "ausschneiden.svg",
                                      QStringLiteral("Ausschneiden|Ausschneiden in Zwischenablage"));
    BtnKopieren = TableToolButton(panTop, "BtnKopieren", "kopieren.svg", QStringLiteral("Kopieren|Kopieren in Zwischenablage"));
    BtnEinfuegen = TableToolButton(panTop, "BtnEinfuegen", "einfuegen.svg", QStringLiteral("Einfügen|Einfügen aus Zwischenablage"));
    BtnUndo = TableToolButton(panTop, "BtnUndo", "zurueck.svg", QStringLiteral("Undo"));
    BtnUndo->setEnabled(false);
    BtnSpalteLinks = TableToolButton(panTop, "BtnSpalteLinks", "spaltelinks.svg", QStringLiteral("Spalte links einfügen"));
    BtnspalteRechts = TableToolButton(panTop, "BtnspalteRechts", "spalterechts.svg", QStringLiteral("Spalte rechts einfügen"));
    BtnSpalteLoeschen = TableToolButton(panTop, "BtnSpalteLoeschen", "spalteloeschen.svg", QStringLiteral("Spalte löschen"));
    BtnGleicheSpaltenbreite = TableToolButton(panTop, "BtnGleicheSpaltenbreite", "spaltenangleichen.svg",
                                              QStringLiteral("Spaltenbreiten angleichen"));
    BtnZeileOben = TableToolButton(panTop, "BtnZeileOben", "zeileoben.svg", QStringLiteral("Zeile oberhalb einfügen"));
    BtnZeileUnten = TableToolButton(panTop, "BtnZeileUnten", "zeileunten.svg", QStringLiteral("Zeile unterhalb einfügen"));
    BtnZeileLoeschen = TableToolButton(panTop, "BtnZeileLoeschen", "zeileloeschen.svg", QStringLiteral("Zeile löschen"));
    BtnGleicheZeilenhoehe = TableToolButton(panTop, "BtnGleicheZeilenhoehe", "zeilenangleichen.svg",
                                            QStringLiteral("Zeilenhöhen angleichen"));
    for (QWidget* w : {static_cast<QWidget*>(BtnAusschneiden), static_cast<QWidget*>(BtnKopieren),
                       static_cast<QWidget*>(BtnEinfuegen), TableToolSpacer(panTop), static_cast<QWidget*>(BtnUndo),
                       TableToolSpacer(panTop), static_cast<QWidget*>(BtnSpalteLinks), static_cast<QWidget*>(BtnspalteRechts),
                       static_cast<QWidget*>(BtnSpalteLoeschen), static_cast<QWidget*>(BtnGleicheSpaltenbreite),
                       TableToolSpacer(panTop), static_cast<QWidget*>(BtnZeileOben), static_cast<QWidget*>(BtnZeileUnten),
                       static_cast<QWidget*>(BtnZeileLoeschen), static_cast<QWidget*>(BtnGleicheZeilenhoehe)})
        first->addWidget(w);
    first->addStretch(1);

    auto* second = new QHBoxLayout;
    second->setSpacing(1);
    cbFont = Named(new TQDXTBFontComboBox(panTop), "cbFont");
    cbFont->SetPreviewText(QStringLiteral("Franz jagt im komplett verwahrlosten Taxi quer durch Bayern"));
    cbFont->setFixedWidth(189);
    cbSize = Named(new TQDXTBComboBox(panTop), "cbSize");
    cbSize->setEditable(true);
    for (int size : {5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 40, 44, 48, 52, 56, 60, 64, 72, 80, 88, 96})
        cbSize->addItem(QString::number(size));
    cbSize->setFixedWidth(49);
    cbFont->setToolTip(QStringLiteral("Schriftart"));
    cbSize->setToolTip(QStringLiteral("Schriftgröße"));
    colpopFont = Named(new TZRColorPopupButton(panTop), "colpopFont");
    colpopFont->SetColorButtonStyle(cbsFont);
    colpopFont->setToolTip(QStringLiteral("Textfarbe"));
    BtnFett = TableToggleButton(panTop, "BtnFett", "fett.svg", QStringLiteral("Fett"));
    BtnKursiv = TableToggleButton(panTop, "BtnKursiv", "kursiv.svg", QStringLiteral("Kursiv"));
    BtnUnderline = TableToggleButton(panTop, "BtnUnderline", "underline.svg", QStringLiteral("Unterstrichen"));
    BtnHLeft = TableToggleButton(panTop, "BtnHLeft", "hleft.svg", QStringLiteral("Linksbündig"));
    BtnHCenter = TableToggleButton(panTop, "BtnHCenter", "hcenter.svg", QStringLiteral("Zentriert"));
    BtnHRight = TableToggleButton(panTop, "BtnHRight", "hright.svg", QStringLiteral("Rechtsbündig"));
    BtnHFull = TableToggleButton(panTop, "BtnHFull", "hfull.svg", QStringLiteral("Blocksatz"));
    for (QWidget* w : {static_cast<QWidget*>(cbFont), static_cast<QWidget*>(cbSize), TableToolSpacer(panTop),
                       static_cast<QWidget*>(colpopFont), TableToolSpacer(panTop), static_cast<QWidget*>(BtnFett),
                       static_cast<QWidget*>(BtnKursiv), static_cast<QWidget*>(BtnUnderline), TableToolSpacer(panTop),
                       static_cast<QWidget*>(BtnHLeft), static_cast<QWidget*>(BtnHCenter), static_cast<QWidget*>(BtnHRight),
                       static_cast<QWidget*>(BtnHFull)})
        second->addWidget(w);
    second->addStretch(1);
    rows->addLayout(first);
    rows->addLayout(second);

    // The clipboard buttons work on the text in the open editor, not on whole cells.
    // GridSelectionChanged disables them while no editor is open, and the test here covers the
    // time before its first call.
    connect(BtnAusschneiden, &QToolButton::clicked, this, [this] { if (Grid->EditorMode() && Editor) Editor->CutToClipboard(); });
    connect(BtnKopieren, &QToolButton::clicked, this, [this] { if (Grid->EditorMode() && Editor) Editor->CopyToClipboard(); });
    connect(BtnEinfuegen, &QToolButton::clicked, this, [this] { if (Grid->EditorMode() && Editor) Editor->PasteFromClipboard(); });
    connect(BtnUndo, &QToolButton::clicked, this, [this] { BtnUndoClick(); });
    connect(BtnSpalteLinks, &QToolButton::clicked, this, [this] { BtnSpalteLinksClick(); });
    connect(BtnspalteRechts, &QToolButton::clicked, this, [this] { BtnSpalteRechtsClick(); });
    connect(BtnSpalteLoeschen, &QToolButton::clicked, this, [this] { BtnSpalteLoeschenClick(); });
    connect(BtnGleicheSpaltenbreite, &QToolButton::clicked, this, [this] { BtnGleicheSpaltenbreiteClick(); });
    connect(BtnZeileOben, &QToolButton::clicked, this, [this] { BtnZeileObenClick(); });
    connect(BtnZeileUnten, &QToolButton::clicked, this, [this] { BtnZeileUntenClick(); });
    connect(BtnZeileLoeschen, &QToolButton::clicked, this, [this] { BtnZeileLoeschenClick(); });
    connect(BtnGleicheZeilenhoehe, &QToolButton::clicked, this, [this] { BtnGleicheZeilenhoeheClick(); });
    connect(cbFont, &QComboBox::activated, this, [this] { cbFontChange(); });
    connect(cbSize, &QComboBox::activated, this, [this] { cbSizeChange(); });
    cbFont->AllowTypedNames([this] { cbFontChange(); });
    // A size sent with Return reaches the cells once, whether an item shows it or not.
    cbSize->TakeReturn([this] { cbSizeChange(); });
    colpopFont->OnColorChange = [this](int32_t color) { colpopFontColorChange(color); };
    colpopFont->OnMenuButtonClick = [this](int) {
        if (Updating) return;
        gdi::Color color = static_cast<gdi::Color>(colpopFont->Color());
        if (!PickColor(color, this)) return;
        colpopFont->SetColor(static_cast<int32_t>(color));
        colpopFontColorChange(static_cast<int32_t>(color));
    };
    // LookBar copies the control pointers, so this has to come after the boxes, the colour button
    // and the style buttons have been created.
    AddStyleKeys(*this, LookBar());
    connect(BtnFett, &QToolButton::clicked, this, [this](bool down) { ApplyStyle(afsBold, down); });
    connect(BtnKursiv, &QToolButton::clicked, this, [this](bool down) { ApplyStyle(afsItalic, down); });
    connect(BtnUnderline, &QToolButton::clicked, this, [this](bool down) { ApplyStyle(afsUnderline, down); });
    const std::pair<QToolButton*, uint8_t> alignments[] = {{BtnHLeft, 0}, {BtnHCenter, 1}, {BtnHRight, 2}, {BtnHFull, 3}};
    for (const auto& entry : alignments) {
        QToolButton* button = entry.first;
        const uint8_t alignment = entry.second;
        // The button toggles itself before this runs. A click on the one already down applies its
        // alignment once more; it does not take the alignment away.
        connect(button, &QToolButton::clicked, this, [this, button, alignment] {
            // One of the four at most is down.
            for (QToolButton* other : {BtnHLeft, BtnHCenter, BtnHRight, BtnHFull})
                if (other != button) other->setChecked(false);
            ApplyAlignment(alignment);
        });
    }
    return panTop;
}

QWidget* TRTFTableDlg::BuildBottomPanel() {
    auto* panBottom = Named(new QWidget(this), "panBottom");
    panBottom->setFixedHeight(40);
    auto* row = new QHBoxLayout(panBottom);
    row->setContentsMargins(5, 0, 5, 0);
    Label1 = Named(new QLabel(QStringLiteral("Klicken Sie mit der rechten Maustaste auf die einzelnen Zellen um weitere "
                                             "Optionen zu erhalten"),
                              panBottom),
                   "Label1");
    BtnOK = Named(new QPushButton(QStringLiteral("OK"), panBottom), "BtnOK");
    BtnAbbrechen = Named(new QPushButton(QStringLiteral("Abbrechen"), panBottom), "BtnAbbrechen");
    // Enter belongs to the cells (a new paragraph), not to OK.
    BtnOK->setAutoDefault(false);
    BtnAbbrechen->setAutoDefault(false);
    row->addWidget(Label1, 1);
    row->addWidget(BtnOK);
    row->addWidget(BtnAbbrechen);
    connect(BtnOK, &QPushButton::clicked, this, [this] { accept(); });
    connect(BtnAbbrechen, &QPushButton::clicked, this, [this] { reject(); });
    return panBottom;
}

// The action belongs to the menu and goes with it. The dialog is the context of the connection, so
// the item does nothing once the dialog is gone.
QAction* TRTFTableDlg::MenuItem(QMenu* menu, const char* name, const QString& text, const std::function<void()>& run) {
    auto* action = Named(new QAction(text, menu), name);
    menu->addAction(action);
    connect(action, &QAction::triggered, this, run);
    return action;
}

void TRTFTableDlg::BuildMenus() {
    pmZelle = Named(new QMenu(this), "pmZelle");
    MenuItem(pmZelle, "mnuZelleLinksAusrichten", QStringLiteral("Zelle linksbündig ausrichten"), [this] { AlignCurrentCell(0); });
    MenuItem(pmZelle, "mnuZelleZentriertAusrichten", QStringLiteral("Zelle zentriert ausrichten"), [this] { AlignCurrentCell(1); });
    MenuItem(pmZelle, "mnuZelleRechtsAusrichten", QStringLiteral("Zelle rechtsbündig ausrichten"), [this] { AlignCurrentCell(2); });
    MenuItem(pmZelle, "mnuZelleBlocksatzAusrichten", QStringLiteral("Zelle im Blocksatz ausrichten"), [this] { AlignCurrentCell(3); });
    pmZelle->addSeparator();
    // The column or row is read when the item is chosen, not when the menu is built.
    // GridContextClick therefore makes the clicked cell current before it opens a menu. The right
    // and lower variants pass an index one further, which may equal the count and then appends.
    const auto columnLeft = [this] { InsertGridColumn(Grid->Col()); };
    const auto columnRight = [this] { InsertGridColumn(Grid->Col() + 1); };
    const auto columnDelete = [this] { DeleteGridColumn(Grid->Col()); };
    const auto rowAbove = [this] { InsertGridRow(Grid->Row()); };
    const auto rowBelow = [this] { InsertGridRow(Grid->Row() + 1); };
    const auto rowDelete = [this] { DeleteGridRow(Grid->Row()); };
    MenuItem(pmZelle, "mnuSpalteLinksEinfuegen", QStringLiteral("Spalte links einfügen"), columnLeft);
    MenuItem(pmZelle, "mnuSpalteRechtsEinfuegen", QStringLiteral("Spalte rechts einfügen"), columnRight);
    MenuItem(pmZelle, "mnuSpalteLoeschen", QStringLiteral("Aktuelle Spalte löschen"), columnDelete);
    pmZelle->addSeparator();
    MenuItem(pmZelle, "mnuZeileOberhalbEinfuegen", QStringLiteral("Zeile oberhalb einfügen"), rowAbove);
    MenuItem(pmZelle, "mnuZeileUnterhalbEinfuegen", QStringLiteral("Zeile unterhalb einfügen"), rowBelow);
    MenuItem(pmZelle, "mnuZeileLoeschen", QStringLiteral("Aktuelle Zeile löschen"), rowDelete);

    pmSpalte = Named(new QMenu(this), "pmSpalte");
    MenuItem(pmSpalte, "mnuSpalteLinksbuendig", QStringLiteral("Spalte linksbündig ausrichten"), [this] { AlignCurrentColumn(0); });
    MenuItem(pmSpalte, "mnuSpalteZentriert", QStringLiteral("Spalte zentriert ausrichten"), [this] { AlignCurrentColumn(1); });
    MenuItem(pmSpalte, "mnuSpalteRechtsBuendig", QStringLiteral("Spalte rechtsbündig ausrichten"), [this] { AlignCurrentColumn(2); });
    MenuItem(pmSpalte, "mnuSpalteBlocksatz", QStringLiteral("Spalte im Blocksatz ausrichten"), [this] { AlignCurrentColumn(3); });
    pmSpalte->addSeparator();
    MenuItem(pmSpalte, "mnuSpalteLinksEinfuegen2", QStringLiteral("Spalte links einfügen"), columnLeft);
    MenuItem(pmSpalte, "mnuSpalteRechtsEinfuegen2", QStringLiteral("Spalte rechts einfügen"), columnRight);
    MenuItem(pmSpalte, "mnuSpalteLoeschen2", QStringLiteral("Aktuelle Spalte löschen"), columnDelete);

    pmZeile = Named(new QMenu(this), "pmZeile");
    MenuItem(pmZeile, "mnuZeileOberhalbEinfuegen2", QStringLiteral("Zeile oberhalb einfügen"), rowAbove);
    MenuItem(pmZeile, "mnuZeileUnterhalbEinfuegen2", QStringLiteral("Zeile unterhalb einfügen"), rowBelow);
    MenuItem(pmZeile, "mnuZeileLoeschen2", QStringLiteral("Aktuelle Zeile löschen"), rowDelete);
}

// The grid is given no cell texts of its own here: it asks for a text when it opens the editor and
// hands it back through GridSetEditText, and painting reads Data as well. That is why changes made
// directly in Data need a repaint or a reopened editor to show.
void TRTFTableDlg::ConnectGrid() {
    Grid->OnDrawCell = [this](QPainter& painter, int col, int row, const QRect& rect, bool selected) {
        GridDrawCell(painter, col, row, rect, selected);
    };
    Grid->OnGetEditText = [this](int col, int row) { return Data.GetCellText(col, row); };
    Grid->OnSetEditText = [this](int col, int row, const std::string& text) { GridSetEditText(col, row, text); };
    Grid->OnEditorCreated = [this] { GridEditorCreated(); };
    Grid->OnEditorMouseDown = [this](QMouseEvent* event) {
        if (event->button() == Qt::RightButton) pmZelle->popup(event->globalPosition().toPoint());
    };
    // Only Data gets the new last row here, after the snapshot for undo; setting accept leaves the
    // matching row in the grid to the grid itself. Calling InsertGridRow instead would add the row
    // there as well.
    Grid->OnWantAddRow = [this](bool& accept) {
        PushUndo();
        accept = true;
        Data.InsertRow(Data.RowCount());
    };
    Grid->OnSelectionChanged = [this] { GridSelectionChanged(); };
    Grid->OnKeyDown = [this](int key, Qt::KeyboardModifiers modifiers) { return GridKeyDown(key, modifiers); };
    Grid->OnContextClick = [this](int col, int row, const QPoint& at) { GridContextClick(col, row, at); };
}

// ---- placement

QRect DefaultTablePlacement(const QRect& owner) {
    // The default size, cut down to the owner where that is smaller, and centred on it. An owner
    // of 1920 x 1080 gives 800 x 560; one of 600 x 400 gives 600 x 400.
    const QSize size(std::min(kDefaultTableDialogSize.width(), owner.width()),
                     std::min(kDefaultTableDialogSize.height(), owner.height()));
    QRect placement(QPoint(0, 0), size);
    placement.moveCenter(owner.center());
    return placement;
}

// Each of the four values falls back on its own, so a partly stored placement still works. The
// result is fitted into the primary screen's available area, which brings a window back into view
// that was stored on a larger screen or beyond its edge.
void TRTFTableDlg::RestorePlacement() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect area = screen ? screen->availableGeometry() : desktop;
    // Without a stored placement the window opens in its own size over its
    // owner (the owner may fill the screen; this window need not).
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect fallback = DefaultTablePlacement(owner ? owner->frameGeometry() : area);
    const TZRRegIniFile& settings = Settings();
    const QRect placement(settings.ReadInteger(kPlacementSection, "Left", fallback.left()),
                          settings.ReadInteger(kPlacementSection, "Top", fallback.top()),
                          settings.ReadInteger(kPlacementSection, "Width", fallback.width()),
                          settings.ReadInteger(kPlacementSection, "Height", fallback.height()));
    const QRect fitted = FitPlacementIntoArea(placement, area);
    move(fitted.topLeft());
    resize(fitted.size());
}

// The position includes the window frame and the size does not, which is just what move and resize
// take in RestorePlacement. Storing the frame's size instead would make the window grow with every
// opening.
void TRTFTableDlg::SavePlacement() {
    TZRRegIniFile& settings = Settings();
    settings.WriteInteger(kPlacementSection, "Left", x());
    settings.WriteInteger(kPlacementSection, "Top", y());
    settings.WriteInteger(kPlacementSection, "Width", width());
    settings.WriteInteger(kPlacementSection, "Height", height());
}

// ---- sizes

void TRTFTableDlg::showEvent(QShowEvent* event) {
    TLocalizerDialog::showEvent(event);
    // The layout runs once. On a later show it would replace the row heights the user has set and
    // take the edited table as the state to compare with.
    if (shownOnce_) return;
    shownOnce_ = true;
    // Data is filled between construction and the first show, so its look for new cells is known
    // only now.
    Grid->EmptyCellLook = Data.NewCellLook;
    // The note takes its room before the rows are fitted into the grid's height.
    ShowFitNote();
    // The grid's viewport has its final height only after the layout has been applied, and
    // FitRowHeights takes its limit from that height.
    layout()->activate();
    LoadGridSizes();
    FitRowHeights();
    // Both records are taken after the fitting and before the editor opens. Fitted heights
    // therefore do not count as an edit, while everything the user does afterwards is compared
    // with this state.
    handedTable_ = TableBytes(Data);
    laidOutSizes_ = GridSizes();
    if (Grid->ColCount() > 0 && Grid->RowCount() > 0) {
        Grid->SetCurrent(0, 0);
        Grid->SetEditorMode(true);
    }
}

// Used on opening and after an undo. The first column speaks for all columns, and the first row
// for all rows: if it was never laid out, the others are not read either. On opening, the heights
// set here are replaced by FitRowHeights; after an undo they stay.
void TRTFTableDlg::LoadGridSizes() {
    Grid->SetColCount(Data.ColCount());
    Grid->SetRowCount(Data.RowCount());
    // A column or row the dialog never laid out keeps the grid's default size.
    if (Data.ColCount() > 0 && Data.GetDialogColWidth(0) != TRTFTabelleData::kNotLaidOut) {
        for (int i = 0; i < Data.ColCount(); ++i) {
            const int px = Data.GetDialogColWidth(i);
            Grid->SetColWidth(i, px > 0 ? px : kDefaultGridColWidth);
        }
    }
    if (Data.RowCount() > 0 && Data.GetDialogRowHeight(0) != TRTFTabelleData::kNotLaidOut) {
        for (int i = 0; i < Data.RowCount(); ++i) {
            const int px = Data.GetDialogRowHeight(i);
            Grid->SetRowHeight(i, px > 0 ? px : kDefaultGridRowHeight);
        }
    }
}

// Pixels per millimetre from the vertical resolution, used for both directions so that measured
// and painted texts have the same scale. At 96 dots per inch this is 96 / 25.4, about 3.78.
float TRTFTableDlg::DotsPerMM() const { return static_cast<float>(logicalDpiY()) / 25.4f; }

// The height in pixels the text needs when broken at the given width. Two lines of 5 mm each, plus
// the spare line of 5 mm, make 15 mm; at 96 dots per inch that is 56.7, rounded up to 57. An
// unreadable text counts as 0, so it does not make its row higher.
int TRTFTableDlg::MeasureTextHeight(const std::string& rtf, int widthPx) {
    try {
        cellPainter_.SetRTF(rtf);
    } catch (const std::exception&) {
        return 0;
    }
    cellPainter_.BreakLines(static_cast<float>(widthPx) / DotsPerMM());
    float height = 0;
    for (const TRTFLine& line : cellPainter_.Lines) height += line.Height;
    // Room for one more line under the text, where the caret goes on typing.
    if (!cellPainter_.Lines.empty()) height += cellPainter_.Lines.back().Height;
    return static_cast<int>(std::ceil(height * DotsPerMM()));
}

// Each row becomes as high as its most demanding cell, within limits. A text measured at 57 pixels
// asks for 59 and an empty cell for 45, so a row with both gets 59. With a viewport 300 pixels
// high no row gets more than 290, which lets one very long text leave the row's end within reach.
// The widths have to be set before, since they decide where lines break.
void TRTFTableDlg::FitRowHeights() {
    const int highest = std::max(kLowestRow, Grid->viewport()->height() - 10);
    for (int row = 0; row < Data.RowCount(); ++row) {
        int h = kLowestRow;
        for (int col = 0; col < Data.ColCount(); ++col) {
            const std::string& text = Data.GetCellText(col, row);
            if (text.empty()) h = std::max(h, kDefaultGridRowHeight);
            else h = std::max(h, MeasureTextHeight(text, Grid->ColWidth(col)) + 2);
        }
        Grid->SetRowHeight(row, std::min(h, highest));
    }
}

// Copies the pixel sizes from the grid into Data. Both counts are checked because grid and table
// are changed one after the other and may differ for a moment.
void TRTFTableDlg::StoreDialogSizes() {
    for (int i = 0; i < Data.ColCount() && i < Grid->ColCount(); ++i) Data.SetDialogColWidth(i, Grid->ColWidth(i));
    for (int i = 0; i < Data.RowCount() && i < Grid->RowCount(); ++i) Data.SetDialogRowHeight(i, Grid->RowHeight(i));
}

// ---- painting and the cell texts

void TRTFTableDlg::GridDrawCell(QPainter& painter, int col, int row, const QRect& rect, bool selected) {
    // The background is painted before anything can return, so a cell without a readable text
    // still covers what was there before.
    painter.fillRect(rect, selected ? kSelectedCellColor : QColor(Qt::white));
    // InsertGridColumn and InsertGridRow enlarge the grid before the table, so a cell may be
    // painted that Data does not have yet.
    if (col >= Data.ColCount() || row >= Data.RowCount()) return;
    const std::string& text = Data.GetCellText(col, row);
    if (text.empty()) return;
    try {
        cellPainter_.SetRTF(text);
    } catch (const std::exception&) {
        return;  // an unreadable cell shows empty and keeps its text
    }
    // The clip keeps a text that is too high for its row out of the cells below; restore lifts it
    // again for the next cell.
    painter.save();
    painter.setClipRect(rect);
    gdi::PainterCanvas device(painter, gdi::DeviceKind::Screen, gdi::ScreenCaps());
    TScaleCanvas canvas(&device);
    const float dotsPerMM = DotsPerMM();
    canvas.SetResolutionX(dotsPerMM);
    canvas.SetResolutionY(dotsPerMM);
    // A pixel of room at either side, as the editor leaves it.
    canvas.SetDeviceOffsetX(-(rect.left() + 1));
    canvas.SetDeviceOffsetY(-rect.top());
    // Size in millimetres, less the pixel at either side: a cell 100 pixels wide at 96 dots per
    // inch leaves 98 / 3.78, about 25.9 mm. DrawCell is given the centre of the cell, hence the
    // halves.
    const float w = static_cast<float>(rect.width() - 2) / dotsPerMM, h = static_cast<float>(rect.height()) / dotsPerMM;
    cellPainter_.DrawCell(canvas, w / 2, h / 2, w, h, 0);
    painter.restore();
}

void TRTFTableDlg::GridSetEditText(int col, int row, const std::string& text) {
    // The editor hands its text back whenever it closes. An equal text is dropped here, so merely
    // walking through the cells adds no undo steps and does not make the table count as edited.
    if (col >= Data.ColCount() || row >= Data.RowCount() || text == Data.GetCellText(col, row)) return;
    // The snapshot has to come before the new text is stored, or undo would bring back the text
    // just typed. During UndoTable nothing is pushed, though the text is still stored.
    PushUndo();
    Data.SetCellText(col, row, text);
    ShowFitNote();
}

// ---- the cells' texts on the label

bool TRTFTableDlg::CellTextLeftOut(int col, int row, const std::string& text) {
    if (text.empty()) return false;
    // Cells are numbered row by row: column 2 in row 1 of a table with 4 columns has slot 2 + 1 *
    // 4 = 6. The list grows when a slot is first needed and is not rearranged when columns or rows
    // come and go.
    const size_t slot = static_cast<size_t>(col) + static_cast<size_t>(row) * static_cast<size_t>(Data.ColCount());
    if (cellFits_.size() <= slot) cellFits_.resize(slot + 1);
    TCellFit& fit = cellFits_[slot];
    const float width = Data.CellTextWidth(col), height = Data.CellTextHeight(row);
    // The answer holds only for the same text in the same space, so all three are compared. This
    // also sorts out slots that belong to another cell after an insertion or deletion. The widths
    // and heights are those of the table, not the grid's pixels, so dragging a grid line does not
    // count here.
    if (fit.text == text && fit.width == width && fit.height == height) return fit.leftOut;
    bool leftOut = false;
    try {
        fitMeasurer_.SetRTF(text);
        leftOut = Data.LeavesTextOut(fitMeasurer_, col, row);
    } catch (const std::exception&) {
        // An unreadable text draws as an empty cell: nothing of it is left out.
    }
    fit = {text, width, height, leftOut};
    return leftOut;
}

bool TRTFTableDlg::SomeTextLeftOut() {
    // The editor's text goes to the current cell when the editor leaves it;
    // until the user changes it, it is the cell's.
    const bool typing = Grid->EditorMode() && Editor && Editor->Core().Modified();
    // Stops at the first cell that loses text, since the note is the same for one cell or many.
    // This runs on every change in the editor; the remembered results keep it from measuring the
    // unchanged cells again.
    for (int row = 0; row < Data.RowCount(); ++row) {
        for (int col = 0; col < Data.ColCount(); ++col) {
            const bool edited = typing && col == Grid->Col() && row == Grid->Row();
            if (CellTextLeftOut(col, row, edited ? Editor->GetText() : Data.GetCellText(col, row))) return true;
        }
    }
    return false;
}

void TRTFTableDlg::ShowFitNote() {
    if (!SomeTextLeftOut()) {
        FitNote->hide();
        return;
    }
    FitNote->setText(LocalizedText("IDS_RTFTABELLE1"));
    FitNote->show();
}

// ---- undo

void TRTFTableDlg::PushUndo() {
    // RestoringUndo is also set while several columns or rows are deleted, so that the one
    // snapshot taken beforehand covers them all.
    if (RestoringUndo) return;
    // The grid's current sizes go into Data first and so become part of the snapshot; without
    // this, UndoTable would bring back old column widths along with the texts.
    StoreDialogSizes();
    TMemoryStream stream;
    Data.SaveToStream(stream);
    UndoList.push_back(stream.Bytes());
    BtnUndo->setEnabled(true);
}

// Closing the editor hands its text to Data, which would normally push a snapshot. With
// RestoringUndo set none is added, so the last entry is still the one to load, and the load then
// replaces the text just handed back. The editor is reopened only after Data and the grid sizes
// are restored, so it reads the restored cell.
void TRTFTableDlg::UndoTable() {
    if (UndoList.empty()) return;
    RestoringUndo = true;
    const bool editing = Grid->EditorMode();
    Grid->SetEditorMode(false);
    TMemoryStream stream(UndoList.back());
    Data.LoadFromStream(stream);
    LoadGridSizes();
    Grid->RepaintAll();
    Grid->SetEditorMode(editing);
    UndoList.pop_back();
    BtnUndo->setEnabled(!UndoList.empty());
    RestoringUndo = false;
    ShowFitNote();
}

// There are two levels of undo: as long as the open editor has steps of its own these are taken
// back one by one, and after that the whole table goes back by one snapshot.
void TRTFTableDlg::BtnUndoClick() {
    if (Grid->EditorMode() && Editor && Editor->Text().GetUndoStack().UndoGroupCount() > 0) {
        Editor->Core().Undo();
        return;
    }
    UndoTable();
}

// True means the key is dealt with; false leaves it to the grid or the editor. Delete empties
// cells only while no editor is open, because in the editor it removes characters.
bool TRTFTableDlg::GridKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Z && modifiers == Qt::ControlModifier) {
        // The editor undoes its own typing first.
        if (Grid->EditorMode() && Editor && Editor->Text().GetUndoStack().UndoGroupCount() > 0) return false;
        UndoTable();
        return true;
    }
    if (key == Qt::Key_Delete && modifiers == Qt::NoModifier && !Grid->EditorMode()) {
        ClearSelectedCells();
        return true;
    }
    return false;
}

void TRTFTableDlg::ClearSelectedCells() {
    PushUndo();
    const QRect cells = Grid->Selection();
    // The right and bottom edges of a QRect are inclusive, so a single selected cell has top equal
    // to bottom and the loop still runs once.
    for (int row = cells.top(); row <= cells.bottom() && row < Data.RowCount(); ++row)
        for (int col = cells.left(); col <= cells.right() && col < Data.ColCount(); ++col) Data.SetCellText(col, row, {});
    Grid->RepaintAll();
    ShowFitNote();
}

// ---- formats

std::string TRTFTableDlg::ConvertedCell(int col, int row, const std::function<void(TRtSetModeControl&)>& change) {
    // The converter is shared by all cells, so it is emptied first: for an empty cell no text is
    // set, and the previous cell's text would otherwise remain in it. The result is returned and
    // not stored; the caller writes it into Data.
    converter_.Clear();
    const std::string& text = Data.GetCellText(col, row);
    if (!text.empty()) converter_.SetText(text);
    // The attribute object reports the look of the cell's first character.
    converter_.CancelSelection();
    converter_.KeyDown(Qt::Key_Home, Qt::ControlModifier);
    converter_.UpdateInsertAttr();
    // The attribute setters work on the selection, so selecting everything makes the change reach
    // the whole cell. It follows the move to the start, which would cancel it.
    converter_.SelectAll();
    change(converterAttributes_);
    return converter_.GetText();
}

// With the editor open, the change goes to its selection or typing position and reaches Data when
// the editor closes, so no table snapshot is taken here. Otherwise one snapshot covers all
// selected cells, and each is converted as a whole.
void TRTFTableDlg::ApplyFormat(const std::function<void(TRtSetModeControl&)>& change) {
    if (Updating) return;
    if (Grid->EditorMode() && Editor) {
        change(Editor->Attributes());
        return;
    }
    PushUndo();
    const QRect cells = Grid->Selection();
    for (int row = cells.top(); row <= cells.bottom() && row < Data.RowCount(); ++row)
        for (int col = cells.left(); col <= cells.right() && col < Data.ColCount(); ++col)
            Data.SetCellText(col, row, ConvertedCell(col, row, change));
    Grid->RepaintAll();
    ShowFitNote();
}

// Without a chosen name nothing changes. Picking from the box takes the focus away from the cell;
// it is given back so that typing goes on there.
void TRTFTableDlg::cbFontChange() {
    if (Updating) return;
    const std::optional<std::string> name = ChosenFontName(*cbFont);
    if (!name) return;
    ApplyFormat([&](TRtSetModeControl& attributes) { attributes.SetFontName(*name); });
    if (Editor && Grid->EditorMode()) Editor->setFocus();
}

void TRTFTableDlg::cbSizeChange() {
    if (Updating) return;
    // An empty box, as a selection of several sizes shows it, keeps every size.
    if (cbSize->currentText().trimmed().isEmpty()) {
        GridSelectionChanged();
        if (Editor && Grid->EditorMode()) Editor->setFocus();
        return;
    }
    // Sizes from 1 up to the editor's limit are accepted; with no value returned, the cells keep
    // their sizes.
    const std::optional<int32_t> points = ReadWholeNumber(*cbSize, cbSize->currentText(), 1, TRtSetModeControl::kMaxPoints);
    if (!points) return;
    ApplyFormat([&](TRtSetModeControl& attributes) { attributes.SetSize(*points); });
    if (Editor && Grid->EditorMode()) Editor->setFocus();
}

void TRTFTableDlg::colpopFontColorChange(int32_t color) {
    if (color < 0) return;
    ApplyFormat([&](TRtSetModeControl& attributes) {
        // A colour index belongs to the colour table of one text, so it is looked up for each cell
        // and not once for all. Catching inside the change lets the remaining cells still take the
        // colour when one table is full.
        try {
            attributes.SetColor(attributes.RGBToColorIndex(static_cast<uint32_t>(color), true));
        } catch (const EInvalidRtColor&) {
            // The colour table is full: the text keeps its colour.
        }
    });
}

// Only the given style bit is set or cleared: making a selection bold leaves its italic and
// underlined parts as they are.
void TRTFTableDlg::ApplyStyle(uint32_t bit, bool down) {
    ApplyFormat([&](TRtSetModeControl& attributes) { attributes.SetStyleBits(bit, down); });
}

void TRTFTableDlg::ApplyAlignment(uint8_t alignment) {
    ApplyFormat([&](TRtSetModeControl& attributes) { attributes.SetAlignment(alignment); });
}

// For the current cell the editor is closed first, so that its typed text is in Data before the
// conversion, and opened again to show the result. If it stayed open, it would later write its old
// text over the aligned one. Callers take the snapshot themselves, so that a whole column is one
// step.
void TRTFTableDlg::ApplyCellAlignment(int col, int row, uint8_t alignment) {
    const bool current = col == Grid->Col() && row == Grid->Row();
    if (current) Grid->SetEditorMode(false);
    Data.SetCellText(col, row, ConvertedCell(col, row, [&](TRtSetModeControl& a) { a.SetAlignment(alignment); }));
    if (current) Grid->SetEditorMode(true);
    else Grid->RepaintCell(col, row);
    ShowFitNote();
}

void TRTFTableDlg::AlignCurrentCell(uint8_t alignment) {
    PushUndo();
    ApplyCellAlignment(Grid->Col(), Grid->Row(), alignment);
}

void TRTFTableDlg::AlignCurrentColumn(uint8_t alignment) {
    PushUndo();
    const int col = Grid->Col();
    for (int row = 0; row < Data.RowCount(); ++row) ApplyCellAlignment(col, row, alignment);
}

// ---- showing the editor's attributes

void TRTFTableDlg::GridEditorCreated() {
    Editor = Grid->Editor();
    // Runs when the grid reports a new editor, so the note and all callbacks have to be attached
    // to that one.
    LettersNote->Follow(*Editor);
    Editor->Attributes().OnCharacterAttrChange = [this] { EditorCharAttrChange(); };
    Editor->Attributes().OnParagraphAttrChange = [this] { EditorParAttrChange(); };
    Editor->Core().OnSelectionChange = [this] {
        EditorCharAttrChange();
        EditorParAttrChange();
    };
    // An undo or redo in the cell changes its look without a cursor key.
    connect(Editor, &TRtCustomRtfEdit::Changed, this, [this] {
        EditorCharAttrChange();
        EditorParAttrChange();
        ShowFitNote();
    });
    // The callbacks report changes from here on; these calls show the look the cell starts with.
    EditorCharAttrChange();
    EditorParAttrChange();
}

TRichTextLookBar TRTFTableDlg::LookBar() const {
    return {cbFont, cbSize, colpopFont, BtnFett, BtnKursiv, BtnUnderline};
}

// While the controls are being set, Updating makes their handlers return early. Without it,
// showing a look could be taken for a choice by the user and be written back into the text.
void TRTFTableDlg::EditorCharAttrChange() {
    if (!Editor || Updating) return;
    Updating = true;
    ShowRichTextLook(Editor->Attributes(), LookBar());
    Updating = false;
}

void TRTFTableDlg::EditorParAttrChange() {
    if (!Editor || Updating) return;
    Updating = true;
    // Uses the same numbers as the buttons in BuildToolbar: 0 left, 1 centred, 2 right, 3
    // justified. Any other value leaves all four up.
    const uint8_t alignment = Editor->Attributes().GetAlignment();
    BtnHLeft->setChecked(alignment == 0);
    BtnHCenter->setChecked(alignment == 1);
    BtnHRight->setChecked(alignment == 2);
    BtnHFull->setChecked(alignment == 3);
    Updating = false;
}

// With an open editor the tools show the look at its cursor. Otherwise the alignment buttons are
// all raised, because no common alignment is worked out for several cells, and the font, size and
// styles come from the selected cells.
void TRTFTableDlg::GridSelectionChanged() {
    const bool editing = Grid->EditorMode();
    for (QToolButton* button : {BtnAusschneiden, BtnKopieren, BtnEinfuegen}) button->setEnabled(editing);
    if (editing) {
        EditorCharAttrChange();
        EditorParAttrChange();
        return;
    }
    Updating = true;
    for (QToolButton* button : {BtnHLeft, BtnHCenter, BtnHRight, BtnHFull}) button->setChecked(false);
    Updating = false;
    ShowSelectedCellsLook();
}

void TRTFTableDlg::ShowSelectedCellsLook() {
    TTextLookSet looks;
    // Starts with every bit set, and each cell can only take bits away. A bold italic cell
    // followed by a bold one leaves just bold, so a style button is down when all the cells have
    // that style.
    uint32_t sharedStyle = UINT32_MAX;
    const QRect cells = Grid->Selection();
    for (int row = std::max(cells.top(), 0); row <= cells.bottom() && row < Data.RowCount(); ++row) {
        for (int col = std::max(cells.left(), 0); col <= cells.right() && col < Data.ColCount(); ++col) {
            converter_.Clear();
            const std::string& text = Data.GetCellText(col, row);
            // An empty cell counts with the look its first typed text would get, so it can make a
            // selection differ just as a filled one can.
            if (text.empty()) {
                ApplyRTFProperty(converterAttributes_, Data.NewCellLook);
            } else {
                converter_.SetText(text);
                converter_.SelectAll();
            }
            looks.Add(converterAttributes_.GetSelectionFontName(), converterAttributes_.GetSelectionSize());
            sharedStyle &= converterAttributes_.GetSelectionStyle();
        }
    }
    // No cell of the table lies in the selection: the tools stay as they are, since the untouched
    // mask would otherwise show every style as on.
    if (looks.Empty()) return;
    Updating = true;
    ShowFontAndSize(LookBar(), looks.FontName(), looks.Size());
    BtnFett->setChecked(sharedStyle & afsBold);
    BtnKursiv->setChecked(sharedStyle & afsItalic);
    BtnUnderline->setChecked(sharedStyle & afsUnderline);
    Updating = false;
}

// A negative column means the click was on a row's header, a negative row that it was on a
// column's header; the corner, with both negative, has no menu. A click beside row 3 makes cell
// 0,3 current and opens the row menu, whose items then read that row from the grid.
void TRTFTableDlg::GridContextClick(int col, int row, const QPoint& globalPos) {
    if (col < 0 && row < 0) return;
    Grid->SetCurrent(std::max(col, 0), std::max(row, 0));
    if (col < 0) pmZeile->popup(globalPos);
    else if (row < 0) pmSpalte->popup(globalPos);
    else pmZelle->popup(globalPos);
}

// ---- columns and rows

void TRTFTableDlg::InsertGridColumn(int col) {
    PushUndo();
    // Closing the editor before the columns move stores its text under the old position.
    // Afterwards the same number could mean another column, and the text would land in the wrong
    // cell.
    Grid->SetEditorMode(false);
    Grid->InsertColumnAt(col);
    // Grid and table get the column at the same index; without this step every cell to the right
    // would show its neighbour's text.
    Data.InsertCol(col);
    Grid->RepaintAll();
    Grid->SetEditorMode(true);
    ShowFitNote();
}

void TRTFTableDlg::InsertGridRow(int row) {
    PushUndo();
    Grid->SetEditorMode(false);
    Grid->InsertRowAt(row);
    Data.InsertRow(row);
    Grid->RepaintAll();
    Grid->SetEditorMode(true);
    ShowFitNote();
}

void TRTFTableDlg::DeleteGridColumn(int col) {
    // The last column cannot be deleted, so there is a cell left for the editor to open on.
    if (Grid->ColCount() <= 1) return;
    PushUndo();
    Grid->SetEditorMode(false);
    Grid->DeleteColumn(col);
    Data.DeleteCol(col);
    // Deleting the last column leaves the old index past the end: removing column 2 of 3 makes
    // column 1 current. In other places the column that moved up becomes current.
    Grid->SetCurrent(std::min(col, Grid->ColCount() - 1), Grid->Row());
    Grid->RepaintAll();
    Grid->SetEditorMode(true);
    ShowFitNote();
}

void TRTFTableDlg::DeleteGridRow(int row) {
    if (Grid->RowCount() <= 1) return;
    PushUndo();
    Grid->SetEditorMode(false);
    Grid->DeleteRow(row);
    Data.DeleteRow(row);
    // The same correction for rows, keeping the current column: after the bottom row is deleted,
    // the row above it becomes current.
    Grid->SetCurrent(Grid->Col(), std::min(row, Grid->RowCount() - 1));
    Grid->RepaintAll();
    Grid->SetEditorMode(true);
    ShowFitNote();
}

void TRTFTableDlg::BtnSpalteLinksClick() {
    // With cells selected, a single column goes in beside the outer edge of the selection, however
    // many columns it covers.
    InsertGridColumn(Grid->EditorMode() ? Grid->Col() : Grid->Selection().left());
}

void TRTFTableDlg::BtnSpalteRechtsClick() {
    InsertGridColumn(Grid->EditorMode() ? Grid->Col() + 1 : Grid->Selection().right() + 1);
}

void TRTFTableDlg::BtnZeileObenClick() { InsertGridRow(Grid->EditorMode() ? Grid->Row() : Grid->Selection().top()); }

void TRTFTableDlg::BtnZeileUntenClick() {
    InsertGridRow(Grid->EditorMode() ? Grid->Row() + 1 : Grid->Selection().bottom() + 1);
}

void TRTFTableDlg::BtnSpalteLoeschenClick() {
    if (Grid->EditorMode()) {
        DeleteGridColumn(Grid->Col());
        return;
    }
    // The selection is copied because each deletion sets another current cell, which may change
    // the grid's own.
    const QRect cells = Grid->Selection();
    PushUndo();
    RestoringUndo = true;
    // Goes from right to left so that the indices still to come stay valid. With all of columns 0
    // to 2 selected, 2 and 1 are deleted and 0 remains. The snapshot above is the only one, so a
    // single undo brings them all back.
    for (int col = cells.right(); col >= cells.left() && Grid->ColCount() > 1; --col) DeleteGridColumn(col);
    RestoringUndo = false;
}

void TRTFTableDlg::BtnZeileLoeschenClick() {
    if (Grid->EditorMode()) {
        DeleteGridRow(Grid->Row());
        return;
    }
    const QRect cells = Grid->Selection();
    PushUndo();
    RestoringUndo = true;
    // From the bottom up, for the same reason as the columns, and with the last row kept.
    for (int row = cells.bottom(); row >= cells.top() && Grid->RowCount() > 1; --row) DeleteGridRow(row);
    RestoringUndo = false;
}

void TRTFTableDlg::BtnGleicheSpaltenbreiteClick() {
    if (Grid->ColCount() == 0) return;
    int sum = 0;
    for (int i = 0; i < Grid->ColCount(); ++i) sum += Grid->ColWidth(i);
    // The division drops the remainder: widths of 100, 100 and 101 add up to 301 and become 100
    // each. The sum is complete before the first width is changed.
    for (int i = 0; i < Grid->ColCount(); ++i) Grid->SetColWidth(i, sum / Grid->ColCount());
    // The table's own widths are separate from the grid's pixels and are equalized on their own.
    // They decide how lines break on the label, so the note is worked out again.
    EqualizeColWidths(Data);
    ShowFitNote();
}

void TRTFTableDlg::BtnGleicheZeilenhoeheClick() {
    if (Grid->RowCount() == 0) return;
    int sum = 0;
    for (int i = 0; i < Grid->RowCount(); ++i) sum += Grid->RowHeight(i);
    for (int i = 0; i < Grid->RowCount(); ++i) Grid->SetRowHeight(i, sum / Grid->RowCount());
    EqualizeRowHeights(Data);
    ShowFitNote();
}

// ---- OK

std::vector<int> TRTFTableDlg::GridSizes() const {
    // Columns first, then rows. A different number of either usually changes the length as well,
    // and the table's bytes are compared in addition.
    std::vector<int> sizes;
    for (int i = 0; i < Grid->ColCount(); ++i) sizes.push_back(Grid->ColWidth(i));
    for (int i = 0; i < Grid->RowCount(); ++i) sizes.push_back(Grid->RowHeight(i));
    return sizes;
}

// Sizes dragged in the grid are not in Data until StoreDialogSizes runs, so they are compared
// separately. The sizes come first, which saves writing out the table when they already differ.
bool TRTFTableDlg::Edited() const { return GridSizes() != laidOutSizes_ || TableBytes(Data) != handedTable_; }

// Without an edit (the row heights laid out anew at opening are none) the
// table stays as it was handed in.
void TRTFTableDlg::accept() {
    // Closing the editor hands over the text still being typed; it has to happen before Edited
    // looks at Data, or the last cell's change would be lost.
    Grid->SetEditorMode(false);
    if (Edited()) StoreDialogSizes();
    TLocalizerDialog::accept();
}

void TRTFTableDlg::AfterLocalize() {
    const TLocalizer& localizer = Localizer();
    // These pictures replace the ones set when the buttons were made, so that the style letters
    // follow the language in use.
    BtnFett->setIcon(QIcon(QPixmap::fromImage(localizer.GetBoldGlyph())));
    BtnKursiv->setIcon(QIcon(QPixmap::fromImage(localizer.GetItalicGlyph())));
    BtnUnderline->setIcon(QIcon(QPixmap::fromImage(localizer.GetUnderlineGlyph())));
    // The dialog has no status line for the long part of a hint.
    for (QToolButton* button : {BtnAusschneiden, BtnKopieren, BtnEinfuegen}) button->setToolTip(ShortHintOf(button->toolTip()));
}

// The dialog works on its own copy, so Cancel leaves the table untouched. The copy is made before
// exec because the first show reads Data. The result is true after OK, even when nothing was
// edited.
bool EditRTFTableDialog(TRTFTabelleData& table, QWidget* parent) {
    TRTFTableDlg dialog(parent);
    dialog.Data.Assign(table);
    if (dialog.exec() != QDialog::Accepted) return false;
    table.Assign(dialog.Data);
    return true;
}
