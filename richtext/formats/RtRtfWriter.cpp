#include "richtext/formats/RtRtfWriter.h"

#include "foundation/CharsetText.h"
#include "foundation/Codepage1252.h"
#include "foundation/Letters.h"
#include "foundation/Stream.h"
#include "platform/gdi/GdiTypes.h"
#include "richtext/formats/RtRtfKeywords.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/RtRTFText.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>

namespace {

// Style bits a run writes, with their words.
struct TRtfStyleWord {
    uint32_t bit;
    const char* word;
};
constexpr TRtfStyleWord kRtfStyleWords[] = {
    {afsBold, "\\b"},        {afsItalic, "\\i"},     {afsUnderline, "\\ul"}, {afsSuper, "\\super"},
    {afsSub, "\\sub"},       {afsStrikeOut, "\\strike"}, {afsHidden, "\\v"},  {afsHyperLink, "\\uldb"},
    {afsProtected, "\\shad"}, {afsAutomatic, "\\inaut1"}, {afsIsRTFCode, "\\wprtf1"},
};

constexpr char kRtfHex[] = "0123456789abcdef";

// What a code page gives for bytes without a letter.
constexpr char16_t kNoLetter = 0xFFFD;
// The codes of a symbol font's characters, its own byte plus U+F000.
constexpr char16_t kSymbolAreaFirst = 0xF020;
constexpr char16_t kSymbolAreaLast = 0xF0FF;

void AppendHexEscape(std::string& out, uint8_t byte) {
    const char escape[] = {'\\', '\'', kRtfHex[byte >> 4], kRtfHex[byte & 15]};
    out.append(escape, sizeof escape);
}

// A byte of a name or text in a group.
void AppendEscapedByte(std::string& out, uint8_t byte) {
    if (byte == '\\' || byte == '{' || byte == '}') {
        out += '\\';
        out += char(byte);
    } else if (byte == ';' || (byte < 33 && byte != ' ') || byte > 126) {
        AppendHexEscape(out, byte);
    } else {
        out += char(byte);
    }
}

const char* FamilyWord(int32_t familyPitch) {
    switch (familyPitch & 0xF0) {
    case 0x10: return "\\froman";
    case 0x20: return "\\fswiss";
    case 0x30: return "\\fmodern";
    case 0x40: return "\\fscript";
    case 0x50: return "\\fdecor";
    default: return "\\fnil";
    }
}

// Tab kinds of the header (left, right, centre, decimal) as words before "\tx".
constexpr const char* kRtfTabKinds[] = {"", "\\tqr", "\\tqc", "\\tqdec"};

// Paragraph alignments as words.
constexpr const char* kRtfAlignWords[] = {"\\ql", "\\qc", "\\qr", "\\qj"};

}  // namespace

void TRtRTFWriter::AppendWord(std::string& out, std::string_view word, int32_t value) {
    char digits[kDecimalRoom];
    const size_t length = PutDecimal(value, digits);
    const size_t at = out.size();
    out.resize(at + word.size() + length);
    std::copy(word.begin(), word.end(), out.begin() + ptrdiff_t(at));
    std::copy(digits, digits + length, out.begin() + ptrdiff_t(at + word.size()));
}

void TRtRTFWriter::AppendBackColor(std::string& out, int32_t number) {
    // "\\cb" for older readers, "\\highlight" for those that show no other.
    AppendWord(out, "\\cb", number);
    AppendWord(out, "\\highlight", number);
}

void TRtRTFWriter::AppendEscapedName(std::string& out, const std::string& name) {
    for (const char c : name) AppendEscapedByte(out, uint8_t(c));
}

namespace {

// Whether AppendCharsetLetter writes a letter by its code.
bool WrittenByCode(char16_t letter, std::string_view bytes, uint8_t charset) {
    if (letter == kNoLetter) return IsDoubleByteCharset(charset);
    const bool sameInAnsi = bytes.size() == 1 && charset != gdi::DEFAULT_CHARSET &&
                            CharsetByteToUnicode(uint8_t(bytes[0]), gdi::ANSI_CHARSET) == letter;
    // A byte alone that a double-byte code page reads as a letter its encoder
    // lacks (Shift-JIS FD: "©") goes as itself, which readers of the code page
    // read as that letter; by its code it would read back in another font.
    std::string spelt;
    const bool onlyAlone =
        bytes.size() == 1 && IsDoubleByteCharset(charset) && !UnicodeToDoubleByte(letter, charset, spelt);
    return !sameInAnsi && !onlyAlone;
}

// The bytes of the letter at `at` that AppendCharsetText writes as one, and the letter.
std::string_view CharsetLetterAt(std::string_view bytes, size_t at, uint8_t charset, char16_t& letter) {
    const bool doubleByte = IsDoubleByteCharset(charset);
    const std::string_view unit = bytes.substr(at, doubleByte ? CharsetCharLength(bytes, at, charset) : 1);
    letter = doubleByte ? DoubleByteLetter(unit, charset) : CharsetByteToUnicode(uint8_t(unit[0]), charset);
    return unit;
}

}  // namespace

void TRtRTFWriter::AppendCharsetLetter(std::string& out, char16_t letter, std::string_view bytes, uint8_t charset,
                                       int32_t& uc, bool byCode) {
    // Bytes of no letter in a double-byte code page (a damaged letter, the
    // code page's byte of none) go out as the one letter they read as,
    // U+FFFD, with "?" for readers of bytes: their own bytes would read as
    // another letter there, or take the letter after them.
    if (letter == kNoLetter && WrittenByCode(letter, bytes, charset)) {
        if (uc != 1) {
            uc = 1;
            AppendWord(out, "\\uc", uc);
        }
        AppendWord(out, "\\u", int32_t(int16_t(kNoLetter)));
        out += '?';
        return;
    }
    // A letter that its code page spells twice (NEC's and IBM's kanji of
    // Shift-JIS) goes with the bytes a reader of its code makes of it.
    std::string spelt;
    if (bytes.size() == 2 && IsDoubleByteCharset(charset) && WrittenByCode(letter, bytes, charset) &&
        UnicodeToDoubleByte(letter, charset, spelt) && spelt.size() == 2) {
        bytes = spelt;
    }
    if (WrittenByCode(letter, bytes, charset) || (byCode && letter != kNoLetter)) {
        if (int32_t(bytes.size()) != uc) {
            uc = int32_t(bytes.size());
            AppendWord(out, "\\uc", uc);
        }
        // The word's value is a signed 16-bit number.
        AppendWord(out, "\\u", int32_t(int16_t(letter)));
    }
    for (const char byte : bytes) AppendHexEscape(out, uint8_t(byte));
}

