/*
 * Asks for the printer and the page settings of a picture catalogue. The constructor builds the
 * widgets, fills the printer list and only then connects the signals. The caller brings its
 * settings in with SetSettings and fetches them with TakeSettings, which are each other's inverse
 * apart from limiting values to their ranges. A change of printer goes to cbDruckerChange, which
 * selects it for the program and lifts the margins to its border.
 */
#include "pictures/widgets/DlgGrafikenDrucken.h"

#include "controls/CtrlFocus.h"
#include "controls/EnterAsTab.h"
#include "controls/StatusFont.h"
#include "controls/ValidateEdit.h"
#include "foundation/widgets/CancelButton.h"
#include "foundation/widgets/SpinEdit.h"
#include "printing/PrinterSupport.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

TQDXFloatEdit* MarginField(QWidget* owner, const char* name) {
    auto* field = Named(new TQDXFloatEdit(owner), name);
    // Centimetres; TakeSettings clamps to the same 0 .. 5, so both places change together.
    field->SetLimits(0.0, 5.0);
    field->SetValidate(veOnOwnerCloseQuery | veOnExit);
    field->SetInvalidAction(vaNormalize | vaFocusBack | vaOutOfRangeException);
    field->setMaximumWidth(70);
    return field;
}

// Fills the caller's array and returns the box around it. There must be no more than three texts,
// since each one takes a place in the array. The buttons are named after the group with their
// index, such as "rgDarstellung0".
QGroupBox* RadioGroup(QWidget* owner, const char* name, const QString& caption, QRadioButton* (&buttons)[3],
                      std::initializer_list<const char*> texts) {
    auto* group = Named(new QGroupBox(caption, owner), name);
    auto* layout = new QVBoxLayout(group);
    int32_t i = 0;
    for (const char* text : texts) {
        buttons[i] = Named(new QRadioButton(QString::fromUtf8(text), group),
                           (QString::fromLatin1(name) + QString::number(i)).toLatin1().constData());
        layout->addWidget(buttons[i]);
        ++i;
    }
    return group;
}

int32_t CheckedIndex(QRadioButton* const (&buttons)[3]) {
    for (int32_t i = 0; i < 3; ++i)
        if (buttons[i]->isChecked()) return i;
    // None checked also gives 0. Where that differs from the first choice, the caller has to ask
    // beforehand, as TakeSettings does for the resolution.
    return 0;
}

}  // namespace

// One hook shared by all dialogs, returned by reference so that the program can assign it. It has
// to be installed before a dialog is constructed, since the constructor decides then whether the
// button shows.
std::function<void(QWidget*)>& TDlgGrafikenDrucken::ShowPrinterProperties() {
    static std::function<void(QWidget*)> show;
    return show;
}

