// The print dialogs: the wizard of multi-label sheets with its first-sheet
// picture, the dialogs of one-label and disc sheets with the printer put back
// on cancel, the serial print dialog's panels, their texts in both languages,
// and a print command through the real dialogs.
#include "EnginePrintingTesting.h"

#include "controls/ControlsTesting.h"
#include "controls/ValidateEdit.h"
#include "foundation/FillData.h"
#include "foundation/Localizer.h"
#include "foundation/widgets/SpinEdit.h"
#include "printing/PrinterOptions.h"
#include "printing/PrintSheetPicture.h"
#include "printing/widgets/CILDruckDlg.h"
#include "printing/widgets/DatasetDruckDlg.h"
#include "printing/widgets/DlgDruckAbbrechen.h"
#include "printing/widgets/DlgDruckauswahl.h"
#include "printing/widgets/DlgDruckPosition2.h"
#include "printing/widgets/PrintDialogsUi.h"
#include "printing/widgets/PrinterChoicePanel.h"
#include "printing/widgets/SheetMaskBox.h"
#include "printing/widgets/ZRDruckDlg.h"
#include "support/FormTexts.h"

#include <QtCore/QDir>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QRadioButton>

#include <array>

namespace {

// Searches all descendants by object name and type. EXPECT only records a miss and lets the test
// run on, so the null still reaches callers that dereference it: the name has to match the one the
// dialog gives its control.
template <class W>
W* Child(QWidget* parent, const char* name) {
    W* w = parent->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The middle of the label at the position on the picture.
QPoint PointOf(const TSheetMaskBox& box, int32_t position) { return box.PositionRect(position).center(); }

// Sends a press without a release, which is enough for the mask box to toggle a label. sendEvent
// delivers it before returning, so the mask can be read straight afterwards.
void Click(QWidget* w, QPoint p) {
    QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

class PrintDialogs : public EnginePrinting {
protected:
    // The ink-jet question is static and the tests give it lambdas that capture their local
    // variables by reference, so it has to be taken away before a later test can call it. The
    // stored print options go too, or the next disc dialog would find a print style and not ask.
    void TearDown() override {
        Settings().EraseSection("Druckoption");
        TCILDruckDlg::SetInkjetQuestion(nullptr);
        EnginePrinting::TearDown();
    }
};

}  // namespace

TEST_F(PrintDialogs, SheetWizardPagesSkipTheDesignPageForOneDesign) {
    // With one design the pages run 0, 2, 3; with three they run 0, 1, 2, 3. The same list is then
    // walked backwards, so the design page must be left out in both directions.
    for (const size_t designs : {size_t{1}, size_t{3}}) {
        SCOPED_TRACE(designs);
        TDlgDruckauswahl dialog;
        dialog.SetDesigns(std::vector<std::string>(designs, "Design"));
        const std::vector<int> forward = designs == 1 ? std::vector<int>{0, 2, 3} : std::vector<int>{0, 1, 2, 3};
        for (size_t i = 0; i < forward.size(); ++i) {
            EXPECT_EQ(dialog.Page(), forward[i]);
            // The dialog is never shown here, so isVisible would be false throughout; isVisibleTo
            // tells whether the button would show together with the dialog.
            EXPECT_EQ(Child<QPushButton>(&dialog, "cmdDrucken")->isVisibleTo(&dialog), i + 1 == forward.size());
            dialog.cmdWeiterClick();
        }
        EXPECT_EQ(dialog.Page(), 3);  // "Weiter" on the last page does nothing
        // The index is tested before it is lowered, so the loop ends with entry 0 and its click on
        // "Zurück" is made on the first page, which must stay where it is.
        for (size_t i = forward.size(); i-- > 0;) {
            EXPECT_EQ(dialog.Page(), forward[i]);
            dialog.cmdZurueckClick();
        }
        EXPECT_EQ(dialog.Page(), 0);
        EXPECT_FALSE(Child<QPushButton>(&dialog, "cmdZurueck")->isEnabled());
    }
}

TEST_F(PrintDialogs, SheetWizardAnswersAndTheFirstSheetMask) {
    TDlgDruckauswahl dialog;
    TwoByTwo(doc.sheet);
    dialog.SetSheet(doc.sheet);
    dialog.SetDesigns({"Vorne", "Hinten"});
    TSheetPrintOptions options;
    dialog.ReadOptions(options);
    // Untouched, the wizard prints every design, numbered from 0, and counts by labels.
    EXPECT_EQ(options.Designs, (std::vector<int32_t>{0, 1}));
    EXPECT_FALSE(options.CountBySheets);
    EXPECT_TRUE(options.KeepTogether);
    // One character per position, '1' for a label that is there. The wizard's mask keeps its 1024
    // characters even for a sheet with far fewer labels, so position n is the character at n - 1.
    EXPECT_EQ(options.Mask, std::string(1024, '1'));

    // Each option opens its own number and note and closes the other's.
    auto* labels = Child<TQDXIntegerEdit>(&dialog, "edNrLabel");
    auto* sheets = Child<TQDXIntegerEdit>(&dialog, "edNrBoegen");
    auto* byLabels = Child<QRadioButton>(&dialog, "rbNrLabels");
    auto* bySheets = Child<QRadioButton>(&dialog, "rbNrBoegen");
    // Reads the four controls afresh on each call, in the order label number, label note, sheet
    // number, sheet note.
    const auto open = [&] {
        return std::array{labels->isEnabled(), Child<QLabel>(&dialog, "lLabel")->isEnabled(), sheets->isEnabled(),
                          Child<QLabel>(&dialog, "lBoegen")->isEnabled()};
    };
    EXPECT_EQ(open(), (std::array{true, true, false, false}));
    bySheets->click();
    EXPECT_EQ(open(), (std::array{false, false, true, true}));
    byLabels->click();
    EXPECT_EQ(open(), (std::array{true, true, false, false}));
    bySheets->click();
    // Typing in the open number keeps its choice; keys that type nothing change nothing.
    Key(sheets, Qt::Key_Shift, Qt::ShiftModifier);
    // The sheet count is already chosen, so this key must not switch back to counting by labels.
    Key(sheets, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
    EXPECT_TRUE(bySheets->isChecked());
    // Takes the first design out of the selection, which leaves index 1 alone in the options read
    // below.
    Child<QListWidget>(&dialog, "lbEtikett")->item(0)->setSelected(false);
    sheets->setText(QStringLiteral("3"));

    // "Alle fehlen", then the last label is there after all.
    dialog.resize(520, 460);
    // Shown and turned to the first-sheet page before any position is asked for, since the click
    // goes to a point taken from the box's own rectangles.
    dialog.show();
    while (dialog.Page() < TDlgDruckauswahl::kFirstSheetPage) dialog.cmdWeiterClick();
    // The button turns all labels to '0'; the click then toggles position 4 back, which gives
    // "0001" for the four labels.
    dialog.cmdAlleFehlenClick();
    TSheetMaskBox& box = dialog.MaskBox();
    Click(&box, PointOf(box, 4));
    dialog.ReadOptions(options);
    EXPECT_EQ(options.Mask.substr(0, 4), "0001");
    EXPECT_EQ(options.Designs, (std::vector<int32_t>{1}));
    EXPECT_TRUE(options.CountBySheets);
    EXPECT_EQ(options.SheetCount, 3);
    SaveScreenshot(dialog, "print-wizard-first-sheet");

    // The picture marks missing labels grey.
    const gdi::Bitmap picture = box.Render();
    // Both labels are sampled at the same distance from their centres, so that being missing or
    // present is what makes the difference.
    const QPoint missing = PointOf(box, 1), present = PointOf(box, 4);
    EXPECT_EQ(box.PositionAt(present), 4);
    EXPECT_EQ(picture.Pixel(missing.x() + 10, missing.y() + 20), gdi::Color(0xF3F3F3));
    EXPECT_NE(picture.Pixel(present.x() + 10, present.y() + 20), gdi::Color(0xF3F3F3));
}

// "Weiter" leaves the count page only with a count it can read from 1 to
// 99999: a larger one is named, not cut down.
TEST_F(PrintDialogs, SheetWizardTakesNoCountItCannotRead) {
    TDlgDruckauswahl dialog;
    dialog.SetDesigns({"Vorne", "Hinten"});
    // A widget has the focus only in an active window, and the refused cases check that the focus
    // goes to the field.
    ShowActive(&dialog);
    while (dialog.Page() < TDlgDruckauswahl::kCountPage) dialog.cmdWeiterClick();
    auto* labels = Child<TQDXIntegerEdit>(&dialog, "edNrLabel");
    const struct {
        const char* typed;
        QString note;
    } refused[] = {{"100000", QStringLiteral("Wert muß zwischen 1 und 99999 liegen")},
                   {"0", QStringLiteral("Wert muß zwischen 1 und 99999 liegen")},
                   {"", QStringLiteral("Kein Eintrag im Feld Anzahl Einzeldesigns")},
                   {"1,5", QStringLiteral("Falscher Buchstabe , in der Eingabe!")}};
    // Each refusal has three signs: the page stays, the field gets the focus and the note names
    // the reason. None of them moves the wizard on, so all cases start from the count page.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.typed);
        labels->setText(QString::fromLatin1(r.typed));
        // Cleared for each case, as the first two expect the same text and a note left standing
        // would hide a missing one.
        ClearNote();
        Child<QPushButton>(&dialog, "cmdWeiter")->click();
        EXPECT_EQ(dialog.Page(), TDlgDruckauswahl::kCountPage);
        EXPECT_TRUE(labels->hasFocus());
        EXPECT_EQ(NoteGiven(), r.note);
    }
    // The upper limit itself is accepted and reaches the options unchanged.
    labels->setText(QStringLiteral("99999"));
    dialog.cmdWeiterClick();
    EXPECT_EQ(dialog.Page(), TDlgDruckauswahl::kFirstSheetPage);
    TSheetPrintOptions options;
    dialog.ReadOptions(options);
    EXPECT_EQ(options.LabelsPerDesign, 99999);
}

TEST_F(PrintDialogs, TheMaskPictureCoversSheetsOfMoreThan1024Labels) {
    // 40 columns by 30 rows make 1200 labels, 176 more than the mask given below has characters.
    TEtikett big;
    big.SetColumns(40);
    big.SetRows(30);
    big.SetLabelWidth(5);
    big.SetLabelHeight(9);
    big.SetMarginLeft(5);
    big.SetMarginTop(5);
    TSheetMaskBox box;
    box.resize(300, 420);
    box.SetSheet(big);
    box.SetMask(std::string(1024, '1'));
    // Toggling a position beyond the mask lengthens it just as far as needed: 1100 characters, the
    // last one '0'. The gap from position 1025 to 1099 is filled with '1', so labels the mask did
    // not mention count as present.
    box.TogglePosition(1100);
    EXPECT_EQ(box.Mask().size(), 1100u);
    EXPECT_EQ(box.Mask()[1099], '0');
    EXPECT_EQ(box.Mask()[1050], '1');
    EXPECT_EQ(box.Render().Width(), 300);
    // The last label has no character in the mask, yet it still has its place in the picture, and
    // the middle of that place leads back to the same number.
    EXPECT_EQ(box.PositionAt(PointOf(box, 1200)), 1200);
}

TEST_F(PrintDialogs, ChoosingAnotherPrinterShowsItsCaptionOffsetsAndScanlines) {
    TDlgDruckauswahl dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Drucken: Fake"));
    EXPECT_EQ(Child<QLabel>(&dialog, "lblDruckpositionHorz")->text(), QStringLiteral("keine Verschiebung"));
    EXPECT_FALSE(Child<QCheckBox>(&dialog, "cbUseScanlines")->isChecked());

    // Stored only after the dialog was built, so the texts checked below can come from nothing but
    // the change of printer. The section in the settings bears the printer's name.
    StoreOffsets(1.5, 0);
    Settings().WriteBool("Druckoption\\PDF", "UseBMPScanlines", true);
    auto* panel = dialog.findChild<TPrinterChoicePanel*>();
    ASSERT_NE(panel, nullptr);
    // findText gives -1 when there is no such entry, and the handler below is called directly with
    // the index.
    const int pdf = panel->PrinterBox()->findText(QStringLiteral("PDF"));
    ASSERT_GE(pdf, 0);
    panel->cbDruckerChange(pdf);
    EXPECT_EQ(gdi::CurrentPrinter().Name(), "PDF");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Drucken: PDF"));
    EXPECT_EQ(Child<QLabel>(&dialog, "lblDruckpositionHorz")->text(), QStringLiteral("1,5 mm nach rechts"));
    EXPECT_TRUE(Child<QCheckBox>(&dialog, "cbUseScanlines")->isChecked());
    EXPECT_TRUE(UseScanlines);
    // A global that outlives the dialog; left on, it would carry over into the tests that follow.
    UseScanlines = false;
}

TEST_F(PrintDialogs, OneLabelDialogRangesCopiesAndAnEmptiedPageNumber) {
    TZRDruckDlg dialog;
    // What is not offered is handled in two ways: the page range is hidden, the selection is only
    // disabled. The two option bits below can be combined.
    EXPECT_FALSE(Child<QRadioButton>(&dialog, "rbSeiten")->isVisibleTo(&dialog));
    EXPECT_FALSE(Child<QRadioButton>(&dialog, "rbMarkierung")->isEnabled());
    dialog.SetOptions(TZRDruckDlg::kOfferSelection | TZRDruckDlg::kOfferPages);
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "rbSeiten")->isVisibleTo(&dialog));
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "rbMarkierung")->isEnabled());
    dialog.SetFromPage(1);
    dialog.SetToPage(4);
    EXPECT_EQ(dialog.PrintRange(), TPrintRange::All);  // setting the numbers chooses nothing

    ShowActive(&dialog);
    auto* from = Child<TQDXIntegerEdit>(&dialog, "edVon");
    // The field has to have the focus before it is emptied, and the events are run so that the
    // focus change has been dealt with. After both steps the range has gone from all to pages.
    from->setFocus();
    QCoreApplication::processEvents();
    from->setText(QString());
    EXPECT_EQ(dialog.PrintRange(), TPrintRange::Pages);
    // An empty first page is not refused: validating fills in 4, the number set as the last page,
    // and not the 1 that stood there before.
    EXPECT_TRUE(from->ValidateEntry());
    EXPECT_EQ(from->text(), QStringLiteral("4"));
    EXPECT_EQ(dialog.FromPage(), 4);
    // The page numbers are asked only while pages are chosen.
    from->setText(QStringLiteral("abc"));
    EXPECT_FALSE(FormCloseQuery(&dialog));
    Child<QRadioButton>(&dialog, "rbAlle")->setChecked(true);
    EXPECT_TRUE(FormCloseQuery(&dialog));

    // Copies are held between 1 and 1000: 5000 becomes 1000, 0 becomes 1, and 12 stays.
    for (const auto& [asked, kept] : {std::pair{5000, 1000}, std::pair{0, 1}, std::pair{12, 12}}) {
        dialog.SetCopies(asked);
        EXPECT_EQ(dialog.Copies(), kept);
    }
    dialog.hide();
    SaveScreenshot(dialog, "print-one-label");
}

