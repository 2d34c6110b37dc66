/*
 * Runs the main window around an MDI area: it lays out the tool bars and the palette, keeps the
 * settings, applies the language and opens or closes documents. The constructor builds the window,
 * localizes it and then runs FormCreate, whose steps rely on the named controls being there.
 * Changes that affect the tools call RequestToolStateRefresh, which posts one event; event() turns
 * it into WMRefreshToolState, where the active document decides what is enabled and pressed. Menu
 * visibility is settled separately, each time the event loop is about to wait. closing_ silences
 * both paths once the window is on its way out.
 */
#include "app/Master.h"

#include "app/Application.h"
#include "app/Cursors.h"
#include "app/DlgInfo.h"
#include "app/ExceptionHandler.h"
#include "app/FileInfo.h"
#include "app/Last4Files.h"
#include "app/MasterChild.h"
#include "app/MessageBoxes.h"
#include "app/SpeedButton.h"
#include "app/SvgIcon.h"
#include "app/ToolState.h"
#include "app/ZRMenuSpacer.h"
#include "app/ZRStatusBar.h"
#include "controls/FocusReturn.h"
#include "controls/QDXTBComboBox.h"
#include "controls/ZRPenWidthButton.h"
#include "controls/ZRRastenButton2.h"

#include "figures/Rasten.h"
#include "foundation/Debug.h"
#include "foundation/Exceptions.h"
#include "foundation/FillData.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/Localizer.h"
#include "foundation/widgets/FormPlacement.h"
#include "foundation/ZRRegIniFile.h"
#include "platform/registry/RegistryStore.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/printer/Printer.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QMimeData>
#include <QtCore/QLocale>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtGui/QCloseEvent>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDesktopServices>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtGui/QStatusTipEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string_view>

// Set at the very start of the constructor, so that code run while the window is built can reach
// it, and cleared by the destructor.
TMaster* Master = nullptr;

// 871 is only a hint to Qt: registerEventType returns another free number when the hinted one is
// taken. Compare with this constant, not with QEvent::User + 1.
const QEvent::Type TMaster::RefreshToolStateEvent = static_cast<QEvent::Type>(QEvent::registerEventType(QEvent::User + 1));

