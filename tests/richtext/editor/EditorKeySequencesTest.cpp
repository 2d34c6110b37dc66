// The editor against Qt's own text editor given the same keys, input
// method commits and pastes: the text, the cursor and the anchor after
// every key, the undo steps they make and where undo and redo leave the
// cursor.
#include "EditorFixture.h"
#include "support/LetterPoints.h"
#include "TestInputMethod.h"

#include "richtext/editor/RtSetModeControl.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/RtUndoStack.h"

#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QDropEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextDocument>
#include <QtGui/QTextList>
#include <QtCore/QThread>
#include <QtGui/QStyleHints>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace editor_key_sequences {

// One thing a user does: letters typed as keys, a key, an input method's
// commit (over `length` units from `from` units after the cursor), a paste
// of plain text from another program, undo or redo, a copy of the
// selection dragged to the place `from` of the first paragraph and dropped,
// a double click on the left (`length` 0) or right half of the text's
// letter `from` (counted among its letters alone, from the start again past the last).
struct TDo {
    enum Kind {
        Letters, Key, Commit, Paste, Undo, Redo, Drop,
        KeyText,          // one key whose text is `text` (a letter and its marks)
        MoveOntoItself,   // the selection dragged onto its own start (`from` 0), end (1) or middle (2) and dropped
        ComposeAndStyle,  // a composition, bold switched on by the attribute control, then "X" committed
        ComposeAndInsert,  // a composition, `text` put in by the program, then "Y" committed
        DropAtCursor,     // `text` of another program dragged to the cursor and dropped there
        ComposeAndMark,   // a composition, then `text` as a key (`length` 0, the composition taken back after it)
                          // or as a commit that ends the composition
        DoubleClick,
        Clicks,           // `key` clicks (2 or 3) on the left (`length` 0) or right half of the text's
                          // character `from` (counted among all but paragraph ends, from the start again past the last)
        ShiftClick,       // a Shift+click on the left (`length` 0) or right quarter of letter `from` (counted as
                          // for a double click); with `length` kToWordEdge, on the left quarter of the first
                          // letter of word `from` (bit 1 clear) or the right quarter of its last
        
        SelectLines,      // Shift+Up `from` times, then Shift+Home (`length` 0), or Shift+Down, then Shift+End;
                          // where no paragraph wraps, to a paragraph's start or end whatever the letters' widths
        Look,             // the look `key` (TLook) set to `from` at the cursor (not over a selection)
        ComposeWithLook,  // a composition, the look `key` set to `from` while it is open, then `text` committed
        DropOnLetter,     // `text` of another program dropped before (`length` 0) or after the text's letter `from`
        Drag,             // a press on the left (`length` bit 0 clear) or right quarter of letter `from`, the
                          // pointer moved with the button held over the middle of letter `key` to its left
                          // (bit 1 clear) or right edge, and released there, a pixel outside the letter
                          // (letters counted as for a double click; where something is selected, a press
                          // there would drag it: none)
        DoubleClickDrag,  // a double click on the left (`length` bit 0 clear) or right half of letter `from`,
                          // the pointer moved with the button held to the left (bit 1 clear) or right
                          // quarter of letter `key`, and released there; with kToWordEdge, to the left
                          // quarter of the first letter of word `key` (bit 1 clear) or the right quarter
                          // of its last
        ComposeAndPaste,  // a composition, `text` pasted by Ctrl+V while it is open, then a commit of nothing
        Beyond,           // a press on the left (`length` bit 0 clear) or right quarter of letter `from`, the pointer
                          // moved with the button held below the text's last line (bit 1 clear) or above its first,
                          // `key` hundredths of the view's width across, and released there; with bit 2, a click
                          // there instead
        ListItem,         // the cursor's paragraph made an item of a bulleted list (of the list of the
                          // paragraph before where that is an item); nothing where something is selected
        ComposeAndMouse   // a composition of four letters from the input method, its cursor after the second, then
                          // the mouse gesture `key` (TGesture) on its unit `from` % 4 and the text's letter `from`
                          // (counted as for a double click), on their left (`length` bit 0 clear) or right quarter,
                          // or below the text's last line `from` hundredths of the view's width across; then the
                          // input method commits what it still shows (with `length` bit 1 it commits nothing
                          // when asked)
    } kind = Letters;
    QString text;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    int from = 0;
    int length = 0;

    std::string Name() const {
        switch (kind) {
        case Letters: return "\"" + text.toStdString() + "\"";
        case Key: return QKeySequence(int(modifiers) | key).toString().toStdString();
        case Commit:
            return "commit \"" + text.toStdString() + "\"" +
                   (from || length ? " over " + std::to_string(from) + "," + std::to_string(length) : "");
        case Paste: return "paste \"" + QString(text).replace('\n', '|').toStdString() + "\"";
        case Undo: return "undo";
        case Redo: return "redo";
        case Drop: return "a copy dropped at " + std::to_string(from);
        case KeyText: return "a key of \"" + text.toStdString() + "\"";
        case MoveOntoItself:
            return from == 0 ? "the selection moved onto its start"
                             : from == 1 ? "the selection moved onto its end" : "the selection moved inside itself";
        case ComposeAndStyle: return "bold during a composition";
        case ComposeAndInsert: return "\"" + text.toStdString() + "\" put in during a composition";
        case DropAtCursor: return "\"" + text.toStdString() + "\" dropped at the cursor";
        case ComposeAndMark:
            return "\"" + text.toStdString() + "\" " + (length ? "committed" : "as a key") + " during a composition";
        case DoubleClick:
            return std::string("a double click on the ") + (length ? "right" : "left") + " half of letter " +
                   std::to_string(from);
        case Clicks:
            return std::string(key == 3 ? "a triple click" : "a double click") + " on the " + (length ? "right" : "left") +
                   " half of character " + std::to_string(from);
        case ShiftClick:
            if (length & kToWordEdge) return "a Shift+click on the " + std::string(length & 2 ? "end" : "start") + " of word " + std::to_string(from);
            return "a Shift+click on the " + std::string(length ? "right" : "left") + " quarter of letter " + std::to_string(from);
        case SelectLines:
            return std::string(length ? "Shift+Down " : "Shift+Up ") + std::to_string(from) + " times, then " +
                   (length ? "Shift+End" : "Shift+Home");
        case Look: return LookChosen();
        case ComposeWithLook: return LookChosen() + " during a composition, then \"" + text.toStdString() + "\" committed";
        case DropOnLetter:
            return "\"" + text.toStdString() + "\" dropped " + (length ? "after" : "before") + " letter " + std::to_string(from);
        case Drag:
            return "a drag from the " + std::string(length & 1 ? "right" : "left") + " quarter of letter " +
                   std::to_string(from) + " to the " + (length & 2 ? "right" : "left") + " edge of letter " +
                   std::to_string(key);
        case ComposeAndPaste: return "\"" + text.toStdString() + "\" pasted during a composition";
        case Beyond:
            return std::string(length & 4 ? "a click " : "a drag from the " + std::string(length & 1 ? "right" : "left") +
                                                             " quarter of letter " + std::to_string(from) + " to ") +
                   (length & 2 ? "above the first line " : "below the last line ") + std::to_string(key) + "% across";
        case ListItem: return "the paragraph made a list's item";
        case ComposeAndMouse: return GestureName();
        case DoubleClickDrag:
            return "a double click on the " + std::string(length & 1 ? "right" : "left") + " half of letter " +
                   std::to_string(from) + " dragged to the " +
                   (length & kToWordEdge ? std::string(length & 2 ? "end" : "start") + " of word "
                                         : std::string(length & 2 ? "right" : "left") + " quarter of letter ") +
                   std::to_string(key);
        }
        return {};
    }
    // The looks chosen from a tool bar: a style on or off, a size in points,
    // a face and a colour of kFaces and kColors.
    enum TLook { Bold, Italic, Underline, Size, Face, Colour };
    std::string LookChosen() const {
        static const char* const kStyles[] = {"bold", "italic", "underline"};
        switch (TLook(key)) {
        case Size: return "size " + std::to_string(from);
        case Face: return std::string("font ") + kFaces[from];
        case Colour: return "colour " + QColor::fromRgb(kColors[from]).name().toStdString();
        default: return std::string(kStyles[key]) + (from ? " on" : " off");
        }
    }
    // The mouse gestures while a composition is open.
    enum TGesture {
        ClickOnComposition, ClickOnLetter, ClickBelow, DoubleClickOnComposition, DragFromComposition,
        DoubleClickOnCompositionAndDrag, Gestures
    };
    std::string GestureName() const {
        static const char* const kGestures[] = {"a click on", "a click on", "a click below the last line",
                                                "a double click on", "a drag from", "a double click dragged from"};
        const std::string side = length & 1 ? " right" : " left";
        const std::string unit = side + " quarter of the composition's letter " + std::to_string(from % 4);
        const std::string letter = side + " quarter of letter " + std::to_string(from);
        std::string gesture = kGestures[key];
        switch (TGesture(key)) {
        case ClickOnLetter: gesture += " the" + letter; break;
        case ClickBelow: gesture += " " + std::to_string(from % 100) + "% across"; break;
        case DragFromComposition: gesture += " the" + unit + " to the left quarter of letter " + std::to_string(from); break;
        case DoubleClickOnCompositionAndDrag:
            gesture += " the" + unit + " to the " + (length & 1 ? "end" : "start") + " of word " + std::to_string(from);
            break;
        default: gesture += " the" + unit; break;
        }
        return gesture + " during a composition" + (length & 2 ? " of an input method that commits nothing asked" : "");
    }
    static constexpr const char* kFaces[] = {"Arial", "Courier New", "Times New Roman"};
    static constexpr int kToWordEdge = 4;
    static constexpr QRgb kColors[] = {0xFF0000, 0x0000FF, 0x008000};
};

TDo Type(const QString& letters) { return {TDo::Letters, letters}; }
TDo Press(int key, Qt::KeyboardModifiers modifiers = {}) { return {TDo::Key, {}, key, modifiers}; }
TDo Shift(int key) { return Press(key, Qt::ShiftModifier); }
TDo Commit(const QString& text, int from = 0, int length = 0) { return {TDo::Commit, text, 0, {}, from, length}; }
TDo Paste(const QString& text) { return {TDo::Paste, text}; }
TDo Undo() { return {TDo::Undo}; }
TDo Redo() { return {TDo::Redo}; }
TDo DropCopyAt(int place) { return {TDo::Drop, {}, 0, {}, place}; }
TDo DoubleClickOn(int letter, bool rightHalf) { return {TDo::DoubleClick, {}, 0, {}, letter, rightHalf ? 1 : 0}; }
TDo ClicksOn(int clicks, int character, bool rightHalf) { return {TDo::Clicks, {}, clicks, {}, character, rightHalf ? 1 : 0}; }
TDo ShiftClickOn(int letter, bool rightQuarter = false) { return {TDo::ShiftClick, {}, 0, {}, letter, rightQuarter ? 1 : 0}; }
TDo SelectLines(int times, bool down) { return {TDo::SelectLines, {}, 0, {}, times, down ? 1 : 0}; }
TDo Choose(TDo::TLook look, int value) { return {TDo::Look, {}, look, {}, value}; }
TDo ComposeWithLook(TDo::TLook look, int value, const QString& commit) {
    return {TDo::ComposeWithLook, commit, look, {}, value};
}
TDo DropOn(int letter, bool after, const QString& text) { return {TDo::DropOnLetter, text, 0, {}, letter, after ? 1 : 0}; }
TDo DragTo(int from, bool rightQuarter, int to, bool rightEdge) {
    return {TDo::Drag, {}, to, {}, from, (rightQuarter ? 1 : 0) | (rightEdge ? 2 : 0)};
}
TDo DoubleClickAndDrag(int from, bool rightHalf, int to, bool rightQuarter) {
    return {TDo::DoubleClickDrag, {}, to, {}, from, (rightHalf ? 1 : 0) | (rightQuarter ? 2 : 0)};
}
TDo DoubleClickAndDragToWord(int from, bool rightHalf, int word, bool end) {
    return {TDo::DoubleClickDrag, {}, word, {}, from, (rightHalf ? 1 : 0) | (end ? 2 : 0) | TDo::kToWordEdge};
}
TDo ShiftClickOnWord(int word, bool end) { return {TDo::ShiftClick, {}, 0, {}, word, (end ? 2 : 0) | TDo::kToWordEdge}; }

const TDo kReturn = Press(Qt::Key_Return);

// The letters as Qt's editor keeps them: paragraphs joined by the
// paragraph separator, a line break as a line feed.
QString ReferenceLetters(const QTextEdit& reference) {
    QString raw = reference.document()->toRawText();
    raw.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return raw;
}

// A paragraph's letters up to `bytes` bytes, each run of one charset read in
// it, composed as input methods and Qt's editor keep them (a Vietnamese base
// and its tone mark one letter).
QString LettersOf(const TRtRTFText& text, const TParagraph* par, int32_t bytes) {
    return ParagraphLetters(text, par, bytes).normalized(QString::NormalizationForm_C);
}

// The place as a number of UTF-16 units from the text's start, each paragraph end one.
int UnitsBefore(const TRtRTFText& text, const TRtPosition& place) {
    int units = 0;
    for (const TParagraph* p = text.FirstPar(); p && p != place.par; p = p->next) {
        units += int(LettersOf(text, p, INT32_MAX).size()) + 1;
    }
    return units + int(LettersOf(text, place.par, TRtRTFText::OffsetInParagraph(place.par, place.line, place.offset)).size());
}

struct TState {
    QString text;
    int cursor = 0;
    int anchor = 0;
    QString looks;  // the look of every letter (LooksShown)
    QString items;  // each paragraph a list's item ("*") or not ("-")
    bool operator==(const TState&) const = default;
    std::string Show() const {
        QString shown = text;
        shown.replace(QChar::ParagraphSeparator, QChar(0xB6));
        return "\"" + shown.toStdString() + "\" cursor " + std::to_string(cursor) + " anchor " + std::to_string(anchor) +
               (looks.isEmpty() ? "" : " looks " + looks.toStdString()) +
               (items.contains(QLatin1Char('*')) ? " items " + items.toStdString() : "");
    }
};

void PrintTo(const TState& state, std::ostream* out) { *out << state.Show(); }

// A state of Qt's editor with its text composed, the cursor and anchor counted in the letters so composed.
TState Composed(const TState& raw) {
    const auto units = [&raw](int place) { return int(raw.text.left(place).normalized(QString::NormalizationForm_C).size()); };
    return {raw.text.normalized(QString::NormalizationForm_C), units(raw.cursor), units(raw.anchor), raw.looks, raw.items};
}

// The look of a letter as both editors show it: its font's face, its size in
// points, bold, italic, underline and its colour ("auto" where it has none).
QString LookName(QString face, int points, bool bold, bool italic, bool underline, QColor color) {
    if (face.isEmpty()) face = QStringLiteral("Arial");  // (how the editor draws a font without a name)
    return face + " " + QString::number(points) + (bold ? " bold" : "") + (italic ? " italic" : "") +
           (underline ? " underlined" : "") + " " + (color.isValid() ? color.name() : QStringLiteral("auto"));
}

// The looks of a paragraph's letters given unit by unit, composed as its
// letters are (a base letter and its marks one letter, in the base's look),
// as runs: "look ×count", runs parted by ", ".
QString LooksShown(const QString& units, const QStringList& looks) {
    QStringList runs;
    QString last;
    int count = 0;
    const auto add = [&](const QString& look, int letters) {
        if (look != last && count > 0) runs << last + " x" + QString::number(count), count = 0;
        last = look;
        count += letters;
    };
    for (int i = 0; i < int(units.size());) {
        int end = i + 1;
        if (units[i].isHighSurrogate() && end < int(units.size())) ++end;
        while (end < int(units.size()) && units[end].isMark()) ++end;
        add(looks[i], int(units.mid(i, end - i).normalized(QString::NormalizationForm_C).size()));
        i = end;
    }
    add(QString(), 0);
    return runs.join(", ");
}

// The looks of the editor's letters, paragraphs parted by " | ".
QString LooksOf(const TRtEditText& t) {
    QStringList paragraphs;
    for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
        QString units;
        QStringList looks;
        // Each run of one charset and one look read as letters of that look.
        std::string run;
        TAttr runLook;
        const auto flush = [&] {
            if (run.empty()) return;
            const auto& font = t.Header().Fonts[runLook.font];
            const QString letters = QString::fromStdU16String(CharsetToWide(run, uint8_t(std::max(font.charset, 0))));
            const uint32_t rgb = t.GetColor(runLook.textColor);
            const QColor color = runLook.textColor == 0 ? QColor() : QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
            const QString look = LookName(QString::fromStdString(font.name), runLook.size ? runLook.size : RtEngine().DefaultFontSize,
                                          runLook.style & afsBold, runLook.style & afsItalic, runLook.style & afsUnderline, color);
            units += letters;
            for (int i = 0; i < int(letters.size()); ++i) looks << look;
            run.clear();
        };
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                TAttr look = t.GetAttr(l, int32_t(i));
                look.style &= afsBold | afsItalic | afsUnderline;
                const bool same = look.font == runLook.font && look.size == runLook.size && look.style == runLook.style &&
                                  look.textColor == runLook.textColor;
                if (!same) flush();
                runLook = look;
                run += l->CharAt(i);
            }
        }
        flush();
        paragraphs << LooksShown(units, looks);
    }
    return paragraphs.join(" | ");
}

// The looks of Qt's editor's letters, in the document's default font where
// they name none.
QString LooksOf(const QTextEdit& reference) {
    QStringList paragraphs;
    const QFont standard = reference.document()->defaultFont();
    for (QTextBlock b = reference.document()->begin(); b.isValid(); b = b.next()) {
        QString units;
        QStringList looks;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QFont font = format.font().resolve(standard);
            const QColor color = format.foreground().style() == Qt::NoBrush ? QColor() : format.foreground().color();
            const QString look = LookName(font.families().value(0, font.family()), qRound(font.pointSizeF()), font.bold(),
                                          font.italic(), font.underline(), color);
            units += fragment.text();
            for (int i = 0; i < int(fragment.text().size()); ++i) looks << look;
        }
        units.replace(QChar::LineSeparator, QLatin1Char('\n'));
        paragraphs << LooksShown(units, looks);
    }
    return paragraphs.join(" | ");
}

// The unit of the text's letter `ordinal` (counted among its letters alone,
// from the start again past the last); -1 for a text without letters.
int UnitOfLetter(const QString& text, int ordinal) {
    std::vector<int> letters;
    for (int i = 0; i < int(text.size()); ++i) {
        if (text[i].isLetter()) letters.push_back(i);
    }
    return letters.empty() ? -1 : letters[size_t(ordinal) % letters.size()];
}

// The unit of the text's character `ordinal` (counted among all but its
// paragraph ends, from the start again past the last); -1 for a text without any.
int UnitOfCharacter(const QString& text, int ordinal) {
    std::vector<int> characters;
    for (int i = 0; i < int(text.size()); ++i) {
        if (text[i] != QChar::ParagraphSeparator) characters.push_back(i);
    }
    return characters.empty() ? -1 : characters[size_t(ordinal) % characters.size()];
}

// A point `quarters` quarters of the way from the left edge of the letter
// whose first unit is `unit` to its right edge (Qt's editor's text, whose
// letters are ours); on its left or right half, a quarter from its edge.
QPoint PointInLetter(QTextEdit& reference, int unit, int quarters) {
    QTextCursor c(reference.document());
    c.setPosition(unit);
    const QRect left = reference.cursorRect(c);
    c.setPosition(unit + 1);
    const int right = reference.cursorRect(c).x();
    return {left.x() + (right - left.x()) * quarters / 4, left.center().y()};
}
QPoint PointOnLetter(QTextEdit& reference, int unit, bool rightHalf) { return PointInLetter(reference, unit, rightHalf ? 3 : 1); }

QPoint PointOnLetter(TRtCustomRtfEdit& edit, int unit, bool rightHalf) { return PointInLetter(edit, unit, rightHalf ? 3 : 1); }

// Where set, the time of a double click runs out right after it (each
// editor's timer of a third press made to run out), so that no later press
// is a triple click.
bool doubleClicksRunOut = false;

void LetDoubleClickRunOut() {
    if (!doubleClicksRunOut) return;
    QThread::msleep(uint32_t(QGuiApplication::styleHints()->mouseDoubleClickInterval()) + 1);
    QCoreApplication::processEvents();
}

// The time of a double click 1 ms while it lives, with LetDoubleClickRunOut in force.
class TDoubleClicksRunOut {
public:
    TDoubleClicksRunOut() : interval_(QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(1);
        doubleClicksRunOut = true;
    }
    ~TDoubleClicksRunOut() {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(interval_);
        doubleClicksRunOut = false;
    }

private:
    int interval_;
};

