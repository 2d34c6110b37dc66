// TRtRTFWriter: table rows, borders and shading.
#include "richtext/formats/RtRtfWriter.h"

#include "richtext/model/ParExtra.h"
#include "richtext/model/RtRTFText.h"
#include "richtext/model/RtTableList.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>

namespace {

// The sides in the order they are written, with their letter and colour slot.
struct TRtfBorderSide {
    uint16_t bit;
    char letter;
    int slot;  // colours: left, top, right, bottom
};
constexpr TRtfBorderSide kRtfWrittenSides[] = {
    {bfTop, 't', 1}, {bfLeft, 'l', 0}, {bfBottom, 'b', 3}, {bfRight, 'r', 2}};

// Cell edges are spread over at least this many twips, so that a cell's
// width in 255ths of its row reads back exactly.
constexpr int64_t kMinRowSpan = 2550;

constexpr int32_t kMaxShading = 100;

}  // namespace

void TRtRTFWriter::FindWhite() {
    const TTextHeader& h = Text->Header();
    for (int i = 0; i < kColorCount; ++i) {
        if (colorNumbers_[size_t(i)] >= 0 && h.Colors[size_t(i)].Rgb() == 0xFFFFFF) {
            whiteNumber_ = colorNumbers_[size_t(i)];
            return;
        }
    }
}

namespace {

// The words of a line's kind: single or double, then dotted, hair or table line.
void AppendLineKind(std::string& out, uint16_t kind) {
    out += (kind & bfDouble) ? "\\brdrdb" : "\\brdrs";
    if (kind & bfHairLine) {
        out += "\\brdrhair";
    } else if (kind & bfTableLine) {
        out += "\\brdrtablin";
    }
    if (kind & bfDotted) out += "\\brdrdot";
}

}  // namespace

void TRtRTFWriter::AppendBorder(std::string& out, const TBorderBlock& border, bool cell,
                                const TBorderBlock* styleBorder) const {
    const uint16_t flags = border.flags;
    if (!(flags & bfOn)) return;
    const bool styled = styleBorder && (styleBorder->flags & bfOn);
    // Each side's own width and spacing: other readers take them for the side named last.
    // Where the sides differ, each names its own, a zero too: a side that named none
    // would read back with the value the first side gave the whole border.
    const auto differ = [&](auto value) {
        for (int slot = 1; slot < 4; ++slot) {
            if ((border.*value)(slot) != (border.*value)(0)) return true;
        }
        return false;
    };
    const bool widthsDiffer = differ(&TBorderBlock::Width);
    const bool spacingsDiffer = differ(&TBorderBlock::Spacing);
    const auto appendMeasures = [&](int slot) {
        const uint8_t width = slot < 0 ? border.width : border.Width(slot);
        const uint8_t spacing = slot < 0 ? border.spacing : border.Spacing(slot);
        const bool side = slot >= 0;
        if (width || (styled && styleBorder->width) || (side && widthsDiffer)) AppendWord(out, "\\brdrw", width);
        if (spacing || (styled && styleBorder->spacing) || (side && spacingsDiffer)) {
            AppendWord(out, "\\brsp", spacing * 20);
        }
    };
    if (!cell && (flags & (bfBox | bfBetween))) {
        if (flags & bfBetween) out += "\\brdrbtw\\box";
        if (flags & bfBox) out += "\\box";
        AppendLineKind(out, flags & bfLineKinds);
        if (border.colors[1]) AppendWord(out, "\\brdrcf", ColorNumber(border.colors[1]));
        appendMeasures(-1);
    }
    // A reader gives the whole box the values of the side named first: where
    // the sides of a box differ, each side of it is named with its own.
    const bool ownSides = border.ownKinds || border.ownWidths || border.ownSpacings;
    for (const TRtfBorderSide& side : kRtfWrittenSides) {
        if (!(flags & side.bit) && !((cell || ownSides) && (flags & bfBox))) continue;
        out += cell ? "\\clbrdr" : "\\brdr";
        out += side.letter;
        AppendLineKind(out, border.Kind(side.slot));
        if (border.colors[side.slot]) AppendWord(out, "\\brdrcf", ColorNumber(border.colors[side.slot]));
        appendMeasures(side.slot);
    }
}

