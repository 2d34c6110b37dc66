/*
 * Builds the counter field dialog and keeps its preview in step with the entries. The constructor
 * creates and arranges the fields, sets their defaults and connects each edit to UpdatePreview,
 * which replaces the preview with what PreviewLines returns. PreviewLines checks the entries first
 * and then counts on from the start value with the same fields, hidden ones included. A caller
 * that fills the edits later therefore gets a fresh preview without asking for it.
 */
#include "figures/widgets/ZaehlerfeldDlg.h"

#include "controls/DialogButtons.h"
#include "controls/EnterAsTab.h"
#include "controls/ValidateEdit.h"
#include "figures/Zaehlerfeld.h"
#include "foundation/Codepage1252.h"
#include "foundation/Localizer.h"
#include "foundation/widgets/DialogStyle.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <climits>
#include <optional>

namespace {
// Counts the start value itself, so the preview steps the counter at most four times.
constexpr int kPreviewLines = 5;
}  // namespace

TZaehlerfeldDlg::TZaehlerfeldDlg(QWidget* parent) : TCloseQueryDialog(parent) {
    setWindowTitle(QStringLiteral("Zählerfeld"));
    AssignStatusFont(this);
    GroupBox1 = Named(new QGroupBox(QStringLiteral("Zählerfeld"), this), "GroupBox1");
    GroupBox2 = Named(new QGroupBox(QStringLiteral("Zählerfunktionen"), this), "GroupBox2");
    Label7 = Named(new QLabel(QStringLiteral("Prefix"), GroupBox1), "Label7");
    edPrefix = Named(new QLineEdit(GroupBox1), "edPrefix");
    Label8 = Named(new QLabel(QStringLiteral("Postfix"), GroupBox1), "Label8");
    edPostfix = Named(new QLineEdit(GroupBox1), "edPostfix");
    Label9 = Named(new QLabel(QStringLiteral("Startwert"), GroupBox1), "Label9");
    edStartwert = NewDialogNumberField<TQDXIntegerEdit>(GroupBox1, "edStartwert", INT_MIN, INT_MAX);
    Label4 = Named(new QLabel(QStringLiteral("Inkrement:"), GroupBox2), "Label4");
    edInkrement = NewDialogNumberField<TQDXIntegerEdit>(GroupBox2, "edInkrement", INT_MIN, INT_MAX);
    Label5 = Named(new QLabel(QStringLiteral("Feste Stellenanzahl:"), GroupBox2), "Label5");
    // 0 has to be within the limits, since it stands for an automatic number of digits, as Label6
    // tells the user.
    edStellenzahl = NewDialogNumberField<TQDXIntegerEdit>(GroupBox2, "edStellenzahl", 0, TZaehlerfeld::kMaxDigits);
    Label9->setBuddy(edStartwert);
    Label4->setBuddy(edInkrement);
    Label5->setBuddy(edStellenzahl);
    Label6 = Named(new QLabel(QStringLiteral("(0 - automatisch)"), GroupBox2), "Label6");
    cbStartwertAktualisieren = Named(
        new QCheckBox(QStringLiteral("Startwert nach Druck aktualisieren"), GroupBox2), "cbStartwertAktualisieren");
    Vorschau = Named(new QGroupBox(QStringLiteral("Vorschau"), this), "Vorschau");
    meVorschau = Named(new QPlainTextEdit(Vorschau), "meVorschau");
    meVorschau->setReadOnly(true);

    // Rows 0 and 2 hold widgets that are hidden further down; the grid gives hidden widgets no
    // room, so only the start value's row shows.
    auto* top = new QGridLayout(GroupBox1);
    top->addWidget(Label7, 0, 0);
    top->addWidget(edPrefix, 0, 1);
    top->addWidget(Label9, 1, 0, Qt::AlignRight);
    top->addWidget(edStartwert, 1, 1);
    top->addWidget(Label8, 2, 0);
    top->addWidget(edPostfix, 2, 1);
    auto* functions = new QGridLayout(GroupBox2);
    functions->addWidget(Label4, 0, 0);
    functions->addWidget(edInkrement, 0, 1);
    functions->addWidget(Label5, 1, 0);
    functions->addWidget(edStellenzahl, 1, 1);
    functions->addWidget(Label6, 1, 2);
    // Spans all three columns, the third being there for Label6.
    functions->addWidget(cbStartwertAktualisieren, 2, 0, 1, 3);
    auto* preview = new QVBoxLayout(Vorschau);
    preview->addWidget(meVorschau);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addWidget(Vorschau);
    AddOkCancel(this, layout, BtnOK, BtnAbbrechen);
    // Prefix, postfix and increment are kept but not offered.
    for (QWidget* hidden : {static_cast<QWidget*>(Label7), static_cast<QWidget*>(edPrefix),
                            static_cast<QWidget*>(Label8), static_cast<QWidget*>(edPostfix),
                            static_cast<QWidget*>(Label4), static_cast<QWidget*>(edInkrement)})
        hidden->hide();
    new TZREnterAsTab(this);

    // The defaults are set before the signals are connected. Otherwise the preview would be built
    // while some of the fields were still without their values.
    edStartwert->SetValue(1);
    edInkrement->SetValue(1);
    edStellenzahl->SetValue(2);
    cbStartwertAktualisieren->setChecked(true);
    // The casts give the list one element type. The check box is left out because the preview
    // doesn't depend on it.
    for (QLineEdit* edit : {edPrefix, edPostfix, static_cast<QLineEdit*>(edStartwert),
                            static_cast<QLineEdit*>(edInkrement), static_cast<QLineEdit*>(edStellenzahl)})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdatePreview(); });
    // Nothing has triggered the preview up to here, so the first one is made explicitly.
    UpdatePreview();
}

