// Module widths in printer dots, box heights, the fitted font, bounds and
// regions, and bars that keep their exact width in dots at quarter turns.
#include "support/BarcodePictures.h"
#include "support/BarcodeSupport.h"

#include "platform/gdi/BitmapCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace {

using Op = gdi::RecordedCall::Op;

// Keeps the order in which the texts were drawn, so a comparison with a list also checks the
// sequence.
std::vector<std::u16string> RecordedTexts(const gdi::RecordingCanvas& recording) {
    std::vector<std::u16string> texts;
    for (const auto& call : recording.Calls())
        if (call.op == Op::Text) texts.push_back(call.text);
    return texts;
}

BarcodeSetup Sized(TBarcodeTyp type, const char* text, float width = 10, float height = 10) {
    BarcodeSetup s = Symbol(type, text);
    s.width = width;
    s.height = height;
    return s;
}

}  // namespace

// The width asked for is shared among 115 modules and comes out as whole dots, held between the
// bounds. The lower bound is rounded up and the upper one down, so neither is overstepped. At 600
// dpi 40 mm give 0.348 mm or 8.2 dots, hence 8; 0.27 mm is 6.4 dots, hence at least 7; 0.66 mm is
// 15.6 dots, hence at most 15. Zero and negative widths end at the lower bound.
TEST(BarcodeModule, IsAWholeNumberOfPrinterDotsBetweenTheFamilyBounds) {
    struct Case {
        int32_t dpi;
        float width;
        int32_t dots;
    };
    // EAN-13: 95 modules and two quiet zones of 10, between 0.27 and 0.66 mm.
    const Case cases[] = {{600, 40, 8},  {600, 10, 7}, {600, 200, 15}, {600, 0, 7},  {600, -20, 7},
                          {300, 40, 4},  {300, 0, 4},  {300, 60, 6},   {300, 200, 7}, {1200, 40, 16}};
    for (const Case& c : cases)
        EXPECT_EQ(ModuleDots(115, c.width, c.dpi, 0.27, 0.66), c.dots) << c.dpi << " dpi, " << c.width << " mm";

    WithPrinterDpi printer(600);
    // The size in millimetres is worked back from the dots: 8 * 25.4 / 600 = 0.33867 mm a module,
    // and 115 of them make 38.95 mm. The symbol is therefore narrower than the 40 mm asked for.
    const LaidOut ean = LayOut(Sized(btEAN13, "123456789012", 40));
    ASSERT_TRUE(ean.ok);
    EXPECT_EQ(ean.s.dots, 8);
    EXPECT_NEAR(ean.s.module, 0.33867, 1e-5);
    EXPECT_NEAR(ean.s.width, 38.95, 0.005);
}

TEST(BarcodeModule, FollowsThePrinterAlsoOnTheScreenAndNeverDividesByZero) {
    BarcodeSetup setup = Sized(btEAN13, "123456789012", 40);
    TRect onScreen, onPrinter;
    {
        // This block ends before the next printer resolution is set, so the two objects never
        // overlap.
        WithPrinterDpi printer(300);
        TZRBarcode barcode;
        Apply(barcode, setup);
        // One barcode object measures itself on both canvases in turn. The module is settled in
        // printer dots, so the screen's coarser pixels must not change it.
        ScaleRecording screen(96), paper(300);
        barcode.GetBounds(screen.canvas, onScreen);
        barcode.GetBounds(paper.canvas, onPrinter);
        const LaidOut laid = LayOut(barcode, paper.canvas);
        EXPECT_EQ(laid.s.dots, 4);
    }
    // The same width in mm on both devices.
    EXPECT_NEAR(onScreen.Width() / 96.0, onPrinter.Width() / 300.0, 1.5 / 96);

    // With a resolution of 0 a dot has no size. The layout then takes kFallbackPrinterDpi, and 40
    // mm give 8 dots a module, as they do at 600 dpi.
    WithPrinterDpi noResolution(0);
    const LaidOut laid = LayOut(setup);
    ASSERT_TRUE(laid.ok);
    EXPECT_EQ(laid.s.dpi, kFallbackPrinterDpi);
    EXPECT_EQ(laid.s.dots, 8);
}

