// TRtRTFTextInput: paragraph formatting of the marked cells, the selected
// paragraphs or the cursor paragraph (indents, spacing, alignment, borders,
// shading, numbering and outline steps, flags, style), character formatting
// through the paint layer, cell properties, tab stops, the page size and the
// current attribute from a font.
#include "richtext/layout/RtRTFTextInput.h"

#include "richtext/layout/RtFont.h"
#include "richtext/model/EngineMessages.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/RtRTFNumberingStyle.h"
#include "richtext/model/ScribenUndoObject.h"
#include "richtext/model/TextHeader.h"
#include "richtext/model/TextOptions.h"

#include <algorithm>

namespace {

// StepOutline goes no deeper than this level, and OutlineLevel wraps any higher number back into
// the range.
constexpr int32_t kMaxOutlineLevel = 9;

// Explicit-property bits that the paragraph commands set.
constexpr uint32_t kExplicitMultSpacing = 0x10;
// Set both when the border flags are replaced as a whole and when single sides are switched.
constexpr uint32_t kExplicitBorderLines = 0x80;
constexpr uint32_t kExplicitBorderWidth = 0x100;
constexpr uint32_t kExplicitBorderColors = 0x200;
constexpr uint32_t kExplicitAlignment = 0x400;
constexpr uint32_t kExplicitShadingColor = 0x800;
constexpr uint32_t kExplicitShadingPercent = 0x1000;
constexpr uint32_t kExplicitTabs = 0x2000;
constexpr uint32_t kExplicitLevel = 0x8000;
constexpr uint32_t kExplicitContentsEntry = 0x10000;

// The order left, right, top, bottom is that of the template's sides and of the side numbers
// SetBorderColor takes; the three must stay in step.
constexpr uint16_t kSideFlags[4] = {bfLeft, bfRight, bfTop, bfBottom};

// A positive measure goes up to the next multiple of 15: 1 gives 15, 15 stays 15, and 16 gives 30
// / 15 * 15 = 30.
int32_t UpTo15(int32_t twips) { return (twips + 14) / 15 * 15; }

void SetFlag(TParagraph* par, uint32_t flag, bool on) {
    par->flags = on ? par->flags | flag : par->flags & ~flag;
}

// A level 1 to 9; levels above 9 wrap round (10 is 1 again), 9 stays 9.
uint8_t OutlineLevel(uint8_t level) {
    // Level 0 passes through unchanged. 12 gives 11 % 9 + 1 = 3, and 18 gives 17 % 9 + 1 = 9, so
    // the wrap itself never yields 0.
    return level <= kMaxOutlineLevel ? level : uint8_t((level - 1) % kMaxOutlineLevel + 1);
}

}  // namespace

// ---- which paragraphs a command reaches

bool TRtRTFTextInput::GetSelEndParAtStart() const {
    // True when the selection spans paragraphs but stops before the first character of the last
    // one. Nothing in that paragraph is selected then, so ReachedParagraphs can leave it out.
    TRtPosition first;
    TRtPosition last;
    SelectionBounds(first, last);
    return last.IsSet() && last.par != first.par && last.offset == 0 && last.line == last.par->firstLine;
}

// The first source that applies wins: marked cells, then the selection, then the cursor's
// paragraph. Marked and selected paragraphs come in document order. The result is empty only when
// none of them supplies a paragraph, so callers can loop over it without a check.
std::vector<TParagraph*> TRtRTFTextInput::ReachedParagraphs(bool keepEndAtStart) const {
    std::vector<TParagraph*> pars;
    if (MarkedCount > 0) {
        for (TParagraph* p = FirstPar(); p; p = p->next) {
            if (p->Has(pfMarked)) pars.push_back(p);
        }
        // A positive MarkedCount with no paragraph carrying the flag falls through to the
        // selection or the cursor.
        if (!pars.empty()) return pars;
    }
    // (A selection of nothing, its two ends at one place, as a Shift key that
    // moved nothing leaves it, holds no paragraph: the cursor's is reached.)
    if (SelStart.IsSet() && SelEnd.IsSet() && !(SelStart == SelEnd)) {
        TRtPosition first;
        TRtPosition last;
        SelectionBounds(first, last);
        // A selection from the middle of paragraph 1 to the start of paragraph 3 reaches 1 and 2;
        // with keepEndAtStart it reaches 3 as well.
        const bool dropLast = !keepEndAtStart && GetSelEndParAtStart();
        for (TParagraph* p = first.par; p; p = p->next) {
            if (p == last.par) {
                if (!dropLast) pars.push_back(p);
                break;
            }
            pars.push_back(p);
        }
        return pars;
    }
    if (Cursor.par) pars.push_back(Cursor.par);
    return pars;
}