void TRtRTFWriter::EndCharsetLetters(std::string& out, int32_t& uc) {
    // With its blank: a blank written next would be taken for the word's end.
    if (uc != 1) out += "\\uc1 ";
    uc = 1;
}

void TRtRTFWriter::AppendCharsetText(std::string& out, std::string_view bytes, uint8_t charset, bool byCode) {
    int32_t uc = 1;
    for (size_t at = 0; at < bytes.size();) {
        const auto byte = uint8_t(bytes[at]);
        if (byte < 0x80 || charset == gdi::SYMBOL_CHARSET) {
            AppendEscapedByte(out, byte);
            ++at;
            continue;
        }
        char16_t letter = 0;
        const std::string_view unit = CharsetLetterAt(bytes, at, charset, letter);
        AppendCharsetLetter(out, letter, unit, charset, uc, byCode);
        at += unit.size();
    }
    EndCharsetLetters(out, uc);
}

std::u32string TRtRTFWriter::CharsetTextAsRead(std::string_view bytes, uint8_t charset) {
    std::u32string letters;
    for (size_t at = 0; at < bytes.size();) {
        // ASCII and a symbol font's bytes go out as bytes (AppendCharsetText).
        char16_t letter = 0;
        const bool asBytes = uint8_t(bytes[at]) < 0x80 || charset == gdi::SYMBOL_CHARSET;
        const std::string_view unit = asBytes ? bytes.substr(at, 1) : CharsetLetterAt(bytes, at, charset, letter);
        if (!asBytes && WrittenByCode(letter, unit, charset)) {
            letters += letter;
        } else {
            for (const char byte : unit) letters += CharsetByteToUnicode(uint8_t(byte), charset);
        }
        at += unit.size();
    }
    return letters;
}

void TRtRTFWriter::AppendLetters(std::string& out, std::u16string_view letters, uint8_t charset) {
    int32_t uc = 1;
    for (const char16_t letter : letters) {
        uint8_t byte = 0;
        std::string bytes;
        if (letter < 0x80 || charset == gdi::SYMBOL_CHARSET || (letter >= kSymbolAreaFirst && letter <= kSymbolAreaLast)) {
            if (FontLetterByte(letter, charset, byte)) {
                AppendEscapedByte(out, byte);
                continue;
            }
        } else if (IsDoubleByteCharset(charset) ? UnicodeToDoubleByte(letter, charset, bytes)
                                                : UnicodeToCharsetByte(letter, charset, byte)) {
            if (bytes.empty()) bytes = char(byte);
            AppendCharsetLetter(out, letter, bytes, charset, uc);
            continue;
        }
        EndCharsetLetters(out, uc);
        AppendLetterCode(out, letter);
    }
    EndCharsetLetters(out, uc);
}

void TRtRTFWriter::AppendCodedLetters(std::string& out, std::u16string_view letters) {
    for (const char16_t letter : letters) {
        if (letter < 0x80) {
            AppendEscapedByte(out, uint8_t(letter));
        } else {
            AppendLetterCode(out, letter);
        }
    }
}

void TRtRTFWriter::AppendLetterCode(std::string& out, char16_t letter) {
    if (letter >= kSymbolAreaFirst && letter <= kSymbolAreaLast) {
        // A symbol font's own code outside a symbol font: a reader takes
        // the fallback for it.
        out += '?';
        return;
    }
    // The word's value is a signed 16-bit number.
    AppendWord(out, "\\u", int32_t(int16_t(letter)));
    out += '?';
}

uint8_t TRtRTFWriter::RunCharset() const { return uint8_t(std::max(0, Text->Header().Fonts[RunAttr.font].charset)); }

void TRtRTFWriter::ResetOutput() {
    TRtTextWriter::ResetOutput();
    fontNumbers_.fill(0);
    numberingFonts_.clear();
    colorNumbers_.fill(-1);
    runWritten_ = false;
    pendingRun_.clear();
    runGroupOpen_ = mergeInRunGroup_ = false;
    uc_ = 1;
    takenTrail_ = {};
    wroteInParagraph_ = false;
    writtenTableId_ = 0;
    whiteNumber_ = -1;
    rowOpen_ = false;
    openGroups_ = 0;
    groupOverrides_.clear();
    ownNumberingOverrides_.clear();
    unnamedPoints_.clear();
    outlineTableWritten_ = false;
    linkOpen_ = skipLinkTarget_ = mergeOpen_ = rawOpen_ = false;
    engineObjectEnd_ = -1;
    styleSheetWritten_ = false;
    readersDefaultStyle_ = 0;
}

