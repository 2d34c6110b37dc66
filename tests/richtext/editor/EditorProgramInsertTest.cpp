// Text a program puts into the editor: under BeginUpdate straight into the
// text without undo or change events, zero-terminated strings, table rows
// from a row record, and the colours of selected text.
#include "EditorFixture.h"

#include "richtext/model/RtUndoStack.h"

#include <gtest/gtest.h>

TEST(EditorProgramInsert, UnderBeginUpdateTextGoesStraightIn) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    core.TypeChars("Alt");
    e.edit.Text().SetSelection(0, 3);
    e.edit.Text().GetUndoStack().ClearAll();
    int changes = 0;
    core.OnChange = [&] { ++changes; };

    core.BeginUpdate();
    core.InsertText("Neu");  // replaces the selection
    EXPECT_FALSE(e.edit.Text().GetUndoStack().CanUndo());
    core.InsertPChar(" und mehr");
    core.InsertText("\rZweite Zeile");  // a paragraph break goes through the typing engine
    core.EndUpdate();
    EXPECT_EQ(e.Plain(), "Neu und mehr|Zweite Zeile");
    EXPECT_EQ(changes, 0);

    // Outside an update the same insertion is one change with undo.
    core.InsertText("!");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(e.edit.Text().GetUndoStack().CanUndo());
    core.InsertPChar(nullptr);
    EXPECT_EQ(e.Plain(), "Neu und mehr|Zweite Zeile!");
}

TEST(EditorProgramInsert, InsertPCharUnderBeginUpdateKeepsTheSelection) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    core.TypeChars("Etikett");
    e.edit.Text().SetSelection(0, 3);
    e.edit.Text().SetCursorToIndex(7);
    core.BeginUpdate();
    core.InsertPChar(" A4");
    core.EndUpdate();
    EXPECT_EQ(e.Plain(), "Etikett A4");
}

TEST(EditorProgramInsert, ARowRecordBuildsATableRowAfterTheCursorParagraph) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    core.TypeChars("Kopf");
    TRtRowCell cells[2];
    cells[0].text = "Artikel";
    cells[1].text = "Preis";
    EXPECT_FALSE(core.ApplyRowRecord(0, cells));
    EXPECT_FALSE(core.ApplyRowRecord(2, nullptr));
    ASSERT_TRUE(core.ApplyRowRecord(2, cells));
    int cellCount = 0;
    for (const TParagraph* p = e.edit.Text().FirstPar(); p; p = p->next) cellCount += p->IsCell() ? 1 : 0;
    EXPECT_EQ(cellCount, 2);
    EXPECT_NE(e.Plain().find("Artikel|Preis"), std::string::npos) << e.Plain();
    EXPECT_TRUE(e.edit.Core().Modified());
}

TEST(EditorProgramInsert, SelectedTextTakesTheHighlightColours) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    core.TypeChars("Etikett");
    core.SetHighLightColor(gdi::Rgb(0, 128, 0));
    core.SetHighLightTextColor(gdi::Rgb(255, 255, 0));
    EXPECT_EQ(core.HighLightColor(), gdi::Rgb(0, 128, 0));
    e.edit.Text().SetSelection(0, 7);
    const QImage image = e.edit.Grab();
    int green = 0, yellow = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            green += p == qRgb(0, 128, 0) ? 1 : 0;
            yellow += qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(green, 100);
    EXPECT_GT(yellow, 10);
}
