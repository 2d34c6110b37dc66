/*
 * Lets the user edit centre, size and angle in range-checked fields and keeps width and height in
 * proportion on request. SetFlags decides which groups are enabled, and showEvent takes the ratio
 * from the values then in the fields. When a size field is left with a valid entry, its OnExit
 * handler works out the other one from that ratio. A caller therefore has to fill the fields
 * before showing the dialog.
 */
#include "figures/widgets/DlgPosition.h"

#include "controls/CtrlFocus.h"
#include "controls/DialogButtons.h"
#include "controls/EnterAsTab.h"
#include "controls/ValidateEdit.h"
#include "figures/FigureDialogs.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/widgets/DialogStyle.h"
#include "foundation/widgets/LocalizerForm.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <functional>

// A float field that tells its dialog when it has been left with an entry it
// can take (after its own check): not when the check gave it the focus back,
// nor when it was left for OK with an entry that OK will refuse.
class TExitFloatEdit : public TQDXFloatEdit {
public:
    using TQDXFloatEdit::TQDXFloatEdit;
    // May stay empty; the constructor sets it for the width and height fields only.
    std::function<void()> OnExit;

protected:
    // The base class goes first, because its check may change the entry or take the focus back,
    // and the conditions below have to see the outcome.
    void focusOutEvent(QFocusEvent* event) override {
        TQDXFloatEdit::focusOutEvent(event);
        if (OnExit && !hasFocus() && IsValidEntry() && IsInRange()) OnExit();
    }
};

namespace {

// Stands in for width / 0. Dividing a width by it gives practically nothing: 50 / 99999999999
// rounds to 0.00, so the height stays 0.
constexpr double kNoHeightRatio = 99999999999.0;

// The labels and fields arrive as children of the dialog. Adding them to the grid makes them
// children of the box, which then owns them and disables them along with itself.
QGroupBox* FieldGroup(QWidget* parent, const char* name, const QString& title,
                      std::initializer_list<std::pair<QLabel*, QWidget*>> rows) {
    auto* box = Named(new QGroupBox(title, parent), name);
    auto* grid = new QGridLayout(box);
    int row = 0;
    for (const auto& [label, field] : rows) {
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row++, 1);
    }
    return box;
}

}  // namespace

TDlgPosition::TDlgPosition(QWidget* parent) : TCloseQueryDialog(parent) {
    setWindowTitle(QStringLiteral("Element Position"));
    AssignStatusFont(this);
    EnterAsTab = new TZREnterAsTab(this);
    CtrlFocus = new TZRCtrlFocus(this);
    edHori = MakeEdit("edHori", -1000, 1000);
    edVert = MakeEdit("edVert", -1000, 1000);
    edWidth = MakeEdit("edWidth", 0, 1000);
    edHeight = MakeEdit("edHeight", 0, 1000);
    edWinkel = MakeEdit("edWinkel", -360, 360);
    Label1 = Named(new QLabel(QStringLiteral("Horizontal:"), this), "Label1");
    Label2 = Named(new QLabel(QStringLiteral("Vertikal:"), this), "Label2");
    Label3 = Named(new QLabel(QStringLiteral("Breite:"), this), "Label3");
    Label4 = Named(new QLabel(QStringLiteral("Höhe:"), this), "Label4");
    lWinkel = Named(new QLabel(QStringLiteral("Winkel:"), this), "lWinkel");
    gbPosition = FieldGroup(this, "gbPosition", QStringLiteral("Mitte des Elements"),
                            {{Label1, edHori}, {Label2, edVert}});
    gbSize = FieldGroup(this, "gbSize", QStringLiteral("Breite und Höhe"), {{Label3, edWidth}, {Label4, edHeight}});
    gbWinkel = FieldGroup(this, "gbWinkel", QStringLiteral("Winkel"), {{lWinkel, edWinkel}});
    auto* layout = new QVBoxLayout(this);
    for (QWidget* group : {gbPosition, gbSize, gbWinkel}) layout->addWidget(group);
    AddOkCancel(this, layout, BtnOK, BtnAbbrechen);
    // The members are declared as the base type, which has no OnExit. The casts hold because
    // MakeEdit creates each field as a TExitFloatEdit.
    static_cast<TExitFloatEdit*>(edWidth)->OnExit = [this] { edWidthExit(); };
    static_cast<TExitFloatEdit*>(edHeight)->OnExit = [this] { edHeightExit(); };
    // Until the caller sets other flags, only the centre can be edited.
    SetFlags(kPositionEditable);
}

// The range differs by field: the centre may be negative, a size may not. Ten characters leave
// room for the longest entry with two decimals, -1000.00, which takes eight.
TExitFloatEdit* TDlgPosition::MakeEdit(const char* name, double lower, double upper) {
    auto* edit = NewDialogNumberField<TExitFloatEdit>(this, name, lower, upper);
    edit->setMaxLength(10);
    edit->SetInvalidAction(vaNormalize | vaIgnoreChar | vaFocusBack | vaOutOfRangeException);
    return edit;
}

// The proportional flag alone is enough to open the size group. The flags are also kept, since the
// exit handlers look at them later.
void TDlgPosition::SetFlags(uint8_t flags) {
    Flags = flags;
    const bool position = flags & kPositionEditable;
    const bool size = flags & (kSizeEditable | kSizeProportional);
    const bool angle = flags & kAngleEditable;
    for (QWidget* w : std::initializer_list<QWidget*>{gbPosition, edHori, edVert, Label1, Label2}) w->setEnabled(position);
    for (QWidget* w : std::initializer_list<QWidget*>{gbSize, edWidth, edHeight, Label3, Label4}) w->setEnabled(size);
    for (QWidget* w : std::initializer_list<QWidget*>{gbWinkel, edWinkel, lWinkel}) w->setEnabled(angle);
}

// Each show event takes the ratio afresh: 80 by 40 gives 2. Later edits leave it alone, so both
// exit handlers work from the same proportion.
void TDlgPosition::showEvent(QShowEvent* event) {
    const double height = edHeight->Value();
    Ratio = height == 0 ? kNoHeightRatio : edWidth->Value() / height;
    TCloseQueryDialog::showEvent(event);
}

// With a ratio of 3, a width of 50 gives 16.666..., stored as 16.67.
void TDlgPosition::edWidthExit() {
    if (Flags & kSizeProportional) edHeight->SetValue(RoundToDecimals(edWidth->Value() / Ratio, 2));
}

// The reverse of edWidthExit: with a ratio of 1.5, a height of 30 gives a width of 45.
void TDlgPosition::edHeightExit() {
    if (Flags & kSizeProportional) edWidth->SetValue(RoundToDecimals(edHeight->Value() * Ratio, 2));
}
