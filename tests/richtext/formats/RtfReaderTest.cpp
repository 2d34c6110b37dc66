#include "richtext/model/ModelFixtures.h"
#include "tests/richtext/formats/RtfTestText.h"

#include "foundation/Stream.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/formats/RtRtfReader.h"
#include "richtext/layout/RtRTFTextIo.h"
#include "foundation/CharsetText.h"
#include "foundation/Codepage1252.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/RtFootnoteList.h"
#include "richtext/model/RtOPictureObject.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObjectField.h"
#include "richtext/model/RtSpecialTextProperty.h"
#include "richtext/model/RtRTFNumberingStyle.h"
#include "richtext/model/RtEngineErrors.h"
#include "richtext/model/RtTableList.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/RtRTFExtraData.h"
#include "richtext/model/TextHeader.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// A model in attribute mode read from RTF by the reader alone.
struct TRtfRead {
    TRtRTFText text;
    TRtRtfReader reader;
    TMemoryStream stream;

    explicit TRtfRead(const std::string& rtf) : stream(std::vector<uint8_t>(rtf.begin(), rtf.end())) {
        text.Header().RichMode = true;
        text.FreeAllParagraphs(true);
        reader.Text = &text;
        reader.Header = &text.Header();
        TParagraph* first = text.FirstPar();
        reader.Read(stream, first);
    }
    std::vector<std::string> Paragraphs() const {
        std::vector<std::string> result;
        for (const TParagraph* p = text.FirstPar(); p; p = p->next) result.push_back(TRtRTFText::ParagraphString(p));
        return result;
    }
    std::string All() const { return TextOf(text); }
    // The paragraphs as UTF-8, each character read in its font's character set.
    std::string Unicode() const {
        QString result;
        for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
            for (const TLine* l = p->firstLine; l; l = l->next) {
                for (uint32_t i = 0; i < l->Length(); ++i) {
                    const int32_t charset = text.Header().Fonts[text.GetAttr(l, int32_t(i)).font].charset;
                    result += QChar(CharsetByteToUnicode(uint8_t(l->CharAt(i)), uint8_t(std::max(0, charset))));
                }
            }
            result += '\n';
        }
        return result.toStdString();
    }
    TAttr AttrAt(int32_t par, int32_t offset) const {
        const TParagraph* p = text.ParagraphByIndex(par);
        int32_t at = offset;
        const TLine* line = TRtRTFText::LocateInParagraph(p, at);
        return text.GetAttr(line, at);
    }
    const TParagraph& Par(int32_t index) const { return *text.ParagraphByIndex(index); }
    const TRtFontEntry& FontAt(int32_t par, int32_t offset) const {
        return text.Header().Fonts[AttrAt(par, offset).font];
    }
};

}  // namespace

TEST(RtfReader, TextGroupsAndEscapes) {
    struct Case {
        std::string rtf;
        std::string text;  // paragraphs joined by "|"
    };
    const Case cases[] = {
        {"{\\rtf1 a}b", "a"},
        {"{\\rtf1 {\\*\\xyz x}y}", "y"},
        {"{\\rtf1 {\\xyz x}y}", "xy"},
        {"{\\rtf1 \\'e4\\'C4}", "\xe4\xc4"},
        {"{\\rtf1 a\\line b\\par c}", "a\nb|c"},
        {"{\\rtf1 a\\tab b\\{\\}\\\\}", "a\tb{}\\"},
        // A tab given as its byte is a tab.
        {"{\\rtf1 Milk\t20}", "Milk\t20"},
        // Letters by name: the font's own where its code page holds them, else the nearest.
        {"{\\rtf1 \\ldblquote x\\rdblquote  \\emdash\\_\\emspace\\~}", "\x93x\x94 \x97- \xa0"},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial Cyr;}}\\f0 \\lquote\\endash\\~}", "\x91\x96\xa0"},
        {"{\\rtf1 a\\u8209?b\\u8195?c\\u8197\\'20d}", "a-b c d"},
        // A Vietnamese letter that its code page spells with a tone mark, with or without a fallback.
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 Ti\\u7871?ng\\uc0 Vi\\u7879 t}", "Ti\xea\xecngVi\xea\xf2t"},
        {"{\\rtf1 one\r\ntwo\\par\r\n three}", "onetwo| three"},
        {"{\\rtf1 {\\info{\\title T}}{\\*\\generator G;}body}", "body"},
        {"{\\rtf1 a\\abcdefghijklmnopqrstuvwxyzabcdefgh b}", "ab"},
        // Unicode characters become the font charset's byte; the fallback goes.
        {"{\\rtf1 \\u228?\\u8364?\\uc2\\u252xy!}", "\xe4\x80\xfc!"},
        {"{\\rtf1 \\u-3913?}", "?"},
        // "\\u0" is no letter, and its fallback stands for it (LibreOffice: "AB").
        {"{\\rtf1 A\\u0 ?B}", "AB"},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial Cyr;}}\\f0 \\u1058\\'d2}", "\xd2"},
        // Mends: a bad hex escape is skipped and reading goes on.
        {"{\\rtf1 a\\'zzb\\'4gc}", "azzbgc"},
        {"{\\rtf1 a\\bin3 {}\\b}", "ab"},
        // "\\binN" gives the count of the bytes that follow: a negative one names none.
        {"{\\rtf1 a\\bin-5 bc}", "abc"},
        // An index entry is no text (LibreOffice: "Entry here.").
        {"{\\rtf1 Entry{\\xe \\v a\\:b} here.}", "Entry here."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        TRtfRead r(c.rtf);
        EXPECT_EQ(r.reader.Result, 0);
        EXPECT_EQ(r.All(), c.text);
    }
}

// A letter named by a control word reads as the letter of its code does: in a
// font whose code page lacks it, in the same font with a code page that holds
// it (calibre writes every font as Japanese); where none does, as the nearest.
TEST(RtfReader, NamedLettersBeyondTheFontsCodePageReadAsTheirCodes) {
    struct Case {
        std::string rtf;
        std::string unicode;
    };
    const Case cases[] = {
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset128 Times New Roman;}}\\f0 e.\\~V. 17\\u160?Uhr}", "e.\u00a0V. 17\u00a0Uhr\n"},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 a\\~b}", "a\u00a0b\n"},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 a\\emspace b\\_c}", "a b-c\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        TRtfRead r(c.rtf);
        EXPECT_EQ(r.Unicode(), c.unicode);
    }
}

// A font that names no charset is in the code page the text names; a
// Macintosh or DOS one (\\mac, \\pc, \\pca, and a font's \\fcharset77) gives
// its letters, whatever code page keeps them (LibreOffice reads each case so).
TEST(RtfReader, FontsWithoutACharsetAreInTheCodePageOfTheText) {
    struct Case {
        std::string rtf;
        std::string unicode;
    };
    const Case cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Tahoma;}}\\f0 \\'cf\\'f0\\'e8}", "При\n"},
        {"{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Tahoma;}}\\f0 \\'b9\\'e6}", "ąć\n"},
        {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Tahoma;}}\\f0 \\'e4}", "ä\n"},
        {"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Tahoma;}}\\f0 \\'e4}", "ä\n"},
        {"{\\rtf1\\ansi\\ansicpg874{\\fonttbl{\\f0 Tahoma;}}\\f0 \\'e3\\'ba}", "ใบ\n"},
        {"{\\rtf1\\mac\\deff0{\\fonttbl{\\f0\\fnil Times;}}\\pard\\f0 J\\'bfrgensen, H\\'9ahe, Gr\\'9a\\'a7e "
         "\\'d2Zitat\\'d3\\par}",
         "Jørgensen, Höhe, Größe “Zitat”\n\n"},
        {"{\\rtf1\\pca\\deff0{\\fonttbl{\\f0\\fnil Courier;}}\\pard\\f0 H\\'94he Gr\\'94\\'e1e \\'9b\\par}", "Höhe Größe ø\n\n"},
        {"{\\rtf1\\pc\\deff0{\\fonttbl{\\f0\\fnil Courier;}}\\pard\\f0 H\\'94he Gr\\'94\\'e1e \\'9b\\par}", "Höhe Größe ¢\n\n"},
        {"{\\rtf1\\mac \\pard Gr\\'9a\\'a7e\\par}", "Größe\n\n"},
        {"{\\rtf1\\mac \\pard Gr\x9a\xa7" "e\\par}", "Größe\n\n"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset77 Times;}{\\f1\\fcharset0 Arial;}}\\f0 H\\'9ahe \\f1 H\\'f6he}",
         "Höhe Höhe\n"},
        // A font of a Windows charset in a Macintosh text keeps its bytes.
        {"{\\rtf1\\mac{\\fonttbl{\\f0\\fcharset0 Times;}}\\f0 H\\'f6he}", "Höhe\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        TRtfRead r(c.rtf);
        EXPECT_EQ(r.Unicode(), c.unicode);
    }
}

