// The rich-text component's file and print commands, run through the command
// dispatcher with the windows answered by the test.
#include "EditorFixture.h"

#include "foundation/widgets/SpinEdit.h"
#include "richtext/editor/widgets/RtCustomRichText.h"
#include "richtext/editor/widgets/RtEditorActions.h"
#include "richtext/editor/widgets/RtFindDialog.h"
#include "richtext/editor/widgets/RtPrintDialogs.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/TextHeader.h"
#include "support/PdfPage.h"
#include "support/WithFakePrinter.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <set>
#include <fstream>
#include <map>

namespace {

// A component whose windows answer what the test lined up.
class TAnsweredRichText : public TRtCustomRichText {
public:
    std::deque<TRtFileChoice> files;  // an empty name cancels
    std::deque<TRtSaveAnswer> answers;
    std::optional<TRtPrintChoice> print;
    std::optional<TRtPrinterSetupChoice> setup;
    QStringList errors;
    int32_t questions = 0;
    // Set to see whether a second open window is refused while one is open.
    bool openAgainInside = false;
    std::optional<bool> secondOpen;
    TRtPrintChoice offeredPrint;
    QString offeredFile;  // where the save window started

protected:
    bool AskOpenFile(TRtFileChoice& choice) override {
        if (openAgainInside) secondOpen = OpenDialog();
        return Next(choice);
    }
    bool AskSaveFile(TRtFileChoice& choice) override {
        offeredFile = choice.fileName;
        return Next(choice);
    }
    TRtSaveAnswer AskSaveChangedText() override {
        ++questions;
        const TRtSaveAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    bool AskPrint(TRtPrintChoice& choice) override {
        offeredPrint = choice;
        if (!print) return false;
        choice = *print;
        return true;
    }
    bool AskPrinterSetup(TRtPrinterSetupChoice& choice) override {
        if (!setup) return false;
        choice = *setup;
        return true;
    }
    void ShowFileError(const QString& message) override { errors << message; }

private:
    bool Next(TRtFileChoice& choice) {
        const TRtFileChoice next = files.front();
        files.pop_front();
        if (next.fileName.isEmpty()) return false;
        choice = next;
        return true;
    }
};

struct TFileComponent {
    TAnsweredRichText edit;
    QTemporaryDir dir;

    TFileComponent() {
        static const bool registered = (RegisterRtFormatClasses(), true);
        (void)registered;
        edit.resize(500, 300);
        edit.show();
        edit.setFocus();
        QCoreApplication::processEvents();
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    void Write(const char* name, const std::string& bytes) const {
        std::ofstream(Path(name).toStdString(), std::ios::binary) << bytes;
    }
    std::string Read(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<none>");
    }
    bool Run(int32_t group, int32_t index) {
        uint8_t code = kRtCmdExecute;
        return edit.Commands().ExecuteCommand(code, group, index);
    }
    std::string Plain() {
        std::string all;
        for (const TParagraph* p = edit.Text().FirstPar(); p; p = p->next) {
            if (p != edit.Text().FirstPar()) all += '|';
            all += TRtRTFText::ParagraphString(p);
        }
        return all;
    }
    void Type(const char* text) { edit.Core().InsertText(text); }
    void Key(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&edit, &press);
    }
};

const char* const kComponentLetter = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Lieber Kunde,\\par {\\b danke}.\\par}";

}  // namespace

