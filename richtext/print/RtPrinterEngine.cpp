/*
 * Prints a text to a printer or paints single pages of it on a canvas. A job runs from StartJob,
 * which sets up paper, tray, duplex and copies, through RunPages to EndJob; PagesToPrint supplies
 * the page numbers and PaintPageAt draws one page. Painting borrows the text itself: LayOutAsPages
 * changes its canvas, zoom and flags, and a TSavedTextState held by the caller puts them back. The
 * job counters are static, so jobs begun by several engines join into one printer document until
 * the outermost one ends.
 */
#include "richtext/print/RtPrinterEngine.h"

#include "foundation/Exceptions.h"
#include "foundation/Localizer.h"
#include "foundation/Rounding.h"
#include "platform/printer/Printer.h"
#include "richtext/layout/RtRTFTextPaint.h"
#include "richtext/model/TextHeader.h"
#include "richtext/print/RtPrinterWrapper.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

int32_t TRtPrinterEngine::untitledCounter_ = 0;
int32_t TRtPrinterEngine::jobNesting_ = 0;
// Pages put out in the open job, summed over nested calls. Zero tells RunPages that no NewPage is
// due yet and EndJob that there is nothing to print.
int32_t TRtPrinterEngine::jobPages_ = 0;

// Takes over the choice of pages, the number of copies and the title. Settings not listed here,
// such as Duplex, Collate and the paper sources, stay as this engine has them.
void TRtPrinterEngine::Assign(const TRtPrinterEngine& source) {
    if (&source == this) return;
    NumberOfCopies = source.NumberOfCopies;
    PageRange = source.PageRange;
    PageList = source.PageList;
    PageSides = source.PageSides;
    PageMirror = source.PageMirror;
    PrintTitle = source.PrintTitle;
}

TRtPrintHeaderFooter TRtPrinterEngine::PrintHeaderFooter() const {
    return OwnerText ? OwnerText->PrintHeaderFooter : rtrOnAllPages;
}

void TRtPrinterEngine::SetPrintHeaderFooter(TRtPrintHeaderFooter rule) {
    // The rule lives in the text, so without an owner there is nowhere to store it and the getter
    // keeps answering rtrOnAllPages. A value above the last rule is ignored.
    if (!OwnerText || rule > rtrOnlyOnFirstPage) return;
    OwnerText->PrintHeaderFooter = rule;
    OwnerText->UpdatePageLayout(nullptr);
    OwnerText->RepaintAll();
    if (OnTextTouched) OnTextTouched();
}

// Opens an outer job, so that the PrintPages calls up to EndPrintJob land in one document. Driver
// copies are refused here, because the printer would repeat the whole document; each inner call
// repeats its own pages instead.
void TRtPrinterEngine::BeginPrintJob(TRtRTFTextPaint& text, TRtPrinterWrapper& printer) {
    bool driverCopies = false;
    StartJob(text, printer, 1, driverCopies, false);
}

void TRtPrinterEngine::EndPrintJob(TRtPrinterWrapper& printer) { EndJob(printer); }

namespace {

bool ParsePageNumber(std::string_view s, int32_t& value) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // from_chars must use up the whole item, so "12a" and "+5" fail, as do an empty item, zero,
    // negative numbers and numbers too large for the type. A failed call may still have written to
    // value, so the caller must drop it.
    if (s.empty()) return false;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && end == s.data() + s.size() && value > 0;
}

// What the text's layout and view are while it is not printed.
struct TSavedTextState {
    TRtRTFTextPaint& t;
    gdi::Canvas* canvas;
    TRtLayoutHost* host;
    uint32_t paintModes;
    uint16_t layoutFlags;
    bool wordWrap, printing;
    int32_t vertScroll, horzScroll, zoom, topInset, leftInset, leftOffset, pageGap;
    int32_t visibleWidth, visibleHeight, visibleLayoutWidth, visibleLayoutHeight, printPage, printPageCount;