// ---- numbering indents and outline steps

std::vector<int32_t> TRtRTFTextInput::IndentStops() {
    // Collects the places, in twips, that an indent step can move between: the indents of
    // numbering group 1 and the left indents already used in the text. The result is sorted and
    // free of duplicates, which the search in StepIndentAlongStops relies on.
    std::vector<int32_t> stops;
    const auto add = [&stops](int32_t twips) {
        const int32_t stop = UpTo15(twips);
        // Duplicates are looked for after rounding, so indents of 355 and 360 make a single stop
        // at 360.
        if (std::find(stops.begin(), stops.end(), stop) == stops.end()) stops.push_back(stop);
    };
    TRtRTFNumberingStyleCollection& styles = NumberStyles();
    // Levels() is read right after this call, which gathers the levels of the group; an entry can
    // be null.
    styles.CollectGroupLevels(1);
    for (const TRtRTFNumberingStyle* s : styles.Levels()) {
        if (s) add(s->Indent);
    }
    for (const TParagraph* p = FirstPar(); p; p = p->next) {
        // A run of paragraphs with one indent is offered once, which spares a search of the list
        // for each of them.
        if (!p->prev || p->leftIndent != p->prev->leftIndent) add(p->leftIndent);
    }
    std::sort(stops.begin(), stops.end());
    return stops;
}

// The indents of the nearest previous paragraph of the same level; false when there is none.
bool TRtRTFTextInput::IndentsOfLevelAbove(TParagraph* par) {
    // Only the level has to match, not the style or its group. ApplyParAttr finishes each
    // paragraph before the next, so a later one can pick up the indents an earlier one has just
    // been given.
    for (TParagraph* p = par->prev; p; p = p->prev) {
        if (p->numberStyle && p->numberLevel == par->numberLevel) {
            par->leftIndent = p->leftIndent;
            par->firstIndent = p->firstIndent;
            return true;
        }
    }
    return false;
}

// Indents from a style that gives IndentLeft or IndentFirst; false when it gives neither.
bool TRtRTFTextInput::IndentsFromStyle(TParagraph* par, const TRtRTFNumberingStyle& style) {
    if (style.IndentLeft == 0 && style.IndentFirst == 0) return false;
    // The first line must not start left of zero. With IndentLeft 200 and IndentFirst -360 the sum
    // is -160, so the left indent becomes 360 and the first line starts at 360 - 360 = 0.
    if (style.IndentLeft + style.IndentFirst < 0) {
        par->leftIndent = int16_t(-style.IndentFirst);
    } else {
        par->leftIndent = int16_t(style.IndentLeft);
    }
    par->firstIndent = int16_t(style.IndentFirst);
    return true;
}

// Brings the indents in line with the numbering the paragraph now has. The caller sets numberStyle
// and numberLevel first, because the style is looked up from them. forLevel is true when a level
// was set and false when only the number style changed.
void TRtRTFTextInput::ApplyNumberingIndents(TParagraph* par, bool forLevel) {
    const bool automatic = !(EditOptions & rtNoAutomaticHangingBulletsAndNumbers);
    TRtRTFNumberingStyle* style = par->numberStyle ? NumberStyles().FindParStyle(*par) : nullptr;
    if (!style) {
        // Without a style the hanging indent is dissolved, and the whole paragraph moves to where
        // its first line began: left 720 and first -360 become left 360 and first 0.
        if (automatic && par->firstIndent < 0) {
            par->leftIndent = int16_t(std::max(0, par->leftIndent + par->firstIndent));
            par->firstIndent = 0;
        }
        par->numberStart = 0;
        return;
    }
    if (automatic && IndentsFromStyle(par, *style)) return;
    if (forLevel) {
        // For a level, a matching paragraph further up counts before the style's general Indent,
        // so paragraphs of one level line up.
        if (IndentsOfLevelAbove(par)) return;
        if (automatic && style->Indent != 0) {
            par->leftIndent = int16_t(style->Indent);
            par->firstIndent = int16_t(-style->Indent);
        }
        return;
    }
    // Only a paragraph without a first-line indent is made to hang, so a second number style does
    // not push it further in. With Indent 360, left 0 and first 0 become 360 and -360: the first
    // line stays in place and the rest moves in.
    if (automatic && par->firstIndent == 0) {
        par->firstIndent = int16_t(-style->Indent);
        par->leftIndent = int16_t(par->leftIndent + style->Indent);
    }
}

