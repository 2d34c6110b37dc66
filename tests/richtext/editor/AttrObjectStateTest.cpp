// The attribute object's sixteen-colour mode, and how it
// mirrors the cursor into the checked and enabled commands and the tool bar.
#include "EditorFixture.h"

#include "richtext/editor/RtCommandDispatcher.h"
#include "richtext/editor/RtSetModeControl.h"
#include "richtext/editor/widgets/RtCustomRichText.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

struct TStateEditor : TShownEditor {
    TRtSetModeControl& attrs = edit.Attributes();
    TRtCommandDispatcher& commands = edit.Commands();
    std::map<uint8_t, int32_t> toolNumbers;
    std::map<uint8_t, std::string> toolTexts;
    int32_t parEvents = 0;

    TStateEditor() {
        edit.Core().SetTextLoadFormat("RTF");
        edit.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Erste Zeile\\par zweite\\par dritte\\par}");
        commands.OnDisplayValue = [this](uint8_t code, int32_t number, const std::string& text) {
            toolNumbers[code] = number;
            toolTexts[code] = text;
        };
        attrs.OnParagraphAttrChange = [this] { ++parEvents; };
    }
    TParagraph* Par(int32_t index) { return edit.Text().ParagraphByIndex(index); }
    void CursorInto(TParagraph* par) {
        edit.Text().ClearSelection();
        edit.Text().Cursor = {par, par->firstLine, 0};
    }
    // The first paragraph of the 2x2 table inserted after the first paragraph.
    TParagraph* InsertTable() {
        CursorInto(Par(0));
        EXPECT_TRUE(edit.Core().InsertTable(2, 2, false));
        for (TParagraph* p = edit.Text().FirstPar(); p; p = p->next) {
            if (p->IsCell()) return p;
        }
        return nullptr;
    }
};

}  // namespace

TEST(AttrObjectOptions, SixteenColourModeSharesBytesBetweenTextAndBackground) {
    TStateEditor e;
    TRtEditText& t = e.edit.Text();
    t.ExtendedColors = false;
    t.SetSelection(0, 5);
    // Text colour in the low four bits, background in the high four.
    e.attrs.SetBKColor(3);
    e.attrs.SetColor(5);
    const TAttr a = t.GetAttr(e.Par(0)->firstLine, 0);
    EXPECT_EQ(a.textColor, 0x35);
    t.CurrentAttr = a;
    EXPECT_EQ(e.attrs.GetColor(), 5);
    EXPECT_EQ(e.attrs.GetBKColor(), 3);
    // The paragraph colour is the high four bits of its byte.
    e.attrs.SetParColor(6);
    EXPECT_EQ(e.Par(0)->shadingColor, 0x60);
    e.CursorInto(e.Par(0));
    EXPECT_EQ(e.attrs.GetParColor(), 6);
}

TEST(AttrObjectState, CheckedCommandsFollowAlignmentBordersAndNumbering) {
    struct Case {
        uint8_t align;
        uint16_t borders;
        std::vector<int32_t> alignChecked;  // indexes of the alignment group
        std::vector<int32_t> borderChecked;  // indexes of the table group
    };
    const std::vector<Case> cases = {
        {paralLeft, 0, {1}, {}},
        {paralCenter, bfLeft, {4}, {3}},
        {paralRight, bfTop | bfRight, {2}, {4, 6}},
        {paralBlock, bfBottom, {3}, {5}},
        {paralLeft, bfSides, {1}, {3, 4, 5, 6, 16, 17}},
    };
    for (const Case& c : cases) {
        TStateEditor e;
        e.CursorInto(e.Par(0));
        e.attrs.BeginUpdate();
        e.attrs.SetAlignment(c.align);
        TBorderBlock border;
        border.flags = c.borders;
        e.attrs.SetBorderData(border);
        e.attrs.EndUpdate();
        for (int32_t index : {1, 2, 3, 4}) {
            const bool expected = std::find(c.alignChecked.begin(), c.alignChecked.end(), index) != c.alignChecked.end();
            EXPECT_EQ(e.commands.IsCommandChecked(kRtGroupAlignment, index), expected) << int(c.align) << " " << index;
        }
        for (int32_t index : {3, 4, 5, 6, 16, 17}) {
            const bool expected =
                std::find(c.borderChecked.begin(), c.borderChecked.end(), index) != c.borderChecked.end();
            EXPECT_EQ(e.commands.IsCommandChecked(kRtGroupTable, index), expected) << c.borders << " " << index;
        }
        EXPECT_EQ(e.toolNumbers[kRtValueAlignment], c.align);
    }
    TStateEditor e;
    e.CursorInto(e.Par(0));
    e.attrs.SetParKeep(true);
    EXPECT_TRUE(e.commands.IsCommandChecked(kRtGroupParagraph, 2));
    EXPECT_FALSE(e.commands.IsCommandChecked(kRtGroupParagraph, 1));
    e.attrs.SetOutlineStyle(rt_bullet);
    EXPECT_TRUE(e.commands.IsCommandChecked(kRtGroupNumbering, 1));
    EXPECT_FALSE(e.commands.IsCommandChecked(kRtGroupNumbering, 2));
    e.attrs.SetOutlineStyle(rt_1);
    EXPECT_FALSE(e.commands.IsCommandChecked(kRtGroupNumbering, 1));
    EXPECT_TRUE(e.commands.IsCommandChecked(kRtGroupNumbering, 2));
    // The numbering style by its number: none ends the list, the number brings it back.
    const int32_t numbers = e.attrs.GetNumberStyle();
    ASSERT_GT(numbers, 0);
    e.attrs.SetNumberStyle(0);
    EXPECT_FALSE(e.commands.IsCommandChecked(kRtGroupNumbering, 2));
    e.attrs.SetNumberStyle(numbers);
    EXPECT_TRUE(e.commands.IsCommandChecked(kRtGroupNumbering, 2));
    EXPECT_EQ(e.attrs.GetOutlineStyle(), rt_1);
}

