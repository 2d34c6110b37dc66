// The symbol figure: fitting a new box to the character, the record and
// snapshot with the outline, refused contour counts, the hit test with the
// glyph's hole, the polygon cache and drawing without the font.
#include "FigureTestSupport.h"
#include "support/FigureFakes.h"

#include "figures/CharSymbol.h"
#include "figures/FigureDialogs.h"
#include "foundation/Exceptions.h"
#include "foundation/FillData.h"
#include "shapes/widgets/DlgCharSymbol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// A square with a square hole, like the glyph of a framed symbol.
void AddFramedSquare(TKonturList& list) {
    // Each contour is a MoveTo and four LineTo calls that end at its starting point, so it holds
    // five strokes. The byte sizes and stroke counts expected below rest on that, and on the hole
    // being contour 1. The hole runs round the opposite way to the outer square.
    TKontur& outer = list.AddKontur();
    outer.MoveTo(0, 0);
    outer.LineTo(1, 0);
    outer.LineTo(1, 1);
    outer.LineTo(0, 1);
    outer.LineTo(0, 0);
    TKontur& hole = list.AddKontur();
    hole.MoveTo(0.3f, 0.3f);
    hole.LineTo(0.3f, 0.7f);
    hole.LineTo(0.7f, 0.7f);
    hole.LineTo(0.7f, 0.3f);
    hole.LineTo(0.3f, 0.3f);
}

// The dialog is a process-wide function, so it is taken out again at the end of the scope, also
// when an ASSERT leaves the test early. The destructor sets none instead of putting back an
// earlier one, so guards must not be nested. Declare it after the locals its lambda captures by
// reference, so that it goes first.
class DialogGuard {
public:
    explicit DialogGuard(TCharSymbolDialogFunc dialog) { SetCharSymbolDialog(std::move(dialog)); }
    ~DialogGuard() { SetCharSymbolDialog(nullptr); }
};

}  // namespace

TEST(CharSymbolFigure, NewBoxIsFittedToTheCharacter) {
    struct Case {
        double width, height;
        bool ok;
        float ratio;
        bool hadOutline;
        double wantWidth, wantHeight;
    };
    // The width aimed at is height times ratio, and the box only ever shrinks. 40 x 20 at ratio 2
    // needs 20 * 2 = 40 and stays; at ratio 1 it needs 20 and loses half its width. 10 x 20 at
    // ratio 1 would need 20, so the height becomes 10 / 1 = 10.
    const Case cases[] = {
        {40, 20, true, 1.0f, false, 20, 20},
        {40, 20, true, 2.0f, false, 40, 20},
        {10, 20, true, 1.0f, false, 10, 10},    // too narrow: the height gives way
        {40, 20, false, 3.0f, false, 20, 20},   // cancelled: fitted as ratio 1
        {40, 20, true, 0.0f, false, 20, 20},    // no ratio: 1
        {40, 20, true, 1.0f, true, 40, 20},     // an existing symbol keeps its box
    };
    for (const Case& c : cases) {
        TCharSymbol figure(nullptr);
        // An outline present before EditSymbol marks the symbol as an existing one, so it has to
        // be filled in before the dialog runs.
        if (c.hadOutline) AddFramedSquare(figure.Outline);
        SetGeometry(figure, 50, 50, c.width, c.height);
        // The fake changes the outline and the ratio even when it then reports a cancel. The ratio
        // 3 of the cancelled case therefore reaches the figure and must still be ignored.
        DialogGuard guard([&](TKonturList& outline, float& ratio) {
            outline.Clear();
            AddFramedSquare(outline);
            ratio = c.ratio;
            return c.ok;
        });
        EXPECT_EQ(figure.EditSymbol(), c.ok);
        EXPECT_DOUBLE_EQ(figure.Width, c.wantWidth) << c.width << "x" << c.height << " ratio " << c.ratio;
        EXPECT_DOUBLE_EQ(figure.Height, c.wantHeight) << c.width << "x" << c.height << " ratio " << c.ratio;
    }
    // The guard of the last case is gone by now, so no dialog is set here.
    TCharSymbol figure(nullptr);
    EXPECT_FALSE(figure.EditSymbol()) << "without a dialog: cancelled";
}

