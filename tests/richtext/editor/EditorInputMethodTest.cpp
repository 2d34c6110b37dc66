// Input methods in the editor control: compositions (pre-edits) laid into
// their line and never stored, commits that replace text around the cursor,
// and the answers about the text that input methods ask for; Qt's own text
// editor, given the same events, is the reference for text, cursor and answers.
#include "EditorFixture.h"

#include "richtext/editor/widgets/RtCustomRichText.h"
#include "support/EditChecks.h"
#include "support/EditorEdits.h"
#include "support/Files.h"
#include "support/LetterPoints.h"
#include "TestInputMethod.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QInputMethod>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using ImAttribute = QInputMethodEvent::Attribute;

// One thing the user does: an input method's event, a click at the start of
// the text, or a key.
struct ImStep {
    enum Kind { Event, ClickAtStart, Key } kind = Event;
    QString preedit;
    QList<ImAttribute> attributes;
    QString commit;
    int from = 0;
    int length = 0;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
};

ImAttribute Underline(int start, int length, QTextCharFormat::UnderlineStyle style = QTextCharFormat::SingleUnderline,
                      QColor background = {}) {
    QTextCharFormat format;
    format.setUnderlineStyle(style);
    if (background.isValid()) format.setBackground(background);
    return ImAttribute(QInputMethodEvent::TextFormat, start, length, format);
}

ImAttribute CursorAt(int position, bool shown = true) {
    return ImAttribute(QInputMethodEvent::Cursor, position, shown ? 1 : 0, QVariant());
}

ImStep Preedit(const QString& text, QList<ImAttribute> attributes = {}) {
    ImStep step;
    step.preedit = text;
    step.attributes = attributes.isEmpty() && !text.isEmpty() ? QList<ImAttribute>{Underline(0, int(text.size()))} : attributes;
    return step;
}

ImStep Commit(const QString& text, int from = 0, int length = 0, const QString& preedit = {},
              QList<ImAttribute> attributes = {}) {
    ImStep step;
    step.commit = text;
    step.from = from;
    step.length = length;
    step.preedit = preedit;
    step.attributes = attributes;
    return step;
}

// The input method selects in the cursor paragraph (or only moves the cursor: length 0).
ImStep Select(int start, int length) {
    ImStep step;
    step.attributes = {ImAttribute(QInputMethodEvent::Selection, start, length, QVariant())};
    return step;
}

ImStep ClickAtStart() {
    ImStep step;
    step.kind = ImStep::ClickAtStart;
    return step;
}

ImStep Key(int key, Qt::KeyboardModifiers modifiers) {
    ImStep step;
    step.kind = ImStep::Key;
    step.key = key;
    step.modifiers = modifiers;
    return step;
}

// Letters committed one by one, as an input method passes on plain keys.
std::vector<ImStep> Typed(const QString& letters) {
    std::vector<ImStep> steps;
    for (const QChar c : letters) steps.push_back(Commit(QString(c)));
    return steps;
}

std::vector<ImStep> Steps(std::initializer_list<std::vector<ImStep>> parts) {
    std::vector<ImStep> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

void SendEvent(QWidget& target, const ImStep& step) {
    QInputMethodEvent event(step.preedit, step.attributes);
    if (!step.commit.isEmpty() || step.length > 0) event.setCommitString(step.commit, step.from, step.length);
    QApplication::sendEvent(&target, &event);
}

void ClickAt(QWidget* viewport, QPoint at) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
}

// The editor and Qt's text editor side by side, given the same steps.
struct TEditorAndReference {
    QTextEdit reference;
    std::unique_ptr<TShownEditor> editor;

    TEditorAndReference() {
        reference.setAttribute(Qt::WA_ShowWithoutActivating);
        reference.resize(500, 300);
        reference.show();
        editor = std::make_unique<TShownEditor>();  // takes the focus
    }

    // The editor reads a text in; the reference takes the same letters, and
    // both put the cursor at the end.
    void Load(const std::string& rtf, const QString& letters) {
        editor->edit.Core().SetTextLoadFormat("RTF");
        editor->edit.SetText(rtf);
        reference.setPlainText(letters);
        Do(Key(Qt::Key_End, Qt::ControlModifier));
    }

    // Letters typed as keys in both.
    void Type(const QString& letters) {
        for (const QChar letter : letters) {
            editor->Key(0, {}, QString(letter));
            SendKey(reference, 0, {}, QString(letter));
        }
    }

    void Do(const ImStep& step) {
        switch (step.kind) {
            case ImStep::Event:
                SendEvent(editor->edit, step);
                SendEvent(reference, step);
                break;
            case ImStep::ClickAtStart:
                editor->Click(QPoint(1, editor->PointOfChar(0).y()));
                ClickAt(reference.viewport(), QPoint(1, 5));
                break;
            case ImStep::Key:
                editor->Key(step.key, step.modifiers);
                SendKey(reference, step.key, step.modifiers);
                break;
        }
    }

    // Letters as the text keeps them, a letter kept as a base and its tone
    // mark composed as an input method's commit brings it.
    QString Text() {
        const TRtEditorCore::TPreeditAside stored(editor->edit.Core());
        return TextLetters(editor->edit.Text(), QLatin1Char('\n')).normalized(QString::NormalizationForm_C);
    }
    QString Preedit() { return QString::fromStdU16String(editor->edit.Core().PreeditText()); }
    QString ReferencePreedit() { return reference.textCursor().block().layout()->preeditAreaText(); }
    int Cursor() { return editor->edit.inputMethodQuery(Qt::ImAbsolutePosition).toInt(); }

    void ExpectSameAsReference() {
        EXPECT_EQ(Text(), reference.toPlainText());
        EXPECT_EQ(Preedit(), ReferencePreedit());
        const struct {
            Qt::InputMethodQuery query;
            const char* name;
        } queries[] = {
            {Qt::ImSurroundingText, "surrounding text"}, {Qt::ImCursorPosition, "cursor position"},
            {Qt::ImAnchorPosition, "anchor position"},   {Qt::ImCurrentSelection, "current selection"},
            {Qt::ImAbsolutePosition, "absolute position"}, {Qt::ImTextBeforeCursor, "text before the cursor"},
            {Qt::ImTextAfterCursor, "text after the cursor"}, {Qt::ImMaximumTextLength, "maximum length"},
            {Qt::ImEnabled, "enabled"}, {Qt::ImHints, "hints"},
        };
        for (const auto& q : queries) {
            const QVariant ours = editor->edit.inputMethodQuery(q.query);
            const QVariant theirs = reference.inputMethodQuery(q.query);
            EXPECT_EQ(ours, theirs) << q.name << ": " << ours.toString().toStdString() << " against "
                                    << theirs.toString().toStdString();
        }
    }
};

}  // namespace

// Each sequence gives the text and cursor that Qt's text editor gives, after
// every step, with the same answers to the input method's questions.
TEST(EditorInputMethod, SequencesOfEventsEndAsInQtsOwnTextEditor) {
    const QString kanji = QStringLiteral("今日は");
    const struct Case {
        const char* name;
        std::vector<ImStep> steps;
        QString text;
        int cursor;
        std::string rtf = {};  // a text read in first
        QString read = {};     // its letters
        // Undo takes the steps back as in the reference (a key typed keeps
        // the text's own record rule: the reference joins a typed line
        // break to the commit before it).
        bool undoAsReference = true;
    } cases[] = {
        {"a pinyin pre-edit grows, then is committed",
         Steps({Typed("Say "),
                {Preedit("n"), Preedit("ni"), Preedit("ni h"),
                 Preedit("ni hao", {Underline(0, 6), CursorAt(6)}), Commit(QStringLiteral("你好"))},
                Typed("!")}),
         QStringLiteral("Say 你好!"), 7},
        {"a Japanese pre-edit of two segments with a cursor, committed in two parts",
         Steps({Typed("A"),
                {Preedit(QStringLiteral("きょうは")),
                 Preedit(kanji, {Underline(0, 2, QTextCharFormat::SingleUnderline, Qt::darkBlue),
                                 Underline(2, 1, QTextCharFormat::DotLine), CursorAt(2, false)}),
                 Commit(QStringLiteral("今日"), 0, 0, QStringLiteral("は"), {Underline(0, 1), CursorAt(1)}),
                 Commit(QStringLiteral("は"))}}),
         QStringLiteral("A今日は"), 4},
        {"Telex replaces the letters before the cursor",
         Steps({Typed("Vie"), {Commit(QStringLiteral("ê"), -1, 1)}, Typed("t"),
                {Commit(QStringLiteral("ệt"), -2, 2)}, Typed(" Nam")}),
         QStringLiteral("Việt Nam"), 8},
        {"a replacement before the cursor keeps the cursor behind the text between",
         Steps({Typed("Viet Nam"), {Commit(QStringLiteral("Việt"), -8, 4)}}), QStringLiteral("Việt Nam"), 8},
        {"a replacement after the cursor leaves the cursor where it stood",
         Steps({Typed("ab cd"), {Select(1, 0), Commit(QStringLiteral("X"), 2, 1)}}), QStringLiteral("ab Xd"), 1},
        {"a replacement after letters of two bytes", Steps({Typed(QStringLiteral("你好a")), {Commit("b", -1, 1)}}),
         QStringLiteral("你好b"), 3},
        {"a commit into an empty text, all of it selected",
         Steps({{Key(Qt::Key_A, Qt::ControlModifier), Commit("ab")}}), QStringLiteral("ab"), 2},
        {"a pre-edit cancelled", Steps({Typed("abc"), {Preedit("xy"), Preedit("")}}), QStringLiteral("abc"), 3},
        {"a pre-edit, then a click at the text's start", Steps({Typed("abc def"), {Preedit("zz"), ClickAtStart()}}),
         QStringLiteral("abc def"), 0},
        {"a pre-edit over a selection takes its place",
         Steps({Typed("hello world"), {Select(6, 5), Preedit("x"), Preedit("")}}), QStringLiteral("hello "), 6},
        {"a selection made by the input method, replaced by the commit",
         Steps({Typed("kanji"), {Select(0, 5), Commit(QStringLiteral("漢字"))}}), QStringLiteral("漢字"), 2},
        {"a replacement made while text is selected counts from where the selection went",
         Steps({Typed("hello world"), {Select(6, 5), Commit("W", -1, 1)}}), QStringLiteral("helloW"), 6},
        {"a line break ends the paragraph's letters; a range before it",
         Steps({Typed("ab"), {Key(Qt::Key_Return, Qt::ShiftModifier)}, Typed("c"),
                {Key(Qt::Key_Left, {}), Commit("X", -2, 1)}}),
         QStringLiteral("aX\nc"), 3, {}, {}, false},
        {"paragraphs: each paragraph end counts one",
         Steps({Typed("ab"), {Commit("\n")}, Typed("cd"),
                {Key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier), Preedit("x"), Commit("Z")}}),
         QStringLiteral("Z"), 1},
        {"a text read in, with a Vietnamese letter kept as base and tone mark and a Chinese one of two bytes",
         {Commit("b", -1, 1), Commit(QStringLiteral("ê"), -5, 1)}, QStringLiteral("Viêt 你b"), 7,
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset163 Arial;}{\\f2\\fcharset134 SimSun;}}"
         "\\f0 Vi\\f1\\'ea\\'f2\\f0 t \\f2\\'c4\\'e3\\f0 a}",
         QStringLiteral("Việt 你a")},
        // A commit over a range before the cursor (the tab) that a mark standing alone after it then joins:
        // the cursor stays before the letters after it, not a byte further inside the Chinese letter.
        {"a commit over a range before the cursor whose letter takes the mark after it",
         {Key(Qt::Key_Left, {}), Key(Qt::Key_Left, {}), Commit(QStringLiteral("X"), -4, 1)},
         QStringLiteral("abX\u0301cd中文"), 6,
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset163 Arial;}{\\f2\\fcharset134 SimSun;}}"
         "\\f0 ab\\tab{\\f1\\'ec}cd{\\f2\\'d6\\'d0\\'ce\\'c4}}",
         QStringLiteral("ab\t\u0301cd中文")},
        // A damaged text's lead byte alone at its end (GBK B0) is a letter of its own: a letter typed or
        // committed after it does not join it into another letter (B0 5A would spell 癦).
        {"letters after a lead byte alone in a damaged text",
         Steps({Typed("Z"), {Commit(QStringLiteral("文"), -1, 1)}, Typed("\t"), {Commit(QStringLiteral("Ab"), -2, 1)}}),
         QStringLiteral("中\uFFFDAb\t"), 5, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset134 SimSun;}}\\f1 \\'d6\\'d0\\'b0}",
         QStringLiteral("中\uFFFD")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEditorAndReference both;
        if (!c.rtf.empty()) {
            both.Load(c.rtf, c.read);
            both.ExpectSameAsReference();
        }
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("after step " + std::to_string(i + 1));
            both.Do(c.steps[i]);
            both.ExpectSameAsReference();
        }
        EXPECT_EQ(both.Text(), c.text);
        EXPECT_EQ(both.Cursor(), c.cursor);
        EXPECT_FALSE(both.editor->edit.Core().Preediting());
        // Each commit is an undo step of its own, as in the reference.
        for (size_t i = 0; c.undoAsReference && i <= c.steps.size(); ++i) {
            SCOPED_TRACE("after undo " + std::to_string(i + 1));
            both.reference.undo();
            both.editor->edit.Core().Undo();
            EXPECT_EQ(both.Text(), both.reference.toPlainText());
        }
    }
}

