/*
 * Runs the file, print and find commands of the rich-text control and keeps its tool bar in step
 * with the text. The constructor hooks the command dispatcher to these methods. Opening goes from
 * the save question through the file window to LoadFromFile, which puts the old text back on
 * failure. The methods share the I/O result: AskSaveChanges and the close command read it after
 * Save to decide whether the text may be replaced. The remembered file name changes after a
 * successful read or save and is emptied by Clear. Printing and printer set-up work on the wrapper
 * held in printer_.
 */
#include "richtext/editor/widgets/RtCustomRichText.h"

#include "foundation/Localizer.h"
#include "foundation/Restore.h"
#include "foundation/Rounding.h"
#include "foundation/Stream.h"
#include "richtext/editor/widgets/RtPrintDialogs.h"
#include "richtext/layout/RtObjectEnv.h"
#include "richtext/model/RtObjectField.h"
#include "richtext/model/RtTextIoClasses.h"
#include "richtext/model/TextHeader.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>

#include <algorithm>
#include <exception>

namespace {

// The case does not matter, so "ansi" is plain too. Another format name counts as not plain, and
// the file windows then start with the RTF filter.
bool IsPlainFormat(const std::string& format) { return QString::fromStdString(format).compare("ANSI", Qt::CaseInsensitive) == 0; }

// The program's message, then the cause in the reader's or writer's words.
QString WithCause(const QString& message, const std::exception& e) {
    return message + QStringLiteral("\n") + QString::fromLocal8Bit(e.what());
}

// Whether a file holds what the text's reader for it takes: a file read as
// RTF (by the load format or its extension) must hold RTF, and one read as
// plain text no NUL bytes before its end, which text never has (a picture,
// a program, a word-processor file); a folder holds no text. An empty file
// gives an empty text; a file that cannot be opened is left to the reader,
// which tells why.
bool HoldsReadableText(const QString& fileName, const std::string& loadFormat) {
    if (QFileInfo(fileName).isDir()) return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return true;
    // The first 2000 bytes decide, so a NUL further on in a long file goes unnoticed. Trailing
    // NULs are cut just when the whole file was read; in a longer file a NUL at the end of the
    // head lies inside the text and must count.
    QByteArray head = file.read(2000);
    if (file.atEnd()) {
        while (head.endsWith('\0')) head.chop(1);  // the plain writer ends its files with one
    }
    if (head.startsWith("\xEF\xBB\xBF")) head.remove(0, 3);  // the byte-order mark some programs write first
    // Runs after the mark and the end NULs are gone, so a file of nothing but a byte-order mark,
    // blanks or NULs counts as empty and is accepted.
    if (head.trimmed().isEmpty()) return true;
    TMemoryStream stream(std::vector<uint8_t>(head.begin(), head.end()));
    const std::string extension = "." + QFileInfo(fileName).suffix().toUpper().toStdString();
    // Takes the load format as well as the extension, given with its dot and in capitals:
    // "letter.rtf" asks with ".RTF", a name without a suffix with a lone ".".
    const std::string reader = ChooseReaderClass(loadFormat, extension, stream);
    if (reader == RtIoClassNames().RTFReader) return SniffTextFormat(stream) == "RTF";
    if (reader == RtIoClassNames().TextReader) return !head.contains('\0');
    // A reader other than these two gets its file unchecked and has to report trouble itself.
    return true;
}

// Twips of tenths of a millimetre.
int32_t TenthMMToTwips(int32_t tenths) { return Round(tenths * 1440.0L / 254.0L); }

}  // namespace

