// The figure base: geometry setters, records, snapshots, the position
// dialog, the turned-sheet print entry, the clip ring and the figure list.
#include "FigureTestSupport.h"
#include "support/FigureFakes.h"

#include "figures/FigureDialogs.h"
#include "figures/FigureList.h"
#include "figures/Linie.h"
#include "figures/Rechteck.h"
#include "figures/Tracker.h"
#include "foundation/FillData.h"
#include "foundation/MyMemIniFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>

namespace {

// The setters, records and snapshots are checked on figures without a parent; the clip ring and
// the hit test need one and use a fake child window. Several tests compare whole records or
// snapshots as bytes, so a changed field shows without being named. The position dialog and
// GroupDrawing are global, so a test that sets either has to put it back. The list tests work on
// plain figure pointers, the random one against a second list changed one call at a time.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Remembers where it was drawn; can fail while drawing.
class ProbeFigure : public TRechteck {
public:
    using TRechteck::TRechteck;
    // The place is noted before the throw, so a failing call records it as well. Only the last
    // call's place is kept.
    void DrawTo(TScaleCanvas&) override {
        drawn = {CenterX, CenterY, Angle};
        if (failDrawing) throw std::runtime_error("drawing failed");
    }
    struct Place {
        double x = 0, y = 0, angle = 0;
    } drawn;
    bool failDrawing = false;
};

// Installs a position dialog for one test.
class ScopedPositionDialog {
public:
    // The destructor installs null and not the dialog that was there before, so two of these must
    // not be nested.
    explicit ScopedPositionDialog(TPositionDialogFunc dialog) { SetPositionDialog(std::move(dialog)); }
    ~ScopedPositionDialog() { SetPositionDialog(nullptr); }
};

}  // namespace

TEST(FigureBase, AngleSetterWrapsIntoRange) {
    // -720.5 leaves -0.5 after two full turns and so becomes 359.5. For -1e-20, adding 360 rounds
    // to exactly 360, which is outside the range, so 0 is expected. NaN is stored as 0 too.
    struct Case {
        double set, stored;
    } cases[] = {{-90, 270}, {360, 0}, {725, 5}, {-720.5, 359.5}, {359.75, 359.75}, {-1e-20, 0}, {kNaN, 0}};
    TRechteck r(nullptr);
    for (const Case& c : cases) {
        r.SetAngle(c.set);
        EXPECT_DOUBLE_EQ(r.Angle, c.stored) << c.set;
    }
    // Neighbouring doubles near 1e300 lie far more than 360 apart, so only the range is checked
    // and no particular angle.
    r.SetAngle(1e300);
    EXPECT_TRUE(r.Angle >= 0 && r.Angle < 360);
    r.SetAngle(350);
    // 350 + 30 = 380 wraps to 20, so turning keeps the same range as setting.
    r.RotateBy(30);
    EXPECT_DOUBLE_EQ(r.Angle, 20);
}

TEST(FigureBase, SizesNeverGoNegativeAndEdgesMoveTheCentre) {
    TRechteck r(nullptr);
    r.SetWidth(-1);
    r.SetHeight(-0.5);
    EXPECT_EQ(r.Width, 0);
    EXPECT_EQ(r.Height, 0);
    r.SetWidth(4);
    r.SetHeight(3);
    // 4 - 10 would be -6 and stops at 0, while the height, changed by 0, stays 3.
    r.ResizeBy(-10, 0);
    EXPECT_EQ(r.Width, 0);
    EXPECT_EQ(r.Height, 3);

    r.SetWidth(10);
    // Setting an edge moves the figure and keeps its size: with width 10, a left edge at 5 puts
    // the centre at 5 + 5 = 10, and a right edge at 5 puts it at 5 - 5 = 0.
    r.SetLeft(5);
    EXPECT_DOUBLE_EQ(r.CenterX, 10);
    r.SetRight(5);
    EXPECT_DOUBLE_EQ(r.CenterX, 0);
    r.SetTop(1);
    EXPECT_DOUBLE_EQ(r.GetTop(), 1);
    r.SetBottom(1);
    EXPECT_DOUBLE_EQ(r.GetBottom(), 1);
    EXPECT_DOUBLE_EQ(r.Height, 3);
}

