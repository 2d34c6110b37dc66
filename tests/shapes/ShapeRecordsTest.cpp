// The stored forms of shapes and outlines: the adjust-handle record, the
// contour-list stream and the poly-polygon set.
#include "shapes/HotTrackData.h"
#include "shapes/KonturList.h"
#include "shapes/PolyPolygonData.h"

#include "foundation/Exceptions.h"
#include "foundation/Stream.h"
#include "foundation/StreamHelp.h"
#include "foundation/ZRRegIniFile.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

// The fixed record is 228 bytes: a 4-byte count, then eight entries of 28 bytes each, written
// whatever Count says. That is why entry 7 is filled and checked although Count is 2.
TEST(HotTrackRecord, RoundTripsAndRefusesBadCounts) {
    THotTrackData data;
    data.Count = 2;
    data.Entries[0] = {1, 0.3f, 0, 0.45f, 60, 0, 360, {0xA1, 0, 0x7F}};  // padding as another writer left it
    data.Entries[7] = {0, -1, -2, -3, -4, -5, -6, {}};  // unused entries travel too
    TMemoryStream stream;
    WriteHotTrackData(stream, data);
    ASSERT_EQ(stream.Size(), 228);
    stream.SetPosition(0);
    THotTrackData back;
    ReadHotTrackData(stream, back);
    EXPECT_EQ(back.Count, 2);
    EXPECT_EQ(back.Entries[0].Mode, 1);
    EXPECT_FLOAT_EQ(back.Entries[0].Value2, 60);
    EXPECT_FLOAT_EQ(back.Entries[7].Max2, -6);
    EXPECT_EQ(back.Entries[0].Padding, (std::array<uint8_t, 3>{0xA1, 0, 0x7F}));
    TMemoryStream again;
    WriteHotTrackData(again, back);
    EXPECT_EQ(again.Bytes(), stream.Bytes()) << "read and written again, byte for byte";

    for (const int32_t count : {-1, 9, 0x7FFFFFFF}) {
        std::vector<uint8_t> bytes = stream.Bytes();
        // The count is the first field of the record, so overwriting four bytes spoils it alone
        // and leaves the entries intact. Eight entries is the limit, hence 9 is the smallest count
        // that is too large.
        std::memcpy(bytes.data(), &count, 4);
        TMemoryStream bad(bytes);
        THotTrackData kept = back;
        EXPECT_THROW(ReadHotTrackData(bad, kept), EReadError) << count;
        // A refused count must not leak into the target, which still holds the 2 it was copied
        // with.
        EXPECT_EQ(kept.Count, 2);
    }
    // 200 bytes end exactly after the seventh entry (4 + 7 * 28). Both entries in use are present,
    // yet the read must still fail because the record has to be complete.
    TMemoryStream shortRecord(std::vector<uint8_t>(stream.Bytes().begin(), stream.Bytes().begin() + 200));
    EXPECT_THROW(ReadHotTrackData(shortRecord, back), EReadError);
}

TEST(HotTrackRecord, IniFormRoundsToTwoDecimalsTiesToEven) {
    QTemporaryDir dir;
    TZRRegIniFile ini(dir.filePath("export.ini"));
    THotTrackData data;
    data.Count = 1;
    data.Entries[0] = {0, 0.125f, 0.135f, 0.5f, -0.25f, -0.5f, 0};
    WriteHotTrackDataToIni(ini, "Figur1", data);
    EXPECT_EQ(ini.ReadInteger("Figur1", "HotTrackDataAnzahl", -1), 1);
    // 0.125 is exact in binary and so a true tie: it goes to the even 0.12, where rounding half up
    // would give 0.13. The default 9 makes a missing key fail the check.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Figur1", "HotTrackData0XValue", 9), 0.12);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Figur1", "HotTrackData0XMin", 9), 0.14);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Figur1", "HotTrackData0YMin", 9), -0.5);
    // Unlike the binary record, the ini form holds only the first Count entries.
    EXPECT_FALSE(ini.ValueExists("Figur1", "HotTrackData1XValue"));
}

