// The editor with a paragraph style collection (linking it, clearing, new
// paragraphs, the attribute object's style name, what the text saves), and
// the editor's stored formats: the memory format and the I/O result.
#include "EditorFixture.h"

#include "foundation/Codepage1252.h"
#include "richtext/editor/RtSetModeControl.h"
#include "richtext/model/RtCustomRtfEditClass.h"
#include "richtext/model/RtEngineErrors.h"
#include "richtext/model/TextHeader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two styles: a paragraph without one becomes "Standard" (indent 300, new
// text bold in 14 points), "Titel" has indent 600 and 20 points.
class TTwoStyles : public TRtCustomStyleCollection {
public:
    int32_t handed = 0;
    std::vector<bool> updating;  // the flag as each paragraph was handed over
    void WriteToStream(TStream&) override {}
    void ReadFromStream(TStream&) override {}
    void ApplyStyleTo(TRtRTFText& text, TParagraph& par) override {
        ++handed;
        updating.push_back(Updating);
        if (par.style == 0) par.style = text.FindOrAddName("Standard");
        const bool title = SameTextAscii(text.GetNameByIndex(par.style), "Titel");
        par.leftIndent = title ? 600 : 300;
        par.markAttr = text.CurrentAttr;
        par.markAttr.size = title ? 20 : 14;
        par.markAttr.style = afsBold;
    }
};

struct TStyledEditor : TShownEditor {
    TTwoStyles styles;
    TRtEditorCore& core = edit.Core();
    TRtEditText& text = edit.Text();
    ~TStyledEditor() { core.SetRtStyleCollection(nullptr); }
    std::string StyleOf(int32_t par) { return text.GetNameByIndex(text.ParagraphByIndex(par)->style); }
    TAttr AttrAt(int32_t par, int32_t index) {
        return text.GetAttr(text.ParagraphByIndex(par)->firstLine, index);
    }
};

}  // namespace

TEST(EditorStyleCollection, LinkingStylesTheCursorParagraphAndNewTextTakesItsLook) {
    TStyledEditor e;
    e.Type(QStringLiteral("ab"));
    e.core.SetRtStyleCollection(&e.styles);
    EXPECT_EQ(e.styles.handed, 1);
    EXPECT_EQ(e.StyleOf(0), "Standard");
    EXPECT_EQ(e.text.FirstPar()->leftIndent, 300);
    e.Type(QStringLiteral("c"));
    EXPECT_EQ(e.AttrAt(0, 2).size, 14);
    EXPECT_TRUE(e.AttrAt(0, 2).style & afsBold);
    EXPECT_FALSE(e.AttrAt(0, 0).style & afsBold) << "text already there keeps its look";
    e.core.SetRtStyleCollection(nullptr);
    e.core.SetRtStyleCollection(nullptr);
    EXPECT_EQ(e.styles.handed, 1) << "unlinking styles nothing";
    EXPECT_EQ(e.styles.updating, std::vector<bool>{false});
}

TEST(EditorStyleCollection, ClearingAndEmptyNewParagraphsTakeTheStyle) {
    TStyledEditor e;
    e.Type(QStringLiteral("abcd"));
    e.core.SetRtStyleCollection(&e.styles);
    e.core.Clear();
    EXPECT_EQ(e.styles.handed, 2);
    EXPECT_EQ(e.text.CurrentAttr.size, 14);
    EXPECT_EQ(e.StyleOf(0), "Standard");

    // Enter at the end makes an empty paragraph: it is styled. Enter inside
    // a word gives the new paragraph text: it keeps what it has.
    e.text.FirstPar()->style = 0;
    e.Type(QStringLiteral("abcd"));
    e.Key(Qt::Key_Return);
    EXPECT_EQ(e.styles.handed, 3);
    EXPECT_EQ(e.StyleOf(1), "Standard");
    e.Key(Qt::Key_Up);
    e.Key(Qt::Key_Home);
    e.Key(Qt::Key_Right);
    e.Key(Qt::Key_Right);
    e.Key(Qt::Key_Return);
    EXPECT_EQ(e.styles.handed, 3);
    EXPECT_EQ(e.Plain(), "ab|cd|");
}

TEST(EditorStyleCollection, TheAttributeObjectsStyleNameGoesThroughTheCollection) {
    TStyledEditor e;
    e.core.SetTextLoadFormat("RTF");
    e.edit.SetText("{\\rtf1\\ansi\\fs24 Erste Zeile\\par zweite\\par}");
    TRtSetModeControl attrs(e.core);
    e.Key(Qt::Key_Home, Qt::ControlModifier);

    // Without a collection only the name changes.
    attrs.SetStyleName("Titel");
    EXPECT_EQ(e.StyleOf(0), "Titel");
    EXPECT_EQ(e.text.FirstPar()->leftIndent, 0);

    e.core.SetRtStyleCollection(&e.styles);
    e.styles.updating.clear();
    attrs.SetStyleName("Titel");
    EXPECT_EQ(e.text.FirstPar()->leftIndent, 600);
    EXPECT_EQ(e.text.CurrentAttr.size, 20) << "no selection: new text takes the style's look";
    EXPECT_EQ(e.styles.updating, std::vector<bool>{true});
    EXPECT_FALSE(e.styles.Updating);

    // A selection over both paragraphs styles both.
    e.Key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    attrs.SetStyleName("Standard");
    EXPECT_EQ(e.StyleOf(0), "Standard");
    EXPECT_EQ(e.StyleOf(1), "Standard");
    EXPECT_EQ(e.text.ParagraphByIndex(1)->leftIndent, 300);
}

