/*
 * Builds the editing dialog of a rich-text box around the base class's editor and carries the
 * box's settings in and out of its controls. SetProperties fills the controls from a record, the
 * user edits, and GetProperties reads the controls back into a record. FrameKind is the one
 * setting held in a field of its own, because three buttons stand for it. Fields, snippets and
 * track lists go straight into the editor, while two paste hooks filter the character attributes
 * of arriving paragraphs.
 */
#include "figures/widgets/DlgRTFText.h"

#include "cd/lookup/CDInfo.h"
#include "cd/widgets/DlgTrackEinlesen.h"
#include "controls/QDXTBComboBox.h"
#include "controls/ValidateEdit.h"
#include "controls/ZRColorPopupButton.h"
#include "controls/ZRPenWidthButton.h"
#include "figures/widgets/PropertyPageContainer.h"
#include "figures/widgets/TextbausteinDlg.h"
#include "foundation/Codepage1252.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/Localizer.h"
#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "richtext/model/Line.h"
#include "richtext/model/Paragraph.h"
#include "richtext/model/TextHeader.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

TQDXFloatEdit* RTFDialogFloatEdit(QWidget* parent, const char* name, double value) {
    auto* edit = NewDialogNumberField<TQDXFloatEdit>(parent, name, 0.0, 100.0);
    edit->SetValue(value);
    edit->setFixedWidth(56);
    return edit;
}

// Checkable, so that the button group, which is exclusive by default, can keep exactly one of the
// frame kinds pressed.
QToolButton* FrameKindButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = Named(new QToolButton(parent), name);
    button->setText(caption);
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// A field as the rich-text reader takes it: a field instruction whose first
// word is the name (quoted when it holds blanks), and no result (an empty one
// would show nothing: a data field shows its name until a serial print fills it).
std::string FieldRTF(const std::string& name) {
    std::string escaped;
    // RTF gives a meaning to the backslash and the braces, so each gets a backslash in front. A
    // double quote is dropped, since quotes delimit a name with blanks: a{b"c becomes a\{bc.
    for (const char c : name) {
        if (c == '\\' || c == '{' || c == '}') escaped += '\\';
        if (c != '"') escaped += c;
    }
    // Quotes are added only after the loop, which would have dropped them. The name Last Name ends
    // as {\rtf1{\field{\*\fldinst "Last Name"}}}.
    if (escaped.find(' ') != std::string::npos) escaped = '"' + escaped + '"';
    return "{\\rtf1{\\field{\\*\\fldinst " + escaped + "}}}";
}

// Whether the program's main window shows its track-table command.
bool TrackTableCommandShown() {
    // The first main window that has the command decides; main windows without it are passed over.
    // isHidden is asked rather than isVisible, because a command in a window that is not on screen
    // yet is invisible without being hidden.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!qobject_cast<QMainWindow*>(top)) continue;
        if (const auto* command = top->findChild<QWidget*>(QStringLiteral("cmdTrackTabelle"))) return !command->isHidden();
    }
    return false;
}

// The disc's artist and title, then a line per track: number, title, time.
std::string TrackListText(const TDlgTrackEinlesen& import) {
    // Each line ends with a carriage return, and the second one after the title leaves an empty
    // line before the tracks. A row with the cells 1, Intro and 3:10 adds "1 Intro 3:10" and a
    // carriage return. The cells are Unicode and are converted, while artist and title already
    // have the byte encoding.
    std::string text = import.Artist + "\r" + import.Title + "\r\r";
    for (int row = 0; row < import.sg->rowCount(); ++row) {
        text += UnicodeToAnsi(import.Cell(row, 0)) + ' ' + UnicodeToAnsi(import.Cell(row, 1)) + ' ' +
                UnicodeToAnsi(import.Cell(row, 2)) + '\r';
    }
    return text;
}

}  // namespace

