// The engine's own RTF words: raw code, insert points, line layout, embedded
// objects in the engine's form, cell formats, paragraph words and the marks
// of what differs from a paragraph's style.
#include "richtext/model/ModelFixtures.h"
#include "tests/richtext/formats/RtfTestText.h"

#include "foundation/Stream.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/layout/RtRTFTextIo.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/RtCustomRtfEditClass.h"
#include "richtext/model/RtInsertpointList.h"
#include "richtext/model/RtOHorzLine.h"
#include "richtext/model/RtOPictureObject.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObjectField.h"
#include "richtext/model/RtReadParagraphStyle.h"
#include "richtext/model/TextHeader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct TEngineText : TRtfText {
    explicit TEngineText(std::initializer_list<TOneStoreOption> storeOptions = {}) {
        for (const TOneStoreOption option : storeOptions) text.Header().StoreOptions |= OptionBit(option);
    }
    TTextObj* ObjectAt(int32_t par, int32_t offset) { return text.ObjRefs().GetItem(At(par, offset).reference); }
};

// Each character's style bits, for comparing two texts.
std::vector<uint32_t> StyleBits(TEngineText& t) {
    std::vector<uint32_t> bits;
    for (const TParagraph* p = t.text.FirstPar(); p; p = p->next) {
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) bits.push_back(t.text.GetAttr(l, int32_t(i)).style);
        }
    }
    return bits;
}

// Writes, reads back into a new text and writes again: the same bytes.
std::string WriteReadWrite(TEngineText& source, TEngineText& copy) {
    const std::string rtf = source.Save();
    copy.Load(rtf);
    EXPECT_EQ(copy.Save(), rtf);
    return rtf;
}

}  // namespace

TEST(RtfEngineWords, RawCodeIsKeptAsTextUpToItsEnd) {
    TEngineText source;
    source.Load("{\\rtf1 a\\wprtf1 {\\b x}\\\\wprtf\\wprtf0\\plain b\\par c}");
    EXPECT_EQ(TextOf(source.text), "a{\\b x}\\\\wprtfb|c");
    EXPECT_FALSE(source.At(0, 0).Has(afsIsRTFCode));
    for (int32_t i = 1; i < 14; ++i) EXPECT_TRUE(source.At(0, i).Has(afsIsRTFCode)) << i;
    EXPECT_FALSE(source.At(0, 14).Has(afsIsRTFCode));

    TEngineText copy;
    const std::string rtf = WriteReadWrite(source, copy);
    EXPECT_NE(rtf.find("\\wprtf1 {\\b x}\\\\wprtf\\wprtf0"), std::string::npos) << "raw code is written unescaped";
    EXPECT_EQ(TextOf(copy.text), TextOf(source.text));
    EXPECT_EQ(StyleBits(copy), StyleBits(source));

    TEngineText open;
    open.Load("{\\rtf1 a\\wprtf1 {x}");
    EXPECT_EQ(TextOf(open.text), "a{x}") << "code without its end runs to the end of the data";
}

