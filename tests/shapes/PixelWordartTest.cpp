// The WordArt object: placement, lazy rebuilding and the warp preview.
#include "shapes/PixelWordart.h"

#include "ShapeTestSupport.h"

#include "foundation/FillData.h"
#include "foundation/GradientPalette.h"
#include "platform/gdi/BitmapCanvas.h"
#include "platform/gdi/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

void Place(TPixelWordart& w) {
    w.SetCenterX(200);
    w.SetCenterY(150);
    w.SetWidth(300);
    w.SetHeight(100);
}

TEST(PixelWordart, TextFillsItsBox) {
    TPixelWordart w;
    w.Font.SetName("Liberation Sans");
    w.SetLines({"Text"});
    Place(w);
    const TRect r = w.GetBounds();
    // The glyphs' top and foot touch the box; the advance width spans it,
    // so only the side bearings stay free.
    EXPECT_EQ(r.top, 100);
    EXPECT_GE(r.bottom, 199);
    EXPECT_LE(r.bottom, 200);
    EXPECT_GE(r.left, 50);
    EXPECT_LT(r.left, 60);
    EXPECT_LE(r.right, 350);
    EXPECT_GT(r.right, 335);
    EXPECT_TRUE(w.HitTest(70, 110, 1, false));  // the T's bar

    gdi::RecordingCanvas canvas;
    w.DrawTransformPreview(canvas);
    EXPECT_EQ(w.PreviewBounds(), (TRect{50, 100, 350, 200}));
}

TEST(PixelWordart, RebuildsOnlyWhatAChangeAffects) {
    TPixelWordart w;
    w.SetLines({"Ab"});
    Place(w);
    w.GetBounds();
    EXPECT_EQ(w.OutlineBuilds, 1);
    w.SetCenterX(200);
    EXPECT_FALSE(w.Dirty);
    // One horizontal line: alignment and spacing change nothing to convert.
    w.SetAlignment(1);
    w.SetLineSpacing(1.5f);
    EXPECT_TRUE(w.Dirty);
    w.GetBounds();
    EXPECT_EQ(w.OutlineBuilds, 1);
    w.SetLines({"Ab", "Cd"});
    w.GetBounds();
    w.SetAlignment(2);
    w.GetBounds();
    EXPECT_EQ(w.OutlineBuilds, 3);
    w.Font.SetStyle(fsBold);  // directly on the font
    w.GetBounds();
    EXPECT_EQ(w.OutlineBuilds, 4);

    // The same effect keeps its handles; another one starts from its defaults.
    w.SetTransformName("TWAScherung");
    THotTrackEntry h = w.GetHotTrackData().Entries[0];
    h.Value1 = 0.2f;
    w.SetAdjustHandle(0, h);
    w.SetTransformName("TWAScherung");
    EXPECT_EQ(w.GetHotTrackData().Entries[0].Value1, 0.2f);
    w.SetTransformName("TWAAchteck");
    w.SetTransformName("TWAScherung");
    EXPECT_EQ(w.GetHotTrackData().Entries[0].Value1, 0.0f);
}

TEST(PixelWordart, EmptyTextDrawsNothing) {
    for (const std::vector<std::string>& lines : {std::vector<std::string>{}, std::vector<std::string>{"   "}}) {
        TPixelWordart w;
        w.SetLines(lines);
        Place(w);
        gdi::RecordingCanvas canvas;
        TFillData fill;
        w.DrawFilled(canvas, fill);
        w.DrawOutline(canvas);
        EXPECT_TRUE(canvas.Calls().empty());
        EXPECT_EQ(w.GetBounds(), (TRect{0, 0, 0, 0}));
    }
}

TEST(PixelWordart, ShearPreviewIsAParallelogram) {
    TPixelWordart w;
    w.SetLines({"Text"});
    Place(w);
    w.SetTransformName("TWAScherung");
    THotTrackEntry h = w.GetHotTrackData().Entries[0];
    h.Value1 = 0.2f;
    w.SetAdjustHandle(0, h);
    gdi::RecordingCanvas canvas;
    w.DrawTransformPreview(canvas);
    ASSERT_EQ(canvas.Calls().size(), 1u);
    const std::vector<gdi::Point>& p = canvas.Calls()[0].points;
    ASSERT_EQ(p.size(), 7u);
    // Top edge over 0..0.6 of the box, bottom edge over 0.4..1.
    EXPECT_EQ(p[0], (gdi::Point{50, 100}));
    EXPECT_EQ(p[2], (gdi::Point{230, 100}));
    EXPECT_EQ(p[3], (gdi::Point{350, 200}));
    EXPECT_EQ(p[5], (gdi::Point{170, 200}));
}

}  // namespace

// "Zorbit" through every effect of the factory on a 300-dpi sheet, with the
// warped frame behind it; every cell must show letters that stay inside its
// box. With ZORBIT_SCREENSHOTS set the sheet is written there to be looked at.
TEST(PixelWordart, DrawsZorbitThroughEveryEffect) {
    const std::vector<std::string> names = WATransformFactory().TransformNames();
    constexpr int kColumns = 6, kCellW = 600, kCellH = 400;
    const int rows = (static_cast<int>(names.size()) + kColumns - 1) / kColumns;
    gdi::BitmapCanvas sheet(kColumns * kCellW, rows * kCellH, 300, 300);
    sheet.FillRect({0, 0, kColumns * kCellW, rows * kCellH}, gdi::SolidBrush(0xFFFFFF));
    TFillData fill;
    fill.SetKind(fkGradient);
    fill.SetGradientType(TGradienttyp::gtLinear);
    fill.SetPalette(TGradientpalette(0x2080FF, 0x802000));
    for (size_t i = 0; i < names.size(); ++i) {
        const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
        const TRect cell{col * kCellW, row * kCellH, (col + 1) * kCellW, (row + 1) * kCellH};
        TPixelWordart w;
        w.Font.SetName("Liberation Sans");
        w.Font.SetStyle(fsBold);
        w.SetLines({"Zorbit"});
        w.SetTransformName(names[i]);
        w.SetCenterX(cell.left + kCellW / 2);
        w.SetCenterY(cell.top + kCellH / 2);
        w.SetWidth(kCellW - 100);
        w.SetHeight(kCellH - 100);
        gdi::Pen pen = sheet.pen();
        pen.color = 0xC0C0C0;
        pen.width = 1;
        sheet.SetPen(pen);
        w.DrawTransformPreview(sheet);
        pen.color = 0x000000;
        pen.width = 2;
        sheet.SetPen(pen);
        w.DrawFilled(sheet, fill);
        const TRect box{cell.left + 49, cell.top + 49, cell.right - 49, cell.bottom - 49};
        const TRect r = w.GetBounds();
        EXPECT_GE(r.left, box.left) << names[i];
        EXPECT_GE(r.top, box.top) << names[i];
        EXPECT_LE(r.right, box.right) << names[i];
        EXPECT_LE(r.bottom, box.bottom) << names[i];
        EXPECT_GT(DarkPixelsIn(sheet.bitmap(), cell), 5000) << names[i];
    }
    if (const char* folder = std::getenv("ZORBIT_SCREENSHOTS"))
        sheet.bitmap().image().save(QString("%1/wordart-effects.png").arg(folder));
}
