#pragma once
// TRtPrinterEngine: the print parameters of an editor (copies, title, page
// ranges, odd or even pages, headers and footers on the last page) and the
// job that prints a text page by page through the printer wrapper. While
// it prints, the text is laid out as pages on the printer's canvas; its
// layout and view settings are given back afterwards, also after a failure.

#include "richtext/print/RtPaperDefinition.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TRtPrinterWrapper;
class TRtRTFTextPaint;
enum TRtPrintHeaderFooter : uint8_t;
namespace gdi {
class Canvas;
struct DeviceCaps;
struct Rect;
}

enum TRtPageRange : uint8_t { rtrAllPages, rtrPageList };
enum TRtPageSides : uint8_t { rtsAll, rtsEven, rtsOdd };
// PrintHeaderFooterOnLastPage, as bit masks.
constexpr uint8_t rtrHeader = 0x01;
constexpr uint8_t rtrFooter = 0x02;
// Print options beside those of the painting layer (the text's PrintOptions).
constexpr uint8_t rtDoNotChangePrinterDefaults = 0x10;
constexpr uint8_t rtDontPrintWatermark = 0x20;
// rtDontReadPapernamesFromPrinter (0x40) is with the paper definitions.

// How PaintPage paints a page into a rectangle, as bit masks: the whole
// page with its margins (else the text area), a dotted frame around the text
// area, the zoom that fits the rectangle's width, its height (both: the
// smaller), the look the editor shows instead of the printout's, a border of
// 4 twips kept free inside the rectangle, the header and footer events, and
// the preview: the whole page at the one scale that fits it into the
// rectangle, its top-left corner at the rectangle's (zoom and fit flags do
// not count then).
constexpr uint32_t rtppWholePage = 0x01;
constexpr uint32_t rtppFrame = 0x02;
constexpr uint32_t rtppFitWidth = 0x04;
constexpr uint32_t rtppFitHeight = 0x08;
constexpr uint32_t rtppScreenLook = 0x10;
constexpr uint32_t rtppBorderInset = 0x20;
constexpr uint32_t rtppEvents = 0x40;
constexpr uint32_t rtppPreview = 0x80;

// Two-sided printing: 0 one side, 1 turned on the short side, 2 on the long side.
enum TRtDuplexMode : uint8_t { rtdSimplex, rtdHorizontal, rtdVertical };

// A page or a range of pages: end 0 for a single page, start 0 for none.
struct TRtPageSpan {
    int32_t start = 0;
    int32_t end = 0;
    friend bool operator==(const TRtPageSpan&, const TRtPageSpan&) = default;
};
constexpr size_t kPageSpans = 20;

// Comma-separated page numbers and ranges ("1,3-5"); items that are no
// number or range are skipped; at most kPageSpans entries.
std::array<TRtPageSpan, kPageSpans> ParsePageList(const std::string& list);

class TRtPrinterEngine {
public:
    // Takes copies, page range and list, sides, mirrored margins and title from another engine.
    void Assign(const TRtPrinterEngine& source);
    // The text whose header and footer rule the engine shows (the editor's);
    // OnTextTouched hears when the engine changed that text.
    TRtRTFTextPaint* OwnerText = nullptr;
    std::function<void()> OnTextTouched;
    // Which pages get the header and footer; kept in the owner text, so that
    // setting it lays the pages out again (rtrOnAllPages without a text).
    TRtPrintHeaderFooter PrintHeaderFooter() const;
    void SetPrintHeaderFooter(TRtPrintHeaderFooter rule);
    // A job that spans several print runs (several texts, or one text in
    // parts) onto one printout: a run inside it adds its pages to the job,
    // which ends, and goes to the printer, with the outermost EndPrintJob.
    // Raises Exception when the printer takes no job.
    void BeginPrintJob(TRtRTFTextPaint& text, TRtPrinterWrapper& printer);
    void EndPrintJob(TRtPrinterWrapper& printer);
    // The depth of the job running now (0: none) and the pages it put out.
    static int32_t JobNesting() { return jobNesting_; }
    static int32_t JobPages() { return jobPages_; }
    int32_t NumberOfCopies = 1;
    std::string PrintTitle;
    TRtPageRange PageRange = rtrAllPages;
    std::string PageList;
    TRtPageSides PageSides = rtsAll;
    uint8_t PrintHeaderFooterOnLastPage = rtrHeader | rtrFooter;
    bool RespectPhysicalMargins = true;
    // Copies come as whole sets (1, 2, 1, 2) instead of each page repeated
    // (1, 1, 2, 2), those the program sends itself and those the driver makes.
    bool Collate = false;
    // Pages of odd index take the right margin on the left when this
    // differs from the page settings' mirrored margins.
    bool PageMirror = false;
    TRtDuplexMode Duplex = rtdSimplex;
    // The trays (printer codes, 0 for none) the first page and the pages after
    // it come from; with two-sided printing the first sheet's back is the
    // second page. While neither is set, the printer's tray stays.
    int32_t FirstPageSource = 0;
    int32_t OtherPagesSource = 0;
    // The tray the engine last chose (0 when none).
    int32_t LastSource() const { return lastSource_; }
    // The tray a page (1-based) comes from.
    int32_t SourceForPage(int32_t page) const;
    // Paints a watermark on each printed page before its text (page number,
    // page rectangle in printer pixels), unless the text's print options
    // hold rtDontPrintWatermark.
    std::function<void(gdi::Canvas&, int32_t page, int32_t width, int32_t height)> OnWatermark;
    // Called for each printed page on the printer's canvas: page number (1-based),
    // and the page's text area in printer pixels (left, top, right, bottom).
    std::function<void(gdi::Canvas&, int32_t page, int32_t left, int32_t top, int32_t right, int32_t bottom)>
        OnPrintHeader;
    std::function<void(gdi::Canvas&, int32_t page, int32_t left, int32_t top, int32_t right, int32_t bottom)>
        OnPrintFooter;

