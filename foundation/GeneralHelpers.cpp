/*
 * Gives the rest of the program helpers for paths, dates, rounding and plane geometry, next to two
 * process-wide values, the document extension and the application title. RegisterFileAssociation
 * builds its texts from ApplicationTitle, and DocumentFileFilter puts DefaultExt into a localized
 * text. Both resizing functions share FitFactor, whose 0 tells them to leave the size alone.
 * Rounding that has to agree with the decimal digits goes through text with to_chars and
 * from_chars, which take no notice of the locale.
 */
#include "foundation/GeneralHelpers.h"

#include "foundation/Exceptions.h"
#include "foundation/Localizer.h"
#include "foundation/PrivateTempFolder.h"
#include "foundation/Rounding.h"
#include "foundation/ZRRegIniFile.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/shell/DesktopRegistration.h"
#include "platform/shell/Mounts.h"
#include "platform/shell/SpecialFolders.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

QString DefaultExt = QStringLiteral("qem");

QString HelpFileName() {
    return GetProgramFolder() + QStringLiteral("pelvrin.hlp");
}

double PixelsPerMM() {
    return gdi::ScreenCaps().logPixelsY / 25.4;
}

// ---- paths and files

double DateTimeValue(const QDateTime& moment) {
    // The date gives whole days and the time of day the fraction: 1900-01-01 at 12:00 is 2 +
    // 43200000 / 86400000 = 2.5.
    const qint64 days = QDate(1899, 12, 30).daysTo(moment.date());
    return static_cast<double>(days) + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

double FileDateTime(const QString& fileName) {
    const QFileInfo info(fileName);
    return info.exists() ? DateTimeValue(info.lastModified()) : 0;
}

QString JoinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty()) return name;
    if (folder.endsWith(u'/')) return folder + name;
    return folder + u'/' + name;
}

bool IsCDROMDrive(const QString& path) {
    return shell::IsOnOpticalDisc(path);
}

QString UniqueTempFileName(const QString& extension) {
    return ProcessTempFolder().NewFileName(extension);
}

namespace {

// A static inside the function is built at its first use, so even the constructor of a global
// object in another file finds a valid string here.
QString& StoredApplicationTitle() {
    static QString title;
    return title;
}

}  // namespace

QString ApplicationTitle() {
    const QString& title = StoredApplicationTitle();
    // An empty title counts as none, so SetApplicationTitle with an empty string brings the
    // default back.
    return title.isEmpty() ? QStringLiteral("Zorbit") : title;
}

void SetApplicationTitle(const QString& title) { StoredApplicationTitle() = title; }

bool RegisterFileAssociation(const QString& extension) {
    // The main window calls this at every start, so an exception must not get out. False therefore
    // means either that nothing changed or that the registration failed.
    try {
        shell::DocumentType type;
        type.extension = extension;
        type.applicationName = ApplicationTitle();
        type.description = type.applicationName + QStringLiteral(" document");
        type.germanDescription = type.applicationName + QStringLiteral(" Datei");
        // The program's path can only be asked for while an application object exists; without one
        // the path stays empty and nothing is registered.
        type.programPath = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
        if (type.programPath.isEmpty()) return false;
        return shell::RegisterDocumentType(type, shell::UserDataHome()).changed;
    } catch (...) {
        return false;
    }
}

QString DocumentFileFilter() {
    return LocalizedFormat("IDS_FILEFILTER", {DefaultExt});
}

// ---- numbers and geometry

namespace {

// The factor that scales (width, height) onto the box; 0 when there is none.
double FitFactor(double width, double height, double maxWidth, double maxHeight) {
    // Written as a negated "greater than" so that a box side that is no number is refused along
    // with zero and negative ones.
    if (!(maxWidth > 0) || !(maxHeight > 0)) return 0;
    // The side that exceeds its limit most decides: 400 x 300 into 200 x 200 gives max(2, 1.5) =
    // 2, hence 200 x 150. A factor below 1 enlarges.
    const double f = std::max(width / maxWidth, height / maxHeight);
    return std::isfinite(f) && f > 0 ? f : 0;
}

}  // namespace

void FitSizeInto(int32_t& width, int32_t& height, int32_t maxWidth, int32_t maxHeight) {
    const double f = FitFactor(width, height, maxWidth, maxHeight);
    if (f == 0) return;
    width = Round(width / f);
    height = Round(height / f);
}

void FitSizeIntoFloat(double& width, double& height, double maxWidth, double maxHeight) {
    const double f = FitFactor(width, height, maxWidth, maxHeight);
    if (f == 0) return;
    width /= f;
    height /= f;
}

double ClampFloat(double value, double low, double high) {
    // The upper limit is applied last, so high wins when low is greater than high.
    return std::min(std::max(value, low), high);
}

