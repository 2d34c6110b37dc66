/*
 * Four pages edit one folder list, which is handed from view to view as the user moves. ReadDrive
 * or SetData fills LayoutOutline, Next copies its list to SelectOutline and from there to
 * PreviewOutline, and Data() returns the preview's copy. Going back copies the selection the other
 * way, so that the next step forward starts from the latest choice. The page indexes of nb steer
 * Next and Back, so they depend on the order in which the constructor adds the pages.
 */
#include "figures/widgets/DlgOutline.h"

#include "controls/ZRDriveListBox.h"
#include "controls/ZRLayoutOutline.h"
#include "controls/ZRPreviewOutline.h"
#include "controls/ZRSelectOutline.h"
#include "figures/widgets/WizardLabels.h"
#include "foundation/Localizer.h"
#include "foundation/widgets/DialogStyle.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Index of the look page, counted from 0. Next gives the button its OK caption on the way to this
// page and accepts the dialog when called on it.
constexpr int kDlgOutlineLastPage = 3;
// The reading count is shown at most this often.
constexpr qint64 kDlgOutlineCountMilliseconds = 100;

}  // namespace

// The pages must go into nb in this order, because Next, Back, SetData and ReadDrive compare
// against the plain indexes 0 to 3. BtnWeiter starts disabled since there is no list to carry
// forward yet; ReadDrive and SetData enable it.
TDlgOutline::TDlgOutline(QWidget* parent, TVolumeSource volumes) : TLocalizerDialog(parent) {
    setWindowTitle(QStringLiteral("Verzeichnisbaum"));
    AssignStatusFont(this);
    nb = Named(new QStackedWidget(this), "nb");
    nb->addWidget(DrivePage(std::move(volumes)));
    nb->addWidget(TreePage());
    nb->addWidget(PrintPage());
    nb->addWidget(LookPage());

    BtnZurueck = Named(new QPushButton(QStringLiteral("<< Zurück"), this), "BtnZurueck");
    BtnWeiter = Named(new QPushButton(QStringLiteral("Weiter >>"), this), "BtnWeiter");
    BtnAbbrechen = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "BtnAbbrechen");
    BtnWeiter->setDefault(true);
    BtnZurueck->setEnabled(false);
    BtnWeiter->setEnabled(false);
    connect(BtnZurueck, &QPushButton::clicked, this, &TDlgOutline::Back);
    connect(BtnWeiter, &QPushButton::clicked, this, &TDlgOutline::Next);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnZurueck);
    buttons->addWidget(BtnWeiter);
    buttons->addWidget(BtnAbbrechen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nb);
    layout->addLayout(buttons);
    resize(460, 420);
}

// A change in the drive list and a click on the button both end in ReadDrive. The button therefore
// also reads the chosen volume again when the choice has not changed.
QWidget* TDlgOutline::DrivePage(TVolumeSource volumes) {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(WizardHeading(page, "lblLaufwerk",
                                   QStringLiteral("Von welchem Laufwerk sollen die Verzeichnisse eingelesen werden? ")));
    layout->addWidget(WizardNote(page, "lblLaufwerkHinweis",
                               QStringLiteral("Alle Verzeichnisse des Laufwerks werden auf einmal eingelesen; "
                                              "das kann einige Sekunden dauern.")));
    DriveList = Named(new TZRDriveListBox(page, std::move(volumes)), "DriveList");
    layout->addWidget(DriveList, 1);
    lblDirRead = Named(new QLabel(page), "lblDirRead");
    BtnLaufwerkEinlesen = Named(new QPushButton(QStringLiteral("Laufwerk einlesen"), page), "BtnLaufwerkEinlesen");
    auto* row = new QHBoxLayout;
    row->addWidget(lblDirRead, 1);
    row->addWidget(BtnLaufwerkEinlesen);
    layout->addLayout(row);
    DriveList->OnChange = [this](TZRDriveListBox&) { ReadDrive(); };
    connect(BtnLaufwerkEinlesen, &QPushButton::clicked, this, &TDlgOutline::ReadDrive);
    return page;
}

