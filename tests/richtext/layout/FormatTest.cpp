// Paragraph formatting of the selection, the marked cells or the cursor
// paragraph, with undo; outline steps and numbering indents; tab stops; the
// page size; the current attribute from a font.
#include "LayoutFixtures.h"

#include "richtext/layout/RtFont.h"
#include "richtext/layout/RtRTFTextInput.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/RtRTFNumberingStyle.h"
#include "richtext/model/RtUndoStack.h"
#include "richtext/model/TextOptions.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <tuple>

namespace {

struct TFormatText : TEditedText {
    explicit TFormatText(const std::vector<std::string>& pars) : TEditedText(pars) { text.ClearUndo(); }
    bool Apply(const TParagraph& templ, uint32_t mask) { return text.ApplyParAttr(templ, TRtBorderTemplate{}, mask); }
    std::string Aligns() const {
        std::string s;
        for (const TParagraph* p = text.FirstPar(); p; p = p->next) s += char('0' + p->align);
        return s;
    }
    void At(int32_t par) { text.Cursor = {Par(par), Par(par)->firstLine, 0}; }
};

TParagraph Centred() {
    TParagraph t;
    t.align = paralCenter;
    return t;
}

}  // namespace

TEST(Format, CommandsReachTheSelectionsParagraphsButNotOneEndingAtItsStart) {
    TFormatText t({"alpha", "beta", "gamma", "delta"});
    t.text.SetSelection(2, 9);  // from "alpha" to offset 0 of "gamma"
    ASSERT_TRUE(t.text.GetSelEndParAtStart());
    EXPECT_TRUE(t.Apply(Centred(), pamAlignment));
    EXPECT_EQ(t.Aligns(), "1100");
    EXPECT_TRUE(t.Par(0)->explicitMask & 0x400);

    // Without a selection: the cursor paragraph only.
    t.text.ClearSelection();
    t.At(3);
    TParagraph right;
    right.align = paralRight;
    t.Apply(right, pamAlignment);
    EXPECT_EQ(t.Aligns(), "1102");

    t.text.ReadOnly = true;
    EXPECT_FALSE(t.Apply(right, pamAlignment));
    t.text.ReadOnly = false;

    t.text.Undo();
    EXPECT_EQ(t.Aligns(), "1100");
    t.text.Undo();
    EXPECT_EQ(t.Aligns(), "0000");
}

TEST(Format, MarkedCellsAreReachedExactly) {
    TFormatText t({"top"});
    std::vector<TRtRowCell> cells(2);
    for (int row = 0; row < 2; ++row) {
        TParagraph* last = t.text.GetLastParagraph();
        t.text.ApplyRowRecord(last, 2, cells.data());
    }
    t.Layout();
    t.text.SelectTableColumn(t.Par(2));
    t.Apply(Centred(), pamAlignment);
    EXPECT_EQ(t.Aligns(), "00101");
}

TEST(Format, ShadingSpacingFlagsAndBorders) {
    TFormatText t({"alpha"});
    t.At(0);
    TParagraph templ;
    templ.shadingColor = 3;
    templ.spaceBefore = 120;
    templ.flags = pfKeepWithNext;
    TRtBorderTemplate borders;
    borders.sides[0] = {4, {}, 1, rtbsColorGiven | rtbsLineGiven};  // left: colour 4, line on
    borders.sides[3] = {0, {}, 1, rtbsLineGiven};                   // bottom: line on
    t.text.ApplyParAttr(templ, borders,
                        pamShadingColor | pamSpaceBefore | pamKeepWithNext | pamBorderColors | pamBorderLines);
    TParagraph* p = t.Par(0);
    EXPECT_EQ(p->shadingColor, 3);
    EXPECT_EQ(p->shadingPercent, 100);  // a colour without percent would not show
    EXPECT_EQ(p->spaceBefore, 120);
    EXPECT_TRUE(p->Has(pfKeepWithNext));
    EXPECT_EQ(p->border.flags, bfOn | bfLeft | bfBottom);
    EXPECT_EQ(p->border.colors[0] & 0x0F, 4);

    borders.sides[0].given = rtbsLineGiven;
    borders.sides[0].line = 0;
    borders.sides[3].line = 0;
    t.text.ApplyParAttr(templ, borders, pamBorderLines);
    EXPECT_EQ(p->border.flags, 0) << "no side left: no border";
}

TEST(Format, IndentStepsFollowTheStops) {
    TFormatText t({"alpha", "beta"});
    t.At(0);
    t.text.NumberStyles().Reset();  // no outline styles: their indents would be stops too
    const TParagraph none;
    t.text.Header().SetDefaultTabstop(720);
    const int32_t tab = 720;
    t.Apply(none, pamStepDeeper);
    EXPECT_EQ(t.Par(0)->leftIndent, tab);
    t.Apply(none, pamStepDeeper);  // no larger stop: one default tab stop again
    EXPECT_EQ(t.Par(0)->leftIndent, tab);
    t.Apply(none, pamStepBack);
    EXPECT_EQ(t.Par(0)->leftIndent, 0);

    // With another paragraph at 1000 twips, a step from the first stop goes there.
    t.Par(0)->leftIndent = int16_t(tab);
    t.Par(1)->leftIndent = 1000;
    t.Apply(none, pamStepDeeper);
    EXPECT_EQ(t.Par(0)->leftIndent, 1005);  // stops are taken up to whole 15 twips
}

