/*
 * Runs print jobs through one QPrinter, which either writes a PDF file or feeds an installed
 * system printer, and presents its paper, trays and job settings in the program's own types.
 * Settings pass straight into the QPrinter and are read back from it, while the lists of what a
 * system printer supports are looked up by its name. BeginDoc opens a painter and wraps it in a
 * canvas, GetCanvas hands that canvas out for drawing, NewPage separates the pages, and EndDoc or
 * Abort closes the job. Whether a job is running is judged by the painter being active. Outside a
 * job GetCanvas gives a recording canvas that keeps nothing between calls.
 */
#include "platform/qtprinter/QtPrinter.h"

#include "platform/gdi/PainterCanvas.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/qtprinter/PdfTextMap.h"

#include <QtCore/QFile>
#include <QtGui/QPageLayout>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrintEngine>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>

#include <cmath>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace gdi {

namespace {

constexpr int kPdfResolution = 600;
constexpr double kPdfMarginMM = 5.0;

int32_t RoundPixels(double v) { return static_cast<int32_t>(std::lround(v)); }

// The sizes the PDF printer offers by name.
const QPageSize::PageSizeId kPdfPageSizes[] = {
    QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::A6, QPageSize::B5, QPageSize::Letter,
    QPageSize::Legal, QPageSize::Executive, QPageSize::EnvelopeDL, QPageSize::EnvelopeC5, QPageSize::EnvelopeC6,
};

// Rounds rather than cuts, as a double may lie just under its tenth: Letter, 215.9 mm wide,
// becomes 2159. ApplySettings divides by 10 to get millimetres back, so anything finer than a
// tenth is lost on that way.
int32_t Tenths(double mm) { return static_cast<int32_t>(std::lround(mm * 10)); }

// Qt compresses every page of a job (into a PDF file, and for a system
// printer, which gets PDF too) through two buffers of 16 MB that it takes
// from the heap and frees again. The allocator's own thresholds follow such
// sizes, so the freed buffers lie on top of the heap, which is then handed
// back to the system after every page and faulted in again for the next one:
// a sheet of labels cost more in that than in drawing it. Allocations of up
// to 32 MB (where the allocator's own threshold ends) now always come from
// the heap, and the heap keeps up to 64 MB free on top.
void KeepPageBuffersInHeap() {
#if defined(__GLIBC__)
    // The static's initialiser runs once per process, on the first job, however many printers
    // there are. The settings hold for the whole process, not just for printing.
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    (void)kept;
#endif
}

// Sizes come out in tenths of a millimetre, so A4 is 2100 by 2970. The size is that of the paper
// upright; orientation is kept apart from it.
PaperInfo PaperOf(const QPageSize& size) {
    PaperInfo paper;
    const QSizeF mm = size.size(QPageSize::Millimeter);
    paper.name = size.name().toStdString();
    paper.width = Tenths(mm.width());
    paper.height = Tenths(mm.height());
    // The number drivers know the paper by (9 for A4, 1 for Letter); a size of
    // the user's own, or one without such a number, has none.
    constexpr int kUserSize = 256;
    const int code = size.id() == QPageSize::Custom ? 0 : size.windowsId();
    paper.code = code == kUserSize ? 0 : code;
    // SelectPaper finds a size again by this key, not by its name or measurements.
    paper.key = size.key().toStdString();
    return paper;
}

// The exact match matters: Qt's default matching is fuzzy and would turn a size within a few
// points of a standard one, such as 210 by 297.5 mm, into that standard size.
QPageSize CustomPageSize(const std::string& name, double widthMM, double heightMM) {
    return QPageSize(QSizeF(widthMM, heightMM), QPageSize::Millimeter, QString::fromStdString(name),
                     QPageSize::ExactMatch);
}

// Qt's trays with the codes and names of PaperSourceInfo.
struct TraySource {
    QPrinter::PaperSource tray;
    int32_t code;
    const char* name;
};
// The codes can't be had by casting Qt's value: they run one above it up to 11, but Cassette is 11
// in Qt and 14 here. Both directions of the translation go through this table, so each tray and
// each code may stand in it once only.
constexpr TraySource kTraySources[] = {
    {QPrinter::OnlyOne, 1, "Upper"},          {QPrinter::Lower, 2, "Lower"},
    {QPrinter::Middle, 3, "Middle"},          {QPrinter::Manual, 4, "Manual"},
    {QPrinter::Envelope, 5, "Envelope"},      {QPrinter::EnvelopeManual, 6, "Envelope manual"},
    {QPrinter::Auto, 7, "Automatic"},         {QPrinter::Tractor, 8, "Tractor"},
    {QPrinter::SmallFormat, 9, "Small format"}, {QPrinter::LargeFormat, 10, "Large format"},
    {QPrinter::LargeCapacity, 11, "Large capacity"}, {QPrinter::Cassette, 14, "Cassette"},
    {QPrinter::FormSource, 15, "Form source"},
};

// Gives a pointer into the static table, or null for a tray that has no code there; callers have
// to check.
const TraySource* TrayOf(QPrinter::PaperSource tray) {
    for (const TraySource& t : kTraySources)
        if (t.tray == tray) return &t;
    return nullptr;
}

}  // namespace

