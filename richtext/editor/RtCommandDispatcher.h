#pragma once
// TRtCommandDispatcher: runs the commands that tool bars and editor actions
// send to a rich-text editor as a group (a multiple of 256) and an index
// (1-31) inside it, and keeps the enabled and checked state of each command
// in one disabled mask and one checked mask per group. A command code of 6
// switches a command on, 7 (the control is checked) switches it off; after
// a finished command the code becomes 0. Value commands carry a number or a
// text (font, size, colours, alignment).

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class TRtEditorCore;
class TRtSetModeControl;
struct TParagraph;

// Command codes.
constexpr uint8_t kRtCmdExecute = 6;
constexpr uint8_t kRtCmdChecked = 7;

// Command groups.
constexpr int32_t kRtGroupCharacter = 256;
constexpr int32_t kRtGroupAlignment = 512;
constexpr int32_t kRtGroupEdit = 768;
constexpr int32_t kRtGroupFile = 1024;
constexpr int32_t kRtGroupView = 1280;
constexpr int32_t kRtGroupData = 1536;
constexpr int32_t kRtGroupParagraph = 1792;
constexpr int32_t kRtGroupTable = 2048;
constexpr int32_t kRtGroupNumbering = 2304;
constexpr int32_t kRtGroupFields = 2560;
constexpr int32_t kRtGroupValues = 2816;

// Value command codes.
constexpr uint8_t kRtValueFontName = 1;
constexpr uint8_t kRtValueSize = 2;
constexpr uint8_t kRtValueColor = 3;
constexpr uint8_t kRtValueBKColor = 4;
constexpr uint8_t kRtValueParColor = 10;
constexpr uint8_t kRtValueAlignment = 11;
constexpr uint8_t kRtValueStyleName = 12;

constexpr int32_t kRtCommandGroups = 16;

// The next zoom step up or down from a zoom in percent.
int32_t RtZoomStepIn(int32_t zoom);
int32_t RtZoomStepOut(int32_t zoom);

class TRtCommandDispatcher {
public:
    TRtCommandDispatcher(TRtEditorCore& core, TRtSetModeControl& attrs);

    // Runs a command; false when it is refused: an unknown group or index,
    // one outside the masks, or the painting lock is on.
    bool ExecuteCommand(uint8_t& code, int32_t group, int32_t index, const std::string& text = {});
    // Runs a value command; sets the I/O result 4 when the text may not be edited.
    void ExecuteValueCommand(uint8_t& code, int32_t number, const std::string& text = {});

    // Numbering of the selected paragraphs by a kind code (0 and 1 none,
    // 2 bullets, 3 numbers, 4 capital letters, 5 letters, 6 capital roman,
    // 7 roman) and a level (taken modulo 9); the numbers start over.
    void SetNumbering(int32_t kindCode, int32_t level);
    // Page size and margins in twips (-1000 leaves a value as it is); the
    // text is laid out again. Nothing when the text may not be edited.
    void SetPageSizeAndMargins(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t width, int32_t height);
    // The cursor to the start of cell n of the cursor's table row, or of the
    // first cell of row n of its table; false when there is no such cell.
    bool SelectCellInRow(int32_t n);
    bool SelectRow(int32_t n);

    // Index 0 or below: the whole group.
    void SetCommandEnabled(int32_t group, int32_t index, bool enabled);
    bool SetCommandChecked(int32_t group, int32_t index, bool checked);
    bool IsCommandEnabled(int32_t group, int32_t index) const;
    bool IsCommandChecked(int32_t group, int32_t index) const;
    // Shows the character, alignment, paragraph, numbering and border
    // commands pressed as the cursor's character and paragraph (or the
    // selection's start) have them; a tool bar hears of each change.
    // Also tells the tool bar the values it shows for the cursor, each only
    // when it changed (see OnDisplayValue).
    void RefreshCheckedStates();
    // Tells the tool bar every display value again, as for a tool bar just attached.
    void ResendDisplayValues();
    // Enables the edit commands by what the text has: copy, cut, delete text
    // and hide selection with a selection, paste when the clipboard holds
    // something to paste, undo and redo by the undo stack; select all shows
    // pressed while the whole text is selected.
    void UpdateEditState(bool canPaste);
    // Whether this dispatcher knows the command.
    static bool IsKnownCommand(int32_t group, int32_t index);
    static bool IsOneShot(int32_t group, int32_t index);

    int32_t IOResult = 0;
    // Raised while the tool bar shows a state change (group, index, checked).
    std::function<void(int32_t, int32_t, bool)> OnCheckedChange;
    std::function<void(int32_t, int32_t, bool)> OnEnabledChange;
    // A value the tool bar shows, by value command code: 1 font name (text),
    // 2 size, 3 colour, 4 background colour, 10 paragraph colour, 11
    // alignment code (0 left, 1 centred, 2 right, 3 justified), 12 paragraph
    // style name (text).
    std::function<void(uint8_t code, int32_t number, const std::string& text)> OnDisplayValue;
    // The find and replace dialogs, and the spell checker (kind 0-3).
    std::function<void()> OnFindDialog;
    std::function<void()> OnReplaceDialog;
    std::function<void(int32_t kind)> OnStartSpellCheck;
    // The table-size picker: asks for columns, rows and borders and inserts the table.
    std::function<void()> OnCreateTable;
    // The file commands (new, open, save as, close) and the print dialogs of
    // the component; without them these commands do nothing.
    std::function<void()> OnNewFile;
    std::function<void()> OnOpenFile;
    std::function<void()> OnSaveFileAs;
    std::function<void()> OnCloseFile;
    std::function<void()> OnPrinterSetup;
    std::function<void()> OnPrintDialog;
    // The hyperlink box: edits the target in place; false on Cancel.
    std::function<bool(std::string& target)> OnAskHyperlinkTarget;

private:
    TRtEditorCore& core_;
    TRtSetModeControl& attrs_;
    uint32_t disabled_[kRtCommandGroups] = {};
    uint32_t checked_[kRtCommandGroups] = {};
    // The display values the tool bar was last told, by value command code.
    struct TShownValue {
        bool known = false;
        int32_t number = 0;
        std::string text;
    };
    std::array<TShownValue, kRtValueStyleName + 1> shown_;

    void Dispatch(uint8_t& code, int32_t group, int32_t index, const std::string& text);
    void CharacterCommand(bool on, int32_t index);
    void EditCommand(bool on, int32_t index);
    void FileCommand(int32_t index);
    bool PlaceCursorInCell(TParagraph* cell);
    void ShowChecked(int32_t group, int32_t index, bool checked);
    void ShowEnabled(int32_t group, int32_t index, bool enabled);
    void ShowValue(uint8_t code, int32_t number, const std::string& text = {});
    void RefreshDisplayValues();
    void ViewCommand(bool on, int32_t index);
    void MoveToPage(int32_t step);
    void TableCommand(bool on, int32_t index);
    void RowColumnCommand(int32_t index);
    void NumberingCommand(bool on, int32_t index);
    void ToggleNumbers();
    void FieldCommand(int32_t index, const std::string& text);
    void ShowInsertedField();
    void EditHyperlink();
};