TEST(RtfEngineWords, InsertPointsAndAutomaticText) {
    TEngineText read;
    read.Load("{\\rtf1 a\\inspnt5 %\\inaut1 val\\inaut0 c\\inspnt5 #d}");
    EXPECT_EQ(TextOf(read.text), "a%valc#d");
    const int32_t id = read.text.Insertpoints().FindByName("TAG5");
    ASSERT_NE(id, 0);
    EXPECT_EQ(read.text.Insertpoints().Count(), 1) << "the same number is the same insert point";
    const struct {
        int32_t offset;
        uint32_t bits;
        int32_t reference;
    } kChars[] = {{0, 0, 0},  {1, afsIsInsertpoint, id}, {2, afsAutomatic, id}, {4, afsAutomatic, id},
                  {5, 0, 0},  {6, afsIsInsertpoint, id}, {7, 0, 0}};
    for (const auto& c : kChars) {
        const TAttr a = read.At(0, c.offset);
        EXPECT_EQ(a.style & (afsIsInsertpoint | afsAutomatic), c.bits) << c.offset;
        EXPECT_EQ(a.reference, c.reference) << c.offset;
    }

    // An insert point without a name is written by its id, its text as automatic text.
    TEngineText source;
    Fill(source.text, {"a%val b"});
    const int32_t unnamed = source.text.Insertpoints().AddInsertpoint("", "", 0, "");
    TAttr point;
    point.style = afsIsInsertpoint;
    point.reference = unnamed;
    TLine* line = source.text.FirstPar()->firstLine;
    source.text.PutAttr(line, 1, point);
    point.style = afsAutomatic;
    for (int32_t i = 2; i < 5; ++i) source.text.PutAttr(line, i, point);
    const std::string rtf = source.Save();
    EXPECT_NE(rtf.find("\\inspnt" + std::to_string(unnamed) + " %"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\inaut1 val\\plain"), std::string::npos) << rtf;
    TEngineText copy;
    copy.Load(rtf);
    EXPECT_EQ(TextOf(copy.text), "a%val b");
    EXPECT_EQ(StyleBits(copy), StyleBits(source));
    EXPECT_NE(copy.text.Insertpoints().FindByName("TAG" + std::to_string(unnamed)), 0);
}

TEST(RtfEngineWords, LineLayoutIsWrittenAndTakenBack) {
    TEngineText source({soWordwrapInformation, soPagebreakInformation});
    source.Load("{\\rtf1\\wpformatted1 one two \\wplin300 three\\wplin-240 \\par \\wpnpage four\\wplin-300 }");
    const TParagraph* first = source.text.FirstPar();
    ASSERT_NE(first->firstLine->next, nullptr);
    EXPECT_EQ(std::string(first->firstLine->Text(), first->firstLine->Length()), "one two ");
    EXPECT_EQ(first->firstLine->height, 20) << "300 twips at 96 pixels per inch";
    EXPECT_EQ(first->firstLine->next->height, 16);
    EXPECT_EQ(first->firstLine->next->next, nullptr) << "a negative height ends the last line";
    EXPECT_TRUE(first->next->firstLine->flags & lfPageStart);
    EXPECT_FALSE(first->firstLine->flags & lfPageStart);

    TEngineText copy({soWordwrapInformation, soPagebreakInformation});
    const std::string rtf = WriteReadWrite(source, copy);
    EXPECT_NE(rtf.find("\\wpformatted1"), std::string::npos);
    EXPECT_NE(rtf.find("one two \\wplin300 three\\wplin-240"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\wpnpage \\plain"), std::string::npos) << rtf;
    EXPECT_EQ(copy.text.FirstPar()->firstLine->next->height, 16);

    TEngineText unformatted;
    unformatted.Load("{\\rtf1 one \\wplin300 two}");
    EXPECT_EQ(unformatted.text.FirstPar()->firstLine->next, nullptr) << "without \\wpformatted the layout breaks lines";
}

TEST(RtfEngineWords, EmbeddedObjectsRoundTripInTheEnginesForm) {
    {
        TEngineText source;
        Fill(source.text, {"a\x01 b\x01 c\x01"});
        TLine* line = source.text.FirstPar()->firstLine;
        const auto place = [&](int32_t at, TRtObject* object, uint8_t kind, int32_t width, int32_t height) {
            TTextObj* ref = source.text.ObjRefs().AddObject(object);
            ref->kind = kind;
            ref->width = width;
            ref->height = height;
            TAttr a;
            a.style = afsIsObject;
            a.reference = source.text.ObjRefs().FindObjectId(ref);
            source.text.PutAttr(line, at, a);
            return ref;
        };
        auto* rule = new TRtOHorzLine;
        rule->SetUsePageWidth(false);
        rule->ObjName = "Linie";
        place(1, rule, tokInFlow, 2000, 40);
        auto* tag = new TRtTagField;
        tag->SetTagText("Name");
        TTextObj* anchored = place(4, tag, tokParRelative, 900, 300);
        anchored->x = 120;
        anchored->y = -60;
        anchored->wrap = 2;
        auto* pageRule = new TRtOHorzLine;
        pageRule->SetUsePageWidth(false);
        place(7, pageRule, tokPageRelative, 1000, 20);

        TEngineText copy;
        const std::string rtf = WriteReadWrite(source, copy);
        EXPECT_NE(rtf.find("{\\*\\scriben{"), std::string::npos);
        EXPECT_NE(rtf.find("{\\*\\scriben\\ppar\\relx120\\rely-60\\picwrap2{"), std::string::npos) << rtf;
        EXPECT_NE(rtf.find("{\\*\\scriben\\ppag\\relx0\\rely0{"), std::string::npos);
        EXPECT_EQ(rtf.find("\\bin"), std::string::npos) << "objects are written in hex";
        EXPECT_EQ(TextOf(copy.text), TextOf(source.text));
        const struct {
            int32_t at;
            const char* className;
            uint8_t kind;
            int32_t width, height, x, y;
            uint8_t wrap;
        } kObjects[] = {{1, "TRtOHorzLine", tokInFlow, 2000, 40, 0, 0, 0},
                        {4, "TRtTagField", tokParRelative, 900, 300, 120, -60, 2},
                        {7, "TRtOHorzLine", tokPageRelative, 1000, 20, 0, 0, 0}};
        for (const auto& o : kObjects) {
            const TTextObj* ref = copy.ObjectAt(0, o.at);
            ASSERT_NE(ref, nullptr) << o.at;
            ASSERT_NE(ref->object, nullptr);
            EXPECT_EQ(ref->object->ClassName(), o.className);
            EXPECT_EQ(std::make_tuple(ref->kind, ref->width, ref->height, ref->x, ref->y, ref->wrap),
                      std::make_tuple(o.kind, o.width, o.height, o.x, o.y, o.wrap))
                << o.at;
        }
        EXPECT_EQ(static_cast<TRtObject*>(copy.ObjectAt(0, 1)->object)->ObjName, "Linie");
        EXPECT_EQ(static_cast<TRtTagField*>(copy.ObjectAt(0, 4)->object)->GetTagText(), "Name");
    }
}

TEST(RtfEngineWords, EngineObjectsSharedSkippedAfterAndDamaged) {
    TEngineText source;
    Fill(source.text, {"\x01\x01"});
    auto* rule = new TRtOHorzLine;
    rule->SetUsePageWidth(false);
    rule->ObjName = "Same";
    TTextObj* first = source.text.ObjRefs().AddObject(rule);
    TTextObj* second = source.text.ObjRefs().AddObject(nullptr);
    second->object = rule;
    for (TTextObj* ref : {first, second}) {
        TAttr a;
        a.style = afsIsObject;
        a.reference = source.text.ObjRefs().FindObjectId(ref);
        source.text.PutAttr(source.text.FirstPar()->firstLine, ref == first ? 0 : 1, a);
    }
    TEngineText copy;
    const std::string rtf = WriteReadWrite(source, copy);
    EXPECT_EQ(copy.ObjectAt(0, 0)->object, copy.ObjectAt(0, 1)->object) << "a name read twice is one object";

    // The picture written after an object for other readers is not read again;
    // an object whose data is damaged is dropped and reading goes on.
    const std::string objectGroup = rtf.substr(rtf.find("{\\*\\scriben"), rtf.find("}}") + 2 - rtf.find("{\\*\\scriben"));
    // The same object with its bytes after "\\bin" reads alike.
    std::string bytes;
    const std::string hex = objectGroup.substr(objectGroup.rfind('{') + 1);
    for (size_t i = 0; i + 1 < hex.size(); ++i) {
        if (!std::isxdigit(uint8_t(hex[i]))) continue;
        bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
        ++i;
    }
    const std::string binaryGroup = "{\\*\\scriben{\\bin" + std::to_string(bytes.size()) + " " + bytes + "}}";
    TEngineText both;
    both.Load("{\\rtf1 a" + objectGroup + "{\\pict\\pngblip 89504e47}b{\\*\\scriben{3601ffff}}c{\\pict\\pngblip 89504e47}d" +
              binaryGroup + "\\par{\\pict\\pngblip 89504e47}}");
    EXPECT_EQ(TextOf(both.text), "a\x01" "bc\x01" "d\x01" "|\x01") << "a picture after a paragraph end is its own";
    EXPECT_EQ(both.ObjectAt(0, 1)->object->ClassName(), "TRtOHorzLine");
    EXPECT_NE(dynamic_cast<TRtOPictureObject*>(both.ObjectAt(0, 4)->object), nullptr);
    EXPECT_EQ(both.ObjectAt(0, 6)->object->ClassName(), "TRtOHorzLine");
}

TEST(RtfEngineWords, ParagraphWordsAndCellFormatRoundTrip) {
    TEngineText source;
    source.Load("{\\rtf1\\pard\\toc1\\wplevel2\\wpparid77\\wpparhide\\wpparnowwrap\\wpnoparlines\\wpparprot a\\par"
                "\\trowd\\cellx2000\\cellx4000\\intbl x\\wpcellfrm5\\cell y\\cell\\row}");
    const TParagraph* p = source.text.FirstPar();
    EXPECT_EQ(p->flags & (pfContentsEntry | pfHidden | pfNoWrap | pfNoParLines | pfProtected),
              pfContentsEntry | pfHidden | pfNoWrap | pfNoParLines | pfProtected);
    EXPECT_EQ(p->outlineLevel, 2);
    EXPECT_EQ(p->parId, 77);
    ASSERT_NE(p->next->extra, nullptr);
    EXPECT_EQ(p->next->extra->cellValue, 5);
    ASSERT_NE(p->next->next->extra, nullptr);
    EXPECT_EQ(p->next->next->extra->cellValue, 0) << "the format belongs to its own cell";

    TEngineText copy;
    const std::string rtf = WriteReadWrite(source, copy);
    const TParagraph* q = copy.text.FirstPar();
    EXPECT_EQ(std::make_tuple(q->flags & ~pfChanged, q->outlineLevel, q->parId),
              std::make_tuple(p->flags & ~pfChanged, p->outlineLevel, p->parId));
    EXPECT_NE(rtf.find("\\wpcellfrm5\\cell}"), std::string::npos) << rtf;
    EXPECT_EQ(q->next->extra->cellValue, 5);
}

TEST(RtfEngineWords, StyleDifferencesAreMarkedAndUnknownStylesAreContentsEntries) {
    const std::string rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}{\\stylesheet{\\s1\\b\\f1\\fs28\\li300 Heading;}"
                            "{\\s2 Plain;}}\\pard\\s1 bold\\b0 thin\\f0 arial\\par\\pard\\s1\\li500 x\\par"
                            "\\pard\\s2\\li200 y\\par\\pard\\s9 toc}";
    TEngineText marked;
    marked.Load(rtf);
    constexpr uint32_t kMarks = afsParStyleBold | afsParStyleItalic | afsParStyleUnderline | afsParStyleFont |
                                afsParStyleSize | afsParStyleColor | afsParStyleBGColor;
    EXPECT_EQ(marked.At(0, 0).style & kMarks, 0u) << "as the style gives it";
    EXPECT_EQ(marked.At(0, 4).style & kMarks, afsParStyleBold);
    EXPECT_EQ(marked.At(0, 8).style & kMarks, afsParStyleBold | afsParStyleFont);
    EXPECT_EQ(marked.text.ParagraphByIndex(0)->explicitMask, 0u);
    EXPECT_EQ(marked.text.ParagraphByIndex(1)->explicitMask, epLeftIndent);
    EXPECT_EQ(marked.text.ParagraphByIndex(2)->explicitMask, 0u) << "a style without an indent leaves it free";
    for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(marked.text.ParagraphByIndex(i)->Has(pfContentsEntry));
    EXPECT_TRUE(marked.text.ParagraphByIndex(3)->Has(pfContentsEntry));

    TEngineText unlocked;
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
        added.push_back(s.name + "<" + s.basedOn + ">" + s.next + (s.attr.Has(afsBold) ? " bold" : "") + " li" +
                        std::to_string(s.props.leftIndent) + (overwrite ? " overwrite" : ""));
    }
    void ApplyStyleTo(TRtRTFText& text, TParagraph& par) override { applied.push_back(text.GetNameByIndex(par.style)); }
};

class TStylesEditor : public TRtCustomRtfEditClass {
public:
    void InputCharAt(bool, int32_t, TRtCustomRtfEditClass*, char) override {}
    void SaveToStreamAndClear(bool, TStream&) override {}
    bool ExecuteCommand(int32_t) override { return false; }
    void DoChangePageSize() override {}
    bool ExecuteValueCommand(int32_t, int32_t) override { return false; }
    void SaveToStream(TStream&) override {}
    void UpdateClientSize() override {}
    void Clear() override {}
    TTextHeader* GetHeader() override { return nullptr; }
    TRtRTFText* GetTextInput() override { return nullptr; }
};

}  // namespace

TEST(RtfEngineWords, TheStyleSheetGoesToTheEditorsStyleCollection) {
    const std::string rtf = "{\\rtf1{\\stylesheet{\\s1\\b\\li300\\snext2 Heading;}{\\s2\\sbasedon1\\snext2 Sub;}"
                            "{\\s3 Plain;}}\\pard\\s1 a\\par\\pard b\\par\\pard\\s3 c}";
    const struct {
        uint32_t options;
        std::vector<std::string> added;
        std::vector<std::string> applied;
    } kCases[] = {
        {OptionBit(loAddReadParagraphStyles) | OptionBit(loOverwriteParagraphStyleAttr),
         {"Heading<>Sub bold li300 overwrite", "Sub<Heading> bold li300 overwrite", "Plain<> li0 overwrite"},
         {}},
        {OptionBit(loApplyParagraphStylesAfterReading), {}, {"heading", "plain"}},  // as the text keeps style names
    };
    for (const auto& c : kCases) {
        TEngineText t;
        TStylesEditor editor;
        TNotingStyles styles;
        editor.SetRtStyleCollection(&styles);
        t.text.Editor = &editor;
        t.text.Header().LoadOptions = c.options;
        t.Load(rtf);
        t.text.Editor = nullptr;
        EXPECT_EQ(styles.added, c.added);
        EXPECT_EQ(styles.applied, c.applied);
        editor.SetRtStyleCollection(nullptr);
    }
}

