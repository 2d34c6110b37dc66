// TRtRTFWriter: the list table of the numbering groups and the style sheet
// of the text's style names.
#include "richtext/formats/RtRtfWriter.h"

#include "foundation/CharsetText.h"
#include "foundation/Codepage1252.h"
#include "richtext/formats/RtRtfKeywords.h"
#include "richtext/model/RtRTFNumberingStyle.h"
#include "richtext/model/RtRTFText.h"
#include "richtext/model/RtSpecialTextProperty.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>
#include <vector>

namespace {

// Other groups' list ids count up after the outline group's in the order written.

int32_t LevelFormat(TRtNumberStyle style) {
    switch (style) {
    case rt_lg_a: return 3;
    case rt_a: return 4;
    case rt_lg_i: return 1;
    case rt_i: return 2;
    case rt_1: return 0;
    case rt_none: return 255;
    default: return 23;
    }
}

// Numbering kinds as words.
const char* NumberingWord(TRtNumberStyle style) {
    switch (style) {
    case rt_bullet: return "\\pnlvlblt";
    case rt_lg_a: return "\\pnucltr";
    case rt_a: return "\\pnlcltr";
    case rt_lg_i: return "\\pnucrm";
    case rt_i: return "\\pnlcrm";
    default: return "\\pndec";
    }
}

void AppendHexByte(std::string& out, int32_t value) {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto byte = uint8_t(std::clamp(value, 0, 255));
    out += "\\'";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
}

// The letters of bytes in a charset: a double-byte letter's two bytes are one.
int32_t LetterCount(const std::string& bytes, uint8_t charset) {
    return IsDoubleByteCharset(charset) ? int32_t(CharsetToWide(bytes, charset).size()) : int32_t(bytes.size());
}

// Other readers give a paragraph that names no style the style of this
// name, whatever its number: LibreOffice takes Word's name of its default
// style, and its own English one, letter for letter.
bool IsReadersDefaultStyleName(const std::string& name) {
    return name == "Normal" || name == "Default Paragraph Style";
}

}  // namespace

void TRtRTFWriter::AppendListText(std::string& out, const std::string& text, const TRtRTFNumberingStyle& style) {
    // A bullet of a font of its own is that font's signs, its bytes; a list's
    // letters go by their codes, whatever font a reader takes them in.
    if (NumberInItsOwnFont(&style)) {
        AppendEscapedName(out, text);
        return;
    }
    AppendCharsetText(out, text, style.Charset, true);
}

int32_t TRtRTFWriter::NumberingFontIndex(const TTextHeader& header, const TRtRTFNumberingStyle& style) {
    if (style.Font.empty()) return -1;
    // A symbol font's signs read back as signs only in a font of the symbol charset (or name).
    const bool signs = NumberInItsOwnFont(&style);
    int32_t first = -1;
    for (int32_t i = 0; i < kFontCount; ++i) {
        if (!SameTextAscii(header.Fonts[size_t(i)].name, style.Font)) continue;
        if (!signs || header.Fonts[size_t(i)].charset == gdi::SYMBOL_CHARSET) return i;
        if (first < 0) first = i;
    }
    return first;
}

int32_t TRtRTFWriter::FontNumberOf(const TRtRTFNumberingStyle& style) const {
    const int32_t index = NumberingFontIndex(Text->Header(), style);
    return index >= 0 ? fontNumbers_[size_t(index)] : FontNumberOf(style.Font);
}

int32_t TRtRTFWriter::FontNumberOf(const std::string& name) const {
    if (name.empty()) return -1;
    const TTextHeader& h = Text->Header();
    for (int i = 0; i < kFontCount; ++i) {
        if (SameTextAscii(h.Fonts[size_t(i)].name, name)) return fontNumbers_[size_t(i)];
    }
    for (const auto& [added, number] : numberingFonts_) {
        if (SameTextAscii(added, name)) return number;
    }
    return -1;
}

