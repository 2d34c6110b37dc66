// The table figure: its record and snapshot around the table stream, the
// columns and rows that stretch with the box, the dialog that keeps the
// top-left corner, the tool bar's font on every cell, and the grid that
// shows on the screen only when the table has no pen.
#include "FigureTestSupport.h"

#include "figures/FigureDialogs.h"
#include "figures/RTFTabelle.h"
#include "figures/RTFTabelleData.h"
#include "foundation/FillData.h"
#include "foundation/Localizer.h"
#include "foundation/ScaleCanvas.h"
#include "foundation/Transform.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/printer/Printer.h"
#include "support/FigureFakes.h"

#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <regex>

namespace {

std::string CellRtf(const std::string& text) {
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs20 " + text + "\\par}";
}

void FillPriceList(TRTFTabelle& table) {
    TRTFTabelleData& data = *table.TableData;
    data.SetColCount(2);
    data.SetRowCount(3);
    data.ColWidths = {30, 15};
    data.RowHeights = {6, 5, 5};
    data.SetCellText(0, 0, CellRtf("\\b Artikel\\b0"));
    data.SetCellText(1, 0, CellRtf("\\b Preis\\b0"));
    data.SetCellText(0, 1, CellRtf("\\i K\\'e4se\\i0"));
    data.SetCellText(1, 1, CellRtf("\\cf1 3,20 \\'80"));
    data.SetCellText(0, 2, CellRtf("Brot"));
    data.SetCellText(1, 2, CellRtf("2,10 \\'80"));
    data.UpdateCellDrawers();
    SetGeometry(table, 40, 30, 45, 16, 0);
}

std::vector<uint8_t> TableStreamBytes(const TRTFTabelleData& data) {
    TMemoryStream stream;
    data.SaveToStream(stream);
    return stream.Bytes();
}

// Where the figure's unturned top-left corner lies on the page.
TDoublePoint TopLeftOnPage(const TRTFTabelle& table) {
    TTransform turn;
    turn.Rotate(table.Angle);
    turn.SetCenter(table.CenterX, table.CenterY);
    return turn.TransformPoint(table.GetLeft(), table.GetTop());
}

size_t CountLines(const gdi::RecordingCanvas& recording) {
    size_t lines = 0;
    for (const gdi::RecordedCall& call : recording.Calls())
        if (call.op == gdi::RecordedCall::Op::Line) ++lines;
    return lines;
}

}  // namespace

TEST(RTFTabelleFigure, RecordSnapshotAndCopyCarryTheTable) {
    TRTFTabelle figure(nullptr);
    EXPECT_EQ(figure.Kind, TFigureKind::RTFTabelle);
    EXPECT_EQ(figure.TableData->ColCount(), 3);
    EXPECT_EQ(figure.TableData->RowCount(), 3);
    FillPriceList(figure);
    // Sizes that a float sum does not give back exactly: read, loaded and
    // copied, the table still writes the same bytes.
    figure.TableData->SetColCount(9);
    figure.TableData->ColWidths = {3.1f, 7.7f, 1.3f, 9.9f, 2.2f, 4.7f, 6.1f, 8.3f, 0.7f};
    figure.SetWidth(61.7);
    figure.SetHeight(16.9);
    figure.SetAngle(33);
    const std::vector<uint8_t> bytes = ElementBytes(figure);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], ecRTFTabelle);
    // The box's record, then the table's own stream untagged.
    const std::vector<uint8_t> table = TableStreamBytes(*figure.TableData);
    ASSERT_GT(bytes.size(), table.size());
    EXPECT_TRUE(std::equal(table.begin(), table.end(), bytes.end() - static_cast<ptrdiff_t>(table.size())));

    const std::unique_ptr<TFigure> read = ReadElementBytes(bytes);
    auto* readTable = dynamic_cast<TRTFTabelle*>(read.get());
    ASSERT_NE(readTable, nullptr);
    EXPECT_EQ(readTable->TableData->GetCellText(1, 1), CellRtf("\\cf1 3,20 \\'80"));
    EXPECT_EQ(ElementBytes(*readTable), bytes) << "written, read and written again";

    TRTFTabelle fromSnapshot(nullptr);
    LoadSnapshot(fromSnapshot, SnapshotBytes(figure));
    EXPECT_EQ(ElementBytes(fromSnapshot), bytes);
    const std::unique_ptr<TFigure> copy = figure.Clone();
    EXPECT_EQ(ElementBytes(*copy), bytes);

    // A table stream cut short is the document's read error.
    std::vector<uint8_t> damaged = bytes;
    damaged.resize(damaged.size() - 5);
    EXPECT_THROW(ReadElementBytes(damaged), EFilerReadError);
}

