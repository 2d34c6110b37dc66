// Reads its input as edits made through the keys, mouse, input method and
// commands of a shown editor on a text of small pages a few views long, with
// hard page breaks, keep-with-next chains, tables and mixed font sizes.
// The first byte makes the text. The second sets the editor up: bits 0-2
// the window's size (400 x 300 and 600 x 400 to 1400 x 900), bit 3 lines
// wrapped at the window, bits 4-5 the text's start (a paragraph, a table,
// an empty paragraph and a table) or its end (a paragraph at the start and
// a table at the end), bit 6 numbered lists (in table cells
// too), first lines indented left of the text and cells with borders, bit
// 7 content of every kind: words of Vietnamese letters with two marks,
// Chinese and Japanese letters in a Latin font, Hebrew and Arabic, no-break
// spaces, soft hyphens, tabs, page numbers, the page count, insert points
// and pictures in the lines, sizes from 1 to 255 points. The third adds
// content (TContent): paragraphs in fonts of two bytes a letter (Chinese,
// Japanese, Korean and traditional Chinese faces) with Latin words between,
// paragraphs of Chinese letters and tabs, a page wider than the window with
// tables whose last cells are narrower than a letter, a row whose empty cell
// is aligned at the centre beside a cell longer than the view, paragraphs
// that end in a line break, a long paragraph of pictures and fields, lines
// wrapped at soft hyphens, paragraphs of Hebrew and Arabic.
// Then each edit is one byte of kind (bits 0-4 the kind, TInputKind; bit 5
// Shift for a key or a click, a command switched off, a drag that takes the
// selection along (dropped at its end, copied when the byte after its point
// is odd), a drag in two moves in place of bold (a press, the pointer held
// over a point on its way and let go at its end: three points), an undo or
// redo repeated, a paste offered as "text/rtf", Ctrl
// for Backspace and Delete, a selection made from a place (upwards,
// downwards, by Ctrl+Shift and the arrows or a Shift+click: the byte after
// the place, bits 0-2 the way of TSelectionWay, a point for a Shift+click
// after it; bits 6-7 the lines or words) and taken away (bits 3-5, the way
// of TSelectionTaking) in place of a selection made back, spelling checked
// as one types switched on (an odd byte after it) or off in place of
// italic, a commit around the cursor of nothing; with
// content of every kind or added content, bits 6 and 7 both set make bits
// 0-4 a kind of TOtherKind: a zoom step, a zoom set, the window resized, a
// field inserted, RTF of another program pasted, letters of other scripts
// typed (from the script byte 0xF0 on letters handed over decomposed, a code
// a key, or pasted from 0xF8 on, or dropped as a text file at the cursor from
// 0xFC on; committed too; with Shift a word of every script, kScriptWords,
// pasted as plain text or dragged from another program and dropped at the
// caret or at a point: the byte after it, bits 0-3 the word, bits 4-5 the
// way, a point after it for a drop there), Ctrl+Page Down and Up (with Shift: the view scrolled by a road of
// TScrollRoad, the wheel, a touch pad, the bars' arrows, grooves and
// handles, or Ctrl+Home and Ctrl+End), Tab, Shift+Tab and Ctrl+Tab, an input
// method's compositions and its commits, over letters around the cursor too,
// plain text pasted (with Shift RTF of damaged double-byte text: lead bytes
// alone, letters whose two bytes have two looks), the Space key, Ctrl+minus, with Shift hidden text shown
// or no more, pages of another program's RTF pasted (TPagesOfRtf: 1 to 24 pages of words with page numbers
// and the page count among them, lists and rows; 24 pages an input at most), 1 to 100 pages of
// letters selected from a place and deleted (with Shift cut), the text opened again with a header of its
// page number and a footer of the page count (with Shift the page view switched on or off)) and the bytes
// its kind takes:
// a place (two bytes, a fraction of the text's length or of the scroll
// range), a point (a byte each for x and y, fractions of the view; a drag two
// points), a count or value (one byte each). At most kMaxEdits edits are made,
// and their TypeWord edits type at most kMaxWordLetters letters in all. A key
// that comes while a composition is open ends it first, as the input method
// commits what it shows. After each edit, at the zoom of the moment:
// - the window shows what a paint of the whole view shows, with the
//   sizing frame of a selected picture around it; an open composition is
//   laid into its line, so that the whole layout and paint hold it too;
// - a composition taken back leaves the text, its looks, its colour table,
//   the cursor and the undo list as it found them;
// - an input method's commit that changes the text makes an undo step of
//   its own, and one over a range around the cursor leaves the letters the
//   input method was given with the range giving way to the committed word;
//   undone and redone, the redo leaves the cursor after the word;
// - each undo and redo that has a step to take changes the text or its
//   looks as saved;
// - letters handed over decomposed (typed a code a key, committed, pasted or
//   dropped as a text file) keep every mark, each letter composed with its
//   marks as Unicode composes them;
// - Ctrl+Backspace and Ctrl+Delete over a selection take the selection (and
//   the blank after it, as Backspace and Delete do);
// - a double click that puts the caret after a letter, before a blank or
//   the paragraph's end, selects that letter's word;
// - a Shift+click while the selection is what a double click (and
//   Shift+clicks after it) selected goes on by words: the cursor lands at a
//   word's edge;
// - the view starts no lower than the text's end allows, with the bar's
//   range of the text (as a fresh editor with the same text shows it), the
//   caret where the cursor is, and the cursor and the caret in view after
//   typing, deleting, the clipboard's edits, undo and redo that changed the
//   text, after the keys, clicks and compositions that move the cursor, and
//   after other changes while it showed before;
// - the layout (once the lines that wait are laid out) is what a layout of
//   the whole text gives: a fresh editor's that reads the text as the
//   editor saves it; the edited text keeps its own layout from step to step;
// - a whole paint of the view shows what that fresh editor's whole paint
//   shows at the same place, with the same selection (but while a
//   composition is open, which the saved text does not hold);
// - a cursor key or a click puts the cursor where it puts a fresh editor's
//   with the same text, view and cursor (a key that ends a composition
//   from where its commit left the cursor); Page Up on the text's first
//   line and Page Down on its last leave it where it stands;
// - a composition left open with the input method's cursor at its start
//   (as Pinyin keeps it) has the input method told of a place in the line
//   of its first letter;
// - a word of a script pasted or dropped where nothing is selected goes in
//   at an edge of the paragraph's letters, with a blank after it only where
//   the letters on both sides are of writing that parts its words with
//   blanks (none beside Chinese, Japanese or Thai); a vowel jamo right after
//   a consonant standing alone spells their syllable with it;
// - a drag that a plain press began ends at the edge of a letter of the
//   line under the pointer nearest to it;
// - neither the cursor nor an end of the selection rests between the two
//   bytes of a letter, nor before a character that goes on the letter
//   before it as Qt's editor keeps letters (a mark, Thai AM, a joiner).
// fuzz-max-len: 256
// fuzz-timeout: 60
// fuzz-leaks: at-exit
// fuzz-seeds: tested
#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/model/TextOptions.h"
#include "support/EditChecks.h"
#include "support/EditorEdits.h"

