/*
 * Checks the label sheet: its block in a document, its settings text, the article rules that
 * decide which flags may be set, the label grid and what is drawn from it. Sheets are filled
 * through setters, written to a block or a text and read into another sheet, and the two are
 * compared by geometry. Number formats depend on the active locale, so locale guards surround the
 * writing and reading. Unsound input must not leave a half-changed sheet: a bad block throws and
 * keeps the old values, a bad settings text returns false and gives the defaults. The last tests
 * cover the zoom regions and the catalogue products.
 */
#include "document/Etikett.h"

#include "document/Stationery.h"
#include "foundation/ZRRegIniFile.h"
#include "SheetTesting.h"
#include "support/SystemLocale.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <sstream>

using namespace sheettest;

namespace {

// The tagged values of a stream as text: "S:text", "F:value", "I:value", "B:0/1".
std::string TagSequence(TMemoryStream& stream, int64_t from) {
    // Starts at from, which must stand on a tag; a caller skips the element code by passing 1.
    std::ostringstream out;
    const uint8_t* p = stream.Memory() + from;
    const uint8_t* end = stream.Memory() + stream.Size();
    while (p < end) {
        const uint8_t tag = *p++;
        if (tag == kTagString) {
            int32_t n = 0;
            // p is already past the tag and stands on the four-byte length, so the text begins at
            // p + 4 and the next tag at p + 4 + n.
            std::memcpy(&n, p, 4);
            out << "S:" << std::string(reinterpret_cast<const char*>(p + 4), static_cast<size_t>(n)) << ' ';
            p += 4 + n;
        } else if (tag == kTagSingle) {
            float f = 0;
            std::memcpy(&f, p, 4);
            out << "F:" << f << ' ';
            p += 4;
        } else if (tag == kTagInteger) {
            int32_t i = 0;
            std::memcpy(&i, p, 4);
            out << "I:" << i << ' ';
            p += 4;
        } else if (tag == kTagBoolean) {
            out << "B:" << int{*p++} << ' ';
        } else {
            // The size of an unknown value is not known, so the walk cannot find the next tag and
            // ends here.
            out << "?" << int{tag};
            break;
        }
    }
    return out.str();
}

void ExpectDefaults(const TEtikett& sheet) {
    EXPECT_EQ(sheet.Name, "Standard");
    EXPECT_EQ(sheet.Artikel, "DIN A4 Seite");
    EXPECT_EQ(sheet.PageWidth, 210);
    EXPECT_EQ(sheet.PageHeight, 297);
    EXPECT_EQ(sheet.LabelWidth, 210);
    EXPECT_EQ(sheet.LabelHeight, 297);
    EXPECT_EQ(sheet.Columns, 1);
    EXPECT_EQ(sheet.Rows, 1);
}

// The address sheet of the settings examples: 3 x 8 labels of 70 x 36 mm.
void MakeAddressSheet(TEtikett& sheet) {
    // The numbers fill an A4 page: 3 x 70 is the full 210 mm, and 8 x 36 is 288 of 297 mm, which
    // leaves 9 mm, or 4.5 at the top and at the bottom.
    sheet.SetLabelWidth(70);
    sheet.SetLabelHeight(36);
    sheet.SetMarginTop(4.5f);
    sheet.SetColumns(3);
    sheet.SetRows(8);
}

}  // namespace

TEST(Etikett, NewSheetWritesItsBlockInOrder) {
    TEtikett sheet;
    Block b;
    sheet.SaveToFiler(b.filer);
    ASSERT_GT(b.stream.Size(), 0);
    // SaveToFiler puts the element code 3 in front as a raw byte without a tag, so the tagged
    // values start at offset 1.
    EXPECT_EQ(b.stream.Memory()[0], 3);
    EXPECT_EQ(TagSequence(b.stream, 1),
              "S:<EtiVersion2> S:Standard S:DIN A4 Seite@@@Eckradius=0 F:210 F:297 F:0 F:0 F:0 F:0 I:1 I:1 I:0 "
              "B:0 B:0 B:0 F:210 F:297 ");
}

