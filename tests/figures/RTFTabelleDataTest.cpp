// The table of a table figure: its grid of cell texts, the column and row
// sizes, the table stream and its refusals, and the drawing of the cells and
// rules, upright and turned.
#include "figures/RTFTabelleData.h"

#include "foundation/Localizer.h"
#include "foundation/ScaleCanvas.h"
#include "foundation/Stream.h"
#include "foundation/StreamHelp.h"
#include "platform/gdi/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

std::vector<uint8_t> TableBytes(const TRTFTabelleData& table) {
    TMemoryStream stream;
    table.SaveToStream(stream);
    const auto* data = static_cast<const uint8_t*>(stream.Memory());
    return {data, data + stream.Size()};
}

void LoadTableBytes(TRTFTabelleData& table, const std::vector<uint8_t>& bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    table.LoadFromStream(stream);
}

void PutInt(std::vector<uint8_t>& bytes, size_t at, int32_t v) { std::memcpy(bytes.data() + at, &v, 4); }

std::vector<float> Widths(const TRTFTabelleData& t) { return t.ColWidths; }

TRTFTabelleData& WithWidths(TRTFTabelleData& t, std::vector<float> widths) {
    t.SetColCount(static_cast<int32_t>(widths.size()));
    t.ColWidths = std::move(widths);
    return t;
}

// A minimal RTF cell text in 8 points, whose line fits a row of 5 mm.
std::string Rtf(const std::string& text) { return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs16 " + text + "\\par}"; }

}  // namespace

TEST(RTFTabelleData, ANewTableStreamsToItsHundredAndFourBytes) {
    TRTFTabelleData table;
    EXPECT_EQ(table.ColCount(), 3);
    EXPECT_EQ(table.RowCount(), 3);
    std::vector<uint8_t> expected;
    TMemoryStream s;
    for (const int32_t v : {1, 3, 3}) StreamWriteInt(s, v);
    for (int i = 0; i < 3; ++i) StreamWriteSingle(s, 20.0f);
    for (int i = 0; i < 3; ++i) StreamWriteSingle(s, 5.0f);
    for (const int32_t v : {-1, 0, 0, -1, 0, 0}) StreamWriteInt(s, v);
    StreamWriteSingle(s, 20.0f);
    StreamWriteSingle(s, 5.0f);
    for (int i = 0; i < 9; ++i) StreamWriteInt(s, 0);
    const auto* data = static_cast<const uint8_t*>(s.Memory());
    expected.assign(data, data + s.Size());
    ASSERT_EQ(expected.size(), 104u);
    EXPECT_EQ(TableBytes(table), expected);
}

// Cells go row by row; bytes above 127 travel as they are; a stream of
// another version reads alike; Assign copies everything through the stream.
TEST(RTFTabelleData, TheStreamKeepsEveryCellSizeAndDefault) {
    TRTFTabelleData table;
    table.SetRowCount(2);
    WithWidths(table, {12.5f, 30, 7});
    table.RowHeights = {4, 9.25f};
    table.SetDialogColWidth(0, 80);
    table.DefaultColWidth = 15;
    for (int32_t row = 0; row < 2; ++row)
        for (int32_t col = 0; col < 3; ++col)
            table.SetCellText(col, row, Rtf("Zelle " + std::to_string(col) + "," + std::to_string(row) + " \xE4\xFC"));
    table.UpdateCellDrawers();
    std::vector<uint8_t> bytes = TableBytes(table);
    // The first cell text starts after the header, sizes and defaults.
    const size_t firstText = 20 + 8 * 3 + 8 * 2;
    int32_t length = 0;
    std::memcpy(&length, bytes.data() + firstText, 4);
    EXPECT_EQ(std::string(bytes.begin() + firstText + 4, bytes.begin() + firstText + 4 + length), Rtf("Zelle 0,0 \xE4\xFC"));
    const size_t secondText = firstText + 4 + static_cast<size_t>(length);
    std::memcpy(&length, bytes.data() + secondText, 4);
    EXPECT_EQ(std::string(bytes.begin() + secondText + 4, bytes.begin() + secondText + 4 + length), Rtf("Zelle 1,0 \xE4\xFC"));

    PutInt(bytes, 0, 7);  // another version
    TRTFTabelleData read;
    LoadTableBytes(read, bytes);
    PutInt(bytes, 0, 1);
    EXPECT_EQ(TableBytes(read), bytes);
    EXPECT_EQ(read.GetCellText(2, 1), Rtf("Zelle 2,1 \xE4\xFC"));

    TRTFTabelleData copy;
    copy.Assign(table);
    EXPECT_EQ(TableBytes(copy), TableBytes(table));
    EXPECT_FLOAT_EQ(copy.TotalWidth(), 49.5f);
    EXPECT_FLOAT_EQ(copy.TotalHeight(), 13.25f);
}

