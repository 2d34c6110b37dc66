// The main window's document windows: new and opened documents, and the
// commands of the menus and tool bar that act on the active document.

#include "app/Master.h"

#include "app/Child.h"
#include "app/MMWindow.h"
#include "app/SpeedButton.h"

#include "app/ExceptionHandler.h"
#include "app/MessageBoxes.h"

#include "design/DocumentFile.h"
#include "design/widgets/OpenDocumentDialog.h"
#include "document/Etikett.h"
#include "document/widgets/DlgSelEtikett.h"
#include "figures/Bild32.h"
#include "foundation/Exceptions.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/Localizer.h"
#include "foundation/WaitCursor.h"
#include "foundation/ZRRegIniFile.h"

#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <memory>

namespace {

// The zoom buttons' step.
constexpr double kZoomButtonStep = 0.3;

// A fixed zoom of the view menu: the object name of the item and its factor, where 1.0 is 100 per
// cent.
struct ZoomItem {
    const char* name;
    double zoom;
};
constexpr ZoomItem kZoomItems[] = {{"mnuAnsicht050", 0.5}, {"mnuAnsicht075", 0.75}, {"mnuAnsicht100", 1.0},
                                   {"mnuAnsicht150", 1.5}, {"mnuAnsicht200", 2.0},  {"mnuAnsicht400", 4.0}};

}  // namespace

// Null both when no document is active and when the active one is a window of another class, such
// as a loader given to the main window may supply. Commands for TChild therefore treat such a
// window as no document.
TChild* TMaster::ActiveChild() const { return dynamic_cast<TChild*>(ActiveDocument()); }

// Does nothing without an active TChild. The reference is meant for the duration of the call only.
void TMaster::WithActiveChild(const std::function<void(TChild&)>& command) {
    if (TChild* child = ActiveChild()) command(*child);
}

// The name given here is only a proposal: no file is created, and unlike LoadDocumentWindow this
// does not call SetNamed. The frame owns the returned window.
TChild* TMaster::NewDocumentWindow() {
    const TWaitCursor busy;
    QString folder = Settings().ReadText("Allgemein", "SaveDir", {});
    // The program folder is not the user's to write in: new documents start in the documents folder.
    if (folder.isEmpty()) folder = GetPersonalFolder();
    // With the counter at 3 the file name is the localized word, then 3, a dot and the default
    // extension.
    const QString name =
        JoinPath(folder, LocalizedText("IDS_DATEINAME") + QString::number(NewDocumentCounter) + QLatin1Char('.') + DefaultExt);
    // Counts up with each new window, so two new documents of one session do not propose the same
    // name.
    ++NewDocumentCounter;
    auto* child = new TChild;
    AddDocumentWindow(child);
    child->SetFileName(name);
    return child;
}

// ---- New and Open

std::function<TLabelTypeChoice(bool, QWidget*)> TMaster::LabelTypeDialog = [](bool offerOpen, QWidget* parent) {
    // The dialog sits behind a replaceable function, so another one can be put in its place
    // without touching NewDocumentFromLabelType; OpenDialog works the same way.
    return ChooseLabelType(offerOpen, parent);
};
std::function<QString(const QString&, QWidget*)> TMaster::OpenDialog = [](const QString& lastFolder, QWidget* parent) {
    return ExecuteOpenDocumentDialog(lastFolder, parent);
};

void TMaster::NewDocumentFromLabelType() {
    // The offer to open a document holds for one dialog only. The flag is cleared before the
    // dialog runs, so a further call made meanwhile does not offer it again.
    const bool offerOpen = OfferOpenInTypeDialog;
    OfferOpenInTypeDialog = false;
    const TLabelTypeChoice choice = LabelTypeDialog(offerOpen, this);
    switch (choice.Result) {
    case TLabelTypeResult::Chosen: {
        // Checked before the window is made, so a choice without a sheet leaves no empty document
        // and uses up no number.
        if (!choice.Sheet) return;
        TChild* child = NewDocumentWindow();
        // The sheet goes in first because zooming to the whole label needs its size; the repaint
        // then shows both.
        child->ApplyEtikett(*choice.Sheet);
        child->mnuGanzClick();
        child->MMWin().InvalidateAll();
        break;
    }
    case TLabelTypeResult::OpenDocument: mnuOeffnenClick(); break;
    case TLabelTypeResult::Cancelled: break;
    }
}

