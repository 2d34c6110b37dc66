/*
 * Lets the user pick a label sheet and its orientation from a list, with a live preview. FillList
 * builds one TEtikett per entry, and row i of the list belongs to entries_[i] throughout. A change
 * of selection runs lbEtikettClick, which loads the sheet's orientation into the radio buttons;
 * rgAusrichtungClick writes the buttons back to the sheet and repaints the preview. The two entry
 * functions at the end run the dialog and hand out a copy, since the sheets themselves die with
 * it.
 */
#include "document/widgets/DlgSelEtikett.h"

#include "document/Etikett.h"
#include "document/widgets/DlgDefEtikett.h"
#include "foundation/Codepage1252.h"
#include "foundation/Debug.h"
#include "foundation/Localizer.h"
#include "foundation/ScaleCanvas.h"
#include "foundation/ZRRegIniFile.h"
#include "foundation/widgets/DialogStyle.h"
#include "platform/gdi/BitmapCanvas.h"

#include <QtGui/QPainter>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QVBoxLayout>


namespace {

// Every built-in entry carries this same text. As a number it lies below
// kFirstUserLabelTypeNumber, which is how the handlers tell built-in entries from the user's own.
constexpr const char* kBuiltInEntryText = "1";
constexpr const char* kGeneralSection = "Allgemein";
constexpr const char* kDefaultTypeValue = "DefVorlage";

gdi::Color ColorOf(const QColor& c) { return gdi::Rgb(c.red(), c.green(), c.blue()); }

// Rows of 16 pixels; the name 3 pixels from the left and 1 from the top.
class TEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The width still comes from the base class, so long names can be scrolled to; just the height
    // is fixed.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), TDlgSelEtikett::kItemHeight};
    }

    // Paints the whole row itself without calling the base class, so there is no focus frame, icon
    // or check mark.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        painter->setFont(option.font);
        const QRect text = option.rect.adjusted(3, 1, 0, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, index.data().toString());
    }
};

// The reduced drawing of the selected sheet.
class TPreviewBox : public QWidget {
public:
    explicit TPreviewBox(TDlgSelEtikett* dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {
        setObjectName(QStringLiteral("pbVorschau"));
        setFixedSize(TDlgSelEtikett::kPreviewSize, TDlgSelEtikett::kPreviewSize);
    }

protected:
    // Nothing is cached: each paint renders the sheet as it is now. A handler that has changed the
    // sheet therefore needs no more than pbVorschau->update().
    void paintEvent(QPaintEvent*) override {
        const gdi::Bitmap picture = dialog_->RenderPreview(width(), height(), ColorOf(palette().color(QPalette::Window)));
        QPainter painter(this);
        painter.drawImage(0, 0, picture.image());
    }

private:
    TDlgSelEtikett* dialog_;
};

}  // namespace

