#pragma once
// Edits made through a shown editor's keys, mouse and commands: typing,
// Enter, Ctrl+Enter, Shift+Enter, Backspace, Delete, cut, copy, paste, undo
// and redo, select all, cursor places, selections made forwards and
// backwards, cursor keys, Home, End, Page Up and Page Down with and without
// Shift, clicks, Shift+clicks, double-clicks and drags, scrolling, the tool
// bar's font size, bold, italic and paragraph alignment, the paragraphs'
// indents and spacing, numbering and bullets and their levels, replace all,
// tables inserted, the selection dragged and dropped inside the editor,
// words longer than a line, the scroll bar moved by pages, Ctrl+Page Up
// and Ctrl+Page Down, the view scrolled by the wheel and the bars' arrows,
// grooves and handles, Ctrl+Home and Ctrl+End, Tab, Shift+Tab and Ctrl+Tab,
// Ctrl+minus, the editor's own commands and value commands, Vietnamese
// letters with their tone marks,
// an input method's compositions and commits (over letters around the
// cursor too), plain text pasted from another program, pages of another
// program's RTF pasted, a header and footer of page fields and the page view.
// Places are fractions of the text's length in characters (each paragraph
// end counts one), so that one list of edits fits texts of any length; the
// mouse's points are pixels of the view.

#include "support/DamagedDoubleByteRtf.h"
#include "support/EditorKeys.h"
#include "support/PagesOfRtf.h"
#include "support/PastedRtf.h"

#include "foundation/Restore.h"
#include "richtext/editor/RtCommandDispatcher.h"
#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "richtext/layout/RtRTFTextPaint.h"
#include "richtext/model/Attr.h"
#include "richtext/model/TextOptions.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QDropEvent>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QTextCharFormat>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TEditStep {
    enum Kind : uint8_t {
        Type,         // `count` letters at the cursor
        Enter,
        PageBreak,    // Ctrl+Enter
        LineBreak,    // Shift+Enter
        Backspace,
        Delete,
        Cut,
        Copy,
        Paste,
        Undo,         // `count` times (at least once)
        CursorTo,     // the cursor to `at`
        Select,       // `count` characters from `at`
        SelectBack,   // from `at` back by `count` lines up and `count` characters left, by keys
        Scroll,       // the view to `at` of the scroll range
        FontSize,     // `count` points for the selection, as the tool bar sets them
        Bold,         // bold on (odd `count`) or off, as the tool bar's button sets it
        Alignment,    // the alignment `count` % 4 for the selection's paragraphs
        Redo,         // `count` times (at least once)
        Extend,       // Shift and the key `count` % 8 of kMoveKeys, `count` / 8 + 1 times
        Click,        // the left button pressed and let go at (x, y), with Shift when `count` is odd
        DoubleClick,  // at (x, y)
        Press,        // the left button pressed at (x, y)
        DragTo,       // the mouse moved with the button held to (x, y) and let go there
        Move,         // the key `count` % 8 of kMoveKeys without Shift, `count` / 8 + 1 times
        SelectAll,    // Ctrl+A
        Italic,       // italic on (odd `count`) or off, as the tool bar's button sets it
        Command,      // the command `count` of kEditCommands, switched off when `value` is odd
        ValueCommand, // the value command `count` of kEditValueCommands with the value `value`
        ParagraphValue, // the selection's paragraphs' value `count` % ParagraphValues set to `value` twips
        PageStep,     // the scroll bar moved a page down (even `count`) or up, `count` / 2 + 1 times
        ScrollTo,     // the view to `count` pixels of the scroll bar
        TypeWord,     // `count` letters without a blank
        Numbering,    // the numbering command `count` % kNumberingCommands.size(), switched off when `value` is odd
        ReplaceAll,   // every hit of the pair `count` % kReplacements.size() replaced, from the cursor when `value` is odd
        InsertTable,  // a table of `count` % 4 + 1 columns and `count` / 4 % 3 + 1 rows at the cursor
                      // (after its paragraph when `value` & 2), with borders when `value` is odd
        DropText,     // the selection dragged to (x, y) and dropped there, copied when `count` is odd
        Zoom,         // the view command's zoom step in (even `count`) or out, `count` / 2 + 1 times
        ZoomTo,       // the zoom set to `count` per cent
        Resize,       // the view made `x` x `y` pixels (beside the scroll bar, in the frame)
        InsertField,  // the field command `count` % kFieldCommands.size(), an insert point named "point" + `value`
        PasteRtf,     // the text `count` % kPastedRtf.size() put on the clipboard as RTF (as "text/rtf" when
                      // `value` is odd, else "application/rtf") and pasted with Ctrl+V; from `value` 2 on
                      // the damaged double-byte text TDamagedDoubleByteRtf(`count`) makes
        TypeText,     // `count` letters of the letters `value` % kScriptLetters.size() (kDecomposedLetters
                      // from kDecomposedFrom on, pasted from kDecomposedPastedFrom on, dropped as a text
                      // file at the cursor from kDecomposedDroppedFrom on)
        TypeVietnamese, // `count` Vietnamese letters with their tone marks, some with two marks stacked above
        ScrollKey,    // Ctrl+Page Down (even `count`) or Ctrl+Page Up, `count` / 2 + 1 times: the view alone moves
        Tab,          // Tab, Shift+Tab or Ctrl+Tab (`count` % 3): a tab typed, or the next or previous table cell
        Commit,       // an input method's commit of `count` letters of the letters `value` % kScriptLetters.size()
                      // (kDecomposedLetters from kDecomposedFrom on), all at once
        PasteText,    // `count` letters put on the clipboard as plain text and pasted with Ctrl+V; where `value`
                      // is not 0, every `value`-th of them a paragraph end
        Space,        // the Space key, `count` times (at least once)
        Compose,      // an input method's composition of the word `value` % kCompositions.size(): its spelling shown
                      // a letter more at each event, `count` % 8 + 1 letters of it; then (`count` / 8 % 4) the word
                      // committed, the composition left open, taken back, or the word committed with the next
                      // composition begun in the same event; its last letters marked as the input method's
                      // choice when `count` / 32 is odd; its cursor at its start (as Pinyin keeps it) when
                      // `count` / 64 is odd, else at its end
        CommitAround, // an input method's commit of the word `value` % kCompositions.size() over the `y` letters
                      // from `x` letters after the cursor (before it where `x` is negative), as input methods that
                      // spell the letters before the cursor anew send it; of nothing (the letters taken away) where
                      // `count` is odd
        SoftHyphen,   // Ctrl+minus: the letter at the cursor a place to hyphenate the word, or no more
        ScrollRoad,   // the view scrolled by the road `count` % 8 of TScrollRoad, down or right (even
                      // `count` / 8) or up or left, by an amount that the road reads from `value`
        DocumentEdge, // Ctrl+End (even `count`) or Ctrl+Home
        WordBackspace, // Ctrl+Backspace
        WordDelete,    // Ctrl+Delete
        ShowHidden,    // hidden text shown, or no more
        CtrlExtend,    // Ctrl+Shift and the key `count` % 8 of kMoveKeys, `count` / 8 + 1 times
        Spelling,      // spelling checked as one types (with SpellingOfTests) from now on (odd `count`), or no more
        DragVia,       // the mouse moved with the button held to (`count`, `value`), then to (x, y), and let go there
        PasteWord,     // the word `count` % kScriptWords.size() put on the clipboard as plain text and pasted with
                       // Ctrl+V (`value` 0), or dragged from another program and dropped at the caret (1) or at
                       // the point (x, y) (2)
        PastePages,    // `count` pages of RTF of another program (TPagesOfRtf made from `value`, page numbers and the
                       // page count among its words where `value` is odd) put on the clipboard and pasted with Ctrl+V
        HeaderFooter,  // the text as saved opened again with a header of its page number and a footer "Seite n von m"
                       // (TPagesOfRtf::HeaderAndFooter), the cursor put back where it stood
        PageView,      // the page view (the full page layout) where `count` is odd, else the plain view
        Kinds
    };
    // The paragraph values that the attribute object sets: indents and spacing.
    enum Paragraph : uint8_t {
        LeftIndent, RightIndent, FirstIndent, SpaceBefore, SpaceAfter, LineSpacing, ParagraphValues
    };
    Kind kind = Type;
    double at = 0;
    int32_t count = 0;
    int32_t x = 0;  // pixels of the view
    int32_t y = 0;
    int32_t value = 0;
};

