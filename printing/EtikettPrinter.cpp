/*
 * Runs a print command from the dialog to the end of the printer job, for sheets of several
 * labels, one-label sheets, clip regions and the records of a serial print. Print picks the route;
 * the route asks for options, settles the label counts and hands a drawing function to RunJob,
 * which owns the canvas, the notices to the designs and the clean-up on errors. Placement works on
 * printerCanvas_, while designs are drawn on canvas_, which is the same canvas except when regions
 * go through a bitmap. Mask, design list and counts have to be in place before the job starts.
 */
#include "printing/EtikettPrinter.h"

#include "document/Etikett.h"
#include "document/SuchTabelle.h"
#include "foundation/Debug.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/Localizer.h"
#include "foundation/Rounding.h"
#include "foundation/ScaleCanvas.h"
#include "foundation/ZRRegIniFile.h"
#include "platform/printer/Printer.h"
#include "printing/DatasetRange.h"
#include "printing/DruckPositionData.h"
#include "printing/LabelPlacement.h"
#include "printing/MemMapDIBSection.h"
#include "printing/PrintSource.h"
#include "printing/PrintUi.h"
#include "printing/PrinterScaling.h"
#include "printing/PrinterSupport.h"

#include <QtCore/QFileInfo>

#include <algorithm>
#include <exception>
#include <limits>

namespace {

constexpr int32_t kBitmapDpi = 300;
// The print dialog's mask has at least this many characters.
constexpr size_t kDialogMaskLength = 1024;
constexpr gdi::Color kWhite = gdi::Rgb(255, 255, 255);

std::string Decimal(int64_t v) { return std::to_string(v); }

// Puts the sheet's page on the printer again when the dialog chose another printer.
class PaperFollowsPrinter {
public:
    explicit PaperFollowsPrinter(const TEtikett& sheet) : sheet_(sheet), printer_(gdi::CurrentPrinter().Name()) {
        SetPaper();
    }
    void AfterDialog() const {
        // Compares with the name noted on construction, so the object has to be created before the
        // dialog opens and this called after it was accepted.
        if (gdi::CurrentPrinter().Name() != printer_) SetPaper();
    }

private:
    void SetPaper() const { PrinterSupport().SetUserPaperSize(sheet_.PageWidth, sheet_.PageHeight); }
    const TEtikett& sheet_;
    std::string printer_;
};

// Frees the cancel window (and enables the main window) however the job ends.
class JobWindow {
public:
    JobWindow(TPrintUi& ui, const QString& text) : ui_(ui) { ui_.BeginJob(text); }
    ~JobWindow() { ui_.EndJob(); }
    // A copy would call EndJob a second time from its own destructor.
    JobWindow(const JobWindow&) = delete;
    JobWindow& operator=(const JobWindow&) = delete;

private:
    TPrintUi& ui_;
};

// The labels of a sheet job, all designs together: none without a design,
// whatever is counted.
int64_t SheetJobLabels(const TSheetPrintOptions& options, int64_t designCount, int64_t freeOnFirstSheet,
                       int32_t positions) {
    if (designCount <= 0) return 0;
    if (!options.CountBySheets) return int64_t{std::max(options.LabelsPerDesign, 0)} * designCount;
    // With 20 free positions on the first sheet, 24 per sheet and 3 sheets, 20 + 2 * 24 = 68
    // labels fit. Three designs kept together get equal shares, so 68 is cut to 66.
    const int64_t available = freeOnFirstSheet + int64_t{std::max(options.SheetCount, 1) - 1} * positions;
    return options.KeepTogether ? available / designCount * designCount : available;
}

}  // namespace

// Every design of the list gets its counters back ("lfdNr" 1, "GesNr" "##")
// when the command ends, however it ends.
class TEtikettPrinter::CounterReset {
public:
    explicit CounterReset(const std::vector<Entry>& designs) : designs_(designs) {}
    // The list is held by reference, so the designs reset are those in it when the command ends.
    ~CounterReset() {
        for (const Entry& e : designs_) e.design->Placeholders().ResetCounters();
    }
    CounterReset(const CounterReset&) = delete;
    CounterReset& operator=(const CounterReset&) = delete;

private:
    const std::vector<Entry>& designs_;
};

TEtikettPrinter::TEtikettPrinter(TPrintSource& source, TPrintUi& ui)
    : source_(source), ui_(ui), sheet_(source.Sheet()) {
    for (int32_t i = 0; i < source.DesignCount(); ++i) designs_.push_back({source.DesignCaption(i), &source.Design(i), 0});
    ReadUserOffsets();
}

