/*
 * Puts the print engine's questions and progress on the screen. The option methods fill a dialog
 * from the caller's options, run it modally and write the answers back only when it was accepted,
 * so a cancelled dialog leaves the options as they were. BeginJob and EndJob bracket a running
 * job: the first disables the main window and shows the cancel window, the second undoes both.
 * PrintSheetOutlines bypasses the engine and prints directly on the current printer;
 * InstallPrintHooks makes it reachable from the print-position dialog.
 */
#include "printing/widgets/PrintDialogsUi.h"

#include "document/Etikett.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/Localizer.h"
#include "foundation/ScaleCanvas.h"
#include "foundation/widgets/FileDialogLanguage.h"
#include "platform/printer/Printer.h"
#include "printing/EtikettPrinter.h"
#include "printing/PrintSource.h"
#include "printing/PrinterScaling.h"
#include "printing/PrinterSupport.h"
#include "printing/widgets/CILDruckDlg.h"
#include "printing/widgets/DatasetDruckDlg.h"
#include "printing/widgets/DlgDruckAbbrechen.h"
#include "printing/widgets/DlgDruckPosition2.h"
#include "printing/widgets/DlgDruckauswahl.h"
#include "printing/widgets/DlgSelPrinter.h"
#include "printing/widgets/ZRDruckDlg.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>

#include <vector>

namespace {

// The position in the result is the design's index in the source, and the dialogs report the
// chosen designs by that index, so no caption may be skipped or reordered.
std::vector<std::string> CaptionsOf(TPrintSource& source) {
    std::vector<std::string> captions;
    for (int32_t i = 0; i < source.DesignCount(); ++i) captions.push_back(source.DesignCaption(i));
    return captions;
}

// The sheet's outlines on the current printer, shifted by the offsets.
void PrintSheetOutlines(QWidget* owner, const TPrintSheetPicture& sheet, double offsetX, double offsetY) {
    PrinterSupport().SetUserPaperSize(sheet.PageWidth, sheet.PageHeight);
    if (ExecuteSelPrinter(owner) != QDialog::Accepted) return;
    gdi::Printer& printer = gdi::CurrentPrinter();
    if (printer.Name() == gdi::PdfPrinterName()) {
        // For the PDF printer the port serves as the suggested file name. The output file has to
        // be set before BeginDoc opens the document; giving up the choice ends the test print with
        // no job begun.
        QString path = QString::fromStdString(printer.Identity().port);
        TPrintDialogsUi ui(owner);
        if (!ChoosePdfFile(ui, path)) return;
        printer.SetOutputFile(path.toStdString());
    }
    printer.SetOrientation(gdi::PageOrientation::Portrait);
    if (!printer.BeginDoc(ApplicationTitle().toStdString())) throw EPrinter(LocalizedText("IDS_PRINTJOBFAILED"));
    try {
        // The scale canvas lives only inside the try block, so it is gone before EndDoc or Abort
        // closes the document it draws on.
        TScaleCanvas canvas(&printer.GetCanvas());
        ResetToPrinter(canvas);
        canvas.SetWorldOffsetX(static_cast<float>(offsetX));
        canvas.SetWorldOffsetY(static_cast<float>(offsetY));
        DrawSheetPicture(canvas, sheet);
    } catch (...) {
        // No half page reaches the printer.
        if (printer.Printing()) printer.Abort();
        // Rethrown after the abort, so the caller still learns why the print failed.
        throw;
    }
    if (!printer.EndDoc()) throw EPrinter(LocalizedText("IDS_PRINTJOBFAILED"));
}

}  // namespace

TPrintDialogsUi::TPrintDialogsUi(QWidget* mainWindow) : mainWindow_(mainWindow) {}

TPrintDialogsUi::~TPrintDialogsUi() = default;

bool TPrintDialogsUi::AskSheetOptions(TPrintSource& source, TSheetPrintOptions& options) {
    // Made on the first question and reused for later ones, while the sheet and the designs are
    // set afresh from the source each time.
    if (!sheetDialog_) sheetDialog_ = std::make_unique<TDlgDruckauswahl>(mainWindow_);
    sheetDialog_->SetSheet(source.Sheet());
    sheetDialog_->SetDesigns(CaptionsOf(source));
    if (sheetDialog_->exec() != QDialog::Accepted) return false;
    sheetDialog_->ReadOptions(options);
    return true;
}

bool TPrintDialogsUi::AskSingleLabelOptions(TPrintSource&, TSingleLabelPrintOptions& options) {
    TZRDruckDlg dialog(mainWindow_);
    // The two offers are separate bits joined into one byte; with neither offered the value is 0.
    dialog.SetOptions(static_cast<uint8_t>((options.OfferSelection ? TZRDruckDlg::kOfferSelection : 0) |
                                           (options.OfferPages ? TZRDruckDlg::kOfferPages : 0)));
    // The page range goes in and comes back, whereas copies and range kind are only read from the
    // dialog.
    dialog.SetFromPage(options.FromPage);
    dialog.SetToPage(options.ToPage);
    if (dialog.exec() != QDialog::Accepted) return false;
    options.Copies = dialog.Copies();
    options.Range = dialog.PrintRange();
    options.FromPage = dialog.FromPage();
    options.ToPage = dialog.ToPage();
    return true;
}