std::array<bool, kFontCount + 1> TRtRTFWriter::UnnamedFontsInUse() const {
    const TTextHeader& h = Text->Header();
    std::array<bool, kFontCount + 1> used{};
    const auto unnamed = [&h](uint8_t font) { return h.Fonts[font].name.empty(); };
    // The characters' fonts are looked at only where an attribute of the text names such a font.
    bool inCharacters = false;
    for (uint32_t i = 0; i < Text->Attrs().Count() && !inCharacters; ++i) inCharacters = unnamed(Text->Attrs().Format(i).font);
    const auto note = [&](const TParagraph* p) {
        for (; p; p = p->next) {
            // An empty paragraph's mark is written with its font (where its line holds attributes).
            const bool markWritten = TRtRTFText::ParagraphLength(p) == 0 && p->firstLine && p->firstLine->HasAttrs();
            if (markWritten && unnamed(p->markAttr.font)) used[p->markAttr.font] = true;
            for (const TLine* l = inCharacters ? p->firstLine : nullptr; l; l = l->next) {
                if (!l->HasAttrs()) continue;
                for (uint32_t c = 0; c < l->Length(); ++c) {
                    const uint8_t font = Text->GetAttr(l, int32_t(c)).font;
                    if (unnamed(font)) used[font] = true;
                }
            }
        }
    };
    note(Text->FirstPar());
    for (const TRtSpecialTextProperty* item : WrittenHeadersAndFooters()) note(item->Paragraphs());
    return used;
}

void TRtRTFWriter::AppendFontTable(std::string& out) {
    const TTextHeader& h = Text->Header();
    out += "{\\fonttbl";
    // A font without a name that the text uses is drawn in Arial, and named so.
    const std::array<bool, kFontCount + 1> unnamedInUse = UnnamedFontsInUse();
    const auto nameOf = [&](int i) -> const std::string& {
        static const std::string kUnnamedFace = "Arial";
        return h.Fonts[size_t(i)].name.empty() && unnamedInUse[size_t(i)] ? kUnnamedFace : h.Fonts[size_t(i)].name;
    };
    int16_t number = 0;
    for (int i = 0; i < kFontCount; ++i) {
        const TRtFontEntry& f = h.Fonts[size_t(i)];
        const std::string& name = nameOf(i);
        if (name.empty()) continue;
        // Fonts that a reader takes for one (see TTextHeader::FindOrAddFont) are written once.
        const bool namesOnly = RtEngine().FontNamesOnly;
        int same = 0;
        while (same < i && !(SameTextAscii(nameOf(same), name) &&
                             (namesOnly || std::max(0, h.Fonts[size_t(same)].charset) == std::max(0, f.charset)))) {
            ++same;
        }
        if (same < i) {
            fontNumbers_[size_t(i)] = fontNumbers_[size_t(same)];
            continue;
        }
        fontNumbers_[size_t(i)] = number;
        AppendWord(out, "{\\f", number++);
        out += FamilyWord(f.familyPitch);
        AppendWord(out, "\\fcharset", std::max(0, f.charset));
        out += ' ';
        AppendEscapedName(out, name);
        out += ";}";
    }
    AppendNumberingFonts(out, number);
    out += '}';
}

void TRtRTFWriter::AppendNumberingFonts(std::string& out, int16_t number) {
    numberingFonts_.clear();
    // In a table without fonts the first would be the font of all text
    // without one, which is no font of the table.
    if (number == 0) return;
    for (const std::string& name : NumberingFontNames()) {
        if (FontNumberOf(name) >= 0) continue;
        numberingFonts_.emplace_back(name, number);
        AppendWord(out, "{\\f", number++);
        AppendWord(out, "\\fnil\\fcharset", IsSymbolFontName(name) ? gdi::SYMBOL_CHARSET : gdi::ANSI_CHARSET);
        out += ' ';
        AppendEscapedName(out, name);
        out += ";}";
    }
}

void TRtRTFWriter::AppendColorTable(std::string& out) {
    const TTextHeader& h = Text->Header();
    if (h.HasStoreOption(soNoColorTableInRTF)) {
        for (int i = 0; i < kColorCount; ++i) colorNumbers_[size_t(i)] = int16_t(i);
        return;
    }
    out += "{\\colortbl";
    int16_t number = 0;
    for (int i = 0; i < kColorCount - 1; ++i) {
        const TRtColorEntry& c = h.Colors[size_t(i)];
        if (i >= 16 && !c.inUse) continue;
        colorNumbers_[size_t(i)] = number++;
        // Entry 0 is the automatic colour, which readers take for it when it names none.
        if (i > 0) {
            AppendWord(out, "\\red", c.red);
            AppendWord(out, "\\green", c.green);
            AppendWord(out, "\\blue", c.blue);
        }
        out += ';';
    }
    out += '}';
}

void TRtRTFWriter::AppendPageFormat(std::string& out) const {
    const TTextHeader& h = Text->Header();
    if (h.HasStoreOption(soNoPageFormatInRTF)) return;
    // A page that was given no settings of its own is left to every reader's
    // defaults, as the text had it; this reader's are those of the text.
    if (!h.HasDefaultPage()) {
        if (h.Landscape()) out += "\\landscape";
        AppendWord(out, "\\paperw", h.StoredPageWidth());
        AppendWord(out, "\\paperh", h.StoredPageHeight());
        AppendWord(out, "\\margl", h.LeftMargin());
        AppendWord(out, "\\margr", h.RightMargin());
        AppendWord(out, "\\margt", h.TopMargin());
        AppendWord(out, "\\margb", h.BottomMargin());
        AppendWord(out, "\\headery", h.MarginHeader());
        AppendWord(out, "\\footery", h.MarginFooter());
        if (h.MarginMirror()) out += "\\margmirror";
    }
    if (Text->BackgroundSaveToFile && h.BackgroundPicture && !h.BackgroundPicture->empty()) {
        out += "{\\*\\wpbackbmp{";
        AppendHexData(out, *h.BackgroundPicture);
        out += "}}";
    }
}

int32_t TRtRTFWriter::BeginWrite() {
    // A letter given by its code ("\u") is followed by one byte for readers without the word.
    std::string out = "{\\rtf1\\ansi\\deff0\\uc1";
    AppendWord(out, "\\deftab", Text->Header().DefaultTabstop());
    AppendFontTable(out);
    AppendColorTable(out);
    FindWhite();
    if (Text->Header().HasStoreOption(soWordwrapInformation)) out += "\\wpformatted1";
    AppendPageFormat(out);
    AppendInfo(out);
    Text->UpdateNumbering();
    AppendListTable(out);
    AppendOutlineTable(out);
    AppendStyleSheet(out);
    out += "\r\n";
    return Put(out);
}

