/*
 * Connects menu and tool button actions to a rich-text editor's command dispatcher. A fixed table
 * turns an action style into a command group and index, a caption and a shortcut; the action
 * copies these when its style is set and from then on addresses the dispatcher by group and index.
 * State flows back through Update, which runs when the editor reports a change, when the
 * application's focus moves and after each executed command. An action does nothing useful until
 * SetControl has linked an editor, and it holds that editor weakly, so a destroyed editor simply
 * reads as none.
 */
#include "richtext/editor/widgets/RtEditorActions.h"

#include "richtext/editor/widgets/RtCustomRichText.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QApplication>

#include <iterator>

namespace {

// Rows are grouped by command group, not by style number, so a row's position says nothing about
// its style: rtaBold has the number 2 but stands in the second row, at position 1. Indexes may
// have gaps (the character group goes from 4 to 6). Normal has to stay first, because the lookup
// falls back to that row.
const TRtActionStyleInfo kActionStyles[] = {
    {rtaNorm, kRtGroupCharacter, 1, "Normal", QKeySequence::UnknownKey},
    {rtaBold, kRtGroupCharacter, 2, "Bold", QKeySequence::UnknownKey},
    {rtaItalic, kRtGroupCharacter, 3, "Italic", QKeySequence::UnknownKey},
    {rtaUnderline, kRtGroupCharacter, 4, "Underlined", QKeySequence::UnknownKey},
    {rtaStrikeout, kRtGroupCharacter, 6, "Strike Out", QKeySequence::UnknownKey},
    {rtaSuperscript, kRtGroupCharacter, 7, "Superscript", QKeySequence::UnknownKey},
    {rtaSubscript, kRtGroupCharacter, 8, "Subscript", QKeySequence::UnknownKey},
    {rtaHidden, kRtGroupCharacter, 9, "Hidden", QKeySequence::UnknownKey},
    {rtaRTFCode, kRtGroupCharacter, 10, "RTF-Code", QKeySequence::UnknownKey},
    {rtaProtected, kRtGroupCharacter, 11, "Protected", QKeySequence::UnknownKey},
    {rtaLeft, kRtGroupAlignment, 1, "Left", QKeySequence::UnknownKey},
    {rtaRight, kRtGroupAlignment, 2, "Right", QKeySequence::UnknownKey},
    {rtaJustified, kRtGroupAlignment, 3, "Justified", QKeySequence::UnknownKey},
    {rtaCenter, kRtGroupAlignment, 4, "Center", QKeySequence::UnknownKey},
    {rtaCopy, kRtGroupEdit, 1, "Copy", QKeySequence::Copy},
    {rtaCut, kRtGroupEdit, 2, "Cut", QKeySequence::Cut},
    {rtaPaste, kRtGroupEdit, 3, "Paste", QKeySequence::Paste},
    {rtaSellAll, kRtGroupEdit, 4, "Select All", QKeySequence::SelectAll},
    {rtaHideSelection, kRtGroupEdit, 5, "Hide Selection", QKeySequence::UnknownKey},
    {rtaSearch, kRtGroupEdit, 6, "Find", QKeySequence::UnknownKey},
    {rtaReplace, kRtGroupEdit, 7, "Replace", QKeySequence::UnknownKey},
    {rtaSpellcheck, kRtGroupEdit, 8, "Spellcheck", QKeySequence::UnknownKey},
    {rtaUndo, kRtGroupEdit, 9, "Undo", QKeySequence::Undo},
    {rtaFindNext, kRtGroupEdit, 10, "Find Next", QKeySequence::UnknownKey},
    {rtaDeleteText, kRtGroupEdit, 11, "Delete Text", QKeySequence::Delete},
    {rtaRedo, kRtGroupEdit, 12, "Redo", QKeySequence::UnknownKey},
    {rtaSpellAsYouGo, kRtGroupEdit, 13, "Spell-As-You-Go", QKeySequence::UnknownKey},
    {rtaStartThesaurus, kRtGroupEdit, 14, "Thesaurus", QKeySequence::UnknownKey},
    {rtaExit, kRtGroupFile, 1, "Exit", QKeySequence::UnknownKey},
    {rtaNew, kRtGroupFile, 2, "New", QKeySequence::UnknownKey},
    {rtaOpen, kRtGroupFile, 3, "Open", QKeySequence::UnknownKey},
    {rtaSave, kRtGroupFile, 4, "Save", QKeySequence::UnknownKey},
    {rtaClose, kRtGroupFile, 5, "Close", QKeySequence::UnknownKey},
    {rtaPrint, kRtGroupView, 1, "Print", QKeySequence::UnknownKey},
    {rtaPrinterSetup, kRtGroupView, 2, "Printer Setup", QKeySequence::UnknownKey},
    {rtaFitWidth, kRtGroupView, 3, "Fit to Pagewidth", QKeySequence::UnknownKey},
    {rtaFitHeight, kRtGroupView, 4, "Fit to Pageheight", QKeySequence::UnknownKey},
    {rtaZoomIn, kRtGroupView, 5, "Zoom In", QKeySequence::UnknownKey},
    {rtaZoomOut, kRtGroupView, 6, "Zoom Out", QKeySequence::UnknownKey},
    {rtaNextPage, kRtGroupView, 7, "Next Page", QKeySequence::UnknownKey},
    {rtaPriorPage, kRtGroupView, 8, "Prior Page", QKeySequence::UnknownKey},
    {rtaPrintDialog, kRtGroupView, 9, "Print Dialog", QKeySequence::UnknownKey},
    {rtaNext, kRtGroupData, 1, "Next", QKeySequence::UnknownKey},
    {rtaBack, kRtGroupData, 2, "Previous", QKeySequence::UnknownKey},
    {rtaAdd, kRtGroupData, 3, "Add", QKeySequence::UnknownKey},
    {rtaDelete, kRtGroupData, 4, "Del", QKeySequence::UnknownKey},
    {rtaEdit, kRtGroupData, 5, "Edit", QKeySequence::UnknownKey},
    {rtaCancel, kRtGroupData, 6, "Cancel", QKeySequence::UnknownKey},
    {rtaToStart, kRtGroupData, 7, "To Start", QKeySequence::UnknownKey},
    {rtaToEnd, kRtGroupData, 8, "To End", QKeySequence::UnknownKey},
    {rtaOK, kRtGroupData, 9, "Post", QKeySequence::UnknownKey},
    {rtaParProtect, kRtGroupParagraph, 1, "Protect Paragraph", QKeySequence::UnknownKey},
    {rtaParKeep, kRtGroupParagraph, 2, "Keep Paragraph together", QKeySequence::UnknownKey},
    {rtaCreateTable, kRtGroupTable, 1, "Create Table", QKeySequence::UnknownKey},
    {rtaBAllOff, kRtGroupTable, 2, "Switch Borders Off", QKeySequence::UnknownKey},
    {rtaBLeft, kRtGroupTable, 3, "Left Borders", QKeySequence::UnknownKey},
    {rtaBTop, kRtGroupTable, 4, "Top Borders", QKeySequence::UnknownKey},
    {rtaBBottom, kRtGroupTable, 5, "Bottom Borders", QKeySequence::UnknownKey},
    {rtaBRight, kRtGroupTable, 6, "Right Borders", QKeySequence::UnknownKey},
    {rtaSelectRow, kRtGroupTable, 7, "Select Row", QKeySequence::UnknownKey},
    {rtaInsRow, kRtGroupTable, 8, "Insert Row", QKeySequence::UnknownKey},
    {rtaDelRow, kRtGroupTable, 9, "Delete Row", QKeySequence::UnknownKey},
    {rtaDelCol, kRtGroupTable, 10, "Delete Column", QKeySequence::UnknownKey},
    {rtaInsCol, kRtGroupTable, 11, "Insert Column", QKeySequence::UnknownKey},
    {rtaSelectColumn, kRtGroupTable, 12, "Select Column", QKeySequence::UnknownKey},
    {rtaSplitCells, kRtGroupTable, 13, "Split Cell", QKeySequence::UnknownKey},
    {rtaCombineCell, kRtGroupTable, 14, "Combine Cells", QKeySequence::UnknownKey},
    {rtaBAllOn, kRtGroupTable, 15, "Switch Borders On", QKeySequence::UnknownKey},
    {rtaBInner, kRtGroupTable, 16, "Inner Borders", QKeySequence::UnknownKey},
    {rtaBOuter, kRtGroupTable, 17, "Outer Borders", QKeySequence::UnknownKey},
    {rtaBullets, kRtGroupNumbering, 1, "Bullets", QKeySequence::UnknownKey},
    {rtaNumbers, kRtGroupNumbering, 2, "Numbers", QKeySequence::UnknownKey},
    {rtaIncIndent, kRtGroupNumbering, 3, "Next Level", QKeySequence::UnknownKey},
    {rtaDecIndent, kRtGroupNumbering, 4, "Prior Level", QKeySequence::UnknownKey},
    {rtaIsOutline, kRtGroupNumbering, 5, "Include in Outline", QKeySequence::UnknownKey},
    {rtaOutlineUp, kRtGroupNumbering, 6, "Outline Level Up", QKeySequence::UnknownKey},
    {rtaOutlineDown, kRtGroupNumbering, 7, "Outline Level Down", QKeySequence::UnknownKey},
    {rtaInsertNumber, kRtGroupFields, 1, "Insert Number", QKeySequence::UnknownKey},
    {wapInsertField, kRtGroupFields, 2, "Insert Field", QKeySequence::UnknownKey},
    {rtaEditHyperlink, kRtGroupFields, 3, "Edit Hyperlink", QKeySequence::UnknownKey},
    {rtaFontSelection, kRtGroupValues, 1, "Font Name", QKeySequence::UnknownKey},
    {rtaFontSizeSelection, kRtGroupValues, 2, "Font Size", QKeySequence::UnknownKey},
    {rtaFontColorSelection, kRtGroupValues, 3, "Font Color", QKeySequence::UnknownKey},
    {rtaFontBKColorSelection, kRtGroupValues, 4, "Character Background", QKeySequence::UnknownKey},
    {rtaParColorSelection, kRtGroupValues, 10, "Paragraph Background", QKeySequence::UnknownKey},
    {rtaParStyleSelection, kRtGroupValues, 83, "Paragraph Style", QKeySequence::UnknownKey},
};
// Catches a style added to the enum's count without a row here, or the reverse. It compares
// numbers of rows only: a style listed twice in place of another would still compile, and the one
// left out would act as Normal.
static_assert(std::size(kActionStyles) == kRtActionStyleCount);

// The clipboard commands give their shortcut up while they are disabled.
bool IsClipboardCommand(int32_t group, int32_t index) { return group == kRtGroupEdit && index >= 1 && index <= 4; }

}  // namespace

