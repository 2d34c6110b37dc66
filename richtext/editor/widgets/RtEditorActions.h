#pragma once
// Editor actions: actions that run a command of a rich-text editor control
// through its command dispatcher and show the command's enabled and checked
// state. The action style fixes the command group and index, the default
// caption and hint, and the image index. Six concrete actions serve the
// text dialogs: copy, cut, paste, select all, undo and delete text.

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>

#include <cstdint>
#include <functional>
#include <string>

class TRtCustomRtfEdit;

// The action styles the editor actions use, by their numbers in the full style list.
enum TScribenActionStyle : uint8_t {
    rtaCopy = 14,
    rtaCut = 16,
    rtaSellAll = 27,
    rtaPaste = 42,
    rtaUndo = 44,
    rtaDeleteText = 68,
};

struct TRtActionStyleInfo {
    TScribenActionStyle style;
    int32_t group;
    int32_t index;
    const char* caption;
    QKeySequence::StandardKey shortcut;
};
// The style's entry (copy's for a style without one).
const TRtActionStyleInfo& RtActionStyleInfo(TScribenActionStyle style);

class TScribenBasicCustomAction : public QAction {
public:
    explicit TScribenBasicCustomAction(QObject* owner);

    TRtCustomRtfEdit* Target() const { return target_; }
    int32_t Group() const { return group_; }
    int32_t Index() const { return index_; }
    // The shortcut as set up; kept while a disabled action has none.
    void SetSavedShortcut(const QKeySequence& keys);
    // Reads enabled and checked from the target's command state; false when
    // not handled (no target, or a command outside the masks).
    bool Update();
    bool CommandChecked() const { return checked_; }

protected:
    QPointer<TRtCustomRtfEdit> target_;
    int32_t group_ = 0;
    int32_t index_ = 0;
    QKeySequence savedShortcut_;
    bool checked_ = false;
};

class TScribenCustomAction : public TScribenBasicCustomAction {
public:
    TScribenCustomAction(QObject* owner, TScribenActionStyle style);

    bool UseOwnCaption = false;
    bool UseOwnImageIndex = false;
    int32_t ImageIndex = -1;
    std::function<void(TScribenCustomAction&, bool& cancel)> BeforeExecute;
    std::function<void(TScribenCustomAction&)> AfterExecute;

    TScribenActionStyle ActionStyle() const { return style_; }
    void SetActionStyle(TScribenActionStyle style);
    void UpdateCaption();
    // Links the editor the action works on.
    void SetControl(TRtCustomRtfEdit* editor);
    // True for the linked editor, or any editor when none is linked; only while it has the focus.
    bool HandlesTarget(const TRtCustomRtfEdit* editor) const;
    virtual std::string GetCommandText() const { return {}; }
    // Runs the command on the linked editor; false when cancelled or unlinked.
    bool Execute();

private:
    TScribenActionStyle style_;
};

class TRtACopy : public TScribenCustomAction {
public:
    explicit TRtACopy(QObject* owner) : TScribenCustomAction(owner, rtaCopy) {}
};
class TRtACut : public TScribenCustomAction {
public:
    explicit TRtACut(QObject* owner) : TScribenCustomAction(owner, rtaCut) {}
};
class TRtASellAll : public TScribenCustomAction {
public:
    explicit TRtASellAll(QObject* owner) : TScribenCustomAction(owner, rtaSellAll) {}
};
class TRtAPaste : public TScribenCustomAction {
public:
    explicit TRtAPaste(QObject* owner) : TScribenCustomAction(owner, rtaPaste) {}
};
class TRtAUndo : public TScribenCustomAction {
public:
    explicit TRtAUndo(QObject* owner) : TScribenCustomAction(owner, rtaUndo) {}
};
class TRtADeleteText : public TScribenCustomAction {
public:
    explicit TRtADeleteText(QObject* owner) : TScribenCustomAction(owner, rtaDeleteText) {}
};