// The article string also carries the corner radius and, if it is not empty, the cut mark scheme,
// behind the marker @@@. A German radius of 2,5 contains the comma that separates the items, so
// that item is quoted. The float 0.3 is printed with 15 significant digits of its double value,
// which gives 0.300000011920929.
TEST(Etikett, ExtraTextCarriesRadiusAndSchemeInTheLocalesForm) {
    struct Case {
        float radius;
        const char* scheme;
        QLocale::Language language;
        const char* article;
    } cases[] = {
        {0, "", QLocale::English, "DIN A4 Seite@@@Eckradius=0"},
        {3, "TA_DINA6", QLocale::English, "DIN A4 Seite@@@Eckradius=3,Schnittmarke=TA_DINA6"},
        {0.3f, "", QLocale::English, "DIN A4 Seite@@@Eckradius=0.300000011920929"},
        {2.5f, "", QLocale::German, "DIN A4 Seite@@@\"Eckradius=2,5\""},
        {2.5f, "TA_DINA5", QLocale::English, "DIN A4 Seite@@@Eckradius=2.5,Schnittmarke=TA_DINA5"},
    };
    for (const Case& c : cases) {
        ScopedLocale locale(c.language);
        TEtikett sheet;
        sheet.CornerRadius = c.radius;
        sheet.CutMarkScheme = c.scheme;
        Block b;
        // WriteBlock leaves out the element code that SaveToFiler puts in front, so the reader
        // starts right at the version text; name and article follow as the second and third
        // string.
        sheet.WriteBlock(b.filer);
        auto reader = b.Reader();
        reader->ReadTaggedString();
        reader->ReadTaggedString();
        EXPECT_EQ(reader->ReadTaggedString(), c.article);
    }
}

TEST(Etikett, ExtraTextIsReadWithEitherDecimalSeparator) {
    // The last @@@ in the text is the one that counts: "Ende@@@@Eckradius=3" splits into "Ende@"
    // and the items. A radius that is no number, NaN, negative or far too large becomes 0, and the
    // items after it are still read.
    struct Case {
        const char* article;
        QLocale::Language language;
        float radius;
        const char* scheme;
        const char* expectedArticle = "DIN A4 Seite";
    } cases[] = {
        {"DIN A4 Seite@@@Eckradius=3,Schnittmarke=TA_DINA6", QLocale::English, 3, "TA_DINA6"},
        {"DIN A4 Seite@@@\"Eckradius=2,5\"", QLocale::English, 2.5f, ""},
        {"DIN A4 Seite@@@\"Eckradius=2,5\"", QLocale::German, 2.5f, ""},
        {"DIN A4 Seite@@@Eckradius=2.5", QLocale::German, 2.5f, ""},
        {"DIN A4 Seite@@@Eckradius=2.5", QLocale::English, 2.5f, ""},
        {"DIN A4 Seite@@@ECKRADIUS=4", QLocale::English, 4, ""},
        {"DIN A4 Seite@@@Eckradius=abc,Schnittmarke=TA_DINA5", QLocale::English, 0, "TA_DINA5"},
        {"DIN A4 Seite@@@Eckradius=nan", QLocale::English, 0, ""},
        {"DIN A4 Seite@@@Eckradius=1e30", QLocale::English, 0, ""},
        {"DIN A4 Seite@@@Eckradius=-2", QLocale::English, 0, ""},
        {"DIN A4 Seite@@@", QLocale::English, 0, ""},
        // An article that ends in "@" or holds the marker itself keeps it.
        {"Ende@@@@Eckradius=3", QLocale::English, 3, "", "Ende@"},
        {"a@@@b@@@\"Eckradius=2,5\",Schnittmarke=TA_DINA5", QLocale::German, 2.5f, "TA_DINA5", "a@@@b"},
    };
    for (const Case& c : cases) {
        ScopedLocale locale(c.language);
        TEtikett sheet;
        // Values that no case expects, so a result of 0 or an empty scheme shows that the marker
        // resets what its items do not give.
        sheet.CornerRadius = 7;
        sheet.CutMarkScheme = "TA_DINA9";
        CurrentBlockValues v;
        v.article = c.article;
        Block b;
        WriteCurrentBlock(b, v);
        sheet.LoadFromFiler(*b.Reader());
        EXPECT_EQ(sheet.Artikel, c.expectedArticle) << c.article;
        EXPECT_EQ(sheet.CornerRadius, c.radius) << c.article;
        EXPECT_EQ(sheet.CutMarkScheme, c.scheme) << c.article;
    }
    // Without the marker radius and scheme stay as they were.
    TEtikett sheet;
    sheet.CornerRadius = 7;
    sheet.CutMarkScheme = "TA_DINA9";
    // The text is set and parsed directly here, without a block, to show that an article without
    // the marker leaves both values alone.
    sheet.SetArtikel("DIN A4 Seite");
    sheet.ParseExtraText();
    EXPECT_EQ(sheet.CornerRadius, 7);
    EXPECT_EQ(sheet.CutMarkScheme, "TA_DINA9");
}

