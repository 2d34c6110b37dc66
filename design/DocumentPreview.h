#pragma once
// The thumbnail of a document in the file-open dialog, made by a reduced
// reader of its own: it reads the header, steps over a database block, reads
// the sheet and the first design only, and draws one label with its figures
// (the light preview figures of PvFigure.h) on an off-screen scale canvas.
// It shows no message, never changes a document, and ends quietly at
// whatever it cannot read: what was drawn by then is the preview. A file
// whose header, sheet or first design cannot be read has no preview.
//
// Thumbnails are kept in the thumbnail cache under the file name and the
// file's date, so that a document is drawn once per change.

#include <QtCore/QString>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace gdi {
class Bitmap;
}
class TBmpScaleCanvas;
class TDocumentBase;
class TEtikett;
class TStream;
class TThumbManager;

// The codes of a design the preview reads at most.
inline constexpr int32_t kMaxPreviewCodes = 32001;
// The bytes of a file the preview reads at most; a longer file is read as
// if it ended there.
inline constexpr int64_t kMaxPreviewFileBytes = int64_t{64} << 20;

// The longest a preview is drawn for (milliseconds): one that takes longer
// is given up, and the dialog shows no preview. It runs while the user
// waits in the open dialog; the first preview of a program also loads its
// fonts and picture readers.
inline constexpr int64_t kPreviewTimeBudget = 2000;
// The longest label text the preview draws (bytes of RTF); a document with a
// longer one shows no preview.
inline constexpr size_t kMaxPreviewTextBytes = size_t{1} << 20;
// The longest WordArt text the preview draws (bytes of its lines): every
// letter becomes a glyph outline bent by the effect, some thousand times the
// work of a letter of a label text. A document with a longer one, also
// inside a group, shows no preview.
inline constexpr size_t kMaxPreviewWordartBytes = 4096;
// The clock (milliseconds) the time budget is measured on; an empty
// function gives the steady clock back.
void SetPreviewClock(std::function<int64_t()> clock);

// Draws the first label of the first design into the bitmap, which is
// resized to the label's aspect ratio within the size it has (the label's
// longer side spans the bitmap's). True when the document has a readable
// sheet and first design, drawn within the budgets above; otherwise false and
// the bitmap is left as it was (also when it is smaller than 2 x 2 pixels).
bool RenderDocumentPreview(gdi::Bitmap& bitmap, const QString& fileName);
bool RenderDocumentPreview(gdi::Bitmap& bitmap, TStream& stream);

// Sizes the canvas to one label of the sheet within width x height pixels:
// the label's longer side spans the width or the height.
void FitCanvasToLabel(TBmpScaleCanvas& canvas, const TEtikett& sheet, int32_t width, int32_t height);

// What the preview stands for: the first label of a loaded document's first
// design, each figure drawn by the figure itself as printing draws it, on a
// bitmap sized as RenderDocumentPreview sizes it within width x height.
gdi::Bitmap DrawFirstLabel(TDocumentBase& document, int32_t width, int32_t height);

// The name a document's thumbnail is kept under in the thumbnail cache: in
// a folder of the cache named for the way the preview draws, so that
// thumbnails an earlier preview drew (one that left WordArt out) are drawn
// anew rather than shown.
QString DocumentThumbnailKey(const QString& fileName);

// The document's thumbnail fitted into the target's size (aspect ratio kept):
// from the cache when it holds one for the file's date, else drawn at twice
// the size, halved with smoothing, and stored in the cache. False, with an
// empty target and nothing cached, for a file that has no preview.
bool GetDocumentThumbnail(gdi::Bitmap& target, const QString& fileName, TThumbManager& cache);
// The same with the program's thumbnail cache.
bool GetDocumentThumbnail(gdi::Bitmap& target, const QString& fileName);
