// TRtCustomRtfEdit: transparency over the parent or a background provider,
// the program's visibility and the keyboard charset following the input
// language.
#include "richtext/editor/widgets/RtCustomRtfEdit.h"

#include "platform/gdi/Bitmap.h"
#include "richtext/model/RtLanguageIds.h"

#include <QtGui/QPainter>

void TRtCustomRtfEdit::SetTransparent(bool on) {
    core_.SetTransparent(on);
    if (!on) backdrop_ = {};
    viewport()->update();
}

void TRtCustomRtfEdit::SetBackgroundProvider(TRtBackgroundProvider* provider) {
    disconnect(providerGone_);
    provider_ = provider;
    if (QWidget* widget = provider_ ? provider_->ProviderWidget() : nullptr) {
        providerGone_ = connect(widget, &QObject::destroyed, this, [this] {
            provider_ = nullptr;
            viewport()->update();
        });
    }
    viewport()->update();
}

void TRtCustomRtfEdit::setVisible(bool visible) {
    core_.SetVisible(visible);
    QAbstractScrollArea::setVisible(visible);
}

void TRtCustomRtfEdit::InputLanguageChanged(const QLocale& locale) {
    if (core_.EditOptions() & rtDeactivateCharsetSwitching) return;
    core_.SetKeyboardCharset(CharsetForKeyboardLocale(locale));
}

// What lies under the view: the part of the provider's picture under it, or
// else what the parent itself paints there (without its other children).
QImage TRtCustomRtfEdit::PictureUnderView() const {
    const QSize size = viewport()->size();
    if (size.isEmpty()) return {};
    QImage under(size, QImage::Format_RGB32);
    if (provider_) {
        QWidget* widget = provider_->ProviderWidget();
        const QImage picture = provider_->ProviderPicture();
        if (widget && !picture.isNull()) {
            const QPoint offset = viewport()->mapToGlobal(QPoint()) - widget->mapToGlobal(QPoint());
            under.fill(palette().color(QPalette::Base));
            QPainter painter(&under);
            painter.drawImage(QPoint(), picture, QRect(offset, size));
            return under;
        }
    }
    QWidget* parent = parentWidget();
    if (!parent) return {};
    under.fill(parent->palette().color(QPalette::Window));
    const QPoint at = viewport()->mapTo(parent, QPoint());
    parent->render(&under, QPoint(), QRegion(QRect(at, size)), QWidget::DrawWindowBackground);
    return under;
}

// The text paints anew over a backdrop that changed since the last paint.
void TRtCustomRtfEdit::UpdateBackdrop() {
    if (!core_.Transparent()) return;
    QImage under = PictureUnderView();
    if (under == backdrop_ && (under.isNull() || core_.Text().Backdrop)) return;
    backdrop_ = under;
    core_.SetBackdrop(under.isNull() ? nullptr : std::make_shared<const gdi::Bitmap>(under));
}
