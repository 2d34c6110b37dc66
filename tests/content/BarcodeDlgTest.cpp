// The barcode dialog: the controls of each symbology, the data-set field,
// the key filter with its beep, and OK and Cancel through ShowBarcodeDlg.
#include "support/BarcodeDlgDriver.h"
#include "support/BarcodeSupport.h"
#include "support/Screenshot.h"

#include "content/DataSet.h"
#include "content/widgets/BarcodeDlg.h"
#include "controls/CtrlFocus.h"
#include "foundation/Codepage1252.h"
#include "foundation/Localizer.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <map>

namespace {

// Two records; fields of every kind, of which only texts and numbers may
// give a barcode its text.
class FakeDataSet : public TDataSet {
public:
    // The dialog offers the text and number fields in this order after a blank item, so in the
    // tests combo index 1 is Artikel, 2 is EAN and 3 is Menge. Reordering the list shifts those
    // indices.
    std::vector<TDataSetField> Fields() const override {
        return {{"Artikel", TFieldType::String},  {"Aktiv", TFieldType::Boolean}, {"EAN", TFieldType::LargeInt},
                {"Datum", TFieldType::Date},      {"Bild", TFieldType::Graphic},  {"Menge", TFieldType::Integer}};
    }
    // Rewinding is visible to the tests because the set starts on the other record: a value read
    // after this call comes from values[0].
    void First() override { record = 0; }
    // Looks the name up in the current record and not in Fields(), so a field can be listed there
    // and still be missing here. The dereference after the check relies on RaiseFieldNotFound
    // leaving by an exception.
    std::string FieldValue(const std::string& name) const override {
        const auto field = values[record].find(name);
        if (field == values[record].end()) RaiseFieldNotFound(name);
        return field->second;
    }
    // Starts on the second record, so that reading the current record ("Mutter") can be told from
    // reading after First() ("Schraube"). It indexes values unchecked and must stay 0 or 1.
    size_t record = 1;
    // The Boolean, date and graphic fields have no entry, so asking for one of them would end in
    // the field-not-found error.
    std::map<std::string, std::string> values[2] = {
        {{"Artikel", "Schraube"}, {"EAN", "400638133393"}, {"Menge", "12"}},
        {{"Artikel", "Mutter"}, {"EAN", "978020137962"}, {"Menge", "7"}},
    };
};

struct DialogFixture : ::testing::Test {
    // Declared before the dialog, and so constructed before it and destroyed after it: the dialog
    // lives wholly within this object's lifetime.
    WithPrinterDpi printer{600};
    TBarcodeDlg dialog;
    int beeps = 0;
    // Counts refused keys in place of a sound. The callback captures this fixture, which owns the
    // dialog as well.
    DialogFixture() { dialog.Beep = [this] { ++beeps; }; }

    // Sends one key press per UTF-16 unit straight to the edit, so the entry passes the key
    // handling, which setText does not. The key code is 0 and the character travels in the event's
    // text alone. sendEvent returns after the event is handled, so the result can be checked at
    // once, and the edit needs no focus.
    void Type(QLineEdit* edit, const QString& text) {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(edit, &press);
        }
    }
    // Uses the type's value as the combo index, so the list must stand in the order of the
    // enumeration. Qt signals a change only when the index differs: choosing the type already
    // shown runs no change handler.
    void ChooseType(TBarcodeTyp type) { dialog.cbTyp->setCurrentIndex(type); }
};

using BarcodeDlg = DialogFixture;

}  // namespace

