// The main window's commands of the Edit, Format and File menus, its
// palettes (colour, pen-width, grid-step and font controls, the colour strip)
// and the picture insertion; most act on the current design of the active
// document window.

#include "app/Master.h"

#include "app/AutoFormPopupButton.h"
#include "app/Child.h"
#include "app/DrawModes.h"
#include "app/FontSizeText.h"
#include "app/MMWindow.h"
#include "app/PictureChoice.h"
#include "app/SpeedButton.h"
#include "app/ToolbarDefaults.h"
#include "controls/ColorList.h"
#include "controls/ColorToolbar.h"
#include "controls/DropMenu.h"
#include "controls/QDXTBComboBox.h"
#include "controls/ZRPenWidthButton.h"
#include "controls/ZRRastenButton2.h"
#include "foundation/widgets/NumberEntry.h"

#include "design/DesignDialogs.h"
#include "design/EinzelEtikett.h"
#include "design/FigureClipboard.h"
#include "document/DataBaseConnector.h"
#include "document/Etikett.h"
#include "figures/Bild32.h"
#include "figures/Rasten.h"
#include "figures/widgets/PropertyPageContainer.h"
#include "figures/widgets/RichTextLookBar.h"
#include "foundation/Codepage1252.h"
#include "foundation/FillData.h"
#include "foundation/Localizer.h"
#include "platform/gdi/QtConvert.h"

#include <QtGui/QAction>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QMenu>

#include <span>

// ---- the palettes

TZRColorPopupButton* TMaster::ColorButton(const char* name) const {
    // findChild gives null when no colour button has that object name, and the callers use the
    // result unchecked, so the name must be one of colpopPen, colpopBrush and colpopFont as the
    // window sets them.
    return findChild<TZRColorPopupButton*>(QString::fromLatin1(name));
}

int32_t TMaster::PenColor() const { return ColorButton("colpopPen")->Color(); }

int32_t TMaster::BrushColor() const { return ColorButton("colpopBrush")->Color(); }

int32_t TMaster::FontColor() const { return ColorButton("colpopFont")->Color(); }

// Shows the text values handed in without changing any figure. The look of the controls is saved
// only if none is held yet, so several calls in a row still keep the look from before the first
// one, until ShowNextFigureTextTools puts it back.
void TMaster::ShowTextTools(const QString& fontName, int32_t size, uint8_t style, uint8_t horizontal, uint8_t vertical) {
    if (!nextFigureTextLook_) nextFigureTextLook_ = TakeTextToolsLook();
    auto* names = findChild<TQDXTBFontComboBox*>(QStringLiteral("cbFontName"));
    // The box sends no signals while it is set from code, so nothing connected to it takes the new
    // value for a choice of the user.
    const QSignalBlocker quietNames(names);
    names->SetFontName(fontName);
    auto* sizes = findChild<QComboBox*>(QStringLiteral("cbFontSize"));
    const QSignalBlocker quietSizes(sizes);
    // A size of zero or less empties the box: the index goes to -1 so that no item counts as
    // chosen, and then the text is cleared. An empty box is what the Return handler in
    // ConnectPaletteCommands reads as leaving the sizes alone.
    if (size > 0) {
        sizes->setCurrentText(QString::number(size));
    } else {
        sizes->setCurrentIndex(-1);
        sizes->setEditText({});
    }
    // The style is a set of bits, and a button is down when it shares a bit with it: for style 3 a
    // button with Style 2 goes down, for style 1 it goes up.
    for (const TFontStyleButton& button : kFontStyleButtons) Button(button.Name)->SetDown((style & button.Style) != 0);
    // The values index the tables of button names. One past the end of its table presses nothing
    // and leaves that row of buttons as it is.
    if (horizontal < std::size(kHorizontalAlignButtons)) Button(kHorizontalAlignButtons[horizontal])->SetDown(true);
    if (vertical < std::size(kVerticalAlignButtons)) Button(kVerticalAlignButtons[vertical])->SetDown(true);
}

