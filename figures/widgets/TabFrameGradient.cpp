/*
 * Edits a gradient through a preview, a panel of colour stops and number fields, and keeps named
 * gradients in an ini file. GetFillData reads the preview, while WriteGradient stores the fields
 * and the panel's stops, so a change in one view has to be carried to the others. gpChange takes a
 * drag in the preview to the fields, edChange takes typed values to the preview, and dgpChange
 * takes the stops there. While code sets the fields, syncing_ keeps edChange from pushing
 * half-updated values back. Saving or deleting a named gradient writes the ini file at once.
 */
#include "figures/widgets/TabFrameGradient.h"

#include "controls/DefGradientPanel.h"
#include "controls/DlgInputQuery.h"
#include "controls/GradientPreview.h"
#include "controls/ZRColorPopupButton.h"
#include "figures/widgets/PropertyPageContainer.h"
#include "foundation/Codepage1252.h"
#include "foundation/FillData.h"
#include "foundation/Localizer.h"
#include "foundation/MyMemIniFile.h"
#include "foundation/ZRRegIniFile.h"
#include "foundation/widgets/DialogStyle.h"
#include "foundation/widgets/SpinEdit.h"

#include <QtCore/QFile>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// Serves as the start value of the band field, as the fallback for a stored gradient without
// "Streifen" and as the ramp size of the stop panel.
constexpr int kGradientStripes = 255;

QLabel* GradientLabel(const char* text, const char* name, QWidget* parent) {
    return Named(new QLabel(QString::fromUtf8(text), parent), name);
}

TQNSpinEdit* GradientSpin(const char* name, int32_t low, int32_t high, int32_t value, QWidget* parent) {
    auto* edit = Named(new TQNSpinEdit(parent), name);
    edit->SetLimits(low, high);
    edit->SetValue(value);
    return edit;
}

// Names compare as the file's sections do: without regard to case, in any script.
bool SameGradientName(const QString& a, const QString& b) { return a.toCaseFolded() == b.toCaseFolded(); }

bool AskYes(QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, parent->window()->windowTitle(), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

}  // namespace

// One path shared by all pages. It stays empty until a caller assigns through the reference or the
// first page fills it in LoadGradientNames.
QString& TTabFrameGradient::IniPath() {
    static QString path;
    return path;
}

TTabFrameGradient::TTabFrameGradient(QWidget* owner)
    : TTabFrame(owner), fill_(std::make_unique<TFillData>()), ini_(std::make_unique<TMyMemIniFile>()) {
    setObjectName(QStringLiteral("TabFrameGradient"));
    AssignStatusFont(this);
    BuildControls();
    cbGradienttyp->setCurrentIndex(0);
    // Called outright because the box already stands at entry 0 after being filled, so the line
    // above emits no signal and the enabled states would not be set.
    cbGradienttypChange();
    dgpSelectionChange();
    StopColorsFromPanel();
    LoadGradientNames();
    Localize();
}

TTabFrameGradient::~TTabFrameGradient() = default;

