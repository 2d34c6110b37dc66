/*
 * Puts objects into a text, tracks which one is selected, and moves, resizes or deletes them with
 * undo. The insert calls end in TypeObject, either with an object already in the text that bears
 * the same name or with a new one prepared by InsertPrepared. Selection is held as a reference,
 * its id and its object, so that a replaced reference can be noticed before the frame is placed.
 * Moves and deletions change the text inside a TRtFreshUndoGroup and then refresh it. Paragraph
 * positions passed between the methods count each line as its length + 1.
 */
#include "richtext/layout/RtObjectEnv.h"

#include "foundation/Codepage1252.h"
#include "foundation/Rounding.h"
#include "foundation/Stream.h"
#include "platform/imaging/PictureFile.h"
#include "richtext/layout/RtRTFTextInput.h"
#include "richtext/model/EngineMessages.h"
#include "richtext/model/RtEngineErrors.h"
#include "richtext/model/RtOHorzLine.h"
#include "richtext/model/RtOPictureObject.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObjectClasses.h"
#include "richtext/model/RtObjectField.h"
#include "richtext/model/ScribenUndoObject.h"
#include "richtext/model/TextHeader.h"
#include "richtext/model/TextOptions.h"

namespace {

constexpr int32_t kInchTwips = 1440;

// The line and offset of a paragraph index in which every line counts its length + 1.
TLine* LineOfObjectIndex(TParagraph* par, int32_t& index) {
    // On success the index has become an offset in the returned line. With lines of 5 and 3
    // characters, index 7 exceeds 5, loses 6 and gives offset 1 in the second line. Index 5 still
    // belongs to the first line, as the place after its last character.
    for (TLine* l = par->firstLine; l; l = l->next) {
        if (index <= int32_t(l->Length())) return l;
        index -= int32_t(l->Length()) + 1;
    }
    return nullptr;
}

// Brings "png" and ".png" to the same form, ".PNG". Only ASCII letters are raised, and an empty
// extension stays empty.
std::string ObjectFileExtension(std::string extension) {
    if (!extension.empty() && extension[0] != '.') extension.insert(extension.begin(), '.');
    for (char& c : extension) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
    return extension;
}

}  // namespace

TRtFreshUndoGroup::TRtFreshUndoGroup(TRtRTFText& text) : text_(text) {
    text_.ForceNewUndoGroup();
    text_.BeginUndoGroup();
}

TRtFreshUndoGroup::~TRtFreshUndoGroup() {
    text_.EndUndoGroup();
    text_.ForceNewUndoGroup();
}

TRtObjectEnv::TRtObjectEnv(TRtRTFTextInput& text) : text_(text), frame_(*this) {
    frame_.SetVisible(false);
    frame_.SetBounds({-1000, -1000, -900, -900});
    frame_.BorderWidth = 4;
    text_.ObjectEnv = this;
}

TRtObjectEnv::~TRtObjectEnv() {
    // The link is cleared only if it still points here, so an environment registered later keeps
    // its own.
    if (text_.ObjectEnv == this) text_.ObjectEnv = nullptr;
}

// ================= inserting

int32_t TRtObjectEnv::InsertObject(std::unique_ptr<TRtObject> source) {
    return InsertObjectEx(std::move(source), {}, {}, 0);
}

int32_t TRtObjectEnv::InsertGraphic(const TRtGraphic& graphic, const std::string& name,
                                    const std::string& streamName, int32_t tag, int32_t widthTW, int32_t heightTW) {
    // The size travels in members to InsertPrepared, because the InsertObjectEx overloads have no
    // parameters for it. The paths that never get there through a refused edit or a reused object
    // reset the flag themselves.
    sizeGiven_ = true;
    nextWidthTW_ = widthTW;
    nextHeightTW_ = heightTW;
    return InsertObjectEx(graphic, name, streamName, tag);
}

