#include "app/SpeedButton.h"

#include <QtGui/QImage>
#include <QtGui/QPixmap>

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TSpeedButton::SetGroupIndex(int groupIndex) {
    groupIndex_ = groupIndex;
    setCheckable(groupIndex_ > 0);
}

void TSpeedButton::SetDown(bool down) {
    if (groupIndex_ <= 0 || down == isChecked()) return;
    if (!down) {
        if (allowAllUp_) setChecked(false);
        return;
    }
    if (QWidget* parent = parentWidget()) {
        for (TSpeedButton* other : parent->findChildren<TSpeedButton*>(Qt::FindDirectChildrenOnly))
            if (other != this && other->groupIndex_ == groupIndex_ && other->isChecked()) other->setChecked(false);
    }
    setChecked(true);
}

void TSpeedButton::nextCheckState() { SetDown(!isChecked()); }

QString TSpeedButton::ShortHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

QString TSpeedButton::LongHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

void TSpeedButton::SetHint(const QString& hint) {
    hint_ = hint;
    setToolTip(ShortHint(hint));
    setStatusTip(LongHint(hint));
}

// The style's own disabled form keeps a dark icon dark, and a disabled save
// or print button looks ready for use; this one is grey and faint for every
// icon. (An icon keeps one added pixmap per mode and state: the size the
// buttons and menus draw.)
QIcon WithFaintDisabledForm(const QIcon& icon) {
    QIcon result = icon;
    QImage image = icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = 110 + qGray(row[x]) / 2;
            row[x] = qRgba(grey, grey, grey, qAlpha(row[x]) * 2 / 5);
        }
    }
    for (const QIcon::State state : {QIcon::Off, QIcon::On}) result.addPixmap(QPixmap::fromImage(image), QIcon::Disabled, state);
    return result;
}
