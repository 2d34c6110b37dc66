/*
 * Draws a small picture of a document's first label from the file's bytes and keeps it in a
 * thumbnail cache. GetDocumentThumbnail asks the cache first; on a miss RenderDocumentPreview
 * loads the file into memory, reads the sheet, sizes a canvas to one label and then reads and
 * draws the figures one after the other from the same stream. The reading helpers therefore depend
 * on their order: each starts where the one before it stopped. Errors before the figures mean no
 * preview, damage among the figures keeps what was drawn, and a passed budget discards the
 * picture.
 */
#include "design/DocumentPreview.h"

#include "design/DocumentBase.h"
#include "design/DocumentFile.h"
#include "design/EinzelEtikett.h"
#include "design/PvFigure.h"
#include "design/PvFigureGroup.h"
#include "design/PvRTFText.h"
#include "design/PvShape.h"
#include "document/DataBaseConnector.h"
#include "document/Etikett.h"
#include "document/EtikettFiler.h"
#include "figures/Figure.h"
#include "figures/FigureKinds.h"
#include "foundation/BmpScaleCanvas.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/Rounding.h"
#include "pictures/ThumbManager.h"
#include "platform/imaging/Dib.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace {

std::function<int64_t()>& PreviewClock() {
    // A static inside the function exists from the first use on, whatever the order in which other
    // globals are set up.
    static std::function<int64_t()> clock;
    return clock;
}

int64_t PreviewNow() {
    if (PreviewClock()) return PreviewClock()();
    // The steady clock does not jump when the system time is set, so a time span measured on it
    // stays right.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A preview that went past its time or size budget.
struct TOverBudget {};

bool OverSizeBudget(const TpvFigure& figure) {
    if (const auto* text = dynamic_cast<const TpvRTFText*>(&figure)) return text->Text.RTF.size() > kMaxPreviewTextBytes;
    if (const auto* wordart = dynamic_cast<const TpvWordart*>(&figure)) {
        // The lines are added up, so many short lines count like one long one: two lines of 2048
        // bytes just pass, one byte more is too much.
        size_t bytes = 0;
        for (const std::string& line : wordart->Wordart.Lines()) bytes += line.size();
        return bytes > kMaxPreviewWordartBytes;
    }
    if (const auto* group = dynamic_cast<const TpvFigureGroup*>(&figure))
        return std::ranges::any_of(group->Members, [](const auto& member) { return member && OverSizeBudget(*member); });
    return false;
}

// The header, an optional database block (dropped) and the sheet block.
// False when the stream is no document or has no sheet block first.
bool ReadDocumentStart(TEtikettFiler& filer, TEtikett& sheet) {
    // The connector only takes up the database block so that the stream moves past it; it is gone
    // when the function returns.
    filer.ReadHeader();
    TDataBaseConnector skipped;
    return ReadDocumentBlocks(filer, skipped, sheet);
}

// The design count, the first design's marker and its caption. False when
// the marker is not there.
bool ReadDesignStart(TEtikettFiler& filer) {
    // The number of designs is read only to get past it, since just the first one is drawn.
    filer.ReadTaggedLongint();
    if (filer.ReadRawByte() != ecDesign) return false;
    filer.ReadTaggedString();
    return true;
}

// A field-list block right behind the caption is read and dropped; any
// other byte stays for the elements.
void SkipFieldList(TEtikettFiler& filer) {
    if (filer.ReadRawByte() != ecFieldList) {
        // The byte belongs to the first element, so it is put back for DrawElements to read as a
        // code.
        filer.Stream->Seek(-1, SeekOrigin::Current);
        return;
    }
    const int32_t count = filer.ReadTaggedInteger();
    // A damaged count could ask for billions of entries; one larger than the number of bytes left
    // cannot be true. A negative count passes here and reads nothing, as the loop does not start.
    if (count > filer.Stream->Remaining()) RaiseRecordError(filer);
    for (int32_t i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) filer.ReadTaggedString();
}

// The elements of the design, each drawn clipped to the first clip zone
// whose area holds its centre (none where the sheet has no zones), until the
// end code or kMaxPreviewCodes codes.
void DrawElements(TEtikettFiler& filer, TScaleCanvas& canvas, const std::vector<TClipZone>& zones, int64_t started) {
    SkipFieldList(filer);
    // Codes without a figure count as well, so a stream full of unknown bytes also comes to an
    // end.
    for (int32_t codes = 0; codes < kMaxPreviewCodes; ++codes) {
        const uint8_t code = filer.ReadRawByte();
        if (code == ecEnd) return;
        const std::unique_ptr<TpvFigure> figure = PreviewFigureForCode(code);
        if (!figure) continue;
        figure->Read(filer, 0);
        // Checked between reading and drawing, because the drawing is the expensive part.
        if (OverSizeBudget(*figure)) throw TOverBudget{};
        const gdi::Point center = figure->DeviceCenter(canvas);
        const auto zone = std::find_if(zones.begin(), zones.end(),
                                       [&](const TClipZone& z) { return z.Area.Contains(center.x, center.y); });
        // On a sheet of discs, a figure that no disc holds is not printed,
        // so the preview leaves it out as the document window does.
        if (!zones.empty() && zone == zones.end()) continue;
        canvas.Canvas().SelectClipRgn(zone != zones.end() ? &zone->Clip : nullptr);
        figure->Draw(canvas);
        // Taken back at once, so that the clip of one disc does not cut the next figure or the
        // guides.
        canvas.Canvas().SelectClipRgn(nullptr);
        // The clock is read after each drawn figure; a drawing that is under way is not
        // interrupted.
        if (PreviewNow() - started > kPreviewTimeBudget) throw TOverBudget{};
    }
}

// The bitmap scaled to width x height (reductions average the pixels).
gdi::Bitmap Scaled(const gdi::Bitmap& bitmap, int32_t width, int32_t height) {
    if (bitmap.Width() == width && bitmap.Height() == height) return bitmap;
    const imaging::DibHandle dib = imaging::DIBFromBitmap(bitmap, 24);
    const imaging::DibHandle scaled = dib ? imaging::StretchDIB(*dib, width, height) : nullptr;
    // Without a converted or stretched picture the answer is a new bitmap of the wanted size, so
    // callers can rely on the dimensions.
    return scaled ? imaging::BitmapFromDIB(*scaled) : gdi::Bitmap(width, height);
}

}  // namespace