void TMaster::OpenDocumentFromDialog() {
    // The dialog remembers the folder and its preview switch itself.
    const QString path = OpenDialog(LastFolder, this);
    // An empty path means that the dialog was cancelled; the remembered folder then stays as it
    // is.
    if (!path.isEmpty()) {
        // absolutePath ends without a slash, so one is added: a file x in /home/a gives /home/a/.
        // The folder is kept even if opening the file fails.
        LastFolder = QFileInfo(path).absolutePath() + QLatin1Char('/');
        OpenDocument(path);
    }
    if (TChild* child = ActiveChild()) child->MMWin().InvalidateAll();
}

// Failures of loading are reported here and end in null, so a caller opening several files can
// simply go on with the next.
QWidget* TMaster::OpenDocument(const QString& path) {
    const TWaitCursor busy;
    try {
        // LoadDocumentWindow adds its window itself, while one from documentLoader_ is added
        // below. Adding in both places would put the same window in twice.
        if (!documentLoader_) return LoadDocumentWindow(path);
        QWidget* window = documentLoader_(path);
        if (window) AddDocumentWindow(window);
        return window;
    } catch (const Exception& e) {
        ShowMessageBox(TMessageKind::Plain, QString::fromUtf8(e.Message()), this);
        return nullptr;
    } catch (...) {
        // Any other failure of the loader is reported like an error that
        // escaped a command; the files dropped after this one still open.
        ShowApplicationException(std::current_exception());
        return nullptr;
    }
}

// The document is read and named before its window joins the others: a file
// that cannot be read leaves the open documents as they were (the maximised
// one maximised, the same one active, the title with its name), and one that
// reads joins them whole, in their arrangement.
TChild* TMaster::LoadDocumentWindow(const QString& path) {
    // A folder or a pipe is no document either, and reading a pipe would wait for a writer.
    if (!QFileInfo(path).isFile()) {
        ShowMessageBox(TMessageKind::Warning, LocalizedFormat("IDS_LAST4DAT1", {path}), this);
        return nullptr;
    }
    // Until the window joins the others it belongs to this pointer: if reading throws, it is
    // destroyed with everything read so far, and OpenDocument reports the error.
    auto owned = std::make_unique<TChild>();
    TChild* child = owned.get();
    // Works on the child by reference and must live until the end, as its list of unreadable
    // pictures is read after the window is shown.
    TDocumentFile file(*child);
    file.LoadFromFile(path);
    child->SetFileName(path);
    child->SetNamed(true);
    child->ApplyEtikett(child->GetEtikett());
    // Comes after reading, naming and applying the sheet, so that none of these steps leaves a
    // freshly opened document marked as changed.
    child->SetModified(false);
    AddDocumentWindow(owned.release());  // its frame owns it now
    RequestToolStateRefresh();
    child->mnuGanzClick();
    RequestToolStateRefresh();
    // Pictures that did not read are there as marked boxes: one message names them.
    const QString unreadable = UnreadablePicturesMessage(file.Filer.UnreadablePictures, path);
    if (!unreadable.isEmpty()) ShowMessageBox(TMessageKind::Warning, unreadable, this);
    return child;
}

void TMaster::BtnVisiVorlageClick() {
    TChild* child = ActiveChild();
    // Without a document no dialog appears, and a cancelled dialog gives an empty path and writes
    // nothing.
    if (!child) return;
    TChild::TSaveDialogRequest request;
    request.Filter = QStringLiteral("*.ini|*.ini|*.*|*.*");
    request.DefaultExt = QStringLiteral("ini");
    const QString path = TChild::SaveDialog(request, this);
    if (!path.isEmpty()) child->ExportToIni(path);
}

// Brings the ticks of the menu in line with the view state and repaints every document. Setting a
// tick from code does not send triggered, so this does not run ToggleViewButton again.
void TMaster::ViewButtonsChanged() {
    MenuItem("mnuAnsichtGitter")->setChecked(GridShown());
    MenuItem("mnuAnsichtDruckrand")->setChecked(PrinterMarginsShown());
    InvalidateAllDocuments();
}

// Qt has already switched the tick when triggered arrives, so the button just takes over the new
// state of the item. The way back, from button to menu, is ViewButtonsChanged.
void TMaster::ToggleViewButton(const char* button, const char* item) {
    Button(button)->SetDown(MenuItem(item)->isChecked());
    ViewButtonsChanged();
}

void TMaster::ConnectFileCommands() {
    ConnectItemToChild("mnuSpeichern", &TChild::mnuSpeichernClick);
    ConnectItemToChild("mnuSpeichernUnter", &TChild::mnuSpeichernUnterClick);
    ConnectItemToChild("mnuSpeichernVorlage", &TChild::mnuSpeichernVorlageClick);
    ConnectItemToChild("mnuVorlagenVerwalten", &TChild::mnuVorlagenVerwaltenClick);
    ConnectItemToChild("mnuExport", &TChild::mnuExportClick);
    ConnectItemToChild("mnuSchliessen", &TChild::mnuSchliessenClick);
    ConnectButtonToChild("cmdSpeichern", &TChild::mnuSpeichernClick);
    auto* exportTemplate = findChild<QPushButton*>(QStringLiteral("BtnVisiVorlage"));
    connect(exportTemplate, &QPushButton::clicked, this, [this] { BtnVisiVorlageClick(); });
}

