// A drag from one table cell into another selects the block of cells: it
// is painted as the block, and bold reaches its cells and nothing else.
#include "EditorFixture.h"

#include <QtCore/QMimeData>

#include <gtest/gtest.h>

namespace {

const char* const kTable =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 "
    "\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl Anna\\cell Berta\\cell Carla\\cell\\row "
    "\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl Dora\\cell Emil\\cell Frieda\\cell\\row "
    "\\pard Ende\\par Schluss\\par}";

bool AllBold(const TRtEditText& t, const TParagraph* p) {
    for (const TLine* l = p->firstLine; l; l = l->next) {
        for (uint32_t i = 0; i < l->Length(); ++i) {
            if (!t.GetAttr(l, int32_t(i)).Has(afsBold)) return false;
        }
    }
    return true;
}

bool AnyBold(const TRtEditText& t, const TParagraph* p) {
    for (const TLine* l = p->firstLine; l; l = l->next) {
        for (uint32_t i = 0; i < l->Length(); ++i) {
            if (t.GetAttr(l, int32_t(i)).Has(afsBold)) return true;
        }
    }
    return false;
}

}  // namespace

TEST(EditorCellBlock, ADragAcrossCellsMarksAndFormatsTheBlock) {
    TShownEditor e;
    e.edit.SetText(kTable);
    TRtEditText& t = e.edit.Text();
    const auto pointIn = [&t](int32_t par, int32_t index) {
        TParagraph* p = t.ParagraphByIndex(par);
        const int32_t x = t.CharIndexToX(p, p->firstLine, index) + 1;
        const int32_t y = p->firstLine->yPos + p->firstLine->height / 2 - t.VertScroll;
        return QPoint(t.ScaleByZoom(x + t.LeftInset), t.ScaleByZoom(y + t.TopInset));
    };
    // From the second cell of the first row to the first cell of the second.
    e.Mouse(QEvent::MouseButtonPress, pointIn(1, 2));
    e.Mouse(QEvent::MouseMove, pointIn(3, 2));
    e.Mouse(QEvent::MouseButtonRelease, pointIn(3, 2));
    ASSERT_TRUE(t.CellsMarked);
    // The block's cells are painted selected; the third cell of the first row is not.
    const QImage view = e.edit.Grab();
    const QPoint carla = pointIn(2, 1);
    const QPoint anna = pointIn(0, 1);
    const QRgb marked = qRgb(gdi::RedOf(t.SelectionColor), gdi::GreenOf(t.SelectionColor), gdi::BlueOf(t.SelectionColor));
    const auto markedIn = [&view, marked](QPoint at) {
        int32_t count = 0;
        for (int x = at.x(); x < at.x() + 30; ++x) {
            for (int y = at.y() - 4; y < at.y() + 4; ++y) count += view.pixel(x, y) == marked ? 1 : 0;
        }
        return count;
    };
    EXPECT_GT(markedIn(anna), 100);
    EXPECT_EQ(markedIn(carla), 0);
    e.edit.Core().SetStyleBits(afsBold, true);
    for (int32_t cell : {0, 1, 3, 4}) EXPECT_TRUE(AllBold(t, t.ParagraphByIndex(cell))) << cell;
    for (int32_t other : {2, 5, 6}) EXPECT_FALSE(AnyBold(t, t.ParagraphByIndex(other))) << other;
}

namespace {

// Cells end with "," (more follow in the row) or ";" (the row ends), other paragraphs with "|".
std::string Structure(const TRtEditText& t) {
    std::string s;
    for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
        for (const char c : TRtRTFText::ParagraphString(p)) s += c == '\n' ? '/' : c;
        s += !p->IsCell() ? "|" : p->Has(pfNextCell) ? "," : ";";
    }
    return s;
}

}  // namespace

