/*
 * Checks the figures that layout leaves in a paragraph: tab stops and widths, line heights after
 * spacing and borders, shaded colours, and the attributes that remain after a character change.
 * The tests either fill a TLaidOutText, set fields directly, call Layout and read the lines back,
 * or call one engine method on a bare TRtRTFTextIo. Under the fixtures' measurer a letter is as
 * many pixels wide as its size in points, so default letters take 10 pixels and the expected
 * positions can be worked out by hand.
 */
#include "LayoutFixtures.h"

#include "richtext/model/RtObjReferenceList.h"

#include <gtest/gtest.h>

namespace {

// A paragraph with one tab stop of a kind at a pixel position (720 per inch).
struct TTabFixture : TLaidOutText {
    // The parameter hides the inherited member of the same name, so the header is reached through
    // this->text, while Fill gets the string.
    TTabFixture(uint8_t kind, int32_t px, const std::string& text) {
        TTextHeader& h = this->text.Header();
        h.NoTabRounding = true;
        // Stops are stored in twips, two to a pixel at 720 per inch: 3000 px goes in as 6000. The
        // pixel positions are worked out only after the stop is added and sorted.
        const int32_t slot = h.AddTab(px * 2, kind);
        h.SortTabs();
        h.UpdateTabPixels();
        Fill({text});
        // A paragraph names its stops as bits, one for a slot of the tab table: slot 0 gives 1,
        // slot 3 gives 8. The 1 is widened before the shift because a plain int has no bits for
        // slots from 32 up.
        Par(0)->tabs = uint64_t(1) << slot;
    }
    int32_t Stop(int32_t x) { return text.NextTabStop(Par(0), Par(0)->firstLine, x, 0); }
};

}  // namespace

TEST(LineMetrics, TabStops) {
    const std::string text400 = "\t" + std::string(40, 'a');
    struct Case {
        const char* name;
        uint8_t kind;
        std::string text;
        int32_t x;
        int32_t stop;
        char decimal = '.';  // the text's decimal character (not the locale's, which differs from machine to machine)
    };
    // Forty letters are 400 px: a right stop at 3000 starts them at 2600, a centred one at 3000 -
    // 200 = 2800. A decimal stop measures only "123", 30 px, which gives 2970, or "12" before the
    // bracket, which gives 2980. Five hundred letters need 5000 px, more than the 3000 before the
    // stop, so the position falls back to 2. From 3100 the stop at 3000 is behind, and the next
    // multiple of the 360 px default is 9 * 360 = 3240.
    const Case cases[] = {
        {"left", 0, "\tabc", 100, 3000},
        {"right: text of 400 px starts at 2600", 1, text400, 0, 2600},
        {"right: text wider than the room gives 2", 1, "\t" + std::string(500, 'a'), 0, 2},
        {"centre: half the text before the stop", 2, "\t" + std::string(40, 'a'), 0, 2800},
        {"decimal: measured up to the decimal point", 3, "\t123.45", 0, 2970},
        {"decimal: a comma where the text names it", 3, "\t123,45.6", 0, 2970, ','},
        {"decimal: a closing bracket ends the measuring", 3, "\t12)345", 0, 2980},
        {"a stop behind x is passed over for the default stop", 0, "\tabc", 3100, 3240},
    };
    for (const Case& c : cases) {
        TTabFixture t(c.kind, 3000, c.text);
        t.text.Header().SetDefaultTabstop(720);  // 360 px
        t.text.Header().DecimalTabChar = c.decimal;
        // The constructor worked out the pixel positions before the default stop was changed, so
        // they have to be brought up to date here.
        t.text.Header().UpdateTabPixels();
        EXPECT_EQ(t.Stop(c.x), c.stop) << c.name;
    }
}

