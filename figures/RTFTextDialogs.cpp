/*
 * Holds one installable handler for each of the two rich-text dialogs; the setters fill or replace
 * it, and the run functions pass the caller's values to it by reference and return its answer.
 */
#include "figures/RTFTextDialogs.h"

#include <utility>

namespace {
// A function-local static is built on first call, so installing works even during another file's
// static initialisation.
TRTFTextDialogFunc& RTFTextDialogSlot() {
    static TRTFTextDialogFunc dialog;
    return dialog;
}
TRTFRotTextDialogFunc& RTFRotTextDialogSlot() {
    static TRTFRotTextDialogFunc dialog;
    return dialog;
}
}  // namespace

void SetRTFTextDialog(TRTFTextDialogFunc dialog) { RTFTextDialogSlot() = std::move(dialog); }
// An empty slot gives false without a call, leaving the values untouched.
bool RunRTFTextDialog(TRTFTextDlgProperties& values) { return RTFTextDialogSlot() && RTFTextDialogSlot()(values); }

void SetRTFRotTextDialog(TRTFRotTextDialogFunc dialog) { RTFRotTextDialogSlot() = std::move(dialog); }
bool RunRTFRotTextDialog(TRTFRotTextValues& values) {
    return RTFRotTextDialogSlot() && RTFRotTextDialogSlot()(values);
}
