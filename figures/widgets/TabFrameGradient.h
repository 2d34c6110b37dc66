#pragma once
// The gradient page of "Farbe und Füllung": a live preview (dragging in it
// moves the centre or turns the angle), the type, the centre offset, the
// angle, the number of colour bands, the colour stops, and named gradients
// kept in the user's "Gradient.ini" (the section "LastGradient" holds the
// gradient of the last confirmed page and is not listed).

#include "controls/TabFrame.h"

#include <QtCore/QString>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class TDefGradientPanel;
class TFillData;
class TGradientPreview;
class TMyMemIniFile;
class TQNSpinEdit;
class TZRColorPopupButton;

class TTabFrameGradient : public TTabFrame {
    Q_OBJECT
public:
    static constexpr const char* kIniFileName = "Gradient.ini";
    static constexpr const char* kLastGradient = "LastGradient";

    explicit TTabFrameGradient(QWidget* owner);
    ~TTabFrameGradient() override;

    // The file of the named gradients; the user's data file unless a test
    // names another before the page is made.
    static QString& IniPath();

    void SetFillData(const TFillData& fill);
    // The page's gradient as a fill (kind 2); also kept as "LastGradient".
    const TFillData& GetFillData();

    // Writes the current gradient as the named section (replacing it whole,
    // also one whose name differs only in case) and lists and selects the name.
    void SaveGradient(const QString& name);
    // Nothing when the section has no "Typ".
    void LoadGradient(const QString& name);
    // Asks for a name until it is usable or the user cancels; the name of
    // the last gradient's section is refused in any case.
    void BtnVerlaufSpeichernClick();
    void BtnVerlaufLoeschenClick();
    void BtnVerlaufZurueckClick();
    void BtnLetzterVerlaufClick();
    void BtnNeueFarbeClick();
    void BtnFarbeLoeschenClick();
    void cbGradienttypChange();

    TGradientPreview* gp;
    QLabel* lblTyp;
    QComboBox* cbGradienttyp;
    QLabel* lblAbstandX;
    TQNSpinEdit* edAbstandX;
    QLabel* lblAbstandY;
    TQNSpinEdit* edAbstandY;
    QLabel* lblWinkel;
    TQNSpinEdit* edWinkel;
    QLabel* lblStreifen;
    TQNSpinEdit* edStreifen;
    TDefGradientPanel* dgp;
    TZRColorPopupButton* cpStart;
    TZRColorPopupButton* cpMitte;
    TZRColorPopupButton* cpEnde;
    QPushButton* BtnNeueFarbe;
    QPushButton* BtnFarbeLoeschen;
    QComboBox* cbVerlaeufe;
    QToolButton* BtnVerlaufSpeichern;
    QToolButton* BtnVerlaufLoeschen;
    QPushButton* BtnVerlaufZurueck;
    QPushButton* BtnLetzterVerlauf;

private:
    void BuildControls();
    void LoadGradientNames();
    void AddName(const QString& name);
    // The list entry of the name as the file compares names; -1 when none.
    int ListedIndex(const QString& name) const;
    void WriteGradient(const QString& name);
    void gpChange();
    void edChange();
    void dgpChange();
    void dgpSelectionChange();
    void StopColorsFromPanel();
    void ColorChanged(TZRColorPopupButton* button, int32_t color);
    void SaveIni();

    std::unique_ptr<TFillData> fill_;
    std::unique_ptr<TMyMemIniFile> ini_;
    bool syncing_ = false;
};
