// Plain text of one line pasted into a paragraph of text goes in as typed,
// at the cost of what it brings. On random texts, places, selections and
// clipboard texts (Latin words, letters of other code pages, Chinese
// letters, tabs, combining marks) it gives what reading it in as a
// paragraph gives: the same characters in the same looks, the same lines,
// the same picture (and the window shows it after the paste), the cursor and the look typed next, and undo and redo
// that give the same texts back. The reading way is the one an editor
// with a paste filter takes, which sees the paragraphs read.
#include "EditorFixture.h"

#include "richtext/model/Paragraph.h"
#include "richtext/model/ScribenUndoObject.h"
#include "support/WholeRepaint.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

const char16_t* const kTypedPasteWords[] = {u"word",  u"Straße", u"café", u"żółć", u"Ωμέγα", u"Жук", u"中文",
                                        u"a\tb",   u"e\u0301", u"x",     u"3,14",  u"Việt", u"\u0301"};

QString TypedPasteLine(std::mt19937& random) {
    QString text;
    const int words = 1 + int(random() % (random() % 2 ? 2 : 12));
    for (int i = 0; i < words; ++i) {
        if (i > 0 && random() % 4 != 0) text += u' ';
        text += QString::fromUtf16(kTypedPasteWords[random() % std::size(kTypedPasteWords)]);
    }
    return text;
}

// Paragraphs of words in several looks, the first long enough that a
// window's lines wrap again while the rest wait below, and one in a Chinese
// font; the cursor at a random place, sometimes with a selection or
// overwriting.
std::string TypedPasteTarget() {
    std::mt19937 random(7);
    std::string words;
    for (int i = 0; i < 500; ++i) {
        for (int n = 1 + int(random() % 9); n > 0; --n) words += char('a' + random() % 26);
        words += i % 40 == 7 ? " {\\b fett} " : i % 50 == 9 ? " {\\fs36 gro\\'df} " : " ";
    }
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset134 SimSun;}{\\f2\\froman Times New Roman;}}"
           "\\f0\\fs22 Zeile eins mit {\\b fettem} Text und " + words + "Ende\\par "
           "{\\f1 \\'d6\\'d0\\'ce\\'c4\\'d6\\'d0\\'ce\\'c4\\'d6\\'d0\\'ce\\'c4}\\par "
           "\\par "
           "{\\f2\\i kursiv} und plain\\tab mit Tab\\par}";
}

// Each line of the text laid out to its end: its characters with their
// looks and its place; each paragraph's look; the cursor and the look typed next.
std::string TypedPasteDump(TShownEditor& e) {
    TRtEditText& t = e.edit.Text();
    t.CompletePages();
    std::string s;
    for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
        s += "[" + std::to_string(p->flags & ~pfChanged) + "," + std::to_string(p->markAttr.font) + "/" +
             std::to_string(p->markAttr.size) + "]";
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (int32_t i = 0; i < int32_t(l->Length()); ++i) {
                const TAttr a = t.GetAttr(l, i);
                s += l->CharAt(uint32_t(i));
                s += "{" + std::to_string(a.font) + "," + std::to_string(a.size) + "," + std::to_string(a.style) + "," +
                     std::to_string(a.width) + "}";
            }
            s += "|" + std::to_string(l->yPos) + "\n";
        }
    }
    const TAttr& next = t.CurrentAttr;
    return s + "cursor " + std::to_string(t.GetCursorIndex()) + " look " + std::to_string(next.font) + "," +
           std::to_string(next.size) + "," + std::to_string(next.style);
}

// The first line in which two dumps differ, with its number; "" where they agree.
std::string FirstDifferentLine(const std::string& a, const std::string& b) {
    size_t from = 0;
    for (int line = 0;; ++line) {
        const size_t endA = a.find('\n', from);
        const size_t endB = b.find('\n', from);
        if (a.compare(from, endA - from, b, from, endB - from) != 0) {
            return "line " + std::to_string(line) + ":\n" + a.substr(from, endA - from) + "\n" + b.substr(from, endB - from);
        }
        if (endA == std::string::npos || endB == std::string::npos) return endA == endB ? "" : "lengths";
        from = endA + 1;
    }
}

