// The clip ring of round labels as the view shows it against the print:
// every figure kind is cut at the ring that holds its centre, and a figure
// whose centre no ring holds is neither printed nor shown.
#include "FigureTestSupport.h"
#include "PictureFixtures.h"

#include "../support/Colors.h"
#include "../support/FigureFakes.h"
#include "content/ZRTreeData.h"
#include "figures/Bild.h"
#include "figures/DirListing.h"
#include "support/ListingRows.h"
#include "figures/Ellipse.h"
#include "figures/FigureGroup.h"
#include "figures/Linie.h"
#include "figures/Rechteck.h"
#include "figures/Text.h"
#include "foundation/ScaleCanvas.h"
#include "platform/imaging/Dib.h"
#include "platform/gdi/BitmapCanvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr int kRingViewWidth = 400, kRingViewHeight = 300;  // 100 x 75 mm at 4 pixels per mm
// The dotted frame that shows a text's box on screen only, drawn uncut.
constexpr gdi::Color kTextBoxFrame = 0xC0C0C0;

void PaintWhiteUnclipped(gdi::BitmapCanvas& canvas) {
    canvas.SelectClipRgn(nullptr);
    canvas.FillRect({0, 0, kRingViewWidth, kRingViewHeight}, gdi::SolidBrush(kWhite));
}

// Pixels that are neither white nor the excused colour, inside or outside the region.
struct RingInk {
    int inside = 0, outside = 0;
};

RingInk RingInkOf(const gdi::Bitmap& b, const gdi::Region& region, gdi::Color excused) {
    RingInk ink;
    for (int y = 0; y < kRingViewHeight; ++y)
        for (int x = 0; x < kRingViewWidth; ++x) {
            const gdi::Color c = b.Pixel(x, y) & 0xFFFFFF;
            if (c == kWhite || c == excused) continue;
            (region.Contains(x, y) ? ink.inside : ink.outside) += 1;
        }
    return ink;
}

// The box around a group's members as it is: the setters would move and
// scale the members.
void SetGroupBox(TFigureGroup& group, double cx, double cy, double width, double height) {
    group.CenterX = cx;
    group.CenterY = cy;
    group.Width = width;
    group.Height = height;
    group.UpdateTransform();
}

class ClipRingView : public ::testing::Test {
protected:
    void SetUp() override {
        child.clipRing = true;
        // A disc of 50 mm centred at (35, 35) mm.
        child.regions = {WholeZone(gdi::Region::FromEllipse({40, 40, 240, 240}))};
        printCanvas.Reset(kResetUnit);
        printCanvas.SetResolutionX(4);
        printCanvas.SetResolutionY(4);
        printCanvas.Regions = child.regions;
        printCanvas.PrintFieldValue = [](const std::string&) { return std::string("Gedruckter Wert"); };
        fieldId = child.design.fields.AddField("Name", "Erika Mustermann");
    }

    FakeMMWindow view{kRingViewWidth, kRingViewHeight, 4};
    FakeChild child{view};
    gdi::BitmapCanvas paper{kRingViewWidth, kRingViewHeight};
    TRegionScaleCanvas printCanvas{&paper};
    std::string fieldId;
};

}  // namespace

