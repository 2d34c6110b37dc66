// The three picture post-processing dialogs on a photo-like picture.
// With ZORBIT_SCREENSHOTS set to a folder, each dialog is saved there after
// its sliders were moved.
#include "controls/ControlsTesting.h"
#include "support/FormTexts.h"
#include "support/Screenshot.h"
#include "support/TestClock.h"

#include "pictures/widgets/DlgFilterHKIG.h"
#include "pictures/widgets/DlgFilterHSL.h"
#include "pictures/widgets/DlgFilterSWCol.h"
#include "pictures/widgets/FilterPic.h"

#include <QtCore/QDir>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>

#include <cmath>
#include <cstdlib>
#include <random>

using imaging::DibHandle;

namespace {

// A landscape: sky fading to the horizon, a sun with its glow, rolling green
// hills, a red house and a lake, with some grain.
DibHandle PhotoLike(int32_t w, int32_t h, int bits) {
    DibHandle dib = imaging::CreateDIB(w, h, bits);
    // The fixed seed gives the same grain on each call, so pictures of equal size and depth are
    // equal byte for byte.
    std::mt19937 random(17);
    std::uniform_int_distribution<int> grain(-6, 6);
    // Bytes per pixel, 3 or 4; the writing below fits no other depth.
    const int step = bits / 8;
    // Places are fractions of the size, so the scene looks alike at 120 x 90 and at 1200 x 800.
    const double sunX = 0.72 * w, sunY = 0.22 * h, sunR = 0.07 * w;
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = dib->TopRow(y);
        for (int32_t x = 0; x < w; ++x) {
            const double fx = double(x) / w, fy = double(y) / h;
            // The two waves move the crest between 0.46 and 0.64 of the height at most, so it
            // stays above the lake at 0.82.
            const double hill = 0.55 + 0.06 * std::sin(fx * 9.0) + 0.03 * std::sin(fx * 23.0 + 1.0);
            double r, g, b;
            if (fy < hill) {  // sky and sun
                r = 90 + 140 * fy, g = 150 + 90 * fy, b = 235 - 10 * fy;
                const double d = std::hypot(x - sunX, y - sunY);
                if (d < sunR) r = 255, g = 230, b = 120;
                else if (d < 3 * sunR) {
                    // Falls from 1 at the sun's rim to 0 at three radii. At two radii it is 0.5:
                    // red goes 30 % of the way to 255 and blue drops to 80 %.
                    const double glow = 1 - (d - sunR) / (2 * sunR);
                    r += (255 - r) * glow * 0.6, g += (220 - g) * glow * 0.6, b *= 1 - glow * 0.4;
                }
            } else if (fy > 0.82) {  // the lake
                r = 40, g = 80 + 40 * std::sin(fx * 40 + fy * 30) * 0.3, b = 140 - 60 * (fy - 0.82);
            } else {  // the hills, darker towards the front
                const double shade = 1 - (fy - hill) * 1.2;
                r = 60 * shade, g = (150 + 40 * std::sin(fx * 31)) * shade, b = 50 * shade;
            }
            // House and roof come after the background and overwrite it. The roof widens from a
            // point at 0.44 to 0.08 on either side of 0.24 at its foot, a little beyond the walls
            // at 0.06.
            if (fx > 0.18 && fx < 0.3 && fy > 0.5 && fy < 0.68) r = 190, g = 40, b = 35;        // the house
            if (fx > 0.16 && fx < 0.32 && fy > 0.44 && fy <= 0.5 && std::abs(fx - 0.24) < (fy - 0.44) * 1.4)
                r = 110, g = 50, b = 40;                                                       // its roof
            uint8_t* p = row + x * step;
            // Bytes lie in the order blue, green, red. Grain is drawn for each channel by itself
            // and can push a value past the ends, such as 255 + 6 in the sun, so it is clamped
            // before the cast would wrap it.
            p[0] = uint8_t(std::clamp(int(b) + grain(random), 0, 255));
            p[1] = uint8_t(std::clamp(int(g) + grain(random), 0, 255));
            p[2] = uint8_t(std::clamp(int(r) + grain(random), 0, 255));
            if (bits == 32) p[3] = 255;
        }
    }
    return dib;
}