TDlgSelEtikett::TDlgSelEtikett(QWidget* parent) : TLocalizerDialog(parent) {
    AssignStatusFont(this);
    // The order matters: FillList adds rows to the list widget made here, and SelectEntry needs
    // both the entries and the radio buttons.
    BuildWindow();
    FillList();
    SelectEntry(0);
    cmdNeu->hide();
    cmdAendern->hide();
    cmdLoeschen->hide();
    // The stored value is a position in the list, which may have become shorter since. An index
    // outside the list leaves entry 0 selected.
    const int remembered = Settings().ReadInteger(kGeneralSection, kDefaultTypeValue, 0);
    if (remembered >= 0 && remembered < EntryCount()) SelectEntry(remembered);

    EditDefinition = [this](TLabelTypeDefinition& definition) { return EditLabelTypeDefinition(definition, this); };
    Confirm = [this](const QString& question) {
        return QMessageBox::question(this, LocalizedText("IDS_mtConfimation"), question,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    // The list shows the sheets' names, set by the dialog itself.
    Localizer().AddExportExclusion(QStringLiteral("TDlgSelEtikett"), QStringLiteral("lbEtikett"), QStringLiteral("Items"));
    Localize();
}

// Defined here, where TEtikett is complete; the header only declares it, and the unique_ptr in
// each entry has to delete it.
TDlgSelEtikett::~TDlgSelEtikett() = default;

void TDlgSelEtikett::BuildWindow() {
    setWindowTitle(QStringLiteral("Vorlagentyp wählen"));
    lbEtikett = Named(new QListWidget(this), "lbEtikett");
    // The view does not take ownership of its delegate, so the list is made its parent.
    lbEtikett->setItemDelegate(new TEntryDelegate(lbEtikett));
    lbEtikett->setUniformItemSizes(true);
    lbEtikett->setMinimumSize(480, 280);

    rgAusrichtung = Named(new QGroupBox(QStringLiteral("Ausrichtung"), this), "rgAusrichtung");
    rbHochformat = Named(new QRadioButton(QStringLiteral("&Hochformat"), rgAusrichtung), "rbHochformat");
    rbQuerformat = Named(new QRadioButton(QStringLiteral("&Querformat"), rgAusrichtung), "rbQuerformat");
    // The ids 0 and 1 are the values of OrientationIndex.
    auto* orientations = new QButtonGroup(rgAusrichtung);
    orientations->addButton(rbHochformat, 0);
    orientations->addButton(rbQuerformat, 1);
    rbHochformat->setChecked(true);
    auto* orientationLayout = new QVBoxLayout(rgAusrichtung);
    orientationLayout->addWidget(rbHochformat);
    orientationLayout->addWidget(rbQuerformat);

    gbVorschau = Named(new QGroupBox(QStringLiteral("Vorschau"), this), "gbVorschau");
    pbVorschau = new TPreviewBox(this, gbVorschau);
    auto* previewLayout = new QVBoxLayout(gbVorschau);
    previewLayout->addWidget(pbVorschau, 0, Qt::AlignCenter);

    BtnOK = Named(new QPushButton(QStringLiteral("OK"), this), "BtnOK");
    BtnOK->setDefault(true);
    BtnAbbrechen = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "BtnAbbrechen");
    BtnOeffnen = Named(new QPushButton(QStringLiteral("Öffnen..."), this), "BtnOeffnen");
    BtnOeffnen->hide();
    cmdNeu = Named(new QPushButton(QStringLiteral("&Neu..."), this), "cmdNeu");
    cmdAendern = Named(new QPushButton(QStringLiteral("&Ändern..."), this), "cmdAendern");
    cmdLoeschen = Named(new QPushButton(QStringLiteral("&Löschen"), this), "cmdLoeschen");
    // Buttons in a QDialog are auto-default unless told otherwise and would take over Enter when
    // focused. With this off, Enter stays with OK.
    for (QPushButton* b : {BtnAbbrechen, BtnOeffnen, cmdNeu, cmdAendern, cmdLoeschen}) b->setAutoDefault(false);

    auto* side = new QVBoxLayout;
    side->addWidget(rgAusrichtung);
    side->addWidget(gbVorschau);
    side->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(lbEtikett, 1);
    body->addLayout(side);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnOeffnen, cmdNeu, cmdAendern, cmdLoeschen}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbrechen);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);

    // A click makes the row current before it selects it; the selection is what counts.
    connect(lbEtikett, &QListWidget::itemSelectionChanged, this, [this] { lbEtikettClick(); });
    connect(lbEtikett, &QListWidget::itemDoubleClicked, this, [this] { BtnOKClick(); });
    // idClicked comes from clicks, not from setChecked, so SetOrientationIndex has to call the
    // handler itself.
    connect(orientations, &QButtonGroup::idClicked, this, [this] { rgAusrichtungClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnAbbrechen, &QPushButton::clicked, this, [this] { reject(); });
    connect(BtnOeffnen, &QPushButton::clicked, this, [this] { BtnOeffnenClick(); });
    connect(cmdNeu, &QPushButton::clicked, this, [this] { cmdNeuClick(); });
    connect(cmdAendern, &QPushButton::clicked, this, [this] { cmdAendernClick(); });
    connect(cmdLoeschen, &QPushButton::clicked, this, [this] { cmdLoeschenClick(); });
}

