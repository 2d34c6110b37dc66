// The document window's edit, arrange, format, print and label-type
// commands, its figures' context menu, and the states of the main window's
// tools and menu items for the current design.

#include "app/Child.h"

#include "app/ChildPrintSource.h"
#include "app/Master.h"
#include "app/MessageBoxes.h"
#include "app/MMWindow.h"
#include "app/SpeedButton.h"

#include "design/ContextMenuModel.h"
#include "design/EinzelEtikett.h"
#include "design/FigureClipboard.h"
#include "design/RingLabels.h"
#include "document/Etikett.h"
#include "document/widgets/DlgSelEtikett.h"
#include "figures/Figure.h"
#include "figures/FigureGroup.h"
#include "figures/TextLookSet.h"
#include "foundation/Codepage1252.h"
#include "foundation/Font.h"
#include "foundation/Localizer.h"
#include "printing/PrinterSupport.h"
#include "printing/widgets/DlgDruckPosition2.h"
#include "printing/widgets/DlgSelPrinter.h"
#include "printing/widgets/PrintDialogsUi.h"

#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include <algorithm>

// A replaceable hook: callers go through this function object, so another dialog can be put in its
// place. The default forwards to ChangeLabelType. ChooseLabelType takes an empty result as no
// choice and leaves the document as it is.
std::function<std::unique_ptr<TEtikett>(const TEtikett&, QWidget*)> TChild::LabelTypeDialog =
    [](const TEtikett& current, QWidget* parent) { return ChangeLabelType(current, parent); };

// The same kind of hook for printing. mnuDruckenClick builds the print source and passes it by
// reference, so whatever is installed here must not keep it after returning.
std::function<void(TPrintSource&, QWidget*)> TChild::PrintCommand = [](TPrintSource& source, QWidget* mainWindow) {
    PrintDocument(source, mainWindow);
};

namespace {

// Accepts null and answers false for it, so a caller can pass the design's answer straight in.
bool IsFieldText(const TFigure* figure) { return figure && figure->Kind == TFigureKind::FieldText; }

}  // namespace

// ---- delegated commands

void TChild::RunDesignCommand(void (TEinzelEtikett::*command)()) {
    // Menu commands can arrive with no design open; they then do nothing, not even refresh or
    // repaint.
    if (!currentDesign_) return;
    (currentDesign_->*command)();
    // The refresh and the repaint follow whether or not the command changed anything, since a
    // design command reports no result. A command that needs neither should not be routed through
    // here.
    RequestToolStateRefresh();
    mmWin_->InvalidateAll();
}

void TChild::RunSelectionCommand(void (TEinzelEtikett::*command)()) {
    if (!currentDesign_) return;
    // Cut and copy answer an empty selection with a beep. Paste and delete bypass this test and go
    // straight to RunDesignCommand, so for them the design itself deals with an empty selection.
    if (currentDesign_->SelectedCount() == 0) {
        Beep();
        return;
    }
    RunDesignCommand(command);
}

void TChild::mnuAusschneidenClick() { RunSelectionCommand(&TEinzelEtikett::CutSelection); }

void TChild::mnuKopierenClick() { RunSelectionCommand(&TEinzelEtikett::CopySelection); }

void TChild::mnuEinfuegenClick() { RunDesignCommand(&TEinzelEtikett::Paste); }

void TChild::mnuLoeschenClick() { RunDesignCommand(&TEinzelEtikett::DeleteSelection); }

void TChild::mnuRueckgaengigClick() { RunDesignCommand(&TEinzelEtikett::Undo); }

void TChild::mnuAllesAuswaehlenClick() { RunDesignCommand(&TEinzelEtikett::SelectAll); }

void TChild::mnuElementeAusrichtenClick() {
    // Nothing selected means no dialog and no beep, unlike cut and copy.
    if (currentDesign_ && currentDesign_->SelectedCount() > 0) RunDesignCommand(&TEinzelEtikett::AlignSelectionDialog);
}

