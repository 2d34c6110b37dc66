// Tab through table cells, links under the mouse, table column borders
// dragged with the mouse, the right-button word event and the smaller keys
// (Ctrl+minus, the word-complete event) of the editor control.
#include "EditorFixture.h"

#include "richtext/editor/RtCommandDispatcher.h"
#include "richtext/model/TextOptions.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A shown editor holding "vorher", a 2x2 table with borders and "nachher".
struct TTableEditor : TShownEditor {
    TTableEditor() {
        edit.Core().TypeChars("vorher\rnachher");
        edit.Text().SetCursorToIndex(0);
        edit.Core().InsertTable(2, 2, true, {"A", "B"});
    }
    // The cells in text order.
    std::vector<TParagraph*> Cells() {
        std::vector<TParagraph*> cells;
        for (TParagraph* p = edit.Text().FirstPar(); p; p = p->next) {
            if (p->IsCell()) cells.push_back(p);
        }
        return cells;
    }
    int32_t CellWidth(TParagraph* cell) {
        return edit.Text().GetParRight(cell, true) - edit.Text().GetParLeft(cell, true);
    }
    // The window point on the right border of a cell, halfway down its first line.
    QPoint RightBorderOf(TParagraph* cell) {
        TRtEditText& t = edit.Text();
        const int32_t y = cell->firstLine->yPos + cell->firstLine->height / 2 - t.VertScroll;
        return {t.ScaleByZoom(t.GetParRight(cell, true) + t.LeftInset), t.ScaleByZoom(y + t.TopInset)};
    }
};

void Hover(TShownEditor& e, QPoint at, Qt::MouseButtons buttons = Qt::NoButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent move(QEvent::MouseMove, at, e.edit.viewport()->mapToGlobal(at), Qt::NoButton, buttons, modifiers);
    QApplication::sendEvent(e.edit.viewport(), &move);
}

// The line piece and offset of a character of the first paragraph.
std::pair<TLine*, int32_t> PlaceOf(TRtEditText& t, int32_t offset) {
    TLine* l = t.FirstPar()->firstLine;
    while (l->next && offset >= int32_t(l->Length())) {
        offset -= int32_t(l->Length());
        l = l->next;
    }
    return {l, offset};
}

TAttr AttrOf(TRtEditText& t, int32_t offset) {
    const auto [line, at] = PlaceOf(t, offset);
    return t.GetAttr(line, at);
}

void AddStyle(TRtEditText& t, int32_t offset, uint32_t style, int32_t reference = 0) {
    const auto [line, at] = PlaceOf(t, offset);
    TAttr attr = t.GetAttr(line, at);
    attr.style |= style;
    attr.reference = reference;
    t.PutAttr(line, at, attr);
}

void RightClick(TShownEditor& e, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, e.edit.viewport()->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(e.edit.viewport(), &press);
}

}  // namespace

TEST(EditorTable, TabStepsThroughCellsAndCtrlTabTypesATab) {
    TTableEditor e;
    TRtEditText& t = e.edit.Text();
    const std::vector<TParagraph*> cells = e.Cells();
    ASSERT_EQ(cells.size(), 4u);
    ASSERT_EQ(t.Cursor.par, cells[0]);
    e.Key(Qt::Key_Tab);
    EXPECT_EQ(t.Cursor.par, cells[1]);
    e.Key(Qt::Key_Tab);
    EXPECT_EQ(t.Cursor.par, cells[2]);
    EXPECT_EQ(t.Cursor.offset, 0);
    e.Key(Qt::Key_Backtab, Qt::ShiftModifier);
    e.Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(t.Cursor.par, cells[0]);
    // Before the first cell lies "vorher"; a second Shift+Tab goes there.
    e.Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(t.Cursor.par, t.FirstPar());
    e.Key(Qt::Key_Tab);  // outside the table: a tab character
    EXPECT_EQ(e.Plain(), "\tvorher|A|B|||nachher");
    t.Cursor = {cells[1], cells[1]->firstLine, 1};
    e.Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(e.Plain(), "\tvorher|A|B\t|||nachher");
    EXPECT_FALSE(t.HasSelection());

    // Without spreadsheet movement Tab types in cells too.
    t.EditOptions &= ~rtSpreadsheetCursorMovement;
    t.Cursor = {cells[3], cells[3]->firstLine, 0};
    e.Key(Qt::Key_Tab);
    EXPECT_EQ(e.Plain(), "\tvorher|A|B\t||\t|nachher");
}

