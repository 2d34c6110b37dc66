/*
 * Builds the same pair of buttons for two kinds of dialog. MakeOkCancel creates and names them;
 * CreateOkCancelButtons puts them in a button box and connects the box's signals, while
 * AddOkCancel lays them out in a row and connects the buttons themselves. Qt parents own all the
 * widgets, so callers delete nothing.
 */
#include "controls/DialogButtons.h"

#include "foundation/widgets/CancelButton.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>

namespace {

struct OkCancel {
    QPushButton* ok;
    QPushButton* cancel;
};

OkCancel MakeOkCancel(QWidget* parent, const char* okName, const char* cancelName) {
    auto* ok = new QPushButton(QStringLiteral("OK"), parent);
    ok->setObjectName(QString::fromLatin1(okName));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), parent);
    cancel->setObjectName(QString::fromLatin1(cancelName));
    MarkAsCancelButton(cancel);
    return {ok, cancel};
}

}  // namespace

QDialogButtonBox* CreateOkCancelButtons(QDialog* dialog, std::function<void()> onOk) {
    auto* box = new QDialogButtonBox(dialog);
    box->setObjectName(QStringLiteral("Buttons"));
    const OkCancel buttons = MakeOkCancel(box, "OKBtn", "CancelBtn");
    box->addButton(buttons.ok, QDialogButtonBox::AcceptRole);
    box->addButton(buttons.cancel, QDialogButtonBox::RejectRole);
    // With onOk given, OK no longer closes the dialog by itself; the handler has to accept it,
    // which lets it keep the dialog open on bad input.
    if (onOk) {
        // The dialog is the context object, so the connection ends when it is destroyed.
        QObject::connect(box, &QDialogButtonBox::accepted, dialog, std::move(onOk));
    } else {
        QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    }
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

void AddOkCancel(QDialog* dialog, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel) {
    const OkCancel buttons = MakeOkCancel(dialog, "BtnOK", "BtnAbbrechen");
    ok = buttons.ok;
    cancel = buttons.cancel;
    auto* row = new QHBoxLayout;
    // The stretch takes up the spare width and pushes both buttons to the right.
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}