std::vector<std::string> TRtRTFWriter::NumberingFontNames() {
    const bool listTable = WritesListTable();
    const bool outlineTable = WritesOutlineTable();
    TRtRTFNumberingStyleCollection& styles = Text->NumberStyles();
    std::vector<std::string> names;
    const auto name = [&names](const std::string& font) {
        const auto known = [&font](const std::string& n) { return SameTextAscii(n, font); };
        if (!font.empty() && std::none_of(names.begin(), names.end(), known)) names.push_back(font);
    };
    // A list names the fonts of all its levels.
    std::vector<int32_t> groups;
    const auto nameLevels = [&](int32_t group) {
        if (std::find(groups.begin(), groups.end(), group) != groups.end()) return;
        groups.push_back(group);
        styles.CollectGroupLevels(group);
        for (const TRtRTFNumberingStyle* level : styles.Levels()) {
            if (level) name(level->Font);
        }
    };
    if (outlineTable) nameLevels(1);
    const auto note = [&](const TParagraph* chain) {
        for (const TParagraph* p = chain; p; p = p->next) {
            const TRtRTFNumberingStyle* style = p->numberStyle ? styles.FindParStyle(*p) : nullptr;
            if (!style) continue;
            name(style->Font);
            if (style->Group > 0 && listTable) nameLevels(style->Group);
        }
    };
    // In the order written: the header and footer texts, then the body.
    for (const TRtSpecialTextProperty* item : WrittenHeadersAndFooters()) note(item->Paragraphs());
    note(Text->FirstPar());
    return names;
}

void TRtRTFWriter::AppendListLevel(std::string& out, const TRtRTFNumberingStyle& level, int32_t number,
                                   const std::array<const TRtRTFNumberingStyle*, 9>& levels) const {
    AppendWord(out, "{\\listlevel\\leveljc0\\levelfollow", level.Follow);
    AppendWord(out, "\\levelstartat", LevelStart(level.Group, number));
    AppendWord(out, "\\levelspace0\\levelindent", level.Indent);
    AppendWord(out, "\\levelnfc", LevelFormat(level.Style));
    if (level.IndentFirst || level.IndentLeft) {
        AppendWord(out, "\\fi", level.IndentFirst);
        AppendWord(out, "\\li", level.IndentLeft);
    }
    // The text and the place of each number in it, counted in letters.
    std::string text;
    std::string places;
    int32_t length = 0;
    const auto add = [&](const TRtRTFNumberingStyle& shown, int32_t shownNumber) {
        AppendListText(text, shown.TextB, shown);
        AppendHexByte(text, shownNumber - 1);
        AppendListText(text, shown.TextA, shown);
        length += LetterCount(shown.TextB, shown.Charset) + 1;
        AppendHexByte(places, length);
        length += LetterCount(shown.TextA, shown.Charset);
    };
    // The engine shows the numbers of the levels above that the group has,
    // as far as the text's length byte can say; beyond that the level's own
    // text, which the reader takes as the level's all the same. A level the
    // group lacks is written all the same and reads back as one: it is shown.
    for (int32_t above = 1; level.UsePrev && above < number; ++above) {
        if (const TRtRTFNumberingStyle* shown = levels[size_t(above - 1)]) add(*shown, above);
    }
    const int32_t ownLength = LetterCount(level.TextB, level.Charset) + 1 + LetterCount(level.TextA, level.Charset);
    if (length + ownLength > 255) {
        text.clear();
        places.clear();
        length = 0;
    }
    add(level, number);
    out += "{\\leveltext";
    AppendHexByte(out, length);
    out += text + ";}{\\levelnumbers" + places + ";}";
    if (const int32_t font = FontNumberOf(level); font >= 0) AppendWord(out, "\\f", font);
    if (level.Size > 0) AppendWord(out, "\\fs", level.Size * 2);
    if (level.UsePrev) out += "\\levelprev1";
    out += "}\r\n";
}

int32_t TRtRTFWriter::LevelStart(int32_t group, int32_t level) const {
    const TRtRTFNumberingStyleCollection& styles = Text->NumberStyles();
    for (const TParagraph* p = Text->FirstPar(); p; p = p->next) {
        const TRtRTFNumberingStyle* style = p->numberStyle ? styles.FindParStyle(*p) : nullptr;
        if (style && style->Group == group && style->LevelInGroup == level) return std::max<int32_t>(1, p->numberStart);
    }
    return 1;
}

bool TRtRTFWriter::WritesListTable() const {
    const TTextHeader& h = Text->Header();
    return !h.HasStoreOption(soNoOutlineStyleTable) && !h.HasStoreOption(soOldStyleOutlineStyleTable) &&
           !h.HasStoreOption(soOnlyNumberCompatibilityText);
}