TEST(FigureBase, ElementCodesFollowTheKinds) {
    // The codes below are written as plain numbers so that a reordered or renumbered kind fails
    // here.
    EXPECT_EQ(ElementCodeOfKind(TFigureKind::Figure), ecFigure);
    EXPECT_EQ(ElementCodeOfKind(TFigureKind::Linie), 4);
    EXPECT_EQ(ElementCodeOfKind(TFigureKind::FieldText), 12);
    EXPECT_EQ(ElementCodeOfKind(TFigureKind::RTFText), 14);
    EXPECT_EQ(ElementCodeOfKind(TFigureKind::RTFTabelle), 23);
    EXPECT_EQ(ElementCodeOfKind(TFigureKind::Zaehlerfeld), 25);
}

TEST(FigureBase, RecordValuesAreTakenAsStored) {
    TRechteck r(nullptr);
    // Writing the field directly goes round SetAngle, which would have wrapped 400 to 40 before
    // the record was made.
    r.Angle = 400;  // as a file may hold it
    r.Width = 1e300;
    const auto read = ReadElementBytes(ElementBytes(r));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Angle, 400);
    EXPECT_EQ(read->Width, 1e300);
    // Reading keeps 400, but the next turn, even by 0, wraps it: 400 - 360 = 40.
    read->RotateBy(0);
    EXPECT_DOUBLE_EQ(read->Angle, 40);
}

TEST(FigureBase, Reserved1SurvivesRecordSnapshotAndAssign) {
    TRechteck r(nullptr);
    r.Reserved1 = 7.5;
    r.Reserved2 = -2.25;
    const auto read = ReadElementBytes(ElementBytes(r));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Reserved1, 7.5);
    // Equal bytes also cover Reserved2, which is not compared by itself at this step.
    EXPECT_EQ(ElementBytes(*read), ElementBytes(r));

    TRechteck snapshot(nullptr);
    // Each copy is made from the one before, record to snapshot to Assign, so a value lost at any
    // step is missing at the end.
    LoadSnapshot(snapshot, SnapshotBytes(*read));
    EXPECT_EQ(snapshot.Reserved1, 7.5);
    TRechteck assigned(nullptr);
    assigned.Assign(snapshot);
    EXPECT_EQ(assigned.Reserved1, 7.5);
    EXPECT_EQ(assigned.Reserved2, -2.25);
}

TEST(FigureBase, NonFiniteDoublesRefuseTheRecord) {
    // Distinct values for every Double of a rectangle record.
    TRechteck r(nullptr);
    // PatchTaggedDouble is given a field's value and not its name, so a number used twice would
    // leave open which field gets patched.
    r.CenterX = 11, r.CenterY = 12, r.Width = 13, r.Height = 14, r.Reserved1 = 15, r.Reserved2 = 16, r.Angle = 17;
    // 0.75 is exact in a float, so the search for the double 0.75 below can match it.
    r.PenWidth = 0.75f;
    r.MarginLeft = 21, r.MarginTop = 22, r.MarginRight = 23, r.MarginBottom = 24;
    const std::vector<uint8_t> good = ElementBytes(r);
    for (const double field : {11.0, 12.0, 13.0, 14.0, 15.0, 16.0, 17.0, 0.75, 21.0, 22.0, 23.0, 24.0}) {
        for (const double bad : {kNaN, kInf, -kInf}) {
            // A fresh copy each time keeps exactly one bad field in the record, so a refusal can
            // be put down to that field.
            std::vector<uint8_t> bytes = good;
            ASSERT_TRUE(PatchTaggedDouble(bytes, field, bad)) << field;
            try {
                ReadElementBytes(bytes);
                // Reached only when reading did not throw. An exception of another type is not
                // caught here and fails the test as well.
                ADD_FAILURE() << "accepted " << bad << " for " << field;
            } catch (const EFilerReadError& e) {
                EXPECT_NE(QString::fromUtf8(e.what()).indexOf("konnte nicht geladen werden"), -1);
            }
        }
    }
}

TEST(FigureBase, WriteToIniRoundsToHundredthsTiesToEven) {
    TRechteck r(nullptr);
    TMyMemIniFile ini;
    const struct {
        // Eighths are exact in binary, so these are true ties: 1012.5 hundredths go to the even
        // 1012, 1037.5 to 1038 and -12.5 to -12.
        double value, written;
    } cases[] = {{10.125, 10.12}, {10.375, 10.38}, {-0.125, -0.12}, {7, 7}};
    for (const auto& c : cases) {
        r.CenterX = c.value;
        r.WriteToIni(ini, "Template");
        EXPECT_DOUBLE_EQ(ini.ReadFloat("Template", "CenterX", 0), c.written) << c.value;
    }
    EXPECT_EQ(ini.ReadString("Template", "ClassName", ""), "TRechteck");
    for (const char* key : {"CenterY", "Width", "Height", "Angle"}) EXPECT_TRUE(ini.ValueExists("Template", key));
}