// Damaged double-byte texts (lead bytes alone at a run's end or before a
// blank, letters whose two bytes have two looks, in four code pages): a
// commit over a range before the cursor and letters typed after it land as
// in Qt's text editor given the same letters (as the code pages give them:
// a compatibility ideograph stays itself), with the same answers.
TEST(EditorInputMethod, CommitsInDamagedDoubleByteTextsLandAsInQtsOwnEditor) {
    TEditorAndReference both;
    const auto letters = [&both] { return TextLetters(both.editor->edit.Text(), QLatin1Char('\n')); };
    for (uint32_t seed = 1; seed <= 45; ++seed) {
        SCOPED_TRACE("damaged text " + std::to_string(seed));
        const std::string rtf = TDamagedDoubleByteRtf(seed).Text();
        both.editor->edit.Core().SetTextLoadFormat("RTF");
        both.editor->edit.SetText(rtf);
        both.reference.setPlainText(letters());
        both.Do(Key(Qt::Key_End, Qt::ControlModifier));
        const int length = 1 + int(seed % 3);
        for (const ImStep& step : Steps({{Commit(QStringLiteral("X"), -length - int(seed % 4), length)}, Typed("Z")})) {
            both.Do(step);
            EXPECT_EQ(letters(), both.reference.toPlainText());
            for (const Qt::InputMethodQuery query : {Qt::ImSurroundingText, Qt::ImCursorPosition, Qt::ImAbsolutePosition}) {
                EXPECT_EQ(both.editor->edit.inputMethodQuery(query), both.reference.inputMethodQuery(query)) << query;
            }
        }
    }
}

namespace {
// The text, the cursor's place and the answers about the text around it.
QString EditorState(TEditorAndReference& both) {
    const auto ask = [&](Qt::InputMethodQuery q) { return both.editor->edit.inputMethodQuery(q).toString(); };
    return both.Text() + " @" + ask(Qt::ImAbsolutePosition) + " [" + ask(Qt::ImSurroundingText) + "] " +
           ask(Qt::ImCursorPosition) + "," + ask(Qt::ImAnchorPosition);
}

QString ReferenceState(QTextEdit& reference) {
    const auto ask = [&](Qt::InputMethodQuery q) { return reference.inputMethodQuery(q).toString(); };
    return reference.toPlainText() + " @" + ask(Qt::ImAbsolutePosition) + " [" + ask(Qt::ImSurroundingText) + "] " +
           ask(Qt::ImCursorPosition) + "," + ask(Qt::ImAnchorPosition);
}

const std::string kRtfHead = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset134 SimSun;}}\\f0 ";
}  // namespace

