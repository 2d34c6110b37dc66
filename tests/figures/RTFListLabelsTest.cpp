// A label prints the number or bullet of a list as the rich-text editor
// paints it, for every form of list other writers give: the editor's own
// painting of the text (on a recording canvas) is the reference, and where
// LibreOffice shows the letter, the letter is written out too.

#include "figures/RTFBasicDrawer.h"
#include "foundation/CharsetText.h"
#include "foundation/Stream.h"
#include "platform/gdi/RecordingCanvas.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/layout/RtRTFTextPaint.h"
#include "richtext/model/TextHeader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// The body text of every case: what the editor paints before it is the number.
constexpr char16_t kBody[] = u"Punkt";

// A number as drawn: its letters, and the face whose own signs they are
// (empty where they are letters of the text's font).
struct TDrawnNumber {
    std::u16string letters;
    std::string signsFace;
    friend bool operator==(const TDrawnNumber&, const TDrawnNumber&) = default;
    friend std::ostream& operator<<(std::ostream& out, const TDrawnNumber& n) {
        out << '"';
        for (const char16_t c : n.letters) out << "\\u" << std::hex << int(c) << std::dec;
        return out << '"' << (n.signsFace.empty() ? "" : " in " + n.signsFace);
    }
};

TDrawnNumber Drawn(const std::u16string& text, const gdi::LogFont& font) {
    return {text, font.charSet == gdi::SYMBOL_CHARSET ? font.faceName : std::string()};
}

void Load(TRtRTFTextIo& text, const std::string& rtf) {
    static const bool registered = (RegisterRtFormatClasses(), true);
    (void)registered;
    text.Header().RichMode = true;
    text.FreeAllParagraphs(true);
    text.TextLoadFormat = text.TextSaveFormat = "RTF";
    TMemoryStream in(std::vector<uint8_t>(rtf.begin(), rtf.end()));
    ASSERT_TRUE(text.LoadFromStream(in)) << rtf;
}

// What the editor paints of the text's first paragraph before its body text.
TDrawnNumber ListNumberPainted(const std::string& rtf) {
    TRtRTFTextPaint text;
    Load(text, rtf);
    gdi::RecordingCanvas canvas(gdi::ScreenCaps(), gdi::DeviceKind::Screen);
    text.SetCanvas(&canvas);
    text.Reformat();
    text.PaintArea(0, 0, 100000, 100000);
    TDrawnNumber number;
    for (const gdi::RecordedCall& call : canvas.Calls()) {
        if (call.op != gdi::RecordedCall::Op::Text) continue;
        if (call.text.starts_with(kBody)) break;
        const TDrawnNumber part = Drawn(call.text, call.state.font);
        number.letters += part.letters;
        number.signsFace = part.signsFace;
    }
    return number;
}

// What a label prints of the text's first paragraph before its body text.
TDrawnNumber ListLabelPrinted(const std::string& rtf) {
    TRTFBasicDrawer drawer;
    EXPECT_TRUE(TakeRTFOrNothing(drawer, rtf));
    TDrawnNumber number;
    for (const TRTFTokenList::Record& token : drawer.Tokens.Records()) {
        if (!token.IsDrawable()) continue;
        const TRTFSave& font = drawer.Tokens.Style(token).Font;
        const std::u16string letters = CharsetToWide(drawer.Tokens.Text(token), font.Charset);
        if (letters.starts_with(kBody)) break;
        if (letters == u" ") continue;  // what follows the number: the editor leaves room instead
        number.letters += letters;
        if (font.Charset == gdi::SYMBOL_CHARSET) number.signsFace = font.FontName;
    }
    return number;
}

// Our writing of the text, as the text dialogs store a label's text.
std::string ListTextWritten(const std::string& rtf) {
    TRtRTFTextIo text;
    Load(text, rtf);
    TMemoryStream out;
    EXPECT_TRUE(text.SaveToStream(out));
    return std::string(out.Bytes().begin(), out.Bytes().end());
}

std::string ListFontTable(const std::string& fonts) { return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Liberation Serif;}" + fonts + "}"; }

