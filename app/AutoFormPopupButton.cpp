/*
 * A button that opens a popup grid of shape pictures and reports the class name of the one picked.
 * A click runs OpenPalette(), which places the popup and opens it through capture_; the popup's
 * mouse handlers keep the hovered cell in hover_ and hand the result to ClosePalette(), which
 * calls one of two callbacks. Picture, hit test and reported name rest on the same cell number, an
 * index into kShapeClasses. The picture is drawn from the real shapes on first use and then
 * shared.
 */
#include "app/AutoFormPopupButton.h"

#include "controls/ControlPainting.h"
#include "foundation/FillData.h"
#include "platform/gdi/BitmapCanvas.h"
#include "shapes/AutoShape.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>

#include <algorithm>
#include <cmath>

// The order is the layout: DrawShapePicture() draws entry n into cell n and ClosePalette() reports
// the same entry, so moving a name moves its picture along. Each name must be one the shape
// factory can create, since the drawing uses the shape at once.
const std::array<const char*, TAutoFormPopupForm::kColumns * TAutoFormPopupForm::kRows>
    TAutoFormPopupForm::kShapeClasses = {
        "TRechteckShape", "TParallelogrammShape", "TTrapezShape", "TRauteShape",
        "TPfeilShape", "TPfeilLShape", "TPfeilOShape", "TPfeilUShape",
        "TRoundRectShape", "TOctettShape", "TDreieckGleichseitigShape", "TDreieckRechtWShape",
        "TPfeilLRShape", "TPfeilOUShape", "TPfeilLROUShape", "TPfeilLROShape",
        "TEllipseShape", "TSextettShape", "TKreuzShape", "TRegelQuintettShape",
        "TRechteckPfeilShape", "TPfeilShape180", "TPfeilLOShape", "TPfeilRechtWOShape",
        "TZylinderShape", "TWuerfelShape", "TRahmenShape", "TGefalteteEckeShape",
        "TRundPfeilRShape", "TRundPfeilLShape", "TRundPfeilOShape", "TRundPfeilUShape",
        "TSmileyShape", "TRadShape", "TSchmuckrahmenShape", "THalbbogenShape",
        "TPfeilZebraShape", "TPfeilKerbeShape", "TDirectionArrowShape", "TDirectionArrowNotchShape",
        "THerzShape", "TGewitterblitzShape", "TSonneShape", "TMondShape",
        "TLegendePfeilRShape", "TLegendePfeilLShape", "TLegendePfeilOShape", "TLegendePfeilUShape",
        "TLegendeRechteckShape", "TLegendeRechteckAbgerundetShape", "TLegendeOvalShape", "TLegendeWolkeShape",
        "TLegendePfeilLRShape", "TLegendePfeilOUShape", "TLegendePfeilLROUShape", "TRundPfeilShape",
        "TBanderoleShape", "TBanderoleShape1", "TBandOGekrShape", "TBandUGekrShape",
        "TExplosionShape1", "TExplosionShape2", "TSternShape4", "TSternZackShape5",
        "TPapierrolleShape", "TPapierrolleShape1", "TWelleShape", "TDoppelWelleShape",
        "TSternShape8", "TSternShape16", "TSternShape24", "TSternShape32",
};