TEtikettPrinter::~TEtikettPrinter() = default;

void TEtikettPrinter::Print() {
    if (designs_.empty()) return;
    // The dates of the day of printing, in the language in use now.
    for (const Entry& e : designs_) e.design->Placeholders().SetDates(QDate::currentDate(), PlaceholderDateLocale());
    try {
        // A record set takes precedence over the sheet's layout. The product is taken in 64 bits
        // so that large column and row numbers do not wrap.
        if (TPrintRecordSet* records = source_.RecordSet())
            PrintDataset(*records);
        else if (int64_t{sheet_.Columns} * sheet_.Rows == 1)
            PrintSingleLabelSheets();
        else
            PrintSheets();
    } catch (const EPrinter& e) {
        ui_.ShowMessage(QString::fromUtf8(e.Message()));
    }
    // Shown after the job is over and its cancel window is gone, and also when the printer has
    // failed with an error.
    if (countLimitReached_) ui_.ShowMessage(LocalizedText("IDS_PRINTCOUNTERLIMIT"));
}

// ---- multi-label sheets

void TEtikettPrinter::PrintSheets() {
    const PaperFollowsPrinter paper(sheet_);
    TSheetPrintOptions options;
    for (int32_t i = 0; i < static_cast<int32_t>(designs_.size()); ++i) options.Designs.push_back(i);
    options.Mask.assign(std::max(kDialogMaskLength, static_cast<size_t>(LabelPositionsOf(sheet_))), '1');
    if (!ui_.AskSheetOptions(source_, options)) return;
    paper.AfterDialog();
    // The dialog's indexes refer to the designs of the source, and the list has to be rebuilt from
    // them before the shares below are worked out.
    SetDesignList(options.Designs);
    mask_ = options.Mask;

    const int64_t designCount = static_cast<int64_t>(designs_.size());
    const int32_t positions = LabelPositionsOf(sheet_);
    // The total is capped at the int32_t maximum because each design's labelCount is an int32_t. A
    // total of 68 over 3 designs is then split into 23, 23 and 22.
    const int64_t total = std::min<int64_t>(
        SheetJobLabels(options, designCount, CountMarkedPositions(mask_, positions), positions),
        std::numeric_limits<int32_t>::max());
    if (total <= 0) {
        ShowNoLabels();
        return;
    }
    // Each design's share; the first designs take the rest when they take turns.
    for (int64_t d = 0; d < designCount; ++d)
        designs_[static_cast<size_t>(d)].labelCount = static_cast<int32_t>(total / designCount + (d < total % designCount));

    // Created before the counters are set, so that an exception during the job also puts them
    // back.
    const CounterReset reset(designs_);
    StartCounters();
    gdi::Printer& printer = gdi::CurrentPrinter();
    printer.SetOrientation(gdi::PageOrientation::Portrait);
    // The labels are already counted one by one; a copy number left in the printer would multiply
    // the sheets.
    printer.SetCopies(1);
    RunJob(LocalizedFormat("IDS_DLGDRUCKABBRECHENMSG2", {1, 1}), true, [&] { PrintSheetLabels(options); });
}

void TEtikettPrinter::PrintSheetLabels(const TSheetPrintOptions& options) {
    // A sheet bound is passed on when the user counts by sheets; otherwise the walk gets 0 and the
    // label counts end the loops.
    const int32_t lastSheet = options.CountBySheets ? std::max(options.SheetCount, 1) : 0;
    auto printLabel = [&](int32_t design) {
        // Tested before the walk moves on, because AdvanceLabel may already start a new sheet,
        // which would stay empty for a design that has reached its limit.
        if (StopsAtCountLimit(design)) return false;
        if (!AdvanceLabel(lastSheet)) return false;
        SetLabelText();
        PrintDesign(design);
        RemoveClipRegion();
        return !LetEventsRun();
    };
    const int32_t designCount = static_cast<int32_t>(designs_.size());
    if (options.KeepTogether) {
        for (int32_t d = 0; d < designCount; ++d)
            for (int32_t k = 0; k < designs_[static_cast<size_t>(d)].labelCount; ++k)
                if (!printLabel(d)) return;
        return;
    }
    int64_t total = 0;
    for (const Entry& e : designs_) total += e.labelCount;
    // Taking turns by the remainder matches the shares: with 23, 23 and 22 labels, the last two, k
    // = 66 and 67, fall to designs 0 and 1, which hold the extra ones.
    for (int64_t k = 0; k < total; ++k)
        if (!printLabel(static_cast<int32_t>(k % designCount))) return;
}

