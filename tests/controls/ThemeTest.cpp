// The theme services and the theme manager.

#include "controls/ZRPenWidthButton.h"
#include "controls/ZRThemeManager.h"
#include "foundation/ZRRegIniFile.h"
#include "foundation/widgets/ZRThemeServices.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtGui/QEnterEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

// Gives each test its own settings file in a temporary directory and starts it with themes off, so
// that neither the user's settings nor an earlier test decides the result.
class ThemeTest : public ::testing::Test {
protected:
    // The settings file has to be switched before SetThemesOn, which writes to the current
    // settings.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        UseSettingsFile(dir_.filePath(QStringLiteral("registry.dat")));
        styleName_ = QApplication::style()->name();
        SetThemesOn(false);
    }
    // Turns themes off, restores the style by name and then runs the event loop, so that work
    // queued by the style change is done before the next test begins.
    void TearDown() override {
        SetThemesOn(false);
        QApplication::setStyle(styleName_);
        QCoreApplication::processEvents();
    }

    // The stored setting and the flags take effect with UpdateThemes, so that call comes last. All
    // three flags are set again each time, which undoes a test that narrowed them.
    static void SetThemesOn(bool on) {
        Settings().WriteBool(TZRThemeServices::kSettingsSection, TZRThemeServices::kSettingsKey, on);
        ThemeServices().SetAppProperties(kAllowNonClient | kAllowControls | kAllowWebContent);
        ThemeServices().UpdateThemes();
    }

private:
    QTemporaryDir dir_;
    // The name is kept and not the pointer, because QApplication owns its style and may delete the
    // old one when a new one is set.
    QString styleName_;
};

// The top-left pixel of a pen-width button, with and without the mouse over it.
std::pair<QRgb, QRgb> CornerPixels(TZRPenWidthButton& button) {
    // The leave event comes first because an earlier call ends with the mouse over the button;
    // without it the second call would compare two hovered pictures.
    QEvent left(QEvent::Leave);
    QApplication::sendEvent(&button, &left);
    const QRgb plain = button.grab().toImage().pixel(0, 0);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&button, &enter);
    const QRgb hovered = button.grab().toImage().pixel(0, 0);
    return {plain, hovered};
}

}  // namespace

// A detail value counts through the states of all parts in turn. For buttons, part 3 begins at 15,
// so 26 is state 26 - 15 + 1 = 12, and 27 opens part 4 with state 1. The rows that expect part 0
// have the detail plus 1 as their state: button 30 gives 0/31, status 1 gives 0/2.
TEST(ThemeServices, DetailValuesMapToPartsAndStates) {
    struct Case {
        TThemedElement element;
        int detail;
        int part;
        int state;
    };
    const Case cases[] = {
        {TThemedElement::teButton, 2, 1, 1},    {TThemedElement::teButton, 6, 1, 5},
        {TThemedElement::teButton, 15, 3, 1},   {TThemedElement::teButton, 19, 3, 5},
        {TThemedElement::teButton, 26, 3, 12},  {TThemedElement::teButton, 27, 4, 1},
        {TThemedElement::teButton, 28, 4, 2},   {TThemedElement::teButton, 29, 5, 1},
        {TThemedElement::teButton, 30, 0, 31},  {TThemedElement::teEdit, 2, 1, 1},
        {TThemedElement::teEdit, 9, 2, 1},      {TThemedElement::teTab, 43, 10, 1},
        {TThemedElement::teTab, 41, 8, 5},      {TThemedElement::teTrackBar, 34, 9, 1},
        {TThemedElement::teStatus, 1, 0, 2},    {TThemedElement::teToolBar, 37, 6, 6},
        {TThemedElement::teRebar, 17, 5, 4},    {TThemedElement::teWindow, 5, 0, 6},
    };
    for (const Case& c : cases) {
        const TThemedElementDetails d = TZRThemeServices::GetElementDetails(c.element, c.detail);
        EXPECT_EQ(d, (TThemedElementDetails{c.element, c.part, c.state}))
            << TZRThemeServices::ElementClassName(c.element) << " " << c.detail << " -> " << d.Part << "/" << d.State;
    }
}