// The design records a step even with nothing selected; the menu records none then.
void TChild::ChangeStackingOrder(void (TEinzelEtikett::*command)()) {
    if (currentDesign_ && currentDesign_->SelectedCount() > 0) RunDesignCommand(command);
}

void TChild::mnuEinsNachVorneClick() { ChangeStackingOrder(&TEinzelEtikett::BringForward); }

void TChild::mnuNachVorneClick() { ChangeStackingOrder(&TEinzelEtikett::BringToFront); }

void TChild::mnuEinsNachHintenClick() { ChangeStackingOrder(&TEinzelEtikett::SendBackward); }

void TChild::mnuNachHintenClick() { ChangeStackingOrder(&TEinzelEtikett::SendToBack); }

void TChild::mnuGruppierenClick() { RunDesignCommand(&TEinzelEtikett::GroupSelection); }

void TChild::mnuUnGroupClick() { RunDesignCommand(&TEinzelEtikett::UngroupSelection); }

// Repaints without touching the design, so it needs no current design and no tool refresh.
void TChild::mnuNeuZeichnenClick() { mmWin_->InvalidateAll(); }

// The angle is in degrees, positive for clockwise, as the callers below show with 90 and -90. The
// command takes an argument, so it cannot go through RunDesignCommand and makes its own null test;
// the tool refresh is requested even without a design.
void TChild::RotateSelectionBy(double angle) {
    if (currentDesign_) currentDesign_->RotateSelection(angle);
    RequestToolStateRefresh();
}

void TChild::mnu90ClockwiseClick() { RotateSelectionBy(90); }

void TChild::mnu90CounterClockwiseClick() { RotateSelectionBy(-90); }

void TChild::mnu180drehenClick() { RotateSelectionBy(180); }

void TChild::mnuGroesseClick() { RunDesignCommand(&TEinzelEtikett::EditSelectedPosition); }

void TChild::mnuStiftdickeClick() { RunDesignCommand(&TEinzelEtikett::EditPen); }

void TChild::mnuStiftfarbeClick() { RunDesignCommand(&TEinzelEtikett::EditPenColor); }

void TChild::mnuPinselClick() { RunDesignCommand(&TEinzelEtikett::EditFill); }

void TChild::mnuTextClick() { RunDesignCommand(&TEinzelEtikett::EditSelectedText); }

void TChild::mnuFontClick() { RunDesignCommand(&TEinzelEtikett::EditFont); }

void TChild::mnuAusrichtungClick() { RunDesignCommand(&TEinzelEtikett::EditTextAlignment); }

void TChild::mnuEigenschaftenClick() {
    RunDesignCommand(&TEinzelEtikett::EditProperties);
    // The properties dialog may have changed what the table editor shows, so the editor is updated
    // after it has closed. This call also runs when there was no design to edit.
    UpdateTableEditor();
}

void TChild::mnuFeldClick() { RunDesignCommand(&TEinzelEtikett::EditSelectedFieldText); }

// The ring is 1, 2 or 3, as the ring submenu passes it. The centre comes from the document's
// sheet, the move from the current design.
void TChild::CenterSelectionOnRing(int ring) {
    if (!currentDesign_) return;
    const std::optional<TFloatPoint> centre = RingCenter(*etikett_, ring);
    // No centre for this ring on the sheet: the selection stays where it is and no refresh is
    // requested.
    if (!centre) return;
    currentDesign_->SetSelectionCenter(centre->X, centre->Y);
    RequestToolStateRefresh();
}

void TChild::mnuZwZentrierenClick() {
    if (!currentDesign_) return;
    // A label has a centre in every case, so unlike the ring version there is no empty result to
    // test.
    const TFloatPoint centre = LabelCenter(*etikett_);
    currentDesign_->SetSelectionCenter(centre.X, centre.Y);
    RequestToolStateRefresh();
}

// ---- the context menu

