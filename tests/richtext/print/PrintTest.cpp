// The print layer: page lists and ranges, the paper definitions, a
// three-page text with header and footer printed to the PDF printer, and
// print runs gathered into one job.
#include "richtext/layout/LayoutFixtures.h"

#include "foundation/Exceptions.h"
#include "foundation/Localizer.h"
#include "foundation/Rounding.h"
#include "foundation/Stream.h"
#include "platform/gdi/BitmapCanvas.h"
#include "platform/printer/Printer.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/model/RtSpecialTextProperty.h"
#include "richtext/print/RtPrinterEngine.h"
#include "richtext/print/RtPrinterWrapper.h"
#include "support/LetterInk.h"
#include "support/PdfPage.h"
#include "support/PlainPng.h"
#include "support/WithFakePrinter.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <cstdlib>

TEST(PrintEngine, PageListsRangesAndSides) {
    struct Case {
        TRtPageRange range;
        const char* list;
        TRtPageSides sides;
        int32_t first, last, copies;
        std::vector<int32_t> pages;
    };
    const Case cases[] = {
        {rtrAllPages, "", rtsAll, 0, 16777215, 1, {1, 2, 3, 4, 5, 6}},
        {rtrAllPages, "", rtsAll, 2, 3, 2, {2, 2, 3, 3}},
        {rtrAllPages, "", rtsOdd, 1, 4, 1, {1, 3}},
        {rtrAllPages, "", rtsEven, 1, 6, 1, {2, 4, 6}},
        {rtrPageList, "3-1", rtsAll, 1, 16777215, 1, {1, 2, 3}},
        {rtrPageList, "2,9", rtsAll, 1, 5, 1, {2}},
        {rtrPageList, "x, 5 ,2-3,-4", rtsAll, 1, 16777215, 1, {5, 2, 3}},
    };
    for (const Case& c : cases) {
        TRtPrinterEngine engine;
        engine.PageRange = c.range;
        engine.PageList = c.list;
        engine.PageSides = c.sides;
        EXPECT_EQ(engine.PagesToPrint(c.first, c.last, 6, c.copies), c.pages) << c.list << " " << c.first;
    }
    EXPECT_EQ(ParsePageList("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21")[19].start, 20);
}

TEST(PaperDefinitions, BuiltInListSizesAndLockedEntries) {
    TRtPaperDefinitionCollection papers;
    papers.ReadPaperDefinitions(nullptr);
    ASSERT_EQ(papers.Count(), 7);
    const int32_t a4 = papers.IndexOfCode(9);
    ASSERT_GE(a4, 0);
    EXPECT_EQ(papers.GetItem(a4).Width, 11906);
    EXPECT_EQ(papers.GetItem(a4).Height, 16838);
    EXPECT_EQ(papers.IndexOfSize(11900, 16840), a4);
    EXPECT_EQ(papers.IndexOfSize(11899, 16838), -1);
    EXPECT_EQ(TRtPaperDefinitionCollection::CompareSize(papers.GetItem(a4), 20000, 16838), -1);
    EXPECT_EQ(papers.GetItem(papers.IndexOfCode(1)).DisplayText(), "=Letter 8 1/2 x 11 in: 12240 X 15840");
    papers.GetItem(a4).Locked = true;
    papers.ReadPaperDefinitions(nullptr);
    EXPECT_EQ(papers.Count(), 1);  // only the locked one stays
    EXPECT_TRUE(papers.AnyLocked());
}

// The printer's papers carry the numbers the built-in list knows them by,
// so that a page size found in either list selects the same paper; the print
// options can keep the printer's list out.
TEST(PaperDefinitions, PrinterPapersCarryTheBuiltInCodesUnlessKeptOut) {
    ASSERT_TRUE(gdi::SelectPrinter(gdi::PdfPrinterName()));
    TRtPaperDefinitionCollection builtIn;
    builtIn.ReadPaperDefinitions(nullptr);
    TRtPaperDefinitionCollection papers;
    papers.ReadPaperDefinitions(&RtPrinterWrapper());
    int32_t common = 0;
    for (int32_t i = 0; i < builtIn.Count(); ++i) {
        const TRtPaperDefinition& row = builtIn.GetItem(i);
        const int32_t index = papers.IndexOfSize(row.Width, row.Height);
        if (index < 0) continue;
        ++common;
        EXPECT_EQ(papers.GetItem(index).DEFCode, row.DEFCode) << row.DisplayName;
    }
    EXPECT_GE(common, 6);
    papers.ReadPaperDefinitions(&RtPrinterWrapper(), rtDontReadPapernamesFromPrinter);
    ASSERT_EQ(papers.Count(), 7);
    EXPECT_EQ(papers.GetItem(papers.IndexOfCode(9)).DisplayName, "DIN A4 210 x 297 mm");
}

// The paper set stays when it has the page's size, and a paper of the
// user's own when it takes the page and the printer has no paper of that
// size; otherwise the printer's paper of the size, else the page's size.
TEST(PrintEngine, PreparePrinterPageKeepsAPaperThatTakesThePage) {
    const gdi::PaperInfo borderless{"A4 randlos", 2100, 2970, 9, "A4.FB"};
    const gdi::PaperInfo own{"Rolle", 1200, 2000, 0, ""};
    struct Case {
        const char* what;
        gdi::PaperInfo current;
        int32_t width, height;  // twips
        bool landscape;
        std::string key;        // of the paper afterwards
        std::pair<double, double> mm;
    };
    const Case cases[] = {
        {"A4 as set", borderless, 11906, 16838, false, "A4.FB", {210, 297}},
        {"A4 across", borderless, 16838, 11906, true, "A4.FB", {210, 297}},
        {"Letter", borderless, 12240, 15840, false, "Letter", {215.9, 279.4}},
        {"own paper larger", own, 5670, 8504, false, "", {120, 200}},
        {"own paper smaller", own, 8504, 14173, false, "", {150, 250}},
        {"own size on A4", borderless, 5670, 8504, false, "", {100, 150}},
    };
    for (const Case& c : cases) {
        WithFakePrinter fake;
        std::vector<gdi::PaperInfo> papers = gdi::test::FakePrinter::StandardPapers();
        papers.push_back(borderless);
        fake.printer().SetPapers(papers);
        if (!fake.printer().SelectPaper(c.current)) fake.printer().SetCustomPaper(c.current.name, 120, 200);
        TRtPrinterEngine engine;
        engine.PreparePrinterPage(RtPrinterWrapper(), c.width, c.height, c.landscape);
        EXPECT_EQ(fake.printer().CurrentPaper().key, c.key) << c.what;
        EXPECT_NEAR(fake.printer().PaperMM().first, c.mm.first, 0.1) << c.what;
        EXPECT_NEAR(fake.printer().PaperMM().second, c.mm.second, 0.1) << c.what;
        EXPECT_EQ(fake.printer().Orientation() == gdi::PageOrientation::Landscape, c.landscape) << c.what;
    }
}

