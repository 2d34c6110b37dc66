#include "richtext/model/ModelFixtures.h"
#include "tests/richtext/formats/RtfTestText.h"
#include "tests/richtext/layout/LayoutFixtures.h"
#include "tests/support/DamagedDoubleByteRtf.h"
#include "tests/support/ObjectFileTypeScope.h"
#include "tests/support/SystemLocale.h"

#include "foundation/CharsetText.h"
#include "foundation/Codepage1252.h"
#include "foundation/Rounding.h"
#include "foundation/Stream.h"
#include "richtext/formats/RtFormatClasses.h"
#include "platform/gdi/Bitmap.h"
#include "platform/imaging/Dib.h"
#include "platform/imaging/PictureFile.h"
#include "richtext/layout/RtRTFTextIo.h"
#include "richtext/layout/RtRTFTextPaint.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/RtFootnoteList.h"
#include "richtext/model/RtInsertpointList.h"
#include "richtext/model/RtOImageObject.h"
#include "richtext/model/RtOPictureObject.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtOHorzLine.h"
#include "richtext/model/RtObjectClasses.h"
#include "richtext/model/RtObjectField.h"
#include "richtext/model/RtRTFExtraData.h"
#include "richtext/model/RtRTFNumberingStyle.h"
#include "richtext/model/RtSpecialTextProperty.h"
#include "richtext/model/RtTableList.h"
#include "richtext/model/TextHeader.h"

#include <bit>
#include <QtCore/QDate>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

TAttr RunAttr(uint8_t font, uint8_t size, uint32_t style = 0, uint8_t color = 0, uint8_t back = 0) {
    TAttr a;
    a.font = font;
    a.size = size;
    a.style = style;
    a.textColor = color;
    a.backColor = back;
    return a;
}

// What the RTF form keeps of a text, as comparable values.
struct TKept {
    std::vector<std::string> paragraphs;
    std::vector<std::tuple<int, int, int, int, int, int, int, uint32_t>> parProps;
    std::vector<std::set<std::pair<int32_t, uint8_t>>> tabs;
    std::vector<std::tuple<uint32_t, std::string, int, uint32_t, uint32_t>> chars;
    std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool> page;
    // Borders and shading with colours as RGB; cells with their geometry and
    // table (tables numbered by first appearance, with name and offsets).
    std::vector<std::tuple<uint16_t, int, int, std::vector<uint32_t>, uint32_t, int>> frames;
    std::vector<std::tuple<uint32_t, int, int, int, std::string, int32_t, int32_t>> cells;
    std::vector<std::string> fields;  // name and mask of each field character
    std::vector<std::tuple<int, int, std::string>> headers;
    std::vector<std::string> numbering;  // per paragraph: its numbering style and level
    std::vector<std::string> styleNames;  // per paragraph: the name of its style
    std::vector<std::string> cellNames;   // per cell: its name, comment and flags
    std::vector<std::pair<int32_t, int32_t>> marks;  // per paragraph: id and outline level
    std::vector<std::string> mergeNames;              // per paragraph: its merge name
    std::vector<uint8_t> background;                  // the background picture's bytes
    std::vector<std::tuple<std::string, std::string, int>> info;
    bool operator==(const TKept&) const = default;
};

TKept Kept(TRtRTFText& text) {
    const TTextHeader& h = text.Header();
    TKept k;
    constexpr uint32_t kKeptFlags = pfPageBreak | pfKeepTogether | pfMultSpacing | pfHidden | pfNoWrap | pfNoParLines |
                                    pfProtected | pfHeaderBand | pfFooterBand | pfContentsEntry | pfKeepWithNext |
                                    pfWidowControl;
    std::map<uint32_t, int> tableNumbers;
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
        k.paragraphs.push_back(TRtRTFText::ParagraphString(p));
        k.styleNames.push_back(text.GetNameByIndex(p->style));
        k.marks.emplace_back(p->parId, p->outlineLevel);
        k.mergeNames.push_back(p->extra ? p->extra->mergeName : "");
        k.parProps.emplace_back(p->align, p->leftIndent, p->rightIndent, p->firstIndent, p->spaceBefore,
                                p->spaceAfter, p->lineSpacing, p->flags & kKeptFlags);
        std::set<std::pair<int32_t, uint8_t>> tabs;
        for (int slot = 0; slot < kTabSlots; ++slot) {
            if (p->tabs & (uint64_t(1) << slot)) tabs.emplace(h.Tabs[size_t(slot)].position, h.Tabs[size_t(slot)].kind);
        }
        k.tabs.push_back(tabs);
        const TRtRTFNumberingStyle* number = p->numberStyle ? text.NumberStyles().FindParStyle(*p) : nullptr;
        k.numbering.push_back(number ? std::to_string(number->Style) + "[" + number->TextB + "|" + number->TextA + "]" +
                                           // the code page of its letters, where it is no Western one
                                           (number->Charset ? std::to_string(number->Charset) + ":" : "") +
                                           number->Font + "/" + std::to_string(number->Size) + "/" +
                                           std::to_string(number->Indent) + "/" + std::to_string(p->numberLevel) +
                                           "/" + std::to_string(p->numberStart) +
                                           // what follows the number, where it is no tab
                                           (number->Follow != rtFollowTab ? "~" + std::to_string(number->Follow) : "")
                                     : "");
        std::vector<uint32_t> sideColors;
        for (const uint8_t c : p->border.colors) sideColors.push_back(h.Colors[c].Rgb());
        k.frames.emplace_back(p->border.flags, p->border.width, p->border.spacing, sideColors,
                              h.Colors[p->shadingColor].Rgb(), p->shadingPercent);
        constexpr uint32_t kCellFlags = pfTableCell | pfPrevCell | pfNextCell | pfCellVCenter | pfCellVBottom;
        if (p->IsCell() && p->extra) {
            const TRtTableItem* table = text.Tables().GetTableData(int32_t(p->extra->tableId));
            tableNumbers.emplace(p->extra->tableId, int(tableNumbers.size()));
            k.cellNames.push_back(p->extra->cellName + "|" + p->extra->cellComment + "|" +
                                  std::to_string(p->extra->cellValue));
            k.cells.emplace_back(p->flags & kCellFlags, p->extra->start, p->extra->width,
                                 tableNumbers[p->extra->tableId], table ? table->name : "?", table ? table->a : -1,
                                 table ? table->b : -1);
        } else {
            k.cells.emplace_back(p->flags & kCellFlags, 0, 0, -1, "", 0, 0);
        }
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                const TAttr a = text.GetAttr(l, int32_t(i));
                if (a.Has(afsIsObject)) {
                    const TTextObj* ref = text.ObjRefs().GetItem(a.reference);
                    const auto* field = ref ? dynamic_cast<const TRtObjectField*>(ref->object) : nullptr;
                    k.fields.push_back(field ? field->FieldName + "|" + field->FieldMask +
                                                   (field->Form.Empty() ? "" : "|" + field->Form.Encoded())
                                             : "?");
                }
                // A font without a name is drawn, and written, as Arial.
                const std::string& font = h.Fonts[a.font].name;
                k.chars.emplace_back(a.style, font.empty() ? "Arial" : font, a.size, h.Colors[a.textColor].Rgb(),
                                     h.Colors[a.backColor].Rgb());
            }
        }
    }
    for (const auto& item : text.HeaderFooters().Items()) {
        std::string paragraphs;
        for (const TParagraph* p = item->Paragraphs(); p; p = p->next) paragraphs += TRtRTFText::ParagraphString(p) + "|";
        k.headers.emplace_back(item->Range, item->Kind, paragraphs);
    }
    for (int32_t i = 0; i < text.ExtraData().Count(); ++i) {
        const TRtRTFExtraDataItem& item = *text.ExtraData().GetItem(i);
        k.info.emplace_back(item.Name, item.Text(), item.SubType);
    }
    std::sort(k.info.begin(), k.info.end());  // the order of the items has no meaning
    if (h.BackgroundPicture) k.background = *h.BackgroundPicture;
    k.page = {h.PageWidth(), h.PageHeight(), h.LeftMargin(), h.RightMargin(), h.TopMargin(), h.BottomMargin(),
              h.Landscape()};
    return k;
}

}  // namespace

TEST(RtfWriter, RoundTripGivesAnEqualTextAndTheSameBytes) {
    TRtfText source;
    TTextHeader& h = source.text.Header();
    h.Fonts[0] = {"Arial", 0x20, 0};
    h.Fonts[1] = {"Times New Roman", 0x10, 0};
    h.Fonts[2] = {"Odd; {Name}\\", 0, 0};
    h.Colors[16] = {10, 200, 30, 1};
    h.SetPageWidth(11906);
    h.SetPageHeight(16838);
    h.SetLeftMargin(1134);
    h.SetTopMargin(850);
    Fill(source.text, {"Titel \xc4\xd6\xdc \x80", "plain {braces} \\ back\tslash", "", "last line"});
    source.Format(0, 0, 5, RunAttr(1, 18, afsBold, 4));
    source.Format(0, 5, 10, RunAttr(0, 11, afsItalic | afsUnderline, 16, 7));
    source.Format(1, 0, 5, RunAttr(2, 9, afsStrikeOut | afsSuper));
    source.Format(1, 5, 27, RunAttr(0, 11, afsHidden | afsSub | afsProtected));
    source.Format(3, 0, 9, RunAttr(0, 12, afsHyperLink));
    TParagraph* title = source.text.ParagraphByIndex(0);
    title->align = paralCenter;
    title->spaceAfter = 240;
    title->flags |= pfKeepTogether;
    TParagraph* second = source.text.ParagraphByIndex(1);
    second->leftIndent = 720;
    second->firstIndent = -360;
    second->rightIndent = 180;
    second->spaceBefore = 120;
    second->lineSpacing = 360;
    second->flags |= pfMultSpacing;
    second->tabs = uint64_t(1) << h.AddTab(1440, 0) | uint64_t(1) << h.AddTab(4320, 1) | uint64_t(1) << h.AddTab(5000, 3);
    source.text.ParagraphByIndex(3)->flags |= pfPageBreak;
    source.text.ParagraphByIndex(3)->align = paralBlock;

    const std::string rtf = source.Save();
    EXPECT_NE(rtf.find("\\'c4\\'d6\\'dc"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\{braces\\} \\\\ back\\tab slash"), std::string::npos);
    EXPECT_NE(rtf.find("Odd\\'3b \\{Name\\}\\\\;}"), std::string::npos) << "a font name is escaped";
    for (const char c : rtf) EXPECT_TRUE(uint8_t(c) < 128) << "the output is 7-bit";

    TRtfText copy;
    copy.Load(rtf);
    EXPECT_EQ(Kept(copy.text), Kept(source.text));
    EXPECT_EQ(copy.Save(), rtf);
}

// Text in a font without a name (read from RTF that names none) is drawn in
// Arial: the font table names it so, where "\f0" without an entry made other
// readers invent a font "0". A font without a name that no text uses stays out.
TEST(RtfWriter, AFontWithoutANameThatTheTextUsesIsWrittenAsArial) {
    TRtfText source;
    Fill(source.text, {"ab", "c"});
    source.text.Header().Fonts[1] = {"Courier New", 0x30, 0};
    source.Format(0, 0, 1, RunAttr(0, 10));
    source.Format(0, 1, 2, RunAttr(1, 10));
    source.Format(1, 0, 1, RunAttr(1, 10));
    for (TParagraph* p = source.text.FirstPar(); p; p = p->next) p->markAttr = RunAttr(1, 10);
    const std::string rtf = source.Save();
    EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fmodern\\fcharset0 Courier New;}}"), rtf.npos) << rtf;
    EXPECT_NE(rtf.find("\\f0\\fs20 a{}\\plain\\f1\\fs20 b"), rtf.npos) << rtf;
    TRtfText read;
    read.Load(rtf);
    EXPECT_EQ(read.text.Header().Fonts[read.At(0, 0).font].name, "Arial");
    EXPECT_EQ(read.Save(), rtf);
    source.Format(0, 0, 1, RunAttr(1, 10));
    const std::string unused = source.Save();
    EXPECT_NE(unused.find("{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}"), unused.npos) << unused;
}

TEST(RtfWriter, EmptyParagraphKeepsItsFont) {
    TRtfText source;
    source.text.Header().Fonts[0] = {"Arial", 0, 0};
    source.text.Header().Fonts[1] = {"Courier New", 0x30, 0};
    Fill(source.text, {"a", ""});
    source.text.ParagraphByIndex(1)->markAttr = RunAttr(1, 16);
    TRtfText copy;
    copy.Load(source.Save());
    const TAttr mark = copy.text.ParagraphByIndex(1)->markAttr;
    EXPECT_EQ(copy.text.Header().Fonts[mark.font].name, "Courier New");
    EXPECT_EQ(mark.size, 16);
}

TEST(RtfWriter, HardLineBreaksEndEveryLineOfEveryParagraph) {
    TRtfText source;
    source.text.Header().StoreOptions |= OptionBit(soHardLineBreaks);
    Fill(source.text, {"ab", "cd"});
    for (TParagraph* p = source.text.FirstPar(); p; p = p->next) source.text.SplitLinePiece(p->firstLine, 1);
    const std::string rtf = source.Save();
    TRtfText copy;
    copy.Load(rtf);
    EXPECT_EQ(TextOf(copy.text), "a|b|c|d") << rtf;
}

TEST(RtfWriter, ShortWriteReportsFive) {
    class TShortStream : public TMemoryStream {
    public:
        int64_t Write(const void* data, int64_t count) override {
            return TMemoryStream::Write(data, std::min<int64_t>(count, 5));
        }
    };
    TRtfText source;
    Fill(source.text, {"a"});
    TShortStream out;
    EXPECT_FALSE(source.text.SaveToStream(out));
    EXPECT_EQ(source.text.LastIOResult, 5);
}

namespace {

// Writes the text, reads it into a new one and checks that the model and
// the bytes written again are the same; gives the RTF written.
std::string ExpectStableRoundTrip(TRtfText& source) {
    const std::string rtf = source.Save();
    TRtfText copy;
    copy.Load(rtf);
    EXPECT_EQ(Kept(copy.text), Kept(source.text)) << rtf;
    EXPECT_EQ(copy.Save(), rtf);
    return rtf;
}

// Reads a text, writes it stably, and finds `written` in its writing.
void ExpectWrittenStably(const std::string& rtf, const char* written) {
    SCOPED_TRACE(rtf);
    TRtfText read;
    read.Load(rtf);
    const std::string writing = ExpectStableRoundTrip(read);
    EXPECT_NE(writing.find(written), writing.npos) << writing;
}

// A row of cells after `after`, in the current table, with box borders.
void AddRow(TRtRTFText& text, TParagraph* after, const std::vector<std::string>& texts,
            const std::vector<uint8_t>& widths) {
    std::vector<TRtRowCell> cells(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        cells[i].text = texts[i];
        cells[i].width = widths[i];
        cells[i].attr = RunAttr(0, 10);
        cells[i].border = {bfOn | bfBox, 10, {0, 2, 0, 2}, 1};
    }
    text.ApplyRowRecord(after, int32_t(cells.size()), cells.data());
}

}  // namespace

TEST(RtfWriter, TablesBordersAndShadingRoundTrip) {
    TRtfText source;
    TRtRTFText& t = source.text;
    t.Header().Fonts[0] = {"Arial", 0x20, 0};
    Fill(t, {"before", "between", "after"});
    t.AddTable("Preise; {2026}", {}, 144, 288, 0);
    AddRow(t, t.ParagraphByIndex(0), {"a", "b", "c\nd"}, {60, 100, 95});
    AddRow(t, t.ParagraphByIndex(3), {"e", "", "g"}, {60, 100, 95});
    TParagraph* shaded = t.ParagraphByIndex(5);
    shaded->shadingColor = 4;
    shaded->shadingPercent = 30;
    shaded->flags |= pfCellVCenter;
    t.ParagraphByIndex(6)->flags |= pfCellVBottom;
    t.ParagraphByIndex(6)->border = {bfOn | bfTop | bfDouble, 30, {0, 5, 0, 0}, 0};
    TParagraph* between = t.ParagraphByIndex(7);
    between->border = {bfOn | bfTop | bfBottom | bfDouble | bfDotted, 15, {0, 2, 0, 3}, 4};
    between->shadingColor = 5;
    between->shadingPercent = 0;
    t.ParagraphByIndex(0)->border = {bfOn | bfBox | bfHairLine | bfTableLine, 0, {6, 6, 6, 6}, 0};
    t.ParagraphByIndex(0)->shadingPercent = 25;
    // A second table ends the text.
    t.AddTable({}, {}, 0, 0, 0);
    AddRow(t, t.ParagraphByIndex(8), {"x", "y"}, {128, 127});
    t.GetParExtra(*t.ParagraphByIndex(1)).cellName = "A1; {x}";
    t.GetParExtra(*t.ParagraphByIndex(1)).cellComment = "Summe \\ Netto";
    t.GetParExtra(*t.ParagraphByIndex(6)).cellComment = "nur Kommentar";
    t.GetParExtra(*t.ParagraphByIndex(6)).cellValue = 241;  // the cell format number

    const std::string rtf = ExpectStableRoundTrip(source);
    for (const char* word : {"{\\*\\wptable\\tblleft144\\tblright288 Preise\\'3b \\{2026\\}}", "\\trowd", "\\clvertalc",
                             "\\clshdng7000\\clcfpat12\\clcbpat4", "\\cell}\\row}",
                             "{\\*\\wpcellname{A1\\'3b \\{x\\}}}{\\*\\wpcellcom{Summe \\\\ Netto}}\\cell}",
                             "{\\*\\wpcellcom{nur Kommentar}}\\wpcellfrm241\\cell}"}) {
        EXPECT_NE(rtf.find(word), std::string::npos) << word << "\n" << rtf;
    }
    EXPECT_EQ(rtf.find("\\brdrbtw"), rtf.npos) << "no box between paragraphs was asked for";
}

// The engine's own paragraph marks and RTF code kept as text: the code goes
// out as it is between "\wprtf1" and "\wprtf0" and comes back as code.
// RTF code marks inside a link's result are read as text, so a backslash
// there cannot run into the code's end mark when written again.
TEST(RtfReader, CodeMarksInALinkResultReadAsText) {
    TRtfText source;
    source.Load("{\\rtf1{\\field{\\fldinst{HYPERLINK e}}\\wprtf\\\\}}");
    ExpectStableRoundTrip(source);
    TRtfText again;
    again.Load(source.Save());
    EXPECT_EQ(again.Save(), source.Save());
}

TEST(RtfWriter, ParagraphMarksAndRtfCodeRoundTrip) {
    TRtfText source;
    TRtRTFText& t = source.text;
    Fill(t, {"Inhalt", "a{\\b x}b", "Ende", "Schluss"});
    TParagraph* contents = t.ParagraphByIndex(0);
    contents->flags |= pfContentsEntry | pfHidden | pfNoWrap | pfNoParLines | pfProtected;
    contents->outlineLevel = -2;
    contents->parId = 17;
    t.ParagraphByIndex(2)->flags |= pfHeaderBand | pfFooterBand | pfKeepWithNext;
    t.GetParExtra(*t.ParagraphByIndex(2)).mergeName = "Kopf; {1}";
    // A name left on a paragraph that is no merge paragraph is not written.
    t.GetParExtra(*t.ParagraphByIndex(1)).mergeName = "alt";
    source.Format(1, 1, 7, RunAttr(0, 10, afsIsRTFCode));
    const std::string rtf = source.Save();
    t.ParagraphByIndex(1)->extra->mergeName.clear();
    EXPECT_EQ(ExpectStableRoundTrip(source), rtf);
    for (const char* word : {"\\wpparhide\\wpparnowwrap\\wpnoparlines\\wpparprot\\toc1\\wpparid17\\wplevel-2",
                             "{\\*\\wpmergepar{Kopf\\'3b \\{1\\}}}\\wpmergestart\\wpmergeend", "\\keepn",
                             "\\wprtf1 {\\b x}\\wprtf0"}) {
        EXPECT_NE(rtf.find(word), std::string::npos) << word << "\n" << rtf;
    }

    // A text that only looks like the end of the code stays code.
    TRtfText code;
    code.Load("{\\rtf1 a\\wprtf1 {\\b \\}y}\\wprtf0 b\\wprtf1 \\wprtf\\wprtf0}");
    EXPECT_EQ(TextOf(code.text), "a{\\b \\}y}b\\wprtf");
    const TLine* line = code.text.FirstPar()->firstLine;
    std::string bits;
    for (uint32_t i = 0; i < line->Length(); ++i) bits += code.text.GetAttr(line, int32_t(i)).Has(afsIsRTFCode) ? 'c' : '.';
    EXPECT_EQ(bits, ".cccccccc.cccccc");
}

// Fields, headers and footers as word processors write them; what is read
// writes and reads back to the same model and the same bytes.
TEST(RtfWriter, FieldsHeadersAndFootersRoundTrip) {
    const std::string fixture =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
        "{\\colortbl;\\red0\\green0\\blue255;}\\paperw11906\\paperh16838\\titlepg"
        "{\\headerf \\pard\\plain\\qc\\f1\\fs28 Erste Seite\\par}"
        "{\\header \\pard\\plain\\qr\\f0\\fs16 Kopf\\par}"
        "{\\footer \\pard\\plain\\qc\\f0\\fs16 Seite {\\field{\\*\\fldinst { PAGE \\\\* MERGEFORMAT }}{\\fldrslt {3}}}\\par}"
        "\\pard\\plain\\f0\\fs20 Stand: {\\field{\\*\\fldinst DATE \\\\@ \"dd.MM.yyyy\"}{\\fldrslt 11.12.2026}} "
        "{\\field{\\*\\fldinst {HYPERLINK \"https://zorbit.example/\"}}{\\fldrslt {\\ul\\cf1 Zorbit}}}"
        " {\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\" \\\\s 12}{\\fldrslt x}}"
        "{\\field{\\*\\fldinst SYMBOL 8226 \\\\f \"Symbol\"}{\\fldrslt }}"
        "\\par um \\chtime\\par}";
    TRtfText first;
    first.Load(fixture);
    TRtRTFText& t = first.text;
    EXPECT_EQ(TextOf(t), "Stand: \x01 Zorbithttps://zorbit.example/ \xb7|um \x01|");
    const TKept kept = Kept(t);
    // The time word is a time field in the program language's short form (German: HH:mm).
    EXPECT_EQ(kept.fields, (std::vector<std::string>{"DATE|\\@ \"dd.MM.yyyy\"", "TIME|\\@ \"HH:mm\""}));
    const std::vector<std::tuple<int, int, std::string>> headers = {
        {rtraOnFirstPage, rtIsHeader, "Erste Seite|"},
        {rtraOnAllPages, rtIsHeader, "Kopf|"},
        {rtraOnAllPages, rtIsFooter, "Seite \x01|"},
    };
    EXPECT_EQ(kept.headers, headers);
    const TAttr link = t.GetAttr(t.FirstPar()->firstLine, 10);
    EXPECT_TRUE(link.Has(afsHyperLink | afsUnderline));
    EXPECT_TRUE(t.GetAttr(t.FirstPar()->firstLine, 20).Has(afsHidden)) << "the target follows as hidden text";
    const TAttr symbol = t.GetAttr(t.FirstPar()->firstLine, 39);
    EXPECT_EQ(t.Header().Fonts[symbol.font].name, "Symbol");
    EXPECT_EQ(symbol.size, 12);
    const TParagraph* footer = t.FindHeaderFooter(rtraOnAllPages, rtIsFooter)->Paragraphs();
    EXPECT_EQ(footer->align, paralCenter);
    ExpectStableRoundTrip(first);
}

// Bulleted and numbered lists as word processors write them: a list table
// with \ls and \ilvl in the paragraphs, and the older numbering groups.
TEST(RtfWriter, ListNumberingRoundTrip) {
    const std::string fixture =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
        "{\\*\\listtable{\\list\\listtemplateid1"
        "{\\listlevel\\levelnfc23\\leveljc0\\levelstartat1{\\leveltext\\'01\\'b7;}{\\levelnumbers;}\\f1\\fi-360\\li720}"
        "{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01);}{\\levelnumbers\\'01;}\\fi-360\\li1440}\\listid11}"
        "{\\list\\listtemplateid2{\\listlevel\\levelnfc0\\levelindent360{\\leveltext\\'03(\\'00.;}{\\levelnumbers\\'02;}}"
        "\\listid22}}"
        "{\\*\\listoverridetable{\\listoverride\\listid22\\listoverridecount0\\ls1}"
        "{\\listoverride\\listid11\\listoverridecount0\\ls2}}"
        "\\pard\\plain\\fs20{\\listtext\\f1 \\'b7\\tab}\\ls2\\ilvl0 Punkt\\par"
        "{\\listtext b)\\tab}\\ls2\\ilvl1 Unterpunkt\\par"
        "\\pard{\\listtext (1.\\tab}\\ls1 Erstens\\par"
        "\\pard{\\pntext 3.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart3\\pnindent360{\\pntxta .}}Alt\\par"
        "\\pard Ohne}";
    TRtfText first;
    first.Load(fixture);
    EXPECT_EQ(TextOf(first.text), "Punkt|Unterpunkt|Erstens|Alt|Ohne");
    const TKept kept = Kept(first.text);
    const std::vector<std::string> numbering = {
        "1[\xb7|]Symbol/0/0/1/0", "3[|)]/0/0/2/0", "6[(|.]/0/360/1/0", "6[|.]/0/360/0/3", "",
    };
    EXPECT_EQ(kept.numbering, numbering);
    ExpectStableRoundTrip(first);

    // The simple form writes the number texts as text: a reader without
    // numbering shows them, this one reads them into the paragraphs.
    first.text.Header().StoreOptions |= OptionBit(soSimpleNumberCompatibilityText);
    const std::string simple = first.Save();
    EXPECT_EQ(simple.find("\\listtext"), std::string::npos) << simple;
    EXPECT_NE(simple.find("\\f1 \\'b7\\tab\\ls"), std::string::npos) << simple;
    TRtfText plain;
    plain.Load(simple);
    EXPECT_EQ(TextOf(plain.text), "\xb7\tPunkt|a)\tUnterpunkt|(1.\tErstens|3.\tAlt|Ohne");
    EXPECT_EQ(Kept(plain.text).numbering, numbering) << "the numbering itself is kept";
}

// What follows a list's number (RTF's "\levelfollow": 0 a tab, 1 a blank, 2
// nothing) is kept and written back, in the list table and in the label that
// other readers take ("\listtext"); a value RTF does not name is its tab.
TEST(RtfWriter, WhatFollowsAListsNumberIsKept) {
    const struct {
        const char* given;
        TRtNumberFollow kept;
        const char* label;
    } cases[] = {{"0", rtFollowTab, " 1.\\tab}"},
                 {"1", rtFollowBlank, " 1. }"},
                 {"2", rtFollowNothing, " 1.}"},
                 {"7", rtFollowTab, " 1.\\tab}"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const std::string rtf = std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list{\\listlevel"
                                            "\\levelnfc0\\levelfollow") + c.given +
                                "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}\\listid1}}{\\*\\listoverridetable"
                                "{\\listoverride\\listid1\\ls1}}\\pard\\ls1 Punkt\\par}";
        TRtfText first;
        first.Load(rtf);
        const TRtRTFNumberingStyle* style = first.text.NumberStyles().FindParStyle(*first.text.FirstPar());
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->Follow, c.kept);
        const std::string written = ExpectStableRoundTrip(first);
        EXPECT_NE(written.find("\\levelfollow" + std::to_string(c.kept)), written.npos) << written;
        EXPECT_NE(written.find(c.label), written.npos) << written;
    }
}

namespace {

// Where the first paragraph's text starts, from its left edge, in a text read
// from RTF and laid out (in layout pixels, 720 an inch), measured by the
// fixed widths of the layout's tests or by another measurer.
constexpr int32_t kLayoutPixelsPerInch = 720;
int32_t FirstTextAt(const std::string& rtf, TRtCharMeasurer* measurer = nullptr) {
    RegisterRtFormatClasses();
    TLaidOutText laidOut;
    if (measurer) laidOut.text.SetMeasurer(measurer);
    laidOut.SetWidthInChars(80);
    TMemoryStream in(std::vector<uint8_t>(rtf.begin(), rtf.end()));
    laidOut.text.Header().RichMode = true;
    laidOut.text.TextLoadFormat = "RTF";
    EXPECT_TRUE(laidOut.text.LoadFromStream(in));
    laidOut.Layout();
    EXPECT_EQ(laidOut.text.Header().LayoutResX, kLayoutPixelsPerInch);
    TParagraph* par = laidOut.Par(0);
    return laidOut.text.CharIndexToX(par, par->firstLine, 0) - laidOut.text.GetParLeft(par);
}

}  // namespace