// An empty text gives nothing, unless header or footer text or the whole
// style collection would be written; "AUTO" then saves RTF.
TEST(EditorStyleCollection, AnEmptyTextGivesTextOnlyWhenSomethingWouldBeWritten) {
    const uint32_t kNoHeaders = OptionBit(soNoHeaderText) | OptionBit(soNoFooterText);
    const struct {
        bool collection;
        bool headerText;
        uint32_t add;
        uint32_t remove;
        bool empty;
    } kCases[] = {
        {false, false, 0, 0, true},
        {true, false, 0, 0, false},
        {true, false, OptionBit(soNoStyleTable), 0, true},
        {true, false, 0, OptionBit(soAllStylesInCollection), true},
        {false, true, OptionBit(soNoHeaderText), 0, false},
        {false, true, kNoHeaders, 0, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.collection << c.headerText << " +" << c.add << " -" << c.remove);
        TStyledEditor e;
        if (c.headerText) {
            e.core.SetWorkOnText(1);
            e.Type(QStringLiteral("Kopf"));
            e.core.SetWorkOnText(0);
        }
        if (c.collection) e.core.SetRtStyleCollection(&e.styles);
        TTextHeader& h = e.text.Header();
        h.StoreOptions = (h.StoreOptions | c.add) & ~c.remove;
        ASSERT_TRUE(e.text.IsEmpty());
        e.core.SetTextSaveFormat("AUTO");
        const std::string text = e.core.GetText();
        EXPECT_EQ(text.empty(), c.empty) << text;
        if (!c.empty) EXPECT_EQ(text.rfind("{\\rtf", 0), 0u) << text;
    }
}

TEST(EditorFormats, PlainMemoryKeepsTheCharactersInOneLook) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    core.SetTextLoadFormat("RTF");
    e.edit.SetText("{\\rtf1\\ansi eins {\\b fett}\\par zwei\\par}");
    EXPECT_EQ(core.MemoryFormat(), fmRichText);
    core.SetMemoryFormat(fmPlainText);
    EXPECT_EQ(core.MemoryFormat(), fmPlainText);
    for (const TParagraph* p = e.edit.Text().FirstPar(); p; p = p->next) EXPECT_FALSE(p->firstLine->HasAttrs());
    e.Key(Qt::Key_End, Qt::ControlModifier);
    e.Type(QStringLiteral("drei"));
    core.PaintBuffer();
    EXPECT_EQ(e.Plain(), "eins fett|zwei|drei");
    core.SetMemoryFormat(fmRichText);
    EXPECT_EQ(core.MemoryFormat(), fmRichText);
    EXPECT_TRUE(e.edit.Text().FirstPar()->firstLine->HasAttrs());
    EXPECT_EQ(e.Plain(), "eins fett|zwei|drei");

    // Rich text read into plain memory keeps its characters.
    core.SetMemoryFormat(fmPlainText);
    e.edit.SetText("{\\rtf1\\ansi neu {\\b x}\\par}");
    EXPECT_EQ(e.Plain(), "neu x|");
    EXPECT_EQ(core.MemoryFormat(), fmPlainText);
}

// Plain memory shows every character in the look at the cursor, so its
// lines are measured and broken in that font too.
TEST(EditorFormats, PlainMemoryLaysOutItsLinesInTheLookItPaints) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    TRtEditText& t = e.edit.Text();
    core.SetTextLoadFormat("RTF");
    std::string words;
    for (int i = 0; i < 12; ++i) words += "gross ";
    e.edit.SetText("{\\rtf1\\ansi\\fs48 " + words + "\\par}");
    const auto lines = [&] {
        std::vector<int32_t> heights;
        for (const TLine* l = t.FirstPar()->firstLine; l; l = l->next) heights.push_back(l->height);
        return heights;
    };
    const std::vector<int32_t> rich = lines();
    ASSERT_GT(rich.size(), 1u);
    core.SetMemoryFormat(fmPlainText);
    EXPECT_EQ(int(t.CurrentAttr.size), 24);
    EXPECT_EQ(lines(), rich);
}

TEST(EditorFormats, TheLastIOResultTellsAFailedSave) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    e.Type(QStringLiteral("Text"));
    core.SetTextSaveFormat("RTF");
    EXPECT_FALSE(core.GetText().empty());
    EXPECT_EQ(core.GetLastIOResult(), 0);
    core.SetTextSaveFormat("TKeinSchreiber");
    EXPECT_THROW(core.GetText(), ERtIOClassError);
    EXPECT_EQ(core.GetLastIOResult(), 5);
    core.SetLastIOResult(0);
    EXPECT_EQ(core.GetLastIOResult(), 0);
}