// Separates three questions: whether themes are available, whether they are in use, and whether
// controls may be drawn with them. GetThemesEnabled needs both the setting and kAllowControls, and
// GetTheme returns null while it is false.
TEST_F(ThemeTest, ThemedDrawingFollowsTheSettingAndTheAllowFlags) {
    TZRThemeServices& services = ThemeServices();
    EXPECT_TRUE(services.ThemesAvailable());
    EXPECT_FALSE(services.GetThemesEnabled());
    EXPECT_EQ(services.GetTheme(TThemedElement::teButton), nullptr);

    SetThemesOn(true);
    EXPECT_TRUE(services.GetThemesEnabled());
    // There is no separate theme object; the handle is the application's current style.
    EXPECT_EQ(services.GetTheme(TThemedElement::teButton), QApplication::style());
    // Themes in use but not for controls.
    services.SetAppProperties(kAllowNonClient);
    services.UpdateThemes();
    EXPECT_TRUE(services.ThemesInUse());
    EXPECT_FALSE(services.GetThemesEnabled());
}

TEST_F(ThemeTest, AStyleChangeIsOneThemeChangeAndReachesTheHoverFrames) {
    QWidget window;
    auto* button = new TZRPenWidthButton(&window);
    window.resize(100, 40);
    window.show();
    int changes = 0;
    // The services outlive this test and the lambda refers to a local variable, so the handler has
    // to be removed before the end.
    ThemeServices().OnThemeChange = [&] { ++changes; };

    // Classic: the mouse over the button raises a frame.
    const auto [plain, hovered] = CornerPixels(*button);
    EXPECT_NE(plain, hovered);

    // Written directly, without UpdateThemes, so that it is the style change that makes the
    // services read the setting again.
    Settings().WriteBool(TZRThemeServices::kSettingsSection, TZRThemeServices::kSettingsKey, true);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Runs the queued events before counting, so that a second notification still waiting in the
    // queue would be noticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(ThemeServices().GetThemesEnabled());
    // Themed: the style's look, no frame of the button's own.
    const auto [themedPlain, themedHovered] = CornerPixels(*button);
    EXPECT_EQ(themedPlain, themedHovered);
    EXPECT_EQ(QColor(themedPlain), window.palette().color(QPalette::Window));
    // TearDown changes the theme and the style again; a handler left in place would then write to
    // a counter that no longer exists.
    ThemeServices().OnThemeChange = nullptr;
}

// Red marks pixels nobody has painted. An edit field covers its whole area, so the call returns 0
// and leaves the red; a button lets its parent show through, so the call returns 1 and paints the
// parent's background colour.
TEST_F(ThemeTest, ParentBackgroundOnlyUnderTransparentParts) {
    QWidget parent;
    QWidget child(&parent);
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    const TThemedElementDetails edit = TZRThemeServices::GetElementDetails(TThemedElement::teEdit, 2);
    EXPECT_EQ(ThemeServices().DrawParentBackground(child, painter, &edit, true, image.rect()), 0);
    EXPECT_EQ(image.pixel(5, 5), QColor(Qt::red).rgb());
    const TThemedElementDetails button = TZRThemeServices::GetElementDetails(TThemedElement::teButton, 2);
    EXPECT_EQ(ThemeServices().DrawParentBackground(child, painter, &button, true, image.rect()), 1);
    painter.end();
    EXPECT_EQ(QColor(image.pixel(5, 5)), parent.palette().color(parent.backgroundRole()));
}

// Only one manager works at a time. The second shares the first one's options and ignores update
// calls until the first is destroyed.
TEST_F(ThemeTest, ASecondManagerIsPassiveAndTakesOverWhenTheFirstGoes) {
    auto first = std::make_unique<TZRThemeManager>();
    first->SetOptions(TZRThemeManager::TThemeOptions::fromInt(TZRThemeManager::kDefaultOptions) & ~TZRThemeManager::toSubclassPanel);
    TZRThemeManager second;
    EXPECT_TRUE(first->IsActive());
    EXPECT_FALSE(second.IsActive());
    EXPECT_EQ(second.Options(), first->Options());

    QWidget window;
    auto* panel = new QFrame(&window);
    auto* inside = new QPushButton(QStringLiteral("OK"), panel);
    auto* check = new QCheckBox(&window);
    second.UpdateThemedControls(&window);  // passive: nothing
    EXPECT_EQ(second.SubclassedCount(), 0);
    window.show();  // the active manager takes every shown window
    EXPECT_TRUE(first->IsSubclassed(&window));
    EXPECT_TRUE(first->IsSubclassed(inside));
    EXPECT_TRUE(first->IsSubclassed(check));
    // An excluded panel does not hide its contents: the button inside it is watched all the same.
    EXPECT_FALSE(first->IsSubclassed(panel));  // panels are off

    // Destroying the active manager hands over at once, with no event loop in between. The second
    // takes the windows already open and keeps the panel option switched off.
    first.reset();
    EXPECT_TRUE(second.IsActive());
    EXPECT_TRUE(second.IsSubclassed(inside));
    EXPECT_FALSE(second.IsSubclassed(panel));
}