TEST(Format, NumberingIndentsAndOutlineLevels) {
    TFormatText t({"alpha", "beta"});
    TRtRTFNumberingStyle& list = t.text.NumberStyles().Add();
    list.Indent = 360;
    list.Style = rt_1;
    t.At(0);
    TParagraph templ;
    templ.numberStyle = int16_t(list.Number);
    t.Apply(templ, pamNumberStyle);
    EXPECT_EQ(t.Par(0)->firstIndent, -360);
    EXPECT_EQ(t.Par(0)->leftIndent, 360);

    t.Par(0)->leftIndent = 720;
    templ.numberStyle = 0;
    t.Apply(templ, pamNumberStyle);
    EXPECT_EQ(t.Par(0)->firstIndent, 0);
    EXPECT_EQ(t.Par(0)->leftIndent, 360);

    // An outline of nine levels: level 9 stays 9, and a step deeper keeps it.
    for (int level = 1; level <= 9; ++level) {
        TRtRTFNumberingStyle& s = t.text.NumberStyles().Add();
        s.Group = 1;
        s.LevelInGroup = level;
        s.Style = rt_1;
    }
    const int32_t first = t.text.NumberStyles().FindStyle(-1, 1)->Number;
    t.At(1);
    templ.numberStyle = int16_t(first);
    templ.numberLevel = 9;
    t.Apply(templ, pamNumberLevel);
    EXPECT_EQ(t.Par(1)->numberLevel, 9);
    EXPECT_EQ(t.Par(1)->numberStyle, t.text.NumberStyles().FindStyle(first, 9)->Number);
    t.Apply(templ, pamStepDeeper);
    EXPECT_EQ(t.Par(1)->numberLevel, 9);
    t.Apply(templ, pamStepBack);
    EXPECT_EQ(t.Par(1)->numberLevel, 8);
    EXPECT_EQ(t.Par(1)->numberStyle, t.text.NumberStyles().FindStyle(first, 8)->Number);
}

