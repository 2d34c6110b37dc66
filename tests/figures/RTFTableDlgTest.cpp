// The table dialog and its grid: typing into cells and moving between them
// with the arrows and Tab, formats on selected cells, the table undo list
// beside the editor's own undo, inserting and deleting columns and rows,
// row heights and the window placement.
#include "controls/QDXTBComboBox.h"
#include "figures/widgets/RTFDrawGrid.h"
#include "figures/widgets/RTFTableDlg.h"
#include "foundation/ZRRegIniFile.h"
#include "foundation/Localizer.h"
#include "richtext/editor/widgets/RtLettersLeftOutNote.h"
#include "RTFTestSupport.h"
#include "foundation/Codepage1252.h"
#include "support/CtrlKey.h"
#include "support/EditorMouse.h"
#include "support/FormTexts.h"
#include "support/PreeditPixels.h"
#include "support/WaitFor.h"
#include "support/Screenshot.h"

#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QDropEvent>
#include <QtGui/QImage>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

std::string PlainText(const std::string& rtf) {
    TRtEditorCore core;
    core.SetTextLoadFormat("RTF");
    core.SetTextSaveFormat("ANSI");
    if (!rtf.empty()) core.SetText(rtf);
    return core.GetText().c_str();
}

bool IsBold(const std::string& rtf) {
    TRtEditorCore core;
    TRtSetModeControl attributes(core);
    core.SetTextLoadFormat("RTF");
    if (!rtf.empty()) core.SetText(rtf);
    core.KeyDown(Qt::Key_Home, Qt::ControlModifier);
    core.UpdateInsertAttr();
    return attributes.GetStyle() & afsBold;
}

class RTFTableDlgTest : public ::testing::Test {
protected:
    void Open(int cols = 3, int rows = 3) {
        dlg.Data.SetColCount(cols);
        dlg.Data.SetRowCount(rows);
        dlg.show();
        QApplication::processEvents();
        ASSERT_NE(dlg.Editor, nullptr) << "the dialog opens with the first cell in edit";
    }
    // Keys go where the user's keys go: to the editor while a cell is edited.
    QWidget* KeyTarget() const { return dlg.Grid->EditorMode() ? static_cast<QWidget*>(dlg.Editor) : dlg.Grid; }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(KeyTarget(), &press);
    }
    void Type(const char* text) {
        for (const char* c = text; *c; ++c) Key(QChar(*c).toUpper().unicode(), Qt::NoModifier, QString(QChar(*c)));
    }
    QPoint Cell() const { return {dlg.Grid->Col(), dlg.Grid->Row()}; }
    std::string Cell(int col, int row) const { return PlainText(dlg.Data.GetCellText(col, row)); }

    TRTFTableDlg dlg;
};

}  // namespace

TEST_F(RTFTableDlgTest, TypingMovesThroughTheCellsAndOkKeepsTheTexts) {
    Open();
    ASSERT_TRUE(dlg.Grid->EditorMode());
    Type("Ware");
    Key(Qt::Key_Tab);
    EXPECT_EQ(Cell(), QPoint(1, 0));
    EXPECT_EQ(Cell(0, 0), "Ware") << "leaving the cell stores its text";
    Key(Qt::Key_Right);
    EXPECT_EQ(Cell(), QPoint(2, 0)) << "right in an empty cell goes straight on";

    dlg.Grid->SetCurrent(0, 1);
    Type("ab");
    Key(Qt::Key_Home);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    EXPECT_EQ(Cell(), QPoint(0, 1)) << "the arrow moves the caret inside the text first";
    Key(Qt::Key_Right);
    EXPECT_EQ(Cell(), QPoint(1, 1)) << "at the text's end the next cell";
    Key(Qt::Key_Left);
    EXPECT_EQ(Cell(), QPoint(0, 1));

    dlg.Grid->SetCurrent(2, 2);
    Type("x");
    Key(Qt::Key_Return);
    Type("y");
    Key(Qt::Key_Down);
    EXPECT_EQ(Cell(), QPoint(2, 2)) << "down on the last line of the last row stays";
    Key(Qt::Key_Tab);
    EXPECT_EQ(Cell(), QPoint(0, 3)) << "Tab in the last cell appends a row";
    ASSERT_EQ(dlg.Data.RowCount(), 4);
    EXPECT_FLOAT_EQ(dlg.Data.RowHeight(3), dlg.Data.RowHeight(2));
    EXPECT_EQ(Cell(2, 2), "x\r\ny") << "Enter starts a paragraph in the cell";

    dlg.Grid->OnWantAddRow = nullptr;
    dlg.Grid->SetCurrent(2, 3);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Cell(), QPoint(0, 0)) << "without a taker Tab wraps to the first cell";
    EXPECT_THROW(dlg.Grid->SetCurrent(3, 0), EInvalidGridOperation);

    dlg.Grid->SetColWidth(1, 140);
    dlg.accept();
    EXPECT_EQ(Cell(0, 0), "Ware");
    EXPECT_EQ(dlg.Data.GetDialogColWidth(1), 140);
    EXPECT_EQ(dlg.Data.GetDialogColWidth(0), 100) << "a table never laid out opens with the default width";
}

