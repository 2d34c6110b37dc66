// TRtRTFWriter: the list table of the numbering groups and the style sheet
// of the text's style names.
#include "richtext/formats/RtRtfWriter.h"

#include "richtext/model/RtRTFNumberingStyle.h"
#include "richtext/model/RtRTFText.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>
#include <set>

namespace {

// List ids count up from here in the order of the groups written.
constexpr int32_t kFirstListId = 1194736;

int32_t LevelFormat(TRtNumberStyle style) {
    switch (style) {
    case rt_lg_a: return 3;
    case rt_a: return 4;
    case rt_lg_i: return 1;
    case rt_i: return 2;
    case rt_1: return 0;
    default: return 23;
    }
}

void AppendHexByte(std::string& out, int32_t value) {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto byte = uint8_t(std::clamp(value, 0, 255));
    out += "\\'";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
}

}  // namespace

int32_t TRtRTFWriter::FontNumberOf(const std::string& name) const {
    const TTextHeader& h = Text->Header();
    for (int i = 0; i < kFontCount && !name.empty(); ++i) {
        if (h.Fonts[size_t(i)].name == name) return fontNumbers_[size_t(i)];
    }
    return -1;
}

void TRtRTFWriter::AppendListLevel(std::string& out, const TRtRTFNumberingStyle& level, int32_t number) const {
    AppendWord(out, "{\\listlevel\\leveljc0\\levelfollow0\\levelstartat1\\levelspace0\\levelindent", level.Indent);
    AppendWord(out, "\\levelnfc", LevelFormat(level.Style));
    if (level.IndentFirst || level.IndentLeft) {
        AppendWord(out, "\\fi", level.IndentFirst);
        AppendWord(out, "\\li", level.IndentLeft);
    }
    out += "{\\leveltext";
    AppendHexByte(out, int32_t(level.TextB.size() + level.TextA.size() + 1));
    AppendEscapedName(out, level.TextB);
    AppendHexByte(out, number - 1);
    AppendEscapedName(out, level.TextA);
    out += ";}{\\levelnumbers";
    AppendHexByte(out, int32_t(level.TextB.size() + 1));
    out += ";}";
    if (const int32_t font = FontNumberOf(level.Font); font >= 0) AppendWord(out, "\\f", font);
    if (level.Size > 0) AppendWord(out, "\\fs", level.Size * 2);
    if (level.UsePrev) out += "\\levelprev1";
    out += "}\r\n";
}

void TRtRTFWriter::AppendListTable(std::string& out) {
    const TTextHeader& h = Text->Header();
    if (h.HasStoreOption(soNoOutlineStyleTable) || h.HasStoreOption(soOldStyleOutlineStyleTable) ||
        h.HasStoreOption(soOnlyNumberCompatibilityText)) {
        return;
    }
    // Only the groups that numbered paragraphs use are written, each with an
    // override of its own, numbered in the order of the groups.
    TRtRTFNumberingStyleCollection& styles = Text->NumberStyles();
    std::set<int32_t> groups;
    for (const TParagraph* p = Text->FirstPar(); p; p = p->next) {
        const TRtRTFNumberingStyle* style = p->numberStyle ? styles.FindParStyle(*p) : nullptr;
        if (style && style->Group > 0) groups.insert(style->Group);
    }
    if (groups.empty()) return;
    out += "{\\*\\listtable";
    std::string overrides = "{\\*\\listoverridetable";
    for (const int32_t group : groups) {
        if (styles.CollectGroupLevels(group) == 0) continue;
        out += "{\\list\\listtemplateid19690212";
        // Levels count by their place in the list: a level missing below the
        // deepest one is written like the nearest level above it (or below, at the top).
        const auto& levels = styles.Levels();
        const auto deepest = std::find_if(levels.rbegin(), levels.rend(), [](const auto* l) { return l != nullptr; });
        const TRtRTFNumberingStyle* like = *std::find_if(levels.begin(), levels.end(), [](const auto* l) { return l; });
        for (auto level = levels.begin(); level != deepest.base(); ++level) {
            if (*level) like = *level;
            AppendListLevel(out, *like, int32_t(level - levels.begin()) + 1);
        }
        const int32_t number = int32_t(groupOverrides_.size()) + 1;
        groupOverrides_[group] = number;
        AppendWord(out, "\\listid", kFirstListId + number);
        out += '}';
        AppendWord(overrides, "{\\listoverride\\listid", kFirstListId + number);
        AppendWord(overrides, "\\listoverridecount0\\ls", number);
        overrides += '}';
    }
    out += "}" + overrides + "}\r\n";
}

void TRtRTFWriter::AppendStyleSheet(std::string& out) {
    const int32_t names = Text->NameCount();
    if (Text->Header().HasStoreOption(soNoStyleTable) || names == 0) return;
    bool used = false;
    for (const TParagraph* p = Text->FirstPar(); p && !used; p = p->next) used = p->style > 0;
    if (!used) return;
    // One entry per style name, numbered as the paragraphs refer to it.
    out += "{\\stylesheet";
    for (int32_t index = 1; index <= names; ++index) {
        AppendWord(out, "{\\s", index);
        out += ' ';
        AppendEscapedName(out, Text->GetNameByIndex(index));
        out += ";}";
    }
    out += "}\r\n";
    styleSheetWritten_ = true;
}

void TRtRTFWriter::AppendStyleWord(std::string& out) const {
    if (styleSheetWritten_ && Par->style > 0 && Par->style <= Text->NameCount()) AppendWord(out, "\\s", Par->style);
}

bool TRtRTFWriter::AppendListReference(std::string& out) const {
    const TRtRTFNumberingStyle* style = Text->NumberStyles().FindParStyle(*Par);
    if (!style || style->Group <= 0) return false;
    const auto found = groupOverrides_.find(style->Group);
    if (found == groupOverrides_.end()) return false;
    AppendWord(out, "\\ls", found->second);
    AppendWord(out, "\\ilvl", std::max(0, style->LevelInGroup - 1));
    return true;
}
