// The main window's controls and menus with their German texts (the texts of
// other languages come from the language resources by the objects' names).

#include "app/Master.h"

#include "app/AutoFormPopupButton.h"
#include "app/Child.h"
#include "app/DrawModes.h"
#include "app/SpeedButton.h"
#include "app/ToolState.h"
#include "app/ZRMenuSpacer.h"
#include "app/ZRStatusBar.h"
#include "controls/ColorToolbar.h"
#include "controls/QDXTBComboBox.h"
#include "controls/ZRColorPopupButton.h"
#include "controls/ZRPenWidthButton.h"
#include "controls/ZRRastenButton2.h"
#include "controls/ZRThemeManager.h"

#include <QtCore/QHash>
#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtGui/QIcon>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace {

// The panel is cut into two rows by two sunken lines of 2 px: the upper row lies between y = 2 and
// 29, the lower between 31 and 57. Controls 22 px high fit in both; a change of this height also
// needs new places for the lines in BuildToolbar.
constexpr int kToolbarHeight = 57;
// Leaves 5 px beside the 24 px palette buttons. A button at x = 2, as in BuildToolPalette, ends at
// 26.
constexpr int kPaletteWidth = 29;
// With the 16 x 16 icons that AddSpeedButton sets, 4 px stay free at the left and right and 3 px
// above and below.
constexpr QSize kToolbarButton(24, 22);
constexpr QSize kPaletteButton(24, 24);
constexpr QSize kGridStepButton(60, 22);
// The two sizes go by the direction of the spacer itself, not of the row it stands in: the narrow
// one parts buttons lying side by side in the toolbar, the flat one parts buttons stacked in the
// palette.
constexpr QSize kSpacerVert(8, 22);
constexpr QSize kSpacerHorz(24, 8);
// The pen of new figures (the button itself starts at 0.18 mm).
constexpr double kMainWindowPenWidth = 0.1;

// Single bits, to be joined with "|". An item that is kBuilt, kHidden, kCheckable and kChecked,
// such as mnuClipRing, has 1 + 2 + 4 + 8 = 15. kChecked needs kCheckable beside it, and kSeparator
// makes AddItem ignore the text.
enum ItemFlags : unsigned {
    kBuilt = 1,       // the command works; otherwise the item stays disabled
    kHidden = 2,      // never shown
    kCheckable = 4,
    kChecked = 8,
    kSeparator = 16,
};

// One row of a menu table, read by AddItem. Null is allowed for name, shortcut and icon and means
// that the action gets none; the text may be null only for a separator, which does not use it.
struct MenuItemDef {
    // The object name, by which MenuItem finds the action later. It must match the names in the
    // connect calls letter by letter, since the compiler does not check it.
    const char* name;
    const char* text;  // UTF-8
    // In Qt's portable spelling, such as "Shift+Ctrl+A" or "Del".
    const char* shortcut;
    // A bare file name; TBuiltIcons puts ":/icons/" before it.
    const char* icon;
    unsigned flags;
};

// The icons made while the window is built, by file: an icon that several
// commands show (a menu item and its tool button) is read and drawn once.
class TBuiltIcons {
public:
    // A new instance becomes the current cache and remembers the one before it, so that the
    // destructor can bring that one back. This holds only if instances end in the reverse order of
    // their making, as local variables do.
    TBuiltIcons() : outer_(current_) { current_ = this; }
    ~TBuiltIcons() { current_ = outer_; }
    // A copy would run the destructor's reset of current_ a second time, so copying is ruled out.
    TBuiltIcons(const TBuiltIcons&) = delete;
    TBuiltIcons& operator=(const TBuiltIcons&) = delete;

    // With an instance alive, the first request for a file makes the icon and later ones get a
    // copy that shares its data: "neu.svg" is made for mnuNeu and taken from the hash for cmdNeu.
    // Without an instance, each call makes a new icon.
    static QIcon Of(const char* file) {
        if (!current_) return Made(file);
        // The operator[] inserts a null icon for an unknown file, and that null serves as the mark
        // for "not made yet". The reference stays valid during Made, because Made does not touch
        // the hash.
        QIcon& icon = current_->icons_[QString::fromLatin1(file)];
        if (icon.isNull()) icon = Made(file);
        return icon;
    }

private:
    // Each icon passes through WithFaintDisabledForm here, so menu items and tool buttons get the
    // same treatment. Calling QIcon directly elsewhere would bypass it.
    static QIcon Made(const char* file) {
        return WithFaintDisabledForm(QIcon(QStringLiteral(":/icons/") + QString::fromLatin1(file)));
    }

    // Null while no instance lives. Being shared by the whole program, it lets AddItem and
    // AddSpeedButton reach the cache without passing it along.
    static inline TBuiltIcons* current_ = nullptr;
    TBuiltIcons* outer_;
    // Emptied with the instance. Actions and buttons hold their own QIcon objects, which share the
    // data, so they keep their pictures after that.
    QHash<QString, QIcon> icons_;
};

QIcon Icon(const char* file) { return TBuiltIcons::Of(file); }

// Turns one table row into an action at the end of the menu. The steps depend on the flags alone,
// so a hidden item is as complete as a shown one and can be made visible later with setVisible.
QAction* AddItem(QMenu* menu, const MenuItemDef& def) {
    // The "&" binds more tightly than "?:", so the flag test is the whole condition.
    QAction* action = def.flags & kSeparator ? menu->addSeparator() : menu->addAction(QString::fromUtf8(def.text));
    if (def.name) action->setObjectName(QString::fromLatin1(def.name));
    // PortableText reads the key names the same way under any system language; the native format
    // would expect translated names for some keys.
    if (def.shortcut) action->setShortcut(QKeySequence::fromString(QString::fromLatin1(def.shortcut), QKeySequence::PortableText));
    if (def.icon) action->setIcon(Icon(def.icon));
    if (def.flags & kCheckable) action->setCheckable(true);
    // Comes after setCheckable, because a check mark has meaning only for an action that is
    // already checkable.
    if (def.flags & kChecked) action->setChecked(true);
    if (def.flags & kHidden) action->setVisible(false);
    // Separators are left out, as they carry no command. Worked through: mnuGitter has the flags
    // 2, and 2 & 17 is 0, so it is marked; the separator N6 has 16 + 2 = 18, and 18 & 17 is 16, so
    // it is not.
    if (!(def.flags & (kBuilt | kSeparator))) TMaster::MarkPending(action);
    return action;
}