// Where the editor starts a list paragraph's text, as LibreOffice lays out
// the same file (positions from the margin, in twips, taken from its PDF): a
// tab after the number goes to the next stop after the number's end, the
// hanging indent where the number ends before it, a tab stop before that,
// else the next default stop; a number wider than its hanging indent, or one
// that does not hang, never touches its text. A blank or nothing after it
// takes only its own room. (The fixture's letters are 20 twips wide at 10
// points: a bullet 20, "10." 60.)
TEST(RtfReader, TheTabAfterAListsNumberGoesToTheNextStopAsInLibreOffice) {
    const struct {
        bool bullet;
        int32_t first, left;
        const char* tabs;
        int32_t follow, defaultTab, textAt;
    } cases[] = {
        {true, 0, 0, "", 0, 720, 720},       {true, 360, 0, "", 0, 720, 720},
        {true, -10, 10, "", 0, 720, 720},    {true, -360, 360, "", 0, 720, 360},
        {true, 0, 0, "\\tx1000", 0, 720, 1000}, {true, -10, 10, "\\tx1000", 0, 720, 1000},
        {true, -720, 720, "\\tx300", 0, 720, 300}, {true, 0, 0, "\\tx10\\tx1000", 0, 720, 1000},
        {false, -40, 40, "", 0, 720, 720},   {false, 200, 0, "", 0, 720, 720},
        {true, 0, 0, "", 0, 360, 360},       {true, 0, 0, "", 2, 720, 20},
        {true, 0, 0, "", 1, 720, 40},        {true, -360, 360, "\\tqr\\tx1000", 0, 720, 360},
        {true, -720, 720, "\\tx1000", 0, 720, 720},
        // (LibreOffice ends or centres the text at a right or centred stop,
        // where the editor starts it, as at a left one; and it takes a stop
        // beyond the right margin, 1600 twips here, which the editor's tabs skip.)
        {true, 0, 0, "\\tqr\\tx1500", 0, 720, 1500}, {true, 0, 0, "\\tqc\\tx1500", 0, 720, 1500},
        {true, 0, 0, "\\tx5000", 0, 720, 720},
    };
    for (const auto& c : cases) {
        const std::string level =
            c.bullet ? "\\levelnfc23\\levelstartat1{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}"
                     : "\\levelnfc0\\levelstartat10{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}";
        const std::string indents = "\\fi" + std::to_string(c.first) + "\\li" + std::to_string(c.left);
        const std::string rtf = "{\\rtf1\\ansi\\deff0\\deftab" + std::to_string(c.defaultTab) +
                                "{\\fonttbl{\\f0\\fswiss Arial;}}{\\*\\listtable{\\list{\\listlevel\\leveljc0\\levelfollow" +
                                std::to_string(c.follow) + level + indents +
                                "}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\plain\\ls1" +
                                indents + c.tabs + "\\f0\\fs20 Gr\\u252?\\u223?e\\par}";
        SCOPED_TRACE(rtf);
        EXPECT_EQ(FirstTextAt(rtf), MulDiv(c.textAt, kLayoutPixelsPerInch, 1440));
    }
}

namespace {

// A measurer whose "№" of the Cyrillic code page (its byte B9, "¹" in the
// Western one) is twenty letters wide.
struct TWideNumeroMeasurer : TFixedWidthMeasurer {
    static int32_t Width(const fonts::FontRequest& request, uint8_t byte) {
        const int32_t single = std::max(1, request.pixelHeight / 10);
        return request.charSet == 204 && byte == 0xB9 ? 20 * single : single;
    }
    void Measure(const fonts::FontRequest& request, std::array<int32_t, 256>& widths,
                 fonts::FontTableMetrics& metrics) override {
        TFixedWidthMeasurer::Measure(request, widths, metrics);
        widths[0xB9] = Width(request, 0xB9);
    }
    int32_t TextWidth(const fonts::FontRequest& request, std::string_view bytes) override {
        int32_t width = 0;
        for (const char byte : bytes) width += Width(request, uint8_t(byte));
        return width;
    }
};

}  // namespace

// A list's number is measured as the letters it shows: "№1", whose "№" a
// list keeps as the Cyrillic code page's byte, as Word gives it by its code,
// as UTF-8 in a default-charset font's number text, or as that byte in a
// Cyrillic font of its own, keeps its text a tab's room away (the next
// default stop where it is wider than its hanging indent), never touching
// it, as LibreOffice and the label show it.
TEST(RtfReader, AListNumberWithANumeroKeepsItsTextATabsRoomAway) {
    const std::string fonts = "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fcharset1 Arial;}{\\f2\\fcharset204 Arial;}}";
    const std::string indents = "\\fi-360\\li720";
    const char* const numbers[] = {
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\leveljc0\\levelfollow0\\levelstartat1"
        "{\\leveltext\\'02\\u8470 ?\\'00;}{\\levelnumbers\\'02;}\\fi-360\\li720}\\listid1}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\\pard\\ls1",
        "\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnf1{\\pntxtb \\'e2\\'84\\'96}}",
        "\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnf2{\\pntxtb \\'b9}}",
    };
    for (const char* number : numbers) {
        const std::string rtf = "{\\rtf1\\ansi\\deff0\\deftab720" + fonts + number + indents + "\\f0\\fs20 eins\\par}";
        SCOPED_TRACE(rtf);
        TWideNumeroMeasurer measurer;
        // "№1" at 10 points ends 21 letters after the number's start, half an inch in: past the hanging indent.
        EXPECT_EQ(FirstTextAt(rtf, &measurer), MulDiv(1440, kLayoutPixelsPerInch, 1440));
    }
}

// The older outline table (\pnseclvl) and \pn groups with a level number in
// the outline group 1; list levels keep their indents and \levelprev.
TEST(RtfWriter, OutlineTableAndListLevelsRoundTrip) {
    const std::string outline =
        "{\\*\\pnseclvl1\\pnucrm\\pnstart1\\pnindent720\\pnhang{\\pntxta .}}"
        "{\\*\\pnseclvl2\\pnucltr\\pnstart1\\pnindent720\\pnhang{\\pntxta )}}"
        "\\pard{\\pntext I.\\tab}{\\*\\pn\\pnlvl1\\pnucrm\\pnindent720{\\pntxta .}}Eins\\par"
        "\\pard{\\pntext A)\\tab}{\\*\\pn\\pnlvl2\\pnucltr\\pnindent720{\\pntxta )}}Zwei";
    const std::string lists =
        "{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\leveljc0{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}"
        "\\fi-360\\li720}{\\listlevel\\levelnfc4\\leveljc0\\levelprev1{\\leveltext\\'02\\'01);}{\\levelnumbers\\'01;}"
        "\\fi-360\\li1440}\\listid5}}{\\*\\listoverridetable{\\listoverride\\listid5\\listoverridecount0\\ls1}}"
        "\\pard{\\listtext 1.\\tab}\\ls1 Drei\\par"
        "\\pard\\li200{\\listtext 1.a)\\tab}\\ls1\\ilvl1 Vier";
    const auto numberTexts = [](TRtRTFText& text) {
        text.UpdateNumbering();
        std::vector<std::string> numbers;
        for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
            TRtRTFNumberingStyle* style = nullptr;
            const std::string number = text.GetNumberText(p, style);  // before the style is read
            numbers.push_back(number + "@" + std::to_string(style ? style->Group : -1));
        }
        return numbers;
    };
    TRtfText first;
    first.Load("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}" + outline + "\\par" + lists + "}");
    TRtRTFText& t = first.text;
    EXPECT_EQ(TextOf(t), "Eins|Zwei|Drei|Vier") << "number texts for other readers are skipped";
    const std::vector<std::string> expected = {"I.@1", "A)@1", "1.@2", "1.a)@2"};
    EXPECT_EQ(numberTexts(t), expected);
    const TParagraph* third = t.ParagraphByIndex(2);
    EXPECT_EQ(third->firstIndent, -360);
    EXPECT_EQ(third->leftIndent, 720) << "the level's indents";
    const TParagraph* fourth = t.ParagraphByIndex(3);
    EXPECT_EQ(fourth->firstIndent, 0);
    EXPECT_EQ(fourth->leftIndent, 200) << "its own indents";

    const std::string rtf = ExpectStableRoundTrip(first);
    EXPECT_NE(rtf.find("{\\listtext\\f0 1.a)\\tab}\\ls2\\ilvl1"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\levelnfc4\\fi-360\\li1440"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\levelprev1"), std::string::npos) << rtf;
    TRtfText copy;
    copy.Load(rtf);
    EXPECT_EQ(numberTexts(copy.text), expected) << "the outline group comes back as group 1";

    // The old form: the outline table, and the outline paragraphs as \pn groups.
    TRtfText older;
    older.Load("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}" + outline + "}");
    older.text.Header().StoreOptions |= OptionBit(soOldStyleOutlineStyleTable);
    const std::string old = older.Save();
    EXPECT_NE(old.find("\\sectd\r\n{\\*\\pnseclvl1\\pnucrm\\pnstart1\\pnhang\\pnindent720{\\pntxtb }{\\pntxta .}}"),
              std::string::npos) << old;
    EXPECT_NE(old.find("{\\pntext\\f0 A)\\tab}{\\*\\pn\\pnlvl2\\pnucltr"), std::string::npos) << old;
    TRtfText oldCopy;
    oldCopy.Load(old);
    EXPECT_EQ(Kept(oldCopy.text), Kept(older.text));
    EXPECT_EQ(numberTexts(oldCopy.text), (std::vector<std::string>{"I.@1", "A)@1"}));
}

// Style names go out as a style sheet and paragraphs of an outline group as
// a list of the list table; both come back with the same names and levels.
TEST(RtfWriter, StyleNamesAndNumberingGroupsRoundTrip) {
    TRtfText source;
    Fill(source.text, {"Kapitel", "Abschnitt", "Abschnitt", "Kapitel", "Abschnitt", "Text"});
    TRtRTFNumberingStyleCollection& styles = source.text.NumberStyles();
    const std::vector<int> levels = {1, 2, 2, 1, 2, 0};
    const int32_t chapter = source.text.FindOrAddName("Kapitel");
    const int32_t section = source.text.FindOrAddName("Abschnitt");
    source.text.FindOrAddName("Ungenutzt");
    for (int i = 0; i < 6; ++i) {
        TParagraph* p = source.text.ParagraphByIndex(i);
        p->style = levels[size_t(i)] == 1 ? chapter : levels[size_t(i)] == 2 ? section : 0;
        if (!levels[size_t(i)]) continue;
        p->numberStyle = int16_t(styles.GetGroupStyle(1, levels[size_t(i)])->Number);
        p->numberLevel = uint8_t(levels[size_t(i)]);
    }
    const std::string rtf = ExpectStableRoundTrip(source);
    EXPECT_NE(rtf.find("{\\stylesheet{\\s1\\sb0\\sl0\\sa0\\fs20 Kapitel;}{\\s2\\sb0\\sl0\\sa0\\fs20 Abschnitt;}"
                       "{\\s3\\sb0\\sl0\\sa0\\fs20 Ungenutzt;}}"), std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("\\s2\\ql{\\listtext\\f0 A.\\tab}\\ls1\\ilvl1"), std::string::npos) << rtf;

    TRtfText copy;
    copy.Load(rtf);
    copy.text.UpdateNumbering();
    std::vector<std::string> numbers;
    int32_t group = -1;
    for (const TParagraph* p = copy.text.FirstPar(); p; p = p->next) {
        TRtRTFNumberingStyle* style = nullptr;
        numbers.push_back(p->numberStyle ? copy.text.GetNumberText(p, style) : "");
        if (!style) continue;
        EXPECT_GT(style->Group, 0);
        if (group < 0) group = style->Group;
        EXPECT_EQ(style->Group, group) << "one list is one group";
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"I.", "A.", "B.", "II.", "A.", ""}));
}

// Every name the writing gives is the user's, written as it was read, its
// capitals and letters beyond ASCII too: style names (LibreOffice lists them
// so and takes "Title" for its own title style), bookmarks, the names a page
// reference and a merge field name, fonts. A style is found by its name
// whatever the case of its letters: "TITLE" defined again is the title style.
TEST(RtfWriter, NamesAreWrittenAsTheyWereRead) {
    TRtfText read;
    read.Load(FixtureBytes("style-names-keep-their-capitals.rtf"));
    const std::string fixture = ExpectStableRoundTrip(read);
    EXPECT_NE(fixture.find("{\\s1\\sb0\\sl0\\sa0\\fs22 Normal;}{\\s2\\sb240\\sl0\\sa120\\qc\\b1\\fs48 Title;}"
                           "{\\s3\\sb0\\sl0\\sa0\\fs20 Meine Vorlage;}"
                           "{\\s4\\sb0\\sl0\\sa0\\b1\\f1\\fs28\\sbasedon1\\snext3 \\'dcberschrift 1;}"),
              fixture.npos) << fixture;

    TRtfText names;
    names.Load(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
        "{\\stylesheet{\\s1\\qc\\b\\fs48 Title;}{\\s2\\i TITLE;}}"
        "\\pard\\plain\\s1 Titel\\par\\pard\\plain\\s2 Noch ein Titel\\par"
        "\\pard\\plain {\\*\\bkmkstart Kapitel_Eins}Kopf{\\*\\bkmkend Kapitel_Eins}\\par"
        "\\pard\\plain\\f1 Siehe {\\field{\\*\\fldinst {PAGEREF Kapitel_Eins \\\\h}}{\\fldrslt {1}}}, Kunde "
        "{\\field{\\*\\fldinst {MERGEFIELD KundenNummer}}{\\fldrslt {\\'abKundenNummer\\'bb}}}\\par}");
    const int32_t title = names.text.FirstPar()->style;
    EXPECT_EQ(names.text.FirstPar()->next->style, title);
    EXPECT_EQ(names.text.FindName("title"), title);
    const std::string rtf = ExpectStableRoundTrip(names);
    for (const char* written : {"{\\stylesheet{\\s1\\sb0\\sl0\\sa0\\qc\\b1\\fs48 Title;}}", "{\\*\\bkmkstart Kapitel_Eins}",
                                "PAGEREF Kapitel_Eins", "MERGEFIELD KundenNummer", "\\froman\\fcharset0 Times New Roman;"}) {
        EXPECT_NE(rtf.find(written), rtf.npos) << written << "\n" << rtf;
    }
}

// A bullet or a number of no numbering group at a level (the editor's
// bullet given to a deeper outline paragraph keeps its level) is written as
// its numbering group and, after it, a list reference to a list whose every
// level shows that numbering, which LibreOffice reads at the level; this
// reader takes the numbering from the group and the level from the list.
TEST(RtfWriter, LevelsOfBulletsAndNumbersOfNoGroupRoundTrip) {
    struct TItem {
        char kind;  // b the program's bullet, n numbers, o the outline, - none
        int level;
        int start = 0;
    };
    struct TCase {
        const char* name;
        std::vector<TItem> items;
        std::vector<std::string> numbers;  // as the editor shows them
        const char* written = "";
    };
    const TCase cases[] = {
        {"bullets at levels 1 to 3", {{'b', 0}, {'b', 1}, {'b', 2}, {'b', 3}, {'b', 0}}, {"l", "l", "l", "l", "l"},
         "{\\pntxtb l}{\\pntxta }}\\ls3\\ilvl2 "},
        {"numbers at levels count on together", {{'n', 0}, {'n', 2}, {'n', 0}, {'n', 3}}, {"1.", "2.", "3.", "4."},
         "{\\listtext\\f0 2.\\tab}{\\*\\pn\\pnlvlbody\\pndec"},
        {"a number started again at a level", {{'n', 0}, {'n', 2, 5}, {'n', 2}}, {"1.", "5.", "6."}},
        {"bullets and numbers at levels among an outline",
         {{'o', 1}, {'b', 2}, {'o', 2}, {'n', 2}, {'-', 0}, {'n', 1}, {'b', 3}},
         {"I.", "l", "A.", "1.", "", "1.", "l"}},
    };
    const auto numberTexts = [](TRtRTFText& text) {
        text.UpdateNumbering();
        std::vector<std::string> numbers;
        TRtRTFNumberingStyle* style = nullptr;
        for (const TParagraph* p = text.FirstPar(); p; p = p->next) numbers.push_back(text.GetNumberText(p, style));
        return numbers;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRtfText source;
        TRtRTFText& t = source.text;
        Fill(t, std::vector<std::string>(c.items.size(), "Punkt"));
        std::vector<int> levels;
        for (size_t i = 0; i < c.items.size(); ++i) {
            const TItem& item = c.items[i];
            TParagraph* p = t.ParagraphByIndex(int32_t(i));
            p->numberStyle = int16_t(item.kind == 'b'   ? 1
                                     : item.kind == 'n' ? 6
                                     : item.kind == 'o' ? t.NumberStyles().GetGroupStyle(1, item.level)->Number
                                                        : 0);
            p->numberLevel = uint8_t(item.level);
            p->numberStart = int16_t(item.start);
            levels.push_back(item.level);
        }
        ASSERT_EQ(numberTexts(t), c.numbers);
        const std::string rtf = ExpectStableRoundTrip(source);
        EXPECT_NE(rtf.find(c.written), rtf.npos) << rtf;
        TRtfText copy;
        copy.Load(rtf);
        std::vector<int> read;
        for (const TParagraph* p = copy.text.FirstPar(); p; p = p->next) read.push_back(p->numberLevel);
        EXPECT_EQ(read, levels);
        EXPECT_EQ(numberTexts(copy.text), c.numbers);
    }
}

TEST(RtfWriter, DocumentInformationRoundTrip) {
    TRtfText first;
    // Of a word given twice the last one holds.
    first.Load("{\\rtf1\\ansi{\\info{\\author Erstautor}{\\title Preisliste}{\\author Anna M\\'fcller}"
               "{\\*\\company Zorbit GmbH}"
               "{\\creatim\\yr2026\\mo12\\dy11}{\\*\\xyz nichts}{\\doccomm a; b \\{c\\}}}"
               "{\\*\\userprops{\\propname Kunde}\\proptype30{\\staticval 4711; Nord}\r\n"
               "{\\propname Menge}\\proptype3{\\staticval 12}}\\pard Text}");
    const std::vector<std::tuple<std::string, std::string, int>> info = {
        {"Author", "Anna M\xfcller", rtxDefault}, {"Company", "Zorbit GmbH", rtxDefault},
        {"DocComm", "a; b {c}", rtxDefault},       {"Kunde", "4711; Nord", rtxString},
        {"Menge", "12", rtxNumber},                {"Title", "Preisliste", rtxDefault},
        {"xyz", "nichts", rtxDefault},
    };
    EXPECT_EQ(Kept(first.text).info, info);
    EXPECT_EQ(TextOf(first.text), "Text");
    const std::string rtf = ExpectStableRoundTrip(first);
    EXPECT_NE(rtf.find("{\\info{\\author Anna M\\'fcller}\r\n{\\title Preisliste}\r\n{\\*\\company Zorbit GmbH}"),
              std::string::npos)
        << rtf;
    EXPECT_EQ(rtf.find("Erstautor"), std::string::npos) << rtf;
}

// LibreOffice writes a title beyond ASCII twice, in ANSI and in Unicode ("\\ud"): the Unicode one is the
// title, and no property of its own. A property that gives no type is text, and a value of a word of its own
// in the information group is written so again: LibreOffice opens no text with a property of no type.
TEST(RtfWriter, DocumentInformationInUnicodeIsItsValues) {
    TRtfText first;
    first.Load("{\\rtf1\\ansi{\\info{\\upr{\\title Gr?\\'df}{\\*\\ud{\\title Gr\\u246\\'3f\\'df}}}{\\author A}"
               "{\\*\\xyz w}}{\\*\\userprops{\\propname K}{\\staticval v}}\\pard Text}");
    const std::vector<std::tuple<std::string, std::string, int>> info = {
        {"Author", "A", rtxDefault}, {"K", "v", rtxString}, {"Title", "Gr\xf6\xdf", rtxDefault}, {"xyz", "w", rtxDefault}};
    EXPECT_EQ(Kept(first.text).info, info);
    const std::string rtf = ExpectStableRoundTrip(first);
    EXPECT_NE(rtf.find("{\\*\\xyz w}\r\n}{\\*\\userprops {\\propname K}\\proptype30{\\staticval v}\r\n}"),
              std::string::npos)
        << rtf;
    TRtfText made;
    made.Load("{\\rtf1\\ansi Text}");
    TRtRTFExtraDataItem& own = made.text.ExtraData().Add();
    own.Name = "Kunde Nr";
    own.SetText("7");
    EXPECT_NE(made.Save().find("{\\propname Kunde Nr}\\proptype30{\\staticval 7}"), std::string::npos);
}

// Hyperlink, page-reference and merge fields as word processors write them
// come back as a hyperlink with its hidden target, a page-reference object
// and insert points with their automatic text, and are written as fields.
TEST(RtfWriter, HyperlinksPageReferencesAndMergeFieldsRoundTrip) {
    TRtfText first;
    first.Load("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\plain\\fs20 Siehe "
               "{\\field{\\*\\fldinst { HYPERLINK \"https://zorbit.example/a b\" }}{\\fldrslt {\\ul\\cf1 Seite}}} "
               "{\\*\\bkmkstart Kap1}Kapitel{\\*\\bkmkend Kap1} auf S. "
               "{\\field{\\*\\fldinst { PAGEREF Kap1 \\\\h }{\\*\\wpfldfrm{Seite #}}}{\\fldrslt 3}}.\\par "
               "Liebe {\\field{\\*\\fldinst { MERGEFIELD \"Vor name\" }}{\\fldrslt \\'abVor name\\'bb}}, "
               "{\\field{\\*\\fldinst MERGEFIELD Ort}{\\fldrslt %}}!}");
    TRtRTFText& t = first.text;
    EXPECT_EQ(TextOf(t), "Siehe Seitehttps://zorbit.example/a b \x02Kapitel\x03 auf S. \x01.|"
                         "Liebe \xabVor name\xbb, %!");
    const TLine* line = t.FirstPar()->firstLine;
    EXPECT_TRUE(t.GetAttr(line, 6).Has(afsHyperLink | afsUnderline));
    EXPECT_TRUE(t.GetAttr(line, 11).Has(afsHidden));
    const TTextObj* pageRef = t.ObjRefs().GetItem(t.GetAttr(line, 55).reference);
    ASSERT_NE(pageRef, nullptr);
    EXPECT_EQ(pageRef->subKind, tosPageRef);
    EXPECT_EQ(pageRef->name, "Kap1");
    EXPECT_EQ(pageRef->extra, "Seite #") << "the field mask";
    // Per character of the second paragraph: the insert point it marks or belongs to.
    const auto points = [](TRtRTFText& text) {
        std::string marks;
        const TLine* l = text.FirstPar()->next->firstLine;
        for (uint32_t i = 0; i < l->Length(); ++i) {
            const TAttr a = text.GetAttr(l, int32_t(i));
            const auto* point = text.Insertpoints().FindItem(a.reference);
            if (a.Has(afsIsInsertpoint)) marks += "[" + (point ? point->name : "?") + "]";
            else marks += a.Has(afsAutomatic) ? '+' : '.';
        }
        return marks;
    };
    EXPECT_EQ(points(t), "......[Vor name]+++++++++..[Ort].");

    const std::string rtf = ExpectStableRoundTrip(first);
    for (const char* written : {"{\\field{\\*\\fldinst { HYPERLINK \"https://zorbit.example/a b\"}}{\\fldrslt{",
                                "{\\field{\\*\\fldinst{PAGEREF Kap1 \\\\h}{\\*\\wpfldfrm{Seite #}}}{\\fldrslt{",
                                "{\\field{\\*\\fldinst{MERGEFIELD \"Vor name\" }}\\'ab{}\\plain",
                                "{\\field{\\*\\fldinst{MERGEFIELD Ort }}%}"}) {
        EXPECT_NE(rtf.find(written), std::string::npos) << written << "\n" << rtf;
    }
    TRtfText copy;
    copy.Load(rtf);
    EXPECT_EQ(points(copy.text), points(t));
    const TTextObj* copied = copy.text.ObjRefs().GetItem(copy.text.GetAttr(copy.text.FirstPar()->firstLine, 55).reference);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->extra, "Seite #");
}

// A page reference shows the page the file gives it until our own layout has
// placed the bookmark it refers to, then the page that layout puts it on:
// never a page that no layout gives (a text read and written again without
// one keeps the file's page).
TEST(RtfReader, APageReferenceShowsTheFilesPageUntilALayoutPlacesItsBookmark) {
    const std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Liberation Serif;}}\n"
        "\\pard\\plain\\f0\\fs24 The results are on page {\\field{\\*\\fldinst  PAGEREF _Ref1 \\\\h }{\\fldrslt 7}}.\\par\n"
        "\\pard\\plain\\f0\\fs24\\pagebb {\\*\\bkmkstart _Ref1}3. Results{\\*\\bkmkend _Ref1}\\par}";
    const auto shown = [](TRtRTFText& t) {
        const TLine* line = t.FirstPar()->firstLine;
        const TAttr a = t.GetAttr(line, 24);
        std::string page;
        t.GetReferenceText(t.ObjRefs().GetItem(a.reference), t.FirstPar(), page, kObjectChar, 24, const_cast<TLine*>(line));
        return page;
    };
    TRtfText read;
    read.Load(rtf);
    EXPECT_EQ(shown(read.text), "7");
    const std::string written = ExpectStableRoundTrip(read);
    EXPECT_NE(written.find("{\\fldrslt{7}}"), std::string::npos) << written;

    TLaidOutText laidOut;
    laidOut.SetWidthInChars(40);
    TMemoryStream in(std::vector<uint8_t>(rtf.begin(), rtf.end()));
    laidOut.text.Header().RichMode = true;
    laidOut.text.TextLoadFormat = "RTF";
    ASSERT_TRUE(laidOut.text.LoadFromStream(in));
    laidOut.Layout();
    EXPECT_EQ(shown(laidOut.text), "2");
}

// A field or page reference whose result the file gives empty ("{\fldrslt }",
// as LibreOffice writes the author of a document without one, or a result
// group of looks and no letter, as Word writes them) shows nothing, as in
// LibreOffice; one given no result (AbiWord's fields, our writing's data
// fields with their empty group, older versions' name as a result marked
// ignorable) shows its name in angle brackets, a page reference of a bookmark
// the text lacks "[?]". Each is written so and reads back the same. A merge
// field or a link, which the text keeps by the letters of its result, stays a
// field of its instruction where its result has none: a merge field shows the
// name it names where it has no result (as a label prints it), a link nothing.
TEST(RtfReader, AFieldWhoseResultIsEmptyShowsNothing) {
    struct TCase {
        std::string field;
        std::string shown;
        std::string written = {};  // the instruction as written, where the case names it
    };
    const TCase cases[] = {
        {"{\\field{\\*\\fldinst MERGEFIELD Kunde}{\\fldrslt }}", "", "\\fldinst{MERGEFIELD Kunde}}{\\fldrslt }"},
        {"{\\field{\\*\\fldinst { MERGEFIELD \"Vor Name\" \\\\* MERGEFORMAT }}{\\fldrslt {\\lang1031 }}}", "",
         "\\fldinst{MERGEFIELD \"Vor Name\" \\\\* MERGEFORMAT}}{\\fldrslt }"},
        {"{\\field{\\*\\fldinst MERGEFIELD Kunde}}", "<Kunde>", "\\fldinst{MERGEFIELD Kunde}}{\\fldrslt{}}"},
        {"{\\field{\\*\\fldinst{MERGEFIELD Kunde}}{\\fldrslt{}}}", "<Kunde>"},
        {"{\\field{\\*\\fldinst HYPERLINK \"https://x.org/\"}{\\fldrslt }}", "",
         "\\fldinst{HYPERLINK \"https://x.org/\"}}{\\fldrslt }"},
        {"{\\field{\\*\\fldinst HYPERLINK \\\\l \"Marke\"}}", "", "\\fldinst{HYPERLINK \\\\l \"Marke\"}}{\\fldrslt{}}"},
        {"{\\field{\\*\\fldinst AUTHOR}{\\fldrslt }}", ""},
        {"{\\field{\\*\\fldinst  USERNAME }{\\fldrslt }}", ""},
        {"{\\field{\\*\\fldinst {DOCVARIABLE Kunde}}{\\fldrslt {\\lang1031\\noproof }}}", ""},
        {"{\\field{\\*\\fldinst Kunde}{\\fldrslt }}", ""},
        {"{\\field{\\*\\fldinst PAGEREF Fehlt \\\\h}{\\fldrslt }}", ""},
        {"{\\field{\\*\\fldinst AUTHOR}}", "<AUTHOR>"},
        {"{\\field{\\*\\fldinst{Kunde}}{\\fldrslt{}}}", "<Kunde>"},
        {"{\\field{\\*\\fldinst{Kunde}}{\\*\\fldrslt }}", "<Kunde>"},
        {"{\\field{\\*\\fldinst PAGEREF Fehlt \\\\h}}", "[?]"},
    };
    const auto shown = [](TRtRTFText& t) {
        TLine* line = t.FirstPar()->firstLine;
        const TAttr a = t.GetAttr(line, 1);
        TTextObj* ref = a.Has(afsIsObject) ? t.ObjRefs().GetItem(a.reference) : nullptr;
        std::string text = "(no field)";
        if (auto* field = ref ? dynamic_cast<TRtObjectField*>(ref->object) : nullptr) {
            field->GetFieldText(false, text);
        } else if (ref && ref->subKind == tosPageRef) {
            t.GetReferenceText(ref, t.FirstPar(), text, kObjectChar, 1, line);
        }
        return text;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.field);
        TRtfText read;
        read.Load("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0 A" + c.field + "B\\par}");
        EXPECT_EQ(shown(read.text), c.shown);
        const std::string rtf = ExpectStableRoundTrip(read);
        if (!c.written.empty()) EXPECT_NE(rtf.find(c.written), std::string::npos) << rtf;
        TRtfText again;
        again.Load(rtf);
        EXPECT_EQ(shown(again.text), c.shown) << rtf;
    }
}

