/*
 * Collects the style for the next figure by looking up the tool bar's controls by name under the
 * main window. ReadToolbarDefaults starts from the structure's defaults and overwrites a value
 * only where its control is found and has something to say. ApplyFill later turns the fill colour
 * into a fill.
 */
#include "app/ToolbarDefaults.h"

#include "app/FontSizeText.h"
#include "app/SpeedButton.h"
#include "controls/QDXTBComboBox.h"
#include "controls/ZRColorPopupButton.h"
#include "controls/ZRPenWidthButton.h"

#include "foundation/Codepage1252.h"
#include "foundation/FillData.h"

#include <QtWidgets/QComboBox>

#include <span>

namespace {

template <class T>
const T* Find(const QWidget* window, const char* name) {
    // Searches the window's children at every depth; a control with the right name but another
    // type counts as missing.
    return window ? window->findChild<const T*>(QString::fromLatin1(name)) : nullptr;
}

void ReadColour(const QWidget* window, const char* name, gdi::Color& colour) {
    if (const auto* button = Find<TZRColorPopupButton>(window, name)) colour = static_cast<gdi::Color>(button->Color());
}

bool IsDown(const QWidget* window, const char* name) {
    const auto* button = Find<TSpeedButton>(window, name);
    return button && button->Down();
}

// The index of the first button that is down; none when none is.
std::optional<uint8_t> FirstDown(const QWidget* window, std::span<const char* const> names) {
    // The position in the list is the value itself: with only cmdHRight down the result is 2.
    uint8_t index = 0;
    for (const char* name : names) {
        if (IsDown(window, name)) return index;
        ++index;
    }
    return std::nullopt;
}

}  // namespace

void TToolbarDefaults::ApplyFill(TFillData& fill) const {
    // clNoColor is a marker and must not reach SetColor as if it were a colour.
    if (FillColor == clNoColor) {
        fill.SetKind(fkNone);
        return;
    }
    fill.SetKind(fkColor);
    fill.SetColor(FillColor);
}

TToolbarDefaults ReadToolbarDefaults(const QWidget* mainWindow) {
    TToolbarDefaults d;
    ReadColour(mainWindow, "colpopPen", d.PenColor);
    ReadColour(mainWindow, "colpopBrush", d.FillColor);
    ReadColour(mainWindow, "colpopFont", d.FontColor);
    if (const auto* width = Find<TZRPenWidthButton>(mainWindow, "ZRPenWidthButton1"))
        d.PenWidth = static_cast<float>(width->PenWidth());
    if (const auto* names = Find<QComboBox>(mainWindow, "cbFontName"); names && !ShownFontName(*names).isEmpty())
        d.FontName = UnicodeToAnsi(ShownFontName(*names));
    // An empty box shows a selection of several sizes: no size to take.
    if (const auto* size = Find<QComboBox>(mainWindow, "cbFontSize"); size && !size->currentText().trimmed().isEmpty())
        d.FontSize = FontSizeFromText(size->currentText());
    // Styles are combined bit by bit, so bold and italic can both be set, whereas each alignment
    // takes just the first button that is down.
    for (const TFontStyleButton& button : kFontStyleButtons)
        if (IsDown(mainWindow, button.Name)) d.FontStyle |= button.Style;
    // None stays distinct from 0, which means left or top.
    d.HorizontalAlignment = FirstDown(mainWindow, kHorizontalAlignButtons);
    d.VerticalAlignment = FirstDown(mainWindow, kVerticalAlignButtons);
    return d;
}
