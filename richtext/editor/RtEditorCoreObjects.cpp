// The objects embedded in the editor's text: each one the text creates or
// reads is taken once, its linked data requested or loaded from a file.
#include "richtext/editor/RtEditorCore.h"

#include "foundation/Codepage1252.h"
#include "foundation/Exceptions.h"
#include "foundation/Stream.h"
#include "richtext/layout/RtObjectEnv.h"
#include "richtext/model/RtOImageObject.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObject.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

bool IsFile(const std::filesystem::path& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

void TRtEditorCore::LoadTextObject(TRtObject& object, int32_t mode) {
    // The object asks through the event as it is now; the object never reaches back to the editor.
    object.OnLoadStream = [event = OnTextObjectLoadStreamEvent](TRtObject& o, const std::string& name, int32_t state,
                                                                bool& done) {
        if (event) event(o, name, done, state);
    };
    if (!object.StreamName.empty() && !object.Loaded) {
        if (OnHTMLBitmapRequest && LoadRequestedBitmap(object)) {
            object.Loaded = true;
            bool loaded = true;
            if (OnTextObjectLoadStreamEvent) OnTextObjectLoadStreamEvent(object, object.StreamName, loaded, 1);
        } else if (OnTextObjectLoadStreamEvent) {
            if (!object.LoadGuard) {
                object.LoadGuard = true;
                bool loaded = object.Loaded;
                try {
                    OnTextObjectLoadStreamEvent(object, object.StreamName, loaded, 1);
                } catch (...) {
                    object.LoadGuard = false;
                    throw;
                }
                object.LoadGuard = false;
                object.Loaded = loaded;
            }
        } else {
            object.Loaded = true;
            LoadLinkedFile(object);
        }
    }
    if (OnTextObjectCheckProperties) OnTextObjectCheckProperties(object, mode);
}

// The picture of an image object asked from OnHTMLBitmapRequest; false
// when the object is no image, the handler gave none or it is no picture.
bool TRtEditorCore::LoadRequestedBitmap(TRtObject& object) {
    auto* image = dynamic_cast<TRtOImageObject*>(&object);
    if (!image) return false;
    TRtGraphic graphic;
    if (!OnHTMLBitmapRequest(object.StreamName, graphic) || graphic.bytes.empty()) return false;
    QByteArray bytes(reinterpret_cast<const char*>(graphic.bytes.data()), qsizetype(graphic.bytes.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (!QImageReader(&buffer).canRead()) return false;  // bytes that are no picture
    std::string extension = graphic.extension;
    if (!extension.empty() && extension[0] != '.') extension.insert(0, ".");
    extension = UpperAscii(extension);
    try {
        image->FileExt = extension;
        image->DataType = extension.substr(std::min<size_t>(1, extension.size()), 3);
        TMemoryStream data(std::vector<uint8_t>(graphic.bytes));
        image->LoadData(data);
    } catch (const Exception&) {
        return false;  // the object stays without data
    }
    // An object whose size the text did not set takes the picture's own.
    if (!object.SizeSet()) {
        object.SetWidthTW(object.GetContentWidth());
        object.SetHeightTW(object.GetContentHeight());
    }
    if (TTextObj* reference = text_->ObjRefs().GetObjectRef(&object)) {
        text_->SetObjectSize(reference, object.WidthTW(), object.HeightTW());
    }
    return true;
}

// The first file found: the stream name as given, then in the folder of
// HTMLFilePath, then in the folder of the file the text was loaded from last.
void TRtEditorCore::LoadLinkedFile(TRtObject& object) {
    namespace fs = std::filesystem;
    const fs::path name = fs::path(object.StreamName);
    fs::path found = IsFile(name) ? name : fs::path();
    for (const std::string& folder : {text_->HTMLFilePath, text_->LoadedFolder}) {
        if (!found.empty() || folder.empty() || !name.is_relative()) break;
        if (IsFile(fs::path(folder) / name)) found = fs::path(folder) / name;
    }
    if (found.empty()) return;
    // An object whose size the text did not set takes the picture's own.
    try {
        object.LoadFromFile(found.string());
    } catch (const Exception&) {
        return;  // the object stays without data
    }
    if (TTextObj* reference = text_->ObjRefs().GetObjectRef(&object)) {
        text_->SetObjectSize(reference, object.WidthTW(), object.HeightTW());
    }
}

// Objects that came into the text since the last layout are taken now.
void TRtEditorCore::LoadNewTextObjects() {
    for (TRtListItem* item = text_->ObjRefs().First(); item; item = item->next) {
        auto* object = dynamic_cast<TRtObject*>(static_cast<TRtObjReferenceItem*>(item)->obj.object);
        if (object && !object->OnLoadStream) LoadTextObject(*object, kLoadAfterRead);
    }
}
