/*
 * Draws, stores and converts a picture that is stretched over an upright frame. PictureKind
 * decides which of the two holders counts: Bitmap, which may be null, or MetaFile, which exists
 * from the constructor on. ReadData fills the holder in use, or keeps the raw bytes and the reason
 * when the picture does not decode. ToBild32 then builds the successor figure from whichever of
 * these states it finds.
 */
#include "figures/Bild.h"

#include "document/EtikettFiler.h"
#include "figures/Bild32.h"
#include "figures/FigureDialogs.h"
#include "figures/Tracker.h"
#include "foundation/ScaleCanvas.h"
#include "pictures/PictureErrors.h"
#include "pictures/QDXRotate90DIB.h"
#include "pictures/ZRMetaFile.h"
#include "platform/imaging/PictureFile.h"

#include <span>

TBild::TBild(TChildBase* owner) : TRechteck(owner), MetaFile(std::make_unique<TZRMetaFile>()) {
    Kind = TFigureKind::Bild;
    // A virtual call made in a constructor stops at this class, so a class derived from this one
    // would not have its own CreateTracker run here.
    TBild::CreateTracker();
}

// Defined here because the header only declares TZRMetaFile, and unique_ptr needs the complete
// type to delete it.
TBild::~TBild() = default;

void TBild::CreateTracker() {
    TRechteck::CreateTracker();
    RectTracker().HandleFlags = kHandleCorners | kHandleEdges;
}

void TBild::SyncTracker() {
    TRechteck::SyncTracker();
    // Set again after the base call, so that these handles hold whatever the base leaves in the
    // flags.
    RectTracker().HandleFlags = kHandleCorners | kHandleEdges;
}

// ---- drawing: stretched over the unturned frame

TRect TBild::FrameRect(const TCustomScaler& scaler) const {
    // Each edge is converted on its own; the pixel width and height are differences of these
    // positions, not converted lengths.
    return {DevX(scaler, GetLeft()), DevY(scaler, GetTop()), DevX(scaler, GetRight()), DevY(scaler, GetBottom())};
}