bool TRtRTFWriter::WritesOutlineTable() const {
    const TTextHeader& h = Text->Header();
    return h.HasStoreOption(soOldStyleOutlineStyleTable) && !h.HasStoreOption(soNoOutlineStyleTable) &&
           !h.HasStoreOption(soOnlyNumberCompatibilityText);
}

void TRtRTFWriter::AppendListTable(std::string& out) {
    if (!WritesListTable()) return;
    // Only the groups that numbered paragraphs use are written, each with an
    // override of its own, numbered in the order in which the written text
    // first uses them, as a reader numbers the groups it makes. After them
    // come the lists that tell the levels of numberings of no group.
    TRtRTFNumberingStyleCollection& styles = Text->NumberStyles();
    std::vector<int32_t> groups;
    std::vector<const TRtRTFNumberingStyle*> ownAtLevels;
    bool numberedAlone = false;  // a paragraph numbered by its numbering group alone
    const auto note = [&](const TParagraph* chain) {
        for (const TParagraph* p = chain; p; p = p->next) {
            const TRtRTFNumberingStyle* style = p->numberStyle ? styles.FindParStyle(*p) : nullptr;
            if (style && style->Group == 0) numberedAlone = true;
            if (style && style->Group == 0 && p->numberLevel > 0 &&
                std::find(ownAtLevels.begin(), ownAtLevels.end(), style) == ownAtLevels.end()) {
                ownAtLevels.push_back(style);
            }
            if (style && style->Group > 0 && std::find(groups.begin(), groups.end(), style->Group) == groups.end()) {
                groups.push_back(style->Group);
            }
        }
    };
    // Header and footer texts are written before the body, their lists too; those not written (empty, or of a
    // range that cannot be written) name no list.
    for (const TRtSpecialTextProperty* item : WrittenHeadersAndFooters()) note(item->Paragraphs());
    note(Text->FirstPar());
    if (groups.empty() && ownAtLevels.empty()) return;
    // LibreOffice gives the lists it makes of numbering groups alone the
    // numbers 1 (bullets) and 2 (other numbers): the overrides then start
    // after them, or those paragraphs would count on in the list of ours.
    const int32_t firstNumber = numberedAlone ? 3 : 1;
    out += "{\\*\\listtable";
    std::string overrides = "{\\*\\listoverridetable";
    const auto endList = [&](int32_t id) {
        const int32_t number = int32_t(groupOverrides_.size() + ownNumberingOverrides_.size()) + firstNumber;
        AppendWord(out, "\\listid", id);
        out += '}';
        AppendWord(overrides, "{\\listoverride\\listid", id);
        AppendWord(overrides, "\\listoverridecount0\\ls", number);
        overrides += '}';
        return number;
    };
    for (const int32_t group : groups) {
        if (styles.CollectGroupLevels(group) == 0) continue;
        out += "{\\list\\listtemplateid19690212";
        // Levels count by their place in the list: a level missing below the
        // deepest one is written like the nearest level above it (or below, at the top).
        const auto& levels = styles.Levels();
        const auto deepest = std::find_if(levels.rbegin(), levels.rend(), [](const auto* l) { return l != nullptr; });
        const TRtRTFNumberingStyle* like = *std::find_if(levels.begin(), levels.end(), [](const auto* l) { return l; });
        std::array<const TRtRTFNumberingStyle*, 9> written{};
        for (auto level = levels.begin(); level != deepest.base(); ++level) {
            if (*level) like = *level;
            written[size_t(level - levels.begin())] = like;
        }
        for (size_t level = 0; level < written.size() && written[level]; ++level) {
            AppendListLevel(out, *written[level], int32_t(level) + 1, written);
        }
        // The outline group has an id of its own, which reads back into it.
        const int32_t place = int32_t(groupOverrides_.size()) + 1;
        groupOverrides_[group] = endList(group == 1 ? kOutlineListId : kOutlineListId + place);
    }
    for (const TRtRTFNumberingStyle* own : ownAtLevels) {
        const int32_t id = kOwnNumberingListId + int32_t(ownNumberingOverrides_.size());
        AppendOwnNumberingList(out, *own);
        ownNumberingOverrides_[own->Number] = endList(id);
    }
    out += "}" + overrides + "}\r\n";
}