// The expected heights are written in modules, millimetres or both, as the family defines them.
// Where modules are used, they take the module width of the layout, so the figures hold only
// together with the dots it settled on.
TEST(BarcodeBox, HeightsFollowTheFamilyRules) {
    WithPrinterDpi printer(600);
    const double m = 8 * 25.4 / 600;  // EAN-13 at 40 mm: 8 dots

    BarcodeSetup ean = Sized(btEAN13, "123456789012", 40, 100);
    // AECOC fixes the bars at 79.58 modules, here about 26.95 mm. The 100 mm asked for are far
    // above that, so a height that still had a say would show.
    ean.showText = false;
    ean.aecoc = true;
    EXPECT_NEAR(LayOut(ean).s.barHeight, 79.58 * m, 1e-3) << "with AECOC the requested height is ignored";
    // Showing the text adds a tenth of a millimetre to the bars; the same 0.1 returns below
    // without AECOC.
    ean.showText = true;
    EXPECT_NEAR(LayOut(ean).s.barHeight, 79.58 * m + 0.1, 1e-3);
    ean.aecoc = false;
    // A height of 0 forces the minimum of 30 modules, 10.16 mm before the 0.1 for the text. The 40
    // mm tried next lie above it and are taken as the height of the whole symbol.
    ean.height = 0;
    EXPECT_NEAR(LayOut(ean).s.barHeight, 30 * m + 0.1, 1e-3) << "without AECOC at least 30 modules";
    ean.height = 40;
    EXPECT_FLOAT_EQ(LayOut(ean).s.height, 40);

    BarcodeSetup itf = Sized(btITF14, "1234567890123", 0, -5);
    itf.showText = false;
    const LaidOut itfLaid = LayOut(itf);
    // On each side of the bars stand 2.1 modules and 1 mm. The box therefore has 2 * b + 2 on top
    // of its 31.25 modules, and the bars begin at 1 + b.
    const double b = 2.1 * itfLaid.s.module;
    EXPECT_NEAR(itfLaid.s.height, 31.25 * itfLaid.s.module + 2 * b + 2, 1e-3);
    EXPECT_NEAR(itfLaid.s.barOffset, 1 + b, 1e-4);

    // A height of -5 leaves bars of 5 mm, and the box adds 2 mm and the line of text to them.
    BarcodeSetup plain = Sized(btCode39, "CODE39", 0, -5);
    const LaidOut plainLaid = LayOut(plain);
    EXPECT_NEAR(plainLaid.s.height, 7 + plainLaid.s.textHeight, 1e-4);
    EXPECT_NEAR(plainLaid.s.barHeight, 5, 1e-4);

    const LaidOut code93 = LayOut(Sized(btCode93, "TEST93", 0, 0));
    EXPECT_NEAR(code93.s.barHeight, 20, 1e-4) << "Code 93 bars are at least 20 mm high";
    // The 36 characters and two check characters make 9 + 38 * 9 + 10 = 361 modules, wide enough
    // for the quarter to take over from the fixed 20 mm.
    const LaidOut long93 = LayOut(Sized(btCode93, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 0, 0));
    EXPECT_NEAR(long93.s.barHeight, 0.25 * long93.s.units * long93.s.module, 1e-3) << "or a quarter of its width";
}