TEST(RichTextComponent, OpenEditSaveAsAndCloseThroughTheFileCommands) {
    TFileComponent c;
    c.Write("brief.rtf", kComponentLetter);
    c.edit.files = {{c.Path("brief.rtf"), 1}};
    std::map<int, QString> shown;
    QObject::connect(&c.edit, &TRtCustomRichText::DisplayValueChanged,
                     [&](int code, int number, const QString& text) { shown[code] = text.isEmpty() ? QString::number(number) : text; });
    ASSERT_TRUE(c.Run(kRtGroupFile, 3));
    EXPECT_EQ(c.Plain(), "Lieber Kunde,|danke.|");
    // The tool bar shows the opened text's first character.
    EXPECT_EQ(shown[kRtValueFontName], "Arial");
    EXPECT_EQ(shown[kRtValueSize], "12");
    EXPECT_EQ(c.edit.FileName(), c.Path("brief.rtf"));
    EXPECT_FALSE(c.edit.Core().Modified());
    EXPECT_EQ(c.edit.IOResult(), 0);
    EXPECT_FALSE(c.edit.Commands().IsCommandChecked(kRtGroupFile, 3));  // one-shot

    // Save as a plain-text file under a name without extension: ".TXT" is added.
    c.Type("Neu: ");
    c.edit.files = {{c.Path("kopie"), 2}};
    ASSERT_TRUE(c.Run(kRtGroupFile, 4));
    EXPECT_EQ(c.edit.FileName(), c.Path("kopie.TXT"));
    EXPECT_EQ(c.Read(c.Path("kopie.TXT")).substr(0, 18), "Neu: Lieber Kunde,");
    EXPECT_FALSE(c.edit.Core().Modified());

    // Close saves under the remembered name and leaves an empty text without a name.
    c.Type("!");
    ASSERT_TRUE(c.Run(kRtGroupFile, 5));
    EXPECT_EQ(c.Read(c.Path("kopie.TXT")).substr(0, 12), "Neu: !Lieber");
    EXPECT_EQ(c.Plain(), "");
    EXPECT_TRUE(c.edit.FileName().isEmpty());
    EXPECT_EQ(c.edit.questions, 0);

    // A save window cancelled: nothing written, the I/O result tells it.
    c.Type("x");
    c.edit.files = {{QString(), 1}};
    EXPECT_TRUE(c.edit.SaveAsDialog().isEmpty());
    EXPECT_EQ(c.edit.IOResult(), kRtIOCancelled);
    EXPECT_TRUE(c.edit.Core().Modified());

    // With a start folder the save window starts there, a new text's too,
    // and offers the file's own name.
    c.edit.InitialDir = c.Path("ablage");
    c.edit.files = {{QString(), 1}, {c.Path("brief.rtf"), 1}, {QString(), 1}};
    c.edit.SaveAsDialog();
    EXPECT_EQ(c.edit.offeredFile, c.Path("ablage"));
    ASSERT_EQ(c.edit.SaveAsDialog(), c.Path("brief.rtf"));
    c.edit.SaveAsDialog();
    EXPECT_EQ(c.edit.offeredFile, c.Path("ablage/brief.rtf"));
}

// New asks about a changed text: Yes saves (and a failed save keeps the
// text), No drops the changes even right after a cancelled window, Cancel keeps them.
TEST(RichTextComponent, NewAsksWhetherToSaveTheChangedText) {
    struct Case {
        const char* name;
        std::vector<TRtSaveAnswer> answers;
        QString saveAs;  // the name given in the save window
        bool cleared;
        int32_t ioResult;
    };
    TFileComponent names;
    const Case cases[] = {
        {"yes", {TRtSaveAnswer::Yes}, names.Path("neu.rtf"), true, 0},
        {"yes, save fails", {TRtSaveAnswer::Yes}, names.Path("fehlt/neu.rtf"), false, kRtIOFailed},
        {"yes, save cancelled", {TRtSaveAnswer::Yes}, QString(), false, kRtIOCancelled},
        {"no after a cancel", {TRtSaveAnswer::Cancel, TRtSaveAnswer::No}, {}, true, 0},
        {"cancel", {TRtSaveAnswer::Cancel}, {}, false, kRtIOCancelled},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TFileComponent c;
        c.Type("Entwurf");
        c.edit.answers.assign(k.answers.begin(), k.answers.end());
        if (k.answers.front() == TRtSaveAnswer::Yes) c.edit.files = {{k.saveAs, 1}};
        if (k.answers.size() == 2) EXPECT_FALSE(c.edit.AskSaveChanges());
        c.Run(kRtGroupFile, 2);
        EXPECT_EQ(c.Plain(), k.cleared ? "" : "Entwurf");
        EXPECT_EQ(c.edit.IOResult(), k.ioResult);
        EXPECT_EQ(c.edit.errors.size(), k.ioResult == kRtIOFailed ? 1 : 0);
    }
    // An unchanged text is cleared without a question.
    TFileComponent quiet;
    quiet.Run(kRtGroupFile, 2);
    EXPECT_EQ(quiet.edit.questions, 0);
}

