/*
 * Checks the colour button and its drop-down palette in two stages. The first tests take the
 * geometry alone: the rows a style and a number of user colours lead to, the cell found at a
 * point, and the palette's place near the screen edges. The fixture tests then put the button in a
 * window, send system-level mouse and key input, and read the reported events, the button's colour
 * and its pixels. User colours live in one shared list that the palette takes up, so tests set it
 * before opening and empty it afterwards.
 */
#include "PopupTesting.h"

#include "controls/ColorList.h"
#include "controls/ZRColorPopupButton.h"

#include <vector>

namespace {

// The shared user colours hold the first n standard colours.
void SetUserColors(int n) {
    // The list is filled from the end of the table: entry i gets kStandardColors[39 - i], so entry
    // 0 is element 39 and entry 8, the ninth, is element 31. n must not exceed 40, or the index
    // would fall below 0.
    TColorList& colors = GetCustomColorList();
    colors.Clear();
    for (int i = 0; i < n; ++i) colors.SetColors(i, kStandardColors[size_t(39 - i)]);
}

// The two callbacks write into one list, so a test sees which of them was called, how often and in
// what order.
class ColorPopupButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUserColors(0);
        button = new TZRColorPopupButton(&window);
        window.layout->addWidget(button, 0, Qt::AlignTop);
        button->OnColorChange = [this](int32_t c) { events.push_back("colour " + std::to_string(c)); };
        button->OnMenuButtonClick = [this](int i) { events.push_back("menu " + std::to_string(i)); };
        window.Show();
    }
    // The list outlives the test, and leftover colours would make later palettes taller.
    void TearDown() override { SetUserColors(0); }

    QPoint Global(const QPoint& local) const { return button->mapToGlobal(local); }
    QPoint PalettePoint(const QPoint& local) const { return button->Palette()->mapToGlobal(local); }
    // Works only for styles with an arrow part; in cbsColor that part is empty. A failed assertion
    // ends this helper but not the test that called it.
    void OpenByArrow() {
        SystemClick(Global(button->ArrowPart().center()));
        ASSERT_TRUE(button->PaletteOpen());
    }

    PopupHostWindow window;
    TZRColorPopupButton* button = nullptr;
    std::vector<std::string> events;
};

}  // namespace

TEST(ColorPaletteLayout, RowsByStyleAndUserColours) {
    struct Case {
        TColorButtonStyle style;
        int users;
        bool noColor, gradient;
        int userRows, otherTop, height;
    };
    // User colours stand eight to a row of 18 pixels, so 8 need one row and 9 need two; a 12 pixel
    // gap comes with them. For cbsPen with 9 the other-colour row starts at 129 + 36 + 12 = 177,
    // and the height is 177 + 22 + 5 = 204. The no-colour and gradient rows add 22 each where the
    // style has them.
    const Case cases[] = {
        {cbsBrush, 0, true, true, 0, 129, 178}, {cbsPen, 0, true, false, 0, 129, 156},
        {cbsFont, 0, false, false, 0, 107, 134}, {cbsColor, 0, false, false, 0, 107, 134},
        {cbsColor, 1, false, false, 1, 137, 164}, {cbsPen, 8, true, false, 1, 159, 186},
        {cbsPen, 9, true, false, 2, 177, 204},   {cbsBrush, 32, true, true, 4, 213, 262},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.style) << " " << c.users);
        const TColorPaletteLayout l = TColorPaletteLayout::For(c.style, c.users);
        EXPECT_EQ(!l.noColor.isEmpty(), c.noColor);
        EXPECT_EQ(!l.gradient.isEmpty(), c.gradient);
        EXPECT_EQ(l.user.height(), 18 * c.userRows);
        EXPECT_EQ(l.separators[1] >= 0, c.userRows > 0);  // no second separator without user colours
        EXPECT_EQ(l.otherColor, QRect(5, c.otherTop, 144, 22));
        EXPECT_EQ(l.height, c.height);
    }
}

