/*
 * Runs one document window: a sheet description, a set of designs, the view with its rulers, and
 * the bar of tabs below. The tab strip is the list of designs: each tab carries its design as a
 * raw pointer, and currentDesign_ follows the selected tab through EtiTabClick(). Construction
 * builds the widgets, localizes them, then loads the default sheet and adds a first design. A
 * changed sheet goes through ApplyEtikett(), which renews what depends on it. Edits set modified_,
 * which CloseQuery() checks before the window may close.
 */
#include "app/Child.h"

#include "app/Application.h"
#include "app/FieldPanel.h"
#include "app/Master.h"
#include "app/MessageBoxes.h"
#include "app/MMWindow.h"
#include "app/MyScrollBox.h"
#include "app/QDXTabSet.h"
#include "app/QNLineal.h"
#include "app/SpeedButton.h"
#include "controls/DlgInputQuery.h"

#include "design/EinzelEtikett.h"
#include "design/RingLabels.h"
#include "document/DataBaseConnector.h"
#include "document/Etikett.h"
#include "figures/Figure.h"
#include "figures/RTFTabelleDataManipulator.h"
#include "foundation/Debug.h"
#include "foundation/Exceptions.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/ExportCanvas.h"
#include "foundation/Localizer.h"
#include "foundation/widgets/DialogStyle.h"
#include "foundation/ZRRegIniFile.h"
#include "platform/gdi/QtConvert.h"
#include "printing/PrinterSupport.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int kDefaultWidth = 788;
constexpr int kDefaultHeight = 584;
constexpr int kDesignButtonsWidth = 83;
constexpr int kFieldPanelWidth = 105;
constexpr int kSplitterWidth = 5;
// The main window's size after a double click on the corner square.
constexpr QSize kCornerDoubleClickSize(800, 580);
// The design buttons are as wide as their caption and this.
constexpr int kButtonTextMargin = 20;

const char* const kSettingsSection = "Standard";
const char* const kSettingsDefaultSheet = "Default";

// Qt paints a plain child widget's Window colour only with autoFillBackground on; the palette
// alone would change nothing.
void SetBackground(QWidget* w, gdi::Color c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, gdi::ToQColor(c));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Valid only because AddTab() stores exactly a TEinzelEtikett* with each tab. A pointer to a base
// class or to something else put there would make this cast wrong.
TEinzelEtikett* DesignOf(void* object) { return static_cast<TEinzelEtikett*>(object); }

}  // namespace

TChild::TChild(QWidget* parent)
    : TLocalizerWidget(parent),
      etikett_(std::make_unique<TEtikett>()),
      connector_(std::make_unique<TDataBaseConnector>()) {
    setObjectName(QStringLiteral("Child"));
    // The order counts: Localize() works on the widgets and menus made here, and FormCreate()
    // needs the view and the tab strip for the first design.
    BuildWindow();
    Localize();
    FormCreate();
}

TChild::~TChild() {
    destroying_ = true;
    // The designs go first: their figures still reach the view while they end.
    // No design becomes current on the way (no field panel, no repaint).
    etiTab_->OnClick = nullptr;
    while (etiTab_->Tabs().Count() > 0) {
        // DeleteCurrentDesign() returns at once when no tab is selected, so without this line the
        // loop could run forever.
        if (etiTab_->TabIndex() < 0) etiTab_->SetTabIndex(0);
        DeleteCurrentDesign();
    }
    ClearZoomBar();
    clipRegions_.clear();
    RequestToolStateRefresh();
}

// ---- building