    explicit TSavedTextState(TRtRTFTextPaint& text)
        : t(text), canvas(text.Canvas()), host(text.Host), paintModes(text.PaintModes), layoutFlags(text.LayoutFlags),
          wordWrap(text.WordWrap), printing(text.Printing), vertScroll(text.VertScroll), horzScroll(text.HorzScroll),
          zoom(text.Zoom), topInset(text.TopInset), leftInset(text.LeftInset), leftOffset(text.LeftOffset),
          pageGap(text.EditorPageGap), visibleWidth(text.VisibleWidth), visibleHeight(text.VisibleHeight),
          visibleLayoutWidth(text.VisibleLayoutWidth), visibleLayoutHeight(text.VisibleLayoutHeight),
          printPage(text.PrintPage), printPageCount(text.PrintPageCount) {}
    // Runs when the painting scope ends, also through an exception. Zoom and canvas go back before
    // Host, so the host is still detached while they change. Reformat needs all the restored
    // settings, and the scroll position comes after it because it is clamped to the new
    // TotalHeight.
    ~TSavedTextState() {
        t.PaintModes = paintModes;
        t.LayoutFlags = layoutFlags;
        t.WordWrap = wordWrap;
        t.Printing = printing;
        t.TopInset = topInset;
        t.LeftInset = leftInset;
        t.LeftOffset = leftOffset;
        t.EditorPageGap = pageGap;
        t.PrintPage = printPage;
        t.PrintPageCount = printPageCount;
        t.SetZoom(zoom);
        t.SetCanvas(canvas);
        t.Host = host;
        t.VisibleWidth = visibleWidth;
        t.VisibleHeight = visibleHeight;
        t.VisibleLayoutWidth = visibleLayoutWidth;
        t.VisibleLayoutHeight = visibleLayoutHeight;
        // An exception leaving a destructor would end the program, so a failed layout is swallowed
        // here.
        try {
            t.Reformat();
        } catch (...) {
            // the view is laid out again with its next change
        }
        t.VertScroll = std::clamp(vertScroll, 0, std::max(0, t.TotalHeight));
        t.HorzScroll = horzScroll;
        t.RepaintAll();
    }
};

}  // namespace

// Reads a list such as "3, 5-7" into the spans {3, 0} and {5, 7}: an end of 0 marks a single page,
// a start of 0 an unused slot. Items that do not parse, such as "5-" or "1-2-3", are skipped
// without using a slot, and reading stops once all slots are filled.
std::array<TRtPageSpan, kPageSpans> ParsePageList(const std::string& list) {
    std::array<TRtPageSpan, kPageSpans> spans{};
    size_t count = 0;
    size_t from = 0;
    while (from <= list.size() && count < kPageSpans) {
        size_t comma = list.find(',', from);
        if (comma == std::string::npos) comma = list.size();
        const std::string_view item(list.data() + from, comma - from);
        const size_t dash = item.find('-');
        // A fresh span for each item, so that half a range left by a failed parse never reaches
        // the result.
        TRtPageSpan span;
        if (dash == std::string_view::npos) {
            if (ParsePageNumber(item, span.start)) spans[count++] = span;
        } else if (ParsePageNumber(item.substr(0, dash), span.start) && ParsePageNumber(item.substr(dash + 1), span.end)) {
            spans[count++] = span;
        }
        from = comma + 1;
    }
    return spans;
}

// Fills ranges_ from the page list or from first and last, then cuts every span to first..last.
// Spans wholly outside become {0, 0}, which the readers of ranges_ skip, so a last below first
// leaves nothing to print.
void TRtPrinterEngine::SetPageRanges(int32_t first, int32_t last) {
    if (PageRange == rtrPageList) {
        ranges_ = ParsePageList(PageList);
    } else {
        ranges_ = {};
        ranges_[0] = {first, last};
    }
    for (TRtPageSpan& span : ranges_) {
        if (span.start == 0) continue;
        if (span.end == 0) {
            if (span.start < first || span.start > last) span = {};
            continue;
        }
        // A range typed backwards is turned round before it is cut. With pages 4 to 10 allowed,
        // "6-2" becomes 2-6 and then 4-6, and "1-20" becomes 4-10.
        if (span.end < span.start) std::swap(span.start, span.end);
        if (last >= span.start && last <= span.end) span.end = last;
        if (first >= span.start && first <= span.end) span.start = first;
        if (span.end < first || span.start > last) span = {};
    }
}

