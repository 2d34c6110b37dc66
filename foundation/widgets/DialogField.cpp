#include "foundation/widgets/DialogField.h"

#include <atomic>

namespace {
std::atomic<uint64_t> nextFieldNumber{1};
}  // namespace

TDialogField::TDialogField() : creationNumber_(nextFieldNumber++) {}
