/*
 * Creates the text labels of a wizard page; a heading is a note whose font is made bold, so naming
 * and wrapping are set in one place.
 */
#include "figures/widgets/WizardLabels.h"

#include "foundation/widgets/LocalizerForm.h"

#include <QtWidgets/QLabel>

QLabel* WizardHeading(QWidget* page, const char* name, const QString& text) {
    QLabel* label = WizardNote(page, name, text);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QLabel* WizardNote(QWidget* page, const char* name, const QString& text) {
    auto* label = Named(new QLabel(text, page), name);
    label->setWordWrap(true);
    return label;
}