namespace {

// The context menu's entries by the model's entry.
struct TPopupEntry {
    // Pairs a model entry with the object name of its menu action. The name is the sole link
    // between the two, so renaming an item means changing it here and in BuildPopupMenu.
    TContextEntry entry;
    const char* name;
};
// Each name must belong to an action made in BuildPopupMenu, because PrepareContextMenu uses the
// action it finds without a null test. Submenus appear here by their own action; the ring items
// are handled separately, and the zoom steps simply follow their submenu.
constexpr TPopupEntry kPopupEntries[] = {
    {TContextEntry::SizeAndPosition, "mnuGroesse"},
    {TContextEntry::PenWidth, "mnuStiftdicke"},
    {TContextEntry::PenColor, "mnuStiftfarbe"},
    {TContextEntry::Fill, "mnuPinsel"},
    {TContextEntry::Text, "mnuText"},
    {TContextEntry::Font, "mnuFont"},
    {TContextEntry::TextAlignment, "mnuAusrichtung"},
    {TContextEntry::Properties, "mnuEigenschaften"},
    {TContextEntry::Field, "mnuFeld"},
    {TContextEntry::FieldType, "mnuFeldtyp"},
    {TContextEntry::SeparatorBeforeRotation, "mnuSepRotate"},
    {TContextEntry::RotateClockwise, "mnu90Clockwise"},
    {TContextEntry::RotateCounterClockwise, "mnu90CounterClockwise"},
    {TContextEntry::Rotate180, "mnu180drehen"},
    {TContextEntry::SeparatorAfterRotation, "mnuSep"},
    {TContextEntry::GridColor, "mnuGitterfarbe"},
    {TContextEntry::FilterBrightness, "mnuFilterHKIG"},
    {TContextEntry::FilterHueSaturation, "mnuFilterHSL"},
    {TContextEntry::FilterBlackWhite, "mnuFilterSWCol"},
    {TContextEntry::SeparatorBeforeRings, "mnuSepRings"},
    {TContextEntry::CenterOnRing, "mnuZentrierenHaupt"},
    {TContextEntry::CopyToRing, "mnuAuswahlkopieren"},
    {TContextEntry::MoveToRing, "mnuAuswahlverschieben"},
    {TContextEntry::CenterOnLabel, "mnuZwZentrieren"},
    {TContextEntry::SeparatorBeforeZoom, "N1"},
    {TContextEntry::Zoom, "mnuZoom"},
};

// The ring submenus; their entries are named by the prefix and the ring.
struct TRingMenu {
    // The first name is the submenu's own, the second the start of its items' names.
    const char* menu;
    const char* itemPrefix;
};
// Here the prefix differs from the menu's name: the items become mnuZentrierenOben,
// mnuZentrierenMitte and mnuZentrierenUnten.
constexpr TRingMenu kCenterRings = {"mnuZentrierenHaupt", "mnuZentrieren"};
// Menu and prefix are the same text here; the ring suffix keeps the items' names apart from the
// submenu's.
constexpr TRingMenu kCopyRings = {"mnuAuswahlkopieren", "mnuAuswahlkopieren"};
constexpr TRingMenu kMoveRings = {"mnuAuswahlverschieben", "mnuAuswahlverschieben"};
// Indexed by ring - 1, so ring 1 is "Oben" and ring 3 is "Unten". This order must agree with the
// captions below and with the ring flags in the context menu model.
constexpr const char* kRingSuffixes[] = {"Oben", "Mitte", "Unten"};
constexpr const char* kRingCaptions[] = {"Ring oben", "Ring mitte", "Ring unten"};

}  // namespace

void TChild::mnuAuswahlkopierenClick(int ring) {
    if (!currentDesign_) return;
    currentDesign_->CopySelectionToRing(ring);
    RequestToolStateRefresh();
}

void TChild::mnuAuswahlverschiebenClick(int ring) {
    if (!currentDesign_) return;
    currentDesign_->MoveSelectionToRing(ring);
    RequestToolStateRefresh();
}