TDlgGrafikenDrucken::TDlgGrafikenDrucken(QWidget* owner) : TCloseQueryDialog(owner) {
    setObjectName(QStringLiteral("DlgGrafikenDrucken"));
    setWindowTitle(QStringLiteral("Drucken"));
    AssignStatusFont(this);

    auto* outer = new QVBoxLayout(this);
    auto* printerRow = new QHBoxLayout;
    cbDrucker = Named(new QComboBox(this), "cbDrucker");
    BtnDruckerEinrichten = Named(new QPushButton(QStringLiteral("Einrichten..."), this), "BtnDruckerEinrichten");
    printerRow->addWidget(cbDrucker, 1);
    printerRow->addWidget(BtnDruckerEinrichten);
    outer->addLayout(printerRow);
    auto* columns = new QHBoxLayout;
    columns->addWidget(BuildOptions(), 1);
    columns->addWidget(BuildMargins());
    outer->addLayout(columns);
    cbSinglePage = Named(
        new QCheckBox(QStringLiteral("Jede Seite als eigenen Druckjob generieren (bei Spool Problemen)"), this),
        "cbSinglePage");
    cbAskForPage = Named(
        new QCheckBox(QStringLiteral("Druckstart jeder Seite erfragen (bei Festplattenspeicherplatzproblemen)"), this),
        "cbAskForPage");
    outer->addWidget(cbSinglePage);
    outer->addWidget(cbAskForPage);
    auto* buttons = new QHBoxLayout;
    BtnOK = Named(new QPushButton(QStringLiteral("OK"), this), "BtnOK");
    BtnAbbrechen = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "BtnAbbrechen");
    MarkAsCancelButton(BtnAbbrechen);
    BtnOK->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbrechen);
    outer->addLayout(buttons);

    QStringList names;
    for (const gdi::PrinterInfo& p : gdi::AvailablePrinters()) names << QString::fromStdString(p.name);
    names.sort(Qt::CaseInsensitive);
    cbDrucker->addItems(names);
    cbDrucker->setCurrentText(QString::fromStdString(gdi::CurrentPrinter().Name()));
    BtnDruckerEinrichten->setVisible(bool(ShowPrinterProperties()));

    // Connected after the list is filled: adding the names and choosing the current one also
    // change the index, which would select a printer and alter margins before the user did
    // anything.
    connect(cbDrucker, &QComboBox::currentIndexChanged, this, [this] { cbDruckerChange(); });
    connect(BtnDruckerEinrichten, &QPushButton::clicked, this, [this] {
        // Asked again at the click, because calling an empty std::function throws.
        if (ShowPrinterProperties()) ShowPrinterProperties()(this);
    });
    // OK ends with 1, the value of QDialog::Accepted. "Abbrechen" ends with 2, not with the 0 of
    // QDialog::Rejected, so a caller has to test for 1 and not for 0.
    connect(BtnOK, &QPushButton::clicked, this, [this] { done(1); });
    connect(BtnAbbrechen, &QPushButton::clicked, this, [this] { done(2); });

    focus_ = new TZRCtrlFocus(this);
    // Check boxes and radio buttons are left out of the focus change. The same function is set for
    // gaining and for losing the focus, so the two stay in step.
    const auto skipChoices = [](QObject*, QWidget* control, bool& change, QColor&) {
        if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) change = false;
    };
    focus_->SetOnBeforeFocus(skipChoices);
    focus_->SetOnAfterFocus(skipChoices);
    enterAsTab_ = new TZREnterAsTab(this);
    // Fixed at the size its texts ask for, in whichever language.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    Localize();
}

QWidget* TDlgGrafikenDrucken::BuildOptions() {
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* countRow = new QHBoxLayout;
    auto* countLabel = Named(new QLabel(QStringLiteral("Anzahl Bilder pro Zeile:"), panel), "lAnzahlBilder");
    spinAnzahlBilder = Named(new TQNSpinEdit(panel), "spinAnzahlBilder");
    spinAnzahlBilder->SetLimits(1, 30);
    // A starting value for a dialog shown without SetSettings, which otherwise replaces it.
    spinAnzahlBilder->SetValue(3);
    countRow->addWidget(countLabel);
    countRow->addWidget(spinAnzahlBilder);
    layout->addLayout(countRow);
    cbDateinamen = Named(new QCheckBox(QStringLiteral(" Dateinamen mitdrucken"), panel), "cbDateinamen");
    cbUnterverzeichnisse =
        Named(new QCheckBox(QStringLiteral(" Unterverzeichnisse einschließen"), panel), "cbUnterverzeichnisse");
    layout->addWidget(cbDateinamen);
    layout->addWidget(cbUnterverzeichnisse);
    layout->addWidget(RadioGroup(panel, "rgDarstellung", QStringLiteral("Darstellung"), rbDarstellung,
                                 {"einfach", "mit Rahmen", "mit Rahmen und Schatten"}));
    layout->addWidget(RadioGroup(panel, "rgAufloesung", QStringLiteral("Auflösung"), rbAufloesung,
                                 {"niedrig (schnell)", "mittel (langsam)", "hoch (sehr langsam, viel Speicher)"}));
    return panel;
}

