// Lines that a key only moves keep their pixels: the window's pixels move
// with them, and a line whose letters round to a row more or less than the
// rest moves by its own rows where nothing but its ground and letters stand
// there. Whatever the text, the zoom and the place of the key, the screen
// must show what a paint of the whole view shows.

#include "EditorFixture.h"

#include "support/Files.h"
#include "support/PaintedPixels.h"
#include "support/WholeRepaint.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

namespace {

// Paragraphs of words of 2 to 9 letters in a few sizes, some bold, some with
// letters whose marks stand high above them (Å, Ầ) or hang low (ç); with
// `marked`, also some words underlined, struck out or on a coloured ground.
std::string RandomRtf(std::mt19937& random, int32_t paragraphs, bool marked = false) {
    static const char* const kOdd[] = {"\\'c5", "\\u7846?", "\\'e7", "\\'e4", "\\'d6"};
    static const char* const kMarks[] = {"\\ul ", "\\strike ", "\\highlight1 ", "\\uldb "};
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
                      "{\\colortbl;\\red255\\green230\\blue0;}";
    for (int32_t p = 0; p < paragraphs; ++p) {
        rtf += "\\pard\\f" + std::to_string(random() % 4 == 0) + "\\fs" + std::to_string(16 + 2 * (random() % 8)) + " ";
        const int32_t words = 8 + int32_t(random() % 60);
        for (int32_t w = 0; w < words; ++w) {
            std::string word;
            for (uint32_t i = 0, n = 2 + random() % 8; i < n; ++i) {
                word += random() % 30 == 0 ? std::string(kOdd[random() % 5]) : std::string(1, char('a' + random() % 26));
            }
            if (marked && random() % 12 == 0) word = "{" + std::string(kMarks[random() % 4]) + word + "}";
            rtf += random() % 8 == 0 ? "{\\b " + word + "}" : word;
            rtf += ' ';
        }
        rtf += "\\par\n";
    }
    return rtf + "}";
}

int32_t LineCount(const TParagraph* par) {
    int32_t n = 0;
    for (const TLine* l = par->firstLine; l; l = l->next) ++n;
    return n;
}

// The cursor at the end of the paragraph at the text's start (0), middle (1)
// or end (2), the view showing it in its middle (at the end: the text's end).
void CursorToParagraphEnd(TShownEditor& e, int32_t place) {
    TRtEditText& text = e.edit.Text();
    if (place == 2) {
        e.Key(Qt::Key_End, Qt::ControlModifier);
        return;
    }
    TParagraph* par = text.FirstPar();
    int32_t count = 0;
    for (const TParagraph* p = par; p; p = p->next) ++count;
    for (int32_t i = 0; i < (place == 1 ? count / 2 : 1) && par->next; ++i) par = par->next;
    TLine* last = par->firstLine;
    while (last->next) last = last->next;
    text.Cursor = {par, last, int32_t(last->Length())};
    text.ScrollToCursor();
    text.VertScrollRequest(4, std::max(0, last->yPos - text.VisibleLayoutHeight / 2));
    QCoreApplication::processEvents();
}

// Random texts in random windows at zooms from 50 to 400 %: letters typed
// at the end of a paragraph at the text's start, middle and end until one
// wraps into a new line, and the Backspace that takes the line away again.
// (And with words underlined, struck out or on a coloured ground among them,
// whose marks and grounds reach the rows where lines meet.)
void TypeUntilWrapsAnywhere(uint32_t seed, int32_t trials, bool marked) {
    std::mt19937 random(seed);
    static const int32_t kZooms[] = {50, 75, 86, 100, 110, 125, 150, 175, 200, 300, 400};
    for (int32_t trial = 0; trial < trials; ++trial) {
        const int32_t zoom = kZooms[random() % std::size(kZooms)];
        const int32_t width = 350 + int32_t(random() % 500);
        const int32_t height = 200 + int32_t(random() % 300);
        SCOPED_TRACE("trial " + std::to_string(trial) + ": zoom " + std::to_string(zoom) + ", " +
                     std::to_string(width) + " x " + std::to_string(height));
        TShownEditor e;
        e.edit.resize(width, height);
        e.edit.SetText(RandomRtf(random, 40, marked));
        e.edit.SetZooming(zoom);
        QCoreApplication::processEvents();
        for (const int32_t place : {0, 1, 2}) {
            SCOPED_TRACE(place);
            CursorToParagraphEnd(e, place);
            TRtEditText& text = e.edit.Text();
            const int32_t lines = LineCount(text.Cursor.par);
            for (int32_t typed = 0; typed < 400 && LineCount(text.Cursor.par) == lines; ++typed) e.Type("x");
            ASSERT_EQ(LineCount(text.Cursor.par), lines + 1);
            EXPECT_EQ(DifferenceFromAWholeRepaint(e.edit), "") << "after the letter that wraps";
            e.Key(Qt::Key_Backspace);
            EXPECT_EQ(DifferenceFromAWholeRepaint(e.edit), "") << "after the Backspace";
        }
    }
}

}  // namespace

