/*
 * Builds the form in which a user enters the measures and name of a label type, with a small
 * painted scheme beside it. SetDefinition fills the edit fields from a TLabelTypeDefinition and
 * Definition reads them back into a new one, so the widgets are the sole store while the dialog is
 * open. OK passes through BtnOKClick, which checks the fields first and the definition as a whole
 * second. EditLabelTypeDefinition wraps this in one modal call and writes to the caller's
 * definition only after acceptance.
 */
#include "document/widgets/DlgDefEtikett.h"

#include "controls/DialogButtons.h"
#include "controls/EnterAsTab.h"
#include "controls/ValidateEdit.h"
#include "foundation/Codepage1252.h"
#include "foundation/Localizer.h"
#include "foundation/widgets/DialogStyle.h"

#include <QtGui/QPainter>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QVBoxLayout>

namespace {

// A page with four labels; red bars with end ticks measure, along the first
// row, the left margin, the label width and the horizontal gap, and down the
// second column the top margin, the label height and the vertical gap.
class TDefinitionPicture : public QWidget {
public:
    explicit TDefinitionPicture(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("imgSchema"));
        setFixedSize(170, 220);
    }

protected:
    // The labels are drawn first and the red bars second, so that the bars lie on top. All
    // positions derive from the constants below; the second label column starts at 10 + 22 + 54 +
    // 16 = 102 and ends at 156, just inside the page edge at 160.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect page(10, 10, 150, 200);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(page);
        constexpr int left = 22, top = 26, w = 54, h = 64, gapX = 16, gapY = 14;
        p.setBrush(QColor(0xE6, 0xF3, 0xE2));
        p.setPen(QColor(0x80, 0x80, 0x80));
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column)
                p.drawRect(page.left() + left + column * (w + gapX), page.top() + top + row * (h + gapY), w, h);

        p.setPen(QPen(Qt::red, 2));
        const int rowY = page.top() + top + h / 2;
        int x = page.left();
        // Each bar starts where the one before it ended: 10 to 32 for the margin, 32 to 86 for the
        // label, 86 to 102 for the gap.
        for (const int length : {left, w, gapX}) {
            Bar(p, QPoint(x, rowY), QPoint(x + length, rowY));
            x += length;
        }
        // The middle of the second column, 129, keeps the vertical bars clear of the horizontal
        // ones, which end at 102.
        const int columnX = page.left() + left + w + gapX + w / 2;
        int y = page.top();
        for (const int length : {top, h, gapY}) {
            Bar(p, QPoint(columnX, y), QPoint(columnX, y + length));
            y += length;
        }
    }

private:
    static void Bar(QPainter& p, QPoint from, QPoint to) {
        p.drawLine(from, to);
        // The end ticks stand at right angles to the bar and reach 4 pixels to either side; this
        // works for horizontal and vertical bars, the two kinds drawn here.
        const QPoint tick = from.y() == to.y() ? QPoint(0, 4) : QPoint(4, 0);
        p.drawLine(from - tick, from + tick);
        p.drawLine(to - tick, to + tick);
    }
};

// What the user types into a field is not a text of the program.
void ExcludeFieldTexts(std::initializer_list<const char*> names) {
    for (const char* name : names)
        Localizer().AddExportExclusion(QStringLiteral("TDlgDefEtikett"), QString::fromLatin1(name), QStringLiteral("Text"));
}

// A number field from 0 to the limit that refuses other input at once.
template <class Edit, class Value>
Edit* NumberField(QWidget* owner, const char* name, Value limit) {
    // Value is deduced from the limit, so the lower bound 0 has the same type as the upper one.
    auto* field = NewDialogNumberField<Edit>(owner, name, Value{0}, limit);
    field->SetInvalidAction(vaNormalize | vaIgnoreChar | vaFocusBack | vaFocusException | vaOutOfRangeException |
                            vaInvalidCharException);
    field->setMaximumWidth(90);
    return field;
}

// The six lengths share one upper limit. Whether they fit the page together is a matter for the
// check in BtnOKClick.
TQDXFloatEdit* LengthField(QWidget* owner, const char* name) {
    return NumberField<TQDXFloatEdit>(owner, name, kMaxDefinitionLength);
}

TQDXIntegerEdit* CountField(QWidget* owner, const char* name) {
    return NumberField<TQDXIntegerEdit>(owner, name, kMaxDefinitionCount);
}

}  // namespace

