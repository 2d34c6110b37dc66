/*
 * Runs the barcode dialog around a private barcode. When the dialog is first shown, FormShow loads
 * that barcode into the controls; from then on each change handler writes its control back to the
 * barcode and calls PreviewChanged, which repaints the symbol and renews the note about its frame.
 * A table with one row per symbology decides which controls show, what is locked and how much may
 * be typed. Typed keys first pass the barcode's key filter, then the length limit. ShowBarcodeDlg
 * has to hand over settings, frame and data set before the dialog is shown.
 */
#include "content/widgets/BarcodeDlg.h"

#include "content/DataSet.h"
#include "controls/CtrlFocus.h"
#include "controls/EnterAsTab.h"
#include "foundation/Codepage1252.h"
#include "foundation/Localizer.h"
#include "foundation/ScaleCanvas.h"
#include "foundation/widgets/DialogStyle.h"
#include "platform/gdi/BitmapCanvas.h"
#include "platform/gdi/PainterCanvas.h"

#include <QtCore/QSignalBlocker>
#include <QtCore/QStringList>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <array>

namespace {

// The paint box of the preview: its painting is the dialog's.
class TPreviewBox : public QWidget {
public:
    explicit TPreviewBox(TBarcodeDlg* dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        dialog_->PaintPreview(painter, size());
    }

private:
    TBarcodeDlg* dialog_;
};

// The controls of one symbology.
enum class TCheckBoxState { Free, TickedAndLocked };
struct TTypeControls {
    const char* promptKey;
    const char* validKey;    // a text of the localizer, or nullptr ...
    const char* validFixed;  // ... a fixed text
    TCheckBoxState checkDigit;
    int textLimit;           // 0: none
    bool addOn;
    bool checkDigitLabels;
};

constexpr const char* kCode128Characters = "0-9, A-Z, !\"#$%&`()*+,-./:;<=>?\xC2\xA7";  // UTF-8

// Indexed by the symbology's number, so the rows must keep the order of TBarcodeTyp. A row left
// out would still compile and leave the last one with null texts. The limits for EAN count data
// digits only: 7 and 12, without the check digit.
constexpr std::array<TTypeControls, kBarcodeTypeCount> kTypeControls = {{
    {"IDS_BARCODE1", "IDS_BARCODE2", nullptr, TCheckBoxState::TickedAndLocked, 7, true, true},       // EAN 8
    {"IDS_BARCODE3", "IDS_BARCODE2", nullptr, TCheckBoxState::TickedAndLocked, 12, true, true},      // EAN 13
    {"IDS_BARCODE4", "IDS_BARCODE2", nullptr, TCheckBoxState::TickedAndLocked, 48, false, false},    // EAN 128
    {"IDS_BARCODE5", "IDS_BARCODE2", nullptr, TCheckBoxState::Free, 0, false, false},                // 2/5 Standard
    {"IDS_BARCODE5", "IDS_BARCODE2", nullptr, TCheckBoxState::Free, 0, false, false},                // 2/5 Interleaved
    {"IDS_BARCODE6", nullptr, kCode128Characters, TCheckBoxState::TickedAndLocked, 0, false, false}, // Code 128
    {"IDS_BARCODE7", nullptr, "0-9, A-Z, -.$/+%", TCheckBoxState::Free, 0, false, false},           // Code 39
    {"IDS_BARCODE7", nullptr, "0-9, -$:/.+", TCheckBoxState::TickedAndLocked, 0, false, false},      // Codabar
    {"IDS_BARCODE7", nullptr, "0-9, A-Z, -.$/+%", TCheckBoxState::TickedAndLocked, 0, false, false}, // Code 93
    {"IDS_BARCODE11", "IDS_BARCODE2", nullptr, TCheckBoxState::TickedAndLocked, 13, false, true},    // ITF-14
    {"IDS_BARCODE9", "IDS_BARCODE2", nullptr, TCheckBoxState::TickedAndLocked, 11, true, true},      // UPC-A
    {"IDS_BARCODE10", "IDS_BARCODE2", nullptr, TCheckBoxState::TickedAndLocked, 7, true, true},      // UPC-E
}};

bool IsEanOrUpc(TBarcodeTyp type) {
    return type == btEAN8 || type == btEAN13 || type == btUPC_A || type == btUPC_E;
}

// Size, position and angle are not copied; otherwise OK would give the caller's barcode the size
// of the preview. A new setting has to be added here to reach the preview, the measured copy and,
// on OK, the caller.
void CopyBarcodeSettings(const TZRBarcode& from, TZRBarcode& to) {
    to.SetBarcodeType(from.BarcodeType());
    to.SetText(from.Text());
    to.SetAddOn(from.AddOn());
    to.SetCheckDigit(from.CalcCheckDigit());
    to.SetShowText(from.ShowText());
    to.SetAECOC(from.AECOC());
    to.SetDataField(from.DataField());
}

}  // namespace