TEST(EditorMovedLines, WrappingKeysAnywhereShowWhatAWholePaintShows) { TypeUntilWrapsAnywhere(20261215, 27, false); }

TEST(EditorMovedLines, WrappingKeysAmongMarkedWordsShowWhatAWholePaintShows) {
    TypeUntilWrapsAnywhere(4417, 12, true);
}

// In the middle of a long text a letter that wraps paints the changed line
// and the new one and a few rows where lines meet, not the lines that only
// moved by a row more or less than the others: at most a tenth of the view.
TEST(EditorMovedLines, ALetterThatWrapsPaintsAtMostATenthOfTheView) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs22 ";
    std::mt19937 random(7);
    for (int32_t p = 0; p < 60; ++p) {
        for (int32_t w = 0; w < 80; ++w) rtf += std::string(2 + random() % 9, char('a' + random() % 26)) + ' ';
        rtf += "\\par\n";
    }
    TShownEditor e;
    e.edit.resize(1000, 700);
    e.edit.SetText(rtf + "}");
    QCoreApplication::processEvents();
    CursorToParagraphEnd(e, 1);
    TRtEditText& text = e.edit.Text();
    const int32_t lines = LineCount(text.Cursor.par);
    TPaintedPixels painted;
    for (int32_t typed = 0; typed < 400 && LineCount(text.Cursor.par) == lines; ++typed) {
        QCoreApplication::processEvents();
        e.edit.viewport()->installEventFilter(&painted);
        painted.pixels = 0;
        e.Type("x");
        QCoreApplication::processEvents();
        e.edit.viewport()->removeEventFilter(&painted);
    }
    ASSERT_EQ(LineCount(text.Cursor.par), lines + 1);
    const QSize view = e.edit.viewport()->size();
    EXPECT_LE(painted.pixels * 10, int64_t(view.width()) * view.height());
    EXPECT_EQ(DifferenceFromAWholeRepaint(e.edit), "");
}

namespace {

// A paragraph of one long word of Latin letters (f and j, whose ink hangs
// beside their room, often; Å, Ầ and ç now and then; a page field now and
// then) in spans of random looks, or one run of Chinese letters, or one word
// of Vietnamese letters stored as whole letters or as letters and their tone
// marks apart; aligned left, centred, right or justified.
std::string LongWordParagraph(std::mt19937& random, int32_t letters) {
    static const char* const kAlign[] = {"", "", "\\qc", "\\qr", "\\qj"};
    static const char* const kLatin[] = {"f", "j", "f", "j", "a", "m", "w", "i", "l", "\\'c5", "\\u7846?", "\\'e7"};
    static const char* const kLooks[] = {"\\b ", "\\i ", "\\ul ", "\\cf2 ", "\\highlight3 ", "\\fs34 ", "\\i\\cf2 "};
    static const char* const kWholeVietnamese[] = {"\\u7879?", "\\u7871?", "\\u432?", "\\u417?", "a"};
    // Windows-1258: e with a circumflex, then the dot below or the acute tone mark as a character of its own.
    static const char* const kMarkedVietnamese[] = {"\\'ea\\'f2", "\\'ea\\'ec", "\\'e2\\'de", "a"};
    const uint32_t kind = random() % 4;
    std::string text = std::string("\\pard") + kAlign[random() % std::size(kAlign)] + "\\f" +
                       std::to_string(kind == 1 ? 3 : kind == 3 ? 2 : random() % 2) + "\\fs" +
                       std::to_string(18 + 2 * (random() % 6)) + " ";
    for (int32_t i = 0; i < letters; ++i) {
        if (kind == 0) {
            const bool look = random() % 40 == 0;
            if (look) text += std::string("{") + kLooks[random() % std::size(kLooks)];
            for (uint32_t n = look ? 1 + random() % 12 : 1; n > 0; --n, ++i) {
                text += random() % 3 == 0 ? kLatin[random() % std::size(kLatin)] : std::string(1, char('a' + random() % 26));
            }
            if (look) text += "}";
            if (random() % 500 == 0) text += "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}";
        } else if (kind == 1) {
            char bytes[16];
            std::snprintf(bytes, sizeof bytes, "\\'%02x\\'%02x", 0xB0 + int(random() % 39), 0xA1 + int(random() % 94));
            text += bytes;
        } else if (kind == 2) {
            text += kWholeVietnamese[random() % std::size(kWholeVietnamese)];
        } else {
            text += kMarkedVietnamese[random() % std::size(kMarkedVietnamese)];
        }
    }
    return text + "\\par\n";
}

std::string LongWordsRtf(std::mt19937& random) {
    std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}"
        "{\\f2\\fswiss\\fcharset163 Arial;}{\\f3\\fnil\\fcharset134 SimSun;}}"
        "{\\colortbl;\\red0\\green0\\blue0;\\red200\\green30\\blue30;\\red250\\green240\\blue120;}";
    rtf += "\\pard\\f0\\fs20 a few words before the long one\\par\n";
    rtf += LongWordParagraph(random, 800 + int32_t(random() % 2500));
    rtf += LongWordParagraph(random, 400 + int32_t(random() % 800));
    return rtf + "}";
}