void TTabFrameGradient::BuildControls() {
    gp = Named(new TGradientPreview(this), "gp");
    gp->setFixedSize(120, 120);
    lblTyp = GradientLabel("Typ:", "lblTyp", this);
    cbGradienttyp = Named(new QComboBox(this), "cbGradienttyp");
    cbGradienttyp->addItems({QStringLiteral("Linear"), QStringLiteral("Radial"), QStringLiteral("Konisch"),
                             QStringLiteral("Quadratisch")});
    auto* offsets = Named(new QGroupBox(QStringLiteral("Abstand zur Mitte"), this), "gbAbstand");
    lblAbstandX = GradientLabel("Horizontal", "lblAbstandX", offsets);
    edAbstandX = GradientSpin("edAbstandX", -50, 50, 0, offsets);
    lblAbstandY = GradientLabel("Vertikal", "lblAbstandY", offsets);
    edAbstandY = GradientSpin("edAbstandY", -50, 50, 0, offsets);
    auto* options = Named(new QGroupBox(QStringLiteral("Optionen"), this), "gbOptionen");
    lblWinkel = GradientLabel("Winkel", "lblWinkel", options);
    edWinkel = GradientSpin("edWinkel", 0, 359, 0, options);
    lblStreifen = GradientLabel("Streifenanzahl", "lblStreifen", options);
    edStreifen = GradientSpin("edStreifen", 2, 255, kGradientStripes, options);
    lblAbstandX->setBuddy(edAbstandX);
    lblAbstandY->setBuddy(edAbstandY);
    lblWinkel->setBuddy(edWinkel);
    lblStreifen->setBuddy(edStreifen);
    auto* colours = Named(new QGroupBox(QStringLiteral("Farbauswahl"), this), "gbFarbauswahl");
    dgp = Named(new TDefGradientPanel(colours), "dgp");
    dgp->SetStartColor(0xFFFFFF);
    dgp->SetEndColor(0x000000);
    cpStart = Named(new TZRColorPopupButton(colours), "cpStart");
    cpMitte = Named(new TZRColorPopupButton(colours), "cpMitte");
    cpEnde = Named(new TZRColorPopupButton(colours), "cpEnde");
    // One pair of handlers serves the three buttons: each lambda captures its button, and
    // ColorChanged tells them apart by pointer.
    for (TZRColorPopupButton* button : {cpStart, cpMitte, cpEnde}) {
        button->SetColorButtonStyle(cbsColor);
        button->OnColorChange = [this, button](int32_t color) { ColorChanged(button, color); };
        button->OnMenuButtonClick = [this, button](int index) {
            // Other menu buttons are not handled here. When the picker is cancelled, both the
            // button and the panel keep their colour.
            if (index != kBtnOtherColor) return;
            gdi::Color color = static_cast<gdi::Color>(button->Color());
            if (!PickColor(color, this)) return;
            button->SetColor(static_cast<int32_t>(color));
            ColorChanged(button, static_cast<int32_t>(color));
        };
    }
    BtnNeueFarbe = Named(new QPushButton(QStringLiteral("Farbe hinzufügen"), colours), "BtnNeueFarbe");
    BtnFarbeLoeschen = Named(new QPushButton(QStringLiteral("Farbe löschen"), colours), "BtnFarbeLoeschen");
    cbVerlaeufe = Named(new QComboBox(this), "cbVerlaeufe");
    BtnVerlaufSpeichern = Named(new QToolButton(this), "BtnVerlaufSpeichern");
    BtnVerlaufSpeichern->setText(QStringLiteral("+"));
    BtnVerlaufSpeichern->setToolTip(QStringLiteral("Farbverlauf speichern"));
    BtnVerlaufLoeschen = Named(new QToolButton(this), "BtnVerlaufLoeschen");
    BtnVerlaufLoeschen->setText(QStringLiteral("-"));
    BtnVerlaufLoeschen->setToolTip(QStringLiteral("Farbverlauf löschen"));
    BtnVerlaufZurueck = Named(new QPushButton(QStringLiteral("Zurücksetzen"), this), "BtnVerlaufZurueck");
    BtnLetzterVerlauf = Named(new QPushButton(QStringLiteral("Letzter"), this), "BtnLetzterVerlauf");

    auto* offsetGrid = new QGridLayout(offsets);
    offsetGrid->addWidget(lblAbstandX, 0, 0);
    offsetGrid->addWidget(edAbstandX, 0, 1);
    offsetGrid->addWidget(lblAbstandY, 1, 0);
    offsetGrid->addWidget(edAbstandY, 1, 1);
    auto* optionGrid = new QGridLayout(options);
    optionGrid->addWidget(lblWinkel, 0, 0);
    optionGrid->addWidget(edWinkel, 0, 1);
    optionGrid->addWidget(lblStreifen, 1, 0);
    optionGrid->addWidget(edStreifen, 1, 1);
    auto* colourGrid = new QGridLayout(colours);
    colourGrid->addWidget(dgp, 0, 0, 1, 3);
    colourGrid->addWidget(cpStart, 1, 0);
    colourGrid->addWidget(cpMitte, 1, 1);
    colourGrid->addWidget(cpEnde, 1, 2);
    colourGrid->addWidget(BtnNeueFarbe, 2, 0, 1, 2);
    colourGrid->addWidget(BtnFarbeLoeschen, 2, 2);
    auto* grid = new QGridLayout(this);
    grid->addWidget(gp, 0, 0, 3, 1);
    grid->addWidget(lblTyp, 0, 1);
    grid->addWidget(cbGradienttyp, 0, 2);
    grid->addWidget(offsets, 1, 1, 1, 2);
    grid->addWidget(options, 2, 1, 1, 2);
    grid->addWidget(colours, 3, 0, 1, 3);
    auto* named = new QHBoxLayout;
    named->addWidget(cbVerlaeufe, 1);
    named->addWidget(BtnVerlaufSpeichern);
    named->addWidget(BtnVerlaufLoeschen);
    grid->addLayout(named, 4, 0, 1, 3);
    auto* resets = new QHBoxLayout;
    resets->addWidget(BtnVerlaufZurueck);
    resets->addWidget(BtnLetzterVerlauf);
    resets->addStretch();
    grid->addLayout(resets, 5, 0, 1, 3);
    adjustSize();

    // Connected after the box was filled, since adding the first entries selects entry 0 and would
    // run the handler before the number fields exist.
    connect(cbGradienttyp, &QComboBox::currentIndexChanged, this, [this] { cbGradienttypChange(); });
    gp->OnChange = [this] { gpChange(); };
    for (TQNSpinEdit* edit : {edAbstandX, edAbstandY, edWinkel, edStreifen})
        connect(edit, &QLineEdit::textChanged, this, [this] { edChange(); });
    dgp->OnChange = [this] { dgpChange(); };
    dgp->OnSelectionChange = [this] { dgpSelectionChange(); };
    connect(BtnNeueFarbe, &QPushButton::clicked, this, [this] { BtnNeueFarbeClick(); });
    connect(BtnFarbeLoeschen, &QPushButton::clicked, this, [this] { BtnFarbeLoeschenClick(); });
    // activated comes from a user's choice and not from setCurrentIndex, so AddName and
    // LoadGradientNames can move the selection without loading a gradient. Choosing the current
    // entry again emits it too, which brings the stored values back.
    connect(cbVerlaeufe, &QComboBox::activated, this, [this](int index) { LoadGradient(cbVerlaeufe->itemText(index)); });
    connect(BtnVerlaufSpeichern, &QToolButton::clicked, this, [this] { BtnVerlaufSpeichernClick(); });
    connect(BtnVerlaufLoeschen, &QToolButton::clicked, this, [this] { BtnVerlaufLoeschenClick(); });
    connect(BtnVerlaufZurueck, &QPushButton::clicked, this, [this] { BtnVerlaufZurueckClick(); });
    connect(BtnLetzterVerlauf, &QPushButton::clicked, this, [this] { BtnLetzterVerlaufClick(); });
}

