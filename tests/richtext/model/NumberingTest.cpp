/*
 * Checks how numbers become text and how UpdateNumbering counts paragraphs. A paragraph names its
 * style by number and, in an outline, also carries its level; UpdateNumbering then writes the
 * values, and GetNumberText joins value and style into the string shown. These fields are set
 * directly here, so UpdateNumbering has to run before values or texts are read. Tests that
 * override NumbersChanged collect the paragraphs reported to the layout. The last test covers
 * outline levels and the hiding of paragraphs under a collapsed heading.
 */
#include "ModelFixtures.h"

#include "richtext/model/RtRTFNumberingStyle.h"
#include "richtext/model/RtSpecialTextProperty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

TEST(Numbering, NumberToText) {
    struct Case {
        int32_t n;
        TRtNumberStyle style;
        const char* text;
    };
    // Letters run a to z, then in pairs: 53 = 2 * 26 + 1 gives "ba", and 702 = 26 * 26 + 26 gives
    // "zz", after which 703 starts again at "a". Roman numerals shorten 4 and 9 but not 40 or 90,
    // so 99 is "LXXXXIX", and 100 gives an empty text. Bullets and the style without a number give
    // none either.
    const Case cases[] = {
        {1, rt_a, "a"},      {26, rt_a, "z"},    {27, rt_a, "aa"},     {28, rt_a, "ab"},    {52, rt_a, "az"},
        {53, rt_a, "ba"},    {78, rt_a, "bz"},   {702, rt_a, "zz"},    {703, rt_a, "a"},    {0, rt_a, ""},
        {27, rt_lg_a, "AA"}, {4, rt_lg_i, "IV"}, {14, rt_lg_i, "XIV"}, {40, rt_lg_i, "XXXX"},
        {99, rt_lg_i, "LXXXXIX"}, {100, rt_lg_i, ""}, {9, rt_i, "ix"},  {12, rt_1, "12"},    {5, rt_bullet, ""},
        {5, rt_none, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberToText(c.n, c.style), c.text) << c.n << " " << int(c.style);
}

TEST(Numbering, DefaultStylesAndDisplayNames) {
    TRtRTFText text;
    TRtRTFNumberingStyleCollection& styles = text.NumberStyles();
    // A new text has these 18 styles before one is asked for.
    EXPECT_EQ(styles.Count(), 6 + 3 + 9);
    // In this font the letter is drawn as a symbol, so the text before the number serves as the
    // bullet.
    EXPECT_EQ(styles.FindStyle(1, 0)->TextB, "l");
    EXPECT_EQ(styles.FindStyle(1, 0)->Font, "WingDings");
    EXPECT_EQ(styles.FindStyle(2, 0)->Format(1), "A)");
    EXPECT_EQ(styles.FindStyle(20, 0)->TextB, "p");
    EXPECT_EQ(styles.FindStyle(-1, 5)->Format(2), "(ii)");
    EXPECT_EQ(styles.FindStyle(6, 0)->GetDisplayName(styles), "6=  \"1.\"  <reserved number not locked>");
    TRtRTFNumberingStyle* level1 = styles.GetGroupStyle(1, 1);
    EXPECT_EQ(level1->Format(3), "III.");
    EXPECT_EQ(styles.GetGroupStyle(0, 1), nullptr);
    // Level 12 is beyond the last level and is brought down to 9.
    EXPECT_EQ(styles.GetGroupStyle(2, 12)->LevelInGroup, 9);  // added for the group
    // Matches the default style 6 in what is asked for, so its number is returned and nothing is
    // added.
    const int32_t found = styles.FindOrAddStyle(rt_1, "", 0, 0, false, 0, 0, "", ".");
    EXPECT_EQ(found, 6);
    // No style has this prefix, size and font, so one is added, numbered from the first free
    // number on to stay clear of the defaults.
    const int32_t added = styles.FindOrAddStyle(rt_1, "#", 0, 0, false, 12, 0, "Arial", ".");
    EXPECT_GE(added, kFirstFreeStyleNumber);
    EXPECT_EQ(styles.FindStyle(added, 0)->Size, 12);
    // Has to be set before the reset, which deletes the styles that are not locked, the defaults
    // among them.
    styles.FindStyle(added, 0)->Locked = rtClearDoesNotDelete;
    styles.ResetDefaults(true);
    EXPECT_EQ(styles.Count(), 1);  // a locked style survives; no defaults then
}

TEST(Numbering, PlainListsCountAndRestart) {
    for (const bool continuous : {false, true}) {
        TRtRTFText text;
        Fill(text, {"a", "b", "c", "plain", "d", "e"});
        // Index 3 is left out and stays an unnumbered paragraph between the two runs.
        for (int i : {0, 1, 2, 4, 5}) Par(text, i)->numberStyle = 6;
        // With 1 the count runs on across the plain paragraph, giving 4 and 5 after it; with 0 the
        // second run starts again at 1.
        text.NumberingOptions = continuous ? 1 : 0;
        text.UpdateNumbering();
        std::vector<int> values;
        for (int i : {0, 1, 2, 4, 5}) values.push_back(Par(text, i)->numberValue);
        EXPECT_EQ(values, continuous ? (std::vector<int>{1, 2, 3, 4, 5}) : (std::vector<int>{1, 2, 3, 1, 2}));
    }
}

TEST(Numbering, EmptyParagraphsStartValuesAndUnknownStyles) {
    TRtRTFText text;
    Fill(text, {"a", "", "b", "c", "d"});
    for (int i = 0; i < 4; ++i) Par(text, i)->numberStyle = 6;
    // A leftover value that the update has to overwrite.
    Par(text, 1)->numberValue = 42;
    // A start value takes the place of the running count: this paragraph would be 3 and becomes 5.
    Par(text, 3)->numberStart = 5;
    Par(text, 4)->numberStyle = 777;
    text.UpdateNumbering();
    EXPECT_EQ(Par(text, 0)->numberValue, 1);
    // Empty: not counted, it shows the number it takes once it holds text, whatever it showed before.
    EXPECT_EQ(Par(text, 1)->numberValue, 2);
    EXPECT_EQ(Par(text, 2)->numberValue, 2);
    EXPECT_EQ(Par(text, 3)->numberValue, 5);
    TRtRTFNumberingStyle* style = nullptr;
    // A style number that does not exist still gives a decimal text, but the style comes back
    // null, so a caller has to test it before use.
    EXPECT_EQ(text.GetNumberText(Par(text, 4), style), "1.");
    EXPECT_EQ(style, nullptr);
    EXPECT_EQ(text.GetNumberText(Par(text, 3), style), "5.");
}

TEST(Numbering, OutlineLevelsIncludeEnclosingNumbers) {
    for (const bool usePrev : {true, false}) {
        TRtRTFText text;
        Fill(text, {"I", "II", "A"});
        const int32_t level1 = text.NumberStyles().GetGroupStyle(1, 1)->Number;
        const int32_t level2 = text.NumberStyles().GetGroupStyle(1, 2)->Number;
        // With UsePrev the text of the enclosing level goes in front. The paragraph above is the
        // second of level 1, so "A." is shown as "II.A.".
        text.NumberStyles().GetGroupStyle(1, 2)->UsePrev = usePrev;
        for (int i = 0; i < 2; ++i) {
            Par(text, i)->numberStyle = int16_t(level1);
            Par(text, i)->numberLevel = 1;
        }
        Par(text, 2)->numberStyle = int16_t(level2);
        Par(text, 2)->numberLevel = 2;
        text.UpdateNumbering();
        TRtRTFNumberingStyle* style = nullptr;
        EXPECT_EQ(text.GetNumberText(Par(text, 2), style), usePrev ? "II.A." : "A.");
    }
}

// The layout lays out and paints again the paragraphs it is told of.
TEST(Numbering, TellsOfTheParagraphsWhoseNumberTextsChanged) {
    struct TToldText : TRtRTFText {
        std::vector<int32_t> told;
        void NumbersChanged(const std::vector<TParagraph*>& renumbered) override {
            for (const TParagraph* p : renumbered) told.push_back(p->index);
            // Sorted so that the comparisons do not depend on the order in which paragraphs are
            // reported.
            std::sort(told.begin(), told.end());
        }
    } text;
    Fill(text, {"x", "y", "z", "w", "p", "q"});
    const int32_t level1 = text.NumberStyles().GetGroupStyle(1, 1)->Number;
    const int32_t level2 = text.NumberStyles().GetGroupStyle(1, 2)->Number;
    text.NumberStyles().GetGroupStyle(1, 2)->UsePrev = true;
    for (const int i : {0, 2}) {
        Par(text, i)->numberStyle = int16_t(level1);
        Par(text, i)->numberLevel = 1;
    }
    for (const int i : {1, 3}) {
        Par(text, i)->numberStyle = int16_t(level2);
        Par(text, i)->numberLevel = 2;
    }
    // A plain list beside the outline of paragraphs 0 to 3: a change in one must not report
    // paragraphs of the other.
    for (const int i : {4, 5}) Par(text, i)->numberStyle = 6;
    // The first update gives each paragraph a number text it did not have, so all six are
    // reported.
    text.UpdateNumbering();
    EXPECT_EQ(text.told, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    struct Case {
        const char* change;
        std::function<void()> make;
        std::vector<int32_t> told;
    };
    // The cases run in this order on the same text and build on each other: the third numbers
    // again the paragraph that the second took out.
    const std::vector<Case> cases{
        {"nothing", [] {}, {}},
        // A level that no paragraph starts shows its first number: "I.A." stays.
        {"the first outline paragraph numbered no more", [&] { Par(text, 0)->numberStyle = 0; }, {}},
        // "I.A." becomes "III.A." with its own number unchanged.
        {"the first outline paragraph numbered again from 3",
         [&] {
             // Paragraph 0 becomes "III.", which moves the count for paragraph 2. Paragraphs 1 and
             // 3 show the level above in front of their own number, so their texts change too.
             Par(text, 0)->numberStyle = int16_t(level1);
             Par(text, 0)->numberStart = 3;
         },
         {0, 1, 2, 3}},
        {"a list started at 3", [&] { Par(text, 4)->numberStart = 3; }, {4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Emptied before the change, since the list would otherwise still hold what earlier
        // updates reported.
        text.told.clear();
        c.make();
        text.UpdateNumbering();
        EXPECT_EQ(text.told, c.told);
    }
}

// Header and footer texts show the numbers their lists give, each text
// counting on its own, also while one of them is edited; the layout is told
// only of the edited text's paragraphs, the others it lays out whole.
TEST(Numbering, HeaderAndFooterTextsCountOnTheirOwn) {
    struct TToldText : TRtRTFText {
        std::vector<const TParagraph*> told;
        void NumbersChanged(const std::vector<TParagraph*>& renumbered) override {
            told.insert(told.end(), renumbered.begin(), renumbered.end());
        }
    } text;
    // Fills one of the three texts and numbers its paragraphs with style 6. For kinds 1 and 2 the
    // switch adds the item, and itemOf below looks it up under the range for all pages. It leaves
    // that text switched in.
    const auto numbered = [&text](uint8_t kind, const std::vector<std::string>& paragraphs) {
        text.SwitchEditedText(kind);
        Fill(text, paragraphs);
        for (TParagraph* p = text.FirstPar(); p; p = p->next) p->numberStyle = 6;
    };
    numbered(0, {"a", "b", "c"});
    numbered(1, {"Kopf", "Zeile"});
    numbered(2, {"Fuss"});
    text.SwitchEditedText(0);
    const auto values = [](const TParagraph* chain) {
        std::vector<int> v;
        for (const TParagraph* p = chain; p; p = p->next) v.push_back(p->numberValue);
        return v;
    };
    // Gives the paragraphs an item has stored. While an item is being edited its paragraphs are
    // the text's own chain, which is why the loop below chooses between the two.
    const auto itemOf = [&text](uint8_t kind) { return text.FindHeaderFooter(rtraOnAllPages, kind)->Paragraphs(); };
    for (const uint8_t edited : {0, 1}) {
        SCOPED_TRACE(int(edited));
        text.SwitchEditedText(edited);
        // The body is the text's own chain only while it is edited; otherwise it is found among
        // the saved parts.
        const TParagraph* body = edited == 0 ? text.FirstPar() : text.SavedBodyFirst();
        const TParagraph* header = edited == 1 ? text.FirstPar() : itemOf(rtIsHeader);
        // Set to 0 so that the values checked below come from this round's update and not from the
        // one before.
        for (TParagraph* p = const_cast<TParagraph*>(body); p; p = p->next) p->numberValue = 0;
        for (TParagraph* p = const_cast<TParagraph*>(header); p; p = p->next) p->numberValue = 0;
        text.told.clear();
        text.UpdateNumbering();
        EXPECT_EQ(values(body), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(values(header), (std::vector<int>{1, 2}));
        EXPECT_EQ(values(itemOf(rtIsFooter)), (std::vector<int>{1}));
        // The expected report is the edited chain in order: three body paragraphs in the first
        // round, two header paragraphs in the second.
        std::vector<const TParagraph*> edits;
        for (const TParagraph* p = text.FirstPar(); p; p = p->next) edits.push_back(p);
        EXPECT_EQ(text.told, edits);
    }
    // A header's number text that shows the level above changes with it.
    text.SwitchEditedText(0);
    TParagraph* header = const_cast<TParagraph*>(itemOf(rtIsHeader));
    TRtRTFNumberingStyle* level2 = text.NumberStyles().GetGroupStyle(1, 2);
    level2->UsePrev = true;
    header->numberStyle = int16_t(text.NumberStyles().GetGroupStyle(1, 1)->Number);
    header->numberLevel = 1;
    header->next->numberStyle = int16_t(level2->Number);
    header->next->numberLevel = 2;
    // Settles the new styles first, so that the next update sees the start value as the only
    // change.
    text.UpdateNumbering();
    header->numberStart = 3;
    text.told.clear();
    text.UpdateNumbering();
    TRtRTFNumberingStyle* style = nullptr;
    // The start value turns the first header paragraph into "III.", and the second shows it in
    // front of its own "A.". Nothing is reported, because the body is the edited text.
    EXPECT_EQ(text.GetNumberText(header->next, style), "III.A.");
    EXPECT_TRUE(text.told.empty());
}

TEST(Numbering, OutlineDemoteAndPromote) {
    TRtRTFText text;
    Fill(text, {"head", "body", "next"});
    // Without a selection the outline commands act on the cursor's paragraph alone.
    text.Cursor = {Par(text, 1), Par(text, 1)->firstLine, 0};
    text.OutlineDemote();
    text.OutlineDemote();
    EXPECT_EQ(Par(text, 1)->outlineLevel, -2);
    text.Cursor = {Par(text, 0), Par(text, 0)->firstLine, 0};
    text.OutlinePromote();
    // Levels start at 0 and each demotion lowers them by one. Promotion stops at 0, so the heading
    // stays where it was.
    EXPECT_EQ(Par(text, 0)->outlineLevel, 0);
    // A collapsed heading hides the deeper paragraphs below it.
    Par(text, 0)->flags |= pfCollapsed;
    // The level is at its limit already, but the call still works out again what is hidden. "body"
    // at -2 lies deeper than the heading and is hidden; "next" at 0 is on the heading's level and
    // stays visible.
    text.OutlinePromote();
    EXPECT_TRUE(Par(text, 1)->Has(pfCollapsedHidden));
    EXPECT_FALSE(Par(text, 2)->Has(pfCollapsedHidden));
    // A selection changes every paragraph it covers, whichever way it was made.
    text.SelStart = {Par(text, 2), Par(text, 2)->firstLine, 0};
    // The end lies before the start, as in a selection made backwards. Paragraphs 1 and 2 each go
    // down one level, from -2 to -3 and from 0 to -1.
    text.SelEnd = {Par(text, 1), Par(text, 1)->firstLine, 0};
    text.OutlineDemote();
    EXPECT_EQ(Par(text, 1)->outlineLevel, -3);
    EXPECT_EQ(Par(text, 2)->outlineLevel, -1);
}