// Makes a menu, fills it in the order of the list and puts it at the end of the bar. The owner
// must be given, because QMenuBar::addMenu does not take ownership of a ready-made menu. An empty
// list is fine: the caller can add items to the returned menu afterwards.
QMenu* AddMenu(QWidget* owner, QMenuBar* bar, const char* name, const char* title, std::initializer_list<MenuItemDef> items) {
    auto* menu = new QMenu(QString::fromUtf8(title), owner);
    menu->setObjectName(QString::fromLatin1(name));
    for (const MenuItemDef& def : items) AddItem(menu, def);
    bar->addMenu(menu);
    return menu;
}

// A separator needs a name only if it is to be found again, for example to show or hide it
// together with the items next to it. The kHidden flag may be added: Sep("mnuSepLD", kHidden) has
// the flags 16 + 2 = 18.
constexpr MenuItemDef Sep(const char* name = nullptr, unsigned flags = 0) { return {name, nullptr, nullptr, nullptr, kSeparator | flags}; }

}  // namespace

// Sets up a new TSpeedButton, or the one passed in, which lets a caller use a derived class such
// as TAutoFormPopupButton. In that case parent is not used, so the passed button must already have
// its own. A null icon leaves the button without a picture. The button gets a size but no
// position.
TSpeedButton* TMaster::AddSpeedButton(QWidget* parent, const char* name, const char* icon, const QString& hint, QSize size,
                                      TSpeedButton* button) {
    if (!button) button = new TSpeedButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    if (icon) button->setIcon(Icon(icon));
    // Set for all buttons made here; a caller that wants a larger picture must set the icon size
    // again afterwards, as is done for cmdKroxaHomepage.
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(size);
    button->SetHint(hint);
    return button;
}

// The flag names the direction of the spacer: false for the toolbar, where it stands upright
// between neighbours, and true for the palette, where it lies between stacked buttons.
TZRMenuSpacer* TMaster::AddSpacer(QWidget* parent, const char* name, bool horizontal) {
    auto* spacer = new TZRMenuSpacer(parent, horizontal ? TZRSpacerOrientation::soHorz : TZRSpacerOrientation::soVert);
    spacer->setObjectName(QString::fromLatin1(name));
    spacer->setFixedSize(horizontal ? kSpacerHorz : kSpacerVert);
    return spacer;
}

// Unlike AddSpeedButton it sets neither icon nor size, so the button keeps the size it gives
// itself.
TZRColorPopupButton* TMaster::AddColorButton(QWidget* parent, const char* name, TColorButtonStyle style, int32_t color,
                                             const QString& hint) {
    auto* button = new TZRColorPopupButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->SetColorButtonStyle(style);
    button->SetColor(color);
    button->SetHint(hint);
    return button;
}

// Looks the controls up one by one with Control. The list has one entry for each name, in the
// order given, so callers may rely on matching positions. The controls must have been made before
// the call.
QList<QWidget*> TMaster::ControlList(std::initializer_list<const char*> names) const {
    QList<QWidget*> list;
    for (const char* name : names) list << Control(name);
    return list;
}

