// The WordArt figure: its record and snapshot, the bounded line count, the
// INI export, the text setters and the hit test.
#include "FigureTestSupport.h"
#include "support/FigureFakes.h"

#include "figures/ContentFigureRecords.h"
#include "figures/FigureDialogs.h"
#include "figures/Tracker.h"
#include "figures/Wordart.h"
#include "foundation/Codepage1252.h"
#include "foundation/FillData.h"
#include "foundation/MyMemIniFile.h"
#include "shapes/PixelWordart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A two-line WordArt on a ring with its handle moved.
void MakeRing(TWordart& figure) {
    SetGeometry(figure, 40, 30, 60, 30, 15);
    figure.SetFillColor(0x2060C0);
    figure.Wordart->SetLines({"Zorbit", "Etiketten"});
    figure.Wordart->SetAlignment(2);
    figure.Wordart->SetLineSpacing(1.25f);
    figure.Wordart->Font.SetName("Liberation Serif");
    figure.Wordart->Font.SetStyle(fsItalic);
    // The transform is chosen before its handle is touched. The entry is then read back, changed
    // only in Value2 and stored again, so its other fields stay as the ring transform set them.
    figure.Wordart->SetTransformName("TWARingLinks");
    THotTrackEntry e = figure.Wordart->GetHotTrackData().Entries[0];
    e.Value2 = 0.4f;
    figure.Wordart->SetAdjustHandle(0, e);
    // The Wordart was changed directly, behind the figure's back, so the tracker has to be brought
    // into line with the new handle.
    figure.SyncTracker();
}

}  // namespace


TEST(WordartFigure, StartsAsShearedBoldText) {
    TWordart figure(nullptr);
    EXPECT_EQ(figure.Kind, TFigureKind::Wordart);
    EXPECT_EQ(figure.Wordart->Lines(), std::vector<std::string>{"Text"});
    EXPECT_EQ(figure.Wordart->TransformName(), "TWAScherung");
    EXPECT_EQ(figure.Wordart->Font.Style(), fsBold);
    // The figure holds its tracker by a base type; the adjust handles belong to TRectTracker,
    // hence the cast.
    const auto& tracker = static_cast<const TRectTracker&>(*figure.Tracker);
    EXPECT_EQ(tracker.AdjustHandles.Count, 1) << "the shear's handle on the tracker";
}

TEST(WordartFigure, RecordSnapshotAndCopyKeepEverything) {
    TWordart figure(nullptr);
    MakeRing(figure);
    const std::vector<uint8_t> bytes = ElementBytes(figure);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], ecWordart);

    const std::unique_ptr<TFigure> read = ReadElementBytes(bytes);
    auto* wordart = dynamic_cast<TWordart*>(read.get());
    ASSERT_NE(wordart, nullptr);
    EXPECT_EQ(wordart->Wordart->Lines(), (std::vector<std::string>{"Zorbit", "Etiketten"}));
    EXPECT_EQ(wordart->Wordart->TransformName(), "TWARingLinks");
    // Compared exactly, without a tolerance, because a stored float must come back with the same
    // bits.
    EXPECT_EQ(wordart->Wordart->GetHotTrackData().Entries[0].Value2, 0.4f);
    EXPECT_EQ(wordart->Wordart->Font.Style(), fsItalic);
    // Writing the figure again also covers fields that the checks above do not name.
    EXPECT_EQ(ElementBytes(*wordart), bytes) << "written, read and written again";
    const auto& tracker = static_cast<const TRectTracker&>(*wordart->Tracker);
    EXPECT_EQ(tracker.AdjustHandles.Entries[0].Value2, 0.4f) << "the tracker shows the handles";

    TWordart fromSnapshot(nullptr);
    LoadSnapshot(fromSnapshot, SnapshotBytes(figure));
    EXPECT_EQ(ElementBytes(fromSnapshot), bytes);
    EXPECT_EQ(ElementBytes(*figure.Clone()), bytes);
}

