/*
 * Adds a spacing factor and six placement buttons below the inherited editor. The factor lives in
 * Kerning, while the spin box counts it in tenths. The placement has no field of its own: it is
 * read from the pressed button, whose index is 3 for the bottom row plus 0 to 2 for the alignment.
 * SetPlacement and SetAlignment each change one part and keep the other, so they can be called in
 * either order.
 */
#include "figures/widgets/DlgRTFRotText.h"

#include "foundation/Localizer.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

TDlgRTFRotText::TDlgRTFRotText(QWidget* parent) : TRTFEditDialog(parent) {
    setWindowTitle(QStringLiteral("Rundtext bearbeiten"));
    gbKerning = Named(new QGroupBox(QStringLiteral("Kerningfaktor"), this), "gbKerning");
    panKerning = Named(new QLabel(gbKerning), "panKerning");
    panKerning->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panKerning->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    panKerning->setMinimumWidth(48);
    udKerning = Named(new QSpinBox(gbKerning), "udKerning");
    // The box counts tenths, so 1 to 100 stands for 0.1 to 10.0 and the value 10 for a factor of
    // 1.0.
    udKerning->setRange(1, 100);
    udKerning->setValue(10);
    udKerning->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    udKerning->setFixedWidth(18);
    udKerning->setStyleSheet(QStringLiteral("QSpinBox { color: transparent; }"));
    // An up-down, no field: the factor shows in its panel, and the arrows
    // alone change it, so that nothing is typed where no number shows.
    udKerning->findChild<QLineEdit*>()->setReadOnly(true);
    // The value panel is one line high, as the arrows beside it, however
    // tall the group grows beside the placement buttons.
    panKerning->setFixedHeight(udKerning->sizeHint().height());
    auto* kerning = new QHBoxLayout(gbKerning);
    kerning->addWidget(panKerning);
    kerning->addWidget(udKerning);
    kerning->addStretch(1);

    gbAusrichtung = Named(new QGroupBox(QStringLiteral("Ausrichtung"), this), "gbAusrichtung");
    rgAusrichtung = new QButtonGroup(this);
    static const char* const kNames[6] = {"aus0", "aus1", "aus2", "aus3", "aus4", "aus5"};
    static const char* const kCaptions[6] = {"Oben links", "Oben mittig", "Oben rechts",
                                             "Unten links", "Unten mittig", "Unten rechts"};
    auto* placement = new QGridLayout(gbAusrichtung);
    for (int i = 0; i < 6; ++i) {
        aus[i] = Named(new QToolButton(gbAusrichtung), kNames[i]);
        aus[i]->setText(QString::fromUtf8(kCaptions[i]));
        aus[i]->setCheckable(true);
        aus[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // A button group is exclusive by default, so checking one button releases the one before.
        rgAusrichtung->addButton(aus[i], i);
        // Row and column follow from the index: 4 gives row 1, column 1, the bottom centre.
        placement->addWidget(aus[i], i / 3, i % 3);
    }
    auto* lower = new QHBoxLayout;
    lower->addWidget(gbKerning);
    lower->addWidget(gbAusrichtung, 1);
    layout_->addLayout(lower);
    FinishLayout();

    connect(udKerning, &QSpinBox::valueChanged, this, [this] { udKerningClick(); });
    SetKerning(1.0);
}

// Kerning keeps the factor as given, while the box takes the nearest tenth: 1.25 is shown as such,
// but the box stands at 13. Without the blocker, valueChanged would run udKerningClick and turn
// the 1.25 into 1.3.
void TDlgRTFRotText::SetKerning(double factor) {
    Kerning = factor;
    const QSignalBlocker quiet(udKerning);
    udKerning->setValue(static_cast<int>(std::lround(10 * factor)));
    ShowKerning();
}

void TDlgRTFRotText::udKerningClick() {
    Kerning = static_cast<int16_t>(udKerning->value()) / 10.0;
    ShowKerning();
}

void TDlgRTFRotText::ShowKerning() { panKerning->setText(Localizer().LanguageLocale().toString(Kerning, 'f', 2)); }

// Button 1 is not tested, because its index is also the answer when none is down. A new dialog
// thus reads as top centre.
int TDlgRTFRotText::PressedIndex() const {
    for (int i = 5; i >= 2; --i) {
        if (aus[i]->isChecked()) return i;
    }
    return aus[0]->isChecked() ? 0 : 1;
}

// Any value other than 0 means the bottom row. With button 2 pressed, placement 1 gives 3 + 2 = 5,
// still right-aligned.
void TDlgRTFRotText::SetPlacement(uint8_t placement) {
    const int alignment = PressedIndex() % 3;
    aus[(placement ? 3 : 0) + alignment]->setChecked(true);
}

// With button 5 pressed, alignment 0 gives 3 + 0 = 3, still at the bottom.
void TDlgRTFRotText::SetAlignment(uint8_t alignment) {
    if (alignment > 2) return;
    aus[(IsBottomPlacement() ? 3 : 0) + alignment]->setChecked(true);
}

uint8_t TDlgRTFRotText::GetAlignment() const { return static_cast<uint8_t>(PressedIndex() % 3); }
