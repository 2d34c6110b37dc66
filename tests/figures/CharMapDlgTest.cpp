// The character table: cell codes, the enlarged character, the kept
// settings, inserting (and closing or staying open), and the rich-text
// dialog putting the chosen character in its font at the cursor.
#include "foundation/ZRRegIniFile.h"
#include "figures/widgets/DlgRTFRotText.h"
#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "shapes/widgets/CharMapDlg.h"
#include "support/LetterInk.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <regex>

namespace {

// What the insert callback last received. A code of -1 with 0 calls means nothing has arrived;
// calls grows over the whole test, while font and code hold the latest insertion only.
struct InsertedChar {
    QString font;
    int code = -1;
    int calls = 0;
};

// Press, release and the double click as the window system sends them.
void DoubleClickAt(QWidget* widget, const QPoint& at) {
    const QPointF local(at);
    // Worked out once, before any event is sent: a handler may hide the window on the double
    // click, and the last release still needs the same position.
    const QPointF global(widget->mapToGlobal(at));
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                    QEvent::MouseButtonRelease}) {
        // Qt reports the buttons held after the event, so a release of the left button carries
        // none, while a press and a double click carry the left one.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

// The settings outlive a single dialog, so the tests that open a table call this first as well as
// last; dialogs local to a test are destroyed only after its final call. The font is written as a
// kept setting, not removed: a test of the state without one has to delete the key afterwards.
void ClearCharMapSettings() {
    TZRRegIniFile& settings = Settings();
    settings.WriteInteger("CharMap", "Left", TCharMapDlg::kNoPosition);
    settings.WriteInteger("CharMap", "Top", TCharMapDlg::kNoPosition);
    settings.WriteBool("CharMap", "AutoClose", true);
    settings.WriteString("CharMap", "Font", "Wingdings");
}

}  // namespace

TEST(CharMapDlg, CellsCoverTheCodes32To255) {
    struct Case { int row, column, code; };
    // Seven rows of 32 codes, counted from 32: row 2, column 1 gives 32 + 2 * 32 + 1 = 97, and row
    // 6, column 31 gives 255. Row 7 would start at 256. Column 32 has to give -1 and not run on
    // into the next row, where 64 already stands.
    for (const Case c : {Case{0, 0, 32}, Case{2, 1, 97}, Case{6, 31, 255}, Case{7, 0, -1}, Case{0, 32, -1}, Case{-1, 0, -1}})
        EXPECT_EQ(TCharMapDlg::CellCode(c.row, c.column), c.code) << c.row << "," << c.column;
}

TEST(CharMapDlg, EnlargedCharacterKeepsItsSizeWithinBounds) {
    struct Case { QSize text, window; };
    // Width and height are held between 32 x 36 and 64 x 72; a text between these bounds gives the
    // window its own size.
    for (const Case c : {Case{{5, 10}, {32, 36}}, Case{{40, 50}, {40, 50}}, Case{{200, 200}, {64, 72}}})
        EXPECT_EQ(TCharMapHintWindow::SizeFor(c.text), c.window) << c.text.width() << "x" << c.text.height();
}

TEST(CharMapDlg, FirstUseCentresTheDefaultFontsStandInAndSettingsComeBack) {
    ClearCharMapSettings();
    // Kept beyond the block, because the last dialog of this test has to fall back to the same
    // place.
    QPoint centred;
    {
        QWidget owner;
        TCharMapDlg dialog(&owner);
        EXPECT_TRUE(dialog.cbFensterSchliessen->isChecked());
        EXPECT_EQ(dialog.GridFontName(), QStringLiteral("D050000L")) << "Wingdings is not installed here";
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // One pixel of tolerance, as the centre of a rectangle is rounded to whole pixels.
        EXPECT_LE(std::abs(dialog.geometry().center().x() - screen.center().x()), 1);
        centred = dialog.pos();

        dialog.cbFonts->setCurrentIndex(dialog.cbFonts->findText(QStringLiteral("Liberation Sans")));
        EXPECT_EQ(dialog.GridFontName(), QStringLiteral("Liberation Sans"));
        // Row 1, column 1 is code 32 + 32 + 1 = 65; row 4, column 0 is 32 + 4 * 32 = 160.
        EXPECT_EQ(dialog.grZeichen->item(1, 1)->text(), QStringLiteral("A"));
        EXPECT_EQ(dialog.grZeichen->item(4, 0)->text(), QString(QChar(0xA0))) << "code 160 in the Western set";
        // Switch and position now differ from what was written at the start, so the values read
        // back below can only come from this dialog.
        dialog.cbFensterSchliessen->setChecked(false);
        dialog.move(40, 30);
    }
    TZRRegIniFile& settings = Settings();
    // Read after the block, when the dialog is gone. The fallbacks passed here differ from the
    // expected values, so a missing key fails the test.
    EXPECT_EQ(settings.ReadString("CharMap", "Font", ""), "Liberation Sans");
    EXPECT_FALSE(settings.ReadBool("CharMap", "AutoClose", true));
    EXPECT_EQ(settings.ReadInteger("CharMap", "Left", 0), 40);
    EXPECT_EQ(settings.ReadInteger("CharMap", "Top", 0), 30);

    QWidget owner;
    TCharMapDlg again(&owner);
    EXPECT_EQ(again.GridFontName(), QStringLiteral("Liberation Sans"));
    EXPECT_FALSE(again.cbFensterSchliessen->isChecked());
    EXPECT_EQ(again.pos(), QPoint(40, 30));

    settings.WriteString("CharMap", "Font", "Keine Solche Schrift");
    // Only the left edge is put out of reach; the top still holds 30. One bad coordinate is enough
    // to centre the window again.
    settings.WriteInteger("CharMap", "Left", -90000);
    TCharMapDlg missing(&owner);
    EXPECT_EQ(missing.cbFonts->currentIndex(), 0) << "a missing font selects the first";
    EXPECT_EQ(missing.pos(), centred) << "a position off every screen is not used";
    ClearCharMapSettings();
}

