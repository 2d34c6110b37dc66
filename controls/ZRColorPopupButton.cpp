/*
 * Paints a colour button and runs the palette that drops from it. TColorPaletteLayout::For works
 * out the rectangles that both painting and hit testing read, so the two agree on where a part
 * lies. Mouse events update one tracked hit, which paintEvent highlights; a left release passes it
 * to the button's ClosePalette, which closes the popup and lets ItemChosen change the colour and
 * call the owner. OpenPalette lays the form out anew each time, because the number of user colours
 * sets its height.
 */
#include "controls/ZRColorPopupButton.h"

#include "controls/ColorList.h"
#include "controls/ControlPainting.h"

#include "foundation/Localizer.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QScreen>

// The low byte is red, so 0x0000FF is pure red, the reverse of a QRgb literal. The position is the
// cell number: entry 16 opens the third row.
const std::array<int32_t, 40> kStandardColors = {
    0x000000, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x993333, 0x333333,  //
    0x000080, 0x0066FF, 0x008080, 0x008000, 0x808000, 0xFF0000, 0x996666, 0x808080,  //
    0x0000FF, 0x0099FF, 0x00CC99, 0x669933, 0xCCCC33, 0xFF6633, 0x800080, 0x969696,  //
    0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00, 0x663399, 0xC0C0C0,  //
    0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF,
};

namespace {

const QColor kPictureInk(0x28, 0x31, 0x3c);
const QColor kWood(0xe5, 0x89, 0x2a);

// Turns a point into a cell number, eight to a row, or -1. With the area at (5, 5), the point (45,
// 30) gives 40 / 18 = 2 plus 25 / 18 * 8 = 8, so cell 10. The division has to come before the
// multiplication by 8 to drop the rest within a row.
int CellsHit(const QRect& area, const QPoint& p, int count) {
    if (!area.contains(p)) return -1;
    const int cell = (p.x() - area.left()) / TColorPaletteLayout::kCell +
                     (p.y() - area.top()) / TColorPaletteLayout::kCell * 8;
    // The last row of user colours may be partly filled: with 10 colours the area holds 16 places,
    // and places 10 to 15 hit nothing.
    return cell < count ? cell : -1;
}

// The reverse of CellsHit: cell 10 is column 2 of row 1, so its square starts 36 pixels right of
// and 18 below the area's corner.
QRect CellFrame(const QRect& area, int cell) {
    const int size = TColorPaletteLayout::kCell;
    return QRect(area.left() + cell % 8 * size, area.top() + cell / 8 * size, size, size);
}

// The pictures beside the swatch, in the column x 17 .. 23.
void DrawPencil(QPainter& p) {
    QPainterPath body;
    // Half coordinates put the one-pixel outline on whole pixels, which keeps it sharp with
    // antialiasing on.
    body.addRect(QRectF(18.5, 1.5, 4, 12));
    p.setPen(QPen(kPictureInk, 1));
    p.setBrush(kWood);
    p.drawPath(body);
    QPainterPath tip;
    tip.moveTo(18.5, 13.5);
    tip.lineTo(22.5, 13.5);
    tip.lineTo(20.5, 19.5);
    tip.closeSubpath();
    p.setBrush(QColor(0xf8, 0xd6, 0xa2));
    p.drawPath(tip);
    p.setBrush(kPictureInk);
    p.drawPolygon(QPolygonF({QPointF(19.8, 17.5), QPointF(21.2, 17.5), QPointF(20.5, 19.5)}));
}

void DrawBrush(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kWood);
    p.drawRoundedRect(QRectF(19.25, 1, 2.5, 9), 1, 1);
    p.setBrush(QColor(0x8a, 0x95, 0xa1));
    p.drawRect(QRectF(18.25, 9.5, 4.5, 3));
    QPainterPath bristles;
    bristles.moveTo(18.25, 12.5);
    bristles.lineTo(22.75, 12.5);
    bristles.lineTo(22.75, 17);
    bristles.quadTo(20.5, 20.5, 18.25, 17);
    bristles.closeSubpath();
    p.setBrush(kPictureInk);
    p.drawPath(bristles);
}