// Builds the window from the outside in. The panels come first, because the Build methods put
// their controls into panToolbar_, panWerkzeug_ and panRight_; the two Connect methods come last,
// when the menus and controls they may ask for by name exist.
void TMaster::BuildWindow() {
    // Must be a named variable that lives to the end of the method. As a temporary it would be
    // gone at once, and the Build methods would read and draw shared icons again for each use.
    const TBuiltIcons icons;
    SetCaption(QStringLiteral("Kroxa Zorbit-Software"));
    setWindowIcon(Icon("zorbit.svg"));
    resize(857, 596);
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("panClient"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    panToolbar_ = new QWidget(central);
    panToolbar_->setObjectName(QStringLiteral("panToolbar"));
    panToolbar_->setFixedHeight(kToolbarHeight);
    // From here on the window's eventFilter sees the panel's events before the panel does. That
    // includes the ChildAdded events sent while BuildToolbar fills it, so the filter must not
    // count on the controls being complete.
    panToolbar_->installEventFilter(this);
    column->addWidget(panToolbar_);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The stretch of 1 gives this row the height that the fixed 57 px of the toolbar leave over.
    column->addLayout(row, 1);
    panWerkzeug_ = new QWidget(central);
    panWerkzeug_->setObjectName(QStringLiteral("panWerkzeug"));
    panWerkzeug_->setFixedWidth(kPaletteWidth);
    panWerkzeug_->installEventFilter(this);
    row->addWidget(panWerkzeug_);
    mdiArea_ = new QMdiArea(central);
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    mdiArea_->setBackground(palette().brush(QPalette::Dark));
    // Only this widget in the row has a stretch, so the document area takes up changes of the
    // window's width, while the palette and the right panel keep their fixed widths.
    row->addWidget(mdiArea_, 1);
    panRight_ = new QWidget(central);
    panRight_->setObjectName(QStringLiteral("panRight"));
    row->addWidget(panRight_);
    setCentralWidget(central);

    BuildMenus();
    BuildToolbar();
    BuildToolPalette();
    BuildRightPanel();
    BuildStatusBar();
    // Themes every window and control; every control may be themed.
    auto* themeManager = new TZRThemeManager(this);
    themeManager->setObjectName(QStringLiteral("ThemeManager1"));
    // The bool& is the handler's answer. The empty body leaves it as the manager passes it in, so
    // no control is turned down here.
    themeManager->OnAllowSubclassing = [](TZRThemeManager*, QWidget*, bool&) {};
    ConnectDocumentCommands();
    ConnectCommands();
}

// Fills the menu bar from left to right in the order of the calls. Most of the content is plain
// table data; only the language items and a few general commands get their connections here. The
// order of a table's rows is the order on the screen.
void TMaster::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MasterMenu"));
    // The items mnuLD1 to mnuLD4 and the separator before them start hidden, with no more than
    // their number as text. They carry kBuilt, so AddItem does not mark them pending; whoever
    // shows them has to supply the rest of the text.
    AddMenu(this, bar, "mnuDatei", "&Datei",
            {
                {"mnuNeu", "&Neu...", "Ctrl+N", "neu.svg", kBuilt},
                {"mnuOeffnen", "&Öffnen...", "Ctrl+O", "oeffnen.svg", kBuilt},
                {"mnuSpeichern", "&Speichern", "Ctrl+S", "speichern.svg", kBuilt},
                {"mnuSpeichernUnter", "Speichern &unter...", nullptr, "speichernunter.svg", kBuilt},
                {"mnuSpeichernVorlage", "Speichern als &Vorlage ...", nullptr, nullptr, kBuilt | kHidden},
                {"mnuSchliessen", "Sch&ließen", "Ctrl+F4", "schliessen.svg", kBuilt},
                {"mnuVorlagenVerwalten", "V&orlagen verwalten ...", nullptr, nullptr, kBuilt | kHidden},
                Sep("mnuExportTrenn"),
                {"mnuExport", "E&xport...", nullptr, "export.svg", kBuilt},
                Sep("mnuDruckTrenn"),
                {"mnuDrucken", "&Drucken...", "Ctrl+P", "drucken.svg", kBuilt},
                {"mnuDruckereinrichtung", "Drucker&einrichtung...", nullptr, "druckereinrichtung.svg", kBuilt},
                {"mnuDruckposition", "Druck&position...", nullptr, "druckposition.svg", kBuilt},
                Sep("mnuBeendenTrenn"),
                {"mnuBeenden", "&Beenden", "Alt+F4", "beenden.svg", kBuilt},
                Sep("mnuSepLD", kHidden),
                {"mnuLD1", "&1 ", nullptr, nullptr, kBuilt | kHidden},
                {"mnuLD2", "&2 ", nullptr, nullptr, kBuilt | kHidden},
                {"mnuLD3", "&3 ", nullptr, nullptr, kBuilt | kHidden},
                {"mnuLD4", "&4 ", nullptr, nullptr, kBuilt | kHidden},
            });
    // A shortcut must be used once over all menus of the window: if two active actions share one,
    // Qt reports it as ambiguous and triggers neither. Check the other tables before adding a key
    // here.
    AddMenu(this, bar, "mnuBearbeiten", "&Bearbeiten",
            {
                {"mnuRueckgaengig", "Rückgängig", "Ctrl+Z", "zurueck.svg", kBuilt},
                Sep(),
                {"mnuAusschneiden", "&Ausschneiden", "Ctrl+X", "ausschneiden.svg", kBuilt},
                {"mnuKopieren", "&Kopieren", "Ctrl+C", "kopieren.svg", kBuilt},
                {"mnuEinfuegen", "&Einfügen", "Ctrl+V", "einfuegen.svg", kBuilt},
                {"mnuLoeschen", "&Löschen", "Del", "loeschen.svg", kBuilt},
                Sep(),
                {"mnuAusrichten", "Elemente ausrichten...", "Shift+Ctrl+A", "ausrichten.svg", kBuilt},
                {"mnuAllesAuswaehlen", "Alles aus&wählen", "Ctrl+A", "allesauswaehlen.svg", kBuilt},
                {"mnuNeuZeichnen", "Neu zeichnen", "Ctrl+W", "neuzeichnen.svg", kBuilt},
                Sep(),
                {"mnuEinsNachVorne", "Eins nach v&orne", "Ctrl+PgUp", "einsnachvorn.svg", kBuilt},
                {"mnuNachVorne", "Nach &vorne setzen", "Shift+PgUp", "ganznachvorn.svg", kBuilt},
                {"mnuEinsNachHinten", "Eins nach h&inten", "Ctrl+PgDown", "einsnachhinten.svg", kBuilt},
                {"mnuNachHinten", "Nach &hinten setzen", "Shift+PgDown", "ganznachhinten.svg", kBuilt},
                Sep(),
                {"mnuEtikettUmbenennen", "Design &umbenennen...", "Ctrl+E", "etikettumbenennen.svg", kBuilt},
                {"mnuGruppieren", "Gruppieren", "Ctrl+G", "gruppieren.svg", kBuilt},
                {"mnuUnGroup", "Gruppierung aufheben", "Ctrl+U", "ungroup.svg", kBuilt},
                Sep("mnuGespiegeltSep", kHidden),
                {"mnuBildEinfuegen", "Bild einfügen", nullptr, "raruvir.svg", kBuilt | kHidden},
            });
    // The menu is put together in three steps, since AddMenu takes plain items only: first the six
    // fixed views, then the zoom submenu, then the switches. Changing the order of the steps moves
    // the submenu.
    QMenu* view = AddMenu(this, bar, "mnuAnsicht", "&Ansicht",
                          {
                              {"mnuAnsichtOriginal", "Originalgröße", nullptr, "ansichtoriginal.svg", kBuilt},
                              {"mnuAnsichtEtikettenbreite", "Vorlagenbreite", nullptr, "ansichtetikettenbreite.svg", kBuilt},
                              {"mnuAnsichtEtikettenHoehe", "Vorlagenhöhe", nullptr, "ansichtetikettenhoehe.svg", kBuilt},
                              {"mnuAnsichtGanz", "Ganze Vorlage", "Shift+F4", "ansichtganz.svg", kBuilt},
                              {"mnuAnsichtZoomAlleObjekte", "Auf alle Objekte zoomen", "F4", "ansichtzoomalleobjekte.svg", kBuilt},
                              {"mnuAnsichtZoomAuswahl", "Auf Auswahl zoomen", "Shift+F2", "ansichtzoomauswahl.svg", kBuilt},
                          });
    // Made by hand instead of with AddMenu, which would hang it into the menu bar rather than into
    // the view menu.
    auto* zoom = new QMenu(QStringLiteral("Zoom"), this);
    zoom->setObjectName(QStringLiteral("mnuAnsichtZoom"));
    zoom->setIcon(Icon("ansichtzoom.svg"));
    // The names carry the percentage in three digits, so mnuAnsicht050 is 50%. Each entry spells
    // out MenuItemDef because a braced list in a range-for needs one common type that the compiler
    // can deduce.
    for (const MenuItemDef& def : {MenuItemDef{"mnuAnsicht050", "50%", nullptr, nullptr, kBuilt}, MenuItemDef{"mnuAnsicht075", "75%", nullptr, nullptr, kBuilt},
                                   MenuItemDef{"mnuAnsicht100", "100%", nullptr, nullptr, kBuilt}, MenuItemDef{"mnuAnsicht150", "150%", nullptr, nullptr, kBuilt},
                                   MenuItemDef{"mnuAnsicht200", "200%", nullptr, nullptr, kBuilt}, MenuItemDef{"mnuAnsicht400", "400%", nullptr, nullptr, kBuilt}})
        AddItem(zoom, def);
    view->addMenu(zoom);
    // The check marks set here are starting states: clip ring and background drawing begin
    // switched on, printer margins and grid switched off. The toolbar buttons cmdDruckerrand and
    // cmdGitter start up as well, so a change here has to be made there too.
    for (const MenuItemDef& def : {
             Sep(),
             MenuItemDef{"mnuVerwendungshinweis", "Verwendungshinweis", nullptr, nullptr, kBuilt | kHidden | kCheckable},
             MenuItemDef{"mnuAnsichtDruckrand", "Druckerränder", nullptr, "druckerrand.svg", kBuilt | kCheckable},
             MenuItemDef{"mnuAnsichtGitter", "Gitter", nullptr, "gitter.svg", kBuilt | kCheckable},
             Sep("mnuClipRingSep", kHidden),
             MenuItemDef{"mnuClipRing", "Etiketten abgrenzen", nullptr, "clipring.svg", kBuilt | kHidden | kCheckable | kChecked},
             MenuItemDef{"mnuBogenRueckseite", "Bogenrückseite anzeigen", nullptr, "bogenrueckseite.svg", kBuilt | kHidden | kCheckable},
             MenuItemDef{"mnuBogenGedreht", "Bogen gedreht anzeigen", nullptr, "bogengedreht.svg", kBuilt | kHidden | kCheckable},
             Sep(),
             MenuItemDef{"mnuOffscreenBMP", "Im Hintergrund zeichnen", nullptr, "offscreenbmp.svg", kBuilt | kCheckable | kChecked},
         })
        AddItem(view, def);
    // mnuGitter at the end has kHidden without kBuilt, so it is both invisible and marked pending.
    // Making it visible alone would not turn it into a working command.
    AddMenu(this, bar, "mnuFormat", "F&ormat",
            {
                {"mnuFormatGroesse", "Größe und Position...", nullptr, "formatgroesse.svg", kBuilt},
                {"mnuFormatStiftfarbe", "Stiftfarbe...", nullptr, "formatstiftfarbe.svg", kBuilt},
                {"mnuFormatStiftdicke", "Stiftdicke...", nullptr, "formatstiftdicke.svg", kBuilt},
                {"mnuFormatPinsel", "Füllung...", nullptr, "formatpinsel.svg", kBuilt},
                {"mnuFormatText", "Text...", "Ctrl+T", "formattext.svg", kBuilt},
                {"mnuFormatFont", "Schrift...", "Ctrl+F", "formatfont.svg", kBuilt},
                {"mnuFormatAusrichtung", "Ausrichtung...", nullptr, "formatausrichtung.svg", kBuilt},
                {"mnuFormatFeld", "Feld...", nullptr, "fieldtext.svg", kBuilt},
                {"mnuFormatEigenschaften", "Eigenschaften...", "Alt+Return", "formateigenschaften.svg", kBuilt},
                Sep(),
                {"mnuEtikettentyp", "Etikettentyp...", "Ctrl+Q", "etikettentyp.svg", kBuilt},
                Sep("N6", kHidden),
                {"mnuGitter", "Gitter...", nullptr, nullptr, kHidden},
            });
    QMenu* fields = AddMenu(this, bar, "mnuFelder", "Fe&lder",
                            {
                                {"mnuFelderBearbeiten", "&Bearbeiten", "Ctrl+B", "fieldtext.svg", kBuilt},
                                {"mnuFeldlisteAnzeigen", "Feldliste anzeigen", nullptr, "feldliste.svg", kBuilt | kCheckable | kChecked},
                                {"mnuFeldnamenAnzeigen", "Feldnamen anzeigen", nullptr, nullptr, kBuilt | kCheckable},
                            });
    // A menu is represented in the bar by its menuAction, so this is what has to be hidden; hiding
    // the QMenu itself would only concern its popup. The items exist all the same and can be found
    // by name.
    fields->menuAction()->setVisible(false);
    QMenu* database = AddMenu(this, bar, "mnuDatenbank", "Datenbank",
                              {
                                  {"mnuDatenbankOeffnen", "Datenbank öffnen...", nullptr, nullptr, kBuilt},
                                  {"mnuDatenbankSchliessen", "Datenbank schließen", nullptr, nullptr, kBuilt},
                                  {"mnuDatenFiltern", "Daten filtern...", nullptr, nullptr, kBuilt},
                              });
    database->menuAction()->setVisible(false);

    // Starts empty, because the language items need more than AddItem gives them: a number, a
    // place in the group and a connection.
    mnuSprache_ = AddMenu(this, bar, "mnuSprache", "Sprache", {});
    languageGroup_ = new QActionGroup(this);
    // At most one language can be checked. None is checked at first, as the items are made without
    // kChecked.
    languageGroup_->setExclusive(true);
    // The position in this table becomes the item's Tag, from 0 for Deutsch and 1 for English to
    // 21 for Türkçe. Inserting or moving a row renumbers the ones after it, so a new language
    // belongs at the end unless all users of the Tag are changed. Each name is written in its own
    // language.
    static const char* const kLanguageItems[][2] = {
        {"mnuSpracheDeutsch", "Deutsch"},        {"mnuSpracheEnglisch", "English"},      {"mnuSpracheFranzoesisch", "Français"},
        {"mnuSpracheItalienisch", "Italiano"},   {"mnuSpracheSpanisch", "Español"},      {"mnuSprachePortugisisch", "Português"},
        {"mnuSprachePolnisch", "Polski"},        {"mnuSpracheUngarisch", "Magyar"},      {"mnuSpracheTschechisch", "Čeština"},
        {"mnuSpracheHollaendisch", "Nederlands"}, {"mnuSpracheFinnisch", "Suomi"},       {"mnuSpracheKroatisch", "Hrvatski"},
        {"mnuSpracheSerbisch", "Srpski"},        {"mnuSpracheRumaenisch", "Română"},     {"mnuSpracheGriechisch", "Ελληνικά"},
        {"mnuSpracheRussisch", "Русский"},       {"mnuSpracheSchweden", "Svenska"},      {"mnuSpracheNorwegen", "Norsk"},
        {"mnuSpracheDaenemark", "Dansk"},        {"mnuSpracheSlowenien", "Slovenščina"}, {"mnuSpracheSlowakei", "Slovenčina"},
        {"mnuSpracheTuerkei", "Türkçe"},
    };
    for (int index = 0; index < static_cast<int>(std::size(kLanguageItems)); ++index) {
        QAction* item = AddItem(mnuSprache_, {kLanguageItems[index][0], kLanguageItems[index][1], nullptr, nullptr, kBuilt | kCheckable});
        item->setProperty("Tag", index);
        item->setActionGroup(languageGroup_);
        // QAction moves the check mark before it emits triggered, so the group already shows the
        // new choice when the handler runs. Choosing the language that is already checked emits
        // the signal too, so the handler must cope with an unchanged choice.
        connect(item, &QAction::triggered, this, [this, item] { mnuSpracheClick(item); });
    }
    // Opening the menu runs the same handler with the menu's own action. That action gets no Tag
    // here, so the handler must tell it apart from a language item before using the number.
    connect(mnuSprache_, &QMenu::aboutToShow, this, [this] { mnuSpracheClick(mnuSprache_->menuAction()); });

    mnuFenster_ = AddMenu(this, bar, "mnuFenster", "&Fenster",
                          {
                              {"mnuUebereinander", "&Übereinander", nullptr, "uebereinander.svg", kBuilt},
                              {"mnuNebeneinander", "&Nebeneinander", nullptr, "nebeneinander.svg", kBuilt},
                              {"mnuUeberlappend", "Ü&berlappend", nullptr, "ueberlappend.svg", kBuilt},
                              {"mnuSymboleanordnen", "&Symbole anordnen", nullptr, "symboleanordnen.svg", kBuilt},
                          });
    // aboutToShow comes each time before the menu appears, so what UpdateWindowMenu changes is
    // already in the menu the user sees.
    connect(mnuFenster_, &QMenu::aboutToShow, this, [this] { UpdateWindowMenu(); });

    // mnuHandbuch and mnuAnleitungPDF have kHidden alone and are thus marked pending as well. The
    // catalogue items are kBuilt and merely hidden, together with the separator above them.
    AddMenu(this, bar, "mnuHilfe", "&Hilfe",
            {
                {"mnuAnleitung", "&Anleitung", nullptr, "anleitung.svg", kBuilt},
                {"mnuHandbuch", "Handbuch", nullptr, "anleitung.svg", kHidden},
                {"mnuAnleitungPDF", "Anleitung (PDF)", nullptr, "anleitung.svg", kHidden},
                {"mnuHilfeWizzard", "Interaktive Hilfe", nullptr, "htmlhelp.svg", kBuilt | kCheckable},
                {"mnuKroxaNuetzlicheTipps", "Nützliche Tipps", nullptr, nullptr, kBuilt},
                {"mnuKroxaKeineTippsAnzeigen", "Keine Tipps mehr anzeigen", nullptr, nullptr, kBuilt | kHidden | kCheckable},
                Sep("mnuKatalogTrenn", kHidden),
                // The language names the catalogue files ("KroxaKatalog"); none does so far.
                {"mnuKroxaVisitenkartenKatalog", "Visitenkarten-Katalog", nullptr, nullptr, kBuilt | kHidden},
                {"mnuKroxaVisitenkartenzubehoerKatalog", "Visitenkartenzubehör-Katalog", nullptr, nullptr, kBuilt | kHidden},
                {"mnuKroxaVisitenkartenAccesoires", "Visitenkarten-Accessoires", nullptr, nullptr, kBuilt | kHidden},
                {"mnuKroxaEtiketten", "Etiketten-Katalog", nullptr, nullptr, kBuilt | kHidden},
                {"mnuKroxaProspekthalter", "Prospekthalter-Katalog", nullptr, nullptr, kBuilt | kHidden},
                {"mnuKroxaWeihnachtsartikel", "Weihnachtsartikel-Katalog", nullptr, nullptr, kBuilt | kHidden},
                Sep(),
                {"mnuUeberKroxa", "Über Kroxa", nullptr, "weblink.svg", kBuilt},
                Sep(),
                {"mnuUeber", "&Über", nullptr, "ueber.svg", kBuilt},
            });
    QMenu* news = AddMenu(this, bar, "mnuKroxaNewsUpdates", "Aktuelle News und Updates", {});
    // The menu has no items at this point; hidden, it does not stand in the bar as a title with
    // nothing below it.
    news->menuAction()->setVisible(false);

    // MenuItem looks the actions up by name, so these lines must come after the tables that make
    // them.
    connect(MenuItem("mnuNeu"), &QAction::triggered, this, [this] { mnuNeuClick(); });
    connect(MenuItem("mnuOeffnen"), &QAction::triggered, this, [this] { mnuOeffnenClick(); });
    // close() sends a close event, which can still be refused, whereas quitting the application
    // directly would skip that question.
    connect(MenuItem("mnuBeenden"), &QAction::triggered, this, [this] { close(); });
    // The second call runs once ShowAboutBox has returned and gives the active document window its
    // "Neu zeichnen" command.
    connect(MenuItem("mnuUeber"), &QAction::triggered, this, [this] {
        ShowAboutBox();
        WithActiveChild([](TChild& c) { c.mnuNeuZeichnenClick(); });
    });
    connect(MenuItem("mnuUeberKroxa"), &QAction::triggered, this, [this] { cmdKroxaHomepageClick(); });
}