TEST(EditorTable, UpAndDownGoByRowsWithSpreadsheetMovementElseInTextOrder) {
    struct Case {
        bool spreadsheet;
        Qt::Key key;
        int from;
        int to;  // a cell, or -1: the paragraph before the table
    };
    for (const Case& c : {Case{true, Qt::Key_Down, 0, 2}, Case{true, Qt::Key_Down, 1, 3}, Case{true, Qt::Key_Up, 3, 1},
                          Case{true, Qt::Key_Up, 0, -1}, Case{false, Qt::Key_Down, 0, 1},
                          Case{false, Qt::Key_Up, 2, 1}}) {
        TTableEditor e;
        TRtEditText& t = e.edit.Text();
        if (!c.spreadsheet) t.EditOptions &= ~rtSpreadsheetCursorMovement;
        const std::vector<TParagraph*> cells = e.Cells();
        t.Cursor = {cells[size_t(c.from)], cells[size_t(c.from)]->firstLine, 0};
        e.Key(c.key);
        EXPECT_EQ(t.Cursor.par, c.to < 0 ? t.FirstPar() : cells[size_t(c.to)])
            << c.spreadsheet << " " << c.key << " from " << c.from;
    }
}

TEST(EditorTable, CtrlAndShiftTabOutsideTablesGoToTheirEvents) {
    TShownEditor e;
    e.Type(QStringLiteral("x"));
    int ctrlTabs = 0;
    int shiftTabs = 0;
    e.edit.Core().OnCtrlTabPressed = [&] { ++ctrlTabs; };
    e.edit.Core().OnShiftTabPressed = [&] { ++shiftTabs; };
    e.Key(Qt::Key_Tab, Qt::ControlModifier);
    e.Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(ctrlTabs, 1);
    EXPECT_EQ(shiftTabs, 1);
    EXPECT_EQ(e.Plain(), "x");
    // With the table-only option the text outside tables takes no Tab at all.
    e.edit.Text().EditOptions |= rtNoEditOutsideTable;
    e.Key(Qt::Key_Tab);
    e.Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(e.Plain(), "x");
    EXPECT_EQ(ctrlTabs, 1);
}

namespace {

// "go Zorbit now" with "Zorbit" a link to "www.zorbit.de".
struct TLinkEditor : TShownEditor {
    std::vector<std::string> fired;
    TLinkEditor() {
        edit.Core().TypeChars("go Zorbit now");
        edit.Commands().OnAskHyperlinkTarget = [](std::string& target) {
            target = "www.zorbit.de";
            return true;
        };
        edit.Text().SetSelection(3, 6);
        uint8_t code = kRtCmdExecute;
        edit.Commands().ExecuteCommand(code, kRtGroupFields, 3);
        edit.Core().CancelSelection();
        edit.Core().OnHyperLink = [this](const std::string& text, int32_t index, const std::string& target) {
            fired.push_back(text + "|" + std::to_string(index) + "|" + target);
        };
    }
};

}  // namespace