TEST(Etikett, BlockComesBackAcrossLocales) {
    TEtikett written;
    written.SetName("Runde Ecken");
    MakeAddressSheet(written);
    written.CornerRadius = 2.5f;
    written.CutMarkScheme = "TA_DINA5";
    Block b;
    {
        // The guard covers the writing alone: the radius goes out as 2,5 and is read under English
        // rules below.
        ScopedLocale german(QLocale::German);
        written.SaveToFiler(b.filer);
    }
    ScopedLocale english(QLocale::English);
    auto reader = b.Reader();
    // LoadFromFiler expects the element code to be consumed already, so it is taken off first.
    ASSERT_EQ(reader->ReadRawByte(), 3);
    TEtikett read;
    read.LoadFromFiler(*reader);
    EXPECT_TRUE(read.IsSameGeometry(written));
    EXPECT_EQ(read.CornerRadius, 2.5f);
    EXPECT_EQ(read.CutMarkScheme, "TA_DINA5");
    EXPECT_EQ(b.stream.Remaining(), 0);
}

// Older articles have former names that are mapped to new ones, and a suffix |S whose meaning
// depends on the article: it sets the turned flag for RINGETI and the back side for CDEINLEG. For
// other articles it is just removed, even when it stands there twice.
TEST(Etikett, OlderBlocksMapTheirArticlesAndFlags) {
    struct Case {
        const char* article;
        const char* expected;
        uint8_t turned;
        uint8_t backSide;
    } cases[] = {
        {"RINGETI|S", "QN-2049", 1, 0}, {"RINGETI", "QN-2049", 0, 0},   {"CDEINLEG|S", "QN-403X", 0, 1},
        {"CDEINLEG", "QN-403X", 0, 0},  {"Meins|S", "Meins", 0, 0},     {"Meins|S|S", "Meins", 0, 0},
    };
    for (const bool legacy : {false, true}) {
        for (const Case& c : cases) {
            TEtikett sheet;
            // A size the load has to replace, so the 210 x 297 below cannot be left over from the
            // constructor.
            sheet.SetPageWidth(100);
            sheet.SetPageHeight(100);
            Block b(legacy);
            WriteOlderBlock(b, "Alt", c.article);
            sheet.LoadFromFiler(*b.Reader(legacy));
            EXPECT_EQ(sheet.Artikel, c.expected) << c.article;
            EXPECT_EQ(sheet.SheetTurned, c.turned) << c.article;
            EXPECT_EQ(sheet.BackSide, c.backSide) << c.article;
            EXPECT_EQ(sheet.PageWidth, 210);
            EXPECT_EQ(sheet.PageHeight, 297);
            EXPECT_EQ(sheet.Columns, 3);
            EXPECT_EQ(sheet.MarginTop, 4.5f);
            EXPECT_EQ(b.stream.Remaining(), 0) << "legacy " << legacy;
        }
    }
}

