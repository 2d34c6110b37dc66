#pragma once
// The tool palette's shape button: a click opens a palette of 72 shape
// pictures beside it; clicking a picture reports that shape's class name,
// a press outside the palette or Escape closes it without a choice.

#include "app/SpeedButton.h"
#include "controls/PopupCapture.h"

#include <QtGui/QImage>

#include <array>
#include <functional>
#include <string>

class TAutoFormPopupButton;

class TAutoFormPopupForm : public TPopupWindow {
    Q_OBJECT
public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 9;
    static constexpr int kCellWidth = 23;
    static constexpr int kCellHeight = 22;
    // Where the picture lies in the palette, inside its two frames.
    static constexpr int kBorder = 2;
    static constexpr int kPictureWidth = kColumns * kCellWidth;
    static constexpr int kPictureHeight = kRows * kCellHeight;
    // No cell.
    static constexpr int kNone = -999;

    // The shape class of each cell, cell = column + 8 x row.
    static const std::array<const char*, kColumns * kRows> kShapeClasses;

    explicit TAutoFormPopupForm(TAutoFormPopupButton* button);

    // The cell under a point of the palette: the picture's cell, a point on
    // the frames (up to 3 pixels outside) taking the nearest cell; kNone
    // further out.
    static int CellAt(const QPoint& point);
    // A cell's rectangle in the palette.
    static QRect CellRect(int cell);
    int HoverIndex() const { return hover_; }
    // Forgets the hovered cell (the palette opens without one).
    void ResetHover();

    // The palette picture: every shape of the table drawn from the shape
    // itself into its cell, on a transparent ground; made once.
    static const QImage& Picture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Track(const QPoint& point, bool leftHeld);

    TAutoFormPopupButton* button_;
    int hover_ = kNone;
    bool hoverPressed_ = false;
};

class TAutoFormPopupButton : public TSpeedButton {
    Q_OBJECT
public:
    explicit TAutoFormPopupButton(QWidget* parent = nullptr);
    ~TAutoFormPopupButton() override;

    TAutoFormPopupForm* Palette() const { return palette_; }
    bool PaletteOpen() const { return capture_->Active(); }
    // Opens the palette beside the button (the button's click does this).
    void OpenPalette();
    // Closes the open palette: kNone reports the cancel, a cell its shape.
    void ClosePalette(int index);
    // A press outside the open palette: closes it and gives the press to the
    // widget under the cursor unless that is this button.
    void CancelByPress(const QMouseEvent& press);

    // Where the palette goes: beside the button's top-right corner; moved up
    // to end level with the button's bottom when it would pass the screen's
    // bottom, and to the button's left (2 pixels apart) when it would pass
    // the screen's right edge.
    static QPoint PlacePalette(const QRect& button, const QSize& palette, const QRect& screen);

    std::function<void(const std::string& className)> OnAutoFormSelect;
    std::function<void()> OnCancelSelect;

private:
    TAutoFormPopupForm* palette_;
    TPopupCapture* capture_;
};
