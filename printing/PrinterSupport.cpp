/*
 * Answers questions about the current printer and puts papers on it. The physical page goes
 * through a cache file: GetPhysicalPage looks for the section of printer, paper and orientation,
 * and measures the device when ReadCachedBorders finds no plausible page there. A page size goes
 * through SetUserPaperSize, which tries the driver's papers, then a custom size, and finally A4.
 * The paper list papers_ is a snapshot that TrySetPaperSize renews before each search. Standard
 * exceptions from the cache file or from setting a page size end in the log, not at the caller.
 */
#include "printing/PrinterSupport.h"

#include "foundation/Codepage1252.h"
#include "foundation/Debug.h"
#include "foundation/FormatText.h"
#include "foundation/Localizer.h"
#include "foundation/MyMemIniFile.h"
#include "foundation/Rounding.h"
#include "foundation/ZRRegIniFile.h"

#include <cstdlib>
#include <exception>

namespace {

constexpr int32_t kA4Width = 210;
constexpr int32_t kA4Height = 297;
// Larger values in the cache file are no page of any printer.
constexpr int32_t kMostPixels = 1000000;
constexpr int32_t kMostDpi = 100000;

// All sizes are tenths of a millimetre and the comparison is strict: beside a paper 2100 wide,
// 2119 still fits and 2120 does not.
bool PaperFits(const TPaperInfo& paper, int32_t w, int32_t h) {
    return std::abs(paper.width - w) < TPrinterSupport::kPaperTolerance &&
           std::abs(paper.height - h) < TPrinterSupport::kPaperTolerance;
}

// The division runs in double, since whole numbers would lose the fraction: 4960 pixels at 600 dpi
// are 8.267 inches, or 209.97 mm. The resolution must not be zero; callers see to that.
float PixelsToMM(int32_t pixels, int32_t dpi) { return static_cast<float>(pixels / static_cast<double>(dpi) * 25.4); }

void FillMillimetres(TPrinterBorders& b, int32_t dpiX, int32_t dpiY) {
    b.WidthMM = PixelsToMM(b.Width, dpiX);
    b.LeftMM = PixelsToMM(b.Left, dpiX);
    b.RightMM = PixelsToMM(b.Right, dpiX);
    b.HeightMM = PixelsToMM(b.Height, dpiY);
    b.TopMM = PixelsToMM(b.Top, dpiY);
    b.BottomMM = PixelsToMM(b.Bottom, dpiY);
}

// Besides sane sides and resolutions, at least one printable pixel must remain each way: a width
// of 100 with borders of 60 and 40 is refused. The defaults ReadCachedBorders uses for missing
// entries, -1 and 0, fail here too.
bool IsPage(const TPrinterBorders& b, int32_t dpiX, int32_t dpiY) {
    auto within = [](int32_t v, int32_t most) { return v >= 0 && v <= most; };
    return within(b.Width, kMostPixels) && within(b.Height, kMostPixels) && b.Width > 0 && b.Height > 0 &&
           within(b.Left, b.Width) && within(b.Right, b.Width) && within(b.Top, b.Height) &&
           within(b.Bottom, b.Height) && int64_t{b.Left} + b.Right < b.Width && int64_t{b.Top} + b.Bottom < b.Height &&
           dpiX > 0 && dpiX <= kMostDpi && dpiY > 0 && dpiY <= kMostDpi;
}

void LogFailure(const QString& what) { Debug().Log(QStringLiteral("TPrinterSupport: ") + what); }

}  // namespace

QString TPrinterSupport::GetDeviceName() const { return QString::fromStdString(gdi::CurrentPrinter().Name()); }

QString TPrinterSupport::GetPortName() const {
    return QString::fromStdString(gdi::CurrentPrinter().Identity().port);
}

// The literal stands for two backslashes, and each such pair is removed: \\srv\laser becomes
// srv\laser, its single backslash staying. The result is part of a settings key, so changing it
// would lose the options already stored.
std::string TPrinterSupport::GetSettingsPrinterName() const {
    QString name = GetDeviceName();
    name.remove(QStringLiteral("\\\\"));
    return UnicodeToAnsi(name);
}

int32_t TPrinterSupport::GetLandscapeRotation() const { return gdi::CurrentPrinter().LandscapeRotation(); }

int32_t TPrinterSupport::GetMaxCopies() const { return gdi::CurrentPrinter().MaxCopies(); }