// Hostile counts and lengths are refused with the invalid-file message
// before anything is allocated for them, and the table stays as it was.
TEST(RTFTabelleData, ADamagedStreamIsRefusedAndTheTableKept) {
    TRTFTabelleData source;
    source.SetCellText(1, 1, Rtf("Mitte"));
    const std::vector<uint8_t> good = TableBytes(source);
    const struct {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"negative columns", [](auto& b) { PutInt(b, 4, -1); }},
        {"negative rows", [](auto& b) { PutInt(b, 8, -5); }},
        {"a billion columns", [](auto& b) { PutInt(b, 4, 1000000000); }},
        {"too many cells", [](auto& b) { PutInt(b, 4, 300); PutInt(b, 8, 300); }},
        {"a length past the end", [](auto& b) { PutInt(b, 84, 1 << 20); }},
        {"cut after the defaults", [](auto& b) { b.resize(84); }},
        {"cut in the widths", [](auto& b) { b.resize(18); }},
        {"cut in the header", [](auto& b) { b.resize(6); }},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        TRTFTabelleData table;
        WithWidths(table, {1, 2});
        const std::vector<uint8_t> before = TableBytes(table);
        try {
            LoadTableBytes(table, bytes);
            ADD_FAILURE() << c.what << ": read";
        } catch (const EReadError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), LocalizedText("IDS_INVALIDFILE")) << c.what;
        }
        EXPECT_EQ(TableBytes(table), before) << c.what;
    }
}

TEST(RTFTabelleData, ColumnsAndRowsInsertDeleteAndEqualize) {
    const struct {
        const char* what;
        std::vector<float> widths;
        std::function<void(TRTFTabelleData&)> change;
        std::vector<float> expected;
    } cases[] = {
        {"insert at 1", {10, 20, 30}, [](auto& t) { t.InsertCol(1); }, {10, 20, 20, 30}},
        {"append", {10, 20, 30}, [](auto& t) { t.InsertCol(3); }, {10, 20, 30, 30}},
        {"insert into none", {}, [](auto& t) { t.InsertCol(0); }, {20}},
        {"delete 0", {10, 20, 30}, [](auto& t) { t.DeleteCol(0); }, {20, 30}},
        {"equalize", {10, 20, 30}, [](auto& t) { EqualizeColWidths(t); }, {20, 20, 20}},
        {"equalize thirds", {10, 10, 30}, [](auto& t) { EqualizeColWidths(t); }, {50.0f / 3, 50.0f / 3, 50.0f / 3}},
        {"more columns", {10}, [](auto& t) { t.SetColCount(3); }, {10, 20, 20}},
    };
    for (const auto& c : cases) {
        TRTFTabelleData table;
        WithWidths(table, c.widths);
        c.change(table);
        EXPECT_EQ(Widths(table), c.expected) << c.what;
        EXPECT_EQ(table.Cells.ColCount(), static_cast<int32_t>(c.expected.size())) << c.what;
        EXPECT_EQ(table.DialogColWidths.size(), c.expected.size()) << c.what;
    }
    TRTFTabelleData table;
    table.RowHeights = {2, 4, 12};
    EqualizeRowHeights(table);
    EXPECT_EQ(table.RowHeights, (std::vector<float>{6, 6, 6}));
    try {
        table.DeleteCol(3);
        ADD_FAILURE() << "deleted column 3";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "DeleteCol: index außerhalb des zulässigen Bereichs");
    }
    EXPECT_THROW(table.DeleteRow(-1), Exception);
    EXPECT_EQ(table.ColCount(), 3);

    // The dialog's pixel sizes move with their columns; the mark that the
    // dialog never laid them out stays first.
    table.DialogColWidths = {50, 60, 70};
    table.SetCellText(2, 0, "c");
    table.DeleteCol(1);
    EXPECT_EQ(table.DialogColWidths, (std::vector<int32_t>{50, 70}));
    EXPECT_EQ(table.GetCellText(1, 0), "c");
    table.DialogColWidths = {-1, 0};
    table.InsertCol(0);
    EXPECT_EQ(table.DialogColWidths, (std::vector<int32_t>{-1, 0, 0}));
    table.DeleteCol(0);
    EXPECT_EQ(table.DialogColWidths, (std::vector<int32_t>{-1, 0}));
}

