/*
 * Checks two listing figures, TDirOutline2 with its tree data and the older TDirOutline with its
 * flat list of entries. A filled figure goes through record, snapshot or copy and is compared by
 * its bytes, or is drawn on a recording canvas whose text and line calls are then examined.
 * Expected row positions are worked out from the measured font height, so they follow the font in
 * use. The dialogs are process-wide functions, set for a test's edits and cleared afterwards.
 */
#include "FigureTestSupport.h"

#include "content/ZRTreeData.h"
#include "document/EtikettFiler.h"
#include "figures/DirListing.h"
#include "support/ListingRows.h"
#include "figures/FigureDialogs.h"
#include "foundation/MMFontHelper.h"
#include "foundation/ScaleCanvas.h"
#include "foundation/Stream.h"
#include "foundation/ZROutlData.h"
#include "platform/gdi/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

namespace {

// The list is flat: the order of the calls and the level alone make the tree, so children must be
// added directly after their parent. The list takes ownership of the entry. Nothing here works out
// lastShown or hasChildren; the caller has to pass values that fit the tree.
void AddFolder(TZROutlDataList& list, const std::string& path, int32_t level, uint8_t lastShown = 0,
               uint8_t hasChildren = 0) {
    auto e = std::make_unique<TZROutlData>();
    e->Path = path;
    e->Level = level;
    e->Visible = 1;
    e->CheckState = 2;
    e->IsLastShown = lastShown;
    e->HasChildren = hasChildren;
    list.Add(std::move(e));
}

// The two columns are the starting value that the wizard test expects to find again after a
// cancel.
void FillListing(TDirOutline2& figure) {
    SetGeometry(figure, 50, 40, 80, 60, 20);
    FillListingRows(figure, 4, 7, "/media/disc");
    figure.TreeData->SetColumns(2);
}

// The canvas draws into the recording, so the recording is declared first: it is built before the
// canvas and destroyed after it. The resolution of 10 gives ten pixels to a millimetre.
struct Recording {
    Recording() : canvas(&recording) {
        canvas.SetResolutionX(10);
        canvas.SetResolutionY(10);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const gdi::RecordedCall& call : recording.Calls())
            if (call.op == gdi::RecordedCall::Op::Text) texts.push_back(QString::fromStdU16String(call.text).toStdString());
        return texts;
    }
    std::vector<gdi::RecordedCall> Lines() const {
        std::vector<gdi::RecordedCall> lines;
        for (const gdi::RecordedCall& call : recording.Calls())
            if (call.op == gdi::RecordedCall::Op::Line) lines.push_back(call);
        return lines;
    }
    gdi::RecordingCanvas recording;
    TScaleCanvas canvas;
};

}  // namespace

TEST(DirListingFigures, RecordsSnapshotsAndCopiesCarryFontListingAndOptions) {
    TDirOutline2 listing(nullptr);
    EXPECT_EQ(listing.Kind, TFigureKind::DirOutline2);
    EXPECT_EQ(listing.Font.Size(), 10);
    FillListing(listing);
    TDirOutline older(nullptr);
    EXPECT_EQ(older.Kind, TFigureKind::DirOutline);
    EXPECT_EQ(older.Font.Size(), 12);
    SetGeometry(older, 30, 30, 40, 30, 0);
    AddFolder(*older.Entries, "/media/disc/Fotos", 0, 0, 1);
    AddFolder(*older.Entries, "/media/disc/Fotos/2026", 1, 1);
    older.Entries->GetItem(1).Note = "kept";
    older.PrintLines = false;
    older.Columns = 3;

    // Writing what was read must give the same bytes, which covers every stored field without
    // naming it. Clone serves here to get a figure of the right class through the base pointer.
    for (TFigure* figure : std::initializer_list<TFigure*>{&listing, &older}) {
        const std::vector<uint8_t> bytes = ElementBytes(*figure);
        EXPECT_EQ(bytes[0], figure == &listing ? ecDirOutline2 : ecDirOutline);
        const std::unique_ptr<TFigure> read = ReadElementBytes(bytes);
        ASSERT_NE(read, nullptr);
        EXPECT_STREQ(read->ClassName(), figure->ClassName());
        EXPECT_EQ(ElementBytes(*read), bytes) << "written, read and written again";
        const std::unique_ptr<TFigure> fromSnapshot = figure->Clone();
        LoadSnapshot(*fromSnapshot, SnapshotBytes(*figure));
        EXPECT_EQ(ElementBytes(*fromSnapshot), bytes);
        EXPECT_EQ(ElementBytes(*figure->Clone()), bytes);
    }
}

