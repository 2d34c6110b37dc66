/*
 * Turns packed colours and palette roles into QColor values and paints the small decorations built
 * from them. The raised, sunken, hot and panel edges differ only in the colours they choose and
 * all end in DrawEdge, which fills one-pixel strips and leaves the painter's state alone.
 * DrawCross and DrawFocusFrame need pens and render hints, so they save and restore the painter
 * around their work.
 */
#include "controls/ControlPainting.h"

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtGui/QPainter>

QColor ColorOf(int32_t bgr) {
    // The top byte is ignored. For example 0x00FF8000 gives red 0, green 128 and blue 255.
    const auto c = static_cast<uint32_t>(bgr);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QColor ButtonFace(const QPalette& palette) { return palette.color(QPalette::Button); }
QColor ButtonHighlight(const QPalette& palette) { return palette.color(QPalette::Light); }
QColor ButtonShadow(const QPalette& palette) { return palette.color(QPalette::Dark); }
QColor WindowFrame(const QPalette& palette) { return palette.color(QPalette::Shadow); }

void DrawEdge(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight) {
    if (rect.width() <= 0 || rect.height() <= 0) return;
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), topLeft);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), topLeft);
    // QRect::bottom() is top + height - 1, so this strip is the last row inside the rectangle. It
    // is filled after the top and left strips, so the top-right and bottom-left corner pixels end
    // up in the bottomRight colour.
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
}

void DrawRaisedEdge(QPainter& painter, const QRect& rect, const QPalette& palette) {
    DrawEdge(painter, rect, ButtonHighlight(palette), ButtonShadow(palette));
}

void DrawSunkenEdge(QPainter& painter, const QRect& rect, const QPalette& palette) {
    DrawEdge(painter, rect, ButtonShadow(palette), ButtonHighlight(palette));
}

void DrawHotEdge(QPainter& painter, const QRect& rect, const QPalette& palette, bool pressed) {
    if (pressed) {
        DrawSunkenEdge(painter, rect, palette);
    } else {
        DrawRaisedEdge(painter, rect, palette);
    }
}

void DrawRaisedPanel(QPainter& painter, const QRect& rect, const QPalette& palette) {
    DrawEdge(painter, rect, ButtonFace(palette), WindowFrame(palette));
    // The inner edge sits one pixel further in on each side, so it does not overpaint the outer
    // one.
    DrawEdge(painter, rect.adjusted(1, 1, -1, -1), ButtonHighlight(palette), ButtonShadow(palette));
}

void DrawCross(QPainter& painter, const QRect& rect, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(color, 1.0, Qt::SolidLine, Qt::FlatCap));
    // The half-pixel inset puts the line ends on the centres of the corner pixels: a 10 x 10
    // rectangle at 0 gives 0.5 to 9.5.
    const QRectF r = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawLine(r.topLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomLeft());
    painter.restore();
}

void DrawNoColorSwatch(QPainter& painter, const QRect& rect, const QColor& outline) {
    painter.fillRect(rect, Qt::white);
    DrawFrame(painter, rect, outline);
    DrawCross(painter, rect, outline);
}

void DrawDropArrow(QPainter& painter, const QPoint& topLeft, const QColor& color) {
    for (int row = 0; row < 3; ++row)
        painter.fillRect(QRect(topLeft.x() + row, topLeft.y() + row, 5 - 2 * row, 1), color);
}

void DrawFocusFrame(QPainter& painter, const QRect& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // XOR with white inverts what lies beneath, so the dots show on light and dark grounds.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 0, Qt::DotLine));
    // A stroked rectangle reaches one pixel beyond its width and height, hence the -1.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

QImage FaintDisabledImage(const QImage& picture) {
    // ARGB32 is not premultiplied, so grey and alpha can be changed independently.
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Grey runs from 110 (black) to 237 (white); an opaque alpha of 255 becomes 102.
            const int grey = 110 + qGray(row[x]) / 2;
            row[x] = qRgba(grey, grey, grey, qAlpha(row[x]) * 2 / 5);
        }
    }
    return image;
}
