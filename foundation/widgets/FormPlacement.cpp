/*
 * Stores a window's state and bounds in a settings section, restores them, and centres one window
 * over another. Saving and loading share the state numbers and the key names, so both sides must
 * change together. The geometry rules work on plain rectangles; the window functions measure the
 * widgets, call the rules and apply the result.
 */
#include "foundation/widgets/FormPlacement.h"

#include "foundation/ZRRegIniFile.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace {

constexpr int32_t kStateNormal = 0;
constexpr int32_t kStateMinimized = 1;
constexpr int32_t kStateMaximized = 2;

int32_t StateNumber(Qt::WindowStates states) {
    // Qt can set both flags at once; a maximized window that is then minimized counts as
    // minimized.
    if (states & Qt::WindowMinimized) return kStateMinimized;
    if (states & Qt::WindowMaximized) return kStateMaximized;
    return kStateNormal;
}

Qt::WindowStates StateFlags(int32_t number, Qt::WindowStates current) {
    // Clears only the size states, so that other flags such as the active one survive.
    current &= ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    if (number == kStateMinimized) return current | Qt::WindowMinimized;
    if (number == kStateMaximized) return current | Qt::WindowMaximized;
    return current;
}

QSize ScreenSizeOf(const QWidget* widget) {
    const QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

}  // namespace

// The size is cut to the screen first, then the position is moved. A window 400 wide at left 1800
// on a screen 1920 wide ends at 2200, so left becomes 1520; a left of -50 becomes 0.
QRect KeepOnScreen(QRect bounds, QSize screen) {
    const int width = std::min(bounds.width(), screen.width());
    const int height = std::min(bounds.height(), screen.height());
    int left = bounds.left(), top = bounds.top();
    if (left + width >= screen.width()) left = screen.width() - width;
    if (top + height >= screen.height()) top = screen.height() - height;
    return QRect(std::max(left, 0), std::max(top, 0), width, height);
}

// A form 400 wide over a main window at left 100 and 1000 wide gets left 100 + 300 = 400. On a
// screen 700 wide it would end at 800, so left becomes 300.
QRect CenteredOver(QSize form, const QRect& mainWindow, QSize screen) {
    // Integer division truncates towards zero, as the placement always did.
    int left = std::max(mainWindow.left() + (mainWindow.width() - form.width()) / 2, 0);
    int top = std::max(mainWindow.top() + (mainWindow.height() - form.height()) / 2, 0);
    if (left + form.width() > screen.width()) left = screen.width() - form.width();
    if (top + form.height() > screen.height()) top = screen.height() - form.height();
    return QRect(QPoint(left, top), form);
}

void SaveFormPlacement(const QWidget* form, const std::string& section) {
    TZRRegIniFile& settings = Settings();
    const int32_t state = StateNumber(form->windowState());
    settings.BeginUpdate();
    try {
        settings.WriteInteger(section, "WindowState", state);
        // A maximized window writes no bounds, so those stored earlier stay in the section.
        if (state != kStateMaximized) {
            // A minimized window keeps the bounds it had when normal.
            const QRect bounds = form->isMinimized() ? form->normalGeometry() : form->geometry();
            // pos() includes the window frame and geometry() does not. Loading uses move(), which
            // places the frame, and resize(), which sets the inner size, so a position taken from
            // geometry() would shift the window by its frame at each save and load.
            const QPoint framePos = form->isMinimized() ? bounds.topLeft() : form->pos();
            settings.WriteInteger(section, "Left", framePos.x());
            settings.WriteInteger(section, "Top", framePos.y());
            settings.WriteInteger(section, "Width", bounds.width());
            settings.WriteInteger(section, "Height", bounds.height());
        }
    } catch (...) {
        // Ends the update on the failing path too, before the exception goes on to the caller.
        settings.EndUpdate();
        throw;
    }
    settings.EndUpdate();
}

void LoadFormPlacement(QWidget* form, const std::string& section) {
    const TZRRegIniFile& settings = Settings();
    const int32_t state = settings.ReadInteger(section, "WindowState", StateNumber(form->windowState()));
    form->setWindowState(StateFlags(state, form->windowState()));
    // Bounds are applied to a normal window only.
    if (state != kStateNormal) return;
    const QRect stored(settings.ReadInteger(section, "Left", form->x()), settings.ReadInteger(section, "Top", form->y()),
                       settings.ReadInteger(section, "Width", form->width()),
                       settings.ReadInteger(section, "Height", form->height()));
    const QRect placed = KeepOnScreen(stored, ScreenSizeOf(form));
    // A window not placed before keeps the place the system gives it (a
    // dialog centred over its owner), not the corner of the screen.
    if (settings.ValueExists(section, "Left") || settings.ValueExists(section, "Top")) form->move(placed.topLeft());
    form->resize(placed.size());
}

void CenterFormOnMaster(QWidget* form, const QWidget* mainWindow) {
    if (!form || !mainWindow) return;
    // Position and size both include the frame, matching the form's frame size below and move().
    const QRect mainBounds(mainWindow->pos(), mainWindow->frameGeometry().size());
    const QRect placed = CenteredOver(form->frameGeometry().size(), mainBounds, ScreenSizeOf(mainWindow));
    form->move(placed.topLeft());
}

void OffsetControl(QWidget* control, int dx, int dy) {
    if (control) control->move(control->pos() + QPoint(dx, dy));
}
