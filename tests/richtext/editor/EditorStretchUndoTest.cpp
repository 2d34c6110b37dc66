// A key's undo record keeps the stretch of the paragraph the key changed,
// not all of its characters, and an input method's commit is compared with
// the text before it over that stretch alone. Random keys, deletions,
// commits (over ranges, and of the letters already there), selections
// typed over, moves, undo and redo in texts of long paragraphs of Latin,
// Vietnamese and Chinese letters, in two editors side by side: one with
// the shortcuts, one that records whole paragraphs, takes their state
// before a commit and wraps a paragraph whole after a deletion within it
// (as of a commit's range). After every step both hold the same characters with
// their attributes, lines, cursor and undo steps, and the layout is what a
// whole layout gives (also where lines wrap at the window, where a key lays
// out its paragraph alone rather than the whole text).
#include "EditorFixture.h"
#include "support/WholeLayout.h"

#include "richtext/model/RtUndoStack.h"

#include <gtest/gtest.h>

#include <QtGui/QInputMethodEvent>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <sstream>
#include <string>

// Named: the test sources are compiled together.
namespace stretchundo {

enum class TScript { latin, vietnamese, chinese };

// Paragraphs of words in the script (Chinese without blanks), a few of them
// long, some words bold or in another size.
std::string RandomText(TScript script, std::mt19937& random) {
    std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset134 SimSun;}}\\f0\\fs20 ";
    const int paragraphs = 1 + int(random() % 4);
    for (int p = 0; p < paragraphs; ++p) {
        const int words = random() % 3 == 0 ? 20 + int(random() % 300) : int(random() % 12);
        if (script == TScript::chinese) rtf += "\\f1 ";
        for (int w = 0; w < words; ++w) {
            const uint32_t look = random() % 10;
            if (look == 0) rtf += "{\\b ";
            if (look == 1) rtf += "{\\fs32 ";
            const int letters = 1 + int(random() % 8);
            for (int i = 0; i < letters; ++i) {
                if (script == TScript::chinese) {
                    char bytes[16];
                    std::snprintf(bytes, sizeof bytes, "\\'%02x\\'%02x", 0xB0 + int(random() % 39), 0xA1 + int(random() % 94));
                    rtf += bytes;
                } else if (script == TScript::vietnamese && random() % 2) {
                    static const char* const kLetters[] = {"\\u7879?", "\\u7871?", "\\u432?", "\\u417?", "\\u7899?"};
                    rtf += kLetters[random() % std::size(kLetters)];
                } else {
                    rtf += char('a' + random() % 26);
                }
            }
            if (look <= 1) rtf += "}";
            if (script != TScript::chinese) rtf += " ";
        }
        rtf += "\\par\\pard\\f0 ";
    }
    return rtf + "}";
}

// The characters with their attributes, the lines, the cursor and the undo steps.
std::string DescribedWithUndo(TRtEditText& t) {
    t.CompletePages();
    std::ostringstream out;
    for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
        out << "P" << p->index << " f" << (p->flags & ~pfChanged) << " m" << p->markAttr.size << "/"
            << int(p->markAttr.font) << "/" << p->markAttr.style << "\n";
        for (const TLine* l = p->firstLine; l; l = l->next) {
            out << " L" << l->Length() << " y" << l->yPos << " h" << l->height << " b" << l->baseLine << ":";
            for (uint32_t i = 0; i <= l->Length() && i < l->Capacity(); ++i) {
                const TAttr a = t.GetAttr(l, int32_t(i));
                out << ' ' << (i < l->Length() ? int(uint8_t(l->CharAt(i))) : -1) << '.' << a.style << '.'
                    << int(a.font) << '.' << int(a.size) << '.' << a.width;
            }
            out << "\n";
        }
    }
    TRtUndoStack& undo = t.GetUndoStack();
    out << "cursor " << t.GetCursorIndex() << " undo " << undo.UndoGroupCount() << " redo " << undo.RedoList().size();
    return out.str();
}

