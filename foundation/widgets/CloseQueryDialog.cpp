#include "foundation/widgets/CloseQueryDialog.h"

#include "foundation/widgets/DialogField.h"

#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <vector>

namespace {

bool OnHiddenPage(const QWidget& field, const QWidget& form) {
    for (const QWidget* w = field.parentWidget(); w && w != &form; w = w->parentWidget())
        if (w->isHidden()) return true;
    return false;
}

// A field whose value the dialog takes: enabled, not read-only and not on a
// page that is not shown. A field hidden on its own still carries a value
// that its dialog takes back.
bool Taken(const QWidget& field, const QWidget& form) {
    if (!field.isEnabledTo(&form) || OnHiddenPage(field, form)) return false;
    const auto* edit = qobject_cast<const QLineEdit*>(&field);
    return !edit || !edit->isReadOnly();
}

void AskFields(QWidget* area, bool& canClose) {
    QWidget* form = area->window();
    std::vector<TDialogField*> fields;
    for (QWidget* widget : area->findChildren<QWidget*>()) {
        auto* field = dynamic_cast<TDialogField*>(widget);
        if (field && widget->window() == form && Taken(*widget, *form) && field->Applies()) fields.push_back(field);
    }
    std::sort(fields.begin(), fields.end(),
              [](const TDialogField* a, const TDialogField* b) { return a->CreationNumber() < b->CreationNumber(); });
    for (TDialogField* field : fields) field->OwnerCloseQuery(form, canClose);
}

}  // namespace

bool FormCloseQuery(QWidget* form) {
    bool canClose = true;
    if (auto* dialog = qobject_cast<TCloseQueryDialog*>(form)) dialog->FormCloseQuery(canClose);
    AskFields(form, canClose);
    return canClose;
}

bool FieldsCloseQuery(QWidget* area) {
    bool canClose = true;
    AskFields(area, canClose);
    return canClose;
}

void TCloseQueryDialog::done(int result) {
    if (result == QDialog::Accepted && !::FormCloseQuery(this)) return;
    TLocalizerDialog::done(result);
}