// The capabilities act as bits, as the table shows: 1 blocks the orientation, 2 permits the turned
// flag and 4 permits the back side. So 3 is a sheet that can be turned, 5 one with a back side,
// and 0 leaves just the orientation free. QN-2051EX gets 0 although QN-2051 gets 1, so a match on
// the beginning of the article would be wrong.
TEST(Etikett, CapabilitiesFollowTheArticle) {
    struct Case {
        const char* article;
        uint8_t capabilities;
        uint8_t orientation, turned, backSide;  // after setting each to 1
    } cases[] = {
        {"QN-2049", 3, 0, 1, 0},          {"QN-403X", 5, 0, 0, 1},     {"QN-2052", 1, 0, 0, 0},
        {"QN-2071", 1, 0, 0, 0},          {"QN-2051", 1, 0, 0, 0},     {"QN-4051", 1, 0, 0, 0},
        {"QN-2051EX", 0, 1, 0, 0},        {"DIN A4 Seite", 0, 1, 0, 0}, {"Herma 4093", 1, 0, 0, 0},
        {"Online Labels OL229", 1, 0, 0, 0}, {"KROXARING", 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TEtikett sheet;
        sheet.SetArtikel(c.article);
        EXPECT_EQ(sheet.Capabilities, c.capabilities) << c.article;
        // The setters ignore a value the capabilities forbid, without an error, so the flag stays
        // 0.
        sheet.SetOrientation(1);
        sheet.SetSheetTurned(1);
        sheet.SetBackSide(1);
        EXPECT_EQ(sheet.Orientation, c.orientation) << c.article;
        EXPECT_EQ(sheet.SheetTurned, c.turned) << c.article;
        EXPECT_EQ(sheet.BackSide, c.backSide) << c.article;
    }
}

TEST(Etikett, SetCapabilitiesClearsWhatTheValueForbids) {
    TEtikett plain;
    // The fields are written directly, past the setters, to reach a state the setters would
    // refuse.
    plain.Orientation = 1;
    plain.SheetTurned = plain.BackSide = 1;
    plain.SetCapabilities(0);
    EXPECT_EQ(plain.Orientation, 1);
    EXPECT_EQ(plain.SheetTurned, 0);
    EXPECT_EQ(plain.BackSide, 0);

    // Clearing the turned flag derives the capabilities anew, so the back side stays.
    TEtikett inlay;
    inlay.SetArtikel("QN-403X");
    inlay.SheetTurned = inlay.BackSide = 1;
    inlay.SetCapabilities(0);
    EXPECT_EQ(inlay.SheetTurned, 0);
    // The value asked for was 0, but the article puts 5 back before the back side is looked at,
    // and 5 permits it.
    EXPECT_EQ(inlay.Capabilities, 5);
    EXPECT_EQ(inlay.BackSide, 1);
}

// On a desktop in another locale the sheet's texts keep their numbers: the
// locale's decimal separator where the Western code page holds it (a German
// comma, which makes the item quoted), the point where it does not (Arabic),
// and digits 0 to 9 always; and they read back.
TEST(Etikett, SheetTextsKeepTheirNumbersInEveryLocale) {
    // Keyed by locale name and looked up with at(), which throws for a missing key: a name added
    // to kOtherSystemLocales needs an entry here.
    const std::map<std::string, std::string> expected = {
        {"de_DE.UTF-8", "210,297,70,36,0,\"4,5\",0,0,3,8,0,0,\"Meine Etiketten\",3475"},
        {"tr_TR.UTF-8", "210,297,70,36,0,\"4,5\",0,0,3,8,0,0,\"Meine Etiketten\",3475"},
        {"ar_EG.UTF-8", "210,297,70,36,0,4.5,0,0,3,8,0,0,\"Meine Etiketten\",3475"},
    };
    for (const char* name : kOtherSystemLocales) {
        ScopedSystemLocale locale(name);
        // A locale that cannot be set on this machine is skipped and does not fail the test.
        if (!locale.Set()) continue;
        TEtikett sheet;
        MakeAddressSheet(sheet);
        sheet.SetName("Meine Etiketten");
        sheet.SetArtikel("3475");
        sheet.CornerRadius = 2.5f;
        EXPECT_EQ(sheet.SettingsText(), expected.at(name));
        TEtikett read;
        // Read while the same locale is still active, so the separator that was written is the one
        // the reader meets.
        ASSERT_TRUE(read.ApplySettingsText(sheet.SettingsText())) << name;
        EXPECT_TRUE(read.IsSameGeometry(sheet)) << name;
        const std::string extra = sheet.GetExtraText();
        EXPECT_EQ(extra, std::string(name) == "ar_EG.UTF-8" ? "@@@Eckradius=2.5" : "@@@\"Eckradius=2,5\"") << name;
    }
}

TEST(Etikett, SettingsTextHoldsFourteenItems) {
    ScopedLocale english(QLocale::English);
    TEtikett sheet;
    MakeAddressSheet(sheet);
    sheet.SetName("Meine Etiketten");
    sheet.SetArtikel("3475");
    // The order is page size, label size, margins, gaps, columns, rows, two flags, name and
    // article. The name is quoted because of its space; the corner radius has no item here.
    EXPECT_EQ(sheet.SettingsText(), "210,297,70,36,0,4.5,0,0,3,8,0,0,\"Meine Etiketten\",3475");
    {
        ScopedLocale german(QLocale::German);
        EXPECT_EQ(sheet.SettingsText(), "210,297,70,36,0,\"4,5\",0,0,3,8,0,0,\"Meine Etiketten\",3475");
        TEtikett read;
        ASSERT_TRUE(read.ApplySettingsText(sheet.SettingsText()));
        EXPECT_TRUE(read.IsSameGeometry(sheet));
    }

    QTemporaryDir dir;
    // Must come before SaveToSettings, which would otherwise write to the settings file in use
    // until then.
    UseSettingsFile(dir.path() + QStringLiteral("/registry.dat"));
    sheet.SaveToSettings("Vorlagen", "101");
    TEtikett read;
    ASSERT_TRUE(read.LoadFromSettings("Vorlagen", "101"));
    EXPECT_TRUE(read.IsSameGeometry(sheet));
    // The sheet holds the address grid at this point, so a missing entry has to reset it to the
    // defaults and not just report false.
    EXPECT_FALSE(read.LoadFromSettings("Vorlagen", "102"));
    ExpectDefaults(read);
}

TEST(Etikett, MalformedSettingsTextsGiveTheDefaults) {
    ScopedLocale english(QLocale::English);
    const char* texts[] = {
        "210,297,70,36,0,4.5,0,0,3,8,0,0,Name",                // 13 items
        "210,297,70,36,0,4.5,0,0,3,8,0,0,Name,3475,zuviel",    // 15 items
        "210,297,70,36,0,4.5,0,0,drei,8,0,0,Name,3475",        // columns not a number
        "210,297,70,36,0,4.5,0,0,2147483647,8,0,0,Name,3475",  // no sheet has so many columns
        "210,297,0,36,0,4.5,0,0,3,8,0,0,Name,3475",            // no label width
        "",
    };
    for (const char* text : texts) {
        TEtikett sheet;
        // The sheet starts with other values than the defaults, so the check below proves that a
        // refused text resets it and that none of its valid items stay.
        MakeAddressSheet(sheet);
        sheet.SetName("Vorher");
        EXPECT_FALSE(sheet.ApplySettingsText(text)) << text;
        ExpectDefaults(sheet);
    }
}

// The flag is a byte that is reduced to 0 or 1 on reading, so 2 and 255 both end up as 1.
TEST(Etikett, AnyOrientationButZeroIsLandscape) {
    ScopedLocale english(QLocale::English);
    const struct {
        const char* orientation;
        uint8_t expected;
    } cases[] = {{"0", 0}, {"1", 1}, {"2", 1}, {"255", 1}};
    for (const auto& c : cases) {
        TEtikett sheet;
        ASSERT_TRUE(sheet.ApplySettingsText(std::string("210,297,70,36,0,4.5,0,0,3,8,") + c.orientation + ",0,Name,3475"));
        EXPECT_EQ(sheet.Orientation, c.expected) << c.orientation;
    }
}

// Label numbers start at 1 while columns and rows start at 0, so the number is lowered by one
// first: label 5 of 3 columns gives 4, hence column 4 % 3 = 1 and row 4 / 3 = 1.
TEST(Etikett, LabelsAreNumberedRowByRow) {
    struct Case {
        int32_t columns, n, column, row;
    } cases[] = {{3, 5, 1, 1}, {3, 1, 0, 0}, {3, 3, 2, 0}, {3, 4, 0, 1}, {1, 4, 0, 3}};
    for (const Case& c : cases) {
        TEtikett sheet;
        sheet.SetColumns(c.columns);
        // Starting at -1, a value outside the expected range, shows that the call really sets
        // both.
        int32_t column = -1, row = -1;
        sheet.GetLabelCell(c.n, column, row);
        EXPECT_EQ(column, c.column) << c.n;
        EXPECT_EQ(row, c.row) << c.n;
    }
    TEtikett sheet;
    MakeAddressSheet(sheet);
    sheet.SetGapX(2);
    const TFloatRect r = sheet.GetLabelRectMM(5);
    // Label 5 is in column 1, row 1: left is 1 x (70 + 2) = 72 and top is 4.5 + 36 = 40.5; adding
    // the label size gives 142 and 76.5.
    EXPECT_FLOAT_EQ(r.Left, 72);
    EXPECT_FLOAT_EQ(r.Top, 40.5f);
    EXPECT_FLOAT_EQ(r.Right, 142);
    EXPECT_FLOAT_EQ(r.Bottom, 76.5f);
}

// Landscape swaps x and y of the finished portrait grid. Upright, the two cells span 10 to 110 and
// 115 to 215 across and 20 to 70 down; on the turned page these become 10 to 110 and 115 to 215
// down and 20 to 70 across.
TEST(Etikett, LandscapeSheetTransposesTheGrid) {
    TEtikett sheet;
    sheet.SetLabelWidth(100);
    sheet.SetLabelHeight(50);
    sheet.SetMarginLeft(10);
    sheet.SetMarginTop(20);
    sheet.SetGapX(5);
    sheet.SetColumns(2);
    sheet.SetOrientation(1);
    Recording rec;
    sheet.DrawSheet(rec.scale);
    ASSERT_FALSE(rec.Calls().empty());
    const gdi::RecordedCall& page = rec.Calls().front();
    ASSERT_EQ(page.op, gdi::RecordedCall::Op::Polygon);
    // The corner opposite the origin: the A4 page is drawn 297 wide and 210 high.
    EXPECT_EQ(page.points[2], (gdi::Point{297, 210}));
    // Each cell's face is one path; its bounds are the cell.
    std::vector<gdi::Rect> cells;
    for (const gdi::RecordedCall& call : rec.Calls()) {
        // Paths with an empty brush are mere outlines and would count a cell again, so just the
        // filled ones are collected.
        if (call.op != gdi::RecordedCall::Op::Path || call.state.brush.style == gdi::BrushStyle::Null) continue;
        // Starts inside out, so the first point sets all four sides.
        gdi::Rect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const gdi::Point& p : call.path.points)
            box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
        cells.push_back(box);
    }
    EXPECT_EQ(cells, (std::vector<gdi::Rect>{{20, 10, 70, 110}, {20, 115, 70, 215}}));
}