TEST_F(RTFTableDlgTest, OneClickEditsACellAndAHeaderClickSelectsItsRow) {
    Open(3, 4);
    const auto click = [](QWidget* target, const QPoint& at) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        }
    };
    const QRect cell = dlg.Grid->visualRect(dlg.Grid->model()->index(2, 1));
    click(dlg.Grid->viewport(), cell.center());
    EXPECT_EQ(Cell(), QPoint(1, 2));
    EXPECT_TRUE(dlg.Grid->EditorMode());
    EXPECT_TRUE(dlg.Editor->isVisible());
    EXPECT_TRUE(dlg.BtnKopieren->isEnabled()) << "the clipboard buttons work in the editor";

    QHeaderView* rows = dlg.Grid->verticalHeader();
    click(rows->viewport(), QPoint(rows->width() / 2, rows->sectionViewportPosition(3) + 5));
    EXPECT_FALSE(dlg.Grid->EditorMode());
    EXPECT_FALSE(dlg.Editor->isVisible());
    EXPECT_EQ(dlg.Grid->Selection(), QRect(QPoint(0, 3), QPoint(2, 3)));
    EXPECT_FALSE(dlg.BtnKopieren->isEnabled());
}

// The cell's text fills the cell: no scroll bar of the editor covers it.
TEST_F(RTFTableDlgTest, TheCellEditorShowsNoScrollBars) {
    Open();
    Type("Ware");
    QApplication::processEvents();
    EXPECT_FALSE(dlg.Editor->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(dlg.Editor->verticalScrollBar()->isVisible());
}

TEST_F(RTFTableDlgTest, FormatsOnSelectedCellsAndTheUndoLists) {
    Open();
    Type("A");
    dlg.Grid->SetCurrent(1, 0);
    Type("B");
    dlg.Grid->SetCurrent(2, 0);
    Type("C");
    const size_t typed = dlg.UndoList.size();

    // In edit mode Ctrl+Z undoes the typing, then the table snapshot.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(dlg.UndoList.size(), typed) << "the editor undid its own typing";
    EXPECT_EQ(PlainText(dlg.Editor->GetText()), "");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(dlg.UndoList.size(), typed - 1);
    EXPECT_EQ(Cell(1, 0), "") << "the snapshot before B was typed";
    dlg.Grid->SetCurrent(1, 0);
    Type("B");
    dlg.Grid->SetCurrent(2, 0);
    Type("C");

    // Bold on the selected header row: one snapshot, one undo.
    dlg.Grid->SelectRows(0, 0);
    EXPECT_FALSE(dlg.Grid->EditorMode());
    const size_t before = dlg.UndoList.size();
    dlg.BtnFett->click();
    EXPECT_EQ(dlg.UndoList.size(), before + 1);
    for (int col = 0; col < 3; ++col) EXPECT_TRUE(IsBold(dlg.Data.GetCellText(col, 0))) << col;
    EXPECT_EQ(dlg.Data.GetCellText(0, 1), "") << "an unselected cell keeps its text";
    dlg.BtnUndo->click();
    for (int col = 0; col < 3; ++col) EXPECT_FALSE(IsBold(dlg.Data.GetCellText(col, 0))) << col;
    EXPECT_EQ(Cell(0, 0), "A");

    // Delete empties the selected cells; undo brings them back, and the
    // next change is undoable again.
    dlg.Grid->SelectRows(0, 0);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Cell(0, 0), "");
    EXPECT_EQ(Cell(2, 0), "");
    dlg.UndoTable();
    EXPECT_EQ(Cell(2, 0), "C");
    const size_t after = dlg.UndoList.size();
    dlg.Grid->SelectColumns(2, 2);
    dlg.BtnKursiv->click();
    EXPECT_EQ(dlg.UndoList.size(), after + 1);

    // A size typed and sent with Return, one the list shows and one it
    // lacks: one snapshot each.
    for (const char* typed : {"24", "25"}) {
        SCOPED_TRACE(typed);
        const size_t sized = dlg.UndoList.size();
        dlg.cbSize->setFocus();
        dlg.cbSize->setEditText(QString::fromLatin1(typed));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(dlg.cbSize->lineEdit(), &enter);
        EXPECT_EQ(dlg.UndoList.size(), sized + 1);
    }
}