void TMaster::ConnectDocumentCommands() {
    ConnectFileCommands();
    // Takes a std::function and not a method pointer as ConnectItemToChild does, since the zoom
    // entries need captured values and arguments.
    auto onItem = [this](const char* name, std::function<void(TChild&)> command) {
        connect(MenuItem(name), &QAction::triggered, this, [this, command] { WithActiveChild(command); });
    };
    onItem("mnuEtikettUmbenennen", [](TChild& c) { c.mnuDesignUmbenennenClick(); });
    onItem("mnuAnsichtOriginal", [](TChild& c) { c.ZoomCentered(1); });
    onItem("mnuAnsichtEtikettenbreite", [](TChild& c) { c.mnuZoomBreiteClick(); });
    onItem("mnuAnsichtEtikettenHoehe", [](TChild& c) { c.mnuAnsichtEtikettenHoeheClick(); });
    onItem("mnuAnsichtGanz", [](TChild& c) { c.mnuGanzClick(); });
    onItem("mnuAnsichtZoomAlleObjekte", [](TChild& c) { c.mnuAnsichtZoomAlleObjekteClick(); });
    onItem("mnuAnsichtZoomAuswahl", [](TChild& c) { c.mnuAnsichtZoomAuswahlClick(); });
    for (const ZoomItem& item : kZoomItems) {
        // Copied so that the lambda holds the number itself and not the loop variable.
        const double zoom = item.zoom;
        onItem(item.name, [zoom](TChild& c) { c.ZoomCentered(zoom); });
    }
    onItem("mnuClipRing", [](TChild& c) { c.mnuClipRingClick(); });
    ConnectEditingCommands();
    ConnectButtonToChild("cmdClipRing", &TChild::mnuClipRingClick);
    connect(MenuItem("mnuAnsichtGitter"), &QAction::triggered, this, [this] { ToggleViewButton("cmdGitter", "mnuAnsichtGitter"); });
    connect(MenuItem("mnuAnsichtDruckrand"), &QAction::triggered, this,
            [this] { ToggleViewButton("cmdDruckerrand", "mnuAnsichtDruckrand"); });
    // The step is added to the current zoom and not multiplied: from 1.0 the buttons lead to 1.3
    // or 0.7. It is copied into delta because lambdas cannot capture structured bindings before
    // C++20.
    for (const auto& [name, step] : {std::pair{"cmdZoomIn", kZoomButtonStep}, std::pair{"cmdZoomOut", -kZoomButtonStep}}) {
        const double delta = step;
        connect(Button(name), &QToolButton::clicked, this, [this, delta] {
            WithActiveChild([delta](TChild& c) { c.ZoomCentered(c.MMWin().GetZoom() + delta); });
        });
    }
}

void TMaster::ConnectEditingCommands() {
    ConnectItemToChild("mnuFeldlisteAnzeigen", &TChild::mnuFeldlisteAnzeigenClick);
    ConnectItemToChild("mnuFelderBearbeiten", &TChild::mnuFelderBearbeitenClick);
    ConnectItemToChild("mnuFeldnamenAnzeigen", &TChild::mnuFeldnamenAnzeigenClick);
    ConnectItemToChild("mnuVerwendungshinweis", &TChild::mnuVerwendungshinweisClick);
    ConnectItemToChild("mnuBogenRueckseite", &TChild::mnuBogenRueckseiteClick);
    ConnectItemToChild("mnuBogenGedreht", &TChild::mnuBogenGedrehtClick);
    ConnectItemToChild("mnuBildEinfuegen", &TChild::InsertPictureFile);
    ConnectButtonToChild("cmdFeldliste", &TChild::mnuFeldlisteAnzeigenClick);
}

// The active document is looked up on each trigger, so one connection serves all documents,
// including those opened later. MenuItem's result goes straight into connect, so the name must
// exist in the menu.
void TMaster::ConnectItemToChild(const char* item, void (TChild::*command)()) {
    connect(MenuItem(item), &QAction::triggered, this, [this, command] { WithActiveChild([command](TChild& c) { (c.*command)(); }); });
}

void TMaster::ConnectButtonToChild(const char* button, void (TChild::*command)()) {
    connect(Button(button), &QToolButton::clicked, this, [this, command] { WithActiveChild([command](TChild& c) { (c.*command)(); }); });
}
