/*
 * Handles paragraph options kept as flags, the borders, and the properties of table cells. Options
 * and borders are stored as pending values and go through PendingPar into the common apply pass,
 * while cell and table properties are written to the text at once, whatever BeginUpdate holds
 * back. The static_assert stops the build when a change bit here and the text's own bit drift
 * apart.
 */
#include "richtext/editor/RtEditorCore.h"
#include "richtext/editor/RtSetModeControl.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/RtTableList.h"

// The change bits are the text's own paragraph-change bits.
static_assert(kParIndentLeft == pamLeftIndent && kParIndentRight == pamRightIndent &&
              kParIndentFirst == pamFirstIndent && kParSpaceBefore == pamSpaceBefore &&
              kParMultSpaceBetween == pamMultSpacing && kParSpaceBetween == pamLineSpacing &&
              kParSpaceAfter == pamSpaceAfter && kParBorders == pamBorderFlags && kParAlignment == pamAlignment &&
              kParVertAlignment == pamVerticalAlign && kParColor == pamShadingColor &&
              kParShading == pamShadingPercent && kParId == pamParId && kParNumberStyle == pamNumberStyle &&
              kParOutlineLevel == pamNumberLevel && kParNextLevel == pamStepDeeper && kParPriorLevel == pamStepBack &&
              kParOutlineOn == pamContentsEntryOn && kParOutlineOff == pamContentsEntryOff &&
              kParKeep == pamKeepTogether && kParKeepNext == pamKeepWithNext && kParProtect == pamProtected &&
              kParStyleName == pamStyle);

namespace {

// What the text's cell change sets: the name, the command or the format.
constexpr int32_t kCellNameKind = 1;
constexpr int32_t kCellCommandKind = 2;
constexpr int32_t kCellFormatKind = 4;

void SetFlagTo(uint32_t& flags, uint32_t flag, bool on) { flags = on ? flags | flag : flags & ~flag; }

}  // namespace

void TRtSetModeControl::SetMultSpaceBetween(bool on) {
    SetFlagTo(pending_.flags, pfMultSpacing, on);
    PendingPar(kParMultSpaceBetween);
}

TParVertAlign TRtSetModeControl::GetVertAlignment() const {
    const TParagraph& par = CursorPar();
    // The two flags count in a table cell alone. Centre is tested first, so it wins if both are
    // set.
    if (!par.IsCell()) return paralVertTop;
    if (par.Has(pfCellVCenter)) return paralVertCenter;
    return par.Has(pfCellVBottom) ? paralVertBottom : paralVertTop;
}

void TRtSetModeControl::SetVertAlignment(TParVertAlign align) {
    // Both flags are written each time, so no more than one of them is left set; paralVertTop
    // clears both.
    SetFlagTo(pending_.flags, pfCellVCenter, align == paralVertCenter);
    SetFlagTo(pending_.flags, pfCellVBottom, align == paralVertBottom);
    PendingPar(kParVertAlignment);
}

// The flag holds the new value and the bit says that it was given. Without the bit, switching an
// option off would look the same as not touching it.
void TRtSetModeControl::SetParOption(uint32_t bit, uint32_t flag, bool on) {
    SetFlagTo(pending_.flags, flag, on);
    PendingPar(bit);
}

void TRtSetModeControl::SetBorderData(const TBorderBlock& border) {
    pendingBorder_ = border;
    PendingPar(kParBorders);
}

// The side colours of the pending border block in the text's side order
// (left, right, top, bottom).
TRtBorderTemplate TRtSetModeControl::BorderTemplate() const {
    TRtBorderTemplate borders;
    // With no border change pending, the template goes back as constructed and no side is marked
    // as given here.
    if (!(parMask_ & kParBorders)) return borders;
    const uint8_t* c = pendingBorder_.colors;
    uint8_t colors[4];
    if (owner_.Text().ExtendedColors) {
        // The block keeps its sides as left, top, right, bottom, so the middle two change places:
        // 1 2 3 4 comes out as 1 3 2 4.
        colors[0] = c[0];
        colors[1] = c[2];
        colors[2] = c[1];
        colors[3] = c[3];
    } else {
        // Two sides share a byte, left and right in the first, top and bottom in the second, low
        // half first: 0x21 and 0x43 give 1, 2, 3, 4.
        colors[0] = c[0] & 0x0F;
        colors[1] = c[0] >> 4;
        colors[2] = c[1] & 0x0F;
        colors[3] = c[1] >> 4;
    }
    for (int side = 0; side < 4; ++side) {
        borders.sides[side].color = colors[side];
        // The mark is needed because 0 is a colour index too and cannot mean that no colour was
        // given.
        borders.sides[side].given = rtbsColorGiven;
    }
    return borders;
}

// ================= table cells

const TParExtra* TRtSetModeControl::CursorCell() const {
    const TParagraph& par = CursorPar();
    // Null outside a table, so the getters below test it and fall back to empty text or 0.
    return par.IsCell() ? par.extra : nullptr;
}

std::string TRtSetModeControl::GetCellName() const {
    const TParExtra* cell = CursorCell();
    return cell ? cell->cellName : std::string();
}

std::string TRtSetModeControl::GetCellCommand() const {
    const TParExtra* cell = CursorCell();
    return cell ? cell->cellComment : std::string();
}

int32_t TRtSetModeControl::GetCellFormat() const {
    const TParExtra* cell = CursorCell();
    return cell ? cell->cellValue : 0;
}

void TRtSetModeControl::SetCellName(const std::string& name) { SetCellValue(kCellNameKind, name, 0); }
void TRtSetModeControl::SetCellCommand(const std::string& command) { SetCellValue(kCellCommandKind, command, 0); }
void TRtSetModeControl::SetCellFormat(int32_t format) { SetCellValue(kCellFormatKind, {}, format); }

void TRtSetModeControl::SetCellValue(int32_t kind, const std::string& text, int32_t format) {
    if (!owner_.CanEdit()) return;
    // The same text is passed for the name and for the command; kind tells which of the values is
    // meant.
    owner_.Text().SetCellProperties(text, text, kind, format);
    owner_.Changed();
}

std::string TRtSetModeControl::GetTableName() const {
    const TParExtra* cell = CursorCell();
    if (!cell) return {};
    // A cell holds just the id of its table and the name is kept in the table's item, so cells
    // with the same id show the same name. An id without an item gives an empty one.
    const TRtTableItem* table = owner_.Text().Tables().GetTableData(int32_t(cell->tableId));
    return table ? table->name : std::string();
}

void TRtSetModeControl::SetTableName(const std::string& name) {
    const TParExtra* cell = CursorCell();
    if (!cell) return;
    if (TRtTableItem* table = owner_.Text().Tables().GetTableData(int32_t(cell->tableId))) table->name = name;
}
