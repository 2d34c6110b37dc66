#include "figures/widgets/RTFEditDialog.h"

#include "controls/DialogButtons.h"
#include "controls/QDXTBComboBox.h"
#include "controls/ZRColorPopupButton.h"
#include "figures/FigureDialogs.h"
#include "figures/RTFText.h"
#include "figures/widgets/PropertyPageContainer.h"
#include "figures/widgets/RichTextLookBar.h"
#include "foundation/Codepage1252.h"
#include "foundation/Localizer.h"
#include "foundation/RGBHSL.h"
#include "foundation/widgets/DialogStyle.h"
#include "foundation/widgets/NumberEntry.h"
#include "richtext/editor/RtSetModeControl.h"
#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "richtext/editor/widgets/RtEditorActions.h"
#include "richtext/editor/widgets/RtLettersLeftOutNote.h"
#include "richtext/model/CharacterAttr.h"
#include "shapes/widgets/CharMapDlg.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

QToolButton* RTFStyleButton(QWidget* parent, const char* name, const QString& hint) {
    auto* button = Named(new QToolButton(parent), name);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setFixedSize(24, 22);
    return button;
}

}  // namespace

TRTFEditDialog::TRTFEditDialog(QWidget* parent) : TCloseQueryDialog(parent) {
    AssignStatusFont(this);
    rtf = Named(new TRtCustomRtfEdit(this), "rtf");
    PrepareLabelTextEditor(rtf->Core());
    rtf->setMinimumSize(420, 220);
    HandNewTextLook(rtf->Core(), NewTextLook());
    // Lines wrap at the box, so the text never needs a sideways scroll bar.
    rtf->Core().SetWordWrap(true);
    // The label's text draws no pictures: none is pasted into it.
    rtf->Core().ClipboardOptions |= rtcoDontPasteGraphics;
    // A link read in, opened or pasted, shows as the label prints it.
    rtf->Text().OnBeforePasteEvent = [this](TRtCustomRtfEditClass*, bool&, TParagraph*& chain) {
        FilterReadLooks(rtf->Text(), chain, ReadLinkMarkAsLabelPrintsIt);
    };

    cbFont = Named(new TQDXTBFontComboBox(this), "cbFont");
    cbFont->SetPreviewText(QStringLiteral("Franz jagt im komplett verwahrlosten Taxi quer durch Bayern"));
    cbFont->setFixedWidth(170);
    cbSize = Named(new TQDXTBComboBox(this), "cbSize");
    cbSize->setEditable(true);
    cbSize->addItems(SizeList());
    cbSize->setFixedWidth(52);
    cbFont->setToolTip(QStringLiteral("Schriftart"));
    cbSize->setToolTip(QStringLiteral("Schriftgröße"));
    BtnFett = RTFStyleButton(this, "BtnFett", QStringLiteral("Fett"));
    BtnKursiv = RTFStyleButton(this, "BtnKursiv", QStringLiteral("Kursiv"));
    BtnUnderline = RTFStyleButton(this, "BtnUnderline", QStringLiteral("Unterstrichen"));
    colpopFont = Named(new TZRColorPopupButton(this), "colpopFont");
    colpopFont->SetColorButtonStyle(cbsFont);
    colpopFont->setToolTip(QStringLiteral("Textfarbe"));
    BtnSonderzeichen = Named(new QPushButton(QStringLiteral("Sonderzeichen einfügen..."), this), "BtnSonderzeichen");
    BtnSonderzeichen->setAutoDefault(false);

    toolbar_ = new QHBoxLayout;
    toolbar_->setSpacing(2);
    toolbar_->addWidget(cbFont);
    toolbar_->addWidget(cbSize);
    toolbar_->addWidget(BtnFett);
    toolbar_->addWidget(BtnKursiv);
    toolbar_->addWidget(BtnUnderline);
    toolbar_->addWidget(colpopFont);
    toolbar_->addWidget(BtnSonderzeichen);
    toolbar_->addStretch(1);
    layout_ = new QVBoxLayout(this);
    layout_->addLayout(toolbar_);
    layout_->addWidget(rtf, 1);
    LettersNote = Named(new TRtLettersLeftOutNote(this), "LettersNote");
    LettersNote->Follow(*rtf);
    layout_->addWidget(LettersNote);
    BuildContextMenu();

    connect(cbFont, &QComboBox::activated, this, [this] { cbFontChange(); });
    connect(cbSize, &QComboBox::activated, this, [this] { cbSizeChange(); });
    // Enter in a box takes its value and leaves the dialog open.
    cbSize->TakeReturn([this] { cbSizeChange(); });
    cbFont->AllowTypedNames([this] { cbFontChange(); });
    connect(BtnFett, &QToolButton::clicked, this, [this](bool down) { StyleButtonClick(afsBold, down); });
    connect(BtnKursiv, &QToolButton::clicked, this, [this](bool down) { StyleButtonClick(afsItalic, down); });
    connect(BtnUnderline, &QToolButton::clicked, this, [this](bool down) { StyleButtonClick(afsUnderline, down); });
    colpopFont->OnColorChange = [this](int32_t color) { colpopFontColorChange(color); };
    colpopFont->OnMenuButtonClick = [this](int) {
        gdi::Color color = static_cast<gdi::Color>(colpopFont->Color());
        if (!PickColor(color, this)) return;
        colpopFont->SetColor(static_cast<int32_t>(color));
        colpopFontColorChange(static_cast<int32_t>(color));
    };
    AddStyleKeys(*this, LookBar());
    rtf->Text().OnGetAttrColor = [](TRtAttrColorQuery& query) { query.color = DisplayColor(query.color); };
    TRtRTFTextPaint& text = rtf->Text();
    for (TCharacterAttr* look : {&text.InsertPointAttr, &text.HiddenTextAttr, &text.AutomaticTextAttr,
                                 &text.HyperlinkTextAttr, &text.ProtectedTextAttr, &text.BookmarkTextAttr,
                                 &text.FieldObjectTextAttr}) {
        look->SetUseOnGetAttrColorEvent(true);  // special text is shown no lighter either
    }
    connect(BtnSonderzeichen, &QPushButton::clicked, this, [this] { BtnSonderzeichenClick(); });
    rtf->Attributes().OnCharacterAttrChange = [this] { SyncToolbar(); };
    rtf->Core().OnSelectionChange = [this] { SyncToolbar(); };
    // Undo and redo change the text without moving the cursor by a key: the
    // tool bar shows the look at the cursor after every change.
    connect(rtf, &TRtCustomRtfEdit::Changed, this, [this] { SyncToolbar(); });
    // Escape in the editor closes the dialog as Cancel, as in every other box.
    rtf->installEventFilter(this);
}

