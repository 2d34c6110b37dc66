/*
 * Gives embedded objects their stored properties, their stream form, file and clipboard transfer,
 * and painting. WriteToStream writes header, property block, data type and data in that order;
 * ReadFromStream and LoadFromObjStream share ReadAfterHeader, which takes them back in the same
 * order. An object with a StreamName stores no data: RequestData asks OnLoadStream for it after
 * reading, before painting, on selection and on activation until Loaded is set. Paint draws
 * through PaintCanvas and PaintRect, which must be set beforehand, as PaintTo does.
 */
#include "richtext/model/RtObject.h"

#include "foundation/Codepage1252.h"
#include "foundation/Rounding.h"
#include "foundation/Stream.h"
#include "foundation/StreamHelp.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/gdi/BitmapCanvas.h"
#include "platform/gdi/Canvas.h"
#include "richtext/model/EngineMessages.h"
#include "richtext/model/RtEngineErrors.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObjectClasses.h"
#include "richtext/model/RtRTFText.h"
#include "richtext/model/TextHeader.h"

#include <QtCore/QFileInfo>

#include <algorithm>

std::function<bool(const std::string&, const std::string&, std::string&)> RtInputQuery;

namespace {

constexpr int32_t kDefaultWidthTwips = 1440;
constexpr int32_t kDefaultHeightTwips = 720;
constexpr int32_t kPageWidthGap = 10;
// The clipboard format of an object in its component form.
constexpr const char* kComponentClipboardFormat = "Zorbit Text Object";

// The position in this table is the value of TRtObjectWriteRTFMode, for writing and for reading,
// so the order has to match the enum.
const char* const kWriteModes[] = {"wobOnlyStandard", "wobOnlyRTF", "wobBoth"};

// Takes what follows the last dot, cut to three characters with its case kept: "photo.jpeg" gives
// "jpe", a name without a dot an empty tag.
std::string ExtensionTag(const std::string& fileName) {
    return UnicodeToAnsi(QFileInfo(AnsiToUnicode(fileName)).suffix()).substr(0, 3);
}

}  // namespace

// One inch by half an inch. The fields are set directly, so sizeSet_ stays false and LoadFromFile
// may still take the size from the content.
TRtObject::TRtObject() : backgroundColor_(gdi::SystemColor(gdi::COLOR_WINDOW)) {
    WidthTwips = kDefaultWidthTwips;
    HeightTwips = kDefaultHeightTwips;
}

TRtObject::~TRtObject() {
    if (!ParentControl) SetControl(nullptr);
}

int32_t TRtObject::WidthTW() const {
    if (usePageWidth_ && OwningText()) {
        // A page of 12240 with margins of 1440 on both sides gives 12240 - 2880 - 10 = 9350.
        // WidthTwips is left untouched and counts again when the page width is switched off.
        const TTextHeader& h = OwningText()->Header();
        return h.PageWidth() - h.LeftMargin() - h.RightMargin() - kPageWidthGap;
    }
    return WidthTwips;
}

void TRtObject::SetWidthTW(int32_t twips) {
    // While the width follows the page a set width is dropped, and it does not mark the size as
    // chosen either.
    if (usePageWidth_ && OwningText()) return;
    WidthTwips = twips;
    sizeSet_ = true;
}

void TRtObject::SetHeightTW(int32_t twips) {
    HeightTwips = twips;
    sizeSet_ = true;
}

void TRtObject::SetUseTextFont(bool v) {
    if (v == useTextFont_) return;
    useTextFont_ = v;
    Changed();
}

void TRtObject::SetUseTextBackground(bool v) {
    if (v == useTextBackground_) return;
    useTextBackground_ = v;
    Changed();
}

void TRtObject::SetBackgroundColor(gdi::Color c) {
    if (c == backgroundColor_) return;
    backgroundColor_ = c;
    Changed();
}

void TRtObject::DoChange() {
    // While the object's control is shown the text is not told of the change; the handler is
    // called in both cases.
    if (!ControlShown) Changed();
    if (OnChangeHandler) OnChangeHandler(*this);
}