// Where the settings keep no font (a new user's) and the system has no
// Wingdings, the table opens on the font of the text at the cursor, or on
// the face that draws a font this system lacks, not on a dingbat face
// standing in for Wingdings.
TEST(CharMapDlg, WithoutAKeptFontTheTableOpensOnTheTextsFont) {
    SKIP_UNLESS_ARIAL_IS_LIBERATION_SANS();
    struct Case {
        const char* textFont;
        const char* face;
    };
    const bool wingdings = QFontDatabase::families().contains(QStringLiteral("Wingdings"), Qt::CaseInsensitive);
    for (const Case c : {Case{"Liberation Serif", "Liberation Serif"}, Case{"Arial", "Liberation Sans"}}) {
        SCOPED_TRACE(c.textFont);
        ClearCharMapSettings();
        // Clearing has just stored Wingdings as the kept font, which would win over the text's
        // font, so the key has to go after that call.
        Settings().DeleteKey("CharMap", "Font");
        TDlgRTFRotText dialog;
        dialog.SetRTF(std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 ") + c.textFont + ";}}\\pard\\f0\\fs24 Post\\par}");
        // The font is taken from the text at the cursor, so the selection is dropped and the
        // cursor put at the end of the text before the button opens the table.
        dialog.rtf->Core().CancelSelection();
        dialog.rtf->Core().KeyDown(Qt::Key_End, Qt::ControlModifier);
        dialog.BtnSonderzeichen->click();
        ASSERT_NE(dialog.CharMapDlg, nullptr);
        // An installed Wingdings comes before the text's font, so both cases then expect the same
        // face.
        const QString face = wingdings ? QStringLiteral("Wingdings") : QString::fromLatin1(c.face);
        EXPECT_EQ(dialog.CharMapDlg->GridFontName(), face);
        EXPECT_EQ(dialog.CharMapDlg->cbFonts->currentText(), face);
    }
    ClearCharMapSettings();
}

TEST(CharMapDlg, InsertingHandsOverFontAndCodeAndClosesOnlyWhenAsked) {
    ClearCharMapSettings();
    QWidget owner;
    TCharMapDlg dialog(&owner);
    InsertedChar inserted;
    dialog.OnInsertChar = [&](QObject* sender, const QString& font, int code) {
        EXPECT_EQ(sender, &dialog);
        // The right side is built before the assignment, so the old count is still there to be
        // raised by one.
        inserted = {font, code, inserted.calls + 1};
    };
    dialog.show();
    dialog.grZeichen->setCurrentCell(2, 1);
    // The cell's rectangle is in viewport coordinates, and the viewport is the widget that takes
    // the table's mouse events, so the double click goes there and not to the table itself.
    const QRect cell = dialog.grZeichen->visualRect(dialog.grZeichen->model()->index(2, 1));
    DoubleClickAt(dialog.grZeichen->viewport(), cell.center());
    EXPECT_EQ(inserted.code, 97);
    EXPECT_EQ(inserted.font, QStringLiteral("D050000L"));
    EXPECT_FALSE(dialog.isVisible()) << "closes after inserting";

    dialog.show();
    dialog.cbFensterSchliessen->setChecked(false);
    dialog.grZeichen->setCurrentCell(6, 31);
    dialog.BtnEinfuegen->click();
    dialog.BtnEinfuegen->click();
    EXPECT_EQ(inserted.code, 255);
    // One from the double click and two from the button, which also shows that the double click
    // inserted just once.
    EXPECT_EQ(inserted.calls, 3);
    EXPECT_TRUE(dialog.isVisible()) << "stays open with the switch cleared";
    dialog.BtnSchliessen->click();
    EXPECT_FALSE(dialog.isVisible());
    ClearCharMapSettings();
}

