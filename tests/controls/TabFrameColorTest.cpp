/*
 * Checks the colour page from the outside: its hue ring and saturation/lightness square, its six
 * number fields, its two colour grids, its pictures and its translated texts. The tests feed input
 * through the page's own entry points or through Qt events, then compare the model, the old and
 * new panels and the field texts, which must agree after each step. Colours are integers with red
 * in the lowest byte, so 0x0000FF is red. HSLToRGB takes lightness first, then saturation, then
 * hue, each from 0 to 1. The square's hue may lag behind the model after typing, so that test has
 * to run the event loop.
 */
#include "ControlsTesting.h"

#include "controls/ControlPainting.h"
#include "controls/TabFrameColor.h"
#include "controls/ZRColorPopupButton.h"
#include "foundation/widgets/SpinEdit.h"

#include "foundation/Localizer.h"
#include "foundation/MyMemIniFile.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

using Mode = TTabFrameColor::TDragMode;

// Reads the fields by tag: 1 to 3 hold red, green and blue, 4 to 6 hold hue, saturation and
// lightness, all on a scale of 0 to 255. Text that is not a number comes back as 0, because
// toInt() gives 0 on failure.
std::vector<int> EditValues(const TTabFrameColor& page) {
    std::vector<int> values;
    for (int tag = 1; tag <= 6; ++tag) values.push_back(page.Edit(tag)->text().toInt());
    return values;
}

// Keeps the event loop running so that timers can fire while the test waits. It returns silently
// when the time is up, so the caller must check the condition again afterwards.
void WaitUntil(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Sends only the press, with no release, so the grid has to choose the cell on the press itself.
// The event is delivered synchronously and the result can be checked right after the call.
void ClickCell(TColorCellGrid* grid, int cell) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(grid->CellRect(cell).center()),
                      QPointF(grid->mapToGlobal(grid->CellRect(cell).center())), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &press);
}

}  // namespace

// Green of 128 gives hue 1/3, which is 85 of 255, full saturation, and lightness 128 / 255 / 2,
// about 0.251, which is 64 of 255.
TEST(ColourPage, StartsWithGreenAsOldAndNewColour) {
    TTabFrameColor page(nullptr);
    EXPECT_EQ(page.GetColor(), 0x008000);
    EXPECT_EQ(page.OldPanel()->Color(), 0x008000);
    EXPECT_EQ(page.NewPanel()->Color(), 0x008000);
    EXPECT_EQ(EditValues(page), (std::vector<int>{0, 128, 0, 85, 255, 64}));
    // The marker runs on a circle of radius 84 around (100, 100): 84 * cos 120° is -42 and 84 *
    // sin 120° is about 73. Y grows downwards, hence clockwise.
    EXPECT_EQ(page.RingMarker(), QPoint(100 - 42, 100 + 73));  // hue 1/3: 120 degrees, clockwise
    // The square starts at (50, 50) and is 100 wide: saturation 1 lands at x = 150, lightness 0.25
    // at y = 75.
    EXPECT_EQ(page.SquareMarker(), QPoint(150, 75));
    EXPECT_EQ(page.UserColors().Count(), 32);
    EXPECT_EQ(page.size(), QSize(461, 400));
}

// The owner is already visible when the page is created, and Qt does not show such late children
// by itself, so the page has to show itself. The owner also deletes it.
TEST(ColourPage, LivesInItsOwnerAtTheOrigin) {
    QWidget owner;
    owner.resize(500, 450);
    owner.show();
    auto* page = new TTabFrameColor(&owner);
    EXPECT_EQ(page->parentWidget(), &owner);
    EXPECT_FALSE(page->isWindow());
    EXPECT_EQ(page->pos(), QPoint(0, 0));
    EXPECT_TRUE(page->isVisible());
}

