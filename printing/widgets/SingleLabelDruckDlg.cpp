/*
 * Common part of a modal print dialog that works directly on the global current printer. A derived
 * class calls CreateControls once, before anything else that touches the controls, since their
 * pointers are null until then. ShowPrinterInfo is not called while building, so the derived class
 * has to see to the first display. Choices of printer and properties act at once; exec makes this
 * reversible by copying the printer's name and settings beforehand and putting them back unless
 * the result is Accepted.
 */
#include "printing/widgets/SingleLabelDruckDlg.h"

#include "controls/StatusFont.h"
#include "foundation/FillData.h"
#include "foundation/widgets/CancelButton.h"
#include "foundation/widgets/LocalizerForm.h"
#include "foundation/widgets/SpinEdit.h"
#include "printing/PrinterOptions.h"
#include "printing/PrinterSupport.h"
#include "platform/printer/Printer.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

// Sets only font and title. The controls wait for CreateControls, which the derived class calls
// with its own groups.
TSingleLabelDruckDlg::TSingleLabelDruckDlg(QWidget* parent) : TCloseQueryDialog(parent) {
    AssignStatusFont(this);
    setWindowTitle(QStringLiteral("Drucken"));
}

// addGroups is called during this function and not kept, so it may capture local variables of the
// caller by reference.
void TSingleLabelDruckDlg::CreateControls(const std::function<void(QVBoxLayout&)>& addGroups) {
    auto* gbDrucker = Named(new QGroupBox(QStringLiteral("Drucker"), this), "gbDrucker");
    cbDrucker_ = Named(new QComboBox(gbDrucker), "cbDrucker");
    const std::string current = gdi::CurrentPrinter().Name();
    // Stays -1 when the current printer is not among those available; the box then shows no
    // selection.
    int currentIndex = -1;
    for (const gdi::PrinterInfo& info : gdi::AvailablePrinters()) {
        cbDrucker_->addItem(QString::fromStdString(info.name));
        // The entry was just appended, so its index is the count less one.
        if (info.name == current) currentIndex = cbDrucker_->count() - 1;
    }
    cbDrucker_->setCurrentIndex(currentIndex);
    cbDrucker_->setMinimumWidth(240);
    auto* eigenschaften = Named(new QPushButton(QStringLiteral("&Eigenschaften"), gbDrucker), "BtnEigenschaften");
    lblTyp_ = Named(new QLabel(gbDrucker), "lblTyp");
    lblOrt_ = Named(new QLabel(gbDrucker), "lblOrt");
    lblKommentar_ = Named(new QLabel(gbDrucker), "lblKommentar");
    auto* printerGrid = new QGridLayout(gbDrucker);
    printerGrid->addWidget(Named(new QLabel(QStringLiteral("Name:"), gbDrucker), "lblNameTitel"), 0, 0);
    printerGrid->addWidget(cbDrucker_, 0, 1);
    printerGrid->addWidget(eigenschaften, 0, 2);
    printerGrid->addWidget(Named(new QLabel(QStringLiteral("Typ:"), gbDrucker), "lblTypTitel"), 1, 0);
    printerGrid->addWidget(lblTyp_, 1, 1, 1, 2);
    printerGrid->addWidget(Named(new QLabel(QStringLiteral("Ort:"), gbDrucker), "lblOrtTitel"), 2, 0);
    printerGrid->addWidget(lblOrt_, 2, 1, 1, 2);
    printerGrid->addWidget(Named(new QLabel(QStringLiteral("Kommentar:"), gbDrucker), "lblKommentarTitel"), 3, 0);
    printerGrid->addWidget(lblKommentar_, 3, 1, 1, 2);
    printerGrid->setColumnStretch(1, 1);

    auto* gbAnzahl = Named(new QGroupBox(QStringLiteral("Anzahl"), this), "gbAnzahl");
    edAnzahl_ = Named(new TQNSpinEdit(gbAnzahl), "edAnzahl");
    edAnzahl_->SetLimits(1, kMostCopies);
    edAnzahl_->SetValue(1);
    edAnzahl_->setFixedWidth(80);
    auto* countRow = new QHBoxLayout(gbAnzahl);
    auto* copiesLabel = Named(new QLabel(QStringLiteral("Exemplare:"), gbAnzahl), "lblExemplare");
    copiesLabel->setBuddy(edAnzahl_);
    countRow->addWidget(copiesLabel);
    countRow->addWidget(edAnzahl_);
    countRow->addStretch(1);

    gbDruckbereich_ = Named(new QGroupBox(QStringLiteral("Druckbereich"), this), "gbDruckbereich");
    rbAlle_ = Named(new QRadioButton(QStringLiteral("Alle"), gbDruckbereich_), "rbAlle");
    rbMarkierung_ = Named(new QRadioButton(QStringLiteral("Markierung"), gbDruckbereich_), "rbMarkierung");
    rbAlle_->setChecked(true);
    // The user cannot pick the selection until a derived class enables this button, so by default
    // everything is printed.
    rbMarkierung_->setEnabled(false);
    auto* rangeLayout = new QVBoxLayout(gbDruckbereich_);
    rangeLayout->addWidget(rbAlle_);
    rangeLayout->addWidget(rbMarkierung_);

    cbUseScanlines_ = Named(new QCheckBox(QStringLiteral("Bitmaps zeilenweise ausgeben"), this), "cbUseScanlines");
    auto* hinweis = Named(new QLabel(QStringLiteral("(bei Druckproblemen)"), this), "lblScanlinesHinweis");
    auto* ok = Named(new QPushButton(QStringLiteral("OK"), this), "BtnOK");
    auto* abbrechen = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "BtnAbbrechen");
    MarkAsCancelButton(abbrechen);
    ok->setDefault(true);

    auto* middle = new QHBoxLayout;
    middle->addWidget(gbAnzahl, 1);
    middle->addWidget(gbDruckbereich_, 1);
    auto* scanlines = new QHBoxLayout;
    scanlines->addWidget(cbUseScanlines_);
    scanlines->addWidget(hinweis);
    scanlines->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(abbrechen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbDrucker);
    layout->addLayout(middle);
    // Runs at this point so that the added groups land below the common ones and above the
    // scanlines box and the buttons.
    addGroups(*layout);
    layout->addLayout(scanlines);
    layout->addLayout(buttons);
    // The dialog keeps to the size its layout asks for, so it adapts when texts or added groups
    // change and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // activated and clicked come from the user only. Filling the controls in code therefore
    // neither selects a printer nor triggers the click handler.
    connect(cbDrucker_, &QComboBox::activated, this, [this](int index) { cbDruckerChange(index); });
    connect(eigenschaften, &QPushButton::clicked, this, [this] { BtnEigenschaftenClick(); });
    connect(cbUseScanlines_, &QCheckBox::clicked, this, [this] { cbUseScanlinesClick(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

// Needs the controls, as does SetCopies: edAnzahl_ is null before CreateControls. The value goes
// through the spin box's CheckValue before it is handed out.
int32_t TSingleLabelDruckDlg::Copies() const { return edAnzahl_->CheckValue(edAnzahl_->Value()); }

void TSingleLabelDruckDlg::SetCopies(int32_t copies) { edAnzahl_->SetValue(copies); }

bool TSingleLabelDruckDlg::SelectionOnly() const { return rbMarkierung_->isChecked(); }

// Describes the printer that is current now, so select first and call this afterwards. An override
// should keep this part, as it also brings the global flag UseScanlines in line with the printer's
// stored option.
void TSingleLabelDruckDlg::ShowPrinterInfo() {
    TPrinterInfo info;
    PrinterSupport().GetPrinterInfo(info);
    lblTyp_->setText(info.DriverName);
    // The PDF printer asks for its file when it prints; the file it wrote last is no place of it.
    lblOrt_->setText(IsPdfPrinter() ? QString() : info.PortName);
    lblKommentar_->setText(info.Comment);
    cbUseScanlines_->setChecked(ReadUseScanlines());
    // setChecked emits no clicked signal, so the flag is copied here by hand.
    UseScanlines = cbUseScanlines_->isChecked();
}

// Compares names afresh at each call, so the answer follows a change of printer in the list.
bool TSingleLabelDruckDlg::IsPdfPrinter() { return PrinterSupport().GetDeviceName().toStdString() == gdi::PdfPrinterName(); }

void TSingleLabelDruckDlg::cbDruckerChange(int index) {
    // If the printer cannot be selected, the device mode and the information shown stay as they
    // are.
    if (index < 0 || !gdi::SelectPrinter(cbDrucker_->itemText(index).toStdString())) return;
    PrinterSupport().ResetDeviceMode();
    ShowPrinterInfo();
}

// Changes confirmed in that window go straight onto the printer; cancelling this dialog later
// takes them back through the settings kept in exec.
void TSingleLabelDruckDlg::BtnEigenschaftenClick() { PrinterSupport().ShowPrinterProperties(this); }

// Affects only the running program; the option is stored in exec after OK.
void TSingleLabelDruckDlg::cbUseScanlinesClick() { UseScanlines = cbUseScanlines_->isChecked(); }

int TSingleLabelDruckDlg::exec() {
    const std::string printer = gdi::CurrentPrinter().Name();
    // A copy, not a reference, so later changes to the printer do not reach it.
    const gdi::PrinterSettings settings = gdi::CurrentPrinter().Settings();
    const int result = TCloseQueryDialog::exec();
    if (result == QDialog::Accepted) {
        // Stored for the printer chosen in the dialog, which may differ from the one at the start.
        // It comes before Accepted, so an override finds the common option already saved.
        WriteUseScanlines(cbUseScanlines_->isChecked());
        Accepted();
        return result;
    }
    // The kept settings belong to the kept printer, so that one is selected first. Opened with
    // printer A, switched to B and cancelled: A is selected again, then gets its settings. If only
    // the properties of A were changed, the names match and just the settings are restored.
    if (gdi::CurrentPrinter().Name() != printer) gdi::SelectPrinter(printer);
    // Asks for the name again because selecting may have failed, for example when the printer is
    // gone; its settings must not land on a different printer.
    if (gdi::CurrentPrinter().Name() == printer) gdi::CurrentPrinter().ApplySettings(settings);
    return result;
}