// Looks for the stop that the indent lies on or just below. With stops 0, 360 and 720, an indent
// of 360 finds index 1: deeper gives 720, back gives 0. An indent of 400 finds index 2, and back
// gives 360.
void TRtRTFTextInput::StepIndentAlongStops(TParagraph* par, bool deeper, const std::vector<int32_t>& stops) {
    int32_t found = -1;
    for (size_t i = 0; i < stops.size(); ++i) {
        const int32_t before = i == 0 ? 0 : stops[i - 1];
        if (stops[i] >= par->leftIndent && before < par->leftIndent) {
            found = int32_t(i);
            break;
        }
    }
    if (deeper) {
        // When no stop is below zero, an indent of 0 finds no match either, because the stop
        // before must be smaller than the indent. It too goes to the default tab stop.
        const bool atEnd = found < 0 || found + 1 >= int32_t(stops.size());
        // At or beyond the last stop the indent becomes one default tab stop, as documents expect.
        par->leftIndent = int16_t(atEnd ? Header().DefaultTabstop() : stops[size_t(found + 1)]);
    } else {
        par->leftIndent = int16_t(found < 1 ? 0 : std::max(0, stops[size_t(found - 1)]));
    }
    // Either direction drops a first-line or hanging indent, so the whole paragraph stands at the
    // stop.
    par->firstIndent = 0;
}

// Moves an outline paragraph by a level, or a paragraph without a number style by an indent stop.
// The state on entry is kept in was, both to judge whether a step shows and to go back to it.
void TRtRTFTextInput::StepOutline(TParagraph* par, bool deeper, const std::vector<int32_t>& stops) {
    const TParagraph was = *par;
    TRtRTFNumberingStyleCollection& styles = NumberStyles();
    TRtRTFNumberingStyle* style = par->numberStyle ? styles.FindParStyle(*par) : nullptr;
    // A numbered paragraph outside any group first becomes level 1 of the outline style found
    // here, and the step is taken from there: deeper ends at level 2 or beyond, back at level 0.
    // If no such style is found, it keeps its own.
    if (style && style->Group == 0) {
        if (TRtRTFNumberingStyle* outline = styles.FindStyle(-1, 1)) {
            par->numberStyle = int16_t(outline->Number);
            par->numberLevel = 1;
            style = outline;
        }
    }
    // At level 0 there is no level left to give up, so a step back moves the indent instead.
    if (!style || (par->numberLevel == 0 && !deeper)) {
        StepIndentAlongStops(par, deeper, stops);
        return;
    }
    if (par->numberLevel == 0) return;
    if (deeper && par->numberLevel >= kMaxOutlineLevel) {
        par->leftIndent = par->firstIndent = 0;
        return;
    }
    // The step goes on over levels that would change nothing shown or written, to the nearest level
    // that does; with none, the paragraph stays as it was.
    do {
        // Each pass is compared with the state on entry, not with the pass before, so skipped
        // levels still count as one step for the user.
        StepLevel(par, deeper);
        if (!LevelAloneChanged(was, *par)) return;
    } while (par->numberLevel > 0 && par->numberLevel < kMaxOutlineLevel);
    // The copy was taken before the switch to an outline style, so this takes back that switch
    // along with the levels.
    TakeParagraphLook(*par, was);
}