// A file that cannot be read leaves the text (and its changes) as they
// were and tells the user; Open asks about unsaved changes first.
TEST(RichTextComponent, AnUnreadableFileKeepsTheText) {
    TFileComponent c;
    c.Type("Wichtiger Text");
    c.edit.answers = {TRtSaveAnswer::No};
    c.edit.files = {{c.Path("gibtsnicht.rtf"), 1}};
    EXPECT_FALSE(c.edit.OpenDialog());
    EXPECT_EQ(c.Plain(), "Wichtiger Text");
    EXPECT_EQ(c.edit.IOResult(), kRtIOFailed);
    EXPECT_EQ(c.edit.errors.size(), 1);
    EXPECT_TRUE(c.edit.errors.constLast().contains(QStringLiteral("gibtsnicht.rtf")));
    EXPECT_TRUE(c.edit.FileName().isEmpty());

    // Cancel in the question: no open window at all.
    c.edit.answers = {TRtSaveAnswer::Cancel};
    c.edit.Core().SetModified(true);
    EXPECT_FALSE(c.edit.OpenDialog());
    EXPECT_EQ(c.edit.IOResult(), kRtIOCancelled);

    // A second open window while one is open is refused at once; read-only refuses too.
    c.Write("brief.rtf", kComponentLetter);
    c.edit.Core().SetModified(false);
    c.edit.openAgainInside = true;
    c.edit.files = {{c.Path("brief.rtf"), 1}};
    EXPECT_TRUE(c.edit.OpenDialog());
    EXPECT_EQ(c.edit.secondOpen, std::optional<bool>(false));
    c.edit.SetReadOnly(true);
    EXPECT_FALSE(c.edit.OpenDialog());
    EXPECT_EQ(c.edit.IOResult(), kRtIORefused);
}

TEST(RichTextComponent, ThePrintDialogPrintsTheChosenPagesAndCopies) {
    TFileComponent c;
    c.Type("Seite eins");
    for (const char* page : {"Seite zwei", "Seite drei"}) {
        c.edit.Core().KeyDown(Qt::Key_Return, Qt::ControlModifier);
        c.Type(page);
    }
    ASSERT_TRUE(gdi::SelectPrinter(gdi::PdfPrinterName()));
    const QString pdf = c.Path("druck.pdf");
    c.edit.print = TRtPrintChoice{gdi::PdfPrinterName(), pdf.toStdString(), true, 2, 3, 3, 2, true};
    // The window's pages hold for this print; the component's own list comes back.
    c.edit.Core().PrintParameter().PageRange = rtrPageList;
    c.edit.Core().PrintParameter().PageList = "1";
    ASSERT_TRUE(c.Run(kRtGroupView, 9));
    EXPECT_EQ(c.edit.offeredPrint.pageCount, 3);
    EXPECT_EQ(c.edit.offeredPrint.toPage, 3);
    EXPECT_EQ(c.edit.offeredPrint.printer, gdi::PdfPrinterName());
    // Pages 2 and 3, twice as whole sets, in one file.
    EXPECT_EQ(test::PdfPageCount(pdf), 4);
    EXPECT_EQ(c.edit.Core().PrintParameter().NumberOfCopies, 1);
    EXPECT_EQ(c.edit.Core().PrintParameter().PageRange, rtrPageList);
    EXPECT_FALSE(c.edit.Commands().IsCommandChecked(kRtGroupView, 9));

    c.edit.print.reset();
    EXPECT_FALSE(c.edit.PrintDialog());
    EXPECT_EQ(c.edit.IOResult(), kRtIOCancelled);
}