// The roads of ScrollRoad and what each reads from its value: the wheel's
// notches (1 to 3), a fine wheel's parts of a notch (1 to 6 parts of 15 to
// 105), a touch pad's pixels (1 to 40, with an angle of twice as much), the
// vertical bar's arrow (1 to 4 clicks), its handle dragged (by up to 255
// pixels in one to four moves), its groove (a click), the horizontal bar's
// arrow or groove (1 or 2 clicks) or its handle (by up to 255 pixels).
enum TScrollRoad : uint8_t {
    kRoadNotches, kRoadWheelParts, kRoadTouchPad, kRoadArrow, kRoadDrag, kRoadGroove, kRoadSideways, kRoadSidewaysDrag,
    kScrollRoads
};

// The keys of Extend and Move.
inline constexpr std::array<int, 8> kMoveKeys{Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,
                                              Qt::Key_Home, Qt::Key_End,   Qt::Key_PageUp, Qt::Key_PageDown};

// Shift and `key` (one of kMoveKeys) `times` times; without Shift when not `extend`.
inline TEditStep MoveStep(int key, int32_t times = 1, bool extend = true) {
    const int32_t index = int32_t(std::find(kMoveKeys.begin(), kMoveKeys.end(), key) - kMoveKeys.begin());
    return {extend ? TEditStep::Extend : TEditStep::Move, 0, index + (times - 1) * 8};
}
// Ctrl+Shift and `key` (one of kMoveKeys) `times` times.
inline TEditStep CtrlMoveStep(int key, int32_t times = 1) {
    TEditStep step = MoveStep(key, times);
    step.kind = TEditStep::CtrlExtend;
    return step;
}

// The word checker of the tests: a word is misspelled where it holds a q, x
// or z, or where its bytes are a multiple of five; a word of seven bytes or
// more may be hyphenated after every third byte.
inline void SpellingOfTests(const std::string& word, uint8_t& result, THyphenPoints& points) {
    result = word.find_first_of("qxzQXZ") != std::string::npos || word.size() % 5 == 0 ? wcMisspelled : 0;
    if (word.size() < 7) return;
    result |= wcHyphenation;
    size_t n = 0;
    for (size_t at = 3; at + 2 < word.size() && n < points.size(); at += 3) points[n++] = uint8_t(at);
}

// The ways a selection is made from the cursor before a deletion takes it:
// upwards by Shift+Up, Ctrl+Shift+Up and Ctrl+Shift+Left to a line's or a
// word's start, downwards by Shift+Down and Ctrl+Shift+Right, and by a
// Shift+click either way.
enum TSelectionWay : uint8_t {
    kUpThenHome,       // Shift+Up `times` times, then Shift+Home
    kUpThenWordLeft,   // Shift+Up `times` times, then Ctrl+Shift+Left
    kCtrlUpThenWords,  // Ctrl+Shift+Up `times` times, then Ctrl+Shift+Left twice
    kWordsLeft,        // Ctrl+Shift+Left 4 x `times` times
    kHomeThenDown,     // Home, then Shift+Down `times` times, Shift+End and Ctrl+Shift+Left
    kDownThenHome,     // Shift+Down `times` times, then Shift+Home
    kWordsRight,       // Ctrl+Shift+Right 4 x `times` times
    kShiftClick,       // a Shift+click at the point
    kSelectionWays
};
// What takes the selection away: Delete, Backspace, Ctrl+X, Ctrl+Delete,
// Ctrl+Backspace, a letter typed over it, plain text pasted over it, an
// input method's commit over it.
enum TSelectionTaking : uint8_t {
    kTakeDelete, kTakeBackspace, kTakeCut, kTakeWordDelete, kTakeWordBackspace, kTakeLetter, kTakePaste, kTakeCommit,
    kSelectionTakings
};

// The steps of a selection made `way` (a point of the view for a Shift+click)
// and taken away by `taking`.
inline std::vector<TEditStep> SelectionTakenSteps(TSelectionWay way, int32_t times, TSelectionTaking taking,
                                                  QPoint point = {}) {
    std::vector<TEditStep> steps;
    switch (way) {
    case kUpThenHome: steps = {MoveStep(Qt::Key_Up, times), MoveStep(Qt::Key_Home)}; break;
    case kUpThenWordLeft: steps = {MoveStep(Qt::Key_Up, times), CtrlMoveStep(Qt::Key_Left)}; break;
    case kCtrlUpThenWords: steps = {CtrlMoveStep(Qt::Key_Up, times), CtrlMoveStep(Qt::Key_Left, 2)}; break;
    case kWordsLeft: steps = {CtrlMoveStep(Qt::Key_Left, 4 * times)}; break;
    case kHomeThenDown:
        steps = {MoveStep(Qt::Key_Home, 1, false), MoveStep(Qt::Key_Down, times), MoveStep(Qt::Key_End),
                 CtrlMoveStep(Qt::Key_Left)};
        break;
    case kDownThenHome: steps = {MoveStep(Qt::Key_Down, times), MoveStep(Qt::Key_Home)}; break;
    case kWordsRight: steps = {CtrlMoveStep(Qt::Key_Right, 4 * times)}; break;
    case kShiftClick: steps = {{TEditStep::Click, 0, 1, point.x(), point.y()}}; break;
    case kSelectionWays: break;
    }
    static constexpr std::array<TEditStep::Kind, kSelectionTakings> kTakings{
        TEditStep::Delete, TEditStep::Backspace, TEditStep::Cut, TEditStep::WordDelete, TEditStep::WordBackspace,
        TEditStep::Type, TEditStep::PasteText, TEditStep::Commit};
    TEditStep take{kTakings[taking]};
    // A letter; three letters pasted; two Vietnamese letters committed.
    if (taking == kTakeLetter) take.count = 1;
    if (taking == kTakePaste) take.count = 3;
    if (taking == kTakeCommit) take.count = 2;
    steps.push_back(take);
    return steps;
}

