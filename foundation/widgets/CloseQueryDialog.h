#pragma once
// Dialogs whose OK asks first: before a TCloseQueryDialog closes with
// Accepted, its own FormCloseQuery runs, then the close query of every field
// on it (DialogField.h: the validating edits, spin edits and filter sliders)
// in the order the fields were created. Once one of them refuses, the later
// fields skip their check but still hear the answer. A refusal keeps the
// dialog open, with the refusing field focused and a note beside it saying
// why; an EValidation raised by a field leaves done() (the application
// object shows it). Cancel and closing the window discard the entries and
// close at once, without any check.
//
// Only the fields whose values the dialog takes take part: not those that
// are disabled or read-only, nor those on a page that is not shown (a tab, a
// wizard's page), nor those bound to a choice that is not made
// (TDialogField::SetChoice). A field hidden on its own still carries a value
// that its dialog takes back, and is asked too.
//
// An OK whose handler reads the fields before it accepts asks first with
// FormCloseQuery(this); a wizard asks FieldsCloseQuery(page) before it
// leaves a page, so that "Weiter" never passes an entry it cannot read.

#include "foundation/widgets/LocalizerForm.h"

// The close query of the form: the form's own answer (when it is a
// TCloseQueryDialog), then its fields. True when it may close.
bool FormCloseQuery(QWidget* form);

// The close query of the fields within one part of a form (a page), without
// the form's own answer. True when all of them can be taken.
bool FieldsCloseQuery(QWidget* area);

class TCloseQueryDialog : public TLocalizerDialog {
    Q_OBJECT
public:
    explicit TCloseQueryDialog(QWidget* parent = nullptr) : TLocalizerDialog(parent) {}

    // The form's own answer; runs before the fields'.
    virtual void FormCloseQuery(bool& canClose) {}

    void done(int result) override;
};