// Walks one dialog through the symbologies in turn, so a control left over from the previous row
// shows up as a failure in the next.
TEST_F(BarcodeDlg, UpdateTypeControlsFollowsTheTableOfSymbologies) {
    struct Row {
        TBarcodeTyp type;
        const char* promptKey;
        const char* valid;  // a key, or the text itself
        bool locked;
        int limit;  // 0: none
        bool addOn;
        bool checkDigitLabels;
    };
    const Row rows[] = {
        {btEAN8, "IDS_BARCODE1", "IDS_BARCODE2", true, 7, true, true},
        {btEAN13, "IDS_BARCODE3", "IDS_BARCODE2", true, 12, true, true},
        {btEAN128, "IDS_BARCODE4", "IDS_BARCODE2", true, 48, false, false},
        {btCode25Standard, "IDS_BARCODE5", "IDS_BARCODE2", false, 0, false, false},
        {btCode25Interleaved, "IDS_BARCODE5", "IDS_BARCODE2", false, 0, false, false},
        {btCode128, "IDS_BARCODE6", "0-9, A-Z, !\"#$%&`()*+,-./:;<=>?§", true, 0, false, false},
        {btCode39, "IDS_BARCODE7", "0-9, A-Z, -.$/+%", false, 0, false, false},
        {btCodabar, "IDS_BARCODE7", "0-9, -$:/.+", true, 0, false, false},
        {btCode93, "IDS_BARCODE7", "0-9, A-Z, -.$/+%", true, 0, false, false},
        {btITF14, "IDS_BARCODE11", "IDS_BARCODE2", true, 13, false, true},
        {btUPC_A, "IDS_BARCODE9", "IDS_BARCODE2", true, 11, true, true},
        {btUPC_E, "IDS_BARCODE10", "IDS_BARCODE2", true, 7, true, true},
    };
    // Called directly, without showing the window. The checks below therefore use isHidden(),
    // which tells whether a control itself was hidden; isVisible() would be false for controls of
    // a dialog that is not on screen.
    dialog.FormShow();
    for (const Row& r : rows) {
        // Needed for the unlocked rows too: a tick set by a locked type survives the change to a
        // free one, so after EAN 128 the Code 25 row would otherwise find the box still ticked.
        dialog.chPruefziffer->setChecked(false);  // whether a locked box is ticked anew
        ChooseType(r.type);
        const std::string name = BarcodeTypeNames[r.type];
        EXPECT_EQ(dialog.PreviewBarcode().BarcodeType(), r.type);
        EXPECT_EQ(dialog.lblText->text(), LocalizedText(r.promptKey)) << name;
        const QString valid = QString::fromUtf8(r.valid);
        // Entries beginning with IDS_ are looked up in the current language, others are compared
        // as they stand. The Code 128 text holds a § and so has to be read as UTF-8.
        EXPECT_EQ(dialog.lblValidEntries->text(), valid.startsWith("IDS_") ? LocalizedText(r.valid) : valid) << name;
        EXPECT_EQ(dialog.chPruefziffer->isEnabled(), !r.locked) << name;
        EXPECT_EQ(dialog.chPruefziffer->isChecked(), r.locked) << name;
        EXPECT_EQ(dialog.PreviewBarcode().CalcCheckDigit(), r.locked) << name;
        EXPECT_EQ(dialog.TextLimit(), r.limit) << name;
        EXPECT_EQ(!dialog.edZusatz->isHidden(), r.addOn) << name;
        EXPECT_EQ(!dialog.lblZusatz->isHidden(), r.addOn) << name;
        // The limit of the add-on is checked just for the types that show its entry.
        if (r.addOn) {
            EXPECT_EQ(dialog.AddOnLimit(), 5) << name;
        }
        EXPECT_EQ(!dialog.lblPruefziffer->isHidden(), r.checkDigitLabels) << name;
        EXPECT_EQ(!dialog.lblPruefzifferB->isHidden(), r.checkDigitLabels) << name;
    }

    // Back from EAN 13 to Code 39: the box is free again and stays ticked.
    ChooseType(btEAN13);
    ChooseType(btCode39);
    EXPECT_TRUE(dialog.chPruefziffer->isEnabled());
    EXPECT_TRUE(dialog.chPruefziffer->isChecked());

    // A symbology of a newer file leaves the plain state.
    dialog.PreviewBarcode().SetBarcodeType(12);
    // The type was set on the barcode itself and not through the combo box, so the controls are
    // brought up to date by a direct call.
    dialog.UpdateTypeControls();
    EXPECT_TRUE(dialog.chPruefziffer->isEnabled());
    EXPECT_TRUE(dialog.edZusatz->isHidden());
    EXPECT_EQ(dialog.TextLimit(), 0);
}

