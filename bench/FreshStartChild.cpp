// The child of FreshStartBench: one run of the program's start or of a print
// job in a process of its own, so that everything a process does once (the
// settings, the texts with the message catalogue, the fonts, the printers) is
// paid as a user pays it. Prints the nanoseconds of processor time from its
// first line to the end of the work (a busy machine blurs them less than the
// time on the clock).
//
//   FreshStartChild start   the services and the main window, shown, as the
//                           program starts before its first document
//   FreshStartChild print [file.pdf [sheets]]
//                           a job of one anchor sheet (or sheets) into a PDF
//                           file, kept when named (to compare the pages of
//                           two builds)
#include "AnchorSheet.h"
#include "app/Application.h"
#include "app/Master.h"
#include "app/StartUp.h"
#include "platform/printer/Printer.h"
#include "platform/qtprinter/QtPrinterBackend.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

int Start(int argc, char** argv, double started) {
    MaskFloatingPointExceptions();
    TApplication app(argc, argv);
    InitializeServices();
    auto master = std::make_unique<TMaster>();
    master->show();
    QCoreApplication::processEvents();
    std::printf("%.0f\n", anchorsheet::ProcessorNanoseconds() - started);
    return 0;
}

int PrintSheets(int argc, char** argv, double started) {
    QApplication app(argc, argv);
    gdi::InstallQtPrinters();
    gdi::SelectPrinter(gdi::PdfPrinterName());
    QTemporaryDir dir;
    const QString file = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("anchor.pdf"));
    const int sheets = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    printtest::TestDocument doc(1);
    anchorsheet::Prepare(doc);
    if (!anchorsheet::PrintSheets(doc, file, sheets)) return 1;
    std::printf("%.0f\n", anchorsheet::ProcessorNanoseconds() - started);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const double started = anchorsheet::ProcessorNanoseconds();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc > 1 && std::strcmp(argv[1], "print") == 0) return PrintSheets(argc, argv, started);
    return Start(argc, argv, started);
}