// A font of the default charset (\\fcharset1) is in the system's character
// set: the letters that its bytes, raw or escaped, spell in UTF-8 are those
// letters, as SciTE and RTF::Document write them and LibreOffice reads them;
// bytes that spell none are Windows-1252 (a text written on Windows).
TEST(RtfReader, AFontOfTheDefaultCharsetReadsTheLettersItsBytesSpellInUtf8) {
    const std::string font = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset1 Arial;}{\\f1\\fcharset0 Arial;}}\\f0 ";
    struct Case {
        std::string rtf;
        std::string unicode;
    };
    const Case cases[] = {
        {FixtureBytes("default-charset-font-utf8-bytes.rtf"), "Größe — Ελλ\n\n"},
        {font + "\\'e2\\'80\\'a2 Punkt}", "• Punkt\n"},
        {font + "f\\'fcr \\'c3\\'c3\\'b6 a\\'e2\\'80b \\'e0\\'80\\'80}", "für Ãö aâ€b à€€\n"},
        {font + "x\\'f0\\'9f\\'98\\'80y}", "x?y\n"},
        // A letter's bytes end at a word; a font of the ANSI charset keeps its bytes.
        {font + "\\'c3\\b\\'b6\\f1 \\'c3\\'b6}", "Ã¶Ã¶\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        TRtfRead r(c.rtf);
        EXPECT_EQ(r.Unicode(), c.unicode);
    }
}