// Makes the controls as children of the panel in reading order, first row before second, without
// giving them a place; only the two lines and cmdKroxaHomepage are positioned here.
// BuildToolbarOverflow follows when all of them exist.
void TMaster::BuildToolbar() {
    auto* top = new QFrame(panToolbar_);
    top->setObjectName(QStringLiteral("bvToolbar1"));
    top->setFrameShape(QFrame::HLine);
    top->setFrameShadow(QFrame::Sunken);
    // Much wider than the window at its start. The panel clips its children, so the line reaches
    // the right edge without being resized along with the window.
    top->setGeometry(0, 0, 4000, 2);
    auto* between = new QFrame(panToolbar_);
    between->setObjectName(QStringLiteral("bvToolbar2"));
    between->setFrameShape(QFrame::HLine);
    between->setFrameShadow(QFrame::Sunken);
    between->setGeometry(0, 29, 800, 2);

    QWidget* bar = panToolbar_;
    AddSpeedButton(bar, "cmdNeu", "neu.svg", QStringLiteral("Neu|Neue Etikettendatei anlegen"), kToolbarButton);
    AddSpeedButton(bar, "cmdOeffnen", "oeffnen.svg", QStringLiteral("Öffnen|Etikettendatei öffnen"), kToolbarButton);
    AddSpeedButton(bar, "cmdSpeichern", "speichern.svg", QStringLiteral("Speichern|Etikettendatei speichern"), kToolbarButton);
    // The number in a spacer's name does not tell its place: ZRMenuSpacer13 stands between 3 and
    // 4. Keep the names when moving spacers, since controls are found by them.
    AddSpacer(bar, "ZRMenuSpacer1", false);
    AddSpeedButton(bar, "cmdDrucken", "drucken.svg", QStringLiteral("Drucken|Etiketten drucken"), kToolbarButton);
    AddSpacer(bar, "ZRMenuSpacer2", false);
    AddSpeedButton(bar, "cmdAusschneiden", "ausschneiden.svg", QStringLiteral("Ausschneiden|Markierte Elemente ausschneiden"), kToolbarButton);
    AddSpeedButton(bar, "cmdKopieren", "kopieren.svg", QStringLiteral("Kopieren|Markierte Elemente in die Zwischenablage kopieren"), kToolbarButton);
    AddSpeedButton(bar, "cmdEinfuegen", "einfuegen.svg", QStringLiteral("Einfügen|Elemente aus der Zwischenablage einfügen"), kToolbarButton);
    AddSpacer(bar, "ZRMenuSpacer3", false);
    AddSpeedButton(bar, "cmdZurueck", "zurueck.svg", QStringLiteral("Rückgängig|Die letzte Änderung rückgängig machen"), kToolbarButton);
    AddSpacer(bar, "ZRMenuSpacer13", false);
    AddSpeedButton(bar, "cmdZoomIn", "zoomin.svg", QStringLiteral("Vergrößern|Die Ansicht vergrößern"), kToolbarButton);
    AddSpeedButton(bar, "cmdZoomOut", "zoomout.svg", QStringLiteral("Verkleinern|Die Ansicht verkleinern"), kToolbarButton);
    AddSpacer(bar, "ZRMenuSpacer4", false);
    TSpeedButton* margins = AddSpeedButton(bar, "cmdDruckerrand", "druckerrand.svg", QStringLiteral("Druckerränder|Die Druckerränder anzeigen"), kToolbarButton);
    // Group numbers in this toolbar are 1 and 2 for the text alignment, 3 to 5 for the font
    // styles, 6 margins, 7 grid, 8 field list, 9 clip ring and 10 help. A group with one button
    // and AllowAllUp makes an on/off switch, so a new switch needs a number of its own.
    margins->SetGroupIndex(6);
    margins->SetAllowAllUp(true);
    TSpeedButton* grid = AddSpeedButton(bar, "cmdGitter", "gitter.svg", QStringLiteral("Gitter|Das Gitter anzeigen"), kToolbarButton);
    grid->SetGroupIndex(7);
    grid->SetAllowAllUp(true);
    AddSpacer(bar, "ZRMenuSpacer14", false);
    auto* step = new TZRRastenButton2(bar, kGridStepButton);
    step->setObjectName(QStringLiteral("RastenBtn"));
    step->SetHint(QStringLiteral("Rasterweite|Die Rasterweite wählen"));
    AddSpacer(bar, "ZRMenuSpacer5", false);
    AddColorButton(bar, "colpopPen", cbsPen, kDefaultPenColor, QStringLiteral("Stiftfarbe|Die Stiftfarbe der markierten Elemente"));
    auto* penWidth = new TZRPenWidthButton(bar);
    penWidth->setObjectName(QStringLiteral("ZRPenWidthButton1"));
    penWidth->SetPenWidth(kMainWindowPenWidth);
    penWidth->SetHint(QStringLiteral("Stiftdicke|Die Stiftdicke der markierten Elemente"));
    AddSpacer(bar, "ZRMenuSpacer6", false);
    AddColorButton(bar, "colpopBrush", cbsBrush, kDefaultFillColor, QStringLiteral("Füllung|Die Füllfarbe der markierten Elemente"));
    AddSpacer(bar, "ZRMenuSpacer7", false);
    TSpeedButton* clipRing = AddSpeedButton(bar, "cmdClipRing", "clipring.svg", QStringLiteral("Etiketten abgrenzen|Elemente an den Etikettengrenzen abschneiden"), kToolbarButton);
    clipRing->SetGroupIndex(9);
    clipRing->SetAllowAllUp(true);
    // Starts hidden like its menu item mnuClipRing, but is made all the same, so that it can be
    // found by name and shown later.
    clipRing->hide();
    TSpeedButton* fieldList = AddSpeedButton(bar, "cmdFeldliste", "feldliste.svg", QStringLiteral("Feldliste|Die Feldliste anzeigen"), kToolbarButton);
    fieldList->SetGroupIndex(8);
    fieldList->SetAllowAllUp(true);
    // Hidden to match the menu mnuFelder, which holds the same command and is hidden too.
    fieldList->hide();
    TSpeedButton* help = AddSpeedButton(bar, "BtnHTMLHelp", "htmlhelp.svg", QStringLiteral("Interaktive Hilfe|Die Hilfe am rechten Rand anzeigen"), kToolbarButton);
    help->SetGroupIndex(10);
    help->SetAllowAllUp(true);
    TSpeedButton* brand = AddSpeedButton(bar, "cmdKroxaHomepage", "kroxahomepage.svg", QStringLiteral("Kroxa im Internet|Die Internetseite von Kroxa öffnen"), QSize(64, 48));
    // Replaces the 16 x 16 that AddSpeedButton has just set, so the picture fills the whole
    // button.
    brand->setIconSize(QSize(64, 48));
    brand->setCursor(Qt::PointingHandCursor);
    // The button spans both rows: from y = 4 it reaches 4 + 48 = 52, within the 57 px of the
    // panel.
    brand->move(0, 4);

    // Second row.
    auto* fontName = new TQDXTBFontComboBox(bar);
    fontName->setObjectName(QStringLiteral("cbFontName"));
    fontName->setFixedSize(152, 22);
    fontName->setToolTip(QStringLiteral("Schriftart"));
    auto* fontSize = new TQDXTBComboBox(bar);
    fontSize->setObjectName(QStringLiteral("cbFontSize"));
    fontSize->setFixedSize(44, 22);
    // Sizes between the listed ones can be typed in.
    fontSize->setEditable(true);
    QStringList sizes;
    // The steps widen with the size: 2 to 12 by 1, 14 to 36 by 2, 40 to 64 by 4 and then 72 to 96
    // by 8. That makes 11 + 12 + 7 + 4 = 34 entries.
    for (int s = 2; s <= 12; ++s) sizes << QString::number(s);
    for (int s = 14; s <= 36; s += 2) sizes << QString::number(s);
    for (int s = 40; s <= 64; s += 4) sizes << QString::number(s);
    sizes << QStringLiteral("72") << QStringLiteral("80") << QStringLiteral("88") << QStringLiteral("96");
    fontSize->addItems(sizes);
    fontSize->setToolTip(QStringLiteral("Schriftgröße"));
    AddSpacer(bar, "ZRMenuSpacer8", false);
    AddColorButton(bar, "colpopFont", cbsFont, kDefaultFontColor, QStringLiteral("Schriftfarbe|Die Schriftfarbe der markierten Texte"));
    AddSpacer(bar, "ZRMenuSpacer9", false);
    // The group and allowAllUp together decide the behaviour: bold, italic and underline have a
    // group each and may be up, while the alignment buttons share a group in which one stays down.
    struct StyleButton {
        const char* name;
        const char* hint;
        int group;
        bool allowAllUp;
    };
    const StyleButton styleButtons[] = {
        {"cmdFett", "Fett|Die markierten Texte fett setzen", 3, true},
        {"cmdKursiv", "Kursiv|Die markierten Texte kursiv setzen", 4, true},
        {"cmdUnderline", "Unterstrichen|Die markierten Texte unterstreichen", 5, true},
        {"cmdHLeft", "Linksbündig|Den Text linksbündig ausrichten", 1, false},
        {"cmdHCenter", "Zentriert|Den Text zentriert ausrichten", 1, false},
        {"cmdHRight", "Rechtsbündig|Den Text rechtsbündig ausrichten", 1, false},
        {"cmdHFull", "Blocksatz|Den Text im Blocksatz ausrichten", 1, false},
        {"cmdVTop", "Oben|Den Text oben ausrichten", 2, false},
        {"cmdVCenter", "Mitte|Den Text vertikal zentrieren", 2, false},
        {"cmdVBottom", "Unten|Den Text unten ausrichten", 2, false},
    };
    for (const StyleButton& s : styleButtons) {
        // The icon's name comes from the button's name without its first three letters: "cmdHLeft"
        // gives "hleft.svg". A name in the table must therefore start with "cmd". The array is
        // kept in a variable because the pointer from constData is valid only as long as it lives.
        const QByteArray icon = QByteArray(s.name + 3).toLower() + ".svg";
        TSpeedButton* b = AddSpeedButton(bar, s.name, icon.constData(), QString::fromUtf8(s.hint), kToolbarButton);
        b->SetGroupIndex(s.group);
        b->SetAllowAllUp(s.allowAllUp);
        // The spacers are made inside the loop so that they follow the last button of their group
        // in the order of creation. If another button becomes the last of its group, the name
        // compared here has to change.
        if (qstrcmp(s.name, "cmdUnderline") == 0) AddSpacer(bar, "ZRMenuSpacer10", false);
        if (qstrcmp(s.name, "cmdHFull") == 0) AddSpacer(bar, "ZRMenuSpacer11", false);
        if (qstrcmp(s.name, "cmdVBottom") == 0) AddSpacer(bar, "ZRMenuSpacer15", false);
    }
    // The groups 1 and 2 do not allow all buttons to be up, so each needs one pressed from the
    // start: left and top.
    Button("cmdHLeft")->SetDown(true);
    Button("cmdVTop")->SetDown(true);
    AddSpeedButton(bar, "cmdEinsNachHinten", "einsnachhinten.svg", QStringLiteral("Eins nach hinten|Die markierten Elemente eine Ebene nach hinten setzen"), kToolbarButton);
    AddSpeedButton(bar, "cmdGanzNachHinten", "ganznachhinten.svg", QStringLiteral("Ganz nach hinten|Die markierten Elemente ganz nach hinten setzen"), kToolbarButton);
    AddSpeedButton(bar, "cmdGanzNachVorn", "ganznachvorn.svg", QStringLiteral("Ganz nach vorne|Die markierten Elemente ganz nach vorne setzen"), kToolbarButton);
    AddSpeedButton(bar, "cmdEinsNachVorn", "einsnachvorn.svg", QStringLiteral("Eins nach vorne|Die markierten Elemente eine Ebene nach vorne setzen"), kToolbarButton);
    AddSpacer(bar, "ZRMenuSpacer12", false);

    // Called after the last control has been made and before the connections, so it finds the full
    // set of toolbar controls.
    BuildToolbarOverflow();

    // Button and menu item call the same method, so both ways to the command behave alike.
    connect(Button("cmdNeu"), &QToolButton::clicked, this, [this] { mnuNeuClick(); });
    connect(Button("cmdOeffnen"), &QToolButton::clicked, this, [this] { mnuOeffnenClick(); });
    connect(Button("cmdKroxaHomepage"), &QToolButton::clicked, this, [this] { cmdKroxaHomepageClick(); });
    // The two switches share one handler, which is not told which of them was clicked.
    for (const char* name : {"cmdDruckerrand", "cmdGitter"})
        connect(Button(name), &QToolButton::clicked, this, [this] { ViewButtonsChanged(); });
}