// A link's target is the hidden text after it up to the next character that
// is not hidden, is a link again, or is written on its own (an object, a
// mark, a footnote, an insert point): what follows the target is written as
// such, hidden and in its own font, not as a letter of the target.
TEST(RtfWriter, WhatFollowsALinksTargetIsWrittenWithItsOwnLook) {
    const std::string start = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset238 Courier New;}}\\f0 Siehe "
                              "{\\field{\\*\\fldinst{HYPERLINK \"x\"}}{\\fldrslt Seite}}";
    struct TCase {
        const char* after;  // after the link, before the paragraph's end
        const char* written;
    };
    const TCase cases[] = {
        {"{\\f1\\v\\uldb verborgen}", "}}}{}\\plain\\f1\\fs24\\v\\uldb verborgen\\v0\\par"},
        {"{\\f1\\v \\'b3\\'f3d\\'9f{\\field{\\*\\fldinst{DATUM}}}}",
         "d\\u378?\"}}{\\fldrslt{\\plain\\f0\\fs24 Seite}}}{}\\plain\\f1\\fs24\\v {\\field{\\*\\fldinst{DATUM}}"},
        {"{\\f1\\v \\'b3\\'f3d\\'9f{\\*\\bkmkstart Marke}z}", "}}}{}\\plain\\f1\\fs24\\v {\\*\\bkmkstart Marke}z\\v0\\par"},
        {"{\\f1\\v \\'b3\\'f3d\\'9f{\\field{\\*\\fldinst{MERGEFIELD Name}}{\\fldrslt x}}}",
         "}}}{}\\plain\\f1\\fs24\\v {\\field{\\*\\fldinst{MERGEFIELD Name }}x}\\par"},
    };
    for (const TCase& c : cases) ExpectWrittenStably(start + c.after + "\\par}", c.written);
}

// A footnote's anchor is the character before its group (or a mark of its
// own for "\chftn"); its text goes to the footnote list without the repeated anchor.
TEST(RtfWriter, FootnotesRoundTrip) {
    TRtfText first;
    first.Load("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\plain\\fs20 Preis{\\cs16\\super \\chftn}"
               "{\\footnote \\pard\\plain\\s15\\fs20 {\\cs16\\super \\chftn } ohne Steuer.\\par}, Menge 3"
               "{\\*\\footnote\\wpfnnr7 \\pard\\plain\\s15{\\cs16\\super 3}\\tab St\\'fcck \\{netto\\}}.\\par x}");
    const auto notes = [](TRtRTFText& text) {
        std::vector<std::string> found;
        for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
            for (uint32_t i = 0; i < p->firstLine->Length(); ++i) {
                const TAttr a = text.GetAttr(p->firstLine, int32_t(i));
                if (!a.Has(afsIsFootnote)) continue;
                const TRtFootnoteItem* note = text.Footnotes().FindItem(a.reference);
                found.push_back(p->firstLine->CharAt(i) +
                                (note ? ":" + note->text + "/" + std::to_string(note->noteValue) : "?"));
            }
        }
        return found;
    };
    TRtRTFText& t = first.text;
    EXPECT_EQ(TextOf(t), "Preis*, Menge 3.|x") << "the footnote's paragraph end stays in the footnote";
    const std::vector<std::string> expected = {"*:ohne Steuer./0", "3:St\xfc" "ck {netto}/7"};
    EXPECT_EQ(notes(t), expected);
    EXPECT_FALSE(t.GetAttr(t.FirstPar()->firstLine, 14).Has(afsSuper));

    const std::string rtf = ExpectStableRoundTrip(first);
    EXPECT_NE(rtf.find("{\\cs16\\super \\chftn{\\footnote\\pard\\plain\\s15\\widctlpar\\f0\\fs20\\lang1031"
                       "{\\cs16\\super \\chftn}\r\nohne Steuer.}}"), std::string::npos)
        << "an automatic number is written as such\n" << rtf;
    EXPECT_NE(rtf.find("\\f0\\fs20\\lang1031{\\cs16\\super 3}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\footnote\\wpfnnr7 \\pard"), std::string::npos) << rtf;
    TRtfText copy;
    copy.Load(rtf);
    EXPECT_EQ(notes(copy.text), expected);

    // Automatic text can be an anchor that the note repeats; an insert
    // point's character cannot, and the note is numbered.
    TRtfText marks;
    marks.Load("{\\rtf1 \\inaut1 Preis{\\super s}{\\footnote s x}, {\\field{\\*\\fldinst MERGEFIELD Ort}{\\fldrslt %}}{\\footnote y}}");
    EXPECT_EQ(notes(marks.text), (std::vector<std::string>{"s:x/0", "*:y/0"}));
    ExpectStableRoundTrip(marks);
}

TEST(RtfWriter, BookmarksRoundTrip) {
    TRtfText first;
    first.Load("{\\rtf1\\ansi\\pard\\plain\\fs20 vor {\\*\\bkmkstart Preis}3,50{\\*\\bkmkend Preis} nach"
               "{\\*\\bkmkend Fremd}{\\*\\bkmkstart Preis}{\\*\\bkmkstart Ende}x{\\*\\bkmkend Ende}}");
    // An end without its start is dropped; a bookmark open at the end of the text ends there.
    EXPECT_EQ(TextOf(first.text), "vor \x02" "3,50\x03 nach\x02\x02x\x03\x03");
    const TTextObj* mark = first.text.ObjRefs().GetItem(first.text.GetAttr(first.text.FirstPar()->firstLine, 4).reference);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->name, "Preis");
    EXPECT_EQ(mark->subKind, tosBookmark);
    const std::string rtf = ExpectStableRoundTrip(first);
    EXPECT_NE(rtf.find("{\\*\\bkmkstart Preis}3,50{\\*\\bkmkend Preis}"), std::string::npos) << rtf;
}

namespace {

// A picture class as the program registers one: it keeps the bytes it loads.
class TBytesPicture : public TRtOImageObject {
public:
    TBytesPicture() { FileExt = ".PNG"; }
    std::string ClassName() const override { return "TBytesPicture"; }
    void LoadData(TStream& stream) override {
        bytes.resize(size_t(stream.Size()));
        stream.Read(bytes.data(), int64_t(bytes.size()));
    }
    void SaveData(TStream& stream) override { stream.Write(bytes.data(), int64_t(bytes.size())); }
    std::vector<uint8_t> bytes;
};

}  // namespace

TEST(RtfWriter, PicturesRoundTripThroughTheRegisteredClass) {
    RegisterRtFormatClasses();  // its own picture class comes first, this one after it
    RtObjectClasses().Register("TBytesPicture", [] { return std::make_unique<TBytesPicture>(); });
    const ObjectFileTypeScope bytesPictures(".PNG", "TBytesPicture");
    TRtfText first;
    first.Load("{\\rtf1\\ansi\\pard\\plain\\fs20 a{\\*\\shppict{\\pict\\pngblip\\picw10\\pich5\\picwgoal1500\\pichgoal750"
               "\\picscalex50\\picscaley200\r\n89504e470d0a1a0a\r\n0102030\r\n4fe}}"
               "{\\nonshppict{\\pict\\wmetafile8\\picw10\\pich5 0102}}"
               "b{\\pict\\emfblip 01020304}c{\\pict\\pngblip\\bin3 xyz}d}");
    EXPECT_EQ(TextOf(first.text), "a\x01" "b\x01" "c\x01" "d");
    const TParagraph* p = first.text.FirstPar();
    const TTextObj* ref = first.text.ObjRefs().GetItem(first.text.GetAttr(p->firstLine, 1).reference);
    ASSERT_NE(ref, nullptr);
    auto* picture = dynamic_cast<TBytesPicture*>(ref->object);
    ASSERT_NE(picture, nullptr);
    const std::vector<uint8_t> expected = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3, 4, 0xfe};
    EXPECT_EQ(picture->bytes, expected) << "the last bytes of the data stay";
    EXPECT_EQ(ref->width, 750);
    EXPECT_EQ(ref->height, 1500);
    const TTextObj* emf = first.text.ObjRefs().GetItem(first.text.GetAttr(p->firstLine, 3).reference);
    ASSERT_NE(emf, nullptr);
    auto* kept = dynamic_cast<TRtOPictureObject*>(emf->object);
    ASSERT_NE(kept, nullptr) << "a kind without a class of the program's own is kept as its bytes";
    EXPECT_EQ(kept->Bytes(), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(kept->GetFileExt(), ".EMF");
    TRtfText sized;
    sized.Load("{\\rtf1{\\pict\\jpegblip ffd8ffc0000b08001400280300}}");
    const TTextObj* jpeg =
        sized.text.ObjRefs().GetItem(sized.text.GetAttr(sized.text.FirstPar()->firstLine, 0).reference);
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->width, 600) << "without a size in the text the picture's own";
    EXPECT_EQ(jpeg->height, 300);
    const TTextObj* binary = first.text.ObjRefs().GetItem(first.text.GetAttr(p->firstLine, 5).reference);
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(dynamic_cast<TBytesPicture*>(binary->object)->bytes, (std::vector<uint8_t>{'x', 'y', 'z'}));
    // A picture placed beside its paragraph keeps its place.
    TTextObj* placed = first.text.ObjRefs().GetItem(first.text.GetAttr(p->firstLine, 5).reference);
    placed->kind = tokParRelative;
    placed->x = 720;
    placed->y = -144;
    placed->wrap = 2;
    const std::string rtf = ExpectStableRoundTrip(first);
    EXPECT_NE(rtf.find("{\\pict\\pngblip\\picw50\\pich100\\picwgoal750\\pichgoal1500\r\n89504e470d0a1a0a01020304fe}"),
              std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("{\\pict\\ppar\\relx720\\rely-144\\picwrap2\\pngblip"), std::string::npos) << rtf;
    TRtfText back;
    back.Load(rtf);
    const TTextObj* again = back.text.ObjRefs().GetItem(back.text.GetAttr(back.text.FirstPar()->firstLine, 5).reference);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(std::tuple(again->kind, again->x, again->y, again->wrap), std::tuple(tokParRelative, 720, -144, uint8_t(2)));
}

// A picture that names its file (an INCLUDEPICTURE field, a picture file
// name) refers to the file without reading it, and keeps the name and size.
// The text's background picture goes out with the page format and comes back
// as the same bytes; a text read whole shows it behind its lines, text read
// into a text that has some does not bring its picture along.
TEST(RtfWriter, BackgroundPictureRoundTripsAndIsShown) {
    gdi::Bitmap tile(3, 2);
    tile.SetPixel(2, 1, gdi::Rgb(10, 200, 30));
    std::vector<uint8_t> png;
    ASSERT_TRUE(imaging::EncodePicture(*imaging::DIBFromBitmap(tile, 24), imaging::PictureFormat::Png, png));
    TRtfText first;
    Fill(first.text, {"Text"});
    first.text.Header().BackgroundPicture = std::make_shared<const std::vector<uint8_t>>(png);
    const std::string rtf = ExpectStableRoundTrip(first);
    EXPECT_NE(rtf.find("}{\\*\\wpbackbmp{\r\n89504e47"), std::string::npos) << rtf;

    const auto load = [](TRtRTFTextPaint& text, const std::string& source) {
        TMemoryStream in(std::vector<uint8_t>(source.begin(), source.end()));
        ASSERT_TRUE(text.LoadFromStream(in));
    };
    TRtRTFTextPaint shown;
    shown.Header().RichMode = true;
    shown.FreeAllParagraphs(true);
    shown.TextLoadFormat = "RTF";
    load(shown, rtf);
    ASSERT_NE(shown.BackgroundImage, nullptr);
    EXPECT_EQ(shown.BackgroundImage->Width(), 3);
    EXPECT_EQ(shown.BackgroundImage->Pixel(2, 1), gdi::Rgb(10, 200, 30));
    load(shown, "{\\rtf1{\\*\\wpbackbmp{424d}} dazu}");
    EXPECT_EQ(*shown.Header().BackgroundPicture, png) << "text read into text keeps the picture it has";
    // A text read whole without a picture takes away the one a text brought,
    // not one the host set.
    shown.Clear();
    load(shown, "{\\rtf1 neu}");
    EXPECT_EQ(shown.BackgroundImage, nullptr);
    const auto own = std::make_shared<const gdi::Bitmap>(1, 1);
    shown.BackgroundImage = own;
    shown.Clear();
    load(shown, "{\\rtf1 noch}");
    EXPECT_EQ(shown.BackgroundImage, own);
    // Bytes that are no picture are kept with the text and show nothing.
    shown.Clear();
    load(shown, "{\\rtf1{\\*\\wpbackbmp{0102}}x}");
    EXPECT_EQ(shown.BackgroundImage, own);
    EXPECT_EQ(*shown.Header().BackgroundPicture, (std::vector<uint8_t>{1, 2}));
}

TEST(RtfWriter, LinkedPicturesKeepTheirFileNames) {
    TRtfText first;
    first.Load("{\\rtf1\\ansi\\pard\\plain\\fs20 a{\\field{\\*\\fldinst { INCLUDEPICTURE "
               "\"C:\\\\\\\\Bilder\\\\\\\\logo.png\" \\\\* MERGEFORMAT \\\\d }}{\\fldrslt {\\pict\\pngblip 8950}}}"
               "b{\\pict{\\*\\picfile \"bild 2.jpg\"}\\picwgoal2000\\pichgoal1000}c{\\pict{\\*\\picfile notes.xyz}}}");
    const auto links = [](TRtRTFText& text) {
        std::vector<std::string> found;
        const TLine* line = text.FirstPar()->firstLine;
        for (uint32_t i = 0; i < line->Length(); ++i) {
            const TTextObj* ref = text.ObjRefs().GetItem(text.GetAttr(line, int32_t(i)).reference);
            const auto* object = ref ? dynamic_cast<const TRtObject*>(ref->object) : nullptr;
            if (!object) continue;
            found.push_back(object->StreamName + "/" + std::to_string(ref->width) + "x" + std::to_string(ref->height) +
                            (object->Loaded ? "/loaded" : ""));
        }
        return found;
    };
    EXPECT_EQ(TextOf(first.text), "a\x01" "b\x01" "c") << "the field's picture result is not read twice; "
                                                          "a file of no picture kind is dropped";
    const std::vector<std::string> expected = {"C:\\Bilder\\logo.png/1440x1440", "bild 2.jpg/2000x1000"};
    EXPECT_EQ(links(first.text), expected);
    const std::string rtf = ExpectStableRoundTrip(first);
    EXPECT_NE(rtf.find("{\\pict{\\*\\picfile C:\\\\Bilder\\\\logo.png}\\picwgoal1440\\pichgoal1440}"), std::string::npos)
        << rtf;
    TRtfText copy;
    copy.Load(rtf);
    EXPECT_EQ(links(copy.text), expected);
}

// Objects other than pictures and named fields go out in the engine's own
// form, their stream in hex with their anchor; a picture that follows one
// for other readers is skipped when read.
TEST(RtfWriter, EngineObjectsRoundTripInTheirOwnForm) {
    TRtfText source;
    TRtRTFText& t = source.text;
    Fill(t, {"a\x01" "b\x01" "c"});
    auto* tag = new TRtTagField();
    tag->SetTagText("Kundenname");
    TTextObj* tagRef = t.ObjRefs().AddObject(tag);
    tagRef->width = 900;
    tagRef->height = 240;
    TTextObj* lineRef = t.ObjRefs().AddObject(new TRtOHorzLine());
    lineRef->kind = tokParRelative;
    lineRef->x = 120;
    lineRef->y = -60;
    lineRef->wrap = 2;
    lineRef->width = 3000;
    lineRef->height = 30;
    for (const auto& [at, ref] : {std::pair(1, tagRef), std::pair(3, lineRef)}) {
        TAttr object = RunAttr(0, 10, afsIsObject);
        object.reference = t.ObjRefs().FindObjectId(ref);
        source.Format(0, at, at + 1, object);
    }
    const auto objects = [](TRtRTFText& text) {
        std::vector<std::string> found;
        const TLine* line = text.FirstPar()->firstLine;
        for (uint32_t i = 0; i < line->Length(); ++i) {
            const TAttr a = text.GetAttr(line, int32_t(i));
            const TTextObj* ref = a.Has(afsIsObject) ? text.ObjRefs().GetItem(a.reference) : nullptr;
            const auto* object = ref ? dynamic_cast<const TRtObject*>(ref->object) : nullptr;
            if (!object) continue;
            const auto* tagField = dynamic_cast<const TRtTagField*>(object);
            found.push_back(object->ClassName() + "/" + std::to_string(ref->kind) + "/" + std::to_string(ref->x) + "," +
                            std::to_string(ref->y) + "/" + std::to_string(ref->wrap) + "/" +
                            std::to_string(ref->width) + "x" + std::to_string(ref->height) +
                            (tagField ? "/" + tagField->GetTagText() : ""));
        }
        return found;
    };
    const std::vector<std::string> expected = {"TRtTagField/0/0,0/0/900x240/Kundenname",
                                               "TRtOHorzLine/1/120,-60/2/3000x30"};
    EXPECT_EQ(objects(t), expected);
    const std::string rtf = ExpectStableRoundTrip(source);
    EXPECT_NE(rtf.find("{\\*\\scriben{\r\n"), std::string::npos) << rtf;
    const size_t anchored = rtf.find("{\\*\\scriben\\ppar\\relx120\\rely-60\\picwrap2{");
    ASSERT_NE(anchored, std::string::npos) << rtf;
    TRtfText copy;
    copy.Load(rtf);
    EXPECT_EQ(objects(copy.text), expected);

    std::string withPicture = rtf;
    withPicture.insert(withPicture.find("}}", anchored) + 2, "{\\pict\\pngblip 8950}");
    TRtfText other;
    other.Load(withPicture);
    EXPECT_EQ(TextOf(other.text), TextOf(t));
    EXPECT_EQ(objects(other.text), expected);
}

// With the line-layout words a text keeps its lines, their heights and the
// lines that start a page; without the store options none are written.
TEST(RtfWriter, LineLayoutWordsKeepLinesHeightsAndPageStarts) {
    const auto lines = [](TRtRTFText& text) {
        std::vector<std::string> found;
        for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
            for (const TLine* l = p->firstLine; l; l = l->next) {
                found.push_back(std::string(l->Text(), l->Length()) + "/" + std::to_string(l->height) +
                                ((l->flags & lfPageStart) ? "/page" : ""));
            }
        }
        return found;
    };
    TRtfText first;
    first.Load("{\\rtf1\\wpformatted1 \\pard erste Zeile \\wplin300 zweite\\wpnpage \\wplin-300 \\par kurz\\wplin-240 }");
    const std::vector<std::string> expected = {"erste Zeile /20", "zweite/20/page", "kurz/16"};
    EXPECT_EQ(lines(first.text), expected);
    EXPECT_EQ(first.Save().find("\\wplin"), std::string::npos) << "not asked for";

    const uint32_t options = OptionBit(soWordwrapInformation) | OptionBit(soPagebreakInformation);
    first.text.Header().StoreOptions |= options;
    const std::string rtf = first.Save();
    EXPECT_NE(rtf.find("\\wpformatted1"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("erste Zeile \\wplin300 "), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("zweite\\wpnpage \\wplin-300 \\par"), std::string::npos) << rtf;
    TRtfText copy;
    copy.Load(rtf);
    EXPECT_EQ(lines(copy.text), expected);
    copy.text.Header().StoreOptions |= options;
    EXPECT_EQ(copy.Save(), rtf);
}

// An insert point without a name is written as "\inspnt" with its number
// before its character, and its automatic text as "\inaut1" text.
TEST(RtfWriter, UnnamedInsertPointsRoundTrip) {
    TRtfText first;
    first.Load("{\\rtf1 a\\inspnt7 %\\inaut1 Wert\\inaut0 b\\inspnt7 #c}");
    const auto marks = [](TRtRTFText& text) {
        std::string found;
        const TLine* l = text.FirstPar()->firstLine;
        for (uint32_t i = 0; i < l->Length(); ++i) {
            const TAttr a = text.GetAttr(l, int32_t(i));
            const auto* point = text.Insertpoints().FindItem(a.reference);
            found += a.Has(afsIsInsertpoint) ? (point && point->name.empty() ? 'p' : '?') : a.Has(afsAutomatic) ? '+' : '.';
        }
        return found;
    };
    EXPECT_EQ(TextOf(first.text), "a%Wertb#c");
    EXPECT_EQ(marks(first.text), ".p++++.p.");
    EXPECT_EQ(first.text.GetAttr(first.text.FirstPar()->firstLine, 1).reference,
              first.text.GetAttr(first.text.FirstPar()->firstLine, 7).reference)
        << "one number is one insert point";
    const std::string rtf = ExpectStableRoundTrip(first);
    EXPECT_NE(rtf.find("\\inspnt1 %{}\\plain\\f0\\fs24\\inaut1 Wert"), std::string::npos) << rtf;
    TRtfText copy;
    copy.Load(rtf);
    EXPECT_EQ(marks(copy.text), marks(first.text));
}

// Words of other code pages, put in as the editor types them (a variant of the
// font per code page), are written in those code pages and read back alike.
TEST(RtfWriter, LettersOfOtherCodePagesRoundTrip) {
    const std::u16string words[] = {u"Zażółć gęślą jaźń ŁĄKA", u"Příliš žluťoučký kůň", u"Съешь же ещё", u"Ωμέγα"};
    TRtfText source;
    TTextHeader& h = source.text.Header();
    h.Fonts[0] = {"Arial", 0x20, 0};
    std::vector<std::string> paragraphs;
    std::vector<std::vector<int32_t>> fonts;
    for (const std::u16string& word : words) {
        paragraphs.emplace_back();
        fonts.emplace_back();
        for (const char16_t ch : word) {
            int32_t font = 0;
            uint8_t byte = 0;
            ASSERT_TRUE(h.PlaceCharacter(0, ch, font, byte));
            paragraphs.back() += char(byte);
            fonts.back().push_back(font);
        }
    }
    Fill(source.text, paragraphs);
    for (size_t p = 0; p < fonts.size(); ++p) {
        for (size_t i = 0; i < fonts[p].size(); ++i)
            source.Format(int32_t(p), int32_t(i), int32_t(i) + 1, RunAttr(uint8_t(fonts[p][i]), 11));
    }
    const auto letters = [](TRtRTFText& text) {
        std::u16string all;
        for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
            for (const TLine* l = p->firstLine; l; l = l->next) {
                for (uint32_t i = 0; i < l->Length(); ++i) {
                    const int32_t charset = text.Header().Fonts[text.GetAttr(l, int32_t(i)).font].charset;
                    all += CharsetByteToUnicode(uint8_t(l->CharAt(i)), uint8_t(std::max(0, charset)));
                }
            }
            all += u'|';
        }
        return all;
    };
    const std::string rtf = source.Save();
    EXPECT_NE(rtf.find("\\fcharset238 Arial;"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\fcharset204 Arial;"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\fcharset161 Arial;"), std::string::npos) << rtf;
    TRtfText copy;
    copy.Load(rtf);
    EXPECT_EQ(letters(copy.text), letters(source.text));
    EXPECT_EQ(letters(copy.text), u"Zażółć gęślą jaźń ŁĄKA|Příliš žluťoučký kůň|Съешь же ещё|Ωμέγα|");
    EXPECT_EQ(copy.Save(), rtf);
}

// Letters of a Vietnamese font spelt as a letter and a tone mark (c and an
// acute: ć, which Windows-1250 holds whole; e and an acute: é, which
// Windows-1258 holds whole; e with a circumflex and a dot below: ệ) read
// back as the same bytes in the same font, the mark alone too.
TEST(RtfWriter, LettersAndToneMarksOfAVietnameseFontReadBackAsTheyStand) {
    TRtfText source;
    source.Load("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset163 Arial;}}\\f0 c\\'ec e\\'ec \\'ea\\'f2 n\\'ec \\'ec x\\par}");
    const auto bytesAndFonts = [](TRtRTFText& text) {
        std::string all;
        for (const TLine* l = text.FirstPar()->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                all += l->CharAt(i);
                all += char('0' + text.GetAttr(l, int32_t(i)).font);
            }
        }
        return all;
    };
    ASSERT_EQ(bytesAndFonts(source.text), std::string("c0\xEC" "0 0e0\xEC" "0 0\xEA" "0\xF2" "0 0n0\xEC" "0 0\xEC" "0 0x0"));
    TRtfText copy;
    copy.Load(source.Save());
    EXPECT_EQ(bytesAndFonts(copy.text), bytesAndFonts(source.text));
}

// Texts as other programs write them, read, written, read and written again:
// the second writing gives the same bytes and the model the same content,
// and what other programs need is in the first.
TEST(RtfWriter, OtherProgramsTextsWriteBackStably) {
    struct Case {
        const char* rtf;
        std::vector<const char*> written;
    };
    const Case cases[] = {
        // A word processor's table row with its cell gap.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\trowd\\trgaph108\\trleft-108\\cellx2000\\cellx4000\\pard\\intbl "
         "a\\cell b\\cell\\row\\pard x\\par}",
         {"\\trgaph108"}},
        // Text without a size is in RTF's default size, 12 points; the size 0 is the engine's default size.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain abc\\par\\pard\\plain\\fs0 d\\par}",
         {"\\plain\\f0\\fs24 abc\\par", "\\plain\\f0\\fs20 d\\par"}},
        // A style sheet whose styles carry properties, and characters that differ from their style.
        // A style based on another gives what differs from it, a 0 too.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s1\\qc\\sb240\\b\\fs28 Titel;}{\\s2\\li567\\sbasedon1\\snext2 "
         "Unter;}{\\s3\\ql\\b0\\sbasedon1 Schlicht;}}\\pard\\plain\\s1\\qc\\sb240\\b\\fs28 Ti{\\b0 tel}\\i x\\par"
         "\\pard\\plain\\s2\\li567 y{\\fs20 z}\\par\\pard\\plain\\s3 w\\par}",
         {"{\\s1\\sb240\\sl0\\sa0\\qc\\b1\\fs28 Titel;}", "{\\s2\\li567\\sb240\\sl0\\sa0\\sbasedon1 Unter;}",
          "{\\s3\\sb240\\sl0\\sa0\\ql\\b0\\sbasedon1 Schlicht;}"}},
        // Fields whose result another program computed; a page number the
        // engine computes, written as it shows it there.
        {"{\\rtf1\\ansi Nr. {\\field{\\*\\fldinst { SEQ Bild \\\\* ARABIC }}{\\fldrslt {2}}}, "
         "{\\field{\\*\\fldinst {=2*3}}{\\fldrslt 6}}, {\\field{\\*\\fldinst {PAGE}}{\\fldrslt 4}}\\par}",
         {"{\\field{\\*\\fldinst{SEQ Bild \\\\* ARABIC}}{\\fldrslt{2}}}", "{\\fldrslt{6}}",
          "{\\field{\\*\\fldinst{PAGE}}{\\fldrslt{1}}}"}},
        // A result in letters of another code page goes out in the font's variant with that code page.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\f0 Kunde {\\field{\\*\\fldinst { FORMTEXT }}"
         "{\\fldrslt \\u321?\\u243?d\\u378?}}\\par}",
         {"\\fcharset238 Arial;",
          "\\plain\\f1\\fs24 {\\field{\\*\\fldinst{FORMTEXT}}{\\fldrslt{\\u321\\'a3\\'f3d\\u378\\'9f}}}"}},
        // Hidden text at a paragraph's end leaves the paragraph mark visible.
        {"{\\rtf1\\ansi Preis {\\v intern}\\par Ende\\par}", {"\\v intern\\v0\\par"}},
        // Places where words may be hyphenated.
        {"{\\rtf1\\ansi Sil\\-ben\\-tren\\-nung\\par}", {"Sil\\-ben\\-tren\\-nung"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        TRtfText first;
        first.Load(c.rtf);
        const std::string rtf = ExpectStableRoundTrip(first);
        for (const char* fragment : c.written) EXPECT_NE(rtf.find(fragment), std::string::npos) << fragment << "\n" << rtf;
    }
}

