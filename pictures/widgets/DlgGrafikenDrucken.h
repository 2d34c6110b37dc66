#pragma once
// "Drucken" for a catalogue of pictures: the printer, pictures per row, file
// names, sub-folders, the frame style, the margins in centimetres (never
// inside the printer's unprintable border), the thumbnails' resolution and
// whether every page is a job of its own or asked for first.

#include "foundation/widgets/CloseQueryDialog.h"
#include "pictures/CataloguePrint.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class TQDXFloatEdit;
class TQNSpinEdit;
class TZRCtrlFocus;
class TZREnterAsTab;

class TDlgGrafikenDrucken : public TCloseQueryDialog {
    Q_OBJECT
public:
    explicit TDlgGrafikenDrucken(QWidget* owner = nullptr);

    // The driver's properties dialog of the current printer ("Einrichten..."),
    // installed by the program; without it the button is hidden.
    static std::function<void(QWidget* owner)>& ShowPrinterProperties();

    // Margins in the settings are millimetres, in the dialog centimetres.
    void SetSettings(const TCatalogueSettings& settings);
    void TakeSettings(TCatalogueSettings& settings) const;
    // Raises every margin to the current printer's unprintable border.
    void ClampMargins();
    void cbDruckerChange();

    QComboBox* cbDrucker;
    QPushButton* BtnDruckerEinrichten;
    TQNSpinEdit* spinAnzahlBilder;
    QCheckBox* cbDateinamen;
    QCheckBox* cbUnterverzeichnisse;
    QRadioButton* rbDarstellung[3];
    TQDXFloatEdit* edRandli;
    TQDXFloatEdit* edRandob;
    TQDXFloatEdit* edRandre;
    TQDXFloatEdit* edRandun;
    QRadioButton* rbAufloesung[3];
    QCheckBox* cbSinglePage;
    QCheckBox* cbAskForPage;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;

private:
    QWidget* BuildOptions();
    QWidget* BuildMargins();
    TZRCtrlFocus* focus_;
    TZREnterAsTab* enterAsTab_;
};