// The level is an unsigned byte, so the caller must make sure it is at least 1 before a step back;
// StepOutline returns early for level 0 and for a step deeper from 9.
void TRtRTFTextInput::StepLevel(TParagraph* par, bool deeper) {
    par->numberLevel = uint8_t(par->numberLevel + (deeper ? 1 : -1));
    // Level 0 keeps its numberStyle and loses only the indents.
    if (par->numberLevel == 0) {
        par->leftIndent = par->firstIndent = 0;
        return;
    }
    TRtRTFNumberingStyle* levelStyle = NumberStyles().FindParStyle(*par);
    // Levels of a group can have styles of their own, so the style number has to follow the level.
    if (levelStyle) par->numberStyle = int16_t(levelStyle->Number);
    const bool automatic = !(EditOptions & rtNoAutomaticHangingBulletsAndNumbers);
    if (automatic && levelStyle && IndentsFromStyle(par, *levelStyle)) return;
    // Indents come from the style first, then from a paragraph of the same level further up, and
    // are otherwise reset, so those of the old level do not linger.
    if (!IndentsOfLevelAbove(par)) par->leftIndent = par->firstIndent = 0;
}

// A paragraph of a numbering group at a level the group lacks shows its
// style's own level, and is written at that level: its level alone changes
// nothing, unless the group's numbers show the numbers of the levels above.
bool TRtRTFTextInput::LevelAloneChanged(const TParagraph& was, const TParagraph& now) {
    TParagraph atLevel = now;
    // With the old level put back on the copy, any remaining difference, such as an indent or the
    // style number, means that more than the level changed.
    atLevel.numberLevel = was.numberLevel;
    if (!SameParagraphLook(atLevel, was)) return false;
    const TRtRTFNumberingStyleCollection& styles = NumberStyles();
    const TRtRTFNumberingStyle* shown = styles.FindParStyle(now);
    if (!shown || shown->Group <= 0 || shown != styles.FindParStyle(was)) return false;
    for (int32_t i = 0; i < styles.Count(); ++i) {
        const TRtRTFNumberingStyle* s = styles.GetItem(i);
        if (s->Group == shown->Group && s->UsePrev) return false;
    }
    return true;
}

// ---- the mask, bit by bit in its fixed order

void TRtRTFTextInput::ApplyParStyleAndIndents(TParagraph* par, const TParagraph& t, uint32_t mask) {
    if (mask & pamStyle) {
        // This has to come before the other properties: the bits cleared here are set again
        // further down for whatever the same command supplies.
        if (par->style == 0) par->explicitMask = 0;
        par->style = t.style;
        // The old numbering goes when the style changes. ApplyParNumbering runs later, so a number
        // style given in the same mask still takes effect.
        if (par->numberStyle) {
            par->numberStyle = 0;
            par->numberLevel = 0;
            par->explicitMask &= ~(epNumbering | kExplicitLevel);
        }
    }
    if (mask & pamLeftIndent) {
        par->leftIndent = t.leftIndent;
        par->explicitMask |= epLeftIndent;
    }
    if (mask & pamRightIndent) {
        par->rightIndent = t.rightIndent;
        par->explicitMask |= epRightIndent;
    }
    if (mask & pamFirstIndent) {
        par->firstIndent = t.firstIndent;
        par->explicitMask |= epFirstIndent;
    }
    if (mask & pamParId) par->parId = t.parId;
    // If a mask asks for both, hiding wins.
    if (mask & pamHide) {
        par->flags |= pfHidden;
    } else if (mask & pamShow) {
        par->flags &= ~pfHidden;
    }
    if (mask & pamNoWrap) SetFlag(par, pfNoWrap, t.Has(pfNoWrap));
}

void TRtRTFTextInput::ApplyParShadingAndSpacing(TParagraph* par, const TParagraph& t, uint32_t mask) {
    if (mask & pamShadingColor) {
        par->shadingColor = t.shadingColor;
        // A colour at 0 percent would not show, so it is raised to 100. A percentage given in the
        // same command is applied afterwards and wins: a colour with 25 ends at 25.
        if (par->shadingPercent == 0) {
            par->shadingPercent = 100;
            par->explicitMask |= kExplicitShadingPercent;
        }
        par->explicitMask |= kExplicitShadingColor;
    }
    if (mask & pamShadingPercent) {
        par->shadingPercent = t.shadingPercent;
        par->explicitMask |= kExplicitShadingPercent;
    }
    if (mask & pamSpaceBefore) {
        par->spaceBefore = t.spaceBefore;
        par->explicitMask |= epSpaceBefore;
    }
    if (mask & pamLineSpacing) {
        par->lineSpacing = int16_t(WritableLineSpacing(t.lineSpacing));
        par->explicitMask |= epLineSpacing;
    }
    if (mask & pamSpaceAfter) {
        par->spaceAfter = t.spaceAfter;
        par->explicitMask |= epSpaceAfter;
    }
    if (mask & pamKeepTogether) SetFlag(par, pfKeepTogether, t.Has(pfKeepTogether));
    if (mask & pamKeepWithNext) SetFlag(par, pfKeepWithNext, t.Has(pfKeepWithNext));
    if (mask & pamProtected) SetFlag(par, pfProtected, t.Has(pfProtected));
    if (mask & pamMultSpacing) {
        SetFlag(par, pfMultSpacing, t.Has(pfMultSpacing));
        par->explicitMask |= kExplicitMultSpacing;
    }
}

