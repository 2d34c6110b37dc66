// The places a text keeps of its long paragraphs' lines (TLineStarts: where
// a line starts, which line holds an offset, the paragraph's length) against
// a walk over the lines, after random keys, deletions, input-method steps,
// pastes, paragraph ends and moves in long paragraphs of Latin words, one
// Latin word and a run of Chinese letters, wrapped at the window; and the
// cursor's place in the whole text that an input method asks for, counted
// from the letters kept before such lines, against a count from the start.

#include "EditorFixture.h"

#include "richtext/editor/RtUtf16View.h"
#include "richtext/model/LineStarts.h"
#include "richtext/model/RtLetterEdges.h"

#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QTextCharFormat>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

std::string KeptPlacesParagraph(int shape, int letters, std::mt19937& random) {
    std::string text;
    for (int i = 0; i < letters; ++i) {
        if (shape == 2) {
            char bytes[16];
            std::snprintf(bytes, sizeof bytes, "\\'%02x\\'%02x", 0xB0 + int(random() % 39), 0xA1 + int(random() % 94));
            text += bytes;
        } else if (shape == 0 && random() % 6 == 0) {
            text += ' ';
        } else {
            text += char('a' + random() % 26);
        }
    }
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset134 SimSun;}}\\f0\\fs22 "
           "a short paragraph\\par " + std::string(shape == 2 ? "\\f1 " : "") + text + "\\par\\pard\\f0 after it\\par}";
}

// A long paragraph between two short ones, wrapped at the window.
void ShowKeptPlacesParagraph(TShownEditor& s, int shape, int letters, std::mt19937& random) {
    s.edit.Core().SetWordWrap(true);
    s.edit.Core().SetTextLoadFormat("RTF");
    s.edit.SetText(KeptPlacesParagraph(shape, letters, random));
    QCoreApplication::processEvents();
}

// The text's own answers are compared with walks here, not the checked ones.
struct TUncheckedPlaces {
    const bool was = TLineStarts::Checking();
    TUncheckedPlaces() { TLineStarts::SetChecking(false); }
    ~TUncheckedPlaces() { TLineStarts::SetChecking(was); }
    TUncheckedPlaces(const TUncheckedPlaces&) = delete;
    TUncheckedPlaces& operator=(const TUncheckedPlaces&) = delete;
};

void Compose(TRtCustomRtfEdit& edit, const QString& shown) {
    QList<QInputMethodEvent::Attribute> looks;
    if (!shown.isEmpty()) {
        QTextCharFormat underlined;
        underlined.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        looks = {{QInputMethodEvent::TextFormat, 0, int(shown.size()), underlined},
                 {QInputMethodEvent::Cursor, int(shown.size()), 1, QVariant()}};
    }
    QInputMethodEvent event(shown, looks);
    QApplication::sendEvent(&edit, &event);
}

// Every paragraph's length, and every line's start and the line found for
// places in it, as the text answers them against a walk; "" where all agree.
std::string KeptAgainstWalk(const TRtEditText& t, std::mt19937& random) {
    for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
        std::vector<const TLine*> lines;
        std::vector<int32_t> starts;
        int32_t length = 0;
        for (const TLine* l = p->firstLine; l; l = l->next) {
            lines.push_back(l);
            starts.push_back(length);
            length += int32_t(l->Length());
        }
        const std::string where = "paragraph " + std::to_string(p->index);
        if (TRtRTFText::ParagraphLength(p) != length) return where + ": length";
        // Some lines asked at random, the kept ones among them, and their
        // places: so that the text keeps a few, as a user's edits leave it.
        for (int n = 0; n < 6 && !lines.empty(); ++n) {
            const size_t i = random() % lines.size();
            if (TRtRTFText::OffsetInParagraph(p, lines[i], 0) != starts[i]) return where + ": start of line " + std::to_string(i);
            int32_t offset = starts[i] + int32_t(random() % (lines[i]->Length() + 1));
            const int32_t asked = offset;
            const TLine* found = TRtRTFText::LocateInParagraph(p, offset);
            size_t first = 0;  // the first line whose end reaches the place
            while (first + 1 < lines.size() && starts[first] + int32_t(lines[first]->Length()) < asked) ++first;
            if (found != lines[first] || offset != asked - starts[first]) return where + ": line of offset " + std::to_string(asked);
        }
    }
    return "";
}

}  // namespace