// A commit's range, a few letters before the cursor to a few after, over
// none, one or two paragraph ends, with and without a selection, takes the
// text as Qt's text editor does, cursor and answers too; where the range
// reaches past the text's start or end, as the reference takes it cut
// there. Undone, the commit goes whole and only it.
TEST(EditorInputMethod, ARangeAroundTheCursorOverParagraphEnds) {
    const struct Text {
        std::string rtf;
        QString letters;
        std::vector<int> cursors;  // units from the text's start
    } texts[] = {
        {kRtfHead + "abcdef}", QStringLiteral("abcdef"), {0, 3, 6}},
        {kRtfHead + "abc\\par defgh}", QStringLiteral("abc\ndefgh"), {2, 4, 6}},
        {kRtfHead + "ab\\par\\par c\\f1\\'d6\\'d0\\f0 d}", QStringLiteral("ab\n\nc中d"), {3, 4, 6}},
        {kRtfHead + "a\\par bc\\par de}", QStringLiteral("a\nbc\nde"), {3, 5}},
    };
    TEditorAndReference both;
    QStringList faults;
    for (const Text& text : texts) {
        for (const int cursor : text.cursors) {
            for (const int selected : {0, 2}) {
                for (int from = -5; from <= 3; ++from) {
                    for (const int length : {0, 1, 2, 3, 5}) {
                        for (const QString& commit : {QStringLiteral("X"), QString()}) {
                            if (commit.isEmpty() && length == 0) continue;
                            both.Load(text.rtf, text.letters);
                            for (int i = cursor; i < text.letters.size(); ++i) both.Do(Key(Qt::Key_Left, {}));
                            for (int i = 0; i < selected && i < cursor; ++i) both.Do(Key(Qt::Key_Left, Qt::ShiftModifier));
                            const QString before = both.Text();
                            QTextCursor r = both.reference.textCursor();
                            const int at = r.selectionStart();
                            const int end = int(text.letters.size()) - (r.selectionEnd() - r.selectionStart());
                            const int first = std::clamp(at + from, 0, end);
                            const int last = std::clamp(at + from + length, first, end);
                            SendEvent(both.editor->edit, Commit(commit, from, length));
                            if (commit.isEmpty() && last == first) {
                                // Cut to nothing, the replacement still takes the selection away.
                                r.removeSelectedText();
                                both.reference.setTextCursor(r);
                            } else {
                                SendEvent(both.reference, Commit(commit, first - at, last - first));
                            }
                            const QString name = QStringLiteral("%1, cursor %2, %3 selected, commit \"%4\" over (%5, %6): ")
                                                     .arg(QString(text.letters).replace('\n', "|"))
                                                     .arg(cursor).arg(selected).arg(commit).arg(from).arg(length);
                            const QString ours = EditorState(both);
                            const QString theirs = ReferenceState(both.reference);
                            if (ours != theirs) faults << name + ours + " against " + theirs;
                            both.editor->edit.Core().Undo();
                            if (both.Text() != before) faults << name + "undone, " + both.Text() + " against " + before;
                        }
                    }
                }
            }
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " cases differ, the first:\n"
                                  << faults.mid(0, 12).join('\n').toStdString();
}

// A range in a table cell is cut at the cell's edges: it takes no letter of
// another cell nor of the text around the table.
TEST(EditorInputMethod, ARangeInACellStaysInTheCell) {
    const std::string rtf = kRtfHead + "x\\par\\trowd\\cellx3000\\cellx6000\\pard\\intbl ab\\cell cdef\\cell\\row\\pard y}";
    const struct {
        int left;  // Left keys from the text's end (after "y")
        int from, length;
        const char* text;
    } cases[] = {
        {4, 0, 0, "x|ab|cdXef|y"},     // "cd|ef"
        {4, -4, 3, "x|ab|Xdef|y"},     // reaching past the cell's start
        {4, -1, 6, "x|ab|cX|y"},       // past its end
        {8, 0, 9, "x|aX|cdef|y"},      // in the first cell, "a|b"
        {10, -3, 2, "Xx|ab|cdef|y"},   // after "x": past the text's start
        {1, -2, 3, "x|ab|cdef|X"},     // before "y", over the end after the table
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + " " + std::to_string(c.from) + " " + std::to_string(c.length));
        TShownEditor e;
        e.edit.Core().SetTextLoadFormat("RTF");
        e.edit.SetText(rtf);
        e.Key(Qt::Key_End, Qt::ControlModifier);
        for (int i = 0; i < c.left; ++i) e.Key(Qt::Key_Left);
        SendEvent(e.edit, Commit("X", c.from, c.length));
        EXPECT_EQ(e.Plain(), c.text);
    }
}

namespace {
}  // namespace

// The composition is stored nowhere: the text written while it shows is the
// text without it, and it leaves no undo step; a commit that replaces
// letters is one undo step.
TEST(EditorInputMethod, ACompositionIsNotStoredAndACommitIsOneUndoStep) {
    TShownEditor e;
    const auto send = [&](const ImStep& step) { SendEvent(e.edit, step); };
    for (const ImStep& step : Typed("Vie")) send(step);
    e.edit.Core().SetTextSaveFormat("RTF");
    const std::string rtf = e.edit.GetText();
    const size_t records = e.edit.Text().GetUndoStack().UndoList().size();
    send(Preedit(QStringLiteral("ni hao"), {Underline(0, 6), CursorAt(3)}));
    ASSERT_TRUE(e.edit.Core().PreeditLaidIn());
    EXPECT_EQ(e.edit.GetText(), rtf);
    EXPECT_EQ(e.edit.Text().GetUndoStack().UndoList().size(), records);
    EXPECT_TRUE(e.edit.Core().PreeditLaidIn()) << "laid in again after the text was written";
    EXPECT_EQ(e.edit.inputMethodQuery(Qt::ImSurroundingText).toString(), "Vie");
    EXPECT_EQ(e.edit.inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
    send(Preedit(""));
    EXPECT_EQ(e.edit.GetText(), rtf);
    e.edit.Core().Undo();
    EXPECT_EQ(e.Plain(), "Vi") << "the composition left no undo step of its own; the last commit goes alone";
    e.edit.Core().Redo();
    EXPECT_EQ(e.Plain(), "Vie");

    send(Commit(QStringLiteral("ê"), -1, 1));
    EXPECT_EQ(e.Plain(), "Viê");
    e.edit.Core().Undo();
    EXPECT_EQ(e.Plain(), "Vie") << "the replacement goes back whole, and only it";
    send(Preedit(QStringLiteral("ni")));
    send(Commit(QStringLiteral("你好")));
    EXPECT_EQ(e.Letters(), QStringLiteral("Vie你好"));
    e.edit.Core().Undo();
    EXPECT_EQ(e.Letters(), QStringLiteral("Vie"));
}

namespace {

// The caret the editor shows input methods, in the view's pixels.
QRect CaretInView(TShownEditor& e) {
    return e.edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(-e.edit.viewport()->pos());
}

// A text and a place in it, as a user gets there: `commits` committed one
// by one (each a line's letters), then `home` presses of Home or, with a
// negative count, that many presses of Left.
struct TCompositionPlace {
    const char* name;
    QStringList commits;
    int home;
    bool wrap;
    int zoom;
};

void Reach(TShownEditor& e, const TCompositionPlace& place) {
    e.edit.Core().SetWordWrap(place.wrap);
    e.edit.SetZooming(place.zoom);
    for (const QString& commit : place.commits) SendEvent(e.edit, Commit(commit));
    for (int i = 0; i < std::abs(place.home); ++i) e.Key(place.home > 0 ? Qt::Key_Home : Qt::Key_Left);
}

// Pixels of the view that differ between two pictures, the places of the
// carets aside (a caret is drawn only in the window that has the focus).
std::string ViewDifference(const QImage& a, const QImage& b, const std::vector<QRect>& carets) {
    return PixelDifference(a, QPoint(), b, carets);
}

}  // namespace

// A composition is laid into its line as Qt's own editor lays its pre-edit
// area: the screen while it shows is the screen of the same text with its
// letters committed and the cursor moved back to the input method's own,
// so the letters after it move on and wrap and none is covered; the caret
// stands at the input method's cursor, inside the view (also where the
// letters run to the view's right edge), and the window shows what a whole
// paint shows. Taken back, it leaves the window as it was.
TEST(EditorInputMethod, ACompositionIsLaidIntoItsLine) {
    const QString full = QStringLiteral("中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文");
    const TCompositionPlace places[] = {
        {"before the letters of a line", {QStringLiteral("line 5 abcdefghij")}, 1, false, 100},
        {"in a cell's letters, at twice the zoom", {QStringLiteral("abcdef")}, -3, false, 200},
        {"a line full to the view's right edge, wrapped at the window", {full, full, full}, 0, true, 100},
        {"the same, lines running past the view", {full, full, full}, 0, false, 100},
        {"before Chinese letters near the edge", {full}, -3, true, 100},
    };
    const struct {
        QString shown;
        int cursor;
    } compositions[] = {{QStringLiteral("zhong wen"), 9}, {QStringLiteral("Vi\u1EC7t"), 2}, {QStringLiteral("\u4E2D\u6587"), 1}};
    for (const TCompositionPlace& place : places) {
        for (const auto& c : compositions) {
            SCOPED_TRACE(std::string(place.name) + ", " + c.shown.toStdString());
            TShownEditor composing;
            Reach(composing, place);
            const QImage before = composing.edit.Grab();
            const QRect caretBefore = CaretInView(composing);
            SendEvent(composing.edit, Preedit(c.shown, {CursorAt(c.cursor)}));
            ASSERT_TRUE(composing.edit.Core().PreeditLaidIn());
            const QImage during = composing.edit.Grab();
            const QRect caret = CaretInView(composing);
            EXPECT_EQ(DifferenceFromAWholeRepaint(composing.edit), "");
            EXPECT_TRUE(QRect(QPoint(), composing.edit.viewport()->size()).contains(caret))
                << "the caret at " << caret.x() << ", " << caret.y();

            TShownEditor committed;
            Reach(committed, place);
            SendEvent(committed.edit, Commit(c.shown));
            for (int i = c.cursor; i < int(c.shown.size()); ++i) committed.Key(Qt::Key_Left);
            EXPECT_EQ(caret, CaretInView(committed)) << "the caret at the input method's cursor";
            EXPECT_EQ(ViewDifference(during, committed.edit.Grab(), {caret}), "")
                << "the screen is the text's with the letters in their place";

            SendEvent(composing.edit, Preedit(QString()));
            EXPECT_FALSE(composing.edit.Core().Preediting());
            EXPECT_EQ(ViewDifference(before, composing.edit.Grab(), {caretBefore, caret}), "") << "taken back";
            EXPECT_EQ(DifferenceFromAWholeRepaint(composing.edit), "");
        }
    }
}

// Qt's own editor given the same events: where the letters after the caret
// go and where the caret stands. "line 5 abcdefghij", Home and "zhongwen"
// composed with the cursor after "zho": the letters after the composition
// start where it ends, on its line, the caret stands inside it after its
// third letter, and the letters before stay.
TEST(EditorInputMethod, TheLettersAfterACompositionMoveOnAsInQtsOwnEditor) {
    const QString text = QStringLiteral("line 5 abcdefghij");
    const QString shown = QStringLiteral("zhongwen");
    const ImStep step = Preedit(shown, {Underline(0, 8), CursorAt(3)});
    // Where the composition starts and ends, the caret, and the first letter after it.
    struct TPlaces {
        int start, end, caret, after, afterLine, endLine;
    };
    QTextEdit reference;
    reference.resize(500, 300);
    reference.show();
    reference.setPlainText(QStringLiteral("ab ") + text);
    QTextCursor at = reference.textCursor();
    at.setPosition(3);
    reference.setTextCursor(at);
    const auto referenceX = [&](int position) {
        QTextLayout* layout = reference.textCursor().block().layout();
        const QTextLine line = layout->lineForTextPosition(position);
        return std::pair{int(line.cursorToX(position)), line.lineNumber()};
    };
    SendEvent(reference, step);
    const TPlaces theirs{referenceX(3).first, referenceX(11).first, reference.cursorRect().x(), referenceX(11).first,
                         referenceX(11).second, referenceX(10).second};

    TShownEditor e;
    for (const ImStep& s : Typed(QStringLiteral("ab ") + text)) SendEvent(e.edit, s);
    e.Key(Qt::Key_Home);
    for (int i = 0; i < 3; ++i) e.Key(Qt::Key_Right);
    const int firstBefore = e.PointOfChar(3).x();
    SendEvent(e.edit, step);
    const TRtEditText& t = e.edit.Text();
    const TLine* line = t.FirstPar()->firstLine;
    const TPlaces ours{e.PointOfChar(3).x(), e.PointOfChar(11).x(), CaretInView(e).x(), e.PointOfChar(11).x(),
                       line->next ? 1 : 0, 0};
    // Qt's editor: the letters after start where the composition ends, on its line.
    EXPECT_GT(theirs.after, theirs.start);
    EXPECT_EQ(theirs.afterLine, theirs.endLine);
    EXPECT_GT(theirs.caret, theirs.start);
    EXPECT_LT(theirs.caret, theirs.end);
    // Ours alike.
    EXPECT_EQ(ours.start, firstBefore) << "the letters before stay";
    EXPECT_GT(ours.after, ours.start) << "the first letter after the composition moved on";
    EXPECT_EQ(ours.afterLine, theirs.afterLine);
    EXPECT_GT(ours.caret, ours.start - 2);
    EXPECT_LT(ours.caret, ours.end - 2);
    // Both set the caret after "zho" at the same share of the composition's width.
    const double theirShare = double(theirs.caret - theirs.start) / (theirs.end - theirs.start);
    const double ourShare = double(ours.caret - (ours.start - 2)) / (ours.end - ours.start);
    EXPECT_NEAR(ourShare, theirShare, 0.12);
    EXPECT_EQ(reference.toPlainText(), QStringLiteral("ab ") + text);
    const TRtEditorCore::TPreeditAside stored(e.edit.Core());
    EXPECT_EQ(e.Letters(), QStringLiteral("ab ") + text) << "the composition is stored nowhere, as in Qt's editor";
}

// The input method's looks show as Qt's own editor shows them: an underline
// under the letters it gives one, its background and ink on the letters it
// gives them, nothing on the others; the caret is hidden where the input
// method hides its cursor.
TEST(EditorInputMethod, TheInputMethodsLooksShowOnItsLetters) {
    TShownEditor e;
    SendEvent(e.edit, Commit(QStringLiteral("ab")));
    const QImage before = e.edit.Grab();
    QTextCharFormat chosen;
    chosen.setBackground(QColor(255, 255, 0));
    chosen.setForeground(QColor(0, 0, 255));
    SendEvent(e.edit, Preedit(QStringLiteral("MMMM MMMM"), {Underline(0, 4), ImAttribute(QInputMethodEvent::TextFormat, 5, 4, chosen),
                                                            CursorAt(9, false)}));
    EXPECT_FALSE(e.edit.Core().CaretVisible()) << "the input method hid its cursor";
    const QImage during = e.edit.Grab();
    const int wordStart = e.PointOfChar(2).x() - 2;
    const int secondStart = e.PointOfChar(7).x() - 2;
    const int end = e.PointOfChar(11).x() - 2;
    int yellow = 0, blue = 0, underline = 0;
    for (int y = 0; y < during.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < during.width(); ++x) {
            const QRgb p = during.pixel(x, y);
            if (x >= secondStart && x < end) {
                yellow += p == qRgb(255, 255, 0);
                blue += qBlue(p) > 200 && qRed(p) < 100 && qGreen(p) < 100;
            }
            if (x >= wordStart && x < secondStart - 4) dark += qGray(p) < 128;
        }
        underline = std::max(underline, dark);
    }
    EXPECT_GT(yellow, 20) << "the background under the chosen letters";
    EXPECT_GT(blue, 10) << "their ink";
    EXPECT_GE(underline, secondStart - 4 - wordStart - 2) << "a row of ink under the first word";
    SendEvent(e.edit, Preedit(QString()));
    EXPECT_EQ(e.edit.Grab(), before);
}

// A composition ends when the focus goes (the input method commits what it
// takes as done first) and leaves the text as it was.
TEST(EditorInputMethod, ACompositionEndsWithTheFocus) {
    TShownEditor e;
    for (const ImStep& step : Typed("Wort")) SendEvent(e.edit, step);
    SendEvent(e.edit, Preedit(QStringLiteral("x")));
    ASSERT_TRUE(e.edit.Core().PreeditLaidIn());
    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    elsewhere.setFocus();
    QCoreApplication::processEvents();
    ASSERT_FALSE(e.edit.hasFocus());
    EXPECT_FALSE(e.edit.Core().Preediting()) << "the focus went elsewhere";
    EXPECT_EQ(e.Plain(), "Wort");
    EXPECT_EQ(e.edit.Core().CursorIndex(), 4);
}

// The look an input method is told of is the one new text takes; the length
// limit is the text's; a text that may not change takes no composition and
// no commit, and letters that may not go keep the commit that would replace
// them out (the input method would else see letters it did not put there).
TEST(EditorInputMethod, TheLookTheLimitAndTextThatMayNotChange) {
    TShownEditor e;
    e.edit.Core().SetStyleBits(afsBold, true);
    e.edit.Attributes().SetSize(14);
    const QFont font = e.edit.inputMethodQuery(Qt::ImFont).value<QFont>();
    EXPECT_EQ(font.family(), "Arial");
    EXPECT_EQ(font.pointSize(), 14);
    EXPECT_TRUE(font.bold());
    EXPECT_FALSE(font.italic());
    EXPECT_FALSE(e.edit.inputMethodQuery(Qt::ImMaximumTextLength).isValid());
    e.edit.Core().SetMaxLength(20);
    EXPECT_EQ(e.edit.inputMethodQuery(Qt::ImMaximumTextLength).toInt(), 20);
    e.edit.Core().SetMaxLength(0);

    SendEvent(e.edit, Commit("abcd"));
    e.edit.SetReadOnly(true);
    EXPECT_FALSE(e.edit.inputMethodQuery(Qt::ImEnabled).toBool());
    SendEvent(e.edit, Preedit("xy"));
    EXPECT_FALSE(e.edit.Core().Preediting());
    SendEvent(e.edit, Commit("x", -1, 1));
    EXPECT_EQ(e.Plain(), "abcd");
    e.edit.SetReadOnly(false);
    EXPECT_TRUE(e.edit.inputMethodQuery(Qt::ImEnabled).toBool());

    e.edit.Core().SelectAll();
    e.edit.Core().SetStyleBits(afsProtected, true);
    e.edit.Core().SetProtectedProp(e.edit.Core().ProtectedProp() | ppProtected);
    e.Key(Qt::Key_End, Qt::ControlModifier);
    SendEvent(e.edit, Commit("x", -2, 1));
    EXPECT_EQ(e.Plain(), "abcd");
    EXPECT_EQ(e.edit.inputMethodQuery(Qt::ImCursorPosition).toInt(), 4) << "the cursor stays where it stood";
}

// The tool bars, boxes and the program's calls take no focus: a command given
// while a composition is open works on the text without it, and the
// composition goes on. As in Qt's own editor, a look switched on (by the
// tool bar's button, the attribute control or the core) is the look of the
// letters committed next, and a text put in by the program goes in at the
// composition's place, never into its letters: the text saved and its undo
// steps hold no letter of the composition.
TEST(EditorInputMethod, CommandsDuringACompositionWorkOnTheTextWithoutIt) {
    const auto composing = [](TShownEditor& e, int cursor) {
        e.Type(QStringLiteral("abc def"));
        e.Key(Qt::Key_Home);
        for (int i = 0; i < 3; ++i) e.Key(Qt::Key_Right);
        SendEvent(e.edit, Preedit(QStringLiteral("QQQQ"), {Underline(0, 4), CursorAt(cursor)}));
        ASSERT_TRUE(e.edit.Core().PreeditLaidIn());
    };
    const std::pair<const char*, std::function<void(TShownEditor&)>> bolds[] = {
        {"the tool bar's button",
         [](TShownEditor& e) {
             uint8_t code = kRtCmdExecute;
             e.edit.Commands().ExecuteCommand(code, kRtGroupCharacter, 2, {});
         }},
        {"the attribute control", [](TShownEditor& e) { e.edit.Attributes().SetStyleBits(afsBold, true); }},
        {"the core", [](TShownEditor& e) { e.edit.Core().SetStyleBits(afsBold, true); }},
    };
    for (const auto& [road, bold] : bolds) {
        SCOPED_TRACE(road);
        TShownEditor e;
        composing(e, 4);
        bold(e);
        EXPECT_TRUE(e.edit.Core().PreeditLaidIn()) << "the composition goes on";
        SendEvent(e.edit, Commit("X"));
        ASSERT_EQ(e.Plain(), "abcX def");
        const TLine* line = e.edit.Text().FirstPar()->firstLine;
        EXPECT_TRUE(e.edit.Text().GetAttr(line, 3).style & afsBold) << "the letter committed is bold";
        EXPECT_FALSE(e.edit.Text().GetAttr(line, 2).style & afsBold);
    }
    TShownEditor e;
    composing(e, 2);
    e.edit.Core().InsertText("++X");
    e.edit.Core().SetTextSaveFormat("ANSI");
    std::string saved = e.edit.GetText();
    while (!saved.empty() && (saved.back() == '\0' || saved.back() == '\n' || saved.back() == '\r')) saved.pop_back();
    EXPECT_EQ(saved, "abc++X def");
    SendEvent(e.edit, Preedit(QString()));
    EXPECT_EQ(e.Plain(), "abc++X def");
    e.edit.Core().Undo();
    EXPECT_EQ(e.Plain(), "abc def");
}

namespace {
std::string Shown(const QRectF& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}
}  // namespace

// An input method puts its candidate window by the cursor's rectangle it
// is told (and reads the text around the cursor) whenever the editor says
// its caret moved: while the composition grows past its row's end, letter
// by letter, every rectangle told is the composition's cursor where it ends
// up (never the end of the row above, where its first letters went in before
// the line wrapped them onward), the anchor's with it, and the text told is
// the text without the composition. That rectangle is the caret of the same
// letters committed in a fresh editor, at every zoom, lines wrapped at the
// window or the page. (Pinyin: "zhongwen" and a blank nine times after
// seven short lines, then "zhonghuarenmingongheguo", shown as typed or as
// the letters it gives.)
TEST(EditorInputMethod, TheCursorRectangleToldFollowsACompositionOntoTheNextRow) {
    const QString chinese = QStringLiteral("中文中文中文中文中文中文中文中文中文");
    const QString compositions[] = {QStringLiteral("zhonghuarenmingongheguo"), QStringLiteral("中华人民共和国中华人民共和国")};
    QInputMethod& method = *QGuiApplication::inputMethod();
    const auto asked = [](QWidget& w, Qt::InputMethodQuery query) {
        QInputMethodQueryEvent event(query);
        QApplication::sendEvent(&w, &event);
        return event.value(query);
    };
    QWidget* told = nullptr;
    std::vector<std::pair<QRectF, QString>> heard;
    const QMetaObject::Connection listening = QObject::connect(&method, &QInputMethod::cursorRectangleChanged, [&] {
        if (told) heard.emplace_back(method.cursorRectangle(), asked(*told, Qt::ImSurroundingText).toString());
    });
    const struct {
        bool wrap;
        int zoom;
        int width;
    } views[] = {{true, 100, 500}, {true, 200, 500}, {true, 300, 500}, {false, 200, 1500}, {false, 300, 1500}};
    for (const auto& view : views) {
        for (const QString& composition : compositions) {
            SCOPED_TRACE(std::string(view.wrap ? "lines wrapped at the window" : "lines wrapped at the page") + ", zoom " +
                         std::to_string(view.zoom) + ", " + composition.toStdString());
            const auto reach = [&](TShownEditor& e) {
                e.edit.resize(view.width, 300);
                e.edit.Core().SetWordWrap(view.wrap);
                e.edit.SetZooming(view.zoom);
                for (int i = 0; i < 7; ++i) SendEvent(e.edit, Commit(QStringLiteral("ab%1\n").arg(i)));
                SendEvent(e.edit, Commit(chinese));
            };
            TShownEditor committed;
            reach(committed);
            TShownEditor composing;
            reach(composing);
            for (int n = 1; n <= int(composition.size()); ++n) {
                const QString shown = composition.left(n);
                SendEvent(committed.edit, Commit(composition.mid(n - 1, 1)));
                heard.clear();
                told = &composing.edit;
                SendEvent(composing.edit, Preedit(shown, {Underline(0, n), CursorAt(n)}));
                told = nullptr;
                ASSERT_TRUE(composing.edit.Core().PreeditLaidIn());
                const QRectF cursor = method.cursorRectangle();
                const QString around = asked(composing.edit, Qt::ImSurroundingText).toString();
                EXPECT_EQ(Shown(cursor), Shown(asked(committed.edit, Qt::ImCursorRectangle).toRectF())) << shown.toStdString();
                EXPECT_EQ(asked(composing.edit, Qt::ImAnchorRectangle), asked(composing.edit, Qt::ImCursorRectangle));
                EXPECT_FALSE(heard.empty()) << "the input method is told";
                for (const auto& [rectangle, text] : heard) {
                    EXPECT_EQ(Shown(rectangle), Shown(cursor)) << shown.toStdString() << ": a rectangle told on the way";
                    EXPECT_EQ(text.toStdString(), around.toStdString()) << shown.toStdString() << ": a text told on the way";
                }
                if (::testing::Test::HasFailure()) break;
            }
        }
    }
    QObject::disconnect(listening);
}

namespace {

// Where a composition with the yellow background is drawn in a picture of
// the view: the top of its first row of letters and where its first letter
// starts, the bottom of its last row and where its last letter ends (x one
// past its last pixel), read in the rows of its background (which fills its
// letters' lines) less than `rowHeight` from the top and from the bottom,
// where the letters' ink may cover its ends in some. The caret, drawn over
// it as the inverse of its pixels, counts as it.
struct TDrawnComposition {
    bool found = false;
    int top = 0, left = 0;
    int bottom = 0, right = 0;
};

TDrawnComposition DrawnComposition(const QImage& view, int rowHeight) {
    const auto ofIt = [&](int x, int y) {
        const QRgb p = view.pixel(x, y) & 0xFFFFFF;
        return p == 0xFFFF00 || p == 0x0000FF;
    };
    std::vector<int> lefts, rights;
    for (int y = 0; y < view.height(); ++y) {
        int left = -1, right = -1;
        for (int x = 0; x < view.width(); ++x) {
            if (!ofIt(x, y)) continue;
            if (left < 0) left = x;
            right = x + 1;
        }
        lefts.push_back(left);
        rights.push_back(right);
    }
    TDrawnComposition d;
    d.top = int(std::find_if(lefts.begin(), lefts.end(), [](int x) { return x >= 0; }) - lefts.begin());
    if (d.top == view.height()) return d;
    d.found = true;
    d.bottom = view.height() - 1;
    while (lefts[size_t(d.bottom)] < 0) --d.bottom;
    d.left = view.width();
    for (int y = d.top; y < d.top + rowHeight && y <= d.bottom; ++y) {
        if (lefts[size_t(y)] >= 0) d.left = std::min(d.left, lefts[size_t(y)]);
    }
    for (int y = d.bottom; y > d.bottom - rowHeight && y >= d.top; --y) d.right = std::max(d.right, rights[size_t(y)]);
    return d;
}

}  // namespace

// An input method puts its candidate window by the rectangle it was last
// told, and it reads that rectangle after each of its events: after every
// step of a composition grown letter by letter at a full line's end, which
// wraps it whole to the next row (and, on the view's last line, scrolls the
// view), the rectangle told and the rectangle answered stand where the
// composition is drawn: with the input method's cursor at its start (as
// Pinyin keeps it) at its first letter, in its row; with the cursor at its
// end after its last letter. At 100, 200 and 400 %.
TEST(EditorInputMethod, TheInputMethodIsToldWhereItsCompositionIsDrawn) {
    const QColor yellow(255, 255, 0);
    const QString composition = QStringLiteral("zhonghuarenmingongheguo");
    QInputMethod& method = *QGuiApplication::inputMethod();
    std::optional<QRect> told;
    const QMetaObject::Connection listening = QObject::connect(
        &method, &QInputMethod::cursorRectangleChanged, [&] { told = method.cursorRectangle().toRect(); });
    for (const int zoom : {100, 200, 400})
    for (const bool lastLine : {false, true})
    for (const bool cursorAtStart : {true, false}) {
        SCOPED_TRACE(std::to_string(zoom) + " %, " + (lastLine ? "on the view's last line" : "a line's end in the view") +
                     ", the input method's cursor " + (cursorAtStart ? "at its start" : "at its end"));
        TShownEditor e;
        e.edit.resize(500, 300);
        e.edit.Core().SetWordWrap(true);
        e.edit.SetZooming(zoom);
        SendEvent(e.edit, Commit(QStringLiteral("line 1\n")));
        if (lastLine) {
            for (int i = 0; i < 40 && e.edit.Core().VertPosition() == 0; ++i) SendEvent(e.edit, Commit(QStringLiteral("ab\n")));
            ASSERT_GT(e.edit.Core().VertPosition(), 0);
        }
        // Chinese letters to the line's end: the next one would wrap.
        const TParagraph* par = e.edit.Text().Cursor.par;
        for (int i = 0; i < 200 && !par->firstLine->next; ++i) SendEvent(e.edit, Commit(QStringLiteral("中")));
        ASSERT_TRUE(par->firstLine->next);
        e.Key(Qt::Key_Backspace);
        ASSERT_FALSE(par->firstLine->next);
        // The full line at the view's bottom.
        e.Key(Qt::Key_Home, Qt::ControlModifier);
        e.Key(Qt::Key_End, Qt::ControlModifier);
        told.reset();
        for (int n = 1; n <= int(composition.size()); ++n) {
            SCOPED_TRACE(composition.left(n).toStdString());
            SendEvent(e.edit, Preedit(composition.left(n), {Underline(0, n, QTextCharFormat::SingleUnderline, yellow),
                                                           CursorAt(cursorAtStart ? 0 : n)}));
            const QRect answered = CaretInView(e);
            const TDrawnComposition drawn = DrawnComposition(e.edit.Grab(), answered.height());
            ASSERT_TRUE(drawn.found) << "the composition is in view";
            const auto expectAtDrawn = [&](const QRect& caret, const char* what) {
                // The caret, shorter than the background's line, within the row.
                EXPECT_NEAR(caret.x(), cursorAtStart ? drawn.left : drawn.right, 1) << what;
                const bool inRow = cursorAtStart ? drawn.top <= caret.top() && caret.top() < drawn.top + caret.height()
                                                 : drawn.bottom - caret.height() < caret.bottom() && caret.bottom() <= drawn.bottom;
                EXPECT_TRUE(inRow) << what << " from " << caret.top() << " to " << caret.bottom() << ", the composition from "
                                   << drawn.top << " to " << drawn.bottom;
            };
            expectAtDrawn(answered, "the rectangle answered");
            ASSERT_TRUE(told) << "the input method is told";
            expectAtDrawn(told->translated(-e.edit.viewport()->pos()), "the rectangle last told");
            if (::testing::Test::HasFailure()) break;
        }
    }
    QObject::disconnect(listening);
}

// A key the input method lets through while it composes (Ctrl+B, Ctrl+G,
// Ctrl+Z, Ctrl+V, Ctrl+A, Shift+Home) works on the text without the
// composition, as in Qt's editor, and the composition stays on the screen
// until the input method ends it: laid into its line at the cursor, beside a
// selection the key made either way, the window a whole paint of the text
// with it. Text, composition and answers are Qt's editor's after the key and
// after the commit.
TEST(EditorInputMethod, KeysDuringACompositionLeaveItOnTheScreen) {
    const std::pair<int, Qt::KeyboardModifier> keys[] = {{Qt::Key_B, Qt::ControlModifier}, {Qt::Key_G, Qt::ControlModifier},
                                                         {Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier},
                                                         {Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Home, Qt::ShiftModifier}};
    for (const auto& [key, modifier] : keys) {
        SCOPED_TRACE(QKeySequence(modifier | key).toString().toStdString());
        TEditorAndReference both;
        auto* pasted = new QMimeData;
        pasted->setText(QStringLiteral("xy "));
        QApplication::clipboard()->setMimeData(pasted);
        both.Type(QStringLiteral("abc "));
        both.Do(Preedit(QStringLiteral("ni hao"), {Underline(0, 6), CursorAt(6)}));
        both.Do(Key(key, modifier));
        EXPECT_TRUE(both.editor->edit.Core().PreeditLaidIn()) << "the composition shows";
        both.ExpectSameAsReference();
        EXPECT_EQ(DifferenceFromAWholeRepaint(both.editor->edit), "");
        both.Do(Commit(QStringLiteral("你好")));
        both.ExpectSameAsReference();
        EXPECT_EQ(DifferenceFromAWholeRepaint(both.editor->edit), "");
    }
    // The rich-text component, which looks at Tab first, alike.
    TRtCustomRichText rich;
    rich.resize(500, 300);
    rich.show();
    rich.activateWindow();
    rich.setFocus();
    SendEvent(rich, Preedit(QStringLiteral("ni hao"), {Underline(0, 6), CursorAt(6)}));
    SendKey(rich, Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(rich.Core().PreeditLaidIn()) << "the composition shows in the rich-text component";
    EXPECT_EQ(QString::fromStdU16String(rich.Core().PreeditText()), QStringLiteral("ni hao"));
}

// The page keys an input method lets through while it composes (Pinyin
// does) go from where the composition starts, as without one: on the
// text's last line Page Down does nothing (on its first Page Up), and the
// commit goes where the composition stood, as in Qt's editor; from another
// line a page's walk that runs to the text's last (first) line ends at its
// end (start), the editor's rule, where Qt's editor keeps the column.
// "abc def", Enter, "ghi jkl", the cursor before "def" or "jkl", "zhong
// wen" composed (its cursor at its start or end) or not, the key, "中文"
// committed, "x".
TEST(EditorInputMethod, PageKeysDuringACompositionGoFromWhereItStarts) {
    const struct {
        const char* name;
        bool firstLine;
        int key;
        QString written;
        bool asQt;
    } cases[] = {
        {"Page Down on the last line", false, Qt::Key_PageDown, QStringLiteral("abc def\nghi 中文xjkl"), true},
        {"Page Up on the first line", true, Qt::Key_PageUp, QStringLiteral("abc 中文xdef\nghi jkl"), true},
        {"Page Down from the line above", true, Qt::Key_PageDown, QStringLiteral("abc def\nghi jkl中文x"), false},
        {"Page Up from the line below", false, Qt::Key_PageUp, QStringLiteral("中文xabc def\nghi jkl"), false},
    };
    for (const auto& c : cases)
    for (const int composed : {-1, 0, 9}) {
        SCOPED_TRACE(std::string(c.name) + (composed < 0 ? ", no composition" : ", the composition's cursor at " + std::to_string(composed)));
        TEditorAndReference both;
        both.Type(QStringLiteral("abc def"));
        both.Do(Key(Qt::Key_Return, {}));
        both.Type(QStringLiteral("ghi jkl"));
        if (c.firstLine) both.Do(Key(Qt::Key_Up, {}));
        both.Do(Key(Qt::Key_End, {}));
        for (int i = 0; i < 3; ++i) both.Do(Key(Qt::Key_Left, {}));
        if (composed >= 0) both.Do(Preedit(QStringLiteral("zhong wen"), {Underline(0, 9), CursorAt(composed)}));
        both.Do(Key(c.key, {}));
        both.Do(Commit(QStringLiteral("中文")));
        both.Type(QStringLiteral("x"));
        EXPECT_EQ(both.Text().toStdString(), c.written.toStdString());
        if (c.asQt) both.ExpectSameAsReference();
    }
}

// The core takes the events without a window (as the fuzz target of edits
// drives it), its composition laid in all the same and taken out for commits.
TEST(EditorInputMethod, TheCoreTakesEventsWithoutAWindow) {
    TRtEditorCore core;
    const auto send = [&core](const ImStep& step) {
        QInputMethodEvent event(step.preedit, step.attributes);
        if (!step.commit.isEmpty() || step.length > 0) event.setCommitString(step.commit, step.from, step.length);
        core.ApplyInputMethodEvent(event);
    };
    send(Preedit(QStringLiteral("ni"), {Underline(0, 2, QTextCharFormat::WaveUnderline, Qt::yellow), CursorAt(1)}));
    ASSERT_TRUE(core.PreeditLaidIn());
    send(Commit(QStringLiteral("你好e")));
    send(Commit(QStringLiteral("ê"), -1, 1));
    EXPECT_FALSE(core.Preediting());
    EXPECT_EQ(TextLetters(core.Text()), QStringLiteral("你好ê"));
}

// In a long paragraph the answers cover a stretch around the cursor, not
// the paragraph, and agree with each other and with the text; the cursor's
// place in the whole text stays exact (a letter of two bytes and a
// Vietnamese letter kept as base and tone mark count one each), and so do
// an anchor far from the cursor and a commit's range.
TEST(EditorInputMethod, AnswersInALongParagraphCoverTheCursorsNeighbourhood) {
    // "ab中ệ " a thousand times after a paragraph "xy": 7 bytes and 5 letters each time.
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset134 SimSun;}{\\f2\\fcharset163 Arial;}}\\f0 xy\\par ";
    QString letters;
    for (int i = 0; i < 1000; ++i) {
        rtf += "ab\\f1\\'d6\\'d0\\f2\\'ea\\'f2\\f0  ";
        letters += QStringLiteral("ab中ệ ");
    }
    rtf += "}";
    TShownEditor e;
    e.edit.Core().SetTextLoadFormat("RTF");
    e.edit.SetText(rtf);
    const auto ask = [&](Qt::InputMethodQuery q) { return e.edit.inputMethodQuery(q); };
    e.edit.Core().SetCursorIndex(3 + 7 * 500);
    const int cursor = 2500;  // in the paragraph
    ASSERT_EQ(ask(Qt::ImAbsolutePosition).toInt(), 3 + cursor);

    const QString around = ask(Qt::ImSurroundingText).toString();
    const int at = ask(Qt::ImCursorPosition).toInt();
    EXPECT_LT(around.size(), 2200) << "a bounded stretch";
    EXPECT_GE(at, 300);
    EXPECT_GE(around.size() - at, 300);
    EXPECT_EQ(around, letters.mid(cursor - at, around.size()));
    EXPECT_EQ(ask(Qt::ImAnchorPosition).toInt(), at);
    const QString before = ask(Qt::ImTextBeforeCursor).toString();
    const QString after = ask(Qt::ImTextAfterCursor).toString();
    EXPECT_TRUE(letters.left(cursor).endsWith(before)) << before.toStdString();
    EXPECT_TRUE(letters.mid(cursor).startsWith(after)) << after.toStdString();
    EXPECT_GE(before.size(), 300);
    EXPECT_GE(after.size(), 300);

    // The selection's anchor, far before the cursor in its paragraph, and in the paragraph before.
    e.edit.Core().SetSelection(3 + 7 * 50, 7 * 450);
    ASSERT_EQ(ask(Qt::ImAbsolutePosition).toInt(), 3 + cursor);
    EXPECT_EQ(ask(Qt::ImAnchorPosition).toInt(), at - (cursor - 250));
    e.edit.Core().SetSelection(1, 2 + 7 * 500);
    ASSERT_EQ(ask(Qt::ImAbsolutePosition).toInt(), 3 + cursor);
    EXPECT_EQ(ask(Qt::ImAnchorPosition).toInt(), at - (cursor + 2)) << "the anchor after \"x\"";

    e.edit.Core().SetCursorIndex(3 + 7 * 500);
    SendEvent(e.edit, Commit("Z", -2, 2));
    letters.replace(cursor - 2, 2, "Z");
    EXPECT_EQ(ask(Qt::ImAbsolutePosition).toInt(), 3 + cursor - 1);
    const QString replaced = ask(Qt::ImSurroundingText).toString();
    EXPECT_EQ(replaced, letters.mid(cursor - 1 - ask(Qt::ImCursorPosition).toInt(), replaced.size()));
}

