#include "content/ZRTreeData.h"

#include "foundation/Codepage1252.h"
#include "foundation/Exceptions.h"
#include "foundation/MMFontHelper.h"
#include "foundation/ScaleCanvas.h"
#include "foundation/Stream.h"
#include "platform/gdi/BitmapCanvas.h"
#include "platform/gdi/RecordingCanvas.h"
#include "support/WrittenLetters.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

std::vector<uint8_t> Bytes(const TZRTreeData& data) {
    TMemoryStream stream;
    data.SaveToStream(stream);
    return stream.Bytes();
}

void AddEntry(TZRTreeData& data, const char* name, int32_t level, uint8_t checked = 1, uint8_t lastVisible = 0) {
    TZRTreeItem& item = data.AddItem();
    item.Name = name;
    item.Level = level;
    item.Checked = checked;
    item.IsLastVisible = lastVisible;
    item.ImageIndex = -1;
}

float MMFontHelperRowHeight(const TFont& font) { return MMFontHelper().TextHeightMM(font, "Xy") * 1.05f; }

// A recording at ten device units per millimetre.
struct Drawing {
    Drawing() : canvas(&recording) {
        canvas.SetResolutionX(10);
        canvas.SetResolutionY(10);
        canvas.Font().SetName("Arial");
        canvas.Font().SetSize(10);
    }
    std::vector<gdi::RecordedCall> Of(gdi::RecordedCall::Op op) const {
        std::vector<gdi::RecordedCall> calls;
        for (const gdi::RecordedCall& call : recording.Calls())
            if (call.op == op) calls.push_back(call);
        return calls;
    }
    std::vector<gdi::RecordedCall> Texts() const { return Of(gdi::RecordedCall::Op::Text); }
    std::vector<std::string> TextStrings() const {
        std::vector<std::string> texts;
        for (const gdi::RecordedCall& call : Texts()) texts.push_back(QString::fromStdU16String(call.text).toStdString());
        return texts;
    }
    gdi::RecordingCanvas recording;
    TScaleCanvas canvas;
};

}  // namespace

TEST(ZRTreeData, ANewListingStoresItsDefaultsAndEntriesAndIconsRoundTrip) {
    TZRTreeData fresh;
    const std::vector<uint8_t> expected = {0, 0, 0, 0,  'Z', 'T', 'I', 'L', 16, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0,
                                           1, 0, 0, 0,  1,   1,   1,   1,   0,  1, 0};
    EXPECT_EQ(Bytes(fresh), expected);

    TZRTreeData data;
    AddEntry(data, "/media/disc", 0);
    AddEntry(data, "Bilder", 1, 1, 1);
    data.GetItem(1).SizeText = "12 KB";
    data.GetItem(1).LineMask = 3;
    data.GetItem(1).ImageIndex = 0;
    data.Images().AddPixels(std::vector<uint32_t>(256, 0xFF102030u));
    data.SetColumns(2);
    data.SetShowType(true);
    TZRTreeData copy;
    copy.CopyFrom(data);
    EXPECT_EQ(Bytes(copy), Bytes(data));
    EXPECT_EQ(copy.GetItem(1), data.GetItem(1));
    EXPECT_EQ(copy.IconPictureCount(), 1);
}

TEST(ZRTreeData, StoredColumnsAreKeptWithinOneToThreeAndTheTimeSurvivesAnOffDate) {
    struct Case {
        int32_t stored;
        int32_t loaded;
    };
    for (const Case c : {Case{0, 1}, Case{-5, 1}, Case{2, 2}, Case{7, 3}}) {
        std::vector<uint8_t> bytes = Bytes(TZRTreeData());
        const size_t columnsAt = bytes.size() - 7 - 4;
        std::memcpy(bytes.data() + columnsAt, &c.stored, 4);
        bytes[bytes.size() - 2] = 0;  // ShowDate
        bytes[bytes.size() - 1] = 1;  // ShowTime
        TMemoryStream stream(bytes);
        TZRTreeData data;
        data.LoadFromStream(stream);
        EXPECT_EQ(data.Columns(), c.loaded) << c.stored;
        EXPECT_FALSE(data.ShowDate());
        EXPECT_TRUE(data.ShowTime());
    }
    TZRTreeData data;
    data.SetShowTime(true);
    data.SetShowDate(false);
    EXPECT_FALSE(data.ShowTime());
}