// The letter and its quarter a step points at: letter `ordinal` (counted as
// for a double click) on its right quarter where `right`; with `toWord`,
// the first letter of word `ordinal` (a run of letters, counted from the
// start again past the last) on its left quarter or, where `right`, its
// last on its right quarter. (Qt's editor finds no start of a word at a
// paragraph's start, and extends nothing to it: there the step points at
// the word's end.) -1 for a text without letters.
int PointedLetter(const QString& text, int ordinal, bool toWord, bool& right) {
    if (!toWord) return UnitOfLetter(text, ordinal);
    std::vector<std::pair<int, int>> words;
    for (int i = 0; i < int(text.size()); ++i) {
        if (!text[i].isLetter()) continue;
        if (i == 0 || !text[i - 1].isLetter()) words.push_back({i, i});
        words.back().second = i;
    }
    if (words.empty()) return -1;
    const auto [first, last] = words[size_t(ordinal) % words.size()];
    if (first == 0 || text[first - 1] == QChar::ParagraphSeparator) right = true;
    return right ? last : first;
}

// As the window system gives a double click: a click, then a double click and its release.
void DoubleClickAt(QWidget& viewport, QPoint at) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                    QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, viewport.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&viewport, &event);
    }
}

// A double (`clicks` 2) or triple click, as the window system gives it: the
// third press comes as a press right after the double click.
void ClicksAt(QWidget& viewport, QPoint at, int clicks) {
    DoubleClickAt(viewport, at);
    if (clicks < 3) return;
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, viewport.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&viewport, &event);
    }
}

// A press and a release of the left button.
void PlainClickAt(QWidget& viewport, QPoint at) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, viewport.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&viewport, &event);
    }
}

// An event of the left button, held but for a release.
void SendMouse(QWidget& viewport, QEvent::Type type, QPoint at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, viewport.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&viewport, &event);
}

// A press, the pointer moved with the button held through the points, and
// the release at the last of them.
void DragAlong(QWidget& viewport, QPoint from, std::initializer_list<QPoint> through) {
    SendMouse(viewport, QEvent::MouseButtonPress, from);
    for (const QPoint at : through) SendMouse(viewport, QEvent::MouseMove, at);
    SendMouse(viewport, QEvent::MouseButtonRelease, *(through.end() - 1));
}

void ShiftClickAt(QWidget& viewport, QPoint at) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, viewport.mapToGlobal(at), Qt::LeftButton, held, Qt::ShiftModifier);
        QApplication::sendEvent(&viewport, &event);
    }
}

// A look with every part of it set, so that Qt's editor joins letters
// typed in one undo step exactly where they look alike, as the editor does
// (it keeps letters apart whose formats name other parts, even where those
// parts show alike).
QTextCharFormat Complete(const QTextCharFormat& format, const QTextDocument& document) {
    const QFont font = format.font().resolve(document.defaultFont());
    QTextCharFormat complete;
    complete.setFontFamilies({font.families().value(0, font.family())});
    complete.setFontPointSize(qRound(font.pointSizeF()));
    complete.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
    complete.setFontItalic(font.italic());
    complete.setFontUnderline(font.underline());
    if (format.foreground().style() != Qt::NoBrush) complete.setForeground(format.foreground().color());
    return complete;
}

// The editor and Qt's text editor side by side, each given every step.
class TBoth {
public:
    const TTestInputMethodScope inputMethod;  // (as it starts, for each pair of editors)
    QTextEdit reference;
    TShownEditor editor;
    // What the input method heard during the last step, from each editor.
    QStringList ourRequests, theirRequests;

    // With `blanks`, the editor keeps its rule that a word pasted or dropped
    // right before another word gets a blank after it.
    explicit TBoth(bool blanks = false) {
        for (QWidget* w : {static_cast<QWidget*>(&reference), static_cast<QWidget*>(&editor.edit)}) w->resize(1600, 300);
        reference.setAttribute(Qt::WA_ShowWithoutActivating);
        // Both type in the editor's look of a new text, Qt's editor in every
        // part of it (Complete), in an empty paragraph too.
        QTextDocument& document = *reference.document();
        document.setDefaultFont(QFont(QStringLiteral("Arial"), RtEngine().DefaultFontSize));
        QTextCursor(&document).setBlockCharFormat(Complete({}, document));
        document.clearUndoRedoStacks();
        reference.show();
        // Rules of the editor's own that Qt's editor does not have: a word
        // pasted right before another word gets a blank after it; a blank
        // after a selection deleted by a key goes with it.
        if (!blanks) editor.edit.Core().ClipboardOptions |= rtcoDontAutoAppendSpace;
        editor.edit.Core().SetEditOptions(editor.edit.Core().EditOptions() | rtDontDeleteExtraSpace);
        editor.edit.activateWindow();
        editor.edit.setFocus();
        // (The windows' activation settles before the first step: no focus goes between the steps.)
        QCoreApplication::processEvents();
    }

    TState Ours() {
        TRtEditText& t = editor.edit.Text();
        const QString text = TextLetters(t, QChar::ParagraphSeparator).normalized(QString::NormalizationForm_C);
        const int cursor = UnitsBefore(t, t.Cursor);
        const bool selected = t.SelStart.IsSet() && t.SelEnd.IsSet() && !(t.SelStart == t.SelEnd);
        QString items;
        for (const TParagraph* p = t.FirstPar(); p; p = p->next) items += p->numberStyle ? QLatin1Char('*') : QLatin1Char('-');
        return {text, cursor, selected ? UnitsBefore(t, t.SelStart) : cursor, LooksOf(t), items};
    }
    TState Theirs() const {
        const QTextCursor c = reference.textCursor();
        QString items;
        for (QTextBlock b = reference.document()->begin(); b.isValid(); b = b.next()) {
            items += b.textList() ? QLatin1Char('*') : QLatin1Char('-');
        }
        return {ReferenceLetters(reference), c.position(), c.anchor(), LooksOf(reference), items};
    }

    // The step given to the editor alone.
    void DoOurs(const TDo& d) {
        switch (d.kind) {
        case TDo::Letters: editor.Type(d.text); break;
        case TDo::Key: editor.Key(d.key, d.modifiers); break;
        case TDo::Commit: SendCommit(editor.edit, d); break;
        case TDo::Paste:
            SetClipboard(d.text);
            editor.Key(Qt::Key_V, Qt::ControlModifier);
            break;
        case TDo::Undo: editor.Key(Qt::Key_Z, Qt::ControlModifier); break;
        case TDo::Redo: editor.Key(Qt::Key_Y, Qt::ControlModifier); break;
        case TDo::Drop: {
            const QPoint at = editor.PointOfChar(d.from) - QPoint(2, 0);
            const QMimeData unused;
            editor.edit.Core().DropData(unused, at.x(), at.y(), true, true, false);
            break;
        }
        case TDo::KeyText: editor.Key(0, {}, d.text); break;
        case TDo::MoveOntoItself: MoveOntoItself(d.from); break;
        case TDo::ComposeAndStyle:
        case TDo::ComposeAndInsert: {
            if (reference.textCursor().hasSelection()) break;  // (the same in both: their states agree)
            SendComposition(editor.edit);
            if (d.kind == TDo::ComposeAndStyle) {
                editor.edit.Attributes().SetStyleBits(afsBold, true);
            } else {
                editor.edit.Core().InsertText(d.text.toStdString());
            }
            SendCommit(editor.edit, Commit(d.kind == TDo::ComposeAndStyle ? "X" : "Y"));
            break;
        }
        case TDo::DropAtCursor: {
            int32_t x = 0, y = 0, width = 0, height = 0;
            // (Where a selection hides the caret, it is placed at the cursor first.)
            editor.edit.Text().UpdateCaretPos();
            editor.edit.Core().CaretRect(x, y, width, height);
            DropFromElsewhere(*editor.edit.viewport(), QPoint(x, y + height / 2), d.text);
            break;
        }
        case TDo::ComposeAndPaste:
            if (reference.textCursor().hasSelection()) break;  // (the same in both: their states agree)
            SendComposition(editor.edit);
            SetClipboard(d.text);
            editor.Key(Qt::Key_V, Qt::ControlModifier);
            SendCommit(editor.edit, Commit(QString()));
            break;
        case TDo::ComposeAndMark:
            SendComposition(editor.edit);
            if (d.length) {
                SendCommit(editor.edit, Commit(d.text));
            } else {
                editor.Key(0, {}, d.text);
                SendCommit(editor.edit, Commit(QString()));
            }
            break;
        case TDo::DoubleClick:
            if (const int unit = UnitOfLetter(Ours().text, d.from); unit >= 0) {
                DoubleClickAt(*editor.edit.viewport(), PointOnLetter(editor.edit, unit, d.length != 0));
                LetDoubleClickRunOut();
            }
            break;
        case TDo::Clicks:
            if (const int unit = UnitOfCharacter(Ours().text, d.from); unit >= 0) {
                ClicksAt(*editor.edit.viewport(), PointOnLetter(editor.edit, unit, d.length != 0), d.key);
            }
            break;
        case TDo::ShiftClick: {
            bool right = d.length & 3;
            if (const int unit = PointedLetter(Ours().text, d.from, d.length & TDo::kToWordEdge, right); unit >= 0) {
                ShiftClickAt(*editor.edit.viewport(), PointOnLetter(editor.edit, unit, right));
            }
            break;
        }
        case TDo::SelectLines:
            if (Wrapped()) break;
            for (int i = 0; i < d.from; ++i) editor.Key(d.length ? Qt::Key_Down : Qt::Key_Up, Qt::ShiftModifier);
            editor.Key(d.length ? Qt::Key_End : Qt::Key_Home, Qt::ShiftModifier);
            break;
        case TDo::Look:
            if (!reference.textCursor().hasSelection()) ChooseLook(d);  // (the same in both: their states agree)
            break;
        case TDo::ComposeWithLook:
            if (reference.textCursor().hasSelection()) break;
            SendComposition(editor.edit);
            ChooseLook(d);
            SendCommit(editor.edit, Commit(d.text));
            break;
        case TDo::DropOnLetter:
            if (const int unit = UnitOfLetter(Ours().text, d.from); unit >= 0) {
                DropFromElsewhere(*editor.edit.viewport(), PointOnLetter(editor.edit, unit, d.length != 0), d.text);
            }
            break;
        case TDo::Drag: {
            const TState ours = Ours();
            Drag(editor.edit, *editor.edit.viewport(), ours.text, ours.cursor != ours.anchor, d);
            break;
        }
        case TDo::DoubleClickDrag: DoubleClickAndDrag(editor.edit, *editor.edit.viewport(), Ours().text, d); break;
        case TDo::Beyond: {
            const TState ours = Ours();
            const int unit = UnitOfLetter(ours.text, d.from);
            if ((d.length & 4) == 0 && (unit < 0 || ours.cursor != ours.anchor)) break;
            Beyond(*editor.edit.viewport(), d.length & 4 ? QPoint() : PointInLetter(editor.edit, unit, d.length & 1 ? 3 : 1), d);
            break;
        }
        case TDo::ListItem:
            if (reference.textCursor().hasSelection()) break;  // (the same in both: their states agree)
            editor.edit.Attributes().SetOutlineStyle(rt_bullet);
            break;
        case TDo::ComposeAndMouse: ourRequests = ComposeAndMouse(editor.edit, *editor.edit.viewport(), d, true); break;
        }
    }
    // The view's point below the text's last line (above its first), `across` hundredths of its width across.
    static QPoint BeyondTheLines(const QWidget& viewport, int across, bool above) {
        return {viewport.width() * across / 100, above ? -10 : viewport.height() - 4};
    }
    // The press at `from` (none for a click), and the drag or click beyond the text's lines.
    static void Beyond(QWidget& viewport, QPoint from, const TDo& d) {
        const QPoint to = BeyondTheLines(viewport, d.key, d.length & 2);
        if (d.length & 4) {
            SendMouse(viewport, QEvent::MouseButtonPress, to);
        } else {
            DragAlong(viewport, from, {to});
            return;
        }
        SendMouse(viewport, QEvent::MouseButtonRelease, to);
    }
    // The composition from the input method, the gesture, and the input
    // method's commit of what it still shows: what the input method heard.
    QStringList ComposeAndMouse(QWidget& target, QWidget& viewport, const TDo& d, bool ours) {
        // (A composition takes a selection's place: compared without one.)
        const TState before = ours ? Ours() : Theirs();  // (the same in both)
        if (before.cursor != before.anchor) return {};
        TTestInputMethod& method = *inputMethod;
        const QString& text = before.text;
        method.SetTarget(&target);
        method.committingWhenAsked = (d.length & 2) == 0;
        method.TakeRequests();
        method.Compose(QStringLiteral("QQQQ"), 2);
        // The composition stands where the selection was.
        const int start = ours ? editor.edit.inputMethodQuery(Qt::ImAbsolutePosition).toInt() : reference.textCursor().position();
        const int quarters = d.length & 1 ? 3 : 1;
        const auto onComposition = [&](int q) {
            return ours ? PointInLetter(editor.edit, start + d.from % 4, q) : PointInQtLetter(reference, 0, q, d.from % 4);
        };
        // A letter; for a drag after a double click, which goes by words, the
        // first letter of word `from` (or, on its right quarter, its last).
        const bool byWords = d.key == TDo::DoubleClickOnCompositionAndDrag;
        bool right = d.length & 1;
        const int letter = byWords ? PointedLetter(text, d.from, true, right) : UnitOfLetter(text, d.from);
        const auto onLetter = [&](int q) {
            if (letter < 0) return BeyondTheLines(viewport, 50, false);
            if (byWords) q = right ? 3 : 1;
            // The letter's unit now: after the composition's letters where
            // they stand in the text (laid in, or committed), as before it
            // where it went; Qt's editor lays out the composition apart.
            const bool apart = !ours && !reference.textCursor().block().layout()->preeditAreaText().isEmpty();
            const int now = int((ours ? Ours() : Theirs()).text.size() - text.size());
            const int unit = letter >= start && !apart ? letter + now : letter;
            return ours ? PointInLetter(editor.edit, unit, q) : PointInQtLetter(reference, unit, q);
        };
        switch (TDo::TGesture(d.key)) {
        case TDo::ClickOnComposition: PlainClickAt(viewport, onComposition(quarters)); break;
        case TDo::ClickOnLetter: PlainClickAt(viewport, onLetter(quarters)); break;
        case TDo::ClickBelow: PlainClickAt(viewport, BeyondTheLines(viewport, d.from % 100, false)); break;
        case TDo::DoubleClickOnComposition: ClicksAt(viewport, onComposition(quarters), 2); break;
        case TDo::DragFromComposition: DragAlong(viewport, onComposition(quarters), {onLetter(1)}); break;
        case TDo::DoubleClickOnCompositionAndDrag: {
            const QPoint at = onComposition(quarters);
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick}) {
                SendMouse(viewport, type, at);
            }
            SendMouse(viewport, QEvent::MouseMove, onLetter(1));
            SendMouse(viewport, QEvent::MouseButtonRelease, onLetter(1));
            break;
        }
        case TDo::Gestures: break;
        }
        if (d.key == TDo::DoubleClickOnComposition || d.key == TDo::DoubleClickOnCompositionAndDrag) LetDoubleClickRunOut();
        if (!method.Composing().isEmpty()) method.Commit(method.Composing());
        return method.TakeRequests();
    }
    // The double click and the drag after it in one of the editors, whose text is given (the same in both).
    template <typename TEditor>
    static void DoubleClickAndDrag(TEditor& edit, QWidget& viewport, const QString& text, const TDo& d) {
        bool right = d.length & 2;
        const int from = UnitOfLetter(text, d.from);
        const int to = PointedLetter(text, d.key, d.length & TDo::kToWordEdge, right);
        if (from < 0) return;
        const QPoint at = PointOnLetter(edit, from, d.length & 1);
        const QPoint end = PointOnLetter(edit, to, right);
        SendMouse(viewport, QEvent::MouseButtonPress, at);
        SendMouse(viewport, QEvent::MouseButtonRelease, at);
        SendMouse(viewport, QEvent::MouseButtonDblClick, at);
        SendMouse(viewport, QEvent::MouseMove, PointInLetter(edit, to, 2));
        SendMouse(viewport, QEvent::MouseMove, end);
        SendMouse(viewport, QEvent::MouseButtonRelease, end);
        LetDoubleClickRunOut();
    }
    // The drag in one of the editors, whose text is given (the same in both),
    // and whether something is selected there.
    template <typename TEditor>
    static void Drag(TEditor& edit, QWidget& viewport, const QString& text, bool selected, const TDo& d) {
        const int from = UnitOfLetter(text, d.from);
        const int to = UnitOfLetter(text, d.key);
        if (from < 0 || selected) return;
        // (The edge a pixel outside the letter, where the letter beside it
        // lies: the place nearest to the pointer is still the edge.)
        const bool right = d.length & 2;
        DragAlong(viewport, PointInLetter(edit, from, d.length & 1 ? 3 : 1),
                  {PointInLetter(edit, to, 2), PointInLetter(edit, to, right ? 4 : 0) + QPoint(right ? 1 : -1, 0)});
    }
    // As the dialogs' tool bars give a look to the attribute control.
    void ChooseLook(const TDo& d) {
        TRtSetModeControl& attributes = editor.edit.Attributes();
        const uint32_t styles[] = {afsBold, afsItalic, afsUnderline};
        switch (TDo::TLook(d.key)) {
        case TDo::Size: attributes.SetSize(d.from); break;
        case TDo::Face: attributes.SetFontName(TDo::kFaces[d.from]); break;
        case TDo::Colour: {
            const QRgb rgb = TDo::kColors[d.from];
            attributes.SetColor(attributes.RGBToColorIndex(uint32_t(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16), true));
            break;
        }
        default: attributes.SetStyleBits(styles[d.key], d.from != 0); break;
        }
    }
    // Whether the editor holds a selection that lies in the first line.
    bool SelectionToMove() {
        TRtEditText& t = editor.edit.Text();
        int32_t start = 0, length = 0;
        return t.GetSelPosLen(start, length) && length > 0 && start + length <= int32_t(t.FirstPar()->firstLine->Length());
    }
    // The selection, where it lies in the first line, dragged onto its own
    // start, end or middle and dropped there as a move.
    void MoveOntoItself(int where) {
        if (!SelectionToMove()) return;
        // On the first letter's left quarter, the last letter's right
        // quarter, or the right quarter of the letter before the middle.
        const TState s = Ours();
        const int first = std::min(s.cursor, s.anchor), last = std::max(s.cursor, s.anchor);
        const int middle = first + (last - first) / 2;
        const QPoint at = where == 0 ? PointOnLetter(editor.edit, first, false)
                          : where == 1 || middle == first ? PointOnLetter(editor.edit, last - 1, true)
                                                          : PointOnLetter(editor.edit, middle - 1, true);
        const QMimeData unused;
        editor.edit.Core().DropData(unused, at.x(), at.y(), true, false, false);
    }
    // The step given to Qt's editor alone.
    void DoTheirs(const TDo& d) {
        switch (d.kind) {
        case TDo::Letters:
            for (const QChar c : d.text) SendKey(reference, 0, {}, QString(c));
            break;
        case TDo::Key: SendKey(reference, d.key, d.modifiers); break;
        case TDo::Commit: SendCommit(reference, d); break;
        case TDo::Paste:
            SetClipboard(d.text);
            SendKey(reference, Qt::Key_V, Qt::ControlModifier);
            break;
        case TDo::Undo: reference.undo(); break;
        case TDo::Redo: reference.redo(); break;
        case TDo::Drop: DropCopy(reference, d.from); break;
        case TDo::KeyText: SendKey(reference, 0, {}, d.text); break;
        case TDo::MoveOntoItself:
            // Qt's editor, a selection dragged onto itself under X, leaves the
            // text as it was and the cursor at the selection's end.
            if (SelectionToMove()) {
                QTextCursor c = reference.textCursor();
                c.setPosition(c.selectionEnd());
                reference.setTextCursor(c);
            }
            break;
        case TDo::ComposeAndStyle:
        case TDo::ComposeAndInsert: {
            if (reference.textCursor().hasSelection()) break;
            SendComposition(reference);
            if (d.kind == TDo::ComposeAndStyle) {
                reference.setFontWeight(QFont::Bold);
            } else {
                reference.insertPlainText(d.text);
            }
            SendCommit(reference, Commit(d.kind == TDo::ComposeAndStyle ? "X" : "Y"));
            break;
        }
        case TDo::DropAtCursor: {
            // What a double or triple click selected outlasts a drop, in both.
            const bool units = byUnits_ && SelectedByUnits();
            DropFromElsewhere(*reference.viewport(), reference.cursorRect().center(), d.text);
            if (units) KeepSelectedByUnits();
            break;
        }
        case TDo::ComposeAndPaste:
            if (reference.textCursor().hasSelection()) break;
            SendComposition(reference);
            SetClipboard(d.text);
            SendKey(reference, Qt::Key_V, Qt::ControlModifier);
            SendCommit(reference, Commit(QString()));
            break;
        case TDo::ComposeAndMark:
            SendComposition(reference);
            if (d.length) {
                SendCommit(reference, Commit(d.text));
            } else {
                SendKey(reference, 0, {}, d.text);
                SendCommit(reference, Commit(QString()));
            }
            break;
        case TDo::DoubleClick:
            if (const int unit = UnitOfLetter(Theirs().text, d.from); unit >= 0) {
                DoubleClickAt(*reference.viewport(), PointOnLetter(reference, unit, d.length != 0));
                LetDoubleClickRunOut();
                KeepSelectedByUnits();
            }
            break;
        case TDo::ShiftClick: {
            bool right = d.length & 3;
            if (const int unit = PointedLetter(Theirs().text, d.from, d.length & TDo::kToWordEdge, right); unit >= 0) {
                const QPoint at = PointOnLetter(reference, unit, right);
                if (byUnits_ && !SelectedByUnits()) {
                    // The selection is no longer the one the double or triple
                    // click left: the editor extends it by letters (its rule),
                    // where Qt's editor goes on by the word or paragraph it
                    // clicked until the next plain press.
                    QTextCursor c = reference.textCursor();
                    c.setPosition(reference.cursorForPosition(at).position(), QTextCursor::KeepAnchor);
                    reference.setTextCursor(c);
                } else {
                    ShiftClickAt(*reference.viewport(), at);
                    if (byUnits_) KeepSelectedByUnits();
                }
            }
            break;
        }
        case TDo::SelectLines:
            if (Wrapped()) break;
            for (int i = 0; i < d.from; ++i) SendKey(reference, d.length ? Qt::Key_Down : Qt::Key_Up, Qt::ShiftModifier);
            SendKey(reference, d.length ? Qt::Key_End : Qt::Key_Home, Qt::ShiftModifier);
            break;
        case TDo::Clicks:
            if (UnitOfCharacter(Theirs().text, d.from) >= 0) {
                ClicksOnCharacter(d);
                KeepSelectedByUnits();
            }
            break;
        case TDo::Look:
            if (!reference.textCursor().hasSelection()) ChooseReferenceLook(d);
            break;
        case TDo::ComposeWithLook:
            if (reference.textCursor().hasSelection()) break;
            SendComposition(reference);
            ChooseReferenceLook(d);
            SendCommit(reference, Commit(d.text));
            break;
        case TDo::DropOnLetter:
            if (const int unit = UnitOfLetter(Theirs().text, d.from); unit >= 0) {
                const bool units = byUnits_ && SelectedByUnits();
                DropFromElsewhere(*reference.viewport(), PointOnLetter(reference, unit, d.length != 0), d.text);
                if (units) KeepSelectedByUnits();
            }
            break;
        case TDo::Drag:
            if (UnitOfLetter(Theirs().text, d.from) >= 0 && !reference.textCursor().hasSelection()) byUnits_ = false;
            Drag(reference, *reference.viewport(), Theirs().text, reference.textCursor().hasSelection(), d);
            break;
        case TDo::DoubleClickDrag:
            if (UnitOfLetter(Theirs().text, d.from) >= 0) {
                DoubleClickAndDrag(reference, *reference.viewport(), Theirs().text, d);
                KeepSelectedByUnits();
            }
            break;
        case TDo::Beyond: {
            const TState theirs = Theirs();
            const int unit = UnitOfLetter(theirs.text, d.from);
            if ((d.length & 4) == 0 && (unit < 0 || theirs.cursor != theirs.anchor)) break;
            byUnits_ = false;
            Beyond(*reference.viewport(), d.length & 4 ? QPoint() : PointInLetter(reference, unit, d.length & 1 ? 3 : 1), d);
            break;
        }
        case TDo::ListItem: {
            // As Qt's editor's list of the paragraph before, where that is an item.
            QTextCursor c = reference.textCursor();
            const QTextBlock before = c.block().previous();
            if (c.hasSelection() || c.block().textList()) break;
            if (before.isValid() && before.textList()) {
                before.textList()->add(c.block());
            } else {
                c.createList(QTextListFormat::ListDisc);
            }
            break;
        }
        case TDo::ComposeAndMouse:
            theirRequests = ComposeAndMouse(reference, *reference.viewport(), d, false);
            // A double click selects by words from here on; a press that the
            // input method took leaves Qt's editor as it was; any other press
            // (after asking for a commit) places the cursor.
            if (d.key == TDo::DoubleClickOnComposition || d.key == TDo::DoubleClickOnCompositionAndDrag) {
                KeepSelectedByUnits();
            } else if (!theirRequests.isEmpty() && theirRequests.first() == QLatin1String("commit")) {
                byUnits_ = false;
            } else if (d.key == TDo::DragFromComposition && theirRequests.isEmpty()) {
                byUnits_ = false;
            }
            break;
        }
    }

    void ChooseReferenceLook(const TDo& d) {
        switch (TDo::TLook(d.key)) {
        case TDo::Bold: reference.setFontWeight(d.from ? QFont::Bold : QFont::Normal); break;
        case TDo::Italic: reference.setFontItalic(d.from != 0); break;
        case TDo::Underline: reference.setFontUnderline(d.from != 0); break;
        case TDo::Size: reference.setFontPointSize(d.from); break;
        case TDo::Face: reference.setFontFamily(QString::fromLatin1(TDo::kFaces[d.from])); break;
        case TDo::Colour: reference.setTextColor(QColor::fromRgb(TDo::kColors[d.from])); break;
        }
    }
    // A double click selects by the character under the pointer, on either
    // half of it (the editor's rule): Qt's editor is given the left half,
    // where it selects the word of the character (on a blank, also one after
    // others, the word before it). A mark (a delimiter, as a comma or a
    // bracket) and a blank that follows no letter select themselves alone in the editor, where
    // Qt's editor selects the run of marks around the mark (or before the
    // blank) with it, or nothing at a paragraph's start: where it selected
    // nothing or only marks and blanks, it is given the editor's selection.
    void ClicksOnCharacter(const TDo& d) {
        const QString text = Theirs().text;
        const int unit = UnitOfCharacter(text, d.from);
        if (unit < 0) return;
        const bool triple = d.key == 3;
        ClicksAt(*reference.viewport(), PointOnLetter(reference, unit, triple && d.length != 0), d.key);
        const QChar clicked = text[unit];
        const bool blank = clicked == QLatin1Char(' ');
        int blanks = unit;  // where the run of blanks the blank clicked is in starts
        while (blank && blanks > 0 && text[blanks - 1] == QLatin1Char(' ')) --blanks;
        const bool alone = !clicked.isLetter() && (!blank || blanks == 0 || !text[blanks - 1].isLetter());
        QTextCursor c = reference.textCursor();
        const QString selected = c.selectedText();
        const bool marksOnly = std::none_of(selected.begin(), selected.end(), [](QChar ch) { return ch.isLetter(); });
        if (!triple && alone && marksOnly) {
            c.setPosition(unit);
            c.setPosition(unit + 1, QTextCursor::KeepAnchor);
            reference.setTextCursor(c);
        }
    }
    // Whether a paragraph of either editor takes more than one line (the
    // places Shift+Up and Shift+Down reach then hang on the letters' widths).
    bool Wrapped() {
        const QTextDocument& document = *reference.document();
        if (document.lineCount() != document.blockCount()) return true;
        for (const TParagraph* p = editor.edit.Text().FirstPar(); p; p = p->next) {
            if (p->firstLine && p->firstLine->next) return true;
        }
        return false;
    }

    int ReferenceSteps() const { return reference.document()->availableUndoSteps(); }

    // Qt's editor, after a double or triple click, extends a selection by
    // Shift+clicks by the word or paragraph clicked until the next plain
    // press; the editor while the selection is the one the click, and such
    // Shift+clicks and drags after it, left.
    bool byUnits_ = false;
    std::pair<int, int> selectedByUnits_;
    void KeepSelectedByUnits() {
        byUnits_ = true;
        selectedByUnits_ = {reference.textCursor().anchor(), reference.textCursor().position()};
    }
    bool SelectedByUnits() const {
        return selectedByUnits_ == std::pair(reference.textCursor().anchor(), reference.textCursor().position());
    }
    TRtUndoStack& OurUndo() { return editor.edit.Text().GetUndoStack(); }