// ---- one-label sheets

void TEtikettPrinter::PrintSingleLabelSheets() {
    if (source_.ClipRingActive() && sheet_.ZoomRegions.HasClipRegion()) {
        PrintWithClipRing();
        return;
    }
    const int32_t designCount = static_cast<int32_t>(designs_.size());
    // The current design may lie outside the list. The upper bound is at least 0 because Print
    // returns early on an empty list.
    const int32_t current = std::clamp(source_.CurrentDesign(), 0, designCount - 1);
    TSingleLabelPrintOptions options;
    options.OfferSelection = designs_[static_cast<size_t>(current)].design->HasSelection();
    options.OfferPages = designCount > 1;
    options.FromPage = 1;
    options.ToPage = designCount;
    const PaperFollowsPrinter paper(sheet_);
    // Created before the dialog, so the counters are also reset when the user cancels.
    const CounterReset reset(designs_);
    if (!ui_.AskSingleLabelOptions(source_, options)) return;
    paper.AfterDialog();

    // The selection counts only if it was offered, whatever range the dialog returns.
    selectedOnly_ = options.OfferSelection && options.Range == TPrintRange::Selection;
    int32_t first = 0, last = designCount - 1;
    if (selectedOnly_) {
        first = last = current;
    } else if (options.Range == TPrintRange::Pages) {
        // The page numbers start at 1 and the indexes at 0. With 3 designs, pages 2 to 9 become 1
        // to 2, while a start at page 5 gives first 4 above last 2 and so the message that there
        // is nothing to print.
        first = std::max(1, options.FromPage) - 1;
        last = std::min(designCount, options.ToPage) - 1;
    }
    if (first > last) {
        ShowNoLabels();
        return;
    }
    RunOneLabelJob(options.Copies, first, last - first + 1, [&](int32_t page) { PrintDesign(first + page); });
}

void TEtikettPrinter::PrintWithClipRing() {
    TClipRingPrintOptions options;
    options.OfferSelection = designs_.front().design->HasSelection();
    const PaperFollowsPrinter paper(sheet_);
    const CounterReset reset(designs_);
    if (!ui_.AskClipRingOptions(source_, options)) return;
    paper.AfterDialog();

    pageAsBitmap_ = options.PageAsBitmap;
    selectedOnly_ = options.OfferSelection && options.SelectionOnly;
    // The job has one page per copy, drawn with the first design, however many clip regions the
    // sheet has.
    RunOneLabelJob(options.Copies, 0, 1, [&](int32_t) {
        if (pageAsBitmap_)
            PrintClipRegionsAsBitmap();
        else
            PrintClipRegions();
    });
}

// Collated copies of pagesPerCopy pages, drawPage(0 .. pagesPerCopy - 1)
// drawing each page of a copy with the design firstDesign + its index. A page
// is begun only when its design may still count on.
void TEtikettPrinter::RunOneLabelJob(int32_t copies, int32_t firstDesign, int32_t pagesPerCopy,
                                     const std::function<void(int32_t page)>& drawPage) {
    // When the driver makes the copies this becomes 1, and labelCount follows it. Otherwise 3
    // copies of 2 pages run through pages 1 to 6 with the indexes 0, 1, 0, 1, 0, 1, which keeps
    // the copies collated.
    copies = ApplyDriverCopies(copies);
    for (Entry& e : designs_) e.labelCount = copies;
    StartCounters();
    gdi::CurrentPrinter().SetOrientation(gdi::PageOrientation::Portrait);
    RunJob(LocalizedFormat("IDS_DLGDRUCKABBRECHENMSG1", {1}), false, [&] {
        const int64_t pages = int64_t{copies} * pagesPerCopy;
        for (int64_t page = 1; page <= pages; ++page) {
            const auto index = static_cast<int32_t>((page - 1) % pagesPerCopy);
            if (StopsAtCountLimit(firstDesign + index)) return;
            if (page > 1) ChangePage();
            // Needed on every page, since changing the page draws the cut marks, which sets the
            // origin to zero and drops the clip region.
            SetLabelPosition(1);
            SetJobText(LocalizedFormat("IDS_DLGDRUCKABBRECHENMSG1", {page}));
            drawPage(index);
            if (LetEventsRun()) return;
        }
    });
}

