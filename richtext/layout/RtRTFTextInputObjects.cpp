// TRtRTFTextInput: putting a new object reference into the text at the
// cursor, as the character that stands for it.
#include "richtext/layout/RtRTFTextInput.h"

#include "foundation/Rounding.h"
#include "platform/gdi/Canvas.h"
#include "richtext/layout/FlagScope.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObject.h"
#include "richtext/model/TextHeader.h"

#include <cmath>

namespace {

// Scales a size down so that `length` fits `room`, the other side in proportion.
void FitSide(int32_t& length, int32_t& other, int32_t room) {
    if (room <= 0 || length <= room) return;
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

TTextObj* TRtRTFTextInput::InsertObjectAtCursor(TRtObjectBase* object, int32_t& refId, int32_t heightTW,
                                                int32_t widthTW) {
    if (!object) return nullptr;
    TTextObj* ref = ObjRefs().AddObject(object);
    if (!ref) return nullptr;
    auto* rtObject = dynamic_cast<TRtObject*>(object);
    if (rtObject && rtObject->UseTextFont() && Canvas()) {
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

void TRtRTFTextInput::TypeObjectReference(TTextObj& ref, bool paired, bool closing) {
    TObjectTypingScope scope(*this);
    TFlagScope inserting(InsertingObject);
    CurrentAttr.reference = ObjRefs().FindObjectId(&ref);
    const TTextHeader& h = Header();
    if (ref.kind <= tokPageRelative) {
        FitSide(ref.width, ref.height, h.PageWidth() - h.LeftMargin() - h.RightMargin());
        FitSide(ref.height, ref.width, h.PageHeight() - h.TopMargin() - h.BottomMargin());
        CurrentAttr.width = ClampToUint16(MulDiv(ref.width, h.LayoutResX, 1440));
        CurrentAttr.height = ClampToUint16(MulDiv(ref.height, h.LayoutResY, 1440));
    } else {
        CurrentAttr.width = 0;
    }
    CurrentAttr.style = (CurrentAttr.style | afsIsObject) & ~(afsIsInsertpoint | afsAutomatic | afsBookmark);
    char code = kObjectChar;
    ref.flags &= uint8_t(~(tofOpeningMark | tofClosingMark));
    if (paired) {
        code = closing ? kCodeCloseChar : kCodeOpenChar;
        ref.flags |= closing ? tofClosingMark : tofOpeningMark;
    }
    InputString(std::string(1, code));
}