TDlgDefEtikett::TDlgDefEtikett(QWidget* parent) : TCloseQueryDialog(parent) {
    AssignStatusFont(this);
    setWindowTitle(QStringLiteral("Etikett definieren"));
    // The fields are created in the order of the rows, which is also Qt's default tab order, and
    // before the table below copies their pointers.
    edX = LengthField(this, "edX");
    edY = LengthField(this, "edY");
    edRX = LengthField(this, "edRX");
    edRY = LengthField(this, "edRY");
    edAX = LengthField(this, "edAX");
    edAY = LengthField(this, "edAY");
    edNX = CountField(this, "edNX");
    edNY = CountField(this, "edNY");
    edBezeichnung = Named(new QLineEdit(this), "edBezeichnung");
    ExcludeFieldTexts({"edX", "edY", "edRX", "edRY", "edAX", "edAY", "edNX", "edNY", "edBezeichnung"});

    struct Row {
        QWidget* field;
        const char* label;
        const char* caption;
        const char* unit;
    };
    // A null unit marks a count, which gets no "mm" label in the third column.
    const Row rows[] = {
        {edX, "lblX", "Breite des Etiketts", "lblMMX"},
        {edY, "lblY", "Höhe des Etiketts", "lblMMY"},
        {edRX, "lblRX", "waagrechter Randabstand", "lblMMRX"},
        {edRY, "lblRY", "senkrechter Randabstand", "lblMMRY"},
        {edAX, "lblAX", "waagrechter Etikettenabstand", "lblMMAX"},
        {edAY, "lblAY", "senkrechter Etikettenabstand", "lblMMAY"},
        {edNX, "lblNX", "Anzahl der Etiketten in horizontaler Richtung", nullptr},
        {edNY, "lblNY", "Anzahl der Etiketten in vertikaler Richtung", nullptr},
    };
    auto* grid = new QGridLayout;
    int line = 0;
    for (const Row& row : rows) {
        auto* label = Named(new QLabel(QString::fromUtf8(row.caption), this), row.label);
        label->setBuddy(row.field);
        grid->addWidget(label, line, 0);
        grid->addWidget(row.field, line, 1);
        if (row.unit) grid->addWidget(Named(new QLabel(QStringLiteral("mm"), this), row.unit), line, 2);
        ++line;
    }
    auto* nameLabel = Named(new QLabel(QStringLiteral("Bezeichnung:"), this), "lblBezeichnung");
    nameLabel->setBuddy(edBezeichnung);
    grid->addWidget(nameLabel, line, 0);
    // The name has no unit, so its field spans the columns of both field and unit. After the eight
    // rows above, line is 8 here and the stretch goes to row 9.
    grid->addWidget(edBezeichnung, line, 1, 1, 2);
    grid->setRowStretch(line + 1, 1);

    auto* body = new QHBoxLayout;
    body->addWidget(new TDefinitionPicture(this), 0, Qt::AlignTop);
    body->addLayout(grid, 1);
    QDialogButtonBox* buttons = CreateOkCancelButtons(this, [this] { BtnOKClick(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);
    // The dialog keeps the size its layout asks for, so it follows the length of the captions and
    // the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    enterAsTab_ = new TZREnterAsTab(this);
    enterAsTab_->setObjectName(QStringLiteral("EnterAsTab"));

    ShowError = [this](const QString& text) {
        QMessageBox::critical(this, LocalizedText("IDS_mtError"), text, QMessageBox::Ok);
    };
    // The defaults of TLabelTypeDefinition stand in the fields until a caller sets its own.
    SetDefinition(TLabelTypeDefinition{});
    edX->setFocus();
    Localize();
}

// Must name the same pairs as Definition: a member handled in just one of the two would be lost
// when a definition is edited.
void TDlgDefEtikett::SetDefinition(const TLabelTypeDefinition& d) {
    edX->SetValue(d.LabelWidth);
    edY->SetValue(d.LabelHeight);
    edRX->SetValue(d.MarginLeft);
    edRY->SetValue(d.MarginTop);
    edAX->SetValue(d.GapX);
    edAY->SetValue(d.GapY);
    edNX->SetValue(d.Across);
    edNY->SetValue(d.Down);
    edBezeichnung->setText(AnsiToUnicode(d.Name));
}

// Starts from a default definition, so a member without a field here comes back with its default,
// not with the value given to SetDefinition.
TLabelTypeDefinition TDlgDefEtikett::Definition() const {
    TLabelTypeDefinition d;
    d.LabelWidth = edX->GetValue();
    d.LabelHeight = edY->GetValue();
    d.MarginLeft = edRX->GetValue();
    d.MarginTop = edRY->GetValue();
    d.GapX = edAX->GetValue();
    d.GapY = edAY->GetValue();
    d.Across = edNX->GetValue();
    d.Down = edNY->GetValue();
    d.Name = UnicodeToAnsi(edBezeichnung->text());
    return d;
}

void TDlgDefEtikett::BtnOKClick() {
    // A refusal keeps the dialog open before the definition is read or checked.
    if (!::FormCloseQuery(this)) return;
    const std::vector<const char*> problems = LabelTypeDefinitionProblems(Definition());
    // The default ShowError is modal, so the messages follow each other, and the dialog stays open
    // behind them with the input intact.
    for (const char* key : problems) ShowError(LocalizedText(key));
    if (problems.empty()) accept();
}

bool EditLabelTypeDefinition(TLabelTypeDefinition& definition, QWidget* parent) {
    TDlgDefEtikett dialog(parent);
    dialog.SetDefinition(definition);
    // On Cancel the caller's definition is left untouched.
    if (dialog.exec() != QDialog::Accepted) return false;
    definition = dialog.Definition();
    return true;
}