namespace {

// The pictures are drawn this many times larger and then scaled down, which
// smooths their edges.
constexpr int kPictureScale = 4;
// The box of a shape in its cell, in cell pixels.
constexpr int kShapeBoxWidth = 17;
constexpr int kShapeBoxHeight = 15;
// The cell's border that stays free for the highlight frame.
constexpr int kCellMargin = 2;
// How far outside the picture a point still picks the nearest cell.
constexpr int kHoverReach = 3;
// Colours of the pictures ($00BBGGRR): a light blue face with a dark outline,
// drawn on a key colour that becomes transparent.
constexpr gdi::Color kShapeFace = 0xF4D8B4;
constexpr gdi::Color kShapeInk = 0x3C3128;
// Must differ from face and ink, or their pixels would turn transparent too. Red and blue are
// equal, so the value reads the same as a gdi colour and as a QRgb.
constexpr gdi::Color kKeyColor = 0xFF00FF;

void PlaceShape(TAbstractAutoShape& shape, double cx, double cy, double w, double h) {
    shape.SetCenterX(static_cast<int32_t>(std::lround(cx)));
    shape.SetCenterY(static_cast<int32_t>(std::lround(cy)));
    shape.SetWidth(static_cast<int32_t>(std::lround(w)));
    shape.SetHeight(static_cast<int32_t>(std::lround(h)));
}

// Shapes whose parts reach out of their box (callout tails, banner ends)
// are made smaller and moved, so that all of the shape lies in the area
// (cell pixels; the shape is drawn kPictureScale times larger).
void FitIntoCell(TAbstractAutoShape& shape, const QRect& area) {
    // Worked in enlarged pixels: a cell's free area of 19 by 18 gives a target of 80 by 76. A
    // shape that keeps to its 68 by 60 box needs 72 by 64 with the pen and stays as first placed.
    const QRectF target(area.left() * kPictureScale, area.top() * kPictureScale, (area.width() + 1) * kPictureScale,
                        (area.height() + 1) * kPictureScale);
    double w = kShapeBoxWidth * kPictureScale, h = kShapeBoxHeight * kPictureScale;
    double cx = target.center().x(), cy = target.center().y();
    PlaceShape(shape, cx, cy, w, h);
    const TRect bounds = shape.GetBounds();
    // The pen's half width on every side.
    const double reachW = bounds.Width() + kPictureScale, reachH = bounds.Height() + kPictureScale;
    // The 1.0 keeps small shapes from being enlarged. A reach of 124 in height gives 76 / 124,
    // about 0.61; a shape that is small enough but sticks out on one side gets 1.0 and is only
    // moved.
    const double shrink = std::min({1.0, target.width() / reachW, target.height() / reachH});
    if (shrink >= 1.0 && target.contains(QRectF(bounds.left, bounds.top, bounds.Width(), bounds.Height()))) return;
    const double boundsCx = (bounds.left + bounds.right) / 2.0, boundsCy = (bounds.top + bounds.bottom) / 2.0;
    w *= shrink;
    h *= shrink;
    // The distance from the box's centre to the centre of the real bounds shrinks with the shape,
    // so it is scaled before it is taken off: bounds lying 30 too far right at a shrink of 0.5
    // move the box 15 to the left.
    cx -= (boundsCx - cx) * shrink;
    cy -= (boundsCy - cy) * shrink;
    PlaceShape(shape, cx, cy, w, h);
}

QImage DrawShapePicture() {
    constexpr int width = TAutoFormPopupForm::kPictureWidth * kPictureScale;
    constexpr int height = TAutoFormPopupForm::kPictureHeight * kPictureScale;
    gdi::BitmapCanvas sheet(width, height);
    sheet.FillRect({0, 0, width, height}, gdi::SolidBrush(kKeyColor));
    gdi::Pen pen = sheet.pen();
    pen.color = kShapeInk;
    pen.width = kPictureScale;
    sheet.SetPen(pen);
    TFillData face;
    face.SetKind(fkColor);
    face.SetColor(kShapeFace);
    for (size_t cell = 0; cell < TAutoFormPopupForm::kShapeClasses.size(); ++cell) {
        // CellRect() counts from the palette's corner, but the picture starts inside the border,
        // so the border is taken off again.
        const QRect r = TAutoFormPopupForm::CellRect(static_cast<int>(cell))
                            .translated(-TAutoFormPopupForm::kBorder, -TAutoFormPopupForm::kBorder);
        std::unique_ptr<TAbstractAutoShape> shape = AutoShapeFactory().CreateShape(TAutoFormPopupForm::kShapeClasses[cell]);
        FitIntoCell(*shape, r.adjusted(kCellMargin, kCellMargin, -kCellMargin, -kCellMargin));
        shape->DrawFilled(sheet, face);
    }
    // The key is replaced before scaling: smoothing would mix it into the edges, where it would no
    // longer match exactly. The other pixels are made opaque, whatever alpha the canvas left.
    QImage big = sheet.bitmap().image().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < big.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(big.scanLine(y));
        for (int x = 0; x < big.width(); ++x)
            row[x] = (row[x] & 0xFFFFFFu) == 0xFF00FFu ? 0u : (row[x] | 0xFF000000u);
    }
    // Premultiplied, so that transparent pixels add no colour of their own when the smooth scaling
    // averages them with the outline.
    return big.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(TAutoFormPopupForm::kPictureWidth, TAutoFormPopupForm::kPictureHeight, Qt::IgnoreAspectRatio,
                Qt::SmoothTransformation);
}

}  // namespace

// ---- TAutoFormPopupForm

TAutoFormPopupForm::TAutoFormPopupForm(TAutoFormPopupButton* button) : TPopupWindow(button), button_(button) {
    setContextMenuPolicy(Qt::PreventContextMenu);
    setFixedSize(kPictureWidth + 2 * kBorder, kPictureHeight + 2 * kBorder);
}

const QImage& TAutoFormPopupForm::Picture() {
    static const QImage picture = DrawShapePicture();
    return picture;
}

// Example: (187, 100) lies on the right frame; 185 / 23 is column 8, clamped to 7, and 98 / 22 is
// row 4, so the cell is 7 + 8 x 4 = 39. From x = 191 on the result is kNone.
int TAutoFormPopupForm::CellAt(const QPoint& point) {
    const QRect reach = QRect(0, 0, kPictureWidth + 2 * kBorder, kPictureHeight + 2 * kBorder)
                            .adjusted(-kHoverReach, -kHoverReach, kHoverReach, kHoverReach);
    if (!reach.contains(point)) return kNone;
    // Points on the frames belong to the nearest cell, never to a cell past the table.
    const int column = std::clamp((point.x() - kBorder) / kCellWidth, 0, kColumns - 1);
    const int row = std::clamp((point.y() - kBorder) / kCellHeight, 0, kRows - 1);
    return column + kColumns * row;
}