void TChild::BuildWindow() {
    setWindowTitle(QStringLiteral("Blatt1"));
    resize(kDefaultWidth, kDefaultHeight);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    panel5_ = new QFrame(this);
    panel5_->setObjectName(QStringLiteral("Panel5"));
    panel5_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    outer->addWidget(panel5_);
    auto* row = new QHBoxLayout(panel5_);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);

    panel1_ = new QWidget(panel5_);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    SetBackground(panel1_, LabelFaceColor);
    // Lets eventFilter() keep the load caption as large as the panel.
    panel1_->installEventFilter(this);
    row->addWidget(panel1_, 1);
    auto* grid = new QGridLayout(panel1_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    // The horizontal ruler spans the corner square, which lies on top of it.
    linHori_ = new TQNLineal(panel1_);
    linHori_->setObjectName(QStringLiteral("LinHori"));
    linHori_->setFixedHeight(kRulerSize);
    linHori_->SetPixPerdm(400);
    linHori_->SetShowInch(false);
    grid->addWidget(linHori_, 0, 0, 1, 2);
    linVert_ = new TQNLineal(panel1_);
    linVert_->setObjectName(QStringLiteral("LinVert"));
    linVert_->setFixedWidth(kRulerSize);
    linVert_->SetOrientation(TLinealOrientation::LOVertikal);
    grid->addWidget(linVert_, 1, 0);
    panel4_ = new QFrame(panel1_);
    panel4_->setObjectName(QStringLiteral("Panel4"));
    panel4_->setFixedSize(kRulerSize, kRulerSize);
    panel4_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel4_->setAutoFillBackground(true);
    panel4_->installEventFilter(this);
    grid->addWidget(panel4_, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    panel4_->raise();

    mmWin_ = new TMMWindow(panel1_);
    mmWin_->setObjectName(QStringLiteral("MMWin"));
    mmWin_->setFrameShape(QFrame::NoFrame);  // the rulers meet the view
    setFocusProxy(mmWin_);                    // the keyboard of the window goes to its view
    grid->addWidget(mmWin_, 1, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);

    BuildBottomBar();
    grid->addWidget(panel2_, 2, 0, 1, 2);

    // Lies in no layout, because it covers rulers, view and bottom bar together;
    // ShowLoadProgress() and eventFilter() give it its size.
    loadCaption_ = new QLabel(panel1_);
    loadCaption_->setAlignment(Qt::AlignCenter);
    SetBackground(loadCaption_, LabelFaceColor);
    loadCaption_->hide();

    pSplitter_ = new QWidget(panel5_);
    pSplitter_->setObjectName(QStringLiteral("pSplitter"));
    pSplitter_->setFixedWidth(kSplitterWidth);
    pSplitter_->setCursor(Qt::SplitHCursor);
    pSplitter_->hide();
    row->addWidget(pSplitter_);
    scroboField_ = new TMyScrollBox(panel5_);
    scroboField_->setObjectName(QStringLiteral("scroboField"));
    scroboField_->setFixedWidth(kFieldPanelWidth);
    scroboField_->setWidgetResizable(true);
    panField_ = new QWidget;
    panField_->setObjectName(QStringLiteral("panField"));
    scroboField_->setWidget(panField_);
    scroboField_->hide();
    row->addWidget(scroboField_);

    BuildTabMenu();
    BuildPopupMenu();
}

void TChild::BuildBottomBar() {
    panel2_ = new QWidget(panel1_);
    panel2_->setObjectName(QStringLiteral("Panel2"));
    panel2_->setFixedHeight(kBottomBarHeight);
    auto* bar = new QHBoxLayout(panel2_);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    panel3_ = new QWidget(panel2_);
    panel3_->setObjectName(QStringLiteral("Panel3"));
    panel3_->setFixedWidth(kDesignButtonsWidth);
    bar->addWidget(panel3_);
    // The buttons get a height but no place here: panel3_ has no layout, and ResizeDesignButtons()
    // sets them side by side once the captions are known in the current language.
    auto addButton = [this](const char* name, const char* caption, const char* hint) {
        auto* b = new TSpeedButton(panel3_);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setText(QString::fromUtf8(caption));
        b->SetHint(QString::fromUtf8(hint));
        b->setFixedHeight(kBottomBarHeight);
        return b;
    };
    cmdEtiPlus_ = addButton("cmdEtiPlus", "Neu", "Einzeldesign hinzu|Neues Einzeldesign wird hinzugefügt");
    cmdEtiMinus_ = addButton("cmdEtiMinus", "Löschen", "Einzeldesign entfernen|Aktuelles Einzeldesign wird entfernt");
    connect(cmdEtiPlus_, &QToolButton::clicked, this, [this] { cmdEtiPlusClick(true); });
    connect(cmdEtiMinus_, &QToolButton::clicked, this, [this] { cmdEtiMinusClick(); });
    shape1_ = new QFrame(panel2_);
    shape1_->setObjectName(QStringLiteral("Shape1"));
    shape1_->setFixedWidth(1);
    SetBackground(shape1_, gdi::ResolveColor(gdi::SystemColor(gdi::COLOR_BTNSHADOW)));
    bar->addWidget(shape1_);
    etiTab_ = new TQDXTabSet(panel2_);
    etiTab_->setObjectName(QStringLiteral("EtiTab"));
    etiTab_->SetSelectedColor(gdi::SystemColor(gdi::COLOR_WINDOW));
    etiTab_->SetUnselectedColor(gdi::SystemColor(gdi::COLOR_BTNFACE));
    etiTab_->SetTabHeight(19);
    etiTab_->OnClick = [this] { EtiTabClick(); };
    etiTab_->OnMouseDown = [this](Qt::MouseButton button, uint32_t, int x, int y) { EtiTabMouseDown(button, x, y); };
    bar->addWidget(etiTab_, 1);
}

void TChild::BuildTabMenu() {
    pmTabset_ = new QMenu(this);
    pmTabset_->setObjectName(QStringLiteral("pmTabset"));
    // The object name ties an action to its localized text, and BeforeLocalize() passes over
    // actions without one. The handlers act on the selected tab, so the menu needs the right tab
    // selected before it opens.
    auto add = [this](const char* name, const char* caption, void (TChild::*handler)()) {
        QAction* a = pmTabset_->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    mnuDesignUmbenennen_ = add("mnuDesignUmbenennen", "Design umbenennen", &TChild::mnuDesignUmbenennenClick);
    mnuDesignNachLinks_ = add("mnuDesignNachLinks", "Tabreiter nach links verschieben", &TChild::mnuDesignNachLinksClick);
    mnuDesignNachRechts_ = add("mnuDesignNachRechts", "Tabreiter nach rechts verschieben", &TChild::mnuDesignNachRechtsClick);
    connect(pmTabset_, &QMenu::aboutToShow, this, [this] { pmTabsetPopup(); });
}

void TChild::FormCreate() {
    Debug().Log("Start FormCreate");
    AssignStatusFont(this);
    etikett_->LoadFromSettings(kSettingsSection, kSettingsDefaultSheet);
    mmWin_->SetColor(LabelFaceColor);
    mmWin_->AutoScroll = false;
    // Starting sizes only; ApplyEtikett() replaces the template's size with that of the label.
    mmWin_->SetTemplateWidth(100);
    mmWin_->SetTemplateHeight(100);
    mmWin_->SetWorldWidth(1000);
    mmWin_->SetWorldHeight(1000);
    ConnectView();
    gridColor_ = static_cast<gdi::Color>(Settings().ReadInteger("Allgemein", "Gitterfarbe", static_cast<int32_t>(kDefaultGridColor)));
    updateRect_ = {0, 0, mmWin_->ClientWidth(), mmWin_->ClientHeight()};
    // False: the first design is added without the question about copying figures.
    cmdEtiPlusClick(false);
    mmWin_->SetZoom(1);
    mnuGanzClick();
    // Reset at the end, so that the steps of setting up do not count as changes and an untouched
    // window closes without a question.
    modified_ = false;
    saveAsCancelled_ = false;
    printingRecord_ = false;
    SaveCommand = [this] { mnuSpeichernClick(); };
    // The rulers once more after the window has its final size.
    QTimer::singleShot(0, this, [this] {
        // The zero timer fires when control is back in the event loop. As the window is the
        // timer's context object, Qt drops the call if the window is gone by then.
        linHori_->update();
        linVert_->update();
    });
    Debug().Log("Ende FormCreate");
}

void TChild::ConnectView() {
    mmWin_->OnPaint = [this] { pbPaint(); };
    mmWin_->OnScroll = [this] { sbScroll(); };
    ConnectEditing();
}

// ---- texts

void TChild::BeforeLocalize() {
    // Menu items have no hints of their own.
    for (QMenu* menu : {pmTabset_, mnuPopUp_})
        for (QAction* action : menu->findChildren<QAction*>())
            if (!action->objectName().isEmpty())
                Localizer().AddExportExclusion(SectionName(), action->objectName(), QStringLiteral("Hint"));
}

void TChild::AfterLocalize() {
    TLocalizerWidget::AfterLocalize();
    // Comes before ShowTitle(), which takes the title from the file name that may change here.
    RetextProvisionalName();
    ShowTitle();
    etikett_->UpdateZoomRegions();
    // The zoom bar is cleared and built anew; without one on show there is nothing to rebuild.
    if (!zoomBar_.empty()) ArrangeDesignBar();
    ResizeDesignButtons();
    InvalidateDrawing();  // the sheet's name under the label is shown in the language
}

// Sets the buttons edge to edge by caption width: captions 22 and 40 pixels wide give buttons of
// 42 and 60 and a panel of 102, which leaves the rest of the bar to the tabs.
void TChild::ResizeDesignButtons() {
    int x = 0;
    for (QToolButton* b : {cmdEtiPlus_, cmdEtiMinus_}) {
        const int width = b->fontMetrics().horizontalAdvance(b->text()) + kButtonTextMargin;
        b->setGeometry(x, 0, width, kBottomBarHeight);
        x += width;
    }
    panel3_->setFixedWidth(x);
}

void TChild::RetextProvisionalName() {
    // Only a name the program gave is changed, and only its word. With "Sheet" as the new word,
    // "docs/Label12.abc" has the base "Label12", the digits start at 5, and the result is
    // "docs/Sheet12.abc".
    if (named_ || fileName_.isEmpty()) return;
    const QFileInfo file(fileName_);
    const QString base = file.completeBaseName();
    qsizetype numberStart = base.size();
    while (numberStart > 0 && base[numberStart - 1].isDigit()) --numberStart;
    if (numberStart == base.size()) return;  // no number: a name of the user's
    const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    fileName_ = JoinPath(file.path(), LocalizedText("IDS_DATEINAME") + base.mid(numberStart) + suffix);
}

void TChild::ShowTitle() {
    if (!fileName_.isEmpty()) setWindowTitle(QFileInfo(fileName_).fileName());
}

QString TChild::NameForMessages() const { return named_ ? fileName_ : QFileInfo(fileName_).fileName(); }

// ---- the document

void TChild::SetFileName(const QString& path) {
    fileName_ = path;
    ShowTitle();
}

// Not symmetrical: true marks the document and the current design only, while false clears the
// document and every design.
void TChild::SetModified(bool modified) {
    modified_ = modified;
    if (modified) {
        if (currentDesign_) currentDesign_->SetModified(true);
        return;
    }
    for (int32_t i = 0; i < DesignCount(); ++i) Design(i).SetModified(false);
}

// Gives back the user's answer, but kAnswerCancel also when a wanted save did not come about, so a
// caller need only test for that one value to know that it must stop.
int TChild::AskSaveChanges() {
    if (!modified_) return 1;
    int answer = AskQuestion(LocalizedFormat("IDS_CHILDSAVE3", {NameForMessages()}), TQuestionButtons::YesNoCancel, this);
    if (answer == kAnswerYes) {
        if (SaveCommand) {
            SaveCommand();
        } else {
            // Nothing can save the document yet: it stays open with its changes.
            ShowMessageBox(TMessageKind::Error, LocalizedFormat("IDS_CHILDSAVE4", {NameForMessages()}), this);
            answer = kAnswerCancel;
        }
        if (saveAsCancelled_) {
            // The flag serves one save only; left set, it would turn a later, successful save into
            // a cancel.
            saveAsCancelled_ = false;
            answer = kAnswerCancel;
        }
    } else if (answer == kAnswerNo) {
        // Declined changes count as settled, so the same question does not come again for them.
        SetModified(false);
    }
    return answer;
}

bool TChild::CloseQuery() {
    if (!modified_) return true;
    // With several documents open, the window in question comes to the front before the message
    // box asks about it.
    if (QWidget* frame = parentWidget()) frame->raise();
    raise();
    return AskSaveChanges() != kAnswerCancel;
}

void TChild::closeEvent(QCloseEvent* event) {
    // Refused until the question allowed it: a save that fails keeps the window.
    event->ignore();
    if (CloseQuery()) event->accept();
}

// ---- designs

int32_t TChild::DesignCount() const { return etiTab_->Tabs().Count(); }

// The index must be that of an existing tab: the pointer is used without a test, and -1, the
// strip's value for no selection, is no valid index.
TEinzelEtikett& TChild::Design(int32_t index) { return *DesignOf(etiTab_->Tabs().Objects(index)); }

QString TChild::DesignCaption(int32_t index) const { return etiTab_->Tabs().Strings(index); }

void TChild::SetDesignCaption(int32_t index, const QString& caption) { etiTab_->Tabs().Put(index, caption); }

int32_t TChild::CurrentDesignIndex() const { return etiTab_->TabIndex(); }

void TChild::SetCurrentDesignIndex(int32_t index) { etiTab_->SetTabIndex(index); }

// The strip takes over the bare pointer and DeleteCurrentDesign() later frees it, so a tab must
// not be removed in another way. The returned reference stays good when tabs move, unlike an
// index. The tab is neither selected nor are the buttons updated; NewDesignTab() does the first,
// AddDesignTab() the second.
TEinzelEtikett& TChild::AddTab(const QString& caption) {
    auto design = std::make_unique<TEinzelEtikett>(*this);
    design->OnSelectionChanged = [this](TEinzelEtikett& d) { SelectionChanged(d); };
    TEinzelEtikett& added = *design;
    etiTab_->Tabs().Add(caption, design.release());
    return added;
}

TEinzelEtikett& TChild::AddDesignTab(const QString& caption) {
    TEinzelEtikett& design = AddTab(caption);
    UpdateDesignButtons();
    return design;
}

namespace {

// The n of a caption "<word> n" (n written as QString::number writes it); 0 for any other caption.
int DesignCaptionNumber(const QString& caption, QString& word) {
    const qsizetype blank = caption.lastIndexOf(QLatin1Char(' '));
    // No blank at all, or nothing in front of it: there is no word.
    if (blank <= 0) return 0;
    bool ok = false;
    const int n = caption.mid(blank + 1).toInt(&ok);
    // Writing the number back and comparing refuses other spellings: "Design 3" gives 3, but
    // "Design 03" gives 0, because 3 is written "3".
    if (!ok || n < 1 || QString::number(n) != caption.mid(blank + 1)) return 0;
    word = caption.left(blank);
    return n;
}

}  // namespace

// Finds the smallest free number, counting captions made in another language as well. "Design 1"
// and "Design 3" give 2; "Design 1" and "Entwurf 2" give 3 if "Entwurf" is the caption word of
// some language. A tab the user named "Box 4" takes no number away.
int TChild::NextDesignNumber() const {
    const QString current = LocalizedText("IDS_CHILDMSG1");
    std::set<int> taken;
    std::vector<std::pair<QString, int>> otherWords;
    for (int i = 0; i < etiTab_->Tabs().Count(); ++i) {
        QString word;
        const int n = DesignCaptionNumber(etiTab_->Tabs().Strings(i), word);
        if (n == 0) continue;
        if (word == current) taken.insert(n);
        else otherWords.emplace_back(word, n);
    }
    if (!otherWords.empty()) {
        // The lookup through all languages is made only when a caption with another word was
        // found.
        const QStringList words =
            Localizer().TextInEveryLanguage(QStringLiteral("Default"), QStringLiteral("IDS_CHILDMSG1"));
        for (const auto& [word, n] : otherWords)
            if (words.contains(word)) taken.insert(n);
    }
    int n = 1;
    while (taken.contains(n)) ++n;
    return n;
}

void TChild::NewDesignTab() {
    AddTab(LocalizedText("IDS_CHILDMSG1") + QLatin1Char(' ') + QString::number(NextDesignNumber()));
    // Selecting the tab is what makes the new design current, by way of the strip's click;
    // cmdEtiPlusClick() relies on currentDesign_ being the new one afterwards.
    etiTab_->SetTabIndex(etiTab_->Tabs().Count() - 1);
}

int32_t TChild::DesignLimit() const { return DesignLimitOf(*etikett_); }

int32_t TChild::DesignLimitOf(const TEtikett& sheet) {
    if (sheet.FreeDesigns != 0) return INT32_MAX;
    // One design for each label of the sheet: 3 columns and 8 rows allow 24. The product is formed
    // in 64 bits because 70000 x 70000 = 4900000000 does not fit into 32; the result is then cut
    // to INT32_MAX.
    return static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{sheet.Columns} * sheet.Rows));
}

