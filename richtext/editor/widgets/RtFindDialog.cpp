/*
 * Runs the find and replace dialogs on top of the editor core's text finder. The dialogs hold the
 * texts and options, copy the options into the finder before each search, and leave searching,
 * selecting and replacing to the core. The replace dialog builds on the find dialog: it adds its
 * row and buttons to the inherited layouts and uses FindNext to reach the next hit. One shared
 * dialog of each kind is reused, and showing one closes the other.
 */
#include "richtext/editor/widgets/RtFindDialog.h"

#include "foundation/Localizer.h"
#include "richtext/editor/widgets/RtCustomRtfEdit.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Weak pointers, because a dialog belongs to the window that was active when it was made and is
// deleted with it. The pointer then turns null and the next Show makes a new dialog.
QPointer<TRtFindDialog> sharedFindDialog;
QPointer<TRtReplaceDialog> sharedReplaceDialog;

// The finder set up as the dialogs search: the wildcard, no attribute conditions.
TRtTextFinder& DialogFinder(TRtEditorCore& core, uint32_t options) {
    // The finder belongs to the core and keeps its settings between searches, so every field the
    // dialogs depend on is set again each time. The direction isn't among them; FindNext passes it
    // to the search.
    TRtTextFinder& f = core.Finder();
    f.Wildcard = '*';
    f.AttrSwitches = 0;
    f.WholeWord = (options & frWholeWord) != 0;
    f.MatchCase = (options & frMatchCase) != 0;
    return f;
}

}  // namespace

void TRtFindDialog::ShowActive(TRtFindDialog& dialog) {
    dialog.show();
    // An open dialog may lie behind other windows, where show alone would change nothing.
    dialog.raise();
    dialog.activateWindow();
    dialog.findEdit_->setFocus();
    // The former find text is kept but selected, so typing replaces it.
    dialog.findEdit_->selectAll();
}

// ================= find

