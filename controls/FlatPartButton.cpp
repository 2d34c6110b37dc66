/*
 * Tracks hover and press for a button of one or two parts and paints it around the face that a
 * derived class supplies. A press stores the part under the mouse, and the release calls
 * MainClicked or ArrowClicked only if it ends on that same part. The handlers that change this
 * state just store it and ask for an update; paintEvent then works out background, face and edges
 * from it.
 */
#include "controls/FlatPartButton.h"

#include "controls/ControlPainting.h"

#include "foundation/widgets/ZRThemeServices.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

TFlatPartButton::TFlatPartButton(QWidget* parent, QSize size, int arrowLeft)
    : QWidget(parent), size_(size), arrowLeft_(arrowLeft) {
    setFixedSize(size);
    setAttribute(Qt::WA_Hover);
    // With this policy a right click arrives as an ordinary mouse event and is not passed to the
    // parent for a context menu.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void TFlatPartButton::SetHint(const QString& hint) {
    hint_ = hint;
    // "Open|Opens a file" gives the tip "Open" and the status text "Opens a file"; without a bar
    // both get the whole hint.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    setToolTip(bar < 0 ? hint : hint.left(bar));
    setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

void TFlatPartButton::SetArrowShown(bool shown) {
    arrowShown_ = shown;
    update();
}

// The two parts meet without a gap: at width 36 and arrowLeft 23 the main part covers columns 0 to
// 22 and the arrow part 23 to 35.
QRect TFlatPartButton::MainPart() const {
    return arrowShown_ ? QRect(0, 0, arrowLeft_, size_.height()) : QRect(QPoint(0, 0), size_);
}

QRect TFlatPartButton::ArrowPart() const {
    return arrowShown_ ? QRect(arrowLeft_, 0, size_.width() - arrowLeft_, size_.height()) : QRect();
}

TFlatPartButton::Part TFlatPartButton::PartAt(const QPoint& point) const {
    if (ArrowPart().contains(point)) return Part::Arrow;
    if (MainPart().contains(point)) return Part::Main;
    return Part::None;
}

bool TFlatPartButton::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && DropDownOpen()) return true;  // no hint over an open drop-down
    return QWidget::event(event);
}

void TFlatPartButton::mousePressEvent(QMouseEvent* event) {
    // A press of another button clears the stored part, so it also calls off a left click in
    // progress.
    pressed_ = event->button() == Qt::LeftButton ? PartAt(event->position().toPoint()) : Part::None;
    update();
}

void TFlatPartButton::mouseReleaseEvent(QMouseEvent* event) {
    const Part pressed = pressed_;
    // Reset before the click handler runs, so that a repaint during the handler no longer shows
    // the part as pressed.
    pressed_ = Part::None;
    update();
    if (event->button() != Qt::LeftButton || pressed == Part::None || PartAt(event->position().toPoint()) != pressed)
        return;
    if (pressed == Part::Arrow) {
        ArrowClicked();
    } else {
        MainClicked();
    }
}

void TFlatPartButton::enterEvent(QEnterEvent*) {
    hover_ = true;
    update();
}

void TFlatPartButton::leaveEvent(QEvent*) {
    hover_ = false;
    update();
}

void TFlatPartButton::PaintPicture(QPainter& painter) {
    PaintFace(painter);
    const QRect arrow = ArrowPart();
    if (!arrow.isEmpty())
        DrawDropArrow(painter, QPoint(arrow.left() + (arrow.width() - 5) / 2, (height() - 3) / 2 + 1), Qt::black);
}

QImage TFlatPartButton::Picture() {
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels: 24 x 22 at a ratio of 1.5 gives 36 x 33. The ratio set next lets
    // PaintPicture keep drawing in logical coordinates.
    QImage picture(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setFont(font());  // as a painter on the control starts
    painter.setPen(palette().color(foregroundRole()));
    PaintPicture(painter);
    painter.end();
    return picture;
}

void TFlatPartButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    // Themed, the control lets its parent show through and leaves hover
    // feedback to the style: no frame of its own.
    const bool themed = ThemeServices().GetThemesEnabled();
    if (themed) {
        ThemeServices().DrawParentBackground(*this, painter, nullptr, false, rect());
    } else {
        painter.fillRect(rect(), ButtonFace(pal));
    }
    if (!isEnabled()) {
        painter.drawImage(0, 0, FaintDisabledImage(Picture()));
        return;
    }
    PaintPicture(painter);
    const QRect arrow = ArrowPart();
    const bool open = DropDownOpen();
    if (!themed && (hover_ || open)) {
        DrawRaisedEdge(painter, rect(), pal);
        if (!arrow.isEmpty()) {
            // The divider straddles the border: shadow on the last column of the main part,
            // highlight on the first of the arrow part.
            painter.fillRect(QRect(arrow.left() - 1, 1, 1, height() - 2), ButtonShadow(pal));
            painter.fillRect(QRect(arrow.left(), 1, 1, height() - 2), ButtonHighlight(pal));
        }
    }
    if (pressed_ != Part::None && underMouse())
        DrawSunkenEdge(painter, pressed_ == Part::Arrow ? arrow : MainPart(), pal);
    // Without an arrow part the main part shows the open state.
    if (open) DrawSunkenEdge(painter, arrow.isEmpty() ? MainPart() : arrow, pal);
}
