// The small figure dialogs: the position dialog with its proportional sizes
// and checks, the circular-text, field and text-entry dialogs, the
// directory-tree wizard, and their texts in both languages.
#include "controls/ControlsTesting.h"

#include "controls/ValidateEdit.h"
#include "document/FeldListe.h"
#include "figures/FigureDialogs.h"
#include "figures/Rechteck.h"
#include "figures/widgets/DlgDirTree.h"
#include "figures/widgets/DlgOutline.h"
#include "figures/widgets/DlgPosition.h"
#include "figures/widgets/DlgRotText.h"
#include "figures/widgets/DlgTextField.h"
#include "figures/widgets/DlgTextNeu.h"
#include "support/FigureDialogsScope.h"
#include "foundation/Localizer.h"
#include "foundation/MyMemIniFile.h"
#include "foundation/widgets/CloseQueryDialog.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace {

// The proportional tests call this before the dialog is shown and find Ratio worked out
// afterwards, so width and height have to be set by then.
void Fill(TDlgPosition& d, double cx, double cy, double w, double h, double angle) {
    d.edHori->SetValue(cx);
    d.edVert->SetValue(cy);
    d.edWidth->SetValue(w);
    d.edHeight->SetValue(h);
    d.edWinkel->SetValue(angle);
}

}  // namespace

TEST(DlgPosition, ProportionalSizesFollowEachOther) {
    TDlgPosition d;
    // 13 is 8 + 4 + 1 and 11 is 8 + 2 + 1: both enable position, size and angle, but only the 4
    // ties width and height together.
    d.SetFlags(13);
    Fill(d, 0, 0, 20, 10, 0);
    ShowActive(&d);
    EXPECT_DOUBLE_EQ(d.Ratio, 2);
    // Leaving the width field after typing a new width.
    d.edWidth->setFocus(Qt::TabFocusReason);
    // The height is worked out when the focus leaves the width: 30 / 2 = 15, with the ratio from
    // the start. Leaving the height multiplies instead: 5 * 2 = 10.
    d.edWidth->setText("30");
    d.edHeight->setFocus(Qt::TabFocusReason);
    EXPECT_DOUBLE_EQ(d.edHeight->Value(), 15);
    d.edHeight->setText("5");
    d.edWinkel->setFocus(Qt::TabFocusReason);
    EXPECT_DOUBLE_EQ(d.edWidth->Value(), 10);

    // Without the proportional flag the fields are independent.
    d.SetFlags(11);
    // SetValue moves no focus, so the exit handler is called by hand. A height still tied to the
    // width would become 40 / 2 = 20 instead of keeping its 5.
    d.edWidth->SetValue(40);
    d.edWidthExit();
    EXPECT_DOUBLE_EQ(d.edHeight->Value(), 5);
}

// Under a system locale with a decimal point, the German program shows and
// reads the decimal comma: typing 30,5 gives 30.5 mm, never 305.
TEST(DlgPosition, SizesTakeTheDecimalCommaAsTyped) {
    // A default-constructed QLocale copies the current default, which is process-wide and has to
    // be put back at the end for later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    TDlgPosition d;
    d.SetFlags(13);
    // The ratio is 23.7 / 10 = 2.37, so the height of 30.5 gives a width of 72.285, shown with two
    // decimals as 72,29.
    Fill(d, 0, 0, 23.7, 10, 0);
    ShowActive(&d);
    EXPECT_EQ(d.edWidth->text(), QStringLiteral("23,7"));
    d.edHeight->setFocus(Qt::TabFocusReason);
    d.edHeight->selectAll();
    Type(d.edHeight, QStringLiteral("30,5"));
    d.edWinkel->setFocus(Qt::TabFocusReason);
    EXPECT_DOUBLE_EQ(d.edHeight->Value(), 30.5);
    EXPECT_EQ(d.edWidth->text(), QStringLiteral("72,29"));
    QLocale::setDefault(saved);
}

TEST(DlgPosition, ZeroHeightGivesAHugeRatio) {
    TDlgPosition d;
    d.SetFlags(13);
    Fill(d, 0, 0, 20, 0, 0);
    d.show();
    // This large finite number takes the place of 20 / 0. A width of 30 then gives a height of
    // about 3e-10, which the field must hold as 0.
    EXPECT_DOUBLE_EQ(d.Ratio, 99999999999.0);
    d.edWidth->SetValue(30);
    d.edWidthExit();
    EXPECT_DOUBLE_EQ(d.edHeight->Value(), 0);
}

TEST(DlgPosition, FlagsEnableTheirGroups) {
    struct Case {
        uint8_t flags;
        bool position, size, angle;
    } cases[] = {{1, true, false, false}, {11, true, true, true}, {13, true, true, true},
                 {3, true, true, false},  {5, true, true, false}, {8, false, false, true}};
    // One dialog serves all cases, so SetFlags must also switch groups off again: 3 after 13 has
    // to disable the angle, 8 after 5 the position and the size.
    TDlgPosition d;
    for (const Case& c : cases) {
        d.SetFlags(c.flags);
        EXPECT_EQ(d.edHori->isEnabled(), c.position) << int(c.flags);
        EXPECT_EQ(d.gbSize->isEnabled(), c.size) << int(c.flags);
        EXPECT_EQ(d.edHeight->isEnabled(), c.size) << int(c.flags);
        EXPECT_EQ(d.edWinkel->isEnabled(), c.angle) << int(c.flags);
    }
}

