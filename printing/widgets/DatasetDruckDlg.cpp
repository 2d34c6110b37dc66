/*
 * Leads the user through a serial print one panel at a time: printer, design, range and copies,
 * and the labels missing on the first sheet. SetSheet and SetDesigns drop panels that have nothing
 * to ask by clearing bits in panelSet_; showEvent turns the rest into the list panels_, and
 * ShowPanel moves through it with panelIndex_ as the current place. Weiter checks the fields of
 * the current panel, then moves on or, on the last one, accepts the dialog. Options reads the
 * answers from the controls, also for the preview, which needs both pointers from SetDocument.
 */
#include "printing/widgets/DatasetDruckDlg.h"

#include "controls/MinimumSizeFloor.h"
#include "controls/StatusFont.h"
#include "controls/ValidateEdit.h"
#include "document/Etikett.h"
#include "foundation/Codepage1252.h"
#include "foundation/Localizer.h"
#include "foundation/widgets/CancelButton.h"
#include "foundation/widgets/CloseQueryDialog.h"
#include "printing/DatasetPreview.h"
#include "printing/LabelPlacement.h"
#include "printing/widgets/PageHeading.h"
#include "printing/widgets/PreviewProgressDlg.h"
#include "printing/widgets/PrinterChoicePanel.h"
#include "printing/widgets/PrintPreviewDlg.h"
#include "printing/widgets/SheetMaskBox.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

constexpr int32_t kMostCopies = 1000;
constexpr int32_t kMostNumber = 999999;

// A range of one record or one page has that number for its limits.
TQDXIntegerEdit* NumberEdit(QWidget* parent, const char* name) {
    auto* edit = NewDialogNumberField<TQDXIntegerEdit>(parent, name, 1, kMostNumber);
    edit->SetLimitsHoldWhenEqual(true);
    edit->SetValue(1);
    edit->setFixedWidth(70);
    return edit;
}

// The preview builder's view of the progress window.
class ProgressOfWindow : public TPreviewProgress {
public:
    // Keeps only a reference, so the window must outlive this object; the preview code creates it
    // inside the window's own run.
    explicit ProgressOfWindow(TPreviewProgressDlg& window) : window_(window) {}
    void SetText(const QString& text) override { window_.SetText(text); }
    // Lets the progress window react while the builder works. The dialog's own events run as well,
    // which is why the preview guards itself with building_.
    void ProcessEvents() override { QCoreApplication::processEvents(); }
    bool ShowNow() const override { return window_.ShowNow(); }

private:
    TPreviewProgressDlg& window_;
};

}  // namespace

TDatasetDruckDlg::TDatasetDruckDlg(QWidget* parent) : TLocalizerDialog(parent) {
    AssignStatusFont(this);
    setWindowTitle(QStringLiteral("Seriendruck"));
    // The four panels come first: they create printer_ and pbPreview_, which the rest of the
    // constructor uses.
    panDrucker_ = CreatePrinterPanel();
    panDesign_ = CreateDesignPanel();
    panAnzahl_ = CreateCountPanel();
    panEtikettenauswahl_ = CreateFirstSheetPanel();

    auto* panBottom = Named(new QWidget(this), "panBottom");
    BtnZurueck_ = Named(new QPushButton(QStringLiteral("Zurück"), panBottom), "BtnZurueck");
    BtnWeiter_ = Named(new QPushButton(QStringLiteral("Weiter"), panBottom), "BtnWeiter");
    auto* abbrechen = Named(new QPushButton(QStringLiteral("Abbrechen"), panBottom), "BtnAbbrechen");
    MarkAsCancelButton(abbrechen);
    BtnDruckvorschau_ = Named(new QPushButton(QStringLiteral("Druckvorschau"), panBottom), "BtnDruckvorschau");
    BtnWeiter_->setDefault(true);
    auto* buttons = new QHBoxLayout(panBottom);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(BtnDruckvorschau_);
    buttons->addStretch(1);
    buttons->addWidget(BtnZurueck_);
    buttons->addWidget(BtnWeiter_);
    buttons->addSpacing(12);
    buttons->addWidget(abbrechen);

    auto* layout = new QVBoxLayout(this);
    for (QWidget* panel : {panDrucker_, panDesign_, panAnzahl_, panEtikettenauswahl_}) {
        // All four panels share the space above the buttons; ShowPanel makes one of them visible
        // at a time, and the stretch lets it fill that space.
        layout->addWidget(panel, 1);
        panel->hide();
    }
    layout->addWidget(panBottom);
    new TMinimumSizeFloor(this, QSize(480, 420));

    connect(BtnWeiter_, &QPushButton::clicked, this, [this] { BtnWeiterClick(); });
    connect(BtnZurueck_, &QPushButton::clicked, this, [this] { BtnZurueckClick(); });
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnDruckvorschau_, &QPushButton::clicked, this, [this] { BtnDruckvorschauClick(); });
    connect(printer_, &TPrinterChoicePanel::PrinterChanged, this, [this] { setWindowTitle(PrintDialogCaption()); });
    BtnDruckvorschau_->setVisible(false);
    // One label that is present, until SetSheet brings the mask of the real sheet.
    pbPreview_->SetMask("1");
    Localize();
}

