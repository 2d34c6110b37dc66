// The print offset: its settings with and without the landscape turn, its
// description, and the print-position dialog with its picture and test print.
#include "PrintingTesting.h"

#include "foundation/ScaleCanvas.h"
#include "foundation/ZRRegIniFile.h"
#include "printing/DruckPositionData.h"
#include "printing/widgets/DlgDruckPosition2.h"
#include "support/ProgramLanguage.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

// Keeps the stored offset apart from test to test. Settings and hooks outlast a single test, so
// each one starts from the offset (0, 0), and the section and the hooks are cleared afterwards.
class DruckPosition : public PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        Store(0, 0);
    }
    void TearDown() override {
        // The hooks hold lambdas that refer to local variables of a test; left in place, the next
        // dialog would call into variables that are gone.
        DruckPositionHooks() = {};
        Settings().EraseSection("Drucker");
        PrintingTest::TearDown();
    }
    static void Store(double x, double y) {
        Settings().WriteFloat("Drucker", "OffsetX", x);
        Settings().WriteFloat("Drucker", "OffsetY", y);
    }
    static std::pair<double, double> Stored() {
        // The default of 99 is a value no test stores, so a missing entry cannot pass for an
        // offset of 0.
        return {Settings().ReadFloat("Drucker", "OffsetX", 99), Settings().ReadFloat("Drucker", "OffsetY", 99)};
    }
};

// Takes the pure colour alone; blended pixels at the edge of an arrow do not count.
bool IsArrowRed(gdi::Color c) { return c == gdi::Rgb(255, 0, 0); }

// Red pixels of the arrows from the picture's centre: right, left, down, up.
std::array<int, 4> ArrowPixels(const gdi::Bitmap& picture) {
    // Looks at a band of 6 pixels to either side of each centre line and leaves out the 2 pixels
    // next to the centre. In a picture of 190 x 250 the centre is (95, 125), so right means x from
    // 98 on and y from 119 to 131. The two bands cross, so a red pixel such as (99, 129) counts as
    // right and as down.
    std::array<int, 4> counts{};
    const int cx = picture.Width() / 2, cy = picture.Height() / 2;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            if (!IsArrowRed(picture.Pixel(x, y))) continue;
            const bool alongX = std::abs(y - cy) <= 6, alongY = std::abs(x - cx) <= 6;
            if (alongX && x > cx + 2) ++counts[0];
            if (alongX && x < cx - 2) ++counts[1];
            if (alongY && y > cy + 2) ++counts[2];
            if (alongY && y < cy - 2) ++counts[3];
        }
    return counts;
}

}  // namespace

TEST_F(DruckPosition, LandscapeTurnOnLoadIsUndoneOnSave) {
    // At 90 degrees the stored (x, y) loads as (-y, x), at 270 as (y, -x); so (1, 2) becomes (-2,
    // 1) or (2, -1). A rotation of 0 is treated like 270.
    const struct {
        int32_t rotation;
        double x, y;  // loaded from the stored (1, 2)
    } cases[] = {{90, -2, 1}, {270, 2, -1}, {0, 2, -1}};
    for (const auto& c : cases) {
        fake().SetLandscapeRotation(c.rotation);
        Store(1, 2);
        // The argument true asks for the landscape turn; without it the stored values load as they
        // are, whatever rotation the printer reports.
        TDruckPositionData turned(true);
        EXPECT_EQ(turned.X, c.x) << c.rotation;
        EXPECT_EQ(turned.Y, c.y) << c.rotation;
        turned.Save();
        // Saving has to apply the opposite turn. Otherwise each load and save would turn the
        // stored offset once more.
        EXPECT_EQ(Stored(), std::make_pair(1.0, 2.0)) << c.rotation;
        TDruckPositionData plain;
        EXPECT_EQ(plain.X, 1);
        EXPECT_EQ(plain.Y, 2);
    }
}

