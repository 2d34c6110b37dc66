#pragma once
// "Zählerfeld": the start value of a counter field, its fixed number of
// digits and whether printing moves the start value on, with a preview of
// the first five numbers. Prefix, postfix and increment are kept in hidden
// fields: what a document stores for them stays in effect. OK takes no start
// value or number of digits that cannot be read or lies beyond its limits.

#include "foundation/widgets/CloseQueryDialog.h"

#include <QtCore/QStringList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TQDXIntegerEdit;

class TZaehlerfeldDlg : public TCloseQueryDialog {
    Q_OBJECT
public:
    explicit TZaehlerfeldDlg(QWidget* parent = nullptr);

    // Five lines: the start value and the four that follow it, as far as
    // the counter can count; a note for a value that cannot be read.
    void UpdatePreview();

    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QLabel* Label7;
    QLineEdit* edPrefix;
    QLabel* Label8;
    QLineEdit* edPostfix;
    QLabel* Label9;
    TQDXIntegerEdit* edStartwert;
    QLabel* Label4;
    TQDXIntegerEdit* edInkrement;
    QLabel* Label5;
    TQDXIntegerEdit* edStellenzahl;
    QLabel* Label6;
    QCheckBox* cbStartwertAktualisieren;
    QGroupBox* Vorschau;
    QPlainTextEdit* meVorschau;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;

private:
    QStringList PreviewLines();
};
