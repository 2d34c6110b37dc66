/*
 * Collects changes to a paragraph's numbering, style name, spacing mode, vertical alignment and
 * borders, and reads current values back from the paragraph at the cursor. Its setters write into
 * pending_ and pass a mask bit to PendingPar; ApplyNumberingChanges then hands the pending values
 * and the mask to the text. The number start, the cell properties and the table name go round that
 * pending state and are written at once, after a check that editing is allowed. Cell and table
 * values are reached through the extra data of the cell at the cursor.
 */
#include "richtext/editor/RtEditorCore.h"
#include "richtext/editor/RtSetModeControl.h"
#include "richtext/model/EngineMessages.h"
#include "richtext/model/RtTableList.h"
#include "richtext/model/ScribenUndoObject.h"

#include <algorithm>

// ApplyNumberingChanges hands parMask_ to the text without translating it, so these bits must have
// the same values in both sets; a difference stops the build here.
static_assert(kParMultSpacing == pamMultSpacing && kParBorder == pamBorderFlags && kParVertAlignment == pamVerticalAlign);
static_assert(kParNumberStyle == pamNumberStyle && kParOutlineLevel == pamNumberLevel &&
              kParNextLevel == pamStepDeeper && kParPriorLevel == pamStepBack &&
              kParOutlineOn == pamContentsEntryOn && kParOutlineOff == pamContentsEntryOff &&
              kParStyleName == pamStyle);

namespace {

// The bullet of a plain bullet list: character 108 of the symbol font.
const std::string kBulletText(1, char(108));
constexpr const char* kBulletFont = "WingDings";

bool IsPlainBulletStyle(const TRtRTFNumberingStyle& s) {
    return s.TextB == kBulletText && s.Font == kBulletFont;
}

}  // namespace

TRtNumberStyle TRtSetModeControl::GetOutlineStyle() const {
    const TRtRTFNumberingStyle* style = GetExNumberStyle();
    return style ? style->Style : rt_none;
}

TRtRTFNumberingStyle* TRtSetModeControl::GetExNumberStyle() const {
    const TParagraph& par = CursorPar();
    if (par.numberStyle == 0) return nullptr;
    return owner_.Text().NumberStyles().FindParStyle(par);
}

// Finds a style number for a kind in three steps: a numbered paragraph of level 0 from the cursor
// onwards, then an ungrouped style of the collection, then a newly added one.
int32_t TRtSetModeControl::NumberStyleOfKind(TRtNumberStyle kind) const {
    TRtEditText& t = owner_.Text();
    TRtRTFNumberingStyleCollection& styles = t.NumberStyles();
    for (const TParagraph* p = t.Cursor.par; p; p = p->next) {
        if (p->numberStyle == 0 || p->numberLevel != 0) continue;
        const TRtRTFNumberingStyle* s = styles.FindParStyle(*p);
        if (s && s->Style == kind) return s->Number;
    }
    for (int32_t i = 0; i < styles.Count(); ++i) {
        const TRtRTFNumberingStyle* s = styles.GetItem(i);
        // Styles inside a group are passed over, and a bullet must have the plain glyph and font;
        // the paragraph search above compares just the kind.
        if (s->Style != kind || s->Group != 0) continue;
        if (kind != rt_bullet || IsPlainBulletStyle(*s)) return s->Number;
    }
    if (kind == rt_bullet) {
        return styles.FindOrAddStyle(kind, kBulletText, 0, 0, false, 0, t.NumberingIndent, kBulletFont, "");
    }
    const bool letters = kind == rt_lg_a || kind == rt_a;
    return styles.FindOrAddStyle(kind, "", 0, 0, false, 0, t.NumberingIndent, "", letters ? ")" : ".");
}

void TRtSetModeControl::SetOutlineStyle(TRtNumberStyle kind) {
    pending_.numberStyle = int16_t(kind == rt_none ? 0 : NumberStyleOfKind(kind));
    PendingPar(kParNumberStyle);
}

void TRtSetModeControl::SetNumberStyle(int32_t number) {
    // Negative numbers become 0, which stands for no numbering, and 40000 becomes 32767, the
    // largest value the 16-bit field holds.
    pending_.numberStyle = int16_t(std::clamp<int32_t>(number, 0, INT16_MAX));
    PendingPar(kParNumberStyle);
}

void TRtSetModeControl::SetOutlineLevel(int32_t level) {
    // A paragraph that gains its first level also takes the style of group 1 for that level, if
    // there is one. Its mask bit is set by hand, so the one PendingPar call below goes out with
    // both changes in place.
    if (CursorPar().numberLevel == 0 && level > 0) {
        if (TRtRTFNumberingStyle* s = owner_.Text().NumberStyles().GetGroupStyle(1, level)) {
            pending_.numberStyle = int16_t(s->Number);
            parMask_ |= kParNumberStyle;
        }
    }
    // The level sits in the low four bits and the high four are kept: 0x23 with level 5 gives
    // 0x25.
    pending_.numberLevel = uint8_t((pending_.numberLevel & 0xF0) | (level & 0x0F));
    PendingPar(kParOutlineLevel);
}

