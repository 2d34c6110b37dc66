/*
 * Keeps one replaceable function per dialog: the Set function moves it into a slot and the Run
 * function calls it with the caller's values by reference. An empty slot short-circuits to false
 * and leaves those values untouched, so installing an empty function takes a dialog out again.
 */
#include "figures/TextDialogs.h"

#include <utility>

namespace {
// Being a local static, the slot is built on first use, so a Set call made during static
// initialisation finds it ready.
TTextEntryDialogFunc& TextEntryDialogSlot() {
    static TTextEntryDialogFunc dialog;
    return dialog;
}
TCircleTextDialogFunc& CircleTextDialogSlot() {
    static TCircleTextDialogFunc dialog;
    return dialog;
}
TFieldDialogFunc& FieldDialogSlot() {
    static TFieldDialogFunc dialog;
    return dialog;
}
TCounterDialogFunc& CounterDialogSlot() {
    static TCounterDialogFunc dialog;
    return dialog;
}
}  // namespace

void SetTextEntryDialog(TTextEntryDialogFunc dialog) { TextEntryDialogSlot() = std::move(dialog); }
bool RunTextEntryDialog(std::string& text) { return TextEntryDialogSlot() && TextEntryDialogSlot()(text); }

void SetCircleTextDialog(TCircleTextDialogFunc dialog) { CircleTextDialogSlot() = std::move(dialog); }
bool RunCircleTextDialog(TCircleTextValues& values) {
    return CircleTextDialogSlot() && CircleTextDialogSlot()(values);
}

void SetFieldDialog(TFieldDialogFunc dialog) { FieldDialogSlot() = std::move(dialog); }
bool RunFieldDialog(const TFeldListe& fields, TFieldChoice& choice) {
    return FieldDialogSlot() && FieldDialogSlot()(fields, choice);
}

void SetCounterDialog(TCounterDialogFunc dialog) { CounterDialogSlot() = std::move(dialog); }
bool RunCounterDialog(TCounterValues& values) { return CounterDialogSlot() && CounterDialogSlot()(values); }
