// Up, Down and the page keys against Qt's own text editor given the same
// keys: a run of them keeps to the column where its first key began, and
// every other key (Left, End, a letter typed, Backspace) ends the run, also
// where it brings the cursor back to the place the run left it; keys given
// while an input method composes move from where the composition starts.
#include "EditorFixture.h"

#include <QtGui/QInputMethodEvent>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// A text of one letter only, in paragraphs of a long and a short line by
// turns (each shorter than the page is wide): a column is then a count of
// letters in both editors, whatever fonts this machine has.
struct TOneLetterText {
    const char* name;
    QString letter;         // as Qt's editor and the keys give it
    std::string rtfLetter;  // as the editor reads it, in font 1
    std::string fontTable;
    int longLine;  // letters
};

const TOneLetterText kLatin{"Latin letters", QStringLiteral("o"), "o", "{\\fonttbl{\\f0 Arial;}{\\f1 Arial;}}", 36};
const TOneLetterText kChinese{"Chinese letters of two bytes", QStringLiteral("\u4E2D"), "\\'d6\\'d0",
                              "{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset134 SimSun;}}", 24};

constexpr int kParagraphs = 80;
constexpr int kShort = 4;

struct TPlace {
    int par = 0;
    int column = 0;
    bool operator==(const TPlace&) const = default;
};

struct TVerticalState {
    TPlace cursor, anchor;
    bool operator==(const TVerticalState&) const = default;
    std::string Show() const {
        const auto place = [](const TPlace& p) { return std::to_string(p.par) + ":" + std::to_string(p.column); };
        return "cursor " + place(cursor) + " anchor " + place(anchor);
    }
};

struct TKey {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    bool letter = false;  // the text's letter typed
    // An input method's event instead of a key: a composition begun (Pinyin's
    // "zhong wen", its cursor at `key` letters), or the text's letter committed.
    enum TInput { None, Compose, Commit } input = None;
    std::string Name() const {
        if (input == Compose) return "\"zhong wen\" composed, its cursor at " + std::to_string(key);
        if (input == Commit) return "the letter committed";
        return letter ? "the letter" : QKeySequence(int(modifiers) | key).toString().toStdString();
    }
    bool Page() const { return input == None && (key == Qt::Key_PageUp || key == Qt::Key_PageDown); }
};

TKey PressKey(int key, Qt::KeyboardModifiers modifiers = {}) { return {key, modifiers}; }
TKey Compose(int cursor) { return {cursor, {}, false, TKey::Compose}; }
TKey CommitLetter() { return {0, {}, false, TKey::Commit}; }

const QString kComposed = QStringLiteral("zhong wen");

// The editor at a zoom and Qt's editor (lines not wrapped), the same text in both.
class TBothEditors {
public:
    TBothEditors(const TOneLetterText& text, int zoom) : text_(text) {
        std::string rtf = "{\\rtf1\\ansi" + text.fontTable + "\\f1\\fs24 ";
        QString plain;
        for (int p = 0; p < kParagraphs; ++p) {
            const int letters = p % 2 ? kShort : text.longLine;
            for (int i = 0; i < letters; ++i) rtf += text.rtfLetter;
            plain += QString(letters, text.letter[0]);
            if (p + 1 < kParagraphs) {
                rtf += "\\par ";
                plain += QLatin1Char('\n');
            }
        }
        ours_.edit.Core().SetTextLoadFormat("RTF");
        ours_.edit.SetText(rtf + "}");
        ours_.edit.Core().SetZooming(zoom);
        theirs_.setLineWrapMode(QTextEdit::NoWrap);
        theirs_.resize(ours_.edit.size());
        theirs_.setAttribute(Qt::WA_ShowWithoutActivating);
        theirs_.show();
        theirs_.setPlainText(plain);
        ours_.edit.activateWindow();
        ours_.edit.setFocus();
    }