namespace {

// A dynamic property that MarkPending sets. SetControlEnabled and SetItemEnabled look at it, so a
// marked control stays disabled whatever the tool state says.
constexpr const char* kPendingProperty = "zorbitPending";

// The two tool-bar rows, left to right.
const std::initializer_list<const char*> kFirstRow = {
    "cmdNeu",     "cmdOeffnen",    "cmdSpeichern",    "ZRMenuSpacer1",  "cmdDrucken",       "ZRMenuSpacer2",
    "cmdAusschneiden", "cmdKopieren", "cmdEinfuegen", "ZRMenuSpacer3",  "cmdZurueck",       "ZRMenuSpacer13",
    "cmdZoomIn",  "cmdZoomOut",    "ZRMenuSpacer4",   "cmdDruckerrand", "cmdGitter",        "ZRMenuSpacer14",
    "RastenBtn",  "ZRMenuSpacer5", "colpopPen",       "ZRPenWidthButton1", "ZRMenuSpacer6", "colpopBrush",
    "ZRMenuSpacer7", "cmdClipRing", "cmdFeldliste",   "BtnHTMLHelp",
};
// The order here is the order on the screen: ArrangeToolbar places the controls one after the
// other. Changing a name here without changing the control's object name loses its place in the
// row.
const std::initializer_list<const char*> kSecondRow = {
    "cbFontName", "cbFontSize", "ZRMenuSpacer8", "colpopFont", "ZRMenuSpacer9", "cmdFett", "cmdKursiv", "cmdUnderline",
    "ZRMenuSpacer10", "cmdHLeft", "cmdHCenter", "cmdHRight", "cmdHFull", "ZRMenuSpacer11", "cmdVTop", "cmdVCenter",
    "cmdVBottom", "ZRMenuSpacer15", "cmdEinsNachHinten", "cmdGanzNachHinten", "cmdGanzNachVorn", "cmdEinsNachVorn",
    "ZRMenuSpacer12",
};
constexpr int kFirstRowTop = 4;
constexpr int kSecondRowTop = 34;
// Indexed by row, like kOverflowNames and overflow_: 0 is the first row and 1 the second.
constexpr int kRowTops[2] = {kFirstRowTop, kSecondRowTop};
constexpr const char* kOverflowNames[2] = {"cmdWeitere1", "cmdWeitere2"};
constexpr int kComboTop = 33;

// From top to bottom; ArrangeToolPalette leaves out hidden controls and closes the gap.
const std::initializer_list<const char*> kPaletteOrder = {
    "cmdPfeil",   "cmdZoomRect", "msVert1",       "cmdLinie",        "cmdRechteck", "cmdKreis",          "cmdAutoForm",   "msVert2",
    "cmdRTF",     "cmdRTFTabelle", "cmdWordart",  "cmdRotateText",   "cmdSymbol",   "cmdZaehlerfeld",    "msVert3",       "cmdRaruvir",
    "cmdBarcode", "cmdDirOutline", "cmdTrackTabelle", "cmdClipart",  "cmdClipartTavolux", "cmdIndexPrint",
};

// Menus and items shown only while a document is open.
const char* const kDocumentMenus[] = {"mnuBearbeiten", "mnuAnsicht", "mnuFormat", "mnuFenster"};
// FormCreate collects these and the menus above into documentActions_, and ApplicationIdle shows
// or hides them together.
const char* const kDocumentItems[] = {"mnuSpeichern", "mnuSpeichernUnter", "mnuSchliessen",
                                      "mnuDrucken", "mnuDruckereinrichtung", "mnuDruckposition"};

// Falls back from the window's own screen to the primary one, and to 1024 x 768 when Qt knows no
// screen, so that the layout has a size to work with.
QRect ScreenArea(const QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The drawn picture sets of the bold, italic and underline buttons, by the
// letters they show. A language is given the set with its own letters (those
// its dialogs show); nullptr when no set has them, and the letters are drawn.
const char* StyleGlyphSuffix(int language) {
    // The letters must match a set exactly, order included. language has to be a valid index of
    // LangDataTable.
    static const struct {
        std::u16string_view letters;
        const char* suffix;
    } kSets[] = {{u"FKU", ""}, {u"BIU", "_en"}, {u"GIS", "_fr"}, {u"GCS", "_it"}, {u"VCO", "_nl"}};
    const std::u16string_view letters = LangDataTable[static_cast<size_t>(language)].glyphLetters;
    for (const auto& set : kSets)
        if (set.letters == letters) return set.suffix;
    return nullptr;
}

}  // namespace

// The PDF printer is always there (AvailablePrinters ends with it), so the
// start counts it without asking the print system, whose first question
// loads its library and drivers.
TMaster::TMaster(QWidget* parent) : TMaster([] { return size_t{1}; }, parent) {}

TMaster::TMaster(PrinterCounter printers, QWidget* parent)
    : TLocalizerMainWindow(parent),
      printers_(std::move(printers)),
      urlOpener_([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      helpFolder_(GetProgramFolder()) {
    // The order matters: BuildWindow makes the controls that Localize names and FormCreate looks
    // up. created_ comes last, so that the moves and resizes of the start do not count as the
    // user's.
    Master = this;
    InitAppResources();
    sizeMoveTimer_ = new QTimer(this);
    // Single shot and restarted by every move or resize: it fires once the window has been still
    // for kSizeMoveSettleMs, which counts as the end of dragging.
    sizeMoveTimer_->setSingleShot(true);
    sizeMoveTimer_->setInterval(kSizeMoveSettleMs);
    connect(sizeMoveTimer_, &QTimer::timeout, this, [this] { WMExitSizeMove(); });
    focusReturn_ = std::make_unique<TFocusReturn>(this);
    BuildWindow();
    Localize();
    FormCreate();
    created_ = true;
}

// Valid from CreateRecentFiles until FormDestroy. Code that may run outside that span has to test
// recentFiles_ first.
TLast4Files& TMaster::RecentFiles() const { return *recentFiles_; }

TMaster::~TMaster() {
    // The window's parts go after this destructor and may still signal.
    DisconnectCommands();
    // These senders outlive the body of this destructor, the application even the whole window,
    // and their slots use members that are gone by then.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(mdiArea_, nullptr, this, nullptr);
    if (mdiArea_)
        for (QMdiSubWindow* sub : mdiArea_->subWindowList()) disconnect(sub, nullptr, this, nullptr);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) disconnect(dispatcher, nullptr, this, nullptr);
    // Saves the settings while the controls still exist, as the grid and margin states are read
    // from the buttons.
    FormDestroy();
    // A newer main window may have taken the pointer over; then it stays.
    if (Master == this) Master = nullptr;
}

// ---- creation and destruction

void TMaster::FormCreate() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // Comes before the first message box, so that a missing printer is reported in the chosen
    // language.
    Localizer().ChooseStartLanguage();
    // Terminate only asks the program to end; the rest of this method still runs and leaves a
    // complete window behind.
    if (printers_() == 0) {
        ShowMessageBox(TMessageKind::Error, LocalizedText("IDS_NOPRINTER"), this);
        if (TApplication* app = App()) app->Terminate();
    }
    if (const QString problem = Settings().LoadProblemMessage(); !problem.isEmpty())
        ShowMessageBox(TMessageKind::Warning, problem, this);
    Localizer().SetAllowedLanguages(kAllowedLanguages);
    DefaultExt = QStringLiteral("qem");
    mnuSprache_->menuAction()->setVisible(true);
    MenuItem("mnuAnleitung")->setVisible(true);
    // Circular rich text stays in the palette: CD labels need a title on the ring.
    Control("cmdFieldText")->hide();
    // Gives a centred default position, which a stored placement can then replace.
    FitAndCentre();
    LoadFormPlacement(this, "MDIFrame");
    // Sets only the heights. The left edges come from ArrangeToolbar below, which leaves y as it
    // is.
    for (QWidget* w : ControlList(kFirstRow)) w->move(w->x(), kFirstRowTop);
    for (QWidget* w : ControlList(kSecondRow)) w->move(w->x(), qobject_cast<QComboBox*>(w) ? kComboTop : kSecondRowTop);
    ArrangeToolbar(ControlList(kFirstRow), 4);
    ArrangeToolbar(ControlList(kSecondRow), 4);
    // Run once by hand, as it also places the logo, the line between the rows and the overflow
    // buttons, which otherwise wait for a resize.
    panToolbarResize();
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { RequestToolStateRefresh(); });
    // sub is null when no document window is active any more; tools and title are brought up to
    // date in that case too.
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        RequestToolStateRefresh();
        ShowDocumentInTitleSoon();
        if (auto* document = sub ? dynamic_cast<TMasterChild*>(sub->widget()) : nullptr) document->Activated();
    });
    LoadCursors();
    gitterWeite_ = LoadGridStep();
    ShowGridStep();
    auto* fontSize = findChild<QComboBox*>(QStringLiteral("cbFontSize"));
    // findText gives -1 when the list has no 10, and the box then shows no selection.
    fontSize->setCurrentIndex(fontSize->findText(QStringLiteral("10")));
    LoadViewSettings();
    InitHelpPanel();
    setAcceptDrops(true);
    closing_ = false;
    for (const char* name : {"mnuExport", "mnuExportTrenn", "mnuFormatFeld"}) MenuItem(name)->setVisible(false);
    // Where no font is installed under the name, the box shows it greyed:
    // the face that stands in for it draws new texts.
    findChild<TQDXTBFontComboBox*>(QStringLiteral("cbFontName"))->SetFontName(QStringLiteral("Arial"));
    MenuItem("mnuOffscreenBMP")->setChecked(Settings().ReadBool("Allgemein", "OffscreenBMP", true));
    fillData_ = std::make_unique<TFillData>();
    Settings().WriteString("", "Version", FileInfo().ShortVersionText().toStdString());
    ArrangeToolPalette();
    RegisterFileAssociation(DefaultExt);
    // Looked up once and kept, since ApplicationIdle goes through them every time the event loop
    // is about to wait. They must be filled before it is connected and called below.
    for (const char* name : kDocumentMenus) documentActions_ << findChild<QMenu*>(QString::fromLatin1(name))->menuAction();
    for (const char* name : kDocumentItems) documentActions_ << MenuItem(name);
    databaseMenu_ = findChild<QMenu*>(QStringLiteral("mnuDatenbank"))->menuAction();
    // aboutToBlock comes when the event queue is empty and the loop is going to wait, so this is
    // the moment of idleness.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { ApplicationIdle(); });
    CreateRecentFiles();
    ApplicationIdle();
    RequestToolStateRefresh();
}