TRtCustomRichText::TRtCustomRichText(QWidget* parent) : TRtCustomRtfEdit(parent) {
    TRtCommandDispatcher& c = Commands();
    c.OnNewFile = [this] {
        if (AskSaveChanges()) Clear();
    };
    c.OnOpenFile = [this] { OpenDialog(); };
    c.OnSaveFileAs = [this] { SaveAsDialog(); };
    // Clears after a save that ended with 0. When the file window is cancelled the result is 1,
    // and the text stays as it was.
    c.OnCloseFile = [this] {
        Save();
        if (IOResult() == 0) Clear();
    };
    c.OnPrinterSetup = [this] { PrinterSetup(); };
    c.OnPrintDialog = [this] { PrintDialog(); };
    // The attached tool bar hears of every change from here.
    c.OnCheckedChange = [this](int32_t group, int32_t index, bool checked) {
        if (TRtCustomToolCtrl* bar = AttachedToolBar()) bar->SetCommandChecked(group, index, checked);
        emit CommandStateChanged();
    };
    c.OnEnabledChange = [this](int32_t group, int32_t index, bool enabled) {
        if (TRtCustomToolCtrl* bar = AttachedToolBar()) bar->SetCommandEnabled(group, index, enabled);
        emit CommandStateChanged();
    };
    c.OnDisplayValue = [this](uint8_t code, int32_t number, const std::string& text) {
        const QString shown = QString::fromStdString(text);
        if (TRtCustomToolCtrl* bar = AttachedToolBar()) bar->SetDisplayValue(code, number, shown);
        emit DisplayValueChanged(code, number, shown);
    };
    Core().OnSelectionChange = [this] { UpdateCommandStates(); };
    // The handler set before is kept and runs first; assigning without it would cut off whoever
    // listened already.
    const auto previousChange = Core().OnChange;
    Core().OnChange = [this, previousChange] {
        if (previousChange) previousChange();
        UpdateCommandStates();
    };
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        // With this object as the connection's context, Qt drops the connection when the component
        // is destroyed, so the clipboard cannot call into a dead one.
        connect(clipboard, &QClipboard::dataChanged, this, [this] { UpdateCommandStates(); });
    }
    // Comes after the handlers are set, so that this first refresh already reaches them.
    UpdateCommandStates();
    InitTools();
}

void TRtCustomRichText::UpdateCommandStates() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // Paste needs a text that may be changed, a clipboard and a format the editor takes. ReadOnly
    // is tested first, so a read-only text does not look into the clipboard.
    Commands().UpdateEditState(!ReadOnly() && clipboard && Core().CanPasteFrom(clipboard->mimeData()));
    Commands().RefreshCheckedStates();
    Attributes().UpdateParagraphState();
    Attributes().UpdateCharacterState();
}

void TRtCustomRichText::keyPressEvent(QKeyEvent* event) {
    {
        // The row a Tab adds goes after the text as it is without a composition's letters.
        const TRtEditorCore::TPreeditAside aside(Core());
        if (InsertRowOnTab(*event)) {
            event->accept();
        } else {
            TRtCustomRtfEdit::keyPressEvent(event);
        }
    }
    UpdateCommandStates();
}

void TRtCustomRichText::inputMethodEvent(QInputMethodEvent* event) {
    // The base class takes the letters first; the states read afterwards then belong to the new
    // cursor place.
    TRtCustomRtfEdit::inputMethodEvent(event);
    UpdateCommandStates();
}

void TRtCustomRichText::mouseReleaseEvent(QMouseEvent* event) {
    TRtCustomRtfEdit::mouseReleaseEvent(event);
    UpdateCommandStates();
}

void TRtCustomRichText::SetFileName(const QString& name) {
    // An unchanged name sends no signal. Otherwise the text's own copy is set before the signal,
    // so listeners find both names equal.
    if (fileName_ == name) return;
    fileName_ = name;
    Text().FileName = name.toStdString();
    emit ChangeLastFilename();
}

// ================= file commands

void TRtCustomRichText::Clear() {
    Core().Clear();
    SetFileName({});
    Core().ScrollAndRepaint();
    // Every tool shows the empty text.
    Text().PostChangeNotification(255);
    if (hasFocus()) UpdateTools();
    // Follows the steps that empty the text and comes before the signal, so listeners to Changed
    // find an unmodified text.
    Core().SetModified(false);
    emit Changed();
}

int32_t TRtCustomRichText::LoadFilterIndex() { return IsPlainFormat(Core().TextLoadFormat()) ? 2 : 1; }
int32_t TRtCustomRichText::SaveFilterIndex() { return IsPlainFormat(Core().TextSaveFormat()) ? 2 : 1; }

bool TRtCustomRichText::OpenDialog() {
    // Stands as the answer for the early returns below. AskSaveChanges then overwrites it with 0,
    // or with the reason the caller must stop.
    SetIOResult(kRtIORefused);
    if (ReadOnly() || openDialogBusy_) return false;
    if (!Core().CanEdit()) return false;
    // Reading a file replaces the text: its changes are saved or dropped first.
    if (!AskSaveChanges()) return false;
    // Refuses a second open while the window or the reading is still running. It is reset on the
    // exception path too, or later opens would be refused for good.
    openDialogBusy_ = true;
    bool loaded = false;
    try {
        // The choice starts with the folder in place of a file name; the window replaces it with
        // the chosen file.
        TRtFileChoice choice{InitialDir, LoadFilterIndex()};
        if (AskOpenFile(choice)) {
            loaded = LoadFromFile(choice.fileName);
        } else {
            SetIOResult(kRtIOCancelled);
        }
    } catch (...) {
        openDialogBusy_ = false;
        throw;
    }
    openDialogBusy_ = false;
    Core().ScrollAndRepaint();
    return loaded;
}