namespace {

// Reads RTF into the text as a file would be read.
void LoadRtf(TRtRTFTextPaint& text, const std::string& rtf) {
    text.TextLoadFormat = "RTF";
    TMemoryStream in(std::vector<uint8_t>(rtf.begin(), rtf.end()));
    text.LoadFromStream(in);
}

// A header or footer of one line in 10-point type on every page.
void SetHeaderOrFooter(TRtRTFTextPaint& text, bool header, const std::string& line) {
    TAttr small;
    small.font = 0;
    small.size = 10;
    text.GetOrAddHeaderFooter(rtraOnAllPages, header ? rtIsHeader : rtIsFooter)->SetParagraphs(MakeChain(text, {line}, small));
}

// A printer wrapper that notes the job's calls as it passes them on.
struct TNotingPrinterWrapper : TRtPrinterWrapper {
    std::vector<std::string> calls;
    bool BeginDoc() override {
        calls.push_back("begin " + GetTitle());
        return TRtPrinterWrapper::BeginDoc();
    }
    void NewPage() override {
        calls.push_back("page");
        TRtPrinterWrapper::NewPage();
    }
    bool EndDoc() override {
        calls.push_back("end");
        return TRtPrinterWrapper::EndDoc();
    }
    bool SetPaperSource(int32_t code) override {
        calls.push_back("tray " + std::to_string(code));
        return TRtPrinterWrapper::SetPaperSource(code);
    }
};

}  // namespace

TEST(PrintEngine, ThreePagesWithHeadersAndFootersToPdf) {
    RegisterRtFormatClasses();
    ASSERT_TRUE(gdi::SelectPrinter(gdi::PdfPrinterName()));
    gdi::Printer& printer = gdi::CurrentPrinter();
    gdi::BitmapCanvas screen(400, 300, 96);
    TRtRTFTextPaint text;
    text.SetCanvas(&screen);
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1440\\margb1440\\f0\\fs24 ";
    for (int i = 1; i <= 110; ++i) rtf += "Zeile " + std::to_string(i) + " des Textes\\par ";
    rtf += "}";
    LoadRtf(text, rtf);
    SetHeaderOrFooter(text, true, "Kopfzeile");
    SetHeaderOrFooter(text, false, "Fusszeile");
    text.Reformat();
    const int32_t screenZoom = text.Zoom;

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("text.pdf"));
    printer.SetOutputFile(pdf.toStdString());
    TRtPrinterEngine engine;
    engine.PrintTitle = "Brief";
    int32_t headerEvents = 0;
    engine.OnPrintHeader = [&](gdi::Canvas&, int32_t, int32_t, int32_t, int32_t, int32_t) { ++headerEvents; };
    TNotingPrinterWrapper wrapper;
    EXPECT_EQ(engine.PrintPages(text, wrapper, 0, 16777215), 3);
    // The job went through the wrapper.
    EXPECT_EQ(wrapper.calls, (std::vector<std::string>{"begin Brief", "page", "page", "end"}));
    EXPECT_EQ(headerEvents, 3);
    EXPECT_EQ(test::PdfPageCount(pdf), 3);
    // The text is the screen's again.
    EXPECT_EQ(text.Canvas(), &screen);
    EXPECT_EQ(text.Zoom, screenZoom);
    EXPECT_FALSE(text.Printing);

    if (!test::HavePdfRenderer()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    for (int page = 1; page <= 3; ++page) {
        // The header from the header margin (720 twips, 50 pixels) down, apart
        // from the text area (100 pixels from the top); the footer ends at the
        // footer margin above the paper's edge (1169 pixels), apart from the
        // text area's end (1069).
        const auto top = test::RenderPdf(pdf, 100, 0, 40, 827, 60, page).DarkBounds();
        ASSERT_TRUE(top) << "header of page " << page;
        EXPECT_NEAR(40 + top->top, 52, 3) << page;
        EXPECT_LT(40 + top->bottom, 75) << page;
        const auto bottom = test::RenderPdf(pdf, 100, 0, 1072, 827, 58, page).DarkBounds();
        ASSERT_TRUE(bottom) << "footer of page " << page;
        EXPECT_NEAR(1072 + bottom->bottom, 1116, 4) << page;
        EXPECT_GT(1072 + bottom->top, 1090) << page;
        const test::GrayPage body = test::RenderPdf(pdf, 100, 0, 105, 827, 100, page);
        EXPECT_TRUE(body.DarkBounds()) << "text of page " << page;
    }
    if (const char* folder = std::getenv("ZORBIT_SCREENSHOTS")) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        QFile::copy(pdf, QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("richtext-print.pdf")));
    }
}