void SetPreviewClock(std::function<int64_t()> clock) { PreviewClock() = std::move(clock); }

// Shrinks the box to the label's shape, then picks the zoom. A label of 100 x 50 mm in 200 x 200
// pixels: 100/200 is more than 50/200, so the width binds and the height becomes 200 * 50 / 100 =
// 100. The zoom then maps 100 mm to 199 pixels, and the 1 added in SetSize makes the canvas 200
// wide.
void FitCanvasToLabel(TBmpScaleCanvas& canvas, const TEtikett& sheet, int32_t width, int32_t height) {
    float w = sheet.LabelWidth;
    float h = sheet.LabelHeight;
    if (sheet.Orientation == 1) std::swap(w, h);
    if (w / width > h / height)
        height = Round(static_cast<double>(width) * h / w);
    else
        width = Round(static_cast<double>(height) * w / h);
    canvas.Reset(kResetScreen);
    if (w > h)
        canvas.SetZoom((width - 1) / (w * canvas.ResolutionX));
    else
        canvas.SetZoom((height - 1) / (h * canvas.ResolutionY));
    canvas.SetSize(canvas.MMToPixelX(w) + 1, canvas.MMToPixelY(h) + 1);
}

// Works in the same order as RenderDocumentPreview: face, figures, guides on top. The pen width is
// set again before the guides, since the figures draw with the same pen.
gdi::Bitmap DrawFirstLabel(TDocumentBase& document, int32_t width, int32_t height) {
    TEtikett& sheet = document.Sheet();
    TBmpScaleCanvas canvas;
    FitCanvasToLabel(canvas, sheet, width, height);
    canvas.Pen().width = 1;
    sheet.DrawLabelFace(canvas, false);
    TEinzelEtikett& design = document.Design(0);
    for (int32_t i = 0; i < design.FigureCount(); ++i) design.GetFigure(i)->DrawTo(canvas);
    canvas.Pen().width = 1;
    sheet.DrawLabelGuides(canvas);
    return canvas.Bitmap();
}

