#pragma once
// The dialogs of the plain text figures and the counter field, reached
// through functions that the dialog layer installs at start-up
// (InstallFigureDialogs), so that the model stays free of widgets. Without
// an installed dialog the request ends as if cancelled. Texts are
// Windows-1252.

#include <cstdint>
#include <functional>
#include <string>

class TFeldListe;

// The text entry dialog on the text; true and the new text on OK.
using TTextEntryDialogFunc = std::function<bool(std::string& text)>;
void SetTextEntryDialog(TTextEntryDialogFunc dialog);
bool RunTextEntryDialog(std::string& text);

// The circular-text dialog.
struct TCircleTextValues {
    std::string Text;
    double Spacing = 1.0;
    uint8_t Style = 0;  // 0 along the top, 1 along the bottom
};
using TCircleTextDialogFunc = std::function<bool(TCircleTextValues& values)>;
void SetCircleTextDialog(TCircleTextDialogFunc dialog);
bool RunCircleTextDialog(TCircleTextValues& values);

// The field dialog on a design's field list, the field of FieldIndex
// selected (-1: the first). On OK FieldIndex is the chosen field and Value
// the text entered for it; the list itself is not changed.
struct TFieldChoice {
    int FieldIndex = -1;
    std::string Value;
};
using TFieldDialogFunc = std::function<bool(const TFeldListe& fields, TFieldChoice& choice)>;
void SetFieldDialog(TFieldDialogFunc dialog);
bool RunFieldDialog(const TFeldListe& fields, TFieldChoice& choice);

// The counter dialog.
struct TCounterValues {
    std::string Prefix;
    std::string Postfix;
    int32_t Counter = 1;
    int32_t Increment = 1;
    int32_t Digits = 2;
    bool UpdateAfterPrint = true;
};
using TCounterDialogFunc = std::function<bool(TCounterValues& values)>;
void SetCounterDialog(TCounterDialogFunc dialog);
bool RunCounterDialog(TCounterValues& values);