namespace {

// A text of pages pages, one hard page break between them, left margin 1134
// and right margin 2268 twips, laid out on a screen canvas.
void LoadPagedText(TRtRTFTextPaint& text, gdi::Canvas& screen, int32_t pages) {
    RegisterRtFormatClasses();
    text.SetCanvas(&screen);
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\paperw11906\\paperh16838\\margl1134\\margr2268\\f0\\fs24 ";
    for (int32_t page = 1; page <= pages; ++page) rtf += "Seite " + std::to_string(page) + (page < pages ? "\\page " : "");
    rtf += "}";
    LoadRtf(text, rtf);
    text.Reformat();
}

}  // namespace

// Collated copies come as whole sets; two-sided printing is set where the
// printer has the mode; mirrored margins move the backs' text; the watermark
// is painted on every page unless the print options say no.
TEST(PrintEngine, CollateDuplexMirroredMarginsAndWatermark) {
    TRtPrinterEngine sets;
    sets.Collate = true;
    EXPECT_EQ(sets.PagesToPrint(1, 3, 6, 2), (std::vector<int32_t>{1, 2, 3, 1, 2, 3}));

    WithFakePrinter fake;
    fake.printer().SetChoices({{}, false, {gdi::DuplexMode::LongSide}});
    gdi::BitmapCanvas screen(400, 300, 96);
    TRtRTFTextPaint text;
    LoadPagedText(text, screen, 3);
    TRtPrinterEngine engine;
    engine.PageMirror = true;
    std::vector<int32_t> watermarks;
    std::vector<int32_t> lefts;
    engine.OnWatermark = [&](gdi::Canvas&, int32_t page, int32_t width, int32_t height) {
        EXPECT_GT(width, 0);
        EXPECT_GT(height, 0);
        watermarks.push_back(page);
    };
    engine.OnPrintHeader = [&](gdi::Canvas&, int32_t, int32_t left, int32_t, int32_t, int32_t) { lefts.push_back(left); };
    engine.Duplex = rtdHorizontal;  // not offered: the printer stays one-sided
    EXPECT_EQ(engine.PrintPages(text, RtPrinterWrapper(), 1, 3), 3);
    EXPECT_EQ(fake.printer().Duplex(), gdi::DuplexMode::None);
    EXPECT_EQ(watermarks, (std::vector<int32_t>{1, 2, 3}));
    ASSERT_EQ(lefts.size(), 3u);
    // 1134 twips more on the back (600 dpi across): 472 or 473 pixels.
    EXPECT_NEAR(lefts[1] - lefts[0], 1134 * 600 / 1440, 1);
    EXPECT_EQ(lefts[2], lefts[0]);

    engine.Duplex = rtdVertical;
    text.PrintOptions = rtDontPrintWatermark;
    watermarks.clear();
    EXPECT_EQ(engine.PrintPages(text, RtPrinterWrapper(), 1, 1), 1);
    EXPECT_EQ(fake.printer().Duplex(), gdi::DuplexMode::LongSide);
    EXPECT_TRUE(watermarks.empty());

    // The printer's own settings stay with rtDoNotChangePrinterDefaults.
    fake.printer().SelectPaper(gdi::test::FakePrinter::StandardPapers()[1]);
    engine.Duplex = rtdSimplex;
    text.PrintOptions = rtDoNotChangePrinterDefaults;
    EXPECT_EQ(engine.PrintPages(text, RtPrinterWrapper(), 1, 1), 1);
    EXPECT_EQ(fake.printer().CurrentPaper().code, 1);
    EXPECT_EQ(fake.printer().Duplex(), gdi::DuplexMode::LongSide);
}

TEST(PrinterWrapper, CopiesNameAndSelection) {
    struct TCopyRecorder : gdi::test::FakePrinter {
        std::vector<int32_t> set;
        void SetCopies(int32_t copies) override {
            set.push_back(copies);
            FakePrinter::SetCopies(copies);
        }
    };
    auto owned = std::make_unique<TCopyRecorder>();
    TCopyRecorder& printer = *owned;
    gdi::SetCurrentPrinter(std::move(owned));
    TRtPrinterWrapper wrapper;
    wrapper.SetCopies(3);
    wrapper.SetCopies(3);  // the same count again: 1 first
    EXPECT_EQ(printer.set, (std::vector<int32_t>{3, 1, 3}));
    EXPECT_EQ(wrapper.GetPrinterName(), "Fake");
    wrapper.SelectPrinter("gibt es nicht");
    EXPECT_EQ(wrapper.GetPrinterName(), "Fake");
    wrapper.SelectPrinter("pdf");  // case does not matter
    EXPECT_EQ(wrapper.GetPrinterName(), gdi::PdfPrinterName());
    wrapper.SetTitle("Brief");
    EXPECT_EQ(wrapper.GetTitle(), "Brief");
}

TEST(PrintEngine, PageZoomOfTheFlags) {
    struct Case {
        uint32_t flags;
        int32_t zoom;
        int32_t expected;
    };
    // A rectangle of 400 x 300 pixels, a page part of 800 x 1200 at 100 %.
    const Case cases[] = {
        {0, 0, 100},                             // no zoom and no fit: 100 %
        {0, 75, 75},                             // the given zoom
        {rtppFitWidth, 75, 50},                  // 400 / 800
        {rtppFitHeight, 75, 25},                 // 300 / 1200
        {rtppFitWidth | rtppFitHeight, 0, 25},   // the smaller
        {rtppFitWidth, 0, 50},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TRtPrinterEngine::PageZoom(c.flags, c.zoom, 400, 300, 800, 1200), c.expected) << c.flags << " " << c.zoom;
    }
    EXPECT_EQ(TRtPrinterEngine::PageZoom(rtppFitWidth, 50, 1, 300, 800, 1200), 100);  // a computed zoom below 1
}