// ---- properties

void TRtObject::WriteProperties(TRtComponentWriter& w) const {
    // Written always: classes start with sizes and page widths of their own
    // (a horizontal line), so no value can be left to a default.
    w.WriteBoolean("UsePageWidth", usePageWidth_);
    // The stored width is written, not the result of WidthTW, so a width derived from one page
    // does not end up in the stream.
    w.WriteInteger("WidthTW", WidthTwips);
    w.WriteInteger("HeightTW", HeightTwips);
    // From here on a value is written only when it differs from its initial one; ReadProperty is
    // then not called for it and the field keeps what it had.
    if (!ObjName.empty()) w.WriteString("ObjName", ObjName);
    if (ObjTag != 0) w.WriteInteger("ObjTag", ObjTag);
    if (WriteRTFMode != wobOnlyStandard) w.WriteIdent("WriteRTFMode", kWriteModes[WriteRTFMode]);
    if (!StreamName.empty()) w.WriteString("StreamName", StreamName);
    if (!Extra.empty()) w.WriteString("Extra", Extra);
    if (Tag != 0) w.WriteInteger("Tag", Tag);
}

// A known name with a value of another kind is refused just like an unknown name, and the field
// stays as it was.
bool TRtObject::ReadProperty(const std::string& name, const TRtPropertyValue& v) {
    using K = TRtPropertyValue::Kind;
    // Stored integers are 64 bits wide; a value of 3000000000 becomes 2147483647 instead of
    // wrapping to a negative size.
    const auto integer = [&v] { return static_cast<int32_t>(std::clamp<int64_t>(v.integer, INT32_MIN, INT32_MAX)); };
    if (name == "UsePageWidth" && v.kind == K::Boolean) {
        usePageWidth_ = v.boolean;
    } else if (name == "WidthTW" && v.kind == K::Integer) {
        WidthTwips = integer();
        sizeSet_ = true;
    } else if (name == "HeightTW" && v.kind == K::Integer) {
        HeightTwips = integer();
        sizeSet_ = true;
    } else if (name == "ObjName" && v.kind == K::Text) {
        ObjName = v.text;
    } else if (name == "ObjTag" && v.kind == K::Integer) {
        ObjTag = integer();
    } else if (name == "WriteRTFMode" && v.kind == K::Ident) {
        const auto it = std::find(std::begin(kWriteModes), std::end(kWriteModes), v.text);
        if (it == std::end(kWriteModes)) return false;
        // "wobBoth" is found at position 2, which is the enum value of that name.
        WriteRTFMode = TRtObjectWriteRTFMode(it - std::begin(kWriteModes));
    } else if (name == "StreamName" && v.kind == K::Text) {
        StreamName = v.text;
    } else if (name == "Extra" && v.kind == K::Text) {
        Extra = v.text;
    } else if (name == "Tag" && v.kind == K::Integer) {
        Tag = integer();
    } else {
        return false;
    }
    return true;
}

void TRtObject::ApplyProperties(const TRtComponentBlock& block) {
    if (!block.objectName.empty()) Name = block.objectName;
    for (const auto& [name, value] : block.properties) {
        if (ReadProperty(name, value)) continue;
        bool handled = false;
        // The base ReadError sets handled, so a property it does not know is skipped. An override
        // that leaves it false makes the whole read fail.
        ReadError("Property " + name + " does not exist", handled);
        if (!handled) throw ERtEngineError(GetEngineMessage(meWrongFormat));
    }
}

void TRtObject::SaveProperties(TStream& stream) {
    // The reference holds the value in use while the object stands in a text; LoadProperties hands
    // the stored one back to it.
    if (Reference()) Extra = Reference()->extra;
    TRtComponentWriter writer(stream, ClassName(), Name);
    WriteProperties(writer);
    writer.Finish();
}

bool TRtObject::LoadProperties(TStream& stream) {
    ApplyProperties(ReadComponentBlock(stream));
    if (Reference()) Reference()->extra = Extra;
    return true;
}

// ---- the object stream