TEST(FigureBase, EditPositionClampsThroughTheSetters) {
    TPositionValues shown;
    TPositionValues entered;
    // The fake dialog first keeps what it was offered, then answers with the prepared values;
    // returning true stands for OK. It holds references to both variables, so they are declared
    // before it and outlive it.
    const ScopedPositionDialog dialog([&](TPositionValues& v) {
        shown = v;
        v = entered;
        return true;
    });
    struct Case {
        bool line;
        double limit;
    } cases[] = {{true, 1000}, {false, 5000}};
    // 6000, -6000 and 7000 exceed both limits, so each figure has to stop at its own: 1000 for the
    // line, 5000 for the rectangle.
    for (const Case& c : cases) {
        std::unique_ptr<TFigure> f;
        if (c.line)
            f = std::make_unique<TLinie>(nullptr);
        else
            f = std::make_unique<TRechteck>(nullptr);
        f->SetCenterX(12.34);
        // A line folds any angle into its box; the rectangle keeps it.
        entered = {11, 6000, -6000, 7000, 0.5, c.line ? 0.0 : -30.0};
        EXPECT_TRUE(f->EditPosition());
        EXPECT_EQ(shown.Flags, 11);
        // The dialog is offered the centre with one decimal, so 12.34 arrives as 12.3.
        EXPECT_DOUBLE_EQ(shown.CenterX, 12.3);
        EXPECT_EQ(f->CenterX, c.limit);
        EXPECT_EQ(f->CenterY, -c.limit);
        EXPECT_EQ(f->Width, c.limit);
        EXPECT_EQ(f->Height, 0.5);
        if (!c.line) {
            // -30 passes through the angle range as well: 360 - 30 = 330.
            EXPECT_EQ(f->Angle, 330);
        }
        EXPECT_TRUE(f->Selected);
    }
}

TEST(FigureBase, CancelledPositionDialogChangesNothing) {
    const ScopedPositionDialog dialog([](TPositionValues& v) {
        // The value is changed before cancelling, to show that the dialog's edits reach the figure
        // only after true.
        v.CenterX = 99;
        return false;
    });
    TRechteck r(nullptr);
    r.SetCenterX(3);
    EXPECT_FALSE(r.EditPosition());
    EXPECT_EQ(r.CenterX, 3);
    EXPECT_FALSE(r.Selected);
}

TEST(FigureBase, TurnedSheetDrawsTurnedAndRestoresTheExactPlace) {
    gdi::BitmapCanvas bitmap(10, 10);
    TRegionScaleCanvas sheet(&bitmap);
    ProbeFigure f(nullptr);
    f.SetCenterX(10);
    f.SetCenterY(20);
    f.DrawToSheetCanvas(sheet);
    EXPECT_EQ(f.drawn.x, 10);  // not turned
    sheet.RotatedSheet = true;
    f.DrawToSheetCanvas(sheet);
    // The turned sheet maps (x, y) to (y, -x), so (10, 20) is drawn at (20, -10), and angle 0
    // becomes -90, stored as 270.
    EXPECT_EQ(f.drawn.x, 20);
    EXPECT_EQ(f.drawn.y, -10);
    EXPECT_EQ(f.drawn.angle, 270);

    // Values a single cannot hold come back bit for bit, the gradient too.
    f.SetCenterX(10.123456789012345);
    f.SetCenterY(-20.987654321098765);
    f.SetAngle(33.3);
    f.Fill->SetKind(fkGradient);
    f.Fill->SetWinkel(12.5f);
    const std::vector<uint8_t> before = SnapshotBytes(f);
    // Several passes, so that a small error in turning back would add up and not pass unnoticed.
    for (int i = 0; i < 3; ++i) f.DrawToSheetCanvas(sheet);
    EXPECT_EQ(SnapshotBytes(f), before);
    f.failDrawing = true;
    // The throw comes while the figure is turned, so its place has to be restored on the way out
    // of an exception too.
    EXPECT_THROW(f.DrawToSheetCanvas(sheet), std::runtime_error);
    EXPECT_EQ(SnapshotBytes(f), before);
}