// Expands the ranges into the exact sequence of pages. For pages 1 to 3 in two copies it gives
// 1,2,3,1,2,3 collated and 1,1,2,2,3,3 otherwise. Overlapping ranges print a page again: "1-3,2"
// gives 1,2,3,2. Pass 1 as copiesEach when the driver makes the copies.
std::vector<int32_t> TRtPrinterEngine::PagesToPrint(int32_t first, int32_t last, int32_t pageCount, int32_t copiesEach) {
    SetPageRanges(std::max(1, first), last);
    std::vector<int32_t> pages;
    const int32_t copies = std::max(1, copiesEach);
    auto add = [&](int32_t page) {
        if (page < 1 || page > pageCount) return;
        if ((PageSides == rtsEven && page % 2 != 0) || (PageSides == rtsOdd && page % 2 == 0)) return;
        for (int32_t c = 0; c < (Collate ? 1 : copies); ++c) pages.push_back(page);
    };
    for (const TRtPageSpan& span : ranges_) {
        if (span.start == 0) continue;
        if (span.end == 0) {
            add(span.start);
            continue;
        }
        // The bound by pageCount matters for speed as well as for the result, since last may be
        // far beyond the end of the text.
        for (int32_t page = span.start; page <= std::min(span.end, pageCount); ++page) add(page);
    }
    if (Collate && copies > 1) {
        // The set is copied first because inserting a vector's own elements into itself is not
        // allowed.
        const std::vector<int32_t> set = pages;
        for (int32_t c = 1; c < copies; ++c) pages.insert(pages.end(), set.begin(), set.end());
    }
    return pages;
}

std::string TRtPrinterEngine::JobTitle(const std::string& fileName) {
    if (!PrintTitle.empty()) return PrintTitle;
    // The counter is shared by all engines and moves only when no PrintTitle is set, so titles
    // made here differ from job to job, also for the same file name.
    ++untitledCounter_;
    if (!fileName.empty()) return fileName + " " + std::to_string(untitledCounter_);
    return "Printing " + std::to_string(untitledCounter_);
}

namespace {

gdi::DuplexMode PlatformDuplex(TRtDuplexMode mode) {
    switch (mode) {
    case rtdHorizontal: return gdi::DuplexMode::ShortSide;
    case rtdVertical: return gdi::DuplexMode::LongSide;
    // Simplex ends up here too, which lets PreparePrinterPage switch two-sided printing off.
    default: return gdi::DuplexMode::None;
    }
}

}  // namespace

int32_t TRtPrinterEngine::SourceForPage(int32_t page) const {
    // In two-sided printing page 2 is the back of the first sheet, so it has to come from the same
    // tray as page 1.
    return page == 1 || (page == 2 && Duplex != rtdSimplex) ? FirstPageSource : OtherPagesSource;
}

// Tells which page the job is likely to begin with, so that its tray can be set before BeginDoc.
// The text is not yet laid out for the printer then, so the page count is unknown and the upper
// limit is left open. Only the first used span counts: "4-9" with odd pages gives 5. It overwrites
// ranges_, which PagesToPrint sets again later.
int32_t TRtPrinterEngine::FirstPageOfJob(int32_t first) {
    SetPageRanges(std::max(1, first), std::numeric_limits<int32_t>::max());
    for (const TRtPageSpan& span : ranges_) {
        if (span.start == 0) continue;
        const bool odd = span.start % 2 != 0;
        const bool skipped = (PageSides == rtsEven && odd) || (PageSides == rtsOdd && !odd);
        return skipped && span.end > span.start ? span.start + 1 : span.start;
    }
    return std::max(1, first);
}

void TRtPrinterEngine::SelectSource(TRtPrinterWrapper& printer, int32_t source) {
    // A source of 0 or less means no choice, so the printer keeps the tray it has.
    if (source <= 0 || (FirstPageSource <= 0 && OtherPagesSource <= 0)) return;
    if (printer.GetPaperSource() == source) return;
    if (printer.SetPaperSource(source)) lastSource_ = source;
}

