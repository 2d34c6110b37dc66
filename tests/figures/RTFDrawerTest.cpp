// The label-text drawer: RTF to tokens, the font and colour tables, word
// wrap, drawing in a box and in a table cell, turning, data fields.
#include "figures/RTFDrawer.h"

#include "RTFTestSupport.h"
#include "content/DataSet.h"
#include "figures/RTFParser.h"
#include "foundation/CharsetText.h"
#include "foundation/Letters.h"
#include "foundation/ScaleCanvas.h"
#include "foundation/Stream.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/layout/RtRTFTextIo.h"
#include "richtext/model/RtObjectField.h"
#include "richtext/model/TextHeader.h"
#include "platform/gdi/BitmapCanvas.h"
#include "support/FaceHolding.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QString>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <utility>
#include <ostream>

namespace {

// A white bitmap of 300 dpi and a canvas on it that draws in millimetres.
void PrepareWhitePaperAt300Dpi(gdi::BitmapCanvas& bitmap, TScaleCanvas& canvas) {
    bitmap.FillRect({0, 0, bitmap.bitmap().Width(), bitmap.bitmap().Height()}, gdi::SolidBrush(gdi::Rgb(255, 255, 255)));
    canvas.Reset(kResetUnit);
    canvas.SetResolutionX(300 / 25.4f);
    canvas.SetResolutionY(300 / 25.4f);
}


using test::Chars;
using test::FixedTextCanvas;
using test::TokenSummary;
using Strings = std::vector<std::string>;

// A drawer measuring on fixed metrics.
struct FixedDrawer : test::FixedMeasurer {
    TRTFDrawer drawer;
    FixedDrawer() { drawer.SetMeasurer(&measurer); }
    explicit FixedDrawer(const std::string& rtf) : FixedDrawer() { drawer.SetRTF(rtf); }
};

// Date and time fields show this moment while it lives.
struct TClockHeldStill {
    TRtFieldClock running = std::exchange(RtFieldClock, [] { return QDateTime(QDate(2026, 12, 14), QTime(9, 5, 30)); });
    ~TClockHeldStill() { RtFieldClock = running; }
};

// A label text and the tokens it must read as.
struct TokenCase {
    const char* rtf;
    Strings tokens;
};

void ExpectTokens(std::span<const TokenCase> cases) {
    for (const TokenCase& c : cases) {
        FixedDrawer d(c.rtf);
        EXPECT_EQ(TokenSummary(d.drawer), c.tokens) << c.rtf;
    }
}

// The lines of the last wrap, each as the texts of its tokens.
Strings LineTexts(const TRTFDrawer& drawer) {
    Strings lines;
    for (const TRTFLine& line : drawer.Lines) {
        std::string text;
        for (int32_t i = line.FirstToken; i <= line.LastToken; ++i) text += drawer.Tokens[static_cast<size_t>(i)].Text;
        lines.push_back(text);
    }
    return lines;
}

// A scale canvas of 37.8 device units per mm (the screen at zoom 10) on fixed metrics.
struct FixedScreen {
    FixedTextCanvas device;
    TScaleCanvas canvas{&device};
    FixedScreen() {
        canvas.Reset(kResetScreen);
        canvas.SetZoom(10);
    }
};

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

TEST(RTFDrawerTokens, FromRtf) {
    const TokenCase cases[] = {
        // Trailing paragraph ends draw no empty line.
        {"{\\rtf1 Hello world\\par\\par}", {"w:Hello", "s: ", "w:world"}},
        {"{a\\par\\par b}", {"w:a", "p", "p", "w:b"}},
        // Words break after their hyphens.
        {"{well-known}", {"w:well-", "s:", "w:known"}},
        {"{x-}", {"w:x-", "s:", "w:"}},
        {"{a  b\\tab c}", {"w:a", "s: ", "s: ", "w:b", "s: ", "w:c"}},
        {"{\\pard\\qc a\\qj b\\qr\\ql}", {"a0", "a1", "w:a", "a3", "w:b", "a2", "a0"}},
        {"{\\field{\\*\\fldinst{Name}}{\\*\\fldrslt{Name}}} x", {"f:<Name>"}},
        {"{{\\field{\\*\\fldinst{Name}}{\\*\\fldrslt{Name}}}x}", {"f:<Name>", "w:x"}},
        // A hyperlink field shows its text.
        {"{a {\\field{\\*\\fldinst { HYPERLINK \"https://x\"}}{\\fldrslt{\\plain\\ul Zorbit}}}.}",
         {"w:a", "s: ", "w:Zorbit", "w:."}},
        // Ignorable groups, tables and the document information leave nothing.
        {"{a{\\*\\foo hidden}b{\\info{\\title T}}{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1;}}", {"w:a", "w:b"}},
        {"{a{\\* hidden}{\\*{\\b hidden}}b}", {"w:a", "w:b"}},
        // An ignorable group of a word that the rich-text engine reads as a look (a character style, as
        // highlighters write one around each coloured word) is text in that look.
        {"{\\rtf1\\ansi\\deff1{\\fonttbl{\\f1\\fmodern Courier New;}}{\\colortbl;\\red0\\green0\\blue0;}"
         "{\\stylesheet{\\*\\cs5\\additive\\cf1 HL SL Comment;}}\\pard {{\\*\\cs5\\cf1{Hello label}}}\\par}",
         {"a0", "w:Hello", "s: ", "w:label"}},
        {"{a{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt{\\*\\cs5 b}}}c}", {"w:a", "w:b", "w:c"}},
        // A link to a place in the text shows its text.
        {"{A {\\field{\\*\\fldinst { HYPERLINK  \\\\l \"AAAAAAAAAE\" }{}}{\\fldrslt {\\ul height}}}}",
         {"w:A", "s: ", "w:height"}},
        // "\\binN" gives the count of the bytes that follow: a negative one names none.
        {"{a\\bin-5 bc}", {"w:abc"}},
        {"{\\ldblquote x\\rdblquote\\'80}", {"w:\x93x\x94\x80"}},
        // A picture's data given as bytes: a brace among them is no group's end.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Before {\\pict\\pngblip\\picw1\\pich1\\bin1 }} after.\\par}",
         {"w:Before", "s: ", "s: ", "w:after."}},
    };
    ExpectTokens(cases);
}

// A label shows no footnotes, nor the mark a text gives its note: the letter
// before it where the note's text repeats it and the one or the other is
// raised, which the rich-text engine takes as the mark, unless the note is
// numbered ("\chftn") or that letter is no letter drawn (hidden, a link's
// target, another paragraph's).
TEST(RTFDrawerTokens, ANoteGoesWithItsOwnMark) {
    const TokenCase cases[] = {
        {"{Zeichen{\\super *{\\*\\footnote * Mit Stern.}} und}", {"w:Zeichen", "s: ", "w:und"}},
        {"{Text{\\super *}{\\*\\footnote{\\super *} x} y}", {"w:Text", "s: ", "w:y"}},
        {"{Menge 3{\\footnote\\pard\\plain{\\super 3} St\\'fcck.} y}", {"w:Menge", "s: ", "s: ", "w:y"}},
        {"{{\\fonttbl{\\f1\\fcharset128 Mincho;}}\\f1 \\'82\\'a0{\\super\\'82\\'a2}{\\*\\footnote \\'82\\'a2 x}}",
         {"w:\x82\xa0"}},
        {"{Text{\\super\\u8224?}{\\*\\footnote \\u8224? Kreuz.}}", {"w:Text"}},
        // A note whose text does not repeat the letter before it, or repeats
        // it in plain letters, names no mark: the letter stays, as the editor
        // and LibreOffice keep it.
        {"{Text*{\\*\\footnote x} y}", {"w:Text*", "s: ", "w:y"}},
        {"{Text*{\\*\\footnote * x} y}", {"w:Text*", "s: ", "w:y"}},
        {"{Fu\\'dfnote{\\footnote erst sp\\'e4ter.} und}", {"w:Fu\xdfnote", "s: ", "w:und"}},
        {"{\\pard Fu\\'dfnote{\\footnote Ohne Zeichen.} und}", {"a0", "w:Fu\xdfnote", "s: ", "w:und"}},
        {"{Einleitung#{\\footnote TOC_0}${\\footnote Einleitung}}", {"w:Einleitung#", "w:$"}},
        {"{Zahl{\\footnote{\\super\\chftn} l} Leer{\\footnote}}", {"w:Zahl", "s: ", "w:Leer"}},
        {"{{\\fonttbl{\\f1\\fcharset128 Mincho;}}\\f1 \\'82\\'a0\\'82\\'a2{\\*\\footnote x}}", {"w:\x82\xa0", "w:\x82\xa2"}},
        // Numbered notes, as word processors write them with and without "\*".
        {"{Text{\\super\\chftn{\\*\\footnote\\chftn Note.}} Ende}", {"w:Text", "s: ", "w:Ende"}},
        {"{Text{\\super\\chftn}{\\footnote \\pard\\plain{\\super\\chftn} Note.} Ende}", {"w:Text", "s: ", "w:Ende"}},
        {"{Text{\\v x}{\\*\\footnote y}}", {"w:Text"}},
        {"{a\\par{\\*\\footnote y}b}", {"w:a", "p", "w:b"}},
        {"{{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt Link}}{\\*\\footnote n} z}", {"w:Link", "s: ", "w:z"}},
    };
    ExpectTokens(cases);
}

TEST(RTFDrawerTokens, FontsColoursAndStyles) {
    FixedDrawer d(
        "{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset238 Times New Roman;}"
        "{\\f2\\fnil\\fcharset2 Symbol;}{\\f3\\fcharset0 No Such Face Xyz;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "\\f0\\fs24 a\\b b\\b0\\i\\cf1 c{\\f1\\ul d}\\ulnone\\cf2\\f2 e\\cf-1\\f3\\strike f\\cf7 g\\plain h\\f9 i}");
    struct Expected {
        std::string name;
        int32_t size;
        TFontStyles style;
        gdi::Color color;
        uint8_t charset;
    };
    const Expected expected[] = {
        {"Arial", 12, 0, 0, 0},
        {"Arial", 12, fsBold, 0, 0},
        {"Arial", 12, fsItalic, 0x0000FF, 0},
        {"Times New Roman", 12, fsItalic | fsUnderline, 0x0000FF, 238},
        {"Symbol", 12, fsItalic, 0xFF0000, 2},
        // Not installed: Arial. A negative colour index and one past the table are black.
        {"Arial", 12, fsItalic | fsStrikeOut, 0, 0},
        {"Arial", 12, fsItalic | fsStrikeOut, 0, 0},
        // plain: the default font, size 10, colour entry 0.
        {"Arial", 10, 0, 0, 0},
        // A number without an entry takes the first entry.
        {"Arial", 10, 0, 0, 0},
    };
    ASSERT_EQ(d.drawer.Tokens.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const TRTFToken& t = d.drawer.Tokens[i];
        EXPECT_EQ(t.FontName, expected[i].name) << i;
        EXPECT_EQ(t.FontSize, expected[i].size) << i;
        EXPECT_EQ(t.FontStyle, expected[i].style) << i;
        EXPECT_EQ(t.FontColor, expected[i].color) << i;
        EXPECT_EQ(t.Charset, expected[i].charset) << i;
    }
    ASSERT_EQ(d.drawer.Colors.size(), 3u);
    EXPECT_EQ(d.drawer.Colors[1].Text, "255 0 0");
    EXPECT_EQ(d.drawer.FontNames[1].Text, "Times New Roman");
    EXPECT_EQ(d.drawer.FontNames[1].Object, 1);
}