void TEtikettPrinter::PrintClipRegions() {
    TRegionScaleCanvas& canvas = *printerCanvas_;
    const TMMRgnList& regions = sheet_.ZoomRegions;
    for (int32_t i = 0; i < regions.Count(); ++i) {
        const TMMRgn& region = regions.GetItem(i);
        if (!region.IsClipRegion()) continue;
        if (Aborted() || StopsAtCountLimit(0)) return;
        // Emptied first, so that Regions holds just the zone of the region being drawn. Its clip
        // replaces the label's clip that SetLabelPosition selected.
        canvas.ClearRegions();
        canvas.Regions.push_back(region.CreateZone(canvas));
        canvas.Canvas().SelectClipRgn(&canvas.Regions.back().Clip);
        PrintDesign(0);
    }
}

void TEtikettPrinter::PrintClipRegionsAsBitmap() {
    TMemMapDIBSection& dib = GetMemMapDIB();
    dib.ResetCanvas();
    TRegionScaleCanvas bitmap(&dib.Canvas());
    bitmap.RotatedSheet = printerCanvas_->RotatedSheet;
    bitmap.Reset(kResetScreen);
    // Scales from the screen's resolution to 300 dpi: a screen of 96 dpi gives a zoom of 3.125.
    bitmap.SetZoom(static_cast<float>(kBitmapDpi / static_cast<double>(gdi::ScreenCaps().logPixelsY)));
    // The print canvas goes back to the printer's, and the shared bitmap's
    // canvas to the state it was made in, however this ends.
    struct PrinterCanvasBack {
        TEtikettPrinter& engine;
        TMemMapDIBSection& dib;
        ~PrinterCanvasBack() {
            // canvas_ points to the local bitmap canvas while the regions are drawn and would
            // dangle after the return. The guard is declared after that canvas and is therefore
            // destroyed before it.
            engine.canvas_ = engine.printerCanvas_.get();
            dib.ResetCanvas();
        }
    } back{*this, dib};
    canvas_ = &bitmap;
    const TMMRgnList& regions = sheet_.ZoomRegions;
    for (int32_t i = 0; i < regions.Count(); ++i) {
        const TMMRgn& region = regions.GetItem(i);
        if (!region.IsClipRegion()) continue;
        if (Aborted() || StopsAtCountLimit(0)) return;
        PrintClipRegionBitmap(region);
    }
}

// One region with a millimetre of white around it: drawn into the page
// bitmap at 300 dpi and sent onto the printer clipped to the region, so that
// the white never covers a neighbour. A box larger than the bitmap is sent
// in tiles; the region is one label whatever the number of tiles.
void TEtikettPrinter::PrintClipRegionBitmap(const TMMRgn& region) {
    TMemMapDIBSection& dib = GetMemMapDIB();
    TRegionScaleCanvas& bitmap = *canvas_;
    gdi::Canvas& printer = printerCanvas_->Canvas();
    const double grow = region.Grow;
    // A region from 10 to 50 mm with a Grow of 2 gives a box from 7 to 53 mm.
    const double left = region.Left - grow - 1, top = region.Top - grow - 1;
    const double right = region.Right + grow + 1, bottom = region.Bottom + grow + 1;
    // The tile's edge in millimetres is the bitmap's width less one pixel, divided by the larger
    // scale, so that a tile's rounded width still fits on whichever axis has more pixels per
    // millimetre.
    const double tile = (TMemMapDIBSection::kWidth - 1) / static_cast<double>(std::max(bitmap.ScaleX, bitmap.ScaleY));

    const gdi::Region onPrinter = region.CreateZone(*printerCanvas_).Clip;
    printer.SelectClipRgn(&onPrinter);
    Entry& entry = designs_.front();
    entry.design->Placeholders().SetValue("GesNr", Decimal(entry.labelCount));
    // Sent once ahead of the tiles, with its counterpart after them. An abort ends both loops but
    // not the method, so the closing notice still follows.
    entry.design->NotifyLabelStart(kRealPrintJob);
    for (double y = top; y < bottom && !Aborted(); y += tile)
        for (double x = left; x < right && !Aborted(); x += tile) {
            const double x2 = std::min(x + tile, right), y2 = std::min(y + tile, bottom);
            // The clip has to go before the white is filled in; otherwise parts of the previous
            // tile could remain in the bitmap.
            dib.Canvas().SelectClipRgn(nullptr);
            dib.Canvas().FillRect({0, 0, TMemMapDIBSection::kWidth, TMemMapDIBSection::kHeight}, gdi::SolidBrush(kWhite));
            // Moves the tile's top-left corner to pixel 0: a tile that starts at 7 mm gets an
            // offset of -7. The zone below is made for this mapping and so has to come after it.
            bitmap.SetWorldOffsetX(static_cast<float>(-x));
            bitmap.SetWorldOffsetY(static_cast<float>(-y));
            bitmap.ClearRegions();
            bitmap.Regions.push_back(region.CreateZone(bitmap));
            dib.Canvas().SelectClipRgn(&bitmap.Regions.back().Clip);
            // Without notices, because the loop may draw the same label several times and lfdNr
            // would otherwise go up with each tile.
            PrintDesignLabel(0, false);
            dib.Canvas().SelectClipRgn(nullptr);
            const gdi::Rect source{0, 0, std::min(bitmap.MMToPixel(static_cast<float>(x2 - x)), TMemMapDIBSection::kWidth),
                                   std::min(bitmap.MMToPixel(static_cast<float>(y2 - y)), TMemMapDIBSection::kHeight)};
            // The corners are converted one by one instead of adding a width. The right edge of a
            // tile and the left edge of the next are the same millimetre value, so they round to
            // the same device pixel and leave no gap.
            const gdi::Rect dest{MMToDeviceX(x), MMToDeviceY(y), MMToDeviceX(x2), MMToDeviceY(y2)};
            dib.StretchToCanvas(printer, dest, source);
        }
    entry.design->NotifyLabelEnd(kRealPrintJob);
    entry.design->Placeholders().IncrementValue("lfdNr");
    RemoveClipRegion();
}