TEST(AttrObjectState, CharacterCommandsAndNormalOnlyForUnstyledText) {
    TStateEditor e;
    e.CursorInto(e.Par(0));
    e.attrs.SetStyle(afsBold | afsUnderline);
    EXPECT_TRUE(e.commands.IsCommandChecked(kRtGroupCharacter, 2));   // bold
    EXPECT_FALSE(e.commands.IsCommandChecked(kRtGroupCharacter, 3));  // italic
    EXPECT_TRUE(e.commands.IsCommandChecked(kRtGroupCharacter, 4));   // underline
    EXPECT_FALSE(e.commands.IsCommandChecked(kRtGroupCharacter, 1));  // bold text is not "normal"
    EXPECT_EQ(e.toolTexts[kRtValueFontName], "Arial");
    EXPECT_EQ(e.toolNumbers[kRtValueSize], e.attrs.GetSize());
    e.attrs.SetStyle(0);
    EXPECT_TRUE(e.commands.IsCommandChecked(kRtGroupCharacter, 1));
    EXPECT_FALSE(e.commands.IsCommandChecked(kRtGroupCharacter, 2));
    e.attrs.SetStyle(afsItalic);
    e.edit.Text().SetSelection(0, 3);
    e.attrs.ForceRefresh();
    e.attrs.SetStyle(0);
    EXPECT_FALSE(e.commands.IsCommandChecked(kRtGroupCharacter, 1));  // never with a selection
}

TEST(AttrObjectState, TableCommandsAreEnabledByWhereTheCursorIsAndRefreshesOnlyOnChange) {
    TStateEditor e;
    TParagraph* cell = e.InsertTable();
    ASSERT_NE(cell, nullptr);
    e.CursorInto(cell);
    e.attrs.UpdateCharacterState();
    EXPECT_FALSE(e.commands.IsCommandEnabled(kRtGroupTable, 1));  // create table
    EXPECT_TRUE(e.commands.IsCommandEnabled(kRtGroupTable, 13));  // split cells
    e.CursorInto(e.Par(0));
    e.attrs.UpdateCharacterState();
    EXPECT_TRUE(e.commands.IsCommandEnabled(kRtGroupTable, 1));
    EXPECT_FALSE(e.commands.IsCommandEnabled(kRtGroupTable, 13));

    // The paragraph state fires once per change, and again only when forced or changed.
    e.attrs.UpdateParagraphState();
    const int32_t events = e.parEvents;
    e.attrs.UpdateParagraphState();
    EXPECT_EQ(e.parEvents, events);
    e.CursorInto(e.Par(1));
    e.Par(1)->align = paralRight;
    e.attrs.UpdateParagraphState();
    EXPECT_EQ(e.parEvents, events + 1);
    EXPECT_TRUE(e.commands.IsCommandChecked(kRtGroupAlignment, 2));
}

TEST(AttrObjectState, TheComponentFollowsTheCursorIntoATableAndOut) {
    static const bool registered = (RegisterRtFormatClasses(), true);
    (void)registered;
    TRtCustomRichText rich;
    rich.resize(500, 300);
    rich.show();
    QCoreApplication::processEvents();
    std::vector<uint8_t> alignments;
    rich.Commands().OnDisplayValue = [&](uint8_t code, int32_t number, const std::string&) {
        if (code == kRtValueAlignment) alignments.push_back(uint8_t(number));
    };
    TRtEditorCore& core = rich.Core();
    core.SetTextLoadFormat("RTF");
    core.SetText("{\\rtf1\\ansi oben\\par\\qr rechts\\par}");
    TRtEditText& t = core.Text();
    t.Cursor = {t.FirstPar(), t.FirstPar()->firstLine, 0};
    ASSERT_TRUE(core.InsertTable(2, 1, false));
    const auto pressDown = [&rich] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(&rich, &press);
    };
    t.Cursor = {t.FirstPar(), t.FirstPar()->firstLine, 0};
    pressDown();  // into the first cell
    ASSERT_TRUE(t.Cursor.par->IsCell());
    EXPECT_FALSE(rich.Commands().IsCommandEnabled(kRtGroupTable, 1));  // create table
    EXPECT_TRUE(rich.Commands().IsCommandEnabled(kRtGroupTable, 14));  // combine cells
    for (int i = 0; i < 3 && t.Cursor.par->IsCell(); ++i) pressDown();
    ASSERT_FALSE(t.Cursor.par->IsCell());
    EXPECT_TRUE(rich.Commands().IsCommandEnabled(kRtGroupTable, 1));
    EXPECT_FALSE(rich.Commands().IsCommandEnabled(kRtGroupTable, 14));
    ASSERT_FALSE(alignments.empty());
    EXPECT_EQ(alignments.back(), paralRight);  // the right-aligned paragraph below the table
}