// Texts that other programs wrote give the same bytes from the first writing
// on: nothing that they say is lost or changed by the first save.
TEST(RtfWriter, FilesOfOtherProgramsWriteTheSameBytesFromTheFirstWriting) {
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(FixtureFolder())) {
        if (entry.path().extension() != ".rtf") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        TRtfText read;
        read.Load(FixtureBytes(entry.path().filename().string()));
        ExpectStableRoundTrip(read);
    }
    EXPECT_GE(files, 3u);
}

// A paragraph's own value where its style (or its list level) gives another
// one is written, a 0 included, so that reading does not give the style's back.
TEST(RtfWriter, ValuesThatDifferFromTheStyleAreWrittenAZeroToo) {
    const std::string head =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s1\\li720\\fi-360\\ri240\\sb120\\sa283\\sl360\\slmult1 "
        "Liste;}}";
    const std::string list =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\'b7;}"
        "\\li720\\fi-360}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}";
    struct TCase {
        std::string rtf;
        int16_t TParagraph::*property;
        int16_t value;
    };
    const TCase cases[] = {
        {head + "\\pard\\s1\\li0 a\\par\\pard\\s1 b}", &TParagraph::leftIndent, 0},
        {head + "\\pard\\s1\\fi0 a\\par\\pard\\s1 b}", &TParagraph::firstIndent, 0},
        {head + "\\pard\\s1\\ri0 a\\par\\pard\\s1 b}", &TParagraph::rightIndent, 0},
        {head + "\\pard\\s1\\sb0 a\\par\\pard\\s1 b}", &TParagraph::spaceBefore, 0},
        {head + "\\pard\\s1\\sa0 a\\par\\pard\\s1 b}", &TParagraph::spaceAfter, 0},
        {head + "\\pard\\s1\\sl0 a\\par\\pard\\s1 b}", &TParagraph::lineSpacing, 0},
        {head + "\\pard\\s1\\sl360 a\\par\\pard\\s1 b}", &TParagraph::lineSpacing, 360},  // not multiple
        {list + "\\pard\\ls1\\li0\\fi0 a\\par\\pard\\ls1 b}", &TParagraph::leftIndent, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.rtf);
        TRtfText read;
        read.Load(c.rtf);
        ASSERT_EQ(read.text.FirstPar()->*c.property, c.value);
        ExpectStableRoundTrip(read);
    }
}

// Every value of a paragraph that is not 0 is written, also where its style
// gives the same: other word processors do not take indents and spacing from
// a paragraph's style. A 0 is written where the style gives another value.
TEST(RtfWriter, ParagraphValuesAreWrittenWhereTheStyleGivesTheSame) {
    const std::string sheet =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s1\\li720\\fi-360\\ri240\\sb120\\sa283\\sl360"
        "\\slmult1 Liste;}}";
    struct TCase {
        std::string rtf;
        const char* paragraph;  // the paragraph's words as written
    };
    const TCase cases[] = {
        {FixtureBytes("paragraph-values-equal-to-its-style.rtf"), "\\pard\\s2\\ql\\li720\\fi-360\\sa283 "},
        {sheet + "\\pard\\s1 a\\par}", "\\pard\\s1\\ql\\li720\\fi-360\\ri240\\sb120\\sl360\\slmult1\\sa283 "},
        {sheet + "\\pard\\s1\\li0\\sl0 a\\par}", "\\pard\\s1\\ql\\li0\\fi-360\\ri240\\sb120\\sl0\\sa283 "},
        {sheet + "\\pard\\s1\\sl360 a\\par}", "\\pard\\s1\\ql\\li720\\fi-360\\ri240\\sb120\\sl360\\sa283 "},
        {"{\\rtf1\\ansi\\pard\\li-200\\ri90\\sa10 a\\par}", "\\pard\\ql\\ri90\\sa10 "},
    };
    for (const TCase& c : cases) ExpectWrittenStably(c.rtf, c.paragraph);
}

// LibreOffice gives a paragraph that names no style its default style, which
// it takes from a style named "Normal" (letter for letter, whatever its
// number), and a style of a name of its own ("Heading 1") its own spacing
// where the style names none: a paragraph without a style is written with
// every value in which it differs from "Normal", a 0 too (the cells of a Word
// document's table), and every style with its spacing in full.
TEST(RtfWriter, AParagraphWithoutAStyleIsWrittenAgainstTheNormalStyle) {
    const std::string sheet = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0\\li360\\sa200\\sl276\\slmult1"
                              "\\widctlpar Normal;}{\\s1\\sb480 Heading 1;}}";
    struct TCase {
        std::string rtf;
        const char* written;
    };
    const TCase cases[] = {
        {FixtureBytes("normal-style-and-unstyled-table-rows.rtf"), "{\\intbl\\ql\\sl240\\slmult1\\sa0\\widctlpar "},
        {sheet + "\\pard\\s0 a\\par\\pard b\\par\\pard\\s1 c\\par}", "\\pard\\ql\\li0\\sl0\\sa0\\nowidctlpar "},
        {sheet + "\\pard\\s1 c\\par}", "{\\s2\\sb480\\sl0\\sa0\\fs24 Heading 1;}"},
        // Another name is not LibreOffice's default style.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0\\sa200 Standard;}{\\s1\\sb480 Heading 1;}}"
         "\\pard\\s0\\sa0 a\\par\\pard\\s1 b\\par}",
         "\\pard\\ql \\plain\\f0\\fs24 a\\par"},
    };
    for (const TCase& c : cases) ExpectWrittenStably(c.rtf, c.written);
}

// Written so that other readers read it as this one does: a later run of a
// paragraph after an empty group, which ends the text before it for a reader
// that would give it the look "\\plain" sets (AbiWord 3.0); a list's words
// again after the first run's "\\plain", after which a reader would take the
// paragraph for none of a list (pandoc 2.17), in a raised run's group too; a
// footnote not marked ignorable, which some readers skip (pandoc, calibre
// 6.13); a page break before a paragraph's text as a "\\page" too, for a
// reader that knows no "\\pagebb" (AbiWord), but not in an empty paragraph,
// where LibreOffice would read one more paragraph.
TEST(RtfWriter, ParagraphsRunsNotesAndPageBreaksAreWrittenAsOtherReadersReadThem) {
    const std::string start = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
    const std::string list = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list{\\listlevel\\levelnfc0"
                             "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\li720\\fi-360}\\listid7}}"
                             "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}";
    struct TCase {
        std::string rtf;
        const char* written;
        const char* notWritten;
    };
    const TCase cases[] = {
        {start + "a{\\b b}c\\par}", "\\plain\\f0\\fs24 a{}\\plain\\f0\\fs24\\b b{}\\plain\\f0\\fs24 c\\par", nullptr},
        {list + "\\pard\\ls1 a{\\b b}\\par}", "\\ls1\\ilvl0 \\plain\\ls1\\ilvl0\\f0\\fs24 a{}\\plain\\f0\\fs24\\b b\\par",
         nullptr},
        {list + "\\pard\\ls1{\\super 2} c\\par}", "\\ls1\\ilvl0 {\\plain\\ls1\\ilvl0\\f0\\fs24\\super 2}", nullptr},
        {start + "a{\\footnote b}\\par}", "\\chftn{\\footnote\\pard", "\\*\\footnote"},
        {start + "a\\par\\pard\\pagebb b\\par}", "\\pard\\pagebb\\ql\\page \\plain\\f0\\fs24 b\\par", nullptr},
        {start + "a\\par\\pard\\pagebb\\par b\\par}", "\\pard\\pagebb\\ql \\plain\\f0\\fs24 \\par", "\\page "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.rtf);
        TRtfText read;
        read.Load(c.rtf);
        const std::string rtf = ExpectStableRoundTrip(read);
        EXPECT_NE(rtf.find(c.written), rtf.npos) << c.written << "\n" << rtf;
        if (c.notWritten) EXPECT_EQ(rtf.find(c.notWritten), rtf.npos) << c.notWritten << "\n" << rtf;
    }
}

// Written as other word processors read them: a link to a place in the
// text with "\\l" (LibreOffice reads the target "#AAAAAAAAAE"), one to a
// place in an address with its "#", a field's result not marked ignorable
// (LibreOffice shows it; it shows nothing of a title marked so), a document
// variable as it was read.
TEST(RtfWriter, LinksToPlacesFieldResultsAndDocumentVariablesAreWrittenAsOthersReadThem) {
    const std::string start = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}";
    struct TCase {
        std::string rtf;
        const char* written;
    };
    const TCase cases[] = {
        {start + "\\pard A {\\field{\\*\\fldinst { HYPERLINK  \\\\l \"AAAAAAAAAE\" }{}}{\\fldrslt {\\ul height}}}\\par}",
         "{\\field{\\*\\fldinst { HYPERLINK \\\\l \"AAAAAAAAAE\"}}{\\fldrslt{"},
        {start + "\\pard {\\field{\\*\\fldinst HYPERLINK \"http://x.de/a\" \\\\l \"s2\" \\\\o \"Tipp\"}{\\fldrslt Link}}\\par}",
         "{\\field{\\*\\fldinst { HYPERLINK \"http://x.de/a#s2\"}}{\\fldrslt{"},
        {start + "\\pard Author: {\\field\\fldedit {\\*\\fldinst AUTHOR \\\\*MERGEFORMAT}{\\fldrslt AUTHOR}}\\par}",
         "}}{\\fldrslt{AUTHOR}}}"},
        {start + "{\\info{\\title {\\comment Etiketten API }Etiketten API}}\\pard "
                 "{\\field\\fldedit {\\*\\fldinst TITLE \\\\*MERGEFORMAT}{\\fldrslt Etiketten API}}\\par}",
         "}}{\\fldrslt{Etiketten API}}}"},
        {start + "{\\*\\docvar {Kunde}{Meier \\{M\\}}}\\pard Text\\par}", "{\\*\\docvar {Kunde}{Meier \\{M\\}}}"},
    };
    for (const TCase& c : cases) ExpectWrittenStably(c.rtf, c.written);
}

// A text without a font table (as LibreOffice Calc puts cells on the
// clipboard) keeps the letters beyond its code page, in Arial, written and
// read again alike.
TEST(RtfWriter, LettersBeyondTheCodePageOfATextWithoutAFontTableAreKept) {
    const auto letters = [](TRtRTFText& text) {
        std::u16string shown;
        for (const TLine* l = text.FirstPar()->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                const int32_t charset = std::max(0, text.Header().Fonts[text.GetAttr(l, int32_t(i)).font].charset);
                shown += CharsetByteToUnicode(uint8_t(l->CharAt(i)), uint8_t(charset));
            }
        }
        return shown;
    };
    TRtfText read;
    read.Load("{\\rtf\\ansi\r\n\\pard\\plain Hebrew: \\u1513\\'3f\\u1500\\'3f\\u1493\\'3f\\u1501\\'3f, "
              "Greek: \\u917\\'3f\\u955\\'3f\\u955\\'3f\\par\r\n}");
    EXPECT_EQ(letters(read.text), u"Hebrew: \u05e9\u05dc\u05d5\u05dd, Greek: \u0395\u03bb\u03bb");
    EXPECT_EQ(read.text.Header().Fonts[read.At(0, 0).font].name, "Arial");
    EXPECT_EQ(read.text.Header().Fonts[read.At(0, 8).font].name, "Arial");
    TRtfText again;
    again.Load(ExpectStableRoundTrip(read));
    EXPECT_EQ(letters(again.text), letters(read.text));
}

// A numbering of its own is written with the words by which other readers
// number a paragraph: its body level and its start number.
TEST(RtfWriter, OwnNumberingNamesItsLevelAndStart) {
    struct TCase {
        std::string rtf;
        const char* written;
    };
    const TCase cases[] = {
        {FixtureBytes("old-style-numbered-paragraphs.rtf"), "{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnhang"},
        {"{\\rtf1\\ansi\\pard{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart3\\pnindent360{\\pntxta )}}a\\par}",
         "{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart3\\pnhang\\pnindent360"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Wingdings;}}\\pard{\\*\\pn\\pnlvlblt\\pnf1\\pnindent360{\\pntxtb "
         "\\'a7}}a\\par}",
         "{\\*\\pn\\pnlvlblt\\pnf1\\pnhang\\pnindent360{"},
    };
    for (const TCase& c : cases) ExpectWrittenStably(c.rtf, c.written);
}

// The fonts that numbering names are in the font table, after the text's
// own fonts, and the numbering names them by number: other readers show the
// program's bullet in its font, and this one reads the same numbering back.
TEST(RtfWriter, FontsOfTheNumberingAreWrittenInTheFontTable) {
    struct TCase {
        const char* name;
        std::vector<const char*> fonts;  // the text's font table
        bool list;                       // a list of the list table, else the program's bullet
        std::vector<const char*> written;
    };
    const TCase cases[] = {
        {"the program's bullet", {"Arial"}, false,
         {"{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 WingDings;}}", "{\\pntext\\f1 l\\tab}",
          "{\\*\\pn\\pnlvlblt\\pnf1\\pnhang"}},
        {"a font of the table, named in other letter case", {"Arial", "Wingdings"}, false,
         {"{\\f1\\fnil\\fcharset2 Wingdings;}}", "\\pnlvlblt\\pnf1\\pnhang"}},
        {"a level of a list", {"Times New Roman"}, true,
         {"{\\f1\\fnil\\fcharset2 Symbol;}}", "{\\levelnumbers\\'02;}\\f1}", "{\\listtext\\f1 \\'b7\\tab}"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRtfText source;
        TRtRTFText& t = source.text;
        for (const char* font : c.fonts) t.Header().FindOrAddFont(font, -1);
        Fill(t, {"Za\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9", "Wielko\x9c\xe6 5,5 cm", "Ende"});
        int16_t number = 1;  // the program's bullet
        if (c.list) {
            TRtRTFNumberingStyle* level = t.NumberStyles().GetGroupStyle(2, 1);
            level->Style = rt_bullet;
            level->TextB = "\xb7";
            level->Font = "Symbol";
            level->Indent = 360;
            number = int16_t(level->Number);
        }
        for (int32_t i = 0; i < 2; ++i) {
            t.ParagraphByIndex(i)->numberStyle = number;
            t.ParagraphByIndex(i)->numberLevel = c.list ? 1 : 0;
        }
        const std::string rtf = ExpectStableRoundTrip(source);
        EXPECT_EQ(rtf.find("WingDings", rtf.find("WingDings") + 1), rtf.npos) << "one entry";
        for (const char* fragment : c.written) EXPECT_NE(rtf.find(fragment), rtf.npos) << fragment << "\n" << rtf;
    }
}

// A footnote's text is written in the font of its anchor, whose code page
// its bytes are in, so that other readers take its letters as this one does.
TEST(RtfWriter, FootnoteTextIsWrittenInItsAnchorsFont) {
    TRtfText read;
    read.Load(FixtureBytes("footnote-after-a-greek-font.rtf"));
    EXPECT_EQ(TextOf(read.text), "a b c d \xe1 Text*|") << "the automatic number's own mark";
    const TRtFootnoteItem* note = read.text.Footnotes().FindItem(read.At(0, 14).reference);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->kind, kFootnoteAutoNumber);
    EXPECT_EQ(MarkedAnsiToWide(note->text), u"Przypis \u00f3d\u017a.");
    const std::string rtf = ExpectStableRoundTrip(read);
    EXPECT_NE(rtf.find("\\s15\\widctlpar\\f0\\fs20\\lang1031{\\cs16\\super \\chftn}\r\nPrzypis \\'f3d\\u378?.}}"),
              rtf.npos) << rtf;
}

// Every letter of a link's target and of a merge field's name is kept: read
// from bytes in the code page of their font or from "\u", and written as
// "\u" with a fallback where they are beyond ASCII, whatever font is in force.
TEST(RtfWriter, LinkTargetsAndMergeFieldNamesKeepTheirLetters) {
    const auto target = [](TRtRTFText& text) {
        std::u16string letters;
        for (const TLine* l = text.FirstPar()->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                const TAttr a = text.GetAttr(l, int32_t(i));
                const int32_t charset = std::max(0, text.Header().Fonts[a.font].charset);
                if (a.Has(afsHidden)) letters += CharsetByteToUnicode(uint8_t(l->CharAt(i)), uint8_t(charset));
            }
        }
        return letters;
    };
    const auto pointName = [](TRtRTFText& text) {
        const TRtListItem* point = text.Insertpoints().FirstItem();
        return point ? MarkedAnsiToWide(static_cast<const TRtInsertpointItem*>(point)->name) : u"";
    };
    struct TCase {
        std::string rtf;
        std::u16string target, name;
        const char* written;
    };
    const std::string fonts = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset161 Arial;}}";
    const TCase cases[] = {
        {FixtureBytes("link-target-with-polish-letters.rtf"), u"https://example.com/\u0142\u00f3d\u017a", u"",
         "HYPERLINK \"https://example.com/\\u322?\\u243?d\\u378?\"}"},
        {fonts + "\\f0 {\\field{\\*\\fldinst HYPERLINK \"https://x.pl/\\u322?\\u243?d\\u378??q=\\u1046?\\u1091?\\u1082?\"}"
                 "{\\fldrslt Link}}\\par}",
         u"https://x.pl/\u0142\u00f3d\u017a?q=\u0416\u0443\u043a", u"",
         "HYPERLINK \"https://x.pl/\\u322?\\u243?d\\u378??q=\\u1046?\\u1091?\\u1082?\"}"},
        // Bytes of the instruction in the code page of the font in force.
        {fonts + "\\f1 {\\field{\\*\\fldinst HYPERLINK \"http://x.gr/\\'e1\\'e2\"}{\\fldrslt \\f0 Link}}\\par}",
         u"http://x.gr/\u03b1\u03b2", u"", "HYPERLINK \"http://x.gr/\\u945?\\u946?\"}"},
        // A target given as hidden text after the link's text, in a font of its own.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset161 Times;}}\\f1 x{\\uldb\\f0 a}{\\v\\f1 \\'e1\\'e2}\\par}",
         u"\u03b1\u03b2", u"", "HYPERLINK \"\\u945?\\u946?\"}"},
        {FixtureBytes("merge-field-name-with-a-polish-letter.rtf"), u"", u"Nazwa\u0142",
         "{\\field{\\*\\fldinst{MERGEFIELD Nazwa\\u322? }}x}"},
        {fonts + "\\f0 {\\field{\\*\\fldinst MERGEFIELD Stra\\'dfe}{\\fldrslt x}}\\par}", u"", u"Stra\u00dfe",
         "{\\field{\\*\\fldinst{MERGEFIELD Stra\\u223?e }}x}"},
        {fonts + "\\f1 {\\field{\\*\\fldinst MERGEFIELD \"\\'cf\\'ed\\'ef\\'ec\\'e1 \\u1046?\"}{\\fldrslt x}}\\par}", u"",
         u"\u039f\u03bd\u03bf\u03bc\u03b1 \u0416", "{\\field{\\*\\fldinst{MERGEFIELD \"\\u927?\\u957?\\u959?\\u956?\\u945? \\u1046?\" }}"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.rtf);
        TRtfText read;
        read.Load(c.rtf);
        EXPECT_EQ(target(read.text), c.target);
        EXPECT_EQ(pointName(read.text), c.name);
        const std::string rtf = ExpectStableRoundTrip(read);
        EXPECT_NE(rtf.find(c.written), rtf.npos) << rtf;
        TRtfText again;
        again.Load(rtf);
        EXPECT_EQ(target(again.text), c.target);
        EXPECT_EQ(pointName(again.text), c.name);
    }
}

// A result of letters of several scripts and a footnote of letters beyond
// one code page keep every letter: what the code page of their font lacks
// is written as "\u" with a fallback.
TEST(RtfWriter, LettersOfSeveralScriptsInFieldResultsAndFootnotesRoundTrip) {
    TRtfText first;
    first.Load("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\f0 Kunde {\\field{\\*\\fldinst { FORMTEXT }}"
               "{\\fldrslt \\u321?\\u243?d\\u378? \\u937?\\u956? \\u1046?\\u1091?\\u1082?}} Ende"
               "{\\footnote \\pard\\plain Za\\u380?\\u243?\\u322?\\u263? \\u1046?\\u1091?\\u1082?}\\par}");
    const std::string rtf = ExpectStableRoundTrip(first);
    TRtfText again;
    again.Load(rtf);
    std::u16string result;
    std::u16string note;
    TRtRTFText& t = again.text;
    for (const TLine* l = t.FirstPar()->firstLine; l; l = l->next) {
        for (uint32_t i = 0; i < l->Length(); ++i) {
            const TAttr a = t.GetAttr(l, int32_t(i));
            const TTextObj* ref = a.Has(afsIsObject) ? t.ObjRefs().GetItem(a.reference) : nullptr;
            if (const auto* field = ref ? dynamic_cast<const TRtObjectField*>(ref->object) : nullptr) {
                result = field->ResultWide;
            }
            if (a.Has(afsIsFootnote)) note = MarkedAnsiToWide(t.Footnotes().FindItem(a.reference)->text);
        }
    }
    EXPECT_EQ(result, u"Łódź Ωμ Жук") << rtf;
    EXPECT_EQ(note, u"Zażółć Жук") << rtf;
    EXPECT_NE(rtf.find("{\\fldrslt{\\u321\\'a3\\'f3d\\u378\\'9f \\u937?\\u956? \\u1046?\\u1091?\\u1082?}}"), rtf.npos)
        << "the result in the code page of its font where that holds the letters";
}

namespace {

// The paragraphs as UTF-16, each run of characters read in its font's code page.
std::u16string ShownText(const TRtRTFText& t) {
    std::u16string shown;
    for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
        std::string run;
        int32_t runCharset = 0;
        const auto flush = [&] { shown += CharsetToWide(std::exchange(run, {}), uint8_t(std::max(0, runCharset))); };
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                const int32_t charset = t.Header().Fonts[t.GetAttr(l, int32_t(i)).font].charset;
                if (charset != runCharset) flush();
                runCharset = charset;
                run += l->CharAt(i);
            }
        }
        flush();
        shown += u'|';
    }
    return shown;
}

}  // namespace

// Chinese, Japanese and Korean letters given by their codes show as those
// given as bytes of a double-byte code page do, and are written back; an
// emoji, which no code page of the program holds, keeps its fallback.
TEST(RtfReader, LettersBeyondOneCodePageShowAndAreWrittenBack) {
    TRtfText first;
    first.Load(FixtureBytes("letters-by-code-beyond-one-code-page.rtf"));
    const std::u16string shown = u"CJK by code: 日本 emoji ?? sum ∑ ; CJK by bytes: 日本||";
    EXPECT_EQ(ShownText(first.text), shown);
    const std::string rtf = ExpectStableRoundTrip(first);
    TRtfText again;
    again.Load(rtf);
    EXPECT_EQ(ShownText(again.text), shown) << rtf;
    EXPECT_NE(rtf.find("\\fcharset134 Arial;"), rtf.npos) << rtf;
    // A letter's second byte that is a backslash or a brace is written in
    // hex, where other readers take it with the first, after the letter's code.
    TRtfText japanese;
    japanese.Load("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 \\u12477?\\u34920?\\u26412?\\par}");
    EXPECT_EQ(ShownText(japanese.text), u"ソ表本||");
    const std::string written = ExpectStableRoundTrip(japanese);
    EXPECT_NE(written.find("\\uc2\\u12477\\'83\\'5c\\u-30616\\'95\\'5c\\u26412\\'96\\'7b\\uc1"), written.npos) << written;
}