TEST(EditorLinks, AClickOrDoubleClickOnALinkFiresItsEventWithTextIndexAndTarget) {
    TLinkEditor e;
    e.Click(e.PointOfChar(5));
    EXPECT_TRUE(e.fired.empty()) << "a single click only places the cursor";
    EXPECT_EQ(e.edit.Text().GetCursorIndex(), 5);
    e.DoubleClick(e.PointOfChar(5));
    ASSERT_EQ(e.fired.size(), 1u);
    EXPECT_EQ(e.fired[0], "Zorbit|5|www.zorbit.de");
    EXPECT_FALSE(e.edit.Text().HasSelection()) << "the link is not selected as a word";

    e.edit.Core().OneClickHyperlink = true;
    e.Click(e.PointOfChar(3));
    ASSERT_EQ(e.fired.size(), 2u);
    EXPECT_EQ(e.fired[1], "Zorbit|3|www.zorbit.de");
    e.Click(e.PointOfChar(24));  // "now" (behind the hidden target) is no link
    EXPECT_EQ(e.fired.size(), 2u);
    EXPECT_EQ(e.edit.Text().GetCursorIndex(), 24);
}

TEST(EditorLinks, ALinkEventThatTakesTheFocusLeavesNoMouseStateBehind) {
    TLinkEditor e;
    e.edit.Core().OneClickHyperlink = true;
    QLineEdit other(&e.edit);  // stands for a window the event opens
    other.show();
    e.edit.Core().OnHyperLink = [&](const std::string&, int32_t, const std::string&) { other.setFocus(); };
    e.edit.setFocus();
    ASSERT_TRUE(e.edit.hasFocus());
    e.Click(e.PointOfChar(5));
    EXPECT_TRUE(other.hasFocus());
    EXPECT_FALSE(e.edit.Core().Selecting());
    const int32_t cursor = e.edit.Text().GetCursorIndex();
    // The next press only brings the focus back; the one after places the cursor.
    e.Click(e.PointOfChar(24));
    EXPECT_TRUE(e.edit.hasFocus());
    EXPECT_EQ(e.edit.Text().GetCursorIndex(), cursor);
    e.Click(e.PointOfChar(24));
    EXPECT_EQ(e.edit.Text().GetCursorIndex(), 24);
    // A handler that leaves the focus alone changes nothing.
    e.edit.Core().OnHyperLink = [](const std::string&, int32_t, const std::string&) {};
    e.Click(e.PointOfChar(5));
    e.Click(e.PointOfChar(24));
    EXPECT_EQ(e.edit.Text().GetCursorIndex(), 24);
}

// Other programs get the text as it is seen: the link's hidden target goes
// only into the RTF, unless the view shows hidden text.
TEST(EditorLinks, PlainTextForOtherProgramsLeavesTheLinkTargetOut) {
    TLinkEditor e;
    e.edit.Core().SelectAll();
    std::unique_ptr<QMimeData> data = e.edit.Core().CopyToMime();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), QStringLiteral("go Zorbit now"));
    EXPECT_TRUE(data->data(QStringLiteral("text/rtf")).contains("www.zorbit.de"));
    e.edit.Core().SetViewOptions(e.edit.Core().ViewOptions() | rtShowInvisibleText);
    e.edit.Core().SelectAll();
    data = e.edit.Core().CopyToMime();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), QStringLiteral("go Zorbitwww.zorbit.de now"));
}

TEST(EditorLinks, ThePointerShowsLinksSelectionsAndText) {
    TLinkEditor e;
    e.edit.HyperLinkCursor = Qt::PointingHandCursor;
    QWidget* view = e.edit.viewport();
    Hover(e, e.PointOfChar(5));
    EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
    Hover(e, e.PointOfChar(24));
    EXPECT_EQ(view->cursor().shape(), Qt::IBeamCursor);
    e.edit.Text().SetSelection(23, 3);
    Hover(e, e.PointOfChar(24));
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    // Without a link pointer the text pointer stays over links.
    e.edit.HyperLinkCursor.reset();
    Hover(e, e.PointOfChar(5));
    EXPECT_EQ(view->cursor().shape(), Qt::IBeamCursor);
}