TEST_F(ClipRingView, EveryKindShowsWhatThePrintDrawsAtTheRing) {
    struct Kind {
        const char* name;
        std::function<std::unique_ptr<TFigure>()> make;
        gdi::Color excused;
    };
    const Kind kinds[] = {
        {"rectangle",
         [&] {
             auto r = std::make_unique<TRechteck>(&child);
             r->SetFillColor(gdi::Rgb(0xFF, 0, 0));
             return r;
         },
         kWhite},
        {"ellipse",
         [&] {
             auto e = std::make_unique<TEllipse>(&child);
             e->SetFillColor(gdi::Rgb(0, 0x80, 0));
             return e;
         },
         kWhite},
        {"line",
         [&] {
             auto l = std::make_unique<TLinie>(&child);
             l->SetPenWidth(1);
             l->SetPenColor(gdi::Rgb(0, 0, 0xFF));
             return l;
         },
         kWhite},
        {"listing",
         [&] {
             auto l = std::make_unique<TDirOutline2>(&child);
             FillListingRows(*l, 12, 7, "/media/disc");
             return l;
         },
         kWhite},
        {"older picture",
         [&] {
             auto p = std::make_unique<TBild>(&child);
             p->Bitmap = fixtures::QuadrantDib(8, 6);
             imaging::ConvertDIB(p->Bitmap, 24);
             return p;
         },
         kWhite},
        {"field text",
         [&] {
             auto f = std::make_unique<TFieldText>(&child);
             f->FieldId = fieldId;
             f->SetFontSize(14);
             return f;
         },
         kTextBoxFrame},
        {"group",
         [&] {
             auto g = std::make_unique<TFigureGroup>(&child);
             for (const double x : {-8.0, 8.0}) {
                 auto member = std::make_unique<TRechteck>(&child);
                 SetGeometry(*member, x, 0, 14, 20);
                 member->SetFillColor(gdi::Rgb(0x80, 0, 0x80));
                 g->AddMember(std::move(member));
             }
             SetGroupBox(*g, 0, 0, 30, 20);
             return g;
         },
         kWhite},
    };
    // Centre on the disc with the box reaching past its edge; centre off the
    // disc with the box over its edge; the box wholly beside the disc.
    const struct Place {
        const char* name;
        double centreX;
        bool shown;
    } places[] = {{"across the edge", 52, true}, {"centre beside the disc", 66, false}, {"beside the disc", 80, false}};

    for (const Kind& kind : kinds)
        for (const Place& place : places) {
            SCOPED_TRACE(std::string(kind.name) + ", " + place.name);
            const std::unique_ptr<TFigure> figure = kind.make();
            SetGeometry(*figure, place.centreX, 35, 30, 20);
            PaintWhiteUnclipped(view.image);
            figure->Paint();
            PaintWhiteUnclipped(paper);
            paper.SelectClipRgn(&child.regions[0].Clip);
            figure->DrawToSheetCanvas(printCanvas);

            const gdi::Region& disc = child.regions[0].Clip;
            const RingInk shown = RingInkOf(view.image.bitmap(), disc, kind.excused);
            const RingInk printed = RingInkOf(paper.bitmap(), disc, kind.excused);
            EXPECT_EQ(printed.inside > 0, place.shown);
            EXPECT_EQ(printed.outside, 0);
            EXPECT_EQ(shown.inside > 0, place.shown);
            EXPECT_EQ(shown.outside, 0);
        }
}

// A group is cut as a whole at the ring of its centre, also the members that
// follow a group inside it: here a box whose own centre lies beside the disc.
TEST_F(ClipRingView, MembersAfterAGroupInAGroupStayWithTheOuterGroup) {
    const gdi::Color red = gdi::Rgb(0xFF, 0, 0);
    TFigureGroup outer(&child);
    auto inner = std::make_unique<TFigureGroup>(&child);
    auto first = std::make_unique<TRechteck>(&child);
    SetGeometry(*first, 30, 35, 10, 10);
    inner->AddMember(std::move(first));
    SetGroupBox(*inner, 30, 35, 10, 10);
    outer.AddMember(std::move(inner));
    auto last = std::make_unique<TRechteck>(&child);
    SetGeometry(*last, 62, 35, 10, 10);  // 57 to 67 mm, the disc ends at 60
    last->SetFillColor(red);
    outer.AddMember(std::move(last));
    SetGroupBox(outer, 46, 35, 42, 10);

    const int x = view.scale.MMToPixelX(58.5f), y = view.scale.MMToPixelY(35);
    PaintWhiteUnclipped(view.image);
    outer.Paint();
    EXPECT_EQ(view.Pixel(x, y), red);
    PaintWhiteUnclipped(paper);
    paper.SelectClipRgn(&child.regions[0].Clip);
    outer.DrawToSheetCanvas(printCanvas);
    EXPECT_EQ(paper.bitmap().Pixel(x, y), red);
}