void DrawLetterA(QPainter& p) {
    QPainterPath a;
    a.moveTo(17.4, 15);
    a.lineTo(20.25, 4.5);
    a.lineTo(23.1, 15);
    a.moveTo(18.6, 11);
    a.lineTo(21.9, 11);
    p.setPen(QPen(kPictureInk, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A brush still set in the painter would fill the space between the legs.
    p.setBrush(Qt::NoBrush);
    p.drawPath(a);
}

}  // namespace

// ---- layout

TColorPaletteLayout TColorPaletteLayout::For(TColorButtonStyle style, int userColors) {
    // Stacks the parts from top to bottom, with y as the next free line. A brush palette without
    // user colours runs: no colour 5 to 27, standard colours to 117, separator to 129, other
    // colour to 151, gradient to 173, height 178. Parts that are skipped keep their empty
    // rectangles.
    TColorPaletteLayout l;
    const int width = kWidth - 2 * kMargin;
    int y = kMargin;
    // Each call moves y on, so the order of the calls is the order on the screen.
    auto take = [&](int height) {
        const QRect r(kMargin, y, width, height);
        y += height;
        return r;
    };
    auto separator = [&](size_t index) {
        l.separators[index] = y + kSeparatorHeight / 2;
        y += kSeparatorHeight;
    };
    if (style == cbsBrush || style == cbsPen) l.noColor = take(kRowHeight);
    l.standard = take(5 * kCell);
    separator(0);  // every style has rows below the standard colours
    if (userColors > 0) {
        l.userCells = userColors;
        // Rounds up to full rows: 8 colours give 7 / 8 + 1 = 1 row, 9 give 8 / 8 + 1 = 2.
        l.user = take(((userColors - 1) / 8 + 1) * kCell);
        separator(1);
    }
    l.otherColor = take(kRowHeight);
    if (style == cbsBrush) l.gradient = take(kRowHeight);
    l.height = y + kMargin;
    return l;
}

// ---- TZRColorPopupForm

TZRColorPopupForm::TZRColorPopupForm(TZRColorPopupButton* button) : TPopupWindow(button), button_(button) {
    setContextMenuPolicy(Qt::PreventContextMenu);
    // The same style the button starts with, so the form has a valid size before it is first
    // opened.
    LayoutFor(cbsBrush);
}

void TZRColorPopupForm::LayoutFor(TColorButtonStyle style) {
    // The count is fixed in layout_ here; colours added later get cells only at the next call.
    layout_ = TColorPaletteLayout::For(style, GetCustomColorList().UsedCount());
    setFixedSize(TColorPaletteLayout::kWidth, layout_.height);
    // The old hit's frame belongs to the previous layout and would highlight the wrong place.
    tracked_ = Hit();
    update();
}

int32_t TZRColorPopupForm::UserColor(int cell) const {
    const TColorList& colors = GetCustomColorList();
    // A layout may be older than the colour list, so a cell past the list's end gives the empty
    // slot's value instead of reading beyond it.
    return cell < colors.Count() ? colors.Colors(cell) : clEmptySlot;
}

TZRColorPopupForm::Hit TZRColorPopupForm::HitAt(const QPoint& point) const {
    Hit hit;
    if (const int cell = CellsHit(layout_.standard, point, 40); cell >= 0) {
        return {kCellItem, kStandardColors[static_cast<size_t>(cell)], CellFrame(layout_.standard, cell)};
    }
    if (const int cell = CellsHit(layout_.user, point, layout_.userCells); cell >= 0) {
        return {kCellItem, UserColor(cell), CellFrame(layout_.user, cell)};
    }
    // Rows the style leaves out have empty rectangles, which contain no point, so the style need
    // not be checked here.
    const std::pair<const QRect*, int> rows[] = {
        {&layout_.noColor, kBtnNoColor}, {&layout_.otherColor, kBtnOtherColor}, {&layout_.gradient, kBtnGradient}};
    for (const auto& [rect, item] : rows)
        if (rect->contains(point)) return {item, 0, *rect};
    return hit;
}

QString TZRColorPopupForm::RowText(int item) {
    switch (item) {
        case kBtnNoColor: return LocalizedText("cCaptionNoColor");
        case kBtnOtherColor: return LocalizedText("cCaptionMoreColor");
        case kBtnGradient: return LocalizedText("cCaptionGradient");
        case kBtnPattern: return LocalizedText("cCaptionStruktur");
        default: return {};
    }
}

void TZRColorPopupForm::PaintCells(QPainter& painter, const QRect& area, int count, bool user) const {
    const QColor outline = ButtonShadow(palette());
    for (int cell = 0; cell < count; ++cell) {
        // The swatch is 12 pixels wide in a cell of 18; the highlight is drawn on the cell's
        // frame, outside it.
        const QRect swatch = CellFrame(area, cell).adjusted(3, 3, -3, -3);
        const int32_t color = user ? UserColor(cell) : kStandardColors[static_cast<size_t>(cell)];
        painter.fillRect(swatch, ColorOf(color));
        DrawFrame(painter, swatch, outline);
    }
}

void TZRColorPopupForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(rect(), ButtonFace(pal));
    DrawRaisedPanel(painter, rect(), pal);
    painter.setPen(pal.color(QPalette::ButtonText));
    if (!layout_.noColor.isEmpty()) {
        DrawFrame(painter, layout_.noColor.adjusted(4, 4, -4, -4), ButtonShadow(pal));
        painter.drawText(layout_.noColor, Qt::AlignCenter | Qt::TextSingleLine, RowText(kBtnNoColor));
    }
    PaintCells(painter, layout_.standard, 40, false);
    PaintCells(painter, layout_.user, layout_.userCells, true);
    for (const int middle : layout_.separators) {
        // -1 marks a separator the layout did not place.
        if (middle < 0) continue;
        const int left = TColorPaletteLayout::kMargin;
        const int length = width() - 2 * left;
        // A dark line above a light one looks like an engraved groove.
        painter.fillRect(QRect(left, middle - 1, length, 1), ButtonShadow(pal));
        painter.fillRect(QRect(left, middle, length, 1), ButtonHighlight(pal));
    }
    painter.setPen(pal.color(QPalette::ButtonText));
    painter.drawText(layout_.otherColor, Qt::AlignCenter | Qt::TextSingleLine, RowText(kBtnOtherColor));
    if (!layout_.gradient.isEmpty())
        painter.drawText(layout_.gradient, Qt::AlignCenter | Qt::TextSingleLine, RowText(kBtnGradient));
    // Drawn last, so that nothing painted above covers the highlight.
    if (tracked_.item != kNothing) DrawHotEdge(painter, tracked_.frame, pal, trackedPressed_);
}