void TRtSetModeControl::SetExNumberStyle(const TRtRTFNumberingStyle* style) {
    pending_.numberStyle = int16_t(style ? style->Number : 0);
    pending_.numberLevel = uint8_t(style && style->Group > 0 ? style->LevelInGroup : 0);
    parMask_ |= kParNumberStyle;
    PendingPar(kParOutlineLevel);
}

void TRtSetModeControl::SetNumberStart(int32_t start) {
    TRtEditText& t = owner_.Text();
    TParagraph* par = t.Cursor.par;
    if (!par || t.ReadOnly || par->numberStart == start) return;
    {
        TRtUndoStep step(t);
        // The old state is saved before the write, or undo would bring back the new start.
        t.SaveUndo(par, uakProperties, meutChangeAttributes);
        par->numberStart = int16_t(std::clamp<int32_t>(start, 0, INT16_MAX));
        par->MarkChanged();
    }
    // Under a lock the new start is stored, but renumbering, reformatting and the change notice do
    // not happen here.
    if (lockCount_ > 0) return;
    t.UpdateNumbering();
    owner_.ReformatAll(true);
    owner_.Changed();
}

std::string TRtSetModeControl::GetStyleName() const { return owner_.Text().GetNameByIndex(CursorPar().style); }

void TRtSetModeControl::SetStyleName(const std::string& name) {
    pending_.style = name.empty() ? 0 : owner_.Text().FindOrAddName(name.c_str());
    PendingPar(kParStyleName);
}

// The numbering, style, spacing-mode, border and vertical-alignment bits
// equal the text's own paragraph-change bits, which also renumber the text.
void TRtSetModeControl::ApplyNumberingChanges() {
    TRtEditText& t = owner_.Text();
    uint32_t mask = parMask_ & kParTextBits;
    // The pending border is a whole block, so its widths go along with its flags.
    if (mask & kParBorder) mask |= pamBorderWidth;
    t.ApplyParAttr(pending_, TRtBorderTemplate{}, mask);
    if (parMask_ & kParStyleName) t.UpdateNumbering();
}

// ================= spacing mode, vertical alignment, borders

void TRtSetModeControl::SetMultSpaceBetween(bool on) {
    pending_.flags = on ? pending_.flags | pfMultSpacing : pending_.flags & ~pfMultSpacing;
    PendingPar(kParMultSpacing);
}

TParVertAlign TRtSetModeControl::GetVertAlignment() const {
    const TParagraph& par = CursorPar();
    if (!par.IsCell()) return paralVertTop;
    // Centre wins if both bits are set.
    if (par.Has(pfCellVCenter)) return paralVertCenter;
    return par.Has(pfCellVBottom) ? paralVertBottom : paralVertTop;
}

void TRtSetModeControl::SetVertAlignment(TParVertAlign align) {
    // Both bits are cleared first, so at most one is set afterwards; top is the state with
    // neither.
    pending_.flags &= ~(pfCellVCenter | pfCellVBottom);
    if (align == paralVertCenter) pending_.flags |= pfCellVCenter;
    if (align == paralVertBottom) pending_.flags |= pfCellVBottom;
    PendingPar(kParVertAlignment);
}

void TRtSetModeControl::SetBorderData(const TBorderBlock& border) {
    pending_.border = border;
    PendingPar(kParBorder);
}

// ================= table cells

const TParExtra* TRtSetModeControl::CellExtra() const {
    TParagraph* par = owner_.Text().Cursor.par;
    return par && par->IsCell() && par->extra ? par->extra : nullptr;
}

std::string TRtSetModeControl::GetCellName() const { return CellExtra() ? CellExtra()->cellName : std::string(); }
std::string TRtSetModeControl::GetCellCommand() const {
    return CellExtra() ? CellExtra()->cellComment : std::string();
}
int32_t TRtSetModeControl::GetCellFormat() const { return CellExtra() ? CellExtra()->cellValue : 0; }

void TRtSetModeControl::SetCellName(const std::string& name) { SetCellProperty(1, name, 0); }
void TRtSetModeControl::SetCellCommand(const std::string& command) { SetCellProperty(2, command, 0); }
void TRtSetModeControl::SetCellFormat(int32_t format) { SetCellProperty(4, {}, format); }

void TRtSetModeControl::SetCellProperty(int32_t kind, const std::string& text, int32_t format) {
    if (!owner_.CanEdit()) return;
    // The string is passed in both text places; kind is 1 for the name, 2 for the command and 4
    // for the format.
    owner_.Text().SetCellProperties(text, text, kind, format);
    owner_.Changed();
}

std::string TRtSetModeControl::GetTableName() const {
    const TParExtra* extra = CellExtra();
    const TRtTableItem* table = extra ? owner_.Text().Tables().GetTableData(int32_t(extra->tableId)) : nullptr;
    return table ? table->name : std::string();
}

void TRtSetModeControl::SetTableName(const std::string& name) {
    const TParExtra* extra = CellExtra();
    TRtTableItem* table = extra ? owner_.Text().Tables().GetTableData(int32_t(extra->tableId)) : nullptr;
    if (!table || !owner_.CanEdit()) return;
    table->name = name;
    owner_.Changed();
}