DibHandle Copy(const imaging::Dib& dib) { return imaging::CopyHandle(dib); }

// The sliders' delayed changes run on the test's clock.
void DriveSliders(TDlgFilter& dialog, TestClock& clock) {
    // A timer for each slider, because their delays run independently. Call this before moving a
    // slider, or its change waits on real time.
    for (TFilterSlider* slider : dialog.Sliders) slider->SetChangeTimer(clock.NewTimer());
}

// Lets every delayed slider change fire.
void SettleSliders(const TDlgFilter& dialog, TestClock& clock) {
    // One step past the longest delay covers the shorter ones too. It works only on the clock that
    // DriveSliders was given.
    int delay = 0;
    for (const TFilterSlider* slider : dialog.Sliders) delay = std::max(delay, slider->ChangeDelay());
    clock.Advance(delay + 1);
}

// Reads three bytes per pixel, so the picture must have 24 bits; convert others first.
bool IsGrey(const imaging::Dib& dib) {
    for (int32_t row = 0; row < dib.Height(); ++row)
        for (int32_t x = 0; x < dib.Width(); ++x) {
            const uint8_t* p = dib.Row(row) + 3 * x;
            if (p[0] != p[1] || p[1] != p[2]) return false;
        }
    return true;
}

}  // namespace