std::unique_ptr<TRtObject> TRtObjectEnv::WrapGraphic(const TRtGraphic& graphic, int32_t screenPpi) {
    const std::string extension = ObjectFileExtension(graphic.extension);
    std::unique_ptr<TRtObject> object = CreateObjectForExtension(extension);
    if (!object) throw ERtIOClassError(GetEngineMessage(meObjGraphicNotLinked));
    auto* picture = dynamic_cast<TRtOPictureObject*>(object.get());
    if (!picture) throw ERtIOClassError(GetEngineMessage(meObjNotSupported));
    picture->FileExt = extension;
    // The stream is given a copy of the bytes, so the caller's graphic stays as it was and its
    // size can still be read below.
    TMemoryStream data(std::vector<uint8_t>(graphic.bytes));
    picture->LoadData(data);
    int32_t width = graphic.width;
    int32_t height = graphic.height;
    const int32_t ppi = graphic.ppi > 0 ? graphic.ppi : std::max(1, screenPpi);
    // The file is consulted only when a dimension is missing, and a dimension that was given is
    // kept.
    if (width <= 0 || height <= 0) {
        imaging::PictureFormat format{};
        imaging::PictureSize own;
        if (imaging::ReadPictureSize(graphic.bytes, extension, format, own)) {
            width = width > 0 ? width : own.width;
            height = height > 0 ? height : own.height;
        }
    }
    // Pixels become twips: 192 pixels at 96 per inch give 192 * 1440 / 96 = 2880. A dimension that
    // is still unknown falls back to one inch.
    object->SetWidthTW(width > 0 ? MulDiv(width, kInchTwips, ppi) : kInchTwips);
    object->SetHeightTW(height > 0 ? MulDiv(height, kInchTwips, ppi) : kInchTwips);
    return object;
}

// Returns the first object in the reference list that bears the name, or null when the name is
// empty or unmatched. On a match the source is destroyed, so a caller must not touch it
// afterwards. Only a picture takes over new data; an existing object of another kind keeps its
// content.
TRtObject* TRtObjectEnv::ReuseNamed(const std::string& name, std::unique_ptr<TRtObject>& source,
                                    const TRtGraphic* graphic) {
    if (name.empty()) return nullptr;
    TRtObject* existing = nullptr;
    TRtObjReferenceList& refs = text_.ObjRefs();
    for (TRtListItem* item = refs.First(); item && !existing; item = item->next) {
        auto* o = dynamic_cast<TRtObject*>(static_cast<TRtObjReferenceItem*>(item)->obj.object);
        if (o && SameTextAscii(o->ObjName, name)) existing = o;
    }
    if (!existing) return nullptr;
    auto* picture = dynamic_cast<TRtOPictureObject*>(existing);
    if (picture && graphic) {
        picture->FileExt = ObjectFileExtension(graphic->extension);
        TMemoryStream data(std::vector<uint8_t>(graphic->bytes));
        picture->LoadData(data);
    } else if (picture && dynamic_cast<TRtOPictureObject*>(source.get())) {
        auto* from = static_cast<TRtOPictureObject*>(source.get());
        picture->FileExt = from->FileExt;
        TMemoryStream data(std::vector<uint8_t>(from->Bytes()));
        picture->LoadData(data);
    }
    source.reset();
    return existing;
}

int32_t TRtObjectEnv::InsertObjectEx(const TRtGraphic& graphic, const std::string& name,
                                     const std::string& streamName, int32_t tag) {
    if (!MayEdit()) {
        sizeGiven_ = false;
        return 0;
    }
    // This overload has no source object, so an empty pointer fills the parameter and the data
    // comes from the graphic.
    std::unique_ptr<TRtObject> none;
    if (TRtObject* reused = ReuseNamed(name, none, &graphic)) {
        sizeGiven_ = false;
        return TypeObject(reused);
    }
    return InsertPrepared(WrapGraphic(graphic, text_.ScreenResolution), name, streamName, tag);
}

