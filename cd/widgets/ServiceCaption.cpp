#include "cd/widgets/ServiceCaption.h"

#include "foundation/widgets/LocalizerForm.h"

#include <QtWidgets/QLabel>

namespace {

// At least the logo's 120 x 30 pixels, and never narrower than its text in any language.
class TServiceCaption : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return QLabel::minimumSizeHint().expandedTo(QSize(120, 30)); }
    QSize sizeHint() const override { return QLabel::sizeHint().expandedTo(QSize(120, 30)); }
};

}  // namespace

QLabel* ServiceCaption(QWidget* parent) {
    auto* label = Named(new TServiceCaption(QStringLiteral("CDDB-Titeldatenbank"), parent), "lblDienst");
    label->setFrameShape(QFrame::StyledPanel);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}