void TChild::UpdateDesignButtons() {
    cmdEtiPlus_->setEnabled(DesignCount() < DesignLimit());
    // The last design cannot be removed with the button, so a window in use keeps a current
    // design.
    cmdEtiMinus_->setEnabled(DesignCount() > 1);
}

void TChild::cmdEtiPlusClick(bool askToCopy) {
    // Kept before the new tab is added, since currentDesign_ changes with it. Adding a tab deletes
    // no design, so the pointer stays valid for the copying below.
    TEinzelEtikett* previous = currentDesign_;
    const bool copy = askToCopy && DesignCount() > 0 && previous && previous->FigureCount() > 0 &&
                      AskQuestion(LocalizedText("IDS_CHILDMSG6"), TQuestionButtons::YesNo, this) == kAnswerYes;
    NewDesignTab();
    // The first design, added by FormCreate(), is no change of the document; each further one is.
    if (DesignCount() > 1) SetModified(true);
    UpdateDesignButtons();
    if (!copy || !currentDesign_) return;
    TEinzelEtikett& design = *currentDesign_;
    // Must stay a named local: a temporary would end with its own statement, before the figures
    // are added.
    const TUndoSuspension noUndo(design);
    for (int32_t i = 0; i < previous->FigureCount(); ++i) {
        // The figures are copied in index order, so the copies keep the order of the originals; a
        // figure whose Clone() gives null is left out.
        if (std::unique_ptr<TFigure> clone = previous->GetFigure(i)->Clone()) design.AddFigure(std::move(clone), false);
    }
    mmWin_->InvalidateAll();
}