// Checks that the entries reach the preview barcode as they change, and that a new type empties
// both the entries and the barcode's own strings.
TEST_F(BarcodeDlg, TextAndCheckDigitFollowTheEntryAndSwitchingTheTypeClearsThem) {
    ChooseType(btEAN13);
    dialog.FormShow();
    dialog.edText->setText("400638133393");
    EXPECT_EQ(dialog.PreviewBarcode().Text(), "400638133393");
    // For 400638133393 the digits in odd places add up to 20 and those in even places to 23; 20 +
    // 3 × 23 = 89, and 1 is missing to the next multiple of ten.
    EXPECT_EQ(dialog.lblPruefziffer->text(), "1");
    dialog.edZusatz->setText("12");
    EXPECT_EQ(dialog.PreviewBarcode().AddOn(), "12");
    // UPC-A has an add-on entry as well, so the empty add-on below comes from the change of type
    // and not from the entry being hidden.
    ChooseType(btUPC_A);
    EXPECT_EQ(dialog.edText->text(), "");
    EXPECT_EQ(dialog.edZusatz->text(), "");
    EXPECT_EQ(dialog.PreviewBarcode().Text(), "");
    EXPECT_EQ(dialog.PreviewBarcode().AddOn(), "");
    dialog.chTextAnzeigen->setChecked(false);
    EXPECT_FALSE(dialog.PreviewBarcode().ShowText());
    dialog.chAECOCcompatible->setChecked(true);
    EXPECT_TRUE(dialog.PreviewBarcode().AECOC());
}

// The limit of 12 digits for EAN 13 applies to typing. A longer text already stored in the barcode
// must come through opening the dialog uncut, both in the entry and in the barcode.
TEST_F(BarcodeDlg, TheLengthLimitStopsTypingButKeepsAStoredText) {
    dialog.PreviewBarcode().SetBarcodeType(btEAN13);
    dialog.PreviewBarcode().SetText("4006381333932");  // a 13th digit as entered
    dialog.FormShow();
    EXPECT_EQ(dialog.edText->text(), "4006381333932");
    EXPECT_EQ(dialog.PreviewBarcode().Text(), "4006381333932");
    EXPECT_EQ(dialog.edText->selectedText(), "4006381333932");  // the first key typed replaces it
    // Drops the selection and puts the cursor at the end. With the text still selected, the next
    // key would replace it instead of meeting the limit.
    dialog.edText->end(false);
    Type(dialog.edText, "5");
    EXPECT_EQ(dialog.edText->text(), "4006381333932");
    dialog.edText->clear();
    // Fourteen digits are typed and the last two are refused; likewise the add-on below keeps five
    // of seven.
    Type(dialog.edText, "12345678901234");
    EXPECT_EQ(dialog.edText->text(), "123456789012");
    Type(dialog.edZusatz, "1234567");
    EXPECT_EQ(dialog.edZusatz->text(), "12345");
}