// Instead of naming sizes, the test holds the size found against two conditions: the text fits at
// it, and one point more would be too wide. The cases therefore do not depend on the exact metrics
// of the font.
TEST(BarcodeFont, IsTheFirstSizeFromTheStartThatFits) {
    WithPrinterDpi printer(600);
    struct Case {
        BarcodeSetup setup;
        int32_t startPoints;
    };
    BarcodeSetup withAddOn = Sized(btEAN13, "123456789012");
    withAddOn.addOn = "52495";
    const Case cases[] = {
        {Sized(btCode39, "A"), 10},                          // fits at once
        {Sized(btCode128, "WWWWWWWWWWWWWWWW"), 10},          // wide letters in 11 modules each
        {Sized(btCode128, "12345678901234567890"), 10},      // two digits in 11 modules
        {Sized(btEAN13, "123456789012"), 12},                // 13 digits in 80 modules
        {withAddOn, 12},                                   // in 81 modules of 152
    };
    for (const Case& c : cases) {
        TZRBarcode barcode;
        Apply(barcode, c.setup);
        ScaleRecording r;
        const LaidOut laid = LayOut(barcode, r.canvas);
        ASSERT_TRUE(laid.ok) << c.setup.text;
        // EAN-13 keeps 15 modules out of the room for its digits, and 56 more when an add-on
        // stands beside it: 95 - 15 = 80, and 152 - 71 = 81 with five add-on digits. The other
        // types here use all their units.
        const int32_t budget = laid.s.units - (c.setup.type == btEAN13 ? 15 + (c.setup.addOn.empty() ? 0 : 56) : 0);
        const double available = budget * laid.s.module;
        // Measures on the canvas the layout used and leaves its font at the size tried. That does
        // no harm to the next case, which has a canvas of its own.
        auto widthAt = [&](int32_t points) {
            r.canvas.Font().SetSize(points);
            return r.canvas.TextWidthMM(laid.s.fullText);
        };
        EXPECT_LE(laid.fontSize, c.startPoints);
        EXPECT_GE(laid.fontSize, 4);
        // Four points is the floor, where the text may still be wider than its room, so a fit is
        // demanded only above it.
        if (laid.fontSize > 4) {
            EXPECT_LE(widthAt(laid.fontSize), available) << c.setup.text;
        }
        // A size below the start must have been forced, so one point more has to overflow. At the
        // start size there is no larger one that was passed over.
        if (laid.fontSize < c.startPoints) {
            EXPECT_GT(widthAt(laid.fontSize + 1), available) << c.setup.text;
        }
    }
}

namespace {

// Every character 400 device units wide at any size: no size fits.
class WideTextCanvas : public gdi::RecordingCanvas {
public:
    // The device has the same 600 dpi as the printer and the scale canvas in the test below, so
    // all three agree on a dot.
    WideTextCanvas() : gdi::RecordingCanvas(ScaleRecording::Caps(600), gdi::DeviceKind::Bitmap) {}

protected:
    // Each entry is the running width up to and including its character, so AB12 gives 400, 800,
    // 1200 and 1600. The font is never looked at, which makes a smaller size useless.
    std::vector<int32_t> DoPartialExtents(std::u16string_view text) override {
        std::vector<int32_t> extents(text.size());
        for (size_t i = 0; i < text.size(); ++i) extents[i] = static_cast<int32_t>(i + 1) * 400;
        return extents;
    }
};

}  // namespace

// Every size measures the same here, so a search that waited only for a fit would go below 4
// without finding one.
TEST(BarcodeFont, StopsAtFourPoints) {
    WithPrinterDpi printer(600);
    TZRBarcode barcode;
    Apply(barcode, Sized(btCode128, "AB12"));
    WideTextCanvas wide;
    // The scale canvas is given a pointer to wide, which is therefore declared first and destroyed
    // last. Its resolution is in dots per millimetre, 600 / 25.4 = 23.6.
    TScaleCanvas canvas(&wide);
    canvas.SetResolutionX(600 / 25.4f);
    canvas.SetResolutionY(600 / 25.4f);
    EXPECT_EQ(LayOut(barcode, canvas).fontSize, 4);
}