// A damaged or unknown letter is one letter wherever it goes: a lead byte of
// a double-byte code page that a file gives before a byte of another look,
// a group, a word or a "\u" letter, before one that spells no letter with it
// or at the paragraph's end, and U+FFFD given by its code in a font of any
// code page, read as one U+FFFD that takes no letter of its neighbours (as
// LibreOffice reads them, but where its U+FFFD takes the next letter too),
// and are written as "\u-3?", which reads back so, with the same bytes.
TEST(RtfReader, ADamagedOrUnknownLetterIsOneLetterThatTakesNoNeighbour) {
    const std::string fonts =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset134 SimSun;}{\\f2\\fcharset128 MS Gothic;}"
        "{\\f3\\fcharset136 MingLiU;}{\\f4\\fcharset129 Gulim;}{\\f5\\fcharset161 Arial Greek;}}";
    struct TCase {
        const char* name;
        std::string rtf;
        std::u16string shown;
    };
    const TCase cases[] = {
        {"before a run of another look", "\\f1\\'d6\\'d0\\'b0{\\b Z}\\f0  ok", u"中\uFFFDZ ok|"},
        {"before a run of another look, Shift-JIS", "\\f2 x\\'82{\\i\\'a0\\'82\\'a0}\\f0  ok", u"x\uFFFD\u00A0あ ok|"},
        {"before a group's end", "\\f3 a{\\'a4}\\'a4\\'a4b", u"a\uFFFD中b|"},
        {"before a letter by its code", "\\f4 a\\'b0\\u44032?b", u"a\uFFFD가b|"},
        {"before a word", "\\f1 a\\'d6\\b0\\'d0b", u"a\uFFFD衎|"},
        {"at the paragraph's end", "\\f1 a\\'d6\\par b", u"a\uFFFD|b|"},
        {"before a blank and a letter it spells none with", "\\f2 A\\'82 Ende, A\\'82C Ende.",
         u"A\uFFFD Ende, A\uFFFDC Ende.|"},
        {"by its code in a Shift-JIS font", "\\f2 25 \\u65533?C, f\\u252?nf", u"25 \uFFFDC, fünf|"},
        // Bytes alone of Shift-JIS that its codec reads as none, read as LibreOffice reads them ("…" spelt as
        // the code page's own).
        {"bytes alone in a Shift-JIS font", "\\f2 a\\'80b\\'fdc\\'fed\\'ffe\\'a0f", u"a\\b©c™d…e\u00A0f|"},
        {"by its code without a fallback", "\\f1 \\uc0\\u65533 C\\u-3 D", u"\uFFFDC\uFFFDD|"},
        {"by its code in a Western font", "\\f0 J\\u65533\\'3frg, Gr\\u65533\\'3f\\u65533\\'3fe", u"J\uFFFDrg, Gr\uFFFD\uFFFDe|"},
        {"by its code in a Greek font", "\\f5 a\\u65533?b", u"a\uFFFDb|"},
        {"by its code before a Korean letter", "\\f4 \\u65533\\'3f\\'b0\\'a1", u"\uFFFD가|"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRtfText read;
        read.Load(fonts + "\\pard\\plain " + c.rtf + "}");
        EXPECT_EQ(ShownText(read.text), c.shown);
        const std::string rtf = ExpectStableRoundTrip(read);
        TRtfText again;
        again.Load(rtf);
        EXPECT_EQ(ShownText(again.text), c.shown) << rtf;
        const auto count = [](std::string_view text, std::string_view part) {
            size_t n = 0;
            for (size_t at = text.find(part); at != text.npos; at = text.find(part, at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count(rtf, "\\u-3?"), size_t(std::count(c.shown.begin(), c.shown.end(), u'\uFFFD'))) << rtf;
    }
    // The letter after the damaged one keeps its own look.
    TRtfText bold;
    bold.Load(fonts + "\\pard\\plain\\f1\\'b0{\\b Z}}");
    EXPECT_EQ(bold.At(0, 0).style & afsBold, 0u);
    EXPECT_EQ(bold.At(0, 1).style & afsBold, afsBold);
    // A hyphen's place between a letter's bytes parts them as any word does
    // (LibreOffice reads "a", a soft hyphen, U+FFFD, a soft hyphen, "衎"); one
    // before a letter's lead byte parts none.
    TRtfText hyphens;
    hyphens.Load(fonts + "\\pard\\plain\\f1 a\\-\\'d6\\-\\'d0b}");
    EXPECT_EQ(ShownText(hyphens.text), u"a\uFFFD衎|");
    TRtfText before;
    before.Load(fonts + "\\pard\\plain\\f1 a\\-\\'d6\\'d0b\\-\\'d6\\'d0}");
    EXPECT_EQ(ShownText(before.text), u"a中b中|");
}

// Random texts of the four double-byte code pages as a damaged file or
// another program may give them: letters, lead and second bytes alone, runs
// of other looks and groups, with soft hyphens, letters by their codes and
// bytes of no letter between any two bytes. Read, written and read again,
// each gives the same letters, and the same bytes at the second writing (a
// letter that a code page spells twice, as Big5's box signs and Shift-JIS's
// rows of NEC and IBM, takes the bytes its encoder gives it at the first).
TEST(RtfReader, DamagedDoubleByteTextsReadBackFromOurWritingAsTheyRead) {
    int differ = 0;
    for (uint32_t seed = 0; seed < 1000; ++seed) {
        const std::string rtf = TDamagedDoubleByteRtf(seed).WithWordsBetween().Text();
        TRtfText first;
        first.Load(rtf);
        const std::string written = first.Save();
        TRtfText again;
        again.Load(written);
        if (ShownText(again.text) != ShownText(first.text) || again.Save() != written) {
            if (++differ <= 3) ADD_FAILURE() << "seed " << seed << ": " << rtf << "\nwritten: " << written;
        }
    }
    EXPECT_EQ(differ, 0);
}

// A field ends with its own group, whatever it holds: a merge field in a
// link's result ends before the link's text goes on, and a link whose
// instruction stands in a group of its own ends with that group.
TEST(RtfReader, AFieldEndsWithItsGroupWhateverItHolds) {
    struct TCase {
        const char* rtf;
        const char* text;
        int32_t linkFrom, linkTo, targetTo;  // the link's text, then its hidden target
    };
    const TCase cases[] = {
        {"{\\rtf1\\ansi{\\field{\\*\\fldinst HYPERLINK \"ziel\"}{\\fldrslt {\\field{\\*\\fldinst MERGEFIELD Name}"
         "{\\fldrslt %}} Link}} danach\\par}",
         "% Linkziel danach|", 1, 6, 10},
        {"{\\rtf1\\ansi{{\\*\\fldinst HYPERLINK \"ziel\"}Link} danach\\par}", "Linkziel danach|", 0, 4, 8},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.rtf);
        TRtfText first;
        first.Load(c.rtf);
        EXPECT_EQ(TextOf(first.text), c.text);
        const int32_t length = TRtRTFText::ParagraphLength(first.text.FirstPar());
        for (int32_t i = c.linkFrom; i < length; ++i) {
            const uint32_t style = first.At(0, i).style & (afsHyperLink | afsHidden | afsAutomatic | afsIsInsertpoint);
            const uint32_t expected = i < c.linkTo ? afsHyperLink : i < c.targetTo ? afsHidden : 0;
            EXPECT_EQ(style, expected) << i;
        }
        ExpectStableRoundTrip(first);
    }
}

// A link's text stands in its field's result, which writers give with or
// without "\*" and with or without a group of its own around the text; the
// result of a field read as text is read so too.
TEST(RtfReader, AFieldResultIsReadHoweverItIsWritten) {
    struct TCase {
        const char* result;
        const char* text;
        int32_t linkTo, targetTo;  // the link's text from 2 on, then its hidden target
    };
    const TCase cases[] = {
        {"{\\*\\fldinst{ HYPERLINK \"http://x.org/\"}}{\\*\\fldrslt{link text}}", "A link texthttp://x.org/ end.|", 11, 24},
        {"{\\*\\fldinst{ HYPERLINK \"http://x.org/\"}}{\\*\\fldrslt link text}", "A link texthttp://x.org/ end.|", 11, 24},
        {"{\\*\\fldinst HYPERLINK \"http://x.org/\"}{\\fldrslt{link text}}", "A link texthttp://x.org/ end.|", 11, 24},
        {"{\\*\\fldinst HYPERLINK \"http://x.org/\"}{\\fldrslt link text}", "A link texthttp://x.org/ end.|", 11, 24},
        {"{\\*\\fldinst{ TOC \\\\o}}{\\*\\fldrslt{Kapitel 1}}", "A Kapitel 1 end.|", 2, 2},
    };
    for (const TCase& c : cases) {
        const std::string rtf = std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 A {\\field") + c.result + "} end.\\par}";
        SCOPED_TRACE(rtf);
        TRtfText first;
        first.Load(rtf);
        EXPECT_EQ(TextOf(first.text), c.text);
        for (int32_t i = 2; i < c.targetTo; ++i) {
            const uint32_t style = first.At(0, i).style & (afsHyperLink | afsHidden);
            EXPECT_EQ(style, i < c.linkTo ? afsHyperLink : afsHidden) << i;
        }
        ExpectStableRoundTrip(first);
    }
}

// Texts whose first writing once read back as another text: the second
// writing gave other bytes.
TEST(RtfWriter, TextsReadBackAsTheyWereWrittenTheFirstTime) {
    // An equation without a result whose instruction reaches the reader's limit with its brackets open: the
    // letters it shows, its closing brackets added, would make more letters than a result is read to.
    const std::string openEquation =
        "{\\rtf1\\ansi{\\field{\\*\\fldinst{EQ " + std::string(40, '(') + std::string(990, 'a') + "}}}\\par}";
    const char* const cases[] = {
        // A field name between quotation marks, with a blank at its start.
        "{\\rtf1\\ansi Nr. {\\field{\\*\\fldinst {\" Kunde\"}}{\\fldrslt 7}}\\par}",
        // Field names between quotation marks that spell instructions read apart, with a mask.
        "{\\rtf1\\ansi A {\\field{\\*\\fldinst {\"Symbol\" l}}{\\fldrslt x}} B\\par}",
        "{\\rtf1\\ansi A {\\field{\\*\\fldinst {\"hyperlink\" Ziel}}{\\fldrslt Text}} B\\par}",
        "{\\rtf1\\ansi A {\\field{\\*\\fldinst {\"PRIVATEx\"}}{\\fldrslt x}} B\\par}",
        // An empty header is not written, nor is a font that only it uses.
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\header\\pard\\plain\\f1 }\\pard\\plain\\f0 Text\\par}",
        // An empty header with a number is not written, nor is its list.
        "{\\rtf1\\ansi{\\header\\pard{\\*\\pn\\pnlvl1\\pndec}}\\pard Text\\par}",
        // The end of a bookmark on a line of its own after an empty one: the paragraph still counts.
        "{\\rtf1\\ansi{\\*\\bkmkstart a}\\par{\\*\\pn\\pnlvlbody\\pndec}}",
        // A tab stop in a group that has ended leaves the style's tab stops to the paragraph.
        "{\\rtf1\\ansi{\\stylesheet{\\s1\\tx2000 Tabelle;}}\\pard{\\tx500}\\s1 a\\tab b\\par}",
        // ... also where the paragraph that takes the style ended in the style sheet.
        "{\\rtf1{\\tx3 n}{\\stylesheet{\\s28 q\\tx8;}w\\par}\\s28 x\\par}",
        // A control character in the text after a number.
        "{\\rtf1\\ansi\\pard{\\*\\pn\\pnlvl1\\pndec{\\pntxta \x08.}}Eins\\par}",
        // A control character and a tab in a field result of a symbol font.
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Symbol;}}\\pard\\plain\\f0 {\\field{\\*\\fldinst {X\x06Y}}}\\par}",
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Symbol;}}\\pard\\plain\\f0 {\\field{\\*\\fldinst {X\\tab Y}}}\\par}",
        // A header read after the body uses the body's second list: the lists
        // are numbered as the header, written first, uses them.
        "{\\rtf1\\ansi{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid1}"
        "{\\list{\\listlevel\\levelnfc4{\\leveltext\\'02\\'00);}}\\listid2}}{\\*\\listoverridetable"
        "{\\listoverride\\listid1\\ls1}{\\listoverride\\listid2\\ls2}}\\pard\\ls1 a\\par\\pard\\ls2 b\\par"
        "{\\header\\pard\\ls2 Kopf\\par}}",
        // Styles based on each other are kept as based on none.
        "{\\rtf1\\ansi{\\stylesheet{\\s1\\sbasedon2 Eins;}{\\s2\\sb120\\sbasedon1 Zwei;}{\\s3\\sb0\\sbasedon2 Drei;}}"
        "\\pard\\s3 a\\par\\pard\\s1 b\\par}",
        // A style based on one that only a later style sheet defines is based on none.
        "{\\rtf1\\ansi{\\stylesheet{\\s2\\sbasedon1 Zwei;}}\\pard\\s2 a\\par{\\stylesheet{\\s1\\tx900 Eins;}}\\pard\\s1 b\\par}",
        // A style entry that gives tab stops, then "\\pard": it has its base's.
        "{\\rtf1\\ansi{\\stylesheet{\\s1\\tx431\\b Basis;}{\\s2\\tx1584\\sbasedon1\\pard\\plain Kind;}}\\pard\\s2 a\\tab b\\par}",
        // Words in a font of the default character set whose bytes, written together, spell UTF-8: a
        // field's name, a cell's comment, a style's name.
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset1 Arial;}}\\f0 a{\\field{\\*\\fldinst{X\\'c3{}\\'a9}}{\\fldrslt b}}\\par}",
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset1 Arial;}}\\f0\\trowd\\cellx2000\\intbl x{\\*\\wpcellcom{\\'c3{}\\'a9}}\\cell\\row}",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset1 Arial;}}{\\stylesheet{\\s1 A\\'c3{}\\'a9;}}\\pard\\s1 x\\par}",
        // A date's picture with a letter that the font in force in the instruction lacks.
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset177 David;}}\\f0 {\\field{\\*\\fldinst DATE \\\\@ "
        "\"d.M.\\f1 \\u252?\"}{\\fldrslt x}}\\par}",
        // Bytes alone of Shift-JIS that its codec reads as none.
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \\'80\\'fd\\'fe\\'ff\\'a0\\par}",
        // A Shift-JIS letter of NEC's row that IBM's rows spell too.
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \\'ed\\'6c\\par}",
        // A field's name that ends in a lone lead byte of a double-byte font, before the rest of its instruction.
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 {\\field{\\*\\fldinst{\\'84 \\\\o(\\\\s\\\\up 1(a),b)}}{\\fldrslt x}}\\par}",
        // A lowered link without a target over two lines of the file's layout.
        "{\\rtf1\\ansi\\wpformatted1\\pard{\\sub\\uldb one two \\wplin300 op}\\par}",
        // A column break between a row's cells, the pages counted after it.
        "{\\rtf1\\trowd\\cellx2000\\cellx4000\\intbl a\\cell\\column\\cell\\row\\pard{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}\\par}",
        "{\\rtf1{\\header\\cell\\column\\cell{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}}x\\par}",
        // A header whose group a bookmark's word takes for its name, a cell break in it.
        "{\\rtf1{\\header\\bkmkstart\\cell1,}1\\cell\\row}",
        // A link whose target reads as a switch.
        "{\\rtf1\\ansi\\pard{\\uldb Link}{\\v\\\\*}\\par}",
        // A box whose top has a width of its own.
        "{\\rtf1\\ansi\\pard\\box\\brdrt\\brdrw0\\brdrt\\brdrw5 a\\par}",
        // The word that ends RTF code, over a line end.
        "{\\rtf1\\ansi\\pard a\\wprtf {\\\\b x}\\wprt\r\nf0 b\\par}",
        // ... over a control character.
        "{\\rtf1\\ansi\\pard a\\wprtf1 \\b\\w\x1a\x01prtf0\\par b\\par}",
        // A ";" in the text after a number.
        "{\\rtf1\\ansi\\pard{\\*\\pn\\pnlvl1\\pndec{\\pntxta ;}}a\\par}",
        // A merge field's name of a code beyond 16 bits, then a tab.
        "{\\rtf1\\ansi{\\field{\\*\\fldinst{ MERGEFIELD \\u128512?\\'09}}{\\fldrslt{x}}}\\par}",
        // A footnote in a double-byte font after a lone lead byte; one whose text starts with the mark of its automatic number.
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 \\'c8{\\footnote \\'b3\\u322?\\'b3}"
        "{\\super\\chftn}{\\footnote {\\super *}\\tab*x}\\par}",
        // A row whose left edge lies beyond 100 inches: its cell edges are written past them.
        "{\\rtf1\\trowd\\trleft144001\\cellx9530\\row\\trleft0\\cell}",
        // A bookmark still open where a footer ends, after a merge field: it ends after the field.
        "{\\rtf1\\ansi{\\footer\\pard {\\*\\bkmkstart Fuss}{\\field{\\*\\fldinst{MERGEFIELD Name}}{\\fldrslt x}}}"
        "\\pard Text\\par}",
        // ... after lowered RTF code that runs to the end of the file: it ends after the code's group.
        "{\\rtf1\\ansi{\\footer\\pard A {\\*\\bkmkstart open}\\sub B\\wprtf1 {\\b x}}}",
        // A field's name with a byte that the code page of its font has no letter for.
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset161 Arial Greek;}}\\f0 {\\field{\\*\\fldinst{X\\'ff}}}\\par}",
        // Two styles of one name, in one style sheet and in two: the first keeps the name, and a paragraph
        // that names the other gets what the first gives, its tab stops too.
        "{\\rtf1\\ansi{\\stylesheet{\\s1\\tx2000 Inhalt;}{\\s2 inhalt;}}\\pard\\s2 a\\par}",
        "{\\rtf1\\ansi{\\stylesheet{\\s5\\tx900 Eins;}}\\pard\\s5 a\\par{\\stylesheet{\\s2 eins;}}\\pard\\s2 b\\par}",
        // A letter beyond 16 bits, given as its code point, in the result of a field read as an object.
        "{\\rtf1\\ansi a{\\field{\\*\\fldinst{INCLUDPIECTURE logo.png}}{\\fldrslt \\u65536?b}}\\par}",
        // A list level that starts left of the margin: its paragraph, as one of its own indents, does not.
        "{\\rtf1\\ansi{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}\\fi-360\\li-440}\\listid1}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\ls1 a\\par}",
        // A header of even pages beside one of the last page is not written, nor is its list.
        "{\\rtf1\\ansi\\facingp{\\headerl \\pard{\\*\\pn\\pnlvl1\\pndec}Gerade\\par}\\wpspecialhf{\\headerr Letzte\\par}\\pard Text\\par}",
        // ... nor is a font that only it uses.
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\facingp{\\headerl\\pard\\plain\\f1 Gerade\\par}\\wpspecialhf"
        "{\\headerr\\pard\\plain\\f0 Letzte\\par}\\pard\\plain\\f0 Text\\par}",
        // An insert point as a link's text, with automatic text after it that is no link: its hidden target too.
        "{\\rtf1\\ansi{\\uldb{\\field{\\*\\fldinst{MERGEFIELD Nazwa\\u322?}}{\\fldrslt a}}}\\inaut1{\\v x} Siehe\\inaut0\\par}",
        // A field without a result whose name holds a letter of two bytes and a control character:
        // its name in angle brackets, as written for it, is no result.
        "{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset134 SimSun;}}\\f1 y{\\field{\\*\\fldinst{M\\'19E\\'a3\\'a3p two}}{\\fldrslt }}\\par}",
        // ... and a lead byte before a byte that is no second byte.
        "{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset134 SimSun;}}\\f1 y{\\field{\\*\\fldinst{M\\'a33\\'a3ax two}}{\\fldrslt }}\\par}",
        // A lowered insert point whose automatic text goes on past the lowered run.
        "{\\rtf1\\ansi\\inaut1 Pr{\\sub{\\field{\\*\\fldinst{MERGEFIELD Ort }}x}\\inaut1 yy}Stand\\inaut0  z\\par}",
        // A number without a size or hanging by 0 where another of its kind has a size or an indent.
        "{{\\pn}{{\\pn\\pnfs6}\\par}",
        "{{\\pn\\pnindent0}{{\\pn\\pnindent300}\\par}",
        // A field inside a font table entry whose code page is two bytes a letter.
        "{\\fonttbl{\\f\\fcharset134{*\\fldinst\xff}\xfe}}",
        // A page reference to a bookmark whose name has blanks at its ends.
        "{\\fldinst PAGEREF \" d}",
        // A style's name with a blank before a NUL byte: the name ends at the NUL, without the blank.
        "{\\rtf1\\ansi{\\stylesheet{\\s1 Titel \\'00;}}\\pard\\s1 x\\par}",
        // A page start that the file gives, on which the page count of a field rests.
        "{{{\\fldinst NUMPAGES}}\\wpnpage",
        "{\\rtf1 {\\field{\\*\\fldinst NUMPAGES}}\\par b\\wpnpage\\par}",
        // ... at the start of a paragraph whose first line the reading ends early (before a link's
        // target or a bookmark's end), and on a line of no height or no letters of a text read with its lines.
        "{\\wpnpage\\fldinst{HYPERLINK b}}",
        "{\\wpnpage\\bkmkstart_}",
        "{\\wpformatted1o\\wplin9\\wpnpage",
        "{\\f\\wpformatted1\\fldinst{HY}PERLINK b}",
        // Styles based on each other by a name two styles share.
        "{{\\stylesheet{\\sbasedon21\\s19t}{\\s21Heading 2}{}{}{\\s2\\sbasedon19Heading 2}{}}\\s2",
        // RTF code in a Hebrew font: the words of right-to-left letters are not written into the code.
        "{\\ansicpg1255{\\fonttbl{\\f r}}\\wprtf{",
        // ... and a bookmark's end after such code, which a reader gives the look of its letters.
        "{\\ansicpg1255{\\fonttbl{\\f r}}{\\header\\bkmkstart n}\\wprtf1w",
        // A numbering group's start number, carried on to the next paragraph, which counts on from it.
        "{{\\pn\\pnlvl2\\pnstart3}\\par\\\\",
        // ... and an outline level's start number given where the level already counts.
        "{{{\\pn\\pnlvl2}\\par\\pn\\pnlvl2\\pnstart3",
        // ... and a level that starts at 3 in the body and is numbered in a header too, which is written first.
        "{{\\pn\\pnlvl2\\pnstart3}\\par\\header\\\\",
        // A page reference in a header to a bookmark there, with the result the file gives.
        "{{\\header\\bkmkstart Kap1}{{\\fldinst{PAGEREF Kap1}}{3}}{\\fldinst{i",
        // A font table after text in a font without a name, whose code page it gives otherwise.
        "{{{\\fldinst{3}}\xa9}{\\fonttbl\\f\\fcharset134e",
        // A bookmark left open in a header, which ends at the header's end.
        "{{\\header\\bkmkstart\xff}\\sub\\footnote",
        // An outline level given after "\\ls" that names no list.
        "{{\\pn\\pnlvl2}\\par\\ls1{\\pn\\pnlvl2\\pnstart3",
        // A list level that shows the level above, whose texts make more than 200 letters together.
        "{\\rtf1{\\*\\listtable{\\list{\\listlevel{\\leveltext\\'64\\'00aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;}}"
        "{\\listlevel\\levelprev1{\\leveltext\\'6f\\'00bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\\'01cccccccccc;}}"
        "\\listid5}}{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}}\\pard\\ls1 a\\par\\pard\\ls1\\ilvl1 b\\par}",
        // A footnote whose text ends in a break and a TAB.
        "{{\\footnote\xff\\par\\tab",
        // A box in the automatic colour in a paragraph whose style colours its box.
        "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s1\\box\\brdrs\\brdrcf1 Hinweis;}}"
        "\\pard\\s1\\box\\brdrs\\brdrcf0\\brdrw10 a\\par}",
        // A border spacing of 0 in a paragraph whose style's border has one.
        "{{\\stylesheet{\\s35\\box\\brsp57b}}\\s35\\brsp",
        // A page start on a later line of a text read with its lines, which the writing does not end.
        "{\\wpformatted1 a\\wplin3 b\\wpnpage{\\fldinst NUMPAGES}",
        // ... and two in one paragraph, the first on its first line.
        "\\wpnpage\\\\{\\wpformatted2\n\\wplin3\\wpnpage{\\fldinst NUMPAGES ",
        // A list level that shows the levels above, of a list that lacks the levels between it and the top.
        "{{\\e\\listtable{\\list{i}{\\listlevel\\levelprev1{}}\xC7\\listid22}\\listoverridetable{\\listid22\\\\}}v Z3\\ls1\\ilvl4",
        // An outline paragraph and a list paragraph of one level, which starts at 3, the list paragraph after a
        // level above; outline paragraphs that start a level at 3, and again at 5 after a level above.
        "{\\r\\listtable{\\list2{\\listlevel\\bl{s*\\listtable{\\list\\listid1194737}}{*\\listoverridetable{de\\listid1194737\\rl}}}"
        "\xCC{\\pn\\pnlvl2\\pnstart3}\\par3}ars1\\ls1\\il\\par2\\ls1\\ilvl1 Z",
        "{\\rtf1{\\pn\\pnlvl2\\pnstart3}a\\par{\\pn\\pnlvl1}b\\par{\\pn\\pnlvl2\\pnstart5}c\\par}",
        openEquation.c_str(),
    };
    // An empty header stays in the model read first; the bytes are what count.
    for (const char* rtf : cases) {
        SCOPED_TRACE(rtf);
        TRtfText read;
        read.Load(rtf);
        const std::string first = read.Save();
        TRtfText again;
        again.Load(first);
        EXPECT_EQ(again.Save(), first);
    }
}

// The reader reads an instruction up to a limit of letters. What the writer
// makes of an instruction read whole reads back whole, however it gives its
// letters (a date's picture read by their codes, written as the bytes of a
// double-byte code page; a link's target between quotation marks the file
// left out), and a link whose target, hidden text of any length, would not
// fit keeps it as hidden text.
TEST(RtfWriter, AnInstructionReadWholeReadsBackWhole) {
    const auto times = [](const std::string& piece, size_t count) {
        std::string out;
        for (size_t i = 0; i < count; ++i) out += piece;
        return out;
    };
    const std::string start = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset128 MS Gothic;}}\\f0 ";
    const std::string cases[] = {
        "{\\lang1041\\f1{\\field{\\*\\fldinst DATE \\\\@ \"" + times("\\u24180?", 600) + "\"}{\\fldrslt x}}}",
        "{\\f1{\\field{\\*\\fldinst " + times("\\'94\\'4e", 600) + "}{\\fldrslt x}}}",
        "{\\field{\\*\\fldinst HYPERLINK " + times("a", 1013) + "}{\\fldrslt x}}",
        "{\\field{\\*\\fldinst HYPERLINK \\\\l " + times("a", 1010) + "}{\\fldrslt x}}",
        "{\\uldb x}{\\v #" + times("t", 1100) + "}",
    };
    // The letters of the field's name and mask, or the link's target, of the text's first paragraph.
    const auto kept = [](TRtRTFText& t) {
        std::u16string letters;
        for (const TLine* l = t.FirstPar()->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                const TAttr a = t.GetAttr(l, int32_t(i));
                const TTextObj* ref = a.Has(afsIsObject) ? t.ObjRefs().GetItem(a.reference) : nullptr;
                const auto* field = ref ? dynamic_cast<const TRtObjectField*>(ref->object) : nullptr;
                const uint8_t charset = uint8_t(std::max(0, t.Header().Fonts[a.font].charset));
                if (field) {
                    letters += CharsetToWide(field->FieldName, charset) + u'|' +
                               (field->MaskWide.empty() ? CharsetToWide(field->FieldMask, charset) : field->MaskWide);
                } else if (a.Has(afsHidden)) {
                    letters += CharsetToWide(std::string(1, l->CharAt(i)), charset);
                }
            }
        }
        return letters;
    };
    const std::u16string expected[] = {
        u"DATE|\\@ \"" + std::u16string(600, u'\u5e74') + u'"',
        std::u16string(600, u'\u5e74') + u'|',
        std::u16string(1013, u'a'),
        u'#' + std::u16string(1010, u'a'),
        u'#' + std::u16string(1100, u't'),
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].substr(0, 80));
        TRtfText read;
        read.Load(start + cases[i] + "\\par}");
        // (Compared as a whole, told by their lengths: the letters are too many to show.)
        const std::u16string first = kept(read.text);
        EXPECT_TRUE(first == expected[i]) << first.size() << " letters, not " << expected[i].size();
        const std::string rtf = ExpectStableRoundTrip(read);
        TRtfText again;
        again.Load(rtf);
        const std::u16string second = kept(again.text);
        EXPECT_TRUE(second == expected[i]) << second.size() << " letters, not " << expected[i].size();
    }
}

// The numbers of a list in a header, counted apart from the body's, are
// written for readers that show the number texts: they were all "0".
TEST(RtfWriter, AHeadersListIsWrittenWithTheNumbersItShows) {
    TRtfText read;
    read.Load("{\\rtf1\\ansi{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid7}}"
              "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}{\\header\\pard\\ls1 Kopf\\par\\pard\\ls1 Zeile\\par}"
              "\\pard\\ls1 a\\par\\pard\\ls1 b\\par\\pard\\ls1 c\\par}");
    const std::string rtf = read.Save();
    const std::regex numberText(R"(\{\\listtext\\f\d+ ([^\\]*)\\tab\})");
    std::vector<std::string> numbers;
    for (auto at = std::sregex_iterator(rtf.begin(), rtf.end(), numberText); at != std::sregex_iterator(); ++at) {
        numbers.push_back((*at)[1]);
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"1.", "2.", "1.", "2.", "3."})) << rtf;
}

// Widow and orphan control holds for the paragraphs that LibreOffice gives
// it: those of a text that turns it on (\widowctrl) but where a paragraph
// turns it off or its style says nothing of it, of a style that has it
// (itself or from the style it is based on), and a paragraph of its own;
// the writing gives it each of them.
TEST(RtfWriter, WidowAndOrphanControlIsKeptPerParagraph) {
    const std::string head = "{\\rtf1\\ansi";
    const std::string fonts = "{\\fonttbl{\\f0\\fswiss Arial;}}{\\stylesheet{\\s20\\widctlpar\\fs18 codeblock;}"
                              "{\\s21\\sbasedon20\\nowidctlpar Aus;}{\\s22\\sbasedon20 Erbe;}{\\s23 Nichts;}}";
    const struct {
        std::string rtf;
        std::vector<bool> controlled;
    } cases[] = {
        {head + "\\widowctrl" + fonts + "\\pard A\\par\\pard\\nowidctlpar B\\par\\pard C\\par\\pard\\s23 D\\par}",
         {true, false, true, false}},
        {head + fonts + "\\pard\\widctlpar A\\par\\pard B\\par\\pard\\s20 C\\par\\pard\\s20\\nowidctlpar D\\par"
                        "\\pard\\s21 E\\par\\pard\\s22 F\\par}",
         {true, false, true, false, false, true}},
    };
    const auto controlled = [](TRtRTFText& text) {
        std::vector<bool> flags;
        for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
            if (TRtRTFText::ParagraphString(p).empty()) continue;
            flags.push_back(p->Has(pfWidowControl));
        }
        return flags;
    };
    for (const auto& c : cases) {
        TRtfText read;
        read.Load(c.rtf);
        EXPECT_EQ(controlled(read.text), c.controlled) << c.rtf;
        const std::string rtf = ExpectStableRoundTrip(read);
        TRtfText copy;
        copy.Load(rtf);
        EXPECT_EQ(controlled(copy.text), c.controlled) << rtf;
    }
}