TDatasetDruckDlg::~TDatasetDruckDlg() = default;

QWidget* TDatasetDruckDlg::CreatePrinterPanel() {
    auto* panel = Named(new QWidget(this), "panDrucker");
    printer_ = new TPrinterChoicePanel(this);
    // Moved into the page so that it is shown and hidden together with it.
    printer_->setParent(panel);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(PageHeading(panel, "lblDruckerTitel", QStringLiteral("Mit welchem Drucker soll gedruckt werden?")));
    layout->addWidget(printer_, 1);
    return panel;
}

QWidget* TDatasetDruckDlg::CreateDesignPanel() {
    auto* panel = Named(new QWidget(this), "panDesign");
    lbDesign_ = Named(new QListWidget(panel), "lbDesign");
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(PageHeading(panel, "lblDesignTitel", QStringLiteral("Welches Design soll gedruckt werden?")));
    layout->addWidget(lbDesign_, 1);
    return panel;
}

QWidget* TDatasetDruckDlg::CreateCountPanel() {
    auto* panel = Named(new QWidget(this), "panAnzahl");
    rbDatensaetzeAlle_ = Named(new QRadioButton(QStringLiteral("Alle Datensätze"), panel), "rbDatensaetzeAlle");
    rbDatensaetzeVonBis_ = Named(new QRadioButton(QStringLiteral("Datensatz von"), panel), "rbDatensaetzeVonBis");
    rbSeiteVonBis_ = Named(new QRadioButton(QStringLiteral("Seite von"), panel), "rbSeiteVonBis");
    rbDatensaetzeAlle_->setChecked(true);
    edDSVon_ = NumberEdit(panel, "edDSVon");
    edDSBis_ = NumberEdit(panel, "edDSBis");
    edSeiteVon_ = NumberEdit(panel, "edSeiteVon");
    edSeiteBis_ = NumberEdit(panel, "edSeiteBis");
    edAnzahl_ = NumberEdit(panel, "edAnzahl");
    // Narrows the general limit of 999999 that NumberEdit sets.
    edAnzahl_->SetLimits(1, kMostCopies);
    auto* grid = new QGridLayout;
    grid->addWidget(rbDatensaetzeAlle_, 0, 0, 1, 4);
    grid->addWidget(rbDatensaetzeVonBis_, 1, 0);
    grid->addWidget(edDSVon_, 1, 1);
    grid->addWidget(Named(new QLabel(QStringLiteral("bis"), panel), "lblDSBis"), 1, 2);
    grid->addWidget(edDSBis_, 1, 3);
    grid->addWidget(rbSeiteVonBis_, 2, 0);
    grid->addWidget(edSeiteVon_, 2, 1);
    grid->addWidget(Named(new QLabel(QStringLiteral("bis"), panel), "lblSeiteBis"), 2, 2);
    grid->addWidget(edSeiteBis_, 2, 3);
    grid->setColumnStretch(4, 1);
    auto* copies = new QHBoxLayout;
    auto* copiesLabel = Named(new QLabel(QStringLiteral("Anzahl gleicher Etiketten"), panel), "lblAnzahl");
    copiesLabel->setBuddy(edAnzahl_);
    copies->addWidget(copiesLabel);
    copies->addWidget(edAnzahl_);
    copies->addStretch(1);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(PageHeading(panel, "lblAnzahlTitel", QStringLiteral("Wieviele Etiketten sollen gedruckt werden?")));
    layout->addLayout(grid);
    layout->addSpacing(12);
    layout->addLayout(copies);
    layout->addWidget(Named(new QLabel(QStringLiteral("jeweils identische Etiketten werden gedruckt"), panel),
                            "lblAnzahlHinweis"));
    layout->addStretch(1);
    // Typing a number chooses its range; the numbers of a range not chosen
    // are not asked.
    for (TQDXIntegerEdit* edit : {edDSVon_, edDSBis_}) {
        edit->SetChoice(rbDatensaetzeVonBis_);
        // The signal comes from typing only, not from values set by the program, so SetRecordFrom
        // and the like leave the chosen range alone.
        connect(edit, &QLineEdit::textEdited, this, [this] { rbDatensaetzeVonBis_->setChecked(true); });
    }
    for (TQDXIntegerEdit* edit : {edSeiteVon_, edSeiteBis_}) {
        edit->SetChoice(rbSeiteVonBis_);
        connect(edit, &QLineEdit::textEdited, this, [this] { rbSeiteVonBis_->setChecked(true); });
    }
    return panel;
}