// Every level of the list shows the numbering as the engine shows it at any
// level: its own number alone.
void TRtRTFWriter::AppendOwnNumberingList(std::string& out, const TRtRTFNumberingStyle& style) const {
    TRtRTFNumberingStyle level = style;
    level.UsePrev = false;
    std::array<const TRtRTFNumberingStyle*, 9> levels{};
    levels.fill(&level);
    out += "{\\list\\listtemplateid19690212";
    for (int32_t number = 1; number <= int32_t(levels.size()); ++number) AppendListLevel(out, level, number, levels);
}

int32_t TRtRTFWriter::OwnNumberingList(const TRtRTFNumberingStyle& style) const {
    if (style.Group != 0 || Par->numberLevel == 0) return 0;
    const auto found = ownNumberingOverrides_.find(style.Number);
    return found == ownNumberingOverrides_.end() ? 0 : found->second;
}

void TRtRTFWriter::AppendStyleSheet(std::string& out) {
    const int32_t names = Text->NameCount();
    if (Text->Header().HasStoreOption(soNoStyleTable) || names == 0) return;
    bool used = false;
    for (const TParagraph* p = Text->FirstPar(); p && !used; p = p->next) used = p->style > 0;
    if (!used) return;
    // One entry per style name, numbered as the paragraphs refer to it.
    out += "{\\stylesheet";
    const auto& styles = Text->StyleSheet();
    // A name without a style of its own is a plain style, as it reads back.
    const TRtReadParagraphStyle plain;
    for (int32_t index = 1; index <= names; ++index) {
        if (readersDefaultStyle_ == 0 && IsReadersDefaultStyleName(Text->GetNameByIndex(index))) {
            readersDefaultStyle_ = index;
        }
        AppendWord(out, "{\\s", index);
        const auto style = styles.find(index);
        AppendStyleProperties(out, style != styles.end() ? style->second : plain, index);
        out += ' ';
        AppendEscapedName(out, Text->GetNameByIndex(index));
        out += ";}";
    }
    out += "}\r\n";
    styleSheetWritten_ = true;
}

bool TRtRTFWriter::WritesStyleWord() const {
    return styleSheetWritten_ && Par->style > 0 && Par->style <= Text->NameCount();
}

void TRtRTFWriter::AppendStyleWord(std::string& out) const {
    if (WritesStyleWord()) AppendWord(out, "\\s", Par->style);
}

bool TRtRTFWriter::LevelGivesIndents() const {
    if (Par->numberStyle == 0 || Text->Header().HasStoreOption(soOnlyNumberCompatibilityText)) return false;
    const TRtRTFNumberingStyle* style = Text->NumberStyles().FindParStyle(*Par);
    return style && (groupOverrides_.count(style->Group) || OwnNumberingList(*style)) &&
           (style->IndentLeft || style->IndentFirst);
}

bool TRtRTFWriter::AppendListReference(std::string& out) const {
    const TRtRTFNumberingStyle* style = Text->NumberStyles().FindParStyle(*Par);
    if (!style || style->Group <= 0) return false;
    const std::string words = ListWords();
    out += words;
    return !words.empty();
}

std::string TRtRTFWriter::ListWords() const {
    if (Par->numberStyle == 0 || Text->Header().HasStoreOption(soOnlyNumberCompatibilityText)) return {};
    const TRtRTFNumberingStyle* style = Text->NumberStyles().FindParStyle(*Par);
    if (!style) return {};
    std::string words;
    if (style->Group > 0) {
        const auto found = groupOverrides_.find(style->Group);
        if (found == groupOverrides_.end()) return {};
        AppendWord(words, "\\ls", found->second);
        AppendWord(words, "\\ilvl", std::max(0, style->LevelInGroup - 1));
    } else if (const int32_t ownList = OwnNumberingList(*style)) {
        AppendWord(words, "\\ls", ownList);
        AppendWord(words, "\\ilvl", std::clamp<int32_t>(Par->numberLevel, 1, 9) - 1);
    }
    return words;
}