QWidget* TDlgOutline::TreePage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(WizardHeading(page, "lblBaum", QStringLiteral("Welche Verzeichnisäste sollen dargestellt werden?")));
    layout->addWidget(WizardNote(page, "lblBaumHinweis",
                               QStringLiteral("Mit den Plus- und Minuszeichen öffnen und schließen Sie die Äste; "
                                              "gedruckt werden die geöffneten Äste.")));
    LayoutOutline = Named(new TZRLayoutOutline(page), "LayoutOutline");
    layout->addWidget(LayoutOutline, 1);
    lblAnzahlDir = Named(new QLabel(page), "lblAnzahlDir");
    layout->addWidget(lblAnzahlDir);
    lblCut = Named(new QLabel(page), "lblCut");
    lblCut->setWordWrap(true);
    lblCut->hide();
    layout->addWidget(lblCut);
    LayoutOutline->OnExpand = [this](TZRLayoutOutline&) { UpdateCount(); };
    LayoutOutline->OnCollapse = [this](TZRLayoutOutline&) { UpdateCount(); };
    // The handler shares ownership of the timer, which therefore lives on after this function
    // returns. It starts out invalid, so the first report is shown at once. After that a report
    // less than 100 ms after the last one shown is dropped: of reports at 0, 40, 90 and 120 ms,
    // those at 0 and 120 appear. The last count may be dropped this way, which is why ReadDrive
    // writes the label once more after reading.
    auto shown = std::make_shared<QElapsedTimer>();
    LayoutOutline->OnProgress = [this, shown](TZRLayoutOutline& outline) {
        if (shown->isValid() && shown->elapsed() < kDlgOutlineCountMilliseconds) return;
        shown->start();
        lblDirRead->setText(LocalizedFormat("IDS_DIROUTLINENUMREAD", {outline.Data().FoundCount()}));
        // setText only schedules a paint for the event loop; repaint draws the new number now,
        // while the reading is still going on.
        lblDirRead->repaint();
    };
    return page;
}

QWidget* TDlgOutline::PrintPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(WizardHeading(
        page, "lblDrucken", QStringLiteral("Sollen aus der getroffenen Auswahl einige Einträge nicht gedruckt werden?")));
    layout->addWidget(WizardNote(page, "lblDruckenHinweis",
                               QStringLiteral("Entfernen Sie das Kreuz vor einem Verzeichnis, wird es mit allen "
                                              "Unterverzeichnissen nicht gedruckt.")));
    SelectOutline = Named(new TZRSelectOutline(page), "SelectOutline");
    layout->addWidget(SelectOutline, 1);
    return page;
}

QWidget* TDlgOutline::LookPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(WizardHeading(page, "lblDarstellung",
                                   QStringLiteral("Wählen Sie die Darstellungsart des Verzeichnisbaums.")));
    PreviewOutline = Named(new TZRPreviewOutline(page), "PreviewOutline");
    layout->addWidget(PreviewOutline, 1);
    cbPlusMinus = Named(new QCheckBox(QStringLiteral("Plus Symbole drucken"), page), "cbPlusMinus");
    cbFolder = Named(new QCheckBox(QStringLiteral("Ordnersymbole drucken"), page), "cbFolder");
    cbLines = Named(new QCheckBox(QStringLiteral("Astlinien drucken"), page), "cbLines");
    rg = Named(new QGroupBox(QStringLiteral("Spaltenanzahl (hier nicht dargestellt)"), page), "rg");
    auto* columns = new QVBoxLayout(rg);
    const char* names[] = {"rbColumns1", "rbColumns2", "rbColumns3"};
    for (int i = 0; i < 3; ++i) {
        rbColumns[i] = Named(new QRadioButton(QStringLiteral("%1 - spaltig").arg(i + 1), rg), names[i]);
        columns->addWidget(rbColumns[i]);
    }
    // One button is checked from the start, so that ColumnIndex has a real choice to report even
    // if the look page is never visited.
    rbColumns[0]->setChecked(true);
    auto* options = new QVBoxLayout;
    options->addWidget(cbPlusMinus);
    options->addWidget(cbFolder);
    options->addWidget(cbLines);
    options->addStretch();
    auto* row = new QHBoxLayout;
    row->addLayout(options);
    row->addWidget(rg);
    layout->addLayout(row);
    connect(cbPlusMinus, &QCheckBox::toggled, this, [this](bool on) { PreviewOutline->SetShowPlusMinus(on); });
    connect(cbFolder, &QCheckBox::toggled, this, [this](bool on) { PreviewOutline->SetShowFolderIcons(on); });
    connect(cbLines, &QCheckBox::toggled, this, [this](bool on) { PreviewOutline->SetShowLines(on); });
    // The boxes are checked only after their signals are connected. New check boxes are off, so
    // each call fires toggled and passes true on to the preview; done before the connections, the
    // preview would not be told.
    for (QCheckBox* box : {cbPlusMinus, cbFolder, cbLines}) box->setChecked(true);
    return page;
}