TEST(LineMetrics, TabWidthsAreNeverNegative) {
    // A right tab whose text does not fit yields the position 2, left of the tab itself.
    TTabFixture t(1, 3000, "abc\t" + std::string(500, 'a'));
    // Without wrapping, the 500 letters stay on the line of the tab, and their full 5000 px count
    // against the stop.
    t.Par(0)->flags |= pfNoWrap;
    t.Layout();
    // The tab begins at 30, after "abc", and its stop is at 2, so the plain difference would be
    // -28; the stored width must be 0.
    EXPECT_EQ(t.Par(0)->firstLine->WidthAt(3), 0);
    // Computing the tabs again on a line already laid out must arrive at the same width, not build
    // on the first result.
    t.text.ComputeTabsAndJustify(t.Par(0));
    EXPECT_EQ(t.Par(0)->firstLine->WidthAt(3), 0);
}

TEST(LineMetrics, TabInRightAlignedParagraphKeepsItsWidth) {
    TTabFixture t(0, 3000, "ab\tcd");
    t.Par(0)->align = paralRight;
    t.Layout();
    const uint16_t measured = t.Par(0)->firstLine->WidthAt(2);
    t.text.ComputeTabsAndJustify(t.Par(0));
    EXPECT_EQ(t.Par(0)->firstLine->WidthAt(2), measured);
    // The tab keeps the 10 px of an ordinary character; reaching the stop at 3000 from the end of
    // "ab" would have taken 2980.
    EXPECT_EQ(measured, 10);
}

TEST(LineMetrics, LineSpacing) {
    struct Case {
        const char* name;
        int16_t spacing;
        bool multiple;
        int32_t resolution;
        int32_t height;
        int32_t expected;
    };
    // A multiple counts 240 as single spacing: 360 / 240 * 20 = 30, and 120 is raised to 240,
    // which leaves 20. Otherwise the value is in twips, and 240 * 96 / 1440 = 16 px: a negative
    // value sets exactly that height, even below the line's own 20, while a positive one is a
    // minimum, so 10 grows to 16 and 20 stays.
    const Case cases[] = {
        {"one and a half lines", 360, true, 96, 20, 30},
        {"multiple below single is single", 120, true, 96, 20, 20},
        {"exact 12 points at 96 per inch", -240, false, 96, 20, 16},
        {"at least 12 points on a smaller line", 240, false, 96, 10, 16},
        {"at least 12 points on a taller line", 240, false, 96, 20, 20},
    };
    for (const Case& c : cases) {
        TRtRTFTextIo text;
        text.Header().LayoutResY = c.resolution;
        TParagraph* p = text.FirstPar();
        p->lineSpacing = c.spacing;
        if (c.multiple) p->flags |= pfMultSpacing;
        int32_t height = c.height;
        int32_t spacing = 0;
        int32_t ascent = 15;
        text.ApplyLineSpacing(p, height, spacing, ascent);
        EXPECT_EQ(height, c.expected) << c.name;
    }
    TRtRTFTextIo text;
    // The call also writes to the paragraph: a multiple below single is replaced in the model, not
    // just ignored for this one line.
    text.FirstPar()->lineSpacing = 100;
    text.FirstPar()->flags |= pfMultSpacing;
    int32_t height = 20;
    int32_t spacing = 0;
    int32_t ascent = 0;
    text.ApplyLineSpacing(text.FirstPar(), height, spacing, ascent);
    EXPECT_EQ(text.FirstPar()->lineSpacing, 240) << "the stored spacing is raised to single";
}

TEST(LineMetrics, NegativeRightIndentReadsAndStoresZero) {
    TRtRTFTextIo text;
    text.FirstPar()->rightIndent = -300;
    // Reading the indent has a side effect. The getter returns 0 for a negative value and also
    // stores that 0, so the order of these two checks matters.
    EXPECT_EQ(text.GetRightIndentPixels(text.FirstPar()), 0);
    EXPECT_EQ(text.FirstPar()->rightIndent, 0);
}