TEST_F(DruckPosition, OffsetsAreDescribedInWords) {
    // Positive values point right and down. The sign goes into the words, so the number itself is
    // written without it, and a zero has a text of its own.
    const struct {
        double x, y;
        const char* textX;
        const char* textY;
    } cases[] = {
        {1.5, -0.5, "1,5 mm nach rechts", "0,5 mm nach oben"},
        {-2, 3, "2 mm nach links", "3 mm nach unten"},
        {0, 0, "keine Verschiebung", "keine Verschiebung"},
    };
    TDruckPositionData d;
    for (const auto& c : cases) {
        d.X = c.x;
        d.Y = c.y;
        EXPECT_EQ(d.DescribeX(), QString::fromUtf8(c.textX));
        EXPECT_EQ(d.DescribeY(), QString::fromUtf8(c.textY));
    }
}

TEST_F(DruckPosition, OffsetsAreDescribedInTheProgramsLanguage) {
    const struct {
        ProgramLanguage language;
        const char* textX;
        const char* textY;
    } cases[] = {
        {kGerman, "1,5 mm nach rechts", "2,25 mm nach unten"},
        {kEnglish, "1.5 mm to the right", "2.25 mm down"},
        {kFrench, "1,5 mm vers la droite", "2,25 mm vers le bas"},
        {kPolish, "1,5 mm w prawo", "2,25 mm w dół"},
        {kRussian, "1,5 мм вправо", "2,25 мм вниз"},
    };
    // One object serves all languages, so the words must be made at each call and not kept from an
    // earlier one.
    TDruckPositionData d;
    d.X = 1.5;
    d.Y = 2.25;
    for (const auto& c : cases) {
        ScopedProgramLanguage language(c.language);  // under a C locale, as under LANG=C.UTF-8
        EXPECT_EQ(d.DescribeX(), QString::fromUtf8(c.textX));
        EXPECT_EQ(d.DescribeY(), QString::fromUtf8(c.textY));
    }
}

TEST_F(DruckPosition, StoredValuesThatAreNoOffsetCountAsNone) {
    // Number parsers commonly accept 1e308, inf and nan, so a successful conversion is not enough:
    // the value must also be finite and within range.
    for (const char* text : {"abc", "1e308", "inf", "nan", "-1000,5"}) {
        Settings().WriteString("Drucker", "OffsetX", text);
        EXPECT_EQ(TDruckPositionData().X, 0) << text;
    }
    // The bound itself is still an offset.
    Settings().WriteString("Drucker", "OffsetX", "-1000");
    EXPECT_EQ(TDruckPositionData().X, -1000);
}

TEST_F(DruckPosition, DialogMovesInHalfMillimetresAndSavesOnlyOnOk) {
    using Click = void (TDlgDruckPosition2::*)();
    const Click L = &TDlgDruckPosition2::sbLeftClick, R = &TDlgDruckPosition2::sbRightClick,
                U = &TDlgDruckPosition2::sbUpClick, D = &TDlgDruckPosition2::sbDownClick;
    // Each click moves by 0.5 mm, and down is positive. The second case adds up to 0.5 + 0.5 - 0.5
    // + 0.5 = 1 mm down and 0.5 mm right. The case without clicks shows that OK stores the
    // dialog's values even when nothing was moved.
    const struct {
        std::vector<Click> clicks;
        bool ok;
        const char* hori;
        const char* vert;
        std::pair<double, double> stored;  // from (2, -1)
    } cases[] = {
        {{L, L, L}, true, "1,5 mm nach links", "keine Verschiebung", {-1.5, 0}},
        {{D, D, R, U, D}, true, "0,5 mm nach rechts", "1 mm nach unten", {0.5, 1}},
        {{}, true, "keine Verschiebung", "keine Verschiebung", {0, 0}},
        {{L, L, U}, false, "1 mm nach links", "0,5 mm nach oben", {2, -1}},
    };
    for (const auto& c : cases) {
        // The dialog reads the offset when it is made, so it starts from (0, 0). The store after
        // that changes the settings behind its back; done earlier, it would shift the start of
        // every case.
        Store(0, 0);
        TDlgDruckPosition2 dialog;
        Store(2, -1);  // what OK overwrites and cancel keeps
        for (Click click : c.clicks) (dialog.*click)();
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("labHori"))->text(), QString::fromUtf8(c.hori));
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("labVert"))->text(), QString::fromUtf8(c.vert));
        if (c.ok)
            dialog.cmdOKClick();
        else
            ClickButton(&dialog, "BtnAbbrechen");
        EXPECT_EQ(dialog.result(), c.ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(Stored(), c.stored);
    }
}