void TMaster::CreateRecentFiles() {
    recentFiles_ = std::make_unique<TLast4Files>();
    TLast4Files::TMenuItems items;
    items.Separator = MenuItem("mnuSepLD");
    // The items are numbered from 1 in their names and from 0 in the array: index 0 is mnuLD1.
    for (int i = 0; i < TLast4Files::kMaxFiles; ++i)
        items.Items[i] = MenuItem(QStringLiteral("mnuLD%1").arg(i + 1).toLatin1().constData());
    recentFiles_->SetMenu(items);
    recentFiles_->SetOpenDocument([this](const QString& path) { OpenDocument(path); });
    // Another program on the same settings may have saved documents meanwhile.
    connect(findChild<QMenu*>(QStringLiteral("mnuDatei")), &QMenu::aboutToShow, this, [this] {
        // The connection lives longer than the list, which FormDestroy resets.
        if (recentFiles_) recentFiles_->Reload();
    });
}

// Only raises the flag: from now on WMRefreshToolState and ApplicationIdle return at once. The
// settings are saved later, by FormDestroy.
void TMaster::FormClose() { closing_ = true; }

void TMaster::FormDestroy() {
    closing_ = true;
    // Reset before saving, so that the list is finished with its part before the settings are
    // locked and written.
    recentFiles_.reset();
    SaveSettings();
}

void TMaster::SaveSettings() {
    // Settings that cannot be written are lost, but the window still closes.
    auto guarded = [](auto&& work) {
        // SaveSettings runs within the destructor, where an exception that escaped would end the
        // program. The problem goes to the log, and no message box holds up the closing.
        try {
            work();
        } catch (const std::exception& e) {
            Debug().Log(QStringLiteral("Main window settings not saved: ") + QString::fromUtf8(e.what()));
        }
    };
    TZRRegIniFile& settings = Settings();
    // Held to the end, so that another program ending at the same time
    // keeps what it writes, and this program what it wrote.
    settings.Store().Lock();
    // One failing write skips the remaining ones of this block but not the unlocking below, which
    // has a guard of its own.
    guarded([&] {
        SaveFormPlacement(this, "MDIFrame");
        settings.WriteFloat("Raster", "Gitterweite2", gitterWeite_);
        settings.WriteBool("Allgemein", "OffscreenBMP", MenuItem("mnuOffscreenBMP")->isChecked());
        settings.WriteBool("Allgemein", "Gitter", GridShown());
        settings.WriteBool("Allgemein", "DruckerRand", PrinterMarginsShown());
    });
    guarded([&] { settings.Store().Unlock(); });
}