// The beep count runs on through the test, so each expected number includes the refusals before
// it.
TEST_F(BarcodeDlg, RefusedKeysBeepAndLowerCaseBecomesCapitals) {
    dialog.FormShow();
    ChooseType(btCode39);
    // a and b become capitals, * is refused with one beep, and 1 is taken.
    Type(dialog.edText, "ab*1");
    EXPECT_EQ(dialog.edText->text(), "AB1");
    EXPECT_EQ(beeps, 1);
    ChooseType(btEAN13);
    // The x here and the hyphen in the add-on are refused, which brings the count from 1 to 3.
    Type(dialog.edText, "4x0");
    Type(dialog.edZusatz, "1-2");
    EXPECT_EQ(dialog.edText->text(), "40");
    EXPECT_EQ(dialog.edZusatz->text(), "12");
    EXPECT_EQ(beeps, 3);
    ChooseType(btCode128);
    // Code 128 keeps lower case, so "Maß" stays as typed; the two refused characters raise the
    // count from 3 to 5.
    Type(dialog.edText, QString::fromUtf8("Maß€中"));  // the euro sign has no value; the last is no Windows-1252 character
    EXPECT_EQ(dialog.edText->text(), QString::fromUtf8("Maß"));
    EXPECT_EQ(beeps, 5);
    // Backspace carries a control character as its text. The filter has to let it through without
    // a beep, or the entry could not be corrected.
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    QApplication::sendEvent(dialog.edText, &backspace);
    EXPECT_EQ(dialog.edText->text(), QString::fromUtf8("Ma"));
    EXPECT_EQ(beeps, 5);
}

TEST_F(BarcodeDlg, WithoutADataSetTheFieldRowIsHiddenAndEnterMovesOn) {
    dialog.PreviewBarcode().SetBarcodeType(btEAN8);
    dialog.show();
    // Qt reports a focus widget for the active window, so the dialog is activated before the focus
    // is checked.
    QApplication::setActiveWindow(&dialog);
    EXPECT_TRUE(dialog.panDBFeld->isHidden());
    EXPECT_TRUE(dialog.edText->isEnabled());
    EXPECT_EQ(dialog.lblPruefziffer->text(), "") << "no check digit without a text";

    // The dialog opens with the focus in the text, so the first keys typed count.
    QApplication::processEvents();
    // Stops the test here if the focus is elsewhere, since the check that Enter moves it on would
    // otherwise prove nothing.
    ASSERT_EQ(QApplication::focusWidget(), dialog.edText);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog.edText, &enter);
    EXPECT_TRUE(dialog.isVisible()) << "Enter does not close the dialog";
    EXPECT_NE(QApplication::focusWidget(), dialog.edText);

    dialog.edText->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dialog.ZRCtrlFocus1->LastControl(), dialog.edText) << "the focused entry is coloured";
}

// Follows the barcode's text through three sources: the current record when a field is chosen, the
// first record when the type changes, and the user's entry once the blank item is chosen.
TEST_F(BarcodeDlg, ADataFieldGivesTheTextAndLocksTheEntry) {
    FakeDataSet data;
    dialog.SetDataSet(&data);
    dialog.PreviewBarcode().SetBarcodeType(btCode128);
    dialog.PreviewBarcode().SetDataField("Menge");
    dialog.FormShow();
    EXPECT_FALSE(dialog.panDBFeld->isHidden());
    QStringList items;
    for (int i = 0; i < dialog.cbDatenbankfelder->count(); ++i) items << dialog.cbDatenbankfelder->itemText(i);
    // The blank item comes first and stands for no field; the Boolean, date and graphic fields are
    // left out.
    EXPECT_EQ(items, (QStringList{" ", "Artikel", "EAN", "Menge"}));
    EXPECT_EQ(dialog.cbDatenbankfelder->currentText(), "Menge");
    EXPECT_FALSE(dialog.edText->isEnabled());

    // The set still stands on its second record, hence "Mutter".
    dialog.cbDatenbankfelder->setCurrentIndex(1);  // the current record's value
    EXPECT_EQ(dialog.PreviewBarcode().DataField(), "Artikel");
    EXPECT_EQ(dialog.PreviewBarcode().Text(), "Mutter");
    EXPECT_EQ(dialog.edText->text(), "Mutter");
    EXPECT_FALSE(dialog.edText->isEnabled());

    dialog.cbDatenbankfelder->setCurrentIndex(2);
    // Choosing EAN took 978020137962 from the second record. The type change keeps the field, but
    // rewinds the set and reads 400638133393, so the text is refilled here rather than cleared.
    ChooseType(btEAN13);  // the first record's value
    EXPECT_EQ(dialog.PreviewBarcode().Text(), "400638133393");
    EXPECT_EQ(dialog.edText->text(), "400638133393");
    EXPECT_TRUE(dialog.PreviewBarcode().IsValid());

    // The item's text is a space, yet the barcode must get an empty field name.
    dialog.cbDatenbankfelder->setCurrentIndex(0);
    EXPECT_EQ(dialog.PreviewBarcode().DataField(), "");
    EXPECT_TRUE(dialog.edText->isEnabled());
    // A second type change checks that the space is not taken up as a field name on this path
    // either.
    ChooseType(btCode39);
    EXPECT_EQ(dialog.PreviewBarcode().DataField(), "") << "the blank item is no field";
    EXPECT_EQ(dialog.edText->text(), "");
}

