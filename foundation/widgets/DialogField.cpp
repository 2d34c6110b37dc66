/*
 * Numbers fields from one counter shared by the whole program.
 */
#include "foundation/widgets/DialogField.h"

#include <QtWidgets/QAbstractButton>

#include <atomic>

namespace {
std::atomic<uint64_t> nextFieldNumber{1};
}  // namespace

TDialogField::TDialogField() : creationNumber_(nextFieldNumber++) {}

void TDialogField::SetChoice(QAbstractButton* choice) { choice_ = choice; }

// A deleted choice reads as null through QPointer, so its field applies again.
bool TDialogField::Applies() const { return !choice_ || choice_->isChecked(); }
