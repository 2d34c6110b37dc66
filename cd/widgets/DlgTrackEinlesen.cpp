/*
 * Lists the tracks of the disc in the drive and fills in titles from the cache or an online
 * look-up. The first show event fills the grid; "Einlesen" reads the disc again, refills the grid
 * if the disc id changed and runs Lookup, whose result TakeEntry writes over the titles. During
 * the query running_ points to its connection, so that reject can cancel the query instead of
 * closing the dialog. The disabled OK button is the sign by which closeEvent and reject know that
 * the dialog is busy.
 */
#include "cd/widgets/DlgTrackEinlesen.h"

#include "cd/lookup/CDDBConnect.h"
#include "cd/lookup/CDInfo.h"
#include "cd/lookup/CddbSettings.h"
#include "cd/lookup/FreeDBCache.h"
#include "cd/widgets/DlgFreeDBOptionen.h"
#include "cd/widgets/ServiceCaption.h"
#include "cd/widgets/TrackGrid.h"
#include "controls/DialogButtons.h"
#include "foundation/Codepage1252.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/Localizer.h"
#include "foundation/WaitCursor.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QUrl>
#include <QtGui/QCloseEvent>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

namespace {

// Seconds are padded to two digits and minutes are not: 3 minutes and 7 seconds give "3:07".
std::string TrackTime(const TMSF& length) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%2.2d", length.Minutes, length.Seconds);
    return text;
}

}  // namespace

TDlgTrackEinlesen::TDlgTrackEinlesen(QWidget* parent) : TLocalizerDialog(parent) {
    setWindowTitle(QStringLiteral("Tracks einlesen"));
    sg = Named(new QTableWidget(0, 3, this), "sg");
    SetUpTrackGrid(*sg, false);
    sg->setMinimumSize(393, 233);
    sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg->horizontalHeader()->hide();

    GroupBox1 = Named(new QGroupBox(QStringLiteral("Titel aus Internetdatenbank laden"), this), "GroupBox1");
    lblHinweis = Named(new QLabel(QStringLiteral("Es können nur Original Musik-CDs eingelesen werden. Selbstzusammengestellte "
                                                 "Sampler werden nicht erkannt. Über den freien CDDB-Dienst können Sie sich "
                                                 "auf seiner Homepage informieren."),
                                  GroupBox1),
                       "lblHinweis");
    lblHinweis->setWordWrap(true);
    BtnEinlesen = Named(new QPushButton(QStringLiteral("Einlesen"), GroupBox1), "BtnEinlesen");
    BtnOptionen = Named(new QPushButton(QStringLiteral("Optionen..."), GroupBox1), "BtnOptionen");
    BtnfreedbHomepage = Named(new QPushButton(QStringLiteral("Homepage des Dienstes"), GroupBox1), "BtnfreedbHomepage");
    lblDienst = ServiceCaption(GroupBox1);
    auto* group = new QVBoxLayout(GroupBox1);
    group->addWidget(lblHinweis);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblDienst);
    buttons->addStretch();
    for (QPushButton* b : {BtnEinlesen, BtnOptionen, BtnfreedbHomepage}) buttons->addWidget(b);
    group->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sg);
    layout->addWidget(GroupBox1);
    AddOkCancel(this, layout, BtnOK, BtnAbbrechen);
    connect(BtnEinlesen, &QPushButton::clicked, this, [this] { BtnEinlesenClick(); });
    connect(BtnOptionen, &QPushButton::clicked, this, [this] { BtnOptionenClick(); });
    connect(BtnfreedbHomepage, &QPushButton::clicked, this, [this] { BtnfreedbHomepageClick(); });
    cdInfo_ = std::make_unique<TCDInfo>();
}

// Defined here, where TCDInfo is a complete type: the header only declares it, and unique_ptr
// needs the whole type to delete it.
TDlgTrackEinlesen::~TDlgTrackEinlesen() = default;

QString TDlgTrackEinlesen::Cell(int row, int column) const { return GridText(*sg, row, column); }

void TDlgTrackEinlesen::showEvent(QShowEvent* event) {
    // A window gets a show event each time it is shown again, and filling the grid then would
    // replace titles from a look-up with "Track1" and so on. The flag is set before FormShow, so a
    // nested show event cannot fill it twice.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
    TLocalizerDialog::showEvent(event);
}

void TDlgTrackEinlesen::FormShow() { ShowDisc(); }