QWidget* TDatasetDruckDlg::CreateFirstSheetPanel() {
    auto* panel = Named(new QWidget(this), "panEtikettenauswahl");
    pbPreview_ = new TSheetMaskBox(panel);
    auto* keins = Named(new QPushButton(QStringLiteral("Kein Etikett fehlt"), panel), "BtnKeinsFehlt");
    auto* alle = Named(new QPushButton(QStringLiteral("Alle fehlen"), panel), "BtnAlleFehlen");
    connect(keins, &QPushButton::clicked, this, [this] { BtnKeinsFehltClick(); });
    connect(alle, &QPushButton::clicked, this, [this] { BtnAlleFehlenClick(); });
    auto* side = new QVBoxLayout;
    side->addWidget(keins);
    side->addWidget(alle);
    side->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(pbPreview_, 1);
    row->addLayout(side);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(PageHeading(panel, "lblFehlenTitel", QStringLiteral("Welche Etiketten fehlen auf dem ersten Bogen?")));
    layout->addLayout(row, 1);
    return panel;
}

// Needs the finished panels, since it reads the printer panel and the radio buttons. The
// accessible names are taken from the buttons' texts here so that they follow the language.
void TDatasetDruckDlg::AfterLocalize() {
    setWindowTitle(PrintDialogCaption());
    printer_->ShowOffsets();
    ShowNextCaption();
    // The ranges' choices name their fields in the notes on what they refuse.
    for (TQDXIntegerEdit* edit : {edDSVon_, edDSBis_}) edit->setAccessibleName(rbDatensaetzeVonBis_->text());
    for (TQDXIntegerEdit* edit : {edSeiteVon_, edSeiteBis_}) edit->setAccessibleName(rbSeiteVonBis_->text());
}

void TDatasetDruckDlg::showEvent(QShowEvent* event) {
    TLocalizerDialog::showEvent(event);
    // The list is built on showing rather than in the constructor, so that panels removed in
    // between are left out. Each show starts again at the printer panel.
    CollectPanels();
    ShowPanel(0);
}

void TDatasetDruckDlg::SetDocument(TPrintSource* source, TPrintRecordSet* records) {
    // Both pointers are kept for the preview button, so the objects must live as long as it can be
    // pressed. With either one null the button is hidden.
    source_ = source;
    records_ = records;
    BtnDruckvorschau_->setVisible(source_ && records_);
}

void TDatasetDruckDlg::SetSheet(const TEtikett& sheet) {
    pbPreview_->SetSheet(sheet);
    // One character for each label position, '1' for a label that is there: the sheet starts as
    // complete.
    pbPreview_->SetMask(std::string(static_cast<size_t>(LabelPositionsOf(sheet)), '1'));
    // On a sheet with a single label there is nothing to choose, so the panel is dropped and the
    // mask keeps its '1'. The product is taken in 64 bits so that large counts cannot overflow.
    if (int64_t{sheet.Columns} * sheet.Rows == 1) RemovePanel(kFirstSheetPanel);
}

