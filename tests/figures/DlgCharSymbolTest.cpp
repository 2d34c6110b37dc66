// The symbol dialog: cell codes, the font list, the outline handed back
// (the crossed square for a character without one) and the kept settings.
#include "foundation/ZRRegIniFile.h"
#include "shapes/widgets/DlgCharSymbol.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFontDatabase>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

// Runs the symbol dialog at two levels: its static and free helpers are called directly for cell
// codes, font names and outlines, then real dialogs are driven through their widgets, key and
// mouse events and signals. The dialog tests read the choice back from result(), Outline and
// AspectRatio. The settings test also writes to the shared Settings() store before it builds its
// dialog, and what is kept there outlives that test.
TEST(DlgCharSymbol, CellsCoverTheCodes32To255) {
    struct Case { int column, row, code; };
    // The code is 32 + 8 * row + column: column 1, row 8 gives 32 + 64 + 1 = 97. Row 28 would
    // start at 256 and column 8 lies outside the grid, so both give -1.
    for (const Case c : {Case{0, 0, 32}, Case{1, 8, 97}, Case{7, 27, 255}, Case{0, 28, -1}, Case{7, 31, -1}, Case{8, 0, -1}})
        EXPECT_EQ(TDlgCharSymbol::CellCode(c.column, c.row), c.code) << c.column << "," << c.row;
}