// A column break ends its paragraph: where its section has one column the
// next paragraph starts a page, as LibreOffice reads it there; in a section
// of columns, which the text does not keep, the break only ends its
// paragraph, and one at a paragraph's start is nothing.
TEST(RtfReader, AColumnBreakStartsAPageWhereItsSectionHasOneColumn) {
    struct Case {
        std::string rtf;
        std::vector<std::string> paragraphs;
        std::vector<bool> pageBreaks;
    };
    const Case cases[] = {
        {FixtureBytes("column-break-in-a-paragraph.rtf"), {"Spalte eins", "nach Spaltenumbruch."}, {false, true}},
        {"{\\rtf1\\ansi a\\par\\column b\\par}", {"a", "b"}, {false, true}},
        {"{\\rtf1\\ansi\\cols2 a\\column b\\par\\column c\\par}", {"a", "b", "c"}, {false, false, false}},
        {"{\\rtf1\\ansi\\cols2 a\\par\\sect\\sectd\\sbknone x\\column y\\par}", {"a", "x", "y"}, {false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        TRtfRead r(c.rtf);
        std::vector<std::string> paragraphs = r.Paragraphs();
        if (!paragraphs.empty() && paragraphs.back().empty()) paragraphs.pop_back();
        EXPECT_EQ(paragraphs, c.paragraphs);
        std::vector<bool> breaks;
        for (size_t i = 0; i < paragraphs.size(); ++i) breaks.push_back(r.Par(int32_t(i)).Has(pfPageBreak));
        EXPECT_EQ(breaks, c.pageBreaks);
    }
}

// Control characters among letters (as Mono's RichTextBox and Java write
// "\\'17") are no text, given as bytes or by their codes; LibreOffice shows
// nothing for them.
TEST(RtfReader, ControlCharactersAreNoText) {
    TRtfRead bytes(FixtureBytes("control-bytes-in-text.rtf"));
    EXPECT_EQ(bytes.Paragraphs().at(0), "ZaCxy");
    TRtfRead codes("{\\rtf1\\ansi a\\u23?b\\'0c\\'1fc\\tab d}");
    EXPECT_EQ(codes.Paragraphs().at(0), "abc\td");
    // A raw NUL (Mono ends a text with one) is no text either, and reading goes on after it.
    TRtfRead nul(std::string("{\\rtf1\\ansi a") + '\0' + "b\\par c\\par}");
    EXPECT_EQ(nul.Paragraphs(), (std::vector<std::string>{"ab", "c", ""}));
}

TEST(RtfReader, StopsAtTheClosingBraceOfTheDocument) {
    TRtfRead r("{\\rtf1 a}bc");
    EXPECT_EQ(r.stream.Position(), 9);
}

TEST(RtfReader, HostileInputEndsWithResultFiveAndKeepsTheText) {
    const std::string deep = "{\\rtf1 kept" + std::string(5000, '{') + "x";
    for (const std::string& rtf : {std::string("{\\rtf1 kept\\bin99 x}"), deep,
                                   std::string("{\\rtf1 kept\\")}) {
        SCOPED_TRACE(rtf.substr(0, 24));
        TRtfRead r(rtf);
        EXPECT_EQ(r.reader.Result, 5);
        EXPECT_EQ(r.All(), "kept");
    }
}

// A document that ends inside a header, a footnote or a shape's text keeps
// the body and what that part had read.
TEST(RtfReader, TheDocumentsEndEndsThePartBeingRead) {
    struct Case {
        const char* rtf;
        const char* body;
        const char* part;  // the header's or the footnote's text
    };
    const Case cases[] = {
        {"{\\rtf1 body\\par{\\header head", "body|", "head|"},
        {"{\\rtf1 body\\par{\\footer{\\b foot\\par more", "body|", "foot|more|"},
        {"{\\rtf1 body{\\super *}{\\footnote * note", "body*", "note"},
        {"{\\rtf1 body {\\shp{\\*\\shpinst{\\shptxt box", "body |box", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        TRtfRead r(c.rtf);
        EXPECT_EQ(r.All(), c.body);
        std::string part;
        for (const auto& item : r.text.HeaderFooters().Items()) {
            for (const TParagraph* p = item->Paragraphs(); p; p = p->next) part += TRtRTFText::ParagraphString(p) + "|";
        }
        if (const TRtFootnoteItem* note = r.text.Footnotes().FindItem(1)) part += note->text;
        EXPECT_EQ(part, c.part);
    }
}

TEST(RtfReader, CharacterFormatting) {
    TRtfRead r("{\\rtf1{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss\\fcharset0 Arial;}"
               "{\\f2 Symbol;}{\\f3 Unused;}}"
               "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
               "\\f1\\fs21 a\\b b\\b0\\i c\\plain d\\ul\\strike e\\ulnone\\strike0\\super f\\nosupersub"
               "\\cf1 g\\cf255 h\\cf9 i\\cb2 j\\f2 k\\fs k\\fs1000 l}");
    ASSERT_EQ(r.All(), "abcdefghijkkl");
    const TTextHeader& h = r.text.Header();
    EXPECT_EQ(r.FontAt(0, 0).name, "Arial");
    EXPECT_EQ(r.AttrAt(0, 0).size, 10) << "fs21 is 10 points";
    EXPECT_EQ(r.AttrAt(0, 1).style, afsBold);
    EXPECT_EQ(r.AttrAt(0, 2).style, afsItalic);
    EXPECT_EQ(r.FontAt(0, 3).name, "Times New Roman") << "plain takes font 0";
    EXPECT_EQ(r.AttrAt(0, 3).size, 12) << "and RTF's default size";
    EXPECT_EQ(r.AttrAt(0, 4).style, afsUnderline | afsStrikeOut);
    EXPECT_EQ(r.AttrAt(0, 5).style, afsSuper);
    EXPECT_EQ(h.Colors[r.AttrAt(0, 6).textColor].Rgb(), 0x0000FFu);
    EXPECT_EQ(r.AttrAt(0, 7).textColor, r.AttrAt(0, 6).textColor) << "cf255 is ignored";
    EXPECT_EQ(r.AttrAt(0, 8).textColor, r.AttrAt(0, 6).textColor) << "an unmapped colour is ignored";
    EXPECT_EQ(h.Colors[r.AttrAt(0, 9).backColor].Rgb(), 0xFF0000u);
    EXPECT_EQ(r.FontAt(0, 10).charset, 2) << "Symbol is a symbol font whatever its charset";
    EXPECT_EQ(r.AttrAt(0, 11).size, 50) << "fs without a value";
    EXPECT_EQ(r.AttrAt(0, 12).size, 255) << "clamped to its byte";
    for (const TRtFontEntry& f : h.Fonts) EXPECT_NE(f.name, "Unused") << "a font the text never used is dropped";
}

TEST(RtfReader, ParagraphFormatting) {
    TRtfRead r("{\\rtf1\\paperw11906\\paperh16838\\margl1134\\margr1134\\deftab709 "
               "\\pard\\li720\\ri360\\fi-360\\sb120\\sa240\\sl1000\\qc5\\keep\\tx1440\\tqr\\tx5000 a\\par "
               "b\\par\\pard\\qj c\\sect d\\page\\par\\pard\\sl-300\\slmult0 e}");
    ASSERT_EQ(r.Paragraphs(), (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
    const TParagraph& a = r.Par(0);
    EXPECT_EQ(a.leftIndent, 720);
    EXPECT_EQ(a.rightIndent, 360);
    EXPECT_EQ(a.firstIndent, -360);
    EXPECT_EQ(a.spaceBefore, 120);
    EXPECT_EQ(a.spaceAfter, 240);
    EXPECT_EQ(a.lineSpacing, 0) << "sl1000 is automatic spacing";
    EXPECT_EQ(a.align, paralCenter) << "qc ignores its value";
    EXPECT_TRUE(a.Has(pfKeepTogether));
    const TTextHeader& h = r.text.Header();
    std::vector<std::pair<int32_t, uint8_t>> tabs;
    for (int slot = 0; slot < kTabSlots; ++slot) {
        if (a.tabs & (uint64_t(1) << slot)) tabs.emplace_back(h.Tabs[size_t(slot)].position, h.Tabs[size_t(slot)].kind);
    }
    std::sort(tabs.begin(), tabs.end());
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[1].second, 1) << "tqr makes the next tab a right tab";
    EXPECT_EQ(r.Par(1).leftIndent, 720) << "a paragraph keeps the properties until pard";
    EXPECT_EQ(r.Par(2).align, paralBlock);
    EXPECT_EQ(r.Par(2).leftIndent, 0);
    EXPECT_TRUE(r.Par(3).Has(pfPageBreak)) << "sect breaks the page before the next paragraph";
    EXPECT_TRUE(r.Par(4).Has(pfPageBreak));
    EXPECT_FALSE(r.Par(5).Has(pfPageBreak)) << "page at an empty paragraph marks only that one";
    EXPECT_EQ(r.Par(5).lineSpacing, -300);
    EXPECT_EQ(h.PageWidth(), 11906);
    EXPECT_EQ(h.PageHeight(), 16838);
    EXPECT_EQ(h.LeftMargin(), 1134);
    EXPECT_EQ(h.DefaultTabstop(), 709);
}

// Paragraph words may stand anywhere in a paragraph, as RTF gives them: after
// its text they hold for the whole paragraph (OpenJade writes a table's
// title so) and, as all of them, for the paragraphs after it up to "\pard";
// the writing gives them before the text.
TEST(RtfReader, ParagraphWordsAfterTheTextHoldForTheWholeParagraph) {
    TRtfRead r("{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times;}}\\f0\\pard\\sb200\\li960 Tabelle 1. Formate\\sa100\\keepn\\par"
               "\\trowd\\trleft960\\cellx3760\\cellx6560\\intbl A\\cell B\\cell\\row\\pard\\sb200 Nach der Tabelle.\\par}");
    ASSERT_EQ(r.Paragraphs(), (std::vector<std::string>{"Tabelle 1. Formate", "A", "B", "Nach der Tabelle.", ""}));
    for (const int32_t index : {0, 1, 2}) {
        EXPECT_EQ(r.Par(index).spaceAfter, 100) << index;
        EXPECT_TRUE(r.Par(index).Has(pfKeepWithNext)) << index;
    }
    EXPECT_EQ(r.Par(3).spaceAfter, 0);
    EXPECT_FALSE(r.Par(3).Has(pfKeepWithNext));
}

TEST(RtfReader, LoadsThroughTheRegistryByLookingAtTheData) {
    RegisterRtFormatClasses();
    TRtRTFTextIo text;
    text.Header().RichMode = true;
    const std::string rtf = "  {\\rtf1\\ansi {\\b bold} text\\par next}";
    TMemoryStream in(std::vector<uint8_t>(rtf.begin(), rtf.end()));
    ASSERT_TRUE(text.LoadFromStream(in));
    EXPECT_EQ(TextOf(text), "bold text|next");
}

TEST(RtfReader, ReadingWithoutATextIsRefused) {
    TRtRtfReader reader;
    TMemoryStream in;
    TParagraph* first = nullptr;
    EXPECT_THROW(reader.Read(in, first), ERtEngineModeError);
}

namespace {

struct TCellSeen {
    std::string text;
    int start;
    int width;
    uint32_t flags;
    bool operator==(const TCellSeen&) const = default;
    friend void PrintTo(const TCellSeen& c, std::ostream* os) {
        *os << "{" << c.text << " " << c.start << "+" << c.width << " 0x" << std::hex << c.flags << std::dec << "}";
    }
};

std::vector<TCellSeen> CellsOf(const TRtRTFText& text) {
    std::vector<TCellSeen> cells;
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
        const uint32_t flags = p->flags & (pfTableCell | pfPrevCell | pfNextCell);
        cells.push_back({TRtRTFText::ParagraphString(p), p->extra ? p->extra->start : -1,
                         p->extra ? p->extra->width : -1, flags});
    }
    return cells;
}

constexpr uint32_t kFirst = pfTableCell | pfNextCell;
constexpr uint32_t kMiddle = pfTableCell | pfNextCell | pfPrevCell;
constexpr uint32_t kLast = pfTableCell | pfPrevCell;

}  // namespace

// A table as word processors write it: cell definitions with borders and
// shading, a row repeated before \row, a paragraph inside a cell.
TEST(RtfReader, TablesAsWordProcessorsWriteThem) {
    const TRtfRead read(
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times New Roman;}}{\\colortbl;\\red0\\green0\\blue0;\\red204\\green204\\blue204;}"
        "\\paperw11906\\paperh16838\\margl1134\\margr1134"
        "\\pard\\plain Kopf\\par"
        "\\trowd\\trgaph108\\trleft-108\\trqc\\clbrdrt\\brdrs\\brdrw10\\brdrcf1\\clbrdrl\\brdrnone\\clbrdrb\\brdrs"
        "\\clcbpat2\\clshdng0\\cellx3000\\clvertalc\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs"
        "\\brdrw999\\cellx6108\\cellx9530"
        "\\pard\\plain\\intbl eins\\par zwei\\cell \\pard\\intbl drei\\cell vier\\cell"
        "{\\trowd\\trgaph108\\trleft-108\\cellx3000\\cellx6108\\cellx9530\\row}"
        "\\trowd\\trgaph108\\trleft-108\\cellx3000\\cellx6108\\cellx9530"
        "\\pard\\intbl a\\cell b\\cell c\\cell\\row"
        "\\pard\\plain Fuss\\par}");
    const std::vector<TCellSeen> expected = {
        {"Kopf", -1, -1, 0},      {"eins\nzwei", 0, 82, kFirst}, {"drei", 82, 82, kMiddle},
        {"vier", 164, 91, kLast}, {"a", 0, 82, kFirst},           {"b", 82, 82, kMiddle},
        {"c", 164, 91, kLast},    {"Fuss", -1, -1, 0},            {"", -1, -1, 0},
    };
    EXPECT_EQ(CellsOf(read.text), expected);
    const TParagraph& first = read.Par(1);
    EXPECT_EQ(first.border.flags, bfOn | bfTop | bfBottom) << "\\brdrnone takes back the side named last";
    EXPECT_EQ(read.text.Header().Colors[first.border.colors[1]].Rgb(), 0u);
    EXPECT_EQ(first.border.width, 10);
    EXPECT_EQ(read.text.Header().Colors[first.shadingColor].Rgb(), 0xCCCCCCu);
    EXPECT_EQ(first.shadingPercent, 100) << "\\clshdng0 with a colour is the full colour";
    const TParagraph& second = read.Par(2);
    EXPECT_EQ(second.border.flags, bfOn | bfBox);
    EXPECT_EQ(second.border.width, 255) << "\\brdrw is clamped to its byte";
    EXPECT_TRUE(second.Has(pfCellVCenter));
    EXPECT_EQ(read.Par(1).extra->tableId, read.Par(4).extra->tableId) << "consecutive rows are one table";
    const TRtTableItem* table = const_cast<TRtRTFText&>(read.text).Tables().GetTableData(int32_t(read.Par(1).extra->tableId));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->a, 0);
    EXPECT_EQ(table->b, 11906 - 2 * 1134 - 9530);
    EXPECT_EQ(table->c, 108);
}