// ---- the gradient

void TTabFrameGradient::cbGradienttypChange() {
    // A box without a selection gives -1, which is taken as type 0.
    const int type = std::max(0, cbGradienttyp->currentIndex());
    gp->SetTyp(static_cast<TGradienttyp>(type));
    // Type 0 (linear) has no use for a centre offset and type 1 (radial) none for an angle; types
    // 2 and 3 take both. Disabled fields keep their numbers, and edChange still passes them on.
    const bool offsets = type != 0;
    const bool angle = type != 1;
    for (QWidget* w : {static_cast<QWidget*>(edAbstandX), static_cast<QWidget*>(lblAbstandX),
                       static_cast<QWidget*>(edAbstandY), static_cast<QWidget*>(lblAbstandY)})
        w->setEnabled(offsets);
    edWinkel->setEnabled(angle);
    lblWinkel->setEnabled(angle);
}

void TTabFrameGradient::gpChange() {
    // Each SetValue can emit textChanged and so reach edChange. Without the flag, setting the
    // horizontal field would send the old vertical offset and angle back to the preview before
    // they are read here.
    syncing_ = true;
    // The preview holds offsets as fractions and the fields show whole percent: 0.254 becomes 25
    // and -0.5 becomes -50.
    edAbstandX->SetValue(static_cast<int32_t>(std::lround(100 * gp->AbstandX())));
    edAbstandY->SetValue(static_cast<int32_t>(std::lround(100 * gp->AbstandY())));
    // Rounding comes before the remainder, so 359.6 becomes 360 and then 0, which the field's
    // range of 0 to 359 can show. C++ keeps the sign in a remainder, hence the correction below:
    // -45.2 gives -45 and then 315.
    int32_t angle = static_cast<int32_t>(std::lround(gp->Winkel())) % 360;
    if (angle < 0) angle += 360;
    edWinkel->SetValue(angle);
    syncing_ = false;
}