// A window larger than the screen shrinks to 30 pixels less than it, each direction by itself.
// 1200 x 900 on a screen of 1024 x 768 becomes 994 x 738 at (15, 15). A window of exactly the
// screen's size stays as it is.
QRect TMaster::CentredBounds(QSize size, const QRect& screen) {
    if (screen.width() < size.width()) size.setWidth(screen.width() - 30);
    if (screen.height() < size.height()) size.setHeight(screen.height() - 30);
    return {screen.left() + (screen.width() - size.width()) / 2, screen.top() + (screen.height() - size.height()) / 2,
            size.width(), size.height()};
}

void TMaster::FitAndCentre() {
    const QRect bounds = CentredBounds(size(), ScreenArea(this));
    resize(bounds.size());
    move(bounds.topLeft());
}

void TMaster::LoadCursors() { LoadScreenCursors(); }

void TMaster::LoadViewSettings() {
    // The buttons hold the state, and GridShown and PrinterMarginsShown read it there. The menu
    // checks are copied from them, so both have to be set together.
    TSpeedButton* grid = Button("cmdGitter");
    grid->SetDown(Settings().ReadBool("Allgemein", "Gitter", true));
    MenuItem("mnuAnsichtGitter")->setChecked(grid->Down());
    TSpeedButton* margins = Button("cmdDruckerrand");
    margins->SetDown(Settings().ReadBool("Allgemein", "DruckerRand", true));
    MenuItem("mnuAnsichtDruckrand")->setChecked(margins->Down());
}

bool TMaster::GridShown() const { return Button("cmdGitter")->Down(); }

bool TMaster::PrinterMarginsShown() const { return Button("cmdDruckerrand")->Down(); }

// ---- layout

int TMaster::ArrangeToolbar(const QList<QWidget*>& controls, int left) {
    // With left = 4 and widths of 24, 8 and 24 the controls land at 4, 28 and 36, and 60 is
    // returned, the first free pixel after the row.
    int x = left;
    for (QWidget* control : controls) {
        // isHidden and not !isVisible: before the window is first shown none of its controls is
        // visible, yet they need their places.
        if (!control || control->isHidden()) continue;
        control->move(x, control->y());
        x += control->width();
    }
    return x;
}

void TMaster::ArrangeToolPalette() {
    int y = 4;
    // The same closing of gaps as in the tool bar, but downwards and with a fixed left edge of 2.
    for (QWidget* control : ControlList(kPaletteOrder)) {
        if (!control || control->isHidden()) continue;
        control->move(2, y);
        y += control->height();
    }
}

void TMaster::panToolbarResize() {
    // The buttons a document shows or hides (the clip ring, the field list)
    // take their place in the row, and the help button follows them.
    const int rowEnd = ArrangeToolbar(ControlList(kFirstRow), 4);
    // ArrangeToolbar passes over hidden controls, so a hidden help button is put at the end of the
    // row by hand.
    if (QWidget* help = Control("BtnHTMLHelp"); help->isHidden()) help->move(rowEnd, help->y());
    QWidget* between = Control("bvToolbar2");
    QWidget* brand = Control("cmdKroxaHomepage");
    QWidget* lastOfSecondRow = Control("ZRMenuSpacer12");
    const int width = panToolbar_->width();
    // Four pixels from the right edge, but never over the second row. With a width of 1000 and a
    // logo of 120 it goes to 876; if the second row ends at 900 it goes to 900 and reaches out of
    // view, and RowEnd then returns 1000.
    brand->move(std::max(width - brand->width() - 4, lastOfSecondRow->x() + lastOfSecondRow->width()), brand->y());
    between->resize(brand->x() - 4, between->height());
    // Has to come last, as RowEnd works from the logo's position set above.
    UpdateToolbarOverflow();
}

// ---- tool-bar overflow

void TMaster::BuildToolbarOverflow() {
    for (int row = 0; row < 2; ++row) {
        auto* more = new QToolButton(panToolbar_);
        more->setObjectName(QString::fromLatin1(kOverflowNames[row]));
        more->setIcon(style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton));
        more->setAutoRaise(true);
        more->setAutoFillBackground(true);  // covers the controls it stands for
        more->setFixedSize(16, 22);
        more->setPopupMode(QToolButton::InstantPopup);
        more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
        more->setToolTip(QStringLiteral("Weitere Schaltflächen"));
        auto* menu = new QMenu(more);
        more->setMenu(menu);
        // Filled anew at each opening, because texts, checks and enabled states may have changed
        // since, and so may the width of the panel.
        connect(menu, &QMenu::aboutToShow, this, [this, row] { FillOverflowMenu(row); });
        more->hide();
        overflow_[row] = more;
    }
}

QList<QWidget*> TMaster::RowControls(int row) const {
    // Once the logo no longer fits it ends beyond the limit itself, and so gets an entry in the
    // overflow menu of the first row.
    QList<QWidget*> controls = ControlList(row == 0 ? kFirstRow : kSecondRow);
    // The logo spans both rows; it counts for the first when out of view.
    if (row == 0 && RowEnd() == panToolbar_->width()) controls << Control("cmdKroxaHomepage");
    return controls;
}

// A row ends where the logo begins while the logo is in full view, else at
// the panel's edge; the overflow button takes the last piece.
int TMaster::RowEnd() const {
    const QWidget* brand = Control("cmdKroxaHomepage");
    const int width = panToolbar_->width();
    // A logo cut off by even one pixel no longer limits the rows.
    const bool brandInView = !brand->isHidden() && brand->x() + brand->width() <= width;
    return brandInView ? brand->x() : width;
}