// The built-in types must come first and in the order of BuiltInLabelTypes, because AfterLocalize
// matches entries and types by index.
void TDlgSelEtikett::FillList() {
    for (const TBuiltInLabelType& type : BuiltInLabelTypes()) {
        auto sheet = std::make_unique<TEtikett>();
        AssignBuiltInLabelType(*sheet, type);
        AddEntry(kBuiltInEntryText, std::move(sheet));
    }
    std::vector<std::string> names;
    Settings().ReadSection(kUserLabelTypeSection, names);
    for (const std::string& name : names) {
        auto sheet = std::make_unique<TEtikett>();
        // A value that does not load gets no entry, so an entry's position says nothing about its
        // number; the number is kept in Text.
        if (sheet->LoadFromSettings(kUserLabelTypeSection, name)) AddEntry(name, std::move(sheet));
    }
}

void TDlgSelEtikett::AddEntry(std::string text, std::unique_ptr<TEtikett> sheet) {
    // The row is added before the sheet is moved away in the next line. Both containers must grow
    // together, or indices would point to the wrong sheet.
    lbEtikett->addItem(LabelTypeDisplayName(*sheet));
    entries_.push_back({std::move(text), std::move(sheet)});
}

void TDlgSelEtikett::AfterLocalize() {
    // The built-in types are named in the current language.
    const auto types = BuiltInLabelTypes();
    // The second bound covers a list that holds fewer entries than there are built-in types, such
    // as one not yet filled. The user's entries behind the built-in ones keep their names.
    for (size_t i = 0; i < types.size() && i < entries_.size(); ++i) {
        entries_[i].Sheet->SetName(BuiltInLabelTypeName(types[i]));
        lbEtikett->item(static_cast<int>(i))->setText(LabelTypeDisplayName(*entries_[i].Sheet));
    }
    pbVorschau->update();
}

// In Qt the current row need not be selected, so both are checked. The row is also held against
// entries_, because the result is used as an index into it.
int TDlgSelEtikett::SelectedIndex() const {
    const int row = lbEtikett->currentRow();
    return row >= 0 && row < EntryCount() && lbEtikett->item(row)->isSelected() ? row : -1;
}

void TDlgSelEtikett::SelectEntry(int index) {
    if (index < 0 || index >= EntryCount()) return;
    {
        // With the signal blocked the handler runs exactly once, through the call below. It also
        // runs when the row was already current, in which case Qt would send no signal.
        const QSignalBlocker quiet(lbEtikett);
        lbEtikett->setCurrentRow(index);
    }
    lbEtikettClick();
}

TEtikett* TDlgSelEtikett::GetSelectedEtikett() const {
    const int index = SelectedIndex();
    return index >= 0 ? entries_[index].Sheet.get() : nullptr;
}

void TDlgSelEtikett::SelectMatching(const TEtikett& sheet) {
    // Entry 0 is the fallback when no geometry matches. Among several matches the first wins.
    SelectEntry(0);
    for (int i = 0; i < EntryCount(); ++i) {
        if (entries_[i].Sheet->IsSameGeometry(sheet)) {
            SelectEntry(i);
            return;
        }
    }
}

int TDlgSelEtikett::OrientationIndex() const { return rbQuerformat->isChecked() ? 1 : 0; }

void TDlgSelEtikett::SetOrientationIndex(int index) {
    (index != 0 ? rbQuerformat : rbHochformat)->setChecked(true);
    // Checking a button by code sends no click, so the sheet and the preview are brought up to
    // date here.
    rgAusrichtungClick();
}

void TDlgSelEtikett::ShowOpenButton() const { BtnOeffnen->show(); }

bool TDlgSelEtikett::SelectedNumber(int32_t& number) const {
    const int index = SelectedIndex();
    return index >= 0 && ParseLabelTypeNumber(entries_[index].Text, number);
}