int32_t TRtRTFWriter::EndWrite() {
    // A walk that stopped inside a field or a row closes its groups here.
    std::string close;
    EndRuns(close);
    CloseAllFields(close);
    close.append(size_t(std::max(0, openGroups_)), '}');
    openGroups_ = 0;
    rowOpen_ = false;
    return Put(close + "\r\n}");
}

bool TRtRTFWriter::WritesAsCell() const {
    // A selection within one cell is written as a plain paragraph.
    return Par->IsCell() && (Range.IsWholeText() || Range.startPar != Range.endPar);
}

int32_t TRtRTFWriter::ColorNumber(uint8_t index) const { return std::max<int32_t>(0, colorNumbers_[index]); }

void TRtRTFWriter::AppendTabs(std::string& out, uint64_t tabs) const {
    const TTextHeader& h = Text->Header();
    for (int32_t slot : h.TabOrder) {
        if (slot < 0 || slot >= kTabSlots || !(tabs & (uint64_t(1) << slot))) continue;
        const TRtTabSlot& tab = h.Tabs[size_t(slot)];
        if (tab.position <= 0) continue;
        out += kRtfTabKinds[std::min<uint8_t>(tab.kind, 3)];
        AppendWord(out, "\\tx", tab.position);
    }
}

int32_t TRtRTFWriter::BeginParagraph() {
    PrevAttr = TAttr{};
    runWritten_ = false;
    wroteInParagraph_ = false;
    pendingRun_.clear();
    paragraphListWords_.clear();
    std::string out;
    if (WritesAsCell()) {
        if (!rowOpen_) {
            if (Par->Has(pfPageBreak)) out += "\\page";
            AppendRowStart(out);
            rowOpen_ = true;
            ++openGroups_;
        }
        out += "{\\intbl";
        ++openGroups_;
    } else if (OnlyStartInRange()) {
        // Nothing of the paragraph is written: not its look either.
        writtenTableId_ = 0;
        return Put("\\pard ");
    } else {
        writtenTableId_ = 0;
        out += "\\pard";
        // The page break as a property of the paragraph, as other word
        // processors write it: read so after a table too.
        if (Par->Has(pfPageBreak)) out += "\\pagebb";
    }
    AppendParagraphProps(out);
    // Other readers read a locked date's result again, and compute a date,
    // as a date of the language their paragraph starts in.
    if (const int32_t language = DateFieldLanguage()) AppendWord(out, "\\lang", language);
    // A first line that starts a page says so before its text: the reader
    // marks the line it is in, and a line break of ours that no reader makes
    // (before a bookmark's end, a link's target) would carry it elsewhere.
    pageStartWritten_ = ParagraphStartsPage() && WritesFromItsStart();
    if (pageStartWritten_) out += "\\wpnpage";
    // A page break before text is read as the paragraph's page break too,
    // by readers that know no "\\pagebb" (AbiWord) as well; in an empty
    // paragraph LibreOffice would read one more paragraph before it.
    if (Par->Has(pfPageBreak) && !WritesAsCell() && TRtRTFText::ParagraphLength(Par) > 0) out += "\\page";
    paragraphListWords_ = ListWords();
    if (out.back() != '}') out += ' ';
    return Put(out);
}

bool TRtRTFWriter::WritesPageStart(const TLine* line) const {
    return Text->Header().HasStoreOption(soPagebreakInformation) && line && (line->flags & lfPageStart);
}

bool TRtRTFWriter::ParagraphStartsPage() const {
    if (WritesPageStart(Par->firstLine)) return true;
    if (Text->Header().HasStoreOption(soWordwrapInformation)) return false;
    for (const TLine* line = Par->firstLine; line; line = line->next) {
        if (WritesPageStart(line)) return true;
    }
    return false;
}

bool TRtRTFWriter::WritesFromItsStart() const {
    return Range.IsWholeText() || Par != Range.startPar || !Range.startLine ||
           (Range.startLine == Par->firstLine && Range.startPos == 0);
}

bool TRtRTFWriter::OnlyStartInRange() const {
    return !Range.IsWholeText() && Par == Range.endPar && Par != Range.startPar && Range.endPos <= 0 &&
           Range.endLine == Par->firstLine;
}

void TRtRTFWriter::AppendParagraphProps(std::string& out) const {
    AppendStyleWord(out);
    out += kRtfAlignWords[std::min<uint8_t>(Par->align, 3)];
    AppendParagraphMarks(out);
    // A value is written as word processors write it: every value that is
    // not 0, since other readers do not take a paragraph's values from its
    // style, and every value that differs from what the style gives, a 0 too.
    const TParagraph given = StyleParagraphProps();
    const auto put = [&out](const char* word, int16_t mine, int16_t theirs, bool always = false) {
        if (always || mine != 0 || mine != theirs) AppendWord(out, word, mine);
    };
    // A list paragraph without indents of its own would take its level's.
    const bool listIndents = LevelGivesIndents();
    put("\\li", Par->leftIndent, given.leftIndent, listIndents);
    put("\\fi", Par->firstIndent, given.firstIndent, listIndents);
    put("\\ri", Par->rightIndent, given.rightIndent);
    put("\\sb", Par->spaceBefore, given.spaceBefore);
    if (Par->lineSpacing != 0 || Par->lineSpacing != given.lineSpacing ||
        Par->Has(pfMultSpacing) != given.Has(pfMultSpacing)) {
        AppendWord(out, "\\sl", WritableLineSpacing(Par->lineSpacing));
        if (Par->Has(pfMultSpacing)) out += "\\slmult1";
    }
    put("\\sa", Par->spaceAfter, given.spaceAfter);
    if (Par->Has(pfKeepTogether)) out += "\\keep";
    if (Par->Has(pfKeepWithNext)) out += "\\keepn";
    // A reader gives the paragraph its style's widow control unless told otherwise.
    if (Par->Has(pfWidowControl)) {
        out += "\\widctlpar";
    } else if (given.Has(pfWidowControl)) {
        out += "\\nowidctlpar";
    }
    AppendTabs(out, Par->tabs);
    AppendNumbering(out);
    if (WritesAsCell()) return;
    AppendBorderBesideStyle(out, given.border);
    AppendBorder(out, Par->border, false, &given.border);
    AppendShading(out, Par->shadingColor, Par->shadingPercent, false);
}