QtPrinter::QtPrinter(std::unique_ptr<QPrinter> printer, std::string name, bool isPdf)
    : printer_(std::move(printer)), name_(std::move(name)), isPdf_(isPdf) {
    // With full page off, Qt puts the painter's origin at the corner of the printable area, not of
    // the sheet. The offsets that Caps reports are the distance between the two.
    printer_->setFullPage(false);
}

QtPrinter::~QtPrinter() {
    if (Printing()) Abort();
    // The canvas was built on the painter, so it goes first, whatever order the members are
    // declared in.
    canvas_.reset();
}

std::unique_ptr<QtPrinter> QtPrinter::CreatePdf() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(kPdfResolution);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                       QMarginsF(kPdfMarginMM, kPdfMarginMM, kPdfMarginMM, kPdfMarginMM),
                                       QPageLayout::Millimeter));
    return std::unique_ptr<QtPrinter>(new QtPrinter(std::move(printer), PdfPrinterName(), true));
}

// Null when no printer of that name is installed. The name is kept because later queries look the
// printer up by it afresh.
std::unique_ptr<QtPrinter> QtPrinter::CreateSystem(const std::string& name) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
    if (info.isNull()) return nullptr;
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    return std::unique_ptr<QtPrinter>(new QtPrinter(std::move(printer), name, false));
}

// Turns the current page layout into device pixels. For upright A4 at 600 dpi with 5 mm margins
// the sheet is 4961 by 7016 pixels (210 / 25.4 * 600 = 4960.6), the offsets are 118 and the
// printable area is 4724 by 6780. In landscape the layout's rectangles are already turned, so
// width and height change places here too.
DeviceCaps QtPrinter::Caps() const {
    DeviceCaps caps;
    const int dpiX = printer_->logicalDpiX() > 0 ? printer_->logicalDpiX() : printer_->resolution();
    const int dpiY = printer_->logicalDpiY() > 0 ? printer_->logicalDpiY() : printer_->resolution();
    caps.logPixelsX = dpiX;
    caps.logPixelsY = dpiY;
    // Millimetres are exact; Qt's inch values are rounded to hundredths.
    const QPageLayout layout = printer_->pageLayout();
    const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
    const QRectF printable = layout.paintRect(QPageLayout::Millimeter);
    auto pixels = [](double mm, int dpi) { return RoundPixels(mm / 25.4 * dpi); };
    caps.physicalWidth = pixels(paper.width(), dpiX);
    caps.physicalHeight = pixels(paper.height(), dpiY);
    caps.physicalOffsetX = pixels(printable.left(), dpiX);
    caps.physicalOffsetY = pixels(printable.top(), dpiY);
    caps.horzRes = pixels(printable.width(), dpiX);
    caps.vertRes = pixels(printable.height(), dpiY);
    caps.horzSizeMM = RoundPixels(printable.width());
    caps.vertSizeMM = RoundPixels(printable.height());
    // Fixed; switching to grey with SetColor does not change it.
    caps.bitsPerPixel = 24;
    return caps;
}

PageOrientation QtPrinter::Orientation() const {
    return printer_->pageLayout().orientation() == QPageLayout::Landscape ? PageOrientation::Landscape
                                                                          : PageOrientation::Portrait;
}