// A length limit for typing and pasting that, unlike the edit's own, never
// shortens a text set by code: a stored 13-digit EAN-13 stays whole.
class TLengthLimit : public QValidator {
public:
    explicit TLengthLimit(QLineEdit* edit) : QValidator(edit) {
        edit->setValidator(this);
        // Follows each change, by the user or by code, so that validate knows how long the text
        // was before the edit at hand.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { length_ = text.size(); });
    }
    int limit = 0;  // 0: none

    // Called with the edited text; a text that grows beyond the limit is cut
    // back to the limit or to the length it had.
    State validate(QString& input, int& pos) const override {
        // With a limit of 12 and a stored text of 13 digits, a 14th digit is cut off again but the
        // 13 stay. Once the user deletes one, length_ is 12 and the 13th can no longer be typed.
        const qsizetype most = std::max<qsizetype>(limit, length_);
        if (limit > 0 && input.size() > most) {
            // The cut is made at the end, so a character put into the middle of a full text pushes
            // the last one out.
            input.truncate(most);
            pos = std::min(pos, static_cast<int>(most));
        }
        // Every text is acceptable here, short or empty ones included; which characters may be
        // typed is decided in FilterTypedText.
        return Acceptable;
    }

private:
    qsizetype length_ = 0;
};

TBarcodeDlg::TBarcodeDlg(QWidget* parent) : TLocalizerDialog(parent), barcode_(std::make_unique<TZRBarcode>()) {
    Beep = [] { QApplication::beep(); };
    // The size of the preview symbol only. The note about the frame is measured with the frame's
    // own size, in SymbolSizeInFrame.
    barcode_->SetWidth(70);
    barcode_->SetHeight(20);
    // The order matters: Connect needs the controls and creates the two length limits, which
    // UpdateTypeControls then sets. As nothing is connected during BuildLayout, the first values
    // put into the controls run no handler.
    BuildLayout();
    Connect();
    UpdateTypeControls();
}

TBarcodeDlg::~TBarcodeDlg() = default;

int TBarcodeDlg::TextLimit() const { return textLimit_->limit; }

int TBarcodeDlg::AddOnLimit() const { return addOnLimit_->limit; }

