// The printers: the PDF printer's pages and the list of printers.

#include "platform/printer/Printer.h"

#include "support/PdfPage.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace gdi {
namespace {

// Runs printer jobs from the choice of a printer to the finished file and measures what comes out.
// The tests work on the object CurrentPrinter() refers to, so each selects the PDF printer before
// it touches settings or a job. A job keeps a fixed order: SetOutputFile, BeginDoc, drawing on
// GetCanvas(), then EndDoc to keep the file or Abort to drop it. Finished files are checked by
// their own content and, where pdftoppm is installed, by rendering them back to grey pixels.
TEST(Printer, PdfPrinterIsAlwaysThereAndLast) {
    const std::vector<PrinterInfo> printers = AvailablePrinters();
    ASSERT_FALSE(printers.empty());
    EXPECT_EQ(printers.back().name, PdfPrinterName());
    EXPECT_EQ(PdfPrinterName(), "PDF");
    EXPECT_TRUE(printers.back().isPdf);
    EXPECT_FALSE(SelectPrinter("No such printer"));
    EXPECT_TRUE(SelectPrinter("PDF"));
    EXPECT_EQ(CurrentPrinter().Name(), "PDF");
    EXPECT_TRUE(CurrentPrinter().WritesFile());
}

TEST(Printer, PdfPageIsA4At600DpiWithPixelExactFills) {
    ASSERT_TRUE(SelectPrinter(PdfPrinterName()));
    Printer& printer = CurrentPrinter();
    const DeviceCaps caps = printer.Caps();
    EXPECT_EQ(caps.logPixelsX, 600);
    EXPECT_EQ(caps.logPixelsY, 600);
    // Millimetres become printer pixels as mm / 25.4 * 600, rounded: 210 mm gives 4960.6, so 4961,
    // and 297 mm gives 7015.7, so 7016.
    EXPECT_EQ(caps.physicalWidth, 4961);
    EXPECT_EQ(caps.physicalHeight, 7016);
    // A margin of 5 mm is 118.1 pixels. The printable width below is rounded from its own 200 mm
    // (4724.4), not taken as 4961 - 2 * 118, which would be 4725.
    EXPECT_EQ(caps.physicalOffsetX, 118);
    EXPECT_EQ(caps.physicalOffsetY, 118);
    EXPECT_EQ(caps.horzRes, 4724);  // 200 mm
    EXPECT_EQ(caps.vertRes, 6780);  // 287 mm
    EXPECT_EQ(caps.horzSizeMM, 200);
    EXPECT_EQ(printer.Orientation(), PageOrientation::Portrait);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("page.pdf");
    // This has to stand before SetOutputFile: a job without a file to write must be refused, and
    // once a file is named the same call succeeds.
    EXPECT_FALSE(printer.BeginDoc("no file yet"));
    printer.SetOutputFile(pdf.toStdString());
    ASSERT_TRUE(printer.BeginDoc("Test"));
    Canvas& canvas = printer.GetCanvas();
    EXPECT_TRUE(canvas.IsPrinter());
    EXPECT_EQ(canvas.Caps().logPixelsX, 600);
    // The right and bottom edges are exclusive, so this covers 1000 x 500 pixels, the size
    // measured in the rendered page below.
    canvas.FillRect({100, 100, 1100, 600}, SolidBrush(Rgb(0, 0, 0)));
    ASSERT_TRUE(printer.EndDoc());
    EXPECT_FALSE(printer.Printing());

    const auto [width, height] = ::test::PdfMediaBox(pdf);
    EXPECT_NEAR(width, 595.28, 0.5);  // 210 mm in points
    EXPECT_NEAR(height, 841.89, 0.5);  // 297 mm

    // The skip leaves the test here, so the checks that need no renderer stand above it and run on
    // any machine.
    if (!::test::HavePdfRenderer()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    // Rendering at the printer's own 600 dpi makes one rendered pixel one printer pixel. The
    // window starts at the sheet's corner, not at the printable area, and its 1400 x 900 pixels
    // hold the rectangle's far corner at (118 + 1100, 118 + 600).
    const ::test::GrayPage page = ::test::RenderPdf(pdf, 600, 0, 0, 1400, 900);
    ASSERT_EQ(page.width, 1400);
    const auto dark = page.DarkBounds();
    ASSERT_TRUE(dark);
    // DarkBounds names the last dark pixel itself, hence the + 1. The size must be exact, while
    // the position may be off by one.
    EXPECT_EQ(dark->right - dark->left + 1, 1000);
    EXPECT_EQ(dark->bottom - dark->top + 1, 500);
    EXPECT_NEAR(dark->left, 118 + 100, 1);
    EXPECT_NEAR(dark->top, 118 + 100, 1);
}

TEST(Printer, AbortedPdfJobLeavesNoFile) {
    ASSERT_TRUE(SelectPrinter(PdfPrinterName()));
    Printer& printer = CurrentPrinter();
    printer.SetOrientation(PageOrientation::Landscape);
    EXPECT_GT(printer.Caps().physicalWidth, printer.Caps().physicalHeight);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("aborted.pdf");
    printer.SetOutputFile(pdf.toStdString());
    ASSERT_TRUE(printer.BeginDoc("Abort"));
    // The reference is kept beyond Abort() on purpose: the canvas must be the same living object
    // after the job, as the address comparison below demands.
    Canvas& jobCanvas = printer.GetCanvas();
    jobCanvas.Rectangle(0, 0, 100, 100);
    printer.Abort();
    EXPECT_FALSE(printer.Printing());
    EXPECT_TRUE(printer.Aborted());
    EXPECT_FALSE(QFile::exists(pdf));
    // Whoever still holds the job's canvas may go on drawing: nothing happens.
    EXPECT_EQ(&printer.GetCanvas(), &jobCanvas);
    jobCanvas.Rectangle(0, 0, 100, 100);
    // A new job clears the aborted state. It is aborted too, so that no job stays open when the
    // test ends.
    ASSERT_TRUE(printer.BeginDoc("Again"));
    EXPECT_FALSE(printer.Aborted());
    printer.Abort();
    // Outside a job the canvas still measures, for the printer's resolution.
    EXPECT_EQ(printer.GetCanvas().Caps().logPixelsX, 600);
    EXPECT_GT(printer.GetCanvas().TextExtent(u"x").cx, 0);
}

TEST(Printer, PdfPrinterTakesPicturesAtTheirOwnSize) {
    ASSERT_TRUE(SelectPrinter(PdfPrinterName()));
    Printer& printer = CurrentPrinter();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("picture.pdf");
    printer.SetOutputFile(pdf.toStdString());
    ASSERT_TRUE(printer.BeginDoc("Picture"));
    // A 2 x 2 checker, black top-left and bottom-right, stretched to 1000 pixels square.
    Bitmap checker(2, 2);
    // The two pixels left unset count as light in the points below, so the test relies on a new
    // Bitmap starting out white.
    checker.SetPixel(0, 0, Rgb(0, 0, 0));
    checker.SetPixel(1, 1, Rgb(0, 0, 0));
    printer.GetCanvas().StretchBlt({100, 100, 1100, 1100}, checker, {0, 0, 2, 2});
    ASSERT_TRUE(printer.EndDoc());

    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.contains("/Width 2") && content.contains("/Height 2"));  // not 1000 x 1000

    if (!::test::HavePdfRenderer()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const int o = 118;  // the printable area's origin on the page
    // Starting the window at the printable origin makes rendered coordinates equal canvas
    // coordinates.
    const ::test::GrayPage page = ::test::RenderPdf(pdf, 600, o, o, 1200, 1200);
    ASSERT_EQ(page.width, 1200);
    // The renderer scales the picture by its own rounding: a few pixels from its edges.
    const struct {
        int x, y;
        bool dark;
    } points[] = {{104, 104, true}, {595, 595, true}, {605, 595, false}, {605, 605, true}, {1095, 1095, true},
                  {1095, 104, false}, {95, 300, false}, {1105, 900, false}, {300, 95, false}};
    // Each cell is 500 pixels wide, so the cells meet at 600 and are probed at 595 and 605. The
    // last three points lie 5 pixels outside the picture and must stay light.
    for (const auto& p : points) EXPECT_EQ(page.At(p.x, p.y) < 128, p.dark) << p.x << ", " << p.y;
}

// The result points into the vector passed in and is valid only as long as that vector lives; an
// unknown key gives nullptr.
const PaperInfo* FindKey(const std::vector<PaperInfo>& papers, const std::string& key) {
    for (const PaperInfo& p : papers)
        if (p.key == key) return &p;
    return nullptr;
}

TEST(Printer, PdfPrinterOffersCommonPapersAndTakesSizesOfItsOwn) {
    ASSERT_TRUE(SelectPrinter(PdfPrinterName()));
    Printer& printer = CurrentPrinter();
    const std::vector<PaperInfo> papers = printer.Papers();
    const PaperInfo* a4 = FindKey(papers, "A4");
    const PaperInfo* letter = FindKey(papers, "Letter");
    ASSERT_TRUE(a4 && letter);
    // Paper sizes are in tenths of a millimetre: 2100 is 210 mm.
    EXPECT_EQ(a4->width, 2100);
    EXPECT_EQ(a4->height, 2970);
    EXPECT_EQ(letter->width, 2159);
    EXPECT_EQ(letter->height, 2794);
    EXPECT_EQ(printer.MaxCopies(), 1);  // a PDF file holds every copy the program sends
    EXPECT_EQ(printer.LandscapeRotation(), 90);
    EXPECT_TRUE(printer.PaperSources().empty());  // a file has no trays
    EXPECT_FALSE(printer.SetPaperSource(1));
    EXPECT_EQ(printer.PaperSource(), 0);

    ASSERT_TRUE(printer.SelectPaper(*letter));
    EXPECT_EQ(printer.CurrentPaper().key, "Letter");
    EXPECT_EQ(printer.Caps().physicalWidth, 5100);  // 8.5 inches at 600 dpi

    // SetCustomPaper takes whole millimetres, while PaperInfo holds tenths, so 100 x 60 reads back
    // as 1000 x 600.
    ASSERT_TRUE(printer.SetCustomPaper("BP 100,00 x 60,00", 100, 60));
    const PaperInfo custom = printer.CurrentPaper();
    EXPECT_EQ(custom.name, "BP 100,00 x 60,00");
    EXPECT_EQ(custom.width, 1000);
    EXPECT_EQ(custom.height, 600);
    EXPECT_EQ(custom.code, 0);
    // 60 mm / 25.4 * 600 is 1417.3 pixels.
    EXPECT_EQ(printer.Caps().physicalHeight, 1417);
    EXPECT_FALSE(printer.SetCustomPaper("none", 0, 60));

    // The settings as a whole go back as they were.
    const PrinterSettings kept = printer.Settings();
    printer.SelectPaper(*a4);
    printer.SetOrientation(PageOrientation::Landscape);
    printer.SetCopies(3);
    printer.SetColor(false);
    EXPECT_NE(printer.Settings(), kept);
    printer.ApplySettings(kept);
    EXPECT_EQ(printer.Settings(), kept);

    // ApplySettings has just brought the custom paper back, so finding A4 afterwards shows that
    // the reset itself changed the paper.
    printer.ResetToDefaults();
    EXPECT_EQ(printer.CurrentPaper().key, "A4");
    EXPECT_EQ(printer.Orientation(), PageOrientation::Portrait);
    EXPECT_EQ(printer.Copies(), 1);
    EXPECT_TRUE(printer.Color());
}

}  // namespace
}  // namespace gdi
