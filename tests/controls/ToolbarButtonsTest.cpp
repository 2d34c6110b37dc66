/*
 * Tests the two toolbar buttons that open a menu, one for the grid step and one for the pen width,
 * inside a real host window. Clicks and keys go through the system input helpers, so opening,
 * choosing, closing and keyboard focus are checked together. Both buttons store millimetres,
 * whatever unit they display; inches affect the captions and the steps on offer. Texts are
 * compared literally, including the decimal comma or point of the program's language.
 */
#include "PopupTesting.h"

#include "controls/DropMenu.h"
#include "controls/ZRPenWidthButton.h"
#include "controls/ZRRastenButton2.h"
#include "support/ProgramLanguage.h"

#include <vector>

namespace {

QStringList Captions(const TDropMenu& menu) {
    QStringList captions;
    for (int i = 0; i < menu.Count(); ++i) captions << menu.Caption(i);
    return captions;
}

// Rows of the column that are darker than the button face.
int DarkRows(const QImage& image, int x) {
    // Counts rows with a grey value below 100, so a mid-grey line of 0x80 (128) is not counted.
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) rows += qGray(image.pixel(x, y)) < 100;
    return rows;
}

// Places both buttons in the host window under the German locale. SetUp calls the base version
// first, so the locale is in place before the window is shown.
class ToolbarButtons : public GermanLocale {
protected:
    void SetUp() override {
        GermanLocale::SetUp();
        window.layout->addWidget(grid, 0, Qt::AlignTop);
        window.layout->addWidget(pen, 0, Qt::AlignTop);
        window.Show();
    }
    void Click(QWidget* w, const QPoint& local) { SystemClick(w->mapToGlobal(local)); }
    QPoint ItemPoint(TDropMenu* menu, int index) { return menu->mapToGlobal(menu->ItemRect(index).center()); }

    // Must stay the first member: the buttons below take its address as their parent while the
    // fixture is being constructed, and the window deletes them.
    PopupHostWindow window;
    TZRRastenButton2* grid = new TZRRastenButton2(&window);
    TZRPenWidthButton* pen = new TZRPenWidthButton(&window);
};

}  // namespace

TEST_F(ToolbarButtons, GridStepCaptionsAndItemsInMillimetresAndInches) {
    EXPECT_EQ(grid->GitterWeite(), 1.0);
    EXPECT_EQ(grid->CaptionText(), QStringLiteral("1,0 mm"));
    grid->BuildMenu();  // as every drop-down does
    EXPECT_EQ(Captions(*grid->Menu()), (QStringList{"0,1 mm", "0,2 mm", "0,5 mm", "1,0 mm", "2,0 mm", "5,0 mm"}));
    grid->SetShowInch(true);  // at exactly 1 mm the step becomes 0.05"
    EXPECT_DOUBLE_EQ(grid->GitterWeite(), 1.27);
    EXPECT_EQ(grid->CaptionText(), QStringLiteral("0,050\""));
    EXPECT_EQ(Captions(*grid->Menu()),
              (QStringList{"0,005\" ", "0,010\" ", "0,020\" ", "0,050\" ", "0,100\" ", "0,200\" "}));
    grid->SetShowInch(false);
    grid->SetGitterWeite(2.0);
    grid->SetShowInch(true);  // any other step stays
    EXPECT_EQ(grid->GitterWeite(), 2.0);
    // 2 / 25.4 is 0.0787, shown with three decimals; only the caption is rounded, the stored step
    // is still 2 mm.
    EXPECT_EQ(grid->CaptionText(), QStringLiteral("0,079\""));
    // Without a locale of its own the button writes as the program's language
    // does, whatever the system's locale.
    ScopedProgramLanguage english(kEnglish, QLocale(QLocale::German, QLocale::Germany));
    grid->SetShowInch(false);
    EXPECT_EQ(grid->CaptionText(), QStringLiteral("2.0 mm"));
}