// Asking the system whether it has a font is slow: a text asks only for
// the fonts its body uses, however long its font table, and no more than a
// bounded number per text (the rest draw in the fallback face).
TEST(RTFDrawerTokens, OnlyTheFontsATextUsesAreLookedUpAndOnlySoMany) {
    class FaceCountingCanvas : public test::FixedTextCanvas {
    public:
        int asked = 0;

    protected:
        std::string DoTextFace() override {
            ++asked;
            return test::FixedTextCanvas::DoTextFace();
        }
    };
    FaceCountingCanvas canvas;
    TRTFTextMeasurer measurer(canvas);
    const auto table = [](const std::string& stem, int count) {
        std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}";
        for (int i = 1; i <= count; ++i)
            rtf += "{\\f" + std::to_string(i) + "\\fcharset238 " + stem + ' ' + std::to_string(i) + ";}";
        return rtf + "}";
    };
    TRTFDrawer drawer;
    drawer.SetMeasurer(&measurer);
    drawer.SetRTF(table("Nieznana czcionka", 3000) + "\\f5 a\\f0 b\\f7 c\\f5 d\\f2999 e}");
    EXPECT_LE(canvas.asked, 5);  // the three unknown names used, the installed one, what unknown names give
    const Strings fonts = [&] {
        Strings names;
        for (const TRTFToken& t : drawer.Tokens) names.push_back(t.FontName);
        return names;
    }();
    EXPECT_EQ(fonts, Strings({"Arial", "Times New Roman", "Arial", "Arial", "Arial"}));

    canvas.asked = 0;
    std::string body;
    for (int i = 1; i <= 400; ++i) body += "\\f" + std::to_string(i) + " w ";
    drawer.SetRTF(table("Άγνωστη γραμματοσειρά", 400) + body + "}");
    EXPECT_GT(canvas.asked, 100);
    EXPECT_LE(canvas.asked, 257);
    for (const TRTFToken& t : drawer.Tokens) EXPECT_EQ(t.FontName, "Arial");
}

TEST(RTFDrawerTokens, MeasuredAtTheFixedResolution) {
    FixedDrawer d("{\\fs20 ab\\fs40 c\\par x}");
    const TRTFToken& ab = d.drawer.Tokens[0];
    EXPECT_FLOAT_EQ(ab.Width, Chars(2));
    ASSERT_EQ(ab.Advances.size(), 2u);
    EXPECT_FLOAT_EQ(ab.Advances[0], Chars(1));
    EXPECT_FLOAT_EQ(ab.Advances[1], Chars(2));
    EXPECT_FLOAT_EQ(ab.Height, 100 * 25.4f / 720);
    EXPECT_FLOAT_EQ(ab.Ascent, 80 * 25.4f / 720);
    EXPECT_FLOAT_EQ(d.drawer.Tokens[1].Width, Chars(2));  // 20 points
    EXPECT_EQ(d.drawer.Tokens[2].Width, 0);               // the paragraph end
    EXPECT_FLOAT_EQ(d.drawer.Tokens[2].Height, 200 * 25.4f / 720);
}

TEST(RTFDrawerTokens, EveryTextStartsWithAFreshFontStack) {
    FixedDrawer d;
    // Groups left open, then a text that closes more groups than it opens
    // after its own: neither disturbs the next text.
    d.drawer.SetRTF("{\\b{\\i{\\ul x");
    d.drawer.SetRTF("{{\\fs40 a}b}");
    ASSERT_EQ(d.drawer.Tokens.size(), 2u);
    EXPECT_EQ(d.drawer.Tokens[0].FontSize, 20);
    EXPECT_EQ(d.drawer.Tokens[1].FontSize, 10);
    // Both keep the style that was current before the group.
    EXPECT_EQ(d.drawer.Tokens[0].FontStyle, fsBold | fsItalic | fsUnderline);
    EXPECT_EQ(d.drawer.Tokens[1].FontStyle, fsBold | fsItalic | fsUnderline);
    EXPECT_EQ(d.drawer.LastDepth, 0);
}

TEST(RTFDrawerTokens, LongHyphenatedRunIsKeptWhole) {
    std::string run;
    for (int i = 0; i < 3000; ++i) run += "ab-";
    run += "end";
    FixedDrawer d("{" + run + "}");
    std::string joined;
    for (const TRTFToken& t : d.drawer.Tokens) joined += t.Text;
    EXPECT_EQ(joined, run);
    EXPECT_EQ(d.drawer.Tokens.size(), 3000u * 2 + 1);
}

TEST(RTFDrawerTokens, ParserErrorsLeaveTheTokensReadSoFar) {
    FixedDrawer d;
    // The text before the escape that is none is delivered before the error.
    EXPECT_THROW(d.drawer.SetRTF("{{ab}cd{\\'zz}}"), EConvertError);
    EXPECT_EQ(TokenSummary(d.drawer), (Strings{"w:ab", "w:cd"}));
    EXPECT_EQ(d.drawer.Tokens[0].Width, 0);  // not measured
    // The drawer still draws what it has.
    FixedScreen screen;
    d.drawer.DrawInRect(screen.canvas, 0, 20, 20, 30, 10, 0, 0);
    EXPECT_EQ(screen.device.Glyphs().size(), 4u);
}

// A letter as the label shows it: in a font of a name and charset, bold or
// not, in a colour.
struct LetterLook {
    char16_t letter = 0;
    std::string font;
    int charset = 0;
    bool bold = false;
    uint32_t color = 0;
    friend bool operator==(const LetterLook&, const LetterLook&) = default;
    friend std::ostream& operator<<(std::ostream& os, const LetterLook& l) {
        return os << int(l.letter) << ' ' << l.font << '/' << l.charset << (l.bold ? " bold " : " ") << l.color;
    }
};

// The letters of a rich text's paragraphs in the look of their runs, "|"
// after every paragraph but the last.
std::vector<LetterLook> LettersOf(TRtRTFText& text) {
    std::vector<LetterLook> letters;
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
        if (p != text.FirstPar()) letters.push_back({.letter = u'|'});
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length();) {
                const TAttr a = text.GetAttr(l, int32_t(i));
                const TRtFontEntry& font = text.Header().Fonts[a.font];
                const auto charset = uint8_t(std::max(0, font.charset));
                const size_t length = CharsetCharLength(std::string_view(l->Text(), l->Length()), i, charset);
                for (const char16_t c : CharsetToWide(std::string_view(l->Text() + i, length), charset))
                    letters.push_back({c, font.name, charset, a.Has(afsBold), text.Header().Colors[a.textColor].Rgb()});
                i += uint32_t(length);
            }
        }
    }
    while (!letters.empty() && letters.back().letter == u'|') letters.pop_back();
    return letters;
}

// The letters of the drawer's words and spaces in the look of their tokens,
// "|" for a paragraph end but the last.
std::vector<LetterLook> LettersOf(const TRTFDrawer& drawer) {
    std::vector<LetterLook> letters;
    for (size_t i = 0; i < drawer.Tokens.size(); ++i) {
        const TRTFToken t = drawer.Tokens[i];
        if (t.Kind == kTokenParagraph) letters.push_back({.letter = u'|'});
        if (t.Kind != kTokenWord && t.Kind != kTokenSpace) continue;
        for (const char16_t c : CharsetToWide(t.Text, t.Charset))
            letters.push_back({c, t.FontName, t.Charset, (t.FontStyle & fsBold) != 0, uint32_t(t.FontColor)});
    }
    while (!letters.empty() && letters.back().letter == u'|') letters.pop_back();
    return letters;
}

// What the text dialogs store, the rich-text engine's RTF, is drawn as the
// text it holds: letters of every code page (written by their codes with
// their bytes after them), superscripts in groups of their own and the text
// after them, each letter in the font, charset and style of its run.
TEST(RTFDrawerTokens, WhatTheRichTextEngineWritesIsDrawnAsItsText) {
    const char* const texts[] = {
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\pard\\plain\\f0\\fs24 "
        "Za\\u380?\\u243?\\u322?\\u263? {\\b g\\u281?\\u347?l\\u261?} Gr\\u246?\\u223?e\\par "
        "\\u937?\\u956?\\u941?\\u947?\\u945? \\u8211? \\u1057?\\u1098?\\u1077?\\u1096?\\u1100? \\u8470? 7\\par "
        "\\u26631?\\u31614?\\u35774?\\u35745? \\u12477?\\u34920? \\u183? Z\\u252?rich \\u8364?\\par}",
        // A face the test machine has for the Chinese letters' charset: whether a face it lacks counts as one
        // that is there depends on the machine's font aliases (and, through them, on its locale).
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset134 Liberation Serif;}}{\\colortbl;\\red200\\green0\\blue0;}"
        "\\f0 m{\\super 2}; rest {\\sub x}\\b y {\\cf1 red}\\par"
        "\\f1 \\'b1\\'ea{\\super \\'c7\\'a9}\\'c8\\'d5 \\'a1\\'a4 \\'a7\\'a8\\par next\\par}",
    };
    RegisterRtFormatClasses();
    for (const char* source : texts) {
        SCOPED_TRACE(source);
        TRtRTFTextIo text;
        text.Header().RichMode = true;
        text.FreeAllParagraphs(true);
        text.TextLoadFormat = text.TextSaveFormat = "RTF";
        TMemoryStream in(std::vector<uint8_t>(source, source + std::strlen(source)));
        ASSERT_TRUE(text.LoadFromStream(in));
        TMemoryStream out;
        ASSERT_TRUE(text.SaveToStream(out));
        const std::string rtf(out.Bytes().begin(), out.Bytes().end());
        FixedDrawer d(rtf);
        EXPECT_EQ(LettersOf(d.drawer), LettersOf(text)) << rtf;
    }
}

// A text ends with the group it opens, as the text dialog reads it: a brace
// escaped in the text and one that closes the text early (as a rich edit
// control leaves them) leave what follows unread, a stray brace after it
// too, where the parser alone refuses the text.
TEST(RTFDrawerTokens, ATextEndsWithItsGroupAsTheTextDialogReadsIt) {
    const struct {
        const char* rtf;
        std::u16string letters;
    } cases[] = {
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 Code: $x->\\{y} here.\\par More text.\\par}", u"Code: $x->{y"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 Eins\\par Zwei\\par}}", u"Eins|Zwei"},
    };
    RegisterRtFormatClasses();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf);
        TRtRTFTextIo text;
        text.Header().RichMode = true;
        text.FreeAllParagraphs(true);
        text.TextLoadFormat = "RTF";
        TMemoryStream in(std::vector<uint8_t>(c.rtf, c.rtf + std::strlen(c.rtf)));
        ASSERT_TRUE(text.LoadFromStream(in));
        FixedDrawer d;
        EXPECT_TRUE(TakeRTFOrNothing(d.drawer, c.rtf));
        std::u16string letters;
        for (const LetterLook& l : LettersOf(d.drawer)) letters += l.letter;
        EXPECT_EQ(letters, c.letters);
        EXPECT_EQ(LettersOf(d.drawer), LettersOf(text));
    }
}