void TRtRTFWriter::AppendNumberingWords(std::string& out, const TRtRTFNumberingStyle& style, int32_t start) const {
    out += NumberingWord(style.Style);
    // Other readers number from the start word only: it is written, 1 when the paragraph has none.
    if (style.Style != rt_bullet) AppendWord(out, "\\pnstart", std::max(1, start));
    if (const int32_t font = FontNumberOf(style); font >= 0) AppendWord(out, "\\pnf", font);
    if (style.Size > 0) AppendWord(out, "\\pnfs", style.Size * 2);
    if (style.UsePrev) out += "\\pnprev";
    AppendWord(out, "\\pnhang\\pnindent", style.Indent);
    out += "{\\pntxtb ";
    AppendListText(out, style.TextB, style);
    out += "}{\\pntxta ";
    AppendListText(out, style.TextA, style);
    out += '}';
}

void TRtRTFWriter::AppendOutlineTable(std::string& out) {
    if (!WritesOutlineTable()) return;
    TRtRTFNumberingStyleCollection& styles = Text->NumberStyles();
    styles.CollectGroupLevels(1);
    out += "\\sectd\r\n";
    const auto& levels = styles.Levels();
    for (size_t level = 0; level < levels.size(); ++level) {
        if (!levels[level]) continue;
        AppendWord(out, "{\\*\\pnseclvl", int32_t(level) + 1);
        AppendNumberingWords(out, *levels[level], 0);
        out += "}\r\n";
    }
    outlineTableWritten_ = true;
}

void TRtRTFWriter::AppendNumberText(std::string& out, bool inList) const {
    const TTextHeader& h = Text->Header();
    if (h.HasStoreOption(soNoNumberCompatibilityText) && !h.HasStoreOption(soOnlyNumberCompatibilityText)) return;
    TRtRTFNumberingStyle* style = nullptr;
    const std::string text = Text->GetNumberText(Par, style);
    if (text.empty()) return;
    // Other readers show this text; this one skips the group. The simple
    // form leaves the group out, for readers that know no numbering at all:
    // the number then becomes text of the paragraph on reading.
    const bool simple = h.HasStoreOption(soSimpleNumberCompatibilityText);
    if (!simple) out += inList ? "{\\listtext" : "{\\pntext";
    const int32_t font = style ? FontNumberOf(*style) : -1;
    AppendWord(out, "\\f", font >= 0 ? font : fontNumbers_[ParagraphFont()]);
    out += ' ';
    if (style) {
        AppendListText(out, text, *style);
    } else {
        AppendEscapedName(out, text);
    }
    // What follows the number: a tab, a blank or nothing, as its level says.
    const TRtNumberFollow follow = style ? style->Follow : rtFollowTab;
    out += follow == rtFollowTab ? "\\tab" : follow == rtFollowBlank ? " " : "";
    if (!simple) out += '}';
}

uint8_t TRtRTFWriter::ParagraphFont() const {
    // The font of the first character; an empty paragraph's own font is the
    // one its mark is written and read back with.
    const TLine* line = Par->firstLine;
    while (line && line->Length() == 0) line = line->next;
    return line && line->HasAttrs() ? Text->GetAttr(line, 0).font : Par->markAttr.font;
}

void TRtRTFWriter::AppendNumbering(std::string& out) const {
    if (Par->numberStyle == 0) return;
    const TRtRTFNumberingStyle* style = Text->NumberStyles().FindParStyle(*Par);
    const int32_t ownList = style ? OwnNumberingList(*style) : 0;
    const bool inList = style && (groupOverrides_.count(style->Group) || ownList);
    AppendNumberText(out, inList);
    if (!style || Text->Header().HasStoreOption(soOnlyNumberCompatibilityText) || AppendListReference(out)) return;
    // A group is written here only beside the outline table, at its level there.
    if (style->Group != 0 && !outlineTableWritten_) return;
    out += "{\\*\\pn";
    // A numbering of its own is a body level, which other readers number by
    // this word; a bullet's word names its level.
    if (style->Group != 0) {
        AppendWord(out, "\\pnlvl", std::clamp<int32_t>(Par->numberLevel, 1, 9));
    } else if (style->Style != rt_bullet) {
        out += "\\pnlvlbody";
    }
    AppendNumberingWords(out, *style, Par->numberStart);
    out += '}';
    // Its level, by a list whose every level is this numbering; after the
    // group, which LibreOffice takes over a list reference before it.
    if (ownList) out += ListWords();
}