void TPrinterSupport::GetPrinterInfo(TPrinterInfo& info) const {
    const gdi::PrinterIdentity identity = gdi::CurrentPrinter().Identity();
    // Starting from an empty record keeps old values of the caller's out of the fields that are
    // not filled here.
    info = TPrinterInfo{};
    info.PrinterName = QString::fromStdString(identity.name);
    info.PortName = QString::fromStdString(identity.port);
    info.DriverName = QString::fromStdString(identity.driver);
    info.Comment = QString::fromStdString(identity.comment);
    info.Location = QString::fromStdString(identity.location);
    QString status;
    if (identity.isDefault) status += QStringLiteral("; ") + LocalizedText("IDS_PRINTSUPP2");
    if (identity.status != 0)
        status += QStringLiteral("; ") + LocalizedFormat("IDS_PRINTSUPP4", {identity.status});
    else
        status += QStringLiteral("; ") + LocalizedText("IDS_PRINTSUPP3");
    // Each part was added with a leading "; ", so the first two characters are cut off. There is
    // always at least one part, because the busy or the ready text is added in any case.
    info.Status = status.mid(2);
}

QString TPrinterSupport::BordersFile() const {
    return bordersFile_.isEmpty() ? GetDataFilePath(QString::fromLatin1(kBordersFileName)) : bordersFile_;
}

QString TPrinterSupport::BordersSection(const std::string& printer, const TPaperInfo& paper,
                                        gdi::PageOrientation orientation) {
    // A paper of 2100 x 2970 in portrait on the printer "X" gives "X|2100x2970|Hoch". The text is
    // the key of stored pages; another format would make them all be measured again.
    return QStringLiteral("%1|%2x%3|%4")
        .arg(QString::fromStdString(printer))
        .arg(paper.width)
        .arg(paper.height)
        .arg(orientation == gdi::PageOrientation::Landscape ? QStringLiteral("Quer") : QStringLiteral("Hoch"));
}

bool TPrinterSupport::ReadCachedBorders(const TMyMemIniFile& ini, const QString& section, TPrinterBorders& borders) {
    if (!ini.SectionExists(section)) return false;
    TPrinterBorders read;
    read.Width = ini.ReadInteger(section, QStringLiteral("Width"), -1);
    read.Height = ini.ReadInteger(section, QStringLiteral("Height"), -1);
    read.Left = ini.ReadInteger(section, QStringLiteral("Left"), -1);
    read.Top = ini.ReadInteger(section, QStringLiteral("Top"), -1);
    read.Right = ini.ReadInteger(section, QStringLiteral("Right"), -1);
    read.Bottom = ini.ReadInteger(section, QStringLiteral("Bottom"), -1);
    const int32_t dpiX = ini.ReadInteger(section, QStringLiteral("DpiX"), 0);
    const int32_t dpiY = ini.ReadInteger(section, QStringLiteral("DpiY"), 0);
    if (!IsPage(read, dpiX, dpiY)) return false;
    FillMillimetres(read, dpiX, dpiY);
    // The caller's borders change only once everything has been checked, so a false result leaves
    // them as they were. The millimetres are not stored but worked out from pixels and resolution.
    borders = read;
    return true;
}

void TPrinterSupport::GetPhysicalPage(TPrinterBorders& borders, gdi::PageOrientation orientation) {
    gdi::Printer& printer = gdi::CurrentPrinter();
    const QString section = BordersSection(printer.Name(), printer.CurrentPaper(), orientation);
    const std::string file = BordersFile().toStdString();
    TMyMemIniFile ini;
    try {
        ini.LoadFromFile(file);
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("the borders file cannot be read: ") + QString::fromUtf8(e.what()));
        // Whatever was read before the failure is dropped, so the search below finds nothing and
        // the page is measured.
        ini.Clear();
    }
    if (ReadCachedBorders(ini, section, borders)) return;

    const gdi::PageOrientation kept = printer.Orientation();
    // The device figures depend on the orientation. The printer is turned only when it has to be,
    // and turned back before the figures are used.
    if (kept != orientation) printer.SetOrientation(orientation);
    const gdi::DeviceCaps caps = printer.Caps();
    if (kept != orientation) printer.SetOrientation(kept);

    TPrinterBorders measured;
    measured.Width = caps.physicalWidth;
    measured.Height = caps.physicalHeight;
    measured.Left = caps.physicalOffsetX;
    measured.Top = caps.physicalOffsetY;
    // What remains of the width after the left border and the printable part: 4960 - 100 - 4760 =
    // 100 pixels.
    measured.Right = caps.physicalWidth - caps.physicalOffsetX - caps.horzRes;
    measured.Bottom = caps.physicalHeight - caps.physicalOffsetY - caps.vertRes;
    // A resolution of 0 counts as 1 here to avoid dividing by zero. The check below still sees the
    // real value, so such a page reaches the caller but not the cache.
    FillMillimetres(measured, std::max(1, caps.logPixelsX), std::max(1, caps.logPixelsY));
    borders = measured;
    if (!IsPage(measured, caps.logPixelsX, caps.logPixelsY)) return;  // nothing worth keeping

    ini.EraseSection(section);
    ini.WriteInteger(section, QStringLiteral("Width"), measured.Width);
    ini.WriteInteger(section, QStringLiteral("Height"), measured.Height);
    ini.WriteInteger(section, QStringLiteral("Left"), measured.Left);
    ini.WriteInteger(section, QStringLiteral("Top"), measured.Top);
    ini.WriteInteger(section, QStringLiteral("Right"), measured.Right);
    ini.WriteInteger(section, QStringLiteral("Bottom"), measured.Bottom);
    ini.WriteInteger(section, QStringLiteral("DpiX"), caps.logPixelsX);
    ini.WriteInteger(section, QStringLiteral("DpiY"), caps.logPixelsY);
    // The caller already has the borders; a failed write only means measuring again next time.
    try {
        ini.SaveToFileUnicode(file);
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("the borders file cannot be written: ") + QString::fromUtf8(e.what()));
    }
}