void TMaster::ShowNextFigureTextTools() {
    // Without a saved look the controls were not taken over by ShowTextTools and stay untouched.
    // The reset after the restore matters: it lets the next ShowTextTools save a fresh look
    // instead of keeping this one.
    if (!nextFigureTextLook_) return;
    PutTextToolsLook(*nextFigureTextLook_);
    nextFigureTextLook_.reset();
}

namespace {

// Gives the position of the first pressed button in the table, or -1 if none is down. The position
// is only meaningful with the same table, which is how PutTextToolsLook uses it.
int DownButton(TMaster& master, std::span<const char* const> names) {
    for (size_t i = 0; i < names.size(); ++i)
        if (master.Button(names[i])->Down()) return static_cast<int>(i);
    return -1;
}

}  // namespace

// Reads the look from the controls themselves. The size is kept as text and not as a number, so an
// empty or half-typed box comes back just as it was.
TMaster::TTextToolsLook TMaster::TakeTextToolsLook() {
    TTextToolsLook look;
    const auto* names = findChild<TQDXTBFontComboBox*>(QStringLiteral("cbFontName"));
    look.font = ShownFontName(*names);
    look.size = findChild<QComboBox*>(QStringLiteral("cbFontSize"))->currentText();
    // One entry for each style button, in the order of kFontStyleButtons; PutTextToolsLook matches
    // them by position, so both must walk the same table.
    for (const TFontStyleButton& button : kFontStyleButtons) look.styles.push_back(Button(button.Name)->Down());
    look.horizontal = DownButton(*this, kHorizontalAlignButtons);
    look.vertical = DownButton(*this, kVerticalAlignButtons);
    return look;
}

// The counterpart of TakeTextToolsLook. It writes to the controls only and runs no command on the
// design, so the figures keep their look.
void TMaster::PutTextToolsLook(const TTextToolsLook& look) {
    auto* names = findChild<TQDXTBFontComboBox*>(QStringLiteral("cbFontName"));
    const QSignalBlocker quietNames(names);
    names->SetFontName(look.font);
    auto* sizes = findChild<QComboBox*>(QStringLiteral("cbFontSize"));
    const QSignalBlocker quietSizes(sizes);
    sizes->setCurrentText(look.size);
    // The loop stops at the shorter of the two lists, so a look with fewer styles than there are
    // buttons is not read past its end.
    for (size_t i = 0; i < std::size(kFontStyleButtons) && i < look.styles.size(); ++i)
        Button(kFontStyleButtons[i].Name)->SetDown(look.styles[i]);
    // A negative index says that no button of the row was down when the look was taken; it must
    // not reach the table.
    if (look.horizontal >= 0) Button(kHorizontalAlignButtons[look.horizontal])->SetDown(true);
    if (look.vertical >= 0) Button(kVerticalAlignButtons[look.vertical])->SetDown(true);
}

// ---- the palettes in the overflow menu of a narrow window

