// TRtRtfReader: pictures.
#include "richtext/formats/RtRtfReader.h"
#include "richtext/formats/RtRtfKeywords.h"

#include "foundation/Codepage1252.h"
#include "foundation/Stream.h"
#include "platform/gdi/WmfPlaceableHeader.h"
#include "richtext/model/RtOImageObject.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObject.h"
#include "richtext/model/RtObjectClasses.h"
#include "richtext/model/RtRTFText.h"

#include <algorithm>
#include <cctype>

namespace {

// File extensions of the picture kinds, for the object class registry.
constexpr const char* kPictureExtensions[] = {".BMP", ".PNG", ".JPG", ".EMF", ".WMF"};
constexpr int32_t kMetafileKind = 4;  // \wmetafile

// Picture sizes are taken up to 100 inches.
constexpr int32_t kMaxPictureTwips = 144000;
constexpr int32_t kLinkedPictureTwips = 1440;

}  // namespace

void TRtRtfReader::BeginPicture() {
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

void TRtRtfReader::BeginPictureFile() {
    if (State.destination != TDestination::Picture) picture_ = {};
    picture_.fileName.clear();
    State.destination = TDestination::PictureFile;
}

bool TRtRtfReader::PictureAction(int32_t action, int32_t value) {
    if (State.destination != TDestination::Picture && State.destination != TDestination::PictureFile) return false;
    const int32_t size = std::clamp(value, 0, kMaxPictureTwips);
    switch (action) {
    case 57: picture_.kind = kMetafileKind; break;
    case 58: picture_.kind = std::clamp(value, 0, 3); break;
    case 59: picture_.width = size; break;
    case 60: picture_.height = size; break;
    case 61: picture_.goalWidth = size; break;
    case 62: picture_.goalHeight = size; break;
    case 74: picture_.scaleX = std::max(value, 1); break;
    case 85: picture_.anchor = uint8_t(std::clamp(value, 0, 2)); break;
    case 86: picture_.x = std::clamp(value, -kMaxPictureTwips, kMaxPictureTwips); break;
    case 87: picture_.y = std::clamp(value, -kMaxPictureTwips, kMaxPictureTwips); break;
    case 115: picture_.wrap = uint8_t(std::clamp(value, 0, 3)); break;
    case 75: picture_.scaleY = std::max(value, 1); break;
    default: return false;
    }
    return true;
}

void TRtRtfReader::LinkPicture(const std::string& fileName, int32_t width, int32_t height) {
    if (!Text->IsAttrMode() || State.destination == TDestination::Skip) return;
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || fileName.find_first_of("/\\", dot) != std::string::npos) return;
    std::string extension = UpperAscii(fileName.substr(dot));
    if (extension == ".JPEG") extension = ".JPG";
    std::unique_ptr<TRtObject> object = CreateObjectForExtension(extension);
    if (!object) return;
    if (auto* image = dynamic_cast<TRtOImageObject*>(object.get())) image->FileExt = extension;
    object->StreamName = fileName;
    object->Loaded = false;
    // A size in the text stays when the picture is loaded; without one the
    // picture takes an inch square until then, and its own size after.
    if (width > 0 && height > 0) {
        object->SetWidthTW(width);
        object->SetHeightTW(height);
    } else {
        object->WidthTwips = kLinkedPictureTwips;
        object->HeightTwips = kLinkedPictureTwips;
    }
    TTextObj* reference = Text->ObjRefs().AddObject(object.get());
    reference->width = object->WidthTwips;
    reference->height = object->HeightTwips;
    object.release();
    TAttr attr = State.attr;
    attr.style |= afsIsObject;
    attr.reference = ReferenceId(reference);
    StoreWithAttr(kObjectChar, attr);
}