void TPrinterSupport::ResetDeviceMode() {
    gdi::Printer& printer = gdi::CurrentPrinter();
    // A copy taken before the reset, which would otherwise overwrite the orientation and paper to
    // be kept. Tenths are turned into millimetres below, and the last resort, SetUserPaperSize,
    // may end at A4.
    const gdi::PrinterSettings kept = printer.Settings();
    printer.ResetToDefaults();
    printer.SetOrientation(kept.orientation);
    if (printer.SelectPaper(kept.paper)) return;
    const float width = kept.paper.width / 10.0f;
    const float height = kept.paper.height / 10.0f;
    if (!kept.paper.name.empty() && printer.SetCustomPaper(kept.paper.name, width, height)) return;
    SetUserPaperSize(width, height);
}

void TPrinterSupport::RefreshPaperList() { papers_ = gdi::CurrentPrinter().Papers(); }

// Searches the list as last refreshed and takes the first match, not the nearest: for 2100 x 2970
// a paper of 2100 x 2960 wins if it stands earlier.
int32_t TPrinterSupport::FindPaper(int32_t w, int32_t h) const {
    for (size_t i = 0; i < papers_.size(); ++i)
        if (PaperFits(papers_[i], w, h)) return static_cast<int32_t>(i);
    return -1;
}

bool TPrinterSupport::TrySetPaperSize(float width, float height) {
    const int32_t w = Round(static_cast<long double>(width) * 10);
    const int32_t h = Round(static_cast<long double>(height) * 10);
    if (w <= 0 || h <= 0) return false;
    RefreshPaperList();
    gdi::Printer& printer = gdi::CurrentPrinter();
    const int32_t index = FindPaper(w, h);
    // When the driver has a fitting paper its answer is final; no custom size is tried after a
    // refusal.
    if (index >= 0) return printer.SelectPaper(papers_[static_cast<size_t>(index)]);
    // The paper's name for the printer's driver, in the system's format as always.
    QLocale system;
    system.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString name =
        QStringLiteral("BP %1 x %2").arg(system.toString(width, 'f', 2), system.toString(height, 'f', 2));
    // Success of the call is not enough: the paper the printer then reports must have the asked
    // size too.
    return printer.SetCustomPaper(name.toStdString(), w / 10.0, h / 10.0) && PaperFits(printer.CurrentPaper(), w, h);
}

bool TPrinterSupport::SetUserPaperSize(float width, float height) {
    const QString size = FormatText(u"%.2f x %.2f mm", {width, height});
    try {
        if (TrySetPaperSize(width, height)) return true;
        LogFailure(QStringLiteral("the printer takes no page of ") + size);
        // If A4 itself was asked for, it has just failed and is not tried a second time. An
        // exception from the first attempt skips the A4 step altogether.
        const bool isA4 = width == kA4Width && height == kA4Height;
        if (!isA4 && !TrySetPaperSize(kA4Width, kA4Height)) LogFailure(QStringLiteral("nor A4"));
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("setting a page of ") + size + QStringLiteral(" failed: ") + QString::fromUtf8(e.what()));
    }
    return false;
}

TPrinterSupport& PrinterSupport() {
    static TPrinterSupport support;
    return support;
}

bool PrinterSupportsColor() { return gdi::CurrentPrinter().Color(); }
