// The hot run under the mouse: which characters light up, across lines,
// when the events fire, and a hot paragraph that the text lost.
#include "LayoutFixtures.h"

#include "foundation/Codepage1252.h"

#include <gtest/gtest.h>

namespace {

struct THotText : TEditedText {
    int32_t activated = 0;
    int32_t deactivated = 0;
    int32_t activatedAt = -1;

    THotText()
        : TEditedText({"go to link one and link two", "plain text",
                       "a long paragraph whose link runs over the end of its first line"}) {
        MakeLink(0, 6, 14, 1);
        MakeLink(0, 19, 27, 2);
        MakeLink(2, 28, 48, 3);
        text.HyperlinkTextAttr.SetHotStyleIsActive(true);
        text.Reformat();
        text.OnActivateHotStyle = [this](const TAttr&, TParagraph*, TLine*, int32_t offset) {
            ++activated;
            activatedAt = offset;
        };
        text.OnDeactivateHotStyle = [this] { ++deactivated; };
    }
    void MakeLink(int32_t par, int32_t from, int32_t to, int32_t reference) {
        ChangeAttrs(text, Par(par), from, to, [reference](TAttr& a) {
            a.style |= afsHyperLink;
            a.reference = reference;
        });
    }
    void Hover(int32_t par, int32_t offset) {
        TLine* line = TRtRTFText::LocateInParagraph(Par(par), offset);
        if (offset == int32_t(line->Length()) && line->next) {
            line = line->next;
            offset = 0;
        }
        text.UpdateHotStyle(Par(par), line, offset);
    }
    // The paragraph's characters, hot ones in capitals, lines joined by "/".
    std::string Look(int32_t par) {
        std::string s;
        for (TLine* l = Par(par)->firstLine; l; l = l->next) {
            if (l != Par(par)->firstLine) s += '/';
            for (uint32_t i = 0; i < l->Length(); ++i) {
                const char c = l->CharAt(i);
                s += (text.GetAttr(l, int32_t(i)).style & afsHotStyle) ? UpperAscii(std::string(1, c)) : std::string(1, c);
            }
        }
        return s;
    }
};

}  // namespace

TEST(HotText, TheRunUnderTheMouseLightsUpAndTheEventsFireOnce) {
    THotText t;
    t.Hover(0, 8);
    EXPECT_EQ(t.Look(0), "go to LINK ONE and link two");
    EXPECT_EQ(t.text.HotParagraph(), t.Par(0));
    EXPECT_TRUE(t.Par(0)->firstLine->flags & lfHotMark);
    EXPECT_EQ(t.activated, 1);
    EXPECT_EQ(t.activatedAt, 8);
    // Within the same run nothing changes and nothing fires.
    t.Hover(0, 12);
    EXPECT_EQ(t.activated, 1);
    // To the next link of the paragraph: the marks move, nothing is left.
    t.Hover(0, 20);
    EXPECT_EQ(t.Look(0), "go to link one and LINK TWO");
    EXPECT_EQ(t.activated, 2);
    EXPECT_EQ(t.deactivated, 0);
    // Plain text in another paragraph: the run ends, told once.
    t.Hover(1, 2);
    EXPECT_EQ(t.Look(0), "go to link one and link two");
    EXPECT_EQ(t.deactivated, 1);
    EXPECT_EQ(t.text.HotParagraph(), nullptr);
    EXPECT_FALSE(t.Par(0)->firstLine->flags & lfHotMark);
    // Plain text in the same paragraph as a hot run ends it too.
    t.Hover(0, 8);
    t.Hover(0, 2);
    EXPECT_EQ(t.Look(0), "go to link one and link two");
    EXPECT_EQ(t.deactivated, 2);
    // Leaving the text.
    t.Hover(0, 8);
    t.text.UpdateHotStyle(nullptr, nullptr, 0);
    EXPECT_EQ(t.Look(0), "go to link one and link two");
    EXPECT_EQ(t.deactivated, 3);
}

TEST(HotText, ARunGoesOnAcrossLinesFromEitherEnd) {
    THotText t;
    ASSERT_NE(t.Par(2)->firstLine->next, nullptr);
    const std::string expected = "a long paragraph whose link RUNS OVER /THE END OF its first line";
    t.Hover(2, 32);
    EXPECT_EQ(t.Look(2), expected);
    t.text.UpdateHotStyle(nullptr, nullptr, 0);
    t.Hover(2, 44);
    EXPECT_EQ(t.Look(2), expected);
    // Only lines holding the run carry the mark of the line under the mouse.
    EXPECT_FALSE(t.Par(2)->firstLine->flags & lfHotMark);
    EXPECT_TRUE(t.Par(2)->firstLine->next->flags & lfHotMark);
}

TEST(HotText, WithoutAnActiveHotStyleOrAfterTheParagraphWentNothingLightsUp) {
    THotText t;
    t.text.HyperlinkTextAttr.SetHotStyleIsActive(false);
    t.Hover(0, 8);
    EXPECT_EQ(t.Look(0), "go to link one and link two");
    EXPECT_EQ(t.activated, 0);

    t.text.HyperlinkTextAttr.SetHotStyleIsActive(true);
    t.Hover(2, 32);
    ASSERT_EQ(t.text.HotParagraph(), t.Par(2));
    // The hot paragraph is deleted; the next move must not touch it.
    t.text.Cursor = {t.Par(1), t.Par(1)->firstLine, int32_t(t.Par(1)->firstLine->Length())};
    t.text.SelStart = t.text.Cursor;
    TParagraph* last = t.Par(2);
    TLine* lastLine = last->firstLine;
    while (lastLine->next) lastLine = lastLine->next;
    t.text.SelEnd = {last, lastLine, int32_t(lastLine->Length())};
    ASSERT_TRUE(t.text.DeleteSelection());
    t.Hover(0, 8);
    EXPECT_EQ(t.Look(0), "go to LINK ONE and link two");
}