void TRtRTFWriter::AppendBorderBesideStyle(std::string& out, const TBorderBlock& style) const {
    // A paragraph without the border of its style, or a side of it, says so,
    // or reads back with it.
    const TBorderBlock& own = Par->border;
    if (!(style.flags & bfOn)) return;
    const uint16_t boxes = bfBox | bfBetween;
    if (!(own.flags & bfOn) || (style.flags & boxes & ~own.flags)) {
        out += "\\brdrnone";
        return;
    }
    static constexpr std::pair<int, const char*> kSides[] = {{1, "\\brdrt"}, {0, "\\brdrl"}, {3, "\\brdrb"}, {2, "\\brdrr"}};
    for (const auto& [side, word] : kSides) {
        if (style.Shows(side) && !own.Shows(side)) out += std::string(word) + "\\brdrnone";
    }
}

TParagraph TRtRTFWriter::StyleParagraphProps() const {
    // This reader gives a paragraph without a style word a plain paragraph's
    // values, which are written where other readers' default style has others.
    const int32_t index = WritesStyleWord() ? Par->style : readersDefaultStyle_;
    if (index == 0) return {};
    const auto& sheet = Text->StyleSheet();
    const auto style = sheet.find(index);
    return style == sheet.end() ? TParagraph{} : style->second.props;
}

void TRtRTFWriter::AppendStyleProperties(std::string& out, const TRtReadParagraphStyle& style, int32_t index) const {
    // A style based on another writes what differs from that one, a 0 included,
    // since a reader takes what a style leaves out from its based-on style.
    // A reader takes a style based on itself, or followed by itself, as one
    // based on none, or followed by none.
    const auto& sheet = Text->StyleSheet();
    const auto other = [this, index](const std::string& name) {
        const int32_t found = name.empty() ? 0 : Text->FindName(name);
        return found == index ? 0 : found;
    };
    const int32_t basedOn = other(style.basedOn);
    const auto base = basedOn ? sheet.find(basedOn) : sheet.end();
    const TRtReadParagraphStyle plain;
    const TRtReadParagraphStyle& from = base == sheet.end() ? plain : base->second;
    const bool hasBase = base != sheet.end();
    const auto put = [&out, hasBase](const char* word, auto mine, auto theirs) {
        if (mine != theirs || (!hasBase && mine)) AppendWord(out, word, int32_t(mine));
    };
    const TParagraph& p = style.props;
    const TParagraph& q = from.props;
    put("\\li", p.leftIndent, q.leftIndent);
    put("\\ri", p.rightIndent, q.rightIndent);
    put("\\fi", p.firstIndent, q.firstIndent);
    // The spacing in full, 0 too: LibreOffice gives a style of a name of its
    // own ("Heading 1", "Body Text") its own spacing where the style names
    // none. A line spacing of 0 is the automatic one to every reader; 1000,
    // which this reader takes so too, LibreOffice takes for lines at least
    // 1000 twips high.
    AppendWord(out, "\\sb", p.spaceBefore);
    AppendWord(out, "\\sl", WritableLineSpacing(p.lineSpacing));
    if (p.Has(pfMultSpacing)) out += "\\slmult1";
    AppendWord(out, "\\sa", p.spaceAfter);
    if (p.Has(pfKeepTogether)) out += "\\keep";
    if (p.Has(pfKeepWithNext)) out += "\\keepn";
    if (p.Has(pfWidowControl)) {
        out += "\\widctlpar";
    } else if (q.Has(pfWidowControl)) {
        out += "\\nowidctlpar";
    }
    if (p.align != q.align || (!hasBase && p.align != paralLeft)) out += kRtfAlignWords[std::min<uint8_t>(p.align, 3)];
    if (p.tabs != q.tabs) AppendTabs(out, p.tabs);
    // Without a border of its own a style would read back with its base's.
    if (!(p.border.flags & bfOn) && (q.border.flags & bfOn)) out += "\\brdrnone";
    AppendBorder(out, p.border, false);
    AppendShading(out, p.shadingColor, p.shadingPercent, false);
    const TAttr& a = style.attr;
    for (const auto& [bit, word] : {std::pair(afsBold, "\\b"), std::pair(afsItalic, "\\i"), std::pair(afsUnderline, "\\ul")}) {
        put(word, int32_t(a.Has(bit)), int32_t(from.attr.Has(bit)));
    }
    // Font 0 is what a style without a font of its own has.
    put("\\f", fontNumbers_[a.font], hasBase ? fontNumbers_[from.attr.font] : 0);
    // A style without a size shows its text in the engine's default size, as a run does.
    const auto shownSize = [](uint8_t size) { return size ? size : RtEngine().DefaultFontSize; };
    if (shownSize(a.size) != shownSize(from.attr.size) || !hasBase) AppendWord(out, "\\fs", shownSize(a.size) * 2);
    put("\\cf", ColorNumber(a.textColor), hasBase ? ColorNumber(from.attr.textColor) : 0);
    if (const int32_t back = ColorNumber(a.backColor); back != (hasBase ? ColorNumber(from.attr.backColor) : 0)) {
        AppendBackColor(out, back);
    }
    if (basedOn) AppendWord(out, "\\sbasedon", basedOn);
    if (const int32_t next = other(style.next)) AppendWord(out, "\\snext", next);
}

