// The help menu, the help panel at the right edge and the links of its pages.

#include "app/Master.h"

#include "app/ExceptionHandler.h"
#include "app/HelpLinks.h"
#include "app/MessageBoxes.h"
#include "app/SpeedButton.h"

#include "foundation/Exceptions.h"
#include "foundation/Localizer.h"
#include "foundation/ZRRegIniFile.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QToolButton>

namespace {

// Full width of panRight_ while the help is open. The colour strip and a gap of 4 pixels come out
// of it, so the page gets 400 - kColorStripWidth - 4.
constexpr int kHelpPanelWidth = 400;
constexpr int kHelpTitleHeight = 22;

// The catalogue items and the keys of their file names, in menu order.
constexpr std::pair<const char*, const char*> kCatalogueItems[] = {
    {"mnuKroxaVisitenkartenKatalog", "VisitenkartenPDF"},
    {"mnuKroxaVisitenkartenzubehoerKatalog", "VisitenkartenzubehörPDF"},
    {"mnuKroxaVisitenkartenAccesoires", "VisitenkartenAccessoiresPDF"},
    {"mnuKroxaEtiketten", "EtikettenPDF"},
    {"mnuKroxaProspekthalter", "ProspekthalterPDF"},
    {"mnuKroxaWeihnachtsartikel", "WeihnachtenPDF"},
};

// The address of a clicked link as the page wrote it: the panel hands links
// to pages beside the shown one over as full file addresses.
QString HotSpotAddress(const QUrl& link) {
    // HTMLViewerHotSpotClick tests how the address begins, so a file address is cut down to its
    // last part. A web link is passed on whole.
    if (!link.isLocalFile()) return link.toString();
    QString address = QFileInfo(link.toLocalFile()).fileName();
    // The file name carries no query, so it is put back: a link handed over as a file address
    // ending in /redir.htm?3 becomes "redir.htm?3", which TipPageAfter receives in full. A
    // fragment is dropped here; HelpLinkTarget takes it from the link itself.
    if (link.hasQuery()) address += QLatin1Char('?') + link.query(QUrl::FullyEncoded);
    return address;
}

}  // namespace

// Has to run before ConnectHelpCommands, which looks up ImgSchliessen by its object name and
// connects helpViewer_. The widgets belong to their Qt parents. Nothing is placed here;
// panRightResize and panHTMLHelpTitleResize set the positions.
void TMaster::BuildHelpPanel() {
    panHTMLView_ = new QFrame(panRight_);
    panHTMLView_->setObjectName(QStringLiteral("panHTMLView"));
    auto* title = new QLabel(QStringLiteral("Interaktive Hilfe"), panHTMLView_);
    title->setObjectName(QStringLiteral("panHTMLHelpTitle"));
    title->setIndent(4);
    title->setAutoFillBackground(true);
    title->setBackgroundRole(QPalette::Mid);
    helpTitle_ = title;
    auto* close = new QToolButton(title);
    close->setObjectName(QStringLiteral("ImgSchliessen"));
    close->setIcon(QIcon(QStringLiteral(":/icons/imgschliessen.svg")));
    close->setAutoRaise(true);
    close->setFixedSize(18, 18);
    helpViewer_ = new QTextBrowser(panHTMLView_);
    helpViewer_->setObjectName(QStringLiteral("HTMLViewer"));
    // Every link goes through HTMLViewerHotSpotClick first.
    helpViewer_->setOpenLinks(false);
    panHTMLView_->hide();
    // With the filters set, events of the panel and its title reach this object's event filter
    // before the widgets themselves, so neither needs a class of its own.
    panRight_->installEventFilter(this);
    title->installEventFilter(this);
}

void TMaster::ConnectHelpCommands() {
    // mnuAnleitungClick throws when there is no manual. The exception is caught here because Qt
    // does not support exceptions that leave a slot.
    connect(MenuItem("mnuAnleitung"), &QAction::triggered, this, [this] {
        try {
            mnuAnleitungClick();
        } catch (...) {
            ShowApplicationException(std::current_exception());
        }
    });
    // Menu item and button need no code to keep each other in step: ShowHelpPanel sets the state
    // of both from the one flag.
    connect(MenuItem("mnuHilfeWizzard"), &QAction::triggered, this, [this] { ToggleHelpPanel(); });
    connect(Button("BtnHTMLHelp"), &QToolButton::clicked, this, [this] { ToggleHelpPanel(); });
    connect(findChild<QToolButton*>(QStringLiteral("ImgSchliessen")), &QToolButton::clicked, this, [this] { ImgSchliessenClick(); });
    connect(MenuItem("mnuKroxaNuetzlicheTipps"), &QAction::triggered, this, [this] { ShowTipPage(); });
    connect(MenuItem("mnuKroxaKeineTippsAnzeigen"), &QAction::triggered, this, [this] { mnuKroxaKeineTippsAnzeigenClick(); });
    // The key is copied into each lambda under its own name, as C++17 does not let a lambda
    // capture a structured binding directly. The pointer stays good because it points to a string
    // literal.
    for (const auto& [item, key] : kCatalogueItems)
        connect(MenuItem(item), &QAction::triggered, this, [this, key = key] { OpenCatalogue(key); });
    connect(findChild<QMenu*>(QStringLiteral("mnuKroxaNewsUpdates"))->menuAction(), &QAction::triggered, this,
            [this] { mnuKroxaNewsUpdatesClick(); });
    // The viewer does not follow links by itself, so whatever HTMLViewerHotSpotClick leaves
    // unhandled has to be loaded here.
    connect(helpViewer_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        bool handled = false;
        HTMLViewerHotSpotClick(HotSpotAddress(link), handled);
        if (!handled) helpViewer_->setSource(HelpLinkTarget(link));
    });
}