TEST(Etikett, DamagedBlocksAreRefusedWithoutChangingTheSheet) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The limits apply to the whole grid as well as to single values: 1000 x 11 is 11000 labels
    // and is refused although neither count is absurd alone. The product of the two largest counts
    // does not fit into 32 bits, so a plain 32-bit multiplication could not be relied on to catch
    // it.
    struct Case {
        const char* what;
        int32_t columns, rows;
        float width, height, gapX, pageWidth;
    } cases[] = {
        {"huge grid", 2147483647, 2147483647, 70, 36, 0, 210},
        {"more labels than a sheet holds", 1000, 11, 70, 36, 0, 210},
        {"no rows", 3, 0, 70, 36, 0, 210},
        {"negative columns", -3, 8, 70, 36, 0, 210},
        {"NaN width", 3, 8, nan, 36, 0, 210},
        {"NaN height", 3, 8, 70, nan, 0, 210},
        {"zero width", 3, 8, 0, 36, 0, 210},
        {"tiniest width", 3, 8, 1.8e-38f, 36, 0, 210},
        {"tiniest height", 3, 8, 70, 1e-30f, 0, 210},
        {"width below a millimetre", 3, 8, 0.5f, 36, 0, 210},
        {"page below a millimetre", 3, 8, 70, 36, 0, 0.001f},
        {"infinite gap", 3, 8, 70, 36, inf, 210},
        {"NaN page", 3, 8, 70, 36, 0, nan},
    };
    for (const Case& c : cases) {
        CurrentBlockValues v;
        v.name = "Kaputt";
        v.columns = c.columns;
        v.rows = c.rows;
        // The lengths begin with label width and height, and index 4 is the horizontal gap.
        v.lengths[0] = c.width;
        v.lengths[1] = c.height;
        v.lengths[4] = c.gapX;
        v.pageWidth = c.pageWidth;
        Block b;
        WriteCurrentBlock(b, v);
        TEtikett sheet;
        MakeAddressSheet(sheet);
        EXPECT_THROW(sheet.LoadFromFiler(*b.Reader()), EInvalidSheet) << c.what;
        // The block says Kaputt and the sheet still says Standard, so the values are checked
        // before the first one is assigned.
        EXPECT_EQ(sheet.Name, "Standard") << c.what;
        EXPECT_EQ(sheet.Columns, 3) << c.what;
    }
    // A block that ends early fails where the read fails, the sheet untouched.
    Block b;
    WriteOlderBlock(b, "Alt", "RINGETI");
    // Cuts into the last value, so the fields before it are read successfully. The error is the
    // filer's read error and not EInvalidSheet, because the values never get as far as being
    // checked.
    b.stream.SetSize(b.stream.Size() - 3);
    TEtikett sheet;
    EXPECT_THROW(sheet.LoadFromFiler(*b.Reader()), EFilerReadError);
    ExpectDefaults(sheet);
}