TEST(BarcodeBounds, AreTheTurnedSymbolBoxAndTheRegionFollowsItExactly) {
    WithPrinterDpi printer(254);  // ten dots per millimetre
    BarcodeSetup setup = Sized(btCode39, "CODE39", 60, 20);
    setup.centreX = 100;
    setup.centreY = 80;
    ScaleRecording r(254);
    TZRBarcode barcode;
    Apply(barcode, setup);
    const LaidOut laid = LayOut(barcode, r.canvas);
    // Width and height come from the layout and not from the 60 by 20 mm asked for, because whole
    // dots a module rarely give the exact width. Millimetres times ten are pixels here, so the
    // centre lies at 1000, 800.
    const double w = laid.s.width * 10, h = laid.s.height * 10;

    TRect upright;
    barcode.GetBounds(r.canvas, upright);
    EXPECT_NEAR(upright.Width(), w, 1);
    EXPECT_NEAR(upright.Height(), h, 1);
    EXPECT_NEAR((upright.left + upright.right) / 2.0, 1000, 1);
    const gdi::Region* region = barcode.GetRegion(r.canvas);
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(region->Contains(upright.left + 1, upright.top + 1));

    // A quarter turn swaps the sides and leaves the centre where it was.
    barcode.SetAngle(90);
    TRect turned;
    barcode.GetBounds(r.canvas, turned);
    EXPECT_NEAR(turned.Width(), h, 1);
    EXPECT_NEAR(turned.Height(), w, 1);
    EXPECT_NEAR((turned.top + turned.bottom) / 2.0, 800, 1);

    barcode.SetAngle(37);
    TRect slanted;
    barcode.GetBounds(r.canvas, slanted);
    // A box turned by an angle needs w * cos + h * sin across and w * sin + h * cos down. At 37
    // degrees, with cos 0.799 and sin 0.602, a box of 600 by 200 would need about 600 by 521.
    const double c = std::cos(37 * M_PI / 180), s = std::sin(37 * M_PI / 180);
    EXPECT_NEAR(slanted.Width(), w * c + h * s, 1);
    EXPECT_NEAR(slanted.Height(), w * s + h * c, 1);
    // Fetched again after SetAngle, since the earlier pointer was obtained for the upright box.
    region = barcode.GetRegion(r.canvas);
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(region->Contains(1000, 800));
    // The corners of the bounds lie outside the turned box.
    EXPECT_FALSE(region->Contains(slanted.left + 2, slanted.top + 2));
    EXPECT_FALSE(region->Contains(slanted.right - 3, slanted.bottom - 3));
    // The points above would also pass with a region that is too small, so its own box is held
    // against the bounds as well.
    const TRect box = region->Box();
    EXPECT_NEAR(box.Width(), slanted.Width(), 2);
    EXPECT_NEAR(box.Height(), slanted.Height(), 2);
}

// Without a layout there is no symbol width to go by, so bounds and region must come from the
// centre, size and angle that were set.
TEST(BarcodeBounds, EmptyInvalidAndUnknownSymbolsKeepThePositionBox) {
    WithPrinterDpi printer(254);
    struct Case {
        const char* what;
        TBarcodeTyp type;
        const char* text;
        const char16_t* message;  // nullptr: nothing is drawn
    };
    // The last case has an unknown type and empty text at once, and the type decides: the message
    // is drawn, while empty text in a known symbology draws nothing.
    const Case cases[] = {
        {"empty text", btCode128, "", nullptr},
        {"refused text", btEAN13, "12345", u"Code ungültig"},
        {"a symbology of a newer file", 12, "123", u"Noch nicht implementiert"},
        {"the highest unknown number", 127, "", u"Noch nicht implementiert"},
    };
    for (const Case& c : cases) {
        BarcodeSetup setup = Sized(c.type, c.text, 30, 20);
        setup.centreX = 50;
        setup.centreY = 40;
        setup.angle = 90;
        TZRBarcode barcode;
        Apply(barcode, setup);
        ScaleRecording r(254);
        TRect bounds;
        barcode.GetBounds(r.canvas, bounds);
        // 30 by 20 mm about 50, 40, turned by 90 degrees, reach from 40 to 60 mm across and from
        // 25 to 55 mm down, which at ten dots a millimetre gives these numbers.
        EXPECT_EQ(bounds, (TRect{400, 250, 600, 550})) << c.what;
        const gdi::Region* region = barcode.GetRegion(r.canvas);
        ASSERT_NE(region, nullptr) << c.what;
        EXPECT_TRUE(region->Contains(500, 400)) << c.what;
        barcode.Draw(r.canvas);
        const auto texts = RecordedTexts(r.recording);
        if (c.message) {
            // The whole list is compared, so the message has to be the only text, without the
            // refused digits beside it.
            EXPECT_EQ(texts, std::vector<std::u16string>{c.message}) << c.what;
        } else {
            EXPECT_TRUE(r.recording.Calls().empty()) << c.what;
        }
    }
}