TEST(DlgPosition, EnterMovesOnAndOkChecksTheLimits) {
    TDlgPosition d;
    d.SetFlags(11);
    Fill(d, 1, 2, 3, 4, 5);
    ShowActive(&d);
    d.edHori->setFocus(Qt::TabFocusReason);
    // Return has to act like Tab here: it takes the focus to the next field and must not set off a
    // button that closes the dialog.
    Key(d.edHori, Qt::Key_Return);
    EXPECT_TRUE(d.edVert->hasFocus());
    EXPECT_TRUE(d.isVisible());

    EXPECT_TRUE(FormCloseQuery(&d));
    const struct {
        TQDXFloatEdit* edit;
        double value;
    } outside[] = {{d.edHori, 1000.5}, {d.edVert, -2000}, {d.edWidth, 1001}, {d.edHeight, -1}, {d.edWinkel, 361}};
    for (const auto& o : outside) {
        // Putting the old value back keeps a single field out of range at a time; otherwise an
        // earlier one could throw for a later one and hide a missing check.
        const double saved = o.edit->Value();
        o.edit->SetValue(o.value);
        EXPECT_THROW(FormCloseQuery(&d), EValidation) << o.edit->objectName().toStdString();
        o.edit->SetValue(saved);
    }
    d.edWinkel->SetValue(-360);
    EXPECT_TRUE(FormCloseQuery(&d));
}

// After a refused width and its message, "Abbrechen" closes the dialog
// without checking anything; a refused entry leaves the proportional height
// alone. OK refuses it with one message: leaving the field for OK says
// nothing, OK does.
TEST(DlgPosition, CancelClosesAfterARefusedWidth) {
    TDlgPosition d;
    d.SetFlags(13);
    Fill(d, 0, 0, 20, 10, 0);
    ShowActive(&d);
    d.edWidth->setFocus(Qt::TabFocusReason);
    d.edWidth->setText(QStringLiteral("5000"));
    // The check runs inside the focus change, so the exception comes out of setFocus itself, with
    // the focus back on the width. Had the refused entry been used, the height would now be 5000 /
    // 2 = 2500.
    EXPECT_THROW(d.edHeight->setFocus(Qt::TabFocusReason), EValidation);
    EXPECT_TRUE(d.edWidth->hasFocus());
    EXPECT_EQ(d.edHeight->text(), QStringLiteral("10"));
    // Text that is no number is turned back too, but this focus change has to end without an
    // exception, since one here would fail the test.
    d.edWidth->setText(QStringLiteral("abc"));
    d.edHeight->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(d.edWidth->hasFocus());
    EXPECT_EQ(d.edHeight->text(), QStringLiteral("10"));

    d.edWidth->setText(QStringLiteral("5000"));
    EXPECT_NO_THROW(d.BtnOK->setFocus(Qt::MouseFocusReason));
    EXPECT_EQ(d.edHeight->text(), QStringLiteral("10"));
    EXPECT_THROW(d.BtnOK->click(), EValidation);
    EXPECT_TRUE(d.edWidth->hasFocus());
    EXPECT_TRUE(d.isVisible());

    EXPECT_NO_THROW(d.BtnAbbrechen->setFocus(Qt::MouseFocusReason));
    d.BtnAbbrechen->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST(DlgPosition, FigureEditsThroughTheInstalledDialog) {
    const FigureDialogsScope figureDialogs;
    TRechteck r(nullptr);
    r.SetCenterX(12.34);
    r.SetWidth(20);
    r.SetHeight(10);
    QString shownX;
    const QObject scope;  // the timers end with the test
    // The answer has to be queued before EditPosition is called, since that call blocks in the
    // modal dialog until a button closes it. The zero timer fires once the dialog's event loop
    // runs; x and ok are captured by value because the parameters are gone by then.
    auto answer = [&](const QString& x, bool ok) {
        QTimer::singleShot(0, &scope, [&shownX, x, ok] {
            auto* d = qobject_cast<TDlgPosition*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            shownX = d->edHori->text();
            d->edHori->setText(x);
            (ok ? d->BtnOK : d->BtnAbbrechen)->click();
        });
    };
    answer("-7", true);
    EXPECT_TRUE(r.EditPosition());
    EXPECT_EQ(shownX, Localizer().LanguageLocale().toString(12.3));
    EXPECT_EQ(r.CenterX, -7);
    EXPECT_EQ(r.Width, 20);
    answer("5", false);
    EXPECT_FALSE(r.EditPosition());
    EXPECT_EQ(r.CenterX, -7);
    SetPositionDialog(nullptr);
}

TEST(DlgRotText, SpacingStaysWithinItsRange) {
    TDlgRotText d;
    EXPECT_DOUBLE_EQ(d.Spacing, 1.0);
    // 4.95 and 0.15 lie 0.05 inside the ends of the range, so one click in each direction must
    // land on 5 and on 0.1 without passing them.
    d.SetSpacing(4.95);
    d.Spin1Up->click();
    EXPECT_DOUBLE_EQ(d.Spacing, 5);
    d.SetSpacing(0.15);
    d.Spin1Down->click();
    EXPECT_DOUBLE_EQ(d.Spacing, 0.1);
    EXPECT_EQ(d.panKerning->text(), QStringLiteral("0,1"));  // German, whatever the system's locale
    d.rbBottom->click();
    EXPECT_EQ(d.Style, 1);
    d.SetStyle(0);
    EXPECT_TRUE(d.rbTop->isChecked());
}

TEST(DlgTextField, ShowsAndKeepsTheValuesOfTheFields) {
    TFeldListe fields(TFeldListe::EmptyTag{});
    fields.AddField("Name", "Meier");
    fields.AddField("Ort", "K\xF6ln");
    TDlgTextField d;
    d.SetFieldList(&fields);
    ASSERT_EQ(d.lbFields->count(), 2);
    // No row has been chosen yet, so setting the list must itself select the first field.
    EXPECT_EQ(d.edData->text(), "Meier");
    d.lbFields->setCurrentRow(1);
    EXPECT_EQ(d.edData->text(), QStringLiteral("Köln"));
    d.edData->setText("Bonn");
    // The dialog is not shown and no focus moves, so the exit handler that stores the entry in
    // Values is called directly.
    d.edDataExit();
    EXPECT_EQ(d.Values[1], "Bonn");
    EXPECT_EQ(fields.Values[1], "K\xF6ln");  // the list itself stays
    emit d.lbFields->itemDoubleClicked(d.lbFields->item(1));
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.lbFields->currentRow(), 1);
}