// A composition at the start of a line at the view's top, its letters
// reaching higher than the line's: at every event its cursor is in view,
// and the window shows what a whole repaint shows.
TEST(EditorInputMethod, ACompositionAtTheViewsTopShowsWhole) {
    TShownEditor e;
    e.edit.resize(QSize(600, 400) + QSize(16, 2));
    e.edit.Core().SetWordWrap(true);
    e.edit.SetText(ReadFile(FixturePath(QStringLiteral("richtext-edits/composition-at-the-view-top.rtf"))).toStdString());
    TEditorEdits edits(e.edit);
    TEditChecks checks(e.edit);
    int32_t index = 0, start = 0, longest = -1;
    for (const TParagraph* p = e.edit.Text().FirstPar(); p; p = p->next) {
        const int32_t length = TRtRTFText::ParagraphLength(p);
        if (length > longest) std::tie(longest, start) = std::pair{length, index};
        index += length + 1;
    }
    using S = TEditStep;
    // The word "Việt" composed: left open, committed with the next begun, committed.
    const TEditStep steps[] = {{S::CursorTo, (start + 0.5) / edits.Length()}, {S::Compose, 0, 13, 0, 0, 4},
                               {S::Compose, 0, 29, 0, 0, 4}, {S::Compose, 0, 13, 0, 0, 4}, {S::Compose, 0, 5, 0, 0, 4}};
    const QRect view(QPoint(0, 0), e.edit.viewport()->size());
    for (const TEditStep& step : steps) {
        SCOPED_TRACE("composition " + std::to_string(step.count));
        EXPECT_EQ(checks.Step(edits, step, true), "");
        if (!e.edit.Core().Preediting()) continue;
        const QRect caret = e.edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(-e.edit.viewport()->pos());
        EXPECT_TRUE(view.contains(caret)) << caret.y();
    }
    EXPECT_FALSE(e.edit.Core().Preediting());
}