int32_t TRtObjectEnv::InsertObjectEx(std::unique_ptr<TRtObject> source, const std::string& name,
                                     const std::string& streamName, int32_t tag) {
    if (!source || !MayEdit()) {
        sizeGiven_ = false;
        return 0;
    }
    // Both names are copied before ReuseNamed runs, since that call may destroy the source they
    // come from.
    const std::string useName = name.empty() ? source->ObjName : name;
    const std::string useStream = streamName.empty() ? source->StreamName : streamName;
    if (TRtObject* reused = ReuseNamed(useName, source, nullptr)) {
        sizeGiven_ = false;
        return TypeObject(reused);
    }
    return InsertPrepared(std::move(source), useName, useStream, tag);
}

int32_t TRtObjectEnv::InsertPrepared(std::unique_ptr<TRtObject> object, const std::string& name,
                                     const std::string& streamName, int32_t tag) {
    // The requested size is consumed at once, so that it cannot leak into the next insertion, even
    // when the loader drops the object below.
    const bool sizeGiven = sizeGiven_;
    sizeGiven_ = false;
    const TTextHeader& h = text_.Header();
    int32_t widthTW = nextWidthTW_;
    int32_t heightTW = nextHeightTW_;
    bool useSize = sizeGiven;
    if (dynamic_cast<TRtObjectField*>(object.get())) {
        // A field takes the size its character has now.
        widthTW = MulDiv(text_.CurrentAttr.width, kInchTwips, std::max(1, h.LayoutResX));
        // A character 20 layout pixels high at 96 per inch gives 20 * 1440 / 96 = 300 twips. This
        // replaces a size that the caller gave.
        heightTW = MulDiv(text_.CurrentAttr.height, kInchTwips, std::max(1, h.LayoutResY));
        useSize = true;
    }
    object->ObjName = name;
    object->StreamName = streamName;
    // Tag 0 means no tag was given, and the object keeps its own.
    if (tag != 0) object->ObjTag = tag;
    // The names and tag are set first so that the loader can go by them. It may swap or drop the
    // object, so the pointer is tested again and the size is applied only afterwards.
    if (LoadTextObject) {
        bool done = false;
        LoadTextObject(object, done);
        if (!object) return 0;
        object->Loaded = done;
    }
    // Both values must be positive; otherwise the object keeps its own width and height.
    if (useSize && widthTW > 0 && heightTW > 0) {
        object->SetWidthTW(widthTW);
        object->SetHeightTW(heightTW);
    }
    // Ownership leaves the smart pointer here and passes to the text.
    return TypeObject(object.release());
}

// A reference to the object (the text owns a new one from now on) typed at
// the cursor at the object's size; its id, 0 when none was made.
int32_t TRtObjectEnv::TypeObject(TRtObject* object) {
    int32_t id = 0;
    TTextObj* ref = text_.InsertObjectAtCursor(object, id, object->HeightTW(), object->WidthTW());
    if (!ref) return 0;
    ref->extra = object->Extra;
    text_.UpdatePageLayout(nullptr);
    text_.RepaintAll();
    return id;
}

// ================= finding and moving object characters

TTextObj* TRtObjectEnv::GetObjectRef(const TRtObject* object) { return text_.ObjRefs().GetObjectRef(object); }

TTextObj* TRtObjectEnv::FindObjectAt(int32_t x, int32_t y) { return text_.ObjectRefAtPoint(x, y); }

// The reverse of LineOfObjectIndex: with a first line of 5 characters, an object at offset 1 of
// the second line has index 6 + 1 = 7. The search gives up at the first line without attributes,
// and it does not find the opening and closing characters of paired codes.
int32_t TRtObjectEnv::FindObjectInPar(TParagraph* par, int32_t id) {
    if (!par || id <= 0) return -1;
    int32_t base = 0;
    for (TLine* l = par->firstLine; l; l = l->next) {
        if (!l->HasAttrs()) return -1;
        for (uint32_t i = 0; i < l->Length(); ++i) {
            if (l->CharAt(i) != kObjectChar) continue;
            const TAttr a = text_.GetAttr(l, int32_t(i));
            if ((a.style & afsIsObject) && a.reference == id) return base + int32_t(i);
        }
        base += int32_t(l->Length()) + 1;
    }
    return -1;
}