void TZRColorPopupForm::Track(const QPoint& point, bool leftHeld) {
    const Hit hit = HitAt(point);
    // The frame has to be compared too: every cell has the item kCellItem, so moving between two
    // cells changes only the frame and colour.
    if (hit.item == tracked_.item && hit.frame == tracked_.frame && leftHeld == trackedPressed_) return;
    tracked_ = hit;
    trackedPressed_ = leftHeld;
    update();
}

void TZRColorPopupForm::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (!rect().contains(p)) {
        // The palette is closed by this call, so the press must not be tracked afterwards.
        button_->CancelByPress(*event);
        return;
    }
    Track(p, event->buttons() & Qt::LeftButton);
}

void TZRColorPopupForm::mouseMoveEvent(QMouseEvent* event) {
    Track(event->position().toPoint(), event->buttons() & Qt::LeftButton);
}

void TZRColorPopupForm::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // Releasing another button, or releasing outside the form, leaves the palette open.
    if (event->button() != Qt::LeftButton || !rect().contains(p)) return;
    // Takes the item under the release point even if no move came before it. On a margin or
    // separator that is kNothing, and the palette closes without a choice.
    Track(p, false);
    button_->ClosePalette(tracked_.item, tracked_.color);
}

// ---- TZRColorPopupButton