// Controls put later into panels of a watched window, at any depth and also
// below a control that is not watched itself, are watched; moved out of
// their panel, they are let go.
TEST_F(ThemeTest, ControlsAddedLaterDeepInAWindowAreWatched) {
    TZRThemeManager manager;
    QWidget window;
    auto* panel = new QFrame(&window);
    auto* unwatched = new QWidget(panel);
    // This property exempts the control itself but not what lies below it, as the group box
    // further down shows.
    unwatched->setProperty("ZRNoTheming", true);
    manager.UpdateThemedControls(&window);
    ASSERT_TRUE(manager.IsSubclassed(panel));
    ASSERT_FALSE(manager.IsSubclassed(unwatched));

    auto* inPanel = new QPushButton(QStringLiteral("Ära"), panel);
    auto* group = new QGroupBox(QStringLiteral("Γράμματα"), unwatched);  // with a child of its own
    auto* inGroup = new QCheckBox(QStringLiteral("Żółw"), group);
    // New controls are expected to be watched only after the queued events have been delivered.
    // Moving a control out, below, must count immediately.
    QCoreApplication::sendPostedEvents();
    // The casts give the list a single element type, without which the loop could not deduce it.
    for (const QWidget* control : {static_cast<const QWidget*>(inPanel), static_cast<const QWidget*>(group),
                                   static_cast<const QWidget*>(inGroup)})
        EXPECT_TRUE(manager.IsSubclassed(control)) << control->metaObject()->className();

    QWidget elsewhere;
    inPanel->setParent(&elsewhere);
    EXPECT_FALSE(manager.IsSubclassed(inPanel));
}

TEST_F(ThemeTest, WatchedControlsAreSeenFirstUntilRestored) {
    TZRThemeManager manager;
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("OK"), &window);
    // The value of the property decides, not its presence: with false the button is watched as
    // usual.
    button->setProperty("ZRNoTheming", false);
    auto* refusing = new QPushButton(QStringLiteral("No"), &window);
    refusing->setProperty("ZRNoTheming", true);
    int seen = 0;
    // Sees events before the control does; setting handled keeps the event from reaching it.
    manager.OnControlMessage = [&](TZRThemeManager*, QWidget* control, QEvent* event, bool& handled) {
        if (control == button && event->type() == QEvent::MouseButtonPress) {
            ++seen;
            handled = true;  // swallowed: the button is never pressed
        }
    };
    // Throws on every event it is given. Nothing in the test catches this, so the manager must
    // contain the exception for the remaining checks to be reached.
    manager.AddListener(&window, [](QWidget*, QEvent*) -> bool { throw std::runtime_error("listener"); });
    manager.UpdateThemedControls(&window);
    EXPECT_FALSE(manager.IsSubclassed(refusing));
    // A control put into the window later is watched too.
    auto* later = new QPushButton(QStringLiteral("Later"), &window);
    QCoreApplication::sendPostedEvents();
    window.show();
    EXPECT_TRUE(manager.IsSubclassed(later));

    // Deleted or moved out, a control is let go.
    delete later;
    auto* moved = new QPushButton(QStringLiteral("Moved"), &window);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(manager.IsSubclassed(moved));
    {
        // The move makes this widget the new owner, so the button is deleted with it at the end of
        // the block.
        QWidget elsewhere;
        moved->setParent(&elsewhere);
        EXPECT_FALSE(manager.IsSubclassed(moved));
    }

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(button->isDown());

    manager.UpdateThemedControls();  // restores all, then takes every window again
    EXPECT_TRUE(manager.IsSubclassed(button));
    // Releasing the window releases its controls too, so the same press now reaches the button:
    // the counter stays at 1 and the button goes down.
    manager.SubclassControl(&window, false);  // the window and all its controls
    for (const QWidget* control : {static_cast<const QWidget*>(&window), static_cast<const QWidget*>(button)})
        EXPECT_FALSE(manager.IsSubclassed(control));
    QApplication::sendEvent(button, &press);
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(button->isDown());
}