#include <QtGui/QClipboard>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kMaxEdits = 40;
// The pages of RTF all PastePages edits of one input paste together, and the
// most pages one selection of pages takes: every step's checks lay the text
// out again, a fresh editor's whole layout among them, which a hundred
// small pages make a second or more under the sanitizers (an input of three
// pastes of 40 pages and a few edits took a minute, and 40 pages in three
// pastes into a text of every content 50 to 55 s, near the input's limit).
constexpr int32_t kMaxPastedPages = 24;
constexpr int32_t kMaxSelectedPages = 100;
// The letters all TypeWord edits of one input type together: a word of 300
// letters spans five lines or more, and each key's paint costs a millisecond
// or more under the sanitizers (10,000 letters took an input 10 to 40 s).
constexpr int32_t kMaxWordLetters = 300;
constexpr uint8_t kKindBits = 0x1F;
constexpr uint8_t kShift = 0x20;

// The window's sizes, the view's beside the scroll bar.
constexpr std::array<QSize, 8> kViews{QSize(400, 300), QSize(600, 400), QSize(800, 500), QSize(1000, 600),
                                      QSize(1000, 700), QSize(1200, 800), QSize(1400, 900), QSize(700, 900)};

// The content the third byte adds, each bit a kind.
enum TContent : uint8_t {
    kDoubleByteFonts = 0x01,   // paragraphs in Chinese, Japanese, Korean and traditional Chinese faces, Latin words between
    kTabsAmongChinese = 0x02,  // paragraphs of Chinese letters between tabs, some at tab stops of each kind
    kWideTables = 0x04,        // a page wider than the window, rows whose last cells are narrower than a letter
    kEmptyCentredCell = 0x08,  // a row whose empty cell is aligned at the centre, beside a cell longer than the view
    kLineBreakEnds = 0x10,     // paragraphs that end in a line break, some after a page break
    kLongParagraph = 0x20,     // a paragraph of hundreds of words, pictures and fields among them
    kSoftHyphens = 0x40,       // lines wrapped at soft hyphens (the editor's option), long words full of them
    kRightToLeft = 0x80,       // paragraphs of Hebrew and Arabic words in their own charsets
};

struct TSetup {
    QSize view;
    bool wrap = false;
    uint32_t opening = 0;  // 0 a paragraph, 1 a table, 2 an empty paragraph and a table; 3 a paragraph, and a table at the end
    bool lists = false;    // numbered lists and first lines indented left
    bool everyKind = false;  // content of every kind, and the edits of the view and of other scripts
    uint8_t content = 0;     // TContent
    // The edits of the view, of other scripts, of the input method and the other keys.
    bool otherEdits() const { return everyKind || content != 0; }
};

TSetup SetupOf(uint8_t byte, uint8_t content) {
    return {kViews[byte & 7], (byte & 8) != 0, uint32_t((byte >> 4) & 3), (byte & 0x40) != 0, (byte & 0x80) != 0, content};
}