TEST(KeptLineStarts, AnswerAsAWalkOverTheLinesAfterRandomEditsInLongParagraphs) {
    const TUncheckedPlaces unchecked;
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted words here"));
    for (int shape = 0; shape < 3; ++shape) {
        std::mt19937 random(101 + uint32_t(shape));
        TShownEditor s;
        ShowKeptPlacesParagraph(s, shape, 6000, random);
        const QString letter = shape == 2 ? QStringLiteral("\u4E2D") : QStringLiteral("x");
        const int32_t head = int32_t(std::string("a short paragraph").size()) + 1;
        for (int step = 0; step < 90; ++step) {
            const uint32_t kind = random() % 12;
            std::string what;
            if (kind < 2) {
                const int32_t length = TRtRTFText::ParagraphLength(s.edit.Text().FirstPar()->next);
                const int32_t at = head + int32_t(random() % uint32_t(length)) / 2 * 2;
                what = "cursor to " + std::to_string(at);
                s.edit.Core().SetCursorIndex(at);
                s.Key(Qt::Key_Right);
            } else if (kind < 5) {
                what = "letter";
                s.Type(letter);
            } else if (kind < 6) {
                what = "backspace";
                s.Key(Qt::Key_Backspace);
            } else if (kind < 7) {
                what = "delete";
                s.Key(Qt::Key_Delete);
            } else if (kind < 8) {
                what = "composition shown, grown, committed";
                Compose(s.edit, QStringLiteral("a"));
                Compose(s.edit, QStringLiteral("ab"));
                s.Commit(letter);
            } else if (kind < 9) {
                what = "letters selected and deleted";
                for (int i = 0; i < 4; ++i) s.Key(Qt::Key_Right, Qt::ShiftModifier);
                s.Key(Qt::Key_Delete);
            } else if (kind < 10) {
                what = "paste";
                s.Key(Qt::Key_V, Qt::ControlModifier);
            } else if (kind < 11) {
                what = "undo";
                s.Key(Qt::Key_Z, Qt::ControlModifier);
            } else {
                what = random() % 2 ? "paragraph end" : "a window further down";
                if (what == "paragraph end") {
                    s.Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                } else {
                    s.edit.Text().VertScrollRequest(3, 0);
                }
            }
            QCoreApplication::processEvents();
            // The cursor's place in the whole text, counted from the lines
            // whose counts were kept over the edits since the last question
            // (the questions about other paragraphs below keep none).
            const TRtEditText& t = s.edit.Text();
            const qlonglong walked = TRtUtf16View::UnitsBetween(t, TRtUtf16View::ParagraphStartOf(t.FirstPar()), t.Cursor);
            ASSERT_EQ(s.edit.Core().InputMethodQuery(Qt::ImAbsolutePosition).toLongLong(), walked)
                << "shape " << shape << ", step " << step << ": " << what;
            // And at places before and after it, where counts kept before
            // the edit may stand (a letter's edge each).
            TParagraph* const longPar = t.FirstPar()->next;
            for (int n = 0; n < 3; ++n) {
                const TRtPosition place =
                    TRtUtf16View::PositionAt(longPar, int32_t(random() % uint32_t(TRtRTFText::ParagraphLength(longPar) + 1)));
                if (TRtLetterEdges::PartsLetter(t, place.line, place.offset)) continue;
                ASSERT_EQ(TRtUtf16View::UnitsFromTextStart(t, place),
                          TRtUtf16View::UnitsBetween(t, TRtUtf16View::ParagraphStartOf(t.FirstPar()), place))
                    << "shape " << shape << ", step " << step << ": " << what << ", place " << n;
            }
            if (step % 3 == 2) {
                ASSERT_EQ(KeptAgainstWalk(s.edit.Text(), random), "") << "shape " << shape << ", step " << step << ": " << what;
            }
        }
    }
}