void TRtRTFTextInput::ApplyParNumbering(TParagraph* par, const TParagraph& t, uint32_t mask,
                                        const std::vector<int32_t>& stops) {
    // The number style is set before any level change, so a step or level in the same command
    // starts from the new style. Style 0 removes the numbering, and ApplyNumberingIndents then
    // dissolves the hanging indent.
    if (mask & pamNumberStyle) {
        par->numberStyle = t.numberStyle;
        if (t.numberStyle == 0) par->numberStart = 0;
        ApplyNumberingIndents(par, false);
        par->explicitMask |= epNumbering;
    }
    // At most one of the three level changes runs, with deeper ahead of back and back ahead of a
    // fixed level.
    if (mask & pamStepDeeper) {
        StepOutline(par, true, stops);
    } else if (mask & pamStepBack) {
        StepOutline(par, false, stops);
    } else if (mask & pamNumberLevel) {
        par->numberLevel = OutlineLevel(t.numberLevel);
        // The template's style decides where the level is looked up; without one the paragraph's
        // own does. If nothing is found, the style stays and only the level changes.
        const int32_t base = t.numberStyle ? t.numberStyle : par->numberStyle;
        if (TRtRTFNumberingStyle* s = NumberStyles().FindStyle(base, par->numberLevel)) {
            par->numberStyle = int16_t(s->Number);
        }
        ApplyNumberingIndents(par, true);
        par->explicitMask |= kExplicitLevel;
    }
    if (mask & pamContentsEntryOn) par->flags |= pfContentsEntry;
    if (mask & pamContentsEntryOff) par->flags &= ~pfContentsEntry;
    if (mask & (pamContentsEntryOn | pamContentsEntryOff)) par->explicitMask |= kExplicitContentsEntry;
}

void TRtRTFTextInput::ApplyParBorders(TParagraph* par, const TParagraph& t, const TRtBorderTemplate& borders,
                                      uint32_t mask) {
    if (mask & pamAlignment) {
        par->align = t.align;
        par->explicitMask |= kExplicitAlignment;
    }
    if (mask & pamVerticalAlign) {
        SetFlag(par, pfCellVCenter, t.Has(pfCellVCenter));
        SetFlag(par, pfCellVBottom, t.Has(pfCellVBottom));
    }
    // This replaces the lines of all sides at once. The single sides further down are handled
    // later, so they can still correct it within the same command.
    if (mask & pamBorderFlags) {
        par->border.flags = t.border.flags;
        par->border.ownKinds = 0;  // one kind of line for every side
        par->explicitMask |= kExplicitBorderLines;
    }
    if (mask & pamBorderWidth) {
        par->border.width = t.border.width;
        par->border.ownWidths = 0;
        par->explicitMask |= kExplicitBorderWidth;
    }
    if (mask & pamBorderColors) {
        for (int side = 0; side < 4; ++side) {
            if (borders.sides[side].given & rtbsColorGiven) SetBorderColor(par, side, borders.sides[side].color);
        }
        par->explicitMask |= kExplicitBorderColors;
    }
    if (mask & pamBorderLines) {
        for (int side = 0; side < 4; ++side) {
            if (!(borders.sides[side].given & rtbsLineGiven)) continue;
            const uint16_t flag = kSideFlags[side];
            par->border.flags = borders.sides[side].line ? par->border.flags | flag : par->border.flags & ~flag;
        }
        par->explicitMask |= kExplicitBorderLines;
    }
    // This runs whatever the mask holds, so bfOn is set exactly when some side or the box has a
    // line. Without any line bfLastOfRun is dropped too.
    const bool any = par->border.flags & (bfLeft | bfRight | bfTop | bfBottom | bfBox);
    par->border.flags = any ? par->border.flags | bfOn : par->border.flags & ~(bfOn | bfLastOfRun);
}

