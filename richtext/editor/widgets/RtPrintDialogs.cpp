/*
 * Asks the user which file to open or save, whether to keep changes, what to print and how the
 * printer is set up. The functions that take a choice fill a window from it, run the window
 * modally and write the choice back only on acceptance. The print question goes on to a second
 * window when the chosen printer writes a PDF file. The printer set-up also acts while it is open:
 * picking a printer makes it gdi's current one at once, and its done method undoes that on Cancel.
 */
#include "richtext/editor/widgets/RtPrintDialogs.h"

#include "foundation/Localizer.h"
#include "foundation/widgets/FileDialogLanguage.h"
#include "foundation/widgets/SpinEdit.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

constexpr int32_t kMostRtCopies = 999;

// Tenths of a millimetre in millimetres, with the language's decimal sign and
// no thousands sign ("215,9" in German, "1189" for A0's height).
QString Millimetres(int32_t tenths) {
    // The 'g' form drops a trailing zero, so 2100 gives 210 while 2159 gives 215.9.
    // QString::number writes a point whatever the language, which is why the replacement can look
    // for that sign.
    return QString::number(tenths / 10.0, 'g', 6).replace(QLatin1Char('.'), Localizer().LanguageLocale().decimalPoint());
}

QDialogButtonBox* OkCancel(QDialog* dialog, const char* okKey) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(LocalizedText(okKey));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setText(LocalizedText("IDS_RTPRINTCANCEL"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    // Both buttons go through the dialog's virtual accept and reject, which end in done; the
    // printer set-up relies on this to restore its first printer.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// A field from lower to upper; a text of one page has that page for its limits.
TQNSpinEdit* NumberField(QWidget* parent, const char* name, int32_t lower, int32_t upper, int32_t value) {
    auto* field = new TQNSpinEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->SetLimits(lower, upper);
    field->SetLimitsHoldWhenEqual(true);
    field->SetValue(value);
    return field;
}

// The printers of the system and the PDF printer, the named one chosen (and
// put first when the system does not list it).
void FillPrinters(QComboBox* box, const std::string& current, std::vector<bool>* isPdf) {
    bool listed = false;
    for (const gdi::PrinterInfo& info : gdi::AvailablePrinters()) {
        // The name is stored as the item's data too, and the Choice methods read that data rather
        // than the caption.
        box->addItem(QString::fromStdString(info.name), QString::fromStdString(info.name));
        if (isPdf) isPdf->push_back(info.isPdf);
        if (info.name != current) continue;
        box->setCurrentIndex(box->count() - 1);
        listed = true;
    }
    // With no name given, the box keeps the first printer, which Qt makes current when the first
    // item is added.
    if (listed || current.empty()) return;
    box->insertItem(0, QString::fromStdString(current), QString::fromStdString(current));
    // isPdf runs parallel to the rows of the box, so a row put in at the top has to shift it as
    // well. A printer the system does not list counts as one that writes no PDF.
    if (isPdf) isPdf->insert(isPdf->begin(), false);
    box->setCurrentIndex(0);
}

// Filters of the file windows in the order of the filter index (1 RTF, 2 text, 3 all).
QString FileFilters() {
    return LocalizedText("IDS_RTFILTERRTF") + QStringLiteral(";;") + LocalizedText("IDS_RTFILTERTXT") +
           QStringLiteral(";;") + LocalizedText("IDS_RTFILTERALL");
}

bool AskFile(QWidget* parent, TRtFileChoice& choice, bool save) {
    QFileDialog dialog(parent, LocalizedText(save ? "IDS_RTSAVEASCAPTION" : "IDS_RTOPENCAPTION"));
    // Qt wants this option set before other properties, as it decides which kind of file window
    // they apply to.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    ShowFilesInProgramLanguage(dialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving must accept a name that does not exist yet, while opening insists on a file that
    // does.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = FileFilters().split(QStringLiteral(";;"));
    dialog.setNameFilters(filters);
    // The filter index counts from 1 and the list from 0: index 2 picks entry 1, the text filter.
    // Values outside the list are pulled to its ends, so 0 picks RTF and 9 picks all files.
    dialog.selectNameFilter(filters.value(std::clamp(choice.filterIndex, 1, int32_t(filters.size())) - 1));
    const QFileInfo start(choice.fileName);
    // A folder opens with no file named. Anything else is split into folder and name; a bare name
    // has the path ".", which means the working directory.
    if (start.isDir()) {
        dialog.setDirectory(start.filePath());
    } else if (!choice.fileName.isEmpty()) {
        if (!start.path().isEmpty()) dialog.setDirectory(start.path());
        dialog.selectFile(start.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    choice.fileName = dialog.selectedFiles().constFirst();
    // indexOf gives -1 for a filter not in the list, which becomes 0 here and is then raised to 1.
    choice.filterIndex = int32_t(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (choice.filterIndex < 1) choice.filterIndex = 1;
    return true;
}

}  // namespace

// ================= print window

TRtPrintDialog::TRtPrintDialog(QWidget* parent, const TRtPrintChoice& choice) : TCloseQueryDialog(parent), choice_(choice) {
    setWindowTitle(LocalizedText("IDS_RTPRINTCAPTION"));
    printers_ = new QComboBox(this);
    FillPrinters(printers_, choice.printer, &isPdf_);

    auto* range = new QGroupBox(LocalizedText("IDS_RTPRINTRANGE"), this);
    allPages_ = new QRadioButton(LocalizedText("IDS_RTPRINTALLPAGES"), range);
    pageRange_ = new QRadioButton(LocalizedText("IDS_RTPRINTPAGES"), range);
    // A page count of 0 would make the upper limit lower than the lower one; this gives the limits
    // 1 to 1 instead.
    const int32_t lastPage = std::max(1, choice.pageCount);
    from_ = NumberField(range, "edFromPage", 1, lastPage, choice.fromPage);
    to_ = NumberField(range, "edToPage", 1, lastPage, choice.toPage);
    (choice.pageRange ? pageRange_ : allPages_)->setChecked(true);
    auto* pagesRow = new QHBoxLayout;
    pagesRow->addWidget(pageRange_);
    pagesRow->addWidget(from_);
    pagesRow->addWidget(new QLabel(LocalizedText("IDS_RTPRINTTO"), range));
    pagesRow->addWidget(to_);
    pagesRow->addStretch();
    auto* rangeLayout = new QVBoxLayout(range);
    rangeLayout->addWidget(allPages_);
    rangeLayout->addLayout(pagesRow);
    // Typing a page number means printing those pages; otherwise the numbers
    // are not asked.
    for (TQNSpinEdit* field : {from_, to_}) {
        // The name is for screen readers, so the caption goes in without its shortcut mark:
        // "&Pages" would become "Pages".
        field->setAccessibleName(pageRange_->text().remove(QLatin1Char('&')));
        field->SetChoice(pageRange_);
        // Connected only after NumberField has set the starting numbers; earlier, filling in those
        // values would itself switch the choice from all pages to the page range.
        connect(field, &QLineEdit::textChanged, this, [this] { pageRange_->setChecked(true); });
    }

    copies_ = NumberField(this, "edCopies", 1, kMostRtCopies, choice.copies);
    collate_ = new QCheckBox(LocalizedText("IDS_RTPRINTCOLLATE"), this);
    collate_->setChecked(choice.collate);

    auto* form = new QFormLayout;
    form->addRow(LocalizedText("IDS_RTPRINTPRINTER"), printers_);
    auto* copiesRow = new QHBoxLayout;
    copiesRow->addWidget(copies_);
    copiesRow->addWidget(collate_);
    copiesRow->addStretch();
    auto* copiesLabel = new QLabel(LocalizedText("IDS_RTPRINTCOPIES"), this);
    copiesLabel->setBuddy(copies_);
    form->addRow(copiesLabel, copiesRow);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(range);
    layout->addWidget(OkCancel(this, "IDS_RTPRINTOK"));
}

TRtPrintChoice TRtPrintDialog::Choice() const {
    // Starting from the choice handed in keeps what the window does not edit. With all pages
    // chosen, that includes the earlier page numbers, whatever the fields now hold.
    TRtPrintChoice c = choice_;
    c.printer = printers_->currentData().toString().toStdString();
    c.pageRange = pageRange_->isChecked();
    if (c.pageRange) {
        // The two numbers may be typed in either order: 7 to 3 comes back as 3 to 7.
        c.fromPage = std::min(from_->Value(), to_->Value());
        c.toPage = std::max(from_->Value(), to_->Value());
    }
    c.copies = copies_->Value();
    c.collate = collate_->isChecked();
    return c;
}

bool TRtPrintDialog::PdfChosen() const {
    const int index = printers_->currentIndex();
    // An empty box has the index -1, which counts as no PDF printer.
    return index >= 0 && size_t(index) < isPdf_.size() && isPdf_[size_t(index)];
}

// ================= printer set-up

TRtPrinterSetupDialog::TRtPrinterSetupDialog(QWidget* parent, const TRtPrinterSetupChoice& choice)
    : QDialog(parent), first_(choice) {
    setWindowTitle(LocalizedText("IDS_RTSETUPCAPTION"));
    printers_ = new QComboBox(this);
    FillPrinters(printers_, choice.printer, nullptr);
    papers_ = new QComboBox(this);
    auto* orientation = new QGroupBox(LocalizedText("IDS_RTSETUPORIENTATION"), this);
    portrait_ = new QRadioButton(LocalizedText("IDS_RTSETUPPORTRAIT"), orientation);
    landscape_ = new QRadioButton(LocalizedText("IDS_RTSETUPLANDSCAPE"), orientation);
    (choice.landscape ? landscape_ : portrait_)->setChecked(true);
    auto* orientationLayout = new QHBoxLayout(orientation);
    orientationLayout->addWidget(portrait_);
    orientationLayout->addWidget(landscape_);
    // Lists the papers of gdi's current printer, not of the row shown in the box, so the two
    // belong together only if choice.printer is already current when the window is made.
    FillPapers(choice.paper);
    // Connected last, so that choosing the starting row in FillPrinters does not run
    // PrinterChosen.
    connect(printers_, &QComboBox::currentIndexChanged, this, [this] { PrinterChosen(); });

    auto* form = new QFormLayout;
    form->addRow(LocalizedText("IDS_RTPRINTPRINTER"), printers_);
    form->addRow(LocalizedText("IDS_RTSETUPPAPER"), papers_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(orientation);
    layout->addWidget(OkCancel(this, "IDS_RTSETUPOK"));
}

// The current printer's papers; a paper of the user's own is offered besides them.
void TRtPrinterSetupDialog::FillPapers(const gdi::PaperInfo& wanted) {
    papers_->clear();
    paperList_ = gdi::CurrentPrinter().Papers();
    int chosen = -1;
    for (size_t i = 0; i < paperList_.size(); ++i) {
        // Two empty keys do not count as the same paper; a wanted paper without a key goes on to
        // the size test below.
        if (paperList_[i].key == wanted.key && !wanted.key.empty()) chosen = int(i);
    }
    // A wanted paper the printer does not list is added at the end if it has a size, so it
    // survives a change of printer. After five listed papers it becomes row 5. Without a size it
    // is dropped and the first row is chosen.
    if (chosen < 0 && wanted.width > 0 && wanted.height > 0) {
        paperList_.push_back(wanted);
        chosen = int(paperList_.size()) - 1;
    }
    // The box gets its rows in the order of paperList_, because the row number is later used as an
    // index into that list.
    for (const gdi::PaperInfo& paper : paperList_) {
        const QString name = paper.name.empty() ? LocalizedText("IDS_RTSETUPOWNPAPER") : QString::fromStdString(paper.name);
        // The three texts go in with one arg call, so a percent sign in a paper's name is not
        // taken for a placeholder.
        papers_->addItem(QStringLiteral("%1 (%2 x %3 mm)").arg(name, Millimetres(paper.width), Millimetres(paper.height)));
    }
    // If there are no papers at all, no row becomes current and the index stays -1, which
    // PrinterChosen and Choice check for.
    papers_->setCurrentIndex(std::max(chosen, 0));
}

void TRtPrinterSetupDialog::PrinterChosen() {
    const std::string name = printers_->currentData().toString().toStdString();
    // The papers are refilled only once the printer has become current, since FillPapers asks the
    // current one.
    if (name.empty() || !gdi::SelectPrinter(name)) return;
    const int index = papers_->currentIndex();
    // This has to be a copy: FillPapers replaces paperList_ before it looks at the wanted paper,
    // and a reference into the list would no longer be valid.
    const gdi::PaperInfo before = index >= 0 && size_t(index) < paperList_.size() ? paperList_[size_t(index)] : gdi::PaperInfo{};
    FillPapers(before);
}

TRtPrinterSetupChoice TRtPrinterSetupDialog::Choice() const {
    TRtPrinterSetupChoice c;
    c.printer = printers_->currentData().toString().toStdString();
    const int index = papers_->currentIndex();
    if (index >= 0 && size_t(index) < paperList_.size()) c.paper = paperList_[size_t(index)];
    c.landscape = landscape_->isChecked();
    return c;
}

void TRtPrinterSetupDialog::done(int result) {
    // OK, Cancel, Escape and closing the window all arrive here. Only a refused window whose box
    // has moved to another printer needs the first one selected again; after going there and back,
    // PrinterChosen has already done it.
    if (result != Accepted && Choice().printer != first_.printer) gdi::SelectPrinter(first_.printer);
    QDialog::done(result);
}

// ================= the component's questions

bool AskRichTextOpenFile(QWidget* parent, TRtFileChoice& choice) { return AskFile(parent, choice, false); }
bool AskRichTextSaveFile(QWidget* parent, TRtFileChoice& choice) { return AskFile(parent, choice, true); }

TRtSaveAnswer AskRichTextSaveChanges(QWidget* parent) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), LocalizedText("IDS_RTSAVECHANGED"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setWindowModality(Qt::ApplicationModal);
    switch (box.exec()) {
    case QMessageBox::Yes: return TRtSaveAnswer::Yes;
    case QMessageBox::No: return TRtSaveAnswer::No;
    // Escape and closing the box count as its Cancel button, so No is returned only when that
    // button was chosen.
    default: return TRtSaveAnswer::Cancel;
    }
}

bool AskRichTextPrint(QWidget* parent, TRtPrintChoice& choice) {
    TRtPrintDialog dialog(parent, choice);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Kept apart from choice until the file is known too: cancelling the PDF file window cancels
    // the whole print and leaves the caller's choice as it was.
    TRtPrintChoice chosen = dialog.Choice();
    if (dialog.PdfChosen()) {
        QFileDialog files(parent, LocalizedText("IDS_RTPRINTPDFFILE"), {}, LocalizedText("IDS_RTFILTERPDF"));
        files.setOption(QFileDialog::DontUseNativeDialog);
        ShowFilesInProgramLanguage(files);
        files.setAcceptMode(QFileDialog::AcceptSave);
        files.setDefaultSuffix(QStringLiteral("pdf"));  // a name typed without one
        if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty()) return false;
        // toStdString gives the path as UTF-8. For a printer that writes no PDF, outputFile keeps
        // the value the caller passed in.
        chosen.outputFile = files.selectedFiles().constFirst().toStdString();
    }
    choice = chosen;
    return true;
}

bool AskRichTextPrinterSetup(QWidget* parent, TRtPrinterSetupChoice& choice) {
    TRtPrinterSetupDialog dialog(parent, choice);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The accepted printer is already the current one by now; this only hands the settings to the
    // caller.
    choice = dialog.Choice();
    return true;
}

void ShowRichTextError(QWidget* parent, const QString& message) {
    QMessageBox::warning(parent, QApplication::applicationDisplayName(), message);
}