private:
    // As a drag of the selection from another program drops it.
    static void DropCopy(QTextEdit& target, int place) {
        QTextCursor at(target.document());
        at.setPosition(place);
        DropFromElsewhere(*target.viewport(), target.cursorRect(at).center(), target.textCursor().selectedText());
    }
    // Text of another program dragged to a point of a viewport and dropped there.
    static void DropFromElsewhere(QWidget& viewport, QPoint point, const QString& text) {
        QMimeData data;
        data.setText(text);
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&viewport, &enter);
        QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&viewport, &move);
        QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&viewport, &drop);
    }
    // A composition of four letters, the input method's cursor after the second.
    static void SendComposition(QWidget& target) {
        QTextCharFormat underlined;
        underlined.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        QInputMethodEvent event(QStringLiteral("QQQQ"), {{QInputMethodEvent::TextFormat, 0, 4, underlined},
                                                        {QInputMethodEvent::Cursor, 2, 1, QVariant()}});
        QApplication::sendEvent(&target, &event);
    }
    static void SendCommit(QWidget& target, const TDo& d) {
        QInputMethodEvent event(QString(), {});
        event.setCommitString(d.text, d.from, d.length);
        QApplication::sendEvent(&target, &event);
    }
    static void SetClipboard(const QString& text) {
        auto* data = new QMimeData;
        data->setText(text);
        QApplication::clipboard()->setMimeData(data);
    }
};

}  // namespace editor_key_sequences

// Typing after an undo and a redo goes where Qt's editor puts it, and a
// selection typed over, pasted over, committed over or deleted leaves no
// anchor behind: the next Shift+key selects from where the cursor stands.
// Both editors take every step; the text, cursor and anchor agree after
// each, and the text ends as written.
namespace editor_key_sequences {
void TypingAfterUndoAndRedoAndOverASelection() {
    const auto times = [](int n, const TDo& d) { return std::vector<TDo>(size_t(n), d); };
    const auto steps = [](std::initializer_list<std::vector<TDo>> parts) {
        std::vector<TDo> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const struct Case {
        const char* name;
        std::vector<TDo> steps;
        QString text;
    } cases[] = {
        {"after an undo, an undo and a redo, the letter follows the letter redone",
         steps({{Type("abcdef"), Press(Qt::Key_Home)}, times(3, Press(Qt::Key_Right)), {Type("X")},
                times(2, Press(Qt::Key_Right)), {Type("Y"), Undo(), Undo(), Redo(), Type("Z")}}),
         QStringLiteral("abcXZdef")},
        {"the same around Vietnamese letters",
         steps({{Type(QStringLiteral("Nguyễn")), Press(Qt::Key_Home)}, times(5, Press(Qt::Key_Right)), {Type("X")},
                times(2, Press(Qt::Key_Left)), {Type("Y"), Undo(), Undo(), Redo(), Type("Z")}}),
         QStringLiteral("NguyễXZn")},
        {"undone and redone to the start and back",
         steps({{Type("abc"), Press(Qt::Key_Left), Type("X"), Press(Qt::Key_End), Press(Qt::Key_Backspace)},
                times(3, Undo()), times(3, Redo()), {Type("Y")}}),
         QStringLiteral("abXY")},
        {"Ctrl+Shift+Home after typing over a selection selects the text typed",
         {Type("abc xyz "), Shift(Qt::Key_Home), Type("Viet "), Press(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier),
          Type("#")},
         QStringLiteral("#")},
        {"three Shift+Left after typing over a selection select three letters",
         steps({{Type("abc xyz "), Shift(Qt::Key_Home), Type("Viet ")}, times(3, Shift(Qt::Key_Left)), {Type("#")}}),
         QStringLiteral("Vi#")},
        {"one Shift+Left after typing over a selection selects a letter",
         {Type("abc xyz "), Shift(Qt::Key_Home), Type("Viet "), Shift(Qt::Key_Left), Type("#")}, QStringLiteral("Viet#")},
        {"after a paste over a selection",
         steps({{Type("abc"), Shift(Qt::Key_Home), Paste(QStringLiteral("Việt "))}, times(2, Shift(Qt::Key_Left)),
                {Type("#")}}),
         QStringLiteral("Việ#")},
        {"after a commit over a selection",
         steps({{Type("abc"), Shift(Qt::Key_Home), Commit(QStringLiteral("中文字"))}, times(2, Shift(Qt::Key_Left)),
                {Type("#")}}),
         QStringLiteral("中#")},
        {"after a selection deleted",
         steps({{Type("abcdef")}, times(2, Shift(Qt::Key_Left)), {Press(Qt::Key_Delete), Shift(Qt::Key_Left), Type("#")}}),
         QStringLiteral("abc#")},
        {"after a selection cut",
         steps({{Type(QStringLiteral("αβγδ"))}, times(2, Shift(Qt::Key_Left)),
                {Press(Qt::Key_X, Qt::ControlModifier), Shift(Qt::Key_Left), Type("#")}}),
         QStringLiteral("α#")},
        {"after a selection typed over with Return",
         steps({{Type(QStringLiteral("жук")), Shift(Qt::Key_Home), kReturn}, {Shift(Qt::Key_Left), Type("#")}}),
         QStringLiteral("#")},
        {"after an undo that took the selection away",
         {Type("ab"), Press(Qt::Key_Left), Type("c"), Shift(Qt::Key_Left), Undo(), Shift(Qt::Key_Right), Type("#")},
         QStringLiteral("a#")},
        {"after a copy of the selection dropped",
         {Type("abcdef"), Shift(Qt::Key_Left), Shift(Qt::Key_Left), DropCopyAt(1), Shift(Qt::Key_Left), Type("#")},
         QStringLiteral("ae#bcdef")},
        {"a redo of a commit of nothing over a letter after the cursor",
         {Commit(QStringLiteral("랑해요")), Press(Qt::Key_Home), Commit("", 2, 1), Undo(), Redo()}, QStringLiteral("랑해")},
        {"a commit of letters between a letter and its mark",
         {Paste(QStringLiteral("q\u0303")), Commit(QStringLiteral("xy"), -1, 0)}, QStringLiteral("qxy\u0303")},
        {"undo goes straight back to the text typed over",
         {Type("abc xyz "), Shift(Qt::Key_Home), Type("Viet "), Press(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier),
          Type("#"), Undo(), Undo()},
         QStringLiteral("abc xyz ")},
    };
    // A case stops at its first difference; the next goes on.
    const auto run = [](const Case& c) {
        TBoth both;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            both.DoOurs(c.steps[i]);
            both.DoTheirs(c.steps[i]);
            ASSERT_EQ(both.Ours(), Composed(both.Theirs())) << "after step " << i + 1 << ", " << c.steps[i].Name();
        }
        EXPECT_EQ(both.Ours().text, c.text.normalized(QString::NormalizationForm_C));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(c);
    }
}
}  // namespace editor_key_sequences

TEST(EditorKeySequences, TypingAfterUndoAndRedoAndOverASelectionEndsAsInQtsEditor) {
    editor_key_sequences::TypingAfterUndoAndRedoAndOverASelection();
}

// Ctrl+Backspace and Ctrl+Delete over a selection take the selection, as
// Backspace and Delete do, whichever way it was made and wherever the cursor
// stands in a word; a double click on either half of a word's letter selects
// the word, in every script, and on either half of a blank or a mark what it
// selects on the left half; a triple click selects the paragraph. Both
// editors take every step; the text, cursor and anchor agree after each,
// and the text and what is selected end as written.
namespace editor_key_sequences {
void WordKeysOverSelectionsAndDoubleClicks() {
    const TDo ctrlBackspace = Press(Qt::Key_Backspace, Qt::ControlModifier);
    const TDo ctrlDelete = Press(Qt::Key_Delete, Qt::ControlModifier);
    const TDo shiftRight = Shift(Qt::Key_Right);
    const TDo shiftLeft = Shift(Qt::Key_Left);
    const struct Case {
        const char* name;
        std::vector<TDo> steps;
        QString text;
        QString selected;
    } cases[] = {
        {"Ctrl+Delete over a whole line selected forwards",
         {Type("abc def"), Press(Qt::Key_Home), Shift(Qt::Key_End), ctrlDelete}, "", ""},
        {"Ctrl+Backspace over a whole line selected backwards", {Type("abc def"), Shift(Qt::Key_Home), ctrlBackspace}, "", ""},
        {"Ctrl+Backspace over a selection made forwards into a word",
         {Type(QStringLiteral("γα text")), Press(Qt::Key_Home), shiftRight, shiftRight, shiftRight, shiftRight, shiftRight,
          shiftRight, ctrlBackspace},
         "t", ""},
        {"Ctrl+Delete over a selection made backwards into a word",
         {Type(QStringLiteral("γα text")), shiftLeft, shiftLeft, shiftLeft, ctrlDelete}, QStringLiteral("γα t"), ""},
        {"Ctrl+Delete over a selection inside a word, undone",
         {Type(QStringLiteral("жук abc")), Press(Qt::Key_Home), Press(Qt::Key_Right), shiftRight, ctrlDelete, Undo()},
         QStringLiteral("жук abc"), ""},
        {"a double click on the right half of a paragraph's last letter", {Type("beta"), DoubleClickOn(3, true)}, "beta",
         "beta"},
        {"a double click on the right half of a Latin word's last letter",
         {Type("beta gamma"), DoubleClickOn(3, true)}, "beta gamma", "beta"},
        {"a double click on the left half of a word's first letter", {Type("beta gamma"), DoubleClickOn(4, false)},
         "beta gamma", "gamma"},
        {"a double click on the right half of a Greek word's last letter",
         {Type(QStringLiteral("ωμέγα δύο")), DoubleClickOn(4, true)}, QStringLiteral("ωμέγα δύο"), QStringLiteral("ωμέγα")},
        {"a double click on the right half of a Cyrillic word's last letter",
         {Type(QStringLiteral("жук бег")), DoubleClickOn(2, true)}, QStringLiteral("жук бег"), QStringLiteral("жук")},
        {"a double click on the right half of a Chinese word's last letter",
         {Type(QStringLiteral("中文 你好")), DoubleClickOn(1, true)}, QStringLiteral("中文 你好"), QStringLiteral("中文")},
        {"a double click on the right half of a Vietnamese word's last letter",
         {Type(QStringLiteral("Việt Nam")), DoubleClickOn(3, true)}, QStringLiteral("Việt Nam"), QStringLiteral("Việt")},
        {"a double click on the right half of a blank after a word", {Type("beta gamma"), ClicksOn(2, 4, true)},
         "beta gamma", "beta"},
        {"a double click on the right half of a comma", {Type("ab, cd"), ClicksOn(2, 2, true)}, "ab, cd", ","},
        {"a double click on the left half of the second of two blanks after a word", {Type("ab  cd"), ClicksOn(2, 3, false)},
         "ab  cd", "ab"},
        {"a double click on the right half of the third of three blanks after a word",
         {Type("ab   cd"), ClicksOn(2, 4, true)}, "ab   cd", "ab"},
        {"a double click on the left half of the second of two blanks after a comma", {Type("ab,  cd"), ClicksOn(2, 4, false)},
         "ab,  cd", " "},
        {"a double click on the right half of a blank after a comma", {Type("ab, cd"), ClicksOn(2, 3, true)}, "ab, cd",
         " "},
        {"a double click on the right half of a word's last letter before a full stop",
         {Type(QStringLiteral("жук. бег")), ClicksOn(2, 2, true)}, QStringLiteral("жук. бег"), QStringLiteral("жук")},
        {"a double click on the right half of a bracket before a word", {Type("(xy)"), ClicksOn(2, 0, true)}, "(xy)",
         "("},
        {"a triple click selects its paragraph with the paragraph's end",
         {Type("ab cd"), kReturn, Type("ef"), ClicksOn(3, 1, true)}, QStringLiteral("ab cd\u2029ef"),
         QStringLiteral("ab cd\u2029")},
        {"a triple click in the last paragraph selects it to its end",
         {Type(QStringLiteral("中文")), kReturn, Type(QStringLiteral("cd, ef")), ClicksOn(3, 6, false)},
         QStringLiteral("中文\u2029cd, ef"), QStringLiteral("cd, ef")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBoth both;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            both.DoOurs(c.steps[i]);
            both.DoTheirs(c.steps[i]);
            ASSERT_EQ(both.Ours(), both.Theirs()) << "after step " << i + 1 << ", " << c.steps[i].Name();
        }
        const TState ours = both.Ours();
        EXPECT_EQ(ours.text, c.text);
        EXPECT_EQ(ours.text.mid(std::min(ours.cursor, ours.anchor), std::abs(ours.cursor - ours.anchor)), c.selected);
    }
}
}  // namespace editor_key_sequences

TEST(EditorKeySequences, WordKeysOverSelectionsAndDoubleClicksAsInQtsEditor) {
    editor_key_sequences::WordKeysOverSelectionsAndDoubleClicks();
}