TEST(CharSymbolFigure, RecordSnapshotAndCopyKeepTheOutline) {
    TCharSymbol figure(nullptr);
    SetGeometry(figure, 40, 30, 20, 25, 30);
    figure.SetFillColor(0x2060C0);
    AddFramedSquare(figure.Outline);
    EXPECT_EQ(figure.Kind, TFigureKind::CharSymbol);

    const std::vector<uint8_t> bytes = ElementBytes(figure);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], ecCharSymbol);
    const std::unique_ptr<TFigure> read = ReadElementBytes(bytes);
    auto* symbol = dynamic_cast<TCharSymbol*>(read.get());
    ASSERT_NE(symbol, nullptr);
    ASSERT_EQ(symbol->Outline.Count(), 2);
    EXPECT_EQ(symbol->Outline.Items(1).Count(), 5);
    // Stroke 0 is the MoveTo, so stroke 2 is the hole's second LineTo, to (0.7, 0.7).
    EXPECT_FLOAT_EQ(symbol->Outline.Items(1).Strokes(2).End().X, 0.7f);
    EXPECT_DOUBLE_EQ(symbol->Angle, 30);
    EXPECT_EQ(ElementBytes(*symbol), bytes);

    // A snapshot is loaded into a figure that exists already, while a record creates its own. Both
    // results are compared by writing them as records again.
    TCharSymbol fromSnapshot(nullptr);
    LoadSnapshot(fromSnapshot, SnapshotBytes(figure));
    EXPECT_EQ(ElementBytes(fromSnapshot), bytes);
    EXPECT_EQ(ElementBytes(*figure.Clone()), bytes);
}

TEST(CharSymbolFigure, DamagedContourCountsAreRefused) {
    TCharSymbol figure(nullptr);
    SetGeometry(figure, 40, 30, 20, 20);
    AddFramedSquare(figure.Outline);
    const std::vector<uint8_t> good = ElementBytes(figure);
    // The outline closes the record: contour count, then per contour its
    // stroke count and 28 bytes a stroke.
    const size_t outlineBytes = 4 + 2 * (4 + 5 * 28);
    // The outline takes 4 + 2 * (4 + 140) = 292 bytes. Counting back from the end keeps the
    // offsets right whatever fields come before it.
    ASSERT_GT(good.size(), outlineBytes);
    const size_t contoursAt = good.size() - outlineBytes;
    const size_t strokesAt = contoursAt + 4;
    struct Case {
        size_t at;
        int32_t count;
    };
    // The counts are huge, negative, or one more than the contours stored. 0x10000000 strokes of
    // 28 bytes exceed 32 bits, so a size worked out in 32 bits would wrap to a smaller one.
    for (const Case c : {Case{contoursAt, 0x7FFFFFFF}, Case{contoursAt, -1}, Case{contoursAt, 3}, Case{strokesAt, 0x10000000},
                         Case{strokesAt, -5}}) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + c.at, &c.count, 4);
        EXPECT_THROW(ReadElementBytes(bytes), EFilerReadError) << c.at << ": " << c.count;
    }
    // Points far outside the unit square, or not numbers, are pulled back.
    std::vector<uint8_t> farOff = good;
    const float far = 1e30f, notANumber = std::nanf("");
    // The first 4 skips the stroke count and the second the four bytes that lead the stroke;
    // Points[0] follows with X, then Y.
    std::memcpy(farOff.data() + strokesAt + 4 + 4, &far, 4);
    std::memcpy(farOff.data() + strokesAt + 4 + 8, &notANumber, 4);
    const std::unique_ptr<TFigure> pulled = ReadElementBytes(farOff);
    const TStroke& first = static_cast<TCharSymbol&>(*pulled).Outline.Items(0).Strokes(0);
    // The limit is 2, not the edge of the unit square at 1; a value that is not a number becomes
    // 0.
    EXPECT_EQ(first.Points[0].X, 2.0f);
    EXPECT_EQ(first.Points[0].Y, 0.0f);

    // Here the counts stay intact and still promise all ten strokes, but the last stroke lacks 10
    // of its 28 bytes.
    std::vector<uint8_t> cut = good;
    cut.resize(cut.size() - 10);
    EXPECT_THROW(ReadElementBytes(cut), EFilerReadError);

    // A snapshot ends with the same outline layout, so the contour count is again 292 bytes from
    // the end. At four bytes for each stroke count, 0x40000000 contours come to exactly 2^32,
    // which is 0 in 32 bits. The stream read reports EReadError, not the filer's error.
    std::vector<uint8_t> snapshot = SnapshotBytes(figure);
    const int32_t huge = 0x40000000;
    std::memcpy(snapshot.data() + snapshot.size() - outlineBytes, &huge, 4);
    TCharSymbol plain(nullptr);
    EXPECT_THROW(LoadSnapshot(plain, snapshot), EReadError);
}

