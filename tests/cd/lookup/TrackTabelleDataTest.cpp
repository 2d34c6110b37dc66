/*
 * Checks how a track table is stored and drawn. The storage tests save a table to a memory stream,
 * rewind it and load it into another table, then compare the two or expect a read error. The
 * drawing tests let DrawTable paint through a scaled canvas onto a recording one, and then examine
 * the recorded lines and texts by order, count and position. Positions follow from the ten units
 * per millimetre set in Drawing, so a table 80 wide about x 50 runs from 100 to 900.
 */
#include "cd/lookup/TrackTabelleData.h"

#include "foundation/Codepage1252.h"
#include "foundation/Exceptions.h"
#include "foundation/ScaleCanvas.h"
#include "foundation/Stream.h"
#include "platform/gdi/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

namespace {

// The length is passed along with the pointer because the saved form contains zero bytes, at which
// a plain C string would end.
std::string Bytes(const TZRTrackTabelleData& data) {
    TMemoryStream stream;
    data.SaveToStream(stream);
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

// A recording at ten device units per millimetre.
struct Drawing {
    // The resolution and the font are fixed here because column widths and the shortening of
    // titles depend on them. Changing either moves the expected coordinates.
    Drawing() : canvas(&recording) {
        canvas.SetResolutionX(10);
        canvas.SetResolutionY(10);
        canvas.Font().SetName("Arial");
        canvas.Font().SetSize(10);
    }
    std::vector<gdi::RecordedCall> Lines() const { return Of(gdi::RecordedCall::Op::Line); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const gdi::RecordedCall& call : Of(gdi::RecordedCall::Op::Text))
            texts.push_back(QString::fromStdU16String(call.text).toStdString());
        return texts;
    }
    // The x of the vertical lines, in drawing order.
    std::vector<int32_t> VerticalXs() const {
        std::vector<int32_t> xs;
        // A line counts as vertical when its two ends share the same x, so this helps only for
        // tables drawn at angle 0.
        for (const gdi::RecordedCall& line : Lines())
            if (line.points.front().x == line.points.back().x) xs.push_back(line.points.front().x);
        return xs;
    }
    std::vector<gdi::RecordedCall> Of(gdi::RecordedCall::Op op) const {
        std::vector<gdi::RecordedCall> calls;
        for (const gdi::RecordedCall& call : recording.Calls())
            if (call.op == op) calls.push_back(call);
        return calls;
    }
    // Declared before the canvas, which takes its address in the constructor: members are built in
    // this order and destroyed in reverse, so the recording outlives its user.
    gdi::RecordingCanvas recording;
    TScaleCanvas canvas;
};

TZRTrackTabelleData Tracks(std::initializer_list<std::pair<const char*, const char*>> tracks) {
    TZRTrackTabelleData data;
    for (const auto& [title, duration] : tracks) data.AddTrack(title, duration);
    return data;
}

}  // namespace

TEST(TrackTabelleData, StreamsRoundTripAndAnEmptyTableIsSixBytes) {
    // The explicit length 6 keeps the four zero bytes in the expected string. They are the track
    // count, low byte first, as the oversized and negative counts in the next test show.
    EXPECT_EQ(Bytes(TZRTrackTabelleData()), std::string("\x01\x01\x00\x00\x00\x00", 6));

    TZRTrackTabelleData data = Tracks({{"Ouvert\xFCre", "3:05"}, {"", ""}, {"Finale", "12:40"}});
    data.SetShowNumbers(false);
    TMemoryStream stream;
    data.SaveToStream(stream);
    stream.SetPosition(0);
    // The target already holds a track, so loading has to replace the contents. Appending would
    // give four tracks instead of three.
    TZRTrackTabelleData read = Tracks({{"old", "1:00"}});
    read.LoadFromStream(stream);
    EXPECT_EQ(read, data);
    EXPECT_EQ(read.Count(), 3);
    EXPECT_EQ(read.GetTitle(0), "Ouvert\xFCre");
}

TEST(TrackTabelleData, DamagedStreamsAreRefused) {
    const std::string valid = Bytes(Tracks({{"A", "1:00"}}));
    const std::string cases[] = {
        valid.substr(0, valid.size() - 1),           // cut in the last string
        std::string("\x01\x01\xFF\xFF\xFF\x7F", 6),  // two thousand million tracks in six bytes
        std::string("\x01\x01\xFF\xFF\xFF\xFF", 6),  // a negative count
        std::string("\x01", 1),
    };
    for (const std::string& bytes : cases) {
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        // Writing leaves the position at the end. Without the rewind every case would fail for
        // want of bytes, and the test would pass without looking at the damage.
        stream.SetPosition(0);
        TZRTrackTabelleData data;
        EXPECT_THROW(data.LoadFromStream(stream), EReadError) << bytes.size();
    }
}

TEST(TrackTabelleData, CopyFromTakesTracksAndFlags) {
    TZRTrackTabelleData source = Tracks({{"A", "1:00"}, {"B", "2:00"}});
    source.SetShowDurations(false);
    TZRTrackTabelleData copy = Tracks({{"X", "9:99"}});
    copy.CopyFrom(source);
    EXPECT_EQ(copy, source);
    copy.Clear();
    // The copy had just taken over the source's changed duration flag, yet after Clear it must
    // equal a newly built table.
    EXPECT_EQ(copy, TZRTrackTabelleData());
}