void TBarcodeDlg::BuildLayout() {
    AssignStatusFont(this);
    setWindowTitle(QStringLiteral("Barcode bearbeiten"));
    GroupBox2 = Named(new QGroupBox(QStringLiteral("Barcodetyp"), this), "GroupBox2");
    cbTyp = Named(new QComboBox(GroupBox2), "cbTyp");
    // Each item carries its symbology's number as data. FormShow and cbTypChange go by that
    // number, not by the row.
    for (int type = 0; type < kBarcodeTypeCount; ++type)
        cbTyp->addItem(QString::fromLatin1(BarcodeTypeNames[static_cast<size_t>(type)]), type);
    (new QVBoxLayout(GroupBox2))->addWidget(cbTyp);

    GroupBox3 = Named(new QGroupBox(QStringLiteral("Barcodetext"), this), "GroupBox3");
    panDBFeld = Named(new QFrame(GroupBox3), "panDBFeld");
    Label1 = Named(new QLabel(QStringLiteral("Datenbankfeld:"), panDBFeld), "Label1");
    cbDatenbankfelder = Named(new QComboBox(panDBFeld), "cbDatenbankfelder");
    auto* fieldRow = new QHBoxLayout(panDBFeld);
    fieldRow->setContentsMargins(0, 0, 0, 0);
    fieldRow->addWidget(Label1);
    fieldRow->addWidget(cbDatenbankfelder, 1);
    // Stays hidden until FormShow finds a data set.
    panDBFeld->setVisible(false);

    auto* Panel1 = Named(new QWidget(GroupBox3), "Panel1");
    lblText = Named(new QLabel(Panel1), "lblText");
    edText = Named(new QLineEdit(Panel1), "edText");
    lblText->setBuddy(edText);
    lblZusatz = Named(new QLabel(QStringLiteral("2 o. 5 Ziffern Zusatz"), Panel1), "lblZusatz");
    lblZusatz->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edZusatz = Named(new QLineEdit(Panel1), "edZusatz");
    edZusatz->setFixedWidth(70);
    lblPruefziffer = Named(new QLabel(QStringLiteral("0"), Panel1), "lblPruefziffer");
    lblPruefziffer->setAlignment(Qt::AlignCenter);
    lblPruefziffer->setMinimumWidth(60);
    QFont big = lblPruefziffer->font();
    big.setBold(true);
    lblPruefziffer->setFont(big);
    lblPruefzifferB = Named(new QLabel(QStringLiteral("Prüfziffer"), Panel1), "lblPruefzifferB");
    lblPruefzifferB->setAlignment(Qt::AlignCenter);
    lblValidEntriesB = Named(new QLabel(QStringLiteral("Gültige Eingabezeichen:"), Panel1), "lblValidEntriesB");
    lblValidEntries = Named(new QLabel(Panel1), "lblValidEntries");
    lblValidEntries->setWordWrap(true);
    lblValidEntries->setMinimumHeight(2 * lblValidEntries->fontMetrics().lineSpacing());
    lblValidEntries->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(lblText, 0, 0);
    grid->addWidget(lblZusatz, 0, 1);
    grid->addWidget(edText, 1, 0);
    grid->addWidget(edZusatz, 1, 1);
    grid->addWidget(lblPruefziffer, 1, 2);
    grid->addWidget(lblPruefzifferB, 2, 2);
    grid->addWidget(lblValidEntriesB, 2, 0);
    grid->addWidget(lblValidEntries, 3, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    auto* textBox = new QVBoxLayout(GroupBox3);
    textBox->addWidget(panDBFeld);
    textBox->addWidget(Panel1);

    GroupBox1 = Named(new QGroupBox(QStringLiteral("Barcodeoptionen"), this), "GroupBox1");
    chPruefziffer = Named(new QCheckBox(QStringLiteral("Prüfziffer berechnen"), GroupBox1), "chPruefziffer");
    chPruefziffer->setChecked(true);
    chTextAnzeigen = Named(new QCheckBox(QStringLiteral("Text anzeigen"), GroupBox1), "chTextAnzeigen");
    chTextAnzeigen->setChecked(true);
    chAECOCcompatible = Named(new QCheckBox(QStringLiteral("GS1-SPAIN (AECOC) kompatibel"), GroupBox1), "chAECOCcompatible");
    chAECOCcompatible->setVisible(false);
    lblAECOC = Named(new QLabel(QStringLiteral("(ver ayuda GS1-SPAIN)"), GroupBox1), "lblAECOC");
    lblAECOC->setVisible(false);
    auto* options = new QHBoxLayout(GroupBox1);
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (QWidget* w : {static_cast<QWidget*>(chPruefziffer), static_cast<QWidget*>(chTextAnzeigen),
                       static_cast<QWidget*>(chAECOCcompatible), static_cast<QWidget*>(lblAECOC)})
        options->addWidget(w);
    options->addStretch();

    panPreview = Named(new QFrame(this), "panPreview");
    panPreview->setFrameStyle(QFrame::Box | QFrame::Plain);
    panPreview->setFixedSize(525, 109);
    pbPreview = Named(new TPreviewBox(this, panPreview), "pbPreview");
    auto* previewFill = new QVBoxLayout(panPreview);
    previewFill->setContentsMargins(1, 1, 1, 1);
    previewFill->addWidget(pbPreview);

    BtnOK = Named(new QPushButton(QStringLiteral("OK"), this), "BtnOK");
    BtnAbbrechen = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "BtnAbbrechen");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbrechen);

    auto* form = new QVBoxLayout(this);
    form->addWidget(GroupBox2);
    form->addWidget(GroupBox3);
    form->addWidget(GroupBox1);
    form->addWidget(panPreview, 0, Qt::AlignHCenter);
    lblRahmen = Named(new QLabel(this), "lblRahmen");
    lblRahmen->setWordWrap(true);
    lblRahmen->hide();
    form->addWidget(lblRahmen);
    form->addStretch();
    form->addLayout(buttons);
    kEnterAsTab1 = Named(new TZREnterAsTab(this), "kEnterAsTab1");
    ZRCtrlFocus1 = Named(new TZRCtrlFocus(this), "ZRCtrlFocus1");
    // The handlers stay valid while the focus moves as the dialog is destroyed.
    ZRCtrlFocus1->SetOnBeforeFocus([](QObject*, QWidget* control, bool& change, QColor&) {
        ZRCtrlFocus1BeforeFocus(control, change);
    });
    ZRCtrlFocus1->SetOnAfterFocus([](QObject*, QWidget* control, bool& change, QColor&) {
        ZRCtrlFocus1AfterFocus(control, change);
    });
    resize(549, 502);
}