// Numbers from the text's seed, the same on every machine.
class TNumbers {
public:
    explicit TNumbers(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    uint32_t Below(uint32_t n) {
        state_ = state_ * 1103515245u + 12345u;
        return (state_ >> 8) % n;
    }

private:
    uint32_t state_;
};

// A picture of 12 x 10 pixels.
constexpr const char* kPicture =
    "89504e470d0a1a0a0000000d494844520000000c0000000a08020000000f4e28ad000000184944415478da633861a381"
    "8634a24ea021865145d45304007cc893a9498eefde0000000049454e44ae426082";

// What else a word of the text of every kind may be: Vietnamese with two
// marks on a letter, Chinese and Japanese in the Latin font, Hebrew and
// Arabic, words joined by a no-break space or split by soft hyphens, a tab,
// a page number, the page count, an insert point, a picture of one of
// three sizes, letters of 1 or 255 points.
std::string OtherWord(TNumbers& n) {
    switch (n.Below(12)) {
    case 0: return n.Below(2) ? "Nguy\\u7877?n" : "{\\f1 Nguy\\u7877?n Th\\u7883?}";
    case 1: return "\\u7879?\\u7899?\\u7849?";
    case 2: return n.Below(2) ? "\\u20013?\\u25991?\\u26085?\\u26412?" : "{\\f2 \\u20013?\\u25991?\\u26085?\\u26412?}";
    case 3: return "\\u1513?\\u1500?\\u1493?\\u1501?";
    case 4: return "\\u1605?\\u1585?\\u1581?\\u1576?\\u1575?";
    case 5: return "Kunden\\~Nr Sil\\-ben\\-tren\\-nung";
    case 6: return "\\tab";
    case 7: return "{\\field{\\*\\fldinst{PAGE}}{\\fldrslt{14}}}";
    case 8: return "{\\field{\\*\\fldinst{NUMPAGES}}{\\fldrslt{1}}}";
    case 9: return "{\\field{\\*\\fldinst{MERGEFIELD point" + std::to_string(n.Below(9)) + " }}{\\fldrslt{}}}";
    case 10: {
        const uint32_t size = 90 * (1 + n.Below(3));
        return std::string("{\\pict\\pngblip\\picw12\\pich10\\picwgoal") + std::to_string(size * 6 / 5) +
               "\\pichgoal" + std::to_string(size) + " " + kPicture + "}";
    }
    default: return n.Below(2) ? "{\\fs2 klein}" : "{\\fs510 W}";
    }
}

// Words, some bold or in another size, some of Polish, Greek or Cyrillic
// letters; with `everyKind` some of the other words too.
std::string Words(TNumbers& n, int32_t count, bool everyKind = false) {
    static const char* const words[] = {"Kunde", "label", "Etikett", "lorem", "z\\u380?\\'f3\\u322?w", "\\u937?\\u956?",
                                        "\\u1046?\\u1091?\\u1082?", "Adresse", "x", "Rechnungsnummer", "ipsum", "dolor"};
    std::string text;
    for (int32_t i = 0; i < count; ++i) {
        const std::string word = everyKind && n.Below(4) == 0 ? OtherWord(n) : words[n.Below(12)];
        const uint32_t look = n.Below(10);
        text += look == 0 ? "{\\b " + word + "} " : look == 1 ? "{\\fs44 " + word + "} " : word + " ";
    }
    return text;
}

// The list styles of the text: numbers "1.", roman numbers "I." (whose
// widths differ from one to the next) and bullets.
constexpr const char* kListTable =
    "{\\*\\listtable"
    "{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1\\levelindent360{\\leveltext\\'02\\'00.;}"
    "{\\levelnumbers\\'01;}}\\listid1}"
    "{\\list\\listtemplateid2{\\listlevel\\levelnfc1\\levelstartat1\\levelindent360{\\leveltext\\'02\\'00.;}"
    "{\\levelnumbers\\'01;}}\\listid2}"
    "{\\list\\listtemplateid3{\\listlevel\\levelnfc23\\levelstartat1\\levelindent360{\\leveltext\\'01\\'b7;}"
    "{\\levelnumbers;}}\\listid3}}"
    "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
    "{\\listoverride\\listid2\\listoverridecount0\\ls2}{\\listoverride\\listid3\\listoverridecount0\\ls3}}";

// The marks of a paragraph of one of the lists, its first line hanging.
std::string Numbered(TNumbers& n) { return "\\li360\\fi-360\\ls" + std::to_string(1 + n.Below(3)) + " "; }

// A row of cells of some words each, one of them longer; cells aligned at
// the top, centre or bottom; a row kept with the next now and then; with
// lists, cells with borders and list paragraphs.
std::string Row(TNumbers& n, int32_t cells, bool lists, bool everyKind) {
    std::string row = "\\trowd";
    for (int32_t c = 1; c <= cells; ++c) {
        const uint32_t align = n.Below(4);
        row += align == 1 ? "\\clvertalc" : align == 2 ? "\\clvertalb" : "";
        if (lists) row += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs";
        row += "\\cellx" + std::to_string(c * 5400 / cells);
    }
    row += n.Below(3) == 0 ? "\\pard\\intbl\\keepn " : "\\pard\\intbl ";
    for (int32_t c = 0; c < cells; ++c) {
        if (lists && n.Below(3) == 0) row += Numbered(n);
        row += Words(n, int32_t(n.Below(c == 1 ? 30 : 6)), everyKind) + "\\cell ";
    }
    return row + "\\row ";
}

// Letters as RTF writes them beyond ASCII: the word u with the letter's
// code as a signed 16-bit number, and a question mark for readers without it.
std::string Escaped(std::u16string_view letters) {
    std::string rtf;
    for (const char16_t c : letters) rtf += "\\u" + std::to_string(int16_t(c)) + "?";
    return rtf;
}

// The added fonts: faces of two bytes a letter (their numbers 3 to 6), and
// Hebrew and Arabic (7 and 8).
constexpr const char* kAddedFonts =
    "{\\f3\\fnil\\fcharset134 SimSun;}{\\f4\\fnil\\fcharset128 MS Mincho;}{\\f5\\fnil\\fcharset129 Batang;}"
    "{\\f6\\fnil\\fcharset136 MingLiU;}{\\f7\\fswiss\\fcharset177 Arial;}{\\f8\\fswiss\\fcharset178 Arial;}";

// Letters each face of two bytes holds: simplified Chinese, Japanese,
// Korean, traditional Chinese.
constexpr std::array<std::u16string_view, 4> kDoubleByteLetters{
    u"\u4E2D\u6587\u5B57\u4F53\u6D4B\u8BD5\u4F60\u597D\u4E16\u754C\u6C49\u8BED\u6807\u7B7E\u5730\u5740\u7535\u8BDD\u53F7\u7801",
    u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8\u6F22\u5B57\u304B\u306A\u30AB\u30CA\u4F4F\u6240\u96FB\u8A71\u756A\u53F7",
    u"\uD55C\uAD6D\uC5B4\uD14D\uC2A4\uD2B8\uC8FC\uC18C\uC804\uD654\uBC88\uD638\uB77C\uBCA8",
    u"\u7E41\u9AD4\u4E2D\u6587\u5B57\u6E2C\u8A66\u6A19\u7C64\u5730\u5740\u96FB\u8A71\u865F\u78BC",
};

// `count` letters of the face `face` (0 to 3), from a place of its letters.
std::string DoubleByteRun(TNumbers& x, uint32_t face, int32_t count) {
    const std::u16string_view letters = kDoubleByteLetters[face];
    std::u16string run;
    for (size_t at = x.Below(uint32_t(letters.size())); int32_t(run.size()) < count; ++at) run += letters[at % letters.size()];
    return Escaped(run);
}

// A paragraph in one face of two bytes, 11 or 12 points, with a Latin word
// or two every few letters (with a blank after or glued to the letters), and
// now and then its letters in the Latin font.
std::string DoubleByteParagraph(TNumbers& x) {
    static const int32_t sizes[] = {22, 22, 24, 28};
    const uint32_t face = x.Below(4);
    const int32_t letters = 4 + int32_t(x.Below(4) == 0 ? x.Below(600) : x.Below(90));
    const int32_t every = 8 + int32_t(x.Below(33));
    std::string rtf = "\\pard\\plain\\f" + std::to_string(3 + face) + "\\fs" + std::to_string(sizes[x.Below(4)]) + " ";
    for (int32_t done = 0; done < letters; done += every) {
        const int32_t run = std::min(every, letters - done);
        rtf += x.Below(6) == 0 ? "{\\f0 " + DoubleByteRun(x, face, run) + "}" : DoubleByteRun(x, face, run);
        if (done + every < letters) rtf += x.Below(2) ? "{\\f0 abc def} " : "{\\f0 Kunde}";
    }
    return rtf + "\\par\n";
}

// A paragraph of Chinese letters between tabs, at the default stops or at
// stops of each kind (left, centre, right, decimal), in the Chinese face or
// the Latin one.
std::string ChineseTabsParagraph(TNumbers& x) {
    std::string rtf = "\\pard";
    if (x.Below(2)) rtf += "\\tx1080\\tqc\\tx2160\\tqr\\tx3240\\tqdec\\tx4320";
    rtf += "\\plain\\fs" + std::to_string(x.Below(2) ? 22 : 28) + " ";
    const int32_t groups = 2 + int32_t(x.Below(36));
    for (int32_t g = 0; g < groups; ++g) {
        const std::string letters = DoubleByteRun(x, 0, 1 + int32_t(x.Below(8)));
        rtf += (x.Below(3) ? "{\\f3 " : "{\\f0 ") + letters + "}";
        if (g + 1 < groups) rtf += "\\tab ";
    }
    return rtf + "\\par\n";
}

// A row as wide as the text whose last one to three cells are 40 twips
// wide, narrower than a letter; some cells aligned at the centre.
std::string WideRow(TNumbers& x, int32_t textWidth, bool everyKind) {
    const int32_t narrow = 1 + int32_t(x.Below(3));
    const int32_t wide = 1 + int32_t(x.Below(3));
    std::string row = "\\trowd";
    const int32_t wideEnd = textWidth - 40 * narrow;
    for (int32_t c = 1; c <= wide + narrow; ++c) {
        if (x.Below(2)) row += "\\clvertalc";
        row += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs";
        row += "\\cellx" + std::to_string(c <= wide ? wideEnd * c / wide : wideEnd + 40 * (c - wide));
    }
    row += "\\pard\\intbl\\plain\\fs22 ";
    for (int32_t c = 1; c <= wide + narrow; ++c) {
        row += c <= wide ? Words(x, int32_t(x.Below(12)), everyKind) : std::string(x.Below(3) ? "x" : "Wy");
        row += "\\cell ";
    }
    return row + "\\row\n";
}

// A row of four cells, one empty and aligned at the centre, one of many
// words (taller than a view), the others short and aligned at the top,
// centre or bottom.
std::string EmptyCentredCellRow(TNumbers& x, int32_t textWidth, bool everyKind) {
    const uint32_t empty = x.Below(4);
    uint32_t longCell = x.Below(3);
    if (longCell >= empty) ++longCell;
    std::string row = "\\trowd\\trgaph108";
    for (uint32_t c = 0; c < 4; ++c) {
        const uint32_t align = c == empty ? 1 : x.Below(3);
        row += align == 1 ? "\\clvertalc" : align == 2 ? "\\clvertalb" : "";
        row += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" +
               std::to_string(textWidth * int32_t(c + 1) / 4);
    }
    row += "\\pard\\intbl\\plain\\fs22 ";
    for (uint32_t c = 0; c < 4; ++c) {
        if (c == longCell) row += Words(x, 60 + int32_t(x.Below(120)), everyKind);
        if (c != longCell && c != empty) row += Words(x, int32_t(x.Below(3)), everyKind);
        row += "\\cell ";
    }
    return row + "\\row\n";
}

// A paragraph that ends in a line break (or two), now and then on a new page.
std::string LineBreakEndParagraph(TNumbers& x) {
    std::string rtf = x.Below(3) == 0 ? "\\pard\\pagebb" : "\\pard";
    rtf += "\\plain\\fs" + std::to_string(x.Below(2) ? 22 : 40) + " " + Words(x, int32_t(x.Below(12)));
    return rtf + (x.Below(3) == 0 ? "\\line\\line\\par\n" : "\\line\\par\n");
}

// A paragraph of 150 to 400 words of every kind: pictures, fields, tabs among them.
std::string LongParagraph(TNumbers& x) {
    return "\\pard\\plain\\fs22 " + Words(x, 150 + int32_t(x.Below(250)), true) + "\\par\n";
}

// Long words with places to hyphenate them.
std::string SoftHyphenParagraph(TNumbers& x) {
    std::string rtf = "\\pard\\plain\\fs" + std::to_string(x.Below(2) ? 22 : 44) + " ";
    for (int32_t i = 1 + int32_t(x.Below(12)); i > 0; --i) {
        rtf += x.Below(2) ? "Donau\\-dampf\\-schiff\\-fahrts\\-ge\\-sell\\-schaft " : "Sil\\-ben\\-tren\\-nung ";
    }
    return rtf + "\\par\n";
}

// Hebrew and Arabic words in their own charsets, with Latin words and numbers between.
std::string RightToLeftParagraph(TNumbers& x) {
    std::string rtf = "\\pard\\plain\\fs" + std::to_string(x.Below(2) ? 22 : 32) + " ";
    for (int32_t i = 1 + int32_t(x.Below(16)); i > 0; --i) {
        switch (x.Below(4)) {
        case 0: rtf += "{\\f7 " + Escaped(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD") + "} "; break;
        case 1: rtf += "{\\f8 " + Escaped(u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645") + "} "; break;
        case 2: rtf += "12.50 "; break;
        default: rtf += "Etikett "; break;
        }
    }
    return rtf + "\\par\n";
}

// What the content bits add, each piece before one of the text's
// `paragraphs` paragraphs or at its end (the last place).
std::vector<std::string> AddedContent(uint8_t seed, uint8_t content, int32_t paragraphs, int32_t textWidth, bool everyKind) {
    std::vector<std::string> added(size_t(paragraphs) + 1);
    TNumbers x(seed + 512u);
    const auto put = [&](std::string piece) { added[x.Below(uint32_t(paragraphs) + 1)] += piece; };
    for (int32_t i = 1 + int32_t(x.Below(3)); (content & kDoubleByteFonts) && i > 0; --i) put(DoubleByteParagraph(x));
    for (int32_t i = 1 + int32_t(x.Below(2)); (content & kTabsAmongChinese) && i > 0; --i) put(ChineseTabsParagraph(x));
    for (int32_t i = 1 + int32_t(x.Below(3)); (content & kWideTables) && i > 0; --i) put(WideRow(x, textWidth, everyKind));
    if (content & kEmptyCentredCell) put(EmptyCentredCellRow(x, textWidth, everyKind));
    for (int32_t i = 1 + int32_t(x.Below(4)); (content & kLineBreakEnds) && i > 0; --i) put(LineBreakEndParagraph(x));
    if (content & kLongParagraph) put(LongParagraph(x));
    if (content & kSoftHyphens) put(SoftHyphenParagraph(x));
    for (int32_t i = 1 + int32_t(x.Below(2)); (content & kRightToLeft) && i > 0; --i) put(RightToLeftParagraph(x));
    return added;
}

// Paragraphs of 8 to 28 points, some kept with the next or together, a few
// after hard page breaks, and one or two tables of two or three rows, some
// in a keep chain; the text opens with a paragraph, a table, or an empty
// paragraph and a table; with `content`, the pieces it adds among them (on
// pages wider than the window with wide tables).
std::string TextOf(uint8_t seed, uint32_t opening, bool lists, bool everyKind, uint8_t content) {
    static const int32_t sizes[] = {16, 22, 22, 28, 40, 56};
    TNumbers n(seed);
    const int32_t paragraphs = 16 + int32_t(n.Below(24));
    const int32_t table = int32_t(n.Below(uint32_t(paragraphs)));
    const int32_t second = n.Below(2) == 0 ? int32_t(n.Below(uint32_t(paragraphs))) : -1;
    const int32_t pageWidth = (content & kWideTables) ? 16000 : 7000;
    const std::vector<std::string> added = AddedContent(seed, content, paragraphs, pageWidth - 1440, everyKind);
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}";
    // Arial in the Vietnamese code page (its marks are letters of their own) and in a Chinese one (letters of two bytes).
    if (everyKind || content) rtf += "{\\f1\\fswiss\\fcharset163 Arial;}{\\f2\\fnil\\fcharset134 Arial;}";
    if (content) rtf += kAddedFonts;
    rtf += "}";
    if (lists) rtf += kListTable;
    rtf += "\\paperw" + std::to_string(pageWidth) + "\\paperh7200\\margl720\\margr720\\margt720\\margb720 ";
    TNumbers first(seed + 256u);
    if (opening == 2) rtf += "\\pard\\plain\\fs22\\par\n";
    if (opening == 1 || opening == 2) {
        for (int32_t r = 1 + int32_t(first.Below(2)); r > 0; --r) rtf += Row(first, 2 + int32_t(first.Below(2)), lists, everyKind);
    }
    for (int32_t i = 0; i < paragraphs; ++i) {
        rtf += added[size_t(i)];
        rtf += "\\pard";
        const uint32_t kind = n.Below(12);
        if (kind == 0) rtf += "\\pagebb";
        if (kind == 1 || kind == 2) rtf += "\\keepn";
        if (kind == 3) rtf += "\\keep";
        // Runs of list paragraphs; now and then a first line left of the text.
        if (lists && n.Below(5) < 2) rtf += Numbered(n);
        if (lists && n.Below(9) == 0) rtf += "\\fi-" + std::to_string(180 * (1 + n.Below(4)));
        rtf += "\\plain\\fs" + std::to_string(sizes[n.Below(6)]) + " ";
        rtf += n.Below(10) == 0 ? std::string() : Words(n, 1 + int32_t(n.Below(30)), everyKind);
        rtf += "\\par\n";
        if (i == table || i == second) {
            const int32_t rows = 2 + int32_t(n.Below(2));
            for (int32_t r = 0; r < rows; ++r) rtf += Row(n, 2 + int32_t(n.Below(2)), lists, everyKind);
        }
    }
    rtf += added.back();
    // A text that ends in a table, its cells empty now and then.
    for (int32_t r = opening == 3 ? 1 + int32_t(first.Below(2)) : 0; r > 0; --r) {
        rtf += Row(first, 2 + int32_t(first.Below(2)), lists, everyKind);
    }
    return rtf + "}";
}