// Searches by style, since the table can't be indexed with the enum value. A style without a row
// yields the first entry, so callers get a valid reference in every case and need no null check.
// The table is static, so the reference stays good.
const TRtActionStyleInfo& RtActionStyleInfo(TScribenActionStyle style) {
    for (const TRtActionStyleInfo& info : kActionStyles) {
        if (info.style == style) return info;
    }
    return kActionStyles[0];
}

// ================= TScribenBasicCustomAction

TScribenBasicCustomAction::TScribenBasicCustomAction(QObject* owner) : QAction(owner) {}

// Keeps two copies: the live shortcut, which Update may clear, and the saved one it restores from.
// Setting a clipboard action's key through setShortcut alone would be undone by the next Update.
void TScribenBasicCustomAction::SetSavedShortcut(const QKeySequence& keys) {
    savedShortcut_ = keys;
    setShortcut(keys);
}

// The clipboard commands take a path of their own because their enabled state also depends on
// focus and their shortcut comes and goes with it. Other commands keep their shortcut while
// disabled. When false is returned, the enabled and checked states stay as they were.
bool TScribenBasicCustomAction::Update() {
    if (!target_) return false;
    TRtCommandDispatcher& commands = target_->Commands();
    if (IsClipboardCommand(group_, index_)) {
        // With several editors, each with its own set of actions, the focus test leaves the
        // clipboard keys to the set whose editor is being used.
        const bool enabled = target_->hasFocus() && commands.IsCommandEnabled(group_, index_);
        setEnabled(enabled);
        checked_ = commands.IsCommandChecked(group_, index_);
        if (enabled && !savedShortcut_.isEmpty() && shortcut() != savedShortcut_) setShortcut(savedShortcut_);
        // A disabled action lets its keys reach other controls.
        if (!enabled) setShortcut(QKeySequence());
        return true;
    }
    // Commands beyond these limits have no state to read. Paragraph Style, with index 83, ends
    // here and so stays enabled as created, while Paragraph Background, with index 10, goes on.
    if (group_ >= 4096 || index_ > 31) return false;
    setEnabled(commands.IsCommandEnabled(group_, index_));
    checked_ = commands.IsCommandChecked(group_, index_);
    // setChecked emits toggled but not triggered, so showing the new state doesn't run the command
    // again.
    if (isCheckable()) setChecked(checked_);
    return true;
}

