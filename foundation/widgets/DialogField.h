#pragma once
// A field that its dialog asks before OK closes the dialog: the validating
// fields, the spin edit and the picture filter's slider. The close query of
// a dialog (CloseQueryDialog.h) finds them among the dialog's children and
// asks them in the order they were created.

#include <QtCore/QPointer>

#include <cstdint>

class QAbstractButton;
class QObject;

class TDialogField {
public:
    TDialogField();
    virtual ~TDialogField() = default;
    TDialogField(const TDialogField&) = delete;
    TDialogField& operator=(const TDialogField&) = delete;

    // Order of creation; the close query asks the fields in this order.
    uint64_t CreationNumber() const { return creationNumber_; }

    // The field's part of its form's close query. While canClose is still
    // true the field checks what it holds; one that cannot take it sets
    // canClose to false, takes the focus and says why beside it (or raises
    // EValidation where its actions ask for that).
    virtual void OwnerCloseQuery(QObject* form, bool& canClose) = 0;

    // A field whose value the dialog takes only while a choice is made (the
    // numbers of a page range while that range is chosen): the close query
    // leaves it alone while the choice is not made, so that an entry that
    // does not apply never blocks the dialog.
    void SetChoice(QAbstractButton* choice);
    // Whether the dialog takes the field with the choices as they are.
    bool Applies() const;

private:
    uint64_t creationNumber_;
    QPointer<QAbstractButton> choice_;
};