// A page painted into a rectangle of a bitmap: its text inside the
// rectangle only, the dotted frame around the text area, the screen view
// of the text as it was.
TEST(PrintEngine, PaintPageIntoARectangleOfAnyCanvas) {
    gdi::BitmapCanvas screen(400, 300, 96);
    TRtRTFTextPaint text;
    LoadPagedText(text, screen, 3);
    const int32_t screenZoom = text.Zoom;
    gdi::BitmapCanvas preview(600, 500, 96);
    const gdi::Rect rect{100, 50, 400, 450};
    TRtPrinterEngine engine;
    int32_t events = 0;
    engine.OnPrintHeader = [&](gdi::Canvas&, int32_t, int32_t, int32_t, int32_t, int32_t) { ++events; };
    ASSERT_TRUE(engine.PaintPage(text, preview, rect, 0, rtppWholePage | rtppFitWidth | rtppFitHeight | rtppFrame, 2));
    EXPECT_EQ(events, 0);  // only with rtppEvents
    const QImage image = preview.bitmap().image();
    // Ink (text and frame) only inside the rectangle.
    const auto inkOutside = [&](const QImage& picture) {
        int32_t ink = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const bool inside = rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom;
                if (!inside && picture.pixel(x, y) != qRgb(255, 255, 255)) ++ink;
            }
        }
        return ink;
    };
    EXPECT_EQ(inkOutside(image), 0);
    // The page fits the height: 400 pixels for 297 mm; the frame's left line
    // one pixel before the left margin (1134 twips, about 31 pixels at that zoom).
    const int32_t zoom = TRtPrinterEngine::PageZoom(rtppWholePage | rtppFitWidth | rtppFitHeight, 0, 300, 400,
                                                    MulDiv(11906, 96, 1440), MulDiv(16838, 96, 1440));
    const int32_t frameX = rect.left + MulDiv(1134, 96 * zoom, 1440 * 100) - 1;
    int32_t frameDots = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        if (image.pixel(frameX, y) != qRgb(255, 255, 255)) ++frameDots;
    }
    EXPECT_GT(frameDots, 50);
    EXPECT_EQ(text.Canvas(), &screen);
    EXPECT_EQ(text.Zoom, screenZoom);
    EXPECT_FALSE(engine.PaintPage(text, preview, rect, 100, 0, 4));  // no such page

    // At 100 % the text area's corner is the rectangle's: "Seite 3" starts there, in black.
    gdi::BitmapCanvas full(600, 500, 96);
    ASSERT_TRUE(engine.PaintPage(text, full, rect, 100, rtppEvents, 3));
    EXPECT_EQ(events, 1);
    const QImage page = full.bitmap().image();
    EXPECT_EQ(inkOutside(page), 0);
    int32_t black = 0;
    for (int y = rect.top; y < rect.top + 20; ++y) {
        for (int x = rect.left; x < rect.left + 60; ++x) black += qGray(page.pixel(x, y)) < 80 ? 1 : 0;
    }
    EXPECT_GT(black, 20);
}