// Makes one button for each row of the table, all in one group on panWerkzeug_. A click hands the
// button to UpdateDrawState; the number from the table goes with it as its Tag.
void TMaster::BuildToolPalette() {
    struct Tool {
        const char* name;
        // Given to DrawModeForTag to find the drawing mode. It does not identify a button:
        // cmdClipart and cmdClipartTavolux both have 21. The 0 of cmdAutoForm keeps its click from
        // being connected to UpdateDrawState.
        int tag;
        const char* icon;
        const char* hint;
        // False hides the button but still makes it, so looking it up by name works.
        bool shown;
    };
    // The hidden tools keep their numbers; creation hides some more.
    const Tool tools[] = {
        {"cmdPfeil", 1, "pfeil.svg", "Auswahl|Elemente auswählen", true},
        {"cmdZoomRect", 11, "zoomrect.svg", "Zoom auf Ausschnitt (Strg drücken -> verkleinern)", true},
        {"cmdLinie", 2, "linie.svg", "Linie|Linien erzeugen", true},
        {"cmdRechteck", 3, "rechteck.svg", "Rechteck|Rechtecke und Quadrate erzeugen", true},
        {"cmdKreis", 4, "kreis.svg", "Ellipse|Ellipsen und Kreise erzeugen", true},
        {"cmdAutoForm", 0, "autoform.svg", "Autoform|Autoformen einfügen", true},
        {"cmdRTF", 14, "rtf.svg", "Text|Statisches Textfeld einfügen", true},
        {"cmdRTFTabelle", 22, "rtftabelle.svg", "Tabelle einfügen", true},
        {"cmdWordart", 16, "wordart.svg", "Text mit Effekt", true},
        {"cmdRotateText", 9, "rotatetext.svg", "Rundtext|Rundes Textfeld einfügen", true},
        {"cmdSymbol", 19, "symbol.svg", "Symbol", true},
        {"cmdZaehlerfeld", 23, "zaehlerfeld.svg", "Zählerfeld", true},
        {"cmdRaruvir", 18, "raruvir.svg", "Bild einfügen", true},
        {"cmdBarcode", 17, "barcode.svg", "Barcode", true},
        {"cmdDirOutline", 10, "diroutline.svg", "Verzeichnisstruktur|Verzeichnisstruktur einfügen", true},
        {"cmdTrackTabelle", 20, "tracktabelle.svg", "Titeltabelle", true},
        {"cmdClipart", 21, "clipart.svg", "Clipart", false},
        {"cmdClipartTavolux", 21, "cliparttavolux.svg", "Vudoredudad einfügen", false},
        {"cmdIndexPrint", 24, "indexprint.svg", "Indexprint", true},
        {"cmdPicture", 8, "raruvir.svg", "Grafik|Bild (*.BMP oder *.WMF) einfügen", false},
        {"cmdText", 5, "text.svg", "Text|Statisches Textfeld einfügen", false},
        {"cmdFieldText", 12, "fieldtext.svg", "Feld|Variables Textfeld einfügen", false},
    };
    for (const Tool& t : tools) {
        // Null for the other tools, for which AddSpeedButton then makes a plain button. The parent
        // has to be given here, as AddSpeedButton does not set it on a button passed in.
        TSpeedButton* own = qstrcmp(t.name, "cmdAutoForm") == 0 ? new TAutoFormPopupButton(panWerkzeug_) : nullptr;
        TSpeedButton* b = AddSpeedButton(panWerkzeug_, t.name, t.icon, QString::fromUtf8(t.hint), kPaletteButton, own);
        b->SetTag(t.tag);
        b->SetGroupIndex(1);
        b->setVisible(t.shown);
        if (t.tag > 0) connect(b, &QToolButton::clicked, this, [this, b] { UpdateDrawState(b); });
        // The optional is tested before it is read, so a tag without a drawing mode leaves the
        // button as it is. Only a tool whose mode exists but is not available gets marked.
        if (const std::optional<uint8_t> mode = DrawModeForTag(t.tag); mode && !DrawModeAvailable(*mode)) MarkPending(b);
    }
    // The selection tool is the one pressed when the window opens.
    Button("cmdPfeil")->SetDown(true);
    for (const char* name : {"msVert1", "msVert2", "msVert3"}) AddSpacer(panWerkzeug_, name, true);
    // Design places of the buttons that the palette does not stack.
    Button("cmdPicture")->move(2, 400);
    // The three places lie 24 px apart, the height of a palette button: 400, 424 and 448. The
    // buttons would thus touch but not overlap if they were shown.
    Button("cmdText")->move(2, 424);
    Button("cmdFieldText")->move(2, 448);
}

