#include "foundation/widgets/InputHint.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QWidget>

namespace {

void ShowBeside(QWidget* field, const QString& text) {
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), text, field);
}

}  // namespace

void ShowInputHint(QWidget* field, const QString& text) {
    // A field hidden on its own has its note beside the part it belongs to.
    while (field->isHidden() && field->parentWidget() && !field->isWindow()) field = field->parentWidget();
    // A note shown while the focus moves on to another control would vanish
    // with that move; it comes once the move is done.
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == field) {
        ShowBeside(field, text);
        return;
    }
    QTimer::singleShot(0, field, [field, text] {
        if (field->isVisible()) ShowBeside(field, text);
    });
}
