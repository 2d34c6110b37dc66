/*
 * Lets the user edit a WordArt's text, font, spacing, alignment and effect against a live preview.
 * The dialog works on a WordArt of its own, so the caller's object changes only after OK. Data
 * goes round in a loop: LoadFromWordart puts the WordArt's values into the controls, a change to a
 * control runs UpdatePreview, which writes the controls back into the WordArt, and the preview box
 * then repaints through PaintPreview. The flag updating_ breaks that loop while the controls are
 * being loaded. The effect grid, its pictures and the effect names share one index, column + 8 x
 * row.
 */
#include "shapes/widgets/DlgWordart.h"

#include "controls/QDXTBComboBox.h"
#include "foundation/Codepage1252.h"
#include "foundation/FillData.h"
#include "foundation/Localizer.h"
#include "foundation/widgets/CancelButton.h"
#include "foundation/widgets/DialogStyle.h"
#include "foundation/widgets/SpinEdit.h"
#include "controls/AlignGlyphs.h"
#include "platform/gdi/BitmapCanvas.h"
#include "platform/gdi/PainterCanvas.h"
#include "shapes/PixelWordart.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionFocusRect>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kGridColumns = 8, kGridRows = 4, kCellSize = 32, kIconSize = 26;

// The position in this table is the cell in the grid: TWASinusOben has index 20, so it stands in
// column 4, row 2. The strings go to SetTransformName as they are. Changing the order moves the
// pictures and the names together, since both are built from this table.
const char* const kEffectOrder[kGridColumns * kGridRows] = {
    "TWAScherung",        "TWAAchteck",         "TWADachOben",          "TWADachUnten",
    "TWASchwalbenschwanzOben", "TWASchwalbenschwanzUnten", "TWARingRechts", "TWARingLinks",
    "TWAVergroessern",    "TWAVerkleinern",     "TWAVergroessernUnten", "TWAVerkleinernUnten",
    "TWAVergroessernOben", "TWAVerkleinernOben", "TWAKreisRingOben",    "TWAKreisRingUnten",
    "TWAKrummNachOben",   "TWAKrummNachUnten",  "TWAZylinderVonUnten",  "TWAZylinderVonOben",
    "TWASinusOben",       "TWASinusUnten",      "TWASinusDoppeltOben",  "TWASinusDoppeltUnten",
    "TWAAbnehmendRechts", "TWAAbnehmendLinks",  "TWAAbnehmendOben",     "TWAAbnehmendUnten",
    "TWASchraegOben",     "TWASchraegUnten",    "TWAUeberlappendOben",  "TWAUeberlappendUnten"};

// The outline of a text that has neither fill nor pen, as the page shows such a figure.
constexpr gdi::Color kInvisibleTextOutline = 0xC0C0C0;