// Letters put into and taken out of one line move the kept starts of the
// lines after it (and the paragraph's length), not those before it nor its own.
TEST(KeptLineStarts, FollowLettersPutInAndTakenOutOfALine) {
    const TUncheckedPlaces unchecked;
    std::mt19937 random(5);
    TShownEditor s;
    ShowKeptPlacesParagraph(s, 0, 4000, random);
    TRtEditText& t = s.edit.Text();
    TParagraph* par = t.FirstPar()->next;
    std::vector<TLine*> lines;
    for (TLine* l = par->firstLine; l; l = l->next) lines.push_back(l);
    ASSERT_GT(lines.size(), 20u);
    for (const int32_t delta : {3, -2, 5, -4}) {
        // Lines before, at and after the one changed kept, then letters put in or taken out of its middle.
        TLine* changed = lines[10];
        const std::vector<size_t> asked{4, 10, 15, 18};
        for (const size_t i : asked) TRtRTFText::OffsetInParagraph(par, lines[i], 0);
        TRtRTFText::ParagraphLength(par);
        const int32_t at = int32_t(changed->Length() / 2);
        if (delta > 0) {
            t.ReplaceText(par, changed, nullptr, delta, "abcde", 0, at);
        } else {
            t.ReplaceText(par, changed, nullptr, 0, "", -delta, at);
        }
        for (const size_t i : asked) {
            int32_t walked = 0;
            for (const TLine* l = par->firstLine; l != lines[i]; l = l->next) walked += int32_t(l->Length());
            ASSERT_EQ(TRtRTFText::OffsetInParagraph(par, lines[i], 0), walked) << "delta " << delta << ", line " << i;
        }
        ASSERT_EQ(KeptAgainstWalk(t, random), "") << "delta " << delta;
    }
}

// A count of what lies before an offset is kept while no letter before the
// offset changes: letters put into or taken out of a line before it (or at
// it, where they may pair with the letter before) leave it to a new count;
// letters after it, and a wrap, keep it.
TEST(KeptLineStarts, KeepCountsOnlyWhileNoLetterBeforeThemChanges) {
    const TUncheckedPlaces unchecked;
    std::mt19937 random(9);
    TShownEditor s;
    ShowKeptPlacesParagraph(s, 0, 6000, random);
    TRtEditText& t = s.edit.Text();
    TParagraph* par = t.FirstPar()->next;
    const struct {
        int32_t at;
        int32_t delta;
        bool kept;
    } cases[] = {{1000, 3, false}, {1000, -2, false}, {3000, 2, false}, {3000, -1, false}, {3001, 4, true}, {5000, -3, true}};
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.delta) + " at " + std::to_string(c.at);
        TRtRTFText::ParagraphLength(par);
        TLineStarts::KeepCountBefore(par, 3000, 1234);
        int32_t at = c.at;
        TLine* line = TRtRTFText::LocateInParagraph(par, at);
        if (c.delta > 0) {
            t.ReplaceText(par, line, nullptr, c.delta, "abcde", 0, at);
        } else {
            t.ReplaceText(par, line, nullptr, 0, "", -c.delta, at);
        }
        int32_t from = 0;
        int64_t count = 0;
        const bool found = TLineStarts::CountBefore(par, 3000, from, count);
        EXPECT_EQ(found && from == 3000 && count == 1234, c.kept) << what;
        // A wrap breaks lines anew but changes no letter.
        uint8_t change = 0;
        t.WrapParagraph(par, false, change);
        EXPECT_EQ(TLineStarts::CountBefore(par, 3000, from, count) && from == 3000, c.kept) << what << ", wrapped";
    }
}