QList<QWidget*> TMaster::OverflowingControls(int row) const {
    // The overflow button's own width is taken off first: a row end of 1000 and a button of 16
    // give 984. A control ending at 984 stays reachable, one ending at 985 goes into the menu.
    // Spacers have nothing to offer there.
    const int limit = RowEnd() - overflow_[row]->width();
    QList<QWidget*> controls;
    for (QWidget* control : RowControls(row)) {
        if (!control || control->isHidden() || qobject_cast<TZRMenuSpacer*>(control)) continue;
        if (control->x() + control->width() > limit) controls << control;
    }
    return controls;
}

void TMaster::UpdateToolbarOverflow() {
    for (int row = 0; row < 2; ++row) {
        QToolButton* more = overflow_[row];
        const bool needed = !OverflowingControls(row).isEmpty();
        more->setVisible(needed);
        if (!needed) continue;
        more->move(RowEnd() - more->width(), kRowTops[row]);
        // The controls beneath are not hidden, only covered, so the button must lie on top of
        // them.
        more->raise();
    }
}

void TMaster::FillOverflowMenu(int row) {
    QMenu* menu = overflow_[row]->menu();
    menu->clear();
    for (QWidget* control : OverflowingControls(row)) {
        // A true result means that the call has added the entries for this control, so the general
        // cases below are skipped.
        if (AddPaletteOverflowItems(menu, control)) continue;
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            QMenu* items = menu->addMenu(combo->toolTip());
            items->setEnabled(combo->isEnabled());
            for (int i = 0; i < combo->count(); ++i) {
                QAction* item = items->addAction(combo->itemText(i));
                item->setCheckable(true);
                item->setChecked(i == combo->currentIndex());
                // setCurrentIndex alone does not emit activated, which Qt sends only for a choice
                // by the user. It is emitted here so that the menu has the same effect as the box.
                // With combo as the context the connection ends with it.
                connect(item, &QAction::triggered, combo, [combo, i] {
                    combo->setCurrentIndex(i);
                    emit combo->activated(i);
                });
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            auto* speed = qobject_cast<TSpeedButton*>(button);
            // A speed button has its text in its hint; other buttons use the tool tip. A button
            // without an icon adds its caption, which would otherwise not be seen.
            QString text = speed ? TSpeedButton::ShortHint(speed->Hint()) : button->toolTip();
            if (button->icon().isNull() && !button->text().isEmpty()) text += QStringLiteral(": ") + button->text();
            QAction* item = menu->addAction(button->icon(), text);
            item->setEnabled(button->isEnabled());
            item->setCheckable(button->isCheckable());
            item->setChecked(button->isChecked());
            // Clicks the real button, so that its checked state, its group and its handlers act as
            // usual.
            connect(item, &QAction::triggered, button, [button] { button->click(); });
        }
    }
}

// ---- controls by name

QWidget* TMaster::Control(const char* name) const { return findChild<QWidget*>(QString::fromLatin1(name)); }

QAction* TMaster::MenuItem(const char* name) const { return findChild<QAction*>(QString::fromLatin1(name)); }

TSpeedButton* TMaster::Button(const char* name) const { return findChild<TSpeedButton*>(QString::fromLatin1(name)); }

QString TMaster::FontPreviewText() const { return Control("cbFontName")->property("PreviewText").toString(); }

// Works for widgets and for menu actions; the casts choose which of the two it is. The object is
// disabled at once, and the property keeps later refreshes from enabling it.
void TMaster::MarkPending(QObject* object) {
    object->setProperty(kPendingProperty, true);
    if (auto* w = qobject_cast<QWidget*>(object)) w->setEnabled(false);
    if (auto* a = qobject_cast<QAction*>(object)) a->setEnabled(false);
}

bool TMaster::IsPending(const QObject* object) { return object->property(kPendingProperty).toBool(); }

void TMaster::SetControlEnabled(QWidget* control, bool enabled) {
    // Disabling goes through in any case, while enabling needs a control that is not marked as
    // pending.
    if (control) control->setEnabled(enabled && !IsPending(control));
}

void TMaster::SetItemEnabled(QAction* item, bool enabled) {
    if (item) item->setEnabled(enabled && !IsPending(item));
}

// ---- localization

void TMaster::BeforeLocalize() {
    // Menu items have no hints of their own: their tool tips follow their texts.
    for (QAction* action : findChildren<QAction*>())
        if (!action->objectName().isEmpty()) Localizer().AddExportExclusion(SectionName(), action->objectName(), QStringLiteral("Hint"));
}