bool TMaster::AddPaletteOverflowItems(QMenu* menu, QWidget* control) {
    // Called only inside a branch that knows the control, so an unknown control leaves no empty
    // submenu behind. The submenu takes its title from the tool tip and is enabled as the control
    // is at this moment.
    auto submenu = [&] {
        QMenu* items = menu->addMenu(control->toolTip());
        items->setEnabled(control->isEnabled());
        return items;
    };
    if (auto* button = qobject_cast<TZRColorPopupButton*>(control)) {
        QMenu* items = submenu();
        // The row is captured by value because the action fires long after this call has ended.
        // The button is the context of the connection, so Qt drops it when the button goes. A row
        // carries no colour, hence the 0.
        auto addRow = [&](int row) {
            connect(items->addAction(TZRColorPopupForm::RowText(row)), &QAction::triggered, button,
                    [button, row] { button->ItemChosen(row, 0); });
        };
        // An entry shows a small swatch and the number of the colour as six upper-case hexadecimal
        // digits, padded with zeros: 255 reads 0000FF.
        auto addColor = [&](int32_t color) {
            QPixmap swatch(12, 12);
            swatch.fill(gdi::ToQColor(static_cast<gdi::Color>(color)));
            connect(items->addAction(QIcon(swatch), QStringLiteral("%1").arg(color, 6, 16, QLatin1Char('0')).toUpper()),
                    &QAction::triggered, button,
                    [button, color] { button->ItemChosen(TZRColorPopupForm::kCellItem, color); });
        };
        // The layout is worked out for the style of this button and the number of user colours. An
        // empty rectangle for the no-colour or gradient row means that this button does not offer
        // it, and the submenu then leaves it out too.
        const TColorList& user = GetCustomColorList();
        const TColorPaletteLayout layout = TColorPaletteLayout::For(button->ColorButtonStyle(), user.UsedCount());
        if (!layout.noColor.isEmpty()) addRow(kBtnNoColor);
        for (int32_t color : kStandardColors) addColor(color);
        // The loop walks every slot and not just the used count, since empty slots are told by
        // their marker and skipped one by one.
        for (int32_t i = 0; i < user.Count(); ++i)
            if (user.Colors(i) != clEmptySlot) addColor(user.Colors(i));
        addRow(kBtnOtherColor);
        if (!layout.gradient.isEmpty()) addRow(kBtnGradient);
        return true;
    }
    if (auto* widths = qobject_cast<TZRPenWidthButton*>(control)) {
        QMenu* items = submenu();
        // Each action keeps its own copy of the index, which ItemChosen gets as the position in
        // kWidths.
        for (size_t i = 0; i < TZRPenWidthButton::kWidths.size(); ++i)
            connect(items->addAction(widths->ItemCaption(i)), &QAction::triggered, widths,
                    [widths, i] { widths->ItemChosen(static_cast<int>(i)); });
        return true;
    }
    if (auto* steps = qobject_cast<TZRRastenButton2*>(control)) {
        QMenu* items = submenu();
        // The step button's own menu must be built before the loop, which takes its captions and
        // tags from there. The tag is copied into the action, so the entry does not depend on that
        // menu later.
        steps->BuildMenu();
        for (int i = 0; i < steps->Menu()->Count(); ++i) {
            const int tag = steps->Menu()->Tag(i);
            connect(items->addAction(steps->Menu()->Caption(i)), &QAction::triggered, steps, [steps, tag] { steps->ItemChosen(tag); });
        }
        return true;
    }
    // Tells the caller that the control is none of the three palettes and that the menu got
    // nothing.
    return false;
}

// ---- wiring

void TMaster::ConnectCommands() {
    ConnectEditCommands();
    ConnectDatabaseCommands();
    ConnectFormatCommands();
    ConnectPaletteCommands();
    ConnectWindowCommands();
    ConnectHelpCommands();
}

// Clears the callbacks that ConnectPaletteCommands stored in the palettes. They hold a plain
// pointer to the main window, and unlike connections made with connect, Qt does not drop them when
// that window goes. The palettes must still exist here, as the lookups are used unchecked. A
// further callback member set there needs clearing here as well.
void TMaster::DisconnectCommands() {
    for (const char* name : {"colpopPen", "colpopBrush", "colpopFont"}) {
        ColorButton(name)->OnColorChange = nullptr;
        ColorButton(name)->OnMenuButtonClick = nullptr;
    }
    findChild<TZRPenWidthButton*>(QStringLiteral("ZRPenWidthButton1"))->OnPenWidthChange = nullptr;
    auto* shapes = findChild<TAutoFormPopupButton*>(QStringLiteral("cmdAutoForm"));
    shapes->OnAutoFormSelect = nullptr;
    shapes->OnCancelSelect = nullptr;
    findChild<TZRRastenButton2*>(QStringLiteral("RastenBtn"))->OnGWChange = nullptr;
    findChild<TQDXColorToolbar*>(QStringLiteral("QDXColorToolbar1"))->OnSelectColor = nullptr;
    // Goes by type and not by name, so every box of this type below the main window is covered.
    for (TQDXTBComboBox* box : findChildren<TQDXTBComboBox*>()) box->OnCloseUp = nullptr;
}

// The common way of the palettes into the design. Without an active document or a current design
// the command does not run and nothing is refreshed. The refresh and the repaint come after the
// command so that they show its result. The child is used again then, so a command must not close
// the document.
void TMaster::WithCurrentDesign(const std::function<void(TEinzelEtikett&)>& command) {
    TChild* child = ActiveChild();
    if (!child || !child->CurrentDesign()) return;
    command(*child->CurrentDesign());
    child->RequestToolStateRefresh();
    child->MMWin().InvalidateAll();
}

