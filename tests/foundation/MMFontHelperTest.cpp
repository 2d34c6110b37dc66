/*
 * Runs ShortenText over file names built from plain letters, emoji, flags, joined scripts and
 * combining marks, at widths from below zero to beyond the full text. The letter ends written down
 * with each text are the measure: GraphemeEnds must agree with them, and every cut must fall on
 * one of them.
 */
#include "foundation/MMFontHelper.h"

#include "foundation/Font.h"
#include "foundation/Graphemes.h"
#include "support/WrittenLetters.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

#include <algorithm>

// A shortened text is the whole text where it fits, else the start of at
// least two whole letters (as a reader counts them) with "..." after it that
// fits, else nothing: never a surrogate pair or a letter and its combining
// mark cut apart, at any width.
TEST(MMFontHelper, ShortenedTextsKeepWholeLettersAndAtLeastTwo) {
    TFont font;
    font.SetName("Arial");
    font.SetSize(10);
    const TMMFontHelper& helper = MMFontHelper();
    using namespace written;
    const WrittenLetters texts[] = {
        Written({UnitLetters(u"Zdjęcia_wakacje.png")}),
        Written({kEmoji, UnitLetters(u".txt")}),
        Written({UnitLetters(u"a"), kEmoji}),
        Written({kSkinTones, UnitLetters(u".png")}),
        Written({{kFamily, kFamily}, UnitLetters(u"a.png")}),
        Written({kFlags, UnitLetters(u".txt")}),
        Written({kJamo, UnitLetters(u".hwp")}),
        Written({kDevanagari, UnitLetters(u".txt")}),
        Written({kAccented, UnitLetters(u".txt")}),
        Written({UnitLetters(u"Vi"), {u"e\u0302\u0323"}, UnitLetters(u"t.jpg")}),
        Written({UnitLetters(u"文档说明.tar.gz")}),
        Written({UnitLetters(u"W")}),
    };
    for (const WrittenLetters& letters : texts) {
        const std::u16string text = letters.Text();
        const std::vector<size_t> ends = letters.Ends();
        SCOPED_TRACE(QString::fromStdU16String(text).toStdString());
        EXPECT_EQ(GraphemeEnds(text), ends);
        const float whole = helper.TextWidthMM(font, text);
        // The narrowest shortened form is two letters plus the dots. A text of one or two letters
        // has no such form, so only its full width counts.
        const float leastShortened =
            ends.size() > 2 ? helper.TextWidthMM(font, text.substr(0, ends[1]) + u"...") : whole;
        // Steps of 0.125 are exact in binary, so the widths do not drift over a long loop.
        for (float width = -1; width <= whole + 1; width += 0.125f) {
            const std::u16string shown = helper.ShortenText(font, text, width);
            const QString trace = QString::number(width) + QStringLiteral(" mm: ") + QString::fromStdU16String(shown);
            // The smaller of the two limits applies, because a short text of narrow letters can
            // take less room than two of its letters with "...".
            if (width <= 0 || width < std::min(whole, leastShortened)) {
                EXPECT_TRUE(shown.empty()) << trace.toStdString();
            } else if (width >= whole) {
                EXPECT_EQ(shown, text) << trace.toStdString();
            } else {
                // Must stop the test on failure: for a result shorter than three units the
                // subtraction below would wrap around.
                ASSERT_TRUE(shown.ends_with(u"...")) << trace.toStdString();
                const size_t kept = shown.size() - 3;
                // An index of 1 or more in the list of ends means at least two letters were kept.
                const auto letter = std::find(ends.begin(), ends.end(), kept);
                EXPECT_TRUE(text.starts_with(shown.substr(0, kept)) && letter != ends.end() && letter - ends.begin() >= 1)
                    << trace.toStdString();
                EXPECT_LE(helper.TextWidthMM(font, shown), width) << trace.toStdString();
            }
        }
    }
}