// A text without a font table (as LibreOffice Calc puts cells on the
// clipboard) prints the letters beyond its code page, read as it is and as
// the text dialog stores it.
TEST(RTFDrawerTokens, LettersBeyondTheCodePageOfATextWithoutAFontTablePrint) {
    const std::string source = "{\\rtf\\ansi\r\n\\pard\\plain Hebrew: \\u1513\\'3f\\u1500\\'3f\\u1493\\'3f\\u1501\\'3f, "
                               "Greek: \\u917\\'3f\\u955\\'3f\\u955\\'3f\\par\r\n}";
    RegisterRtFormatClasses();
    TRtRTFTextIo text;
    text.Header().RichMode = true;
    text.FreeAllParagraphs(true);
    text.TextLoadFormat = text.TextSaveFormat = "RTF";
    TMemoryStream in(std::vector<uint8_t>(source.begin(), source.end()));
    ASSERT_TRUE(text.LoadFromStream(in));
    TMemoryStream out;
    ASSERT_TRUE(text.SaveToStream(out));
    for (const std::string& rtf : {source, std::string(out.Bytes().begin(), out.Bytes().end())}) {
        FixedDrawer d(rtf);
        std::u16string printed;
        for (const LetterLook& look : LettersOf(d.drawer)) printed += look.letter;
        EXPECT_EQ(printed, u"Hebrew: \u05e9\u05dc\u05d5\u05dd, Greek: \u0395\u03bb\u03bb") << rtf;
    }
}

// Letters given by their codes with their bytes after them make the tokens
// that the bytes alone make (the form the rich-text engine wrote before): a
// word is one token, in its font's charset, however its letters are given.
TEST(RTFDrawerTokens, LettersByTheirCodesMakeTheTokensTheirBytesMake) {
    const std::string fonts = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial;}{\\f1\\fcharset238 Arial;}"
                              "{\\f2\\fcharset134 SimSun;}}";
    const struct {
        std::string codes, bytes;
    } cases[] = {
        {"\\f0 \\u1057\\'d1\\u1098\\'fa\\u1077\\'e5\\u1096\\'f8\\u1100\\'fc \\u1078\\'e6\\u1077\\'e5}",
         "\\f0 \\'d1\\'fa\\'e5\\'f8\\'fc \\'e6\\'e5}"},
        {"\\f1 Za\\u380\\'bf\\'f3\\u322\\'b3\\u263\\'e6 g\\u281\\'ea\\u347\\'9cl\\u261\\'b9}",
         "\\f1 Za\\'bf\\'f3\\'b3\\'e6 g\\'ea\\'9cl\\'b9}"},
        {"\\f2 \\uc2\\u26631\\'b1\\'ea\\u31614\\'c7\\'a9\\uc1  x\\par}", "\\f2 \\'b1\\'ea\\'c7\\'a9 x\\par}"},
    };
    for (const auto& c : cases) {
        FixedDrawer codes(fonts + c.codes);
        FixedDrawer bytes(fonts + c.bytes);
        EXPECT_EQ(TokenSummary(codes.drawer), TokenSummary(bytes.drawer)) << c.codes;
        ASSERT_EQ(codes.drawer.Tokens.size(), bytes.drawer.Tokens.size());
        for (size_t i = 0; i < codes.drawer.Tokens.size(); ++i) {
            EXPECT_EQ(codes.drawer.Tokens[i].Charset, bytes.drawer.Tokens[i].Charset) << c.codes << " " << i;
        }
    }
}

// Spaces and hyphens that no code page holds, and those named by words, draw
// as the nearest letter the font has, never as the "?" a file gives for them;
// a zero-width space is a place where the line may break.
TEST(RTFDrawerTokens, SpacesAndHyphensOfTheirOwnDrawAsTheNearestLetter) {
    FixedDrawer d("{\\rtf1\\ansi Jean\\_Paul 10\\u8239\\'3f000 10\\~000 a\\u8201\\'3fb\\u8202?c "
                  "long\\u8203\\'3fword e\\u8209\\'2dx\\enspace y}");
    EXPECT_EQ(TokenSummary(d.drawer),
              (Strings{"w:Jean-", "s:", "w:Paul", "s: ", "w:10\xa0" "000", "s: ", "w:10\xa0" "000", "s: ", "w:a", "s: ",
                       "w:b", "s: ", "w:c", "s: ", "w:long", "s:", "w:word", "s: ", "w:e-", "s:", "w:x", "s: ", "w:y"}));
    // The zero-width space parts a word that is too wide for its line there.
    d.drawer.BreakLines(Chars(5));
    EXPECT_EQ(LineTexts(d.drawer)[5], "long");
    EXPECT_EQ(LineTexts(d.drawer)[6], "word");
}

TEST(RTFDrawerTokens, HostileTextsEndCleanly) {
    FixedDrawer d;
    // Deep nesting with a font change at every level, closed again.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += (i % 2) ? "{\\b " : "{\\b0 ";
    d.drawer.SetRTF(deep + "x" + std::string(100000, '}'));
    EXPECT_EQ(TokenSummary(d.drawer), Strings{"w:x"});
    // Left open, then a text of a megabyte in one word and in short words.
    d.drawer.SetRTF(deep + "x");
    d.drawer.SetRTF("{" + std::string(1000000, 'w') + "}");
    EXPECT_EQ(d.drawer.Tokens.size(), 1u);
    std::string words = "{";
    for (int i = 0; i < 100000; ++i) words += "ab-c ";
    d.drawer.SetRTF(words + "}");
    EXPECT_EQ(d.drawer.Tokens.size(), 400000u);  // "ab-", a break, "c" and a space each
    d.drawer.BreakLines(20);
    EXPECT_GT(d.drawer.Lines.size(), 10000u);
    // A \bin with a huge count takes the rest of the text as its data.
    d.drawer.SetRTF("{a{\\bin2000000000 " + std::string(100000, 'z') + "}b}");
    EXPECT_EQ(TokenSummary(d.drawer), (Strings{"w:a"}));
}

// ---- word wrap

TEST(RTFDrawerWrap, BreaksAtSpacesHyphensAndAfterOversizedWords) {
    struct Case {
        const char* rtf;
        float width;
        Strings lines;
    };
    const float e = 0.001f;
    const Case cases[] = {
        // The space that would overflow is dropped at the break.
        {"{aaa bbb ccc}", Chars(7) + e, {"aaa bbb", "ccc"}},
        {"{aaa bbb ccc}", Chars(6) + e, {"aaa", "bbb", "ccc"}},
        {"{aaa  bbb}", Chars(4) + e, {"aaa ", "bbb"}},
        {"{well-known}", Chars(6) + e, {"well-", "known"}},
        {"{well-known}", Chars(10) + e, {"well-known"}},
        // A word wider than the box stays alone on its line.
        {"{a bbbbbbbbbb c}", Chars(4) + e, {"a", "bbbbbbbbbb", "c"}},
        {"{bbbbbbbbbb}", Chars(4) + e, {"bbbbbbbbbb"}},
        // Paragraph ends belong to their line; two in a row give an empty line.
        {"{a\\par\\par b}", Chars(4) + e, {"a", "", "b"}},
        // A line break starts a new line; one before a paragraph end leaves an empty line.
        {"{a\\line b}", Chars(4) + e, {"a", "b"}},
        {"{a\\line\\par b\\line\\par}", Chars(4) + e, {"a", "", "b"}},
        {"{a b}", 0, {"a", "b"}},
        {"{a b}", -1, {}},
    };
    for (const Case& c : cases) {
        FixedDrawer d(c.rtf);
        d.drawer.BreakLines(c.width);
        EXPECT_EQ(LineTexts(d.drawer), c.lines) << c.rtf << " at " << c.width;
    }
}

// A run of Chinese or Japanese letters without blanks breaks between its
// letters where a line is full, as the editor's lines do, and loses none of
// them; where the line has a blank, it breaks there.
TEST(RTFDrawerWrap, ARunOfDoubleByteLettersBreaksBetweenLetters) {
    // 的汉字和假名 in the simplified Chinese code page; each letter is as wide as any other here.
    const std::string head = "{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset134 Arial;}}\\f0 ";
    const std::string six = "\\f1 \\'b5\\'c4\\'ba\\'ba\\'d7\\'d6\\'ba\\'cd\\'bc\\'d9\\'c3\\'fb}";
    const std::string firstFour = "\xb5\xc4\xba\xba\xd7\xd6\xba\xcd", lastTwo = "\xbc\xd9\xc3\xfb";
    const float e = 0.001f;
    struct Case {
        std::string rtf;
        float width;
        Strings lines;
    };
    const Case cases[] = {
        {head + six, Chars(4) + e, {firstFour, lastTwo}},
        {head + "aa " + six, Chars(4) + e, {"aa", firstFour, lastTwo}},
        {head + "aa " + six, Chars(6) + e, {"aa", firstFour + lastTwo}},
        {head + "aa" + six, Chars(4) + e, {"aa\xb5\xc4\xba\xba", "\xd7\xd6\xba\xcd\xbc\xd9\xc3\xfb"}},
    };
    for (const Case& c : cases) {
        FixedDrawer d(c.rtf);
        d.drawer.BreakLines(c.width);
        EXPECT_EQ(LineTexts(d.drawer), c.lines) << c.rtf << " at " << c.width;
    }
    // In a box four letters wide every letter is drawn, on two lines.
    FixedDrawer d(head + six);
    FixedScreen screen;
    d.drawer.DrawInRect(screen.canvas, kAlignLeft, 20, 20, Chars(4) + e, 30, 0, kVAlignTop);
    std::u16string drawn;
    std::set<int32_t> rows;
    for (const auto& glyph : screen.device.Glyphs()) {
        drawn += glyph.c;
        rows.insert(glyph.at.y);
    }
    EXPECT_EQ(QString::fromStdU16String(drawn), QStringLiteral("的汉字和假名"));
    EXPECT_EQ(rows.size(), 2u);
}

TEST(RTFDrawerWrap, LineSizesAndParagraphEnds) {
    FixedDrawer d("{\\qc aa bb cc\\par\\fs40\\par\\qr dd}");
    d.drawer.BreakLines(Chars(6) + 0.001f);
    ASSERT_EQ(d.drawer.Lines.size(), 4u);
    const TRTFLine& first = d.drawer.Lines[0];
    EXPECT_EQ(first.Alignment, kAlignCenter);
    EXPECT_FALSE(first.ParagraphEnd);
    EXPECT_FLOAT_EQ(first.Width, Chars(5));  // "aa bb": the space at the break is left out
    EXPECT_EQ(first.SpaceCount, 1);
    EXPECT_TRUE(d.drawer.Lines[1].ParagraphEnd);
    // The empty line takes the height of its paragraph end's font.
    EXPECT_FLOAT_EQ(d.drawer.Lines[2].Height, 200 * 25.4f / 720);
    EXPECT_EQ(d.drawer.Lines[3].Alignment, kAlignRight);
    EXPECT_TRUE(d.drawer.Lines[3].ParagraphEnd);
    float total = 0;
    for (const TRTFLine& line : d.drawer.Lines) total += line.Height;
    EXPECT_FLOAT_EQ(d.drawer.TotalHeight, total);
}