    TVerticalState Ours() {
        TRtEditText& t = ours_.edit.Text();
        if (ours_.edit.Core().PreeditLaidIn()) {
            // Places count in the text without the composition, as Qt's
            // editor's do: the column as the input method is told it (the
            // surrounding text is the whole of a paragraph this short).
            // Nothing is selected while it shows (no Shift comes then).
            TPlace p;
            for (const TParagraph* q = t.FirstPar(); q && q != t.Cursor.par; q = q->next) ++p.par;
            p.column = ours_.edit.inputMethodQuery(Qt::ImCursorPosition).toInt();
            return {p, p};
        }
        const auto place = [&t](const TRtPosition& at) {
            TPlace p;
            for (const TParagraph* q = t.FirstPar(); q && q != at.par; q = q->next) ++p.par;
            p.column = int(ParagraphLetters(t, at.par, TRtRTFText::OffsetInParagraph(at.par, at.line, at.offset)).size());
            return p;
        };
        const TPlace cursor = place(t.Cursor);
        const bool selected = t.SelStart.IsSet() && t.SelEnd.IsSet() && !(t.SelStart == t.SelEnd);
        return {cursor, selected ? place(t.SelStart) : cursor};
    }
    TVerticalState Theirs() const {
        const QTextCursor c = theirs_.textCursor();
        const auto place = [this](int position) {
            const QTextBlock block = theirs_.document()->findBlock(position);
            return TPlace{block.blockNumber(), position - block.position()};
        };
        return {place(c.position()), place(c.anchor())};
    }

    // The key in both. A page key walks as many lines as a window holds,
    // which differ in the two editors: Qt's is brought to the editor's line
    // by Up and Down, which keep its column.
    void Do(const TKey& k) {
        if (k.input != TKey::None) {
            Send(ours_.edit, k);
            Send(theirs_, k);
            TakeCompositionOutOfQtsLines();
            return;
        }
        const QString letter = k.letter ? text_.letter : QString();
        ours_.Key(k.key, k.modifiers, letter);
        SendKey(theirs_, k.key, k.modifiers, letter);
        if (!k.Page()) return;
        const Qt::KeyboardModifiers shift = k.modifiers & Qt::ShiftModifier;
        for (int guard = 0; guard < kParagraphs && Theirs().cursor.par != Ours().cursor.par; ++guard) {
            SendKey(theirs_, Theirs().cursor.par < Ours().cursor.par ? Qt::Key_Down : Qt::Key_Up, shift);
        }
    }

    void Send(QWidget& target, const TKey& k) {
        QTextCharFormat underlined;
        underlined.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        const bool compose = k.input == TKey::Compose;
        QInputMethodEvent event(compose ? kComposed : QString(),
                                compose ? QList<QInputMethodEvent::Attribute>{
                                              {QInputMethodEvent::TextFormat, 0, int(kComposed.size()), underlined},
                                              {QInputMethodEvent::Cursor, k.key, 1, QVariant()}}
                                        : QList<QInputMethodEvent::Attribute>{});
        if (!compose) event.setCommitString(text_.letter);
        QApplication::sendEvent(&target, &event);
    }

    // Qt's editor keeps a composition in the line where it began, also after
    // a key moved its cursor elsewhere (the README names it), and measures
    // that line with its letters: a key given then lands past them (End past
    // the line's end, Up and Down into that line past the column). The
    // editor shows it where the cursor stands, and keys work on the text
    // without it, from the column where it starts. Qt's editor is given the
    // keys so: its composition goes out of its lines once the event that
    // showed it set its cursor's column (where the composition starts).
    void TakeCompositionOutOfQtsLines() {
        for (QTextBlock b = theirs_.document()->begin(); b.isValid(); b = b.next()) {
            if (b.layout()->preeditAreaText().isEmpty()) continue;
            b.layout()->setPreeditArea(-1, QString());
            b.layout()->clearFormats();
            theirs_.document()->markContentsDirty(b.position(), b.length());
            theirs_.document()->documentLayout()->blockBoundingRect(b);  // laid out again
        }
    }

    // How many lines a page key may walk in either editor, and one more.
    int PageReach() {
        const TRtEditText& t = ours_.edit.Text();
        const int ours = t.VisibleLayoutHeight / std::max(1, int(t.FirstPar()->firstLine->height));
        const int theirs = theirs_.viewport()->height() / std::max(1, theirs_.fontMetrics().lineSpacing());
        return std::max(ours, theirs) + 2;
    }

    const TOneLetterText& text_;
    TShownEditor ours_;
    QTextEdit theirs_;
};

