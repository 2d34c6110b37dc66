// TRtRtfReader: the engine's own words: embedded objects in their own form,
// raw RTF code, insert points and automatic text, the line layout of a
// formatted text, the cell format, and the marks of what differs from a
// paragraph's style.
#include "richtext/formats/RtRtfReader.h"

#include "foundation/Stream.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/RtCustomRtfEditClass.h"
#include "richtext/model/RtInsertpointList.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObject.h"
#include "richtext/model/RtReadParagraphStyle.h"
#include "richtext/model/RtRTFText.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string_view>
#include <unordered_map>

namespace {

// The text that ends raw RTF code.
constexpr std::string_view kRawCodeEnd = "\\wprtf0";

// Object positions are taken up to 100 inches.
constexpr int32_t kMaxObjectOffset = 144000;

bool SameObjectName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
           });
}

}  // namespace

// ---- raw RTF code

bool TRtRtfReader::RawCodeChar(char ch) {
    if (!rawCode_) return false;
    if (ch == kRawCodeEnd[rawMatched_]) {
        if (++rawMatched_ == kRawCodeEnd.size()) {
            rawCode_ = false;
            rawMatched_ = 0;
            State.attr.style &= ~afsIsRTFCode;
        }
        return true;
    }
    // The part that looked like the end is code after all.
    const size_t matched = rawMatched_;
    rawMatched_ = 0;
    for (size_t i = 0; i < matched; ++i) OutputSymbol(kRawCodeEnd[i]);
    if (ch == kRawCodeEnd[0]) {
        rawMatched_ = 1;
    } else {
        OutputSymbol(ch);
    }
    return true;
}

// ---- the engine's words

bool TRtRtfReader::EngineWordAction(int32_t action, int32_t value) {
    TAttr& a = State.attr;
    switch (action) {
    case 69:  // wprtf: raw code up to "\wprtf0"
        rawCode_ = value != 0;
        rawMatched_ = 0;
        a.style = value != 0 ? a.style | afsIsRTFCode : a.style & ~afsIsRTFCode;
        return true;
    case 50:  // inspnt: the character that follows marks the insert point
        if (value > 0) {
            MarkInsertpoint(value);
        } else {
            a.style &= ~afsIsInsertpoint;
            if (!a.Has(afsAutomatic | afsBookmark)) a.reference = 0;
        }
        return true;
    case 51:  // inaut: automatic text (an insert point's value) carries the insert point's id
        if (value != 0) {
            a.style = (a.style | afsAutomatic) & ~afsIsInsertpoint;
            a.reference = lastInsertpoint_;
        } else {
            a.style &= ~afsAutomatic;
            if (!a.Has(afsBookmark)) a.reference = 0;
        }
        return true;
    case 111:  // wpformatted: the lines of the text as the file gives them
        if (!Header->HasLoadOption(soIgnoreWordwrapInformation)) takeLineBreaks_ = value != 0;
        return true;
    case 112:  // wplin
        if (takeLineBreaks_) EndLineWithHeight(value);
        return true;
    case 141:  // wpnpage, written at the start of the line that starts a page
        if (Line && LineChars == 0 && IsTextDestination()) Line->flags |= lfPageStart;
        return true;
    case 121:  // wpcellfrm, before the \cell it belongs to
        cellFormat_ = value;
        return true;
    default: return EngineObjectAction(action, value);
    }
}

bool TRtRtfReader::IsTextDestination() const {
    return State.destination == TDestination::Body || State.destination == TDestination::HeaderFooter ||
           State.destination == TDestination::FieldResult;
}

void TRtRtfReader::MarkInsertpoint(int32_t number) {
    if (!Text->IsAttrMode()) return;
    const std::string name = "TAG" + std::to_string(number);
    TRtInsertpointList& points = Text->Insertpoints();
    int32_t id = points.FindByName(name);
    if (id == 0) id = points.AddInsertpoint(name, {}, 0, {});
    TAttr& a = State.attr;
    a.style = (a.style | afsIsInsertpoint) & ~afsAutomatic;
    a.reference = id;
    lastInsertpoint_ = id;
}

