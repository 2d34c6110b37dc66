// Objects in the engine's form read twice or followed by a picture, the marks
// of what differs from a paragraph's style, the contents flag of an unknown
// style number and the style sheet handed to the editor's style collection.
#include "richtext/model/ModelFixtures.h"
#include "tests/richtext/formats/RtfTestText.h"

#include "foundation/Stream.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/layout/RtRTFTextIo.h"
#include "richtext/model/NullRtfEdit.h"
#include "richtext/model/RtCustomRtfEditClass.h"
#include "richtext/model/RtOHorzLine.h"
#include "richtext/model/RtOPictureObject.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtReadParagraphStyle.h"
#include "richtext/model/TextHeader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// These tests run small RTF texts through the reader, and in two of them the writer as well, and
// check what the text model ends up holding. TEngineText adds object lookup to the shared fixture:
// the attribute at a position holds a reference number, which the text's reference list turns into
// the entry carrying the object. WriteReadWrite is the round trip, while the other tests load
// hand-written RTF and inspect paragraphs, marks or recorded calls. Load options and the editor
// are set before Load, since they steer the reading.
struct TEngineText : TRtfText {
    TTextObj* ObjectAt(int32_t par, int32_t offset) { return text.ObjRefs().GetItem(At(par, offset).reference); }
};

// Writes, reads back into a new text and writes again: the same bytes.
std::string WriteReadWrite(TEngineText& source, TEngineText& copy) {
    const std::string rtf = source.Save();
    copy.Load(rtf);
    // A mismatch is recorded without stopping, so the caller still gets the first output to search
    // or cut up.
    EXPECT_EQ(copy.Save(), rtf);
    return rtf;
}

}  // namespace

TEST(RtfEngineWords, EngineObjectsSharedSkippedAfterAndDamaged) {
    TEngineText source;
    // One placeholder character for each of the two references attached below.
    Fill(source.text, {"\x01\x01"});
    auto* rule = new TRtOHorzLine;
    rule->SetUsePageWidth(false);
    rule->ObjName = "Same";
    TTextObj* first = source.text.ObjRefs().AddObject(rule);
    TTextObj* second = source.text.ObjRefs().AddObject(nullptr);
    // Both list entries now point at one object, so the writer meets the same name twice.
    second->object = rule;
    for (TTextObj* ref : {first, second}) {
        TAttr a;
        a.style = afsIsObject;
        // The attribute stores the entry's number, not a pointer; ObjectAt goes the other way.
        a.reference = source.text.ObjRefs().FindObjectId(ref);
        source.text.PutAttr(source.text.FirstPar()->firstLine, ref == first ? 0 : 1, a);
    }
    TEngineText copy;
    const std::string rtf = WriteReadWrite(source, copy);
    EXPECT_EQ(copy.ObjectAt(0, 0)->object, copy.ObjectAt(0, 1)->object) << "a name read twice is one object";

    // The picture written after an object for other readers is not read again;
    // an object whose data is damaged is dropped and reading goes on.
    const size_t objectStart = rtf.find("{\\*\\scriben");
    // The first "}}" closes the data group and the object group together; adding 2 keeps both
    // braces in the cut.
    const std::string objectGroup = rtf.substr(objectStart, rtf.find("}}", objectStart) + 2 - objectStart);
    // The same object with its bytes after "\\bin" reads alike.
    std::string bytes;
    // The last opening brace starts the data group, so what follows it is hex digits and the
    // closing braces.
    const std::string hex = objectGroup.substr(objectGroup.rfind('{') + 1);
    // Two digits make one byte, "36" giving 0x36; the extra step passes the second digit, and
    // anything that is not hex, such as the braces, is skipped.
    for (size_t i = 0; i + 1 < hex.size(); ++i) {
        if (!std::isxdigit(uint8_t(hex[i]))) continue;
        bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
        ++i;
    }
    // The count must equal the raw bytes exactly, because the data may itself contain braces; the
    // one space after the number is a delimiter and not data.
    const std::string binaryGroup = "{\\*\\scriben{\\bin" + std::to_string(bytes.size()) + " " + bytes + "}}";
    TEngineText both;
    both.Load("{\\rtf1 a" + objectGroup + "{\\pict\\pngblip 89504e47}b{\\*\\scriben{3601ffff}}c{\\pict\\pngblip 89504e47}d" +
              binaryGroup + "\\par{\\pict\\pngblip 89504e47}}");
    // The picture right after the first object vanishes, the damaged object leaves nothing between
    // b and c, and the picture after c stays because text precedes it. The literal is split since
    // "\x01bc" would be read as one hex escape.
    EXPECT_EQ(TextOf(both.text), "a\x01" "bc\x01" "d\x01" "|\x01") << "a picture after a paragraph end is its own";
    EXPECT_EQ(both.ObjectAt(0, 1)->object->ClassName(), "TRtOHorzLine");
    EXPECT_NE(dynamic_cast<TRtOPictureObject*>(both.ObjectAt(0, 4)->object), nullptr);
    EXPECT_EQ(both.ObjectAt(0, 6)->object->ClassName(), "TRtOHorzLine");
}