void TTabFrameGradient::edChange() {
    // Whichever field was edited, all four are read, so they must agree with the preview before
    // this runs.
    if (syncing_) return;
    // The divisor is a double, so 25 gives 0.25; an integer division would give 0.
    gp->SetAbstandX(edAbstandX->GetValue() / 100.0);
    gp->SetAbstandY(edAbstandY->GetValue() / 100.0);
    gp->SetWinkel(edWinkel->GetValue());
    TGradientpalette palette(0xFFFFFF, 0x000000);
    // The stops are copied from the preview itself and only the ramp size is changed. A new
    // palette from the panel therefore needs dgpChange as well.
    palette.Assign(gp->Palette());
    palette.SetRampSize(edStreifen->CheckValue(edStreifen->GetValue()));
    gp->SetPalette(palette);
    gp->update();
}

void TTabFrameGradient::dgpChange() {
    TGradientpalette palette(0xFFFFFF, 0x000000);
    // The stops come from the panel but the band count from the field, because the panel's palette
    // has a ramp size of its own, which SetFillData sets to 255.
    palette.Assign(dgp->Palette());
    palette.SetRampSize(edStreifen->CheckValue(edStreifen->GetValue()));
    gp->SetPalette(palette);
    gp->update();
}

void TTabFrameGradient::dgpSelectionChange() {
    const TGradientEntry* stop = dgp->Selected();
    // Without a selected stop there is nothing to recolour or delete, so both buttons go off; the
    // colour button goes on showing its last colour.
    cpMitte->setEnabled(stop != nullptr);
    if (stop) cpMitte->SetColor(static_cast<int32_t>(stop->Color()));
    BtnFarbeLoeschen->setEnabled(cpMitte->isEnabled());
}

void TTabFrameGradient::StopColorsFromPanel() {
    // The two end colours have to be fetched again whenever the panel gets another palette, or the
    // buttons would show those of the gradient before.
    cpStart->SetColor(static_cast<int32_t>(dgp->StartColor()));
    cpEnde->SetColor(static_cast<int32_t>(dgp->EndColor()));
}

void TTabFrameGradient::ColorChanged(TZRColorPopupButton* button, int32_t color) {
    if (button == cpStart) dgp->SetStartColor(static_cast<gdi::Color>(color));
    if (button == cpMitte) dgp->SetSelectedColor(static_cast<gdi::Color>(color));
    if (button == cpEnde) dgp->SetEndColor(static_cast<gdi::Color>(color));
    // Called outright, so the preview follows the new colour whether or not the panel's setters
    // report a change.
    dgpChange();
}

void TTabFrameGradient::BtnNeueFarbeClick() {
    dgp->AddStop(50, -1);
    dgpChange();
}

void TTabFrameGradient::BtnFarbeLoeschenClick() {
    dgp->DeleteSelected();
    dgpChange();
}

// Fills the preview first and then takes the fields from it, so the page shows what the preview
// holds. The preview keeps the exact numbers: an angle of 12.4 appears as 12 in the field but is
// still 12.4 in GetFillData until a field is edited.
void TTabFrameGradient::SetFillData(const TFillData& fill) {
    fill_->Assign(fill);
    // A type beyond the list is cut to its last entry, so 7 becomes 3; the box below is given the
    // same limit to stay in step.
    gp->SetTyp(static_cast<TGradienttyp>(std::min<uint8_t>(fill.GradientType(), 3)));
    gp->SetPalette(fill.Palette());
    gp->SetAbstandX(fill.AbstandX());
    gp->SetAbstandY(fill.AbstandY());
    gp->SetWinkel(fill.Winkel());
    gp->SetRandabstand(fill.Randabstand());
    gpChange();
    // gpChange has just lowered the flag, so it is raised again for the band count. Otherwise
    // edChange would replace the preview's exact offsets and angle with the rounded ones from the
    // fields.
    syncing_ = true;
    edStreifen->SetValue(fill.Palette().RampSize());
    syncing_ = false;
    dgp->SetPalette(gp->Palette());
    StopColorsFromPanel();
    cbGradienttyp->setCurrentIndex(std::min<int>(fill.GradientType(), 3));
    // Needed even after setCurrentIndex, which emits nothing when the new fill has the type
    // already shown.
    cbGradienttypChange();
    // The panel gets the full ramp whatever band count the fill has; that count stands in
    // edStreifen.
    dgp->Palette().SetRampSize(kGradientStripes);
    dgp->update();
    dgpSelectionChange();
}