// Merged cells widen the cell before them and their empty body cells vanish;
// a centred or right-aligned row sets the table's offsets on both sides.
TEST(RtfReader, MergedCellsAndRowAlignment) {
    const TRtfRead read(
        "{\\rtf1\\ansi\\paperw12000\\margl1000\\margr1000"
        "\\trowd\\trqc\\clmgf\\cellx2000\\clmrg\\cellx4000\\cellx6000\\intbl A\\cell \\cell C\\cell\\row"
        "\\pard Zwischen\\par"
        "\\trowd\\trqr\\cellx1500\\clmrg\\cellx3000\\clmrg\\cellx4500\\intbl X\\cell\\cell\\cell\\row"
        "\\pard Mitte\\par\\trowd\\cellx1000\\cellx2000\\intbl l\\cell r\\cell\\row}");
    const std::vector<TCellSeen> expected = {
        {"A", 0, 170, kFirst}, {"C", 170, 85, kLast}, {"Zwischen", -1, -1, 0},
        {"X", 0, 255, pfTableCell}, {"Mitte", -1, -1, 0},
        {"l", 0, 128, kFirst}, {"r", 128, 127, kLast},
    };
    EXPECT_EQ(CellsOf(read.text), expected);
    const auto offsets = [&read](int32_t par) {
        TRtRTFText& text = const_cast<TRtRTFText&>(read.text);
        const TRtTableItem* table = text.Tables().GetTableData(int32_t(read.Par(par).extra->tableId));
        return table ? std::pair(table->a, table->b) : std::pair(-1, -1);
    };
    EXPECT_EQ(offsets(0), std::pair(2000, 2000)) << "centred";
    EXPECT_EQ(offsets(3), std::pair(5500, 0)) << "right-aligned";
    EXPECT_EQ(offsets(5), std::pair(0, 8000)) << "left, as before";
    EXPECT_EQ(offsets(6), std::pair(0, 8000));
}

TEST(RtfReader, DegenerateRowsStayWellFormed) {
    struct TCase {
        const char* rtf;
        std::vector<TCellSeen> cells;
    };
    const TCase cases[] = {
        // Every cell edge equals the left edge: read as a row without cell definitions.
        {"{\\rtf1\\trowd\\trleft500\\cellx500\\cellx500\\intbl a\\cell b\\cell\\row}",
         {{"a", 0, 128, kFirst}, {"b", 128, 127, kLast}}},
        {"{\\rtf1\\trowd\\trleft900\\cellx100\\cellx200\\intbl a\\cell b\\cell\\row}",
         {{"a", 0, 128, kFirst}, {"b", 128, 127, kLast}}},
        // Cells without any row definition, and a row left open by the end of the text.
        {"{\\rtf1\\intbl a\\cell b\\cell}", {{"a", 0, 128, kFirst}, {"b", 128, 127, kLast}, {"", -1, -1, 0}}},
        // A paragraph end between cells breaks the row.
        {"{\\rtf1\\trowd\\cellx100\\cellx200\\intbl a\\cell\\pard x\\par\\intbl b\\cell\\row}",
         {{"a", 0, 128, pfTableCell}, {"x", -1, -1, 0}, {"b", 0, 128, pfTableCell}}},
        // A row 100 inches in: its cells reach as far again beyond its left edge.
        {"{\\rtf1\\trowd\\trleft144000\\cellx146550\\cellx149100\\intbl a\\cell b\\cell\\row}",
         {{"a", 0, 128, kFirst}, {"b", 128, 127, kLast}}},
    };
    for (const TCase& c : cases) {
        const TRtfRead read(c.rtf);
        EXPECT_EQ(CellsOf(read.text), c.cells) << c.rtf;
    }
    std::string many = "{\\rtf1\\trowd";
    for (int i = 1; i <= 300; ++i) many += "\\cellx" + std::to_string(i * 10);
    for (int i = 0; i < 300; ++i) many += "\\intbl x\\cell";
    many += "\\row}";
    const TRtfRead read(many);
    int32_t total = 0;
    for (const TParagraph* p = read.text.FirstPar(); p; p = p->next) total += p->extra ? p->extra->width : 0;
    EXPECT_EQ(total, kRowWidth) << "a row never passes 255";
}

// Every cell gets room for its text, whatever edges its row gives: a row
// that gives none (as fpdoc writes every row) shares the text's width among
// its cells; edges that do not go right (out of order, zero, negative)
// share the row's width among them, as LibreOffice shows them; cells beyond
// the last edge are each as wide as the cells before them on average.
TEST(RtfReader, EveryCellGetsRoomWhateverEdgesItsRowGives) {
    struct TCase {
        const char* row;
        std::vector<TCellSeen> cells;
        std::pair<int32_t, int32_t> offsets;  // of the table, left and right, in twips
    };
    const TCase cases[] = {
        {"\\trowd\\pard\\intbl Name\\cell\\pard\\intbl Seite\\cell\\row",
         {{"Name", 0, 128, kFirst}, {"Seite", 128, 127, kLast}}, {0, 0}},
        {"\\trowd\\trleft300\\intbl a\\cell b\\cell c\\cell\\row",
         {{"a", 0, 85, kFirst}, {"b", 85, 85, kMiddle}, {"c", 170, 85, kLast}}, {300, 0}},
        {"\\trowd\\cellx4000\\cellx2000\\cellx6000\\intbl a\\cell b\\cell c\\cell\\row",
         {{"a", 0, 85, kFirst}, {"b", 85, 85, kMiddle}, {"c", 170, 85, kLast}}, {0, 4000}},
        {"\\trowd\\cellx0\\cellx-500\\cellx3000\\intbl a\\cell b\\cell c\\cell\\row",
         {{"a", 0, 85, kFirst}, {"b", 85, 85, kMiddle}, {"c", 170, 85, kLast}}, {0, 7000}},
        // Edges of 1000 and 3000 twips, the third cell the average, 2000.
        {"\\trowd\\cellx1000\\cellx4000\\intbl a\\cell b\\cell c\\cell\\row",
         {{"a", 0, 43, kFirst}, {"b", 43, 127, kMiddle}, {"c", 170, 85, kLast}}, {0, 4000}},
        // An inner table's cells go into the outer cell, which gets its room.
        {"\\trowd\\intbl x\\nestcell y\\nestcell{\\*\\nesttableprops\\trowd\\nestrow}\\cell z\\cell\\row",
         {{"x\ty", 0, 128, kFirst}, {"z", 128, 127, kLast}}, {0, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.row);
        TRtfRead read(std::string("{\\rtf1\\ansi\\paperw12000\\margl1000\\margr1000 ") + c.row + "\\pard Nach\\par}");
        std::vector<TCellSeen> expected = c.cells;
        expected.push_back({"Nach", -1, -1, 0});
        expected.push_back({"", -1, -1, 0});
        EXPECT_EQ(CellsOf(read.text), expected);
        const TRtTableItem* table = read.text.Tables().GetTableData(int32_t(read.Par(0).extra->tableId));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(std::pair(table->a, table->b), c.offsets);
    }
}

// Paragraph styles of the style sheet give their formatting to the
// paragraphs that name them; what the paragraph says itself comes after.
TEST(RtfReader, StyleSheetFormatsTheParagraphsThatNameAStyle) {
    const TRtfRead read(
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}"
        "{\\stylesheet{\\ql\\widctlpar\\f0\\fs24\\lang1031 \\snext0 Normal;}"
        "{\\s1\\qc\\sb240\\sa60\\keepn\\b\\f1\\fs32 \\sbasedon0 \\snext0 heading 1;}"
        "{\\*\\cs10 \\additive\\i Default Paragraph Font;}"
        "{\\s3\\sa120\\i \\sbasedon2 Note;}{\\s2\\ri567\\sbasedon1 Sub Heading ;}{\\s4\\sbasedon5 A;}{\\s5\\sbasedon4 B;}"
        "{\\s6\\ql\\sa0\\b0\\f0\\sbasedon1 Plain Heading;}}"
        "\\pard\\plain\\s1 Titel\\par\\pard\\plain\\s1\\ql\\i Links\\par"
        "\\pard\\plain\\s0 Text\\par\\pard\\plain\\s7\\fs18 Fremd\\par\\pard\\plain\\s3 Notiz\\par"
        "\\pard\\plain\\s5 Kreis\\par\\pard\\plain\\s6 Schlicht}");
    EXPECT_EQ(read.Paragraphs(),
              (std::vector<std::string>{"Titel", "Links", "Text", "Fremd", "Notiz", "Kreis", "Schlicht"}));
    // Paragraphs refer to their style by its name in the text's style names.
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) names.push_back(read.text.GetNameByIndex(read.Par(i).style));
    EXPECT_EQ(names, (std::vector<std::string>{"heading 1", "heading 1", "", "", "Note", "B"}));
    // A style based on another takes what it leaves unset from it, through the chain.
    EXPECT_EQ(read.AttrAt(4, 0).style, afsBold | afsItalic);
    EXPECT_EQ(read.AttrAt(4, 0).size, 16);
    EXPECT_EQ(read.Par(4).align, paralCenter);
    EXPECT_EQ(read.Par(4).spaceAfter, 120);
    EXPECT_EQ(read.Par(4).rightIndent, 567);
    const TAttr title = read.AttrAt(0, 0);
    EXPECT_EQ(title.style, afsBold);
    EXPECT_EQ(title.size, 16);
    EXPECT_EQ(read.FontAt(0, 0).name, "Arial");
    EXPECT_EQ(read.Par(0).align, paralCenter);
    EXPECT_EQ(read.Par(0).spaceBefore, 240);
    EXPECT_EQ(read.Par(0).spaceAfter, 60);
    EXPECT_EQ(read.AttrAt(1, 0).style, afsBold | afsItalic);
    EXPECT_EQ(read.Par(1).align, paralLeft);
    EXPECT_EQ(read.AttrAt(2, 0).size, 12);
    EXPECT_EQ(read.FontAt(2, 0).name, "Times New Roman");
    EXPECT_EQ(read.AttrAt(3, 0).size, 9) << "an unknown style changes nothing";
    EXPECT_EQ(read.AttrAt(3, 0).style, 0u) << "a character style is no paragraph style";
    // What a style gives itself stays, a 0 and the first font included.
    EXPECT_EQ(read.Par(6).align, paralLeft);
    EXPECT_EQ(read.Par(6).spaceAfter, 0);
    EXPECT_EQ(read.Par(6).spaceBefore, 240);
    EXPECT_EQ(read.AttrAt(6, 0).style, 0u);
    EXPECT_EQ(read.AttrAt(6, 0).size, 16);
    EXPECT_EQ(read.FontAt(6, 0).name, "Times New Roman");
}