TEST(Etikett, AnUnsoundGridDrawsOnlyThePage) {
    TEtikett sheet;
    // Set directly, since the drawing code has to cope with fields that were not checked by a
    // load. The one call that remains is the page itself; looping over such a grid would not end
    // in reasonable time.
    sheet.Columns = INT32_MAX;
    sheet.Rows = INT32_MAX;
    Recording rec;
    sheet.DrawSheet(rec.scale);
    EXPECT_EQ(rec.Calls().size(), 1u);
    sheet.Columns = sheet.Rows = 1;
    sheet.LabelWidth = std::numeric_limits<float>::quiet_NaN();
    // Forgets the page drawn above, so an empty list means that the label face drew nothing.
    rec.canvas.Clear();
    sheet.DrawLabelFace(rec.scale, true);
    EXPECT_TRUE(rec.Calls().empty());
}

TEST(Etikett, NameFirstWordAndShapeKeyFromTheName) {
    TEtikett sheet;
    // A new sheet is called Standard, yet its first word comes back empty; the word appears once a
    // name of several words is set.
    EXPECT_EQ(sheet.GetNameFirstWord(), "");
    sheet.SetName("Herma CD Etiketten");
    EXPECT_EQ(sheet.GetNameFirstWord(), "Herma");
    // The shape word in the name wins over the article: QN-2049 alone would give capabilities 3,
    // but with Kreis in the name they are 0.
    sheet.SetName("Mein Kreis 60 mm");
    sheet.SetArtikel("QN-2049");
    EXPECT_EQ(sheet.GetShapeKey(), "Kreis");
    EXPECT_EQ(sheet.Capabilities, 0);
}