void TBarcodeDlg::Connect() {
    connect(cbTyp, &QComboBox::currentIndexChanged, this, [this] { cbTypChange(); });
    connect(edText, &QLineEdit::textChanged, this, [this] { edTextChange(); });
    connect(edZusatz, &QLineEdit::textChanged, this, [this] { edZusatzChange(); });
    connect(chPruefziffer, &QCheckBox::toggled, this, [this] { chPruefzifferClick(); });
    connect(chTextAnzeigen, &QCheckBox::toggled, this, [this] { chTextAnzeigenClick(); });
    connect(chAECOCcompatible, &QCheckBox::toggled, this, [this] { chAECOCcompatibleClick(); });
    connect(cbDatenbankfelder, &QComboBox::currentIndexChanged, this, [this] { cbDatenbankfelderChange(); });
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    textLimit_ = new TLengthLimit(edText);
    addOnLimit_ = new TLengthLimit(edZusatz);
    // The filter sees a key before the edit does, so a refused character never appears in the
    // text.
    edText->installEventFilter(this);
    edZusatz->installEventFilter(this);
}

void TBarcodeDlg::showEvent(QShowEvent* event) {
    // Only the first showing loads the controls; hiding and showing the dialog again keeps what
    // was entered.
    if (!shown_) FormShow();
    TLocalizerDialog::showEvent(event);
}

void TBarcodeDlg::FormShow() {
    shown_ = true;
    {
        // Without the blocker, cbTypChange would run and clear the edits, and through their
        // handlers the barcode's text, before that text has been shown.
        const QSignalBlocker quiet(cbTyp);
        cbTyp->setCurrentIndex(cbTyp->findData(static_cast<int>(barcode_->BarcodeType())));
    }
    // The change handlers run also when the text is already shown.
    edText->setText(AnsiToUnicode(barcode_->Text()));
    edZusatz->setText(AnsiToUnicode(barcode_->AddOn()));
    edTextChange();
    edZusatzChange();
    chPruefziffer->setChecked(barcode_->CalcCheckDigit());
    chTextAnzeigen->setChecked(barcode_->ShowText());
    chAECOCcompatible->setChecked(barcode_->AECOC());
    panDBFeld->setVisible(dataSet_ != nullptr);
    if (dataSet_) {
        FillFieldList();
        // Index 0 is the blank item and -1 means that no item matched; in both cases the text is
        // typed by hand.
        SetTextEntryEnabled(cbDatenbankfelder->currentIndex() < 1);
    }
    // Comes after the check boxes are loaded, because a symbology with a locked check digit ticks
    // its box whatever the barcode had stored.
    UpdateTypeControls();
    // The text is what the user came for: the first keys typed go there.
    if (edText->isEnabled()) {
        edText->setFocus(Qt::OtherFocusReason);
        edText->selectAll();
    }
}

void TBarcodeDlg::FillFieldList() {
    // Clearing and refilling the box moves its current index. Unblocked, that would run
    // cbDatenbankfelderChange, which empties the barcode's data field before it is looked up
    // below.
    const QSignalBlocker quiet(cbDatenbankfelder);
    cbDatenbankfelder->clear();
    cbDatenbankfelder->addItem(QStringLiteral(" "));
    for (const TDataSetField& field : dataSet_->Fields())
        if (IsBarcodeFieldType(field.type)) cbDatenbankfelder->addItem(AnsiToUnicode(field.name));
    // A field that is no longer in the data set, or no field at all, gives -1 and leaves the box
    // without a selection.
    cbDatenbankfelder->setCurrentIndex(
        cbDatenbankfelder->findText(AnsiToUnicode(barcode_->DataField()), Qt::MatchExactly));
}