TEST(ZRTreeData, DamagedStreamsAreRefusedAndLeaveTheListingEmpty) {
    TZRTreeData good;
    AddEntry(good, "/media/disc", 0);
    AddEntry(good, "a", 1);
    AddEntry(good, "b", 2);
    good.Images().AddPixels(std::vector<uint32_t>(256, 0xFFFFFFFFu));
    const std::vector<uint8_t> bytes = Bytes(good);

    std::vector<std::vector<uint8_t>> damaged;
    for (size_t cut = 0; cut < bytes.size(); cut += 7) damaged.emplace_back(bytes.begin(), bytes.begin() + cut);
    const auto withInt = [&](size_t at, int32_t value) {
        std::vector<uint8_t> b = bytes;
        std::memcpy(b.data() + at, &value, 4);
        return b;
    };
    const size_t entry = 4 + 5 * 4 + 11;  // the first entry's Level follows its five strings
    const size_t secondLevel = entry + 16 + 5 * 4 + 1;
    const size_t thirdLevel = secondLevel + 16 + 5 * 4 + 1;
    damaged.push_back(withInt(0, -1));                    // count below 0
    damaged.push_back(withInt(0, 1 << 30));               // count beyond the bytes and the cap
    damaged.push_back(withInt(entry, 1));                 // the first entry not the volume
    damaged.push_back(withInt(thirdLevel, 3));            // two levels deeper at once
    damaged.push_back(withInt(thirdLevel, 65));           // deeper than any listing
    damaged.push_back(withInt(thirdLevel, -1));           // a negative level
    const size_t images = thirdLevel + 16;
    damaged.push_back(withInt(images, 0x4C495459));       // not an icon block
    damaged.push_back(withInt(images + 4, 0));            // icons of width 0
    damaged.push_back(withInt(images + 12, 4097));        // more icons than a list holds
    damaged.push_back(withInt(images + 12, 2));           // more icons than bytes
    for (size_t i = 0; i < damaged.size(); ++i) {
        TZRTreeData data;
        data.CopyFrom(good);
        TMemoryStream stream(damaged[i]);
        EXPECT_THROW(data.LoadFromStream(stream), EReadError) << i;
        EXPECT_EQ(data.Count(), 0) << i;
        EXPECT_EQ(data.Images().Count(), 0) << i;
    }
}

TEST(ZRTreeData, EntriesFillTheColumnsInOrderAndDrawingStopsWhenTheLastIsFull) {
    TZRTreeData data;
    data.SetShowSize(false);
    data.SetShowDate(false);
    AddEntry(data, "/media/disc", 0);
    AddEntry(data, "hidden", 1, 0);
    for (int i = 0; i < 20; ++i) AddEntry(data, ("f" + std::to_string(i)).c_str(), 1);
    data.SetColumns(3);
    Drawing d;
    const float rowH = MMFontHelperRowHeight(d.canvas.Font());
    // Three rows fit in a column: nine entries show, the unchecked one takes no row.
    data.Draw(d.canvas, 50, 50, 90, rowH * 3.5f, 0);
    const std::vector<std::string> texts = d.TextStrings();
    ASSERT_EQ(texts.size(), 9u);
    EXPECT_EQ(texts[0], "/media/disc");
    EXPECT_EQ(texts[1], "f0");
    EXPECT_EQ(texts[8], "f7");
    const std::vector<gdi::RecordedCall> calls = d.Texts();
    EXPECT_EQ(calls[3].points[0].y, calls[0].points[0].y);  // the second column starts at the top
    EXPECT_GT(calls[3].points[0].x, calls[0].points[0].x);

    // Lower than a row: the first column stays empty, each further one shows one entry.
    Drawing low;
    data.Draw(low.canvas, 50, 50, 90, rowH * 0.5f, 0);
    EXPECT_EQ(low.TextStrings(), (std::vector<std::string>{"/media/disc", "f0"}));
    data.SetColumns(1);
    Drawing none;
    data.Draw(none.canvas, 50, 50, 90, rowH * 0.5f, 0);
    EXPECT_TRUE(none.Texts().empty());
}