// The tracks of the disc, then the titles of the cache.
void TDlgTrackEinlesen::ShowDisc() {
    const int32_t tracks = cdInfo_->GetTrackCount();
    sg->setRowCount(tracks);
    for (int32_t r = 0; r < tracks; ++r) {
        SetGridText(*sg, r, 0, QString::number(r + 1));
        SetGridText(*sg, r, 1, QStringLiteral("Track%1").arg(r + 1));
        // Rows count from 0 but the tracks of the disc from 1, hence r + 1.
        SetGridText(*sg, r, 2, AnsiToUnicode(TrackTime(cdInfo_->GetTrackLength(r + 1))));
    }
    // The disc id and the cache are used only for a disc that begins with an audio track; others
    // keep the plain "Track" names.
    if (tracks == 0 || !cdInfo_->IsFirstTrackAudio()) return;
    std::vector<std::string> lines;
    const std::string id = cdInfo_->GetDiscIdText();
    // A disc that is not in the cache keeps the names set above until a look-up brings titles.
    if (!FreeDBCache().Load(id, lines)) return;
    TCDDBEntry entry;
    entry.Parse(lines, id);
    TakeEntry(entry);
}

void TDlgTrackEinlesen::TakeEntry(const TCDDBEntry& entry) {
    // Bounded by both counts, since an entry may have more or fewer titles than the disc has
    // tracks; rows without a title keep their text. GetTrack counts from 0, unlike GetTrackLength.
    for (int32_t r = 0; r < entry.TrackCount() && r < sg->rowCount(); ++r) SetGridText(*sg, r, 1, AnsiToUnicode(entry.GetTrack(r)));
    Title = entry.Title;
    Artist = entry.Artist;
}

// Gives an empty text without a disc or without audio at its start, so BtnEinlesenClick also
// notices a change between such a state and a music disc.
std::string TDlgTrackEinlesen::DiscId() const {
    return cdInfo_->IsMediaPresent() && cdInfo_->IsFirstTrackAudio() ? cdInfo_->GetDiscIdText() : std::string();
}

void TDlgTrackEinlesen::BtnEinlesenClick() {
    const TWaitCursor busy;
    // Must be taken before the disc is read again, as the id it is compared with afterwards comes
    // from the new reading.
    const std::string shown = DiscId();
    TCDInfo::ReadDiscAgain();
    // The same disc keeps the titles already shown. The refill comes before the audio check, so
    // that a new disc without audio still appears in the grid when the error is raised.
    if (DiscId() != shown) ShowDisc();
    if (!cdInfo_->IsFirstTrackAudio()) RaiseNoAudioCD();
    if (!EnsureInternetConnection()) return;
    // The destructor enables the buttons on every way out, also when Lookup raises. If OK stayed
    // disabled, closeEvent and reject would keep the dialog open for good.
    struct Disabled {
        TDlgTrackEinlesen& dialog;
        explicit Disabled(TDlgTrackEinlesen& d) : dialog(d) { dialog.EnableControls(false); }
        ~Disabled() { dialog.EnableControls(true); }
    } disabled(*this);
    Lookup();
}

void TDlgTrackEinlesen::Lookup() {
    if (!cdInfo_->IsFirstTrackAudio()) RaiseNoAudioCD();
    TCDDBEntry entry;
    TCDDBConnect connect;
    connect.LoadSettings();
    running_ = &connect;
    // Declared after connect and therefore run before connect is destroyed, so running_ does not
    // point to a dead object.
    const auto done = qScopeGuard([this] { running_ = nullptr; });
    // A look-up that fails (it raises) or is cancelled leaves everything shown.
    if (connect.Query(entry)) TakeEntry(entry);
}

// "Abbrechen" stays: during a look-up it cancels the look-up.
void TDlgTrackEinlesen::EnableControls(bool enabled) {
    for (QPushButton* b : {BtnEinlesen, BtnOptionen, BtnfreedbHomepage, BtnOK}) b->setEnabled(enabled);
}

void TDlgTrackEinlesen::closeEvent(QCloseEvent* event) {
    if (!BtnOK->isEnabled()) {
        event->ignore();
        return;
    }
    // Comes after the busy check, so that a refused close does not hang up during a look-up.
    HangUpIfDialled();
    TLocalizerDialog::closeEvent(event);
}

void TDlgTrackEinlesen::reject() {
    // A running query is cancelled and the dialog stays open. With OK disabled but no query
    // registered, just before or after one, the request is dropped; otherwise the dialog closes.
    if (running_) {
        running_->Cancel();
    } else if (BtnOK->isEnabled()) {
        TLocalizerDialog::reject();
    }
}

void TDlgTrackEinlesen::BtnOptionenClick() {
    TDlgFreeDBOptionen options(this);
    options.exec();
}

void TDlgTrackEinlesen::BtnfreedbHomepageClick() {
    // openUrl returns false when the address could not be opened, and only then does a message
    // appear.
    if (!QDesktopServices::openUrl(QUrl(QString::fromLatin1(kCddbHomePage))))
        QMessageBox::warning(this, ApplicationTitle(), LocalizedText("IDS_CDINFO5"));
}
