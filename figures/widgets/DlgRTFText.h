#pragma once
// "Text bearbeiten": the dialog of a rich-text box. Besides the editor and
// its tool bar it edits the box's inner margins and its frame (shown or
// not, pen colour and width, plain, cut or rounded corners with their
// size), zooms the editor, and inserts data-set fields and the track list
// of the audio CD in the drive. Its snippet button is made hidden and stays
// so; its handler inserts a snippet of the library at the selection.

#include "figures/RTFTextDialogs.h"
#include "figures/widgets/RTFEditDialog.h"

#include <functional>

struct TParagraph;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class TDlgTrackEinlesen;
class TQDXFloatEdit;
class TZRPenWidthButton;

class TDlgRTFText : public TRTFEditDialog {
    Q_OBJECT
public:
    explicit TDlgRTFText(QWidget* parent = nullptr);

    void SetProperties(const TRTFTextDlgProperties& values);
    void GetProperties(TRTFTextDlgProperties& values);
    // 0 plain, 1 cut, 2 rounded corners; the corner size only for 1 and 2.
    void SetFrameKind(uint8_t kind);
    void cbRahmenAnzeigenClick();
    // "150%" (or "150" typed without the sign) zooms to 150; a text that is
    // no number to 100.
    void cbZoomChange();
    // The data-set fields offered; the button shows only with a data set
    // that has fields.
    void SetDataSetFields(bool hasDataSet, const std::vector<std::string>& names);
    // A field of the data set at the cursor.
    void InsertDataSetField(const std::string& name);
    void BtnTextbausteinClick();
    // The artist and title of the disc in the drive, then one line per track
    // (number, title, playing time) at the cursor; without an audio CD a
    // message says so.
    void BtnAudioCDClick();
    // Shows the track import dialog modally (tests replace it); true on OK.
    std::function<bool(TDlgTrackEinlesen& dialog)> RunTrackImport;
    // Pasted text arrives without link marks: the character attributes of
    // every pasted paragraph pass through FilterPastedAttr.
    void rtfBeforePasteEvent(TParagraph* chain);
    // A text opened in the dialog shows as the label prints it: a link mark
    // goes, its text in the look the label prints a link in
    // (ReadLinkMarkAsLabelPrintsIt: underlined where it is not pure blue),
    // and hidden text is marked deleted.
    static void FilterOpenedAttr(uint32_t& style, uint8_t& colorIndex, int32_t blueIndex);
    // A paste is filtered as an opened text, and its blue underlined text
    // (a web link's look) becomes plain text in the default colour; a blue
    // underline the user gave a text stays when it is opened again.
    static void FilterPastedAttr(uint32_t& style, uint8_t& colorIndex, int32_t blueIndex);

    uint8_t FrameKind = 0;

    QGroupBox* gbRaender;
    TQDXFloatEdit* edRandLinks;
    TQDXFloatEdit* edRandRechts;
    TQDXFloatEdit* edRandOben;
    TQDXFloatEdit* edRandUnten;
    QGroupBox* gbRahmen;
    QCheckBox* cbRahmenAnzeigen;
    TZRPenWidthButton* pwStift;
    TZRColorPopupButton* cpStift;
    QToolButton* BtnEcke;
    QToolButton* BtnFase;
    QToolButton* BtnRund;
    QButtonGroup* sbRahmen;
    QLabel* lblRadius;
    TQDXFloatEdit* edRadius;
    QLabel* lblRadiusMM;
    QLabel* lblZoom;
    TQDXTBComboBox* cbZoom;
    QPushButton* BtnDBFeldEinfuegen;
    QMenu* pmDBFelder;
    QPushButton* BtnTextbaustein;
    // Shown when the main window offers the track table.
    QPushButton* BtnAudioCD;

protected:
    // The frame's pen widths show the decimal separator of the language, as the tool bar's do.
    void AfterLocalize() override;
};