TEST(LineMetrics, AdjacentBoxesShareTheirBorderSpacing) {
    TLaidOutText t;
    t.Fill({"one", "two", "three"});
    for (int i = 0; i < 2; ++i) {
        t.Par(i)->border.flags = bfOn | bfBox;
        t.Par(i)->border.spacing = 2;
    }
    t.Layout();
    // The third paragraph has no border, so its line gives the bare height that the other two are
    // compared with.
    const int32_t plain = t.Par(2)->firstLine->height;
    // The border spacing in pixels: 2 * 72 = 144 twips, which is 72 px at 720 per inch.
    const int32_t b = 2 * 72 * 720 / 1440;
    EXPECT_EQ(t.Par(0)->firstLine->height, plain + b) << "above the first";
    EXPECT_EQ(t.Par(1)->firstLine->height, plain + b) << "below the last";
    // Once the flags of the two neighbours differ they no longer form one box, so the first
    // paragraph gets room both above and below its line.
    t.Par(1)->border.flags = bfOn | bfTop;
    t.Layout();
    EXPECT_EQ(t.Par(0)->firstLine->height, plain + 2 * b) << "different borders: each its own frame";
}

TEST(LineMetrics, ShadedColours) {
    TRtRTFTextIo text;
    text.Header().Colors[5] = {255, 0, 0, 1};
    // Red is in the lowest byte, so 0x7F7FFF is red 255 with green and blue 127. Half of 255
    // rounds up to 128, and 255 - 128 leaves 127. At 0 percent the result is white, at 100 the
    // colour itself.
    EXPECT_EQ(text.GetShadedColor(5, 50), 0x7F7FFFu) << "255, 127, 127: MulDiv rounds 127.5 up";
    EXPECT_EQ(text.GetShadedColor(5, 100), 0x0000FFu);
    EXPECT_EQ(text.GetShadedColor(5, 0), 0xFFFFFFu);
}

TEST(LineMetrics, AttributeChanges) {
    struct Case {
        const char* name;
        uint16_t mask;
        TAttr start;
        TAttr source;
        TAttr expected;
    };
    const auto attr = [](uint8_t size, uint32_t style, uint8_t color = 0) {
        TAttr a;
        a.size = size;
        a.style = style;
        a.textColor = color;
        return a;
    };
    // Sizes are held between 1 and 255: 10 - 12 and 10 - 10 both end at 1, and 200 + 100 ends at
    // 255 instead of wrapping around in the byte. With 16 colours one byte holds two, text in the
    // low four bits and background in the high four, so 0x12 changed by 0x34 becomes 0x14 or 0x32.
    // Replacing the styles drops bold but keeps afsProtected.
    const Case cases[] = {
        {"shrink 10 by 12", 0x0008, attr(10, 0), attr(12, 0), attr(1, afsParStyleSize)},
        {"shrink 10 by 10", 0x0008, attr(10, 0), attr(10, 0), attr(1, afsParStyleSize)},
        {"shrink 10 by 4", 0x0008, attr(10, 0), attr(4, 0), attr(6, afsParStyleSize)},
        {"grow 200 by 100 stops at the byte", 0x0004, attr(200, 0), attr(100, 0), attr(255, afsParStyleSize)},
        {"superscript wins over subscript", 0x0040, attr(10, afsSub), attr(0, afsSuper), attr(10, afsSuper)},
        {"16 colours: text colour from the low bits", 0x0010, attr(10, 0, 0x12), attr(0, 0, 0x34), attr(10, 0, 0x14)},
        {"16 colours: background from the high bits", 0x0020, attr(10, 0, 0x12), attr(0, 0, 0x34), attr(10, 0, 0x32)},
        {"bold added marks the style's bold", 0x0040, attr(10, 0), attr(0, afsBold), attr(10, afsBold | afsParStyleBold)},
        {"styles replaced", 0x0080, attr(10, afsBold | afsProtected), attr(0, afsItalic),
         attr(10, afsItalic | afsProtected)},
    };
    for (const Case& c : cases) {
        TRtRTFTextIo text;
        TAttr a = c.start;
        text.ModifyCharAttr(nullptr, a, c.mask, c.source, nullptr);
        EXPECT_EQ(a.size, c.expected.size) << c.name;
        EXPECT_EQ(a.style, c.expected.style) << c.name;
        EXPECT_EQ(a.textColor, c.expected.textColor) << c.name;
    }
}