int32_t TRtObjectEnv::RemoveObjectFromPar(TParagraph* par, int32_t id) {
    const int32_t index = FindObjectInPar(par, id);
    if (index < 0) return -1;
    int32_t offset = index;
    TLine* line = LineOfObjectIndex(par, offset);
    // The undo snapshot must come before the attribute changes, or undo would bring back a
    // character that no longer refers to its object.
    text_.SaveUndo(par, uakText, meutChangeGraphic);
    TAttr a = text_.GetAttr(line, offset);
    a.style &= ~afsIsObject;
    a.reference = 0;
    text_.PutAttr(line, offset, a);
    text_.DeleteChar(par, line, offset);
    par->MarkChanged();
    // This is the index from before the deletion, which MoveInlineObject needs to correct its
    // target.
    return index;
}

// Works through the text's current attributes: they carry the reference while the character is
// inserted, and the object flag and reference are cleared at the end so that text typed next is
// not taken for an object. A caller that needs the former attributes must save them.
void TRtObjectEnv::InsertObjectIntoPar(TParagraph* par, int32_t id, bool closing, bool paired, int32_t position) {
    if (!par) return;
    TAttr& attr = text_.CurrentAttr;
    attr.style |= afsIsObject;
    attr.reference = id;
    text_.SaveUndo(par, uakText, meutChangeGraphic);
    char code = kObjectChar;
    if (paired) code = closing ? kCodeCloseChar : kCodeOpenChar;
    int32_t offset = std::max(position, 0);
    TLine* line = LineOfObjectIndex(par, offset);
    if (!line) {
        // An index beyond the paragraph lands at the end of its last line.
        line = par->firstLine;
        while (line && line->next) line = line->next;
        offset = line ? int32_t(line->Length()) : 0;
    }
    text_.InsertChar(par, line, &attr, code, offset);
    attr.reference = 0;
    attr.style &= ~afsIsObject;
}

void TRtObjectEnv::MovePositionedObject(TTextObj* reference, int32_t x, int32_t y) {
    if (!reference || reference->kind != tokParRelative || !MayEdit()) return;
    // View pixels are first brought back to 100 % zoom, then turned into the offset that the
    // reference stores in twips.
    const gdi::Point twips = text_.PositionedOffsetAt(reference, text_.UnscaleByZoom(x), text_.UnscaleByZoom(y));
    // A drag that ends where it began leaves no undo step and sends no notification.
    if (twips.x == reference->x && twips.y == reference->y) return;
    TRtFreshUndoGroup group(text_);
    text_.SaveObjectUndo(reference, nullptr, meutChangeGraphic, uakObjectPos);
    reference->x = twips.x;
    reference->y = twips.y;
    text_.Refresh(true);
    text_.RepaintAll();
    text_.NotifyChange();
    if (OnObjectChanged) OnObjectChanged(reference, true);
}

void TRtObjectEnv::MoveInlineObject(TTextObj* reference, TParagraph* par, int32_t index) {
    const int32_t id = reference ? text_.ObjRefs().FindObjectId(reference) : 0;
    if (id == 0 || !par || !MayEdit()) return;
    TRtPosition from;
    // The character is located before the undo group opens, so a reference without a character in
    // the text changes nothing.
    if (!text_.FindObjectChar(id, from)) return;
    TRtFreshUndoGroup group(text_);
    const TAttr keep = text_.CurrentAttr;
    // The index was counted before the character left; behind it in the same paragraph it moves back one.
    const int32_t removedAt = RemoveObjectFromPar(from.par, id);
    if (removedAt < 0) return;
    if (from.par == par && index > removedAt) --index;
    // The moved character takes its formatting from the place it left. The line may be shorter
    // now, so the offset is limited to its length.
    text_.CurrentAttr = text_.GetAttr(from.line, std::min<int32_t>(from.offset, int32_t(from.line->Length())));
    const TTextHeader& h = text_.Header();
    // The reference holds twips and the attribute layout pixels: 1440 twips at 96 per inch become
    // 96. ClampToUint16 keeps large objects within the 16-bit field.
    text_.CurrentAttr.width = ClampToUint16(MulDiv(reference->width, h.LayoutResX, kInchTwips));
    text_.CurrentAttr.height = ClampToUint16(MulDiv(reference->height, h.LayoutResY, kInchTwips));
    InsertObjectIntoPar(par, id, false, false, index);
    // The cursor's own attributes return, so typing goes on in the format it had before the move.
    text_.CurrentAttr = keep;
    text_.Refresh(true);
    text_.NotifyChange();
    if (OnObjectChanged) OnObjectChanged(reference, true);
}