void QtPrinter::SetOrientation(PageOrientation o) {
    printer_->setPageOrientation(o == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// Sizes that aren't positive are ignored. Qt's fuzzy matching applies here, unlike in
// SetCustomPaper, so a size very near a standard one becomes that one.
void QtPrinter::SetPaperSizeMM(double width, double height) {
    if (width <= 0 || height <= 0) return;
    printer_->setPageSize(QPageSize(QSizeF(width, height), QPageSize::Millimeter));
}

int32_t QtPrinter::Copies() const { return printer_->copyCount(); }

// Zero and negative counts become 1.
void QtPrinter::SetCopies(int32_t copies) { printer_->setCopyCount(std::max(1, copies)); }

PrinterIdentity QtPrinter::Identity() const {
    PrinterIdentity identity;
    identity.name = name_;
    if (isPdf_) {
        identity.driver = "PDF";
        identity.port = printer_->outputFileName().toStdString();
        return identity;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name_));
    identity.driver = info.makeAndModel().toStdString();
    identity.port = info.location().toStdString();
    identity.comment = info.description().toStdString();
    identity.location = info.location().toStdString();
    identity.isDefault = info.isDefault();
    switch (info.state()) {
    case QPrinter::Idle: break;
    case QPrinter::Active: identity.status = PrinterIdentity::kStatusBusy; break;
    default: identity.status = PrinterIdentity::kStatusError; break;
    }
    return identity;
}

// A PDF has no installed printer to ask, so it offers the fixed list; a system printer is asked
// anew on each call.
QList<QPageSize> QtPrinter::PageSizes() const {
    QList<QPageSize> sizes;
    if (isPdf_) {
        for (QPageSize::PageSizeId id : kPdfPageSizes) sizes.append(QPageSize(id));
        return sizes;
    }
    return QPrinterInfo::printerInfo(QString::fromStdString(name_)).supportedPageSizes();
}

std::vector<PaperInfo> QtPrinter::Papers() const {
    std::vector<PaperInfo> papers;
    for (const QPageSize& size : PageSizes()) papers.push_back(PaperOf(size));
    return papers;
}

PaperInfo QtPrinter::CurrentPaper() const { return PaperOf(printer_->pageLayout().pageSize()); }

// False when the printer does not offer a size with this key, which leaves the current paper as it
// was. ApplySettings then tries the measurements instead.
bool QtPrinter::SelectPaper(const PaperInfo& paper) {
    for (const QPageSize& size : PageSizes()) {
        if (size.key().toStdString() == paper.key) return printer_->setPageSize(size);
    }
    return false;
}

bool QtPrinter::SetCustomPaper(const std::string& name, double widthMM, double heightMM) {
    // Written as a negated test so that NaN, which fails every comparison, is refused as well.
    if (!(widthMM > 0 && heightMM > 0)) return false;
    if (!isPdf_) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name_));
        if (!info.supportsCustomPageSizes()) return false;
        // The limits are rounded to whole points; allow that much.
        constexpr double slack = 0.36;
        // A point is about 0.353 mm, just under the slack. With a least width of 100 mm, 99.7
        // passes (100.06) and 99.6 does not (99.96). A limit the printer does not state is not
        // checked.
        const QPageSize least = info.minimumPhysicalPageSize();
        const QPageSize most = info.maximumPhysicalPageSize();
        if (least.isValid() && (widthMM + slack < least.size(QPageSize::Millimeter).width() ||
                                heightMM + slack < least.size(QPageSize::Millimeter).height()))
            return false;
        if (most.isValid() && (widthMM - slack > most.size(QPageSize::Millimeter).width() ||
                               heightMM - slack > most.size(QPageSize::Millimeter).height()))
            return false;
    }
    const QPageSize size = CustomPageSize(name, widthMM, heightMM);
    // The size is read back because success means that the printer really holds the size asked
    // for, not merely that it took some size.
    return printer_->setPageSize(size) &&
           printer_->pageLayout().pageSize().size(QPageSize::Millimeter) == size.size(QPageSize::Millimeter);
}

// SetCopies does not apply this limit; it only keeps the count at 1 or more.
int32_t QtPrinter::MaxCopies() const {
    if (isPdf_ || !printer_->supportsMultipleCopies()) return 1;
    return 9999;
}