// A start value or number of digits that cannot be read gives a note
// instead of numbers; the numbers end, with a note, where the print would.
void TZaehlerfeldDlg::UpdatePreview() {
    meVorschau->setPlainText(PreviewLines().join(QLatin1Char('\n')));
}

QStringList TZaehlerfeldDlg::PreviewLines() {
    // The start value is checked first: if both entries are bad, only its note appears. The notes
    // take their limits from the fields, so they match what the fields were created with.
    if (!edStartwert->IsValidEntry() || !edStartwert->IsInRange())
        return {LocalizedFormat("IDS_COUNTERSTARTUNREADABLE", {edStartwert->LowerLimit(), edStartwert->UpperLimit()})};
    if (!edStellenzahl->IsValidEntry() || !edStellenzahl->IsInRange())
        return {LocalizedFormat("IDS_COUNTERDIGITSUNREADABLE", {edStellenzahl->LowerLimit(), edStellenzahl->UpperLimit()})};
    // FormatCounter works on ANSI strings, so the texts are converted once here and each finished
    // number is converted back for display.
    const std::string prefix = UnicodeToAnsi(edPrefix->text());
    const std::string postfix = UnicodeToAnsi(edPostfix->text());
    const int32_t increment = edInkrement->GetValue();
    const int32_t digits = edStellenzahl->GetValue();
    int32_t value = edStartwert->GetValue();
    QStringList lines;
    for (int i = 0; i < kPreviewLines; ++i) {
        lines << AnsiToUnicode(FormatCounter(value, prefix, postfix, digits));
        // Stops before working out a sixth value. Without this, a fifth number right at the
        // counter's limit would be followed by a note about a number that isn't previewed. With
        // start 1 and increment 1 the values are 1 to 5.
        if (i + 1 == kPreviewLines) break;
        const std::optional<int32_t> next = NextCounterValue(value, increment);
        // The note takes the place of the next number, so there are never more than five lines: at
        // the latest it follows the fourth number.
        if (!next) {
            lines << LocalizedText("IDS_COUNTERPREVIEWLIMIT");
            break;
        }
        value = *next;
    }
    return lines;
}
