/*
 * Carries a change from a setter to the text in two steps. A setter stores its value in
 * pendingAttr_ or pending_ and sets a bit in charMask_ or parMask_; ApplyChanges then writes the
 * values whose bits are set and clears both masks. The attribute getters read the insertion
 * point's attribute or the cursor paragraph instead, so a value that BeginUpdate holds back does
 * not show in them yet. SetParFlag goes round the masks and changes the paragraphs at once.
 */
#include "richtext/editor/RtSetModeControl.h"

#include "foundation/Codepage1252.h"
#include "foundation/Restore.h"
#include "richtext/editor/RtEditorCore.h"
#include "richtext/layout/FlagScope.h"
#include "richtext/model/EngineMessages.h"
#include "richtext/model/ScribenUndoObject.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace {

constexpr uint8_t kUndoKindIndent = 5;

// Takes the place of the cursor paragraph when the cursor is in none, so the paragraph getters
// return default values instead of reading through a null pointer.
const TParagraph& EmptyParagraph() {
    static const TParagraph empty;
    return empty;
}

// The paragraph measures are 16 bits wide: 40000 twips becomes 32767 here, where a plain cast
// would wrap round to -25536.
int16_t Clamp16(int32_t value) { return int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); }

}  // namespace

const TAttr& TRtSetModeControl::Live() const { return owner_.Text().CurrentAttr; }

const TParagraph& TRtSetModeControl::CursorPar() const {
    const TParagraph* par = owner_.Text().Cursor.par;
    return par ? *par : EmptyParagraph();
}

// ================= character attributes

uint32_t TRtSetModeControl::GetStyle() const { return Live().style; }

void TRtSetModeControl::SetStyle(uint32_t style) {
    pendingAttr_.style = style;
    Pending(kChangeStyle);
}

void TRtSetModeControl::AddStyle(uint32_t bits) {
    pendingAttr_.style = bits;
    Pending(kChangeAddStyle);
}

// The one pending style field holds a whole style, bits to add or bits to remove; the change bit
// set with it tells which.
void TRtSetModeControl::SetStyleBits(uint32_t bits, bool on) {
    pendingAttr_.style = bits;
    Pending(on ? kChangeAddStyle : kChangeRemoveStyle);
}

// Without extended colours one byte holds both colours, the text's in the low four bits and the
// background's in the high four: 0x2E is text colour 14 on background 2.
int32_t TRtSetModeControl::GetColor() const {
    return owner_.Text().ExtendedColors ? Live().textColor : Live().textColor & 0x0F;
}

void TRtSetModeControl::SetColor(int32_t index) {
    if (owner_.Text().ExtendedColors) {
        pendingAttr_.textColor = uint8_t(index);
    } else {
        // Replaces the low half alone, so a background set earlier in the same update stays: index
        // 3 put into 0x2E gives 0x23.
        pendingAttr_.textColor = uint8_t((pendingAttr_.textColor & 0xF0) | (index & 0x0F));
    }
    Pending(kChangeColor);
}

int32_t TRtSetModeControl::GetBKColor() const {
    return owner_.Text().ExtendedColors ? Live().backColor : Live().textColor >> 4;
}

void TRtSetModeControl::SetBKColor(int32_t index) {
    if (owner_.Text().ExtendedColors) {
        pendingAttr_.backColor = uint8_t(index);
    } else {
        // The background goes into the high half of textColor here, not into backColor: index 5
        // put into 0x23 gives 0x53.
        pendingAttr_.textColor = uint8_t((pendingAttr_.textColor & 0x0F) | ((index & 0x0F) << 4));
    }
    Pending(kChangeBackColor);
}

std::string TRtSetModeControl::GetFontName() const {
    const uint8_t number = Live().font;
    const TTextHeader& h = owner_.Text().Header();
    // 255 counts as no font even when the table is long enough to have such an entry; any other
    // number past the table's end gives an empty name too.
    if (number == 255 || number >= h.Fonts.size()) return {};
    return h.Fonts[number].name;
}