// Whether the newest undo step's records keep what typing keeps (a stretch of text), not what reading keeps.
bool UndoneAsTyped(TShownEditor& e) {
    const auto& list = e.edit.Text().GetUndoStack().UndoList();
    if (list.empty()) return false;
    const auto* record = dynamic_cast<const TScribenUndoObject*>(list.back().get());
    return record && record->ActionKind == uakText;
}

// The window's picture without the caret, which only the editor with the focus shows.
QImage TypedPastePicture(TShownEditor& e) {
    e.edit.clearFocus();
    QCoreApplication::processEvents();
    QImage picture = e.edit.viewport()->grab().toImage();
    e.edit.setFocus();
    return picture;
}

}  // namespace

TEST(EditorTypedPaste, GivesWhatReadingTheLineInGives) {
    TShownEditor typed, read;
    // A filter that lets everything through keeps the reading way.
    read.edit.Core().OnBeforePasteEvent = [](bool&, TParagraph*&) {};
    for (TShownEditor* e : {&typed, &read}) {
        e->edit.Core().SetWordWrap(true);
        e->edit.Core().SetTextLoadFormat("RTF");
    }
    const std::string target = TypedPasteTarget();
    std::mt19937 random(20261217u);
    int typedPastes = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const QString text = TypedPasteLine(random);
        // Mostly in the long paragraph's first lines, which the window shows.
        const int32_t place = random() % 5 == 0 ? 2900 + int32_t(random() % 80) : int32_t(random() % 700);
        const int selected = random() % 4 == 0 ? 1 + int(random() % 6) : 0;
        const bool overwriting = random() % 5 == 0;
        std::string before;
        for (TShownEditor* e : {&typed, &read}) {
            e->edit.SetText(target);
            e->edit.Core().SetCursorIndex(place);
            e->Key(Qt::Key_Left);
            e->Key(Qt::Key_Right);
            for (int i = 0; i < selected; ++i) e->Key(Qt::Key_Right, Qt::ShiftModifier);
            if (overwriting) e->Key(Qt::Key_Insert);
            before = TypedPasteDump(*e);
            // By the key, or by the command.
            if (round % 2 == 0) {
                auto* data = new QMimeData;
                data->setText(text);
                QGuiApplication::clipboard()->setMimeData(data);
                e->Key(Qt::Key_V, Qt::ControlModifier);
            } else {
                QMimeData data;
                data.setText(text);
                e->edit.Core().PasteFromMime(data);
            }
        }
        const std::string what = text.toStdString() + " at " + std::to_string(place);
        typedPastes += UndoneAsTyped(typed) ? 1 : 0;
        EXPECT_FALSE(UndoneAsTyped(read));
        // The window shows what a whole paint shows.
        EXPECT_EQ(DifferenceFromAWholeRepaint(typed.edit), "") << what;
        ASSERT_EQ(FirstDifferentLine(TypedPasteDump(typed), TypedPasteDump(read)), "") << what;
        EXPECT_EQ(typed.Letters(), read.Letters());
        EXPECT_EQ(TypedPastePicture(typed), TypedPastePicture(read)) << what;
        for (TShownEditor* e : {&typed, &read}) e->Key(Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(FirstDifferentLine(TypedPasteDump(typed), TypedPasteDump(read)), "") << "undone: " << what;
        EXPECT_EQ(FirstDifferentLine(TypedPasteDump(typed), before), "") << what;
        for (TShownEditor* e : {&typed, &read}) e->Key(Qt::Key_Y, Qt::ControlModifier);
        ASSERT_EQ(FirstDifferentLine(TypedPasteDump(typed), TypedPasteDump(read)), "") << "redone: " << what;
        EXPECT_EQ(TypedPastePicture(typed), TypedPastePicture(read)) << "redone: " << what;
    }
    EXPECT_GT(typedPastes, 25);
}