void TBarcodeDlg::UpdateTypeControls() {
    // Everything is first set back to hidden, enabled and unlimited, so that nothing remains from
    // the symbology before, not even when the type lies outside the table and the method returns
    // early.
    lblPruefziffer->setVisible(false);
    lblPruefzifferB->setVisible(false);
    lblZusatz->setVisible(false);
    edZusatz->setVisible(false);
    chPruefziffer->setEnabled(true);
    textLimit_->limit = 0;
    addOnLimit_->limit = 0;
    const TBarcodeTyp type = barcode_->BarcodeType();
    if (type >= kBarcodeTypeCount) return;
    const TTypeControls& c = kTypeControls[type];
    lblText->setText(LocalizedText(c.promptKey));
    lblValidEntries->setText(c.validKey ? LocalizedText(c.validKey) : QString::fromUtf8(c.validFixed));
    if (c.checkDigit == TCheckBoxState::TickedAndLocked) {
        // Ticking the box runs chPruefzifferClick if it was clear, which also switches the check
        // digit on in the barcode. A symbology with a free box leaves the tick as it finds it, so
        // going from EAN 13 to Code 39 keeps it set.
        chPruefziffer->setChecked(true);
        chPruefziffer->setEnabled(false);
    }
    // A new limit does not shorten the text already in the edit; it takes effect with the next
    // edit.
    textLimit_->limit = c.textLimit;
    lblZusatz->setVisible(c.addOn);
    edZusatz->setVisible(c.addOn);
    // Leaves room for the longer of the two add-ons, 5 digits; that an add-on has 2 or 5 is not
    // enforced here.
    if (c.addOn) addOnLimit_->limit = 5;
    lblPruefziffer->setVisible(c.checkDigitLabels);
    lblPruefzifferB->setVisible(c.checkDigitLabels);
}

void TBarcodeDlg::AfterLocalize() {
    // The prompt, the hint and the note hold texts fetched from the localizer, so a change of
    // language has to fetch them again.
    UpdateTypeControls();
    ShowFrameNote();
}

void TBarcodeDlg::SetFrame(const TBarcodeFrame& frame, const TBarcodeLabel& label) {
    frame_ = frame;
    label_ = label;
    ShowFrameNote();
}

void TBarcodeDlg::PreviewChanged() {
    // The repaint is only requested here and happens later, while the note is computed at once.
    pbPreview->update();
    ShowFrameNote();
}

namespace {

// What the symbol may exceed its frame, or the label's edge, by without a
// word: the frame holds a measured symbol to a screen pixel or so, and a
// frame drawn from the label's edge may start a pixel beyond it.
constexpr double kFrameSlack = 0.5;

// One decimal, with the separator of the dialog's language: 52.34 reads "52.3" in English and
// "52,3" in German.
QString BarcodeMM(double mm) { return Localizer().LanguageLocale().toString(mm, 'f', 1); }

}  // namespace

bool TBarcodeDlg::SymbolSizeInFrame(float& width, float& height) const {
    // Measures a second barcode, because barcode_ has the size of the preview and resizing it
    // would change the picture.
    TZRBarcode measured;
    CopyBarcodeSettings(*barcode_, measured);
    measured.SetWidth(static_cast<float>(frame_.width));
    measured.SetHeight(static_cast<float>(frame_.height));
    // One pixel is enough, as the canvas is only measured with and nothing is drawn on it.
    gdi::BitmapCanvas device(1, 1);
    TScaleCanvas canvas(&device);
    canvas.Reset(kResetScreen);
    return measured.SymbolSize(canvas, width, height);
}