TEST(ZRTreeData, TheLastVisibleChildsLineEndsInTheMiddleOfItsRowAndMaskedLevelsDrawNone) {
    TZRTreeData data;
    data.SetShowIcons(false);
    data.SetShowPlusMinus(false);
    AddEntry(data, "/media/disc", 0);
    AddEntry(data, "a", 1, 1, 1);
    AddEntry(data, "b", 2, 1, 1);
    data.GetItem(2).LineMask = 1 << 1;  // "a" has no later sibling: no level-1 line beside "b"
    AddEntry(data, "c", 1, 0);          // an unchecked sibling after the last visible one
    Drawing d;
    data.Draw(d.canvas, 50, 50, 100, 100, 0);
    const int32_t rowH = d.canvas.MMToPixel(MMFontHelperRowHeight(d.canvas.Font()));
    std::vector<std::pair<int32_t, int32_t>> verticals;  // length and x
    for (const gdi::RecordedCall& line : d.Of(gdi::RecordedCall::Op::Line))
        if (line.points[0].x == line.points[1].x)
            verticals.emplace_back(line.points[1].y - line.points[0].y, line.points[0].x);
    ASSERT_EQ(verticals.size(), 2u);  // "a" and "b" at their own levels only
    EXPECT_NEAR(verticals[0].first, rowH / 2, 1);
    EXPECT_NEAR(verticals[1].first, rowH / 2, 1);
    EXPECT_GT(verticals[1].second, verticals[0].second);
}

TEST(ZRTreeData, IconsAndBoxesShowOnlyWhereTheColumnHasRoomAndTheIndexIsAnIcon) {
    TZRTreeData data;
    data.SetShowLines(false);
    data.SetShowSize(false);
    data.SetShowDate(false);
    data.Images().AddPixels(std::vector<uint32_t>(256, 0xFFFF0000u));
    AddEntry(data, "/media/disc", 0);
    AddEntry(data, "a", 1);
    data.GetItem(1).ImageIndex = 0;
    data.GetItem(1).HasChildren = 1;
    AddEntry(data, "b", 1);
    data.GetItem(2).ImageIndex = 5;  // no such icon
    const auto drawnFills = [&](float width) {
        Drawing d;
        data.Draw(d.canvas, 50, 50, width, 50, 0);
        size_t fills = 0;
        for (const gdi::RecordedCall& call : d.recording.Calls())
            if (call.op == gdi::RecordedCall::Op::Shape || call.op == gdi::RecordedCall::Op::Polygon ||
                call.op == gdi::RecordedCall::Op::FillRegion)
                ++fills;
        return fills;
    };
    // Wide: one icon rectangle (a single-coloured icon is one run per row: 16)
    // and the plus box (four rectangles).
    EXPECT_EQ(drawnFills(90), 16u + 4u);
    Drawing measure;
    const TFont& font = measure.canvas.Font();
    EXPECT_FALSE(data.RoomOf(font, 90, 50).IconsOut);
    // Narrower than three rows: no icon, still the box of level 1; the
    // listing says that its icons give way.
    const float rowH = MMFontHelperRowHeight(font);
    EXPECT_EQ(drawnFills(rowH * 2.5f), 4u);
    EXPECT_TRUE(data.RoomOf(font, rowH * 2.5f, 50).IconsOut);
    // Icons that are not ticked do not give way.
    data.SetShowIcons(false);
    EXPECT_FALSE(data.RoomOf(font, rowH * 2.5f, 50).IconsOut);
}