// The 12 digits gain the check digit 8 and are split into 1, 6 and 6, with the add-on last.
TEST(BarcodeText, StandsInGroupsUnderTheBarsAndTurnsWithThem) {
    WithPrinterDpi printer(600);
    BarcodeSetup setup = Sized(btEAN13, "123456789012", 40);
    setup.addOn = "12";
    setup.angle = 30;
    TZRBarcode barcode;
    Apply(barcode, setup);
    ScaleRecording r;
    barcode.Draw(r.canvas);
    EXPECT_EQ(RecordedTexts(r.recording), (std::vector<std::u16string>{u"1", u"234567", u"890128", u"12"}));
    for (const auto& call : r.recording.Calls()) {
        if (call.op != Op::Text) continue;
        // Font escapement counts tenths of a degree counterclockwise and the barcode's angle runs
        // clockwise, so 30 becomes -300. The state is the one stored with the call, so resetting
        // the font afterwards does not disturb it.
        EXPECT_EQ(call.state.font.escapement, -300);
        EXPECT_EQ(call.state.textColor, 0u);
    }
    EXPECT_EQ(r.recording.font().escapement, 0) << "upright again afterwards";
}

// Reads the drawn pixels along a line through the centre and compares the runs with the pattern.
// Both cases have an odd total, 115 * 7 = 805 and 115 * 3 = 345 dots. In the second the centre is
// at dot 500 and the outer edges fall on 327.5 and 672.5, so rounding must move all edges alike or
// single bars gain or lose a dot.
TEST(BarcodeBars, KeepTheirWidthInPrinterDotsAtEveryQuarterTurn) {
    struct Case {
        int32_t dpi;
        float width;
        TFloatPoint centre;
        int32_t dots;
    };
    const Case cases[] = {
        {600, 35, {50.123f, 49.871f}, 7},  // 805 dots: an odd width
        {254, 0, {50, 50}, 3},             // edges on half dots, modules of 0.3 mm
    };
    for (const Case& c : cases) {
        WithPrinterDpi printer(c.dpi);
        BarcodeSetup setup = Sized(btEAN13, "123456789012", c.width);
        setup.showText = false;
        setup.centreX = c.centre.X;
        setup.centreY = c.centre.Y;
        const LaidOut laid = LayOut(setup, c.dpi);
        ASSERT_EQ(laid.s.dots, c.dots);
        std::vector<int32_t> expected;
        // A digit of the pattern is the width of a run in modules, bars and spaces in turn: at 7
        // dots a 1 gives 7 and a 3 gives 21.
        for (const char width : laid.s.pattern) expected.push_back((width - '0') * laid.s.dots);

        const auto side = static_cast<int32_t>(100 / 25.4 * c.dpi);
        for (const float angle : {0.0f, 90.0f, 180.0f, 270.0f, -90.0f, 450.0f}) {
            setup.angle = angle;
            gdi::BitmapCanvas bitmap(side, side, c.dpi, c.dpi);
            TScaleCanvas canvas(&bitmap);
            canvas.SetResolutionX(static_cast<float>(c.dpi / 25.4L));
            canvas.SetResolutionY(static_cast<float>(c.dpi / 25.4L));
            TZRBarcode barcode;
            Apply(barcode, setup);
            barcode.Draw(canvas);
            // 360 is added first because fmod keeps the sign of its first argument. -90 becomes
            // 270, which leaves 90 modulo 180, and 450 also leaves 90, so for both the line runs
            // down the image instead of across.
            const bool alongX = std::fmod(angle + 360, 180.0f) == 0;
            const int32_t centre = alongX ? canvas.MMToPixelY(c.centre.Y) : canvas.MMToPixelX(c.centre.X);
            std::vector<int32_t> runs = BarRuns(bitmap.bitmap(), alongX, centre, side);
            // Half and three quarter turns read the symbol backwards.
            if (std::fmod(angle + 360, 360.0f) >= 180) std::reverse(runs.begin(), runs.end());
            EXPECT_EQ(runs, expected) << c.dpi << " dpi at " << angle << " degrees";
        }
    }
}