TZRColorPopupButton::TZRColorPopupButton(QWidget* parent) : TFlatPartButton(parent, kSize, kArrowLeft) {
    palette_ = new TZRColorPopupForm(this);
    capture_ = new TPopupCapture(this, palette_);
    capture_->OnCancel = [this] { ClosePalette(TZRColorPopupForm::kNothing, 0); };
}

// Closes the popup while the button's own members still exist.
TZRColorPopupButton::~TZRColorPopupButton() { capture_->Close(); }

void TZRColorPopupButton::SetColor(int32_t color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void TZRColorPopupButton::SetColorButtonStyle(TColorButtonStyle style) {
    style_ = style;
    SetArrowShown(style != cbsColor);
    palette_->LayoutFor(style);
    update();
}

void TZRColorPopupButton::MainClicked() {
    if (style_ == cbsColor) {
        OpenPalette();
    } else if (OnColorChange) {
        OnColorChange(color_);
    }
}

void TZRColorPopupButton::OpenPalette() {
    // Must come before PlaceBelow, which needs the palette's final size.
    palette_->LayoutFor(style_);
    const QRect anchor(mapToGlobal(QPoint(0, 0)), size());
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QPoint at = TPopupCapture::PlaceBelow(anchor, palette_->size(), screen ? screen->geometry() : QRect());
    capture_->Open(at);
    update();
}

void TZRColorPopupButton::ClosePalette(int item, int32_t color) {
    // A second call for the same opening ends here, so a choice is not reported twice.
    if (!PaletteOpen()) return;
    // Closed before the choice is handled, so the owner's callbacks, which may open a dialog, run
    // with the palette gone.
    capture_->Close();
    ItemChosen(item, color);
}

void TZRColorPopupButton::ItemChosen(int item, int32_t color) {
    update();
    if (item == TZRColorPopupForm::kNothing) return;
    if (item == TZRColorPopupForm::kCellItem) {
        SetColor(color);
        // Reported here because SetColor is silent; choosing the cell of the current colour is
        // therefore reported as well.
        if (OnColorChange) OnColorChange(color_);
        return;
    }
    // The owner is called before the colour changes, so during the call for "no colour" Color()
    // still gives the old value. OnColorChange is not raised for command rows.
    if (OnMenuButtonClick) OnMenuButtonClick(item);
    if (item == kBtnNoColor) SetColor(clNoColor);
}

void TZRColorPopupButton::CancelByPress(const QMouseEvent& press) {
    // Closed first, so the press is repeated with the palette out of the way.
    ClosePalette(TZRColorPopupForm::kNothing, 0);
    TPopupCapture::RepeatPress(press, this);
}

void TZRColorPopupButton::PaintFace(QPainter& painter) {
    if (style_ == cbsColor) {
        const QRect swatch(5, 5, 17, 12);
        if (color_ == clNoColor) {
            DrawNoColorSwatch(painter, swatch, QColor(0x808080));
        } else {
            painter.fillRect(swatch, ColorOf(color_));
            DrawFrame(painter, swatch, QColor(0x808080));
        }
        // This style has its arrow part switched off, so the arrow is painted as part of the face.
        DrawDropArrow(painter, QPoint(27, 10), Qt::black);
        return;
    }
    const QRect swatch(6, 5, 10, 10);
    if (color_ == clNoColor) {
        DrawNoColorSwatch(painter, swatch, Qt::black);
    } else {
        painter.fillRect(swatch, ColorOf(color_));
        DrawFrame(painter, swatch, Qt::black);
    }
    // Keeps antialiasing to the picture; the swatch above is drawn without it and has hard edges.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    switch (style_) {
        case cbsPen: DrawPencil(painter); break;
        case cbsFont: DrawLetterA(painter); break;
        // Only cbsBrush is left for this case, as cbsColor returned earlier.
        default: DrawBrush(painter); break;
    }
    painter.restore();
}