TEST_F(RTFTableDlgTest, ColumnsAndRowsAreInsertedAndDeletedWhereAsked) {
    Open(3, 5);
    dlg.Grid->SetCurrent(0, 1);
    Type("r1");
    dlg.Grid->SetCurrent(0, 2);
    dlg.BtnZeileUnten->click();
    EXPECT_EQ(dlg.Data.RowCount(), 6);
    EXPECT_EQ(dlg.Grid->RowCount(), 6);
    EXPECT_EQ(Cell(0, 1), "r1") << "the row went in below the current row";
    EXPECT_TRUE(dlg.Grid->EditorMode());

    const size_t before = dlg.UndoList.size();
    dlg.pmZelle->findChild<QAction*>(QStringLiteral("mnuZeileLoeschen"))->trigger();
    EXPECT_EQ(dlg.UndoList.size(), before + 1) << "one snapshot per deleted row";
    EXPECT_EQ(dlg.Data.RowCount(), 5);

    dlg.Grid->SelectEverything();
    dlg.BtnSpalteLoeschen->click();
    EXPECT_EQ(dlg.Data.ColCount(), 1) << "one column always stays";
    EXPECT_EQ(dlg.Grid->ColCount(), 1);
    EXPECT_EQ(Cell(0, 1), "r1");

    dlg.Grid->SelectRows(1, 3);
    dlg.BtnZeileLoeschen->click();
    EXPECT_EQ(dlg.Data.RowCount(), 2);
    dlg.UndoTable();
    EXPECT_EQ(dlg.Data.RowCount(), 5) << "the three rows come back in one step";
    EXPECT_EQ(dlg.Grid->RowCount(), 5);
    EXPECT_EQ(Cell(0, 1), "r1");

    dlg.Grid->SelectColumns(0, 0);
    dlg.BtnspalteRechts->click();
    EXPECT_EQ(dlg.Data.ColCount(), 2);
    EXPECT_EQ(Cell(0, 1), "r1") << "the column went in right of the selection";
}

TEST_F(RTFTableDlgTest, RowsFitTheirTextsAtOpening) {
    for (int col = 0; col < 3; ++col) dlg.Data.SetCellText(col, 1, "{\\rtf1\\ansi\\fs20 x\\par}");
    std::string tall = "{\\rtf1\\ansi\\fs20 ";
    for (int i = 0; i < 80; ++i) tall += "line\\par ";
    dlg.Data.SetCellText(1, 2, tall + "}");
    Open();
    EXPECT_EQ(dlg.Grid->RowHeight(0), 45) << "an empty row";
    EXPECT_GE(dlg.Grid->RowHeight(1), 20);
    EXPECT_LT(dlg.Grid->RowHeight(1), 45) << "one short line in every cell";
    EXPECT_EQ(dlg.Grid->RowHeight(2), dlg.Grid->viewport()->height() - 10) << "no row higher than the grid";
}

TEST(RTFTableDlgPlacement, TheWindowIsMovedAndShrunkIntoTheWorkArea) {
    const QRect area(0, 30, 1000, 700);
    struct Case { QRect stored, expected; };
    for (const Case& c : {Case{{50, 60, 400, 300}, {50, 60, 400, 300}}, Case{{-200, -50, 400, 300}, {0, 30, 400, 300}},
                          Case{{3000, 2000, 400, 300}, {600, 430, 400, 300}}, Case{{10, 40, 1800, 900}, {0, 30, 1000, 700}}})
        EXPECT_EQ(FitPlacementIntoArea(c.stored, area), c.expected) << c.stored.x() << "," << c.stored.y();
}

TEST(RTFTableDlgTexts, EveryTextIsInBothLanguages) {
    TRTFTableDlg dialog;
    // The size list and the font box hold values, not words; a menu item's
    // tip is its caption.
    const auto values = [](const QString& key) {
        return key.startsWith(QLatin1String("cb")) || (key.startsWith(QLatin1String("mnu")) && key.endsWith(QLatin1String(".Hint")));
    };
    EXPECT_GE(ExpectFormTextsInBothLanguages({{&dialog, QStringLiteral("TRTFTableDlg")}}, values), 40);
}