// Creates the menu with its fixed items; visibility and enabling come later from
// PrepareContextMenu. It must have run before PopupItem or ShowContextMenu, which use mnuPopUp_
// untested. The window is the menu's parent and so deletes it.
void TChild::BuildPopupMenu() {
    mnuPopUp_ = new QMenu(this);
    mnuPopUp_->setObjectName(QStringLiteral("mnuPopUp"));
    // Hands the item back so that naming can be wrapped around the call that creates it.
    auto name = [](QAction* item, const char* objectName) {
        item->setObjectName(QString::fromLatin1(objectName));
        return item;
    };
    auto add = [this, name](QMenu* menu, const char* objectName, const char* caption, std::function<void()> handler) {
        QAction* item = name(menu->addAction(QString::fromUtf8(caption)), objectName);
        if (handler) connect(item, &QAction::triggered, this, std::move(handler));
        return item;
    };
    // Two wrappers for two kinds of handler: this one calls a method of the window, the next one
    // sends a method of the design through RunDesignCommand, which adds the null test, the tool
    // refresh and the repaint.
    auto command = [this](void (TChild::*handler)()) { return [this, handler] { (this->*handler)(); }; };
    auto design = [this](void (TEinzelEtikett::*handler)()) { return [this, handler] { RunDesignCommand(handler); }; };
    auto separator = [this, name](const char* objectName) { name(mnuPopUp_->addSeparator(), objectName); };
    auto submenu = [this, name](const char* objectName, const char* caption) {
        QMenu* menu = mnuPopUp_->addMenu(QString::fromUtf8(caption));
        menu->setObjectName(QString::fromLatin1(objectName));
        // A QMenu and the action that represents it in its parent menu are separate objects.
        // PopupItem searches for actions, so the action needs the name too; without it the submenu
        // could not be hidden or disabled by name.
        name(menu->menuAction(), objectName);
        return menu;
    };
    // Captures by reference, which is fine because it is called only while this function runs. The
    // click handler made inside outlives the function and therefore copies the method pointer and
    // the ring.
    auto ringMenu = [&](const TRingMenu& names, const char* caption, void (TChild::*handler)(int)) {
        QMenu* menu = submenu(names.menu, caption);
        for (int ring = 1; ring <= 3; ++ring) {
            // Joins prefix and suffix, for example "mnuAuswahlkopieren" and "Mitte" for ring 2.
            // PrepareContextMenu builds the same name again, so both places must change together.
            const QByteArray itemName = QByteArray(names.itemPrefix) + kRingSuffixes[ring - 1];
            QAction* item = add(menu, itemName.constData(), kRingCaptions[ring - 1], [this, handler, ring] { (this->*handler)(ring); });
            // Keeps the ring number readable on the item itself; the click uses the captured copy,
            // not this property.
            item->setProperty("Tag", ring);
        }
    };
    // The order of these calls is the order in the menu, separators included.
    add(mnuPopUp_, "mnuGroesse", "Größe und Position...", command(&TChild::mnuGroesseClick));
    add(mnuPopUp_, "mnuStiftdicke", "Stiftdicke...", command(&TChild::mnuStiftdickeClick));
    add(mnuPopUp_, "mnuStiftfarbe", "Stiftfarbe...", command(&TChild::mnuStiftfarbeClick));
    add(mnuPopUp_, "mnuPinsel", "Füllung...", command(&TChild::mnuPinselClick));
    add(mnuPopUp_, "mnuText", "Text...", command(&TChild::mnuTextClick));
    add(mnuPopUp_, "mnuFont", "Schrift...", command(&TChild::mnuFontClick));
    add(mnuPopUp_, "mnuAusrichtung", "Ausrichtung...", command(&TChild::mnuAusrichtungClick));
    add(mnuPopUp_, "mnuEigenschaften", "Eigenschaften...", command(&TChild::mnuEigenschaftenClick));
    add(mnuPopUp_, "mnuFeld", "Feld...", command(&TChild::mnuFeldClick));
    // Stays empty here; SetFieldTypeMenu fills it each time the context menu is prepared with this
    // entry visible.
    submenu("mnuFeldtyp", "Feldtyp wechseln");
    separator("mnuSepRotate");
    add(mnuPopUp_, "mnu90Clockwise", "90° im Uhrzeigersinn drehen", command(&TChild::mnu90ClockwiseClick));
    add(mnuPopUp_, "mnu90CounterClockwise", "90° gegen Uhrzeigersinn drehen", command(&TChild::mnu90CounterClockwiseClick));
    add(mnuPopUp_, "mnu180drehen", "180° drehen", command(&TChild::mnu180drehenClick));
    separator("mnuSep");
    add(mnuPopUp_, "mnuGitterfarbe", "Gitterfarbe...", nullptr);
    add(mnuPopUp_, "mnuFilterHKIG", "Helligkeit, Kontrast, Intensität, Gamma...", design(&TEinzelEtikett::FilterBrightness));
    add(mnuPopUp_, "mnuFilterHSL", "Farbton, Sättigung, Helligkeit...", design(&TEinzelEtikett::FilterHueSaturation));
    add(mnuPopUp_, "mnuFilterSWCol", "Schwarz-Weiß, Kolorieren...", design(&TEinzelEtikett::FilterBlackWhite));
    separator("mnuSepRings");
    ringMenu(kCenterRings, "Zentrieren auf", &TChild::CenterSelectionOnRing);
    ringMenu(kCopyRings, "Auswahl kopieren auf", &TChild::mnuAuswahlkopierenClick);
    ringMenu(kMoveRings, "Auswahl verschieben auf", &TChild::mnuAuswahlverschiebenClick);
    add(mnuPopUp_, "mnuZwZentrieren", "Zentrieren", command(&TChild::mnuZwZentrierenClick));
    separator("N1");
    QMenu* zoom = submenu("mnuZoom", "Zoom");
    add(zoom, "mnuZoomGanz", "Ganze Vorlage", command(&TChild::mnuGanzClick));
    add(zoom, "mnuZoomBreite", "Vorlagenbreite", command(&TChild::mnuZoomBreiteClick));
    for (const auto& [objectName, caption, factor] : {std::tuple{"mnuZoom050", "50%", 0.5}, std::tuple{"mnuZoom100", "100%", 1.0},
                                                      std::tuple{"mnuZoom200", "200%", 2.0}}) {
        // A structured binding cannot be captured by a lambda before C++20, so the factor is
        // copied into an ordinary variable first.
        const double value = factor;
        add(zoom, objectName, caption, [this, value] { ZoomCentered(value); });
    }
}