// ---- drawing in a box

TEST(RTFDrawerDraw, BottomAlignedTextTallerThanTheBoxStartsAtItsTop) {
    FixedDrawer d("{a\\par b\\par c\\par d}");
    const float lineHeight = 100 * 25.4f / 720;
    for (uint8_t v : {kVAlignTop, kVAlignCenter, kVAlignBottom}) {
        FixedScreen screen;
        const TRect r = d.drawer.DrawInRect(screen.canvas, kAlignLeft, 20, 20, 30, 8, 0, v);
        const auto texts = screen.device.Texts();
        ASSERT_EQ(texts.size(), 2u) << int(v);  // two lines fit; the others are below the box
        EXPECT_EQ(Narrow(texts[0].text), "a");
        EXPECT_EQ(texts[0].at.y, screen.canvas.MMToPixelY(16));
        EXPECT_EQ(texts[1].at.y, screen.canvas.MMToPixelY(16 + lineHeight));
        EXPECT_EQ(texts[0].at.x, screen.canvas.MMToPixelX(5));
        EXPECT_EQ(r, (TRect{screen.canvas.MMToPixelX(5), screen.canvas.MMToPixelY(16), screen.canvas.MMToPixelX(35),
                            screen.canvas.MMToPixelY(24)}));
    }
    // The first line is drawn even when the box is lower than it.
    FixedScreen screen;
    d.drawer.DrawInRect(screen.canvas, kAlignLeft, 20, 20, 30, 1, 0, kVAlignBottom);
    EXPECT_EQ(screen.device.Texts().size(), 1u);
}

TEST(RTFDrawerDraw, AlignmentsJustificationAndGlyphAdvances) {
    FixedDrawer d("{aaa bb c dddd}");
    const float w = Chars(9) + 0.001f;
    const float left = 20 - w / 2;
    const auto xs = [&](uint8_t h) {
        FixedScreen screen;
        d.drawer.DrawInRect(screen.canvas, h, 20, 20, w, 30, 0, kVAlignTop);
        std::map<std::string, int32_t> at;
        for (const auto& word : screen.device.Words()) at[Narrow(word.text)] = word.at.x;
        return std::pair{at, screen.canvas.MMToPixelX(left)};
    };
    const auto [justified, origin] = xs(kAlignJustify);
    const FixedScreen mapping;
    const auto X = [&](float mm) { return mapping.canvas.MMToPixelX(mm); };
    // Two spaces share one character's width; the hyphen-free last line stays left.
    EXPECT_EQ(justified.at("aaa"), origin);
    EXPECT_EQ(justified.at("bb"), X(left + Chars(4.5f) + 0.0005f));
    EXPECT_EQ(justified.at("c"), X(left + Chars(8) + 0.001f));
    EXPECT_EQ(justified.at("dddd"), origin);
    const auto [right, o2] = xs(kAlignRight);
    EXPECT_EQ(right.at("dddd"), X(20 + w / 2 - Chars(4)));
    const auto [centred, o3] = xs(kAlignCenter);
    EXPECT_EQ(centred.at("dddd"), X(20 - Chars(2)));

    // Every glyph sits at its measured advance, the space after the word too.
    FixedScreen screen;
    d.drawer.DrawInRect(screen.canvas, kAlignLeft, 20, 20, w, 30, 0, kVAlignTop);
    const auto glyphs = screen.device.Glyphs();
    ASSERT_GE(glyphs.size(), 4u);
    EXPECT_EQ(glyphs[3].c, u' ');
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(glyphs[i].at.x, screen.canvas.MMToPixelX(left + Chars(static_cast<float>(i)))) << i;
}

TEST(RTFDrawerDraw, ABreakAfterAHyphenIsNotWidenedByJustification) {
    FixedDrawer d("{ab-cd ef gh}");
    const float w = Chars(9) + 0.001f;
    FixedScreen screen;
    d.drawer.DrawInRect(screen.canvas, kAlignJustify, 20, 20, w, 30, 0, kVAlignTop);
    std::map<std::string, int32_t> at;
    for (const auto& word : screen.device.Words()) at[Narrow(word.text)] = word.at.x;
    const float left = 20 - w / 2;
    EXPECT_EQ(d.drawer.Lines[0].SpaceCount, 1);
    EXPECT_EQ(at.at("cd"), screen.canvas.MMToPixelX(left + Chars(3)));
    EXPECT_EQ(at.at("ef"), screen.canvas.MMToPixelX(left + w - Chars(2)));
}

TEST(RTFDrawerDraw, AWordAloneWiderThanTheBoxIsCutFromTheRight) {
    FixedDrawer d("{abcdefghij\\par xy}");
    FixedScreen screen;
    d.drawer.DrawInRect(screen.canvas, kAlignLeft, 20, 20, Chars(4) + 0.001f, 30, 0, kVAlignTop);
    const auto texts = screen.device.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(Narrow(texts[0].text), "abcd");
    EXPECT_EQ(texts[0].dx.size(), 4u);
    EXPECT_EQ(Narrow(texts[1].text), "xy");
}

TEST(RTFDrawerDraw, QuarterTurnTurnsGlyphsAndPositionsAboutTheCentre) {
    FixedDrawer d("{ab cd\\par ef}");
    FixedScreen straight, turned;
    d.drawer.DrawInRect(straight.canvas, kAlignCenter, 20, 20, 30, 20, 0, kVAlignCenter);
    d.drawer.DrawInRect(turned.canvas, kAlignCenter, 20, 20, 30, 20, 90, kVAlignCenter);
    const auto a = straight.device.Glyphs(), b = turned.device.Glyphs();
    ASSERT_EQ(a.size(), b.size());
    const int32_t mx = straight.canvas.MMToPixelX(20), my = straight.canvas.MMToPixelY(20);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].font.escapement, 0);
        EXPECT_EQ(b[i].font.escapement, -900);
        EXPECT_EQ(b[i].c, a[i].c);
        // A quarter turn clockwise: right of the centre becomes below it.
        EXPECT_EQ(b[i].at.x, mx - (a[i].at.y - my)) << i;
        EXPECT_EQ(b[i].at.y, my + (a[i].at.x - mx)) << i;
    }
}

// Upright text goes to the canvas as one text per line and font, every glyph
// where it stands when the tokens are drawn one by one: in every alignment,
// with a cut word, hyphens, fonts of other scripts, an underlined font (token
// by token) and fields, in a box and in a table cell; on a bitmap with the
// system's fonts the pixels are the same.
TEST(RTFDrawerDraw, RunsPerLineAndFontPlaceEveryGlyphAsTokenByToken) {
    const std::string rtf =
        "{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset238 Arial;}{\\f2\\fcharset161 Arial;}"
        "{\\f3\\fcharset204 Arial;}}\\f0\\fs20 Zwei W\\'f6rter und well-known \\b fett\\b0  "
        "\\ul unter strichen\\ulnone  Ende\\par\\f1 Za\\'bf\\'f3\\'b3\\'e6 g\\'ea\\'9cl\\'b9 "
        "ja\\'9f\\'f1 \\f2 \\'c1\\'eb\\'f6\\'e1 \\f3 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par "
        "\\f0 Abcdefghijklmnopqrstuvwxyz\\par Feld {\\field{\\*\\fldinst Name}} und mehr}";
    const auto draw = [&](bool joined, auto&& onto) {
        FixedDrawer d(rtf);
        d.drawer.JoinsRuns = joined;
        onto(d.drawer);
    };
    const auto compare = [&](const char* what, auto&& onto) {
        FixedScreen joined, apart;
        draw(true, [&](TRTFDrawer& drawer) { onto(drawer, joined.canvas); });
        draw(false, [&](TRTFDrawer& drawer) { onto(drawer, apart.canvas); });
        EXPECT_EQ(joined.device.Glyphs(), apart.device.Glyphs()) << what;
        EXPECT_LT(joined.device.Texts().size(), apart.device.Texts().size()) << what;
    };
    for (const uint8_t h : {kAlignLeft, kAlignCenter, kAlignRight, kAlignJustify}) {
        compare("box", [&](TRTFDrawer& drawer, TScaleCanvas& canvas) {
            drawer.DrawInRect(canvas, h, 50, 50, Chars(14), 80, 0, kVAlignTop);
        });
    }
    compare("cell", [](TRTFDrawer& drawer, TScaleCanvas& canvas) { drawer.DrawCell(canvas, 50, 50, Chars(14), 80, 0); });

    // The program's own measuring and fonts on a bitmap of 300 dpi.
    std::vector<gdi::Bitmap> pages;
    for (const bool joined : {true, false}) {
        gdi::BitmapCanvas bitmap(800, 800, 300, 300);
        TScaleCanvas canvas(&bitmap);
        PrepareWhitePaperAt300Dpi(bitmap, canvas);
        TRTFDrawer drawer;
        drawer.SetRTF(rtf);
        drawer.JoinsRuns = joined;
        drawer.DrawInRect(canvas, kAlignJustify, 33, 33, 60, 60, 0, kVAlignTop);
        pages.push_back(bitmap.bitmap());
    }
    EXPECT_TRUE(pages[0].image() == pages[1].image());
}