// ================= TScribenCustomAction

TScribenCustomAction::TScribenCustomAction(QObject* owner, TScribenActionStyle style)
    : TScribenBasicCustomAction(owner), style_(style) {
    SetActionStyle(style);
    // UnknownKey gives an empty sequence, so most styles start without a shortcut and Update then
    // has nothing to restore for them.
    SetSavedShortcut(QKeySequence(RtActionStyleInfo(style).shortcut));
    // The keys work while the focus is in a widget the action was added to, or in one of that
    // widget's children; an action added to no widget gets no keys.
    setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(this, &QAction::triggered, this, [this] { Execute(); });
    // A change of focus alters the clipboard commands' state without any command having run, so
    // the editor's own signal isn't enough. Having this object as context ends the connection when
    // the action is destroyed.
    if (qApp) connect(qApp, &QApplication::focusChanged, this, [this] { Update(); });
}

// Group and index must be stored before setCheckable, which is decided from them. The shortcut is
// left alone, as the constructor sets it, and the enabled state isn't read again until the next
// Update.
void TScribenCustomAction::SetActionStyle(TScribenActionStyle style) {
    style_ = style;
    const TRtActionStyleInfo& info = RtActionStyleInfo(style);
    if (!UseOwnImageIndex) ImageIndex = int32_t(style);
    group_ = info.group;
    index_ = info.index;
    // Commands that stay switched on show pressed; one-shot commands and values do not.
    setCheckable(group_ != kRtGroupValues && !TRtCommandDispatcher::IsOneShot(group_, index_));
    UpdateCaption();
}