TRTFEditDialog::~TRTFEditDialog() {
    rtf->Attributes().OnCharacterAttrChange = nullptr;
    rtf->Core().OnSelectionChange = nullptr;
    disconnect(rtf, nullptr, this, nullptr);
}

void TRTFEditDialog::BuildContextMenu() {
    pmRTFFeld = Named(new QMenu(this), "pmRTFFeld");
    // The items carry the dialog's own captions, which the language files translate.
    auto add = [this](TScribenCustomAction* action, const char* name, const QString& caption) {
        Named(action, name);
        action->setText(caption);
        action->SetControl(rtf);
        pmRTFFeld->addAction(action);
        return action;
    };
    TScribenCustomAction* undo = add(new TRtAUndo(pmRTFFeld), "mnuRTFRueckgaengig", QStringLiteral("Rückgängig"));
    pmRTFFeld->addSeparator();
    TScribenCustomAction* others[] = {
        add(new TRtACut(pmRTFFeld), "mnuRTFAusschneiden", QStringLiteral("Ausschneiden")),
        add(new TRtACopy(pmRTFFeld), "mnuRTFKopieren", QStringLiteral("Kopieren")),
        add(new TRtAPaste(pmRTFFeld), "mnuRTFEinfuegen", QStringLiteral("Einfügen")),
        add(new TRtADeleteText(pmRTFFeld), "mnuRTFLoeschen", QStringLiteral("Löschen"))};
    pmRTFFeld->addSeparator();
    TScribenCustomAction* all = add(new TRtASellAll(pmRTFFeld), "mnuRTFAllesMarkieren", QStringLiteral("Alles markieren"));
    rtf->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rtf, &QWidget::customContextMenuRequested, this, [this, undo, others, all](const QPoint& at) {
        // The items offer what the editor can do now: undo only with something
        // to undo, cut and copy with a selection, paste with a text to paste.
        const QClipboard* clipboard = QGuiApplication::clipboard();
        rtf->Commands().UpdateEditState(!rtf->ReadOnly() && clipboard && rtf->Core().CanPasteFrom(clipboard->mimeData()));
        undo->Update();
        for (TScribenCustomAction* action : others) action->Update();
        all->Update();
        pmRTFFeld->popup(rtf->mapToGlobal(at));
    });
}