TEST(DirListingFigures, DamagedRecordsFailTheReadAndOldColumnsBelowOneCountAsOne) {
    TDirOutline2 listing(nullptr);
    FillListing(listing);
    std::vector<uint8_t> bytes = ElementBytes(listing);
    bytes.resize(bytes.size() - 3);
    EXPECT_THROW(ReadElementBytes(bytes), EFilerReadError);

    // Levels that jump or leave 0..64 are a damaged file.
    for (const int32_t level : {2, 65, -1}) {
        TDirOutline older(nullptr);
        AddFolder(*older.Entries, "/a", 0);
        AddFolder(*older.Entries, "/a/b", 1);
        // The level is changed in the list and written as it is; the check comes at reading. After
        // a parent at level 0, 2 skips a level, while 65 and -1 leave the range.
        older.Entries->GetItem(1).Level = level;
        EXPECT_THROW(ReadElementBytes(ElementBytes(older)), EFilerReadError) << level;
    }
    TDirOutline older(nullptr);
    older.Columns = 0;
    AddFolder(*older.Entries, "/a", 0);
    const std::unique_ptr<TFigure> read = ReadElementBytes(ElementBytes(older));
    EXPECT_EQ(dynamic_cast<TDirOutline&>(*read).Columns, 1);
}

// A crafted older listing with a huge column count made every drawing
// measure each name character by character in a column a hair wide.
TEST(DirListingFigures, OlderListingsKeepTheirStoredColumnsWithinOneToThree) {
    // 2 is kept, while 4 and 1 << 30 both come back as 3. The snapshot is a separate way in and
    // has to apply the same limit.
    for (const int32_t stored : {2, 4, 1 << 30}) {
        TDirOutline older(nullptr);
        SetGeometry(older, 50, 40, 80, 60, 0);
        older.Columns = stored;
        AddFolder(*older.Entries, "/a", 0);
        const std::unique_ptr<TFigure> read = ReadElementBytes(ElementBytes(older));
        EXPECT_EQ(dynamic_cast<TDirOutline&>(*read).Columns, std::min(stored, 3)) << stored;
        TMemoryStream snapshot;
        older.SaveToStream(snapshot);
        // Writing leaves the position at the end of the stream, so it goes back to the start
        // before the read.
        snapshot.SetPosition(0);
        TDirOutline restored(nullptr);
        restored.LoadFromStream(snapshot);
        EXPECT_EQ(restored.Columns, std::min(stored, 3)) << stored;
    }
}

TEST(DirListingFigures, TheListingDrawsItsEntriesInTheFiguresFont) {
    TDirOutline2 listing(nullptr);
    FillListing(listing);
    Recording r;
    listing.DrawTo(r.canvas);
    EXPECT_EQ(r.Texts(), (std::vector<std::string>{"/media/disc", "Ordner 1", "Ordner 2", "Ordner 3"}));
    EXPECT_EQ(r.canvas.Font().Name(), "Liberation Sans");
}