bool QtPrinter::CollateCopies() const { return printer_->collateCopies(); }

void QtPrinter::SetCollateCopies(bool collate) { printer_->setCollateCopies(collate); }

bool QtPrinter::Color() const { return printer_->colorMode() == QPrinter::Color; }

void QtPrinter::SetColor(bool color) { printer_->setColorMode(color ? QPrinter::Color : QPrinter::GrayScale); }

PrinterChoices QtPrinter::Choices() const {
    PrinterChoices choices;
    if (isPdf_) {
        choices.resolutions = {300, kPdfResolution, 1200};
        choices.colorOrGrey = true;
        return choices;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name_));
    for (const int dpi : info.supportedResolutions())
        if (dpi > 0) choices.resolutions.push_back(dpi);
    const QList<QPrinter::ColorMode> colors = info.supportedColorModes();
    // There is a choice only if the printer can do both; one that can do just colour or just grey
    // gives false.
    choices.colorOrGrey = colors.contains(QPrinter::Color) && colors.contains(QPrinter::GrayScale);
    // Only the two-sided modes are listed, so an empty list means there is nothing to choose but
    // one-sided printing.
    for (const QPrinter::DuplexMode mode : info.supportedDuplexModes()) {
        if (mode == QPrinter::DuplexLongSide) choices.duplexModes.push_back(DuplexMode::LongSide);
        if (mode == QPrinter::DuplexShortSide) choices.duplexModes.push_back(DuplexMode::ShortSide);
    }
    return choices;
}

int32_t QtPrinter::Resolution() const { return printer_->resolution(); }

// Ignored during a job, whose canvas was set up with the resolution read at its start.
void QtPrinter::SetResolution(int32_t dpi) {
    if (dpi > 0 && !Printing()) printer_->setResolution(dpi);
}

DuplexMode QtPrinter::Duplex() const {
    switch (printer_->duplex()) {
    case QPrinter::DuplexLongSide: return DuplexMode::LongSide;
    case QPrinter::DuplexShortSide: return DuplexMode::ShortSide;
    // Qt's automatic mode has no counterpart here and reads as None.
    default: return DuplexMode::None;
    }
}

void QtPrinter::SetDuplex(DuplexMode mode) {
    switch (mode) {
    case DuplexMode::None: printer_->setDuplex(QPrinter::DuplexNone); break;
    case DuplexMode::LongSide: printer_->setDuplex(QPrinter::DuplexLongSide); break;
    case DuplexMode::ShortSide: printer_->setDuplex(QPrinter::DuplexShortSide); break;
    }
}

std::vector<PaperSourceInfo> QtPrinter::PaperSources() const {
    std::vector<PaperSourceInfo> sources;
    if (isPdf_) return sources;
    const QVariant listed = printer_->printEngine()->property(QPrintEngine::PPK_PaperSources);
    // Qt gives an empty list when the engine's answer isn't a list, so the result is then empty.
    // Trays without a code in the table are left out.
    for (const QVariant& value : listed.toList()) {
        const TraySource* tray = TrayOf(static_cast<QPrinter::PaperSource>(value.toInt()));
        if (tray) sources.push_back({tray->code, tray->name});
    }
    return sources;
}

// Gives 0 when the current tray has no code or isn't among those the printer lists; for a PDF that
// is always so.
int32_t QtPrinter::PaperSource() const {
    const TraySource* tray = TrayOf(printer_->paperSource());
    if (!tray) return 0;
    for (const PaperSourceInfo& source : PaperSources())
        if (source.code == tray->code) return tray->code;
    return 0;
}

// Takes only codes that PaperSources lists, so for a PDF it returns false for any code.
bool QtPrinter::SetPaperSource(int32_t code) {
    for (const PaperSourceInfo& source : PaperSources()) {
        if (source.code != code) continue;
        for (const TraySource& tray : kTraySources)
            if (tray.code == code) printer_->setPaperSource(tray.tray);
        return true;
    }
    return false;
}

PrinterSettings QtPrinter::Settings() const {
    PrinterSettings settings;
    settings.paper = CurrentPaper();
    settings.orientation = Orientation();
    settings.copies = Copies();
    settings.color = Color();
    settings.resolution = Resolution();
    settings.duplex = Duplex();
    return settings;
}