void TMaster::ConnectEditCommands() {
    // The handler is a pointer to a method and not tied to a document: which one is active is
    // looked up when the item is chosen. A menu item and its tool-bar button share one handler, so
    // both do the same.
    auto onItem = [this](const char* name, void (TChild::*handler)()) { ConnectItemToChild(name, handler); };
    auto onButton = [this](const char* name, void (TChild::*handler)()) { ConnectButtonToChild(name, handler); };
    // The signal comes just before the menu shows, so the undo entry is brought up to date on each
    // opening and need not follow every change of the design.
    connect(findChild<QMenu*>(QStringLiteral("mnuBearbeiten")), &QMenu::aboutToShow, this, [this] { mnuBearbeitenClick(); });
    onItem("mnuRueckgaengig", &TChild::mnuRueckgaengigClick);
    onButton("cmdZurueck", &TChild::mnuRueckgaengigClick);
    onItem("mnuAusschneiden", &TChild::mnuAusschneidenClick);
    onButton("cmdAusschneiden", &TChild::mnuAusschneidenClick);
    onItem("mnuKopieren", &TChild::mnuKopierenClick);
    onButton("cmdKopieren", &TChild::mnuKopierenClick);
    onItem("mnuEinfuegen", &TChild::mnuEinfuegenClick);
    onButton("cmdEinfuegen", &TChild::mnuEinfuegenClick);
    onItem("mnuLoeschen", &TChild::mnuLoeschenClick);
    onItem("mnuAllesAuswaehlen", &TChild::mnuAllesAuswaehlenClick);
    onItem("mnuAusrichten", &TChild::mnuElementeAusrichtenClick);
    onItem("mnuNeuZeichnen", &TChild::mnuNeuZeichnenClick);
    onItem("mnuEinsNachVorne", &TChild::mnuEinsNachVorneClick);
    onButton("cmdEinsNachVorn", &TChild::mnuEinsNachVorneClick);
    onItem("mnuNachVorne", &TChild::mnuNachVorneClick);
    onButton("cmdGanzNachVorn", &TChild::mnuNachVorneClick);
    onItem("mnuEinsNachHinten", &TChild::mnuEinsNachHintenClick);
    onButton("cmdEinsNachHinten", &TChild::mnuEinsNachHintenClick);
    onItem("mnuNachHinten", &TChild::mnuNachHintenClick);
    onButton("cmdGanzNachHinten", &TChild::mnuNachHintenClick);
    onItem("mnuGruppieren", &TChild::mnuGruppierenClick);
    onItem("mnuUnGroup", &TChild::mnuUnGroupClick);
    onItem("mnuDrucken", &TChild::mnuDruckenClick);
    onButton("cmdDrucken", &TChild::mnuDruckenClick);
    onItem("mnuDruckereinrichtung", &TChild::mnuDruckereinrichtungClick);
    onItem("mnuDruckposition", &TChild::mnuDruckpositionClick);
}

void TMaster::ConnectDatabaseCommands() {
    connect(findChild<QMenu*>(QStringLiteral("mnuDatenbank")), &QMenu::aboutToShow, this, [this] { mnuDatenbankClick(); });
    // The command is a plain function pointer, so only lambdas without captures can be passed. It
    // works on the connector of the document that is active when the item is chosen.
    auto onItem = [this](const char* name, void (*command)(TDataBaseConnector&)) {
        connect(MenuItem(name), &QAction::triggered, this,
                [this, command] { WithActiveChild([command](TChild& c) { command(c.DataBaseConnector()); }); });
    };
    onItem("mnuDatenbankOeffnen", [](TDataBaseConnector& link) { link.Open(); });
    onItem("mnuDatenbankSchliessen", [](TDataBaseConnector& link) { link.Close(); });
    onItem("mnuDatenFiltern", [](TDataBaseConnector& link) { link.Filter(); });
}