TEST(EditorCellBlock, ADroppedBlockGoesInAsRowsBetweenParagraphsAndTextJoinsACell) {
    const std::string original = "Anna,Berta,Carla;Dora,Emil,Frieda;Ende|Schluss||";
    struct TCase {
        bool block;  // else "nn" of Anna
        int32_t target;
        bool copy;
        const char* rtf;  // dropped from elsewhere instead
        const char* result;  // null: refused
    } const cases[] = {
        {true, 5, false, nullptr, nullptr},  // rows would run into Frieda's row
        {true, 6, false, nullptr, ",,Carla;,,Frieda;En|Anna,Berta;Dora,Emil;de|Schluss||"},
        {true, 7, true, nullptr, "Anna,Berta,Carla;Dora,Emil,Frieda;Ende|Sc|Anna,Berta;Dora,Emil;hluss||"},
        {false, 5, false, nullptr, "Aa,Berta,Carla;Dora,Emil,Frnn ieda;Ende|Schluss||"},  // parted by a blank
        // The last paragraph ends with the text, so a blank parts it from the word it joins.
        {false, 5, false, "{\\rtf1\\ansi eins\\par\\par zwei\\par}", "Anna,Berta,Carla;Dora,Emil,Freins/zwei ieda;Ende|Schluss||"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.result ? c.result : "refused");
        TShownEditor e;
        e.edit.SetText(kTable);
        TRtEditText& t = e.edit.Text();
        if (c.block) {
            TParagraph* a = t.ParagraphByIndex(1);
            TParagraph* b = t.ParagraphByIndex(3);
            t.UpdateSelection(a, a->firstLine, false, 0, 1);
            t.UpdateSelection(b, b->firstLine, false, 1, 1);
            ASSERT_TRUE(t.CellsMarked);
        } else if (!c.rtf) {
            t.SetSelection(1, 2);
        }
        TParagraph* p = t.ParagraphByIndex(c.target);
        const int32_t x = t.ScaleByZoom(t.LeftInset + t.CharIndexToX(p, p->firstLine, 2) + 1);
        const int32_t y = t.ScaleByZoom(t.TopInset + p->firstLine->yPos + p->firstLine->height / 2 - t.VertScroll);
        ASSERT_EQ(Structure(t), original);
        QMimeData data;
        if (c.rtf) data.setData(QStringLiteral("text/rtf"), QByteArray(c.rtf));
        EXPECT_EQ(e.edit.Core().DragOver(x, y, !c.rtf), c.result != nullptr);
        EXPECT_EQ(e.edit.Core().DropData(data, x, y, !c.rtf, c.copy, false), c.result != nullptr);
        EXPECT_EQ(Structure(t), c.result ? c.result : original);
        e.edit.Core().Undo();
        EXPECT_EQ(Structure(t), original);
    }
}

// A copied block pasted into a cell fills the table cell by cell from there:
// along the row, then in the same column of the next row; the cells and rows
// the table lacks for it are added, so that nothing is lost. One undo step
// takes it all back.
TEST(EditorCellBlock, APastedBlockFillsTheTableCellByCell) {
    const std::string original = "Anna,Berta,Carla;Dora,Emil,Frieda;Ende|Schluss||";
    const struct {
        int32_t target;
        const char* result;
    } cases[] = {
        {1, "Anna,Anna,Berta;Dora,Dora,Emil;Ende|Schluss||"},
        {3, "Anna,Berta,Carla;Anna,Berta,Frieda;Dora,Emil,;Ende|Schluss||"},
        {2, "Anna,Berta,Anna,Berta;Dora,Emil,Dora,Emil;Ende|Schluss||"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        TShownEditor e;
        e.edit.SetText(kTable);
        TRtEditText& t = e.edit.Text();
        TParagraph* a = t.ParagraphByIndex(0);
        TParagraph* b = t.ParagraphByIndex(4);
        t.UpdateSelection(a, a->firstLine, false, 0, 1);
        t.UpdateSelection(b, b->firstLine, false, 1, 1);
        ASSERT_TRUE(t.CellsMarked);
        const std::unique_ptr<QMimeData> copied = e.edit.Core().CopyToMime();
        ASSERT_TRUE(copied);
        e.edit.Core().CancelSelection();
        TParagraph* target = t.ParagraphByIndex(c.target);
        t.UpdateSelection(nullptr, nullptr, false, 0, 0);
        t.Cursor = {target, target->firstLine, 1};
        ASSERT_TRUE(e.edit.Core().PasteFromMime(*copied));
        EXPECT_EQ(Structure(t), c.result);
        e.edit.Core().Undo();
        EXPECT_EQ(Structure(t), original);
    }
}

// Text that brings rows after a paragraph of its own, pasted into a cell,
// joins the cell as lines: the table keeps its shape and nothing is lost.
TEST(EditorCellBlock, ParagraphsWithRowsPastedIntoACellJoinItAsLines) {
    TShownEditor e;
    e.edit.SetText(kTable);
    TRtEditText& t = e.edit.Text();
    TParagraph* dora = t.ParagraphByIndex(3);
    t.Cursor = {dora, dora->firstLine, 1};
    QMimeData data;
    data.setData(QStringLiteral("text/rtf"),
                 QByteArray("{\\rtf1\\ansi Vorwort\\par\\trowd\\cellx2000\\cellx4000\\pard\\intbl X\\cell Y\\cell\\row}"));
    ASSERT_TRUE(e.edit.Core().PasteFromMime(data));
    EXPECT_EQ(Structure(t), "Anna,Berta,Carla;DVorwort/X/Yora,Emil,Frieda;Ende|Schluss||");
    e.edit.Core().Undo();
    EXPECT_EQ(Structure(t), "Anna,Berta,Carla;Dora,Emil,Frieda;Ende|Schluss||");
}