bool RenderDocumentPreview(gdi::Bitmap& bitmap, TStream& stream) {
    if (bitmap.Width() < 2 || bitmap.Height() < 2) return false;
    // Taken before the reading, so the time for header and sheet counts against the budget too;
    // loading the file in the overload below does not.
    const int64_t started = PreviewNow();
    TBmpScaleCanvas canvas;
    TEtikettFiler filer;
    filer.Stream = &stream;
    TEtikett sheet;
    try {
        if (!ReadDocumentStart(filer, sheet)) return false;
        FitCanvasToLabel(canvas, sheet, bitmap.Width(), bitmap.Height());
        canvas.Pen().width = 1;
        sheet.DrawLabelFace(canvas, false);
        if (!ReadDesignStart(filer)) return false;
    } catch (const std::exception&) {
        return false;
    }
    std::vector<TClipZone> zones;
    try {
        sheet.BuildClipRegions(canvas, zones);
        DrawElements(filer, canvas, zones, started);
    } catch (const TOverBudget&) {
        return false;
    } catch (const std::exception&) {
        // What was drawn before the damage is the preview.
    }
    // An exception thrown while a figure was drawn leaves its clip selected; without this the
    // guides would be cut to that disc.
    canvas.Canvas().SelectClipRgn(nullptr);
    canvas.Pen().width = 1;
    sheet.DrawLabelGuides(canvas);
    // The caller's bitmap is assigned only here, which is why it stays untouched on each earlier
    // return.
    bitmap = canvas.Bitmap();
    return true;
}

bool RenderDocumentPreview(gdi::Bitmap& bitmap, const QString& fileName) {
    TMemoryStream bytes;
    try {
        TFileStream file(fileName.toStdString(), FileMode::OpenRead);
        const int64_t size = std::min(file.Size(), kMaxPreviewFileBytes);
        bytes.SetSize(size);
        file.ReadBuffer(bytes.Memory(), size);
    } catch (const std::exception&) {
        return false;
    }
    return RenderDocumentPreview(bitmap, bytes);
}

QString DocumentThumbnailKey(const QString& fileName) {
    // The stamp follows the file alone. When the drawing changes, the prefix has to change too, or
    // old thumbnails go on being shown.
    return QStringLiteral("Dokumentvorschau 2/") + fileName;
}

bool GetDocumentThumbnail(gdi::Bitmap& target, const QString& fileName, TThumbManager& cache) {
    const int32_t width = target.Width(), height = target.Height();
    const double stamp = FileDateTime(fileName);
    const QString key = DocumentThumbnailKey(fileName);
    gdi::Bitmap thumbnail;
    // A stamp of 0 stands for a file without a usable date; such a file is neither looked up nor
    // drawn. A target without area leads to a doubled bitmap below 2 pixels, which
    // RenderDocumentPreview turns down.
    if (stamp == 0 || width < 1 || height < 1 || !cache.GetThumbnail(key, thumbnail, stamp)) {
        gdi::Bitmap doubled(2 * width, 2 * height);
        if (stamp == 0 || !RenderDocumentPreview(doubled, fileName)) {
            target = gdi::Bitmap();
            return false;
        }
        // For a target of 96 x 96 and a label twice as wide as high, the drawing is 192 x 96 and
        // the thumbnail 96 x 48. The lower bound of 1 keeps a very narrow label from vanishing
        // when 1 / 2 gives 0.
        thumbnail = Scaled(doubled, std::max(1, doubled.Width() / 2), std::max(1, doubled.Height() / 2));
        cache.PutThumbnail(key, thumbnail, stamp);
    }
    // The key holds no size, so a cached thumbnail may have been made for another target and is
    // fitted anew.
    int32_t fittedWidth = thumbnail.Width(), fittedHeight = thumbnail.Height();
    FitSizeInto(fittedWidth, fittedHeight, width, height);
    target = Scaled(thumbnail, std::max(1, fittedWidth), std::max(1, fittedHeight));
    return true;
}

bool GetDocumentThumbnail(gdi::Bitmap& target, const QString& fileName) {
    return GetDocumentThumbnail(target, fileName, ThumbManager());
}