void TChild::cmdEtiMinusClick() {
    const int index = etiTab_->TabIndex();
    if (index < 0) return;
    const QString question = LocalizedFormat("IDS_CHILDMSG2", {etiTab_->Tabs().Strings(index)});
    if (AskQuestion(question, TQuestionButtons::YesNo, this) != kAnswerYes) return;
    DeleteCurrentDesign();
    UpdateDesignButtons();
    if (DesignCount() > 0) SetModified(true);
}

void TChild::DeleteCurrentDesign() {
    const int index = etiTab_->TabIndex();
    if (index < 0) return;
    // Takes the design before its tab goes, because the strip's click runs during the deletion and
    // EtiTabClick() still commits a typed value and calls DeselectAll() on the old design. It is
    // freed only when this method ends.
    std::unique_ptr<TEinzelEtikett> design(DesignOf(etiTab_->Tabs().Objects(index)));
    // Deleting the selected tab makes the next one current (the strip's click).
    etiTab_->Tabs().Delete(index);
    // Still equal when no click switched designs, as in the destructor, where OnClick is empty.
    // Without this the pointer would outlive the design.
    if (currentDesign_ == design.get()) currentDesign_ = nullptr;
    if (etiTab_->FirstIndex() > 0) etiTab_->SetFirstIndex(etiTab_->FirstIndex() - 1);
}