TEST(ColorPaletteLayout, HitsOfCellsAndRows) {
    // Nine is the smallest number that begins a second row, which leaves empty places behind the
    // ninth colour to test.
    SetUserColors(9);
    TZRColorPopupButton button;
    button.SetColorButtonStyle(cbsBrush);
    const TZRColorPopupForm& palette = *button.Palette();
    // The points below are fixed numbers that fit only this layout, so the test stops if it
    // differs.
    ASSERT_EQ(palette.Layout().user, QRect(5, 129, 144, 36));
    struct Case {
        QPoint point;
        int item;
        int32_t color;
        QRect frame;
    };
    const int cell = TZRColorPopupForm::kCellItem;
    const int nothing = TZRColorPopupForm::kNothing;
    // Cells are 18 pixels square and start at 5, 27. Point 23, 116 gives column (23 - 5) / 18 = 1
    // and row (116 - 27) / 18 = 4 counted from 0, so its frame starts at 23, 99. The points at 148
    // and 149 test the last pixel inside the grid and the first beyond it.
    const Case cases[] = {
        {{5, 27}, cell, 0x000000, {5, 27, 18, 18}},
        {{148, 44}, cell, 0x333333, {131, 27, 18, 18}},
        {{23, 116}, cell, 0x99CCFF, {23, 99, 18, 18}},  // row 5, column 2
        {{5, 129}, cell, kStandardColors[39], {5, 129, 18, 18}},
        {{5, 147}, cell, kStandardColors[31], {5, 147, 18, 18}},  // the ninth user colour
        {{23, 147}, nothing, 0, {}},                            // no tenth
        {{70, 10}, kBtnNoColor, 0, {5, 5, 144, 22}},
        {{70, 180}, kBtnOtherColor, 0, {5, 177, 144, 22}},
        {{70, 200}, kBtnGradient, 0, {5, 199, 144, 22}},
        {{70, 122}, nothing, 0, {}},  // separator
        {{2, 50}, nothing, 0, {}},    // margin
        {{149, 50}, nothing, 0, {}},
    };
    for (const Case& c : cases) {
        const TZRColorPopupForm::Hit hit = palette.HitAt(c.point);
        EXPECT_EQ(hit.item, c.item) << c.point.x() << "," << c.point.y();
        // Only cells carry a colour; command rows are told apart by their item alone.
        if (c.item == cell) {
            EXPECT_EQ(hit.color, c.color) << c.point.x() << "," << c.point.y();
        }
        if (c.item != nothing) {
            EXPECT_EQ(hit.frame, c.frame) << c.point.x() << "," << c.point.y();
        }
    }
    // This test has no fixture to empty the shared list for it.
    SetUserColors(0);
}

TEST(ColorPaletteLayout, PlacementAtTheScreenEdges) {
    const QRect screen(0, 0, 1000, 800);
    const QSize size(154, 178);
    struct Case {
        QRect button;
        QPoint at;
    };
    // Below the button needs y + 22 + 178 to stay within 800: 600 just fits, 700 does not and goes
    // above to 700 - 178 = 522. Too far right, the palette ends 2 pixels before the button's right
    // edge: 900 + 36 - 154 - 2 = 780.
    const Case cases[] = {
        {{100, 100, 36, 22}, {100, 122}},  // below, left-aligned
        {{100, 700, 36, 22}, {100, 522}},  // above
        {{900, 100, 36, 22}, {780, 122}},  // right-aligned, 2 pixels in
        {{900, 700, 36, 22}, {780, 522}},
        {{100, 600, 36, 22}, {100, 622}},  // exactly fits
    };
    for (const Case& c : cases) EXPECT_EQ(TPopupCapture::PlaceBelow(c.button, size, screen), c.at) << c.button.x();
}

TEST_F(ColorPopupButtonTest, ACellSetsAndReportsTheColour) {
    button->SetColorButtonStyle(cbsPen);
    OpenByArrow();
    TZRColorPopupForm* palette = button->Palette();
    EXPECT_EQ(palette->geometry().topLeft(), Global(QPoint(0, 22)));
    // Opening the palette leaves the keyboard focus in the document, so typing can go on there.
    EXPECT_EQ(QApplication::focusWidget(), window.document);
    SystemMove(PalettePoint({70, 40}));
    EXPECT_EQ(palette->Tracked().item, TZRColorPopupForm::kCellItem);
    // 14 is the centre of the first column, and five more columns lead to the sixth; the y value
    // is the centre of the second row.
    SystemClick(PalettePoint({14 + 18 * 5, 27 + 18 + 9}));  // row 2, column 6: FF0000
    EXPECT_FALSE(button->PaletteOpen());
    EXPECT_EQ(button->Color(), 0xFF0000);
    EXPECT_EQ(events, (std::vector<std::string>{"colour 16711680"}));
    // The low byte of a colour is red, so 0xFF0000, or 16711680 as reported, is painted blue.
    EXPECT_EQ(PixelOf(button, {10, 10}), QColor(0, 0, 255));

    // The swatch applies the colour again; the arrow part does not.
    SystemClick(Global({10, 10}));
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(events.back(), "colour 16711680");
}

