// TRtRTFTextInput: putting a new object reference into the text at the
// cursor, as the character that stands for it.
#include "richtext/layout/RtRTFTextInput.h"

#include "foundation/Rounding.h"
#include "platform/gdi/Canvas.h"
#include "richtext/layout/FlagScope.h"
#include "richtext/layout/RtObjectEnv.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObject.h"
#include "richtext/model/TextHeader.h"

#include <cmath>

namespace {

// Scales a size down so that `length` fits `room`, the other side in proportion.
void FitSide(int32_t& length, int32_t& other, int32_t room) {
    // A room of zero or less means no limit, and a size that fits is never enlarged. Past this
    // line length is greater than room and so above zero, which keeps the division below valid.
    if (room <= 0 || length <= room) return;
    // The other side is scaled while length still holds its old value. With length 12000, other
    // 6000 and room 9000, other becomes 4500 and length 9000.
    other = int32_t(std::lround(double(other) * room / length));
    length = room;
}

// Ends the undo group and takes the object out of the current attribute,
// also when typing fails.
class TObjectTypingScope {
public:
    TObjectTypingScope(TRtRTFTextInput& text) : text_(text) {
        text_.NewUndoGroup();
        text_.BeginUndoGroup();
    }
    // CurrentAttr outlives the insertion, so without this reset the next thing typed would still
    // carry the object's reference and style.
    ~TObjectTypingScope() {
        text_.CurrentAttr.reference = 0;
        text_.CurrentAttr.style &= ~afsIsObject;
        text_.EndUndoGroup();
    }
    TObjectTypingScope(const TObjectTypingScope&) = delete;
    TObjectTypingScope& operator=(const TObjectTypingScope&) = delete;

private:
    TRtRTFTextInput& text_;
};

}  // namespace

// Registers the object, types its character in flow at the cursor and returns the new reference.
// On a null result refId keeps the value the caller gave it.
TTextObj* TRtRTFTextInput::InsertObjectAtCursor(TRtObjectBase* object, int32_t& refId, int32_t heightTW,
                                                int32_t widthTW) {
    if (!object) return nullptr;
    TTextObj* ref = ObjRefs().AddObject(object);
    if (!ref) return nullptr;
    auto* rtObject = dynamic_cast<TRtObject*>(object);
    if (rtObject && rtObject->UseTextFont() && Canvas()) {
        // The canvas font is read right after the font of CurrentAttr is selected, so the object
        // takes the look of text typed here. Without a canvas its font is left alone.
        SelectCharFont(&CurrentAttr);
        rtObject->Font = Canvas()->font();
    }
    ref->kind = tokInFlow;
    ref->x = ref->y = 0;
    ref->width = widthTW;
    ref->height = heightTW;
    refId = ObjRefs().FindObjectId(ref);
    if (rtObject) {
        rtObject->SetWidthTW(widthTW);
        rtObject->SetHeightTW(heightTW);
    }
    TypeObjectReference(*ref, false, false);
    return ref;
}

// closing counts only when paired is true; an unpaired reference is typed as a single kObjectChar.
void TRtRTFTextInput::TypeObjectReference(TTextObj& ref, bool paired, bool closing) {
    TObjectTypingScope scope(*this);
    // With InsertingObject set, TypeString keeps afsIsObject, and TypeChar keeps the width and
    // height set below instead of measuring a font.
    TFlagScope inserting(InsertingObject);
    CurrentAttr.reference = ObjRefs().FindObjectId(&ref);
    const TTextHeader& h = Header();
    if (ref.kind <= tokPageRelative) {
        // Width is fitted first, then height, which can only shrink the width further. With room
        // 9000 by 12000, a size of 18000 by 30000 becomes 9000 by 15000, then 7200 by 12000.
        FitSide(ref.width, ref.height, h.PageWidth() - h.LeftMargin() - h.RightMargin());
        FitSide(ref.height, ref.width, h.PageHeight() - h.TopMargin() - h.BottomMargin());
        if (ref.kind == tokInFlow) {
            // The object stands on the base line, as measuring places it.
            CurrentAttr.width = ClampToUint16(MulDiv(ref.width, h.LayoutResX, 1440));
            // Sizes are kept in twips, 1440 to the inch: a height of 720 at a resolution of 96
            // gives 48.
            CurrentAttr.height = CurrentAttr.baseLine = ClampToUint16(MulDiv(ref.height, h.LayoutResY, 1440));
        } else {
            // An anchor is as wide as its sign, or takes no room to speak of.
            CurrentAttr.width = (ViewOptions & rtShowObjectAnchors) ? ClampToUint16(MulDiv(10, h.LayoutResX, 96)) : 1;
        }
    } else {
        CurrentAttr.width = 0;
    }
    CurrentAttr.style = (CurrentAttr.style | afsIsObject) & ~(afsIsInsertpoint | afsAutomatic | afsBookmark);
    char code = kObjectChar;
    // The mark flags are cleared first, so a reference typed again carries at most the mark of
    // this call.
    ref.flags &= uint8_t(~(tofOpeningMark | tofClosingMark));
    if (paired) {
        code = closing ? kCodeCloseChar : kCodeOpenChar;
        ref.flags |= closing ? tofClosingMark : tofOpeningMark;
    }
    InputString(std::string(1, code));
}