// A level above a paragraph's own that has not started in its list (AbiWord
// writes each nested list as a list of its own) shows its first number, and
// counts on from it; as LibreOffice shows both texts.
TEST(RtfWriter, ALevelAboveThatNeverStartedShowsItsFirstNumber) {
    const std::string levels =
        "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
        "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'04\\'00.\\'01.;}{\\levelnumbers\\'01\\'03;}}"
        "{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'06\\'00.\\'01.\\'02);}{\\levelnumbers\\'01\\'03\\'05;}}";
    const std::string head = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list" + levels + "\\listid1}{\\list" +
                             levels + "\\listid2}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}"
                             "{\\listoverride\\listid2\\ls2}}";
    const struct {
        std::string body;
        std::vector<std::string> numbers;
    } cases[] = {
        {"\\pard\\ls1 Eins\\par\\pard\\ls1 Zwei\\par\\pard\\ls2\\ilvl1 Zwei-eins\\par\\pard\\ls1 Drei\\par",
         {"1.", "2.", "1.1.", "3."}},
        {"\\pard\\ls1\\ilvl2 a\\par\\pard\\ls1 b\\par\\pard\\ls1\\ilvl2 c\\par\\pard\\ls1\\ilvl1 d\\par"
         "\\pard\\ls1\\ilvl2 e\\par\\pard Ende\\par",
         {"1.1.a)", "2.", "2.1.a)", "2.2.", "2.2.a)"}},
    };
    const auto numbersOf = [](TRtRTFText& text) {
        text.UpdateNumbering();
        std::vector<std::string> numbers;
        for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
            TRtRTFNumberingStyle* style = nullptr;
            if (p->numberStyle) numbers.push_back(text.GetNumberText(p, style));
        }
        return numbers;
    };
    for (const auto& c : cases) {
        TRtfText read;
        read.Load(head + c.body + "}");
        EXPECT_EQ(numbersOf(read.text), c.numbers) << c.body;
        const std::string rtf = read.Save();
        const std::regex numberText(R"(\{\\listtext\\f\d+ ([^\\]*)\\tab\})");
        std::vector<std::string> written;
        for (auto at = std::sregex_iterator(rtf.begin(), rtf.end(), numberText); at != std::sregex_iterator(); ++at) {
            written.push_back((*at)[1]);
        }
        EXPECT_EQ(written, c.numbers) << rtf;
        TRtfText copy;
        copy.Load(rtf);
        EXPECT_EQ(numbersOf(copy.text), c.numbers) << rtf;
    }
}

namespace {

// Where a raised or lowered run is still in force at a paragraph's or a
// cell's end or where a run's look is reset ("\plain"): some readers take
// what follows into the superscript then. A group that begins with "\*"
// starts afresh. Gives the text up to that place, or "" when there is none.
std::string RaisedRunLeftOpen(std::string_view rtf) {
    std::vector<bool> raised{false};
    for (size_t at = 0; at < rtf.size(); ++at) {
        const char c = rtf[at];
        if (c == '{') {
            // An ignorable group and a footnote hold texts of their own.
            const bool ownText = rtf.substr(at + 1, 2) == "\\*" || rtf.substr(at + 1, 9) == "\\footnote";
            raised.push_back(ownText ? false : raised.back());
        } else if (c == '}') {
            if (raised.size() > 1) raised.pop_back();
        } else if (c == '\\' && at + 1 < rtf.size()) {
            size_t end = at + 1;
            while (end < rtf.size() && std::isalpha(uint8_t(rtf[end]))) ++end;
            const std::string_view word = rtf.substr(at + 1, end - at - 1);
            const bool zero = rtf.substr(end, 1) == "0";
            if (word == "super" || word == "sub") raised.back() = !zero;
            if (word == "nosupersub") raised.back() = false;
            if (raised.back() && (word == "plain" || word == "par" || word == "cell" || word == "row")) {
                return std::string(rtf.substr(0, end));
            }
            at = std::max(at + 1, end - 1);
        }
    }
    return {};
}

}  // namespace

// A superscript or subscript is written as a group of its own, so that
// every reader ends it where it ends: a reader that takes the text after a
// superscript into it lost the rest of the paragraph and its end.
TEST(RtfWriter, ARaisedRunEndsWhereItEnds) {
    struct TCase {
        std::string rtf;
        const char* written;
    };
    const std::string head = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
    const TCase cases[] = {
        {FixtureBytes("superscript-followed-by-text.rtf"), "\\super 2}; rest of line\\par"},
        {head + "m\\super 2\\par next\\par}", "\\super 2}\\par"},
        {head + "a{\\super 1}{\\sub 2}{\\super\\b 3} b\\par}", "\\super 1}{"},
        {head + "a{\\super\\v 1}\\par b\\par}", "\\super\\v 1}\\par"},
        {head + "x{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt{a{\\super 2}}}} b\\par}", "\\super 2}}}}"},
        {head + "x{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt{\\super a}}}{\\super 2} b\\par}", ""},
        {head + "\\trowd\\cellx2000\\cellx4000\\pard\\intbl a{\\super 1}\\cell b\\super 2\\cell\\row\\pard c\\par}",
         "\\super 2}\\cell}"},
        {head + "a\\super 1{\\footnote\\pard\\plain Note}\\nosupersub b\\par}", ""},
        {head + "\\super\\par\\pard\\nosupersub x\\par}", ""},  // an empty paragraph's mark
        {head + "a{\\super 1\\wprtf1 {\\\\b}\\wprtf0 2} b\\par}", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.rtf);
        TRtfText read;
        read.Load(c.rtf);
        const std::string rtf = ExpectStableRoundTrip(read);
        EXPECT_EQ(RaisedRunLeftOpen(rtf), "") << rtf;
        EXPECT_NE(rtf.find(c.written), rtf.npos) << rtf;
    }
}

// A field is written with the result it shows where it stands, which
// readers that do not compute it show: a date as its picture asks for it, a
// page count, a data field's name in angle brackets. Read back, a field the
// engine computes and a data field keep no result.
TEST(RtfWriter, AFieldIsWrittenWithTheResultItShows) {
    struct TCase {
        std::string rtf;
        std::string result;
    };
    const std::string today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdString();
    const TCase cases[] = {
        {FixtureBytes("date-field-with-a-four-digit-year.rtf"), today},
        {"{\\rtf1\\ansi x{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 9}}\\par}", "1"},
        {"{\\rtf1\\ansi x{\\field{\\*\\fldinst Kunde}}\\par}", ""},
        // A data field as older versions wrote it: its name as a result marked ignorable.
        {"{\\rtf1\\ansi x{\\field{\\*\\fldinst{\"Vor Name\" #0}}{\\*\\fldrslt{Vor Name}}}\\par}", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.rtf);
        TRtfText read;
        read.Load(c.rtf);
        const std::string rtf = ExpectStableRoundTrip(read);
        EXPECT_NE(rtf.find("{\\fldrslt{" + c.result + "}}}"), rtf.npos) << rtf;
        TRtfText again;
        again.Load(rtf);
        for (const TLine* l = again.text.FirstPar()->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                const TAttr a = again.text.GetAttr(l, int32_t(i));
                const TTextObj* ref = a.Has(afsIsObject) ? again.text.ObjRefs().GetItem(a.reference) : nullptr;
                if (const auto* field = ref ? dynamic_cast<const TRtObjectField*>(ref->object) : nullptr) {
                    EXPECT_EQ(field->ResultText, "");
                }
            }
        }
    }
}

namespace {

// The paragraphs of the body as a reader takes them that ignores "\fcharset":
// "\'" bytes as Windows-1252 (`utf8`: in UTF-8, where a byte beyond ASCII
// alone spells no letter, U+FFFD), "\u" as the letter its code gives (the
// bytes of its fallback, "\uc" of them, left out), each paragraph ended by
// "|" (the last too). Destinations and number texts are no text; a field's
// result is.
std::u16string TextAsACharsetBlindReaderTakesIt(std::string_view rtf, bool utf8 = false) {
    struct TGroup {
        bool skip = false;
        int32_t uc = 1;
    };
    std::vector<TGroup> groups{{}};
    std::u16string text;
    int32_t fallback = 0;
    const auto put = [&](char16_t letter) {
        if (fallback > 0) {
            --fallback;
        } else if (!groups.back().skip) {
            text += letter;
        }
    };
    for (size_t at = 0; at < rtf.size(); ++at) {
        const char c = rtf[at];
        if (c == '{' || c == '}') {
            fallback = 0;
            if (c == '{') groups.push_back(groups.back());
            if (c == '}' && groups.size() > 1) groups.pop_back();
            continue;
        }
        if (c == '\r' || c == '\n') continue;
        if (c != '\\') {
            put(char16_t(uint8_t(c)));
            continue;
        }
        const char next = at + 1 < rtf.size() ? rtf[at + 1] : 0;
        if (next == '\'') {
            const auto byte = uint8_t(std::stoi(std::string(rtf.substr(at + 2, 2)), nullptr, 16));
            put(utf8 && byte >= 0x80 ? u'\uFFFD' : CharsetByteToUnicode(byte, 0));
            at += 3;
            continue;
        }
        if (!std::isalpha(uint8_t(next))) {
            if (next == '\\' || next == '{' || next == '}') put(char16_t(next));
            if (next == '*') groups.back().skip = rtf.substr(at, 10) != "\\*\\fldrslt";
            ++at;
            continue;
        }
        size_t end = at + 1;
        while (end < rtf.size() && std::isalpha(uint8_t(rtf[end]))) ++end;
        const std::string word(rtf.substr(at + 1, end - at - 1));
        size_t digits = end;
        if (digits < rtf.size() && rtf[digits] == '-') ++digits;
        while (digits < rtf.size() && std::isdigit(uint8_t(rtf[digits]))) ++digits;
        const int32_t value = digits > end ? std::stoi(std::string(rtf.substr(end, digits - end))) : 1;
        at = digits < rtf.size() && rtf[digits] == ' ' ? digits : digits - 1;
        if (word == "u") {
            put(char16_t(value < 0 ? value + 65536 : value));
            fallback = groups.back().uc;
        } else if (word == "uc") {
            groups.back().uc = value;
        } else if (word == "par") {
            if (!groups.back().skip) text += u'|';
        } else if (word == "line" || word == "tab") {
            put(word == "tab" ? u'\t' : u'\n');
        } else if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info" ||
                   word == "pntext" || word == "listtext" || word == "fldinst") {
            groups.back().skip = true;
        }
    }
    return text + u'|';
}

}  // namespace

// Letters beyond the Windows code page are written by their codes ("\u"),
// with the bytes of their font's code page as the fallback: a reader that
// ignores "\fcharset" gets every letter, one that honours it but knows no
// "\u" gets them from the bytes, and this reader reads both forms to the same
// text. A symbol font's bytes stay bytes.
TEST(RtfWriter, ReadersThatIgnoreCharsetsGetEveryLetter) {
    const std::string symbols = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}\\f0 a\\f1 \\'61\\'b7\\f0 b\\par}";
    const std::string greekBytes =
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset161 Arial;}{\\f1\\fcharset186 Arial;}}\\f0 \\'e1\\'e2 \\'a3\\f1 \\'a8\\par}";
    const std::string japanese = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Gothic;}}\\f0 \\'83\\'5c\\'b1\\par}";
    // Letters that single-byte code pages hold too stay in the double-byte font.
    const std::string chinese = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 \\'b1\\'ea\\'a1\\'a4\\'a7\\'a8\\par}";
    for (const std::string& source : {FixtureBytes("lines-of-five-scripts-by-code.rtf"),
                                      FixtureBytes("letters-by-code-beyond-one-code-page.rtf"), greekBytes, japanese,
                                      chinese}) {
        SCOPED_TRACE(source);
        TRtfText read;
        read.Load(source);
        const std::string rtf = ExpectStableRoundTrip(read);
        EXPECT_EQ(TextAsACharsetBlindReaderTakesIt(rtf), ShownText(read.text)) << rtf;
    }
    TRtfText read;
    read.Load(symbols);
    const std::string rtf = ExpectStableRoundTrip(read);
    EXPECT_NE(rtf.find("\\f1\\fs24 a\\'b7"), rtf.npos) << rtf;
    EXPECT_EQ(rtf.find("\\u", rtf.find("\\pard")), rtf.npos) << rtf;
}

// A font of the default charset is in each reader's own character set, which
// is UTF-8 for LibreOffice: its letters beyond ASCII are written by their
// codes, their Windows-1252 bytes after them for readers that know no "\u",
// so that a reader that takes its bytes as UTF-8 gets every letter.
TEST(RtfWriter, LettersOfAFontOfTheDefaultCharsetAreWrittenByTheirCodes) {
    TRtfText read;
    read.Load(FixtureBytes("default-charset-font-letters-beyond-ascii.rtf"));
    const std::string rtf = ExpectStableRoundTrip(read);
    EXPECT_EQ(TextAsACharsetBlindReaderTakesIt(rtf, true), u"stub \u2014 \u00abDrucker\u00bb f\u00fcr Etiketten||") << rtf;
    EXPECT_NE(rtf.find("f\\u252\\'fcr"), rtf.npos) << rtf;
    EXPECT_EQ(ShownText(read.text), u"stub \u2014 \u00abDrucker\u00bb f\u00fcr Etiketten||");
}

// A list's own text (before and after its number, a list level's text) reads
// in the font the list names for it, else in the font in force, as the text
// does: a font of the default charset's UTF-8 bytes as the letters they spell
// (SciTE's and RTF::Document's "№" and bullet), a Cyrillic font's bytes as
// its letters; a bullet in a font the table lacks or that names no letter
// ("\u0", as LibreOffice writes them) shows the round bullet. Our writing
// gives such letters by their codes, so that every reader takes them so.
TEST(RtfWriter, AListsOwnTextReadsInTheListsFont) {
    const auto numbers = [](TRtRTFText& t) {
        t.UpdateNumbering();
        std::vector<std::u16string> letters;
        for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
            TRtRTFNumberingStyle* style = nullptr;
            const std::string number = t.GetNumberText(p, style);
            letters.push_back(NumberLettersInTextFont(style, number));
        }
        return letters;
    };
    struct TCase {
        const char* fixture;
        std::vector<std::u16string> numbers;
    };
    const TCase cases[] = {
        {"numbering-group-texts-in-utf8.rtf", {u"\u21161\u00a7", u"\u2022", u""}},
        {"list-texts-in-their-lists-fonts.rtf", {u"\u21161\u00a7", u"\u21161\u00a7", u"\u2022", u""}},
        {"bullets-in-a-missing-font-or-of-no-letter.rtf", {u"\u2022", u"\u2022", u""}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        TRtfText read;
        read.Load(FixtureBytes(c.fixture));
        EXPECT_EQ(numbers(read.text), c.numbers);
        const std::string rtf = ExpectStableRoundTrip(read);
        TRtfText again;
        again.Load(rtf);
        EXPECT_EQ(numbers(again.text), c.numbers) << rtf;
    }
}

// A control character that a text holds is no letter: it is not written.
TEST(RtfWriter, ControlCharactersAreNotWritten) {
    TRtfText text;
    Fill(text.text, {"Za\x17" "C\x14x\x1fy\tz"});
    const std::string rtf = text.Save();
    EXPECT_NE(rtf.find("ZaCxy\\tab z"), rtf.npos) << rtf;
    // Nor in a field's instruction, by their codes or as bytes.
    TRtfText field;
    field.Load("{\\rtf1\\ansi{\\field{\\*\\fldinst{EQ P\\uc0\\u3 f1\\'17x\\u31 y}}{\\fldrslt }}\\par}");
    const std::string written = ExpectStableRoundTrip(field);
    EXPECT_NE(written.find("{\\*\\fldinst{EQ Pf1xy}}"), written.npos) << written;
}

// A long paragraph of letters of two bytes is kept in lines of a few hundred
// bytes: a letter whose bytes a line end parts is still written whole.
TEST(RtfWriter, ALetterOfTwoBytesPartedByALineEndIsWrittenWhole) {
    std::string chinese;
    for (int i = 0; i < 700; ++i) chinese += i % 3 == 0 ? "\\u26631?" : i % 3 == 1 ? "\\u31614?" : "x\\u35774?";
    TRtfText read;
    read.Load("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 " + chinese + "\\par}");
    ASSERT_NE(read.text.FirstPar()->firstLine->next, nullptr) << "several lines";
    const std::string rtf = ExpectStableRoundTrip(read);
    EXPECT_EQ(TextAsACharsetBlindReaderTakesIt(rtf), ShownText(read.text)) << rtf;
    // A line that ends with a letter of two bytes, and one that starts with a blank.
    TRtfText parted;
    parted.text.Header().Fonts[0] = {"SimSun", 0, 134};
    Fill(parted.text, {"\xb1\xea \xc7\xa9"});
    parted.text.SplitLinePiece(parted.text.FirstPar()->firstLine, 2);
    const std::string written = ExpectStableRoundTrip(parted);
    EXPECT_EQ(TextAsACharsetBlindReaderTakesIt(written), u"\u6807 \u7B7E|") << written;
}

// A character's background is read from each of the words writers give it
// ("\chcbpat", "\highlight", "\cb") and written with "\highlight", which
// readers show that take no "\cb", and "\cb" for older readers.
TEST(RtfWriter, ACharacterBackgroundIsReadInEveryFormAndWrittenAsAHighlight) {
    TRtfText read;
    read.Load(FixtureBytes("character-backgrounds-three-ways.rtf"));
    const std::string text = TextOf(read.text);
    ASSERT_EQ(text.substr(0, 24), "a chcbpat highlight cb z");
    const uint32_t yellow = gdi::Rgb(255, 255, 0);
    for (int32_t i = 0; i < 24; ++i) {
        const bool marked = text[size_t(i)] != ' ' && i > 0 && i < 23;
        EXPECT_EQ(read.text.Header().Colors[read.At(0, i).backColor].Rgb(), marked ? yellow : 0u) << i;
    }
    const std::string rtf = ExpectStableRoundTrip(read);
    for (const char* word : {" chcbpat", " highlight", " cb"}) {
        const size_t at = rtf.find(word);
        ASSERT_NE(at, rtf.npos) << rtf;
        EXPECT_NE(rtf.rfind("\\highlight4", at), rtf.npos) << word << "\n" << rtf;
        EXPECT_GT(rtf.rfind("\\highlight4", at), rtf.rfind("\\plain", at)) << word << "\n" << rtf;
    }
}

namespace {

// The value of the first control word `word` after `from`, -1 without one.
int32_t WordValue(std::string_view rtf, std::string_view word, size_t from) {
    for (size_t at = rtf.find(word, from); at != rtf.npos; at = rtf.find(word, at + 1)) {
        const size_t end = at + word.size();
        if (end < rtf.size() && std::isdigit(uint8_t(rtf[end]))) return std::stoi(std::string(rtf.substr(end)));
    }
    return -1;
}

// The colour that other word processors show for the first shading after
// `from`: the pattern colour at the shading's share
// over the background colour ("\clcfpat", "\clcbpat", "\clshdng" for a cell,
// without "cl" for a paragraph), as RGB.
uint32_t ShadingAsOthersShowIt(std::string_view rtf, const std::string& prefix, size_t from) {
    std::vector<uint32_t> table;
    const size_t start = rtf.find("{\\colortbl") + 10;
    const std::string_view colors = rtf.substr(start, rtf.find('}', start) - start);
    for (size_t at = 0, end = 0; (end = colors.find(';', at)) != colors.npos; at = end + 1) {
        const std::string_view entry = colors.substr(at, end - at);
        table.push_back(gdi::Rgb(uint8_t(std::max(0, WordValue(entry, "\\red", 0))),
                                 uint8_t(std::max(0, WordValue(entry, "\\green", 0))),
                                 uint8_t(std::max(0, WordValue(entry, "\\blue", 0)))));
    }
    const int32_t shading = std::max(0, WordValue(rtf, prefix == "cl" ? "\\clshdng" : "\\shading", from));
    const uint32_t pattern = table.at(size_t(std::max(0, WordValue(rtf, "\\" + prefix + "cfpat", from))));
    const uint32_t back = table.at(size_t(std::max(0, WordValue(rtf, "\\" + prefix + "cbpat", from))));
    uint32_t shown = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int32_t p = int32_t(pattern >> shift & 0xFF), b = int32_t(back >> shift & 0xFF);
        shown |= uint32_t((p * shading + b * (10000 - shading) + 5000) / 10000) << shift;
    }
    return shown;
}

}  // namespace

// A cell's or a paragraph's shading shows in other word processors as it
// shows here: the colour at its share over white.
TEST(RtfWriter, ShadingShowsToOtherReadersAsItShowsHere) {
    struct TCase {
        std::string rtf;
        const char* prefix;  // "cl" for a cell's shading
        uint32_t shown;
    };
    const uint32_t grey = gdi::Rgb(221, 221, 221);
    const std::string head =
        "{\\rtf1\\ansi{\\colortbl;\\red221\\green221\\blue221;\\red0\\green0\\blue255;\\red255\\green255\\blue255;}";
    const TCase cases[] = {
        {FixtureBytes("shaded-table-cell.rtf"), "cl", grey},
        {head + "\\pard\\cbpat1 x\\par}", "", grey},
        // Blue at 40 percent as the earlier writing stored it.
        {head + "\\pard\\shading6000\\cfpat2\\cbpat3 x\\par}", "", gdi::Rgb(153, 153, 255)},
        {head + "\\trowd\\clshdng6000\\clcfpat2\\clcbpat3\\cellx3000\\pard\\intbl x\\cell\\row}", "cl",
         gdi::Rgb(153, 153, 255)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.rtf);
        TRtfText read;
        read.Load(c.rtf);
        const TParagraph& par = *read.text.FirstPar();
        const TRtColorEntry& color = read.text.Header().Colors[par.shadingColor];
        uint32_t here = 0;
        for (const auto& [channel, shift] : {std::pair(color.red, 0), std::pair(color.green, 8), std::pair(color.blue, 16)}) {
            here |= uint32_t(255 - (255 - channel) * par.shadingPercent / 100) << shift;
        }
        EXPECT_EQ(here, c.shown);
        const std::string rtf = ExpectStableRoundTrip(read);
        EXPECT_EQ(ShadingAsOthersShowIt(rtf, c.prefix, rtf.find("\\pard")), c.shown) << rtf;
    }
}

// The automatic colour is written as the colour table's empty first entry,
// which "\plain" gives: readers take the text for black only where it is. A
// page given no settings of its own is left to each reader's defaults, which
// for this one are those the text had; a page of its own is written.
TEST(RtfWriter, TheAutomaticColourAndAPageOfNoSettingsAreLeftToTheReader) {
    struct TCase {
        std::string rtf;
        std::vector<const char*> written, unwritten;
    };
    const TCase cases[] = {
        {FixtureBytes("superscript-followed-by-text.rtf"), {"{\\colortbl;\\red255\\green0\\blue0;"},
         {"\\cf", "\\paperw", "\\margl"}},
        {"{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\paperw11906\\paperh16838\\margl1134 a{\\cf1 b}\\par}",
         {"\\paperw11906\\paperh16838\\margl1134\\margr1880", "\\plain\\f0\\fs24\\cf1 b"}, {"\\cf0"}},
        {"{\\rtf1\\ansi\\margb1000 a\\par}", {"\\paperw12240\\paperh15840\\margl1880"}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.rtf);
        TRtfText read;
        read.Load(c.rtf);
        const std::string rtf = ExpectStableRoundTrip(read);
        for (const char* word : c.written) EXPECT_NE(rtf.find(word), rtf.npos) << word << "\n" << rtf;
        for (const char* word : c.unwritten) EXPECT_EQ(rtf.find(word), rtf.npos) << word << "\n" << rtf;
    }
}

namespace {

// A paragraph's text in runs of characters whose attributes give the same
// label: "label{text}", text alone where the label is empty.
std::string Runs(TRtRTFText& t, int32_t par, const std::function<std::string(const TAttr&)>& label) {
    std::string runs;
    std::string open;
    const auto close = [&] {
        if (!open.empty()) runs += '}';
    };
    for (const TLine* l = t.ParagraphByIndex(par)->firstLine; l; l = l->next) {
        for (uint32_t i = 0; i < l->Length(); ++i) {
            const std::string now = label(t.GetAttr(l, int32_t(i)));
            if (now != open) {
                close();
                if (!now.empty()) runs += now + '{';
                open = now;
            }
            runs += l->CharAt(i);
        }
    }
    close();
    return runs;
}

// The texts of the footnotes, in the order of their anchors.
std::vector<std::u16string> FootnoteTexts(TRtRTFText& t) {
    std::vector<std::u16string> notes;
    for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                const TAttr a = t.GetAttr(l, int32_t(i));
                const TRtFootnoteItem* note = a.Has(afsIsFootnote) ? t.Footnotes().FindItem(a.reference) : nullptr;
                if (note) notes.push_back(MarkedAnsiToWide(note->text));
            }
        }
    }
    return notes;
}

// The mark of every footnote: the letter of the text it takes, or "#" for
// its automatic number.
std::string NoteMarks(TRtRTFText& t) {
    std::string marks;
    for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                const TAttr a = t.GetAttr(l, int32_t(i));
                const TRtFootnoteItem* note = a.Has(afsIsFootnote) ? t.Footnotes().FindItem(a.reference) : nullptr;
                if (note) marks += note->kind == kFootnoteAutoNumber ? '#' : l->CharAt(i);
            }
        }
    }
    return marks;
}

// Per paragraph: its number as shown and its level.
std::vector<std::string> Numbers(TRtRTFText& t) {
    t.UpdateNumbering();
    std::vector<std::string> numbers;
    for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
        TRtRTFNumberingStyle* style = nullptr;
        const std::string text = t.GetNumberText(p, style);
        numbers.push_back(style ? text + "/" + std::to_string(p->numberLevel) : "");
    }
    return numbers;
}

template <typename Value>
std::vector<Value> EachParagraph(const TRtRTFText& t, const std::function<Value(const TParagraph&)>& value) {
    std::vector<Value> values;
    for (const TParagraph* p = t.FirstPar(); p; p = p->next) values.push_back(value(*p));
    return values;
}

// The sides of a paragraph's border: left, top, right and bottom, each as
// its kind of line (s single, d double, . dotted), width in twips, spacing
// in points and colour, "-" for a side without a line.
std::vector<std::string> BorderSides(const TRtRTFText& t, const TParagraph& p) {
    std::vector<std::string> sides;
    for (int side = 0; side < 4; ++side) {
        const TBorderBlock& b = p.border;
        if (!b.Shows(side)) {
            sides.push_back("-");
            continue;
        }
        const uint16_t kind = b.Kind(side);
        const std::string line = kind & bfDouble ? "d" : kind & bfDotted ? "." : "s";
        char color[8];
        std::snprintf(color, sizeof color, "%06x", unsigned(t.Header().Colors[b.colors[side]].Rgb()));
        sides.push_back(line + "/" + std::to_string(b.Width(side)) + "/" + std::to_string(b.Spacing(side)) + "/" +
                        (b.colors[side] ? color : "auto"));
    }
    return sides;
}

// Per object of the body: a field's name and what it shows, or an object's size in twips.
std::vector<std::string> Objects(TRtRTFText& t) {
    std::vector<std::string> objects;
    for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                const TAttr a = t.GetAttr(l, int32_t(i));
                const TTextObj* ref = a.Has(afsIsObject) ? t.ObjRefs().GetItem(a.reference) : nullptr;
                if (!ref || !ref->object) continue;
                if (auto* field = dynamic_cast<TRtObjectField*>(ref->object)) {
                    std::string shown;
                    field->GetFieldText(false, shown);
                    objects.push_back(field->FieldName + "=" + shown);
                } else {
                    objects.push_back(std::to_string(ref->width) + "x" + std::to_string(ref->height));
                }
            }
        }
    }
    return objects;
}

}  // namespace

// The texts of the headers and footers, their paragraphs joined by "|".
std::vector<std::string> HeaderTexts(TRtRTFText& t) {
    std::vector<std::string> texts;
    for (const auto& item : t.HeaderFooters().Items()) {
        std::string text;
        for (const TParagraph* p = item->Paragraphs(); p; p = p->next) text += (p == item->Paragraphs() ? "" : "|") + TRtRTFText::ParagraphString(p);
        texts.push_back(text);
    }
    return texts;
}

// What each field of the body shows, as the editor shows it: the letters of
// a result of several scripts or of none the field's code page holds (a
// check box's box) as they are, others in the code page of its font.
std::vector<std::u16string> FieldsShow(TRtRTFText& t) {
    std::vector<std::u16string> shown;
    for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                const TAttr a = t.GetAttr(l, int32_t(i));
                const TTextObj* ref = a.Has(afsIsObject) ? t.ObjRefs().GetItem(a.reference) : nullptr;
                auto* field = ref ? dynamic_cast<TRtObjectField*>(ref->object) : nullptr;
                if (!field) continue;
                std::string text;
                field->GetFieldText(false, text);
                const int32_t charset = t.Header().Fonts[a.font].charset;
                shown.push_back(field->ShowsWideResult(text) ? field->ResultWide
                                                             : CharsetToWide(text, uint8_t(std::max(0, charset))));
            }
        }
    }
    return shown;
}