void TRtRTFWriter::AppendShading(std::string& out, uint8_t color, uint8_t percent, bool cell) const {
    if (!color && !percent) return;
    // The colour shows at `percent` over white. Written as white at 100 less
    // `percent` over the colour, which is that for other readers, and which
    // this one reads back as it is (its shading words give 100 less a
    // hundredth of their value, its colour words the first that is not white).
    AppendWord(out, cell ? "\\clshdng" : "\\shading", (kMaxShading - std::min<int32_t>(percent, kMaxShading)) * 100);
    if (!color) return;
    AppendWord(out, cell ? "\\clcfpat" : "\\cfpat", whiteNumber_ >= 0 ? whiteNumber_ : ColorNumber(color));
    AppendWord(out, cell ? "\\clcbpat" : "\\cbpat", ColorNumber(color));
}

void TRtRTFWriter::AppendCellDefinition(std::string& out, const TParagraph& cell, int32_t left, int64_t span) const {
    AppendBorder(out, cell.border, true);
    if (cell.Has(pfCellVCenter)) {
        out += "\\clvertalc";
    } else if (cell.Has(pfCellVBottom)) {
        out += "\\clvertalb";
    }
    AppendShading(out, cell.shadingColor, cell.shadingPercent, true);
    const int32_t end = cell.extra ? std::max(1, cell.extra->start + cell.extra->width) : kRowWidth;
    AppendWord(out, "\\cellx", int32_t(left + end * span / kRowWidth));
}

void TRtRTFWriter::AppendRowStart(std::string& out) {
    const TTextHeader& h = Text->Header();
    const uint32_t id = Par->extra ? Par->extra->tableId : 0;
    const TRtTableItem* table = Text->Tables().GetTableData(int32_t(id));
    const int32_t left = table ? std::max(0, table->a) : 0;
    const int32_t right = table ? std::max(0, table->b) : 0;
    if (id != writtenTableId_) {
        out += "{\\*\\wptable";
        if (left) AppendWord(out, "\\tblleft", left);
        if (right) AppendWord(out, "\\tblright", right);
        out += ' ';
        if (table) AppendEscapedName(out, table->name);
        out += '}';
        writtenTableId_ = id;
    }
    out += "{\\pard\\trowd";
    if (table && table->c > 0) AppendWord(out, "\\trgaph", table->c);
    AppendWord(out, "\\trleft", left);
    const int64_t textWidth = int64_t(h.PageWidth()) - h.LeftMargin() - h.RightMargin();
    const int64_t span = std::max(textWidth - left - right, kMinRowSpan);
    size_t count = 0;
    int32_t end = 0;
    for (const TParagraph* cell = Par; cell && cell->IsCell() && count < 100; cell = cell->next, ++count) {
        AppendCellDefinition(out, *cell, left, span);
        end = cell->extra ? cell->extra->start + cell->extra->width : kRowWidth;
        if (!cell->Has(pfNextCell)) break;
    }
    // A reader gives a row the width of its last cell definition: a row
    // that ends short of it gets a definition without a cell for the rest.
    if (end < kRowWidth) AppendWord(out, "\\cellx", int32_t(left + span));
}

void TRtRTFWriter::AppendCellNames(std::string& out) const {
    if (!Par->extra) return;
    const auto appendGroup = [&out](const char* word, const std::string& text) {
        if (text.empty()) return;
        out += word;
        AppendEscapedName(out, text);
        out += "}}";
    };
    appendGroup("{\\*\\wpcellname{", Par->extra->cellName);
    appendGroup("{\\*\\wpcellcom{", Par->extra->cellComment);
    // The merge count and the typing lock.
    if (Par->extra->cellValue) AppendWord(out, "\\wpcellfrm", Par->extra->cellValue);
}