TEST(DlgTextNeu, KeepsAtMost1024Characters) {
    TDlgTextNeu d;
    d.Memo1->setPlainText(QString(1100, 'x'));
    EXPECT_EQ(d.Memo1->toPlainText().size(), TDlgTextNeu::kMaxLength);
}

TEST(FigureDialogs, TextsInBothLanguages) {
    QTemporaryDir dir;
    TLocalizer exporter({QStringLiteral("zorbit"), QStringLiteral("/RESWRITE")});
    exporter.SetInstallQtTranslations(false);
    exporter.SetExportFileName(dir.filePath(QStringLiteral("texts.txt")));
    TDlgPosition position;
    TDlgRotText rotText;
    TDlgTextField field;
    TDlgTextNeu text;
    TDlgOutline outline(nullptr, {});
    TDlgDirTree dirTree(nullptr, {});
    const std::pair<QWidget*, QString> dialogs[] = {{&position, "TDlgPosition"},
                                                    {&rotText, "TDlgRotText"},
                                                    {&field, "TDlgTextField"},
                                                    {&text, "TDlgTextNeu"},
                                                    {&outline, "TDlgOutline"},
                                                    {&dirTree, "TDlgDirTree"}};
    for (const auto& [dialog, section] : dialogs) LocalizeFormTexts(dialog, section, exporter);
    exporter.WriteExportFile();
    TMyMemIniFile exported;
    exported.LoadFromFile(dir.filePath(QStringLiteral("texts.txt")).toStdString());
    TMyMemIniFile german, english;
    ASSERT_TRUE(Localizer().LoadLanguageResource(0, german));
    ASSERT_TRUE(Localizer().LoadLanguageResource(1, english));
    int checked = 0;
    for (const auto& [dialog, section] : dialogs) {
        for (const QString& key : exported.ReadSection(section)) {
            // Entries and the spacing are values, not words.
            if (key.endsWith(QLatin1String(".Text")) || key.startsWith(QLatin1String("panKerning"))) continue;
            // Counted so that an empty export cannot pass unnoticed: without keys the loops would
            // compare nothing.
            ++checked;
            // German must match the exported dialog texts word for word, while for English only a
            // missing or empty entry is caught.
            EXPECT_EQ(german.ReadString(section, key, {}), exported.ReadString(section, key, {}))
                << section.toStdString() << " " << key.toStdString();
            EXPECT_FALSE(english.ReadString(section, key, {}).isEmpty()) << key.toStdString();
        }
    }
    EXPECT_GT(checked, 20);

    // The language belongs to the shared Localizer(), so it goes back to 0 at the end for later
    // tests. A dialog that already exists takes the new texts through Localize.
    Localizer().SetLanguage(1);
    position.Localize();
    EXPECT_EQ(position.windowTitle(), "Element position");
    EXPECT_EQ(position.gbSize->title(), "Width and height");
    Localizer().SetLanguage(0);
}