TEST(FilterDialogs, SlidersGiveTheFilterValues) {
    struct Case {
        std::function<std::unique_ptr<TDlgFilter>()> make;
        std::vector<float> starts, positions, values;
    };
    // Most positions are divided by 100. The fourth HKIG slider is exponential and passes its
    // value on as it is, the HSL hue is divided by 200 (100 gives 0.5), and both SWCol sliders map
    // -100 .. 100 to 0 .. 1, so 0 gives 0.5.
    const Case cases[] = {
        {[] { return std::make_unique<TDlgFilterHKIG>(); }, {0, 0, 0, 1}, {50, -20, 100, 2.5f}, {0.5f, -0.2f, 1, 2.5f}},
        {[] { return std::make_unique<TDlgFilterHSL>(); }, {0, 0, 0}, {100, -50, 20}, {0.5f, -0.5f, 0.2f}},
        {[] { return std::make_unique<TDlgFilterSWCol>(); }, {-80, -40}, {0, 100}, {0.5f, 1}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TDlgFilter> dialog = c.make();
        // The loop indexes Sliders by this count, so a wrong number has to end the test here.
        ASSERT_EQ(dialog->Sliders.size(), c.starts.size());
        for (size_t i = 0; i < c.starts.size(); ++i) {
            EXPECT_EQ(dialog->Sliders[i]->Position(), c.starts[i]);
            EXPECT_EQ(dialog->Sliders[i]->geometry().topLeft(), QPoint(90, 250 + 30 * int(i)));
            EXPECT_EQ(dialog->Sliders[i]->ChangeDelay(), 40);
            dialog->Sliders[i]->SetPosition(c.positions[i]);
        }
        // No picture was set: the values come from the sliders alone.
        const std::vector<float> values = dialog->FilterValues();
        ASSERT_EQ(values.size(), c.values.size());
        for (size_t i = 0; i < values.size(); ++i) EXPECT_FLOAT_EQ(values[i], c.values[i]) << i;
        EXPECT_EQ(dialog->size(), QSize(625, 445));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Bildnachbearbeitung"));
    }
    // The temporary dialog lives until the end of the statement, long enough for its slider to be
    // asked.
    EXPECT_EQ(TDlgFilterHKIG().Sliders[3]->SliderMode(), TSliderMode::smExpo);
    // The tint's start values: hue 0.1, saturation 0.3.
    const std::vector<float> tint = TDlgFilterSWCol().FilterValues();
    EXPECT_FLOAT_EQ(tint[0], 0.1f);
    EXPECT_FLOAT_EQ(tint[1], 0.3f);
}

TEST(FilterDialogs, RightPreviewShowsTheFilteredDisplayedPicture) {
    TestClock clock;
    TDlgFilterHKIG dialog;
    DriveSliders(dialog, clock);
    dialog.SetDIB(PhotoLike(400, 300, 24));
    const imaging::Dib* right = dialog.PicNeu->Dib().Handle();
    ASSERT_NE(right, nullptr);
    // The right picture has the size at which the left one is displayed, not 400 x 300: the
    // preview filters just the pixels on view.
    EXPECT_EQ(QSize(right->Width(), right->Height()), dialog.PicAlt->PictureRect().size());
    EXPECT_EQ(right->Packed(), dialog.PicAlt->PreviewDIB()->Packed());  // unchanged at first

    dialog.Sliders[0]->SetPosition(30);
    dialog.Sliders[3]->SetPosition(1.5f);
    clock.Advance(39);  // a change waits 40 ms
    // Picture and pointer are asked for anew in each check, as an update may put another picture
    // in place.
    EXPECT_EQ(dialog.PicNeu->Dib().Handle()->Packed(), dialog.PicAlt->PreviewDIB()->Packed());
    SettleSliders(dialog, clock);
    // The filter works in place, so this needs a preview picture of its own; the comparison after
    // the reset expects PreviewDIB to be still unfiltered.
    DibHandle expected = dialog.PicAlt->PreviewDIB();
    // Position 30 arrives as 0.3, and the exponential slider's 1.5 unscaled.
    FilterBrightnessContrast(*expected, {}, 0.3f, 0, 0, 1.5f);
    EXPECT_EQ(dialog.PicNeu->Dib().Handle()->Packed(), expected->Packed());
    // The left picture is the whole one, untouched.
    EXPECT_EQ(dialog.GetDIB()->Width(), 400);

    // Reset: every slider back to its start value, the preview unchanged again.
    dialog.BtnZuruecksetzen->click();
    EXPECT_EQ(dialog.FilterValues(), (std::vector<float>{0, 0, 0, 1}));
    // The clock was not advanced after the click, so the reset has to refresh the preview at once
    // and not by way of the sliders' delay.
    EXPECT_EQ(dialog.PicNeu->Dib().Handle()->Packed(), dialog.PicAlt->PreviewDIB()->Packed());
}

TEST(FilterDialogs, BlackAndWhiteThenReset) {
    // The sliders keep their own timers here, since both buttons must show their effect without
    // waiting.
    TDlgFilterSWCol dialog;
    dialog.SetDIB(PhotoLike(320, 240, 32));
    // The right preview opens tinted with the start values.
    DibHandle tinted = dialog.PicAlt->PreviewDIB();
    FilterTint(*tinted, {}, 0.1f, 0.3f);
    EXPECT_EQ(dialog.PicNeu->Dib().Handle()->Packed(), tinted->Packed());

    // Black and white is a tint without saturation: position -100 gives (-100 + 100) / 200 = 0.
    dialog.BtnSchwarzWeiss->click();
    EXPECT_EQ(dialog.Sliders[1]->Position(), -100);
    EXPECT_FLOAT_EQ(dialog.FilterValues()[1], 0);
    // A copy, because the conversion changes the picture it is given and the dialog goes on using
    // its own. IsGrey needs the 24 bits.
    DibHandle grey = Copy(*dialog.PicNeu->Dib().Handle());
    imaging::ConvertDIB(grey, 24);
    EXPECT_TRUE(IsGrey(*grey));

    dialog.BtnZuruecksetzen->click();
    EXPECT_FLOAT_EQ(dialog.FilterValues()[0], 0.1f);
    EXPECT_FLOAT_EQ(dialog.FilterValues()[1], 0.3f);
    // Reset leads back to the start tint, not to the unfiltered picture.
    EXPECT_EQ(dialog.PicNeu->Dib().Handle()->Packed(), tinted->Packed());
}

TEST(FilterDialogs, OkAtOnceLeavesThePictureButIn24Or32Bits) {
    // 8 bits per pixel come back as 24 with the same colours.
    DibHandle grey = imaging::CreateDIB(60, 40, 8);
    for (int32_t row = 0; row < 40; ++row)
        for (int32_t x = 0; x < 60; ++x) grey->Row(row)[x] = uint8_t(row * 6 + x);
    // Has to be set up before the dialog function is called, since that returns only once the
    // dialog has been closed. The same order holds in the tests below.
    WhenShown<TDlgFilterHKIG>([](TDlgFilterHKIG& dialog) { ClickButton(&dialog, "BtnOK"); });
    DibHandle result = ShowFilterHKIGDialog(*grey);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->BitCount(), 24);
    // Compared by colour and not by bytes: one picture stores a single byte per pixel, the other
    // three.
    for (int32_t row = 0; row < 40; ++row)
        for (int32_t x = 0; x < 60; ++x) ASSERT_EQ(result->PixelColor(x, row), grey->PixelColor(x, row));

    // 32-bit pictures stay 32-bit, byte for byte.
    DibHandle photo = PhotoLike(120, 90, 32);
    photo->Row32(3)[7] = 0x40102030;  // a half-transparent pixel keeps its alpha
    // The SWCol dialog is left out, as its start values already tint the picture. A call through a
    // function pointer has no default arguments, so the nullptr is written out.
    for (const auto& show : {ShowFilterHKIGDialog, ShowFilterHSLDialog}) {
        // Waits for the base class, which fits both dialogs of the loop.
        WhenShown<TDlgFilter>([](TDlgFilter& dialog) { ClickButton(&dialog, "BtnOK"); });
        result = show(*photo, nullptr);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->Packed(), photo->Packed());
    }
}