void TRtRTFWriter::AppendParagraphMarks(std::string& out) const {
    static constexpr std::pair<uint32_t, const char*> kMarks[] = {
        {pfHidden, "\\wpparhide"},      {pfNoWrap, "\\wpparnowwrap"},  {pfNoParLines, "\\wpnoparlines"},
        {pfProtected, "\\wpparprot"},   {pfHeaderBand, "\\wpmergestart"}, {pfFooterBand, "\\wpmergeend"},
        {pfContentsEntry, "\\toc1"},
    };
    if (Par->Has(pfHeaderBand | pfFooterBand) && Par->extra && !Par->extra->mergeName.empty()) {
        out += "{\\*\\wpmergepar{";
        AppendEscapedName(out, Par->extra->mergeName);
        out += "}}";
    }
    for (const auto& [flag, word] : kMarks) {
        if (Par->Has(flag)) out += word;
    }
    if (Par->parId) AppendWord(out, "\\wpparid", Par->parId);
    if (Par->outlineLevel) AppendWord(out, "\\wplevel", Par->outlineLevel);
}

std::string TRtRTFWriter::RunWords(const TAttr& attr, bool code) const {
    std::string words = "\\plain";
    AppendWord(words, "\\f", fontNumbers_[attr.font]);
    // A character without a size shows in the engine's default size, which
    // other readers, whose default is 12 points, are told.
    AppendWord(words, "\\fs", (attr.size ? attr.size : RtEngine().DefaultFontSize) * 2);
    // "\\plain" gives the automatic colour.
    if (attr.textColor) AppendWord(words, "\\cf", ColorNumber(attr.textColor));
    if (attr.backColor) AppendBackColor(words, ColorNumber(attr.backColor));
    for (const TRtfStyleWord& w : kRtfStyleWords) {
        if (w.bit == afsProtected && (WriterOptions & kWriteNoProtection)) continue;
        if (w.bit == afsIsRTFCode && !code) continue;
        if (attr.Has(w.bit) && !(linkOpen_ && w.bit == afsHyperLink)) words += w.word;
    }
    // Other readers give Hebrew and Arabic letters the look of their own words;
    // after "\\wprtf1" words are code that the text holds, not its look.
    const bool codeFollows = code && attr.Has(afsIsRTFCode);
    if (!codeFollows && IsRightToLeftCharset(uint8_t(std::max(0, Text->Header().Fonts[attr.font].charset)))) {
        words += "\\rtlch";
        if (attr.Has(afsBold)) words += "\\ab";
        if (attr.Has(afsItalic)) words += "\\ai";
        AppendWord(words, "\\afs", (attr.size ? attr.size : RtEngine().DefaultFontSize) * 2);
        words += "\\ltrch";
    }
    return words;
}

int32_t TRtRTFWriter::WriteRunStart(const TAttr& attr) {
    // An object or a mark is no RTF code, whatever its attribute says.
    const bool code = attr.Has(afsIsRTFCode) && !attr.Has(afsIsObject | afsIsFootnote);
    // RTF code goes on over the pieces of its paragraph's lines.
    if (rawOpen_ && code && RunWords(attr, code) == lastRun_) return 0;
    // RTF code is read as code only outside fields: a linked one stays "\uldb"
    // text, and a merge field's automatic text ends before it.
    TAttr fieldAttr = attr;
    if (code) fieldAttr.style &= ~(afsHyperLink | afsAutomatic);
    std::string out;
    const bool groupHoldsMerge = runGroupOpen_ && mergeInRunGroup_ && mergeOpen_;
    if (runGroupOpen_ && !groupHoldsMerge && !ContinuesRunGroup(fieldAttr, RunWords(attr, code))) CloseRunGroup(out);
    CloseFields(out, fieldAttr);
    if (groupHoldsMerge && !mergeOpen_) CloseRunGroup(out);
    // The target is the hidden text up to the first character that is no
    // letter of a target (HyperlinkTarget); that one is written.
    if (skipLinkTarget_) {
        const char ch = CharIndex < int32_t(Line->Length()) ? Line->CharAt(uint32_t(CharIndex)) : '\0';
        if (IsLinkTargetChar(ch, attr)) return Put(out);
        skipLinkTarget_ = false;
    }
    const bool opensLink = OpenLinkField(out, fieldAttr);
    std::string words = RunWords(attr, code);
    std::string merge;
    OpenMergeField(merge, attr);
    // A run that wrote nothing gives way to this one.
    pendingRun_.clear();
    // Attributes that differ only where RTF does not see it make no new run.
    if (!opensLink && merge.empty() && runWritten_ && words == lastRun_) return Put(out);
    pendingRun_ = std::move(words);
    pendingAttr_ = attr;
    pendingCode_ = code;
    // A field opened here holds the run; other words wait for what the run writes.
    if (opensLink || !merge.empty()) TakePendingRun(out);
    if (!merge.empty()) mergeInRunGroup_ = runGroupOpen_;
    out += merge;
    return Put(out);
}

void TRtRTFWriter::TakePendingRun(std::string& out) {
    if (pendingRun_.empty()) return;
    if (IsRaisedRun(pendingAttr_) && !runGroupOpen_) {
        out += '{';
        runGroupOpen_ = true;
        outerRun_ = lastRun_;
        outerRunWritten_ = runWritten_;
        outerRunHidden_ = lastRunHidden_;
    } else if (wroteInParagraph_ && !rawOpen_ && (out.empty() || (out.back() != '}' && out.back() != '{'))) {
        // An empty group before "\plain": some readers (AbiWord) give the
        // text before it the look "\plain" sets unless a group edge ends it.
        out += "{}";
    }
    // The paragraph's first run repeats its list words after "\plain" (but
    // in a link's result, which is no place for them).
    static constexpr std::string_view kPlain = "\\plain";
    if (!wroteInParagraph_ && !paragraphListWords_.empty() && !linkOpen_ && pendingRun_.starts_with(kPlain)) {
        out += kPlain;
        out += paragraphListWords_;
        out.append(pendingRun_, kPlain.size());
    } else {
        out += pendingRun_;
    }
    out += ' ';
    runWritten_ = true;
    lastRun_ = std::move(pendingRun_);
    lastRunHidden_ = pendingAttr_.Has(afsHidden);
    rawOpen_ = pendingCode_;
    pendingRun_.clear();
    wroteInParagraph_ = true;
}

