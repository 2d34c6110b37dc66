/*
 * Asks for the answers a sheet print needs on four stacked pages: printer, designs, count, and the
 * labels missing from the first sheet. The page constants serve as indices into the stack, so the
 * pages have to be added in that order. "Weiter" checks the fields of the page shown, both
 * directions skip the design page when there is just one design, and ShowPage() sets the buttons
 * to match. "Drucken" checks the whole dialog before accepting it. SetSheet() and SetDesigns()
 * supply the content, and ReadOptions() copies the answers out of the widgets.
 */
#include "printing/widgets/DlgDruckauswahl.h"

#include "controls/CtrlFocus.h"
#include "controls/MinimumSizeFloor.h"
#include "controls/StatusFont.h"
#include "controls/ValidateEdit.h"
#include "document/Etikett.h"
#include "foundation/Codepage1252.h"
#include "foundation/widgets/CancelButton.h"
#include "foundation/widgets/CloseQueryDialog.h"
#include "printing/widgets/PageHeading.h"
#include "printing/widgets/PrinterChoicePanel.h"
#include "printing/widgets/SheetMaskBox.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Limits what the count fields take and is also the upper bound of the clamping in ReadOptions(),
// so the two stay in step.
constexpr int32_t kMostCount = 99999;

TQDXIntegerEdit* CountEdit(QWidget* parent, const char* name) {
    auto* edit = NewDialogNumberField<TQDXIntegerEdit>(parent, name, 1, kMostCount);
    edit->SetValue(1);
    edit->setFixedWidth(70);
    return edit;
}

}  // namespace

TDlgDruckauswahl::TDlgDruckauswahl(QWidget* parent) : TLocalizerDialog(parent) {
    AssignStatusFont(this);
    setWindowTitle(QStringLiteral("Drucken"));
    nb_ = Named(new QStackedWidget(this), "nb");
    // The four Create calls also set the widget members, among them printer_ and pbPreview_, that
    // the rest of the constructor uses.
    nb_->addWidget(CreatePrinterPage());
    nb_->addWidget(CreateDesignPage());
    nb_->addWidget(CreateCountPage());
    nb_->addWidget(CreateFirstSheetPage());

    cmdZurueck_ = Named(new QPushButton(QStringLiteral("Zurück"), this), "cmdZurueck");
    cmdWeiter_ = Named(new QPushButton(QStringLiteral("Weiter"), this), "cmdWeiter");
    cmdDrucken_ = Named(new QPushButton(QStringLiteral("Drucken"), this), "cmdDrucken");
    auto* cmdAbbruch = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "cmdAbbruch");
    MarkAsCancelButton(cmdAbbruch);
    cmdWeiter_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdZurueck_);
    buttons->addWidget(cmdWeiter_);
    buttons->addWidget(cmdDrucken_);
    buttons->addSpacing(12);
    buttons->addWidget(cmdAbbruch);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nb_, 1);
    layout->addLayout(buttons);
    new TMinimumSizeFloor(this, QSize(460, 400));

    connect(cmdZurueck_, &QPushButton::clicked, this, [this] { cmdZurueckClick(); });
    connect(cmdWeiter_, &QPushButton::clicked, this, [this] { cmdWeiterClick(); });
    connect(cmdDrucken_, &QPushButton::clicked, this, [this] { cmdDruckenClick(); });
    connect(cmdAbbruch, &QPushButton::clicked, this, &QDialog::reject);
    // Keeps the title in step with the printer chosen.
    connect(printer_, &TPrinterChoicePanel::PrinterChanged, this, [this] { setWindowTitle(PrintDialogCaption()); });
    focus_ = new TZRCtrlFocus(this);

    ShowPage(kPrinterPage);
    // The first option was checked before its toggled signal was connected, so the enabled states
    // have to be set once by hand.
    OptionClick();
    // Starts with every label present, the same state that "Kein Etikett fehlt" restores.
    pbPreview_->SetMask(std::string(kMaskLength, '1'));
    // AfterLocalize() uses the printer panel and the count fields, so this comes after all pages
    // are built.
    Localize();
}

TDlgDruckauswahl::~TDlgDruckauswahl() = default;