// Sets tray, duplex, paper and orientation for a page given in twips. With a document already open
// only the tray changes. The paper is looked for in steps: the one now set, then one of the same
// size from the printer's list, then a large enough paper of the user's own, and last a free size.
void TRtPrinterEngine::PreparePrinterPage(TRtPrinterWrapper& printer, int32_t width, int32_t height, bool landscape,
                                          uint8_t printOptions, int32_t source) {
    if (printOptions & rtDoNotChangePrinterDefaults) return;
    SelectSource(printer, source);
    if (printer.IsPrinting()) return;
    // Two-sided printing only where the printer has it.
    const std::vector<gdi::DuplexMode> modes = printer.GetDuplexModes();
    if (Duplex == rtdSimplex || std::find(modes.begin(), modes.end(), PlatformDuplex(Duplex)) != modes.end()) {
        if (printer.GetDuplex() != PlatformDuplex(Duplex)) printer.SetDuplex(PlatformDuplex(Duplex));
    }
    // Sizes are compared in portrait throughout, and the orientation is set separately at the end.
    // A landscape page of 16838 x 11906 thus finds the same paper as its portrait form.
    const int32_t portraitWidth = std::min(width, height);
    const int32_t portraitHeight = std::max(width, height);
    // Read once and kept, so the printer is not asked for its papers before every job.
    if (paperDefs_.Count() == 0) paperDefs_.ReadPaperDefinitions(&printer, printOptions);
    // The paper now set, portrait, in twips.
    const gdi::PaperInfo current = printer.GetPaper();
    TRtPaperDefinition set;
    set.Width = CentimetresToTwips(std::min(current.width, current.height) / 100.0);
    set.Height = CentimetresToTwips(std::max(current.width, current.height) / 100.0);
    bool selected = TRtPaperDefinitionCollection::CompareSize(set, portraitWidth, portraitHeight) == 0;
    const int32_t index = selected ? -1 : paperDefs_.IndexOfSize(portraitWidth, portraitHeight);
    if (index >= 0) {
        for (const gdi::PaperInfo& paper : printer.GetPapers()) {
            // Code 0 does not tell one paper from another, so it is never selected by code.
            if (paper.code == paperDefs_.GetItem(index).DEFCode && paper.code != 0) {
                selected = printer.SelectPaper(paper);
                break;
            }
        }
    }
    if (!selected && current.code == 0 && set.Width >= portraitWidth && set.Height >= portraitHeight) {
        selected = true;  // a paper of the user's own that takes the page
    }
    // The size goes out in millimetres: 11906 twips divided by 56.6929 is 210. This also catches a
    // SelectPaper that failed.
    if (!selected) printer.SetPaperSize(portraitWidth / 56.6929, portraitHeight / 56.6929);
    printer.SetOrientation(landscape ? gdi::PageOrientation::Landscape : gdi::PageOrientation::Portrait);
}

// Opens the printer document, or only counts one level up when a job is already open; driverCopies
// then stays false and the caller repeats the pages itself. When BeginDoc fails it throws with the
// nesting still at 0, so callers must call it outside the try block that ends the job.
void TRtPrinterEngine::StartJob(TRtRTFTextPaint& text, TRtPrinterWrapper& printer, int32_t first, bool& driverCopies,
                                bool allowDriverCopies) {
    aborted_ = false;
    driverCopies = false;
    if (jobNesting_ > 0) {
        ++jobNesting_;
        return;
    }
    const TTextHeader& h = text.Header();
    PreparePrinterPage(printer, h.PageWidth(), h.PageHeight(), h.Landscape(), text.PrintOptions,
                       SourceForPage(FirstPageOfJob(first)));
    driverCopies = allowDriverCopies && printer.GetMaxCopies() > 1 && NumberOfCopies > 1;
    // The printer's own count and order come back when the job ends.
    savedCopies_ = driverCopies ? printer.GetCopies() : 0;
    savedCollate_ = driverCopies && printer.GetCollate();
    // Without driver copies the count must be 1, or the printer would multiply pages that
    // PagesToPrint has already repeated.
    printer.SetCopies(driverCopies ? NumberOfCopies : 1);
    if (driverCopies) printer.SetCollate(Collate);
    printer.SetTitle(JobTitle(text.FileName));
    if (printer.BeginDoc()) {
        jobNesting_ = 1;
        jobPages_ = 0;
        return;
    }
    RestoreCopies(printer);
    throw Exception(LocalizedText("IDS_PRINTJOBFAILED"));
}

void TRtPrinterEngine::RestoreCopies(TRtPrinterWrapper& printer) {
    // A saved count of 0 means that the job never changed the printer's settings. Clearing it
    // below makes a second call do nothing.
    if (savedCopies_ > 0) {
        printer.SetCopies(savedCopies_);
        printer.SetCollate(savedCollate_);
    }
    savedCopies_ = 0;
}

void TRtPrinterEngine::EndJob(TRtPrinterWrapper& printer) {
    // Only the outermost end closes the document; a call without an open job is ignored.
    if (jobNesting_ <= 0 || --jobNesting_ > 0) return;
    // A job without a page would put out a blank sheet.
    if (jobPages_ > 0) {
        printer.EndDoc();
    } else {
        printer.Abort();
    }
    RestoreCopies(printer);
}