void TMaster::mnuDatenbankClick() {
    TChild* child = ActiveChild();
    // Without a document this is false as well. So no document disables all three items, a
    // document without a link leaves only mnuDatenbankOeffnen enabled, and one with a link only
    // the other two.
    const bool linked = child && child->DataBaseConnector().Link != nullptr;
    MenuItem("mnuDatenbankOeffnen")->setEnabled(child && !linked);
    MenuItem("mnuDatenbankSchliessen")->setEnabled(linked);
    MenuItem("mnuDatenFiltern")->setEnabled(linked);
}

void TMaster::ConnectFormatCommands() {
    auto onItem = [this](const char* name, void (TChild::*handler)()) { ConnectItemToChild(name, handler); };
    onItem("mnuFormatGroesse", &TChild::mnuGroesseClick);
    onItem("mnuFormatStiftfarbe", &TChild::mnuStiftfarbeClick);
    onItem("mnuFormatStiftdicke", &TChild::mnuStiftdickeClick);
    onItem("mnuFormatPinsel", &TChild::mnuPinselClick);
    onItem("mnuFormatText", &TChild::mnuTextClick);
    onItem("mnuFormatFont", &TChild::mnuFontClick);
    onItem("mnuFormatAusrichtung", &TChild::mnuAusrichtungClick);
    onItem("mnuFormatFeld", &TChild::mnuFormatFeldClick);
    onItem("mnuFormatEigenschaften", &TChild::mnuEigenschaftenClick);
    onItem("mnuEtikettentyp", &TChild::ChooseLabelType);
}

void TMaster::ConnectPaletteCommands() {
    // Ties a colour button to its two ways in: apply takes a colour picked directly in the popup,
    // menu takes the number of a row such as no colour or other colour.
    struct ColorCommand {
        const char* button;
        void (TEinzelEtikett::*apply)(gdi::Color);
        void (TMaster::*menu)(int);
    };
    for (const ColorCommand& c : {ColorCommand{"colpopPen", &TEinzelEtikett::SetPenColor, &TMaster::colpopPenMenuBtnClick},
                                  ColorCommand{"colpopBrush", &TEinzelEtikett::SetFillColor, &TMaster::colpopBrushMenuBtnClick},
                                  ColorCommand{"colpopFont", &TEinzelEtikett::SetFontColor, &TMaster::colpopFontMenuBtnClick}}) {
        TZRColorPopupButton* button = ColorButton(c.button);
        // The two pointers are copied because c refers to an element of a temporary list that is
        // gone after the loop, while the callbacks live on.
        const auto apply = c.apply;
        const auto menu = c.menu;
        button->OnColorChange = [this, apply](int32_t color) {
            WithCurrentDesign([&](TEinzelEtikett& d) { (d.*apply)(static_cast<gdi::Color>(color)); });
        };
        button->OnMenuButtonClick = [this, menu](int index) { (this->*menu)(index); };
    }
    // The width arrives as a double and is narrowed to float for the design. Capturing it by
    // reference is fine because WithCurrentDesign runs the command before it returns.
    findChild<TZRPenWidthButton*>(QStringLiteral("ZRPenWidthButton1"))->OnPenWidthChange = [this](double width) {
        WithCurrentDesign([&](TEinzelEtikett& d) { d.SetPenWidth(static_cast<float>(width)); });
    };
    findChild<TZRRastenButton2*>(QStringLiteral("RastenBtn"))->OnGWChange = [this](double step) { RastenBtnGWChange(step); };
    auto* shapes = findChild<TAutoFormPopupButton*>(QStringLiteral("cmdAutoForm"));
    shapes->OnAutoFormSelect = [this](const std::string& className) { cmdAutoFormAutoFormSelect(className); };
    shapes->OnCancelSelect = [this] { cmdAutoFormCancelSelect(); };
    findChild<TQDXColorToolbar*>(QStringLiteral("QDXColorToolbar1"))->OnSelectColor = [this](TSelectColorTyp kind, int32_t color) {
        QDXColorToolbar1SelectColor(kind, color);
    };

    auto* names = findChild<TQDXTBFontComboBox*>(QStringLiteral("cbFontName"));
    // Qt sends activated only when the user picks an item, not when code sets the box, so showing
    // the font of a selected figure never changes that figure.
    connect(names, &QComboBox::activated, this, [this, names] { cbFontNameFontChange(names->GetFontName()); });
    // A name typed and sent with Return gives that font or the face the
    // system stands in for it; a name with neither is refused beside the box.
    names->AllowTypedNames([this, names] {
        // An empty result ends here and changes nothing. Otherwise the box first gets the name
        // that was found, which may differ from the typed one. Setting it from code sends no
        // activated, so the command is called by hand.
        const std::optional<std::string> name = ChosenFontName(*names);
        if (!name) return;
        names->SetFontName(AnsiToUnicode(*name));
        cbFontNameFontChange(AnsiToUnicode(*name));
    });
    names->OnCloseUp = [this] { FocusActiveDocument(); };
    auto* sizes = findChild<TQDXTBComboBox*>(QStringLiteral("cbFontSize"));
    // By default an editable combo box adds a text sent with Return to its list; this keeps typed
    // sizes out of it.
    sizes->setInsertPolicy(QComboBox::NoInsert);
    connect(sizes, &QComboBox::activated, this, [this] { cbFontSizeClick(); });
    // A size typed and sent with Return, whether an item shows it or not,
    // reaches the command once. A text that is no size is refused aloud and
    // changes nothing; an empty box, as figures of several sizes show it,
    // keeps every size without a word.
    sizes->TakeReturn([this, sizes] {
        if (sizes->currentText().trimmed().isEmpty()) {
            RequestToolStateRefresh();
            FocusActiveDocument();
            return;
        }
        // Only a whole number from kMinFontSize to kMaxFontSize gets through. The number itself is
        // not passed on: cbFontSizeClick reads the box again.
        if (ReadWholeNumber(*sizes, sizes->currentText(), kMinFontSize, kMaxFontSize)) cbFontSizeClick();
    });
    sizes->OnCloseUp = [this] { FocusActiveDocument(); };

    for (const TFontStyleButton& style : kFontStyleButtons) {
        TSpeedButton* button = Button(style.Name);
        connect(button, &QToolButton::clicked, this, [this, button] { FontStyleClick(button); });
    }
    // All alignment buttons share one handler, since TextAlignClick reads the state of both rows
    // and need not know which button was clicked.
    for (const char* name : kHorizontalAlignButtons)
        connect(Button(name), &QToolButton::clicked, this, [this] { TextAlignClick(); });
    for (const char* name : kVerticalAlignButtons)
        connect(Button(name), &QToolButton::clicked, this, [this] { TextAlignClick(); });
}