// The one place that makes another design current. MoveCurrentDesign() and EtiTabMouseDown() also
// call it directly, so it must bear being run for a tab that is already current.
void TChild::EtiTabClick() {
    // A value being typed belongs to the design that is being left.
    CommitFieldEdit();
    const int index = etiTab_->TabIndex();
    if (index < 0) {
        currentDesign_ = nullptr;
    } else {
        // The design being left gives up its selection, so returning to it starts with nothing
        // selected. While the window or the program ends this step is left out.
        if (currentDesign_ && !destroying_ && !ApplicationTerminating()) currentDesign_->DeselectAll();
        currentDesign_ = DesignOf(etiTab_->Tabs().Objects(index));
        mmWin_->InvalidateAll();
        // Built after currentDesign_ has changed, so that the panel belongs to the new design.
        BuildFieldPanel();
    }
    RequestToolStateRefresh();
}

void TChild::EtiTabMouseDown(Qt::MouseButton button, int x, int y) {
    if (button != Qt::RightButton) return;
    const int index = etiTab_->ItemAtPos(QPoint(x, y));
    if (index < 0) return;
    // A right click selects its tab first, because the menu's commands work on the selected tab
    // and not on the one under the cursor.
    etiTab_->SetTabIndex(index);
    EtiTabClick();
    pmTabset_->popup(etiTab_->mapToGlobal(QPoint(x, y)));
}