namespace {

// Lines of UTF-8 text without blank lines and the tabs the exported text
// puts before list items; object characters (pictures) are left out, as the
// plain-text export leaves them out.
std::vector<std::string> ExportLines(const std::string& text) {
    std::vector<std::string> result;
    std::string line;
    for (const char c : text + "\n") {
        if (c != '\n') {
            line += c;
            continue;
        }
        line.erase(0, line.find_first_not_of("\t "));
        std::erase(line, kObjectChar);
        if (!line.empty()) result.push_back(line);
        line.clear();
    }
    return result;
}

}  // namespace

// A text written by a word processor (from a small HTML page of ours):
// it reads without an error, its text is the text the same program exports
// as plain text, and fonts, sizes, colours, lists and the table survive.
TEST(RtfReader, ReadsWhatAWordProcessorWrote) {
    const TRtfRead read(FixtureBytes("processor-sample.rtf"));
    EXPECT_EQ(read.reader.Result, 0);
    EXPECT_EQ(ExportLines(read.Unicode()), ExportLines(FixtureBytes("processor-sample.txt")))
        << "the Greek line in a font with the Greek character set";

    const TTextHeader& h = read.text.Header();
    EXPECT_EQ(read.FontAt(0, 0).name, "Liberation Sans");
    EXPECT_EQ(read.AttrAt(0, 0).size, 17);
    EXPECT_TRUE(read.AttrAt(0, 0).Has(afsBold));
    EXPECT_EQ(read.FontAt(1, 0).name, "Liberation Serif");
    EXPECT_EQ(h.Colors[read.AttrAt(1, 33).textColor].Rgb(), 0x0000C0u) << "rot is red";
    EXPECT_EQ(read.FontAt(2, 12).name, "Courier New");
    const TRtRTFNumberingStyle* bullet = const_cast<TRtRTFText&>(read.text).NumberStyles().FindParStyle(read.Par(3));
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->Style, rt_bullet);
    const TRtRTFNumberingStyle* number = const_cast<TRtRTFText&>(read.text).NumberStyles().FindParStyle(read.Par(5));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->Style, rt_1);
    EXPECT_EQ(number->TextA, ".");
    for (int32_t row = 0; row < 3; ++row) {
        int32_t width = 0;
        for (int32_t cell = 0; cell < 3; ++cell) {
            const TParagraph& p = read.Par(7 + row * 3 + cell);
            ASSERT_TRUE(p.IsCell());
            width += p.extra->width;
            EXPECT_EQ(p.border.flags, bfOn | bfBox);
            EXPECT_EQ(p.extra->tableId, read.Par(7).extra->tableId);
        }
        EXPECT_EQ(width, kRowWidth);
    }
}

namespace {

// The text as a plain-text export shows it: a footnote's text on the line
// after its paragraph (its anchor not shown), pictures left out, the footer
// after the body with its page field on page 1.
std::string ExportedForm(const TRtfRead& read) {
    TRtRTFText& text = const_cast<TRtRTFText&>(read.text);
    const auto paragraphs = [&text](const TParagraph* first) {
        QString out;
        for (const TParagraph* p = first; p; p = p->next) {
            QString notes;
            for (uint32_t i = 0; i < p->firstLine->Length(); ++i) {
                const TAttr a = text.GetAttr(p->firstLine, int32_t(i));
                if (a.Has(afsIsFootnote)) {
                    notes += "\n" + QString::fromLatin1(text.Footnotes().FindItem(a.reference)->text);
                } else if (a.Has(afsIsObject)) {
                    const TTextObj* ref = text.ObjRefs().GetItem(a.reference);
                    const auto* field = ref ? dynamic_cast<const TRtObjectField*>(ref->object) : nullptr;
                    if (field && field->FieldName == "PAGE") out += "1";
                } else {
                    const int32_t charset = text.Header().Fonts[a.font].charset;
                    out += QChar(CharsetByteToUnicode(uint8_t(p->firstLine->CharAt(i)), uint8_t(std::max(0, charset))));
                }
            }
            out += notes + "\n";
        }
        return out;
    };
    QString all = paragraphs(text.FirstPar());
    for (const auto& item : text.HeaderFooters().Items()) all += paragraphs(item->Paragraphs());
    return all.toStdString();
}

}  // namespace

// Our own text in the form word processors write it, and the same text as
// the word processor writes it: the text equals its plain-text export; the footer
// keeps its page field, the JPEG picture its bytes and size, the Cyrillic
// lines a font with the Cyrillic character set.
TEST(RtfReader, ReadsFootersPicturesAndCyrillicAsWordProcessorsWriteThem) {
    RegisterRtFormatClasses();
    struct TCase {
        const char* rtf;
        const char* exported;
        int32_t pictureWidth, pictureHeight;
    };
    for (const TCase& c : {TCase{"word-form-sample.rtf", "word-form-sample.txt", 120, 90},
                           TCase{"processor-footer-sample.rtf", "processor-footer-sample.txt", 117, 89}}) {
        SCOPED_TRACE(c.rtf);
        const TRtfRead read(FixtureBytes(c.rtf));
        EXPECT_EQ(read.reader.Result, 0);
        EXPECT_EQ(ExportLines(ExportedForm(read)), ExportLines(FixtureBytes(c.exported)));

        TRtRTFText& text = const_cast<TRtRTFText&>(read.text);
        const TRtSpecialTextProperty* footer = text.FindHeaderFooter(rtraOnAllPages, rtIsFooter);
        ASSERT_NE(footer, nullptr);
        EXPECT_EQ(footer->Paragraphs()->align, paralCenter);
        EXPECT_EQ(TRtRTFText::ParagraphString(footer->Paragraphs()), "Seite \x01");

        EXPECT_EQ(read.FontAt(0, 0).name, "Arial");
        EXPECT_EQ(read.AttrAt(0, 0).size, 14);
        EXPECT_TRUE(read.AttrAt(0, 0).Has(afsBold));
        const std::string second = read.Paragraphs()[1];
        ASSERT_EQ(std::count(second.begin(), second.end(), kObjectChar), 1) << "the metafile for older readers is skipped";
        const TTextObj* ref = text.ObjRefs().GetItem(read.AttrAt(1, int32_t(second.find(kObjectChar))).reference);
        ASSERT_NE(ref, nullptr);
        const auto* picture = dynamic_cast<const TRtOPictureObject*>(ref->object);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetFileExt(), ".JPG");
        EXPECT_EQ(picture->Bytes().size(), 287u);
        EXPECT_EQ(std::pair(ref->width, ref->height), std::pair(c.pictureWidth, c.pictureHeight));
        EXPECT_EQ(read.FontAt(2, 0).charset, 204);
        EXPECT_EQ(read.FontAt(3, 0).charset, 204);
        EXPECT_EQ(read.FontAt(2, 0).name, "Times New Roman Cyr");
        EXPECT_EQ(text.Header().Colors[read.AttrAt(3, 12).textColor].Rgb(), 0x0000C0u);
    }
}