// The page takes the size of the paper chosen in the printer set-up: a
// paper of the user's own by its size, a paper of the list by its definition.
TEST(RichTextComponent, PrinterSetupGivesThePageThePapersSize) {
    WithFakePrinter fake;
    TFileComponent c;
    const TTextHeader& h = c.edit.Text().Header();
    c.edit.setup = TRtPrinterSetupChoice{"Fake", {"", 2100, 2970, 0, ""}, false};
    ASSERT_TRUE(c.Run(kRtGroupView, 2));
    EXPECT_EQ(h.PageWidth(), 11906);
    EXPECT_EQ(h.PageHeight(), 16838);
    EXPECT_FALSE(h.Landscape());

    // The automatic zoom fits the new page at once.
    TRtEditorCore& core = c.edit.Core();
    core.SetAutoZoom(rtAutoZoomWidth);
    const int32_t portraitZoom = core.Zooming();
    c.edit.setup = TRtPrinterSetupChoice{"Fake", gdi::test::FakePrinter::StandardPapers()[1], true};
    ASSERT_TRUE(c.edit.PrinterSetup());
    const int32_t landscapeZoom = core.Zooming();
    EXPECT_LT(landscapeZoom, portraitZoom);
    core.ApplyAutoZoom(true, false);
    EXPECT_EQ(core.Zooming(), landscapeZoom);
    EXPECT_TRUE(h.Landscape());
    EXPECT_EQ(h.PageWidth(), 12240);  // the paper's own, portrait
    EXPECT_EQ(h.StoredPageWidth(), 15840);  // as laid out
    EXPECT_EQ(h.StoredPageHeight(), 12240);
    EXPECT_EQ(fake.printer().Orientation(), gdi::PageOrientation::Landscape);
    EXPECT_EQ(fake.printer().CurrentPaper().code, 1);

    c.edit.setup.reset();
    EXPECT_FALSE(c.edit.PrinterSetup());
    EXPECT_EQ(h.StoredPageWidth(), 15840);  // cancelled: as it was
}

// The print window's OK takes no page or copy number it cannot read or that
// lies beyond the text, also for a text of one page; the page numbers are not
// asked while all pages are chosen.
TEST(RichTextComponent, ThePrintWindowTakesOnlyNumbersItCanPrint) {
    WithFakePrinter fake;
    TRtPrintDialog print(nullptr, TRtPrintChoice{"Fake", "", false, 1, 1, 1, 1, true});
    const struct {
        TQNSpinEdit* field;
        const char* typed;
        bool allPagesAfter;  // the user then chooses all pages
        bool taken;
    } cases[] = {
        {print.ToPage(), "2", false, false},     {print.ToPage(), "1", false, true},
        {print.FromPage(), "abc", false, false}, {print.FromPage(), "abc", true, true},
        {print.Copies(), "1000", false, false},  {print.Copies(), "", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field->objectName().toStdString() + " \"" + c.typed + "\"");
        print.show();
        const QString kept = c.field->text();
        c.field->selectAll();
        c.field->insert(QString::fromLatin1(c.typed));
        EXPECT_TRUE(print.PageRange()->isChecked() || c.field == print.Copies());
        if (c.allPagesAfter) print.AllPages()->setChecked(true);
        print.accept();
        EXPECT_EQ(print.isVisible(), !c.taken);
        EXPECT_EQ(print.result() == QDialog::Accepted, c.taken);
        c.field->setText(kept);
        print.setResult(QDialog::Rejected);
    }
}

// The windows themselves: what they offer and what they hand back.
TEST(RichTextComponent, PrintWindowsOfferTheChoiceAndHandItBack) {
    WithFakePrinter fake;
    TRtPrintDialog print(nullptr, TRtPrintChoice{"Fake", "", false, 1, 5, 5, 1, true});
    EXPECT_EQ(print.PrinterBox()->currentText(), QStringLiteral("Fake"));
    EXPECT_TRUE(print.AllPages()->isChecked());
    print.ToPage()->SetValue(2);  // typing a page chooses the range
    print.FromPage()->SetValue(4);
    print.Copies()->SetValue(3);
    print.Collate()->setChecked(false);
    const TRtPrintChoice chosen = print.Choice();
    EXPECT_TRUE(chosen.pageRange);
    EXPECT_EQ(chosen.fromPage, 2);  // a range given backwards
    EXPECT_EQ(chosen.toPage, 4);
    EXPECT_EQ(chosen.copies, 3);
    EXPECT_FALSE(chosen.collate);

    TRtPrinterSetupDialog setup(nullptr, TRtPrinterSetupChoice{"Fake", {"Eigen", 1000, 500, 0, ""}, false});
    // The printer's three papers and the user's own size, which is chosen.
    ASSERT_EQ(setup.PaperBox()->count(), 4);
    EXPECT_EQ(setup.PaperBox()->currentIndex(), 3);
    // Sizes in millimetres with the German decimal comma.
    EXPECT_EQ(setup.PaperBox()->itemText(1), QStringLiteral("Letter (215,9 x 279,4 mm)"));
    EXPECT_EQ(setup.PaperBox()->itemText(0), QStringLiteral("A4 (210 x 297 mm)"));
    setup.PaperBox()->setCurrentIndex(2);
    setup.Landscape()->setChecked(true);
    EXPECT_EQ(setup.Choice().paper.code, 11);
    EXPECT_TRUE(setup.Choice().landscape);
}