TTextObj* TRtRtfReader::ReferenceForObject(std::unique_ptr<TRtObject> object) {
    TRtObjReferenceList& refs = Text->ObjRefs();
    if (object->ObjName.empty()) return refs.AddObject(object.release());
    if (!namedObjects_) {
        namedObjects_.emplace();
        for (TRtListItem* i = refs.FirstItem(); i; i = i->next) {
            TRtObjectBase* other = static_cast<TRtObjReferenceItem*>(i)->obj.object;
            const auto* known = dynamic_cast<const TRtObject*>(other);
            if (known && !known->ObjName.empty()) namedObjects_->try_emplace(LowerAscii(known->ObjName), other);
        }
    }
    // An object of a name already in the text is that object again.
    const auto [found, added] = namedObjects_->try_emplace(LowerAscii(object->ObjName), object.get());
    if (added) return refs.AddObject(object.release());
    TTextObj* shared = refs.AddObject(nullptr);
    shared->object = found->second;
    return shared;
}

void TRtRtfReader::EndEngineObject(TPictureRead& picture) {
    if (picture.bytes.empty() || picture.tooLarge || !Text->IsAttrMode()) return;
    TMemoryStream stream(std::move(picture.bytes));
    int32_t height = 0;
    int32_t width = 0;
    std::string name;
    int32_t tag = 0;
    // An object whose stream cannot be read is dropped; reading goes on.
    std::unique_ptr<TRtObject> object = LoadFromObjStream(Text, stream, height, width, name, tag);
    if (!object) return;
    // The size stored with the object, 0 included (the writer stores its
    // reference's size, whatever it is), not one it takes from the page.
    const bool sizeStored = object->SizeSet();
    if (sizeStored) {
        width = object->WidthTwips;
        height = object->HeightTwips;
    }
    TTextObj* reference = ReferenceForObject(std::move(object));
    // A size the stream leaves open is that of the object the reference
    // shows, which is written with it: an object of its name read before
    // may follow the page where this stream's would not.
    if (const auto* shown = dynamic_cast<const TRtObject*>(reference->object); shown && !sizeStored) {
        width = shown->WidthTW();
        height = shown->HeightTW();
    }
    reference->width = PictureTwips(width);
    reference->height = PictureTwips(height);
    PlaceReference(*reference, picture);
    TAttr attr = State.attr;
    attr.style |= afsIsObject;
    attr.reference = ReferenceId(reference);
    StoreWithAttr(kObjectChar, attr);
    skipNextPicture_ = true;
}

void TRtRtfReader::PlaceReference(TTextObj& reference, const TPictureRead& picture) {
    reference.kind = picture.anchor == 1 ? tokParRelative : picture.anchor == 2 ? tokPageRelative : tokInFlow;
    reference.x = picture.x;
    reference.y = picture.y;
    reference.wrap = picture.wrap;
}

int32_t TRtRtfReader::PictureTwips(int64_t twips) { return int32_t(std::clamp<int64_t>(twips, 0, kMaxPictureTwips)); }

int32_t TRtRtfReader::ScaledGoal(int32_t goal, int32_t scale) {
    // A size given stays one: scaled down it keeps at least a twip.
    if (goal <= 0) return 0;
    return std::max(1, PictureTwips(int64_t(goal) * scale / 100));
}

void TRtRtfReader::AddPlaceableHeader(TPictureRead& picture) {
    // RTF holds a metafile without the header a WMF file has. Its box is the
    // metafile's window, else the size the text gives in twips (\picw and
    // \pich are hundredths of a millimetre).
    const auto twips = [](int32_t goal, int32_t size) { return goal > 0 ? goal : int32_t(int64_t(size) * 1440 / 2540); };
    picture.bytes = gdi::wmf::WithPlaceableHeader(picture.bytes, twips(picture.goalWidth, picture.width),
                                                  twips(picture.goalHeight, picture.height));
}