// A "\u" character that the font's code page lacks is taken in the same font
// with a code page that has it, a double-byte one for Chinese, Japanese and
// Korean (kana and hangul in their own, a run in the code page of the letter
// before), from a symbol font too, whose bytes are its own signs; a
// character no code page holds (an emoji, given as two halves) keeps its
// fallback text.
TEST(RtfReader, UnicodeOutsideTheFontsCodePage) {
    struct TCase {
        std::string rtf;
        std::string text;
        std::vector<int32_t> charsets;
    };
    const std::vector<TCase> cases = {
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 a\\uc1\\u1055?\\u945?b}", "a\xcf\xe1" "b", {0, 204, 161, 0}},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial Cyr;}}\\f0 \\u1055?\\u228?}", "\xcf\xe4", {204, 0}},
        {"{\\rtf1{\\fonttbl{\\f0 Symbol;}}\\f0 a\\uc0\\u1055 b}", "a\xcf" "b", {2, 204, 2}},
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 a\\u20013?b}", "a\xd6\xd0" "b", {-1, 134, 134, -1}},
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 \\u12398?\\u26085?}", "\x82\xcc\x93\xfa", {128, 128, 128, 128}},
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 \\u54620?\\u22283?}", "\xc7\xd1\xcf\xd0", {129, 129, 129, 129}},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset136 PMingLiU;}}\\f0 \\u20013?}", "\xa4\xa4", {136, 136}},
        {"{\\rtf1{\\fonttbl{\\f0\\fswiss\\fcharset0 Tahoma;}}\\f0 \\u3651?\\u3610? A}", "\xe3\xba A", {222, 222, 0, 0}},
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 a\\u-10179?\\u-8704?b}", "a??b", {-1, -1, -1, -1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.rtf);
        const TRtfRead read(c.rtf);
        EXPECT_EQ(read.All(), c.text);
        std::vector<int32_t> charsets;
        for (size_t i = 0; i < read.All().size(); ++i) charsets.push_back(read.FontAt(0, int32_t(i)).charset);
        EXPECT_EQ(charsets, c.charsets);
        EXPECT_EQ(read.FontAt(0, 0).name, read.FontAt(0, int32_t(c.text.size()) - 1).name);
    }
}

// ---- texts that word processors wrote

namespace {

// Each field object of a text, in text order, with the look of its character.
void ForEachField(TRtRTFText& text, const std::function<void(TRtObjectField&, const TAttr&)>& take) {
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                const TAttr a = text.GetAttr(l, int32_t(i));
                TTextObj* reference = a.Has(afsIsObject) ? text.ObjRefs().GetItem(a.reference) : nullptr;
                if (auto* field = reference ? dynamic_cast<TRtObjectField*>(reference->object) : nullptr) take(*field, a);
            }
        }
    }
}

// What the field objects of a text show, in text order, read in the code
// page of each field character's font.
std::vector<std::u16string> FieldTexts(TRtRTFText& text) {
    std::vector<std::u16string> shown;
    ForEachField(text, [&](TRtObjectField& field, const TAttr& a) {
        std::string shownText;
        field.GetFieldText(false, shownText);
        const int32_t charset = text.Header().Fonts[a.font].charset;
        shown.push_back(CharsetToWide(shownText, charset < 2 ? 1 : uint8_t(charset)));
    });
    return shown;
}

// Date and time fields show this moment while it lives.
struct TClockHeldStill {
    TRtFieldClock running = std::exchange(RtFieldClock, [] { return QDateTime(QDate(2026, 12, 15), QTime(9, 5, 30)); });
    ~TClockHeldStill() { RtFieldClock = running; }
};

}  // namespace

TEST(RtfReader, FieldsOfOtherKindsShowTheirResult) {
    // A sequence number, a form field with its data and a formula, the way
    // word processors write them; the page number is the engine's own.
    TRtfRead read(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\\pard\\plain\\f0\\fs24 "
        "Tabelle {\\field{\\*\\fldinst {\\lang1031  SEQ Tabelle \\\\* ARABIC }}{\\fldrslt {\\lang1024 1}}}: "
        "{\\field\\flddirty{\\*\\fldinst { FORMTEXT }{\\*\\datafield 800100000000000005}}"
        "{\\fldrslt {\\noproof \\'c4rger \\u321L\\u243\\'f3d\\u378z}}} "
        "{\\field{\\*\\fldinst { =2*3 }}{\\fldrslt {6}}}"
        "{\\field{\\*\\fldinst { DOCPROPERTY Firma }}{\\fldrslt }}\\par "
        "{\\field{\\*\\fldinst { FILLIN Ort }}{\\fldrslt \\u1052?\\u1086?\\u1089?\\u1082?\\u1074?\\u1072?}} "
        "{\\field{\\*\\fldinst { FILLIN Ort }}{\\fldrslt \\u913?\\u952?\\u942?\\u957?\\u945? \\u8364?}}\\par}");
    EXPECT_EQ(read.Paragraphs(), std::vector<std::string>({"Tabelle \x01: \x01 \x01\x01", "\x01 \x01", ""}));
    // Letters beyond the font's code page are kept in a variant of the font that has them; a property
    // whose result is empty shows nothing, as in LibreOffice.
    EXPECT_EQ(FieldTexts(read.text), std::vector<std::u16string>({u"1", u"\u00C4rger \u0141\u00F3d\u017A", u"6",
                                                                   u"", u"\u041C\u043E\u0441\u043A\u0432\u0430",
                                                                   u"\u0391\u03B8\u03AE\u03BD\u03B1 \u20AC"}));
    EXPECT_EQ(read.FontAt(0, 11).name, "Times New Roman");
    EXPECT_EQ(read.FontAt(0, 11).charset, 238);
}

// A field shows the result the file gives it, also one that repeats its
// name (as doxygen writes AUTHOR); only a result marked ignorable that
// repeats the name or gives it in angle brackets, as older versions wrote
// every field's, is none. An index's entries read as their paragraphs. A
// comment in a title is none of it. (LibreOffice shows "Author: AUTHOR"
// and the index entries in paragraphs of their own.)
TEST(RtfReader, AFieldShowsTheResultTheFileGivesIt) {
    TRtfRead read(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\info{\\title {\\comment Etiketten API }Etiketten API}"
        "{\\comment Erzeugt von doxygen.}}"
        "\\pard Title: {\\field\\fldedit {\\*\\fldinst TITLE \\\\*MERGEFORMAT}{\\fldrslt Etiketten API}}\\par "
        "\\pard Author: {\\field\\fldedit {\\*\\fldinst AUTHOR \\\\*MERGEFORMAT}{\\fldrslt AUTHOR}} "
        "{\\field{\\*\\fldinst{Name}}{\\*\\fldrslt{Name}}}{\\field{\\*\\fldinst{Name}}{\\*\\fldrslt{<Name>}}}\\par "
        "\\pard\\tqr\\tx9638 {\\field{\\*\\fldinst { INDEX \\\\e \"\\tab \" }}{\\fldrslt {Barcode\\tab 1}\\par "
        "\\pard\\tqr\\tx9638 {Drucker\\tab 1}}}\\par \\pard Ende.\\par}");
    EXPECT_EQ(read.Paragraphs(),
              std::vector<std::string>({"Title: \x01", "Author: \x01 \x01\x01", "Barcode\t1", "Drucker\t1", "Ende.", ""}));
    EXPECT_EQ(FieldTexts(read.text), std::vector<std::u16string>({u"Etiketten API", u"AUTHOR", u"<Name>", u"<Name>"}));
    const TRtRTFExtraDataItem* title = read.text.ExtraData().FindItem("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Text(), "Etiketten API");
    const TRtRTFExtraDataItem* comment = read.text.ExtraData().FindItem("DocComm");
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->Text(), "Erzeugt von doxygen.");
}

// A link to a place in the text ("\\l", as word processors, doxygen and
// OpenJade write it) has that place as its target after a "#", behind the
// address where it has one; a tip ("\\o") and a frame ("\\t") are none of it.
TEST(RtfReader, ALinkToAPlaceInTheTextTargetsIt) {
    TRtfRead read(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
        "\\pard {\\*\\bkmkstart AAAAAAAAAE}Target{\\*\\bkmkend AAAAAAAAAE}\\par "
        "\\pard A {\\field {\\*\\fldinst { HYPERLINK  \\\\l \"AAAAAAAAAE\" }{}}{\\fldrslt {\\ul height}}}\\par "
        "\\pard C {\\field {\\*\\fldinst HYPERLINK \\\\l \"AAAAAAAAAE\"}{\\fldrslt {\\ul height}}}\\par "
        "\\pard {\\field{\\*\\fldinst HYPERLINK \"http://x.de/a\" \\\\l \"s2\" \\\\o \"Tipp\" \\\\t \"_top\"}{\\fldrslt Link}}\\par}");
    EXPECT_EQ(read.Paragraphs(), std::vector<std::string>({"\x02Target\x03", "A height#AAAAAAAAAE",
                                                           "C height#AAAAAAAAAE", "Linkhttp://x.de/a#s2", ""}));
    EXPECT_TRUE(read.AttrAt(1, 2).Has(afsHyperLink));
    EXPECT_TRUE(read.AttrAt(1, 8).Has(afsHidden));
}

// Of a paragraph's numbering group and a list it names ("\\ls") that the file
// does not define, the later holds: LibreOffice shows "Item" unnumbered and
// "1. Item".
TEST(RtfReader, AListTheFileDoesNotDefineNumbersNothingAfterANumberingGroup) {
    TRtfRead read(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
        "\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}\\ls5 Item\\par "
        "\\pard\\ls5{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}Item\\par}");
    EXPECT_EQ(read.Par(0).numberStyle, 0);
    EXPECT_NE(read.Par(1).numberStyle, 0);
}