TEST(RichTextComponent, SelectFoundTextAtAnswersTheLineBelowTheWord) {
    TFileComponent c;
    c.edit.Core().SetTextLoadFormat("RTF");
    c.edit.SetText(kComponentLetter);
    ASSERT_EQ(c.edit.Core().PrepareFinder(), "Lieber");
    int32_t x = 40;
    int32_t y = 0;
    EXPECT_TRUE(c.edit.SelectFoundTextAt(x, y));
    EXPECT_EQ(c.edit.Core().GetSelText().empty(), false);
    EXPECT_EQ(y, c.edit.Core().GetFoundTextScreenPos());
    EXPECT_GT(y, 0);
    EXPECT_TRUE(c.edit.Core().FoundFlag());
}

// The pressed state of style, alignment, list and border buttons follows the
// cursor through a bold centred line, a bulleted line and a bordered one.
TEST(RichTextComponent, PressedButtonsFollowTheCursor) {
    TFileComponent c;
    c.edit.Core().SetTextLoadFormat("RTF");
    // Listening from the start: reading the text tells the values already.
    std::map<int, QString> values;
    QObject::connect(&c.edit, &TRtCustomRichText::DisplayValueChanged,
                     [&](int code, int number, const QString& text) { values[code] = text.isEmpty() ? QString::number(number) : text; });
    c.edit.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 {\\qc\\b Titel\\par}"
                   "{\\pard\\ql Punkt\\par}{\\pard\\brdrl\\brdrs\\brdrt\\brdrs Kasten\\par}}");
    std::vector<std::string> heard;
    c.edit.Commands().OnCheckedChange = [&](int32_t group, int32_t index, bool on) {
        heard.push_back(std::to_string(group) + "/" + std::to_string(index) + (on ? "+" : "-"));
    };
    TRtEditText& t = c.edit.Text();
    TParagraph* title = t.FirstPar();
    TParagraph* bullet = title->next;
    TParagraph* box = bullet->next;
    const auto cursorTo = [&](TParagraph* par, int32_t offset) {
        t.Cursor = {par, par->firstLine, offset};
        c.edit.Core().UpdateInsertAttr();
        c.Key(Qt::Key_Right);  // a key the window handles, then back
        c.Key(Qt::Key_Left);
    };
    const auto checked = [&](int32_t group, int32_t index) { return c.edit.Commands().IsCommandChecked(group, index); };

    cursorTo(title, 2);
    EXPECT_EQ(values[kRtValueFontName], "Arial");  // the tool bar's boxes show the cursor's values
    EXPECT_EQ(values[kRtValueSize], "12");
    EXPECT_EQ(values[kRtValueAlignment], "1");
    EXPECT_TRUE(checked(kRtGroupCharacter, 2));   // bold
    EXPECT_FALSE(checked(kRtGroupCharacter, 1));  // so not "Normal"
    EXPECT_TRUE(checked(kRtGroupAlignment, 4));   // centred
    EXPECT_FALSE(checked(kRtGroupAlignment, 1));
    // A word found by the finder is as good as one the cursor went to.
    ASSERT_TRUE(c.edit.Core().FindText("Punkt", false));
    EXPECT_FALSE(checked(kRtGroupCharacter, 2));
    EXPECT_TRUE(checked(kRtGroupAlignment, 1));
    cursorTo(title, 2);

    uint8_t code = kRtCmdExecute;
    cursorTo(bullet, 2);
    c.edit.Commands().ExecuteCommand(code, kRtGroupNumbering, 1);
    EXPECT_TRUE(checked(kRtGroupNumbering, 1));
    EXPECT_FALSE(checked(kRtGroupCharacter, 2));
    EXPECT_TRUE(checked(kRtGroupCharacter, 1));  // plain text: "Normal"
    EXPECT_TRUE(checked(kRtGroupAlignment, 1));

    cursorTo(box, 1);
    EXPECT_FALSE(checked(kRtGroupNumbering, 1));  // the list button comes up again
    ASSERT_EQ(box->border.flags & 0x3D, 0x15);  // on, left and top
    EXPECT_TRUE(checked(kRtGroupTable, 3));
    EXPECT_TRUE(checked(kRtGroupTable, 4));
    EXPECT_FALSE(checked(kRtGroupTable, 5));
    EXPECT_FALSE(checked(kRtGroupTable, 17));
    // A tool bar hears only of changes.
    heard.clear();
    cursorTo(box, 2);
    EXPECT_TRUE(heard.empty());
}