void TDlgSelEtikett::lbEtikettClick() {
    TEtikett* sheet = GetSelectedEtikett();
    // Without a selection the buttons and the orientation keep their last state.
    if (!sheet) return;
    // This also runs rgAusrichtungClick, which writes the value back to the sheet and repaints the
    // preview, so a new selection needs no repaint of its own.
    SetOrientationIndex(sheet->Orientation != 0 ? 1 : 0);
    rgAusrichtung->setEnabled(!(sheet->Capabilities & kCapabilityOrientationLocked));
    int32_t number = 0;
    // Built-in entries fail the comparison and entries without a number fail the call before it;
    // both disable Change and Delete.
    const bool own = SelectedNumber(number) && number >= kFirstUserLabelTypeNumber;
    cmdAendern->setEnabled(own);
    cmdLoeschen->setEnabled(own);
}

void TDlgSelEtikett::rgAusrichtungClick() {
    if (TEtikett* sheet = GetSelectedEtikett()) sheet->SetOrientation(static_cast<uint8_t>(OrientationIndex()));
    pbVorschau->update();
}

void TDlgSelEtikett::BtnOKClick() {
    TEtikett* sheet = GetSelectedEtikett();
    // With nothing selected, OK and a double click leave the dialog open.
    if (!sheet) return;
    sheet->SetOrientation(static_cast<uint8_t>(OrientationIndex()));
    // Stores the list position, not the entry's number, since the built-in entries all share one
    // number. The constructor reads it back as a position.
    Settings().WriteInteger(kGeneralSection, kDefaultTypeValue, SelectedIndex());
    done(kResultOK);
}

void TDlgSelEtikett::BtnOeffnenClick() { done(kResultOpen); }

// Escape and the window's close button end in reject as well, so they give kResultCancel instead
// of QDialog's own 0.
void TDlgSelEtikett::reject() { done(kResultCancel); }

void TDlgSelEtikett::cmdNeuClick() {
    TLabelTypeDefinition definition;
    // Cancelling here leaves the settings and the list unchanged.
    if (!EditDefinition(definition)) return;
    auto sheet = std::make_unique<TEtikett>();
    ApplyLabelTypeDefinition(*sheet, definition);
    const std::string number = std::to_string(NextUserLabelTypeNumber());
    // Saved before AddEntry takes the sheet over; afterwards the local pointer is empty.
    sheet->SaveToSettings(kUserLabelTypeSection, number);
    AddEntry(number, std::move(sheet));
    SelectEntry(EntryCount() - 1);
}

void TDlgSelEtikett::cmdAendernClick() {
    int32_t number = 0;
    TEtikett* sheet = GetSelectedEtikett();
    // The same test that enables the button is repeated, because the handler is public and can be
    // called without it.
    if (!sheet || !SelectedNumber(number) || number < kFirstUserLabelTypeNumber) return;
    // The user edits a copy of the values, so the sheet changes only after the definition dialog
    // was accepted.
    TLabelTypeDefinition definition = LabelTypeDefinitionOf(*sheet);
    if (!EditDefinition(definition)) return;
    ApplyLabelTypeDefinition(*sheet, definition);
    const int index = SelectedIndex();
    // The entry keeps its number, so the edited type replaces the stored one instead of adding
    // another.
    sheet->SaveToSettings(kUserLabelTypeSection, entries_[index].Text);
    lbEtikett->item(index)->setText(LabelTypeDisplayName(*sheet));
    // The selection has not changed, so no signal comes; the handler is called to bring the
    // orientation, its lock and the preview in line with the edited sheet.
    lbEtikettClick();
}

void TDlgSelEtikett::cmdLoeschenClick() {
    int32_t number = 0;
    if (!SelectedNumber(number) || number < kFirstUserLabelTypeNumber) return;
    if (!Confirm(LocalizedText("IDS_DLGSELETIKETTMSG1"))) return;
    try {
        const int index = SelectedIndex();
        // The settings go first: if this throws, the row and the entry both remain and the error
        // is logged.
        Settings().DeleteKey(kUserLabelTypeSection, entries_[index].Text);
        // takeItem hands the item to the caller, who must delete it. The entry with the same index
        // goes right after it, which keeps rows and entries aligned.
        delete lbEtikett->takeItem(index);
        entries_.erase(entries_.begin() + index);
        SelectEntry(0);
    } catch (const std::exception& e) {
        Debug().Log(QStringLiteral("Label type not deleted: ") + QString::fromUtf8(e.what()));
    }
}

