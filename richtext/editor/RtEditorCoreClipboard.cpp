// Embedded objects and pictures on the clipboard. A selected object goes
// out as its object stream (for editors of this program), as a PNG picture
// when it is a picture (for any program) and as RTF; coming in, an object
// stream is put in as the object, and a picture from another program as a
// picture object at its own size, fitted into the page's text area.
// Every read is bounded: data beyond the picture limit counts as missing.
#include "richtext/editor/RtEditorCore.h"

#include "foundation/Exceptions.h"
#include "foundation/Stream.h"
#include "richtext/layout/RtObjectEnv.h"
#include "richtext/model/RtOPictureObject.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObject.h"

#include <QtCore/QBuffer>
#include <QtCore/QMimeData>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

const char* const kObjectMimeType = "application/x-zorbit-rtobject";

namespace {

constexpr qint64 kMaxClipboardObjectBytes = TRtOPictureObject::kMaxPictureBytes;
// A picture of more pixels is not taken (nor decoded to be given out).
constexpr qint64 kMaxClipboardPicturePixels = 40'000'000;

QByteArray BoundedClipboardBytes(const QMimeData& data, const QString& type) {
    if (!data.hasFormat(type)) return {};
    QByteArray bytes = data.data(type);
    if (bytes.size() > kMaxClipboardObjectBytes) return {};
    return bytes;
}

bool PictureSizeAllowed(QSize size) {
    return size.isValid() && !size.isEmpty() && qint64{size.width()} * size.height() <= kMaxClipboardPicturePixels;
}

// Decodes picture bytes whose size is within the limit; null otherwise.
QImage DecodeClipboardPicture(const QByteArray& bytes, QByteArray* format = nullptr) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead() || !PictureSizeAllowed(reader.size())) return {};
    if (format) *format = reader.format();
    return reader.read();
}

QByteArray PngBytes(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return png;
}

// A picture from the data: PNG and JPEG keep their bytes, other kinds and
// pictures held only as images are written as PNG.
bool ClipboardPicture(const QMimeData& data, TRtGraphic& graphic) {
    for (const QString& type : data.formats()) {
        if (!type.startsWith(QStringLiteral("image/"))) continue;
        const QByteArray bytes = BoundedClipboardBytes(data, type);
        QByteArray format;
        const QImage image = bytes.isEmpty() ? QImage() : DecodeClipboardPicture(bytes, &format);
        if (image.isNull()) continue;
        const bool kept = format == "png" || format == "jpeg";
        const QByteArray stored = kept ? bytes : PngBytes(image);
        graphic.bytes.assign(stored.begin(), stored.end());
        graphic.extension = format == "jpeg" ? ".JPG" : ".PNG";
        return !stored.isEmpty();
    }
    if (!data.hasImage()) return false;
    const QImage image = qvariant_cast<QImage>(data.imageData());
    if (image.isNull() || !PictureSizeAllowed(image.size())) return false;
    const QByteArray png = PngBytes(image);
    graphic.bytes.assign(png.begin(), png.end());
    graphic.extension = ".PNG";
    return !png.isEmpty();
}

}  // namespace

TRtObject* TRtEditorCore::SelectedObject() const {
    const TTextObj* reference = text_->SelectedObjectRef;
    const bool textSelected = text_->SelStart.IsSet() && text_->SelEnd.IsSet();
    if (!reference || textSelected) return nullptr;
    return dynamic_cast<TRtObject*>(reference->object);
}

std::unique_ptr<QMimeData> TRtEditorCore::CopyObjectToMime(TRtObject& object) {
    auto data = std::make_unique<QMimeData>();
    try {
        TMemoryStream stream;
        object.WriteToStream(stream);
        if (stream.Size() <= kMaxClipboardObjectBytes) {
            const QByteArray bytes(reinterpret_cast<const char*>(stream.Memory()), qsizetype(stream.Size()));
            data->setData(QString::fromLatin1(kObjectMimeType), bytes);
        }
    } catch (const Exception&) {
        // An object that cannot be written is given out as picture and RTF only.
    }
    if (auto* picture = dynamic_cast<TRtOPictureObject*>(&object)) {
        const std::vector<uint8_t>& own = picture->Bytes();
        const QByteArray bytes(reinterpret_cast<const char*>(own.data()), qsizetype(own.size()));
        QByteArray format;
        const QImage image = DecodeClipboardPicture(bytes, &format);
        if (!image.isNull()) {
            data->setData(QStringLiteral("image/png"), format == "png" ? bytes : PngBytes(image));
            data->setImageData(image);
        }
    }
    if (!(ClipboardOptions & rtcoDontCopyRTF)) {
        const TRtPosition start = text_->SelStart;
        const TRtPosition end = text_->SelEnd;
        text_->SelectObjectChars(&object, true, true);
        const std::string rtf = text_->SelStart.IsSet() ? SelectionIn("RTF") : std::string();
        text_->SelStart = start;
        text_->SelEnd = end;
        if (!rtf.empty()) {
            const QByteArray bytes(rtf.data(), qsizetype(rtf.size()));
            data->setData(QString::fromLatin1(kRtfMimeType), bytes);
            data->setData(QString::fromLatin1(kRtfMimeTypeAlt), bytes);
        }
    }
    return data;
}

bool TRtEditorCore::OffersObjectOrPicture(const QMimeData& data) {
    if (data.hasImage() || data.hasFormat(QString::fromLatin1(kObjectMimeType))) return true;
    const QStringList formats = data.formats();
    return std::any_of(formats.begin(), formats.end(),
                       [](const QString& type) { return type.startsWith(QStringLiteral("image/")); });
}

std::unique_ptr<TRtObject> TRtEditorCore::ObjectFromMime(const QMimeData& data) {
    if (!text_->ObjectEnv) return nullptr;
    const QByteArray bytes = BoundedClipboardBytes(data, QString::fromLatin1(kObjectMimeType));
    if (bytes.isEmpty()) return nullptr;
    TMemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    int32_t height = 0, width = 0, tag = 0;
    std::string name;
    try {
        return LoadFromObjStream(text_.get(), stream, height, width, name, tag);
    } catch (const Exception&) {
        return nullptr;  // a damaged stream is no object
    }
}

std::unique_ptr<TRtObject> TRtEditorCore::PictureFromMime(const QMimeData& data) const {
    if (!text_->ObjectEnv || (ClipboardOptions & rtcoDontPasteGraphics)) return nullptr;
    TRtGraphic graphic;
    if (!ClipboardPicture(data, graphic)) return nullptr;
    try {
        return TRtObjectEnv::WrapGraphic(graphic, text_->ScreenResolution);
    } catch (const Exception&) {
        return nullptr;  // no picture class for the kind
    }
}

bool TRtEditorCore::InsertPastedObject(std::unique_ptr<TRtObject> object) {
    return object && text_->ObjectEnv && text_->ObjectEnv->InsertObject(std::move(object)) != 0;
}