TEST(RTFTabelleFigure, ColumnsAndRowsStretchWithTheBoxAndKeepTheirProportions) {
    TRTFTabelle figure(nullptr);
    FillPriceList(figure);
    EXPECT_FLOAT_EQ(figure.TableData->ColWidth(0), 30);
    figure.SetWidth(90);
    figure.SetHeight(32);
    EXPECT_FLOAT_EQ(figure.TableData->ColWidth(0), 60);
    EXPECT_FLOAT_EQ(figure.TableData->ColWidth(1), 30);
    EXPECT_FLOAT_EQ(figure.TableData->RowHeight(0), 12);
    EXPECT_FLOAT_EQ(figure.TableData->TotalHeight(), 32);
    // A box squeezed to nothing leaves the proportions for when it grows again.
    figure.SetWidth(0);
    figure.SetWidth(9);
    EXPECT_FLOAT_EQ(figure.TableData->ColWidth(0), 6);
    EXPECT_FLOAT_EQ(figure.TableData->ColWidth(1), 3);
}

// Other writers' and damaged files may store columns and rows that do not
// fill the box: read, the table is fitted to its box, proportions kept, and
// then saves the same bytes again.
TEST(RTFTabelleFigure, ATableReadWithSizesOtherThanItsBoxIsFittedToIt) {
    TRTFTabelle written(nullptr);
    FillPriceList(written);
    written.TableData->SetColCount(3);
    written.TableData->ColWidths = {45, 30, 15};
    written.TableData->RowHeights = {4, 4, 2};
    written.TableData->UpdateCellDrawers();
    const std::vector<uint8_t> bytes = ElementBytes(written);
    ASSERT_EQ(written.Width, 45);  // the box is 45 x 16 mm, the table 90 x 10 mm

    const std::unique_ptr<TFigure> read = ReadElementBytes(bytes);
    auto& table = dynamic_cast<TRTFTabelle&>(*read);
    EXPECT_FLOAT_EQ(table.TableData->ColWidth(0), 22.5f);
    EXPECT_FLOAT_EQ(table.TableData->ColWidth(1), 15);
    EXPECT_FLOAT_EQ(table.TableData->ColWidth(2), 7.5f);
    EXPECT_FLOAT_EQ(table.TableData->RowHeight(0), 6.4f);
    EXPECT_FLOAT_EQ(table.TableData->RowHeight(2), 3.2f);
    EXPECT_EQ(table.Width, 45);
    EXPECT_EQ(table.Height, 16);
    const std::vector<uint8_t> fitted = ElementBytes(table);
    EXPECT_NE(fitted, bytes);
    EXPECT_EQ(ElementBytes(*ReadElementBytes(fitted)), fitted);

    // Sizes below 0 come from a damaged file: they stay as they were stored.
    written.TableData->ColWidths = {45, -30, 15};
    const std::vector<uint8_t> damaged = ElementBytes(written);
    const std::unique_ptr<TFigure> readDamaged = ReadElementBytes(damaged);
    EXPECT_FLOAT_EQ(dynamic_cast<TRTFTabelle&>(*readDamaged).TableData->ColWidth(1), -30);
    EXPECT_EQ(ElementBytes(*readDamaged), ElementBytes(*ReadElementBytes(ElementBytes(*readDamaged))));
}