void TRTFEditDialog::FinishLayout() {
    AddOkCancel(this, layout_, BtnOK, BtnAbbrechen);
}

void TRTFEditDialog::accept() {
    if (!::FormCloseQuery(this)) return;
    // OK without an edit hands the text back as it came, in its own writing
    // and with the look it came with: the figure stays as it was.
    const bool edited = rtf->Core().Modified();
    // A label text larger than a document takes back stays here to be made
    // smaller: stored, it would keep the whole document from opening again.
    std::string rtf = edited ? GetRTF() : handedRTF_;
    if (rtf.size() > TRTFText::kMaxRTFBytes) {
        ShowFigureWarning(LocalizedFormat("IDS_TEXTTOOLARGEEDIT", {int64_t{TRTFText::kMaxRTFBytes >> 20}}));
        return;
    }
    acceptedRTF_ = std::move(rtf);
    if (edited) TakeProperties();
    TCloseQueryDialog::accept();
}

QStringList TRTFEditDialog::SizeList() {
    QStringList sizes;
    for (int s = 2; s <= 12; ++s) sizes << QString::number(s);
    for (int s = 14; s <= 36; s += 2) sizes << QString::number(s);
    for (int s = 40; s <= 64; s += 4) sizes << QString::number(s);
    for (int s : {72, 80, 88, 96}) sizes << QString::number(s);
    return sizes;
}

void TRTFEditDialog::SetRTF(const std::string& text) {
    acceptedRTF_.reset();
    TRtEditorCore& editor = rtf->Core();
    // The tool bar is brought up to date once, when the text is in place.
    const bool updating = Updating;
    Updating = true;
    // The editor types in the dialog's look for a new text whenever it is
    // empty: opened so, or emptied by keys, a cut or an undo.
    HandNewTextLook(editor, NewTextLook());
    editor.Clear();
    try {
        editor.SetText(text);
    } catch (...) {
        Updating = updating;
        throw;
    }
    // The tool bar shows the look of the first character.
    editor.CancelSelection();
    editor.KeyDown(Qt::Key_Home, Qt::ControlModifier);
    editor.UpdateInsertAttr();
    editor.SelectAll();
    // What OK hands back while the text is not edited.
    handedRTF_ = text;
    editor.SetModified(false);
    Updating = updating;
    SyncToolbar();
}

TRTFProperty TRTFEditDialog::NewTextLook() const {
    TRTFProperty look = Properties;
    if (look.FontName.empty()) look.FontName = "Arial";
    if (look.Size <= 0) look.Size = 12;
    return look;
}

std::string TRTFEditDialog::GetRTF() {
    return acceptedRTF_ ? *acceptedRTF_ : rtf->Core().GetText();
}

std::string TRTFEditDialog::TakeRTF() {
    if (!acceptedRTF_) return GetRTF();
    std::string taken = std::move(*acceptedRTF_);
    acceptedRTF_.reset();
    return taken;
}

void TRTFEditDialog::ShowAlignment(uint8_t alignment) {
    TRtEditorCore& editor = rtf->Core();
    editor.SelectAll();
    rtf->Attributes().SetAlignment(std::min<uint8_t>(alignment, paralBlock));
    editor.Text().ClearUndo();
    editor.SetModified(false);
}