void TMaster::AfterLocalize() {
    TLocalizerMainWindow::AfterLocalize();
    const int language = Localizer().LanguageIndex();
    const char* suffix = StyleGlyphSuffix(language);
    // The language's letters are drawn only where no picture shows them.
    auto glyph = [&](const char* name, const char* base, QImage (TLocalizer::*letter)() const) {
        // The choice hangs on the pointer: nullptr from StyleGlyphSuffix means that no picture set
        // has the letters, and the localizer then draws them through the member function passed
        // in.
        Button(name)->setIcon(suffix ? SvgIcon(QStringLiteral(":/icons/%1%2.svg").arg(QLatin1String(base), QLatin1String(suffix)))
                                     : WithFaintDisabledForm(QIcon(QPixmap::fromImage((Localizer().*letter)()))));
    };
    glyph("cmdFett", "fett", &TLocalizer::GetBoldGlyph);
    glyph("cmdKursiv", "kursiv", &TLocalizer::GetItalicGlyph);
    glyph("cmdUnderline", "underline", &TLocalizer::GetUnderlineGlyph);
    // FontPreviewText reads this property back; language 0 has a sample sentence of its own.
    Control("cbFontName")->setProperty("PreviewText", language == 0 ? QStringLiteral("Franz jagt im komplett ...")
                                                                      : QStringLiteral("AaBbYyZz 123"));
    SetLanguageDependentItems();
    ShowHelpPageInLanguage();
    // The numbers of the grid step and pen width lists follow the language;
    // other numbers keep the user's format.
    findChild<TZRRastenButton2*>(QStringLiteral("RastenBtn"))->SetLocale(Localizer().LanguageLocale());
    findChild<TZRPenWidthButton*>(QStringLiteral("ZRPenWidthButton1"))->SetLocale(Localizer().LanguageLocale());
    // The language's texts of the recent-file items are only their numbers.
    if (recentFiles_) recentFiles_->UpdateMenu();
    MarkCurrentLanguage();
    statusBar_->SetSimpleText(QString());
    // Windows that are already open need this by hand; Qt gives later ones their texts as it makes
    // them.
    RetextDocumentWindowMenus();
}

// Qt names the items of a document window's own window menu once, when it
// makes the window; a language switch names them again in Qt's words.
void TMaster::RetextDocumentWindowMenus() {
    static const char* const kItems[] = {"&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize", "Stay on &Top", "&Close"};
    for (QMdiSubWindow* sub : mdiArea_->subWindowList()) {
        QMenu* menu = sub->systemMenu();
        if (!menu) continue;
        // Texts are matched to items by position, with separators not counted, so kItems must keep
        // the order of Qt's menu. Further items beyond the list keep their texts.
        size_t item = 0;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            if (item == std::size(kItems)) break;
            action->setText(QCoreApplication::translate("QMdiSubWindow", kItems[item++]));
        }
    }
}

void TMaster::SetCaption(const QString& caption) {
    // Kept apart from the window title, as ShowDocumentInTitle puts the title together from it
    // again and again.
    caption_ = caption;
    SetApplicationTitle(caption);
    ShowDocumentInTitle();
}

void TMaster::ShowDocumentInTitleSoon() {
    ShowDocumentInTitle();
    // Shown at once and again after the events now waiting, because the current window or its
    // title can still change in this turn.
    QMetaObject::invokeMethod(this, [this] { ShowDocumentInTitle(); }, Qt::QueuedConnection);
}

void TMaster::ShowDocumentInTitle() {
    const QMdiSubWindow* current = mdiArea_ ? mdiArea_->currentSubWindow() : nullptr;
    const QString document = current ? current->windowTitle() : QString();
    // Qt's own words for a maximised window's title, which then stay as they are.
    setWindowTitle(document.isEmpty() ? caption_ : QMdiSubWindow::tr("%1 - [%2]").arg(caption_, document));
}

// A damaged value (no number, negative) gives the default, which is written
// back on exit.
double TMaster::LoadGridStep() {
    const double stored = Settings().ReadFloat("Raster", "Gitterweite2", kDefaultGridStep);
    // SetGridX receives the value that passed the check, so the window and the grid start with the
    // same step.
    const double step = IsValidStep(stored) ? stored : kDefaultGridStep;
    SetGridX(step);
    return step;
}

void TMaster::ShowGridStep() { findChild<TZRRastenButton2*>(QStringLiteral("RastenBtn"))->SetGitterWeite(gitterWeite_); }

void TMaster::SetLanguageDependentItems() {
    const int language = Localizer().LanguageIndex();
    MenuItem("mnuAnleitung")->setVisible(language <= 2);
    MenuItem("mnuUeberKroxa")->setVisible(language <= 3 && !BrandWebAddress(language).isEmpty());
}

void TMaster::MarkCurrentLanguage() {
    const QList<QAction*> languages = languageGroup_->actions();
    const int language = Localizer().LanguageIndex();
    // Relies on the group's actions standing in the order of the language indexes; an index
    // without an action leaves the check where it was.
    if (language >= 0 && language < languages.size()) languages[language]->setChecked(true);
}

void TMaster::mnuSpracheClick(QAction* sender) {
    if (!sender) return;
    // Two kinds of sender arrive here. The menu itself is about to open and only shows the
    // available languages with the current one checked; any other sender is a language item whose
    // Tag holds the index.
    if (sender == mnuSprache_->menuAction()) {
        for (QAction* item : languageGroup_->actions())
            item->setVisible(Localizer().IsLanguageAvailable(item->property("Tag").toInt()));
        MarkCurrentLanguage();
        return;
    }
    const int language = sender->property("Tag").toInt();
    Localizer().SetLanguage(language);
    if (Localizer().LanguageIndex() != language) return;  // not available: the localizer said so
    sender->setChecked(true);
    // Written only after the switch has succeeded, so that a language that could not be set is not
    // stored for the next start.
    Settings().WriteInteger("", "Sprache", language);
}