// ================= the selected object and its frame

void TRtObjectEnv::SelectObject(TTextObj* reference) {
    // Selecting the same reference again keeps the frame up and merely lets ShowObjectFrame place
    // it anew.
    if (reference != selected_) HideObjectFrame();
    if (!reference) {
        selected_ = nullptr;
        selectedId_ = 0;
        selectedObject_ = nullptr;
        return;
    }
    // These three values belong together, because SelectionHolds compares them with the reference
    // list. The object is null when the reference holds something other than a TRtObject.
    selected_ = reference;
    selectedId_ = text_.ObjRefs().FindObjectId(reference);
    selectedObject_ = dynamic_cast<TRtObject*>(reference->object);
    ShowObjectFrame();
}

void TRtObjectEnv::HideObjectFrame() {
    frame_.Object = nullptr;
    frame_.Reference = nullptr;
    frame_.SetVisible(false);
}

bool TRtObjectEnv::SelectionHolds() {
    // The order matters: the id lookup shows that the stored pointer is still the one in the list
    // before its object is read. An undo may have replaced the reference and left the pointer
    // stale.
    return selected_ && text_.ObjRefs().GetItem(selectedId_) == selected_ && selected_->object == selectedObject_;
}

void TRtObjectEnv::ShowObjectFrame() {
    if (selected_ && !SelectionHolds()) {
        // This does not loop, since SelectObject returns for null before it would show a frame.
        SelectObject(nullptr);
        return;
    }
    // A hidden frame forgets an earlier drag. While the flag is set on a visible frame, the frame
    // stays where the drag left it.
    if (!frame_.Visible()) FrameMoved = false;
    if (FrameMoved) return;
    if ((text_.PaintModes & pmPrinter) || !selected_ || (text_.ViewOptions & rtHideObjectFrame)) return;
    const gdi::Rect rect = text_.ObjectScreenRect(selected_);
    // An object that is not shown (hidden, or its character gone) gets no frame.
    if (rect.IsEmpty()) return;
    frame_.Object = selectedObject_;
    frame_.Reference = selected_;
    if (selectedObject_) {
        // One object can serve several references, so it is pointed at the selected one before its
        // screen rectangle is computed.
        selectedObject_->SetReference(selected_);
        selectedObject_->UpdateScreenRect();
    }
    // Handles are chosen only when the frame appears, so changed edit options take effect at its
    // next showing. A field gets none, and an object bound to the page width can change only its
    // height.
    if (!frame_.Visible() && !frame_.Moving()) {
        const bool field = dynamic_cast<TRtObjectField*>(selectedObject_) != nullptr;
        const bool pageWidth = selectedObject_ && selectedObject_->UsePageWidth();
        const uint32_t o = text_.EditOptions;
        frame_.ShowHandles(!field && (o & rtObjectResizingWidth) && !pageWidth, !field && (o & rtObjectResizingHeight),
                           !field && (o & rtObjectResizingKeepRatio) && !pageWidth);
        frame_.SetVisible(true);
    }
    if (!frame_.Moving()) {
        // The border lies outside the object: with a border of 4, an object from 100 to 200 gets a
        // frame from 96 to 204.
        const int32_t b = frame_.BorderWidth;
        frame_.SetBounds({rect.left - b, rect.top - b, rect.right + b, rect.bottom + b});
    }
}