// Every style names a command the dispatcher knows (or a value command); a
// style that stays switched on is a button that shows pressed as the cursor's
// text is, and pressing it again switches the command off.
TEST(RichTextComponent, ActionStylesAndPressedActions) {
    std::set<std::pair<int32_t, int32_t>> commands;
    for (int32_t n = 0; n < kRtActionStyleCount; ++n) {
        const TRtActionStyleInfo& info = RtActionStyleInfo(TScribenActionStyle(n));
        EXPECT_EQ(int32_t(info.style), n);
        EXPECT_TRUE(info.group == kRtGroupValues || TRtCommandDispatcher::IsKnownCommand(info.group, info.index))
            << info.caption;
        commands.insert({info.group, info.index});
    }
    EXPECT_EQ(commands.size(), size_t(kRtActionStyleCount));  // no command twice
    EXPECT_EQ(RtActionStyleInfo(rtaPaste).index, 3);

    TFileComponent c;
    c.edit.Core().SetTextLoadFormat("RTF");
    c.edit.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 {\\b fett} mager}");
    TScribenCustomAction bold(nullptr, rtaBold);
    TScribenCustomAction copy(nullptr, rtaCopy);
    EXPECT_TRUE(bold.isCheckable());
    EXPECT_FALSE(copy.isCheckable());
    bold.SetControl(&c.edit);
    TRtEditText& t = c.edit.Text();
    t.Cursor = {t.FirstPar(), t.FirstPar()->firstLine, 2};
    c.edit.Core().UpdateInsertAttr();
    c.edit.Commands().RefreshCheckedStates();
    EXPECT_TRUE(bold.isChecked());
    t.Cursor.offset = 8;
    c.edit.Core().UpdateInsertAttr();
    c.edit.Commands().RefreshCheckedStates();
    EXPECT_FALSE(bold.isChecked());

    // Pressed again over the bold word: the word is plain.
    t.SetSelection(0, 4);
    c.edit.Commands().RefreshCheckedStates();
    ASSERT_TRUE(bold.isChecked());
    bold.Execute();
    EXPECT_FALSE(t.GetAttr(t.FirstPar()->firstLine, 1).style & afsBold);
}

// Copy, cut and delete need a selection, paste something to paste, undo and
// redo a step; select all shows pressed over the whole text. The copy
// action follows: without a selection it is off and gives its keys up.
TEST(RichTextComponent, EditCommandsFollowSelectionClipboardAndUndo) {
    TFileComponent c;
    QGuiApplication::clipboard()->clear();
    c.edit.activateWindow();
    c.edit.setFocus();
    QCoreApplication::processEvents();
    TRtACopy copy(nullptr);
    copy.SetControl(&c.edit);
    const auto enabled = [&](int32_t index) { return c.edit.Commands().IsCommandEnabled(kRtGroupEdit, index); };
    c.Type("Ein Satz");
    c.edit.UpdateCommandStates();
    for (int32_t index : {1, 2, 3, 5, 11, 12}) EXPECT_FALSE(enabled(index)) << index;
    EXPECT_TRUE(enabled(9));  // typing can be undone
    ASSERT_TRUE(c.edit.hasFocus());
    EXPECT_FALSE(copy.isEnabled());
    EXPECT_TRUE(copy.shortcut().isEmpty());

    c.edit.Core().SelectAll();
    c.edit.UpdateCommandStates();
    EXPECT_TRUE(c.edit.Commands().IsCommandChecked(kRtGroupEdit, 4));
    for (int32_t index : {1, 2, 5, 11}) EXPECT_TRUE(enabled(index)) << index;
    EXPECT_TRUE(copy.isEnabled());
    EXPECT_EQ(copy.shortcut(), QKeySequence(QKeySequence::Copy));
    c.edit.CopyToClipboard();
    QCoreApplication::processEvents();
    c.edit.UpdateCommandStates();
    EXPECT_TRUE(enabled(3));  // the clipboard holds text now

    c.edit.Text().SetSelection(0, 3);
    c.edit.UpdateCommandStates();
    EXPECT_FALSE(c.edit.Commands().IsCommandChecked(kRtGroupEdit, 4));  // a part only
    c.edit.Core().Undo();
    EXPECT_TRUE(enabled(12));
    c.edit.SetReadOnly(true);
    c.edit.UpdateCommandStates();
    EXPECT_FALSE(enabled(3));  // nothing is pasted into a read-only text
}

