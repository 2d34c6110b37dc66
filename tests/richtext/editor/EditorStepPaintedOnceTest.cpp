// An input method's step that takes out a composition or a range and then
// types letters paints the lines both changed once, and a line that the
// band of changed lines just painted is not painted again. Random
// compositions, commits (after a composition, over a range, of nothing),
// compositions cancelled, keys and selections in texts of long paragraphs of
// Chinese letters and of Latin words, with paragraphs after them, in two
// editors side by side: one that paints so, one that paints each change as
// it is made. After every step both screens show what a whole paint shows.
#include "EditorFixture.h"
#include "support/WholeRepaint.h"

#include <gtest/gtest.h>

#include <QtGui/QInputMethodEvent>
#include <QtGui/QTextCharFormat>

#include <cstdio>
#include <functional>
#include <random>
#include <string>

// Named: the test sources are compiled together.
namespace paintedonce {

// Paragraphs of Chinese letters without blanks or of Latin words, a few of
// them long, some letters larger.
std::string RandomText(std::mt19937& random) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset134 SimSun;}}\\f0\\fs20 ";
    const int paragraphs = 1 + int(random() % 4);
    for (int p = 0; p < paragraphs; ++p) {
        const bool chinese = random() % 2;
        const int words = random() % 2 ? 40 + int(random() % 300) : int(random() % 12);
        if (chinese) rtf += "\\f1 ";
        for (int w = 0; w < words; ++w) {
            const bool large = random() % 12 == 0;
            if (large) rtf += "{\\fs36 ";
            for (int i = 1 + int(random() % 8); i > 0; --i) {
                if (chinese) {
                    char bytes[16];
                    std::snprintf(bytes, sizeof bytes, "\\'%02x\\'%02x", 0xB0 + int(random() % 39), 0xA1 + int(random() % 94));
                    rtf += bytes;
                } else {
                    rtf += char('a' + random() % 26);
                }
            }
            if (large) rtf += "}";
            if (!chinese) rtf += " ";
        }
        rtf += "\\par\\pard\\f0 ";
    }
    return rtf + "}";
}

struct TPaintedOnceSide : TShownEditor {
    explicit TPaintedOnceSide(bool once) {
        edit.resize(400, 300);
        edit.Text().PaintsChangesOnce = once;
    }
};

void Send(TPaintedOnceSide& side, const QString& preedit, const QString& commit = {}, int from = 0, int length = 0) {
    QList<QInputMethodEvent::Attribute> looks;
    if (!preedit.isEmpty()) {
        QTextCharFormat underlined;
        underlined.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        looks = {{QInputMethodEvent::TextFormat, 0, int(preedit.size()), underlined},
                 {QInputMethodEvent::Cursor, int(preedit.size()), 1, QVariant()}};
    }
    QInputMethodEvent event(preedit, looks);
    if (!commit.isEmpty() || length > 0) event.setCommitString(commit, from, length);
    QApplication::sendEvent(&side.edit, &event);
}

QString Letters(std::mt19937& random, int most) {
    static const char16_t kLetters[] = u"中文你好zhoáx ";
    QString letters;
    for (int n = 1 + int(random() % uint32_t(most)); n > 0; --n) letters += QChar(kLetters[random() % 11]);
    return letters;
}

TEST(StepPaintedOnce, InputMethodStepsShowWhatAWholePaintShows) {
    constexpr int kSteps = 40;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        std::mt19937 random(seed);
        const std::string rtf = RandomText(random);
        TPaintedOnceSide once(true);
        TPaintedOnceSide each(false);
        const bool wrapAtWindow = seed % 2 == 1;
        for (TPaintedOnceSide* side : {&once, &each}) {
            side->edit.Core().SetWordWrap(wrapAtWindow);
            side->edit.Core().SetTextLoadFormat("RTF");
            side->edit.SetText(rtf);
        }
        QCoreApplication::processEvents();
        for (int step = 0; step < kSteps; ++step) {
            std::string what;
            const auto both = [&](const std::function<void(TPaintedOnceSide&)>& act) {
                act(once);
                act(each);
                QCoreApplication::processEvents();
            };
            const uint32_t kind = random() % 10;
            if (kind < 2) {
                const int32_t at = int32_t(random() % uint32_t(TextLength(once.edit.Text()) + 1));
                what = "cursor to " + std::to_string(at);
                both([&](TPaintedOnceSide& s) {
                    s.edit.Core().SetCursorIndex(at);
                    s.Key(Qt::Key_Left);
                    s.Key(Qt::Key_Right);
                });
            } else if (kind < 4) {
                // A composition shown, growing or shrinking from the one before.
                const QString shown = Letters(random, 5);
                what = "composition of " + std::to_string(shown.size());
                both([&](TPaintedOnceSide& s) { Send(s, shown); });
            } else if (kind < 6) {
                // Its commit, or letters committed around the cursor.
                const bool range = random() % 2;
                const int from = range ? -int(random() % 3) : 0;
                const int length = range ? int(random() % 4) : 0;
                const QString letters = random() % 5 ? Letters(random, 12) : QString();
                what = "commit of " + std::to_string(letters.size()) + " over " + std::to_string(from) + "," +
                       std::to_string(length);
                both([&](TPaintedOnceSide& s) { Send(s, QString(), letters, from, length); });
            } else if (kind < 7) {
                what = "composition cancelled";
                both([&](TPaintedOnceSide& s) { Send(s, QString()); });
            } else if (kind < 8) {
                const int selected = 1 + int(random() % 12);
                const QString shown = Letters(random, 3);
                what = std::to_string(selected) + " letters selected, a composition over them";
                both([&](TPaintedOnceSide& s) {
                    for (int k = 0; k < selected; ++k) s.Key(Qt::Key_Left, Qt::ShiftModifier);
                    Send(s, shown);
                });
            } else if (kind < 9) {
                const QString letters = Letters(random, 3);
                what = "typed";
                both([&](TPaintedOnceSide& s) { s.Type(letters); });
            } else {
                what = "backspace";
                both([&](TPaintedOnceSide& s) { s.Key(Qt::Key_Backspace); });
            }
            const std::string where = "seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + what;
            ASSERT_EQ(DifferenceFromAWholeRepaint(once.edit), "") << where;
            ASSERT_EQ(DifferenceFromAWholeRepaint(each.edit), "") << where << " (painted as each change is made)";
        }
    }
}

}  // namespace paintedonce