// The commands of the editor's tool bars that change the text, its looks or
// the selection and open no window: group and index.
inline constexpr std::array<std::pair<int32_t, int32_t>, 38> kEditCommands{{
    {kRtGroupCharacter, 1}, {kRtGroupCharacter, 2}, {kRtGroupCharacter, 3}, {kRtGroupCharacter, 4},
    {kRtGroupCharacter, 6}, {kRtGroupCharacter, 7}, {kRtGroupCharacter, 8}, {kRtGroupCharacter, 9},
    {kRtGroupAlignment, 1}, {kRtGroupAlignment, 2}, {kRtGroupAlignment, 3}, {kRtGroupAlignment, 4},
    {kRtGroupEdit, 2},      {kRtGroupEdit, 3},      {kRtGroupEdit, 4},      {kRtGroupEdit, 9},
    {kRtGroupEdit, 11},     {kRtGroupEdit, 12},     {kRtGroupParagraph, 2}, {kRtGroupTable, 2},
    {kRtGroupTable, 3},     {kRtGroupTable, 6},     {kRtGroupTable, 7},     {kRtGroupTable, 8},
    {kRtGroupTable, 9},     {kRtGroupTable, 10},    {kRtGroupTable, 11},    {kRtGroupTable, 12},
    {kRtGroupTable, 13},    {kRtGroupTable, 14},    {kRtGroupTable, 15},    {kRtGroupTable, 17},
    {kRtGroupNumbering, 1}, {kRtGroupNumbering, 2}, {kRtGroupNumbering, 3}, {kRtGroupNumbering, 5},
    {kRtGroupNumbering, 6}, {kRtGroupFields, 2},
}};

// The value commands that change looks: font, size, colour, background,
// paragraph colour and alignment.
inline constexpr std::array<uint8_t, 6> kEditValueCommands{kRtValueFontName, kRtValueSize,     kRtValueColor,
                                                           kRtValueBKColor,  kRtValueParColor, kRtValueAlignment};

// The numbering commands: bullets, numbers, a level deeper and back, an
// outline level down and up, the outline mode.
inline constexpr std::array<int32_t, 7> kNumberingCommands{1, 2, 3, 4, 6, 7, 5};

// The field command's fields: a page number, the page count, an insert point.
inline constexpr std::array<std::pair<int32_t, const char*>, 3> kFieldCommands{{
    {1, "PAGE"}, {1, "NUMPAGES"}, {2, "point"}}};

// Letters typed: Vietnamese with two marks on a letter, Chinese and Japanese
// (typed in the Latin font at the cursor), Hebrew and Arabic, and
// no-break spaces, soft hyphens and tabs between Latin words.
inline const std::array<QString, 4> kScriptLetters{
    QStringLiteral("Nguy\u1EC5n Th\u1ECB H\u01B0\u01A1ng \u1EDF ph\u1ED1 Hu\u1EBF \u1EC7 \u1EAB \u1ED9 "),
    QStringLiteral("\u4E2D\u6587\u5B57 \u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8 "),
    QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD \u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645 "),
    QStringLiteral("Kunden\u00A0Nr Silben\u00ADtren\u00ADnung\tTab Ende "),
};

// Letters handed over decomposed, a base and its marks (as macOS and many web
// pages keep text): Latin, Vietnamese with two marks, Greek and Cyrillic,
// and a letter no code page holds whole. Typed, each code is a key of its
// own, so that marks come alone after their letter.
inline const QString kDecomposedLetters = QStringLiteral(
    "Cafe\u0301 nai\u0308ve A\u030Angstro\u0308m Tie\u0302\u0301ng Vie\u0323\u0302t e\u0302\u0323 "
    "\u03B1\u0301\u03B9\u0308 \u0438\u0306 q\u0303 ");
// The values of TypeText and Commit that take kDecomposedLetters, from the
// first on; a TypeText of the second on pastes them as plain text instead,
// one of the third on drops them as a text file of UTF-8 at the cursor.
inline constexpr int32_t kDecomposedFrom = 0xF0;
inline constexpr int32_t kDecomposedPastedFrom = 0xF8;
inline constexpr int32_t kDecomposedDroppedFrom = 0xFC;

// Words of every script the code pages hold, pasted and dropped beside one
// another: of writing that parts its words with blanks (Latin, Vietnamese,
// Greek, Cyrillic, Korean, Hebrew, Arabic) and of writing whose words run on
// (Chinese, Japanese, Thai: a vowel after its consonant and tone mark, AM,
// that goes on the letter before it); and Korean as an input method or a
// file name hands it over: a consonant standing alone, a vowel jamo alone,
// and a syllable as its three conjoining jamo.
inline const std::array<QString, 16> kScriptWords{
    QStringLiteral("ab"),           QStringLiteral("Nguy\u1EC5n"),     QStringLiteral("\u03B1\u03B2"),
    QStringLiteral("\u0436\u0443\u043A"), QStringLiteral("\uD55C\uAD6D"), QStringLiteral("\u4E2D\u6587"),
    QStringLiteral("\u304B\u306A"), QStringLiteral("\u30AB\u30CA"), QStringLiteral("\u0E44\u0E17\u0E22"),
    QStringLiteral("\u0E19\u0E49\u0E33"), QStringLiteral("\u05E9\u05DC\u05D5\u05DD"),
    QStringLiteral("\u0645\u0631\u062D\u0628\u0627"), QStringLiteral("\u314E"), QStringLiteral("\u1161"),
    QStringLiteral("\u1112\u1161\u11AB"), QStringLiteral("\u0E01"),
};

// Words as input methods compose them: what the composition shows as the
// keys come (pinyin, kana, Hangul as its letters join into syllables,
// Vietnamese as its marks come, zhuyin), and the word committed.
struct TComposition {
    std::array<const char16_t*, 8> shown;
    const char16_t* word;
};
inline constexpr std::array<TComposition, 6> kCompositions{{
    {{u"n", u"ni", u"ni h", u"ni ha", u"ni hao"}, u"\u4F60\u597D"},
    {{u"z", u"zh", u"zho", u"zhon", u"zhong", u"zhong w", u"zhong we", u"zhong wen"}, u"\u4E2D\u6587"},
    {{u"\u306B", u"\u306B\u307B", u"\u306B\u307B\u3093", u"\u306B\u307B\u3093\u3054"}, u"\u65E5\u672C\u8A9E"},
    {{u"\u314E", u"\uD558", u"\uD55C", u"\uD55C\u3131", u"\uD55C\uAD6C", u"\uD55C\uAD6D", u"\uD55C\uAD6D\u3147",
      u"\uD55C\uAD6D\uC5B4"},
     u"\uD55C\uAD6D\uC5B4"},
    {{u"V", u"Vi", u"Vie", u"Vi\u00EA", u"Vi\u1EC7", u"Vi\u1EC7t"}, u"Vi\u1EC7t"},
    {{u"\u3108", u"\u3108\u3122", u"\u3108\u3122\u02CA", u"\u3108\u3122\u02CA\u310A",
      u"\u3108\u3122\u02CA\u310A\u3127", u"\u3108\u3122\u02CA\u310A\u3127\u02C7"},
     u"\u7E41\u9AD4"},
}};