void TRtObject::WriteToStream(TStream& stream) {
    BeforeSave();
    const std::string name = ClassName().substr(0, kMaxStoredClassName);
    StreamWriteValue(stream, kObjectStreamMagic);
    // The length includes the closing 0: "TRtObject" has 9 characters, so 10 is stored and 10
    // bytes follow. The cut to 98 characters keeps the length at 99 at most, below the 100 that
    // ReadObjectStreamHeader refuses.
    StreamWriteValue(stream, static_cast<uint16_t>(name.size() + 1));
    stream.WriteBuffer(name.c_str(), static_cast<int64_t>(name.size() + 1));
    SaveProperties(stream);
    // Zero-filled, so that a type of up to three characters keeps a closing 0, and a linked object
    // writes four zeros to say that no data follows.
    char type[4] = {};
    if (StreamName.empty()) {
        DataType = GetDataType().substr(0, 3);
        std::copy(DataType.begin(), DataType.end(), type);
        stream.WriteBuffer(type, 4);
        SaveData(stream);
        Loaded = true;
    } else {
        stream.WriteBuffer(type, 4);
    }
    AfterSave();
}

// Reads from the start wherever the stream stands and leaves it at the property block. A stream
// that ends too early raises the same error as a wrong magic number, and the name is cut at its
// first 0 byte.
std::string ReadObjectStreamHeader(TStream& stream) {
    try {
        stream.SetPosition(0);
        const uint16_t magic = StreamReadValue<uint16_t>(stream);
        const uint16_t length = StreamReadValue<uint16_t>(stream);
        if (magic != kObjectStreamMagic || length >= 100) throw ERtEngineError(GetEngineMessage(meWrongFormat));
        std::string name(length, '\0');
        if (length > 0) stream.ReadBuffer(name.data(), length);
        return name.substr(0, name.find('\0'));
    } catch (const EReadError&) {
        throw ERtEngineError(GetEngineMessage(meWrongFormat));
    }
}

void TRtObject::ReadAfterHeader(TStream& stream, const std::string& storedClass) {
    if (SameTextAscii(storedClass, ClassName())) {
        LoadProperties(stream);
    } else {
        // The block still has to be read, since that moves the stream on to the data type.
        ReadComponentBlock(stream);  // another class's properties: passed over
    }
    char type[4];
    try {
        stream.ReadBuffer(type, 4);
    } catch (const EReadError&) {
        throw ERtEngineError(GetEngineMessage(meWrongFormat));
    }
    // The search stops at the third byte, so the fourth never becomes part of the type; four zeros
    // give an empty string.
    DataType = std::string(type, std::find(type, type + 3, '\0'));
    if (!DataType.empty()) {
        // DataType is set by now, so LoadData can tell the kind of the bytes from it, as the
        // picture object does.
        LoadData(stream);
        Loaded = true;
    } else if (StreamName.empty()) {
        // With neither embedded data nor a name to ask for, there is nothing left to load.
        Loaded = true;
    } else {
        RequestData(kLoadAfterRead);
    }
}

void TRtObject::ReadFromStream(TStream& stream) {
    BeforeLoad();
    ReadAfterHeader(stream, ReadObjectStreamHeader(stream));
}

void TRtObject::RequestData(int32_t state) {
    // LoadGuard stops a handler that itself causes a request from being entered again. It is
    // released on an exception too, otherwise the data could never be requested later.
    if (StreamName.empty() || Loaded || !OnLoadStream || LoadGuard) return;
    LoadGuard = true;
    bool done = Loaded;
    try {
        OnLoadStream(*this, StreamName, state, done);
    } catch (...) {
        LoadGuard = false;
        throw;
    }
    LoadGuard = false;
    // A handler that leaves done false is asked again at the next request.
    Loaded = done;
}