void TRtRtfReader::EndPicture() {
    TPictureRead picture = std::move(picture_);
    picture_ = {};
    if (State.deleted) return;  // a picture a tracked revision took out
    if (!picture.fileName.empty() && picture.bytes.empty()) {
        std::string name = picture.fileName;
        std::erase(name, '"');
        LinkPicture(name, ScaledGoal(picture.goalWidth, picture.scaleX), ScaledGoal(picture.goalHeight, picture.scaleY));
        return;
    }
    if (picture.engineObject) {
        EndEngineObject(picture);
        return;
    }
    if (picture.background) {
        // Only a text read as a whole takes a background picture.
        const bool wanted = Text->BackgroundLoadFromFile || Text->LoadingForUndo;
        if (IntoEmptyText && wanted && !picture.bytes.empty() && !picture.tooLarge) {
            Header->BackgroundPicture = std::make_shared<const std::vector<uint8_t>>(std::move(picture.bytes));
        }
        return;
    }
    // Every decoded byte belongs to the picture, the last ones included.
    if (picture.bytes.empty() || picture.tooLarge || !Text->IsAttrMode()) return;
    std::unique_ptr<TRtObject> object;
    try {
        object = CreateObjectForExtension(kPictureExtensions[picture.kind]);
        if (!object) return;  // no picture class for the kind: the picture is dropped
        if (auto* image = dynamic_cast<TRtOImageObject*>(object.get())) image->FileExt = kPictureExtensions[picture.kind];
        if (picture.kind == kMetafileKind) AddPlaceableHeader(picture);
        TMemoryStream data(std::move(picture.bytes));
        object->LoadData(data);
    } catch (...) {
        return;  // a picture that cannot be read is dropped; reading goes on
    }
    // The size the text gives, else that of the shape that holds it, else
    // the picture's own now that it is loaded.
    if (picture.goalWidth > 0 && picture.goalHeight > 0) {
        object->WidthTwips = ScaledGoal(picture.goalWidth, picture.scaleX);
        object->HeightTwips = ScaledGoal(picture.goalHeight, picture.scaleY);
    } else if (picture.shapeWidth > 0 && picture.shapeHeight > 0) {
        object->WidthTwips = PictureTwips(picture.shapeWidth);
        object->HeightTwips = PictureTwips(picture.shapeHeight);
    } else {
        object->WidthTwips = PictureTwips(object->GetContentWidth());
        object->HeightTwips = PictureTwips(object->GetContentHeight());
    }
    const int32_t width = object->WidthTwips;
    const int32_t height = object->HeightTwips;
    TTextObj* reference = Text->ObjRefs().AddObject(object.release());
    reference->width = width;
    reference->height = height;
    PlaceReference(*reference, picture);
    if (picture.shaped) shape_.pictureId = ReferenceId(reference);
    TAttr attr = State.attr;
    attr.style |= afsIsObject;
    attr.reference = ReferenceId(reference);
    StoreWithAttr(kObjectChar, attr);
}

// ---- shapes

bool TRtRtfReader::InShape() const {
    return State.destination == TDestination::ShapeInstruction ||
           State.destination == TDestination::ShapePropertyName || State.destination == TDestination::ShapeValue;
}

void TRtRtfReader::BeginShapeInstruction() {
    // A shape of a group of shapes puts its text where the group stands.
    if (InShape()) {
        shape_ = {shape_.textDestination, {}, 0, 0, 0, 0, shape_.contentRead};
        State.destination = TDestination::ShapeInstruction;
        return;
    }
    const TDestination from = State.destination;
    if (from != TDestination::Body && from != TDestination::FieldResult && from != TDestination::HeaderFooter) {
        State.destination = TDestination::Skip;
        return;
    }
    shape_ = {};
    shape_.textDestination = from;
    State.destination = TDestination::ShapeInstruction;
}

void TRtRtfReader::BeginShapeResult() {
    // Without its picture or text the shape's result is read as text.
    if (std::exchange(shape_.contentRead, false)) State.destination = TDestination::Skip;
}