TEST(FilterDialogs, CancelGivesNothingBack) {
    DibHandle photo = PhotoLike(120, 90, 24);
    const std::vector<uint8_t> before = photo->Packed();
    WhenShown<TDlgFilterSWCol>([](TDlgFilterSWCol& dialog) {
        // Moves a slider first, so that there is a change for cancelling to throw away.
        dialog.Sliders[0]->SetPosition(40);
        ClickButton(&dialog, "Button2");
    });
    EXPECT_EQ(ShowFilterSWColDialog(*photo), nullptr);
    EXPECT_EQ(photo->Packed(), before);
    // QDialog calls reject() for Escape too, so this way out has to give nothing back just like
    // the button.
    WhenShown<TDlgFilterHSL>([](TDlgFilterHSL& dialog) { dialog.reject(); });
    EXPECT_EQ(ShowFilterHSLDialog(*photo), nullptr);
}

// A slider text that is no number stays for the user to mend, named when
// its field is left; OK filters nothing with it, and the picture comes back
// unchanged after "Abbrechen".
TEST(FilterDialogs, OkTakesNoSliderTextThatIsNoNumber) {
    DibHandle photo = PhotoLike(120, 90, 24);
    const std::vector<uint8_t> before = photo->Packed();
    WhenShown<TDlgFilterHKIG>([](TDlgFilterHKIG& dialog) {
        ShowActive(&dialog);
        QLineEdit* edit = dialog.Sliders[0]->Edit();
        // A second separator, a minus at the wrong end, signs without digits, and nothing at all.
        // The field takes these characters from the keyboard, so a user can really leave such
        // texts behind.
        for (const char* typed : {"1,2,3", "12-", "--", ""}) {
            SCOPED_TRACE(typed);
            edit->setFocus(Qt::TabFocusReason);
            edit->setText(QString::fromLatin1(typed));
            // Cleared before leaving the field and again before OK, so that each of the two must
            // give a note of its own.
            ClearNote();
            dialog.Sliders[1]->setFocus(Qt::TabFocusReason);
            EXPECT_EQ(edit->text(), QString::fromLatin1(typed));
            EXPECT_FALSE(NoteGiven().isEmpty());
            ClearNote();
            ClickButton(&dialog, "BtnOK");
            EXPECT_TRUE(dialog.isVisible());
            // OK leads back to the field to be mended, although the focus was on another slider.
            EXPECT_TRUE(edit->hasFocus());
            EXPECT_FALSE(NoteGiven().isEmpty());
        }
        // Ends the dialog, otherwise the call that opened it would never return.
        ClickButton(&dialog, "Button2");
    });
    EXPECT_EQ(ShowFilterHKIGDialog(*photo), nullptr);
    EXPECT_EQ(photo->Packed(), before);
}