TEST_F(PrintDialogs, CancellingPutsThePrinterBackWithItsSettings) {
    ASSERT_TRUE(gdi::SelectPrinter(gdi::PdfPrinterName()));
    gdi::Printer& before = gdi::CurrentPrinter();
    // Paper, orientation, copies and colour are all set by hand, so that the settings differ from
    // the driver's own and it shows when the dialog loses or restores them.
    ASSERT_TRUE(before.SelectPaper({"A5", 1480, 2100, 0, "A5"}));
    before.SetOrientation(gdi::PageOrientation::Landscape);
    before.SetCopies(3);
    before.SetColor(false);
    const gdi::PrinterSettings kept = before.Settings();

    // Cancel comes first: it has to restore the settings, so the round with OK starts from the
    // same state. After OK the changes have to stay.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Abbrechen");
        TZRDruckDlg dialog;
        // Registered before exec, which returns only once the dialog is closed; the function works
        // the dialog while it is open and ends it itself.
        WhenShown<TZRDruckDlg>([&](TZRDruckDlg& d) {
            // Choosing the printer again gives it the driver's settings.
            auto* printers = Child<QComboBox>(&d, "cbDrucker");
            d.cbDruckerChange(printers->findText(QStringLiteral("PDF")));
            EXPECT_NE(gdi::CurrentPrinter().Settings(), kept);
            Child<QCheckBox>(&d, "cbUseScanlines")->setChecked(true);
            d.SetCopies(4);
            ok ? d.accept() : d.reject();
        });
        dialog.exec();
        if (!ok) {
            EXPECT_EQ(gdi::CurrentPrinter().Settings(), kept);
            // The scan line choice made before cancelling must not have been stored either.
            EXPECT_FALSE(ReadUseScanlines());
        } else {
            EXPECT_EQ(gdi::CurrentPrinter().Copies(), 4);
            EXPECT_TRUE(ReadUseScanlines());
        }
    }
    UseScanlines = false;
}

