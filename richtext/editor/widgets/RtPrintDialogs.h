#pragma once
// The windows of the rich-text component: opening and saving a text file,
// the question whether to save a changed text, the print window (printer,
// pages, copies) and the printer set-up (printer, paper, orientation).
//
// The print window's OK takes no page or copy number it cannot read or that
// lies beyond its limits, as every dialog's number fields
// (CloseQueryDialog.h); the page numbers count only while the page range is
// chosen.

#include "foundation/widgets/CloseQueryDialog.h"
#include "richtext/editor/widgets/RtCustomRichText.h"

#include <QtWidgets/QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QRadioButton;
class TQNSpinEdit;

class TRtPrintDialog : public TCloseQueryDialog {
    Q_OBJECT
public:
    TRtPrintDialog(QWidget* parent, const TRtPrintChoice& choice);
    // The choice as the user left it (the output file is asked later).
    TRtPrintChoice Choice() const;
    // Whether the chosen printer writes a PDF file.
    bool PdfChosen() const;

    QComboBox* PrinterBox() const { return printers_; }
    QRadioButton* AllPages() const { return allPages_; }
    QRadioButton* PageRange() const { return pageRange_; }
    TQNSpinEdit* FromPage() const { return from_; }
    TQNSpinEdit* ToPage() const { return to_; }
    TQNSpinEdit* Copies() const { return copies_; }
    QCheckBox* Collate() const { return collate_; }

private:
    TRtPrintChoice choice_;
    std::vector<bool> isPdf_;
    QComboBox* printers_;
    QRadioButton* allPages_;
    QRadioButton* pageRange_;
    TQNSpinEdit* from_;
    TQNSpinEdit* to_;
    TQNSpinEdit* copies_;
    QCheckBox* collate_;
};

class TRtPrinterSetupDialog : public QDialog {
    Q_OBJECT
public:
    // The chosen printer becomes current at once (its papers are its own);
    // Cancel makes the first one current again.
    TRtPrinterSetupDialog(QWidget* parent, const TRtPrinterSetupChoice& choice);
    TRtPrinterSetupChoice Choice() const;

    QComboBox* PrinterBox() const { return printers_; }
    QComboBox* PaperBox() const { return papers_; }
    QRadioButton* Portrait() const { return portrait_; }
    QRadioButton* Landscape() const { return landscape_; }

    void done(int result) override;

private:
    TRtPrinterSetupChoice first_;
    std::vector<gdi::PaperInfo> paperList_;
    QComboBox* printers_;
    QComboBox* papers_;
    QRadioButton* portrait_;
    QRadioButton* landscape_;

    void FillPapers(const gdi::PaperInfo& wanted);
    void PrinterChosen();
};

bool AskRichTextOpenFile(QWidget* parent, TRtFileChoice& choice);
bool AskRichTextSaveFile(QWidget* parent, TRtFileChoice& choice);
TRtSaveAnswer AskRichTextSaveChanges(QWidget* parent);
bool AskRichTextPrint(QWidget* parent, TRtPrintChoice& choice);
bool AskRichTextPrinterSetup(QWidget* parent, TRtPrinterSetupChoice& choice);
void ShowRichTextError(QWidget* parent, const QString& message);