// The settings are given once under EAN-13 and read back after two more changes of type, so a loss
// at either one shows. The three options are set opposite to the defaults checked first; with
// equal values a reset would go unnoticed.
TEST(BarcodeType, ChangingItKeepsEverythingElseAndValidatesAnew) {
    TZRBarcode barcode;
    EXPECT_EQ(barcode.BarcodeType(), btCode25Interleaved);
    EXPECT_TRUE(barcode.CalcCheckDigit());
    EXPECT_TRUE(barcode.ShowText());
    EXPECT_FALSE(barcode.AECOC());
    EXPECT_FLOAT_EQ(barcode.Width, 10);
    EXPECT_FLOAT_EQ(barcode.Impl().Height, 10);

    BarcodeSetup setup = Sized(btEAN13, "123456789012", 33, 22);
    setup.addOn = "12";
    setup.angle = 45;
    setup.checkDigit = false;
    setup.showText = false;
    setup.aecoc = true;
    setup.centreX = 7;
    setup.centreY = 8;
    Apply(barcode, setup);
    EXPECT_TRUE(barcode.IsValid());
    // UPC-A wants 11 digits and adds the twelfth itself. The refused text is still kept, which is
    // why it is valid again under Code 39 below.
    barcode.SetBarcodeType(btUPC_A);
    EXPECT_FALSE(barcode.IsValid()) << "12 digits are no UPC-A";
    barcode.SetBarcodeType(0x80 | btCode39);
    EXPECT_EQ(barcode.BarcodeType(), 0x80 | btCode39) << "the whole byte is kept";
    EXPECT_TRUE(barcode.IsValid());
    // Taken only after the last change of type, so the fields read below are those in force for
    // Code 39.
    const TCustomZRBarcodeImpl& impl = barcode.Impl();
    EXPECT_NE(dynamic_cast<const TBarcodeSymbology*>(&impl), nullptr);
    EXPECT_EQ(impl.Text, "123456789012");
    EXPECT_EQ(impl.AddOn, "12");
    EXPECT_FLOAT_EQ(impl.Angle, 45);
    EXPECT_FALSE(impl.CalcCheckDigit);
    EXPECT_FALSE(impl.ShowText);
    EXPECT_TRUE(impl.AECOC);
    EXPECT_FLOAT_EQ(impl.CenterX, 7);
    EXPECT_FLOAT_EQ(impl.CenterY, 8);
    EXPECT_FLOAT_EQ(impl.Width, 33);
    EXPECT_FLOAT_EQ(impl.Height, 22);
}

namespace {
// FakeControlKey captures nothing, so the state of the key has to live outside it. The test sets
// it back to false before it ends.
bool controlDown = false;
bool FakeControlKey() { return controlDown; }
}  // namespace

// FilterKey answers through its argument: 0 for a refused key, otherwise the key itself or, in
// Code 39, Code 93 and Codabar, its capital. The star is refused in Code 39 because it is the
// start and stop character. Type 12 has no symbology here and lets x through.
TEST(BarcodeKeys, EachSymbologyLetsThroughOnlyItsCharacters) {
    SetControlKeyQuery(FakeControlKey);
    struct Case {
        TBarcodeTyp type;
        char key;
        char result;
    };
    const Case cases[] = {
        {btEAN13, '5', '5'},   {btEAN13, 'a', 0},     {btEAN13, '\b', '\b'}, {btUPC_E, '-', 0},
        {btITF14, '9', '9'},   {btCode25Standard, 'X', 0},
        {btCode39, 'a', 'A'},  {btCode39, '*', 0},    {btCode39, '%', '%'},  {btCode39, ' ', ' '},
        {btCode93, 'z', 'Z'},  {btCode93, '#', 0},
        {btCodabar, 'b', 'B'}, {btCodabar, 'E', 0},   {btCodabar, ':', ':'},
        {btCode128, '~', '~'}, {btCode128, '\xDF', '\xDF'}, {btCode128, '\x80', 0}, {btEAN128, '(', '('},
        {12, 'x', 'x'},
    };
    for (const Case& c : cases) {
        TZRBarcode barcode;
        barcode.SetBarcodeType(c.type);
        // A copy, because FilterKey writes to its argument and the table is const.
        char key = c.key;
        barcode.FilterKey(key);
        EXPECT_EQ(key, c.result) << "type " << int{c.type} << ", key " << int{c.key};
    }
    // EAN-13 refuses letters, as the a in the table shows, so the v can come through only because
    // of the Control key.
    controlDown = true;
    TZRBarcode barcode;
    barcode.SetBarcodeType(btEAN13);
    char key = 'v';
    barcode.FilterKey(key);
    EXPECT_EQ(key, 'v') << "with Control held every key passes";
    controlDown = false;
    // Without this, later tests in the same process would go on asking the fake.
    SetControlKeyQuery(nullptr);
}

