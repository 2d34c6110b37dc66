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

// The action styles: each names a command (group and index) with its default
// caption; the number of a style is also its image index. The numbers of
// copy, cut, select all, paste, undo and delete text are fixed; the others
// follow the command table, zoom out first and keep paragraph last.
enum TScribenActionStyle : uint8_t {
    rtaZoomOut = 0,
    rtaNorm = 1,
    rtaBold = 2,
    rtaItalic = 3,
    rtaUnderline = 4,
    rtaStrikeout = 5,
    rtaSuperscript = 6,
    rtaSubscript = 7,
    rtaHidden = 8,
    rtaRTFCode = 9,
    rtaProtected = 10,
    rtaLeft = 11,
    rtaRight = 12,
    rtaJustified = 13,
    rtaCopy = 14,
    rtaCenter = 15,
    rtaCut = 16,
    rtaHideSelection = 17,
    rtaSearch = 18,
    rtaReplace = 19,
    rtaSpellcheck = 20,
    rtaFindNext = 21,
    rtaRedo = 22,
    rtaSpellAsYouGo = 23,
    rtaStartThesaurus = 24,
    rtaExit = 25,
    rtaNew = 26,
    rtaSellAll = 27,
    rtaOpen = 28,
    rtaSave = 29,
    rtaClose = 30,
    rtaPrint = 31,
    rtaPrinterSetup = 32,
    rtaFitWidth = 33,
    rtaFitHeight = 34,
    rtaZoomIn = 35,
    rtaNextPage = 36,
    rtaPriorPage = 37,
    rtaPrintDialog = 38,
    rtaNext = 39,
    rtaBack = 40,
    rtaAdd = 41,
    rtaPaste = 42,
    rtaDelete = 43,
    rtaUndo = 44,
    rtaEdit = 45,
    rtaCancel = 46,
    rtaToStart = 47,
    rtaToEnd = 48,
    rtaOK = 49,
    rtaParProtect = 50,
    rtaCreateTable = 51,
    rtaBAllOff = 52,
    rtaBLeft = 53,
    rtaBTop = 54,
    rtaBBottom = 55,
    rtaBRight = 56,
    rtaSelectRow = 57,
    rtaInsRow = 58,
    rtaDelRow = 59,
    rtaDelCol = 60,
    rtaInsCol = 61,
    rtaSelectColumn = 62,
    rtaSplitCells = 63,
    rtaCombineCell = 64,
    rtaBAllOn = 65,
    rtaBInner = 66,
    rtaBOuter = 67,
    rtaDeleteText = 68,
    rtaBullets = 69,
    rtaNumbers = 70,
    rtaIncIndent = 71,
    rtaDecIndent = 72,
    rtaIsOutline = 73,
    rtaOutlineUp = 74,
    rtaOutlineDown = 75,
    rtaInsertNumber = 76,
    wapInsertField = 77,
    rtaEditHyperlink = 78,
    rtaFontSelection = 79,
    rtaFontSizeSelection = 80,
    rtaFontColorSelection = 81,
    rtaFontBKColorSelection = 82,
    rtaParColorSelection = 83,
    rtaParStyleSelection = 84,
    rtaParKeep = 85,
};
constexpr int32_t kRtActionStyleCount = 86;

struct TRtActionStyleInfo {
    TScribenActionStyle style;
    int32_t group;
    int32_t index;
    const char* caption;
    QKeySequence::StandardKey shortcut;
};
// The style's entry.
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
    QMetaObject::Connection stateWatch_;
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