TEST(RTFTableDlgPlacement, WithoutAStoredPlacementTheWindowOpensInItsSizeOverItsOwner) {
    EXPECT_EQ(DefaultTablePlacement({100, 50, 1600, 1000}), QRect(500, 270, 800, 560));
    EXPECT_EQ(DefaultTablePlacement({0, 0, 600, 400}), QRect(0, 0, 600, 400));  // never larger than the owner

    Settings().EraseSection("RTFTabelle");
    QWidget owner;
    owner.setGeometry(200, 150, 500, 400);  // inside the small offscreen screen
    TRTFTableDlg dialog(&owner);
    EXPECT_LE(dialog.width(), owner.width());
    EXPECT_LE(dialog.height(), owner.height());
    EXPECT_LE((dialog.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
}

// Undoing a format in the cell editor shows the cell's look again in the
// tool bar.
TEST_F(RTFTableDlgTest, TheToolBarFollowsAnUndoInTheCell) {
    Open();
    Type("Ware");
    Key(Qt::Key_Home, Qt::ShiftModifier);
    dlg.BtnFett->click();
    ASSERT_TRUE(dlg.BtnFett->isChecked());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(dlg.BtnFett->isChecked());
}

// A letter composed with a dead key on a cell not in edit starts editing and
// arrives whole, as a typed letter does.
TEST_F(RTFTableDlgTest, ALetterComposedOnACellNotInEditStartsEditing) {
    Open();
    dlg.Grid->SetEditorMode(false);
    dlg.Grid->SetCurrent(1, 1);
    EXPECT_TRUE(dlg.Grid->inputMethodQuery(Qt::ImEnabled).toBool()) << "dead keys compose on the grid";
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("ö"));
    QApplication::sendEvent(dlg.Grid, &composed);
    EXPECT_TRUE(dlg.Grid->EditorMode());
    Type("l");
    Key(Qt::Key_Tab);
    EXPECT_EQ(Cell(1, 1), "\xF6l");
}

// A composition begun on a cell not in edit opens the cell's editor and
// shows there, out of the cell's text until it is committed. The grid keeps
// the focus meanwhile (moving it would make the input method commit the
// composition half done) and answers with the editor's answers; the commit
// gives the editor the focus.
TEST_F(RTFTableDlgTest, ACompositionOnACellNotInEditShowsInTheCellsEditor) {
    Open();
    dlg.Grid->SetEditorMode(false);
    dlg.Grid->SetCurrent(1, 1);
    ASSERT_TRUE(dlg.Grid->hasFocus());
    const auto compose = [](const QString& preedit, const QString& commit = {}) {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    };
    compose(QStringLiteral("今日は"));
    ASSERT_TRUE(dlg.Grid->EditorMode());
    EXPECT_TRUE(dlg.Grid->hasFocus());
    EXPECT_TRUE(dlg.Editor->Core().Preediting());
    SaveScreenshot(dlg, QStringLiteral("table-cell-composition"), true);
    const QRect caret = dlg.Grid->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_TRUE(dlg.Editor->geometry().translated(dlg.Editor->parentWidget()->mapTo(dlg.Grid, QPoint())).contains(caret.center()))
        << "the input method's window goes beside the composition in the cell";
    const QRect shownCaret = CaretInView(*dlg.Editor);
    const QImage shown = dlg.Editor->Grab();
    compose({});
    EXPECT_FALSE(dlg.Editor->Core().Preediting());
    EXPECT_GT(PreeditPixels(*dlg.Editor, shown, shownCaret), 0) << "the composition showed in the cell";
    EXPECT_TRUE(dlg.Editor->hasFocus()) << "cancelled, the editor takes the focus";

    dlg.Grid->SetCurrent(2, 1);
    Type("ab");
    dlg.Grid->SetEditorMode(false);
    compose(QStringLiteral("x"));
    EXPECT_EQ(dlg.Grid->inputMethodQuery(Qt::ImSurroundingText).toString(), "ab") << "the cell's text, as the editor has it";
    compose({}, QStringLiteral("xy"));
    EXPECT_TRUE(dlg.Editor->hasFocus());
    QInputMethodEvent replaced;
    replaced.setCommitString(QStringLiteral("z"), -1, 1);
    QApplication::sendEvent(QApplication::focusWidget(), &replaced);
    EXPECT_FALSE(dlg.Editor->Core().Preediting());
    Key(Qt::Key_Tab);
    EXPECT_EQ(Cell(2, 1), "xzab");
}

// A text longer than the cell is wide wraps at the cell's edge.
TEST_F(RTFTableDlgTest, TheCellEditorWrapsAtTheCellsWidth) {
    Open();
    Type("Eis");
    const int32_t oneLine = dlg.Editor->Core().GetTextHeight();
    Type(" und Kuchen und Kaffee und Saft und Brot und Butter und Honig und Milch");
    EXPECT_GE(dlg.Editor->Core().GetTextHeight(), 2 * oneLine);
}

// Emoji pasted into a cell are left out; the note under the grid says how
// many, and a paste into the next cell that keeps all takes it away.
TEST_F(RTFTableDlgTest, APasteIntoACellThatLeavesLettersOutSaysHowMany) {
    Open();
    QMimeData emoji;
    emoji.setText(QStringLiteral("Kaffee ☕ 2,50 € 😀"));
    ASSERT_TRUE(dlg.Editor->Core().PasteFromMime(emoji));
    ASSERT_TRUE(dlg.LettersNote->isVisible());
    EXPECT_EQ(dlg.LettersNote->Text(), LocalizedFormat("IDS_RTLETTERSLEFTOUT", {2}));
    SaveScreenshot(dlg, QStringLiteral("table-dialog-letters-left-out"), true);
    Key(Qt::Key_Tab);
    QMimeData polish;
    polish.setText(QStringLiteral("Zażółć"));
    ASSERT_TRUE(dlg.Editor->Core().PasteFromMime(polish));
    EXPECT_TRUE(dlg.LettersNote->isHidden());
    Key(Qt::Key_Tab);
    EXPECT_EQ(Cell(0, 0), "Kaffee  2,50 \x80 ");
}

namespace {

QByteArray PasteFixture(const char* name) {
    QFile file(QStringLiteral(ZORBIT_FIXTURES_DIR "/richtext-paste/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A label's cell as it prints: words, blanks as " ", paragraph ends as "|".
QString PrintedCell(TRTFTabelleData& table, int col, int row) {
    table.UpdateCellDrawers();
    QString printed;
    for (const std::string& token : test::TokenSummary(table.CellDrawer(col, row))) {
        if (token == "p") printed += u'|';
        else if (token.starts_with("w:") || token.starts_with("s:")) printed += AnsiToUnicode(token.substr(2));
    }
    return printed;
}

}  // namespace

// Cells a spreadsheet puts on the clipboard, pasted into a cell by Ctrl+V,
// the tool bar's button or a drop: each row a paragraph of the cell, its
// cells parted by tabs, which the label prints as blanks. The cell's editor
// shows every row on a line of its own; a second paste adds the same rows
// again, and rows dropped after a word or before one stand apart from it.
TEST_F(RTFTableDlgTest, CellsPastedIntoACellKeepTheirWordsApart) {
    QMimeData calc;
    calc.setData(QStringLiteral("text/rtf"), PasteFixture("calc-cells.rtf"));
    ASSERT_FALSE(calc.data(QStringLiteral("text/rtf")).isEmpty());
    const std::string rows = "Artikel\tPreis\tMenge\r\n\xc4pfel\t2,49 \x80\t1 kg\r\nBirnen\t3,19 \x80\t1 kg\r\n"
                             "K\xe4se\t12,90 \x80\t500 g\r\nMilch\t1,15 \x80\t1 l";
    Open();
    dlg.Grid->SetColWidth(0, 400);
    auto* onClipboard = new QMimeData;
    onClipboard->setData(QStringLiteral("text/rtf"), calc.data(QStringLiteral("text/rtf")));
    QGuiApplication::clipboard()->setMimeData(onClipboard);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(PlainText(dlg.Editor->Core().GetText()), rows) << "Ctrl+V";
    int paragraphs = 0;
    for (const TParagraph* p = dlg.Editor->Text().FirstPar(); p; p = p->next, ++paragraphs) {
        EXPECT_FALSE(p->IsCell());
        EXPECT_EQ(p->firstLine->next, nullptr) << "a row on one line of the editor";
    }
    EXPECT_EQ(paragraphs, 5);
    SaveScreenshot(dlg, QStringLiteral("table-dialog-cells-pasted"), true);
    dlg.BtnEinfuegen->click();
    EXPECT_EQ(PlainText(dlg.Editor->Core().GetText()), rows + "\r\n" + rows) << "the button adds the rows again";
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(PlainText(dlg.Editor->Core().GetText()), rows) << "one undo takes one paste";
    dlg.BtnEinfuegen->click();

    // The middle of the cell's first line, in the editor's pixels.
    const auto firstLine = [this] {
        TRtEditText& t = dlg.Editor->Text();
        const TLine* line = t.FirstPar()->firstLine;
        return t.ScaleByZoom(line->yPos + line->height / 2 - t.VertScroll + t.TopInset);
    };
    const auto drop = [this, &calc](QPoint at) {
        QWidget* view = dlg.Editor->viewport();
        QDragEnterEvent enter(at, Qt::CopyAction, &calc, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &calc, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QDropEvent dropped(at, Qt::CopyAction, &calc, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &dropped);
        return dropped.isAccepted();
    };
    dlg.Grid->SetCurrent(0, 1);
    Type("Preise");
    EXPECT_TRUE(drop({dlg.Editor->viewport()->width() - 4, firstLine()}));
    EXPECT_EQ(PlainText(dlg.Editor->Core().GetText()), "Preise\r\n" + rows) << "dropped after a word";
    dlg.Grid->SetCurrent(0, 2);
    Type("Ende");
    EXPECT_TRUE(drop({1, firstLine()}));
    EXPECT_EQ(PlainText(dlg.Editor->Core().GetText()), rows + "\r\nEnde") << "dropped before a word";

    dlg.accept();
    const QString printed = QStringLiteral(
        "Artikel Preis Menge|\u00c4pfel 2,49 \u20ac 1 kg|Birnen 3,19 \u20ac 1 kg|K\u00e4se 12,90 \u20ac 500 g|Milch 1,15 \u20ac 1 l");
    EXPECT_EQ(PrintedCell(dlg.Data, 0, 0), printed + u'|' + printed);
    EXPECT_EQ(PrintedCell(dlg.Data, 0, 1), QStringLiteral("Preise|") + printed);
}

// Another program's double underline, which the rich-text engine reads as a
// link mark, shows in a cell as the label prints it: underlined, in a text
// opened in the cell and in one pasted into it, which the cell keeps so.
TEST_F(RTFTableDlgTest, ADoubleUnderlineShowsInACellAsTheLabelPrintsIt) {
    dlg.Data.SetCellText(0, 0, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Plain {\\uldb double} end.\\par}");
    Open();
    const std::string opened = dlg.Editor->Core().GetText();
    EXPECT_NE(opened.find("\\ul double"), std::string::npos) << opened;
    EXPECT_EQ(opened.find("\\uldb"), std::string::npos) << opened;
    Key(Qt::Key_Tab);
    QMimeData pasted;
    pasted.setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\uldb zwei}}");
    ASSERT_TRUE(dlg.Editor->Core().PasteFromMime(pasted));
    Key(Qt::Key_Tab);
    const std::string kept = dlg.Data.GetCellText(1, 0);
    EXPECT_NE(kept.find("\\ul zwei"), std::string::npos) << kept;
    EXPECT_EQ(kept.find("\\uldb"), std::string::npos) << kept;
}

// The boxes of the tool bar show the look at the cell editor's cursor after
// a click, a double click and a key.
TEST_F(RTFTableDlgTest, TheToolBarFollowsTheMouseInTheCell) {
    dlg.Data.SetCellText(0, 0, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman C059;}}"
                               "\\pard\\plain\\f1\\fs32\\b Ware\\par\\pard\\plain\\f0\\fs20 Preis\\par}");
    dlg.Grid->SetColWidth(0, 200);
    Open();
    TRtCustomRtfEdit& edit = *dlg.Editor;
    const QPoint ware = test::PointOfCursor(edit, 2), preis = test::PointOfCursor(edit, 8);
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* font;
        bool bold;
    };
    const Step steps[] = {
        {"click into Preis", [&] { test::Click(edit, preis); }, "Arial", false},
        {"click into Ware", [&] { test::Click(edit, ware); }, "C059", true},
        {"double click on Preis", [&] { test::DoubleClick(edit, preis); }, "Arial", false},
        {"Ctrl+Home", [&] { edit.Core().KeyDown(Qt::Key_Home, Qt::ControlModifier); }, "C059", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        const QString font = ShownFontName(*dlg.cbFont);
        EXPECT_EQ(font.toStdString(), step.font);
        EXPECT_EQ(dlg.BtnFett->isChecked(), step.bold);
    }
}

// The font and size boxes show what the selection shares, each empty where
// it holds several: over two lines of a cell in its editor, and over
// selected cells (an empty cell with the look it would be typed in); a size
// chosen then gives every selected cell that size.
TEST_F(RTFTableDlgTest, TheFontAndSizeBoxesAreEmptyWhereTheSelectionHoldsSeveral) {
    const auto cell = [](const char* font, int halfPoints, const char* text) {
        return std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 ") + font + ";}}\\pard\\f0\\fs" +
               std::to_string(halfPoints) + " " + text + "\\par}";
    };
    dlg.Data.SetCellText(0, 0, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}{\\f1\\fswiss Arial;}}"
                               "\\pard\\f0\\fs32 Ware\\par\\f1\\fs24 Preis\\par}");
    dlg.Data.SetCellText(1, 0, cell("Arial", 20, "Preis"));
    dlg.Data.SetCellText(2, 0, cell("Arial", 32, "Ware"));
    dlg.Data.SetCellText(1, 1, cell("Arial", 20, "Menge"));
    dlg.Data.NewCellLook = {.FontName = "Arial", .Size = 10};
    dlg.Grid->SetColWidth(0, 200);
    Open();
    const auto shown = [&] {
        const QString font = ShownFontName(*dlg.cbFont);
        return font.toStdString() + "/" + dlg.cbSize->currentText().toStdString();
    };
    // In the first cell's editor, from inside "Ware" down into "Preis".
    dlg.Editor->Core().KeyDown(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 2; ++i) dlg.Editor->Core().KeyDown(Qt::Key_Right, Qt::NoModifier);
    dlg.Editor->Core().KeyDown(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(shown(), "/") << "two lines of two fonts and sizes in the editor";
    dlg.Editor->Core().KeyDown(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(shown(), "Liberation Serif/16") << "the cursor in the first line";

    const struct {
        QRect cells;
        const char* look;
    } cases[] = {
        {QRect(QPoint(1, 0), QPoint(1, 1)), "Arial/10"},  // two cells of one look
        {QRect(QPoint(1, 0), QPoint(2, 0)), "Arial/"},    // one font, two sizes
        {QRect(QPoint(0, 0), QPoint(1, 0)), "/"},         // a cell of two looks among them
        {QRect(QPoint(1, 1), QPoint(2, 1)), "Arial/10"},  // an empty cell beside one of its look
        {QRect(QPoint(2, 1), QPoint(2, 2)), "Arial/10"},  // empty cells only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.look);
        dlg.Grid->SetEditorMode(false);
        dlg.Grid->SetSelection(c.cells);
        EXPECT_EQ(shown(), c.look);
    }
    // Two cells chosen with Shift and an arrow key.
    dlg.Grid->SetEditorMode(false);
    dlg.Grid->SetSelection(QRect(QPoint(1, 0), QPoint(1, 0)));
    ASSERT_EQ(shown(), "Arial/10");
    Key(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(dlg.Grid->Selection(), QRect(QPoint(1, 0), QPoint(2, 0)));
    EXPECT_EQ(shown(), "Arial/") << "Shift+Right";
    // A column chosen by its header.
    dlg.Grid->SelectColumns(2, 2);
    EXPECT_EQ(shown(), "Arial/") << "16, then two empty cells of 10";
    // A size chosen from the empty box: both cells of the first row take it.
    dlg.Grid->SetSelection(QRect(QPoint(1, 0), QPoint(2, 0)));
    dlg.cbSize->setCurrentIndex(dlg.cbSize->findText(QStringLiteral("14")));
    dlg.cbSizeChange();
    for (int col : {1, 2}) {
        TRtEditorCore core;
        TRtSetModeControl attributes(core);
        core.SetTextLoadFormat("RTF");
        core.SetText(dlg.Data.GetCellText(col, 0));
        core.SelectAll();
        EXPECT_EQ(attributes.GetSelectionSize(), 14) << "column " << col;
    }
    dlg.Grid->SetSelection(QRect(QPoint(0, 1), QPoint(0, 1)));
    dlg.Grid->SetSelection(QRect(QPoint(1, 0), QPoint(2, 0)));
    EXPECT_EQ(shown(), "Arial/14");
}

// The style buttons and the size box follow every selection, of cells and in
// a cell's editor: a button down where every selected character has its
// style, the box empty where they are of several sizes; Enter in that empty
// box keeps every size without a word.
TEST_F(RTFTableDlgTest, TheStyleButtonsAndAnEmptySizeBoxFollowEverySelection) {
    const auto cell = [](const char* look, const char* text) {
        return std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0") + look + " " + text + "\\par}";
    };
    dlg.Data.SetCellText(0, 0, cell("\\fs32\\b", "Ware"));
    dlg.Data.SetCellText(1, 0, cell("\\fs20\\b", "Preis"));
    dlg.Data.SetCellText(2, 0, cell("\\fs20", "Menge"));
    dlg.Data.SetCellText(0, 1, cell("\\fs32\\b", "Ware \\b0\\fs20 Preis"));
    dlg.Grid->SetColWidth(0, 200);
    Open();
    const auto sizeOf = [](const std::string& rtf) {
        TRtEditorCore core;
        TRtSetModeControl attributes(core);
        core.SetTextLoadFormat("RTF");
        core.SetText(rtf);
        core.SelectAll();
        return attributes.GetSelectionSize();
    };
    const auto enterInTheEmptySizeBox = [&] {
        EXPECT_EQ(dlg.cbSize->currentText(), QString());
        QToolTip::hideText();
        QTest::keyClick(dlg.cbSize->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(QToolTip::text(), QString());
    };
    const struct {
        QRect cells;
        const char* size;
        bool bold;
    } cases[] = {
        {QRect(QPoint(0, 0), QPoint(1, 0)), "", true},
        {QRect(QPoint(1, 0), QPoint(2, 0)), "10", false},
        {QRect(QPoint(1, 0), QPoint(1, 0)), "10", true},
        {QRect(QPoint(0, 0), QPoint(0, 1)), "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size + std::string(c.bold ? " bold" : ""));
        dlg.Grid->SetEditorMode(false);
        dlg.Grid->SetSelection(c.cells);
        EXPECT_EQ(dlg.cbSize->currentText().toStdString(), c.size);
        EXPECT_EQ(dlg.BtnFett->isChecked(), c.bold);
        EXPECT_FALSE(dlg.BtnKursiv->isChecked());
    }
    dlg.Grid->SetSelection(QRect(QPoint(0, 0), QPoint(1, 0)));
    enterInTheEmptySizeBox();
    EXPECT_EQ(sizeOf(dlg.Data.GetCellText(0, 0)), 16);
    EXPECT_EQ(sizeOf(dlg.Data.GetCellText(1, 0)), 10);

    // In the editor of a cell of two looks: Ctrl+A from its end.
    dlg.Grid->SetCurrent(0, 1);
    dlg.Grid->SetEditorMode(true);
    dlg.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &dlg; }));
    Key(Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(dlg.cbSize->currentText(), QStringLiteral("10"));
    test::CtrlKey(dlg.Editor, Qt::Key_A);
    EXPECT_TRUE(dlg.Editor->Core().HasSelection());
    EXPECT_FALSE(dlg.BtnFett->isChecked());
    SaveScreenshot(dlg, QStringLiteral("table-dialog-ctrl-a-in-a-cell"), true);
    enterInTheEmptySizeBox();
    dlg.Grid->SetEditorMode(false);
    EXPECT_EQ(sizeOf(dlg.Data.GetCellText(0, 1)), 0) << "two sizes kept";
}

// Ctrl+B, Ctrl+I and Ctrl+U act as the style buttons do: outside the cell
// editor on the selected cells, in it on its selection.
TEST_F(RTFTableDlgTest, TheStyleKeysActAsTheStyleButtons) {
    for (int col : {0, 2}) dlg.Data.SetCellText(col, 1, "{\\rtf1\\ansi\\fs20 Preis\\par}");
    Open();
    dlg.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &dlg; }));
    test::ReleaseModifiers(dlg.Grid);  // a Ctrl key sent before would make the click a Ctrl click
    QHeaderView* columns = dlg.Grid->horizontalHeader();
    const QPoint third(columns->sectionViewportPosition(2) + 5, 5);
    test::SendMouse(columns->viewport(), QEvent::MouseButtonPress, third);
    test::SendMouse(columns->viewport(), QEvent::MouseButtonRelease, third);
    ASSERT_EQ(dlg.Grid->Selection(), QRect(QPoint(2, 0), QPoint(2, 2)));
    test::CtrlKey(dlg.Grid, Qt::Key_B);
    EXPECT_TRUE(IsBold(dlg.Data.GetCellText(2, 1))) << "a selected cell";
    EXPECT_FALSE(IsBold(dlg.Data.GetCellText(0, 1))) << "a cell not selected";

    dlg.Grid->SetCurrent(1, 1);
    dlg.Grid->SetEditorMode(true);
    Type("Ware");
    Key(Qt::Key_Home, Qt::ShiftModifier);
    for (const auto& [key, button] : {std::pair{Qt::Key_B, dlg.BtnFett}, std::pair{Qt::Key_I, dlg.BtnKursiv},
                                      std::pair{Qt::Key_U, dlg.BtnUnderline}}) {
        test::CtrlKey(dlg.Editor, key);
        EXPECT_TRUE(button->isChecked()) << button->objectName().toStdString();
    }
    EXPECT_EQ(dlg.Editor->Attributes().GetStyle() & (afsBold | afsItalic | afsUnderline), afsBold | afsItalic | afsUnderline);
}