namespace {

// The members depend on each other in the order they are declared: the child uses the view and the
// figure points to the child. The outline is filled directly, past the figure's setters, so
// OutlineChanged has to tell the figure.
class CharSymbolOnView : public ::testing::Test {
protected:
    CharSymbolOnView() : child(view), figure(&child) {
        SetGeometry(figure, 50, 37.5, 40, 40);
        AddFramedSquare(figure.Outline);
        figure.OutlineChanged();
    }
    FakeMMWindow view;
    FakeChild child;
    TCharSymbol figure;
};

}  // namespace

TEST_F(CharSymbolOnView, HitsTheOutlineAndTheFillButNotTheHole) {
    figure.SetFillColor(kNoColorAlt);
    // The bounds are read straight from the polygons, so these must be built for this zoom first.
    figure.Rebuild(view.scale);
    const TRect r = figure.Polygons.GetBounds();
    // The band between edge and hole is 30 % of the width, and the point at 15 % is its middle.
    // With more than 100 pixels it lies at least 15 from either contour, too far to hit the
    // outline by chance.
    ASSERT_GT(r.right - r.left, 100);
    const int32_t midY = (r.top + r.bottom) / 2;
    const TPoint nearEdge{r.left + 3, midY};
    const TPoint inBand{r.left + (r.right - r.left) * 15 / 100, midY};
    const TPoint inHole{(r.left + r.right) / 2, midY};
    EXPECT_TRUE(figure.HitTest(nearEdge));
    EXPECT_FALSE(figure.HitTest(inBand)) << "unfilled: only the outline";
    EXPECT_FALSE(figure.HitTest(inHole));
    // Black is 0 but still a fill, unlike kNoColorAlt. The geometry stays as it was, so the points
    // found above remain valid.
    figure.SetFillColor(0x000000);
    EXPECT_TRUE(figure.HitTest(nearEdge));
    EXPECT_TRUE(figure.HitTest(inBand));
    EXPECT_FALSE(figure.HitTest(inHole)) << "the glyph's hole stays open";
    EXPECT_FALSE(figure.HitTest({r.right + 20, midY}));
}

TEST_F(CharSymbolOnView, RebuildsOnlyWhenTheGeometryChanges) {
    figure.DrawTo(view.scale);
    figure.DrawTo(view.scale);
    // The hit test takes its polygons from the same cache as the drawing, so it must not add a
    // rebuild.
    figure.HitTest({0, 0});
    EXPECT_EQ(figure.Rebuilds, 1) << "repainting at one zoom reuses the polygons";
    view.scale.SetZoom(2.0f);
    figure.DrawTo(view.scale);
    figure.HitTest({0, 0});
    EXPECT_EQ(figure.Rebuilds, 2) << "a new zoom rebuilds once";
    figure.SetAngle(10);
    figure.DrawTo(view.scale);
    EXPECT_EQ(figure.Rebuilds, 3);
}

