#pragma once
// The windows of the rich-text component: opening and saving a text file,
// the question whether to save a changed text, the print window (printer,
// pages, copies) and the printer set-up (printer, paper, orientation).

#include "richtext/editor/widgets/RtCustomRichText.h"

#include <QtWidgets/QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;

class TRtPrintDialog : public QDialog {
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
    QSpinBox* FromPage() const { return from_; }
    QSpinBox* ToPage() const { return to_; }
    QSpinBox* Copies() const { return copies_; }
    QCheckBox* Collate() const { return collate_; }

private:
    TRtPrintChoice choice_;
    std::vector<bool> isPdf_;
    QComboBox* printers_;
    QRadioButton* allPages_;
    QRadioButton* pageRange_;
    QSpinBox* from_;
    QSpinBox* to_;
    QSpinBox* copies_;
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
