// The picture browser's catalogue printing: the options, the progress window
// and the print run of the folder selected in the tree.

#include "pictures/widgets/DlgSelGrafik.h"

#include "controls/ZRFolderTree.h"
#include "foundation/Debug.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/Localizer.h"
#include "pictures/widgets/DlgGrafikDruckAbbrechen.h"
#include "pictures/widgets/DlgGrafikenDrucken.h"
#include "printing/PrinterSupport.h"

#include <QtCore/QDate>
#include <QtCore/QLocale>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMessageBox>

// One function object serves the whole program; it stays empty until somebody assigns it, so
// callers test it before the call.
std::function<bool(QWidget*, QString&)>& TDlgSelGrafik::ChoosePdfOutput() {
    static std::function<bool(QWidget*, QString&)> choose;
    return choose;
}

// Runs the options dialog over printSettings_; the dialog's values are taken back only on result
// 1.
int32_t TDlgSelGrafik::AskPrintOptions() {
    PrinterSupport().SetUserPaperSize(210, 297);
    TDlgGrafikenDrucken dialog(parentWidget());
    TCatalogueSettings& s = printSettings_;
    dialog.SetSettings(s);
    // The current printer is program-wide and can change while the dialog is open, so its name is
    // kept to select it again on any other result.
    const std::string printerBefore = gdi::CurrentPrinter().Name();
    dialog.ClampMargins();
    if (OnPrintOptions) OnPrintOptions(dialog);
    const int32_t result = dialog.exec();
    if (result == 1) {
        dialog.TakeSettings(s);
    } else if (gdi::CurrentPrinter().Name() != printerBefore) {
        gdi::SelectPrinter(printerBefore);
    }
    return result;
}

QStringList TDlgSelGrafik::CollectPrintFiles(bool subFolders) const {
    return CollectCatalogueFiles(tv->GetSelectedPath(), subFolders);
}

void TDlgSelGrafik::BtnDruckenClick() {
    if (AskPrintOptions() != 1) return;
    TDlgGrafikDruckAbbrechen progress(parentWidget());
    // The browser stays disabled during the run. The catch block reports a standard exception
    // here, so that control still reaches setEnabled(true) below.
    setEnabled(false);
    gdi::Printer& printer = gdi::CurrentPrinter();
    QString capNote;
    try {
        progress.ShowProgress(LocalizedText("IDS_DLGSELGRAFIK28"), {}, 0);
        progress.show();
        progress.repaint();
        if (OnPrintProgress) OnPrintProgress(progress);
        TCatalogueJob job;
        job.Folder = tv->GetSelectedPath();
        job.Files = CollectCatalogueFiles(job.Folder, printSettings_.SubDirs, &capNote);
        job.Title = ApplicationTitle();
        job.Date = Localizer().ShortDateText(QDate::currentDate());
        job.Settings = printSettings_;
        QString pdfPath = QString::fromStdString(printer.Identity().port);
        const bool toPdf = printer.Name() == gdi::PdfPrinterName();
        // Evaluated left to right: without files nothing is asked; a printer other than the PDF
        // one prints directly; without a chooser the output file is left alone; a chooser
        // returning false skips the print. pdfPath goes in by reference, starting as the printer's
        // port.
        if (!job.Files.isEmpty() && (!toPdf || !ChoosePdfOutput() || ChoosePdfOutput()(this, pdfPath))) {
            if (toPdf && ChoosePdfOutput()) printer.SetOutputFile(pdfPath.toStdString());
            PrintCatalogue(printer, job, progress);
        }
    } catch (const std::exception& e) {
        Debug().Log(QStringLiteral("Catalogue not printed: ") + QString::fromUtf8(e.what()));
        if (printer.Printing()) printer.Abort();
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(e.what()));
    }
    if (printer.Printing()) printer.EndDoc();
    setEnabled(true);
    // Shown last, once the window is enabled again, and also when the PDF path was declined, since
    // the files were collected before that question.
    if (!capNote.isEmpty()) QMessageBox::information(this, windowTitle(), capNote);
}