TEST(RectPicture, OpaquePixelsOfOneColourInARowBecomeOneRectangle) {
    std::vector<uint32_t> pixels(4 * 2, 0);
    pixels[0] = pixels[1] = 0xFF112233u;  // one run
    pixels[2] = 0xFF445566u;              // another colour
    pixels[3] = 0x80112233u;              // half transparent: left out
    pixels[5] = 0xC5000000u;              // alpha 197: drawn
    const TRectPicture picture = RectPictureOfPixels(4, 2, pixels);
    ASSERT_EQ(picture.Parts().size(), 3u);
    EXPECT_EQ(picture.Parts()[0].Right, 2);
    EXPECT_EQ(picture.Parts()[0].Color, gdi::Rgb(0x11, 0x22, 0x33));
    EXPECT_EQ(picture.Parts()[2].Top, 1);
}

TEST(ZRTreeData, AnUprightIconOnABitmapPaintsTheSamePixelsAsItsSquares) {
    std::vector<uint32_t> pixels(256, 0);
    for (int i = 0; i < 256; ++i)
        if ((i / 16 + i % 16) % 3 != 0) pixels[size_t(i)] = 0xFF000000u | uint32_t(i * 0x010203);
    TZRTreeData data;
    data.SetShowLines(false);
    data.SetShowSize(false);
    data.SetShowDate(false);
    data.Images().AddPixels(pixels);
    AddEntry(data, "", 0);
    data.GetItem(0).ImageIndex = 0;
    // Upright the icon is blitted; turned by a hair it is drawn square by square.
    const auto iconPixels = [&](float angle) {
        gdi::BitmapCanvas bitmap(200, 200, 600, 600);
        bitmap.FillRect({0, 0, 200, 200}, gdi::SolidBrush(gdi::Rgb(255, 255, 255)));
        TScaleCanvas canvas(&bitmap);
        canvas.SetResolutionX(24);
        canvas.SetResolutionY(24);
        canvas.Font().SetName("Arial");
        canvas.Font().SetSize(20);
        data.Draw(canvas, 40, 40, 80, 80, angle);
        std::map<uint32_t, int> counts;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) ++counts[bitmap.bitmap().Pixel(x, y)];
        return counts;
    };
    const std::map<uint32_t, int> blitted = iconPixels(0), squared = iconPixels(0.001f);
    // The same colours over the same area; square edges may fall a pixel apart.
    ASSERT_GT(blitted.size(), 50u);
    const uint32_t white = gdi::Rgb(255, 255, 255);
    for (const auto& [color, count] : blitted) {
        if (color == white) continue;
        const auto other = squared.find(color);
        ASSERT_NE(other, squared.end()) << std::hex << color;
        EXPECT_NEAR(count, other->second, count / 3 + 2) << std::hex << color;
    }
    EXPECT_NEAR(blitted.at(white), squared.at(white), 200);
}

TEST(ZRTreeData, SizeTypeAndDateColumnsAreAsWideAsTheTextsTheyShow) {
    TZRTreeData data;
    data.SetShowType(true);
    data.SetShowTime(true);
    AddEntry(data, "/media/disc", 0);
    AddEntry(data, "bericht.pdf", 1);
    TZRTreeItem& file = data.GetItem(1);
    file.SizeText = "1.234.567 KB";
    file.TypeText = "PDF-Dokument mit langem Namen";
    file.DateText = "Wednesday, 18 April 2026";
    file.TimeText = "14:03:22";
    Drawing d;
    // Room to spare: nothing is cut.
    data.Draw(d.canvas, 150, 50, 290, 90, 0);
    const std::vector<std::string> texts = d.TextStrings();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[2], "1.234.567 KB");
    EXPECT_EQ(texts[3], "   PDF-Dokument mit langem Namen");
    EXPECT_EQ(texts[4], "   Wednesday, 18 April 2026 14:03:22");
}