void TDatasetDruckDlg::SetDesigns(const std::vector<std::string>& captions, int32_t selected) {
    lbDesign_->clear();
    for (const std::string& caption : captions) lbDesign_->addItem(AnsiToUnicode(caption));
    // An index outside the list goes to the nearest row: with three designs, 7 selects row 2 and
    // -1 selects row 0. The inner maximum keeps the upper bound from falling below the lower one
    // when the list is empty.
    lbDesign_->setCurrentRow(std::clamp(selected, 0, std::max(lbDesign_->count() - 1, 0)));
    if (captions.size() < 2) RemovePanel(kDesignPanel);
}

// Only clears bits, so a removed panel does not return with a later call of SetSheet or
// SetDesigns. The change shows once CollectPanels runs again.
void TDatasetDruckDlg::RemovePanel(uint8_t panel) { panelSet_ &= static_cast<uint8_t>(~panel); }

void TDatasetDruckDlg::CollectPanels() {
    for (QWidget* panel : panels_) panel->hide();
    // The printer panel is always in the list, which is therefore not empty afterwards; the order
    // of the lines below is the order of the pages. The index -1 stands for no page shown yet.
    panels_ = {panDrucker_};
    if (panelSet_ & kDesignPanel) panels_.push_back(panDesign_);
    if (panelSet_ & kCountPanel) panels_.push_back(panAnzahl_);
    if (panelSet_ & kFirstSheetPanel) panels_.push_back(panEtikettenauswahl_);
    panelIndex_ = -1;
}

void TDatasetDruckDlg::ShowPanel(int index) {
    if (panels_.empty()) CollectPanels();
    // Any index is brought into the list, so with three panels 5 shows the last one. The upper
    // bound is valid because CollectPanels puts in at least one panel.
    index = std::clamp(index, 0, static_cast<int>(panels_.size()) - 1);
    // Right after CollectPanels the index is -1 and there is no previous page to put away.
    if (panelIndex_ >= 0 && panelIndex_ < static_cast<int>(panels_.size())) {
        panels_[static_cast<size_t>(panelIndex_)]->hide();
        panels_[static_cast<size_t>(panelIndex_)]->setEnabled(false);
    }
    panelIndex_ = index;
    // A page left earlier was disabled, so it has to be enabled again when the user comes back to
    // it.
    panels_[static_cast<size_t>(index)]->setEnabled(true);
    panels_[static_cast<size_t>(index)]->show();
    BtnZurueck_->setEnabled(index > 0);
    ShowNextCaption();
}

void TDatasetDruckDlg::ShowNextCaption() {
    // The first test matters while the list is empty: its size less one is then -1 and would equal
    // an index of -1, giving the caption of the last page.
    const bool last = panelIndex_ >= 0 && panelIndex_ == static_cast<int>(panels_.size()) - 1;
    BtnWeiter_->setText(LocalizedText(last ? "IDS_DRUCKEN" : "IDS_WEITER"));
}

void TDatasetDruckDlg::BtnWeiterClick() {
    // A field that refuses its value keeps the user on this page.
    if (!CurrentPanelTaken()) return;
    if (panelIndex_ >= static_cast<int>(panels_.size()) - 1) {
        // Runs only when the dialog is accepted; leaving with Abbrechen does not come through
        // here.
        printer_->SaveUseScanlines();
        accept();
        return;
    }
    ShowPanel(panelIndex_ + 1);
}

void TDatasetDruckDlg::BtnZurueckClick() {
    // Going back checks no fields. The page left this way is checked when the user passes it again
    // with Weiter.
    if (panelIndex_ > 0) ShowPanel(panelIndex_ - 1);
}

TRecordRangeKind TDatasetDruckDlg::RangeKind() const {
    if (rbSeiteVonBis_->isChecked()) return TRecordRangeKind::Pages;
    if (rbDatensaetzeVonBis_->isChecked()) return TRecordRangeKind::Records;
    return TRecordRangeKind::AllRecords;
}

void TDatasetDruckDlg::SetRangeKind(TRecordRangeKind kind) {
    switch (kind) {
    case TRecordRangeKind::AllRecords: rbDatensaetzeAlle_->setChecked(true); break;
    case TRecordRangeKind::Records: rbDatensaetzeVonBis_->setChecked(true); break;
    case TRecordRangeKind::Pages: rbSeiteVonBis_->setChecked(true); break;
    }
}

int32_t TDatasetDruckDlg::RecordFrom() const { return edDSVon_->Value(); }