// The cursor at a random letter of the paragraph, its line in the view's middle.
void CursorToRandomPlace(TShownEditor& e, TParagraph* par, std::mt19937& random) {
    TRtEditText& text = e.edit.Text();
    int32_t offset = int32_t(random() % uint32_t(TRtRTFText::ParagraphLength(par)));
    TLine* line = TRtRTFText::LocateInParagraph(par, offset);
    text.Cursor = {par, line, offset};
    text.MoveOutOfLetter(text.Cursor, true);
    text.ScrollToCursor();
    text.VertScrollRequest(4, std::max(0, text.Cursor.line->yPos - text.VisibleLayoutHeight / 2));
    QCoreApplication::processEvents();
}

}  // namespace

// Keys in one long word or run of letters, where every line below the key's
// takes letters from the one before and gives some to the next: random
// words of random looks and scripts in random windows at zooms from 50 to
// 400 %, letters typed, Backspace and Delete at random places, sometimes
// over a selection.
TEST(EditorMovedLines, KeysInOneLongWordShowWhatAWholePaintShows) {
    std::mt19937 random(20261216);
    static const int32_t kZooms[] = {50, 75, 86, 100, 100, 100, 125, 150, 200, 300, 400};
    static const QString kKeys[] = {QStringLiteral("x"), QStringLiteral("f"), QString(QChar(0x4E2D)),
                                    QString(QChar(0x1EC7)), QStringLiteral("\u00C5")};
    for (int32_t trial = 0; trial < 14; ++trial) {
        const int32_t zoom = kZooms[random() % std::size(kZooms)];
        const int32_t width = 300 + int32_t(random() % 600);
        const int32_t height = 200 + int32_t(random() % 400);
        SCOPED_TRACE("trial " + std::to_string(trial) + ": zoom " + std::to_string(zoom) + ", " +
                     std::to_string(width) + " x " + std::to_string(height));
        TShownEditor e;
        e.edit.resize(width, height);
        e.edit.SetText(LongWordsRtf(random));
        e.edit.SetZooming(zoom);
        QCoreApplication::processEvents();
        TRtEditText& text = e.edit.Text();
        for (int32_t place = 0; place < 3; ++place) {
            CursorToRandomPlace(e, random() % 3 == 0 ? text.FirstPar()->next->next : text.FirstPar()->next, random);
            if (random() % 6 == 0) {
                e.Key(Qt::Key_Right, Qt::ShiftModifier);
                e.Key(Qt::Key_Right, Qt::ShiftModifier);
            }
            for (int32_t key = 0; key < 6; ++key) {
                const uint32_t kind = random() % 5;
                SCOPED_TRACE("place " + std::to_string(place) + ", key " + std::to_string(key));
                const QString& typed = kKeys[random() % std::size(kKeys)];
                SCOPED_TRACE(kind == 3 ? "Backspace" : kind == 4 ? "Delete" : "typed " + typed.toStdString());
                if (kind == 3) {
                    e.Key(Qt::Key_Backspace);
                } else if (kind == 4) {
                    e.Key(Qt::Key_Delete);
                } else {
                    e.Type(typed);
                }
                ASSERT_EQ(DifferenceFromAWholeRepaint(e.edit), "");
            }
        }
    }
}