// Searches the submenus as well, since their items are children of the submenu and not of the
// popup. An unknown name gives null.
QAction* TChild::PopupItem(const char* name) const {
    return mnuPopUp_->findChild<QAction*>(QString::fromLatin1(name), Qt::FindChildrenRecursively);
}

void TChild::PrepareContextMenu(int mode) {
    if (!currentDesign_) return;
    TEinzelEtikett& design = *currentDesign_;
    // All decisions about what to show are taken in the model; the rest of this method only
    // transfers them to the actions.
    const TContextMenuModel model = BuildContextMenuModel(design, *etikett_, mode);
    for (const TPopupEntry& e : kPopupEntries) {
        QAction* item = PopupItem(e.name);
        // Visibility and enabling are separate answers of the model, so an entry can be shown
        // greyed.
        item->setVisible(model.IsVisible(e.entry));
        item->setEnabled(model.IsEnabled(e.entry));
    }
    // Each ring submenu is paired with its three flags from the model. For ring 2 of the copy menu
    // this shows or hides mnuAuswahlkopierenMitte by rings[1]. The submenu's own entry was already
    // set in the loop above.
    for (const auto& [names, rings] : {std::pair{kCenterRings, model.CenterRings}, std::pair{kCopyRings, model.CopyRings},
                                       std::pair{kMoveRings, model.MoveRings}}) {
        for (int ring = 1; ring <= 3; ++ring) {
            const QByteArray itemName = QByteArray(names.itemPrefix) + kRingSuffixes[ring - 1];
            PopupItem(itemName.constData())->setVisible(rings[static_cast<size_t>(ring - 1)]);
        }
    }
    // Rebuilt just when it will be seen; otherwise the items from the previous time remain in the
    // hidden submenu.
    if (model.IsVisible(TContextEntry::FieldType)) SetFieldTypeMenu(model.FieldTypes);
}

