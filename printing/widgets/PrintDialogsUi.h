#pragma once
// The print windows behind the print engine: the print dialog of the kind of
// job, the file of the PDF printer, messages, and the cancel window while a
// job runs, with the main window disabled meanwhile. The sheet print dialog
// is made once per print command, so that it keeps the user's answers while
// the command lasts.
//
// PrintDocument is what the document window's print command calls.

#include "printing/PrintUi.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <memory>

class QWidget;
class TDlgDruckAbbrechen;
class TDlgDruckauswahl;
class TPrintSource;

class TPrintDialogsUi : public TPrintUi {
public:
    // mainWindow owns the dialogs and is disabled while a job runs (may be none).
    explicit TPrintDialogsUi(QWidget* mainWindow);
    ~TPrintDialogsUi() override;

    bool AskSheetOptions(TPrintSource& source, TSheetPrintOptions& options) override;
    bool AskSingleLabelOptions(TPrintSource& source, TSingleLabelPrintOptions& options) override;
    bool AskClipRingOptions(TPrintSource& source, TClipRingPrintOptions& options) override;
    bool AskDatasetOptions(TPrintSource& source, TPrintRecordSet& records, TDatasetPrintOptions& options) override;
    bool AskPdfFile(QString& path) override;
    bool AskReplaceFile(const QString& path) override;
    void ShowMessage(const QString& text) override;
    void BeginJob(const QString& text) override;
    void SetJobText(const QString& text) override;
    void EndJob() override;
    void ProcessEvents() override;

private:
    QWidget* mainWindow_;
    // The main window's control with the focus as the job began: disabling
    // the window takes the focus from it, and the window, active again
    // without one, would give it to its first control (the program's font
    // box, whose caret would then blink, a repaint twice a second, while the
    // program is idle).
    QPointer<QWidget> focusBeforeJob_;
    std::unique_ptr<TDlgDruckauswahl> sheetDialog_;
    std::unique_ptr<TDlgDruckAbbrechen> cancelWindow_;
};

// The PDF file name the user chose, with ".pdf" added when the name has no
// extension of its own (the file would otherwise not open as a PDF).
QString WithPdfExtension(const QString& chosen);

// Prints the document: the engine with the print windows, for one command.
void PrintDocument(TPrintSource& source, QWidget* mainWindow);

// Installs what the print-position dialog takes from the engine: the test
// print of a sheet's outlines.
void InstallPrintHooks();