// Sides: 0 left, 1 right, 2 top, 3 bottom.
void TRtRTFTextInput::SetBorderColor(TParagraph* par, int side, uint8_t color) {
    uint8_t* c = par->border.colors;
    if (ExtendedColors) {
        static constexpr int kSlot[4] = {0, 2, 1, 3};  // the bytes are left, top, right, bottom
        c[kSlot[side]] = color;
        return;
    }
    // Sixteen colours: left and right share the first byte, top and bottom the second.
    uint8_t& byte = c[side < 2 ? 0 : 1];
    const bool high = side == 1 || side == 3;
    // Left and top use the low four bits, right and bottom the high four. Colour 5 on the right
    // turns 0x21 into 0x51, on the left into 0x25. The other side's half must be kept, and a
    // colour above 15 loses its upper bits.
    byte = high ? uint8_t((byte & 0x0F) | ((color & 0x0F) << 4)) : uint8_t((byte & 0xF0) | (color & 0x0F));
}

bool TRtRTFTextInput::ApplyParAttr(const TParagraph& t, const TRtBorderTemplate& borders, uint32_t mask) {
    // The stops are taken once, before anything changes, so each paragraph of the command steps
    // along the same list and not along indents this command has just made.
    const std::vector<int32_t> stops = IndentStops();
    if (ReadOnly) return false;
    const bool cells = MarkedCount > 0 && AnyMarked();
    bool renumber = (mask & (pamNumberStyle | pamNumberLevel | pamStepDeeper | pamStepBack)) != 0;
    NewUndoGroup();
    BeginUndoGroup();
    for (TParagraph* par : ReachedParagraphs(false)) {
        // The look is worked out beside the paragraph, which takes it only
        // where it differs: a paragraph that has it already keeps out of the
        // undo step, and a command that changes nothing makes none.
        TParagraph look = *par;
        ApplyParStyleAndIndents(&look, t, mask);
        ApplyParShadingAndSpacing(&look, t, mask);
        ApplyParNumbering(&look, t, mask, stops);
        ApplyParBorders(&look, t, borders, mask);
        if (SameParagraphLook(look, *par)) continue;
        // The old state must be saved before TakeParagraphLook overwrites it.
        SaveUndo(par, uakProperties, meutChangeAttributes);
        // A moved indent on a numbered paragraph also calls for renumbering, even when the mask
        // holds no numbering bit.
        if (look.numberStyle && (look.leftIndent != par->leftIndent || look.firstIndent != par->firstIndent)) {
            renumber = true;
        }
        TakeParagraphLook(*par, look);
        if (OnUpdateParAttr) OnUpdateParAttr(par);
        par->MarkChanged();
    }
    EndUndoGroup();
    if (renumber && !cells) UpdateNumbering();
    return true;
}

// The result is true in every case, so it does not tell the caller whether any text changed.
bool TRtRTFTextInput::ApplyCharAttr(const TAttr& t, uint16_t mask) {
    SetSelectionAttr(t, mask);
    return true;
}

// ---- cells, tabs, page, default font

void TRtRTFTextInput::SetCellProperties(const std::string& name, const std::string& command, int32_t mask,
                                        int32_t format) {
    // Mask bit 1 writes the name, 2 the comment and 4 the value, which is taken from format.
    // Paragraphs that are not cells are passed over, and a cell at whose start the selection ends
    // is included.
    if (ReadOnly) return;
    for (TParagraph* par : ReachedParagraphs(true)) {
        if (!par->IsCell()) continue;
        TParExtra& extra = GetParExtra(*par);
        if (mask & 1) extra.cellName = name;
        if (mask & 2) extra.cellComment = command;
        if (mask & 4) extra.cellValue = format;
    }
}