void TRtPrinterEngine::RunPages(TRtPrinterWrapper& printer, uint8_t printOptions, const std::vector<int32_t>& pages,
                                const std::function<bool(int32_t page)>& printPage, int32_t& output) {
    for (const int32_t page : pages) {
        if (aborted_ || printer.IsAborted()) break;
        // Tests the pages of the whole job, not of this call, so a nested print starts on a fresh
        // sheet. NewPage comes before a page rather than after it, so no blank sheet follows the
        // last one.
        if (jobPages_ > 0) {
            // The first page takes the tray the job began with.
            if (!(printOptions & rtDoNotChangePrinterDefaults)) SelectSource(printer, SourceForPage(page));
            printer.NewPage();
        }
        if (!printPage(page)) break;
        ++output;
        ++jobPages_;
    }
}

// Lays the text out for the printer and returns the number of pages put out by this call. The
// saved state lives inside the try block, so the text lets go of the printer's canvas before
// EndJob runs, on success and on failure.
int32_t TRtPrinterEngine::PrintPages(TRtRTFTextPaint& text, TRtPrinterWrapper& printer, int32_t first, int32_t last) {
    bool driverCopies = false;
    StartJob(text, printer, first, driverCopies);
    int32_t output = 0;
    try {
        TSavedTextState saved(text);
        gdi::Canvas& canvas = printer.GetCanvas();
        LayOutAsPages(text, canvas, 100);
        int32_t offsetX = 0;
        int32_t offsetY = 0;
        if (RespectPhysicalMargins) {
            const gdi::DeviceCaps caps = canvas.Caps();
            // The canvas begins at the printable area, not at the paper's corner, so the page is
            // shifted back by that distance in layout units. With 150 pixels at 600 dpi and 1440
            // units to the inch, the shift is 360.
            offsetX = MulDiv(caps.physicalOffsetX, text.Header().LayoutResX, std::max(1, caps.logPixelsX));
            offsetY = MulDiv(caps.physicalOffsetY, text.Header().LayoutResY, std::max(1, caps.logPixelsY));
        }
        // Counted after laying out on the printer's canvas, so it can differ from the count the
        // editor shows.
        const int32_t pageCount = std::max(1, text.PageCount);
        text.PrintPageCount = pageCount;
        const std::vector<int32_t> pages = PagesToPrint(first, last, pageCount, driverCopies ? 1 : NumberOfCopies);
        RunPages(
            printer, text.PrintOptions, pages,
            [&](int32_t page) {
                text.PrintPage = page;
                return PaintPageAt(text, canvas, page - 1, offsetX, offsetY, kPageOfJob);
            },
            output);
    } catch (...) {
        EndJob(printer);
        throw;
    }
    EndJob(printer);
    return output;
}

// Prints through PaintPage, which lays the text out and restores it for every single page. No
// TSavedTextState is held here, because PaintPage refuses a text that is already marked as
// printing.
int32_t TRtPrinterEngine::PrintPagesScaled(TRtRTFTextPaint& text, TRtPrinterWrapper& printer, int32_t first,
                                           int32_t last) {
    bool driverCopies = false;
    StartJob(text, printer, first, driverCopies);
    int32_t output = 0;
    try {
        gdi::Canvas& canvas = printer.GetCanvas();
        const gdi::DeviceCaps caps = canvas.Caps();
        // The whole page from the paper's corner: the printable area starts the physical offset in.
        gdi::Rect page{0, 0, caps.physicalWidth > 0 ? caps.physicalWidth : caps.horzRes,
                       caps.physicalHeight > 0 ? caps.physicalHeight : caps.vertRes};
        if (RespectPhysicalMargins) {
            page = {-caps.physicalOffsetX, -caps.physicalOffsetY, page.right - caps.physicalOffsetX,
                    page.bottom - caps.physicalOffsetY};
        }
        text.CompletePages();
        const int32_t pageCount = std::max(1, text.PageCount);
        const std::vector<int32_t> pages = PagesToPrint(first, last, pageCount, driverCopies ? 1 : NumberOfCopies);
        RunPages(
            printer, text.PrintOptions, pages,
            [&](int32_t number) { return PaintPage(text, canvas, page, 0, rtppWholePage | rtppEvents, number); },
            output);
    } catch (...) {
        EndJob(printer);
        throw;
    }
    EndJob(printer);
    return output;
}

