/*
 * Builds the engine's shared settings on first use and keeps the state of its reference printer.
 * SelectEnginePrinter reads a device's resolution into that state and sets PrinterKnown in the
 * settings. Both objects are function statics, so each caller gets a reference to the same one and
 * a change is seen everywhere.
 */
#include "richtext/model/EngineSettings.h"

#include "foundation/Codepage1252.h"
#include "foundation/FormatText.h"
#include "platform/printer/Printer.h"
#include "richtext/model/TextHeader.h"


namespace {

TRtEngineSettings MakeSettings() {
    TRtEngineSettings s;
    // A minus (45) is a delimiter, while "7", "_" (95) and the codes above 127 are not.
    for (int c = 0; c < 256; ++c) s.WordDelimiters[c] = c < 'A' && !(c >= '0' && c <= '9');
    for (int c = 0; c < 256; ++c) {
        int value = -1;
        if (c >= '0' && c <= '9') value = c - '0';
        if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
        if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
        if (value < 0) continue;
        s.IsHexDigit[c] = true;
        s.HexValue[c] = static_cast<uint8_t>(value);
        // The highest digit gives 15 * 16 = 240, which still fits a byte. "3F" can thus be decoded
        // as HexValue16['3'] + HexValue['F'] = 48 + 15 = 63.
        s.HexValue16[c] = static_cast<uint8_t>(value * 16);
    }
    s.LocaleDecimalSeparator = UnicodeToCp1252(LocaleDecimalSeparator().unicode());
    s.PaperSizeMatcher = &PaperSizeFromTwips;
    return s;
}

}  // namespace

TRtEngineSettings& RtEngine() {
    static TRtEngineSettings settings = MakeSettings();
    return settings;
}

TRtEnginePrinter& EnginePrinter() {
    static TRtEnginePrinter printer;
    return printer;
}

// Drops only the name and the flag; the last resolution and noPrinter stay as they were.
void ReleaseEnginePrinterDC() {
    TRtEnginePrinter& p = EnginePrinter();
    p.ownContext = false;
    p.deviceName.clear();
}

void SelectEnginePrinter(const std::string& name) {
    TRtEnginePrinter& p = EnginePrinter();
    try {
        const auto printers = gdi::AvailablePrinters();
        p.noPrinter = printers.empty();
        if (p.noPrinter) return;
        if (p.ownContext) ReleaseEnginePrinterDC();
        // Placed after the release, so "none" also gives up a context held from an earlier call.
        if (SameTextAscii(name, "none")) return;
        if (!name.empty()) {
            for (const auto& info : printers) {
                // A name that matches no printer selects nothing, and the current printer is used
                // below.
                if (info.name == name) gdi::SelectPrinter(name);
            }
        }
        gdi::Printer& printer = gdi::CurrentPrinter();
        const std::string device = printer.Name();
        if (device.empty()) {
            p.noPrinter = true;
            return;
        }
        const gdi::DeviceCaps caps = printer.Caps();
        p.dpiX = caps.logPixelsX > 0 ? caps.logPixelsX : kFallbackPrinterDpi;
        p.dpiY = caps.logPixelsY > 0 ? caps.logPixelsY : kFallbackPrinterDpi;
        p.deviceName = device;
        p.ownContext = true;
        RtEngine().PrinterKnown = true;
    } catch (...) {
        p.noPrinter = true;
    }
}

int32_t MaxInteger(int32_t a, int32_t b) { return a > b ? a : b; }
// The difference a - b, kept in range so that its sign is always right.
int32_t CompareIntegers(int32_t a, int32_t b) {
    // In 32 bits, 2000000000 - (-2000000000) would overflow; here the 4000000000 is cut to
    // INT32_MAX and stays positive.
    const int64_t d = int64_t(a) - b;
    return d > INT32_MAX ? INT32_MAX : d < INT32_MIN ? INT32_MIN : static_cast<int32_t>(d);
}