void TBild::DrawOn(TScaleCanvas& canvas) {
    canvas.Brush().style = gdi::BrushStyle::Null;
    const TRect frame = FrameRect(canvas);
    if (PictureKind == kPictureBitmap) {
        // A bitmap figure may hold no bitmap, for instance after an empty record; it then draws
        // nothing and must not fall through to the metafile.
        if (Bitmap)
            imaging::StretchDIBBlt(canvas.Canvas(), frame.left, frame.top, frame.Width(), frame.Height(), *Bitmap, 0, 0,
                                   Bitmap->Width(), Bitmap->Height(), gdi::SRCCOPY);
        return;
    }
    // The metafile is placed by its centre, not its corner: edges at 10 and 51 give 30, since
    // integer division drops the half. The last argument is the angle, fixed at 0.
    if (PictureKind == kPictureMetafile)
        MetaFile->Draw(canvas.Canvas(), (frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2, frame.Width(),
                       frame.Height(), 0);
}

void TBild::Paint() {
    TScaleCanvas& canvas = WindowCanvas();
    if (!Meets(GetPixelExtent(), OwnerUpdateRect())) return;
    SelectClipRing();
    try {
        DrawOn(canvas);
    } catch (const std::exception&) {
        // The frame with both diagonals stands in for a picture that cannot be drawn.
        const TRect r = FrameRect(canvas);
        // Polyline does not close a figure by itself, so the first corner is repeated as the fifth
        // point.
        const TPoint frame[5] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
        canvas.Canvas().Polyline(frame);
        canvas.Canvas().MoveTo(r.left, r.top);
        canvas.Canvas().LineTo(r.right, r.bottom);
        canvas.Canvas().MoveTo(r.right, r.top);
        canvas.Canvas().LineTo(r.left, r.bottom);
    }
}

bool TBild::HitTest(TPoint p) {
    const TRect frame = FrameRect(WindowCanvas());
    // The box reaches one pixel further to the left and top, so a left edge at 100 becomes 99. The
    // subtraction runs in 64 bits because the smallest 32-bit value would overflow; Saturated
    // brings the result back into range.
    const TRect box{gdi::Saturated(int64_t{frame.left} - 1), gdi::Saturated(int64_t{frame.top} - 1), frame.right,
                    frame.bottom};
    return box.Contains(p);
}

bool TBild::EditPosition() {
    return EditPositionWith(kPositionEditable | kSizeEditable, 5000);
}

// ---- records, copies and the conversion

void TBild::WriteData(TEtikettFiler& filer) {
    // The box part comes first and the picture part second; ReadData relies on the same order.
    TRechteck::WriteData(filer);
    TMemoryStream picture;
    if (PictureKind == kPictureBitmap && Bitmap) {
        std::vector<uint8_t> bmp;
        // The bitmap is encoded into memory first, so a failure raises before any tag of the
        // picture part is written.
        if (!imaging::EncodePicture(*Bitmap, imaging::PictureFormat::Bmp, bmp))
            RaisePictureError(imaging::ImageError::CannotWrite);
        picture.WriteBuffer(bmp.data(), static_cast<int64_t>(bmp.size()));
    } else if (PictureKind == kPictureMetafile) {
        MetaFile->SaveToStream(picture);
    }
    WritePictureRecord(filer, PictureKind, picture);
}

void TBild::ReadData(TEtikettFiler& filer) {
    TRechteck::ReadData(filer);
    TMemoryStream picture;
    PictureKind = static_cast<uint8_t>(ReadPictureRecord(filer, picture));
    // Cleared before the early return, so that reading an empty picture does not keep the failure
    // of an earlier read.
    unreadBytes_.clear();
    unreadReason_.clear();
    if (picture.Size() == 0) return;
    try {
        if (PictureKind == kPictureBitmap) {
            imaging::ImageError error = imaging::ImageError::None;
            Bitmap = imaging::DecodePicture(picture.Bytes(), ".bmp", &error);
            // The decoder can return nothing without naming an error; Damaged is reported then, so
            // the message still has a reason.
            if (!Bitmap) RaisePictureError(error == imaging::ImageError::None ? imaging::ImageError::Damaged : error);
        } else if (PictureKind == kPictureMetafile) {
            MetaFile->LoadFromStream(picture, picture.Size());
        }
        // Other kinds: the bytes are skipped.
    } catch (const std::exception& e) {
        // Both holders are emptied, since a load that threw may have left a partial picture. The
        // exception ends here: the record's bytes are already consumed, so reading can go on with
        // what follows.
        Bitmap.reset();
        MetaFile = std::make_unique<TZRMetaFile>();
        unreadBytes_ = picture.Bytes();
        unreadReason_ = PictureLoadMessage(e);
        filer.UnreadablePictures.push_back({QString(), CenterX, CenterY, unreadReason_});
    }
}

void TBild::Assign(const TFigure& source) {
    const auto* picture = dynamic_cast<const TBild*>(&source);
    if (!picture) throw EInvalidCast("Invalid class typecast");
    // Copying a figure onto itself would have the metafile assign from itself.
    if (picture == this) return;
    TRechteck::Assign(source);
    PictureKind = picture->PictureKind;
    unreadBytes_ = picture->unreadBytes_;
    unreadReason_ = picture->unreadReason_;
    Bitmap = picture->Bitmap ? imaging::CopyHandle(*picture->Bitmap) : nullptr;
    MetaFile->Assign(*picture->MetaFile);
}

std::unique_ptr<TFigure> TBild::Clone() const {
    auto copy = std::make_unique<TBild>(Owner);
    // The contents go through Assign alone, so a new field has to be added there to reach clones
    // as well.
    copy->Assign(*this);
    return copy;
}

std::unique_ptr<TBild32> TBild::ToBild32() const {
    auto figure = std::make_unique<TBild32>(Owner);
    figure->CenterX = CenterX;
    figure->CenterY = CenterY;
    figure->Width = Width;
    figure->Height = Height;
    figure->Angle = Angle;
    // Asked first, because PictureKind still names the stored kind after a failed read while the
    // holders are empty.
    if (!unreadReason_.isEmpty()) {
        const bool metafile = PictureKind == kPictureMetafile;
        // The raster form starts with the extension's length as a 32-bit number, low byte first,
        // then its four characters. A 100-byte bitmap therefore becomes 108 bytes; metafile bytes
        // go over without a prefix.
        std::vector<uint8_t> bytes = metafile ? std::vector<uint8_t>{} : std::vector<uint8_t>{4, 0, 0, 0, '.', 'b', 'm', 'p'};
        bytes.insert(bytes.end(), unreadBytes_.begin(), unreadBytes_.end());
        figure->KeepUnreadablePicture(metafile ? TBild32::kPictureMetafile : TBild32::kPictureRaster, std::move(bytes),
                                      unreadReason_);
    } else if (PictureKind == kPictureMetafile) {
        // A new TBild32 starts as a raster figure, so only the metafile branch has to change the
        // kind.
        figure->PictureKind = TBild32::kPictureMetafile;
        figure->MetaFile->Assign(*MetaFile);
    } else if (PictureKind == kPictureBitmap && Bitmap) {
        // The conversion works on a copy, so this figure's own Bitmap keeps its colour depth.
        imaging::DibHandle dib = imaging::CopyHandle(*Bitmap);
        imaging::ConvertDIB(dib, 24);
        figure->DIB->SetDIB(std::move(dib));
    }
    // The box fields were written directly instead of through setters, so the transform is brought
    // up to date once at the end.
    figure->UpdateTransform();
    return figure;
}
