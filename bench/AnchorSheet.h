#pragma once
// The label sheet most users print: A4 with 3 x 7 address labels, each a
// filled box, a three-line bold address as a rich-text figure and an EAN-13
// barcode. The print benchmark and the fresh-process benchmark print it.

#include "content/barcode/ZRBarcode.h"
#include "document/Stationery.h"
#include "figures/Barcode.h"
#include "figures/RTFText.h"
#include "foundation/Font.h"
#include "printing/EtikettPrinter.h"
#include "tests/printing/PrintDocumentFakes.h"

#include <QtCore/QString>

#include <ctime>

namespace anchorsheet {

// The address on every label, in bold Arial of 10 points.
inline constexpr const char* kAddress = "Erika Mustermann\r\nHauptstra\xDF" "e 1\r\n12345 Musterstadt";

// The design of the 3 x 7 address sheet: each label a filled box, the
// address figure (made for the label's width and height) and an EAN-13.
template <typename MakeAddress>
void AddLabels(printtest::TestDocument& doc, MakeAddress makeAddress) {
    AssignStationeryProduct(doc.sheet, *FindStationeryProduct("Avery", "L7160"));
    const double w = doc.sheet.LabelWidth, h = doc.sheet.LabelHeight;
    auto box = printtest::Box<TRechteck>(w / 2, h / 2, w - 4, h - 4);
    box->SetFillColor(gdi::Rgb(255, 240, 220));
    doc.design(0).Add(std::move(box));
    doc.design(0).Add(makeAddress(w, h));
    auto barcode = printtest::Box<TBarcode>(w * 0.7, h * 0.78, 30, 9);
    barcode->Barcode->SetBarcodeType(btEAN13);
    barcode->Barcode->SetText("400638133393");
    doc.design(0).Add(std::move(barcode));
}

// The anchor sheet: the address as the text tool makes it, typed lines in
// the tool bar's font.
inline void Prepare(printtest::TestDocument& doc) {
    AddLabels(doc, [](double w, double h) {
        auto text = printtest::Box<TRTFText>(w * 0.4, h * 0.35, w * 0.7, h * 0.5);
        TFont font;
        font.SetName("Arial");
        font.SetSize(10);
        font.SetStyle(fsBold);
        text->SetPlainText(kAddress, font);
        text->SetAlignment(0, 1);
        return text;
    });
}

// Prints that many sheets of the design into the PDF file, in one job; false
// when not every label was printed.
inline bool PrintSheets(printtest::TestDocument& doc, const QString& pdfFile, int sheets) {
    printtest::ScriptedUi ui;
    ui.pdfFile = pdfFile;
    ui.replaceFiles = true;
    ui.sheet = [sheets](TSheetPrintOptions& o) {
        o.CountBySheets = true;
        o.SheetCount = sheets;
        return true;
    };
    doc.log.labels.clear();
    TEtikettPrinter(doc, ui).Print();
    return doc.log.labels.size() == 21u * static_cast<size_t>(sheets);
}

// The processor time of the process so far.
inline double ProcessorNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

}  // namespace anchorsheet