TEST(FigureBase, ClipRingDecisionTable) {
    FakeMMWindow view;
    FakeChild child(view);
    gdi::BitmapCanvas bitmap(400, 300);
    TRegionScaleCanvas regionCanvas(&bitmap);
    regionCanvas.Reset(kResetUnit);
    regionCanvas.SetResolutionX(4);
    regionCanvas.SetResolutionY(4);
    TScaleCanvas plainCanvas(&bitmap);
    const gdi::Region ring = gdi::Region::FromRect({0, 0, 100, 100});
    // The ring is the second region, so a lookup that tries only the first one fails. Device x 200
    // lies between the two and in neither.
    regionCanvas.Regions = {WholeZone(gdi::Region::FromRect({300, 0, 400, 100})), WholeZone(ring)};
    child.regions = regionCanvas.Regions;

    // Only the second row is refused: a region canvas, an active clip ring, no group drawing and a
    // centre outside every region. Changing any one of these, as the other rows do, lets the
    // figure be drawn.
    struct Case {
        bool regionCanvas, active, groupDrawing, centreInRing, drawn;
    } cases[] = {
        {true, true, false, true, true},    {true, true, false, false, false}, {true, false, false, false, true},
        {true, true, true, false, true},    {false, true, false, false, true},
    };
    for (const Case& c : cases) {
        TRechteck r(&child);
        r.SetCenterX(c.centreInRing ? 10 : 50);  // device 40 or 200
        r.SetCenterY(10);
        child.clipRing = c.active;
        GroupDrawing = c.groupDrawing;
        TScaleCanvas& canvas = c.regionCanvas ? static_cast<TScaleCanvas&>(regionCanvas) : plainCanvas;
        EXPECT_EQ(r.InClipRing(canvas), c.drawn) << c.regionCanvas << c.active << c.groupDrawing << c.centreInRing;
        // GroupDrawing is global, so it is cleared before the next case and the later tests. The
        // EXPECT above does not leave the loop when it fails, so this line is still reached.
        GroupDrawing = false;
    }

    // Selecting: the first region holding the centre, or no clip at all.
    child.clipRing = true;
    TRechteck inRing(&child);
    inRing.SetCenterX(10);
    inRing.SetCenterY(10);
    inRing.SelectClipRingOn(regionCanvas);
    ASSERT_TRUE(bitmap.GetClipRgn());
    EXPECT_EQ(*bitmap.GetClipRgn(), ring);
    inRing.SetCenterX(50);
    // With the centre in no region, the clip selected just before has to be removed and not left
    // in place.
    inRing.SelectClipRingOn(regionCanvas);
    EXPECT_FALSE(bitmap.GetClipRgn());
    inRing.SetCenterX(10);
    // Without a canvas argument the clip goes to the view's own image, using the regions given to
    // the child above.
    inRing.SelectClipRing();
    ASSERT_TRUE(view.image.GetClipRgn());
    EXPECT_EQ(*view.image.GetClipRgn(), ring);
}

TEST(FigureBase, HitTestCodeAndTrackStart) {
    FakeMMWindow view;
    FakeChild child(view);
    TRechteck r(&child);
    r.SetCenterX(50);
    r.SetCenterY(37.5);
    r.SetWidth(20);
    r.SetHeight(10);
    r.SetFillColor(0x00FF00);
    // At 4 pixels per unit the centre (50, 37.5) is at (200, 150) and the box spans 160 to 240 by
    // 130 to 170, so (20, 20) misses it.
    EXPECT_EQ(r.HitTestCode(200, 150), kCursorMoveFigure);
    EXPECT_EQ(r.HitTestCode(20, 20), 0);

    // A drag of a corner asks for a size step, of the rotation handle for an angle step.
    r.Select();
    // Select has to come first, as the tracker is dereferenced here. The cast relies on a
    // rectangle having a TRectTracker.
    auto& tracker = static_cast<TRectTracker&>(*r.Tracker);
    tracker.UpdateHandles();
    const TPoint corner = tracker.Handles().Rotated[kTrackBottomRight];
    // The release point is given to the fake view before the press, because the drag is followed
    // inside TrackerMouseDown.
    view.Up(corner.x + 8, corner.y + 8);
    EXPECT_TRUE(r.TrackerMouseDown(corner.x, corner.y));
    // Read only after the first drag, since resizing can move the handles.
    const TPoint turn = tracker.Handles().Rotated[kTrackRotate];
    view.Up(turn.x, turn.y + 40);
    EXPECT_TRUE(r.TrackerMouseDown(turn.x, turn.y));
    EXPECT_EQ(child.design.captions, QStringList({"Größe", "Winkel"}));
    EXPECT_FALSE(r.OldBounds.IsEmpty());
    EXPECT_FALSE(r.TrackerMouseDown(10, 10));
}

