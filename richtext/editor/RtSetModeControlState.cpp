/*
 * Keeps what the user sees in step with the cursor: commands, ruler and listeners are refreshed
 * when the paragraph or the character look differs from the one last shown. Both updates compare
 * with a stored copy, return early if nothing changed, and otherwise store the new look and drop
 * the pending changes before calling out.
 */
#include "richtext/editor/RtCommandDispatcher.h"
#include "richtext/editor/RtEditorCore.h"
#include "richtext/editor/RtSetModeControl.h"
#include "richtext/model/TextHeader.h"

#include <array>

namespace {

// Table commands: create outside tables; the rest inside them.
constexpr int32_t kCreateTableCommand = 1;
constexpr std::array<int32_t, 10> kCellCommands = {14, 13, 7, 8, 12, 9, 10, 11, 15, 16};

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

void TRtSetModeControl::SetEnabled(int32_t group, int32_t index, bool on) {
    if (Commands && Commands->IsCommandEnabled(group, index) != on) Commands->SetCommandEnabled(group, index, on);
}

void TRtSetModeControl::UpdateParagraphState() {
    TRtEditText& t = owner_.Text();
    const TParagraph* cursor = t.Cursor.par;
    if (!cursor) return;
    const TParagraph par = *cursor;
    const bool inTable = par.IsCell();
    // Crossing a table's edge forces a refresh even if the two paragraphs look alike.
    const bool force = forceParRefresh_ || inTable != inTable_;
    inTable_ = inTable;
    const TParagraph* cell = inTable ? cursor : nullptr;
    // The cell is compared by address, so moving between two cells of equal look still counts as a
    // change.
    if (!force && SameLook(par, shownPar_) && cell == shownCell_) return;
    shownPar_ = par;
    pending_ = TParagraph{};
    // Values and mask are cleared together, so a change collected for the former paragraph is not
    // applied to this one.
    parMask_ = 0;
    TTextHeader& header = t.Header();
    // Worked out before the header and shownCell_ are overwritten, since both are compared here.
    const bool rulerChanged = header.CurrentParTabs != par.tabs || cell != shownCell_;
    header.CurrentParTabs = par.tabs;
    shownCell_ = cell;
    if (t.EditedTextId() == 0 && Commands) Commands->RefreshCheckedStates();
    if (rulerChanged && OnRulerChange) OnRulerChange();
    forceParRefresh_ = false;
    if (OnParagraphAttrChange) OnParagraphAttrChange();
}

void TRtSetModeControl::UpdateCharacterState() {
    TRtEditText& t = owner_.Text();
    if (!t.Cursor.par) return;
    const TAttr attr = t.CurrentAttr;
    const bool body = t.EditedTextId() == 0;
    if (body) {
        const bool inTable = t.Cursor.par->IsCell();
        // Done before the early return below, because the cursor can enter a table without its
        // character look changing.
        SetEnabled(kRtGroupTable, kCreateTableCommand, !inTable);
        for (const int32_t index : kCellCommands) SetEnabled(kRtGroupTable, index, inTable);
    }
    if (!forceCharRefresh_ && SameLook(attr, shownAttr_)) return;
    shownAttr_ = attr;
    pendingAttr_ = TAttr{};
    charMask_ = 0;
    if (body && Commands) Commands->RefreshCheckedStates();
    forceCharRefresh_ = false;
    if (OnCharacterAttrChange) OnCharacterAttrChange();
}