void TRtRTFTextInput::SetParTabs(uint64_t tabs, bool clear) {
    if (ReadOnly) return;
    const bool cells = MarkedCount > 0 && AnyMarked();
    const bool selection = SelStart.IsSet() && SelEnd.IsSet();
    NewUndoGroup();
    BeginUndoGroup();
    for (TParagraph* par : ReachedParagraphs(false)) {
        SaveUndo(par, uakTabs, meutChangeTabs);
        // The tabs are merged bit by bit, so those not named stay: 0110 with 0001 added gives
        // 0111, and clearing 0010 from 0110 leaves 0100.
        par->tabs = clear ? par->tabs & ~tabs : par->tabs | tabs;
        par->explicitMask |= kExplicitTabs;
        par->MarkChanged();
    }
    EndUndoGroup();
    // Marked cells or a selection can touch many paragraphs, so the whole layout is refreshed; for
    // the cursor's paragraph alone, rewrapping it and updating the pages from there is enough.
    if (cells || selection) {
        Refresh(false);
    } else if (Cursor.par) {
        uint8_t change = 0;
        WrapParagraph(Cursor.par, false, change);
        UpdatePageLayout(Cursor.par);
    }
    RepaintAll();
    if (cells) {
        ShowCursor();
    } else if (Cursor.par) {
        Header().CurrentParTabs = Cursor.par->tabs;
    }
    ScrollToCursor();
}

void TRtRTFTextInput::SetPageSizeAndMargins(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t width,
                                            int32_t height) {
    // A caller passes -1000 to leave a measure as it is. 0 cannot serve for that, because it is a
    // valid margin.
    constexpr int32_t kUnchanged = -1000;
    TTextHeader& h = Header();
    h.BeginUpdate();
    if (width != kUnchanged) h.SetPageWidth(width);
    if (height != kUnchanged) h.SetPageHeight(height);
    if (left != kUnchanged) h.SetLeftMargin(left);
    if (right != kUnchanged) h.SetRightMargin(right);
    if (top != kUnchanged) h.SetTopMargin(top);
    if (bottom != kUnchanged) h.SetBottomMargin(bottom);
    h.EndUpdate();
}

void TRtRTFTextInput::Assign(TRtRTFTextIo& source) {
    TRtRTFTextIo::Assign(source);
    ScrollToCursor();
    RepaintAll();
}

void TRtRTFTextInput::ReadWithReader(TStream& stream, TRtCustomTextReader& reader) {
    TRtRTFTextIo::ReadWithReader(stream, reader);
    // Sent only after the base class has finished reading, so listeners find the new text in
    // place.
    NotifyChange();
}

void TRtRTFTextInput::Clear() {
    // The selected object and the hot paragraph go with the text.
    SelectObjectFrame(nullptr);
    // These references are dropped before the base class clears the text, so none is left pointing
    // at an object or paragraph that has gone.
    SelectedObjectRef = nullptr;
    hotPar_ = nullptr;
    hotKind_ = 0;
    TRtRTFTextPaint::Clear();
    ClearSelection();
    VertScroll = 0;
    // The old cursor position belonged to the removed text, so it is set anew on the first
    // paragraph, if there is one, before the caret is updated.
    if (FirstPar()) Cursor = {FirstPar(), FirstPar()->firstLine, 0};
    SetDefaultAttrFromFont(DefaultFont);
    if (FirstPar()) ApplyCollectionStyle(*FirstPar());
    UpdateCaretPos();
}

void TRtRTFTextInput::SetDefaultAttrFromFont(const TRtFont& font) {
    TTextHeader& h = Header();
    // Attributes hold the font as a one-byte index into the header's table, so the index is forced
    // into 0 to 255; a negative result becomes font 0.
    CurrentAttr.font = uint8_t(std::clamp(h.FindOrAddFont(font.Name, -1), 0, 255));
    CurrentAttr.size = uint8_t(std::clamp(font.Size, 1, 255));
    CurrentAttr.style = font.Style;
    int32_t index = 0;
    // No colour, or one that cannot be added to the table, falls back to index 0.
    if (font.Color == kRtColorNone || !h.FindOrAddColor(font.Color, ExtendedColors, index)) index = 0;
    CurrentAttr.textColor = uint8_t(index);
    if (font.UseBKColor && font.BKColor() != kRtColorNone && h.FindOrAddColor(font.BKColor(), ExtendedColors, index)) {
        if (ExtendedColors) {
            CurrentAttr.backColor = uint8_t(index);
        } else {
            // Without extended colours both indexes share one byte, text in the low half and
            // background in the high half: text 1 on background 4 gives 0x41.
            CurrentAttr.textColor = uint8_t((CurrentAttr.textColor & 0x0F) | ((index & 0x0F) << 4));
        }
    }
}