namespace editor_key_sequences {

// Undo until nothing is left: the states after each undo that changed the
// text or the looks of its letters. An undo that changes neither in Qt's
// editor (it keeps steps that change only a paragraph's look, as a Return
// in an empty text makes) is passed over; in the editor it is a fault,
// reported as a state of its own.
std::vector<TState> UndoAll(TBoth& both, bool ours, const std::function<TState(const TState&)>& excused = {}) {
    std::vector<TState> states;
    for (int guard = 0; guard < 200; ++guard) {
        if (ours) {
            if (!both.OurUndo().CanUndo()) break;
            const TState before = both.Ours();
            both.DoOurs(Undo());
            const TState after = both.Ours();
            const bool same = after.text == before.text && after.looks == before.looks && after.items == before.items;
            states.push_back(same ? TState{QStringLiteral("(an undo that changed nothing)")} : after);
        } else {
            if (!both.reference.document()->isUndoAvailable()) break;
            const TState before = both.Theirs();
            both.DoTheirs(Undo());
            const TState after = both.Theirs();
            if (after.text != before.text || after.looks != before.looks || after.items != before.items) {
                states.push_back(excused ? excused(after) : after);
            }
        }
    }
    return states;
}

// Undo that gives paragraphs their list back or takes it away, and nothing
// else, leaves the cursor where the key left it (the editor's rule), where
// Qt's editor puts it after the list's last item: such states are compared
// without their cursor. `before` is the state before the first undo.
void ForgetCursorsOfListsGivenBack(std::vector<TState>& states, TState before) {
    for (TState& state : states) {
        const TState kept = state;
        if (state.items != before.items && state.text == before.text && state.looks == before.looks) {
            state.cursor = state.anchor = -1;
        }
        before = kept;
    }
}

std::string Shown(const std::vector<TState>& states) {
    std::string shown;
    for (const TState& s : states) shown += "\n  " + s.Show();
    return shown;
}

}  // namespace editor_key_sequences