namespace {

struct TRule {
    float x1, y1, x2, y2;
};

// The table drawn on a recording at 10 pixels per mm; the rules in mm.
struct TableDrawing {
    explicit TableDrawing(TRTFTabelleData& table, float cx, float cy, float w, float h, float angle,
                          gdi::PenStyle pen = gdi::PenStyle::Solid) {
        canvas.SetResolutionX(10);
        canvas.SetResolutionY(10);
        canvas.Pen().style = pen;
        table.Draw(canvas, cx, cy, w, h, angle);
        for (const gdi::RecordedCall& call : recording.Calls()) {
            if (call.op == gdi::RecordedCall::Op::Line)
                rules.push_back({canvas.PixelToMMX(call.points[0].x), canvas.PixelToMMY(call.points[0].y),
                                 canvas.PixelToMMX(call.points[1].x), canvas.PixelToMMY(call.points[1].y)});
            if (call.op == gdi::RecordedCall::Op::Text) texts.push_back(QString::fromStdU16String(call.text).toStdString());
        }
    }
    gdi::RecordingCanvas recording;
    TScaleCanvas canvas{&recording};
    std::vector<TRule> rules;
    std::vector<std::string> texts;
};

}  // namespace

// Texts first, then the rules: as long as the box, at most as long as the
// table, placed by the columns even past the box.
TEST(RTFTabelleData, DrawsTheCellsThenTheRulesOfTheTable) {
    TRTFTabelleData table;
    table.SetCellText(0, 0, Rtf("Preis"));
    table.SetCellText(2, 2, Rtf("Ende"));
    table.UpdateCellDrawers();
    const TableDrawing d(table, 50, 50, 40, 15, 0);
    ASSERT_EQ(d.rules.size(), 8u);
    const float vertical[] = {30, 50, 70, 90};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(d.rules[i].x1, vertical[i], 0.11) << i;
        EXPECT_NEAR(d.rules[i].x2, vertical[i], 0.11) << i;
        EXPECT_NEAR(d.rules[i].y1, 42.5, 0.11) << i;
        EXPECT_NEAR(d.rules[i].y2, 57.5, 0.11) << i;
    }
    for (size_t i = 4; i < 8; ++i) {
        EXPECT_NEAR(d.rules[i].x2 - d.rules[i].x1, 40, 0.11) << i;
        EXPECT_NEAR(d.rules[i].y1, 42.5 + 5 * static_cast<float>(i - 4), 0.11) << i;
    }
    EXPECT_EQ(d.texts, (std::vector<std::string>{"Preis", "Ende"}));
    size_t firstRule = 0;
    while (d.recording.Calls()[firstRule].op != gdi::RecordedCall::Op::Line) ++firstRule;
    for (size_t i = firstRule; i < d.recording.Calls().size(); ++i)
        EXPECT_NE(d.recording.Calls()[i].op, gdi::RecordedCall::Op::Text) << "a text after the rules";

    const TableDrawing clear(table, 50, 50, 40, 15, 0, gdi::PenStyle::Null);
    EXPECT_TRUE(clear.rules.empty());
    EXPECT_EQ(clear.texts.size(), 2u);

    // Turned by 90 degrees about the centre: the left rule becomes the top one.
    const TableDrawing turned(table, 50, 50, 60, 15, 90);
    EXPECT_NEAR(turned.rules[0].y1, 20, 0.11);
    EXPECT_NEAR(turned.rules[0].y2, 20, 0.11);
    EXPECT_NEAR(turned.rules[0].x1, 57.5, 0.11);
    EXPECT_NEAR(turned.rules[0].x2, 42.5, 0.11);
}

