/*
 * Finds the class of an embedded object by name or by file extension and builds the object. An
 * extension goes through the file-type list to a class name, and that name goes to the registry,
 * which makes the object. A missing extension gives a null result, while a listed class that is
 * not registered raises an error. The registry, the list and the last created pointer are shared
 * by the whole program and take no lock here.
 */
#include "richtext/model/RtObjectClasses.h"

#include "richtext/model/RtEngineErrors.h"
#include "richtext/model/RtOHorzLine.h"
#include "richtext/model/RtOPictureObject.h"
#include "richtext/model/RtObjectField.h"

#include <QtCore/QFileInfo>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {

struct TFileType {
    std::string extension;
    std::string className;
};

std::vector<TFileType>& FileTypes() {
    static std::vector<TFileType> types;
    return types;
}

// Does not own the object: ownership goes to the caller of CreateObjectForFile.
TRtObject* lastCreated = nullptr;

}  // namespace

TRtClassRegistry<TRtObject>& RtObjectClasses() {
    // Built at the first call, so a registration made during another file's static initialisation
    // already finds it.
    static TRtClassRegistry<TRtObject> registry = [] {
        TRtClassRegistry<TRtObject> r;
        r.Register("TRtObject", [] { return std::make_unique<TRtObject>(); });
        r.Register("TRtObjectField", [] { return std::make_unique<TRtObjectField>(); });
        r.Register("TRtTagField", [] { return std::make_unique<TRtTagField>(); });
        r.Register("TRtOHorzLine", [] { return std::make_unique<TRtOHorzLine>(); });
        r.Register("TRtOPictureObject", [] { return std::make_unique<TRtOPictureObject>(); });
        return r;
    }();
    return registry;
}

std::unique_ptr<TRtObject> CreateObjectByClassName(const std::string& className) {
    std::unique_ptr<TRtObject> object = RtObjectClasses().Create(className);
    if (!object) throw ERtEngineError("Object class not found: " + className);
    return object;
}

void AddObjectFileType(const std::string& extension, const std::string& className) {
    FileTypes().push_back({extension, className});
}

void RemoveObjectFileType(const std::string& extension, const std::string& className) {
    auto& types = FileTypes();
    const auto line = std::find_if(types.rbegin(), types.rend(), [&](const TFileType& type) {
        return type.extension == extension && type.className == className;
    });
    // A reverse iterator's base lies one place after its element. For a match at index 1,
    // line.base() is index 2 and next(line).base() is index 1, the line to erase.
    if (line != types.rend()) types.erase(std::next(line).base());
}

std::string FindObjectClassForExtension(const std::string& extension) {
    // "bmp" and ".bmp" both look for ".bmp"; an empty extension looks for ".".
    const std::string dotted = !extension.empty() && extension[0] == '.' ? extension : "." + extension;
    const auto& types = FileTypes();
    for (auto it = types.rbegin(); it != types.rend(); ++it) {
        if (SameTextAscii(it->extension, dotted)) return it->className;
    }
    return {};
}

std::unique_ptr<TRtObject> CreateObjectForExtension(const std::string& extension) {
    const std::string className = FindObjectClassForExtension(extension);
    if (className.empty()) return nullptr;
    std::unique_ptr<TRtObject> object = CreateObjectByClassName(className);
    object->WidthTwips = object->GetContentWidth();
    object->HeightTwips = object->GetContentHeight();
    return object;
}

std::unique_ptr<TRtObject> CreateObjectForFile(TRtCustomRtfEditClass*, const std::string& fileName, bool linkOnly) {
    const QFileInfo info(AnsiToUnicode(fileName));
    const std::string className = FindObjectClassForExtension(UnicodeToAnsi(info.suffix()));
    if (className.empty()) return nullptr;
    std::unique_ptr<TRtObject> object = CreateObjectByClassName(className);
    object->SetBackgroundColor(gdi::SystemColor(gdi::COLOR_WINDOW));
    // Zero marks a size the file did not give: after loading, only a side still at zero takes the
    // natural size.
    object->WidthTwips = 0;
    object->HeightTwips = 0;
    if (linkOnly) {
        object->StreamName = fileName;
    } else if (info.exists()) {
        object->LoadFromFile(fileName);
        if (object->WidthTwips == 0) object->WidthTwips = object->GetContentWidth();
        if (object->HeightTwips == 0) object->HeightTwips = object->GetContentHeight();
    }
    lastCreated = object.get();
    return object;
}

TRtObject* LastCreatedObject() { return lastCreated; }