    void SetPageRanges(int32_t first, int32_t last);
    const std::array<TRtPageSpan, kPageSpans>& Ranges() const { return ranges_; }
    // The page numbers (1-based) a job from first to last prints of a text of
    // pageCount pages, in order; each copy of a page follows it when the
    // printer does not make the copies itself (as whole sets with Collate).
    std::vector<int32_t> PagesToPrint(int32_t first, int32_t last, int32_t pageCount, int32_t copiesEach);
    // The spooler's title: PrintTitle, else the file name, else "Printing " and a counter.
    std::string JobTitle(const std::string& fileName);

    // Sets the tray (source > 0, when trays are set and the printer has it),
    // and outside a job paper size, orientation and two-sided printing of
    // the printer for the text's pages; nothing with rtDoNotChangePrinterDefaults.
    // A paper of the page's size stays, and so does a paper of the user's own
    // that is at least as large when the printer has no paper of the size.
    void PreparePrinterPage(TRtPrinterWrapper& printer, int32_t width, int32_t height, bool landscape,
                            uint8_t printOptions = 0, int32_t source = 0);
    // Prints pages first to last (1-based; 0 means from the start, a large
    // last to the end); answers the number of pages output. Raises Exception
    // when the printer takes no job (a PDF file that cannot be written).
    int32_t PrintPages(TRtRTFTextPaint& text, TRtPrinterWrapper& printer, int32_t first, int32_t last);
    // The same for a text laid out at the fixed resolution: each page is
    // painted whole onto the printer's page as PaintPage paints it.
    int32_t PrintPagesScaled(TRtRTFTextPaint& text, TRtPrinterWrapper& printer, int32_t first, int32_t last);
    // Paints page (1-based) of the text into the rectangle (device pixels) of
    // any canvas, laid out as the printer has it, at the zoom or the one the
    // flags ask for; false when there is no such page or the text prints or
    // may not paint now. The text's view is given back afterwards.
    bool PaintPage(TRtRTFTextPaint& text, gdi::Canvas& canvas, const gdi::Rect& area, int32_t zoom, uint32_t flags,
                   int32_t page);
    // The zoom (percent) of a page painted into a rectangle: the given zoom,
    // or the one that fits the page's painted part (device pixels at 100 %)
    // into the width, the height or both; below 1 it is 100.
    static int32_t PageZoom(uint32_t flags, int32_t zoom, int32_t rectWidth, int32_t rectHeight, int32_t pageWidth,
                            int32_t pageHeight);
    // The zoom of a preview: the largest that fits the whole page into the
    // rectangle (1 to 1000).
    static int32_t PreviewZoom(int32_t rectWidth, int32_t rectHeight, int32_t pageWidth, int32_t pageHeight);
    // The rectangle less a border of 4 twips (at least a pixel) on each side.
    static gdi::Rect InsetByBorder(const gdi::Rect& rect, const gdi::DeviceCaps& caps);
    bool Aborted() const { return aborted_; }
    void Abort() { aborted_ = true; }
    TRtPaperDefinitionCollection& PaperDefs() { return paperDefs_; }

private:
    std::array<TRtPageSpan, kPageSpans> ranges_{};
    TRtPaperDefinitionCollection paperDefs_;
    bool aborted_ = false;
    int32_t lastSource_ = 0;
    static int32_t untitledCounter_;
    // One job at a time for all engines: its depth and the pages it put out.
    static int32_t jobNesting_;
    static int32_t jobPages_;
    // What a page painting does besides the text: the watermark and the header and footer events.
    static constexpr uint32_t kPageWatermark = 0x01;
    static constexpr uint32_t kPageEvents = 0x02;
    static constexpr uint32_t kPageOfJob = kPageWatermark | kPageEvents;
    int32_t savedCopies_ = 0;  // the printer's copies while the driver makes ours; 0 for none
    bool savedCollate_ = true;
    // Raises Exception when the printer takes no job.
    // Inside a running job only the nesting grows (and the printer keeps its
    // paper, copies and title).
    void StartJob(TRtRTFTextPaint& text, TRtPrinterWrapper& printer, int32_t first, bool& driverCopies,
                  bool allowDriverCopies = true);
    // Ends the job at the outermost level; one that put out no page is dropped.
    void EndJob(TRtPrinterWrapper& printer);
    void RestoreCopies(TRtPrinterWrapper& printer);
    void SelectSource(TRtPrinterWrapper& printer, int32_t source);
    // The page a job from first on begins with, as far as the page list and sides tell.
    int32_t FirstPageOfJob(int32_t first);
    // Prints the pages (1-based) one after another, a new sheet between them
    // (from the page's tray), until one is not printed or the job is aborted;
    // counts those printed in output.
    void RunPages(TRtPrinterWrapper& printer, uint8_t printOptions, const std::vector<int32_t>& pages,
                  const std::function<bool(int32_t page)>& printPage, int32_t& output);
    static void LayOutAsPages(TRtRTFTextPaint& text, gdi::Canvas& canvas, int32_t zoom, bool screenLook = false);
    bool PaintPageAt(TRtRTFTextPaint& text, gdi::Canvas& canvas, int32_t pageIndex, int32_t offsetX, int32_t offsetY,
                     uint32_t what);
};