TRichTextLookBar TRTFEditDialog::LookBar() const {
    return {cbFont, cbSize, colpopFont, BtnFett, BtnKursiv, BtnUnderline};
}

void TRTFEditDialog::SyncToolbar() {
    if (Updating) return;
    Updating = true;
    ShowRichTextLook(rtf->Attributes(), LookBar());
    Updating = false;
}

void TRTFEditDialog::cbFontChange() {
    if (Updating) return;
    const std::optional<std::string> name = ChosenFontName(*cbFont);
    if (!name) return;
    rtf->Attributes().SetFontName(*name);
    rtf->setFocus();
}

void TRTFEditDialog::cbSizeChange() {
    if (Updating) return;
    // An empty box, as a selection of several sizes shows it, keeps every size.
    if (cbSize->currentText().trimmed().isEmpty()) {
        SyncToolbar();
        rtf->setFocus();
        return;
    }
    const std::optional<int32_t> points = ReadWholeNumber(*cbSize, cbSize->currentText(), 1, TRtSetModeControl::kMaxPoints);
    if (!points) return;
    rtf->Attributes().SetSize(*points);
    rtf->setFocus();
}

void TRTFEditDialog::StyleButtonClick(uint32_t bit, bool down) {
    if (Updating) return;
    // Only this style changes: a selection of several looks keeps the others.
    rtf->Attributes().SetStyleBits(bit, down);
}

void TRTFEditDialog::colpopFontColorChange(int32_t color) {
    if (Updating || color < 0) return;
    TRtSetModeControl& attributes = rtf->Attributes();
    try {
        attributes.SetColor(attributes.RGBToColorIndex(static_cast<uint32_t>(color), true));
    } catch (const EInvalidRtColor&) {
        // The colour table is full: the text keeps its colour.
    }
}

gdi::Color TRTFEditDialog::DisplayColor(gdi::Color color) {
    constexpr double kMaxLightness = 0.86;
    TRGBHSL model(color);
    if (model.Luminance() <= kMaxLightness) return color;
    model.SetLuminance(kMaxLightness);
    return model.GetColor();
}

void TRTFEditDialog::BtnSonderzeichenClick() {
    rtf->setFocus();
    if (CharMapDlg == nullptr) {
        CharMapDlg = new TCharMapDlg(this, AnsiToUnicode(rtf->Attributes().GetFontName()));
        CharMapDlg->OnInsertChar = [this](QObject*, const QString& fontName, int charCode) {
            InsertSpecialChar(fontName, charCode);
        };
    }
    CharMapDlg->show();
    CharMapDlg->raise();
}

void TRTFEditDialog::InsertSpecialChar(const QString& fontName, int charCode) {
    if (charCode < 1 || charCode > 255) return;
    TRtSetModeControl& attributes = rtf->Attributes();
    const std::string typingFont = attributes.GetFontName();
    attributes.SetFontName(UnicodeToAnsi(fontName));
    rtf->Core().InsertText(std::string(1, static_cast<char>(charCode)));
    attributes.SetFontName(typingFont);
    rtf->setFocus();
}

void TRTFEditDialog::TakeProperties() {
    Properties = FirstCharacterLook(rtf->Core(), rtf->Attributes());
    rtf->Core().SelectAll();
}

void TRTFEditDialog::showEvent(QShowEvent* event) {
    TCloseQueryDialog::showEvent(event);
    acceptedRTF_.reset();  // shown again, the text may change
    SyncToolbar();
    rtf->setFocus();
}

bool TRTFEditDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == rtf && key == Qt::Key_Escape && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            reject();
            return true;
        }
    }
    return TCloseQueryDialog::eventFilter(watched, event);
}

void TRTFEditDialog::AfterLocalize() {
    const TLocalizer& localizer = Localizer();
    BtnFett->setIcon(QIcon(QPixmap::fromImage(localizer.GetBoldGlyph())));
    BtnKursiv->setIcon(QIcon(QPixmap::fromImage(localizer.GetItalicGlyph())));
    BtnUnderline->setIcon(QIcon(QPixmap::fromImage(localizer.GetUnderlineGlyph())));
}