// A link between pages of the help leads to the page in the user's language,
// also from a page that another language stood in for; a page the language
// lacks comes from the language the help falls back to.
QUrl TMaster::HelpLinkTarget(const QUrl& link) const {
    // A relative link is completed from the page now shown. From HTMLHelp/xx/index.htm the link
    // "a.htm#b" becomes HTMLHelp/xx/a.htm#b; its file name is then looked up again through
    // HelpPage and the fragment "b" added.
    const QUrl target = helpViewer_->source().resolved(link);
    if (!target.isLocalFile()) return target;
    const QFileInfo file(target.toLocalFile());
    // Goes up two levels: the folder of the file, then the folder holding that one.
    // HTMLHelp/xx/a.htm therefore matches, while a file directly in HTMLHelp does not.
    const bool inLanguageFolder = QFileInfo(file.absolutePath()).absolutePath() ==
                                  QFileInfo(helpFolder_ + QStringLiteral("HTMLHelp")).absoluteFilePath();
    // An existing file outside the language folders is opened as it is. A missing one is still
    // looked up by its bare name.
    if (!inLanguageFolder && file.exists()) return target;
    QUrl page = QUrl::fromLocalFile(HelpPage(file.fileName()));
    // An address made from a file path has no fragment; without this line a link to a place within
    // a page would open at the top.
    page.setFragment(target.fragment());
    return page;
}

// ---- manuals and documents

QString TMaster::FindManualFile() const {
    // The leading :: is needed because this method hides the free function of the same name.
    return ::FindManualFile(helpFolder_, ProgramBaseName(), Localizer().GetLanguageCode());
}

bool TMaster::OpenWithDesktop(const QString& path) { return urlOpener_(QUrl::fromLocalFile(path)); }

// Fails in two ways: a missing manual throws, so callers from the user interface must catch, while
// a desktop that cannot open the file is reported here in a message box.
void TMaster::mnuAnleitungClick() {
    const QString manual = FindManualFile();
    if (!QFileInfo(manual).isFile()) throw Exception(LocalizedText("IDS_NOPDFFILE"));
    if (!OpenWithDesktop(manual)) ShowMessageBox(TMessageKind::Error, LocalizedText("IDS_NOACROBAT"), this);
}

// The result tells whether the file exists, not whether it was opened: if the desktop refuses it,
// the user gets a message and the result is still true.
bool TMaster::OpenPdfFile(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        ShowMessageBox(TMessageKind::Error, LocalizedFormat("IDS_HELPFILEMISSING", {QDir::toNativeSeparators(path)}), this);
        return false;
    }
    if (!OpenWithDesktop(path)) ShowMessageBox(TMessageKind::Error, LocalizedText("IDS_NOACROBAT"), this);
    return true;
}

// What the language names under the key of its "KroxaKatalog" section;
// empty when it names nothing there.
static QString CatalogueText(const char* key) {
    QString text;
    Localizer().FindLanguageText(QStringLiteral("KroxaKatalog"), QString::fromUtf8(key), text);
    return text;
}

void TMaster::OpenCatalogue(const char* key) {
    const QString name = CatalogueText(key);
    // A language that names no file for this key makes the menu item do nothing, without a
    // message.
    if (!name.isEmpty()) OpenPdfFile(helpFolder_ + name);
}

void TMaster::mnuKroxaNewsUpdatesClick() {
    const QString address = CatalogueText("AktuelleNewsUndUpdatesLink");
    if (!address.isEmpty()) urlOpener_(QUrl(address));  // a browser that does not start is not reported
}

// ---- the help panel

void TMaster::InitHelpPanel() { ShowHelpPanel(false); }

QString TMaster::HelpPage(const QString& page) const {
    return FindHelpPage(helpFolder_, Localizer().GetLanguageCode(), page);
}

// Sets the flag first and derives button, menu item, width and visibility from it. It does not
// write "HelpVisible"; ToggleHelpPanel and ImgSchliessenClick do that, so InitHelpPanel can hide
// the panel without touching the stored choice.
void TMaster::ShowHelpPanel(bool visible) {
    helpVisible_ = visible;
    MenuItem("mnuHilfeWizzard")->setChecked(visible);
    Button("BtnHTMLHelp")->SetDown(visible);
    panRight_->setFixedWidth(visible ? kHelpPanelWidth : kColorStripWidth + 2);
    panHTMLView_->setVisible(visible);
    if (!visible) return;
    // Called directly because Qt sends no resize event when the width stays the same, as when
    // ShowHelpPageInLanguage comes here with the panel already open.
    panRightResize();
    const QString start = HelpPage(QStringLiteral("index.htm"));
    if (QFileInfo(start).isFile()) {
        helpViewer_->setSource(QUrl::fromLocalFile(start));
    } else {
        ShowMissingHelpPage(start);
    }
}