bool TRtRtfReader::ShapeWord(const std::string& word, int32_t value) {
    if (!InShape()) return false;
    const int32_t place = std::clamp(value, -kMaxPictureTwips, kMaxPictureTwips);
    if (word == "sn") {
        State.destination = TDestination::ShapePropertyName;
        shape_.property.clear();
    } else if (word == "sv" && shape_.property == "gtextUNICODE") {
        BeginShapeText();
    } else if (word == "sv") {
        State.destination = TDestination::ShapeValue;
        if (shape_.property == "posrelh") shape_.horizontalFrom = 0;
        if (shape_.property == "posrelv") shape_.verticalFrom = 0;
    } else if (word == "shptxt") {
        State.destination = shape_.textDestination;
        shape_.contentRead = true;
        // The box's paragraphs stand between those of the text around it.
        if (ParChars > 0) DoAction(25, 0);  // par
    } else if (word == "shpleft") {
        shape_.left = place;
    } else if (word == "shptop") {
        shape_.top = place;
    } else if (word == "shpright") {
        shape_.right = place;
    } else if (word == "shpbottom") {
        shape_.bottom = place;
    } else if (word == "pict" && State.destination == TDestination::ShapeValue && shape_.property == "pib") {
        BeginPicture();
        picture_.shapeWidth = shape_.right - shape_.left;
        picture_.shapeHeight = shape_.bottom - shape_.top;
        picture_.shaped = true;
        shape_.contentRead = true;
    } else if (word == "shpwr") {
        shape_.wrap = std::max(0, value);
    } else if (word == "shpwrk") {
        shape_.wrapSide = value;
    } else if (word == "shpbxmargin" || word == "shpbxpage" || word == "shpbxcolumn") {
        shape_.horizontalFrom = word == "shpbxmargin" ? 0 : word == "shpbxpage" ? 1 : 2;
    } else if (word == "shpbymargin" || word == "shpbypage" || word == "shpbypara") {
        shape_.verticalFrom = word == "shpbymargin" ? 0 : word == "shpbypage" ? 1 : 2;
    } else if (word == "shpinst" || word == "*") {
        return false;
    } else if (const TRtfKeyword* keyword = FindRtfKeyword(word); keyword && keyword->kind == TRtfWordKind::Destination) {
        // A group of other words (a fill picture, say) is none of the shape's text.
        State.destination = TDestination::Skip;
    }
    return true;
}

void TRtRtfReader::BeginShapeText() {
    State.destination = shape_.textDestination;
    shape_.contentRead = true;
    shape_.textDepth = Groups.size();
    // The text stands between the paragraphs of the text around it.
    if (ParChars > 0) DoAction(25, 0);  // par
}

void TRtRtfReader::BreakAfterShapeText() {
    const bool text = State.destination == TDestination::Body || State.destination == TDestination::HeaderFooter ||
                      State.destination == TDestination::FieldResult;
    if (!text || !std::exchange(shapeTextEnded_, false)) return;
    DoAction(25, 0);  // par
}

void TRtRtfReader::ShapeValueChar(char ch) {
    // Where the shape's place is measured from, when the words give it no other.
    int32_t* from = shape_.property == "posrelh" ? &shape_.horizontalFrom
                    : shape_.property == "posrelv" ? &shape_.verticalFrom
                                                   : nullptr;
    if (from && ch >= '0' && ch <= '9') *from = std::min(*from * 10 + (ch - '0'), 1000);
}

void TRtRtfReader::EndShapeInstruction() {
    TTextObj* reference = Text->ObjRefs().GetItem(std::exchange(shape_.pictureId, 0));
    if (!reference || shape_.wrap < 0 || reference->kind != tokInFlow) return;
    // The engine places it from its paragraph's top and the margin: a place
    // measured from the page's edge loses the margin, one from the page's or
    // margin's top is at the paragraph's top.
    constexpr int32_t kFromPage = 1;
    constexpr int32_t kFromParagraph = 2;
    const int32_t left = shape_.horizontalFrom == kFromPage ? shape_.left - Page.left : shape_.left;
    reference->kind = tokParRelative;
    reference->x = std::clamp(left, -kMaxPictureTwips, kMaxPictureTwips);
    reference->y = shape_.verticalFrom >= kFromParagraph ? shape_.top : 0;
    // \shpwr: 1 above and below, 2 around, 3 none (the text runs under it), 4 tight, 5 through;
    // \shpwrk: 1 the text on its left only, 2 on its right only. The engine's
    // wrappings: 0 beside it on the side with room, 1 at its right, 2 at its left, 3 none.
    constexpr int32_t kWrapNone = 3;
    reference->wrap = shape_.wrap == kWrapNone ? 3 : shape_.wrapSide == 1 ? 2 : shape_.wrapSide == 2 ? 1 : 0;
}
