/*
 * Checks the counter figure from the formatting of one number through print runs and stored
 * records to its settings dialog. Most tests set the fields of a counter, let it make its text and
 * compare that text with the number expected. A print run follows a fixed order: the job begins,
 * each label is announced, read and finished, and the job ends as completed or aborted, which
 * decides whether the start value moves on. The dialog is either replaced by a callback that edits
 * the values or driven for real through its fields and buttons. The replaced dialog and the chosen
 * language outlive a test, so the tests that change them set them back.
 */
#include "FigureTestSupport.h"

#include "figures/ContentFigureRecords.h"
#include "figures/TextDialogs.h"
#include "figures/Zaehlerfeld.h"
#include "figures/widgets/ZaehlerfeldDlg.h"
#include "controls/ControlsTesting.h"
#include "controls/ValidateEdit.h"
#include "foundation/Localizer.h"
#include "../support/Screenshot.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include "support/FigureDialogsScope.h"
#include "support/FigureFakes.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

TEST(FormatCounter, PadsToTheDigitsAndTakesPrefixAndPostfixLiterally) {
    struct Case {
        int32_t value;
        const char* prefix;
        const char* postfix;
        int32_t digits;
        const char* expected;
    };
    // The digits are a least width, without the sign: 7 in three digits is 007, -5 is -005, and
    // 123 in two stays whole. A negative width pads nothing. The percent signs would go wrong if
    // prefix or postfix were ever used as a format string, and INT_MIN has no positive counterpart
    // in 32 bits, so taking its sign off by negating it would overflow.
    const Case cases[] = {
        {7, "", "", 0, "7"},
        {0, "", "", 0, "0"},
        {7, "", "", 3, "007"},
        {123, "", "", 2, "123"},
        {1, "Nr. ", "/A", 3, "Nr. 001/A"},
        {-5, "", "", 3, "-005"},
        {42, "100%s ", "%d", 2, "100%s 42%d"},
        {INT_MIN, "", "", 0, "-2147483648"},
        {9, "", "", -4, "9"},
        {9, "", "", 1000000, "00000000000000000009"},  // at most 20 digits
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCounter(c.value, c.prefix, c.postfix, c.digits), c.expected) << c.expected;
}

TEST(Zaehlerfeld, APrintRunCountsAndKeepsOrRestoresItsStartValue) {
    FakeMMWindow view;
    FakeChild child(view);
    struct Case {
        bool updateAfterPrint;
        bool aborted;
        int32_t after;
        bool modified;
    };
    // Three labels from 5 in steps of 2 print 5, 7 and 9. A completed run that updates keeps 11,
    // the number the next label would get, and marks the document as modified; an aborted run, or
    // one without the update, goes back to 5 and leaves the mark alone.
    const Case cases[] = {{true, false, 11, true}, {true, true, 5, false}, {false, false, 5, false}};
    for (const Case& c : cases) {
        TZaehlerfeld counter(&child);
        counter.Counter = 5;
        counter.Increment = 2;
        counter.Digits = 0;
        counter.UpdateAfterPrint = c.updateAfterPrint;
        counter.FormatText();
        // Cleared after the setup, so that the mark checked at the end tells of the print run
        // alone.
        child.modified = false;
        std::vector<std::string> printed;
        counter.BeginPrintJob();
        for (int label = 0; label < 3; ++label) {
            counter.BeforePrintLabel();
            // Read between the two calls, as the label would show it. The counter steps on only
            // after a label, which is why the first one bears the start value itself.
            printed.push_back(counter.PlainText());
            counter.AfterPrintLabel();
        }
        EXPECT_FALSE(counter.ReachedCountLimit());
        counter.EndPrintJob(c.aborted);
        EXPECT_EQ(printed, (std::vector<std::string>{"5", "7", "9"}));
        EXPECT_EQ(counter.Counter, c.after);
        // The text has to follow the counter back or on; otherwise the figure would go on showing
        // the number of the last label.
        EXPECT_EQ(counter.PlainText(), std::to_string(c.after));
        EXPECT_EQ(child.modified, c.modified);
    }
}