// The picture of one effect: its frame in grey and "Abc" in blue through it,
// drawn large and scaled down smoothly.
QImage DrawEffectIcon(const std::string& effect) {
    // The side is 26 x 4 = 104 pixels. The WordArt is 96 pixels wide and high, which leaves 4
    // pixels on each side, or one pixel after scaling down. The frame's pen width of 4 likewise
    // shrinks to about one pixel.
    constexpr int kScale = 4, kSide = kIconSize * kScale;
    gdi::BitmapCanvas canvas(kSide, kSide);
    canvas.FillRect({0, 0, kSide, kSide}, gdi::SolidBrush(0xFFFFFF));
    TPixelWordart w;
    w.Font.SetName("Liberation Sans");
    w.Font.SetStyle(fsBold);
    w.SetLines({"Abc"});
    w.SetTransformName(effect);
    w.SetCenterX(kSide / 2);
    w.SetCenterY(kSide / 2);
    w.SetWidth(kSide - 8);
    w.SetHeight(kSide - 8);
    gdi::Pen pen = canvas.pen();
    pen.color = 0xA0A0A0;
    pen.width = kScale;
    canvas.SetPen(pen);
    w.DrawTransformPreview(canvas);
    // Colours keep red in the low byte, so 0x800000 is a dark blue and the fill 0xC06020 has red
    // 0x20, green 0x60 and blue 0xC0.
    pen.color = 0x800000;
    pen.width = 1;
    canvas.SetPen(pen);
    TFillData fill;
    fill.SetKind(fkColor);
    fill.SetColor(0xC06020);
    w.DrawFilled(canvas, fill);
    return canvas.bitmap().image().scaled(kIconSize, kIconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The paint box of the preview: its painting is the dialog's.
class TWordartPreviewBox : public QWidget {
public:
    // The dialog pointer is not owned. The box sits inside a panel of that same dialog and is
    // destroyed with it.
    TWordartPreviewBox(TDlgWordart* dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The ground has to be painted first, because PaintPreview draws just the effect's frame
        // and the text.
        painter.fillRect(rect(), Qt::white);
        dialog_->PaintPreview(painter);
    }

private:
    TDlgWordart* dialog_;
};

// The button is checkable so that its toggled signal can drive UpdatePreview and its checked state
// can be read back there.
QToolButton* ToggleButton(QWidget* parent, const char* name, const QIcon& icon) {
    auto* b = Named(new QToolButton(parent), name);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setIcon(icon);
    b->setFixedSize(24, 22);
    return b;
}

}  // namespace

// The grid of the 32 effects: 8 columns of 4 rows of 32-pixel cells; a
// click or the arrow keys choose the current cell.
class TWordartEffectGrid : public QWidget {
public:
    explicit TWordartEffectGrid(QWidget* parent) : QWidget(parent) {
        setFocusPolicy(Qt::StrongFocus);
        // The extra pixel holds the closing grid line: 8 x 32 + 1 = 257 wide and 4 x 32 + 1 = 129
        // high. Without it the right and bottom lines would be cut off.
        setFixedSize(kGridColumns * kCellSize + 1, kGridRows * kCellSize + 1);
    }
    int Column() const { return column_; }
    int Row() const { return row_; }
    // Clamping makes the arrow keys stop at the edges instead of wrapping: right from column 7
    // stays in column 7. OnClick is not called here, so a selection made by code does not start
    // UpdatePreview; the mouse and key handlers call it themselves.
    void SetCell(int column, int row) {
        column_ = std::clamp(column, 0, kGridColumns - 1);
        row_ = std::clamp(row, 0, kGridRows - 1);
        update();
    }
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const std::vector<QImage>& icons = TDlgWordart::EffectIcons();
        for (int row = 0; row < kGridRows; ++row) {
            for (int column = 0; column < kGridColumns; ++column) {
                const QRect cell(column * kCellSize, row * kCellSize, kCellSize, kCellSize);
                const bool current = column == column_ && row == row_;
                painter.fillRect(cell, current ? QColor(0xE3, 0xE9, 0xEE) : QColor(Qt::white));
                // The offset of 3 centres the picture: (32 - 26) / 2.
                painter.drawImage(cell.left() + 3, cell.top() + 3, icons[static_cast<size_t>(column + kGridColumns * row)]);
                painter.setPen(QColor(0xC0, 0xC0, 0xC0));
                // The outline lies one pixel beyond the cell on the right and at the bottom, so
                // neighbouring cells share a line. The next cell's fill covers that line, and its
                // own outline draws it again.
                painter.drawRect(cell);
                if (current) {
                    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
                    painter.drawRect(cell.adjusted(1, 1, -1, -1));
                }
            }
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        // The closing line belongs to no cell: x = 256 would give column 8, which SetCell would
        // pull back to 7. Such a press is ignored instead.
        if (p.x() >= kGridColumns * kCellSize || p.y() >= kGridRows * kCellSize) return;
        SetCell(p.x() / kCellSize, p.y() / kCellSize);
        if (OnClick) OnClick();
    }
    void keyPressEvent(QKeyEvent* event) override {
        int column = column_, row = row_;
        switch (event->key()) {
        case Qt::Key_Left: --column; break;
        case Qt::Key_Right: ++column; break;
        case Qt::Key_Up: --row; break;
        case Qt::Key_Down: ++row; break;
        // Other keys go on to the base class, which leaves them to the parent, so Enter and Escape
        // still reach the dialog.
        default: QWidget::keyPressEvent(event); return;
        }
        SetCell(column, row);
        if (OnClick) OnClick();
    }

private:
    int column_ = 0, row_ = 0;
};

// The first call draws the pictures and later calls return the same vector, so painting the grid
// does not render the effects again. The order is that of kEffectOrder, which the grid relies on
// when it indexes the vector.
const std::vector<QImage>& TDlgWordart::EffectIcons() {
    static const std::vector<QImage> icons = [] {
        std::vector<QImage> all;
        for (const char* name : kEffectOrder) all.push_back(DrawEffectIcon(name));
        return all;
    }();
    return icons;
}

// The order matters. The effect names must be there before UpdatePreview looks one up, and
// BuildLayout sets its starting values before Connect, so they trigger nothing. The closing
// UpdatePreview fills the WordArt even if setting the font changed no index.
TDlgWordart::TDlgWordart(QWidget* parent)
    : TCloseQueryDialog(parent), wordart_(std::make_unique<TPixelWordart>()), previewFill_(std::make_unique<TFillData>()) {
    setObjectName(QStringLiteral("DlgWordart"));
    effectNames_.assign(std::begin(kEffectOrder), std::end(kEffectOrder));
    previewFill_->SetKind(fkColor);
    previewFill_->SetColor(0x00FFFF);
    previewPen_.color = 0x000000;
    previewPen_.width = 1;
    BuildLayout();
    Connect();
    cbFont->SetFontName(QStringLiteral("Arial"));
    UpdatePreview();
}

// Defined here because the header only forward-declares TPixelWordart and TFillData, and
// unique_ptr needs the complete types to delete them.
TDlgWordart::~TDlgWordart() = default;

void TDlgWordart::BuildLayout() {
    AssignStatusFont(this);
    setWindowTitle(QStringLiteral("Texteffekt anpassen"));
    meText = Named(new QPlainTextEdit(this), "meText");
    // Without wrapping, a line on screen is a line of the WordArt, as UpdatePreview splits the
    // text at line breaks only.
    meText->setLineWrapMode(QPlainTextEdit::NoWrap);
    meText->setPlainText(QStringLiteral("Text"));
    meText->setFixedSize(267, 135);
    dgEffekte = Named(new TWordartEffectGrid(this), "dgEffekte");

    GroupBox1 = Named(new QGroupBox(QStringLiteral("Texteigenschaften"), this), "GroupBox1");
    cbFont = Named(new TQDXTBFontComboBox(GroupBox1), "cbFont");
    cbFont->SetPreviewText(QStringLiteral("Franz jagt im komplett verwahrlosten Taxi quer durch Bayern"));
    cbFont->setFixedWidth(145);
    const TLocalizer& localizer = ::Localizer();
    BtnFett = ToggleButton(GroupBox1, "BtnFett", QIcon(QPixmap::fromImage(localizer.GetBoldGlyph())));
    BtnKursiv = ToggleButton(GroupBox1, "BtnKursiv", QIcon(QPixmap::fromImage(localizer.GetItalicGlyph())));
    BtnFett->setToolTip(QStringLiteral("Fett"));
    BtnKursiv->setToolTip(QStringLiteral("Kursiv"));
    cmdHLeft = ToggleButton(GroupBox1, "cmdHLeft", TextAlignGlyph(false, 0));
    cmdHCenter = ToggleButton(GroupBox1, "cmdHCenter", TextAlignGlyph(false, 1));
    cmdHRight = ToggleButton(GroupBox1, "cmdHRight", TextAlignGlyph(false, 2));
    cmdHLeft->setToolTip(QStringLiteral("Linksbündig"));
    cmdHCenter->setToolTip(QStringLiteral("Zentriert"));
    cmdHRight->setToolTip(QStringLiteral("Rechtsbündig"));
    auto* alignment = new QButtonGroup(this);
    // Exclusive, so checking one alignment releases the other two; UpdatePreview depends on a
    // single checked button.
    alignment->setExclusive(true);
    for (QToolButton* b : {cmdHLeft, cmdHCenter, cmdHRight}) alignment->addButton(b);
    cmdHLeft->setChecked(true);
    Label1 = Named(new QLabel(QStringLiteral("Zeilenabstand in %:"), GroupBox1), "Label1");
    seZeilenabstand = Named(new TQNSpinEdit(GroupBox1), "seZeilenabstand");
    // The value is in per cent; UpdatePreview divides by 100, so 200 stands for a factor of 2.
    seZeilenabstand->SetLimits(0, 200);
    seZeilenabstand->SetValue(100);
    seZeilenabstand->setFixedWidth(73);
    Label1->setBuddy(seZeilenabstand);
    chTextVertikal = Named(new QCheckBox(QStringLiteral("Text vertikal:"), GroupBox1), "chTextVertikal");
    chTextVertikal->setLayoutDirection(Qt::RightToLeft);

    auto* group = new QGridLayout(GroupBox1);
    group->addWidget(cbFont, 0, 0);
    auto* style = new QHBoxLayout;
    style->addWidget(BtnFett);
    style->addWidget(BtnKursiv);
    style->addStretch();
    group->addLayout(style, 0, 1);
    auto* align = new QHBoxLayout;
    align->addWidget(cmdHLeft);
    align->addWidget(cmdHCenter);
    align->addWidget(cmdHRight);
    align->addStretch();
    group->addLayout(align, 1, 1);
    group->addWidget(Label1, 2, 0);
    group->addWidget(seZeilenabstand, 2, 1);
    group->addWidget(chTextVertikal, 3, 0, Qt::AlignLeft);

    auto* panel = Named(new QFrame(this), "Panel1");
    panel->setFrameShape(QFrame::Box);
    // The selector names the panel so that the white ground is not inherited by its child widgets.
    panel->setStyleSheet(QStringLiteral("QFrame#Panel1 { background: white; }"));
    panel->setFixedSize(268, 164);
    pbWordart = Named(new TWordartPreviewBox(this, panel), "pbWordart");
    // Two pixels stay free on each side of the 268 x 164 panel, which keeps its frame visible.
    // UpdatePreview derives the WordArt's size from this geometry, so it must be set before the
    // first call.
    pbWordart->setGeometry(2, 2, 264, 160);

    BtnOK = Named(new QPushButton(QStringLiteral("OK"), this), "BtnOK");
    BtnAbbrechen = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "BtnAbbrechen");
    MarkAsCancelButton(BtnAbbrechen);
    BtnOK->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(meText, 0, 0);
    grid->addWidget(dgEffekte, 0, 1, Qt::AlignTop);
    grid->addWidget(GroupBox1, 1, 0);
    grid->addWidget(panel, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbrechen);
    grid->addLayout(buttons, 2, 0, 1, 2);
}