bool TRtSetModeControl::SelectedFormatsAgree(const TFormatsAgree& agree, uint32_t& firstFormat) const {
    firstFormat = kNoFormat;
    const TRtEditText& t = owner_.Text();
    TRtPosition first, last;
    t.SelectionBounds(first, last);
    if (!first.IsSet() || !last.IsSet() || first == last) return true;
    uint32_t lastFormat = kNoFormat;
    const auto same = [&](uint32_t format) {
        // A run of characters in one format is asked about once: formats 7 7 7 9 9 lead to two
        // calls of agree, 7 against 7 and then 9 against 7.
        if (format == lastFormat) return true;
        lastFormat = format;
        if (firstFormat == kNoFormat) firstFormat = format;
        // The first format is compared with itself as well. GetSelectionStyle depends on that call
        // to take in the style bits of the first characters.
        return agree(t.Attrs().Format(firstFormat), t.Attrs().Format(format));
    };
    // A piece without an array of entries has one for all its characters.
    const auto piece = [&](const TLine& l, uint32_t from, uint32_t to) {
        if (!l.HasAttrs()) return true;
        // An empty range must not report a format, or a selection that ends at offset 0 of a line
        // would take in the look of that line.
        if (!l.HasFormatArray()) return from >= to || same(l.FormatAt(from));
        for (uint32_t i = from; i < to; ++i)
            if (!same(l.FormatAt(i))) return false;
        return true;
    };
    for (const TParagraph* p = first.par; p; p = p->next) {
        for (const TLine* l = p == first.par ? first.line : p->firstLine; l; l = l->next) {
            const uint32_t from = l == first.line ? uint32_t(first.offset) : 0;
            // The end offset is held to the line's length, so offset 12 in a line of 10 characters
            // stops at 10 and FormatAt is not asked beyond the last character.
            const uint32_t to = l == last.line ? std::min(uint32_t(last.offset), l->Length()) : l->Length();
            if (!piece(*l, from, to)) return false;
            if (l == last.line) return true;
        }
        if (p == last.par) break;
    }
    return true;
}

std::string TRtSetModeControl::GetSelectionFontName() const {
    const TTextHeader& h = owner_.Text().Header();
    const auto nameOf = [&](const TAttr& a) -> std::string_view {
        return a.font < h.Fonts.size() ? std::string_view(h.Fonts[a.font].name) : std::string_view();
    };
    uint32_t first = kNoFormat;
    if (!SelectedFormatsAgree([&](const TAttr& a, const TAttr& b) { return SameTextAscii(nameOf(a), nameOf(b)); }, first))
        return {};
    // kNoFormat means that the walk met no character, with no selection or an empty one; the
    // insertion point's font is the answer then.
    return first == kNoFormat ? GetFontName() : std::string(nameOf(owner_.Text().Attrs().Format(first)));
}

int32_t TRtSetModeControl::GetSelectionSize() const {
    // A stored size of 0 counts as 10 points, so characters with 0 and with 10 agree. This also
    // keeps 0 free to mean several sizes.
    const auto points = [](const TAttr& a) { return a.size ? a.size : 10; };
    uint32_t first = kNoFormat;
    if (!SelectedFormatsAgree([&](const TAttr& a, const TAttr& b) { return points(a) == points(b); }, first)) return 0;
    return first == kNoFormat ? GetSize() : points(owner_.Text().Attrs().Format(first));
}

uint32_t TRtSetModeControl::GetSelectionStyle() const {
    // Starts with all bits set and keeps those that each format has: styles 0x03 and 0x01 leave
    // 0x01. The test below returns true whatever it sees, because a false would end the walk
    // before the rest of the selection was counted.
    uint32_t shared = UINT32_MAX;
    uint32_t first = kNoFormat;
    SelectedFormatsAgree(
        [&](const TAttr&, const TAttr& other) {
            shared &= other.style;
            return true;
        },
        first);
    return first == kNoFormat ? GetStyle() : shared;
}

void TRtSetModeControl::SetFontName(const std::string& name) {
    TTextHeader& header = owner_.Text().Header();
    // The text's first font is named: else, nameless, it is a free slot that
    // the font chosen takes, and the letters in it that font's face.
    header.NameNamelessFont(0);
    const int32_t number = header.FindOrAddFont(name, -1);
    // Without a usable font number the method ends before a value or a change bit is recorded, so
    // the text keeps its font.
    if (number < 0) return;
    SetFontNr(number);
}