void TDatasetDruckDlg::SetRecordFrom(int32_t n) {
    // The number is both the start value and the lower limit of both fields. Together with
    // SetRecordTo it frames the choice: 1 and 250 let either field take 1 to 250.
    edDSVon_->SetValue(n);
    edDSVon_->SetLowerLimit(n);
    edDSBis_->SetLowerLimit(n);
}

int32_t TDatasetDruckDlg::RecordTo() const { return edDSBis_->Value(); }

void TDatasetDruckDlg::SetRecordTo(int32_t n) {
    edDSBis_->SetValue(n);
    edDSVon_->SetUpperLimit(n);
    edDSBis_->SetUpperLimit(n);
}

int32_t TDatasetDruckDlg::PageFrom() const { return edSeiteVon_->Value(); }

void TDatasetDruckDlg::SetPageFrom(int32_t n) {
    // Works as for the records: the first page becomes the lower limit of both page fields, and
    // SetPageTo sets their upper limit.
    edSeiteVon_->SetValue(n);
    edSeiteVon_->SetLowerLimit(n);
    edSeiteBis_->SetLowerLimit(n);
}

int32_t TDatasetDruckDlg::PageTo() const { return edSeiteBis_->Value(); }

void TDatasetDruckDlg::SetPageTo(int32_t n) {
    edSeiteBis_->SetValue(n);
    edSeiteVon_->SetUpperLimit(n);
    edSeiteBis_->SetUpperLimit(n);
}

// Holds the result within 1 to 1000 whatever the field yields: 0 becomes 1, and 5000 becomes 1000.
int32_t TDatasetDruckDlg::CopiesPerRecord() const { return std::clamp(edAnzahl_->Value(), 1, kMostCopies); }

void TDatasetDruckDlg::SetCopiesPerRecord(int32_t n) { edAnzahl_->SetValue(n); }

TDatasetPrintOptions TDatasetDruckDlg::Options() const {
    TDatasetPrintOptions options;
    // The list gives -1 when no row is current, for example when it has no designs; that counts as
    // the first design.
    options.Design = std::max(lbDesign_->currentRow(), 0);
    // The numbers of records and pages are all filled in below whichever range is chosen; this
    // kind tells which pair applies.
    options.RangeKind = RangeKind();
    options.RecordFrom = RecordFrom();
    options.RecordTo = RecordTo();
    options.PageFrom = PageFrom();
    options.PageTo = PageTo();
    options.CopiesPerRecord = CopiesPerRecord();
    options.Mask = pbPreview_->Mask();
    return options;
}

// In the mask '1' is a label still on the sheet and '0' a missing one, so no missing label means
// all ones.
void TDatasetDruckDlg::BtnKeinsFehltClick() { pbPreview_->FillMask('1'); }

void TDatasetDruckDlg::BtnAlleFehlenClick() { pbPreview_->FillMask('0'); }

bool TDatasetDruckDlg::CurrentPanelTaken() {
    // Without a current page the whole dialog is asked. Otherwise only the page in view is, so
    // fields on pages not reached yet cannot hold the user up.
    if (panels_.empty() || panelIndex_ < 0) return FormCloseQuery(this);
    return FieldsCloseQuery(panels_[static_cast<size_t>(panelIndex_)]);
}

void TDatasetDruckDlg::BtnDruckvorschauClick() {
    // The build lets events run, so a second click could arrive in the middle of it; building_
    // turns that click away.
    if (!source_ || !records_ || building_ || !CurrentPanelTaken()) return;
    std::vector<QString> files;
    {
        building_ = true;
        // Resets the flag on every way out of the block, an exception included; otherwise the
        // preview button would stay without effect. Being declared earlier, it is destroyed after
        // the progress window.
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{building_};
        // Read once before the build starts, so changes made in the dialog meanwhile do not reach
        // the running preview.
        const TDatasetPrintOptions options = Options();
        TPreviewProgressDlg progress(this);
        progress.Run([&](TPreviewProgressDlg& window) {
            ProgressOfWindow report(window);
            // The list lives outside the block because it is still needed after the progress
            // window has gone, for showing and for deleting.
            files = BuildDatasetPreview(*source_, *records_, options, report);
        });
    }
    ShowPrintPreview(files, this);
    // The files serve this one preview and are removed as soon as ShowPrintPreview returns.
    for (const QString& file : files) QFile::remove(file);
}