TEST_F(PrintDialogs, DiscDialogAsksForThePrintStyleOnlyOnce) {
    int asked = 0;
    QWidget mainWindow;
    // The constructor asks, so the question has to be in place before a dialog is made. The count
    // shows how often that happened.
    TCILDruckDlg::SetInkjetQuestion([&](QWidget* parent, const QString& question) {
        ++asked;
        EXPECT_EQ(parent, &mainWindow);  // centred on the main window, not on the hidden dialog
        EXPECT_EQ(question, QStringLiteral("Ist der Drucker Fake Driver ein Tintenstrahldrucker?"));
        return false;  // not an ink-jet printer: each region as a bitmap
    });
    {
        TCILDruckDlg dialog(&mainWindow);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(dialog.PrintStyle(), kPrintStyleBitmap);
        // The answer is stored as soon as it is given. This dialog is never accepted, yet the next
        // one finds the style and has nothing left to ask.
        EXPECT_EQ(ReadPrintStyle(), kPrintStyleBitmap);
        SaveScreenshot(dialog, "print-disc");
    }
    TCILDruckDlg again;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(again.PrintStyle(), kPrintStyleBitmap);
    // The user can still overrule the stored answer: choosing rbNormal and accepting replaces the
    // bitmap style by kPrintStyleInkjet.
    WhenShown<TCILDruckDlg>([](TCILDruckDlg& d) {
        Child<QRadioButton>(&d, "rbNormal")->setChecked(true);
        d.accept();
    });
    again.exec();
    EXPECT_EQ(ReadPrintStyle(), kPrintStyleInkjet);
}