QWidget* TDlgGrafikenDrucken::BuildMargins() {
    auto* group = Named(new QGroupBox(QStringLiteral("Seitenränder in cm"), this), "gbRaender");
    auto* form = new QFormLayout(group);
    // Created in the order of the rows, as Qt's default Tab order follows creation.
    edRandli = MarginField(group, "edRandli");
    edRandob = MarginField(group, "edRandob");
    edRandre = MarginField(group, "edRandre");
    edRandun = MarginField(group, "edRandun");
    form->addRow(Named(new QLabel(QStringLiteral("links:"), group), "lRandli"), edRandli);
    form->addRow(Named(new QLabel(QStringLiteral("oben:"), group), "lRandob"), edRandob);
    form->addRow(Named(new QLabel(QStringLiteral("rechts:"), group), "lRandre"), edRandre);
    form->addRow(Named(new QLabel(QStringLiteral("unten:"), group), "lRandun"), edRandun);
    return group;
}

// Millimetres become centimetres on the way in: a stored 20 shows as 2.
void TDlgGrafikenDrucken::SetSettings(const TCatalogueSettings& s) {
    spinAnzahlBilder->SetValue(s.NumCellsX);
    cbDateinamen->setChecked(s.FileNames);
    cbUnterverzeichnisse->setChecked(s.SubDirs);
    // An index outside the three styles is brought to the nearest one, 7 to 2 for example, so one
    // button is checked in any case.
    rbDarstellung[std::clamp(s.DrawStyle, 0, 2)]->setChecked(true);
    edRandli->SetValue(s.RandLinks / 10);
    edRandob->SetValue(s.RandOben / 10);
    edRandre->SetValue(s.RandRechts / 10);
    edRandun->SetValue(s.RandUnten / 10);
    // A stored choice beyond the three leaves none of them checked and is kept.
    if (s.Aufloesung >= 0 && s.Aufloesung <= 2) rbAufloesung[s.Aufloesung]->setChecked(true);
    cbSinglePage->setChecked(s.SinglePage);
    cbAskForPage->setChecked(s.AskForPage);
}

// Writes only the fields this dialog edits and leaves the rest of the caller's settings alone.
void TDlgGrafikenDrucken::TakeSettings(TCatalogueSettings& s) const {
    s.NumCellsX = spinAnzahlBilder->CheckValue(spinAnzahlBilder->Value());
    s.FileNames = cbDateinamen->isChecked();
    s.SubDirs = cbUnterverzeichnisse->isChecked();
    s.DrawStyle = CheckedIndex(rbDarstellung);
    // Clamped before the change to millimetres, whatever the field holds at this moment: 2 gives
    // 20, and 7 would give 50.
    s.RandLinks = std::clamp(edRandli->Value(), 0.0, 5.0) * 10;
    s.RandOben = std::clamp(edRandob->Value(), 0.0, 5.0) * 10;
    s.RandRechts = std::clamp(edRandre->Value(), 0.0, 5.0) * 10;
    s.RandUnten = std::clamp(edRandun->Value(), 0.0, 5.0) * 10;
    // CheckedIndex answers 0 when nothing is checked, so without this test a stored 5 would turn
    // into 0 by merely opening the dialog and pressing OK.
    if (rbAufloesung[0]->isChecked() || rbAufloesung[1]->isChecked() || rbAufloesung[2]->isChecked())
        s.Aufloesung = CheckedIndex(rbAufloesung);
    s.SinglePage = cbSinglePage->isChecked();
    s.AskForPage = cbAskForPage->isChecked();
}

void TDlgGrafikenDrucken::ClampMargins() {
    TPrinterBorders borders;
    PrinterSupport().GetPhysicalPage(borders);
    // Millimetres from the printer against centimetres in the field: a border of 5 mm lifts a
    // margin of 0.3 to 0.5 and leaves one of 2 alone. Margins are never lowered, so a later
    // printer with a narrower border keeps those lifted before.
    const auto raise = [](TQDXFloatEdit* field, float borderMM) {
        field->SetValue(std::max(field->Value(), double(borderMM) / 10));
    };
    raise(edRandli, borders.LeftMM);
    raise(edRandob, borders.TopMM);
    raise(edRandre, borders.RightMM);
    raise(edRandun, borders.BottomMM);
}

void TDlgGrafikenDrucken::cbDruckerChange() {
    // If the printer cannot be selected, the device mode and the margins stay as they were.
    if (!gdi::SelectPrinter(cbDrucker->currentText().toStdString())) return;
    PrinterSupport().ResetDeviceMode();
    // Comes last, since it needs the borders of the printer just selected.
    ClampMargins();
}