int32_t TRtSetModeControl::GetFontNr() const { return Live().font; }

void TRtSetModeControl::SetFontNr(int32_t number) {
    pendingAttr_.font = uint8_t(number);
    Pending(kChangeFont);
}

int32_t TRtSetModeControl::GetSize() const { return Live().size ? Live().size : 10; }

void TRtSetModeControl::SetSize(int32_t points) {
    // The clamp has to come before the cast to a byte: 300 points becomes 255, where the cast
    // alone would make it 44.
    pendingAttr_.size = uint8_t(std::clamp(points, 1, kMaxPoints));
    Pending(kChangeSize);
}

// Outside BeginUpdate the change reaches the text before the setter returns. Inside it
// ApplyChanges returns at once, and the bit waits for the last EndUpdate. The value must be stored
// before this call.
void TRtSetModeControl::Pending(uint16_t bit) {
    charMask_ |= bit;
    ApplyChanges();
}

// ================= the paragraph

uint8_t TRtSetModeControl::GetAlignment() const { return CursorPar().align; }

void TRtSetModeControl::SetAlignment(uint8_t align) {
    pending_.align = std::min<uint8_t>(align, paralBlock);
    PendingPar(kParAlignment);
}

// field is a member of pending_, passed by reference so that the indent and spacing setters share
// the clamping. It is filled before PendingPar, which may apply it immediately.
void TRtSetModeControl::SetParValue(uint32_t bit, int16_t& field, int32_t value) {
    field = Clamp16(value);
    PendingPar(bit);
}

int32_t TRtSetModeControl::GetParColor() const {
    const uint8_t color = CursorPar().shadingColor;
    return owner_.Text().ExtendedColors ? color : color >> 4;
}

void TRtSetModeControl::SetParColor(int32_t index) {
    if (owner_.Text().ExtendedColors) {
        pending_.shadingColor = uint8_t(index);
    } else {
        pending_.shadingColor = uint8_t((pending_.shadingColor & 0x0F) | ((index & 0x0F) << 4));
    }
    PendingPar(kParColor);
}

void TRtSetModeControl::SetParShading(int32_t percent) {
    pending_.shadingPercent = uint8_t(std::clamp(percent, 0, 100));
    PendingPar(kParShading);
}

void TRtSetModeControl::SetParId(int32_t id) {
    pending_.parId = id;
    PendingPar(kParId);
}

void TRtSetModeControl::PendingPar(uint32_t bit) {
    parMask_ |= bit;
    ApplyChanges();
}

// On false the outputs are left untouched, so a caller has to return without using them. Without a
// selection both are the cursor paragraph, and a loop from first to last runs once.
bool TRtSetModeControl::SelectedParagraphs(TParagraph*& first, TParagraph*& last) const {
    TRtEditText& t = owner_.Text();
    if (t.ReadOnly || !t.Cursor.par) return false;
    first = last = t.Cursor.par;
    if (t.HasSelection()) {
        TRtPosition a, b;
        t.SelectionBounds(a, b);
        first = a.par;
        last = b.par;
    }
    return true;
}

// Works on the text directly, so BeginUpdate does not hold it back, and it does its own layout,
// change notice and refresh.
void TRtSetModeControl::SetParFlag(uint32_t flag, bool on) {
    TRtEditText& t = owner_.Text();
    TParagraph* first = nullptr;
    TParagraph* last = nullptr;
    if (!owner_.CanEdit() || !SelectedParagraphs(first, last)) return;
    {
        TRtUndoStep step(t);
        for (TParagraph* p = first; p; p = p->next) {
            // The paragraph is saved before its flags are written, so that the undo record is
            // taken from the old ones.
            t.SaveUndo(p, uakProperties, kUndoKindIndent);
            p->flags = on ? p->flags | flag : p->flags & ~flag;
            p->MarkChanged();
            if (p == last) break;
        }
    }
    owner_.ReformatAll(true);
    owner_.Changed();
    // Without the force, UpdateParagraphState does nothing when it finds no difference from the
    // last refresh.
    forceParRefresh_ = true;
    UpdateParagraphState();
}

