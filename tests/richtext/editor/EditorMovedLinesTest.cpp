// Lines that a key only moves keep their pixels: the window's pixels move
// with them, and a line whose letters round to a row more or less than the
// rest moves by its own rows where nothing but its ground and letters stand
// there. Whatever the text, the zoom and the place of the key, the screen
// must show what a paint of the whole view shows.

#include "EditorFixture.h"

#include "support/WholeRepaint.h"

#include <QtGui/QPaintEvent>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Counts the pixels of the view's paint events.
class TPaintedPixels : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) pixels += int64_t(r.width()) * r.height();
        }
        return false;
    }
    int64_t pixels = 0;
};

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