TEST(EditorTable, DraggingAColumnBorderResizesTheColumnAsOneUndoStep) {
    struct Case {
        Qt::KeyboardModifiers modifiers;
        bool secondRowFollows;
    };
    for (const Case& c : {Case{Qt::NoModifier, true}, Case{Qt::ControlModifier, false}}) {
        SCOPED_TRACE(c.secondRowFollows);
        TTableEditor e;
        const std::vector<TParagraph*> cells = e.Cells();
        const int32_t first = e.CellWidth(cells[0]);
        const int32_t second = e.CellWidth(cells[2]);
        const QPoint border = e.RightBorderOf(cells[0]);
        Hover(e, border);
        EXPECT_EQ(e.edit.viewport()->cursor().shape(), Qt::SplitHCursor);
        e.Mouse(QEvent::MouseButtonPress, border, c.modifiers);
        for (int dx = 10; dx <= 60; dx += 10) Hover(e, border + QPoint(dx, 0), Qt::LeftButton, c.modifiers);
        e.Mouse(QEvent::MouseButtonRelease, border + QPoint(60, 0), c.modifiers);
        const int32_t grown = e.edit.Text().UnscaleByZoom(60);
        EXPECT_NEAR(e.CellWidth(cells[0]), first + grown, grown / 10);
        if (c.secondRowFollows) {
            EXPECT_NEAR(e.CellWidth(cells[2]), second + grown, grown / 10);
        } else {
            EXPECT_EQ(e.CellWidth(cells[2]), second);
        }
        EXPECT_TRUE(e.edit.Core().Modified());
        EXPECT_EQ(e.Plain(), "vorher|A|B|||nachher") << "no text selected or changed";
        e.edit.Core().Undo();
        EXPECT_EQ(e.CellWidth(cells[0]), first);
        EXPECT_EQ(e.CellWidth(cells[2]), second);
    }
}

// The table may go away while its column border is dragged (keys still
// work): the drag ends instead of moving a border that is no more.
TEST(EditorTable, AColumnDragEndsWhenItsTableIsDeletedMeanwhile) {
    TTableEditor e;
    const QPoint border = e.RightBorderOf(e.Cells()[0]);
    Hover(e, border);
    e.Mouse(QEvent::MouseButtonPress, border);
    Hover(e, border + QPoint(10, 0), Qt::LeftButton);
    ASSERT_TRUE(e.edit.Core().ResizingColumn());
    e.Key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    e.Key(Qt::Key_Delete);
    Hover(e, border + QPoint(20, 0), Qt::LeftButton);
    EXPECT_FALSE(e.edit.Core().ResizingColumn());
    e.Mouse(QEvent::MouseButtonRelease, border + QPoint(30, 0));
    EXPECT_EQ(e.Plain(), "");
    e.edit.Core().Undo();
    EXPECT_EQ(e.Plain(), "vorher|A|B|||nachher");
}

TEST(EditorTable, AReadOnlyTextOrATableWithoutResizingKeepsItsColumns) {
    for (bool readOnly : {true, false}) {
        TTableEditor e;
        TRtEditText& t = e.edit.Text();
        if (readOnly) {
            t.ReadOnly = true;
        } else {
            t.EditOptions &= ~(rtTableColumnResizing | rtTableOneCellResizing);
        }
        TParagraph* cell = e.Cells()[0];
        const int32_t width = e.CellWidth(cell);
        const QPoint border = e.RightBorderOf(cell);
        Hover(e, border);
        e.Mouse(QEvent::MouseButtonPress, border);
        Hover(e, border + QPoint(40, 0), Qt::LeftButton);
        e.Mouse(QEvent::MouseButtonRelease, border + QPoint(40, 0));
        EXPECT_EQ(e.CellWidth(cell), width) << readOnly;
    }
}