// More than a getter: each call also rewrites the section of the last gradient and saves the file.
// The reference points to the page's own fill, which the next call or SetFillData overwrites, so a
// caller who wants to keep the values must copy them.
const TFillData& TTabFrameGradient::GetFillData() {
    fill_->SetKind(fkGradient);
    fill_->SetGradientType(gp->Typ());
    fill_->SetPalette(gp->Palette());
    fill_->SetAbstandX(static_cast<float>(gp->AbstandX()));
    fill_->SetAbstandY(static_cast<float>(gp->AbstandY()));
    fill_->SetWinkel(static_cast<float>(gp->Winkel()));
    fill_->SetRandabstand(static_cast<float>(gp->Randabstand()));
    // Stores the whole numbers of the fields, while the fill returned has the preview's exact
    // ones: an angle of 12.4 is returned as it is and stored as 12.
    WriteGradient(QString::fromLatin1(kLastGradient));
    return *fill_;
}

// ---- named gradients

void TTabFrameGradient::LoadGradientNames() {
    // A path assigned earlier wins; the default is looked up only while the path is empty.
    if (IniPath().isEmpty()) IniPath() = GetDataFilePath(QString::fromLatin1(kIniFileName));
    ini_->LoadFromFile(IniPath().toStdString());
    cbVerlaeufe->clear();
    // The reserved section is left out, and of names that differ only in case the first one read
    // is listed.
    for (const QString& name : ini_->ReadSections())
        if (!SameGradientName(name, QLatin1String(kLastGradient)) && ListedIndex(name) < 0) AddName(name);
    // AddName selects each name it inserts, so the selection is cleared once the list is complete.
    cbVerlaeufe->setCurrentIndex(-1);
}

int TTabFrameGradient::ListedIndex(const QString& name) const {
    for (int i = 0; i < cbVerlaeufe->count(); ++i)
        if (SameGradientName(cbVerlaeufe->itemText(i), name)) return i;
    return -1;
}

void TTabFrameGradient::AddName(const QString& name) {
    // Looks for the first entry that does not sort before the name: with Blau and Rot listed, Gold
    // stops at index 1. This relies on a sorted list, and inserting there keeps it sorted.
    int at = 0;
    while (at < cbVerlaeufe->count() && QString::localeAwareCompare(cbVerlaeufe->itemText(at), name) < 0) ++at;
    cbVerlaeufe->insertItem(at, name);
    cbVerlaeufe->setCurrentIndex(at);
}

void TTabFrameGradient::SaveIni() {
    // Names beyond the code page (Polish, Greek, Cyrillic letters) need the
    // Unicode form of the file; the older form is kept while it does.
    const QStringList names = ini_->ReadSections();
    // The form is chosen anew at each save from the section names alone, so the file goes back to
    // the older form once the last name that needs Unicode is deleted. A file without sections
    // also takes the older form.
    if (std::all_of(names.begin(), names.end(), [](const QString& name) { return IsAnsiRepresentable(name); }))
        ini_->SaveToFile(IniPath().toStdString());
    else
        ini_->SaveToFileUnicode(IniPath().toStdString());
}

void TTabFrameGradient::WriteGradient(const QString& name) {
    // Erased first, so that no key of the earlier gradient is left among the new ones.
    ini_->EraseSection(name);
    ini_->WriteInteger(name, QStringLiteral("Typ"), std::max(0, cbGradienttyp->currentIndex()));
    ini_->WriteInteger(name, QStringLiteral("AbstandX"), edAbstandX->GetValue());
    ini_->WriteInteger(name, QStringLiteral("AbstandY"), edAbstandY->GetValue());
    ini_->WriteInteger(name, QStringLiteral("Winkel"), edWinkel->GetValue());
    ini_->WriteInteger(name, QStringLiteral("Streifen"), edStreifen->GetValue());
    // The stops are taken from the panel, so an edit there must have reached it before saving; the
    // band count was written from its field above.
    dgp->Palette().SaveToIni(*ini_, name);
    SaveIni();
}