// ---- serial printing

void TEtikettPrinter::PrintDataset(TPrintRecordSet& records) {
    const int32_t positions = LabelPositionsOf(sheet_);
    TDatasetPrintOptions options;
    options.RecordTo = records.RecordCount();
    // An empty record set still offers page 1; the range worked out below is then empty and ends
    // the command.
    options.PageTo = std::max(1, DatasetPageCount(records.RecordCount(), positions));
    options.Mask.assign(static_cast<size_t>(positions), '1');
    const PaperFollowsPrinter paper(sheet_);
    if (!ui_.AskDatasetOptions(source_, records, options)) return;
    paper.AfterDialog();

    mask_ = options.Mask;
    // An index outside the list falls back to the nearest design; the list is not empty, as Print
    // has checked.
    const int32_t design = std::clamp(options.Design, 0, static_cast<int32_t>(designs_.size()) - 1);
    const TRecordRange range = RecordRangeOf(options, records.RecordCount(), positions);
    if (range.Count <= 0) {
        ShowNoLabels();
        return;
    }
    const int32_t copies = std::max(1, options.CopiesPerRecord);
    gdi::Printer& printer = gdi::CurrentPrinter();
    printer.SetOrientation(gdi::PageOrientation::Portrait);
    printer.SetCopies(1);
    // The move to the first record is part of the job's function, so nothing is moved when no PDF
    // file is chosen or the job cannot begin.
    RunJob(LocalizedFormat("IDS_DLGDRUCKABBRECHENMSG2", {1, 1}), true, [&] {
        records.MoveTo(range.FirstRecord);
        PrintDatasetRecords(records, design, range.Count, copies);
    });
}

void TEtikettPrinter::PrintDatasetRecords(TPrintRecordSet& records, int32_t design, int32_t count, int32_t copies) {
    TPrintDesign& d = *designs_[static_cast<size_t>(design)].design;
    for (int32_t r = 0; r < count && !records.Eof(); ++r) {
        // Tested once per record and not per copy, so a record that was begun gets its full number
        // of copies unless the user cancels.
        if (StopsAtCountLimit(design)) return;
        d.ResolveFields(records);
        // One pair of notices encloses the copies of a record, which are therefore drawn without
        // notices of their own. Two copies of a record count as one label for the design.
        d.NotifyLabelStart(kRealPrintJob);
        for (int32_t c = 0; c < copies; ++c) {
            AdvanceLabel();
            SetLabelText();
            {
                const TPrintingRecordScope printing(source_);
                PrintDesignLabel(design, false);
            }
            RemoveClipRegion();
            // Leaves just the inner loop, so that the closing notice is still sent; the test after
            // it then ends the job.
            if (LetEventsRun()) break;
        }
        d.NotifyLabelEnd(kRealPrintJob);
        if (Aborted()) return;
        records.Next();
    }
}

// ---- the job frame