// A paragraph of Chinese letters whose second bytes are lead bytes too, so
// that no byte near the cursor tells where a letter starts: the stretch
// around the cursor starts and ends at letters' edges (in the middle of the
// letters, where they end before other letters, after a Latin letter among
// them and at the paragraph's end), and a commit's range counts from them.
TEST(EditorInputMethod, AnswersAmongLettersOfTwoLeadBytes) {
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset134 SimSun;}}\\f0 x\\f1 ";
    QString letters = "x";
    const auto chinese = [&](int count) {
        for (int i = 0; i < count; ++i) {
            rtf += i % 2 ? "\\'d6\\'d0" : "\\'ce\\'c4";
            letters += i % 2 ? QStringLiteral("中") : QStringLiteral("文");
        }
    };
    chinese(3000);
    rtf += "\\f0 y\\f1 ";
    letters += "y";
    chinese(10);
    rtf += "\\f0 z}";
    letters += "z";
    const struct {
        int index;  // bytes
        int unit;
        bool wide;  // the stretch reaches far before the cursor
    } places[] = {{1 + 2 * 1500, 1 + 1500, true},
                  {1 + 2 * 3000, 1 + 3000, true},
                  {1 + 2 * 3000 + 1 + 2 * 5, 1 + 3000 + 1 + 5, false},
                  {1 + 2 * 3010 + 2, 3013, false}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.unit);
        TShownEditor e;
        e.edit.Core().SetTextLoadFormat("RTF");
        e.edit.SetText(rtf);
        const auto ask = [&](Qt::InputMethodQuery q) { return e.edit.inputMethodQuery(q); };
        e.edit.Core().SetCursorIndex(place.index);
        ASSERT_EQ(ask(Qt::ImAbsolutePosition).toInt(), place.unit);
        const QString around = ask(Qt::ImSurroundingText).toString();
        const int at = ask(Qt::ImCursorPosition).toInt();
        if (place.wide) EXPECT_GE(at, 300);
        EXPECT_EQ(around, letters.mid(place.unit - at, around.size()));
        SendEvent(e.edit, Commit("Z", -8, 3));
        QString replaced = letters;
        replaced.replace(place.unit - 8, 3, "Z");
        EXPECT_EQ(e.Letters(), replaced);
    }
}