QString TBarcodeDlg::FrameNote() const {
    float width = 0, height = 0;
    // Without a frame size there is nothing to compare with, and a symbol that cannot be measured
    // gets no note either.
    if (frame_.width <= 0 || frame_.height <= 0 || !SymbolSizeInFrame(width, height)) return {};
    QStringList note;
    // In a frame 30 mm wide, a symbol of 30.4 mm passes silently and one of 30.6 mm is reported.
    if (width > frame_.width + kFrameSlack || height > frame_.height + kFrameSlack)
        note << LocalizedFormat("IDS_BARCODE12", {BarcodeMM(width), BarcodeMM(height), BarcodeMM(frame_.width),
                                                  BarcodeMM(frame_.height)});
    // The label is checked against the frame as it will be after growing, not as it is now. This
    // test does not depend on the one above, so either note can appear alone, or both in one line.
    const TBarcodeFrame placed = PlaceGrownFrame(frame_, width, height, label_);
    if (ReachPastLabel(placed, label_) > kFrameSlack)
        note << LocalizedFormat("IDS_BARCODE13", {BarcodeMM(label_.width), BarcodeMM(label_.height)});
    return note.join(u' ');
}

void TBarcodeDlg::ShowFrameNote() {
    const QString note = FrameNote();
    lblRahmen->setText(note);
    // An empty label is hidden so that it takes no room in the layout.
    lblRahmen->setVisible(!note.isEmpty());
}

void TBarcodeDlg::PaintPreview(QPainter& painter, const QSize& size) {
    gdi::PainterCanvas device(painter, gdi::DeviceKind::Screen, gdi::ScreenCaps());
    TScaleCanvas canvas(&device);
    canvas.Reset(kResetScreen);
    // Half the box as a negative offset puts the origin of the canvas in its middle; a box of 520
    // by 100 pixels gives -260 and -50.
    canvas.SetDeviceOffsetX(-(size.width() / 2));
    canvas.SetDeviceOffsetY(-(size.height() / 2));
    const TBarcodeTyp type = barcode_->BarcodeType();
    // The zoom affects the picture alone. SymbolSizeInFrame measures on a canvas of its own, so
    // the sizes in the note do not depend on it.
    canvas.SetZoom(type == btITF14 ? 0.65f : IsEanOrUpc(type) ? 0.5f : 0.8f);
    barcode_->Draw(canvas);
}

// ---- handlers

void TBarcodeDlg::cbTypChange() {
    // The symbology changes first, so that the handlers run by clearing the edits already work
    // with the new one.
    barcode_->SetBarcodeType(static_cast<TBarcodeTyp>(cbTyp->currentData().toInt()));
    edText->clear();
    edZusatz->clear();
    // Called directly because clearing an edit that is already empty sends no signal, and the
    // check digit shown would stay that of the old symbology.
    edTextChange();
    edZusatzChange();
    // The blank first item stands for no field.
    const std::string field = SelectedFieldName();
    barcode_->SetDataField(field);
    if (dataSet_ && !field.empty()) {
        // With a field chosen, the text just cleared is fetched again. This moves the caller's
        // data set to its first record.
        dataSet_->First();
        barcode_->SetText(dataSet_->FieldValue(field));
        // Shows the text as the barcode holds it, which need not be the raw value of the field.
        edText->setText(AnsiToUnicode(barcode_->Text()));
    }
    // Last, so that the controls and limits match the new symbology whichever way the text was
    // filled.
    UpdateTypeControls();
    PreviewChanged();
}

void TBarcodeDlg::edTextChange() {
    // The barcode must have the new text before its check digit is asked for below. It holds its
    // text in the ANSI code page, hence the conversions in both directions.
    barcode_->SetText(UnicodeToAnsi(edText->text()));
    PreviewChanged();
    lblPruefziffer->setText(AnsiToUnicode(barcode_->GetCheckDigit()));
}

void TBarcodeDlg::edZusatzChange() {
    barcode_->SetAddOn(UnicodeToAnsi(edZusatz->text()));
    PreviewChanged();
}

void TBarcodeDlg::chPruefzifferClick() {
    barcode_->SetCheckDigit(chPruefziffer->isChecked());
    PreviewChanged();
}

void TBarcodeDlg::chTextAnzeigenClick() {
    barcode_->SetShowText(chTextAnzeigen->isChecked());
    PreviewChanged();
}

void TBarcodeDlg::chAECOCcompatibleClick() {
    barcode_->SetAECOC(chAECOCcompatible->isChecked());
    PreviewChanged();
}