struct TStretchUndoSide : TShownEditor {
    explicit TStretchUndoSide(bool shortcuts) {
        edit.resize(400, 300);
        edit.Text().StretchRecords = shortcuts;
        edit.Core().StepComparedByRecord = shortcuts;
        edit.Text().DeletionWrapsFromItsPlace = shortcuts;
    }
};

void Commit(TStretchUndoSide& side, const QString& text, int from, int length) {
    QInputMethodEvent event(QString(), {});
    event.setCommitString(text, from, length);
    QApplication::sendEvent(&side.edit, &event);
}

QString Letter(TScript script, std::mt19937& random) {
    static const char16_t kLatin[] = u"xyé ";
    static const char16_t kVietnamese[] = u"aệếươ ";
    static const char16_t kChinese[] = u"中文你好";
    switch (script) {
    case TScript::chinese: return QString(QChar(kChinese[random() % 4]));
    case TScript::vietnamese: return QString(QChar(kVietnamese[random() % 6]));
    default: return QString(QChar(kLatin[random() % 4]));
    }
}

// The letters around the cursor (up to `before` of them before it, which
// become how many there were), as an input method reads them to commit
// them again.
QString AroundCursor(TStretchUndoSide& side, int& before, int after) {
    const QString text = side.edit.Core().InputMethodQuery(Qt::ImSurroundingText).toString();
    const int at = side.edit.Core().InputMethodQuery(Qt::ImCursorPosition).toInt();
    const int from = std::max(0, at - before);
    before = at - from;
    return text.mid(from, std::min(int(text.size()), at + after) - from);
}