// A paragraph of a numbering group at a level the group lacks shows, and is
// written as, the level it came from: Next and Prior Level go on past such
// levels to the nearest that shows, and where none does they leave the
// paragraph as it is and make no undo step. Where the group's numbers show
// the levels above ("1.1."), every level shows.
TEST(Format, LevelStepsGoPastLevelsTheNumberingGroupLacks) {
    struct TCase {
        const char* name;
        std::vector<int> levels;  // the group's
        bool showsLevelsAbove;
        int from;
        uint32_t step;
        int to;
    };
    const TCase cases[] = {
        {"deeper to the next level", {1, 2}, false, 1, pamStepDeeper, 2},
        {"deeper past a level the group lacks", {1, 3}, false, 1, pamStepDeeper, 3},
        {"deeper where the group has no deeper level", {1}, false, 1, pamStepDeeper, 1},
        {"deeper from the deepest of two levels", {1, 2}, false, 2, pamStepDeeper, 2},
        {"deeper where the numbers show the levels above", {1}, true, 1, pamStepDeeper, 2},
        {"back past a level the group lacks", {1, 3}, false, 3, pamStepBack, 1},
        {"back from the first level", {1}, false, 1, pamStepBack, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFormatText t({"alpha"});
        TRtRTFNumberingStyleCollection& styles = t.text.NumberStyles();
        styles.Reset();
        std::map<int, int32_t> numbers;  // by level
        for (const int level : c.levels) {
            TRtRTFNumberingStyle& s = styles.Add();
            s.Group = 2;
            s.LevelInGroup = level;
            s.Style = rt_1;
            s.UsePrev = c.showsLevelsAbove;
            s.IndentLeft = 360 * level;
            s.IndentFirst = -360;
            numbers[level] = s.Number;
        }
        // At a level the group lacks, the style and indents of the level below it that the group has.
        const auto levelOf = [&](int level) {
            const int shown = std::prev(numbers.upper_bound(level))->first;
            return std::tuple(int16_t(numbers.at(shown)), uint8_t(level), int16_t(360 * shown), int16_t(-360));
        };
        TParagraph* p = t.Par(0);
        const auto now = [p] { return std::tuple(p->numberStyle, p->numberLevel, p->leftIndent, p->firstIndent); };
        std::tie(p->numberStyle, p->numberLevel, p->leftIndent, p->firstIndent) = levelOf(c.from);
        t.At(0);
        t.Apply(TParagraph{}, c.step);
        if (c.to == 0) {
            EXPECT_EQ(now(), std::tuple(int16_t(numbers.at(1)), uint8_t(0), int16_t(0), int16_t(0)));
        } else if (c.to == c.from) {
            EXPECT_EQ(now(), levelOf(c.from));
            EXPECT_EQ(t.text.GetUndoStack().UndoGroupCount(), 0) << "a step that changes nothing";
            continue;
        } else {
            EXPECT_EQ(now(), levelOf(c.to));
        }
        EXPECT_EQ(t.text.GetUndoStack().UndoGroupCount(), 1);
        t.text.Undo();
        EXPECT_EQ(now(), levelOf(c.from));
    }
}

// Numbers switched off where there are none leave the paragraph as it shows
// and is saved: no undo step.
TEST(Format, NumbersSwitchedOffWhereThereAreNoneMakeNoUndoStep) {
    TFormatText t({"alpha"});
    t.At(0);
    t.Apply(TParagraph{}, pamNumberStyle);
    EXPECT_EQ(t.text.GetUndoStack().UndoGroupCount(), 0);
}

TEST(Format, TabsPageAndCellProperties) {
    TFormatText t({"alpha", "beta"});
    t.At(1);
    t.text.SetParTabs(0b101, false);
    EXPECT_EQ(t.Par(1)->tabs, 0b101u);
    EXPECT_EQ(t.text.Header().CurrentParTabs, 0b101u);
    t.text.SetParTabs(0b001, true);
    EXPECT_EQ(t.Par(1)->tabs, 0b100u);
    t.text.Undo();
    EXPECT_EQ(t.Par(1)->tabs, 0b101u);

    TTextHeader& h = t.text.Header();
    int changes = 0;
    h.OnChange = [&changes](int) { ++changes; };
    const int32_t width = h.StoredPageWidth();
    t.text.SetPageSizeAndMargins(-1000, -1000, -1000, -1000, -1000, -1000);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(h.StoredPageWidth(), width);
    t.text.SetPageSizeAndMargins(500, -1000, -1000, -1000, 12000, -1000);
    EXPECT_EQ(h.LeftMargin(), 500);
    EXPECT_EQ(h.StoredPageWidth(), 12000);
    EXPECT_EQ(changes, 2);
    h.OnChange = nullptr;

    std::vector<TRtRowCell> cells(2);
    TParagraph* last = t.text.GetLastParagraph();
    t.text.ApplyRowRecord(last, 2, cells.data());
    t.At(2);
    t.text.SetCellProperties("Preis", "=A1", 1 | 4, 7);
    EXPECT_EQ(t.Par(2)->extra->cellName, "Preis");
    EXPECT_EQ(t.Par(2)->extra->cellComment, "");
    EXPECT_EQ(t.Par(2)->extra->cellValue, 7);
}

TEST(Format, TheCurrentAttributeFromAFont) {
    QFont qfont("DejaVu Sans", 14);
    qfont.setBold(true);
    qfont.setUnderline(true);
    TRtFont font;
    font.Assign(qfont, kRtColorNone);
    EXPECT_EQ(font.Style, afsBold | afsUnderline);
    EXPECT_EQ(font.BKColor(), kRtColorNone);
    EXPECT_EQ(font.Size, 14);

    TFormatText t({"alpha"});
    font.Color = 0x0000FF;  // red
    font.UseBKColor = true;
    font.SetBKColor(0x00FFFF);
    t.text.SetDefaultAttrFromFont(font);
    const TAttr& a = t.text.CurrentAttr;
    EXPECT_EQ(t.text.Header().Fonts[a.font].name, "DejaVu Sans");
    EXPECT_EQ(a.size, 14);
    EXPECT_EQ(a.style, afsBold | afsUnderline);
    EXPECT_NE(a.textColor & 0x0F, 0);
    EXPECT_NE(a.textColor >> 4, 0) << "the background in the high four bits";

    QFont back;
    font.AssignTo(back);
    EXPECT_TRUE(back.bold());
    EXPECT_TRUE(back.underline());
    EXPECT_FALSE(back.italic());
}

TEST(Format, ClearingTakesTheDefaultFont) {
    TFormatText t({"alpha", "beta"});
    t.text.SetSelection(1, 3);
    t.text.DefaultFont.Size = 14;
    t.text.DefaultFont.Style = afsItalic;
    t.text.Clear();
    EXPECT_TRUE(t.text.IsEmpty());  // one empty paragraph
    EXPECT_FALSE(t.text.HasSelection());
    EXPECT_EQ(t.text.Cursor.par, t.text.FirstPar());
    EXPECT_EQ(t.text.Cursor.offset, 0);
    EXPECT_EQ(t.text.CurrentAttr.size, 14);
    EXPECT_EQ(t.text.CurrentAttr.style, afsItalic);
    EXPECT_EQ(t.text.Header().Fonts[t.text.CurrentAttr.font].name, "Arial");
}