bool TRtCustomRichText::LoadFromFile(const QString& fileName) {
    // The text as it was, for a file that cannot be read.
    std::string before;
    {
        // The old text is taken as RTF whatever the save format is, so that a plain-text format
        // does not cost it its formatting. The restore below reads it with the load format set to
        // RTF to match.
        TRestore<std::string> rtf(Text().TextSaveFormat, "RTF");
        before = Core().GetText();
    }
    const bool wasModified = Core().Modified();
    if (!HoldsReadableText(fileName, Core().TextLoadFormat())) {
        SetIOResult(kRtIOFailed);
        ShowFileError(LocalizedFormat("IDS_RTCANNOTREAD", {fileName}));
        return false;
    }
    QString error;
    Core().BeginUpdate();
    try {
        // The core's Clear, not this class's own: the latter would drop the file name, which a
        // failed load has to keep.
        Core().Clear();
        Core().TellingLettersLeftOut([&] {
            Text().LoadFromFile(fileName.toStdString());
            return true;
        });
        // A reader can fail by its result as well as by an exception. Both end as a message in
        // `error`, and an empty `error` means success.
        if (Text().LastIOResult != 0) error = LocalizedFormat("IDS_RTCANNOTREAD", {fileName});
    } catch (const std::exception& e) {
        error = WithCause(LocalizedFormat("IDS_RTCANNOTREAD", {fileName}), e);
    }
    // Closes the update for the good and the failed read alike, before the old text is put back.
    Core().EndUpdate();
    if (!error.isEmpty()) {
        {
            TRestore<std::string> rtf(Text().TextLoadFormat, "RTF");
            Core().SetText(before);
        }
        // Set after SetText, so that putting the old text back leaves the modified flag as it was
        // before the load.
        Core().SetModified(wasModified);
        SetIOResult(kRtIOFailed);
        ShowFileError(error);
        return false;
    }
    SetFileName(fileName);
    Text().SetCursorToIndex(0);
    // Typing and the tool bar start from the text's first character.
    Core().UpdateInsertAttr();
    Core().ScrollVertTo(0);
    Core().ScrollHorzTo(0);
    Core().ScrollAndRepaint();
    // Comes after the cursor and scroll steps, and before the states and tools are refreshed from
    // the text.
    Core().SetModified(false);
    UpdateCommandStates();
    UpdateTools();
    emit Changed();
    return true;
}

bool TRtCustomRichText::ReadFile(const QString& fileName) {
    if (!Core().CanEdit()) return false;
    if (!HoldsReadableText(fileName, Core().TextLoadFormat())) {
        SetIOResult(kRtIOFailed);
        ShowFileError(LocalizedFormat("IDS_RTCANNOTREAD", {fileName}));
        return false;
    }
    try {
        Core().TellingLettersLeftOut([&] {
            Core().LoadFileAtCursor(fileName.toStdString());
            return true;
        });
    } catch (const std::exception& e) {
        SetIOResult(kRtIOFailed);
        ShowFileError(WithCause(LocalizedFormat("IDS_RTCANNOTREAD", {fileName}), e));
        // Part of the file may already be in the text when the reader throws, so the layout is
        // made anew here too.
        Core().ReformatAll(true);
        return false;
    }
    const bool read = Text().LastIOResult == 0;
    // The text takes the name of the file read in at the cursor, so a later Save writes the whole
    // text to that file.
    if (read) SetFileName(fileName);
    Core().ReformatAll(true);
    Core().ScrollAndRepaint();
    UpdateTools();
    Core().Changed();
    return read;
}

bool TRtCustomRichText::SaveToFile(const QString& fileName) {
    try {
        // Leaves the modified flag alone; Save and SaveAsDialog clear it once this returns true.
        Text().SaveToFile(fileName.toStdString());
    } catch (const std::exception& e) {
        SetIOResult(kRtIOFailed);
        ShowFileError(WithCause(LocalizedFormat("IDS_RTCANNOTWRITE", {fileName}), e));
        return false;
    }
    if (Text().LastIOResult != 0) return false;
    SetFileName(fileName);
    return true;
}