void TRtRtfReader::AfterStoredChar() {
    skipPictureAfterObject_ = false;
    // An insert point is one character; what follows it is text again.
    if (State.attr.Has(afsIsInsertpoint)) {
        State.attr.style &= ~afsIsInsertpoint;
        State.attr.reference = 0;
    }
}

void TRtRtfReader::EndLineWithHeight(int32_t height) {
    if (!Line || !IsTextDestination()) return;
    const int64_t twips = std::min<int64_t>(std::llabs(int64_t(height)), kMaxObjectOffset);
    const int32_t resolution = std::max(1, Text->ScreenResolution);
    Line->height = uint16_t(std::min<int64_t>(65535, (twips * resolution + 720) / 1440));
    // A negative height ends the paragraph's last line; its \par follows.
    if (height < 0) return;
    try {
        Text->InsertLine(Line, std::max(LineCapacity, 6));
    } catch (...) {
        Result = 5;
        throw;
    }
    Par->MarkChanged();
    LineChars = 0;
}

void TRtRtfReader::TakeCellFormat(TParExtra& extra) {
    extra.cellValue = cellFormat_;
    cellFormat_ = 0;
}

// ---- engine objects: {\*\scriben[\ppar|\ppag\relx\rely\picwrap]{hex}}

void TRtRtfReader::BeginEngineObject() {
    State.destination = TDestination::Picture;
    picture_ = {};
    engineObject_ = {};
    engineObject_.active = true;
}

bool TRtRtfReader::SkipsPictureAfterObject() {
    engineObject_ = {};
    if (!skipPictureAfterObject_) return false;
    // The same object as a picture, for readers that do not know the engine's form.
    skipPictureAfterObject_ = false;
    State.destination = TDestination::Skip;
    return true;
}

bool TRtRtfReader::EngineObjectAction(int32_t action, int32_t value) {
    if (!engineObject_.active || State.destination != TDestination::Picture) return false;
    const int32_t offset = std::clamp(value, -kMaxObjectOffset, kMaxObjectOffset);
    switch (action) {
    case 85: engineObject_.anchor = uint8_t(value == 2 ? tokPageRelative : tokParRelative); break;
    case 86: engineObject_.x = offset; break;
    case 87: engineObject_.y = offset; break;
    case 115: engineObject_.wrap = uint8_t(std::clamp(value, 0, 3)); break;
    default: return false;
    }
    return true;
}

TTextObj* TRtRtfReader::ReferenceForObject(std::unique_ptr<TRtObject> object) {
    TRtObjReferenceList& refs = Text->ObjRefs();
    // An object of a name already in the text is that object again.
    if (!object->ObjName.empty()) {
        for (TRtListItem* i = refs.FirstItem(); i; i = i->next) {
            TTextObj& other = static_cast<TRtObjReferenceItem*>(i)->obj;
            const auto* known = dynamic_cast<const TRtObject*>(other.object);
            if (!known || !SameObjectName(known->ObjName, object->ObjName)) continue;
            TTextObj* shared = refs.AddObject(nullptr);
            shared->object = other.object;
            return shared;
        }
    }
    return refs.AddObject(object.release());
}

void TRtRtfReader::EndEngineObject(std::vector<uint8_t> bytes) {
    const TEngineObjectRead placement = engineObject_;
    engineObject_ = {};
    if (bytes.empty() || !Text->IsAttrMode()) return;
    TMemoryStream data(std::move(bytes));
    int32_t height = 0;
    int32_t width = 0;
    int32_t tag = 0;
    std::string name;
    // An object whose data cannot be read is dropped; reading goes on.
    std::unique_ptr<TRtObject> object = LoadFromObjStream(Text, data, height, width, name, tag);
    if (!object) return;
    TTextObj* reference = ReferenceForObject(std::move(object));
    reference->kind = placement.anchor;
    reference->x = placement.x;
    reference->y = placement.y;
    reference->wrap = placement.wrap;
    reference->width = std::max(0, width);
    reference->height = std::max(0, height);
    TAttr attr = State.attr;
    attr.style = (attr.style | afsIsObject) & ~afsIsInsertpoint;
    attr.reference = Text->ObjRefs().FindObjectId(reference);
    StoreWithAttr(kObjectChar, attr);
    skipPictureAfterObject_ = true;
}

