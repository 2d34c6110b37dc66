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

#include <algorithm>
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

// The pieces of a paragraph, in order.
std::vector<TLine*> PiecesOf(TParagraph* par) {
    std::vector<TLine*> lines;
    for (TLine* l = par->firstLine; l; l = l->next) lines.push_back(l);
    return lines;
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

// The UTF-16 units before a place, every byte of the text read from its
// start as TRtLetterEdges reads it (each paragraph end one).
int64_t UnitsReadByteByByte(const TRtEditText& t, const TRtPosition& at) {
    int64_t units = 0;
    for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
        TRtLetterEdges edges(t);
        for (const TLine* l = p->firstLine; l; l = l->next) {
            const uint32_t end = l == at.line ? uint32_t(at.offset) : l->Length();
            for (uint32_t i = 0; i < end; ++i) {
                const auto byte = uint8_t(l->CharAt(i));
                units += (l->HasAttrs() ? edges.Starts(byte, l->FormatAt(i)) : edges.StartsPlain(byte)) ? 1 : 0;
            }
            if (l == at.line) return units;
        }
        ++units;
    }
    return units;
}

// Whether the byte at a place is no letter's first, its paragraph's bytes
// read from the start up to it as TRtLetterEdges reads them (false at the
// paragraph's end).
bool PartsLetterReadByteByByte(const TRtEditText& t, const TRtPosition& at) {
    TRtLetterEdges edges(t);
    bool reached = false;
    for (const TLine* l = at.par->firstLine; l; l = l->next) {
        reached = reached || l == at.line;
        for (uint32_t i = 0; i < l->Length(); ++i) {
            const auto byte = uint8_t(l->CharAt(i));
            const bool starts = l->HasAttrs() ? edges.Starts(byte, l->FormatAt(i)) : edges.StartsPlain(byte);
            if (reached && (l != at.line || i >= uint32_t(at.offset))) return !starts;
        }
    }
    return false;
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
                what = random() % 2 ? "paste" : "a bold letter";
                if (what == "paste") {
                    s.Key(Qt::Key_V, Qt::ControlModifier);
                } else {
                    // (A letter of another look: the letters of two bytes before it pair up to it.)
                    s.Key(Qt::Key_B, Qt::ControlModifier);
                    s.Type(letter);
                    s.Key(Qt::Key_B, Qt::ControlModifier);
                }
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
            ASSERT_EQ(walked, UnitsReadByteByByte(t, t.Cursor)) << "shape " << shape << ", step " << step << ": " << what;
            // And at places before and after it, where counts kept before
            // the edit may stand (a letter's edge each), and at places near
            // it, where the letters are read from a line known to start one:
            // whether they part a letter, read byte by byte from the
            // paragraph's start.
            const TRtPosition cursor = t.Cursor;
            const int32_t cursorOffset = TRtRTFText::OffsetInParagraph(cursor.par, cursor.line, cursor.offset);
            for (int n = 0; n < 6; ++n) {
                TParagraph* const par = n < 3 ? t.FirstPar()->next : cursor.par;
                const int32_t length = TRtRTFText::ParagraphLength(par);
                const int32_t near = std::clamp(cursorOffset - 1200 + int32_t(random() % 2400), 0, length);
                const TRtPosition place =
                    TRtUtf16View::PositionAt(par, n < 3 ? int32_t(random() % uint32_t(length + 1)) : near);
                const std::string where = "shape " + std::to_string(shape) + ", step " + std::to_string(step) + ": " +
                                          what + ", place " + std::to_string(n);
                const bool parts = TRtLetterEdges::PartsLetter(t, place.line, place.offset);
                ASSERT_EQ(parts, PartsLetterReadByteByByte(t, place)) << where;
                if (parts) continue;
                const int64_t read = UnitsReadByteByByte(t, place);
                ASSERT_EQ(TRtUtf16View::UnitsFromTextStart(t, place), read) << where;
                ASSERT_EQ(TRtUtf16View::UnitsBetween(t, TRtUtf16View::ParagraphStartOf(t.FirstPar()), place), read) << where;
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
    const std::vector<TLine*> lines = PiecesOf(par);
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

// A count dropped by a letter put in or taken out at its offset leaves its
// place to the next count kept: the counts kept before it stay, however
// often an input method's composition comes and goes there.
TEST(KeptLineStarts, CountsBeforeAnEditStayWhileTheEditsOwnCountComesAndGoes) {
    const TUncheckedPlaces unchecked;
    std::mt19937 random(13);
    TShownEditor s;
    ShowKeptPlacesParagraph(s, 0, 6000, random);
    TRtEditText& t = s.edit.Text();
    TParagraph* par = t.FirstPar()->next;
    TRtRTFText::ParagraphLength(par);
    TLineStarts::KeepCountBefore(par, 1000, 11);
    TLineStarts::KeepCountBefore(par, 2000, 22);
    for (int round = 0; round < 6; ++round) {
        TLineStarts::KeepCountBefore(par, 3000, 33);
        int32_t at = 3000;
        TLine* line = TRtRTFText::LocateInParagraph(par, at);
        t.ReplaceText(par, line, nullptr, 1, "a", 0, at);
        t.ReplaceText(par, line, nullptr, 0, "", 1, at);
    }
    int32_t from = 0;
    int64_t count = 0;
    ASSERT_TRUE(TLineStarts::CountBefore(par, 2500, from, count));
    EXPECT_EQ(from, 2000);
    EXPECT_EQ(count, 22);
    ASSERT_TRUE(TLineStarts::CountBefore(par, 1500, from, count));
    EXPECT_EQ(from, 1000);
    EXPECT_EQ(count, 11);
}

// A line known to start a letter is known so while no byte before it nor
// its first byte changes: a byte more or less before the line or at its
// start (here lead bytes of Chinese letters, which pair from their run's
// start) may make its first byte a letter's second, and the places of the
// lines after it are read anew; bytes put in or taken out after its start
// keep it.
TEST(KeptLineStarts, KnowALineStartsALetterOnlyWhileNoByteBeforeItChanges) {
    const TUncheckedPlaces unchecked;
    std::mt19937 random(17);
    const struct {
        int32_t lineFromKnown;  // the line of the edit, counted from the known one
        bool atLineStart;
        int32_t delta;
        bool known;
    } cases[] = {{-3, false, 1, false}, {-1, false, -1, false}, {-2, false, 2, false}, {0, true, 1, false},
                 {0, true, -1, false},  {0, false, 1, true},    {0, false, -2, true},  {2, false, 3, true}};
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.delta) + " in line " + std::to_string(c.lineFromKnown) +
                                 (c.atLineStart ? " at its start" : "");
        TShownEditor s;
        ShowKeptPlacesParagraph(s, 2, 3000, random);
        TRtEditText& t = s.edit.Text();
        TParagraph* par = t.FirstPar()->next;
        const std::vector<TLine*> lines = PiecesOf(par);
        ASSERT_GT(lines.size(), 20u) << what;
        TLine* known = lines[10];
        TLineStarts::KeepLetterStart(par, known, TRtRTFText::OffsetInParagraph(par, known, 0));
        ASSERT_TRUE(TLineStarts::KnownLetterStarts().At(known)) << what;
        TLine* changed = lines[size_t(10 + c.lineFromKnown)];
        // (Every byte of the paragraph is a lead byte: one at an even offset starts a letter.)
        const int32_t at = c.atLineStart ? 0 : int32_t(changed->Length() / 2 / 2 * 2);
        if (c.delta > 0) {
            t.ReplaceText(par, changed, nullptr, c.delta, "\xB0\xA1\xB0", 0, at);
        } else {
            t.ReplaceText(par, changed, nullptr, 0, "", -c.delta, at);
        }
        EXPECT_EQ(TLineStarts::KnownLetterStarts().At(known), c.known) << what;
        // The places of the known line and the next, read from the letters known to start.
        for (const TLine* l : {known, known->next}) {
            for (int32_t i = 0; i <= int32_t(l->Length()); ++i) {
                const TRtPosition place{par, const_cast<TLine*>(l), i};
                ASSERT_EQ(TRtLetterEdges::PartsLetter(t, l, i), PartsLetterReadByteByByte(t, place)) << what << ", " << i;
            }
        }
    }
}