// A text laid out at the fixed resolution prints each page whole as the
// page painting has it: the same pages, at the same places on the paper,
// as the printer-laid-out job.
TEST(PrintEngine, PagesOfTheFixedResolutionPrintWhereTheOtherJobPutsThem) {
    ASSERT_TRUE(gdi::SelectPrinter(gdi::PdfPrinterName()));
    gdi::Printer& printer = gdi::CurrentPrinter();
    gdi::BitmapCanvas screen(400, 300, 96);
    TRtRTFTextPaint text;
    LoadPagedText(text, screen, 3);
    text.SetScreenResMode(rm1440);
    QTemporaryDir dir;
    TRtPrinterEngine engine;
    engine.PrintTitle = "Raster";
    std::vector<int32_t> headerPages;
    engine.OnPrintHeader = [&](gdi::Canvas&, int32_t page, int32_t, int32_t, int32_t, int32_t) {
        headerPages.push_back(page);
    };
    engine.PageRange = rtrPageList;
    engine.PageList = "3-2";
    const QString scaled = dir.filePath(QStringLiteral("scaled.pdf"));
    printer.SetOutputFile(scaled.toStdString());
    TNotingPrinterWrapper wrapper;
    EXPECT_EQ(engine.PrintPagesScaled(text, wrapper, 1, 3), 2);
    EXPECT_EQ(wrapper.calls, (std::vector<std::string>{"begin Raster", "page", "end"}));
    EXPECT_EQ(headerPages, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(test::PdfPageCount(scaled), 2);
    EXPECT_EQ(text.Canvas(), &screen);
    EXPECT_FALSE(text.Printing);

    const QString laidOut = dir.filePath(QStringLiteral("laidout.pdf"));
    printer.SetOutputFile(laidOut.toStdString());
    EXPECT_EQ(engine.PrintPages(text, wrapper, 1, 3), 2);
    if (!test::HavePdfRenderer()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    for (int page = 1; page <= 2; ++page) {
        const auto a = test::RenderPdf(scaled, 100, 0, 0, 827, 300, page).DarkBounds();
        const auto b = test::RenderPdf(laidOut, 100, 0, 0, 827, 300, page).DarkBounds();
        ASSERT_TRUE(a && b) << page;
        // "Seite 2" at the left margin (1134 twips, about 79 pixels at 100 dpi).
        EXPECT_NEAR(a->left, 79, 4) << page;
        EXPECT_NEAR(a->left, b->left, 3) << page;
        EXPECT_NEAR(a->top, b->top, 3) << page;
    }
}

// The first page comes from its own tray (a letterhead), the others from
// another; two-sided, the first sheet's back comes with it. The tray is
// switched only when it changes, before the new sheet.
TEST(PrintEngine, PagesComeFromTheirTrays) {
    WithFakePrinter fake;
    gdi::BitmapCanvas screen(400, 300, 96);
    TRtRTFTextPaint text;
    LoadPagedText(text, screen, 3);
    {
        fake.printer().SetPaperSources({{1, "Upper"}, {2, "Lower"}});
        TRtPrinterEngine engine;
        engine.PrintTitle = "Brief";
        engine.FirstPageSource = 1;
        engine.OtherPagesSource = 2;
        TNotingPrinterWrapper wrapper;
        EXPECT_EQ(engine.PrintPages(text, wrapper, 1, 3), 3);
        EXPECT_EQ(fake.printer().PageSources(), (std::vector<int32_t>{1, 2, 2}));
        EXPECT_EQ(wrapper.calls, (std::vector<std::string>{"tray 1", "begin Brief", "tray 2", "page", "page", "end"}));
        EXPECT_EQ(engine.LastSource(), 2);
    }
    struct Case {
        const char* what;
        std::vector<gdi::PaperSourceInfo> trays;
        int32_t firstTray, otherTray;
        TRtDuplexMode duplex;
        uint8_t printOptions;
        int32_t first;
        std::vector<int32_t> sources;
    };
    const std::vector<gdi::PaperSourceInfo> two = {{1, "Upper"}, {2, "Lower"}};
    const Case cases[] = {
        {"two-sided", two, 1, 2, rtdVertical, 0, 1, {1, 1, 2}},
        {"from page 2", two, 1, 2, rtdSimplex, 0, 2, {2, 2}},
        {"printer's defaults kept", two, 1, 2, rtdSimplex, rtDoNotChangePrinterDefaults, 1, {7, 7, 7}},
        {"no trays set", two, 0, 0, rtdSimplex, 0, 1, {7, 7, 7}},
        {"a tray the printer lacks", two, 5, 2, rtdSimplex, 0, 1, {7, 2, 2}},
        {"a printer without trays", {}, 1, 2, rtdSimplex, 0, 1, {0, 0, 0}},
    };
    fake.printer().SetChoices({{}, false, {gdi::DuplexMode::LongSide}});
    for (const Case& c : cases) {
        std::vector<gdi::PaperSourceInfo> trays = c.trays;
        if (!trays.empty()) trays.push_back({7, "Automatic"});
        fake.printer().SetPaperSources(trays);
        fake.printer().SetPaperSource(7);  // what the printer was set to
        TRtPrinterEngine engine;
        engine.FirstPageSource = c.firstTray;
        engine.OtherPagesSource = c.otherTray;
        engine.Duplex = c.duplex;
        text.PrintOptions = c.printOptions;
        engine.PrintPages(text, RtPrinterWrapper(), c.first, 3);
        EXPECT_EQ(fake.printer().PageSources(), c.sources) << c.what;
    }
    text.PrintOptions = 0;
}

namespace {

// Pixels other than white (text, and the grey frame) in an area.
int32_t InkIn(const QImage& image, const gdi::Rect& area) {
    int32_t ink = 0;
    for (int y = std::max(0, area.top); y < std::min(image.height(), area.bottom); ++y) {
        for (int x = std::max(0, area.left); x < std::min(image.width(), area.right); ++x) {
            ink += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        }
    }
    return ink;
}

int32_t FirstInkRow(const QImage& image, const gdi::Rect& area) {
    for (int y = area.top; y < area.bottom; ++y) {
        if (InkIn(image, {area.left, y, area.right, y + 1}) > 0) return y;
    }
    return -1;
}

}  // namespace

// A preview paints the whole page at the scale that fits it into the
// rectangle, whatever zoom is asked, the paper's top at the rectangle's top:
// the text area's frame lies the top and left margins in, scaled.
TEST(PrintEngine, PreviewPutsThePageTopAtTheRectanglesTop) {
    gdi::BitmapCanvas screen(400, 300, 96);
    TRtRTFTextPaint text;
    LoadPagedText(text, screen, 3);
    struct Case {
        gdi::Rect rect;
        TRtScreenResMode mode;
    };
    // A tall rectangle, a wide one, and a text laid out at the fixed resolution.
    for (const Case& c : {Case{{40, 30, 240, 330}, rmNormal}, Case{{10, 10, 590, 110}, rmNormal},
                          Case{{40, 30, 240, 330}, rm1440}}) {
        const gdi::Rect& rect = c.rect;
        text.SetScreenResMode(c.mode);
        const int32_t screenZoom = text.Zoom;
        gdi::BitmapCanvas canvas(600, 400, 72);
        ASSERT_TRUE(TRtPrinterEngine().PaintPage(text, canvas, rect, 400, rtppPreview | rtppFrame, 3));
        const QImage image = canvas.bitmap().image();
        // A4 at 72 dpi: 595 x 842 pixels at 100 %, scaled in whole percent.
        const double scale = std::floor(std::min(rect.Width() / 595.0, rect.Height() / 842.0) * 100) / 100;
        const int32_t frameTop = rect.top + int32_t(std::lround(1440 / 20.0 * scale)) - 1;
        const int32_t frameLeft = rect.left + int32_t(std::lround(1134 / 20.0 * scale)) - 1;
        const gdi::Rect page{rect.left, rect.top, rect.left + int32_t(595 * scale) + 2,
                             rect.top + int32_t(842 * scale) + 2};
        EXPECT_EQ(InkIn(image, {0, 0, 600, 400}), InkIn(image, page)) << rect.Width() << " " << c.mode;
        EXPECT_NEAR(FirstInkRow(image, {frameLeft + 2, 0, frameLeft + 60, 400}), frameTop, 1) << rect.Width();
        EXPECT_GT(InkIn(image, {frameLeft, frameTop + 2, frameLeft + 1, frameTop + 40}), 5) << rect.Width();
        // "Seite 3" just below the frame's top (large enough to see in the narrow rectangle).
        if (rect.Height() > 200) {
            EXPECT_GT(InkIn(image, {frameLeft + 2, frameTop + 2, frameLeft + 40, frameTop + 12}), 3);
        }
        if (const char* folder = std::getenv("ZORBIT_SCREENSHOTS")) {
            QDir().mkpath(QString::fromLocal8Bit(folder));
            const QString name = QStringLiteral("richtext-preview-%1.png").arg(rect.Width());
            image.save(QDir(QString::fromLocal8Bit(folder)).filePath(name));
        }
        EXPECT_EQ(text.Canvas(), &screen);
        EXPECT_EQ(text.Zoom, screenZoom);
    }
}

// The editor's look paints what the printout leaves out; the border inset
// keeps 4 twips (2 pixels at 720 dpi) free inside the rectangle.
TEST(PrintEngine, ScreenLookAndBorderInset) {
    gdi::BitmapCanvas screen(400, 300, 96);
    TRtRTFTextPaint text;
    LoadPagedText(text, screen, 1);
    text.PrintOptions = rtIgnoreText;
    const gdi::Rect rect{20, 20, 280, 180};
    for (const bool screenLook : {false, true}) {
        gdi::BitmapCanvas canvas(300, 200, 96);
        ASSERT_TRUE(TRtPrinterEngine().PaintPage(text, canvas, rect, 100, screenLook ? rtppScreenLook : 0, 1));
        EXPECT_EQ(InkIn(canvas.bitmap().image(), rect) > 20, screenLook) << screenLook;
        EXPECT_EQ(InkIn(canvas.bitmap().image(), {0, 0, 300, 200}), InkIn(canvas.bitmap().image(), rect));
    }
    text.PrintOptions = 0;

    for (const bool inset : {false, true}) {
        gdi::BitmapCanvas canvas(300, 200, 720);
        const uint32_t flags = rtppFrame | (inset ? rtppBorderInset : 0);
        ASSERT_TRUE(TRtPrinterEngine().PaintPage(text, canvas, rect, 100, flags, 1));
        const QImage image = canvas.bitmap().image();
        // The frame's left line, one pixel left of the text area.
        const int32_t left = inset ? rect.left + 2 - 1 : rect.left - 1;
        EXPECT_GT(InkIn(image, {left, 30, left + 1, 180}), 30) << inset;
        if (inset) EXPECT_EQ(InkIn(image, {0, 0, left, 200}), 0);
    }
}

// While the driver makes the copies the printer is set to their number; the
// job gives the printer its own count back.
TEST(PrintEngine, DriverCopiesGiveThePrinterItsCountBack) {
    WithFakePrinter fake;
    gdi::BitmapCanvas screen(400, 300, 96);
    TRtRTFTextPaint text;
    LoadPagedText(text, screen, 2);
    fake.printer().SetCopies(4);
    struct TCopiesAtBegin : TRtPrinterWrapper {
        int32_t copies = 0;
        bool BeginDoc() override {
            copies = GetCopies();
            return TRtPrinterWrapper::BeginDoc();
        }
    } wrapper;
    TRtPrinterEngine engine;
    engine.NumberOfCopies = 2;
    EXPECT_EQ(engine.PrintPages(text, wrapper, 1, 2), 2);  // each page once: the driver repeats it
    EXPECT_EQ(wrapper.copies, 2);
    EXPECT_EQ(fake.printer().Copies(), 4);
    // The driver's copies come in the order asked for; the printer's own order comes back.
    for (const bool collate : {false, true}) {
        struct TCollateAtBegin : TRtPrinterWrapper {
            bool collate = false;
            bool BeginDoc() override {
                collate = GetCollate();
                return TRtPrinterWrapper::BeginDoc();
            }
        } noting;
        fake.printer().SetCollateCopies(!collate);
        engine.Collate = collate;
        EXPECT_EQ(engine.PrintPages(text, noting, 1, 2), 2);
        EXPECT_EQ(noting.collate, collate);
        EXPECT_EQ(fake.printer().CollateCopies(), !collate);
    }
}

// A table that goes on over a page break keeps its borders in the text area:
// none runs down into the bottom margin of the page it leaves or up into the
// top margin of the page it goes on on.
TEST(PrintEngine, TableBordersStopAtThePageBreak) {
    RegisterRtFormatClasses();
    gdi::BitmapCanvas screen(400, 300, 96);
    TRtRTFTextPaint text;
    text.SetCanvas(&screen);
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\paperw11906\\paperh16838\\margl1134\\margr1134"
                      "\\margt1440\\margb1440\\f0\\fs24 ";
    for (int i = 1; i <= 41; ++i) rtf += "Zeile " + std::to_string(i) + "\\par ";
    for (int row = 1; row <= 20; ++row) {
        rtf += "\\trowd\\trgaph108";
        for (const char* right : {"3000", "9638"}) {
            rtf += std::string("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx") + right;
        }
        rtf += "\\pard\\intbl Zelle " + std::to_string(row) + "\\cell Inhalt\\cell\\row ";
    }
    rtf += "\\pard Ende.\\par}";
    LoadRtf(text, rtf);
    text.Reformat();
    // A4 at 96 dpi: 794 x 1123 pixels, the text area from 96 to 1027 down.
    std::vector<QImage> pages;
    for (int32_t page = 1; page <= 2; ++page) {
        gdi::BitmapCanvas canvas(794, 1123, 96);
        ASSERT_TRUE(TRtPrinterEngine().PaintPage(text, canvas, {0, 0, 794, 1123}, 100, rtppWholePage, page));
        pages.push_back(canvas.bitmap().image());
    }
    EXPECT_GT(InkIn(pages[0], {75, 900, 650, 1027}), 0);  // rows of the table end page 1
    EXPECT_EQ(InkIn(pages[0], {0, 1030, 794, 1123}), 0);
    EXPECT_GT(InkIn(pages[1], {75, 96, 650, 200}), 0);    // and begin page 2
    EXPECT_EQ(InkIn(pages[1], {0, 0, 794, 93}), 0);
}

// A job that has no page to print (even pages of a one-page text, or a range
// past the text's end) puts no blank sheet out: the PDF printer writes no file.
// A job the printer does not take is an error in the user's words.
TEST(PrintEngine, NothingToPrintPutsOutNoSheet) {
    ASSERT_TRUE(gdi::SelectPrinter(gdi::PdfPrinterName()));
    gdi::BitmapCanvas screen(400, 300, 96);
    TRtRTFTextPaint text;
    LoadPagedText(text, screen, 1);
    QTemporaryDir dir;
    struct Case {
        TRtPageSides sides;
        int32_t first, last;
    };
    for (const Case& c : {Case{rtsEven, 1, 16777215}, Case{rtsAll, 3, 5}}) {
        const QString pdf = dir.filePath(QStringLiteral("leer.pdf"));
        gdi::CurrentPrinter().SetOutputFile(pdf.toStdString());
        TRtPrinterEngine engine;
        engine.PageSides = c.sides;
        EXPECT_EQ(engine.PrintPages(text, RtPrinterWrapper(), c.first, c.last), 0);
        EXPECT_FALSE(QFile::exists(pdf)) << c.first;
        EXPECT_FALSE(gdi::CurrentPrinter().Printing());
        EXPECT_EQ(text.Canvas(), &screen);
    }
    gdi::CurrentPrinter().SetOutputFile(dir.filePath(QStringLiteral("fehlt/brief.pdf")).toStdString());
    try {
        TRtPrinterEngine().PrintPages(text, RtPrinterWrapper(), 1, 1);
        ADD_FAILURE() << "printed into a folder that does not exist";
    } catch (const Exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), LocalizedText("IDS_PRINTJOBFAILED"));
    }
    EXPECT_EQ(text.Canvas(), &screen);
}