// A listing narrower than the name column's sample and the other columns
// together: short names give up their room and long names narrow, so that
// sizes and dates stay as wide as their longest texts (four-digit years
// included). Narrower still, the dates go and then the sizes, never cut
// short, while the names keep their first letters.
TEST(ZRTreeData, SizesAndDatesStayWholeOrGoDatesFirst) {
    const char* const shortName = "a.txt";
    const char* const longName = "ein_sehr_langer_Dateiname_der_nicht_aufhoeren_will.txt";
    Drawing measure;
    const TMMFontHelper& helper = MMFontHelper();
    const TFont& font = measure.canvas.Font();
    const float rowH = MMFontHelperRowHeight(font);
    const float others = helper.TextWidthMM(font, " 1 KB") + helper.TextWidthMM(font, "   18.04.2026 14:03:22");
    const float sample = helper.TextWidthMM(font, "XXaaXXaabbnnrrttttaassdd.txt") + 2 * rowH;
    struct Case {
        const char* name;
        float width;
        bool nameWhole, sizeWhole, dateWhole;
    };
    const Case cases[] = {
        {shortName, others * 1.7f, true, true, true},
        {longName, others * 1.7f, false, true, true},
        {longName, others * 1.2f, false, true, false},
        {longName, others * 0.4f, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.width));
        ASSERT_GT(sample + others, c.width);
        ASSERT_EQ(2.2f * rowH + helper.TextWidthMM(font, c.name) + others < c.width, c.nameWhole);
        TZRTreeData data;
        data.SetShowTime(true);
        AddEntry(data, "/media/disc", 0);
        AddEntry(data, c.name, 1);
        TZRTreeItem& file = data.GetItem(1);
        file.SizeText = "1 KB";
        file.DateText = "18.04.2026";
        file.TimeText = "14:03:22";
        Drawing d;
        data.Draw(d.canvas, 50, 50, c.width, 40, 0);
        const std::vector<std::string> texts = d.TextStrings();
        const auto shows = [&texts](const std::string& text) {
            return std::find(texts.begin(), texts.end(), text) != texts.end();
        };
        EXPECT_EQ(shows(c.name), c.nameWhole);
        EXPECT_EQ(shows("1 KB"), c.sizeWhole);
        EXPECT_EQ(shows("   18.04.2026 14:03:22"), c.dateWhole);
        ASSERT_EQ(texts.size(), 2u + c.sizeWhole + c.dateWhole) << "no size or date cut short";
        if (!c.nameWhole) EXPECT_TRUE(texts[1].starts_with("ein") && texts[1].ends_with("...")) << texts[1];
        const TZRTreeData::Room room = data.RoomOf(font, c.width, 40);
        EXPECT_EQ(room.SizesOut, !c.sizeWhole);
        EXPECT_EQ(room.DatesOut, !c.dateWhole);
        EXPECT_FALSE(room.TypesOut || room.IconsOut);
    }
}

// Types narrow with the names and give their room to them; where a type
// keeps not one letter, the listing says that the types give way.
TEST(ZRTreeData, TypesThatKeepNoLetterAreToldAsGivingWay) {
    const char* const name = "ein_sehr_langer_Dateiname.txt";
    Drawing measure;
    const TFont& font = measure.canvas.Font();
    const float rowH = MMFontHelperRowHeight(font);
    // The name's first three letters beside the indent of level 1.
    const float least = 1.2f * rowH + MMFontHelper().TextWidthMM(font, "ein...");
    const struct {
        float width;
        bool typeShown, typesOut;
    } cases[] = {{200, true, false}, {least + 0.5f, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        TZRTreeData data;
        data.SetShowIcons(false);
        data.SetShowSize(false);
        data.SetShowDate(false);
        data.SetShowType(true);
        AddEntry(data, "/media/disc", 0);
        AddEntry(data, name, 1);
        data.GetItem(1).TypeText = "PDF-Dokument";
        Drawing d;
        data.Draw(d.canvas, 100, 50, c.width, 40, 0);
        const std::vector<std::string> texts = d.TextStrings();
        const bool typeShown = std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
            return t.starts_with("   P");
        });
        EXPECT_EQ(typeShown, c.typeShown);
        const TZRTreeData::Room room = data.RoomOf(font, c.width, 40);
        EXPECT_EQ(room.Names, TZRTreeData::NameRoom::Starts);
        EXPECT_EQ(room.TypesOut, c.typesOut);
        data.SetShowType(false);
        EXPECT_FALSE(data.RoomOf(font, c.width, 40).TypesOut);
    }
}

