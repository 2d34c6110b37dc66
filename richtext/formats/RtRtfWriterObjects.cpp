// TRtRTFWriter: embedded objects in their forms, and bitmaps.
#include "richtext/formats/RtRtfWriter.h"

#include "platform/gdi/BitmapCanvas.h"
#include "platform/imaging/Dib.h"
#include "platform/imaging/PictureFile.h"
#include "richtext/model/RtObject.h"
#include "richtext/model/RtObjectField.h"
#include "richtext/model/RtObjReferenceList.h"

#include <algorithm>

namespace {

// An object's picture is painted at 96 pixels per inch, its longer side at
// most this many pixels (the goal size keeps the object's size in the text).
constexpr int32_t kMaxObjectPicturePixels = 1024;

struct TObjectForms {
    bool engine = true;
    bool picture = false;
};

TObjectForms FormsOf(TRtObjectWriteRTFModeGlobal mode, const TRtObject& object) {
    if (dynamic_cast<const TRtTagField*>(&object)) return {};  // read back only in the engine's form
    switch (mode) {
    case wobStandard: return {};
    case wobRTF: return {false, true};
    case wobStandardAndRTF: return {true, true};
    case wobDependingOnObject: break;
    }
    switch (object.WriteRTFMode) {
    case wobOnlyRTF: return {false, true};
    case wobBoth: return {true, true};
    case wobOnlyStandard: break;
    }
    return {};
}

}  // namespace

int32_t TRtRTFWriter::WriteEmbeddedObject(TTextObj& reference) {
    auto* object = dynamic_cast<TRtObject*>(reference.object);
    if (!object) return 0;
    const TObjectForms forms = FormsOf(WriteObjectMode, *object);
    int32_t result = forms.engine ? WriteEngineObject(reference) : 0;
    // The picture follows the engine's form, which our reader then skips.
    if (result == 0 && forms.picture) result = PutContent(ObjectPicture(*object, reference));
    if (result == 0 && forms.engine && !forms.picture) engineObjectEnd_ = Output->Position();
    return result;
}

std::string TRtRTFWriter::ObjectPicture(TRtObject& object, const TTextObj& reference) const {
    int32_t width = std::max(1, reference.width / kTwipsPerPixel);
    int32_t height = std::max(1, reference.height / kTwipsPerPixel);
    const int32_t longer = std::max(width, height);
    if (longer > kMaxObjectPicturePixels) {
        width = std::max<int32_t>(1, int32_t(int64_t{width} * kMaxObjectPicturePixels / longer));
        height = std::max<int32_t>(1, int32_t(int64_t{height} * kMaxObjectPicturePixels / longer));
    }
    gdi::BitmapCanvas canvas(width, height);
    object.WidthTwips = reference.width;
    object.HeightTwips = reference.height;
    try {
        object.PaintTo(canvas, gdi::Rect{0, 0, width, height});
    } catch (const std::exception&) {
        return {};  // an object that cannot paint itself has no picture
    }
    const imaging::DibHandle dib = imaging::DIBFromBitmap(canvas.bitmap(), 24);
    if (!dib) return {};
    std::string out;
    AppendPictureGroup(out, "\\dibitmap0", width, height, reference, dib->Packed());
    return out;
}

void TRtRTFWriter::AppendBitmapPicture(std::string& out, const std::vector<uint8_t>& bytes,
                                       const TTextObj& reference) const {
    // A BMP file loses its file header; a packed DIB, or data that does not
    // decode, is written as it is. The pixel size is the picture's own.
    const bool file = bytes.size() > 2 && bytes[0] == 'B' && bytes[1] == 'M';
    const imaging::DibHandle dib = file ? imaging::DecodePicture(bytes, ".BMP") : imaging::DibFromPacked(bytes);
    const int32_t width = dib ? dib->Width() : reference.width / kTwipsPerPixel;
    const int32_t height = dib ? dib->Height() : reference.height / kTwipsPerPixel;
    switch (WriteBitmapMode) {
    case wbmDIBBitmap:
        AppendPictureGroup(out, "\\dibitmap0", width, height, reference, file && dib ? dib->Packed() : bytes);
        break;
    }
}