bool TRtRTFWriter::ContinuesRunGroup(const TAttr& fieldAttr, const std::string& words) const {
    // A link's text that no link field holds is a run as others are.
    const bool linkChanges = linkOpen_ ? !fieldAttr.Has(afsHyperLink) : !LinkFieldTarget(fieldAttr).empty();
    const bool fieldsChange = rawOpen_ || mergeOpen_ || skipLinkTarget_ || fieldAttr.Has(afsIsInsertpoint) || linkChanges;
    return runWritten_ && words == lastRun_ && !fieldsChange;
}

void TRtRTFWriter::CloseRunGroup(std::string& out) {
    if (!runGroupOpen_) return;
    // RTF code in the group ends before its brace, which it would take as code.
    if (rawOpen_) out += "\\wprtf0";
    rawOpen_ = false;
    out += '}';
    runGroupOpen_ = mergeInRunGroup_ = false;
    lastRun_ = std::move(outerRun_);
    runWritten_ = outerRunWritten_;
    lastRunHidden_ = outerRunHidden_;
}

int32_t TRtRTFWriter::Put(const std::string& text) {
    if (uc_ == 1 || text.empty()) return TRtTextWriter::Put(text);
    std::string ended;
    EndCharsetLetters(ended, uc_);
    return TRtTextWriter::Put(ended + text);
}

int32_t TRtRTFWriter::PutContent(const std::string& content) {
    if (content.empty()) return 0;
    std::string out;
    TakePendingRun(out);
    if (out.empty()) return Put(content);
    out += content;
    return Put(out);
}

void TRtRTFWriter::EndRuns(std::string& out) {
    // An empty paragraph's own run is its mark's look; raised or lowered, it
    // would need a group, which ends before the mark: the mark keeps the rest.
    if (!wroteInParagraph_ && IsRaisedRun(pendingAttr_) && !pendingRun_.empty()) {
        pendingAttr_.style &= ~(afsSuper | afsSub);
        pendingRun_ = RunWords(pendingAttr_, pendingCode_);
    }
    if (!wroteInParagraph_) TakePendingRun(out);
    pendingRun_.clear();
}

int32_t TRtRTFWriter::WriteChars(int32_t count) {
    const int32_t available = std::max(0, std::min(count, int32_t(Line->Length()) - CharIndex));
    if (skipLinkTarget_) {
        CharIndex += available;
        return 0;
    }
    if (RunAttr.Has(afsIsRTFCode) && Line->HasAttrs()) {
        // RTF code goes out as it is, for the program that reads it; line
        // ends in it are nothing to a reader.
        std::string code;
        for (int32_t i = 0; i < available; ++i) {
            const char c = Line->CharAt(uint32_t(CharIndex + i));
            if (c != kLineBreakChar && c != 13) code += c;
        }
        CharIndex += available;
        return PutContent(code);
    }
    // A place where the word may be hyphenated: "\-" before the letter.
    const bool hyphens = RunAttr.Has(afsHyphen) && Line->HasAttrs();
    const bool cellBreaks = Par->IsCell() && Text->Header().HasStoreOption(soNewParInTableCell);
    const bool hardBreaks = Text->Header().HasStoreOption(soHardLineBreaks);
    const uint8_t charset = RunCharset();
    // In a double-byte font these bytes may be the second of a letter's two,
    // which other readers join with the first only when it is written in hex.
    const bool doubleByte = IsDoubleByteCharset(charset);
    // Letters go out as letters (AppendCharsetLetter), but a symbol font's
    // bytes are its own. A soft hyphen's place stands before its letter.
    const bool letters = charset != gdi::SYMBOL_CHARSET;
    std::string out;
    // Room for a letter by its code at every byte.
    out.reserve(size_t(available) * 10 + 16);
    // The letters go on from those before unless a run's words come between.
    const bool goesOn = pendingRun_.empty();
    int32_t uc = goesOn ? uc_ : 1;
    int32_t i = 0;
    if (takenTrail_.At(Line, CharIndex)) i = 1;  // written with its first byte
    takenTrail_ = {};
    for (; i < available; ++i) {
        const char c = Line->CharAt(uint32_t(CharIndex + i));
        const auto byte = uint8_t(c);
        // (Once a letter: Ctrl+minus marks every byte of it, its marks too.)
        if (hyphens && !Text->InsideLetter(Par, Line, CharIndex + i)) out += "\\-";
        // A Vietnamese letter spelt as a letter and a tone mark goes out as
        // the one letter it is for readers that take "\\u", its bytes after it.
        // Its mark may stand in the next line of the run, as a letter's second byte may.
        char16_t spelt = 0;
        char mark = 0;
        const bool markInPiece = i + 1 < available;
        if (letters && charset == kVietnameseCharset) {
            if (markInPiece) {
                mark = Line->CharAt(uint32_t(CharIndex + i + 1));
                spelt = VietnameseLetter(byte, uint8_t(mark));
            } else if (CharIndex + available == int32_t(Line->Length()) && NextLineTrail(mark)) {
                spelt = VietnameseLetter(byte, uint8_t(mark));
            }
        }
        if (spelt != 0) {
            const char pair[] = {c, mark};
            AppendCharsetLetter(out, spelt, std::string_view(pair, 2), charset, uc);
            if (markInPiece) {
                ++i;
            } else {
                takenTrail_ = {Line->next, 0};
            }
        } else if ((c == '\\' || c == '{' || c == '}') && doubleByte) {
            AppendHexEscape(out, byte);
        } else if (letters && doubleByte && IsCharsetLeadByte(byte, charset)) {
            // The letter's second byte as the text pairs it (TRtLetterEdges):
            // the next byte where it has the same look, in this piece, in
            // the next run of the line (whose look differs only where RTF
            // does not see it) or at the next line's start.
            std::string pair(1, c);
            TBytePlace taken;
            const int32_t next = CharIndex + i + 1;
            const bool written = Par != Range.endPar || Line != Range.endLine || next < Range.endPos;
            if (next < int32_t(Line->Length()) && (i + 1 < available || written)) {
                const TAttr attr = Text->GetAttr(Line, next);
                const bool oneLook = !Line->HasAttrs() || Text->SameRunLook(Line->FormatAt(uint32_t(next - 1)), Line->FormatAt(uint32_t(next)));
                if (oneLook && attr.font == RunAttr.font && !IsWrittenOnItsOwn(Line->CharAt(uint32_t(next)), attr)) {
                    pair += Line->CharAt(uint32_t(next));
                    taken = {Line, next};
                }
            } else if (char trail = 0; next >= int32_t(Line->Length()) && NextLineTrail(trail, true)) {
                pair += trail;
                taken = {Line->next, 0};
            }
            const char16_t letter = pair.size() == 2 ? DoubleByteLetter(pair, charset) : kNoLetter;
            if (letter == kNoLetter) {
                // A damaged letter: one letter of no letter, the byte after it a letter of its own.
                AppendCharsetLetter(out, kNoLetter, std::string_view(&c, 1), charset, uc);
                continue;
            }
            AppendCharsetLetter(out, letter, pair, charset, uc);
            if (taken.At(Line, CharIndex + i + 1) && i + 1 < available) {
                ++i;
            } else {
                takenTrail_ = taken;
            }
        } else if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += c;
        } else if (c == kTabChar) {
            out += "\\tab ";
        } else if (c == kLineBreakChar) {
            if (cellBreaks) {
                out += "\\par ";
            } else if (!hardBreaks) {
                out += "\\line ";
            }
        } else if (RtIsControlByte(c)) {
            // Object marks are written by their objects; other control characters are no text.
        } else if (byte >= 32 && byte <= 126) {
            out += c;
        } else if (letters && byte >= 0x80) {
            const std::string_view one(&c, 1);
            AppendCharsetLetter(out, doubleByte ? DoubleByteLetter(one, charset) : CharsetByteToUnicode(byte, charset),
                                one, charset, uc);
        } else {
            AppendHexEscape(out, byte);
        }
    }
    CharIndex += available;
    const int32_t result = goesOn ? TRtTextWriter::Put(out) : PutContent(out);
    uc_ = uc;
    return result;
}