TEST_F(BarcodeDlg, AFieldTheDataSetLacksRaisesItsError) {
    FakeDataSet data;
    // Removes the value from the current record, while Fields() goes on listing EAN. The field can
    // thus still be chosen, and reading it fails.
    data.values[1].erase("EAN");
    dialog.SetDataSet(&data);
    dialog.FormShow();
    // Keeps the index change from running the handler through Qt's signal, as exceptions must not
    // pass through signal delivery. The handler is called directly instead, where the test can
    // catch what it throws.
    const QSignalBlocker quiet(dialog.cbDatenbankfelder);
    dialog.cbDatenbankfelder->setCurrentIndex(2);
    try {
        dialog.cbDatenbankfelderChange();
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Das Feld 'EAN' wurde nicht gefunden");
    }
}

namespace {

// The settings compared before and after the dialog. The defaulted comparison covers each member
// and takes the floats exactly, which suits values that should be left untouched; a new member
// joins the comparison by itself.
struct Snapshot {
    TBarcodeTyp type;
    std::string text, addOn, dataField;
    bool check, show, aecoc;
    float angle, x, y, w, h;
    bool operator==(const Snapshot&) const = default;
};

// Fills the snapshot by position, so the order must match the members. Swapping two of the
// strings, flags or floats would still compile.
Snapshot Take(const TZRBarcode& b) {
    return {b.BarcodeType(), b.Text(), b.AddOn(), b.DataField(), b.CalcCheckDigit(), b.ShowText(), b.AECOC(),
            b.Angle(),       b.CenterX, b.CenterY, b.Width,        b.Height};
}

}  // namespace

TEST(ShowBarcodeDlg, CancelLeavesTheBarcodeAsItWasAndOkTakesTheSettings) {
    WithPrinterDpi printer(600);
    TZRBarcode barcode;
    BarcodeSetup setup;
    setup.type = btCode39;
    setup.text = "Zorbit";
    setup.checkDigit = false;
    setup.angle = 90;
    setup.centreX = 12;
    setup.centreY = 34;
    setup.width = 56;
    setup.height = 18;
    Apply(barcode, setup);
    barcode.SetDataField("Artikel");
    const Snapshot before = Take(barcode);

    // The type has to be set first, because changing it clears the text and the add-on.
    auto edit = [](TBarcodeDlg& d) {
        d.cbTyp->setCurrentIndex(btEAN13);
        d.edText->setText("400638133393");
        d.edZusatz->setText("52495");
        d.chTextAnzeigen->setChecked(false);
    };
    // Arranged before the call, as ShowBarcodeDlg does not return until the dialog is closed. The
    // second argument chooses how it closes: false for Cancel, true for OK.
    WhenBarcodeDlgShown(edit, false);
    EXPECT_FALSE(ShowBarcodeDlg(barcode, nullptr));
    EXPECT_EQ(Take(barcode), before);

    WhenBarcodeDlgShown(edit, true);
    EXPECT_TRUE(ShowBarcodeDlg(barcode, nullptr));
    // Starts from the old settings and changes just what the edit touches, so angle, position and
    // size are also checked to survive OK.
    Snapshot after = before;
    after.type = btEAN13;
    after.text = "400638133393";
    after.addOn = "52495";
    // The box was off for Code 39; EAN 13 ticks and locks it.
    after.check = true;
    after.show = false;
    after.dataField = "";  // without a data set the type change clears it
    EXPECT_EQ(Take(barcode), after);
    EXPECT_TRUE(barcode.IsValid());
}