// Tries the paper by its key first, then as a custom size from its tenths (2100 gives 210.0 mm).
// If neither is accepted, the other settings are still applied. The resolution is skipped while a
// job runs, as SetResolution refuses it then.
void QtPrinter::ApplySettings(const PrinterSettings& settings) {
    if (!SelectPaper(settings.paper))
        SetCustomPaper(settings.paper.name, settings.paper.width / 10.0, settings.paper.height / 10.0);
    SetOrientation(settings.orientation);
    SetCopies(settings.copies);
    SetColor(settings.color);
    SetResolution(settings.resolution);
    SetDuplex(settings.duplex);
}

void QtPrinter::ResetToDefaults() {
    if (isPdf_) {
        printer_->setPageSize(QPageSize(QPageSize::A4));
        printer_->setResolution(kPdfResolution);
        SetColor(true);
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name_));
        // A printer that names no valid default size keeps its current one.
        if (info.defaultPageSize().isValid()) printer_->setPageSize(info.defaultPageSize());
        SetColor(info.defaultColorMode() != QPrinter::GrayScale);
    }
    SetOrientation(PageOrientation::Portrait);
    SetCopies(1);
}

void QtPrinter::SetOutputFile(const std::string& fileName) {
    printer_->setOutputFileName(QString::fromStdString(fileName));
}

bool QtPrinter::WritesFile() const { return isPdf_ || !printer_->outputFileName().isEmpty(); }

// False when a job is already running, when a PDF has no output file yet, or when the painter
// can't start. SetOutputFile therefore has to come before this for a PDF.
bool QtPrinter::BeginDoc(const std::string& title) {
    if (Printing()) return false;
    KeepPageBuffersInHeap();
    if (isPdf_ && printer_->outputFileName().isEmpty()) return false;
    printer_->setDocName(QString::fromStdString(title));
    aborted_ = false;
    // This must happen before the next line, which destroys the old painter that the canvas was
    // built on.
    canvas_.reset();  // it may still hold the painter of a job that ended on its own or was aborted
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        // Without this a dead painter would stay behind; the canvas is already gone, so GetCanvas
        // falls back to the idle one.
        painter_.reset();
        return false;
    }
    canvas_ = std::make_unique<PainterCanvas>(*painter_, DeviceKind::Printer, Caps());
    return true;
}

void QtPrinter::NewPage() {
    if (Printing()) printer_->newPage();
}

// Returns false without doing anything when no job is running, which includes one that was
// aborted. References from GetCanvas to the job's canvas are dead afterwards.
bool QtPrinter::EndDoc() {
    if (!Printing()) return false;
    // Ending the painter finishes the file, so it has to come before the text maps are rewritten.
    bool ok = painter_->end();
    canvas_.reset();
    painter_.reset();
    // The print's text reads as the letters drawn.
    if (ok && isPdf_) ok = MendPdfTextMaps(printer_->outputFileName());
    return ok;
}

// Unlike EndDoc this keeps canvas and painter, so code that still holds the canvas in the middle
// of a page does not touch freed memory. The next BeginDoc or the destructor clears them away.
void QtPrinter::Abort() {
    if (!Printing()) return;
    aborted_ = true;
    printer_->abort();
    painter_->end();  // the canvas keeps its inactive painter and draws nothing
    // Done after the painter has ended, so that the partial PDF is no longer being written when it
    // is deleted.
    if (isPdf_ && !printer_->outputFileName().isEmpty()) QFile::remove(printer_->outputFileName());
}

// Checks the painter's state as well as the pointer, because after Abort the painter still exists
// but is inactive.
bool QtPrinter::Printing() const { return painter_ && painter_->isActive(); }

Canvas& QtPrinter::GetCanvas() {
    // After an abort this is still the aborted job's canvas, until BeginDoc replaces it.
    if (canvas_) return *canvas_;
    if (!idleCanvas_) idleCanvas_ = std::make_unique<RecordingCanvas>(Caps(), DeviceKind::Printer);
    // The idle canvas is reused, and paper, orientation or resolution may have changed since the
    // last call, so its measures are refreshed each time.
    idleCanvas_->SetDeviceCaps(Caps());
    idleCanvas_->Clear();  // nothing drawn outside a job is kept
    return *idleCanvas_;
}

}  // namespace gdi