TEST(CharMapDlg, EnlargedCharacterFollowsTheCurrentCellAndHidesWithTheWindow) {
    ClearCharMapSettings();
    QWidget owner;
    TCharMapDlg dialog(&owner);
    dialog.cbFonts->setCurrentIndex(dialog.cbFonts->findText(QStringLiteral("Liberation Sans")));
    dialog.grZeichen->setCurrentCell(1, 1);
    EXPECT_FALSE(dialog.HintWindow->isVisible()) << "nothing while the table is hidden";

    dialog.show();
    dialog.grZeichen->setCurrentCell(2, 1);
    ASSERT_TRUE(dialog.HintWindow->isVisible());
    EXPECT_EQ(dialog.HintWindow->Text(), QStringLiteral("a"));
    const QRect cell = dialog.grZeichen->visualRect(dialog.grZeichen->model()->index(2, 1));
    const QPoint centre = dialog.grZeichen->viewport()->mapToGlobal(cell.center());
    // Both centres are rounded to whole pixels, which can put them one pixel apart in each
    // direction.
    EXPECT_LE((dialog.HintWindow->geometry().center() - centre).manhattanLength(), 2);
    EXPECT_GE(dialog.HintWindow->width(), 32);
    // The enlarged character lies over its cell, so clicks have to pass through it to reach the
    // table.
    EXPECT_TRUE(dialog.HintWindow->testAttribute(Qt::WA_TransparentForMouseEvents));

    dialog.move(dialog.pos() + QPoint(25, 15));
    QApplication::processEvents();
    EXPECT_LE((dialog.HintWindow->geometry().center() - (centre + QPoint(25, 15))).manhattanLength(), 2)
        << "moves with the window";

    dialog.hide();
    EXPECT_FALSE(dialog.HintWindow->isVisible());
    ClearCharMapSettings();
}

TEST(CharMapDlg, SwitchingToAnotherProgramHidesTheEnlargedCharacterUntilComingBack) {
    ClearCharMapSettings();
    QWidget owner;
    TCharMapDlg dialog(&owner);
    dialog.show();
    dialog.activateWindow();
    dialog.grZeichen->setFocus();
    QApplication::processEvents();
    // The enlarged character depends on the table having the focus, which a widget gets only in an
    // active window.
    if (!dialog.isActiveWindow()) GTEST_SKIP() << "this platform does not activate windows";
    dialog.grZeichen->setCurrentCell(3, 4);
    ASSERT_TRUE(dialog.HintWindow->isVisible());

    // The signal is sent by hand in place of a real switch. The table keeps its focus meanwhile,
    // so coming back can show the same cell again.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(dialog.HintWindow->isVisible());
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(dialog.HintWindow->isVisible());
    EXPECT_EQ(dialog.HintWindow->Text(), dialog.grZeichen->item(3, 4)->text());

    dialog.cbFonts->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(dialog.HintWindow->isVisible()) << "the table lost the focus";
    // Becoming active is not enough by itself: the focus is now in the font list, so the character
    // stays hidden.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(dialog.HintWindow->isVisible()) << "only for the table with the focus";
    ClearCharMapSettings();
}

TEST(CharMapDlg, RichTextDialogInsertsTheCharacterInItsFontAndKeepsTheTypingFont) {
    ClearCharMapSettings();
    TDlgRTFRotText dialog;
    dialog.SetRTF("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs24 Post\\par}");
    TRtEditorCore& editor = dialog.rtf->Core();
    editor.CancelSelection();
    editor.KeyDown(Qt::Key_End, Qt::ControlModifier);

    dialog.BtnSonderzeichen->click();
    ASSERT_NE(dialog.CharMapDlg, nullptr);
    EXPECT_TRUE(dialog.CharMapDlg->isVisible());
    TCharMapDlg* table = dialog.CharMapDlg;
    dialog.BtnSonderzeichen->click();
    EXPECT_EQ(dialog.CharMapDlg, table) << "the same table comes back";

    // Row 2, column 9 is code 32 + 2 * 32 + 9 = 105.
    table->grZeichen->setCurrentCell(2, 9);  // 'i': a hand pointing in the dingbats
    table->BtnEinfuegen->click();
    // Typed straight after the insertion, to show which font the cursor is left with.
    editor.InsertText("x");
    const std::string rtf = dialog.GetRTF();
    EXPECT_TRUE(std::regex_search(rtf, std::regex(R"(\{\\f1[^ ;]* D050000L;\})"))) << rtf;
    // The character stands in the new font f1, and the typed x follows after a reset to f0, the
    // font the text began with. The loose parts of the pattern let other formatting words stand
    // between.
    EXPECT_TRUE(std::regex_search(rtf, std::regex(R"(\\f1[^ ]* i\{\}\\plain\\f0[^ ]* x)"))) << "the typing font stays Arial: " << rtf;
    ClearCharMapSettings();
}