TEST(Etikett, RingSheetRegionsRunFromTheTopOfTheTurnedView) {
    TEtikett sheet;
    sheet.SetArtikel("QN-2049");
    // Reads the list again on each call, because turning the sheet changes the regions behind the
    // names.
    auto names = [&] {
        std::vector<std::string> n;
        for (int32_t i = 0; i < sheet.ZoomRegions.Count(); ++i) n.push_back(sheet.ZoomRegions.GetItem(i).Name.toStdString());
        return n;
    };
    const std::vector<std::string> expected{"Ring 1", "Ring 2", "Ring 3", "Etikett 1", "Etikett 2", "Etikett 3"};
    EXPECT_EQ(names(), expected);
    const TMMRgn& ring1 = sheet.ZoomRegions.GetItem(0);
    EXPECT_EQ(ring1.Kind, TMMRgn::kKindEllipse);
    EXPECT_EQ(ring1.Flags, 3);
    EXPECT_EQ(ring1.Grow, 2);
    EXPECT_EQ(ring1.Hole, 37);  // the hole its guides draw
    EXPECT_EQ(sheet.ZoomRegions.GetItem(3).Hole, 0);
    // A ring of 113 mm: 118.5 - 5.5 across and 123.5 - 10.5 down.
    EXPECT_EQ((std::array{ring1.Left, ring1.Top, ring1.Right, ring1.Bottom}), (std::array{5.5f, 10.5f, 118.5f, 123.5f}));

    sheet.SetSheetTurned(1);
    // Turning moves the rings, but the names are given out from the top again, so the list of
    // names stays the same while item 0 is now a different ring.
    EXPECT_EQ(names(), expected);
    // Ring 1 of the turned sheet is the old ring 3 turned about the page centre.
    const TMMRgn& turned1 = sheet.ZoomRegions.GetItem(0);
    // A half turn maps x to 210 - x and y to 297 - y. The rectangle 5.5, 173.5, 118.5, 286.5 at
    // the lower left thus becomes 91.5, 10.5, 204.5, 123.5 at the upper right.
    EXPECT_EQ((std::array{turned1.Left, turned1.Top, turned1.Right, turned1.Bottom}),
              (std::array{91.5f, 10.5f, 204.5f, 123.5f}));
    const TMMRgn& label3 = sheet.ZoomRegions.GetItem(5);
    EXPECT_EQ((std::array{label3.Left, label3.Top, label3.Right, label3.Bottom}), (std::array{7.5f, 234.5f, 77.5f, 286.5f}));
}