void TBarcodeDlg::cbDatenbankfelderChange() {
    if (cbDatenbankfelder->currentIndex() > 0 && dataSet_) {
        const std::string field = SelectedFieldName();
        barcode_->SetDataField(field);
        // Reads the record the data set stands on, without moving it.
        barcode_->SetText(dataSet_->FieldValue(field));
        edText->setText(AnsiToUnicode(barcode_->Text()));
        // The text now belongs to the field, so typing is locked until the blank item is chosen.
        SetTextEntryEnabled(false);
    } else {
        // Only the link to the field goes; the text last taken from it stays in the edit as a
        // starting point.
        barcode_->SetDataField({});
        SetTextEntryEnabled(true);
    }
    PreviewChanged();
}

std::string TBarcodeDlg::SelectedFieldName() const {
    // Field names were converted to Unicode for the list and are converted back here, so that they
    // match the names in the data set.
    return cbDatenbankfelder->currentIndex() > 0 ? UnicodeToAnsi(cbDatenbankfelder->currentText()) : std::string();
}

// The add-on is locked together with the text, though a field supplies only the text.
void TBarcodeDlg::SetTextEntryEnabled(bool on) {
    for (QWidget* w : {static_cast<QWidget*>(edText), static_cast<QWidget*>(edZusatz),
                       static_cast<QWidget*>(lblPruefziffer), static_cast<QWidget*>(lblPruefzifferB),
                       static_cast<QWidget*>(lblText), static_cast<QWidget*>(lblZusatz),
                       static_cast<QWidget*>(lblValidEntriesB), static_cast<QWidget*>(lblValidEntries)})
        w->setEnabled(on);
}

// ---- keys

bool TBarcodeDlg::FilterTypedText(QLineEdit* edit, const QString& typed) {
    QString accepted;
    for (const QChar ch : typed) {
        bool representable = true;
        // The barcode's text is limited to code page 1252: the euro sign passes as 0x80, while a
        // Greek omega has no code there and is refused before the filter sees it.
        char key = UnicodeToCp1252(ch.unicode(), &representable);
        // The filter gets the key by reference: it may replace the character, or set it to 0 to
        // refuse it.
        if (representable) barcode_->FilterKey(key);
        if (!representable || key == 0) {
            Beep();
            return false;
        }
        // The cast keeps codes from 0x80 up positive where char is signed, so that 0x80 becomes
        // the euro sign again.
        accepted += QChar(Cp1252ToUnicode(static_cast<uint8_t>(key)));
    }
    if (accepted == typed) return true;
    // Inserting replaces the selection as typing would and goes through the validator, so the
    // length limit also holds for replaced characters.
    edit->insert(accepted);
    return false;
}

bool TBarcodeDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == edText || watched == edZusatz)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Arrow keys carry no text and go straight to the edit. Backspace carries a control
        // character, so it passes through the filter as well.
        if (!key->text().isEmpty() && !FilterTypedText(static_cast<QLineEdit*>(watched), key->text())) return true;
    }
    return TLocalizerDialog::eventFilter(watched, event);
}

void TBarcodeDlg::ZRCtrlFocus1BeforeFocus(QWidget* control, bool& changeColor) {
    if (qobject_cast<QCheckBox*>(control)) changeColor = false;
}

void TBarcodeDlg::ZRCtrlFocus1AfterFocus(QWidget* control, bool& changeColor) {
    if (qobject_cast<QCheckBox*>(control)) changeColor = false;
}

bool ShowBarcodeDlg(TZRBarcode& barcode, TDataSet* dataSet, const TBarcodeLabel& label, QWidget* parent) {
    TBarcodeDlg dialog(parent);
    // Settings, frame and data set are in place before exec, because the first showing reads them
    // into the controls.
    CopyBarcodeSettings(barcode, dialog.PreviewBarcode());
    dialog.SetFrame({barcode.CenterX, barcode.CenterY, barcode.Width, barcode.Height, barcode.Angle()}, label);
    dialog.SetDataSet(dataSet);
    // On Cancel the caller's barcode has not been touched, so there is nothing to restore.
    if (dialog.exec() != QDialog::Accepted) return false;
    CopyBarcodeSettings(dialog.PreviewBarcode(), barcode);
    return true;
}
