/*
 * Copies or resets selected properties of paragraphs and characters, one mask bit per property,
 * and holds small helpers for hidden paragraphs and object chains. The copy routines walk the bits
 * upwards; a locked bit is skipped, a bit in the copy mask is copied, and the rest are reset only
 * on request. Some paragraph properties share fields, so their result depends on that upward
 * order.
 */
#include "richtext/model/PropertyCopy.h"

#include "richtext/model/ParExtra.h"
#include "richtext/model/ParObject.h"

namespace {

constexpr std::array<std::string_view, 28> kPropertyNames = {
    "IndentLeft", "IndentRight", "IndentFirst", "SpaceBefore", "MultSpaceBetween", "SpaceBetween",
    "SpaceAfter", "BrdLines", "BrdWidth", "BrdColor", "Align", "Color", "Shading", "Tabs", "Number",
    "NumLevel", "IsOutline", "BrdSpace", "KeepTogther", "KeepWithNext", "", "Bold", "Italic", "Underline",
    "Font", "Size", "FontColor", "FontBGColor",
};

// The paragraph flag that each flag-only property copies.
uint32_t FlagOfProperty(int bit) {
    // Any other bit gives 0, which makes CopyFlag change nothing.
    switch (bit) {
    case 4: return pfMultSpacing;
    case 16: return pfContentsEntry;  // the outline (contents) flag
    case 18: return pfKeepTogether;
    case 19: return pfKeepWithNext;
    default: return 0;
    }
}

// The target takes the source's state either way: a flag that is clear in the source is cleared in
// the target.
void CopyFlag(TParagraph& target, const TParagraph& source, uint32_t flag) {
    target.flags = (target.flags & ~flag) | (source.flags & flag);
}

void CopyParProperty(TParagraph& t, const TParagraph& s, int bit) {
    switch (bit) {
    case 0: t.leftIndent = s.leftIndent; break;
    case 1: t.rightIndent = s.rightIndent; break;
    case 2: t.firstIndent = s.firstIndent; break;
    case 3: t.spaceBefore = s.spaceBefore; break;
    case 5: t.lineSpacing = s.lineSpacing; break;
    case 6: t.spaceAfter = s.spaceAfter; break;
    case 7:
        // The whole flag word is copied, so the sides and the on bit come along with the line
        // kind. The sides' own kinds and their mask must follow, since Kind picks between them and
        // the flags.
        t.border.flags = s.border.flags;
        std::copy(std::begin(s.border.sideKinds), std::end(s.border.sideKinds), t.border.sideKinds);
        t.border.ownKinds = s.border.ownKinds;
        break;
    case 8:
        t.border.width = s.border.width;
        std::copy(std::begin(s.border.sideWidths), std::end(s.border.sideWidths), t.border.sideWidths);
        t.border.ownWidths = s.border.ownWidths;
        break;
    case 9: std::copy(std::begin(s.border.colors), std::end(s.border.colors), t.border.colors); break;
    case 10: t.align = s.align; break;
    case 11:
        t.shadingColor = s.shadingColor;
        // A colour copied from a source with 0 percent shading gets 100, so that it shows. If bit
        // 12 is copied too, it runs afterwards and puts the source's 0 back.
        t.shadingPercent = s.shadingPercent == 0 ? 100 : s.shadingPercent;
        break;
    case 12: t.shadingPercent = s.shadingPercent; break;
    case 13: t.tabs = s.tabs; break;
    case 14:
        t.numberStyle = s.numberStyle;
        t.numberLevel = s.numberLevel;
        break;
    case 15:
        t.numberLevel = s.numberLevel;
        t.numberStyle = s.numberStyle;
        // Level 0 here means no numbering, unlike in bit 14. For a source with style 3 and level
        // 0, bit 14 alone gives style 3; with bit 15 copied as well, the later step leaves style
        // 0.
        if (t.numberLevel == 0 && t.numberStyle != 0) t.numberStyle = 0;
        break;
    case 17:
        t.border.spacing = s.border.spacing;
        std::copy(std::begin(s.border.sideSpacings), std::end(s.border.sideSpacings), t.border.sideSpacings);
        t.border.ownSpacings = s.border.ownSpacings;
        break;
    default: CopyFlag(t, s, FlagOfProperty(bit)); break;
    }
}

// Needs the copy mask because shading and numbering each spread over two bits: resetting one must
// not undo what the other has copied.
void ClearParProperty(TParagraph& t, int bit, uint32_t copyMask) {
    const auto inMask = [copyMask](int b) { return (copyMask & (1u << b)) != 0; };
    switch (bit) {
    case 0: t.leftIndent = 0; break;
    case 1: t.rightIndent = 0; break;
    case 2: t.firstIndent = 0; break;
    case 3: t.spaceBefore = 0; break;
    case 4: t.flags &= ~pfMultSpacing; break;
    case 5: t.lineSpacing = 0; break;
    case 6: t.spaceAfter = 0; break;
    case 8:
        // A table cell keeps its border width, and below its colours, even when a reset is asked
        // for.
        if (!t.IsCell()) {
            t.border.width = 0;
            t.border.ownWidths = 0;
        }
        break;
    case 9:
        if (!t.IsCell()) std::fill(std::begin(t.border.colors), std::end(t.border.colors), uint8_t(0));
        break;
    case 10: t.align = 0; break;
    case 11: t.shadingColor = 0; break;
    case 12:
        // Bit 11 has already run and may have set the percentage along with the colour, so it is
        // left alone then.
        if (!inMask(11)) t.shadingPercent = 0;
        break;
    case 13: t.tabs = 0; break;
    case 14:
        if (!inMask(15)) t.numberStyle = 0;
        break;
    case 15:
        // Bit 14 copies both style and level and runs first; a reset here would wipe out its work.
        if (!inMask(14)) {
            t.numberStyle = 0;
            t.numberLevel = 0;
        }
        break;
    case 16: t.flags &= ~pfContentsEntry; break;
    default: break;  // 7 and 17 to 19 are never cleared
    }
}

}  // namespace