// ---- Edit

void TMaster::mnuBearbeitenClick() {
    TChild* child = ActiveChild();
    // Without a design the undo item keeps its text and state.
    if (!child || !child->CurrentDesign()) return;
    QAction* undo = MenuItem("mnuRueckgaengig");
    const TEinzelEtikett& design = *child->CurrentDesign();
    // The plain text is set again when nothing is left to undo, or the caption of an earlier step
    // would stay in the menu. With steps to undo, the caption of the design follows after a dash.
    if (design.UndoCount() == 0) {
        undo->setEnabled(false);
        undo->setText(LocalizedText("IDS_MNURUECKGAENGIG"));
    } else {
        undo->setEnabled(true);
        undo->setText(LocalizedText("IDS_MNURUECKGAENGIG") + QStringLiteral(" - ") + design.GetUndoCaption());
    }
}

// ---- Format

void TMaster::FontStyleClick(TSpeedButton* sender) {
    // Qt sends clicked after a checkable button has changed, so the style read here already holds
    // the new state of all style buttons. The second number tells SetFontStyle which one was
    // clicked: 3 for cmdUnderline, 2 for cmdKursiv and 1 for any other sender.
    const uint8_t style = ReadToolbarDefaults(this).FontStyle;
    int32_t changed = 1;
    if (sender == Button("cmdUnderline"))
        changed = 3;
    else if (sender == Button("cmdKursiv"))
        changed = 2;
    WithCurrentDesign([&](TEinzelEtikett& d) { d.SetFontStyle(style, changed); });
}

