#include "richtext/editor/RtCommandDispatcher.h"
#include "richtext/editor/RtEditorCore.h"
#include "richtext/editor/RtSetModeControl.h"
#include "richtext/model/TextHeader.h"

#include <array>
#include <utility>

namespace {

// Paragraph commands.
constexpr int32_t kProtectCommand = 1;
constexpr int32_t kKeepCommand = 2;
// Numbering commands.
constexpr int32_t kBulletsCommand = 1;
constexpr int32_t kNumbersCommand = 2;
// Table commands: create outside tables; the rest inside them.
constexpr int32_t kCreateTableCommand = 1;
constexpr std::array<int32_t, 10> kCellCommands = {14, 13, 7, 8, 12, 9, 10, 11, 15, 16};
// Border commands and the border flags that must all be set for them.
constexpr std::array<std::pair<int32_t, uint16_t>, 6> kBorderCommands = {{
    {3, bfOn | bfLeft},
    {4, bfOn | bfTop},
    {6, bfOn | bfRight},
    {5, bfOn | bfBottom},
    {16, bfOn | bfSides},
    {17, bfOn | bfSides},
}};
// Alignment commands by alignment (left, centre, right, justified).
constexpr std::array<int32_t, 4> kAlignmentCommands = {1, 4, 2, 3};
// Character commands and the style bit each shows.
constexpr int32_t kNormalCommand = 1;
constexpr std::array<std::pair<int32_t, uint32_t>, 8> kStyleCommands = {{
    {2, afsBold},
    {3, afsItalic},
    {4, afsUnderline},
    {5, afsHyperLink},
    {6, afsStrikeOut},
    {7, afsSuper},
    {8, afsSub},
    {9, afsHidden},
}};
constexpr int32_t kProtectedCharCommand = 11;
// "Normal" shows checked only while none of these style bits is set.
constexpr uint32_t kStyledBits = 0xE3F;

// The values that decide how a paragraph shows in commands, tool bar and ruler.
bool SameLook(const TParagraph& a, const TParagraph& b) {
    return a.firstIndent == b.firstIndent && a.leftIndent == b.leftIndent && a.rightIndent == b.rightIndent &&
           a.spaceBefore == b.spaceBefore && a.spaceAfter == b.spaceAfter && a.lineSpacing == b.lineSpacing &&
           a.numberStyle == b.numberStyle && a.numberStart == b.numberStart && a.numberLevel == b.numberLevel &&
           a.shadingColor == b.shadingColor && a.shadingPercent == b.shadingPercent && a.align == b.align &&
           a.style == b.style && a.parId == b.parId && a.tabs == b.tabs && a.border == b.border &&
           a.flags == b.flags;
}

bool SameLook(const TAttr& a, const TAttr& b) {
    return a.style == b.style && a.size == b.size && a.font == b.font && a.textColor == b.textColor &&
           a.backColor == b.backColor;
}

}  // namespace

void TRtSetModeControl::SetChecked(int32_t group, int32_t index, bool on) {
    if (Commands && Commands->IsCommandChecked(group, index) != on) Commands->SetCommandChecked(group, index, on);
}

void TRtSetModeControl::SetEnabled(int32_t group, int32_t index, bool on) {
    if (Commands && Commands->IsCommandEnabled(group, index) != on) Commands->SetCommandEnabled(group, index, on);
}

void TRtSetModeControl::UpdateParagraphState() {
    TRtEditText& t = owner_.Text();
    const TParagraph* cursor = t.Cursor.par;
    if (!cursor) return;
    const TParagraph par = *cursor;
    const bool inTable = par.IsCell();
    const bool force = forceParRefresh_ || inTable != inTable_;
    inTable_ = inTable;
    const TParagraph* cell = inTable ? cursor : nullptr;
    if (!force && SameLook(par, shownPar_) && cell == shownCell_) return;
    shownPar_ = par;
    pending_ = TParagraph{};
    pendingBorder_ = {};
    parMask_ = 0;
    TTextHeader& header = t.Header();
    const bool rulerChanged = header.CurrentParTabs != par.tabs || cell != shownCell_;
    header.CurrentParTabs = par.tabs;
    shownCell_ = cell;
    if (t.EditedTextId() == 0) ShowParagraphCommands(par);
    if (rulerChanged && OnRulerChange) OnRulerChange();
    forceParRefresh_ = false;
    if (OnParagraphAttrChange) OnParagraphAttrChange();
}

void TRtSetModeControl::ShowParagraphCommands(const TParagraph& par) {
    SetChecked(kRtGroupParagraph, kProtectCommand, par.Has(pfProtected));
    SetChecked(kRtGroupParagraph, kKeepCommand, par.Has(pfKeepTogether));
    for (size_t align = 0; align < kAlignmentCommands.size(); ++align) {
        SetChecked(kRtGroupAlignment, kAlignmentCommands[align], par.align == align);
    }
    const bool bullets = par.numberStyle != 0 && GetOutlineStyle() == rt_bullet;
    SetChecked(kRtGroupNumbering, kBulletsCommand, bullets);
    SetChecked(kRtGroupNumbering, kNumbersCommand, !bullets && (par.numberStyle != 0 || (par.numberLevel & 0x0F)));
    if (owner_.Text().MarkedCount == 0) {
        for (const auto& [index, flags] : kBorderCommands) {
            SetChecked(kRtGroupTable, index, (par.border.flags & flags) == flags);
        }
    }
    if (!OnToolValue) return;
    OnToolValue(kRtToolParColor, GetParColor(), {});
    OnToolValue(kRtToolAlignment, par.align, {});
    OnToolValue(kRtToolStyleName, 0, GetStyleName());
}

void TRtSetModeControl::UpdateCharacterState() {
    TRtEditText& t = owner_.Text();
    if (!t.Cursor.par) return;
    const TAttr attr = t.CurrentAttr;
    const bool body = t.EditedTextId() == 0;
    if (body) {
        const bool inTable = t.Cursor.par->IsCell();
        SetEnabled(kRtGroupTable, kCreateTableCommand, !inTable);
        for (const int32_t index : kCellCommands) SetEnabled(kRtGroupTable, index, inTable);
    }
    if (!forceCharRefresh_ && SameLook(attr, shownAttr_)) return;
    shownAttr_ = attr;
    pendingAttr_ = TAttr{};
    charMask_ = 0;
    if (body) ShowCharacterCommands(attr);
    if (OnToolValue) {
        OnToolValue(kRtToolFontName, GetFontNr(), GetFontName());
        OnToolValue(kRtToolSize, GetSize(), {});
        OnToolValue(kRtToolColor, GetColor(), {});
        OnToolValue(kRtToolBKColor, GetBKColor(), {});
    }
    forceCharRefresh_ = false;
    if (OnCharacterAttrChange) OnCharacterAttrChange();
}

void TRtSetModeControl::ShowCharacterCommands(const TAttr& attr) {
    for (const auto& [index, bit] : kStyleCommands) SetChecked(kRtGroupCharacter, index, (attr.style & bit) != 0);
    SetChecked(kRtGroupCharacter, kProtectedCharCommand, (attr.style & afsProtected) != 0);
    const bool plain = !owner_.Text().HasSelection() && (attr.style & kStyledBits) == 0;
    SetChecked(kRtGroupCharacter, kNormalCommand, plain);
}