TEST_F(DruckPosition, PictureCentresTheSheetAndPointsTheWayOfTheOffset) {
    TDlgDruckPosition2 dialog;
    const int w = 190, h = 250;
    gdi::Bitmap picture = dialog.RenderPicture(w, h);
    // Without an offset there is no arrow at all.
    EXPECT_EQ(ArrowPixels(picture), (std::array<int, 4>{0, 0, 0, 0}));
    // The A4 page fills the height and stands in the middle.
    int left = w, right = -1;
    // Finds the page's left and right edge as the outermost black pixels of the middle row. The
    // start values w and -1 stand for none found and fail the width check below.
    for (int x = 0; x < w; ++x)
        if (picture.Pixel(x, h / 2) == 0) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    // Black in the first and in the last row: the page's border touches both ends of the picture.
    EXPECT_EQ(picture.Pixel(w / 2, 0), 0u);
    EXPECT_EQ(picture.Pixel(w / 2, h - 1), 0u);
    EXPECT_NEAR(left, w - 1 - right, 1);
    // The width follows from the height by the proportions of A4: 249 * 210 / 297 is about 176
    // pixels, which leaves some 7 pixels on each side.
    EXPECT_NEAR(right - left, (h - 1) * 210.0 / 297, 1.5);

    dialog.sbRightClick();
    dialog.sbUpClick();
    // The offset is now (0.5, -0.5). The counts stand in the order right, left, down, up, so the
    // first and the last must show an arrow and the two between must stay empty.
    const std::array<int, 4> arrows = ArrowPixels(dialog.RenderPicture(w, h));
    EXPECT_GT(arrows[0], 30);
    EXPECT_GT(arrows[3], 30);
    EXPECT_EQ(arrows[1], 0);
    EXPECT_EQ(arrows[2], 0);
}

TEST_F(DruckPosition, TestPrintWaitsForTheEngineAndUsesTheUnsavedOffsets) {
    {
        // With no hooks set there is no sheet to print, and the button stays disabled. The block
        // ends this dialog before the hooks are set for the next one.
        TDlgDruckPosition2 dialog;
        EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("BtnTestdruck"))->isEnabled());
    }
    int drawn = 0;
    // Stands in for the engine. The Draw function is called after this lambda has returned, so it
    // refers to drawn, which lives as long as the test, and not to the local sheet.
    DruckPositionHooks().ActiveSheet = [&] {
        TPrintSheetPicture sheet;
        sheet.PageWidth = 100;
        sheet.PageHeight = 150;
        sheet.Draw = [&](TScaleCanvas& canvas) {
            ++drawn;
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 2; ++column) {
                    // Two columns start at 5 and 52.5 and end at 95 on a page 100 wide; four rows
                    // run from 10 to 139 on a page 150 high.
                    const float left = 5 + column * 47.5f, top = 10 + row * 33;
                    canvas.Rectangle(left, top, left + 42.5f, top + 30);
                }
        };
        return std::optional<TPrintSheetPicture>(sheet);
    };
    struct Printed {
        float pageWidth = 0;
        double x = 0, y = 0;
        QWidget* owner = nullptr;
    } printed;
    // Keeps copies of what is checked later, since the sheet is only borrowed for the call.
    DruckPositionHooks().TestPrint = [&](QWidget* owner, const TPrintSheetPicture& sheet, double x, double y) {
        printed = {sheet.PageWidth, x, y, owner};
    };
    TDlgDruckPosition2 dialog;
    dialog.sbLeftClick();
    dialog.sbDownClick();
    dialog.sbDownClick();
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("BtnTestdruck"));
    ASSERT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(printed.pageWidth, 100);
    // One click left and two down, straight from the dialog.
    EXPECT_EQ(printed.x, -0.5);
    EXPECT_EQ(printed.y, 1);
    EXPECT_EQ(printed.owner, &dialog);
    // The test print must not store the offset: the user may still cancel.
    EXPECT_EQ(Stored(), std::make_pair(0.0, 0.0));
    // Compared with the count so far, because the dialog may have drawn the sheet before.
    const int before = drawn;
    dialog.RenderPicture(190, 250);
    EXPECT_EQ(drawn, before + 1);  // the document's sheet draws its labels
    dialog.show();
    SaveScreenshot(dialog, "print-position");
}