// Keys in the first of two justified paragraphs of one long word at 86 %,
// then the cursor put in the middle of the second and the view scrolled to
// show its line in its middle: a move of 915 layout units, no whole number
// of pixels. An underlined run moved with its line's letters showed its
// underline a row off (a row of 35 black pixels where a whole paint shows
// ground).
TEST(EditorMovedLines, AScrollAfterKeysInAJustifiedLongWordAt86PercentShowsWhatAWholePaintShows) {
    QFile file(FixturePath(QStringLiteral("long-words/justified-long-words.rtf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TShownEditor e;
    e.edit.resize(734, 298);
    e.edit.SetText(file.readAll().toStdString());
    e.edit.SetZooming(86);
    QCoreApplication::processEvents();
    TRtEditText& text = e.edit.Text();
    const auto cursorTo = [&](int32_t index) {
        text.SetCursorToIndex(index);
        text.ScrollToCursor();
        text.VertScrollRequest(4, std::max(0, text.Cursor.line->yPos - text.VisibleLayoutHeight / 2));
        QCoreApplication::processEvents();
    };
    cursorTo(407);
    const QString vietnamese(QChar(0x1EC7));
    const QString ring(QChar(0x00C5));
    for (const QString& key : {vietnamese, QStringLiteral("Delete"), ring, ring, QStringLiteral("Backspace"),
                               QStringLiteral("Delete")}) {
        if (key == QStringLiteral("Delete")) {
            e.Key(Qt::Key_Delete);
        } else if (key == QStringLiteral("Backspace")) {
            e.Key(Qt::Key_Backspace);
        } else {
            e.Type(key);
        }
        ASSERT_EQ(DifferenceFromAWholeRepaint(e.edit), "");
    }
    cursorTo(1217);
    EXPECT_EQ(DifferenceFromAWholeRepaint(e.edit), "");
}

// Italic Vietnamese capitals with two marks, 120 to 240 points, in faces
// whose marks stand above the face's ascent (where the machine has them),
// so that their ink reaches up over the small lines above them; at 33 %:
// the view brought to the text's start from where it opened, the first
// paragraph typed until it wraps, then Backspace, Return and Backspace.
// Where two moved lines meet, a row is filled with the paper only where no
// line below reaches up into it; at the view's bottom, the ink of the lines
// that a move or a scroll brings in or takes out shows as a whole paint
// shows it, which draws no paragraph that starts below the view.
TEST(EditorMovedLines, InkReachingUpFromTheLinesBelowShowsWhatAWholePaintShows) {
    struct TCase {
        const char* fixture;
        QSize window;
    };
    static const TCase kCases[] = {
        {"ink-reaching-up/capitals-under-small-lines.rtf", {745, 439}},
        {"ink-reaching-up/a-capital-starting-below-the-view.rtf", {746, 488}},
        {"ink-reaching-up/a-capital-moved-out-at-the-bottom.rtf", {449, 391}},
        {"ink-reaching-up/a-capital-scrolled-out-at-the-bottom.rtf", {545, 797}},
    };
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.fixture);
        QFile file(FixturePath(QString::fromUtf8(c.fixture)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TShownEditor e;
        e.edit.resize(c.window);
        e.edit.SetText(file.readAll().toStdString());
        e.edit.SetZooming(33);
        QCoreApplication::processEvents();
        e.Key(Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(DifferenceFromAWholeRepaint(e.edit), "") << "after Ctrl+Home";
        e.Key(Qt::Key_End);
        TRtEditText& text = e.edit.Text();
        const int32_t lines = LineCount(text.Cursor.par);
        for (int32_t typed = 0; typed < 400 && LineCount(text.Cursor.par) == lines; ++typed) {
            e.Type("x");
            const std::string difference = DifferenceFromAWholeRepaint(e.edit);
            EXPECT_EQ(difference, "") << "after " << typed + 1 << " letters";
            if (!difference.empty()) break;
        }
        for (const auto& [key, name] : {std::pair{Qt::Key_Backspace, "Backspace"}, std::pair{Qt::Key_Return, "Return"},
                                        std::pair{Qt::Key_Backspace, "Backspace"}}) {
            e.Key(key);
            EXPECT_EQ(DifferenceFromAWholeRepaint(e.edit), "") << "after " << name;
        }
    }
}