bool TRtRTFWriter::NextLineTrail(char& trail, bool ofOneLook) const {
    // The run goes on in the next line.
    const TLine* next = Line->next;
    if (!next || next->Length() == 0 || !Line->HasAttrs() || !next->HasAttrs()) return false;
    const TAttr attr = Text->GetAttr(next, 0);
    trail = next->CharAt(0);
    // A letter of two bytes is one of a run of one look (the reader gives a letter its group's look).
    if (ofOneLook && Line->Length() > 0 && !Text->SameRunLook(Line->FormatAt(Line->Length() - 1), next->FormatAt(0))) {
        return false;
    }
    return attr.font == RunAttr.font && !IsWrittenOnItsOwn(trail, attr);
}

int32_t TRtRTFWriter::WriteLineEnd() {
    const TTextHeader& h = Text->Header();
    std::string out;
    // A later line's page start is written with the line ends, without which a reader ends no line there.
    const bool laterLineStartsPage = Line != Par->firstLine && h.HasStoreOption(soWordwrapInformation);
    if (WritesPageStart(Line) && (laterLineStartsPage || (Line == Par->firstLine && !pageStartWritten_))) {
        out += "\\wpnpage ";
    }
    // An empty line that others follow ends no line for a reader: it is left to the next.
    if (h.HasStoreOption(soWordwrapInformation) && (Line->Length() > 0 || !Line->next)) {
        // The line's height in twips, negative on a paragraph's last line;
        // a line of no height that others follow is written 1 twip high, as
        // 0 would end no line.
        const int32_t resolution = h.LayoutResY > 0 ? h.LayoutResY : kScreenPixelsPerInch;
        const auto twips = int32_t((int64_t(Line->height) * 1440 + resolution / 2) / resolution);
        AppendWord(out, "\\wplin", Line->next ? std::max(twips, 1) : -twips);
        out += ' ';
    }
    // With hard line breaks every paragraph, the first included, ends its lines.
    if (h.HasStoreOption(soHardLineBreaks) && Line->next) out += "\\par ";
    return Put(out);
}

int32_t TRtRTFWriter::EndParagraph() {
    std::string out;
    EndRuns(out);
    CloseAllFields(out);
    if (WritesAsCell()) {
        // The row ends with its last cell, and with the last cell written.
        const bool rowEnds =
            !Par->Has(pfNextCell) || !Par->next || !Par->next->IsCell() || !AnotherParFollows;
        AppendCellNames(out);
        out += "\\cell}";
        --openGroups_;
        if (rowEnds) {
            out += "\\row}";
            --openGroups_;
        }
        rowOpen_ = !rowEnds;
        out += "\r\n";
        return Put(out);
    }
    // Hidden text ends before the paragraph mark, which stays visible; an
    // empty paragraph's own attribute is the mark's.
    const bool empty = TRtRTFText::ParagraphLength(Par) == 0;
    if (AnotherParFollows && runWritten_ && lastRunHidden_ && !empty) out += "\\v0";
    if (AnotherParFollows) out += "\\par\r\n";
    return Put(out);
}