void TMaster::TextAlignClick() {
    // A click in one row sends the values of both rows. A row in which no button is down counts as
    // 0.
    const TToolbarDefaults tools = ReadToolbarDefaults(this);
    const uint8_t horizontal = tools.HorizontalAlignment.value_or(0);
    const uint8_t vertical = tools.VerticalAlignment.value_or(0);
    WithCurrentDesign([&](TEinzelEtikett& d) { d.SetAlignment(horizontal, vertical); });
}

void TMaster::cbFontSizeClick() {
    // The size comes from the tool bar and not from an argument, so a picked item and a typed size
    // take the same path.
    const int32_t size = ReadToolbarDefaults(this).FontSize;
    WithCurrentDesign([&](TEinzelEtikett& d) { d.SetFontSize(size); });
}

void TMaster::cbFontNameFontChange(const QString& name) {
    // An empty name means that the box shows no font, and the figures keep theirs.
    if (name.isEmpty()) return;
    WithCurrentDesign([&](TEinzelEtikett& d) { d.SetFontName(UnicodeToAnsi(name)); });
    // While the list is open the focus stays with it, so the user can go on choosing; the
    // OnCloseUp callback hands it to the document once the list closes.
    if (!findChild<QComboBox*>(QStringLiteral("cbFontName"))->view()->isVisible()) FocusActiveDocument();
}

// ---- colours

bool TMaster::PickButtonColor(TZRColorPopupButton& button, bool offerNoColor) {
    // The dialog works on a copy, so a cancelled choice leaves the button as it was. If no
    // PickColor dialog is installed, that counts as cancelled. Only the button is changed here;
    // the callers run OnColorChange to bring the colour to the design.
    gdi::Color color = static_cast<gdi::Color>(button.Color());
    const TDesignDialogs& dialogs = DesignDialogs();
    const bool chosen = offerNoColor ? PickColorOrNone(color, this) : dialogs.PickColor && dialogs.PickColor(color);
    if (chosen) button.SetColor(static_cast<int32_t>(color));
    return chosen;
}

void TMaster::colpopPenMenuBtnClick(int index) {
    TZRColorPopupButton& button = *ColorButton("colpopPen");
    // A colour from the dialog goes through OnColorChange, the same path as one picked in the
    // popup. No colour goes straight to the design, and any other row is ignored.
    if (index == kBtnOtherColor) {
        if (PickButtonColor(button, true) && button.OnColorChange) button.OnColorChange(button.Color());
    } else if (index == kBtnNoColor) {
        WithCurrentDesign([](TEinzelEtikett& d) { d.SetPenColor(clNoColor); });
    }
}

void TMaster::colpopBrushMenuBtnClick(int index) {
    if (index == kBtnNoColor) {
        WithCurrentDesign([](TEinzelEtikett& d) { d.SetFillColor(clNoColor); });
        return;
    }
    // Only the other-colour and gradient rows lead to the fill dialog, and it is not opened
    // without an active document.
    if ((index != kBtnOtherColor && index != kBtnGradient) || !ActiveChild()) return;
    const TDesignDialogs& dialogs = DesignDialogs();
    // The dialog edits fillData_ in place, which belongs to the main window and is its starting
    // point. The second argument tells whether the gradient row was chosen. A missing or cancelled
    // dialog leaves the design alone.
    if (!dialogs.EditFill || !dialogs.EditFill(*fillData_, index == kBtnGradient)) return;
    // A gradient has no single colour to show, so the button keeps its last one. The whole fill,
    // gradient or not, goes to the design below.
    if (fillData_->Kind() != fkGradient)
        ColorButton("colpopBrush")->SetColor(fillData_->Kind() == fkNone ? clNoColor : static_cast<int32_t>(fillData_->Color()));
    WithCurrentDesign([this](TEinzelEtikett& d) { d.SetFillData(*fillData_); });
}

void TMaster::colpopFontMenuBtnClick(int index) {
    TZRColorPopupButton& button = *ColorButton("colpopFont");
    // The dialog offers no colourless choice for text, unlike the pen. The conditions run from
    // left to right, so the dialog opens only for this row and the callback runs only after a
    // choice.
    if (index == kBtnOtherColor && PickButtonColor(button, false) && button.OnColorChange) button.OnColorChange(button.Color());
}