TEST(LineMetrics, ObjectCharacterKeepsItsMeasuresThroughAStyleChange) {
    TLaidOutText t;
    TAttr object;
    object.style = afsIsObject;
    object.reference = 7;
    object.width = 123;
    object.height = 45;
    object.baseLine = 40;
    TAttr source;
    source.style = afsBold;
    source.reference = 9;
    const char ch = kObjectChar;
    // The source carries reference 9 as well, yet an object must keep its own reference 7 and its
    // measures; only the style bit is taken over.
    t.text.ModifyCharAttr(nullptr, object, 0x0040, source, &ch);
    EXPECT_EQ(object.width, 123);
    EXPECT_EQ(object.height, 45);
    EXPECT_EQ(object.reference, 7);
    EXPECT_TRUE(object.style & afsBold);
    // A plain character is measured again.
    TAttr plain;
    plain.size = 20;
    const char a = 'a';
    t.text.ModifyCharAttr(nullptr, plain, 0x0040, source, &a);
    EXPECT_EQ(plain.width, 20);
    EXPECT_EQ(plain.reference, 9);
}

// A line that holds only blanks (here after a line break) is as high as its
// blanks' font, whichever font was measured last: a layout of the whole
// text and one after a key measure it alike.
TEST(LineMetrics, ALineOfBlanksTakesTheHeightOfItsFont) {
    TLaidOutText t;
    t.Fill({"abc\n  "});
    // Offset 3 is the line break, so 4 and 5 are the two blanks on the second line.
    ChangeAttrs(t.text, t.Par(0), 4, 6, [](TAttr& a) { a.size = 20; });
    t.Layout();
    const TLine* blanks = t.Par(0)->firstLine->next;
    ASSERT_TRUE(blanks);
    ASSERT_EQ(std::string(blanks->Text(), blanks->Length()), "  ");
    const int32_t height = blanks->height;
    for (const uint8_t size : {8, 10, 40}) {
        TAttr other = t.text.CurrentAttr;
        other.size = size;
        // Leaves a font of another size as the last one measured. If MeasureLineHeight relied on
        // that font instead of the blanks' own, the height would follow the loop's size.
        t.text.SelectCharFont(&other);
        t.text.MeasureLineHeight(t.Par(0), const_cast<TLine*>(blanks));
        EXPECT_EQ(blanks->height, height) << int(size);
    }
    EXPECT_EQ(height, t.Par(0)->firstLine->height * 2) << "20 points against 10";
}

// The empty line after a line break at a paragraph's end stands in the look
// of the break: as high as its font, whatever attribute is current when the
// paragraph is wrapped (an undo or a redo wraps it with the cursor anywhere).
TEST(LineMetrics, TheLineAfterABreakAtTheEndTakesTheLookOfTheBreak) {
    TLaidOutText t;
    t.Fill({"abc\n"});
    ChangeAttrs(t.text, t.Par(0), 0, 4, [](TAttr& a) { a.size = 20; });
    t.Par(0)->markAttr.size = 0;  // no paragraph mark to take the height from
    for (const uint8_t size : {8, 10, 40}) {
        t.text.CurrentAttr.size = size;
        // CurrentAttr is no part of the paragraph's content, so the paragraph is marked to make
        // Layout wrap it again under the new size.
        t.Par(0)->MarkChanged();
        t.Layout();
        const TLine* first = t.Par(0)->firstLine;
        const TLine* empty = first->next;
        ASSERT_TRUE(empty && empty->Length() == 0);
        EXPECT_EQ(empty->height, first->height) << int(size);
        // The empty line has no characters, but its format slot 0 is still filled. It must match
        // slot 3 of the first line, the line break.
        EXPECT_EQ(empty->FormatAt(0), first->FormatAt(3)) << int(size);
    }
}