// A picture taller than the page's text area is cut at the text area's
// bottom, and its page keeps its footer above the paper's bottom edge.
TEST(PrintEngine, APictureTallerThanThePageKeepsItsFooter) {
    RegisterRtFormatClasses();
    gdi::BitmapCanvas screen(400, 300, 96);
    TRtRTFTextPaint text;
    text.SetCanvas(&screen);
    // 2 inches wide, 12 inches high: 192 x 1152 pixels at 96 dpi.
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\paperw11906\\paperh16838\\margl1134\\margr1134"
                            "\\margt1440\\margb1440\\f0\\fs24 Vorher\\par {\\pict\\pngblip\\picw100\\pich100"
                            "\\picwgoal2880\\pichgoal17280 " +
                            PlainPng(100, 100, Qt::black).toHex().toStdString() + "}\\par Nachher\\par}";
    LoadRtf(text, rtf);
    SetHeaderOrFooter(text, false, "Fusszeile");
    text.Reformat();
    // A4 at 96 dpi: 794 x 1123 pixels, the text area from 96 to 1027 down,
    // the footer ending at the footer margin (48 pixels above the edge).
    gdi::BitmapCanvas canvas(794, 1123, 96);
    ASSERT_TRUE(TRtPrinterEngine().PaintPage(text, canvas, {0, 0, 794, 1123}, 100, rtppWholePage, 2));
    const QImage page = canvas.bitmap().image();
    EXPECT_GT(InkIn(page, {75, 96, 267, 1020}), 0);  // the picture
    EXPECT_EQ(InkIn(page, {0, 1032, 794, 1050}), 0);  // cut at the text area
    EXPECT_GT(InkIn(page, {75, 1050, 700, 1080}), 0);  // the footer
    EXPECT_EQ(InkIn(page, {0, 1080, 794, 1123}), 0);

    // On the screen's page view the picture's page goes on below it with the
    // bottom margin, where the footer stands, and the gap to the next page.
    text.LayoutFlags = rtlayFullLayout;
    text.Reformat();
    const TLine* picture = text.FirstPar()->next->firstLine;
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
        if (p->firstLine && p->firstLine->height > picture->height) picture = p->firstLine;
    }
    EXPECT_EQ(picture->spaceBelow, text.Header().BottomMarginPx + text.PageGapHalf + text.SetOfPage(1).footerSpace);
}