// There is no expectation here: the test passes when every call returns. Converting NaN, infinity
// or 1e30 to int32_t is undefined behaviour, so such values have to be caught before they become
// pixels.
TEST(BarcodeDamagedValues, DrawAndMeasureWithoutFault) {
    WithPrinterDpi printer(600);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        float centre, width, height, angle;
    };
    const Case cases[] = {{1e30f, 40, 10, 0},   {0, nan, 10, 90},    {0, 40, nan, 0},   {0, 40, 10, nan},
                          {-1e30f, inf, -inf, 1e20f}, {0, 1e30f, 1e30f, 270}, {nan, 40, 10, 180}};
    // The types take different paths to their size. Code 93, for one, can derive the bar height
    // from the width, so a damaged width may reach the height too.
    for (const TBarcodeTyp type : {btEAN13, btITF14, btCode93, btCode128}) {
        for (const Case& c : cases) {
            BarcodeSetup setup = Sized(type, type == btCode128 ? "AB12" : "1234567890123");
            setup.centreX = setup.centreY = c.centre;
            setup.width = c.width;
            setup.height = c.height;
            setup.angle = c.angle;
            TZRBarcode barcode;
            Apply(barcode, setup);
            // 200 pixels at 600 dpi are about 8.5 mm, so a 40 mm symbol centred on the corner runs
            // far over the edges.
            gdi::BitmapCanvas bitmap(200, 200, 600, 600);
            TScaleCanvas canvas(&bitmap);
            canvas.SetResolutionX(600 / 25.4f);
            canvas.SetResolutionY(600 / 25.4f);
            barcode.Draw(canvas);
            TRect bounds;
            barcode.GetBounds(canvas, bounds);
            barcode.GetRegion(canvas);
        }
    }
}

namespace {

// What a recording holds, call by call: the kind, the points, the region's
// rectangles, the text and its font.
std::vector<std::string> CallSummary(const gdi::RecordingCanvas& recording) {
    std::vector<std::string> out;
    for (const auto& call : recording.Calls()) {
        std::string s = std::to_string(static_cast<int>(call.op));
        for (const gdi::Point& p : call.points) s += " " + std::to_string(p.x) + "," + std::to_string(p.y);
        // The counts tell how the points are divided into polygons; the same points cut
        // differently would otherwise look alike.
        for (const int32_t n : call.counts) s += " #" + std::to_string(n);
        for (const QRect& r : call.region.qt()) s += " [" + std::to_string(r.x()) + "," + std::to_string(r.y()) + "," +
                                                     std::to_string(r.width()) + "," + std::to_string(r.height()) + "]";
        if (call.op == Op::Text)
            s += " " + QString::fromStdU16String(call.text).toStdString() + " " + call.state.font.faceName + " " +
                 std::to_string(call.state.font.height) + " " + std::to_string(call.state.font.escapement);
        out.push_back(s);
    }
    return out;
}

}  // namespace