// A table drawn 13 mm high on the label has rows too low for a line of the
// dialog's 10 points; one of 18 mm holds it. The note comes while the cell is
// typed in, stays when the text is stored, and goes with the text.
TEST(RTFTableDlgFit, TheNoteSaysWhenACellsTextDoesNotFitTheTableOnTheLabel) {
    struct Case {
        float tableHeight;
        bool leftOut;
    };
    for (const Case c : {Case{13, true}, Case{18, false}}) {
        SCOPED_TRACE(c.tableHeight);
        TRTFTableDlg dialog;
        for (int row = 0; row < 3; ++row) dialog.Data.SetRowHeight(row, c.tableHeight / 3);
        dialog.show();
        QApplication::processEvents();
        EXPECT_TRUE(dialog.FitNote->isHidden()) << "an empty table fits";
        for (const char* letter : {"a", "b", "c"}) {
            QKeyEvent press(QEvent::KeyPress, QChar(*letter).toUpper().unicode(), Qt::NoModifier, QString::fromLatin1(letter));
            QApplication::sendEvent(dialog.Editor, &press);
        }
        EXPECT_EQ(dialog.FitNote->isVisible(), c.leftOut) << "while the cell is typed in";
        if (c.leftOut) EXPECT_EQ(dialog.FitNote->text(), LocalizedText("IDS_RTFTABELLE1"));
        if (c.leftOut) SaveScreenshot(dialog, QStringLiteral("table-dialog-text-left-out"), true);
        dialog.Grid->SetCurrent(1, 0);
        EXPECT_EQ(dialog.FitNote->isVisible(), c.leftOut) << "with the text stored in the table";
        dialog.Grid->SetCurrent(0, 0);
        for (int i = 0; i < 3; ++i) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
            QApplication::sendEvent(dialog.Editor, &end);
            QApplication::sendEvent(dialog.Editor, &press);
        }
        EXPECT_TRUE(dialog.FitNote->isHidden()) << "the text deleted";
    }
}