// The undo steps that keys, paragraph breaks, input method commits,
// deletions, pastes and typing over a selection make, as Qt's editor makes
// them: letters typed one after the other are one step, and so are the
// letters typed right after a commit, a paste or a selection typed over
// with that edit; a paragraph break, a commit and a deletion of a
// selection start a step of their own; a run of Backspace and Delete is a
// step, ended by a letter typed and by a paragraph end deleted. Undo puts
// the cursor where Qt's editor puts it. Written out are the letters after
// each undo; where the editor keeps its own rule (`asQt` false: a cursor
// key starts a new step; after an undo the next edit starts one), Qt's
// editor joins the steps.
namespace editor_key_sequences {
void StepsOfKeysBreaksCommitsAndDeletions() {
    const struct Case {
        const char* name;
        std::vector<TDo> steps;
        std::vector<QString> undone;  // the letters after each undo, paragraphs joined by "|"
        bool asQt = true;
    } cases[] = {
        {"two paragraph breaks, then two words of pinyin committed",
         {kReturn, kReturn, Commit(QStringLiteral("你好")), Commit(QStringLiteral("中文"))},
         {QStringLiteral("||你好"), "||", "|", ""}},
        {"Vietnamese of an input method that shows its letters: \"abc\", Return, \"ệt \" committed",
         {Commit("abc"), kReturn, Commit(QStringLiteral("ệt "))}, {"abc|", "abc", ""}},
        {"Vietnamese of an input method that respells the letters before the cursor",
         {Type("abc"), kReturn, Type("e"), Commit(QStringLiteral("ê"), -1, 1), Type("t"), Commit(QStringLiteral("ệt"), -2, 2),
          Type(" ")},
         {QStringLiteral("abc|êt"), "abc|e", "abc|", "abc", ""}},
        {"Hangul: two syllables committed, a blank typed, one more syllable and a blank",
         {Commit(QStringLiteral("한")), Commit(QStringLiteral("글")), Type(" "), Commit(QStringLiteral("학")), Type(" ")},
         {QStringLiteral("한글 "), QStringLiteral("한"), ""}},
        {"letters typed after a commit join it, a commit after letters does not",
         {Type("ab"), Commit("X"), Type("cd"), Commit("Y"), Commit("Z")}, {"abXcdY", "abXcd", "ab", ""}},
        {"Backspace after letters, letters after Backspace",
         {Type("abcdef"), Press(Qt::Key_Backspace), Press(Qt::Key_Backspace), Type("XY"), Press(Qt::Key_Backspace)},
         {"abcdXY", "abcd", "abcdef", ""}},
        {"Delete, Backspace and Delete at one place",
         {Type("abcdef"), Press(Qt::Key_Left), Press(Qt::Key_Left), Press(Qt::Key_Left), Press(Qt::Key_Delete),
          Press(Qt::Key_Backspace), Press(Qt::Key_Delete)},
         {"abcdef", ""}},
        {"Backspace over a paragraph end",
         {Type("ab"), kReturn, Type("cd"), Press(Qt::Key_Backspace), Press(Qt::Key_Backspace), Press(Qt::Key_Backspace),
          Press(Qt::Key_Backspace)},
         {"ab", "ab|", "ab|cd", "ab|", "ab", ""}},
        {"Delete over a paragraph end",
         {Type(QStringLiteral("ab")), kReturn, Type(QStringLiteral("cd")), Press(Qt::Key_Home, Qt::ControlModifier),
          Press(Qt::Key_Delete), Press(Qt::Key_Delete), Press(Qt::Key_Delete), Press(Qt::Key_Delete)},
         {"cd", "|cd", "ab|cd", "ab|", "ab", ""}},
        {"letters typed over a selection and after it",
         {Type("abcdef"), Shift(Qt::Key_Left), Shift(Qt::Key_Left), Type("XY"), Press(Qt::Key_Left), Type("Z")},
         {"abcdXY", "abcdef", ""}},
        {"a letter committed over a selection and one typed after it",
         {Type("abcdef"), Shift(Qt::Key_Left), Shift(Qt::Key_Left), Commit("XY"), Type("Z")}, {"abcdef", ""}},
        {"Return over a selection, a letter after it",
         {Type("abcdef"), Shift(Qt::Key_Left), Shift(Qt::Key_Left), kReturn, Type("x")}, {"abcd|", "abcdef", ""}},
        {"a selection deleted, then a letter deleted",
         {Type("abcdef"), Shift(Qt::Key_Left), Shift(Qt::Key_Left), Press(Qt::Key_Delete), Press(Qt::Key_Home),
          Press(Qt::Key_Delete)},
         {"abcd", "abcdef", ""}},
        {"a selection taken by Backspace, then a letter typed",
         {Type("abcdef"), Shift(Qt::Key_Left), Shift(Qt::Key_Left), Press(Qt::Key_Backspace), Type("Q")},
         {"abcd", "abcdef", ""}},
        {"pastes, a letter typed after the first",
         {Type("abc"), Paste("xyz"), Type("Q"), Paste("uv")}, {"abcxyzQ", "abc", ""}},
        {"a paste over a selection",
         {Type("abc def"), Shift(Qt::Key_Home), Paste("def")}, {"abc def", ""}},
        {"a copy of the selection dropped, a letter typed after it",
         {Type("abcdef"), Shift(Qt::Key_Left), Shift(Qt::Key_Left), DropCopyAt(1), Type("Z")}, {"abcdef", ""}},
        {"a cut, a letter typed",
         {Type("abc def"), Shift(Qt::Key_Left), Shift(Qt::Key_Left), Shift(Qt::Key_Left),
          Press(Qt::Key_X, Qt::ControlModifier), Type("Q")},
         {"abc ", "abc def", ""}},
        {"Delete and Backspace where they take nothing make no step",
         {Press(Qt::Key_Delete), Press(Qt::Key_Backspace), Type("ab"), Press(Qt::Key_Delete)}, {""}},
        {"a letter typed over the same letter", {Type("ab"), Shift(Qt::Key_Left), Type("b")}, {""}},
        {"letters typed over a selection one by one, giving it back",
         {Type("abs "), Shift(Qt::Key_Left), Shift(Qt::Key_Left), Type("s"), Type(" ")}, {""}},
        {"a paste over a selection and a letter typed after it, giving it back",
         {Type("abcd"), Shift(Qt::Key_Left), Shift(Qt::Key_Left), Paste("c"), Type("d")}, {""}},
        {"a letter committed over the same letter, kept after a Greek letter in the Greek copy of the font",
         {Type(QStringLiteral("βx")), Shift(Qt::Key_Left), Commit("x")}, {""}},
        {"a Greek letter typed over itself after a Chinese letter, kept in the Chinese copy of the font",
         {Type(QStringLiteral("你α")), Shift(Qt::Key_Left), Type(QStringLiteral("α"))}, {""}},
        {"a letter pasted over the same letter", {Type(QStringLiteral("βк")), Shift(Qt::Key_Left), Paste(QStringLiteral("к"))},
         {""}},
        {"Return over a selected paragraph end",
         {Type("ab"), kReturn, Type("c"), Press(Qt::Key_Home), Shift(Qt::Key_Left), kReturn}, {"ab|", "ab", ""}},
        {"Return over the paragraph end of an empty paragraph",
         {kReturn, Type(" "), Press(Qt::Key_A, Qt::ControlModifier), Shift(Qt::Key_Home), kReturn}, {"|", ""}},
        {"a commit of the letter it replaces in the paragraph before",
         {Commit(QStringLiteral("한")), kReturn, Commit(QStringLiteral("한"), -2, 1)}, {QStringLiteral("한"), ""}},
        {"a commit over a selection made backwards and the letter after it",
         {Type("abcdef"), Press(Qt::Key_Left), Press(Qt::Key_Left), Shift(Qt::Key_Left), Shift(Qt::Key_Left),
          Commit("XY", 0, 1)},
         {"abcdef", ""}},
        {"a commit over a selection made forwards and the letter after it",
         {Type("abcdef"), Press(Qt::Key_Home), Press(Qt::Key_Right), Press(Qt::Key_Right), Shift(Qt::Key_Right),
          Shift(Qt::Key_Right), Commit("XY", 0, 1)},
         {"abcdef", ""}},
        {"a letter typed after a redo",
         {Type("abcdef"), Press(Qt::Key_Home), Type("X"), Press(Qt::Key_End), Type("Y"), Undo(), Undo(), Redo(), Type("Z")},
         {"Xabcdef", "abcdef", ""}},
        {"a run of Backspace over letters typed at different times (Qt's editor parts it where they meet)",
         {Type("abcdef"), Press(Qt::Key_Backspace), Press(Qt::Key_Backspace), Type("X"), Press(Qt::Key_Backspace),
          Press(Qt::Key_Backspace)},
         {"abcdX", "abcd", "abcdef", ""}, false},
        {"a cursor key between letters at one place", {Type("abc"), Press(Qt::Key_Left), Press(Qt::Key_Right), Type("d")},
         {"abc", ""}, false},
        {"a letter typed where an undo left the cursor", {Type("abc"), Press(Qt::Key_Backspace), Undo(), Type("d")},
         {"abc", ""}, false},
        {"a size chosen while a composition is open: its commit and the letters typed after it",
         {Type("ab"), ComposeWithLook(TDo::Size, 20, "X"), Type("yz")}, {"ab", ""}},
        {"a size chosen from the box as the input method commits its composition (on the click): the letters typed after "
         "the commit start a step",
         {Type("ab"), Commit("X"), Choose(TDo::Size, 20), Type("yz")}, {"abX", "ab", ""}},
        {"a size chosen between letters typed", {Type("ab"), Choose(TDo::Size, 20), Type("cd")}, {"ab", ""}},
        {"a paste at the text's very start",
         {Type("ab"), kReturn, Type("cd"), Press(Qt::Key_Home, Qt::ControlModifier), Paste("xy")}, {"ab|cd", "ab|", "ab", ""}},
        {"paragraphs pasted at the start of a text of one paragraph",
         {Type("abc"), Press(Qt::Key_Home), Paste("x\ny")}, {"abc", ""}},
        {"a copy of the selection dropped at the text's very start",
         {Type("ab"), kReturn, Type("cd"), Shift(Qt::Key_Left), DropCopyAt(0)}, {"ab|cd", "ab|", "ab", ""}},
        {"a paste at the start of the second paragraph", {Type("ab"), kReturn, Type("cd"), Press(Qt::Key_Home), Paste("xy")},
         {"ab|cd", "ab|", "ab", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBoth both;
        for (const TDo& d : c.steps) {
            both.DoOurs(d);
            both.DoTheirs(d);
        }
        std::vector<TState> expected;
        for (const QString& text : c.undone) expected.push_back({QString(text).replace('|', QChar::ParagraphSeparator)});
        std::vector<TState> ours = UndoAll(both, true);
        std::vector<TState> theirs = UndoAll(both, false);
        // The letters as written; the cursor and anchor as Qt's editor leaves them.
        std::vector<TState> oursLetters = ours;
        for (TState& s : oursLetters) s = {s.text};
        EXPECT_EQ(oursLetters, expected) << "the editor's undo steps:" << Shown(ours);
        if (c.asQt) EXPECT_EQ(ours, theirs) << "ours:" << Shown(ours) << "\nQt's:" << Shown(theirs);
    }
}
}  // namespace editor_key_sequences

TEST(EditorUndoSteps, KeysBreaksCommitsAndDeletionsMakeTheStepsOfQtsEditor) {
    editor_key_sequences::StepsOfKeysBreaksCommitsAndDeletions();
}

namespace editor_key_sequences {

// Letters of several scripts: Latin, Vietnamese, Greek, Cyrillic, Chinese.
const QString kLetters = QStringLiteral("abc xyzệốưạ αβγ жук 中文你好");
// Words an input method commits.
const QString kWords[] = {QStringLiteral("你好"), QStringLiteral("Việt"), QStringLiteral("한"), QStringLiteral("ωφ"), "x"};

// One to `most` letters of kLetters.
QString RandomLetters(std::mt19937& random, int most) {
    QString letters;
    for (int i = 1 + int(random() % uint32_t(most)); i > 0; --i) letters += kLetters[int(random() % uint32_t(kLetters.size()))];
    return letters;
}

// A random step: letters, the keys that move and select, Return, Backspace,
// Delete, cut, a paste, an input method's commit (over letters around the
// cursor too), undo and redo.
TDo RandomStep(std::mt19937& random) {
    const auto below = [&](int n) { return int(random() % uint32_t(n)); };
    static const TDo keys[] = {
        kReturn, Press(Qt::Key_Backspace), Press(Qt::Key_Delete), Press(Qt::Key_Left), Press(Qt::Key_Right),
        Press(Qt::Key_Home), Press(Qt::Key_End), Press(Qt::Key_Home, Qt::ControlModifier),
        Press(Qt::Key_End, Qt::ControlModifier), Shift(Qt::Key_Left), Shift(Qt::Key_Right), Shift(Qt::Key_Home),
        Shift(Qt::Key_End), Press(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier),
        Press(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier), Press(Qt::Key_X, Qt::ControlModifier),
        Press(Qt::Key_A, Qt::ControlModifier)};
    const int kind = below(20);
    if (kind < 6) return Type(RandomLetters(random, 3));
    if (kind < 8) return below(3) == 0 ? Redo() : Undo();
    if (kind == 8) {
        QString text;
        for (int i = 1 + below(4); i > 0; --i) text += below(6) == 0 ? QChar('\n') : kLetters[below(int(kLetters.size()))];
        return Paste(text);
    }
    if (kind == 9) {
        const QString& word = kWords[below(int(std::size(kWords)))];
        if (below(2)) return Commit(word);
        return Commit(word, below(4) - 3, below(3));
    }
    return keys[below(int(std::size(keys)))];
}

// A commit's range as the editor cuts it at the text's start and end: Qt's
// editor takes a range that reaches past them otherwise (it neither moves
// its start nor selects past the end).
TDo RangeCutAtTheTextsEnds(const QTextEdit& reference, const TDo& d) {
    if (d.kind != TDo::Commit || (d.from == 0 && d.length == 0)) return d;
    const QTextCursor c = reference.textCursor();
    const int at = c.selectionStart();
    const int end = int(ReferenceLetters(reference).size()) - (c.selectionEnd() - c.selectionStart());
    const int first = std::clamp(at + d.from, 0, end);
    const int last = std::clamp(at + d.from + d.length, first, end);
    return Commit(d.text, first - at, last - first);
}

// Ctrl+Delete from a blank (as at a word's end) takes the blanks, the next
// word and the blanks after it (the editor's rule, as Ctrl+Right goes);
// Qt's editor takes the blanks alone. Qt's editor is given the editor's
// deletion, in one step. True where it was.
bool DeletedPastTheNextWord(QTextEdit& reference, const TDo& d) {
    QTextCursor c = reference.textCursor();
    const bool ctrlDelete = d.kind == TDo::Key && d.key == Qt::Key_Delete && d.modifiers == Qt::ControlModifier;
    if (!ctrlDelete || c.hasSelection() || c.atBlockEnd() || !reference.document()->characterAt(c.position()).isSpace()) {
        return false;
    }
    c.beginEditBlock();
    c.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    if (!c.atBlockEnd()) c.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    c.endEditBlock();
    reference.setTextCursor(c);
    return true;
}

// The editor's rules beside lists, where Qt's editor does otherwise (the
// README names them). A paragraph that Backspace took out of a list keeps
// the list's indent: Backspace at its start joins it to the paragraph
// before (or takes the selection that the cursor ends there), where Qt's
// editor first takes the indent off (a level at each Backspace), and Enter
// in it when it is empty makes a paragraph, where Qt's editor first gives an
// empty paragraph of a look of its own the plain look. Delete in the empty
// last paragraph gives it the plain paragraph's look (out of its list),
// where Qt's editor does nothing. Qt's editor is given the editor's step,
// as one edit. True where it was.
bool KeyBesideAListAsTheEditor(QTextEdit& reference, const TDo& d) {
    QTextCursor c = reference.textCursor();
    if (d.kind != TDo::Key || d.modifiers) return false;
    if (d.key == Qt::Key_Delete && !c.hasSelection() && c.atEnd() && c.block().text().isEmpty() && c.currentList()) {
        c.setBlockFormat(QTextBlockFormat());
        reference.setTextCursor(c);
        return true;
    }
    const QTextBlockFormat format = c.blockFormat();
    if (d.key == Qt::Key_Backspace && c.atBlockStart() && format.indent() > 0 && (c.hasSelection() || !c.currentList())) {
        // (Qt's editor takes the indent off also where the cursor ends a selection there.)
        if (c.hasSelection()) {
            c.removeSelectedText();
        } else {
            c.deletePreviousChar();  // (the paragraph, joined, takes the look of the one before)
        }
    } else if (c.hasSelection() || c.currentList()) {
        return false;
    } else if (d.key == Qt::Key_Return && c.block().text().isEmpty() && format != QTextBlockFormat()) {
        c.insertBlock();
    } else {
        return false;
    }
    reference.setTextCursor(c);
    return true;
}

// Letters typed right after a paste join its undo step; at the text's very
// start Qt's editor gives what it pastes or drops the clipboard's own look,
// none (which shows as the text's), and so it does to letters typed over a
// selection that starts in such letters or a paragraph of them; the letters
// typed on are in the text's look, and its undo joins them to nothing. It is
// given the letters typed right after letters of no look as part of their
// step. True where it was.
bool TypedOnAfterAPaste(QTextEdit& reference, const TDo& d) {
    if (d.kind != TDo::Letters) return false;
    QTextCursor c = reference.textCursor();
    if (c.hasSelection() || c.atBlockStart() || !c.charFormat().properties().isEmpty()) return false;
    c.joinPreviousEditBlock();
    c.insertText(d.text);
    c.endEditBlock();
    reference.setTextCursor(c);
    return true;
}

bool MovesOnly(const TDo& d) {
    if (d.kind == TDo::DoubleClick || d.kind == TDo::Clicks || d.kind == TDo::ShiftClick || d.kind == TDo::SelectLines ||
        d.kind == TDo::Drag || d.kind == TDo::DoubleClickDrag || d.kind == TDo::Beyond) {
        return true;
    }
    if (d.kind != TDo::Key) return false;
    switch (d.key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    case Qt::Key_A: return true;  // Ctrl+A
    default: return false;
    }
}

bool PlainDeletion(const TDo& d) {
    return d.kind == TDo::Key && !d.modifiers && (d.key == Qt::Key_Backspace || d.key == Qt::Key_Delete);
}

// The look of the character before a place of Qt's document as Qt's editor
// takes it for new text there (at a paragraph's start, of the one after it).
QTextCharFormat QtsLookAt(QTextDocument& document, int place) {
    QTextCursor c(&document);
    c.setPosition(place);
    return c.charFormat();
}

// The look new text takes at a place by the editor's rules, in Qt's
// document: that of the letter before it, but after a blank or tab that a
// letter follows the look of that letter, and in a paragraph without
// letters that of the last letter before it (without one, a new text's).
QTextCharFormat EditorsLookAt(QTextDocument& document, int place) {
    const QTextBlock block = document.findBlock(place);
    const int start = block.position();
    const int end = start + block.length() - 1;
    if (end > start) {
        const QChar before = place > start ? document.characterAt(place - 1) : QChar();
        const bool blank = before == QLatin1Char(' ') || before == QLatin1Char('\t');
        return QtsLookAt(document, blank && place < end ? place + 1 : place);
    }
    for (QTextBlock b = block.previous(); b.isValid(); b = b.previous()) {
        if (b.length() > 1) return QtsLookAt(document, b.position() + b.length() - 1);
    }
    return {};
}

QString LookNameOf(const QTextCharFormat& format, const QTextDocument& document) {
    const QFont font = format.font().resolve(document.defaultFont());
    const QColor color = format.foreground().style() == Qt::NoBrush ? QColor() : format.foreground().color();
    return LookName(font.families().value(0, font.family()), qRound(font.pointSizeF()), font.bold(), font.italic(),
                    font.underline(), color);
}

bool PutsLettersIn(const TDo& d) {
    switch (d.kind) {
    case TDo::Letters:
    case TDo::KeyText:
    case TDo::Paste:
    case TDo::ComposeAndStyle:
    case TDo::ComposeAndInsert:
    case TDo::ComposeAndMark:
    case TDo::ComposeAndPaste:
    case TDo::ComposeWithLook:
    case TDo::ComposeAndMouse: return true;
    case TDo::Commit: return d.from == 0 && d.length == 0;
    default: return false;
    }
}

// Writing whose words run on without blanks, of the letters these tests
// use: Chinese, Japanese kana, Thai, and the East Asian signs.
bool RunsOnWithoutBlanks(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x0E00 && u <= 0x0E7F) || (u >= 0x3000 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) ||
           (u >= 0xFF00 && u <= 0xFFEF);
}

bool BlankOrEnd(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QChar::ParagraphSeparator ||
           c == QChar::LineSeparator || c == QChar(0xA0);
}

// The editor's rule where it keeps its blank after pastes (TBoth(true)): a
// word pasted or dropped right before another gets a blank after it, where
// both are of writing that blanks part (not where either runs on without
// them); a copy of the selection dropped onto that selection gets none. Qt's
// editor, given the step, is given that blank too, in the step's undo step.
// `before` is Qt's state before the step.
void GiveBlankAfterPaste(TBoth& both, const TDo& d, const TState& before) {
    const bool selected = before.cursor != before.anchor;
    const int first = std::min(before.cursor, before.anchor), last = std::max(before.cursor, before.anchor);
    const bool putIn = d.kind == TDo::Paste || (d.kind == TDo::ComposeAndPaste && !selected) ||
                       d.kind == TDo::DropAtCursor ||
                       (d.kind == TDo::DropOnLetter && UnitOfLetter(before.text, d.from) >= 0) ||
                       (d.kind == TDo::Drop && selected && (d.from < first || d.from > last));
    if (!putIn || (d.text.isEmpty() && d.kind != TDo::Drop)) return;
    QTextCursor c = both.reference.textCursor();
    const QString text = ReferenceLetters(both.reference);
    const int at = c.position();
    if (c.hasSelection() || at == 0 || at >= int(text.size())) return;
    const QChar put = text[at - 1], next = text[at];
    if (BlankOrEnd(put) || BlankOrEnd(next) || RunsOnWithoutBlanks(put) || RunsOnWithoutBlanks(next)) return;
    c.joinPreviousEditBlock();
    c.insertText(QStringLiteral(" "));
    c.endEditBlock();
    both.reference.setTextCursor(c);
}

// The editor's own rules for the look new text takes, where Qt's editor
// takes another (the README names them): EditorsLookAt after a move, a
// deletion, an undo and a drop, where Qt's editor takes the look of the
// letter before the place; and Ctrl+A and a paragraph break leave the look
// as it was, where Qt's editor takes the look at the place again. Qt's
// editor is given the look the rules give before a step puts letters in,
// and only where it would take another: over a selection (and for a drop)
// it is given the step as the letters put in with that look in one edit,
// as it makes such a step itself.
class TLookRules {
public:
    // True where Qt's editor was given the step here.
    bool GiveStep(TBoth& both, const TDo& d) {
        QTextEdit& reference = both.reference;
        QTextDocument& document = *reference.document();
        QTextCursor c = reference.textCursor();
        const QTextCharFormat typing = kept_ ? *kept_ : EditorsLookAt(document, c.position());
        used_ = typing;
        if (d.kind == TDo::DropOnLetter) {
            const int unit = UnitOfLetter(both.Theirs().text, d.from);
            if (unit < 0) return false;
            const int place = unit + (d.length ? 1 : 0);
            used_ = EditorsLookAt(document, place);
            if (LookNameOf(used_, document) == LookNameOf(QtsLookAt(document, place), document)) return false;
            c.setPosition(place);
            return PutIn(reference, c, d.text, used_);
        }
        if (!PutsLettersIn(d) && d.kind != TDo::Look) return false;
        if (!c.hasSelection()) {
            // Typed, pasted or committed in the look at the cursor.
            const QTextCharFormat complete = Complete(typing, document);
            if (c.charFormat() != complete) {
                c.setCharFormat(complete);
                reference.setTextCursor(c);
            }
            return false;
        }
        if (d.kind == TDo::Letters || d.kind == TDo::KeyText) {
            // Typed over a selection in the look before it went.
            if (LookNameOf(c.charFormat(), document) == LookNameOf(typing, document)) return false;
            const int first = d.kind == TDo::Letters ? 1 : int(d.text.size());
            PutIn(reference, c, d.text.left(first), typing);
            for (const QChar letter : d.text.mid(first)) SendKey(reference, 0, {}, QString(letter));
            return true;
        }
        if (d.kind != TDo::Paste && d.kind != TDo::Commit) return false;
        // Pasted or committed over a selection in the look where it went.
        std::unique_ptr<QTextDocument> taken(document.clone());
        QTextCursor away(taken.get());
        away.setPosition(c.anchor());
        away.setPosition(c.position(), QTextCursor::KeepAnchor);
        away.removeSelectedText();
        used_ = EditorsLookAt(*taken, away.position());
        if (LookNameOf(used_, document) == LookNameOf(QtsLookAt(*taken, away.position()), document)) return false;
        return PutIn(reference, c, d.text, used_);
    }

    // What the step left of the look new text takes.
    void StepDone(TBoth& both, const TDo& d, const TState& before, const TState& after, bool undone) {
        const bool changed = !(before == after);
        switch (d.kind) {
        case TDo::Look:
        case TDo::ComposeWithLook:
        case TDo::ComposeAndStyle:
            // (Over a selection neither editor takes the step.)
            if (!both.reference.textCursor().hasSelection()) kept_ = both.reference.textCursor().charFormat();
            break;
        case TDo::Undo:
        case TDo::Redo:
            if (undone) kept_.reset();
            break;
        case TDo::ComposeAndMouse: kept_.reset(); break;  // (the mouse may have moved the cursor)
        case TDo::DropOnLetter:
            if (changed) kept_ = used_;
            break;
        case TDo::Key:
            if (d.key == Qt::Key_Return || (d.key == Qt::Key_A && d.modifiers == Qt::ControlModifier)) {
                kept_ = used_;
            } else if (MovesOnly(d) || changed || (d.modifiers == Qt::ControlModifier && d.key != Qt::Key_C && d.key != Qt::Key_X)) {
                // Every cursor key, also one that moves nowhere, and the word
                // keys take the look from the text; Backspace, Delete and a
                // cut where they take something.
                kept_.reset();
            }
            break;
        case TDo::Commit:
            if (!PutsLettersIn(d)) {
                kept_.reset();
                break;
            }
            [[fallthrough]];
        default:
            if (PutsLettersIn(d)) {
                if (changed) kept_ = used_;
            } else {
                kept_.reset();
            }
            break;
        }
    }

private:
    // The letters in the look, in place of the selection, as one edit.
    static bool PutIn(QTextEdit& reference, QTextCursor& c, const QString& letters, const QTextCharFormat& look) {
        c.beginEditBlock();
        c.removeSelectedText();
        c.insertText(letters, Complete(look, *reference.document()));
        c.endEditBlock();
        reference.setTextCursor(c);
        return true;
    }

    std::optional<QTextCharFormat> kept_;  // the look kept where it is not taken from the text at the cursor
    QTextCharFormat used_;                  // the look the step's letters go in
};

// Runs the steps in both editors: the first difference in the text, the
// cursor or the anchor after a step, an undo of the editor that changed no
// letter, or, at the end, undo taking the text back in other steps than
// Qt's editor does. Empty when all agree.
//
// Where the editor keeps rules of its own, Qt's editor is told to follow
// them: after a cursor key, an undo and a redo the editor starts a new undo
// step, which Qt's joins to the step before where its letters happen to
// continue (the reference's document is marked unmodified, which ends its
// step); and Qt's editor ends a run of Backspace and Delete where the
// letters it takes were not typed in one go (its pieces of text), where the
// editor's run goes on (the editor's cursor is set where it stands there,
// which ends its step as a move does).
std::string DifferenceKeepingBlanks(const std::vector<TDo>& steps, bool blanks);
std::string Difference(const std::vector<TDo>& steps) { return DifferenceKeepingBlanks(steps, false); }

// Difference, the editor keeping its blank after pastes where `blanks` says so.
std::string DifferenceKeepingBlanks(const std::vector<TDo>& steps, bool blanks) {
    TBoth both(blanks);
    TLookRules looks;
    bool deleting = false;  // the last step was a plain deletion that took a letter
    bool listCursorExcused = false;
    bool putIn = false;  // the last step put letters in
    for (size_t i = 0; i < steps.size(); ++i) {
        const TDo& d = steps[i];
        const TState before = both.Ours();
        const bool couldUndo = both.OurUndo().CanUndo();
        const bool couldRedo = both.OurUndo().CanRedo();
        const int referenceSteps = both.ReferenceSteps();
        const bool selected = before.cursor != before.anchor;
        const QTextCursor theirCursor = both.reference.textCursor();
        const TState theirsBefore = both.Theirs();
        // (A selection moved onto itself only moves the cursor, in both.)
        const bool movedOntoItself = d.kind == TDo::MoveOntoItself && both.SelectionToMove();
        both.ourRequests.clear();
        both.theirRequests.clear();
        const TDo cut = RangeCutAtTheTextsEnds(both.reference, d);
        if (!DeletedPastTheNextWord(both.reference, d) && !KeyBesideAListAsTheEditor(both.reference, d) &&
            !(putIn && TypedOnAfterAPaste(both.reference, d)) && !looks.GiveStep(both, cut)) {
            both.DoTheirs(cut);
        }
        putIn = d.kind == TDo::Letters || d.kind == TDo::Paste || d.kind == TDo::DropAtCursor;
        if (blanks) GiveBlankAfterPaste(both, d, theirsBefore);
        if (d.kind == TDo::Undo || d.kind == TDo::Redo) {
            // Qt's steps that change no letter go by: those that change only
            // a paragraph's look (it makes them around a paragraph break at a
            // paragraph's start), and those of letters typed, pasted or
            // committed over the very same letters, which the editor makes
            // none of (no undo of its changes nothing). Where they were all
            // there was to take back, Qt's cursor stays where it stood.
            QTextDocument& document = *both.reference.document();
            const auto unchanged = [&] {
                const TState now = both.Theirs();
                return now.text == before.text && now.looks == before.looks && now.items == before.items;
            };
            for (int guard = 0; guard < 8 && unchanged() &&
                                (d.kind == TDo::Undo ? document.isUndoAvailable() : document.isRedoAvailable());
                 ++guard) {
                both.DoTheirs(d);
            }
            if (unchanged()) both.reference.setTextCursor(theirCursor);
            // An undo or redo that gives paragraphs their list back or takes it
            // away, and nothing else, leaves the cursor where the key left it (the
            // editor's rule), where Qt's editor puts it after the list's last item.
            const TState now = both.Theirs();
            listCursorExcused = now.items != theirsBefore.items && now.text == theirsBefore.text && now.looks == theirsBefore.looks;
        }
        const bool pieceEnd = deleting && PlainDeletion(d) && !selected && both.ReferenceSteps() > referenceSteps;
        if (pieceEnd) both.editor.edit.Core().SetCursorIndex(both.editor.edit.Core().CursorIndex());
        both.DoOurs(d);
        if (listCursorExcused) {
            // (Where the editor's cursor went after such an undo: Qt's follows it.)
            QTextCursor c = both.reference.textCursor();
            c.setPosition(both.Ours().cursor);
            both.reference.setTextCursor(c);
            listCursorExcused = false;
        }
        // Backspace after a Vietnamese letter with a tone mark takes the mark
        // (the editor's rule, as word processors do), Qt's editor the letter.
        const QString taken = selected || !PlainDeletion(d) || d.key != Qt::Key_Backspace || before.cursor == 0
                                  ? QString()
                                  : before.text.mid(before.cursor - 1, 1).normalized(QString::NormalizationForm_D);
        for (int marks = int(taken.size()) - 1; marks > 0 && both.Ours().text != both.Theirs().text; --marks) {
            both.DoOurs(d);
        }
        const bool undone = (d.kind == TDo::Undo && couldUndo) || (d.kind == TDo::Redo && couldRedo);
        // (A double click in a text without letters clicks nowhere.)
        const bool clicked =
            ((d.kind != TDo::DoubleClick && d.kind != TDo::ShiftClick && d.kind != TDo::Drag &&
              d.kind != TDo::DoubleClickDrag) ||
             UnitOfLetter(before.text, d.from) >= 0) &&
            (d.kind != TDo::Clicks || UnitOfCharacter(before.text, d.from) >= 0) && (d.kind != TDo::Drag || !selected) &&
            (d.kind != TDo::Beyond || (d.length & 4) || (UnitOfLetter(before.text, d.from) >= 0 && !selected));
        // (A press that the input method did not take places the cursor: a move.)
        const bool placed = d.kind == TDo::ComposeAndMouse && !both.theirRequests.isEmpty() &&
                            !both.theirRequests.join(' ').contains(QLatin1String("click"));
        if ((MovesOnly(d) && clicked) || undone || movedOntoItself || placed) both.reference.document()->setModified(false);
        const TState ours = both.Ours();
        // (The editor's letters are compared composed; Qt's editor keeps them as they came.)
        const TState theirs = Composed(both.Theirs());
        looks.StepDone(both, d, before, ours, undone);
        const std::string at = "after step " + std::to_string(i + 1) + ", " + d.Name() + ": ";
        if (ours != theirs) return at + "ours " + ours.Show() + ", Qt's " + theirs.Show();
        if (both.ourRequests != both.theirRequests) {
            return at + "the input method heard \"" + both.ourRequests.join(", ").toStdString() + "\", from Qt's \"" +
                   both.theirRequests.join(", ").toStdString() + "\"";
        }
        if (d.kind == TDo::Undo && couldUndo && ours.text == before.text && ours.looks == before.looks &&
            ours.items == before.items) {
            return at + "the undo changed no letter and no look";
        }
        // (An undo or redo with nothing to take back and a deletion that took
        // nothing leave a run of deletions going on; a look chosen at the cursor leaves it too, in both.)
        if (((d.kind == TDo::Undo || d.kind == TDo::Redo) && !undone) || (PlainDeletion(d) && ours == before) ||
            d.kind == TDo::Look) {
            continue;
        }
        deleting = PlainDeletion(d) && !selected && ours.text != before.text &&
                   ours.text.count(QChar::ParagraphSeparator) == before.text.count(QChar::ParagraphSeparator);
    }
    const TState last = both.Ours();
    std::vector<TState> ours = UndoAll(both, true);
    std::vector<TState> theirs = UndoAll(both, false);
    for (TState& state : theirs) state = Composed(state);
    ForgetCursorsOfListsGivenBack(ours, last);
    ForgetCursorsOfListsGivenBack(theirs, last);
    if (ours != theirs) {
        size_t same = 0;
        while (same < ours.size() && same < theirs.size() && ours[same] == theirs[same]) ++same;
        return "undone to the start, the same for " + std::to_string(same) + " undos, then ours:" +
               Shown({ours.begin() + ptrdiff_t(same), ours.end()}) + "\nQt's:" +
               Shown({theirs.begin() + ptrdiff_t(same), theirs.end()});
    }
    return {};
}

std::string Listed(const std::vector<TDo>& steps) {
    std::string all;
    for (const TDo& d : steps) all += (all.empty() ? "" : ", ") + d.Name();
    return all;
}

}  // namespace editor_key_sequences

// Random sequences of letters of several scripts, cursor keys, selections
// made with Shift in every direction and with Ctrl+Shift+Home and End,
// typing over them, Return, Backspace, Delete, cut, pastes, input method
// commits and chains of undo and redo: after every step the editor's text,
// cursor and anchor are Qt's editor's, and undo takes the text back in
// Qt's editor's steps.
namespace editor_key_sequences {
// Seeds named as "FIRST-LAST" or "A,B,C".
std::vector<uint32_t> SeedsNamed(const std::string& named) {
    std::vector<uint32_t> seeds;
    unsigned first = 0, last = 0;
    if (std::sscanf(named.c_str(), "%u-%u", &first, &last) == 2) {
        for (unsigned seed = first; seed <= last; ++seed) seeds.push_back(seed);
        return seeds;
    }
    std::istringstream list(named);
    for (std::string one; std::getline(list, one, ',');) {
        if (!one.empty()) seeds.push_back(uint32_t(std::stoul(one)));
    }
    return seeds;
}

// The seeds 1 to `last`, and `more` after them.
std::vector<uint32_t> SeedsUpTo(uint32_t last, std::initializer_list<uint32_t> more = {}) {
    std::vector<uint32_t> seeds;
    for (uint32_t seed = 1; seed <= last; ++seed) seeds.push_back(seed);
    seeds.insert(seeds.end(), more);
    return seeds;
}

// Sequences of `count` steps from `step`, one for each seed (or for those
// the environment variable `chosenBy` names), each checked by `difference`.
void RunSeeds(TDo (*step)(std::mt19937&), int count, std::vector<uint32_t> seeds, const char* chosenBy,
              std::string (*difference)(const std::vector<TDo>&)) {
    if (const char* named = std::getenv(chosenBy)) seeds = SeedsNamed(named);
    for (const uint32_t seed : seeds) {
        std::mt19937 random(seed);
        std::vector<TDo> steps;
        for (int i = 0; i < count; ++i) steps.push_back(step(random));
        EXPECT_EQ(difference(steps), "") << "seed " << seed << ": " << Listed(steps);
    }
}

void RandomKeys() {
    // Fixed seeds, among them those that found faults; ZORBIT_KEY_SEEDS runs others.
    RunSeeds(RandomStep, 40, SeedsUpTo(20, {22, 24, 38, 89, 226, 241, 246, 267, 781, 1283, 2697, 3722}), "ZORBIT_KEY_SEEDS",
             Difference);
}
}  // namespace editor_key_sequences

TEST(EditorKeySequences, RandomKeysEndAsInQtsEditor) {
    editor_key_sequences::RandomKeys();
}

// Random sequences as above among which come letters handed over decomposed
// (a base and its marks: typed, in one key, pasted, committed), copies with
// and without a selection, a selection moved onto its own start or end, and
// a look switched on or a text put in while a composition is open: after
// every step the text, cursor and anchor are Qt's editor's, a copy leaves
// the clipboard as Qt's editor leaves it, and the letter committed after a
// look was switched on has that look in both.
namespace editor_key_sequences {
const QString kDecomposed[] = {QStringLiteral("e\u0301"), QStringLiteral("e\u0302\u0323"), QStringLiteral("u\u031B\u0309"),
                               QStringLiteral("A\u030A"), QStringLiteral("\u03B1\u0301"), QStringLiteral("q\u0303")};

TDo RandomStepAmongDecomposedCopiesDropsAndCompositions(std::mt19937& random) {
    const auto below = [&](int n) { return int(random() % uint32_t(n)); };
    const QString& letter = kDecomposed[below(int(std::size(kDecomposed)))];
    switch (below(16)) {
    case 0:
    case 1: return {TDo::KeyText, letter};
    case 2: return Paste(letter + QStringLiteral(" Cafe\u0301"));
    case 3: return Commit(QStringLiteral("Vie\u0323\u0302t"));
    case 4:
    case 5: return Press(Qt::Key_C, Qt::ControlModifier);
    case 6: return {TDo::MoveOntoItself, {}, 0, {}, below(2)};
    case 7: return {TDo::ComposeAndStyle};
    case 8: return {TDo::ComposeAndInsert, QStringLiteral("++X")};
    default: {
        // (Undo steps are compared by the sequences above.)
        const TDo step = RandomStep(random);
        return step.kind == TDo::Undo || step.kind == TDo::Redo ? Press(Qt::Key_Left) : step;
    }
    }
}

// Marks that come alone: as a key, a commit or a paste of their own.
const QString kMarks[] = {QStringLiteral("\u030A"), QStringLiteral("\u0308"), QStringLiteral("\u0306"),
                          QStringLiteral("\u0302"), QStringLiteral("\u0301"), QStringLiteral("\u0323")};

// Qt's editor keeps a mark that came alone after a letter as it came; the
// editor joins the two where a code page holds the letter they compose
// into (its rule), and Qt's editor is given them so composed. A mark that
// joins nothing stays where the Vietnamese code page holds it alone (its
// five tone marks) and is left out otherwise, as a letter no code page
// holds is: a key of it changes nothing (Qt's editor is not given it), a
// commit or paste of it takes the selection only. The letters of these
// tests and marks that compose into a letter no code page holds, written out:
const QString kComposedNowhere =
    QStringLiteral("\u1E99\u1E8D\u04DD\u04F1\u04C2\u1FB0\u0109\u0177\u1E91\u1E97\u012D\u0115");
const QString kHeldAlone = QStringLiteral("\u0300\u0301\u0303\u0309\u0323");

bool EditorLeavesOut(const QTextEdit& reference, const QString& mark) {
    if (kHeldAlone.contains(mark)) return false;
    const int at = reference.textCursor().selectionStart();
    if (at == 0) return true;
    const QString joined = (ReferenceLetters(reference).mid(at - 1, 1) + mark).normalized(QString::NormalizationForm_C);
    return joined.size() != 1 || kComposedNowhere.contains(joined);
}

void GiveMarkAsTheEditorTakesIt(TBoth& both, const TDo& d) {
    QTextEdit& reference = both.reference;
    if (EditorLeavesOut(reference, d.text)) {
        if (d.kind != TDo::KeyText) reference.textCursor().removeSelectedText();
        return;
    }
    both.DoTheirs(d);
    QTextCursor c = reference.textCursor();
    const int at = c.position();
    const QString joined = at >= 2 ? ReferenceLetters(reference).mid(at - 2, 2).normalized(QString::NormalizationForm_C) : QString();
    if (joined.size() != 1) return;
    c.setPosition(at - 2);
    c.setPosition(at, QTextCursor::KeepAnchor);
    c.insertText(joined);
    reference.setTextCursor(c);
}

TDo RandomStepAmongMarksThatComeAlone(std::mt19937& random) {
    const auto below = [&](int n) { return int(random() % uint32_t(n)); };
    const QString& mark = kMarks[below(int(std::size(kMarks)))];
    switch (below(10)) {
    case 0:
    case 1: return {TDo::KeyText, mark};
    case 2: return Commit(mark);
    case 3: return Paste(mark);
    case 4: return {TDo::DropAtCursor, mark};
    case 5: return {TDo::ComposeAndMark, mark, 0, {}, 0, below(2)};
    default: {
        // (Commits over a range are compared by the sequences above.)
        const TDo step = RandomStep(random);
        if (step.kind == TDo::Commit) return Commit(step.text);
        return step.kind == TDo::Undo || step.kind == TDo::Redo ? Press(Qt::Key_Left) : step;
    }
    }
}

std::string DifferenceAmongDecomposedCopiesDropsAndCompositions(const std::vector<TDo>& steps) {
    TBoth both;
    TLookRules looks;
    for (size_t i = 0; i < steps.size(); ++i) {
        const TDo& d = steps[i];
        const std::string at = "after step " + std::to_string(i + 1) + ", " + d.Name() + ": ";
        const bool markAlone = !d.text.isEmpty() && d.text[0].isMark();
        // A mark comes right after a letter (one alone elsewhere stands alone, which the editor's rules
        // join to the letter typed before it).
        const int selected = both.reference.textCursor().selectionStart();
        if (markAlone && (selected == 0 || !ReferenceLetters(both.reference)[selected - 1].isLetter())) continue;
        // (A drop from elsewhere lands at its point, not over a selection, and
        // a composition takes a selection away first: compared without one.)
        const bool overSelection = both.reference.textCursor().hasSelection();
        if ((d.kind == TDo::DropAtCursor || d.kind == TDo::ComposeAndMark) && overSelection) continue;
        // What a copy finds on the clipboard: a text of another program.
        if (d.kind == TDo::Key && d.key == Qt::Key_C) QApplication::clipboard()->setText(QStringLiteral("elsewhere"));
        // Qt's editor keeps letters as they came, the editor composed where
        // a code page holds the letter (its rule): Qt's editor is given them
        // composed, so that both count the same letters.
        TDo composed = RangeCutAtTheTextsEnds(both.reference, d);
        composed.text = d.text.normalized(QString::NormalizationForm_C);
        const TState before = both.Ours();
        const bool couldUndo = both.OurUndo().CanUndo();
        if (markAlone) {
            GiveMarkAsTheEditorTakesIt(both, d);
        } else if (!looks.GiveStep(both, composed)) {
            both.DoTheirs(composed);
        }
        const QString theirClipboard = QApplication::clipboard()->text();
        const bool theirBold = both.reference.textCursor().charFormat().fontWeight() >= QFont::Bold;
        if (d.kind == TDo::Key && d.key == Qt::Key_C) QApplication::clipboard()->setText(QStringLiteral("elsewhere"));
        both.DoOurs(d);
        // Backspace after a Vietnamese letter with a tone mark takes the mark (the editor's rule).
        const bool backspace = PlainDeletion(d) && d.key == Qt::Key_Backspace && before.cursor == before.anchor;
        if (backspace && before.cursor > 0 && before.text.mid(before.cursor - 1, 1).normalized(QString::NormalizationForm_D).size() > 1 &&
            both.Ours().text != both.Theirs().text) {
            both.DoOurs(d);
        }
        const TState ours = both.Ours();
        const TState theirs = Composed(both.Theirs());
        looks.StepDone(both, d, before, ours, d.kind == TDo::Undo && couldUndo);
        if (ours != theirs) return at + "ours " + ours.Show() + ", Qt's " + theirs.Show();
        if (d.kind == TDo::Key && d.key == Qt::Key_C && QApplication::clipboard()->text() != theirClipboard) {
            return at + "the clipboard holds \"" + QApplication::clipboard()->text().toStdString() + "\", Qt's \"" +
                   theirClipboard.toStdString() + "\"";
        }
        if (d.kind == TDo::ComposeAndStyle && before.cursor == before.anchor) {
            TRtEditText& t = both.editor.edit.Text();
            TRtPosition before = t.Cursor;
            const bool ourBold = TRtEditText::PriorCharPos(before) && (t.AttrAt(before.line, before.offset).style & afsBold);
            if (ourBold != theirBold) return at + (theirBold ? "the letter committed is not bold" : "bold came from nowhere");
        }
    }
    return {};
}

// 24 seeds (or those of ZORBIT_KEY_SEEDS) of 40 steps each from `step`.
void RandomKeysAmongDecomposedLetters(TDo (*step)(std::mt19937&)) {
    RunSeeds(step, 40, SeedsUpTo(24), "ZORBIT_KEY_SEEDS", DifferenceAmongDecomposedCopiesDropsAndCompositions);
}
}  // namespace editor_key_sequences

TEST(EditorKeySequences, RandomKeysAmongDecomposedLettersCopiesDropsAndCompositionsEndAsInQtsEditor) {
    editor_key_sequences::RandomKeysAmongDecomposedLetters(
        editor_key_sequences::RandomStepAmongDecomposedCopiesDropsAndCompositions);
}

// Random sequences as above among which marks come alone, as a key, a
// commit or a paste, dropped from another program, or as a key or a commit
// while a composition is open, after letters of several scripts, blanks and
// selections: after every step the text, cursor and anchor are Qt's
// editor's, its text composed as the editor's rule composes it.
TEST(EditorKeySequences, RandomKeysAmongMarksThatComeAloneEndAsInQtsEditor) {
    editor_key_sequences::RandomKeysAmongDecomposedLetters(editor_key_sequences::RandomStepAmongMarksThatComeAlone);
}

// Random sequences of letters of several scripts, selections made with
// Shift forwards and backwards, Ctrl+Backspace and Ctrl+Delete over them
// and without them, double clicks on either half of every kind of letter,
// Return, undo and redo: the editor's text, cursor and anchor are Qt's
// editor's after every step, and undo takes the text back in its steps.
namespace editor_key_sequences {
TDo RandomWordStep(std::mt19937& random) {
    const auto below = [&](int n) { return int(random() % uint32_t(n)); };
    static const TDo keys[] = {
        Shift(Qt::Key_Left), Shift(Qt::Key_Right), Shift(Qt::Key_Home), Shift(Qt::Key_End), Press(Qt::Key_Left),
        Press(Qt::Key_Right), Press(Qt::Key_Home), Press(Qt::Key_End), kReturn,
        Press(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier), Press(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier)};
    const int kind = below(16);
    if (kind < 4) return Type(RandomLetters(random, 4));
    if (kind < 6) return Press(kind == 4 ? Qt::Key_Backspace : Qt::Key_Delete, Qt::ControlModifier);
    if (kind < 8) return DoubleClickOn(below(64), below(2) != 0);
    if (kind == 8) return below(3) == 0 ? Redo() : Undo();
    return keys[below(int(std::size(keys)))];
}

// Sequences of `count` steps from the seeds 1 to `seeds` (or those the
// environment variable names), each compared with Qt's editor.
void RandomSequences(TDo (*step)(std::mt19937&), int count, uint32_t seeds, const char* chosenBy) {
    RunSeeds(step, count, SeedsUpTo(seeds), chosenBy, Difference);
}

void RandomWordKeys() { RandomSequences(RandomWordStep, 30, 24, "ZORBIT_WORD_KEY_SEEDS"); }
}  // namespace editor_key_sequences

TEST(EditorKeySequences, RandomWordKeysAndDoubleClicksEndAsInQtsEditor) {
    editor_key_sequences::RandomWordKeys();
}

// Random sequences of letters, blanks and marks of several scripts, double
// and triple clicks on either half of every kind of character, a selection
// moved onto its own start, end or middle, Shift+keys, Return, Backspace,
// Delete, Ctrl+Backspace and Ctrl+Delete, undo and redo: the editor's text,
// cursor and anchor are Qt's editor's after every step (a double click as
// its rule says: on either half of a character as Qt's on the left half),
// and undo takes the text back in its steps. (No digits: a double click
// selects a number with its decimal comma, which Qt's editor parts.)
namespace editor_key_sequences {
const QString kClickCharacters = kLetters + QStringLiteral(",.;:!?()-\"  ");

TDo RandomClickStep(std::mt19937& random) {
    const auto below = [&](int n) { return int(random() % uint32_t(n)); };
    static const TDo keys[] = {Shift(Qt::Key_Left), Shift(Qt::Key_Right), Shift(Qt::Key_Home), Shift(Qt::Key_End),
                               Press(Qt::Key_Left), Press(Qt::Key_Right), Press(Qt::Key_End), kReturn,
                               Press(Qt::Key_Backspace), Press(Qt::Key_Delete),
                               Press(Qt::Key_Backspace, Qt::ControlModifier), Press(Qt::Key_Delete, Qt::ControlModifier)};
    const int kind = below(16);
    if (kind < 4) {
        QString letters;
        for (int i = 1 + below(4); i > 0; --i) letters += kClickCharacters[below(int(kClickCharacters.size()))];
        return Type(letters);
    }
    if (kind < 9) return {TDo::Clicks, {}, kind < 7 ? 2 : 3, {}, below(64), below(2)};
    if (kind == 9) return {TDo::MoveOntoItself, {}, 0, {}, below(3)};
    if (kind == 10) return below(3) == 0 ? Redo() : Undo();
    return keys[below(int(std::size(keys)))];
}

void RandomClicks() { RandomSequences(RandomClickStep, 30, 16, "ZORBIT_CLICK_SEEDS"); }
}  // namespace editor_key_sequences

TEST(EditorKeySequences, RandomClicksAndSelectionsMovedOntoThemselvesEndAsInQtsEditor) {
    editor_key_sequences::RandomClicks();
}

// Random sequences of letters of several scripts and Returns among which
// selections are made upwards (Shift+Up, then Shift+Home), downwards
// (Shift+Down, then Shift+End), by Ctrl+Shift+Left and Ctrl+Shift+Home and
// by Shift+clicks, and taken away by Delete, Backspace, Ctrl+X, Ctrl+Delete
// and Ctrl+Backspace, with undo and redo: the editor's text, cursor and
// anchor are Qt's editor's after every step, and undo takes the text back in
// its steps.
namespace editor_key_sequences {
TDo RandomSelectionStep(std::mt19937& random) {
    const auto below = [&](int n) { return int(random() % uint32_t(n)); };
    static const TDo deletions[] = {Press(Qt::Key_Delete), Press(Qt::Key_Backspace), Press(Qt::Key_X, Qt::ControlModifier),
                                    Press(Qt::Key_Delete, Qt::ControlModifier),
                                    Press(Qt::Key_Backspace, Qt::ControlModifier)};
    const int kind = below(16);
    if (kind < 4) return Type(RandomLetters(random, 6));
    if (kind < 6) return kReturn;
    if (kind < 7) return below(3) == 0 ? Redo() : Undo();
    if (kind < 9) return ShiftClickOn(below(64));
    if (kind < 11) return SelectLines(1 + below(3), below(3) == 0);
    if (kind < 12) return Press(below(3) ? Qt::Key_Left : Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    return deletions[below(int(std::size(deletions)))];
}
}  // namespace editor_key_sequences

TEST(EditorKeySequences, RandomSelectionsMadeEveryWayAndTakenEveryWayEndAsInQtsEditor) {
    using namespace editor_key_sequences;
    RandomSequences(RandomSelectionStep, 30, 16, "ZORBIT_SELECTION_KEY_SEEDS");
}

// Random sequences of words of several scripts typed, double clicks on
// either half of their letters and drags after them to another letter's
// left or right half, drags that end on a letter's left or right edge,
// Shift+clicks on either half of a letter (after a double click too),
// Shift+keys, Return, undo and redo: the editor's text, cursor and anchor
// are Qt's editor's after every step (a Shift+click after a key that
// followed a double click as the editor's rule says), and undo takes the
// text back in its steps. (Words of one script each, blanks between them:
// where letters of two scripts meet, Qt's editor parts words by its own
// rules, which the tests of double clicks compare.)
namespace editor_key_sequences {
// Words of scripts that part their words with blanks and of scripts whose
// words run on: Latin, Vietnamese, Greek, Cyrillic, Korean, Chinese, Japanese.
const QString kMouseWords[] = {QStringLiteral("abc"),   QStringLiteral("xyz"),      QStringLiteral("Việt"),
                               QStringLiteral("αβγ"),   QStringLiteral("жук"),      QStringLiteral("한국어"),
                               QStringLiteral("中文"),   QStringLiteral("你好中文"), QStringLiteral("かなカナ")};

TDo RandomMouseStep(std::mt19937& random) {
    const auto below = [&](int n) { return int(random() % uint32_t(n)); };
    static const TDo keys[] = {Shift(Qt::Key_Left), Shift(Qt::Key_Right), Press(Qt::Key_Left), Press(Qt::Key_Right),
                               Press(Qt::Key_End), Press(Qt::Key_Home), kReturn};
    const int kind = below(16);
    if (kind < 4) return Type(kMouseWords[below(int(std::size(kMouseWords)))] + QLatin1Char(' '));
    if (kind < 7) return DoubleClickAndDragToWord(below(64), below(2) != 0, below(64), below(2) != 0);
    if (kind < 9) return DragTo(below(64), below(2) != 0, below(64), below(2) != 0);
    if (kind < 11) return ShiftClickOnWord(below(64), below(2) != 0);
    if (kind == 11) return DoubleClickOn(below(64), below(2) != 0);
    if (kind == 12) return below(3) == 0 ? Redo() : Undo();
    return keys[below(int(std::size(keys)))];
}
}  // namespace editor_key_sequences

TEST(EditorKeySequences, RandomDragsAfterDoubleClicksToEdgesAndShiftClicksEndAsInQtsEditor) {
    using namespace editor_key_sequences;
    // (A press near a double click before its time runs out is a triple
    // click, which the sequences of clicks compare.)
    const TDoubleClicksRunOut runOut;
    RandomSequences(RandomMouseStep, 30, 16, "ZORBIT_MOUSE_KEY_SEEDS");
}

// Random sequences as above among which come drags that end below the
// text's last line or above its first, clicks there, and text of another
// program dropped on a letter (also between a double click and a
// Shift+click): after every step the editor's text, cursor and anchor are
// Qt's editor's, and undo takes the text back in Qt's editor's steps.
namespace editor_key_sequences {
TDo RandomGestureStep(std::mt19937& random) {
    const auto below = [&](int n) { return int(random() % uint32_t(n)); };
    const int kind = below(16);
    if (kind < 4) return {TDo::Beyond, {}, below(101), {}, below(64), below(8)};
    if (kind < 7) {
        const QString texts[] = {QStringLiteral("xy"), QStringLiteral("中文"), QStringLiteral("ab cd")};
        return DropOn(below(64), below(2) != 0, texts[below(int(std::size(texts)))]);
    }
    return RandomMouseStep(random);
}
}  // namespace editor_key_sequences

TEST(EditorKeySequences, RandomGesturesBeyondTheLinesAndDropsBetweenClicksEndAsInQtsEditor) {
    using namespace editor_key_sequences;
    const TDoubleClicksRunOut runOut;
    RandomSequences(RandomGestureStep, 30, 16, "ZORBIT_GESTURE_KEY_SEEDS");
}

// Random sequences of words of several scripts, paragraph breaks, cursor
// keys, undo and redo among which an input method composes and the mouse
// clicks on the composition, on a letter or below the text's last line,
// double-clicks on the composition (and drags from there) or drags from the
// composition, the input method committing what it shows when asked or
// taking it back: after every step the editor's text, cursor and anchor are
// Qt's editor's, the input method heard the same requests from both, and
// undo takes the text back in Qt's editor's steps.
namespace editor_key_sequences {
TDo RandomStepDuringComposition(std::mt19937& random) {
    const auto below = [&](int n) { return int(random() % uint32_t(n)); };
    // (Keys that go by lines compare where no line wraps: the text stays short.)
    static const TDo keys[] = {Press(Qt::Key_Left), Press(Qt::Key_Right), kReturn, kReturn, Press(Qt::Key_Backspace),
                               Press(Qt::Key_Backspace, Qt::ControlModifier)};
    const int kind = below(16);
    if (kind < 7) {
        // (A double click whose input method takes its composition back
        // clicks where the letters after it went, past a line's end: the
        // sequences of clicks compare double clicks on letters.)
        const int gesture = below(TDo::Gestures);
        const bool doubleClick = gesture == TDo::DoubleClickOnComposition || gesture == TDo::DoubleClickOnCompositionAndDrag;
        return {TDo::ComposeAndMouse, {}, gesture, {}, below(64), below(doubleClick ? 2 : 4)};
    }
    // (Words of Latin letters, as the composition's: where letters of two
    // scripts meet, Qt's editor parts words by its own rules, which the tests
    // of double clicks compare.)
    static const QString words[] = {QStringLiteral("abc"), QStringLiteral("xyz"), QStringLiteral("Việt")};
    if (kind < 11) return Type(words[below(int(std::size(words)))] + QLatin1Char(' '));
    if (kind == 11) return below(3) == 0 ? Redo() : Undo();
    return keys[below(int(std::size(keys)))];
}
}  // namespace editor_key_sequences

TEST(EditorKeySequences, RandomClicksAndDragsDuringACompositionEndAsInQtsEditor) {
    using namespace editor_key_sequences;
    const TDoubleClicksRunOut runOut;
    RandomSequences(RandomStepDuringComposition, 30, 16, "ZORBIT_COMPOSITION_MOUSE_SEEDS");
}

// Random sequences of letters of several scripts, paragraph breaks, cursor
// keys, undo and redo among which text is pasted or dropped at the text's
// start and end (Ctrl+Home, Ctrl+End): after every step the editor's text,
// cursor and anchor are Qt's editor's, undo leaving the cursor where Qt's
// editor leaves it (after a paste at the text's very start, past the end of
// the paragraph it went into), and undo takes the text back in its steps.
namespace editor_key_sequences {
TDo RandomStepAtTheTextsEnds(std::mt19937& random) {
    const auto below = [&](int n) { return int(random() % uint32_t(n)); };
    const int kind = below(16);
    if (kind < 4) return Press(below(2) ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
    if (kind < 8) {
        QString text;
        for (int i = 1 + below(4); i > 0; --i) text += below(4) == 0 ? QChar('\n') : kLetters[below(int(kLetters.size()))];
        if (kind < 7) return Paste(text);
        text.remove(QLatin1Char('\n'));
        return {TDo::DropAtCursor, text.isEmpty() ? QStringLiteral("x") : text};
    }
    if (kind < 11) return below(3) == 0 ? Redo() : Undo();
    return RandomStep(random);
}
}  // namespace editor_key_sequences

TEST(EditorKeySequences, RandomPastesAndDropsAtTheTextsEndsUndoneEndAsInQtsEditor) {
    using namespace editor_key_sequences;
    RandomSequences(RandomStepAtTheTextsEnds, 30, 16, "ZORBIT_END_PASTE_KEY_SEEDS");
}

// Random sequences of letters of several scripts, paragraph breaks,
// Backspace and Delete, cursor keys, selections, undo and redo among which
// paragraphs become a bulleted list's items: after every step the editor's
// text, cursor, anchor and which paragraphs are items are Qt's editor's (a
// paragraph that Backspace took out of its list as the editor's rules say),
// and undo takes them back in Qt's editor's steps.
namespace editor_key_sequences {
TDo RandomListStep(std::mt19937& random) {
    const auto below = [&](int n) { return int(random() % uint32_t(n)); };
    // (No vertical keys, which go by the letters' columns: a list's items stand at another indent in Qt's
    // editor; no selection across a paragraph's end, which Qt's editor takes with the later paragraph's look.)
    static const TDo keys[] = {Press(Qt::Key_Home, Qt::ControlModifier), Press(Qt::Key_End, Qt::ControlModifier),
                               Press(Qt::Key_Home), Press(Qt::Key_End), Press(Qt::Key_Left), Press(Qt::Key_Right),
                               Shift(Qt::Key_End), Shift(Qt::Key_Home), Press(Qt::Key_Delete),
                               Press(Qt::Key_Backspace, Qt::ControlModifier)};
    const int kind = below(16);
    if (kind < 3) return {TDo::ListItem};
    if (kind < 6) return kReturn;
    if (kind < 9) return Press(Qt::Key_Backspace);
    if (kind < 11) return Type(RandomLetters(random, 3));
    if (kind < 12) return below(3) == 0 ? Redo() : Undo();
    return keys[below(int(std::size(keys)))];
}
}  // namespace editor_key_sequences

TEST(EditorKeySequences, RandomBackspaceAndEnterInListsEndAsInQtsEditor) {
    using namespace editor_key_sequences;
    RandomSequences(RandomListStep, 30, 16, "ZORBIT_LIST_KEY_SEEDS");
}

// A word pasted or dropped right before another gets a blank after it where
// both are of writing that blanks part (Latin, Greek, Cyrillic, Korean), and
// none where either runs on without blanks (Chinese, Japanese, Thai): pasted
// into a Chinese word, where the halves of a paste meet the letters around
// it, pasted while a composition is open, dropped from another program. A
// copy of the selection dropped onto that selection gets none, as in Qt's
// editor. Both editors take every step, the editor keeping its rule: the
// text, cursor and anchor agree after each (Qt's editor given the blank
// where the text ends as written with one), and the text ends as written.
TEST(EditorKeySequences, APastedWordGetsABlankBeforeAWordOnlyWhereBlanksPartWords) {
    using namespace editor_key_sequences;
    const TDo left = Press(Qt::Key_Left);
    const struct Case {
        const char* name;
        std::vector<TDo> steps;
        QString text;
    } cases[] = {
        {"Chinese into a Chinese word", {Paste(QStringLiteral("汉字")), left, Paste(QStringLiteral("中文"))},
         QStringLiteral("汉中文字")},
        {"a long Chinese paste into a Chinese word",
         {Type(QStringLiteral("汉字")), left, Paste(QStringLiteral("中文中文中文中文中文中文中文中文中文中文中文中文"))},
         QStringLiteral("汉中文中文中文中文中文中文中文中文中文中文中文中文字")},
        {"Chinese pasted while a composition is open",
         {Type(QStringLiteral("汉字")), left, {TDo::ComposeAndPaste, QStringLiteral("中文")}}, QStringLiteral("汉中文字")},
        {"Japanese into a Japanese word", {Type(QStringLiteral("かな")), left, Paste(QStringLiteral("カナ"))},
         QStringLiteral("かカナな")},
        {"Thai into a Thai word", {Type(QStringLiteral("ไทย")), left, Paste(QStringLiteral("น้ำ"))},
         QStringLiteral("ไทน้ำย")},
        {"Latin before Chinese", {Type(QStringLiteral("中文")), Press(Qt::Key_Home), Paste(QStringLiteral("ab"))},
         QStringLiteral("ab中文")},
        {"Chinese before Latin", {Type(QStringLiteral("ab")), Press(Qt::Key_Home), Paste(QStringLiteral("中文"))},
         QStringLiteral("中文ab")},
        {"Chinese dropped from another program before a Chinese letter",
         {Type(QStringLiteral("汉字")), DropOn(1, false, QStringLiteral("中文"))}, QStringLiteral("汉中文字")},
        {"a copy dropped inside its own selection",
         {Type(QStringLiteral("abcdefghij")), Press(Qt::Key_Home), left, Press(Qt::Key_Right), Shift(Qt::Key_Right),
          Shift(Qt::Key_Right), Shift(Qt::Key_Right), Shift(Qt::Key_Right), Shift(Qt::Key_Right), Shift(Qt::Key_Right),
          DropCopyAt(5)},
         QStringLiteral("abcdebcdefgfghij")},
        {"a copy dropped onto its own selection's start",
         {Type(QStringLiteral("abcdef")), Shift(Qt::Key_Left), Shift(Qt::Key_Left), DropCopyAt(4)},
         QStringLiteral("abcdefef")},
        // The editor's rule: Qt's editor is given the blank.
        {"Latin into a Latin word", {Type(QStringLiteral("abcd")), left, left, Paste(QStringLiteral("XY"))},
         QStringLiteral("abXY cd")},
        {"Korean before a Korean word", {Type(QStringLiteral("사람")), Press(Qt::Key_Home), Paste(QStringLiteral("한국"))},
         QStringLiteral("한국 사람")},
        {"Greek dropped from another program before a Cyrillic letter",
         {Type(QStringLiteral("жук")), DropOn(0, false, QStringLiteral("αβ"))}, QStringLiteral("αβ жук")},
        {"a copy dropped elsewhere before a word", {Type(QStringLiteral("ab cd")), Shift(Qt::Key_Left), DropCopyAt(0)},
         QStringLiteral("d ab cd")},
    };
    const auto run = [](const Case& c) {
        TBoth both(true);
        for (const TDo& d : c.steps) {
            const TState before = both.Theirs();
            both.DoOurs(d);
            both.DoTheirs(d);
            GiveBlankAfterPaste(both, d, before);
            ASSERT_EQ(both.Ours(), Composed(both.Theirs())) << "after " << d.Name();
        }
        EXPECT_EQ(both.Ours().text, c.text.normalized(QString::NormalizationForm_C));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(c);
    }
}

// Random sequences of words of every script the code pages hold beside one
// another, pasted, dropped from another program before or after a letter or
// at the cursor, pasted while a composition is open, typed, among cursor
// keys, Backspace and Delete, undo and redo, the editor keeping its rule of
// a blank after a word pasted before another: after every step the
// editor's text, cursor and anchor are Qt's editor's, Qt's editor given that
// blank where both words are of writing that blanks part, and undo takes the
// text back in its steps.
namespace editor_key_sequences {
// (No narrow letters, whose halves the two editors may place a pixel apart.)
const QString kScriptWords[] = {QStringLiteral("ab"),   QStringLiteral("Nguyễn"), QStringLiteral("αβ"),
                                QStringLiteral("жук"),  QStringLiteral("한국"), QStringLiteral("中文"),
                                QStringLiteral("かな"), QStringLiteral("カナ"), QStringLiteral("ไทย"),
                                QStringLiteral("น้ำ")};

TDo RandomPasteAndDropStep(std::mt19937& random) {
    const auto below = [&](int n) { return int(random() % uint32_t(n)); };
    const QString& word = kScriptWords[below(int(std::size(kScriptWords)))];
    // (No Return: in an empty paragraph that a paragraph break made in
    // another empty one, Qt's editor makes letters typed after a drop a step
    // of their own, where the editor's rule keeps them with the drop.)
    static const TDo keys[] = {Press(Qt::Key_Left), Press(Qt::Key_Right), Press(Qt::Key_Home), Press(Qt::Key_End),
                               Shift(Qt::Key_Left), Press(Qt::Key_Backspace), Press(Qt::Key_Delete)};
    const int kind = below(16);
    if (kind < 3) return Type(below(2) ? word : word + QLatin1Char(' '));
    if (kind < 6) return Paste(word);
    if (kind < 8) return DropOn(below(64), below(2) != 0, word);
    if (kind == 8) return {TDo::DropAtCursor, word};
    if (kind == 9) return {TDo::ComposeAndPaste, word};
    if (kind == 10) return below(3) == 0 ? Redo() : Undo();
    return keys[below(int(std::size(keys)))];
}
}  // namespace editor_key_sequences

TEST(EditorKeySequences, RandomPastesAndDropsOfEveryScriptBesideEveryScriptEndAsInQtsEditor) {
    using namespace editor_key_sequences;
    RunSeeds(RandomPasteAndDropStep, 24, SeedsUpTo(16), "ZORBIT_PASTE_KEY_SEEDS",
             [](const std::vector<TDo>& steps) { return DifferenceKeepingBlanks(steps, true); });
}

// Backspace after a Hebrew letter with two points takes the last point
// (as it came), as in Qt's editor, whether the letter and its points were
// typed a key each, in one key, committed or pasted, and in either order of
// the points; a second Backspace the point before it. Both editors take
// every step; the text and the cursor agree after each.
TEST(EditorKeySequences, BackspaceAfterAHebrewLetterWithTwoPointsTakesTheLastPoint) {
    using namespace editor_key_sequences;
    const QString shinDotQamats = QStringLiteral("\u05E9\u05C1\u05B8");
    const QString qamatsShinDot = QStringLiteral("\u05E9\u05B8\u05C1");
    const TDo backspace = Press(Qt::Key_Backspace);
    const struct Case {
        const char* name;
        TDo bring;
        QString left;  // after one Backspace
    } cases[] = {
        {"typed a key each", Type(shinDotQamats), QStringLiteral("ab\u05E9\u05C1")},
        {"in one key", {TDo::KeyText, shinDotQamats}, QStringLiteral("ab\u05E9\u05C1")},
        {"committed", editor_key_sequences::Commit(shinDotQamats), QStringLiteral("ab\u05E9\u05C1")},
        {"pasted", Paste(shinDotQamats), QStringLiteral("ab\u05E9\u05C1")},
        {"pasted, the points in the other order", Paste(qamatsShinDot), QStringLiteral("ab\u05E9\u05B8")},
    };
    const auto run = [&](const Case& c) {
        TBoth both;
        for (const TDo& d : {Type("ab"), c.bring, backspace}) {
            both.DoOurs(d);
            both.DoTheirs(d);
            ASSERT_EQ(both.Ours(), Composed(both.Theirs())) << "after " << d.Name();
        }
        EXPECT_EQ(TextLetters(both.editor.edit.Text(), QChar::ParagraphSeparator), c.left);
        for (const TDo& d : {backspace, backspace}) {
            both.DoOurs(d);
            both.DoTheirs(d);
            ASSERT_EQ(both.Ours(), Composed(both.Theirs())) << "after " << d.Name();
        }
        EXPECT_EQ(TextLetters(both.editor.edit.Text(), QChar::ParagraphSeparator), QStringLiteral("ab"));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(c);
    }
}

namespace editor_key_sequences {
// Both editors given the steps: their text, cursor and anchor agree after
// each (the steps stop at the first difference), and `selected` ends selected.
void SelectsAsInQtsEditor(const std::vector<TDo>& steps, const QString& selected) {
    TBoth both;
    for (const TDo& d : steps) {
        both.DoOurs(d);
        both.DoTheirs(d);
        ASSERT_EQ(both.Ours(), both.Theirs()) << "after " << d.Name();
    }
    const TState ours = both.Ours();
    EXPECT_EQ(ours.text.mid(std::min(ours.cursor, ours.anchor), std::abs(ours.cursor - ours.anchor)), selected);
}
}  // namespace editor_key_sequences

// After a double click a drag goes on by whole words, as in Qt's editor:
// from the far edge of the word clicked twice to the edge of the word under
// the pointer nearer to it, forwards and backwards, back to the word clicked
// alone; and so do Shift+clicks, one after the other, while the selection is
// the one the double click and they left (after a triple click they go on by
// paragraphs). A key between makes the next Shift+click extend by letters,
// from the cursor (the editor's rule; Qt's editor goes on by the word clicked
// until the next plain press). Both editors take every step; the text,
// cursor and anchor agree after each, and the selection ends as written.
TEST(EditorKeySequences, ADragAndShiftClicksAfterADoubleClickGoOnByWords) {
    using namespace editor_key_sequences;
    const QString words = QStringLiteral("alpha beta gamma delta");  // letters 0-4, 5-8, 9-13, 14-18
    const struct Case {
        const char* name;
        std::vector<TDo> steps;
        QString selected;
    } cases[] = {
        {"dragged to the right half of a word", {Type(words), DoubleClickAndDrag(6, false, 16, true)},
         QStringLiteral("beta gamma delta")},
        {"dragged to the left half of a word", {Type(words), DoubleClickAndDrag(6, true, 14, false)},
         QStringLiteral("beta gamma ")},
        {"dragged upwards to a word's left half", {Type(words), DoubleClickAndDrag(6, false, 1, false)},
         QStringLiteral("alpha beta")},
        {"dragged upwards to a word's right half", {Type(words), DoubleClickAndDrag(6, false, 3, true)},
         QStringLiteral(" beta")},
        {"dragged back into the word clicked", {Type(words), DoubleClickAndDrag(6, false, 7, true)}, QStringLiteral("beta")},
        {"dragged over Chinese words", {Type(QStringLiteral("中文字 中文字")), DoubleClickAndDrag(1, false, 4, true)},
         QStringLiteral("中文字 中文字")},
        {"dragged over Korean words", {Type(QStringLiteral("한국 사람 이름")), DoubleClickAndDrag(0, false, 5, true)},
         QStringLiteral("한국 사람 이름")},
        {"a Shift+click", {Type(words), DoubleClickOn(6, false), ShiftClickOn(16, true)}, QStringLiteral("beta gamma delta")},
        {"two Shift+clicks", {Type(words), DoubleClickOn(6, false), ShiftClickOn(15, false), ShiftClickOn(1, false)},
         QStringLiteral("alpha beta")},
        {"a Shift+click after a triple click",
         {Type("ab cd"), kReturn, Type("ef"), kReturn, Type("gh"), ClicksOn(3, 1, false), ShiftClickOn(6, false)},
         QStringLiteral("ab cd\u2029ef\u2029gh")},
        {"a Shift+click after a key", {Type(words), DoubleClickOn(6, false), Press(Qt::Key_Right), ShiftClickOn(18, true)},
         QStringLiteral(" gamma delta")},
        {"a Shift+click after text dropped from another program after the words",
         {Type(words), DoubleClickOn(6, false), DropOn(18, true, QStringLiteral("xy")), ShiftClickOn(1, false)},
         QStringLiteral("alpha beta")},
        {"a Shift+click after text dropped before the word clicked",
         {Type(words), DoubleClickOn(6, false), DropOn(0, false, QStringLiteral("xy ")), ShiftClickOnWord(3, true)},
         QStringLiteral("beta gamma")},
        {"a Shift+click after text dropped into the word clicked",
         {Type(words), DoubleClickOn(6, false), DropOn(6, true, QStringLiteral("xy")), ShiftClickOnWord(2, true)},
         QStringLiteral("bexyta gamma")},
        {"a Shift+click after text dropped after a triple click",
         {Type("ab cd"), kReturn, Type("ef"), kReturn, Type("gh"), ClicksOn(3, 1, false), DropOn(5, true, QStringLiteral("xy")),
          ShiftClickOn(8, false)},
         QStringLiteral("ab cd\u2029efxy\u2029gh")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectsAsInQtsEditor(c.steps, c.selected);
    }
}

// A drag that ends on a letter's left or right edge selects to that edge, as
// in Qt's editor, leftwards as rightwards, over letters of two bytes (whose
// first byte carries nearly all of the letter's width) as over Latin ones.
// The drag passes over the middle of the letter it ends on, so that a drag
// leftwards ends as a selection made backwards. Both editors take every
// step; the text, cursor and anchor agree after each, and the selection ends
// as written.
TEST(EditorKeySequences, ADragEndingOnALettersEdgeSelectsToThatEdge) {
    using namespace editor_key_sequences;
    const struct Case {
        const char* name;
        QString text;
        TDo drag;
        QString selected;
    } cases[] = {
        {"leftwards to a Chinese letter's left edge", QStringLiteral("中文字"), DragTo(2, false, 1, false),
         QStringLiteral("文")},
        {"leftwards to a Chinese letter's right edge", QStringLiteral("中文字"), DragTo(2, true, 0, true),
         QStringLiteral("文字")},
        {"leftwards to the first Chinese letter's left edge", QStringLiteral("中文字"), DragTo(1, false, 0, false),
         QStringLiteral("中")},
        {"leftwards to a Korean letter's left edge", QStringLiteral("한국어"), DragTo(2, false, 1, false),
         QStringLiteral("국")},
        {"leftwards to a Japanese letter's left edge", QStringLiteral("かなカナ"), DragTo(3, false, 1, false),
         QStringLiteral("なカ")},
        {"leftwards from Chinese to a Latin letter's left edge", QStringLiteral("ab中文"), DragTo(3, false, 1, false),
         QStringLiteral("b中")},
        {"rightwards to a Chinese letter's right edge", QStringLiteral("中文字"), DragTo(0, false, 1, true),
         QStringLiteral("中文")},
        {"rightwards to a Chinese letter's left edge", QStringLiteral("中文字"), DragTo(0, false, 2, false),
         QStringLiteral("中文")},
        {"leftwards to a Latin letter's left edge", QStringLiteral("abc"), DragTo(2, false, 1, false), QStringLiteral("b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectsAsInQtsEditor({Type(c.text), c.drag}, c.selected);
    }
}

// A drag that ends below the text's last line selects to the text's end,
// one that ends above its first line to its start, wherever the pointer is
// across, and a click there puts the cursor there, as in Qt's editor. Both
// editors take every step; the text, cursor and anchor agree after each,
// and the selection ends as written.
TEST(EditorKeySequences, ADragOrAClickBeyondTheTextsLinesGoesToItsStartOrEnd) {
    using namespace editor_key_sequences;
    const auto beyond = [](int from, int across, bool above, bool click = false) {
        return TDo{TDo::Beyond, {}, across, {}, from, (above ? 2 : 0) | (click ? 4 : 0)};
    };
    const struct Case {
        const char* name;
        std::vector<TDo> steps;
        QString selected;
    } cases[] = {
        {"below the last line at half its width", {Type("alpha beta gamma"), beyond(7, 10, false)}, QStringLiteral("ta gamma")},
        {"below the last line of two paragraphs, left of its letters",
         {Type("alpha beta"), kReturn, Type("gamma delta"), beyond(2, 1, false)}, QStringLiteral("pha beta\u2029gamma delta")},
        {"below the last line, right of its end", {Type("alpha"), kReturn, Type("beta"), beyond(1, 90, false)},
         QStringLiteral("lpha\u2029beta")},
        {"above the first line", {Type("alpha"), kReturn, Type("beta gamma"), beyond(9, 50, true)},
         QStringLiteral("alpha\u2029beta ")},
        {"a click below the last line", {Type("alpha beta"), kReturn, Type("gamma"), Press(Qt::Key_Home, Qt::ControlModifier),
                                         beyond(0, 5, false, true), Type("x")},
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectsAsInQtsEditor(c.steps, c.selected);
    }
}

// A list's item is left by keys as in Qt's editor: Backspace at its start
// takes it out of its list, the first item or another, empty or not, and
// Enter in an empty item ends the list there (no paragraph is made; the
// next Enter makes one); Backspace over a selection, Ctrl+Backspace, and
// Delete at an item's end take letters and paragraph ends as anywhere. Both
// editors take every step; text, cursor, anchor, the looks of the letters
// and which paragraphs are items agree after each, and undo takes them
// back in Qt's editor's steps.
TEST(EditorKeySequences, ListItemsAreLeftByBackspaceAndEnterAsInQtsEditor) {
    using namespace editor_key_sequences;
    const TDo item{TDo::ListItem};
    const TDo backspace = Press(Qt::Key_Backspace);
    const struct Case {
        const char* name;
        std::vector<TDo> steps;
    } cases[] = {
        {"Backspace at the second item's start", {Type("ab"), item, kReturn, Type("cd"), Press(Qt::Key_Home), backspace}},
        {"Backspace at the first item's start",
         {Type("ab"), kReturn, Type("cd"), item, kReturn, Type("ef"), Press(Qt::Key_Up), Press(Qt::Key_Home), backspace}},
        {"Backspace at the text's first paragraph, an item", {Type("ab"), item, Press(Qt::Key_Home), backspace, Type("x")}},
        {"Enter in an empty last item, then Enter again", {Type("ab"), item, kReturn, Type("cd"), kReturn, kReturn, kReturn, Type("x")}},
        {"Enter in an empty item between items",
         {Type("ab"), item, kReturn, Type("cd"), Press(Qt::Key_Up), Press(Qt::Key_End), kReturn, kReturn, Type("x")}},
        {"Backspace in an empty item", {Type("ab"), item, kReturn, backspace, Type("x")}},
        {"Backspace inside an item and Delete at an item's end",
         {Type("abc"), item, kReturn, Type("de"), Press(Qt::Key_Left), backspace, Press(Qt::Key_Up), Press(Qt::Key_End),
          Press(Qt::Key_Delete)}},
        {"Backspace over a selection at an item's start, then at its start",
         {Type("ab"), item, kReturn, Type("cd"), Shift(Qt::Key_Home), backspace, backspace, Type("x")}},
        {"Ctrl+Backspace at an item's start", {Type("ab"), item, kReturn, Type("cd"), Press(Qt::Key_Home),
                                               Press(Qt::Key_Backspace, Qt::ControlModifier)}},
        {"Backspace at an item's start, then Delete", {Type("ab"), item, kReturn, Type("cd"), Press(Qt::Key_Home),
                                                       backspace, Press(Qt::Key_Delete), Type("x")}},
        {"Delete at the end of an empty paragraph before an item",
         {kReturn, Type("ab"), item, Press(Qt::Key_Home, Qt::ControlModifier), Press(Qt::Key_Delete), Type("x")}},
        {"a selection from a paragraph's start into an item, deleted",
         {Type("xy"), kReturn, Type("ab"), item, Press(Qt::Key_Home, Qt::ControlModifier), Shift(Qt::Key_Right),
          Shift(Qt::Key_Right), Shift(Qt::Key_Right), Shift(Qt::Key_Right), backspace, Type("z")}},
        // (A Shift key that moved nothing selects nothing: the item is the cursor's paragraph.)
        {"an item made after Shift+Home in an empty paragraph and Enter",
         {Type("ab"), kReturn, Shift(Qt::Key_Home), kReturn, kReturn, item, Type("x")}},
    };
    for (const Case& c : cases) EXPECT_EQ(Difference(c.steps), "") << c.name;
}

// A bulleted and a numbered list as LibreOffice puts them on the clipboard,
// pasted into the editor, and the same lists in Qt's editor (as it reads
// the page LibreOffice read them from): the keys leave them alike. Backspace
// at the start of the second bulleted item takes it out of its list without
// joining it to the item above, its text staying where it stood; Enter in a
// new empty item ends the list there, the paragraph at the margin; undo
// takes each back. Text, cursor and which paragraphs are items agree after
// every key.
TEST(EditorKeySequences, AListPastedFromLibreOfficeIsLeftByKeysAsInQtsEditor) {
    using namespace editor_key_sequences;
    TBoth both;
    const auto fixture = [](const char* name) {
        QFile file(QStringLiteral(ZORBIT_FIXTURES_DIR "/richtext-paste/") + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    auto* rtf = new QMimeData;
    rtf->setData(QStringLiteral("text/rtf"), fixture("libreoffice-list.rtf"));
    QApplication::clipboard()->setMimeData(rtf);
    both.editor.Key(Qt::Key_V, Qt::ControlModifier);
    both.reference.setHtml(QString::fromUtf8(fixture("libreoffice-list.html")).trimmed());
    const auto same = [&both](const std::string& after) {
        TState ours = both.Ours(), theirs = both.Theirs();
        ours.looks = theirs.looks = QString();  // (the lists' fonts are another program's)
        EXPECT_EQ(ours, theirs) << "after " << after;
    };
    const TState pasted = both.Ours();
    ASSERT_EQ(pasted.items.toStdString(), "-****-");
    const auto key = [&both, &same](int code, Qt::KeyboardModifiers modifiers = {}) {
        both.DoOurs(Press(code, modifiers));
        both.DoTheirs(Press(code, modifiers));
        same(Press(code, modifiers).Name());
    };
    // The left edge of a paragraph's first letter, in the editor's layout.
    const auto textLeft = [&both](int paragraph) {
        TRtEditText& t = both.editor.edit.Text();
        TParagraph* par = t.ParagraphByIndex(paragraph);
        return t.CharIndexToX(par, par->firstLine, 0);
    };
    // (The cursor goes to a paragraph's start by its place: the lists' indents differ between the editors.)
    const auto to = [&both, &same](int unit) {
        both.editor.edit.Core().SetCursorIndex(unit);
        QTextCursor c = both.reference.textCursor();
        c.setPosition(unit);
        both.reference.setTextCursor(c);
        same("the cursor put at " + std::to_string(unit));
    };
    to(24);  // "Zweiter Punkt"
    const int32_t itemLeft = textLeft(2);
    key(Qt::Key_Backspace);
    EXPECT_EQ(both.Ours().items.toStdString(), "-*-**-");
    EXPECT_EQ(TextLetters(both.editor.edit.Text(), QLatin1Char('|')),
              QStringLiteral("Einleitung|Erster Punkt|Zweiter Punkt|Eins|Zwei|Schluss"));
    EXPECT_EQ(textLeft(2), itemLeft) << "the item's text stays where it stood";
    to(38);  // "Eins"
    key(Qt::Key_End);
    key(Qt::Key_Return);
    EXPECT_EQ(both.Ours().items.toStdString(), "-*-***-");
    key(Qt::Key_Return);
    EXPECT_EQ(both.Ours().items.toStdString(), "-*-*-*-");
    EXPECT_EQ(textLeft(4), textLeft(0)) << "the list ended, its paragraph at the margin";
    both.DoOurs(Type("x"));
    both.DoTheirs(Type("x"));
    same("x");
    for (int undo = 0; undo < 8 && both.Ours().items != pasted.items; ++undo) both.DoOurs(Undo());
    EXPECT_EQ(both.Ours().text, pasted.text);
    EXPECT_EQ(both.Ours().items, pasted.items);
}

// In an empty text a Shift key moves nothing; letters typed after it, then
// a Shift+click, select from the click to the cursor as in Qt's editor, not
// from where the text was empty.
TEST(EditorKeySequences, AShiftClickAfterAShiftKeyInAnEmptyTextExtendsFromTheCursor) {
    using namespace editor_key_sequences;
    for (const int key : {Qt::Key_Home, Qt::Key_Up, Qt::Key_Left}) {
        EXPECT_EQ(Difference({Shift(key), Type(QStringLiteral("xyzw")), ShiftClickOn(1)}), "") << "key " << key;
    }
}

// Random sequences of letters of several scripts, looks chosen for the
// selection or at the cursor (bold, italic, underline, a size, a face, a
// colour; also while a composition is open), deletions of every kind
// (Backspace, Delete, Ctrl+Backspace, Ctrl+Delete, a cut, a selection typed,
// pasted or committed over), text of another program dropped before or
// after a letter, pastes, commits, undo and redo: after every step the
// editor's text, cursor, anchor and the look of every letter are Qt's
// editor's, and undo takes the text and its looks back in its steps.
namespace editor_key_sequences {
TDo RandomLookStep(std::mt19937& random) {
    const auto below = [&](int n) { return int(random() % uint32_t(n)); };
    const int kind = below(24);
    if (kind < 4) {
        const auto look = TDo::TLook(below(6));
        const int value = look == TDo::Size ? 8 + 2 * below(8) : look == TDo::Face ? below(int(std::size(TDo::kFaces)))
                          : look == TDo::Colour                   ? below(int(std::size(TDo::kColors)))
                                                                  : below(2);
        return Choose(look, value);
    }
    if (kind == 4) {
        const auto look = TDo::TLook(below(3));
        return ComposeWithLook(look == TDo::Italic ? TDo::Size : look, look == TDo::Italic ? 20 : 1,
                               kWords[below(int(std::size(kWords)))]);
    }
    if (kind < 7) return Press(kind == 5 ? Qt::Key_Backspace : Qt::Key_Delete, Qt::ControlModifier);
    if (kind < 9) return Press(kind == 7 ? Qt::Key_Backspace : Qt::Key_Delete);
    if (kind == 9) {
        const QString texts[] = {QStringLiteral("ab"), QStringLiteral("中文"), QStringLiteral("ệ x")};
        return DropOn(below(64), below(2) != 0, texts[below(int(std::size(texts)))]);
    }
    // (The look of a commit over a range is compared by the table of looks.)
    const TDo step = RandomStep(random);
    return step.kind == TDo::Commit ? Commit(step.text) : step;
}

void RandomLookKeys() {
    // Fixed seeds, among them those that found faults; ZORBIT_LOOK_KEY_SEEDS runs others.
    RunSeeds(RandomLookStep, 40, SeedsUpTo(14, {126, 170, 188, 206}), "ZORBIT_LOOK_KEY_SEEDS", Difference);
}
}  // namespace editor_key_sequences

TEST(EditorKeySequences, RandomLooksDeletionsAndDropsEndAsInQtsEditor) {
    editor_key_sequences::RandomLookKeys();
}

// The look letters go in after a deletion of every kind, a drop from
// another program and a selection replaced, each compared with Qt's editor
// after every step: the look of the letter before the cursor (or where the
// drop lands), not that of the letters taken out nor the one the cursor
// had; a key that takes nothing keeps a look chosen at the cursor.
namespace editor_key_sequences {
void LooksAfterDeletionsDropsAndReplacements() {
    const TDo twenty = Choose(TDo::Size, 20);
    const TDo backspace = Press(Qt::Key_Backspace);
    const TDo ctrlBackspace = Press(Qt::Key_Backspace, Qt::ControlModifier);
    const TDo ctrlDelete = Press(Qt::Key_Delete, Qt::ControlModifier);
    const TDo left = Press(Qt::Key_Left);
    const struct Case {
        const char* name;
        std::vector<TDo> steps;
    } cases[] = {
        {"typed after Backspace", {Type("ab"), twenty, Type("cd"), backspace, backspace, Type("x")}},
        {"pasted after Backspace", {Type("ab"), twenty, Type("cd"), backspace, backspace, Paste("xy")}},
        {"committed after Backspace", {Type("ab"), twenty, Type("cd"), backspace, backspace, Commit(QStringLiteral("你好"))}},
        {"typed after Ctrl+Backspace", {Type("ab "), twenty, Type("cd"), ctrlBackspace, Type("x")}},
        {"typed after Ctrl+Delete at a paragraph's start",
         {Choose(TDo::Bold, 1), Type("ab"), Choose(TDo::Bold, 0), Type(" cd"), Press(Qt::Key_Home), ctrlDelete, Type("x")}},
        {"typed after Delete over a paragraph end", {Type("ab"), twenty, kReturn, Type("cd"), Press(Qt::Key_Up), Press(Qt::Key_End),
                                                     Press(Qt::Key_Delete), Type("x")}},
        {"typed after a cut", {Type("ab"), twenty, Type("cd"), Shift(Qt::Key_Left), Shift(Qt::Key_Left),
                               Press(Qt::Key_X, Qt::ControlModifier), Type("x")}},
        {"typed after Backspace over Greek and Cyrillic letters of another look",
         {Type(QStringLiteral("αβ")), Choose(TDo::Colour, 0), Type(QStringLiteral("жк")), backspace, backspace, Type(QStringLiteral("γ"))}},
        {"a look chosen, then Delete and Backspace that take nothing",
         {Type("ab"), twenty, Press(Qt::Key_Delete), Type("x"), Press(Qt::Key_Home), Choose(TDo::Italic, 1), backspace, Type("y")}},
        {"a look chosen, then Ctrl+Delete that takes nothing", {Type("ab"), twenty, ctrlDelete, Type("x")}},
        {"dropped onto letters of another look", {Type("ab"), twenty, Type("cd"), Press(Qt::Key_Home), DropOn(2, true, "XY")}},
        {"dropped after a Chinese letter of another look, a selection made backwards",
         {Type(QStringLiteral("你")), twenty, Type(QStringLiteral("好z")), Shift(Qt::Key_Home), DropOn(1, true, "XY")}},
        {"pasted over a selection made forwards",
         {Type("ab"), twenty, Type("cd"), Press(Qt::Key_Home), Press(Qt::Key_Right), Shift(Qt::Key_Right), Shift(Qt::Key_Right),
          Paste("X")}},
        {"committed over a selection made forwards",
         {Type("ab"), twenty, Type("cd"), Press(Qt::Key_Home), Press(Qt::Key_Right), Shift(Qt::Key_Right), Shift(Qt::Key_Right),
          Commit("X")}},
        {"typed over a selection made backwards",
         {Type("ab"), twenty, Type("cd"), left, Shift(Qt::Key_Left), Shift(Qt::Key_Left), Type("X")}},
        {"committed over letters of two looks before the cursor", {Type("ab"), twenty, Type("cd"), left, Commit("X", -2, 1)}},
        {"committed over a letter after the cursor", {Type("ab"), twenty, Type("cd"), left, left, Commit("X", 0, 1)}},
        {"committed over the blank before a bold word",
         {Type("ab "), Choose(TDo::Bold, 1), Type("cd"), Press(Qt::Key_Home), Press(Qt::Key_Right), Press(Qt::Key_Right),
          Press(Qt::Key_Right), Commit("X", -1, 1)}},
        {"committed before the cursor after a look was chosen", {Type("ab"), twenty, Type("cd"), left, Choose(TDo::Size, 30),
                                                                 Commit("X", -1, 0)}},
        {"a look chosen in an empty text, then a cursor key", {twenty, Press(Qt::Key_Home), Type("x")}},
        {"a look chosen at the start of a paragraph after an empty one, then a cursor key",
         {kReturn, Type("ab"), Press(Qt::Key_Home), twenty, Press(Qt::Key_Up), Type("x")}},
        {"a font chosen in a new text", {Type("ab"), Choose(TDo::Face, 1), Type("c")}},
        {"a style switched off that the letters do not have, between letters typed",
         {Type("ab"), Choose(TDo::Italic, 0), Type("cd")}},
        {"a look chosen where Shift+Home selected nothing, between an undo and a redo",
         {Type("ab"), Undo(), Press(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier), Choose(TDo::Bold, 1), Redo()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Difference(c.steps), "");
    }
}

// Where the editor keeps a rule of its own (the README names it), written
// out: after a blank that a word follows new text takes the word's look;
// Ctrl+A and a paragraph break leave the look new text takes as it was.
void LooksOfTheEditorsOwnRules() {
    const TDo twenty = Choose(TDo::Size, 20);
    const struct Case {
        const char* name;
        std::vector<TDo> steps;
        QString looks;
    } cases[] = {
        {"typed after a blank before a bold word",
         {Type("ab "), Choose(TDo::Bold, 1), Type("cd"), Press(Qt::Key_Home), Press(Qt::Key_Right), Press(Qt::Key_Right),
          Press(Qt::Key_Right), Type("x")},
         "Arial 10 auto x3, Arial 10 bold auto x3"},
        {"typed over the whole text after Ctrl+A at the text's start",
         {Type("a"), twenty, Type("b"), Press(Qt::Key_Home, Qt::ControlModifier), Press(Qt::Key_A, Qt::ControlModifier), Type("x")},
         "Arial 10 auto x1"},
        {"typed after two paragraph breaks", {twenty, Type("ab"), kReturn, kReturn, Type("x")},
         "Arial 20 auto x2 |  | Arial 20 auto x1"},
        {"typed at the start of a paragraph split off after a bold word",
         {Choose(TDo::Bold, 1), Type("ab"), Choose(TDo::Bold, 0), Type("cd"), Press(Qt::Key_Left), Press(Qt::Key_Left), kReturn,
          Type("x")},
         "Arial 10 bold auto x2 | Arial 10 bold auto x1, Arial 10 auto x2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBoth both;
        for (const TDo& d : c.steps) both.DoOurs(d);
        EXPECT_EQ(both.Ours().looks, c.looks);
    }
}
}  // namespace editor_key_sequences

TEST(EditorKeySequences, LooksAfterDeletionsDropsAndReplacementsAreQtsEditors) {
    editor_key_sequences::LooksAfterDeletionsDropsAndReplacements();
}

TEST(EditorKeySequences, LooksOfTheEditorsOwnRules) {
    editor_key_sequences::LooksOfTheEditorsOwnRules();
}

// Thai AM after its consonant and tone mark, and the joiner and non-joiner
// of Arabic, go on the letter before them as one letter, as in Qt's editor
// (whose places of the cursor are the edges of such letters): Right and
// Left, with Shift too, step over the whole letter, Delete before it takes
// it whole, Backspace after it its last character, and letters typed,
// dropped at the caret or committed there go in before or after it, never
// inside it. Both editors take every step; the text, cursor and anchor agree
// after each, and undo takes the text back in Qt's editor's steps.
TEST(EditorKeySequences, ThaiAmAndTheJoinersGoOnTheLetterBeforeThemAsInQtsEditor) {
    using namespace editor_key_sequences;
    const QString water = QStringLiteral("x\u0E19\u0E49\u0E33\u0E43\u0E08y");  // x, น้ำ (one letter), ใ, จ, y
    const QString twice = QStringLiteral("\u0E01\u0E33\u0E19\u0E49\u0E33");   // กำ, น้ำ
    const QString persian = QStringLiteral("\u0645\u064A\u200C\u062E\u0648");  // م, ي and the non-joiner, خ, و
    const QString joined = QStringLiteral("\u0628\u200D\u0628");               // ب and the joiner, ب
    const TDo home = Press(Qt::Key_Home), end = Press(Qt::Key_End), right = Press(Qt::Key_Right),
              left = Press(Qt::Key_Left), del = Press(Qt::Key_Delete), backspace = Press(Qt::Key_Backspace);
    const struct Case {
        const char* name;
        std::vector<TDo> steps;
    } cases[] = {
        {"Right over Thai letters, then a letter typed", {Type(water), home, right, right, right, Type("Z")}},
        {"Left over Thai letters, then a letter typed", {Type(twice), left, left, Type("Z")}},
        {"Shift+Right and Shift+Left over Thai letters",
         {Type(twice), home, Shift(Qt::Key_Right), Shift(Qt::Key_Right), Shift(Qt::Key_Left), Shift(Qt::Key_Left)}},
        {"Delete before a Thai letter with its tone mark and AM", {Type(water), home, right, del, del}},
        {"Backspace after a Thai letter with its tone mark and AM", {Type(twice), backspace, backspace, backspace}},
        {"dropped at the caret after Left", {Type(twice), left, {TDo::DropAtCursor, QStringLiteral("ab")}}},
        {"committed after Left", {Type(water), left, left, left, left, editor_key_sequences::Commit(QStringLiteral("\u0E01"))}},
        {"Delete before an Arabic letter and its non-joiner", {Type(persian), home, del, del, del}},
        {"Backspace after an Arabic letter and its joiner", {Type(joined), end, backspace, backspace, backspace}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Difference(c.steps), "");
    }
}

// Letters typed right after a drop from another program or a paste join its
// undo step, as in Qt's editor given the same events: in an empty paragraph
// (the text's last, or one between others, the caret elsewhere), in an
// empty text, at a paragraph's start, in a word's middle and at its end; a
// paragraph break or an undo between starts another. Both editors take
// every step; the text, cursor and anchor agree after each, and undo takes
// the text back in Qt's editor's steps. (In an empty paragraph that a
// paragraph break made in another empty one, Qt's editor makes the letters
// a step of their own: the editor's rule keeps them with the drop.)
TEST(EditorKeySequences, LettersTypedAfterADropOrAPasteJoinItsStepAsInQtsEditor) {
    using namespace editor_key_sequences;
    const TDo home = Press(Qt::Key_Home), right = Press(Qt::Key_Right), up = Press(Qt::Key_Up);
    const TDo dropped{TDo::DropAtCursor, QStringLiteral("cd")};
    const TDo pasted = Paste(QStringLiteral("cd"));
    const struct Case {
        const char* name;
        std::vector<TDo> steps;
    } cases[] = {
        {"dropped into an empty last paragraph", {Type("ab"), kReturn, dropped, Type("ef")}},
        {"pasted into an empty last paragraph", {Type("ab"), kReturn, pasted, Type("ef")}},
        {"dropped into an empty paragraph between others", {Type("ab"), kReturn, kReturn, up, dropped, Type("ef")}},
        {"pasted into an empty paragraph between others", {Type("ab"), kReturn, kReturn, up, pasted, Type("ef")}},
        {"dropped into an empty paragraph, the caret elsewhere", {Type("ab"), kReturn, kReturn, Type("xy"), DropOn(2, false, "cd"), Type("ef")}},
        {"dropped into an empty text", {dropped, Type("ef")}},
        {"dropped at a paragraph's start", {Type("ab"), home, dropped, Type("ef")}},
        {"pasted at a paragraph's start", {Type("ab"), home, pasted, Type("ef")}},
        {"dropped in a word's middle", {Type("abc"), home, right, dropped, Type("ef")}},
        {"dropped after a word", {Type("ab"), dropped, Type("ef")}},
        {"dropped, then a paragraph break", {Type("ab"), kReturn, dropped, kReturn, Type("ef")}},
        {"dropped, typed, undone, typed", {Type("ab"), kReturn, dropped, Type("ef"), Undo(), Type("gh")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Difference(c.steps), "");
    }
}