// Texts as other word processors write them read as they mean them, and our
// writing of them reads back so (as other readers read it: `written`).
// An 8 by 8 pixel PNG picture in hex.
const std::string kSmallPng =
    "89504e470d0a1a0a0000000d49484452000000080000000808020000004b6d29dc0000001a49444154789c63f88f044ec8c9c1110315259039"
    "c88aa82801002576802164312ace0000000049454e44ae426082";

TEST(RtfReader, OtherWordProcessorsTextsReadAsTheyMeanThem) {
    struct TCase {
        std::string rtf;
        std::function<void(TRtRTFText&)> shows;
        const char* written = "";
    };
    const auto size = [](const TAttr& a) { return std::to_string(a.size); };
    const auto bold = [](const TAttr& a) { return std::string(a.Has(afsBold) ? "b" : ""); };
    const auto cellWidth = [](const TParagraph& p) { return p.IsCell() && p.extra ? int(p.extra->width) : -1; };
    // What fpdoc writes: a heading after a table, then paragraphs that keep its "\intbl".
    const std::string afterTable = "Vorher.|Name|Seite||1.2 \xdc" "berblick|Die Unit beschreibt B\xf6gen.|Zweiter Absatz.|Danach.|";
    const TCase cases[] = {
        // A row without cell edges shares the text's width among its cells;
        // text after the row that no \cell ends is no cell, an empty
        // paragraph after it none of the heading's lines.
        {FixtureBytes("table-row-without-cell-edges.rtf"),
         [&](TRtRTFText& t) {
             EXPECT_EQ(TextOf(t), afterTable);
             EXPECT_EQ(EachParagraph<int>(t, cellWidth), (std::vector<int>{-1, 128, 127, -1, -1, -1, -1, -1, -1}));
             EXPECT_EQ(Runs(t, 4, bold), "b{1.2 \xdc" "berblick}");
             EXPECT_EQ(Runs(t, 5, bold), "Die Unit beschreibt B\xf6gen.");
         }},
        {FixtureBytes("text-after-a-row-that-keeps-intbl.rtf"),
         [&](TRtRTFText& t) {
             EXPECT_EQ(TextOf(t), afterTable);
             EXPECT_EQ(EachParagraph<int>(t, cellWidth), (std::vector<int>{-1, 128, 127, -1, -1, -1, -1, -1, -1}));
         }},
        // A cell of several paragraphs in a row that repeats no row definition stays one cell.
        {"{\\rtf1\\trowd\\cellx2000\\cellx4000\\intbl A\\cell B\\cell\\row\\intbl C1\\par C2\\cell D\\cell\\row"
         "\\pard Nach\\par}",
         [&](TRtRTFText& t) {
             EXPECT_EQ(TextOf(t), "A|B|C1\nC2|D|Nach|");
             EXPECT_EQ(EachParagraph<int>(t, cellWidth), (std::vector<int>{128, 127, 128, 127, -1, -1}));
         }},
        // A footnote names a letter of the text as its mark only where its
        // text repeats it; one that names no mark (as linuxdoc's WinHelp
        // guide writes its topics) is numbered, as LibreOffice numbers it,
        // and takes no letter.
        {FixtureBytes("footnotes-that-name-no-mark.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(TextOf(t), "Einleitung#*$*|Text mit Fu\xdfnote* und weiter.|");
             EXPECT_EQ(NoteMarks(t), "###");
             EXPECT_EQ(FootnoteTexts(t), (std::vector<std::u16string>{u"TOC_0", u"Einleitung", u"Ohne Zeichen."}));
         },
         "Fu\\'dfnote{\\cs16\\super \\chftn{\\footnote"},
        // A bullet by its code where the list names a font of the symbol
        // charset (LibreOffice's "\u8226" in OpenSymbol) is that letter, in
        // the paragraph's font, not the symbol font's sign of its byte.
        {FixtureBytes("bullets-by-code-in-a-symbol-font.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(Numbers(t), (std::vector<std::string>{"", "\x95/1", "\x95/1", ""}));
             TRtRTFNumberingStyle* style = nullptr;
             t.GetNumberText(t.ParagraphByIndex(1), style);
             ASSERT_NE(style, nullptr);
             EXPECT_EQ(style->Font, "");
         }},
        {"{\\rtf1\\ansi Stern{\\super *}{\\footnote{\\super *} Mit Stern.} Zahl{\\footnote{\\super\\chftn} Gez\\'e4hlt.} "
         "Leer{\\footnote} Ende\\par{\\footnote Vorne.}x\\par}",
         [](TRtRTFText& t) {
             EXPECT_EQ(TextOf(t), "Stern* Zahl* Leer* Ende|*x|");
             EXPECT_EQ(NoteMarks(t), "*###");
             EXPECT_EQ(FootnoteTexts(t), (std::vector<std::u16string>{u"Mit Stern.", u"Gez\u00e4hlt.", u"", u"Vorne."}));
         }},
        // The letter before a note is its mark where the note's text repeats
        // it first and the one or the other is raised (LibreOffice writes a
        // mark of its own "{\super *{\*\footnote * ...}}", WordPerfect the
        // repetition raised); repeated in plain letters it stays in both
        // texts, and the note is numbered, as LibreOffice reads it.
        {"{\\rtf1\\ansi Hoch{\\super *{\\*\\footnote * Oben.}} Fu\\'dfnote{\\footnote erst sp\\'e4ter.} "
         "Menge 3{\\footnote{\\super 3} St\\'fcck.}\\par}",
         [](TRtRTFText& t) {
             EXPECT_EQ(TextOf(t), "Hoch* Fu\xdfnote* Menge 3|");
             EXPECT_EQ(NoteMarks(t), "*#3");
             EXPECT_EQ(FootnoteTexts(t),
                       (std::vector<std::u16string>{u"Oben.", u"erst sp\u00e4ter.", u"St\u00fcck."}));
         }},
        // A list level without a number (so every heading of an outline) shows none.
        {FixtureBytes("list-level-without-a-number.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(Numbers(t), (std::vector<std::string>{"/1", "", ""}));
             TRtRTFNumberingStyle* style = nullptr;
             t.GetNumberText(t.FirstPar(), style);
             ASSERT_NE(style, nullptr);
             EXPECT_EQ(style->Style, rt_none);
         },
         "\\levelnfc255"},
        // LibreOffice's outline heading and list item followed by nothing keep it, in the editor and written.
        {FixtureBytes("list-number-followed-by-nothing.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(Numbers(t), (std::vector<std::string>{"/1", "1./1", "", ""}));
             EXPECT_EQ(Kept(t).numbering.at(1), "6[|.]/0/0/1/0~2");
         },
         "{\\listtext\\f0 1.}"},
        // Text that names no font is in the font "\\deff" names; where the header names none, in the face
        // RTF's readers give it (LibreOffice its Liberation Serif), not the font table's first (linuxdoc-tools).
        {FixtureBytes("text-after-plain-without-a-default-font.rtf"),
         [](TRtRTFText& t) {
             const auto face = [&t](const TAttr& a) { return t.Header().Fonts[a.font].name; };
             EXPECT_EQ(Runs(t, 0, face), "Helvetica{Etiketten}");
             EXPECT_EQ(Runs(t, 1, face), "Times New Roman{Ein kleines St\xfc" "ck Papier: }Courier{lpstat -p}Times New Roman{.}");
         },
         "\\froman\\fcharset0 Times New Roman;"},
        {"{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}\\plain a{\\f0 b}\\plain c\\par"
         "\\pard\\plain d\\par}",
         [](TRtRTFText& t) {
             const auto face = [&t](const TAttr& a) { return t.Header().Fonts[a.font].name; };
             EXPECT_EQ(Runs(t, 0, face), "Courier New{a}Arial{b}Courier New{c}");
             EXPECT_EQ(Runs(t, 1, face), "Courier New{d}");
         }},
        // A symbol font that the file names the ANSI charset (as LibreOffice names Symbol and Wingdings) keeps it:
        // its "\\'b7" is the middle dot; the glyphs it gives by their codes (U+F020 to U+F0FF) are its glyphs.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\froman\\fcharset0 Liberation Serif;}{\\f1\\fdecor\\fcharset0 Symbol;}}"
         "\\f0 A {\\f1 \\'b7} B {\\f1\\u61537\\'3f}\\par}",
         [](TRtRTFText& t) { EXPECT_EQ(ShownText(t), u"A \u00b7 B \uf061||"); },
         "\\fcharset0 Symbol;"},
        // What a footnote holds stays in it: the text of a link as text, typographic characters.
        {FixtureBytes("link-inside-a-footnote.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(TextOf(t), "Text* after.|");
             EXPECT_EQ(FootnoteTexts(t), std::vector<std::u16string>{u"Note with link."});
         }},
        {"{\\rtf1\\ansi a{\\footnote \\lquote x\\rquote\\endash y{\\*\\fldinst{PAGE}}{\\*\\bkmkstart z}}\\par}",
         [](TRtRTFText& t) {
             EXPECT_EQ(TextOf(t), "a*|");
             EXPECT_EQ(FootnoteTexts(t), std::vector<std::u16string>{u"\u2018x\u2019\u2013y"});
         }},
        // A link keeps its text and target whatever words its result holds: a style's here.
        {FixtureBytes("link-result-with-a-paragraph-style.rtf"),
         [](TRtRTFText& t) {
             const auto link = [](const TAttr& a) { return a.Has(afsHyperLink) ? "L" : a.Has(afsHidden) ? "H" : ""; };
             EXPECT_EQ(Runs(t, 0, link), "See L{link text}H{https://example.org/x} end.");
         }},
        // A page break before a paragraph is the editor's page break, and ends with its paragraph.
        {FixtureBytes("page-break-before-a-paragraph.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(EachParagraph<bool>(t, [](const TParagraph& p) { return p.Has(pfPageBreak); }),
                       (std::vector<bool>{false, true, false}));
         },
         "\\pard\\pagebb\\ql"},
        // Cells whose paragraphs stand in groups of their own keep their alignment, and no line break at their end.
        {FixtureBytes("cells-whose-paragraphs-are-groups.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(TextOf(t), "centred|right|centred2|right2|after|");
             EXPECT_EQ(EachParagraph<int>(t, [](const TParagraph& p) { return p.align; }),
                       (std::vector<int>{paralCenter, paralRight, paralCenter, paralRight, paralLeft, paralLeft}));
         }},
        // Text that names no size is in RTF's default size.
        {FixtureBytes("text-without-a-size.rtf"), [&](TRtRTFText& t) { EXPECT_EQ(Runs(t, 0, size), "12{no size given}"); },
         "\\plain\\f0\\fs24 no size given"},
        // Beside a list reference the old-style numbering group is the copy for older readers.
        {FixtureBytes("list-reference-beside-old-style-numbering.rtf"),
         [](TRtRTFText& t) { EXPECT_EQ(Numbers(t), (std::vector<std::string>{"\x95/1", "-/2", "\x95/1", "", ""})); }},
        // East Asian letters take the bold and size given for them, the others theirs.
        {FixtureBytes("east-asian-bold-and-size.rtf"),
         [&](TRtRTFText& t) {
             const auto look = [&](const TAttr& a) { return (a.Has(afsBold) ? "b" : "") + size(a); };
             EXPECT_EQ(Runs(t, 0, look), "b16{\xb1\xea\xc7\xa9}b12{ bold}");
         }},
        // ... also as the bytes of a double-byte code page, the second byte of a letter in ASCII's range.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset128 MS Mincho;}}\\f1\\fs20{\\dbch\\ab\\afs28 \\'93\\'fa\\'96\\'7b}x\\par}",
         [&](TRtRTFText& t) {
             const auto look = [&](const TAttr& a) { return (a.Has(afsBold) ? "b" : "") + size(a); };
             EXPECT_EQ(Runs(t, 0, look), "b14{\x93\xfa\x96\x7b}10{x}");
         }},
        // The distance of headers and footers from the page's edge, in the words other readers know.
        {FixtureBytes("header-and-footer-distance.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(t.Header().MarginHeader(), 1134);
             EXPECT_EQ(t.Header().MarginFooter(), 850);
         },
         "\\headery1134\\footery850"},
        // A tab stop stands where it was set, not on the ruler's steps.
        {FixtureBytes("right-tab-with-a-dot-leader.rtf"),
         [](TRtRTFText& t) {
             const TRtTabSlot* tab = nullptr;
             for (int slot = 0; slot < kTabSlots; ++slot) {
                 if (t.FirstPar()->tabs & (uint64_t(1) << slot)) tab = &t.Header().Tabs[size_t(slot)];
             }
             ASSERT_NE(tab, nullptr);
             EXPECT_EQ(tab->position, 6236);
             EXPECT_EQ(tab->kind, 1);
         },
         "\\tqr\\tx6236"},
        // Underlines of other kinds are underlines, a double strike a strike.
        {FixtureBytes("character-formats-beyond-bold-and-italic.rtf"),
         [](TRtRTFText& t) {
             const auto line = [](const TAttr& a) { return a.Has(afsUnderline) ? "u" : a.Has(afsStrikeOut) ? "s" : ""; };
             EXPECT_EQ(Runs(t, 0, line),
                       "a smallcaps allcaps double u{dotted} u{words only} s{dstrike} spaced outline shadow hidden raised z");
         }},
        // "\\ulnone" ends an underline of every kind, the double one (a link here) too, as WordPad
        // writes it; lowered after raised is lowered alone.
        {FixtureBytes("double-underline-ended-by-ulnone.rtf"),
         [](TRtRTFText& t) {
             const auto look = [](const TAttr& a) {
                 return a.Has(afsHyperLink) ? "L" : a.Has(afsUnderline) ? "u" : a.Has(afsSuper) ? "^" : a.Has(afsSub) ? "_" : "";
             };
             EXPECT_EQ(Runs(t, 0, look), "L{double} plain u{dotted} plain u{wave} plain u{single} plain");
             EXPECT_EQ(Runs(t, 1, look), "m^{2 and H}_{2O} normal");
         },
         "{\\plain\\f0\\fs24\\sub 2O}"},
        // A locked field keeps the result it has, and is written locked with it.
        {FixtureBytes("locked-date-field.rtf"),
         [](TRtRTFText& t) { EXPECT_EQ(Objects(t), std::vector<std::string>{"DATE=2024-02-29"}); },
         "{\\field\\fldlock{\\*\\fldinst{DATE "},
        {FixtureBytes("locked-date-field-with-a-weekday.rtf"),
         [](TRtRTFText& t) { EXPECT_EQ(Objects(t), std::vector<std::string>{"DATE=Thursday, 29 February 2024"}); },
         "{\\fldrslt{Thursday, 29 February 2024}}}"},
        // ... and the language of its paragraph, in which other readers read its result again as a date.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\lang1031 Hamburg, {\\field\\fldlock{\\*\\fldinst DATE "
         "\\\\@\"M.d.yy\"}{\\fldrslt 15.03.24}}\\par}",
         [](TRtRTFText& t) { EXPECT_EQ(Objects(t), std::vector<std::string>{"DATE=15.03.24"}); },
         "\\lang1031 \\plain\\f0\\fs24 Hamburg, {\\field\\fldlock\\lang1031{\\*\\fldinst{DATE "},
        // A field whose result is empty shows nothing, as in LibreOffice (not its name in angle
        // brackets, which a field given no result shows), and is written with an empty result.
        {FixtureBytes("field-with-an-empty-result.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(TextOf(t), "By \x01 and \x01.|");
             EXPECT_EQ(Objects(t), (std::vector<std::string>{"AUTHOR=", "REF=Introduction"}));
         },
         "{\\*\\fldinst{AUTHOR}}{\\fldrslt }}"},
        // A reference to a bookmark is a field with the result the file gives it, which shows nothing
        // without one, as in LibreOffice; LibreOffice counts both references in our writing.
        {FixtureBytes("cross-reference-fields.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(TextOf(t), "Ziel \x02Sprungziel\x03. Verweis \x01. Mit Ergebnis \x01. Autor \x01.|");
             EXPECT_EQ(Objects(t), (std::vector<std::string>{"REF=", "REF=Sprungziel", "AUTHOR="}));
         },
         "Verweis {\\field{\\*\\fldinst{REF Marke \\\\h}}{\\fldrslt }}. Mit Ergebnis {\\field{\\*\\fldinst{REF Marke "
         "\\\\h}}{\\fldrslt{Sprungziel}}}"},
        // A column break in a page of one column starts the next page there, and is written so.
        {FixtureBytes("column-break-in-a-paragraph.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(TextOf(t), "Spalte eins|nach Spaltenumbruch.|");
             EXPECT_TRUE(t.FirstPar()->next->Has(pfPageBreak));
         },
         "\\pard\\pagebb"},
        // A picture in a shape, also in a field that holds the shape, is a picture.
        {FixtureBytes("picture-in-a-shape-field.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(TextOf(t), "A \x01 B|");
             EXPECT_EQ(Objects(t), std::vector<std::string>{"240x240"});
         },
         "\\picwgoal240\\pichgoal240"},
        {FixtureBytes("picture-in-a-shape-picture-group.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(TextOf(t), "A \x01 B|");
             EXPECT_EQ(Objects(t), std::vector<std::string>{"240x240"});
         },
         "\\pngblip"},
        // ... sized as the shape where the picture gives no size.
        {"{\\rtf1 a{\\shp{\\*\\shpinst\\shpleft100\\shptop0\\shpright1540\\shpbottom720{\\sp{\\sn fillBlip}{\\sv "
         "{\\pict\\pngblip " + kSmallPng + "}}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " + kSmallPng + "}}}}}b\\par}",
         [](TRtRTFText& t) {
             EXPECT_EQ(TextOf(t), "a\x01" "b|");
             EXPECT_EQ(Objects(t), std::vector<std::string>{"1440x720"});
         }},
        // A text box's text stands where the box stands, as paragraphs.
        {FixtureBytes("text-box-in-a-shape-field.rtf"),
         [](TRtRTFText& t) { EXPECT_EQ(TextOf(t), "Body |Call us on 0800 123 456.| text.|"); }},
        {FixtureBytes("text-box-shape.rtf"),
         [](TRtRTFText& t) { EXPECT_EQ(TextOf(t), "Body |Call us on 0800 123 456.| text.|"); }},
        // A picture's goal size scaled beyond the largest size is the largest size.
        {FixtureBytes("picture-goal-scaled-past-the-largest-size.rtf"),
         [](TRtRTFText& t) { EXPECT_EQ(Objects(t), std::vector<std::string>{"1x144000"}); }},
        {"{\\rtf1{\\pict\\picwgoal100\\picscalex2000\\pichgoal100\\picscaley5000 5d}}",
         [](TRtRTFText& t) { EXPECT_EQ(Objects(t), std::vector<std::string>{"2000x5000"}); }},
        // A section break that starts no new page ends its paragraph only; one at the text's end adds nothing.
        {FixtureBytes("continuous-sections-with-columns.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(TextOf(t), "One column.|Two columns, same page.|One column again, same page.|");
             EXPECT_EQ(EachParagraph<bool>(t, [](const TParagraph& p) { return p.Has(pfPageBreak); }),
                       (std::vector<bool>{false, false, false, false}));
         }},
        {FixtureBytes("continuous-section-break-at-the-end.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(EachParagraph<bool>(t, [](const TParagraph& p) { return p.Has(pfPageBreak); }),
                       std::vector<bool>(size_t(t.CountParagraphs()), false));
         }},
        {"{\\rtf1\\ansi a\\par\\sect\\sectd b\\par\\sect}",
         [](TRtRTFText& t) {
             EXPECT_EQ(TextOf(t), "a|b|");
             EXPECT_EQ(EachParagraph<bool>(t, [](const TParagraph& p) { return p.Has(pfPageBreak); }),
                       (std::vector<bool>{false, true, false}));
         },
         "\\page"},
        // The empty paragraph after a list's last item is no item of its own.
        {FixtureBytes("list-item-as-the-last-paragraph.rtf"),
         [](TRtRTFText& t) { EXPECT_EQ(Numbers(t), (std::vector<std::string>{"1./1", "2./1", ""})); }},
        // A list level whose text shows the numbers of the levels above shows them, also to other readers;
        // a level starts at its own start.
        {FixtureBytes("list-levels-with-the-numbers-above.rtf"),
         [](TRtRTFText& t) { EXPECT_EQ(Numbers(t), (std::vector<std::string>{"1./1", "1.1./2", "", ""})); },
         "{\\leveltext\\'04\\'00.\\'01.;}{\\levelnumbers\\'01\\'03;}"},
        // A list override marked ignorable (as Apache FOP writes it) names its list all the same.
        {FixtureBytes("list-override-marked-ignorable.rtf"),
         [](TRtRTFText& t) { EXPECT_EQ(Numbers(t), (std::vector<std::string>{"1. /1", ""})); },
         "{\\listtext\\f0 1. \\tab}\\ls1\\ilvl0"},
        // ... and a bullet whose level names no kind shows its bullet alone: its text has no place for a number.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list\\listsimple{\\listlevel\\levelindent0{\\leveltext"
         "\\'01\\u8226\\'3f}{\\levelnumbers}}\\listid7}}{\\*\\listoverridetable{\\*\\listoverride{\\listid7"
         "\\listoverridecount0\\ls3}}}\\pard\\ls3 Konto\\par}",
         [](TRtRTFText& t) { EXPECT_EQ(Numbers(t), (std::vector<std::string>{"\x95/1", ""})); }},
        // A paragraph names a list override by the number the override gives itself, not by its place.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
         "{\\levelnumbers\\'01;}}\\listid1}{\\list{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'02\\'00);}{\\levelnumbers\\'01;}}"
         "\\listid2}}{\\*\\listoverridetable{\\listoverride\\listid2\\listoverridecount0\\ls7}{\\listoverride\\listid1"
         "\\listoverridecount0\\ls3}}\\pard\\ls3 a\\par\\pard\\ls7 b\\par\\pard\\ls3 c\\par}",
         [](TRtRTFText& t) { EXPECT_EQ(Numbers(t), (std::vector<std::string>{"1./1", "a)/1", "2./1", ""})); }},
        {"{\\rtf1\\ansi{\\*\\listtable{\\list{\\listlevel\\levelnfc4\\levelstartat5{\\leveltext \\'02\\'00);}}"
         "{\\listlevel\\levelstartat3{\\leveltext \\'04(\\'00)\\'01;}}\\listid7}}"
         "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
         "\\pard\\ls1 a\\par\\pard\\ls1\\ilvl1 b\\par\\pard\\ls1\\ilvl1 c\\par\\pard\\ls1 d\\par\\pard\\ls1\\ilvl1 e\\par}",
         [](TRtRTFText& t) {
             EXPECT_EQ(Numbers(t), (std::vector<std::string>{"e)/1", "e)3/2", "e)4/2", "f)/1", "f)3/2", ""}));
         },
         "\\levelstartat5"},
        // An outline level that neither the outline table nor its paragraph's numbering group gives a
        // kind has none in RTF: its paragraphs are not numbered. A bullet after them keeps its bullet.
        {FixtureBytes("outline-levels-without-a-kind-then-a-bullet.rtf"),
         [](TRtRTFText& t) { EXPECT_EQ(Numbers(t), (std::vector<std::string>{"", "", "\x95/0", "", ""})); }},
        // ... levels that name one are numbered; the lists of ours are named by numbers that other readers
        // do not give the lists they make of numbering groups alone (1 and 2 in LibreOffice).
        {"{\\rtf\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}"
         "\\pard{\\*\\pn\\pnlvl1\\pndec{\\pntxta .}\\pnindent360}\\li360 Level one\\par"
         "\\pard{\\*\\pn\\pnlvl2\\pnlcltr{\\pntxta )}\\pnindent360}\\li720 Level two\\par"
         "\\pard{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb \\'95}}\\fi-360\\li720 Bullet item\\par"
         "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}Body\\par\\pard Plain.\\par}",
         [](TRtRTFText& t) { EXPECT_EQ(Numbers(t), (std::vector<std::string>{"1./1", "a)/2", "\x95/0", "1./0", "", ""})); },
         "\\listoverridecount0\\ls3}"},
        // Hebrew letters take the bold given for right-to-left letters, and other readers are told it.
        {FixtureBytes("hebrew-bold-by-its-own-word.rtf"),
         [](TRtRTFText& t) {
             const auto bold = [](const TAttr& a) { return a.Has(afsBold) ? "b" : ""; };
             EXPECT_EQ(Runs(t, 0, bold), "\xf9\xec\xe5\xed b{\xf2\xe5\xec\xed}");
         },
         "\\rtlch\\ab\\afs24\\ltrch"},
        // A tab stop at the right margin stays there.
        {FixtureBytes("tab-stop-at-the-right-margin.rtf"),
         [](TRtRTFText& t) {
             const uint64_t tabs = t.FirstPar()->tabs;
             ASSERT_EQ(std::popcount(tabs), 1);
             EXPECT_EQ(t.Header().Tabs[size_t(std::countr_zero(tabs))].position, 9638);
         },
         "\\tqr\\tx9638"},
        // A style number that the text does not define names no style and marks nothing.
        {FixtureBytes("contextual-spacing-with-an-undefined-style.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(EachParagraph<bool>(t, [](const TParagraph& p) { return p.Has(pfContentsEntry) || p.style; }),
                       (std::vector<bool>{false, false, false}));
         }},
        // The page is the first section's, not the last's.
        {FixtureBytes("landscape-second-section.rtf"),
         [](TRtRTFText& t) {
             EXPECT_FALSE(t.Header().Landscape());
             EXPECT_EQ(t.Header().PageWidth(), 11906);
             EXPECT_EQ(t.Header().PageHeight(), 16838);
         },
         "\\paperw11906\\paperh16838"},
        // Vietnamese letters that their code page spells as a letter and a tone mark
        // keep both in a Vietnamese variant of the font, and are written as the letters they are.
        {FixtureBytes("vietnamese-letters-with-two-marks.rtf"),
         [](TRtRTFText& t) {
             const QString shown = QString::fromStdU16String(ShownText(t)).normalized(QString::NormalizationForm_C);
             EXPECT_EQ(shown.toStdString(), "Tiếng Việt: người, cảm ơn||");
         },
         "\\uc2\\u7871\\'ea\\'ec"},
        // ... also where the letter's two bytes stand in two lines of its paragraph.
        {FixtureBytes("vietnamese-letter-across-short-lines.rtf"),
         [](TRtRTFText& t) {
             const QString shown = QString::fromStdU16String(ShownText(t)).normalized(QString::NormalizationForm_C);
             EXPECT_EQ(shown.toStdString(), "|" + std::string(56, 'x') + "Ố||");
         },
         "\\uc2\\u7888\\'d4\\'ec"},
        // Thai letters by code in a Western font, as LibreOffice writes Thai, keep their letters in a
        // Thai variant of the font, and are written as the letters they are.
        {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Tahoma;}}\n\\pard\\f0 \\u3651?\\u3610? A\\par}",
         [](TRtRTFText& t) { EXPECT_EQ(ShownText(t), u"\u0E43\u0E1A A||"); },
         "\\u3651\\'e3\\u3610\\'ba"},
        // A cell that no \\cell ends before text outside the table (after a table inside it) keeps its text.
        {FixtureBytes("text-after-a-nested-table-while-its-cell-is-open.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(TextOf(t), "a|Inner:\ni1\ti2|After.|x|y|End.|");
             EXPECT_EQ(EachParagraph<bool>(t, [](const TParagraph& p) { return p.IsCell(); }),
                       (std::vector<bool>{true, true, false, true, true, false, false}));
         },
         "Inner:\\line i1\\tab i2\\cell}\\row}"},
        // A footnote keeps its paragraphs apart, as lines of its text.
        {FixtureBytes("footnote-of-two-paragraphs.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(FootnoteTexts(t), std::vector<std::u16string>{u"First paragraph.\nSecond paragraph."});
         },
         "First paragraph.\\par Second paragraph."},
        {"{\\rtf1\\ansi a{\\footnote \\par x\\line y\\par}\\par}",
         [](TRtRTFText& t) { EXPECT_EQ(FootnoteTexts(t), std::vector<std::u16string>{u"x\ny"}); }},
        // A black background is black, not the automatic colour (which is none).
        {FixtureBytes("black-character-background.rtf"),
         [](TRtRTFText& t) {
             const auto back = [&t](const TAttr& a) {
                 return a.backColor == 0 ? "none" : t.Header().Colors[a.backColor].Rgb() == 0 ? "black" : "other";
             };
             EXPECT_EQ(Runs(t, 0, back), "black{white on black}");
         },
         "\\highlight"},
        // The no-break space as word processors write it keeps its words apart.
        {FixtureBytes("no-break-space-as-a-control-symbol.rtf"),
         [](TRtRTFText& t) { EXPECT_EQ(TextOf(t), "10\xa0kg and Mr.\xa0Smith|"); }, "10\\'a0kg"},
        // Letters named by control words are those letters where the font's code
        // page holds them, else the nearest: a hyphen, a blank.
        {FixtureBytes("letters-named-by-control-symbols.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(TextOf(t), "bullet[\x95] lquote[\x91] rquote[\x92] ldbl[\x93] rdbl[\x94] emdash[\x97] endash[\x96] "
                                  "emspace[ ] enspace[ ] qmspace[ ] nbsp[\xa0] nbhy[-] shy[] zwj[] zwnj[] ltr[] rtl[] zwbo[] "
                                  "zwnbo[]|");
         },
         "emdash[\\'97] endash[\\'96]"},
        // Text a tracked revision deleted is not read: its words, paragraph ends, fields, notes and
        // pictures; a bookmark in it stays. Inserted text stays as it is.
        {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Liberation Serif;}}{\\*\\revtbl{Unknown;}{Frank Editor;}}\n"
         "\\pard\\plain\\f0\\fs24 All {\\deleted\\revauth1\\revdttm-1480361344 obsolete }terms stay in force.\\par\n"
         "\\pard\\plain\\f0\\fs24 The supplier delivers the {\\revised\\revauth1\\revdttm-1480361344 revised }goods"
         "{\\deleted  at once\\par{\\field{\\*\\fldinst{PAGE}}{\\fldrslt 3}}{\\*\\bkmkstart b}{\\*\\bkmkend b}\\chdate{\\footnote note}"
         "{\\pict\\pngblip\\picw8\\pich8 " + kSmallPng + "}{\\plain ,} daily}.\\par}",
         [](TRtRTFText& t) {
             EXPECT_EQ(TextOf(t), "All terms stay in force.|The supplier delivers the revised goods\x02\x03,.|");
             EXPECT_TRUE(FootnoteTexts(t).empty());
             EXPECT_TRUE(Objects(t).empty());
         },
         "All terms stay in force.\\par"},
        // Spaces and hyphens that no code page holds read as the nearest letter the font has,
        // a zero-width space as none, never as the "?" the file gives for them.
        {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Liberation Serif;}}\n"
         "\\pard\\plain\\f0\\fs24 Jean\\_Paul, e\\u8209\\'2dmail, 10\\u8239\\'3f000, long\\u8203\\'3fword, "
         "a\\u8201?b\\u8202?c\\u8199?d\\u8196?e.\\par}",
         [](TRtRTFText& t) { EXPECT_EQ(TextOf(t), "Jean-Paul, e-mail, 10\xa0" "000, longword, a b c d e.|"); },
         "10\\'a0000, longword, a b c d e."},
        // A picture anchored beside the text (a shape given a wrapping) stands beside its paragraph where
        // the shape is: measured from the margin (a place on the page loses the margin) and the
        // paragraph's top (a place from the page's top is at it), with the text through it, beside it
        // on the side given or on either side. A shape without a wrapping stays in the line.
        {"{\\rtf1\\ansi\\margl1134 \\pard A{\\field{\\*\\fldinst SHAPE }{\\fldrslt{\\shp{\\*\\shpinst\\shpleft6236\\shptop170"
         "\\shpright8502\\shpbottom1512\\shpwr3\\shpbxignore\\shpbyignore{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn posrelh}"
         "{\\sv 3}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw8\\pich8 " + kSmallPng + "}}}}}}}"
         "{\\shp{\\*\\shpinst\\shpleft2000\\shptop300\\shpright3000\\shpbottom1300\\shpwr2\\shpwrk1\\shpbxpage\\shpbypage"
         "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw8\\pich8 " + kSmallPng + "}}}}}"
         "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright500\\shpbottom500\\shpwr4\\shpwrk2{\\sp{\\sn pib}{\\sv "
         "{\\pict\\pngblip\\picw8\\pich8 " + kSmallPng + "}}}{\\sp{\\sn posrelv}{\\sv 1}}}}"
         "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright500\\shpbottom500{\\sp{\\sn pib}{\\sv "
         "{\\pict\\pngblip\\picw8\\pich8 " + kSmallPng + "}}}}}B\\par}",
         [](TRtRTFText& t) {
             EXPECT_EQ(TextOf(t), "A\x01\x01\x01\x01" "B|");
             std::vector<std::string> placed;
             const TLine* line = t.FirstPar()->firstLine;
             for (int32_t i = 1; i <= 4; ++i) {
                 const TTextObj* ref = t.ObjRefs().GetItem(t.GetAttr(line, i).reference);
                 ASSERT_NE(ref, nullptr);
                 placed.push_back(ref->kind == tokParRelative ? "beside " + std::to_string(ref->x) + "," + std::to_string(ref->y) +
                                                                    " wrap " + std::to_string(ref->wrap) + " " +
                                                                    std::to_string(ref->width) + "x" + std::to_string(ref->height)
                                                              : "in line");
             }
             EXPECT_EQ(placed, (std::vector<std::string>{"beside 6236,170 wrap 3 2266x1342", "beside 866,0 wrap 2 1000x1000",
                                                         "beside 0,0 wrap 1 500x500", "in line"}));
         },
         "\\ppar\\relx6236\\rely170\\picwrap3"},
        // Word processors give every item of a list the list's start number: the items count on from it,
        // and a start number of their own still starts them there.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard{\\pntext 3.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart3{\\pntxta .}}\\f0 One\\par"
         "{\\pntext 4.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart3{\\pntxta .}}Two\\par"
         "{\\pntext 9.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart9{\\pntxta .}}Nine\\par"
         "{\\pntext 10.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart9{\\pntxta .}}Ten\\par\\pard End\\par}",
         [](TRtRTFText& t) {
             const std::vector<std::string> numbers = Numbers(t);
             ASSERT_EQ(numbers.size(), 6u);
             for (size_t i = 0; i < 4; ++i) EXPECT_EQ(numbers[i].substr(0, numbers[i].find('/')), (std::vector<std::string>{"3.", "4.", "9.", "10."}[i]));
         }},
        // A style based on a bordered one has its border unless it names a side, a box or none of its own;
        // a width alone names none. A paragraph that says none has none, whatever its style gives.
        {FixtureBytes("styles-based-on-a-bordered-style.rtf"),
         [](TRtRTFText& t) {
             const auto frame = [](const TParagraph& p) {
                 return p.border.flags & bfOn ? "box/" + std::to_string(p.border.width) : std::string("none");
             };
             EXPECT_EQ(EachParagraph<std::string>(t, frame),
                       (std::vector<std::string>{"box/10", "box/10", "none", "none", "none"}));
         },
         "\\brdrnone\\sbasedon1 Plain;}"},
        // A style gives the look it defines and leaves the rest of the look in force, which "\\pard" keeps
        // (a heading of OpenJade's after its bold title).
        {FixtureBytes("heading-style-after-a-bold-title.rtf"),
         [](TRtRTFText& t) {
             const auto look = [&t](const TAttr& a) {
                 return t.Header().Fonts[a.font].name + "/" + std::to_string(a.size) + (a.Has(afsBold) ? "b" : "");
             };
             EXPECT_EQ(Runs(t, 1, look), "Arial/17b{1. Heading}");
             EXPECT_EQ(t.FirstPar()->next->spaceBefore, 259);
         },
         "\\fs34\\b 1. Heading\\par"},
        // ... what a style gives, also through the style it is based on, holds over the look in force but
        // for the look the text gave since its last "\\plain" (LibreOffice: B in Arial, 17 pt, bold, italic
        // and underlined; C, given bold and 10 pt before its style in a group, as doxygen writes a warning's
        // text, 10 pt, bold and italic, in the face of text that names no font where the header names no
        // "\\deff": LibreOffice's Liberation Serif, our Times New Roman).
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}{\\f1 Arial;}}{\\stylesheet{\\s1\\i\\fs28 Base;}{\\s2\\b0\\sbasedon1 Code;}}"
         "\\pard\\b\\ul\\fs34\\f1 A\\par\\pard\\s2 B\\par\\pard\\plain\\b\\fs20{\\s2 C}\\par}",
         [](TRtRTFText& t) {
             const auto look = [&t](const TAttr& a) {
                 return t.Header().Fonts[a.font].name + "/" + std::to_string(a.size) + (a.Has(afsBold) ? "b" : "") +
                        (a.Has(afsItalic) ? "i" : "") + (a.Has(afsUnderline) ? "u" : "");
             };
             EXPECT_EQ(Runs(t, 1, look), "Arial/17biu{B}");
             EXPECT_EQ(Runs(t, 2, look), "Times New Roman/10bi{C}");
         }},
        // A paragraph whose letters and properties stand in a group that ends before its "\\par" keeps them, and
        // the next paragraph has those in force after the group, as doxygen writes its text (LibreOffice: B
        // justified, C centred).
        {"{\\rtf1\\ansi\\pard\\qc A\\par{\\pard\\qj B}{\\par}C\\par}",
         [](TRtRTFText& t) {
             std::vector<int> aligns = EachParagraph<int>(t, [](const TParagraph& p) { return p.align; });
             aligns.resize(3);
             EXPECT_EQ(aligns, (std::vector<int>{paralCenter, paralBlock, paralCenter}));
         }},
        // Paragraph properties given since the last "\\pard" stay when a style number follows in a later
        // paragraph, as doxygen writes a heading after a list's text (LibreOffice: B indented by 360 twips and
        // justified, D as its style gives it, right-aligned).
        {"{\\rtf1\\ansi{\\stylesheet{\\fs20 Normal;}{\\s5\\qr Heading 5;}}"
         "\\pard\\li360\\qj A\\par\\s5 B\\par\\pard\\li360\\qj C\\par\\pard\\s5 D\\par}",
         [](TRtRTFText& t) {
             std::vector<std::string> props = EachParagraph<std::string>(t, [](const TParagraph& p) {
                 return std::to_string(p.leftIndent) + "/" + std::to_string(p.align);
             });
             props.resize(4);
             EXPECT_EQ(props, (std::vector<std::string>{"360/3", "360/3", "360/3", "0/2"}));
         }},
        // An entry of the style sheet without a name is no style: doxygen writes its page's measures so beside
        // its normal style (LibreOffice: A left-aligned).
        {"{\\rtf1\\ansi{\\stylesheet{\\fs20\\snext0 Normal;}{\\qc\\paperw11900}}\\pard\\s0 A\\par}",
         [](TRtRTFText& t) { EXPECT_EQ(t.FirstPar()->align, paralLeft); }},
        // Each side of a border has its own kind of line, width, colour and spacing, given after it (as
        // AbiWord writes every border), and is written so; Rgb() gives the colour as 0xBBGGRR.
        {FixtureBytes("box-of-four-sides-each-with-its-width.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(BorderSides(t, *t.FirstPar()), std::vector<std::string>(4, "s/10/2/0000ff"));
         },
         "\\brdrt\\brdrs\\brdrcf1\\brdrw10\\brsp40\\brdrl\\brdrs\\brdrcf1\\brdrw10\\brsp40\\brdrb"},
        {"{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;\\red0\\green255\\blue0;\\red0\\green0\\blue255;}"
         "\\pard\\brdrb\\brdrs\\brdrcf1\\brdrw20\\brsp40 \\brdrl\\brdrs\\brdrcf2\\brdrw20\\brsp28 "
         "\\brdrr\\brdrdot\\brdrcf1\\brdrw20\\brsp28 \\brdrt\\brdrdb\\brdrcf3\\brdrw40\\brsp80 Box\\par}",
         [](TRtRTFText& t) {
             EXPECT_EQ(BorderSides(t, *t.FirstPar()),
                       (std::vector<std::string>{"s/20/1/00ff00", "d/40/4/ff0000", "./20/1/0000ff", "s/20/2/0000ff"}));
         }},
        // ... where words after the last side are all a border gives, as the program's earlier writings give
        // them, they are every side's.
        {"{\\rtf1\\ansi\\pard\\brdrt\\brdrs\\brdrl\\brdrs\\brdrb\\brdrs\\brdrr\\brdrs\\brdrdot\\brdrw10\\brsp40 A\\par"
         "\\pard\\brdrt\\brdrdb\\brdrb\\brdrdb\\brdrw30 B\\par}",
         [](TRtRTFText& t) {
             EXPECT_EQ(BorderSides(t, *t.FirstPar()), std::vector<std::string>(4, "./10/2/auto"));
             EXPECT_EQ(BorderSides(t, *t.FirstPar()->next), (std::vector<std::string>{"-", "d/30/0/auto", "-", "d/30/0/auto"}));
         }},
        // A paragraph's own single border beside its style's double one: the style's border is not the
        // paragraph's, and our writing says which sides the paragraph has not.
        {FixtureBytes("style-double-border-beside-own-single-border.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(BorderSides(t, *t.FirstPar()), (std::vector<std::string>{"-", "s/0/0/auto", "-", "-"}));
         },
         "\\brdrb\\brdrnone\\brdrt\\brdrs "},
        // A style named in a group around the paragraph's end (as AbiWord ends every paragraph) leaves the
        // border and shading the paragraph gave itself before.
        {FixtureBytes("border-with-style-in-paragraph-end-group.rtf"),
         [](TRtRTFText& t) {
             const auto frame = [](const TParagraph& p) {
                 return p.border.flags & bfTop ? "top/" + std::to_string(p.border.width) : std::string("none");
             };
             EXPECT_EQ(EachParagraph<std::string>(t, frame), (std::vector<std::string>{"top/10", "none", "none"}));
         },
         "\\brdrt\\brdrs\\brdrw10\\brsp40"},
        {"{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s1 Body;}}\\pard\\cbpat1 Red{\\s1\\par}"
         "\\pard Plain\\par}",
         [](TRtRTFText& t) {
             const auto shading = [&t](const TParagraph& p) {
                 if (p.shadingPercent == 0) return std::string("none");
                 return std::to_string(t.Header().Colors[p.shadingColor].Rgb()) + "/" + std::to_string(p.shadingPercent);
             };
             EXPECT_EQ(EachParagraph<std::string>(t, shading), (std::vector<std::string>{"255/100", "none", "none"}));
         }},
        // A tab given as its byte (as enscript writes it) is a tab.
        {FixtureBytes("tab-given-as-its-byte.rtf"),
         [](TRtRTFText& t) { EXPECT_EQ(TextOf(t), "Preise|Milk\t20|Bread\t3,40\tAngebot|"); },
         "Milk\\tab 20"},
        // Text without a font table (as a spreadsheet puts cells on the clipboard) is in Arial, and named so.
        {FixtureBytes("cells-without-a-font-table.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(TextOf(t), "Artikel|Preis|K\xe4se|18,71");
             EXPECT_EQ(EachParagraph<std::string>(t, [&t](const TParagraph& p) {
                           return t.Header().Fonts[t.GetAttr(p.firstLine, 0).font].name;
                       }),
                       (std::vector<std::string>{"Arial", "Arial", "Arial", "Arial"}));
         },
         "{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"},
        // Form fields show their text, their list's choice and their box; their data is written back.
        {FixtureBytes("form-fields-of-three-kinds.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(FieldsShow(t), (std::vector<std::u16string>{u"Hans M\u00fcller", u"", u"\u25a0", u"\u25a1",
                                                                    u"gro\u00df", u"\u0141\u00f3d\u017a"}));
         },
         "{\\field{\\*\\fldinst{FORMDROPDOWN {\\*\\formfield{\\fftype2\\ffres25\\ffdefres1{\\*\\ffname Dropdown2}"
         "{\\*\\ffl Krak\\u243?w}{\\*\\ffl \\u321?\\u243?d\\u378?}}}}}{\\fldrslt{\\u321?\\'f3d\\u378?}}}"},
        {FixtureBytes("form-fields-of-three-kinds.rtf"), [](TRtRTFText&) {},
         "{\\field{\\*\\fldinst{FORMCHECKBOX {\\*\\formfield{\\fftype1\\ffres1\\fftypetxt0\\ffhps20\\ffdefres0"
         "{\\*\\ffname Check1}}}}}{\\fldrslt{}}}"},
        // An equation without a result shows the letters of its arguments, one with a result that.
        {FixtureBytes("equation-fields-without-a-result.rtf"),
         [](TRtRTFText& t) { EXPECT_EQ(FieldsShow(t), (std::vector<std::u16string>{u"1/3", u"a/b", u"x2", u"1,41"})); },
         "{\\field{\\*\\fldinst{EQ \\\\F(1,3)}}{\\fldrslt{1/3}}}"},
        // A ruby (a phonetic guide over Japanese letters) shows its base; the letters of its
        // instruction, beyond the font's code page too, are written by their codes, and no result,
        // which other readers would show beside the base they show.
        {FixtureBytes("ruby-text.rtf"),
         [](TRtRTFText& t) { EXPECT_EQ(FieldsShow(t), (std::vector<std::u16string>{u"\u6771\u4eac"})); },
         "(\\u12392?\\u12358?),\\u26481?\\u20140?)}}{\\fldrslt{}}}"},
        // An equation without a result in a Japanese font stays in that font; its result reads back in it.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 {\\field{\\*\\fldinst{EQ \\'ff}}{\\fldrslt }}\\par}",
         [](TRtRTFText& t) {
             EXPECT_EQ(t.Header().Fonts[t.GetAttr(t.FirstPar()->firstLine, 0).font].charset, 128);
             EXPECT_EQ(FieldsShow(t).size(), 1u);
         }},
        // The text of a drawn shape and of WordArt stands in a paragraph of its own where the shape
        // stands; a header that holds only a watermark keeps its word.
        {FixtureBytes("shape-text-and-a-watermark.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(TextOf(t), "Heute |Frisch gebacken!| und |Bio|Ende.|");
             EXPECT_EQ(HeaderTexts(t), std::vector<std::string>{"MUSTER"});
         },
         "{\\header \\pard\\ql \\plain\\f0\\fs24 MUSTER\\par"},
        // What a header holds after a text box stays in the header.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\header\\pard\\plain\\f0 A{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}"
         "{\\sv 202}}{\\shptxt Box\\par}}}B\\par}\\pard\\plain\\f0 Heute\\par}",
         [](TRtRTFText& t) {
             EXPECT_EQ(TextOf(t), "Heute|");
             EXPECT_EQ(HeaderTexts(t), std::vector<std::string>{"A|Box|B"});
         }},
        // The date word of a title page is a date field, shown in the program language's short form.
        {FixtureBytes("date-word-on-a-title-page.rtf"),
         [](TRtRTFText& t) {
             EXPECT_EQ(Objects(t).size(), 1u);
             EXPECT_EQ(Objects(t).at(0).substr(0, 5), "DATE=");
         },
         "{\\field{\\*\\fldinst{DATE \\\\@ \"dd.MM.yy\"}}"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.rtf);
        TRtfText first;
        first.Load(c.rtf);
        c.shows(first.text);
        const std::string rtf = ExpectStableRoundTrip(first);
        EXPECT_NE(rtf.find(c.written), rtf.npos) << rtf;
        TRtfText again;
        again.Load(rtf);
        c.shows(again.text);
    }
}

