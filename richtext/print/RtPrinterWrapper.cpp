/*
 * Holds the wrapper's longer calls and the single shared instance, built on first use and kept
 * until the program ends.
 */
#include "richtext/print/RtPrinterWrapper.h"

#include <QtCore/QString>

void TRtPrinterWrapper::SetCopies(int32_t copies) {
    gdi::Printer& printer = Printer();
    if (printer.Copies() == copies) printer.SetCopies(1);
    printer.SetCopies(copies);
}

std::string TRtPrinterWrapper::GetPrinterName() const {
    // Catches only std::logic_error; other exceptions reach the caller.
    try {
        return Printer().Name();
    } catch (const std::logic_error&) {
        return {};  // no printers on this system
    }
}

void TRtPrinterWrapper::SelectPrinter(const std::string& name) {
    const QString wanted = QString::fromStdString(name);
    for (const gdi::PrinterInfo& info : gdi::AvailablePrinters()) {
        if (QString::fromStdString(info.name).compare(wanted, Qt::CaseInsensitive) != 0) continue;
        // Passes on the list's own spelling, not the caller's, which may differ in case.
        gdi::SelectPrinter(info.name);
        return;
    }
}

TRtPrinterWrapper& RtPrinterWrapper() {
    static TRtPrinterWrapper wrapper;
    return wrapper;
}