TEST(EditorWords, TheRightButtonWordEventReplacesTheWordOrItsLookWithUndo) {
    TShownEditor e;
    e.Type(QStringLiteral("Hallo Welt, du"));
    TRtEditText& t = e.edit.Text();
    std::string seen;
    int32_t seenIndex = -1;
    std::string replacement = "Erdkreis";
    e.edit.Core().OnMouseDownRight = [&](TAttr& attr, std::string& word, int32_t index, int32_t, int32_t,
                                         Qt::KeyboardModifiers) {
        seen = word;
        seenIndex = index;
        if (replacement.empty()) {
            attr.style |= afsBold;
        } else {
            word = replacement;
        }
    };
    e.edit.Core().SetModified(false);
    RightClick(e, e.PointOfChar(8));
    EXPECT_EQ(seen, "Welt");
    EXPECT_EQ(seenIndex, 6);
    EXPECT_EQ(e.Plain(), "Hallo Erdkreis, du");
    EXPECT_TRUE(e.edit.Core().Modified());
    e.edit.Core().Undo();
    EXPECT_EQ(e.Plain(), "Hallo Welt, du");

    // Only the look changes: every character of the word gets it.
    replacement.clear();
    RightClick(e, e.PointOfChar(1));
    EXPECT_EQ(seen, "Hallo");
    EXPECT_EQ(e.Plain(), "Hallo Welt, du");
    EXPECT_TRUE(AttrOf(t, 0).Has(afsBold));
    EXPECT_TRUE(AttrOf(t, 4).Has(afsBold));
    EXPECT_FALSE(AttrOf(t, 6).Has(afsBold));

    // The context-menu key asks for the word at the cursor.
    t.SetCursorToIndex(13);
    e.Key(Qt::Key_Menu);
    EXPECT_EQ(seen, "du");

    // A handler that puts a new text in itself gets its word put nowhere.
    e.edit.Core().OnMouseDownRight = [&](TAttr&, std::string& word, int32_t, int32_t, int32_t, Qt::KeyboardModifiers) {
        e.edit.Core().SetTextLoadFormat("ANSI");
        e.edit.SetText("neu");
        word = "Erdkreis";
    };
    RightClick(e, e.PointOfChar(1));
    EXPECT_EQ(e.Plain(), "neu");
}

TEST(EditorWords, ARightClickWithoutTheEventMovesTheCursorButKeepsASelection) {
    TShownEditor e;
    e.Type(QStringLiteral("eins zwei"));
    RightClick(e, e.PointOfChar(2));
    EXPECT_EQ(e.edit.Text().GetCursorIndex(), 2);
    e.edit.Text().SetSelection(5, 4);
    RightClick(e, e.PointOfChar(1));
    EXPECT_EQ(e.Selected(), "zwei");
}