TEST(Etikett, CatalogueProductsBecomeSheets) {
    // An address sheet keeps its grid and corner radius.
    const TStationeryProduct* address = FindStationeryProduct("Avery", "L7163");
    ASSERT_NE(address, nullptr);
    // One sheet takes the three products in turn, so an assignment must also remove the regions
    // and wizard data of the product before it.
    TEtikett sheet;
    AssignStationeryProduct(sheet, *address);
    EXPECT_EQ(sheet.Name, "Avery L7163");
    EXPECT_EQ(sheet.GetShapeKey(), "none");
    EXPECT_EQ(sheet.Columns, 2);
    EXPECT_EQ(sheet.Rows, 7);
    EXPECT_FLOAT_EQ(sheet.LabelWidth, 99.1f);
    EXPECT_FLOAT_EQ(sheet.CornerRadius, 1.76f);

    // A CD sheet is one page-sized label with a clip ring and a wizard ring per disc.
    const TStationeryProduct* cd = FindStationeryProduct("Herma", "4093");
    ASSERT_NE(cd, nullptr);
    AssignStationeryProduct(sheet, *cd);
    EXPECT_NE(sheet.GetShapeKey(), "none");
    // Capabilities 1 keeps the orientation fixed, which suits a page whose rings have set places.
    EXPECT_EQ(sheet.Capabilities, 1);
    EXPECT_EQ(sheet.Columns * sheet.Rows, 1);
    EXPECT_EQ(sheet.LabelWidth, 210);
    ASSERT_EQ(sheet.ZoomRegions.Count(), 2);
    const TMMRgn& ring2 = sheet.ZoomRegions.GetItem(1);
    EXPECT_EQ(ring2.Name, QStringLiteral("Ring 2"));
    EXPECT_TRUE(ring2.IsClipRegion() && ring2.IsZoomRegion());
    // The ring measures 116 mm both ways: 163 - 47 and 280.5 - 164.5.
    EXPECT_EQ((std::array{ring2.Left, ring2.Top, ring2.Right, ring2.Bottom}), (std::array{47.0f, 164.5f, 163.0f, 280.5f}));
    EXPECT_EQ(ring2.Hole, 41);
    // Both discs share one wizard entry with two positions, while the zoom regions hold one item
    // per disc. The second position starts at 164.5, the top of Ring 2.
    ASSERT_EQ(sheet.WizardData.Count(), 1);
    const TWizDlgData& ring = sheet.WizardData.GetItem(0);
    EXPECT_EQ(ring.Kind, TWizDlgData::kKindRing);
    EXPECT_EQ(ring.Caption, QStringLiteral("CD Label"));
    // Kind says which derived type an item has; the cast is valid only for an item of the ring
    // kind.
    EXPECT_EQ(static_cast<const TWizDlgRingData&>(ring).HoleDiameter, 41);
    ASSERT_EQ(ring.Positions.size(), 2u);
    EXPECT_EQ(ring.Positions[1].Y, 164.5f);

    // An inlay sheet offers the inlay card with its spines and the front as zoom targets.
    const TStationeryProduct* inlay = FindStationeryProduct("Hama", "50432-2");
    ASSERT_NE(inlay, nullptr);
    AssignStationeryProduct(sheet, *inlay);
    EXPECT_EQ(sheet.Capabilities, 1);
    // The CD sheet before it had clip rings, so this also shows that they are gone.
    EXPECT_FALSE(sheet.ZoomRegions.HasClipRegion());
    EXPECT_TRUE(sheet.ZoomRegions.HasZoomRegion());
    // Ends the test if the list is empty, because item 0 is fetched next.
    ASSERT_GE(sheet.WizardData.Count(), 1);
    const auto& card = static_cast<const TWizDlgInlaycardData&>(sheet.WizardData.GetItem(0));
    EXPECT_EQ(card.Kind, TWizDlgData::kKindInlaycard);
    EXPECT_EQ(card.SpineWidth, 6.5f);
}