TEST(ZRTreeData, NamesBeyondWindows1252AreStoredAndPrintedWithEveryLetter) {
    const QStringList names = {QStringLiteral("Zdjęcia Ωmega"), QStringLiteral("róża_ł.jpg"),
                               QStringLiteral("Фотографии")};
    TZRTreeData data;
    AddEntry(data, "/media/disc", 0);
    for (const QString& name : names) {
        TZRTreeItem& item = data.AddItem();
        item.Name = UnicodeToMarkedAnsi(name);
        item.Level = 1;
        item.Checked = 1;
        item.TypeText = UnicodeToMarkedAnsi(QStringLiteral("Изображение"));
    }
    data.SetShowType(true);
    TZRTreeData copy;
    copy.CopyFrom(data);
    Drawing d;
    copy.Draw(d.canvas, 150, 50, 290, 90, 0);
    const std::vector<std::string> texts = d.TextStrings();
    for (const QString& name : names)
        EXPECT_NE(std::find(texts.begin(), texts.end(), name.toStdString()), texts.end()) << name.toStdString();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "   Изображение"), texts.end());
}

// A name stored with its bytes that are no UTF-8 keeps them through the
// stream and prints them as "\xNN", as does a name that spells them out.
TEST(ZRTreeData, NamesThatAreNoUtf8KeepTheirBytesAndPrintThemReadably) {
    const std::string odd = std::string(kUtf8TextMark) + "f\xE9lder";
    TZRTreeData data;
    AddEntry(data, "/media/disc", 0);
    AddEntry(data, odd.c_str(), 1);
    AddEntry(data, "f\\xE9lder", 1);
    TZRTreeData copy;
    copy.CopyFrom(data);
    EXPECT_EQ(copy.GetItem(1).Name, odd);
    EXPECT_EQ(copy.GetItem(2).Name, "f\\xE9lder");
    Drawing d;
    copy.Draw(d.canvas, 150, 50, 290, 90, 0);
    const std::vector<std::string> texts = d.TextStrings();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "f\\xE9lder"), 2) << texts.size();
}

namespace {

// A folder listing as the wizard stores one: the volume, a chain of opened
// folders down to the depth, and at every level files of several kinds
// and scripts with their size, type, date and time.
void FillDocListing(TZRTreeData& data, int32_t depth) {
    const char* const files[][2] = {
        {"setup.py", "Python-Skript"},        {"Zdjęcia_wakacje.png", "PNG-Bild"},
        {"Ωmega-σημειώσεις.csv", "CSV-Dokument"}, {"Фотографии.txt", "Einfaches Textdokument"},
        {"文档说明.tar.gz", "Tar-Archiv (gzip-komprimiert)"},
    };
    AddEntry(data, "/usr/share/doc", 0);
    for (int32_t level = 1; level <= depth; ++level) {
        for (const auto& [name, type] : files) {
            TZRTreeItem& file = data.AddItem();
            file.Name = UnicodeToMarkedAnsi(QString::fromUtf8(name));
            file.Level = level;
            file.Checked = 1;
            file.ImageIndex = 0;
            file.SizeText = "12.345 KB";
            file.TypeText = UnicodeToMarkedAnsi(QString::fromUtf8(type));
            file.DateText = "18.04.2026";
            file.TimeText = "14:03:22";
        }
        TZRTreeItem& folder = data.AddItem();
        folder.Name = "python3-setuptools-" + std::to_string(level);
        folder.Level = level;
        folder.Checked = 1;
        folder.HasChildren = 1;
        folder.Expanded = level < depth;
        folder.IsLastVisible = 1;
        folder.ImageIndex = 0;
    }
    data.Images().AddPixels(std::vector<uint32_t>(256, 0xFF2060A0u));
}

// The first text of every drawn row (the one furthest left in it), rows in
// the order of the columns and, in each, from the top: a row is the texts
// of one column at one height.
std::vector<QString> RowStarts(const Drawing& d, float left, float columnWidth) {
    std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, QString>> rows;
    for (const gdi::RecordedCall& call : d.Texts()) {
        const gdi::Point at = call.points[0];
        const auto column = static_cast<int32_t>(std::floor((static_cast<float>(at.x) / 10 - left) / columnWidth + 0.001f));
        auto [row, added] = rows.try_emplace({column, at.y}, at.x, QString::fromStdU16String(call.text));
        if (!added && at.x < row->second.first) row->second = {at.x, QString::fromStdU16String(call.text)};
    }
    std::vector<QString> starts;
    for (const auto& [place, text] : rows) starts.push_back(text.second);
    return starts;
}

// The rows a listing shows: as many as fit in its columns, in list order.
std::vector<QString> ShownNames(const TZRTreeData& data, const TFont& font, float height) {
    const float rowH = MMFontHelperRowHeight(font);
    int32_t perColumn = 0;
    while (static_cast<float>(perColumn + 1) * rowH <= height) ++perColumn;
    std::vector<QString> names;
    for (int32_t i = 0; i < data.Count(); ++i)
        if (data.GetItem(i).Checked && static_cast<int32_t>(names.size()) < perColumn * data.Columns())
            names.push_back(MarkedAnsiToShownName(data.GetItem(i).Name));
    return names;
}

// The name, or at least its first letters (as a reader counts them, none cut
// in two: ends are where its letters end) with "..." after them.
bool ShowsTheNamesStart(const QString& drawn, const QString& name, const std::vector<size_t>& ends) {
    if (drawn == name) return true;
    if (!drawn.endsWith(QStringLiteral("..."))) return false;
    const QString kept = drawn.chopped(3);
    const auto letter = std::find(ends.begin(), ends.end(), static_cast<size_t>(kept.size()));
    return name.startsWith(kept) && letter != ends.end() &&
           static_cast<size_t>(letter - ends.begin()) + 1 >= std::min(TZRTreeData::kLeastNameLetters, ends.size());
}

}  // namespace