void TChild::mnuDesignUmbenennenClick() {
    const int index = etiTab_->TabIndex();
    if (index < 0) return;
    QString text = etiTab_->Tabs().Strings(index);
    if (ShowInputQuery(LocalizedText("IDS_CHILDMSG4"), LocalizedText("IDS_CHILDMSG5"), text, this))
        RenameCurrentDesign(text);
}

void TChild::RenameCurrentDesign(const QString& text) {
    const int index = etiTab_->TabIndex();
    if (index < 0) return;
    // Trimmed before it is cut, so that blanks in front do not use up the allowed length.
    etiTab_->Tabs().Put(index, text.trimmed().left(kMaxDesignNameLength));
    SetModified(true);
}

void TChild::MoveCurrentDesign(int delta) {
    const int from = etiTab_->TabIndex();
    const int to = from + delta;
    // Each test is needed: with no tab selected, from is -1 and a step to the right gives 0, which
    // the other two would let through. With three tabs, moving the last one right gives 3 and
    // nothing happens.
    if (from < 0 || to < 0 || to >= DesignCount()) return;
    etiTab_->Tabs().Move(from, to);
    // The selection goes along with the moved tab, so the same design stays current at its new
    // place.
    etiTab_->SetTabIndex(to);
    EtiTabClick();
    SetModified(true);
}