// The text laid out as pages on the canvas at a zoom, as the printer has
// them; with the screen's look it paints what the editor shows (on a canvas
// that is no printer), without its paper and selection.
void TRtPrinterEngine::LayOutAsPages(TRtRTFTextPaint& text, gdi::Canvas& canvas, int32_t zoom, bool screenLook) {
    // Nothing is restored here: the caller must hold a TSavedTextState. The fields are set first,
    // since Reformat works from them, and LeftOffset comes last because the margin in layout units
    // is read from the finished layout.
    text.Host = nullptr;
    text.Printing = true;
    if (screenLook) {
        text.PaintModes = (text.PaintModes & ~pmPrinter) | pmNoSelection | pmNoPaper | pmOffWindowLines;
    } else {
        text.PaintModes |= pmPrinter;
    }
    text.LayoutFlags = rtlayFullLayout;
    text.WordWrap = false;
    text.EditorPageGap = 0;
    text.TopInset = 0;
    text.LeftInset = 0;
    text.HorzScroll = 0;
    text.SetZoom(zoom);
    text.SetCanvas(&canvas);
    text.Reformat();
    text.LeftOffset = text.Header().LeftMarginPx;
}

int32_t TRtPrinterEngine::PageZoom(uint32_t flags, int32_t zoom, int32_t rectWidth, int32_t rectHeight,
                                   int32_t pageWidth, int32_t pageHeight) {
    const int32_t widthZoom = pageWidth > 0 ? MulDiv(rectWidth, 100, pageWidth) : 0;
    const int32_t heightZoom = pageHeight > 0 ? MulDiv(rectHeight, 100, pageHeight) : 0;
    // With both flags the smaller zoom wins, so the page fits both ways: a page of 800 x 1000 in
    // 400 x 400 gives 50 and 40, hence 40. A page side of 0 gives 0, which ends as 100.
    if ((flags & rtppFitWidth) && (flags & rtppFitHeight)) {
        zoom = std::min(widthZoom, heightZoom);
    } else if (flags & rtppFitWidth) {
        zoom = widthZoom;
    } else if (flags & rtppFitHeight) {
        zoom = heightZoom;
    }
    return zoom < 1 ? 100 : std::min(zoom, 1000);
}

int32_t TRtPrinterEngine::PreviewZoom(int32_t rectWidth, int32_t rectHeight, int32_t pageWidth, int32_t pageHeight) {
    if (pageWidth <= 0 || pageHeight <= 0) return 100;
    // Rounded down, so that the page never passes the rectangle.
    const int64_t zoom = std::min(int64_t(std::max(rectWidth, 0)) * 100 / pageWidth,
                                  int64_t(std::max(rectHeight, 0)) * 100 / pageHeight);
    // A page of 794 x 1123 in 500 x 500 gives 62 and 44, hence 44. An empty rectangle gives 1,
    // never 0, because PaintPage divides by the zoom.
    return int32_t(std::clamp<int64_t>(zoom, 1, 1000));
}

gdi::Rect TRtPrinterEngine::InsetByBorder(const gdi::Rect& rect, const gdi::DeviceCaps& caps) {
    constexpr int32_t kBorderTwips = 4;
    // At least one pixel, since 4 twips come to less than that on a 96 dpi screen; at 720 dpi they
    // make 2. The right and bottom edges are held back so that a tiny rectangle becomes empty
    // instead of inverted.
    const int32_t dx = std::max(1, MulDiv(kBorderTwips, caps.logPixelsX, 1440));
    const int32_t dy = std::max(1, MulDiv(kBorderTwips, caps.logPixelsY, 1440));
    return {rect.left + dx, rect.top + dy, std::max(rect.left + dx, rect.right - dx),
            std::max(rect.top + dy, rect.bottom - dy)};
}