bool TRtSetModeControl::ParagraphChanges(const TParagraph& p) const {
    // A new value bit belongs in this list, in the comparisons below and in ApplyParagraphChanges.
    // If it were listed here but not compared, a paragraph where it alone differs would be
    // skipped.
    constexpr uint32_t kValues = kParIndentLeft | kParIndentRight | kParIndentFirst | kParSpaceBefore | kParSpaceAfter |
                                 kParSpaceBetween | kParAlignment | kParColor | kParShading | kParId;
    // A style given changes the paragraph afterwards, in this step.
    if (parMask_ & ~(kParTextBits | kValues)) return true;
    const auto differs = [&](uint32_t bit, auto value, auto pending) { return (parMask_ & bit) && value != pending; };
    return differs(kParIndentLeft, p.leftIndent, pending_.leftIndent) ||
           differs(kParIndentRight, p.rightIndent, pending_.rightIndent) ||
           differs(kParIndentFirst, p.firstIndent, pending_.firstIndent) ||
           differs(kParSpaceBefore, p.spaceBefore, pending_.spaceBefore) ||
           differs(kParSpaceAfter, p.spaceAfter, pending_.spaceAfter) ||
           differs(kParSpaceBetween, p.lineSpacing, pending_.lineSpacing) ||
           differs(kParAlignment, p.align, pending_.align) ||
           differs(kParColor, p.shadingColor, pending_.shadingColor) ||
           differs(kParShading, p.shadingPercent, pending_.shadingPercent) || differs(kParId, p.parId, pending_.parId);
}

void TRtSetModeControl::ApplyParagraphChanges() {
    TRtEditText& t = owner_.Text();
    TParagraph* first = nullptr;
    TParagraph* last = nullptr;
    if (!SelectedParagraphs(first, last)) return;
    TRtUndoStep step(t);
    for (TParagraph* p = first; p; p = p->next) {
        // A paragraph that has the values already keeps out of the undo step: an undo would change nothing.
        if (!ParagraphChanges(*p)) {
            // A skipped paragraph must still be tested for being the last one, or the loop would
            // run on past the selection.
            if (p == last) break;
            continue;
        }
        t.SaveUndo(p, uakProperties, kUndoKindIndent);
        if (parMask_ & kParIndentLeft) p->leftIndent = pending_.leftIndent;
        if (parMask_ & kParIndentRight) p->rightIndent = pending_.rightIndent;
        if (parMask_ & kParIndentFirst) p->firstIndent = pending_.firstIndent;
        if (parMask_ & kParSpaceBefore) p->spaceBefore = pending_.spaceBefore;
        if (parMask_ & kParSpaceAfter) p->spaceAfter = pending_.spaceAfter;
        if (parMask_ & kParSpaceBetween) p->lineSpacing = pending_.lineSpacing;
        if (parMask_ & kParAlignment) p->align = pending_.align;
        if (parMask_ & kParColor) p->shadingColor = pending_.shadingColor;
        if (parMask_ & kParShading) p->shadingPercent = pending_.shadingPercent;
        if (parMask_ & kParId) p->parId = pending_.parId;
        p->MarkChanged();
        if (p == last) break;
    }
}

// ================= applying

void TRtSetModeControl::EndUpdate() {
    // The count stops at 0 after an EndUpdate too many; at -1 the next BeginUpdate would only
    // bring it back to 0 and hold nothing.
    lockCount_ = std::max(0, lockCount_ - 1);
    if (lockCount_ == 0) ApplyChanges();
}

