/*
 * Moves figures between a design and the system clipboard, and renders the selection as a bitmap
 * or a metafile. Copying writes the selected figures as element records under a private format and
 * puts a bitmap of them beside it. Pasting prefers those records, which become editable figures
 * again, and turns to a metafile or raster picture when the private format is not offered. A
 * picture passes through a replaceable maker function, is fitted to the label and centred on it.
 * The paste functions return the number of figures added, so 0 means that the design gained none.
 */
#include "design/FigureClipboard.h"

#include "design/EinzelEtikett.h"
#include "design/ShapeNotices.h"
#include "document/ChildBase.h"
#include "document/Etikett.h"
#include "document/EtikettFiler.h"
#include "figures/Bild32.h"
#include "figures/Figure.h"
#include "figures/FigureFactory.h"
#include "foundation/ExportCanvas.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/Localizer.h"
#include "pictures/QDXRotate90DIB.h"
#include "pictures/ZRMetaFile.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"
#include "platform/imaging/Dib.h"

#include <utility>

namespace {

// Metafile pictures of other programs, in the order they are preferred.
const QStringList& MetafileMimeTypes() {
    static const QStringList types = {QStringLiteral("image/x-emf"), QStringLiteral("image/emf"),
                                      QStringLiteral("image/x-wmf"), QStringLiteral("image/wmf")};
    return types;
}

// The maker in use, held in a function-local static that is set up on first call. It is returned
// by reference so that SetPictureFigureMaker can assign to it.
TPictureFigureMaker& PictureMaker() {
    static TPictureFigureMaker maker = MakePictureFigure;
    return maker;
}

// Warns the user itself when nothing is selected, so a caller only has to stop. CopyToClipboard
// asks before it serializes or renders anything, which keeps the warning to one message.
bool HasSelection(TEinzelEtikett& design) {
    if (design.SelectedCount() > 0) return true;
    design.GetOwner().ShowWarning(LocalizedText("IDS_NOCOPYELEMENT"));
    return false;
}

// The selection drawn on an export canvas sized to its extent.
void RenderSelection(TEinzelEtikett& design, TExportCanvas& target, const TRect& extent) {
    target.PlaceExtent(extent);
    design.ExportSelection(target);
}

bool FitsPictureLimit(const TRect& extent) {
    // The product is taken in 64 bits: an extent of 50000 by 50000 gives 50002 * 50002 =
    // 2500200004, which a 32-bit integer cannot hold.
    return int64_t{extent.Width() + 2} * (extent.Height() + 2) <= kMaxClipboardPicturePixels;
}

// What the clipboard offers of a picture from another program.
bool TakeClipboardPicture(TClipboardPicture& picture) {
    // A type that is offered but delivers no bytes does not end the search; the next type is
    // tried, and after the last one the raster image.
    for (const QString& type : MetafileMimeTypes())
        if (clipboard::Data(type, kMaxFigureClipboardBytes, picture.MetafileBytes) && !picture.MetafileBytes.isEmpty())
            return true;
    picture.Image = clipboard::Image(kMaxClipboardPicturePixels);
    return !picture.Image.isNull();
}

// Looks only at what is offered and reads no data, so a paste can still come to nothing after this
// returned true.
bool ClipboardOffersPicture() {
    if (clipboard::HasImage()) return true;
    for (const QString& type : MetafileMimeTypes())
        if (clipboard::HasFormat(type)) return true;
    return false;
}

}  // namespace

QString FigureClipboardMimeType() {
    return clipboard::PrivateFormatMimeType(QString::fromLatin1(kFigureClipboardFormat));
}

// ---- copying

QByteArray SelectionElementBytes(TEinzelEtikett& design) {
    TMemoryStream stream;
    TEtikettFiler filer;
    filer.Stream = &stream;
    filer.CurrentDesign = &design;
    filer.CurrentFields = &design.FieldList;
    design.SaveSelectedFigures(filer);
    // The end code closes the records; PasteElementBytes stops reading when it meets it.
    filer.WriteRawByte(ecEnd);
    // The byte array takes its own copy, because the stream's memory goes away with the function.
    return QByteArray(reinterpret_cast<const char*>(stream.Memory()), static_cast<qsizetype>(stream.Size()));
}