TEST_F(BarcodeDlg, ThePreviewShowsTheSymbolAndTheTextsComeInBothLanguages) {
    dialog.PreviewBarcode().SetBarcodeType(btEAN13);
    dialog.PreviewBarcode().SetText("400638133393");
    dialog.show();
    QApplication::processEvents();
    const QImage preview = dialog.pbPreview->grab().toImage();
    int dark = 0;
    // Counts the dark pixels in the middle row, each comparison adding 0 or 1. A blank preview
    // would give none.
    for (int x = 0; x < preview.width(); ++x) dark += qGray(preview.pixel(x, preview.height() / 2)) < 128;
    EXPECT_GT(dark, 20) << "bars across the middle of the preview";
    EXPECT_EQ(dialog.windowTitle(), "Barcode bearbeiten");
    EXPECT_EQ(dialog.chPruefziffer->text(), "Prüfziffer berechnen");

    // The language is changed while the dialog is open, so its texts must be renewed in place.
    Localizer().SetLanguage(1);
    EXPECT_EQ(dialog.windowTitle(), "Edit barcode");
    EXPECT_EQ(dialog.chPruefziffer->text(), "Calc check digit");
    EXPECT_EQ(dialog.lblText->text(), "Please enter 12 digits:") << "the prompt follows the language";
    // The language is shared beyond this dialog, so it is set back for the tests that follow. A
    // failed EXPECT does not leave the test, so this line is still reached.
    Localizer().SetLanguage(0);
    EXPECT_EQ(dialog.lblText->text(), "Bitte geben Sie 12 Ziffern ein:");
}

// A symbol whose narrowest bars need more room than the frame drawn for it
// on the label: the dialog says how large it comes out, as the frame takes
// its size on OK; a symbol that fits says nothing.
TEST(ShowBarcodeDlg, ASymbolLargerThanItsFrameIsToldWithItsSize) {
    WithPrinterDpi printer(600);
    TZRBarcode barcode;
    BarcodeSetup setup;
    setup.type = btCode128;
    setup.width = 30;
    setup.height = 15;
    Apply(barcode, setup);
    const struct {
        const char* text;
        bool told;
    } cases[] = {{"AB12", false}, {"ZORBIT-2026-LABEL-DESIGNER", true}};
    // Both cases use the same barcode. The dialog is cancelled each time, so the first text does
    // not carry over into the second case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bool shown = false;
        // Copied out while the dialog is open, since its label is not available after
        // ShowBarcodeDlg returns.
        QString note;
        WhenBarcodeDlgShown(
            [&](TBarcodeDlg& d) {
                d.edText->setText(QString::fromLatin1(c.text));
                const auto* label = d.findChild<QLabel*>(QStringLiteral("lblRahmen"));
                // A failure here leaves just the lambda; the dialog is still closed, and the outer
                // checks then run with shown false and an empty note.
                ASSERT_NE(label, nullptr);
                shown = !label->isHidden();
                note = label->text();
                if (c.told) SaveScreenshot(d, QStringLiteral("barcode-larger-than-its-frame"), true);
            },
            false);
        ShowBarcodeDlg(barcode, nullptr);
        EXPECT_EQ(shown, c.told) << note.toStdString();
        if (!c.told) continue;
        // Captures the symbol's width and height, written with a decimal comma, and requires the
        // frame's own 30,0 × 15,0 mm after them. Plain and no-break spaces are both accepted.
        const QRegularExpressionMatch sizes =
            QRegularExpression(QStringLiteral("(\\d+,\\d)[\\s\\x{00A0}]×[\\s\\x{00A0}](\\d+,\\d)[\\s\\x{00A0}]mm.* 30,0[\\s\\x{00A0}]×[\\s\\x{00A0}]15,0[\\s\\x{00A0}]mm")).match(note);
        ASSERT_TRUE(sizes.hasMatch()) << note.toStdString();
        EXPECT_GT(sizes.captured(1).replace(u',', u'.').toDouble(), 40) << note.toStdString();
    }
}