// Narrow columns, deep folders and many shown fields: sizes, types, dates
// and the indent give way before any row loses the first letters of its
// name.
TEST(ZRTreeData, EveryShownRowKeepsTheStartOfItsName) {
    struct Box {
        const char* what;
        float width, height;
    };
    const Box boxes[] = {{"CD label", 96, 44}, {"80 x 60 mm", 80, 60}, {"small label", 60, 30}};
    struct Fields {
        bool size, type, date, time;
    };
    const Fields fieldSets[] = {{false, false, false, false}, {true, false, true, true}, {true, true, true, true}};
    int32_t checked = 0;
    for (const Box& box : boxes)
        for (int32_t columns = 1; columns <= 3; ++columns)
            for (const int32_t depth : {2, 5})
                for (const Fields& fields : fieldSets) {
                    TZRTreeData data;
                    FillDocListing(data, depth);
                    data.SetColumns(columns);
                    data.SetShowSize(fields.size);
                    data.SetShowType(fields.type);
                    data.SetShowDate(fields.date);
                    data.SetShowTime(fields.time);
                    Drawing d;
                    data.Draw(d.canvas, 100, 100, box.width, box.height, 0);
                    const std::vector<QString> names = ShownNames(data, d.canvas.Font(), box.height);
                    const std::vector<QString> starts =
                        RowStarts(d, 100 - box.width / 2, box.width / static_cast<float>(columns));
                    SCOPED_TRACE(testing::Message() << box.what << ", " << columns << " columns, depth " << depth
                                                    << ", size " << fields.size << " type " << fields.type << " date "
                                                    << fields.date << " time " << fields.time);
                    ++checked;
                    EXPECT_TRUE(data.NamesFit(d.canvas.Font(), box.width, box.height));
                    EXPECT_EQ(starts.size(), names.size()) << "a row without a text";
                    if (starts.size() != names.size()) continue;
                    for (size_t row = 0; row < names.size(); ++row)
                        // The listing's names are letters of one UTF-16 unit each.
                        EXPECT_TRUE(ShowsTheNamesStart(starts[row], names[row],
                                                       WrittenLetters{UnitLetters(names[row].toStdU16String())}.Ends()))
                            << row << ": " << starts[row].toStdString() << " for " << names[row].toStdString();
                }
    EXPECT_EQ(checked, 54);
}