bool TRtPrinterEngine::PaintPage(TRtRTFTextPaint& text, gdi::Canvas& canvas, const gdi::Rect& area, int32_t zoom,
                                 uint32_t flags, int32_t page) {
    // A text that is being printed already has its state borrowed, so a handler that calls back
    // into this method gets false. A page past the end is refused later, when PaintPageAt finds no
    // line for it.
    if (text.Printing || text.PaintLocked || page < 1) return false;
    const TTextHeader& h = text.Header();
    const gdi::DeviceCaps caps = canvas.Caps();
    const int32_t ppiX = std::max(1, caps.logPixelsX);
    const int32_t ppiY = std::max(1, caps.logPixelsY);
    const gdi::Rect rect = (flags & rtppBorderInset) ? InsetByBorder(area, caps) : area;
    const bool preview = flags & rtppPreview;
    const bool whole = preview || (flags & rtppWholePage);
    // The painted part of the page at 100 %, device pixels.
    const int32_t width = MulDiv(whole ? h.PageWidth() : h.PageWidth() - h.LeftMargin() - h.RightMargin(), ppiX, 1440);
    const int32_t height = MulDiv(whole ? h.PageHeight() : h.PageHeight() - h.TopMargin() - h.BottomMargin(), ppiY, 1440);
    // The preview always fits the whole page and ignores the zoom passed in.
    zoom = preview ? PreviewZoom(rect.Width(), rect.Height(), width, height)
                   : PageZoom(flags, zoom, rect.Width(), rect.Height(), width, height);
    bool painted = false;
    {
        TSavedTextState saved(text);
        LayOutAsPages(text, canvas, zoom, flags & rtppScreenLook);
        const TTextHeader& laid = text.Header();
        // The rectangle's corner in layout units; without the whole page the text area starts there.
        int32_t offsetX = -MulDiv(rect.left, laid.LayoutResX * 100, ppiX * zoom);
        int32_t offsetY = -MulDiv(rect.top, laid.LayoutResY * 100, ppiY * zoom);
        // Moving the origin in by the margins puts the corner of the text area, not of the paper,
        // at the rectangle's corner.
        if (!whole) {
            offsetX += laid.LeftMarginPx;
            offsetY += laid.TopMarginPx;
        }
        text.PrintPageCount = std::max(1, text.PageCount);
        text.PrintPage = page;
        painted = PaintPageAt(text, canvas, page - 1, offsetX, offsetY, (flags & rtppEvents) ? kPageEvents : 0);
        // The frame below is drawn in device pixels, so the layout mapping must be gone by then.
        text.SetDefaultMapMode(canvas);
    }
    if (painted && (flags & rtppFrame)) {
        // A dotted frame one pixel outside the text area.
        const int32_t left = rect.left + (whole ? MulDiv(h.LeftMargin(), ppiX * zoom, 1440 * 100) : 0) - 1;
        const int32_t top = rect.top + (whole ? MulDiv(h.TopMargin(), ppiY * zoom, 1440 * 100) : 0) - 1;
        const int32_t areaWidth = MulDiv(h.PageWidth() - h.LeftMargin() - h.RightMargin(), ppiX * zoom, 1440 * 100);
        const int32_t areaHeight = MulDiv(h.PageHeight() - h.TopMargin() - h.BottomMargin(), ppiY * zoom, 1440 * 100);
        canvas.SetPen(gdi::Pen{.style = gdi::PenStyle::Dot, .width = 1, .color = gdi::SysColor(gdi::COLOR_BTNSHADOW)});
        canvas.SetBrush(gdi::NullBrush());
        // Rectangle leaves out its right and bottom edge, hence the 2: a text area covering pixels
        // 100 to 299 gets a frame drawn at 99 and 300.
        canvas.Rectangle(left, top, left + areaWidth + 2, top + areaHeight + 2);
    }
    return painted;
}