// Lines that do not fit the cell less its insets are left out; a cell too
// narrow for its insets draws nothing and does not fail.
TEST(RTFTabelleData, ACellShowsOnlyTheLinesThatFitIt) {
    TRTFTabelleData table;
    table.SetCellText(0, 0, Rtf("Eins\\par Zwei\\par Drei\\par Vier"));
    table.SetCellText(1, 0, Rtf("Schmal"));
    table.SetColWidth(1, 0.4f);
    table.UpdateCellDrawers();
    table.SetRowHeight(0, 40);
    EXPECT_EQ(TableDrawing(table, 50, 50, 60, 50, 0).texts, (std::vector<std::string>{"Eins", "Zwei", "Drei", "Vier"}));
    table.SetRowHeight(0, 5);
    EXPECT_EQ(TableDrawing(table, 50, 50, 60, 15, 0).texts, (std::vector<std::string>{"Eins"}));

    // A cell text that is no readable RTF draws nothing and is kept.
    table.SetCellText(0, 0, "{\\b Kaputt}}");
    table.UpdateCellDrawers();
    EXPECT_TRUE(TableDrawing(table, 50, 50, 60, 15, 0).texts.empty());
    EXPECT_EQ(table.GetCellText(0, 0), "{\\b Kaputt}}");
}

// What the table says of a cell's text is what it draws: for every row
// height, a cell that leaves text out draws fewer of its words, and one that
// does not draws them all. Lines of mere spaces are no text.
TEST(RTFTabelleData, ACellLeavesTextOutExactlyWhenItDrawsLessOfIt) {
    struct Case {
        const char* name;
        std::string text;
        float colWidth;
        size_t words;
    };
    const Case cases[] = {
        {"paragraphs", Rtf("Eins\\par Zwei\\par Drei"), 20, 3},
        {"wrapped", Rtf("Eins Zwei Drei Vier"), 9, 4},
        {"a line of spaces below", Rtf("Eins\\par    "), 20, 1},
        {"a column too narrow for the insets", Rtf("Eins"), 0.8f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRTFTabelleData table;
        table.SetCellText(1, 1, c.text);
        table.UpdateCellDrawers();
        table.SetColWidth(1, c.colWidth);
        int leftOut = 0, whole = 0;
        for (int step = 0; step <= 320; ++step) {
            const float height = 0.5f + 0.05f * static_cast<float>(step);
            table.SetRowHeight(1, height);
            size_t words = 0;
            for (const std::string& text : TableDrawing(table, 50, 50, 60, 10 + height, 0).texts)
                if (text.find_first_not_of(' ') != std::string::npos) ++words;
            ASSERT_EQ(table.CellLeavesTextOut(1, 1), words < c.words) << "row height " << height << ", words " << words;
            ++(words < c.words ? leftOut : whole);
        }
        if (c.colWidth > 1) EXPECT_GT(whole, 0) << "the sweep reaches a height that holds all";
        EXPECT_GT(leftOut, 0) << "the sweep starts below one line";
    }
}