void TChild::SetFieldTypeMenu(const std::vector<std::string>& fieldNames) {
    QMenu* menu = PopupItem("mnuFeldtyp")->menu();
    // Clearing deletes the old items together with their connections, so a repeated call does not
    // pile up entries or handlers.
    menu->clear();
    for (size_t i = 0; i < fieldNames.size(); ++i) {
        QAction* item = menu->addAction(AnsiToUnicode(fieldNames[i]));
        // The click reports the position in this list, not the name, so the items must keep the
        // order of the model's field types.
        const auto position = static_cast<int32_t>(i);
        connect(item, &QAction::triggered, this, [this, position] {
            // Tested again because the handler runs later than the filling, at the click.
            if (!currentDesign_) return;
            currentDesign_->FieldTypeMenuClick(position);
            RequestToolStateRefresh();
        });
    }
}

// The states are set before the menu opens. exec returns once the menu has closed, so the switch
// to the select tool follows both a chosen command and a dismissed menu.
void TChild::ShowContextMenu(const QPoint& screenPoint, int mode) {
    PrepareContextMenu(mode);
    mnuPopUp_->exec(screenPoint);
    SwitchToSelectTool();
}

// ---- printing and the sheet

QString TChild::DocumentName() const {
    // The file's name without its folder; a document that has no file yet goes by its window
    // title.
    if (!fileName_.isEmpty()) return QFileInfo(fileName_).fileName();
    return windowTitle();
}

void TChild::mnuDruckenClick() {
    // Input still pending in the field panel has to reach the document before the print source is
    // built from it. The hook may be empty.
    if (CommitFieldPanel) CommitFieldPanel();
    {
        // The inner block ends the print source's life before the tools are refreshed and the
        // window is repainted.
        TChildPrintSource source(*this);
        PrintCommand(source, Master);
    }
    RequestToolStateRefresh();
    mmWin_->InvalidateAll();
}

void TChild::mnuDruckpositionClick() { ShowDruckPositionDialog(Master); }

void TChild::mnuDruckereinrichtungClick() {
    ExecuteSelPrinter(Master);
    // These steps run however the printer dialog ended. The document's own sheet size is handed
    // over before the margins are updated, so keep this order.
    PrinterSupport().SetUserPaperSize(etikett_->PageWidth, etikett_->PageHeight);
    UpdatePrinterMargins();
    mmWin_->InvalidateAll();
}

void TChild::ChooseLabelType() {
    std::unique_ptr<TEtikett> chosen = LabelTypeDialog(*etikett_, Master);
    // A cancelled dialog gives no sheet; the result of ApplyLabelType is not needed, as it shows
    // its own message on refusal.
    if (chosen) ApplyLabelType(*chosen);
}

bool TChild::ApplyLabelType(const TEtikett& sheet) {
    // The new sheet must have room for the designs the document already holds: with three designs
    // a limit of 2 is refused and a limit of 3 accepted. The test comes before any change, so a
    // refusal leaves the document as it was.
    if (DesignLimitOf(sheet) < DesignCount()) {
        ShowMessageBox(TMessageKind::Warning, LocalizedText("IDS_CHILDMSG3"), this);
        return false;
    }
    ApplyEtikett(sheet);
    SetModified(true);
    // The extent of the figures is asked for only if there are some; otherwise the view shows the
    // whole label through mnuGanzClick.
    if (currentDesign_ && currentDesign_->FigureCount() > 0) {
        const TFloatRect figures = currentDesign_->GetFiguresExtent();
        const TFloatPoint label = DisplayedLabelSize(*etikett_);
        // The zoom covers the label and the figures together, so figures that stick out of the new
        // label stay in view. With a label of 100 by 50 and figures from (-5, 10) to (80, 60), the
        // rectangle runs from (-5, 0) to (100, 60).
        mmWin_->ZoomToRect(std::min(0.0f, figures.Left), std::min(0.0f, figures.Top), std::max(label.X, figures.Right),
                           std::max(label.Y, figures.Bottom));
        UpdateRulers();
    } else {
        mnuGanzClick();
    }
    return true;
}