void TRtObjectEnv::ReshowObjectFrame() {
    // The reference is saved first because hiding clears it in the frame. Hiding also makes
    // ShowObjectFrame drop FrameMoved and choose the handles again.
    TTextObj* shown = frame_.Reference;
    if (!shown) return;
    HideObjectFrame();
    selected_ = nullptr;
    SelectObject(shown);
}

TRtObject* TRtObjectEnv::GetSelectedObject() const { return selectedObject_; }

// ================= deleting and sizes

void TRtObjectEnv::DeleteSelectedObject() {
    // The reference is looked up by id instead of through the stored pointer, which may be out of
    // date after an undo.
    TTextObj* reference = selectedId_ ? text_.ObjRefs().GetItem(selectedId_) : nullptr;
    HideObjectFrame();
    selectedId_ = 0;
    if (reference) DeleteObjectRef(reference);
    text_.InvalidateVisiblePars();
    text_.RepaintAll();
}

void TRtObjectEnv::DeleteObject(TRtObject* object) {
    // Only the reference that GetObjectRef returns is deleted; further references to the same
    // object stay in the text.
    if (TTextObj* reference = object ? GetObjectRef(object) : nullptr) DeleteObjectRef(reference);
}

// The reference stays in the list without characters (as after any
// deletion), so that undo can bring the object back.
void TRtObjectEnv::DeleteObjectRef(TTextObj* reference) {
    if (!reference) return;
    TRtFreshUndoGroup group(text_);
    HideObjectFrame();
    const int32_t id = text_.ObjRefs().FindObjectId(reference);
    // The selection is dropped before the characters go, so that the refresh below finds no
    // selected object to frame.
    if (reference == selected_ || (id != 0 && id == selectedId_)) SelectObject(nullptr);
    if (text_.SelectedObjectRef == reference) text_.SelectedObjectRef = nullptr;
    if (id == 0) return;
    bool removed = false;
    for (TParagraph* p = text_.FirstPar(); p; p = p->next) {
        // Limits the undo snapshot to one per paragraph, however many characters of the object it
        // holds.
        bool marked = false;
        for (TLine* l = p->firstLine; l && l->HasAttrs(); l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                if (l->CharAt(i) != kObjectChar) continue;
                TAttr a = text_.GetAttr(l, int32_t(i));
                if (!(a.style & afsIsObject) || a.reference != id) continue;
                // The snapshot is taken before the marks, so that undo brings back clean characters.
                if (!marked) text_.SaveUndo(p, uakText, meutChangeGraphic);
                marked = true;
                a.style |= afsDelete;
                text_.PutAttr(l, int32_t(i), a);
            }
        }
        if (!marked) continue;
        // Characters are only marked during the walk and removed here, because deleting them at
        // once would shift the offsets still to be visited.
        text_.PurgeMarkedChars(p);
        p->MarkChanged();
        removed = true;
    }
    // One refresh and one notification cover all changed paragraphs; without a removed character
    // there is neither.
    if (removed) {
        text_.Refresh(true);
        text_.NotifyChange();
    }
}

void TRtObjectEnv::UpdateObjectSizes(TRtObject* object) {
    // A call that arrives while sizes are being applied returns at once, which stops recursion
    // through the text or the objects.
    if (updatingSizes_) return;
    updatingSizes_ = true;
    try {
        TRtObjReferenceList& refs = text_.ObjRefs();
        for (TRtListItem* item = refs.First(); item; item = item->next) {
            TTextObj& ref = static_cast<TRtObjReferenceItem*>(item)->obj;
            auto* o = dynamic_cast<TRtObject*>(ref.object);
            if (!o || (object && o != object)) continue;
            // The object is pointed at each reference in turn while its size is read and applied,
            // then given back the reference it had. Otherwise the last one in the list would stay
            // attached to it.
            TTextObj* current = o->Reference();
            o->SetReference(&ref);
            text_.SetObjectSize(&ref, o->WidthTW(), o->HeightTW());
            o->SetReference(current);
        }
    } catch (...) {
        // Without this reset, one exception would turn every later call into a no-op.
        updatingSizes_ = false;
        throw;
    }
    updatingSizes_ = false;
}