TEST(RichTextComponent, TabInTheLastCellAddsARowWithAutoInsertRow) {
    struct Case {
        bool option;
        int cell;  // the cursor's cell in text order of the 2x2 table
        size_t cellsAfter;
        int cursorCell;  // -1: the cursor left the table
    };
    for (const Case& k : {Case{true, 3, 6, 4}, Case{true, 1, 4, 2}, Case{false, 3, 4, -1}}) {
        TFileComponent c;
        TRtEditText& t = c.edit.Text();
        c.edit.Core().InsertTable(2, 2, true, {"A", "B", "C", "D"});
        if (k.option) t.EditOptions |= rtAutoInsertRow;
        const auto cells = [&] {
            std::vector<TParagraph*> all;
            for (TParagraph* p = t.FirstPar(); p; p = p->next) {
                if (p->IsCell()) all.push_back(p);
            }
            return all;
        };
        TParagraph* start = cells()[size_t(k.cell)];
        t.Cursor = {start, start->firstLine, 1};
        c.Key(Qt::Key_Tab);
        const std::vector<TParagraph*> after = cells();
        ASSERT_EQ(after.size(), k.cellsAfter) << k.cell;
        if (k.cursorCell < 0) {
            EXPECT_FALSE(t.Cursor.par->IsCell());
        } else {
            EXPECT_EQ(t.Cursor.par, after[size_t(k.cursorCell)]) << k.cell;
        }
        EXPECT_EQ(c.Plain().find('\t'), std::string::npos);
        if (k.cellsAfter == 6) {
            // The table's bottom line went down to the new row; one undo takes the row away.
            const auto bottom = [](const TParagraph* p) { return (p->border.flags & bfBottom) != 0; };
            EXPECT_FALSE(bottom(after[2]) || bottom(after[3]));
            EXPECT_TRUE(bottom(after[4]) && bottom(after[5]));
            c.edit.Core().Undo();
            EXPECT_EQ(cells().size(), 4u);
        }
    }
}

// Data fields and page fields go in at the cursor as field objects, one undo
// step each, and are written as fields with their name and mask.
TEST(RichTextComponent, FieldObjectsGoInAtTheCursor) {
    TFileComponent c;
    c.Type("Kunde: ");
    ASSERT_TRUE(c.edit.InsertFieldObject("Name"));
    c.Type(", ");
    ASSERT_TRUE(c.edit.InsertFieldObjectMask("DATE", "dd.MM.yyyy"));
    EXPECT_TRUE(c.edit.Core().Modified());
    c.edit.Core().SetTextSaveFormat("RTF");
    const std::string rtf = c.edit.GetText();
    EXPECT_NE(rtf.find("Kunde: {\\field{\\*\\fldinst{Name}}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\*\\fldinst{DATE dd.MM.yyyy}}"), std::string::npos) << rtf;
    c.edit.Core().Undo();
    EXPECT_EQ(c.edit.GetText().find("DATE"), std::string::npos);

    c.edit.SetReadOnly(true);
    EXPECT_FALSE(c.edit.InsertFieldObject("Ort"));
    EXPECT_EQ(c.edit.GetText().find("Ort"), std::string::npos);
}

// The shared find window searches the component the user works in now, and
// forgets a component that goes away, as the tools do.
TEST(RichTextComponent, TheFindWindowFollowsTheCurrentComponent) {
    auto first = std::make_unique<TFileComponent>();
    TFileComponent second;
    second.Type("zwei eins");
    TRtFindDialog& find = TRtFindDialog::Show(&first->edit);
    second.edit.UpdateTools();
    EXPECT_EQ(find.Editor(), &second.edit);
    find.SetFindText(QStringLiteral("eins"));
    second.edit.Text().SetCursorToIndex(0);
    ASSERT_TRUE(find.FindNext());
    int32_t start = 0;
    int32_t length = 0;
    ASSERT_TRUE(second.edit.Text().GetSelPosLen(start, length));
    EXPECT_EQ(start, 5);
    EXPECT_EQ(length, 4);

    first->edit.UpdateTools();
    EXPECT_EQ(find.Editor(), &first->edit);
    first.reset();
    EXPECT_EQ(find.Editor(), nullptr);
    EXPECT_EQ(TRtCustomRichText::Current(), nullptr);
    find.close();
}

