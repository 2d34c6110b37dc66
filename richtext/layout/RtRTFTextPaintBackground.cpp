// TRtRTFTextPaint: what stands behind the text on the screen: a background
// picture tiled across the window (moving with the text or fixed), or with
// the watermark view a picture of each page, rendered once through the
// OnPaintPage hook and kept for the last few pages shown.
#include "richtext/layout/RtRTFTextPaint.h"

#include "foundation/Rounding.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BitmapCanvas.h"
#include "platform/imaging/Dib.h"
#include "platform/imaging/PictureFile.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObject.h"
#include "richtext/model/TextHeader.h"
#include "richtext/model/TextOptions.h"

#include <algorithm>

namespace {

// The % operator keeps the sign of the value, so a negative position would give a negative tile
// offset: -30 % 100 is -30, which becomes 70 here. The size must be positive; TileBackground
// clamps its tile sizes to at least 1 for this.
int32_t PositiveMod(int32_t value, int32_t size) {
    const int32_t m = value % size;
    return m < 0 ? m + size : m;
}

// A rectangle of logical units in device pixels.
gdi::Rect ToDevice(const gdi::Canvas& canvas, const gdi::Rect& r) {
    const gdi::Point a = canvas.LPtoDP({r.left, r.top});
    const gdi::Point b = canvas.LPtoDP({r.right, r.bottom});
    // The corners are sorted because a mapping with a flipped axis would otherwise give a
    // rectangle with its left and right, or top and bottom, exchanged.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Device pixels for the duration of a scope.
class TDevicePixels {
public:
    // SaveDC runs in the initialiser, before the mapping is reset, so the destructor brings back
    // the caller's mapping. Rectangles in logical units must go through ToDevice before such an
    // object exists, since afterwards the canvas maps one to one.
    explicit TDevicePixels(gdi::Canvas& canvas) : canvas_(canvas), saved_(canvas.SaveDC()) {
        canvas_.SetMapMode(gdi::MapMode::Text);
        canvas_.SetWindowOrg(0, 0);
        canvas_.SetViewportOrg(0, 0);
    }
    ~TDevicePixels() { canvas_.RestoreDC(saved_); }
    TDevicePixels(const TDevicePixels&) = delete;
    TDevicePixels& operator=(const TDevicePixels&) = delete;

private:
    gdi::Canvas& canvas_;
    int32_t saved_;
};

}  // namespace

// These members are defined here because destroying the owned bitmap needs gdi::BitmapCanvas as a
// complete type.
TRtPageBackgroundBuffer::TRtPageBackgroundBuffer() = default;
TRtPageBackgroundBuffer::~TRtPageBackgroundBuffer() = default;
TRtPageBackgroundBuffer::TRtPageBackgroundBuffer(TRtPageBackgroundBuffer&&) noexcept = default;
TRtPageBackgroundBuffer& TRtPageBackgroundBuffer::operator=(TRtPageBackgroundBuffer&&) noexcept = default;

// This tells whether a ground is set up, not whether it can be painted: picture sizes are checked
// in PaintBackground, which may still return false.
bool TRtRTFTextPaint::BackgroundShown() const {
    return !OnPrinter() && !(PaintModes & pmTransparent) &&
           (BackgroundImage || Backdrop || (ViewOptions & rtUseWatermark));
}

// A Backdrop counts as fixed whatever BackgroundScrolling says, in line with PaintBackground,
// which tiles it without scrolling.
bool TRtRTFTextPaint::FixedBackground() const {
    return ((BackgroundImage && !BackgroundScrolling) || Backdrop) && !OnPrinter();
}

// Tries the Backdrop, then the page picture, then the BackgroundImage, and returns true when the
// ground is dealt with. On false nothing was painted and the caller has to fill the area, as
// RenderPageBuffer does with the background colour.
bool TRtRTFTextPaint::PaintBackground(gdi::Canvas& canvas, const gdi::Rect& rect, TLine* line, TParagraph* par,
                                      int32_t xOffset, int32_t yOffset) {
    // True here means that no fill is wanted, although nothing was painted.
    if (PaintModes & pmTransparent) return true;
    const auto usable = [](const std::shared_ptr<const gdi::Bitmap>& p) {
        return p && p->Width() > 0 && p->Height() > 0;
    };
    // Lines painted onto another canvas keep that canvas's ground.
    if (usable(Backdrop) && !renderingPageBuffer_ && !(PaintModes & pmNoPaper)) {
        const gdi::Rect device = ToDevice(canvas, rect);
        TDevicePixels pixels(canvas);
        // With no offset and no scrolling the tiles are anchored at the device origin, so a
        // partial repaint meets the same pattern as the area around it.
        TileBackground(canvas, *Backdrop, device, 0, 0, false, false);
        return true;
    }
    // renderingPageBuffer_ keeps this branch from running while a page picture is being made,
    // which would otherwise ask for a page picture again.
    if ((ViewOptions & rtUseWatermark) && line && par && !renderingPageBuffer_) {
        // Lines count their pages from 0, the page buffers from 1, so pageNumber 0 is looked up as
        // page 1.
        const int32_t page = line->pageNumber + 1;
        RenderPageBuffer(false, page);
        // When the area misses the page picture altogether, the BackgroundImage below still gets
        // its turn.
        if (IsPageBufferRendered(page) && PaintFromPageBuffer(canvas, ToDevice(canvas, rect), par, line)) return true;
    }
    if (!usable(BackgroundImage)) return false;
    const gdi::Rect device = ToDevice(canvas, rect);
    TDevicePixels pixels(canvas);
    // A page picture is kept while the user scrolls, so the scroll position of the moment must not
    // be painted into it.
    TileBackground(canvas, *BackgroundImage, device, xOffset, yOffset, BackgroundScrolling && !renderingPageBuffer_,
                   ScaleBackground && Zoom != 100);
    return true;
}

// Tiles from the picture's point that lies under the rectangle's corner: with
// scrolling the picture moves with the text, so every scroll position meets
// the tiles of the one before without a seam.
void TRtRTFTextPaint::TileBackground(gdi::Canvas& canvas, const gdi::Bitmap& picture, const gdi::Rect& device,
                                     int32_t xOffset, int32_t yOffset, bool scroll, bool scaled) {
    const int32_t zoom = std::max(Zoom, 1);
    // The tile is the picture's size on the screen: a picture 200 wide at zoom 50 makes tiles of
    // 100. The lower bound of 1 keeps the loops advancing and the modulus valid.
    const int32_t tileW = std::max(1, scaled ? MulDiv(picture.Width(), zoom, 100) : picture.Width());
    const int32_t tileH = std::max(1, scaled ? MulDiv(picture.Height(), zoom, 100) : picture.Height());
    // The two scroll values run in opposite directions: below, HorzScroll is subtracted and
    // VertScroll added, just as PaintFromPageBuffer adds HorzScroll to the page's left edge and
    // subtracts VertScroll from its top.
    const int32_t scrollX = scroll ? ScaleByZoom(HorzScroll) : 0;
    const int32_t scrollY = scroll ? ScaleByZoom(VertScroll) : 0;
    // Converts a position in the tile to one in the picture. With a picture of 200 and a tile of
    // 100, position 30 becomes 60; an unscaled tile needs no conversion.
    const auto toPicture = [&](int32_t v, int32_t size, int32_t tile) {
        return scaled ? std::min(size, MulDiv(v, size, tile)) : v;
    };
    int32_t y = device.top;
    // With a top of 130, a scroll of 250 and tiles of 100, painting starts at row 80 of the tile.
    // The first strip is then 20 high, and the later ones start at row 0.
    int32_t ty = PositiveMod(yOffset + device.top + scrollY, tileH);
    while (y < device.bottom) {
        const int32_t h = std::min(tileH - ty, device.bottom - y);
        int32_t x = device.left;
        int32_t tx = PositiveMod(xOffset + device.left - scrollX, tileW);
        while (x < device.right) {
            const int32_t w = std::min(tileW - tx, device.right - x);
            const int32_t sx = toPicture(tx, picture.Width(), tileW);
            const int32_t sy = toPicture(ty, picture.Height(), tileH);
            // An enlarged picture may have a strip that covers less than one of its pixels. With a
            // picture 10 wide and a tile of 100, a strip of 3 from position 0 rounds to the source
            // 0 to 0, so at least one pixel is taken.
            const gdi::Rect source{sx, sy, std::max(sx + 1, toPicture(tx + w, picture.Width(), tileW)),
                                   std::max(sy + 1, toPicture(ty + h, picture.Height(), tileH))};
            canvas.StretchBlt({x, y, x + w, y + h}, picture, source);
            x += w;
            tx = 0;
        }
        y += h;
        ty = 0;
    }
}

void TRtRTFTextPaint::SetHostBackground(std::shared_ptr<const gdi::Bitmap> picture) {
    // Without a picture of the host's, the text keeps the one it brought.
    if (!picture && !hostBackground_) return;
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    if (picture && picture->Width() > 0 && picture->Height() > 0) {
        std::vector<uint8_t> png;
        if (imaging::DibHandle dib = imaging::DIBFromBitmap(*picture, 24);
            dib && imaging::EncodePicture(*dib, imaging::PictureFormat::Png, png)) {
            bytes = std::make_shared<const std::vector<uint8_t>>(std::move(png));
        }
    }
    // A picture that is empty or could not be encoded is dropped, so that the bitmap shown and the
    // bytes stored with the text exist together or not at all.
    if (!bytes) picture.reset();
    hostBackgroundBytes_ = bytes;
    hostBackground_ = picture;
    Header().BackgroundPicture = bytes;
    // Recording the same bytes here makes the next ShowBackgroundOfText return early for as long
    // as the header keeps them.
    backgroundOfText_ = bytes;
    backgroundShownOfText_ = picture;
    BackgroundImage = std::move(picture);
    // The page pictures contain the old background, so all of them have to go.
    if (ViewOptions & rtUseWatermark) InvalidatePageBuffers(-1);
}

// A text read with a background picture of its own shows it; a text read
// without one shows the host's picture and stores it, or else takes away
// only a picture that an earlier text brought, not one the host put in
// BackgroundImage directly.
void TRtRTFTextPaint::ShowBackgroundOfText() {
    if (!Header().BackgroundPicture && hostBackgroundBytes_) Header().BackgroundPicture = hostBackgroundBytes_;
    const std::shared_ptr<const std::vector<uint8_t>>& bytes = Header().BackgroundPicture;
    // The pointers are compared, not the contents: equal bytes in another buffer count as a new
    // picture.
    if (bytes == backgroundOfText_) return;
    backgroundOfText_ = bytes;
    std::shared_ptr<const gdi::Bitmap> shown;
    // The host's own bytes need no decoding, as their bitmap is still at hand.
    if (bytes && bytes == hostBackgroundBytes_) {
        shown = hostBackground_;
    } else if (bytes) {
        // A picture that cannot be decoded shows nothing; the text keeps its bytes.
        if (imaging::DibHandle dib = imaging::DecodePicture(*bytes, "")) {
            shown = std::make_shared<const gdi::Bitmap>(imaging::BitmapFromDIB(*dib));
        }
    }
    if (shown || BackgroundImage == backgroundShownOfText_) BackgroundImage = shown;
    backgroundShownOfText_ = shown;
    if (ViewOptions & rtUseWatermark) InvalidatePageBuffers(-1);
}

// ================= page pictures

TRtPageBackgroundBuffer* TRtRTFTextPaint::GetPageBuffer(int32_t page) {
    // The stamp grows with each request, so the buffer with the smallest stamp is the one unused
    // for longest. With two buffers stamped 4 and 7 and no room for a third, a new page takes the
    // one stamped 4.
    ++pageBufferStamp_;
    for (TRtPageBackgroundBuffer& b : pageBuffers_) {
        if (b.firstPage <= page && page <= b.lastPage) {
            b.stamp = pageBufferStamp_;
            return &b;
        }
    }
    TRtPageBackgroundBuffer* chosen = nullptr;
    if (int32_t(pageBuffers_.size()) < std::max(1, MaxPageBuffers)) {
        chosen = &pageBuffers_.emplace_back();
    } else {
        chosen = &*std::min_element(pageBuffers_.begin(), pageBuffers_.end(),
                                    [](const auto& a, const auto& b) { return a.stamp < b.stamp; });
    }
    chosen->stamp = pageBufferStamp_;
    chosen->firstPage = chosen->lastPage = page;
    // A buffer taken over may still hold another page's bitmap. The stale mark keeps
    // IsPageBufferRendered from passing it off as this page, while RenderPageBuffer can go on
    // using its canvas.
    chosen->stale = true;
    return chosen;
}

// Asking does not touch the stamps, so it has no effect on which buffer is given up next.
bool TRtRTFTextPaint::IsPageBufferRendered(int32_t page) const {
    for (const TRtPageBackgroundBuffer& b : pageBuffers_) {
        if (b.firstPage <= page && page <= b.lastPage) return !b.stale && b.bitmap;
    }
    return false;
}

void TRtRTFTextPaint::InvalidatePageBuffers(int32_t page) {
    if (page == -1) {
        FreePageBuffers();
        return;
    }
    for (TRtPageBackgroundBuffer& b : pageBuffers_) {
        if (b.firstPage <= page && page <= b.lastPage) {
            b.bitmap.reset();
            // Pages count from 1, so the range 0 to 0 matches no page, and the stamp of 0 makes
            // this buffer the first to be reused once the limit is reached.
            b.firstPage = b.lastPage = 0;
            b.stamp = 0;
            b.stale = true;
        }
    }
}

void TRtRTFTextPaint::FreePageBuffers() { pageBuffers_.clear(); }

// Makes the picture of one page unless it is already there; force paints it again. The layers go
// on in order: background, the OnPaintPage hook, then the page-relative objects on top. With the
// watermark view off, the buffers are released instead.
void TRtRTFTextPaint::RenderPageBuffer(bool force, int32_t page) {
    if (NoCanvas()) return;
    CompletePages();
    if (!(ViewOptions & rtUseWatermark)) {
        FreePageBuffers();
        pageBuffersActive_ = false;
        return;
    }
    pageBuffersActive_ = true;
    if (!force && IsPageBufferRendered(page)) return;
    TRtPageBackgroundBuffer& buffer = *GetPageBuffer(page);
    buffer.stale = false;
    const TTextHeader& h = Header();
    const int32_t ppi = std::max(1, ScreenResolution);
    // Page sizes are in 1/1440 inch: a width of 12240 without a gap makes 816 pixels at 96 per
    // inch. Zoom is left out, so one picture serves every zoom.
    const int32_t width = std::max(1, MulDiv(h.PageWidth() + h.PageGap, ppi, 1440));
    const int32_t height = std::max(1, MulDiv(h.PageHeight(), ppi, 1440));
    if (!buffer.bitmap) buffer.bitmap = std::make_unique<gdi::BitmapCanvas>(0, 0, ppi);
    buffer.bitmap->SetSize(width, height);
    gdi::Canvas& canvas = *buffer.bitmap;
    TParagraph* firstPar = nullptr;
    TLine* firstLine = nullptr;
    // Finds the page's first line for the hook; a page without lines passes null pointers.
    for (TParagraph* p = FirstPar(); p && !firstLine; p = p->next) {
        for (TLine* l = p->firstLine; l && !firstLine; l = l->next) {
            if (l->pageNumber + 1 == page) {
                firstPar = p;
                firstLine = l;
            }
        }
    }
    const gdi::Rect pageRect{0, 0, width, height};
    const bool rendering = renderingPageBuffer_;
    // From here PaintBackground skips the Backdrop and the page pictures and leaves out scrolling.
    // The former value is put back on both ways out, also when the hook throws.
    renderingPageBuffer_ = true;
    try {
        if (!BackgroundImage || !PaintBackground(canvas, pageRect, nullptr, nullptr, 0, 0)) {
            canvas.FillRect(pageRect, gdi::SolidBrush(GetBackgroundColor()));
        }
        if (OnPaintPage) OnPaintPage(canvas, pageRect, ppi, ppi, page, firstPar, firstLine);
        for (TRtListItem* item = ObjRefs().First(); item; item = item->next) {
            TTextObj& ref = static_cast<TRtObjReferenceItem*>(item)->obj;
            auto* object = dynamic_cast<TRtObject*>(ref.object);
            // References that are not relative to the page, or hold no TRtObject, are not part of
            // the page picture.
            if (ref.kind != tokPageRelative || !object) continue;
            const int32_t x = MulDiv(ref.x, ppi, 1440);
            const int32_t y = MulDiv(ref.y, ppi, 1440);
            object->PaintTo(canvas, {x, y, x + MulDiv(ref.width, ppi, 1440), y + MulDiv(ref.height, ppi, 1440)});
        }
    } catch (...) {
        renderingPageBuffer_ = rendering;
        throw;
    }
    renderingPageBuffer_ = rendering;
}

// The first line of the line's page (the paragraph in par).
TLine* TRtRTFTextPaint::PageStartLine(TParagraph*& par, TLine* line) {
    // Walks back line by line and from a paragraph to the last line of the one before, changing
    // par along the way. It ends at a page start, at a page break before the paragraph, or where
    // no earlier line can be reached.
    while (par && line) {
        if ((line->flags & lfPageStart) || (line == par->firstLine && par->Has(pfPageBreak))) return line;
        if (line->prev) {
            line = line->prev;
            continue;
        }
        if (!par->prev || !par->prev->firstLine) return line;
        par = par->prev;
        line = par->firstLine;
        while (line->next) line = line->next;
    }
    return line;
}

// For a line at 500 on a page whose first line stands at 420 with 12 above it, the result is 80,
// or 92 with the space above. Without a paragraph or line it is 0.
int32_t TRtRTFTextPaint::HeightAbovePageStart(TParagraph* par, TLine* line, bool withSpaceAbove) {
    if (!par || !line) return 0;
    TParagraph* startPar = par;
    const TLine* start = PageStartLine(startPar, line);
    return line->yPos - start->yPos + (withSpaceAbove ? start->spaceAbove : 0);
}

// The page's picture under a rectangle (device pixels); the picture is kept
// at 100 % and stretched to the zoom.
bool TRtRTFTextPaint::PaintFromPageBuffer(gdi::Canvas& canvas, const gdi::Rect& device, TParagraph* par, TLine* line) {
    const TRtPageBackgroundBuffer* buffer = nullptr;
    const int32_t page = line->pageNumber + 1;
    for (const TRtPageBackgroundBuffer& b : pageBuffers_) {
        if (b.firstPage <= page && page <= b.lastPage && b.bitmap) buffer = &b;
    }
    if (!buffer) return false;
    const gdi::Bitmap& picture = buffer->bitmap->bitmap();
    const int32_t zoom = std::max(Zoom, 1);
    // The line's own position cancels out: 500 - 92 leaves 408, the upper edge of the space above
    // the page's first line, which is then shifted by the inset and the scroll position.
    const int32_t pageTop = TopInset + line->yPos - HeightAbovePageStart(par, line, true) - VertScroll;
    const int32_t pageLeft = LeftInset + EditorPageGap + HorzScroll;
    // The origin has to be converted before TDevicePixels resets the mapping further down.
    const gdi::Point origin = canvas.LPtoDP({pageLeft, pageTop});
    // At zoom 200, a point 150 pixels from the page's corner lies at 75 in the picture.
    const auto at100 = [zoom](int32_t v) { return MulDiv(v, 100, zoom); };
    gdi::Rect source{at100(device.left - origin.x), at100(device.top - origin.y), at100(device.right - origin.x),
                     at100(device.bottom - origin.y)};
    gdi::Rect dest = device;
    // Clipped to the picture, the destination in proportion.
    const auto clip = [zoom](int32_t& s0, int32_t& s1, int32_t& d0, int32_t& d1, int32_t size) {
        if (s0 < 0) {
            // What is cut from the source is cut from the destination at the zoomed size: at zoom
            // 200, a source starting at -10 starts at 0 instead and the destination moves in by
            // 20.
            d0 += MulDiv(-s0, zoom, 100);
            s0 = 0;
        }
        if (s1 > size) {
            d1 -= MulDiv(s1 - size, zoom, 100);
            s1 = size;
        }
    };
    clip(source.left, source.right, dest.left, dest.right, picture.Width());
    clip(source.top, source.bottom, dest.top, dest.bottom, picture.Height());
    // The area lies outside the page picture; false lets PaintBackground try the BackgroundImage.
    if (source.IsEmpty() || dest.IsEmpty()) return false;
    TDevicePixels pixels(canvas);
    const gdi::StretchMode mode = canvas.SetStretchBltMode(gdi::StretchMode::Halftone);
    canvas.StretchBlt(dest, picture, source);
    canvas.SetStretchBltMode(mode);
    return true;
}

// ================= behind a line

void TRtRTFTextPaint::PaintLineBackground(const TRtLinePaint& rec, TParagraph* par, TLine* line) {
    // The space above and below belongs to the line's area, or strips without a ground would
    // remain between lines.
    const int32_t top = rec.line.top - line->spaceAbove;
    const int32_t bottom = rec.line.bottom + line->spaceBelow;
    // A cell paints only its own column, so that it leaves the cells painted before it.
    const int32_t windowRight = std::max(VisibleLayoutWidth, UnscaleByZoom(Host ? Host->ClientWidth() : VisibleWidth));
    const gdi::Rect area = par->IsCell() ? gdi::Rect{rec.parLeft, top, rec.parRight, bottom}
                                         : gdi::Rect{0, top, windowRight, bottom};
    backgroundPainted_ = PaintBackground(*canvas_, area, line, par, 0, 0);
}