QString TRtCustomRichText::SaveAsDialog() {
    // The window starts in InitialDir when it is set (with the file's own name), else at the file.
    TRtFileChoice choice{fileName_, SaveFilterIndex()};
    if (!InitialDir.isEmpty()) {
        const QString name = QFileInfo(fileName_).fileName();
        // With InitialDir "docs" and the file "old/a.rtf" the window starts at "docs/a.rtf"; a
        // text without a name starts at "docs".
        choice.fileName = name.isEmpty() ? InitialDir : InitialDir + QStringLiteral("/") + name;
    }
    if (!AskSaveFile(choice)) {
        SetIOResult(kRtIOCancelled);
        return {};
    }
    QString name = choice.fileName;
    // A name without a suffix gets one by the filter: "letter" becomes "letter.TXT" with filter 2
    // and "letter.RTF" with another. "letter.old" stays as typed.
    if (QFileInfo(name).suffix().isEmpty()) name += choice.filterIndex == 2 ? QStringLiteral(".TXT") : QStringLiteral(".RTF");
    if (!SaveToFile(name)) return {};
    Core().SetModified(false);
    return name;
}

void TRtCustomRichText::Save() {
    if (fileName_.isEmpty()) {
        SaveAsDialog();
    } else if (SaveToFile(fileName_)) {
        Core().SetModified(false);
    }
}

bool TRtCustomRichText::AskSaveChanges() {
    if (!Core().Modified()) {
        // Clears what an earlier command left, since a result of 1 or 5 would look like a stop to
        // those who read it next.
        SetIOResult(0);
        return true;
    }
    switch (AskSaveChangedText()) {
    // The save's own result decides: a cancelled file window or a failed write makes the function
    // return false, and the caller keeps the text.
    case TRtSaveAnswer::Yes: Save(); break;
    case TRtSaveAnswer::No:
        // The changes are dropped on purpose: the caller goes on.
        Core().SetModified(false);
        SetIOResult(0);
        break;
    case TRtSaveAnswer::Cancel: SetIOResult(kRtIOCancelled); break;
    }
    return IOResult() == 0;
}

bool TRtCustomRichText::InsertFieldObjectMask(const std::string& name, const std::string& mask) {
    if (ReadOnly() || !Core().CanEdit()) return false;
    auto field = std::make_unique<TRtObjectField>();
    field->FieldName = name;
    field->FieldMask = mask;
    // The field's ownership passes to the object list with the move; 0 means nothing was inserted,
    // and the text is then not laid out again.
    if (Objects().InsertObject(std::move(field)) == 0) return false;
    Core().ReformatAll(true);
    Core().ScrollAndRepaint();
    Core().Changed();
    return true;
}

// ================= print commands

bool TRtCustomRichText::PrintDialog() {
    TRtPrintChoice choice;
    choice.printer = printer_.GetPrinterName();
    // The layout must be finished before the pages are counted, as the count is both the window's
    // limit and the last page of a full print.
    Text().CompletePages();
    choice.pageCount = std::max(1, Text().PageCount);
    choice.toPage = choice.pageCount;
    if (!AskPrint(choice)) {
        SetIOResult(kRtIOCancelled);
        return false;
    }
    if (choice.printer != printer_.GetPrinterName()) {
        printer_.SelectPrinter(choice.printer);
        // A text laid out as printed follows the printer it goes to.
        if (Core().WYSIWYG()) Core().UpdatePrinterMetrics();
    }
    if (!choice.outputFile.empty()) printer_.SetOutputFile(choice.outputFile);
    TRtPrinterEngine& engine = Core().PrintParameter();
    // The window's choice holds for this print only: the engine's own settings come back.
    const int32_t copies = engine.NumberOfCopies;
    const bool collate = engine.Collate;
    const TRtPageRange pageRange = engine.PageRange;
    // The pages are passed to PrintPages as numbers, so the engine's own range is set to all pages
    // to keep it from narrowing them further.
    engine.PageRange = rtrAllPages;
    engine.NumberOfCopies = std::max(1, choice.copies);
    engine.Collate = choice.collate;
    int32_t printed = 0;
    try {
        printed = choice.pageRange ? Core().PrintPages(choice.fromPage, choice.toPage) : Core().PrintPages(1, choice.pageCount);
    } catch (const std::exception& e) {
        SetIOResult(kRtIOFailed);
        ShowFileError(WithCause(LocalizedText("IDS_RTPRINTFAILED"), e));
    }
    engine.NumberOfCopies = copies;
    engine.Collate = collate;
    engine.PageRange = pageRange;
    return printed > 0;
}