// ---- documents and commands

int TMaster::DocumentCount() const { return static_cast<int>(mdiArea_->subWindowList().size()); }

TMasterChild* TMaster::ActiveDocument() const {
    QMdiSubWindow* sub = mdiArea_->currentSubWindow();
    if (!sub) {
        // Without a current window the last entry of the activation history is taken, which is the
        // window used most recently.
        const QList<QMdiSubWindow*> windows = mdiArea_->subWindowList(QMdiArea::ActivationHistoryOrder);
        if (windows.isEmpty()) return nullptr;
        sub = windows.last();
    }
    // nullptr also when the window holds something other than a document, so callers have to test
    // the result.
    return dynamic_cast<TMasterChild*>(sub->widget());
}

QList<TMasterChild*> TMaster::Documents() const {
    QList<TMasterChild*> documents;
    // Returns a list of its own, so a caller can go through it while windows open or close; the
    // pointers stay valid only as long as their windows.
    for (QMdiSubWindow* sub : mdiArea_->subWindowList())
        if (auto* doc = dynamic_cast<TMasterChild*>(sub->widget())) documents << doc;
    return documents;
}

// New and Open do nothing once the program is ending.
void TMaster::mnuNeuClick() {
    if (!ApplicationTerminating()) NewDocumentFromLabelType();
}

void TMaster::mnuOeffnenClick() {
    if (!ApplicationTerminating()) OpenDocumentFromDialog();
}

// The brand has no web pages of its own yet: without an address the menu
// item and the logo are left out rather than lead to a page of someone else.
QString TMaster::BrandWebAddress(int language) {
    (void)language;
    return {};
}

void TMaster::cmdKroxaHomepageClick() {
    const QString address = BrandWebAddress(Localizer().LanguageIndex());
    if (!urlOpener_(QUrl(address))) ShowMessageBox(TMessageKind::Warning, LocalizedFormat("IDS_NOBROWSER", {address}), this);
}

void TMaster::ShowAboutBox() {
    TDlgInfo dialog(this);
    dialog.exec();
}

// ---- tool state and application events

void TMaster::RequestToolStateRefresh() {
    // Many requests in one turn lead to one refresh: the first sets the flag and posts, the others
    // return until event() has cleared it.
    if (ApplicationTerminating() || refreshPosted_) return;
    refreshPosted_ = true;
    QCoreApplication::postEvent(this, new QEvent(RefreshToolStateEvent));
}

void TMaster::SetToolbarControlsEnabled(bool enabled) {
    // Direct children only: a disabled parent disables what it contains anyway, and the inner
    // parts of a combo box keep their own state.
    for (QWidget* control : panToolbar_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control == overflow_[0] || control == overflow_[1]) continue;  // always open: their items decide
        SetControlEnabled(control, enabled);
    }
}

void TMaster::WMRefreshToolState() {
    if (closing_) return;
    // Without a document everything is switched off first and then New, Open and Help on again;
    // the other way round they would be lost.
    if (DocumentCount() == 0) {
        for (QWidget* control : panWerkzeug_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) control->setEnabled(false);
        SetToolbarControlsEnabled(false);
        SetControlEnabled(Control("cmdNeu"), true);
        SetControlEnabled(Control("cmdOeffnen"), true);
        SetControlEnabled(Control("BtnHTMLHelp"), true);
        ShowNextFigureTextTools();
    } else if (TMasterChild* document = ActiveDocument()) {
        // Begins with everything enabled. UpdateFrameControls comes after the loop below, so that
        // the document can narrow this down.
        for (QWidget* control : panWerkzeug_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) SetControlEnabled(control, true);
        const uint8_t mode = document->DrawMode();
        // Exactly the buttons whose rule names the current mode are pressed and the others
        // released. With onlyWhenVisible a hidden button is left as it is.
        for (const TToolDownRule& rule : ToolDownRules()) {
            TSpeedButton* button = Button(rule.button);
            if (!button || (rule.onlyWhenVisible && button->isHidden())) continue;
            button->SetDown(mode == rule.mode);
        }
        document->UpdateFrameControls();
    }
    QWidget* brand = Control("cmdKroxaHomepage");
    // SetToolbarControlsEnabled may just have disabled the logo along with the rest of the panel;
    // it does not depend on a document.
    SetControlEnabled(brand, true);
    brand->setVisible(!BrandWebAddress(Localizer().LanguageIndex()).isEmpty());
}

void TMaster::UpdateDrawState(TSpeedButton* sender) {
    if (DocumentCount() == 0 || !sender) return;
    // No value means that the button's Tag stands for no draw mode, and the document keeps the one
    // it has.
    const std::optional<uint8_t> mode = DrawModeForTag(sender->Tag());
    if (!mode) return;
    if (TMasterChild* document = ActiveDocument()) document->SetDrawMode(*mode);
}

void TMaster::ApplicationIdle() {
    if (closing_) return;
    const bool documents = DocumentCount() > 0;
    // Runs before every wait of the event loop, so it must stay cheap and post nothing; setting a
    // visibility that already holds has no effect in Qt.
    for (QAction* action : documentActions_) action->setVisible(documents);
    databaseMenu_->setVisible(false);
}