TDlgRTFText::TDlgRTFText(QWidget* parent) : TRTFEditDialog(parent) {
    setWindowTitle(QStringLiteral("Text bearbeiten"));
    lblZoom = Named(new QLabel(QStringLiteral("Zoom:"), this), "lblZoom");
    cbZoom = Named(new TQDXTBComboBox(this), "cbZoom");
    for (const char* zoom : {"50%", "75%", "100%", "125%", "150%", "175%", "200%", "300%", "400%"})
        cbZoom->addItem(QString::fromLatin1(zoom));
    cbZoom->setEditable(true);
    cbZoom->setCurrentIndex(cbZoom->findText(QStringLiteral("100%")));  // the list opens at the zoom shown
    toolbar_->addWidget(lblZoom);
    toolbar_->addWidget(cbZoom);

    gbRaender = Named(new QGroupBox(QStringLiteral("Ränder im Textfeld"), this), "gbRaender");
    edRandLinks = RTFDialogFloatEdit(gbRaender, "edRandLinks", 1);
    edRandRechts = RTFDialogFloatEdit(gbRaender, "edRandRechts", 1);
    edRandOben = RTFDialogFloatEdit(gbRaender, "edRandOben", 1);
    edRandUnten = RTFDialogFloatEdit(gbRaender, "edRandUnten", 1);
    auto* margins = new QGridLayout(gbRaender);
    const struct {
        const char* label;
        const char* caption;
        TQDXFloatEdit* edit;
    } rows[] = {{"lblLinks", "links", edRandLinks},
                {"lblRechts", "rechts", edRandRechts},
                {"lblOben", "oben", edRandOben},
                {"lblUnten", "unten", edRandUnten}};
    int row = 0;
    for (const auto& r : rows) {
        auto* label = Named(new QLabel(QString::fromUtf8(r.caption), gbRaender), r.label);
        label->setBuddy(r.edit);
        margins->addWidget(label, row, 0);
        margins->addWidget(r.edit, row, 1);
        // The unit label takes its object name from the row's label, so lblLinks is joined by
        // lblLinksMM and no two labels share a name.
        const std::string mm = std::string(r.label) + "MM";
        margins->addWidget(Named(new QLabel(QStringLiteral("mm"), gbRaender), mm.c_str()), row, 2);
        ++row;
    }

    gbRahmen = Named(new QGroupBox(QStringLiteral("Rahmen"), this), "gbRahmen");
    cbRahmenAnzeigen = Named(new QCheckBox(QStringLiteral("Rahmen anzeigen"), gbRahmen), "cbRahmenAnzeigen");
    pwStift = Named(new TZRPenWidthButton(gbRahmen), "pwStift");
    pwStift->setFixedSize(TZRPenWidthButton::kSize);
    pwStift->SetPenWidth(0.1);
    cpStift = Named(new TZRColorPopupButton(gbRahmen), "cpStift");
    cpStift->SetColorButtonStyle(cbsPen);
    cpStift->setFixedSize(TZRColorPopupButton::kSize);
    BtnEcke = FrameKindButton(gbRahmen, "BtnEcke", QStringLiteral("Eckig"));
    BtnFase = FrameKindButton(gbRahmen, "BtnFase", QStringLiteral("Abgeschrägt"));
    BtnRund = FrameKindButton(gbRahmen, "BtnRund", QStringLiteral("Abgerundet"));
    sbRahmen = new QButtonGroup(this);
    // The ids are one above the frame kind: 1, 2 and 3 stand for the kinds 0, 1 and 2. The
    // idClicked handler below subtracts the 1 again, so both places must change together.
    sbRahmen->addButton(BtnEcke, 1);
    sbRahmen->addButton(BtnFase, 2);
    sbRahmen->addButton(BtnRund, 3);
    lblRadius = Named(new QLabel(QStringLiteral("Radius:"), gbRahmen), "lblRadius");
    edRadius = RTFDialogFloatEdit(gbRahmen, "edRadius", 2);
    lblRadius->setBuddy(edRadius);
    lblRadiusMM = Named(new QLabel(QStringLiteral("mm"), gbRahmen), "lblRadiusMM");
    auto* frame = new QGridLayout(gbRahmen);
    frame->addWidget(cbRahmenAnzeigen, 0, 0, 1, 3);
    auto* pen = new QHBoxLayout;
    pen->addWidget(pwStift);
    pen->addWidget(cpStift);
    pen->addStretch(1);
    frame->addLayout(pen, 1, 0, 1, 3);
    frame->addWidget(BtnEcke, 2, 0);
    frame->addWidget(BtnFase, 2, 1);
    frame->addWidget(BtnRund, 2, 2);
    auto* radius = new QHBoxLayout;
    radius->addWidget(lblRadius);
    radius->addWidget(edRadius);
    radius->addWidget(lblRadiusMM);
    radius->addStretch(1);
    frame->addLayout(radius, 3, 0, 1, 3);

    BtnDBFeldEinfuegen = Named(new QPushButton(QStringLiteral("Datenbankfeld einfügen"), this), "BtnDBFeldEinfuegen");
    BtnDBFeldEinfuegen->hide();
    pmDBFelder = Named(new QMenu(this), "pmDBFelder");
    MarkAsData(pmDBFelder);
    BtnTextbaustein = Named(new QPushButton(QStringLiteral("Textbausteine"), this), "BtnTextbaustein");
    BtnTextbaustein->hide();  // made hidden, and nothing shows it
    BtnAudioCD = Named(new QPushButton(QStringLiteral("Audio-CD einlesen"), this), "BtnAudioCD");
    // Asked once, while the dialog is built; a later change in the main window does not reach a
    // dialog that already exists.
    BtnAudioCD->setVisible(TrackTableCommandShown());
    RunTrackImport = [](TDlgTrackEinlesen& import) { return import.exec() == QDialog::Accepted; };
    auto* extras = new QVBoxLayout;
    extras->addWidget(BtnAudioCD);
    extras->addWidget(BtnDBFeldEinfuegen);
    extras->addWidget(BtnTextbaustein);
    extras->addStretch(1);
    auto* lower = new QHBoxLayout;
    lower->addWidget(gbRaender);
    lower->addWidget(gbRahmen);
    lower->addLayout(extras);
    lower->addStretch(1);
    layout_->addLayout(lower);
    FinishLayout();

    // idClicked answers to the user's clicks and not to setChecked, so SetFrameKind can press a
    // button without calling itself again.
    connect(sbRahmen, &QButtonGroup::idClicked, this, [this](int id) { SetFrameKind(static_cast<uint8_t>(id - 1)); });
    connect(cbRahmenAnzeigen, &QCheckBox::clicked, this, [this] { cbRahmenAnzeigenClick(); });
    cpStift->OnMenuButtonClick = [this](int) {
        // The picker works on a local copy, and the button takes the new colour only when
        // PickColor returns true. Cancelling leaves the pen colour as it was.
        gdi::Color color = static_cast<gdi::Color>(cpStift->Color());
        if (PickColor(color, this)) cpStift->SetColor(static_cast<int32_t>(color));
    };
    // The signal comes with each change of the text, typed or picked from the list. Typing 150
    // into an empty box therefore passes 1, 15 and 150 to the editor in turn.
    connect(cbZoom, &QComboBox::currentTextChanged, this, [this] { cbZoomChange(); });
    cbZoom->TakeReturn([this] { cbZoomChange(); });
    connect(BtnDBFeldEinfuegen, &QPushButton::clicked, this,
            [this] { pmDBFelder->popup(BtnDBFeldEinfuegen->mapToGlobal(QPoint(0, 0))); });
    connect(BtnTextbaustein, &QPushButton::clicked, this, [this] { BtnTextbausteinClick(); });
    connect(BtnAudioCD, &QPushButton::clicked, this, [this] { BtnAudioCDClick(); });
    // The text's own hook uses the filter for opened text, the core's hook below the stricter one
    // for pasted text. Exchanging the two would take away a blue underline the user had set as
    // soon as the text is opened again.
    rtf->Text().OnBeforePasteEvent = [this](TRtCustomRtfEditClass*, bool&, TParagraph*& chain) {
        FilterReadLooks(rtf->Text(), chain, FilterOpenedAttr);
    };
    rtf->Core().OnBeforePasteEvent = [this](bool&, TParagraph*& chain) { rtfBeforePasteEvent(chain); };
    // The handlers run once by hand to bring dependent controls in line with the initial values:
    // kind 0 disables the radius, the unchecked box disables the pen. The zoom needs it too,
    // because 100% was selected before its signal was connected.
    SetFrameKind(0);
    cbRahmenAnzeigenClick();
    cbZoomChange();
}