bool TRtCustomRichText::PrinterSetup() {
    const TTextHeader& h = Text().Header();
    // Kept as a value before the window opens, because TakePageSizeFromPrinter compares it with
    // the choice to see whether the page was turned.
    const bool wasLandscape = h.Landscape();
    Core().PrintParameter().PreparePrinterPage(printer_, h.PageWidth(), h.PageHeight(), wasLandscape, Text().PrintOptions);
    TRtPrinterSetupChoice choice{printer_.GetPrinterName(), printer_.GetPaper(), wasLandscape};
    if (!AskPrinterSetup(choice)) {
        SetIOResult(kRtIOCancelled);
        return false;
    }
    const bool otherPrinter = choice.printer != printer_.GetPrinterName();
    if (otherPrinter) printer_.SelectPrinter(choice.printer);
    // The printer is switched first, so the paper is looked for on the chosen one. A paper it does
    // not take is set by size, with tenths of a millimetre divided by ten: 2100 becomes 210.0.
    if (!printer_.SelectPaper(choice.paper)) {
        printer_.SetCustomPaper(choice.paper.name, choice.paper.width / 10.0, choice.paper.height / 10.0);
    }
    printer_.SetOrientation(choice.landscape ? gdi::PageOrientation::Landscape : gdi::PageOrientation::Portrait);
    // Read again before the page size is taken, which looks the paper's code up in these
    // definitions.
    Core().PaperDefs().ReadPaperDefinitions(&printer_, Text().PrintOptions);
    TakePageSizeFromPrinter(wasLandscape, choice.landscape);
    // A text laid out as printed follows the printer now chosen.
    if (otherPrinter && Core().WYSIWYG()) Core().UpdatePrinterMetrics();
    SetIOResult(0);
    return true;
}

// The page takes the size of the printer's paper: a paper of the user's own
// by its size, another by the paper definition of its code.
void TRtCustomRichText::TakePageSizeFromPrinter(bool wasLandscape, bool landscape) {
    const gdi::PaperInfo paper = printer_.GetPaper();
    // These sizes hold when the code is 0 or has no definition: 2100 by 2970 tenths gives 11906 by
    // 16838 twips. A definition found by its code replaces both.
    int32_t width = TenthMMToTwips(paper.width);
    int32_t height = TenthMMToTwips(paper.height);
    const TRtPaperDefinitionCollection& defs = Core().PaperDefs();
    if (const int32_t index = paper.code != 0 ? defs.IndexOfCode(paper.code) : -1; index >= 0) {
        width = defs.GetItem(index).Width;
        height = defs.GetItem(index).Height;
    }
    // A paper without a usable size leaves the page as it is, orientation included.
    if (width <= 0 || height <= 0) return;
    Core().BeginUpdate();
    try {
        TTextHeader& h = Text().Header();
        h.BeginUpdate();
        h.SetPageWidth(width);
        h.SetPageHeight(height);
        if (landscape != wasLandscape) h.SetLandscape(landscape);
        h.EndUpdate();
    } catch (...) {
        // Ends the core's update before the exception goes on; an update left open would outlast
        // this call.
        Core().EndUpdate();
        throw;
    }
    Core().EndUpdate();
    Core().DoChangePageSize();
    Core().ScrollAndRepaint();
    Core().Changed();
}

// ================= finding

bool TRtCustomRichText::SelectFoundTextAt(int32_t& x, int32_t& y) {
    // x comes in as a window place and goes out in layout units. y is output alone, read after the
    // selection is made. The found flag is set even when nothing was selected.
    x = Core().ToLayout(x);
    const bool selected = Core().SelectFoundText();
    y = Core().GetFoundTextScreenPos();
    Core().SetFoundFlag();
    return selected;
}

// ================= the windows

bool TRtCustomRichText::AskOpenFile(TRtFileChoice& choice) { return AskRichTextOpenFile(this, choice); }
bool TRtCustomRichText::AskSaveFile(TRtFileChoice& choice) { return AskRichTextSaveFile(this, choice); }
TRtSaveAnswer TRtCustomRichText::AskSaveChangedText() { return AskRichTextSaveChanges(this); }
bool TRtCustomRichText::AskPrint(TRtPrintChoice& choice) { return AskRichTextPrint(this, choice); }
bool TRtCustomRichText::AskPrinterSetup(TRtPrinterSetupChoice& choice) { return AskRichTextPrinterSetup(this, choice); }