void TTabFrameGradient::SaveGradient(const QString& name) {
    const int listed = ListedIndex(name);
    // The old entry goes so that the list takes the new spelling: saving "rot" over "Rot" leaves
    // one entry, "rot".
    if (listed >= 0) cbVerlaeufe->removeItem(listed);
    WriteGradient(name);
    AddName(name);
}

void TTabFrameGradient::LoadGradient(const QString& name) {
    // The fallback -999 lies outside the types 0 to 3 and so tells a missing key from a stored 0.
    // The page is left as it was in that case.
    if (ini_->ReadInteger(name, QStringLiteral("Typ"), -999) == -999) return;
    // A stored number outside the list is pulled to its nearest end: -1 gives 0 and 7 gives 3.
    cbGradienttyp->setCurrentIndex(std::clamp(ini_->ReadInteger(name, QStringLiteral("Typ"), 0), 0, 3));
    cbGradienttypChange();
    TGradientpalette palette(0xFFFFFF, 0x000000);
    palette.LoadFromIni(*ini_, name);
    dgp->SetPalette(palette);
    dgp->EndEdit();
    dgp->update();
    StopColorsFromPanel();
    // Holds edChange back until all four fields are loaded; it then runs once below. Missing keys
    // give offsets and an angle of 0 and 255 bands.
    syncing_ = true;
    edAbstandX->SetValue(ini_->ReadInteger(name, QStringLiteral("AbstandX"), 0));
    edAbstandY->SetValue(ini_->ReadInteger(name, QStringLiteral("AbstandY"), 0));
    edWinkel->SetValue(ini_->ReadInteger(name, QStringLiteral("Winkel"), 0));
    edStreifen->SetValue(ini_->ReadInteger(name, QStringLiteral("Streifen"), kGradientStripes));
    syncing_ = false;
    // edChange brings the offsets, angle and band count to the preview but keeps its old stops, so
    // dgpChange has to follow with those just loaded into the panel.
    edChange();
    dgpChange();
    dgpSelectionChange();
}

void TTabFrameGradient::BtnVerlaufSpeichernClick() {
    for (;;) {
        // Declared inside the loop, so each new question starts with an empty name.
        QString name;
        if (!ShowInputQuery(LocalizedText("IDS_GRADIENT1"), LocalizedText("IDS_GRADIENT2"), name, this)) return;
        // Blanks around the name are dropped before the tests: " Rot " is saved as "Rot", and a
        // name of blanks alone counts as empty and is asked for again.
        name = name.trimmed();
        if (name.isEmpty()) {
            QMessageBox::information(this, window()->windowTitle(), LocalizedText("IDS_GRADIENT4"));
            continue;
        }
        // The section of the last gradient used is not the user's to overwrite.
        if (SameGradientName(name, QLatin1String(kLastGradient))) {
            QMessageBox::information(this, window()->windowTitle(), LocalizedFormat("IDS_GRADIENT6", {name}));
            continue;
        }
        // Declining to overwrite leads back to the question for a name; cancelling that question
        // is what ends the loop without saving.
        if (ListedIndex(name) >= 0 && !AskYes(this, LocalizedFormat("IDS_GRADIENT3", {name}))) continue;
        SaveGradient(name);
        return;
    }
}

void TTabFrameGradient::BtnVerlaufLoeschenClick() {
    const int index = cbVerlaeufe->currentIndex();
    if (index < 0) return;
    const QString name = cbVerlaeufe->itemText(index);
    if (!AskYes(this, LocalizedFormat("IDS_GRADIENT5", {name}))) return;
    cbVerlaeufe->removeItem(index);
    // Removing the current entry makes Qt select a neighbour, so the selection is cleared. The
    // gradient shown on the page stays, as only its stored copy goes.
    cbVerlaeufe->setCurrentIndex(-1);
    ini_->EraseSection(name);
    SaveIni();
}

// Goes back to the values of a default-constructed fill, not to the fill the page was last given.
void TTabFrameGradient::BtnVerlaufZurueckClick() { SetFillData(TFillData()); }

// Does nothing as long as no last gradient has been stored, because LoadGradient then finds no
// "Typ".
void TTabFrameGradient::BtnLetzterVerlaufClick() { LoadGradient(QString::fromLatin1(kLastGradient)); }