bool TEtikettPrinter::RunJob(const QString& firstText, bool readUserOffsets, const std::function<void()>& labels) {
    gdi::Printer& printer = gdi::CurrentPrinter();
    // Comes before the window and the document, so that a cancelled file choice leaves nothing to
    // undo.
    if (!PrepareOutput(printer)) return false;
    const JobWindow window(ui_, firstText);
    if (!printer.BeginDoc(JobTitle().toStdString())) throw EPrinter(LocalizedText("IDS_PRINTJOBFAILED"));
    printerCanvas_ = std::make_unique<TRegionScaleCanvas>(&printer.GetCanvas());
    printerCanvas_->RotatedSheet = sheet_.Orientation != 0;
    canvas_ = printerCanvas_.get();
    // The walk starts afresh from mask_, which the sheet and serial routes set before they call
    // this method.
    walk_ = TLabelWalk(mask_, LabelPositionsOf(sheet_));
    auto forgetCanvas = [this] {
        canvas_ = nullptr;
        printerCanvas_.reset();  // before the printer's canvas goes with the job
    };
    bool ended = false;
    try {
        StartPrintJob(kRealPrintJob);
        // Read again at this point, so that offsets saved since construction count for this job.
        // One-label jobs keep the values read by the constructor.
        if (readUserOffsets) ReadUserOffsets();
        ApplyLabelOrigin();
        labels();
        SetJobText(LocalizedText("IDS_DLGDRUCKABBRECHENMSG3"));
        // Set before the closing notice, so that an exception from there on does not send the
        // designs a second one.
        ended = true;
        EndPrintJob(Aborted() ? kAbortedPrintJob : kRealPrintJob);
        // ChangePage draws the marks of a sheet when it is left, so the last sheet gets its marks
        // here.
        if (!Aborted()) DrawCutMarks();
    } catch (...) {
        // No half sheet reaches the printer.
        if (printer.Printing()) printer.Abort();
        if (!ended) EndPrintJob(kAbortedPrintJob);
        forgetCanvas();
        throw;
    }
    // Released ahead of EndDoc, since printerCanvas_ refers to the printer's own canvas.
    forgetCanvas();
    if (!Aborted() && !printer.EndDoc()) throw EPrinter(LocalizedText("IDS_PRINTJOBFAILED"));
    return true;
}

bool TEtikettPrinter::PrepareOutput(gdi::Printer& printer) {
    if (printer.Name() != gdi::PdfPrinterName()) return true;
    QString path = SuggestedPdfFile();
    if (!ChoosePdfFile(ui_, path)) return false;
    printer.SetOutputFile(path.toStdString());
    return true;
}

// The document's name with ".pdf" in the document's folder (the personal
// folder for a document without one), whatever the last job wrote.
QString TEtikettPrinter::SuggestedPdfFile() const {
    const QFileInfo document(source_.DocumentPath());
    // Cuts off the last suffix and no more: a file "A.B.xyz" gives "A.B.pdf". Without a path the
    // name is empty, and the document's name is tried next, then a general one.
    QString name = document.completeBaseName();
    if (name.isEmpty()) name = QFileInfo(source_.DocumentName()).completeBaseName();
    if (name.isEmpty()) name = LocalizedText("IDS_DATEINAME");
    const QString folder = source_.DocumentPath().isEmpty() ? GetPersonalFolder()
                                                             : document.absolutePath() + QLatin1Char('/');
    return folder + name + QStringLiteral(".pdf");
}

bool ChoosePdfFile(TPrintUi& ui, QString& path) {
    for (;;) {
        // If the user declines to replace an existing file, the question is put again with the
        // path just chosen. Cancelling or an empty path ends the loop.
        if (!ui.AskPdfFile(path) || path.isEmpty()) return false;
        if (!QFileInfo::exists(path) || ui.AskReplaceFile(path)) return true;
    }
}

QString TEtikettPrinter::JobTitle() const {
    QString title = ApplicationTitle();
    const QString document = source_.DocumentName();
    if (!document.isEmpty()) title += QStringLiteral(" - ") + document;
    return title;
}

// A std::exception from a design is logged and does not stop the job, but the designs after it in
// the list get no notice.
void TEtikettPrinter::StartPrintJob(int32_t flag) {
    try {
        for (const Entry& e : designs_) e.design->NotifyPrintJobStart(flag);
    } catch (const std::exception&) {
        Debug().Log("Fehler in TEtikettPrinter.StartPrintJob");
    }
}

void TEtikettPrinter::EndPrintJob(int32_t flag) {
    // Also called while RunJob handles an exception; a std::exception from a design is kept in
    // here, so that the original error is the one passed on.
    try {
        for (const Entry& e : designs_) e.design->NotifyPrintJobEnd(flag);
    } catch (const std::exception&) {
        Debug().Log("Fehler in TEtikettPrinter.EndPrintJob");
    }
}