// Chinese, Japanese and Korean letters in a run of a Latin face show on the
// label, from a face of the system that holds them: as another program
// writes them (by their codes) and as the rich-text engine writes them back
// (bytes of a double-byte charset). Hangul shows too from a face that
// fontconfig counts for no Korean ("Droid Sans Fallback" holds 가 and 힣).
TEST(RTFDrawerDraw, DoubleByteLettersInALatinRunShowOnTheLabel) {
    const struct {
        QString letters;
        const char* rtf;
    } texts[] = {
        {QStringLiteral("中文"), "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Helvetica;}}\\f0\\fs48 \\u20013?\\u25991?\\par}"},
        {QStringLiteral("中文"), "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f4\\fcharset134 Arial;}}\\f4\\fs48 \\'d6\\'d0\\'ce\\'c4\\par}"},
        {QStringLiteral("かな"), "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f4\\fcharset128 Arial;}}\\f4\\fs48 \\'82\\'a9\\'82\\'c8\\par}"},
        {QStringLiteral("가힣"), "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Helvetica;}}\\f0\\fs48 \\u-21504?\\u-10333?\\par}"},
        {QStringLiteral("가힣"), "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f4\\fcharset129 Arial;}}\\f4\\fs48 \\'b0\\'a1\\'c6\\'52\\par}"},
        {QStringLiteral("한국"), "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f4\\fcharset129 Arial;}}\\f4\\fs48 \\'c7\\'d1\\'b1\\'b9\\par}"},
    };
    QString unheld;
    int checked = 0;
    for (const auto& [letters, rtf] : texts) {
        SCOPED_TRACE(rtf);
        if (!test::FacesHold(letters)) {
            unheld += QStringLiteral(" ") + letters;
            continue;
        }
        ++checked;
        gdi::BitmapCanvas bitmap(600, 300, 300, 300);
        const gdi::Color white = gdi::Rgb(255, 255, 255);
        TScaleCanvas canvas(&bitmap);
        PrepareWhitePaperAt300Dpi(bitmap, canvas);
        TRTFDrawer drawer;
        drawer.SetRTF(rtf);
        drawer.DrawInRect(canvas, kAlignLeft, 25, 12, 40, 20, 0, kVAlignTop);
        // Ink in both halves of the line's ink: two letters side by side.
        const gdi::Bitmap& b = bitmap.bitmap();
        int32_t left = 600, right = 0;
        for (int32_t y = 0; y < 300; ++y) {
            for (int32_t x = 0; x < 600; ++x) {
                if (b.Pixel(x, y) != white) left = std::min(left, x), right = std::max(right, x + 1);
            }
        }
        ASSERT_GT(right - left, 20);
        int32_t first = 0, second = 0;
        for (int32_t y = 0; y < 300; ++y) {
            for (int32_t x = left; x < right; ++x) (2 * x < left + right ? first : second) += b.Pixel(x, y) != white;
        }
        EXPECT_GT(first, 80);
        EXPECT_GT(second, 80);
    }
    test::SayUnheld(unheld);
    if (checked == 0) GTEST_SKIP() << "no face of this system holds Chinese, Japanese or Korean letters";
}

// What a label prints of a text from another word processor: hidden text and
// text a tracked revision deleted not at all, and every kind of underline
// (double, dotted, words only) as an underline.
TEST(RTFDrawerDraw, HiddenAndDeletedTextIsNotPrintedAndEveryUnderlineIs) {
    FixedDrawer d("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Liberation Serif;}}\n"
                  "\\pard\\plain\\f0\\fs24 Plain {\\uldb double} and {\\ul single}, {\\v hidden words} end.\\par\n"
                  "\\pard\\plain\\f0\\fs24 All {\\deleted\\revauth1\\revdttm-1480361344 obsolete }terms {\\ulw words}"
                  "{\\deleted  gone\\par old}{\\revised\\revauth1 kept} {\\deleted{\\field{\\*\\fldinst{Name}}}}"
                  "{\\v{\\field{\\*\\fldinst{SEQ x}}{\\fldrslt{7}}}}{\\v0 shown}.\\par}");
    FixedScreen screen;
    d.drawer.DrawInRect(screen.canvas, kAlignLeft, 100, 100, 190, 100, 0, kVAlignTop);
    std::vector<std::string> words;
    std::map<std::string, bool> underlined;
    for (const auto& word : screen.device.Words()) words.push_back(Narrow(word.text));
    for (const auto& glyph : screen.device.Glyphs()) {
        if (glyph.c != u' ') underlined[std::string(1, static_cast<char>(glyph.c))] |= glyph.font.underline;
    }
    EXPECT_EQ(words, (Strings{"Plain", "double", "and", "single", ",", "end.", "All", "terms", "words", "kept", "shown."}));
    for (const char* letter : {"d", "o", "u", "b", "l", "s", "w"}) EXPECT_TRUE(underlined[letter]) << letter;
    for (const char* letter : {"P", "A", "t", "k", "."}) EXPECT_FALSE(underlined[letter]) << letter;
}

// A link prints as the text dialog shows it: underlined, or in pure blue
// without the underline (plain, in the colour of entry 0, where it was
// underlined too); so does another program's double underline, which the
// dialog's editor reads as a link, up to the word that ends every underline.
TEST(RTFDrawerDraw, LinksPrintAsTheTextDialogShowsThem) {
    FixedDrawer d("{\\rtf1{\\colortbl;\\red0\\green0\\blue255;\\red0\\green0\\blue128;}Geh "
                  "{\\field{\\*\\fldinst HYPERLINK \"a\"}{\\fldrslt schwarz}} "
                  "{\\field{\\*\\fldinst HYPERLINK \"b\"}{\\fldrslt \\cf1 blau}} "
                  "{\\field{\\*\\fldinst HYPERLINK \"c\"}{\\fldrslt \\cf1\\ul blauunter}} "
                  "{\\field{\\*\\fldinst HYPERLINK \"d\"}{\\fldrslt \\cf2\\ul marine}} "
                  "{\\uldb doppelt} {\\cf1\\uldb blaudoppelt} {\\uldb x\\ulnone y} {\\uldb p\\ul0 q} {\\plain\\uldb z\\plain w}.\\par "
                  // A table of contents whose entries are links.
                  "{\\field{\\*\\fldinst TOC \\\\o \\\\h}{\\fldrslt {\\field{\\*\\fldinst HYPERLINK \\\\l \"_Toc1\"}"
                  "{\\fldrslt Eintrag}} Seite}} danach}");
    FixedScreen screen;
    d.drawer.DrawInRect(screen.canvas, kAlignLeft, 100, 100, 190, 100, 0, kVAlignTop);
    struct TLook {
        bool underlined;
        gdi::Color color;
    };
    std::map<std::string, TLook> looks;
    for (const auto& call : screen.device.Texts()) {
        std::string word;
        for (const char16_t c : call.text + u" ") {
            if (c != u' ') {
                word += static_cast<char>(c);
            } else if (!word.empty()) {
                looks[std::exchange(word, {})] = {call.font.underline, call.color};
            }
        }
    }
    const gdi::Color blue = gdi::Rgb(0, 0, 255), navy = gdi::Rgb(0, 0, 128);
    const std::map<std::string, TLook> expected = {
        {"Geh", {false, 0}},     {"schwarz", {true, 0}},        {"blau", {false, blue}},
        {"blauunter", {false, 0}}, {"marine", {true, navy}},    {"doppelt", {true, 0}},
        {"blaudoppelt", {false, blue}}, {"x", {true, 0}},       {"y", {false, 0}},
        {"p", {true, 0}},        {"q", {false, 0}},
        {"z", {true, 0}},        {"w.", {false, 0}},           {"Eintrag", {true, 0}},
        {"Seite", {false, 0}},   {"danach", {false, 0}},
    };
    for (const auto& [word, look] : expected) {
        ASSERT_TRUE(looks.contains(word)) << word;
        EXPECT_EQ(looks[word].underlined, look.underlined) << word;
        EXPECT_EQ(looks[word].color, look.color) << word;
    }
}

TEST(RTFDrawerDraw, RotateDevicePoint) {
    struct Case {
        gdi::Point p, centre;
        double angle;
        gdi::Point expected;
    };
    const Case cases[] = {
        {{10, 0}, {0, 0}, 0, {10, 0}},     {{10, 0}, {0, 0}, 90, {0, 10}},
        {{0, 10}, {0, 0}, 90, {-10, 0}},   {{10, 0}, {0, 0}, 180, {-10, 0}},
        {{110, 50}, {100, 50}, -90, {100, 40}}, {{100, 0}, {0, 0}, 30, {87, 50}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RotateDevicePoint(c.p.x, c.p.y, c.centre.x, c.centre.y, c.angle), c.expected) << c.angle;
}

TEST(RTFDrawerDraw, TextOfAFontsCharsetIsDecodedByItsCodePage) {
    FixedDrawer d(
        "{{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial;}{\\f2\\fcharset2 Symbol;}}"
        "\\f0 Gr\\'fc\\'dfe \\'80 \\f1\\'c0\\'e1 \\f2 a}");
    FixedScreen screen;
    d.drawer.DrawInRect(screen.canvas, kAlignLeft, 50, 50, 90, 90, 0, kVAlignTop);
    std::vector<std::u16string> words;
    for (const auto& word : screen.device.Words()) words.push_back(word.text);
    EXPECT_EQ(words, (std::vector<std::u16string>{u"Grüße", u"€", u"Аб", u"\uF061"}));
}

// ---- table cells and extents

// The character set the header names (a Macintosh or DOS one) gives the
// letters of the bytes in fonts that name no charset, as LibreOffice reads
// them; a font of a Windows charset keeps its own.
TEST(RTFDrawerTokens, TheHeadersCharacterSetGivesTheLettersOfTheBytes) {
    const TokenCase cases[] = {
        {"{\\rtf1\\mac\\deff0{\\fonttbl{\\f0\\fnil Times;}}\\pard\\f0 J\\'bfrgensen, Gr\\'9a\\'a7e \\'d2Zitat\\'d3\\par}",
         {"a0", "w:J\xf8rgensen,", "s: ", "w:Gr\xf6\xdf" "e", "s: ", "w:\x93Zitat\x94"}},
        {"{\\rtf1\\pca\\deff0{\\fonttbl{\\f0\\fnil Courier;}}\\pard\\f0 H\\'94he Gr\\'94\\'e1e \\'9b\\par}",
         {"a0", "w:H\xf6he", "s: ", "w:Gr\xf6\xdf" "e", "s: ", "w:\xf8"}},
        {"{\\rtf1\\pc \\pard\\'9b\\par}", {"a0", "w:\xa2"}},
        {"{\\rtf1\\mac{\\fonttbl{\\f0\\fcharset0 Times;}}\\f0 H\\'f6he}", {"w:H\xf6he"}},
    };
    ExpectTokens(cases);
    // A font that names no charset is in the Windows code page the header names.
    FixedDrawer greek("{\\rtf1\\ansi\\ansicpg1253{\\fonttbl{\\f0 Arial;}}\\f0 \\'e1}");
    ASSERT_EQ(greek.drawer.Tokens.size(), 1u);
    EXPECT_EQ(CharsetToWide(greek.drawer.Tokens[0].Text, greek.drawer.Tokens[0].Charset), u"\u03b1");
}

TEST(RTFDrawerCell, EmptyBoxDrawsNothingAndLinesFollowTheirOwnAlignment) {
    FixedDrawer d("{\\qr ab\\par\\qc cd\\par\\ql ef}");
    FixedScreen screen;
    EXPECT_EQ(d.drawer.DrawCell(screen.canvas, 20, 20, 0, 10, 0), (TRect{0, 0, 0, 0}));
    EXPECT_EQ(d.drawer.DrawCell(screen.canvas, 20, 20, 10, 0, 0), (TRect{0, 0, 0, 0}));
    EXPECT_TRUE(screen.device.Texts().empty());

    const float lineHeight = 100 * 25.4f / 720;
    // Two lines fit; in a cell the first line must fit too.
    d.drawer.DrawCell(screen.canvas, 20, 20, 20, 2 * lineHeight + 0.01f, 0);
    const auto texts = screen.device.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].at.x, screen.canvas.MMToPixelX(30 - Chars(2)));
    EXPECT_EQ(texts[1].at.x, screen.canvas.MMToPixelX(20 - Chars(1)));
    screen.device.Clear();
    d.drawer.DrawCell(screen.canvas, 20, 20, 20, lineHeight / 2, 0);
    EXPECT_TRUE(screen.device.Texts().empty());
}