TRtFindDialog::TRtFindDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(LocalizedText("IDS_RTFINDCAPTION"));
    findEdit_ = new QLineEdit(this);
    matchCase_ = new QCheckBox(LocalizedText("IDS_RTMATCHCASE"), this);
    wholeWord_ = new QCheckBox(LocalizedText("IDS_RTWHOLEWORD"), this);
    auto* direction = new QGroupBox(LocalizedText("IDS_RTDIRECTION"), this);
    up_ = new QRadioButton(LocalizedText("IDS_RTDIRUP"), direction);
    down_ = new QRadioButton(LocalizedText("IDS_RTDIRDOWN"), direction);
    down_->setChecked(true);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(up_);
    directionLayout->addWidget(down_);

    fields_ = new QGridLayout;
    auto* findLabel = new QLabel(LocalizedText("IDS_RTFINDWHAT"), this);
    findLabel->setBuddy(findEdit_);
    fields_->addWidget(findLabel, 0, 0);
    fields_->addWidget(findEdit_, 0, 1);
    auto* options = new QHBoxLayout;
    auto* checks = new QVBoxLayout;
    checks->addWidget(wholeWord_);
    checks->addWidget(matchCase_);
    options->addLayout(checks);
    options->addWidget(direction);
    auto* left = new QVBoxLayout;
    left->addLayout(fields_);
    left->addLayout(options);
    left->addStretch();

    findButton_ = new QPushButton(LocalizedText("IDS_RTFINDNEXT"), this);
    findButton_->setDefault(true);
    auto* close = new QPushButton(LocalizedText("IDS_RTCLOSE"), this);
    buttons_ = new QVBoxLayout;
    buttons_->addWidget(findButton_);
    buttons_->addWidget(close);
    buttons_->addStretch();
    auto* all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addLayout(buttons_);
    connect(findButton_, &QPushButton::clicked, this, [this] { FindNext(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(findEdit_, &QLineEdit::textChanged, this, [this](const QString& t) { findButton_->setEnabled(!t.isEmpty()); });
    // An empty field sends no textChanged at the start, so the button's first state is set by
    // hand.
    findButton_->setEnabled(false);
}

QString TRtFindDialog::FindText() const { return findEdit_->text(); }
void TRtFindDialog::SetFindText(const QString& text) { findEdit_->setText(text); }

uint32_t TRtFindDialog::Options() const {
    // Down with match case, for example, gives 0x01 | 0x04 = 0x05.
    return (down_->isChecked() ? frDown : 0) | (wholeWord_->isChecked() ? frWholeWord : 0) |
           (matchCase_->isChecked() ? frMatchCase : 0) | replaceAllFlag_;
}

void TRtFindDialog::SetOptions(uint32_t options) {
    // Both buttons are set because Qt won't uncheck the checked button of an exclusive pair. For
    // upwards, the first call has no effect on a checked Down, and checking Up then clears it.
    down_->setChecked(options & frDown);
    up_->setChecked(!(options & frDown));
    wholeWord_->setChecked(options & frWholeWord);
    matchCase_->setChecked(options & frMatchCase);
}

void TRtFindDialog::NotFound() {
    if (OnNotFound) {
        OnNotFound(this);
    } else {
        QMessageBox::information(this, QString(), LocalizedText("IDS_RTTEXTNOTFOUND"));
    }
}

bool TRtFindDialog::FindNext() {
    if (!editor_) return false;
    TRtEditorCore& core = editor_->Core();
    DialogFinder(core, Options());
    // The second argument asks for an upward search. ReplaceNext counts on a hit being left
    // selected.
    const bool found = core.FindText(FindText().toStdU16String(), !(Options() & frDown));
    if (!found) NotFound();
    return found;
}

TRtFindDialog& TRtFindDialog::Show(TRtCustomRtfEdit* editor) {
    if (sharedReplaceDialog && sharedReplaceDialog->isVisible()) sharedReplaceDialog->close();
    if (!sharedFindDialog) sharedFindDialog = new TRtFindDialog(QApplication::activeWindow());
    sharedFindDialog->SetEditor(editor);
    // Each opening goes back to searching down with both check boxes off; the find text stays.
    sharedFindDialog->SetOptions(frDown);
    ShowActive(*sharedFindDialog);
    return *sharedFindDialog;
}

void TRtFindDialog::Retarget(TRtCustomRtfEdit* editor) {
    if (sharedFindDialog) sharedFindDialog->SetEditor(editor);
    if (sharedReplaceDialog) sharedReplaceDialog->SetEditor(editor);
}

// ================= replace

TRtReplaceDialog::TRtReplaceDialog(QWidget* parent) : TRtFindDialog(parent) {
    setWindowTitle(LocalizedText("IDS_RTREPLACECAPTION"));
    replaceEdit_ = new QLineEdit(this);
    auto* label = new QLabel(LocalizedText("IDS_RTREPLACEWITH"), this);
    label->setBuddy(replaceEdit_);
    fields_->addWidget(label, 1, 0);
    fields_->addWidget(replaceEdit_, 1, 1);
    setTabOrder(findEdit_, replaceEdit_);
    auto* replace = new QPushButton(LocalizedText("IDS_RTREPLACE"), this);
    auto* replaceAll = new QPushButton(LocalizedText("IDS_RTREPLACEALL"), this);
    // Position 0 is Find Next, so the column reads Find Next, Replace, Replace All, Close.
    buttons_->insertWidget(1, replace);
    buttons_->insertWidget(2, replaceAll);
    connect(replace, &QPushButton::clicked, this, [this] { ReplaceNext(); });
    connect(replaceAll, &QPushButton::clicked, this, [this] { ReplaceAll(); });
    connect(findEdit_, &QLineEdit::textChanged, this, [replace, replaceAll](const QString& t) {
        replace->setEnabled(!t.isEmpty());
        replaceAll->setEnabled(!t.isEmpty());
    });
    replace->setEnabled(false);
    replaceAll->setEnabled(false);
}

QString TRtReplaceDialog::ReplaceText() const { return replaceEdit_->text(); }
void TRtReplaceDialog::SetReplaceText(const QString& text) { replaceEdit_->setText(text); }

bool TRtReplaceDialog::ReplaceNext() {
    if (!editor_) return false;
    TRtEditorCore& core = editor_->Core();
    TRtTextFinder& f = DialogFinder(core, Options());
    // Only a hit is replaced: with any other selection the next hit is found
    // first, and so it is behind a replacement that the find text matches again.
    const bool hitSelected = !SelectsLastReplacement() && core.SelectionMatches(FindText().toStdU16String());
    // FindNext has already told the user about a miss, so nothing is reported here.
    if (!hitSelected && !FindNext()) return false;
    int32_t start = 0, length = 0;
    core.Text().GetSelPosLen(start, length);
    core.ReplaceSelection(ReplaceText().toStdU16String());
    int32_t replaced = 0;
    // Read again because the new text can differ in length from the hit. A hit at 10 replaced by
    // five characters gives start 10 and length 5, and the finder goes on from 15.
    core.Text().GetSelPosLen(start, replaced);
    f.SetPosition(start + replaced);
    lastReplaced_ = {editor_, start, replaced, FindText()};
    return true;
}

// Recognizes the text ReplaceNext has just put in. Without it, replacing "cat" by "Cat" with match
// case off would hit the same word on every click. Another find text, editor or selection makes
// the test fail, and the selection counts as a possible hit again. The stored editor pointer is
// compared but not dereferenced.
bool TRtReplaceDialog::SelectsLastReplacement() const {
    int32_t start = 0, length = 0;
    return editor_ && lastReplaced_.editor == editor_ && lastReplaced_.findText == FindText() &&
           editor_->Core().Text().GetSelPosLen(start, length) && start == lastReplaced_.start &&
           length == lastReplaced_.length;
}

int32_t TRtReplaceDialog::ReplaceAll() {
    if (!editor_) return 0;
    TRtEditorCore& core = editor_->Core();
    DialogFinder(core, Options() | frReplaceAll);
    // Up and Down have no say here: neither the finder setup nor this call receives the direction.
    const int32_t count = core.ReplaceAllText(FindText().toStdU16String(), ReplaceText().toStdU16String(), true);
    if (count == 0) NotFound();
    return count;
}

TRtReplaceDialog& TRtReplaceDialog::Show(TRtCustomRtfEdit* editor) {
    if (sharedFindDialog && sharedFindDialog->isVisible()) sharedFindDialog->close();
    if (!sharedReplaceDialog) sharedReplaceDialog = new TRtReplaceDialog(QApplication::activeWindow());
    sharedReplaceDialog->SetEditor(editor);
    sharedReplaceDialog->SetOptions(frDown);
    ShowActive(*sharedReplaceDialog);
    return *sharedReplaceDialog;
}