void TChild::mnuDesignNachLinksClick() { MoveCurrentDesign(-1); }

void TChild::mnuDesignNachRechtsClick() { MoveCurrentDesign(1); }

// Uses the same limits as MoveCurrentDesign(), so an enabled item always has a place to move to.
void TChild::pmTabsetPopup() {
    const int index = etiTab_->TabIndex();
    mnuDesignNachLinks_->setEnabled(index > 0);
    mnuDesignNachRechts_->setEnabled(index >= 0 && index < DesignCount() - 1);
}

// ---- the sheet

void TChild::ApplyEtikett(const TEtikett& sheet) {
    // A caller may pass the window's own sheet after changing it in place; then only the parts
    // below are renewed. The assignment must come first, as they all read from etikett_.
    if (&sheet != etikett_.get()) etikett_->Assign(sheet);
    const TFloatPoint size = DisplayedLabelSize(*etikett_);
    mmWin_->SetTemplateWidth(size.X);
    mmWin_->SetTemplateHeight(size.Y);
    ArrangeDesignBar();
    UpdatePrinterMargins();
    mmWin_->InvalidateAll();
    RequestToolStateRefresh();
}

void TChild::ArrangeDesignBar() {
    // Cleared on every call, so repeated calls never leave two zoom bars and a sheet that now has
    // several designs loses the old one.
    ClearZoomBar();
    panel2_->setFixedHeight(kBottomBarHeight);
    panel2_->show();
    // A sheet with one label has no use for tabs or for the buttons that add and delete them; the
    // zoom bar takes their place.
    const bool oneLabel = DesignLimit() == 1;
    etiTab_->setVisible(!oneLabel);
    panel3_->setVisible(!oneLabel);
    shape1_->setVisible(!oneLabel);
    if (oneLabel) {
        // High enough for a scroll bar of the current style and 4 pixels more, but never lower
        // than the usual bar.
        panel2_->setFixedHeight(std::max(kBottomBarHeight, style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4));
        BuildZoomBar();
    } else {
        UpdateDesignButtons();
    }
    RequestToolStateRefresh();
}