// The PDF printer is no ink-jet or laser printer to ask about, and the file
// it wrote last is not where it prints.
TEST_F(PrintDialogs, TheDiscDialogNeitherAsksNorShowsAPlaceForThePdfPrinter) {
    int asked = 0;
    TCILDruckDlg::SetInkjetQuestion([&](QWidget*, const QString&) {
        ++asked;
        return false;
    });
    // Selected before the dialog is made, because the constructor decides whether to ask.
    ASSERT_TRUE(gdi::SelectPrinter(gdi::PdfPrinterName()));
    gdi::CurrentPrinter().SetOutputFile(QDir::temp().filePath(QStringLiteral("Zdjęcia/letzte.pdf")).toStdString());
    TCILDruckDlg dialog;
    EXPECT_EQ(asked, 0);
    // The question would have answered false, which means the bitmap style, so this value cannot
    // have come from it.
    EXPECT_EQ(dialog.PrintStyle(), kPrintStyleInkjet);
    EXPECT_EQ(Child<QLabel>(&dialog, "lblOrt")->text(), QString());
    EXPECT_EQ(Child<QLabel>(&dialog, "lblTyp")->text(), QStringLiteral("PDF"));
}

TEST_F(PrintDialogs, SerialPrintDialogShowsOnlyThePanelsThatAsk) {
    struct Case {
        const char* name;
        int columns, designs;
        bool oneRecord;
        std::vector<const char*> panels;
    };
    // A panel appears only if there is something to decide: the design panel needs more than one
    // design, the label selection more than one label on the sheet. The printer panel is there in
    // all three cases.
    const Case cases[] = {
        {"everything to ask", 2, 2, false, {"panDrucker", "panDesign", "panAnzahl", "panEtikettenauswahl"}},
        {"one design, one record, one label", 1, 1, true, {"panDrucker"}},
        {"one design", 2, 1, false, {"panDrucker", "panAnzahl", "panEtikettenauswahl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEtikett sheet;
        sheet.SetColumns(c.columns);
        sheet.SetLabelWidth(90);
        TDatasetDruckDlg dialog;
        // The dialog does not find out by itself that there is just one record; the caller takes
        // the count panel away.
        if (c.oneRecord) dialog.RemovePanel(TDatasetDruckDlg::kCountPanel);
        dialog.SetSheet(sheet);
        dialog.SetDesigns(std::vector<std::string>(static_cast<size_t>(c.designs), "Design"), 0);
        // The preview button stays hidden until the dialog is given a document.
        EXPECT_FALSE(Child<QPushButton>(&dialog, "BtnDruckvorschau")->isVisibleTo(&dialog));
        dialog.show();
        std::vector<std::string> names;
        for (QWidget* panel : dialog.Panels()) names.push_back(panel->objectName().toStdString());
        EXPECT_EQ(names, std::vector<std::string>(c.panels.begin(), c.panels.end()));
        auto* next = Child<QPushButton>(&dialog, "BtnWeiter");
        // The loop presses "Weiter" on all panels but the last and finds that one's button reading
        // "Drucken". The press after the loop then accepts the dialog; with a single panel it is
        // the first press.
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(dialog.PanelIndex(), static_cast<int>(i));
            EXPECT_TRUE(dialog.Panels()[i]->isVisible());
            EXPECT_EQ(next->text(), QString::fromUtf8(i + 1 == names.size() ? "Drucken" : "Weiter"));
            EXPECT_EQ(Child<QPushButton>(&dialog, "BtnZurueck")->isEnabled(), i > 0);
            if (i + 1 < names.size()) dialog.BtnWeiterClick();
        }
        dialog.BtnWeiterClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

TEST_F(PrintDialogs, SerialPrintDialogRangesAndLimits) {
    TDatasetDruckDlg dialog;
    TwoByTwo(doc.sheet);
    dialog.SetSheet(doc.sheet);
    dialog.SetRecordFrom(1);
    dialog.SetRecordTo(25);
    dialog.SetPageFrom(1);
    dialog.SetPageTo(7);
    dialog.SetRangeKind(TRecordRangeKind::AllRecords);
    // Here the mask has one character for each label of the sheet, four for two by two, unlike the
    // 1024 of the sheet wizard.
    EXPECT_EQ(dialog.Options().Mask, "1111");
    // Typing a page number chooses the page range.
    Child<TQDXIntegerEdit>(&dialog, "edSeiteVon")->textEdited(QStringLiteral("2"));
    // The signal is raised directly because QLineEdit sends textEdited for the user's changes and
    // not for setText. That is how numbers set by the program leave the range alone.
    EXPECT_EQ(dialog.RangeKind(), TRecordRangeKind::Pages);
    // The last page and the last record that were set also become the upper limits of the first
    // numbers, 7 and 25.
    EXPECT_EQ(Child<TQDXIntegerEdit>(&dialog, "edSeiteBis")->UpperLimit(), 7);
    EXPECT_EQ(Child<TQDXIntegerEdit>(&dialog, "edDSVon")->UpperLimit(), 25);
    dialog.SetCopiesPerRecord(5000);
    EXPECT_EQ(dialog.CopiesPerRecord(), 1000);
    printtest::NumberedRecords records(5);
    // The preview needs the document and its records, so its button appears only from here on.
    dialog.SetDocument(&doc, &records);
    EXPECT_TRUE(Child<QPushButton>(&dialog, "BtnDruckvorschau")->isVisibleTo(&dialog));
    dialog.resize(520, 460);
    dialog.show();
    dialog.BtnWeiterClick();
    dialog.BtnWeiterClick();
    SaveScreenshot(dialog, "print-serial-count");
}

// "Weiter" asks the numbers of the chosen range only, within its limits also
// when the range holds one page; the number of equal labels always.
TEST_F(PrintDialogs, SerialPrintAsksTheChosenRangeWithinItsLimits) {
    TDatasetDruckDlg dialog;
    TwoByTwo(doc.sheet);
    dialog.SetSheet(doc.sheet);
    dialog.SetRecordFrom(1);
    dialog.SetRecordTo(3);
    dialog.SetPageFrom(1);
    dialog.SetPageTo(1);  // three records on one page
    // A single design removes the design panel, so one "Weiter" leads from the printer to the
    // count panel. The assertion below makes sure of it, as all cases start there.
    dialog.SetDesigns({"Design"}, 0);
    ShowActive(&dialog);
    dialog.BtnWeiterClick();
    const int countPanel = dialog.PanelIndex();
    ASSERT_EQ(dialog.Panels()[static_cast<size_t>(countPanel)]->objectName(), QStringLiteral("panAnzahl"));
    // Typing 2 as the last page chooses pages, whose limit is 1, and is refused. "abc" as the
    // first record is refused too, but passes once all records are chosen, as nobody asks for it
    // then. In edAnzahl "abc" is refused even with all records.
    const struct {
        const char* field;
        const char* typed;
        const char* chosenAfter;  // the range the user then chooses
        bool taken;
    } cases[] = {
        {"edSeiteBis", "2", nullptr, false},
        {"edSeiteBis", "1", nullptr, true},
        {"edDSVon", "abc", nullptr, false},
        {"edDSVon", "abc", "rbDatensaetzeAlle", true},
        {"edSeiteVon", "0", "rbDatensaetzeVonBis", true},
        {"edAnzahl", "abc", "rbDatensaetzeAlle", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " \"" + c.typed + "\"");
        auto* field = Child<TQDXIntegerEdit>(&dialog, c.field);
        const QString kept = field->text();
        // Selected first so that the insertion replaces the old number: 2 typed after a standing 1
        // would make 12 and test something else.
        field->selectAll();
        field->insert(QString::fromLatin1(c.typed));  // typing chooses the field's range
        if (c.chosenAfter) Child<QRadioButton>(&dialog, c.chosenAfter)->setChecked(true);
        dialog.BtnWeiterClick();
        EXPECT_EQ(dialog.PanelIndex(), c.taken ? countPanel + 1 : countPanel);
        // Goes back only if the dialog moved on, and the old text is put back as well, so that one
        // case's bad entry cannot decide the next.
        if (dialog.PanelIndex() != countPanel) dialog.BtnZurueckClick();
        field->setText(kept);
    }
}

TEST_F(PrintDialogs, EveryTextOfThePrintDialogsIsInBothLanguages) {
    TDlgDruckauswahl sheet;
    TZRDruckDlg single;
    // The disc dialog asks in its constructor, so an answer has to be ready before it is made.
    TCILDruckDlg::SetInkjetQuestion([](QWidget*, const QString&) { return true; });
    TCILDruckDlg disc;
    TDatasetDruckDlg serial;
    // Values and captions that name the printer.
    const QStringList values = {"DlgDruckauswahl", "DatasetDruckDlg", "lblDruckpositionHorz", "lblDruckpositionVert", "cbDrucker", "edNrLabel", "edNrBoegen",
                                "lblTyp", "lblOrt", "lblKommentar", "edAnzahl", "edVon", "edBis", "edDSVon",
                                "edDSBis", "edSeiteVon", "edSeiteBis"};
    // The key begins with the object name, up to the first dot; names in the list above are left
    // out of the comparison. The function returns how many texts it compared.
    const int checked = ExpectFormTextsInBothLanguages({&sheet, &single, &disc, &serial}, [&](const QString& key) {
        return values.contains(key.section(QLatin1Char('.'), 0, 0));
    });
    // Guards against a check that passes because it found hardly any texts.
    EXPECT_GT(checked, 80);
    // The captions name the printer in the user's language.
    Localizer().SetLanguage(1);
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Print: Fake"));
    EXPECT_EQ(LocalizedText("IDS_PRINTNOLABELS"), QStringLiteral("With these settings no label is printed."));
    Localizer().SetLanguage(0);
    EXPECT_EQ(serial.windowTitle(), QStringLiteral("Drucken: Fake"));
}

TEST(PrintPdfFile, ANameWithoutExtensionGetsPdf) {
    // The ending is recognised in either case and kept as typed. The dot in the folder "v1.2" is
    // no extension, so "liste" still gets one.
    const struct {
        const char* chosen;
        const char* expected;
    } cases[] = {
        {"/tmp/preisliste", "/tmp/preisliste.pdf"},
        {"/tmp/preisliste.pdf", "/tmp/preisliste.pdf"},
        {"/tmp/preisliste.PDF", "/tmp/preisliste.PDF"},
        {"/tmp/v1.2/liste", "/tmp/v1.2/liste.pdf"},
    };
    for (const auto& c : cases) EXPECT_EQ(WithPdfExtension(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.expected)) << c.chosen;
}

TEST_F(PrintDialogs, PrintCommandThroughTheRealWindows) {
    QWidget mainWindow;
    mainWindow.show();
    TwoByTwo(doc.sheet);
    doc.AddStandardFigures();
    bool disabledWhilePrinting = false;
    QString cancelText;
    // Called after each label, while the job is still running: the only moment at which the
    // disabled main window and the cancel window can be seen. The text is overwritten each time,
    // so the one from the last label remains.
    doc.log.afterLabel = [&](const printtest::PrintedLabel&) {
        disabledWhilePrinting = !mainWindow.isEnabled();
        if (TDlgDruckAbbrechen* cancel = TDlgDruckAbbrechen::Current()) {
            EXPECT_TRUE(cancel->isVisible());
            EXPECT_TRUE(cancel->isEnabled());
            cancelText = cancel->Text();
        }
    };
    // Set up beforehand because PrintDocument opens the dialog itself and returns after the job.
    // The wizard is printed with its defaults, which choose all designs and all positions.
    WhenShown<TDlgDruckauswahl>([](TDlgDruckauswahl& d) {
        while (d.Page() < TDlgDruckauswahl::kFirstSheetPage) d.cmdWeiterClick();
        d.cmdDruckenClick();
    });
    PrintDocument(doc, &mainWindow);
    ASSERT_EQ(doc.log.labels.size(), 2u);
    EXPECT_TRUE(disabledWhilePrinting);
    // The second of the two labels, on the same sheet as the first, which is why one page is
    // counted below.
    EXPECT_EQ(cancelText, QStringLiteral("Drucke Design 2 auf Seite 1"));
    EXPECT_TRUE(mainWindow.isEnabled());
    // Once the job is over the cancel window is gone and the main window can be used again.
    EXPECT_EQ(TDlgDruckAbbrechen::Current(), nullptr);
    EXPECT_EQ(fake().Pages(), 1);
    EXPECT_FALSE(fake().Printing());
}

// A print job disables the main window while it runs; once it ends, the
// control that had the focus has it again, print after print. Left without
// one, the main window, active again, gave the focus to its first control:
// the font box, whose caret then blinked, a repaint twice a second, until
// another document was activated.
TEST_F(PrintDialogs, AfterAPrintTheFocusIsWhereItWas) {
    QWidget mainWindow;
    auto* fontBox = new QLineEdit(&mainWindow);  // first in the focus chain
    auto* drawing = new QWidget(&mainWindow);
    drawing->setFocusPolicy(Qt::StrongFocus);
    ShowActive(&mainWindow);
    drawing->setFocus();
    // Without the focus on the drawing at the start, the checks after the print would say nothing.
    ASSERT_TRUE(drawing->hasFocus());
    TwoByTwo(doc.sheet);
    doc.AddStandardFigures();
    for (int print = 1; print <= 2; ++print) {
        WhenShown<TDlgDruckauswahl>([](TDlgDruckauswahl& d) {
            while (d.Page() < TDlgDruckauswahl::kFirstSheetPage) d.cmdWeiterClick();
            d.cmdDruckenClick();
        });
        PrintDocument(doc, &mainWindow);
        // focusWidget is the child the window remembers and can be asked while the window is
        // inactive; hasFocus needs an active window, hence the activation on the next line.
        // Together they show that the right control is remembered and that it really gets the
        // focus back.
        EXPECT_EQ(mainWindow.focusWidget(), drawing) << "print " << print;
        ShowActive(&mainWindow);  // as the desktop gives the window back its activation
        EXPECT_TRUE(drawing->hasFocus()) << "print " << print;
        EXPECT_FALSE(fontBox->hasFocus()) << "print " << print;
    }
}

TEST_F(PrintDialogs, TheTestPrintOfThePrintPositionDialogDrawsTheSheetShifted) {
    // Puts the real test print into the hook, which is called below as the position dialog would
    // call it.
    InstallPrintHooks();
    ASSERT_TRUE(DruckPositionHooks().TestPrint);
    TwoByTwo(doc.sheet);
    WhenShown<QDialog>([](QDialog& d) { d.accept(); });  // the printer choice
    // Shifts the sheet by 2 mm to the right and 1 mm up, the values the corner is checked against.
    DruckPositionHooks().TestPrint(nullptr, SheetPictureOf(doc.sheet), 2, -1);
    // The hooks are global, so they are emptied again for the other tests.
    DruckPositionHooks() = {};
    EXPECT_FALSE(fake().Printing());
    EXPECT_EQ(fake().Pages(), 1);
    // The sheet's page outline, its corner at the offsets.
    std::vector<gdi::Point> corners;
    // Of the polygons only the outline has five points. The first one is turned into device pixels
    // with the state recorded with that very call, as the mapping may differ from call to call.
    for (const gdi::RecordedCall& c : fake().Recording().Calls())
        if (c.op == gdi::RecordedCall::Op::Polygon && c.points.size() == 5)
            corners.push_back(ToDevice(c.state, c.points[0]));
    ASSERT_EQ(corners.size(), 1u);
    const gdi::DeviceCaps caps = fake().Caps();
    // Millimetres become pixels at 600 per inch across and 1200 down: 2 mm are 47.2 pixels, -1 mm
    // is -47.2. The physical offset is taken off because device coordinates start at the printable
    // area and not at the paper's edge. The tolerance leaves room for rounding.
    EXPECT_NEAR(corners[0].x, 2 * 600 / 25.4 - caps.physicalOffsetX, 1.5);
    EXPECT_NEAR(corners[0].y, -1 * 1200 / 25.4 - caps.physicalOffsetY, 1.5);
    EXPECT_GT(fake().Recording().Calls().size(), 5u);  // the labels too
}