// Where not even the first letters of a name fit beside its indent, the
// listing says so, and tells rows that keep fewer letters from rows that keep
// none: what it says is what it draws.
TEST(ZRTreeData, NamesThatCannotFitAreToldApart) {
    using Room = TZRTreeData::NameRoom;
    struct Case {
        const char* what;
        int32_t depth, columns;
        float width;
        Room room;
    };
    const Case cases[] = {
        {"deep folders in three narrow columns", 12, 3, 60, Room::Missing},
        {"the same in one column", 12, 1, 60, Room::Starts},
        {"a column a little too narrow for three letters", 1, 1, 14, Room::Shortened},
        {"a column narrower than two letters", 1, 1, 6, Room::Missing},
        {"no rows", 0, 3, 1, Room::Starts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TZRTreeData data;
        FillDocListing(data, c.depth);
        data.SetColumns(c.columns);
        if (c.depth == 0) data.GetItem(0).Checked = 0;
        Drawing d;
        EXPECT_EQ(data.NamesRoom(d.canvas.Font(), c.width, 200), c.room);
        EXPECT_EQ(data.NamesFit(d.canvas.Font(), c.width, 200), c.room == Room::Starts);
        data.Draw(d.canvas, 100, 100, c.width, 200, 0);
        const std::vector<QString> names = ShownNames(data, d.canvas.Font(), 200);
        const std::vector<QString> starts =
            RowStarts(d, 100 - c.width / 2, c.width / static_cast<float>(c.columns));
        EXPECT_EQ(starts.size() < names.size(), c.room == Room::Missing) << starts.size() << " of " << names.size();
    }
}

// Names of emoji (with skin tones, joined into a family, flags), of letters
// with combining marks, of Hangul jamo, Devanagari and Chinese: wherever the listing says that every name keeps its start,
// the name shows whole or with its first three letters as a reader counts
// them, none cut in two.
TEST(ZRTreeData, NamesKeepThreeWholeLettersOfEveryScript) {
    using namespace written;
    const WrittenLetters names[] = {
        Written({kEmoji, {u"\U0001F604"}, UnitLetters(u".txt")}),
        Written({UnitLetters(u"a"), kEmoji, UnitLetters(u".txt")}),
        Written({kAccented, kAccented, UnitLetters(u".txt")}),
        Written({UnitLetters(u"Vi"), {u"e\u0302\u0323"}, UnitLetters(u"t Nam a"), {u"a\u0309"}, UnitLetters(u"nh.jpg")}),
        Written({UnitLetters(u"文档说明书目录.tar.gz")}),
        Written({kSkinTones, UnitLetters(u" zdj.png")}),
        Written({{kFamily, kFamily}, UnitLetters(u"a.png")}),
        Written({kFlags, UnitLetters(u".txt")}),
        Written({kJamo, UnitLetters(u".hwp")}),
        Written({kDevanagari, UnitLetters(u".txt")}),
    };
    for (const WrittenLetters& letters : names) {
        const QString name = QString::fromStdU16String(letters.Text());
        SCOPED_TRACE(name.toStdString());
        TZRTreeData data;
        AddEntry(data, "/", 0);
        AddEntry(data, UnicodeToMarkedAnsi(name).c_str(), 1);
        int32_t fitting = 0;
        for (float width = 5; width < 60; width += 0.25f) {
            Drawing d;
            if (!data.NamesFit(d.canvas.Font(), width, 100)) continue;
            ++fitting;
            data.Draw(d.canvas, 100, 100, width, 100, 0);
            const std::vector<QString> starts = RowStarts(d, 100 - width / 2, width);
            ASSERT_EQ(starts.size(), 2u) << width;
            EXPECT_TRUE(ShowsTheNamesStart(starts[1], name, letters.Ends())) << width << " mm: " << starts[1].toStdString();
        }
        EXPECT_GT(fitting, 40);
    }
}