// An input method's steps in a paragraph of 12,000 double-byte letters and
// Latin words, the view 1000 x 700: commits at the cursor and over ranges
// around it, clicks between them and the focus gone and back. A letter
// committed at the end of a line broken inside a word stays on that line
// while the cursor goes to the next line's start: the line the letter went
// into is painted too. The window then shows what a whole repaint shows.
TEST(EditorInputMethod, CommitsAndClicksInALongDoubleByteParagraphPaintAsAWholePaint) {
    const std::string rtf =
        ReadFile(FixturePath(QStringLiteral("richtext-edits/a-long-double-byte-paragraph.rtf"))).toStdString();
    // The points of the clicks between the commits.
    const std::array<QPoint, 3> clicks[] = {{QPoint(434, 447), QPoint(560, 382), QPoint(29, 82)},
                                            {QPoint(527, 509), QPoint(109, 547), QPoint(912, 459)}};
    for (const auto& [first, second, third] : clicks) {
        SCOPED_TRACE(third.y());
        TShownEditor e;
        e.edit.resize(QSize(1000, 700) + QSize(16, 2));
        e.edit.SetText(rtf);
        QCoreApplication::processEvents();
        const QSize view = e.edit.viewport()->size();
        e.Click(QPoint(view.width() - 1, view.height() * 79 / 100));
        SendEvent(e.edit, Commit(QStringLiteral("ệ")));
        e.Click(first);
        SendEvent(e.edit, Commit(QStringLiteral("你好世界"), -2, 6));
        SendEvent(e.edit, Commit(QStringLiteral("中文"), 4, 4));
        e.Click(second);
        e.Click(third);
        {
            QLineEdit elsewhere;
            elsewhere.show();
            elsewhere.activateWindow();
            elsewhere.setFocus();
            QCoreApplication::processEvents();
        }
        e.edit.activateWindow();
        e.edit.setFocus();
        QCoreApplication::processEvents();
        SendEvent(e.edit, Commit(QStringLiteral("x y"), 2, 1));
        SendEvent(e.edit, Commit(QStringLiteral("ê")));
        EXPECT_EQ(DifferenceFromAWholeRepaint(e.edit), "");
    }
}