TEST(TrackTabelleData, AnEmptyTableDrawsOnlyItsBorder) {
    Drawing d;
    TZRTrackTabelleData().DrawTable(d.canvas, 50, 30, 80, 40, 0);
    EXPECT_TRUE(d.Texts().empty());
    // Left border, both inner lines on the borders, right border; top and bottom.
    EXPECT_EQ(d.VerticalXs(), (std::vector<int32_t>{100, 100, 900, 900}));
    // Four vertical lines plus the top and the bottom make six. With no tracks there are no row
    // lines.
    EXPECT_EQ(d.Lines().size(), 6u);
}

TEST(TrackTabelleData, ColumnsNumbersTitlesAndTimes) {
    Drawing d;
    // The table is 60 wide about x 50, so it runs from 20 to 80 millimetres, which is 200 to 800
    // units.
    Tracks({{"Intro", "0:45"}, {"A title far too long for the column it has to fit into", "12:34"}})
        .DrawTable(d.canvas, 50, 30, 60, 20, 0);
    const std::vector<std::string> texts = d.Texts();
    // Each track draws number, title and time in that order, so two tracks give six texts.
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0], "1");
    EXPECT_EQ(texts[1], "Intro");
    EXPECT_EQ(texts[2], "0:45");
    EXPECT_EQ(texts[3], "2");
    // The title is cut to fit its column and ends in three dots. How many letters remain depends
    // on font metrics, so only the ending is compared.
    EXPECT_EQ(texts[4].substr(texts[4].size() - 3), "...");
    EXPECT_EQ(texts[5], "12:34");
    // The number column and the time column lie inside the borders.
    const std::vector<int32_t> xs = d.VerticalXs();
    ASSERT_EQ(xs.size(), 4u);
    EXPECT_EQ(xs[0], 200);
    EXPECT_GT(xs[1], 200);
    EXPECT_LT(xs[2], 800);
    EXPECT_EQ(xs[3], 800);
    // Two row lines (the first is the top border), the top again and the bottom.
    EXPECT_EQ(d.Lines().size(), 8u);
}

TEST(TrackTabelleData, TitlesKeepEveryLetterInTheStreamAndOnTheLabel) {
    const QString titles[] = {QStringLiteral("Песня о Москве"), QStringLiteral("Ωmega Αθήνα"),
                              QStringLiteral("Łąka zażółć"), QStringLiteral("Grüße")};
    TZRTrackTabelleData data;
    // Titles are kept as bytes, so letters outside the Western code page are carried in a marked
    // form. In the literal expected below, the split before the last letter keeps that e from
    // being read as a further hex digit of the escape.
    for (const QString& title : titles) data.AddTrack(UnicodeToMarkedAnsi(title), "3:25");
    // Western titles keep the bytes older files have.
    EXPECT_EQ(data.GetTitle(3), "Gr\xFC\xDF" "e");
    TMemoryStream stream;
    data.SaveToStream(stream);
    stream.SetPosition(0);
    TZRTrackTabelleData read;
    read.LoadFromStream(stream);
    EXPECT_EQ(read, data);

    Drawing d;
    read.DrawTable(d.canvas, 60, 40, 100, 40, 0);
    const std::vector<std::string> texts = d.Texts();
    ASSERT_EQ(texts.size(), 12u);
    // The title is the second of the three texts in a row, so row 2 has its title at index 7.
    for (size_t i = 0; i < std::size(titles); ++i) EXPECT_EQ(texts[3 * i + 1], titles[i].toStdString());
}

TEST(TrackTabelleData, NarrowAndLowTablesDropColumnsAndTexts) {
    {
        Drawing d;  // narrower than the number and time columns: titles only
        // Four millimetres about x 50 give 480 to 520. With the two side columns dropped, the
        // inner lines fall onto the borders.
        Tracks({{"A", "1:00:00"}}).DrawTable(d.canvas, 50, 30, 4, 20, 0);
        EXPECT_EQ(d.VerticalXs(), (std::vector<int32_t>{480, 480, 520, 520}));
        for (const std::string& text : d.Texts()) EXPECT_NE(text, "1:00:00");
    }
    {
        Drawing d;  // not higher than a line of text: the grid, no text
        Tracks({{"A", "1:00"}}).DrawTable(d.canvas, 50, 30, 60, 1, 0);
        EXPECT_TRUE(d.Texts().empty());
        // Seven lines: four vertical, one row line for the single track, then the top again and
        // the bottom.
        EXPECT_EQ(d.Lines().size(), 7u);
    }
}

TEST(TrackTabelleData, TheTableTurnsAboutItsCentre) {
    Drawing d;
    TZRTrackTabelleData().DrawTable(d.canvas, 50, 30, 80, 40, 90);
    // The left border from top to bottom becomes a horizontal line through the centre's x range.
    const gdi::RecordedCall left = d.Lines().front();
    EXPECT_EQ(left.points.front().y, left.points.back().y);
    // The border was 40 millimetres high, so it stays 400 units long after the quarter turn. The
    // tolerance of one unit allows for rounding.
    EXPECT_NEAR(std::abs(left.points.front().x - left.points.back().x), 400, 1);
}