// Writes the pending changes in a fixed order: numbering and the other text bits, paragraph
// values, character attributes, then the collection's style. Layout, scrolling and notices follow
// once for all of them. applying_ keeps a setter that is called during this work from starting a
// second pass inside the first.
void TRtSetModeControl::ApplyChanges() {
    if (lockCount_ > 0 || applying_) return;
    const TRtEditorCore::TPreeditAside aside(owner_);
    applying_ = true;
    // A read-only text refuses every change: it stays as it was, unmodified.
    const bool anything = (charMask_ || parMask_) && !owner_.ReadOnly();
    // Emptying both masks makes the tests below fail, so a change refused by a read-only text is
    // dropped and does not wait for a later call.
    if (!anything) charMask_ = parMask_ = 0;
    if (parMask_ & kParTextBits) ApplyNumberingChanges();
    if (parMask_ & ~kParTextBits) ApplyParagraphChanges();
    if (charMask_) {
        TRestore<bool> later(owner_.Text().WholeLayoutFollows, anything);
        owner_.Text().ApplyAttrToSelection(pendingAttr_, charMask_);
    }
    // kParStyleName is also one of the kParTextBits, so ApplyNumberingChanges has already run for
    // it when the style's properties are applied here.
    if (parMask_ & kParStyleName) ApplyCollectionStyle();
    if (anything) {
        owner_.ReformatAll(true);
        owner_.ScrollToCursor();
        owner_.Changed();
        ForceRefresh();
        UpdateParagraphState();
        UpdateCharacterState();
    }
    charMask_ = 0;
    parMask_ = 0;
    // Reached after a refused change as well, so the next refresh is a forced one in that case
    // too.
    ForceRefresh();
    applying_ = false;
}

// The paragraphs that were given a style name take the style's properties
// from the editor's collection; without a selection, new text takes the
// look of the cursor paragraph's style.
void TRtSetModeControl::ApplyCollectionStyle() {
    TRtCustomStyleCollection* styles = owner_.RtStyleCollection();
    TRtEditText& t = owner_.Text();
    TParagraph* first = nullptr;
    TParagraph* last = nullptr;
    if (!styles || !SelectedParagraphs(first, last)) return;
    TFlagScope updating(styles->Updating);
    for (TParagraph* p = first; p; p = p->next) {
        styles->ApplyStyleTo(t, *p);
        p->MarkChanged();
        if (p == last) break;
    }
    // Cursor.par cannot be null here, because SelectedParagraphs returns false without a cursor
    // paragraph.
    if (!t.HasSelection()) t.CurrentAttr = t.Cursor.par->markAttr;
}

// The lock gathers all these setters into one pass at EndUpdate, unless an outer BeginUpdate still
// holds it. The font goes over by name, since its number is an index into the source text's own
// table.
void TRtSetModeControl::Assign(const TRtSetModeControl& source) {
    BeginUpdate();
    SetAlignment(source.GetAlignment());
    SetColor(source.GetColor());
    SetBKColor(source.GetBKColor());
    SetFontName(source.GetFontName());
    SetSize(source.GetSize());
    SetParColor(source.GetParColor());
    SetIndentLeft(source.GetIndentLeft());
    SetIndentRight(source.GetIndentRight());
    SetIndentFirst(source.GetIndentFirst());
    SetSpaceBefore(source.GetSpaceBefore());
    SetSpaceAfter(source.GetSpaceAfter());
    SetSpaceBetween(source.GetSpaceBetween());
    SetParId(source.GetParId());
    SetBorderData(source.GetBorderData());
    SetMultSpaceBetween(source.GetMultSpaceBetween());
    SetOutlineStyle(source.GetOutlineStyle());
    SetOutlineLevel(source.GetOutlineLevel());
    SetOutlineMode(source.GetOutlineMode());
    EndUpdate();
}

// ================= colours

uint32_t TRtSetModeControl::ColorIndexToRGB(int32_t index) const { return owner_.Text().GetColor(index); }

int32_t TRtSetModeControl::RGBToColorIndex(uint32_t rgb, bool add) {
    TTextHeader& h = owner_.Text().Header();
    const bool extended = owner_.Text().ExtendedColors;
    // FindOrAddColor may take the colour into the table even for a look-up, so a copy is kept: it
    // shows which entries were in use before the call, and it is put back when add is false.
    const auto before = h.Colors;
    int32_t index = -1;
    const bool found = h.FindOrAddColor(rgb, extended, index);
    if (!found && add) throw EInvalidRtColor(GetEngineMessage(mePaletteCompletelyUsed));
    if (!add) {
        // Only a look-up: the table stays as it was, and a colour it would
        // have had to take in is not there.
        const bool present = found && index >= 0 && (before[size_t(index)].inUse || (extended && index <= 15));
        h.Colors = before;
        // Index 0 is passed on even if its entry was not in use; any other colour that was not
        // present gives -1.
        if (!present && index != 0) return -1;
    }
    return index;
}