// A random key: Up, Down, the page keys, Left, Right, Home, End and the
// text's ends, with Shift and without, the letter typed and Backspace, and
// an input method's composition begun and its letter committed, with the
// keys that move (not Shift, nor letters, which go to the input method)
// between them. The page keys come only where their walk stays inside the
// text (a walk that runs past its ends puts the cursor at the line's end or
// start, the editor's rule) or where the cursor stands on the text's first
// (Page Up) or last line (Page Down), where they do nothing; the letter and
// Backspace only where they leave the paragraphs as they are (lines wrap
// in the editor, not in Qt's). Up and Page Up on the first line and Down
// and Page Down on the last with a selection but without Shift come not at
// all: the editor drops the selection, as its key table says, where Qt's
// editor keeps it.
TKey RandomKey(std::mt19937& random, const TVerticalState& state, int pageReach, bool composing) {
    const auto below = [&](int n) { return int(random() % uint32_t(n)); };
    const bool selected = state.cursor != state.anchor;
    for (;;) {
        const Qt::KeyboardModifiers shift = !composing && below(4) == 0 ? Qt::ShiftModifier : Qt::NoModifier;
        const bool keepsSelection = selected && !shift;
        switch (below(14)) {
        case 0:
        case 1:
            if (!keepsSelection || state.cursor.par > 0) return PressKey(Qt::Key_Up, shift);
            break;
        case 2:
        case 3:
            if (!keepsSelection || state.cursor.par < kParagraphs - 1) return PressKey(Qt::Key_Down, shift);
            break;
        case 4:
            if (state.cursor.par - pageReach > 0 || (state.cursor.par == 0 && !keepsSelection)) {
                return PressKey(Qt::Key_PageUp, shift);
            }
            break;
        case 5:
            if (state.cursor.par + pageReach < kParagraphs - 1 || (state.cursor.par == kParagraphs - 1 && !keepsSelection)) {
                return PressKey(Qt::Key_PageDown, shift);
            }
            break;
        case 6: return PressKey(Qt::Key_Left, shift);
        case 7: return PressKey(Qt::Key_Right, shift);
        case 8: return PressKey(below(2) ? Qt::Key_End : Qt::Key_Home, shift);
        case 9: return PressKey(below(2) ? Qt::Key_End : Qt::Key_Home, shift | Qt::ControlModifier);
        case 10:
            if (!selected && !composing) return TKey{0, {}, true};
            break;
        case 11:
            if (!selected && !composing && state.cursor.column > 0) return PressKey(Qt::Key_Backspace);
            break;
        default:
            // (Begun over a selection, a composition takes it away in both.)
            if (composing) return CommitLetter();
            if (!selected) return Compose(below(2) ? int(kComposed.size()) : 0);
            break;
        }
    }
}

std::string Listed(const std::vector<TKey>& keys) {
    std::string all;
    for (const TKey& k : keys) all += (all.empty() ? "" : ", ") + k.Name();
    return all;
}

// The keys in both editors from the cursor at `column` of the first
// paragraph: the first step after which their cursors or anchors differ.
std::string Difference(TBothEditors& both, int column, const std::vector<TKey>& keys) {
    both.Do(PressKey(Qt::Key_Home, Qt::ControlModifier));
    for (int i = 0; i < column; ++i) both.Do(PressKey(Qt::Key_Right));
    for (size_t i = 0; i < keys.size(); ++i) {
        both.Do(keys[i]);
        const TVerticalState ours = both.Ours();
        const TVerticalState theirs = both.Theirs();
        if (ours != theirs) {
            return "after key " + std::to_string(i + 1) + ", " + keys[i].Name() + ": ours " + ours.Show() + ", Qt's " +
                   theirs.Show();
        }
    }
    return {};
}

}  // namespace

// Long lines and lines of four letters by turns, the cursor at letter 20 of
// a long line: Page Down (and Up where that leaves the cursor on a long
// line), Left, End, Down. End brings the cursor back to where the run of
// vertical keys left it at the short line's end, yet Left ended that run:
// Down goes to letter 4 of the long line below, the column End gave, as in
// Qt's editor.
TEST(EditorVerticalKeys, EveryOtherKeyEndsARunOfUpAndDown) {
    for (const TOneLetterText* text : {&kLatin, &kChinese}) {
        for (const int zoom : {100, 250}) {
            SCOPED_TRACE(std::string(text->name) + " at " + std::to_string(zoom) + " %");
            TBothEditors both(*text, zoom);
            std::vector<TKey> keys = {PressKey(Qt::Key_PageDown)};
            EXPECT_EQ(Difference(both, 20, keys), "");
            if (both.Ours().cursor.par % 2 == 0) keys.push_back(PressKey(Qt::Key_Up));
            for (const int key : {Qt::Key_Left, Qt::Key_End, Qt::Key_Down}) keys.push_back(PressKey(key));
            EXPECT_EQ(Difference(both, 20, keys), "");
            EXPECT_EQ(both.Ours().cursor.column, 4);
            EXPECT_EQ(both.Ours().cursor.par % 2, 0) << "a long line";
        }
    }
}