// Pins the borders of both areas. The square takes x from 50 to 150 but y only from 50 to 148.
// Along the axes the ring takes distances 73 to 95 from the centre, so x = 27 (distance 73) hits
// and x = 28 (distance 72) does not. Hue is 0 at the right and grows clockwise: bottom 0.25, left
// 0.5, top 0.75.
TEST(ColourPage, ImageHitTable) {
    struct Case {
        QPoint point;
        Mode mode;
        double first, second;  // saturation and lightness, or the hue
    };
    const Case cases[] = {
        {{100, 149}, Mode::None, 0, 0},        {{100, 148}, Mode::SatLight, 0.5, 0.98},
        {{50, 50}, Mode::SatLight, 0, 0},      {{150, 148}, Mode::SatLight, 1, 0.98},
        {{49, 100}, Mode::None, 0, 0},         {{151, 100}, Mode::None, 0, 0},
        {{173, 100}, Mode::Hue, 0, 0},         {{195, 100}, Mode::Hue, 0, 0},
        {{196, 100}, Mode::None, 0, 0},        {{100, 5}, Mode::Hue, 0.75, 0},
        {{27, 100}, Mode::Hue, 0.5, 0},        {{28, 100}, Mode::None, 0, 0},
        {{100, 173}, Mode::Hue, 0.25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(TTabFrameColor::PressMode(c.point), c.mode);
        if (c.mode == Mode::SatLight) {
            EXPECT_DOUBLE_EQ(TTabFrameColor::SatLightAt(c.point).x(), c.first);
            EXPECT_DOUBLE_EQ(TTabFrameColor::SatLightAt(c.point).y(), c.second);
        }
        if (c.mode == Mode::Hue) {
            EXPECT_NEAR(TTabFrameColor::HueAt(c.point), c.first, 1e-12);
        }
    }
}

TEST(ColourPage, DraggingOnTheImage) {
    TTabFrameColor page(nullptr);
    page.ImagePressed({100, 148});
    EXPECT_EQ(page.DragMode(), Mode::SatLight);
    EXPECT_DOUBLE_EQ(page.Model().Luminance(), 0.98);
    // The mode chosen by the press stays in force while dragging, even far outside the image; x =
    // 400 is held at saturation 1 and y = -30 at lightness 0.
    page.ImageDragged({400, -30});  // beyond the square: pinned
    EXPECT_DOUBLE_EQ(page.Model().Saturation(), 1);
    EXPECT_DOUBLE_EQ(page.Model().Luminance(), 0);
    EXPECT_EQ(page.GetColor(), 0);
    page.ImageReleased();

    page.SetColor(0x0000FF);  // red
    page.ImagePressed({100, 5});
    EXPECT_EQ(page.DragMode(), Mode::Hue);
    EXPECT_DOUBLE_EQ(page.SquareHue(), 0.75);  // the square follows the ring at once
    EXPECT_EQ(page.GetColor(), int32_t(HSLToRGB(0.5, 1, 0.75)));
    // SetColor sets the old colour too, while dragging changes only the new one.
    EXPECT_EQ(page.OldPanel()->Color(), 0x0000FF);
    page.ImageReleased();

    // None of these points starts a drag: (60, 150) lies about 64 from the centre, below the
    // square but inside the ring's hole, (30, 30) and (199, 199) lie beyond radius 95, and (100,
    // 149) is one row below the square. The later move to (60, 60), inside the square, must
    // therefore do nothing.
    for (const QPoint hole : {QPoint(60, 150), QPoint(30, 30), QPoint(199, 199), QPoint(100, 149)}) {
        const int32_t before = page.GetColor();
        page.ImagePressed(hole);
        EXPECT_EQ(page.DragMode(), Mode::None);
        page.ImageDragged({60, 60});
        EXPECT_EQ(page.GetColor(), before);
    }
}

TEST(ColourPage, TypedValuesAndTheDelayedSquare) {
    TTabFrameColor page(nullptr);
    page.Edit(6)->setText(QStringLiteral("255"));  // lightness
    EXPECT_EQ(page.GetColor(), 0xFFFFFF);
    EXPECT_EQ(page.NewPanel()->Color(), 0xFFFFFF);
    EXPECT_EQ(page.Edit(1)->text(), QStringLiteral("255"));

    // The colour was white just before, and white has no hue or saturation of its own. The result
    // below still has saturation 1, so the model must keep its HSL values and not derive them
    // again from RGB.
    page.Edit(6)->setText(QStringLiteral("128"));
    page.Edit(4)->setText(QStringLiteral("0"));  // hue 0: red
    EXPECT_EQ(page.GetColor(), int32_t(HSLToRGB(128 / 255.0, 1, 0)));
    // Typing changes the colour at once but only starts the timer for the square, which still
    // shows the green hue of 1/3.
    EXPECT_NEAR(page.SquareHue(), 1.0 / 3, 1e-9);  // not yet
    EXPECT_TRUE(page.RedrawTimer()->isActive());
    WaitUntil([&] { return page.SquareHue() == 0; }, 2000);
    EXPECT_EQ(page.SquareHue(), 0);
    EXPECT_FALSE(page.RedrawTimer()->isActive());

    page.Edit(1)->setText(QStringLiteral("300"));  // red beyond the range counts as 255
    EXPECT_EQ(page.Model().Red(), 255);
    EXPECT_EQ(page.Edit(1)->text(), QStringLiteral("300"));  // the field keeps what is typed
}

// Follows one colour between the standard grid, the model and the user list. Adding looks for the
// same colour first, then for a free slot, and overwrites the focused slot only when neither
// exists.
TEST(ColourPage, GridsAndUserColours) {
    TTabFrameColor page(nullptr);
    ClickCell(page.StandardGrid(), 13);  // row 2, column 6
    EXPECT_EQ(page.GetColor(), 0xFF0000);
    EXPECT_EQ(page.OldPanel()->Color(), 0x008000);

    TColorList& users = page.UserColors();
    users.SetColors(0, 0x0000FF);
    ClickCell(page.UserGrid(), 3);  // a free cell changes nothing
    EXPECT_EQ(page.GetColor(), 0xFF0000);
    page.AddColorClick();
    EXPECT_EQ(users.Colors(1), 0xFF0000);
    EXPECT_EQ(page.UserGrid()->CurrentCell(), 1);
    ClickCell(page.UserGrid(), 0);
    EXPECT_EQ(page.GetColor(), 0x0000FF);
    page.AddColorClick();  // already there: its cell, no second copy
    EXPECT_EQ(page.UserGrid()->CurrentCell(), 0);
    EXPECT_EQ(users.UsedCount(), 2);

    // Fills all 32 slots with the colours 0 to 31. The current colour, 255, is not among them, so
    // adding it finds neither a match nor a free slot.
    for (int i = 0; i < 32; ++i) users.SetColors(i, i);
    page.UserGrid()->SetCurrentCell(20);
    page.AddColorClick();  // a full list: the focused slot
    EXPECT_EQ(users.Colors(20), 0x0000FF);
    Key(page.UserGrid(), Qt::Key_Delete);
    EXPECT_EQ(users.Colors(20), clEmptySlot);
    // Moving with the arrow key also chooses: slot 21 holds the colour 21.
    Key(page.UserGrid(), Qt::Key_Right);
    EXPECT_EQ(page.GetColor(), 21);
}

TEST(ColourPage, RingAndSquarePictures) {
    TTabFrameColor page(nullptr);
    page.Image()->grab();  // draws the ring at scale 1
    const QImage& ring = page.RingImage();
    // Radius 84 is the middle of the ring's band from 73 to 95, well away from its edges.
    EXPECT_EQ(QColor(ring.pixel(100 + 84, 100)), ColorOf(int32_t(HSLToRGB(0.5, 1, 0))));
    EXPECT_EQ(QColor(ring.pixel(100, 100 - 84)), ColorOf(int32_t(HSLToRGB(0.5, 1, 270 / 360.0))));
    EXPECT_EQ(qAlpha(ring.pixel(100, 100)), 0);  // the hole and the corners show what lies beneath
    page.show();
    const QImage shown = page.grab().toImage();
    QWidget* image = page.Image();
    // The reference colour comes from the same screenshot, three pixels left of the image, so the
    // comparison does not depend on the palette in use.
    const QColor groupBox = shown.pixelColor(image->mapTo(&page, QPoint(-3, 100)));
    for (const QPoint& p : {QPoint(100, 100), QPoint(2, 2), QPoint(197, 197)})
        EXPECT_EQ(shown.pixelColor(image->mapTo(&page, p)), groupBox) << p.x() << "," << p.y();
    const QImage& square = page.SquareImage();
    EXPECT_EQ(square.size(), QSize(50, 50));
    // The picture has half the square's resolution: column 49 of 50 is saturation 0.98, row 25 of
    // 50 is lightness 0.5.
    EXPECT_EQ(QColor(square.pixel(49, 25)), ColorOf(int32_t(HSLToRGB(0.5, 0.98, 1.0 / 3))));
    EXPECT_EQ(QColor(square.pixel(0, 0)), QColor(Qt::black));
}

// Exports the page's texts as they stand in the code and compares them key by key with the German
// resource; English only has to have some text for each key.
TEST(ColourPage, TextsInBothLanguages) {
    QTemporaryDir dir;
    TLocalizer exporter({QStringLiteral("zorbit"), QStringLiteral("/RESWRITE")});
    exporter.SetInstallQtTranslations(false);
    exporter.SetExportFileName(dir.filePath(QStringLiteral("texts.txt")));
    TTabFrameColor page(nullptr);
    LocalizeFormTexts(&page, page.SectionName(), exporter);
    exporter.WriteExportFile();
    TMyMemIniFile exported;
    exported.LoadFromFile(dir.filePath(QStringLiteral("texts.txt")).toStdString());
    TMyMemIniFile german;
    TMyMemIniFile english;
    ASSERT_TRUE(Localizer().LoadLanguageResource(0, german));
    ASSERT_TRUE(Localizer().LoadLanguageResource(1, english));
    const QString section = QStringLiteral("TTabFrameColor");
    int checked = 0;
    for (const QString& key : exported.ReadSection(section)) {
        if (key.endsWith(QLatin1String(".Text"))) continue;  // values of the fields
        ++checked;
        EXPECT_EQ(german.ReadString(section, key, {}), exported.ReadString(section, key, {})) << key.toStdString();
        EXPECT_FALSE(english.ReadString(section, key, {}).isEmpty()) << key.toStdString();
    }
    // Without the count, an empty export would skip the loop and pass.
    EXPECT_EQ(checked, 11);
    for (const char* key : {"IDS_COLORTOOLBARHINT", "IDS_RASTERWEITERE"})
        EXPECT_FALSE(english.ReadString(QStringLiteral("Default"), QString::fromLatin1(key), {}).isEmpty()) << key;

    // The page already exists, so its texts must change along with the language. The test ends
    // with language 0 set again.
    Localizer().SetLanguage(1);
    EXPECT_EQ(page.findChild<QPushButton*>(QStringLiteral("BtnColorAdd"))->text(), QStringLiteral("<< Add colour"));
    EXPECT_EQ(page.NewPanel()->Caption(), QStringLiteral("New"));
    EXPECT_EQ(TZRColorPopupForm::RowText(kBtnOtherColor), QStringLiteral("More colours..."));
    Localizer().SetLanguage(0);
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("lblS"))->text(), QStringLiteral("Sätt."));
    EXPECT_EQ(TZRColorPopupForm::RowText(kBtnNoColor), QStringLiteral("- ohne -"));
}