// The letters a drawer draws into a cell of 90 x 90.
std::u16string DrawnCellText(FixedDrawer& d) {
    FixedScreen screen;
    d.drawer.DrawCell(screen.canvas, 50, 50, 90, 90, 0);
    std::u16string drawn;
    for (const auto& t : screen.device.Texts()) drawn += t.text;
    return drawn;
}

// Cells of other writers give letters by their codes ("\u"): each is drawn
// in its font with a code page that has it, and its fallback is left out.
TEST(RTFDrawerCell, LettersGivenByTheirCodesAreDrawnWithoutTheirFallback) {
    FixedDrawer d("{\\rtf1\\ansi\\uc1{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f0 "
                  "Za\\u380?\\u243?\\u322?\\u263? {\\uc2\\u1046\\'3f\\'3f}\\u1091?\\u1082? \\f1\\u-4031?}");
    EXPECT_EQ(DrawnCellText(d), u"Za\u017C\u00F3\u0142\u0107 \u0416\u0443\u043A \uF041");
}

// Letters that no single-byte code page holds whole are drawn as the
// rich-text editor reads them, in a run of a Latin font too: Chinese, kana
// and Hangul as letters of a double-byte code page, a Vietnamese letter as
// its letter and tone mark; Thai in the Thai code page; only a letter that
// no code page holds (Malayalam) leaves its fallback.
TEST(RTFDrawerCell, LettersOfNoSingleByteCodePageAreDrawnAsTheEditorReadsThem) {
    FixedDrawer d("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Helvetica;}}\\f0 "
                  "\\u20013?\\u25991? \\u12363?\\u12394? \\u-21504?\\u-10916? Vi\\u7879?t \\u3585? \\u3349?}");
    EXPECT_EQ(DrawnCellText(d), u"\u4e2d\u6587 \u304b\u306a \uac00\ud55c Vi\u00ea\u0323t \u0e01 ?");
}

// A font of the default charset prints the letters that its bytes, raw or
// escaped, spell in UTF-8 (as SciTE writes them), its other bytes in
// Windows-1252, as the text dialog reads them; control characters print
// nothing, as the dialog and LibreOffice show them.
TEST(RTFDrawerCell, LettersOfADefaultCharsetFontAndControlCharactersPrintAsTheDialogReadsThem) {
    FixedDrawer utf8("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset1 DejaVu Sans;}}\\f0 Gr\xc3\xb6\xc3\x9f" "e "
                     "\xe2\x80\x94 \xce\x95\xce\xbb\xce\xbb \\'e2\\'80\\'a2 f\\'fcr\\par}");
    EXPECT_EQ(DrawnCellText(utf8), u"Gr\u00f6\u00dfe \u2014 \u0395\u03bb\u03bb \u2022 f\u00fcr");
    FixedDrawer control("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\\f0\\fs48 Za\\'17C\\'14x\\'01y\\par}");
    EXPECT_EQ(TokenSummary(control.drawer), Strings{"w:ZaCxy"});
}

// Letters by their codes print as themselves in a font of the default
// charset too, whose raw bytes the label reads as UTF-8 where they spell a
// letter: Chinese whose two bytes happen to spell one (签 印 刷) and every
// other class of letter, as the editor reads them; and a letter by its
// code in a font of the symbol charset is that letter, not the font's sign.
TEST(RTFDrawerCell, LettersByTheirCodesPrintAsThemselvesInEveryCharset) {
    const std::string letters =
        "\\u26631?\\u31614? \\u21360?\\u21047?\\u26426? \\u233?\\u8226? \\u915?\\u1046? \\u12363?\\u-21504? "
        "Vi\\u7879?t \\u3585? {\\uc0\\u1488} \\u8239?\\'3f\\par}";
    const std::u16string shown = u"\u6807\u7b7e \u5370\u5237\u673a \u00e9\u2022 \u0393\u0416 \u304b\uac00 Vi\u00ea\u0323t \u0e01 \u05d0 \u00a0?";
    FixedDrawer system("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset1 DejaVu Sans Mono;}}\\f0 " + letters);
    EXPECT_EQ(DrawnCellText(system), shown);
    FixedDrawer mac("{\\rtf1\\mac{\\fonttbl{\\f0\\fswiss Helvetica;}}\\f0 " + letters);
    EXPECT_EQ(DrawnCellText(mac), shown);
    FixedDrawer symbol("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset2 OpenSymbol;}}\\f0 "
                       "\\u65 A\\u8226\\'95{\\uc0\\u8226}\\u-3913 ?\\u945 a\\par}");
    EXPECT_EQ(DrawnCellText(symbol), u"A\u2022\u2022\uf0b7\u03b1");
}

// A letter of no letter prints once and takes no letter after it, as the
// label reads it from the text dialogs' writing: U+FFFD given by its code in
// a Shift-JIS font (whose codec spells it FC FC, the second lead byte taking
// the "C" as a kanji) and in a Western one, a lead byte before a run of
// another look or before a blank (as LibreOffice reads the original, but
// where its U+FFFD takes the blank).
TEST(RTFDrawerCell, ALetterOfNoLetterPrintsOnceAndTakesNoNeighbour) {
    RegisterRtFormatClasses();
    const std::string fonts = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset0 Times New Roman;}"
                              "{\\f1\\fcharset128 Times New Roman;}{\\f2\\fcharset134 SimSun;}}\\pard\\plain ";
    const std::pair<std::string, std::u16string> cases[] = {
        {"\\f1 25 \\u65533?C, Ende f\\u252?nf.", u"25 \uFFFDC, Ende fünf."},
        {"\\f0 J\\u65533\\'3frg, Gr\\u65533\\'3f\\u65533\\'3fe", u"J\uFFFDrg, Gr\uFFFD\uFFFDe"},
        {"\\f2\\'d6\\'d0\\'b0{\\b Z} ok", u"中\uFFFDZ ok"},
        {"\\f1 x\\'82{\\i\\'a0\\'82\\'a0} ok", u"x\uFFFD\u00A0あ ok"},
        {"\\f1 A\\'82 Ende, A\\'82C Ende.", u"A\uFFFD Ende, A\uFFFDC Ende."},
        // Bytes alone of Shift-JIS that its codec reads as none, as LibreOffice reads them.
        {"\\f1 a\\'80b\\'fdc\\'fed\\'ffe\\'a0f", u"a\\b©c™d…e\u00A0f"},
    };
    for (const auto& [rtf, printed] : cases) {
        SCOPED_TRACE(rtf);
        TRtRTFTextIo text;
        text.Header().RichMode = true;
        text.FreeAllParagraphs(true);
        text.TextLoadFormat = text.TextSaveFormat = "RTF";
        const std::string source = fonts + rtf + "}";
        TMemoryStream read(std::vector<uint8_t>(source.begin(), source.end()));
        ASSERT_TRUE(text.LoadFromStream(read));
        TMemoryStream written;
        ASSERT_TRUE(text.SaveToStream(written));
        FixedDrawer d(std::string(written.Bytes().begin(), written.Bytes().end()));
        EXPECT_EQ(DrawnCellText(d), printed);
    }
}

TEST(RTFDrawerCell, ExtentCoversTheLinesThatFitTurnedWithTheBox) {
    FixedDrawer d("{a\\par b\\par c}");
    TCustomScaler scaler;
    scaler.SetResolutionX(10);
    scaler.SetResolutionY(10);
    const float lineHeight = 100 * 25.4f / 720;
    // The lines up to the first that passes the height.
    EXPECT_EQ(d.drawer.GetExtent(scaler, 20, 20, 10, lineHeight * 1.5f, 0),
              (TRect{150, scaler.MMToPixelY(20 - lineHeight * 0.75f), 250,
                     scaler.MMToPixelY(20 - lineHeight * 0.75f + 2 * lineHeight)}));
    const TRect turned = d.drawer.GetExtent(scaler, 20, 20, 10, 3 * lineHeight, 90);
    EXPECT_EQ(turned.top, 150);
    EXPECT_EQ(turned.bottom, 250);
    EXPECT_NEAR(turned.right - turned.left, 30 * lineHeight, 2);
}

// ---- data fields

class FakeDataSet : public TDataSet {
public:
    std::vector<TDataSetField> fields;
    std::map<std::string, std::string> values;
    bool active = true;
    std::vector<TDataSetField> Fields() const override { return fields; }
    void First() override {}
    std::string FieldValue(const std::string& name) const override { return values.at(name); }
    bool Active() const override { return active; }
};

TEST(RTFDrawerFields, ShowTheirNamesUntilFilledFromAnOpenDataSet) {
    const std::string rtf =
        "{Name: {\\b\\field{\\*\\fldinst{Name}}{\\*\\fldrslt{Name}}} {\\field{\\*\\fldinst{Preis}}} "
        "{\\field{\\*\\fldinst{Fehlt}}}.}";
    FixedDrawer d(rtf);
    EXPECT_EQ(TokenSummary(d.drawer), (Strings{"w:Name:", "s: ", "f:<Name>", "s: ", "f:<Preis>", "s: ", "f:<Fehlt>",
                                               "w:."}));
    FakeDataSet data;
    data.fields = {{"NAME", TFieldType::String, 0}, {"Preis", TFieldType::Float, 7}};
    data.values = {{"NAME", "Anna-Lena Berg"}, {"Preis", "1234.5"}};
    data.active = false;
    d.drawer.FillFromDataSet(&data);
    EXPECT_EQ(d.drawer.Tokens[2].Text, "<Name>");

    data.active = true;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    d.drawer.FillFromDataSet(&data);
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(TokenSummary(d.drawer), (Strings{"w:Name:", "s: ", "w:Anna-", "s:", "w:Lena", "s: ", "w:Berg", "s: ",
                                               "w:1.234,50", "s: ", "f:", "w:."}));
    // The field the data set lacks keeps its name.
    EXPECT_EQ(d.drawer.Tokens[10].FieldName, "Fehlt");
    // The value takes the field's font and is measured.
    EXPECT_EQ(d.drawer.Tokens[2].FontStyle, fsBold);
    EXPECT_FLOAT_EQ(d.drawer.Tokens[2].Width, Chars(5));
    EXPECT_EQ(d.drawer.CurrentFont.FontStyle, fsBold);
}