// Random mixes of vertical, page and other keys at several zooms, where the
// view moves sideways to show the cursor: after every key the editor's
// cursor and anchor are Qt's editor's.
TEST(EditorVerticalKeys, RandomKeysKeepToTheColumnOfQtsEditor) {
    constexpr int kKeys = 40;
    for (const TOneLetterText* text : {&kLatin, &kChinese}) {
        for (const int zoom : {100, 175, 250}) {
            for (uint32_t seed = 1; seed <= 3; ++seed) {
                SCOPED_TRACE(std::string(text->name) + " at " + std::to_string(zoom) + " %, seed " + std::to_string(seed));
                TBothEditors both(*text, zoom);
                std::mt19937 random(seed);
                const int column = int(random() % uint32_t(text->longLine));
                // The keys are chosen as the text and cursor come, the same for any run of the seed.
                std::vector<TKey> keys;
                both.Do(PressKey(Qt::Key_Home, Qt::ControlModifier));
                for (int i = 0; i < column; ++i) both.Do(PressKey(Qt::Key_Right));
                std::string difference;
                bool composing = false;
                for (int i = 0; i < kKeys && difference.empty(); ++i) {
                    keys.push_back(RandomKey(random, both.Ours(), both.PageReach(), composing));
                    if (keys.back().input != TKey::None) composing = keys.back().input == TKey::Compose;
                    both.Do(keys.back());
                    if (both.Ours() != both.Theirs()) {
                        difference = "after key " + std::to_string(i + 1) + ": ours " + both.Ours().Show() + ", Qt's " +
                                     both.Theirs().Show();
                    }
                }
                EXPECT_EQ(difference, "") << "from column " << column << ": " << Listed(keys);
            }
        }
    }
}

namespace {

// Paragraphs of words of one letter ("o"), of many lengths, that wrap in
// the window: a composition laid into a line wraps its words anew.
std::string WrappingWords(std::mt19937& random) {
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ";
    for (int p = 0; p < 12; ++p) {
        const int words = int(random() % 40) + 1;
        for (int w = 0; w < words; ++w) rtf += std::string(random() % 12 + 1, 'o') + (w + 1 < words ? " " : "");
        rtf += p + 1 < 12 ? "\\par " : "}";
    }
    return rtf;
}

}  // namespace

// Up and Down in a run while an input method composes go where they go
// without the composition: its letters, laid into the line where the cursor
// stands and taken out for each key (lines wrapping anew each time), leave
// the run's column as it was. Random runs from random places of a text
// whose lines wrap in the window, where the cursor ends once the
// composition is taken back, against the same keys without one.
TEST(EditorVerticalKeys, ACompositionLeavesARunOfUpAndDownWhereItGoesWithoutIt) {
    std::mt19937 random(20261218);
    const std::string rtf = WrappingWords(random);
    const auto walk = [&rtf](int32_t from, const std::vector<int>& keys, bool composing) {
        TShownEditor ours;
        ours.edit.Core().SetWordWrap(true);
        ours.edit.Core().SetTextLoadFormat("RTF");
        ours.edit.SetText(rtf);
        ours.edit.Core().SetCursorIndex(from);
        const auto compose = [&ours](const QString& shown) {
            QInputMethodEvent event(shown, {{QInputMethodEvent::Cursor, int(shown.size()), 1, QVariant()}});
            QApplication::sendEvent(&ours.edit, &event);
        };
        if (composing) compose(kComposed);
        for (const int key : keys) ours.Key(key);
        if (composing) compose(QString());
        return ours.edit.Core().CursorIndex();
    };
    for (int run = 0; run < 16; ++run) {
        const int32_t from = int32_t(random() % 1500);
        std::vector<int> keys;
        for (int k = int(random() % 6) + 2; k > 0; --k) keys.push_back(random() % 2 ? Qt::Key_Up : Qt::Key_Down);
        std::string listed;
        for (const int key : keys) listed += key == Qt::Key_Up ? " Up" : " Down";
        EXPECT_EQ(walk(from, keys, true), walk(from, keys, false)) << "from " << from << ":" << listed;
    }
}