TEST_F(ColorPopupButtonTest, CommandRowsReportTheirCodes) {
    struct Case {
        TColorButtonStyle style;
        int item;
        int32_t colorAfter;
    };
    const Case cases[] = {{cbsPen, kBtnNoColor, clNoColor}, {cbsBrush, kBtnNoColor, clNoColor},
                          {cbsBrush, kBtnOtherColor, 0x123456}, {cbsBrush, kBtnGradient, 0x123456},
                          {cbsFont, kBtnOtherColor, 0x123456}};
    for (const Case& c : cases) {
        // Emptied before SetColor, so the single event expected below also proves that a colour
        // set by the program is not reported.
        events.clear();
        button->SetColorButtonStyle(c.style);
        button->SetColor(0x123456);
        OpenByArrow();
        const TColorPaletteLayout& l = button->Palette()->Layout();
        const QRect row = c.item == kBtnNoColor ? l.noColor : c.item == kBtnGradient ? l.gradient : l.otherColor;
        SystemClick(PalettePoint(row.center()));
        // Choosing no colour changes the button's colour but is reported only as a menu event; the
        // other two commands leave the colour as it was.
        EXPECT_EQ(events, (std::vector<std::string>{"menu " + std::to_string(c.item)}));
        EXPECT_EQ(button->Color(), c.colorAfter);
    }
    // The crossed swatch of no colour.
    EXPECT_EQ(button->Color(), 0x123456);
    button->SetColor(clNoColor);
    EXPECT_EQ(PixelOf(button, {11, 7}), QColor(Qt::white));
}

TEST_F(ColorPopupButtonTest, PlainColourStyleOpensFromAnywhereWithoutNoColourAndGradient) {
    button->SetColorButtonStyle(cbsColor);
    EXPECT_TRUE(button->ArrowPart().isEmpty());
    // There is no arrow part in this style, so a point that would be on the swatch in other styles
    // opens the palette.
    SystemClick(Global({4, 4}));
    ASSERT_TRUE(button->PaletteOpen());
    const TColorPaletteLayout& l = button->Palette()->Layout();
    EXPECT_TRUE(l.noColor.isEmpty());
    EXPECT_TRUE(l.gradient.isEmpty());
    EXPECT_EQ(button->Palette()->height(), 134);
    // A release on the margin closes without a choice.
    SystemClick(PalettePoint({2, 2}));
    EXPECT_FALSE(button->PaletteOpen());
    EXPECT_TRUE(events.empty());
}

TEST_F(ColorPopupButtonTest, PressesOutsideCloseAndStillReachTheirTarget) {
    OpenByArrow();
    SystemClick(window.GlobalCentre(window.other));
    EXPECT_FALSE(button->PaletteOpen());
    // The click that closed the palette was not swallowed: the other widget counted it.
    EXPECT_EQ(window.otherClicks, 1);
    // A press on the button itself only closes the palette.
    OpenByArrow();
    // The press must not close the palette and open it again at once.
    SystemClick(Global(button->ArrowPart().center()));
    EXPECT_FALSE(button->PaletteOpen());
    OpenByArrow();
    SystemKey(Qt::Key_Escape);
    EXPECT_FALSE(button->PaletteOpen());
    EXPECT_EQ(QApplication::focusWidget(), window.document);
    OpenByArrow();
    window.hide();  // the palette does not stay behind its window
    EXPECT_FALSE(button->PaletteOpen());
    EXPECT_FALSE(button->Palette()->isVisible());
}

TEST_F(ColorPopupButtonTest, UserColoursAppearAfterTheStandardOnesAndSizeStaysFixed) {
    SetUserColors(9);
    OpenByArrow();
    // 178 is the height with both command rows and no user colours, to which two user rows and
    // their gap are added.
    EXPECT_EQ(button->Palette()->height(), 178 + 36 + 12);
    // The first cell of the second user row, which is the ninth colour.
    SystemClick(PalettePoint({14, 129 + 18 + 9}));
    EXPECT_EQ(button->Color(), kStandardColors[31]);
    // The button keeps its fixed size whatever it is asked for.
    button->resize(100, 40);
    EXPECT_EQ(button->size(), QSize(36, 22));
    button->setEnabled(false);
    SystemClick(Global(button->ArrowPart().center()));
    EXPECT_FALSE(button->PaletteOpen());
}

TEST_F(ColorPopupButtonTest, ADisabledButtonLooksFaintWhateverItsColour) {
    // Takes the lowest grey value of the painted button; a single dark pixel is enough to bring it
    // down.
    const auto darkest = [this] {
        const QImage shown = button->grab().toImage();
        int least = 255;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) least = std::min(least, qGray(shown.pixel(x, y)));
        return least;
    };
    // Black is the hardest colour to fade: a swatch still painted at full strength would give 0.
    button->SetColor(0);
    for (const TColorButtonStyle style : {cbsPen, cbsBrush, cbsFont, cbsColor}) {
        SCOPED_TRACE(int(style));
        button->SetColorButtonStyle(style);
        button->setEnabled(true);
        // The enabled button has to be dark first, otherwise the faint result below would prove
        // nothing about disabling.
        EXPECT_LT(darkest(), 60);
        button->setEnabled(false);
        EXPECT_GT(darkest(), 170);
    }
}