// An engine takes another's print settings; the header and footer rule is
// the text's, and setting it lays the pages out again.
TEST(PrintEngine, AssignAndTheHeaderAndFooterRule) {
    TRtPrinterEngine source;
    source.NumberOfCopies = 3;
    source.PageRange = rtrPageList;
    source.PageList = "2-4";
    source.PageSides = rtsOdd;
    source.PageMirror = true;
    source.PrintTitle = "Brief";
    source.RespectPhysicalMargins = false;
    TRtPrinterEngine engine;
    engine.Assign(source);
    EXPECT_EQ(engine.NumberOfCopies, 3);
    EXPECT_EQ(engine.PageRange, rtrPageList);
    EXPECT_EQ(engine.PageList, "2-4");
    EXPECT_EQ(engine.PageSides, rtsOdd);
    EXPECT_TRUE(engine.PageMirror);
    EXPECT_EQ(engine.PrintTitle, "Brief");
    EXPECT_TRUE(engine.RespectPhysicalMargins);  // not one of those taken over

    gdi::BitmapCanvas screen(400, 300, 96);
    TRtRTFTextPaint text;
    LoadPagedText(text, screen, 2);
    text.LayoutFlags = rtlayFullLayout;
    SetHeaderOrFooter(text, true, "Kopf");
    text.Reformat();
    ASSERT_NE(text.HeaderFooterSets()[2].header, nullptr);
    int32_t touched = 0;
    engine.OwnerText = &text;
    engine.OnTextTouched = [&] { ++touched; };
    EXPECT_EQ(engine.PrintHeaderFooter(), rtrOnAllPages);
    engine.SetPrintHeaderFooter(rtrOnlyOnFirstPage);
    EXPECT_EQ(text.PrintHeaderFooter, rtrOnlyOnFirstPage);
    EXPECT_EQ(engine.PrintHeaderFooter(), rtrOnlyOnFirstPage);
    EXPECT_EQ(text.HeaderFooterSets()[2].header, nullptr);  // the pages were laid out again
    EXPECT_EQ(touched, 1);
}