TEST(RTFTabelleFigure, TheDialogGivesTheTableItsSizeAtTheOldTopLeftCorner) {
    struct Case {
        double angle;
        bool ok;
    };
    for (const Case c : {Case{0, true}, Case{90, true}, Case{30, true}, Case{30, false}}) {
        SCOPED_TRACE(c.angle);
        TRTFTabelle figure(nullptr);
        FillPriceList(figure);
        figure.SetAngle(c.angle);
        SetRTFTableDialog([&](TRTFTabelleData& table) {
            table.InsertCol(2);
            table.SetColWidth(2, 12);
            table.SetCellText(2, 0, CellRtf("Menge"));
            return c.ok;
        });
        const TDoublePoint corner = TopLeftOnPage(figure);
        const std::vector<uint8_t> before = ElementBytes(figure);
        EXPECT_EQ(figure.EditTable(), c.ok);
        SetRTFTableDialog(nullptr);
        if (!c.ok) {
            EXPECT_EQ(ElementBytes(figure), before);
            continue;
        }
        EXPECT_EQ(figure.TableData->ColCount(), 3);
        EXPECT_NEAR(figure.Width, 57, 1e-4);
        EXPECT_NEAR(figure.Height, 16, 1e-4);
        const TDoublePoint after = TopLeftOnPage(figure);
        EXPECT_NEAR(after.X, corner.X, 1e-4);
        EXPECT_NEAR(after.Y, corner.Y, 1e-4);
    }
    // Without a dialog nothing changes.
    TRTFTabelle figure(nullptr);
    EXPECT_FALSE(figure.EditTable());
}