// A list of the list table with one level: its format, its text and the words after it (its font).
std::string ListLevel(const std::string& fonts, int format, const std::string& levelText, const std::string& after) {
    return ListFontTable(fonts) + "{\\*\\listtable{\\list\\listtemplateid3{\\listlevel\\levelnfc" + std::to_string(format) +
           "\\leveljc0\\levelstartat1\\levelfollow0{\\leveltext " + levelText + ";}{\\levelnumbers;}" + after +
           "\\fi-283\\li567}\\listid3}}{\\listoverridetable{\\listoverride\\listid3\\listoverridecount0\\ls3}}"
           "\\pard\\plain\\f0\\fs22\\ilvl0\\ls3\\li567\\fi-283 Punkt eins\\par}";
}

// A paragraph's numbering group of older word processors, and the words of its text's look.
std::string NumberingGroup(const std::string& fonts, const std::string& words, const std::string& body = "\\f0") {
    return ListFontTable(fonts) + "\\pard{\\*\\pn" + words + "}" + body + " Punkt\\par}";
}

struct TListCase {
    const char* what;
    std::string rtf;
    // The letters LibreOffice shows (or the issue asks for), where they do not hang on the fonts installed.
    std::u16string letters;
};

const std::string kSymbol = "{\\f1\\fnil\\fcharset2 Symbol;}";
const std::string kWingdings = "{\\f1\\fnil\\fcharset2 Wingdings;}";
const std::string kOpenSymbol = "{\\f1\\fnil\\fcharset2 OpenSymbol;}";
const std::string kDefaultCharset = "{\\f1\\fnil\\fcharset1 Arial;}";
const std::string kCyrillic = "{\\f1\\fnil\\fcharset204 Arial;}";