// Print runs inside a job started by hand add their pages to it: one
// printout, a new sheet before each page but the first, ended by the
// outermost end.
TEST(PrintEngine, RunsInsideAJobMakeOnePrintout) {
    ASSERT_TRUE(gdi::SelectPrinter(gdi::PdfPrinterName()));
    gdi::BitmapCanvas screen(400, 300, 96);
    TRtRTFTextPaint one;
    TRtRTFTextPaint two;
    LoadPagedText(one, screen, 1);
    LoadPagedText(two, screen, 2);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("beide.pdf"));
    gdi::CurrentPrinter().SetOutputFile(pdf.toStdString());
    TRtPrinterEngine engine;
    engine.PrintTitle = "Mappe";
    TNotingPrinterWrapper wrapper;
    engine.BeginPrintJob(one, wrapper);
    EXPECT_EQ(TRtPrinterEngine::JobNesting(), 1);
    EXPECT_EQ(engine.PrintPages(one, wrapper, 1, 16777215), 1);
    EXPECT_EQ(TRtPrinterEngine().PrintPages(two, wrapper, 1, 16777215), 2);
    EXPECT_EQ(TRtPrinterEngine::JobNesting(), 1);
    EXPECT_EQ(TRtPrinterEngine::JobPages(), 3);
    EXPECT_TRUE(gdi::CurrentPrinter().Printing());
    engine.EndPrintJob(wrapper);
    EXPECT_EQ(TRtPrinterEngine::JobNesting(), 0);
    EXPECT_FALSE(gdi::CurrentPrinter().Printing());
    EXPECT_EQ(wrapper.calls, (std::vector<std::string>{"begin Mappe", "page", "page", "end"}));
    EXPECT_EQ(test::PdfPageCount(pdf), 3);
    // An end without a job changes nothing.
    engine.EndPrintJob(wrapper);
    EXPECT_EQ(TRtPrinterEngine::JobNesting(), 0);
}

namespace {

// Vietnamese words as LibreOffice's RTF gives them, in Arial 48.
std::string VietnameseRtf(const QString& words) {
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\paperw11906\\paperh16838\\f0\\fs96 ";
    for (const QChar c : words) rtf += c.unicode() < 128 ? std::string(1, char(c.unicode())) : "\\u" + std::to_string(c.unicode()) + "?";
    return rtf + "\\par}";
}

}  // namespace

// The print preview shows each Vietnamese letter as one letter: the word
// in the preview is as wide and as tall as Qt draws it at the preview's size.
TEST(PrintEngine, PreviewShowsVietnameseLettersWhole) {
    SKIP_UNLESS_ARIAL_IS_LIBERATION_SANS();
    RegisterRtFormatClasses();
    for (const QString& word : {QStringLiteral("Nguyễn"), QStringLiteral("Thị"), QStringLiteral("NGUYỄN"), QStringLiteral("ĨŨỸẼ")}) {
        gdi::BitmapCanvas screen(400, 300, 96);
        TRtRTFTextPaint text;
        text.SetCanvas(&screen);
        LoadRtf(text, VietnameseRtf(word));
        text.Reformat();
        gdi::BitmapCanvas canvas(1190, 1684, 72);
        canvas.FillRect({0, 0, 1190, 1684}, gdi::SolidBrush(gdi::Rgb(255, 255, 255)));
        // A4 at 72 dpi, twice: 48 points are 96 pixels.
        ASSERT_TRUE(TRtPrinterEngine().PaintPage(text, canvas, {0, 0, 1190, 1684}, 100, rtppPreview, 1));
        const ::test::TLetterInk shown = ::test::InkAround(canvas.bitmap().image(), {0, 0});
        const ::test::TLetterInk qt = ::test::QtLetterInk("Arial", 96, word);
        EXPECT_NEAR(shown.Width(), qt.Width(), std::max(4.0, 0.12 * qt.Width())) << word.toStdString();
        EXPECT_NEAR(shown.Height(), qt.Height(), std::max(4.0, 0.12 * qt.Height())) << word.toStdString();
    }
}

// Printed, the letters read back as they were typed, in their order: every
// letter of the alphabet under each tone, and LibreOffice's RTF of the
// sentence.
TEST(PrintEngine, VietnameseLettersPrintAsTheirLetters) {
    SKIP_UNLESS_ARIAL_IS_LIBERATION_SANS();
    RegisterRtFormatClasses();
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "no pdftotext";
    const QStringList letters = ::test::VietnameseLetters();
    const QString sentence = ::test::VietnameseFixture("vietnamese-sentence.txt");
    ASSERT_EQ(letters.size(), 146);
    ASSERT_FALSE(sentence.isEmpty());
    const struct {
        const char* name;
        std::string rtf;
        QStringList words;
    } texts[] = {
        {"the letters", VietnameseRtf(letters.join(QLatin1Char(' '))), letters},
        {"LibreOffice's RTF of the sentence", ::test::VietnameseFixture("vietnamese-from-libreoffice.rtf").toStdString(),
         sentence.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)},
    };
    for (const auto& t : texts) {
        ASSERT_TRUE(gdi::SelectPrinter(gdi::PdfPrinterName()));
        gdi::Printer& printer = gdi::CurrentPrinter();
        gdi::BitmapCanvas screen(400, 300, 96);
        TRtRTFTextPaint text;
        text.SetCanvas(&screen);
        LoadRtf(text, t.rtf);
        text.Reformat();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("vietnamese.pdf"));
        printer.SetOutputFile(pdf.toStdString());
        TRtPrinterWrapper wrapper;
        EXPECT_GE(TRtPrinterEngine().PrintPages(text, wrapper, 0, 16777215), 1) << t.name;
        QProcess pdftotext;
        pdftotext.start(QStandardPaths::findExecutable("pdftotext"), {pdf, QStringLiteral("-")});
        ASSERT_TRUE(pdftotext.waitForFinished(30000));
        const QStringList read = QString::fromUtf8(pdftotext.readAllStandardOutput())
                                     .normalized(QString::NormalizationForm_C)
                                     .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // pdftotext may join letters that a blank parts: compared without the blanks.
        EXPECT_EQ(read.join(QString()), t.words.join(QString())) << t.name;
    }
}