// A file whose bytes are not what its reader takes (plain text or a
// word-processor file named as RTF, a picture) is refused with a message and
// the text stays, so that saving cannot wipe the file; empty files, RTF
// under another known name and plain text (ended by the plain writer's NUL) are read.
TEST(RichTextComponent, AFileThatHoldsNoReadableTextIsRefused) {
    struct Case {
        const char* name;
        std::string bytes;
        bool read;
        const char* text;  // after reading
    };
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20);
    const Case cases[] = {
        {"kein.rtf", "Nur Text, kein RTF.\r\n", false, "Entwurf"},
        {"alt.doc", std::string("\xD0\xCF\x11\xE0\0\0\0\0", 8), false, "Entwurf"},
        {"bild.rtf", png, false, "Entwurf"},
        {"bild.png", png, false, "Entwurf"},
        {"leer.rtf", "", true, ""},
        {"brief.doc", kComponentLetter, true, "Lieber Kunde,|danke.|"},
        {"mitbom.rtf", std::string("\xEF\xBB\xBF") + kComponentLetter, true, "Lieber Kunde,|danke.|"},
        {"notiz.txt", std::string("Notiz\r\n\0", 8), true, "Notiz|"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TFileComponent c;
        c.Type("Entwurf");
        c.Write(k.name, k.bytes);
        EXPECT_EQ(c.edit.LoadFromFile(c.Path(k.name)), k.read);
        EXPECT_EQ(c.Plain(), k.text);
        EXPECT_EQ(c.edit.errors.size(), k.read ? 0 : 1);
        if (k.read) continue;
        EXPECT_EQ(c.edit.IOResult(), kRtIOFailed);
        EXPECT_TRUE(c.edit.Core().Modified());
        EXPECT_TRUE(c.edit.FileName().isEmpty());
        EXPECT_FALSE(c.edit.ReadFile(c.Path(k.name)));  // nor read in at the cursor
        EXPECT_EQ(c.Plain(), k.text);
    }
    // A folder is no file to read.
    TFileComponent c;
    c.Type("Entwurf");
    ASSERT_TRUE(QDir(c.dir.path()).mkdir(QStringLiteral("ordner.rtf")));
    EXPECT_FALSE(c.edit.LoadFromFile(c.Path("ordner.rtf")));
    EXPECT_EQ(c.Plain(), "Entwurf");
    EXPECT_EQ(c.edit.errors.size(), 1);
    EXPECT_TRUE(c.edit.FileName().isEmpty());
}

// A text laid out for its printer is laid out for the printer chosen in the
// printer set-up or in the print window, at that printer's resolution.
TEST(RichTextComponent, PrinterSetupLaysTheTextOutForAnotherPrinter) {
    for (const bool printWindow : {false, true}) {
        SCOPED_TRACE(printWindow);
        WithFakePrinter fake(gdi::test::FakePrinter::A4Caps(300, 300));
        TFileComponent c;
        c.edit.Core().SetWYSIWYG(true);
        ASSERT_TRUE(c.edit.Core().WYSIWYG());
        c.edit.Core().UpdatePrinterMetrics();
        EXPECT_EQ(EnginePrinter().deviceName, "Fake");
        if (printWindow) {
            const QString pdf = c.Path("druck.pdf");
            c.edit.print = TRtPrintChoice{gdi::PdfPrinterName(), pdf.toStdString(), false, 1, 1, 1, 1, true};
            c.edit.PrintDialog();
        } else {
            c.edit.setup = TRtPrinterSetupChoice{gdi::PdfPrinterName(), {"", 2100, 2970, 0, ""}, false};
            ASSERT_TRUE(c.edit.PrinterSetup());
        }
        EXPECT_EQ(EnginePrinter().deviceName, gdi::PdfPrinterName());
        EXPECT_EQ(EnginePrinter().dpiX, gdi::CurrentPrinter().Caps().logPixelsX);
    }
}