void TChild::UpdatePrinterMargins() {
    TPrinterBorders borders;
    try {
        PrinterSupport().GetPhysicalPage(borders);
    } catch (const Exception& e) {
        // Without a printer's page the lines stay away; the document works on.
        Debug().Log(QStringLiteral("Printer margins unknown: ") + QString::fromUtf8(e.Message()));
        // Emptied, so that the margins of an earlier printer do not stay on show.
        printerMargins_ = {};
        return;
    }
    printerMargins_ = ComputePrinterMargins(borders.LeftMM, borders.TopMM, borders.RightMM, borders.BottomMM, *etikett_);
}

void TChild::SetClipRing(bool on) {
    clipRing_ = on;
    mmWin_->InvalidateAll();
}

// clipRing_ holds only the wish. It is kept while a sheet has no clip region and takes effect
// again when one with such a region is applied.
bool TChild::ClipRingActive() const { return clipRing_ && etikett_->ZoomRegions.HasClipRegion(); }

TDataSet* TChild::GetLinkedDataSet() { return connector_->Link.get(); }

// ---- the main window

void TChild::InvalidateDrawing() { mmWin_->InvalidateAll(); }

void TChild::Activated() {
    RequestToolStateRefresh();
    // Worked out again here because the printer may have changed while another window was active.
    UpdatePrinterMargins();
    linHori_->update();
    linVert_->update();
}

void TChild::RequestToolStateRefresh() {
    if (Master) Master->RequestToolStateRefresh();
}

void TChild::SwitchToSelectTool() {
    if (Master)
        if (TSpeedButton* select = Master->Button("cmdPfeil")) select->SetDown(true);
    // Set even without a main window or its button: the window's draw mode does not depend on the
    // button's state.
    SetDrawMode(0);
}

void TChild::Beep() { QApplication::beep(); }

gdi::Color TChild::MainPenColor() const { return Master ? static_cast<gdi::Color>(Master->PenColor()) : gdi::Rgb(0, 0, 0); }

// Both cases return a reference to something that lasts; a local default here would be gone before
// the caller could read it.
const TFillData& TChild::MainFillData() const { return Master ? Master->FillData() : fallbackFill_; }

void TChild::ShowWarning(const QString& text) { ShowMessageBox(TMessageKind::Warning, text, this); }

void TChild::ShowError(const QString& text) { ShowMessageBox(TMessageKind::Error, text, this); }

// Qt keeps override cursors on a stack, so each call with true needs exactly one with false, or
// the wait cursor stays.
void TChild::SetBusyCursor(bool busy) {
    if (busy) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

// ---- the view as figures see it

TMMWindowBase* TChild::GetMMWindow() { return mmWin_; }

TScaleCanvas& TChild::GetViewScaleCanvas() { return mmWin_->GetScaleCanvas(); }

TDesignBase* TChild::GetCurrentDesign() { return currentDesign_; }

void TChild::ShowLoadProgress(const QString& caption) {
    loadCaption_->setText(caption);
    loadCaption_->setGeometry(panel1_->rect());
    loadCaption_->setVisible(!caption.isEmpty());
    if (!caption.isEmpty()) {
        loadCaption_->raise();
        // Painted at once: while a load keeps the event loop waiting, an update() would not show
        // until the load is over.
        loadCaption_->repaint();
    }
}

bool TChild::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel1_ && event->type() == QEvent::Resize) loadCaption_->setGeometry(panel1_->rect());
    if (watched == panel4_ && event->type() == QEvent::MouseButtonDblClick && Master) Master->resize(kCornerDoubleClickSize);
    // The two cases above only watch; the event goes on to the base class, whose answer decides
    // whether it is stopped.
    return TLocalizerWidget::eventFilter(watched, event);
}