// The frame that grows past the label's edge moves back in where the label
// has room, so only a symbol the label cannot hold is told to be cut there.
TEST(ShowBarcodeDlg, ASymbolTheLabelCannotHoldIsToldToBeCutAtItsEdge) {
    WithPrinterDpi printer(600);
    const TBarcodeLabel l7160{63.5, 38.1};
    const QString cut = QStringLiteral("Rand des Etiketts (63,5 × 38,1 mm) hinaus");
    // The frames are drawn small so that the symbol outgrows them. One centred at 62 mm and 11 mm
    // wide runs from 56.5 to 67.5 mm, past the 63.5 mm edge, yet no cut is told because the grown
    // frame fits once moved back. The 30 digits of ITF do not fit either way round. Without a
    // label just the larger size can be told.
    const struct {
        const char* what;
        TBarcodeTyp type;
        const char* text;
        float centreX, centreY, width, height, angle;
        TBarcodeLabel label;
        bool larger, cut;
    } cases[] = {
        {"EAN 13 drawn at 55 to 63 mm", btEAN13, "400638133393", 59, 19, 8, 15, 0, l7160, true, false},
        {"EAN 13 drawn across the right edge", btEAN13, "400638133393", 62, 19, 11, 6, 0, l7160, true, false},
        {"EAN 13 drawn across the bottom left corner", btEAN13, "400638133393", 2, 37, 11, 6, 0, l7160, true, false},
        {"EAN 13 turned upright across the top edge", btEAN13, "400638133393", 30, 1, 11, 6, 90, l7160, true, false},
        {"30 digits of ITF", btCode25Interleaved, "012345678901234567890123456789", 32, 19, 8, 15, 0, l7160, true, true},
        {"30 digits of ITF turned upright", btCode25Interleaved, "012345678901234567890123456789", 32, 19, 8, 15, 90,
         l7160, true, true},
        {"no label known", btCode25Interleaved, "012345678901234567890123456789", 32, 19, 8, 15, 0, {}, true, false},
        {"a short code in a wide frame", btCode128, "AB12", 32, 19, 30, 15, 0, l7160, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TZRBarcode barcode;
        BarcodeSetup setup = Symbol(c.type, c.text);
        setup.centreX = c.centreX;
        setup.centreY = c.centreY;
        setup.width = c.width;
        setup.height = c.height;
        setup.angle = c.angle;
        Apply(barcode, setup);
        QString note;
        WhenBarcodeDlgShown(
            [&](TBarcodeDlg& d) {
                // A hidden label counts as an empty note, so a text left in it cannot satisfy the
                // checks below.
                note = d.lblRahmen->isHidden() ? QString() : d.lblRahmen->text();
                if (c.cut) SaveScreenshot(d, QStringLiteral("barcode-cut-at-the-labels-edge"), true);
            },
            false);
        ShowBarcodeDlg(barcode, nullptr, c.label);
        // The two statements are checked apart: a symbol can be larger than its frame without
        // being cut at the label's edge.
        EXPECT_EQ(note.contains(QStringLiteral("mehr als sein Rahmen")), c.larger) << note.toStdString();
        EXPECT_EQ(note.contains(cut), c.cut) << note.toStdString();
    }
}