// Letters taken out over a line's end (from the middle of one piece to the
// middle of the next, none freed) keep the places kept before them and the
// paragraph's length less what went; those after them are found anew.
TEST(KeptLineStarts, LettersTakenOutOverALinesEndKeepThePlacesBeforeThem) {
    const TUncheckedPlaces unchecked;
    std::mt19937 random(19);
    TShownEditor s;
    ShowKeptPlacesParagraph(s, 0, 6000, random);
    TRtEditText& t = s.edit.Text();
    TParagraph* par = t.FirstPar()->next;
    const std::vector<TLine*> lines = PiecesOf(par);
    ASSERT_GT(lines.size(), 20u);
    const int32_t length = TRtRTFText::ParagraphLength(par);
    std::vector<int32_t> starts;
    for (const size_t i : {4, 10, 11, 15}) starts.push_back(TRtRTFText::OffsetInParagraph(par, lines[i], 0));
    const int32_t from = int32_t(lines[10]->Length() / 2);
    const int32_t to = int32_t(lines[11]->Length() / 2);
    const int32_t at = starts[1] + from;
    TLineStarts::KeepCountBefore(par, at - 1, 111);
    TLineStarts::KeepCountBefore(par, starts[3], 222);
    const uint64_t freed = TLine::FreedCount();
    t.DeleteRange(par, par, to, from, lines[11], lines[10]);
    ASSERT_EQ(TLine::FreedCount(), freed) << "a piece was freed: the case is not the one meant";
    const int32_t taken = starts[2] + to - at;
    int32_t countAt = 0;
    int64_t count = 0;
    ASSERT_TRUE(TLineStarts::CountBefore(par, starts[3], countAt, count));
    EXPECT_EQ(countAt, at - 1);
    EXPECT_EQ(count, 111);
    EXPECT_EQ(TRtRTFText::ParagraphLength(par), length - taken);
    EXPECT_EQ(TRtRTFText::OffsetInParagraph(par, lines[4], 0), starts[0]);
    EXPECT_EQ(TRtRTFText::OffsetInParagraph(par, lines[15], 0), starts[3] - taken);
    EXPECT_EQ(KeptAgainstWalk(t, random), "");
}