// A MACROBUTTON shows the display text its instruction gives after the
// macro's name, whatever result the file gives it, as the word processors
// show it.
TEST(RtfReader, AMacroButtonShowsTheDisplayTextOfItsInstruction) {
    TRtfRead read(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\\pard\\plain\\f0\\fs24 "
        "Name: {\\field{\\*\\fldinst MACROBUTTON  None Name}} "
        "{\\field{\\*\\fldinst { MACROBUTTON NoMacro [Hier klicken] }}{\\fldrslt x}}\\par}");
    EXPECT_EQ(read.Paragraphs(), std::vector<std::string>({"Name: \x01 \x01", ""}));
    EXPECT_EQ(FieldTexts(read.text), std::vector<std::u16string>({u"Name", u"[Hier klicken]"}));
}

// RTF's date words and date fields show the forms and names of their run's
// language ("\\lang"), in a variant of the font of that language's code page;
// a run without a language shows the program's. Our writing reads back the same.
TEST(RtfReader, DatesTakeTheFormsAndNamesOfTheirRunsLanguage) {
    const TClockHeldStill clock;
    const std::string rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\lang2052 \\chdpl\\par\\lang1066 \\chdate\\par\\lang1041 \\chdpa\\par"
        "\\lang1049 {\\field{\\*\\fldinst DATE \\\\@ \"dddd, d MMMM\"}{\\fldrslt x}}\\par\\plain\\chdate\\par}";
    const std::vector<std::u16string> shown = {u"2026\u5E7412\u670815\u65E5\u661F\u671F\u4E8C", u"15/12/2026",
                                               u"2026/12/15", u"\u0432\u0442\u043E\u0440\u043D\u0438\u043A, 15 "
                                               u"\u0434\u0435\u043A\u0430\u0431\u0440\u044F",
                                               u"15.12.26"};
    TRtfText read;
    read.Load(rtf);
    EXPECT_EQ(FieldTexts(read.text), shown);
    std::vector<std::u16string> masks;
    std::vector<int32_t> charsets;
    for (const TParagraph* p = read.text.FirstPar(); p; p = p->next) {
        const TAttr a = read.text.GetAttr(p->firstLine, 0);
        TTextObj* reference = a.Has(afsIsObject) ? read.text.ObjRefs().GetItem(a.reference) : nullptr;
        auto* field = reference ? dynamic_cast<TRtObjectField*>(reference->object) : nullptr;
        if (!field) continue;
        charsets.push_back(read.text.Header().Fonts[a.font].charset);
        masks.push_back(CharsetToWide(field->FieldMask, uint8_t(std::max(0, charsets.back()))));
    }
    EXPECT_EQ(masks, (std::vector<std::u16string>{u"\\@ \"yyyy\u5E74M\u6708d\u65E5dddd\"", u"\\@ \"dd/MM/yyyy\"",
                                                  u"\\@ \"yyyy/MM/dd\"", u"\\@ \"dddd, d MMMM\"", u"\\@ \"dd.MM.yy\""}));
    EXPECT_EQ(charsets, (std::vector<int32_t>{134, 163, 128, 204, -1}));
    TRtfText again;
    again.Load(read.Save());
    EXPECT_EQ(FieldTexts(again.text), shown);
}

namespace {

// Each field object of a text: its name, its language and the font, size,
// boldness and colour it shows in.
std::vector<std::string> FieldLooks(TRtRTFText& text) {
    std::vector<std::string> looks;
    ForEachField(text, [&](TRtObjectField& field, const TAttr& a) {
        looks.push_back(field.FieldName + " " + std::to_string(field.Language) + " " + text.Header().Fonts[a.font].name +
                        " " + std::to_string(a.size) + (a.Has(afsBold) ? " bold" : "") + (a.textColor ? " coloured" : ""));
    });
    return looks;
}

}  // namespace

// A field shows in the font and size its instruction's text gives, and
// keeps its language (AbiWord gives them in a group of the instruction's
// own, and no result): those of its last letter, as LibreOffice shows it.
// The instruction's bold and colour LibreOffice leaves, and so does the
// editor. Our writing gives them as the field's run and language, and the
// language at the paragraph's start too, where LibreOffice takes a date's.
TEST(RtfReader, FieldsTakeTheFontSizeAndLanguageOfTheirInstructionsText) {
    const TClockHeldStill clock;
    TRtfText read;
    read.Load(FixtureBytes("field-looks-in-their-instruction-groups.rtf"));
    const std::vector<std::u16string> shown = {u"mardi 15 d\u00e9cembre 2026", u"Montag, 15. Januar 2024", u"Dienstag",
                                               u"15. Dezember 2026"};
    const std::vector<std::string> looks = {"DATE 1036 Times New Roman 15", "CREATEDATE 1031 Arial 10",
                                            "TIME 1031 Arial 8", "TIME 1031 Arial 11"};
    EXPECT_EQ(FieldTexts(read.text), shown);
    EXPECT_EQ(FieldLooks(read.text), looks);
    const std::string rtf = read.Save();
    for (const char* written : {"\\pard\\ql\\lang1036 \\plain\\f0\\fs22 Le {}\\plain\\f1\\fs30 {\\field\\lang1036{",
                                "\\pard\\ql\\lang1031 \\plain\\f0\\fs20 Erstellt: {\\field\\lang1031{",
                                "\\plain\\f0\\fs16 Zeit: {\\field\\lang1031{"}) {
        EXPECT_NE(rtf.find(written), rtf.npos) << written << "\n" << rtf;
    }
    TRtfText again;
    again.Load(rtf);
    EXPECT_EQ(FieldTexts(again.text), shown);
    EXPECT_EQ(FieldLooks(again.text), looks);
    EXPECT_EQ(again.Save(), rtf);
}

TEST(RtfReader, SymbolFontBulletsBecomeTheEngineBullet) {
    // A bullet list as the common word processor writes it: the level text
    // holds the symbol font's private-area code as a negative \u, the font
    // follows the level text; the same code in body text.
    TRtfRead read(
        "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
        "{\\f3\\froman\\fcharset2\\fprq2 Symbol;}}"
        "{\\*\\listtable{\\list\\listtemplateid-1\\listhybrid{\\listlevel\\levelnfc23\\levelnfcn23\\leveljc0"
        "\\leveljcn0\\levelfollow0\\levelstartat1\\levelspace0\\levelindent0{\\leveltext\\leveltemplateid67567617"
        "\\'01\\u-3913 ?;}{\\levelnumbers;}\\f3\\fbias0 \\fi-360\\li720\\lin720 }{\\listname ;}\\listid1}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
        "\\pard\\plain \\ltrpar\\ql \\fi-360\\li720\\ri0\\ls1\\f0\\fs24 {\\listtext\\pard\\plain\\f3\\fs24 "
        "\\'b7\\tab}Erster Punkt\\par "
        "\\pard\\plain\\f0\\fs24 {\\f3 \\u-3913 ?\\u-3979 ?} Ende\\par}");
    const TRtRTFNumberingStyle* style = read.text.NumberStyles().FindParStyle(read.Par(0));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->Style, rt_bullet);
    EXPECT_EQ(style->TextB, std::string(1, char(RtEngine().BulletChar)));
    EXPECT_EQ(style->Font, RtEngine().BulletFontName);
    EXPECT_EQ(read.Paragraphs()[0], "Erster Punkt");
    // The body's bullet in the engine's bullet font; another private-area
    // code of the symbol font as that font's own byte.
    EXPECT_EQ(read.Paragraphs()[1], std::string(1, char(RtEngine().BulletChar)) + "u Ende");
    EXPECT_EQ(read.FontAt(1, 0).name, RtEngine().BulletFontName);
    EXPECT_EQ(read.FontAt(1, 1).name, "Symbol");
}

// A letter by its code is that letter in a font of the symbol charset too,
// whatever its face and whether a fallback follows it (as LibreOffice reads
// it); only the codes U+F020 to U+F0FF are the font's own signs.
TEST(RtfReader, LettersByCodeInASymbolFontAreThoseLetters) {
    for (const std::string face : {"Symbol", "Wingdings", "OpenSymbol", "Marlett"}) {
        SCOPED_TRACE(face);
        const TRtfRead read("{\\rtf1\\ansi{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f1\\fnil\\fcharset2 " +
                            face + ";}}\\pard\\f1 \\u65 A\\u183\\'b7\\u8226\\'95{\\uc0\\u8226}\\u-3913 ?\\u945 a\\u9642 ?\\par}");
        // The Symbol font's bullet is the engine's (Wingdings' 0x6C).
        const std::string sign = face == "Symbol" ? "\uf06c" : "\uf0b7";
        // A letter that no code page holds keeps its fallback, in the symbol font.
        EXPECT_EQ(read.Unicode(), "A\u00b7\u2022\u2022" + sign + "\u03b1\uf03f\n\n");
        EXPECT_NE(read.FontAt(0, 0).charset, gdi::SYMBOL_CHARSET) << "an A, not the font's Alpha";
    }
}