const std::array<std::string_view, 10> kDocInfoKeys = {
    "Title", "Subject", "Author", "Keywords", "Operator", "DocComm", "Manager", "Company", "Category", "HLinkBase",
};

std::string_view PropertyName(int bit) {
    // Numbers outside the table give an empty view, just as the unnamed bit 20 does.
    return bit >= 0 && bit < static_cast<int>(kPropertyNames.size()) ? kPropertyNames[bit] : std::string_view();
}

void CopyParProperties(TParagraph& target, uint32_t lockSet, const TParagraph& source, uint32_t copyMask,
                       bool clear) {
    for (int bit = 0; bit < kParPropertyCount; ++bit) {
        const uint32_t mask = 1u << bit;
        // The lock comes first, so a locked property is neither copied nor reset.
        if (lockSet & mask) continue;
        if (copyMask & mask) {
            CopyParProperty(target, source, bit);
        } else if (clear) {
            ClearParProperty(target, bit, copyMask);
        }
    }
}

void CopyCharAttrProperties(TAttr& target, uint32_t lockSet, const TAttr& source, uint32_t copyMask, bool clear) {
    static constexpr uint32_t kStyleBits[3] = {afsBold, afsItalic, afsUnderline};
    for (int j = 0; j < kCharPropertyCount; ++j) {
        // The two masks are offset: italic is bit 1 of the copy mask but bit 22 of the lock set.
        if (lockSet & (1u << (kCharPropertyFirst + j))) continue;
        const bool copy = copyMask & (1u << j);
        if (!copy && !clear) continue;
        switch (j) {
        case 0:
        case 1:
        case 2: {
            const uint32_t bit = kStyleBits[j];
            target.style = (target.style & ~bit) | (copy ? source.style & bit : 0);
            break;
        }
        case 3:
            // Font and size have no reset value: with clear alone they stay as they are, while the
            // style bits and both colours go to 0.
            if (copy) target.font = source.font;
            break;
        case 4:
            if (copy) target.size = source.size;
            break;
        case 5: target.textColor = copy ? source.textColor : 0; break;
        case 6: target.backColor = copy ? source.backColor : 0; break;
        }
    }
}

void CopyParExtraRecord(const TParExtra& source, TParExtra& target) { target = source; }

bool IsHiddenParagraph(const TParagraph& par) { return par.Has(pfHidden) || par.Has(pfCollapsedHidden); }

// When no visible paragraph lies in that direction, par ends up null, so the caller's starting
// point is lost.
bool SkipHiddenParagraphs(PTParagraph& par, bool forward) {
    while (par && IsHiddenParagraph(*par)) par = forward ? par->next : par->prev;
    return par != nullptr;
}

void FreeParObjectChain(TParObject*& first) noexcept {
    while (first) {
        // The link is read before the object that holds it is deleted; at the end the caller's
        // pointer is null.
        TParObject* next = first->next;
        delete first;
        first = next;
    }
}