bool TPrintDialogsUi::AskClipRingOptions(TPrintSource&, TClipRingPrintOptions& options) {
    TCILDruckDlg dialog(mainWindow_);
    dialog.SetOptions(options.OfferSelection ? TCILDruckDlg::kOfferSelection : 0);
    if (dialog.exec() != QDialog::Accepted) return false;
    options.Copies = dialog.Copies();
    options.SelectionOnly = dialog.SelectionOnly();
    // Style 1 is the bitmap choice; another value leaves the flag false.
    options.PageAsBitmap = dialog.PrintStyle() == 1;
    return true;
}

bool TPrintDialogsUi::AskDatasetOptions(TPrintSource& source, TPrintRecordSet& records, TDatasetPrintOptions& options) {
    TDatasetDruckDlg dialog(mainWindow_);
    dialog.SetDocument(&source, &records);
    // With exactly one record the count panel is dropped; an empty set keeps it.
    if (records.RecordCount() == 1) dialog.RemovePanel(TDatasetDruckDlg::kCountPanel);
    dialog.SetSheet(source.Sheet());
    // Records and pages count from 1 here; the upper ends come from the caller's options.
    dialog.SetRecordFrom(1);
    dialog.SetRecordTo(options.RecordTo);
    dialog.SetPageFrom(1);
    dialog.SetPageTo(options.PageTo);
    dialog.SetRangeKind(TRecordRangeKind::AllRecords);
    dialog.SetDesigns(CaptionsOf(source), options.Design);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Replaces the whole structure, unlike the other dialogs, which set single fields.
    options = dialog.Options();
    return true;
}

bool TPrintDialogsUi::AskPdfFile(QString& path) {
    // The engine asks before it replaces a file, in the program's words.
    QFileDialog dialog(mainWindow_, LocalizedText("IDS_PRINTPDFFILE"), path, LocalizedText("IDS_PRINTPDFFILTER"));
    // Qt's own dialog is used instead of the system's, so that the next call has Qt widgets whose
    // texts it can set. Qt's overwrite question is off because the engine asks through
    // AskReplaceFile.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    ShowFilesInProgramLanguage(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = WithPdfExtension(dialog.selectedFiles().constFirst());
    return true;
}

QString WithPdfExtension(const QString& chosen) {
    // "Etiketten" becomes "Etiketten.pdf", while "Etiketten.txt" stays as it is, since only an
    // empty suffix gets the addition.
    if (!QFileInfo(chosen).suffix().isEmpty()) return chosen;
    return chosen + QStringLiteral(".pdf");
}

bool TPrintDialogsUi::AskReplaceFile(const QString& path) {
    // "No" is the default button and also what Escape gives, so a file is replaced only after a
    // deliberate "Yes".
    return QMessageBox::question(mainWindow_, LocalizedText("IDS_PRINTPDFFILE"),
                                 LocalizedFormat("IDS_PRINTPDFREPLACE", {QDir::toNativeSeparators(path)}),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void TPrintDialogsUi::ShowMessage(const QString& text) {
    QMessageBox::information(mainWindow_, LocalizedText("IDS_DLGDRUCKENCAPTION"), text);
}

void TPrintDialogsUi::BeginJob(const QString& text) {
    cancelWindow_ = std::make_unique<TDlgDruckAbbrechen>(mainWindow_);
    cancelWindow_->SetText(text);
    cancelWindow_->show();
    // Painted at once, because the job may keep the GUI thread busy before the next paint event is
    // handled.
    cancelWindow_->repaint();
    if (mainWindow_) {
        // Has to be read before the window is disabled, since disabling clears the focus.
        focusBeforeJob_ = mainWindow_->focusWidget();
        mainWindow_->setEnabled(false);
    }
    // Disabling the main window also disables its children, including this window. As a window of
    // its own it can be enabled again while its parent stays disabled, and its button must work
    // during the job.
    cancelWindow_->setEnabled(true);
}

void TPrintDialogsUi::SetJobText(const QString& text) {
    // Outside a job there is no cancel window and the text is dropped.
    if (cancelWindow_) cancelWindow_->SetText(text);
}

void TPrintDialogsUi::EndJob() {
    // Enabled first, because a disabled control cannot take the focus and a disabled window cannot
    // become active when the cancel window goes. The pointer is null if the control was deleted
    // during the job.
    if (mainWindow_) mainWindow_->setEnabled(true);
    if (focusBeforeJob_) focusBeforeJob_->setFocus(Qt::OtherFocusReason);
    focusBeforeJob_ = nullptr;
    cancelWindow_.reset();
}

void TPrintDialogsUi::ProcessEvents() { QCoreApplication::processEvents(); }

void PrintDocument(TPrintSource& source, QWidget* mainWindow) {
    // The engine refers to the windows, so they are declared first and destroyed last.
    TPrintDialogsUi ui(mainWindow);
    TEtikettPrinter engine(source, ui);
    engine.Print();
}

void InstallPrintHooks() { DruckPositionHooks().TestPrint = PrintSheetOutlines; }