TEST(EditorKeys, CtrlMinusMarksAHyphenationPointAndWordEndsAreReported) {
    TShownEditor e;
    std::string ends;
    e.edit.Core().OnAfterCompleteWord = [&](char delimiter) { ends += delimiter; };
    e.Type(QStringLiteral("Silben trennung, ok"));
    EXPECT_EQ(ends, " , ");
    TRtEditText& t = e.edit.Text();
    const auto hyphen = [&](int32_t i) { return AttrOf(t, i).Has(afsHyphen); };
    t.SetCursorToIndex(3);
    e.Key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_FALSE(hyphen(3)) << "only with hyphenation switched on";
    t.EditOptions |= rtUseHyphenation;
    e.Key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_TRUE(hyphen(3));
    e.Key(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_FALSE(hyphen(3)) << "the keypad minus switches it off again";
    t.SetCursorToIndex(6);  // the blank: nothing changes, the key is still taken
    e.Key(Qt::Key_Minus, Qt::ControlModifier, QStringLiteral("-"));
    EXPECT_FALSE(hyphen(6));
    EXPECT_EQ(e.Plain(), "Silben trennung, ok");
}

TEST(EditorKeys, NewTextLeavesProtectionFieldsAndBookmarksBehind) {
    struct Case {
        uint32_t style;
        uint16_t protection;
        uint32_t kept;
    };
    for (const Case& c : {Case{afsProtected, 0, afsProtected}, Case{afsProtected, ppProtected, 0},
                          Case{afsHidden, ppDontUseAttrOfProtected | ppHidden, 0},
                          Case{afsIsInsertpoint, 0, 0}, Case{afsBookmark, 0, 0}}) {
        SCOPED_TRACE(c.style);
        TShownEditor e;
        e.Type(QStringLiteral("ab"));
        TRtEditText& t = e.edit.Text();
        AddStyle(t, 1, c.style);
        t.ProtectedProp = c.protection;
        t.SetCursorToIndex(2);
        e.edit.Core().UpdateInsertAttr();
        EXPECT_EQ(t.CurrentAttr.style & c.style, c.kept);
    }
}

TEST(EditorInput, DoubleClickSelectsAWholeField) {
    TShownEditor e;
    e.Type(QStringLiteral("Name: <Vorname> x"));
    TRtEditText& t = e.edit.Text();
    for (int32_t i = 6; i <= 14; ++i) AddStyle(t, i, afsIsInsertpoint, 3);
    e.DoubleClick(e.PointOfChar(9));
    EXPECT_EQ(e.Selected(), "<Vorname>");
}

// Protected text keeps its protection on the clipboard unless the text's
// rules say that copies leave it behind.
TEST(EditorClipboard, ACopyLeavesTheProtectionBehindWhenTheRulesSaySo) {
    for (const bool leaveBehind : {false, true}) {
        SCOPED_TRACE(leaveBehind);
        TShownEditor a;
        a.edit.Core().TypeChars("fest");
        a.edit.Core().SelectAll();
        a.edit.Core().SetStyleBits(afsProtected, true);
        if (leaveBehind) a.edit.Core().SetProtectedProp(a.edit.Core().ProtectedProp() | ppDontCopyProtectedAttribute);
        a.edit.Core().SelectAll();
        const std::unique_ptr<QMimeData> data = a.edit.Core().CopyToMime();
        ASSERT_TRUE(data);
        TShownEditor b;
        ASSERT_TRUE(b.edit.Core().PasteFromMime(*data));
        EXPECT_EQ(b.Plain(), "fest");
        const TAttr pasted = b.edit.Text().GetAttr(b.edit.Text().FirstPar()->firstLine, 0);
        EXPECT_EQ(pasted.Has(afsProtected), !leaveBehind);
    }
}

TEST(EditorClipboard, CopyAndCutCanBeForbiddenAndTheEditStateFollows) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    e.Type(QStringLiteral("geheim offen"));
    QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
    std::vector<std::pair<bool, bool>> states;
    core.EditStateEvent = [&](bool selection, bool paste) { states.emplace_back(selection, paste); };
    bool allowCopy = false;
    bool allowCut = false;
    int asked = 0;
    core.OnBeforeCopyEvent = [&](bool& allow) { ++asked, allow = allowCopy; };
    core.OnBeforeCutEvent = [&](bool& allow) { ++asked, allow = allowCut; };
    e.edit.Text().SetSelection(0, 6);
    e.Key(Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));
    e.Key(Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));
    EXPECT_EQ(e.Plain(), "geheim offen") << "a forbidden cut deletes nothing";
    EXPECT_EQ(asked, 2) << "each asked once";
    EXPECT_TRUE(states.empty()) << "nothing copied, nothing reported";

    allowCut = true;
    e.Key(Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("geheim"));
    EXPECT_EQ(e.Plain(), " offen");
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), std::make_pair(true, true)) << "reported while the selection was still there";

    // A click reports the state again: no selection now, text to paste.
    e.Click(e.PointOfChar(2));
    EXPECT_EQ(states.back(), std::make_pair(false, true));
    QGuiApplication::clipboard()->clear();
    e.Click(e.PointOfChar(3));
    EXPECT_EQ(states.back(), std::make_pair(false, false));
}