// The kinds of edits of the input: TEditStep's, but one for a cursor key
// with or without Shift, and one for a drag (a press and its way).
enum TInputKind : uint8_t {
    kType, kEnter, kPageBreak, kLineBreak, kBackspace, kDelete, kCut, kCopy, kPaste, kUndo, kCursorTo, kSelect,
    kSelectBack, kScroll, kFontSize, kBold, kAlignment, kRedo, kSelectAll, kMove, kItalic, kClick, kDoubleClick,
    kDrag, kCommand, kValueCommand, kParagraphValue, kPageStep, kTypeWord, kNumbering, kReplaceAll, kInsertTable,
    kInputKinds
};

// With content of every kind or added content, the kinds of bytes whose bits 6 and 7 are set.
enum TOtherKind : uint8_t {
    kZoomStep, kZoomTo, kResize, kInsertField, kPasteRtf, kTypeText, kScrollKey, kTab, kCommit, kPasteText, kSpace,
    kCompose, kCommitAround, kSoftHyphen, kPastePages, kSelectPages, kPageFields, kOtherKinds
};
constexpr uint8_t kOtherBits = 0xC0;

// An edit of the view, of other scripts, of the input method or another
// key: its step, its bytes read.
template <typename Next, typename Point>
TEditStep OtherStep(TOtherKind kind, bool shift, Next& next, Point& point) {
    TEditStep step;
    switch (kind) {
    case kZoomStep: step = {TEditStep::Zoom, 0, int32_t(next() % 8)}; break;
    // Set values from 10 to 400 per cent.
    case kZoomTo: step = {TEditStep::ZoomTo, 0, int32_t(10 + next() * 390 / 255)}; break;
    // Windows from 300 x 200 to 1400 x 900.
    case kResize:
        step.kind = TEditStep::Resize;
        step.x = int32_t(300 + next() * 1100 / 255);
        step.y = int32_t(200 + next() * 700 / 255);
        break;
    case kInsertField: step = {TEditStep::InsertField, 0, int32_t(next()), 0, 0, int32_t(next() % 10)}; break;
    case kPasteRtf: step = {TEditStep::PasteRtf, 0, int32_t(next()), 0, 0, shift ? 1 : 0}; break;
    case kTypeText: {
        if (!shift) {
            step = {TEditStep::TypeText, 0, int32_t(next() % 64 + 1), 0, 0, int32_t(next())};
            break;
        }
        // A word of a script pasted (bits 4-5 of the byte 0 or 3), dropped at the caret (1) or at a point (2).
        const uint32_t byte = next();
        const int32_t way = int32_t(byte >> 4 & 3) % 3;
        step = {TEditStep::PasteWord, 0, int32_t(byte & 0x0F), 0, 0, way};
        if (way == 2) point(step);
        break;
    }
    case kScrollKey: {
        if (!shift) {
            step = {TEditStep::ScrollKey, 0, int32_t(next() % 8)};
            break;
        }
        // Ten roads: eight of TScrollRoad, down or up (right or left), Ctrl+End and Ctrl+Home.
        const uint32_t road = next();
        const int32_t value = int32_t(next());
        const int32_t up = int32_t(road / 10 % 2);
        if (road % 10 < kScrollRoads) {
            step = {TEditStep::ScrollRoad, 0, int32_t(road % 10) + kScrollRoads * up, 0, 0, value};
        } else {
            step = {TEditStep::DocumentEdge, 0, int32_t(road % 10) - kScrollRoads};
        }
        break;
    }
    case kTab: step = {TEditStep::Tab, 0, int32_t(next() % 3)}; break;
    case kCommit: step = {TEditStep::Commit, 0, int32_t(next() % 64 + 1), 0, 0, int32_t(next())}; break;
    // Up to some 4,000 letters, in steps that grow.
    case kPasteText: {
        const uint32_t count = next();
        // With Shift a damaged double-byte text pasted as RTF, made from the byte.
        step = shift ? TEditStep{TEditStep::PasteRtf, 0, int32_t(count), 0, 0, 2}
                     : TEditStep{TEditStep::PasteText, 0, int32_t(count * count / 16 + 1)};
        break;
    }
    case kSpace: step = {TEditStep::Space, 0, int32_t(next() % 8 + 1)}; break;
    case kCompose: step = {TEditStep::Compose, 0, int32_t(next()), 0, 0, int32_t(next())}; break;
    // Over up to 7 letters from up to 7 letters before the cursor, or from the letter after it; with Shift
    // nothing committed.
    case kCommitAround: {
        step = {TEditStep::CommitAround, 0, shift ? 1 : 0, 0, 0, int32_t(next())};
        const uint32_t range = next();
        step.x = int32_t(range % 9) - 7;
        step.y = int32_t(range / 9 % 8);
        break;
    }
    case kSoftHyphen: step.kind = shift ? TEditStep::ShowHidden : TEditStep::SoftHyphen; break;
    // Pages of another program's RTF: how many (1 to 40), and the seed of their text.
    case kPastePages: step = {TEditStep::PastePages, 0, int32_t(next() % kMaxPastedPages + 1), 0, 0, int32_t(next())}; break;
    // A header and footer of page fields; with Shift the page view switched on (an odd byte after it) or off.
    case kPageFields: step = shift ? TEditStep{TEditStep::PageView, 0, int32_t(next())} : TEditStep{TEditStep::HeaderFooter}; break;
    case kSelectPages:  // two steps: EditsOf makes them
    case kOtherKinds: break;
    }
    return step;
}