TEST(KonturStream, RoundTripsAllStrokeKindsAndRefusesOversizedCounts) {
    TKonturList list;
    TKontur& k = list.AddKontur();
    k.MoveTo(1, 2);
    k.LineTo(3, 4);
    k.QuadTo(5, 6, 7, 8);
    k.CubicTo(9, 10, 11, 12, 13, 14);
    list.AddKontur();
    TMemoryStream stream;
    list.SaveToStream(stream);
    // Contour count, stroke count of the first contour, four strokes of 28 bytes whatever their
    // kind, then the zero stroke count of the empty second contour.
    EXPECT_EQ(stream.Size(), 4 + 4 + 4 * 28 + 4);
    stream.SetPosition(0);
    TKonturList back;
    back.LoadFromStream(stream);
    ASSERT_EQ(back.Count(), 2);
    ASSERT_EQ(back.Items(0).Count(), 4);
    EXPECT_EQ(back.Items(0).Strokes(3).Kind, kStrokeCubic);
    EXPECT_FLOAT_EQ(back.Items(0).Strokes(3).Points[2].Y, 14);
    EXPECT_EQ(back.Items(1).Count(), 0);

    TMemoryStream empty;
    TKonturList().SaveToStream(empty);
    EXPECT_EQ(empty.Size(), 4);

    // In turn: more contours than the stream can hold, one contour claiming too many strokes, and
    // a negative count.
    for (const auto& [contours, strokes] : {std::pair{1000000, 0}, std::pair{1, 1000000}, std::pair{-1, 0}}) {
        TMemoryStream bad;
        StreamWriteInt(bad, contours);
        StreamWriteInt(bad, strokes);
        bad.SetPosition(0);
        EXPECT_THROW(back.LoadFromStream(bad), EReadError);
        // The list held two contours from the earlier load; a failed load leaves it empty instead
        // of keeping the old content.
        EXPECT_EQ(back.Count(), 0);
    }
}

TEST(KonturList, NormalizeStretchesIntoTheUnitSquare) {
    TKonturList list;
    TKontur& k = list.AddKontur();
    k.MoveTo(10, 20);
    k.QuadTo(30, 20, 30, 60);
    list.Normalize();
    // The x range 10 to 30 and the y range 20 to 60 each map to 0 to 1, so the control point's x
    // gives (30 - 10) / 20 = 1.
    EXPECT_FLOAT_EQ(list.Items(0).Strokes(1).Points[0].X, 1);
    EXPECT_FLOAT_EQ(list.Items(0).Strokes(1).Points[1].Y, 1);
    TKonturList line;
    line.AddKontur().MoveTo(5, 0);
    line.Items(0).LineTo(5, 10);
    line.Normalize();  // zero width divides by 1
    EXPECT_FLOAT_EQ(line.Items(0).Strokes(1).Points[0].X, 0);
}

TEST(PolyPolygonData, RegionsAndHitTests) {
    TPolyPolygonData set;
    EXPECT_FALSE(set.CreateRegion());
    EXPECT_FALSE(set.CreateUnionRegion());
    EXPECT_FALSE(set.HitTest(0, 0, 5, false));
    set.ClosePolygon();  // an empty contour makes a polygon without points
    EXPECT_FALSE(set.HitTest(0, 0, 5, false));
    EXPECT_FALSE(set.HitTest(0, 0, 5, true));
    set.Clear();
    // Two 20 x 20 squares, the second shifted by 10, so they overlap for x from 10 to 20.
    for (const int offset : {0, 10}) {
        for (const TPoint& p : {TPoint{offset, 0}, TPoint{offset + 20, 0}, TPoint{offset + 20, 20}, TPoint{offset, 20}})
            set.AddPoint(p.x, p.y);
        set.ClosePolygon();
    }
    EXPECT_FALSE(set.CreateRegion()->Contains(15, 10));      // the overlap, alternate rule
    EXPECT_TRUE(set.CreateUnionRegion()->Contains(15, 10));  // the union keeps it
    EXPECT_TRUE(set.HitTest(5, 10, 2, false));
    EXPECT_TRUE(set.HitTest(31, 10, 3, false));       // just outside, near the edge
    // With the last argument true only the edges between added points count. The left side from
    // (0, 20) back to (0, 0) was never added, so a point 1 away misses despite the tolerance of 2.
    EXPECT_FALSE(set.HitTest(1, 10, 2, true));        // the closing edge is not an outline
    EXPECT_TRUE(set.HitTest(10, 1, 2, true));
}