TEST(WordartFigure, HandlePaddingFromAnotherWriterSavesBackUnchanged) {
    TWordart figure(nullptr);
    MakeRing(figure);
    std::vector<uint8_t> bytes = ElementBytes(figure);
    TMemoryStream handles;
    WriteHotTrackData(handles, figure.Wordart->GetHotTrackData());
    const std::vector<uint8_t> record = handles.Bytes();
    // The handle data is written on its own first and then searched for in the whole record, so
    // the test needs no fixed offset for it.
    const auto at = std::search(bytes.begin(), bytes.end(), record.begin(), record.end());
    ASSERT_NE(at, bytes.end());
    const size_t start = static_cast<size_t>(at - bytes.begin());
    for (size_t entry = 0; entry < kHotTrackEntries; ++entry) {
        // The entries start 4 bytes into the handle data, and bytes 1 to 3 of each entry are
        // padding; byte 0 is skipped because it carries a value. Each padding byte gets its own
        // non-zero mark, for example 0xA0 + 1 + 2 = 0xA3 for entry 1, byte 2, so lost or swapped
        // bytes show up in the comparison.
        for (size_t pad = 1; pad < 4; ++pad) bytes[start + 4 + entry * kHotTrackEntrySize + pad] = static_cast<uint8_t>(0xA0 + entry + pad);
    }
    const std::unique_ptr<TFigure> read = ReadElementBytes(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(ElementBytes(*read), bytes);
}

TEST(WordartFigure, DamagedLineCountsAndSpacingsAreRefused) {
    TWordart figure(nullptr);
    MakeRing(figure);
    std::vector<uint8_t> record;
    {
        TMemoryStream stream;
        TEtikettFiler filer;
        filer.Stream = &stream;
        // The text part is built by hand with the same values as MakeRing, so that its length and
        // layout are known. The font size is copied from the figure because MakeRing does not set
        // one.
        TWordartRecord r;
        r.Lines = {"Zorbit", "Etiketten"};
        r.Alignment = 2;
        r.LineSpacing = 1.25f;
        r.Font.Name = "Liberation Serif";
        r.Font.Size = figure.Wordart->Font.Size();
        r.Font.Style = fsItalic;
        r.Transform = "TWARingLinks";
        r.HotTrack = figure.Wordart->GetHotTrackData();
        r.Write(filer);
        record = stream.Bytes();
    }
    const std::vector<uint8_t> good = ElementBytes(figure);
    ASSERT_GT(good.size(), record.size());
    const size_t recordAt = good.size() - record.size();
    // Proves that the hand-built part equals the end of the real record; the offsets used below
    // depend on it.
    ASSERT_TRUE(std::equal(record.begin(), record.end(), good.begin() + static_cast<ptrdiff_t>(recordAt)));
    // The line count is the second tagged Integer: tag byte, then 4 bytes.
    const size_t countAt = recordAt + 5 + 1;
    // Both counts are far beyond the two lines that follow: one is the largest 32-bit integer, the
    // other looks more plausible but is still refused.
    for (const int32_t count : {0x7FFFFFFF, 100000}) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + countAt, &count, 4);
        EXPECT_THROW(ReadElementBytes(bytes), EFilerReadError) << count;
    }
    std::vector<uint8_t> cut = good;
    cut.resize(cut.size() - 100);
    EXPECT_THROW(ReadElementBytes(cut), EFilerReadError);

    // A line spacing that is no number or infinite is damage too (a signalling
    // NaN would not even survive a snapshot bit for bit).
    const float spacing = 1.25f;
    // The spacing is found by its bit pattern, searching from the start of the text part so that
    // equal bytes in the box part cannot match.
    const auto spacingAt = std::search(good.begin() + static_cast<ptrdiff_t>(recordAt), good.end(),
                                       reinterpret_cast<const uint8_t*>(&spacing), reinterpret_cast<const uint8_t*>(&spacing) + 4);
    ASSERT_NE(spacingAt, good.end());
    // In order: a quiet NaN, a signalling NaN, a negative NaN with extra bits set, plus infinity
    // and minus infinity. They are copied in as integers because passing a signalling NaN through
    // a float could turn it into a quiet one.
    for (const uint32_t bits : {0x7FC00000u, 0x7F8A0000u, 0xFFC00001u, 0x7F800000u, 0xFF800000u}) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + (spacingAt - good.begin()), &bits, 4);
        EXPECT_THROW(ReadElementBytes(bytes), EFilerReadError) << std::hex << bits;
    }

    // A snapshot with a huge line count is refused too.
    std::vector<uint8_t> snapshot = SnapshotBytes(figure);
    TWordart plain(nullptr);
    TMemoryStream tail;
    // The qualified call writes only the base class part, even though the figure is a TWordart.
    // Its length is therefore the offset at which the snapshot's text part begins, with the line
    // count as a plain 4-byte integer.
    figure.TRechteck::SaveToStream(tail);  // the box part before the text
    const int32_t huge = 0x40000000;
    std::memcpy(snapshot.data() + tail.Bytes().size(), &huge, 4);
    // Snapshots report damage as EReadError, while the element records above use EFilerReadError.
    EXPECT_THROW(LoadSnapshot(plain, snapshot), EReadError);

    // So is a snapshot whose spacing no float can hold.
    std::vector<uint8_t> spaced = SnapshotBytes(figure);
    // The snapshot keeps the spacing as an 8-byte double, unlike the 4-byte float in the record,
    // so it needs its own search pattern.
    const double stored = 1.25;
    const auto storedAt = std::search(spaced.begin() + static_cast<ptrdiff_t>(tail.Bytes().size()), spaced.end(),
                                      reinterpret_cast<const uint8_t*>(&stored), reinterpret_cast<const uint8_t*>(&stored) + 8);
    ASSERT_NE(storedAt, spaced.end());
    // 1e300 is a finite double but far above the largest float, about 3.4e38, so a check for NaN
    // and infinity on the double alone would let it through.
    for (const double bad : {std::nan(""), 1e300, -HUGE_VAL}) {
        std::vector<uint8_t> bytes = spaced;
        std::memcpy(bytes.data() + (storedAt - spaced.begin()), &bad, 8);
        EXPECT_THROW(LoadSnapshot(plain, bytes), EReadError) << bad;
    }
}