bool CopyToClipboard(TEinzelEtikett& design) {
    if (!HasSelection(design)) return false;
    clipboard::Content content;
    content.formats.emplace_back(FigureClipboardMimeType(), SelectionElementBytes(design));
    // The private format goes on the clipboard also when the picture fails.
    try {
        content.image = RenderSelectionBitmap(design);
    } catch (const std::exception&) {
        content.image = QImage();
    }
    clipboard::SetContent(content);
    return true;
}

QImage RenderSelectionBitmap(TEinzelEtikett& design) {
    if (!HasSelection(design)) return {};
    gdi::BitmapCanvas bitmap;
    TExportBMPCanvas target(bitmap);
    const TRect extent = design.GetSelectionExtentOn(target.ScaleCanvas());
    // Checked before anything is drawn. A selection that is too large gives a null image, and
    // CopyToClipboard then still delivers the private format.
    if (!FitsPictureLimit(extent)) return {};
    RenderSelection(design, target, extent);
    // copy() makes a deep copy, so the image does not depend on the local canvas that is destroyed
    // here.
    return bitmap.bitmap().image().copy();
}

namespace {

// The selection on a metafile export canvas; nothing (after the warning)
// without a selection.
void RenderSelectionInto(TEinzelEtikett& design, TExportWMFCanvas& target) {
    if (HasSelection(design)) RenderSelection(design, target, design.GetSelectionExtentOn(target.ScaleCanvas()));
}

}  // namespace

std::unique_ptr<gdi::Metafile> RenderSelectionMetafile(TEinzelEtikett& design) {
    auto metafile = std::make_unique<gdi::Metafile>();
    {
        // The inner block destroys the canvas before the metafile is handed out, so nothing is
        // still attached to it when the caller gets it.
        TExportWMFCanvas target(*metafile);
        RenderSelectionInto(design, target);
    }
    return metafile;
}

bool SaveSelectionAsMetafile(TEinzelEtikett& design, const QString& fileName) {
    gdi::Metafile metafile;
    TExportWMFCanvas target(metafile);
    RenderSelectionInto(design, target);
    target.SaveToFile(fileName);
    return true;
}

// ---- pasting

bool CanPasteFromClipboard() {
    if (clipboard::HasFormat(FigureClipboardMimeType())) return true;
    return ClipboardOffersPicture();
}

int32_t PasteFromClipboard(TEinzelEtikett& design) {
    const QString privateType = FigureClipboardMimeType();
    if (clipboard::HasFormat(privateType)) {
        QByteArray bytes;
        // Private data that is offered but cannot be read ends the paste with an error; there is
        // no fall back to the picture.
        if (!clipboard::Data(privateType, kMaxFigureClipboardBytes, bytes)) {
            design.GetOwner().ShowError(LocalizedText("IDS_CANNOTPASTE"));
            return 0;
        }
        return PasteElementBytes(design, bytes);
    }
    TClipboardPicture picture;
    if (!TakeClipboardPicture(picture)) return 0;
    return PastePicture(design, picture);
}

int32_t PasteElementBytes(TEinzelEtikett& design, const QByteArray& bytes) {
    TMemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    TEtikettFiler filer;
    filer.Stream = &stream;
    filer.CurrentFields = &design.FieldList;
    const TShapeNotices notices;
    design.DeselectAll();
    // The count before reading is the index of the first pasted figure: with 5 figures in the
    // design and 3 pasted, the selection later starts at index 5. This relies on new figures going
    // to the end of the list.
    const int32_t first = design.FigureCount();
    int32_t added = 0;
    try {
        // Data that ends after a whole record, without its 0 byte, ends there.
        while (stream.Remaining() > 0) {
            std::unique_ptr<TFigure> figure;
            const uint8_t code = ReadFigureElement(filer, &design.GetOwner(), figure);
            // A record can be read without yielding a figure; it is not counted and reading goes
            // on.
            if (figure) {
                design.AddFigure(std::move(figure), false)->Invalidate();
                ++added;
            }
            if (code == ecEnd) break;
        }
    } catch (const EReadError&) {
        // Figures read before the error stay in the design and are selected and counted below.
        design.GetOwner().ShowError(LocalizedText("IDS_CANNOTPASTE"));
    }
    // What was pasted is selected as one change, also after damaged data.
    if (added > 0) design.SelectFiguresFrom(first);
    // The damage text is passed only if the filer counted wrong tags; otherwise the first text is
    // empty.
    notices.ReportWith(filer.WrongTags > 0 ? LocalizedText("IDS_DAMAGEDPASTE") + u' ' +
                                                 LocalizedFormat("IDS_SKIPPEDPLACES", {filer.WrongTags})
                                           : QString(),
                       LocalizedText("IDS_SHAPENOTICESPASTE"));
    design.SetHandlesVisible(1);
    if (added > 0) design.SetModified(true);
    return added;
}