// UpdatePreview reads all controls afresh, so the handlers need not pass what changed. Switching
// the alignment toggles two buttons and runs it twice, the last run seeing the final state.
void TDlgWordart::Connect() {
    connect(meText, &QPlainTextEdit::textChanged, this, [this] { UpdatePreview(); });
    connect(seZeilenabstand, &QLineEdit::textChanged, this, [this] { UpdatePreview(); });
    connect(chTextVertikal, &QCheckBox::toggled, this, [this] { UpdatePreview(); });
    connect(cbFont, &QComboBox::currentIndexChanged, this, [this] { UpdatePreview(); });
    for (QToolButton* b : {BtnFett, BtnKursiv, cmdHLeft, cmdHCenter, cmdHRight})
        connect(b, &QToolButton::toggled, this, [this] { UpdatePreview(); });
    dgEffekte->OnClick = [this] { UpdatePreview(); };
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

// The bold and italic glyphs come from the localizer and are fetched again here; the alignment
// glyphs do not, so they stay.
void TDlgWordart::AfterLocalize() {
    const TLocalizer& localizer = ::Localizer();
    BtnFett->setIcon(QIcon(QPixmap::fromImage(localizer.GetBoldGlyph())));
    BtnKursiv->setIcon(QIcon(QPixmap::fromImage(localizer.GetItalicGlyph())));
}

// The index is what gets checked, and outside the table the answer is an empty name. Cells from
// the grid are clamped and so give 0 to 31.
std::string TDlgWordart::GetEffectName(int column, int row) const {
    const int index = column + kGridColumns * row;
    return index >= 0 && index < static_cast<int>(effectNames_.size()) ? effectNames_[static_cast<size_t>(index)] : "";
}

// The inverse of GetEffectName: index 20 gives column 20 % 8 = 4 and row 20 / 8 = 2. An unknown
// name only moves the selection to the first cell; the WordArt keeps its name until the next
// UpdatePreview.
void TDlgWordart::SelectEffect(const std::string& name) {
    const auto found = std::find(effectNames_.begin(), effectNames_.end(), name);
    const int index = found == effectNames_.end() ? 0 : static_cast<int>(found - effectNames_.begin());
    dgEffekte->SetCell(index % kGridColumns, index / kGridColumns);
}

void TDlgWordart::UpdatePreview() {
    // While LoadFromWordart fills the controls, their signals arrive here and must not write
    // half-loaded values into the WordArt.
    if (updating_) return;
    TPixelWordart& w = *wordart_;
    // The WordArt is centred and takes three quarters of the box: in 264 x 160 pixels it is 198 x
    // 120 around (132, 80).
    w.SetCenterX(pbWordart->width() / 2);
    w.SetCenterY(pbWordart->height() / 2);
    w.SetWidth(pbWordart->width() * 3 / 4);
    w.SetHeight(pbWordart->height() * 3 / 4);
    std::vector<std::string> lines;
    const QStringList text = meText->toPlainText().split(QLatin1Char('\n'));
    // Splitting an empty text gives one empty string, so without this test an empty editor would
    // yield one empty line instead of no lines.
    if (!meText->toPlainText().isEmpty())
        for (const QString& line : text) lines.push_back(UnicodeToMarkedAnsi(line));
    w.SetLines(lines);
    w.SetLineSpacing(static_cast<float>(seZeilenabstand->Value()) / 100);
    w.SetVertical(chTextVertikal->isChecked());
    // Starting from a copy keeps the font's other properties; just the name and style are
    // replaced.
    TFont font = w.Font;
    // A font the list does not offer (a stored "Arial" resolved to a
    // substitute) stays as it is until another one is chosen.
    if (const QString chosen = cbFont->GetFontName(); !chosen.isEmpty()) font.SetName(chosen.toStdString());
    font.SetStyle(static_cast<TFontStyles>((BtnFett->isChecked() ? fsBold : 0) | (BtnKursiv->isChecked() ? fsItalic : 0)));
    w.SetFont(font);
    // The codes are 0 left, 1 right and 2 centred, which is not the order of the buttons.
    // LoadFromWordart maps them back the same way, so both must change together.
    w.SetAlignment(cmdHCenter->isChecked() ? 2 : cmdHRight->isChecked() ? 1 : 0);
    w.SetTransformName(GetEffectName(dgEffekte->Column(), dgEffekte->Row()));
    pbWordart->update();
    // Line breaks alone count as empty, while a single space is enough to enable OK.
    BtnOK->setEnabled(!meText->toPlainText().remove(QLatin1Char('\n')).isEmpty());
}

void TDlgWordart::LoadFromWordart() {
    // Each setter below can emit a signal that runs UpdatePreview. Without the flag, setting the
    // text would already overwrite the spacing, font and effect with the controls' old values
    // before they are read.
    updating_ = true;
    const TPixelWordart& w = *wordart_;
    QStringList lines;
    for (const std::string& line : w.Lines()) lines.push_back(MarkedAnsiToUnicode(line));
    meText->setPlainText(lines.join(QLatin1Char('\n')));
    // Rounds to whole per cent: a spacing of 1.256 shows as 126, where a plain cast would give
    // 125. The WordArt keeps 1.256 until a control changes.
    seZeilenabstand->SetValue(static_cast<int32_t>(std::lround(w.LineSpacing() * 100)));
    chTextVertikal->setChecked(w.Vertical());
    cbFont->SetFontName(QString::fromStdString(w.Font.Name()));
    BtnFett->setChecked(w.Font.Style() & fsBold);
    BtnKursiv->setChecked(w.Font.Style() & fsItalic);
    (w.Alignment() == 1 ? cmdHRight : w.Alignment() == 2 ? cmdHCenter : cmdHLeft)->setChecked(true);
    SelectEffect(w.TransformName());
    // With everything selected, typing replaces the old text at once.
    meText->selectAll();
    updating_ = false;
}

void TDlgWordart::SetPreviewLook(const TFillData& fill, const gdi::Pen& pen) {
    previewFill_->Assign(fill);
    previewPen_ = pen;
    // The preview keeps the figure's pen colour and style but draws one pixel wide, whatever the
    // figure's pen width.
    previewPen_.width = 1;
    pbWordart->update();
}

// The effect's frame is drawn first in light grey so that the text lies over it. The pen is a
// local copy, so the grey substitute outline never gets into previewPen_.
void TDlgWordart::PaintPreview(QPainter& painter) {
    gdi::PainterCanvas canvas(painter, gdi::DeviceKind::Screen, gdi::ScreenCaps());
    gdi::Pen pen = canvas.pen();
    pen.color = 0xE0E0E0;
    canvas.SetPen(pen);
    wordart_->DrawTransformPreview(canvas);
    pen = previewPen_;
    // Neither fill nor outline: the outline in the grey of an invisible figure on the page.
    if (previewFill_->Kind() == fkNone && pen.style == gdi::PenStyle::Null) {
        pen.style = gdi::PenStyle::Solid;
        pen.color = kInvisibleTextOutline;
    }
    canvas.SetPen(pen);
    wordart_->DrawFilled(canvas, *previewFill_);
}

namespace {

// Lines, spacing, layout, font, alignment and effect, in this order.
void CopyWordartValues(const TPixelWordart& from, TPixelWordart& to) {
    // Position and size are left out. The dialog's WordArt holds them in preview pixels, and
    // copying them back would move and resize the caller's WordArt.
    to.SetLines(from.Lines());
    to.SetLineSpacing(from.LineSpacing());
    to.SetVertical(from.Vertical());
    to.SetFont(from.Font);
    to.SetAlignment(from.Alignment());
    to.SetTransformName(from.TransformName());
}

}  // namespace

// The values must be copied in before LoadFromWordart, which reads the dialog's own WordArt. On
// cancel the function returns before the copy back, so the caller's WordArt is unchanged.
bool EditWordartDialog(TPixelWordart& wordart, const TFillData& fill, const gdi::Pen& pen, QWidget* parent) {
    TDlgWordart dialog(parent);
    dialog.SetPreviewLook(fill, pen);
    CopyWordartValues(wordart, dialog.Wordart());
    dialog.LoadFromWordart();
    if (dialog.exec() != QDialog::Accepted) return false;
    CopyWordartValues(dialog.Wordart(), wordart);
    return true;
}
