/*
 * Shows a text as a tool tip at a field's lower left corner.
 */
#include "controls/InputHint.h"

#include <QtWidgets/QToolTip>
#include <QtWidgets/QWidget>

void ShowInputHint(QWidget* field, const QString& text) {
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), text, field);
}