// Texts pasted from word processors carry fields the label cannot compute;
// the label shows the result they were written with, as the text dialog does,
// or what the dialog shows of them: the page number and count of a text of
// one page, a MACROBUTTON's display text, the date and time of the moment.
// Data fields (given no result, as our writing gives them with an empty
// group, or their name) keep their names for the serial print; a field whose
// result another program gives empty shows nothing, as in LibreOffice. Nothing of an instruction prints, however its
// letters come.
TEST(RTFDrawerFields, ShowTheResultAnotherProgramWroteAsTheTextDialogDoes) {
    const TClockHeldStill clock;
    const TokenCase cases[] = {
        // As a word processor writes them, and as the text dialog stores them again.
        {"{Nr. {\\field{\\*\\fldinst { SEQ Rechnung \\\\* ARABIC }}{\\fldrslt {\\lang1024\\noproof 1}}}.}",
         {"w:Nr.", "s: ", "w:1", "w:."}},
        {"{{\\field{\\*\\fldinst{SEQ Rechnung \\\\* ARABIC}}{\\*\\fldrslt{1}}}}", {"w:1"}},
        {"{{\\field{\\*\\fldinst{ FORMTEXT }}{\\fldrslt{Ja\\'b3 Kowalski}}}}", {"w:Ja\xb3", "s: ", "w:Kowalski"}},
        {"{= {\\field{\\*\\fldinst{=2*3}}{\\*\\fldrslt{6}}}}", {"w:=", "s: ", "w:6"}},
        {"{{\\field{\\*\\fldinst{PRIVATE}}{\\fldrslt{a\\par b}}}}", {"w:a", "p", "w:b"}},
        // The fields the dialog computes, and data fields.
        {"{{\\field{\\*\\fldinst{Name}}{\\*\\fldrslt{Name}}}}", {"f:<Name>"}},
        {"{{\\field{\\*\\fldinst{Name}}{\\*\\fldrslt{<Name>}}}}", {"f:<Name>"}},
        // A date or time shows the moment it is drawn, by its picture, not the one it was written.
        {"{{\\field{\\*\\fldinst{DATE \\\\@ \"dd.MM.yyyy\"}}{\\*\\fldrslt{DATE}}}}", {"w:14.12.2026"}},
        {"{{\\field{\\*\\fldinst{DATE \\\\@ \"dd.MM.yyyy\"}}{\\*\\fldrslt{13.12.2026}}}}", {"w:14.12.2026"}},
        {"{{\\field{\\*\\fldinst TIME \\\\@ \"HH:mm\"}{\\fldrslt 08:00}}}", {"w:09:05"}},
        // A label is one page, whatever page the file was on.
        {"{S. {\\field{\\*\\fldinst{ PAGE }}{\\fldrslt{\\b 3}}} von {\\field{\\*\\fldinst NUMPAGES}}}",
         {"w:S.", "s: ", "w:1", "s: ", "w:von", "s: ", "w:1"}},
        {"{{\\field{\\*\\fldinst{PAGE}}{\\fldrslt{<PAGE>}}}{\\field{\\*\\fldinst{NEXTPAGE}}}}", {"w:1", "w:2"}},
        {"{{\\field\\fldlock{\\*\\fldinst{PAGE}}{\\fldrslt{3}}}}", {"w:3"}},
        // A MACROBUTTON shows the words after the macro's name, and no result.
        {"{{\\field{\\*\\fldinst MACROBUTTON  None Name}}}", {"w:Name"}},
        {"{{\\field{\\*\\fldinst { MACROBUTTON NoMacro }{[Hier klicken] }}{\\fldrslt{x}}}.}",
         {"w:[Hier", "s: ", "w:klicken]", "w:."}},
        // An instruction in pieces: groups, letters by their codes, no group of its own.
        {"{{\\field{\\*\\fldinst { HYPERLINK \"https://x.org/\\u228\\'e4?x=1\" }}{\\fldrslt{Seite}}}.}", {"w:Seite", "w:."}},
        {"{{\\field{\\*\\fldinst {Vor}{name}}}}", {"f:<Vorname>"}},
        {"{{\\field{\\*\\fldinst Stra\\u223\\'dfe}}}", {"f:<Stra\xdf" "e>"}},
        {"{{\\field\\fldinst SEQ x{\\fldrslt 7}}}", {"w:7"}},
        // A merge field as the text dialog writes it: its result after its instruction.
        {"{Merge {\\field{\\*\\fldinst{MERGEFIELD Nazwa\\u322? }}x}.}", {"w:Merge", "s: ", "w:x", "w:."}},
        {"{{\\field{\\*\\fldinst{MERGEFIELD Name}}{\\fldrslt{\\'abName\\'bb}}}}", {"w:\xabName\xbb"}},
        // A table of contents with the page references in its entries.
        {"{{\\field{\\*\\fldinst TOC \\\\o}{\\fldrslt {1 Intro\\tab {\\field{\\*\\fldinst PAGEREF _T1 \\\\h}"
         "{\\fldrslt 4}}\\par 2 Ende\\tab {\\field{\\*\\fldinst PAGEREF _T2 \\\\h}{\\fldrslt 5}}}}}x}",
         {"w:1", "s: ", "w:Intro", "s: ", "w:4", "p", "w:2", "s: ", "w:Ende", "s: ", "w:5", "w:x"}},
        // A locked field keeps its result, whatever its kind.
        {"{{\\field\\fldlock{\\*\\fldinst{DATE \\\\@ \"dd.MM.yyyy\"}}{\\*\\fldrslt{29.02.2024}}}}", {"w:29.02.2024"}},
        {"{{\\field{\\*\\fldinst Name}{\\fldrslt }}x}", {"w:x"}},
        {"{{\\field{\\*\\fldinst{AUTHOR}}{\\fldrslt {\\lang1031 }}}x}", {"w:x"}},
        {"{{\\field{\\*\\fldinst{Name}}{\\fldrslt{}}}x}", {"f:<Name>", "w:x"}},
        {"{{\\field{\\*\\fldinst{\"Vor Name\" #0}}{\\*\\fldrslt{Vor Name}}}}", {"f:<Vor Name>"}},
        // A result another program gives plainly is shown, also where it repeats the field's name.
        {"{{\\field\\fldedit {\\*\\fldinst AUTHOR \\\\*MERGEFORMAT}{\\fldrslt AUTHOR}}}", {"w:AUTHOR"}},
        // An index shows its entries, each in its paragraph.
        {"{\\pard\\tqr\\tx9638 {\\field{\\*\\fldinst { INDEX \\\\e \"\\tab \" }}{\\fldrslt {Barcode\\tab 1}\\par "
         "\\pard\\tqr\\tx9638 {Drucker\\tab 1}}}\\par \\pard Ende.\\par}",
         {"a0", "w:Barcode", "s: ", "w:1", "p", "w:Drucker", "s: ", "w:1", "p", "a0", "w:Ende."}},
        // A data field shows its name, never the rest of its instruction: not its switches, not its data
        // in an ignorable group; a merge field without a result the name it names.
        {"{{\\field{\\*\\fldinst { Kunde \\\\* MERGEFORMAT }{\\*\\datafield 0001}}}}", {"f:<Kunde>"}},
        {"{{\\field{\\*\\fldinst{MERGEFIELD Kunde}}}}", {"f:<Kunde>"}},
        // A form's drop-down list shows its chosen entry, a text field its text (or nothing), whatever
        // result the file gives them; a check box shows a box (CheckBoxesAndListsPrintTheirData).
        {"{{\\field{\\*\\fldinst { FORMDROPDOWN }{\\*\\formfield{\\fftype2\\ffres1{\\*\\ffname Gr\\'f6\\'dfe}"
         "{\\*\\ffl klein}{\\*\\ffl mittel}}}}{\\fldrslt {klein}}}}",
         {"w:mittel"}},
        {"{{\\field{\\*\\fldinst{FORMDROPDOWN {\\*\\formfield{\\fftype2\\ffres25\\ffdefres1{\\*\\ffl a}{\\*\\ffl b}}}}}"
         "{\\*\\fldrslt{b}}}x}",
         {"w:b", "w:x"}},
        {"{{\\field{\\*\\fldinst { FORMTEXT }{\\*\\formfield{\\fftype0{\\*\\ffname Text1}{\\*\\ffdeftext Name}}}}{\\fldrslt }}x}",
         {"w:x"}},
        // An equation shows its result, or where it has none the letters of its arguments.
        {"{A {\\field{\\*\\fldinst{ EQ \\\\F(a,b)}}{\\fldrslt }} B}", {"w:A", "s: ", "w:a/b", "s: ", "w:B"}},
        {"{{\\field{\\*\\fldinst EQ \\\\R(2)}{\\fldrslt 1,41}}}", {"w:1,41"}},
        {"{{\\field{\\*\\fldinst{ EQ {\\i x}\\\\s\\\\up5({\\fs16 2})}}{\\fldrslt }}}", {"w:x2"}},
        {"{{\\field{\\*\\fldinst{ EQ \\\\F(1,3)}{\\*\\datafield 0001}}{\\fldrslt }}}", {"w:1/3"}},
        // A symbol's character, whatever result the file gives it; a linked picture, which a label does not show.
        {"{a{\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\" \\\\s 12}{\\fldrslt }}b}", {"w:a", "w:\xb7", "w:b"}},
        {"{a{\\field{\\*\\fldinst INCLUDEPICTURE \"logo.png\" \\\\* MERGEFORMAT}{\\fldrslt {\\pict\\pngblip 89}}}b}",
         {"w:a", "w:b"}},
        {"{{\\field{\\*\\fldinst{Name}}}}", {"f:<Name>"}},
        // A picture's field as LibreOffice writes it: the shape's properties are no text.
        {"{An {\\field{\\*\\fldinst SHAPE }{\\fldrslt{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright1132\\shpbottom567"
         "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn wzName}{\\sv Logo}}}}}} sits.}",
         {"w:An", "s: ", "s: ", "w:sits."}},
        // A table of contents shows its entries.
        {"{{\\field{\\*\\fldinst { TOC \\\\f \\\\o \"1-2\" \\\\h}}{\\fldrslt {{\\loch 1 Intro\\tab 1}\\par "
         "\\pard\\plain {\\loch 2 End\\tab 2}}}}\\par}",
         {"w:1", "s: ", "w:Intro", "s: ", "w:1", "p", "w:2", "s: ", "w:End", "s: ", "w:2"}},
        {"{{\\field{\\*\\fldinst TOC \\\\o \"1-3\"}{\\fldrslt }}x}", {"w:x"}},
        // A cross-reference shows the text of its place as the file gives it, nothing where it gives none
        // (never a data field's name), its look and line breaks kept.
        {"{Siehe {\\field{\\*\\fldinst REF Marke \\\\h}{\\fldrslt }}x}", {"w:Siehe", "s: ", "w:x"}},
        {"{{\\field{\\*\\fldinst { REF _Ref1 \\\\h }}{\\fldrslt {Ziel\\line zwei}}}}", {"w:Ziel", "p", "w:zwei"}},
        // A field the text leaves open.
        {"{a {\\field{\\*\\fldinst{SEQ x}}{\\fldrslt{7}", {"w:a", "s: ", "w:7"}},
        {"{a {\\field{\\*\\fldinst{Name}}{\\*\\fldrslt{Name}", {"w:a", "s: ", "f:<Name>"}},
    };
    ExpectTokens(cases);
    // The date word shows the date in the program language's short form, as the text dialog reads it.
    ExpectTokens(std::vector<TokenCase>{{"{Am \\chdate.}", {"w:Am", "s: ", "w:14.12.26", "w:."}}});
    // A tab given as its byte prints as one blank, as a tab does.
    ExpectTokens(std::vector<TokenCase>{{"{Milk\t20}", {"w:Milk", "s: ", "w:20"}}});
    // A result keeps its look; the text after the field has the look before it.
    FixedDrawer d("{{\\field{\\*\\fldinst{=2*3}}{\\fldrslt{\\b 6}}} x}");
    ASSERT_EQ(TokenSummary(d.drawer), (Strings{"w:6", "s: ", "w:x"}));
    EXPECT_EQ(d.drawer.Tokens[0].FontStyle, fsBold);
    EXPECT_EQ(d.drawer.Tokens[2].FontStyle, 0);
}