// The base class goes first; the pen-width button then takes the locale of the language in force
// at that moment.
void TDlgRTFText::AfterLocalize() {
    TRTFEditDialog::AfterLocalize();
    pwStift->SetLocale(Localizer().LanguageLocale());
}

// Only reads the record, so a caller that skips GetProperties after a cancel still has its old
// values.
void TDlgRTFText::SetProperties(const TRTFTextDlgProperties& values) {
    Properties = values.Properties;
    SetRTF(values.RTF);
    ShowAlignment(values.Alignment);
    SetFrameKind(values.FrameKind);
    cbRahmenAnzeigen->setChecked(values.FrameShown);
    cpStift->SetColor(values.PenColor);
    pwStift->SetPenWidth(values.PenWidth);
    edRandLinks->SetValue(values.Left);
    edRandRechts->SetValue(values.Right);
    edRandOben->SetValue(values.Top);
    edRandUnten->SetValue(values.Bottom);
    edRadius->SetValue(values.CornerSize);
    // setChecked gives no clicked signal, so the enabled state of the pen controls has to be
    // renewed here.
    cbRahmenAnzeigenClick();
    SetDataSetFields(values.HasDataSet, values.DataSetFields);
}

// Reads disabled controls as well: pen colour and width come back while the frame is switched off,
// and the corner size while the corners are plain. Switching the frame on again later thus finds
// its old look. Alignment and the data-set fields of the record are not written here.
void TDlgRTFText::GetProperties(TRTFTextDlgProperties& values) {
    values.RTF = TakeRTF();
    values.Properties = Properties;
    values.FrameShown = cbRahmenAnzeigen->isChecked();
    values.FrameKind = FrameKind;
    values.PenColor = cpStift->Color();
    values.PenWidth = static_cast<float>(pwStift->PenWidth());
    values.Left = edRandLinks->GetValue();
    values.Top = edRandOben->GetValue();
    values.Right = edRandRechts->GetValue();
    values.Bottom = edRandUnten->GetValue();
    values.CornerSize = static_cast<float>(edRadius->GetValue());
}