QRect TAutoFormPopupForm::CellRect(int cell) {
    return QRect(kBorder + cell % kColumns * kCellWidth, kBorder + cell / kColumns * kCellHeight, kCellWidth,
                 kCellHeight);
}

void TAutoFormPopupForm::ResetHover() {
    hover_ = kNone;
    hoverPressed_ = false;
    update();
}

void TAutoFormPopupForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(rect(), ButtonFace(pal));
    DrawEdge(painter, rect(), ButtonFace(pal), WindowFrame(pal));
    DrawRaisedEdge(painter, rect().adjusted(1, 1, -1, -1), pal);
    painter.drawImage(QPoint(kBorder, kBorder), Picture());
    if (hover_ != kNone) DrawHotEdge(painter, CellRect(hover_), pal, hoverPressed_);
}

void TAutoFormPopupForm::Track(const QPoint& point, bool leftHeld) {
    const int cell = CellAt(point);
    if (cell == hover_ && leftHeld == hoverPressed_) return;
    hover_ = cell;
    hoverPressed_ = leftHeld;
    update();
}

void TAutoFormPopupForm::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (!rect().contains(p)) {
        button_->CancelByPress(*event);
        return;
    }
    Track(p, event->buttons() & Qt::LeftButton);
}

void TAutoFormPopupForm::mouseMoveEvent(QMouseEvent* event) {
    Track(event->position().toPoint(), event->buttons() & Qt::LeftButton);
}

void TAutoFormPopupForm::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // Brings hover_ up to the release point, so the cell under the release counts, not the one
    // pressed. Inside the window CellAt() always finds a cell, so the choice below is never kNone.
    Track(p, false);
    // A release outside leaves the palette open: the next press outside closes it.
    if (event->button() != Qt::LeftButton || !rect().contains(p)) return;
    button_->ClosePalette(hover_);
}

// ---- TAutoFormPopupButton

TAutoFormPopupButton::TAutoFormPopupButton(QWidget* parent) : TSpeedButton(parent) {
    palette_ = new TAutoFormPopupForm(this);
    capture_ = new TPopupCapture(this, palette_);
    capture_->OnCancel = [this] { ClosePalette(TAutoFormPopupForm::kNone); };
    connect(this, &QToolButton::clicked, this, [this] { OpenPalette(); });
}

// Closes the capture directly, not through ClosePalette(), which would call OnCancelSelect while
// the button is being destroyed.
TAutoFormPopupButton::~TAutoFormPopupButton() { capture_->Close(); }

// Example: a 30 x 30 button at (1850, 1000) on a 1920 x 1080 screen first puts the 188 x 202
// palette at (1880, 1000); that passes both edges, so it ends at (1660, 828). The + 1 is there
// because QRect's right() and bottom() name the last pixel inside.
QPoint TAutoFormPopupButton::PlacePalette(const QRect& button, const QSize& palette, const QRect& screen) {
    int x = button.left() + button.width();
    int y = button.top();
    if (y + palette.height() > screen.bottom() + 1) y = button.top() + button.height() - palette.height();
    if (x + palette.width() > screen.right() + 1) x = x - button.width() - palette.width() - 2;
    return {x, y};
}

void TAutoFormPopupButton::OpenPalette() {
    if (PaletteOpen()) return;
    // No tool tip while the palette is open; ClosePalette() sets it again from the hint.
    setToolTip(QString());
    palette_->ResetHover();
    const QRect anchor(mapToGlobal(QPoint(0, 0)), size());
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    capture_->Open(PlacePalette(anchor, palette_->size(), screen ? screen->geometry() : QRect()));
}

void TAutoFormPopupButton::ClosePalette(int index) {
    if (!PaletteOpen()) return;
    capture_->Close();
    setToolTip(ShortHint(Hint()));
    if (index < 0 || index >= static_cast<int>(TAutoFormPopupForm::kShapeClasses.size())) {
        if (OnCancelSelect) OnCancelSelect();
        return;
    }
    if (OnAutoFormSelect) OnAutoFormSelect(TAutoFormPopupForm::kShapeClasses[static_cast<size_t>(index)]);
}

// Closing comes first, so that the repeated press meets the widget below and not the palette. The
// button is left out, as a click on it would open the palette anew.
void TAutoFormPopupButton::CancelByPress(const QMouseEvent& press) {
    ClosePalette(TAutoFormPopupForm::kNone);
    TPopupCapture::RepeatPress(press, this);
}
