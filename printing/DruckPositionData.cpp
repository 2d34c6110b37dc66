/*
 * Reads the print offset from the settings, turns it by the printer's landscape rotation when
 * asked to and turns it back on saving, so that the stored pair stays unturned; the texts for the
 * user come from each value's sign and size.
 */
#include "printing/DruckPositionData.h"

#include "foundation/FormatText.h"
#include "foundation/Localizer.h"
#include "foundation/ZRRegIniFile.h"
#include "printing/PrinterSupport.h"

#include <cmath>
#include <string_view>

namespace {

const std::string kSection = "Drucker";

double ReadOffset(const char* name) {
    const double v = Settings().ReadFloat(kSection, name, 0);
    return std::isfinite(v) && std::fabs(v) <= TDruckPositionData::kMostOffset ? v : 0;
}

QString Describe(double v, std::string_view positive, std::string_view negative) {
    const QLocale language = Localizer().LanguageLocale();
    if (v > 0) return FloatToLocaleText(v, language) + QLatin1Char(' ') + LocalizedText(positive);
    if (v < 0) return FloatToLocaleText(-v, language) + QLatin1Char(' ') + LocalizedText(negative);
    return LocalizedText("IDS_DLGPOSDRUCKMSG3");
}

}  // namespace

TDruckPositionData::TDruckPositionData(bool rotate) : Rotate(rotate) { Load(); }

void TDruckPositionData::Load() {
    X = ReadOffset("OffsetX");
    Y = ReadOffset("OffsetY");
    if (!Rotate) return;
    const double x = X, y = Y;
    // At 90 degrees a stored pair of 3 and 5 becomes X = -5 and Y = 3, and Save gets 3 and 5 back
    // from Y and -X. The two turns cancel out as long as the rotation is the same on both calls.
    if (PrinterSupport().GetLandscapeRotation() == 90) {
        X = -y;
        Y = x;
    } else {
        X = y;
        Y = -x;
    }
}

void TDruckPositionData::Save() const {
    double x = X, y = Y;
    if (Rotate) {
        if (PrinterSupport().GetLandscapeRotation() == 90) {
            x = Y;
            y = -X;
        } else {
            x = -Y;
            y = X;
        }
    }
    Settings().WriteFloat(kSection, "OffsetX", x);
    Settings().WriteFloat(kSection, "OffsetY", y);
}

QString TDruckPositionData::DescribeX() const { return Describe(X, "IDS_DLGPOSDRUCKMSG1", "IDS_DLGPOSDRUCKMSG2"); }

QString TDruckPositionData::DescribeY() const { return Describe(Y, "IDS_DLGPOSDRUCKMSG4", "IDS_DLGPOSDRUCKMSG5"); }