// Builds the figure from the metafile bytes if there are any, otherwise from the image. Throws
// when neither gives a usable picture, which PastePicture turns into an error message.
TPastedPicture MakePictureFigure(TChildBase& owner, const TClipboardPicture& picture) {
    auto figure = std::make_unique<TBild32>(&owner);
    if (!picture.MetafileBytes.isEmpty()) {
        TMemoryStream stream(std::vector<uint8_t>(picture.MetafileBytes.begin(), picture.MetafileBytes.end()));
        figure->MetaFile->LoadFromStream(stream, stream.Size());
        if (figure->MetaFile->IsEmpty()) throw Exception(LocalizedText("IDS_CANNOTPASTE"));
        figure->PictureKind = TBild32::kPictureMetafile;
    } else {
        // Only an image with an alpha channel needs 32 bits per pixel; others are stored with 24.
        const bool alpha = picture.Image.hasAlphaChannel();
        imaging::DibHandle dib = imaging::DIBFromBitmap(gdi::Bitmap(picture.Image), alpha ? 32 : 24);
        if (!dib) throw Exception(LocalizedText("IDS_CANNOTPASTE"));
        figure->DIB->SetDIB(std::move(dib));
        figure->PictureKind = TBild32::kPictureRaster;
    }
    TPastedPicture made;
    // The size has to be read before the figure is moved into the result, as the local pointer is
    // null afterwards.
    made.PixelWidth = figure->PictureWidth();
    made.PixelHeight = figure->PictureHeight();
    made.Figure = std::move(figure);
    return made;
}

void SetPictureFigureMaker(TPictureFigureMaker maker) {
    // An empty function restores MakePictureFigure, so the stored maker can be called without a
    // test.
    PictureMaker() = maker ? std::move(maker) : TPictureFigureMaker(MakePictureFigure);
}

int32_t PastePicture(TEinzelEtikett& design, const TClipboardPicture& picture) {
    const TPictureFigureMaker& maker = PictureMaker();
    TChildBase& owner = design.GetOwner();
    TPastedPicture made;
    try {
        made = maker(owner, picture);
    } catch (const std::exception&) {
        owner.ShowError(LocalizedText("IDS_CANNOTPASTE"));
        return 0;
    }
    // A maker may return no figure without throwing; the paste then ends without a message and
    // leaves the design unchanged.
    if (!made.Figure) return 0;
    const TEtikett& sheet = owner.GetEtikett();
    const TFloatPoint centre = LabelCentre(sheet);
    double width = made.PixelWidth, height = made.PixelHeight;
    FitToLabel(sheet, owner.GetViewScaleCanvas(), width, height);
    TFigure& figure = *made.Figure;
    figure.SetCenterX(centre.X);
    figure.SetCenterY(centre.Y);
    figure.SetWidth(width);
    figure.SetHeight(height);
    design.SetModified(true);
    // Ownership passes to the design here, after size and position are set. From now on the figure
    // is reached through the returned pointer, since made.Figure has been moved from.
    TFigure* pasted = design.AddFigure(std::move(made.Figure), true);
    pasted->Invalidate();
    design.SetHandlesVisible(1);
    return 1;
}

// ---- placing pictures

TFloatPoint LabelCentre(const TEtikett& sheet) {
    float w = sheet.LabelWidth, h = sheet.LabelHeight;
    // Orientation 1 swaps the sides: a label 100 wide and 50 high becomes 50 by 100, with its
    // centre at (25, 50).
    if (sheet.Orientation == 1) std::swap(w, h);
    return {w / 2, h / 2};
}

// Width and height come in as pixels and go out in millimetres, fitted against 90 percent of the
// label as it is oriented. For a label of 100 by 50 the limits are 90 and 45.
void FitToLabel(const TEtikett& sheet, const TCustomScaler& view, double& width, double& height) {
    double w = sheet.LabelWidth, h = sheet.LabelHeight;
    if (sheet.Orientation == 1) std::swap(w, h);
    // The cast drops any fraction of a pixel before the conversion.
    width = view.PixelToMM(static_cast<int32_t>(width));
    height = view.PixelToMM(static_cast<int32_t>(height));
    FitSizeIntoFloat(width, height, 0.9 * w, 0.9 * h);
}