void TEtikettPrinter::ReadUserOffsets() {
    const TDruckPositionData offsets(false);
    userX_ = offsets.X;
    userY_ = offsets.Y;
}

bool TEtikettPrinter::Aborted() const { return gdi::CurrentPrinter().Aborted(); }

bool TEtikettPrinter::LetEventsRun() {
    ui_.ProcessEvents();
    // Read after the events have run, because that is when the user's cancelling takes effect.
    return Aborted();
}

void TEtikettPrinter::SetJobText(const QString& text) { ui_.SetJobText(text); }

void TEtikettPrinter::SetLabelText() {
    SetJobText(LocalizedFormat("IDS_DLGDRUCKABBRECHENMSG2", {walk_.Position(), walk_.Sheet()}));
}

// ---- placement

void TEtikettPrinter::ApplyLabelOrigin() {
    TRegionScaleCanvas& canvas = *printerCanvas_;
    // Reset each time and then given the full sum of user offset and label origin, so repeated
    // calls do not add up.
    ResetToPrinter(canvas);
    canvas.SetWorldOffsetX(static_cast<float>(userX_ + originX_));
    canvas.SetWorldOffsetY(static_cast<float>(userY_ + originY_));
}

int32_t TEtikettPrinter::MMToDeviceX(double mm) const { return printerCanvas_->MMToPixelX(static_cast<float>(mm)); }

int32_t TEtikettPrinter::MMToDeviceY(double mm) const { return printerCanvas_->MMToPixelY(static_cast<float>(mm)); }

void TEtikettPrinter::SetLabelPosition(int32_t position) {
    // The origin is applied before the clip is built, because the box below is given relative to
    // the label and converted with the canvas's current offsets.
    const TLabelPlace place = LabelPlaceOf(sheet_, position);
    originX_ = place.OriginX;
    originY_ = place.OriginY;
    ApplyLabelOrigin();
    // The clip region is in device pixels: the corners go through the
    // canvas's mapping (which is more than the identity when the printer's
    // two resolutions differ); the right and bottom pixel rows belong to it.
    gdi::Region clip = gdi::Region::FromRect(DeviceBox(place.ClipLeft, place.ClipTop, place.ClipRight, place.ClipBottom));
    // A label that is a ring leaves out its centre hole.
    if (const double hole = sheet_.LabelHoleDiameter(); hole > 0) {
        // The hole is centred on the label: a label of 118 by 118 mm with a hole of 18 gives a box
        // from 50 to 68 on both axes.
        const double cx = sheet_.LabelWidth / 2.0, cy = sheet_.LabelHeight / 2.0, r = hole / 2;
        clip.Combine(clip, gdi::Region::FromEllipse(DeviceBox(cx - r, cy - r, cx + r, cy + r)), gdi::RegionCombine::Diff);
    }
    printerCanvas_->Canvas().SelectClipRgn(&clip);
    // Comes after the clip region, which is already in device pixels and so is not moved by the
    // shifted origin.
    if (sheet_.Orientation != 0) {
        // Designs of a landscape sheet are drawn turned from the label's bottom-left corner.
        originY_ += sheet_.LabelHeight;
        ApplyLabelOrigin();
    }
}

gdi::Rect TEtikettPrinter::DeviceBox(double left, double top, double right, double bottom) const {
    const gdi::Canvas& device = printerCanvas_->Canvas();
    const gdi::Point a = device.LPtoDP({MMToDeviceX(left), MMToDeviceY(top)});
    const gdi::Point b = device.LPtoDP({MMToDeviceX(right), MMToDeviceY(bottom)});
    // A region leaves out its right and bottom edge, hence the extra pixel. It is added in 64 bits
    // so that a corner at the int32_t maximum does not wrap.
    return {a.x, a.y, gdi::Saturated(int64_t{b.x} + 1), gdi::Saturated(int64_t{b.y} + 1)};
}

bool TEtikettPrinter::AdvanceLabel(int32_t lastSheet) {
    // Beyond leaves page and position as they are and tells the caller to stop; for a new page the
    // old sheet is finished first, and the position is set afterwards on the new one.
    const TLabelWalk::Step step = walk_.Advance(lastSheet);
    if (step == TLabelWalk::Step::Beyond) return false;
    if (step == TLabelWalk::Step::NewPage) ChangePage();
    SetLabelPosition(walk_.Position());
    return true;
}