// An equation without a result shows the letters of its base: its switches,
// their options and its format switches ("\*") are none, a ruby (letters
// overstruck by a raised annotation) shows the letters under it. Our writing
// of it reads back alike.
TEST(RtfReader, EquationsWithoutAResultShowTheLettersOfTheirBase) {
    const struct {
        const char* instruction;
        std::u16string shows;
    } cases[] = {
        {"\\\\* jc0 \\\\* \"Font:MS Mincho\" \\\\* hps12 \\\\o(\\\\s\\\\up 11(\\u12392?\\u12358?),\\u26481?\\u20140?)",
         u"\u6771\u4eac"},
        {"\\\\o\\\\ad(\\\\s\\\\up8(ab),XY)", u"XY"},
        {"\\\\o(\\\\s\\\\up 4(a),\\\\s\\\\up 4(b))", u"a b"},
        {"\\\\o(=,/)", u"= /"},
        {"x\\\\s\\\\do 4(i)", u"xi"},
        {"\\\\a\\\\al\\\\co2(a,b,c,d)", u"a b c d"},
        {"\\\\r(3,x)", u"3 x"},
        {"\\\\b \\\\bc\\\\[ (x)", u"x"},
        {"\\\\l(1,2,3)", u"1 2 3"},
        {"\\\\x\\\\to\\\\bo(Box)", u"Box"},
        {"\\\\i\\\\su(1,5,k)", u"1 5 k"},
        {"\\\\f(1,3) \\\\* MERGEFORMAT", u"1/3"},
        // A letter that no code page holds, as a label prints it.
        {"\\\\f(2\\u8901?3,4)", u"2?3/4"},
        // Letters beyond the font's code page stay in the variant of the font that holds them, from the
        // first reading on (as latex2rtf writes Greek letters and signs).
        {"\\\\F(\\u945?,\\u946?) \\u8804? 1", u"\u03b1/\u03b2 \u2264 1"},
    };
    for (const auto& c : cases) {
        const std::string rtf = std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\field{\\*\\fldinst{ EQ ") +
                                c.instruction + "}}{\\fldrslt }}\\par}";
        SCOPED_TRACE(rtf);
        TRtfText first;
        first.Load(rtf);
        EXPECT_EQ(FieldsShow(first.text), std::vector<std::u16string>{c.shows});
        TRtfText again;
        again.Load(ExpectStableRoundTrip(first));
        EXPECT_EQ(FieldsShow(again.text), std::vector<std::u16string>{c.shows});
    }
}

// An equation's letters take the code page of the variant of its font that
// holds most of them whatever ends the field: its result, or another field
// that begins before it ends (our writing gives it a result). The letters of
// its instruction stay what they were when the field moves to that variant.
TEST(RtfReader, AnEquationsLettersTakeOneCodePageWhateverEndsItsField) {
    // Per field: what it shows, and its instruction's letters as its font reads them.
    const auto fields = [](TRtRTFText& t) {
        std::vector<std::u16string> found;
        const std::vector<std::u16string> shown = FieldsShow(t);
        for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
            for (uint32_t i = 0; i < p->firstLine->Length(); ++i) {
                const TAttr a = t.GetAttr(p->firstLine, int32_t(i));
                const TTextObj* ref = a.Has(afsIsObject) ? t.ObjRefs().GetItem(a.reference) : nullptr;
                const auto* field = ref ? dynamic_cast<const TRtObjectField*>(ref->object) : nullptr;
                if (!field) continue;
                const auto charset = uint8_t(std::max(0, t.Header().Fonts[a.font].charset));
                found.push_back(shown[found.size()] + u" | " +
                                (field->MaskWide.empty() ? CharsetToWide(field->FieldMask, charset) : field->MaskWide));
            }
        }
        return found;
    };
    const struct {
        const char* fields;
        std::vector<std::u16string> read;
    } cases[] = {
        {"{\\field{\\*\\fldinst EQ \\u949?\\u950?\\u951? \\u243?}{\\field{\\*\\fldinst EQ x}}}",
         {u"\u03b5\u03b6\u03b7 \u00f3 | \u03b5\u03b6\u03b7 \u00f3", u"x | x"}},
        {"{\\field{\\*\\fldinst EQ \\\\o(\\u243?,x)}{\\fldrslt \\u949?\\u950?\\u951?}}",
         {u"\u03b5\u03b6\u03b7 | \\o(\u00f3,x)"}},
    };
    for (const auto& c : cases) {
        const std::string rtf = std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ") + c.fields + "\\par}";
        SCOPED_TRACE(rtf);
        TRtfText first;
        first.Load(rtf);
        EXPECT_EQ(fields(first.text), c.read);
        TRtfText again;
        again.Load(ExpectStableRoundTrip(first));
        EXPECT_EQ(fields(again.text), c.read);
    }
}

// RTF gives text that names no size 12 points, after "\plain" and in a
// document read whole; text put in at a place takes the size there. "\fs0"
// and a character without a size are the engine's default size, which is
// written so for other readers; our own earlier writing, a size on every
// run, reads as it did.
TEST(RtfReader, TextThatNamesNoSizeIsInRtfsDefaultSize) {
    const auto sizes = [](TRtRTFText& t) { return Runs(t, 0, [](const TAttr& a) { return std::to_string(a.size); }); };
    struct TCase {
        const char* rtf;
        const char* sizes;
    };
    const TCase cases[] = {
        {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times;}}{\\pard \\ql \\f0 \\sa180 Hello\\par}}", "12{Hello}"},
        {"{\\rtf1\\ansi{\\fs40 a}\\plain b\\fs0 c\\fs1 d}", "20{a}12{b}10{cd}"},
        {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\\pard\\ql \\plain\\f0\\fs20\\cf0 Etikett\\par}",
         "10{Etikett}"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.rtf);
        TRtfText read;
        read.Load(c.rtf);
        EXPECT_EQ(sizes(read.text), c.sizes);
    }
    TRtfText place;
    Fill(place.text, {"ab"});
    place.Format(0, 0, 2, RunAttr(0, 20));
    place.text.Cursor = {place.text.FirstPar(), place.text.FirstPar()->firstLine, 1};
    place.text.CurrentAttr = RunAttr(0, 20);
    place.Load("{\\rtf1{\\field{\\*\\fldinst Name}{\\fldrslt }}x}");
    EXPECT_EQ(sizes(place.text), "20{a\x01xb}");
    TRtfText sizeless;
    Fill(sizeless.text, {"a"});
    sizeless.Format(0, 0, 1, RunAttr(0, 0));
    const std::string rtf = sizeless.Save();
    EXPECT_NE(rtf.find("\\plain\\f0\\fs20 a"), rtf.npos) << rtf;
}

// A text reads and writes alike on a desktop in any locale: field words in
// small letters (a Turkish locale's capital of i is a dotted one), upper
// Roman list numbers, and what the C library would write with the locale's
// decimal comma.
TEST(RtfReader, TextsReadAndWriteAlikeInEveryLocale) {
    const struct {
        const char* rtf;
        const char* written;  // a part of the writing that shows the point
    } samples[] = {
        {"{\\rtf1{\\field{\\*\\fldinst hyperlink \"http://example.org/index\"}{\\fldrslt Seite}}\\par}",
         "HYPERLINK \"http://example.org/index\""},
        {"{\\rtf1{\\field{\\*\\fldinst {index \\\\e \"\\tab\"}}{\\fldrslt Eintrag\\tab 1\\par}}\\par}", "Eintrag"},
        {"{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart4{\\pntxta .}}Vier\\par Neun\\par}", "IV"},
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs21\\sl-357\\slmult0\\li283\\tqdec\\tx1134 a\\tab 12,5\\par}", "\\tqdec"},
    };
    std::vector<std::string> inC;
    for (const auto& sample : samples) {
        TRtfText text;
        text.Load(sample.rtf);
        inC.push_back(text.Save());
        EXPECT_NE(inC.back().find(sample.written), std::string::npos) << sample.rtf << "\n" << inC.back();
    }
    for (const char* name : kOtherSystemLocales) {
        ScopedSystemLocale locale(name);
        if (!locale.Set()) continue;
        for (size_t i = 0; i < std::size(samples); ++i) {
            TRtfText text;
            text.Load(samples[i].rtf);
            EXPECT_EQ(text.Save(), inC[i]) << name << ": " << samples[i].rtf;
        }
    }
}

// RTF reads a spacing of 1000 as the automatic one: a paragraph given 1000
// twips, or 1000/240 lines, keeps a spacing in the text written.
TEST(RtfWriter, ALineSpacingOf1000IsNotReadBackAsTheAutomaticOne) {
    for (const bool multiple : {false, true}) {
        SCOPED_TRACE(multiple ? "1000/240 lines" : "at least 1000 twips");
        TRtfText source;
        source.Load("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 a\\par}");
        TParagraph* par = source.text.FirstPar();
        par->lineSpacing = 1000;
        if (multiple) par->flags |= pfMultSpacing;
        TRtfText read;
        read.Load(source.Save());
        EXPECT_EQ(read.text.FirstPar()->lineSpacing, 1001);
        EXPECT_EQ(read.text.FirstPar()->Has(pfMultSpacing), multiple);
    }
}