// Replace all: pattern and replacement, shorter, longer, a paragraph's
// words joined and letters taken away.
inline constexpr std::array<std::pair<const char16_t*, const char16_t*>, 4> kReplacements{{
    {u"a", u"\u0105\u0105"}, {u"e", u""}, {u" ", u"\u00a0"}, {u"ab", u"a much longer replacement"},
}};

class TEditorEdits {
public:
    explicit TEditorEdits(TRtCustomRtfEdit& edit)
        : edit_(edit), told_(QObject::connect(&edit, &TRtCustomRtfEdit::Changed, [this] { changed_ = true; })) {}
    ~TEditorEdits() { QObject::disconnect(told_); }
    TEditorEdits(const TEditorEdits&) = delete;
    TEditorEdits& operator=(const TEditorEdits&) = delete;

    int32_t Length() const { return TextLength(edit_.Text()); }
    int32_t Place(double at) const {
        return std::clamp(int32_t(std::clamp(at, 0.0, 1.0) * Length()), 0, Length());
    }

    // Whether the last step applied, `step`, may have changed the text: by its
    // kind, or by the composition that its key committed first.
    // A click, a command or another step without keys that ends an open
    // composition (the input method commits what it takes as done, and the
    // rest of it goes) changes the text too.
    bool MayHaveChanged(const TEditStep& step) const {
        return Changes(step) || endedComposition_ || (composingBefore_ && !edit_.Core().Preediting());
    }

    // Whether a step may change the text or its looks (the others move the
    // cursor, select or scroll; a drag may move a table's column border).
    static bool Changes(const TEditStep& step) {
        switch (step.kind) {
        case TEditStep::Copy:
        case TEditStep::CursorTo:
        case TEditStep::Select:
        case TEditStep::SelectBack:
        case TEditStep::Scroll:
        case TEditStep::PageStep:
        case TEditStep::ScrollTo:
        case TEditStep::ScrollKey:
        case TEditStep::SelectAll:
        case TEditStep::Extend:
        case TEditStep::CtrlExtend:
        case TEditStep::Move:
        case TEditStep::Click:
        case TEditStep::DoubleClick:
        case TEditStep::Press:
        case TEditStep::Zoom:
        case TEditStep::ZoomTo:
        case TEditStep::Resize:
        case TEditStep::ScrollRoad:
        case TEditStep::PageView:
        case TEditStep::DocumentEdge: return false;
        case TEditStep::Command: {
            const auto [group, index] = kEditCommands[size_t(step.count) % kEditCommands.size()];
            const bool selects = (group == kRtGroupEdit && index == 4) || (group == kRtGroupTable && (index == 7 || index == 12));
            return !selects;
        }
        default: return true;
        }
    }
    // Whether the cursor's line must show after the last step applied,
    // `step`: typing, deleting, the clipboard's edits that changed the text
    // (`told`) bring the cursor into view, so do the keys and the mouse that
    // move it (but a key the editor leaves to the window) and Ctrl+Z and
    // Ctrl+Y, which show the cursor also with nothing to take back, and no
    // change takes it out of view (a change of looks leaves the view where
    // it is).
    bool KeepsCursorInView(const TEditStep& step, bool shownBefore, bool told) const {
        // Ctrl and the page keys move the view alone.
        const bool scrolls = step.kind == TEditStep::CtrlExtend && (kMoveKeys[size_t(step.count % 8)] == Qt::Key_PageUp ||
                                                                    kMoveKeys[size_t(step.count % 8)] == Qt::Key_PageDown);
        const bool moves = MovesCursorIntoView(step.kind) && !(step.kind == TEditStep::Tab && tabLeftToWindow_) && !scrolls;
        return (FollowsCursor(step.kind) && told) || moves || (Changes(step) && shownBefore);
    }
    static bool MovesCursorIntoView(TEditStep::Kind kind) {
        switch (kind) {
        case TEditStep::CursorTo:
        case TEditStep::SelectBack:
        case TEditStep::Extend:
        case TEditStep::CtrlExtend:
        case TEditStep::Move:
        case TEditStep::Click:
        case TEditStep::DoubleClick:
        case TEditStep::Press:
        case TEditStep::DragTo:
        case TEditStep::DragVia:
        case TEditStep::Zoom:
        case TEditStep::ZoomTo:
        case TEditStep::Tab:
        case TEditStep::DocumentEdge:
        case TEditStep::Undo:
        case TEditStep::Redo:
        // Every event of a composition brings the cursor, and the composition at it, into view.
        case TEditStep::Compose: return true;
        default: return false;
        }
    }
    static bool FollowsCursor(TEditStep::Kind kind) {
        switch (kind) {
        case TEditStep::Type:
        case TEditStep::Enter:
        case TEditStep::PageBreak:
        case TEditStep::LineBreak:
        case TEditStep::Backspace:
        case TEditStep::Delete:
        case TEditStep::Cut:
        case TEditStep::Paste:
        case TEditStep::TypeWord:
        case TEditStep::TypeVietnamese:
        case TEditStep::DropText:
        case TEditStep::PasteWord:
        case TEditStep::InsertField:
        case TEditStep::PasteRtf:
        case TEditStep::PastePages:
        case TEditStep::HeaderFooter:
        case TEditStep::TypeText:
        case TEditStep::Commit:
        case TEditStep::PasteText:
        case TEditStep::Space:
        case TEditStep::CommitAround:
        case TEditStep::SoftHyphen:
        case TEditStep::WordBackspace:
        case TEditStep::WordDelete: return true;
        default: return false;
        }
    }

