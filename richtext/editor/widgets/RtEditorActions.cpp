#include "richtext/editor/widgets/RtEditorActions.h"

#include "richtext/editor/widgets/RtCustomRtfEdit.h"

#include <QtWidgets/QApplication>

#include <iterator>

namespace {

const TRtActionStyleInfo kActionStyles[] = {
    {rtaCopy, kRtGroupEdit, 1, "Copy", QKeySequence::Copy},
    {rtaCut, kRtGroupEdit, 2, "Cut", QKeySequence::Cut},
    {rtaSellAll, kRtGroupEdit, 4, "Select All", QKeySequence::SelectAll},
    {rtaPaste, kRtGroupEdit, 3, "Paste", QKeySequence::Paste},
    {rtaUndo, kRtGroupEdit, 9, "Undo", QKeySequence::Undo},
    {rtaDeleteText, kRtGroupEdit, 11, "Delete Text", QKeySequence::Delete},
};

// The clipboard commands give their shortcut up while they are disabled.
bool IsClipboardCommand(int32_t group, int32_t index) { return group == kRtGroupEdit && index >= 1 && index <= 4; }

}  // namespace

const TRtActionStyleInfo& RtActionStyleInfo(TScribenActionStyle style) {
    for (const TRtActionStyleInfo& info : kActionStyles) {
        if (info.style == style) return info;
    }
    return kActionStyles[0];
}

// ================= TScribenBasicCustomAction

TScribenBasicCustomAction::TScribenBasicCustomAction(QObject* owner) : QAction(owner) {}

void TScribenBasicCustomAction::SetSavedShortcut(const QKeySequence& keys) {
    savedShortcut_ = keys;
    setShortcut(keys);
}

bool TScribenBasicCustomAction::Update() {
    if (!target_) return false;
    TRtCommandDispatcher& commands = target_->Commands();
    if (IsClipboardCommand(group_, index_)) {
        const bool enabled = target_->hasFocus() && commands.IsCommandEnabled(group_, index_);
        setEnabled(enabled);
        checked_ = commands.IsCommandChecked(group_, index_);
        if (enabled && !savedShortcut_.isEmpty() && shortcut() != savedShortcut_) setShortcut(savedShortcut_);
        // A disabled action lets its keys reach other controls.
        if (!enabled) setShortcut(QKeySequence());
        return true;
    }
    if (group_ >= 4096 || index_ > 31) return false;
    setEnabled(commands.IsCommandEnabled(group_, index_));
    checked_ = commands.IsCommandChecked(group_, index_);
    return true;
}

// ================= TScribenCustomAction

TScribenCustomAction::TScribenCustomAction(QObject* owner, TScribenActionStyle style)
    : TScribenBasicCustomAction(owner), style_(style) {
    SetActionStyle(style);
    SetSavedShortcut(QKeySequence(RtActionStyleInfo(style).shortcut));
    setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(this, &QAction::triggered, this, [this] { Execute(); });
    if (qApp) connect(qApp, &QApplication::focusChanged, this, [this] { Update(); });
}

void TScribenCustomAction::SetActionStyle(TScribenActionStyle style) {
    style_ = style;
    const TRtActionStyleInfo& info = RtActionStyleInfo(style);
    if (!UseOwnImageIndex) ImageIndex = int32_t(style);
    group_ = info.group;
    index_ = info.index;
    UpdateCaption();
}

void TScribenCustomAction::UpdateCaption() {
    if (UseOwnCaption) return;
    const QString caption = QString::fromUtf8(RtActionStyleInfo(style_).caption);
    setText(caption);
    setToolTip(caption);
}

void TScribenCustomAction::SetControl(TRtCustomRtfEdit* editor) {
    if (target_ == editor) return;
    target_ = editor;
    Update();
}

bool TScribenCustomAction::HandlesTarget(const TRtCustomRtfEdit* editor) const {
    if (!editor || !editor->hasFocus()) return false;
    return !target_ || target_ == editor;
}

bool TScribenCustomAction::Execute() {
    bool cancel = false;
    if (BeforeExecute) BeforeExecute(*this, cancel);
    if (cancel || !target_) return false;
    uint8_t code = checked_ ? kRtCmdChecked : kRtCmdExecute;
    target_->Commands().ExecuteCommand(code, group_, index_, GetCommandText());
    Update();
    if (AfterExecute) AfterExecute(*this);
    return true;
}