TEST(FigureList, KeepsOrderAndRefusesBadIndexes) {
    // The list holds bare pointers and does not own the figures: these live on the stack, and two
    // lists share them below.
    TRechteck a(nullptr), b(nullptr), c(nullptr);
    TFigureList list;
    list.Add(&a);
    list.Add(&c);
    list.Insert(1, &b);
    EXPECT_EQ(list.IndexOf(&b), 1);
    // a, b, c becomes b, c, a: the target index counts after the figure has been taken out.
    list.Move(0, 2);
    EXPECT_EQ(list[0], &b);
    EXPECT_EQ(list[2], &a);
    // The comparison only puts a first and calls b and c equal, so their order shows whether the
    // sort is stable.
    list.Sort([&](const TFigure* x, const TFigure* y) { return x == &a ? -1 : y == &a ? 1 : 0; });
    EXPECT_EQ(list[0], &a);
    EXPECT_EQ(list[1], &b);  // stable

    TFigureList copy;
    // An entry put in beforehand shows that Assign replaces the content: the count is 3 afterwards
    // and not 4.
    copy.Add(&c);
    copy.Assign(list);
    EXPECT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy[2], list[2]);
    copy.Assign(TFigureList());
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_EQ(list.Count(), 3);

    EXPECT_EQ(list.Remove(&b), 1);
    EXPECT_EQ(list.Remove(&b), -1);
    // Two figures are left, so 2 is one past the last index. Insert accepts an index equal to the
    // count, so it takes 3 to be refused.
    EXPECT_THROW(list.Items(2), EListError);
    EXPECT_THROW(list.Delete(-1), EListError);
    EXPECT_THROW(list.Insert(3, &b), EListError);
}

// Many insertions or removals in one pass end as the same calls one by one
// would: checked against them on random lists, positions and orders.
TEST(FigureList, InsertAndRemoveInTurnMatchOneByOne) {
    std::vector<std::unique_ptr<TRechteck>> owned;
    // 300 are enough for every round: at most 119 present plus 99 inserted use 218, so the pool's
    // last figure is never in the list and can serve as the missing one.
    for (int i = 0; i < 300; ++i) owned.push_back(std::make_unique<TRechteck>(nullptr));
    // A fixed seed repeats the same rounds on each run, so the round number printed on failure is
    // enough to find the case again.
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        std::vector<TFigure*> pool;
        for (auto& f : owned) pool.push_back(f.get());
        std::shuffle(pool.begin(), pool.end(), random);
        const size_t present = random() % 120;
        TFigureList list, expected;
        for (size_t i = 0; i < present; ++i) {
            list.Add(pool[i]);
            expected.Add(pool[i]);
        }
        // Insertions at any place, also past the end and before the start.
        std::vector<std::pair<int32_t, TFigure*>> insertions;
        const size_t inserted = random() % 100;
        for (size_t i = 0; i < inserted; ++i) {
            // The list holds present + i figures at this point, so the position runs from -1 to
            // one past the end.
            const int32_t at = static_cast<int32_t>(random() % (present + i + 3)) - 1;
            insertions.emplace_back(at, pool[present + i]);
            // Each position refers to the list as grown by the insertions before it, and one
            // outside is clamped to the nearest end.
            expected.Insert(std::clamp(at, 0, expected.Count()), pool[present + i]);
        }
        list.InsertInTurn(insertions);
        ASSERT_TRUE(std::equal(list.begin(), list.end(), expected.begin(), expected.end())) << round;

        // Removals in any order, with a figure named twice and one not there.
        std::vector<TFigure*> removals(list.begin(), list.end());
        std::shuffle(removals.begin(), removals.end(), random);
        // Keeps a random part of the shuffled list, from no figure up to all of them.
        removals.resize(random() % (removals.size() + 1));
        // The second mention finds its figure already gone, so -1 is expected for it, as for the
        // missing figure added next.
        if (!removals.empty()) removals.push_back(removals.front());
        removals.push_back(pool.back());
        std::vector<int32_t> expectedPositions;
        // Positions are those in the shrinking list: removing a and then b from a, b, c gives 0
        // and 0, not 0 and 1.
        for (TFigure* f : removals) expectedPositions.push_back(expected.Remove(f));
        EXPECT_EQ(list.RemoveInTurn(removals), expectedPositions) << round;
        ASSERT_TRUE(std::equal(list.begin(), list.end(), expected.begin(), expected.end())) << round;
    }
}
