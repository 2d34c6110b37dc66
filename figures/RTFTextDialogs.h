#pragma once
// The dialogs of the rich-text figures, reached through functions that the
// dialog layer installs at start-up, as for the plain texts (TextDialogs.h).
// Without an installed dialog the request ends as if cancelled.

#include "figures/RTFText.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the text dialog edits: the text, its whole-text look, the inner
// margins and the frame.
struct TRTFTextDlgProperties {
    std::string RTF;
    TRTFProperty Properties;
    double Left = 1.0, Top = 1.0, Right = 1.0, Bottom = 1.0;  // mm
    uint8_t FrameKind = 0;  // 0 plain, 1 cut, 2 rounded corners
    int32_t PenColor = 0;   // RGB
    float PenWidth = 0.1f;  // mm
    float CornerSize = 2.0f;  // mm
    bool FrameShown = false;
    // The box's horizontal alignment (0 left, 1 centred, 2 right, 3
    // justified): the label aligns every line so, and the editor shows
    // every paragraph so.
    uint8_t Alignment = 1;
    // The fields of the document's data set offered for insertion; without
    // a data set the field button stays hidden.
    bool HasDataSet = false;
    std::vector<std::string> DataSetFields;
};
using TRTFTextDialogFunc = std::function<bool(TRTFTextDlgProperties& values)>;
void SetRTFTextDialog(TRTFTextDialogFunc dialog);
bool RunRTFTextDialog(TRTFTextDlgProperties& values);

// What the round-text dialog edits.
struct TRTFRotTextValues {
    std::string RTF;
    TRTFProperty Properties;
    double Kerning = 1.0;
    uint8_t Placement = 0;  // 0 over the top, 1 along the bottom
    uint8_t Alignment = 1;  // 0 left, 1 centred, 2 right
};
using TRTFRotTextDialogFunc = std::function<bool(TRTFRotTextValues& values)>;
void SetRTFRotTextDialog(TRTFRotTextDialogFunc dialog);
bool RunRTFRotTextDialog(TRTFRotTextValues& values);