// ---- the main window's tools and menu items

void TChild::UpdateFrameControls() {
    // Without a main window or a current design the controls keep their last state.
    if (!Master || !currentDesign_) return;
    // These controls depend on nothing but an open design, so they are switched on without a
    // further test.
    for (const char* name : {"cmdSpeichern", "cmdDrucken", "cmdZoomIn", "cmdZoomOut", "cmdDruckerrand", "cmdGitter", "RastenBtn",
                             "colpopPen", "ZRPenWidthButton1", "colpopBrush", "cmdClipRing", "cbFontName", "cbFontSize", "colpopFont",
                             "cmdFett", "cmdKursiv", "cmdUnderline", "cmdHLeft", "cmdHCenter", "cmdHRight", "cmdHFull", "cmdVTop",
                             "cmdVCenter", "cmdVBottom"})
        TMaster::SetControlEnabled(Master->Control(name), true);
    TEinzelEtikett& design = *currentDesign_;
    const int32_t selected = design.SelectedCount();
    const int32_t figures = design.FigureCount();
    // Changing the stacking order needs a selected figure and at least one more figure for it to
    // pass; a lone figure leaves these tools disabled.
    const bool layers = selected > 0 && figures > 1;
    auto enable = [](QWidget* control, bool on) { TMaster::SetControlEnabled(control, on); };
    auto enableItem = [](QAction* item, bool on) { TMaster::SetItemEnabled(item, on); };
    // Asked once and used for both the button and the menu item, so the two cannot disagree.
    const bool canPaste = CanPasteFromClipboard();
    enable(Master->Control("cmdAusschneiden"), selected > 0);
    enable(Master->Control("cmdKopieren"), selected > 0);
    enable(Master->Control("cmdEinfuegen"), canPaste);
    enable(Master->Control("cmdZurueck"), design.UndoCount() > 0);
    for (const char* name : {"cmdEinsNachHinten", "cmdGanzNachHinten", "cmdGanzNachVorn", "cmdEinsNachVorn"})
        enable(Master->Control(name), layers);
    for (const char* name : {"mnuEinsNachHinten", "mnuNachHinten", "mnuNachVorne", "mnuEinsNachVorne"})
        enableItem(Master->MenuItem(name), layers);
    enableItem(Master->MenuItem("mnuNeuZeichnen"), true);
    enableItem(Master->MenuItem("mnuLoeschen"), selected > 0);
    enableItem(Master->MenuItem("mnuAusrichten"), selected > 0);
    enableItem(Master->MenuItem("mnuRueckgaengig"), design.UndoCount() > 0);
    enableItem(Master->MenuItem("mnuAusschneiden"), selected > 0);
    enableItem(Master->MenuItem("mnuKopieren"), selected > 0);
    enableItem(Master->MenuItem("mnuEinfuegen"), canPaste);
    enableItem(Master->MenuItem("mnuAllesAuswaehlen"), figures > 0);
    // Renaming a label makes sense only where the sheet can hold more than one design, so the item
    // is hidden as well as disabled otherwise. The item itself may be absent.
    if (QAction* rename = Master->MenuItem("mnuEtikettUmbenennen")) {
        const bool severalLabels = DesignLimit() > 1;
        rename->setVisible(severalLabels);
        enableItem(rename, severalLabels);
    }
    enableItem(Master->MenuItem("mnuGruppieren"), selected > 1);
    // The count is tested first, so the figure is fetched only when exactly one is selected; a
    // cast that fails gives null and disables the item.
    enableItem(Master->MenuItem("mnuUnGroup"), selected == 1 && dynamic_cast<TFigureGroup*>(design.GetSelected(0)));

    // The clip item, its separator and its button appear together, only for a sheet with a clip
    // region. The check mark and the pressed state follow clipRing_ even while hidden, so they are
    // right when shown again.
    const bool clipZones = etikett_->ZoomRegions.HasClipRegion();
    QAction* clipItem = Master->MenuItem("mnuClipRing");
    clipItem->setVisible(clipZones);
    clipItem->setChecked(clipRing_);
    Master->MenuItem("mnuClipRingSep")->setVisible(clipZones);
    if (TSpeedButton* clipButton = Master->Button("cmdClipRing")) {
        clipButton->setVisible(clipZones);
        clipButton->SetDown(clipRing_);
    }
    QAction* backSide = Master->MenuItem("mnuBogenRueckseite");
    // The capability bit decides whether the item is offered, the sheet's own field whether it is
    // checked. The next item follows the same pattern.
    backSide->setVisible((etikett_->Capabilities & kCapabilityBackSide) != 0);
    backSide->setChecked(etikett_->BackSide != 0);
    QAction* turned = Master->MenuItem("mnuBogenGedreht");
    turned->setVisible((etikett_->Capabilities & kCapabilityMayTurn) != 0);
    turned->setChecked(etikett_->SheetTurned != 0);
    // Follows the change of the clip button's visibility above, which can alter the space the tool
    // bar needs.
    Master->panToolbarResize();

    UpdateMenuStates(design);
    UpdateTextTools(design);
}

