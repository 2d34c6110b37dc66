/*
 * Recognises cancel buttons by a dynamic property on the button, or failing that by the role its
 * parent button box gives it, and builds on that the test for a field losing the focus.
 */
#include "foundation/widgets/CancelButton.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>

namespace {
constexpr const char* kCancelProperty = "cancelsDialog";
}  // namespace

void MarkAsCancelButton(QAbstractButton* button) { button->setProperty(kCancelProperty, true); }

bool IsCancelButton(const QWidget* widget) {
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    // Covers a null widget too, as qobject_cast passes null through.
    if (!button) return false;
    if (button->property(kCancelProperty).toBool()) return true;
    const auto* box = qobject_cast<const QDialogButtonBox*>(button->parentWidget());
    return box && box->buttonRole(const_cast<QAbstractButton*>(button)) == QDialogButtonBox::RejectRole;
}

bool LeftForButton(const QWidget* focus) { return qobject_cast<const QPushButton*>(focus) || IsCancelButton(focus); }
