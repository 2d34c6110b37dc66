// The places a text keeps of its long paragraphs' lines (TLineStarts: where
// a line starts, which line holds an offset, the paragraph's length) against
// a walk over the lines, after random keys, deletions, input-method steps,
// pastes, paragraph ends and moves in long paragraphs of Latin words, one
// Latin word and a run of Chinese letters, wrapped at the window.

#include "EditorFixture.h"

#include "richtext/model/LineStarts.h"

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
    // The text's own answers are compared here, not the checked ones.
    struct TUnchecked {
        const bool was = TLineStarts::Checking();
        TUnchecked() { TLineStarts::SetChecking(false); }
        ~TUnchecked() { TLineStarts::SetChecking(was); }
    } unchecked;
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted words here"));
    for (int shape = 0; shape < 3; ++shape) {
        std::mt19937 random(101 + uint32_t(shape));
        TShownEditor s;
        s.edit.Core().SetWordWrap(true);
        s.edit.Core().SetTextLoadFormat("RTF");
        s.edit.SetText(KeptPlacesParagraph(shape, 6000, random));
        QCoreApplication::processEvents();
        const QString letter = shape == 2 ? QStringLiteral("\u4E2D") : QStringLiteral("x");
        const int32_t head = int32_t(std::string("a short paragraph").size()) + 1;
        for (int step = 0; step < 60; ++step) {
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
            ASSERT_EQ(KeptAgainstWalk(s.edit.Text(), random), "") << "shape " << shape << ", step " << step << ": " << what;
        }
    }
}

// Letters put into and taken out of one line move the kept starts of the
// lines after it (and the paragraph's length), not those before it nor its own.
TEST(KeptLineStarts, FollowLettersPutInAndTakenOutOfALine) {
    struct TUnchecked {
        const bool was = TLineStarts::Checking();
        TUnchecked() { TLineStarts::SetChecking(false); }
        ~TUnchecked() { TLineStarts::SetChecking(was); }
    } unchecked;
    std::mt19937 random(5);
    TShownEditor s;
    s.edit.Core().SetWordWrap(true);
    s.edit.Core().SetTextLoadFormat("RTF");
    s.edit.SetText(KeptPlacesParagraph(0, 4000, random));
    QCoreApplication::processEvents();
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
