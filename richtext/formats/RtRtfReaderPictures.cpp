// TRtRtfReader: pictures.
#include "richtext/formats/RtRtfReader.h"

#include "foundation/Stream.h"
#include "richtext/model/RtOImageObject.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObject.h"
#include "richtext/model/RtObjectClasses.h"
#include "richtext/model/RtRTFText.h"

#include <algorithm>

namespace {

// File extensions of the picture kinds, for the object class registry.
constexpr const char* kPictureExtensions[] = {".BMP", ".PNG", ".JPG", ".EMF", ".WMF"};

// Picture sizes are taken up to 100 inches.
constexpr int32_t kMaxPictureTwips = 144000;

}  // namespace

void TRtRtfReader::BeginPicture() {
    if (SkipsPictureAfterObject()) return;
    State.destination = TDestination::Picture;
    picture_ = {};
}

void TRtRtfReader::AppendPictureBytes(int32_t count) {
    uint8_t byte = 0;
    for (int32_t i = 0; i < count && NextByte(byte); ++i) {
        if (picture_.bytes.size() < kMaxPictureBytes) {
            picture_.bytes.push_back(byte);
        } else {
            picture_.tooLarge = true;
        }
    }
}

bool TRtRtfReader::PictureAction(int32_t action, int32_t value) {
    if (State.destination != TDestination::Picture) return false;
    const int32_t size = std::clamp(value, 0, kMaxPictureTwips);
    switch (action) {
    case 57: picture_.kind = 4; break;
    case 58: picture_.kind = std::clamp(value, 0, 3); break;
    case 59: picture_.width = size; break;
    case 60: picture_.height = size; break;
    case 61: picture_.goalWidth = size; break;
    case 62: picture_.goalHeight = size; break;
    case 74: picture_.scaleX = std::clamp(value, 1, 1000); break;
    case 75: picture_.scaleY = std::clamp(value, 1, 1000); break;
    default: return false;
    }
    return true;
}

void TRtRtfReader::EndPicture() {
    TPictureRead picture = std::move(picture_);
    picture_ = {};
    if (engineObject_.active) {
        if (!picture.tooLarge) EndEngineObject(std::move(picture.bytes));
        engineObject_ = {};
        return;
    }
    // Every decoded byte belongs to the picture, the last ones included.
    if (picture.bytes.empty() || picture.tooLarge || !Text->IsAttrMode()) return;
    std::unique_ptr<TRtObject> object;
    try {
        object = CreateObjectForExtension(kPictureExtensions[picture.kind]);
        if (!object) return;  // no picture class for the kind: the picture is dropped
        if (auto* image = dynamic_cast<TRtOImageObject*>(object.get())) image->FileExt = kPictureExtensions[picture.kind];
        TMemoryStream data(std::move(picture.bytes));
        object->LoadData(data);
    } catch (...) {
        return;  // a picture that cannot be read is dropped; reading goes on
    }
    // The size the text gives, else the picture's own now that it is loaded.
    if (picture.goalWidth > 0 && picture.goalHeight > 0) {
        object->WidthTwips = int32_t(int64_t(picture.goalWidth) * picture.scaleX / 100);
        object->HeightTwips = int32_t(int64_t(picture.goalHeight) * picture.scaleY / 100);
    } else {
        object->WidthTwips = object->GetContentWidth();
        object->HeightTwips = object->GetContentHeight();
    }
    const int32_t width = object->WidthTwips;
    const int32_t height = object->HeightTwips;
    TTextObj* reference = Text->ObjRefs().AddObject(object.release());
    reference->width = width;
    reference->height = height;
    TAttr attr = State.attr;
    attr.style |= afsIsObject;
    attr.reference = Text->ObjRefs().FindObjectId(reference);
    StoreWithAttr(kObjectChar, attr);
}