// The steps of the edits: a drag is two steps, the press and the way to its
// end, unless it takes the selection along (dropped at its end).
std::vector<TEditStep> EditsOf(const uint8_t* data, size_t size, const TSetup& setup) {
    QSize view = setup.view;
    std::vector<TEditStep> steps;
    size_t at = 0;
    const auto next = [&]() -> uint32_t { return at < size ? data[at++] : 0; };
    const auto place = [&]() {
        const uint32_t high = next();
        return double(high << 8 | next()) / 65535.0;
    };
    const auto pixel = [&](int32_t extent) { return int32_t(next() * uint32_t(extent - 1) / 255); };
    const auto point = [&](TEditStep& step) {
        step.x = pixel(view.width());
        step.y = pixel(view.height());
    };
    // A drag's press, at a point of its own, before the step that moves and lets go.
    const auto press = [&] {
        TEditStep pressed{TEditStep::Press};
        point(pressed);
        steps.push_back(pressed);
    };
    size_t edits = 0;
    int32_t wordLetters = 0;
    int32_t pastedPages = 0;
    while (at < size && edits++ < kMaxEdits) {
        const uint8_t code = uint8_t(next());
        const bool shift = (code & kShift) != 0;
        if (setup.otherEdits() && (code & kOtherBits) == kOtherBits) {
            const auto other = TOtherKind((code & kKindBits) % kOtherKinds);
            if (other == kSelectPages) {
                // Pages of letters (1 to 100) selected from a place, deleted (cut with Shift).
                const double from = place();
                const int32_t pages = int32_t(next() % kMaxSelectedPages + 1);
                steps.push_back({TEditStep::Select, from, pages * TPagesOfRtf::kLettersPerPage});
                steps.push_back({shift ? TEditStep::Cut : TEditStep::Delete});
                continue;
            }
            steps.push_back(OtherStep(other, shift, next, point));
            if (steps.back().kind == TEditStep::PastePages) {
                // Once the input's pages are pasted, a paste of pages is no edit of it.
                if (pastedPages >= kMaxPastedPages) {
                    steps.pop_back();
                    continue;
                }
                steps.back().count = std::min(steps.back().count, kMaxPastedPages - pastedPages);
                pastedPages += steps.back().count;
            }
            // The window's own size, for the points of the edits after a resize.
            if (steps.back().kind == TEditStep::Resize) view = {steps.back().x, steps.back().y};
            continue;
        }
        TEditStep step;
        const TInputKind kind = TInputKind((code & kKindBits) % kInputKinds);
        switch (kind) {
        case kCursorTo:
        case kScroll: step.at = place(); break;
        case kSelect: {
            step.at = place();
            // Selections of up to a few thousand characters, in steps that grow.
            const uint32_t count = next();
            step.count = int32_t(count * count / 16 + 1);
            break;
        }
        case kSelectBack: {
            step.at = place();
            if (!shift) {
                step.count = int32_t(next() % 64 + 1);
                break;
            }
            // A selection made one of the ways from the place, then taken away one of the ways.
            const uint32_t how = next();
            const auto way = TSelectionWay(how % kSelectionWays);
            TEditStep click;
            if (way == kShiftClick) point(click);
            steps.push_back({TEditStep::CursorTo, step.at});
            for (const TEditStep& made : SelectionTakenSteps(way, int32_t(how / 64 + 1), TSelectionTaking(how / 8 % 8),
                                                               {click.x, click.y})) {
                steps.push_back(made);
            }
            continue;
        }
        case kType: step.count = int32_t(next() % 64 + 1); break;
        // Sizes from 1 to 255 points with content of every kind.
        case kFontSize: step.count = setup.everyKind ? int32_t(1 + next() % 255) : int32_t(6 + next() % 40); break;
        case kItalic:
        case kAlignment: step.count = int32_t(next()); break;
        case kMove: step.count = int32_t(next() % 128); break;
        case kClick:
            point(step);
            step.count = shift ? 1 : 0;
            break;
        case kDoubleClick: point(step); break;
        case kBold:
            if (!shift) {
                step.count = int32_t(next());
                break;
            }
            {
                // A drag in two moves: the press, then the pointer held over a point on its way and let go at its end.
                press();
                point(step);
                step.count = step.x;
                step.value = step.y;
                point(step);
            }
            break;
        case kDrag: {
            if (shift) {
                point(step);
                step.count = int32_t(next());
                break;
            }
            press();
            point(step);
            break;
        }
        case kUndo:
        case kRedo: step.count = shift ? int32_t(next() % 16 + 1) : 1; break;
        case kParagraphValue: {
            // Indents and spacing of up to a few inches, a first line also left of the text; line spacing
            // at least a height, or from the byte 128 on exactly a height (of 1 to 128 points), which
            // letters taller than it reach beyond.
            step.count = int32_t(next());
            const auto which = TEditStep::Paragraph(step.count % TEditStep::ParagraphValues);
            const int32_t byte = int32_t(next());
            step.value = which == TEditStep::FirstIndent                ? (byte - 128) * 20
                         : which == TEditStep::LineSpacing && byte >= 128 ? -(byte - 127) * 20
                                                                          : byte * 40;
            break;
        }
        case kPageStep: step.count = int32_t(next() % 8); break;
        case kTypeWord:
            step.count = std::min(int32_t(next()), kMaxWordLetters - wordLetters);
            step.value = int32_t(next());
            wordLetters += step.count;
            break;
        case kReplaceAll:
        case kInsertTable: step.count = int32_t(next()); step.value = int32_t(next()); break;
        case kNumbering:
            step.count = int32_t(next());
            step.value = shift ? 1 : 0;
            break;
        case kCommand:
            step.count = int32_t(next());
            step.value = shift ? 1 : 0;
            break;
        case kValueCommand:
            step.count = int32_t(next());
            step.value = int32_t(next());
            break;
        default: break;
        }
        static constexpr std::array<TEditStep::Kind, kInputKinds> kStepOf{
            TEditStep::Type,      TEditStep::Enter,     TEditStep::PageBreak,   TEditStep::LineBreak,
            TEditStep::Backspace, TEditStep::Delete,    TEditStep::Cut,         TEditStep::Copy,
            TEditStep::Paste,     TEditStep::Undo,      TEditStep::CursorTo,    TEditStep::Select,
            TEditStep::SelectBack, TEditStep::Scroll,   TEditStep::FontSize,    TEditStep::Bold,
            TEditStep::Alignment, TEditStep::Redo,      TEditStep::SelectAll,   TEditStep::Move,
            TEditStep::Italic,    TEditStep::Click,     TEditStep::DoubleClick, TEditStep::DragTo,
            TEditStep::Command,   TEditStep::ValueCommand, TEditStep::ParagraphValue, TEditStep::PageStep,
            TEditStep::TypeWord,  TEditStep::Numbering, TEditStep::ReplaceAll,  TEditStep::InsertTable};
        step.kind = kind == kMove && shift        ? TEditStep::Extend
                    : kind == kItalic && shift    ? TEditStep::Spelling
                    : kind == kDrag && shift      ? TEditStep::DropText
                    : kind == kBold && shift      ? TEditStep::DragVia
                    : kind == kBackspace && shift ? TEditStep::WordBackspace
                    : kind == kDelete && shift    ? TEditStep::WordDelete
                                                  : kStepOf[kind];
        steps.push_back(step);
    }
    return steps;
}