gdi::Bitmap TDlgSelEtikett::RenderPreview(int width, int height, gdi::Color background) {
    gdi::BitmapCanvas canvas(width, height);
    // Fills the area around the sheet, and is the whole picture when nothing is selected.
    canvas.FillRect({0, 0, width, height}, gdi::SolidBrush(background));
    if (TEtikett* sheet = GetSelectedEtikett()) DrawLabelTypePreview(canvas, width, height, *sheet);
    return canvas.bitmap();
}

void DrawLabelTypePreview(gdi::Canvas& canvas, int width, int height, TEtikett& sheet) {
    // Until reset, one device unit is one millimetre: the zoom alone scales.
    TScaleCanvas scale(&canvas);
    scale.Brush() = gdi::SolidBrush(gdi::Rgb(255, 255, 255));
    const bool tall = sheet.PageHeight > sheet.PageWidth;
    const float longSide = tall ? sheet.PageHeight : sheet.PageWidth;
    const float shortSide = tall ? sheet.PageWidth : sheet.PageHeight;
    // One pixel is held back so that the far edge still falls inside the box: a page 297 mm long
    // in a box of 150 pixels gets the zoom 149 / 297, about 0.50, and ends at pixel 149.
    const auto zoom = [&scale](int box, float length) { scale.SetZoom(static_cast<float>((box - 1) / double(length))); };
    // The long side runs down the box when a tall page stands or a wide one is turned.
    if (tall == (sheet.Orientation == 0)) {
        zoom(height, longSide);
        // The zoom must be set first, as the short side is measured with it. For a 210 x 297 mm
        // page in 150 pixels the short side is about 105 pixels, so the offset is about -22, half
        // the free width. Only the long side sets the zoom; in a square box such as the preview
        // the short side then fits too.
        scale.SetPhysicalOffsetX((scale.MMToPixel(shortSide) - width) / 2);
    } else {
        zoom(width, longSide);
        scale.SetPhysicalOffsetY((scale.MMToPixel(shortSide) - height) / 2);
    }
    sheet.DrawSheet(scale);
}

// ---- entry functions

TLabelTypeChoice ChooseLabelType(bool offerOpen, QWidget* parent) {
    TDlgSelEtikett dialog(parent);
    if (offerOpen) dialog.ShowOpenButton();
    TLabelTypeChoice choice;
    const int result = dialog.exec();
    if (result == TDlgSelEtikett::kResultOpen) {
        choice.Result = TLabelTypeResult::OpenDocument;
    } else if (result == TDlgSelEtikett::kResultOK && dialog.GetSelectedEtikett()) {
        choice.Result = TLabelTypeResult::Chosen;
        choice.Sheet = std::make_unique<TEtikett>();
        // The dialog's sheets are destroyed when this function returns, so the caller gets its own
        // copy, with the orientation set on OK.
        choice.Sheet->Assign(*dialog.GetSelectedEtikett());
    }
    return choice;
}

std::unique_ptr<TEtikett> ChangeLabelType(const TEtikett& current, QWidget* parent) {
    TDlgSelEtikett dialog(parent);
    dialog.SelectMatching(current);
    // Must follow SelectMatching, because selecting an entry resets the buttons to that sheet's
    // own orientation.
    dialog.SetOrientationIndex(current.Orientation != 0 ? 1 : 0);
    if (dialog.exec() != TDlgSelEtikett::kResultOK || !dialog.GetSelectedEtikett()) return nullptr;
    auto sheet = std::make_unique<TEtikett>();
    sheet->Assign(*dialog.GetSelectedEtikett());
    return sheet;
}