TEST(DlgCharSymbol, FontListNamesEachFaceOnceInARowAndSorts) {
    // Two entries differ only in case and must merge into the first spelling; the serif face comes
    // first so that an unsorted result fails.
    const QStringList list = CharSymbolFontList(
        {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Sans"), QStringLiteral("dejavu sans"), QStringLiteral("Liberation Mono")});
    EXPECT_EQ(list, (QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Mono"), QStringLiteral("Liberation Serif")}));
}

TEST(DlgCharSymbol, FontListNamesAFamilyOfSeveralFoundriesOnceWithoutTheFoundry) {
    // Qt adds the foundry in brackets when several foundries supply a family of the same name.
    QStringList qualified;
    for (const QString& family : QFontDatabase::families()) {
        if (family.endsWith(QLatin1Char(']'))) qualified << family;
    }
    ASSERT_GE(qualified.size(), 2) << "the URW faces come as Type 1 and OpenType from two foundries";
    const QString name = qualified.front().left(qualified.front().indexOf(QLatin1String(" [")));
    const QStringList list = CharSymbolFontList(QFontDatabase::families());
    EXPECT_EQ(list.count(name), 1) << name.toStdString();
    for (const QString& family : list) EXPECT_FALSE(family.endsWith(QLatin1Char(']'))) << family.toStdString();
}

TEST(DlgCharSymbol, OutlineIsNormalisedWithItsRatio) {
    TKonturList outline;
    // Five points fit a square closed on its first corner, two points a single stroke across it.
    EXPECT_FLOAT_EQ(CharSymbolOutline("Liberation Sans", U' ', outline), 1.0f);
    ASSERT_EQ(outline.Count(), 3) << "a space gives the crossed square";
    EXPECT_EQ(outline.Items(0).Count(), 5);
    EXPECT_EQ(outline.Items(1).Count(), 2);

    // Both axes are stretched to 0..1, so only the returned width-to-height ratio still tells that
    // the letter is narrow.
    const float ratio = CharSymbolOutline("Liberation Sans", U'I', outline);
    ASSERT_GT(outline.Count(), 0);
    EXPECT_GT(ratio, 0.05f);
    EXPECT_LT(ratio, 0.3f) << "an I is tall and narrow";
    const TFloatRect box = outline.GetBounds();
    EXPECT_FLOAT_EQ(box.Left, 0);
    EXPECT_FLOAT_EQ(box.Right, 1);
    EXPECT_FLOAT_EQ(box.Top, 0);
    EXPECT_FLOAT_EQ(box.Bottom, 1);
}

TEST(DlgCharSymbol, MissingSavedFontFallsBackAndSettingsAreKept) {
    // Both values must be stored before the dialog is built, since its state is checked straight
    // after construction.
    Settings().WriteBool("CharSymbolDlg", "OnlySymbols", false);
    Settings().WriteString("CharSymbolDlg", "Fontname", "Keine Solche Schrift");
    {
        // The inner scope destroys the dialog before the settings are read back.
        TDlgCharSymbol dialog;
        EXPECT_FALSE(dialog.chOnlySymbols->isChecked());
        ASSERT_GT(dialog.cbFonts->count(), 1);
        EXPECT_EQ(dialog.cbFonts->currentIndex(), 0) << "the first font";
        EXPECT_EQ(dialog.GridFontName(), dialog.cbFonts->itemText(0));
        EXPECT_TRUE(dialog.PrivateFonts.isEmpty()) << "no Symbol folder beside the tests";

        const int sans = dialog.cbFonts->findText(QStringLiteral("Liberation Sans"));
        // findText gives -1 for a missing font, and selecting that index would clear the box.
        ASSERT_GE(sans, 0);
        dialog.cbFonts->setCurrentIndex(sans);
        EXPECT_EQ(dialog.GridFontName(), QStringLiteral("Liberation Sans"));
        // setCurrentCell takes the row first, CellCode the column: 32 + 4 * 8 + 1 = 65.
        dialog.dg->setCurrentCell(4, 1);  // code 65, "A"
        dialog.BtnOK->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_GT(dialog.Outline.Count(), 1) << "an A has its outer and inner contour";
        EXPECT_GT(dialog.AspectRatio, 0.8f);
    }
    EXPECT_EQ(Settings().ReadString("CharSymbolDlg", "Fontname", ""), "Liberation Sans");
    // The default is the opposite of the expected value, so a missing key fails too.
    EXPECT_FALSE(Settings().ReadBool("CharSymbolDlg", "OnlySymbols", true));
}

TEST(DlgCharSymbol, DoubleClickOnAnyRowTakesTheCharacter) {
    TDlgCharSymbol dialog;
    dialog.dg->setCurrentCell(10, 3);  // code 115, far below the first eight rows
    emit dialog.dg->cellDoubleClicked(10, 3);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_GT(dialog.Outline.Count(), 0);
}

TEST(DlgCharSymbol, TheEmptyCellsAfterCode255CannotBeChosen) {
    TDlgCharSymbol dialog;
    dialog.show();
    // Row 27 is the last with codes, so one more step down would reach an empty cell.
    dialog.dg->setCurrentCell(27, 6);  // code 254
    dialog.dg->setFocus();
    // By the keyboard: down from the last full row, and to the very end.
    for (const int key : {int(Qt::Key_Down), int(Qt::Key_Down), int(Qt::Key_PageDown), int(Qt::Key_End)}) {
        // Plain End stays in the row; with Ctrl it heads for the table's last cell.
        QKeyEvent press(QEvent::KeyPress, key, key == Qt::Key_End ? Qt::ControlModifier : Qt::NoModifier);
        QCoreApplication::sendEvent(dialog.dg, &press);
        EXPECT_GE(TDlgCharSymbol::CellCode(dialog.dg->currentColumn(), dialog.dg->currentRow()), 0) << "key " << key;
    }
    // By the mouse and by a program.
    const QRect empty = dialog.dg->visualRect(dialog.dg->model()->index(30, 2));
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(empty.center()), QPointF(dialog.dg->viewport()->mapToGlobal(empty.center())),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Item views take mouse events on their viewport, in its coordinates.
    QCoreApplication::sendEvent(dialog.dg->viewport(), &click);
    EXPECT_GE(TDlgCharSymbol::CellCode(dialog.dg->currentColumn(), dialog.dg->currentRow()), 0);
    dialog.dg->setCurrentCell(31, 7);
    EXPECT_GE(TDlgCharSymbol::CellCode(dialog.dg->currentColumn(), dialog.dg->currentRow()), 0);
    // The signal is emitted directly, so the slot itself has to turn down an empty cell.
    emit dialog.dg->cellDoubleClicked(31, 7);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}