namespace {

// The line (counted from the paragraph's first) and the text's x of the
// letter at a byte of the first paragraph.
std::pair<int, int32_t> PlaceOfByte(TShownEditor& e, int32_t byte) {
    TRtEditText& t = e.edit.Text();
    TParagraph* par = t.FirstPar();
    int index = 0;
    for (TLine* line = par->firstLine; line; line = line->next, ++index) {
        if (byte < int32_t(line->Length()) || !line->next) return {index, t.CharIndexToX(par, line, byte)};
        byte -= int32_t(line->Length());
    }
    return {-1, 0};
}

}  // namespace

// A composition of Latin letters is a word: at a full line's end it wraps
// whole, as the same letters typed wrap, at every zoom (after Chinese
// letters too, where a line may end between them and a Latin word); the line ends
// before it where the letters typed end it, at each of its keys. Filler lengths around the
// first line's end put the composition's start at each place near it.
TEST(EditorInputMethod, ACompositionAtALinesEndWrapsAsTypedLetters) {
    // Two windows serve every case: a window costs more to make than a case's
    // keys. Each case starts from the text emptied by Ctrl+A and Delete, which
    // lays out as a fresh editor does (a cleared text would type in another size).
    TShownEditor composing, typed;
    const auto startAt = [](TShownEditor& e, int zoom) {
        e.Key(Qt::Key_A, Qt::ControlModifier);
        e.Key(Qt::Key_Delete);
        EXPECT_EQ(e.Letters(), QString());
        e.edit.Core().SetWordWrap(true);
        e.edit.SetZooming(zoom);
    };
    for (const QString& words : {QStringLiteral("ab cd ef gh ij kl mn op qr st uv wx yz "), QStringLiteral("中文中文中文中文")})
    for (const int zoom : {100, 200}) {
        // How many letters of filler fill the first line (a Chinese letter takes two bytes).
        startAt(composing, zoom);
        QString filler;
        while (!composing.edit.Text().FirstPar()->firstLine->next && filler.size() < 4000) {
            SendEvent(composing.edit, Commit(words));
            filler += words;
        }
        const TParagraph* probed = composing.edit.Text().FirstPar();
        const int32_t full = int32_t(int64_t(probed->firstLine->Length()) * filler.size() / TRtRTFText::ParagraphLength(probed));
        for (const QString& composed : {QStringLiteral("zhonghuarenmin"), QStringLiteral("zhong hua ren")})
        for (int32_t length = full - 10; length <= full + 2; ++length) {
            SCOPED_TRACE(composed.toStdString() + " at " + std::to_string(zoom) + " %, after " +
                         std::to_string(length) + " letters");
            startAt(composing, zoom);
            SendEvent(composing.edit, Commit(filler.left(length)));
            const int32_t start = TRtRTFText::ParagraphLength(composing.edit.Text().FirstPar());
            // As an input method shows it: a letter more at each key.
            for (int n = 1; n <= int(composed.size()); ++n) SendEvent(composing.edit, Preedit(composed.left(n)));
            ASSERT_TRUE(composing.edit.Core().PreeditLaidIn());
            const auto during = PlaceOfByte(composing, start);

            startAt(typed, zoom);
            SendEvent(typed.edit, Commit(filler.left(length)));
            for (const ImStep& s : Typed(composed)) SendEvent(typed.edit, s);
            EXPECT_EQ(during, PlaceOfByte(typed, start)) << "against the letters typed";
            // "zhong", shorter than a line, lies on one line.
            EXPECT_EQ(during.first, PlaceOfByte(typed, start + 4).first) << "the first word whole";
            SendEvent(composing.edit, Commit(composed));
            EXPECT_EQ(during, PlaceOfByte(composing, start)) << "against the letters committed";
        }
    }
}

// A composition in a right-aligned table cell, with the input method's
// background on its letters: the window shows what a whole repaint shows,
// and no pixel of the background lies left of the line's first letter.
TEST(EditorInputMethod, ACompositionInARightAlignedCellPaintsOnlyItsLetters) {
    const std::string row = "\\trowd\\cellx2000\\cellx6000\\pard\\intbl ab\\cell\\qr one\\par two\\cell\\row";
    const std::string rtf = kRtfHead + "x\\par" + row + row + "\\trowd\\cellx2000\\cellx6000\\pard\\intbl ab\\cell\\qr \\cell\\row\\pard y}";
    const QColor yellow(255, 255, 0);
    for (const int zoom : {100, 200}) {
        SCOPED_TRACE(std::to_string(zoom) + " %");
        TShownEditor e;
        e.edit.Core().SetTextLoadFormat("RTF");
        e.edit.SetZooming(zoom);
        e.edit.SetText(rtf);
        e.Key(Qt::Key_End, Qt::ControlModifier);
        for (int i = 0; i < 2; ++i) e.Key(Qt::Key_Left);  // in the last row's empty cell
        const QString composed = QStringLiteral("zhong");
        for (int n = 1; n <= int(composed.size()); ++n) {
            SendEvent(e.edit, Preedit(composed.left(n), {Underline(0, n, QTextCharFormat::SingleUnderline, yellow)}));
            EXPECT_EQ(DifferenceFromAWholeRepaint(e.edit), "") << n << " letters";
        }
        // The line's first letter: the composition's first.
        TRtEditText& t = e.edit.Text();
        TParagraph* par = t.Cursor.par;
        TLine* line = t.Cursor.line;
        const int32_t firstX = t.ScaleByZoom(t.CharIndexToX(par, line, 0) + t.LeftInset);
        const QImage shown = e.edit.Grab();
        int leftOfLine = 0, highlight = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.pixel(x, y) != yellow.rgb()) continue;
                ++highlight;
                leftOfLine += x < firstX;
            }
        }
        EXPECT_GT(highlight, 20) << "the background under the composition";
        EXPECT_EQ(leftOfLine, 0) << "background left of the line, which starts at " << firstX;
    }
}

// A composition laid in right before a mark standing alone (after a tab),
// which its last letter then takes: its letters stay together before the
// mark, the cursor after the mark (never inside a letter), and taken back it
// leaves the text as it was; committed, its last letter takes the mark as
// Unicode composes them (y and the acute: ý), the cursor after it.
TEST(EditorInputMethod, ACompositionBeforeAMarkStandingAloneComesOutWhole) {
    TShownEditor e;
    e.edit.Core().SetTextLoadFormat("RTF");
    e.edit.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset163 Arial;}}\\f0 ab\\tab{\\f1\\'ec}cd}");
    const auto bytes = [&e] { return TRtRTFText::ParagraphString(e.edit.Text().FirstPar()); };
    const auto cursorInside = [&e] { return e.edit.Text().PlaceInsideLetter(e.edit.Text().Cursor); };
    e.edit.Text().SetCursorToIndex(3);
    SendEvent(e.edit, Preedit(QStringLiteral("xy")));
    EXPECT_EQ(bytes(), "ab\txy\xec" "cd");
    EXPECT_FALSE(cursorInside());
    SendEvent(e.edit, Preedit(QString()));
    EXPECT_EQ(bytes(), "ab\t\xec" "cd");
    EXPECT_EQ(e.edit.Core().CursorIndex(), 3);
    SendEvent(e.edit, Preedit(QStringLiteral("xy")));
    SendEvent(e.edit, Commit(QStringLiteral("xy")));
    EXPECT_EQ(bytes(), "ab\tx\xfd" "cd");
    EXPECT_EQ(e.edit.Core().CursorIndex(), 5);
}