const std::vector<TListCase>& ListCases() {
    static const std::vector<TListCase> cases = {
        // LibreOffice's bullets: a level font the table lacks, a bullet of no letter ("\u0", an empty text).
        {"bullet in a font the table lacks", ListLevel("", 23, "\\'01\\u8226 ?", "\\f12"), u"\u2022"},
        {"bullet as its byte in a font the table lacks", ListLevel("", 23, "\\'01\\'95", "\\f12"), u"\u2022"},
        {"bullet written as \\u0", ListLevel("", 23, "\\'01\\u0 ?", "\\f12"), u"\u2022"},
        {"bullet written as \\u0 without a font", ListLevel("", 23, "\\'01\\u0 ?", ""), u"\u2022"},
        {"bullet of an empty text", ListLevel("", 23, "\\'00", ""), u"\u2022"},
        {"symbol sign in a font the table lacks", ListLevel("", 23, "\\'01\\u-3913 ?", "\\f12"), u"\u2022"},
        // A level font the table lacks is none: its text reads in the font in force, not in the table's first.
        {"number in a font the table lacks",
         "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fcharset204 Arial;}{\\f1\\fcharset0 Liberation Serif;}}\\f1"
         "{\\*\\listtable{\\list\\listtemplateid3{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext \\'02\\'b9\\'00;}"
         "{\\levelnumbers\\'02;}\\f12}\\listid3}}{\\listoverridetable{\\listoverride\\listid3\\listoverridecount0\\ls3}}"
         "\\pard\\plain\\f1\\ls3 Punkt eins\\par}",
         u"\u00b91"},
        {"bullet by its code in OpenSymbol", ListLevel(kOpenSymbol, 23, "\\'01\\u8226 ?", "\\f1"), u"\u2022"},
        {"bullet in a font of letters", ListLevel("", 23, "\\'01\\u8226 ?", "\\f0"), u"\u2022"},
        // A symbol font's own signs: by their codes and as bytes.
        {"Symbol's bullet by its code", ListLevel(kSymbol, 23, "\\'01\\u-3913 ?", "\\f1"), u""},
        {"Symbol's bullet as its byte", ListLevel(kSymbol, 23, "\\'01\\'b7", "\\f1"), u""},
        {"Wingdings' sign by its code", ListLevel(kWingdings, 23, "\\'01\\u-3985 ?", "\\f1"), u""},
        {"Wingdings' sign as its byte", ListLevel(kWingdings, 23, "\\'01\\'a7", "\\f1"), u""},
        {"numbering group's Symbol bullet", NumberingGroup(kSymbol, "\\pnlvlblt\\pnf1{\\pntxtb \\'b7}"), u""},
        // A list's own letters in a font of the default charset (UTF-8) or of another code page.
        {"UTF-8 around a number", NumberingGroup(kDefaultCharset, "\\pnlvlbody\\pndec\\pnf1{\\pntxta §}{\\pntxtb №}", "\\f1"),
         u"\u21161\u00a7"},
        {"UTF-8 bullet", NumberingGroup(kDefaultCharset, "\\pnlvlblt\\pnf1{\\pntxtb •}", "\\f1"), u"\u2022"},
        {"UTF-8 level text", ListLevel(kDefaultCharset, 0, "\\'03№\\'00§", "\\f1"), u"\u21161\u00a7"},
        {"Cyrillic level text", ListLevel(kCyrillic, 0, "\\'03\\'b9\\'00\\'a7", "\\f1"), u"\u21161\u00a7"},
        {"Cyrillic numbering group", NumberingGroup(kCyrillic, "\\pnlvlbody\\pndec\\pnf1{\\pntxtb \\'b9}"), u"\u21161"},
        // A level that shows the number of a level above whose text is of another code page.
        {"number above in another code page",
         ListFontTable(kCyrillic) + "{\\*\\listtable{\\list\\listtemplateid3{\\listlevel\\levelnfc0\\levelstartat1"
         "{\\leveltext \\'03\\'b9\\'00.;}{\\levelnumbers\\'02;}\\f1}{\\listlevel\\levelnfc4\\levelstartat1"
         "{\\leveltext \\'04\\'00.\\'01);}{\\levelnumbers\\'01\\'03;}\\f0}\\listid3}}{\\listoverridetable"
         "{\\listoverride\\listid3\\listoverridecount0\\ls3}}\\pard\\plain\\f0\\ls3\\ilvl1 Punkt\\par}",
         u"\u21161.a)"},
        {"number above of a letter another code page holds elsewhere",
         ListFontTable(kCyrillic) + "{\\*\\listtable{\\list\\listtemplateid3{\\listlevel\\levelnfc0\\levelstartat1"
         "{\\leveltext \\'02\\'80\\'00;}{\\levelnumbers\\'02;}\\f0}{\\listlevel\\levelnfc4\\levelstartat1"
         "{\\leveltext \\'04\\'00\\'b9\\'01);}{\\levelnumbers\\'01\\'03;}\\f1}\\listid3}}{\\listoverridetable"
         "{\\listoverride\\listid3\\listoverridecount0\\ls3}}\\pard\\plain\\f0\\ls3\\ilvl1 Punkt\\par}",
         u"\u20ac1\u2116a)"},
    };
    return cases;
}

}  // namespace

// The label prints every list's number or bullet as the editor paints it,
// and so does the label of our writing of the text.
TEST(RTFListLabels, ALabelPrintsEveryListAsTheEditorPaintsIt) {
    for (const TListCase& c : ListCases()) {
        SCOPED_TRACE(c.what);
        const TDrawnNumber shown = ListNumberPainted(c.rtf);
        if (!c.letters.empty()) EXPECT_EQ(shown, (TDrawnNumber{c.letters, ""})) << c.rtf;
        EXPECT_EQ(ListLabelPrinted(c.rtf), shown) << c.rtf;
        const std::string written = ListTextWritten(c.rtf);
        EXPECT_EQ(ListNumberPainted(written), shown) << written;
        EXPECT_EQ(ListLabelPrinted(written), shown) << written;
    }
}

// A text too long to be read again for its numbers prints the labels it
// gives as text ("\\listtext"): as its text, so in a font of the default
// charset their bytes are the UTF-8 letters they spell.
TEST(RTFListLabels, TheLabelTextsOfALongTextReadAsItsText) {
    const std::string filler = "{\\*\\generator " + std::string(TRTFListLabels::kMaxReadBytes, 'x') + "}";
    const std::string rtf = ListFontTable(kDefaultCharset) + filler +
                            "\\pard\\ls1\\f1{\\listtext\\f1 \\'e2\\'80\\'a2\\tab}Punkt\\par}";
    EXPECT_EQ(ListLabelPrinted(rtf), (TDrawnNumber{u"\u2022", ""}));
}
