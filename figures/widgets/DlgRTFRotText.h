#pragma once
// "Rundtext bearbeiten": the dialog of a text on a circle: the editor with
// its tool bar, the spacing factor of the characters (0.1 to 10) and the
// placement, over the top or along the bottom of the circle, left, centred
// or right.

#include "figures/widgets/RTFEditDialog.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QSpinBox;

class TDlgRTFRotText : public TRTFEditDialog {
    Q_OBJECT
public:
    explicit TDlgRTFRotText(QWidget* parent = nullptr);

    void SetKerning(double factor);
    // 0 over the top, 1 along the bottom; the alignment stays.
    void SetPlacement(uint8_t placement);
    bool IsBottomPlacement() const { return PressedIndex() > 2; }
    // 0 left, 1 centred, 2 right; other values change nothing.
    void SetAlignment(uint8_t alignment);
    uint8_t GetAlignment() const;
    // The pressed button (0 to 5); no button down reads as 1.
    int PressedIndex() const;
    void udKerningClick();

    double Kerning = 1.0;

    QGroupBox* gbKerning;
    QSpinBox* udKerning;
    QLabel* panKerning;
    QGroupBox* gbAusrichtung;
    QToolButton* aus[6];
    QButtonGroup* rgAusrichtung;

private:
    void ShowKerning();
};
