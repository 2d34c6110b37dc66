// TRtRtfReader: the marks of what differs from a paragraph's style, and the
// style sheet handed to the editor's style collection.
#include "richtext/formats/RtRtfReader.h"

#include "foundation/Codepage1252.h"
#include "richtext/model/RtCustomRtfEditClass.h"
#include "richtext/model/RtRTFText.h"
#include "richtext/model/RtReadParagraphStyle.h"
#include "richtext/model/TextHeader.h"

#include <map>

// ---- marks of what differs from a paragraph's style

void TRtRtfReader::MarkStyleDifferences(TParagraph* first) {
    // Either case leaves the whole chain unmarked: no style was read, or the load option turns the
    // marks off.
    if (styles_.empty() || Header->HasLoadOption(loDontLockAttrDifferentToStyle)) return;
    for (TParagraph* p = first; p; p = p->next) {
        // A paragraph numbered 0 or below, or one whose number NameOwner finds no style for, gets
        // no marks.
        if (const TStyleDef* style = p->style > 0 ? NameOwner(p->style) : nullptr) MarkParagraphDifferences(*p, *style);
    }
}

// Compares twice: the paragraph's own properties go into explicitMask, then each character's
// attributes are checked through StyleDifferenceMarks and the marks stored in its style bits.
void TRtRtfReader::MarkParagraphDifferences(TParagraph& par, const TStyleDef& style) {
    // Only what the style sets (differs from plain) can differ from it.
    const TParagraph plain;
    const TParagraph& s = style.props;
    const auto differs = [](const auto& mine, const auto& theirs, const auto& unset) {
        // With an unset indent of 0, a style indent of 720 and a paragraph indent of 360 count as
        // different; a style indent of 0 never does, whatever the paragraph has.
        return theirs != unset && mine != theirs;
    };
    uint32_t mask = 0;
    if (differs(par.leftIndent, s.leftIndent, plain.leftIndent)) mask |= epLeftIndent;
    if (differs(par.rightIndent, s.rightIndent, plain.rightIndent)) mask |= epRightIndent;
    if (differs(par.firstIndent, s.firstIndent, plain.firstIndent)) mask |= epFirstIndent;
    if (differs(par.spaceBefore, s.spaceBefore, plain.spaceBefore)) mask |= epSpaceBefore;
    if (differs(par.lineSpacing, s.lineSpacing, plain.lineSpacing)) mask |= epLineSpacing;
    if (differs(par.spaceAfter, s.spaceAfter, plain.spaceAfter)) mask |= epSpaceAfter;
    if (differs(par.border, s.border, plain.border)) mask |= epBorders;
    // Or-ed in, so bits set earlier in the mask stay.
    par.explicitMask |= mask;
    if (!Text->IsAttrMode()) return;
    for (TLine* l = par.firstLine; l; l = l->next) {
        if (!l->HasAttrs()) continue;
        for (int32_t i = 0; i < int32_t(l->Length()); ++i) {
            TAttr a = Text->GetAttr(l, i);
            const uint32_t marks = StyleDifferenceMarks(a, style.attr);
            // The attribute is written back only when the marks add a bit it does not have yet.
            if ((a.style | marks) == a.style) continue;
            a.style |= marks;
            Text->PutAttr(l, i, a);
        }
    }
}

uint32_t TRtRtfReader::StyleDifferenceMarks(const TAttr& a, const TAttr& style) const {
    // The baseline for text no style has touched: the font mapped for entry 0, the unsized text
    // size and the default colours. A style value equal to it counts as not set.
    TAttr plain;
    plain.font = uint8_t(fontMap_[0]);
    plain.size = UnsizedTextSize;
    uint32_t marks = 0;
    // This works one way only: plain text in a bold style is marked, bold text in a style without
    // bold is not.
    const auto bitDiffers = [&](uint32_t bit) { return style.Has(bit) && !a.Has(bit); };
    if (bitDiffers(afsBold)) marks |= afsParStyleBold;
    if (bitDiffers(afsItalic)) marks |= afsParStyleItalic;
    if (bitDiffers(afsUnderline)) marks |= afsParStyleUnderline;
    // A variant of the style's font in another code page (the one a letter
    // beyond the font's own code page takes) is the style's face.
    const bool otherFace = a.font != style.font && !SameTextAscii(Header->Fonts[a.font].name, Header->Fonts[style.font].name);
    if (style.font != plain.font && otherFace) marks |= afsParStyleFont;
    if (style.size != plain.size && a.size != style.size) marks |= afsParStyleSize;
    if (style.textColor != plain.textColor && a.textColor != style.textColor) marks |= afsParStyleColor;
    if (style.backColor != plain.backColor && a.backColor != style.backColor) marks |= afsParStyleBGColor;
    return marks;
}

// ---- the editor's style collection

void TRtRtfReader::HandStylesToCollection(TParagraph* first) {
    TRtCustomStyleCollection* collection = Text->Editor ? Text->Editor->RtStyleCollection() : nullptr;
    if (!collection) return;
    if (Header->HasLoadOption(loAddReadParagraphStyles)) {
        // Sorted by number, so styles are handed over in ascending order. The map points into
        // styles_, which must not change while it is in use.
        const std::map<int32_t, TStyleDef*> byNumber = [this] {
            std::map<int32_t, TStyleDef*> m;
            for (auto& [number, def] : styles_) m.emplace(number, &def);
            return m;
        }();
        const auto nameOf = [&byNumber](int32_t number) {
            const auto found = byNumber.find(number);
            return found == byNumber.end() ? std::string() : found->second->name;
        };
        // Reading into a text that already has content never asks to overwrite, even with the
        // option set.
        const bool overwrite = IntoEmptyText && Header->HasLoadOption(loOverwriteParagraphStyleAttr);
        for (const auto& [number, def] : byNumber) {
            if (def->name.empty()) continue;
            TRtReadParagraphStyle style;
            style.name = def->name;
            // A style that leads back to itself is handed over without a base, and a number with
            // no style gives an empty name too.
            style.basedOn = StyleBasedOnItself(number) ? std::string() : nameOf(def->basedOnNumber);
            style.next = def->nextNumber == number ? std::string() : nameOf(def->nextNumber);
            style.attr = def->attr;
            style.props = def->props;
            collection->AddReadStyle(style, overwrite);
        }
    }
    // Applying has its own option and comes after the handover, so styles just added are already
    // in the collection.
    if (!Header->HasLoadOption(loApplyParagraphStylesAfterReading)) return;
    for (TParagraph* p = first; p; p = p->next) {
        if (p->style > 0) collection->ApplyStyleTo(*Text, *p);
    }
}