QWidget* TDlgDruckauswahl::CreatePrinterPage() {
    auto* page = new QWidget;
    printer_ = new TPrinterChoicePanel(this);
    // The panel is built with the dialog as parent and then moved to its page, which has no parent
    // itself until the stack takes it.
    printer_->setParent(page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(PageHeading(page, "lblDruckerTitel", QStringLiteral("Mit welchem Drucker soll gedruckt werden?")));
    layout->addWidget(printer_, 1);
    return page;
}

QWidget* TDlgDruckauswahl::CreateDesignPage() {
    auto* page = new QWidget;
    lbEtikett_ = Named(new QListWidget(page), "lbEtikett");
    // In this mode a plain click switches one design on or off and leaves the others as they are,
    // without a modifier key.
    lbEtikett_->setSelectionMode(QAbstractItemView::MultiSelection);
    auto* cmdAlle = Named(new QPushButton(QStringLiteral("alle"), page), "cmdAlle");
    connect(cmdAlle, &QPushButton::clicked, this, [this] { cmdAlleClick(); });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(PageHeading(page, "lblDesignTitel", QStringLiteral("Welche Designs sollen gedruckt werden?")));
    layout->addWidget(lbEtikett_, 1);
    layout->addWidget(cmdAlle, 0, Qt::AlignLeft);
    return page;
}

QWidget* TDlgDruckauswahl::CreateCountPage() {
    auto* page = new QWidget;
    rbNrLabels_ = Named(new QRadioButton(QStringLiteral("Anzahl Einzeldesigns"), page), "rbNrLabels");
    rbNrBoegen_ = Named(new QRadioButton(QStringLiteral("Anzahl Bögen"), page), "rbNrBoegen");
    rbNrLabels_->setChecked(true);
    edNrLabel_ = CountEdit(page, "edNrLabel");
    edNrBoegen_ = CountEdit(page, "edNrBoegen");
    lLabel_ = Named(new QLabel(QStringLiteral("Einzeldesigns werden von jedem Typ gedruckt"), page), "lLabel");
    lBoegen_ = Named(new QLabel(QStringLiteral("Bögen werden mit den ausgewählten Designs gefüllt"), page), "lBoegen");
    cbZusammenhalten_ = Named(new QCheckBox(QStringLiteral("Gleiche Designs zusammenhalten"), page), "cbZusammenhalten");
    cbZusammenhalten_->setChecked(true);
    auto* grid = new QGridLayout;
    grid->addWidget(rbNrLabels_, 0, 0);
    grid->addWidget(edNrLabel_, 0, 1);
    grid->addWidget(lLabel_, 1, 0, 1, 3);
    grid->setRowMinimumHeight(2, 12);
    grid->addWidget(rbNrBoegen_, 3, 0);
    grid->addWidget(edNrBoegen_, 3, 1);
    grid->addWidget(lBoegen_, 4, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(PageHeading(page, "lblAnzahlTitel", QStringLiteral("Wieviele Etiketten sollen gedruckt werden?")));
    layout->addLayout(grid);
    layout->addSpacing(12);
    layout->addWidget(cbZusammenhalten_);
    layout->addStretch(1);
    // The two options exclude each other because they share the page as parent. A change toggles
    // both, so OptionClick() runs twice; it works from the current state, and the last run sees
    // the final one.
    for (QRadioButton* option : {rbNrLabels_, rbNrBoegen_})
        connect(option, &QRadioButton::toggled, this, [this] { OptionClick(); });
    // textEdited is emitted for typing but not for setText(), so a number set by code does not
    // change the choice.
    connect(edNrLabel_, &QLineEdit::textEdited, this, [this] { rbNrLabels_->setChecked(true); });
    connect(edNrBoegen_, &QLineEdit::textEdited, this, [this] { rbNrBoegen_->setChecked(true); });
    return page;
}

QWidget* TDlgDruckauswahl::CreateFirstSheetPage() {
    auto* page = new QWidget;
    auto* panel = Named(new QWidget(page), "panPreview");
    pbPreview_ = new TSheetMaskBox(panel);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(pbPreview_);
    auto* keins = Named(new QPushButton(QStringLiteral("Kein Etikett fehlt"), page), "cmdKeinsFehlt");
    auto* alle = Named(new QPushButton(QStringLiteral("Alle fehlen"), page), "cmdAlleFehlen");
    connect(keins, &QPushButton::clicked, this, [this] { cmdKeinsFehltClick(); });
    connect(alle, &QPushButton::clicked, this, [this] { cmdAlleFehlenClick(); });
    auto* hint = Named(new QLabel(QStringLiteral("Bitte markieren Sie die Etiketten, die auf dem ersten Bogen fehlen"),
                                  page), "lblMarkieren");
    hint->setWordWrap(true);
    auto* side = new QVBoxLayout;
    side->addWidget(hint);
    side->addSpacing(8);
    side->addWidget(keins);
    side->addWidget(alle);
    side->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(panel, 1);
    row->addLayout(side);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(PageHeading(page, "lblFehlenTitel", QStringLiteral("Welche Etiketten fehlen auf dem ersten Bogen?")));
    layout->addLayout(row, 1);
    return page;
}

void TDlgDruckauswahl::AfterLocalize() {
    // Set after the translation, in place of the plain "Drucken" from the constructor. The
    // accessible names below are likewise taken from the translated captions.
    setWindowTitle(PrintDialogCaption());
    printer_->ShowOffsets();
    // The counts' choices name them in the notes on what they refuse.
    edNrLabel_->setAccessibleName(rbNrLabels_->text());
    edNrBoegen_->setAccessibleName(rbNrBoegen_->text());
}

void TDlgDruckauswahl::SetSheet(const TEtikett& sheet) { pbPreview_->SetSheet(sheet); }

void TDlgDruckauswahl::SetDesigns(const std::vector<std::string>& captions) {
    // Clearing first makes a second call replace the designs. Their order matters, because
    // ReadOptions() reports designs by row number.
    lbEtikett_->clear();
    for (const std::string& caption : captions) lbEtikett_->addItem(AnsiToUnicode(caption));
    // Everything is selected at the start. With a single design this is also what gets it printed,
    // since its page is skipped and the user is never asked.
    lbEtikett_->selectAll();
}

void TDlgDruckauswahl::ReadOptions(TSheetPrintOptions& options) const {
    // The list is rebuilt with zero-based rows in ascending order: of three designs with the
    // second deselected, 0 and 2 remain. With nothing selected it is empty.
    options.Designs.clear();
    for (int i = 0; i < lbEtikett_->count(); ++i)
        if (lbEtikett_->item(i)->isSelected()) options.Designs.push_back(i);
    // Both counts are filled in whichever option is chosen; this flag tells which of them applies.
    options.CountBySheets = rbNrBoegen_->isChecked();
    // Keeps the result in range whatever the field holds: 0 becomes 1, and 120000 becomes 99999.
    options.LabelsPerDesign = std::clamp(edNrLabel_->Value(), 1, kMostCount);
    options.SheetCount = std::clamp(edNrBoegen_->Value(), 1, kMostCount);
    options.KeepTogether = cbZusammenhalten_->isChecked();
    options.Mask = pbPreview_->Mask();
}

int TDlgDruckauswahl::Page() const { return nb_->currentIndex(); }

// Counts the designs offered, not those selected. An empty list is not one design, so the page is
// then shown.
bool TDlgDruckauswahl::OneDesign() const { return lbEtikett_->count() == 1; }

void TDlgDruckauswahl::ShowPage(int page) {
    nb_->setCurrentIndex(page);
    cmdZurueck_->setEnabled(page > kPrinterPage);
    // "Weiter" and "Drucken" take turns: one of them is visible on each page, and that one is also
    // made the default button for the Enter key.
    cmdWeiter_->setVisible(page < kFirstSheetPage);
    cmdDrucken_->setVisible(page == kFirstSheetPage);
    (page == kFirstSheetPage ? cmdDrucken_ : cmdWeiter_)->setDefault(true);
}

void TDlgDruckauswahl::cmdWeiterClick() {
    int page = Page();
    // The last page has no successor, and a field that is refused keeps the user on the page. Only
    // the page shown is checked here.
    if (page == kFirstSheetPage || !FieldsCloseQuery(nb_->currentWidget())) return;
    ++page;
    // With one design the printer page leads straight to the count page.
    if (page == kDesignPage && OneDesign()) ++page;
    ShowPage(page);
}

void TDlgDruckauswahl::cmdZurueckClick() {
    int page = Page();
    // Going back checks no fields, so a page can be left with a number that would be refused;
    // "Weiter" or "Drucken" asks again later.
    if (page == kPrinterPage) return;
    --page;
    // Mirrors the skip in cmdWeiterClick(). The printer page lies before the design page, so the
    // second step back still ends on a valid page.
    if (page == kDesignPage && OneDesign()) --page;
    ShowPage(page);
}

void TDlgDruckauswahl::cmdAlleClick() { lbEtikett_->selectAll(); }

// Only the chosen count's number and note are open.
void TDlgDruckauswahl::OptionClick() {
    // One option decides for both, since exactly one of the two is checked. The field that is
    // closed keeps its number for when the user switches back.
    const bool byLabels = rbNrLabels_->isChecked();
    edNrLabel_->setEnabled(byLabels);
    lLabel_->setEnabled(byLabels);
    edNrBoegen_->setEnabled(!byLabels);
    lBoegen_->setEnabled(!byLabels);
}

void TDlgDruckauswahl::cmdKeinsFehltClick() { pbPreview_->FillMask('1'); }

// In the mask '1' stands for a label that is present and '0' for one that is missing.
void TDlgDruckauswahl::cmdAlleFehlenClick() { pbPreview_->FillMask('0'); }

void TDlgDruckauswahl::cmdDruckenClick() {
    // Asks the whole dialog and not just the last page, which covers pages left by "Zurück". A
    // refusal keeps the dialog open.
    if (!FormCloseQuery(this)) return;
    // Stored only once printing goes ahead; "Abbrechen" does not come through here.
    printer_->SaveUseScanlines();
    accept();
}