namespace {

// Where the mouse points while a composition may show: a letter of the text
// (its unit, the composition's letters not counted), a unit of the
// composition, below the text's last line or right of the composition's
// line, `at` hundredths of the view's width across; on the letter's
// `quarters` quarters from its left edge.
struct TImPoint {
    enum Kind { TextLetter, CompositionUnit, BelowText, RightOfComposition } kind = TextLetter;
    int at = 0;
    int quarters = 1;
};

// One thing the user does: the mouse (a press, a move with the button held,
// a release, a click or a double click at one point, a double click whose
// button stays held), a letter typed, the input method's composition or
// commit.
struct TImMouseStep {
    enum Kind { Press, Move, Release, Click, DoubleClick, DoubleClickHeld, Type, Compose, Commit } kind = Press;
    TImPoint point;
    QString text;
};

TImMouseStep Mouse(TImMouseStep::Kind kind, TImPoint::Kind on, int at = 0, int quarters = 1) {
    return {kind, {on, at, quarters}, {}};
}
std::vector<TImMouseStep> MouseClick(TImPoint::Kind on, int at = 0, int quarters = 1) {
    return {Mouse(TImMouseStep::Click, on, at, quarters)};
}
std::vector<TImMouseStep> MouseDoubleClick(TImPoint::Kind on, int at = 0) { return {Mouse(TImMouseStep::DoubleClick, on, at)}; }
TImMouseStep ImText(TImMouseStep::Kind kind, const QString& text) { return {kind, {}, text}; }

std::vector<TImMouseStep> Joined(std::initializer_list<std::vector<TImMouseStep>> parts) {
    std::vector<TImMouseStep> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The editor and Qt's text editor given the steps one after the other through
// the test input method, each editor its own composition.
class TImMouse {
public:
    TImMouse(TEditorAndReference& both, TTestInputMethod& method) : both_(both), method_(method) {}

    // The step given to one editor: the requests the input method heard.
    QStringList Do(const TImMouseStep& step, bool ours) {
        QWidget& target = ours ? static_cast<QWidget&>(both_.editor->edit) : both_.reference;
        QWidget& viewport = ours ? *both_.editor->edit.viewport() : *both_.reference.viewport();
        method_.SetTarget(&target);
        method_.TakeRequests();
        switch (step.kind) {
            case TImMouseStep::Type:
                for (const QChar c : step.text) SendKey(target, 0, {}, QString(c));
                break;
            case TImMouseStep::Compose: method_.Compose(step.text, int(step.text.size())); break;
            case TImMouseStep::Commit: method_.Commit(step.text); break;
            default: {
                const QPoint at = ours ? OurPoint(step.point) : TheirPoint(step.point);
                const auto send = [&](QEvent::Type type) {
                    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
                    QMouseEvent event(type, at, viewport.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                                      held, Qt::NoModifier);
                    QApplication::sendEvent(&viewport, &event);
                };
                const bool doubleClick = step.kind == TImMouseStep::DoubleClick || step.kind == TImMouseStep::DoubleClickHeld;
                if (step.kind == TImMouseStep::Press || step.kind == TImMouseStep::Click || doubleClick) {
                    send(QEvent::MouseButtonPress);
                }
                if (step.kind == TImMouseStep::Click || doubleClick) send(QEvent::MouseButtonRelease);
                if (doubleClick) send(QEvent::MouseButtonDblClick);
                if (step.kind == TImMouseStep::Move) send(QEvent::MouseMove);
                if (step.kind == TImMouseStep::Release || step.kind == TImMouseStep::DoubleClick) send(QEvent::MouseButtonRelease);
                break;
            }
        }
        return method_.TakeRequests();
    }

private:
    QPoint Below(const QWidget& viewport, int at) const { return {viewport.width() * at / 100, viewport.height() - 4}; }

    QPoint OurPoint(const TImPoint& p) {
        TRtCustomRtfEdit& edit = both_.editor->edit;
        const int start = edit.inputMethodQuery(Qt::ImAbsolutePosition).toInt();
        const int shown = both_.Preedit().size();
        switch (p.kind) {
            case TImPoint::TextLetter: return PointInLetter(edit, p.at >= start ? p.at + shown : p.at, p.quarters);
            case TImPoint::CompositionUnit: return PointInLetter(edit, start + p.at, p.quarters);
            case TImPoint::BelowText: return Below(*edit.viewport(), p.at);
            case TImPoint::RightOfComposition:
                return {edit.viewport()->width() * p.at / 100, PointInLetter(edit, start, 1).y()};
        }
        return {};
    }
    QPoint TheirPoint(const TImPoint& p) {
        QTextEdit& reference = both_.reference;
        switch (p.kind) {
            case TImPoint::TextLetter: return PointInQtLetter(reference, p.at, p.quarters);
            case TImPoint::CompositionUnit: return PointInQtLetter(reference, 0, p.quarters, p.at);
            case TImPoint::BelowText: return Below(*reference.viewport(), p.at);
            case TImPoint::RightOfComposition:
                return {reference.viewport()->width() * p.at / 100, PointInQtLetter(reference, 0, 1, 0).y()};
        }
        return {};
    }

    TEditorAndReference& both_;
    TTestInputMethod& method_;
};

}  // namespace

// The mouse while an input method composes goes where Qt's editor sends it:
// a press on the composition (its edges, the text's end below the last line
// and the places just past it as Qt's editor counts them) is the input
// method's, and its release the input method's click there, which Fcitx
// takes to commit at the composition's edges and to leave it open inside; a
// press elsewhere, a double click and a drag from the composition ask the
// input method to commit first, and what it leaves of the composition goes.
// The composition stays drawn while the input method shows it. Both editors
// take every step with an input method that commits what it shows when asked
// (Fcitx, IBus) and with one that commits nothing: the input method hears the
// same requests, and text, composition, cursor and answers are Qt's editor's
// after each step.
TEST(EditorInputMethod, ClicksAndDragsDuringACompositionGoAsInQtsEditor) {
    const TTestInputMethodScope method;
    ASSERT_TRUE(method) << "the platform took the test input method";
    using S = TImMouseStep;
    using P = TImPoint;
    const struct Case {
        const char* name;
        QString typed;  // "|" a paragraph's end
        int left;       // Left presses before the composition
        QString composed;
        std::vector<TImMouseStep> steps;
    } cases[] = {
        {"a double click on the composition, then a drag to another word", "alpha beta gamma delta", 22, "zhongwen",
         {Mouse(S::DoubleClickHeld, P::CompositionUnit, 6), Mouse(S::Move, P::TextLetter, 13),
          Mouse(S::Release, P::TextLetter, 13), ImText(S::Type, "x")}},
        {"a click below the text's last line, the composition ending it", "ab|cd", 0, "zhongwen",
         Joined({MouseClick(P::BelowText, 20), {ImText(S::Compose, "ma"), ImText(S::Commit, QStringLiteral("吗"))}})},
        {"a click below the last line, the composition before a short end", "ab|cdef", 2, "zhongwen",
         Joined({MouseClick(P::BelowText, 60), {ImText(S::Commit, QStringLiteral("中文"))}})},
        {"a click below the last line, the composition before a long end", "ab|cdefghijkl", 10, "xy",
         Joined({MouseClick(P::BelowText, 60), {ImText(S::Type, "q")}})},
        {"a click inside the composition", "abc def", 3, "xyz",
         Joined({MouseClick(P::CompositionUnit, 1), {ImText(S::Commit, "XYZ")}})},
        {"a click on the composition's first letter's left edge", "abc def", 3, "xyz",
         Joined({MouseClick(P::CompositionUnit, 0, 0), {ImText(S::Type, "q")}})},
        {"a click on the letter after the composition, left and right half", "abc def", 3, "xyz",
         Joined({MouseClick(P::TextLetter, 4, 1), MouseClick(P::TextLetter, 5, 3), {ImText(S::Type, "q")}})},
        {"a click right of the composition's line", "abc", 0, "xyz",
         Joined({MouseClick(P::RightOfComposition, 90), {ImText(S::Type, "q")}})},
        {"a click on the next paragraph's first letter", "ab|cd", 3, "zhongwen",
         Joined({MouseClick(P::TextLetter, 3, 1), {ImText(S::Type, "q")}})},
        {"a drag from the composition", "abc def ghi", 7, "xyz",
         {Mouse(S::Press, P::CompositionUnit, 1), Mouse(S::Move, P::CompositionUnit, 1, 3), Mouse(S::Move, P::TextLetter, 9),
          Mouse(S::Release, P::TextLetter, 9), ImText(S::Type, "q")}},
        {"a click elsewhere", "abc def", 3, "xyz", Joined({MouseClick(P::TextLetter, 1), {ImText(S::Type, "q")}})},
        {"a drag from elsewhere", "abc def ghi", 7, "xyz",
         {Mouse(S::Press, P::TextLetter, 1), Mouse(S::Move, P::TextLetter, 9), Mouse(S::Release, P::TextLetter, 9),
          ImText(S::Type, "q")}},
        {"a double click elsewhere", "abc def ghi", 7, "xyz", Joined({MouseDoubleClick(P::TextLetter, 9), {ImText(S::Type, "q")}})},
    };
    for (const bool committing : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (committing ? "" : ", the input method committing nothing when asked"));
            TEditorAndReference both;
            method->committingWhenAsked = committing;
            TImMouse mouse(both, *method);
            const auto forBoth = [&](const TImMouseStep& step) {
                const QStringList ours = mouse.Do(step, true);
                const QStringList theirs = mouse.Do(step, false);
                EXPECT_EQ(ours.join(", ").toStdString(), theirs.join(", ").toStdString()) << "the input method's requests";
            };
            for (const QChar c : c.typed) {
                if (c == QLatin1Char('|')) {
                    both.Do(Key(Qt::Key_Return, {}));
                } else {
                    both.Type(QString(c));
                }
            }
            for (int i = 0; i < c.left; ++i) both.Do(Key(Qt::Key_Left, {}));
            forBoth(ImText(S::Compose, c.composed));
            for (size_t i = 0; i < c.steps.size(); ++i) {
                SCOPED_TRACE("after step " + std::to_string(i + 1));
                forBoth(c.steps[i]);
                both.ExpectSameAsReference();
                EXPECT_EQ(both.editor->edit.Core().PreeditLaidIn(), !both.Preedit().isEmpty()) << "the composition drawn";
            }
        }
    }
}

// An input method places its window at the caret it is told of, and Qt's
// editor tells the cursor's place however a selection hides the caret: a
// selection made by keys tells where the same keys without Shift put it.
TEST(EditorInputMethod, TheCaretToldFollowsASelectionsMovingEnd) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, Qt::KeyboardModifiers>> before, selecting, plain;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, none = Qt::NoModifier;
    const std::vector<Case> cases = {
        {"all after the start", {{Qt::Key_Home, ctrl}}, {{Qt::Key_A, ctrl}}, {{Qt::Key_End, ctrl}}},
        {"to the end", {{Qt::Key_Home, ctrl}}, {{Qt::Key_End, ctrl | shift}}, {{Qt::Key_End, ctrl}}},
        {"back to the start", {{Qt::Key_End, ctrl}}, {{Qt::Key_Home, ctrl | shift}}, {{Qt::Key_Home, ctrl}}},
        {"a line down", {{Qt::Key_Home, ctrl}}, {{Qt::Key_Down, shift}, {Qt::Key_Right, shift}},
         {{Qt::Key_Down, none}, {Qt::Key_Right, none}}},
        {"a line up from the end", {{Qt::Key_End, ctrl}}, {{Qt::Key_Up, shift}}, {{Qt::Key_Up, none}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto told = [&](const auto& keys) {
            TShownEditor e;
            for (const QString& line : {QStringLiteral("alpha beta"), QStringLiteral("gamma delta"), QStringLiteral("epsilon")}) {
                if (!e.Letters().isEmpty()) e.Key(Qt::Key_Return);
                e.Type(line);
            }
            for (const auto& [key, modifiers] : c.before) e.Key(key, modifiers);
            for (const auto& [key, modifiers] : keys) e.Key(key, modifiers);
            return CaretInView(e);
        };
        EXPECT_EQ(told(c.selecting), told(c.plain));
    }
}
