/*
 * Builds the dialog for a text set on a circle and keeps the chosen spacing and side in the public
 * fields Spacing and Style. Spin buttons and callers both change the spacing through SetSpacing,
 * which limits the number and shows it. The side goes two ways: a click on a radio button writes
 * Style directly, and SetStyle sets the field and then the matching button. The text itself lives
 * only in edText.
 */
#include "figures/widgets/DlgRotText.h"

#include "controls/DialogButtons.h"
#include "foundation/Localizer.h"
#include "foundation/widgets/DialogStyle.h"
#include "foundation/widgets/LocalizerForm.h"

#include <QtCore/QLocale>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

TDlgRotText::TDlgRotText(QWidget* parent) : TLocalizerDialog(parent) {
    setWindowTitle(QStringLiteral("kreisförmigerText"));
    AssignStatusFont(this);
    lblText = Named(new QLabel(QStringLiteral("Text:"), this), "lblText");
    edText = Named(new QLineEdit(this), "edText");
    edText->setMaxLength(255);
    lblText->setBuddy(edText);
    lblKerning = Named(new QLabel(QStringLiteral("Buchstabenabstand:"), this), "lblKerning");
    panKerning = Named(new QLabel(this), "panKerning");
    panKerning->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panKerning->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Spin1Up = Named(new QToolButton(this), "Spin1Up");
    Spin1Up->setArrowType(Qt::UpArrow);
    Spin1Up->setToolTip(QStringLiteral("Abstand vergrößern"));
    Spin1Down = Named(new QToolButton(this), "Spin1Down");
    Spin1Down->setArrowType(Qt::DownArrow);
    Spin1Down->setToolTip(QStringLiteral("Abstand verkleinern"));
    rgStyle = Named(new QGroupBox(this), "rgStyle");
    rbTop = Named(new QRadioButton(QStringLiteral("Text oben im Kreis"), rgStyle), "rbTop");
    rbBottom = Named(new QRadioButton(QStringLiteral("Text unten im Kreis"), rgStyle), "rbBottom");
    auto* radios = new QVBoxLayout(rgStyle);
    radios->addWidget(rbTop);
    radios->addWidget(rbBottom);

    auto* spin = new QVBoxLayout;
    spin->setSpacing(0);
    spin->addWidget(Spin1Up);
    spin->addWidget(Spin1Down);
    auto* grid = new QGridLayout;
    grid->addWidget(lblText, 0, 0);
    grid->addWidget(edText, 0, 1, 1, 2);
    grid->addWidget(lblKerning, 1, 0);
    grid->addWidget(panKerning, 1, 1);
    grid->addLayout(spin, 1, 2);
    grid->addWidget(rgStyle, 2, 0, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // The pointers to the two buttons get their values here; they have none earlier in the
    // constructor.
    AddOkCancel(this, layout, BtnOK, BtnAbbrechen);

    connect(Spin1Up, &QToolButton::clicked, this, [this] { Spin1UpClick(); });
    connect(Spin1Down, &QToolButton::clicked, this, [this] { Spin1DownClick(); });
    // clicked is not sent by setChecked, so SetStyle can check a button without running these
    // handlers.
    connect(rbTop, &QRadioButton::clicked, this, [this] { Style = 0; });
    connect(rbBottom, &QRadioButton::clicked, this, [this] { Style = 1; });
    // The start values go through the setters so that the label and the radio buttons show them
    // from the outset.
    SetSpacing(1.0);
    SetStyle(0);
}

// A step beyond either end stops at the limit: 4.95 plus 0.1 gives 5, and 0.1 minus 0.1 stays 0.1.
// Repeated steps gather small binary errors, which the locale's default of six significant digits
// keeps out of the label.
void TDlgRotText::SetSpacing(double value) {
    Spacing = std::clamp(value, 0.1, 5.0);
    panKerning->setText(Localizer().LanguageLocale().toString(Spacing));
}

// A value other than 0 and 1 is stored but leaves the radio buttons as they are.
void TDlgRotText::SetStyle(uint8_t value) {
    Style = value;
    if (value == 0) rbTop->setChecked(true);
    if (value == 1) rbBottom->setChecked(true);
}