TEST(WordartFigure, ExportsItsSettingsToIni) {
    TWordart figure(nullptr);
    MakeRing(figure);
    TMyMemIniFile ini;
    // Fixes the separator, so the expected "1.25" and "0.4" do not depend on the locale.
    ini.SetDecimalSeparator('.');
    figure.WriteToIni(ini, "Figur3");
    EXPECT_EQ(ini.ReadString("Figur3", "ClassName", ""), "TWordart");
    EXPECT_EQ(ini.ReadInteger("Figur3", "TextCount", 0), 2);
    // The text keys count from 0, so Text1 is the second line.
    EXPECT_EQ(ini.ReadString("Figur3", "Text1", ""), "Etiketten");
    // The fallback differs from the expected value, here and in the TextVertikal check, so a
    // missing key fails instead of passing by its default.
    EXPECT_EQ(ini.ReadInteger("Figur3", "Alignment", -1), 2);
    EXPECT_EQ(ini.ReadString("Figur3", "Zeilenabstand", ""), "1.25");
    EXPECT_EQ(ini.ReadString("Figur3", "Fontname", ""), "Liberation Serif");
    EXPECT_FALSE(ini.ValueExists("Figur3", "FontBold")) << "written only when set";
    EXPECT_TRUE(ini.ReadBool("Figur3", "FontItalic", false));
    EXPECT_EQ(ini.ReadString("Figur3", "Effekt", ""), "TWARingLinks");
    EXPECT_FALSE(ini.ReadBool("Figur3", "TextVertikal", true));
    EXPECT_EQ(ini.ReadInteger("Figur3", "HotTrackDataAnzahl", 0), 1);
    EXPECT_EQ(ini.ReadString("Figur3", "HotTrackData0YValue", ""), "0.4");
}

TEST(WordartFigure, ExportsItsLinesAndFontInTheirOwnLetters) {
    TWordart figure(nullptr);
    // The lines and the font name are Windows-1252 bytes: "Grüße", "Größe €".
    figure.Wordart->SetLines({"Gr\xFC\xDF" "e", "Gr\xF6\xDF" "e \x80"});
    figure.Wordart->Font.SetName("Fa\xE7" "ade");
    TMyMemIniFile ini;
    figure.WriteToIni(ini, "Figur1");
    EXPECT_EQ(ini.ReadString("Figur1", "Text0", ""), QString::fromUtf8("Grüße"));
    EXPECT_EQ(ini.ReadString("Figur1", "Text1", ""), QString::fromUtf8("Größe €"));
    EXPECT_EQ(ini.ReadString("Figur1", "Fontname", ""), QString::fromUtf8("Façade"));
}

// A line beyond Windows-1252 is stored in the marked UTF-8 form and comes
// back whole from the file; a Windows-1252 line keeps its bytes.
TEST(WordartFigure, EveryLetterSurvivesTheFile) {
    const QString polish = QStringLiteral("Łódź Żółw");
    TWordart figure(nullptr);
    const std::vector<std::string> lines{UnicodeToMarkedAnsi(polish), "Gr\xFC\xDF" "e"};
    figure.Wordart->SetLines(lines);
    const std::vector<uint8_t> bytes = ElementBytes(figure);
    // The record is treated as a plain byte string, so the two searches see the stored form of
    // each line and not a decoded one.
    const std::string stored(bytes.begin(), bytes.end());
    EXPECT_NE(stored.find("Gr\xFC\xDF" "e"), std::string::npos);
    EXPECT_NE(stored.find(polish.toUtf8().toStdString()), std::string::npos);

    const std::unique_ptr<TFigure> read = ReadElementBytes(bytes);
    auto* wordart = dynamic_cast<TWordart*>(read.get());
    ASSERT_NE(wordart, nullptr);
    EXPECT_EQ(wordart->Wordart->Lines(), lines);
    TMyMemIniFile ini;
    wordart->WriteToIni(ini, "Figur1");
    // The export decodes each line by its own form: the marked one as UTF-8, the unmarked one as
    // Windows-1252.
    EXPECT_EQ(ini.ReadString("Figur1", "Text0", ""), polish);
    EXPECT_EQ(ini.ReadString("Figur1", "Text1", ""), QString::fromUtf8("Grüße"));
}