// The one place that changes the frame kind, so that the field, the pressed button and the radius
// controls agree. A value above 2 becomes 0 before it is used as an index into the three buttons;
// without that the array would be read past its end.
void TDlgRTFText::SetFrameKind(uint8_t kind) {
    if (kind > 2) kind = 0;
    FrameKind = kind;
    QToolButton* buttons[] = {BtnEcke, BtnFase, BtnRund};
    buttons[kind]->setChecked(true);
    const bool corners = kind != 0;
    lblRadius->setEnabled(corners);
    lblRadiusMM->setEnabled(corners);
    edRadius->setEnabled(corners);
}

// Only the pen follows the check box. The corner buttons stay usable without a frame, and the
// radius depends on SetFrameKind alone.
void TDlgRTFText::cbRahmenAnzeigenClick() {
    const bool shown = cbRahmenAnzeigen->isChecked();
    cpStift->setEnabled(shown);
    pwStift->setEnabled(shown);
}

// Blanks are trimmed before and after the percent sign is cut, so "150 % " gives 150. Empty text,
// a fraction such as 12.5, zero, a negative number and a number too large for an int all fall back
// to 100.
void TDlgRTFText::cbZoomChange() {
    QString text = cbZoom->currentText().trimmed();
    if (text.endsWith(u'%')) text.chop(1);
    bool number = false;
    const int zoom = text.trimmed().toInt(&number);
    rtf->SetZooming(number && zoom > 0 ? zoom : 100);
}