// All three views get the list, not just the one on the page shown, so Data() returns it even if
// the dialog ends without another step. Index 1 is the tree page; the volume page stays within
// reach through BtnZurueck, which is enabled for that reason.
void TDlgOutline::SetData(const TZROutlDataList& list) {
    LayoutOutline->AssignData(list);
    SelectOutline->AssignData(list);
    PreviewOutline->AssignData(list);
    UpdateCount();
    nb->setCurrentIndex(1);
    BtnZurueck->setEnabled(true);
    BtnWeiter->setEnabled(true);
}

// This list follows the select page only when Next leaves page 2 or Back leaves page 3. Changes
// made on the earlier pages are not in it before that.
const TZROutlDataList& TDlgOutline::Data() const { return PreviewOutline->Data(); }

int TDlgOutline::ColumnIndex() const {
    for (int i = 0; i < 3; ++i)
        if (rbColumns[i]->isChecked()) return i;
    return 0;
}

// An index out of range is moved to the nearest choice: -1 gives one column, 7 gives three.
void TDlgOutline::SetColumnIndex(int index) { rbColumns[std::clamp(index, 0, 2)]->setChecked(true); }

int TDlgOutline::PageIndex() const { return nb->currentIndex(); }

// The labels are filled after the reading because they take their counts from the list it leaves
// behind. lblCut gets its text on each read but shows only when the list was truncated, so a
// complete read hides the note of an earlier one.
void TDlgOutline::ReadDrive() {
    LayoutOutline->ReadDrive(DriveList->Drive());
    const TZROutlDataList& read = LayoutOutline->Data();
    lblDirRead->setText(LocalizedFormat("IDS_DIROUTLINENUMREAD", {read.FoundCount()}));
    lblCut->setText(LocalizedFormat("IDS_DIROUTLINECUT", {read.Count(), read.FoundCount()}));
    lblCut->setVisible(read.Truncated());
    UpdateCount();
    BtnWeiter->setEnabled(true);
    // Only the volume page moves on. Called on the tree page, Next would already carry the list to
    // the print page.
    if (PageIndex() == 0) Next();
}

// Sets the outline's own count against that of its list, so it has to run after a change of
// either: after reading, after SetData, and when a branch opens or closes.
void TDlgOutline::UpdateCount() {
    lblAnzahlDir->setText(
        LocalizedFormat("IDS_DIROUTLINEANZAHLDIR", {LayoutOutline->count(), LayoutOutline->Data().Count()}));
}

// The list is copied while the old page is still current, so the next page has its data before it
// is shown. Leaving page 0 copies nothing, as ReadDrive has already filled the outline of page 1.
void TDlgOutline::Next() {
    const int page = PageIndex();
    if (page == kDlgOutlineLastPage) {
        accept();
        return;
    }
    if (page == 1) SelectOutline->AssignData(LayoutOutline->Data());
    if (page == 2) PreviewOutline->AssignData(SelectOutline->Data());
    // Leaving page 2 gives 2 + 1 = 3, the last page, and the caption OK; leaving page 0 or 1 gives
    // the usual caption.
    BtnWeiter->setText(page + 1 == kDlgOutlineLastPage ? QStringLiteral("OK")
                                                        : LocalizedText("IDS_DIROUTLINEBTNWEITER"));
    BtnZurueck->setEnabled(true);
    ShowPage(page + 1);
}

// Does nothing on the first page. From the others it hands the selection on before the page
// changes, as Next does in the other direction.
void TDlgOutline::Back() {
    const int page = PageIndex();
    if (page == 0) return;
    // Without this the outline would keep its older list, and Next on the tree page would copy
    // that over what was chosen on the print page.
    if (page == 2) LayoutOutline->AssignData(SelectOutline->Data());
    // Brings the preview's list, and so Data(), level with the select page again.
    if (page == 3) PreviewOutline->AssignData(SelectOutline->Data());
    // Only the last page carries OK, so whichever page comes up here needs the usual caption.
    // BtnWeiter stays enabled, and the volume page can be left again without a new reading.
    BtnWeiter->setText(LocalizedText("IDS_DIROUTLINEBTNWEITER"));
    if (page == 1) BtnZurueck->setEnabled(false);
    ShowPage(page - 1);
}

void TDlgOutline::ShowPage(int index) { nb->setCurrentIndex(index); }