    // The window shows what earlier steps painted before the step starts (a
    // whole repaint queued by a check included): an area the step paints
    // into its picture and leaves out of the window's update is seen.
    // Whether the editor told of a change of its text.
    bool Apply(const TEditStep& step) {
        if (!std::exchange(endedAhead_, false)) {
            QCoreApplication::processEvents();
            composingBefore_ = edit_.Core().Preediting();
            endedComposition_ = SendsKeys(step.kind) && EndComposition();
        }
        changed_ = false;
        TRtEditorCore& core = edit_.Core();
        switch (step.kind) {
        case TEditStep::Type: TypeLetters(step.count); break;
        case TEditStep::Enter: Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); break;
        case TEditStep::PageBreak: Key(Qt::Key_Return, Qt::ControlModifier); break;
        case TEditStep::LineBreak: Key(Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r")); break;
        case TEditStep::Backspace: Key(Qt::Key_Backspace); break;
        case TEditStep::Delete: Key(Qt::Key_Delete); break;
        case TEditStep::Cut: Key(Qt::Key_X, Qt::ControlModifier); break;
        case TEditStep::Copy: Key(Qt::Key_C, Qt::ControlModifier); break;
        case TEditStep::Paste: Key(Qt::Key_V, Qt::ControlModifier); break;
        case TEditStep::Undo: Repeat(step.count, [this] { UndoKey(false); }); break;
        case TEditStep::Redo: Repeat(step.count, [this] { UndoKey(true); }); break;
        case TEditStep::SelectAll: Key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01")); break;
        case TEditStep::FontSize: edit_.Attributes().SetSize(step.count); break;
        case TEditStep::Bold: core.SetStyleBits(afsBold, step.count % 2 != 0); break;
        case TEditStep::Italic: core.SetStyleBits(afsItalic, step.count % 2 != 0); break;
        case TEditStep::Alignment: edit_.Attributes().SetAlignment(uint8_t(step.count % 4)); break;
        case TEditStep::CursorTo: core.SetCursorIndex(Place(step.at)); break;
        case TEditStep::Select: core.SetSelection(Place(step.at), std::max(1, step.count)); break;
        case TEditStep::SelectBack:
            core.SetCursorIndex(Place(step.at));
            for (int32_t i = 0; i < step.count % 16; ++i) Key(Qt::Key_Up, Qt::ShiftModifier);
            for (int32_t i = 0; i < step.count / 16 + 1; ++i) Key(Qt::Key_Left, Qt::ShiftModifier);
            break;
        case TEditStep::Extend:
        case TEditStep::CtrlExtend:
        case TEditStep::Move: {
            const Qt::KeyboardModifiers shift = step.kind == TEditStep::Extend     ? Qt::ShiftModifier
                                                : step.kind == TEditStep::CtrlExtend ? Qt::ShiftModifier | Qt::ControlModifier
                                                                                     : Qt::NoModifier;
            for (int32_t i = 0; i < step.count / 8 + 1; ++i) Key(kMoveKeys[size_t(step.count % 8)], shift);
            break;
        }
        case TEditStep::Scroll: {
            QScrollBar& bar = *edit_.verticalScrollBar();
            bar.setValue(bar.minimum() + int32_t(std::clamp(step.at, 0.0, 1.0) * (bar.maximum() - bar.minimum())));
            break;
        }
        case TEditStep::Click: Click({step.x, step.y}, step.count % 2 ? Qt::ShiftModifier : Qt::NoModifier); break;
        case TEditStep::DoubleClick:
            // As the window system gives it: a click, then a double click and its release.
            Click({step.x, step.y});
            Mouse(QEvent::MouseButtonDblClick, {step.x, step.y}, Qt::LeftButton);
            Mouse(QEvent::MouseButtonRelease, {step.x, step.y}, Qt::NoButton);
            break;
        case TEditStep::Press: Press({step.x, step.y}); break;
        case TEditStep::DragTo:
            Mouse(QEvent::MouseMove, {step.x, step.y}, Qt::LeftButton);
            Mouse(QEvent::MouseButtonRelease, {step.x, step.y}, Qt::NoButton);
            break;
        case TEditStep::DragVia:
            Mouse(QEvent::MouseMove, {step.count, step.value}, Qt::LeftButton);
            Mouse(QEvent::MouseMove, {step.x, step.y}, Qt::LeftButton);
            Mouse(QEvent::MouseButtonRelease, {step.x, step.y}, Qt::NoButton);
            break;
        case TEditStep::Command: {
            const auto [group, index] = kEditCommands[size_t(step.count) % kEditCommands.size()];
            uint8_t code = step.value % 2 ? kRtCmdChecked : kRtCmdExecute;
            edit_.Commands().ExecuteCommand(code, group, index, "Name");
            break;
        }
        case TEditStep::ValueCommand:
            ValueCommand(kEditValueCommands[size_t(step.count) % kEditValueCommands.size()], step.value);
            break;
        case TEditStep::ParagraphValue:
            SetParagraphValue(TEditStep::Paragraph(step.count % TEditStep::ParagraphValues), step.value);
            break;
        case TEditStep::PageStep: {
            const auto action = step.count % 2 ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderPageStepAdd;
            Repeat(step.count / 2 + 1, [&] { edit_.verticalScrollBar()->triggerAction(action); });
            break;
        }
        case TEditStep::ScrollTo: edit_.verticalScrollBar()->setValue(step.count); break;
        case TEditStep::TypeWord: TypeWord(step.count); break;
        case TEditStep::Numbering: {
            const uint8_t code = step.value % 2 ? kRtCmdChecked : kRtCmdExecute;
            uint8_t command = code;
            edit_.Commands().ExecuteCommand(command, kRtGroupNumbering,
                                            kNumberingCommands[size_t(step.count) % kNumberingCommands.size()], "Name");
            break;
        }
        case TEditStep::ReplaceAll: {
            const auto [pattern, replacement] = kReplacements[size_t(step.count) % kReplacements.size()];
            core.ReplaceAllText(std::u16string_view(pattern), std::u16string_view(replacement), step.value % 2 != 0);
            break;
        }
        case TEditStep::InsertTable: {
            const int32_t columns = step.count % 4 + 1;
            const int32_t rows = step.count / 4 % 3 + 1;
            if (step.value & 2) {
                core.InsertTable(columns, rows, step.value % 2 != 0);
            } else {
                core.InsertTableAtCursor(columns, rows, step.value % 2 != 0);
            }
            break;
        }
        case TEditStep::DropText: DropSelection({step.x, step.y}, step.count % 2 != 0); break;
        case TEditStep::TypeVietnamese: TypeVietnamese(step.count); break;
        case TEditStep::ScrollKey: {
            const int key = step.count % 2 ? Qt::Key_PageUp : Qt::Key_PageDown;
            Repeat(step.count / 2 + 1, [&] { Key(key, Qt::ControlModifier); });
            break;
        }
        case TEditStep::Tab:
            // Shift+Tab and Ctrl+Tab step through a table's cells; outside one the editor leaves them to the window.
            tabLeftToWindow_ = step.count % 3 != 0 &&
                               !(edit_.Text().Cursor.par->IsCell() && edit_.Text().HasEditOption(rtSpreadsheetCursorMovement));
            if (step.count % 3 == 1) {
                Key(Qt::Key_Backtab, Qt::ShiftModifier);
            } else {
                Key(Qt::Key_Tab, step.count % 3 ? Qt::ControlModifier : Qt::NoModifier, QStringLiteral("\t"));
            }
            break;
        case TEditStep::Zoom: {
            const int32_t index = step.count % 2 ? 6 : 5;
            Repeat(step.count / 2 + 1, [&] { Command(kRtGroupView, index); });
            break;
        }
        case TEditStep::ZoomTo: edit_.SetZooming(step.count); break;
        case TEditStep::Resize: edit_.resize(QSize(step.x, step.y) + QSize(16, 2)); break;
        case TEditStep::InsertField: {
            const auto [index, name] = kFieldCommands[size_t(step.count) % kFieldCommands.size()];
            Command(kRtGroupFields, index, index == 2 ? name + std::to_string(step.value) : std::string(name));
            break;
        }
        case TEditStep::PasteRtf:
            if (step.value >= 2) {
                PasteRtf(TDamagedDoubleByteRtf(uint32_t(step.count)).Text(), false);
            } else {
                PasteRtf(kPastedRtf[size_t(step.count) % kPastedRtf.size()], step.value % 2 != 0);
            }
            break;
        case TEditStep::TypeText:
            if (step.value >= kDecomposedDroppedFrom) {
                DropDecomposed(step.count);
            } else if (step.value >= kDecomposedPastedFrom) {
                PasteDecomposed(step.count);
            } else {
                TypeText(ScriptLettersOf(step.value), step.count);
            }
            break;
        case TEditStep::Commit: Commit(ScriptLettersOf(step.value), step.count); break;
        case TEditStep::PasteText: PasteText(step.count, step.value); break;
        case TEditStep::Space: Repeat(step.count, [this] { Key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")); }); break;
        case TEditStep::Compose: Compose(kCompositions[size_t(step.value) % kCompositions.size()], step.count); break;
        case TEditStep::CommitAround: {
            const TComposition& c = kCompositions[size_t(step.value) % kCompositions.size()];
            SendInputMethodEvent(QString(), {}, step.count % 2 ? QString() : QString::fromUtf16(c.word), step.x, step.y);
            break;
        }
        case TEditStep::SoftHyphen: Key(Qt::Key_Minus, Qt::ControlModifier, QStringLiteral("-")); break;
        case TEditStep::ScrollRoad:
            ScrollBy(TScrollRoad(step.count % kScrollRoads), step.count / kScrollRoads % 2 == 0, step.value);
            break;
        case TEditStep::DocumentEdge: Key(step.count % 2 ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier); break;
        case TEditStep::WordBackspace: Key(Qt::Key_Backspace, Qt::ControlModifier); break;
        case TEditStep::WordDelete: Key(Qt::Key_Delete, Qt::ControlModifier); break;
        case TEditStep::ShowHidden:
            edit_.Core().SetViewOptions(edit_.Core().ViewOptions() ^ rtShowInvisibleText);
            break;
        case TEditStep::Spelling: {
            // As the editor's owner does when the command asks for the checker.
            const bool on = step.count % 2 != 0;
            if (on) edit_.Text().OnSpellCheckWord = SpellingOfTests;
            uint8_t code = on ? kRtCmdExecute : kRtCmdChecked;
            edit_.Commands().ExecuteCommand(code, kRtGroupEdit, 13, "Name");
            if (!on) edit_.Text().OnSpellCheckWord = nullptr;
            break;
        }
        case TEditStep::PasteWord: PasteWord(kScriptWords[size_t(step.count) % kScriptWords.size()], step); break;
        case TEditStep::PastePages:
            PasteRtf(TPagesOfRtf(uint32_t(step.value), step.value % 2 != 0).Text(std::max(1, step.count)), false);
            break;
        case TEditStep::HeaderFooter: {
            const int32_t cursor = core.CursorIndex();
            const std::string format = edit_.Text().TextSaveFormat;
            core.SetTextSaveFormat("RTF");
            const std::string rtf = TPagesOfRtf::WithHeaderAndFooter(edit_.GetText());
            core.SetTextSaveFormat(format);
            edit_.SetText(rtf);
            core.SetCursorIndex(cursor);
            break;
        }
        case TEditStep::PageView: core.SetLayoutMode(step.count % 2 ? rtlayFullLayout : rtlayNormal); break;
        case TEditStep::Kinds: break;
        }
        QCoreApplication::processEvents();
        return changed_;
    }

    // Whether a composition step puts the input method's cursor at the composition's start.
    static bool ComposesWithCursorAtStart(int32_t count) { return count / 64 % 2 != 0; }
    // Whether the step opens a composition and takes it back (its input
    // method cancels it), which must leave no trace.
    static bool TakesCompositionBack(const TEditStep& step) {
        return step.kind == TEditStep::Compose && step.count / 8 % 4 == 2;
    }

    // What Apply does first: the composition that the step's key ends is
    // committed, so that what the key alone does can be seen. Whether there was one.
    bool EndCompositionAhead(const TEditStep& step) {
        QCoreApplication::processEvents();
        composingBefore_ = edit_.Core().Preediting();
        endedComposition_ = SendsKeys(step.kind) && EndComposition();
        endedAhead_ = true;
        return endedComposition_;
    }

    // Called for each Ctrl+Z (false) and Ctrl+Y of an undo or redo step with
    // the key to press, so that each undo and redo can be watched on its own.
    std::function<void(bool redo, const std::function<void()>& key)> EachUndo;

    // What a step of kDecomposedLetters gives (typed, committed, pasted or dropped),
    // and the letters of its word before them; empty for other steps.
    std::pair<QString, QString> DecomposedOf(const TEditStep& step) const {
        const bool typed = step.kind == TEditStep::TypeText, committed = step.kind == TEditStep::Commit;
        if (!(typed || committed) || step.value < kDecomposedFrom) return {};
        const int32_t size = int32_t(kDecomposedLetters.size());
        const int32_t first = (committed ? nextCommitted_ : next_) % size;
        QString given;
        for (int32_t i = 0; i < step.count; ++i) given += kDecomposedLetters[(first + i) % size];
        const int32_t wordStart = int32_t(kDecomposedLetters.lastIndexOf(QLatin1Char(' '), first)) + 1;
        return {given, kDecomposedLetters[first].isMark() ? kDecomposedLetters.mid(wordStart, first - wordStart) : QString()};
    }

private:
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        SendKey(edit_, key, modifiers, text);
    }
    void UndoKey(bool redo) {
        const auto key = [this, redo] { Key(redo ? Qt::Key_Y : Qt::Key_Z, Qt::ControlModifier); };
        if (EachUndo) {
            EachUndo(redo, key);
        } else {
            key();
        }
    }
    // Words of Latin, Polish, Greek and Cyrillic letters.
    void TypeLetters(int32_t count) {
        static const QString letters = QStringLiteral("zażółć gęślą jaźń abc ωμέγα жук defgh ");
        for (int32_t i = 0; i < count; ++i) {
            const QChar c = letters[(next_ + i) % letters.size()];
            Key(c == QLatin1Char(' ') ? Qt::Key_Space : 0, Qt::NoModifier, QString(c));
        }
        next_ += count;
    }

    // Letters the Vietnamese code page spells as a letter and a tone mark,
    // the first five with a circumflex under the mark.
    void TypeVietnamese(int32_t count) {
        TypeLetters(QStringLiteral("ầấẩẫậ Tiếng Việt người ẦẾỒ "), count, nextVietnamese_);
    }
    // `count` letters of `letters`, from where the last such letters ended.
    void TypeText(const QString& letters, int32_t count) { TypeLetters(letters, count, next_); }
    void TypeLetters(const QString& letters, int32_t count, int32_t& next) {
        for (int32_t i = 0; i < count; ++i) {
            const QChar c = letters[(next + i) % letters.size()];
            const int key = c == QLatin1Char(' ') ? Qt::Key_Space : c == QLatin1Char('\t') ? Qt::Key_Tab : 0;
            Key(key, Qt::NoModifier, QString(c));
        }
        next += count;
    }
    void Command(int32_t group, int32_t index, const std::string& text = "Name") {
        uint8_t code = kRtCmdExecute;
        edit_.Commands().ExecuteCommand(code, group, index, text);
    }
    // As another program offers it: RTF alone, under one of its two names.
    void PasteRtf(std::string_view rtf, bool textRtf) {
        auto* data = new QMimeData;
        data->setData(textRtf ? QStringLiteral("text/rtf") : QStringLiteral("application/rtf"),
                      QByteArray(rtf.data(), qsizetype(rtf.size())));
        QApplication::clipboard()->setMimeData(data);
        Key(Qt::Key_V, Qt::ControlModifier);
    }

    // `count` letters of `letters`, from where the last commit ended,
    // committed by an input method in one event.
    void Commit(const QString& letters, int32_t count) {
        QString committed;
        for (int32_t i = 0; i < count; ++i) committed += letters[(nextCommitted_ + i) % letters.size()];
        nextCommitted_ += count;
        SendInputMethodEvent(QString(), {}, committed);
    }
    static const QString& ScriptLettersOf(int32_t value) {
        return value >= kDecomposedFrom ? kDecomposedLetters : kScriptLetters[size_t(value) % kScriptLetters.size()];
    }
    // `count` letters of kDecomposedLetters, from where the last ones typed
    // ended, put on the clipboard as plain text and pasted with Ctrl+V.
    void PasteDecomposed(int32_t count) {
        QApplication::clipboard()->setText(NextDecomposed(count));
        Key(Qt::Key_V, Qt::ControlModifier);
    }
    // The same written to a text file of UTF-8 and dropped from the desktop
    // at the caret, where a drop there lands at the cursor.
    void DropDecomposed(int32_t count) {
        const QString text = NextDecomposed(count);
        TRtEditorCore& core = edit_.Core();
        int32_t x = 0, y = 0, width = 0, height = 0;
        core.CaretRect(x, y, width, height);
        y += height / 2;
        if (!files_.isValid() || core.IndexAtPoint(x, y) != core.CursorIndex()) return;
        const QString path = files_.filePath(QStringLiteral("letters.txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) return;
        file.close();
        const TRestore<bool> accepting(core.AcceptFiles, true);
        core.DropFile(path.toStdString(), x, y);
    }
    QString NextDecomposed(int32_t count) {
        QString text;
        for (int32_t i = 0; i < count; ++i) text += kDecomposedLetters[(next_ + i) % kDecomposedLetters.size()];
        next_ += count;
        return text;
    }
    // A word as another program offers it, plain text alone: pasted, or
    // dragged to the caret or to the step's point and dropped there.
    void PasteWord(const QString& word, const TEditStep& step) {
        if (step.value == 0) {
            QApplication::clipboard()->setText(word);
            Key(Qt::Key_V, Qt::ControlModifier);
            return;
        }
        QPoint at(step.x, step.y);
        if (step.value == 1) {
            int32_t x = 0, y = 0, width = 0, height = 0;
            edit_.Core().CaretRect(x, y, width, height);
            at = {x, y + height / 2};
        }
        QMimeData data;
        data.setText(word);
        QWidget& viewport = *edit_.viewport();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&viewport, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&viewport, &drop);
    }
    // As another program offers it: plain text alone, words of the letters typed.
    void PasteText(int32_t count, int32_t paragraphEvery = 0) {
        static const QString letters = QStringLiteral("zażółć gęślą jaźń abc ωμέγα жук defgh ");
        QString text;
        for (int32_t i = 0; i < count; ++i) {
            const bool end = paragraphEvery > 0 && i % paragraphEvery == paragraphEvery - 1;
            text += end ? QChar(u'\n') : letters[(next_ + i) % letters.size()];
        }
        next_ += count;
        QApplication::clipboard()->setText(text);
        Key(Qt::Key_V, Qt::ControlModifier);
    }

    // An input method's event as the platform sends it to the focused
    // window: a composition with its looks, and a commit over the `length`
    // letters from `from` letters after the cursor.
    void SendInputMethodEvent(const QString& shown, const QList<QInputMethodEvent::Attribute>& looks,
                              const QString& commit, int32_t from = 0, int32_t length = 0) {
        QInputMethodEvent event(shown, looks);
        if (!commit.isEmpty() || length > 0) event.setCommitString(commit, from, length);
        QApplication::sendEvent(&edit_, &event);
    }
    // A composition as its keys come, each event showing a letter more,
    // underlined with its cursor at its end or start (and the last letters
    // on the input method's background as its choice); then committed, left
    // open, taken back, or committed with the next composition begun.
    void Compose(const TComposition& c, int32_t count) {
        int32_t stages = 0;
        while (stages < int32_t(c.shown.size()) && c.shown[size_t(stages)]) ++stages;
        const int32_t shownStages = std::min(count % 8 + 1, stages);
        const bool choice = count / 32 % 2 != 0;
        const bool cursorAtStart = ComposesWithCursorAtStart(count);
        for (int32_t i = 0; i < shownStages; ++i) {
            const QString shown = QString::fromUtf16(c.shown[size_t(i)]);
            SendInputMethodEvent(shown, CompositionLooks(shown, choice, cursorAtStart), QString());
        }
        const QString word = QString::fromUtf16(c.word);
        switch (count / 8 % 4) {
        case 0: SendInputMethodEvent(QString(), {}, word); break;
        case 1: break;
        case 2: SendInputMethodEvent(QString(), {}, QString()); break;
        default: {
            const QString next = QString::fromUtf16(c.shown[0]);
            SendInputMethodEvent(next, CompositionLooks(next, false, cursorAtStart), word);
            break;
        }
        }
    }
    static QList<QInputMethodEvent::Attribute> CompositionLooks(const QString& shown, bool choice, bool cursorAtStart) {
        const int units = int(shown.size());
        QTextCharFormat underlined;
        underlined.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        QList<QInputMethodEvent::Attribute> looks{{QInputMethodEvent::TextFormat, 0, units, underlined},
                                                  {QInputMethodEvent::Cursor, cursorAtStart ? 0 : units, 1, QVariant()}};
        if (choice && units > 1) {
            QTextCharFormat chosen;
            chosen.setBackground(QColor(0x33, 0x66, 0xCC));
            chosen.setForeground(QColor(Qt::white));
            looks.push_back({QInputMethodEvent::TextFormat, units - 2, 2, chosen});
        }
        return looks;
    }
    // A key the input method does not take ends its composition: it commits
    // what the composition shows, then the key comes.
    bool EndComposition() {
        if (!edit_.Core().Preediting()) return false;
        SendInputMethodEvent(QString(), {}, QString::fromStdU16String(edit_.Core().PreeditText()));
        return true;
    }
    static bool SendsKeys(TEditStep::Kind kind) {
        switch (kind) {
        case TEditStep::Type:
        case TEditStep::Enter:
        case TEditStep::PageBreak:
        case TEditStep::LineBreak:
        case TEditStep::Backspace:
        case TEditStep::Delete:
        case TEditStep::Cut:
        case TEditStep::Copy:
        case TEditStep::Paste:
        case TEditStep::Undo:
        case TEditStep::Redo:
        case TEditStep::SelectAll:
        case TEditStep::SelectBack:
        case TEditStep::Extend:
        case TEditStep::CtrlExtend:
        case TEditStep::Move:
        case TEditStep::TypeWord:
        case TEditStep::PasteRtf:
        case TEditStep::PastePages:
        case TEditStep::HeaderFooter:
        case TEditStep::TypeText:
        case TEditStep::TypeVietnamese:
        case TEditStep::ScrollKey:
        case TEditStep::Tab:
        case TEditStep::PasteText:
        case TEditStep::Space:
        case TEditStep::SoftHyphen:
        case TEditStep::DocumentEdge:
        case TEditStep::WordBackspace:
        case TEditStep::WordDelete: return true;
        default: return false;
        }
    }

    // The view scrolled by a road, down (right) or up (left), by an amount read from `value`.
    void ScrollBy(TScrollRoad road, bool down, int32_t value) {
        const int sign = down ? -1 : 1;
        QScrollBar& bar = *edit_.verticalScrollBar();
        const auto drag = [](QScrollBar& handle, int32_t by, int32_t moves) {
            handle.setSliderDown(true);
            for (int32_t i = 1; i <= moves; ++i) {
                handle.setSliderPosition(handle.sliderPosition() + by * i / moves - by * (i - 1) / moves);
            }
            handle.setSliderDown(false);
        };
        switch (road) {
        case kRoadNotches: Wheel({}, sign * 120 * (value % 3 + 1)); break;
        case kRoadWheelParts: Repeat(value % 6 + 1, [&] { Wheel({}, sign * 15 * (value / 6 % 7 + 1)); }); break;
        case kRoadTouchPad: Wheel({0, sign * (value % 40 + 1)}, sign * 2 * (value % 40 + 1)); break;
        case kRoadArrow:
            Repeat(value % 4 + 1, [&] {
                bar.triggerAction(down ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
            });
            break;
        case kRoadDrag: drag(bar, -sign * value, value % 4 + 1); break;
        case kRoadGroove:
            bar.triggerAction(down ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
            break;
        case kRoadSideways: {
            const bool arrow = value % 2 == 0;
            const auto action = down ? (arrow ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderPageStepAdd)
                                     : (arrow ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderPageStepSub);
            Repeat(value / 2 % 2 + 1, [&] { edit_.horizontalScrollBar()->triggerAction(action); });
            break;
        }
        case kRoadSidewaysDrag: drag(*edit_.horizontalScrollBar(), -sign * value, 1); break;
        case kScrollRoads: break;
        }
    }
    // A turn of the wheel over the view as the window system sends it: a
    // touch pad's pixels, and the angle in eighths of a degree (120 a notch).
    void Wheel(QPoint pixels, int angle) {
        const QPointF at(edit_.viewport()->width() / 2.0, edit_.viewport()->height() / 2.0);
        QWheelEvent event(at, edit_.viewport()->mapToGlobal(at), pixels, QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          pixels.isNull() ? Qt::NoScrollPhase : Qt::ScrollUpdate, false);
        QApplication::sendEvent(edit_.viewport(), &event);
    }

    template <typename F>
    static void Repeat(int32_t times, F f) {
        for (int32_t i = 0; i < std::max(1, times); ++i) f();
    }
    // As long as `count` letters of one word (blanks left out).
    void TypeWord(int32_t count) {
        static const QString letters = QStringLiteral("zażółćgęśląjaźńabcωμέγαжукdefgh");
        for (int32_t i = 0; i < count; ++i) Key(0, Qt::NoModifier, QString(letters[(next_ + i) % letters.size()]));
        next_ += count;
    }
    // The selection dragged to a point of the view and dropped there, as the
    // editor takes a drop from itself.
    void DropSelection(QPoint at, bool copy) {
        TRtEditorCore& core = edit_.Core();
        if (!core.Text().HasSelection()) return;
        const QMimeData unused;
        if (core.DragOver(at.x(), at.y(), true)) core.DropData(unused, at.x(), at.y(), true, copy, false);
        core.DragLeave();
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, edit_.viewport()->mapToGlobal(at), button, held, modifiers);
        QApplication::sendEvent(edit_.viewport(), &event);
    }
    // As a hand does it: the mouse comes to the point first (a table's
    // column border under it starts a resize), then presses. A press inside
    // the selection would drag the selected text away, in a loop of its own
    // that waits for the mouse: a click there drops the selection first.
    void Press(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Mouse(QEvent::MouseMove, at, Qt::NoButton, modifiers);
        if (!(modifiers & Qt::ShiftModifier) && edit_.Core().PointInSelection(at.x(), at.y())) {
            Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
            Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
        }
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
    }
    void Click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Press(at, modifiers);
        Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
    }
    void ValueCommand(uint8_t code, int32_t value) {
        static const std::array<std::string, 3> fonts{"Arial", "Times New Roman", "Courier New"};
        const int32_t number = code == kRtValueSize ? 6 + value % 40 : code == kRtValueAlignment ? value % 4 : value % 17;
        uint8_t command = code;
        edit_.Commands().ExecuteValueCommand(command, number,
                                             code == kRtValueFontName ? fonts[size_t(value) % fonts.size()] : std::string());
    }

    void SetParagraphValue(TEditStep::Paragraph which, int32_t twips) {
        TRtSetModeControl& a = edit_.Attributes();
        switch (which) {
        case TEditStep::LeftIndent: a.SetIndentLeft(twips); break;
        case TEditStep::RightIndent: a.SetIndentRight(twips); break;
        case TEditStep::FirstIndent: a.SetIndentFirst(twips); break;
        case TEditStep::SpaceBefore: a.SetSpaceBefore(twips); break;
        case TEditStep::SpaceAfter: a.SetSpaceAfter(twips); break;
        case TEditStep::LineSpacing: a.SetSpaceBetween(twips); break;
        case TEditStep::ParagraphValues: break;
        }
    }

    TRtCustomRtfEdit& edit_;
    int32_t next_ = 0;
    int32_t nextVietnamese_ = 0;
    int32_t nextCommitted_ = 0;
    bool changed_ = false;
    bool endedComposition_ = false;  // the last step's key ended a composition first
    bool composingBefore_ = false;   // a composition was open when the last step started
    bool endedAhead_ = false;        // the next step's composition was ended before it
    bool tabLeftToWindow_ = false;   // the last Tab step's key was one the editor does not take there
    QMetaObject::Connection told_;
    QTemporaryDir files_;  // the text files dropped
};