// Not a message box: the panel says what is missing where the page would be.
void TMaster::ShowMissingHelpPage(const QString& path) {
    // The text goes into HTML, so it is escaped; a folder name with "&" in it then shows as
    // written.
    helpViewer_->setHtml(QStringLiteral("<p>%1</p>").arg(LocalizedFormat("IDS_HELPFILEMISSING", {QDir::toNativeSeparators(path)}).toHtmlEscaped()));
}

void TMaster::ToggleHelpPanel() {
    ShowHelpPanel(!helpVisible_);
    // Must follow ShowHelpPanel, which has just turned helpVisible_ to the new state.
    Settings().WriteBool("", "HelpVisible", helpVisible_);
}

void TMaster::ImgSchliessenClick() {
    ShowHelpPanel(false);
    Settings().WriteBool("", "HelpVisible", helpVisible_);
}

// Call it after the language has changed: it takes the bare file name of the shown page and looks
// it up again under the current language code. If no such file is found, the panel returns to the
// start page.
void TMaster::ShowHelpPageInLanguage() {
    if (!helpVisible_ || !helpViewer_) return;
    const QString page = HelpPage(QFileInfo(helpViewer_->source().toLocalFile()).fileName());
    if (QFileInfo(page).isFile()) {
        helpViewer_->setSource(QUrl::fromLocalFile(page));
    } else {
        ShowHelpPanel(true);
    }
}

bool TMaster::ShowHelpPage(const QString& path) {
    // Opening the panel loads the start page first, which the page asked for or the missing-page
    // text then replaces. The stored "HelpVisible" is left alone.
    if (!helpVisible_) ShowHelpPanel(true);
    if (!QFileInfo(path).isFile()) {
        ShowMissingHelpPage(path);
        return false;
    }
    helpViewer_->setSource(QUrl::fromLocalFile(path));
    return true;
}

void TMaster::panRightResize() {
    const int left = kColorStripWidth + 4;
    panHTMLView_->setGeometry(left, 0, panRight_->width() - left, panRight_->height());
    helpTitle_->setGeometry(0, 0, panHTMLView_->width(), kHelpTitleHeight);
    // The lower bound keeps the height from going negative in a very low panel: 10 - 22 = -12
    // becomes 0.
    helpViewer_->setGeometry(0, kHelpTitleHeight, panHTMLView_->width(), std::max(0, panHTMLView_->height() - kHelpTitleHeight));
}

void TMaster::panHTMLHelpTitleResize() {
    QWidget* close = helpTitle_->findChild<QWidget*>(QStringLiteral("ImgSchliessen"));
    // Puts the button 2 pixels from the right edge: in a title 300 wide, the 18 pixel button
    // stands at 280. With 2 pixels above and below it fills the title height of 22.
    close->move(helpTitle_->contentsRect().width() - close->width() - 2, 2);
}

// Decides by the beginning of the address, ignoring case; "http" covers https too. For any other
// address handled stays as the caller set it, and the caller loads the page.
void TMaster::HTMLViewerHotSpotClick(const QString& address, bool& handled) {
    if (address.startsWith(QLatin1String("intern"), Qt::CaseInsensitive)) {
        try {
            mnuAnleitungClick();
        } catch (...) {
            ShowApplicationException(std::current_exception());
        }
        // Set even after a failure, so that the caller does not try to load the "intern" address
        // as a page.
        handled = true;
    } else if (address.startsWith(QLatin1String("http"), Qt::CaseInsensitive)) {
        urlOpener_(QUrl(address));
        handled = true;
    } else if (address.startsWith(QLatin1String("redir.htm"), Qt::CaseInsensitive)) {
        ShowHelpPage(HelpPage(TipPageName(TipPageAfter(address, GetTipPageCount()))));
        handled = true;
    }
}

// ---- tips

void TMaster::ShowTipPage() { ShowHelpPage(HelpPage(TipPageName(0))); }

int TMaster::GetTipPageCount() const {
    // Counts up from 1 and stops at the first missing page: with pages 1, 2 and 4 the count is 2.
    // The files are probed anew on each call, and with no page at all the result is 1.
    int count = 0;
    while (QFileInfo(HelpPage(TipPageName(count + 1))).isFile()) ++count;
    return std::max(count, 1);
}

void TMaster::mnuKroxaKeineTippsAnzeigenClick() {
    QAction* item = MenuItem("mnuKroxaKeineTippsAnzeigen");
    // Qt switches a checkable action before it emits triggered, so this stores the new state.
    Settings().WriteBool("", "Keine Tipps Anzeigen", item->isChecked());
}