TRect NormalizeRect(const TRect& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

bool RectContainsRect(const TRect& outer, const TRect& inner) {
    // Shared edges count as inside, so a rectangle contains itself. Only like sides are compared,
    // so both rectangles must already be in the order NormalizeRect gives.
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

void SwapIntegers(int32_t& a, int32_t& b) {
    std::swap(a, b);
}

void SwapDoubles(double& a, double& b) {
    std::swap(a, b);
}

double PointDistance(TPoint a, TPoint b) {
    // The conversion to double comes before the subtraction, as the difference of two distant
    // int32_t coordinates could overflow.
    return std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
}

namespace {

// Rounds the decimal digits 0.d1d2... x 10^(exponent + 1) to their first keep
// digits, halves away from zero; a carry out of the first digit adds a new
// leading 1 and raises the exponent.
void RoundDigits(std::string& digits, int keep, int& exponent) {
    // The caller must ensure 0 <= keep < digits.size(), since the digit after the kept ones
    // decides. "96" with keep 1 becomes "9", rounds up to "0", gets a new leading 1 and ends as
    // "10" with the exponent raised: 9.6 turns into 10.
    const bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (!up) return;
    int i = keep - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
        ++digits[i];
    } else {
        digits.insert(digits.begin(), '1');
        ++exponent;
    }
}

}  // namespace

double RoundToDecimals(double x, int32_t decimals) {
    if (!std::isfinite(x)) return x;
    decimals = std::clamp(decimals, 0, 18);
    // The first 15 significant digits and the decimal exponent of the first,
    // in the C form whatever the locale's decimal point.
    char buffer[40];
    // Fourteen digits after the point make 15 in all. Without a sign the layout is fixed: first
    // digit, point, 14 digits, "e" and the exponent; the sign returns in the last line.
    const auto written = std::to_chars(std::begin(buffer), std::end(buffer), std::fabs(x), std::chars_format::scientific, 14);
    *written.ptr = '\0';
    std::string digits(1, buffer[0]);
    digits.append(buffer + 2, 14);
    int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
    // The digits before the point and the decimals.
    const int keep = exponent + 1 + decimals;
    // Here even the first digit lies at least two places beyond the last decimal kept: 0.004 with
    // one decimal has keep = -3 + 1 + 1 = -1.
    if (keep < 0) return 0;
    // 1.005 with two decimals has the digits 1005 followed by zeros and keep 3; the 5 rounds "100"
    // up to "101", read back as 0.101e1 = 1.01. With keep 0 the result is one unit or nothing:
    // 0.06 with one decimal gives 0.1, while 0.04 leaves no digits.
    if (keep < static_cast<int>(digits.size())) RoundDigits(digits, keep, exponent);
    if (digits.empty()) return 0;
    const std::string text = "0." + digits + "e" + std::to_string(exponent + 1);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return x < 0 ? -value : value;
}

// Differs from RoundToDecimals in its halves: 0.125 gives 0.12 here but 0.13 there. The tie rule
// is that of the current floating-point rounding mode, to even by default.
double RoundTo2Decimals(double x) {
    if (!std::isfinite(x)) return x;
    return static_cast<double>(std::nearbyint(static_cast<long double>(x) * 100) / 100);
}

double ShortestDouble(float value) {
    char text[32];
    // The argument has to stay a float: to_chars then looks for the shortest text that identifies
    // the float, whereas a double would bring out the digits of its binary value.
    const auto [end, error] = std::to_chars(std::begin(text), std::end(text), value);
    double result = value;
    if (error == std::errc()) std::from_chars(text, end, result);
    return result;
}

int32_t SignOf(float x) {
    if (x > 0) return 1;
    if (x < 0) return -1;
    return 0;
}

double NormalizeAngle(float degrees) {
    if (!std::isfinite(degrees)) return 0;
    double a = std::fmod(static_cast<double>(degrees), 360.0);
    // fmod keeps the sign of its first operand: -30 stays -30 and becomes 330 here.
    if (a < 0) a += 360;
    // A tiny negative remainder plus 360 rounds to exactly 360, which the half-open range
    // excludes; it becomes 0.
    if (a >= 360) a -= 360;
    return a;
}

bool PointNearLine(TPoint p, TPoint a, TPoint b, int32_t tolerance) {
    // The box and the products are computed in 64 bits, because adding the tolerance or
    // multiplying two differences can exceed int32_t.
    const int64_t t = tolerance;
    const int64_t left = std::min<int64_t>(a.x, b.x) - t, right = std::max<int64_t>(a.x, b.x) + t;
    const int64_t top = std::min<int64_t>(a.y, b.y) - t, bottom = std::max<int64_t>(a.y, b.y) + t;
    if (p.x < left || p.x >= right || p.y < top || p.y >= bottom) return false;
    // Without a direction there is no line, and the division below would be by zero; the box test
    // alone decides.
    if (a == b) return true;
    const int64_t vx = int64_t{b.x} - a.x, vy = int64_t{b.y} - a.y;
    const int64_t dx = int64_t{p.x} - a.x, dy = int64_t{p.y} - a.y;
    // s is the foot of the perpendicular as a fraction of the segment. For (0,0)-(10,0), p = (5,2)
    // and tolerance 3, s = 50 / 100 = 0.5, the offset is (0,2) and 4 < 9 is a hit. s needs no
    // limiting to 0..1, since the box has already cut off points far beyond the ends.
    const float s = static_cast<float>(dx * vx + dy * vy) / static_cast<float>(vx * vx + vy * vy);
    const float ox = static_cast<float>(dx) - s * static_cast<float>(vx);
    const float oy = static_cast<float>(dy) - s * static_cast<float>(vy);
    return ox * ox + oy * oy < static_cast<float>(t) * static_cast<float>(t);
}