// ---- marks of what differs from a paragraph's style

void TRtRtfReader::MarkStyleDifferences(TParagraph* first) {
    if (styles_.empty() || Header->HasLoadOption(loDontLockAttrDifferentToStyle)) return;
    // A name that several styles share stands for the one of the lowest number.
    std::unordered_map<int32_t, std::pair<int32_t, const TStyleDef*>> byName;
    for (const auto& [number, def] : styles_) {
        if (def.nameIndex <= 0) continue;
        const auto known = byName.find(def.nameIndex);
        if (known == byName.end() || number < known->second.first) byName[def.nameIndex] = {number, &def};
    }
    for (TParagraph* p = first; p; p = p->next) {
        const auto found = p->style > 0 ? byName.find(p->style) : byName.end();
        if (found != byName.end()) MarkParagraphDifferences(*p, *found->second.second);
    }
}

void TRtRtfReader::MarkParagraphDifferences(TParagraph& par, const TStyleDef& style) {
    // Only what the style sets (differs from plain) can differ from it.
    const TParagraph plain;
    const TParagraph& s = style.props;
    const auto differs = [](const auto& mine, const auto& theirs, const auto& unset) {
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
    par.explicitMask |= mask;
    if (!Text->IsAttrMode()) return;
    for (TLine* l = par.firstLine; l; l = l->next) {
        if (!l->HasAttrs()) continue;
        for (int32_t i = 0; i < int32_t(l->Length()); ++i) {
            TAttr a = Text->GetAttr(l, i);
            const uint32_t marks = StyleDifferenceMarks(a, style.attr);
            if ((a.style | marks) == a.style) continue;
            a.style |= marks;
            Text->PutAttr(l, i, a);
        }
    }
}

uint32_t TRtRtfReader::StyleDifferenceMarks(const TAttr& a, const TAttr& style) const {
    TAttr plain;
    plain.font = uint8_t(fontMap_[0]);
    uint32_t marks = 0;
    const auto bitDiffers = [&](uint32_t bit) { return style.Has(bit) && !a.Has(bit); };
    if (bitDiffers(afsBold)) marks |= afsParStyleBold;
    if (bitDiffers(afsItalic)) marks |= afsParStyleItalic;
    if (bitDiffers(afsUnderline)) marks |= afsParStyleUnderline;
    if (style.font != plain.font && a.font != style.font) marks |= afsParStyleFont;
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
        const std::map<int32_t, TStyleDef*> byNumber = [this] {
            std::map<int32_t, TStyleDef*> m;
            for (auto& [number, def] : styles_) m.emplace(number, &def);
            return m;
        }();
        const auto nameOf = [&byNumber](int32_t number) {
            const auto found = byNumber.find(number);
            return found == byNumber.end() ? std::string() : found->second->name;
        };
        const bool overwrite = IntoEmptyText && Header->HasLoadOption(loOverwriteParagraphStyleAttr);
        for (const auto& [number, def] : byNumber) {
            if (def->name.empty()) continue;
            TRtReadParagraphStyle style;
            style.name = def->name;
            style.basedOn = def->basedOnNumber == number ? std::string() : nameOf(def->basedOnNumber);
            style.next = def->nextNumber == number ? std::string() : nameOf(def->nextNumber);
            style.attr = def->attr;
            style.props = def->props;
            collection->AddReadStyle(style, overwrite);
        }
    }
    if (!Header->HasLoadOption(loApplyParagraphStylesAfterReading)) return;
    for (TParagraph* p = first; p; p = p->next) {
        if (p->style > 0) collection->ApplyStyleTo(*Text, *p);
    }
}