void TMaster::QDXColorToolbar1SelectColor(int kind, int32_t color) {
    const auto value = static_cast<gdi::Color>(color);
    // One colour strip serves pen, fill and text; the kind decides which of them changes, and an
    // unknown kind changes nothing.
    switch (kind) {
    case sctOutline: WithCurrentDesign([&](TEinzelEtikett& d) { d.SetPenColor(value); }); break;
    case sctFill: WithCurrentDesign([&](TEinzelEtikett& d) { d.SetFillColor(value); }); break;
    case sctText: WithCurrentDesign([&](TEinzelEtikett& d) { d.SetFontColor(value); }); break;
    default: break;
    }
}

// ---- the grid step

void TMaster::RastenBtnGWChange(double step) {
    // An invalid step is dropped before it reaches the setting. The step is then read back, since
    // the stored one is what counts: if it differs from the one asked for, ShowGridStep brings the
    // control in line with it.
    if (!IsValidStep(step)) return;
    SetGridX(step);
    gitterWeite_ = GetGridX();
    if (gitterWeite_ != step) ShowGridStep();
}

// ---- the picture

void TMaster::cmdAutoFormAutoFormSelect(const std::string& className) {
    TChild* child = ActiveChild();
    if (!child) return;
    // The class is set before the mode, so the document already knows which shape to draw when the
    // mode starts.
    child->SetAutoShapeClass(className);
    child->SetDrawMode(kModeAutoShape);
    RequestToolStateRefresh();
}

void TMaster::cmdAutoFormCancelSelect() {
    // The arrow button goes down even without a document, so the tool bar never keeps showing the
    // cancelled shape tool.
    if (TChild* child = ActiveChild()) child->SetDrawMode(kModeSelect);
    Button("cmdPfeil")->SetDown(true);
    RequestToolStateRefresh();
}

void TMaster::InsertPictureCentred() {
    // Checked before the dialog, so the user is not asked for a file that has nowhere to go.
    if (!ActiveChild()) return;
    QString path;
    if (!SelectPicture(path, this)) return;
    InsertPictureFileCentred(path);
}

// Returns true only if the picture became part of the design. Select mode is set before the file
// is read, so a running drawing tool ends even when the picture cannot be made.
bool TMaster::InsertPictureFileCentred(const QString& path) {
    TChild* child = ActiveChild();
    if (!child || !child->CurrentDesign()) return false;
    Button("cmdPfeil")->SetDown(true);
    child->SetDrawMode(0);
    std::unique_ptr<TBild32> picture = CreatePictureFigure(path, child);
    bool inserted = false;
    if (picture) {
        TEinzelEtikett& design = *child->CurrentDesign();
        const TEtikett& sheet = child->Sheet();
        // The centre lies at half the label's width and height, so doubling it gives the size. For
        // a centre of 50 and 25 the label is 100 by 50, and the picture first gets a box of 90 by
        // 45.
        const TFloatPoint centre = LabelCentre(sheet);
        const TFloatPoint label{centre.X * 2, centre.Y * 2};
        // The handles are off while the figure is added and placed, and come back once it has its
        // final size.
        design.SetHandlesVisible(0);
        // The design owns the figure from here on and picture is empty; the returned pointer only
        // serves to place it.
        TFigure* figure = design.AddFigure(std::move(picture), true);
        figure->SetCenterX(centre.X);
        figure->SetCenterY(centre.Y);
        figure->SetWidth(label.X * 0.9);
        figure->SetHeight(label.Y * 0.9);
        // Runs after width and height are set, as the 90 per cent box has the proportions of the
        // label and not of the picture. The cast relies on AddFigure returning the picture just
        // handed over.
        static_cast<TBild32*>(figure)->FitToPictureAspect();
        figure->Invalidate();
        design.SetHandlesVisible(1);
        child->SetModified(true);
        RequestToolStateRefresh();
        inserted = true;
    }
    // Redraws in either case, also when no picture could be made.
    child->mnuNeuZeichnenClick();
    return inserted;
}