// The bars of a symbol are filled in one call: rectangles upright and at
// quarter turns, one polygon of them all at other angles. On an image they
// give the pixels of every bar filled on its own, as a recording of the same
// symbol plays them back one by one.
TEST(BarcodeBars, FilledTogetherGiveThePixelsOfEachBarOnItsOwn) {
    constexpr int32_t kDpi = 300;
    WithPrinterDpi printer(kDpi);
    for (const float angle : {0.0f, 90.0f, 37.0f, 200.0f}) {
        BarcodeSetup setup = Sized(btEAN13, "123456789012", 35);
        setup.showText = false;
        setup.angle = angle;
        setup.centreX = setup.centreY = 30;
        TZRBarcode barcode;
        Apply(barcode, setup);
        // The recording has the scale of the bitmaps below, so its points and regions are already
        // their pixels and can be played back unchanged.
        ScaleRecording r(kDpi);
        barcode.Draw(r.canvas);

        const auto side = static_cast<int32_t>(60 / 25.4 * kDpi);
        gdi::BitmapCanvas together(side, side, kDpi, kDpi), oneByOne(side, side, kDpi, kDpi);
        TScaleCanvas canvas(&together);
        canvas.SetResolutionX(static_cast<float>(kDpi / 25.4L));
        canvas.SetResolutionY(static_cast<float>(kDpi / 25.4L));
        barcode.Draw(canvas);
        int32_t polygonCalls = 0;
        for (const auto& call : r.recording.Calls()) {
            if (call.op == Op::FillRegion) oneByOne.FillRgn(call.region, call.fillBrush);
            if (call.op != Op::Polygon) continue;
            ++polygonCalls;
            // The pen and brush stored with the call are set first, otherwise the bars would be
            // filled with whatever the call before had left.
            oneByOne.SetPen(call.state.pen);
            oneByOne.SetBrush(call.state.brush);
            size_t first = 0;
            for (const int32_t count : call.counts) {
                // The points of all polygons of a call lie one after another. With counts of 4, 4
                // and 4 the slices begin at 0, 4 and 8.
                oneByOne.Polygon(std::span(call.points).subspan(first, static_cast<size_t>(count)));
                first += static_cast<size_t>(count);
            }
        }
        EXPECT_TRUE(together.bitmap().image() == oneByOne.bitmap().image()) << angle;
        // Turned: the white box and the bars.
        if (angle == 37.0f) EXPECT_EQ(polygonCalls, 2);
    }
}

// A symbol drawn again with nothing changed takes the layout it kept; after
// any change that shapes it (its settings, the printer's resolution, the
// canvas's scale or font) it draws what a new barcode object draws.
TEST(BarcodeLayout, AKeptLayoutDrawsWhatANewObjectDraws) {
    struct Change {
        const char* what;
        std::function<void(BarcodeSetup&)> apply;
        int32_t printerDpi = 600;
        float zoom = 1;
        uint8_t charset = gdi::DEFAULT_CHARSET;
    };
    const Change changes[] = {
        {"nothing", [](BarcodeSetup&) {}},
        {"text", [](BarcodeSetup& s) { s.text = "400638133393"; }},
        {"add-on", [](BarcodeSetup& s) { s.addOn = "12345"; }},
        {"no text", [](BarcodeSetup& s) { s.showText = false; }},
        {"text again", [](BarcodeSetup& s) { s.showText = true; }},
        {"AECOC", [](BarcodeSetup& s) { s.aecoc = true; }},
        {"width", [](BarcodeSetup& s) { s.width = 60; }},
        {"height", [](BarcodeSetup& s) { s.aecoc = false; s.height = 35; }},
        {"centre", [](BarcodeSetup& s) { s.centreX = 70; s.centreY = 40; }},
        {"angle", [](BarcodeSetup& s) { s.angle = 30; }},
        {"printer", [](BarcodeSetup&) {}, 300},
        {"zoom", [](BarcodeSetup&) {}, 600, 3},
        {"canvas font", [](BarcodeSetup&) {}, 600, 1, gdi::SYMBOL_CHARSET},
        {"symbology", [](BarcodeSetup& s) { s.type = btCode128; s.text = "Zorbit 2024"; }},
        {"invalid", [](BarcodeSetup& s) { s.type = btEAN8; s.text = "12"; }},
    };
    BarcodeSetup setup = Sized(btEAN13, "123456789012", 35, 20);
    setup.addOn = "12";
    TZRBarcode kept;
    for (const Change& c : changes) {
        c.apply(setup);
        WithPrinterDpi printer(c.printerDpi);
        // Every drawing gets a new recording canvas, so a layout kept from one canvas is drawn on
        // another with the same zoom and font.
        const auto drawn = [&](TZRBarcode& barcode) {
            ScaleRecording r;
            r.canvas.SetZoom(c.zoom);
            r.canvas.Font().SetCharset(c.charset);
            barcode.Draw(r.canvas);
            return CallSummary(r.recording);
        };
        Apply(kept, setup);
        TZRBarcode fresh;
        Apply(fresh, setup);
        // The new object sets the expectation, then kept draws twice: the first time after the
        // change, the second with nothing changed since.
        const std::vector<std::string> expected = drawn(fresh);
        EXPECT_EQ(drawn(kept), expected) << c.what;
        EXPECT_EQ(drawn(kept), expected) << c.what << ", drawn again";
    }
}