// ================= the object frame

void TRtRTFTextInput::SelectObjectFrame(TTextObj* reference) {
    if (ObjectEnv) ObjectEnv->SelectObject(reference);
}

// Opposite edges move by the same scaled amount, so rounding cannot change the frame's size.
void TRtRTFTextInput::ScrollObjectFrame(int32_t dx, int32_t dy) {
    if (!ObjectEnv || !ObjectEnv->Frame().Visible()) return;
    TRtFrameObject& frame = ObjectEnv->Frame();
    gdi::Rect r = frame.Bounds();
    const int32_t sx = ScaleByZoom(dx);
    const int32_t sy = ScaleByZoom(dy);
    frame.SetBounds({r.left + sx, r.top + sy, r.right + sx, r.bottom + sy});
}

void TRtRTFTextInput::UpdateWindowObjects() {
    if (ObjectEnv && ObjectEnv->Frame().Visible()) ObjectEnv->ShowObjectFrame();
}

// Takes a point in zoomed view coordinates and returns null when no object is hit.
TTextObj* TRtRTFTextInput::ObjectRefAtPoint(int32_t x, int32_t y) {
    // Positioned objects lie over the text: they are hit first, the last painted on top.
    TTextObj* floating = nullptr;
    for (TRtListItem* item = ObjRefs().First(); item; item = item->next) {
        TTextObj& ref = static_cast<TRtObjReferenceItem*>(item)->obj;
        // An object not laid out yet has no valid rectangle to test; references of other kinds are
        // left to the line search below.
        if (ref.kind != tokParRelative || !ref.object || !ref.laidOut) continue;
        const TRtLayoutRect& r = ref.laidOutRect;
        const int32_t left = ScaleByZoom(LeftInset + HorzScroll + r.left);
        const int32_t top = ScaleByZoom(TopInset - VertScroll + r.top);
        if (x >= left && y >= top && x < left + ScaleByZoom(r.width) && y < top + ScaleByZoom(r.height)) floating = &ref;
    }
    if (floating) return floating;
    TParagraph* par = nullptr;
    TLine* line = nullptr;
    const int32_t lx = UnscaleByZoom(x) - LeftInset;
    if (!FindLineAtPos(par, line, lx, UnscaleByZoom(y) - TopInset + VertScroll) || !line || !line->HasAttrs()) {
        return nullptr;
    }
    // Only the line found at the point is searched, and only for kObjectChar, so the opening and
    // closing codes of a pair are never hit.
    for (uint32_t i = 0; i < line->Length(); ++i) {
        if (line->CharAt(i) != kObjectChar) continue;
        const TAttr a = GetAttr(line, int32_t(i));
        // The character code alone is not enough: without afsIsObject the attribute's reference
        // may belong to something else, such as an insertpoint.
        TTextObj* ref = (a.style & afsIsObject) ? ObjRefs().GetItem(a.reference) : nullptr;
        if (!ref || !ref->object) continue;
        const gdi::Rect r = ObjectScreenRect(ref);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return ref;
    }
    return nullptr;
}