TEST(EditorClipboard, PastedParagraphsCanKeepTheIndentsOfTheirPlace) {
    for (bool keep : {false, true}) {
        TShownEditor e;
        TRtEditorCore& core = e.edit.Core();
        e.Type(QStringLiteral("Ziel"));
        TParagraph* target = e.edit.Text().FirstPar();
        target->leftIndent = 720;
        if (keep) core.ClipboardOptions |= rtcoPreserveIndentsOption;
        QMimeData data;
        data.setData(QStringLiteral("text/rtf"), QByteArray("{\\rtf1\\ansi\\pard\\li0 eins\\par zwei\\par}"));
        core.PasteFromMime(data);
        std::vector<int32_t> indents;
        for (TParagraph* p = e.edit.Text().FirstPar(); p; p = p->next) indents.push_back(p->leftIndent);
        EXPECT_EQ(indents.size(), 2u);  // "zwei" ends the text: its "\\par" is the end of the text's last paragraph
        EXPECT_EQ(indents[1] == 720, keep) << keep;
    }
}

// What the pagination gives a cell (the free space of a short cell, the
// space above the text of a centred one) is no property of the cell: the
// text is written with the cells' own spacing, before and after a key.
TEST(EditorTable, TheLayoutsCellSpaceStaysOutOfTheSavedText) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    core.SetTextLoadFormat("RTF");
    core.SetTextSaveFormat("RTF");
    core.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\trowd\\cellx2000\\clvertalc\\cellx4000\\cellx6000"
                 "\\pard\\intbl\\sb40\\sa60 kurz\\cell\\pard\\intbl mitte\\cell\\pard\\intbl lang\\line zwei\\line drei"
                 "\\cell\\row\\pard x}");
    // The paragraph words of each cell: from its group's start to its text.
    const auto cellWords = [&core] {
        std::vector<std::string> words;
        const std::string rtf = core.GetText();
        for (size_t at = rtf.find("{\\intbl"); at != std::string::npos; at = rtf.find("{\\intbl", at + 1)) {
            words.push_back(rtf.substr(at, rtf.find(' ', at) - at));
        }
        return words;
    };
    const std::vector<std::string> expected = {"{\\intbl\\ql\\sb40\\sa60", "{\\intbl\\ql", "{\\intbl\\ql"};
    EXPECT_EQ(cellWords(), expected);
    e.Key(Qt::Key_End, Qt::ControlModifier);
    e.Key(Qt::Key_Backspace);
    EXPECT_EQ(e.Plain(), "kurz|mitte|lang\nzwei\ndrei|");
    EXPECT_EQ(cellWords(), expected);
}

// A view scrolled sideways past a cell's start moves the cell's edges with
// everything else: the cell keeps its width and its lines break where they
// broke with the view at the text's left edge.
TEST(EditorTable, ACellScrolledPastTheViewsLeftEdgeKeepsItsWidthAndLineBreaks) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    core.SetWordWrap(false);
    core.SetTextLoadFormat("RTF");
    std::string words;
    for (int i = 0; i < 60; ++i) words += "Wort \\u322?\\u243?d\\u378? ";
    e.edit.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + words +
                   "\\par\\trowd\\cellx3000\\cellx7000\\intbl links\\cell " + words.substr(0, 200) +
                   "\\cell\\row\\pard Ende\\par}");
    QCoreApplication::processEvents();
    TRtEditText& t = e.edit.Text();
    TParagraph* cell = t.FirstPar()->next->next;
    ASSERT_TRUE(cell->IsCell());
    const auto lineLengths = [cell] {
        std::vector<uint32_t> lengths;
        for (const TLine* l = cell->firstLine; l; l = l->next) lengths.push_back(l->Length());
        return lengths;
    };
    const std::vector<uint32_t> unscrolled = lineLengths();
    ASSERT_GT(unscrolled.size(), 1u);
    const int32_t left = t.GetParLeft(cell);
    const int32_t right = t.GetParRight(cell);
    // The view as far right as the cell's middle, and a layout there.
    t.HorzScroll = -(left + (right - left) / 2);
    t.Reformat();
    EXPECT_EQ(t.GetParLeft(cell), left + t.HorzScroll);
    EXPECT_EQ(t.GetParRight(cell), right + t.HorzScroll);
    EXPECT_EQ(lineLengths(), unscrolled);
}