// A counter never wraps: at the end of its range, counting up or down, it
// keeps its last number and tells the print engine, which prints no further
// label; the job, completed or not, leaves the start value as it was.
TEST(Zaehlerfeld, ACounterAtTheEndOfItsRangeStopsAndKeepsItsStartValue) {
    FakeMMWindow view;
    FakeChild child(view);
    struct Case {
        int32_t start, increment;
        std::vector<std::string> printed;
    };
    // A run ends when the next step would leave the range, not when the last number of the range
    // is reached: from INT_MAX - 3 in steps of 2 it prints 2147483644 and 2147483646, and
    // 2147483648 no longer fits. The last two rows have a step so large that only the start value
    // is printed.
    const Case cases[] = {
        {INT_MAX - 1, 1, {"2147483646", "2147483647"}},
        {INT_MIN + 1, -1, {"-2147483647", "-2147483648"}},
        {INT_MAX - 3, 2, {"2147483644", "2147483646"}},
        {INT_MAX, INT_MAX, {"2147483647"}},
        {INT_MIN, INT_MIN, {"-2147483648"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        TZaehlerfeld counter(&child);
        counter.Counter = c.start;
        counter.Increment = c.increment;
        counter.Digits = 0;
        counter.FormatText();
        child.modified = false;
        std::vector<std::string> printed;
        counter.BeginPrintJob();
        // The limit is asked for before each label. The bound of 5 is more than any row prints, so
        // a counter that never reports its limit fails the comparison instead of looping forever.
        for (int label = 0; label < 5 && !counter.ReachedCountLimit(); ++label) {
            counter.BeforePrintLabel();
            printed.push_back(counter.PlainText());
            counter.AfterPrintLabel();
        }
        EXPECT_EQ(printed, c.printed);
        EXPECT_TRUE(counter.ReachedCountLimit());
        counter.EndPrintJob(false);
        EXPECT_EQ(counter.Counter, c.start);
        EXPECT_EQ(counter.PlainText(), std::to_string(c.start));
        EXPECT_FALSE(child.modified);
        EXPECT_FALSE(counter.ReachedCountLimit());  // the next job starts afresh
    }
    // The next value is the plain sum if it fits into 32 bits, and none otherwise. INT_MIN +
    // INT_MAX is -1: a huge step is fine as long as the sum stays in range.
    EXPECT_EQ(NextCounterValue(INT_MAX - 1, 1), std::optional<int32_t>(INT_MAX));
    EXPECT_EQ(NextCounterValue(INT_MAX, 1), std::nullopt);
    EXPECT_EQ(NextCounterValue(INT_MIN, -1), std::nullopt);
    EXPECT_EQ(NextCounterValue(INT_MIN, INT_MAX), std::optional<int32_t>(-1));
}

TEST(Zaehlerfeld, NewCounterRecordAndCopyKeepSettingsAndAttributes) {
    TZaehlerfeld counter(nullptr);
    // Until it has a place on the label the counter shows a caption instead of a number; \xE4 is
    // "ä" in Windows-1252.
    EXPECT_EQ(counter.PlainText(), "Z\xE4hlerfeld");
    SetGeometry(counter, 30, 20, 40, 10);
    EXPECT_EQ(counter.PlainText(), "01");
    // Braces and backslash are control characters in RTF, so this prefix survives only if it is
    // escaped on the way into the stored text and read back the same way.
    counter.Prefix = "Nr. {x}\\";
    counter.Counter = 7;
    counter.Digits = 3;
    counter.FormatText();
    counter.SetFontName("Liberation Serif");
    counter.SetFontSize(18);
    counter.SetFontStyle(fsBold, 0);
    // Colours are 0xBBGGRR, so this is red.
    counter.SetFontColor(0x0000FF);
    counter.SetAlignment(0, 2);
    EXPECT_EQ(counter.PlainText(), "Nr. {x}\\007");
    const std::vector<uint8_t> bytes = ElementBytes(counter);
    // The first byte of an element names its kind; the reader below gets only the bytes and has to
    // come back with a counter.
    EXPECT_EQ(bytes[0], ecZaehlerfeld);
    const std::unique_ptr<TFigure> read = ReadElementBytes(bytes);
    auto* again = dynamic_cast<TZaehlerfeld*>(read.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->PlainText(), "Nr. {x}\\007");
    EXPECT_EQ(again->Properties.FontName, "Liberation Serif");
    EXPECT_EQ(again->Properties.Size, 18);
    EXPECT_EQ(again->Properties.Style, 1);  // bold
    EXPECT_EQ(again->Properties.Color, 0x0000FF);
    // Writing the figure that was read gives the same bytes again, which also catches a setting
    // lost on the way that none of the checks above looks at.
    EXPECT_EQ(ElementBytes(*again), bytes);
    const std::unique_ptr<TFigure> copy = counter.Clone();
    EXPECT_EQ(SnapshotBytes(*copy), SnapshotBytes(counter));
    EXPECT_FALSE(counter.SetFontColor(kNoColorAlt));
}

// Counters stored before they were rich-text boxes hold a one-run RTF of
// their own making: its look carries over to the numbers made anew. An
// undone font change takes the look back with the text, so the next number
// is not made in the undone font.
TEST(Zaehlerfeld, TheLookComesFromTheStoredTextAndFollowsAnUndo) {
    TZaehlerfeld counter(nullptr);
    SetGeometry(counter, 30, 20, 40, 10);
    counter.Digits = 3;
    counter.Counter = 7;
    // The stored text "Nr. 7" disagrees with the fields on purpose: they have no prefix and three
    // digits. Reading gives "007", so the number comes from the fields and only the look from the
    // RTF. \fs36 counts half points and means 18 points; \cf1 is the first colour after the empty
    // default entry, here blue.
    counter.SetRTF("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Liberation Serif;}}{\\colortbl ;"
                   "\\red0\\green0\\blue255;}\\pard\\f0\\fs36\\cf1\\b Nr. 7\\par}");
    const std::unique_ptr<TFigure> read = ReadElementBytes(ElementBytes(counter));
    auto* older = dynamic_cast<TZaehlerfeld*>(read.get());
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(older->PlainText(), "007");
    EXPECT_EQ(older->Properties.FontName, "Liberation Serif");
    EXPECT_EQ(older->Properties.Size, 18);
    EXPECT_EQ(older->Properties.Style, 1);
    EXPECT_EQ(older->Properties.Color, 0xFF0000);  // blue in 0xBBGGRR
    EXPECT_NE(older->RTF.find("007"), std::string::npos);

    const std::vector<uint8_t> before = SnapshotBytes(*older);
    // Changes both the text and the properties after the snapshot, so loading it has to bring back
    // both.
    older->SetFontSize(30);
    LoadSnapshot(*older, before);
    EXPECT_EQ(older->Properties.Size, 18);
    // Makes the text of the next number from the properties. Had the undo restored the RTF alone,
    // this text would come out in 30 points.
    older->AfterPrintLabel();
    EXPECT_EQ(older->Properties.Size, 18);
    EXPECT_NE(older->RTF.find("\\fs36"), std::string::npos);
}

TEST(Zaehlerfeld, StoredDigitsOutOfRangeAreClamped) {
    TZaehlerfeld counter(nullptr);
    counter.Digits = 3;
    // The record is made by the real writer and then patched at its end, since the test wants a
    // number of digits that it does not get by way of the dialog.
    std::vector<uint8_t> bytes = ElementBytes(counter);
    // The counter record ends: Integer Digits (tag 3 and 4 bytes... as written), Boolean.
    TMemoryStream tail;
    TEtikettFiler w;
    w.Stream = &tail;
    w.WriteTaggedInteger(3);
    w.WriteTaggedBoolean(true);
    const std::vector<uint8_t> end = tail.Bytes();
    // Makes sure that the record really ends with these two values; if a field is ever added
    // behind them, the test stops here instead of patching the wrong bytes.
    ASSERT_TRUE(std::equal(end.begin(), end.end(), bytes.end() - static_cast<ptrdiff_t>(end.size())));
    TMemoryStream patched;
    TEtikettFiler p;
    p.Stream = &patched;
    p.WriteTaggedInteger(1000000000);
    const std::vector<uint8_t> huge = patched.Bytes();
    // Two bytes less for the boolean: the new number must be exactly as long as the one it
    // replaces, or the copy would reach into the boolean or leave old bytes in between.
    ASSERT_EQ(huge.size(), end.size() - 2);
    std::copy(huge.begin(), huge.end(), bytes.end() - static_cast<ptrdiff_t>(end.size()));
    const std::unique_ptr<TFigure> read = ReadElementBytes(bytes);
    auto* counter2 = dynamic_cast<TZaehlerfeld*>(read.get());
    ASSERT_NE(counter2, nullptr);
    // A number of digits out of range does not make the record unreadable: the counter loads with
    // the largest number allowed.
    EXPECT_EQ(counter2->Digits, TZaehlerfeld::kMaxDigits);
    EXPECT_EQ(counter2->PlainText().size(), 20u);
}

TEST(Zaehlerfeld, TheDialogEditsTheSettingsAndCancelKeepsThem) {
    TZaehlerfeld counter(nullptr);
    // Stands in for the dialog: it gets the counter's values to edit, and its answer says whether
    // they are to be taken, as OK or "Abbrechen" would.
    SetCounterDialog([](TCounterValues& v) {
        EXPECT_EQ(v.Counter, 1);
        v.Counter = 5;
        // More than the dialog itself lets through, so the counter has to limit the number on its
        // own when it takes the values over.
        v.Digits = 99;
        v.UpdateAfterPrint = false;
        return true;
    });
    EXPECT_TRUE(counter.EditCounter());
    EXPECT_EQ(counter.Counter, 5);
    EXPECT_EQ(counter.Digits, TZaehlerfeld::kMaxDigits);
    EXPECT_FALSE(counter.UpdateAfterPrint);
    SetCounterDialog([](TCounterValues& v) {
        // Changed but then declined: the callback edits a set of values apart from the counter,
        // which keeps its 5.
        v.Counter = 77;
        return false;
    });
    EXPECT_FALSE(counter.EditCounter());
    EXPECT_EQ(counter.Counter, 5);
    SetCounterDialog(nullptr);
}

TEST(Zaehlerfeld, TheDialogPreviewsFiveNumbersAndHidesPrefixPostfixAndIncrement) {
    TZaehlerfeldDlg dialog;
    dialog.edStartwert->SetValue(1);
    dialog.edInkrement->SetValue(1);
    dialog.edStellenzahl->SetValue(2);
    EXPECT_EQ(dialog.meVorschau->toPlainText(), QStringLiteral("01\n02\n03\n04\n05"));
    // The numbers end where the print would, with a note.
    dialog.edPrefix->setText(QStringLiteral("Nr. "));
    // One below the largest number, so of the five lines only two can be filled; the note follows
    // in the third.
    dialog.edStartwert->SetValue(2147483646);
    dialog.edStellenzahl->SetValue(0);
    EXPECT_EQ(dialog.meVorschau->toPlainText(),
              QStringLiteral("Nr. 2147483646\nNr. 2147483647\n") + LocalizedText("IDS_COUNTERPREVIEWLIMIT"));
    // A start value or number of digits it cannot read gives a note, no numbers.
    const struct {
        TQDXIntegerEdit* field;
        const char* typed;
        const char* note;
    } unreadable[] = {{dialog.edStartwert, "", "IDS_COUNTERSTARTUNREADABLE"},
                      {dialog.edStartwert, "-", "IDS_COUNTERSTARTUNREADABLE"},
                      {dialog.edStartwert, "99999999999", "IDS_COUNTERSTARTUNREADABLE"},
                      {dialog.edStellenzahl, "", "IDS_COUNTERDIGITSUNREADABLE"},
                      {dialog.edStellenzahl, "50", "IDS_COUNTERDIGITSUNREADABLE"}};
    for (const auto& u : unreadable) {
        SCOPED_TRACE(u.typed);
        // Each row spoils one field and puts it back, so that the next row finds only its own
        // field unreadable.
        const QString kept = u.field->text();
        u.field->setText(QString::fromLatin1(u.typed));
        EXPECT_EQ(dialog.meVorschau->toPlainText(),
                  LocalizedFormat(u.note, {u.field->LowerLimit(), u.field->UpperLimit()}));
        u.field->setText(kept);
    }
    // Asks for isHidden, not isVisible: the dialog is never shown here, so none of its fields
    // would count as visible. The hidden fields still work, as the prefix in the preview above
    // shows.
    EXPECT_TRUE(dialog.edPrefix->isHidden());
    EXPECT_TRUE(dialog.edInkrement->isHidden());
    EXPECT_FALSE(dialog.edStellenzahl->isHidden());
    dialog.edPrefix->clear();
    dialog.edStartwert->SetValue(1);
    dialog.edStellenzahl->SetValue(3);
    SaveScreenshot(dialog, QStringLiteral("counter-dialog"));
}

// OK takes no start value and no number of digits it cannot read or that
// lies beyond its limits: the dialog stays open, and after "Abbrechen" the
// counter is as it was, also when the dialog is opened again.
TEST(Zaehlerfeld, TheDialogsOkTakesNoNumberItCannotRead) {
    const FigureDialogsScope dialogs;
    TZaehlerfeld counter(nullptr);
    counter.Counter = 5;
    counter.Digits = 3;
    const struct {
        const char* field;
        // Covers an empty entry, a lone sign, a number beyond 32 bits, a decimal comma and numbers
        // of digits on both sides of the range, with 21 just past the largest. The increment is
        // hidden but is checked all the same.
        const char* typed;
    } refused[] = {{"edStartwert", ""},  {"edStartwert", "-"},   {"edStartwert", "99999999999"},
                   {"edStartwert", "1,5"}, {"edStellenzahl", "50"}, {"edStellenzahl", "-3"},
                   {"edStellenzahl", "21"}, {"edInkrement", "--"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(std::string(r.field) + " " + r.typed);
        // Handed over before EditCounter is called, because that call returns only once the dialog
        // is closed.
        WhenShown<TZaehlerfeldDlg>([&r](TZaehlerfeldDlg& dialog) {
            auto* field = dialog.findChild<TQDXIntegerEdit*>(QString::fromLatin1(r.field));
            field->setText(QString::fromLatin1(r.typed));
            ClickButton(&dialog, "BtnOK");
            // Still visible after OK means that the entry was refused. Only "Abbrechen" then
            // closes the dialog; without it EditCounter would not return.
            EXPECT_TRUE(dialog.isVisible());
            ClickButton(&dialog, "BtnAbbrechen");
        });
        EXPECT_FALSE(counter.EditCounter());
        EXPECT_EQ(counter.Counter, 5);
        EXPECT_EQ(counter.Increment, 1);
        EXPECT_EQ(counter.Digits, 3);
    }
    WhenShown<TZaehlerfeldDlg>([](TZaehlerfeldDlg& dialog) {
        // The dialog opens with the counter's own value, not with an entry refused before.
        EXPECT_EQ(dialog.edStartwert->text(), QStringLiteral("5"));
        // The largest number of digits that OK accepts, next to the refused 21.
        dialog.edStellenzahl->setText(QStringLiteral("20"));
        ClickButton(&dialog, "BtnOK");
    });
    EXPECT_TRUE(counter.EditCounter());
    EXPECT_EQ(counter.Digits, 20);
}

// A start value left empty is named in every language without an empty
// place where the entry would stand (no double blank, no "()").
TEST(Zaehlerfeld, AnEmptyStartValueIsNamedInEveryLanguageWithoutAGapForTheEntry) {
    const FigureDialogsScope dialogs;
    TZaehlerfeld counter(nullptr);
    for (int language = 0; language < kLanguageCount; ++language) {
        Localizer().SetLanguage(language);
        SCOPED_TRACE(LangDataTable[static_cast<size_t>(language)].code);
        WhenShown<TZaehlerfeldDlg>([](TZaehlerfeldDlg& dialog) {
            dialog.edStartwert->setText(QString());
            // Drops the note of the language before, so that the one read below comes from this
            // click.
            ClearNote();
            ClickButton(&dialog, "BtnOK");
            const QString note = NoteGiven();
            // The caption has a "&" for its shortcut key and a colon, which the note does not
            // repeat; without them the bare name can be looked for in the note.
            const QString field = dialog.Label9->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
            EXPECT_TRUE(note.contains(field)) << note.toStdString();
            // A blank at either end would be the trace of an entry left out there.
            EXPECT_EQ(note, note.trimmed()) << note.toStdString();
            for (const char* gap : {"  ", "()", "''", "\"\""})
                EXPECT_FALSE(note.contains(QLatin1String(gap))) << note.toStdString();
            ClickButton(&dialog, "BtnAbbrechen");
        });
        EXPECT_FALSE(counter.EditCounter());
    }
    // The language holds for the whole program, so later tests need the first one back.
    Localizer().SetLanguage(0);
}