TEST_F(CharSymbolOnView, ReadSymbolDrawsFilledWithItsHoleOpen) {
    // A symbol read from a record needs no font: the outline is its own.
    figure.SetFillColor(0x0000FF);
    figure.SetPenColor(0x000000);
    const std::unique_ptr<TFigure> read = ReadElementBytes(ElementBytes(figure), &child);
    ASSERT_NE(read, nullptr);
    read->DrawTo(view.scale);
    auto& symbol = static_cast<TCharSymbol&>(*read);
    const TRect r = symbol.Polygons.GetBounds();
    const int32_t midY = (r.top + r.bottom) / 2;
    EXPECT_EQ(view.Pixel(r.left + (r.right - r.left) * 15 / 100, midY), 0x0000FFu);
    EXPECT_EQ(view.Pixel((r.left + r.right) / 2, midY), 0xFFFFFFu);
    EXPECT_EQ(view.Pixel(r.left, midY), 0x000000u) << "the pen on the outline";
    EXPECT_EQ(view.Pixel(r.right + 10, midY), 0xFFFFFFu);
}

TEST_F(CharSymbolOnView, PlacedGlyphInksItsWholeFittedBox) {
    // The path of the symbol tool: a dragged box, the dialog's glyph (a wide
    // telephone from a dingbat face when one is installed), the box fitted to
    // it, then drawn. Ink must reach every side of the fitted box.
    const char32_t telephone = TDlgCharSymbol::CharacterInFont(QStringLiteral("D050000L"), 37);
    // Face and character change together: without the dingbat face the lookup gives 0, and the
    // test runs with a letter instead.
    const std::string face = telephone != 0 ? "D050000L" : "DejaVu Sans";
    const char32_t character = telephone != 0 ? telephone : U'W';
    struct Drag { TPoint from, to; };
    // The first drag is 280 x 100 pixels, so a glyph less than 2.8 times as wide as high narrows
    // the box. The second, 140 x 260, runs from bottom right to top left, and there a ratio above
    // about 0.54 lowers the height.
    for (const Drag drag : {Drag{{60, 40}, {340, 140}}, Drag{{340, 280}, {200, 20}}}) {
        TCharSymbol symbol(&child);
        symbol.SetFromPixelRect(drag.from, drag.to);
        DialogGuard guard([&](TKonturList& outline, float& ratio) {
            ratio = CharSymbolOutline(face, character, outline);
            return true;
        });
        ASSERT_TRUE(symbol.EditSymbol());
        symbol.SetFillColor(0x0000FF);
        // Both drags share one picture; ink left from the first would be counted for the second.
        view.image.FillRect({0, 0, 400, 300}, gdi::SolidBrush(0xFFFFFF));
        symbol.DrawTo(view.scale);
        const TRect box = symbol.Polygons.GetBounds();
        const TRect want{DevX(view.scale, symbol.GetLeft()), DevY(view.scale, symbol.GetTop()),
                         DevX(view.scale, symbol.GetRight()), DevY(view.scale, symbol.GetBottom())};
        EXPECT_NEAR(box.left, want.left, 2);
        EXPECT_NEAR(box.right, want.right, 2);
        EXPECT_NEAR(box.top, want.top, 2);
        EXPECT_NEAR(box.bottom, want.bottom, 2);
        // Bounds alone do not show that anything was painted, so the pixels are counted too. A
        // column counts once, at its first pixel that is not white; of 200 columns, 190 must have
        // ink.
        int inkedColumns = 0;
        for (int x = want.left; x < want.right; ++x) {
            bool inked = false;
            for (int y = want.top; y <= want.bottom && !inked; ++y) inked = view.Pixel(x, y) != 0xFFFFFFu;
            inkedColumns += inked;
        }
        EXPECT_GE(inkedColumns, (want.right - want.left) * 95 / 100) << "ink across the whole width";
    }
}