TEST(DirListingFigures, TheOlderListingDrawsLinesNamesAndStopsAtTheLastColumn) {
    TDirOutline older(nullptr);
    older.SetFontSize(10);
    // The height of one row in millimetres: the measured text plus a gap of 0.25.
    const float L = MMFontHelper().TextHeightMM(older.Font, "Xy") + 0.25f;
    // Four rows fit, one for the root and three for folders; the extra 0.5 mm keeps rounding from
    // costing the last row.
    SetGeometry(older, 50, 50, 60, 4 * L + 0.5, 0);
    AddFolder(*older.Entries, "/v/Fotos", 0, 0, 1);
    AddFolder(*older.Entries, "/v/Fotos/2025", 1);
    AddFolder(*older.Entries, "/v/Fotos/2026", 1, 1);
    AddFolder(*older.Entries, "/v/Musik", 0, 1);
    AddFolder(*older.Entries, "/v/Texte", 0, 1);
    // Musik was added as the last of its level, but Texte follows it, so the mark is taken back.
    older.Entries->GetItem(3).IsLastShown = 0;
    older.PrintFolderSymbols = false;
    older.PrintPlusSigns = false;
    {
        // One column of three rows under the root: the fourth folder is left out.
        Recording r;
        older.DrawTo(r.canvas);
        EXPECT_EQ(r.Texts(), (std::vector<std::string>{"Fotos", "2025", "2026"}));
        // "2026" is the last of its siblings: its line ends in the middle of its row.
        const gdi::RecordedCall last = r.Lines()[r.Lines().size() - 2];
        // The last line call but one is the upright. From the top of the row to its middle is L /
        // 2 millimetres, times ten pixels; a row of 4 mm would give 20.
        EXPECT_NEAR(last.points[1].y - last.points[0].y, L / 2 * 10, 1);
    }
    older.Columns = 2;
    older.SetWidth(120);
    {
        Recording r;
        older.DrawTo(r.canvas);
        EXPECT_EQ(r.Texts().size(), 5u);
    }
    // Names lose characters until they fit their column.
    older.Columns = 1;
    // At 8 mm not even the five letters of "Fotos" fit. How many remain depends on the font, so
    // the test asks only for a shorter text that is still the beginning of the name.
    older.SetWidth(8);
    {
        Recording r;
        older.DrawTo(r.canvas);
        ASSERT_FALSE(r.Texts().empty());
        EXPECT_LT(r.Texts()[0].size(), 5u);
        EXPECT_EQ(r.Texts()[0], std::string("Fotos").substr(0, r.Texts()[0].size()));
    }
    // A font taller than the figure draws nothing.
    older.SetHeight(L / 2);
    Recording none;
    older.DrawTo(none.canvas);
    EXPECT_TRUE(none.recording.Calls().empty());
}

TEST(DirListingFigures, TheWizardsEditOnlyOnOk) {
    TDirOutline2 listing(nullptr);
    FillListing(listing);
    for (const bool ok : {false, true}) {
        // The dialog sets three columns even when it then cancels, so the figure must hand out a
        // copy and take it over only on OK. The cancel runs first, while the listing still has its
        // two columns.
        SetDirTreeDialog([ok](TZRTreeData& data, const TListingPlace&) {
            data.SetColumns(3);
            return ok;
        });
        EXPECT_EQ(listing.EditTree(), ok);
        EXPECT_EQ(listing.TreeData->Columns(), ok ? 3 : 2);
    }
    SetDirTreeDialog(nullptr);

    TDirOutline older(nullptr);
    AddFolder(*older.Entries, "/a", 0);
    SetOutlineDialog([](TOutlineValues& values) {
        EXPECT_EQ(values.Entries->Count(), 1);
        values.PrintLines = false;
        // The dialog counts columns from 0 and the figure from 1, so index 2 becomes 3 columns.
        values.ColumnIndex = 2;
        values.Entries->Clear();
        return true;
    });
    EXPECT_TRUE(older.EditOutline());
    SetOutlineDialog(nullptr);
    EXPECT_FALSE(older.PrintLines);
    EXPECT_EQ(older.Columns, 3);
    EXPECT_EQ(older.Entries->Count(), 0);
}