void TScribenCustomAction::UpdateCaption() {
    // The flag is still false during construction, so an action starts with the default caption;
    // an owner sets the flag first and its own text afterwards.
    if (UseOwnCaption) return;
    const QString caption = QString::fromUtf8(RtActionStyleInfo(style_).caption);
    setText(caption);
    setToolTip(caption);
}

// Drops the watch on the former editor before making a new one, or both editors would drive this
// action. An editor that isn't a TRtCustomRichText has no such signal; its action is then
// refreshed by focus changes and by Execute. Passing null unlinks the action.
void TScribenCustomAction::SetControl(TRtCustomRtfEdit* editor) {
    if (target_ == editor) return;
    target_ = editor;
    disconnect(stateWatch_);
    // The component tells when a command's state changes (the cursor moved, a command ran).
    if (auto* component = qobject_cast<TRtCustomRichText*>(editor)) {
        stateWatch_ = connect(component, &TRtCustomRichText::CommandStateChanged, this, [this] { Update(); });
    }
    Update();
}

bool TScribenCustomAction::HandlesTarget(const TRtCustomRtfEdit* editor) const {
    if (!editor || !editor->hasFocus()) return false;
    return !target_ || target_ == editor;
}

// BeforeExecute runs before the target is tested, so it is called for an unlinked action too and
// may still link an editor. True means that the command was sent, not that it changed anything.
bool TScribenCustomAction::Execute() {
    bool cancel = false;
    if (BeforeExecute) BeforeExecute(*this, cancel);
    if (cancel || !target_) return false;
    // checked_ is the state last read from the dispatcher. isChecked() wouldn't do here: Qt flips
    // a checkable action before it emits triggered, so for Bold already on, isChecked() is false
    // by now while checked_ is still true and sends kRtCmdChecked.
    uint8_t code = checked_ ? kRtCmdChecked : kRtCmdExecute;
    // The control that shows the action (a tool button) is the command's sender.
    const QWidget* sender = nullptr;
    // Menus are passed over, and with several visible widgets the last one wins. The sender stays
    // null when the action is shown in menus alone.
    for (QObject* shown : associatedObjects()) {
        auto* widget = qobject_cast<QWidget*>(shown);
        if (widget && !qobject_cast<QMenu*>(widget) && widget->isVisible()) sender = widget;
    }
    target_->ExecuteCommandFrom(sender, code, group_, index_, GetCommandText());
    // Replaces the check mark Qt has flipped by the state the command really left behind.
    Update();
    if (AfterExecute) AfterExecute(*this);
    return true;
}