TEST(RtfReader, UnicodeOutsideTheBodyIsTakenOnce) {
    // \u with its fallback in a font name, a style name, the document
    // information and a footnote: each letter once.
    TRtfRead read(
        "{\\rtf1\\ansi\\uc1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil Caf\\u233\\'e9 Sans;}}"
        "{\\stylesheet{\\s1\\f1 \\u220\\'dcberschrift;}}{\\info{\\title Gr\\u252\\'fc\\u223\\'df "
        "\\u379?\\u243\\'f3\\u322?w}}\\pard\\s1 x{\\footnote \\pard\\plain Caf\\u233\\'e9}\\par}");
    EXPECT_EQ(read.FontAt(0, 0).name, "Caf\xE9 Sans");
    EXPECT_EQ(read.text.FindName("\xDC" "berschrift"), read.Par(0).style);
    const TRtRTFExtraDataItem* title = read.text.ExtraData().FindItem("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Text(), "Gr\xFC\xDF ?\xF3?w");
    const auto* note = static_cast<const TRtFootnoteItem*>(read.text.Footnotes().FirstItem());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text, "Caf\xE9");
}

// A "\u" beyond 16 bits (a code point given unsigned) is no letter the
// model holds: in a field's result and in a footnote, as in the body, its
// fallback stands for it, not the letter of its lower 16 bits.
TEST(RtfReader, CodesBeyond16BitsKeepTheirFallback) {
    for (const std::string code : {"\\u65536?", "\\u128512?", "\\u1114111?"}) {
        SCOPED_TRACE(code);
        TRtfRead read("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 a" + code +
                      "b{\\field{\\*\\fldinst{INCLUDPIECTURE logo.png}}{\\fldrslt " + code +
                      "c}}{\\footnote \\pard\\plain d" + code + "}\\par}");
        EXPECT_EQ(read.Paragraphs()[0].substr(0, 3), "a?b");
        EXPECT_EQ(FieldTexts(read.text), std::vector<std::u16string>{u"?c"});
        const auto* note = static_cast<const TRtFootnoteItem*>(read.text.Footnotes().FirstItem());
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->text, "d?");
    }
}

TEST(RtfReader, ParagraphPropertiesBeforeTheStyleNumberStay) {
    // One free word processor writes every paragraph's properties before its
    // style number; the style's own properties fill in the rest.
    TRtfRead read(
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\stylesheet{\\s0\\ql\\sa120\\f0\\fs24 Normal;}"
        "{\\s28\\ql\\li567\\sb240\\sa120\\f0\\fs28 Inhalt;}}"
        "\\pard\\plain\\ltrpar\\qc\\sb0\\s28\\f0\\fs28 Mitte\\par"
        "\\pard\\plain\\ltrpar\\s28\\f0\\fs28 Links\\par"
        "\\pard\\plain\\ltrpar\\qr\\s28\\qj\\f0 Block\\par}");
    EXPECT_EQ(read.Par(0).align, paralCenter);
    EXPECT_EQ(read.Par(0).spaceBefore, 0);
    EXPECT_EQ(read.Par(0).leftIndent, 567);
    EXPECT_EQ(read.Par(0).spaceAfter, 120);
    EXPECT_EQ(read.Par(1).align, paralLeft);
    EXPECT_EQ(read.Par(1).spaceBefore, 240);
    // A property after the number wins as before.
    EXPECT_EQ(read.Par(2).align, paralBlock);
}

TEST(RtfReader, EngineNumberTextAndRaisedCharacters) {
    TRtfRead read(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\f0\\fs24 {\\wpnr 1.\\plain\\f0\\fs24 Text}\\par "
        "\\pard\\plain\\f0\\fs24 m\\fs16{\\up6 2}\\fs20 H{\\dn4 2}O\\par}");
    EXPECT_EQ(read.Paragraphs(), std::vector<std::string>({"Text", "m2H2O", ""}));
    EXPECT_TRUE(read.AttrAt(1, 1).Has(afsSuper));
    EXPECT_EQ(read.AttrAt(1, 1).size, 12);  // the size of "m"
    EXPECT_TRUE(read.AttrAt(1, 3).Has(afsSub));
    EXPECT_EQ(read.AttrAt(1, 3).size, 10);
}

TEST(RtfReader, HugeTabPositionsAreClamped) {
    TRtfRead read("{\\rtf1\\ansi\\pard\\tx2147483647\\tqr\\tx-2147483647\\tx1134 a\\tab b\\par}");
    for (const int32_t slot : read.text.Header().TabOrder) {
        const int32_t position = read.text.Header().Tabs[size_t(slot)].position;
        EXPECT_GE(position, 0);
        EXPECT_LE(position, 144000);
    }
}

// Words of other writers that carry text: a bullet (lists of converters),
// and the cells of a table nested in a cell, which stay apart in that cell:
// a tab between the cells of an inner row, a line break between its rows.
TEST(RtfReader, BulletsAndNestedTableCellsKeepTheirText) {
    struct TCase {
        const char* name;
        const char* rtf;
        std::string text;  // "|" between paragraphs
    };
    const std::string nested =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\trowd\\cellx3000\\cellx6000\\pard\\intbl\\itap1 aussen\\cell"
        "\\pard\\intbl\\itap2 innen1\\nestcell innen2\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000"
        "\\nestrow}{\\nonesttables\\par}\\pard\\intbl\\itap2 innen3\\nestcell innen4\\nestcell{\\*\\nesttableprops"
        "\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}\\pard\\intbl\\itap1 danach\\cell\\row\\pard x\\par}";
    const TCase cases[] = {
        {"a converter's list item", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\pard\\li360\\fi-360\\bullet\\tab eins\\par}"
         "{\\pard\\li360\\fi-360\\bullet\\tab zwei\\par}}", "\x95\teins|\x95\tzwei|"},
        {"a nested table", nested.c_str(), "aussen|innen1\tinnen2\ninnen3\tinnen4\ndanach|x|"},
        {"a nested row ended by its own word",
         "{\\rtf1\\ansi\\trowd\\cellx3000\\pard\\intbl a\\nestcell b\\nestcell\\nestrow c\\nestcell\\nestrow\\cell\\row}",
         "a\tb\nc"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TRtfRead read(c.rtf);
        EXPECT_EQ(read.All(), c.text);
    }
}

// A numbering group's size and indent are those of its paragraph's number,
// whichever numbered paragraph comes first: no size is the paragraph's size,
// and an indent of 0 hangs by none. An indent left out takes that of the
// first style that fits otherwise, such as the built-in "1." style.
TEST(RtfReader, NumberingGroupsKeepTheirOwnSizeAndIndent) {
    struct TCase {
        const char* name;
        std::string first;
        std::string second;
        std::vector<std::string> numbers;  // per paragraph: "size/indent", a built-in style's number before it
    };
    const std::string sized = "\\pnfs20";
    const TCase cases[] = {
        {"no size after a size", sized, "", {"10/0", "0/0"}},
        {"a size after no size", "", sized, {"0/0", "10/0"}},
        {"an indent of 0 after one of 300", "\\pnindent300", "\\pnindent0", {"0/300", "0/0"}},
        {"an indent of 300 after one of 0", "\\pnindent0", "\\pnindent300", {"0/0", "0/300"}},
        {"no indent after an indent", "\\pnindent300", "", {"0/300", "0/300"}},
    };
    const auto paragraph = [](const std::string& words, const char* text, const char* after) {
        return "\\pard{\\*\\pn\\pnlvlbody\\pndec" + words + "{\\pntxta " + after + "}}" + text + "\\par";
    };
    const auto numbers = [](TRtfRead& read) {
        std::vector<std::string> result;
        for (int32_t i = 0; i < 2; ++i) {
            const TRtRTFNumberingStyle* style = read.text.NumberStyles().FindParStyle(read.Par(i));
            if (!style) return std::vector<std::string>{"none"};
            const std::string builtIn = style->Number < kFirstFreeStyleNumber ? std::to_string(style->Number) + ":" : "";
            result.push_back(builtIn + std::to_string(style->Size) + "/" + std::to_string(style->Indent));
        }
        return result;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRtfRead read("{\\rtf1\\ansi" + paragraph(c.first, "Jeden", ")") + paragraph(c.second, "Dwa", ")") + "}");
        EXPECT_EQ(numbers(read), c.numbers);
    }
    // A number without a size or an indent, of the built-in "1." style, and one with the text's numbering indent.
    TRtfRead builtIn("{\\rtf1\\ansi" + paragraph(sized, "Jeden", ".") + paragraph("", "Dwa", ".") + "}");
    EXPECT_EQ(numbers(builtIn), std::vector<std::string>({"10/0", "6:0/360"}));
}
