/*
 * Reads the two kinds of directory listing and draws them. The older one keeps only the font, the
 * column count and a count of entries from its record, then draws a sketch with the device's own
 * pen and brush. The newer one keeps the whole tree and leaves the drawing to it. In both, the
 * font record is applied to a temporary font for the canvas at drawing time.
 */
#include "design/PvDirOutline.h"

#include "content/ZRTreeData.h"
#include "document/EtikettFiler.h"
#include "figures/Figure.h"
#include "foundation/ScaleCanvas.h"

#include <algorithm>

void TpvDirOutline::Read(TEtikettFiler& filer, int depth) {
    TpvRechteck::Read(filer, depth);
    TDirOutlineRecord listing;
    listing.Read(filer);
    Font = listing.Font;
    Columns = listing.Columns;
    CountedEntries = static_cast<int32_t>(
        std::count_if(listing.Entries.begin(), listing.Entries.end(), [](const auto& e) { return e.Flag5 == 2; }));
}

void TpvDirOutline::Draw(TScaleCanvas& canvas) {
    if (!HasArea()) return;
    gdi::Canvas& device = canvas.Canvas();
    device.brush().style = gdi::BrushStyle::Null;
    device.pen().color = gdi::Rgb(0xC0, 0xC0, 0xC0);
    device.pen().style = gdi::PenStyle::Solid;
    const gdi::Rect box = DeviceBox(canvas);
    device.Rectangle(box.left, box.top, box.right, box.bottom);
    const double left = Base.CenterX - Base.Width / 2;
    const double top = Base.CenterY - Base.Height / 2;
    // A column count of 0 or less makes the loop run no times, so the division by lines below is
    // never reached with 0.
    const int32_t lines = std::min(Columns, kMaxColumnLines);
    for (int32_t i = 1; i <= lines; ++i) {
        // With 3 columns in a box 90 mm wide the lines stand 30, 60 and 90 mm from the left, the
        // last one on the box's right edge.
        const double x = left + i * Base.Width / lines;
        device.MoveTo(DevX(canvas, x), box.top);
        device.LineTo(DevX(canvas, x), box.bottom);
    }
    if (CountedEntries == 0) return;
    TFont font;
    Font.ApplyTo(font);
    canvas.AssignFont(font);
    // The height is measured in the canvas's current font, so AssignFont has to come first.
    const double lineHeight = canvas.TextHeightMM("Xy");
    // Taken from the stored count, not the capped one; the 1 guards against dividing by 0 or a
    // negative count.
    const double columnWidth = Base.Width / std::max(Columns, 1);
    device.FillRect({box.left, box.top, DevX(canvas, left + columnWidth), DevY(canvas, top + lineHeight)},
                    gdi::SolidBrush(0));
}

TpvDirOutline2::TpvDirOutline2() : TreeData(std::make_unique<TZRTreeData>()) {}
TpvDirOutline2::~TpvDirOutline2() = default;

void TpvDirOutline2::Read(TEtikettFiler& filer, int depth) {
    TpvRechteck::Read(filer, depth);
    Font.Read(filer);
    TreeData->LoadFromStream(*filer.Stream);
}

void TpvDirOutline2::Draw(TScaleCanvas& canvas) {
    if (!HasArea()) return;
    TFont font;
    Font.ApplyTo(font);
    canvas.AssignFont(font);
    canvas.Pen().style = gdi::PenStyle::Solid;
    canvas.Pen().color = gdi::Rgb(0, 0, 0);
    TreeData->Draw(canvas, static_cast<float>(Base.CenterX), static_cast<float>(Base.CenterY),
                   static_cast<float>(Base.Width), static_cast<float>(Base.Height), static_cast<float>(Base.Angle));
}