TEST(WordartFigure, TextSettersMapOntoTheWordart) {
    TWordart figure(nullptr);
    struct Case { uint8_t horizontal; uint8_t stored; };
    // The order of the cases matters. Value 3 is expected to leave the alignment alone, so its 1
    // is simply what the case before it stored. Values 1 and 2 trade places on the way in.
    for (const Case c : {Case{0, 0}, Case{1, 2}, Case{2, 1}, Case{3, 1}}) {
        EXPECT_TRUE(figure.SetAlignment(c.horizontal, 0));
        EXPECT_EQ(figure.Wordart->Alignment(), c.stored) << int(c.horizontal) << ": justified changes nothing";
    }
    // WordArt letters are painted with the figure's fill, so the font colour ends up there, and
    // the "no colour" value switches the fill off.
    figure.SetFontColor(0x00FF00);
    EXPECT_EQ(figure.Fill->Kind(), fkColor);
    EXPECT_EQ(figure.Fill->Color(), 0x00FF00u);
    figure.SetFontColor(kNoColorAlt);
    EXPECT_EQ(figure.Fill->Kind(), fkNone);
    figure.SetFontName("Liberation Mono");
    figure.SetFontStyle(fsItalic | fsUnderline, 0);
    EXPECT_EQ(figure.Wordart->Font.Name(), "Liberation Mono");
    EXPECT_EQ(figure.Wordart->Font.Style(), fsItalic | fsUnderline);
    EXPECT_FALSE(figure.SetFontSize(30)) << "the text always fills the figure";
}

namespace {

class WordartOnView : public ::testing::Test {
protected:
    WordartOnView() : child(view) {}
    FakeMMWindow view;
    FakeChild child;
};

}  // namespace

TEST_F(WordartOnView, HitsTheLettersAndTheDialogEditsThem) {
    TWordart figure(&child);
    SetGeometry(figure, 50, 30, 80, 30);
    figure.Wordart->SetTransformName("TWordartTransform");
    figure.Wordart->SetLines({"HH"});
    // The text and transform were set directly on the Wordart, so the figure must update its
    // transform before the bounds are asked for.
    figure.UpdateTransform();
    const TRect r = figure.Wordart->GetBounds();
    ASSERT_FALSE(r.IsEmpty());
    // A point on the first H's bar.
    const TPoint bar{r.left + (r.right - r.left) / 8, r.top + (r.bottom - r.top) / 2};
    figure.SetFillColor(0x000000);
    EXPECT_TRUE(figure.HitTest(bar));
    EXPECT_FALSE(figure.HitTest({r.right + 40, r.bottom + 40}));

    bool called = false;
    figure.PenStyle = kPenClear;
    SetWordartDialog([&](TPixelWordart& w, const TWordartLook& look) {
        called = true;
        // The preview is given the figure's own fill and pen.
        EXPECT_EQ(&look.Fill, figure.Fill.get());
        EXPECT_EQ(look.Pen.style, gdi::PenStyle::Null);
        w.SetLines({"Neu"});
        w.SetTransformName("TWADachOben");
        return true;
    });
    EXPECT_TRUE(figure.EditProperties());
    // The lambda refers to local variables of this test and must not stay installed after it.
    // Clearing it also sets up the last check, where EditWordart runs without a dialog.
    SetWordartDialog(nullptr);
    EXPECT_TRUE(called);
    EXPECT_EQ(figure.Wordart->Lines(), std::vector<std::string>{"Neu"});
    const auto& tracker = static_cast<const TRectTracker&>(*figure.Tracker);
    // The accepted transform brings its own handle, and the tracker must show that one without a
    // separate SyncTracker call here.
    EXPECT_EQ(tracker.AdjustHandles.Entries[0].Value2, 0.0f) << "the roof's handle on the tracker";
    EXPECT_FALSE(figure.EditWordart()) << "no dialog: cancelled";
}