TEST_F(ToolbarButtons, GridStepMenuChoosesAndAsksForOtherSteps) {
    std::vector<double> changes;
    grid->OnGWChange = [&](double v) { changes.push_back(v); };
    Click(grid, {10, 10});
    TDropMenu* menu = grid->Menu();
    ASSERT_TRUE(menu->IsOpen());
    EXPECT_EQ(menu->Count(), 6);  // no "weitere..." without a handler
    EXPECT_EQ(menu->geometry().topLeft(), grid->mapToGlobal(QPoint(0, grid->height())));
    // The menu takes the keys without taking the focus, which stays in the document.
    EXPECT_EQ(QApplication::focusWidget(), window.document);
    SystemClick(ItemPoint(menu, 4));
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(changes, std::vector<double>{2.0});

    grid->SetShowInch(true);
    Click(grid, {10, 10});
    // Nothing is selected when the menu opens, so the third press reaches the third step, 0.020",
    // which is 0.02 * 25.4 = 0.508 mm.
    SystemKey(Qt::Key_Down);
    SystemKey(Qt::Key_Down);
    SystemKey(Qt::Key_Down);
    SystemKey(Qt::Key_Return);  // 0.02"
    EXPECT_DOUBLE_EQ(grid->GitterWeite(), 0.508);
    EXPECT_DOUBLE_EQ(changes.back(), 0.508);

    double offered = 0;
    // The value is passed by reference in both directions: it arrives as -1, and whatever the
    // handler leaves there becomes the step unless it is still -1.
    grid->OnGitterDlg = [&](double& v) {
        offered = v;
        v = 0.75;
    };
    Click(grid, {10, 10});
    ASSERT_EQ(menu->Count(), 7);
    EXPECT_EQ(menu->Caption(6), QStringLiteral("weitere..."));
    SystemClick(ItemPoint(menu, 6));
    EXPECT_EQ(offered, -1);
    EXPECT_EQ(grid->GitterWeite(), 0.75);
    grid->OnGitterDlg = [](double&) {};  // left at -1: nothing changes
    grid->ItemChosen(TZRRastenButton2::kDialogTag);
    EXPECT_EQ(grid->GitterWeite(), 0.75);
    // The three changes are 2.0, 0.508 and 0.75. Neither the switch to inches nor the dialog left
    // at -1 was reported.
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(ToolbarButtons, PenWidthRoundingAndTexts) {
    // Widths are rounded to hundredths, with halves going to the even digit: 0.125 becomes 0.12
    // but 0.135 becomes 0.14.
    const std::pair<double, double> rounding[] = {{0.126, 0.13}, {0.125, 0.12}, {0.135, 0.14}, {3.5, 3.5}, {0, 0}};
    for (auto [set, stored] : rounding) {
        pen->SetPenWidth(set);
        EXPECT_DOUBLE_EQ(pen->PenWidth(), stored) << set;
    }
    pen->SetPenWidth(0.18);
    EXPECT_EQ(pen->ValueText(), QStringLiteral("0,18"));
    EXPECT_EQ(pen->ItemCaption(1), QStringLiteral("0,18 mm"));
    EXPECT_EQ(pen->ItemCaption(6), QStringLiteral("1 mm"));
    // The sample line is 2.5 pixels per millimetre, rounded: 3.5 * 2.5 = 8.75 gives 9.
    EXPECT_EQ(TZRPenWidthButton::SampleLineWidth(3.5), 9);
    EXPECT_EQ(TZRPenWidthButton::SampleLineWidth(0.5), 1);  // 1.25
    EXPECT_EQ(TZRPenWidthButton::SampleLineWidth(0.1), 0);  // 0.25: the thinnest line
}

TEST(PenWidthTables, InchValuesOfTheStandardWidths) {
    // The step of the rounding grows with the width. 0.35 mm is 0.0138" and goes to 0.015 in steps
    // of 0.005; 3.5 mm is 0.138" and goes to 0.15 in steps of 0.05; 40 mm is 1.575" and goes to
    // 1.6 in steps of 0.1.
    const std::pair<double, double> inches[] = {
        {0.1, 0.1 / 25.4}, {0.25, 0.25 / 25.4},  // below 0.01": as they are
        {0.35, 0.015}, {0.7, 0.03}, {2.0, 0.08},  // multiples of 0.005
        {3.5, 0.15}, {5.0, 0.2},                   // multiples of 0.05
        {25.4, 1.0}, {40.0, 1.6},                  // multiples of 0.1
    };
    for (auto [mm, inch] : inches) EXPECT_NEAR(TZRPenWidthButton::InchValue(mm), inch, 1e-12) << mm;
    TZRPenWidthButton pen;
    pen.SetShowInch(true);
    {
        ScopedProgramLanguage english(kEnglish);
        EXPECT_EQ(pen.ItemCaption(0), QStringLiteral("0.004\""));
        EXPECT_EQ(pen.ItemCaption(9), QStringLiteral("0.150\""));
        pen.SetPenWidth(1.0);
        // The button's own value is converted exactly, 1 / 25.4 = 0.039, and not rounded to a step
        // as the menu items are.
        EXPECT_EQ(pen.ValueText(), QStringLiteral("0.039\""));
    }
    // German under a C locale, as under LANG=C.UTF-8.
    ScopedProgramLanguage german(kGerman);
    // The pen was not touched since the last check, so the text is formed with the language in
    // force when it is read.
    EXPECT_EQ(pen.ValueText(), QStringLiteral("0,039\""));
    pen.SetShowInch(false);
    pen.SetPenWidth(0.35);
    EXPECT_EQ(pen.ValueText(), QStringLiteral("0,35"));
}

TEST_F(ToolbarButtons, PenWidthMenuAndValuePart) {
    std::vector<double> changes;
    pen->OnPenWidthChange = [&](double w) { changes.push_back(w); };
    // x = 50 lies on the part that opens the menu, x = 20 further down on the part that shows the
    // value.
    SystemClick(pen->mapToGlobal(QPoint(50, 10)), Qt::RightButton);  // only the left button opens the menu
    EXPECT_FALSE(pen->Menu()->IsOpen());
    Click(pen, {50, 10});
    ASSERT_TRUE(pen->Menu()->IsOpen());
    EXPECT_EQ(Captions(*pen->Menu()), (QStringList{"0,1 mm", "0,18 mm", "0,25 mm", "0,35 mm", "0,5 mm", "0,7 mm",
                                                   "1 mm", "1,5 mm", "2 mm", "3,5 mm", "5 mm"}));
    SystemClick(ItemPoint(pen->Menu(), 9));
    EXPECT_EQ(pen->PenWidth(), 3.5);
    EXPECT_EQ(pen->ValueText(), QStringLiteral("3,5"));
    // The sample is as thick as SampleLineWidth says for 3.5 mm: 9 rows.
    EXPECT_EQ(DarkRows(pen->grab().toImage(), 5), 9);
    Click(pen, {20, 10});  // the value part applies the width again
    // Two equal entries: the choice from the menu, then the click on the value, which reports even
    // though the width is unchanged.
    EXPECT_EQ(changes, (std::vector<double>{3.5, 3.5}));

    pen->SetPenWidth(0);
    const QImage none = pen->grab().toImage();
    EXPECT_EQ(none.pixelColor(5, 11), QColor(0x80, 0x80, 0x80));  // the grey line
    EXPECT_EQ(DarkRows(none, 9), 2);                               // crossed by the first mark

    pen->setGeometry(0, 0, 100, 40);
    // The button keeps its fixed size whatever geometry it is given.
    EXPECT_EQ(pen->size(), QSize(58, 22));
}

TEST_F(ToolbarButtons, MenusCloseLikeOtherPopups) {
    Click(pen, {50, 10});
    ASSERT_TRUE(pen->Menu()->IsOpen());
    // The click that closes the menu is not swallowed; the other button receives it as well.
    SystemClick(window.GlobalCentre(window.other));
    EXPECT_FALSE(pen->Menu()->IsOpen());
    EXPECT_EQ(window.otherClicks, 1);
    Click(grid, {10, 10});
    SystemKey(Qt::Key_Escape);
    EXPECT_FALSE(grid->Menu()->IsOpen());
    Click(grid, {10, 10});
    // The second press finds the menu open and must not open it again after closing it. No item
    // was chosen, so the step is still 1 mm.
    Click(grid, {10, 10});  // a press on its own button only closes it
    EXPECT_FALSE(grid->Menu()->IsOpen());
    EXPECT_EQ(grid->GitterWeite(), 1.0);
}