TEST(RtfEngineWords, StyleDifferencesAreMarkedAndUnknownStylesMarkNothing) {
    // In the first paragraph "bold" starts at offset 0, "thin" at 4 and "arial" at 8, the
    // positions checked below. Style 9 is missing from the sheet on purpose.
    const std::string rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}{\\stylesheet{\\s1\\b\\f1\\fs28\\li300 Heading;}"
                            "{\\s2 Plain;}}\\pard\\s1 bold\\b0 thin\\f0 arial\\par\\pard\\s1\\li500 x\\par"
                            "\\pard\\s2\\li200 y\\par\\pard\\s9 toc}";
    TEngineText marked;
    marked.Load(rtf);
    // Comparing under the whole mask also proves that no other difference, such as size or colour,
    // was marked.
    constexpr uint32_t kMarks = afsParStyleBold | afsParStyleItalic | afsParStyleUnderline | afsParStyleFont |
                                afsParStyleSize | afsParStyleColor | afsParStyleBGColor;
    EXPECT_EQ(marked.At(0, 0).style & kMarks, 0u) << "as the style gives it";
    EXPECT_EQ(marked.At(0, 4).style & kMarks, afsParStyleBold);
    EXPECT_EQ(marked.At(0, 8).style & kMarks, afsParStyleBold | afsParStyleFont);
    EXPECT_EQ(marked.text.ParagraphByIndex(0)->explicitMask, 0u);
    // The paragraph's indent of 500 departs from the style's 300.
    EXPECT_EQ(marked.text.ParagraphByIndex(1)->explicitMask, epLeftIndent);
    EXPECT_EQ(marked.text.ParagraphByIndex(2)->explicitMask, 0u) << "a style without an indent leaves it free";
    for (int32_t i = 0; i < 4; ++i) EXPECT_FALSE(marked.text.ParagraphByIndex(i)->Has(pfContentsEntry));
    EXPECT_EQ(marked.text.ParagraphByIndex(3)->style, 0) << "a style the sheet does not define";

    TEngineText unlocked;
    // Added to the existing options, so only this one differs from the first load of the same RTF.
    unlocked.text.Header().LoadOptions |= OptionBit(loDontLockAttrDifferentToStyle);
    unlocked.Load(rtf);
    EXPECT_EQ(unlocked.At(0, 8).style & kMarks, 0u);
    EXPECT_EQ(unlocked.text.ParagraphByIndex(1)->explicitMask, 0u);
}

namespace {

// A style collection that notes what it is handed.
class TNotingStyles : public TRtCustomStyleCollection {
public:
    std::vector<std::string> added;
    std::vector<std::string> applied;  // the style names of the paragraphs given their style
    void WriteToStream(TStream&) override {}
    void ReadFromStream(TStream&) override {}
    void AddReadStyle(const TRtReadParagraphStyle& s, bool overwrite) override {
        // One line per style, as name<base>next followed by its properties. "Sub<Heading> bold
        // li300" shows inherited values, as Sub itself sets neither bold nor an indent.
        added.push_back(s.name + "<" + s.basedOn + ">" + s.next + (s.attr.Has(afsBold) ? " bold" : "") + " li" +
                        std::to_string(s.props.leftIndent) + (overwrite ? " overwrite" : ""));
    }
    void ApplyStyleTo(TRtRTFText& text, TParagraph& par) override { applied.push_back(text.GetNameByIndex(par.style)); }
};


}  // namespace

TEST(RtfEngineWords, TheStyleSheetGoesToTheEditorsStyleCollection) {
    const std::string rtf = "{\\rtf1{\\stylesheet{\\s1\\b\\li300\\snext2 Heading;}{\\s2\\sbasedon1\\snext2 Sub;}"
                            "{\\s3 Plain;}}\\pard\\s1 a\\par\\pard b\\par\\pard\\s3 c}";
    // Heading names Sub as its next style before Sub is defined, yet the name is expected. Sub
    // names itself and Plain names none, and both expect an empty next. In the second case
    // paragraph b has no style, so three paragraphs give two entries.
    const struct {
        uint32_t options;
        std::vector<std::string> added;
        std::vector<std::string> applied;
    } kCases[] = {
        {OptionBit(loAddReadParagraphStyles) | OptionBit(loOverwriteParagraphStyleAttr),
         {"Heading<>Sub bold li300 overwrite", "Sub<Heading> bold li300 overwrite", "Plain<> li0 overwrite"},
         {}},
        {OptionBit(loApplyParagraphStylesAfterReading), {}, {"Heading", "Plain"}},  // as the text keeps style names
    };
    for (const auto& c : kCases) {
        TEngineText t;
        TNullRtfEdit editor;
        TNotingStyles styles;
        editor.SetRtStyleCollection(&styles);
        t.text.Editor = &editor;
        // Assigned rather than added, so each case runs with its own options alone.
        t.text.Header().LoadOptions = c.options;
        t.Load(rtf);
        // The text is declared first and so destroyed last; it must let go of the editor before
        // that is gone.
        t.text.Editor = nullptr;
        EXPECT_EQ(styles.added, c.added);
        EXPECT_EQ(styles.applied, c.applied);
        // The collection is destroyed before the editor, which must not keep a pointer to it.
        editor.SetRtStyleCollection(nullptr);
    }
}


TEST(RtfEngineWords, RtfCodeInAHeaderEndsBeforeTheHeaderDoes) {
    TEngineText source;
    source.Load("{\\rtf1{\\header \\pard\\wprtf1 {\\b x}\\wprtf0}a}");
    TEngineText copy;
    const std::string rtf = WriteReadWrite(source, copy);
    // The closing \wprtf0 has to come before the \par and the brace that end the header, otherwise
    // the code would run past the header's own end.
    EXPECT_NE(rtf.find("{\\b x}\\wprtf0\\par}"), std::string::npos) << rtf;
}