TEST(RTFTabelleFigure, TheToolBarsFontReachesEveryCellAndKeepsTheRest) {
    TRTFTabelle figure(nullptr);
    FillPriceList(figure);
    figure.SetFontStyle(fsBold, 1);
    // A whole control word: bold is not the start of blue.
    const auto has = [&](int c, int r, const std::string& word) {
        return std::regex_search(figure.TableData->GetCellText(c, r), std::regex("\\\\" + word + "(?![a-z0-9])"));
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_TRUE(has(c, r, "b")) << c << "," << r;
    EXPECT_TRUE(has(0, 1, "i")) << "the italic cell stays italic";
    EXPECT_TRUE(has(1, 1, "cf1")) << "the red cell keeps its colour";
    // The font dialog's style replaces bold, italic and underline.
    figure.SetFontStyle(fsUnderline, 0);
    EXPECT_FALSE(has(0, 1, "i"));
    EXPECT_FALSE(has(0, 0, "b"));
    EXPECT_TRUE(has(0, 1, "ul"));
    EXPECT_TRUE(has(1, 1, "cf1"));
    EXPECT_TRUE(figure.SetFontName("Liberation Serif"));
    EXPECT_NE(figure.TableData->GetCellText(1, 2).find("Liberation Serif;"), std::string::npos);
    EXPECT_FALSE(figure.SetFontColor(0xFFFFFFFFu));
    EXPECT_TRUE(figure.SetFontColor(0x00AA00));
    EXPECT_NE(figure.TableData->GetCellText(0, 2).find("\\green170"), std::string::npos);
}

// One cell nested deeper than the editor reads: no restyle from the tool
// bar changes any cell (the unreadable one would be stored as what the
// editor read of it), and the user is told why.
TEST(RTFTabelleFigure, ARestyleThatCannotReadACellLeavesEveryCellAndSaysSo) {
    TRTFTabelle figure(nullptr);
    FillPriceList(figure);
    const std::string deep = CellRtf(std::string(3000, '{') + "\\u1046?\\u1072?\\u1088? \\u954?\\u945?\\u955?\\u972?" + std::string(3000, '}'));
    figure.TableData->SetCellText(1, 2, deep);
    const std::vector<uint8_t> before = TableStreamBytes(*figure.TableData);
    QStringList warnings;
    SetFigureWarning([&](const QString& text) { warnings << text; });
    const auto restoreWarnings = qScopeGuard([] { SetFigureWarning(nullptr); });
    const std::function<bool(TRTFTabelle&)> changes[] = {
        [](TRTFTabelle& t) { return t.SetFontSize(24); },
        [](TRTFTabelle& t) { return t.SetFontName("Courier New"); },
        [](TRTFTabelle& t) { return t.SetFontStyle(fsBold, 1); },
        [](TRTFTabelle& t) { return t.SetFontColor(0x0000FF); },
    };
    for (const auto& change : changes) {
        warnings.clear();
        EXPECT_FALSE(change(figure));
        EXPECT_EQ(TableStreamBytes(*figure.TableData), before);
        EXPECT_EQ(warnings, QStringList{LocalizedText("IDS_TEXTUNREADABLE")});
    }
}

TEST(RTFTabelleFigure, ATableWithoutPenShowsADottedGridOnScreenOnly) {
    FakeMMWindow view;
    FakeChild child(view);
    TRTFTabelle figure(&child);
    FillPriceList(figure);
    figure.SetPenColor(0xFFFFFFFFu);
    ASSERT_EQ(figure.PenStyle, kPenClear);
    figure.Paint();
    // 4 pixels per mm: the boundary between the columns lies at x = 4 * (17.5 + 30).
    int grey = 0;
    for (int y = 60; y < 180; ++y)
        for (int x = 189; x <= 191; ++x)
            if (view.Pixel(x, y) == 0xC0C0C0) ++grey;
    EXPECT_GT(grey, 10);

    gdi::RecordingCanvas recording;
    TScaleCanvas print(&recording);
    print.SetResolutionX(10);
    print.SetResolutionY(10);
    figure.DrawTo(print);
    EXPECT_EQ(CountLines(recording), 0u);
    figure.SetPenColor(0);
    gdi::RecordingCanvas withPen;
    TScaleCanvas printWithPen(&withPen);
    printWithPen.SetResolutionX(10);
    printWithPen.SetResolutionY(10);
    figure.DrawTo(printWithPen);
    EXPECT_GT(CountLines(withPen), 0u);
}

TEST(RTFTabelleFigure, PrintedIntoAPdfTheCellsAreTextInTheirRows) {
    ASSERT_TRUE(gdi::SelectPrinter(gdi::PdfPrinterName()));
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "no pdftotext";
    gdi::Printer& pdfPrinter = gdi::CurrentPrinter();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("table.pdf");
    pdfPrinter.SetOutputFile(pdf.toStdString());
    ASSERT_TRUE(pdfPrinter.BeginDoc("Table"));
    {
        TRegionScaleCanvas canvas(&pdfPrinter.GetCanvas());
        canvas.Reset(kResetPrinter);
        TRTFTabelle table(nullptr);
        TRTFTabelleData& data = *table.TableData;
        data.SetColCount(5);
        data.SetRowCount(4);
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 5; ++col)
                data.SetCellText(col, row, CellRtf((row == 0 ? "\\b " : "") + std::string(1, static_cast<char>('A' + col)) +
                                                   std::to_string(row) + "x"));
        data.UpdateCellDrawers();
        SetGeometry(table, 70, 40, 120, 32);
        table.SetPenColor(0);
        table.DrawToSheetCanvas(canvas);
    }
    ASSERT_TRUE(pdfPrinter.EndDoc());
    QProcess text;
    text.start(QStandardPaths::findExecutable("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    const QStringList lines = printed.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int row = 0; row < 4; ++row) {
        const QString first = QStringLiteral("A%1x").arg(row);
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(first); });
        ASSERT_NE(line, lines.end()) << printed.toStdString();
        // The row's cells on one line, left to right.
        const QStringList words = line->simplified().split(QLatin1Char(' '));
        EXPECT_EQ(words, (QStringList{first, QStringLiteral("B%1x").arg(row), QStringLiteral("C%1x").arg(row),
                                      QStringLiteral("D%1x").arg(row), QStringLiteral("E%1x").arg(row)}))
            << printed.toStdString();
    }
}