TEST(StretchUndo, KeysCommitsUndoAndRedoGiveWhatWholeParagraphRecordsGive) {
    constexpr int kSteps = 50;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        std::mt19937 random(seed);
        const auto script = TScript(seed % 3);
        const std::string rtf = RandomText(script, random);
        TStretchUndoSide fast(true);
        TStretchUndoSide plain(false);
        // Every other text wraps at the window, as a text dialog does: a key lays out its paragraph alone there too.
        const bool wrapAtWindow = seed % 2 == 0;
        for (TStretchUndoSide* side : {&fast, &plain}) {
            side->edit.Core().SetWordWrap(wrapAtWindow);
            side->edit.Core().SetTextLoadFormat("RTF");
            side->edit.SetText(rtf);
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(DescribedWithUndo(fast.edit.Text()), DescribedWithUndo(plain.edit.Text())) << "seed " << seed;
        for (int step = 0; step < kSteps; ++step) {
            std::string what;
            const auto both = [&](const std::function<void(TStretchUndoSide&)>& act) {
                act(fast);
                act(plain);
                QCoreApplication::processEvents();
            };
            const uint32_t kind = random() % 20;
            if (kind < 2) {
                const int32_t at = int32_t(random() % uint32_t(TextLength(fast.edit.Text()) + 1));
                what = "cursor to " + std::to_string(at);
                both([&](TStretchUndoSide& s) {
                    s.edit.Core().SetCursorIndex(at);
                    s.Key(Qt::Key_Left);
                    s.Key(Qt::Key_Right);
                });
            } else if (kind < 8) {
                QString letters = Letter(script, random);
                for (int more = random() % 3 ? 0 : int(random() % 40); more > 0; --more) letters += Letter(script, random);
                what = std::to_string(letters.size()) + " letters";
                both([&](TStretchUndoSide& s) { s.Type(letters); });
            } else if (kind < 10) {
                // A run of them, one undo step reaching back past what the step's record first kept.
                const int keys = random() % 2 ? 1 : 1 + int(random() % 40);
                what = std::to_string(keys) + " backspace";
                both([&](TStretchUndoSide& s) {
                    for (int k = 0; k < keys; ++k) s.Key(Qt::Key_Backspace);
                });
            } else if (kind < 11) {
                const int keys = random() % 2 ? 1 : 1 + int(random() % 40);
                what = std::to_string(keys) + " delete";
                both([&](TStretchUndoSide& s) {
                    for (int k = 0; k < keys; ++k) s.Key(Qt::Key_Delete);
                });
            } else if (kind < 13) {
                // A commit, over letters before or after the cursor or none; of
                // nothing, it only takes its range away.
                const int from = -int(random() % 3);
                const int length = int(random() % 4);
                QString letters = Letter(script, random) + (random() % 2 ? Letter(script, random) : QString());
                if (random() % 4 == 0) letters.clear();
                what = "commit over " + std::to_string(from) + "," + std::to_string(length);
                both([&](TStretchUndoSide& s) { Commit(s, letters, from, length); });
            } else if (kind < 14) {
                // The letters around the cursor committed again over themselves: no undo step.
                int before = int(random() % 3);
                const int after = int(random() % 3);
                const QString again = AroundCursor(fast, before, after);
                what = "commit of the letters there";
                both([&](TStretchUndoSide& s) { Commit(s, again, -before, int(again.size())); });
            } else if (kind < 15) {
                // Typed over, or deleted by Backspace.
                const int selected = 1 + int(random() % 12);
                const bool typedOver = random() % 2;
                what = std::to_string(selected) + (typedOver ? " letters selected and typed over" : " letters selected and deleted");
                both([&](TStretchUndoSide& s) {
                    for (int k = 0; k < selected; ++k) s.Key(Qt::Key_Left, Qt::ShiftModifier);
                });
                const QString letter = Letter(script, random);
                both([&](TStretchUndoSide& s) {
                    if (typedOver) {
                        s.Type(letter);
                    } else {
                        s.Key(Qt::Key_Backspace);
                    }
                });
            } else if (kind < 18) {
                what = "undo";
                both([&](TStretchUndoSide& s) { s.Key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a")); });
            } else {
                what = "redo";
                both([&](TStretchUndoSide& s) { s.Key(Qt::Key_Y, Qt::ControlModifier, QStringLiteral("\x19")); });
            }
            ASSERT_EQ(DescribedWithUndo(fast.edit.Text()), DescribedWithUndo(plain.edit.Text()))
                << "seed " << seed << ", step " << step << ": " << what;
            ASSERT_EQ(DifferenceFromAWholeLayout(fast.edit.Text()), "") << "seed " << seed << ", step " << step << ": " << what;
        }
    }
}

// Letters committed over those before the cursor, then the rest typed, joining
// the commit's step: where they give the letters back the step goes, in the
// editor that compares with the commit's record as in the one that took the
// paragraph's state before it.
TEST(StretchUndo, LettersTypedAfterACommitThatGiveTheTextBackMakeNoStep) {
    struct TCase {
        const char* name;
        QString committed;
        QString typed;
        int stepsAdded;
    };
    const TCase cases[] = {
        {"the letters given back", QStringLiteral("a"), QStringLiteral("b"), 0},
        {"other letters", QStringLiteral("a"), QStringLiteral("c"), 1},
        {"the letters given back, then one more", QStringLiteral("a"), QStringLiteral("bz"), 1},
    };
    const std::string rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 " + std::string(300, 'x') + "ab" + std::string(300, 'y') + "\\par}";
    for (const TCase& c : cases) {
        TStretchUndoSide fast(true);
        TStretchUndoSide plain(false);
        for (TStretchUndoSide* side : {&fast, &plain}) {
            side->edit.Core().SetTextLoadFormat("RTF");
            side->edit.SetText(rtf);
            side->edit.Core().SetCursorIndex(302);
            side->Type(QStringLiteral("q"));
            side->Key(Qt::Key_Backspace);
            side->Key(Qt::Key_Left);
            side->Key(Qt::Key_Right);
        }
        const int32_t before = fast.edit.Text().GetUndoStack().UndoGroupCount();
        for (TStretchUndoSide* side : {&fast, &plain}) {
            Commit(*side, c.committed, -2, 2);
            side->Type(c.typed);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(fast.edit.Text().GetUndoStack().UndoGroupCount(), before + c.stepsAdded) << c.name;
        EXPECT_EQ(DescribedWithUndo(fast.edit.Text()), DescribedWithUndo(plain.edit.Text())) << c.name;
    }
}

}  // namespace stretchundo
