/*
 * Gives Qt an icon engine that renders one parsed SVG on demand and keeps the results. paint()
 * turns its rectangle into device pixels and asks pixmap(), which answers from the cache or draws
 * the picture at the size from actualSize(), made faint for the disabled mode.
 */
#include "app/SvgIcon.h"

#include "controls/ControlPainting.h"

#include <QtCore/QHash>
#include <QtGui/QIconEngine>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtSvg/QSvgRenderer>

#include <memory>

namespace {

class TSvgIconEngine final : public QIconEngine {
public:
    explicit TSvgIconEngine(std::shared_ptr<QSvgRenderer> renderer) : renderer_(std::move(renderer)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const bool disabled = mode == QIcon::Disabled;
        // Bit 0 holds the disabled flag, height starts at bit 1 and width at bit 33, so no two
        // requests share a key: 16 by 16 disabled is (16 << 33) | 33. The other modes and both
        // states look alike and share an entry.
        const quint64 key = (quint64(quint32(size.width())) << 33) | (quint64(quint32(size.height())) << 1) | disabled;
        if (const auto cached = pixmaps_.constFind(key); cached != pixmaps_.cend()) return *cached;
        QImage picture = Drawn(actualSize(size, mode, QIcon::Off));
        if (disabled) picture = FaintDisabledImage(picture);
        return *pixmaps_.insert(key, QPixmap::fromImage(std::move(picture)));
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device()->devicePixelRatio();
        // At a ratio of 1.5, a 16 by 16 rectangle needs 24 by 24 pixels; setting the ratio on the
        // pixmap brings it back to 16 logical units.
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        drawn.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), drawn);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const QSize own = renderer_->defaultSize();
        // Keeps the proportions: a 48 by 24 picture asked for at 16 by 16 becomes 16 by 8.
        return own.isEmpty() ? size : own.scaled(size, Qt::KeepAspectRatio);
    }

    // The clone shares the parsed picture but starts with an empty cache.
    QIconEngine* clone() const override { return new TSvgIconEngine(renderer_); }
    QString key() const override { return QStringLiteral("ZorbitSvgIcon"); }
    bool isNull() override { return !renderer_->isValid(); }

private:
    QImage Drawn(const QSize& size) const {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, so it must be cleared before drawing.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer_->render(&painter, QRectF(QPointF(), QSizeF(size)));
        return image;
    }

    std::shared_ptr<QSvgRenderer> renderer_;
    QHash<quint64, QPixmap> pixmaps_;
};

}  // namespace

QIcon SvgIcon(const QString& file) {
    return QIcon(new TSvgIconEngine(std::make_shared<QSvgRenderer>(file)));
}