// The leading space keeps the text off the edge; StatusText returns it as part of the text.
void TMaster::SetStatusText(const QString& text) { statusBar_->SetSimpleText(QLatin1Char(' ') + text); }

QString TMaster::StatusText() const { return statusBar_->SimpleText(); }

void TMaster::DropFiles(const QList<QUrl>& urls) {
    // Each URL is handled by itself: a refused one shows its message and the loop goes on to the
    // next, so one bad file does not hold back the others.
    for (const QUrl& url : urls) {
        switch (clipboard::ExamineDroppedUrl(url)) {
        case clipboard::DroppedUrl::LocalFile: OpenDocument(clipboard::DroppedFilePath(url)); break;
        case clipboard::DroppedUrl::Refused:
            ShowMessageBox(TMessageKind::Plain, LocalizedFormat("IDS_CANNOTREADFILE", {clipboard::DroppedUrlText(url)}), this);
            break;
        case clipboard::DroppedUrl::NoFile: break;
        }
    }
}

void TMaster::WMEnterSizeMove() { inSizeMove_ = true; }

void TMaster::WMExitSizeMove() {
    sizeMoveTimer_->stop();
    inSizeMove_ = false;
    // Drawings are repainted once when the movement is over.
    InvalidateAllDocuments();
}

void TMaster::InvalidateAllDocuments() {
    for (TMasterChild* document : Documents()) document->InvalidateDrawing();
}

void TMaster::NoteSizeMoveActivity() {
    // Moves and resizes before the window is complete or while it is hidden come from the program
    // and start nothing.
    if (!created_ || !isVisible()) return;
    // The first event opens the phase, and every further one only starts the timer afresh.
    if (!inSizeMove_) WMEnterSizeMove();
    sizeMoveTimer_->start();
}

void TMaster::FocusActiveDocument() {
    QMdiSubWindow* sub = mdiArea_->currentSubWindow();
    if (!sub) return;
    try {
        mdiArea_->setActiveSubWindow(sub);
        sub->setEnabled(true);
        sub->show();
        if (sub->widget()) sub->widget()->setFocus();
    } catch (const Exception&) {
        // Focusing is a courtesy; a failure changes nothing for the user.
    }
}

// ---- events

bool TMaster::event(QEvent* event) {
    if (event->type() == RefreshToolStateEvent) {
        // The flag has to fall before the refresh and not after it; otherwise requests made during
        // the refresh would be dropped.
        refreshPosted_ = false;  // a request from within the refresh posts a new one
        WMRefreshToolState();
        return true;
    }
    if (event->type() == QEvent::StatusTip) {
        // Qt sends an empty tip when the pointer leaves an item, and that clears the text here in
        // the same way.
        SetStatusText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return TLocalizerMainWindow::event(event);
}

bool TMaster::eventFilter(QObject* watched, QEvent* event) {
    // Only watches: every event goes on to the base class at the end, so the panels still handle
    // it themselves.
    if (watched == panToolbar_ && event->type() == QEvent::Resize) panToolbarResize();
    if (watched == panRight_ && event->type() == QEvent::Resize) panRightResize();
    if (watched == helpTitle_ && event->type() == QEvent::Resize) panHTMLHelpTitleResize();
    // Shift + click on the free palette: the window in the size of a small screen.
    if (watched == panWerkzeug_ && event->type() == QEvent::MouseButtonPress &&
        (static_cast<QMouseEvent*>(event)->modifiers() & Qt::ShiftModifier))
        resize(800, 600);
    return TLocalizerMainWindow::eventFilter(watched, event);
}

void TMaster::closeEvent(QCloseEvent* event) {
    // Every document is asked before anything is closed. The first refusal keeps the window open,
    // and closing_ stays false so that the tools go on working.
    for (TMasterChild* document : Documents()) {
        if (!document->CloseQuery()) {
            event->ignore();
            return;
        }
    }
    FormClose();
    event->accept();
}

void TMaster::moveEvent(QMoveEvent* event) {
    // Noted here because Qt reports single moves and resizes but not the end of a drag; the timer
    // supplies that.
    NoteSizeMoveActivity();
    TLocalizerMainWindow::moveEvent(event);
}

void TMaster::resizeEvent(QResizeEvent* event) {
    NoteSizeMoveActivity();
    TLocalizerMainWindow::resizeEvent(event);
}

void TMaster::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* data = event->mimeData();
    if (!data->hasUrls()) return;
    // A file that will be refused is taken too, so that the user hears why.
    for (const QUrl& url : data->urls()) {
        // One usable or refused file among the URLs is enough to accept the whole drag. With none
        // the event stays unaccepted, and Qt will not deliver a drop.
        if (clipboard::ExamineDroppedUrl(url) != clipboard::DroppedUrl::NoFile) {
            event->acceptProposedAction();
            return;
        }
    }
}

void TMaster::dropEvent(QDropEvent* event) {
    // Accepted before the files are opened, since DropFiles can show message boxes and return much
    // later.
    event->acceptProposedAction();
    DropFiles(event->mimeData()->urls());
}