void TMaster::BuildRightPanel() {
    auto* strip = new TQDXColorToolbar(panRight_);
    strip->setObjectName(QStringLiteral("QDXColorToolbar1"));
    // A fixed place and size, so the strip does not grow with the window. Its height follows from
    // the cell constants, so adding cells makes it longer by itself.
    strip->setGeometry(0, 0, kColorStripWidth, TQDXColorToolbar::kCellCount * TQDXColorToolbar::kCellHeight + 1);
    strip->SetHint(QStringLiteral("Linke Maustaste - Füllung\nRechte Maustaste - Umriß\nStrg + linke Maustaste - Text"));
    BuildHelpPanel();
    // Set after BuildHelpPanel, so the panel starts just 2 px wider than the colour strip whatever
    // width was set before.
    panRight_->setFixedWidth(kColorStripWidth + 2);
}

// The two buttons are children of the bar but are not handed to it with addWidget, so the bar does
// not arrange them.
void TMaster::BuildStatusBar() {
    statusBar_ = new TZRStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("ZRStatusBar1"));
    setStatusBar(statusBar_);
    // Hidden buttons on the status bar (template export and a spare one).
    auto* exportTemplate = new QPushButton(QStringLiteral("Vorlage exportieren"), statusBar_);
    exportTemplate->setObjectName(QStringLiteral("BtnVisiVorlage"));
    // Needed because a child that has not been hidden explicitly appears together with its parent.
    exportTemplate->hide();
    auto* spare = new QPushButton(QStringLiteral("Reserve"), statusBar_);
    spare->setObjectName(QStringLiteral("BtnVisiReserve"));
    spare->hide();
    // Only the spare button is marked; BtnVisiVorlage is hidden without being marked pending.
    MarkPending(spare);
}