[[noreturn]] void Fail(const std::string& what, size_t edit) {
    std::fprintf(stderr, "after edit %zu: %s\n", edit + 1, what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Kept to the end: the window system's devices go before a static application.
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    RegisterRtFormatClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const TSetup setup = SetupOf(data[1], data[2]);
    const std::vector<TEditStep> steps = EditsOf(data + 3, size - 3, setup);
    // What an earlier input copied is no part of this one.
    QApplication::clipboard()->clear();
    TRtCustomRtfEdit edit;
    edit.resize(setup.view + QSize(16, 2));  // the view beside the scroll bar, in the frame
    edit.Core().SetWordWrap(setup.wrap);
    if (setup.content & kSoftHyphens) edit.Core().SetEditOptions(edit.Core().EditOptions() | rtUseHyphenation);
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    edit.SetText(TextOf(data[0], setup.opening, setup.lists, setup.everyKind, setup.content));
    TEditorEdits edits(edit);
    TEditChecks checks(edit);
    static const int32_t every = TEditChecks::WholeLayoutEvery();
    for (size_t i = 0; i < steps.size(); ++i) {
        const bool layout = TEditChecks::LayoutCompared(i, steps.size(), every);
        if (const std::string what = checks.Step(edits, steps[i], layout); !what.empty()) Fail(what, i);
    }
    return 0;
}