void TEtikettPrinter::ChangePage() {
    // The marks belong to the sheet being left, so they have to be drawn before the new page
    // begins.
    DrawCutMarks();
    NewSheet();
}

void TEtikettPrinter::NewSheet() {
    RemoveClipRegion();
    SetJobText(LocalizedText("IDS_DLGDRUCKABBRECHENMSG3"));
    gdi::CurrentPrinter().NewPage();
    RemoveClipRegion();
}

void TEtikettPrinter::DrawCutMarks() {
    RemoveClipRegion();
    // The marks are placed relative to the sheet but still move with the user's offset. The origin
    // stays at zero, so SetLabelPosition has to run before the next label is drawn.
    originX_ = originY_ = 0;
    ApplyLabelOrigin();
    sheet_.DrawCutMarks(*printerCanvas_);
}

void TEtikettPrinter::RemoveClipRegion() { printerCanvas_->Canvas().SelectClipRgn(nullptr); }

void TEtikettPrinter::MaskSpecialArticles() {
    // Paints white polygons over the finished design for shapes that have a mask; others return
    // here. It uses canvas_, so that it also works inside the page bitmap.
    const TArticleMask* mask = SpecialArticleMask(sheet_.GetShapeKey());
    if (!mask) return;
    TRegionScaleCanvas& canvas = *canvas_;
    canvas.Canvas().SaveDC();
    gdi::Pen pen;
    pen.color = kWhite;
    canvas.Canvas().SetPen(pen);
    canvas.Canvas().SetBrush(gdi::SolidBrush(kWhite));
    for (const auto& polygon : *mask) canvas.PolygonMM(polygon);
    // Brings back the state saved last, so that the white pen and brush do not stay selected for
    // later drawing.
    canvas.Canvas().RestoreDC(-1);
}

// ---- drawing a design

void TEtikettPrinter::PrintDesignLabel(int32_t index, bool notify) {
    Entry& entry = designs_[static_cast<size_t>(index)];
    TPrintDesign& design = *entry.design;
    if (notify) {
        // Set before the notice and the drawing, so that both find the total. lfdNr goes up after
        // the drawing, so the first label shows the 1 from StartCounters.
        design.Placeholders().SetValue("GesNr", Decimal(entry.labelCount));
        design.NotifyLabelStart(kRealPrintJob);
    }
    if (selectedOnly_)
        design.PrintSelectedFigures(*canvas_);
    else
        design.PrintAllFigures(*canvas_);
    MaskSpecialArticles();
    if (notify) {
        design.NotifyLabelEnd(kRealPrintJob);
        design.Placeholders().IncrementValue("lfdNr");
    }
}

void TEtikettPrinter::SetDesignList(const std::vector<int32_t>& indexes) {
    std::vector<Entry> chosen;
    // Indexes outside the source are dropped and repeated ones kept. The counts start at 0 and
    // have to be filled in by the caller.
    for (const int32_t i : indexes)
        if (i >= 0 && i < source_.DesignCount()) chosen.push_back({source_.DesignCaption(i), &source_.Design(i), 0});
    designs_ = std::move(chosen);
}

void TEtikettPrinter::StartCounters() {
    for (const Entry& e : designs_) {
        e.design->Placeholders().SetValue("lfdNr", "1");
        // Takes the total from labelCount, which therefore has to be set before this call.
        e.design->Placeholders().SetValue("GesNr", Decimal(e.labelCount));
    }
}

bool TEtikettPrinter::StopsAtCountLimit(int32_t design) {
    if (!designs_[static_cast<size_t>(design)].design->ReachedCountLimit()) return false;
    // Remembered here, so that Print can tell the user once, after the job.
    countLimitReached_ = true;
    return true;
}

void TEtikettPrinter::ShowNoLabels() { ui_.ShowMessage(LocalizedText("IDS_PRINTNOLABELS")); }

int32_t TEtikettPrinter::ApplyDriverCopies(int32_t copies) {
    copies = std::max(1, copies);
    gdi::Printer& printer = gdi::CurrentPrinter();
    printer.SetCopies(1);
    // With a maximum of 99, 5 copies go to the driver and 1 is returned, so the pages are drawn
    // once; 99 copies are not below the maximum and are returned for the caller to draw. The reset
    // to 1 above clears an earlier setting in that case.
    if (copies > 1 && copies < PrinterSupport().GetMaxCopies()) {
        printer.SetCopies(copies);
        return 1;
    }
    return copies;
}