// Rebuilds the menu from scratch; clearing it deletes the old actions and their connections with
// them. Each new action captures its own copy of the name, because the caller's list may be gone
// when the user picks an entry. The menu shows the Unicode form, while the insertion uses the
// original bytes.
void TDlgRTFText::SetDataSetFields(bool hasDataSet, const std::vector<std::string>& names) {
    pmDBFelder->clear();
    for (const std::string& name : names) {
        QAction* item = pmDBFelder->addAction(AnsiToUnicode(name));
        connect(item, &QAction::triggered, this, [this, name] { InsertDataSetField(name); });
    }
    BtnDBFeldEinfuegen->setVisible(hasDataSet && !names.empty());
}

void TDlgRTFText::InsertDataSetField(const std::string& name) {
    rtf->SetSelText(FieldRTF(name));
    rtf->setFocus();
}

// A cancelled choice returns before the load format is touched. Otherwise the format is switched
// to ANSI just for the plain snippet and then put back, since leaving it set would carry over to
// later loads, which may hold RTF.
void TDlgRTFText::BtnTextbausteinClick() {
    std::string snippet;
    if (!ChooseTextbaustein(snippet, QApplication::activeWindow())) return;
    const std::string format = rtf->Core().TextLoadFormat();
    rtf->Core().SetTextLoadFormat("ANSI");
    rtf->SetSelText(snippet);
    rtf->Core().SetTextLoadFormat(format);
    rtf->setFocus();
}

// The drive is checked before the import dialog is created, so a missing disc or a data disc ends
// with the message alone. The import object outlives its modal run, which is why its table can
// still be read afterwards.
void TDlgRTFText::BtnAudioCDClick() {
    const TCDInfo disc;
    if (!disc.IsMediaPresent() || !disc.IsFirstTrackAudio()) {
        QMessageBox::information(this, ApplicationTitle(), LocalizedText("IDS_RTFDLGMSG1"));
        return;
    }
    TDlgTrackEinlesen import(this);
    if (!RunTrackImport(import)) return;
    rtf->Core().InsertText(TrackListText(import));
    rtf->setFocus();
}

// The link mark is resolved first, then the hidden flag of the resulting style is tested. Hidden
// text keeps afsHidden and gains afsDelete.
void TDlgRTFText::FilterOpenedAttr(uint32_t& style, uint8_t& colorIndex, int32_t blueIndex) {
    ReadLinkMarkAsLabelPrintsIt(style, colorIndex, blueIndex);
    if (style & afsHidden) style |= afsDelete;
}

// The test for blue underlining works on what the opened-text filter leaves behind, so that filter
// must run first. With blueIndex 2, an underlined run of colour 2 ends as colour 0 without
// underline, while an underlined run of colour 3 stays as it is. A negative blueIndex matches no
// run.
void TDlgRTFText::FilterPastedAttr(uint32_t& style, uint8_t& colorIndex, int32_t blueIndex) {
    FilterOpenedAttr(style, colorIndex, blueIndex);
    if (blueIndex >= 0 && colorIndex == blueIndex && (style & afsUnderline)) {
        colorIndex = 0;
        style &= ~afsUnderline;
    }
}

void TDlgRTFText::rtfBeforePasteEvent(TParagraph* chain) { FilterReadLooks(rtf->Text(), chain, FilterPastedAttr); }