void TChild::UpdateMenuStates(TEinzelEtikett& design) {
    using K = TFigureKind;
    const int32_t selected = design.SelectedCount();
    auto enableItem = [](const char* name, bool on) { TMaster::SetItemEnabled(Master->MenuItem(name), on); };
    // Needs exactly one figure, as do the text and field items below; the other items leave the
    // decision to the design.
    enableItem("mnuFormatGroesse", selected == 1);
    enableItem("mnuFormatStiftdicke", design.CanSetPen());
    enableItem("mnuFormatStiftfarbe", design.CanSetPen());
    enableItem("mnuFormatPinsel", design.CanFill());
    enableItem("mnuFormatText", selected == 1 && design.CanEditText());
    enableItem("mnuFormatFont", design.CanSetFont());
    // One figure of the three text kinds is enough, since the counts are added up.
    enableItem("mnuFormatAusrichtung", design.KindCount(K::Text) + design.KindCount(K::FieldText) + design.KindCount(K::RTFText) > 0);
    enableItem("mnuFormatFeld", selected == 1 && IsFieldText(design.GetSelected(0)));
    enableItem("mnuFormatEigenschaften", design.CanEditProperties());
}

// The selected figures' text look: the font name and size all their texts
// share (none where they differ), the style and alignment of the first with
// a font; without such a figure the look the next figure takes.
void TChild::UpdateTextTools(TEinzelEtikett& design) {
    TFont font;
    const TFigure* first = nullptr;
    TTextLookSet looks;
    // Goes through the whole selection even after the first text is found, because the shared font
    // name and size depend on all the figures with a font.
    for (int32_t i = 0; i < design.SelectedCount(); ++i) {
        const TFigure* figure = design.GetSelected(i);
        TFont figureFont;
        // Figures without a font, such as lines, are passed over and do not count as a difference.
        if (!figure->GetFont(figureFont)) continue;
        // The comma makes both assignments one statement under the condition, so the font kept is
        // that of the first figure with one.
        if (!first) first = figure, font = figureFont;
        figure->AddTextLooks(looks);
    }
    if (!first) {
        Master->ShowNextFigureTextTools();
        return;
    }
    uint8_t horizontal = 0;
    uint8_t vertical = 0;
    // False when the figure has no alignment; the two values are then not used and 255 is passed
    // for both instead.
    const bool aligned = first->GetAlignment(horizontal, vertical);
    uint8_t style = 0;
    // Translates the font's style flags into the bits that ShowTextTools takes: 1 bold, 2 italic,
    // 4 underline. Bold and underlined gives 5.
    if (font.Style() & fsBold) style |= 1;
    if (font.Style() & fsItalic) style |= 2;
    if (font.Style() & fsUnderline) style |= 4;
    // Name and size come from the combined looks of the selection, style and alignment from the
    // first figure alone, so a mixed selection shows the first figure's buttons.
    Master->ShowTextTools(AnsiToUnicode(looks.FontName()), looks.Size(), style, aligned ? horizontal : 255,
                          aligned ? vertical : 255);
}