// Paints the page with the zero-based pageIndex of a text prepared by LayOutAsPages. The offsets
// are in layout units and move the page left and up. It returns false when no line belongs to the
// page, which also ends the loop in RunPages.
bool TRtPrinterEngine::PaintPageAt(TRtRTFTextPaint& text, gdi::Canvas& canvas, int32_t pageIndex, int32_t offsetX,
                                   int32_t offsetY, uint32_t what) {
    TParagraph* firstPar = nullptr;
    TLine* firstLine = nullptr;
    TParagraph* lastPar = nullptr;
    TLine* lastLine = nullptr;
    for (TParagraph* p = text.FirstPar(); p; p = p->next) {
        for (TLine* l = p->firstLine; l; l = l->next) {
            if (l->pageNumber != pageIndex) continue;
            if (!firstLine) {
                firstPar = p;
                firstLine = l;
            }
            lastPar = p;
            lastLine = l;
        }
        // Pages run in document order, so a paragraph that starts on a later page ends the search.
        if (firstLine && p->firstLine && p->firstLine->pageNumber > pageIndex) break;
    }
    if (!firstLine) return false;
    const TTextHeader& h = text.Header();
    // The space above a page's first line includes half of the gap between pages, which is not
    // part of the paper. Without such space the top margin alone separates the line from the
    // paper's edge.
    const int32_t above = firstLine->spaceAbove ? firstLine->spaceAbove - text.PageGapHalf : h.TopMarginPx;
    // Puts the paper's top at minus offsetY: with yPos 5000, above 1000 and offset 100 the scroll
    // is 4100, and the line lands at 900.
    text.VertScroll = firstLine->yPos - above + offsetY;
    // Mirrored margins: pages of odd index (the backs) start at the right margin's width.
    const int32_t leftMargin = h.MarginMirror() != PageMirror && pageIndex % 2 == 1 ? h.RightMarginPx : h.LeftMarginPx;
    text.LeftOffset = leftMargin - offsetX;
    const gdi::DeviceCaps caps = canvas.Caps();
    // The watermark goes first so that the text is painted over it. It works in device pixels;
    // PrepareCanvasMapping brings the layout units back for the lines.
    if ((what & kPageWatermark) && OnWatermark && !(text.PrintOptions & rtDontPrintWatermark)) {
        text.SetDefaultMapMode(canvas);
        OnWatermark(canvas, pageIndex + 1, caps.horzRes, caps.vertRes);
    }
    // A line taller than the text area (a large picture) would run over the
    // footer and off the paper: the page's lines are cut at the text area's
    // bottom then, and the footer keeps its place at the paper's bottom.
    const int32_t paperBottom = firstLine->yPos - above + h.PageHeightPx;
    const int32_t textBottom = paperBottom - h.BottomMarginPx - text.SetOfPage(pageIndex).footerSpace;
    // (A pixel or two over the bottom come from rounding the margins apart.)
    const bool overflow = lastLine->yPos + lastLine->height > textBottom + 2;
    text.PrepareCanvasMapping(true);
    // Saved before clipping, so that RestoreDC can lift the clip again before the footer is
    // painted below it.
    const int32_t savedDC = overflow ? canvas.SaveDC() : 0;
    if (overflow) {
        constexpr int32_t kWide = 1 << 20;
        canvas.IntersectClipRect(-kWide, -kWide, kWide, text.TopInset + textBottom - text.VertScroll);
    }
    for (TParagraph* p = firstPar; p; p = p->next) {
        for (TLine* l = p->firstLine; l; l = l->next) {
            // A paragraph may begin on the page before or run on to the next, so each line is
            // tested.
            if (l->pageNumber == pageIndex) text.PaintLine(p, l);
        }
        if (p == lastPar) break;
    }
    if (overflow) canvas.RestoreDC(savedDC);
    text.PrepareCanvasMapping(true);
    const bool lastPage = pageIndex + 1 >= text.PageCount;
    TRtLinePaint none;
    // On the last page header and footer also need their bit in PrintHeaderFooterOnLastPage; other
    // pages do not ask for it.
    if (firstLine->spaceAbove && (!lastPage || (PrintHeaderFooterOnLastPage & rtrHeader))) {
        text.PaintPageHeaderFooter(true, none, firstLine, firstPar);
    }
    if ((lastLine->spaceBelow || overflow) && (!lastPage || (PrintHeaderFooterOnLastPage & rtrFooter))) {
        if (overflow) {
            // The footer is placed from the bottom of the page's last line and the space below it.
            TLine paperEnd;
            paperEnd.pageNumber = lastLine->pageNumber;
            paperEnd.yPos = paperBottom + text.PageGapHalf;
            text.PaintPageHeaderFooter(false, none, &paperEnd, lastPar);
        } else {
            text.PaintPageHeaderFooter(false, none, lastLine, lastPar);
        }
    }
    // Converts layout units to device pixels for the event handlers: 720 units at 1440 to the inch
    // make 300 pixels at 600 dpi.
    const auto device = [&](int32_t layout, bool x) {
        return MulDiv(layout, x ? caps.logPixelsX : caps.logPixelsY, std::max(1, x ? h.LayoutResX : h.LayoutResY));
    };
    const int32_t left = device(leftMargin - offsetX, true);
    const int32_t top = device(h.TopMarginPx - offsetY, false);
    const int32_t right = left + device(h.TextAreaWidthPx, true);
    const int32_t bottom = device(h.PageHeightPx - h.BottomMarginPx - offsetY, false);
    text.SetDefaultMapMode(canvas);
    if (!(what & kPageEvents)) return true;
    // The handlers run last and so draw over the page. They get the page number counted from 1 and
    // the text area in device pixels, which is why the default mapping is set first.
    if (OnPrintHeader) OnPrintHeader(canvas, pageIndex + 1, left, top, right, bottom);
    if (OnPrintFooter) OnPrintFooter(canvas, pageIndex + 1, left, top, right, bottom);
    return true;
}