std::unique_ptr<TRtObject> LoadFromObjStream(TRtRTFText* text, TStream& stream, int32_t& height, int32_t& width,
                                             std::string& objName, int32_t& tag) {
    try {
        const std::string storedClass = ReadObjectStreamHeader(stream);
        if (storedClass.empty()) return nullptr;
        std::unique_ptr<TRtObject> object = CreateObjectByClassName(storedClass);
        // The text comes before the read, because WidthTW below needs it when the width follows
        // the page.
        object->SetOwningText(text);
        object->ReadAfterHeader(stream, storedClass);
        // The results are assigned once the read has succeeded; after a failure the caller's
        // variables keep their values.
        height = object->HeightTW();
        width = object->WidthTW();
        objName = object->ObjName;
        tag = object->ObjTag;
        return object;
    } catch (...) {
        return nullptr;
    }
}

// The copy is written to memory and read back, so it gets what the class stores; caption and
// LaidOut are not among the properties written here and are carried over by hand. Handlers such as
// OnLoadStream are not copied.
std::unique_ptr<TRtObject> TRtObject::Clone() {
    try {
        std::unique_ptr<TRtObject> copy = CreateObjectByClassName(ClassName());
        TMemoryStream stream;
        WriteToStream(stream);
        stream.SetPosition(0);
        copy->SetOwningText(OwningText());
        copy->ReadFromStream(stream);
        copy->SetCaption(GetCaption());
        copy->ObjTag = ObjTag;
        copy->ObjName = ObjName;
        copy->LaidOut = LaidOut;
        copy->WidthTwips = WidthTwips;
        copy->HeightTwips = HeightTwips;
        return copy;
    } catch (...) {
        return nullptr;
    }
}

// ---- files and the clipboard

void TRtObject::SaveToFile(const std::string& fileName) {
    TFileStream file(fileName, FileMode::Create);
    // Set before SaveData, so that an override can go by the extension. The file receives the bare
    // data, without header or properties.
    DataType = ExtensionTag(fileName);
    SaveData(file);
}

void TRtObject::LoadFromFile(const std::string& fileName) {
    if (fileName.empty()) return;
    TFileStream file(fileName, FileMode::OpenRead);
    DataType = ExtensionTag(fileName);
    LoadData(file);
    // A size set by a caller or read from properties wins over the content. Otherwise a PNG 200
    // pixels wide makes the object 200 * 15 = 3000 twips wide, and sizeSet_ stays false, so the
    // next file loaded sets the size anew.
    if (sizeSet_) return;
    WidthTwips = GetContentWidth();
    HeightTwips = GetContentHeight();
    if (Reference()) {
        Reference()->width = WidthTwips;
        Reference()->height = HeightTwips;
    }
}

bool TRtObject::CopyToClipboard() {
    // Stays set just while SaveProperties runs, so that an override can see it; both ways out
    // clear it again.
    StorePicture = true;
    try {
        TMemoryStream stream;
        SaveProperties(stream);
        clipboard::Content content;
        // QByteArray copies the bytes, so the content does not depend on the memory stream.
        const QByteArray bytes(reinterpret_cast<const char*>(stream.Memory()), qsizetype(stream.Size()));
        content.formats.emplace_back(clipboard::PrivateFormatMimeType(kComponentClipboardFormat), bytes);
        clipboard::SetContent(content);
    } catch (...) {
        StorePicture = false;
        return false;
    }
    StorePicture = false;
    return true;
}

void TRtObject::EditCaption() {
    std::string caption = GetCaption();
    if (RtInputQuery && RtInputQuery("Caption", "?", caption)) SetCaption(caption);
}

void TRtObject::SetParentControl(void* control) {
    // A request is ignored without a control, without a new parent or when the parent is already
    // the same. The control is hidden before the parent changes.
    if (!GetControl() || !control || control == ParentControl) return;
    HideControl();
    ParentControl = control;
}

// ---- painting and activation

void TRtObject::PaintTo(gdi::Canvas& canvas, const gdi::Rect& rect) {
    // The former target is kept and put back, so an object can be drawn on another canvas in
    // between without losing its place in the text.
    gdi::Canvas* savedCanvas = PaintCanvas;
    const gdi::Rect savedRect = PaintRect;
    const bool savedElsewhere = PaintingElsewhere;
    PaintCanvas = &canvas;
    PaintRect = rect;
    PaintingElsewhere = true;
    Paint();
    PaintCanvas = savedCanvas;
    PaintRect = savedRect;
    PaintingElsewhere = savedElsewhere;
}