// A field prints in the size and the language its instruction's text gives
// (of its last letter; AbiWord gives them in a group of the instruction's
// own), as the text dialog shows it; the instruction's bold and colour it
// leaves, as the dialog and LibreOffice do. Outside it the look goes on.
TEST(RTFDrawerFields, PrintInTheSizeAndLanguageOfTheirInstructionsText) {
    const TClockHeldStill clock;
    const struct {
        const char* rtf;
        const char* shown;
        int32_t size;
    } cases[] = {
        {"{\\fs24 Le {\\field{\\*\\fldinst {\\fs30\\b\\cf1\\lang1036 DATE \\\\@ \"dddd\" }}} x}", "lundi", 15},
        {"{\\fs24 On {\\field{\\*\\fldinst {\\fs30 TIME }{\\fs16\\lang1033 \\\\@ \"dddd\" }}} x}", "Monday", 8},
        // The look of the field's group where the instruction gives none of its own.
        {"{\\fs24\\lang1031 Am {\\field{\\*\\fldinst TIME \\\\@ \"dddd\"}} x}", "Montag", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf);
        FixedDrawer d(c.rtf);
        const Strings tokens = TokenSummary(d.drawer);
        const auto field = std::find(tokens.begin(), tokens.end(), std::string("w:") + c.shown);
        ASSERT_NE(field, tokens.end()) << ::testing::PrintToString(tokens);
        const auto& token = d.drawer.Tokens[size_t(field - tokens.begin())];
        EXPECT_EQ(token.FontSize, c.size);
        EXPECT_EQ(token.FontStyle, 0);
        EXPECT_EQ(token.FontColor, gdi::Color(0));
        EXPECT_EQ(tokens.back(), "w:x");
        EXPECT_EQ(d.drawer.Tokens[tokens.size() - 1].FontSize, 12);
    }
}

// A check box prints as a box, a drop-down list its chosen entry, in the
// field's font or, for letters its code page lacks, one that holds them.
TEST(RTFDrawerFields, CheckBoxesAndListsPrintTheirData) {
    FixedDrawer d("{{\\fonttbl{\\f0 Arial;}}\\f0 Bio {\\field{\\*\\fldinst { FORMCHECKBOX }{\\*\\formfield{\\fftype1\\ffres1}}}"
                  "{\\fldrslt }} Regional {\\field{\\*\\fldinst{FORMCHECKBOX {\\*\\formfield{\\fftype1\\ffres25"
                  "\\ffdefres0}}}}{\\*\\fldrslt{}}} Stadt {\\field{\\*\\fldinst { FORMDROPDOWN }{\\*\\formfield{\\fftype2"
                  "{\\*\\ffl \\u321?\\'f3d\\u378?}{\\*\\ffl Krak\\u243?w}}}}{\\fldrslt }}}");
    std::u16string printed;
    for (const TRTFTokenList::Record& token : d.drawer.Tokens.Records()) {
        printed += CharsetToWide(d.drawer.Tokens.Text(token), d.drawer.Tokens.Style(token).Font.Charset);
    }
    EXPECT_EQ(printed, u"Bio \u25a0 Regional \u25a1 Stadt \u0141\u00f3d\u017a");
}

// An equation without a result prints the letters of its base, those its
// font's code page lacks in a font that holds them: a ruby's base without its
// annotation and format switches, as the text dialog shows it.
TEST(RTFDrawerFields, ARubyPrintsItsBase) {
    FixedDrawer d("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset128 MS Mincho;}}"
                  "\\pard\\plain\\f1\\fs24 A {\\field{\\*\\fldinst { EQ \\\\* jc0 \\\\* \"Font:MS Mincho\" \\\\* hps12 "
                  "\\\\o(\\\\s\\\\up 11(\\u12392\\'3f\\u12358\\'3f),\\u26481\\'3f\\u20140\\'3f)}}{\\fldrslt {}}} B\\par"
                  "\\f0 {\\field{\\*\\fldinst{EQ \\\\o\\\\ad(\\\\s\\\\up8(ab),\\u26481?\\u20140?)}}{\\fldrslt }}\\par}");
    std::u16string printed;
    for (const TRTFTokenList::Record& token : d.drawer.Tokens.Records()) {
        if (token.Kind == kTokenParagraph) printed += u'|';
        if (token.IsDrawable())
            printed += CharsetToWide(d.drawer.Tokens.Text(token), d.drawer.Tokens.Style(token).Font.Charset);
    }
    EXPECT_EQ(printed, u"A \u6771\u4eac B|\u6771\u4eac");
}

// An instruction is read up to as many letters as the text dialog reads of
// it, a letter of two bytes as one: a data field of 600 kanji prints its
// whole name, as the dialog shows it.
TEST(RTFDrawerFields, AnInstructionIsReadToAsManyLettersAsTheTextDialogReads) {
    std::string name;
    for (int i = 0; i < 600; ++i) name += "\\'94\\'4e";
    FixedDrawer d("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Gothic;}}\\f0 {\\field{\\*\\fldinst " + name + "}}}");
    std::u16string printed;
    for (const TRTFTokenList::Record& token : d.drawer.Tokens.Records()) {
        if (token.IsDrawable())
            printed += CharsetToWide(d.drawer.Tokens.Text(token), d.drawer.Tokens.Style(token).Font.Charset);
    }
    EXPECT_TRUE(printed == u'<' + std::u16string(600, u'\u5e74') + u'>') << printed.size() << " letters";
}

}  // namespace

namespace {

std::string RtfFixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(__FILE__).parent_path().parent_path() / "richtext/formats/fixtures" / name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The paragraphs a label prints, as UTF-8: its words and blanks. A bullet drawn
// in a symbol font of this machine (Symbol's or Wingdings' byte) reads as the
// bullet it draws, as where the font is missing the text font's.
Strings PrintedParagraphs(const TRTFBasicDrawer& drawer) {
    Strings paragraphs(1);
    for (const TRTFToken& t : drawer.Tokens) {
        if (t.Kind == kTokenParagraph) {
            paragraphs.emplace_back();
        } else if (t.Kind == kTokenWord || t.Kind == kTokenSpace || t.Kind == kTokenField) {
            const bool symbolBullet = t.Charset == gdi::SYMBOL_CHARSET && (t.Text == "\xb7" || t.Text == "l");
            paragraphs.back() += symbolBullet ? "\u2022" : QString::fromStdU16String(CharsetToWide(t.Text, t.Charset)).toStdString();
        }
    }
    return paragraphs;
}

}  // namespace

// A numbered paragraph prints the number or bullet its list defines, as the
// editor and LibreOffice show it (a tab after it as the blank a label prints
// for a tab), also where the file gives the label no text of its own
// (html-to-rtf-browser's numbering groups with an empty "\pntext"; list
// references without "\listtext"), and after it what the list puts there,
// nothing too (a list level's "\levelfollow"). The text a file gives as the label is
// left to the list, as the editor and LibreOffice leave it: AbiWord's
// heading written inside it prints as little as the label written twice.
TEST(RTFDrawerLists, NumbersAndBulletsComeFromTheListsDefinition) {
    struct ListCase {
        std::string rtf;
        Strings paragraphs;
    };
    const std::string listTable =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat1"
        "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}";
    const ListCase cases[] = {
        {RtfFixture("list-numbers-from-numbering-groups-only.rtf"),
         {"Vorher", "\u2022  Lieferung frei Haus", "\u2022  Zahlung in 14 Tagen", "1.  Ware pr\u00fcfen",
          "2.  Rechnung ablegen", "Nachher"}},
        {RtfFixture("list-numbers-from-list-references-only.rtf"), {"1. Eins", "2. Zwei", "1.1. Zwei-eins", "3. Drei"}},
        {RtfFixture("heading-inside-a-list-text.rtf"), {"Text des ersten Kapitels.", "Text des zweiten Kapitels."}},
        // LibreOffice's outline heading without a number and its item that nothing follows: "1.Punkt".
        {RtfFixture("list-number-followed-by-nothing.rtf"), {"Tagesordnung", "1.Punkt", "Ende"}},
        // The label a writer gives as text is drawn once, the one the list defines.
        {listTable + "{\\listtext 7.\\tab}\\pard\\ls1 Eins\\par{\\pntext 8.\\tab}\\pard\\ls1 Zwei\\par}", {"1. Eins", "2. Zwei"}},
        // A paragraph that starts after a table's row (whose cells print as words of one paragraph) too.
        {listTable + "\\trowd\\cellx1000\\pard\\intbl A\\cell\\row\\pard\\ls1 Eins\\par}", {"A1. Eins"}},
        // An empty numbered paragraph shows its number; a label without a list is none.
        {listTable + "\\pard\\ls1 Eins\\par\\par Drei\\par\\pard{\\listtext 9.\\tab}Vier\\par}", {"1. Eins", "2. ", "3. Drei", "Vier"}},
    };
    for (const ListCase& c : cases) {
        FixedDrawer d(c.rtf);
        EXPECT_EQ(PrintedParagraphs(d.drawer), c.paragraphs) << c.rtf;
    }
    // A text too long to be read again for its numbers prints the labels it gives (our writing gives the
    // editor's), not none.
    const std::string filler = "{\\*\\generator " + std::string(TRTFListLabels::kMaxReadBytes, 'x') + "}";
    FixedDrawer d(listTable + filler + "{\\listtext 1.\\tab}\\pard\\ls1 Eins\\par}");
    EXPECT_EQ(PrintedParagraphs(d.drawer).front(), "1. Eins");
}

// Text that names no font prints in the font the header names as the default
// ("\deff"); where the header names none (as linuxdoc-tools writes it), in
// the face RTF gives such text, Times New Roman (LibreOffice's Liberation
// Serif), as the editor reads it, not in the font table's first font.
TEST(RTFDrawerTokens, TextThatNamesNoFontPrintsInTheDefaultFont) {
    const auto faceOf = [](const std::string& rtf, const std::string& word) {
        FixedDrawer d(rtf);
        for (const TRTFToken& t : d.drawer.Tokens) {
            if (t.Text == word) return t.FontName;
        }
        return std::string("(no word ") + word + ")";
    };
    const std::string times = faceOf("{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times New Roman;}}\\f0 x}", "x");
    const std::string courier = faceOf("{\\rtf1\\ansi{\\fonttbl{\\f0\\fmodern Courier New;}}\\f0 x}", "x");
    const std::string linuxdoc = RtfFixture("text-after-plain-without-a-default-font.rtf");
    EXPECT_EQ(faceOf(linuxdoc, "Ein"), times);
    EXPECT_EQ(faceOf("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Helvetica;}}Vorher\\par}", "Vorher"), times);
    EXPECT_EQ(faceOf(linuxdoc, "Etiketten"), faceOf("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Helvetica;}}\\f0 x}", "x"));
    const std::string deff = "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}\\plain a\\par}";
    EXPECT_EQ(faceOf(deff, "a"), courier);
}