// The font, size and styles of a selection, as the font and size boxes and
// the style buttons show them, are what reading every selected character's
// font name, size and style gives, on random texts of several fonts, sizes
// and styles (paragraphs of one look and of several, Greek letters in a
// variant of a font, text that names no size) with selections made forwards
// and backwards.
TEST(AttrObjectSelectionLook, IsTheFontSizeAndStylesEverySelectedCharacterHas) {
    std::mt19937 random(20261214u);
    const char* const words[] = {"Stra\\'dfe ", "\\u937?\\u956?\\u941?\\u947?\\u945? ", "L\\u243?d\\u378?", "x", " ", "Zeile ", "3,14 "};
    const char* const fonts[] = {"Arial", "Times New Roman", "Courier New"};
    const char* const sizes[] = {"", "\\fs24", "\\fs32", "\\fs20"};  // "": the size the text names last, or none
    const char* const styles[] = {"", "\\b", "\\b0", "\\i", "\\i0", "\\ul"};
    constexpr uint32_t kButtonStyles = afsBold | afsItalic | afsUnderline;
    TShownEditor e;
    TRtEditText& t = e.edit.Text();
    e.edit.Core().SetTextLoadFormat("RTF");
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}{\\f2 Courier New;}}";
        const int paragraphs = 1 + int(random() % 5);
        for (int p = 0; p < paragraphs; ++p) {
            const int runs = random() % 2 ? 1 : 1 + int(random() % 3);
            for (int r = 0; r < runs; ++r) {
                rtf += "\\f" + std::to_string(round % 4 == 0 ? 0 : random() % 3);
                rtf += round % 4 == 1 ? "" : sizes[random() % std::size(sizes)];
                rtf += styles[random() % std::size(styles)];
                rtf += " ";
                for (int w = 1 + int(random() % 3); w > 0; --w) rtf += words[random() % std::size(words)];
            }
            rtf += "\\par ";
        }
        e.edit.SetText(rtf + "}");
        const int32_t length = e.edit.Core().GetTextLen();
        // A font or size given to a stretch of the text makes the pieces it covers of one look.
        for (int restyle = int(random() % 3); restyle > 0; --restyle) {
            const int32_t from = int32_t(random() % uint32_t(length + 1));
            t.SetSelection(from, int32_t(random() % uint32_t(length - from + 1)));
            if (random() % 2) e.edit.Attributes().SetFontName(fonts[random() % std::size(fonts)]);
            else e.edit.Attributes().SetSize(int32_t(9 + random() % 3));
        }
        const int32_t start = int32_t(random() % uint32_t(length + 1));
        const int32_t count = int32_t(random() % uint32_t(length - start + 1));
        // The plain way: the font name and size of each character the selection holds.
        std::optional<std::string> sharedName;
        std::optional<int32_t> sharedSize;
        bool severalNames = false, severalSizes = false;
        std::optional<uint32_t> sharedStyles;
        for (int32_t i = start; i < start + count; ++i) {
            t.SetCursorToIndex(i);
            if (t.Cursor.offset >= int32_t(t.Cursor.line->Length())) continue;  // a paragraph end
            const TAttr look = t.GetAttr(t.Cursor.line, t.Cursor.offset);
            sharedStyles = sharedStyles.value_or(kButtonStyles) & look.style;
            const std::string name = t.Header().Fonts[look.font].name;
            const int32_t points = look.size == 0 ? 10 : look.size;
            if (!sharedName) sharedName = name;
            if (!sharedSize) sharedSize = points;
            severalNames = severalNames || !SameTextAscii(*sharedName, name);
            severalSizes = severalSizes || *sharedSize != points;
        }
        t.SetSelection(start, count);
        if (random() % 2) std::swap(t.SelStart, t.SelEnd);
        const std::string expectedName = severalNames ? "" : sharedName ? *sharedName : e.edit.Attributes().GetFontName();
        const int32_t expectedSize = severalSizes ? 0 : sharedSize ? *sharedSize : e.edit.Attributes().GetSize();
        EXPECT_EQ(e.edit.Attributes().GetSelectionFontName(), expectedName) << start << "+" << count << " " << rtf;
        EXPECT_EQ(e.edit.Attributes().GetSelectionSize(), expectedSize) << start << "+" << count << " " << rtf;
        const uint32_t expectedStyles = sharedStyles ? *sharedStyles : e.edit.Attributes().GetStyle() & kButtonStyles;
        EXPECT_EQ(e.edit.Attributes().GetSelectionStyle() & kButtonStyles, expectedStyles) << start << "+" << count << " " << rtf;
    }
}