// OK filters the whole picture while the event loop keeps running; the
// result is that of one filtering in one go.
TEST(FilterDialogs, OkFiltersTheWholePictureResponsively) {
    DibHandle photo = PhotoLike(300, 200, 24);
    TDlgFilterHSL dialog;
    dialog.EventInterval = 0;
    // The dialog gets a copy; the untouched photo is filtered separately below for comparison.
    dialog.SetDIB(Copy(*photo));
    dialog.Sliders[0]->SetPosition(40);
    dialog.Sliders[1]->SetPosition(25);
    dialog.Sliders[2]->SetPosition(-10);
    std::vector<int> shown;
    QObject::connect(dialog.ProgressBar1, &QProgressBar::valueChanged, [&shown](int value) { shown.push_back(value); });
    bool ranWhileFiltering = false;
    // The callback can run only if events are handled inside BtnOKClick. If the filter blocked
    // them, the call would return first and the flag would stay false.
    QTimer::singleShot(0, &dialog, [&] {
        ranWhileFiltering = dialog.Filtering() && dialog.ProgressBar1->value() < 100;
        EXPECT_FALSE(dialog.BtnOK->isEnabled());
        EXPECT_FALSE(dialog.Sliders[0]->isEnabled());
        dialog.reject();  // refused while the filter works
        // The values must be fixed when the filtering starts: the result is compared with hue 0.2,
        // not with the -0.5 that this position stands for.
        dialog.Sliders[0]->SetPosition(-100);
    });
    dialog.BtnOKClick();
    EXPECT_TRUE(ranWhileFiltering);
    // Accepted in spite of the reject() sent in between.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Progress has to come in many small steps that never run backwards and end at 100.
    EXPECT_GT(shown.size(), 10u);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown.back(), 100);

    // Positions 40, 25 and -10 as filter values: 40 / 200, 25 / 100 and -10 / 100.
    FilterHSL(*photo, {}, 0.2f, 0.25f, -0.1f);
    EXPECT_EQ(dialog.GetDIB()->Packed(), photo->Packed());
}

TEST(FilterDialogs, TextsInBothLanguages) {
    TDlgFilterHKIG hkig;
    TDlgFilterHSL hsl;
    TDlgFilterSWCol swcol;
    // The sum is written as one count per dialog, in the order of the list, so a changed dialog is
    // easy to adjust.
    EXPECT_EQ(ExpectFormTextsInBothLanguages({&hkig, &hsl, &swcol}), 8 + 7 + 7);
}

TEST(FilterDialogs, Showcase) {
    struct Shot {
        const char* name;
        std::function<std::unique_ptr<TDlgFilter>()> make;
        std::vector<float> positions;
    };
    // The SWCol positions are its start values; they tint already, so the right preview differs
    // without a move.
    const Shot shots[] = {
        {"filter-hkig", [] { return std::make_unique<TDlgFilterHKIG>(); }, {25, 40, 0, 0.7f}},
        {"filter-hsl", [] { return std::make_unique<TDlgFilterHSL>(); }, {60, 50, 0}},
        {"filter-swcol", [] { return std::make_unique<TDlgFilterSWCol>(); }, {-80, -40}},
    };
    for (const Shot& shot : shots) {
        TestClock clock;
        std::unique_ptr<TDlgFilter> dialog = shot.make();
        DriveSliders(*dialog, clock);
        dialog->SetDIB(PhotoLike(1200, 800, 24));
        dialog->show();
        for (size_t i = 0; i < shot.positions.size(); ++i) dialog->Sliders[i]->SetPosition(shot.positions[i]);
        SettleSliders(*dialog, clock);
        // The right preview is the filtered one.
        EXPECT_NE(dialog->PicNeu->Dib().Handle()->Packed(), dialog->PicAlt->PreviewDIB()->Packed()) << shot.name;
        SaveScreenshot(*dialog, shot.name, true);
        // The left preview shows the picture unchanged, the right one differs.
        const QImage image = dialog->grab().toImage();
        // The same height in both previews: 309 pixels right of the left panel's centre lies in
        // the right preview.
        const QPoint centre = dialog->panAlt->geometry().center();
        EXPECT_NE(image.pixelColor(centre), image.pixelColor(centre + QPoint(309, 0))) << shot.name;
        dialog->close();
    }
}