std::unique_ptr<gdi::BitmapCanvas> TRtObject::GetAsBitmap(int32_t& width, int32_t& height) {
    width = height = 0;
    // 1440 twips are 96 pixels, so the default size of 1440 by 720 gives a bitmap of 96 by 48. A
    // side that comes out as 0 pixels gives no bitmap.
    const int32_t w = MulDiv(WidthTwips, 96, 1440);
    const int32_t h = MulDiv(HeightTwips, 96, 1440);
    if (w <= 0 || h <= 0) return nullptr;
    auto bitmap = std::make_unique<gdi::BitmapCanvas>(w, h, 96);
    bitmap->FillRect({0, 0, w, h}, gdi::SolidBrush(gdi::Rgb(255, 255, 255)));
    PaintTo(*bitmap, {0, 0, w, h});
    return bitmap;
}

void TRtObject::Paint() {
    // Objects without a control of their own draw nothing; classes that hold
    // a control or a picture paint themselves.
}

void TRtObject::Select(bool flag) {
    // An object without a reference looks itself up in the text first, since SelectInText and
    // Refresh work by comparing references.
    if (!Reference() && OwningText()) SetReference(OwningText()->ObjRefs().GetObjectRef(this));
    TRtObjectBase::Select(flag);
}

void TRtObject::Activate() {
    RequestData(kLoadOnActivate);
    TRtObjectBase::Select(false);
    // The control appears only with a parent window and a screen rectangle that could be updated.
    // ControlShown is set first, so DoChange already holds back Changed while ShowControl runs.
    if (ParentControl && UpdateScreenRect()) {
        ControlShown = true;
        ShowControl();
    }
}

void TRtObject::SelectInText() {
    if (!Reference()) return;
    RequestData(kLoadOnSelect);
    TRtRTFText* text = OwningText();
    // Acts as a switch: an object that is already the selected one is deselected. Without a text
    // it is always selected.
    TRtObjectBase::Select(!text || text->SelectedObjectRef != Reference());
    Changed();
}

void TRtObject::PaintWithFont() {
    TRtRTFText* text = OwningText();
    if (text && PaintCanvas) {
        text->PrepareCanvas();
        const int32_t size = FontSize > 0 ? FontSize : 10;
        const int32_t resolution = text->Printing ? text->PrintResolution : text->Header().LayoutResY;
        gdi::LogFont font = Font;
        // A negative height asks for the character height rather than the cell height. 10 points
        // at 96 pixels per inch give 960 / 72, so -13.
        font.height = -MulDiv(size, resolution, 72);
        PaintCanvas->SetFont(font);
    }
    Paint();
}

void TRtObject::Refresh() {
    if (RefreshRunning) return;
    TRtRTFText* text = OwningText();
    // Only the object being edited is left out of the full repaint, and not while printing or when
    // all objects are to be painted; its rectangle is still updated.
    const bool full = !text || text->Printing || text->EditingObject != this || text->PaintAllObjects;
    if (!full) {
        UpdatePaintRect();
        return;
    }
    // Set before the data is requested, so that a handler which causes a repaint does not start a
    // second one inside this one.
    RefreshRunning = true;
    RequestData(kLoadBeforePaint);
    if (UpdatePaintRect()) {
        const bool selected = text && Reference() && text->SelectedObjectRef == Reference();
        // A selected object on screen is drawn with its selection on top. Printing and buffered
        // painting draw it plain, and otherwise the text draws it with its frame. Without a text
        // none of the three applies.
        if (selected && !text->Printing && !text->FramePaintMode) {
            PaintWithFont();
            if (text) text->PaintObjectSelection(this);
        } else if (text && (text->Printing || text->BufferedPaintMode)) {
            PaintWithFont();
        } else if (text) {
            text->PaintObjectWithFrame(this);
        }
    }
    RefreshRunning = false;
    Refreshed = true;
}
